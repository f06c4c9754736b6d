// The worksheet import through the real kq3 filter on hand-built worksheets,
// checked against small golden dumps in tests/fixtures/kq3.
//
// A golden file that differs fails with a line diff. To write the golden
// files from the current output instead, run the tests with
// QP_UPDATE_GOLDEN=1 (for example
// `QP_UPDATE_GOLDEN=1 build/tests/bin/test_kq3`), then read every changed
// file before keeping it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/qphost.h"
#include "tests/common/clean_import.h"
#include "tests/common/golden.h"
#include "tests/common/host_import.h"
#include "tests/common/temp_dir.h"
#include "tests/kq3/sheet_writer.h"

namespace kq3test {
namespace {

// The golden dumps of this folder.
void ExpectGolden(const std::string& name, const std::string& actual) { qptest::ExpectGolden("kq3", name, actual); }

// ---- imports -----------------------------------------------------------------------------------

using Imported = qptest::HostImport;

// How an import is asked for.
struct Ask {
    bool tableModeOff = false;
    std::string macro;  // the macro parameters; empty: none
    std::string profile;  // a Celsior5.ini of the test's own; empty: the shipped one
};

class Kq3Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(files.path().empty());
        ASSERT_FALSE(config.path().empty());
    }

    // Writes the worksheet (and the side file next to it, when given) and
    // imports it with the kq3 filter.
    Imported Import(const SheetWriter& sheet, const Tz3Writer* tz3 = nullptr, const Ask& ask = Ask()) {
        const std::string path = files.file("sheet.kq3");
        EXPECT_TRUE(sheet.WriteTo(path));
        if (tz3) {
            EXPECT_TRUE(tz3->WriteTo(files.file("sheet.tz3")));
        }
        const std::string ini = config.file("Celsior5.ini");
        if (ask.profile.empty()) {
            std::remove(ini.c_str());  // the shipped one, from the application directory
        } else {
            std::ofstream out(ini, std::ios::binary | std::ios::trunc);
            out << ask.profile;
        }
        qphost::HostOptions o;
        o.libDir = QP_LIB_DIR;
        o.appDir = QP_APP_DIR;
        o.configDir = config.path();
        o.tableModeOff = ask.tableModeOff;
        if (!ask.macro.empty()) o.macro = ask.macro;
        return qptest::ImportThroughHost(o, path, "kq3");
    }

    // An import that must finish cleanly: the road ends with 3 and no
    // check fails.
    static void ExpectClean(const Imported& r) { qptest::ExpectCleanImport(r); }

    qptest::TempDir files;
    qptest::TempDir config;
};

// The parameter-block field separator between macro parameters.
const std::string kSep = "\x01";

// A 3-row, 4-column worksheet of labels "a1" ... "d3".
SheetWriter ThreeByFour() {
    SheetWriter s;
    for (uint16_t row = 0; row < 3; ++row) {
        for (uint8_t col = 0; col < 4; ++col) {
            s.Label({0, row, col}, std::string(1, static_cast<char>('a' + col)) + std::to_string(row + 1));
        }
    }
    return s.End();
}

// ---- recognition -------------------------------------------------------------------------------

TEST_F(Kq3Fixture, TakesOnlyTheTwoWorksheetFormats) {
    struct Case {
        const char* name;
        uint16_t format;
        uint16_t version;
        bool accepted;
    };
    const Case cases[] = {
        {"KQ3", SheetWriter::kKQ3, 4, true},
        {"KQ4", SheetWriter::kKQ4, 4, true},
        {"KQ4 of another version", SheetWriter::kKQ4, 5, false},
        {"an unknown format word", 0x1001, 4, false},
    };
    for (const Case& c : cases) {
        SheetWriter s(c.format, 0, c.version);
        s.Label({0, 0, 0}, "x").End();
        const Imported r = Import(s);
        EXPECT_EQ(r.result.refused, !c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(r.result.code, 3) << c.name;
        } else {
            EXPECT_EQ(r.result.code, 2) << c.name;
        }
        EXPECT_TRUE(r.result.messages.empty()) << c.name << ": " << r.result.LastMessage();
    }
}

