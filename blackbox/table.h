// A table (or a set of parallel columns) between a filter and the host.
// On import the filter creates it through CFText::StartTable, sets sizes,
// margins, attributes, joins and range marks, moves from cell to cell with
// GetCell (writing into the cell text stream it returns), and
// CFText::EndTable sends it. On export the black box names it
// (SetSuperLayoutName), fetches it, and the filter walks the cells with
// StartCellFetch. Lengths in 1/65536 pt; 0xFFFF (65,535) means "not set".
#pragma once

#include <cstdint>

#include "blackbox/basic_layout.h"
#include "blackbox/text.h"
#include "filtlib/double_list.h"

class CFCell;

// One visited cell of a margin entry: the column of a row entry, or the
// row of a column entry.
class CFCELLID : public CFDoubleNode {
public:
    explicit CFCELLID(uint16_t id) : cID(id) {}
    ~CFCELLID() override {}

    uint16_t GetID() const { return cID; }
    CFCELLID* Next() const { return static_cast<CFCELLID*>(cnext); }

    uint16_t cID;
};

// One row or column of a table's lists, kept sorted by index. In the row
// and column lists the first long is the height or width and the second the
// tblattr bits; in the margin lists they are the top and bottom (rows) or
// left and right (columns) margins.
class CFRowColSize : public CFDoubleNode {
public:
    // First long not set; the second as given (0 for sizes, not set for
    // margins); no revision, no visited list.
    CFRowColSize(uint16_t index, int32_t second);
    ~CFRowColSize() override;

    uint16_t GetIndex() const { return cIndex; }
    int32_t GetFirst() const { return cFirst; }
    int32_t GetSecond() const { return cSecond; }
    rev_type GetRevision() const { return cRevision; }
    CFRowColSize* Next() const { return static_cast<CFRowColSize*>(cnext); }

    // Records a visited cell (once per id, ascending); 0 when memory is short.
    int16_t SETCELLVISITED(uint16_t id);
    // 1 and forgets the id when it was recorded, else 0.
    int16_t CELLVISITED(uint16_t id);

    uint16_t cIndex;
    int32_t cFirst;
    int32_t cSecond;
    rev_type cRevision;
    CFDoubleList* cpVisited;  // owned CFCELLID, created on first use
};

// A rectangle of cells, corners inclusive: a join, or a named range mark.
class CFCellJoin : public CFDoubleNode {
public:
    CFCellJoin() : cFirstRow(0), cLastRow(0), cFirstCol(0), cLastCol(0), cpName(nullptr) {}
    ~CFCellJoin() override;

    // A last row (column) before the first is swapped with it.
    void SET(uint16_t firstRow, uint16_t lastRow, uint16_t firstCol, uint16_t lastCol);
    // Owned copy; null or empty clears. 0 when memory is short.
    int16_t SetName(const uint8_t* name);

    // Verb 45: first row, first column, last row, last column.
    void CONNECTCELLS();
    // Verb 68 (309, first row, first column, rows, columns); the host's
    // mark name is recorded with the range name (CFBlackBox::AddBookmark).
    // Nothing without a name.
    void SENDRANGEMARK();

    uint16_t GetFirstRow() const { return cFirstRow; }
    uint16_t GetLastRow() const { return cLastRow; }
    uint16_t GetFirstCol() const { return cFirstCol; }
    uint16_t GetLastCol() const { return cLastCol; }
    uint8_t* GetName() const { return cpName; }
    CFCellJoin* Next() const { return static_cast<CFCellJoin*>(cnext); }

    uint16_t cFirstRow;
    uint16_t cLastRow;
    uint16_t cFirstCol;
    uint16_t cLastCol;
    uint8_t* cpName;
};

class CFTable : public CFBasicLayout {
public:
    // Table attributes; in a row or column entry bit 32 means the size is
    // locked.
    enum tblattr : uint8_t {
        AUTO_ROW_GROW = 1,
        ROW_HEADING = 2,
        CENTER = 4,
        HONOR_PROTECT = 8,
        SPAN_PAGES = 16,
        DISABLE_RESIZING = 32,
    };

