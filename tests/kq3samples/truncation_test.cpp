// Every real worksheet cut at every record boundary, and at a few points
// inside records, in both modes: the import either delivers the cells
// before the cut, or ends with an error code; it never leaves the host
// unclean, never invents a cell the prefix does not hold, and never loses
// a cell the prefix holds whole. The format cannot tell a cut at a record
// boundary from a normal end, so a clean import of the prefix is the
// expected result there. The side file of formatted.kq3 is cut the same
// way under the whole worksheet: presentation may go, values stay.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/kq3samples/sheet_cells.h"
#include "tests/kq3samples/worksheet_import.h"
#include "tests/kq3samples/worksheet_records.h"

namespace {

namespace fs = std::filesystem;
using kq3samples::CellKey;
using kq3samples::Cells;
using kq3samples::Mode;

// Cuts inside records at every 50th record and at every value cell. An
// import of formatted.kq3 takes about 50 ms (its 8,000 number-format rows
// go through a temporary file), so its run of format rows is cut at both
// ends and at every 256th row only.
const kq3samples::CutPlan kPlan{50, 8, 256};

std::vector<std::string> CutSamples() {
    std::vector<std::string> all = kq3samples::SampleFiles("kq3", ".kq3");
    for (const std::string& f : kq3samples::SampleFiles("kq3", ".tz3")) all.push_back(f);
    for (const std::string& f : kq3samples::SampleFiles("kq4", ".kq4")) all.push_back(f);
    return all;
}

// The cells of an import. In table mode a worksheet with a single cell
// comes as a paragraph of text instead of a one-cell table: that text
// stands for the one cell `single` (when the prefix has one).
Cells SheetCells(const kq3samples::WorksheetImport& r, Mode mode, const std::set<CellKey>& single) {
    if (mode == Mode::Merge) return kq3samples::CellsFromTextView(r.text);
    const auto tables = kq3samples::TablesFromDump(r.dump);
    if (!tables.empty()) return tables[0];
    const Cells text = kq3samples::CellsFromTextView(r.text);
    if (text.size() == 1 && single.size() == 1) return Cells{{*single.begin(), text.begin()->second}};
    return text;
}

std::string Where(const std::string& file, Mode mode, size_t cut) {
    return file + (mode == Mode::Table ? " table" : " merge") + " cut at " + std::to_string(cut);
}

class Kq3Truncation : public ::testing::TestWithParam<std::string> {};

TEST_P(Kq3Truncation, ACutGivesThePrefixOrAnErrorCode) {
    const std::string sample = GetParam();
    const fs::path path = kq3samples::SamplePath(sample);
    const bool sideFile = path.extension() == ".tz3";
    // The worksheet imported, and the file that is cut.
    const fs::path worksheet = sideFile ? fs::path(path).replace_extension(".kq3") : path;
    const fs::path companion = fs::path(worksheet).replace_extension(".tz3");
    const std::string bytes = kq3samples::ReadFile(path.string());
    ASSERT_FALSE(bytes.empty()) << sample;
    const std::vector<size_t> cuts = kq3samples::CutPoints(bytes, kPlan);

    for (const Mode mode : {Mode::Table, Mode::Merge}) {
        qptest::TempDir config;
        const auto full = kq3samples::ImportWorksheet(worksheet.string(), mode, config.path());
        ASSERT_TRUE(full.result.success) << sample << ": " << kq3samples::RoadFault(full.result);
        const Cells whole = SheetCells(full, mode, {});
        ASSERT_FALSE(whole.empty()) << sample;

        for (const size_t cut : cuts) {
            qptest::TempDir dir;
            const std::string target = dir.file(worksheet.filename().string());
            if (sideFile) {
                ASSERT_TRUE(kq3samples::WriteFile(target, kq3samples::ReadFile(worksheet.string())));
                ASSERT_TRUE(kq3samples::WriteFile(dir.file(path.filename().string()), bytes.substr(0, cut)));
            } else {
                ASSERT_TRUE(kq3samples::WriteFile(target, bytes.substr(0, cut)));
                if (fs::exists(companion)) {
                    ASSERT_TRUE(kq3samples::WriteFile(dir.file(companion.filename().string()),
                                                      kq3samples::ReadFile(companion.string())));
                }
            }
            const auto r = kq3samples::ImportWorksheet(target, mode, dir.path());
            const std::string where = Where(sample, mode, cut);
            ASSERT_EQ(kq3samples::RoadFault(r.result), "") << where;
            if (!r.result.success) {
                EXPECT_NE(r.result.code, 0) << where << ": failed without an error code";
                continue;
            }
            if (sideFile) {
                EXPECT_EQ(SheetCells(r, mode, {}), whole) << where << ": a cut side file changed cell values";
                continue;
            }
            const kq3samples::PrefixCells prefix = kq3samples::CellsBefore(bytes, cut);
            const Cells got = SheetCells(r, mode, prefix.any);
            for (const auto& c : got) {
                EXPECT_TRUE(prefix.any.count(c.first))
                    << where << ": cell " << c.first.first << "," << c.first.second << " \""
                    << c.second << "\" is not in the prefix";
            }
            for (const auto& key : prefix.whole) {
                auto want = whole.find(key);
                auto have = got.find(key);
                const std::string w = want == whole.end() ? "" : want->second;
                const std::string h = have == got.end() ? "" : have->second;
                EXPECT_EQ(h, w) << where << ": cell " << key.first << "," << key.second;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, Kq3Truncation, ::testing::ValuesIn(CutSamples()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name;
                             for (const char c : info.param) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Kq3Truncation);

TEST(Kq3TruncationSamples, Present) {
    if (!kq3samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    EXPECT_FALSE(CutSamples().empty()) << "no kq3/kq4 samples in " << QP_SAMPLES_DIR;
}

}  // namespace
