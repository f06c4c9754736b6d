// Containers of the export that walk a host table cell by cell or a host
// text frame; their geometry is that of the cell or frame, in twips.
#pragma once

#include <cstdint>

#include "dca/containers.h"

class CFBasicLayout;
class CFFrame;


// A host table fetched at the current object (kind 8). The cell streams
// are opened by GotoCell and closed by the next one or the destructor.
// Measured by its cells, or, for rows written as tabbed lines, by the page
// of the layout it was made over.
class CDCATableExportContainer : public CDCAAreaContainer {
public:
    CDCATableExportContainer(const CFPageLayout* layout, bool byCells);
    ~CDCATableExportContainer() override;
    int16_t OpenStream() override;
    // 0 with the cell's stream current; a cell the host has no text for
    // (one a join covers, or a picture) leaves no stream: its text is empty.
    int16_t GotoCell(uint16_t column, uint16_t row) override;
    uint16_t GetRowCount() const;
    uint16_t GetColumnCount() const;
    int16_t GetColumnWidth(uint16_t column) const;

protected:
    int32_t AreaWidth() override;
    int32_t AreaLength() override;
    const CFLayoutMargins* AreaMargins() override;

private:
    void CloseCell();

    CFTable* cpTable = nullptr;
    CFBasicLayout* cpCellLayout = nullptr;
    bool cbByCells;
    bool cbCellOpen = false;
    uint16_t cColumn = 0;
    uint16_t cRow = 0;
};

// A host text frame (kind 7) opened for export.
class CDCAFrameContainer : public CDCAAreaContainer {
public:
    explicit CDCAFrameContainer(const CFPageLayout* layout)
        : CDCAAreaContainer(layout, nullptr, containerkind::kFrame) {}
    ~CDCAFrameContainer() override;
    int16_t OpenStream() override;
    CFTabSet* GetTabSet() override;

protected:
    int32_t AreaWidth() override;
    int32_t AreaLength() override;
    const CFLayoutMargins* AreaMargins() override;

private:
    CFFrame* cpFrame = nullptr;
};
