// The KZ2 import through the real kz2 filter on hand-built worksheets,
// checked against small golden dumps in tests/fixtures/kz2 (written from
// the record layouts; no other reader opens KZ2).
//
// To write the golden files from the current output instead, run the tests
// with QP_UPDATE_GOLDEN=1 (`QP_UPDATE_GOLDEN=1 build/tests/bin/test_kz2`),
// then read every changed file before keeping it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <string>
#include <vector>

#include "host/qphost.h"
#include "tests/common/clean_import.h"
#include "tests/common/golden.h"
#include "tests/common/host_import.h"
#include "tests/common/temp_dir.h"
#include "tests/kq3/kz2_writer.h"

namespace kz2test {
namespace {

using Imported = qptest::HostImport;

void ExpectGolden(const std::string& name, const std::string& actual) { qptest::ExpectGolden("kz2", name, actual); }

// How an import is asked for.
struct Ask {
    bool tableModeOff = false;
    std::string macro;  // empty: none
    bool firstRecord = false;
    bool currencyAfter = false;  // the host places the currency symbol after the number
};

const std::string kSep = "\x01";

Ask Macro(const std::string& macro) {
    Ask a;
    a.macro = macro;
    return a;
}

Ask TableOff() {
    Ask a;
    a.tableModeOff = true;
    return a;
}

class Kz2Fixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(files.path().empty()); }

    qphost::HostOptions Options(const Ask& ask) const {
        qphost::HostOptions o;
        o.libDir = QP_LIB_DIR;
        o.appDir = QP_APP_DIR;
        o.tableModeOff = ask.tableModeOff;
        o.firstRecordOnly = ask.firstRecord;
        o.currencyAfter = ask.currencyAfter;
        if (!ask.macro.empty()) o.macro = ask.macro;
        return o;
    }

    Imported Import(const Kz2Writer& sheet, const Ask& ask = Ask()) {
        const std::string path = files.file("sheet.kz2");
        EXPECT_TRUE(sheet.WriteTo(path));
        return qptest::ImportThroughHost(Options(ask), path, "kz2");
    }

    // The road ends with 3 and no check fails.
    static void ExpectClean(const Imported& r) { qptest::ExpectCleanImport(r); }

    // Imports sheetOf(count) and sheetOf(4 * count), sheets of that many
    // cells labelled "x", each at its best of three runs: the larger takes
    // under ten times as long (a walk per cell over what grows with the
    // sheet takes sixteen). Four times the cells keeps the two apart on a
    // loaded machine and under the sanitizers.
    template <typename SheetOf>
    void ExpectLinearTime(uint16_t count, SheetOf sheetOf) {
        auto seconds = [&](uint16_t n) {
            const Kz2Writer sheet = sheetOf(n);
            double best = 0;
            for (int run = 0; run < 3; ++run) {
                const auto start = std::chrono::steady_clock::now();
                const Imported r = Import(sheet);
                const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                ExpectClean(r);
                EXPECT_EQ(std::count(r.text.begin(), r.text.end(), 'x'), n);  // one per cell
                best = run == 0 ? t : std::min(best, t);
            }
            return best;
        };
        const double once = seconds(count);
        const double fourfold = seconds(static_cast<uint16_t>(4 * count));
        EXPECT_LT(fourfold, 10 * once) << once << " s, then " << fourfold << " s";
    }

    qptest::TempDir files;
};

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Packed Small(uint16_t word, uint8_t skip = 0, StyleRef style = StyleRef()) {
    return Packed{1, skip, style, Bytes().u16(word)};
}

Packed Real(const Bytes& real, uint8_t skip = 0, StyleRef style = StyleRef()) { return Packed{3, skip, style, real}; }

Packed FormatOnly(uint8_t kind, uint8_t skip = 0, StyleRef style = StyleRef()) {
    return Packed{kind, skip, style, Bytes()};
}

// ---- recognition -------------------------------------------------------------------------------

TEST_F(Kz2Fixture, OneLabel) {
    Kz2Writer s;
    s.Label({1, 1, 1}, "Hi").End();
    const Imported r = Import(s);
    ExpectClean(r);
    EXPECT_EQ(r.text, "Hi\n");
    ExpectGolden("one_label", r.dump);
}

