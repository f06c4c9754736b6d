// The table and item actions of the test filter (SCRIPT.md, "Table and
// item actions") through the real loader and host: where text, attributes
// and items go while a table is written, a table nested in a cell, actions
// without their table, a stream ended under an open table, and the scripts
// the actions refuse.
#include <ostream>
#include <string>
#include <vector>

#include "tests/testfilter/listing.h"
#include "tests/testfilter/road_support.h"

namespace {

using listing::Record;
using roads::BadLine;
using roads::RoadTest;

// The text shown with a failed assertion: the error and, if there are any, the first of the check
// failures.
std::string Failure(const qphost::RoadResult& r) {
    return r.error + (r.checkFailures.empty() ? "" : " " + r.checkFailures.front());
}

// Runs script bodies through one host and offers two views of the outcome: Runs reads the contents
// the host holds after an import, while RoundTrip exports them again and parses the listing.
class TableAction : public RoadTest {
protected:
    // The body becomes the [SendNextTextStream] section, which ends with return 3. ASSERT_TRUE
    // leaves only this function, so after a failed import the calling test still goes on.
    void Import(const std::string& body) {
        const qphost::RoadResult r =
            host.Import(Script("doc.tfs", "[SendNextTextStream]\n" + body + "return 3\n"), "testfilter");
        ASSERT_TRUE(r.success) << Failure(r);
    }
    // Imports the body and exports it: the listing's records.
    std::vector<Record> RoundTrip(const std::string& body) {
        // The export uses the same host as the import, so it lists the document just read.
        Import(body);
        const std::string out = dir.file("out.txt");
        const qphost::RoadResult r = host.Export(out, "testfilter", 0);
        EXPECT_TRUE(r.success) << Failure(r);
        return listing::Parse(roads::ReadFile(out));
    }
    // Every text run of every content.
    std::vector<std::string> Runs() const {
        std::vector<std::string> runs;
        for (const std::string& name : host.ContentNames()) {
            const std::vector<qphost::Frib>* fribs = host.ContentFribs(name);
            // A content for which the host returns no fribs is passed over by the loop condition.
            for (size_t i = 0; fribs && i < fribs->size(); ++i) {
                if ((*fribs)[i].kind == qphost::FribKind::Text) runs.push_back((*fribs)[i].text);
            }
        }
        return runs;
    }
    // The keywords (and a TEXT's run) of the records inside a record.
    static std::vector<std::string> Tokens(const std::vector<Record>& all, const Record* parent) {
        std::vector<std::string> out;
        for (const Record& r : listing::Within(all, parent)) {
            // The indent is counted from the parent: a direct child has none and a grandchild two
            // blanks, so the expected lists show the nesting whatever the parent's own depth.
            std::string t = std::string(2 * (r.depth - parent->depth - 1), ' ') + r.keyword;
            // Just the first word is kept, the run of a TEXT or the "row,column" of a CELL, so
            // margins and attributes don't affect the comparison.
            if ((r.keyword == "TEXT" || r.keyword == "CELL") && !r.words.empty()) t += " " + r.words[0];
            out.push_back(t);
        }
        return out;
    }

