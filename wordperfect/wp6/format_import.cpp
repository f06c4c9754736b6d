// The 6.x paragraph and page codes of the import: tab sets (0xD3/4),
// paragraph indents (0xD3/11-13), top and bottom margins (0xD1/0-1), left
// and right margins (0xD2/0-1). Values from data offset 3.
#include "wordperfect/wp6/format_import.h"

#include "blackbox/indent.h"
#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_paragraph.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

constexpr uint32_t kValuesAt = 3;
constexpr uint16_t kNoBase = 0xFFFF;
enum : uint8_t { kRepeat = 0x80, kDotLeader = 0x10 };

CWPPage* Page() {
    CWPState* state = WPState();
    return state != nullptr ? state->cPage.Get() : nullptr;
}

CFTab::alignStyle Alignment(uint8_t type, CFTab::alignStyle previous) {
    switch (type & 0x0F) {
    case 1: return CFTab::CENTER;
    case 2: return CFTab::RIGHT;
    case 3: return CFTab::NUMERIC;
    case 4: return previous;
    default: return CFTab::LEFT;
    }
}

// A stop at units from the page's edge, in host units from the base.
int32_t StopPosition(uint32_t units, int64_t base) {
    return static_cast<int32_t>((static_cast<int64_t>(WPToTwips(static_cast<uint16_t>(units))) - base) * 65536 / 20);
}

}  // namespace

namespace {

// The head of a tab-set code: byte 3 absolute, the base word at 4, the
// count at 6.
struct TabSetHead {
    uint8_t absolute = 0;
    uint8_t count = 0;
    uint16_t baseWord = kNoBase;
};

bool ReadTabSetHead(const CWPDataView& d, TabSetHead* head) {
    return d.Byte(kValuesAt, &head->absolute) && d.Word(4, &head->baseWord) && d.Byte(6, &head->count);
}

// The stops of the code into tabs (emptied first; changed when it held
// stops); true when they count from the left margin.
bool FillTabSet(const CWPDataView& d, const TabSetHead& head, CFTabSet* tabs) {
    if (tabs->FirstTab() != nullptr) tabs->SetChangeOn();
    tabs->Empty();
    CWPPage* page = Page();
    const bool relative = head.absolute == 0 || head.baseWord == kNoBase;
    // Twips from the page's edge to where the stops count from.
    const int64_t base = relative ? (page != nullptr ? page->cLeftMargin : 0) : WPToTwips(head.baseWord);
    CFTab::alignStyle alignment = CFTab::LEFT;
    CFTab::leaderStyle leader = CFTab::NONE;
    // The running position in units: repeats add up there, so that each
    // stop is rounded to twips once.
    uint32_t running = 0;
    for (uint32_t i = 0; i < head.count; ++i) {
        uint8_t type = 0;
        uint16_t position = 0;
        if (!d.Byte(7 + 3 * i, &type) || !d.Word(8 + 3 * i, &position)) break;
        if (type & kRepeat) {
            // Repeats the previous stop, each the entry's distance further on.
            for (uint8_t n = 0; n < (type & 0x7F) && running <= 0xFFFFu - position; ++n) {
                running += position;
                tabs->Add(StopPosition(running, base), alignment, leader, 0);
            }
            continue;
        }
        alignment = Alignment(type, alignment);
        leader = (type & kDotLeader) ? CFTab::DOT : CFTab::NONE;
        running = position;
        tabs->Add(StopPosition(running, base), alignment, leader, 0);
    }
    return relative;
}

}  // namespace

void ImportTabSet6(CWPVarCode* code) {
    CFText* text = code->cpText;
    const CWPDataView d = CodeDataView(code);
    TabSetHead head;
    if (text == nullptr || !ReadTabSetHead(d, &head)) return;
    text->Send();
    CFTabSet* tabs = static_cast<CFTabSet*>(text->GetObject(changekind::kTabSet, nullptr));
    if (tabs == nullptr) return;
    const bool relative = FillTabSet(d, head, tabs);
    if (CWPPage* page = Page()) {
        page->cbTabsRelative = relative ? 1 : 0;
        page->cTabSet = *tabs;
    }
    text->Send();
}

void SetTabSet6(CWPVarCode* code, CFTabSet* tabs) {
    const CWPDataView d = CodeDataView(code);
    TabSetHead head;
    if (tabs != nullptr && ReadTabSetHead(d, &head)) FillTabSet(d, head, tabs);
}

void ImportParagraphIndent(CWPVarCode* code) {
    CFText* text = code->cpText;
    uint16_t value = 0;
    if (text == nullptr || !CodeDataView(code).Word(kValuesAt, &value)) return;
    text->Send();
    SetParagraphIndent(TextIndent(text), code->cSubfunction, value);
}

void SetParagraphIndent(CFIndent* indent, uint8_t subgroup, uint16_t value) {
    if (indent == nullptr) return;
    const int32_t host = HostFromWP(value);
    switch (subgroup) {
    case 11: indent->SetVal(&indent->cFirst, host, CFIndent::CHANGE_FIRST); break;
    case 12: indent->SetVal(&indent->cAll, host, CFIndent::CHANGE_LEFT); break;
    case 13: indent->SetVal(&indent->cRight, host, CFIndent::CHANGE_RIGHT); break;
    default: break;
    }
}

void ImportTopBottomMargin(CWPVarCode* code) {
    CWPPage* page = Page();
    uint16_t value = 0;
    if (page == nullptr || !CodeDataView(code).Word(kValuesAt, &value)) return;
    if (code->cSubfunction == 0)
        page->cTopMargin = WPToTwips(value);
    else
        page->cBottomMargin = WPToTwips(value);
    page->cbChanged = 1;
}

void ImportLeftRightMargin(CWPVarCode* code) {
    CWPPage* page = Page();
    uint16_t value = 0;
    if (page == nullptr || !CodeDataView(code).Word(kValuesAt, &value)) return;
    const uint16_t twips = WPToTwips(value);
    if (code->cSubfunction == 0) {
        RebaseRelativeTabs(static_cast<int16_t>(twips), page);
        page->cLeftMargin = twips;
    } else {
        page->cRightMargin = twips;
    }
    page->cbChanged = 1;
    if (CWPState* state = WPState(); state != nullptr && state->cColumns) state->cColumns->SetPageDefaults();
}
