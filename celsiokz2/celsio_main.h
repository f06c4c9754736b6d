// The driver of one KZ2 import: recognises the worksheet, reads every
// record once before anything is sent (extents, styles, named ranges, row
// heights), then sends the cells of the import range in one call, as one
// table per worksheet or as merge data.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

class CFBlackBox;
class CFilterInformation;
class CFTable;
class CFText;

namespace QP_WORKSHEET_NS {

class CCell;
class CCelsioRecord;
class CMyFileIO;
class CRangeDefinition;
class CRowHeights;
class CStyleAttributeFile;

// The extent the pre-pass found on a worksheet: counts of rows and columns
// (highest 0-based index + 1).
struct DIMENSIONS {
    int16_t row;
    uint16_t col;
};

class CCelsioMain {
public:
    enum return_type : int16_t { NO_VALUE = 0, FINISHED = 1, NO_DATA_SENT = 2, MYPASSWORD = 3 };
    static constexpr uint16_t kWorksheets = 256;
    // The most rows and columns of a table: every cell IsInRange accepts.
    static constexpr uint16_t kMaxRows = 4001;
    static constexpr uint16_t kMaxColumns = 251;

    CCelsioMain();
    ~CCelsioMain();

    // Reader over the stream, recognition, a fresh import state and the
    // pre-pass: 0, or the refusal of IsCelsioFile (2, 9), or 1 without
    // memory for the reader.
    int16_t Initialize(CMyFileIO* stream, CFilterInformation* info);
    int16_t IsCelsioFile(CFilterInformation* info);
    void ParseWholeFile(CMyFileIO* stream);
    return_type ProcessRecords(CFBlackBox* bbox, CMyFileIO* stream);
    // Reads up to the next cell record: 1, or 0 at the end.
    int16_t GetNextCell();
    void ProcessCellRecord(CCell** cell, CFBlackBox* bbox);
    void CheckIfNeedTable(CCell* cell, CFBlackBox* bbox);
    void StartNewTable(CFBlackBox* bbox, CCell* cell);
    void CheckForBufferedCell(CCell** cell);
    void AddNameToRangeList();
    void AddCellToRangeList();
    void SetRowInformation();
    void SendRowHeights(uint8_t worksheet, uint16_t rows);
    CRangeDefinition* GetRange() const { return cpRange; }
    // Frees everything the import made.
    void Finish();

    // The macro parameters: merge mode, or the range of a range text.
    void GetMacroParams(CFilterInformation* info);
    // A preview: worksheet 0, row 0, columns 0-255.
    void SetPreviewRange();
    // A range text that named a range takes that range's corners; with no
    // such range message 1022 is shown and nothing is imported.
    void ResolveRangeName(CFBlackBox* bbox);

    CCelsioMain(const CCelsioMain&) = delete;
    CCelsioMain& operator=(const CCelsioMain&) = delete;

    int16_t cbIsMerge;
    CCelsioRecord* CurrentRecord;
    CStyleAttributeFile* StyleAttrRecord;
    CFText* Text;
    uint32_t cCodePageNumber;
    CFTable* Table;
    CCell* BufferedCell;
    CRangeDefinition* cpRange;
    DIMENSIONS Dimensions[kWorksheets];
    CRowHeights* cRowInformation;
    // The range named no range of the worksheet: nothing is imported.
    int16_t cbNothingToImport;

private:
    CStyleAttributeFile* Styles(CMyFileIO* stream);
    void GrowExtent(uint8_t worksheet, uint32_t row, uint32_t column);
    void PackedExtents();
    // Opens the table of a worksheet, sized by its extent and the range,
    // with its row heights.
    void OpenTable(CFBlackBox* bbox, uint8_t worksheet);
    void EndTable(CFBlackBox* bbox);
    void SendBufferedCell(CFBlackBox* bbox);
    void FindStyle(uint8_t index, uint8_t entry);
    void SendPackedColumn(CCell** cell, CFBlackBox* bbox);
    // A label's or formula's cell: addressed, in range, in its table, its
    // style current and its host text made; false when it is passed over.
    bool PlaceTextCell(CCell* cell, CFBlackBox* bbox);
    void SendLabel(CCell* cell, CFBlackBox* bbox);
    void SendFormula(CCell* cell, CFBlackBox* bbox);
    uint16_t cTableRows;
};

// The one driver of the library.
extern CCelsioMain ENGINE;

}  // namespace QP_WORKSHEET_NS
