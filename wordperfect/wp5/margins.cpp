// Page margins and paper size into the page settings.
#include "blackbox/page_layout.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

CWPPage* Page() {
    CWPState* state = WPState();
    return state ? state->cPage.Get() : nullptr;
}

}  // namespace

void ImportLeftRightMargins(CWPVarCode* code) {
    const uint8_t* d = VarCodeData(code, 8);
    CWPPage* page = Page();
    if (d == nullptr || page == nullptr) return;
    const uint16_t left = WPToTwips(VarCodeWord(d, 4));
    const uint16_t right = WPToTwips(VarCodeWord(d, 6));
    RebaseRelativeTabs(static_cast<int16_t>(left), page);
    page->cLeftMargin = left;
    page->cRightMargin = right;
    page->cbChanged = 1;
    if (CWPState* state = WPState(); state != nullptr && state->cColumns) state->cColumns->SetPageDefaults();
}

void ImportTopBottomMargins(CWPVarCode* code) {
    const uint8_t* d = VarCodeData(code, 8);
    CWPPage* page = Page();
    if (d == nullptr || page == nullptr) return;
    page->cTopMargin = WPToTwips(VarCodeWord(d, 4));
    page->cBottomMargin = WPToTwips(VarCodeWord(d, 6));
    page->cbChanged = 1;
}

void ImportPaperSize(CWPVarCode* code) {
    const uint8_t* d = VarCodeData(code, 99);
    CWPPage* page = Page();
    if (d == nullptr || page == nullptr) return;
    const uint16_t a = WPToTwips(VarCodeWord(d, 95));
    const uint16_t b = WPToTwips(VarCodeWord(d, 97));
    const uint16_t oldLength = page->cLength;
    const uint16_t oldWidth = page->cWidth;
    const bool landscape = page->cOrientation == CFPageLayout::LANDSCAPE;
    if (d[94] != 0) {
        if (!landscape) {
            page->cOrientation = CFPageLayout::LANDSCAPE;
            page->cbSizeChanged = 1;
        }
        page->cLength = b;
        page->cWidth = a;
    } else {
        if (landscape) {
            page->cOrientation = CFPageLayout::PORTRAIT;
            page->cbSizeChanged = 1;
        }
        page->cLength = a;
        page->cWidth = b;
    }
    if (page->cLength != oldLength || page->cWidth != oldWidth) page->cbChanged = 1;
}
