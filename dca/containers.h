// Text-flow containers: where the text goes now (main body, header or
// footer, note, table, columns) and the geometry of its area, in twips.
#pragma once

#include <cstdint>

#include "blackbox/page_layout.h"

class CFText;
class CFTable;
class CFTabSet;
class CFLayoutTag;
class CFLayoutMargins;

namespace containerkind {
// The values 1 to 6 are also the kinds StreamTypeForKind takes: 1 to 3 headers, 4 to 6 footers.
// Inserting a value among them would break that mapping.
enum : uint16_t {
    kBody = 0,
    kHeaderFirst = 1,
    kHeaderLast = 3,
    kFooterFirst = 4,
    kFooterLast = 6,
    kFrame = 7,
    kTable = 8,
    kColumns = 9,
    kDMCTTable = 10,
    kNote = 11,
    kColumnList = 12,
};
}

// The base of the container stack. Its defaults measure 0 and refuse table operations with 16, so
// a derived class overrides just what its flow supports.
class CDCAContainer {
public:
    // The stream is borrowed: the base destructor does not end it. Derived classes that open a
    // stream end it themselves.
    CDCAContainer(const CFPageLayout* layout, CFText* stream, uint16_t kind);
    // Virtual, so deleting through a base pointer still ends the derived container's host stream
    // or table.
    virtual ~CDCAContainer();
    // Copies are barred because two containers holding one stream or table would each end it.
    CDCAContainer(const CDCAContainer&) = delete;
    CDCAContainer& operator=(const CDCAContainer&) = delete;

    virtual int16_t GetWidth() { return 0; }
    virtual int16_t GetLength() { return 0; }
    virtual int16_t GetLeftMargin() { return 0; }
    virtual int16_t GetRightMargin() { return 0; }
    // Measured from the left page edge: a width of 12240 twips and a right margin of 1440 give
    // 10800.
    int16_t GetRightEdge() { return static_cast<int16_t>(GetWidth() - GetRightMargin()); }
    virtual int16_t GetTopMargin() { return 0; }
    virtual int16_t GetBottomMargin() { return 0; }
    // The indent getters and line widths below read cached values, so this must run after the
    // paragraph's indents change.
    void UpdateIndents();
    int16_t GetIndentAll() const { return cIndents[0]; }
    int16_t GetIndentFirst() const { return cIndents[1]; }
    int16_t GetIndentRest() const { return cIndents[2]; }
    int16_t GetIndentRight() const { return cIndents[3]; }
    // With a width of 12240 and margins of 1440 on both sides this gives 9360.
    int16_t GetTextWidth() { return static_cast<int16_t>(GetWidth() - GetLeftMargin() - GetRightMargin()); }
    int16_t GetTextHeight() { return static_cast<int16_t>(GetLength() - GetTopMargin() - GetBottomMargin()); }
    // The indent for all lines and the first-line indent add up: a text width of 9360 with indents
    // of 720 and 360 and no right indent leaves 8280.
    int16_t GetFirstLineWidth() {
        return static_cast<int16_t>(GetTextWidth() - cIndents[0] - cIndents[1] - cIndents[3]);
    }
    // Like the first line, but with the indent of the remaining lines (index 2) in place of index
    // 1.
    int16_t GetOtherLineWidth() {
        return static_cast<int16_t>(GetTextWidth() - cIndents[0] - cIndents[2] - cIndents[3]);
    }
    virtual CFTabSet* GetTabSet() { return nullptr; }
    // 16 tells the caller that this flow cannot hold a table.
    virtual int16_t BeginTable(uint16_t columns, uint16_t rows) {
        (void)columns, (void)rows;
        return 16;
    }
    // Success by default, for containers that are handed their stream and have nothing to open.
    virtual int16_t OpenStream() { return 0; }
    virtual int16_t GotoCell(uint16_t column, uint16_t row) {
        (void)column, (void)row;
        return 16;
    }
    virtual int16_t NextCell() { return 16; }
    virtual int16_t NextRow() { return 16; }
    virtual int16_t StartRow() { return 16; }
    // Replaces the pointer alone; the former stream is not ended.
    void SetStream(CFText* stream) { cpStream = stream; }

    CFText* GetStream() const { return cpStream; }
    uint16_t GetKind() const { return cKind; }
    // Both table kinds count; the column kind does not, although it accepts BeginTable.
    bool IsTable() const { return cKind == containerkind::kTable || cKind == containerkind::kDMCTTable; }

