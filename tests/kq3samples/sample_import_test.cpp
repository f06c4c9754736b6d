// Every real KQ3 and KQ4 worksheet imports cleanly in table mode and in
// merge mode; a KQ3 worksheet takes its presentation from the side file of
// the same name; worksheets of other releases are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/kq3samples/sheet_cells.h"
#include "tests/kq3samples/worksheet_import.h"

namespace {

using kq3samples::ImportWorksheet;
using kq3samples::Mode;
using kq3samples::SamplePath;

std::vector<std::string> Worksheets() {
    std::vector<std::string> all = kq3samples::SampleFiles("kq3", ".kq3");
    for (const std::string& f : kq3samples::SampleFiles("kq4", ".kq4")) all.push_back(f);
    return all;
}

bool Contains(const std::string& text, const std::string& what) {
    return text.find(what) != std::string::npos;
}

// Whether `lines` follow one another in the dump, whatever their indent.
bool ContainsLines(const std::string& dump, const std::vector<std::string>& lines) {
    std::vector<std::string> all;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);) {
        all.push_back(line.substr(std::min(line.find_first_not_of(' '), line.size())));
    }
    for (size_t i = 0; i + lines.size() <= all.size(); ++i) {
        if (std::equal(lines.begin(), lines.end(), all.begin() + static_cast<std::ptrdiff_t>(i))) return true;
    }
    return false;
}

TEST(Kq3Samples, EveryWorksheetImportsInBothModes) {
    if (!kq3samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    const std::vector<std::string> files = Worksheets();
    ASSERT_FALSE(files.empty()) << "no kq3/kq4 samples in " << QP_SAMPLES_DIR;
    for (const std::string& file : files) {
        for (const Mode mode : {Mode::Table, Mode::Merge}) {
            const char* what = mode == Mode::Table ? "table mode" : "merge mode";
            qptest::TempDir dir;
            const auto r = ImportWorksheet(SamplePath(file), mode, dir.path());
            EXPECT_TRUE(r.result.success) << file << ", " << what << ": stage " << r.result.stage
                                        << " code " << r.result.code << " "
                                        << kq3samples::RoadFault(r.result);
            EXPECT_FALSE(r.result.refused) << file << ", " << what;
            EXPECT_EQ(r.result.filter, "kq3") << file;
            EXPECT_EQ(kq3samples::RoadFault(r.result), "") << file << ", " << what;
            EXPECT_TRUE(r.result.messages.empty())
                << file << ", " << what << ": message " << r.result.LastMessage();
            // Table mode makes one table of the worksheet's cells; merge mode
            // makes merge data only, one paragraph a row.
            const auto tables = kq3samples::TablesFromDump(r.dump);
            if (mode == Mode::Table) {
                ASSERT_FALSE(tables.empty()) << file << ": no table in the dump";
                EXPECT_FALSE(tables[0].empty()) << file << ": a table without cell text";
                // The text view shows the same cells, a row a line.
                EXPECT_EQ(kq3samples::CellsFromTextView(r.text), tables[0])
                    << file << ": the text view is\n" << r.text;
                if (file == "kq3/small.kq3") {
                    EXPECT_TRUE(Contains(r.text, "Normal\tabcdef\n")) << r.text;
                }
            } else {
                EXPECT_TRUE(tables.empty()) << file << ": a table in merge mode";
                EXPECT_FALSE(kq3samples::CellsFromTextView(r.text).empty())
                    << file << ": no merge data";
            }
        }
    }
}

// Merge mode is asked for by turning table mode off in the parameter block
// or by the macro parameter "merge"; the block's merge flag alone (which the
// filter reads only for a preview) leaves table mode on.
TEST(Kq3Samples, MergeModeFollowsTableModeAndTheMacro) {
    if (!kq3samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    struct Case {
        const char* what;
        bool tableModeOff, mergeFlag;
        const char* macro;
        bool table;
    } cases[] = {
        {"defaults", false, false, nullptr, true},
        {"table mode off", true, false, nullptr, false},
        {"merge flag only", false, true, nullptr, true},
        {"macro merge", false, false, "merge", false},
        {"macro MERGE", false, false, "MERGE", false},
        {"macro other", false, false, "other", true},
    };
    for (const Case& c : cases) {
        qptest::TempDir dir;
        qphost::HostOptions options;
        options.tableModeOff = c.tableModeOff;
        options.merge = c.mergeFlag;
        if (c.macro) options.macro = std::string(c.macro);
        const auto r = ImportWorksheet(SamplePath("kq3/small.kq3"), Mode::Table, dir.path(), options);
        ASSERT_TRUE(r.result.success) << c.what << ": " << kq3samples::RoadFault(r.result);
        EXPECT_EQ(!kq3samples::TablesFromDump(r.dump).empty(), c.table) << c.what;
    }
}

// formatted.kq3 finds formatted.tz3 next to it: the side file's font table
// and the default style reach the document; without the side file neither
// does, and the cell values stay the same.
TEST(Kq3Samples, TheSideFileOfTheSameNameGivesFontsAndStyles) {
    if (!kq3samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    qptest::TempDir dir;
    const auto with = ImportWorksheet(SamplePath("kq3/formatted.kq3"), Mode::Table, dir.path());
    ASSERT_TRUE(with.result.success) << kq3samples::RoadFault(with.result);
    // The side file has no style sheet: only the default style is made,
    // with font 0 of the font table (Arial, 12 points), and every cell
    // takes it.
    EXPECT_TRUE(Contains(with.dump, "style \"Celsio Default\"")) << "no default style";
    EXPECT_TRUE(ContainsLines(with.dump, {"9:Celsio Default style", "28 font",
                                          "29 typeface = \"Arial\" local",
                                          "30 size = 786432L local"}))
        << "the default style lacks font 0 of the font table";
    EXPECT_TRUE(Contains(with.dump, "9 paragraph-style = \"Celsio Default\" local"));

    // The same worksheet alone in a folder.
    const std::string alone = dir.file("formatted.kq3");
    ASSERT_TRUE(kq3samples::WriteFile(alone, kq3samples::ReadFile(SamplePath("kq3/formatted.kq3"))));
    const auto without = ImportWorksheet(alone, Mode::Table, dir.path());
    ASSERT_TRUE(without.result.success) << kq3samples::RoadFault(without.result);
    EXPECT_FALSE(Contains(without.dump, "Celsio Default"));
    EXPECT_FALSE(Contains(without.dump, "typeface"));

    const auto a = kq3samples::TablesFromDump(with.dump);
    const auto b = kq3samples::TablesFromDump(without.dump);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_EQ(a[0], b[0]) << "the side file changed cell values";
}

TEST(Kq3Samples, WorksheetsOfOtherReleasesAreRefused) {
    if (!kq3samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    for (const char* file : {"other/older-sheet.dat", "other/newer-sheet.dat"}) {
        qptest::TempDir dir;
        const auto r = ImportWorksheet(SamplePath(file), Mode::Table, dir.path());
        EXPECT_TRUE(r.result.refused) << file;
        EXPECT_EQ(r.result.stage, "OPENIMPORTFILTER") << file;
        EXPECT_EQ(r.result.code, 2) << file;
        EXPECT_EQ(kq3samples::RoadFault(r.result), "") << file;
        EXPECT_TRUE(r.result.messages.empty()) << file << ": " << r.result.LastMessage();
    }
}

}  // namespace
