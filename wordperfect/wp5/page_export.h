// Export of page layouts to WordPerfect 5.x codes: the host's page layout
// in force goes into the page settings (CWPPage), which are then written as
// page-break and forced-page codes, the paper-size code, the margin,
// top/bottom, centre-page and tab-set codes, and the four header/footer
// codes with their texts.
//
// Writers that build one code return 1 when it reached the body stream
// whole (also when nothing was due, or a code without data was dropped),
// 0 when it was sent and did not. The others mark the writer failed.
#pragma once

#include <cstdint>

#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_page.h"

class CFPage;
class CFPageLayout;
class CFText;
class CWPPage;
class CWPWriter;

// Subfunctions of the 0xD5 header/footer code and its occurrence values.
enum : uint8_t {
    kHeaderFooterGroup = 0xD5,
    kCodeOccurOff = 0,    // discontinued
    kCodeOccurEvery = 1,  // every page
    kCodeOccurOdd = 2,    // odd pages
    kCodeOccurEven = 4,   // even pages
};


// The 5.x header/footer code (BeginHeaderFooterCode, which gives no
// packet, and EndHeaderFooterCode, declared with the other per-filter
// operations): 0xD5, subfunction, a length word to patch, seven zeros,
// occurrence, ten zeros (six for occurrence 0), the start kept in the
// writer; at the end the length word (the code's bytes so far), the same
// length patched into the opening word, subfunction, 0xD5. A code longer
// than a length word can hold is not closed and the writer is marked
// failed.

// The 5.x forms of the page writers (wordperfect/code_handlers.h):
// WritePageLayoutCodes: margin code (0xD0/1, only without text columns),
// top/bottom (0xD0/5), the page's tab set (0xD0/4) when changed.
// WritePageSizeCode, only with the size-changed flag, which it clears: 0xD0/11 with the
// paper's length at data 95 and 142 and width at 97 and 144 (WordPerfect
// units); for a landscape page data[94] = 1 and the two words exchanged, as
// the import reads them.
// WriteForcePageCode: 0xD3/7, data[2] 1 for a layout starting on an odd page, else 0.
