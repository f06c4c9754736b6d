/*
 * Reads a worksheet twice: once to gather what the tables need, once to send the cells of the
 * import range to the host. Initialize checks the first record and runs the gathering pass, which
 * fills Dimensions, the style store, the row heights and the named ranges; ProcessRecords then
 * rewinds and walks the cell records. Outside merge mode the first cell waits in BufferedCell, and
 * a table is opened only when another cell record or entry follows, so a lone value goes out as a
 * paragraph. In merge mode the values run into one text and no table is made. Finish drops the
 * state both passes share.
 */
#include "celsiokz2/celsio_main.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/record.h"
#include "celsiokq3/twips.h"
#include "celsiokz2/cell.h"
#include "celsiokz2/module_state.h"
#include "celsiokz2/range.h"
#include "celsiokz2/records.h"
#include "celsiokz2/row_heights.h"
#include "celsiokz2/style_store.h"
#include "filtlib/alloc.h"
#include "filtlib/char_set.h"
#include "filtlib/double_list.h"

namespace QP_WORKSHEET_NS {

CCelsioMain ENGINE;

namespace {

// BOF fields.
constexpr uint16_t kVersionAt = 18;
constexpr uint16_t kCodePageAt = 48;
constexpr uint16_t kPasswordAt = 52;
// The code page that stands for the host's.
constexpr uint32_t kHostCodePage = 1;
// Formula fields: the real, and the marks of a string value.
constexpr uint16_t kFormulaRealAt = 10;
constexpr uint16_t kFormulaStringAt = 8;

// Used to find the next cell and also to tell a formula's string record from a following cell. It
// must list the same types as the switch in ProcessCellRecord.
bool IsCellRecord(uint16_t type) {
    return type == kPackedColumn || type == kLabelRecord || type == kFormulaRecord;
}

}  // namespace

CCelsioMain::CCelsioMain()
    : cbIsMerge(0),
      CurrentRecord(nullptr),
      StyleAttrRecord(nullptr),
      Text(nullptr),
      cCodePageNumber(0),
      Table(nullptr),
      BufferedCell(nullptr),
      cpRange(nullptr),
      cRowInformation(nullptr),
      cbNothingToImport(0),
      cTableRows(0) {
    std::memset(Dimensions, 0, sizeof Dimensions);
}

CCelsioMain::~CCelsioMain() { Finish(); }

// May run any number of times, since each pointer is cleared after its delete; Initialize and the
// destructor both rely on that. The waiting cell's text is deleted separately because CCell's
// destructor does not do it. Table and Text come from the black box and are only forgotten.
void CCelsioMain::Finish() {
    if (BufferedCell != nullptr) {
        delete BufferedCell->GetHostCell();
        delete BufferedCell;
        BufferedCell = nullptr;
    }
    delete CurrentRecord;
    CurrentRecord = nullptr;
    delete cpRange;
    cpRange = nullptr;
    delete CPNAMEDRANGELIST;
    CPNAMEDRANGELIST = nullptr;
    delete cRowInformation;
    cRowInformation = nullptr;
    delete StyleAttrRecord;
    StyleAttrRecord = nullptr;
    Table = nullptr;
    Text = nullptr;
}

// Gives 0 when ready, 1 when memory ran out, 2 for a file that is not an accepted worksheet and 9
// for one with a password. After any result but 0 cpRange is null, and ProcessRecords then returns
// at once.
int16_t CCelsioMain::Initialize(CMyFileIO* stream, CFilterInformation* info) {
    Finish();
    CurrentRecord = QpNew<CCelsioRecord>(stream);
    if (CurrentRecord == nullptr) return 1;
    uint16_t count = 0;
    const CRecordFields* fields = RecordFields(&count);
    CurrentRecord->SetFieldLengths(fields, count);
    const int16_t refused = IsCelsioFile(info);
    if (refused != 0) return refused;
    // The new range spans everything, and merge mode is switched off below. A narrower range or
    // merge mode therefore has to be set after this call and before ProcessRecords.
    cpRange = QpNew<CRangeDefinition>();
    if (cpRange == nullptr) return 1;
    cbIsMerge = 0;
    cbNothingToImport = 0;
    std::memset(Dimensions, 0, sizeof Dimensions);
    ParseWholeFile(stream);
    return 0;
}

// Reads the first record, so it has to run before anything else takes a record from the file.
int16_t CCelsioMain::IsCelsioFile(CFilterInformation* info) {
    if (!CurrentRecord->GetNextRecord() || CurrentRecord->GetRecordType() != kBOF) return 2;
    const uint32_t version = CurrentRecord->GetLongFromInformation(kVersionAt);
    if (version != 0x1016 && version != 0x1017 && version != 0x1018) return 2;
    if (CurrentRecord->GetWordFromInformation(kPasswordAt) != 0) return 9;
    const uint32_t host = info != nullptr ? static_cast<uint16_t>(info->GetCodePageNumber()) : 0;
    cCodePageNumber = CurrentRecord->GetLongFromInformation(kCodePageAt);
    // A code page without a code-set table converts as the host's.
    if (cCodePageNumber == kHostCodePage ||
        (PCHARSET != nullptr && !PCHARSET->AddCP(static_cast<Sets>(static_cast<int16_t>(cCodePageNumber & 0xFFFF))))) {
        // The set PCHARSET converts to is preferred, and the caller's code page is used only
        // without PCHARSET. In that case a worksheet code page other than 1 is kept as it is.
        cCodePageNumber = PCHARSET != nullptr ? static_cast<uint16_t>(PCHARSET->GetPlatSet()) : host;
    }
    return 0;
}

// The store is made by the first record that needs it, so a worksheet without such records leaves
// it null and callers must test for that. A store that is not usable is deleted, and the next call
// tries again.
CStyleAttributeFile* CCelsioMain::Styles(CMyFileIO* stream) {
    if (StyleAttrRecord == nullptr) {
        StyleAttrRecord = QpNew<CStyleAttributeFile>(stream, 1);
        if (StyleAttrRecord != nullptr && !StyleAttrRecord->IsUsable()) {
            delete StyleAttrRecord;
            StyleAttrRecord = nullptr;
        }
    }
    return StyleAttrRecord;
}

// Turns 0-based positions into counts: a cell at row 9, column 3 makes the extent at least 10 rows
// by 4 columns. Extents only grow, up to kMaxRows and kMaxColumns. The worksheet is used directly
// as an index, so it must come from a MakeAddress that succeeded.
void CCelsioMain::GrowExtent(uint8_t worksheet, uint32_t row, uint32_t column) {
    DIMENSIONS& d = Dimensions[worksheet];
    const uint32_t rows = row + 1 < kMaxRows ? row + 1 : kMaxRows;
    const uint32_t columns = column + 1 < kMaxColumns ? column + 1 : kMaxColumns;
    if (rows > static_cast<uint32_t>(d.row)) d.row = static_cast<int16_t>(rows);
    if (columns > d.col) d.col = static_cast<uint16_t>(columns);
}

// One packed record holds many cells of a column. Entries with formatting but no value are passed
// over, so they do not make the table larger.
void CCelsioMain::PackedExtents() {
    const CCelsioRecord& record = *CurrentRecord;
    CPackedWalk walk(record);
    PackedEntry entry;
    while (walk.Next(&entry)) {
        CellAddress a;
        if (!CPackedWalk::HasValue(entry.kind) ||
            !MakeAddress(record.GetWordFromInformation(0), entry.row, record.GetWordFromInformation(2), &a)) {
            continue;
        }
        GrowExtent(a.worksheet, a.row, a.column);
    }
}

void CCelsioMain::ParseWholeFile(CMyFileIO* stream) {
    CCelsioRecord& record = *CurrentRecord;
    while (record.GetNextRecord() && record.GetRecordType() != kKZ2EndOfFile) {
        switch (record.GetRecordType()) {
            case kFont:
                if (CStyleAttributeFile* styles = Styles(stream)) styles->AddFontRecordToFile(record);
                break;
            case kPackedColumn: PackedExtents(); break;
            case kLabelRecord:
            case kFormulaRecord: {
                // The words at 0, 4 and 2 go in as worksheet, row and column. PlaceTextCell reads
                // them the same way, and the two must agree or the table is sized for other cells.
                CellAddress a;
                if (MakeAddress(record.GetWordFromInformation(0), record.GetWordFromInformation(4),
                                record.GetWordFromInformation(2), &a)) {
                    GrowExtent(a.worksheet, a.row, a.column);
                }
                break;
            }
            case kNamedCells1:
            case kNamedCells2: AddCellToRangeList(); break;
            case kNamedNames: AddNameToRangeList(); break;
            case kActiveSheet: {
                // 0 stands for worksheet 0 as 1 does.
                const uint16_t sheet = record.GetWordFromInformation(41);
                // The stored number counts from 1, so 3 selects worksheet 2. A number above
                // kWorksheets is ignored, and a later record replaces an earlier one.
                if (sheet > kWorksheets) break;
                if (ACTIVEWORKSHEET == nullptr) ACTIVEWORKSHEET = QpNew<CCell>(static_cast<int16_t>(0));
                if (ACTIVEWORKSHEET != nullptr) ACTIVEWORKSHEET->SetWorksheet(static_cast<uint8_t>(sheet == 0 ? 0 : sheet - 1));
                break;
            }
            case kStyle1:
            case kStyle2:
                if (CStyleAttributeFile* styles = Styles(stream)) styles->AddRecordToFile(record);
                break;
            case kDefaultOrRow:
                // Byte 0 tells what the record holds: 8 is a default style type, 1 is row
                // information, and other values are skipped.
                if (record.GetByteFromInformation(0) == 8) {
                    if (CStyleAttributeFile* styles = Styles(stream)) styles->SetDefaultType(record);
                } else if (record.GetByteFromInformation(0) == 1) {
                    SetRowInformation();
                }
                break;
            case kInheritance:
                if (CStyleAttributeFile* styles = Styles(stream)) styles->AddDimensionRecord(record);
                break;
            default: break;
        }
    }
    // Ordering waits until the loop is over, because records of these kinds may still arrive up to
    // the end.
    if (StyleAttrRecord != nullptr) StyleAttrRecord->OrderInheritance();
    if (cRowInformation != nullptr) cRowInformation->Order();
    // The cell loop reads the worksheet again from its BOF.
    record.RewindRecordFile();
}

void CCelsioMain::SetRowInformation() {
    const CCelsioRecord& record = *CurrentRecord;
    // The length is tested first. Records that fail either test leave cRowInformation as it is,
    // possibly null, which SendRowHeights accepts.
    if (record.GetRecordLength() < 19 || record.GetByteFromInformation(6) != 3) return;
    if (cRowInformation == nullptr) cRowInformation = QpNew<CRowHeights>();
    if (cRowInformation != nullptr) cRowInformation->Add(record);
}

void CCelsioMain::SendRowHeights(uint8_t worksheet, uint16_t rows) {
    if (cRowInformation == nullptr) return;
    const CCell& first = cpRange->FirstCell;
    // Passes the worksheet row that is row 0 of the table, with the same shift that SendCellToHost
    // applies, so heights and cells line up.
    cRowInformation->Send(Table, worksheet, worksheet == first.GetWorksheet() ? first.GetRow() : 0, rows);
}

// ---- tables -------------------------------------------------------------------------------------

void CCelsioMain::OpenTable(CFBlackBox* bbox, uint8_t worksheet) {
    if (bbox == nullptr) return;
    const CCell& first = cpRange->FirstCell;
    const CCell& last = cpRange->LastCell;
    // The count is kept in a signed field; the cast reads it back as unsigned.
    uint32_t rows = static_cast<uint16_t>(Dimensions[worksheet].row);
    uint32_t columns = Dimensions[worksheet].col;
    const uint32_t r0 = worksheet == first.GetWorksheet() ? first.GetRow() : 0;
    const uint32_t c0 = worksheet == first.GetWorksheet() ? first.GetColumn() : 0;
    // The extent is first shortened by the rows before the range, then cut at its last row. With
    // 20 rows used and a range from row 5 to row 9 on one worksheet, 20 - 5 = 15 is cut to 9 - 5 +
    // 1 = 5. With 8 rows used, 3 remain and the cut changes nothing.
    rows = rows > r0 ? rows - r0 : 0;
    columns = columns > c0 ? columns - c0 : 0;
    if (worksheet == last.GetWorksheet()) {
        const uint32_t lastRows = last.GetRow() >= r0 ? last.GetRow() - r0 + 1 : 0;
        const uint32_t lastColumns = last.GetColumn() >= c0 ? last.GetColumn() - c0 + 1 : 0;
        if (lastRows < rows) rows = lastRows;
        if (lastColumns < columns) columns = lastColumns;
    }
    // A worksheet whose cells are all formatted but empty has an extent of 0, and the table still
    // needs one cell.
    if (rows < 1) rows = 1;
    if (columns < 1) columns = 1;
    Table = bbox->StartTableText(static_cast<uint16_t>(rows), static_cast<uint16_t>(columns));
    cTableRows = static_cast<uint16_t>(rows);
    if (Table != nullptr) SendRowHeights(worksheet, cTableRows);
}

void CCelsioMain::EndTable(CFBlackBox* bbox) {
    if (Table == nullptr) return;
    const uint16_t columns = Table->GetNumCols();
    if (columns != 0) {
        // The columns share the page width less the margins: 12240 - 4320 = 7920 twips, or 396
        // points. Four columns get 6,488,064 units each, which is 99 points. This must come before
        // EndTableText, after which Table is no longer used.
        Table->SetDefaultColWidth(
            static_cast<int32_t>((TwipsToUnits(kPageTwips) - TwipsToUnits(kMarginTwips)) / columns));
    }
    bbox->EndTableText();
    Table = nullptr;
}

// With a null bbox the waiting cell is discarded instead of sent.
void CCelsioMain::SendBufferedCell(CFBlackBox* bbox) {
    if (BufferedCell == nullptr) return;
    BufferedCell->SendAsText(bbox);
    delete BufferedCell;
    BufferedCell = nullptr;
}

void CCelsioMain::CheckIfNeedTable(CCell* cell, CFBlackBox* bbox) {
    // A buffered cell means that no value has been set aside yet, so it is too early for a table.
    // Once CheckForBufferedCell has swapped in an unbuffered cell, the next call opens one.
    if (Table != nullptr || cell == nullptr || cell->IsCellBuffered()) return;
    // The waiting cell is the table's first.
    OpenTable(bbox, BufferedCell != nullptr ? BufferedCell->GetWorksheet() : cell->GetWorksheet());
    // If the table could not be opened, the waiting cell is kept and can still go out as a
    // paragraph.
    if (Table == nullptr || BufferedCell == nullptr) return;
    if (CFText* text = BufferedCell->GetHostCell()) Table->SetCurrentCell(text, 0, 0);
    // The text now belongs to the table, so only the cell object is deleted.
    BufferedCell->SetHostCell(nullptr);
    delete BufferedCell;
    BufferedCell = nullptr;
}

// Each worksheet gets a table of its own. The old one must be ended first, as Table holds one at a
// time.
void CCelsioMain::StartNewTable(CFBlackBox* bbox, CCell* cell) {
    SendBufferedCell(bbox);
    EndTable(bbox);
    OpenTable(bbox, cell->GetWorksheet());
}

// Sets the first cell aside and gives the caller an unbuffered one in its place, which is why the
// pointer itself is passed by address. The caller must not keep an older copy of the pointer.
void CCelsioMain::CheckForBufferedCell(CCell** cell) {
    if (!(*cell)->IsCellBuffered()) return;
    CCell* next = QpNew<CCell>(static_cast<int16_t>(0));
    if (next == nullptr) return;
    // The address is copied because ProcessRecords tests it against the range afterwards, and the
    // next cell's worksheet is compared with it.
    next->SetCell((*cell)->GetWorksheet(), (*cell)->GetRow(), (*cell)->GetColumn());
    SendBufferedCell(nullptr);
    BufferedCell = *cell;
    *cell = next;
}

// ---- cells --------------------------------------------------------------------------------------

int16_t CCelsioMain::GetNextCell() {
    while (CurrentRecord->GetNextRecord()) {
        const uint16_t type = CurrentRecord->GetRecordType();
        // The end record stops the walk even if more bytes follow it.
        if (type == kKZ2EndOfFile) return 0;
        if (IsCellRecord(type)) return 1;
    }
    return 0;
}

// Makes the style current in the store. The senders receive the store without an index, so this
// has to come before the cell's attributes are set.
void CCelsioMain::FindStyle(uint8_t index, uint8_t entry) {
    if (StyleAttrRecord != nullptr) StyleAttrRecord->FindAttributeRecord(index, entry);
}

// Sends the entries one by one, each as a cell. With values in rows 0, 1 and 2 of the range, the
// first is set aside, the second opens the table and moves the first into it, and the third goes
// straight to the table.
void CCelsioMain::SendPackedColumn(CCell** cell, CFBlackBox* bbox) {
    const CCelsioRecord& record = *CurrentRecord;
    CPackedWalk walk(record);
    PackedEntry entry;
    while (walk.Next(&entry)) {
        CellAddress a;
        if (!MakeAddress(record.GetWordFromInformation(0), entry.row, record.GetWordFromInformation(2), &a)) continue;
        // Taken before SetCell overwrites it, to notice a change of worksheet below.
        const uint8_t noted = (*cell)->GetWorksheet();
        (*cell)->SetCell(a.worksheet, a.row, a.column);
        // The cell keeps this address even when the entry is skipped, so the record's last usable
        // entry decides whether ProcessRecords goes on.
        if (IsInRange(**cell, *cpRange) != kInside) continue;
        if (!cbIsMerge) {
            CheckIfNeedTable(*cell, bbox);
            if (Table != nullptr && a.worksheet != noted) StartNewTable(bbox, *cell);
            // Drops the previous cell's text. A formatted empty cell never calls SendCellToHost,
            // and its borders would otherwise reach the cell before. In merge mode the pointer
            // must stay, since it is the running text.
            if (!(*cell)->IsCellBuffered()) (*cell)->SetHostCell(nullptr);
        }
        const uint8_t index = record.GetByteFromInformation(entry.offset + 1);
        const uint8_t styleEntry = record.GetByteFromInformation(entry.offset + 2);
        const uint16_t lastColumn = Dimensions[a.worksheet].col;
        if (CPackedWalk::HasValue(entry.kind)) {
            (*cell)->SendCellToHost(Table, &cpRange->FirstCell, bbox, cbIsMerge, lastColumn);
            FindStyle(index, styleEntry);
            // The value begins 5 bytes into the entry, after the style bytes at 1 and 2. Kind 1 is
            // a packed 16-bit word; the other kinds with a value are 10-byte reals.
            const uint16_t at = static_cast<uint16_t>(entry.offset + 5);
            if (entry.kind == 1) {
                CSmallNum number(CurrentRecord, at, StyleAttrRecord, *cell, bbox, cbIsMerge);
                number.SendNumberToHost(*cell, StyleAttrRecord, cCodePageNumber, number.cNumberFloat, cbIsMerge, Table,
                                        &cpRange->FirstCell, bbox);
            } else {
                CFloatNum number(CurrentRecord, at, StyleAttrRecord, *cell, bbox, cbIsMerge);
                number.SendNumberToHost(*cell, StyleAttrRecord, cCodePageNumber, number.cNumberFloat, cbIsMerge, Table,
                                        &cpRange->FirstCell, bbox);
            }
        } else if (!cbIsMerge) {
            FindStyle(index, styleEntry);
            SetBorderAndColor(*cell, StyleAttrRecord, ATTRLABEL, 1, Table, &cpRange->FirstCell, bbox);
        }
        // Done for each entry, so that the second value of the same record already finds an
        // unbuffered cell.
        if (!cbIsMerge) CheckForBufferedCell(cell);
    }
}

// The shared first half of labels and formulas. False means that no host text was prepared and the
// caller must send nothing. It does not open the first table itself; ProcessRecords has called
// CheckIfNeedTable by then.
bool CCelsioMain::PlaceTextCell(CCell* cell, CFBlackBox* bbox) {
    const CCelsioRecord& record = *CurrentRecord;
    CellAddress a;
    if (!MakeAddress(record.GetWordFromInformation(0), record.GetWordFromInformation(4), record.GetWordFromInformation(2),
                     &a)) {
        return false;
    }
    const uint8_t noted = cell->GetWorksheet();
    cell->SetCell(a.worksheet, a.row, a.column);
    if (IsInRange(*cell, *cpRange) != kInside) return false;
    if (!cbIsMerge) {
        if (Table != nullptr && a.worksheet != noted) StartNewTable(bbox, cell);
        if (!cell->IsCellBuffered()) cell->SetHostCell(nullptr);
    }
    FindStyle(record.GetByteFromInformation(8), record.GetByteFromInformation(9));
    cell->SendCellToHost(Table, &cpRange->FirstCell, bbox, cbIsMerge, Dimensions[a.worksheet].col);
    return true;
}

void CCelsioMain::SendLabel(CCell* cell, CFBlackBox* bbox) {
    if (!PlaceTextCell(cell, bbox)) return;
    // Offset 0 selects the label layout, with the text at byte 12.
    CLabel label(CurrentRecord, 0);
    label.SendLabelToHost(cell, cCodePageNumber, StyleAttrRecord, cbIsMerge, Table, &cpRange->FirstCell, bbox);
}

void CCelsioMain::SendFormula(CCell* cell, CFBlackBox* bbox) {
    if (!PlaceTextCell(cell, bbox)) return;
    const CCelsioRecord& record = *CurrentRecord;
    // These are the last two bytes of the real at 10, its sign and exponent. 0xFF 0x7F marks a
    // string, while 0xFF 0xFF is a special number that CFloatNum handles.
    const bool isString = record.GetByteFromInformation(18) == 0xFF && record.GetByteFromInformation(19) == 0x7F;
    if (!isString) {
        CFloatNum number(CurrentRecord, kFormulaRealAt, StyleAttrRecord, cell, bbox, cbIsMerge);
        number.SendNumberToHost(cell, StyleAttrRecord, cCodePageNumber, number.cNumberFloat, cbIsMerge, Table,
                                &cpRange->FirstCell, bbox);
        return;
    }
    // The string is the next record, unless that is a cell or the end: then
    // the cell says "String" and the record is read as usual.
    const uint16_t next = CurrentRecord->NextRecordType();
    if (next == kKZ2EndOfFile || IsCellRecord(next)) {
        CLabel label(static_cast<uint16_t>(1017));
        label.SendLabelToHost(cell, cCodePageNumber, StyleAttrRecord, cbIsMerge, Table, &cpRange->FirstCell, bbox);
        return;
    }
    // Takes the string record out of the walk, so the main loop goes on with the record after it.
    CurrentRecord->GetNextRecord();
    CLabel label(CurrentRecord, kFormulaStringAt);
    label.SendLabelToHost(cell, cCodePageNumber, StyleAttrRecord, cbIsMerge, Table, &cpRange->FirstCell, bbox);
}

void CCelsioMain::ProcessCellRecord(CCell** cell, CFBlackBox* bbox) {
    switch (CurrentRecord->GetRecordType()) {
        case kPackedColumn: SendPackedColumn(cell, bbox); break;
        case kLabelRecord: SendLabel(*cell, bbox); break;
        case kFormulaRecord: SendFormula(*cell, bbox); break;
        default: break;
    }
}

CCelsioMain::return_type CCelsioMain::ProcessRecords(CFBlackBox* bbox, CMyFileIO*) {
    if (bbox == nullptr || CurrentRecord == nullptr || cpRange == nullptr) return FINISHED;
    // In table mode the cell starts buffered and owns its text until it is known whether a table
    // follows. Merge mode writes to a stream and needs no buffering.
    CCell* cell = QpNew<CCell>(static_cast<int16_t>(cbIsMerge ? 0 : 1));
    if (cell == nullptr) return FINISHED;
    Text = bbox->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
    CurrentRecord->RewindRecordFile();
    while (!cbNothingToImport && GetNextCell()) {
        // Must come before the record is processed, as PlaceTextCell sends into whatever table is
        // open. The cell still has the previous address here.
        if (!cbIsMerge) CheckIfNeedTable(cell, bbox);
        ProcessCellRecord(&cell, bbox);
        // Cells are expected in range order: the first one past the range ends the loop, while one
        // that is neither inside nor past is skipped. A record with no usable address leaves the
        // previous cell to be tested.
        const int16_t where = IsInRange(*cell, *cpRange);
        if (where == kInside && !cbIsMerge) CheckForBufferedCell(&cell);
        else if (where == kPast) break;
    }
    // The merge text ends before the main text, with its last value.
    if (cbIsMerge) cell->EndMergeText(bbox);
    // Opening a table takes in the waiting cell, so what remains is either a table to close or at
    // most one cell to send as a paragraph.
    if (Table != nullptr) EndTable(bbox);
    else SendBufferedCell(bbox);
    if (Text != nullptr && bbox->GetCurrentTextStream() == Text) bbox->EndTextStream();
    Text = nullptr;
    // A cell that is still buffered owns its text. Otherwise the text is the table's and must not
    // be deleted here.
    if (cell->IsCellBuffered()) delete cell->GetHostCell();
    delete cell;
    return FINISHED;
}

}  // namespace QP_WORKSHEET_NS