// Texts are converted from the worksheet's code page; a code page without a
// code-set table converts as the host's (its bytes kept), and bytes the
// host set lacks or that stand below 11 become '*'.
TEST_F(Kz2Fixture, LabelsFromTheWorksheetsCodePage) {
    struct Case {
        uint32_t codePage;
        std::string label;
        const char* text;
    };
    const Case cases[] = {
        {850, "gr\x81n", "gr\xC3\xBCn\n"},  // u with diaeresis
        {1, "gr\xFCn", "gr\xC3\xBCn\n"},    // the host's own
        {9999, "gr\xFCn", "gr\xC3\xBCn\n"}, // no such table
        {1, "a\tb", "a*b\n"},
    };
    for (const Case& c : cases) {
        Kz2Writer s(Kz2Writer::kVersion, c.codePage);
        s.Label({1, 1, 1}, c.label).End();
        const Imported r = Import(s);
        ExpectClean(r);
        EXPECT_EQ(r.text, c.text) << c.codePage;
    }
}

TEST_F(Kz2Fixture, RefusesOtherVersionsAndProtectedSheets) {
    struct Case {
        const char* what;
        uint32_t version;
        uint16_t password;
        int16_t code;
        const char* message;
    };
    const Case cases[] = {
        {"version 0x1015", 0x1015, 0, 2, ""},
        {"version 0x1019", 0x1019, 0, 2, ""},
        {"a password", 0x1017, 1, 9, "Can not import a password protected spreadsheet."},
    };
    for (const Case& c : cases) {
        Kz2Writer s(c.version, 1, c.password);
        s.Label({1, 1, 1}, "x").End();
        const Imported r = Import(s);
        EXPECT_TRUE(r.result.refused) << c.what;
        EXPECT_EQ(r.result.code, c.code) << c.what;
        EXPECT_EQ(r.result.LastMessage(), c.message) << c.what;
        EXPECT_TRUE(r.result.checkFailures.empty()) << c.what;
    }
    for (uint32_t version : {0x1016u, 0x1017u, 0x1018u}) {
        Kz2Writer s(version);
        s.Label({1, 1, 1}, "x").End();
        ExpectClean(Import(s));
    }
}


// ---- cells and tables --------------------------------------------------------------------------

// Labels and packed columns: skips, the four kinds, small numbers and reals.
Kz2Writer LabelsAndPackedColumns() {
    Kz2Writer s;
    s.Label({1, 1, 1}, "a").Label({1, 2, 3}, "c2");
    s.PackedColumn(1, 1, 2, 11,
                   {Small(0x0011), FormatOnly(0, 1), Small(0x0013), FormatOnly(2), Small(0x0014, 2),
                    Real(RealOnePointFive()), Real(RealMinusOnePointFive())});
    s.PackedColumn(1, 4, 1, 1, {Real(RealMinusOnePointFive())});
    return s.End();
}

TEST_F(Kz2Fixture, LabelsAndPackedColumnsSizeOneTable) {
    const Imported r = Import(LabelsAndPackedColumns());
    ExpectClean(r);
    // 11 rows (the packed column's last value), 4 columns (column D).
    EXPECT_NE(r.dump.find("grid 11 rows 4 columns"), std::string::npos) << r.dump;
    ExpectGolden("labels_and_packed", r.dump);
}

TEST_F(Kz2Fixture, PackedNumbersInColumnAOnlyGiveOneColumn) {
    Kz2Writer s;
    s.PackedColumn(1, 1, 1, 3, {Small(0x0014), Small(0x0011), Real(RealOnePointFive())}).End();
    const Imported r = Import(s);
    ExpectClean(r);
    ExpectGolden("packed_column_a", r.dump);
    EXPECT_NE(r.dump.find("grid 3 rows 1 columns"), std::string::npos) << r.dump;
    EXPECT_EQ(r.text, "10\n5000.000000000000000\n1.500000000000000\n");
}

TEST_F(Kz2Fixture, MergeDataRowsAreParagraphsOfTabbedCells) {
    Kz2Writer s;
    s.Label({1, 1, 1}, "a1").Label({1, 1, 2}, "b1").Label({1, 2, 1}, "a2");
    s.PackedColumn(1, 2, 2, 2, {Real(RealMinusOnePointFive())});
    s.Label({2, 1, 1}, "sheet2").End();
    for (const Ask& ask : {Macro("merge"), TableOff()}) {
        const Imported r = Import(s, ask);
        ExpectClean(r);
        EXPECT_EQ(r.text, "a1\tb1\na2\t-1.5\nsheet2\n");
        ExpectGolden("merge_rows", r.dump);
    }
}

