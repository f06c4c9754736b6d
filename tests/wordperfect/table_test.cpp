// 5.x tables: table codes imported through wp5filter into the host's
// document model (grid, joins, cell texts, rows and columns), host tables
// exported by the writer and checked against hand-written codes, and
// round trips import -> export -> import.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/cell.h"
#include "blackbox/font.h"
#include "blackbox/line.h"
#include "blackbox/table.h"
#include "blackbox/text.h"
#include "host/qphost.h"
#include "tests/common/temp_dir.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/code_frame.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

using Bytes = std::vector<uint8_t>;
using wp5rec::Body;
using wp5test::Cat;
using wp5test::Chars;
using wp5test::Var;

// ---- files through the filter -----------------------------------------------------------------

void WriteFile(const std::string& path, const Bytes& bytes) {
    // Binary mode matters: the bytes can include 0x0A, the hard return, which a text-mode stream
    // would expand to two bytes on Windows.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// What a test reads of an imported document's (first) table.
struct TableView {
    // Stays false in the default view handed back for a failed import. That keeps a failure apart
    // from a document that imported but holds no table, since grid is empty in both cases.
    bool imported = false;
    std::string grid;                // "3 rows 3 columns", "" without a table
    std::vector<std::string> joins;  // "0 0 rows 2 columns 2"
    std::vector<std::string> text;   // the plain-text view, one line a paragraph or row
    // Style names starting with WPTable, gathered from the whole dump and not just the first
    // table, so a document with two tables gives two entries here.
    std::vector<std::string> cellStyles;
};

// Blank lines inside the input are kept as empty strings, but a final newline adds no extra entry:
// "a\n\nb\n" gives "a", "", "b", and an empty input gives no lines.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Strips leading spaces only; a line of nothing but spaces becomes empty. Trailing spaces stay, so
// the prefix checks work at whatever depth the dump indents a line.
std::string Trim(const std::string& s) {
    const size_t at = s.find_first_not_of(' ');
    return at == std::string::npos ? std::string() : s.substr(at);
}

// Scans the host's dump line by line with one piece of state, inTable, which says whether the line
// lies in the first table's block. Grid and joins are taken inside that block, style names
// wherever they stand, and the text comes from the separate text view.
TableView View(const qphost::Host& host) {
    TableView v;
    v.imported = true;
    bool inTable = false;
    for (const std::string& line : Lines(host.Dump())) {
        const std::string t = Trim(line);
        if (t.rfind("table \"", 0) == 0) {
            // A block opens only while no grid has been read. Once the first table has given its
            // grid line, a later table line sets inTable to false, so the joins of a second table
            // do not mix with those of the first.
            inTable = v.grid.empty();
            continue;
        }
        if (t.rfind("layout-style \"WPTable", 0) == 0) {
            // Offset 14 is the length of the prefix up to and including the opening quote, so the
            // name starts there. For layout-style "WPTable0" the closing quote is found at 22 and
            // 8 characters are taken. The prefix test above keeps the offset within the string.
            const size_t end = t.find('"', 14);
            v.cellStyles.push_back(t.substr(14, end - 14));
        }
        if (!inTable) continue;
        // The raw line is compared, not the trimmed one: fewer than four leading spaces means the
        // dump has gone back to an outer level, which ends the table. Lines of two characters or
        // fewer, blank ones among them, do not end it.
        if (line.size() > 2 && line.compare(0, 4, "    ") != 0) {
            inTable = false;
            continue;
        }
        if (t.rfind("grid ", 0) == 0) v.grid = t.substr(5);
        if (t.rfind("join ", 0) == 0) v.joins.push_back(t.substr(5));
    }
    v.text = Lines(host.TextView());
    return v;
}

qphost::HostOptions Options() { return wp5export::Options(); }

// The file imported by wp5filter into host; false when the road failed.
bool ImportInto(qphost::Host& host, const std::string& path) {
    // An EXPECT is used so that the failure is recorded with its stage and code while the function
    // can still return false; a caller then decides whether to stop.
    const qphost::RoadResult r = host.Import(path, "wp5filter");
    EXPECT_TRUE(r.success) << r.error << " " << r.stage << " " << r.code << " "
                           << ::testing::PrintToString(r.checkFailures);
    return r.success;
}

// The host belongs to the caller, so a test can go on asking it for properties and paths after the
// view is taken. On a failed import the default view comes back, with imported false.
TableView ImportBytes(const Bytes& file, qphost::Host& host) {
    qptest::TempDir dir;
    WriteFile(dir.file("in.wp"), file);
    if (!ImportInto(host, dir.file("in.wp"))) return TableView();
    return View(host);
}

// The host lives only for this call, so this suits tests that need nothing beyond the view. Tests
// that read row heights or borders make their own host and call ImportBytes.
TableView ImportBody(const Body& body) {
    qphost::Host host(Options());
    return ImportBytes(wp5rec::Assemble({}, body), host);
}

// The path (in the host's tree) ending in suffix, "" when none.
std::string PathEnding(const qphost::Host& host, const std::string& suffix) {
    // The first match in the order of Paths wins. The closing parenthesis in suffixes such as
    // "6(24,1)" is part of the match, so row 1 is not confused with row 10 or 11.
    for (const std::string& p : host.Paths())
        if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0) return p;
    return "";
}

// A number property at the path ending in suffix; -1 when absent.
int64_t Number(const qphost::Host& host, const std::string& suffix, uint16_t property) {
    // The value -1 stands for both a missing object and a missing property. An expected 0
    // therefore demands that the property is present, while two hosts that both lack it compare as
    // equal.
    const std::string path = PathEnding(host, suffix);
    const qphost::Value* v = path.empty() ? nullptr : host.Property(path, property);
    return v != nullptr ? static_cast<int64_t>(v->number) : -1;
}

// Every property of a cell's border lines, as one string.
std::string CellBorder(const qphost::Host& host, int row, int col) {
    // Builds a path such as "6(25,0,2)/76/384" for row 0, column 2 and the first side. The side's
    // name is added even when the path is missing, so a cell without border lines yields
    // "/384/385/386/387" and strings of different cells can be compared directly.
    const std::string cell = "6(25," + std::to_string(row) + "," + std::to_string(col) + ")/76";
    std::string out;
    for (const char* side : {"/384", "/385", "/386", "/387"}) {
        const std::string path = PathEnding(host, cell + side);
        out += side;
        if (path.empty()) continue;
        for (const auto& p : host.Properties(path)) out += " " + std::to_string(p.first) + "=" + std::to_string(p.second.number);
    }
    return out;
}

