// The import range of a KZ2 import: range texts, the test of a cell
// against the range, and the worksheet's named ranges.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

class CFDoubleList;

namespace QP_WORKSHEET_NS {

class CCell;
class CRangeDefinition;

// Parses a range text into the range ([ws:]cell[..[ws:]cell], ws:, letters
// of any case, dots repeated). The text (15 characters kept) becomes the
// range's name. The corners are ordered by worksheet, row and column each;
// without a worksheet both take activeWorksheet. A text that is no range
// sets the match flag and leaves the corners. An empty text leaves the
// range unchanged. Returns 0.
int16_t GetRangeFromBuffer(const unsigned char* text, CRangeDefinition* range, uint8_t activeWorksheet);

enum range_test : int16_t { kOutside = 0, kInside = 1, kPast = 2 };

// kOutside for a cell past row 4000 or column 250, or outside the range;
// kPast for a cell on a worksheet after the last cell's (cells of earlier
// rows and columns may still follow on the last worksheet); else kInside
// when the cell lies in the range.
int16_t IsInRange(const CCell& cell, const CRangeDefinition& range);

// The named range of that name, ignoring case, or null.
CRangeDefinition* FindNamedRange(const CFDoubleList* list, const unsigned char* name);

}  // namespace QP_WORKSHEET_NS
