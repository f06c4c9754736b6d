// Tables, parallel columns, text frames and notes in notes of a scripted host document
// exported through qpddca.so: the bytes the layouts give, the walker, and
// the text read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <initializer_list>
#include <map>
#include <string>

#include "tests/dcaexport/dca_roads.h"
#include "tests/dcaexport/export_goldens.h"

namespace {

// A host document from a test-filter script, exported in one dialect.
struct Scripted {
    qphost::RoadResult import;
    qphost::RoadResult exported;
    std::string bytes;
};

Scripted ExportScript(const std::string& script, uint16_t number) {
    qptest::TempDir dir;
    // The test filter and qpddca side by side.
    const std::string libs = dir.file("lib");
    ::mkdir(libs.c_str(), 0700);
    EXPECT_EQ(::symlink(QP_LIB_DIR "/qpddca.so", (libs + "/qpddca.so").c_str()), 0);
    EXPECT_EQ(::symlink(QP_TEST_LIB_DIR "/testfilter.so", (libs + "/testfilter.so").c_str()), 0);
    qphost::HostOptions options = dcaroads::Options(dir.path());
    options.libDir = libs;
    qphost::Host host(options);
    const std::string in = dir.file("doc.tfs");
    qptest::WriteFile(in, "#testfilter\n[SendNextTextStream]\nstart 1\n" + script + "end\nreturn 3\n");
    Scripted out;
    out.import = host.Import(in, "testfilter");
    if (!out.import.success) return out;
    const std::string path = dir.file(number == dcaroads::kRFT ? "out.rft" : "out.dw");
    out.exported = host.Export(path, "qpddca", number);
    out.bytes = qptest::ReadFile(path);
    return out;
}

std::string Hex(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

size_t Count(const std::string& haystack, const std::string& needle) {
    size_t n = 0;
    for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// Cells named by column letter and row number, one text each.
std::string Cells(int rows, int columns) {
    std::string script;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            script += "table cell " + std::to_string(r) + " " + std::to_string(c) + "\n";
            script += std::string("text ") + static_cast<char>('A' + c) + std::to_string(r + 1) + "\n";
        }
    }
    return script;
}

const std::string kEndOfColumn = Hex({0x2B, 0xD8, 0x02, 0x51});

TEST(DcaExportBlocks, ParallelColumnsBecomeADMCTTable) {
    const auto g = dcagoldens::Goldens();
    const std::string script = "text Before.\ncode 1\ntable start 2 3 parallel\n"
                               "table colwidth 0 72\ntable colwidth 1 108\ntable colwidth 2 144\n"
                               "table colmargins 0 3 4\n" +
                               Cells(2, 3) + "table end\ntext After.\ncode 1\n";
    for (const uint16_t number : {dcaroads::kRFT, dcaroads::kDW}) {
        SCOPED_TRACE(number == dcaroads::kRFT ? "RFT" : "DW");
        const Scripted out = ExportScript(script, number);
        ASSERT_TRUE(out.import.success);
        ASSERT_TRUE(out.exported.success) << out.exported.stage << " " << out.exported.code;
        EXPECT_EQ(dcaroads::WalkFaults(out.bytes), "");
        EXPECT_NE(out.bytes.find(g.at("dmct.2x3").bytes), std::string::npos);
        const dcaroads::Imported back =
            dcaroads::ImportBytes(out.bytes, number == dcaroads::kRFT ? "b.rft" : "b.dw");
        ASSERT_TRUE(back.result.success);
        EXPECT_EQ(back.text, "Before.\nA1\tB1\tC1\nA2\tB2\tC2\nAfter.\n");
    }
}

// Fourteen columns: the control announces twelve, and the texts of the
// last three go on in the twelfth cell of their row, apart by spaces (the
// twelfth column is wide enough for them on one line).
TEST(DcaExportBlocks, ColumnsPastTwelveFoldIntoTheTwelfthCell) {
    std::string widths;
    for (int c = 0; c < 14; ++c) widths += "table colwidth " + std::to_string(c) + " 72\n";
    const Scripted out =
        ExportScript("table start 2 14 parallel\n" + widths + Cells(2, 14) + "table end\n", dcaroads::kRFT);
    ASSERT_TRUE(out.exported.success) << out.exported.stage << " " << out.exported.code;
    EXPECT_EQ(dcaroads::WalkFaults(out.bytes), "");
    // 2B D8 (18 + 6 x 12) 50, count 12, gap 720, type 3, then 12 widths of 1440.
    std::string open = Hex({0x2B, 0xD8, 0x5A, 0x50, 0x03, 0x02, 0x0C, 0x04, 0x03, 0x02, 0xD0, 0x04, 0x04, 0x03,
                            0x00, 0x4D, 0x05, 0x00, 0x00, 0x00});
    for (int c = 0; c < 12; ++c) open += Hex({0x00, 0x00, 0x05, 0xA0, 0x00, 0x00});
    EXPECT_NE(out.bytes.find(open), std::string::npos);
    // Eleven ends in each row and one between the rows.
    EXPECT_EQ(Count(out.bytes, kEndOfColumn), 23u);
    const dcaroads::Imported back = dcaroads::ImportBytes(out.bytes, "b.rft");
    ASSERT_TRUE(back.result.success);
    EXPECT_NE(back.text.find("K1\tL1 M1 N1\n"), std::string::npos) << back.text;
    EXPECT_NE(back.text.find("K2\tL2 M2 N2\n"), std::string::npos) << back.text;
}

TEST(DcaExportBlocks, ATableIsWrittenAsTabbedRows) {
    const auto g = dcagoldens::Goldens();
    const std::string script = "table start 2 3\ntable colwidth 0 72\ntable colwidth 1 108\ntable colwidth 2 144\n" +
                               Cells(2, 3) + "table end\ntext After.\ncode 1\n";
    const Scripted out = ExportScript(script, dcaroads::kRFT);
    ASSERT_TRUE(out.exported.success) << out.exported.stage << " " << out.exported.code;
    EXPECT_EQ(dcaroads::WalkFaults(out.bytes), "");
    EXPECT_NE(out.bytes.find(g.at("table.rows_2x3").bytes), std::string::npos);
    const dcaroads::Imported back = dcaroads::ImportBytes(out.bytes, "b.rft");
    ASSERT_TRUE(back.result.success);
    EXPECT_EQ(back.text, "A1\tB1\tC1\nA2\tB2\tC2\nAfter.\n");
}

// A cell of two paragraphs stays on its row, its words apart.
TEST(DcaExportBlocks, ATabbedCellKeepsItsParagraphsOnTheRow) {
    const Scripted out = ExportScript("table start 1 2\ntable cell 0 0\ntext One\ncode 1\ntext Two\ncode 1\n"
                                      "table cell 0 1\ntext B1\ntable end\n",
                                      dcaroads::kRFT);
    ASSERT_TRUE(out.exported.success) << out.exported.stage << " " << out.exported.code;
    // "One Two", the tab, "B1", the row's end.
    EXPECT_NE(out.bytes.find(Hex({0xD6, 0x95, 0x85, 0x40, 0xE3, 0xA6, 0x96, 0x05, 0xC2, 0xF1, 0x06})), std::string::npos);
    const dcaroads::Imported back = dcaroads::ImportBytes(out.bytes, "b.rft");
    ASSERT_TRUE(back.result.success);
    EXPECT_EQ(back.text.substr(0, 11), "One Two\tB1\n");
}

TEST(DcaExportBlocks, AFrameStandsBetweenTwoRules) {
    const auto g = dcagoldens::Goldens();
    // 216 points: 4320 twips, 31 characters of 144.
    const std::string rule = g.at("scg.cp259").bytes + std::string(31, '\xAD') + "\x06" + g.at("scg.cp256").bytes;
    const std::string script = "text Before.\ncode 1\nstart 22 2\nframe size 216 72\ntext In the frame\ncode 1\nend\n"
                               "text After.\ncode 1\n";
    for (const uint16_t number : {dcaroads::kRFT, dcaroads::kDW}) {
        SCOPED_TRACE(number == dcaroads::kRFT ? "RFT" : "DW");
        const Scripted out = ExportScript(script, number);
        ASSERT_TRUE(out.exported.success) << out.exported.stage << " " << out.exported.code;
        EXPECT_EQ(dcaroads::WalkFaults(out.bytes), "");
        const size_t first = out.bytes.find(rule);
        ASSERT_NE(first, std::string::npos);
        const size_t second = out.bytes.find(rule, first + rule.size());
        ASSERT_NE(second, std::string::npos);
        // "In the frame" in 256, its paragraph end, between the rules.
        const std::string inside = out.bytes.substr(first + rule.size(), second - first - rule.size());
        EXPECT_NE(inside.find(Hex({0xC9, 0x95, 0x40, 0xA3, 0x88, 0x85, 0x40, 0x86, 0x99, 0x81, 0x94, 0x85, 0x06})),
                  std::string::npos);
        const dcaroads::Imported back =
            dcaroads::ImportBytes(out.bytes, number == dcaroads::kRFT ? "b.rft" : "b.dw");
        ASSERT_TRUE(back.result.success);
        EXPECT_NE(back.text.find("In the frame"), std::string::npos);
    }
}

// The non-empty lines of a text view.
std::string Filled(const std::string& text) {
    std::string out;
    for (const std::string& line : dcatest::Lines(text)) out += line + "\n";
    return out;
}

// A note inside a note's text comes back inside it, and the note after
// them keeps its own text.
TEST(DcaExportBlocks, NotesInNotesKeepTheirTexts) {
    const std::string script = "text Main one\nstart 17\ntext Note A\nstart 17\ntext Note B\ncode 1\nend\n"
                               "text  end of A\ncode 1\nend\ntext  main two\nstart 17\ntext Note C\ncode 1\nend\n"
                               "text  done.\ncode 1\n";
    for (const uint16_t number : {dcaroads::kRFT, dcaroads::kDW}) {
        SCOPED_TRACE(number == dcaroads::kRFT ? "RFT" : "DW");
        const Scripted out = ExportScript(script, number);
        ASSERT_TRUE(out.exported.success) << out.exported.stage << " " << out.exported.code;
        EXPECT_EQ(dcaroads::WalkFaults(out.bytes), "");
        const dcaroads::Imported back =
            dcaroads::ImportBytes(out.bytes, number == dcaroads::kRFT ? "b.rft" : "b.dw");
        ASSERT_TRUE(back.result.success);
        EXPECT_EQ(Filled(back.text), "Main one main two done.\nNote A end of A\nNote C\nNote B\n");
    }
}

// Notes nest eight deep in a file a reader takes; a ninth level is left
// out, and the rest still reads back.
TEST(DcaExportBlocks, NotesNestEightDeep) {
    std::string script = "text Deep\n";
    for (int level = 1; level <= 9; ++level) script += "start 17\ntext Level " + std::to_string(level) + "\n";
    for (int level = 1; level <= 9; ++level) script += "code 1\nend\n";
    script += "code 1\n";
    const Scripted out = ExportScript(script, dcaroads::kRFT);
    ASSERT_TRUE(out.exported.success) << out.exported.stage << " " << out.exported.code;
    EXPECT_EQ(dcaroads::WalkFaults(out.bytes), "");
    const dcaroads::Imported back = dcaroads::ImportBytes(out.bytes, "b.rft");
    ASSERT_TRUE(back.result.success) << back.result.code;
    EXPECT_NE(back.text.find("Level 8"), std::string::npos);
    EXPECT_EQ(back.text.find("Level 9"), std::string::npos);
}

}  // namespace
