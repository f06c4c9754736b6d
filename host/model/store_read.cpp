// Verb 94: a power field's formula, which the "PowerField" fribs answer,
// or a table cell's.
#include "host/model/store.h"

namespace qphost {

// Verb 94 (s formula, w kind) at a field selected by name (540): kept in
// the field's array property 94. (w r, w c, s) at a formula object of a
// table: a cell's formula. Other forms are generic.
uint16_t Store::DoFormula(const Command& c, Responses* r) {
    if (!stack_.Empty()) {
        if (Table* t = FormulaTableAt(stack_.Top())) return DoCellFormula(*t, c, r);
    }
    const bool fieldForm = c.args.size() == 2 && c.args[0].type == Value::Type::String &&
                           c.args[1].type == Value::Type::Word;
    if (!fieldForm || stack_.Empty() || stack_.Top().failed()) return checks_.Generic(c, r);
    Level& top = stack_.Top();
    if (top.scope != Scope::None || top.contentLevel || top.objectPath != PathTable::kSelf ||
        top.node->kind != kKindField) {
        return checks_.Generic(c, r);
    }
    ObjectData& data = top.node->objects.At(PathTable::kSelf);
    data.arrays[std::make_pair(kVerbFormula, uint16_t{0})] = c.args[0];
    data.arrays[std::make_pair(kVerbFormula, uint16_t{1})] = c.args[1];
    return 1;
}

}  // namespace qphost
