// CNumber and its two record kinds; the number text itself is built in
// number_text.cpp.
#include <cstring>

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/table_numbers.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/cell_format.h"
#include "celsiokq3/kq4_attributes.h"
#include "celsiokq3/number_text.h"
#include "celsiokq3/number_values.h"
#include "celsiokq3/record.h"
#include "filtlib/lib_helpers.h"

namespace QP_WORKSHEET_NS {

// ---- CNumber --------------------------------------------------------------

CNumber::CNumber(CFormat* formats, const CCell* cell)
    : cSign(0), cRowFormat(nullptr), cSpecialCode(kOrdinary) {
    // Zeroed so the text is an empty, terminated string when a derived constructor ends without
    // calling SetNumBuff, as CFloatNum does for a special value.
    std::memset(cNumBuff, 0, sizeof cNumBuff);
    if (formats != nullptr && cell != nullptr) {
        // SetRecordTo takes row, worksheet, column, while the format questions below take
        // worksheet, row, column; keep the two orders apart. With no formats or no cell the
        // pointer stays null and the number is handled as unformatted.
        cRowFormat = formats->SetRecordTo(cell->GetRow(), cell->GetWorksheet(), cell->GetColumn());
    }
}

// Tells whether the record after the current one is the string of the same cell. It peeks at the
// next header and four more bytes, then compares those four with the start of the current record's
// data.
int16_t CNumber::FollowedByString(CCelsioRecord* reader) {
    if (reader == nullptr) return 0;
    const uint16_t type = reader->GetRecordType();
    if (type != CCelsioRecord::kNumber && type != CCelsioRecord::kSmallNumber &&
        type != CCelsioRecord::kFormula) {
        return 0;
    }
    // The comparison at the end reads four bytes of the current record, so a shorter one can't
    // match anything.
    if (reader->GetRecordLength() < 4) return 0;
    uint8_t next[CCelsioRecord::kHeaderLength + 4];
    // A short peek, as at the end of the stream, answers 0 before bytes that were never read are
    // interpreted.
    if (reader->PeekNextBytes(next, sizeof next) < sizeof next) return 0;
    // Both header words are low byte first: 0x34 0x12 reads as 0x1234.
    const uint16_t nextType = static_cast<uint16_t>(next[0] | (next[1] << 8));
    const uint16_t nextLength = static_cast<uint16_t>(next[2] | (next[3] << 8));
    if (nextType != CCelsioRecord::kFormulaString || nextLength < 4 ||
        nextLength > CCelsioRecord::kMaxRecordLength) {
        return 0;
    }
    return std::memcmp(next + CCelsioRecord::kHeaderLength, reader->cRecordInfo, 4) == 0;
}

// The currency symbol of the cell into symbol (size bytes, terminated), set
// as the text before or after of numbers in table mode: the KQ4 entry's
// when the cell has one, else the host's. 1 when it leads the number.
static int16_t CurrencySymbol(const CCell* cell, CKQ4PresentationAttributes* attributes,
                              CFTableNumbers* numbers, uint8_t* symbol, size_t size) {
    // The entry's own currency wins. Attributes without a cell format fall through to the currency
    // the cell object reports.
    if (attributes != nullptr && attributes->HasCellFormat())
        return attributes->GetCurrencySymbol(symbol, static_cast<uint16_t>(size), numbers);
    // A cell without a presentation entry has no currency type of its own.
    if (cell == nullptr) return 1;
    // strncpy gets one byte less than the buffer and may leave the text unterminated, so the
    // caller must pass a zeroed buffer, as SendNumberToHost does.
    std::strncpy(reinterpret_cast<char*>(symbol), reinterpret_cast<const char*>(cell->GetCurrencyString()),
                 size - 1);
    const int16_t before = cell->IsLeadingCurrency();
    // In text mode numbers is null and nothing is set here; the caller then writes the symbol
    // itself, on the side the result names.
    if (numbers != nullptr) {
        if (before) numbers->GetAnyNumber()->SetTextBefore(symbol);
        else numbers->GetAnyNumber()->SetTextAfter(symbol);
    }
    return before;
}

// A special value's string (blank, "ERR", "NA", "String"); other codes are
// an empty cell.
void CNumber::SendSpecialValue(CFText* hostCell, CFBlackBox* bbox) const {
    uint16_t id = 0;
    switch (cSpecialCode) {
        case kBlank: id = kStrBlank; break;
        case kError: id = kStrErr; break;
        case kNotAvailable: id = kStrNA; break;
        case kString: id = kStrString; break;
        default: return;
    }
    // Room for ten characters and the NUL, zero-filled so that a string that isn't loaded adds an
    // empty text.
    char text[11] = {};
    const HINSTANCE instance =
        bbox != nullptr && bbox->GetFiltInfo() != nullptr ? bbox->GetFiltInfo()->GetInstanceHandle() : 0;
    LoadString(instance, id, text, sizeof text);
    hostCell->Add(reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(std::strlen(text)));
}

// Writes the cell in the order the characters appear, because Add appends: negative mark, leading
// symbol or parenthesis, number, closing marks. In text mode all marks become characters; in table
// mode most of them are set on the cell's numeric format instead.
void CNumber::SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                               double value, CKQ4PresentationAttributes* attributes) {
    if (hostCell == nullptr) return;
    // Special values leave before the alignment and all number marks, so a string such as "ERR"
    // gets neither.
    if (cSpecialCode != kOrdinary) {
        SendSpecialValue(hostCell, bbox);
        return;
    }
    const int16_t textMode = merge ? 1 : 0;
    // Without a cell there is no address to ask the row format about.
    const CFormatRecord* f = cell != nullptr ? cRowFormat : nullptr;
    // The zeros used without a cell are never asked about, since f is then null and guards each
    // format question.
    const uint8_t ws = cell != nullptr ? cell->GetWorksheet() : 0;
    const uint16_t row = cell != nullptr ? cell->GetRow() : 0;
    const uint8_t col = cell != nullptr ? cell->GetColumn() : 0;
    const int16_t plusMinus = f != nullptr && f->IsPlusMinus(ws, row, col);
    const int16_t dateTime = f != nullptr && f->IsDateTime(ws, row, col);
    // Currency and comma are forced off for dates and times, so the negative mark below can't take
    // the parenthesis style for them.
    const int16_t currency = f != nullptr && !dateTime && f->IsCurrency(ws, row, col);
    const int16_t comma = f != nullptr && !dateTime && f->IsComma(ws, row, col);
    // Stays null in text mode, and numbers with it; the table settings below all test numbers
    // first.
    CFCell* layout = textMode ? nullptr : CellLayout(hostCell);
    CFTableNumbers* numbers = layout != nullptr ? layout->GetNumericFormat() : nullptr;

    // Done only when the text has no alignment object yet, so one set earlier is kept. Bars go
    // left, numbers right.
    if (!textMode && hostCell->ObjectExists(changekind::kAlignment) == nullptr) {
        auto* align = static_cast<CFAlignment*>(hostCell->GetObject(changekind::kAlignment, nullptr));
        if (align != nullptr) {
            if (plusMinus) align->SetLeftAlign();
            else align->SetRightAlign();
        }
    }

    // The number text holds only the magnitude, so the sign must be written here, before any
    // symbol or digit. A currency value of -5 with a leading $ comes out as ($5) in text mode when
    // the parenthesis style applies.
    AddNegativeText(hostCell, textMode, currency || comma ? 1 : 0, attributes, cSign);
    // Whether that wrote "(" before the number (text mode, negative value).
    const int16_t opened =
        textMode && cSign &&
        numtext::IsParenStyle(currency || comma ? 1 : 0, attributes != nullptr ? 1 : 0,
                              attributes != nullptr ? attributes->IsNegativeParen() : 1);

    // What follows the value in text mode.
    enum { kNone, kCurrency, kPercent, kParen, kComma } kind = kNone;
    uint8_t trailing[CKQ4PresentationAttributes::kSymbolSize] = {};
    if (f != nullptr) {
        if (!dateTime) {
            if (currency) {
                kind = kCurrency;
                uint8_t symbol[CKQ4PresentationAttributes::kSymbolSize] = {};
                const int16_t before =
                    CurrencySymbol(cell, attributes, textMode ? nullptr : numbers, symbol, sizeof symbol);
                if (textMode) {
                    // A leading symbol follows the negative mark at once; a trailing one is kept
                    // until the number is written. Both arrays have the same size, so the copy
                    // includes the terminator.
                    if (before) hostCell->Add(symbol, LIBstrlen(symbol));
                    else std::memcpy(trailing, symbol, sizeof trailing);
                }
            } else if (f->IsPercent(ws, row, col)) {
                // In text mode SetNumBuff has already multiplied by 100, so 0.25 is "25" here and
                // becomes 25% below. In table mode the value is left unscaled and the host cell is
                // told the format.
                kind = kPercent;
                if (numbers != nullptr) numbers->SetCellFormat(CFTableNumbers::CELL_FMT_PERCENT);
            } else if (f->IsSciDigit(ws, row, col)) {
                // No closing mark is needed: in text mode the exponent is already part of
                // cNumBuff.
                if (numbers != nullptr) numbers->SetCellFormat(CFTableNumbers::CELL_FMT_SCIENTIFIC);
            } else if (f->IsParen(ws, row, col)) {
                // These parentheses belong to the format, not to the sign. A negative 5 already
                // has its minus, so text mode gives -(5).
                kind = kParen;
                if (textMode) {
                    hostCell->Add(reinterpret_cast<const uint8_t*>("("), 1);
                } else if (numbers != nullptr) {
                    numbers->GetAnyNumber()->SetTextBefore(reinterpret_cast<const uint8_t*>("("));
                    numbers->GetAnyNumber()->SetTextAfter(reinterpret_cast<const uint8_t*>(")"));
                }
            } else if (f->IsFixed(ws, row, col)) {
                if (numbers != nullptr) numbers->SetCellFormat(CFTableNumbers::CELL_FMT_FIXED);
            } else if (comma) {
                kind = kComma;
                if (numbers != nullptr) numbers->SetCellFormat(CFTableNumbers::CELL_FMT_COMMA);
            }
        } else if (numbers != nullptr) {
            // The date or time text in cNumBuff is complete, so the cell is marked as a label and
            // gets none of the numeric formats above.
            numbers->SetCellFormat(CFTableNumbers::CELL_FMT_LABEL);
        }
        if (numbers != nullptr && f->IsDecimalNumber(ws, row, col))
            numbers->SetDecimalPlaces(f->GetDecimalCount(ws, row, col));
    }

    // SetNumBuff leaves cNumBuff empty for this format, so the bar is built from the value itself:
    // 3.7 gives +++, and -0.5, lying between -1 and 1, gives a single dot. f can't be null here,
    // as plusMinus requires it.
    if (plusMinus) {
        SetNumberToPlusMinus(numtext::PlusMinusValue(value), hostCell, value > -1.0 && value < 1.0 ? 1 : 0,
                             f->IsParen(ws, row, col));
    } else {
        hostCell->Add(cNumBuff, LIBstrlen(cNumBuff));
    }

    // Table mode ends here; its symbols and parentheses were set on the numeric format.
    if (!textMode) return;
    switch (kind) {
        case kCurrency:
            // The parenthesis closes before a trailing symbol is added, so -5 with " DM" reads (5)
            // DM.
            if (opened) hostCell->Add(reinterpret_cast<const uint8_t*>(")"), 1);
            if (trailing[0] != 0) hostCell->Add(trailing, LIBstrlen(trailing));
            break;
        case kPercent: hostCell->Add(reinterpret_cast<const uint8_t*>("%"), 1); break;
        case kParen: hostCell->Add(reinterpret_cast<const uint8_t*>(")"), 1); break;
        case kComma:
            if (opened) hostCell->Add(reinterpret_cast<const uint8_t*>(")"), 1);
            break;
        case kNone: break;
    }
}