TEST_F(Kz2Fixture, AddressesOutsideTheWorksheetArePassedOver) {
    Kz2Writer s;
    s.Label({1, 1, 1}, "ok");
    s.Label({0, 1, 1}, "sheet0").Label({1, 0, 1}, "row0").Label({1, 1, 0}, "col0").Label({300, 1, 1}, "sheet300");
    s.PackedColumn(0, 1, 1, 1, {Small(0x0014)});
    s.PackedColumn(1, 0, 1, 1, {Small(0x0014)});
    s.PackedColumn(1, 2, 0, 1, {Small(0x0016), Small(0x0018)});  // rows 0 (passed over) and 1
    s.Formula({257, 1, 1}, RealOnePointFive());
    s.End();
    const Imported r = Import(s);
    ExpectClean(r);
    EXPECT_EQ(r.text, "ok\t12\n");
}

// Worksheets 1-3 of labels "<sheet><col><row>", rows 1-3, columns A-C.
Kz2Writer ThreeSheets() {
    Kz2Writer s;
    for (uint16_t sheet = 1; sheet <= 3; ++sheet) {
        for (uint16_t row = 1; row <= 3; ++row) {
            for (uint16_t col = 1; col <= 3; ++col) {
                s.Label({sheet, row, col}, std::string(1, static_cast<char>('A' + sheet - 1)) +
                                               static_cast<char>('a' + col - 1) + std::to_string(row));
            }
        }
    }
    return s.End();
}

TEST_F(Kz2Fixture, ARangeOverThreeWorksheetsGivesThreeTables) {
    const Imported r = Import(ThreeSheets(), Macro("range" + kSep + "A:A1..C:B2"));
    ExpectClean(r);
    EXPECT_EQ(r.text,
              "Aa1\tAb1\tAc1\nAa2\tAb2\tAc2\nAa3\tAb3\tAc3\n"
              "Ba1\tBb1\tBc1\nBa2\tBb2\tBc2\nBa3\tBb3\tBc3\n"
              "Ca1\tCb1\nCa2\tCb2\n");
    ExpectGolden("three_sheets_range", r.dump);
}

TEST_F(Kz2Fixture, RowHeightsLandOnTheirTableRows) {
    Kz2Writer s;
    // Heights before the cells: sheet 1 row 1 lies before the range, row 3
    // is its first table row; sheet 2 row 4 is its fourth; no height for
    // the all-ones values.
    s.RowHeight(1, 1, 600).RowHeight(1, 3, 720).RowHeight(2, 4, 360).RowHeight(2, 1, 0xFFFFFFFF);
    s.RowHeight(2, 2, 0xFFFFFFFE);
    for (uint16_t sheet = 1; sheet <= 2; ++sheet) {
        for (uint16_t row = 1; row <= 4; ++row) {
            s.Label({sheet, row, 1}, std::string(1, static_cast<char>('a' + sheet - 1)) + std::to_string(row));
        }
    }
    s.End();
    const Imported r = Import(s, Macro("range" + kSep + "A:A3..B:A4"));
    ExpectClean(r);
    EXPECT_EQ(r.text, "a3\na4\nb1\nb2\nb3\nb4\n");
    ExpectGolden("row_heights", r.dump);
}

// The largest table holds every cell a range takes: rows 1-4001, columns
// 1-251; cells beyond stay out.
TEST_F(Kz2Fixture, TheTableTakesRows4001AndColumns251) {
    Kz2Writer s;
    s.Label({1, 1, 1}, "first").Label({1, 4001, 251}, "last").Label({1, 4002, 1}, "row 4002");
    s.Label({1, 1, 252}, "column 252").End();
    const Imported r = Import(s);
    ExpectClean(r);
    EXPECT_NE(r.dump.find("grid 4001 rows 251 columns"), std::string::npos);
    EXPECT_NE(r.dump.find("cell 4000 250"), std::string::npos);
    EXPECT_EQ(r.text.find("row 4002"), std::string::npos);
    EXPECT_EQ(r.text.find("column 252"), std::string::npos);
}

// A record announcing more than 2,044 bytes ends the import like the end
// of the file; so does a label of 600 digits, cut to 512 (no blank added).
TEST_F(Kz2Fixture, OversizedRecordsEndTheImportAndLongLabelsAreCut) {
    Kz2Writer s;
    s.Label({1, 1, 1}, std::string(600, '7'));
    s.Label({1, 2, 1}, "before");
    s.Record(0x305, Bytes().zeros(2045));
    s.Label({1, 3, 1}, "after").End();
    const Imported r = Import(s, TableOff());
    ExpectClean(r);
    EXPECT_EQ(r.text, std::string(512, '7') + "\nbefore\n");
}

