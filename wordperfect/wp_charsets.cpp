#include "wordperfect/wp_charsets.h"

#include <initializer_list>

namespace {

constexpr uint8_t kMultinational = 1;  // set 1 may have its own Sets value
constexpr uint16_t kCharacters = 256;

// The number of `unicode` in one set's table. The table's pair must lead
// back to the same value, so that code 0 (also GetRealChar's "none") and an
// inconsistent table give no false match.
bool FindInSet(CFCharSet& charSet, uint8_t set, uint16_t unicode, uint8_t* number) {
    Sets code = SAMEBASE;
    if (!WPCharSetCode(set, &code) || !charSet.AddCP(code)) return false;
    const CodePages* cp = charSet.GetPtr(code);
    if (cp == nullptr) return false;
    const uint16_t found = CFCharSet::GetRealChar(cp, unicode);
    if (found >= kCharacters || found >= cp->ToUniCodeCount || cp->ToUniCode[found] != unicode) return false;
    *number = static_cast<uint8_t>(found);
    return true;
}

}  // namespace

bool WPCharSetCode(uint8_t set, Sets* code) {
    const CWPCharSetRange& sets = FilterCharSets();
    if (set >= sets.cCount) return false;
    *code = set == kMultinational && sets.cbSet1IsWP1 ? WP_1 : static_cast<Sets>(sets.cBase - set);
    return true;
}

uint16_t WPCharToUnicode(CFCharSet& charSet, uint8_t set, uint8_t number) {
    Sets code = SAMEBASE;
    if (!WPCharSetCode(set, &code)) return 0;
    return charSet.ConvChar(code, Unicode, number);
}

bool UnicodeToWPChar(CFCharSet& charSet, uint16_t unicode, uint8_t* set, uint8_t* number, uint16_t last) {
    if (unicode == 0) return false;
    // In set order: set 0 (ASCII) comes before set 1, which also gives a few
    // ASCII letters as stand-ins for letters of its own (a dotless i as 'i');
    // the sets of `last` are tried after all others.
    for (const bool late : {false, true}) {
        for (uint8_t s = 0; s < FilterCharSets().cCount; ++s) {
            if ((((last >> s) & 1u) != 0) != late) continue;
            if (FindInSet(charSet, s, unicode, number)) {
                *set = s;
                return true;
            }
        }
    }
    return false;
}
