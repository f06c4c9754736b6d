// Import -> host -> export: the named objects of
// tests/fixtures/testfilter/objects.tfs go into the host through the test
// filter's import actions, and the test filter's export walk reads them
// back through the framework's export interface. What was sent is compared
// with what came back, field by field, in one table; the rows whose two
// values differ are the known asymmetries of the framework and the host,
// each with its reason.
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "tests/testfilter/listing.h"
#include "tests/testfilter/road_support.h"
#include "tests/testfilter/roundtrip_rows.h"

namespace {

using listing::Record;
using roads::RoadTest;

const std::string kFixture = std::string(QP_FIXTURES_DIR) + "/testfilter/objects.tfs";

// The named layout styles are not enumerated on export: the export script
// asks for them by name before the walk.
const char kExportScript[] =
    "[ParseQuillpadTextStream]\n"
    "fetchlayout page Two Columns\n"
    "fetchlayout frame Sidebar\n"
    "walk\n"
    "return 3\n";

class RoundTrip : public roads::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        const qphost::RoadResult in = host.Import(kFixture, "testfilter");
        ASSERT_TRUE(in.success) << in.error << (in.checkFailures.empty() ? "" : " " + in.checkFailures.front());
        setenv("TESTFILTER_SCRIPT", Script("export.tfs", kExportScript).c_str(), 1);
        const std::string out = dir.file("out.txt");
        const qphost::RoadResult r = host.Export(out, "testfilter", 0);
        ASSERT_TRUE(r.success) << r.error << (r.checkFailures.empty() ? "" : " " + r.checkFailures.front());
        records = listing::Parse(roads::ReadFile(out));
        ASSERT_FALSE(records.empty());
    }

    // A top-level record, or, with a section, a record of depth 1 inside it.
    const Record* Locate(const char* section, const char* keyword, const char* word, size_t n) const {
        if (!*section) return listing::Find(records, 0, keyword, word ? word : "", n);
        inner = listing::Inside(records, section);
        return listing::Find(inner, 1, keyword, word ? word : "", n);
    }

    qphost::Host host{roads::Options()};
    std::vector<Record> records;
    mutable std::vector<Record> inner;
};

// One value of the document: what the import script sent (in the
// listing's words), and what the export read back; null back: the field
// is absent.
struct Row {
    const char* what;
    const char* section;  // "" for a top-level record, else "BODY"
    const char* keyword;
    const char* word;  // a word the record holds (its name), or null
    size_t n;          // which of the records that match
    const char* field;
    const char* sent;
    const char* back;
    const char* why;  // why back differs from sent
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.what; }