// ---- formulas ----------------------------------------------------------------------------------

TEST_F(Kz2Fixture, FormulaValuesStringsAndSpecials) {
    Kz2Writer s;
    s.Formula({1, 1, 1}, RealOnePointFive());
    s.StringFormula({1, 1, 2}).FormulaString("abc");
    s.StringFormula({1, 1, 3});  // followed by a cell: "String"
    s.Label({1, 1, 4}, "next");
    s.Formula({1, 2, 1}, RealSpecial(), StyleRef(), 0xC0);
    s.Formula({1, 2, 2}, RealSpecial(), StyleRef(), 0xD0);
    s.Formula({1, 2, 3}, RealSpecial(), StyleRef(), 0xB0);
    s.Formula({1, 2, 4}, RealSpecial(), StyleRef(), 0xE0);
    s.Label({1, 2, 5}, "2024");
    // Exponents past the double's range, above and below.
    s.Formula({1, 2, 6}, Bytes().raw({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x7F}));
    s.Formula({1, 2, 7}, Bytes().raw({0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00}));
    s.StringFormula({1, 3, 1});  // followed by the end: "String", and the end is seen
    s.End();
    s.Label({1, 3, 2}, "after the end");
    const Imported r = Import(s, TableOff());
    ExpectClean(r);
    EXPECT_EQ(r.text, "1.5\tabc\tString\tnext\nERR\tNA\t \t\t2024 \tERR\t0\nString\n");
    ExpectGolden("formulas_merge", r.dump);
}

// ---- ranges ------------------------------------------------------------------------------------

// Worksheet A: labels "a1" ... "e5"; worksheet B: "Ba1" ... "Bb2"; the named
// range "Block" (B2..C3 of worksheet A) and two others.
Kz2Writer RangeSheet() {
    Kz2Writer s;
    s.NamedCells({{{1, 2, 2}, {1, 3, 3}}, {{2, 1, 1}, {2, 2, 2}}});
    s.NamedNames({"Block", "Second", "Dropped"});
    for (uint16_t row = 1; row <= 5; ++row) {
        for (uint16_t col = 1; col <= 5; ++col) {
            s.Label({1, row, col}, std::string(1, static_cast<char>('a' + col - 1)) + std::to_string(row));
        }
    }
    for (uint16_t row = 1; row <= 2; ++row) {
        for (uint16_t col = 1; col <= 2; ++col) {
            s.Label({2, row, col}, "B" + std::string(1, static_cast<char>('a' + col - 1)) + std::to_string(row));
        }
    }
    return s.End();
}

TEST_F(Kz2Fixture, RangeTexts) {
    const std::string kA1C2 = "a1\tb1\tc1\na2\tb2\tc2\n";
    const std::string kMissing = "Can not import range. Named range \"";
    struct Case {
        const char* text;
        std::string imported;
        std::string message;  // the start of the message shown; empty: none
    };
    const Case cases[] = {
        {"a1..c2", kA1C2, ""},
        {"A1..C2", kA1C2, ""},
        {"C2..A1", kA1C2, ""},
        {"A2..C1", kA1C2, ""},  // corners ordered row by row and column by column
        {"A1...C2", kA1C2, ""},
        {"B:A1..B:B1", "Ba1\tBb1\n", ""},
        {"B:", "Ba1\tBb1\nBa2\tBb2\n", ""},
        {"E5", "e5\n", ""},
        {"IV1", "", ""},
        {"AA:A1..AB:B2", "", ""},
        {"block", "b2\tc2\nb3\tc3\n", ""},  // a named range, its name in another case
        {"SECOND", "Ba1\tBb1\nBa2\tBb2\n", ""},
        {"A0", "", kMissing + "A0 \" does not exist."},
        {"A9000", "", kMissing + "A9000 \" does not exist."},
        {"ZZ1", "", kMissing + "ZZ1 \" does not exist."},
        {"A99999999999", "", kMissing + "A99999999999 \" does not exist."},
        {"Dropped", "", kMissing + "Dropped \" does not exist."},
        {"nosuch", "", kMissing + "nosuch \" does not exist."},
    };
    const Kz2Writer sheet = RangeSheet();
    for (const Case& c : cases) {
        const Imported r = Import(sheet, Macro("range" + kSep + c.text));
        ExpectClean(r);
        EXPECT_EQ(r.text, c.imported) << c.text;
        EXPECT_EQ(r.result.LastMessage(), c.message) << c.text;
    }
}

