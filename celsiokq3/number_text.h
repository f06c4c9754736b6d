// Number-to-text formatting of worksheet numbers. In table mode a number
// goes to the host as its plain value (15 significant digits, 15 decimals)
// and the host cell's numeric format shows it; in text (merge) mode the
// text is formatted here: percent scaling, scientific form, thousands
// separators, +/- bars, dates and times with the host's locale symbols.
//
// The functions work on a format word of the cell (the layout of the
// worksheet's format records) and write into a caller's buffer of
// kTextSize bytes, which they never overrun. CNumber's number-text members
// (cell.h) are built on them.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

class CFBlackBox;
class CFText;
struct CMDBLKCALLBACKS;

namespace QP_WORKSHEET_NS {
namespace numtext {

// A number text: at most 99 characters and NUL (CNumber::cNumBuff).
constexpr uint16_t kTextSize = 100;
// Significant digits of the plain value, and its decimals in table mode.
constexpr uint16_t kSignificantDigits = 15;
constexpr uint16_t kTableDecimals = 15;
// The longest +/- bar.
constexpr uint16_t kMaxBar = kTextSize - 1;

// Strings of the filter's string table: month names "Jan" to "Dec" are
// kStrFirstMonth + 0..11.
enum : uint16_t { kStrFirstMonth = 1002, kStrInvalidDate = 1014 };

// Date serials: 1 is 1 January 1900, 36,525 is 31 December 1999 and
// kLastDateSerial is 31 December 2099; every year divisible by 4, 1900
// included, has 366 days (serial 60 is 29 February 1900).
constexpr int32_t kLastDateSerial = 73050;

// Special format bytes (low 7 bits of the format byte).
enum : uint8_t {
    kFmtPlusMinus = 0x70,
    kFmtDayMonthYear = 0x72,   // 01-Jan-00
    kFmtDayMonth = 0x73,       // 01-Jan
    kFmtMonthYear = 0x74,      // Jan-00
    kFmtTime12Seconds = 0x77,  // 06:00:00 PM
    kFmtTime12 = 0x78,         // 06:00 PM
    kFmtNumDayMonthYear = 0x79,  // 01/01/00
    kFmtNumDayMonth = 0x7A,    // 01/01
    kFmtTime24Seconds = 0x7B,  // 18:00:00
    kFmtTime24 = 0x7C,         // 18:00
    kFmtDefault = 0x7F,
};

// The questions number text asks of a cell's format word w (low byte b):
// bits 0-3 decimals, 4-6 kind (0 fixed, 1 scientific, 2 currency,
// 3 percent, 4 comma, 7 special), bit 9 negative in parentheses.
class CNumberTextFormat {
public:
    explicit CNumberTextFormat(uint32_t word) : cWord(word) {}

