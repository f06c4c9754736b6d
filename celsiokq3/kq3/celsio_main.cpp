/*
 * Drives a worksheet import as a resumable loop over records. Initialize has to succeed first: it
 * makes the reader and the code set and recognises the file by its first record. ProcessRecords
 * may then be called repeatedly; the first call does the set-up, and cState tells a later call
 * whether a cell already read is still waiting. Each cell record gives the table its location, is
 * tested against the import range and goes out as a label or a number, with formatting chosen by
 * cbIsKQ4. Finish releases what the driver holds.
 */
#include "celsiokq3/kq3/celsio_main.h"

#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/cell_format.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/kq4_presentation.h"
#include "celsiokq3/messages.h"
#include "celsiokq3/range_choice.h"
#include "celsiokq3/record.h"
#include "celsiokq3/tz3_record.h"
#include "filtlib/alloc.h"
#include "filtlib/char_set.h"

namespace QP_WORKSHEET_NS {

namespace {

constexpr uint16_t kBOFKQ3 = 0x1000;
constexpr uint16_t kBOFKQ4 = 0x1002;
constexpr uint16_t kBOFRevision = 4;
constexpr uint16_t kTricodeOffset = 16;

// The fixed fields the filter reads: a cell's address (row, worksheet,
// column) and a row format's worksheet and row.
const CRecordFields kRecordFields[] = {
    {CCelsioRecord::kRowFormat, 4},   {CCelsioRecord::kOtherCell14, 4}, {CCelsioRecord::kOtherCell15, 4},
    {CCelsioRecord::kLabel, 4},       {CCelsioRecord::kNumber, 4},      {CCelsioRecord::kSmallNumber, 4},
    {CCelsioRecord::kFormula, 4},     {CCelsioRecord::kFormulaString, 4},
};

// Relies on the cell record types having consecutive values from kOtherCell14 to kFormulaString; a
// row format record is not a cell.
bool IsCellType(uint16_t type) {
    return type >= CCelsioRecord::kOtherCell14 && type <= CCelsioRecord::kFormulaString;
}

}  // namespace

CCelsioMain::CCelsioMain(CMyFileIO* worksheet)
    : CurrentRecord(nullptr),
      pCharSet(nullptr),
      MyFileIO(worksheet),
      TZ3Record(nullptr),
      KQ4FormatRecord(nullptr),
      TZ3File(nullptr),
      FormatInfo(nullptr),
      cbIsKQ4(0),
      Text(nullptr),
      cTricodeGroupNumber(0),
      cState(NO_VALUE),
      cbAnyCell(0) {}

CCelsioMain::~CCelsioMain() { Finish(); }

// A failure returns 0 and leaves the objects made so far in their members, where Finish, called by
// the destructor, releases them.
int16_t CCelsioMain::Initialize(CFilterInformation* info) {
    if (!info || !MyFileIO) return 0;
    CurrentRecord = QpNew<CCelsioRecord>(MyFileIO);
    if (!CurrentRecord) return 0;
    CurrentRecord->SetFieldLengths(kRecordFields, sizeof kRecordFields / sizeof kRecordFields[0]);
    // The code set exists before the pre-scan converts range names.
    pCharSet = QpNew<CFCharSet>(info->FileCallBackHandle(), static_cast<Sets>(info->GetCodePageNumber()));
    if (!pCharSet) return 0;
    cCelsioTable.SetCharSet(pCharSet);
    if (!IsCelsioFile(info)) return 0;
    // Only a KQ3 worksheet asks for a side file. The stream belongs to the driver until SetUp
    // hands it to TZ3Record.
    TZ3File = cbIsKQ4 ? nullptr : MyFileIO->GetAFormatFile();
    TZ3Record = nullptr;
    KQ4FormatRecord = nullptr;
    FormatInfo = nullptr;
    return 1;
}

int16_t CCelsioMain::IsCelsioFile(CFilterInformation* info) {
    if (!CurrentRecord->GetNextRecord() || CurrentRecord->GetRecordType() != CCelsioRecord::kBOF)
        return 0;
    const uint16_t kind = CurrentRecord->GetWordFromInformation(0);
    const uint16_t revision = CurrentRecord->GetWordFromInformation(2);
    if (revision != kBOFRevision) return 0;
    if (kind == kBOFKQ3) cbIsKQ4 = 0;
    else if (kind == kBOFKQ4) cbIsKQ4 = 1;
    else return 0;
    cTricodeGroupNumber = CurrentRecord->GetByteFromInformation(kTricodeOffset);
    cCelsioTable.SetTricode(cTricodeGroupNumber);
    // A preview skips this scan, since its range is the fixed one from SetPreviewRange.
    if (!info->GetFirstRecordOnly()) cCelsioTable.GetDiminsions(CurrentRecord, info);
    return 1;
}

int16_t CCelsioMain::IsPreviewMerge(CFilterInformation* info) const {
    return info && info->GetFirstRecordOnly() && info->IsAMerge();
}

void CCelsioMain::SetPreviewRange() {
    CRangeDefinition* range = cCelsioTable.GetRange();
    if (!range) return;
    range->FirstCell.SetCell(0, 0, 0);
    range->LastCell.SetCell(0, 0, CCell::kLastColumn);
    // The fixed range replaces a named one, so SkipToFormatRecord must find no name left to
    // resolve.
    range->SetNeedToMatchName(0);
}

// Runs once, because ProcessRecords does not return with cState still at NO_VALUE. The order
// matters: KQ4FormatRecord has to exist before SkipToFormatRecord, whose CheckRecord feeds it
// extension records, and FormatInfo is made last because it takes that reader and starts from the
// record where the skipping stopped.
void CCelsioMain::SetUp(CFBlackBox* bbox, CFilterInformation* info) {
    const int16_t previewMerge = IsPreviewMerge(info);
    if (!cbIsKQ4 && !TZ3Record) {
        // The reader owns the side file; a preview in merge mode reads no
        // formatting.
        CMyFileIO* sideFile = previewMerge ? nullptr : TZ3File;
        // Ownership moves to the reader, so the member is cleared to keep Finish from deleting the
        // stream a second time. In a preview merge sideFile is null, TZ3File stays set and Finish
        // deletes it.
        if (sideFile) TZ3File = nullptr;
        TZ3Record = QpNew<CTZ3Record>(sideFile, bbox);
        if (!TZ3Record) delete sideFile;
    }
    if (cbIsKQ4 && !KQ4FormatRecord && !previewMerge) {
        KQ4FormatRecord = QpNew<CKQ4PresentationRecord>(MyFileIO, cTricodeGroupNumber);
        if (KQ4FormatRecord) KQ4FormatRecord->SetCharSet(pCharSet);
    }
    if (SkipToFormatRecord(bbox, info)) {
        FormatInfo = QpNew<CFormat>(CurrentRecord, MyFileIO, cbIsKQ4, KQ4FormatRecord, bbox,
                                    &cCelsioTable);
    } else {
        cState = MYPASSWORD;
        return;  // nothing is imported: no stream is opened
    }
    if (!cCelsioTable.IsMerge() && bbox)
        Text = bbox->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
}

// Leaves the loop in one of three ways: a password found by SetUp, no further cell, or a row
// change in merge mode. For example, with cells in rows 0, 0 and 1, the third cell ends the call
// with NEED_TO_RETURN once IsTimeToReturn reports the change; the next call sets the state back to
// NO_VALUE and processes that cell without reading another record.
CCelsioMain::return_type CCelsioMain::ProcessRecords(CFBlackBox* bbox, CFilterInformation* info) {
    cCelsioTable.SetBBox(bbox);
    cCelsioTable.SetTricode(cTricodeGroupNumber);
    if (cState == NO_VALUE) SetUp(bbox, info);
    while (cState != MYPASSWORD) {
        if (cState == NEED_TO_RETURN) {
            // The row change that made the call return still has its cell.
            cState = NO_VALUE;
        } else {
            if (!GetNextCell()) {
                cState = FINISHED;
                break;
            }
            // The location is stored before the two questions below, which are given no record of
            // their own.
            cCelsioTable.SetCellLocation(CurrentRecord);
            if (cCelsioTable.IsTimeToReturn()) {
                cState = NEED_TO_RETURN;
                break;
            }
        }
        if (cCelsioTable.IsInRange(nullptr)) {
            // Records that a cell lay in the range, even one of the types for which
            // ProcessCellRecord sends nothing. A worksheet whose cells all fall outside the range
            // therefore ends as NO_DATA_SENT.
            cbAnyCell = 1;
            ProcessCellRecord(bbox, info);
        }
    }
    // NEED_TO_RETURN skips this step, so the table and the text stream stay open for the next
    // call.
    if (cState == FINISHED || cState == MYPASSWORD) EndImport();
    if (cState == FINISHED && !cbAnyCell) cState = NO_DATA_SENT;
    return cState;
}

// Closes in order: trailing formats while the table still accepts cells, then the table, then the
// text stream around it.
void CCelsioMain::EndImport() {
    CCell* current = cCelsioTable.GetCurrentCell();
    if (KQ4FormatRecord && !cCelsioTable.IsMerge() && cCelsioTable.GetLastUsedCell() && current) {
        // The formatted empty cells after the last cell that held data.
        if (CRangeDefinition* range = cCelsioTable.GetRange())
            range->LastCell.SetWorksheet(current->GetWorksheet());
        *cCelsioTable.GetLastUsedCell() = *current;
        // The last argument is 1 here and 0 in SendGapFormats, which tells the end of the import
        // from a gap before another cell. The range and the last used cell are adjusted first
        // because this call gets its limits from the table.
        KQ4FormatRecord->SendNoDataFormats(&cCelsioTable, FormatInfo, 1);
    }
    cCelsioTable.FinishCelsioTable();
    if (Text) {
        CFBlackBox* bbox = cCelsioTable.GetBBox();
        // The stream is ended only while it is still the current one. Text is cleared in either
        // case, so it is not ended twice.
        if (bbox && bbox->GetCurrentTextStream() == Text) bbox->EndTextStream();
        Text = nullptr;
    }
}

// Looks at the type of the next record before reading it, so the first cell is left for
// GetNextCell to read. With records A, B and a label, A and B pass through CheckRecord and the
// loop stops with B current. A failed read also ends the loop and still counts as success; only a
// password gives 0.
int16_t CCelsioMain::SkipToFormatRecord(CFBlackBox* bbox, CFilterInformation* info) {
    for (;;) {
        if (!CheckRecord(bbox, info)) return 0;
        const uint16_t next = CurrentRecord->NextRecordType();
        if (next == CCelsioRecord::kRowFormat || next == CCelsioRecord::kEndOfFile || IsCellType(next))
            break;
        if (!CurrentRecord->GetNextRecord()) break;
    }
    CRangeDefinition* range = cCelsioTable.GetRange();
    // Names can be resolved only now, after the loop has collected the kExtWorksheetName records
    // through CheckRecord.
    if (range && range->NeedToMatchName() && !(info && info->GetFirstRecordOnly()))
        ResolveRangeName(range, cCelsioTable.GetNamedRangeList(), bbox);
    return 1;
}

// Acts on the current record without moving the reader. The first word of an extension record
// selects its subtype; subtypes not handled here go to KQ4FormatRecord, and are dropped when there
// is none, as for KQ3.
int16_t CCelsioMain::CheckRecord(CFBlackBox* bbox, CFilterInformation* info) {
    switch (CurrentRecord->GetRecordType()) {
        case CCelsioRecord::kPassword:
            DoMessageBox(IDS_PASSWORD, IDS_CAPTION, 0, bbox, nullptr);
            return 0;
        case CCelsioRecord::kExtension:
            if (IsPreviewMerge(info)) break;
            switch (CurrentRecord->GetWordFromInformation(0)) {
                case CCelsioRecord::kExtWorksheetName:
                    cCelsioTable.AddNamedRange(CurrentRecord, info);
                    break;
                case CCelsioRecord::kExtRowHeights:
                    cCelsioTable.SetRowInformation(CurrentRecord);
                    break;
                default:
                    if (KQ4FormatRecord) KQ4FormatRecord->AddNewRecordToFile(CurrentRecord, bbox);
                    break;
            }
            break;
        default:
            break;
    }
    return 1;
}

int16_t CCelsioMain::GetNextCell() {
    // A read that fails (end, truncated or oversized record) stops the
    // reader, which then reports the end-of-file type.
    for (;;) {
        if (!CurrentRecord->GetNextRecord()) return 0;
        const uint16_t type = CurrentRecord->GetRecordType();
        if (type == CCelsioRecord::kEndOfFile) return 0;
        // Records of other types are passed over, row formats included.
        if (IsCellType(type)) return 1;
    }
}

void CCelsioMain::ProcessCellRecord(CFBlackBox* bbox, CFilterInformation*) {
    switch (CurrentRecord->GetRecordType()) {
        case CCelsioRecord::kLabel:
            SendLabel(bbox, 0);
            break;
        case CCelsioRecord::kFormulaString:
            SendLabel(bbox, 1);
            break;
        case CCelsioRecord::kNumber:
        case CCelsioRecord::kFormula:
        case CCelsioRecord::kSmallNumber:
            // A value followed by its string at the same address is one
            // string cell, whatever its special code says.
            if (CNumber::FollowedByString(CurrentRecord) && GetNextCell()) {
                // GetNextCell has moved CurrentRecord from the value to its string, so the label
                // is built from the text. The table's location needs no update because both
                // records share one address.
                SendLabel(bbox, 1);
                break;
            }
            SendNumber(bbox, CurrentRecord->GetRecordType());
            break;
        default:
            break;  // 0x14, 0x15
    }
}

void CCelsioMain::SendGapFormats() {
    if (!KQ4FormatRecord || cCelsioTable.IsMerge()) return;
    const CCell* last = cCelsioTable.GetLastUsedCell();
    const CCell* current = cCelsioTable.GetCurrentCell();
    if (!last || !current) return;
    // With the last used cell at row 4, column 2, a current cell at row 4, column 3 leaves no gap.
    // At column 5 the formats of columns 3 and 4 are still due, and a change of row or worksheet
    // always counts as a gap.
    const bool nextRight = last->GetWorksheet() == current->GetWorksheet() &&
                           last->GetRow() == current->GetRow() &&
                           current->GetColumn() == last->GetColumn() + 1;
    if (!nextRight) KQ4FormatRecord->SendNoDataFormats(&cCelsioTable, FormatInfo, 0);
}

// Builds the label, prepares the formatted host cell and only then sends the text. If the label
// cannot be allocated, the cell is skipped.
void CCelsioMain::SendLabel(CFBlackBox* bbox, int16_t formulaString) {
    CLabel* label = QpNew<CLabel>(CurrentRecord, formulaString);
    if (!label) return;
    CCell* cell = cCelsioTable.GetCurrentCell();
    const int16_t merge = cCelsioTable.IsMerge();
    int16_t send = 1;
    int16_t labelMerge = merge;
    if (cbIsKQ4) {
        // Earlier empty cells go first, so the host receives cells in worksheet order.
        SendGapFormats();
        if (merge || !KQ4FormatRecord) {
            GetQuillpadCell();
        } else {
            CFormatRecord* rowFormat =
                FormatInfo ? FormatInfo->SetRecordTo(cell->GetRow(), cell->GetWorksheet(), cell->GetColumn())
                           : nullptr;
            KQ4FormatRecord->SendFormat(&cCelsioTable, rowFormat, nullptr);
        }
    } else {
        send = SendSideFileFormat();
        labelMerge = 0;  // the prefix's alignment applies in merge mode too
    }
    // The host cell is fetched this late because the branches above are what open it. send can be
    // 0 only for KQ3, when SendSideFileFormat declines the cell.
    if (send && cell) label->SendLabelToHost(cell->GetHostCell(), cTricodeGroupNumber, pCharSet, bbox, labelMerge);
    delete label;
}

// Exactly one of small and real is set, and number is the same object seen through its base. The
// concrete pointers are used for sending and for deleting, so the object is freed once and through
// its own type.
void CCelsioMain::SendNumber(CFBlackBox* bbox, uint16_t type) {
    CCell* cell = cCelsioTable.GetCurrentCell();
    if (!cell) return;
    const int16_t merge = cCelsioTable.IsMerge();
    CNumber* number = nullptr;
    CSmallNum* small = nullptr;
    CFloatNum* real = nullptr;
    if (type == CCelsioRecord::kSmallNumber) number = small = QpNew<CSmallNum>(CurrentRecord, FormatInfo, cell, bbox, merge);
    else number = real = QpNew<CFloatNum>(CurrentRecord, FormatInfo, cell, bbox, merge);
    if (!number) return;
    CKQ4PresentationAttributes* attributes = nullptr;
    int16_t send = 1;
    if (cbIsKQ4) {
        SendGapFormats();
        if (KQ4FormatRecord) {
            // Merge mode: the number still gets its text, and the
            // presentation its currency and negative settings.
            if (merge) GetQuillpadCell();
            // The attributes are kept for SendNumberToHost, which takes the currency and negative
            // settings from them; they stay null for KQ3 and when there is no presentation reader.
            attributes = KQ4FormatRecord->SendFormat(&cCelsioTable, number->GetRowFormat(), nullptr);
        } else {
            GetQuillpadCell();
        }
    } else {
        send = SendSideFileFormat();
    }
    if (send) {
        if (small) small->SendNumberToHost(cell, cell->GetHostCell(), bbox, merge, attributes);
        else real->SendNumberToHost(cell, cell->GetHostCell(), bbox, merge, attributes);
    }
    delete small;
    delete real;
}

// Without a side-file reader the cell is opened unformatted, and its value may go out if the host
// supplied a text for it.
int16_t CCelsioMain::SendSideFileFormat() {
    if (TZ3Record) return TZ3Record->SendFormat(&cCelsioTable);
    return GetQuillpadCell() != nullptr;
}

CFText* CCelsioMain::GetQuillpadCell() {
    // Merge mode sends cells without a table; otherwise the first cell to get here starts one.
    if (!cCelsioTable.IsMerge() && !cCelsioTable.GetHostTable()) cCelsioTable.StartTable(nullptr);
    return cCelsioTable.SendCellToHost(nullptr);
}

int16_t CCelsioMain::GetMacroParams(CFilterInformation* info) {
    if (!info || !info->HasMacroParams()) return 0;
    int16_t merge = 0;
    const int16_t request = ApplyMacroParams(info->GetMacroParams(), info->GetMacroParamsSize(),
                                             cCelsioTable.GetActiveWorksheet(), cCelsioTable.GetRange(),
                                             &merge);
    // Merge mode is only switched on here: parameters that don't ask for it leave the table's
    // setting alone.
    if (merge) cCelsioTable.SetMerge(1);
    return request == MACRO_NONE ? 0 : 1;
}

// Each pointer is cleared after its delete, so a second call, such as the destructor's after an
// explicit one, finds nothing to free.
void CCelsioMain::Finish() {
    // Temporary streams go before the worksheet stream, which holds the
    // stream callbacks they use.
    delete FormatInfo;
    FormatInfo = nullptr;
    delete TZ3File;
    TZ3File = nullptr;
    delete TZ3Record;
    TZ3Record = nullptr;
    delete KQ4FormatRecord;
    KQ4FormatRecord = nullptr;
    // Freed here although the table holds it, because the table is a member that outlives this
    // call while the worksheet stream does not.
    delete cCelsioTable.cRowInformation;
    cCelsioTable.cRowInformation = nullptr;
    delete CurrentRecord;
    CurrentRecord = nullptr;
    delete MyFileIO;
    MyFileIO = nullptr;
    // The table lets go of the code set before it is deleted, so it is not left with a dangling
    // pointer.
    cCelsioTable.SetCharSet(nullptr);
    delete pCharSet;
    pCharSet = nullptr;
    Text = nullptr;
}

}  // namespace QP_WORKSHEET_NS
