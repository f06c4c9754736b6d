// Export of character and paragraph formatting to WordPerfect 5.x codes:
// the change chain of the current export stream becomes attribute on/off
// codes, colour, underline mode, language, tab set, indent and
// margin-release codes, justification, line height, spacing and leading.
//
// The code builders (WriteColorCode ... WriteMarginReleaseCode) fill the
// data of a code object the caller prepared (CWPCode::PrepareWrite) and
// write it; each returns 0 when the code was sent and did not reach the
// body stream whole, else 1 (also when a code without data was dropped). Lengths: host units to twips
// (HostToTwips), twips to WordPerfect units (1/1200 inch), as the writer's
// length helpers do (wordperfect/wp_writer.h).
#pragma once

#include <cstdint>

#include "blackbox/language.h"

class CFAlignment;
class CFFont;
class CFIndent;
class CFLanguage;
class CFLineSpacing;
class CFParaSpacing;
class CFTab;
class CFTabSet;
class CFText;
class CFTextAttributes;
class CWPLineSpacing;
class CWPPage;
class CWPVarCode;
class CWPWriter;

// WordPerfect attribute numbers of the attribute codes 0xC3 (on) and 0xC4
// (off).
enum : uint8_t {
    kWPAttrSuperscript = 5,
    kWPAttrSubscript = 6,
    kWPAttrItalic = 8,
    kWPAttrDoubleUnderline = 11,
    kWPAttrBold = 12,
    kWPAttrStrikeOut = 13,
    kWPAttrUnderline = 14,
    kWPAttrSmallCaps = 15,
};

// The state's export layout word that holds the margins-moved flag: the
// indents wrote a margin code and the page margins are due again.
enum : uint16_t { kMarginsMovedWord = 0 };

// ---- character changes ------------------------------------------------------------

// The font node: attribute codes, colour; a typeface or size change writes
// nothing. The node is switched off.
void ExportFontChange(CFFont* font, CWPWriter* writer);
// The description part of a font change: no code in this format; a
// typeface reverting to the style clears the suppress-text word.
void ExportFontDesc(CFFont* font, CWPWriter* writer);
// The attribute bits that changed, in the order bold, italic, superscript,
// subscript, small caps, strike-through, then the underline group
// (underline mode, double underline, underline).
void ExportAttributes(CFFont* font, CWPWriter* writer);
// No hyphenation on: 0x9F; off (or the style's): 0x9E; each only when it
// differs from what was written last (the state's exported-text-attribute
// flag).
void ExportTextAttributes(CFTextAttributes* attributes, CWPWriter* writer);
// Whether the current token of stream is a text run of hard hyphens: only
// '-', with no hyphenation on where none was written. The import reads the
// hard-hyphen code so.
bool IsHardHyphenRun(CFText* stream, const CFTextAttributes* attributes);
// The language code (0xD3/0x11) of a changed language node.
void ExportLanguage(CFLanguage* language, CWPWriter* writer);

// One attribute code: 0xC3 with on, else 0xC4.
int16_t WriteAttributeCode(uint8_t attribute, int16_t on);

// 0xD1/0: data[3..5] red, green, blue; 0, 0, 0 when the colour reverts.
int16_t WriteColorCode(CFFont* font, CWPVarCode* code);
// 0xD3/1: data[0] 1 for word underline, else 0; data[1] the opposite.
int16_t WriteUnderlineMode(CWPVarCode* code, int16_t wordUnderline);
// 0xD3/0x11: data[2], data[3] the two letters of the language.
int16_t WriteLanguageCode(lang_type language, CWPVarCode* code);
// The two letters of a language ("XX" for one the format lacks).
const char* LanguageCode(lang_type language);

// ---- paragraph changes ----------------------------------------------------------

// The tab set in force for stream: the chain's own tab-set node, else the
// tab set of the stream's paragraph style when it has one, else the tab
// set of the current page layout's right page, else none (not set). Copied
// into *into, so that nothing the caller keeps points into a fetched style.
void FindTabSet(CFText* stream, CFTabSet* into);
// The tab type nibble: LEFT 0, CENTER 1, RIGHT 2, other 3; plus 4 for a dot
// or line leader. 0 without a tab.
uint8_t TabTypeCode(const CFTab* tab);
// 0xD0/4 (data of 204 bytes): 40 position words from byte 100 (stop
// position + the left margin of the page settings), 20 type bytes from
// 180, the word 0 and 0xFFFF. A set that is not set takes the one in force
// (FindTabSet). Nothing (1) for a null or unchanged set. Stops beyond 40
// are left out.
int16_t WriteTabSet(CFTabSet* tabSet, CFText* stream, CWPVarCode* code);
// 0xD0/6: data[1] 3 RIGHT, 2 CENTER, 1 JUSTIFY, 0 other.
int16_t WriteJustification(CFAlignment* alignment, CWPVarCode* code);
// The indent node as indent, margin and margin-release codes; the page
// margins first when an earlier margin code moved them. The node is
// switched off.
void ExportIndents(CFIndent* indent, CFText* stream, CWPWriter* writer);
// Fixed 0xC2: data[0] 1 for both sides, data[1..2] the amount the code
// moves the left edge (a both-sides indent moves the right edge as much),
// data[3..4], [5..6] and [7..8] the position reached, from the page's edge.
int16_t WriteIndentCode(int16_t position, int16_t bothSides, int16_t amount);
// Fixed 0xC1: data[0] 0x80, data[3..4] the position.
int16_t WriteMarginReleaseCode(int16_t position);

// Line and paragraph spacing nodes into the state's line-spacing record,
// then the codes of what changed.
void ExportSpacingChanges(CFText* stream, CWPWriter* writer);
void StoreLineSpacing(CFLineSpacing* spacing, CWPLineSpacing* record);
void StoreParaSpacing(CFParaSpacing* spacing, CWPLineSpacing* record);
// Leading and space below (0xD9/5), line height (0xD0/0), factor (0xD0/2),
// each only when changed; the flags are cleared. 1 when every code
// written reached the body stream.
int16_t WriteSpacingCodes(CWPLineSpacing* record);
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
