#include "wordperfect/wp_page.h"

#include "blackbox/black_box.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/export_changes.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_units.h"

namespace {

const char kLayoutSection[] = "Layout";
const char kLengthKey[] = "Length";
const char kWidthKey[] = "Width";

// The right-margin word is the width less this (1440 at 8.5 inches).
const uint16_t kRightMarginBase = 10800;
// The host page's stops: every half inch from 0 to 7.5 inches.
const uint16_t kHalfInch = 720;
const uint16_t kPageStops = 16;

// Page layout only: a header's or a cell's layout is another kind.
CFPageLayout* AsPageLayout(CFLayoutTag* layout) { return dynamic_cast<CFPageLayout*>(layout); }

int32_t Host(uint16_t twips) { return static_cast<int32_t>(TwipsToHost(twips)); }

// The state's newspaper columns when they wait for a layout or are on.
CWPColumns* NewspaperColumns() {
    CWPState* state = WPState();
    CWPColumns* columns = state != nullptr ? state->cColumns.Get() : nullptr;
    if (columns == nullptr || columns->cbParallel) return nullptr;
    return columns->cbPending || columns->cbColumnsOn ? columns : nullptr;
}

bool IsHostOccurrence(uint8_t occurrence) {
    return occurrence == kOccurEveryPage || occurrence == kOccurOddPages || occurrence == kOccurEvenPages;
}

// The slot's text, margins and growth into a header or footer frame.
void SetHeadFootFrame(CFFrame* frame, const CWPHeaderFooterSlot& slot, const CWPPage& page, bool header) {
    frame->SetContentName(slot.cpContentName);
    frame->cMargins.SetLeft(Host(slot.cLeftMargin));
    frame->cMargins.SetRight(Host(slot.cRightMargin));
    if (header) {
        frame->SetGrowableDown(1);
        frame->cMargins.SetTop(Host(page.cTopMargin));
        frame->cMargins.SetBottom(0);
    } else {
        frame->SetGrowableUp(1);
        frame->cMargins.SetTop(0);
        frame->cMargins.SetBottom(Host(page.cBottomMargin));
    }
}

// Which slot of a pair (A and B) goes to the right page's frame and which
// to the left page's; -1 for none.
struct FramePlan {
    int8_t right;
    int8_t left;
};

bool OnRightPage(uint8_t occurrence) { return occurrence == kOccurEveryPage || occurrence == kOccurOddPages; }
bool OnLeftPage(uint8_t occurrence) { return occurrence == kOccurEveryPage || occurrence == kOccurEvenPages; }

// A takes the frames of its pages (both on every page with facing pages),
// B those A left. The host page has one frame per side: a B that finds its
// pages taken is not dropped. When A holds both frames, B takes the one of
// its own pages (the right one for odd pages, else the left one); when A
// holds the one frame B wants, B takes it and A moves to the other frame
// (the left one even when facing is off: the caller then needs the left
// page). Two even headers so become B on even (left) pages and A on odd
// (right) pages, the later code keeping its pages.
FramePlan PlanSlotPair(const CWPPage& page, uint8_t first, bool facing) {
    FramePlan plan = {-1, -1};
    for (uint8_t n = first; n < first + 2; ++n) {
        const uint8_t occurrence = page.cSlots[n].cOccurrence;
        if (OnRightPage(occurrence) && plan.right < 0) plan.right = static_cast<int8_t>(n);
        if (facing && OnLeftPage(occurrence) && plan.left < 0) plan.left = static_cast<int8_t>(n);
    }
    const int8_t a = static_cast<int8_t>(first);
    const int8_t b = static_cast<int8_t>(first + 1);
    if (!IsHostOccurrence(page.cSlots[b].cOccurrence) || plan.right == b || plan.left == b) return plan;
    if (plan.right == a && plan.left == a) {
        if (page.cSlots[b].cOccurrence == kOccurOddPages)
            plan.right = b;
        else
            plan.left = b;
    } else if (plan.right == a) {
        plan.right = b;
        plan.left = a;
    } else if (plan.left == a) {
        plan.left = b;
        plan.right = a;
    }
    return plan;
}

// Whether the layout needs its left page: some slot on even pages, or a
// header or footer B that has only the left frame to go to.
bool NeedsLeftPage(const CWPPage& page) {
    if (page.HasFacingPages()) return true;
    return PlanSlotPair(page, kSlotHeaderA, false).left >= 0 || PlanSlotPair(page, kSlotFooterA, false).left >= 0;
}

// Slots first and second (A and B) into the header or footer frames of the
// right and left pages as PlanSlotPair places them.
void PlaceSlotPair(CFPageLayout* layout, const CWPPage& page, uint8_t first, bool header) {
    CFPage* left = NeedsLeftPage(page) ? layout->GetLeftPage() : nullptr;
    const FramePlan plan = PlanSlotPair(page, first, left != nullptr);
    CFPage* right = layout->GetRightPage();
    if (plan.right >= 0)
        SetHeadFootFrame(header ? right->GetHeader() : right->GetFooter(), page.cSlots[plan.right], page, header);
    if (plan.left >= 0 && left != nullptr)
        SetHeadFootFrame(header ? left->GetHeader() : left->GetFooter(), page.cSlots[plan.left], page, header);
}

}  // namespace

