// The DPS and index-entry controls, each a host power field.
#include <cstring>
#include <new>
#include <string>

#include "blackbox/power_field.h"
#include "blackbox/text.h"
#include "dca/control_params.h"
#include "dca/controls.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"
#include "filtlib/char_set.h"

namespace {

using dcaparams::Param;
using dcaparams::ReadTriplets;

// The two host field types sent from here: 30 carries a DPS text, 14 an index entry.
constexpr uint16_t kDPSField = 30;
constexpr uint16_t kIndexField = 14;

// Text of the active code page in the host set; a character the host
// lacks becomes '*'.
std::string ToHost(const std::string& text) {
    // No active id is not an error: code page 256 is used then.
    const CDCACGCSGID* id = gpDCAState->GetActiveCGCSGID();
    std::string out;
    // The loop variable is unsigned so that bytes from 0x80 up reach DCAToHost as 128 to 255, not
    // as negative values.
    for (unsigned char c : text) {
        bool missing = false;
        const uint16_t ch = DCAToHost(gpCodeSet, id ? id->cCPGID : 256, c, &missing);
        out.push_back(static_cast<char>(ch ? ch : '*'));
    }
    return out;
}

// Gives 16 when there is no text object or no memory for the field, and nothing is sent then.
int16_t SendField(uint16_t type, const std::string& formula) {
    CFText* text = gpDCAState->GetText();
    CFPOWERFIELD* field = text ? new (std::nothrow) CFPOWERFIELD() : nullptr;
    if (field == nullptr) return 16;
    field->SetFieldType(type);
    field->SETFORMULA(reinterpret_cast<const uint8_t*>(formula.c_str()));
    // The stream takes the field.
    text->Send(field, CFText::MARK_STARTANDEND);
    return 0;
}

}  // namespace

int16_t ReadDPS(uint16_t* controlLen) {
    std::string text(*controlLen, '\0');
    // The length is kept in want and the caller's count cleared before the read, so the control
    // counts as used up even when a short read ends in 16.
    const uint16_t want = *controlLen;
    *controlLen = 0;
    if (want != 0 && gpInStream->Read(reinterpret_cast<uint8_t*>(&text[0]), want) != want) return 16;
    return SendField(kDPSField, "(\"" + ToHost(text) + "\")");
}

int16_t ReadIndexEntry(uint16_t* controlLen) {
    // Entries from three bytes are read: texts they lack are empty.
    if (*controlLen < 3) {
        AssertFailed("3<=ControlLen", "dca_idx", __LINE__);
        return 16;
    }
    // The three parameters take their bytes from the same count, so their order matters; separate
    // declarators run left to right.
    const int16_t t1 = Param(controlLen), t2 = Param(controlLen), t3 = Param(controlLen);
    if (t1 == -1 || t2 == -1 || t3 == -1) return 4;
    if (t1 > 4) AssertFailed("(Normal==Type)||(Priority==Type)||(Reference==Type)||(Start==Type)||(End==Type)", "dca_idx", __LINE__);
    if (t2 > 2) AssertFailed("(PageNumber==Type)||(OutlineLevel==Type)||(NumberSubst==Type)", "dca_idx", __LINE__);
    if (t3 > 1) AssertFailed("(AlphaNumeric==Type)||(Special==Type)", "dca_idx", __LINE__);
    std::string texts[4];
    const int16_t read = ReadTriplets(controlLen, [&texts](int16_t type, uint16_t* left) -> int16_t {
        if (type == 1) {
            // The id is read only to get past its bytes; it is dropped at the end of this branch.
            CDCACGCSGID id;
            return id.Read(gpInStream, left) != 0 ? 4 : 0;
        }
        if (type >= 2 && type <= 5) {
            // Types 2 to 5 fill texts 0 to 3, so type 3 lands in texts[1]. A repeated type
            // replaces the earlier text.
            std::string& t = texts[type - 2];
            t.assign(*left, '\0');
            if (*left != 0 && gpInStream->Read(reinterpret_cast<uint8_t*>(&t[0]), *left) != *left) return 4;
            *left = 0;
        } else if (type != 6) {
            ReportWarning("Performing default in SIP.");
        }
        return 0;
    });
    if (read != 0) return read;
    // Texts "Cat" and "Dog" give ("Cat" # "Dog"); without the second the formula is ("Cat" #).
    std::string formula = "(\"" + ToHost(texts[0]) + "\" #";
    if (!texts[1].empty()) formula += " \"" + ToHost(texts[1]) + "\"";
    formula += ")";
    return SendField(kIndexField, formula);
}
