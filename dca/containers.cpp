/*
 * Opens and closes the host streams and tables that document text flows into, and measures their
 * areas in twips. Body, note and header or footer containers copy the right-facing page of a
 * layout and answer widths and margins from that copy. Notes, headers and footers start without a
 * stream; OpenStream gets one from the host and the destructor ends it, so destruction order is
 * the order in which host streams end. A table container keeps the stream it was started on and
 * moves its current stream from cell to cell. Failures of the host come back as 16.
 */
#include "dca/containers.h"

#include <new>

#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/indent.h"
#include "blackbox/style.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "dca/master.h"
#include "dca/messages.h"
#include "dca/state.h"
#include "dca/styles.h"
#include "dca/units.h"

namespace {

// Sizes are in 1/65,536 pt: 612 pt is 8.5 inches and 792 pt is 11 inches. They apply when a
// container is made without a layout.
constexpr int32_t kPageWidth = 612 << 16;
constexpr int32_t kPageLength = 792 << 16;

// The right-facing page stands for the whole layout; a null layout leaves the default size in
// place.
void CopyLayout(CFPage* page, const CFPageLayout* layout) {
    if (layout == nullptr) return;
    *page = layout->cRightFacingPage;
}

}  // namespace

CDCAContainer::CDCAContainer(const CFPageLayout* layout, CFText* stream, uint16_t kind)
    : cPage(kPageLength, kPageWidth), cpStream(stream), cKind(kind) {
    CopyLayout(&cPage, layout);
}

CDCAContainer::~CDCAContainer() {}

// Refreshes the cached indents in twips. An indent change on the stream wins unless it reverts to
// the style; then the paragraph style's indent is used, and with neither all four become 0.
void CDCAContainer::UpdateIndents() {
    CFStyle* style = GetParagraphHostStyle();
    if (style == nullptr) AssertFailed("LNULL!=pStyle", "dca_cntr", __LINE__);
    CFChangeNode* node = cpStream ? cpStream->cChangeChain.GetNode(changekind::kIndent) : nullptr;
    const CFIndent* indent = nullptr;
    if (node != nullptr && !node->IsRevertToStyle()) indent = static_cast<const CFIndent*>(node);
    else if (style != nullptr) indent = &style->cIndent;
    if (indent != nullptr) {
        cIndents[0] = HostToTwips(indent->cAll);
        cIndents[1] = HostToTwips(indent->cFirst);
        cIndents[2] = HostToTwips(indent->cRest);
        cIndents[3] = HostToTwips(indent->cRight);
    } else {
        cIndents[0] = cIndents[1] = cIndents[2] = cIndents[3] = 0;
    }
    // The indent may point into this style, so it is deleted after the four values have been
    // converted.
    delete style;
}

// Taking the getter as a member pointer lets the four margins share one null check and one
// conversion.
int16_t CDCAAreaContainer::Side(int32_t (CFLayoutMargins::*side)() const) {
    const CFLayoutMargins* m = AreaMargins();
    return m ? HostToTwips((m->*side)()) : 0;
}

int16_t CDCAAreaContainer::GetWidth() { return HostToTwips(AreaWidth()); }
int16_t CDCAAreaContainer::GetLength() { return HostToTwips(AreaLength()); }
int16_t CDCAAreaContainer::GetLeftMargin() { return Side(&CFLayoutMargins::GetLeft); }
int16_t CDCAAreaContainer::GetRightMargin() { return Side(&CFLayoutMargins::GetRight); }
int16_t CDCAAreaContainer::GetTopMargin() { return Side(&CFLayoutMargins::GetTop); }
int16_t CDCAAreaContainer::GetBottomMargin() { return Side(&CFLayoutMargins::GetBottom); }

CDCABodyContainer::CDCABodyContainer(const CFPageLayout* layout, CFText* stream, uint16_t kind)
    : CDCAAreaContainer(layout, stream, kind), cOwnPage(kPageLength, kPageWidth) {
    CopyLayout(&cOwnPage, layout);
}

int32_t CDCABodyContainer::AreaWidth() { return cOwnPage.cWidth; }
int32_t CDCABodyContainer::AreaLength() { return cOwnPage.cLength; }
const CFLayoutMargins* CDCABodyContainer::AreaMargins() { return &cOwnPage.cMargins; }
CFTabSet* CDCABodyContainer::GetTabSet() { return &cOwnPage.cTabSet; }

// A container whose OpenStream failed has no stream and ends nothing, so it does not close a
// stream started by another.
CDCANoteContainer::~CDCANoteContainer() {
    if (cpStream != nullptr && gpBlackBox != nullptr) gpBlackBox->EndTextStream();
}

int16_t CDCANoteContainer::OpenStream() {
    if (gpBlackBox == nullptr) return 16;
    cpStream = gpBlackBox->StartTextStream(CFText::kFootnote, 0, 0, nullptr, 0);
    return cpStream ? 0 : 16;
}

