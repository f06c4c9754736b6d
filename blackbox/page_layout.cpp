// CFPage and CFPageLayout.
#include "blackbox/page_layout.h"

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/units.h"
#include "filtlib/alloc.h"

namespace {

// Paper sizes in 1/65536 pt: narrow side, long side.
struct PaperSize {
    CFPageLayout::paper paper;
    int32_t narrow;
    int32_t longSide;
};

// Divide by 65536 for points: LETTER is 40108032 / 65536 = 612 by 51904512 / 65536 = 792. Sizes
// share sides, such as 55174758 being the long side of A4 and the narrow side of A3, so a lookup
// has to compare both.
constexpr PaperSize kPapers[] = {
    {CFPageLayout::LETTER, 40108032, 51904512}, {CFPageLayout::LEGAL, 40108032, 66060288},
    {CFPageLayout::A3, 55174758, 78020608},     {CFPageLayout::A4, 39010304, 55174758},
    {CFPageLayout::A5, 27495628, 39010304},     {CFPageLayout::B5, 32695910, 46442086},
};

// These two must equal the LETTER row of kPapers, because a new layout starts with LETTER as its
// paper and this size for its right page.
constexpr int32_t kLetterLength = 51904512;  // 792 pt
constexpr int32_t kLetterWidth = 40108032;   // 612 pt

int32_t Clamp(int64_t v) { return units::ClampToInt32(static_cast<double>(v)); }

}  // namespace

// ---- CFPage -----------------------------------------------------------------------

CFPage::CFPage(int32_t length, int32_t width)
    : cLength(length), cWidth(width), cBorderPosition(CFBorderLine::INSIDE), cbUseOffset(0), cBorderOffset(0) {
    // The margins must be set before the two Update calls, which take the header and footer sizes
    // from them. The marks are turned off after each step so that a new page does not count its
    // defaults as changes.
    cColumns.SetColumns(1, CFFrame::kDefaultGutter);
    cColumns.SetChangeOff();
    cMargins.Set(kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin);
    cMargins.SetChangeOff();
    UpdateHeaderLayout();
    UpdateFooterLayout();
}

CFPage::~CFPage() {}

// The columns keep their own mark, so clearing and testing a page must include them beside the
// basic layout.
void CFPage::SetChangeOff() {
    CFBasicLayout::SetChangeOff();
    cColumns.SetChangeOff();
}

int16_t CFPage::ChangeOn() { return CFBasicLayout::ChangeOn() || cColumns.ChangeOn() ? 1 : 0; }

void CFPage::SetLength(int32_t length) {
    if (length != cLength) SetChangeOn();
    cLength = length;
}

void CFPage::SetWidth(int32_t width) {
    if (width != cWidth) SetChangeOn();
    cWidth = width;
}

void CFPage::SetBorderPosition(uint16_t position) {
    if (position != cBorderPosition) SetChangeOn();
    cBorderPosition = position;
}

// Layout names are dropped in every case, content names only when flag is set. A frame without a
// content name gets a new text in CreateHeadFoot.
void CFPage::ResetHeadFoot(int16_t flag) {
    cHeader.SetLayoutName(nullptr);
    cFooter.SetLayoutName(nullptr);
    if (flag) {
        cHeader.SetContentName(nullptr);
        cFooter.SetContentName(nullptr);
    }
}

// Derives the header from the page: as tall as the top margin, as wide as the page, with the
// page's side margins. Turning the mark off at the end matters, since SendPage takes a marked
// header as one set by someone else and does not derive it again.
void CFPage::UpdateHeaderLayout() {
    cHeader.SetFrameType(CFFrame::HEAD);
    cHeader.SetLength(cMargins.cTop);
    cHeader.SetWidth(cWidth);
    cHeader.cMargins.Set(kHeadFootFar, kHeadFootNear, cMargins.cLeft, cMargins.cRight);
    cHeader.SetChangeOff();
}

// Mirrors the header: the near distance is now at the top and the far one at the bottom, and the
// height is the bottom margin.
void CFPage::UpdateFooterLayout() {
    cFooter.SetFrameType(CFFrame::FOOT);
    cFooter.SetLength(cMargins.cBottom);
    cFooter.SetWidth(cWidth);
    cFooter.cMargins.Set(kHeadFootNear, kHeadFootFar, cMargins.cLeft, cMargins.cRight);
    cFooter.SetChangeOff();
}