    // Not-set value of every length, compared as a whole 32-bit value.
    static constexpr int32_t kNotSet = 0xFFFF;
    // The largest table: row and column indices from these on are refused,
    // and counts are capped to them.
    enum : uint16_t { kMaxRows = 32767, kMaxCols = 255 };

    enum : uint16_t {
        // Super layout kinds (verb 21).
        kKindTable = 429,
        kKindParallel = 531,
        // Objects.
        kObjectLayout = 6,
        kObjectContent = 106,
        kObjectRow = 24,
        kObjectColumn = 43,
        kObjectCell = 25,
        kObjectFormula = 318,
        kObjectRangeMark = 317,
        kObjectMark = 309,
        // Verbs.
        kVerbInsert = 5,
        kVerbCreate = 21,
        kVerbJoin = 45,
        kVerbMark = 68,
        kVerbCellExists = 93,
        kVerbListMarks = 110,
        // Properties.
        kPropName = 29,
        kPropDefaultCellLayout = 297,
        kPropDefaultRowHeight = 277,
        kPropDefaultColWidth = 276,
        kPropAutoGrow = 193,
        kPropMouseResize = 30,
        kPropFloating = 72,
        kPropUpdating = 124,
        kPropCenter = 273,
        kPropHonorProtect = 372,
        kPropSpanPages = 382,
        kPropRevInsert = 295,
        kPropRevDelete = 296,
        kPropSpan = 73,
        kPropHeading = 97,
        kPropHeight = 12,
        kPropWidth = 11,
        kPropResizable = 467,
        kPropPageBreak = 304,
        kPropTableState = 194,
        kPropTableKind = 479,
        kPropRows = 87,
        kPropCols = 86,
        kPropFirstRow = 24,
        kPropFirstCol = 43,
        kPropContentName = 106,
        kPropContentKind = 109,
        // Values.
        kAutoGrowOn = 3,
        kTableKindParallel = 5,
        kGoToEndObject = 34,
    };

    // Empty lists, no names, no cell; both defaults not set.
    CFTable();
    ~CFTable() override;

    // ---- import ------------------------------------------------------------------
    // Create the host table (429) or parallel columns (531) of that size
    // (capped to the maximum) and leave base foundry, table layout and its
    // content selected until Send.
    void CreateTable(uint16_t rows, uint16_t cols);
    void CreateParallelColumns(uint16_t rows, uint16_t cols);

    // Entries are created (and the table grown) as needed; an index beyond
    // the maximum is refused.
    void SetRowHeight(uint16_t row, int32_t height, int16_t lock);
    void SetColWidth(uint16_t col, int32_t width, int16_t lock);
    void SetRowAttr(uint16_t row, tblattr a, int16_t on);
    // Sets or clears the bits in cAttr and records them as set by the filter.
    void SetAttr(tblattr a, int16_t on);
    void SetAutoRowGrow(int16_t on) { SetAttr(AUTO_ROW_GROW, on); }
    void SetCenter(int16_t on) { SetAttr(CENTER, on); }
    void SetHonorProtect(int16_t on) { SetAttr(HONOR_PROTECT, on); }
    void SetSpanPages(int16_t on) { SetAttr(SPAN_PAGES, on); }
    void SetDisableMouseResizing(int16_t on) { SetAttr(DISABLE_RESIZING, on); }
    int16_t IsAutoRowGrow() const { return (cAttr & AUTO_ROW_GROW) ? 1 : 0; }
    int16_t IsCenter() const { return (cAttr & CENTER) ? 1 : 0; }
    int16_t IsHonorProtect() const { return (cAttr & HONOR_PROTECT) ? 1 : 0; }
    int16_t IsSpanPages() const { return (cAttr & SPAN_PAGES) ? 1 : 0; }
    int16_t IsDisableMouseResizing() const { return (cAttr & DISABLE_RESIZING) ? 1 : 0; }
    int16_t ChangedAutoRowGrow() const { return (cAttrChanged & AUTO_ROW_GROW) ? 1 : 0; }
    int16_t ChangedCenter() const { return (cAttrChanged & CENTER) ? 1 : 0; }
    int16_t ChangedHonorProtect() const { return (cAttrChanged & HONOR_PROTECT) ? 1 : 0; }
    int16_t ChangedSpanPages() const { return (cAttrChanged & SPAN_PAGES) ? 1 : 0; }
    int16_t ChangedDisableMouseResizing() const { return (cAttrChanged & DISABLE_RESIZING) ? 1 : 0; }

