// The values of objects and text positions, and the verbs that set, read,
// explain and revert them (SETPROP, GETPROP, WHY, REVERT, SETARRAY,
// GETARRAY, SETALL, NAMEDPROP). MODEL.md, "Objects, text positions and
// reading", describes where a value goes and where a read looks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/codec/command.h"
#include "host/model/catalogue.h"
#include "host/model/object_data.h"
#include "host/model/resolver.h"
#include "host/qphost.h"

namespace qphost {

class CheckLog;
class FootnoteOrder;
class HostDefaults;
class NameRegistry;
class ObjectTree;
class SelectionStack;
struct Content;
struct Level;
struct Node;

// The paragraph state in force at a frib: the snapshot of the paragraph end
// at or after it, else the open paragraph's.
const FormatState* ParagraphStateAt(const Content& c, size_t frib);

class PropertyVerbs {
public:
    using Responses = std::vector<Value>;

    // What the values need of the rest of the model.
    class Host {
    public:
        // A default of a table's row, column or cell at the level.
        virtual std::optional<Value> GridDefaultOf(const Level& level, uint16_t property) const = 0;
        // The cell styles a table cell's values resolve through.
        virtual void AddCellStyleLayers(const Node* node, std::vector<Layer>* layers) const = 0;
        // Answers of a GET at the level stack_.At(index) derived before any
        // stored value: a table's, then a named object's.
        virtual std::optional<Value> TableAnswer(size_t index, uint16_t property) = 0;
        virtual std::optional<Value> Derived(size_t index, uint16_t property) const = 0;

    protected:
        ~Host() = default;
    };

    // What a property verb acts on.
    struct Target {
        Level* level = nullptr;
        FormatState* state = nullptr;        // where writes go; null: read-only
        const FormatState* local = nullptr;  // local values
        PathId objectPath = PathTable::kSelf;
        uint16_t kind = 0;
        const KindInfo* info = nullptr;  // the catalogue's entry of `kind`; null: none
        bool position = false;  // the text position itself
    };

    PropertyVerbs(SelectionStack& stack, ObjectTree& tree, NameRegistry& names,
                  FootnoteOrder& footnotes, const HostDefaults& defaults, CheckLog& checks,
                  Host& host)
        : stack_(stack), tree_(tree), names_(names), footnotes_(footnotes), defaults_(defaults),
          checks_(checks), host_(host) {}

    uint16_t ObjectSet(const Command& c, Responses* r);  // SETPROP, 29 renaming a bullet
    uint16_t ObjectGet(const Command& c, Responses* r);  // GETPROP, derived answers first
    uint16_t Why(const Command& c, Responses* r);
    uint16_t Revert(const Command& c, Responses* r);
    uint16_t SetArray(const Command& c, Responses* r);
    uint16_t GetArray(const Command& c, Responses* r);
    uint16_t SetAll(const Command& c, Responses* r);
    uint16_t NamedProp(const Command& c, Responses* r);
    uint16_t OutlineCount(const Command& c, Responses* r);  // verb 133

    Target MakeTarget(Level& level) const;
    // The object number of what the level selects.
    uint16_t KindAt(const Level& level) const;
    // Whether the target takes writes; a check failure of `verb` if not.
    bool Writable(const Target& t, const char* verb) const;
    // The level's running states changed: their snapshots are stale.
    static void Changed(const Level& level);
    uint16_t SetOne(Target& t, uint16_t property, const Value& value);
    // What setting `property` of a `kind` changes besides the value.
    void SetSideEffects(uint16_t kind, uint16_t property);
    std::optional<PositionValue> Get(const Target& t, uint16_t property) const;
    std::vector<Layer> PositionLayers(const FormatState* charState, const FormatState* paraState,
                                      Scope scope, bool localView) const;
    const std::vector<TabStop>* RulerInForce(const Target& t) const;
    // A level of the document's root (what nothing selected acts on).
    Level RootLevel() const;

private:
    uint16_t SetProp(const Command& c);
    uint16_t GetProp(const Command& c, Responses* r);
    void RevertOne(Target& t, uint16_t property);
    void NoteProperty(const Target& t, uint16_t property);
    std::vector<Layer> Layers(const Target& t) const;
    // The outline count of `level` at the innermost content (0 with none).
    uint16_t OutlineCountAt(uint16_t level) const;

    SelectionStack& stack_;
    ObjectTree& tree_;
    NameRegistry& names_;
    FootnoteOrder& footnotes_;
    const HostDefaults& defaults_;
    CheckLog& checks_;
    Host& host_;
};

}  // namespace qphost
