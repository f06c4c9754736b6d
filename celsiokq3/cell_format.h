// The cell formats of a worksheet: the 0x13 records read once into a
// temporary file of row records, and the one row record positioned on the
// row of a cell, which answers the number-format questions.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

class CFBlackBox;

namespace QP_WORKSHEET_NS {

class CCelsioRecord;
class CCelsioTableInformation;
class CKQ4PresentationRecord;
class CMyFileIO;

// One row's format words, one per column 0-254. Format word: bits 0-3
// decimals, 4-6 kind (0 fixed, 1 scientific, 2 currency, 3 percent,
// 4 comma, 7 special), low byte 0xFF no format of its own, bit 8 negative
// in red, bit 9 in parentheses, bits 14-29 KQ4 presentation handle.
class CFormatRecord {
public:
    static constexpr uint16_t kColumns = 255;
    static constexpr uint32_t kNoFormat = 0xFF;
    static constexpr uint32_t kDefaultAlign = 39;  // the apostrophe
    static constexpr uint16_t kNoRow = 0xFFFF;
    // Temporary row record: worksheet byte, row u16, count u16, words.
    static constexpr uint16_t kHeaderSize = 5;
    // Special formats (low 7 bits when the kind is 7).
    enum special_format : uint8_t {
        kPlusMinus = 0x70,
        kDayMonthYear = 0x72,
        kDayMonth = 0x73,
        kMonthYear = 0x74,
        kTime12Seconds = 0x77,
        kTime12 = 0x78,
        kNumDayMonthYear = 0x79,
        kNumDayMonth = 0x7A,
        kTime24Seconds = 0x7B,
        kTime24 = 0x7C,
        kDefault = 0x7F,
    };

    // Row 0, worksheet 0, formats cleared, global format 255, alignment 39.
    explicit CFormatRecord(int16_t isKQ4);
    ~CFormatRecord() {}

    // Formats cleared, worksheet 0, row 0.
    void Reset();
    // Every word 255 and the count 0.
    void ClearFormatData();
    void SetRow(uint16_t row) { cRow = row; }
    void SetWorksheet(uint8_t worksheet) { cWorksheet = worksheet; }
    void SetColumn(uint8_t column) { cColumn = column; }
    void SetGlobalFormat(uint32_t format) { cGlobal = format; }
    void SetGlobalAlign(uint32_t align) { cGAlign = align; }
    uint16_t Row() const { return cRow; }
    uint8_t Worksheet() const { return cWorksheet; }
    uint8_t Column() const { return cColumn; }
    uint16_t NumberOfColumns() const { return cNumberOfColumns; }
    uint32_t GlobalFormat() const { return cGlobal; }
    uint32_t GlobalAlign() const { return cGAlign; }
    int16_t IsKQ4() const { return cbIsKQ4; }
    // Stores the word (bit 31 cleared) and makes the count column + 1;
    // columns beyond 254 are ignored.
    void SetFormat(uint16_t column, uint32_t word);
    // Appends the row record at the end of file in one unbuffered write;
    // 1, or 0 without a file or when the stream refused it.
    int16_t WriteFormat(CMyFileIO* file);
    // Reads row records until the first of worksheet whose row is row or
    // later, or the first of a later worksheet (that one stays loaded); the
    // row read. At the end of the file, or on a damaged row record, row
    // 0xFFFF, count 0 and 0.
    uint16_t ReadFormat(CMyFileIO* file, uint16_t row, uint8_t worksheet, uint8_t column);

