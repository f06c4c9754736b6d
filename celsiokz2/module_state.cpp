#include "celsiokz2/module_state.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/wire/callbacks.h"
#include "celsiokq3/file_io.h"
#include "celsiokz2/cell.h"
#include "filtlib/char_set.h"
#include "filtlib/double_list.h"

namespace QP_WORKSHEET_NS {

CFilterInformation* MYFILTERINFO = nullptr;
CMyFileIO* MYFILEIO = nullptr;
CFCharSet* PCHARSET = nullptr;
CCell* ACTIVEWORKSHEET = nullptr;
int16_t BUSEDIALOGBOX = 1;
CFDoubleList* CPNAMEDRANGELIST = nullptr;
uint8_t DECIMALSTR[2] = {'.', 0};
uint8_t CURSYMBOL[5] = {'$', 0, 0, 0, 0};
uint8_t THOUSSTR[2] = {',', 0};
int16_t ISSUFFIX = 0;

namespace {

// A locale string from the host into buffer (size bytes, terminated); the
// default stays when the host gives nothing.
void HostSymbol(int16_t (*get)(char*, uint16_t), uint8_t* buffer, uint16_t size) {
    if (get == nullptr) return;
    char got[8] = {};
    get(got, size);
    got[size - 1] = 0;
    if (got[0] == 0) return;
    std::memcpy(buffer, got, size);
}

}  // namespace

void ReadHostLocale(CFBlackBox* bbox) {
    std::memcpy(DECIMALSTR, ".", 2);
    std::memcpy(CURSYMBOL, "$\0\0\0", 5);
    std::memcpy(THOUSSTR, ",", 2);
    ISSUFFIX = 0;
    CMDBLKCALLBACKS* table = bbox != nullptr ? bbox->GetCmdBlkCallBacks() : nullptr;
    if (table == nullptr) return;
    HostSymbol(table->CBResourceGetDecimalSymbol, DECIMALSTR, sizeof DECIMALSTR);
    HostSymbol(table->CBResourceGetCurrencySymbol, CURSYMBOL, sizeof CURSYMBOL);
    HostSymbol(table->CBResourceGetThousandsSymbol, THOUSSTR, sizeof THOUSSTR);
    if (table->CBResourceGetCurrencyPlacement != nullptr) ISSUFFIX = table->CBResourceGetCurrencyPlacement() != 0;
}

void ReleaseModuleState() {
    delete ACTIVEWORKSHEET;
    ACTIVEWORKSHEET = nullptr;
    delete CPNAMEDRANGELIST;
    CPNAMEDRANGELIST = nullptr;
    // The stream's callbacks go last: the code sets read through them.
    delete PCHARSET;
    PCHARSET = nullptr;
    delete MYFILEIO;
    MYFILEIO = nullptr;
    MYFILTERINFO = nullptr;
}

}  // namespace QP_WORKSHEET_NS
