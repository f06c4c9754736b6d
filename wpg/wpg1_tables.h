// The fixed tables of the WPG1 reader: default palette, line, marker and
// fill tables, character sets, typeface keys and default font pairs.
#pragma once

#include <cstdint>

namespace wpg1 {

// The 256 colours of the default palette, R, G, B.
const uint8_t (&DefaultPalette())[256][3];

// LINE TYPE / EDGE TYPE of a line style (1 outside 1 to 15).
int16_t LineTypeOf(uint8_t style);
// MARKER TYPE of a marker type byte (1 outside the tables).
int16_t MarkerTypeOf(uint8_t type);
// The eight rows of the 8 x 8 pattern of fill style 2 to 65; null otherwise.
const uint8_t* FillPatternOf(uint8_t style);

// A character of a WordPerfect character set as a byte of the Windows set.
uint8_t MapWpCharacter(uint8_t c, uint8_t set);

// The face of a type 2 text's three key bytes ("HELVETICA" when none matches).
const char* TypefaceOfKey(const uint8_t key[3]);
// The face of a type 1 text's typeface identifier.
const char* TypefaceOfId(uint16_t id);

struct FontPair {
    const char* wpFace;
    const char* windowsFace;
};
constexpr uint16_t kDefaultFontPairs = 25;
const FontPair* DefaultFontPairs();

}  // namespace wpg1