// A kind outside 1 to 6 is reported and treated as a header for all pages, so the caller still
// gets a usable type.
uint8_t StreamTypeForKind(uint16_t kind) {
    switch (kind) {
    case 1: return CFText::kHeaderAll;
    case 2: return CFText::kHeaderRight;
    case 3: return CFText::kHeaderLeft;
    case 4: return CFText::kFooterAll;
    case 5: return CFText::kFooterRight;
    case 6: return CFText::kFooterLeft;
    default: ReportWarning("Executing default case"); return CFText::kHeaderAll;
    }
}

CDCAHeaderFooterContainer::~CDCAHeaderFooterContainer() {
    if (cpStream != nullptr && gpBlackBox != nullptr) gpBlackBox->EndTextStream();
}

// The stream is started under the name of the master in force. A format unit, or a master with an
// empty name, passes null instead.
int16_t CDCAHeaderFooterContainer::OpenStream() {
    if (gpBlackBox == nullptr) return 16;
    const uint8_t* name = nullptr;
    if (cpCurFmt != nullptr && cpCurFmt->cKind != CDCAMasterFormat::kFormatUnit && cpCurFmt->cpName &&
        cpCurFmt->cpName[0])
        name = cpCurFmt->cpName;
    cpStream = gpBlackBox->StartTextStream(StreamTypeForKind(cKind), 0, 0, name, 0);
    return cpStream ? 0 : 16;
}

CDCAHeaderFooterExportContainer::~CDCAHeaderFooterExportContainer() {
    if (cpStream != nullptr && gpBlackBox != nullptr) gpBlackBox->EndTextStreamExport(1);
}

int16_t CDCAHeaderFooterExportContainer::OpenStream() {
    if (gpBlackBox == nullptr) return 16;
    cpStream = gpBlackBox->StartTextStreamExport(StreamTypeForKind(cKind), nullptr, 0, 0);
    return cpStream ? 0 : 16;
}

// Both stream pointers start out equal. Cell moves change cpStream, while cpParentStream stays for
// starting and ending the table.
CDCATableContainer::CDCATableContainer(CFText* stream, uint16_t columns, uint16_t rows, uint16_t kind)
    : CDCAContainer(nullptr, stream, kind), cpParentStream(stream), cColumns(columns), cRows(rows) {}

CDCATableContainer::~CDCATableContainer() {
    // The table ends on the stream it was started on, which belongs to the
    // container below, still alive.
    if (cpTable != nullptr && cpParentStream != nullptr) cpParentStream->EndTable();
    delete[] cpColumnWidths;
}

// Starts the host table and enters its first cell. Gives 16 when the host refuses and 1 when
// memory runs out; in the latter case cpTable is already set, so the destructor still ends the
// table.
int16_t CDCATableContainer::BeginTable(uint16_t columns, uint16_t rows) {
    cColumns = columns;
    cRows = rows;
    if (cpParentStream == nullptr) return 16;
    // The host takes rows before columns, the reverse of this method's own parameters.
    cpTable = cpParentStream->StartTable(rows, columns, 0);
    if (cpTable == nullptr) return 16;
    // The widths start at 0, and a table of no columns still gets one element.
    cpColumnWidths = new (std::nothrow) uint16_t[columns ? columns : 1]();
    if (cpColumnWidths == nullptr) return 1;
    return GotoCell(0, 0);
}

// The position is recorded before anything can fail, so after a 16 the container already stands at
// the requested cell.
int16_t CDCATableContainer::GotoCell(uint16_t column, uint16_t row) {
    cColumn = column;
    cRow = row;
    if (cpTable == nullptr) return 16;
    cpStream = cpTable->GetCell(row, column, 0, 0, 1);
    if (cpStream == nullptr) return 16;
    // The layout is asked for after the stream says it has one. Without it the result is 16,
    // although cpStream already points at the cell.
    cpCellLayout = cpStream->StreamHasLayout(1) ? cpStream->GetLayout() : nullptr;
    return cpCellLayout ? 0 : 16;
}

// Moves right, or to the start of the next row after the last column: with 3 columns, column 2 of
// row 0 leads to column 0 of row 1. With no columns each step is a new row.
int16_t CDCATableContainer::NextCell() {
    if (cColumns > 0 && cColumn + 1 < cColumns) {
        ++cColumn;
    } else {
        ++cRow;
        cColumn = 0;
    }
    return GotoCell(cColumn, cRow);
}

int16_t CDCATableContainer::NextRow() {
    cColumn = 0;
    ++cRow;
    return GotoCell(cColumn, cRow);
}

// Goes back to the first cell of the current row, without advancing it, and then applies the
// paragraph format there. NextRow is the one that advances.
int16_t CDCATableContainer::StartRow() {
    cColumn = 0;
    if (cpTable == nullptr) return 16;
    cpStream = cpTable->GetCell(cRow, 0, 0, 0, 1);
    if (cpStream == nullptr) return 16;
    cpCellLayout = cpStream->StreamHasLayout(1) ? cpStream->GetLayout() : nullptr;
    if (cpCellLayout == nullptr) return 16;
    return gpDCAState ? gpDCAState->ApplyParaFormat() : 16;
}
