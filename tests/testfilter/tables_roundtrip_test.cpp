// Import -> host -> export for a table: the 3 x 4 table of
// tests/fixtures/testfilter/tables.tfs (a joined pair of cells, a row
// height, a column width, cell margins, a currency and a percent format, a
// formula and a page break before the last row) goes into the host through
// the test filter's table actions; the host holds the grid; the export walk
// reads back every cell (StartTableFetch, StartCellFetch, type-24 streams).
// What was sent is compared with what came back in one table; the rows
// whose two values differ are the known asymmetries. A number format is
// compared by its format and decimals, as CFTableNumbers' == does, and by
// the text of its parts, which == leaves out, on rows of their own.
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

const std::string kFixture = std::string(QP_FIXTURES_DIR) + "/testfilter/tables.tfs";

std::string Failure(const qphost::RoadResult& r) {
    return r.error + (r.checkFailures.empty() ? "" : " " + r.checkFailures.front());
}

class TablesRoundTrip : public roads::RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        const qphost::RoadResult in = host.Import(kFixture, "testfilter");
        ASSERT_TRUE(in.success) << Failure(in);
        dump = host.Dump();
        const std::string out = dir.file("out.txt");
        const qphost::RoadResult r = host.Export(out, "testfilter", 0);
        ASSERT_TRUE(r.success) << Failure(r);
        records = listing::Parse(roads::ReadFile(out));
        table = listing::FindAny(records, "START_TABLE");
        ASSERT_NE(table, nullptr) << roads::ReadFile(out);
    }

    // A record of the table: the table itself (keyword START_TABLE), or one
    // of its rows, columns and cells by the word that names it, or with a
    // cell given, the n-th record of keyword inside that cell.
    const Record* Locate(const char* cell, const char* keyword, const char* word, size_t n) const {
        if (std::string(keyword) == "START_TABLE") return table;
        const std::vector<Record> inside = listing::Within(records, table);
        if (!cell) return Keep(listing::Find(inside, table->depth + 1, keyword, word ? word : "", n));
        const Record* parent = listing::Find(inside, table->depth + 1, "CELL", cell);
        if (!parent) return nullptr;
        found = listing::Within(inside, parent);
        return listing::Find(found, parent->depth + 1, keyword, word ? word : "", n);
    }
    const Record* Keep(const Record* r) const {
        if (!r) return nullptr;
        kept = *r;
        return &kept;
    }

    qphost::Host host{roads::Options()};
    std::string dump;  // after the import
    std::vector<Record> records;
    const Record* table = nullptr;
    mutable std::vector<Record> found;
    mutable Record kept;
};

// One value of the table: what the import script sent (in the listing's
// words) and what the export read back; null back: the field is absent.
struct Row {
    const char* what;
    const char* cell;     // "R,C": a record inside that cell, else null
    const char* keyword;  // START_TABLE, ROW, COLUMN, CELL or a token
    const char* word;     // the record's name ("1", "0,2"), or null
    const char* field;
    const char* sent;
    const char* back;
    const char* why;  // why back differs from sent
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.what; }

const Row kRows[] = {
    {"rows", nullptr, "START_TABLE", nullptr, "rows", "3", "3", ""},
    {"columns", nullptr, "START_TABLE", nullptr, "cols", "4", "4", ""},
    {"row height", nullptr, "ROW", "1", "height", "24", "24", ""},
    {"row height not locked", nullptr, "ROW", "1", "attrs", "none", "none", ""},
    {"column width", nullptr, "COLUMN", "2", "width", "90", "90", ""},
    {"joined cells", nullptr, "CELL", "0,0", "join", "1x2", "1x2", ""},
    {"margins of a row and a column", nullptr, "CELL", "0,0", "margins", "2,3,6,6", "2,3,6,6", ""},
    {"margins of a column", nullptr, "CELL", "1,0", "margins", "0,0,6,6", "0,0,6,6", ""},
    {"margins of a row", nullptr, "CELL", "0,2", "margins", "2,3,0,0", "2,3,0,0", ""},
    {"no margins", nullptr, "CELL", "1,1", "margins", "0,0,0,0", "0,0,0,0", ""},
    {"currency format", nullptr, "CELL", "1,2", "format", "usdollar", "usdollar", ""},
    {"currency decimals", nullptr, "CELL", "1,2", "decimals", "2", "2", ""},
    {"currency text (not in ==)", nullptr, "CELL", "1,2", "any.before", "$", "$", ""},
    {"negative text (not in ==)", nullptr, "CELL", "1,2", "negative.after", ")", ")", ""},
    {"percent format", nullptr, "CELL", "1,3", "format", "percent", "percent", ""},
    {"percent decimals", nullptr, "CELL", "1,3", "decimals", "1", "1", ""},
    {"no format", nullptr, "CELL", "1,1", "format", nullptr, nullptr, ""},
    {"formula", nullptr, "CELL", "2,2", "formula", "C2*B2", "C2*B2", ""},
    {"page-break row", nullptr, "CELL", "2,0", "pagebreak", "1", nullptr,
     "the page break goes to its row as property 304, which no fetch reads"},
    {"cell text", "0,0", "TEXT", nullptr, "#0", "Item", "Item", ""},
    {"currency cell text", "1,2", "TEXT", nullptr, "#0", "1.50", "1.50", ""},
    {"formula cell text", "2,2", "TEXT", nullptr, "#0", "18.00", "18.00", ""},
};