const Row kRows[] = {
    // The paragraph and the character style.
    {"paragraph style exists", "", "STYLE", "Heading", 0, "exists", "1", "1", ""},
    {"paragraph style description", "", "STYLE", "Heading", 0, "description", "Main headings", "Main headings", ""},
    {"paragraph style face", "", "STYLE", "Heading", 0, "face", "Book Serif", "Book Serif", ""},
    {"paragraph style size", "", "STYLE", "Heading", 0, "size", "14", "14", ""},
    {"paragraph style bold", "", "STYLE", "Heading", 0, "attrs", "bold", "bold", ""},
    {"paragraph style alignment", "", "STYLE", "Heading", 0, "align", "center", "center", ""},
    {"paragraph style space below", "", "STYLE", "Heading", 0, "below.size", "6", "6", ""},
    {"paragraph style outline level", "", "STYLE", "Heading", 0, "outline", "1", "1", ""},
    {"paragraph style line spacing", "", "STYLE", "Heading", 0, "spacing", "multiple", "single",
     "MULTIPLE 1.0 goes to the host as a line amount of 1 and comes back SINGLE"},
    {"character style face", "", "STYLE", "Emphasis", 0, "face", "Plain Sans", "Plain Sans", ""},
    {"character style size", "", "STYLE", "Emphasis", 0, "size", "11", "11", ""},
    {"character style italic", "", "STYLE", "Emphasis", 0, "attrs", "italic", "italic", ""},
    // The named layouts with two columns.
    {"page layout style paper", "", "LAYOUTSTYLE", "Two Columns", 0, "paper", "a4", "a4", ""},
    {"page layout style margins", "", "LAYOUTSTYLE", "Two Columns", 0, "margins", "36,36,54,54", "36,36,54,54", ""},
    {"page layout style columns", "", "LAYOUTSTYLE", "Two Columns", 0, "columns", "2", "2", ""},
    {"page layout style gutter", "", "LAYOUTSTYLE", "Two Columns", 0, "gutter", "24", "24", ""},
    {"frame layout style size", "", "LAYOUTSTYLE", "Sidebar", 0, "width", "200", "200", ""},
    {"frame layout style length", "", "LAYOUTSTYLE", "Sidebar", 0, "length", "300", "300", ""},
    {"frame layout style margins", "", "LAYOUTSTYLE", "Sidebar", 0, "margins", "12,12,12,12", "12,12,12,12",
     ""},
    {"frame layout style columns", "", "LAYOUTSTYLE", "Sidebar", 0, "columns", "2", "2", ""},
    {"frame layout style gutter", "", "LAYOUTSTYLE", "Sidebar", 0, "gutter", "12", "12", ""},
    {"frame layout style border", "", "LAYOUTSTYLE", "Sidebar", 0, "border", "closeout", "closein",
     "border position 75 puts three quarters of a margin outside the border; a smaller external part "
     "reads back as 25"},
    {"frame layout style type", "", "LAYOUTSTYLE", "Sidebar", 0, "type", "none", "repeatall",
     "a frame without a placement reads back as REPEAT_ALL (property 110 is 0, content kind not a header)"},
    // The page layout in force, with its header and footer.
    {"page layout paper", "", "PAGELAYOUT", nullptr, 0, "paper", "letter", "letter", ""},
    {"page layout margins", "", "PAGELAYOUT", nullptr, 0, "margins", "54,54,72,72", "54,54,72,72", ""},
    {"page layout border", "", "PAGELAYOUT", nullptr, 0, "border", "closein", "closein", ""},
    {"page layout columns", "", "PAGELAYOUT", nullptr, 0, "columns", "1", "1", ""},
    {"page layout gutter", "", "PAGELAYOUT", nullptr, 0, "gutter", "12.1", "0",
     "the gutter of the last column is never sent"},
    {"page layout header", "", "PAGELAYOUT", nullptr, 0, "header", "1", "1", ""},
    {"page layout footer", "", "PAGELAYOUT", nullptr, 0, "footer", "1", "1", ""},
    {"header text", "HEADER", "TEXT", nullptr, 0, "#0", "Page header", "Page header", ""},
    {"footer text", "FOOTER", "TEXT", nullptr, 0, "#0", "Page footer", "Page footer", ""},
    // The frame.
    {"frame type", "", "FRAME", nullptr, 0, "type", "anchored", "anchored", ""},
    {"frame width", "", "FRAME", nullptr, 0, "width", "144", "144", ""},
    {"frame length", "", "FRAME", nullptr, 0, "length", "72", "72", ""},
    {"frame margins", "", "FRAME", nullptr, 0, "margins", "12,12,12,12", "12,12,12,12", ""},
    {"frame wrap", "", "FRAME", nullptr, 0, "wrap", "nowrap", "nowrap", ""},
    {"frame border", "", "FRAME", nullptr, 0, "border", "closein", "closeout",
     "border position 25 puts a quarter of a margin outside the border; a smaller external part reads "
     "back as 75"},
    {"frame text", "FRAME", "TEXT", nullptr, 0, "#0", "In the frame", "In the frame", ""},
    // The body: styles applied, a bookmark, spacing, the bullet with
    // outline numbering, the frame in the text and the comment note.
    {"paragraph style applied", "BODY", "PARA_END", nullptr, 0, "parastyle", "Heading", "Heading", ""},
    {"paragraph style in force", "BODY", "PARA_END", nullptr, 0, "align", "center", "center", ""},
    {"character style applied", "BODY", "TEXT", " emphasised", 0, "charstyle", "Emphasis", "Emphasis", ""},
    {"character style ended", "BODY", "TEXT", " text, then", 0, "charstyle", nullptr, nullptr, ""},
    {"paragraph style reverted", "BODY", "PARA_END", nullptr, 1, "parastyle", "Normal", "Normal",
     "(the host's default style)"},
    {"bookmark start", "BODY", "BOOK_MARK", "start", 0, "name", "Here", "Here", ""},
    {"bookmark end", "BODY", "BOOK_MARK", "end", 0, "name", "Here", "Here", ""},
    {"one and a half lines", "BODY", "PARA_END", nullptr, 2, "spacing", "multiple", "onehalf",
     "MULTIPLE 1.5 comes back ONE_AND_HALF, as 1.0 comes back SINGLE"},
    {"bullet name", "BODY", "PARA_END", nullptr, 3, "bullet", "Dot", "Bullet1",
     "bullet names are the host's unless the definition keeps its own"},
    {"outline level", "BODY", "PARA_END", nullptr, 3, "outline", "2", "2", ""},
    {"bullet reverted", "BODY", "PARA_END", nullptr, 4, "bullet", nullptr, nullptr, ""},
    {"frame in the text", "BODY", "START_TEXT_FRAME", nullptr, 0, "type", "anchored", "anchored", ""},
    {"note initials", "BODY", "COMMENT_NOTE", nullptr, 0, "initials", "JW", "JW", ""},
    {"note date", "BODY", "COMMENT_NOTE", nullptr, 0, "date", "20240101", "20240101", ""},
    {"bullet text", "BULLET", "TEXT", nullptr, 0, "#0", "*", "*", ""},
    // Document information, its user field and the note numbering.
    {"description", "", "SETTINGS", nullptr, 0, "description", "A round trip", "A round trip", ""},
    {"keywords", "", "SETTINGS", nullptr, 0, "keywords", "test, export", "test, export", ""},
    {"user fields", "", "SETTINGS", nullptr, 0, "fields", "1", "1", ""},
    {"user field", "", "FIELD", "Author", 0, "#1", "Jo Writer", "Jo Writer", ""},
    {"footnote start", "", "NOTES", "footnote", 0, "start", "5", "5", ""},
    {"footnote reset", "", "NOTES", "footnote", 0, "reset", "page", "page", ""},
    {"footnote brackets", "", "NOTES", "footnote", 0, "bracket", "paren", "none",
     "the brackets of the note numbering are sent but never fetched"},
};

