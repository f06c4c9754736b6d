// The text of a range ([ws:]cell[..[ws:]cell], ws:, ws:..ws:) split into
// its corners, the fields of the macro parameters, and case-blind text
// comparison. Each deliverable builds its range from the corners.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

#ifndef QP_WORKSHEET_MACRO_FIELD
#error "QP_WORKSHEET_MACRO_FIELD gives the deliverable's longest macro field"
#endif

namespace QP_WORKSHEET_NS {

// Limits of a range text.
constexpr uint16_t kMaxRangeRow = 8193;   // rows are given 1-8193
constexpr uint16_t kMaxRangeLetters = 2;  // A ... IV

// One corner as written: a cell (row and column, optional worksheet) or a
// whole worksheet. Rows and columns are 0-based.
struct Corner {
    bool hasWorksheet = false;
    bool hasCell = false;
    uint8_t worksheet = 0;
    uint16_t row = 0;
    uint8_t column = 0;
};

// Splits a range text (letters of any case, dots between the corners may be
// repeated) into its corners; a text of one corner gives it twice. A
// worksheet given for one corner only is both corners'. False when the text
// is no range: left-over characters, more than two letters, a column or
// worksheet past IV, a row outside 1-8193 (read without overflow), a row
// without a column, or more than 255 characters.
bool ParseRangeCorners(const unsigned char* text, Corner* first, Corner* second);

// Macro parameters: fields ended by 0x01 or NUL, each cut to
// kMacroFieldMax bytes.
constexpr uint16_t kMacroFieldMax = QP_WORKSHEET_MACRO_FIELD;

// Field index (1-based) of the size bytes into field (fieldSize bytes,
// terminated); its length, 0 for a missing field.
uint16_t GetMacroField(const unsigned char* params, uint16_t size, uint16_t index,
                       unsigned char* field, uint16_t fieldSize);

// A range name into dest (size bytes): at most size - 1 characters, the
// rest NULs; null gives "".
void CopyRangeName(uint8_t* dest, uint16_t size, const uint8_t* name);

// The byte with 'a'-'z' made upper case; no other byte changes.
uint8_t toupper(uint8_t c);

// 0 when a and b are equal ignoring the case of 'a'-'z' (null counts as "").
int16_t CompareNoCase(const unsigned char* a, const unsigned char* b);

}  // namespace QP_WORKSHEET_NS
