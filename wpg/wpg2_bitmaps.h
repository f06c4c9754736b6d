// Bitmaps and pattern bitmaps of the WPG2 reader: bitmap palettes, the
// rows of a Bitmap container (uncompressed or run-length encoded) sent in
// bands of cell arrays, and the 8 x 8 bits of a defined fill pattern.
#pragma once

#include <cstdint>

#include "wpg/wpg2_state.h"

namespace wpg2 {

// Color Palette, DP Color Palette and Bitmap Data records (second pass).
int16_t BitmapRecord(Wpg2ImportState* st);

struct BitmapLayout {
    uint16_t bitsPerPixel = 0;  // 0: the depth is not supported
    uint32_t rowLength = 0;     // bytes of a row in the file
    uint32_t rowBytes = 0;      // bytes of a row in memory (32-bit padded)
    uint32_t bandRows = 0;      // rows per band, at least 1
};
BitmapLayout LayoutOf(uint16_t width, uint16_t height, uint8_t depth);

// Decodes one run-length row into row (rowLength bytes) with previous as
// the row before it; *repeat > 0 when the row is previous repeated.
int16_t DecodeRleRow(Wpg2ImportState* st, uint32_t rowLength, const uint8_t* previous,
                     uint8_t* row, uint32_t* repeat);

}  // namespace wpg2