    // The cell's word: the column's word, or the global format when the
    // loaded row is after the cell's, its worksheet after the cell's, the
    // column at or beyond the count, or the word's low byte 0xFF. force
    // gives the column's word (0 beyond the count) unconditionally.
    uint32_t GetFormat(uint8_t worksheet, uint16_t row, uint8_t column, int16_t force = 0) const;
    // Each answers for format when it is non-zero, else for the cell's word.
    uint16_t GetDecimalCount(uint8_t worksheet, uint16_t row, uint8_t column,
                             uint32_t format = 0) const;
    int16_t IsFixed(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format = 0) const;
    int16_t IsSciDigit(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format = 0) const;
    int16_t IsCurrency(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format = 0) const;
    int16_t IsPercent(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format = 0) const;
    int16_t IsComma(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format = 0) const;
    int16_t IsPlusMinus(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format = 0) const;
    int16_t IsDateTime(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format = 0) const;
    // Kind other than 7; a column word of kind 7 default (0x7F) takes the
    // global format.
    int16_t IsDecimalNumber(uint8_t worksheet, uint16_t row, uint8_t column,
                            uint32_t format = 0) const;
    int16_t IsNegRed(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format = 0) const;
    int16_t IsParen(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format = 0) const;
    // Bits 14-29 of the column's word (even when its low byte is 0xFF).
    uint16_t GetPresentationFormatHandle(uint8_t worksheet, uint16_t row, uint8_t column,
                                         uint32_t format = 0) const;

    CFormatRecord(const CFormatRecord&) = delete;
    CFormatRecord& operator=(const CFormatRecord&) = delete;

    uint16_t cRow;
    uint8_t cWorksheet;
    uint8_t cColumn;
    uint16_t cNumberOfColumns;
    uint32_t cCurrentFormat[kColumns];
    uint32_t cGlobal;
    uint32_t cGAlign;
    uint8_t cbIsKQ4;
    // Words of cCurrentFormat from the first that may hold something other
    // than 255: clearing fills no more than these.
    uint16_t cWrittenColumns;

private:
    // The column's word when the loaded row holds one for the cell.
    int16_t HasColumnWord(uint8_t worksheet, uint16_t row, uint8_t column) const;
    uint32_t CellWord(uint8_t worksheet, uint16_t row, uint8_t column, uint32_t format) const;
};

// Global format and default alignment of one worksheet.
struct FORMATGLOBAL {
    uint32_t format;
    uint32_t align;
};

// The format store of one import.
class CFormat {
public:
    static constexpr uint16_t kSlots = 255;

    // Builds the store from the run of 0x13 and 0x1B records that follows
    // the reader's current record (the next record is looked at, not
    // consumed, when it is no format record). worksheet gives the
    // temporary file; presentation (KQ4) may be null.
    CFormat(CCelsioRecord* reader, CMyFileIO* worksheet, int16_t isKQ4,
            CKQ4PresentationRecord* presentation, CFBlackBox* bbox,
            CCelsioTableInformation* table);
    // Deletes the temporary file and the row record.
    ~CFormat();

    // The row record positioned on the cell; null when the worksheet has
    // no format records.
    CFormatRecord* SetRecordTo(uint16_t row, uint8_t worksheet, uint8_t column);
    // 1 when there is no file or the last read from it delivered nothing.
    int16_t IsThru() const;
    int16_t HasFormatRecords() const { return cbHasNoFormat; }
    CMyFileIO* GetFormatFile() const { return FormatFile; }
    const FORMATGLOBAL& GetGlobal(uint8_t slot) const;

    CFormat(const CFormat&) = delete;
    CFormat& operator=(const CFormat&) = delete;

    CMyFileIO* FormatFile;
    CFormatRecord* cCurrentFormat;
    FORMATGLOBAL cGlobal[kSlots];
    uint16_t cCurrentRow;
    int16_t cFirstTime;
    int16_t cbHasNoFormat;

    // Beyond the described fields: the key of the loaded row record and of
    // the last cell asked for (worksheet, row), so that the file is read
    // again only for a cell before the last one asked for.
    uint8_t cCurrentWorksheet;
    uint8_t cAskedWorksheet;
    uint16_t cAskedRow;
    int16_t cbAtEnd;  // the last read reached the end of the file

private:
    void AddRecordsToFile(CCelsioRecord* reader, CKQ4PresentationRecord* presentation,
                          CFBlackBox* bbox, CCelsioTableInformation* table);
    void AddRowRecord(const CCelsioRecord& record, int16_t* rowsWritten);
    void CopyRowRecord(const CCelsioRecord& record, int16_t* rowsWritten);
    void Rewind();
};

}  // namespace QP_WORKSHEET_NS