class RoundTripTable : public RoundTrip, public ::testing::WithParamInterface<Row> {};

TEST_P(RoundTripTable, SentAgainstReadBack) {
    const Row& row = GetParam();
    const Record* record = Locate(row.section, row.keyword, row.word, row.n);
    ASSERT_NE(record, nullptr) << "no " << row.keyword << " record";
    roundtrip::ExpectReadBack(*record, row.field, row.sent, row.back, row.why);
}

INSTANTIATE_TEST_SUITE_P(Objects, RoundTripTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return roundtrip::RowName(info.param.what); });

// The tokens of the body come back in the order they were written, the
// frame and the note in their places with their own text.
TEST_F(RoundTrip, BodyTokensInOrder) {
    std::vector<std::string> tokens;
    for (const Record& r : listing::Inside(records, "BODY")) {
        std::string t = std::string(2 * (r.depth - 1), ' ') + r.keyword;
        if (r.keyword == "TEXT" && !r.words.empty()) t += " " + r.words[0];
        if (r.keyword == "BOOK_MARK" && !r.words.empty()) t += " " + r.words[0];
        tokens.push_back(t);
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{
                          "TEXT A heading",
                          "PARA_END",
                          "TEXT Plain and",
                          "TEXT  emphasised",
                          "TEXT  text, then",
                          "BOOK_MARK start",
                          "TEXT  a marked run",
                          "BOOK_MARK end",
                          "TEXT .",
                          "PARA_END",
                          "TEXT One and a half lines.",
                          "PARA_END",
                          "TEXT An item",
                          "PARA_END",
                          "START_TEXT_FRAME",
                          "  TEXT In the frame",
                          "  PARA_END",
                          "  END_TEXT_FRAME",
                          "COMMENT_NOTE",
                          "  TEXT A comment",
                          "  PARA_END",
                          "  END_OF_STREAM",
                          "TEXT After the note.",
                          "PARA_END",
                          "END_OF_STREAM",
                      }));
}

// Each named object comes back once: the styles, the two layout styles,
// one page layout with one header and one footer, one frame, one bullet
// definition, one user field.
TEST_F(RoundTrip, EachObjectOnce) {
    const struct {
        const char* keyword;
        size_t count;
    } expected[] = {{"STYLE", 2}, {"LAYOUTSTYLE", 2}, {"PAGELAYOUT", 1}, {"HEADER", 1}, {"FOOTER", 1},
                    {"FRAME", 1}, {"BODY", 1},        {"BULLET", 1},     {"SETTINGS", 1}, {"FIELD", 1}};
    for (const auto& e : expected) {
        size_t n = 0;
        for (const Record& r : records) n += r.depth == 0 && r.keyword == e.keyword;
        EXPECT_EQ(n, e.count) << e.keyword;
    }
    EXPECT_EQ(records.back().keyword, "END");
}

// The same road through the qphost command: convert with --to testfilter
// writes the reviewed listing of the document.
TEST_F(RoadTest, QphostConvertWritesTheListing) {
    const std::string out = dir.file("out.txt");
    const std::string command = std::string(QP_BIN_DIR) + "/qphost convert '" + kFixture + "' '" + out +
                                "' --to testfilter --filter testfilter --lib '" + QP_TEST_LIB_DIR + "' --appdir '" +
                                QP_APP_DIR + "' >'" + dir.file("stdout") + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << roads::ReadFile(dir.file("stdout"));
    EXPECT_EQ(roads::ReadFile(out), roads::ReadFile(std::string(QP_FIXTURES_DIR) + "/testfilter/objects.export"));
}

}  // namespace
