/*
 * Answers two questions about the host: whether a text is laid out as a table cell, and which
 * locale symbols apply. ReadHostLocale writes its defaults first and lets each callback replace
 * its own, so one absent or empty answer does not disturb the others.
 */
#include "celsiokq3/host_cell.h"

#include <cstring>

#include "blackbox/cell.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "blackbox/wire/callbacks.h"

namespace QP_WORKSHEET_NS {

CFCell* CellLayout(CFText* text) {
    if (text == nullptr) return nullptr;
    CFLayoutTag* layout = text->GetLayout();
    if (layout == nullptr || layout->GetLayoutType() != CFLayoutTag::CELL) return nullptr;
    return static_cast<CFCell*>(layout);
}

namespace {

// A locale symbol from the host into a buffer of size bytes; keeps the
// default when the host gives nothing.
void HostSymbol(int16_t (*get)(char*, uint16_t), uint8_t* buffer, uint16_t size) {
    if (get == nullptr) return;
    // size has to lie between 1 and 8, the room in got; the callers pass 2 and 5.
    char got[8] = {};
    get(got, size);
    // Ends the text even if the callback filled all size bytes.
    got[size - 1] = 0;
    if (got[0] == 0) return;
    std::memcpy(buffer, got, size);
}

}  // namespace

void ReadHostLocale(const CMDBLKCALLBACKS* table, uint8_t* decimal, uint8_t* currency, uint8_t* thousands,
                    uint16_t* suffix) {
    std::memcpy(decimal, ".", 2);
    std::memcpy(currency, "$\0\0\0", 5);
    std::memcpy(thousands, ",", 2);
    *suffix = 0;
    if (table == nullptr) return;
    HostSymbol(table->CBResourceGetDecimalSymbol, decimal, 2);
    HostSymbol(table->CBResourceGetCurrencySymbol, currency, 5);
    HostSymbol(table->CBResourceGetThousandsSymbol, thousands, 2);
    if (table->CBResourceGetCurrencyPlacement != nullptr) {
        *suffix = static_cast<uint16_t>(table->CBResourceGetCurrencyPlacement());
    }
}

}  // namespace QP_WORKSHEET_NS