constexpr uint16_t kPropHeight = 12;
constexpr uint16_t kPropWidth = 11;
constexpr uint16_t kPropHeading = 97;
constexpr uint16_t kPropAutoGrow = 193;
constexpr uint16_t kPropPageBreak = 304;

// The host counts 65536 to a point and a point is 20 twips: 720 twips give 36 * 65536 = 2359296.
// The product is formed in 32 unsigned bits, so the argument must stay below 65536.
int32_t HostOfTwips(uint32_t twips) { return static_cast<int32_t>(twips * 65536u / 20u); }

Bytes Words(std::initializer_list<uint16_t> words) {
    Bytes out;
    for (uint16_t w : words) wp5export::Word(out, w);
    return out;
}

Bytes Zeros(size_t n) { return Bytes(n, 0); }

// A definition code: former column count c0 with 5 * c0 + 24 former bytes,
// then flags, 10, n, 4 zeros, margins 64 64 78 78, header rows, 6 zeros,
// widths, masks, alignment bytes, a zero word.
Bytes Definition(uint16_t former, const std::vector<uint16_t>& widths, uint16_t headerRows,
                 const std::vector<uint16_t>& masks = {}, uint16_t announced = 0xFFFF) {
    // The default 0xFFFF means "as many as there are widths". Another value is written as it is
    // without adding widths, which lets a test announce 9 columns over data for one.
    const uint16_t n = announced != 0xFFFF ? announced : static_cast<uint16_t>(widths.size());
    // The five bytes for each former column push the current definition back: with former = 3 the
    // block is 24 + 15 = 39 bytes long, and the flags byte follows at offset 39. The former count
    // itself sits in bytes 2 and 3, low byte first.
    Bytes d = Zeros(24 + 5u * former);
    d[2] = static_cast<uint8_t>(former);
    d[3] = static_cast<uint8_t>(former >> 8);
    d = Cat({d, {0, 10}, Words({n}), Zeros(4), Words({64, 64, 78, 78, headerRows}), Zeros(6)});
    for (uint16_t w : widths) wp5export::Word(d, w);
    // Columns without a mask get a zero word, because the mask array must be as long as the width
    // array for the alignment bytes after it to fall in place.
    for (size_t i = 0; i < widths.size(); ++i) wp5export::Word(d, i < masks.size() ? masks[i] : 0);
    d = Cat({d, Zeros(widths.size()), Zeros(2)});
    return Var(0xD2, 11, d);
}

// A row code: flags, height and border bytes as given.
Bytes Row(uint8_t flags, uint16_t height, const Bytes& borders, uint8_t sub = 1, uint8_t group = 0xDC) {
    // The byte before the borders holds 0x80 plus their length in bytes, not in words: two words
    // give 0x84. Borders come in as raw bytes so that a test can pass a packed form as well as
    // plain words. A row that follows a page break uses group 0xDD and sub 3 with the same data.
    return Var(group, sub,
               Cat({{0, 0, 0, 0x80, flags}, Words({height}), {static_cast<uint8_t>(0x80 + borders.size())}, borders,
                    Zeros(2)}));
}

// Columns count from 0. A span with 0x80 added marks a cell lying under a join from the row above:
// 0x82 is such a cell, two columns wide. The first byte becomes 1 only when a mask is given.
Bytes CellCode(uint8_t col, uint8_t span = 1, uint8_t rows = 1, uint16_t mask = 0) {
    return Var(0xDC, 0, Cat({{static_cast<uint8_t>(mask ? 1 : 0), col, span, rows}, Zeros(4), Words({mask}), {0x20}}));
}

Bytes TableOff() { return Var(0xDC, 2, Zeros(13)); }

TableView ImportRaw(const Bytes& area) {
    Body body;
    body.raw(area);
    return ImportBody(body);
}

// ---- import -----------------------------------------------------------------------------------------

TEST(TableImport, TheExampleLettersTableIsATable) {
    // Three parent steps lead from this source file through tests/wordperfect and tests to the
    // root of the tree, so moving the file to another depth breaks the path. Where the compiler
    // gives a relative __FILE__, the working directory matters too.
    const std::filesystem::path letter =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples" / "letter.wp";
    ASSERT_TRUE(std::filesystem::exists(letter)) << letter;
    qphost::Host host(Options());
    ASSERT_TRUE(ImportInto(host, letter.string()));
    const TableView v = View(host);
    EXPECT_EQ(v.grid, "3 rows 3 columns");
    const std::vector<std::string> rows = {"Item\tQuantity\tAmount", "Ruled notebooks, A4\t40\t86.00",
                                           "Archive boxes\t12\t54.60"};
    // Searches for the three rows as consecutive lines, so the letter's text before and after the
    // table does not matter but a line between two rows would fail the test.
    const auto at = std::search(v.text.begin(), v.text.end(), rows.begin(), rows.end());
    EXPECT_NE(at, v.text.end()) << ::testing::PrintToString(v.text);
    EXPECT_EQ(Number(host, "6(24,0)", kPropHeading), 1) << "one header row";
    EXPECT_EQ(Number(host, "6(24,1)", kPropHeading), 0);
    EXPECT_EQ(Number(host, "6(43,0)", kPropWidth), HostOfTwips(4320));
    EXPECT_EQ(Number(host, "6(43,1)", kPropWidth), HostOfTwips(2160));
    EXPECT_EQ(v.cellStyles, (std::vector<std::string>{"WPTable0"}));
}

