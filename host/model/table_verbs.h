// The table verbs: v45 (cells joined) and v94 (a cell's formula at a
// formula object, else a field's), and the table forms of the verbs other
// components own: v5 (rows or columns inserted), v68 (a range mark), v93
// (whether a cell exists), v61 at a formula object (a cell's formula).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/codec/command.h"

namespace qphost {

class CheckLog;
class Grid;
class ObjectTree;
class SelectionStack;
struct GridObject;
struct Level;
struct Table;

class TableVerbs {
public:
    using Responses = std::vector<Value>;

    // What the verbs need of the rest of the model.
    class Host {
    public:
        // The table a level is (its content or its layout), or null; the
        // table of a formula object (318) at the level, or null.
        virtual Table* TableAt(const Level& level) const = 0;
        virtual Table* FormulaTableAt(const Level& level) const = 0;
        // The cell at (row, col), made when missing (null beyond the
        // limits); the whole one there, or null.
        virtual GridObject* GridCell(Table& t, uint16_t row, uint16_t col) = 0;
        virtual const GridObject* FindGridCell(const Table& t, uint16_t row, uint16_t col) const = 0;
        // Rows or columns inserted; false beyond the limits.
        virtual bool InsertGrid(Table& t, bool rows, uint16_t count, uint16_t after) = 0;
        // A new name from `prefix`, past every name taken.
        virtual std::string NewName(std::string_view prefix) = 0;

    protected:
        ~Host() = default;
    };

    TableVerbs(Grid& grid, const SelectionStack& stack, ObjectTree& tree, CheckLog& checks,
               Host& host)
        : grid_(grid), stack_(stack), tree_(tree), checks_(checks), host_(host) {}

    uint16_t Join(const Command& c, Responses* r);     // verb 45
    uint16_t Formula(const Command& c, Responses* r);  // verb 94

    // The table forms: (w24|43, w1, w count, w after, w0) of verb 5;
    // (w309, w r, w c, w rows, w cols) of verb 68; (w r, w c) of verb 93;
    // (w r, w c, s) of verb 94 and (w r, w c) of verb 61 at a formula object.
    uint16_t Insert(Table& t, const Command& c, Responses* r);
    uint16_t RangeMark(Table& t, const Command& c, Responses* r);
    uint16_t CellExists(Table& t, const Command& c, Responses* r);
    uint16_t CellFormula(Table& t, const Command& c, Responses* r);

private:
    Grid& grid_;
    const SelectionStack& stack_;
    ObjectTree& tree_;
    CheckLog& checks_;
    Host& host_;
};

}  // namespace qphost
