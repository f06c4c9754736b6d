// One cell of the worksheet turned into host content: its address with the
// host's locale symbols, a named block of cells, and the text and numeric
// cell values.
#pragma once

#include <cstdint>

#include "celsiokq3/host_cell.h"
#include "celsiokq3/worksheet_ns.h"
#include "filtlib/double_list.h"

class CFBlackBox;
class CFCell;
class CFCharSet;
class CFText;

namespace QP_WORKSHEET_NS {

class CCelsioRecord;
class CCelsioTableInformation;
class CFormat;
class CFormatRecord;
class CKQ4PresentationAttributes;

// A three-dimensional cell address (worksheet, row, column).
class CCell {
public:
    static constexpr uint8_t kLastWorksheet = 255;
    static constexpr uint16_t kLastRow = 65535;
    static constexpr uint8_t kLastColumn = 255;

    // Address (0, 0, 0); the locale fields come from the host's command
    // block callbacks of the current black box (defaults without one:
    // ".", "$", ",", leading).
    explicit CCell(int16_t buffered);
    // Address from a cell record: row u16 at 0, worksheet byte at 2,
    // column byte at 3.
    CCell(const CCelsioRecord* record, int16_t buffered);
    ~CCell() {}

    void SetCell(const CCelsioRecord* record, int16_t buffered);
    void SetCell(uint8_t worksheet, uint16_t row, uint8_t column);
    void SetWorksheet(uint8_t worksheet) { cWorksheet = worksheet; }
    void SetRow(uint16_t row) { cRow = row; }
    void SetColumn(uint8_t column) { cColumn = column; }
    uint8_t GetWorksheet() const { return cWorksheet; }
    uint16_t GetRow() const { return cRow; }
    uint8_t GetColumn() const { return cColumn; }
    int16_t SetCellBuffered(int16_t on) { return cbBufferCell = on; }
    int16_t IsCellBuffered() const { return cbBufferCell; }
    CFText* GetHostCell() const { return cHostCell; }
    void SetHostCell(CFText* text) { cHostCell = text; }
    uint8_t GetDecimalChar() const { return cDecimalStr[0]; }
    uint8_t GetThousandChar() const { return cThousStr[0]; }
    const uint8_t* GetCurrencyString() const { return cCurSymbol; }
    int16_t IsLeadingCurrency() const { return cIsSuffix == 0; }
    // Copies only the address.
    CCell& operator=(const CCell& other);
    // 1 when this cell comes after other in worksheet, row, column order.
    int16_t IsGreaterThen(const CCell* other) const;

    // Table building (table_info.cpp).
    CFText* SendCellToHost(CCelsioTableInformation* table, CCell* rangeFirst, CFBlackBox* bbox,
                           int16_t merge);
    void SendPageBreak();
    void SendAsText(CFBlackBox* bbox, int16_t withoutNewStream);

    CCell(const CCell&) = delete;

    uint8_t cWorksheet;
    uint16_t cRow;
    uint8_t cColumn;
    int16_t cbBufferCell;
    uint8_t cDecimalStr[2];
    uint8_t cCurSymbol[5];
    uint8_t cThousStr[2];
    uint16_t cIsSuffix;
    CFText* cHostCell;

private:
    void GetLocale();
};

// A named block of cells, from its first to its last cell in worksheet,
// row, column order. A new range is unnamed and spans everything.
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

    CRangeDefinition* Next() const { return static_cast<CRangeDefinition*>(cnext); }

    uint8_t cRangeName[kNameSize];
    int16_t cMatchName;
    CCell FirstCell;
    CCell LastCell;
};

// A text cell: a label (0x16) or the string value of a formula (0x1A).
class CLabel {
public:
    static constexpr uint16_t kMaxLabel = 512;

