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
#include "celsiokq3/record.h"

namespace QP_WORKSHEET_NS {

namespace {

// v / 2^shift rounded toward minus infinity (an arithmetic shift).
int32_t ShiftDown(int32_t v, int shift) {
    const int32_t d = static_cast<int32_t>(1) << shift;
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

}  // namespace

// ---- CNumber --------------------------------------------------------------

CNumber::CNumber(CFormat* formats, const CCell* cell)
    : cSign(0), cRowFormat(nullptr), cSpecialCode(kOrdinary) {
    std::memset(cNumBuff, 0, sizeof cNumBuff);
    if (formats != nullptr && cell != nullptr) {
        cRowFormat = formats->SetRecordTo(cell->GetRow(), cell->GetWorksheet(), cell->GetColumn());
    }
}

int16_t CNumber::FollowedByString(CCelsioRecord* reader) {
    if (reader == nullptr) return 0;
    const uint16_t type = reader->GetRecordType();
    if (type != CCelsioRecord::kNumber && type != CCelsioRecord::kSmallNumber &&
        type != CCelsioRecord::kFormula) {
        return 0;
    }
    if (reader->GetRecordLength() < 4) return 0;
    uint8_t next[CCelsioRecord::kHeaderLength + 4];
    if (reader->PeekNextBytes(next, sizeof next) < sizeof next) return 0;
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
    if (attributes != nullptr && attributes->HasCellFormat())
        return attributes->GetCurrencySymbol(symbol, static_cast<uint16_t>(size), numbers);
    // A cell without a presentation entry has no currency type of its own.
    if (cell == nullptr) return 1;
    std::strncpy(reinterpret_cast<char*>(symbol), reinterpret_cast<const char*>(cell->GetCurrencyString()),
                 size - 1);
    const int16_t before = cell->IsLeadingCurrency();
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
    char text[11] = {};
    const HINSTANCE instance =
        bbox != nullptr && bbox->GetFiltInfo() != nullptr ? bbox->GetFiltInfo()->GetInstanceHandle() : 0;
    LoadString(instance, id, text, sizeof text);
    hostCell->Add(reinterpret_cast<const uint8_t*>(text));
}

void CNumber::SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                               double value, CKQ4PresentationAttributes* attributes) {
    if (hostCell == nullptr) return;
    if (cSpecialCode != kOrdinary) {
        SendSpecialValue(hostCell, bbox);
        return;
    }
    const int16_t textMode = merge ? 1 : 0;
    // Without a cell there is no address to ask the row format about.
    const CFormatRecord* f = cell != nullptr ? cRowFormat : nullptr;
    const uint8_t ws = cell != nullptr ? cell->GetWorksheet() : 0;
    const uint16_t row = cell != nullptr ? cell->GetRow() : 0;
    const uint8_t col = cell != nullptr ? cell->GetColumn() : 0;
    const int16_t plusMinus = f != nullptr && f->IsPlusMinus(ws, row, col);
    const int16_t dateTime = f != nullptr && f->IsDateTime(ws, row, col);
    const int16_t currency = f != nullptr && !dateTime && f->IsCurrency(ws, row, col);
    const int16_t comma = f != nullptr && !dateTime && f->IsComma(ws, row, col);
    CFCell* layout = textMode ? nullptr : CellLayout(hostCell);
    CFTableNumbers* numbers = layout != nullptr ? layout->GetNumericFormat() : nullptr;

    if (!textMode && hostCell->ObjectExists(changekind::kAlignment) == nullptr) {
        auto* align = static_cast<CFAlignment*>(hostCell->GetObject(changekind::kAlignment, nullptr));
        if (align != nullptr) {
            if (plusMinus) align->SetLeftAlign();
            else align->SetRightAlign();
        }
    }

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
                    if (before) hostCell->Add(symbol);
                    else std::memcpy(trailing, symbol, sizeof trailing);
                }
            } else if (f->IsPercent(ws, row, col)) {
                kind = kPercent;
                if (numbers != nullptr) numbers->SetCellFormat(CFTableNumbers::CELL_FMT_PERCENT);
            } else if (f->IsSciDigit(ws, row, col)) {
                if (numbers != nullptr) numbers->SetCellFormat(CFTableNumbers::CELL_FMT_SCIENTIFIC);
            } else if (f->IsParen(ws, row, col)) {
                kind = kParen;
                if (textMode) {
                    hostCell->Add(reinterpret_cast<const uint8_t*>("("));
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
            numbers->SetCellFormat(CFTableNumbers::CELL_FMT_LABEL);
        }
        if (numbers != nullptr && f->IsDecimalNumber(ws, row, col))
            numbers->SetDecimalPlaces(f->GetDecimalCount(ws, row, col));
    }

    if (plusMinus) {
        SetNumberToPlusMinus(numtext::PlusMinusValue(value), hostCell, value > -1.0 && value < 1.0 ? 1 : 0,
                             f->IsParen(ws, row, col));
    } else {
        hostCell->Add(cNumBuff);
    }

    if (!textMode) return;
    switch (kind) {
        case kCurrency:
            if (opened) hostCell->Add(reinterpret_cast<const uint8_t*>(")"));
            if (trailing[0] != 0) hostCell->Add(trailing);
            break;
        case kPercent: hostCell->Add(reinterpret_cast<const uint8_t*>("%")); break;
        case kParen: hostCell->Add(reinterpret_cast<const uint8_t*>(")")); break;
        case kComma:
            if (opened) hostCell->Add(reinterpret_cast<const uint8_t*>(")"));
            break;
        case kNone: break;
    }
}

