/*
 * Walks a host table cell by cell, or reads a host text frame, as a container of the export.
 * OpenStream asks gpBlackBox for the table or frame and comes first; until it succeeds the sizes
 * read 0 and the margins null, except that a table not measured by cells answers from its page.
 * For a table, GotoCell then moves the current cell, which the size and margin methods follow. The
 * destructors end whatever fetch or stream is still open.
 */
#include "dca/export_containers.h"

#include "blackbox/black_box.h"
#include "blackbox/frame.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "dca/state.h"
#include "dca/units.h"

CDCATableExportContainer::CDCATableExportContainer(const CFPageLayout* layout, bool byCells)
    : CDCAAreaContainer(layout, nullptr, containerkind::kTable), cbByCells(byCells) {}

CDCATableExportContainer::~CDCATableExportContainer() {
    if (cpTable == nullptr || gpBlackBox == nullptr) return;
    // The cell's stream is opened inside the table fetch, so it is ended first.
    CloseCell();
    gpBlackBox->EndTableFetch();
    cpTable = nullptr;
}

void CDCATableExportContainer::CloseCell() {
    if (cbCellOpen) gpBlackBox->EndTextStreamExport(1);
    cbCellOpen = false;
    cpStream = nullptr;
    cpCellLayout = nullptr;
}

int16_t CDCATableExportContainer::OpenStream() {
    if (gpBlackBox == nullptr) return 16;
    cpTable = gpBlackBox->StartTableFetch();
    return cpTable ? 0 : 16;
}

int16_t CDCATableExportContainer::GotoCell(uint16_t column, uint16_t row) {
    if (cpTable == nullptr) return 16;
    CloseCell();
    cColumn = column;
    cRow = row;
    CFText* cell = cpTable->StartCellFetch(row, column);
    if (cell == nullptr) return 0;
    cpCellLayout = dynamic_cast<CFBasicLayout*>(cell->cpLocalLayout);
    cpStream = gpBlackBox->StartTextStreamExport(CFText::kCell, nullptr, 1, 0);
    if (cpStream == nullptr) return 16;
    // Set before the picture test: cpStream is dropped for a picture, yet the host's stream is
    // open and CloseCell must still end it.
    cbCellOpen = true;
    // A cell that holds a picture has no text.
    if (cpStream->IsGraphic()) cpStream = nullptr;
    return 0;
}

int32_t CDCATableExportContainer::AreaWidth() {
    if (!cbByCells) return cPage.cWidth;
    return cpTable ? cpTable->GetColWidth(cColumn) : 0;
}

int32_t CDCATableExportContainer::AreaLength() {
    if (!cbByCells) return cPage.cLength;
    return cpTable ? cpTable->GetRowHeight(cRow) : 0;
}

const CFLayoutMargins* CDCATableExportContainer::AreaMargins() {
    if (!cbByCells) return &cPage.cMargins;
    return cpCellLayout ? cpCellLayout->GetMargins() : nullptr;
}

uint16_t CDCATableExportContainer::GetRowCount() const { return cpTable ? cpTable->GetNumRows() : 0; }
uint16_t CDCATableExportContainer::GetColumnCount() const { return cpTable ? cpTable->GetNumCols() : 0; }

int16_t CDCATableExportContainer::GetColumnWidth(uint16_t column) const {
    return cpTable ? HostToTwips(cpTable->GetColWidth(column)) : 0;
}

CDCAFrameContainer::~CDCAFrameContainer() {
    if (cpStream != nullptr && gpBlackBox != nullptr) gpBlackBox->EndTextStreamExport(1);
}

int16_t CDCAFrameContainer::OpenStream() {
    if (gpBlackBox == nullptr) return 16;
    cpStream = gpBlackBox->StartTextStreamExport(CFText::kFrame, nullptr, 1, 0);
    if (cpStream == nullptr) return 16;
    // If the layout is not a frame the result is 16, but cpStream stays set so that the destructor
    // ends the stream.
    cpFrame = dynamic_cast<CFFrame*>(cpStream->cpLocalLayout);
    return cpFrame ? 0 : 16;
}

int32_t CDCAFrameContainer::AreaWidth() { return cpFrame ? cpFrame->GetWidth() : 0; }
int32_t CDCAFrameContainer::AreaLength() { return cpFrame ? cpFrame->GetLength() : 0; }
const CFLayoutMargins* CDCAFrameContainer::AreaMargins() { return cpFrame ? cpFrame->GetMargins() : nullptr; }
CFTabSet* CDCAFrameContainer::GetTabSet() { return cpFrame ? cpFrame->GetTabSet() : nullptr; }