    uint32_t GetFormat() const { return cWord; }
    uint8_t GetFormatByte() const { return static_cast<uint8_t>(cWord & 0xFF); }
    int16_t IsFixed() const { return (GetFormatByte() & 0x70) == 0x00; }
    int16_t IsSciDigit() const { return (GetFormatByte() & 0x70) == 0x10; }
    int16_t IsCurrency() const { return (GetFormatByte() & 0x70) == 0x20; }
    int16_t IsPercent() const { return (GetFormatByte() & 0x70) == 0x30; }
    int16_t IsComma() const { return (GetFormatByte() & 0x70) == 0x40; }
    int16_t IsPlusMinus() const { return (GetFormatByte() & 0x7F) == kFmtPlusMinus; }
    // 0x72-0x74, 0x77-0x7C.
    int16_t IsDateTime() const;
    int16_t IsDecimalNumber() const { return (GetFormatByte() & 0x70) != 0x70; }
    int16_t IsParen() const { return (cWord & 0x200) != 0; }
    // 0 for kind 7, else bits 0-3.
    uint16_t GetDecimalCount() const;

private:
    uint32_t cWord;
};

// The cell's locale symbols. A decimal character of 0 is taken as '.';
// a thousands character of 0 inserts none.
struct CNumberSymbols {
    uint8_t cDecimalChar;
    uint8_t cThousandChar;
};

// The host's date and time symbols.
struct CDateTimeSymbols {
    uint8_t cDateSeparator;
    uint8_t cTimeSeparator;
    uint8_t cAM[4];
    uint8_t cPM[4];
};

// From the host's command-block callbacks (of the black box); without a
// table or a callback (and for a separator of 0) the defaults '/', ':',
// "AM", "PM". AM and PM are cut to 3 characters.
void GetDateTimeSymbols(const CMDBLKCALLBACKS* callbacks, CDateTimeSymbols* symbols);
void GetDateTimeSymbols(CFBlackBox* bbox, CDateTimeSymbols* symbols);

// cYear counts from 1900 (0-199); it is written as two digits.
struct CDateValue {
    uint16_t cYear;
    uint8_t cMonth;  // 1-12
    uint8_t cDay;    // 1-31
};

struct CTimeValue {
    uint8_t cHour;  // 0-23
    uint8_t cMinute;
    uint8_t cSecond;
};

// The text of a number into text (kTextSize bytes) and its sign into
// *sign (1 negative; the text holds the magnitude). format is null when
// the cell has no format of its own. textMode: merge data, formatted here.
// A non-finite value gives "ERR" (sign 0); a value whose fixed form would
// not fit goes out in scientific form with 15 significant digits.
void SetNumBuff(double value, const CNumberTextFormat* format, const CNumberSymbols& symbols,
                CFBlackBox* bbox, int16_t textMode, uint8_t* text, int16_t* sign);
void SetNumBuff(int16_t value, const CNumberTextFormat* format, const CNumberSymbols& symbols,
                CFBlackBox* bbox, int16_t textMode, uint8_t* text, int16_t* sign);

// Scales *value into [1, 10) (keeping its sign) and returns the decimal
// exponent; 0 and non-finite values are left alone with exponent 0.
int16_t SetNumberToSciDigit(double* value);

// Appends "E", the sign and at least two exponent digits (E+05, E-12,
// E+100). 0 (text unchanged) when it does not fit in size bytes.
int16_t AddExponent(int16_t exponent, uint8_t* text, uint16_t size);

// Turns the digit string in text into a number with exactly `decimals`
// decimals (none and no decimal character for 0): position is the number
// of integer digits (0 or less below 1: "0", the decimal character, -position
// zeros, the digits). With integer set, text holds an integer's digits and
// the decimal character and `decimals` zeros are appended (nothing for 0).
// 0 (text unchanged) when the result would not fit in size bytes.
int16_t PutDecimal(int16_t position, uint8_t* text, uint16_t size, uint16_t decimals,
                   int16_t integer, uint8_t decimalChar);

// Inserts the thousands character between the groups of three digits of
// the integer part (the leading digits). 0 (unchanged) when it does not fit.
int16_t PutComma(uint8_t* text, uint16_t size, uint8_t thousandsChar);

// Removes trailing zeros of the fraction, then a decimal character that
// ends the text. Text without the decimal character is left alone.
void TrimFraction(uint8_t* text, uint8_t decimalChar);

// The +/- bar of a value's integer part: "." when between (-1 < value < 1)
// or the value is 0; else |value| times '+' (or '-' when negative), at most
// kMaxBar; one sign is followed by a blank unless paren is set. Returns the
// length written into text (size bytes).
uint16_t PlusMinusText(int32_t value, int16_t between, int16_t paren, uint8_t* text, uint16_t size);
// The integer part of a value for the bar: truncated toward zero, clamped to
// +-kMaxBar; 0 for a non-finite value.
int32_t PlusMinusValue(double value);
// Appends the bar to the host text.
void SetNumberToPlusMinus(int32_t value, CFText* hostCell, int16_t between, int16_t paren);

// Negative numbers of currency and comma formats go in parentheses: with
// KQ4 attributes when their negative setting says so (negativeParen), without
// them always. Other formats never.
int16_t IsParenStyle(int16_t currencyOrComma, int16_t hasAttributes, int16_t negativeParen);
// Before the number. Text mode, for a negative number: "(" in parentheses
// style, else "-". Table mode: "-" for a negative number and, in
// parentheses style, the cell layout's negative numbers get "(" before and
// ")" after (whatever this value's sign). 1 when "(" was appended.
int16_t AddNegativeText(CFText* hostCell, int16_t textMode, int16_t paren, int16_t sign);

// A date or time by the format byte (its low 7 bits) into text (size bytes):
// dates from the value's integer part (truncated toward zero), "Invalid
// Date" (string kStrInvalidDate) for a serial outside 1..kLastDateSerial or
// a byte that is no date or time; times from its fraction; "ERR" for a
// non-finite value.
void SetNumberToDateTime(double value, uint8_t* text, uint16_t size, uint8_t format,
                         const CDateTimeSymbols& symbols);
void SetNumberToDateTime(double value, uint8_t* text, uint16_t size, uint8_t format, CFBlackBox* bbox);

// 1 and the date for a serial of 1..kLastDateSerial; 0 otherwise.
int16_t ChangeToDate(int32_t serial, CDateValue* date);
// The time of day of the value's fraction, to the nearest second; a time
// that rounds up to 24:00:00 becomes 00:00:00.
void ChangeToTime(double value, CTimeValue* time);
// The hour as shown: 24-hour unchanged; 12-hour 0 -> 12 (AM), 1-11 AM,
// 12 PM, 13-23 -> 1-11 PM. Returns 1 for PM.
int16_t AddHour(uint8_t hour, int16_t hour24, uint8_t* shown);

// Currency type of a KQ4 presentation entry: 1-44, any other byte 44.
uint8_t CurrencyType(uint8_t entryByte);
// The built-in symbol of a currency type (any other than 1-44 is 44, "OTH")
// in code page 437; 1 when it leads the number, 0 when it follows.
int16_t GetBuiltInCurrency(uint8_t type, const uint8_t** symbol);

}  // namespace numtext
}  // namespace QP_WORKSHEET_NS
