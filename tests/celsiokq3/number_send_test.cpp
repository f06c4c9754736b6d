// A number cell sent to its host text with its row format: the marks and
// symbols written around the value in text (merge) mode, and the host
// cell's numeric format in table mode; currency symbols from the host or
// from the KQ4 presentation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "blackbox/alignment.h"
#include "blackbox/cell.h"
#include "blackbox/table_numbers.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/cell_format.h"
#include "celsiokq3/kq4_attributes.h"
#include "tests/blackbox/fake_host.h"

using namespace kq3;

namespace {

// The length comes from cPosition, so the comparison covers exactly the bytes counted there and
// needs no terminating zero.
std::string Sent(const CFText& text) {
    return std::string(reinterpret_cast<const char*>(text.cpTextBuf), text.cPosition);
}

// A null text reads as "", so an empty expected text in the table stands both for a part without
// text and for one whose text is empty.
std::string Str(const uint8_t* s) { return s != nullptr ? reinterpret_cast<const char*>(s) : ""; }

// The cast gives null when the layout is missing or is no CFCell, so callers check the result
// before they use it.
CFCell* CellLayout(CFText* text) { return dynamic_cast<CFCell*>(text->GetLayout()); }

// Gives -1 when no alignment change is pending. The static_cast relies on the object found under
// kAlignment being a CFAlignment.
int PendingAlignment(CFText& text) {
    auto* a = static_cast<CFAlignment*>(text.ObjectExists(changekind::kAlignment));
    return a != nullptr ? a->cAlignment : -1;
}

// Where the cell's currency symbol comes from.
enum Source {
    kHost,          // no KQ4 attributes: the host's symbol
    kHostTrailing,  // the host's symbol "kr" after the number
    kKQ4,           // the presentation entry's built-in symbol of type `type`
    kKQ4Profile,    // type 11 with the profile's symbol "EUR"
    kKQ4Minus,      // the profile's negative setting 1
    kKQ4NoEntry,    // attributes without a loaded entry
};

// One number cell with what both modes expect of it. In word the low four bits count the decimals
// and bits 4 to 6 give the kind, so 0x22 is currency with two decimals. 0x202 has kind 0 and two
// decimals with bit 0x200 on top, and expects "(3)" even for a positive value.
struct Case {
    const char* what;
    uint32_t word;
    double value;
    Source source;
    // Used by the sources that build a presentation entry; the host sources and kKQ4NoEntry ignore
    // it.
    uint8_t type;
    // Text mode.
    const char* text;
    // Table mode: the text, the numeric format, decimals, the any-number
    // and negative parts' texts, the alignment.
    const char* tableText;
    // For a built-in KQ4 currency this is the currency type itself, such as 43, and the symbol
    // texts stay empty. A host or profile symbol expects 0 here and travels as text before or
    // after the number.
    int format;
    int decimals;
    const char* anyBefore;
    const char* anyAfter;
    // Describes how the cell shows negatives, not the sign of this value: currency with 5 expects
    // "(" too. The minus setting leaves it empty.
    const char* negBefore;
    int alignment;
};

const char* const k5 = "5.000000000000000";

// Traced for the first row: text mode groups 1234.5, drops the unused decimal and puts the symbol
// in front, giving "$1,234.5". Table mode sends the ungrouped value with 15 decimals and leaves
// the symbol, the two decimals and the parentheses to the cell's numeric format.
const Case kCases[] = {
    {"currency, host symbol before", 0x22, 1234.5, kHost, 0, "$1,234.5", "1234.500000000000000", 0, 2, "$", "", "(",
     CFAlignment::RIGHT},
    {"currency, host symbol after", 0x22, 5, kHostTrailing, 0, "5kr", k5, 0, 2, "", "kr", "(", CFAlignment::RIGHT},
    {"currency negative, host", 0x22, -5, kHost, 0, "($5)", "-5.000000000000000", 0, 2, "$", "", "(",
     CFAlignment::RIGHT},
    {"currency, built-in after", 0x22, 2.5, kKQ4, 11, "2.5 ECU", "2.500000000000000", 11, 2, "", "", "(",
     CFAlignment::RIGHT},
    {"currency, built-in before", 0x20, 5, kKQ4, 43, "$5", k5, 43, 0, "", "", "(", CFAlignment::RIGHT},
    {"currency negative, built-in after", 0x22, -2.5, kKQ4, 14, "(2.5) DM", "-2.500000000000000", 14, 2, "", "", "(",
     CFAlignment::RIGHT},
    {"currency negative with minus setting", 0x22, -2, kKQ4Minus, 43, "-$2", "-2.000000000000000", 43, 2, "", "", "",
     CFAlignment::RIGHT},
    {"currency, profile symbol after", 0x22, 2.5, kKQ4Profile, 11, "2.5EUR", "2.500000000000000", 0, 2, "", "EUR",
     "(", CFAlignment::RIGHT},
    {"currency, attributes without entry", 0x22, 5, kKQ4NoEntry, 0, "$5", k5, 0, 2, "$", "", "(",
     CFAlignment::RIGHT},
    {"percent", 0x31, 0.25, kHost, 0, "25%", "0.250000000000000", CFTableNumbers::CELL_FMT_PERCENT, 1, "", "", "",
     CFAlignment::RIGHT},
    {"scientific", 0x12, 12345, kHost, 0, "1.23E+04", "12345.000000000000000", CFTableNumbers::CELL_FMT_SCIENTIFIC, 2,
     "", "", "", CFAlignment::RIGHT},
    {"parentheses", 0x202, 3, kHost, 0, "(3)", "3.000000000000000", 0, 2, "(", ")", "", CFAlignment::RIGHT},
    {"fixed", 0x03, 7, kHost, 0, "7", "7.000000000000000", CFTableNumbers::CELL_FMT_FIXED, 3, "", "", "",
     CFAlignment::RIGHT},
    {"comma negative", 0x42, -1234.5, kHost, 0, "(1,234.5)", "-1234.500000000000000", CFTableNumbers::CELL_FMT_COMMA,
     2, "", "", "(", CFAlignment::RIGHT},
    {"comma negative with minus setting", 0x42, -1234.5, kKQ4Minus, 43, "-1,234.5", "-1234.500000000000000",
     CFTableNumbers::CELL_FMT_COMMA, 2, "", "", "", CFAlignment::RIGHT},
    {"plus-minus bar", 0x70, 3, kHost, 0, "+++", "+++", 0, 2, "", "", "", CFAlignment::LEFT},
    {"plus-minus single sign", 0x70, -1, kHost, 0, "- ", "- ", 0, 2, "", "", "", CFAlignment::LEFT},
    {"plus-minus between", 0x70, 0.4, kHost, 0, ".", ".", 0, 2, "", "", "", CFAlignment::LEFT},
    {"date", 0x72, 1, kHost, 0, "01-Jan-00", "01-Jan-00", CFTableNumbers::CELL_FMT_LABEL, 2, "", "", "",
     CFAlignment::RIGHT},
};

// The attributes of a case; null for the host's symbol.
CKQ4PresentationAttributes* MakeAttributes(const Case& c, CKQ4PresentationAttributes* a) {
    if (c.source == kHost || c.source == kHostTrailing) return nullptr;
    // Without an entry the attributes are still passed on, not null. That case expects the host's
    // "$" again.
    if (c.source != kKQ4NoEntry) {
        uint8_t entry[CKQ4PresentationAttributes::kCellFormatSize] = {};
        entry[12] = c.type;  // entry byte 13
        a->SetCellFormat(entry);
    }
    if (c.source == kKQ4Profile) {
        // Index 11 has to match the type in the entry. The profile's "EUR" then replaces the
        // built-in " ECU", and the expected "2.5EUR" has it after the number.
        std::strcpy(reinterpret_cast<char*>(a->cModifiedCurrency[11].currencystr), "EUR");
        a->cModifiedCurrency[11].currencypos = 1;
    }
    if (c.source == kKQ4Minus) a->cNegativeSetting = 1;
    return a;
}

// The locale the cases are written for: "." "," and "$" before.
void SetLocale(CCell* cell) {
    std::strcpy(reinterpret_cast<char*>(cell->cDecimalStr), ".");
    std::strcpy(reinterpret_cast<char*>(cell->cThousStr), ",");
    std::strcpy(reinterpret_cast<char*>(cell->cCurSymbol), "$");
    cell->cIsSuffix = 0;
}

// Runs one case through the two steps of a number cell: SetNumBuff turns the value into text, then
// SendNumberToHost writes it out. Both get the same value and mode, so text and cell format belong
// together.
void Send(const Case& c, int16_t merge, CFText* text) {
    CCell cell(0);
    SetLocale(&cell);
    // Has to follow SetLocale, which would otherwise put "$" back in front.
    if (c.source == kHostTrailing) {
        std::strcpy(reinterpret_cast<char*>(cell.cCurSymbol), "kr");
        cell.cIsSuffix = 1;
    }
    CFormatRecord row(1);
    row.SetFormat(0, c.word);
    // Lives in this function so that the pointer from MakeAttributes stays valid until the number
    // is sent.
    CKQ4PresentationAttributes storage;
    CKQ4PresentationAttributes* attributes = MakeAttributes(c, &storage);
    CNumber n(nullptr, &cell);
    // Set before SetNumBuff, because in text mode the row format already shapes the buffer, for
    // instance by scaling a percent value.
    n.cRowFormat = &row;
    n.SetNumBuff(c.value, &cell, nullptr, merge);
    n.SendNumberToHost(&cell, text, nullptr, merge, c.value, attributes);
}

// Cell texts get their cell layout from the conversion's black box.
class NumberSend : public ::testing::Test {
protected:
    bbfake::Conversion conv;
};

TEST_F(NumberSend, TextModeWritesMarksAndSymbolsAroundTheValue) {
    for (const Case& c : kCases) {
        CFText text(CFText::kCell);
        Send(c, 1, &text);
        EXPECT_EQ(Sent(text), c.text) << c.what;
        EXPECT_EQ(PendingAlignment(text), -1) << c.what;
        CFCell* layout = CellLayout(&text);
        // The next line dereferences the layout, so a missing one ends the test here.
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetNumericFormat()->ChangeOn(), 0) << c.what << ": no cell format in text mode";
    }
}

