// The WordPerfect character sets of the filter's documents as code sets of
// CFCharSet: each set is a table file of the application directory,
// loaded on first use through the converter's stream callbacks and kept
// for the converter's life.
//
// Sets values: set N is the filter's base - N (a range no code page and no
// named set uses), except that in the 5.x sets set 1 is WP_1 (-6).
#pragma once

#include <cstdint>

#include "filtlib/char_set.h"

// The filter's character sets (each filter defines them): sets 0 to
// cCount - 1, set N the code set cBase - N, set 1 WP_1 where cbSet1IsWP1.
struct CWPCharSetRange {
    uint8_t cCount;
    int16_t cBase;
    uint8_t cbSet1IsWP1;
};
const CWPCharSetRange& FilterCharSets();

// The Sets value of a WordPerfect character set; false for a set the
// filter does not have.
bool WPCharSetCode(uint8_t set, Sets* code);

// The Unicode value of a character of a set; 0 when the set or the
// character is unknown (or its table cannot be loaded).
uint16_t WPCharToUnicode(CFCharSet& charSet, uint8_t set, uint8_t number);

// The set and character number that hold a Unicode value: the lowest set
// that has it (set 0, ASCII, before set 1, which gives a few ASCII letters
// as stand-ins for its own), and within a set the lowest number. False (and
// nothing written) when no set holds it; 0 is never held. The sets whose
// bits are set in `last` (bit N for set N) are searched only after all
// others.
bool UnicodeToWPChar(CFCharSet& charSet, uint16_t unicode, uint8_t* set, uint8_t* number, uint16_t last = 0);
