// The test filter's export listing (SCRIPT.md, "The export listing")
// through the real loader and host: the reviewed listings of the objects,
// table and item documents, when the walk runs, the form of its values and
// tokens, and the named layout styles fetched by name.
#include <ostream>
#include <string>
#include <vector>

#include "tests/testfilter/listing.h"
#include "tests/testfilter/road_support.h"

namespace {

using roads::RoadTest;

const std::string kFixtures = std::string(QP_FIXTURES_DIR) + "/testfilter/";

// Text for a failed expectation: the error and the first failed check, if there is one.
std::string Failure(const qphost::RoadResult& r) {
    return r.error + (r.checkFailures.empty() ? "" : " " + r.checkFailures.front());
}

// Base of the tests below. GoogleTest builds a new fixture for each test, so each starts with its
// own host and no document from another test.
class ExportListing : public RoadTest {
protected:
    // Imports a document and exports it into out.txt (whose sibling
    // out.tfs no test writes); the listing, or "" when nothing was written.
    std::string Convert(const std::string& document) {
        const qphost::RoadResult in = host.Import(document, "testfilter");
        // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
        // function that returns a string. After a failed import the export still runs, and both
        // failures are reported.
        EXPECT_TRUE(in.success) << Failure(in);
        const std::string out = dir.file("out.txt");
        const qphost::RoadResult r = host.Export(out, "testfilter", 0);
        EXPECT_TRUE(r.success) << Failure(r);
        EXPECT_EQ(r.code, 0);
        return roads::ReadFile(out);
    }
    // The lines of the body, without their indentation of one level.
    static std::vector<std::string> BodyLines(const std::string& text) {
        // Collects from the line after BODY up to the first line that isn't indented. Lines nested
        // deeper keep the rest of their indentation.
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& line : roads::SplitLines(text)) {
            // The flag is updated last in the loop, so the BODY line itself, which has no
            // indentation, neither ends the search nor gets into the result.
            if (in && line.compare(0, 2, "  ") != 0) break;
            if (in) out.push_back(line.substr(2));
            in = in || line == "BODY";
        }
        return out;
    }

    qphost::Host host{roads::Options()};
};

TEST_F(ExportListing, ObjectsDocumentGivesTheReviewedListing) {
    const std::string golden = roads::ReadFile(kFixtures + "objects.export");
    // Without this an empty or unread listing file would match an export that wrote nothing, and
    // the test would pass.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Convert(kFixtures + "objects.tfs"), golden);
    const std::vector<std::string> hooks = Hooks();
    // Guards the end() - 3 below. Only the last three hook calls are compared, since the import
    // has left its own calls before them.
    ASSERT_GE(hooks.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(hooks.end() - 3, hooks.end()),
              (std::vector<std::string>{
                  "testfilter CheckExportFile 1 streams=0 own -> 0",
                  "testfilter ParseQuillpadTextStream 1 streams=0 own -> 3",
                  "testfilter CloseExportFile 1 streams=0 own -> 0",
              }));
}

// The table and item documents give their reviewed listings too.
class ReviewedListing : public ExportListing, public ::testing::WithParamInterface<const char*> {};

// The parameter names a pair of files: "tables" reads tables.tfs and compares the result with
// tables.export.
TEST_P(ReviewedListing, DocumentGivesIt) {
    const std::string golden = roads::ReadFile(kFixtures + GetParam() + ".export");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(Convert(kFixtures + GetParam() + ".tfs"), golden);
}

INSTANTIATE_TEST_SUITE_P(Export, ReviewedListing, ::testing::Values("tables", "items"));

// The walk runs without an export script and for the walk action; a
// script that does not ask for it gives the hook's plain default.
struct WhenCase {
    const char* name;
    const char* script;  // null: no export script
    bool walked;
};
// Makes GoogleTest show the name of a case in its messages instead of the bytes of the struct.
void PrintTo(const WhenCase& c, std::ostream* os) { *os << c.name; }

class WalkWhen : public ExportListing, public ::testing::WithParamInterface<WhenCase> {};

TEST_P(WalkWhen, TheListingIsWrittenOnlyThen) {
    const WhenCase& c = GetParam();
    // Must come before Convert, which runs the export. In the case without a script the variable
    // is left alone.
    if (c.script) setenv("TESTFILTER_SCRIPT", Script("export.tfs", c.script).c_str(), 1);
    const std::string text = Convert(Script("doc.tfs", "[SendNextTextStream]\nstart 1\ntext Hello\ncode 1\nend\n"));
    if (!c.walked) {
        // The conversion still has to succeed, as Convert checks; there is just no text in the
        // output.
        EXPECT_EQ(text, "");
        return;
    }
    // 21 is the length of the header line with its line feed, so this compares the beginning of
    // the text and nothing after it.
    EXPECT_EQ(text.compare(0, 21, "#testfilter export 1\n"), 0) << text;
    EXPECT_EQ(BodyLines(text), (std::vector<std::string>{"TEXT \"Hello\"", "PARA_END tabs=none", "END_OF_STREAM"}));
}