// ---- the page settings ----------------------------------------------------------------------------

CWPHeaderFooterSlot::~CWPHeaderFooterSlot() { QpFreeString(cpContentName); }

int16_t CWPHeaderFooterSlot::SetContentName(const unsigned char* name) {
    QpFreeString(cpContentName);
    cpContentName = nullptr;
    if (name == nullptr) return 1;
    cpContentName = QpStrDup(name);
    return cpContentName != nullptr ? 1 : 0;
}

CWPPage::CWPPage(const char* file, const CWPIniAccess* ini)
    : cLength(kDefaultLength),
      cWidth(kDefaultWidth),
      cLeftMargin(kDefaultMargin),
      cRightMargin(0),
      cTopMargin(kDefaultMargin),
      cBottomMargin(kDefaultMargin),
      cOrientation(CFPageLayout::PORTRAIT),
      cPaperSize(CFPageLayout::LETTER),
      cbTabSetChanged(0),
      cbTabsRelative(0),
      cCenterPage(0),
      cbChanged(1),
      cbSizeChanged(0) {
    if (ini != nullptr) {
        cLength = ini->GetWord(kLayoutSection, kLengthKey, kDefaultLength, file);
        cWidth = ini->GetWord(kLayoutSection, kWidthKey, kDefaultWidth, file);
    }
    // A page narrower than the base has no right-margin word to give.
    cRightMargin = cWidth > kRightMarginBase ? static_cast<uint16_t>(cWidth - kRightMarginBase) : 0;
    for (CWPHeaderFooterSlot& slot : cSlots) {
        slot.cLeftMargin = kDefaultMargin;
        slot.cRightMargin = cRightMargin;
        slot.cOccurrence = kOccurNone;
    }
}

CWPHeaderFooterSlot* CWPPage::Slot(uint8_t number) {
    return number < kHeaderFooterSlots ? &cSlots[number] : nullptr;
}

int16_t CWPPage::HasFacingPages() const {
    for (const CWPHeaderFooterSlot& slot : cSlots)
        if (slot.cOccurrence == kOccurEvenPages) return 1;
    return 0;
}

uint8_t SlotOccurrence(uint8_t codeOccurrence, uint8_t current) {
    switch (codeOccurrence) {
    case 0: return kOccurNone;
    case 1: return kOccurEveryPage;
    case 2: return kOccurOddPages;
    case 4: return kOccurEvenPages;
    default: return current;
    }
}

// ---- into the host's page layout ------------------------------------------------------------------

