// The normaliser the oracle comparison rests on: a fault here would hide a
// mismatch, so it is checked on hand-written CSV, dump and text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/kq3samples/sheet_cells.h"
#include "tests/kq3samples/worksheet_records.h"

namespace {

using kq3samples::Cells;

// The quoted line break keeps "two" and "lines" in one record, which CR LF ends. The blank line
// takes no row, so "x" lands in row 2, and the quoted empty fields before it hold columns 0 and 1.
TEST(SheetCells, CsvQuotesHeaderAndEmptyFields) {
    const std::string csv =
        "Col1,Col2,Col3\n"
        "\"a\",\"\",\"say \"\"hi\"\", ok\"\n"
        "\"two\nlines\",\"1.5\"\r\n"
        "\n"
        "\"\",\"\",\"x\"\n";
    const Cells want = {
        {{0, 0}, "a"}, {{0, 2}, "say \"hi\", ok"}, {{1, 0}, "two\nlines"}, {{1, 1}, "1.5"},
        {{2, 2}, "x"},
    };
    EXPECT_EQ(kq3samples::CellsFromCsv(csv), want);
    // A first line that is not the reader's header is data.
    EXPECT_EQ(kq3samples::CellsFromCsv("\"Col1\",\"b\"\n"), (Cells{{{0, 0}, "Col1"}, {{0, 1}, "b"}}));
    // Col3 stands where Col2 is due, so the line is kept as row 0 and "x" moves to row 1.
    EXPECT_EQ(kq3samples::CellsFromCsv("Col1,Col3\nx\n"), (Cells{{{0, 0}, "Col1"}, {{0, 1}, "Col3"}, {{1, 0}, "x"}}));
}

// Lines that must leave no trace are mixed in: a style before the table, a formula in a cell,
// attributes among the text items, and a frame with a content of its own. Cell (1,1) points to a
// paragraph without text and must be missing from the result.
TEST(SheetCells, DumpTablesTakeTheirCellsTexts) {
    const std::string dump =
        "qphost-dump 1\n"
        "named\n"
        "  style \"S\" paragraph @ 522/84/6:S\n"
        "  table \"Table1\" @ 522/84/84/6:Table1\n"
        "    kind \"Text\" content \"522/84/84/6:Table1/106\"\n"
        "    grid 2 rows 2 columns\n"
        "      cell 0 0 \"Cell1\"\n"
        "        text \"Text2\"\n"
        "      cell 0 1 \"Cell2\"\n"
        "        text \"Text3\"\n"
        "        formula \"=A1\"\n"
        "      cell 1 1 \"Cell3\"\n"
        "        text \"Text4\"\n"
        "  frame \"Frame1\" @ 522/84/84/6:Frame1\n"
        "    text \"Text9\"\n"
        "contents\n"
        "  content \"Text2\"\n"
        "    paragraph 0\n"
        "      146 alignment\n"
        "        146 alignment = 3 local\n"
        "      text \"-\"\n"
        "      text \"0.5\\x80\\\"\\\\\" own-font\n"
        "        28 font\n"
        "      end\n"
        "  content \"Text3\"\n"
        "    paragraph 0\n"
        "      text \"a\"\n"
        "      tab\n"
        "      hard-space\n"
        "      end\n"
        "    paragraph 1\n"
        "      text \"b\"\n"
        "      end\n"
        "  content \"Text4\"\n"
        "    paragraph 0\n"
        "      end\n"
        "  content \"Text9\"\n"
        "    paragraph 0\n"
        "      text \"frame\"\n";
    const auto tables = kq3samples::TablesFromDump(dump);
    ASSERT_EQ(tables.size(), 1u);
    // The runs "-" and "0.5..." join with nothing between them, and the escaped byte 0x80 comes
    // out as three UTF-8 bytes. After the tab in the second cell one blank is the hard space, the
    // other joins the two paragraphs.
    const Cells want = {{{0, 0}, "-0.5\xE2\x82\xAC\"\\"}, {{0, 1}, "a\t  b"}};
    EXPECT_EQ(tables[0], want);
}

// The blank line counts as row 1 here, so "x y" is in row 2, with its leading tab moving it to
// column 1.
TEST(SheetCells, TextViewRowsAndTabs) {
    const Cells want = {{{0, 0}, "a"}, {{0, 2}, "c"}, {{2, 1}, "x y"}};
    EXPECT_EQ(kq3samples::CellsFromTextView("a\t\tc\n\n\tx y\n"), want);
}

TEST(SheetCells, AgreementOfTextsNumbersAndDates) {
    // Several pairs sit at an edge: 123456789 rounds to the oracle's six digits while 123458000
    // misses by one in the last; serials 59 and 61 are the neighbours of the day the 1900 system
    // adds; "0x10" must be refused although strtod would read 16.
    struct {
        const char* ours;
        const char* oracle;
        bool agree;
    } cases[] = {
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"", "", true},
        {"0.300000000000000", "0.3", true},
        {"-0.500000000000000", "-0.5", true},
        {"0.500000000000000", "-0.5", false},
        {"123456789.000000000000000", "1.23457e+08", true},
        {"123457000", "1.23457e+08", true},
        {"123458000", "1.23457e+08", false},
        {"3.141592653589790", "3.14159", true},
        {"3.14160", "3.14159", false},
        {"0.000000000000000", "0", true},
        {"0.000000000000000", "", false},
        {"", "0", false},
        {"1", "nan", false},
        {"nan", "nan", true},
        {"41689.000000000000000", "2014-02-19", true},
        {"41690", "2014-02-19", false},
        {"1", "1900-01-01", true},
        {"59", "1900-02-28", true},
        {"61", "1900-03-01", true},
        {"36525", "1999-12-31", true},
        {"2014-02-19", "2014-02-19", true},
        {"12 ", "12", true},
        {"1e3", "1000", true},
        {"0x10", "16", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kq3samples::CellsAgree(c.ours, c.oracle), c.agree) << c.ours << " / " << c.oracle;
    }
}