// ---- CSmallNum ------------------------------------------------------------

double CSmallNum::Unpack(uint16_t packed, int16_t* realMode, int16_t* integer) {
    static const double kFactor[8] = {5000.0, 500.0,    0.05,       0.005,
                                      0.0005, 0.00005, 1.0 / 16.0, 1.0 / 64.0};
    const int32_t v = static_cast<int16_t>(packed);
    const uint8_t b = static_cast<uint8_t>(packed & 0xFF);
    if (b & 1) {
        if (realMode != nullptr) *realMode = 1;
        if (integer != nullptr) *integer = 0;
        return ShiftDown(v, 4) * kFactor[(b >> 1) & 7];
    }
    const int16_t n = static_cast<int16_t>(ShiftDown(v, 1));
    if (realMode != nullptr) *realMode = 0;
    if (integer != nullptr) *integer = n;
    return n;
}

CSmallNum::CSmallNum(const CCelsioRecord* record, CFormat* formats, CCell* cell, CFBlackBox* bbox,
                     int16_t merge)
    : CNumber(formats, cell), cNumber(0), cNumberFloat(0), cRealMode(0) {
    const uint16_t packed = record != nullptr ? record->GetWordFromInformation(4) : 0;
    cNumberFloat = Unpack(packed, &cRealMode, &cNumber);
    if (cRealMode) SetNumBuff(cNumberFloat, cell, bbox, merge);
    else SetNumBuff(cNumber, cell, bbox, merge);
}

void CSmallNum::SendNumberToHost(CCell* cell, CFText* hostCell, CFBlackBox* bbox, int16_t merge,
                                 CKQ4PresentationAttributes* attributes) {
    CNumber::SendNumberToHost(cell, hostCell, bbox, merge, cNumberFloat, attributes);
}

// ---- CFloatNum ------------------------------------------------------------

int16_t CFloatNum::ExtendedToDouble(const uint8_t* bytes, double* value) {
    double result = 0;
    int16_t ok = 1;
    if (bytes == nullptr) {
        ok = 0;
    } else if (bytes[8] == 0xFF && bytes[9] == 0xFF) {
        ok = 0;
    } else {
        uint64_t significand = 0;
        for (int i = 7; i >= 0; --i) significand = (significand << 8) | bytes[i];
        const uint16_t top = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
        const uint64_t sign = static_cast<uint64_t>(top >> 15) << 63;
        const int32_t exponent = top & 0x7FFF;
        const uint64_t fraction = (significand >> 11) & ((static_cast<uint64_t>(1) << 52) - 1);
        uint64_t bits;
        if (exponent == 0) {
            bits = sign | fraction;  // as the bits stand: zero or a subnormal
        } else {
            const int32_t biased = exponent - 15360;
            if (biased <= 0) bits = sign;                             // below the range: 0
            else if (biased >= 0x7FF) bits = sign | (0x7FFull << 52);  // past it: infinity
            else bits = sign | (static_cast<uint64_t>(biased) << 52) | fraction;
        }
        std::memcpy(&result, &bits, sizeof result);
    }
    if (value != nullptr) *value = result;
    return ok;
}

CFloatNum::CFloatNum(const CCelsioRecord* record, CFormat* formats, CCell* cell, CFBlackBox* bbox,
                     int16_t merge)
    : CNumber(formats, cell), cNumberFloat(0) {
    uint8_t bytes[10] = {};
    if (record != nullptr && record->GetRecordLength() >= 14) {
        std::memcpy(bytes, record->cRecordInfo + 4, sizeof bytes);
    } else {
        bytes[8] = bytes[9] = 0xFF;  // no value: a blank cell
    }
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

}  // namespace QP_WORKSHEET_NS
