/*
 * Checks how worksheet numbers, dates, times and currencies become text, from whole conversions
 * down to the single steps that place the decimal character, separators and exponent. Most whole
 * conversions go through Format, FormatInt or DateTime, which write into a guarded buffer. A
 * number's sign is reported apart from its digits, and the tests of negative marks show how it
 * reaches a stream. Mode 0 is table mode, which keeps a plain value with 15 decimals; mode 1 is
 * text mode, which applies the format word. The tests stand alone, but the one with a string table
 * swaps the global HINSTANCE_LIB and must put it back.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "blackbox/cell.h"
#include "blackbox/table_numbers.h"
#include "blackbox/text.h"
#include "blackbox/wire/callbacks.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/number_text.h"
#include "filtlib/alloc.h"
#include "filtlib/instance.h"
#include "win16/win16.h"

using namespace kq3;
using namespace kq3::numtext;

namespace {

// A text buffer of exactly the documented size with a guard behind it.
struct GuardedText {
    uint8_t text[kTextSize];
    uint8_t guard[32];
    // The fill of text holds no zero byte, so a terminator found later was written by the code
    // under test.
    GuardedText() {
        std::memset(text, 0xAA, sizeof text);
        std::memset(guard, 0x5A, sizeof guard);
    }
    // Two conditions: the guard bytes still hold their pattern, and a terminator lies inside the
    // text area itself.
    bool Intact() const {
        for (uint8_t b : guard) {
            if (b != 0x5A) return false;
        }
        return std::memchr(text, 0, sizeof text) != nullptr;
    }
    // Reads up to the first zero byte, so it needs a text that was terminated.
    std::string Str() const { return reinterpret_cast<const char*>(text); }
};

// The text carries no minus; sign is 1 for a negative number and 0 otherwise.
struct Result {
    std::string text;
    int16_t sign;
};

// The decimal character comes first, then the thousands separator.
const CNumberSymbols kUS = {'.', ','};
const CNumberSymbols kEuro = {',', '.'};

// Format words: low 4 bits decimals, bits 4-6 the kind.
constexpr uint32_t kFixed0 = 0x00, kFixed2 = 0x02, kSci0 = 0x10, kSci2 = 0x12, kSci3 = 0x13,
                   kCurrency2 = 0x22, kPercent0 = 0x30, kPercent1 = 0x31, kComma0 = 0x40, kComma2 = 0x42,
                   kPlusMinus = 0x70, kDefault = 0xFF;

// Converts a double through SetNumBuff. No word means a null format, which differs from word 0:
// that one is a real format, fixed with no decimals.
Result Format(double value, std::optional<uint32_t> word, int16_t textMode, const CNumberSymbols& symbols = kUS) {
    GuardedText out;
    // Neither 0 nor 1, so a conversion that leaves the sign unset fails the comparison.
    int16_t sign = -1;
    std::optional<CNumberTextFormat> format;
    if (word) format.emplace(*word);
    // The null fourth argument means no black box, so dates and times use the default symbols.
    SetNumBuff(value, format ? &*format : nullptr, symbols, nullptr, textMode, out.text, &sign);
    EXPECT_TRUE(out.Intact()) << "buffer overrun for " << value;
    return {out.Str(), sign};
}

// The int16_t argument picks the integer overload, which gives other texts than the double one: 7
// in table mode is "7" here, not "7.000000000000000".
Result FormatInt(int16_t value, std::optional<uint32_t> word, int16_t textMode, const CNumberSymbols& symbols = kUS) {
    GuardedText out;
    int16_t sign = -1;
    std::optional<CNumberTextFormat> format;
    if (word) format.emplace(*word);
    SetNumBuff(value, format ? &*format : nullptr, symbols, nullptr, textMode, out.text, &sign);
    EXPECT_TRUE(out.Intact()) << "buffer overrun for " << value;
    return {out.Str(), sign};
}

std::string StreamText(const CFText& text) {
    return std::string(reinterpret_cast<const char*>(text.cpTextBuf), text.cPosition);
}

// The expected text excludes the minus, which sign stands for.
struct NumberCase {
    double value;
    // For kind 7 the low four bits pick a form instead of counting decimals: 0x70 is the +/- bar,
    // 0x72 a date and 0x7B a time. kDefault, 0xFF, expects the plain number.
    std::optional<uint32_t> word;
    const char* text;
    int16_t sign;
};

// ---- table mode: the plain value ------------------------------------------------

TEST(NumberTextTableMode, PlainValueWith15Decimals) {
    // In 123456789012345678 the first fifteen digits round up to 123456789012346, and the three
    // places left before the decimal character are filled with zeros. Negative zero expects sign
    // 0, like plain zero.
    const NumberCase cases[] = {
        {100, std::nullopt, "100.000000000000000", 0},
        {0.05, std::nullopt, "0.050000000000000", 0},
        {0, std::nullopt, "0.000000000000000", 0},
        {-0.0, std::nullopt, "0.000000000000000", 0},
        {-2.5, std::nullopt, "2.500000000000000", 1},
        {1.0 / 3.0, std::nullopt, "0.333333333333333", 0},
        {2.0 / 3.0, std::nullopt, "0.666666666666667", 0},
        {1234567.891, std::nullopt, "1234567.891000000000000", 0},
        // 15 significant digits: the rest is zeros.
        {123456789012345678.0, std::nullopt, "123456789012346000.000000000000000", 0},
        {0.000123456789, std::nullopt, "0.000123456789000", 0},
        // The fifteenth digit exactly rounded: a tie goes to the even digit,
        // a carry runs into the integer part.
        {562949953421312.5, std::nullopt, "562949953421312.000000000000000", 0},
        {562949953421313.5, std::nullopt, "562949953421314.000000000000000", 0},
        {0.1 + 0.2, std::nullopt, "0.300000000000000", 0},
        {9.999999999999999, std::nullopt, "10.000000000000000", 0},
        // Formats do not change the plain value in table mode.
        {0.05, kPercent0, "0.050000000000000", 0},
        {12345, kSci2, "12345.000000000000000", 0},
        {1234.5, kComma2, "1234.500000000000000", 0},
        {-1234.5, kCurrency2, "1234.500000000000000", 1},
        {7, kDefault, "7.000000000000000", 0},
    };
    for (const NumberCase& c : cases) {
        const Result r = Format(c.value, c.word, 0);
        EXPECT_EQ(r.text, c.text) << c.value;
        EXPECT_EQ(r.sign, c.sign) << c.value;
    }
}

// The table-mode text of a value built from the standard library's exponent
// form with 15 significant digits: those digits placed at the decimal
// exponent, cut at 15 decimals.
std::string TableTextByExponentForm(double value) {
    char form[64];
    // Precision 14 gives one digit before the point and 14 after it, fifteen in all. The absolute
    // value is used because the sign is compared separately.
    const std::to_chars_result r =
        std::to_chars(form, form + sizeof form, std::fabs(value), std::chars_format::scientific, 14);
    const std::string s(form, r.ptr);
    // Joins the leading digit and the 14 after the point, stepping over the point at index 1.
    const std::string mantissa = s.substr(0, 1) + s.substr(2, 14);
    const int exponent = std::stoi(s.substr(s.find('e') + 1));
    // For 0.05 the exponent is -2, so one zero goes before the mantissa "500000000000000", and the
    // cut at 15 gives "0.050000000000000".
    if (exponent < 0) return "0." + (std::string(-exponent - 1, '0') + mantissa).substr(0, 15);
    std::string digits = mantissa;
    // With a zero or positive exponent the new length is at least 16, more than the mantissa's 15
    // digits, so this appends zeros and drops nothing. For 100 the exponent is 2 and the length
    // 18: three integer digits and 15 decimals.
    digits.resize(exponent + 1 + 15, '0');
    return digits.substr(0, exponent + 1) + "." + digits.substr(exponent + 1);
}

// Across the magnitudes of worksheet numbers the fifteen digits are those
// the exponent form rounds: random values, exact ties at the fifteenth
// digit, numbers of cents, and the neighbours of every power of ten.
TEST(NumberTextTableMode, FifteenDigitsAsTheExponentFormRoundsThem) {
    std::vector<double> values;
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    uint64_t seed = 0x243F6A8885A308D3ULL;
    auto next = [&seed] {
        // The product is meant to wrap modulo 2^64, which unsigned arithmetic defines. The shift
        // below drops the low bits, the least random ones of such a generator.
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 11;  // 53 bits
    };
    for (int i = 0; i < 40000; ++i) {
        const int binaryExponent = static_cast<int>(next() % 95) - 80;  // about 1e-9 to 1e19
        // Setting bit 52 gives a full 53-bit significand, and taking 52 off the exponent makes
        // binaryExponent that of the leading bit: with 3 the value lies from 8 up to, but not
        // including, 16.
        values.push_back(std::ldexp(static_cast<double>(next() | (1ULL << 52)), binaryExponent - 52));
    }
    for (int i = 0; i < 5000; ++i) {
        const uint64_t n = 100000000000000ULL + next() % 800000000000000ULL;  // 15 digits
        values.push_back(static_cast<double>(n) + 0.5);                       // a tie (n < 2^52)
        // At most 4499999999999995, below 2^53, so the cast to double is exact.
        values.push_back(static_cast<double>(n / 2 * 10 + 5));                // 16 digits, a tie
        // The cast to a signed type comes before the subtraction, which would wrap in unsigned
        // arithmetic. The amounts run from -10000000.00 to 9999999.99.
        values.push_back(static_cast<double>(static_cast<int64_t>(next() % 2000000000) - 1000000000) / 100.0);
    }
    for (int j = -9; j <= 19; ++j) {
        const double p = std::pow(10.0, j);
        // Just below a power of ten the rounding can carry into a new digit, as 9.999999999999999
        // becomes 10, and the decimal exponent changes.
        values.insert(values.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300)});
    }
    // 9223372036854775808 is 2^63, the first value past a signed 64-bit integer, tested with its
    // lower neighbour. 999999999999999.5 is a tie whose carry runs through all fifteen digits.
    values.insert(values.end(), {9223372036854775808.0, std::nextafter(9223372036854775808.0, 0.0), 0.5,
                                 0.1 + 0.7, 4503599627370496.5, 999999999999999.5, 99999999999999.95});
    int failures = 0;
    for (double v : values) {
        for (double signedValue : {v, -v}) {
            const Result r = Format(signedValue, std::nullopt, 0);
            // A drawn amount can be 0, and its negated form -0.0 is not below zero, so sign 0 is
            // expected for it as well.
            if (r.text != TableTextByExponentForm(signedValue) || r.sign != (signedValue < 0 ? 1 : 0)) {
                ADD_FAILURE() << std::hexfloat << signedValue << std::defaultfloat << ": " << r.text << " against "
                              << TableTextByExponentForm(signedValue);
                // Ten reports are enough; a general error would otherwise print thousands of
                // lines.
                if (++failures == 10) return;
            }
        }
    }
}

// ---- text mode: formatted here -----------------------------------------------------

TEST(NumberTextTextMode, FixedCurrencyPercentComma) {
    // For doubles of these kinds the word's decimals neither cut nor pad: 42.25 with kFixed0 stays
    // "42.25", and 100 with kFixed2 is "100". Percent scales by 100 first, so 0.125 gives "12.5".
    const NumberCase cases[] = {
        {100, std::nullopt, "100", 0},
        {0.5, std::nullopt, "0.5", 0},
        {1.0 / 3.0, std::nullopt, "0.333333333333333", 0},
        {100, kFixed2, "100", 0},
        {0.5, kFixed2, "0.5", 0},
        {-42.25, kFixed0, "42.25", 1},
        {1234.5, kComma2, "1,234.5", 0},
        {1234567.25, kCurrency2, "1,234,567.25", 0},
        {-1000, kCurrency2, "1,000", 1},
        {999, kComma0, "999", 0},
        {123456, kComma0, "123,456", 0},
        {1234.5, kFixed2, "1234.5", 0},  // no separators outside comma and currency
        {0.05, kPercent0, "5", 0},
        {0.125, kPercent1, "12.5", 0},
        {-0.5, kPercent0, "50", 1},
        {12.5, kDefault, "12.5", 0},
    };
    for (const NumberCase& c : cases) {
        const Result r = Format(c.value, c.word, 1);
        EXPECT_EQ(r.text, c.text) << c.value;
        EXPECT_EQ(r.sign, c.sign) << c.value;
    }
}

TEST(NumberTextTextMode, LocaleSymbols) {
    EXPECT_EQ(Format(1234.5, kComma2, 1, kEuro).text, "1.234,5");
    EXPECT_EQ(Format(1234567.25, kCurrency2, 1, kEuro).text, "1.234.567,25");
    // The locale's decimal character applies in table mode too.
    EXPECT_EQ(Format(0.5, std::nullopt, 0, kEuro).text, "0,500000000000000");
    EXPECT_EQ(Format(12345, kSci2, 1, kEuro).text, "1,23E+04");
    // No thousands character: none inserted; no decimal character: '.'.
    EXPECT_EQ(Format(1234.5, kComma2, 1, CNumberSymbols{'.', 0}).text, "1234.5");
    EXPECT_EQ(Format(1.5, std::nullopt, 1, CNumberSymbols{0, ','}).text, "1.5");
}

TEST(NumberTextTextMode, Scientific) {
    // Here the word's decimals do count, and trailing zeros stay: 0.00012 with two gives
    // "1.20E-04". The exponent has a sign and at least two digits.
    const NumberCase cases[] = {
        {12345, kSci2, "1.23E+04", 0},
        {0.00012, kSci2, "1.20E-04", 0},
        {-12345, kSci2, "1.23E+04", 1},
        {0, kSci2, "0.00E+00", 0},
        {1, kSci2, "1.00E+00", 0},
        {9.996, kSci2, "1.00E+01", 0},  // rounding carries into the exponent
        {12345, kSci0, "1E+04", 0},
        {1e100, kSci3, "1.000E+100", 0},
        {1.5e-100, kSci3, "1.500E-100", 0},
        {123456789012.0, kSci2, "1.23E+11", 0},
        // Exact ties go to the even digit.
        {2.5, kSci0, "2E+00", 0},
        {3.5, kSci0, "4E+00", 0},
        {1.125, kSci2, "1.12E+00", 0},
        {1.375, kSci2, "1.38E+00", 0},
    };
    for (const NumberCase& c : cases) {
        const Result r = Format(c.value, c.word, 1);
        EXPECT_EQ(r.text, c.text) << c.value;
        EXPECT_EQ(r.sign, c.sign) << c.value;
    }
}

// ---- bounds: the buffer, non-finite values, underflow -----------------------------------

TEST(NumberTextBounds, LongValuesNeverOverrunTheBuffer) {
    const double kMax = std::numeric_limits<double>::max();
    const double kDenormal = std::numeric_limits<double>::denorm_min();
    struct Case {
        double value;
        std::optional<uint32_t> word;
        int16_t textMode;
        std::string text;
    };
    // With its terminator the 99-character text takes 100 bytes. 1e80 has 81 digits, which 26
    // separators would bring to 107 characters, while without separators it still fits. Percent
    // turns 1e98 into 1e100 before the length is judged. Scientific texts are trimmed in text
    // mode, so 1e300 is "1E+300" there but keeps its 14 decimals in table mode.
    const Case cases[] = {
        // 83 integer digits, the decimal character and 15 decimals: 99.
        {1e82, std::nullopt, 0, "1" + std::string(82, '0') + ".000000000000000"},
        // One more digit does not fit: scientific form.
        {1e83, std::nullopt, 0, "1.00000000000000E+83"},
        {1e300, std::nullopt, 0, "1.00000000000000E+300"},
        {kMax, std::nullopt, 0, "1.79769313486232E+308"},
        {-kMax, kCurrency2, 0, "1.79769313486232E+308"},
        {1e300, std::nullopt, 1, "1E+300"},
        {kMax, kComma2, 1, "1.79769313486232E+308"},
        // 81 digits and 26 separators would not fit.
        {1e80, kComma2, 1, "1E+80"},
        {1e80, kFixed2, 1, "1" + std::string(80, '0')},
        {1e98, kPercent0, 1, "1E+100"},
        // Underflow gives 0.
        {kDenormal, std::nullopt, 0, "0.000000000000000"},
        {kDenormal, std::nullopt, 1, "0"},
        {-1e-300, kComma2, 1, "0"},
    };
    for (const Case& c : cases) {
        const Result r = Format(c.value, c.word, c.textMode);
        EXPECT_EQ(r.text, c.text) << c.value << " text mode " << c.textMode;
        // Strictly smaller, which leaves room for the terminator.
        EXPECT_LT(r.text.size(), kTextSize);
    }
}

TEST(NumberTextBounds, NonFiniteValuesShowAsErr) {
    const double kInf = std::numeric_limits<double>::infinity();
    const double kNaN = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double value;
        std::optional<uint32_t> word;
        int16_t textMode;
    };
    // The result is "ERR" whatever the kind, dates and bars included. 1e307 is finite, but times
    // 100 it passes the largest double, about 1.8e308, so the check has to hold after the scaling
    // as well.
    const Case cases[] = {
        {kInf, std::nullopt, 0},  {-kInf, std::nullopt, 1}, {kNaN, std::nullopt, 0},
        {kNaN, kSci2, 1},         {kInf, kComma2, 1},       {-kInf, 0x72, 1},
        {kNaN, 0x7B, 0},          {kInf, kPlusMinus, 1},
        // Percent scaling past the double's range.
        {1e307, kPercent0, 1},
    };
    for (const Case& c : cases) {
        const Result r = Format(c.value, c.word, c.textMode);
        EXPECT_EQ(r.text, "ERR") << c.value;
        // Negative infinity also reports 0, so no minus is put before "ERR".
        EXPECT_EQ(r.sign, 0) << c.value;
    }
}

// Uses the buffer inside CNumber instead of a guarded one, with the values that give the longest
// plain and scientific texts.
TEST(NumberTextBounds, CNumberBufferHoldsTheLongestTexts) {
    CCell cell(0);
    CNumber number(nullptr, &cell);
    const double values[] = {1e82, 1e83, -std::numeric_limits<double>::max(), 1e-300,
                             std::numeric_limits<double>::infinity()};
    for (double v : values) {
        for (int16_t textMode : {int16_t(0), int16_t(1)}) {
            number.SetNumBuff(v, &cell, nullptr, textMode);
            // A terminator within the size of the member shows that the text ended inside it.
            const void* end = std::memchr(number.cNumBuff, 0, sizeof number.cNumBuff);
            EXPECT_NE(end, nullptr) << v;
        }
    }
    number.SetNumBuff(-2.5, &cell, nullptr, 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(number.cNumBuff), "2.500000000000000");
    EXPECT_EQ(number.cSign, 1);
    // The cast selects the integer overload; a bare -7 would be an int. As with -2.5 above, the
    // minus goes to cSign and not into the buffer.
    number.SetNumBuff(int16_t(-7), &cell, nullptr, 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(number.cNumBuff), "7");
    EXPECT_EQ(number.cSign, 1);
}

// ---- the integer form ------------------------------------------------------------------

TEST(NumberTextInteger, DigitsDecimalsAndSeparators) {
    struct Case {
        int16_t value;
        std::optional<uint32_t> word;
        int16_t textMode;
        const char* text;
        int16_t sign;
    };
    // Unlike the double form, integers keep the decimals of the word in text mode: 7 with kFixed2
    // is "7.00". -32768 is the edge case, since its positive counterpart does not fit in 16 bits.
    // An invalid serial such as -5 reports sign 0, so its message gets no minus.
    const Case cases[] = {
        {7, std::nullopt, 0, "7", 0},
        {7, kFixed2, 0, "7", 0},  // table mode: the host cell shows the decimals
        {7, std::nullopt, 1, "7", 0},
        {7, kFixed2, 1, "7.00", 0},
        {-32768, kComma0, 1, "32,768", 1},
        {1234, kCurrency2, 1, "1,234.00", 0},
        {-12, kDefault, 1, "12", 1},
        // Percent and scientific take the double form.
        {5, kPercent0, 1, "500", 0},
        {12345, kSci2, 1, "1.23E+04", 0},
        {5, kPercent0, 0, "5.000000000000000", 0},
        // A serial; a +/- bar is written when the cell is sent.
        {1, 0x72, 1, "01-Jan-00", 0},
        {-5, 0x72, 1, "Invalid Date", 0},
        {3, kPlusMinus, 1, "", 0},
    };
    for (const Case& c : cases) {
        const Result r = FormatInt(c.value, c.word, c.textMode);
        EXPECT_EQ(r.text, c.text) << c.value;
        EXPECT_EQ(r.sign, c.sign) << c.value;
    }
}

// ---- pieces of the text ------------------------------------------------------------------

TEST(NumberTextPieces, PutDecimal) {
    struct Case {
        const char* digits;
        int16_t position;
        uint16_t decimals;
        int16_t integer;
        const char* text;
    };
    // The position counts the digits before the decimal character: "12345" at 3 is 123.45. A
    // position past the digits adds zeros, so "12" at 5 becomes 12000, and a negative one puts
    // zeros after the decimal character. Surplus digits are cut off. With integer set, the digits
    // are taken whole whatever the position, and just the decimals are appended.
    const Case cases[] = {
        {"12345", 3, 2, 0, "123.45"},
        {"12345", 3, 4, 0, "123.4500"},
        {"12345", 3, 1, 0, "123.4"},
        {"12", 5, 2, 0, "12000.00"},
        {"5", 0, 3, 0, "0.500"},
        {"5", -2, 4, 0, "0.0050"},
        {"5", -20, 3, 0, "0.000"},
        {"123", 1, 0, 0, "1"},
        {"7", 0, 2, 1, "7.00"},
        {"7", 0, 0, 1, "7"},
    };
    for (const Case& c : cases) {
        uint8_t text[kTextSize];
        std::strcpy(reinterpret_cast<char*>(text), c.digits);
        EXPECT_EQ(PutDecimal(c.position, text, sizeof text, c.decimals, c.integer, '.'), 1);
        EXPECT_STREQ(reinterpret_cast<char*>(text), c.text) << c.digits << " at " << c.position;
    }
    // What would not fit leaves the text alone.
    uint8_t text[8] = "123";
    // "123.00000" needs ten bytes with its terminator and the buffer has eight. The result 0
    // reports that nothing was changed.
    EXPECT_EQ(PutDecimal(3, text, sizeof text, 5, 0, '.'), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "123");
    // The integer form misses by one byte: "123.0000" is eight characters, and the terminator
    // would be the ninth.
    EXPECT_EQ(PutDecimal(0, text, sizeof text, 4, 1, '.'), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "123");
}

TEST(NumberTextPieces, PutCommaAndTrim) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Groups of three are counted leftwards from the decimal character, or from the end when there
    // is none, so a fraction gets no separators. A text without digits passes through unchanged.
    const Case cases[] = {
        {"1", "1"},       {"123", "123"},           {"1234", "1,234"},
        {"123456", "123,456"}, {"1234567.891", "1,234,567.891"}, {"12345.", "12,345."},
        {"ERR", "ERR"},
    };
    for (const Case& c : cases) {
        uint8_t text[kTextSize];
        std::strcpy(reinterpret_cast<char*>(text), c.in);
        EXPECT_EQ(PutComma(text, sizeof text, ','), 1);
        EXPECT_STREQ(reinterpret_cast<char*>(text), c.out);
    }
    // Five digits and the terminator fill the six bytes, so the one comma needed has no room.
    uint8_t small[6] = "12345";
    EXPECT_EQ(PutComma(small, sizeof small, ','), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(small), "12345");

    // Zeros are removed just behind a decimal character, which goes too once its fraction is
    // empty. "100" has none and keeps its zeros.
    const Case trims[] = {
        {"1.500", "1.5"}, {"100.000", "100"}, {"100", "100"}, {"0.000", "0"}, {"1.05", "1.05"},
    };
    for (const Case& c : trims) {
        uint8_t text[kTextSize];
        std::strcpy(reinterpret_cast<char*>(text), c.in);
        TrimFraction(text, '.');
        EXPECT_STREQ(reinterpret_cast<char*>(text), c.out);
    }
}

TEST(NumberTextPieces, ExponentAndSciDigit) {
    struct Case {
        int16_t exponent;
        const char* text;
    };
    const Case cases[] = {{0, "1E+00"}, {5, "1E+05"}, {12, "1E+12"}, {-5, "1E-05"}, {-12, "1E-12"}, {308, "1E+308"}};
    for (const Case& c : cases) {
        uint8_t text[kTextSize] = "1";
        EXPECT_EQ(AddExponent(c.exponent, text, sizeof text), 1);
        EXPECT_STREQ(reinterpret_cast<char*>(text), c.text);
    }
    // "1E+05" takes six bytes with the terminator, one more than there are, so the text must stay
    // as it was.
    uint8_t tight[5] = "1";
    EXPECT_EQ(AddExponent(5, tight, sizeof tight), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(tight), "1");

    struct Sci {
        double in;
        double scaled;
        int16_t exponent;
    };
    // The value is scaled in place to one digit before the point, and the power of ten is
    // returned: 12345 becomes 1.2345 with 4. The sign stays with the value, and 0 gives exponent
    // 0.
    const Sci scis[] = {{12345, 1.2345, 4}, {0.00012, 1.2, -4}, {-250, -2.5, 2}, {0, 0, 0}, {7, 7, 0}};
    for (const Sci& s : scis) {
        double v = s.in;
        EXPECT_EQ(SetNumberToSciDigit(&v), s.exponent) << s.in;
        // Scaling by powers of ten can round, so the result is compared within a small tolerance.
        EXPECT_NEAR(v, s.scaled, 1e-12) << s.in;
    }
    // No scaling brings infinity down to one digit, so the call has to return without searching
    // for an exponent.
    double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SetNumberToSciDigit(&inf), 0);
}

// ---- +/- bars ----------------------------------------------------------------------------

TEST(NumberTextPlusMinus, Bars) {
    struct Case {
        int32_t value;
        int16_t between;
        int16_t paren;
        std::string text;
    };
    // A bar of one sign gets a space after it unless paren is set. Zero and the between flag both
    // give a dot. Long bars stop at kMaxBar, also for the smallest 32-bit value, whose positive
    // counterpart does not fit in the type.
    const Case cases[] = {
        {3, 0, 0, "+++"},  {-2, 0, 0, "--"}, {1, 0, 0, "+ "},  {-1, 0, 0, "- "},
        {1, 0, 1, "+"},    {0, 1, 0, "."},   {0, 0, 0, "."},
        {1000000, 0, 0, std::string(kMaxBar, '+')},
        {-2147483647 - 1, 0, 0, std::string(kMaxBar, '-')},
    };
    for (const Case& c : cases) {
        GuardedText out;
        // The return value is the length of the text written.
        EXPECT_EQ(PlusMinusText(c.value, c.between, c.paren, out.text, kTextSize), c.text.size());
        EXPECT_EQ(out.Str(), c.text) << c.value;
        EXPECT_TRUE(out.Intact());
    }
    struct Value {
        double in;
        int32_t out;
    };
    // The fraction is cut towards zero, so -2.7 gives -2, and values out of range stop at 99 or
    // -99. NaN has no integer value and gives 0.
    const Value values[] = {{0.4, 0},    {3.9, 3},   {-2.7, -2},  {1e300, 99},
                            {-1e300, -99}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const Value& v : values) EXPECT_EQ(PlusMinusValue(v.in), v.out) << v.in;

    // Three bars go into one stream, each after the last: "+++", then the dot of the between flag,
    // then "- ".
    CFText text(CFText::kMainBody);
    SetNumberToPlusMinus(3, &text, 0, 0);
    SetNumberToPlusMinus(0, &text, 1, 0);
    SetNumberToPlusMinus(-1, &text, 0, 0);
    EXPECT_EQ(StreamText(text), "+++.- ");
}

// ---- negative marks ------------------------------------------------------------------------

TEST(NumberTextNegative, ParenStyle) {
    struct Case {
        int16_t currencyOrComma, hasAttributes, negativeParen, paren;
    };
    // Parentheses apply to currency and comma formats alone. Without attributes those use them by
    // default; with attributes the negativeParen setting decides.
    const Case cases[] = {{0, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsParenStyle(c.currencyOrComma, c.hasAttributes, c.negativeParen), c.paren);
    }
}

TEST(NumberTextNegative, TextModeMarks) {
    struct Case {
        int16_t paren, sign;
        const char* text;
        int16_t opened;
    };
    // The return value tells whether a parenthesis was opened, so the caller knows that it has one
    // to close after the number. Paren style with a positive number writes nothing and returns 0.
    const Case cases[] = {{0, 1, "-", 0}, {1, 1, "(", 1}, {0, 0, "", 0}, {1, 0, "", 0}};
    for (const Case& c : cases) {
        CFText text(CFText::kMainBody);
        EXPECT_EQ(AddNegativeText(&text, 1, c.paren, c.sign), c.opened);
        EXPECT_EQ(StreamText(text), c.text);
    }
}

// A cell stream made without a conversion gets its cell layout here (the
// stream owns it).
CFCell* CellLayout(CFText* text) {
    CFCell* cell = QpNew<CFCell>(0, 0);
    if (!cell) return nullptr;
    text->SetLayout(cell);
    // Read back from the stream, so the tests look at the layout that the stream really holds.
    return dynamic_cast<CFCell*>(text->GetLayout());
}

TEST(NumberTextNegative, TableModeSetsTheNegativeNumbersPart) {
    // The parentheses go into the cell's part for negative numbers whatever the sign, while the
    // stream gets a plain "-" for a negative value. Nothing is opened in the stream, so the result
    // is 0.
    for (int16_t sign : {int16_t(0), int16_t(1)}) {
        CFText text(CFText::kCell);
        CFCell* cell = CellLayout(&text);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(AddNegativeText(&text, 0, 1, sign), 0);
        EXPECT_EQ(StreamText(text), sign ? "-" : "");
        CFTableNumbersSubset* negative = cell->GetNumericFormat()->GetNegativeNumbers();
        ASSERT_NE(negative->GetTextBefore(), nullptr);
        ASSERT_NE(negative->GetTextAfter(), nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(negative->GetTextBefore()), "(");
        EXPECT_STREQ(reinterpret_cast<const char*>(negative->GetTextAfter()), ")");
    }
    CFText text(CFText::kCell);
    CFCell* cell = CellLayout(&text);
    ASSERT_NE(cell, nullptr);
    AddNegativeText(&text, 0, 0, 1);
    EXPECT_EQ(StreamText(text), "-");
    // Without paren style the part for negative numbers keeps no text at all.
    EXPECT_EQ(cell->GetNumericFormat()->GetNegativeNumbers()->GetTextBefore(), nullptr);
}

// ---- dates -------------------------------------------------------------------------------

const CDateTimeSymbols kHostSymbols = {'/', ':', "AM", "PM"};

// Calls the date and time conversion directly, without SetNumBuff or a format object; format is
// the low byte of a format word.
std::string DateTime(double value, uint8_t format, const CDateTimeSymbols& symbols = kHostSymbols) {
    GuardedText out;
    SetNumberToDateTime(value, out.text, kTextSize, format, symbols);
    EXPECT_TRUE(out.Intact());
    return out.Str();
}

struct DateCase {
    double serial;
    uint8_t format;
    const char* text;
};

TEST(NumberTextDates, Before2000) {
    // Checked against a calendar, with 1900 counted as a leap year.
    const DateCase cases[] = {
        {1, 0x72, "01-Jan-00"},     {31, 0x72, "31-Jan-00"},    {32, 0x72, "01-Feb-00"},
        {59, 0x72, "28-Feb-00"},    {60, 0x72, "29-Feb-00"},    {61, 0x72, "01-Mar-00"},
        {366, 0x72, "31-Dec-00"},   {367, 0x72, "01-Jan-01"},   {1462, 0x72, "01-Jan-04"},
        {36525, 0x79, "31/12/99"},  {36525, 0x72, "31-Dec-99"}, {36525, 0x73, "31-Dec"},
        {36525, 0x74, "Dec-99"},    {36525, 0x7A, "31/12"},     {36525.9, 0x72, "31-Dec-99"},
        {36525, 0xF2, "31-Dec-99"},  // bit 7 does not count
    };
    for (const DateCase& c : cases) EXPECT_EQ(DateTime(c.serial, c.format), c.text) << c.serial;
}

TEST(NumberTextDates, From2000On) {
    // The year shows two digits, so 36526 gives the same text as serial 1. 65535 and 65536 are
    // neighbouring days, which shows that the serial is not cut to 16 bits.
    const DateCase cases[] = {
        {36526, 0x72, "01-Jan-00"}, {36526, 0x79, "01/01/00"}, {36585, 0x72, "29-Feb-00"},
        {36586, 0x72, "01-Mar-00"}, {40000, 0x72, "06-Jul-09"}, {45000, 0x72, "15-Mar-23"},
        {45000, 0x73, "15-Mar"},    {45000, 0x74, "Mar-23"},    {45000, 0x7A, "15/03"},
        {54789, 0x79, "01/01/50"},  {65535, 0x72, "04-Jun-79"}, {65536, 0x72, "05-Jun-79"},
        {73050, 0x72, "31-Dec-99"}, {45000.75, 0x72, "15-Mar-23"},
    };
    for (const DateCase& c : cases) EXPECT_EQ(DateTime(c.serial, c.format), c.text) << c.serial;
}

TEST(NumberTextDates, InvalidSerialsAndFormats) {
    // 65536 + 36525 has the low 16 bits of a valid serial and must still be refused. 0.9 is cut to
    // day 0, which does not exist. 0x71 and 0x75 are no date or time forms, so even the good
    // serial 100 fails with them.
    const DateCase cases[] = {
        {0, 0x72, "Invalid Date"},     {0.9, 0x72, "Invalid Date"},  {-1, 0x79, "Invalid Date"},
        {73051, 0x72, "Invalid Date"}, {1e10, 0x72, "Invalid Date"}, {-1e300, 0x74, "Invalid Date"},
        {65536 + 36525, 0x72, "Invalid Date"},
        {100, 0x75, "Invalid Date"},   {100, 0x71, "Invalid Date"},
        {std::numeric_limits<double>::infinity(), 0x72, "ERR"},
    };
    for (const DateCase& c : cases) EXPECT_EQ(DateTime(c.serial, c.format), c.text) << c.serial;

    CDateValue date = {1, 1, 1};
    EXPECT_EQ(ChangeToDate(0, &date), 0);
    EXPECT_EQ(ChangeToDate(kLastDateSerial + 1, &date), 0);
    ASSERT_EQ(ChangeToDate(kLastDateSerial, &date), 1);
    // The year counts from 1900, so 199 is 2099, the last year covered.
    EXPECT_EQ(date.cYear, 199);
    EXPECT_EQ(date.cMonth, 12);
    EXPECT_EQ(date.cDay, 31);
}

TEST(NumberTextDates, SymbolsAndStringTable) {
    const CDateTimeSymbols dots = {'.', '.', "am", "pm"};
    EXPECT_EQ(DateTime(36525, 0x79, dots), "31.12.99");
    EXPECT_EQ(DateTime(0.75, 0x77, dots), "06.00.00 pm");

    // Month names and "Invalid Date" come from the filter's string table.
    static const W16StringEntry kStrings[] = {{1002, "Janv"}, {1014, "Date?"}};
    const HINSTANCE module = W16_RegisterModule(&kStrings);
    ASSERT_NE(module, 0);
    W16_RegisterStrings(module, kStrings, 2);
    // The string lookup depends on this global. It is restored before the module is unregistered,
    // so that no later test looks up strings in a removed module. The checks in between are
    // EXPECT, which carry on after a failure, so the restore is reached.
    const HINSTANCE saved = HINSTANCE_LIB;
    HINSTANCE_LIB = module;
    EXPECT_EQ(DateTime(1, 0x72), "01-Janv-00");
    EXPECT_EQ(DateTime(32, 0x72), "01-Feb-00");  // not in this table
    EXPECT_EQ(DateTime(0, 0x72), "Date?");
    HINSTANCE_LIB = saved;
    W16_UnregisterModule(module);
}

// ---- times -------------------------------------------------------------------------------

TEST(NumberTextTimes, TwelveAndTwentyFourHours) {
    // Times are fractions of a day, so one second is 1/86400.
    const double kOneSecond = 1.0 / 86400.0;
    // 0.7 of a day is 60480 seconds, 16:48:00, but 0.7 has no exact binary form, so the seconds
    // must be rounded, not cut. 3659.5 seconds round to 3660 and carry into the minute. 86399.5
    // round to 86400, a full day, and wrap to midnight.
    const DateCase cases[] = {
        {0.5, 0x7B, "12:00:00"},
        {0.75, 0x77, "06:00:00 PM"},
        {0.5, 0x78, "12:00 PM"},   // noon
        {0.0, 0x78, "12:00 AM"},   // midnight
        {0.0, 0x7B, "00:00:00"},
        {0.25, 0x77, "06:00:00 AM"},
        {12.5 / 24, 0x77, "12:30:00 PM"},
        {0.5 / 24, 0x77, "12:30:00 AM"},
        {13.0 / 24, 0x78, "01:00 PM"},
        {0.7, 0x7B, "16:48:00"},
        {0.75, 0x7C, "18:00"},
        {1.5, 0x7C, "12:00"},    // the fraction only
        {-0.25, 0x7C, "18:00"},  // a negative value counts back from midnight
        {36525.25, 0x7B, "06:00:00"},
        // Rounding to the second, and the carry past 23:59:59 wraps.
        {(3600 + 59.5) * kOneSecond, 0x7B, "01:01:00"},
        {(86399 + 0.4) * kOneSecond, 0x7B, "23:59:59"},
        {(86399 + 0.5) * kOneSecond, 0x7B, "00:00:00"},
        {(86399 + 0.5) * kOneSecond, 0x78, "12:00 AM"},
        {(43199 + 0.6) * kOneSecond, 0x77, "12:00:00 PM"},
    };
    for (const DateCase& c : cases) EXPECT_EQ(DateTime(c.serial, c.format), c.text) << c.serial;
}

TEST(NumberTextTimes, HoursShown) {
    struct Case {
        uint8_t hour;
        int16_t hour24;
        uint8_t shown;
        int16_t pm;
    };
    // On the 12-hour clock hours 0 and 12 both show as 12, and the result tells them apart. With
    // hour24 set the hour passes unchanged and the result is 0, even for 23.
    const Case cases[] = {{0, 0, 12, 0},  {1, 0, 1, 0},   {11, 0, 11, 0}, {12, 0, 12, 1},
                          {13, 0, 1, 1},  {23, 0, 11, 1}, {0, 1, 0, 0},   {23, 1, 23, 0}};
    for (const Case& c : cases) {
        // No valid hour, so an output left unwritten is noticed.
        uint8_t shown = 0xFF;
        EXPECT_EQ(AddHour(c.hour, c.hour24, &shown), c.pm) << int(c.hour);
        EXPECT_EQ(shown, c.shown) << int(c.hour);
    }
}

// ---- date and time through SetNumBuff and the host's symbols -----------------------------

uint8_t DotSeparator() { return '.'; }
// A separator of 0 stands for a host that has none to give; the default ':' is expected then.
uint8_t NoSeparator() { return 0; }
int16_t LowerAm(char* buffer, uint16_t size) {
    // When the source is longer than size, strncpy writes no terminator, so the caller has to end
    // the text itself. The expected "vor" checks that.
    std::strncpy(buffer, "vorm.", size);  // longer than the buffer: cut
    return 0;
}
int16_t LowerPm(char* buffer, uint16_t size) {
    std::strncpy(buffer, "pm", size);
    return 0;
}

TEST(NumberTextDateTime, SymbolsFromTheHostCallbacks) {
    CMDBLKCALLBACKS table;
    // Entries not set below stay null.
    std::memset(&table, 0, sizeof table);
    CDateTimeSymbols symbols;
    GetDateTimeSymbols(static_cast<const CMDBLKCALLBACKS*>(nullptr), &symbols);
    EXPECT_EQ(symbols.cDateSeparator, '/');
    EXPECT_EQ(symbols.cTimeSeparator, ':');
    EXPECT_STREQ(reinterpret_cast<char*>(symbols.cAM), "AM");
    EXPECT_STREQ(reinterpret_cast<char*>(symbols.cPM), "PM");

    table.CBResourceGetDateSeparator = DotSeparator;
    table.CBResourceGetTimeSeparator = NoSeparator;
    table.CBResourceGetAMString = LowerAm;
    table.CBResourceGetPMString = LowerPm;
    GetDateTimeSymbols(&table, &symbols);
    EXPECT_EQ(symbols.cDateSeparator, '.');
    EXPECT_EQ(symbols.cTimeSeparator, ':');
    EXPECT_STREQ(reinterpret_cast<char*>(symbols.cAM), "vor");
    EXPECT_STREQ(reinterpret_cast<char*>(symbols.cPM), "pm");
    // The symbols taken from the host reach the finished text: 0.25 of a day is six in the
    // morning, with the shortened AM text behind it.
    EXPECT_EQ(DateTime(0.25, 0x78, symbols), "06:00 vor");
}

TEST(NumberTextDateTime, SetNumBuffWritesDatesAndTimes) {
    // Without a black box the host's defaults apply.
    const NumberCase cases[] = {
        {36525, 0x79, "31/12/99", 0},   {36526, 0x72, "01-Jan-00", 0}, {0.75, 0x77, "06:00:00 PM", 0},
        {-0.25, 0x7C, "18:00", 0},      {0, 0x72, "Invalid Date", 0},  {3, kPlusMinus, "", 0},
    };
    // Dates and times give the same text in both modes. The sign stays 0 even for -0.25, which is
    // read as 18:00. The bar format leaves the text empty, because a bar is written when the cell
    // is sent.
    for (int16_t textMode : {int16_t(0), int16_t(1)}) {
        for (const NumberCase& c : cases) {
            const Result r = Format(c.value, c.word, textMode);
            EXPECT_EQ(r.text, c.text) << c.value;
            EXPECT_EQ(r.sign, 0) << c.value;
        }
    }
}

// ---- currencies -----------------------------------------------------------------------------

TEST(NumberTextCurrency, TypesAndBuiltInSymbols) {
    struct Case {
        uint8_t type;
        uint8_t clamped;
        const char* symbol;
        int16_t before;
    };
    // Types run from 1 to 44, and anything outside, such as 0, 45 or 255, is treated as 44. The
    // last column is 1 for a symbol before the number. Symbols that follow it bring their own
    // leading space, so 2.5 with type 11 reads "2.5 ECU".
    const Case cases[] = {
        {1, 1, "A", 1},           {3, 3, " \x99S", 0},    {6, 6, "\x9C", 1},   {11, 11, " ECU", 0},
        {14, 14, " DM", 0},       {20, 20, "IR\x9C", 1},  {43, 43, "$", 1},    {44, 44, "OTH", 1},
        {0, 44, "OTH", 1},        {45, 44, "OTH", 1},     {255, 44, "OTH", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CurrencyType(c.type), c.clamped) << int(c.type);
        const uint8_t* symbol = nullptr;
        EXPECT_EQ(GetBuiltInCurrency(c.type, &symbol), c.before) << int(c.type);
        // The comparison below reads through the pointer, so a symbol that was not set ends the
        // test here.
        ASSERT_NE(symbol, nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(symbol), c.symbol) << int(c.type);
    }
}

}  // namespace
