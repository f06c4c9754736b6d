// Export of character and paragraph formatting to WordPerfect 5.x codes:
// the 5.x writers of the core's change dispatch (wordperfect/export_changes.h)
// and the 5.x code builders: tab set, indent and margin-release codes, line
// height, spacing and leading, margins. Builders return as the core's do.
#pragma once

#include <cstdint>

#include "wordperfect/export_changes.h"

class CFIndent;
class CFTab;
class CFTabSet;
class CFText;
class CWPLineSpacing;
class CWPPage;
class CWPVarCode;
class CWPWriter;

// The 5.x forms of the per-filter change writers (wordperfect/export_changes.h):
// - ExportTextAttributes: no hyphenation on writes 0x9F, off (or the
//   style's) 0x9E, each only when it differs from what was written last
//   (the state's exported-text-attribute flag);
// - WriteUnderlineMode (0xD3/1): data[0] 1 for word underline, else 0;
//   data[1] the opposite;
// - WriteTabSet (0xD0/4, data of 204 bytes): 40 position words from byte
//   100 (stop position + the left margin of the page settings), 20 type
//   bytes from 180, the word 0 and 0xFFFF; stops beyond 40 are left out;
// - ExportIndents: indent, margin and margin-release codes;
// - StoreParaSpacing keeps the space below only; WriteSpacingCodes writes
//   leading and space below (0xD9/5), line height (0xD0/0), factor
//   (0xD0/2).

// The tab type nibble: LEFT 0, CENTER 1, RIGHT 2, other 3; plus 4 for a dot
// or line leader. 0 without a tab.
uint8_t TabTypeCode(const CFTab* tab);
// Fixed 0xC2: data[0] 1 for both sides, data[1..2] the amount the code
// moves the left edge (a both-sides indent moves the right edge as much),
// data[3..4], [5..6] and [7..8] the position reached, from the page's edge.
int16_t WriteIndentCode(int16_t position, int16_t bothSides, int16_t amount);
// Fixed 0xC1: data[0] 0x80, data[3..4] the position.
int16_t WriteMarginReleaseCode(int16_t position);

// 0xD0/2: word at 2 the factor (256 = single).
int16_t WriteLineSpacing(uint16_t factor, CWPVarCode* code);
// 0xD0/0: word at 2 the height in WordPerfect units.
int16_t WriteLineHeight(uint16_t height, CWPVarCode* code);
// 0xD9/5: word at 4 first, word at 6 second.
int16_t WriteLeadingAdjustment(uint16_t first, uint16_t second, CWPVarCode* code);

// ---- margins --------------------------------------------------------------------

// 0xD0/1: words 0 and 2 zero, words at 4 and 6 = left and right (already
// WordPerfect units). The page is not read (the units are given).
int16_t WriteMarginCode(CWPPage* page, uint16_t left, uint16_t right);
// The margin code of the page settings' left and right margins (1 and
// nothing written without page settings).
int16_t WritePageMargins(CWPPage* page);
