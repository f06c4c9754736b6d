// From the picture's attributes to metafile pens, brushes, fonts and DIBs.
#pragma once

#include <cstdint>
#include <vector>

#include "pvgdi/picture_model.h"
#include "pvgdi/wmf_geometry.h"
#include "pvgdi/wmf_painter.h"

namespace pvgdi::wmf {

uint32_t colourRef(const Rgb& c);
uint16_t penStyle(int32_t lineType);
uint16_t hatchStyle(int32_t hatchIndex);
PenKey linePen(const State& s, const Mapping& m);
PenKey edgePen(const State& s, const Mapping& m);
PenKey solidPen(uint32_t colour);
PenKey nullPen();
// The brush of the interior style in force (gradients give a null brush;
// they are drawn as bands).
BrushKey fillBrush(const State& s);
BrushKey solidBrush(uint32_t colour);
BrushKey nullBrush();
FontKey textFont(const State& s, const Mapping& m);

// A packed DIB (BITMAPINFOHEADER, colour table, bottom-up rows) of
// width x height pixels at 1, 4, 8 or 24 bits; rows holds height rows of
// the padded row size, bottom row first.
std::vector<uint8_t> packDib(int32_t width, int32_t height, uint16_t bits, const std::vector<Rgb>& colours,
                             const std::vector<uint8_t>& rows);
// A one-bit DIB of a pattern: set cells in fg, others in bg.
std::vector<uint8_t> patternDib(const Pattern& p, const Rgb& fg, const Rgb& bg);

}  // namespace pvgdi::wmf
