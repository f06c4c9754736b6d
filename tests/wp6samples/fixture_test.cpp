// The 6.0 fixtures of tests/fixtures/wp6 (tools/wp6gen): each imports
// cleanly, and the body holds the words its README gives, in order, none of
// an undo group's; the texts that live in packets (headers, notes,
// comments) follow the body's, a box's text in its own frame.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/clean_import.h"
#include "tests/common/plain_words.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

struct FixtureBody {
    const char* file;
    const char* words;
};

TEST(Wp6Fixtures, TheBodyHoldsTheWordsOfTheDocumentArea) {
    // clang-format off
    const FixtureBody cases[] = {
        {"bookmark_pair.wpd",         "Some marked words here."},
        {"box_in_text_box.wpd",       "Before after the box. Outer box Inner box"},
        {"comment.wpd",               "Seen text. Hidden remark"},
        {"header_even_footer.wpd",    "Body of the page. Running head Even footer"},
        {"newspaper_columns.wpd",     "Left column Right column After"},
        {"notes_number_style.wpd",    "A claim and a source. Footnote text. Endnote text."},
        {"page_paragraph_border.wpd", "Page with a border. Paragraph with side lines."},
        {"parallel_columns.wpd",      "Left one Right one Left two Right two After"},
        {"parallel_columns_style.wpd", "Left one Right one After"},
        {"repeating_tab_set.wpd",     "one three"},
        {"style.wpd",                 "Styled title Some stressed words."},
        {"summary.wpd",               "Document with a summary."},
        {"undo_groups.wpd",           "Kept text. Still kept after the header. Head"},
    };
    // clang-format on
    for (const FixtureBody& c : cases) {
        SCOPED_TRACE(c.file);
        qptest::TempDir dir;
        const qptest::HostImport r =
            wp6samples::ImportWp6(std::string(QP_FIXTURES_DIR) + "/wp6/" + c.file, dir.path());
        qptest::ExpectCleanImport(r);
        EXPECT_EQ(qptest::SplitWords(r.text), qptest::SplitWords(c.words)) << r.text;
    }
}

}  // namespace