    CDCAContainer* cpPrevious = nullptr;  // the container below on the state's stack

protected:
    CFPage cPage;
    CFText* cpStream;
    uint16_t cKind;
    // In twips, in the order all, first, rest, right; all 0 until UpdateIndents runs.
    int16_t cIndents[4] = {0, 0, 0, 0};
};

// A container measured by a host size and margins (1/65,536 pt), answered
// in twips; no size or margins measure 0.
class CDCAAreaContainer : public CDCAContainer {
public:
    using CDCAContainer::CDCAContainer;
    int16_t GetWidth() override;
    int16_t GetLength() override;
    int16_t GetLeftMargin() override;
    int16_t GetRightMargin() override;
    int16_t GetTopMargin() override;
    int16_t GetBottomMargin() override;

protected:
    // Gives one margin in twips, or 0 when AreaMargins answers null.
    int16_t Side(int32_t (CFLayoutMargins::*side)() const);
    // The three hooks supply host units; the public getters do the conversion, so an override must
    // not convert to twips itself.
    virtual int32_t AreaWidth() = 0;
    virtual int32_t AreaLength() = 0;
    virtual const CFLayoutMargins* AreaMargins() = 0;
};

// The main body, a column list (kind 12), a note or a header or footer:
// a flow with its own page layout.
class CDCABodyContainer : public CDCAAreaContainer {
public:
    CDCABodyContainer(const CFPageLayout* layout, CFText* stream, uint16_t kind);
    CFTabSet* GetTabSet() override;

protected:
    int32_t AreaWidth() override;
    int32_t AreaLength() override;
    const CFLayoutMargins* AreaMargins() override;

    // A copy made at construction, so later changes to the layout do not alter this container's
    // measurements. The tab set handed out is the one inside this copy and lives as long as the
    // container.
    CFPage cOwnPage;
};

// Built with a null stream, so OpenStream must succeed before text can go into the note.
class CDCANoteContainer : public CDCABodyContainer {
public:
    explicit CDCANoteContainer(const CFPageLayout* layout)
        : CDCABodyContainer(layout, nullptr, containerkind::kNote) {}
    ~CDCANoteContainer() override;
    int16_t OpenStream() override;
};

// No layout is passed, so the area has the default 612 by 792 pt page size.
class CDCAHeaderFooterContainer : public CDCABodyContainer {
public:
    explicit CDCAHeaderFooterContainer(uint16_t kind) : CDCABodyContainer(nullptr, nullptr, kind) {}
    ~CDCAHeaderFooterContainer() override;
    int16_t OpenStream() override;
};

// Export: the host header or footer stream of a kind (1..6), over the page
// of the layout in force; ended with the container.
class CDCAHeaderFooterExportContainer : public CDCABodyContainer {
public:
    CDCAHeaderFooterExportContainer(const CFPageLayout* layout, uint16_t kind)
        : CDCABodyContainer(layout, nullptr, kind) {}
    ~CDCAHeaderFooterExportContainer() override;
    int16_t OpenStream() override;
};

// Text goes to the current cell through cpStream, which GotoCell and StartRow replace. BeginTable
// must come first, since both give 16 while cpTable is null.
class CDCATableContainer : public CDCAContainer {
public:
    CDCATableContainer(CFText* stream, uint16_t columns, uint16_t rows, uint16_t kind = containerkind::kTable);
    ~CDCATableContainer() override;
    int16_t BeginTable(uint16_t columns, uint16_t rows) override;
    int16_t GotoCell(uint16_t column, uint16_t row) override;
    int16_t NextCell() override;
    int16_t NextRow() override;
    int16_t StartRow() override;

protected:
    // Must outlive this container, because the destructor ends the table on it.
    CFText* cpParentStream;
    // Null until BeginTable succeeds with the host; it also tells the destructor whether there is
    // a table to end.
    CFTable* cpTable = nullptr;
    // Layout of the current cell, null when the cell's stream has none.
    CFLayoutTag* cpCellLayout = nullptr;
    // Owned here: allocated by BeginTable and deleted by the destructor.
    uint16_t* cpColumnWidths = nullptr;
    uint16_t cColumn = 0;
    uint16_t cRow = 0;
    uint16_t cColumns;
    uint16_t cRows;
};

// Columns flow in the given stream, so BeginTable reports success without making a host table,
// where the base would refuse.
class CDCAColumnContainer : public CDCAContainer {
public:
    CDCAColumnContainer(CFText* stream) : CDCAContainer(nullptr, stream, containerkind::kColumns) {}
    int16_t BeginTable(uint16_t, uint16_t) override { return 0; }
};

// Host stream type of a header or footer kind (1..6).
uint8_t StreamTypeForKind(uint16_t kind);
