// The format store and its row record.
#include "celsiokq3/cell_format.h"

#include <cstring>

#include "blackbox/black_box.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/kq4_presentation.h"
#include "celsiokq3/record.h"
#include "celsiokq3/table_info.h"
#include "filtlib/alloc.h"

namespace QP_WORKSHEET_NS {

namespace {

// Kinds of a row-format record, found in its byte 1: the words of one row, the defaults of a
// worksheet, or a copy of a row stored earlier.
constexpr uint16_t kKindRow = 0;
constexpr uint16_t kKindGlobal = 1;
constexpr uint16_t kKindCopy = 2;
// Top bit of a format word in a record: one repeat byte follows the word. SetFormat strips the
// bit, so it does not reach the stored words.
constexpr uint32_t kRepeatFollows = 0x80000000u;

uint8_t LowByte(uint32_t w) { return static_cast<uint8_t>(w & 0xFF); }

// (worksheet, row) order.
int16_t KeyBefore(uint8_t ws, uint16_t row, uint8_t otherWs, uint16_t otherRow) {
    // Strictly before: equal keys give 0, which is what lets ReadFormat stop on the exact row.
    return ws < otherWs || (ws == otherWs && row < otherRow);
}

uint32_t Long(const uint8_t* p) {
    // Each byte is widened before its shift, because a byte of 0x80 or more shifted by 24 would
    // not fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

void PutLong(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v & 0xFF);
    p[1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    p[2] = static_cast<uint8_t>((v >> 16) & 0xFF);
    p[3] = static_cast<uint8_t>((v >> 24) & 0xFF);
}

}  // namespace

// ---- CFormatRecord ----------------------------------------------------------------

CFormatRecord::CFormatRecord(int16_t isKQ4)
    : cRow(0),
      cWorksheet(0),
      cColumn(0),
      cNumberOfColumns(0),
      cGlobal(kNoFormat),
      cGAlign(kDefaultAlign),
      cbIsKQ4(isKQ4 ? 1 : 0),
      cWrittenColumns(kColumns) {
    // cWrittenColumns was set to kColumns above so that this first call fills the whole array;
    // later calls touch just the columns used since.
    ClearFormatData();
}

void CFormatRecord::Reset() {
    ClearFormatData();
    cWorksheet = 0;
    cRow = 0;
}

// Keeps the rule that entries from cWrittenColumns on hold kNoFormat, which makes clearing a short
// row cheap.
void CFormatRecord::ClearFormatData() {
    for (uint16_t i = 0; i < cWrittenColumns; ++i) cCurrentFormat[i] = kNoFormat;
    cWrittenColumns = 0;
    cNumberOfColumns = 0;
}

void CFormatRecord::SetFormat(uint16_t column, uint32_t word) {
    if (column >= kColumns) return;
    cCurrentFormat[column] = word & ~kRepeatFollows;
    // The count follows the last column set, even downwards, while cWrittenColumns only grows
    // here. Setting column 9 and then 3 leaves a count of 4 but a mark of 10, so clearing still
    // reaches column 9.
    cNumberOfColumns = static_cast<uint16_t>(column + 1);
    if (cWrittenColumns < cNumberOfColumns) cWrittenColumns = cNumberOfColumns;
}

// Layout: worksheet, row low byte, row high byte, column count low and high, then four bytes per
// column, low byte first. Row 300 is stored as 0x2C, 0x01. ReadFormat must be changed together
// with this.
int16_t CFormatRecord::WriteFormat(CMyFileIO* file) {
    if (file == nullptr) return 0;
    uint8_t bytes[kHeaderSize + 4 * kColumns];
    const uint16_t count = cNumberOfColumns <= kColumns ? cNumberOfColumns : kColumns;
    bytes[0] = cWorksheet;
    bytes[1] = static_cast<uint8_t>(cRow & 0xFF);
    bytes[2] = static_cast<uint8_t>(cRow >> 8);
    bytes[3] = static_cast<uint8_t>(count & 0xFF);
    bytes[4] = static_cast<uint8_t>(count >> 8);
    for (uint16_t i = 0; i < count; ++i) PutLong(bytes + kHeaderSize + 4 * i, cCurrentFormat[i]);
    // WriteToFile appends at the end and keeps the place reading had got to.
    return file->WriteToFile(bytes, static_cast<uint16_t>(kHeaderSize + 4 * count));
}

// Reads forward to the first record that is not before the asked cell, so it may load a later row;
// callers have to compare the address. This relies on rows lying in ascending order. The result 0
// means either row 0 or no record found, so SetRecordTo looks at the record's fields instead.
uint16_t CFormatRecord::ReadFormat(CMyFileIO* file, uint16_t row, uint8_t worksheet, uint8_t column) {
    cColumn = column;
    while (file != nullptr) {
        uint8_t header[kHeaderSize];
        if (file->GetNumberOfBytes(header, kHeaderSize) != kHeaderSize) break;
        const uint16_t count = static_cast<uint16_t>(header[3] | (header[4] << 8));
        if (count > kColumns) break;  // not a row record this store wrote
        uint8_t words[4 * kColumns];
        const uint16_t size = static_cast<uint16_t>(4 * count);
        if (size > 0 && file->GetNumberOfBytes(words, size) != size) break;
        cWorksheet = header[0];
        cRow = static_cast<uint16_t>(header[1] | (header[2] << 8));
        // Clearing first keeps a shorter row from inheriting the words of a longer one read before
        // it.
        ClearFormatData();
        for (uint16_t i = 0; i < count; ++i) cCurrentFormat[i] = Long(words + 4 * i);
        cNumberOfColumns = count;
        cWrittenColumns = count;
        if (!KeyBefore(cWorksheet, cRow, worksheet, row)) return cRow;
    }
    ClearFormatData();
    cRow = kNoRow;
    return 0;
}

int16_t CFormatRecord::HasColumnWord(uint8_t worksheet, uint16_t row, uint8_t column) const {
    if (cRow > row || cWorksheet > worksheet) return 0;
    // A row record of an earlier row or worksheet is not this cell's.
    if (cRow != row || cWorksheet != worksheet) return 0;
    // Columns past the stored count, and those whose low byte is kNoFormat, have no word of their
    // own, so GetFormat falls back to the worksheet's global word.
    if (column >= cNumberOfColumns || column >= kColumns) return 0;
    return LowByte(cCurrentFormat[column]) != kNoFormat;
}

uint32_t CFormatRecord::GetFormat(uint8_t worksheet, uint16_t row, uint8_t column, int16_t force) const {
    // With force the address and kNoFormat are not checked: the loaded word is returned as it
    // stands, or 0 outside the stored columns.
    if (force) return column < cNumberOfColumns && column < kColumns ? cCurrentFormat[column] : 0;
    return HasColumnWord(worksheet, row, column) ? cCurrentFormat[column] : cGlobal;
}

uint32_t CFormatRecord::CellWord(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format) const {
    // A non-zero format from the caller wins; 0 asks for the loaded row or the global word. The
    // queries below share this rule.
    return format != 0 ? format : GetFormat(worksheet, row, column);
}

uint16_t CFormatRecord::GetDecimalCount(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    const uint8_t b = LowByte(CellWord(ws, row, col, format));
    // Bits 4 to 6 select the kind and bits 0 to 3 the decimals: 0x22 is currency with 2 decimals.
    // In the 0x70 group the low bits select a special format instead, so the count is 0.
    return (b & 0x70) == 0x70 ? 0 : static_cast<uint16_t>(b & 0x0F);
}

int16_t CFormatRecord::IsFixed(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    return (LowByte(CellWord(ws, row, col, format)) & 0x70) == 0x00;
}

int16_t CFormatRecord::IsSciDigit(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    return (LowByte(CellWord(ws, row, col, format)) & 0x70) == 0x10;
}

int16_t CFormatRecord::IsCurrency(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    return (LowByte(CellWord(ws, row, col, format)) & 0x70) == 0x20;
}

int16_t CFormatRecord::IsPercent(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    return (LowByte(CellWord(ws, row, col, format)) & 0x70) == 0x30;
}

int16_t CFormatRecord::IsComma(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    return (LowByte(CellWord(ws, row, col, format)) & 0x70) == 0x40;
}

int16_t CFormatRecord::IsPlusMinus(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    // Inside the 0x70 group the low four bits matter as well, hence the mask 0x7F; bit 7 is
    // ignored.
    return (LowByte(CellWord(ws, row, col, format)) & 0x7F) == kPlusMinus;
}

int16_t CFormatRecord::IsDateTime(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    const uint8_t s = LowByte(CellWord(ws, row, col, format)) & 0x7F;
    // The time formats are tested as a range, so their enumerators must stay contiguous from
    // kTime12Seconds to kTime24.
    return s == kDayMonthYear || s == kDayMonth || s == kMonthYear ||
           (s >= kTime12Seconds && s <= kTime24);
}

int16_t CFormatRecord::IsDecimalNumber(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    uint32_t w = CellWord(ws, row, col, format);
    // A looked-up word of kDefault says nothing about the kind, so the global word decides. A
    // format passed by the caller is not replaced.
    if (format == 0 && (LowByte(w) & 0x7F) == kDefault) w = cGlobal;
    return (LowByte(w) & 0x70) != 0x70;
}

int16_t CFormatRecord::IsNegRed(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    return (CellWord(ws, row, col, format) & 0x100) != 0;
}

int16_t CFormatRecord::IsParen(uint8_t ws, uint16_t row, uint8_t col, uint32_t format) const {
    return (CellWord(ws, row, col, format) & 0x200) != 0;
}

uint16_t CFormatRecord::GetPresentationFormatHandle(uint8_t ws, uint16_t row, uint8_t col,
                                                    uint32_t format) const {
    uint32_t w = format;
    if (w == 0) {
        // GetFormat is not used here, because it would swap a word whose low byte is kNoFormat for
        // the global one and lose the handle in its upper bits.
        const int16_t own = cRow == row && cWorksheet == ws && col < cNumberOfColumns && col < kColumns;
        w = own ? cCurrentFormat[col] : cGlobal;
    }
    // The handle occupies bits 14 to 29, so the word 0x4000 gives handle 1.
    return static_cast<uint16_t>((w >> 14) & 0xFFFF);
}

// ---- CFormat -------------------------------------------------------------------------

CFormat::CFormat(CCelsioRecord* reader, CMyFileIO* worksheet, int16_t isKQ4,
                 CKQ4PresentationRecord* presentation, CFBlackBox* bbox,
                 CCelsioTableInformation* table)
    : FormatFile(nullptr),
      cCurrentFormat(nullptr),
      cCurrentRow(CFormatRecord::kNoRow),
      cFirstTime(1),
      cbHasNoFormat(0),
      cCurrentWorksheet(0),
      cAskedWorksheet(0),
      cAskedRow(0),
      cbAtEnd(0) {
    for (FORMATGLOBAL& g : cGlobal) {
        g.format = CFormatRecord::kNoFormat;
        g.align = CFormatRecord::kDefaultAlign;
    }
    cCurrentFormat = QpNew<CFormatRecord>(isKQ4);
    // Without a row-format record next, cbHasNoFormat stays 0 and there is no file, so SetRecordTo
    // returns null.
    if (reader == nullptr || reader->NextRecordType() != CCelsioRecord::kRowFormat) return;
    if (worksheet != nullptr) FormatFile = worksheet->GetATempFile();
    // Set once format records are present. SetRecordTo then answers from the globals even when no
    // row was stored.
    cbHasNoFormat = 1;
    AddRecordsToFile(reader, presentation, bbox, table);
}

CFormat::~CFormat() {
    delete FormatFile;
    delete cCurrentFormat;
}

// A worksheet without a slot gets the static defaults, so the returned reference is valid for any
// value.
const FORMATGLOBAL& CFormat::GetGlobal(uint8_t slot) const {
    static const FORMATGLOBAL kDefaults = {CFormatRecord::kNoFormat, CFormatRecord::kDefaultAlign};
    return slot < kSlots ? cGlobal[slot] : kDefaults;
}

void CFormat::AddRecordsToFile(CCelsioRecord* reader, CKQ4PresentationRecord* presentation,
                               CFBlackBox* bbox, CCelsioTableInformation* table) {
    int16_t rowsWritten = 0;
    for (;;) {
        // The type is looked at before the record is taken, so the first record outside this run
        // stays unread for the caller.
        const uint16_t next = reader->NextRecordType();
        if (next != CCelsioRecord::kRowFormat && next != CCelsioRecord::kExtension) break;
        if (!reader->GetNextRecord()) break;  // end, truncated or oversized
        const CCelsioRecord& record = *reader;
        if (record.GetRecordType() == CCelsioRecord::kRowFormat) {
            switch (record.GetByteFromInformation(1)) {
                case kKindRow: AddRowRecord(record, &rowsWritten); break;
                case kKindGlobal: {
                    const uint8_t slot = record.GetByteFromInformation(0);
                    if (slot >= kSlots) break;  // worksheet 255 keeps the defaults
                    cGlobal[slot].format = record.GetLongFromInformation(4);
                    cGlobal[slot].align = record.GetWordFromInformation(8);
                    break;
                }
                case kKindCopy: CopyRowRecord(record, &rowsWritten); break;
                default: break;
            }
            continue;
        }
        switch (record.GetWordFromInformation(0)) {
            case CCelsioRecord::kExtWorksheetName:
                if (table != nullptr) {
                    table->AddNamedRange(reader, bbox != nullptr ? bbox->GetFiltInfo() : nullptr);
                }
                break;
            case CCelsioRecord::kExtRowHeights:
                if (table != nullptr) table->SetRowInformation(reader);
                break;
            default:
                if (presentation != nullptr) presentation->AddNewRecordToFile(reader, bbox);
                break;
        }
    }
    // With rows stored, reading starts at the front of the file. A file without rows is deleted,
    // which sends SetRecordTo down its path for globals alone.
    if (FormatFile != nullptr) {
        if (rowsWritten) {
            FormatFile->SeekToBegin();
        } else {
            delete FormatFile;
            FormatFile = nullptr;
        }
    }
    // Copy records may have moved the loaded record during the run, so the position is forgotten
    // and the first request starts afresh.
    cCurrentFormat->Reset();
    cCurrentRow = CFormatRecord::kNoRow;
    cbAtEnd = 0;
    cFirstTime = 1;
}

void CFormat::AddRowRecord(const CCelsioRecord& record, int16_t* rowsWritten) {
    if (FormatFile == nullptr) return;
    const uint16_t length = record.GetRecordLength();
    // A separate record, so that the one the store positions stays loaded.
    CFormatRecord* row = QpNew<CFormatRecord>(cCurrentFormat->IsKQ4());
    if (row == nullptr) return;
    row->SetWorksheet(record.GetByteFromInformation(0));
    row->SetRow(record.GetWordFromInformation(2));
    uint16_t column = 0;
    uint16_t at = 4;
    // A word is taken only when all four of its bytes lie inside the record.
    while (at + 4 <= length && column < CFormatRecord::kColumns) {
        const uint32_t word = record.GetLongFromInformation(at);
        at = static_cast<uint16_t>(at + 4);
        uint16_t times = 1;
        if (word & kRepeatFollows) {
            if (at >= length) break;  // the repeat byte is missing
            // The byte counts the extra columns: 3 means the word covers 4 columns in all.
            times = static_cast<uint16_t>(1 + record.GetByteFromInformation(at));
            at = static_cast<uint16_t>(at + 1);
        }
        for (uint16_t i = 0; i < times && column < CFormatRecord::kColumns; ++i, ++column) {
            row->SetFormat(column, word);
        }
    }
    if (row->WriteFormat(FormatFile)) *rowsWritten = 1;
    delete row;
}

// Finds the source row (worksheet at 4, row at 6) among the rows already stored and appends it
// under the address at 0 and 2. A source that comes later in the records is not found, and nothing
// is written.
void CFormat::CopyRowRecord(const CCelsioRecord& record, int16_t* rowsWritten) {
    if (FormatFile == nullptr) return;
    const uint16_t sourceWorksheet = record.GetWordFromInformation(4);
    const uint16_t sourceRow = record.GetWordFromInformation(6);
    if (!*rowsWritten || sourceWorksheet > 0xFF) return;
    const uint8_t ws = static_cast<uint8_t>(sourceWorksheet);
    CFormatRecord* found = SetRecordTo(sourceRow, ws, 0);
    // SetRecordTo may stop on a later row or at the end, so the address has to match exactly.
    if (found == nullptr || found->Row() != sourceRow || found->Worksheet() != ws) return;
    // Written again under the new address; the loaded record keeps its own.
    found->SetWorksheet(record.GetByteFromInformation(0));
    found->SetRow(record.GetWordFromInformation(2));
    found->WriteFormat(FormatFile);
    // The address must agree again with cCurrentRow and cCurrentWorksheet, which SetRecordTo uses
    // to decide whether to read on.
    found->SetWorksheet(ws);
    found->SetRow(sourceRow);
}

void CFormat::Rewind() {
    if (FormatFile != nullptr) FormatFile->SeekToBegin();
    cbAtEnd = 0;
}

// Positions the store for one cell; it is cheapest when cells are asked for in ascending order.
// Say row 5 was asked and row 9 got loaded: asking for 7 reads nothing and the lookup falls back
// to the globals, 9 uses the loaded record, 10 reads on, and 3 starts over from the front.
CFormatRecord* CFormat::SetRecordTo(uint16_t row, uint8_t worksheet, uint8_t column) {
    if (cCurrentFormat == nullptr) return nullptr;
    if (FormatFile != nullptr) {
        int16_t read = 0;
        if (cFirstTime || KeyBefore(worksheet, row, cAskedWorksheet, cAskedRow)) {
            // The file is read again from its start.
            Rewind();
            read = 1;
        } else if (!cbAtEnd && KeyBefore(cCurrentWorksheet, cCurrentRow, worksheet, row)) {
            read = 1;  // the loaded record lies before the cell: read on
        }
        cFirstTime = 0;
        cAskedWorksheet = worksheet;
        cAskedRow = row;
        if (read) {
            cCurrentFormat->ReadFormat(FormatFile, row, worksheet, column);
            cCurrentRow = cCurrentFormat->Row();
            cCurrentWorksheet = cCurrentFormat->Worksheet();
            // kNoRow is also a possible row number, so the end is recognised by kNoRow together
            // with no columns.
            cbAtEnd = cCurrentRow == CFormatRecord::kNoRow && cCurrentFormat->NumberOfColumns() == 0;
        }
        cCurrentFormat->SetColumn(column);
    } else {
        if (!cbHasNoFormat) return nullptr;
        cCurrentFormat->SetColumn(0);
        // With no stored rows the columns are emptied, so lookups by address end at the global
        // word set below.
        cCurrentFormat->ClearFormatData();
    }
    const FORMATGLOBAL& global = GetGlobal(worksheet);
    cCurrentFormat->SetGlobalFormat(global.format);
    // An alignment of 0 in the record counts as not given.
    cCurrentFormat->SetGlobalAlign(global.align != 0 ? global.align : CFormatRecord::kDefaultAlign);
    return cCurrentFormat;
}

// Also true when no file was ever kept, not just after reading past the last row.
int16_t CFormat::IsThru() const { return FormatFile == nullptr || cbAtEnd; }

}  // namespace QP_WORKSHEET_NS