// Two cases that walk and two that don't. The last two differ in how the walk is missing: one
// script has no section for the hook, the other has the section but no walk action in it. The
// function at the end names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Export, WalkWhen,
    ::testing::Values(WhenCase{"NoScript", nullptr, true},
                      WhenCase{"WalkAction", "[ParseQuillpadTextStream]\nwalk\nreturn 3\n", true},
                      WhenCase{"ScriptWithoutTheHook", "[CheckExportFile]\nreturn 0\n", false},
                      WhenCase{"SectionWithoutWalk", "[ParseQuillpadTextStream]\nreturn 3\n", false}),
    [](const ::testing::TestParamInfo<WhenCase>& info) { return info.param.name; });

// The listing must land between the two written lines: its header directly after "before", its END
// directly ahead of "after".
TEST_F(ExportListing, WalkAfterWritesKeepsTheirOrder) {
    setenv("TESTFILTER_SCRIPT", Script("export.tfs", "[ParseQuillpadTextStream]\nwrite before\nwalk\nwrite after\n").c_str(),
           1);
    const std::vector<std::string> lines =
        roads::SplitLines(Convert(Script("doc.tfs", "[SendNextTextStream]\nstart 1\ntext x\nend\n")));
    // The indexes below, size() - 2 among them, need these lines to exist.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines.front(), "before");
    EXPECT_EQ(lines[1], "#testfilter export 1");
    EXPECT_EQ(lines[lines.size() - 2], "END");
    EXPECT_EQ(lines.back(), "after");
}

// Each form of value and token, as the body of a one-paragraph document
// shows it.
struct FormCase {
    const char* name;
    const char* actions;  // between start 1 and end
    // The expected lines as BodyLines returns them, without the indentation of the body.
    std::vector<std::string> body;
};
void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class ListingForm : public ExportListing, public ::testing::WithParamInterface<FormCase> {};

// The actions are pasted between "start 1" and "end", so they must finish with a line feed of
// their own, or "end" would run into the last action.
TEST_P(ListingForm, BodyLines) {
    const FormCase& c = GetParam();
    const std::string text =
        Convert(Script("doc.tfs", std::string("[SendNextTextStream]\nstart 1\n") + c.actions + "end\nreturn 3\n"));
    EXPECT_EQ(BodyLines(text), c.body) << text;
}

// EscapedText covers the limits of the escaping: the quote and the backslash get a backslash,
// 0x1F, 0x7F and 0xE9 become \x and two capital hex digits, and the tilde, 0x7E, is the last byte
// to stay as it is. In TextAttributesAndLanguage "hidden" is still in force for the second run, so
// it is repeated there. ParagraphFields has a stop of each length, from a bare position to one
// with alignment and leader. In the last case a single bookmark action gives two lines, a start
// and an end.
INSTANTIATE_TEST_SUITE_P(
    Export, ListingForm,
    ::testing::Values(
        FormCase{"EscapedText", "text q\\x22b\\\\c\\xe9\\x7f\\x1f~\ncode 1\n",
                 {"TEXT \"q\\\"b\\\\c\\xE9\\x7F\\x1F~\"", "PARA_END tabs=none", "END_OF_STREAM"}},
        FormCase{"Structure",
                 "text a\ntab\ntext b\nbreak 37\nhardspace\nbreak 7\nbreak 43\ntext c\nbreak 38\ntext d\ncode 1\n",
                 {"TEXT \"a\"", "TAB", "TEXT \"b\"", "LINE_BREAK", "NO_BREAK_SPACE", "PAGE_BREAK", "COL_BREAK",
                  "TEXT \"c\"", "SOFT_HYPHEN", "TEXT \"d\"", "PARA_END tabs=none", "END_OF_STREAM"}},
        FormCase{"OwnFontInForce", "font size 10.25\nfont bold on\nfont color 255 0 0\ntext b\ncode 1\n",
                 {"TEXT \"b\" face=\"Times New Roman\" size=10.25 attrs=bold color=255,0,0", "PARA_END tabs=none",
                  "END_OF_STREAM"}},
        FormCase{"TextAttributesAndLanguage", "attr hidden on\ntext h\nlanguage 7\ntext l\ncode 1\n",
                 {"TEXT \"h\" text=hidden", "TEXT \"l\" text=hidden language=7", "PARA_END tabs=none", "END_OF_STREAM"}},
        FormCase{"ParagraphFields",
                 "align justify\nindent first -3.5\nparabreak before on\nparaspacing above 3\n"
                 "tabs 36 72:right 108:center:dot\ntext p\ncode 1\n",
                 {"TEXT \"p\"",
                  "PARA_END align=justify indent=0,-3.5,0,0 above=custom above.size=3 below=none breaks=before "
                  "tabs=36,72:right,108:center:dot",
                  "END_OF_STREAM"}},
        FormCase{"SpacingSize", "spacing leading 2.5\ntext s\ncode 1\n",
                 {"TEXT \"s\"", "PARA_END spacing=leading spacing.size=2.5 tabs=none", "END_OF_STREAM"}},
        FormCase{"StartAndEndOfAMarkAtOnce", "text a\nbookmark here Spot\ntext b\ncode 1\n",
                 {"TEXT \"a\"", "BOOK_MARK start name=\"Spot\" mark=\"Mark1\"",
                  "BOOK_MARK end name=\"Spot\" mark=\"Mark1\"", "TEXT \"b\"", "PARA_END tabs=none", "END_OF_STREAM"}}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return info.param.name; });