TEST(SheetCells, RecordWalkCutsAndPrefixCells) {
    // BOF, a formula at (1,0) with its string, a label at (0,1), a label on
    // worksheet 1, end of file, then bytes after it.
    auto rec = [](uint16_t type, const std::string& payload) {
        // Type and payload length take two bytes each, low byte first, so a record is four bytes
        // longer than its payload.
        std::string r;
        r += static_cast<char>(type & 0xFF);
        r += static_cast<char>(type >> 8);
        r += static_cast<char>(payload.size() & 0xFF);
        r += static_cast<char>(payload.size() >> 8);
        return r + payload;
    };
    // Lengths are given because the payloads hold zero bytes, at which a plain literal would end.
    // In the cell payloads the first byte is the row, the third the worksheet and the fourth the
    // column. The split literals keep the digits and the "s" apart from the bytes before them.
    const std::string file = rec(0x00, std::string("\x00\x10\x04\x00", 4)) +
                             rec(0x19, std::string("\x01\x00\x00\x00" "0123456789", 14)) +
                             rec(0x1A, std::string("\x01\x00\x00\x00" "s\0", 6)) +
                             rec(0x16, std::string("\x00\x00\x00\x01'x\0", 7)) +
                             rec(0x16, std::string("\x00\x00\x01\x00'y\0", 7)) + rec(0x01, "") + "tail";
    const auto records = kq3samples::WalkRecords(file);
    // The walk stops at the end-of-file record, so "tail" is not taken for a seventh.
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(records[5].type, kq3samples::kEndOfFile);
    EXPECT_EQ(records[5].End(), file.size() - 4);
    EXPECT_EQ(kq3samples::AfterEndOfFile(file), file.size() - 4);
    // Three bytes leave the last record's four-byte header incomplete; the expected offset is then
    // the length of the shortened text, with nothing after it.
    EXPECT_EQ(kq3samples::AfterEndOfFile(file.substr(0, records[5].offset + 3)), records[5].offset + 3)
        << "a chain broken off before its end-of-file record gives no side file";

    const auto cuts = kq3samples::CutPoints(file, kq3samples::CutPlan());
    for (const auto& r : records) {
        EXPECT_NE(std::find(cuts.begin(), cuts.end(), r.offset), cuts.end()) << r.offset;
        EXPECT_NE(std::find(cuts.begin(), cuts.end(), r.End()), cuts.end()) << r.End();
    }
    // Record 1 is the formula cell, so cuts just after its start and just before its end are
    // expected even with the default plan.
    EXPECT_NE(std::find(cuts.begin(), cuts.end(), records[1].offset + 1), cuts.end());
    EXPECT_NE(std::find(cuts.begin(), cuts.end(), records[1].End() - 1), cuts.end());
    EXPECT_EQ(std::find(cuts.begin(), cuts.end(), records[0].offset + 1), cuts.end())
        << "no cut inside a record that is not a cell when none is asked for";

    // A long run of one record type is cut at its ends and at every
    // stride-th record; the records around it keep every boundary.
    std::string run = rec(0x00, std::string("\x00\x10\x04\x00", 4));
    for (int k = 0; k < 20; ++k) run += rec(0x13, std::string(3, static_cast<char>(k)));
    run += rec(0x16, std::string("\x00\x00\x00\x00'x\0", 7)) + rec(0x01, "");
    const auto runRecords = kq3samples::WalkRecords(run);
    // One opening record, 20 of the run, the label and the end of file.
    ASSERT_EQ(runRecords.size(), 23u);
    const auto thin = kq3samples::CutPoints(run, kq3samples::CutPlan{0, 3, 5});
    // Built in ascending order without repeats, since the vectors are compared element by element.
    std::vector<size_t> want{0, runRecords[0].End()};
    for (size_t k = 0; k < 20; ++k) {
        // Keeps k = 0, 1, 2, 5, 10, 15, 17, 18 and 19: three at either end of the run and the
        // multiples of 5, matching the 3 and 5 in the plan.
        if (k < 3 || k >= 17 || k % 5 == 0) want.push_back(runRecords[1 + k].End());
    }
    const auto& label = runRecords[21];
    // The label's own start is missing from this list because it equals the end of the run's last
    // record, already added. Offset + 4 is the point between header and payload.
    for (size_t at : {label.offset + 1, label.offset + 4, label.End() - 1, label.End(), runRecords[22].End()}) {
        want.push_back(at);
    }
    EXPECT_EQ(thin, want);

    using kq3samples::CellKey;
    // `any` holds the cells an import of the prefix may show, `whole` those it must not lose. One
    // byte short of the formula's end neither has it; at its end it is in `any`, and it joins
    // `whole` once the string record is complete.
    struct {
        size_t cut;
        std::set<CellKey> any, whole;
    } cases[] = {
        {records[1].End() - 1, {}, {}},
        {records[1].End(), {{1, 0}}, {}},  // the formula's string is still to come
        {records[2].End(), {{1, 0}}, {{1, 0}}},
        {records[3].End(), {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}},
        {file.size(), {{1, 0}, {0, 1}}, {{1, 0}, {0, 1}}},  // worksheet 1 is left out
    };
    for (const auto& c : cases) {
        const auto p = kq3samples::CellsBefore(file, c.cut);
        EXPECT_EQ(p.any, c.any) << c.cut;
        EXPECT_EQ(p.whole, c.whole) << c.cut;
    }
}

}  // namespace