void CFPage::SendPage() {
    SendLayout(sendcontext::kLayout);
    // The columns get the width between the side margins: a 612 point page with 72 points on each
    // side leaves 468. The subtraction runs in 64 bits and is clamped, so extreme margins cannot
    // overflow.
    cColumns.SetWidth(Clamp(static_cast<int64_t>(cWidth) - cMargins.cRight - cMargins.cLeft));
    cColumns.Send(sendcontext::kLayout);

    // Without an explicit offset, the position is turned into a share of the top margin. A margin
    // of 1600 gives 1600 for INSIDE, 1200 for CLOSEIN, 800 for MID, 400 for CLOSEOUT and 0 for
    // OUTSIDE. FetchBorderPosition does the reverse.
    if (!cbUseOffset) {
        const int32_t m = cMargins.cTop;
        switch (cBorderPosition) {
            case CFBorderLine::INSIDE: cBorderOffset = m; break;
            case CFBorderLine::CLOSEIN: cBorderOffset = m - (m >> 2); break;
            case CFBorderLine::MID: cBorderOffset = m >> 1; break;
            case CFBorderLine::CLOSEOUT: cBorderOffset = m >> 2; break;
            case CFBorderLine::OUTSIDE: cBorderOffset = 0; break;
            default: break;
        }
    }
    SETUNITPROPERTY(kPropBorderOffset, cBorderOffset);

    // Margins or width may have moved since the frames were last derived, so unmarked ones are
    // refreshed before they are sent. A marked frame keeps its own values.
    if (!cHeader.ChangeOn()) UpdateHeaderLayout();
    if (!cFooter.ChangeOn()) UpdateFooterLayout();
    CreateHeader();
    CreateFooter();
}

void CFPage::CreateHeader() { CreateHeadFoot(kObjectHeader, cHeader); }

void CFPage::CreateFooter() { CreateHeadFoot(kObjectFooter, cFooter); }

// The same number serves first as the property that switches the header or footer on and then as
// the object to select. The frame is sent without a layout name, and the name the host then
// reports is read back into it.
void CFPage::CreateHeadFoot(uint16_t object, CFFrame& frame) {
    SETSIMPLEPROPERTY(object, 1);
    SELECT(object);
    frame.SetLayoutName(nullptr);
    frame.Send();
    uint8_t* layoutName = GETSTRINGPROPERTY(kPropFrameLayoutName);
    frame.SetLayoutName(layoutName);
    QpFreeString(layoutName);
    // A frame with no content name gets a new text, made with the base foundry selected. That
    // selection is closed again before the name is set below, so the property lands on the header
    // or footer object.
    if (!frame.GetContentName() && BBCMDBUFF && BLACKBOX) {
        BBCMDBUFF->SelectBaseFoundry();
        uint8_t* text = BLACKBOX->CreateText();
        BBCMDBUFF->DeselectBaseFoundry();
        frame.SetContentName(text);
        QpFreeString(text);
    }
    SETSTRINGPROPERTY(kPropContentName, frame.GetContentName());
    DESELECT();
}

// The border position is judged against the top margin, so it is worked out after the layout has
// been fetched.
void CFPage::FetchPage() {
    FetchLayout();
    cColumns.Fetch();
    FetchBorderPosition();
    FetchHeadFoot(kPropHeaderPresent, cHeader);
    FetchHeadFoot(kPropFooterPresent, cFooter);
}

// When the host reports no header or footer, the frame keeps the names it had and nothing is
// selected.
void CFPage::FetchHeadFoot(uint16_t object, CFFrame& frame) {
    if (GETSIMPLEPROPERTY(object) != 1) return;
    SELECT(object);
    uint8_t* layoutName = GETSTRINGPROPERTY(kPropFrameLayoutName);
    frame.SetLayoutName(layoutName);
    QpFreeString(layoutName);
    uint8_t* content = GETSTRINGPROPERTY(kPropContentName);
    frame.SetContentName(content);
    QpFreeString(content);
    DESELECT();
}

