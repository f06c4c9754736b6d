// The 6.x font names from font descriptor packets.
#pragma once

#include <cstdint>

// The cut of a lower-case font name before its weight, slant and width
// words: bold is the weight on entry (1 after: above 90 and a bold word),
// italic the slant bit (1 after: an italic word), width the width class
// (1-111 narrow). The position to cut at, or null (both hints cleared) for
// a name of one word.
unsigned char* SplitStyleWords6(unsigned char* lower, uint8_t* bold, uint8_t* italic, uint8_t width);

// The typeface of the font descriptor packet (31 characters at most into
// result, which holds 32) and its bold and italic hints; empty (no hints)
// without the packet's data.
void MapFontName6(uint16_t packetId, unsigned char* result, uint8_t* bold, uint8_t* italic);
