// The formatting the export walk writes before each token: the change
// chain of the current export stream dispatched to the writers of each
// kind. The dispatch, the font, colour, attribute, language and
// justification writers and the line-spacing record are the core's; each
// filter gives its code bytes (FilterChangeCodes) and defines the writers
// whose data differ (declared below under "per filter").
//
// The code builders fill the data of a code object the caller prepared
// (CWPCode::PrepareWrite) and write it; each returns 0 when the code was
// sent and did not reach the body stream whole, else 1 (also when a code
// without data was dropped). Lengths: host units to twips (HostToTwips),
// twips to WordPerfect units (1/1200 inch), as wordperfect/wp_writer.h.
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
class CWPVarCode;
class CWPWriter;

// WordPerfect attribute numbers of the attribute on and off codes.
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

// A language and the two letters of its code.
struct CWPLanguageLetters {
    lang_type cLanguage;
    const char* cpLetters;
};

// A filter's codes for the changes: the fixed attribute codes, and group,
// subfunction and the data offset of the value of each variable code.
struct CWPChangeCodes {
    uint8_t cAttributeOn;
    uint8_t cAttributeOff;
    uint8_t cColorGroup, cColorSubfunction;  // red, green, blue at 3, 4, 5
    uint8_t cUnderlineGroup, cUnderlineSubfunction;
    uint8_t cLanguageGroup, cLanguageSubfunction, cLanguageAt;
    const CWPLanguageLetters* cpLanguages;  // any other language: "XX"
    uint8_t cLanguageCount;
    uint8_t cTabSetGroup, cTabSetSubfunction;
    uint8_t cJustificationGroup, cJustificationSubfunction, cJustificationAt;
};
const CWPChangeCodes& FilterChangeCodes();

// ---- character changes ------------------------------------------------------------

// Character style tag, font, text attributes (or a hard-hyphen run),
// language.
void ExportCharChanges(CFText* stream, CWPWriter* writer);
// The font node: attribute codes, colour; a typeface or size change writes
// nothing. The node is switched off.
void ExportFontChange(CFFont* font, CWPWriter* writer);
// The description part of a font change: no code; a typeface reverting to
// the style clears the suppress-text word.
void ExportFontDesc(CFFont* font, CWPWriter* writer);
// The attribute bits that changed, in the order bold, italic, superscript,
// subscript, small caps, strike-through, then the underline group
// (underline mode, double underline, underline).
void ExportAttributes(CFFont* font, CWPWriter* writer);
// Whether the current token of stream is a text run of hard hyphens: only
// '-', with no hyphenation on where none was written. The import reads the
// hard-hyphen code so.
bool IsHardHyphenRun(CFText* stream, const CFTextAttributes* attributes);
// The language code of a changed language node.
void ExportLanguage(CFLanguage* language, CWPWriter* writer);

// One attribute code: the on code with on, else the off code.
int16_t WriteAttributeCode(uint8_t attribute, int16_t on);
// Red, green, blue at data 3, 4, 5; 0, 0, 0 when the colour reverts.
int16_t WriteColorCode(CFFont* font, CWPVarCode* code);
// The two letters of the language at the filter's offset.
int16_t WriteLanguageCode(lang_type language, CWPVarCode* code);
// The two letters of a language ("XX" for one the filter lacks).
const char* LanguageCode(lang_type language);

// ---- paragraph changes ----------------------------------------------------------

// Paragraph style tag, tab set, indents, alignment, spacing.
void ExportParaChanges(CFText* stream, CWPWriter* writer);
// The tab set in force for stream: the chain's own tab-set node, else the
// tab set of the stream's paragraph style when it has one, else the tab
// set of the current page layout's right page, else none (not set). Copied
// into *into, so that nothing the caller keeps points into a fetched style.
void FindTabSet(CFText* stream, CFTabSet* into);
// A tab's type: LEFT 0, CENTER 1, RIGHT 2, any other 3; with leader's
// bits added for a dot or line leader. 0 without a tab.
uint8_t TabTypeByte(const CFTab* tab, uint8_t leader);
// The value at the filter's offset: 3 RIGHT, 2 CENTER, 1 JUSTIFY, 0 other.
int16_t WriteJustification(CFAlignment* alignment, CWPVarCode* code);

// Line and paragraph spacing nodes into the state's line-spacing record,
// then the codes of what changed.
void ExportSpacingChanges(CFText* stream, CWPWriter* writer);
// The line-spacing node into the record: height, factor, leading.
void StoreLineSpacing(CFLineSpacing* spacing, CWPLineSpacing* record);
// A value clamped to a word (below 0, and NaN, give 0); a host length in
// whole twips as a word; a spacing number as a factor (256 = single).
uint16_t ClampWord(double value);
uint16_t ClampWord(int64_t value);
uint16_t TwipsWord(int32_t host);
uint16_t SpacingFactor(double number);
// The space (twips) of one paragraph-spacing member for that line height,
// or false when its kind leaves the record as it is.
bool SpacingMemberSpace(const CFLineSpacing& member, uint16_t lineHeight, uint16_t* space);
// Stores value and raises *changed when it differs from *member.
void StoreChanged(uint16_t* member, int16_t* changed, uint16_t value);

// ---- per filter: each WordPerfect filter defines these -----------------------

// The text-attributes node.
void ExportTextAttributes(CFTextAttributes* attributes, CWPWriter* writer);
// The underline-mode code; wordUnderline: WORDUNDERLINE is on.
int16_t WriteUnderlineMode(CWPVarCode* code, int16_t wordUnderline);
// A variable code whose data the core's builders set: the filter's head
// of the data (none, or flags and the size of the non-deletable data,
// given) and the write.
int16_t WriteChangeCode(CWPVarCode* code, uint16_t nonDeletable);
// The tab-set code of a changed tab set (a set that is not set takes the
// one in force). 1 for a null or unchanged set.
int16_t WriteTabSet(CFTabSet* tabSet, CFText* stream, CWPVarCode* code);
// The indent node (and the page margins first when an earlier margin code
// moved them). The node is switched off.
void ExportIndents(CFIndent* indent, CFText* stream, CWPWriter* writer);
// The paragraph-spacing node into the record; the codes of the record's
// changes (flags cleared). 1 when every code reached the body stream.
void StoreParaSpacing(CFParaSpacing* spacing, CWPLineSpacing* record);
int16_t WriteSpacingCodes(CWPLineSpacing* record);