// ---- CSmallNum ------------------------------------------------------------

CSmallNum::CSmallNum(const CCelsioRecord* record, CFormat* formats, CCell* cell, CFBlackBox* bbox,
                     int16_t merge)
    : CNumber(formats, cell), cNumber(0), cNumberFloat(0), cRealMode(0) {
    // The packed value follows the first four data bytes; without a record it is taken as 0.
    const uint16_t packed = record != nullptr ? record->GetWordFromInformation(4) : 0;
    cNumberFloat = UnpackSmallNumber(packed, &cRealMode, &cNumber);
    // An unpacked integer takes the int16 overload, which writes exact digits and adds only the
    // decimals the format asks for.
    if (cRealMode) SetNumBuff(cNumberFloat, cell, bbox, merge);
    else SetNumBuff(cNumber, cell, bbox, merge);
}

void CSmallNum::SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                                 CKQ4PresentationAttributes* attributes) {
    // The double is passed even when the text was built from the integer; the base uses it only to
    // build the +/- bar.
    CNumber::SendNumberToHost(cell, hostCell, bbox, merge, cNumberFloat, attributes);
}

// ---- CFloatNum ------------------------------------------------------------

CFloatNum::CFloatNum(const CCelsioRecord* record, CFormat* formats, CCell* cell, CFBlackBox* bbox,
                     int16_t merge)
    : CNumber(formats, cell), cNumberFloat(0) {
    uint8_t bytes[10] = {};
    // Ten value bytes start at offset 4, which is why at least 14 are required.
    if (record != nullptr && record->GetRecordLength() >= 14) {
        std::memcpy(bytes, record->cRecordInfo + 4, sizeof bytes);
    } else {
        bytes[8] = bytes[9] = 0xFF;  // no value: a blank cell
    }
    // When the bytes hold no number, byte 7 supplies the special code and cNumBuff stays empty;
    // SendNumberToHost then writes the code's string or nothing.
    if (!ExtendedToDouble(bytes, &cNumberFloat)) {
        SetSpecialcode(bytes[7]);
        return;
    }
    SetNumBuff(cNumberFloat, cell, bbox, merge);
}

