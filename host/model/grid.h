// A table's grid: rows, columns and cells, joins and range marks (MODEL.md,
// "Tables").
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
    // Its fribs in the table's compactFribs; a text of one plain run
    // keeps no frib there, only the run's characters (LoneRun).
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
    std::string parentObject;
    uint16_t kind = 0;
};

using GridKey = std::pair<uint16_t, uint16_t>;  // (row, column)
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
    std::unique_ptr<FribList> compactFribs;
    std::vector<uint32_t> compactParaEnds;  // from the cell's first frib
    std::unordered_map<uint32_t, uint32_t> compactParaFirst;  // by cell number
    std::vector<const FormatState*> compactParaStates;
    std::vector<AliasSite> aliasSites;
};

}  // namespace qphost
