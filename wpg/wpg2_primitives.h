// Drawing primitives of the WPG2 reader (Polyline, Polyspline, Polycurve,
// Rectangle, Arc) and the gradient boxes the first pass measures for them.
#pragma once

#include <cstdint>

#include "wpg/wpg2_state.h"

namespace wpg2 {

// The handler of the five shape records, both passes.
int16_t ShapeRecord(Wpg2ImportState* st);

// A new, empty gradient box keyed to the record at file offset key
// (null and 27 reported when there is no memory).
GradientBox* NewGradientBox(Wpg2ImportState* st, uint32_t key);
// The box of the record at file offset key, or null.
const GradientBox* FindGradientBox(const Wpg2ImportState* st, uint32_t key);
// Gathers points into the box of the current shape (outside a compound
// figure a new box; inside one the figure's box).
int16_t ExtendGradientBox(Wpg2ImportState* st, const Pt* points, uint32_t count);
void FreeGradientBoxes(Wpg2ImportState* st);

}  // namespace wpg2