// Nothing is imported first, so this exports the document the host begins with.
TEST_F(ExportListing, EmptyDocumentHasNoBody) {
    const qphost::RoadResult r = host.Export(dir.file("out.txt"), "testfilter", 0);
    ASSERT_TRUE(r.success) << Failure(r);
    const std::vector<listing::Record> records = listing::Parse(roads::ReadFile(dir.file("out.txt")));
    // front() and back() need a record to look at, and a header and an END are the least a listing
    // has.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records.front().keyword, "#testfilter");
    EXPECT_EQ(listing::Find(records, 0, "BODY"), nullptr);
    // The new document's own page layout.
    const listing::Record* page = listing::Find(records, 0, "PAGELAYOUT");
    // Ends the test before the pointer is used if the listing has no page layout.
    ASSERT_NE(page, nullptr);
    // "#0" is the first word without a key, here the tag name that PageLayoutFields writes through
    // Quoted.
    EXPECT_EQ(*page->Field("#0"), "Page1");
    EXPECT_EQ(*page->Field("paper"), "letter");
    // Top, bottom, left and right, one inch of 72 points each.
    EXPECT_EQ(*page->Field("margins"), "72,72,72,72");
    EXPECT_EQ(listing::Find(records, 0, "STYLE"), nullptr);
    EXPECT_NE(listing::Find(records, 0, "SETTINGS"), nullptr);
    EXPECT_EQ(records.back().keyword, "END");
}

// Layout styles are not enumerated: fetchlayout lists one by name.
TEST_F(ExportListing, LayoutStylesByName) {
    // The script fetches two styles and has no walk, so the output holds those two lines and
    // neither a header nor an END.
    setenv("TESTFILTER_SCRIPT",
           Script("export.tfs", "[ParseQuillpadTextStream]\nfetchlayout frame Box\nfetchlayout page Tall\nreturn 3\n")
               .c_str(),
           1);
    // The imported document defines both styles. "frame columns 3 6" sets the number of columns
    // and their gutter, which come back as two fields.
    const std::vector<listing::Record> records = listing::Parse(Convert(
        Script("doc.tfs", "[SendNextTextStream]\nlayoutstyle frame Box\nframe size 100 50\nframe columns 3 6\n"
                          "layoutstyle end\nlayoutstyle page Tall\npage paper legal\nlayoutstyle end\n")));
    // Both records are taken by index below, in the order in which the script fetches them.
    ASSERT_EQ(records.size(), 2u);
    const listing::Record& box = records[0];
    EXPECT_EQ(box.keyword, "LAYOUTSTYLE");
    EXPECT_EQ(box.words, (std::vector<std::string>{"frame", "Box"}));
    // Field gives a pointer, so the fields are checked for presence before their values are read.
    ASSERT_TRUE(box.Field("width") && box.Field("length") && box.Field("columns") && box.Field("gutter"));
    EXPECT_EQ(*box.Field("width"), "100");
    EXPECT_EQ(*box.Field("length"), "50");
    EXPECT_EQ(*box.Field("columns"), "3");
    EXPECT_EQ(*box.Field("gutter"), "6");
    const listing::Record& tall = records[1];
    EXPECT_EQ(tall.words, (std::vector<std::string>{"page", "Tall"}));
    ASSERT_TRUE(tall.Field("paper") && tall.Field("length"));
    EXPECT_EQ(*tall.Field("paper"), "legal");
    // The script sets the paper alone; the length follows from it: legal paper is 14 inches long,
    // and 14 times 72 is 1008 points.
    EXPECT_EQ(*tall.Field("length"), "1008");
}

}  // namespace
