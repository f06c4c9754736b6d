// The 6.x code builders of the formatting export beyond the core's
// (wordperfect/export_changes.h), each returning as those do.
#pragma once

#include <cstdint>

class CFIndent;
class CFTab;
class CWPPage;
class CWPVarCode;

// The most tab stops a tab-set code is written with.
enum : uint16_t { kMaxTabStops = 64 };

// Tab type byte: LEFT 0, CENTER 1, RIGHT 2, other 3; plus 0x10 for a dot
// or line leader. 0 without a tab.
uint8_t TabTypeCode(const CFTab* tab);
// 0xD2/0 with the left margin and 0xD2/1 with the right (WordPerfect units).
int16_t WriteMarginCode(CWPPage* page, uint16_t left, uint16_t right);
// The margin codes of the page settings' margins (nothing without them).
int16_t WritePageMargins(CWPPage* page);
// 0xD3/12 with left + rest, 0xD3/13 with the right indent, 0xD3/11 with the
// first-line indent, each a word of WordPerfect units.
int16_t WriteParagraphIndents(const CFIndent* indent);
// 0xD3 subgroups 1 and 10: the 32-bit value factor x 256 (256 = single).
int16_t WriteLineSpacing(uint16_t factor, CWPVarCode* code);
// 0xD3/0: the height in WordPerfect units.
int16_t WriteLineHeight(uint16_t height, CWPVarCode* code);

