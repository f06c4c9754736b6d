// 6.x tables and text columns on import: the fixtures of tests/fixtures/wp6
// against their golden dumps (a joined heading, side lines by the default
// line and the table border, a filled cell; cell codes that leave the
// table's bounds kept inside it; newspaper columns with a column break and
// their end; parallel columns as a table of two rows).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/common/clean_import.h"
#include "tests/common/golden.h"
#include "tests/common/plain_words.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

TEST(Wp6TablesAndColumns, FixturesImportAsTheirGoldenDumps) {
    for (const char* name : {"table_join_borders_fill", "table_cell_bounds", "newspaper_columns", "parallel_columns"}) {
        SCOPED_TRACE(name);
        qptest::TempDir dir;
        const qptest::HostImport r =
            wp6samples::ImportWp6(std::string(QP_FIXTURES_DIR) + "/wp6/" + name + ".wpd", dir.path());
        qptest::ExpectCleanImport(r);
        qptest::ExpectGolden("wp6", name, r.dump);
    }
}

TEST(Wp6TablesAndColumns, ATableKeepsItsFirst64Columns) {
    qptest::TempDir dir;
    const qptest::HostImport r = wp6samples::ImportWp6(std::string(QP_FIXTURES_DIR) + "/wp6/table_wide.wpd", dir.path());
    qptest::ExpectCleanImport(r);
    EXPECT_NE(r.dump.find("grid 1 rows 64 columns\n"), std::string::npos) << r.dump;
    EXPECT_EQ(qptest::SplitWords(r.text), qptest::SplitWords("first second After.")) << r.text;
}

// A table border by the side mask of the definition's border block (a
// block of the side bytes only): the left side red, 12 units (14 twips,
// 45875 host units), the right blue, 8 units (10 twips as the host keeps
// it, 32768); the border style draws no side, so the top and bottom have
// none.
TEST(Wp6TablesAndColumns, TheBorderBlocksSideMaskGivesTheSidesTheirLines) {
    qptest::TempDir dir;
    const qptest::HostImport r =
        wp6samples::ImportWp6(std::string(QP_FIXTURES_DIR) + "/wp6/table_side_lines.wpd", dir.path());
    qptest::ExpectCleanImport(r);
    const std::string lines = "                76 border\n"
                              "                  100 sides = 15 local\n"
                              "                  384 left-line\n"
                              "                    11 width = 45875L local\n"
                              "                    42 style = 20 local\n"
                              "                    53 text-colour\n"
                              "                      77 red = 65535 local\n"
                              "                      78 green = 0 local\n"
                              "                      79 blue = 0 local\n"
                              "                      80 colour = 0 local\n"
                              "                  385 top-line\n"
                              "                    11 width = 0L local\n"
                              "                    42 style = 0 local\n"
                              "                  386 right-line\n"
                              "                    11 width = 32768L local\n"
                              "                    42 style = 20 local\n"
                              "                    53 text-colour\n"
                              "                      77 red = 0 local\n"
                              "                      78 green = 0 local\n"
                              "                      79 blue = 65535 local\n"
                              "                      80 colour = 0 local\n"
                              "                  387 bottom-line\n"
                              "                    11 width = 0L local\n"
                              "                    42 style = 0 local\n";
    const size_t table = r.dump.find("6:Table1 layout\n");
    ASSERT_NE(table, std::string::npos) << r.dump;
    EXPECT_EQ(r.dump.find(lines, table), r.dump.find("76 border", table) - 16) << r.dump;
}

// The lines of a dump that give the shape of its tables and columns: the
// grid of each table (rows, columns, parallel), the column count and the
// widths and gutters of the page's columns.
std::vector<std::string> ShapeLines(const std::string& dump) {
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        const size_t at = line.find_first_not_of(' ');
        if (at == std::string::npos) continue;
        const std::string s = line.substr(at);
        if (s.rfind("grid ", 0) == 0 || s.rfind("86 column-count", 0) == 0 || s.rfind("68 gutter", 0) == 0)
            out.push_back(s);
    }
    return out;
}

// Import, export to 6.0, import again: the tables keep their grids, the
// columns their count and gutters, the text its words; the independent
// reader reads the export with the same words. (Joins, masks and
// alignment are not written.)
TEST(Wp6TablesAndColumns, TheExportKeepsGridsColumnsAndWords) {
    for (const char* name :
         {"table_join_borders_fill", "table_cell_bounds", "table_wide", "table_side_lines", "newspaper_columns",
          "parallel_columns"}) {
        SCOPED_TRACE(name);
        qptest::TempDir dir;
        const std::string in = std::string(QP_FIXTURES_DIR) + "/wp6/" + name + ".wpd";
        const std::string out = dir.file("out.wpd");
        const wp6samples::Conversion c = wp6samples::Convert(in, out, "wp6filter", 124, dir.path());
        ASSERT_TRUE(c.import.success) << wp6samples::RoadFault(c.import);
        ASSERT_TRUE(c.exported.success) << "code " << c.exported.code << " " << wp6samples::RoadFault(c.exported);
        const qptest::HostImport first = wp6samples::ImportWp6(in, dir.path());
        const qptest::HostImport again = wp6samples::ImportWp6(out, dir.path());
        qptest::ExpectCleanImport(again);
        EXPECT_FALSE(ShapeLines(first.dump).empty());
        EXPECT_EQ(ShapeLines(again.dump), ShapeLines(first.dump));
        EXPECT_EQ(qptest::SplitWords(again.text), qptest::SplitWords(first.text));
        std::string reader;
        if (!wp6samples::OnPath("wpd2text")) continue;
        ASSERT_TRUE(wp6samples::OracleText(out, dir.path(), &reader)) << "the reader refused our file";
        EXPECT_EQ(qptest::SplitWords(reader), qptest::SplitWords(first.text));
    }
}

}  // namespace