    // Half the gutter to the right margin of col and the left margin of
    // col + 1 (when that column exists).
    void SetColGutter(uint16_t col, int32_t gutter);
    void SetColMargins(uint16_t col, int32_t left, int32_t right);
    void SetColLeftMargin(uint16_t col, int32_t left);
    void SetColRightMargin(uint16_t col, int32_t right);
    void SetRowMargins(uint16_t row, int32_t top, int32_t bottom);
    void SetDefaultColWidth(int32_t width) { cDefaultColWidth = width; }
    void SetDefaultRowHeight(int32_t height) { cDefaultRowHeight = height; }
    // With it on, margins are sent at the end for cells whose text was
    // never written.
    void SetVisitCells(int16_t on) { cbVisitCells = on; }

    // 1 when recorded; 0 when an index is beyond the maximum or memory is
    // short. Corners given the wrong way round are swapped.
    int16_t JoinCells(uint16_t firstRow, uint16_t lastRow, uint16_t firstCol, uint16_t lastCol);
    int16_t SetRangeMark(const uint8_t* name, uint16_t firstRow, uint16_t lastRow, uint16_t firstCol,
                         uint16_t lastCol);

    // Owned copies; null or empty leaves the member null.
    void SetDefaultCellStyle(const uint8_t* name);
    void SetSuperLayoutName(const uint8_t* name);

    // Ends the current cell and makes (row, col) current; returns its text
    // stream (owned by the table), or null for an index beyond the maximum.
    CFText* GetCell(uint16_t row, uint16_t col, int16_t keepChanges, int16_t keepLayout, int16_t goToEnd);
    CFText* SetCurrentCell(CFText* cell, int16_t keepLayout, int16_t goToEnd);
    void FinishCurrentCell();

    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Sends the whole table and closes the selections of CreateTable.
    void Send() override;

    // ---- export ------------------------------------------------------------------
    // Reads the table named by SetSuperLayoutName and leaves its layout and
    // content selected (two levels, which the black box closes). Without a
    // name nothing is sent, and two skipped levels stand for them.
    void Fetch() override;
    // The cell's text stream (owned by the table until the next call), or
    // null when the host has no such cell or no content for it.
    CFText* StartCellFetch(uint16_t row, uint16_t col);
    // Entry size unless absent or not set, else the table default.
    int32_t GetRowHeight(uint16_t row) const;
    int32_t GetColWidth(uint16_t col) const;
    int16_t IsRowHeading(uint16_t row) const;
    // The row entry's bit, else the table's.
    int16_t IsAutoRowGrow(uint16_t row) const;
    // The black box's cell layout style of the default name (fetched when
    // it does not have it yet), or null.
    CFCell* GetDefaultCellLayout();
    // The entries (null when absent).
    CFRowColSize* GetRowEntry(uint16_t row) const;
    CFRowColSize* GetColEntry(uint16_t col) const;
    CFRowColSize* GetRowMargins(uint16_t row) const;
    CFRowColSize* GetColMargins(uint16_t col) const;
    // Range marks in order, through cpCurrentRangeMark.
    CFCellJoin* GetFirstRangeMark();
    CFCellJoin* GetNextRangeMark();
    CFCellJoin* GetFirstJoin() const { return static_cast<CFCellJoin*>(cCellJoinList.First()); }

