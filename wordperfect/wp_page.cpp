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

// A text, the slot's margins and growth into a header or footer frame.
void SetHeadFootFrame(CFFrame* frame, const unsigned char* name, const CWPHeaderFooterSlot& slot, const CWPPage& page,
                      bool header) {
    frame->SetContentName(name);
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

bool OnOddPages(uint8_t occurrence) { return occurrence == kOccurEveryPage || occurrence == kOccurOddPages; }
bool OnEvenPages(uint8_t occurrence) { return occurrence == kOccurEveryPage || occurrence == kOccurEvenPages; }
bool OnPages(uint8_t occurrence, bool odd) { return odd ? OnOddPages(occurrence) : OnEvenPages(occurrence); }

// The frame of the odd (right) or even (left) pages takes the slots of the
// pair (first: A, then B) that name those pages: one its own text, both
// B's text of A's paragraphs followed by its own (A's when that text could
// not be made), with A's margins.
void PlaceSlotPair(CFFrame* frame, const CWPPage& page, uint8_t first, bool odd, bool header) {
    const CWPHeaderFooterSlot& a = page.cSlots[first];
    const CWPHeaderFooterSlot& b = page.cSlots[first + 1];
    const bool hasA = OnPages(a.cOccurrence, odd);
    const bool hasB = OnPages(b.cOccurrence, odd);
    if (frame == nullptr || (!hasA && !hasB)) return;
    const unsigned char* name = hasA ? a.cpContentName : b.cpContentName;
    if (hasA && hasB && b.cpSharedContentName != nullptr) name = b.cpSharedContentName;
    SetHeadFootFrame(frame, name, hasA ? a : b, page, header);
}

// When the two slots of the pair that slot belongs to share pages and both
// have texts, B's shared text: A's paragraphs read again from the input,
// then B's. B gives up an older one first.
void ShareSlotPair(CWPPage* page, uint8_t slot) {
    const uint8_t first = static_cast<uint8_t>(slot & ~1u);
    CWPHeaderFooterSlot& a = page->cSlots[first];
    CWPHeaderFooterSlot& b = page->cSlots[first + 1];
    b.SetSharedContentName(nullptr);
    const bool odd = OnOddPages(a.cOccurrence) && OnOddPages(b.cOccurrence);
    const bool even = OnEvenPages(a.cOccurrence) && OnEvenPages(b.cOccurrence);
    CWPState* state = WPState();
    CFBlackBox* bb = state != nullptr ? state->cpBlackBox : nullptr;
    if ((!odd && !even) || !a.cbHasText || !b.cbHasText || bb == nullptr || state->cpStream == nullptr) return;
    const uint8_t type = odd && even ? kOccurEveryPage : odd ? kOccurOddPages : kOccurEvenPages;
    CFText* text = bb->StartTextStream(type, 0, 1, nullptr, 0);
    if (text == nullptr) return;
    b.SetSharedContentName(text->cpContentName);
    CWPStream* in = state->cpStream;
    const uint32_t position = in->Tell();
    const uint8_t begin = PARA_BEGIN;
    text->Add(&begin, 1);
    const int16_t changed = page->cbChanged;
    page->cbChanged = 0;
    for (const CWPHeaderFooterSlot* s : {&a, &b}) {
        // B's text begins a paragraph of its own.
        if (s == &b) {
            const uint8_t end = PARA_END;
            text->Add(&end, 1);
            BeginParagraph(text);
        }
        if (in->Seek(s->cTextStart))
            ReadSubDocument(text, s->cTextLength > INT32_MAX ? INT32_MAX : static_cast<int32_t>(s->cTextLength),
                            nullptr);
    }
    text->Send();
    page->cbChanged = changed;
    bb->EndTextStream();
    in->Seek(position);
}

}  // namespace

// ---- the page settings ----------------------------------------------------------------------------

CWPHeaderFooterSlot::~CWPHeaderFooterSlot() {
    QpFreeString(cpContentName);
    QpFreeString(cpSharedContentName);
}

namespace {

int16_t ReplaceName(unsigned char** slot, const unsigned char* name) {
    QpFreeString(*slot);
    *slot = nullptr;
    if (name == nullptr) return 1;
    *slot = QpStrDup(name);
    return *slot != nullptr ? 1 : 0;
}

}  // namespace

int16_t CWPHeaderFooterSlot::SetContentName(const unsigned char* name) { return ReplaceName(&cpContentName, name); }

int16_t CWPHeaderFooterSlot::SetSharedContentName(const unsigned char* name) {
    return ReplaceName(&cpSharedContentName, name);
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
        if (OnOddPages(slot.cOccurrence) != OnEvenPages(slot.cOccurrence)) return 1;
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
    // Without a left page the right one stands for every page (its slots
    // then name odd and even pages alike).
    CFPage* right = layout->GetRightPage();
    CFPage* left = page->HasFacingPages() ? layout->GetLeftPage() : nullptr;
    for (const bool header : {true, false}) {
        const uint8_t first = header ? kSlotHeaderA : kSlotFooterA;
        if (right != nullptr) PlaceSlotPair(header ? right->GetHeader() : right->GetFooter(), *page, first, true, header);
        if (left != nullptr) PlaceSlotPair(header ? left->GetHeader() : left->GetFooter(), *page, first, false, header);
    }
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
        if (page->HasFacingPages() && layout->InitLeftFacingPage()) SetHostPage(layout->GetLeftPage(), page);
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
        slot->cbHasText = 0;
        if (text != nullptr) {
            slot->SetContentName(text->cpContentName);
            slot->cTextStart = start;
            slot->cTextLength = length;
            slot->cbHasText = 1;
            const uint8_t paraBegin = PARA_BEGIN;
            text->Add(&paraBegin, 1);
            page->cbChanged = 0;
            ReadSubDocument(text, length > INT32_MAX ? INT32_MAX : static_cast<int32_t>(length), nullptr);
            text->Send();
            page->cbChanged = 1;
            bb->EndTextStream();
            if (in->Tell() != end) in->Seek(end);
            ShareSlotPair(page, slotNumber);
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

