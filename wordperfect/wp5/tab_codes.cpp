// The tab-set code: forty stops with their type nibbles, absolute or
// relative to the left margin.
#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

enum : uint16_t {
    kPositions = 100,   // forty words
    kTypes = 180,       // forty nibbles, high nibble first
    kTabsSize = 200,    // the data that holds both
    kBase = 202,        // the base word of a longer code
    kRelativeBase = 0xFFFF,
};
enum : uint8_t { kStops = 40, kEndOfList = 15 };
constexpr uint16_t kNoPosition = 0xFFFF;

CFTab::alignStyle TabAlignment(uint8_t nibble) {
    switch (nibble & 3) {
    case 1: return CFTab::CENTER;
    case 2: return CFTab::RIGHT;
    case 3: return CFTab::NUMERIC;
    default: return CFTab::LEFT;
    }
}

}  // namespace

void ImportTabSet(CWPVarCode* code) {
    CWPState* state = WPState();
    CWPPage* page = state ? state->cPage.Get() : nullptr;
    const CWPDataView d = CodeDataView(code);
    if (d.Size() < kTabsSize || code->cpText == nullptr) return;
    // A code whose data (without its closing bytes) is longer than the
    // stops carries its base word; one too short to hold it is not trusted.
    const bool hasBase = d.Size() > kTabsSize;
    uint16_t baseWord = 0;
    if (hasBase && !d.Word(kBase, &baseWord)) return;

    CFText* text = code->cpText;
    text->Send();
    CFTabSet* tabs = static_cast<CFTabSet*>(text->GetObject(changekind::kTabSet, nullptr));
    if (tabs == nullptr) return;
    tabs->Empty();

    // Stops are measured from the base in twips, then turned into host
    // units once, so a stop comes back the same from any base.
    int32_t base = 0;
    int16_t relative = 0;
    if (hasBase) {
        if (baseWord == kRelativeBase) {
            relative = 1;
            base = page ? page->cLeftMargin : 0;
        } else {
            base = WPToTwips(baseWord);
        }
    }
    for (uint8_t i = 0; i < kStops; ++i) {
        uint8_t types = 0;
        uint16_t word = 0;
        if (!d.Byte(kTypes + i / 2u, &types) || !d.Word(kPositions + 2u * i, &word)) break;
        const uint8_t nibble = static_cast<uint8_t>((i % 2) == 0 ? types >> 4 : types & 0x0F);
        // Files end the list with the type 15 or with the position 0xFFFF.
        if (nibble == kEndOfList || word == kNoPosition) break;
        const int64_t twips = static_cast<int64_t>(WPToTwips(word)) - base;
        const CFTab::leaderStyle leader = (nibble & 4) ? CFTab::DOT : CFTab::NONE;
        tabs->Add(static_cast<int32_t>(twips * 65536 / 20), TabAlignment(nibble), leader, 0);
    }
    if (page) {
        page->cbTabsRelative = relative;
        page->cTabSet = *tabs;
    }
    text->Send();
}
