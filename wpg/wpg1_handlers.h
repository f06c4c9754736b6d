// The record handlers of the WPG1 reader. Each reads only within its
// record, reports the error it finds (once) and returns it: 0, 14, 22, 27
// or the result of a progress check (61 after a cancel).
#pragma once

#include <cstdint>

#include "wpg/wpg1_state.h"

namespace wpg1 {

// Attributes and primitives.
int16_t ReadFillAttributes(Wpg1ImportState* st);
int16_t ReadLineAttributes(Wpg1ImportState* st);
int16_t ReadMarkerAttributes(Wpg1ImportState* st);
int16_t DrawPolymarker(Wpg1ImportState* st);
int16_t DrawWpg1Polyline(Wpg1ImportState* st, uint32_t count);
int16_t DrawWpg1Rectangle(Wpg1ImportState* st);
int16_t DrawWpg1Polygon(Wpg1ImportState* st);
int16_t DrawWpg1Ellipse(Wpg1ImportState* st);
int16_t DrawCurvedPolyline(Wpg1ImportState* st, uint32_t count);

// Bitmaps of type 1 (fitted into the picture) and 2 (placed by corners).
int16_t DrawWpg1Bitmap(Wpg1ImportState* st, int type);

// Text.
int16_t DrawGraphicsText1(Wpg1ImportState* st);
int16_t ReadTextAttributes(Wpg1ImportState* st);
// Returns with the read position where its trailer ends.
int16_t DrawGraphicsText2(Wpg1ImportState* st, uint64_t* trailerEnd);

}  // namespace wpg1
