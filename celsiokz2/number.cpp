// CNumber of the KZ2 filter: the number text by the cell's resolved style,
// and the value with its prefix and suffix sent to the host.
#include <charconv>
#include <cmath>
#include <cstring>

#include "blackbox/cell.h"
#include "blackbox/table_numbers.h"
#include "blackbox/text.h"
#include "celsiokq3/number_text.h"
#include "celsiokz2/cell.h"
#include "celsiokz2/module_state.h"
#include "celsiokz2/style_store.h"
#include "filtlib/lib_helpers.h"
#include "filtlib/res_string_mgr.h"

namespace QP_WORKSHEET_NS {

// FixedText writes up to kTextSize bytes straight into cNumBuff, so the two sizes must stay equal.
static_assert(CNumber::kNumBuffSize == numtext::kTextSize, "the number text buffer");

namespace {

// Copied with sizeof, so the terminating zero goes along.
const uint8_t kErrText[] = "ERR";

// String table entries of the special values.
enum : uint16_t { kStrErr = 1015, kStrNA = 1016, kStrBlank = 1018 };

uint8_t DecimalChar() { return DECIMALSTR[0] != 0 ? DECIMALSTR[0] : static_cast<uint8_t>('.'); }

const uint8_t* Text(const char* s) { return reinterpret_cast<const uint8_t*>(s); }

// The number text's format byte of a date or time type 601-609 (0 for any
// other type, which gives "Invalid Date").
uint8_t DateTimeByte(uint16_t type) {
    // Indexed by type - 601, so the order is fixed: 601 takes the first entry, 606 the 12-hour
    // time with seconds, 609 the last.
    static const uint8_t kBytes[9] = {
        numtext::kFmtDayMonthYear,    numtext::kFmtDayMonth,      numtext::kFmtMonthYear,
        numtext::kFmtNumDayMonthYear, numtext::kFmtNumDayMonth,   numtext::kFmtTime12Seconds,
        numtext::kFmtTime12,          numtext::kFmtTime24Seconds, numtext::kFmtTime24,
    };
    return type >= 601 && type <= 609 ? kBytes[type - 601] : 0;
}

// The magnitude with exactly `decimals` decimals (rounded) and the host's
// decimal character into text (kTextSize bytes); a value too long for it
// in scientific form, "1.5E+300".
void FixedText(double magnitude, uint16_t decimals, uint8_t* text) {
    // A double can have 309 digits before the decimal point. If many decimals overrun even this
    // buffer, to_chars reports an error and the scientific form below takes over.
    char work[400];
    char* const end = work + sizeof work - 1;
    std::to_chars_result r = std::to_chars(work, end, magnitude, std::chars_format::fixed, decimals);
    // A length equal to kTextSize is refused too, because the terminating zero needs a byte.
    if (r.ec != std::errc() || r.ptr - work >= numtext::kTextSize) {
        r = std::to_chars(work, end, magnitude, std::chars_format::scientific,
                          decimals > numtext::kTableDecimals ? numtext::kTableDecimals : decimals);
        // If the scientific form fails as well, the text becomes empty.
        if (r.ec != std::errc()) r.ptr = work;
    }
    *r.ptr = 0;
    uint16_t n = 0;
    for (const char* p = work; *p != 0 && n + 1u < numtext::kTextSize; ++p) {
        char c = *p;
        if (c == '.') c = static_cast<char>(DecimalChar());
        else if (c == 'e') c = 'E';
        text[n++] = static_cast<uint8_t>(c);
    }
    text[n] = 0;
}

// Gives null for merge data, which has no table format to set; callers test for it before every
// use.
CFTableNumbers* NumbersOf(CCell* cell, int16_t merge) {
    if (merge || cell == nullptr) return nullptr;
    CFCell* layout = CellLayout(cell->GetHostCell());
    return layout != nullptr ? layout->GetNumericFormat() : nullptr;
}

bool Styled(CStyleAttributeFile* styles) { return styles != nullptr && styles->HasCurrent(); }

}  // namespace

CNumber::CNumber() : cSign(0), cSpecialCode(kOrdinary) { std::memset(cNumBuff, 0, sizeof cNumBuff); }

// Leaves its result in cNumBuff and cSign, which SendNumberToHost reads later. The text normally
// holds the magnitude and cSign the minus. In a table, the percent, comma and currency looks are
// left to the host's number format; merge data must carry them in the text itself.
void CNumber::SetNumBuff(double value, CFBlackBox* bbox, CCell* cell, CStyleAttributeFile* styles,
                         int16_t merge) {
    cNumBuff[0] = 0;
    cSign = 0;
    // Infinities and NaN have no digits to format, so they become "ERR" with no sign.
    if (!std::isfinite(value)) {
        std::memcpy(cNumBuff, kErrText, sizeof kErrText);
        return;
    }
    CFTableNumbers* numbers = NumbersOf(cell, merge);
    const bool styled = Styled(styles) && cell != nullptr;
    const CFormatType format = {styled ? styles->GetFormat(*cell) : CFormatType::kGeneral};
    if (format.IsDateTime()) {
        numtext::SetNumberToDateTime(value, cNumBuff, kNumBuffSize, DateTimeByte(format.type), bbox);
        return;
    }
    // cNumBuff stays empty and cSign 0 on this path; SendNumberToHost works from the value
    // instead.
    if (styled && styles->IsPlusMinus(format.type, *cell)) return;  // the bar is drawn when the cell is sent
    if (format.IsGeneral()) {
        // Fifteen significant digits; merge data drops the trailing zeros.
        const numtext::CNumberSymbols symbols = {DecimalChar(), THOUSSTR[0]};
        numtext::SetNumBuff(value, nullptr, symbols, bbox, merge, cNumBuff, &cSign);
        if (numbers != nullptr) numbers->SetDecimalPlaces(numtext::kTableDecimals);
        return;
    }
    const uint16_t decimals = format.DecimalCount();
    int16_t exponent = 0;
    // Scaling is for merge data only. With one decimal, 0.125 becomes 12.5 and the text "12.5";
    // the percent sign is added on sending.
    if (merge) {
        if (format.IsPercent()) {
            value *= 100.0;
            // The multiplication can overflow: 1E307 times 100 is beyond the range of a double.
            if (!std::isfinite(value)) {
                std::memcpy(cNumBuff, kErrText, sizeof kErrText);
                return;
            }
        } else if (format.IsSciDigit()) {
            // The exponent is split off here and appended by AddExponent once the remaining value
            // has been turned into text.
            exponent = numtext::SetNumberToSciDigit(&value);
        }
    }
    cSign = value < 0 ? 1 : 0;
    FixedText(std::fabs(value), decimals, cNumBuff);
    if (merge) {
        // Grouping has to wait until FixedText has produced the rounded digits.
        if (format.IsComma() || format.IsCurrency()) numtext::PutComma(cNumBuff, kNumBuffSize, THOUSSTR[0]);
        else if (format.IsSciDigit()) numtext::AddExponent(exponent, cNumBuff, kNumBuffSize);
        return;
    }
    if (numbers != nullptr) numbers->SetDecimalPlaces(decimals);
}

// The integer path writes the digits directly, without going through floating point, and leaves
// the same cNumBuff and cSign results as the double overload.
void CNumber::SetNumBuff(int16_t value, CStyleAttributeFile* styles, CFBlackBox* bbox, CCell* cell,
                         int16_t merge) {
    cNumBuff[0] = 0;
    cSign = 0;
    const bool styled = Styled(styles) && cell != nullptr;
    const CFormatType format = {styled ? styles->GetFormat(*cell) : CFormatType::kGeneral};
    if (format.IsDateTime()) {
        numtext::SetNumberToDateTime(static_cast<double>(value), cNumBuff, kNumBuffSize, DateTimeByte(format.type),
                                     bbox);
        return;
    }
    // These two formats change the value itself, so the double overload does the work and starts
    // again from a cleared buffer.
    if (merge && (format.IsSciDigit() || format.IsPercent())) {
        SetNumBuff(static_cast<double>(value), bbox, cell, styles, merge);
        return;
    }
    if (styled && styles->IsPlusMinus(format.type, *cell)) return;
    // Widened first because -32768 has no positive counterpart in 16 bits; here it becomes 32768.
    int32_t magnitude = value;
    if (magnitude < 0) {
        cSign = 1;
        magnitude = -magnitude;
    }
    // to_chars writes no terminator, so a zero is stored at the end it returns; one byte is held
    // back for it.
    char* const digits = reinterpret_cast<char*>(cNumBuff);
    *std::to_chars(digits, digits + kNumBuffSize - 1, magnitude).ptr = 0;
    if (!styled) return;
    CFTableNumbers* numbers = NumbersOf(cell, merge);
    const uint16_t decimals = format.DecimalCount();
    if (decimals != 0) {
        if (merge) numtext::PutDecimal(0, cNumBuff, kNumBuffSize, decimals, 1, DecimalChar());
        else if (numbers != nullptr) numbers->SetDecimalPlaces(decimals);
    }
    if (format.IsComma() || format.IsCurrency()) {
        if (merge) numtext::PutComma(cNumBuff, kNumBuffSize, THOUSSTR[0]);
        else if (numbers != nullptr) numbers->SetCellFormat(CFTableNumbers::CELL_FMT_COMMA);
    }
}

// For an ordinary number, SetNumBuff must have run first with the same cell, styles and merge
// mode, since the text and sign are taken from the members. The value argument is used only to
// draw the plus/minus bar.
void CNumber::SendNumberToHost(CCell* cell, CStyleAttributeFile* styles, uint32_t codePage, double value,
                               int16_t merge, CFTable* table, const CCell* rangeFirst, CFBlackBox* bbox) {
    if (cell == nullptr || cell->GetHostCell() == nullptr) return;
    CFText* host = cell->GetHostCell();
    if (!merge) {
        // Negative numbers can have their own font, border and colour, so cSign must be settled
        // before this.
        const attr_type kind = cSign ? ATTRNEG : ATTRPOS;
        SetFontAttributes(cell, styles, kind, codePage);
        SetBorderAndColor(cell, styles, kind, 0, table, rangeFirst, bbox);
        SetAlignment(cell, styles, 0);
    }
    // A special value replaces the number text entirely, but in a table the cell has already
    // received its attributes.
    if (cSpecialCode != kOrdinary) {
        uint16_t id = 0;
        switch (cSpecialCode) {
            case kBlank: id = kStrBlank; break;
            case kError: id = kStrErr; break;
            case kNotAvailable: id = kStrNA; break;
            default: return;  // a string or an unknown code: nothing
        }
        uint8_t text[11] = {};
        CResStringMgr(nullptr).GetMessage(id, text, sizeof text);
        host->Add(text, LIBstrlen(text));
        return;
    }
    const bool styled = Styled(styles);
    const CFormatType format = {styled ? styles->GetFormat(*cell) : CFormatType::kGeneral};
    const bool dateTime = format.IsDateTime();
    const bool plusMinus = styled && styles->IsPlusMinus(format.type, *cell);
    const bool paren = styled && styles->IsParen(*cell);
    const bool comma = format.IsComma();
    const bool currency = format.IsCurrency();
    const bool percent = format.IsPercent();
    const bool scientific = format.IsSciDigit();
    CFTableNumbers* numbers = NumbersOf(cell, merge);

    if (!merge) {
        if (dateTime) host->Add(Text(" "), 1);
    } else if (paren || (comma && cSign)) {
        host->Add(Text("("), 1);
    } else if (!ISSUFFIX && currency) {
        host->Add(CURSYMBOL, LIBstrlen(CURSYMBOL));
    }

    if (plusMinus) {
        // The bar is built from the value because SetNumBuff left no text. The third argument is 1
        // strictly between -1 and 1: 0.5 gives 1, while 1.0 gives 0.
        numtext::SetNumberToPlusMinus(numtext::PlusMinusValue(value), host, value > -1.0 && value < 1.0 ? 1 : 0,
                                      paren ? 1 : 0);
    } else {
        if (cSign) host->Add(Text("-"), 1);
        host->Add(cNumBuff, LIBstrlen(cNumBuff));
    }

    if (percent) {
        if (merge) host->Add(Text("%"), 1);
        else if (numbers != nullptr) numbers->SetCellFormat(CFTableNumbers::CELL_FMT_PERCENT);
    } else if (paren) {
        if (merge) {
            host->Add(Text(")"), 1);
        } else if (numbers != nullptr) {
            // In a table the parentheses belong to the host's number format, so the cell text
            // itself stays free of them.
            numbers->GetAnyNumber()->SetTextBefore(Text("("));
            numbers->GetAnyNumber()->SetTextAfter(Text(")"));
        }
    } else if (comma) {
        if (merge) {
            if (cSign) host->Add(Text(")"), 1);
        } else if (numbers != nullptr) {
            // Only the negative format gets parentheses, so positive numbers in the same cell
            // style show none.
            numbers->GetNegativeNumbers()->SetTextBefore(Text("("));
            numbers->GetNegativeNumbers()->SetTextAfter(Text(")"));
            numbers->SetCellFormat(CFTableNumbers::CELL_FMT_COMMA);
        }
    } else if (scientific) {
        // Merge data needs nothing here, as its exponent is already in cNumBuff.
        if (!merge && numbers != nullptr) numbers->SetCellFormat(CFTableNumbers::CELL_FMT_SCIENTIFIC);
    } else if (currency) {
        if (!merge) {
            if (numbers != nullptr) {
                numbers->SetCellFormat(CFTableNumbers::CELL_FMT_COMMA);
                if (ISSUFFIX) numbers->GetAnyNumber()->SetTextAfter(CURSYMBOL);
                else numbers->GetAnyNumber()->SetTextBefore(CURSYMBOL);
            }
        } else if (ISSUFFIX) {
            host->Add(CURSYMBOL, LIBstrlen(CURSYMBOL));
        }
    }
}

}  // namespace QP_WORKSHEET_NS
