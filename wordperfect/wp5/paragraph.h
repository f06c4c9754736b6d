// Paragraph ends, breaks, tabs and indents of the WordPerfect 5.x import,
// shared by the single-byte and fixed-length codes: the end of a paragraph,
// soft and hard page breaks, tab and indent codes, and the look-ahead over
// the leading tabs of a paragraph.
#pragma once

#include <cstdint>

#include "blackbox/tab.h"

class CFText;
class CWPCode;

// Tab types of the tab code (flag bits 7-6).
enum : uint8_t { kTabTypeLeft = 0, kTabTypeRight = 1, kTabTypeLeading = 2, kTabTypeCenter = 3 };

// The leading-tab count of a look-ahead stays within this bound either way.
enum : int16_t { kMaxLeadingTabs = 255 };

// With text: LINE_BREAK into it. Without: PARA_END into the code's text and
// a new paragraph begins.
void EndParagraph(CWPCode* code, CFText* text);

// A soft page break (or a soft return that breaks a page): a space into the
// code's text, with newspaper columns on a column break, one page of
// centring used up, page break met. The column break's result (0 without).
int32_t ImportSoftBreak(CWPCode* code, CFText* text);
// A hard page: pending page break and page break met; one page of centring
// used up; 0. With text columns on, a column break instead (its result).
int32_t ImportHardPage(CWPCode* code, CFText* text);

// The tab code (flags, tab position in WP units from the page's edge): a
// TAB where a stop of that kind stands, a special tab elsewhere; a leading
// tab (type 2) goes to the look-ahead.
void ImportTabCode(CWPCode* code, uint8_t flags, uint16_t position);
// 1 when the tab set in force at the text holds a stop at position (host
// units) with that alignment and leader.
int16_t MatchTabStop(int32_t position, CFTab::alignStyle alignment, CFTab::leaderStyle leader, CWPCode* code);
// The indent code (flags, indent position in WP units, right indent in WP
// units): the rest-of-lines indent, with flag bit 0 also the right indent,
// then the look-ahead with count 1.
void ImportIndent(CWPCode* code, uint8_t flags, uint16_t position, uint16_t rightIndent);
// While the look-ahead is armed: the count of tabs that lead the paragraph
// (ScanTabsAhead from count) as TABs, or, when it is negative at the start
// of a paragraph, a first-line indent at the last leading tab's position.
// The look-ahead is disarmed.
void ImportLeadingTabs(CWPCode* code, uint16_t position, int16_t count);
// Reads the codes after the code (in its code string, or from the input),
// without importing them, up to the first content: each indent adds 1 to
// count, each leading tab takes 1 off it and gives *position its tab
// position. Stops at the first content, at the end of the input or the
// string, and at a code cut short; the input is left where it was. The
// result stays within +-kMaxLeadingTabs.
int16_t ScanTabsAhead(CWPCode* code, int16_t count, uint16_t* position);
