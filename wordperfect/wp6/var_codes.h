// The handlers of the 6.x variable-length codes that ProcessVarCode
// (declared with the other per-filter handlers in
// wordperfect/code_handlers.h) dispatches to.
#pragma once

#include <cstdint>

class CFAlignment;
class CFText;
class CWPDataView;
class CWPVarCode;

// The items after an end-of-line code's non-deletable data: an item 0x8D
// adds a LINE_BREAK (to a paragraph style's bullet text while it is
// defined); 1 when one did, else 0. The walk ends at 0x8A, at a byte that
// starts no item, at an item of length 0 and at the end of the data.
int16_t ImportEOLItems(CWPVarCode* code);
// 0xE0 other than 0x30, 0x38: a tab of the subgroup at the position (WP
// units): 0x00-0x07 a leading tab; odd subgroups, a position 0 or one a
// stop matches a TAB; else a special tab (centred on the column for
// 0x40-0x47, flush right for 0x80-0x87).
void ImportTab(CWPVarCode* code, uint8_t subgroup, uint16_t position);
// 0xE0 0x30 and 0x38: the rest-of-lines indent at the position (0 before
// the column's left edge), then an indent's leading-tab count.
void ImportIndent(CWPVarCode* code, uint16_t position);
// A justification value (0 left, 1 and 4 full, 2 centre, 3 right) on the
// text's alignment; any other value reverts it to the style.
void ImportJustificationMode(CFText* text, uint8_t mode);
// The same on an alignment (nothing without one).
void SetJustificationMode(CFAlignment* alignment, uint8_t mode);
// The length of the end-of-line item at `at` from its first byte: 0x80
// and 0x88 5, 0x81 the word after it, 0x82, 0x83 and 0x85 4, 0x84 9, 0x86
// and 0x89 10, 0x87 6, 0x8B and 0x8C 3, 0x8D 1; 0 (the walk ends) for any
// other byte and past the items.
uint32_t EOLItemLength(const CWPDataView& items, uint32_t at);