    // GoogleTest builds a new fixture object for each test, so no document carries over from one
    // test to the next.
    qphost::Host host{roads::Options()};
};

// The first text comes when the table has no cell, where TargetStream gives null. After table end
// the record is gone and text goes to the main stream again.
TEST_F(TableAction, TextBeforeTheFirstCellGoesNowhere) {
    Import("start 1\ntable start 1 1\ntext lost\ntable cell 0 0\ntext kept\ntable end\ntext after\ncode 1\nend\n");
    // The runs come content by content, not in script order: "after" is listed first although the
    // script writes it after "kept".
    EXPECT_EQ(Runs(), (std::vector<std::string>{"after", "kept"}));
}

// Text, bookmarks and items between two table cell actions go into the
// first cell.
TEST_F(TableAction, StreamActionsWriteTheCurrentCell) {
    // Covers three kinds of stream action in one cell. The character is given as 0x42 to take the
    // hexadecimal path of ParseNumber as well.
    const std::vector<Record> records =
        RoundTrip("start 1\ntable start 1 2\ntable cell 0 0\ntext a\nbookmark here Spot\nunicode 0x42\n"
                  "table cell 0 1\ntext b\ntable end\nend\n");
    const Record* first = listing::FindAny(records, "CELL", "0,0");
    const Record* second = listing::FindAny(records, "CELL", "0,1");
    ASSERT_TRUE(first && second);
    // The single bookmark action reads back as two BOOK_MARK records. END_CELL closes the list, so
    // a record added to the cell by mistake would show.
    EXPECT_EQ(Tokens(records, first),
              (std::vector<std::string>{"TEXT a", "BOOK_MARK", "BOOK_MARK", "UNICODE_CHAR", "END_CELL"}));
    EXPECT_EQ(Tokens(records, second), (std::vector<std::string>{"TEXT b", "END_CELL"}));
}

// The pending changes of a cell are dropped at the next, or with keep
// carried over to it.
struct KeepCase {
    const char* name;
    const char* cell;  // the second table cell action
    const char* attrs;  // the font attributes of the second cell's text
};
// GoogleTest calls this to print the parameter, so a failure names the case instead of dumping its
// bytes.
void PrintTo(const KeepCase& c, std::ostream* os) { *os << c.name; }

class KeepChanges : public TableAction, public ::testing::WithParamInterface<KeepCase> {};

TEST_P(KeepChanges, SecondCellFont) {
    // The font change comes after the first cell is opened and no text follows it there, so it is
    // still pending when the second cell action runs. That action is the only part of the script
    // that differs between the cases.
    const std::vector<Record> records =
        RoundTrip(std::string("start 1\ntable start 1 2\ntable cell 0 0\nfont bold on\n") + GetParam().cell +
                  "\ntext b\ntable end\nend\n");
    const Record* cell = listing::FindAny(records, "CELL", "0,1");
    ASSERT_NE(cell, nullptr);
    const std::vector<Record> inside = listing::Within(records, cell);
    // Needed before front() below, which must not be called on an empty vector.
    ASSERT_FALSE(inside.empty());
    const std::string* attrs = inside.front().Field("attrs");
    // A null expectation means the record must have no attrs field at all, which is stricter than
    // an empty one.
    if (!GetParam().attrs) {
        // The message is evaluated only when the check fails, and then attrs is not null, so it
        // can be dereferenced.
        EXPECT_EQ(attrs, nullptr) << *attrs;
        return;
    }
    ASSERT_NE(attrs, nullptr);
    EXPECT_EQ(*attrs, GetParam().attrs);
}

// Both cases open cell 0,1 and differ in the word keep, which the parser stores as 1 in args[3]
// and the import passes to GetCell as its flag.
INSTANTIATE_TEST_SUITE_P(Tables, KeepChanges,
                         ::testing::Values(KeepCase{"Dropped", "table cell 0 1", nullptr},
                                           KeepCase{"Kept", "table cell 0 1 keep", "bold"}),
                         [](const ::testing::TestParamInfo<KeepCase>& info) { return info.param.name; });

// Each table, row, column and cell action as the export listing reads it
// back: the table's line and those of its rows, columns and cells.
struct LinesCase {
    const char* name;
    const char* actions;  // a table between start 1 and end
    std::vector<std::string> lines;
};
void PrintTo(const LinesCase& c, std::ostream* os) { *os << c.name; }

class TableLines : public TableAction, public ::testing::WithParamInterface<LinesCase> {};

// Works on the raw lines of the export rather than on parsed records, so the exact wording and the
// order of the attributes are checked too.
TEST_P(TableLines, ReadBack) {
    Import(std::string("start 1\n") + GetParam().actions + "end\n");
    const std::string out = dir.file("out.txt");
    ASSERT_TRUE(host.Export(out, "testfilter", 0).success);
    std::vector<std::string> lines;
    // Set at the first table line. From then on, a line indented by less than two blanks ends the
    // search, so what follows the table's stream is not collected.
    bool in = false;
    for (const std::string& line : roads::SplitLines(roads::ReadFile(out))) {
        if (line.compare(0, 8, "  START_") == 0) in = true;
        if (in && line.compare(0, 2, "  ") != 0) break;
        // The prefix fits START_TABLE and START_PARALLEL_COLUMNS alike, so both kinds of table are
        // found.
        const bool table = line.compare(0, 8, "  START_") == 0;
        // Exactly four blanks: rows, columns and cells. Anything deeper, such as a cell's content,
        // is left out. On a line of just four blanks, line[4] is the string's closing NUL, which
        // std::string lets you read.
        const bool record = line.compare(0, 4, "    ") == 0 && line[4] != ' ';
        if (in && (table || record)) lines.push_back(line.substr(table ? 2 : 4));
    }
    EXPECT_EQ(lines, GetParam().lines);
}

// The listing shows every cell of the grid, written or not, so the 2 by 2 table has four CELL
// lines after one cell action. Without a default width the columns share 468 points, hence 234
// with two of them. The last two margins are left and right: a gutter of 8 after column 0 gives
// that column 4 on the right and column 1 4 on the left.
INSTANTIATE_TEST_SUITE_P(
    Tables, TableLines,
    ::testing::Values(
        LinesCase{"TableAttributes",
                  "table start 1 1\ntable attr center on\ntable attr honorprotect on\ntable attr spanpages on\n"
                  "table attr autogrow on\ntable attr noresize on\ntable cell 0 0\ntable end\n",
                  {"START_TABLE \"Table1\" rows=1 cols=1 height=0 width=468 "
                   "attrs=autogrow,center,honorprotect,spanpages,noresize",
                   "CELL 0,0 margins=0,0,0,0"}},
        LinesCase{"DefaultsAndAHeadingRow",
                  "table start 1 1\ntable defaultheight 18\ntable defaultwidth 100\ntable rowattr 0 heading on\n"
                  "table cell 0 0\ntable end\n",
                  {"START_TABLE \"Table1\" rows=1 cols=1 height=18 width=100 attrs=none", "ROW 0 attrs=heading",
                   "CELL 0,0 margins=0,0,0,0"}},
        LinesCase{"LockedSizesAndRowAttributes",
                  "table start 2 2\ntable rowheight 0 20 lock\ntable colwidth 1 50 lock\ntable rowattr 1 span on\n"
                  "table rowattr 1 autogrow on\ntable cell 0 0\ntable end\n",
                  {"START_TABLE \"Table1\" rows=2 cols=2 height=0 width=234 attrs=none",
                   "ROW 0 height=20 attrs=locked", "ROW 1 attrs=autogrow,span", "COLUMN 1 width=50 attrs=locked",
                   "CELL 0,0 margins=0,0,0,0", "CELL 0,1 margins=0,0,0,0", "CELL 1,0 margins=0,0,0,0",
                   "CELL 1,1 margins=0,0,0,0"}},
        LinesCase{"GutterSplitBetweenTwoColumns",
                  "table start 1 2\ntable gutter 0 8\ntable cell 0 0\ntable cell 0 1\ntable end\n",
                  {"START_TABLE \"Table1\" rows=1 cols=2 height=0 width=234 attrs=none", "CELL 0,0 margins=0,0,0,4",
                   "CELL 0,1 margins=0,0,4,0"}},
        LinesCase{"ProtectionAndLeaderDots",
                  "table start 1 1\ntable cell 0 0\ncell protect on\ncell leader dot\ntable end\n",
                  {"START_TABLE \"Table1\" rows=1 cols=1 height=0 width=468 attrs=none",
                   "CELL 0,0 margins=0,0,0,0 protect=1 leader=dot"}},
        LinesCase{"ParallelColumns", "table start 1 2 parallel\ntable cell 0 0\ntable end\n",
                  {"START_PARALLEL_COLUMNS \"Columns1\" rows=1 cols=2 height=0 width=234 attrs=none parallel=1",
                   "CELL 0,0 margins=0,0,0,0", "CELL 0,1 margins=0,0,0,0"}},
        // A cell never written gets its column's margins only with
        // visitcells.
        LinesCase{"UnwrittenCellVisited",
                  "table start 1 2\ntable colmargins 1 5 5\ntable visitcells on\ntable cell 0 0\ntable end\n",
                  {"START_TABLE \"Table1\" rows=1 cols=2 height=0 width=234 attrs=none", "CELL 0,0 margins=0,0,0,0",
                   "CELL 0,1 margins=0,0,5,5"}},
        LinesCase{"UnwrittenCellNotVisited", "table start 1 2\ntable colmargins 1 5 5\ntable cell 0 0\ntable end\n",
                  {"START_TABLE \"Table1\" rows=1 cols=2 height=0 width=234 attrs=none", "CELL 0,0 margins=0,0,0,0",
                   "CELL 0,1 margins=0,0,0,0"}}),
    [](const ::testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

// The second start finds the outer table's cell as its target stream. The first table end then
// closes the inner table, and the second one the outer.
TEST_F(TableAction, TableInACell) {
    const std::vector<Record> records =
        RoundTrip("start 1\ntable start 1 1\ntable cell 0 0\ntext outer\ntable start 1 2\ntable cell 0 0\n"
                  "text left\ntable cell 0 1\ntext right\ntable end\ntable end\nend\n");
    const Record* outer = listing::FindAny(records, "START_TABLE");
    ASSERT_NE(outer, nullptr);
    // Relative to the outer table, its cell has no indent, the cell's content two blanks and the
    // inner cells four. The inner table follows "outer" within the same cell, before its END_CELL.
    EXPECT_EQ(Tokens(records, outer), (std::vector<std::string>{
                                          "CELL 0,0",
                                          "  TEXT outer",
                                          "  START_TABLE",
                                          "    CELL 0,0",
                                          "      TEXT left",
                                          "      END_CELL",
                                          "    CELL 0,1",
                                          "      TEXT right",
                                          "      END_CELL",
                                          "  END_CELL",
                                      }));
}

// The first four actions run before any stream is started, the join and the formula inside one. In
// both places TableAction finds no table record and returns true without doing anything.
TEST_F(TableAction, ActionsWithoutATableDoNothing) {
    Import("table cell 0 0\ntable end\ncell format percent\ntable rowheight 0 12\nstart 1\ntable join 0 0 1 1\n"
           "cell formula A1\ntext plain\ncode 1\nend\n");
    EXPECT_EQ(host.TextView(), "plain\n");
    // The text alone would not reveal an empty table, so the paths are searched for one too.
    for (const std::string& path : host.Paths()) EXPECT_EQ(path.find("6:Table"), std::string::npos) << path;
}

// The stream a table was started on ends before the table: the table's
// actions then have nothing to act on, and the text goes nowhere.
TEST_F(TableAction, StreamEndedUnderAnOpenTable) {
    // Calls the host directly because the Import helper would demand success, while this test asks
    // only that the file is not refused. The end takes the stream count from 1 to 0, below the
    // count recorded for the table, so its record is forgotten.
    const qphost::RoadResult r = host.Import(
        Script("doc.tfs", "[SendNextTextStream]\nstart 1\ntable start 1 1\ntable cell 0 0\ntext x\nend\n"
                          "table cell 0 0\ntext y\ntable end\nreturn 3\n"),
        "testfilter");
    EXPECT_FALSE(r.refused);
    const std::vector<std::string> hooks = Hooks();
    // Stops the test here if there are too few hook calls, since hooks[1] is read next.
    ASSERT_GE(hooks.size(), 2u);
    // The section reached its return with no stream open, so the actions after the end were run
    // through and did not stop the script.
    EXPECT_NE(hooks[1].find("SendNextTextStream 1 streams=0 own -> 3"), std::string::npos) << hooks[1];
    // Checks "y" alone; whether "x" survives is left open.
    for (const std::string& run : Runs()) EXPECT_NE(run, "y");
}

// Derives from RoadTest and not from the fixture above, as these scripts are to be refused and
// never reach an export.
class BadTableLine : public RoadTest, public ::testing::WithParamInterface<BadLine> {};

TEST_P(BadTableLine, RefusedAtIsMyFile) { ExpectRefusedAtLine4(GetParam().line); }

// Many of the numbers lie one step past the limit, so a bound moved by one would show: 256 columns
// where 255 is the most, row 32767 where the last is 32766, format 53 after 52, 16 decimals after
// 15. Others are words valid elsewhere: center is an attribute of tables but not of rows. "base 1
// base 2" is refused for the repeated key, not for its values.
INSTANTIATE_TEST_SUITE_P(
    Tables, BadTableLine,
    ::testing::Values(BadLine{"TableWithoutPart", "table"},
                      BadLine{"UnknownTablePart", "table grow"},
                      BadLine{"NoRows", "table start 0 4"},
                      BadLine{"TooManyColumns", "table start 3 256"},
                      BadLine{"UnknownLastWord", "table start 3 4 sideways"},
                      BadLine{"RowBeyondTheLast", "table cell 32767 0"},
                      BadLine{"ColumnBeyondTheLast", "table cell 0 255"},
                      BadLine{"RowHeightWithoutLength", "table rowheight 1"},
                      BadLine{"NegativeWidth", "table colwidth 1 -3"},
                      BadLine{"JoinOfThreeNumbers", "table join 0 0 1"},
                      BadLine{"MarginsOfOne", "table colmargins 0 6"},
                      BadLine{"UnknownAttribute", "table attr bold on"},
                      BadLine{"RowAttributeOfATable", "table rowattr 1 center on"},
                      BadLine{"VisitCellsMaybe", "table visitcells maybe"},
                      BadLine{"UnknownFormat", "cell format dollars"},
                      BadLine{"FormatBeyondLabel", "cell format 53"},
                      BadLine{"TooManyDecimals", "cell format percent 16"},
                      BadLine{"UnknownNumberPart", "cell numbertext all before $"},
                      BadLine{"FormulaWithoutText", "cell formula"},
                      BadLine{"UnknownLeader", "cell leader wavy"},
                      BadLine{"PageNumberStyle5", "pagenumber style 5"},
                      BadLine{"PageNumberPartTwice", "pagenumber base 1 base 2"},
                      BadLine{"UnknownPageNumberPart", "pagenumber colour 3"},
                      BadLine{"LeadingTextWithoutWord", "pagenumber before"},
                      BadLine{"FieldType46", "field 46 x"},
                      BadLine{"DateWithTwoLetters", "field date ab"},
                      BadLine{"DocVariable15", "docvar 15"},
                      BadLine{"DdeWithoutItem", "ddemark Sheets Budget"},
                      BadLine{"UnicodeZero", "unicode 0"},
                      BadLine{"UnicodeBeyond16Bits", "unicode 0x10000"},
                      BadLine{"OutlineKind8", "outlinenumber 8"},
                      BadLine{"OutlineLevel10", "outlinenumber 2 10"},
                      BadLine{"Placement3", "footnote placement 3"},
                      BadLine{"FootnoteNumber", "footnote number 1"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return info.param.name; });

}  // namespace
