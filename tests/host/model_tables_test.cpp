// Tables: the grid of a table or of parallel columns, its inserts and
// counts, cells with their layouts and texts, joins, formulas, range marks,
// the limits, the defaults of rows, columns and cells, the text view and
// the dump; and a table imported and read back through command blocks.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "blackbox/wire/callbacks.h"
#include "tests/host/model_fixture.h"
#include "tests/host/session_blocks.h"

namespace {

using modeltest::kPt;
using modeltest::L;
using modeltest::S;
using modeltest::W;
using qphost::Value;
using Answers = std::vector<Value>;

constexpr uint16_t kRow = 24;
constexpr uint16_t kColumn = 43;
constexpr uint32_t kTextWidth = 468 * kPt;

class TablesTest : public modeltest::NamedObjectsTest {
protected:
    // A new table (429) or parallel columns (531) made under the foundry,
    // its layout and content selected (five levels).
    std::string NewTable(uint16_t kind = 429) {
        Foundry();
        const std::string name = Create({W(kind)});
        OpenTable(name);
        return name;
    }
    void OpenTable(const std::string& name, bool foundry = false) {
        if (foundry) Foundry();
        EXPECT_EQ(Select({W(6), S(name)}), 1) << name;
        EXPECT_EQ(Select({W(106)}), 1);
    }
    void CloseTable() { Deselect(5); }
    uint16_t Insert(uint16_t part, uint16_t count, uint16_t after) {
        return Run(5, {W(part), W(1), W(count), W(after), W(0)});
    }
    uint16_t Cell(uint16_t row, uint16_t col) { return Select({W(6), W(25), W(row), W(col)}); }
    uint16_t Row(uint16_t row) { return Select({W(6), W(kRow), W(row)}); }
    uint16_t Column(uint16_t col) { return Select({W(6), W(kColumn), W(col)}); }
    // The first response of a command that answers 1; "<none>" otherwise.
    Value First(uint16_t verb, std::vector<Value> args) {
        if (Run(verb, std::move(args)) != 1 || responses.empty()) return S("<none>");
        return responses[0];
    }
    // The formula of a cell, asked at the table's formula object.
    Value Formula(uint16_t row, uint16_t col) {
        Objects({318});
        const Value f = First(61, {W(row), W(col)});
        Deselect();
        return f;
    }
    void SetFormula(uint16_t row, uint16_t col, const std::string& formula) {
        Objects({318});
        EXPECT_EQ(Run(94, {W(row), W(col), S(formula)}), 1);
        Deselect();
    }
    // A cell property read under the table's content.
    Value CellValue(uint16_t row, uint16_t col, uint16_t property) {
        EXPECT_EQ(Cell(row, col), 1);
        const Value v = Get(property);
        Deselect();
        return v;
    }
};

TEST_F(TablesTest, ANewTableIsEmptyAndInsertsCountRowsAndColumns) {
    const std::string table = NewTable();
    EXPECT_EQ(table, "Table1");
    EXPECT_EQ(Get(87), W(0));
    EXPECT_EQ(Get(86), W(0));
    EXPECT_EQ(Get(479), W(0)) << "a table, not parallel columns";
    EXPECT_EQ(Insert(kRow, 3, 0), 1);
    EXPECT_EQ(Insert(kColumn, 2, 0), 1);
    EXPECT_EQ(Insert(kRow, 0, 0), 1) << "no rows: nothing";
    EXPECT_EQ(Get(87), W(3));
    EXPECT_EQ(Get(86), W(2));
    // The layout's 86 is its text columns, not the grid's.
    ASSERT_EQ(Select({W(6)}), 1);
    EXPECT_EQ(Get(29), S(table));
    EXPECT_EQ(Get(86), W(1));
    Deselect();
    CloseTable();
    // Inserts are taken at the layout as well.
    Foundry();
    ASSERT_EQ(Select({W(6), S(table)}), 1);
    EXPECT_EQ(Insert(kRow, 2, 0xFFFF), 1);
    Deselect(4);
    OpenTable(table, true);
    EXPECT_EQ(Get(87), W(5));
    CloseTable();

    const std::string columns = NewTable(531);
    EXPECT_EQ(columns, "Columns1");
    EXPECT_EQ(Get(479), W(5));
    CloseTable();
    EXPECT_EQ(store.EmbeddedKindOf(columns), qphost::Store::EmbeddedKind::ParallelColumns);
    EXPECT_TRUE(store.Unmodelled().empty()) << store.Unmodelled()[0];
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// Rows inserted after row `after` of a table of `rows`: the first goes to
// `at`, and what sat from there on (row properties, formulas) moves on.
TEST_F(TablesTest, InsertsGoAfterTheirRowAndMoveWhatFollows) {
    struct {
        uint16_t rows, after, at;
    } cases[] = {
        {0, 0, 0}, {0, 9, 0}, {3, 0, 1}, {3, 1, 2}, {3, 2, 3}, {3, 7, 3}, {3, 0xFFFF, 3},
    };
    for (const auto& c : cases) {
        store.Clear();
        const std::string table = NewTable();
        Insert(kRow, c.rows, 0);
        Insert(kColumn, 1, 0);
        for (uint16_t r = 0; r < c.rows; ++r) {
            Row(r);
            Set(12, L((r + 1) * kPt));
            Deselect();
            SetFormula(r, 0, "row " + std::to_string(r));
        }
        ASSERT_EQ(Insert(kRow, 2, c.after), 1);
        EXPECT_EQ(Get(87), W(c.rows + 2));
        for (uint16_t r = 0; r < c.rows; ++r) {
            const uint16_t now = r >= c.at ? r + 2 : r;
            EXPECT_EQ(Formula(now, 0), S("row " + std::to_string(r)))
                << c.rows << " after " << c.after << ": row " << r;
            Row(now);
            EXPECT_EQ(Get(12), L((r + 1) * kPt)) << c.rows << " after " << c.after << ": row " << r;
            Deselect();
        }
        for (uint16_t r = c.at; r < c.at + 2; ++r) {
            EXPECT_EQ(Formula(r, 0), S("")) << c.rows << " after " << c.after;
            Row(r);
            EXPECT_EQ(Why(12), 2) << c.rows << " after " << c.after << ": inserted row " << r;
            Deselect();
        }
        CloseTable();
        // The moved objects are found by their new paths.
        if (c.rows == 3 && c.at == 1) {
            const std::string grid = "522/84/84/6:" + table + "/106/";
            EXPECT_EQ(store.Property(grid + "6(24,1)", 12), nullptr);
            ASSERT_NE(store.Property(grid + "6(24,3)", 12), nullptr);
            EXPECT_EQ(*store.Property(grid + "6(24,3)", 12), L(2 * kPt));
            ASSERT_NE(store.Property(grid + "6(24,4)", 12), nullptr);
            EXPECT_EQ(*store.Property(grid + "6(24,4)", 12), L(3 * kPt));
        }
    }
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// A grid grown a few rows or columns at a time at its end (as a resize
// does when cells arrive beyond it) keeps every cell, join and range mark
// where it was; a later insert inside the grid still moves them.
TEST_F(TablesTest, AppendedRowsAndColumnsLeaveTheGridInPlace) {
    struct {
        uint16_t step, after;  // rows or columns per append; after: 0xFFFF or the last
        bool rows;
    } cases[] = {{1, 0xFFFF, true}, {1, 0, true}, {3, 0xFFFF, true},
                 {1, 0xFFFF, false}, {2, 0, false}};
    for (const auto& c : cases) {
        store.Clear();
        NewTable();
        const uint16_t other = c.rows ? kColumn : kRow;
        const uint16_t part = c.rows ? kRow : kColumn;
        ASSERT_EQ(Insert(other, 3, 0), 1);
        std::vector<Value> names;
        uint16_t have = 0;
        for (uint16_t line = 0; line < 6; ++line) {
            if (line >= have) {
                const uint16_t after = c.after == 0xFFFF || have == 0 ? c.after : have - 1;
                ASSERT_EQ(Insert(part, c.step, after), 1) << line;
                have = static_cast<uint16_t>(have + c.step);
            }
            const uint16_t r = c.rows ? line : 1, col = c.rows ? 1 : line;
            ASSERT_EQ(Cell(r, col), 1);
            names.push_back(Get(29));
            Deselect();
            SetFormula(r, col, "f" + std::to_string(line));
            if (line == 2) {
                EXPECT_EQ(Run(45, {W(c.rows ? 1 : 0), W(c.rows ? 0 : 1), W(c.rows ? 2 : 0),
                                   W(c.rows ? 0 : 2)}),
                          1);
            }
        }
        const Value mark = c.rows ? First(68, {W(309), W(1), W(1), W(2), W(1)})
                                  : First(68, {W(309), W(1), W(1), W(1), W(2)});
        ASSERT_EQ(mark.type, Value::Type::String);
        EXPECT_EQ(Get(c.rows ? 87 : 86), W(have));
        EXPECT_EQ(Get(c.rows ? 86 : 87), W(3));
        for (uint16_t line = 0; line < 6; ++line) {
            const uint16_t r = c.rows ? line : 1, col = c.rows ? 1 : line;
            EXPECT_EQ(CellValue(r, col, 29), names[line]) << c.step << " line " << line;
            EXPECT_EQ(Formula(r, col), S("f" + std::to_string(line))) << line;
        }
        // The join covers lines 1 and 2 of the first row or column.
        const uint16_t jr = c.rows ? 1 : 0, jc = c.rows ? 0 : 1;
        EXPECT_EQ(CellValue(jr, jc, c.rows ? 301 : 302), W(2)) << c.step;
        // One line inserted after line 0 moves lines 1 on, the join and the mark with them.
        ASSERT_EQ(Insert(part, 1, 0), 1);
        for (uint16_t line = 0; line < 6; ++line) {
            const uint16_t now = line == 0 ? 0 : static_cast<uint16_t>(line + 1);
            const uint16_t r = c.rows ? now : 1, col = c.rows ? 1 : now;
            EXPECT_EQ(CellValue(r, col, 29), names[line]) << c.step << " moved line " << line;
            EXPECT_EQ(Formula(r, col), S("f" + std::to_string(line))) << line;
        }
        EXPECT_EQ(CellValue(c.rows ? 2 : 0, c.rows ? 0 : 2, c.rows ? 301 : 302), W(2));
        CloseTable();
        Foundry();
        ASSERT_EQ(Select({W(317), mark}), 1);
        EXPECT_EQ(Get(24), W(c.rows ? 2 : 1));
        EXPECT_EQ(Get(43), W(c.rows ? 1 : 2));
        Deselect();
        Deselect(3);
    }
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(TablesTest, TheGridStopsAt32767RowsAnd255Columns) {
    NewTable();
    EXPECT_EQ(Insert(kRow, 32767, 0), 1);
    EXPECT_EQ(Insert(kRow, 1, 0xFFFF), 0) << "a row beyond the limit";
    EXPECT_EQ(Insert(kColumn, 200, 0), 1);
    EXPECT_EQ(Insert(kColumn, 56, 0), 0) << "256 columns";
    EXPECT_EQ(Insert(kColumn, 55, 0), 1);
    EXPECT_EQ(Get(87), W(32767));
    EXPECT_EQ(Get(86), W(255));
    // Selects beyond the grid grow it; beyond the limits they fail.
    EXPECT_EQ(Row(32767), 0);
    EXPECT_EQ(Set(12, L(kPt)), 0) << "absorbed";
    Deselect();
    EXPECT_EQ(Cell(0, 255), 0);
    Deselect();
    EXPECT_EQ(Cell(32766, 254), 1);
    Deselect();
    CloseTable();
    store.Clear();
    NewTable();
    EXPECT_EQ(Cell(2, 1), 1);
    Deselect();
    EXPECT_EQ(Column(3), 1);
    Deselect();
    EXPECT_EQ(Get(87), W(3));
    EXPECT_EQ(Get(86), W(4));
    CloseTable();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(TablesTest, CellsHaveALayoutNameAndATextOfTheirOwn) {
    const std::string table = NewTable();
    Insert(kRow, 2, 0);
    Insert(kColumn, 2, 0);
    // The filter's sequence: the cell's layout name, its content's name.
    ASSERT_EQ(Cell(0, 0), 1);
    const Value layout = Get(29);
    ASSERT_EQ(Select({W(106)}), 1);
    const Value text = Get(29);
    EXPECT_EQ(Get(109), S("Text"));
    Text("a1");
    Para();
    Deselect();
    EXPECT_EQ(Get(106), text) << "the same name on the cell";
    Deselect();
    EXPECT_EQ(layout, S("Cell1"));
    EXPECT_EQ(text, S("Text1"));
    ASSERT_EQ(Cell(1, 1), 1);
    const Value other = Get(106);  // made when first asked
    EXPECT_NE(other, text);
    EXPECT_NE(Get(29), layout);
    Deselect();
    CloseTable();

    // The layout by its name, from anywhere; the layout of its content.
    Foundry();
    ASSERT_EQ(Select({W(6), layout}), 1);
    Set(14, L(5 * kPt));
    ASSERT_EQ(Select({W(106)}), 1);
    EXPECT_EQ(Get(29), text);
    ASSERT_EQ(Select({W(6)}), 1);
    EXPECT_EQ(Get(29), layout);
    Deselect(3);
    // The text by its name, as a filter writes it.
    ASSERT_EQ(Select({W(106), text}), 1);
    Text("more");
    Deselect();
    Deselect(3);
    ASSERT_NE(store.ContentFribs(text.text), nullptr);
    EXPECT_EQ(store.ContentFribs(text.text)->size(), 3u);

    // The same cell under the content and under the layout itself.
    OpenTable(table, true);
    EXPECT_EQ(CellValue(0, 0, 14), L(5 * kPt));
    Deselect();
    ASSERT_EQ(Cell(0, 0), 1);
    EXPECT_EQ(Get(29), layout);
    EXPECT_EQ(Why(14), 1);
    Deselect();
    Deselect(4);
    EXPECT_EQ(store.EmbeddedKindOf(layout.text), qphost::Store::EmbeddedKind::Unknown);
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(TablesTest, JoinsDecideWhichCellsExistAndWhatTheyJoin) {
    NewTable();
    Insert(kRow, 3, 0);
    Insert(kColumn, 3, 0);
    struct {
        uint16_t r1, c1, r2, c2;
        uint16_t answer;
    } joins[] = {
        {0, 0, 1, 1, 1},
        {0, 0, 1, 1, 1},  // the same again
        {1, 1, 2, 2, 0},  // overlaps
        {2, 0, 2, 0, 1},  // one cell: no join
        {2, 1, 1, 2, 0},  // reversed
        {0, 2, 3, 2, 0},  // past the last row
        {0, 2, 2, 2, 1},  // a column
    };
    for (const auto& j : joins) {
        EXPECT_EQ(Run(45, {W(j.r1), W(j.c1), W(j.r2), W(j.c2)}), j.answer)
            << j.r1 << ',' << j.c1 << '-' << j.r2 << ',' << j.c2;
    }
    struct {
        uint16_t row, col;
        uint16_t exists, rows, cols;
    } cells[] = {
        {0, 0, 1, 2, 2}, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0},
        {0, 2, 1, 3, 1}, {1, 2, 0, 0, 0}, {2, 0, 1, 1, 1}, {2, 1, 1, 1, 1},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(First(93, {W(c.row), W(c.col)}), W(c.exists)) << c.row << ',' << c.col;
        EXPECT_EQ(CellValue(c.row, c.col, 301), W(c.rows)) << c.row << ',' << c.col;
        EXPECT_EQ(CellValue(c.row, c.col, 302), W(c.cols)) << c.row << ',' << c.col;
    }
    EXPECT_EQ(First(93, {W(3), W(0)}), W(0)) << "outside the grid";
    EXPECT_EQ(First(93, {W(0), W(3)}), W(0));
    // A row inserted inside a join makes it taller; a column after its first
    // column wider, and moves the join to the right of it.
    Insert(kRow, 1, 0);
    Insert(kColumn, 1, 0);
    EXPECT_EQ(CellValue(0, 0, 301), W(3));
    EXPECT_EQ(CellValue(0, 0, 302), W(3));
    EXPECT_EQ(CellValue(0, 3, 301), W(4));
    EXPECT_EQ(First(93, {W(0), W(2)}), W(0));
    EXPECT_EQ(First(93, {W(0), W(3)}), W(1));
    EXPECT_EQ(First(93, {W(3), W(2)}), W(1));
    EXPECT_EQ(Run(45, {W(0), W(0), W(1)}), 0) << "three words";
    CloseTable();
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(TablesTest, FormulasAreKeptPerCellAndMoveWithIt) {
    NewTable();
    Insert(kRow, 2, 0);
    Insert(kColumn, 2, 0);
    // At the cell's formula object, as a cell sends and fetches it.
    ASSERT_EQ(Cell(1, 0), 1);
    Objects({318});
    EXPECT_EQ(Run(94, {W(1), W(0), S("=A1*2")}), 1);
    EXPECT_EQ(First(61, {W(1), W(0)}), S("=A1*2"));
    Deselect(2);
    // At the table's: any cell of the grid.
    EXPECT_EQ(Formula(1, 0), S("=A1*2"));
    EXPECT_EQ(Formula(0, 1), S("")) << "none";
    SetFormula(0, 1, "x");
    EXPECT_EQ(Formula(0, 1), S("x"));
    SetFormula(0, 1, "");
    EXPECT_EQ(Formula(0, 1), S("")) << "removed";
    Objects({318});
    EXPECT_EQ(Run(94, {W(2), W(0), S("y")}), 0) << "outside the grid";
    EXPECT_EQ(Run(61, {W(0), W(2)}), 0);
    EXPECT_TRUE(responses.empty());
    Deselect();
    EXPECT_EQ(Get(87), W(2)) << "a formula does not grow the grid";
    Insert(kRow, 1, 0);
    EXPECT_EQ(Formula(2, 0), S("=A1*2"));
    EXPECT_EQ(Formula(1, 0), S(""));
    Objects({318});
    EXPECT_EQ(Run(61, {W(1)}), 0) << "one word";
    Deselect();
    CloseTable();
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(TablesTest, RangeMarksAreNamedAndAnswerTheirRange) {
    const std::string table = NewTable();
    Insert(kRow, 5, 0);
    Insert(kColumn, 3, 0);
    const Value first = First(68, {W(309), W(2), W(1), W(3), W(1)});
    ASSERT_EQ(first.type, Value::Type::String);
    struct {
        uint16_t row, col, rows, cols;
    } refused[] = {{0, 0, 0, 1}, {0, 0, 1, 0}, {3, 0, 3, 1}, {0, 2, 1, 2}};
    for (const auto& m : refused) {
        EXPECT_EQ(Run(68, {W(309), W(m.row), W(m.col), W(m.rows), W(m.cols)}), 0) << m.row;
        EXPECT_TRUE(responses.empty());
    }
    const Value second = First(68, {W(309), W(0), W(0), W(1), W(3)});
    // A mark placed on a cell is no range mark.
    Cell(4, 2);
    EXPECT_EQ(Run(68, {W(309)}), 1);
    const Value cellMark = responses.at(0);
    Deselect();
    EXPECT_EQ(Run(110, {W(309)}), 1);
    EXPECT_EQ(responses, (Answers{first, second}));
    Cell(4, 2);
    EXPECT_EQ(Run(110, {W(309)}), 1);
    EXPECT_EQ(responses, Answers{cellMark});
    Deselect();
    // A row inserted inside the first range makes it taller.
    Insert(kRow, 1, 2);
    CloseTable();

    Foundry();
    struct {
        Value mark;
        uint16_t row, col, rows, cols;
    } ranges[] = {{first, 2, 1, 4, 1}, {second, 0, 0, 1, 3}};
    for (const auto& m : ranges) {
        ASSERT_EQ(Select({W(317), m.mark}), 1) << m.mark.text;
        EXPECT_EQ(Get(24), W(m.row));
        EXPECT_EQ(Get(43), W(m.col));
        EXPECT_EQ(Get(87), W(m.rows));
        EXPECT_EQ(Get(86), W(m.cols));
        Deselect();
    }
    EXPECT_EQ(Select({W(317), S("NoSuchMark")}), 0);
    Deselect();
    Deselect(3);
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(TablesTest, RowsColumnsAndCellsAnswerDefaultsAndTheTablesValues) {
    Foundry();
    // Cell layout styles: a default one for the table and another for a cell.
    for (const char* style : {"Shaded", "Boxed", "Plain"}) Create({W(9), S(style), W(25)});
    Create({W(9), S("Grid"), W(23)});
    Create({W(9), S("Box"), W(8)});
    Select({W(6), S("Shaded")});
    Set(14, L(3 * kPt));
    Set(15, L(1 * kPt));
    Deselect();
    Select({W(6), S("Boxed")});
    Set(14, L(6 * kPt));
    Deselect();
    Deselect(3);
    struct Case {
        const char* what;
        std::vector<Value> select;  // under the content; empty: the content
        uint16_t property;
        Value value;
    };
    const std::vector<Value> row{W(6), W(kRow), W(0)};
    const std::vector<Value> column{W(6), W(kColumn), W(1)};
    const std::vector<Value> cell{W(6), W(25), W(0), W(0)};
    const Case defaults[] = {
        {"content", {}, 277, L(0)},         {"content", {}, 276, L(kTextWidth / 4)},
        {"content", {}, 297, S("")},        {"content", {}, 30, W(1)},
        {"content", {}, 193, W(0)},         {"row", row, 12, L(0)},
        {"row", row, 467, W(1)},            {"row", row, 97, W(0)},
        {"row", row, 193, W(0)},            {"row", row, 73, W(0)},
        {"row", row, 304, W(0)},            {"column", column, 11, L(kTextWidth / 4)},
        {"column", column, 467, W(1)},      {"cell", cell, 14, L(0)},
        {"cell", cell, 17, L(0)},           {"cell", cell, 129, W(0)},
        {"cell", cell, 322, W(0)},          {"cell", cell, 325, S("")},
        {"cell", cell, 301, W(1)},          {"cell", cell, 302, W(1)},
    };
    // With the table's values set: rows and columns take them.
    const Case set[] = {
        {"row", row, 12, L(20 * kPt)},   {"row", row, 193, W(3)},
        {"row", row, 73, W(1)},          {"column", column, 11, L(90 * kPt)},
        {"cell", cell, 14, L(3 * kPt)},  {"cell", cell, 15, L(1 * kPt)},
        {"cell", cell, 16, L(0)},
    };
    const std::string table = NewTable();
    Insert(kRow, 2, 0);
    Insert(kColumn, 4, 0);
    auto check = [&](const Case& c) {
        if (!c.select.empty()) {
            ASSERT_EQ(Select(c.select), 1) << c.what;
        }
        EXPECT_EQ(Get(c.property), c.value) << c.what << ' ' << c.property;
        if (!c.select.empty()) Deselect();
    };
    for (const Case& c : defaults) check(c);
    Set(277, L(20 * kPt));
    Set(276, L(90 * kPt));
    Set(193, W(3));
    Set(297, S("Shaded"));
    Select({W(6)});
    Set(382, W(1));
    Deselect();
    for (const Case& c : set) check(c);
    // A cell: its own value, then its style's, then the table's default.
    Select(cell);
    EXPECT_EQ(Why(14), 2) << "from the default cell layout";
    Set(9, S("Boxed"));
    EXPECT_EQ(Get(14), L(6 * kPt));
    EXPECT_EQ(Get(15), L(1 * kPt)) << "what its style does not hold";
    Set(14, L(9 * kPt));
    EXPECT_EQ(Get(14), L(9 * kPt));
    EXPECT_EQ(Why(14), 1);
    Deselect();
    // A row's own height.
    Select(row);
    Set(12, L(30 * kPt));
    EXPECT_EQ(Get(12), L(30 * kPt));
    Deselect();
    CloseTable();
    // Layout styles of cells and tables answer as cells and tables.
    Foundry();
    const struct {
        const char* style;
        Value margin;
    } styles[] = {{"Plain", L(0)}, {"Grid", L(0)}, {"Box", L(72 * kPt)}};
    for (const auto& s : styles) {
        ASSERT_EQ(Select({W(6), S(s.style)}), 1);
        EXPECT_EQ(Get(16), s.margin) << s.style;
        Deselect();
    }
    Select({W(6), S(table)});
    EXPECT_EQ(Get(14), L(0)) << "the table's layout";
    EXPECT_EQ(Get(273), W(0));
    Deselect();
    Deselect(3);
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// A table in the text: a line per row, its cells separated by tabs.
TEST_F(TablesTest, TheTextViewShowsATableRowByRow) {
    Foundry();
    const std::string body = Create({W(18)});
    Deselect(3);
    Run(187, {W(106), S(body)});
    const std::string table = NewTable();
    Insert(kRow, 3, 0);
    Insert(kColumn, 3, 0);
    Run(45, {W(1), W(0), W(1), W(1)});
    const char* texts[3][3] = {{"a1", "b1", ""}, {"joined", nullptr, "c2"}, {nullptr, "b3", nullptr}};
    for (uint16_t r = 0; r < 3; ++r) {
        for (uint16_t c = 0; c < 3; ++c) {
            if (texts[r][c] == nullptr) continue;
            Cell(r, c);
            Select({W(106)});
            Text(texts[r][c]);
            Para();
            Deselect(2);
        }
    }
    CloseTable();
    Objects({522, 84});
    Select({W(18), S(body)});
    Text("before");
    Run(55, {S(table)});
    Text("after");
    Para();
    Deselect(3);
    EXPECT_EQ(store.TextView(), "before\na1\tb1\t\njoined\t\tc2\n\tb3\t\nafter\n");
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// A table that is the document's main body (its content the root, as a
// worksheet's is): the same lines, and nothing is lost after the grid.
TEST_F(TablesTest, TheTextViewShowsATableThatIsTheMainBody) {
    struct Case {
        const char* what;
        uint16_t rows, cols;
        std::vector<std::vector<const char*>> texts;  // null: no text made
        bool join;                                     // (0, 0)-(0, 1)
        const char* view;
    };
    const Case cases[] = {
        {"an empty grid", 0, 0, {}, false, ""},
        {"one cell", 1, 1, {{"only"}}, false, "only\n"},
        {"cells with and without text",
         2, 3, {{"a1", nullptr, "c1"}, {nullptr, "b2", ""}}, false, "a1\t\tc1\n\tb2\t\n"},
        {"a joined row", 2, 2, {{"wide", nullptr}, {"a2", "b2"}}, true, "wide\t\na2\tb2\n"},
        {"paragraphs in a cell", 1, 2, {{"x\ny", "z"}}, false, "x y\tz\n"},
    };
    for (const Case& k : cases) {
        store.Clear();
        const std::string table = NewTable();
        const Value content = Get(29);
        ASSERT_EQ(content.type, Value::Type::String) << k.what;
        if (k.rows > 0) Insert(kRow, k.rows, 0);
        if (k.cols > 0) Insert(kColumn, k.cols, 0);
        if (k.join) Run(45, {W(0), W(0), W(0), W(1)});
        for (uint16_t r = 0; r < k.texts.size(); ++r) {
            for (uint16_t c = 0; c < k.texts[r].size(); ++c) {
                const char* text = k.texts[r][c];
                if (text == nullptr) continue;
                Cell(r, c);
                Select({W(106)});
                std::istringstream lines(text);
                for (std::string line; std::getline(lines, line);) {
                    Text(line);
                    Para();
                }
                Deselect(2);
            }
        }
        CloseTable();
        Run(187, {W(106), content});
        EXPECT_EQ(store.TextView(), k.view) << k.what;
        EXPECT_TRUE(failures.empty()) << k.what << ": " << failures[0];
    }
}

// A worksheet too large for one table comes as several, each marked as a
// body of its own: the view shows them all, in the order marked.
TEST_F(TablesTest, TheTextViewShowsEveryTableMarkedAsABody) {
    std::vector<Value> contents;
    for (const char* first : {"a", "b", "c"}) {
        NewTable();
        contents.push_back(Get(29));
        Insert(kRow, 2, 0);
        Insert(kColumn, 1, 0);
        for (uint16_t r = 0; r < 2; ++r) {
            Cell(r, 0);
            Select({W(106)});
            Text(std::string(first) + std::to_string(r + 1));
            Deselect(2);
        }
        CloseTable();
    }
    for (size_t i : {0u, 1u, 2u, 0u}) Run(187, {W(106), contents[i]});  // one marked twice
    EXPECT_EQ(store.TextView(), "a1\na2\nb1\nb2\nc1\nc2\n");
    EXPECT_TRUE(failures.empty()) << failures[0];
}

std::string Golden(const std::string& name) {
    std::ifstream in(std::string(QP_FIXTURES_DIR) + "/host/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(TablesTest, TheDumpShowsTheGrid) {
    const std::string table = NewTable();
    Insert(kRow, 2, 0);
    Insert(kColumn, 3, 0);
    Set(297, S(""));
    Row(1);
    Set(12, L(18 * kPt));
    Deselect();
    Cell(0, 0);
    Select({W(106)});
    Text("x");
    Deselect();
    Set(129, W(1));
    Deselect();
    Cell(1, 2);
    Run(68, {W(309)});
    Objects({318});
    Run(94, {W(1), W(2), S("=A1")});
    Deselect(2);
    Run(45, {W(0), W(1), W(1), W(1)});
    Cell(1, 1);  // covered by the join
    Deselect();
    Run(68, {W(309), W(0), W(0), W(2), W(1)});
    CloseTable();
    ASSERT_TRUE(failures.empty()) << failures[0];
    const std::string dump = store.Dump();
    EXPECT_EQ(dump, Golden("tables.dump")) << "the dump is:\n" << dump;
}

// The commands a filter sends for a 2 x 2 table with a join and a range
// mark, and those it reads it back with, as command blocks.
class TableBlocksTest : public ::testing::Test {
protected:
    TableBlocksTest() { options_.appDir = QP_APP_DIR; }
    Answers Send(uint16_t verb, const std::vector<Value>& args = {}, int16_t expected = 1) {
        sessiontest::Block b(t_, verb, args);
        EXPECT_EQ(b.Send(), expected) << verb;
        return b.Responses();
    }
    std::string Name(uint16_t verb, const std::vector<Value>& args) {
        const Answers a = Send(verb, args);
        return a.empty() ? std::string() : a.back().text;
    }
    void Foundry() {
        Send(1, {W(522)});
        Send(1, {W(84)});
    }
    void Deselect(int n) {
        for (int i = 0; i < n; ++i) Send(2);
    }
    qphost::HostOptions options_;
    CMDBLKCALLBACKS* t_ = nullptr;
};

TEST_F(TableBlocksTest, AFilterWritesATableAndReadsItBack) {
    qphost::Host host(options_);
    std::string body, table;
    {
        qphost::Session session(host);
        t_ = sessiontest::CommandTable(session.ParamBlock());
        ASSERT_NE(t_, nullptr);
        body = Name(21, {W(18)});
        Send(187, {W(106), S(body)});
        Foundry();
        Send(1, {W(18), S(body)});
        Send(16, {S("Table:")});
        // CreateSuperLayout.
        Foundry();
        table = Name(21, {W(429)});
        Send(1, {W(6), S(table)});
        Send(1, {W(106)});
        Send(5, {W(24), W(1), W(2), W(0), W(0)});
        Send(5, {W(43), W(1), W(2), W(0), W(0)});
        // Per cell: SelectCurrentCell, the text, EndCurrentCell, the cell's Send.
        const char* texts[] = {"a1", "b1", "a2", "b2"};
        for (uint16_t i = 0; i < 4; ++i) {
            const uint16_t r = i / 2, c = i % 2;
            Send(1, {W(6), W(25), W(r), W(c)});
            const std::string layout = Name(10, {W(29)});
            Send(1, {W(106)});
            const std::string content = Name(10, {W(29)});
            Deselect(2);
            Foundry();
            Send(1, {W(106), S(content)});
            Send(16, {S(texts[i])});
            Deselect(3);
            Foundry();
            Send(1, {W(6), S(layout)});
            Send(9, {W(129), W(0)});
            if (i == 3) {
                Send(1, {W(318)});
                Send(94, {W(r), W(c), S("=A1+B1")});
                Deselect(1);
            }
            Deselect(3);
        }
        // Send: rows, joins, range marks, the layout.
        Send(1, {W(6), W(24), W(1)});
        Send(9, {W(12), L(20 * kPt)});
        Deselect(1);
        Send(45, {W(0), W(0), W(0), W(1)});
        const std::string mark = Name(68, {W(309), W(1), W(0), W(1), W(2)});
        EXPECT_FALSE(mark.empty());
        Deselect(1);
        Send(9, {W(194), W(0)});
        Deselect(3);
        Send(55, {S(table)});
        Send(35);
        Deselect(3);
        EXPECT_TRUE(session.Finish().empty());
    }
    EXPECT_EQ(host.TextView(), "Table:\na1\tb1\na2\tb2\n\n");

    qphost::Session session(host, false);
    t_ = sessiontest::CommandTable(session.ParamBlock());
    ASSERT_NE(t_, nullptr);
    ASSERT_TRUE(host.SetReadCursor(body, 1));  // the table
    Foundry();
    Send(1, {W(18), S(body)});
    EXPECT_EQ(Send(61, {W(10), W(0)}), (Answers{S("Table"), W(0), S(""), S(table)}));
    // CheckTableType.
    Send(1, {W(6), S(table)});
    Send(1, {W(106)});
    EXPECT_EQ(Send(10, {W(479)}), (Answers{W(479), W(0)}));
    Send(1, {W(6)});
    EXPECT_EQ(Send(10, {W(109)}), (Answers{W(109), S("Text")}));
    Deselect(3);
    // Fetch.
    Send(1, {W(6), S(table)});
    Send(1, {W(106)});
    EXPECT_EQ(Send(10, {W(87)}), (Answers{W(87), W(2)}));
    EXPECT_EQ(Send(10, {W(86)}), (Answers{W(86), W(2)}));
    Send(1, {W(6), W(24), W(1)});
    EXPECT_EQ(Send(10, {W(12)}), (Answers{W(12), L(20 * kPt)}));
    Deselect(1);
    const Answers marks = Send(110, {W(309)});
    ASSERT_EQ(marks.size(), 1u);
    Foundry();
    Send(1, {W(317), marks[0]});
    EXPECT_EQ(Send(10, {W(87)}), (Answers{W(87), W(1)}));
    EXPECT_EQ(Send(10, {W(86)}), (Answers{W(86), W(2)}));
    Deselect(3);
    // StartCellFetch of every cell: (0, 1) is joined into (0, 0).
    const uint16_t exists[] = {1, 0, 1, 1};
    const char* texts[] = {"a1", nullptr, "a2", "b2"};
    for (uint16_t i = 0; i < 4; ++i) {
        const uint16_t r = i / 2, c = i % 2;
        EXPECT_EQ(Send(93, {W(r), W(c)}), Answers{W(exists[i])}) << i;
        if (exists[i] == 0) continue;
        Send(1, {W(6), W(25), W(r), W(c)});
        const std::string content = Name(10, {W(106)});
        Send(1, {W(106)});
        EXPECT_EQ(Send(10, {W(109)}), (Answers{W(109), S("Text")}));
        Deselect(1);
        EXPECT_EQ(Send(10, {W(302)}), (Answers{W(302), W(i == 0 ? 2 : 1)}));
        Send(1, {W(318)});
        EXPECT_EQ(Send(61, {W(r), W(c)}), Answers{S(i == 3 ? "=A1+B1" : "")});
        Deselect(1);
        Foundry();
        Send(1, {W(18), S(content)});
        Send(9, {W(408), W(1)});
        EXPECT_EQ(Send(61, {W(10), W(0)}), (Answers{S("Text"), W(0), S(texts[i])}));
        Deselect(3);
        Deselect(1);
    }
    Deselect(5);
    EXPECT_TRUE(session.Finish().empty());
}

}  // namespace
