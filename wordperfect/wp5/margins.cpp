// Page margins and paper size into the page settings.
#include "blackbox/page_layout.h"
#include "wordperfect/wp5/var_codes.h"
#include "wordperfect/data_view.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

// Null without a state or a page record; the importers below test for it before they store
// anything.
CWPPage* Page() {
    CWPState* state = WPState();
    return state ? state->cPage.Get() : nullptr;
}

}  // namespace

void ImportLeftRightMargins(CWPVarCode* code) {
    const CWPDataView d = CodeDataView(code);
    CWPPage* page = Page();
    uint16_t leftWord = 0, rightWord = 0;
    // Both words are read before the page is touched, so a code that is too short leaves the old
    // margins whole instead of changing one side.
    if (!d.Word(4, &leftWord) || !d.Word(6, &rightWord) || page == nullptr) return;
    const uint16_t left = WPToTwips(leftWord);
    const uint16_t right = WPToTwips(rightWord);
    // Must stay ahead of the assignments: the call receives the new left margin while the page
    // still holds the old one.
    RebaseRelativeTabs(static_cast<int16_t>(left), page);
    page->cLeftMargin = left;
    page->cRightMargin = right;
    page->cbChanged = 1;
    // The columns are refreshed last, once the page holds its new margins.
    if (CWPState* state = WPState(); state != nullptr && state->cColumns) state->cColumns->SetPageDefaults();
}

void ImportTopBottomMargins(CWPVarCode* code) {
    const CWPDataView d = CodeDataView(code);
    CWPPage* page = Page();
    uint16_t top = 0, bottom = 0;
    if (!d.Word(4, &top) || !d.Word(6, &bottom) || page == nullptr) return;
    page->cTopMargin = WPToTwips(top);
    page->cBottomMargin = WPToTwips(bottom);
    page->cbChanged = 1;
}

void ImportPaperSize(CWPVarCode* code) {
    const CWPDataView d = CodeDataView(code);
    CWPPage* page = Page();
    uint8_t orientation = 0;
    uint16_t aWord = 0, bWord = 0;
    if (!d.Byte(94, &orientation) || !d.Word(95, &aWord) || !d.Word(97, &bWord) || page == nullptr) return;
    const uint16_t a = WPToTwips(aWord);
    const uint16_t b = WPToTwips(bWord);
    const uint16_t oldLength = page->cLength;
    const uint16_t oldWidth = page->cWidth;
    const bool landscape = page->cOrientation == CFPageLayout::LANDSCAPE;
    if (orientation != 0) {
        if (!landscape) {
            page->cOrientation = CFPageLayout::LANDSCAPE;
            page->cbSizeChanged = 1;
        }
        // The orientation byte decides which word is the length. With words worth 15840 and 12240
        // twips, a byte of 0 gives length 15840 and width 12240, any other value the reverse.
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
    // A turn of the page is flagged apart from a change of measures: turning a square page of the
    // same size sets cbSizeChanged but not cbChanged.
    if (page->cLength != oldLength || page->cWidth != oldWidth) page->cbChanged = 1;
}
