// The WPG1 colour model: the picture palette, colour maps, the exchange
// of index 0 with the background index, the default tables, the settings
// record and the colours the pre-scan collects.
#pragma once

#include <cstdint>

#include "wpg/wpg1_state.h"

namespace wpg1 {

enum class MapMode { Drawing, PreScan };

// Index 0 gives the background index, the background index 0.
uint8_t MapColourIndex(const Wpg1ImportState* st, uint8_t index);
// The picture palette and the table in force become the default palette.
void ResetPalette(Wpg1ImportState* st);
// 256 colours from index 0 (27 reported when the library fails).
int16_t SendTable(Wpg1ImportState* st, const uint8_t (&rgb)[256][3]);
// Depth 1 or -1: black and white; otherwise the default palette, and for a
// negative depth with black at 0 and white at 15. Sets the table-sent flag.
int16_t SendDefaultColourTable(Wpg1ImportState* st, int16_t depth);
// Before an attribute element: the default table when none was sent.
int16_t EnsureColourTable(Wpg1ImportState* st);
// A colour map record: start index and count, then count R, G, B. Entries
// from the start set the picture palette (those past 255 are dropped); the
// background colour becomes the palette's entry at the background index;
// drawing sends the palette with 0 and the background index exchanged.
int16_t ReadColourMap(Wpg1ImportState* st, MapMode mode);
// A settings record (0x19): its sub-records, each read within its size.
int16_t ReadSubrecordList(Wpg1ImportState* st);
// Records 0x24 and 0x2C of the pre-scan: their colours are collected.
int16_t CollectRecordColours(Wpg1ImportState* st, uint8_t type);
void ColorCollector(Wpg1ImportState* st, uint8_t r, uint8_t g, uint8_t b);

}  // namespace wpg1