// Cell records too short for their address (row, worksheet, column) are
// passed over whole: before, they became cell A1 of worksheet 0.
TEST_F(Kq3Fixture, ShortCellRecordsArePassedOver) {
    struct Case {
        const char* what;
        uint16_t type;
        Bytes payload;
    };
    const Case cases[] = {
        {"an empty label", 0x16, Bytes()},
        {"a label of three bytes", 0x16, Bytes().u16(0).u8(0)},
        {"a number of two bytes", 0x17, Bytes().u16(0)},
        {"a small number of one byte", 0x18, Bytes().u8(5)},
    };
    for (const Case& c : cases) {
        SheetWriter s;
        s.Label({0, 0, 0}, "top");
        s.Record(c.type, c.payload);
        s.Label({0, 0, 1}, "right");
        s.End();
        const Imported r = Import(s, nullptr, Ask{true, "", ""});
        ExpectClean(r);
        EXPECT_EQ(r.text, "top\tright\n") << c.what;
    }
}

// ---- number formats ----------------------------------------------------------------------------

// Column A names the format, column B holds a number in it; one row each.
SheetWriter NumberFormats() {
    struct Row {
        const char* name;
        uint32_t word;
        double value;
    };
    const Row rows[] = {
        {"fixed", fmt::Fixed(2), 1234.5},
        {"currency", fmt::Currency(2), 1234.5},
        {"percent", fmt::Percent(1), 0.125},
        {"date 1999", fmt::kDayMonthYear, 36525.0},   // 31 December 1999
        {"date 2000", fmt::kDayMonthYear, 36586.0},   // 1 March 2000, after 29 February
        {"noon", fmt::kTime12Seconds, 0.5},
        {"midnight", fmt::kTime12Seconds, 36526.0},  // a date with no time of day
        {"scientific", fmt::Scientific(2), 12345.0},
        {"plus", fmt::kPlusMinus, 3.0},
        {"minus", fmt::kPlusMinus, -2.0},
        {"comma negative", fmt::Comma(2), -1234567.5},
    };
    const uint16_t count = static_cast<uint16_t>(sizeof rows / sizeof rows[0]);
    // The format rows come before the first cell; the last row holds a
    // small integer in a fixed format with two decimals.
    SheetWriter s;
    for (uint16_t r = 0; r < count; ++r) s.FormatRow(0, r, {{fmt::kNone, 0}, {rows[r].word, 0}});
    s.FormatRow(0, count, {{fmt::kNone, 0}, {fmt::Fixed(2), 0}});
    for (uint16_t r = 0; r < count; ++r) {
        s.Label({0, r, 0}, rows[r].name);
        s.Number({0, r, 1}, rows[r].value);
    }
    s.Label({0, count, 0}, "integer");
    s.Integer({0, count, 1}, 7);
    return s.End();
}

TEST_F(Kq3Fixture, NumberFormatsInATable) {
    const Imported r = Import(NumberFormats());
    ExpectClean(r);
    ExpectGolden("number_formats_table", r.dump);
}

TEST_F(Kq3Fixture, NumberFormatsAsMergeText) {
    Ask ask;
    ask.tableModeOff = true;
    const Imported r = Import(NumberFormats(), nullptr, ask);
    ExpectClean(r);
    ExpectGolden("number_formats_merge", r.dump);
}

// ---- ranges ------------------------------------------------------------------------------------