void CFloatNum::SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                                 CKQ4PresentationAttributes* attributes) {
    CNumber::SendNumberToHost(cell, hostCell, bbox, merge, cNumberFloat, attributes);
}

// ---- CNumber's number text ----------------------------------------------------------

static_assert(CNumber::kNumBuffSize == numtext::kTextSize, "the number text buffer");

namespace {

// The format of the number's cell, kept in *storage; null without a row
// format (no format records for the worksheet).
const numtext::CNumberTextFormat* CellFormat(const CFormatRecord* rowFormat, const CCell* cell,
                                             numtext::CNumberTextFormat* storage) {
    // The result points into the caller's storage, which must live until the text is built. Null
    // makes the text routines use their unformatted path.
    if (rowFormat == nullptr || cell == nullptr) return nullptr;
    *storage = numtext::CNumberTextFormat(
        rowFormat->GetFormat(cell->GetWorksheet(), cell->GetRow(), cell->GetColumn()));
    return storage;
}

// A character of 0 from the cell is allowed: the text routines replace a zero decimal character
// with a point and write no separators for a zero thousands character.
numtext::CNumberSymbols SymbolsOf(const CCell* cell) {
    numtext::CNumberSymbols symbols = {'.', ','};
    if (cell) {
        symbols.cDecimalChar = cell->GetDecimalChar();
        symbols.cThousandChar = cell->GetThousandChar();
    }
    return symbols;
}

}  // namespace

