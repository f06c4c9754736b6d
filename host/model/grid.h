// The tables and their grids: rows, columns and cells, joins, inserts and
// range marks (MODEL.md, "Tables").
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/model/frib_list.h"
#include "host/model/named.h"
#include "host/model/object_data.h"

namespace qphost {

struct Node;
struct Content;

struct GridRange {
    uint16_t row = 0, col = 0, rows = 0, cols = 0;  // first row and column, counts
    bool operator==(const GridRange& o) const {
        return row == o.row && col == o.col && rows == o.rows && cols == o.cols;
    }
};

struct RangeMark {
    std::string name;
    GridRange range;
    Node* node = nullptr;
};

struct GridObject {
    Table* table = nullptr;
    uint16_t part = 0;          // 24 row, 43 column, 25 cell
    uint16_t row = 0, col = 0;  // its place (a row's col and a column's row are 0)
    Node* node = nullptr;
    Named* layout = nullptr;    // a cell: its layout name
    Content* content = nullptr; // a cell: its text, made on first use
    std::string formula;        // a cell: "" when none
    std::unique_ptr<Named> layoutName;  // a cell: what `layout` points to
};

// A cell kept without its objects (store_compact.cpp): what its node,
// layout name and text held, in a few numbers and pooled states.
struct CompactCell {
    uint32_t cellNumber = 0;   // its layout "Cell<n>"; 0: no compact cell here
    uint32_t textNumber = 0;   // its text "Text<n>"; 0: no text
    uint32_t contentSlot = 0;  // the text's place in contents_
    // Its fribs in the contents' list; a text of one plain run keeps no
    // frib there, only the run's characters (LoneRun).
    uint32_t fribFirst = 0;    // the first frib, or the run's characters
    uint32_t look = 0;         // its CellLook in looks_
    uint16_t fribCount = 0;    // the fribs, or the run's length
    // Its paragraph ends (their first: the table's compactParaFirst).
    uint16_t paraCount = 0;
    static constexpr uint16_t kLoneRun = 0xFFFF;  // paraCount of a lone run
    bool LoneRun() const { return paraCount == kLoneRun; }
};

// What many compact cells share: the node's values, the text's running
// states (pooled; objects null: none) and where the text was selected.
struct CellLook {
    const FormatState* objects = nullptr;
    const FormatState* charState = nullptr;
    const FormatState* paraState = nullptr;
    const FormatState* runState = nullptr;  // a lone run's (the fribs' own state)
    uint32_t alias = 0;  // 1 + the table's alias site; 0: none
    bool operator<(const CellLook& o) const {
        std::less<const FormatState*> less;
        if (objects != o.objects) return less(objects, o.objects);
        if (charState != o.charState) return less(charState, o.charState);
        if (paraState != o.paraState) return less(paraState, o.paraState);
        if (runState != o.runState) return less(runState, o.runState);
        return alias < o.alias;
    }
    bool operator==(const CellLook& o) const {
        return objects == o.objects && charState == o.charState && paraState == o.paraState &&
               runState == o.runState && alias == o.alias;
    }
};

// Where a compact cell's text had been selected by name: the node it
// hung from, below which object, as which object number.
struct AliasSite {
    Node* parent = nullptr;
    PathId parentObject = PathTable::kSelf;
    uint16_t kind = 0;
};

using GridKey = std::pair<uint16_t, uint16_t>;  // (row, column)

// The path segment of a row (24), column (43) or cell (25) at its place:
// "6(24,r)", "6(43,c)", "6(25,r,c)".
std::string GridSegment(uint16_t part, uint16_t row, uint16_t col);
struct Table {
    uint32_t number = 0;  // 1 + its place in tables_
    Named* named = nullptr;
    Node* contentNode = nullptr;  // its 106: the parent of the grid's objects
    bool parallel = false;
    uint16_t rows = 0, cols = 0;
    std::map<uint16_t, std::unique_ptr<GridObject>> rowObjects, colObjects;
    std::map<GridKey, std::unique_ptr<GridObject>> cells;
    std::vector<GridRange> joins;
    std::vector<std::unique_ptr<RangeMark>> marks;  // in creation order
    // Compact cells by row, then column, and what their texts hold.
    std::vector<std::vector<CompactCell>> compact;
    size_t compactCount = 0;
    std::vector<uint32_t> compactParaEnds;  // from the cell's first frib
    std::unordered_map<uint32_t, uint32_t> compactParaFirst;  // by cell number
    std::vector<const FormatState*> compactParaStates;
    std::vector<AliasSite> aliasSites;
    // The whole frib views (Store::ContentFribs) of compact cells' texts,
    // by cell number: a cell made whole takes its view along.
    mutable std::unordered_map<uint32_t, std::unique_ptr<std::vector<Frib>>> compactViews;
};

// Every table in creation order, found by its layout's or its content's
// node, and its range marks by name and by node. What the grid's verbs
// compute on a table is here too; the store makes the nodes.
class Grid {
public:
    static constexpr uint16_t kMaxRows = 32767;
    static constexpr uint16_t kMaxCols = 255;

    void Clear();
    // A new table of `named`, whose content (the grid's parent) is contentNode.
    Table* Add(Named* named, Node* contentNode, bool parallel);
    // The table whose layout or content `node` is, or null.
    Table* Of(const Node* node) const;
    // The table numbered `number` (Table::number), or null.
    Table* Numbered(uint32_t number) const;
    const std::vector<std::unique_ptr<Table>>& All() const { return tables_; }

    // Grows t to hold (rows, cols); false (nothing changed) beyond the
    // limits. *grew: whether it grew.
    static bool Grow(Table& t, uint32_t rows, uint32_t cols, bool* grew);
    // The join covering (row, col), or null.
    static const GridRange* JoinAt(const Table& t, uint16_t row, uint16_t col);
    // Inside the grid and not covered by a join other than as its first cell.
    static bool CellExists(const Table& t, uint16_t row, uint16_t col);
    // Joins the cells r1-r2 x c1-c2: false for a range outside the grid,
    // reversed, or overlapping another join (the same range again and a
    // single cell are true; a single cell keeps nothing).
    static bool Join(Table& t, uint16_t r1, uint16_t c1, uint16_t r2, uint16_t c2);
    // Where `count` rows (or columns) inserted after `after` go: false
    // beyond the limits.
    static bool InsertPoint(const Table& t, bool rows, uint16_t count, uint16_t after, uint16_t* at);
    // Inserts them there: what sits at or after `at` (rows, columns and
    // cells, joins and range marks) moves on by count, a range the point
    // falls inside grows. The nodes of the moved objects are the caller's.
    static void Insert(Table& t, bool rows, uint16_t count, uint16_t at);

    // Whether a range mark over `range` fits t: not empty, inside the grid.
    static bool Fits(const Table& t, const GridRange& range);
    // A range mark over `range` of t (one that fits), named `name`.
    RangeMark* AddMark(Table& t, const GridRange& range, const std::string& name, Node* node);
    RangeMark* MarkNamed(const std::string& name) const;
    RangeMark* MarkOf(const Node* node) const;

private:
    std::vector<std::unique_ptr<Table>> tables_;
    std::unordered_map<const Node*, Table*> byNode_;  // its layout and its content
    std::map<std::string, RangeMark*> marksByName_;
    std::unordered_map<const Node*, RangeMark*> marksByNode_;
};

}  // namespace qphost
