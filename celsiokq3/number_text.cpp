/*
 * Turns a worksheet value and its format into text: plain, comma, percent and scientific numbers,
 * +/- bars, dates and times. SetNumBuff chooses the path by format; a double becomes a row of
 * digits that PutDecimal, TrimFraction and PutComma then shape, while an int16 mostly starts from
 * its exact digits. The text holds the magnitude and the sign is returned apart, so the negative
 * mark has to be added to the host cell before the number. Buffers belong to the caller and their
 * sizes count the NUL; text that doesn't fit is cut, refused or redone in scientific form.
 */
#include "celsiokq3/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/table_numbers.h"
#include "blackbox/text.h"
#include "blackbox/wire/callbacks.h"
#include "filtlib/lib_helpers.h"
#include "filtlib/res_string_mgr.h"

namespace QP_WORKSHEET_NS {
namespace numtext {

namespace {

const uint8_t kErrText[] = "ERR";

// Fallbacks for the string table's month names, indexed by month - 1.
const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

uint16_t Length(const uint8_t* text) {
    return static_cast<uint16_t>(std::strlen(reinterpret_cast<const char*>(text)));
}

// Copies source into text (size bytes), cut to fit.
void CopyCut(uint8_t* text, uint16_t size, const uint8_t* source) {
    if (!text || size == 0) return;
    uint16_t n = Length(source);
    // Keeps one byte for the NUL: "Invalid" into 4 bytes becomes "Inv". The two buffers must not
    // overlap.
    if (n >= size) n = static_cast<uint16_t>(size - 1);
    std::memcpy(text, source, n);
    text[n] = 0;
}

// A zero here would end the text at the decimal place, so it is replaced with a point.
uint8_t DecimalOf(const CNumberSymbols& symbols) {
    return symbols.cDecimalChar ? symbols.cDecimalChar : static_cast<uint8_t>('.');
}

// The printf "%.*e" form of a finite value (the digits, exactly rounded,
// and an exponent of at least two digits) into work, terminated; an empty
// text if it does not fit.
void ExponentForm(double value, int decimals, char* work, uint16_t size) {
    // The last byte is held back for the terminator. On overflow the text is empty, which the
    // callers read as no digits and exponent 0.
    const std::to_chars_result r =
        std::to_chars(work, work + size - 1, value, std::chars_format::scientific, decimals);
    *(r.ec == std::errc() ? r.ptr : work) = 0;
}

// The `count` significant digits of a finite magnitude into digits (count
// characters and NUL) and the decimal position (exponent + 1).
int16_t SignificantDigits(double magnitude, uint16_t count, uint8_t* digits) {
    // One digit stands before the point, hence count - 1 decimals. With count 5, 1234.5 prints as
    // 1.2345e+03 and gives "12345" with position 4. Rounding that carries is covered too: 999.96
    // with count 4 prints as 1.000e+03, so "1000" and position 4.
    char work[48];
    ExponentForm(magnitude, static_cast<int>(count) - 1, work, sizeof work);
    uint16_t n = 0;
    const char* p = work;
    for (; *p && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9' && n < count) digits[n++] = static_cast<uint8_t>(*p);
    }
    digits[n] = 0;
    int exponent = (*p) ? std::atoi(p + 1) : 0;
    return static_cast<int16_t>(exponent + 1);
}

// Scientific form of a finite magnitude with `decimals` mantissa decimals
// (rounded, the mantissa kept below 10); trailing zeros trimmed when asked.
void ScientificText(double magnitude, uint16_t decimals, uint8_t decimalChar, int16_t trim,
                    uint8_t* text, uint16_t size) {
    uint8_t work[64];
    char form[48];
    // The cap keeps the mantissa, its mark and the exponent within the two work buffers.
    if (decimals > kTableDecimals) decimals = kTableDecimals;
    ExponentForm(magnitude, static_cast<int>(decimals), form, sizeof form);
    uint16_t n = 0;
    const char* p = form;
    for (; *p && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9') work[n++] = static_cast<uint8_t>(*p);
    }
    work[n] = 0;
    const int exponent = (*p) ? std::atoi(p + 1) : 0;
    // Position 1 puts the mark after the first digit: 12345 with two decimals has digits "123" and
    // becomes 1.23, then 1.23E+04.
    PutDecimal(1, work, sizeof work, decimals, 0, decimalChar);
    // Trimming has to come before the exponent is added, since it strips zeros from the end of the
    // text and would eat those of E+10.
    if (trim) TrimFraction(work, decimalChar);
    AddExponent(static_cast<int16_t>(exponent), work, sizeof work);
    CopyCut(text, size, work);
}

// At least two digits of a number at text[*at] (room checked by the caller).
void AddTwoDigits(uint16_t number, uint8_t* text, uint16_t* at) {
    char work[8];
    // Pads to two digits but never cuts: 5 gives 05, 123 gives 123.
    std::snprintf(work, sizeof work, "%02u", static_cast<unsigned>(number));
    for (const char* p = work; *p; ++p) text[(*at)++] = static_cast<uint8_t>(*p);
}

void AddChar(uint8_t c, uint8_t* text, uint16_t* at) { text[(*at)++] = c; }

void AddString(const uint8_t* s, uint8_t* text, uint16_t* at) {
    for (; *s; ++s) text[(*at)++] = *s;
}

// String table entry id into buffer (size bytes), or the fallback text when
// the table has none.
void LoadText(uint16_t id, const char* fallback, uint8_t* buffer, uint16_t size) {
    CResStringMgr strings(nullptr);
    // A result of 0 means the table has no such entry, and the fallback is used.
    if (strings.GetMessage(id, buffer, size) == 0) {
        CopyCut(buffer, size, reinterpret_cast<const uint8_t*>(fallback));
    }
}

// month must be 1 to 12, as it indexes the fallback table. String ids follow one another, so month
// 3 loads kStrFirstMonth + 2 or falls back to "Mar". A name is limited to 15 bytes, which the work
// buffer of SetNumberToDateTime counts on.
void AddMonth(uint8_t month, uint8_t* text, uint16_t* at) {
    uint8_t name[16];
    LoadText(static_cast<uint16_t>(kStrFirstMonth + month - 1), kMonthNames[month - 1], name, sizeof name);
    AddString(name, text, at);
}

// Expects the format byte with its top bit already cleared, as does IsTimeFormat.
int16_t IsDateFormat(uint8_t b) {
    return b == kFmtDayMonthYear || b == kFmtDayMonth || b == kFmtMonthYear || b == kFmtNumDayMonthYear ||
           b == kFmtNumDayMonth;
}

int16_t IsTimeFormat(uint8_t b) {
    return b == kFmtTime12Seconds || b == kFmtTime12 || b == kFmtTime24Seconds || b == kFmtTime24;
}

}  // namespace

// ---- format questions ------------------------------------------------------

int16_t CNumberTextFormat::IsDateTime() const {
    const uint8_t b = static_cast<uint8_t>(GetFormatByte() & 0x7F);
    return IsDateFormat(b) || IsTimeFormat(b);
}

uint16_t CNumberTextFormat::GetDecimalCount() const {
    const uint8_t b = GetFormatByte();
    // The low four bits are the decimals unless bits 4 to 6 are all set: 0x23 gives 3, 0x72 gives
    // 0.
    return (b & 0x70) == 0x70 ? 0 : static_cast<uint16_t>(b & 0x0F);
}

// ---- locale ------------------------------------------------------------------

void GetDateTimeSymbols(CFBlackBox* bbox, CDateTimeSymbols* symbols) {
    GetDateTimeSymbols(bbox ? bbox->GetCommandBlockPointer() : nullptr, symbols);
}

void GetDateTimeSymbols(const CMDBLKCALLBACKS* callbacks, CDateTimeSymbols* symbols) {
    if (!symbols) return;
    // Defaults go in first, so a missing callback table, a missing callback or a zero separator
    // still leaves usable symbols.
    symbols->cDateSeparator = '/';
    symbols->cTimeSeparator = ':';
    std::memcpy(symbols->cAM, "AM", 3);
    std::memcpy(symbols->cPM, "PM", 3);
    if (!callbacks) return;
    if (callbacks->CBResourceGetDateSeparator) {
        const uint8_t c = callbacks->CBResourceGetDateSeparator();
        if (c) symbols->cDateSeparator = c;
    }
    if (callbacks->CBResourceGetTimeSeparator) {
        const uint8_t c = callbacks->CBResourceGetTimeSeparator();
        if (c) symbols->cTimeSeparator = c;
    }
    if (callbacks->CBResourceGetAMString) {
        callbacks->CBResourceGetAMString(reinterpret_cast<char*>(symbols->cAM), sizeof symbols->cAM);
        // Terminated again in case the callback filled the whole buffer.
        symbols->cAM[sizeof symbols->cAM - 1] = 0;
    }
    if (callbacks->CBResourceGetPMString) {
        callbacks->CBResourceGetPMString(reinterpret_cast<char*>(symbols->cPM), sizeof symbols->cPM);
        symbols->cPM[sizeof symbols->cPM - 1] = 0;
    }
}

// ---- numbers -----------------------------------------------------------------

void SetNumBuff(double value, const CNumberTextFormat* format, const CNumberSymbols& symbols,
                CFBlackBox* bbox, int16_t textMode, uint8_t* text, int16_t* sign) {
    // Text and sign are set before anything else, so each early return leaves a defined result:
    // the bar format returns an empty text with sign 0.
    text[0] = 0;
    *sign = 0;
    if (!std::isfinite(value)) {
        CopyCut(text, kTextSize, kErrText);
        return;
    }
    // Dates are handled before the sign is taken. A negative day number thus gives the
    // invalid-date text with sign 0, not a marked magnitude.
    if (format && format->IsDateTime()) {
        SetNumberToDateTime(value, text, kTextSize, format->GetFormatByte(), bbox);
        return;
    }
    if (format && format->IsPlusMinus()) return;  // the bar is written when the cell is sent

    const uint8_t decimalChar = DecimalOf(symbols);
    // Percent and scientific shapes are made only in text mode; in table mode the plain number is
    // written and the host cell carries the format.
    if (textMode && format) {
        if (format->IsPercent()) {
            value *= 100.0;
            // The product can overflow although the value was finite: 1e307 times 100 is infinite
            // and shows as ERR.
            if (!std::isfinite(value)) {
                CopyCut(text, kTextSize, kErrText);
                return;
            }
        } else if (format->IsSciDigit()) {
            *sign = value < 0 ? 1 : 0;
            ScientificText(std::fabs(value), format->GetDecimalCount(), decimalChar, 0, text, kTextSize);
            return;
        }
    }

    *sign = value < 0 ? 1 : 0;
    const double magnitude = std::fabs(value);
    // Room for the widest fixed form of a double: 309 integer digits, their
    // separators, the decimal character and 15 decimals.
    uint8_t work[512];
    const int16_t position = SignificantDigits(magnitude, kSignificantDigits, work);
    // Digits past kTableDecimals are cut here, not rounded, so a very small value can become all
    // zeros while its sign stays set.
    PutDecimal(position, work, sizeof work, kTableDecimals, 0, decimalChar);
    if (textMode) {
        // Trimmed before the separators go in, so the first decimal character found is the real
        // mark. With a comma format 1234567.5 is first cut to 1234567.5 without trailing zeros,
        // then becomes 1,234,567.5.
        TrimFraction(work, decimalChar);
        if (format && (format->IsComma() || format->IsCurrency())) PutComma(work, sizeof work, symbols.cThousandChar);
    }
    if (Length(work) < kTextSize) {
        CopyCut(text, kTextSize, work);
    } else {
        // Used when the fixed form is too long for the caller's buffer; 1e300 would read 1E+300 in
        // text mode, where the zeros are trimmed.
        ScientificText(magnitude, kSignificantDigits - 1, decimalChar, textMode, text, kTextSize);
    }
}

void SetNumBuff(int16_t value, const CNumberTextFormat* format, const CNumberSymbols& symbols,
                CFBlackBox* bbox, int16_t textMode, uint8_t* text, int16_t* sign) {
    text[0] = 0;
    *sign = 0;
    // These two formats need scaling or an exponent, so the double overload does the whole job,
    // sign included.
    if (format && (format->IsSciDigit() || format->IsPercent())) {
        SetNumBuff(static_cast<double>(value), format, symbols, bbox, textMode, text, sign);
        return;
    }
    if (format && format->IsDateTime()) {
        SetNumberToDateTime(static_cast<double>(value), text, kTextSize, format->GetFormatByte(), bbox);
        return;
    }
    if (format && format->IsPlusMinus()) return;

    // Widened before it is negated, because 32768 doesn't fit an int16.
    int32_t magnitude = value;
    if (magnitude < 0) {
        *sign = 1;
        magnitude = -magnitude;
    }
    char* const digits = reinterpret_cast<char*>(text);
    *std::to_chars(digits, digits + kTextSize - 1, magnitude).ptr = 0;
    // Table mode wants the bare digits; decimals and separators are for text mode.
    if (!textMode) return;
    const uint16_t decimals = format ? format->GetDecimalCount() : 0;
    // The value has no fraction, so zeros are appended: 1234 with two decimals becomes 1234.00,
    // and with a comma format 1,234.00.
    if (decimals > 0) PutDecimal(0, text, kTextSize, decimals, 1, DecimalOf(symbols));
    if (format && (format->IsComma() || format->IsCurrency())) PutComma(text, kTextSize, symbols.cThousandChar);
}

int16_t SetNumberToSciDigit(double* value) {
    // Zero would keep the second loop running forever and infinity the first, so both are returned
    // unchanged with exponent 0.
    if (!value || *value == 0.0 || !std::isfinite(*value)) return 0;
    const int16_t negative = *value < 0 ? 1 : 0;
    // Scales the magnitude into 1 to below 10 and counts the steps, then restores the sign: -1234
    // becomes about -1.234 with exponent 3, and 0.05 becomes about 5 with exponent -2.
    double x = std::fabs(*value);
    int16_t exponent = 0;
    // Bounded by the double's range: at most about 330 steps either way.
    while (x >= 10.0) {
        x /= 10.0;
        ++exponent;
    }
    while (x < 1.0) {
        x *= 10.0;
        --exponent;
    }
    *value = negative ? -x : x;
    return exponent;
}

int16_t AddExponent(int16_t exponent, uint8_t* text, uint16_t size) {
    char work[12];
    // An int, so that negating -32768 can't overflow. 5 gives E+05, -120 gives E-120.
    const int e = exponent;
    std::snprintf(work, sizeof work, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
    const uint16_t have = Length(text);
    const uint16_t add = static_cast<uint16_t>(std::strlen(work));
    // Checked before copying, so on a result of 0 the text is unchanged.
    if (have + add + 1 > size) return 0;
    std::memcpy(text + have, work, add + 1u);
    return 1;
}

// Places the decimal mark in a row of digits, in the same buffer. "12345" with position 3 and two
// decimals becomes 123.45; with position -1 and four decimals it becomes 0.0123. With integer set,
// position is ignored and only the mark and zeros are appended.
int16_t PutDecimal(int16_t position, uint8_t* text, uint16_t size, uint16_t decimals, int16_t integer,
                   uint8_t decimalChar) {
    const int32_t n = Length(text);
    if (integer) {
        if (decimals == 0) return 1;
        if (n + 1 + decimals + 1 > size) return 0;
        text[n] = decimalChar;
        std::memset(text + n + 1, '0', decimals);
        text[n + 1 + decimals] = 0;
        return 1;
    }
    // At least one integer digit is written, the 0 of 0.5, even when position is zero or negative.
    const int32_t intLength = position > 0 ? position : 1;
    const int32_t total = intLength + (decimals ? 1 + decimals : 0);
    // Refused before the first write, so a text that would not fit keeps its digits.
    if (total + 1 > size) return 0;
    // Every output character comes from a digit at the same or an earlier
    // index, so the text is rebuilt in place from its end.
    auto digit = [&](int32_t k) -> uint8_t { return (k >= 0 && k < n) ? text[k] : static_cast<uint8_t>('0'); };
    // n was measured before this write, so digits past the old end read as 0: "5" with position 3
    // and no decimals becomes 500.
    text[total] = 0;
    for (int32_t p = total - 1; p >= 0; --p) {
        uint8_t c;
        if (position > 0) {
            if (p < position) c = digit(p);
            else if (p == position) c = decimalChar;
            else c = digit(p - 1);
        } else {
            if (p == 0) c = '0';
            else if (p == 1) c = decimalChar;
            else {
                const int32_t j = p - 2;  // index in the fraction
                // For a position below zero the fraction starts with -position zeros, then the
                // digits follow from the first one.
                c = (j < -position) ? static_cast<uint8_t>('0') : digit(j + position);
            }
        }
        text[p] = c;
    }
    return 1;
}

int16_t PutComma(uint8_t* text, uint16_t size, uint8_t thousandsChar) {
    // No separator character means no grouping, which counts as success.
    if (!thousandsChar) return 1;
    const int32_t n = Length(text);
    int32_t digits = 0;
    while (digits < n && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits <= 3) return 1;
    // No separator leads the number, hence the minus one: 123456 takes one, 1234567 takes two.
    const int32_t commas = (digits - 1) / 3;
    if (n + commas + 1 > size) return 0;
    // Tail (decimal character, fraction, NUL) first, then the integer part
    // from its last digit, a separator after every third.
    std::memmove(text + digits + commas, text + digits, static_cast<size_t>(n - digits + 1));
    int32_t to = digits + commas - 1;
    int32_t count = 0;
    for (int32_t from = digits - 1; from >= 0; --from) {
        text[to--] = text[from];
        // The test on from keeps a separator from being written in front of the first digit when
        // the digits divide evenly by three.
        if (++count % 3 == 0 && from > 0) text[to--] = thousandsChar;
    }
    return 1;
}

void TrimFraction(uint8_t* text, uint8_t decimalChar) {
    uint8_t* mark = reinterpret_cast<uint8_t*>(std::strchr(reinterpret_cast<char*>(text), decimalChar));
    // Without a mark nothing is trimmed, so 100 keeps its zeros. A zero decimal character is
    // turned away because strchr would find the terminator.
    if (!mark || decimalChar == 0) return;
    uint16_t n = Length(text);
    while (n > 0 && &text[n - 1] > mark && text[n - 1] == '0') text[--n] = 0;
    // When the whole fraction was zeros the mark goes as well: 2.000 becomes 2, while 1.500
    // becomes 1.5.
    if (&text[n - 1] == mark) text[n - 1] = 0;
}

// ---- +/- bars and negative marks -------------------------------------------------

uint16_t PlusMinusText(int32_t value, int16_t between, int16_t paren, uint8_t* text, uint16_t size) {
    if (!text || size == 0) return 0;
    uint16_t at = 0;
    // A value of 0, or one the caller says lies between -1 and 1, shows as a dot.
    if (between || value == 0) {
        if (size > 1) text[at++] = '.';
        text[at] = 0;
        return at;
    }
    const uint8_t c = value < 0 ? '-' : '+';
    // Held in 64 bits so the lowest int32 can be negated, then limited to kMaxBar.
    int64_t count = value < 0 ? -static_cast<int64_t>(value) : value;
    if (count > kMaxBar) count = kMaxBar;
    while (count-- > 0 && at + 1 < size) text[at++] = c;
    // A bar of one character gets a space after it unless the format has parentheses: 1 gives "+
    // ", 2 gives "++".
    if (at == 1 && !paren && at + 1 < size) text[at++] = ' ';
    text[at] = 0;
    return at;
}

int32_t PlusMinusValue(double value) {
    if (!std::isfinite(value)) return 0;
    // Limited before the cast, since converting a double outside the int32 range is undefined.
    if (value >= kMaxBar) return kMaxBar;
    if (value <= -kMaxBar) return -static_cast<int32_t>(kMaxBar);
    return static_cast<int32_t>(value);  // truncates toward zero
}

void SetNumberToPlusMinus(int32_t value, CFText* hostCell, int16_t between, int16_t paren) {
    if (!hostCell) return;
    uint8_t bar[kTextSize];
    PlusMinusText(value, between, paren, bar, sizeof bar);
    hostCell->Add(bar, LIBstrlen(bar));
}

int16_t IsParenStyle(int16_t currencyOrComma, int16_t hasAttributes, int16_t negativeParen) {
    if (!currencyOrComma) return 0;
    // Without attributes, currency and comma numbers take parentheses; with them, the negative
    // setting decides. Other formats use a minus.
    return hasAttributes ? (negativeParen ? 1 : 0) : 1;
}

int16_t AddNegativeText(CFText* hostCell, int16_t textMode, int16_t paren, int16_t sign) {
    if (!hostCell) return 0;
    if (textMode) {
        if (!sign) return 0;
        hostCell->Add(reinterpret_cast<const uint8_t*>(paren ? "(" : "-"), 1);
        // A result of 1 means "(" was written and the caller has to close it after the number.
        return paren ? 1 : 0;
    }
    // In table mode the minus is always a character of the text, because the number itself carries
    // no sign; the parentheses are a property of the cell and are set for positive values too.
    if (sign) hostCell->Add(reinterpret_cast<const uint8_t*>("-"), 1);
    if (paren) {
        // How the cell shows negative numbers, whatever this value's sign.
        CFCell* cell = dynamic_cast<CFCell*>(hostCell->GetLayout());
        // The layout may be absent or of another kind; the cast then gives null and nothing is
        // set.
        if (cell) {
            CFTableNumbersSubset* negative = cell->GetNumericFormat()->GetNegativeNumbers();
            negative->SetTextBefore(reinterpret_cast<const uint8_t*>("("));
            negative->SetTextAfter(reinterpret_cast<const uint8_t*>(")"));
        }
    }
    return 0;
}

// ---- dates and times ---------------------------------------------------------------

int16_t ChangeToDate(int32_t serial, CDateValue* date) {
    // Serial 1 is the first day of year 0; values outside the range leave date untouched.
    if (!date || serial < 1 || serial > kLastDateSerial) return 0;
    static const uint8_t kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    uint16_t year = 0;
    int32_t day = serial;  // 1-based day counted from the start of `year`
    for (;;) {
        // Every fourth year is long, year 0 included, so serial 60 is 29 February of year 0 and
        // serial 367 is 1 January of year 1.
        const int32_t length = (year % 4 == 0) ? 366 : 365;
        if (day <= length) break;
        day -= length;
        ++year;
    }
    uint8_t month = 1;
    // Ends at month 12 without testing its length, as what is left of the year always fits there.
    for (; month < 12; ++month) {
        const int32_t length = kDays[month - 1] + ((month == 2 && year % 4 == 0) ? 1 : 0);
        if (day <= length) break;
        day -= length;
    }
    date->cYear = year;
    date->cMonth = month;
    date->cDay = static_cast<uint8_t>(day);
    return 1;
}

void ChangeToTime(double value, CTimeValue* time) {
    if (!time) return;
    // Only the part of a day counts: 2.75 and -0.25 both leave 0.75, which is 18:00:00. A tiny
    // negative value can round up to exactly 1.0, which the modulo below turns into midnight.
    double x = std::isfinite(value) ? value - std::floor(value) : 0.0;
    if (x < 0.0) x = 0.0;
    if (x > 1.0) x = 1.0;
    // Tenths of a second, truncated; the small bias keeps a fraction that is
    // a whole tenth from truncating to the tenth below it.
    const int32_t tenths = static_cast<int32_t>(x * 864000.0 + 1e-6);
    // Rounds to the nearest second, a half going up.
    int32_t seconds = tenths / 10 + ((tenths % 10) >= 5 ? 1 : 0);
    seconds %= 86400;  // 23:59:59.5 and later carry round to 00:00:00
    time->cHour = static_cast<uint8_t>(seconds / 3600);
    time->cMinute = static_cast<uint8_t>((seconds % 3600) / 60);
    time->cSecond = static_cast<uint8_t>(seconds % 60);
}

int16_t AddHour(uint8_t hour, int16_t hour24, uint8_t* shown) {
    if (hour24) {
        *shown = hour;
        return 0;
    }
    // Hour 0 is shown as 12 AM, 12 as 12 PM and 13 as 1 PM; the result tells the caller which
    // marker to add.
    const int16_t pm = hour >= 12 ? 1 : 0;
    uint8_t h = static_cast<uint8_t>(hour % 12);
    *shown = h == 0 ? 12 : h;
    return pm;
}

void SetNumberToDateTime(double value, uint8_t* text, uint16_t size, uint8_t format,
                         const CDateTimeSymbols& symbols) {
    if (!text || size == 0) return;
    text[0] = 0;
    if (!std::isfinite(value)) {
        CopyCut(text, size, kErrText);
        return;
    }
    const uint8_t b = static_cast<uint8_t>(format & 0x7F);
    uint8_t work[64];  // the longest form: a month name of 15 and 9 more
    uint16_t at = 0;
    if (IsDateFormat(b)) {
        // The fraction is the time of day and doesn't affect the date; 0.5 truncates to day 0,
        // which is invalid.
        const double whole = std::trunc(value);
        CDateValue date = {0, 0, 0};
        // Range first, then narrow.
        if (!(whole >= 1.0 && whole <= kLastDateSerial) || !ChangeToDate(static_cast<int32_t>(whole), &date)) {
            LoadText(kStrInvalidDate, "Invalid Date", text, size);
            return;
        }
        // Two digits only, so year 100 shows as 00.
        const uint16_t year = static_cast<uint16_t>(date.cYear % 100);
        switch (b) {
        // Serial 60 gives 29-Feb-00.
        case kFmtDayMonthYear:
            AddTwoDigits(date.cDay, work, &at);
            AddChar('-', work, &at);
            AddMonth(date.cMonth, work, &at);
            AddChar('-', work, &at);
            AddTwoDigits(year, work, &at);
            break;
        case kFmtDayMonth:
            AddTwoDigits(date.cDay, work, &at);
            AddChar('-', work, &at);
            AddMonth(date.cMonth, work, &at);
            break;
        case kFmtMonthYear:
            AddMonth(date.cMonth, work, &at);
            AddChar('-', work, &at);
            AddTwoDigits(year, work, &at);
            break;
        case kFmtNumDayMonthYear:
            AddTwoDigits(date.cDay, work, &at);
            AddChar(symbols.cDateSeparator, work, &at);
            AddTwoDigits(date.cMonth, work, &at);
            AddChar(symbols.cDateSeparator, work, &at);
            AddTwoDigits(year, work, &at);
            break;
        default:  // kFmtNumDayMonth
            AddTwoDigits(date.cDay, work, &at);
            AddChar(symbols.cDateSeparator, work, &at);
            AddTwoDigits(date.cMonth, work, &at);
            break;
        }
    } else if (IsTimeFormat(b)) {
        CTimeValue time = {0, 0, 0};
        ChangeToTime(value, &time);
        const int16_t hour24 = (b == kFmtTime24Seconds || b == kFmtTime24) ? 1 : 0;
        const int16_t seconds = (b == kFmtTime12Seconds || b == kFmtTime24Seconds) ? 1 : 0;
        uint8_t hour = 0;
        const int16_t pm = AddHour(time.cHour, hour24, &hour);
        AddTwoDigits(hour, work, &at);
        AddChar(symbols.cTimeSeparator, work, &at);
        AddTwoDigits(time.cMinute, work, &at);
        if (seconds) {
            AddChar(symbols.cTimeSeparator, work, &at);
            AddTwoDigits(time.cSecond, work, &at);
        }
        if (!hour24) {
            uint8_t marker[sizeof symbols.cAM];
            // Copied and terminated here because the symbols may come straight from a caller and
            // not from GetDateTimeSymbols.
            std::memcpy(marker, pm ? symbols.cPM : symbols.cAM, sizeof marker);
            marker[sizeof marker - 1] = 0;
            AddChar(' ', work, &at);
            AddString(marker, work, &at);
        }
    } else {
        // A format that is neither a date nor a time gives the same text as a day out of range.
        LoadText(kStrInvalidDate, "Invalid Date", text, size);
        return;
    }
    // The Add helpers write no terminator, so the text is ended once here and then cut to the
    // caller's size.
    work[at] = 0;
    CopyCut(text, size, work);
}

void SetNumberToDateTime(double value, uint8_t* text, uint16_t size, uint8_t format, CFBlackBox* bbox) {
    CDateTimeSymbols symbols;
    GetDateTimeSymbols(bbox, &symbols);
    SetNumberToDateTime(value, text, size, format, symbols);
}

// ---- currencies ------------------------------------------------------------------

uint8_t CurrencyType(uint8_t entryByte) {
    // Anything outside 1 to 44 becomes 44, so the lookup below can't leave its table.
    return (entryByte >= 1 && entryByte <= 44) ? entryByte : static_cast<uint8_t>(44);
}

int16_t GetBuiltInCurrency(uint8_t type, const uint8_t** symbol) {
    struct Currency {
        const char* symbol;
        int16_t before;
    };
    // Code page 437: 0x99 O umlaut, 0x9C pound, 0x9D yen.
    static const Currency kCurrencies[45] = {
        {"OTH", 1},   {"A", 1},     {"A$", 1},     {" \x99S", 0}, {" BF", 0},  {"Cr$ ", 1},
        {"\x9C", 1},  {"C$", 1},    {"PRC\x9D", 1}, {" Kc", 0},  {"Dkr ", 1}, {" ECU", 0},
        {" mk", 0},   {" F", 0},    {" DM", 0},    {" Dr", 0},   {"HK$", 1},  {" Ft", 0},
        {"Rs ", 1},   {"Rp ", 1},   {"IR\x9C", 1}, {"L. ", 1},   {"\x9D", 1}, {" LF", 0},
        {"Rm ", 1},   {"N$", 1},    {"F ", 1},     {"NZ$", 1},   {"Nkr ", 1}, {" Zl", 0},
        {" Esc.", 0}, {" Lei", 0},  {" R", 0},     {"S$", 1},    {" Sk", 0},  {"SIT ", 1},
        {"R", 1},     {"W", 1},     {" Pts", 0},   {" Skr", 0},  {"SFr ", 1}, {"NT$", 1},
        {" Bt", 0},   {"$", 1},     {"OTH", 1},
    };
    // The space is part of the symbol: type 14 gives " DM" and 0, so 5 reads 5 DM, while type 200
    // gives the entry of 44.
    const Currency& c = kCurrencies[CurrencyType(type)];
    // The pointer refers to a constant string the caller must not free; null asks only for the
    // side.
    if (symbol) *symbol = reinterpret_cast<const uint8_t*>(c.symbol);
    return c.before;
}

}  // namespace numtext

}  // namespace QP_WORKSHEET_NS
