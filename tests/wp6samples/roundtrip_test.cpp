// Import, export with wp6filter, import again: the same canonical dump, but
// for what the export does not write (the rules below, each with its
// reason), and for inputs whose features' export is not built yet (listed
// as pending, with what they wait for).
//
// Not written, by design of the export: boxes; page and paragraph borders;
// aligned tabs (they go out as plain tabs); column margins; columns past
// 64; cell joins, masks and alignment; note options; summary dates; the
// space above paragraphs; comments; line breaks (they end paragraphs);
// typefaces and sizes (the font change writes no code). Written in a form
// of its own: a header on every page (once for the odd, once for the even
// pages), a bookmark (by its mark's name), the summary's fields (in tag
// order), a row that does not grow (with a row item), a table's default
// cell layout (in each cell), an interior cell line (as one cell's bottom
// or right side), the initial style (not at all).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/common/canonical_dump.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

const qptest::DumpForm& Wp6DumpForm() {
    static const qptest::DumpForm form = {
        {
            {"frames", "the export writes no boxes or lines", false},
            {"typeface-size", "the font change writes no typeface or size", false},
            {"own-font", "the run's own-font flag follows from its local font lines", false},
            {"special-tabs-plain", "aligned tabs are written as plain tabs", false},
            {"tabs-22", "the framework's tab set holds 22 stops", false},
            {"zero-indents", "an indent of zero comes back as left, right and first-line parts of zero", false},
            {"layout-ruler", "the layout's tab set is written as a tab-set code in the text", false},
            {"merge-runs", "run boundaries at the same state are not the document's", false},
            {"rename", "names the host counts per run", false},
            {"initial-style-tag", "the initial style code of the document area is not written", false},
            {"comments", "the export writes no comments", false},
            {"page-paragraph-borders", "the export writes no page or paragraph borders", false},
            {"cell-joins", "the export writes no cell joins: a covered cell comes back as an empty cell", false},
            {"cell-layout-styles", "the export writes no default cell layout: its values are each cell's",
             false},
            {"column-margins", "the export writes each column's margins as 100 units", false},
            {"cell-shared-sides", "each interior line is the bottom or right side of one cell", false},
            {"default-rows", "a row that does not grow is written with its row item, read back as a row entry "
                             "of the table's defaults", false},
            {"note-options", "the export writes no note options: a note number's style comes back as the "
                             "default number", false},
            {"shared-header-texts", "a header on every page is written for the odd and the even pages, read back "
                                    "as two texts of the same paragraphs", false},
            {"bookmark-names", "the export names a bookmark by its mark: the walk gives no other name", false},
            {"user-field-order", "the summary writes the fields with a tag in tag order, before the others",
             false},
        },
        {{"WPTable", 0}},
    };
    return form;
}

struct RoundTrip {
    const char* input;    // under the samples folder, or a fixture
    const char* pending;  // what the round trip waits for, or null
};

std::string InputPath(const std::string& input) {
    if (input.rfind("fixtures/", 0) == 0) return std::string(QP_FIXTURES_DIR) + "/" + input.substr(9);
    if (input.rfind("examples/", 0) == 0) return std::string(QP_SOURCE_DIR) + "/" + input;
    return std::string(QP_SAMPLES_DIR) + "/" + input;
}

// clang-format off
const RoundTrip kInputs[] = {
    {"wp6/letter.wpd", nullptr},
    {"wp6/charsets.wpd", nullptr},
    {"fixtures/wp6/undo_groups.wpd", nullptr},
    {"fixtures/wp6/repeating_tab_set.wpd", nullptr},
    {"fixtures/wp6/style.wpd", nullptr},
    {"examples/letter.wp", nullptr},
    {"fixtures/wp6/table_join_borders_fill.wpd", nullptr},
    {"fixtures/wp6/table_side_lines.wpd", nullptr},
    {"fixtures/wp6/newspaper_columns.wpd", nullptr},
    {"fixtures/wp6/parallel_columns.wpd", nullptr},
    {"fixtures/wp6/parallel_columns_style.wpd", nullptr},
    {"fixtures/wp6/notes_number_style.wpd", nullptr},
    {"fixtures/wp6/header_even_footer.wpd", nullptr},
    {"fixtures/wp6/bookmark_pair.wpd", nullptr},
    {"fixtures/wp6/summary.wpd", nullptr},
    {"fixtures/wp6/box_in_text_box.wpd", nullptr},
    {"fixtures/wp6/page_paragraph_border.wpd", nullptr},
    {"fixtures/wp6/comment.wpd", nullptr},
};
// clang-format on

std::string Dump(const std::string& file, const std::string& dir) {
    qphost::HostOptions options;
    options.libDir = QP_LIB_DIR;
    options.appDir = QP_APP_DIR;
    options.configDir = dir;
    qphost::Host host(options);
    const qphost::RoadResult r = host.Import(file);
    EXPECT_TRUE(r.success) << file << ": " << wp6samples::RoadFault(r);
    return host.Dump();
}

TEST(Wp6RoundTrip, ImportExportImportKeepsTheCanonicalDump) {
    if (!wp6samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    for (const RoundTrip& t : kInputs) {
        if (t.pending != nullptr) continue;
        SCOPED_TRACE(t.input);
        qptest::TempDir dir;
        const std::string in = InputPath(t.input);
        const std::string out = dir.file("out.wpd");
        const wp6samples::Conversion r = wp6samples::Convert(in, out, "wp6filter", 124, dir.path());
        ASSERT_TRUE(r.import.success) << wp6samples::RoadFault(r.import);
        ASSERT_TRUE(r.exported.success) << "code " << r.exported.code << " " << wp6samples::RoadFault(r.exported);
        const std::set<std::string> none;
        const std::string original = qptest::CanonicalDump(Dump(in, dir.path()), Wp6DumpForm(), none);
        const std::string roundTrip = qptest::CanonicalDump(Dump(out, dir.path()), Wp6DumpForm(), none);
        EXPECT_TRUE(qptest::SameDump(original, roundTrip))
            << "normalised dumps differ (- original, + export's import):\n"
            << qptest::DumpLineDiff(original, roundTrip);
    }
}

}  // namespace
