// The 6.x paragraph and page codes of the import.
#pragma once

#include <cstdint>

class CFIndent;
class CFTabSet;
class CWPVarCode;

// 0xD3/4: the stops into the text's tab set (emptied first; changed when it
// held stops) and the page settings. Data byte 3 non-zero with a base word
// at 4 other than 0xFFFF: positions from that base; else from the left
// margin. Byte 6 the count, then per entry a type byte (bit 7: repeat the
// previous stop n times, each the entry's distance further on; else the
// alignment in the low 4 bits, a dot leader with bit 4) and a position.
void ImportTabSet6(CWPVarCode* code);
// The same stops into tabs alone (nothing without one).
void SetTabSet6(CWPVarCode* code, CFTabSet* tabs);
// 0xD3/11 first-line, 12 left, 13 right indent: the word at 3.
void ImportParagraphIndent(CWPVarCode* code);
// The same value of that subgroup on an indent (nothing without one).
void SetParagraphIndent(CFIndent* indent, uint8_t subgroup, uint16_t value);
// 0xD1/0 top, 1 bottom margin: the word at 3; page changed.
void ImportTopBottomMargin(CWPVarCode* code);
// 0xD2/0 left (relative tabs moved with it), 1 right margin: the word at 3;
// page changed, the column defaults from the page.
void ImportLeftRightMargin(CWPVarCode* code);
