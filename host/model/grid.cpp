/*
 * Keeps the shape of the tables: their size, joined cells and marked ranges. Tables and marks sit
 * behind unique pointers, and the lookup maps hold raw pointers to them, which stay good while the
 * vectors grow. The static functions work on the Table passed in. InsertPoint checks the limit and
 * yields the place that Insert then takes without checking again. Indices count from zero, and a
 * range is a first index plus a count.
 */
#include "host/model/grid.h"

#include <algorithm>

#include "host/model/tree.h"
#include "host/model/vocabulary.h"

namespace qphost {
namespace {

bool Inside(const GridRange& g, uint16_t row, uint16_t col) {
    // The subtraction is done in signed int, so a row before the range would give a negative
    // number and pass the size test; the >= test must stay.
    return row >= g.row && row - g.row < g.rows && col >= g.col && col - g.col < g.cols;
}

// Ranges that only touch do not overlap: rows 0-1 and rows 2-3 give 2 < 2, which is false.
bool Overlap(const GridRange& a, const GridRange& b) {
    return a.row < b.row + b.rows && b.row < a.row + a.rows && a.col < b.col + b.cols &&
           b.col < a.col + a.cols;
}

// Moves a range for `count` inserted at `at` along one axis: a range after
// the point moves on, one the point falls inside grows.
void Shift(uint16_t* first, uint16_t* size, uint16_t at, uint16_t count) {
    // For rows 2-4 (first 2, size 3) and two rows inserted, a point at 2 moves first to 4, a point
    // at 3 makes size 5, and a point at 5 changes nothing.
    if (*first >= at) {
        *first = static_cast<uint16_t>(*first + count);
    } else if (*first + *size > at) {
        *size = static_cast<uint16_t>(*size + count);
    }
}

}  // namespace

std::string GridSegment(uint16_t part, uint16_t row, uint16_t col) {
    // Starts as the cell prefix "6(25,"; the two tests below patch its digits to 24 or 43. The
    // longest result, "6(25,65535,65535)", is 17 characters and fits.
    char text[24] = {'6', '(', '2', '5', ','};
    if (part == kPartRow) text[3] = '4';
    if (part == kPartColumn) {
        text[2] = '4';
        text[3] = '3';
    }
    size_t n = 5;
    auto put = [&text, &n](uint16_t v) {
        char digits[5];
        size_t k = 0;
        // Digits come out lowest first and are copied back reversed; do-while makes 0 yield one
        // digit.
        do {
            digits[k++] = static_cast<char>('0' + v % 10);
            v = static_cast<uint16_t>(v / 10);
        } while (v != 0 && k < sizeof digits);
        while (k != 0) text[n++] = digits[--k];
    };
    if (part != kPartColumn) put(row);
    if (part != kPartRow && part != kPartColumn) text[n++] = ',';
    if (part != kPartRow) put(col);
    text[n++] = ')';
    return std::string(text, n);
}

// The maps point into what tables_ owns, so all four are emptied together; numbering then restarts
// at 1.
void Grid::Clear() {
    tables_.clear();
    byNode_.clear();
    marksByName_.clear();
    marksByNode_.clear();
}

Table* Grid::Add(Named* named, Node* contentNode, bool parallel) {
    tables_.push_back(std::make_unique<Table>());
    Table* t = tables_.back().get();
    t->number = static_cast<uint32_t>(tables_.size());
    t->named = named;
    t->parallel = parallel;
    t->contentNode = contentNode;
    byNode_[named->node] = t;
    byNode_[contentNode] = t;
    return t;
}

Table* Grid::Of(const Node* node) const {
    auto it = byNode_.find(node);
    return it == byNode_.end() ? nullptr : it->second;
}

Table* Grid::Numbered(uint32_t number) const {
    return number == 0 || number > tables_.size() ? nullptr : tables_[number - 1].get();
}

bool Grid::Grow(Table& t, uint32_t rows, uint32_t cols, bool* grew) {
    // Checked at full width before the casts below narrow to 16 bits; on failure *grew is left
    // unwritten.
    if (rows > kMaxRows || cols > kMaxCols) return false;
    *grew = rows > t.rows || cols > t.cols;
    t.rows = std::max(t.rows, static_cast<uint16_t>(rows));
    t.cols = std::max(t.cols, static_cast<uint16_t>(cols));
    return true;
}

// Join refuses overlaps, so the first match is the only one. The pointer goes into t.joins and may
// dangle once a join is added.
const GridRange* Grid::JoinAt(const Table& t, uint16_t row, uint16_t col) {
    for (const GridRange& g : t.joins) {
        if (Inside(g, row, col)) return &g;
    }
    return nullptr;
}

bool Grid::CellExists(const Table& t, uint16_t row, uint16_t col) {
    if (row >= t.rows || col >= t.cols) return false;
    const GridRange* join = JoinAt(t, row, col);
    return join == nullptr || (join->row == row && join->col == col);
}

bool Grid::Join(Table& t, uint16_t r1, uint16_t c1, uint16_t r2, uint16_t c2) {
    if (r1 > r2 || c1 > c2 || r2 >= t.rows || c2 >= t.cols) return false;
    const GridRange join{r1, c1, static_cast<uint16_t>(r2 - r1 + 1),
                         static_cast<uint16_t>(c2 - c1 + 1)};
    if (join.rows == 1 && join.cols == 1) return true;
    for (const GridRange& g : t.joins) {
        // Must come before the overlap test, since an equal range also overlaps.
        if (g == join) return true;
        if (Overlap(g, join)) return false;
    }
    t.joins.push_back(join);
    return true;
}

bool Grid::InsertPoint(const Table& t, bool rows, uint16_t count, uint16_t after, uint16_t* at) {
    const uint16_t have = rows ? t.rows : t.cols;
    // On failure *at is left unwritten. With 5 rows, after 1 gives 2, and after 9 gives 5, the
    // end.
    if (uint32_t{have} + count > (rows ? kMaxRows : kMaxCols)) return false;
    *at = have == 0 || after >= have ? have : static_cast<uint16_t>(after + 1);
    return true;
}

void Grid::Insert(Table& t, bool rows, uint16_t count, uint16_t at) {
    uint16_t& have = rows ? t.rows : t.cols;
    // An insert at the end moves nothing, so only the count changes.
    if (at < have) {
        auto moved = [&](uint16_t index) {
            return index >= at ? static_cast<uint16_t>(index + count) : index;
        };
        std::map<uint16_t, std::unique_ptr<GridObject>>& lines = rows ? t.rowObjects : t.colObjects;
        // Map keys cannot be edited in place, so the lines are moved into a new map, and each
        // object's own index is updated with its key.
        std::map<uint16_t, std::unique_ptr<GridObject>> newLines;
        for (auto& e : lines) {
            const uint16_t index = moved(e.first);
            (rows ? e.second->row : e.second->col) = index;
            newLines.emplace_hint(newLines.end(), index, std::move(e.second));  // order kept
        }
        lines.swap(newLines);
        std::map<GridKey, std::unique_ptr<GridObject>> newCells;
        for (auto& e : t.cells) {
            GridObject& g = *e.second;
            (rows ? g.row : g.col) = moved(rows ? g.row : g.col);
            // Shifting one axis keeps the (row, column) order, so each cell still belongs at the
            // end and the hint holds.
            newCells.emplace_hint(newCells.end(), GridKey(g.row, g.col), std::move(e.second));
        }
        t.cells.swap(newCells);
        auto shift = [&](GridRange& g) {
            if (rows) {
                Shift(&g.row, &g.rows, at, count);
            } else {
                Shift(&g.col, &g.cols, at, count);
            }
        };
        for (GridRange& g : t.joins) shift(g);
        for (auto& m : t.marks) shift(m->range);
    }
    have = static_cast<uint16_t>(have + count);
}

bool Grid::Fits(const Table& t, const GridRange& range) {
    // Sums are 32-bit, so a range near 65535 cannot wrap round and seem to fit.
    return range.rows != 0 && range.cols != 0 && uint32_t{range.row} + range.rows <= t.rows &&
           uint32_t{range.col} + range.cols <= t.cols;
}

RangeMark* Grid::AddMark(Table& t, const GridRange& range, const std::string& name, Node* node) {
    auto mark = std::make_unique<RangeMark>();
    mark->name = name;
    mark->range = range;
    mark->node = node;
    RangeMark* m = mark.get();
    t.marks.push_back(std::move(mark));
    // A repeated name now finds the newest mark; the earlier one stays in its table and can still
    // be found by its own node.
    marksByName_[name] = m;
    marksByNode_[node] = m;
    return m;
}

RangeMark* Grid::MarkNamed(const std::string& name) const {
    auto it = marksByName_.find(name);
    return it == marksByName_.end() ? nullptr : it->second;
}

RangeMark* Grid::MarkOf(const Node* node) const {
    auto it = marksByNode_.find(node);
    return it == marksByNode_.end() ? nullptr : it->second;
}

}  // namespace qphost
