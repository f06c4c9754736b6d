// WordPerfect extended characters (the character-set code C0) on import:
// the typeface table of the character sets drawn in a symbol typeface, and
// the mapping of every other set's characters to the filter's code set.
#pragma once

#include <cstdint>

#include "filtlib/char_set.h"

class CFText;
class CWPState;

// The typefaces of the extended characters, one entry per WordPerfect
// character set 0-12, and the list of typeface names the entries index.
// Sets 3 and 4 are drawn in a typeface of their own (1 and 2); every other
// set is converted to the filter's code set. Also holds the code-set
// converter of the conversion, made on first use.
class CWPBoxNames {
public:
    enum : uint8_t { kSets = 13, kTypefaces = 3 };
    // Shown in place of a character that has no equivalent.
    enum : uint8_t { kMissingChar = '_' };

    struct Entry {
        uint8_t cTypeface;  // index into the names
        uint8_t cbUse;      // 1: the set is drawn in that typeface
        uint32_t cReserved; // 0, not used
    };

    // Sets 3 and 4 use typefaces 1 ("MerrowWP Box") and 2 ("MerrowWP
    // Type"); index 0 is the empty name. No converter yet.
    CWPBoxNames();
    ~CWPBoxNames();
    CWPBoxNames(const CWPBoxNames&) = delete;
    CWPBoxNames& operator=(const CWPBoxNames&) = delete;

    // The typeface name of an index; "" for an index out of range.
    const unsigned char* TypefaceName(uint8_t index) const;

    // The converter of the conversion: made on the first call over the
    // state's stream callbacks with the filter's code set added (Windows
    // ANSI when the filter information names none or its table does not
    // load). Null when it cannot be allocated or there is no state.
    CFCharSet* CharSet(CWPState* state);
    // The code set characters are converted to (valid once CharSet made the
    // converter).
    Sets FilterSet() const { return cFilterSet; }

    Entry cEntries[kSets];

private:
    CFCharSet* cpCharSet;
    Sets cFilterSet;
};

// The typeface look-up: for a set drawn in a typeface of its own, *name
// gets the typeface and the result is the character to show in it (the
// number + 33; '_' where that would be a byte below 0x20). 0 (and *name
// untouched) for any other set.
uint8_t BoxTypefaceChar(const CWPBoxNames* names, uint8_t set, uint8_t number, const unsigned char** name);

// The character of a set in the filter's code set: set 1 through its own
// table, every set but 3 and 4 through Unicode; '_' when the code set has
// no equivalent or the set is unknown. Only bytes 0x20-0xFF are given.
uint8_t ExtendedCharInFilterSet(CFCharSet* charSet, Sets filterSet, uint8_t set, uint8_t number);

// An extended character into text: sets 3 and 4 as their character in the
// set's typeface (the font's typeface put back afterwards, or reverted to
// the style when it had none); the other sets as the filter's code set
// character or '_'. Without a typeface table every character is '_';
// without a text nothing happens.
void ImportExtendedChar(CFText* text, uint8_t number, uint8_t set, CWPBoxNames* names);
