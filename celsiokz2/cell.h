// The KZ2 worksheet's cells turned into host content: a cell address (with
// the row of the cell before it), the import and named ranges, labels and
// numbers, and the code-page conversion of the worksheet's texts.
#pragma once

#include <cstdint>

#include "celsiokq3/host_cell.h"
#include "celsiokq3/worksheet_ns.h"
#include "filtlib/double_list.h"

class CFBlackBox;
class CFCell;
class CFTable;
class CFText;

namespace QP_WORKSHEET_NS {

class CCelsioRecord;
class CStyleAttributeFile;

// A cell address, 0-based; in merge text also where the last value went.
class CCell {
public:
    static constexpr uint8_t kLastWorksheet = 255;
    static constexpr uint16_t kLastRow = 65535;
    static constexpr uint8_t kLastColumn = 255;

    explicit CCell(int16_t buffered);
    ~CCell() {}

    // cLastRow takes the old row; cbEndOfRow is cleared.
    void SetCell(uint8_t worksheet, uint16_t row, uint8_t column);
    void SetRow(uint16_t row);
    void SetWorksheet(uint8_t worksheet) { cWorksheet = worksheet; }
    void SetColumn(uint8_t column) { cColumn = column; }
    uint8_t GetWorksheet() const { return cWorksheet; }
    uint16_t GetRow() const { return cRow; }
    uint16_t GetLastRow() const { return cLastRow; }
    uint8_t GetColumn() const { return cColumn; }
    int16_t IsCellBuffered() const { return cbBufferCell; }
    void SetCellBuffered(int16_t on) { cbBufferCell = on; }
    CFText* GetHostCell() const { return cHostCell; }
    void SetHostCell(CFText* text) { cHostCell = text; }
    // 1 when this cell comes after other in worksheet, row, column order.
    int16_t IsGreaterThen(const CCell& other) const;

    // The host text the cell's value goes to. Table mode: the table's cell
    // (row and column less the range's first cell's on its worksheet), or
    // for a buffered cell a free-standing cell text. Merge mode: the merge
    // text, started with the first value; every later value is preceded
    // by a tab, or by a paragraph end and start when its worksheet or row
    // differs from the value before.
    CFText* SendCellToHost(CFTable* table, const CCell* rangeFirst, CFBlackBox* bbox, int16_t merge,
                           uint16_t lastColumn);
    // A buffered cell on its own: its text goes out as a paragraph of the
    // main text and is deleted.
    void SendAsText(CFBlackBox* bbox);
    // Merge mode, at the end: the text written so far is sent and the merge
    // stream ended; the cell forgets it.
    void EndMergeText(CFBlackBox* bbox);

    CCell(const CCell&) = delete;
    CCell& operator=(const CCell&) = delete;

    uint8_t cWorksheet;
    uint16_t cRow;
    uint16_t cLastRow;
    uint8_t cColumn;
    int16_t cbEndOfRow;
    int16_t cbBufferCell;
    CFText* cHostCell;
    // Address of the last value written to the merge text.
    uint8_t cMergeWorksheet;
    uint16_t cMergeRow;
};

// A block of cells: from the first to the last cell. A new range is unnamed
// and spans everything.
class CRangeDefinition : public CFDoubleNode {
public:
    static constexpr uint16_t kNameSize = 16;  // 15 characters and NUL

    CRangeDefinition();
    ~CRangeDefinition() override {}

    // Keeps at most 15 characters; null gives "".
    void SetName(const uint8_t* name);
    const uint8_t* GetName() const { return cRangeName; }
    void SetNeedToMatchName(int16_t on) { cMatchName = on; }
    int16_t NeedToMatchName() const { return cMatchName; }
    void SetCorners(uint8_t w1, uint16_t r1, uint8_t c1, uint8_t w2, uint16_t r2, uint8_t c2);

    uint8_t cRangeName[kNameSize];
    int16_t cMatchName;
    CCell FirstCell;
    CCell LastCell;
};

// Converts text in place (at most 512 bytes and its NUL are read, size
// bytes written at most) from the worksheet's code page (its low 16 bits)
// to the host's through PCHARSET: a result of 10 or less, or one that is
// no single byte, becomes '*'. The length.
uint16_t Translate(uint32_t codePage, uint8_t* text, uint16_t size);

// A text cell: a label (0x305) or a formula's string (the record after it).
class CLabel {
public:
    static constexpr uint16_t kMaxLabel = 512;

    // offset 0: a label, text of u16-at-6 bytes from 12; otherwise the NUL-
    // terminated text at offset, at most u16-at-6 bytes. Bounded by the
    // record and kMaxLabel; a text of digits only (or empty) gets a blank.
    CLabel(const CCelsioRecord* record, uint16_t offset);
    // A text of the filter's string table.
    explicit CLabel(uint16_t stringId);
    void SendLabelToHost(CCell* cell, uint32_t codePage, CStyleAttributeFile* styles, int16_t merge,
                         CFTable* table, const CCell* rangeFirst, CFBlackBox* bbox);

    uint8_t cLabel[kMaxLabel + 1];
    uint8_t cAlignment;
    uint16_t cLength;

private:
    void AddBlankToDigits();
};

// A numeric cell value; the text of its magnitude is in cNumBuff.
class CNumber {
public:
    static constexpr uint16_t kNumBuffSize = 100;
    enum special_code : uint8_t {
        kOrdinary = 0,
        kBlank = 0xB0,
        kError = 0xC0,
        kNotAvailable = 0xD0,
        kString = 0xE0,
    };

    CNumber();
    ~CNumber() {}

    // 0 becomes kBlank.
    void SetSpecialcode(uint8_t code) { cSpecialCode = code == 0 ? uint8_t{kBlank} : code; }
    uint8_t GetSpecialCode() const { return cSpecialCode; }
    void SendNumberToHost(CCell* cell, CStyleAttributeFile* styles, uint32_t codePage, double value,
                          int16_t merge, CFTable* table, const CCell* rangeFirst, CFBlackBox* bbox);
    void SetNumBuff(double value, CFBlackBox* bbox, CCell* cell, CStyleAttributeFile* styles,
                    int16_t merge);
    void SetNumBuff(int16_t value, CStyleAttributeFile* styles, CFBlackBox* bbox, CCell* cell,
                    int16_t merge);

    uint8_t cNumBuff[kNumBuffSize];
    int16_t cSign;
    uint8_t cSpecialCode;
};

// A small number: a packed 16-bit integer or scaled real.
class CSmallNum : public CNumber {
public:
    // The word at offset of the record.
    CSmallNum(const CCelsioRecord* record, uint16_t offset, CStyleAttributeFile* styles, CCell* cell,
              CFBlackBox* bbox, int16_t merge);

    int16_t cNumber;
    double cNumberFloat;
    int16_t cRealMode;
};

// An 80-bit extended real; a value whose sign and exponent bytes are both
// 0xFF is special, its code at record byte 24 (0 past the payload).
class CFloatNum : public CNumber {
public:
    // The real at offset of the record (10 bytes, inside the record).
    CFloatNum(const CCelsioRecord* record, uint16_t offset, CStyleAttributeFile* styles, CCell* cell,
              CFBlackBox* bbox, int16_t merge);

    double cNumberFloat;
};

}  // namespace QP_WORKSHEET_NS