TEST_F(Kz2Fixture, ARangeWithoutAWorksheetIsOnTheActiveOne) {
    struct Case {
        uint16_t active;  // as record 0x30B holds it
        const char* imported;
    };
    const Case cases[] = {{2, "Ba2\tBb2\n"}, {1, "a2\tb2\n"}, {0, "a2\tb2\n"}};
    for (const Case& c : cases) {
        Kz2Writer s;
        s.ActiveSheet(c.active);
        s.Label({1, 2, 1}, "a2").Label({1, 2, 2}, "b2").Label({2, 2, 1}, "Ba2").Label({2, 2, 2}, "Bb2").End();
        const Imported r = Import(s, Macro("range" + kSep + "A2..B2"));
        ExpectClean(r);
        EXPECT_EQ(r.text, c.imported) << c.active;
    }
}

TEST_F(Kz2Fixture, APreviewImportsTheFirstRowOfWorksheetA) {
    Ask ask;
    ask.firstRecord = true;
    const Imported r = Import(RangeSheet(), ask);
    ExpectClean(r);
    EXPECT_EQ(r.text, "a1\tb1\tc1\td1\te1\n");
}

// ---- styles ------------------------------------------------------------------------------------

StyleEntry Format(uint16_t type) { return StyleEntry().u16(8, type); }

// Style 1: number formats and dates; style 2 entry 0: percent with one
// decimal, inherited by worksheet 2.
Kz2Writer NumberStyles(Kz2Writer s) {
    const StyleEntry bar = Format(0xFFFC).u8(13, 3);
    s.Style(1, {Format(203), Format(301), Format(103), bar, Format(601), Format(602), Format(603), Format(604),
                Format(605), Format(606), Format(607), Format(608), Format(609), Format(303), StyleEntry()});
    s.Style(2, {Format(402)});
    s.Style(0, {Format(401)});  // what a level without an entry must not give
    s.Inherit(1, 2, 0, 2);
    return s;
}

TEST_F(Kz2Fixture, StyledNumbersAsMergeText) {
    struct Row {
        uint8_t entry;
        double value;
        const char* text;
    };
    const double kFiveMinutes = 5.0 / 1440.0;
    const Row rows[] = {
        {0, -1234.5, "(-1,234.50)"},
        {1, 1234.25, "$1,234"},
        {2, 12345.0, "1.23E+04"},
        {3, 3.0, "+++"},
        {3, -2.0, "--"},
        {4, 36525.0, "31-Dec-99"},
        {4, 36586.0, "01-Mar-00"},
        {5, 36586.0, "01-Mar"},
        {6, 36586.0, "Mar-00"},
        {7, 36586.0, "01/03/00"},
        {8, 36586.0, "01/03"},
        {9, kFiveMinutes, "12:05:00 AM"},
        {10, kFiveMinutes, "12:05 AM"},
        {10, 0.5 + kFiveMinutes, "12:05 PM"},
        {11, kFiveMinutes, "00:05:00"},
        {12, kFiveMinutes, "00:05"},
    };
    Kz2Writer s = NumberStyles(Kz2Writer());
    std::string expected;
    uint16_t row = 1;
    for (const Row& r : rows) {
        s.Formula({1, row++, 1}, Bytes().ext80(r.value), {1, r.entry});
        expected += std::string(r.text) + "\n";
    }
    // An integer in a currency format of two decimals.
    s.PackedColumn(1, 1, row, row, {Small(0x000A, 0, {1, 13})});
    expected += "$5.00\n";
    ++row;
    // A style that does not exist after one that does, and an entry past
    // the end of its record: unformatted.
    s.Formula({1, row++, 1}, Bytes().ext80(2.5), {9, 0});
    s.Formula({1, row++, 1}, Bytes().ext80(-1234.5), {1, 40});
    expected += "2.5\n-1234.5\n";
    // Worksheet 1 has no inheritance entry: its open entry stays general.
    s.Formula({1, row++, 1}, Bytes().ext80(0.125), {1, 14});
    expected += "0.125\n";
    // Worksheet 2 inherits the percent format for its open entry.
    s.Formula({2, 1, 1}, Bytes().ext80(0.125), {1, 14});
    expected += "12.5%\n";
    s.End();
    const Imported r = Import(s, Macro("merge"));
    ExpectClean(r);
    EXPECT_EQ(r.text, expected);
}

