// The page settings of a WordPerfect conversion (CWPPage), between the page
// codes of the text and the host's page layouts; and the import operations
// that turn them into host page layouts and header/footer streams.
#pragma once

#include <cstdint>

#include "blackbox/tab_set.h"

class CFPage;
class CFPageLayout;
class CFText;
class CWPIniAccess;

// Occurrence values of a header/footer slot.
enum : uint8_t {
    kOccurNone = 1,
    kOccurEveryPage = 9,
    kOccurOddPages = 10,
    kOccurEvenPages = 11,
};

// Slot numbers: the subfunctions of the header/footer code.
enum : uint8_t {
    kSlotHeaderA = 0,
    kSlotHeaderB = 1,
    kSlotFooterA = 2,
    kSlotFooterB = 3,
    kHeaderFooterSlots = 4,
};

// One header or footer of the page settings.
struct CWPHeaderFooterSlot {
    CWPHeaderFooterSlot()
        : cpContentName(nullptr), cLeftMargin(1440), cRightMargin(1440), cOccurrence(kOccurNone),
          cpSharedContentName(nullptr), cTextStart(0), cTextLength(0), cbHasText(0) {}
    ~CWPHeaderFooterSlot();
    CWPHeaderFooterSlot(const CWPHeaderFooterSlot&) = delete;
    CWPHeaderFooterSlot& operator=(const CWPHeaderFooterSlot&) = delete;

    // Replaces the content name by a copy of name (null clears it). 0 when
    // the copy could not be made (the slot has no name then).
    int16_t SetContentName(const unsigned char* name);

    // The same for the shared text of a slot B.
    int16_t SetSharedContentName(const unsigned char* name);

    unsigned char* cpContentName;  // owned
    uint16_t cLeftMargin;   // twips
    uint16_t cRightMargin;  // twips
    uint8_t cOccurrence;    // kOccur...
    // Slot B: the text of A's paragraphs followed by B's, for the pages both
    // name (owned; null when they share none).
    unsigned char* cpSharedContentName;
    // Where the slot's text lies in the input, once it was read.
    uint32_t cTextStart;
    uint32_t cTextLength;
    uint8_t cbHasText;
};

class CWPPage {
public:
    enum : uint16_t { kDefaultLength = 15840, kDefaultWidth = 12240, kDefaultMargin = 1440 };

    // Length and width from the words "Length" and "Width" of the profile
    // section "Layout" of file (defaults 15840 and 12240 twips, also without
    // ini access); margins 1440, the right one width - 10800; portrait; an
    // empty tab set; four slots without content; flagged changed.
    CWPPage(const char* file, const CWPIniAccess* ini);
    ~CWPPage() {}
    CWPPage(const CWPPage&) = delete;
    CWPPage& operator=(const CWPPage&) = delete;

    // The slot of a header/footer code subfunction (0-3), or null.
    CWPHeaderFooterSlot* Slot(uint8_t number);
    // 1 when some slot is on odd or on even pages only (the layout needs
    // facing pages).
    int16_t HasFacingPages() const;

    uint16_t cLength;        // twips
    uint16_t cWidth;         // twips
    uint16_t cLeftMargin;    // twips
    uint16_t cRightMargin;   // twips
    uint16_t cTopMargin;     // twips
    uint16_t cBottomMargin;  // twips
    uint16_t cOrientation;   // CFPageLayout::PORTRAIT / LANDSCAPE
    uint16_t cPaperSize;     // host paper value
    CFTabSet cTabSet;        // count 0xFFFF: not set
    int16_t cbTabSetChanged;
    int16_t cbTabsRelative;
    uint16_t cCenterPage;    // non-zero: centred top to bottom
    CWPHeaderFooterSlot cSlots[kHeaderFooterSlots];
    int16_t cbChanged;       // differs from what the host last received
    int16_t cbSizeChanged;
};

// Slot occurrence of a header/footer code's occurrence value: 0 none, 1
// every page, 2 odd pages, 4 even pages; any other value leaves current.
uint8_t SlotOccurrence(uint8_t codeOccurrence, uint8_t current);

// When the page is flagged changed: sends the page settings as the page
// layout of text starting at kind (a host startwhere value; this page
// becomes the next one when a page break is pending), with its right and
// left pages, margins, size, orientation, tab stops and header/footer
// frames; clears the changed and pending page break flags; a rebuilt tab
// set goes into the text's tab set. Only the main text takes the layout: in
// another stream (note, header, cell, bullet) the page stays flagged and
// nothing is sent; in a frame stream nothing is sent but the flags clear.
void SendPageLayout(CFText* text, int16_t kind, CWPPage* page);
// Flags the page changed and sends it as starting on the next odd (odd set)
// or even page.
void SendPageLayoutChange(CFText* text, int16_t odd, CWPPage* page);
// With tabs relative to the margin: moves the page's stops by the margin's
// move from the page's left margin to newLeft (twips) and flags the tab set
// changed. The tab-set-changed flag is cleared first.
void RebaseRelativeTabs(int16_t newLeft, CWPPage* page);
// Reads a header or footer text of length bytes at the input's current
// position into a new host stream whose content name the slot (0-3) keeps;
// the slot's occurrence becomes slotOccurrence (a kOccur value). The input
// is left at the end of the text whatever was read. A slot number above 3
// is ignored.
void ImportHeaderFooterText(CWPPage* page, uint32_t length, uint8_t slotOccurrence, uint8_t slot);

// The page's margins, vertical alignment, half-inch stops and a single
// column into a host page (also used for the left-facing page).
void SetHostPage(CFPage* hostPage, CWPPage* page);
// The slots into the header and footer frames of the layout's pages: a
// frame shows the slots that name its pages, never one that does not; where
// A and B both do, B's shared text (A's paragraphs, then B's).
void SendHeaderFooterLayouts(CFPageLayout* layout, CWPPage* page);

class CFPage;
// Length and width (host units to twips, the size-changed flag raised when
// either differs), the four margins (clamped to 0-65,535 twips: a margin is
// never negative), the tab set and centring of a host page into the page
// settings.
void SetFromHostPage(CWPPage* page, CFPage* hostPage);
