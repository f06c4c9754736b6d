// The tables' grids on their own: joins, which cells exist, inserts that
// move what lies after them, range marks, the limits, finding a table.
#include "host/model/grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/model/tree.h"

namespace {

using qphost::Grid;
using qphost::GridRange;
using qphost::Table;

// Checks the grid rules of tables, mostly through static Grid functions that work on a Table
// passed in, with rows and cols set directly and no owning Grid. Joins and marks are stored in the
// table as ranges of first row, first column, row count and column count, while Join itself takes
// two inclusive corners. An insert goes in two steps: InsertPoint checks the limits and gives the
// position, then Insert shifts joins, marks and cells. A Grid object comes in where marks are
// added and where tables and marks are looked up by node, number or name.
Table Sized(uint16_t rows, uint16_t cols) {
    Table t;
    t.rows = rows;
    t.cols = cols;
    return t;
}

TEST(GridTest, JoinsAreKeptUnlessOutsideReversedOrOverlapping) {
    struct Join {
        uint16_t r1, c1, r2, c2;
        // Join's return value, which is not the same as a join being stored: a repeated block and
        // a single cell both answer true without adding one.
        bool answer;
    };
    struct Case {
        const char* what;
        std::vector<Join> joins;  // in turn on a 4 x 4 table
        size_t kept;
    };
    const Case cases[] = {
        {"a block", {{0, 0, 1, 2, true}}, 1},
        {"the same block again", {{0, 0, 1, 2, true}, {0, 0, 1, 2, true}}, 1},
        {"one cell keeps nothing", {{2, 2, 2, 2, true}}, 0},
        {"reversed rows, reversed columns", {{2, 0, 1, 0, false}, {0, 3, 0, 2, false}}, 0},
        {"past the last row or column", {{0, 0, 4, 0, false}, {0, 0, 0, 4, false}}, 0},
        {"overlapping by one cell", {{0, 0, 1, 1, true}, {1, 1, 2, 2, false}}, 1},
        {"side by side", {{0, 0, 1, 1, true}, {0, 2, 1, 3, true}, {2, 0, 3, 3, true}}, 3},
    };
    for (const Case& c : cases) {
        // A fresh table for each case, so joins build up only within one case.
        Table t = Sized(4, 4);
        for (const Join& j : c.joins) {
            EXPECT_EQ(Grid::Join(t, j.r1, j.c1, j.r2, j.c2), j.answer)
                << c.what << ": " << j.r1 << "," << j.c1 << "-" << j.r2 << "," << j.c2;
        }
        EXPECT_EQ(t.joins.size(), c.kept) << c.what;
    }
}

TEST(GridTest, ACellExistsInsideTheGridUnlessAJoinCoversItPastItsFirst) {
    Table t = Sized(3, 3);
    ASSERT_TRUE(Grid::Join(t, 1, 0, 2, 1));
        // The join's first cell (1, 0) exists; (1, 1), (2, 0), (2, 1) do not.
    const char* expected[] = {"yyy", "yny", "nny"};
    for (uint16_t r = 0; r < 3; ++r) {
        std::string row;
        for (uint16_t c = 0; c < 3; ++c) row += Grid::CellExists(t, r, c) ? 'y' : 'n';
        EXPECT_EQ(row, expected[r]) << "row " << r;
    }
    EXPECT_FALSE(Grid::CellExists(t, 3, 0));
    EXPECT_FALSE(Grid::CellExists(t, 0, 3));
    // Asked at a covered cell, JoinAt gives the whole join: corners (1, 0) and (2, 1) became first
    // row 1 with 2 rows.
    const GridRange* join = Grid::JoinAt(t, 2, 1);
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->row, 1);
    EXPECT_EQ(join->rows, 2);
    EXPECT_EQ(Grid::JoinAt(t, 0, 1), nullptr);
}

TEST(GridTest, AnInsertMovesWhatLiesAfterItAndGrowsARangeItFallsInside) {
    struct Case {
        const char* what;
        bool rows;
        // The new rows or columns follow index `after`, counted from 0, so `at` is after + 1;
        // 0xFFFF lies past the end and gives the current count, 4.
        uint16_t count, after;
        uint16_t at;             // where they go
        // A range starting at or after `at` moves by `count`, one that starts before it and ends
        // beyond it grows, and one that ends before it stays. With one row at 2, the join over
        // rows 1-2 grows to 3 rows and the mark moves from row 3 to 4.
        GridRange join, mark;    // after the insert
        uint16_t rowsAfter, colsAfter;
    };
    // A 4 x 4 table with a join over rows 1-2 x columns 1-2 and a range
    // mark over row 3 x columns 0-1.
    const Case cases[] = {
        {"rows after row 0: both move", true, 2, 0, 1, {3, 1, 2, 2}, {5, 0, 1, 2}, 6, 4},
        {"a row inside the join: it grows", true, 1, 1, 2, {1, 1, 3, 2}, {4, 0, 1, 2}, 5, 4},
        {"a row right after the join: it stays", true, 1, 2, 3, {1, 1, 2, 2}, {4, 0, 1, 2}, 5, 4},
        {"rows appended past the end", true, 3, 0xFFFF, 4, {1, 1, 2, 2}, {3, 0, 1, 2}, 7, 4},
        {"a column after column 0", false, 1, 0, 1, {1, 2, 2, 2}, {3, 0, 1, 3}, 4, 5},
        {"columns after the last", false, 2, 3, 4, {1, 1, 2, 2}, {3, 0, 1, 2}, 4, 6},
    };
    for (const Case& c : cases) {
        Table t = Sized(4, 4);
        ASSERT_TRUE(Grid::Join(t, 1, 1, 2, 2));
        Grid grid;
        qphost::Node node;
        ASSERT_TRUE(Grid::Fits(t, GridRange{3, 0, 1, 2}));
        grid.AddMark(t, GridRange{3, 0, 1, 2}, "Mark1", &node);
        auto cell = std::make_unique<qphost::GridObject>();
        cell->part = 25;
        cell->row = 3;
        cell->col = 3;
        // The cell sits on the diagonal, so one expected index serves row and column inserts
        // alike. Its place is held twice, in the map key and in its own row and col, and an insert
        // must change both.
        t.cells[qphost::GridKey(3, 3)] = std::move(cell);
        uint16_t at = 0;
        ASSERT_TRUE(Grid::InsertPoint(t, c.rows, c.count, c.after, &at)) << c.what;
        EXPECT_EQ(at, c.at) << c.what;
        Grid::Insert(t, c.rows, c.count, at);
        EXPECT_TRUE(t.joins[0] == c.join) << c.what;
        EXPECT_TRUE(t.marks[0]->range == c.mark) << c.what;
        EXPECT_EQ(t.rows, c.rowsAfter) << c.what;
        EXPECT_EQ(t.cols, c.colsAfter) << c.what;
        // Two rows at 1 take the cell from row 3 to 5; an insert at 4 leaves it at 3.
        const uint16_t moved = static_cast<uint16_t>(3 + (at <= 3 ? c.count : 0));
        const qphost::GridKey key = c.rows ? qphost::GridKey(moved, 3) : qphost::GridKey(3, moved);
        ASSERT_EQ(t.cells.count(key), 1u) << c.what;
        EXPECT_EQ(t.cells[key]->row, key.first) << c.what;
        EXPECT_EQ(t.cells[key]->col, key.second) << c.what;
    }
}

