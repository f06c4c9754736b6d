// The export of a page layout, the same in both filters: the page break
// its start asks for, the layout into the page settings, the centre-page,
// forced-page, paper-size and page codes, the column definition and the
// headers and footers, each in the filter's codes.
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/header_footer_export.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_writer.h"

void ExportPageLayout(CFPageLayout* layout, CFText* stream, int16_t initial, CWPWriter* writer) {
    CWPState* state = WPState();
    CWPPage* page = state != nullptr ? state->cPage.Get() : nullptr;
    if (layout == nullptr || page == nullptr || writer == nullptr) return;
    const uint16_t start = layout->GetStart();
    const bool forced = start == CFPageLayout::LAYSTART_NEXTODDPAGE || start == CFPageLayout::LAYSTART_NEXTEVENPAGE;
    if (!initial && (start == CFPageLayout::LAYSTART_NEXTPAGE || forced)) writer->Check(WriteSingleByteCode(FilterWriterCodes().cHardPage));
    if (layout->GetOrientation() != page->cOrientation) page->cbSizeChanged = 1;
    page->cOrientation = layout->GetOrientation();
    page->cPaperSize = layout->GetPaperSize();
    SetFromHostPage(page, layout->GetRightPage());
    // The import centres a page only for a centre-page code met before any
    // code it counts as paragraph content (the forced-page, margin and
    // column codes are such codes): it follows the page break at once.
    const uint8_t centre = FilterWriterCodes().cCentrePage;
    if (page->cCenterPage && centre != 0) writer->Check(WriteSingleByteCode(centre));
    if (!initial && forced) writer->Check(WriteForcePageCode(start));
    CWPColumns* columns = state->cColumns.Get();
    if (columns != nullptr) columns->SetFromLayout(layout->GetRightPage()->GetColumns(), 0);
    writer->Check(WritePageSizeCode(page));
    // With text columns on, their definition goes before the page codes.
    if (ColumnsOn() != nullptr) {
        writer->Check(WriteColumnDef(columns));
        writer->Check(WritePageLayoutCodes(stream, page));
    } else {
        writer->Check(WritePageLayoutCodes(stream, page));
        if (columns != nullptr) writer->Check(WriteColumnDef(columns));
    }
    ExportHeadersFooters(layout, 0, writer);
}
