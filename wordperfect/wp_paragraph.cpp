// Paragraph steps both filters' imports take: the end of a paragraph, a
// hard page, the match of a tab against the tab set in force, the leading
// tabs of a paragraph found by the filter's look-ahead, and the small
// measures they share with the filters' tab and indent codes.
#include "wordperfect/wp_paragraph.h"

#include "blackbox/basic_layout.h"
#include "blackbox/indent.h"
#include "blackbox/page_layout.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "blackbox/text_attributes.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

// Bit 15 of the centre-page word: centring that holds for more than one page.
constexpr uint16_t kCentreKept = 0x8000;

}  // namespace

// The left edge of the current text column in host units (without text
// columns the page's left margin); 0 in a sub-document.
int32_t ImportColumnLeft(const CWPState* state) {
    if (state == nullptr || state->cbSubDocument) return 0;
    if (state->cColumns) return static_cast<int32_t>(TwipsToHost(state->cColumns->ColumnLeft()));
    return state->cPage ? static_cast<int32_t>(TwipsToHost(state->cPage->cLeftMargin)) : 0;
}

// The code string after the code, when the code was read from one.
const uint8_t* CodeStringAfter(const CWPCode* code) { return code->cbCallersData ? code->cpData : nullptr; }

int32_t HostFromWP(uint16_t wp) { return static_cast<int32_t>(WPToHost(wp)); }

int32_t ClampToInt32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

// One page of centring is used up unless it holds for good.
void UseUpCentring(CWPState* state) {
    CWPPage* page = state ? state->cPage.Get() : nullptr;
    if (page == nullptr) return;
    if (page->cCenterPage != 0 && !(page->cCenterPage & kCentreKept)) {
        page->cCenterPage = 0;
        page->cbChanged = 1;
    }
}

CFIndent* TextIndent(CFText* text) {
    return text ? dynamic_cast<CFIndent*>(text->GetObject(changekind::kIndent, nullptr)) : nullptr;
}

int16_t LeadingTabBound(int32_t count) {
    if (count > kMaxLeadingTabs) return kMaxLeadingTabs;
    if (count < -kMaxLeadingTabs) return -kMaxLeadingTabs;
    return static_cast<int16_t>(count);
}

void EndParagraph(CWPCode* code, CFText* text) {
    if (text != nullptr) {
        const uint8_t lineBreak = LINE_BREAK;
        text->Add(&lineBreak, 1);
        return;
    }
    if (code == nullptr || code->cpText == nullptr) return;
    const uint8_t paraEnd = PARA_END;
    code->cpText->Add(&paraEnd, 1);
    BeginParagraph(code->cpText);
}

int32_t ImportHardPage(CWPCode* code, CFText* text) {
    (void)text;
    CWPState* state = WPState();
    if (state == nullptr) return 0;
    if (CWPColumns* columns = ColumnsOn()) {
        if (code == nullptr) return 0;
        return ImportColumnBreak(code->cpText, CodeStringAfter(code), static_cast<int32_t>(code->cAvailable), columns);
    }
    state->cbPendingPageBreak = 1;
    state->cbPageBreakMet = 1;
    UseUpCentring(state);
    return 0;
}

int16_t MatchTabStop(int32_t position, CFTab::alignStyle alignment, CFTab::leaderStyle leader, CWPCode* code) {
    CFText* text = code ? code->cpText : nullptr;
    if (text == nullptr) return 0;
    CFTabSet* tabs = dynamic_cast<CFTabSet*>(text->cChangeChain.GetNode(changekind::kTabSet));
    if (tabs == nullptr) {
        CFLayoutTag* layout = text->GetLayout();
        if (layout != nullptr && text->cStreamType == CFText::kMainBody) {
            if (CFPageLayout* page = dynamic_cast<CFPageLayout*>(layout)) tabs = page->GetRightPage()->GetTabSet();
        } else if (CFBasicLayout* basic = dynamic_cast<CFBasicLayout*>(layout)) {
            tabs = basic->GetTabSet();
        }
    }
    if (tabs == nullptr) return 0;
    const CFTab* tab = tabs->FindTab(position, alignment, leader, 1, nullptr);
    return tab != nullptr && tab->cAlignment == alignment && tab->cLeader == leader ? 1 : 0;
}

void ImportLeadingTabs(CWPCode* code, uint16_t position, int16_t count) {
    CWPState* state = WPState();
    if (state == nullptr || !state->cbLookAheadArmed || code == nullptr) return;
    uint16_t at = position;
    const int16_t n = ScanTabsAhead(code, count, &at);
    CFText* text = code->cpText;
    if (text != nullptr) {
        if (n >= 0) {
            for (int16_t i = 0; i < n; ++i) {
                const uint8_t tab = TAB;
                text->Add(&tab, 1);
            }
        } else if (state->cbParagraphStart) {
            if (CFIndent* indent = TextIndent(text)) {
                const int32_t left = ImportColumnLeft(state);
                indent->SetVal(&indent->cFirst, ClampToInt32(static_cast<int64_t>(HostFromWP(at)) - left),
                               CFIndent::CHANGE_FIRST);
            }
        }
    }
    state->cbLookAheadArmed = 0;
}

CFTextAttributes* TextAttributes(CFText* text) {
    return dynamic_cast<CFTextAttributes*>(text->GetObject(changekind::kTextAttributes, nullptr));
}

// A hard hyphen: '-' with HYPHEN on, then HYPHEN as it was before.
void ImportHardHyphen(CFText* text) {
    if (text == nullptr) return;
    text->Send();
    CFTextAttributes* attributes = TextAttributes(text);
    if (attributes == nullptr) {
        const uint8_t byte = '-';
        text->Add(&byte, 1);
        return;
    }
    const bool wasOn = (attributes->cAttrOn & CFTextAttributes::HYPHEN) != 0;
    const bool wasOff = (attributes->cAttrOff & CFTextAttributes::HYPHEN) != 0;
    attributes->Set(CFTextAttributes::HYPHEN, 1);
    const uint8_t byte = '-';
    text->Add(&byte, 1);
    text->Send();
    // The send may have renewed the chain: take the node again.
    attributes = TextAttributes(text);
    if (attributes == nullptr) return;
    if (wasOn || wasOff)
        attributes->Set(CFTextAttributes::HYPHEN, wasOn ? 1 : 0);
    else
        attributes->SetAttrRevertToStyle(CFTextAttributes::HYPHEN);
}

void AddTabAt(CWPCode* code, int32_t at, CFTab::alignStyle alignment, CFTab::leaderStyle leader) {
    CFText* text = code ? code->cpText : nullptr;
    if (text == nullptr) return;
    if (at == 0 || MatchTabStop(at, alignment, leader, code)) {
        const uint8_t tab = TAB;
        text->Add(&tab, 1);
        return;
    }
    CFTab* tab = static_cast<CFTab*>(text->Get(SPECIAL_TAB));
    if (tab == nullptr) {
        // Without the item the tab still separates the text.
        const uint8_t tab = TAB;
        text->Add(&tab, 1);
        return;
    }
    tab->cPosition = at;
    tab->cAlignment = alignment;
    tab->cLeader = leader;
    text->Send(tab, CFText::MARK_STARTANDEND);
}