void SetHostPage(CFPage* hostPage, CWPPage* page) {
    if (hostPage == nullptr || page == nullptr) return;
    hostPage->cMargins.SetLeft(Host(page->cLeftMargin));
    hostPage->cMargins.SetRight(Host(page->cRightMargin));
    hostPage->cMargins.SetTop(Host(page->cTopMargin));
    hostPage->cMargins.SetBottom(Host(page->cBottomMargin));
    hostPage->SetVerticalAlign(page->cCenterPage ? CFBasicLayout::ALIGN_CENTER : CFBasicLayout::ALIGN_TOP);
    for (uint16_t i = 0; i < kPageStops; ++i)
        hostPage->GetTabSet()->Add(Host(static_cast<uint16_t>(i * kHalfInch)), CFTab::LEFT, CFTab::NONE, 1);
    // Newspaper columns waiting or on go into the page instead.
    if (CWPColumns* columns = NewspaperColumns())
        columns->ApplyToLayout(nullptr, hostPage);
    else
        hostPage->cColumns.SetColumns(1, CFFrame::kDefaultGutter);
}

void SendHeaderFooterLayouts(CFPageLayout* layout, CWPPage* page) {
    if (layout == nullptr || page == nullptr) return;
    PlaceSlotPair(layout, *page, kSlotHeaderA, true);
    PlaceSlotPair(layout, *page, kSlotFooterA, false);
}

void SendPageLayout(CFText* text, int16_t kind, CWPPage* page) {
    if (text == nullptr || page == nullptr || !page->cbChanged) return;
    // Only the main text takes a page layout (a frame its columns); in a
    // note, header, cell or bullet text the page stays flagged for the main
    // text, and that text is not flushed for it.
    if (text->cStreamType != CFText::kMainBody && text->cStreamType != CFText::kFrame) return;
    CWPState* state = WPState();
    text->Send();
    if (kind == CFPageLayout::LAYSTART_THISPAGE && state != nullptr && state->cbPendingPageBreak)
        kind = CFPageLayout::LAYSTART_NEXTPAGE;

    if (text->cStreamType == CFText::kFrame) {
        // Newspaper columns waiting or on go into the frame's own layout (a
        // frame stream without one has nothing to take them).
        CWPColumns* columns = NewspaperColumns();
        CFFrame* frame = text->StreamHasLayout(0) ? dynamic_cast<CFFrame*>(text->cpLocalLayout) : nullptr;
        if (columns != nullptr && frame != nullptr) columns->ApplyToLayout(frame, nullptr);
    } else {
        CFPageLayout* layout = AsPageLayout(text->StartLayout(nullptr, 0, 0));
        if (layout == nullptr) return;
        if (kind >= CFPageLayout::LAYSTART_NEXTPAGE && kind <= CFPageLayout::LAYSTART_NEXTEVENPAGE)
            layout->SetStart(static_cast<CFPageLayout::startwhere>(kind));
        // The length and width are already those of the orientation.
        layout->SetOrientation(page->cOrientation == CFPageLayout::LANDSCAPE ? CFPageLayout::LANDSCAPE
                                                                             : CFPageLayout::PORTRAIT,
                               0);
        if (NeedsLeftPage(*page) && layout->InitLeftFacingPage()) SetHostPage(layout->GetLeftPage(), page);
        SetHostPage(layout->GetRightPage(), page);
        layout->SetWidth(Host(page->cWidth));
        layout->SetLength(Host(page->cLength));
        SendHeaderFooterLayouts(layout, page);
        if (text->IsMainBody()) text->SendLayout(nullptr);
        text->SetUseAnonymousLayout();
    }
    page->cbChanged = 0;
    if (state != nullptr) state->cbPendingPageBreak = 0;

    if (page->cbTabSetChanged) {
        text->Send();
        CFTabSet* tabs = static_cast<CFTabSet*>(text->GetObject(changekind::kTabSet, nullptr));
        if (tabs != nullptr) {
            tabs->Empty();
            *tabs = page->cTabSet;
        }
    }
}