    uint16_t GetNumRows() const { return cNumRows; }
    uint16_t GetNumCols() const { return cNumCols; }
    int32_t GetDefaultRowHeight() const { return cDefaultRowHeight; }
    int32_t GetDefaultColWidth() const { return cDefaultColWidth; }
    uint8_t* GetSuperLayoutName() const { return cpSuperLayout; }
    uint8_t* GetRootContentName() const { return cpRootContent; }
    uint8_t* GetDefaultCellStyle() const { return cpDefaultCellLayout; }
    CFText* GetCurrentCell() const { return cpCurrentCell; }
    // Hands the current cell stream over (the black box pushes it as the
    // type-24 export stream); the table forgets it.
    CFText* ReleaseCurrentCell() {
        CFText* cell = cpCurrentCell;
        cpCurrentCell = nullptr;
        return cell;
    }
    int16_t IsTable() const { return cbParallelColumns ? 0 : 1; }
    int16_t IsParallelColumns() const { return cbParallelColumns; }

    int16_t cbParallelColumns;
    uint8_t cAttr;
    uint8_t cAttrChanged;
    uint16_t cRows;
    int16_t cbFirstCellSelected;
    uint16_t cNumRows;
    uint16_t cNumCols;
    int32_t cDefaultRowHeight;
    int32_t cDefaultColWidth;
    CFDoubleList cCellJoinList;   // owned CFCellJoin
    CFDoubleList cRangeMarkList;  // owned CFCellJoin, named
    CFCellJoin* cpCurrentRangeMark;
    CFDoubleList* cpRowList;  // owned CFRowColSize lists, created on first use
    CFDoubleList* cpColList;
    CFDoubleList* cpRowMargins;
    CFDoubleList* cpColMargins;
    int16_t cbVisitCells;
    uint8_t* cpSuperLayout;
    uint8_t* cpRootContent;
    uint8_t* cpDefaultCellLayout;
    CFText* cpCurrentCell;

    CFTable(const CFTable&) = delete;
    CFTable& operator=(const CFTable&) = delete;

private:
    // CreateTable left foundry, layout and content selected for Send.
    int16_t cbSuperLayoutOpen = 0;
    // The current cell's content is the insertion target (its levels are open).
    int16_t cbCellSelected = 0;

    // Where each list was last looked at: rows and columns are mostly set
    // and read in order, so a search starts there when it can.
    mutable CFRowColSize* cpCursor[4] = {nullptr, nullptr, nullptr, nullptr};
    CFRowColSize*& CursorOf(CFDoubleList* const* list) const;
    // The entry of index in *list, or null; *after gets the entry after
    // which a new one goes (null: at the head).
    CFRowColSize* FindRowCol(CFDoubleList* const* list, uint16_t index, CFRowColSize** after = nullptr) const;
    // The entry of index in *list, created (and the table grown when grow
    // is set) as needed; null when refused.
    CFRowColSize* GetRowCol(int16_t isRow, int16_t isSize, CFDoubleList** list, uint16_t index, int16_t grow);
    // Verb 5: count rows (24) or columns (43) after index after.
    void InsertColOrRow(uint16_t kind, uint16_t count, uint16_t after);
    void CheckResizeTable(uint16_t row, uint16_t col);
    int16_t DoesCellExist(uint16_t row, uint16_t col);
    void CreateSuperLayout(uint16_t kind, uint16_t rows, uint16_t cols);

    // The current cell stream's layout (given one when it has none).
    CFCell* CurrentCellLayout();
    void CheckRowColMargins();
    void SelectCurrentCell(int16_t goToEnd);
    void EndCurrentCell();

    void SendTableDefaults();
    void SendTableAttributes();
    void SendTableLayout();
    void SendRowInfo();
    void SendColInfo();
    void SendCellMargins();
    void SendConnectedCellInfo();
    void SendRangeMarks();

    void FetchRows();
    void FetchColumns();
    void FetchRangeMarks();
};
