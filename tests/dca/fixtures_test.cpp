// The generated DCA fixtures of tests/fixtures/dca through qpddca.so, each
// checked against its golden dump beside it (NAME.dump, read by hand
// against the fixture's listing NAME.txt).
//
// To write the golden files from the current output instead, run with
// QP_UPDATE_GOLDEN=1 (`QP_UPDATE_GOLDEN=1 build/tests/bin/test_dcaimport
// --gtest_filter='DcaFixtures.*'`), then read every changed file before
// keeping it.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/golden.h"
#include "tests/common/temp_dir.h"
#include "tests/dca/dca_import.h"

namespace {

TEST(DcaFixtures, EachImportsToItsGoldenDump) {
    // Whether the import ends with success, or cleanly with code 4.
    struct Case {
        const char* file;
        bool imports;
    } cases[] = {
        {"minimal.rft", true},
        {"minimal.dw", true},
        {"scg.rft", true},
        {"ieg.rft", true},
        {"unicode.rft", true},
        {"cp259_dash.rft", true},
        {"tabs.rft", true},
        {"indent_tabs.rft", true},
        {"backspace.rft", true},
        {"para_control.rft", true},
        {"tp_control.rft", true},
        {"page_end_text.rft", true},
        {"page_end_format.rft", true},
        {"column_list.rft", true},
        {"dmct_table.rft", true},
        {"newspaper.rft", true},
        {"notes.rft", true},
        {"notes.dw", true},
        {"page_number.rft", true},
        {"margin_one.rft", true},
        {"margin_two.rft", true},
        {"typestyle.rft", true},
        {"emphasis.rft", true},
        {"underscore.rft", true},
        {"overstrike.rft", true},
        {"colour.rft", true},
        {"index_entry.rft", true},
        {"dps.rft", true},
        {"comment.rft", true},
        {"comment.dw", true},
        {"bft.rft", true},
        {"two_block.dw", true},
        {"index61.dw", true},
        {"note_format.rft", true},
        {"table_open_at_end.rft", true},
        {"three_levels.rft", true},
        {"unread_master.rft", true},
        {"no_format.rft", false},
        {"missing_page.rft", true},
        {"tab_no_stops.rft", true},
        {"indent_beyond.rft", true},
        {"leading_space_indent.rft", true},
        {"page_end_then_text.rft", true},
        {"centre_spaces_at_end.rft", true},
        {"dmct_13.rft", false},
        {"column_list_51.rft", false},
        {"colour_triplet_short.rft", false},
        {"index_entry_short.rft", true},
        {"note_digits_9.rft", true},
        {"note_in_itself.rft", false},
        {"notes_nested_8.rft", true},
        {"notes_nested_9.rft", false},
        {"comment_triplet_short.rft", false},
        {"dmct_triplet_0.rft", false},
        {"dw_column_0.dw", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        qptest::TempDir config;
        const auto r = dcatest::ImportFile(std::string(QP_FIXTURES_DIR) + "/dca/" + c.file, config.path());
        EXPECT_EQ(r.result.success, c.imports) << r.result.stage << " " << r.result.code;
        if (!c.imports) {
            EXPECT_FALSE(r.result.refused);
            EXPECT_EQ(r.result.code, 4);
            EXPECT_TRUE(r.result.error.empty()) << r.result.error;
        }
        qptest::ExpectGolden("dca", c.file, r.dump);
    }
}

}  // namespace
