// The 6.x page writers of the layout export: the paper size, the
// forced-page code, the page's margins and its tab set.
#include "blackbox/page_layout.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/export_changes.h"
#include "wordperfect/wp6/export_format.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"
#include "wordperfect/wp_writer.h"

namespace {

enum : uint8_t {
    kHardPage = 0xC7,
    kPageGroup = 0xD1,
    kTopMarginSubgroup = 0,
    kBottomMarginSubgroup = 1,
    kParagraphGroup = 0xD3,
    kTabSetSubgroup = 4,
    kForcePageSubgroup = 19,
    kPaperSizeSubgroup = 17,
};

// The paper-size code: length and width from data 6, the landscape byte at
// 11, of 82 non-deletable bytes.
enum : uint16_t { kPaperFirst = 6, kPaperLandscape = 11, kPaperNonDeletable = 82 };

constexpr uint16_t kValuesAt = 3;

int16_t WritePageWord(uint8_t subgroup, uint16_t value) {
    CWPVarCode code(kPageGroup, subgroup);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cAvailable < kValuesAt + 2u) return 1;
    PutWord(code.cpData + kValuesAt, value);
    return WriteChangeCode(&code, 2);
}

}  // namespace

int16_t WritePageSizeCode(CWPPage* page) {
    if (page == nullptr || !page->cbSizeChanged) return 1;
    page->cbSizeChanged = 0;
    CWPVarCode code(kPageGroup, kPaperSizeSubgroup);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cAvailable < kPaperLandscape + 1u) return 1;
    const bool landscape = page->cOrientation == CFPageLayout::LANDSCAPE;
    // The paper's own length and width: a landscape page lies on its side.
    PutWord(code.cpData + kPaperFirst, TwipsToWP(landscape ? page->cWidth : page->cLength));
    PutWord(code.cpData + kPaperFirst + 2, TwipsToWP(landscape ? page->cLength : page->cWidth));
    code.cpData[kPaperLandscape] = landscape ? 1 : 0;
    return WriteChangeCode(&code, kPaperNonDeletable);
}

int16_t WriteForcePageCode(uint16_t startKind) {
    CWPVarCode code(kParagraphGroup, kForcePageSubgroup);
    if (!code.PrepareWrite() || code.cpData == nullptr || code.cAvailable < kValuesAt + 1u) return 1;
    code.cpData[kValuesAt] = startKind == CFPageLayout::LAYSTART_NEXTODDPAGE ? 1 : 0;
    return WriteChangeCode(&code, 1);
}

int16_t WritePageLayoutCodes(CFText* stream, CWPPage* page) {
    if (page == nullptr) return 1;
    int16_t ok = WritePageWord(kTopMarginSubgroup, TwipsToWP(page->cTopMargin));
    if (!WritePageWord(kBottomMarginSubgroup, TwipsToWP(page->cBottomMargin))) ok = 0;
    // With text columns on, their definition holds the margins.
    if (ColumnsOn() == nullptr && !WritePageMargins(page)) ok = 0;
    CWPVarCode tabs(kParagraphGroup, kTabSetSubgroup);
    if (tabs.PrepareWrite() && !WriteTabSet(&page->cTabSet, stream, &tabs)) ok = 0;
    return ok;
}
