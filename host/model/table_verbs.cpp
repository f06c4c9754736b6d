/*
 * Carries out table commands by checking their arguments, finding the table from the top of the
 * selection where none is passed in, and handing the change to the grid or the host. Join and
 * Formula pass a command on to the generic handling when the selection does not suit them. A
 * result of 1 means done and 0 refused; answers to queries go into the responses.
 */
#include "host/model/table_verbs.h"

#include "host/model/check_log.h"
#include "host/model/command_args.h"
#include "host/model/grid.h"
#include "host/model/object_tree.h"
#include "host/model/selection_stack.h"

namespace qphost {

uint16_t TableVerbs::Join(const Command& c, Responses* r) {
    Table* t = stack_.Empty() ? nullptr : host_.TableAt(stack_.Top());
    // An empty selection and a level that is no table both end here, before the argument check, so
    // the four-word rule binds only at a table.
    if (t == nullptr) return checks_.Generic(c, r);
    if (!AllWords(c.args, 4)) {
        checks_.Fail("join takes four words");
        return 0;
    }
    return Grid::Join(*t, WordOf(c.args[0]), WordOf(c.args[1]), WordOf(c.args[2]), WordOf(c.args[3]))
               ? 1
               : 0;
}

// (s formula, w kind) at a field selected by name (540): kept in the
// field's array property 94. At a formula object of a table: a cell's
// formula. Other forms are generic.
uint16_t TableVerbs::Formula(const Command& c, Responses* r) {
    if (!stack_.Empty()) {
        // Tried before the field form, since a formula object takes different arguments: row,
        // column and string.
        if (Table* t = host_.FormulaTableAt(stack_.Top())) return CellFormula(*t, c, r);
    }
    const bool fieldForm = c.args.size() == 2 && c.args[0].type == Value::Type::String &&
                           c.args[1].type == Value::Type::Word;
    if (!fieldForm || stack_.Empty() || stack_.Top().failed()) return checks_.Generic(c, r);
    const Level& top = stack_.Top();
    // The field itself must be on top: a scope, a content level or an object inside the field goes
    // to the generic handling.
    if (top.scope != Scope::None || top.contentLevel || top.objectPath != PathTable::kSelf ||
        top.node->kind != kKindField) {
        return checks_.Generic(c, r);
    }
    ObjectData& data = top.node->objects.At(PathTable::kSelf);
    // Element 0 holds the formula and element 1 its kind; a second command overwrites both.
    data.arrays[std::make_pair(kVerbFormula, uint16_t{0})] = c.args[0];
    data.arrays[std::make_pair(kVerbFormula, uint16_t{1})] = c.args[1];
    return 1;
}

uint16_t TableVerbs::Insert(Table& t, const Command& c, Responses*) {
    // Any first word other than kPartRow inserts columns. The second and fifth words are not read.
    return host_.InsertGrid(t, WordOf(c.args[0]) == kPartRow, WordOf(c.args[2]), WordOf(c.args[3]))
               ? 1
               : 0;
}

uint16_t TableVerbs::RangeMark(Table& t, const Command& c, Responses* r) {
    const GridRange range{WordOf(c.args[1]), WordOf(c.args[2]), WordOf(c.args[3]), WordOf(c.args[4])};
    // Checked before a name is taken, so a refused range adds no mark, tree node or response.
    if (!Grid::Fits(t, range)) return 0;
    const std::string name = host_.NewName("Mark");
    grid_.AddMark(t, range, name,
                  tree_.Child(t.contentNode, PathTable::kSelf,
                              std::to_string(kKindRangeMark) + ':' + name, kKindRangeMark));
    r->push_back(Value::String(name));
    return 1;
}

// The verb itself succeeds either way; whether the cell exists is told only by the response, 1 or
// 0.
uint16_t TableVerbs::CellExists(Table& t, const Command& c, Responses* r) {
    r->push_back(Value::Word(Grid::CellExists(t, WordOf(c.args[0]), WordOf(c.args[1])) ? 1 : 0));
    return 1;
}

uint16_t TableVerbs::CellFormula(Table& t, const Command& c, Responses* r) {
    const bool get = c.verb == kVerbFrib;
    const std::vector<Value>& a = c.args;
    const bool shape = get ? AllWords(a, 2)
                           : a.size() == 3 && a[0].type == Value::Type::Word &&
                                 a[1].type == Value::Type::Word && a[2].type == Value::Type::String;
    if (!shape) {
        checks_.Fail(std::string("cell formula ") + (get ? "query takes two words" :
                                                           "takes two words and a string"));
        return 0;
    }
    const uint16_t row = WordOf(a[0]), col = WordOf(a[1]);
    // A place outside the table gives 0 with no check failure logged, and GridCell is not asked to
    // make a cell there.
    if (row >= t.rows || col >= t.cols) return 0;
    if (get) {
        // The query makes no cell: a missing one answers with an empty string and still returns 1.
        const GridObject* cell = host_.FindGridCell(t, row, col);
        r->push_back(Value::String(cell == nullptr ? std::string() : cell->formula));
        return 1;
    }
    GridObject* cell = host_.GridCell(t, row, col);
    if (cell == nullptr) return 0;
    cell->formula = a[2].text;
    return 1;
}

}  // namespace qphost
