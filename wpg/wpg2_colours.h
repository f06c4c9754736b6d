// Colours of the WPG2 reader: the palette the first pass collects, colour
// indexes, the colour records, the picture background and the gradient
// geometry shared by gradient fills and the gradient background.
#pragma once

#include <cstdint>

#include "wpg/wpg2_state.h"

namespace wpg2 {

// The table that replaces the palette when a picture uses more than 256 colours.
const Rgb3& BuiltinColour(uint16_t index);

void CollectColour(Wpg2ImportState* st, Rgb3 c);
int32_t ColourIndex(const Wpg2ImportState* st, Rgb3 c);
// Reads one colour ("4C", or "4S" of which the high bytes are taken);
// first pass: collected; second pass: its index and alpha.
int16_t ReadColour(Wpg2ImportState* st, bool dp, int32_t* index, uint8_t* alpha);
int16_t ReadRgb(Wpg2ImportState* st, bool dp, Rgb3* c, uint8_t* alpha);
// End of the first pass: black and white join the palette.
void AddBlackAndWhite(Wpg2ImportState* st);

// Colour records of both passes (pen, brush fore and back, gradient).
int16_t ColourRecord(Wpg2ImportState* st);

struct GradientPoints {
    Pt start;
    Pt end;
};
// Start and end of a gradient over a box, for gradient type 0, 2 or 3.
GradientPoints GradientGeometry(double x1, double y1, double x2, double y2,
                                const GradientParams& g, int16_t type, bool integer);
int16_t GradientTypeOf(uint8_t k);

// The two halves of the picture background.
void BackgroundFirst(Wpg2ImportState* st);
void BackgroundSecond(Wpg2ImportState* st);

}  // namespace wpg2
