// The 6.x column breaks.
#pragma once

#include <cstdint>

class CFText;
class CWPColumns;

// A column break while columns are on, soft (1) or hard (0). Returns the
// code-string bytes consumed (the next cell's for parallel columns, a
// restart's).
int32_t ImportColumnBreak6(CFText* text, int16_t soft, const uint8_t* codeString, int32_t length,
                           CWPColumns* columns);

class CWPCode;

// With text columns on: the column break of the code (soft or hard), its
// result in *consumed, and true; false with columns off.
bool ColumnBreakAt(CWPCode* code, int16_t soft, int32_t* consumed);

class CWPVarCode;

// 0xD2 2: columns still on end; a definition of two or more columns is
// taken and the columns start (parallel ones with their first cell).
// Returns the code-string bytes consumed beyond the code's own.
int32_t ImportColumnDefCode(CWPVarCode* code);
