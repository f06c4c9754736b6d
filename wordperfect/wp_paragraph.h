// Paragraph steps both filters' imports take between text and codes: the
// end of a paragraph, a hard page, the match of a tab against the tab set
// in force and the leading tabs of a paragraph; and the measures the
// filters' tab and indent codes share with them.
#pragma once

#include <cstdint>

#include "blackbox/tab.h"

class CFIndent;
class CFText;
class CFTextAttributes;
class CWPCode;
class CWPState;

// The leading-tab count of a look-ahead stays within this bound either way.
enum : int16_t { kMaxLeadingTabs = 255 };

// With text: LINE_BREAK into it. Without: PARA_END into the code's text and
// a new paragraph begins.
void EndParagraph(CWPCode* code, CFText* text);
// A hard page: pending page break and page break met; one page of centring
// used up; 0. With text columns on, a column break instead (its result).
int32_t ImportHardPage(CWPCode* code, CFText* text);
// 1 when the tab set in force at the text holds a stop at position (host
// units) with that alignment and leader.
int16_t MatchTabStop(int32_t position, CFTab::alignStyle alignment, CFTab::leaderStyle leader, CWPCode* code);
// A tab at `at` (host units from the column's left edge): TAB when it is 0
// or a stop of the tab set in force matches, else a SPECIAL_TAB there with
// the alignment and leader.
void AddTabAt(CWPCode* code, int32_t at, CFTab::alignStyle alignment, CFTab::leaderStyle leader);
// While the look-ahead is armed: the count of tabs that lead the paragraph
// (the filter's ScanTabsAhead from count) as TABs, or, when it is negative
// at the start of a paragraph, a first-line indent at the last leading
// tab's position. The look-ahead is disarmed.
void ImportLeadingTabs(CWPCode* code, uint16_t position, int16_t count);

// The left edge of the current text column in host units (without text
// columns the page's left margin); 0 in a sub-document.
int32_t ImportColumnLeft(const CWPState* state);
// The code string after the code, when the code was read from one; null.
const uint8_t* CodeStringAfter(const CWPCode* code);
// WordPerfect units as host units.
int32_t HostFromWP(uint16_t wp);
int32_t ClampToInt32(int64_t v);
// The count within +-kMaxLeadingTabs.
int16_t LeadingTabBound(int32_t count);
// One page of centring is used up unless it holds for good.
void UseUpCentring(CWPState* state);
// The text's indent object, or null.
CFIndent* TextIndent(CFText* text);
// The text's attributes object, or null.
CFTextAttributes* TextAttributes(CFText* text);
// A hard hyphen: '-' with text attribute HYPHEN on, then HYPHEN as it was
// before (on, off, or reverted to the style). Nothing without text.
void ImportHardHyphen(CFText* text);