// An open entry takes its value from the worksheet's inherited style, then
// from the default style, whether either is the cell's own entry, another
// entry of its style record, or another record.
TEST_F(Kz2Fixture, OpenEntriesFallBackThroughInheritanceAndTheDefaultStyle) {
    struct Case {
        const char* what;
        StyleRef own;
        StyleRef byDefault;
        int inherited;  // the style worksheet 1 inherits (its entry 0); -1 none
        const char* text;
    };
    // Style 3: entry 0 open, entry 1 percent with one decimal; style 4:
    // comma with three decimals; style 5 open.
    const Case cases[] = {
        {"the default is another entry of the cell's record", {3, 0}, {3, 1}, -1, "25.0%"},
        {"the default is the cell's own entry", {3, 0}, {3, 0}, -1, "0.25"},
        {"inherited where the default is the cell's own entry", {3, 0}, {3, 0}, 4, "0.250"},
        {"the inherited style is the cell's own entry", {3, 0}, {3, 1}, 3, "25.0%"},
        {"the inherited style comes before the default", {3, 0}, {3, 1}, 4, "0.250"},
        {"an open inherited style leaves it to the default", {3, 0}, {3, 1}, 5, "25.0%"},
        {"the cell's own value comes first", {3, 1}, {4, 0}, 4, "25.0%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Kz2Writer s;
        s.Style(3, {StyleEntry(), Format(402)});
        s.Style(4, {Format(204)});
        s.Style(5, {StyleEntry()});
        s.DefaultStyle(c.byDefault);
        if (c.inherited >= 0) s.Inherit(1, 1, 0, static_cast<uint8_t>(c.inherited));
        s.Formula({1, 1, 1}, Bytes().ext80(0.25), c.own);
        s.End();
        const Imported r = Import(s, Macro("merge"));
        ExpectClean(r);
        EXPECT_EQ(r.text, std::string(c.text) + "\n");
    }
}

// Column and row inheritance: the entry of the cell's own worksheet and
// column or row counts, the first of two for the same one, whatever order
// the records come in; a worksheet entry's column word is not read.
TEST_F(Kz2Fixture, ColumnAndRowInheritanceTakeTheFirstMatchingEntry) {
    Kz2Writer s;
    s.Style(3, {StyleEntry()});
    s.Style(4, {Format(204)});  // 0.250
    s.Style(6, {Format(402)});  // 25.0%
    s.Inherit(2, 1, 3, 4).Inherit(2, 2, 2, 4).Inherit(2, 1, 2, 6).Inherit(2, 1, 2, 4);
    s.Inherit(3, 1, 4, 4).Inherit(3, 1, 1, 5).Inherit(1, 2, 7, 6);
    const Bytes quarter = Bytes().ext80(0.25);
    s.Formula({1, 1, 1}, quarter, {3, 0}).Formula({1, 1, 2}, quarter, {3, 0}).Formula({1, 1, 3}, quarter, {3, 0});
    s.Formula({1, 4, 1}, quarter, {3, 0}).Formula({2, 1, 1}, quarter, {3, 0});
    s.End();
    const Imported r = Import(s, Macro("merge"));
    ExpectClean(r);
    // Row 1's entry names a style without a record: general.
    EXPECT_EQ(r.text, "0.25\t25.0%\t0.250\n0.250\n25.0%\n");
}

// count cells labelled "x" of that style, 200 to a row.
void Labels(Kz2Writer* s, uint16_t count, StyleRef style) {
    for (uint16_t i = 0; i < count; ++i) {
        s->Label({1, static_cast<uint16_t>(i / 200 + 1), static_cast<uint16_t>(i % 200 + 1)}, "x", style);
    }
}

// Many inheritance entries, none of them the cells', and as many cells
// whose style leaves every value open, in a table.
TEST_F(Kz2Fixture, ManyInheritanceEntriesImportInLinearTime) {
    ExpectLinearTime(10000, [](uint16_t count) {
        Kz2Writer s;
        s.Style(1, {StyleEntry()});
        for (uint16_t i = 0; i < count; ++i) s.Inherit(2, 2, static_cast<uint16_t>(i + 1), 1);
        Labels(&s, count, {1, 0});
        return s.End();
    });
}

// Many style records of one index, and as many cells naming an index no
// record has.
TEST_F(Kz2Fixture, CellsOfAMissingStyleImportInLinearTime) {
    ExpectLinearTime(8000, [](uint16_t count) {
        Kz2Writer s;
        for (uint16_t i = 0; i < count; ++i) s.Style(7, {});
        Labels(&s, count, {9, 0});
        return s.End();
    });
}

// Many font records, and as many cells whose style names a font index none
// of them has.
TEST_F(Kz2Fixture, CellsOfAMissingFontImportInLinearTime) {
    ExpectLinearTime(8000, [](uint16_t count) {
        Kz2Writer s;
        s.Style(1, {StyleEntry().u16(59, 1)});
        for (uint16_t i = 0; i < count; ++i) s.Font(2, "b", 120, "a");
        Labels(&s, count, {1, 0});
        return s.End();
    });
}

// Many row heights of a third worksheet, and as many cells alternating
// between two others in sixteens, each opening a table.
TEST_F(Kz2Fixture, TablesOfManyRowHeightsImportInLinearTime) {
    ExpectLinearTime(8000, [](uint16_t count) {
        Kz2Writer s;
        for (uint16_t i = 0; i < count; ++i) s.RowHeight(3, static_cast<uint16_t>(i % 4000 + 1), 720);
        for (uint16_t i = 0; i < count; ++i) {
            s.Label({static_cast<uint16_t>(1 + i / 16 % 2), 1, static_cast<uint16_t>(1 + i % 16)}, "x");
        }
        return s.End();
    });
}

// Where the host places the currency symbol after the number, a currency
// cell's symbol follows it: in the merge text, and as the number's text
// after in a table.
TEST_F(Kz2Fixture, CurrencySymbolFollowsTheNumberWhereTheHostPlacesItSo) {
    Kz2Writer s = NumberStyles(Kz2Writer());
    s.Formula({1, 1, 1}, Bytes().ext80(1234.25), {1, 1});
    s.PackedColumn(1, 1, 2, 2, {Small(0x000A, 0, {1, 13})});
    s.End();
    Ask merge = Macro("merge");
    merge.currencyAfter = true;
    const Imported m = Import(s, merge);
    ExpectClean(m);
    EXPECT_EQ(m.text, "1,234$\n5.00$\n");

    Ask table;
    table.currencyAfter = true;
    const Imported t = Import(s, table);
    ExpectClean(t);
    ExpectGolden("currency_after", t.dump);
}

// Fonts, colours, lines, alignment and a default style in a table.
Kz2Writer StyledTable() {
    Kz2Writer s = NumberStyles(Kz2Writer());
    s.Font(1, "Courier New", 120);
    s.Style(5, {StyleEntry().u16(59, 1).u8(61, 0x21).u32(30, 0x00FF0000),
                StyleEntry().u32(30, 0xFFFFFF).u32(42, 1).u32(46, 9).u32(50, 10).u32(18, 0x000000FF),
                StyleEntry(), StyleEntry().u8(16, 3).u8(17, 2)});
    // The default style underlines whatever leaves its attributes open.
    s.Style(6, {StyleEntry().u8(61, 0x02)});
    s.DefaultStyle({6, 0});
    s.Label({1, 1, 1}, "bold", {5, 0}).Label({1, 1, 2}, "lined", {5, 1}).Label({1, 1, 3}, "open", {5, 2});
    s.PackedColumn(1, 4, 1, 1, {Small(0x000E, 0, {5, 2})});
    s.Label({1, 2, 1}, "right", {5, 3});
    s.Formula({1, 2, 2}, RealOnePointFive(), {5, 3});
    s.Formula({1, 2, 3}, Bytes().ext80(2.0), {1, 3});
    s.Label({1, 2, 4}, "plain", {9, 0});
    s.Formula({1, 3, 2}, RealMinusOnePointFive(), {1, 0});
    s.Formula({1, 3, 3}, Bytes().ext80(36586.0), {1, 4});
    s.PackedColumn(1, 1, 3, 3, {FormatOnly(0, 0, {5, 1})});
    return s.End();
}

TEST_F(Kz2Fixture, StyledCellsInATable) {
    const Kz2Writer s = StyledTable();
    const Imported r = Import(s);
    ExpectClean(r);
    ExpectGolden("styled_table", r.dump);
}

// ---- one library, damaged files ------------------------------------------------------------------

// The first import leaves nothing behind for the second: styles, extents,
// the range, the active worksheet, row heights.
TEST_F(Kz2Fixture, TwoImportsInOneLoadedLibrary) {
    void* keep = dlopen((std::string(QP_LIB_DIR) + "/kz2.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(keep, nullptr) << dlerror();
    Kz2Writer first = StyledTable();
    Kz2Writer heavy;
    heavy.ActiveSheet(2).RowHeight(1, 1, 720).RowHeight(1, 2, 720);
    heavy.Style(5, {StyleEntry().u16(8, 203).u8(61, 0x20).u32(42, 1)});
    heavy.Inherit(1, 1, 0, 5).DefaultStyle({5, 0});
    heavy.Label({1, 40, 30}, "far").Label({2, 1, 1}, "B").Label({2, 2, 2}, "B2").End();
    Kz2Writer second;
    second.Label({1, 1, 1}, "x", {5, 0}).PackedColumn(1, 2, 1, 2, {Real(RealOnePointFive(), 0, {5, 0})});
    second.Formula({1, 2, 1}, RealMinusOnePointFive(), {5, 0}).End();
    // Once with a range on the active worksheet, once whole.
    for (const Ask& ask : {Macro("range" + kSep + "A1..B2"), Ask()}) {
        const Imported before = Import(second, ask);
        ExpectClean(before);
        EXPECT_EQ(before.text, "x\t1.500000000000000\n-1.500000000000000\t\n");
        ExpectClean(Import(first));
        ExpectClean(Import(heavy, Macro("range" + kSep + "A:A2..B:B2")));
        const Imported after = Import(second, ask);
        ExpectClean(after);
        EXPECT_EQ(after.dump, before.dump) << ask.macro;
    }
    dlclose(keep);
}

// Every sheet of these tests cut at each record boundary and inside its
// last record imports the records before the cut, as if the file ended
// there, and closes cleanly.
TEST_F(Kz2Fixture, CutFilesImportWhatCameBefore) {
    const Kz2Writer sheets[] = {LabelsAndPackedColumns(), ThreeSheets(), RangeSheet(), StyledTable()};
    for (const Kz2Writer& sheet : sheets) {
        const std::vector<uint8_t>& bytes = sheet.bytes();
        const std::vector<size_t>& starts = sheet.boundaries();
        for (size_t k = 1; k < starts.size(); ++k) {
            std::vector<size_t> cuts = {starts[k], starts[k] - 1, starts[k - 1] + 1, starts[k - 1] + 5};
            // The records before record k, ended properly.
            std::vector<uint8_t> whole(bytes.begin(), bytes.begin() + static_cast<long>(starts[k - 1]));
            whole.insert(whole.end(), {0x01, 0x03, 0x00, 0x00});
            const std::string wholePath = files.file("whole.kz2");
            WriteBytes(wholePath, whole);
            const Imported expected = qptest::ImportThroughHost(Options(Ask()), wholePath, "kz2");
            for (size_t cut : cuts) {
                if (cut <= starts[k - 1] || cut >= starts[k]) continue;  // inside record k - 1
                const std::string path = files.file("cut.kz2");
                WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
                const Imported r = qptest::ImportThroughHost(Options(Ask()), path, "kz2");
                if (k == 1) {
                    EXPECT_TRUE(r.result.refused) << cut;  // inside the BOF
                    EXPECT_EQ(r.result.code, 2) << cut;
                    continue;
                }
                ExpectClean(r);
                EXPECT_EQ(r.text, expected.text) << "cut at " << cut;
            }
        }
    }
}

// The fuzz target's seeds in tests/fixtures/kz2 are these tests' sheets
// (written there by QP_UPDATE_GOLDEN=1).
TEST(Kz2Seeds, AreTheFixtureSheets) {
    const std::pair<const char*, Kz2Writer> seeds[] = {
        {"labels_and_packed", LabelsAndPackedColumns()},
        {"three_sheets", ThreeSheets()},
        {"range_sheet", RangeSheet()},
        {"styled_table", StyledTable()},
    };
    const bool update = std::getenv("QP_UPDATE_GOLDEN") != nullptr;
    for (const auto& seed : seeds) {
        const std::string path = std::string(QP_FIXTURES_DIR) + "/kz2/" + seed.first + ".kz2";
        if (update) {
            EXPECT_TRUE(seed.second.WriteTo(path)) << path;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, seed.second.bytes()) << path;
    }
}

}  // namespace
}  // namespace kz2test