// Finds the named position nearest to the offset. With a top margin of 1600, s is 100 and the
// limits are 100, 500, 900 and 1300, so 400 gives CLOSEOUT, 850 gives MID and 1300 gives INSIDE.
// The exact offset is kept in cBorderOffset as well.
void CFPage::FetchBorderPosition() {
    const int32_t d = GETUNITPROPERTY(kPropBorderOffset, nullptr);
    cBorderOffset = d;
    const int32_t m = cMargins.cTop;
    // A sixteenth of the margin is the tolerance above each position, so an offset slightly larger
    // than the nominal one still matches it.
    const int64_t s = m >> 4;
    uint16_t position;
    if (d < s)
        position = CFBorderLine::OUTSIDE;
    else if (d < s + (m >> 2))
        position = CFBorderLine::CLOSEOUT;
    else if (d < s + (m >> 1))
        position = CFBorderLine::MID;
    else if (d < s + (m - (m >> 2)))
        position = CFBorderLine::CLOSEIN;
    else
        position = CFBorderLine::INSIDE;
    SetBorderPosition(position);
}

CFPage& CFPage::operator=(const CFPage& other) {
    if (this == &other) return *this;
    cLength = other.cLength;
    cWidth = other.cWidth;
    cBorderOffset = other.cBorderOffset;
    cBorderPosition = other.cBorderPosition;
    CFBasicLayout::operator=(other);
    cColumns = other.cColumns;
    return *this;
}

// ---- CFPageLayout -----------------------------------------------------------------

CFPageLayout::CFPageLayout()
    : CFLayoutTag(PAGE),
      cPaperSize(LETTER),
      cOrientation(PORTRAIT),
      cStart(LAYSTART_NEXTPAGE),
      cAllPages(1),
      cMirrorImage(0),
      cHeaderStartSecond(0),
      cFooterStartSecond(0),
      cRightFacingPage(kLetterLength, kLetterWidth),
      cpLeftFacingPage(nullptr) {}

CFPageLayout::~CFPageLayout() { delete cpLeftFacingPage; }

void CFPageLayout::SetChangeOff() {
    CFBaseChange::SetChangeOff();
    cRightFacingPage.SetChangeOff();
    if (cpLeftFacingPage) cpLeftFacingPage->SetChangeOff();
}

int16_t CFPageLayout::ChangeOn() {
    return cbChanged || cRightFacingPage.ChangeOn() || (cpLeftFacingPage && cpLeftFacingPage->ChangeOn()) ? 1 : 0;
}

// Dropping the left page goes with cAllPages = 1, the reverse of what InitLeftFacingPage does.
void CFPageLayout::Set() {
    delete cpLeftFacingPage;
    cpLeftFacingPage = nullptr;
    cPaperSize = LETTER;
    cOrientation = PORTRAIT;
    cAllPages = 1;
    cMirrorImage = 0;
    cHeaderStartSecond = 0;
    cFooterStartSecond = 0;
}

// Either output pointer may be null. For a kind not in the table, such as CUSTOM, the result is
// false and the outputs are left untouched.
bool CFPageLayout::PaperDimensions(paper p, int32_t* narrow, int32_t* longSide) {
    for (const PaperSize& size : kPapers) {
        if (size.paper != p) continue;
        if (narrow) *narrow = size.narrow;
        if (longSide) *longSide = size.longSide;
        return true;
    }
    return false;
}

// A4 in landscape gets its long side, 55174758, as width and 39010304 as length. CUSTOM leaves the
// present dimensions alone.
void CFPageLayout::SetPaperSize(paper p) {
    if (p != cPaperSize) SetChangeOn();
    int32_t narrow = 0, longSide = 0;
    if (p != CUSTOM && PaperDimensions(p, &narrow, &longSide)) {
        const bool landscape = cOrientation == LANDSCAPE;
        SetWidth(landscape ? longSide : narrow);
        SetLength(landscape ? narrow : longSide);
    }
    // This must come last, because SetWidth and SetLength turn the paper into CUSTOM whenever they
    // change a dimension.
    cPaperSize = p;
}

// Recognizes a known paper from its exact dimensions; the turned form counts only in landscape, so
// the orientation must be set beforehand. With no match only CUSTOM is recorded and the given
// length and width are not stored, which is why Fetch sets them on the pages itself.
void CFPageLayout::SetPaperSize(int32_t length, int32_t width) {
    paper found = CUSTOM;
    for (const PaperSize& size : kPapers) {
        if ((length == size.longSide && width == size.narrow) ||
            (cOrientation == LANDSCAPE && length == size.narrow && width == size.longSide)) {
            found = size.paper;
            break;
        }
    }
    SetPaperSize(found);
}