TEST(GridTest, TheLimitsRefuseAndChangeNothing) {
    // The largest grid is 32767 x 255, so there is room for exactly 7 more rows and 5 more
    // columns.
    Table t = Sized(32760, 250);
    uint16_t at = 0;
    EXPECT_TRUE(Grid::InsertPoint(t, true, 7, 0, &at));
    EXPECT_FALSE(Grid::InsertPoint(t, true, 8, 0, &at));
    EXPECT_TRUE(Grid::InsertPoint(t, false, 5, 0, &at));
    EXPECT_FALSE(Grid::InsertPoint(t, false, 6, 0, &at));
    // Starts as true, so the false expected below must have been written by Grow.
    bool grew = true;
    EXPECT_TRUE(Grid::Grow(t, 10, 10, &grew));
    EXPECT_FALSE(grew);
    // Grow takes the total size needed, not an increment, and reports through `grew` whether the
    // table changed.
    EXPECT_TRUE(Grid::Grow(t, 32767, 255, &grew));
    EXPECT_TRUE(grew);
    EXPECT_FALSE(Grid::Grow(t, 32768, 1, &grew));
    EXPECT_FALSE(Grid::Grow(t, 1, 256, &grew));
    // The two refused calls left the size at the limits reached before.
    EXPECT_EQ(t.rows, 32767);
    EXPECT_EQ(t.cols, 255);
    // Range marks: empty or past the grid do not fit.
    const Table small = Sized(2, 2);
    EXPECT_TRUE(Grid::Fits(small, GridRange{0, 0, 2, 2}));
    EXPECT_FALSE(Grid::Fits(small, GridRange{0, 0, 0, 1}));
    // Starts at row 1 with 2 rows, so it would end after row 3 of a 2-row table.
    EXPECT_FALSE(Grid::Fits(small, GridRange{1, 0, 2, 1}));
    EXPECT_FALSE(Grid::Fits(small, GridRange{0, 1, 1, 2}));
}

TEST(GridTest, TablesAndMarksAreFoundByTheirNodesAndNames) {
    Grid grid;
    qphost::Node layout1, content1, layout2, content2, markNode, other;
    qphost::Named named1, named2;
    named1.node = &layout1;
    named2.node = &layout2;
    Table* a = grid.Add(&named1, &content1, false);
    Table* b = grid.Add(&named2, &content2, true);
    // A table answers to its layout node and to its content node.
    EXPECT_EQ(grid.Of(&layout1), a);
    EXPECT_EQ(grid.Of(&content1), a);
    EXPECT_EQ(grid.Of(&content2), b);
    EXPECT_EQ(grid.Of(&other), nullptr);
    // Numbers start at 1 in the order of adding, so 0 and 3 find nothing here.
    EXPECT_EQ(grid.Numbered(1), a);
    EXPECT_EQ(grid.Numbered(2), b);
    EXPECT_EQ(grid.Numbered(0), nullptr);
    EXPECT_EQ(grid.Numbered(3), nullptr);
    EXPECT_TRUE(b->parallel);
    b->rows = b->cols = 2;
    grid.AddMark(*b, GridRange{0, 0, 1, 1}, "Mark7", &markNode);
    ASSERT_NE(grid.MarkNamed("Mark7"), nullptr);
    EXPECT_EQ(grid.MarkNamed("Mark7")->node, &markNode);
    EXPECT_EQ(grid.MarkOf(&markNode)->name, "Mark7");
    EXPECT_EQ(grid.MarkNamed("Mark1"), nullptr);
    // The nodes are locals that still exist, so the null answers below come from the emptied
    // look-up; `a` and `b` are not used again.
    grid.Clear();
    EXPECT_EQ(grid.Of(&layout1), nullptr);
    EXPECT_EQ(grid.MarkNamed("Mark7"), nullptr);
    EXPECT_TRUE(grid.All().empty());
}

}  // namespace