// Merge 0 checks the stream and the host cell's format together, since a value such as 0.25 shows
// as a percentage through the format alone.
TEST_F(NumberSend, TableModeSetsTheCellsNumericFormat) {
    for (const Case& c : kCases) {
        CFText text(CFText::kCell);
        Send(c, 0, &text);
        EXPECT_EQ(Sent(text), c.tableText) << c.what;
        CFCell* layout = CellLayout(&text);
        ASSERT_NE(layout, nullptr);
        CFTableNumbers* numbers = layout->GetNumericFormat();
        EXPECT_EQ(numbers->GetCellFormat(), c.format) << c.what;
        EXPECT_EQ(numbers->GetDecimalPlaces(), c.decimals) << c.what;
        EXPECT_EQ(Str(numbers->GetAnyNumber()->GetTextBefore()), c.anyBefore) << c.what;
        EXPECT_EQ(Str(numbers->GetAnyNumber()->GetTextAfter()), c.anyAfter) << c.what;
        EXPECT_EQ(Str(numbers->GetNegativeNumbers()->GetTextBefore()), c.negBefore) << c.what;
        EXPECT_EQ(PendingAlignment(text), c.alignment) << c.what;
    }
}

// Without a row format the sign still reaches the stream as "-", while the cell's numeric format
// stays untouched in both modes. The mode decides just the digits: all 15 decimals for a table,
// trimmed ones for text.
TEST_F(NumberSend, WithoutRowFormatTheValueGoesPlain) {
    for (int16_t merge : {int16_t(0), int16_t(1)}) {
        CCell cell(0);
        SetLocale(&cell);
        CNumber n(nullptr, &cell);
        n.SetNumBuff(-1234.5, &cell, nullptr, merge);
        CFText text(CFText::kCell);
        n.SendNumberToHost(&cell, &text, nullptr, merge, -1234.5, nullptr);
        EXPECT_EQ(Sent(text), merge ? "-1234.5" : "-1234.500000000000000");
        ASSERT_NE(CellLayout(&text), nullptr);
        EXPECT_EQ(CellLayout(&text)->GetNumericFormat()->ChangeOn(), 0);
    }
}

}  // namespace