// Each case feeds raw codes and states the grid, the joins and the text expected. A span of 5 from
// column 1 of 3 is cut to 3 - 1 = 2 columns. Of forty columns 0 to 31 remain, so the text of cell
// 35 lands in the body ahead of the table, and the row shows "first", 31 tabs and "last". Text of
// other ignored cells goes to the body in the same way.
TEST(TableImport, DefinitionsRowsAndCells) {
    struct Case {
        const char* name;
        Bytes area;
        std::string grid;
        std::vector<std::string> joins;
        std::vector<std::string> text;
    } cases[] = {
        {"two by two",
         Cat({Definition(0, {1200, 2400}, 0), Row(3, 0, Words({0, 0})), CellCode(0), Chars("a"), CellCode(1), Chars("b"),
              Row(3, 0, Words({0, 0})), CellCode(0), Chars("c"), CellCode(1), Chars("d"), TableOff(), Chars("after")}),
         "2 rows 2 columns", {}, {"a\tb", "c\td", "after"}},
        {"a former definition of 3 columns puts the current one at 39",
         Cat({Definition(3, {1200, 1200}, 0), Row(3, 0, Words({0, 0})), CellCode(0), Chars("x"), CellCode(1), Chars("y"),
              TableOff()}),
         "1 rows 2 columns", {}, {"x\ty"}},
        {"a column count of 0 is no table: the text stays in the body",
         Cat({Definition(0, {}, 0), Row(3, 0, {}), CellCode(0), Chars("p"), TableOff(), Chars("q")}), "", {}, {"pq"}},
        {"a cell spanning three columns",
         Cat({Definition(0, {1200, 1200, 1200}, 0), Row(3, 0, Words({0, 0, 0})), CellCode(0, 3), Chars("wide"),
              TableOff()}),
         "1 rows 3 columns", {"0 0 rows 1 columns 3"}, {"wide\t\t"}},
        {"two by two joined, the second row's cell under the join",
         Cat({Definition(0, {1200, 1200, 1200}, 0), Row(3, 0, Words({0, 0, 0})), CellCode(0, 2, 2), Chars("j"),
              CellCode(2), Chars("r"), Row(3, 0, Words({0, 0, 0})), CellCode(0, 0x82, 1), CellCode(2), Chars("s"),
              TableOff()}),
         "2 rows 3 columns", {"0 0 rows 2 columns 2"}, {"j\t\tr", "\t\ts"}},
        {"a span past the last column is clamped to the columns left",
         Cat({Definition(0, {1200, 1200, 1200}, 0), Row(3, 0, Words({0, 0, 0})), CellCode(0), Chars("a"),
              CellCode(1, 5), Chars("b"), TableOff()}),
         "1 rows 3 columns", {"0 1 rows 1 columns 2"}, {"a\tb\t"}},
        {"a row span of 0 is one row",
         Cat({Definition(0, {1200, 1200}, 0), Row(3, 0, Words({0, 0})), CellCode(0, 1, 0), Chars("a"), CellCode(1),
              Chars("b"), TableOff()}),
         "1 rows 2 columns", {}, {"a\tb"}},
        {"a cell before the first row and one past the last column are ignored: their text stays in the body",
         Cat({Definition(0, {1200, 1200}, 0), CellCode(0), Chars("early "), Row(3, 0, Words({0, 0})), CellCode(0),
              Chars("a"), CellCode(7), Chars("-stray"), CellCode(1), Chars("b"), TableOff()}),
         "1 rows 2 columns", {}, {"early -stray", "a\tb"}},
        {"forty columns are capped at thirty-two",
         Cat({Definition(0, std::vector<uint16_t>(40, 300), 0), Row(3, 0, Zeros(80)), CellCode(0), Chars("first"),
              CellCode(31), Chars("last"), CellCode(35), Chars("gone"), TableOff()}),
         "1 rows 32 columns", {}, {"gone", "first" + std::string(31, '\t') + "last"}},
        {"a definition announcing more columns than its data holds is no table",
         Cat({Definition(0, {1200}, 0, {}, 9), Row(3, 0, Words({0})), CellCode(0), Chars("t"), TableOff()}), "", {},
         {"t"}},
        {"a definition inside a cell is ignored",
         Cat({Definition(0, {1200, 1200}, 0), Row(3, 0, Words({0, 0})), CellCode(0), Chars("a"), Definition(0, {1200}, 0),
              Chars("z"), CellCode(1), Chars("b"), TableOff(), Chars("after")}),
         "1 rows 2 columns", {}, {"az\tb", "after"}},
        {"a document that ends inside a table",
         Cat({Definition(0, {1200, 1200}, 0), Row(3, 0, Words({0, 0})), CellCode(0), Chars("a"), CellCode(1), Chars("b")}),
         "1 rows 2 columns", {}, {"a\tb"}},
        {"a table code string after the end is plain again",
         Cat({Definition(0, {1200}, 0), Row(3, 0, Words({0})), CellCode(0), Chars("in"), TableOff(), Row(3, 0, Words({0})),
              CellCode(0), Chars("out")}),
         "1 rows 1 columns", {}, {"in", "out"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TableView v = ImportRaw(c.area);
        // Without this check a failed import would look like the cases that expect no table, as
        // both leave the grid empty. ASSERT leaves the whole test, so later cases do not run after
        // such a failure.
        ASSERT_TRUE(v.imported);
        EXPECT_EQ(v.grid, c.grid);
        EXPECT_EQ(v.joins, c.joins);
        // Works on a copy with empty lines cut from the end, so the expected lists need not
        // mention closing empty paragraphs. Empty lines further up still count as differences.
        std::vector<std::string> text = v.text;
        while (!text.empty() && text.back().empty()) text.pop_back();
        EXPECT_EQ(text, c.text);
    }
}

TEST(TableImport, RepeatedBorderWordsFillTheirColumns) {
    // Imports one row of three columns in which only the border bytes vary. The caller passes the
    // host in, because the borders are read from it after the import.
    const auto import = [](const Bytes& borders, qphost::Host& host) {
        Body body;
        body.raw(Cat({Definition(0, {1200, 1200, 1200}, 0), Row(3, 0, borders), CellCode(0), Chars("a"), CellCode(1),
                      Chars("b"), CellCode(2), Chars("c"), TableOff()}));
        return ImportBytes(wp5rec::Assemble({}, body), host);
    };
    qphost::Host repeated(Options());
    qphost::Host written(Options());
    // The bytes 02 80 11 11 are a repeat form and must act like the word 0x1111 written twice.
    // Both forms are four bytes long, so the row code's length byte is 0x84 in both and only the
    // border bytes tell them apart.
    ASSERT_EQ(import({0x02, 0x80, 0x11, 0x11}, repeated).grid, "1 rows 3 columns");
    ASSERT_EQ(import(Words({0x1111, 0x1111}), written).grid, "1 rows 3 columns");
    // Column 2 has no border word in either form, so its string serves as the sample of an unset
    // border. Comparing column 0 with it proves that the equalities in the loop are not just
    // between empty borders.
    const std::string none = CellBorder(written, 0, 2);
    for (int col = 0; col < 3; ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(CellBorder(repeated, 0, col), CellBorder(written, 0, col));
    }
    EXPECT_NE(CellBorder(repeated, 0, 0), none) << "the repeated word reaches columns 0 and 1";
    EXPECT_EQ(CellBorder(repeated, 0, 1), CellBorder(repeated, 0, 0));
}

TEST(TableImport, RowHeightsHeadingRowsAndPageBreaks) {
    Body body;
    body.raw(Cat({Definition(0, {1200}, 5), Row(1, 600, Words({0})), CellCode(0), Chars("fixed"),
                  Row(3, 0, Words({0}), 3, 0xDD), CellCode(0), Chars("after the break"), TableOff()}));
    qphost::Host host(Options());
    const TableView v = ImportBytes(wp5rec::Assemble({}, body), host);
    EXPECT_EQ(v.grid, "2 rows 1 columns") << "a header-row count above the rows makes no rows of its own";
    // Heights in the codes are in 1/1200 inch and twips are 1/1440 inch, so 600 units become 600 *
    // 1.2 = 720 twips. The row's flags of 1 make the height fixed, while the second row, with
    // flags 3 and height 0, must grow by itself.
    EXPECT_EQ(Number(host, "6(24,0)", kPropHeight), HostOfTwips(720));
    EXPECT_NE(Number(host, "6(24,0)", kPropAutoGrow), 3);
    EXPECT_EQ(Number(host, "6(24,1)", kPropAutoGrow), 3);
    // The code that carries the break opens the second row, yet the property is expected on row 0,
    // the row before the break.
    EXPECT_EQ(Number(host, "6(24,0)", kPropPageBreak), 1);
    EXPECT_EQ(Number(host, "6(24,0)", kPropHeading), 1);
    EXPECT_EQ(Number(host, "6(24,1)", kPropHeading), 1);
}

TEST(TableImport, EachDocumentNumbersItsCellStylesFromZero) {
    Body body;
    for (int t = 0; t < 2; ++t)
        body.raw(Cat({Definition(0, {1200}, 0), Row(3, 0, Words({0})), CellCode(0), Chars("t"), TableOff()}));
    // The same two-table file goes into a fresh host twice in one process. A style counter that
    // outlived the first document would name the second one's styles WPTable2 and WPTable3.
    for (int document = 0; document < 2; ++document) {
        qphost::Host host(Options());
        EXPECT_EQ(ImportBytes(wp5rec::Assemble({}, body), host).cellStyles,
                  (std::vector<std::string>{"WPTable0", "WPTable1"}));
    }
}

// ---- export ---------------------------------------------------------------------------------------

// The table codes of a body, each as hex, and the characters between them
// as "text:...": what a cell holds.
std::vector<std::string> TableCodes(const Bytes& body) {
    // Walks the body code by code, gathering characters until a table code comes. Codes that are
    // not table codes are stepped over without a flush, so text on both sides of them joins into
    // one entry.
    std::vector<std::string> out;
    std::string text;
    const auto flush = [&]() {
        if (!text.empty()) out.push_back("text:" + text);
        text.clear();
    };
    for (size_t i = 0; i < body.size();) {
        const uint8_t b = body[i];
        const CWPFrame frame = FrameCode(body.data() + i, static_cast<uint32_t>(body.size() - i));
        // The frame is measured against the bytes left, and a code cut off by the end stops the
        // walk. Text gathered so far is still put out by the flush after the loop.
        if (!frame.cbWhole) break;
        if (frame.cKind == kCodeText) {
            text += static_cast<char>(b);
        } else if (frame.cbClosed && frame.cKind == CWPCode::kVariable &&
                   ((b == 0xD2 && body[i + 1] == 11) || b == 0xDC || b == 0xDD)) {
            // Pending text must go out before the code, or a cell's characters would be listed
            // after the code that follows them.
            flush();
            out.push_back(wp5export::Hex(Bytes(body.begin() + static_cast<std::ptrdiff_t>(i),
                                               body.begin() + static_cast<std::ptrdiff_t>(i + frame.cTotal))));
        }
        i += frame.Step();
    }
    flush();
    return out;
}

std::string HexOf(const Bytes& b) { return wp5export::Hex(b); }

// Hand-written export codes.
std::string DefinitionOut(const std::vector<uint16_t>& widths, uint8_t flags = 0, uint16_t headerRows = 0) {
    // Same layout as the import helper with no former columns. The 3 * n zeros cover a mask word
    // and an alignment byte for each column. Two columns make 60 data bytes: 48 up to the widths,
    // 4 of widths, 6 of zeros and the closing word.
    const size_t n = widths.size();
    Bytes d = Cat({Zeros(24), {flags, 10}, Words({static_cast<uint16_t>(n)}), Zeros(4), Words({64, 64, 78, 78}),
                   Words({headerRows}), Zeros(6)});
    for (uint16_t w : widths) wp5export::Word(d, w);
    d = Cat({d, Zeros(3 * n), Zeros(2)});
    return HexOf(Var(0xD2, 11, d));
}
std::string RowOut(const std::vector<uint16_t>& borders, uint16_t height = 0) {
    // A height of 0 stands for a row that grows by itself and gives flags 3; another height makes
    // a fixed row with flags 1.
    Bytes d = {0, 0, 0, 0x80, static_cast<uint8_t>(height ? 1 : 3)};
    wp5export::Word(d, height);
    // Two bytes for each border word: 2 columns give 0x84 and 32 columns give 0xC0.
    d.push_back(static_cast<uint8_t>(0x80 + 2 * borders.size()));
    for (uint16_t w : borders) wp5export::Word(d, w);
    return HexOf(Var(0xDC, 1, Cat({d, Zeros(2)})));
}
// The six zeros are the four spare bytes and an empty mask word, so these are the same 11 data
// bytes that the import helper makes without a mask.
Bytes CellBytes(uint8_t col, uint8_t span = 1, uint8_t rows = 1) {
    return Var(0xDC, 0, Cat({{0, col, span, rows}, Zeros(6), {0x20}}));
}
std::string CellOut(uint8_t col, uint8_t span = 1, uint8_t rows = 1) { return HexOf(CellBytes(col, span, rows)); }
std::string EndOut() { return HexOf(Var(0xDC, 2, Zeros(13))); }

struct HostCell {
    uint16_t row, col;
    const char* text;
};

// A host table in the main text, its cells' texts and its column widths
// (WordPerfect units through twips); joins and the table's own setup by
// setup(table).
template <class Setup>
void AddTable(CFText* text, uint16_t rows, uint16_t cols, const std::vector<uint16_t>& widths,
              const std::vector<HostCell>& cells, Setup setup, int16_t parallel = 0) {
    // StartTable and EndTable must enclose the work on the cells. A failed ASSERT returns from
    // this helper alone, not from the test that called it, and the macro needs a function
    // returning void.
    CFTable* table = text->StartTable(rows, cols, parallel);
    ASSERT_NE(table, nullptr);
    for (size_t i = 0; i < widths.size(); ++i)
        table->SetColWidth(static_cast<uint16_t>(i), static_cast<int32_t>(WPToHost(widths[i])), 0);
    // Runs before the cells are fetched, so joins, row heights and headings are in place when text
    // goes in.
    setup(table);
    for (const HostCell& c : cells) {
        CFText* cell = table->GetCell(c.row, c.col, 0, 0, 1);
        ASSERT_NE(cell, nullptr);
        const uint8_t paraBegin = PARA_BEGIN;
        cell->Add(&paraBegin, 1);
        wp5export::AddText(cell, c.text);
        // Sends the cell's pending text before the next cell is fetched or the table is ended.
        cell->Send();
    }
    text->EndTable();
}

void NoSetup(CFTable*) {}

TEST(TableExport, CodesOfTablesWrittenByHand) {
    struct Case {
        const char* name;
        std::function<void(CFText*)> build;
        std::vector<std::string> codes;
    } cases[] = {
        {"two by two, centred, one heading row, a fixed row of 300 units",
         [](CFText* text) {
             AddTable(text, 2, 2, {1200, 2400}, {{0, 0, "a"}, {0, 1, "b"}, {1, 0, "c"}, {1, 1, "d"}},
                      [](CFTable* t) {
                          // Centring shows up as flags 2 in the definition and the heading row as
                          // a header count of 1. The fixed height is set on row 1, so that row's
                          // code alone carries 300 and flags 1.
                          t->SetAttr(CFTable::CENTER, 1);
                          t->SetRowAttr(0, CFTable::ROW_HEADING, 1);
                          t->SetRowHeight(1, static_cast<int32_t>(WPToHost(300)), 0);
                      });
             wp5export::AddText(text, "after");
         },
         {DefinitionOut({1200, 2400}, 2, 1), RowOut({0, 0}), CellOut(0), "text:a", CellOut(1), "text:b",
          RowOut({0, 0}, 300), CellOut(0), "text:c", CellOut(1), "text:d", EndOut(), "text:after"}},
        {"a join of two rows and two columns",
         [](CFText* text) {
             // Both pairs are first and last index, rows 0 to 1 and columns 0 to 1. The top cell
             // is written with span 2 and rows 2, the lower row repeats column 0 as 0x82 without
             // text, and column 1 gets no code in either row.
             AddTable(text, 2, 3, {1200, 1200, 1200}, {{0, 0, "j"}, {0, 2, "r"}, {1, 2, "s"}},
                      [](CFTable* t) { t->JoinCells(0, 1, 0, 1); });
         },
         {DefinitionOut({1200, 1200, 1200}), RowOut({0, 0, 0}), CellOut(0, 2, 2), "text:j", CellOut(2), "text:r",
          RowOut({0, 0, 0}), CellOut(0, 0x82, 1), CellOut(2), "text:s", EndOut()}},
        {"forty columns are written as thirty-two",
         [](CFText* text) {
             AddTable(text, 1, 40, std::vector<uint16_t>(40, 300), {{0, 0, "first"}, {0, 39, "gone"}}, NoSetup);
         },
         [] {
             std::vector<std::string> codes = {DefinitionOut(std::vector<uint16_t>(32, 300)),
                                               RowOut(std::vector<uint16_t>(32, 0)), CellOut(0), "text:first"};
             // Columns 1 to 31 have no text but still get their cell codes. Column 39 lies past
             // the limit, so its text "gone" is absent from the result.
             for (uint8_t c = 1; c < 32; ++c) codes.push_back(CellOut(c));
             codes.push_back(EndOut());
             return codes;
         }()},
        {"a table in a cell: its text, and the walk of the outer table goes on after it",
         [](CFText* text) {
             CFTable* outer = text->StartTable(1, 2, 0);
             ASSERT_NE(outer, nullptr);
             for (uint16_t col = 0; col < 2; ++col) outer->SetColWidth(col, static_cast<int32_t>(WPToHost(1200)), 0);
             CFText* cell = outer->GetCell(0, 0, 0, 0, 1);
             ASSERT_NE(cell, nullptr);
             const uint8_t paraBegin = PARA_BEGIN;
             cell->Add(&paraBegin, 1);
             // The inner table is built inside the first cell while the outer one is still open,
             // so the export has to return to the outer table for "right" and then to the main
             // text for "after".
             AddTable(cell, 1, 1, {600}, {{0, 0, "inner"}}, NoSetup);
             cell = outer->GetCell(0, 1, 0, 0, 1);
             ASSERT_NE(cell, nullptr);
             cell->Add(&paraBegin, 1);
             wp5export::AddText(cell, "right");
             cell->Send();
             text->EndTable();
             wp5export::AddText(text, "after");
         },
         // The format does not nest tables: the inner one is its text.
         {DefinitionOut({1200, 1200}), RowOut({0, 0}), CellOut(0), "text:inner", CellOut(1), "text:right", EndOut(),
          "text:after"}},
        {"parallel columns wider than a column definition are written as a table",
         [](CFText* text) {
             std::vector<HostCell> cells;
             for (uint16_t c = 0; c < 16; ++c) cells.push_back({0, c, "p"});
             // The closing 1 asks for parallel columns. Sixteen of them come out as an ordinary
             // one-row table, whereas two columns, as in the tests of cell text, are written with
             // the column codes 0x87 and 0x88.
             AddTable(text, 1, 16, std::vector<uint16_t>(16, 600), cells, NoSetup, 1);
         },
         [] {
             std::vector<std::string> codes = {DefinitionOut(std::vector<uint16_t>(16, 600)),
                                               RowOut(std::vector<uint16_t>(16, 0))};
             for (uint8_t c = 0; c < 16; ++c) {
                 codes.push_back(CellOut(c));
                 codes.push_back("text:p");
             }
             codes.push_back(EndOut());
             return codes;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wp5export::Document doc;
        doc.Import(c.build);
        int16_t result = 0;
        const Bytes body = doc.ExportBody(&result);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(TableCodes(body), c.codes) << wp5export::Hex(body);
    }
}

// ---- the text of cells -----------------------------------------------------------------------

const Bytes kHardReturn = {0x0A};
// A fixed code of 9 bytes that opens and closes with 0xC1. Its second byte, 0x02, is part of the
// comparison, so another kind of tab would not match.
const Bytes kTab = {0xC1, 0x02, 0, 0, 0, 0, 0, 0, 0xC1};
// Attribute 12 is bold. C3 switches it on and C4 off, each code closed by its own first byte.
const Bytes kBoldOn = {0xC3, 0x0C, 0xC3};
const Bytes kBoldOff = {0xC4, 0x0C, 0xC4};

// One cell of a host table: its paragraphs filled by fill(cell).
using CellFill = std::function<void(CFText*)>;

// Shares its name with the builder of 16-bit words: a braced list of numbers goes to that one, a
// string comes here. Just the pointer is captured, so the string must outlive the fill; the tests
// pass literals.
CellFill Words(const char* s) {
    return [s](CFText* cell) { wp5export::AddText(cell, s); };
}

CellFill Bold(const char* s) {
    return [s](CFText* cell) {
        // Sends pending text first so that the font change covers only what is added after it.
        // Nothing here turns bold off again: ending it with the cell is what the export tests look
        // for.
        cell->Send();
        static_cast<CFFont*>(cell->GetObject(changekind::kFont, nullptr))->Set(CFFontAttributes::BOLD, 1, 1);
        wp5export::AddText(cell, s);
    };
}

// A host table of rows x cells.size() / rows cells in text, each cell
// filled by its entry (row by row).
void AddCells(CFText* text, uint16_t rows, const std::vector<CellFill>& cells, int16_t parallel = 0) {
    // Takes rows as nonzero and the number of cells as a multiple of it. With 4 cells in 2 rows,
    // cols is 2 and entry 3 goes to row 3 / 2 = 1, column 3 % 2 = 1.
    const uint16_t cols = static_cast<uint16_t>(cells.size() / rows);
    CFTable* table = text->StartTable(rows, cols, parallel);
    ASSERT_NE(table, nullptr);
    for (uint16_t col = 0; col < cols; ++col) table->SetColWidth(col, static_cast<int32_t>(WPToHost(1200)), 0);
    for (size_t i = 0; i < cells.size(); ++i) {
        CFText* cell = table->GetCell(static_cast<uint16_t>(i / cols), static_cast<uint16_t>(i % cols), 0, 0, 1);
        ASSERT_NE(cell, nullptr);
        const uint8_t paraBegin = PARA_BEGIN;
        cell->Add(&paraBegin, 1);
        // The fill may start a table of its own in this cell, coming back to AddCells through
        // Table, and has ended it by the time the cell is sent.
        cells[i](cell);
        cell->Send();
    }
    text->EndTable();
}

CellFill Table(uint16_t rows, const std::vector<CellFill>& cells, int16_t parallel = 0) {
    // Captures by value, because the fill runs later, when the list of cells it was built from may
    // be gone. Copying the list copies nested fills too, so tables can be stacked to the depth a
    // test needs.
    return [=](CFText* cell) { AddCells(cell, rows, cells, parallel); };
}

CellFill Then(const std::vector<CellFill>& parts) {
    return [=](CFText* cell) {
        for (const CellFill& part : parts) part(cell);
    };
}

CellFill ParagraphEnd() {
    return [](CFText* cell) {
        const uint8_t paraEnd = PARA_END;
        cell->Add(&paraEnd, 1);
    };
}

// The needle must appear in one unbroken piece, so an extra code in the middle of an expected run
// makes the search fail.
bool Holds(const Bytes& haystack, const Bytes& needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// A table inside a table cell loses its codes: cells are parted by a tab, rows by a hard return,
// and a further hard return comes only if text follows in the same cell. Thus "delta" is followed
// by 0x0A before "tail", but "q" directly by the next cell code. Parallel columns in a table cell
// or in a column are flattened alike, while a table in a parallel column stays a table.
TEST(TableExport, TheTextOfCellsWrittenByHand) {
    const Bytes kColumnOn = {0x87}, kColumnBreak = {0x0C}, kColumnOff = {0x88};
    struct Case {
        const char* name;
        std::function<void(CFText*)> build;
        Bytes run;  // bytes the body holds, in one piece
    } cases[] = {
        {"bold in a cell ends with the cell",
         [](CFText* text) { AddCells(text, 1, {Bold("b"), Words("n")}); },
         Cat({CellBytes(0), kBoldOn, Chars("b"), kBoldOff, CellBytes(1), Chars("n")})},
        {"a table in a cell: rows as paragraphs, cells split by tabs, the text after it on a line of its own",
         [](CFText* text) {
             AddCells(text, 1,
                      {Then({Words("before"), ParagraphEnd(),
                             Table(2, {Words("alpha"), Words("beta"), Words("gamma"), Words("delta")}),
                             Words("tail")}),
                       Words("right")});
         },
         Cat({CellBytes(0), Chars("before"), kHardReturn, Chars("alpha"), kTab, Chars("beta"), kHardReturn,
              Chars("gamma"), kTab, Chars("delta"), kHardReturn, Chars("tail"), CellBytes(1), Chars("right")})},
        {"parallel columns in a cell of a table",
         [](CFText* text) { AddCells(text, 1, {Table(1, {Words("p"), Words("q")}, 1), Words("r")}); },
         Cat({CellBytes(0), Chars("p"), kTab, Chars("q"), CellBytes(1), Chars("r")})},
        {"a table in a cell of a table in a cell",
         [](CFText* text) {
             // Two levels flatten into a single line: the innermost row gives x, tab, y, and the
             // tab of the middle table then leads to z. No hard return appears, since each inner
             // table has one row.
             AddCells(text, 1, {Table(1, {Table(1, {Words("x"), Words("y")}), Words("z")}), Words("right")});
         },
         Cat({CellBytes(0), Chars("x"), kTab, Chars("y"), kTab, Chars("z"), CellBytes(1), Chars("right")})},
        {"bold in a cell of an inner table ends with its cell",
         [](CFText* text) { AddCells(text, 1, {Table(1, {Bold("b"), Words("n")}), Words("right")}); },
         Cat({CellBytes(0), kBoldOn, Chars("b"), kBoldOff, kTab, Chars("n"), CellBytes(1)})},
        {"parallel columns in a column of parallel columns",
         [](CFText* text) { AddCells(text, 1, {Table(1, {Words("p"), Words("q")}, 1), Words("r")}, 1); },
         Cat({kColumnOn, Chars("p"), kTab, Chars("q"), kColumnBreak, Chars("r"), kColumnOff})},
        {"a table in a column of parallel columns keeps its codes",
         [](CFText* text) { AddCells(text, 1, {Table(1, {Words("t")}), Words("r")}, 1); },
         Cat({kColumnOn, Var(0xD2, 11, Cat({Zeros(24), {0, 10}, Words({1}), Zeros(4), Words({64, 64, 78, 78, 0}),
                                            Zeros(6), Words({1200}), Zeros(3), Zeros(2)})),
              Var(0xDC, 1, Cat({{0, 0, 0, 0x80, 3}, Words({0}), {0x82}, Words({0}), Zeros(2)})), CellBytes(0),
              Chars("t"), Var(0xDC, 2, Zeros(13)), kColumnBreak, Chars("r"), kColumnOff})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wp5export::Document doc;
        doc.Import(c.build);
        int16_t result = 0;
        const Bytes body = doc.ExportBody(&result);
        EXPECT_EQ(result, 1);
        EXPECT_TRUE(Holds(body, c.run)) << wp5export::Hex(body) << "\nwants " << wp5export::Hex(c.run);
    }
}

TEST(TableExport, AnEmptyTableEndsAtOnce) {
    wp5export::Document doc;
    doc.Import([](CFText* text) {
        // No rows at all: the definition code must be left out too, and the text after the table
        // must still be written.
        CFTable* table = text->StartTable(0, 2, 0);
        ASSERT_NE(table, nullptr);
        text->EndTable();
        wp5export::AddText(text, "after");
    });
    const Bytes body = doc.ExportBody();
    EXPECT_EQ(TableCodes(body), (std::vector<std::string>{"text:after"})) << wp5export::Hex(body);
}

TEST(TableExport, BordersOfTheCellsGoIntoTheRowCode) {
    wp5export::Document doc;
    doc.Import([](CFText* text) {
        CFTable* table = text->StartTable(1, 2, 0);
        ASSERT_NE(table, nullptr);
        for (uint16_t col = 0; col < 2; ++col) {
            CFText* cell = table->GetCell(0, col, 0, 0, 1);
            ASSERT_NE(cell, nullptr);
            CFCell* layout = dynamic_cast<CFCell*>(cell->GetLayout());
            ASSERT_NE(layout, nullptr);
            if (col == 0) {
                layout->cBorder.cTop.Set(CFLine::LINE_SOLID, 1);
                layout->cBorder.cRight.Set(CFLine::LINE_DOUBLE1, 1);
            } else {
                layout->cBorder.cLeft.Set(CFLine::LINE_SOLID, 1);
                layout->cBorder.cBottom.Set(CFLine::LINE_SOLID, 1);
            }
            const uint8_t paraBegin = PARA_BEGIN;
            cell->Add(&paraBegin, 1);
            wp5export::AddText(cell, col == 0 ? "a" : "b");
            cell->Send();
        }
        text->EndTable();
    });
    const std::vector<std::string> codes = TableCodes(doc.ExportBody());
    // The first entry is the definition and the second the row code, so two must exist before the
    // index is used. No widths are set in this test, and the definition is not compared.
    ASSERT_GE(codes.size(), 2u);
    // Each side's 3-bit line code: top single (1), right double (2 << 11);
    // left single (1 << 3), bottom single (1 << 8).
    EXPECT_EQ(codes[1], RowOut({0x1001, 0x0108}));
}

// ---- round trips ---------------------------------------------------------------------------------

TEST(TableRoundTrip, ImportExportImportKeepsTheGrid) {
    Body body;
    body.line("Before the table.");
    // The word 0x0909 is 1 | 1 << 3 | 1 << 8 | 1 << 11, a single line on all four sides. The join
    // starts in the second row and covers columns 0 and 1 of two rows, which the view reports as
    // "1 0 rows 2 columns 2".
    body.raw(Cat({Definition(0, {2400, 1200, 1200}, 1), Row(3, 0, Words({0x0909, 0x0909, 0x0909})), CellCode(0),
                  Chars("Name"), CellCode(1), Chars("Count"), CellCode(2), Chars("Total"),
                  Row(1, 480, Words({0x0909, 0x0909, 0x0909})), CellCode(0, 2, 2), Chars("joined"), CellCode(2),
                  Chars("7"), Row(3, 0, Words({0x0909, 0x0909, 0x0909})), CellCode(0, 0x82, 1), CellCode(2),
                  Chars("8"), TableOff()}));
    body.line("After the table.");
    qptest::TempDir dir;
    WriteFile(dir.file("in.wp"), wp5rec::Assemble({}, body));

    qphost::Host first(Options());
    ASSERT_TRUE(ImportInto(first, dir.file("in.wp")));
    const qphost::RoadResult out = first.Export(dir.file("out.wp"), "wp5filter", 123);
    ASSERT_TRUE(out.success) << out.error << " " << out.stage << " " << out.code;
    qphost::Host second(Options());
    ASSERT_TRUE(ImportInto(second, dir.file("out.wp")));

    const TableView a = View(first);
    const TableView b = View(second);
    EXPECT_EQ(a.grid, "3 rows 3 columns");
    // Comparing the two imports shows only that they agree; the literal grid and join checked on
    // the first one make sure that they do not agree on a wrong result.
    EXPECT_EQ(b.grid, a.grid);
    EXPECT_EQ(b.joins, a.joins);
    EXPECT_EQ(a.joins, (std::vector<std::string>{"1 0 rows 2 columns 2"}));
    EXPECT_EQ(b.text, a.text);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        const std::string r = "6(24," + std::to_string(row) + ")";
        EXPECT_EQ(Number(second, r, kPropHeading), Number(first, r, kPropHeading));
        EXPECT_EQ(Number(second, r, kPropHeight), Number(first, r, kPropHeight));
        EXPECT_EQ(Number(second, r, kPropAutoGrow), Number(first, r, kPropAutoGrow));
        // The cells under the join (but its first) show no border of their own.
        for (int col = 0; col < 3; ++col) {
            // Compares six of the nine cells: row 0, column 2 and the join's first cell (1, 0).
            // Cells (1, 1), (2, 0) and (2, 1) are left out.
            if (row == 0 || col == 2 || (row == 1 && col == 0)) {
                EXPECT_EQ(CellBorder(second, row, col), CellBorder(first, row, col)) << col;
            }
        }
    }
    for (int col = 0; col < 3; ++col) {
        const std::string c = "6(43," + std::to_string(col) + ")";
        EXPECT_EQ(Number(second, c, kPropWidth), Number(first, c, kPropWidth)) << col;
    }
    // Pins the height to a value, 480 * 1.2 = 576 twips, because the comparison in the loop would
    // also hold if both hosts lacked the property.
    EXPECT_EQ(Number(first, "6(24,1)", kPropHeight), HostOfTwips(576));
    // The cell style's margins come back as they were read.
    for (uint16_t margin : {14, 15, 16, 17})
        EXPECT_EQ(Number(second, "6:WPTable0", margin), Number(first, "6:WPTable0", margin)) << margin;
}

// The words of a content in a dump, in order; a bold one marked "*".
std::vector<std::string> ContentWords(const std::string& dump, const std::string& content) {
    std::vector<std::string> words;
    bool in = false;
    for (const std::string& line : Lines(dump)) {
        // A line with exactly two spaces before the word content starts a new block, so reading
        // stops when the next content begins.
        if (line.rfind("  content \"", 0) == 0) {
            in = line == "  content \"" + content + "\"";
            continue;
        }
        if (!in) continue;
        const std::string t = Trim(line);
        if (t.rfind("text \"", 0) == 0) {
            std::istringstream text(t.substr(6, t.find('"', 6) - 6));
            for (std::string w; text >> w;) words.push_back(w);
        } else if (t == "31 bold = 1 local" && !words.empty()) {
            // The mark goes to the last word read, as the bold line follows the text line it
            // belongs to. In a bold run of several words just the final one gets the star, which
            // is why the test uses one-word runs.
            words.back() += "*";
        }
    }
    return words;
}

// The content of the cell (row, col) of the first table of a dump.
std::string CellContent(const std::string& dump, int row, int col) {
    const std::vector<std::string> lines = Lines(dump);
    // The closing space keeps column 1 from matching column 10. The content's name is then
    // expected on the very next line; if it is not there the search goes on, and an empty string
    // means that no such cell was found.
    const std::string cell = "cell " + std::to_string(row) + " " + std::to_string(col) + " ";
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (Trim(lines[i]).rfind(cell, 0) != 0) continue;
        const std::string t = Trim(lines[i + 1]);
        if (t.rfind("text \"", 0) == 0) return t.substr(6, t.find('"', 6) - 6);
    }
    return "";
}

TEST(TableRoundTrip, ATableInACellKeepsItsWordsInTheOuterCell) {
    wp5export::Document doc;
    doc.Import([](CFText* text) {
        AddCells(text, 1,
                 {Then({Words("before"), ParagraphEnd(),
                        Table(2, {Words("alpha"), Bold("beta"), Words("gamma"), Table(1, {Words("d1"), Words("d2")})}),
                        Words("tail")}),
                  Words("right")});
        wp5export::AddText(text, "after");
    });
    int16_t result = 0;
    const Bytes body = doc.ExportBody(&result);
    EXPECT_EQ(result, 1);
    Body area;
    // ExportBody gives the text area alone, so it is wrapped into a complete file again before the
    // second import.
    area.raw(body);
    qphost::Host second(Options());
    const TableView view = ImportBytes(wp5rec::Assemble({}, area), second);
    ASSERT_TRUE(view.imported);
    const std::string dump = second.Dump();
    EXPECT_EQ(view.grid, "1 rows 2 columns");
    // The first and last places found are the same, so the dump holds a single grid line. That one
    // exists at all follows from the grid check just before.
    EXPECT_EQ(dump.find("grid "), dump.rfind("grid ")) << "one table only";
    // Shows the order of the flattened words through two inner levels, and that bold covers "beta"
    // but has ended by "gamma".
    EXPECT_EQ(ContentWords(dump, CellContent(dump, 0, 0)),
              (std::vector<std::string>{"before", "alpha", "beta*", "gamma", "d1", "d2", "tail"}));
    EXPECT_EQ(ContentWords(dump, CellContent(dump, 0, 1)), (std::vector<std::string>{"right"}));
    // The main text must hold just the paragraph after the table, so a word of the inner tables
    // that slipped out of its cell would show up here.
    const std::vector<std::string> main = ContentWords(dump, "Text1");
    EXPECT_EQ(main, (std::vector<std::string>{"after"}));
}

}  // namespace
