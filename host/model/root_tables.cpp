// A document whose tables are its roots, with no main text holding them (a
// worksheet imported in table mode), is given one before it is exported:
// the text is made as a filter makes a main text, and each table is
// embedded in it, a paragraph end after each, in the roots' order. The text's
// root takes the first table's place; the tables are roots no more.
#include <algorithm>

#include "host/model/store.h"
#include "host/model/vocabulary.h"

namespace qphost {

void Store::PlaceRootTables() {
    std::vector<std::string> tables;
    for (const RootEntry& root : roots_) {
        if (root.kind != kKindContent) continue;
        const Content* c = FindContent(root.name);
        const Named* named = c != nullptr ? NamedOf(c->owner) : nullptr;
        if (named == nullptr || named->table == nullptr) return;  // a main text
        tables.push_back(named->name);
    }
    if (tables.empty()) return;

    Responses answer;
    const auto run = [this, &answer](uint16_t verb, std::vector<Value> args) {
        answer.clear();
        return Execute(Command{0, verb, std::move(args), {}}, &answer);
    };
    ResetSelection();
    const Value* base = defaults_.Find(kKindApplication, kKindFoundry);
    run(kVerbSelect, {base != nullptr ? *base : Value::Word(kKindDivisions)});
    run(kVerbSelect, {Value::Word(kKindFoundry)});
    if (run(kVerbCreate, {Value::Word(kKindText)}) == 0 || answer.empty() ||
        answer.back().type != Value::Type::String) {
        ResetSelection();
        return;
    }
    const std::string text = answer.back().text;
    const size_t first = static_cast<size_t>(
        std::find_if(roots_.begin(), roots_.end(),
                     [](const RootEntry& r) { return r.kind == kKindContent; }) -
        roots_.begin());
    roots_.erase(std::remove_if(roots_.begin(), roots_.end(),
                                [](const RootEntry& r) { return r.kind == kKindContent; }),
                 roots_.end());
    roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(std::min(first, roots_.size())),
                  RootEntry{kKindContent, text});
    PlacementChanged();
    run(kVerbSelect, {Value::Word(kKindFoundry)});
    run(kVerbSelect, {Value::Word(kKindText), Value::String(text)});
    for (const std::string& table : tables) {
        run(kVerbEmbed, {Value::String(table)});
        run(kVerbPara, {});
    }
    ResetSelection();
}

}  // namespace qphost