class TablesTable : public TablesRoundTrip, public ::testing::WithParamInterface<Row> {};

TEST_P(TablesTable, SentAgainstReadBack) {
    const Row& row = GetParam();
    const Record* record = Locate(row.cell, row.keyword, row.word, 0);
    ASSERT_NE(record, nullptr) << "no " << row.keyword << " record";
    roundtrip::ExpectReadBack(*record, row.field, row.sent, row.back, row.why);
}

INSTANTIATE_TEST_SUITE_P(Tables, TablesTable, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& info) { return roundtrip::RowName(info.param.what); });

// Every cell comes back in row order with its text; the one the join
// covers is absent, the one never written is there and empty.
TEST_F(TablesRoundTrip, EveryCellReadBack) {
    std::vector<std::string> cells;
    const std::vector<Record> inside = listing::Within(records, table);
    for (const Record& r : inside) {
        if (r.depth != table->depth + 1 || r.keyword != "CELL") continue;
        std::string cell = r.words.empty() ? "?" : r.words[0];
        if (r.HasWord("absent")) cell += " absent";
        const std::vector<Record> tokens = listing::Within(inside, &r);
        for (const Record& t : tokens) {
            if (t.keyword == "TEXT" && !t.words.empty()) cell += " " + t.words[0];
        }
        if (!tokens.empty()) cell += " " + tokens.back().keyword;
        cells.push_back(cell);
    }
    EXPECT_EQ(cells, (std::vector<std::string>{
                         "0,0 Item END_CELL",  "0,1 absent",          "0,2 Price END_CELL", "0,3 Share END_CELL",
                         "1,0 Apples END_CELL", "1,1 12 END_CELL",    "1,2 1.50 END_CELL",  "1,3 25 END_CELL",
                         "2,0 Total END_CELL", "2,1 END_CELL",        "2,2 18.00 END_CELL", "2,3 100 END_CELL",
                     }));
}

// The table stands where it was written, between the two paragraphs, and
// the body goes on after it.
TEST_F(TablesRoundTrip, TableInItsPlace) {
    std::vector<std::string> tokens;
    for (const Record& r : listing::Inside(records, "BODY")) {
        if (r.depth != 1) continue;
        tokens.push_back(r.keyword + (r.keyword == "TEXT" && !r.words.empty() ? " " + r.words[0] : ""));
    }
    EXPECT_EQ(tokens, (std::vector<std::string>{"TEXT Before the table.", "PARA_END", "START_TABLE",
                                                "TEXT After the table.", "PARA_END", "END_OF_STREAM"}));
}

// The host's dump after the import shows the grid: its size, the cells
// that were written (the one the join covers is not a cell of its own), the
// formula and the join.
TEST_F(TablesRoundTrip, HostDumpShowsTheGrid) {
    std::vector<std::string> grid;
    bool in = false;
    for (const std::string& line : roads::SplitLines(dump)) {
        if (line.compare(0, 17, "  table \"Table1\" ") == 0) {
            in = true;
            continue;
        }
        if (in && line.compare(0, 4, "    ") != 0) break;
        const size_t at = line.find_first_not_of(' ');
        if (!in || at == std::string::npos) continue;
        const std::string fact = line.substr(at);
        for (const char* word : {"grid ", "cell ", "join ", "formula "}) {
            if (fact.compare(0, std::string(word).size(), word) == 0) {
                // A cell without its host name, which is the host's to choose.
                grid.push_back(std::string(word) == "cell " ? fact.substr(0, fact.find(" \"")) : fact);
            }
        }
    }
    EXPECT_EQ(grid, (std::vector<std::string>{
                        "grid 3 rows 4 columns", "cell 0 0", "cell 0 2", "cell 0 3", "cell 1 0", "cell 1 1",
                        "cell 1 2", "cell 1 3", "cell 2 0", "cell 2 2", "formula \"C2*B2\"", "cell 2 3",
                        "join 0 0 rows 1 columns 2",
                    }));
}

// The host holds the page break the export never reads: property 304 of
// the last row.
TEST_F(TablesRoundTrip, HostHoldsThePageBreakRow) {
    std::string row;
    for (const std::string& path : host.Paths()) {
        if (path.size() >= 7 && path.compare(path.size() - 7, 7, "6(24,2)") == 0) row = path;
    }
    ASSERT_FALSE(row.empty()) << "no row 2 in the store";
    const qphost::Value* pageBreak = host.Property(row, 304);
    ASSERT_NE(pageBreak, nullptr);
    EXPECT_EQ(*pageBreak, qphost::Value::Word(1));
}

// `qphost import --text` prints the table a row a line, its cells
// separated by tabs.
TEST_F(TablesRoundTrip, QphostTextPrintsTheRows) {
    const std::string out = dir.file("stdout");
    const std::string command = std::string(QP_BIN_DIR) + "/qphost import '" + kFixture +
                                "' --text --filter testfilter --lib '" + QP_TEST_LIB_DIR + "' --appdir '" +
                                QP_APP_DIR + "' >'" + out + "' 2>'" + dir.file("stderr") + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << roads::ReadFile(dir.file("stderr"));
    // The cell a join covers keeps its column, empty.
    EXPECT_EQ(roads::ReadFile(out), "Before the table.\n"
                                    "Item\t\tPrice\tShare\n"
                                    "Apples\t12\t1.50\t25\n"
                                    "Total\t\t18.00\t100\n"
                                    "After the table.\n");
}

}  // namespace