    CLabel(const CCelsioRecord* record, int16_t formulaString);
    // Appends the text (cut at cLength, converted from the Tricode group) to
    // the host cell text; outside merge mode a pending alignment is set
    // from the prefix (right for '"', centre for '^'). Without a code set
    // the text goes unconverted.
    void SendLabelToHost(CFText* hostCell, uint8_t tricode, CFCharSet* charSet, CFBlackBox* bbox,
                         int16_t merge);

    const uint8_t* GetText() const { return cLabel; }
    uint8_t GetAlignment() const { return cAlignment; }
    uint16_t GetLength() const { return cLength; }

    uint8_t cLabel[kMaxLabel + 1];
    uint8_t cAlignment;
    uint16_t cLength;
};

// A numeric cell value; the text of the magnitude is in cNumBuff.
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
    // String table entries of the special values.
    enum : uint16_t { kStrErr = 1015, kStrNA = 1016, kStrString = 1017, kStrBlank = 1018 };

    // cRowFormat from the format store for the cell's address (null
    // without a store or when its worksheet has no format records).
    CNumber(CFormat* formats, const CCell* cell);
    ~CNumber() {}

    int16_t IsString() const { return cSpecialCode == kString; }
    // 1 when the reader's current record is a number (0x17, 0x18) or a
    // formula (0x19) and the next record is a formula string (0x1A) of the
    // same address: the two are one string cell, whatever the special code.
    static int16_t FollowedByString(CCelsioRecord* reader);
    CFormatRecord* GetRowFormat() const { return cRowFormat; }
    // 0 becomes kBlank.
    void SetSpecialcode(uint8_t code) { cSpecialCode = code == 0 ? uint8_t{kBlank} : code; }
    uint8_t GetSpecialCode() const { return cSpecialCode; }
    const uint8_t* GetNumBuff() const { return cNumBuff; }
    int16_t IsNegative() const { return cSign; }
    void SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                          double value, CKQ4PresentationAttributes* attributes);
    void SendSpecialValue(CFText* hostCell, CFBlackBox* bbox) const;

    // Number text (number_text.cpp).
    void SetNumBuff(double value, CCell* cell, CFBlackBox* bbox, int16_t textMode);
    void SetNumBuff(int16_t value, CCell* cell, CFBlackBox* bbox, int16_t textMode);
    int16_t SetNumberToSciDigit(double* value);
    void AddExponent(int16_t exponent, uint8_t* text);
    void PutDecimal(int16_t decimalPosition, uint8_t* text, uint16_t decimals, int16_t integer,
                    uint8_t decimalChar);
    void PutComma(uint8_t* text, uint16_t decimals, uint8_t thousandsChar);
    void SetNumberToPlusMinus(int32_t value, CFText* hostCell, int16_t between, int16_t paren);
    void AddNegativeText(CFText* hostCell, int16_t textMode, int16_t currencyOrComma,
                         CKQ4PresentationAttributes* attributes, int16_t sign);
    void SetNumberToDateTime(double value, uint8_t* text, uint8_t format, CFBlackBox* bbox);

    uint8_t cNumBuff[kNumBuffSize];
    int16_t cSign;
    CFormatRecord* cRowFormat;
    uint8_t cSpecialCode;
};

// Record 0x18: a packed 16-bit integer or scaled real.
class CSmallNum : public CNumber {
public:
    CSmallNum(const CCelsioRecord* record, CFormat* formats, CCell* cell, CFBlackBox* bbox,
              int16_t merge);
    void SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                          CKQ4PresentationAttributes* attributes);

    int16_t cNumber;
    double cNumberFloat;
    int16_t cRealMode;
};

// Records 0x17 and 0x19: a 10-byte extended real at payload offset 4.
class CFloatNum : public CNumber {
public:
    CFloatNum(const CCelsioRecord* record, CFormat* formats, CCell* cell, CFBlackBox* bbox,
              int16_t merge);
    void SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                          CKQ4PresentationAttributes* attributes);

    double cNumberFloat;
};

}  // namespace QP_WORKSHEET_NS
