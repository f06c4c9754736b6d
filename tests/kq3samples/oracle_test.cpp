// Cell values of every real worksheet against the independent worksheet
// reader (wks2csv) on the same file: texts equal, numbers equal to six
// significant digits (the reader writes six). The reader is asked for
// dates as YYYY-MM-DD, which the comparison turns back into serial day
// numbers. Both sides are brought to one form by sheet_cells.h; the cells
// the two readers are known to show differently are listed below with the
// reason, and both sides of each are checked, so that a change on either
// side shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/common/run_tool.h"
#include "tests/common/temp_dir.h"
#include "tests/kq3samples/sheet_cells.h"
#include "tests/kq3samples/worksheet_import.h"

namespace {

using kq3samples::Cells;
using kq3samples::CellKey;
using kq3samples::Mode;

struct KnownDifference {
    const char* file;
    Mode mode;
    uint32_t row, col;
    const char* ours;    // our cell text ("" for an empty cell)
    const char* oracle;  // the reader's cell text
    const char* why;
};

// Why the readers differ:
// - kSkipped: the label holds 0x0F "-" and 0x0F "*", two-byte Tricode
//   sequences that the text conversion skips whole; the reader keeps their
//   second bytes.
// - kNoEquivalent: the formula string holds 0x01 0x0D and 0x01 0x0A,
//   Tricode group-1 characters (carriage return, line feed) with no
//   equivalent in the host's character set, which the conversion writes as
//   "*"; the reader drops them.
// - kNan: the formula's value is a not-a-number code and its string follows
//   in the next record; the reader writes the value ("nan") and then the
//   string, we write the string.
// - kFalse: the formula =false() holds the value 0; the reader writes
//   nothing for it.
// - kDate: the serial 41689 in the cell's date format (day, month, year of
//   the century, with the host's date separator); the reader writes the same
//   day as asked.
constexpr const char* kSkipped = "two-byte Tricode sequences are skipped whole";
constexpr const char* kNoEquivalent = "group-1 characters without an equivalent become *";
constexpr const char* kNan = "the reader writes the formula's nan value before its string";
constexpr const char* kFalse = "the reader writes no value for a formula whose value is 0";
constexpr const char* kDate = "a date in the cell's date format against the reader's form";
const std::string kNanSkipped = std::string(kNan) + "; " + kSkipped;
const std::string kNanNoEquivalent = std::string(kNan) + "; " + kNoEquivalent;

// clang-format off
const KnownDifference kKnown[] = {
    {"kq3/formatted.kq3", Mode::Table, 0, 1, "abcdef", "abc-*def", kSkipped},
    {"kq3/formatted.kq3", Mode::Merge, 0, 1, "abcdef", "abc-*def", kSkipped},
    {"kq3/formatted.kq3", Mode::Table, 1, 1, "abcdef", "nanabc-*def", kNanSkipped.c_str()},
    {"kq3/formatted.kq3", Mode::Merge, 1, 1, "abcdef", "nanabc-*def", kNanSkipped.c_str()},
    {"kq3/small.kq3", Mode::Table, 1, 1, "abc**def", "nanabcdef", kNanNoEquivalent.c_str()},
    {"kq3/small.kq3", Mode::Merge, 1, 1, "abc**def", "nanabcdef", kNanNoEquivalent.c_str()},
    {"kq4/small.kq4", Mode::Table, 1, 1, "abc**def", "nanabcdef", kNanNoEquivalent.c_str()},
    {"kq4/small.kq4", Mode::Merge, 1, 1, "abc**def", "nanabcdef", kNanNoEquivalent.c_str()},
    {"kq3/written.kq3", Mode::Table, 1, 1, "0.000000000000000", "", kFalse},
    {"kq3/written.kq3", Mode::Merge, 1, 1, "0", "", kFalse},
    {"kq4/written.kq4", Mode::Table, 1, 1, "0.000000000000000", "", kFalse},
    {"kq4/written.kq4", Mode::Merge, 1, 1, "0", "", kFalse},
    {"kq3/written.kq3", Mode::Table, 2, 2, "19/02/14", "2014-02-19", kDate},
    {"kq3/written.kq3", Mode::Merge, 2, 2, "19/02/14", "2014-02-19", kDate},
    {"kq4/written.kq4", Mode::Table, 2, 2, "19/02/14", "2014-02-19", kDate},
    {"kq4/written.kq4", Mode::Merge, 2, 2, "19/02/14", "2014-02-19", kDate},
};
// clang-format on

// The reader's CSV of the first worksheet of `file`; false, with the reason
// in `why`, when it fails. Its messages go to a file of `dir`.
bool OracleCsv(const std::string& file, const qptest::TempDir& dir, std::string* csv, std::string* why) {
    const std::string out = dir.file("oracle.csv");
    qptest::ToolOptions options;
    options.stderrFile = dir.file("oracle.log");
    const qptest::ToolRun run = qptest::RunTool({"wks2csv", "-D", "%Y-%m-%d", "-o", out, file}, options);
    if (!run.Ok()) {
        *why = "wks2csv: " + run.Describe() + ": " + qptest::ReadFile(options.stderrFile);
        return false;
    }
    *csv = kq3samples::ReadFile(out);
    return true;
}

const KnownDifference* Known(const std::string& file, Mode mode, const CellKey& cell) {
    for (const KnownDifference& k : kKnown) {
        if (file == k.file && mode == k.mode && cell.first == k.row && cell.second == k.col) return &k;
    }
    return nullptr;
}

std::string Text(const Cells& cells, const CellKey& key) {
    auto it = cells.find(key);
    return it == cells.end() ? std::string() : it->second;
}

TEST(Kq3Oracle, CellValuesAgreeWithTheIndependentReader) {
    if (!kq3samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    if (!qptest::OnPath("wks2csv")) GTEST_SKIP() << "wks2csv (libwps-tools) not installed";
    std::vector<std::string> files = kq3samples::SampleFiles("kq3", ".kq3");
    for (const std::string& f : kq3samples::SampleFiles("kq4", ".kq4")) files.push_back(f);
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        qptest::TempDir dir;
        std::string csv, why;
        ASSERT_TRUE(OracleCsv(kq3samples::SamplePath(file), dir, &csv, &why)) << file << ": " << why;
        const Cells oracle = kq3samples::CellsFromCsv(csv);
        ASSERT_FALSE(oracle.empty()) << file << ": the reader found no cells";
        for (const Mode mode : {Mode::Table, Mode::Merge}) {
            const char* what = mode == Mode::Table ? "table" : "merge";
            const auto r = kq3samples::ImportWorksheet(kq3samples::SamplePath(file), mode, dir.path());
            ASSERT_TRUE(r.result.success) << file << ": " << kq3samples::RoadFault(r.result);
            Cells ours;
            if (mode == Mode::Table) {
                const auto tables = kq3samples::TablesFromDump(r.dump);
                ASSERT_FALSE(tables.empty()) << file;
                ours = tables[0];
            } else {
                ours = kq3samples::CellsFromTextView(r.text);
            }
            std::vector<CellKey> keys;
            for (const auto& c : ours) keys.push_back(c.first);
            for (const auto& c : oracle) {
                if (!ours.count(c.first)) keys.push_back(c.first);
            }
            // A known difference is checked even where both sides are empty now.
            for (const KnownDifference& k : kKnown) {
                const CellKey key{k.row, k.col};
                if (file == k.file && mode == k.mode && !ours.count(key) && !oracle.count(key)) {
                    keys.push_back(key);
                }
            }
            for (const CellKey& key : keys) {
                const std::string a = Text(ours, key), b = Text(oracle, key);
                const std::string where = file + " " + what + " row " + std::to_string(key.first) +
                                          " column " + std::to_string(key.second);
                if (const KnownDifference* k = Known(file, mode, key)) {
                    EXPECT_EQ(a, k->ours) << where << " (known: " << k->why << ")";
                    EXPECT_EQ(b, k->oracle) << where << " (known: " << k->why << ")";
                    continue;
                }
                EXPECT_TRUE(kq3samples::CellsAgree(a, b))
                    << where << ": ours \"" << a << "\", reader \"" << b << "\"";
            }
        }
    }
}

}  // namespace
