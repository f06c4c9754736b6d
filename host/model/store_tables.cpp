// Tables: the grid of a table or of parallel columns (rows, columns,
// cells), their selection, and what the grid answers. MODEL.md ("Tables")
// describes the behaviour; table_verbs.cpp holds the verbs.
#include <algorithm>
#include <charconv>

#include "host/model/command_args.h"
#include "host/model/resolver.h"
#include "host/model/store.h"

namespace qphost {
namespace {

// What the content of parallel columns answers for kPropContentType; an ordinary table answers 0.
constexpr uint16_t kContentTypeParallelColumns = 5;

// Null means that nothing is stored at the object itself. The pointer leads into the object's
// property map, so it is good only while that entry stays.
const Value* Own(const FormatState& objects, uint16_t property) {
    const ObjectData* data = objects.Find(PathTable::kSelf);
    if (data == nullptr) return nullptr;
    auto it = data->props.find(property);
    return it == data->props.end() ? nullptr : &it->second;
}

}  // namespace

// ---- the grid ------------------------------------------------------------------

std::string Store::GridSegmentOf(const GridObject& g) { return GridSegment(g.part, g.row, g.col); }

Table* Store::MakeTable(Named* named, bool parallel) {
    // A table has two nodes: that of its layout and a content child below it, under which the
    // rows, columns and cells get theirs. The child's segment is the one OwnContent looks up.
    Table* t = grid_.Add(
        named,
        tree_.Child(named->node, PathTable::kSelf, std::to_string(kKindContent), kKindContent),
        parallel);
    named->table = t;
    return t;
}

Table* Store::TableAt(const Level& level) const {
    // Only a selection of the table's layout or content as itself counts; an object below either,
    // or a scope, does not.
    if (level.failed() || level.objectPath != PathTable::kSelf || level.scope != Scope::None) {
        return nullptr;
    }
    Table* t = grid_.Of(level.node);
    // The layout as itself, or the content (as a text position or not).
    if (t == nullptr || (level.contentLevel && level.node != t->contentNode)) return nullptr;
    return t;
}

Table* Store::FormulaTableAt(const Level& level) const {
    // Meant for a level at a formula object directly below a layout. A row, column or cell leads
    // to the table it belongs to; any other node is looked up as a table's own. DoFormula takes a
    // null answer as the sign that this is no cell formula.
    if (level.failed() || level.contentLevel || level.scope != Scope::None ||
        level.objectPath != tree_.Paths().FindChild(PathTable::kSelf, kKindFormula)) {
        return nullptr;
    }
    if (const GridObject* grid = GridOf(level.node)) return grid->table;
    return grid_.Of(level.node);
}

bool Store::GrowGrid(Table& t, uint32_t rows, uint32_t cols) {
    bool grew = false;
    // Reaching for a place already inside the grid also succeeds but leaves `grew` false, so the
    // many selections of existing cells do not report a change of placement.
    if (!Grid::Grow(t, rows, cols, &grew)) return false;
    if (grew) PlacementChanged();
    return true;
}

GridObject* Store::GridRow(Table& t, uint16_t row) {
    // Null means that the grid cannot grow that far. The column count is passed as it is, so only
    // rows can be added. The row's object is made the first time it is asked for.
    if (!GrowGrid(t, uint32_t{row} + 1, t.cols)) return nullptr;
    std::unique_ptr<GridObject>& slot = t.rowObjects[row];
    if (!slot) {
        slot = std::make_unique<GridObject>();
        slot->table = &t;
        slot->part = kPartRow;
        slot->row = row;
        // The segment is spelled from part, row and column, so those must be set before the node
        // is made.
        slot->node =
            tree_.Child(t.contentNode, PathTable::kSelf, GridSegmentOf(*slot), kKindLayout);
        // The way back from a node to its grid object. The slot in rowObjects owns the object, so
        // the object must not be replaced while the node lives.
        slot->node->grid = slot.get();
    }
    return slot.get();
}

GridObject* Store::GridColumn(Table& t, uint16_t col) {
    // The counterpart of GridRow: here the row count is left alone and only columns can be added.
    if (!GrowGrid(t, t.rows, uint32_t{col} + 1)) return nullptr;
    std::unique_ptr<GridObject>& slot = t.colObjects[col];
    if (!slot) {
        slot = std::make_unique<GridObject>();
        slot->table = &t;
        slot->part = kPartColumn;
        slot->col = col;
        slot->node =
            tree_.Child(t.contentNode, PathTable::kSelf, GridSegmentOf(*slot), kKindLayout);
        slot->node->grid = slot.get();
    }
    return slot.get();
}

GridObject* Store::GridCell(Table& t, uint16_t row, uint16_t col) {
    // Tries a compact cell, then a whole one, then makes a new one, compact if possible. A place
    // is meant to be held in one form only, so a new cell is made after both lookups have failed.
    // Null comes from a grid that cannot grow that far.
    if (!GrowGrid(t, uint32_t{row} + 1, uint32_t{col} + 1)) return nullptr;
    const CellPlace place{t.number, row, col};
    if (t.compactCount != 0 && CompactAt(t, row, col) != nullptr) return Work(place).grid.get();
    auto whole = t.cells.find(GridKey(row, col));
    if (whole != t.cells.end()) return whole->second.get();
    // With keepWhole_ set, or when no compact number is left, the cell is made whole by the code
    // further down.
    if (!keepWhole_) {
        // A new cell: compact, at work.
        if (const uint32_t number = NewCompactNumber(kCellPrefix)) {
            PlacementChanged();
            CompactCell& cc = CompactSlot(t, row, col);
            cc = CompactCell();
            cc.cellNumber = number;
            cc.look = LookOf(CellLook());
            ++t.compactCount;
            // Noted before Work is called, as in SelectOpenCell, so that the cell's number already
            // leads to its place.
            cellPlaces_.Note(number, place);
            return Work(place).grid.get();
        }
    }
    std::unique_ptr<GridObject>& slot = t.cells[GridKey(row, col)];
    slot = std::make_unique<GridObject>();
    slot->table = &t;
    slot->part = kPartCell;
    slot->row = row;
    slot->col = col;
    slot->node = tree_.Child(t.contentNode, PathTable::kSelf, GridSegmentOf(*slot), kKindLayout);
    slot->node->grid = slot.get();
    // A whole cell's layout is a named object in the registry. Its name uses the same prefix as
    // the compact cells' names, so both forms draw on one numbering.
    slot->layout =
        AddNamed(NamedRole::Cell, kPartCell, NewName(kCellPrefix), slot->node, &slot->layoutName);
    return slot.get();
}

const GridObject* Store::FindGridCell(const Table& t, uint16_t row, uint16_t col) const {
    // Makes nothing and puts nothing to work. A compact cell that is not at work gives null
    // although it exists, so null does not prove that the place is empty.
    auto it = t.cells.find(GridKey(row, col));
    if (it != t.cells.end()) return it->second.get();
    for (const CellWork& w : work_) {
        if (w.active && w.place.table == t.number && w.place.row == row && w.place.col == col) {
            return w.grid.get();
        }
    }
    return nullptr;
}

Content* Store::CellContent(GridObject& cell) {
    // Makes the cell's text when first asked. A cell at work gets it through TextOf; if that has
    // none to give, the cell is made whole and the code below continues with the same `cell`,
    // which has to stay valid throughout.
    if (cell.content == nullptr) {
        if (CellWork* w = WorkOf(cell)) {
            if (Content* text = TextOf(*w)) return text;
            MakeWhole(*w);  // no name is left for a compact cell's text
        }
        cell.content = AddContent(NewName("Text"));
        // The owner lets LevelContentKind get from the text to the cell's layout when the level
        // below does not tell.
        cell.content->owner = cell.node;
        AttachContent(
            tree_.Child(cell.node, PathTable::kSelf, std::to_string(kKindContent), kKindContent),
            cell.content);
    }
    return cell.content;
}

bool Store::CellCompactText(const GridObject& cell, CellPlace* place) const {
    // Concerns only a text named by a stored kPropContent; the cell's own text is not considered.
    const Value* named = Own(cell.node->objects, kPropContent);
    return named != nullptr && named->type == Value::Type::String && CompactTextNamed(named->text, place);
}

const Content* Store::CellText(const GridObject& cell) const {
    // A stored name takes precedence over the cell's own text, and if that name is not found the
    // answer is null, with no falling back. Only a stored value that is not a string leads on to
    // the own text.
    if (const Value* named = Own(cell.node->objects, kPropContent)) {
        if (named->type == Value::Type::String) return FindContent(named->text);
    }
    return cell.content;
}

// ---- inserts ----------------------------------------------------------------------

bool Store::InsertGrid(Table& t, bool rows, uint16_t count, uint16_t after) {
    uint16_t at = 0;
    // The insert point is checked even for a count of 0, so a bad position fails while a valid one
    // with nothing to insert succeeds without a change.
    if (!Grid::InsertPoint(t, rows, count, after, &at)) return false;
    if (count == 0) return true;
    // Adding at the end moves nothing. In a table of 10 rows, `at` 10 leaves all cells in place
    // and compact ones can stay so, while `at` 4 moves rows 4 to 9 and the compact cells are made
    // whole first.
    const bool moves = at != (rows ? t.rows : t.cols);
    if (moves) MaterialiseTable(t);  // compact cells do not move
    Grid::Insert(t, rows, count, at);
    // Must follow the insert, since the new segments are spelled from the rows and columns the
    // objects have afterwards.
    if (moves) MoveGridNodes(t);
    PlacementChanged();
    return true;
}

// Gives every grid object whose place changed the segment of its new place:
// all of them are taken out first, so that one's new segment never meets
// another's old one.
void Store::MoveGridNodes(Table& t) {
    // Owns the nodes while they are out of the tree. Only the owning pointers move, so g.node and
    // the children below each node stay valid throughout.
    std::vector<std::pair<GridObject*, std::unique_ptr<Node>>> moving;
    auto take = [&](GridObject& g) {
        // The node still has its old segment while the object already has its new place; if the
        // two agree, it has not moved.
        if (g.node == nullptr || g.node->segment == GridSegmentOf(g)) return;
        auto it = t.contentNode->children.find(g.node->segment);
        if (it == t.contentNode->children.end()) return;
        moving.emplace_back(&g, std::move(it->second));
        t.contentNode->children.erase(it);
    };
    for (auto& e : t.rowObjects) take(*e.second);
    for (auto& e : t.colObjects) take(*e.second);
    for (auto& e : t.cells) take(*e.second);
    for (auto& m : moving) {
        // By now the old segments are all free. If one row was inserted at 1, old row 1 takes the
        // segment that old row 2 has just given up.
        m.second->segment = GridSegmentOf(*m.first);
        std::unique_ptr<Node>& slot = t.contentNode->children[m.second->segment];
        slot = std::move(m.second);
    }
}

// ---- selection ---------------------------------------------------------------------

uint16_t Store::SelectGridObject(Table& t, const std::vector<Value>& args) {
    // Three arguments with a row or column part select that object. Everything else is read as a
    // cell with its row in args[2] and its column in args[3], so the caller must have made sure
    // that four are there.
    GridObject* g = nullptr;
    if (args.size() == 3 && WordOf(args[1]) == kPartRow) {
        g = GridRow(t, WordOf(args[2]));
    } else if (args.size() == 3 && WordOf(args[1]) == kPartColumn) {
        g = GridColumn(t, WordOf(args[2]));
    } else {
        g = GridCell(t, WordOf(args[2]), WordOf(args[3]));
    }
    Level level;
    // A level is pushed even if the object could not be had, with a null node and the answer 0, so
    // the stack grows by one either way.
    level.node = g == nullptr ? nullptr : g->node;
    stack_.Push(std::move(level));
    return g == nullptr ? 0 : 1;
}

// ---- verbs -------------------------------------------------------------------------

// ---- answers -----------------------------------------------------------------------

std::optional<Value> Store::TableAnswer(size_t index, uint16_t property) {
    const Level& level = stack_.At(index);
    if (level.failed() || level.objectPath != PathTable::kSelf || level.scope != Scope::None) {
        return std::nullopt;
    }
    if (!level.contentLevel) {
        if (const RangeMark* mark = grid_.MarkOf(level.node)) {
            // A marked range answers these four and nothing else: other properties end here and do
            // not fall through to the cell or table below.
            const GridRange& g = mark->range;
            switch (property) {
            case kPropFirstRow: return Value::Word(g.row);
            case kPropFirstColumn: return Value::Word(g.col);
            case kPropRows: return Value::Word(g.rows);
            case kPropColumns: return Value::Word(g.cols);
            default: return std::nullopt;
            }
        }
        GridObject* grid = GridOf(level.node);
        if (grid != nullptr && grid->part == kPartCell) {
            GridObject& cell = *grid;
            const Table& t = *cell.table;
            if (property == kPropJoinedRows || property == kPropJoinedColumns) {
                // A cell in no join answers 1, the join's first cell its extent, and the cells it
                // covers 0. For a join of 2 rows by 3 columns at row 4, column 1, that cell
                // answers 2 and 3, while the one at row 5, column 2 answers 0 to both.
                const GridRange* join = Grid::JoinAt(t, cell.row, cell.col);
                if (join == nullptr) return Value::Word(1);
                if (join->row != cell.row || join->col != cell.col) return Value::Word(0);
                return Value::Word(property == kPropJoinedRows ? join->rows : join->cols);
            }
            // Asking may create the text, or put a compact one to work, so that there is a name to
            // give; the method therefore cannot be const. A stored name is not repeated here.
            if (property == kPropContent && Own(cell.node->objects, kPropContent) == nullptr) {
                return Value::String(CellContent(cell)->name);
            }
            return std::nullopt;
        }
    }
    const Table* t = TableAt(level);
    // TableAt accepts the layout too, but these answers belong to the content node alone.
    if (t == nullptr || level.node != t->contentNode) return std::nullopt;
    switch (property) {
    case kPropRows: return Value::Word(t->rows);
    case kPropColumns: return Value::Word(t->cols);
    case kPropContentType: return Value::Word(t->parallel ? kContentTypeParallelColumns : 0);
    default: return std::nullopt;
    }
}

std::optional<Value> Store::GridDefaultOf(const Level& level, uint16_t property) const {
    if (level.failed() || level.objectPath != PathTable::kSelf || level.scope != Scope::None) {
        return std::nullopt;
    }
    auto fixed = [property](GridPart part) -> std::optional<Value> {
        if (const Value* v = qphost::GridDefault(part, property)) return *v;
        return std::nullopt;
    };
    // A value of the table's content or layout: stored, else its default.
    auto tableValue = [&](const Table& t, uint16_t p) -> std::optional<Value> {
        if (const Value* v = Own(t.contentNode->objects, p)) return *v;
        if (p == kPropDefaultColumnWidth) {
            // Worked out from the present column count, so it changes as columns are added: four
            // columns get a quarter each, rounded down. The max keeps a table without columns from
            // dividing by zero.
            return Value::Long(kDefaultTextWidth / std::max<uint32_t>(t.cols, 1));
        }
        if (const Value* v = qphost::GridDefault(GridPart::Table, p)) return *v;
        return std::nullopt;
    };
    // Works like tableValue but reads the node of the table's layout, where page spanning is kept,
    // instead of its content.
    auto layoutValue = [&](const Table& t, uint16_t p) -> std::optional<Value> {
        if (const Value* v = Own(t.named->node->objects, p)) return *v;
        if (const Value* v = qphost::GridDefault(GridPart::TableLayout, p)) return *v;
        return std::nullopt;
    };
    const GridObject* grid = GridOf(level.node);
    if (grid != nullptr && !level.contentLevel) {
        const GridObject& g = *grid;
        switch (g.part) {
        case kPartRow:
            // The row asks the table under the table's own property, so a default height stored
            // there reaches each row that has none. The same goes for growing and, through the
            // layout, for spanning pages; the remaining properties have fixed defaults.
            if (property == kPropLength) return tableValue(*g.table, kPropDefaultRowHeight);
            if (property == kPropAutoRowGrow) return tableValue(*g.table, kPropAutoRowGrow);
            if (property == kPropRowSpansPages) return layoutValue(*g.table, kPropSpanPages);
            return fixed(GridPart::Row);
        case kPartColumn:
            if (property == kPropWidth) return tableValue(*g.table, kPropDefaultColumnWidth);
            return fixed(GridPart::Column);
        default: return fixed(GridPart::Cell);
        }
    }
    if (const Table* table = grid_.Of(level.node)) {
        // Only the content node consults stored table values; the layout node gets its fixed
        // defaults.
        if (level.node == table->contentNode) return tableValue(*table, property);
        return fixed(GridPart::TableLayout);
    }
    // Cell and table layout styles answer as the objects they describe.
    const Named* style = level.contentLevel ? nullptr : NamedOf(level.node);
    if (style != nullptr && style->role == NamedRole::LayoutStyle) {
        if (style->createKind == kCreateCellStyle) return fixed(GridPart::Cell);
        if (style->createKind == kCreateTableStyle) return fixed(GridPart::TableLayout);
    }
    return std::nullopt;
}

// A cell's values in force: after its own, the layout style its 9 names,
// then the table's default cell layout (297).
void Store::AddCellStyleLayers(const Node* node, std::vector<Layer>* layers) const {
    // Nodes other than a cell's add nothing. The layers go behind those already in the vector, so
    // the order of the two calls at the end sets their precedence.
    const GridObject* grid = GridOf(node);
    if (grid == nullptr || grid->part != kPartCell) return;
    const Table& t = *grid->table;
    const Node* added = node;
    auto add = [&](const Value* name) {
        if (name == nullptr || name->type != Value::Type::String || name->text.empty()) return;
        // This is the const lookup, so only registered layouts can serve as a style; the name of a
        // compact cell is not found and adds nothing.
        const Named* style = FindNamed(kKindLayout, name->text);
        // A cell naming itself is skipped, and so is a style just added: if the cell's own style
        // and the table's default are the same, there is one layer and not two.
        if (style == nullptr || style->node == node || style->node == added) return;
        layers->push_back(Layer{&style->node->objects, PathTable::kSelf, false});
        added = style->node;
    };
    add(Own(node->objects, kPropStyle));
    add(Own(t.contentNode->objects, kPropDefaultCellLayout));
}

}  // namespace qphost