// The right page serves as the reference for the comparison, and the left page, when there is one,
// is kept at the same size.
void CFPageLayout::SetLength(int32_t length) {
    if (length != cRightFacingPage.cLength) {
        SetChangeOn();
        cPaperSize = CUSTOM;
    }
    cRightFacingPage.SetLength(length);
    if (cpLeftFacingPage) cpLeftFacingPage->SetLength(length);
}

void CFPageLayout::SetWidth(int32_t width) {
    if (width != cRightFacingPage.cWidth) {
        SetChangeOn();
        cPaperSize = CUSTOM;
    }
    cRightFacingPage.SetWidth(width);
    if (cpLeftFacingPage) cpLeftFacingPage->SetWidth(width);
}

void CFPageLayout::SetOrientation(pageorient o, int16_t swap) {
    if (o != cOrientation) {
        SetChangeOn();
        if (swap) {
            // Both dimensions are saved first because SetWidth overwrites one of them, and the
            // paper because the setters make it CUSTOM. LETTER turned this way goes from 612 by
            // 792 points to 792 by 612 and is still LETTER.
            const paper kept = cPaperSize;
            const int32_t width = cRightFacingPage.cWidth, length = cRightFacingPage.cLength;
            SetWidth(length);
            SetLength(width);
            cPaperSize = kept;
        }
    }
    cOrientation = o;
}

void CFPageLayout::SetStart(startwhere start) {
    if (start != cStart) SetChangeOn();
    cStart = start;
}

void CFPageLayout::SetHeaderStartSecond(int16_t on) {
    if (on != cHeaderStartSecond) SetChangeOn();
    cHeaderStartSecond = on;
}

void CFPageLayout::SetFooterStartSecond(int16_t on) {
    if (on != cFooterStartSecond) SetChangeOn();
    cFooterStartSecond = on;
}

// Creates the left page once, at the right page's size, and keeps an existing one. If memory is
// short it returns 0 and cAllPages stays as it was.
int16_t CFPageLayout::InitLeftFacingPage() {
    if (!cpLeftFacingPage) {
        cpLeftFacingPage = QpNew<CFPage>(cRightFacingPage.cLength, cRightFacingPage.cWidth);
        if (!cpLeftFacingPage) return 0;
    }
    cAllPages = 0;
    return 1;
}

void CFPageLayout::MarkPageLayoutChange(int16_t flag) {
    SetChangeOn();
    cRightFacingPage.MarkBasicLayoutChange();
    cRightFacingPage.ResetHeadFoot(flag);
    if (cpLeftFacingPage) {
        cpLeftFacingPage->MarkBasicLayoutChange();
        cpLeftFacingPage->ResetHeadFoot(flag);
    }
}

// Types 9 and 10 share the right page's header and 13 and 14 its footer. 11 and 15 belong to the
// left page and give null when there is none, so callers must test the result.
CFFrame* CFPageLayout::GetHeadFootFrame(uint8_t streamType) {
    switch (streamType) {
        case 9:
        case 10: return &cRightFacingPage.cHeader;
        case 11: return cpLeftFacingPage ? &cpLeftFacingPage->cHeader : nullptr;
        case 13:
        case 14: return &cRightFacingPage.cFooter;
        case 15: return cpLeftFacingPage ? &cpLeftFacingPage->cFooter : nullptr;
        default: return nullptr;
    }
}

uint8_t* CFPageLayout::GetHeadFootContent(uint8_t streamType) {
    CFFrame* frame = GetHeadFootFrame(streamType);
    return frame ? frame->GetContentName() : nullptr;
}

uint8_t* CFPageLayout::GetHeadFootLayout(uint8_t streamType) {
    CFFrame* frame = GetHeadFootFrame(streamType);
    return frame ? frame->GetLayoutName() : nullptr;
}

CFPageLayout& CFPageLayout::operator=(const CFPageLayout& other) {
    if (this == &other) return *this;
    CFTag::operator=(other);
    cPaperSize = other.cPaperSize;
    cOrientation = other.cOrientation;
    cStart = other.cStart;
    cAllPages = other.cAllPages;
    cMirrorImage = other.cMirrorImage;
    cHeaderStartSecond = other.cHeaderStartSecond;
    cFooterStartSecond = other.cFooterStartSecond;
    cRightFacingPage = other.cRightFacingPage;
    // The left page is owned, so the copy gets one of its own instead of sharing the pointer,
    // which both destructors would delete. If memory is short the copy has no left page.
    delete cpLeftFacingPage;
    cpLeftFacingPage = nullptr;
    if (const CFPage* left = other.cpLeftFacingPage) {
        cpLeftFacingPage = QpNew<CFPage>(left->cLength, left->cWidth);
        if (cpLeftFacingPage) *cpLeftFacingPage = *left;
    }
    return *this;
}

