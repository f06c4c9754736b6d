// Drawing attributes of the WPG2 reader's second pass: pen, line and
// brush records, the defaults at the start of the pass, and the three
// setting routines every shape calls before it draws.
#pragma once

#include <cstdint>

#include "wpg/wpg2_state.h"

namespace wpg2 {

// The first index of the patterns that Pattern Definition records define:
// above every built-in pattern (1-16 of the library, 17-80 of the reader).
constexpr uint32_t kDefinedPatternBase = 81;
// The pattern index of defined pattern number n, 0 when it passes 16 bits.
int32_t DefinedPatternIndex(uint16_t number);
void MarkPatternDefined(Wpg2ImportState* st, int32_t index);
bool PatternDefined(const Wpg2ImportState* st, int32_t index);

// The 8 x 8 bits of built-in brush pattern n (1 to 32).
const uint8_t* BuiltinPattern(uint16_t n);
int16_t LineTypeOf(uint16_t penStyle);
int16_t JoinOf(uint8_t lineJoin);
LineEnd LineEndOf(uint8_t cap);

void SetDrawingDefaults(Wpg2ImportState* st);
// Pen Style, Pen Size, Line Cap, Line Join, Brush Pattern (second pass).
int16_t AttributeRecord(Wpg2ImportState* st);

void FillSettings(Wpg2ImportState* st);
void EdgeSettings(Wpg2ImportState* st);
void LineSettings(Wpg2ImportState* st);

}  // namespace wpg2
