// Text of the WPG2 reader: the Text Data record with its characters and
// function codes (face, size, colour, attributes). The first pass collects
// the font names, the second sends the text in runs.
#pragma once

#include <cstdint>

#include "wpg/wpg2_state.h"

namespace wpg2 {

int16_t ReadTextData(Wpg2ImportState* st);
// The listed name of a face with the bold (12) and italic (8) flags.
void FontNameOf(const char* face, bool bold, bool italic, char* out, uint16_t size);
// 1-based position of name in the font list, ignoring case; 1 when absent.
int16_t FontIndexOf(const Wpg2ImportState* st, const char* name);
void FreeFontNames(Wpg2ImportState* st);

}  // namespace wpg2
