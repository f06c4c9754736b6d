// Breaks, tabs and indents of the WordPerfect 5.x import, shared by the
// single-byte and fixed-length codes: the soft page break, the tab and
// indent codes, and the look-ahead over the leading tabs of a paragraph
// (ScanTabsAhead, declared with the filter's handlers). The steps both
// filters take are in wordperfect/wp_paragraph.h.
#pragma once

#include <cstdint>

#include "blackbox/tab.h"
#include "wordperfect/wp_paragraph.h"

class CFText;
class CWPCode;

// Tab types of the tab code (flag bits 7-6).
enum : uint8_t { kTabTypeLeft = 0, kTabTypeRight = 1, kTabTypeLeading = 2, kTabTypeCenter = 3 };

// A soft page break (or a soft return that breaks a page): a space into the
// code's text, with newspaper columns on a column break, one page of
// centring used up, page break met. The column break's result (0 without).
int32_t ImportSoftBreak(CWPCode* code, CFText* text);

// The tab code (flags, tab position in WP units from the page's edge): a
// TAB where a stop of that kind stands, a special tab elsewhere; a leading
// tab (type 2) goes to the look-ahead.
void ImportTabCode(CWPCode* code, uint8_t flags, uint16_t position);
// The indent code (flags, indent position in WP units, right indent in WP
// units): the rest-of-lines indent, with flag bit 0 also the right indent,
// then the look-ahead with count 1.
void ImportIndent(CWPCode* code, uint8_t flags, uint16_t position, uint16_t rightIndent);

