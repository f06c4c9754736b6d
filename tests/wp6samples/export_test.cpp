// Documents exported by wp6filter (and a 6.x document exported by
// wp5filter) are read by the independent reader with the words of the
// original's body in the same order, but for what the export does not
// write yet (listed with the reason; each is checked to be met).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/plain_words.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

using qptest::KnownWords;

// Excuses header text found in the original's words but not in ours.
constexpr const char* kHeaderBOff =
    "the reader keeps one header per set of pages, not headers A and B apart: header B's switched-off code "
    "(packet ID 0) after header A on every page replaces A (see header_off_test)";
constexpr const char* kDingbats =
    "sets 5 and 6 go through the code page, which lacks these shapes ('_'); the reader gives the "
    "shape, which the host shows only in the set 4 typeface";
constexpr const char* kPhonetic =
    "the 5.x sets hold no spacing circumflex or tilde: the 5.x export writes '_' for them";

constexpr const char* kBoxes = "the export writes no boxes";
// The one reason here for words that our file has in excess of the original's.
constexpr const char* kBothPages =
    "a header on every page is written for the odd and the even pages: the reader shows it twice";

// The empty first text is our side, the second the original's: each shape is expected only in the
// original's words. Both exports of charsets.wpd share this list, so it has to be defined above
// kCases, which copies it during initialization.
const std::vector<KnownWords> kDingbatWords = {
    {"", "\u25CF", kDingbats}, {"", "\u25A0", kDingbats}, {"", "\u25A1", kDingbats}};

// Takes the first list by value, so appending leaves the shared list unchanged.
std::vector<KnownWords> With(std::vector<KnownWords> a, const std::vector<KnownWords>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct ExportCase {
    const char* input;   // under the samples folder, examples/ or fixtures/
    const char* filter;  // the export's filter
    // Also picks the output's extension: 124 gives out.wpd, any other number out.wp.
    uint16_t number;     // its filter number
    // An entry excuses a difference and also demands it: the test fails when an entry is not met,
    // so it has to go once the export writes those words.
    std::vector<KnownWords> known;  // ours: the reader on our file; reader: on the original
};

// A rfind limited to position 0 matches only a leading prefix. The examples/ prefix stays in the
// path, while the 9 characters of fixtures/ are cut because the fixtures folder takes their place:
// fixtures/wp6/style.wpd becomes /wp6/style.wpd under it.
std::string InputPath(const std::string& input) {
    if (input.rfind("examples/", 0) == 0) return std::string(QP_SOURCE_DIR) + "/" + input;
    if (input.rfind("fixtures/", 0) == 0) return std::string(QP_FIXTURES_DIR) + "/" + input.substr(9);
    return std::string(QP_SAMPLES_DIR) + "/" + input;
}

// clang-format off
const std::vector<ExportCase> kCases = {
    {"wp6/letter.wpd", "wp6filter", 124, {}},
    {"wp6/charsets.wpd", "wp6filter", 124, kDingbatWords},
    {"wp6/charsets.wpd", "wp5filter", 123,
     With(kDingbatWords, {{"", "\u02C6", kPhonetic}, {"", "\u02DC", kPhonetic}})},
    {"examples/letter.wp", "wp6filter", 124,
     {{"", "Quillpad Filters \u2014 Example Letter", kHeaderBOff}}},
    {"fixtures/wp6/table_join_borders_fill.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/table_side_lines.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/newspaper_columns.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/parallel_columns.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/parallel_columns_style.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/notes_number_style.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/header_even_footer.wpd", "wp6filter", 124, {{"Running head", "", kBothPages}}},
    {"fixtures/wp6/bookmark_pair.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/summary.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/box_in_text_box.wpd", "wp6filter", 124, {{"", "Outer box Inner box", kBoxes}}},
    {"fixtures/wp6/page_paragraph_border.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/comment.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/style.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/repeating_tab_set.wpd", "wp6filter", 124, {}},
    {"fixtures/wp6/undo_groups.wpd", "wp6filter", 124, {{"", "Head", kHeaderBOff}}},
};
// clang-format on

TEST(Wp6Export, TheReaderReadsOurFileWithTheOriginalsWords) {
    if (!wp6samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    if (!wp6samples::OnPath("wpd2text")) GTEST_SKIP() << "wpd2text not installed";
    qptest::ShownCharacters shown = wp6samples::Wp6Shown();
    ASSERT_TRUE(shown.Loaded());
    for (const ExportCase& c : kCases) {
        SCOPED_TRACE(std::string(c.input) + " to " + c.filter);
        // Made anew for each case, as all but the wp5filter case write the same name, out.wpd.
        qptest::TempDir dir;
        const std::string in = InputPath(c.input);
        const std::string out = dir.file(std::string("out.") + (c.number == 124 ? "wpd" : "wp"));
        const wp6samples::Conversion r = wp6samples::Convert(in, out, c.filter, c.number, dir.path());
        // The import is checked before the export, so a failure names the stage that broke. A
        // failed ASSERT leaves the whole test, and the cases after it do not run.
        ASSERT_TRUE(r.import.success) << wp6samples::RoadFault(r.import);
        ASSERT_TRUE(r.exported.success) << "code " << r.exported.code << " " << wp6samples::RoadFault(r.exported);
        std::string original, ours;
        // The same reader runs on the original and on our file, so its own habits largely cancel
        // out and what differs comes from the round trip.
        ASSERT_TRUE(wp6samples::OracleText(in, dir.path(), &original));
        ASSERT_TRUE(wp6samples::OracleText(out, dir.path(), &ours)) << "the reader refused our file";
        std::vector<bool> met;
        // Both word lists pass through the same Reader step before they are compared. The flags in
        // met line up with c.known by index, which the last loop relies on.
        const auto mismatches = qptest::CompareWords(shown.Reader(qptest::SplitWords(ours)),
                                                     shown.Reader(qptest::SplitWords(original)), c.known, shown,
                                                     &met);
        // These failures do not stop the test, so one run reports every mismatch of a case and
        // still checks its known differences.
        for (const qptest::WordMismatch& m : mismatches)
            ADD_FAILURE() << "word " << m.ours << " (original's " << m.reader << "): our file \"" << m.oursWords
                          << "\", the original \"" << m.readerWords << "\"";
        // Catches stale table entries: if header_even_footer.wpd stopped showing its extra
        // "Running head", the words would match but this check would fail.
        for (size_t k = 0; k < c.known.size(); ++k)
            EXPECT_TRUE(met[k]) << "known difference not met: \"" << c.known[k].reader << "\" (" << c.known[k].why
                                << ")";
    }
}

}  // namespace
