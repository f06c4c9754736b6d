// The 6.x tables on import: the definition with its column codes, the row
// and cell codes (0xD0 10-16 and the single-byte 0xC0-0xC6) with the text
// of each cell, and the table end.
//
// Where a code was read from a code string, codeString holds the length
// bytes that follow the code; null: the codes come from the input.
#pragma once

#include <cstdint>

class CFText;
class CWPCode;
class CWPDataView;
class CWPSingleCode;
class CWPTable;
class CWPVarCode;

// The codes of the dispatch: 0xD4 42 (a table still open ends first), 0xD4
// 44 while a table is active, 0xD0 10-16 and 0xC0-0xC6 while a table of the
// code's text is active, and the table ends (0xBE, 0xBF, 0xD0 17 and 18).
// Each returns the code-string bytes consumed beyond the code's own.
int32_t ImportTableDefinitionCode(CWPVarCode* code);
void ImportTableColumnCode(CWPVarCode* code);
int32_t ImportTableCellCode(CWPVarCode* code);
int32_t ImportSimpleCellCode(CWPSingleCode* code);
void ImportTableEndCode(CWPCode* code);

// Reads the definition and the codes up to its end and starts the host
// table in target (the code's text when null). A definition with one to
// three packet IDs, without a packet registry, without columns, or cut by
// the end of the data is dropped (the state's current table cleared).
// Returns the code-string bytes consumed.
int32_t ImportTableDefinition(CWPVarCode* code, const uint8_t* codeString, int32_t length, CFText* target,
                              CWPTable* table);
// One column code's data (from its flags byte): width, margins, attribute
// mask and alignment of the next column; nothing past the 64th, nor once
// the host table is made.
void ImportTableColumn(CWPTable* table, const CWPDataView& data);
// A row-and-cell code and the cell's text. Returns the code-string bytes
// read.
int32_t ImportTableCell(CWPTable* table, const uint8_t* codeString, int32_t length, CWPVarCode* code);
// A single-byte cell code (0xC6 the next cell, 0xC0-0xC5 a new row) and
// the cell's text. Returns the code-string bytes read.
int32_t ImportSimpleCell(CWPTable* table, const uint8_t* codeString, int32_t length, CWPSingleCode* code);
// Ends the table: with a table border, the cells of the last row that got
// the default bottom line lose it; then the core's FinishTable.
void FinishTable6(CWPCode* code, CFText* target, CWPTable* table);

// Side 1 top, 2 left, 3 bottom, 4 right: 0 for the table's outer top, left
// and right sides (row 0, column 0, the last column), else 1.
int16_t IsInteriorSide(uint8_t side, const CWPTable* table);