// Writes the layout in nesting order: the layout itself, its orientation and size, the start
// object, then the pages. With a left page each side is sent inside its own object; otherwise the
// right page goes straight into the layout.
void CFPageLayout::Send() {
    if (BBCMDBUFF) BBCMDBUFF->SelectOnlyFoundry();
    if (cbStyle)
        CreateLayoutStyle();
    else
        CreateLayout(cpTag ? 1 : 0);

    SETSTATEPROPERTY(kPropUpdating, 0);
    SETSTATEPROPERTY(kPropLandscape, cOrientation == LANDSCAPE ? 1 : 0);
    SETUNITPROPERTY(kPropLength, cRightFacingPage.cLength);
    SETUNITPROPERTY(kPropWidth, cRightFacingPage.cWidth);

    SELECT(kObjectStart);
    // A start value outside the known range is not sent, but the start object is still closed
    // below.
    if (cStart >= LAYSTART_NEXTPAGE && cStart <= LAYSTART_NEXTEVENPAGE) SETSIMPLEPROPERTY(kPropStart, cStart);
    DESELECT();

    if (cpLeftFacingPage) {
        SETSIMPLEPROPERTY(kPropFacingPages, 1);
        SELECT(kObjectRightPage);
        cRightFacingPage.SendPage();
        DESELECT();
        SELECT(kObjectLeftPage);
        cpLeftFacingPage->SendPage();
        DESELECT();
    } else {
        cRightFacingPage.SendPage();
    }
    // No SELECT in this method pairs with this one; it relies on the layout creation above leaving
    // the layout selected.
    DESELECT();
    if (BBCMDBUFF) BBCMDBUFF->DeselectOnlyFoundry();
}

void CFPageLayout::Fetch(const unsigned char* name) {
    // The name may be this layout's own, which Set replaces.
    uint8_t* own = name ? QpStrDup(name) : nullptr;
    Reset();
    if (BBCMDBUFF) BBCMDBUFF->SelectOnlyFoundry();
    SELECTNAMED(kObjectLayout, own);

    SELECT(kObjectStart);
    const uint16_t start = GETSIMPLEPROPERTY(kPropStart);
    // The cast is made only for a value in the enum's range; otherwise cStart stays as it was.
    if (start >= LAYSTART_NEXTPAGE && start <= LAYSTART_NEXTEVENPAGE) cStart = static_cast<startwhere>(start);
    DESELECT();

    // The left page must exist before the sizes are read, since its presence decides below which
    // objects are selected.
    if (GETSIMPLEPROPERTY(kPropFacingPages) != 0) InitLeftFacingPage();
    CFTag::Set(own);
    // Must precede SetPaperSize, which accepts turned dimensions only when cOrientation is
    // LANDSCAPE.
    cOrientation = GETSIMPLEPROPERTY(kPropLandscape) == 1 ? LANDSCAPE : PORTRAIT;

    const int32_t length = GETUNITPROPERTY(kPropLength, nullptr);
    const int32_t width = GETUNITPROPERTY(kPropWidth, nullptr);
    SetPaperSize(length, width);

    if (cpLeftFacingPage) {
        SELECT(kObjectRightPage);
        // Sets the size on the page directly, because the layout's own SetLength could turn the
        // paper just recognized into CUSTOM.
        cRightFacingPage.SetLength(length);
        cRightFacingPage.SetWidth(width);
        cRightFacingPage.FetchPage();
        DESELECT();
        SELECT(kObjectLeftPage);
        cpLeftFacingPage->SetLength(length);
        cpLeftFacingPage->SetWidth(width);
        cpLeftFacingPage->FetchPage();
        DESELECT();
    } else {
        cRightFacingPage.SetLength(length);
        cRightFacingPage.SetWidth(width);
        cRightFacingPage.FetchPage();
    }
    DESELECT();
    if (BBCMDBUFF) BBCMDBUFF->DeselectOnlyFoundry();
    QpFreeString(own);
}