TEST_F(Kq3Fixture, ImportRangeLimitsTheTable) {
    // Every way of naming A1..C3 of a 3 x 4 worksheet gives the same table.
    struct Case {
        const char* name;
        std::string macro;
    };
    const Case cases[] = {
        {"typed", "range" + kSep + "A1..C3"},
        {"typed in lower case", "range" + kSep + "a1..c3"},
        {"reversed corners", "range" + kSep + "C3..A1"},
        {"named range", "range" + kSep + "Block"},
        {"named range, other case", "range" + kSep + "BLOCK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetWriter s;
        s.NamedRange("Block", {0, 0, 0}, {0, 2, 2});
        for (uint16_t row = 0; row < 3; ++row) {
            for (uint8_t col = 0; col < 4; ++col) {
                s.Label({0, row, col}, std::string(1, static_cast<char>('a' + col)) + std::to_string(row + 1));
            }
        }
        s.End();
        Ask ask;
        ask.macro = c.macro;
        const Imported r = Import(s, nullptr, ask);
        ExpectClean(r);
        EXPECT_TRUE(r.result.messages.empty()) << r.result.LastMessage();
        ExpectGolden("range_a1_c3", r.dump);
    }
}

TEST_F(Kq3Fixture, UnknownRangeNameImportsTheWholeSheetAfterAMessage) {
    Ask ask;
    ask.macro = "range" + kSep + "Nowhere";
    const Imported r = Import(ThreeByFour(), nullptr, ask);
    ExpectClean(r);
    ASSERT_EQ(r.result.messages.size(), 1u);
    EXPECT_EQ(r.result.messages[0].text, "Can not import range. Named range \"Nowhere \" does not exist.");
    EXPECT_EQ(r.result.messages[0].caption, "Celsio Import");
    ExpectGolden("whole_sheet", r.dump);
}

TEST_F(Kq3Fixture, WithoutARangeTheWholeSheetIsImported) {
    const Imported r = Import(ThreeByFour());
    ExpectClean(r);
    EXPECT_TRUE(r.result.messages.empty()) << r.result.LastMessage();
    ExpectGolden("whole_sheet", r.dump);
}

TEST_F(Kq3Fixture, RangeWithNothingInItFinishesQuietly) {
    Ask ask;
    ask.macro = "range" + kSep + "F10..G12";
    const Imported r = Import(ThreeByFour(), nullptr, ask);
    ExpectClean(r);
    EXPECT_TRUE(r.result.messages.empty()) << r.result.LastMessage();
    ExpectGolden("empty_range", r.dump);
}

// ---- refusals ----------------------------------------------------------------------------------

TEST_F(Kq3Fixture, PasswordProtectedSheetIsNotImported) {
    SheetWriter s;
    s.Password();
    s.Label({0, 0, 0}, "secret").Label({0, 0, 1}, "data").End();
    const Imported r = Import(s);
    ExpectClean(r);
    ASSERT_EQ(r.result.messages.size(), 1u);
    EXPECT_EQ(r.result.messages[0].text, "Can not import a password protected spreadsheet.");
    EXPECT_EQ(r.result.messages[0].caption, "Celsio Import");
    EXPECT_EQ(r.dump.find("secret"), std::string::npos) << r.dump;
    ExpectGolden("password", r.dump);
}

// ---- merge mode --------------------------------------------------------------------------------

TEST_F(Kq3Fixture, MergeModeWritesRowsAsTabbedParagraphs) {
    // Two rows of three columns; B2 is empty, so row 2 has two tabs in a row.
    struct Case {
        const char* name;
        Ask ask;
    };
    Ask tableOff;
    tableOff.tableModeOff = true;
    Ask macro;
    macro.macro = "merge";
    Ask upper;
    upper.macro = "MERGE";
    const Case cases[] = {{"table mode off", tableOff}, {"macro merge", macro}, {"macro MERGE", upper}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetWriter s;
        s.Label({0, 0, 0}, "a1").Label({0, 0, 1}, "b1").Label({0, 0, 2}, "c1");
        s.Label({0, 1, 0}, "a2").Label({0, 1, 2}, "c2").End();
        const Imported r = Import(s, nullptr, c.ask);
        ExpectClean(r);
        EXPECT_EQ(r.text, "a1\tb1\tc1\na2\t\tc2\n");
        ExpectGolden("merge_2x3", r.dump);
    }
}

// ---- presentation ------------------------------------------------------------------------------

TEST_F(Kq3Fixture, SideFileFontAndRowHeight) {
    // A1 in font 1 (a 14-point Roman face), bold and italic, text colour 4
    // (red); B1 on a background of colour 6 (yellow) with a double bottom
    // and a single left border. Row 1 has the stored height 400, which the
    // filter sends as (400 / 20) x 32 = 640 twips (2,097,152 host units).
    SheetWriter s;
    s.RowHeights(0, {{0, 400}});
    s.Label({0, 0, 0}, "big").Label({0, 0, 1}, "boxed");
    s.Label({0, 1, 0}, "a2").Label({0, 1, 1}, "b2").End();
    Tz3Writer t;
    t.Typeface(0, "Courier").Typeface(1, "Times");
    t.Pitch().Families({2, 1}).Sizes({10, 14});
    t.StyleSheet({});
    Tz3Run bigRun;
    bigRun.a[0] = 0x01 | 0x08 | 0x10;  // font 1, bold, italic
    bigRun.a[1] = 0x04;                // text colour 4
    Tz3Run boxRun;
    boxRun.a[2] = 0x06;         // background colour 6, shade 0
    boxRun.a[3] = 0x01 | 0xC0;  // left single, bottom double
    t.Worksheet(0).Row(0, {bigRun, boxRun}).End();
    const Imported r = Import(s, &t);
    ExpectClean(r);
    ExpectGolden("tz3_font_row_height", r.dump);
}

TEST_F(Kq3Fixture, Kq4StyleBordersAndColours) {
    // Style slot 4 "Totals": entry 4 of group 0, font 1 (Arial 12 points,
    // bold, palette colour 129: red), centred, on palette background 50
    // (yellow). A1 names the style by its handle; B1, empty, and C1 take
    // entry 3 of group 1: a red single left border, a blue long-dash right
    // border and palette background 68 (green). C1's entry names no font,
    // so it takes the first font record.
    SheetWriter s(SheetWriter::kKQ4);
    EntryBits style;
    style.fontHandle = 1;
    style.background = 50;
    style.align = 3;
    EntryBits boxed;
    boxed.background = 68;
    boxed.leftKind = 1;
    boxed.leftColor = 2;   // red
    boxed.rightKind = 6;   // long dash
    boxed.rightColor = 4;  // blue
    s.Presentation(0, {MakeEntry(4, style)});
    s.Presentation(1, {MakeEntry(3, boxed)});
    SheetWriter::Font font;
    font.handle = 1;
    font.points = 12;
    font.family = 2;
    font.pitch = 2;
    font.bold = true;
    font.color = 129;
    font.face = "Arial";
    s.PresentationFont(font);
    s.NamedStyle(4, fmt::Handle(4) | fmt::Fixed(2), "Totals");
    s.FormatRow(0, 0, {{fmt::Handle(4) | fmt::kDefault, 0}, {fmt::Handle(0x0103) | fmt::Fixed(1), 1}});
    s.Label({0, 0, 0}, "total").Number({0, 0, 2}, 12.5).End();
    const Imported r = Import(s);
    ExpectClean(r);
    ExpectGolden("kq4_style_borders", r.dump);
}

TEST_F(Kq3Fixture, Kq4CurrencySymbolsFollowTheProfile) {
    // -1234.5 in currency 11 (" ECU", after the number), as merge text.
    struct Case {
        const char* name;
        std::string profile;
        const char* text;
    };
    const Case cases[] = {
        {"shipped profile", "", "(1,234.5) ECU\n"},
        {"modified symbol", "[SYM_CURRENCIES]\nModified_Sym=11\nCountry11_Sym=EUR\n", "(1,234.5)EUR\n"},
        {"negative with a minus", "[CONFIG]\nnegative=1\n", "-1,234.5 ECU\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SheetWriter s(SheetWriter::kKQ4);
        EntryBits ecu;
        ecu.currency = 11;
        s.Presentation(1, {MakeEntry(1, ecu)});
        s.FormatRow(0, 0, {{fmt::Handle(0x0101) | fmt::Currency(2), 0}});
        s.Number({0, 0, 0}, -1234.5).End();
        Ask ask;
        ask.tableModeOff = true;
        ask.profile = c.profile;
        const Imported r = Import(s, nullptr, ask);
        ExpectClean(r);
        EXPECT_EQ(r.text, c.text);
    }
}

// ---- the writer's bytes ------------------------------------------------------------------------

TEST(SheetWriterBytes, RecordsAreLittleEndianWithTheirLayouts) {
    struct Case {
        const char* name;
        std::vector<uint8_t> got;
        std::vector<uint8_t> want;
    };
    const Case cases[] = {
        {"number 1.0 at B3 of worksheet 2",
         [] {
             SheetWriter s;
             const size_t bof = s.bytes().size();
             s.Number({2, 2, 1}, 1.0);
             return std::vector<uint8_t>(s.bytes().begin() + static_cast<long>(bof), s.bytes().end());
         }(),
         {0x17, 0x00, 0x0E, 0x00, 0x02, 0x00, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {"number -0.5",
         Bytes().ext80(-0.5).data(),
         {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0xBF}},
        {"label with its prefix",
         [] {
             SheetWriter s;
             const size_t bof = s.bytes().size();
             s.Label({0, 1, 0}, "ab", 0x22);
             return std::vector<uint8_t>(s.bytes().begin() + static_cast<long>(bof), s.bytes().end());
         }(),
         {0x16, 0x00, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0x22, 'a', 'b', 0x00}},
        {"format row with a repeat byte",
         [] {
             SheetWriter s;
             const size_t bof = s.bytes().size();
             s.FormatRow(1, 3, {{0x22, 0}, {0x22, 3}});
             return std::vector<uint8_t>(s.bytes().begin() + static_cast<long>(bof), s.bytes().end());
         }(),
         {0x13, 0x00, 0x0D, 0x00, 0x01, 0x00, 0x03, 0x00, 0x22, 0, 0, 0, 0x22, 0, 0, 0x80, 0x03}},
        {"BOF of a KQ4 worksheet in Tricode group 1",
         SheetWriter(SheetWriter::kKQ4, 1).bytes(),
         {0x00, 0x00, 0x1A, 0x00, 0x02, 0x10, 0x04, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01,
          0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

}  // namespace
}  // namespace kq3test
