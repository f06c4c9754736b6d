// Export of the host's power fields that DCA keeps as controls: a DPS
// (field type 30) and an index entry (field type 14), their texts taken
// back out of the formula.
#include <cstring>
#include <string>

#include "blackbox/change.h"
#include "blackbox/power_field.h"
#include "blackbox/text.h"
#include "dca/cgcsgid.h"
#include "dca/export.h"
#include "dca/line_buffer.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "filtlib/char_set.h"

namespace {

constexpr uint16_t kIndexField = 14;
constexpr uint16_t kDPSField = 30;
constexpr size_t kMaxDPS = 253;
constexpr size_t kMaxIndexText = 50;

// Host text in the active code page; a character without a counterpart
// becomes X'5C'.
std::string ToActivePage(const std::string& text) {
    const CDCACGCSGID* active = gpDCAState->GetActiveCGCSGID();
    const int16_t page = active ? active->cCPGID : 256;
    std::string out;
    for (const char c : text) out.push_back(static_cast<char>(ToPage(HostCodeSet(), page, static_cast<uint8_t>(c), 0x5C)));
    return out;
}

int16_t Put(const std::string& bytes) {
    const uint16_t n = static_cast<uint16_t>(bytes.size());
    return gpLineBuffer->Write(reinterpret_cast<const uint8_t*>(bytes.data()), n) == n ? 0 : 6;
}

// Where the text after the formula's opening (" starts (0 without one).
size_t TextStart(const std::string& formula) {
    const size_t open = formula.find("(\"");
    return open == std::string::npos ? 0 : open + 2;
}

// The text between the opening (" and the closing ").
int16_t ExportDPS(const std::string& formula) {
    const size_t start = TextStart(formula);
    size_t end = formula.rfind("\")");
    if (end == std::string::npos || end < start) end = formula.size();
    std::string text = formula.substr(start, end - start);
    if (text.size() > kMaxDPS) {
        AssertFailed("MaxLen>=Len", "dca_dps", __LINE__);
        text.resize(kMaxDPS);
    }
    if (text.empty()) return 0;
    const std::string control = std::string{'\x2B', '\xD4', static_cast<char>(text.size() + 2), '\x90'};
    return Put(control + ToActivePage(text));
}

// The first text from after (" up to the next quote; the second between
// the next two quotes after it.
int16_t ExportIndexEntry(const std::string& formula) {
    const size_t from = TextStart(formula);
    size_t close = formula.find('"', from);
    std::string first = formula.substr(from, close == std::string::npos ? std::string::npos : close - from);
    std::string second;
    if (close != std::string::npos) {
        const size_t open = formula.find('"', close + 1);
        if (open != std::string::npos) {
            const size_t end = formula.find('"', open + 1);
            second = formula.substr(open + 1, end == std::string::npos ? std::string::npos : end - open - 1);
        }
    }
    if (first.size() > kMaxIndexText) first.resize(kMaxIndexText);
    if (second.size() > kMaxIndexText) second.resize(kMaxIndexText);
    std::string triplets = std::string{static_cast<char>(first.size() + 2), '\x02'} + ToActivePage(first);
    if (!second.empty()) triplets += std::string{static_cast<char>(second.size() + 2), '\x03'} + ToActivePage(second);
    const std::string head{'\x2B', '\xD9', static_cast<char>(triplets.size() + 5), '\x6D', '\0', '\0', '\0'};
    return Put(head + triplets);
}

}  // namespace

int16_t ExportPowerField(CFText* stream) {
    CFPOWERFIELD* field = stream ? dynamic_cast<CFPOWERFIELD*>(stream->Get(POWER_FIELD)) : nullptr;
    if (field == nullptr || !stream->cbMarkStart) return 0;
    const uint8_t* formula = field->GetFormula();
    const std::string text = formula ? reinterpret_cast<const char*>(formula) : "";
    if (field->GetFieldType() == kIndexField) ExportIndexEntry(text);
    if (field->GetFieldType() == kDPSField) ExportDPS(text);
    return 0;
}
