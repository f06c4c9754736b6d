// Reading a content on export: the frib at the read cursor (verb 61) and
// the step over fribs (verb 38). MODEL.md, "Export reading", describes
// the walk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/codec/command.h"
#include "host/model/named.h"
#include "host/model/tree.h"

namespace qphost {

class CheckLog;
class RulerVerbs;
class SelectionStack;
class TableVerbs;
struct Level;
struct ObjectData;

class ReadVerbs {
public:
    using Responses = std::vector<Value>;

    // What the verbs need of the rest of the model.
    class Host {
    public:
        // The table of a formula object (318) at the level, or null.
        virtual Table* FormulaTableAt(const Level& level) const = 0;
        // What an embedded name places, and a named object by select kind.
        virtual EmbeddedKind EmbeddedKindOf(const std::string& name) const = 0;
        virtual const Named* FindNamed(uint16_t selectKind, const std::string& name) const = 0;

    protected:
        ~Host() = default;
    };

    ReadVerbs(const SelectionStack& stack, const PathTable& paths, const CheckLog& checks,
              RulerVerbs& rulers, TableVerbs& tables, Host& host)
        : stack_(stack), paths_(paths), checks_(checks), rulers_(rulers), tables_(tables),
          host_(host) {}

    uint16_t CurrentFrib(const Command& c, Responses* r);  // verb 61
    uint16_t Step(const Command& c, Responses* r);         // verb 38

private:
    // The level a reading verb acts on: the innermost selection when it is a
    // content opened for reading; null (after a check failure) otherwise.
    const Level* ReadingLevel(const char* verb) const;
    static bool FribVisible(const Frib& frib);
    // The first visible frib at or after `from` (the frib count: the end).
    static size_t NextVisible(const Content& c, size_t from);
    void FribAnswer(const Content& c, size_t at, Responses* r) const;
    void PowerFieldAnswer(const std::string& name, uint16_t flags, Responses* r) const;
    // Whether a field (540) was selected by `name`; *data (when given) its
    // own values, or null when it holds none.
    bool FindField(const std::string& name, const ObjectData** data) const;

    const SelectionStack& stack_;
    const PathTable& paths_;
    const CheckLog& checks_;
    RulerVerbs& rulers_;  // verb 61 elsewhere: the ruler's listing
    TableVerbs& tables_;  // verb 61 at a formula object: a cell's formula
    Host& host_;
};

}  // namespace qphost