void SendPageLayoutChange(CFText* text, int16_t odd, CWPPage* page) {
    if (page == nullptr) return;
    page->cbChanged = 1;
    SendPageLayout(text, odd ? CFPageLayout::LAYSTART_NEXTODDPAGE : CFPageLayout::LAYSTART_NEXTEVENPAGE, page);
}

void RebaseRelativeTabs(int16_t newLeft, CWPPage* page) {
    if (page == nullptr) return;
    page->cbTabSetChanged = 0;
    // Margins are twips up to 65,535: the word is taken unsigned.
    const uint16_t left = static_cast<uint16_t>(newLeft);
    CFTabSet& tabs = page->cTabSet;
    if (!page->cbTabsRelative || left == page->cLeftMargin || tabs.cNumber == 0 || tabs.cNumber == CFTabSet::kNotSet)
        return;
    const int64_t move = (static_cast<int64_t>(left) - page->cLeftMargin) * 65536 / 20;
    CFTabSet moved;
    for (CFTab* tab = tabs.FirstTab(); tab != nullptr; tab = tab->NextTab()) {
        int64_t position = static_cast<int64_t>(tab->cPosition) - move;
        if (position > INT32_MAX) position = INT32_MAX;
        if (position < INT32_MIN) position = INT32_MIN;
        moved.Add(static_cast<int32_t>(position), tab->cAlignment, tab->cLeader, 1);
    }
    tabs.Empty();
    tabs = moved;
    page->cbTabSetChanged = 1;
}

// ---- header and footer texts ----------------------------------------------------------------------

void ImportHeaderFooterText(CWPPage* page, uint32_t length, uint8_t slotOccurrence, uint8_t slotNumber) {
    CWPState* state = WPState();
    CWPStream* in = state != nullptr ? state->cpStream : nullptr;
    if (in == nullptr) return;
    const uint32_t start = in->Tell();
    const uint32_t end = length > UINT32_MAX - start ? UINT32_MAX : start + length;

    CWPHeaderFooterSlot* slot = page != nullptr ? page->Slot(slotNumber) : nullptr;
    CFBlackBox* bb = state->cpBlackBox;
    if (slot != nullptr) slot->cOccurrence = slotOccurrence;
    // A slot left without pages to go on has no stream type: its text is
    // passed over.
    if (slot != nullptr && bb != nullptr && IsHostOccurrence(slot->cOccurrence)) {
        slot->cLeftMargin = page->cLeftMargin;
        slot->cRightMargin = page->cRightMargin;
        page->cbChanged = 1;
        // A text content of its own, which the page layout's frame names.
        CFText* text = bb->StartTextStream(slot->cOccurrence, 0, 1, nullptr, 0);
        if (text != nullptr) {
            slot->SetContentName(text->cpContentName);
            const uint8_t paraBegin = PARA_BEGIN;
            text->Add(&paraBegin, 1);
            page->cbChanged = 0;
            ReadSubDocument(text, length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length), nullptr);
            text->Send();
            page->cbChanged = 1;
            bb->EndTextStream();
        }
    }
    if (in->Tell() != end) in->Seek(end);
}

void SetFromHostPage(CWPPage* page, CFPage* hostPage) {
    if (page == nullptr || hostPage == nullptr) return;
    const uint16_t length = TwipsWord(hostPage->GetLength());
    const uint16_t width = TwipsWord(hostPage->GetWidth());
    if (length != page->cLength || width != page->cWidth) page->cbSizeChanged = 1;
    page->cLength = length;
    page->cWidth = width;
    page->cLeftMargin = TwipsWord(hostPage->cMargins.GetLeft());
    page->cRightMargin = TwipsWord(hostPage->cMargins.GetRight());
    page->cTopMargin = TwipsWord(hostPage->cMargins.GetTop());
    page->cBottomMargin = TwipsWord(hostPage->cMargins.GetBottom());
    page->cTabSet = *hostPage->GetTabSet();
    page->cCenterPage = hostPage->GetVerticalAlign() == CFBasicLayout::ALIGN_CENTER ? 1 : 0;
}

