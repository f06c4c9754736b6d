// The 5.x table codes on import: the table definition (0xD2 11), the row
// codes (0xDC 1, 0xDD 1 and 3) and the cell codes (0xDC 0), read into a
// host table through a CWPTable. The table-off code is FinishTable
// (table_codes.h).
//
// Definition data: the former definition (its column count c0 is the word
// at 2) takes 5 * c0 + 24 bytes; from d = 5 * c0 + 24: flags (bits 0-2
// alignment, 2 centred), a byte, the column count n, four bytes, cell
// margins left, right, top, bottom, the header-row count, six bytes, n
// column widths, n column attribute masks, n alignment bytes.
// Row data: three bytes, a byte 0x80 + k, k bytes passed over, row flags
// (bit 1: grows automatically), the row height, 0x80 + m, m bytes of border
// words (a word with bit 15 set repeats the next word that many times).
// Cell data: flags (non-zero: the mask is the cell's own), column, column
// span (bit 7: under a join from an earlier row), row span, four bytes,
// attribute mask.
#pragma once

#include <cstdint>

class CWPTable;
class CWPVarCode;

enum : uint16_t {
    kTableFormerDefinition = 24,  // bytes of the former definition without its columns
    kTableDefinitionFixed = 24,   // bytes of the current definition before the widths
    kTableRowFixed = 8,           // bytes of a row code up to its border words (k = 0)
    kTableCellData = 10,          // bytes of a cell code up to its attribute mask's end
};

// 0xD2 11 on a new table (state's current table): the definition read into
// it and a host table started on the code's text with its columns, widths,
// centring and cell style. A column count of 0 (or data too short for the
// definition it announces) makes no table: 0, nothing started. The column
// count is capped at 32. 1 when the table was started (the state's
// table-active flag set).
int16_t ImportTableDefinition(CWPVarCode* code, CWPTable* table);

// A row code (pageBreak 1 for 0xDD 3): the next row, its border words
// applied to its cells and its height. With pageBreak the first cell of
// the row before gets the page break.
void ImportTableRow(CWPTable* table, int16_t pageBreak, CWPVarCode* code);
// The border words of a row code into the table: k, row flags, height and
// the words. *flags and *height get the row flags and height. 0 when the
// data is too short for its fixed part.
int16_t ReadRowBorders(CWPTable* table, CWPVarCode* code, uint8_t* flags, uint16_t* height);
// Row flags bit 1: the row grows automatically; else its height (WordPerfect
// units) as a fixed height.
void ApplyRowHeight(CWPTable* table, uint8_t flags, uint16_t height);

// A cell code: the current cell, its joins and borders, and its text read
// from the input up to the next table code. A cell before the first row or
// in a column past the table's is ignored (its text goes on in the code's
// text).
void ImportTableCell(CWPTable* table, CWPVarCode* code);

// ---- the dispatch of the variable-length codes -------------------------------------

// 1 when a row, cell or end code acts on the state's table: a table is
// active and the code was read from the input into the stream the table
// lies in (not from a code string, not inside one of its cells, boxes or
// notes).
int16_t TableCodeApplies(const CWPVarCode* code);
// 0xD2 11: a table still active in the same stream ends; a new CWPTable
// becomes the state's table and its definition is read (a definition that
// makes no table leaves the state without one). Here and after a row or
// cell, a table whose codes reach the end of the input is finished.
void ImportTableDefinitionCode(CWPVarCode* code);
// 0xDC 0 (cell), 0xDC 1, 0xDD 1 (row), 0xDD 3 (row after a page break),
// when TableCodeApplies.
void ImportTableRowOrCell(CWPVarCode* code);
