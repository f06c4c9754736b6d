// Table fixtures of tools/wp6gen beyond the feature fixtures.
#pragma once

#include <cstdint>
#include <vector>

namespace wp6rec {

// A 3-column table (columns of 1"), a fourth column code after the
// definition's end: "First" in a cell code before any row
// start, locked, centred, at the bottom, bold by its own mask; "Wide" with
// a column span of 5 (two columns left: it joins them); row start "Next
// row" of a heading row 600 units high that does not grow, cell margins
// 240 and 120 units, spans 1 and 0; the single-byte row start
// 0xC1 "Third row" after one cell of that row; a row start covered by a
// join passing 127 columns, then 0xC6 "Simple". Before and after it
// "Before." and "After.".
std::vector<uint8_t> TableCellBounds();

// A table definition with 70 column codes (0.1" each) and one row:
// "first", then 0xC6 "second"; "After." after it.
std::vector<uint8_t> TableWide();

// A one-cell table (a 2" column, "Lined") whose border style draws no
// side and whose border block's side mask (0x03) gives the left side a red
// line of 12 units and the right a blue one of 8; "Before." and "After."
// around it.
std::vector<uint8_t> TableSideLines();

}  // namespace wp6rec
