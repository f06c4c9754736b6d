// Where each worksheet cell goes in the host: in table mode one host table
// per worksheet (in pieces of at most 8,192 rows), sized by a pre-scan and
// cut to the import range; in merge mode one text stream, cells of a row
// separated by tabs and rows by paragraph breaks.
#pragma once

#include <cstdint>

#include "celsiokq3/twips.h"
#include "celsiokq3/worksheet_ns.h"

class CFBlackBox;
class CFCharSet;
class CFDoubleList;
class CFilterInformation;
class CFTable;
class CFText;

namespace QP_WORKSHEET_NS {

class CCell;
class CCelsioRecord;
class CRangeDefinition;

// Per worksheet: one more than the highest row and column that hold cells.
// Rows are counted in 32 bits (a worksheet may use row 65,535).
struct DIMENSIONS {
    uint32_t row;
    uint16_t col;
};

class CCelsioTableInformation {
public:
    static constexpr uint16_t kPieceRows = 8192;    // rows of one table piece
    static constexpr uint16_t kMaxTableCols = 255;  // host table limit
    static constexpr uint16_t kWorksheets = 256;
    // Default column width: (ToUnits(12240) - ToUnits(4320)) / columns.
    static constexpr uint16_t kPageTwips = QP_WORKSHEET_NS::kPageTwips;
    static constexpr uint16_t kMarginTwips = QP_WORKSHEET_NS::kMarginTwips;

    // Twips to host units (1/65536 pt), truncating.
    static uint32_t ToUnits(uint16_t twips) { return TwipsToUnits(twips); }

    // No black box, no table, merge off, an unnamed range spanning
    // everything, a current cell (0, 0, 0) not held.
    CCelsioTableInformation();
    // Deletes the cells, the range, the named ranges and the row-height
    // file; an open table or merge stream belongs to the black box.
    ~CCelsioTableInformation();

    void SetBBox(CFBlackBox* bbox) { cpBBox = bbox; }
    CFBlackBox* GetBBox() const { return cpBBox; }
    void SetTricode(uint8_t group) { cTricodeGroupNumber = group; }
    uint8_t GetTricode() const { return cTricodeGroupNumber; }
    // Code-set object for named-range names (the driver's); without one
    // named ranges are not collected.
    void SetCharSet(CFCharSet* charSet) { cpCharSet = charSet; }
    void SetMerge(int16_t on) { cbMerge = on ? 1 : 0; }
    int16_t IsMerge() const { return cbMerge; }
    CCell* GetCurrentCell() const { return cCurrentCell; }
    CCell* GetBufferedCell() const { return cBufferedCell; }
    CCell* GetLastUsedCell() const { return cpLastUsedCell; }
    uint8_t GetTableCount() const { return cTableCount; }
    void SetActiveWorksheet(uint8_t worksheet) { cActiveWorksheet = worksheet; }
    uint8_t GetActiveWorksheet() const { return cActiveWorksheet; }
    CRangeDefinition* GetRange() const { return cpRange; }
    CFDoubleList* GetNamedRangeList() const { return cpNamedRangeList; }
    CFTable* GetHostTable() const { return cpHostTable; }
    const DIMENSIONS& GetDimensions(uint8_t worksheet) const { return Dimensions[worksheet]; }
    int16_t HaveDimensions() const { return cbHaveDimensions; }

    // Pre-scan of every record after the BOF: extents, active worksheet,
    // named ranges; leaves the reader just after the BOF again.
    void GetDiminsions(CCelsioRecord* reader, CFilterInformation* info);
    // The current cell takes the address of the cell record.
    void SetCellLocation(CCelsioRecord* record);
    // Merge mode: the separators before the current cell; 1 when a row
    // ended (the filter returns to the framework).
    int16_t IsTimeToReturn();
    // Opens the current worksheet's table (sized for cell when given);
    // null in merge mode, while the current cell is held, or when the
    // worksheet gives no rows or columns.
    CFTable* StartTable(CCell* cell);
    // Ends the open table; with the flag the current cell is held again.
    void EndCelsioTable(int16_t holdNext);
    // Ends the piece and opens the next 8,192 rows of the worksheet.
    void ContinueCelsioTable();
    // End of the import: flushes and ends what the builder opened.
    void FinishCelsioTable();
    void TurnBufferCellOff();
    // The host text of cell (or of the current cell); null when it has none.
    CFText* SendCellToHost(CCell* cell);
    // Keeps a row-height record (0x1B, subtype 2007) for the tables: 1.
    int16_t SetRowInformation(CCelsioRecord* record);
    // Heights of the open table's rows, from every kept record of its
    // worksheet.
    void SendRowHeights();
    // Named range of a 0x09 record or a 0x1B record of subtype 14000.
    int16_t AddNamedRange(CCelsioRecord* record, CFilterInformation* info);
    // 1 when cell (or the current cell) lies in the import range.
    int16_t IsInRange(CCell* cell);

    // Where a cell goes: the table-relative row (32 bits) and column of a
    // cell in table mode (range offset on the range's first worksheet).
    uint32_t RelativeRow(const CCell* cell) const;
    uint16_t RelativeColumn(const CCell* cell) const;

    CCelsioTableInformation(const CCelsioTableInformation&) = delete;
    CCelsioTableInformation& operator=(const CCelsioTableInformation&) = delete;

    uint8_t cTableCount;
    CFBlackBox* cpBBox;
    uint8_t cTricodeGroupNumber;
    int16_t cbMerge;
    CCell* cCurrentCell;
    CCell* cBufferedCell;
    CCell* cpLastUsedCell;
    CCelsioRecord* cRowInformation;
    CFDoubleList* cpNamedRangeList;
    uint8_t cActiveWorksheet;
    DIMENSIONS Dimensions[kWorksheets];
    CRangeDefinition* cpRange;
    CFTable* cpHostTable;

    // Beyond the described fields:
    CFCharSet* cpCharSet;      // borrowed
    int16_t cbHaveDimensions;  // the pre-scan ran
    uint8_t cTableWorksheet;   // worksheet of the open table
    uint16_t cTableRows;       // rows of the open table piece
    CCell* cpLastMergeCell;    // last in-range cell of the merge text, or null
    CFText* cpMergeText;       // the merge stream this builder started, or null

private:
    // Rows and columns of piece cTableCount of worksheet ws.
    void TableSize(uint8_t ws, uint32_t* rows, uint16_t* cols) const;
    // Opens piece cTableCount of worksheet ws; null when it gives no rows
    // or columns.
    CFTable* OpenTable(uint8_t ws);
    // Column width, row heights and the end of the open piece.
    void EndPiece();
    void SetTableColWidth();
    // A held cell goes out as a paragraph of its own; the cell is deleted.
    void SendBufferedAsText();
};

}  // namespace QP_WORKSHEET_NS