void CNumber::SetNumBuff(double value, CCell* cell, CFBlackBox* bbox, int16_t textMode) {
    // Only storage for CellFormat to fill; the text routine gets its address, or null when the
    // cell has no row format.
    numtext::CNumberTextFormat format(0);
    numtext::SetNumBuff(value, CellFormat(cRowFormat, cell, &format), SymbolsOf(cell), bbox, textMode, cNumBuff, &cSign);
}

void CNumber::SetNumBuff(int16_t value, CCell* cell, CFBlackBox* bbox, int16_t textMode) {
    numtext::CNumberTextFormat format(0);
    numtext::SetNumBuff(value, CellFormat(cRowFormat, cell, &format), SymbolsOf(cell), bbox, textMode, cNumBuff, &cSign);
}

int16_t CNumber::SetNumberToSciDigit(double* value) { return numtext::SetNumberToSciDigit(value); }

// The text must lie in a buffer of kNumBuffSize bytes, here and in the forwarders below. An
// exponent that doesn't fit leaves the text as it was, and the caller isn't told.
void CNumber::AddExponent(int16_t exponent, uint8_t* text) { numtext::AddExponent(exponent, text, kNumBuffSize); }

void CNumber::PutDecimal(int16_t decimalPosition, uint8_t* text, uint16_t decimals, int16_t integer,
                         uint8_t decimalChar) {
    numtext::PutDecimal(decimalPosition, text, kNumBuffSize, decimals, integer, decimalChar);
}

// The integer part is the text's leading digits, whatever the decimals.
void CNumber::PutComma(uint8_t* text, uint16_t /*decimals*/, uint8_t thousandsChar) {
    numtext::PutComma(text, kNumBuffSize, thousandsChar);
}

void CNumber::SetNumberToPlusMinus(int32_t value, CFText* hostCell, int16_t between, int16_t paren) {
    numtext::SetNumberToPlusMinus(value, hostCell, between, paren);
}

// With KQ4 attributes their negative setting (the profile's) decides the
// parentheses of currency and comma numbers.
void CNumber::AddNegativeText(CFText* hostCell, int16_t textMode, int16_t currencyOrComma,
                              CKQ4PresentationAttributes* attributes, int16_t sign) {
    // Must ask the same question as SendNumberToHost does for its opened flag; if the two
    // differed, a "(" could stay unclosed or a ")" appear alone.
    const int16_t paren = numtext::IsParenStyle(currencyOrComma, attributes != nullptr ? 1 : 0,
                                                attributes != nullptr ? attributes->IsNegativeParen() : 1);
    numtext::AddNegativeText(hostCell, textMode, paren, sign);
}

void CNumber::SetNumberToDateTime(double value, uint8_t* text, uint8_t format, CFBlackBox* bbox) {
    numtext::SetNumberToDateTime(value, text, kNumBuffSize, format, bbox);
}

}  // namespace QP_WORKSHEET_NS
