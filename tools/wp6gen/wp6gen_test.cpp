// The 6.0 example letter and fixtures: the generator still writes the
// committed bytes, and an independent reader (wpd2text, when installed)
// reads each with its text in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/files.h"
#include "tests/common/run_tool.h"
#include "tests/common/temp_dir.h"
#include "tools/wp6gen/wp6_documents.h"

namespace {

// The directory macros must expand to string literals, because the path is formed by joining
// adjacent literals at compile time.
const std::string kExample = QP_EXAMPLES_DIR "/letter.wpd";
const std::string kFixtures = QP_FIXTURES_DIR "/wp6";

// The generator runs as a separate program, while the names to compare come from Fixtures() linked
// into this test. A fixture added there is therefore compared without a change here, and fails
// until its committed file exists.
TEST(Wp6Gen, WritesTheCommittedExampleAndFixtures) {
    qptest::TempDir dir;
    const std::string letter = dir.file("letter.wpd");
    qptest::ToolRun run = qptest::RunTool({QP_WP6GEN, "letter", letter});
    ASSERT_TRUE(run.Ok()) << run.Describe();
    run = qptest::RunTool({QP_WP6GEN, "fixtures", dir.path()});
    ASSERT_TRUE(run.Ok()) << run.Describe();
    // Each pair holds the fresh file first and the committed one second. The letter shares the
    // temporary directory with the fixtures, so no fixture may be named letter.wpd.
    std::vector<std::pair<std::string, std::string>> files = {{letter, kExample}};
    for (const wp6rec::NamedDocument& d : wp6rec::Fixtures()) files.push_back({dir.file(d.name), kFixtures + "/" + d.name});
    for (const auto& [written, committed] : files) {
        const std::string bytes = qptest::ReadFile(committed);
        // Empty content counts as a missing file and ends the test, whereas a mismatch below lets
        // the loop go on, so one run names each stale file.
        ASSERT_FALSE(bytes.empty()) << committed << " is missing";
        // Comparing inside EXPECT_TRUE keeps the binary contents out of the failure message, which
        // EXPECT_EQ would print.
        EXPECT_TRUE(qptest::ReadFile(written) == bytes)
            << committed << " is not what tools/wp6gen writes; regenerate it (tools/wp6gen/README.md)";
    }
}

TEST(Wp6Gen, UsageAndUnwritableOutputFail) {
    EXPECT_EQ(qptest::RunTool({QP_WP6GEN}).status, 2);
    // The argument count is right here but the verb matches neither command, so the program
    // reaches its usage text before it opens x.wpd.
    EXPECT_EQ(qptest::RunTool({QP_WP6GEN, "letters", "x.wpd"}).status, 2);
    EXPECT_EQ(qptest::RunTool({QP_WP6GEN, "letter", "/nonexistent/dir/x.wpd"}).status, 1);
    // The fixtures command stops at the first file it cannot write and returns 1, the status of a
    // failed write; 2 is kept for wrong usage.
    EXPECT_EQ(qptest::RunTool({QP_WP6GEN, "fixtures", "/nonexistent/dir"}).status, 1);
}

struct ReadCase {
    std::string file;
    std::vector<std::string> inOrder;  // texts the reader gives, in this order
    std::vector<std::string> absent;   // texts it must not give
};

// This reads the committed files, not fresh output; the byte comparison above is what ties the
// result to the present generator.
TEST(Wp6Gen, IndependentReaderReadsEveryDocument) {
    const std::string reader = qptest::FindInPath("wpd2text");
    if (reader.empty()) GTEST_SKIP() << "wpd2text not in PATH (Debian package libwpd-tools); not checked";
    const std::string f = kFixtures + "/";
    // The list is kept by hand, so a new fixture is read only once it has a row here. A \n or \t
    // inside an expected text also pins the separator: "Plain cell\nFilled cell" fails if the
    // reader puts both cells on one line.
    const ReadCase cases[] = {
        {kExample,
         {"Quillpad Filters \xE2\x80\x94 Example Letter", "11 March 1994", "Harrow & Finch Stationers Ltd",
          "Dear Ms Okafor,", "We are pleased to confirm that all three items are in stock and will leave our warehouse",
          "on Friday.", "Our warehouse opens from 8 am to 5 pm, Monday to Friday.",
          "Item\nQuantity\nAmount\nRuled notebooks, A4\n40\n86.00\nArchive boxes\n12\n54.60",
          "Orders over 50.00 are delivered free.", "Yours sincerely,", "Enclosure:\tdelivery note"},
         {}},
        {f + "table_join_borders_fill.wpd",
         {"Before the table.", "Joined heading\nPlain cell\nFilled cell", "After the table."},
         {}},
        {f + "notes_number_style.wpd", {"A claim", "and a source", "Endnote text.", "Footnote text."}, {}},
        {f + "header_even_footer.wpd", {"Running head", "Even footer", "Body of the page."}, {}},
        {f + "box_in_text_box.wpd", {"Before", "Outer box", "Inner box", "after the box."}, {}},
        {f + "page_paragraph_border.wpd", {"Page with a border.", "Paragraph with side lines."}, {}},
        {f + "bookmark_pair.wpd", {"Some marked words here."}, {}},
        {f + "comment.wpd", {"Seen text."}, {}},
        {f + "style.wpd", {"Styled title", "Some stressed words."}, {}},
        {f + "summary.wpd", {"Document with a summary."}, {}},
        {f + "repeating_tab_set.wpd", {"one\tthree"}, {}},
        {f + "newspaper_columns.wpd", {"Left column", "Right column", "After"}, {}},
        {f + "parallel_columns.wpd", {"Left one", "Right one", "Left two", "Right two", "After"}, {}},
        {f + "parallel_columns_style.wpd", {"Left one", "Right one", "After"}, {}},
        {f + "header_odd_b_off.wpd", {"Body text."}, {}},
        {f + "header_even_b_off.wpd", {"Running head", "Body text."}, {}},
        {f + "header_all_b_off.wpd", {"Body text."}, {}},
        {f + "undo_groups.wpd", {"Head", "Kept text.", "Still kept after the header."}, {"undone", "lost"}},
        {f + "table_wide.wpd", {"first", "second", "After."}, {}},
        {f + "table_side_lines.wpd", {"Before.", "Lined", "After."}, {}},
    };
    for (const ReadCase& c : cases) {
        const qptest::ToolRun run = qptest::RunTool({reader, c.file});
        ASSERT_TRUE(run.Ok()) << c.file << ": " << run.Describe();
        const std::string& text = run.out;
        // These three bytes are U+FFFD in UTF-8.
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << c.file << ": replacement characters in:\n" << text;
        size_t at = 0;
        for (const std::string& s : c.inOrder) {
            const size_t found = text.find(s, at);
            EXPECT_NE(found, std::string::npos) << c.file << ": \"" << s << "\" missing or out of order in:\n" << text;
            // The next search starts behind this match: "first" found at 0 moves it to 5, so
            // "second" must follow. After a miss the position stays, and later texts are still
            // checked.
            if (found != std::string::npos) at = found + s.size();
        }
        // These searches cover the whole output and match substrings, so an unwanted text must not
        // occur inside a longer expected word either.
        for (const std::string& s : c.absent) {
            EXPECT_EQ(text.find(s), std::string::npos) << c.file << ": \"" << s << "\" in:\n" << text;
        }
    }
}

}  // namespace
