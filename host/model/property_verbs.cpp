/*
 * Carries out the verbs that set, read, explain and revert properties and array entries of the
 * selected object, and counts outline paragraphs. MakeTarget turns the top of the selection stack,
 * or a level for the root when nothing is selected, into a Target: the state to write, the state
 * that holds local values, and the object path within them. SetOne, RevertOne and Get work on that
 * Target. Inherited values are resolved over the list that Layers and PositionLayers build, the
 * object's own state first. Writes to a content's character or paragraph state must be followed by
 * Changed, so that no outdated snapshot stays.
 */
#include "host/model/property_verbs.h"

#include <algorithm>

#include "host/codec/trace_format.h"
#include "host/model/check_log.h"
#include "host/model/command_args.h"
#include "host/model/footnote_order.h"
#include "host/model/host_defaults.h"
#include "host/model/name_registry.h"
#include "host/model/object_tree.h"
#include "host/model/selection_stack.h"

namespace qphost {

// A fresh level for each call, so a flag a verb sets on it, such as maskRead, does not outlast the
// call.
Level PropertyVerbs::RootLevel() const { return SelectionStack::LevelOf(&tree_.Root()); }

// ---- targets ---------------------------------------------------------------------

const FormatState* ParagraphStateAt(const Content& c, size_t frib) {
    // The paragraph end at or after the frib.
    auto end = std::lower_bound(c.paraEnds.begin(), c.paraEnds.end(), frib);
    // The search needs paraEnds in ascending order, with paraStates parallel to it. With ends at 4
    // and 9, frib 4 gives the first paragraph's state, frib 5 the second's, and frib 10 the state
    // of the paragraph still open.
    if (end == c.paraEnds.end()) return &c.paraState;
    return c.paraStates[static_cast<size_t>(end - c.paraEnds.begin())];
}

// The node's own kind when the level is the node itself, else the last number of the object path:
// 53 for "28/53".
uint16_t PropertyVerbs::KindAt(const Level& level) const {
    return level.objectPath == PathTable::kSelf ? level.node->kind
                                                : tree_.Paths().Kind(level.objectPath);
}

// The target points to `level` and to states inside it, so the level must outlive it.
PropertyVerbs::Target PropertyVerbs::MakeTarget(Level& level) const {
    Target t;
    t.level = &level;
    t.objectPath = level.objectPath;
    t.kind = KindAt(level);
    t.info = FindKind(t.kind);
    // At the content itself no state is chosen here, because it depends on the property: SetOne,
    // RevertOne and Get pick the character state, the paragraph state or the node's objects.
    if (level.contentLevel) {
        t.position = true;
        return t;
    }
    if (level.scope != Scope::None) {
        Content& c = *level.content;
        const bool character = level.scope == Scope::Character;
        if (level.reading) {
            // Without a cursor the read position is the end of the text, where the open states
            // apply. Only `local` is set while reading; Writable takes the missing `state` as a
            // refusal.
            const size_t at = c.cursor.value_or(c.fribs.size());
            t.local = character ? (at < c.fribs.size() ? c.charAt[at] : &c.charState)
                                : ParagraphStateAt(c, at);
        } else {
            t.state = character ? &c.charState : &c.paraState;
            t.local = t.state;
        }
        return t;
    }
    t.state = &level.node->objects;
    t.local = t.state;
    return t;
}

// Has to pass before t.state is dereferenced; it logs the failure itself, so callers just return
// 0.
bool PropertyVerbs::Writable(const Target& t, const char* verb) const {
    if (t.state != nullptr) return true;
    checks_.Fail(std::string(verb) + " at a content opened for reading");
    return false;
}

// Both snapshots go, whichever of the two states was written. A level without a content has none
// to drop.
void PropertyVerbs::Changed(const Level& level) {
    if (level.content == nullptr) return;
    level.content->charSnap.reset();
    level.content->paraSnap.reset();
}

// Only logs: a property that is not modelled is stored all the same.
void PropertyVerbs::NoteProperty(const Target& t, uint16_t property) {
    if (!IsModelled(t.info, property, t.position)) {
        checks_.NoteUnmodelled("SETPROP " + std::to_string(property));
    }
}

// Lists where a value at a text position can come from, nearest first: its own state, the
// character style, the paragraph style, the document defaults (1/45) and, for characters, object
// 522/131 of the root. Only the first layer is flagged as local, and a local view stops there.
// `charState` may be null for paragraph scope, as OutlineCountAt passes it.
std::vector<Layer> PropertyVerbs::PositionLayers(const FormatState* charState,
                                         const FormatState* paraState, Scope scope,
                                         bool localView) const {
    const PathTable& paths = tree_.Paths();
    // Looked up without making it: if the table does not hold the path, no state has such an
    // object, and the layer is left out below.
    const std::optional<PathId> documentDefaults = paths.Find(PathTable::kSelf, PathKinds{1, 45});
    std::vector<Layer> layers;
    const FormatState* own = scope == Scope::Character ? charState : paraState;
    layers.push_back(Layer{own, PathTable::kSelf, true});
    if (localView) return layers;
    auto styleLayer = [&](const FormatState* state, uint16_t property, bool paragraph) {
        const ObjectData* self = state == nullptr ? nullptr : state->Find(PathTable::kSelf);
        std::string name;
        if (self != nullptr && self->props.count(property) != 0) {
            name = self->props.at(property).text;
        }
        // A paragraph without a style name takes the one in property 9 of the document defaults,
        // and failing that kDefaultParagraphStyle. Characters have no such fallback.
        if (name.empty() && paragraph) {
            const ObjectData* d = tree_.Root().objects.Find(documentDefaults);
            name = d != nullptr && d->props.count(9) ? d->props.at(9).text
                                                     : std::string(kDefaultParagraphStyle);
        }
        if (const Node* style = names_.Style(name)) {
            layers.push_back(Layer{&style->objects, PathTable::kSelf, false});
        }
    };
    if (scope == Scope::Character) styleLayer(charState, kPropCharacterStyle, false);
    styleLayer(paraState, kPropStyle, true);
    if (documentDefaults) layers.push_back(Layer{&tree_.Root().objects, *documentDefaults, false});
    if (scope == Scope::Character) {
        const std::optional<PathId> fonts = paths.Find(PathTable::kSelf, PathKinds{522, 131});
        if (fonts) layers.push_back(Layer{&tree_.Root().objects, *fonts, false});
    }
    return layers;
}

std::vector<Layer> PropertyVerbs::Layers(const Target& t) const {
    const Level& level = *t.level;
    if (level.scope == Scope::None) {
        // Outside text the object's own state is the one layer, apart from the cell style layers
        // the host may add for a level that is neither a content nor failed.
        std::vector<Layer> layers{Layer{t.local, PathTable::kSelf, true}};
        if (!level.contentLevel && !level.failed()) host_.AddCellStyleLayers(level.node, &layers);
        return layers;
    }
    const Content& c = *level.content;
    const FormatState* charState = &c.charState;
    const FormatState* paraState = &c.paraState;
    if (level.reading) {
        // The same choice as in MakeTarget: at the end of the text the open character state stays
        // in place.
        const size_t at = c.cursor.value_or(c.fribs.size());
        if (at < c.fribs.size()) charState = c.charAt[at];
        paraState = ParagraphStateAt(c, at);
    }
    return PositionLayers(charState, paraState, level.scope, level.localView);
}

const std::vector<TabStop>* PropertyVerbs::RulerInForce(const Target& t) const {
    return ResolveRuler(tree_.Paths(), Layers(t), tree_.Paths().Kinds(t.objectPath));
}

// ---- one property --------------------------------------------------------------

void PropertyVerbs::SetSideEffects(uint16_t kind, uint16_t property) {
    if (property == kPropContent) footnotes_.Changed();  // what a placed object shows
    if (kind == kKindFootnote && property == kPropPlacement) footnotes_.Changed();  // its numbering
}

// Stores one value and returns 1, or returns 0 after logging why it was refused. A content's
// properties are handled first, since their target has no state of its own; after that come side
// masks, then plain values.
uint16_t PropertyVerbs::SetOne(Target& t, uint16_t property, const Value& value) {
    Level& level = *t.level;
    // Runs ahead of every return, so no path below can store a value without footnotes_ having
    // been told.
    SetSideEffects(t.kind, property);
    if (t.position) {
        if (property == kPropReading) {
            Content& c = *level.content;
            if (IsNumber(value) && value.number == 1) {
                // A pinned cursor survives one opening: pinned at 12, reading starts at 12, and
                // the next opening starts at 0 unless it is pinned again.
                if (!c.cursorPinned) c.cursor = 0;
                c.cursorPinned = false;
                level.reading = true;
            } else {
                // Any value other than the number 1 ends reading. With no cursor, later look-ups
                // fall back to the end of the text.
                c.cursor.reset();
                c.cursorPinned = false;
                level.reading = false;
            }
            return 1;
        }
        const Scope scope = PositionPropertyScope(property);
        // A property that belongs to neither characters nor paragraphs is kept on the content's
        // node. It touches no text state, so it is accepted while reading and needs no Changed.
        if (scope == Scope::None) {
            NoteProperty(t, property);
            level.node->objects.At(PathTable::kSelf).props[property] = value;
            return 1;
        }
        if (level.reading) {
            checks_.Fail("SETPROP at a content opened for reading");
            return 0;
        }
        // The open state takes the value, chosen by the property's scope rather than the level's,
        // which is the content as a whole.
        FormatState& state =
            scope == Scope::Character ? level.content->charState : level.content->paraState;
        state.At(PathTable::kSelf).props[property] = value;
        Changed(level);
        return 1;
    }
    if (!Writable(t, "SETPROP")) return 0;
    NoteProperty(t, property);
    ObjectData& data = t.state->At(t.objectPath);
    const KindInfo* info = t.info;
    // A side mask has one bit for each side object below this one. With 3 stored, sending 4 gives
    // 7; if GetProp read the mask at this level before, sending 4 gives 4, and the sides whose
    // bits are missing are cleared.
    if (info != nullptr && info->sideMask == property && IsNumber(value)) {
        auto it = data.props.find(property);
        const uint16_t old = it != data.props.end() && IsNumber(it->second) ? WordOf(it->second) : 0;
        uint16_t mask = WordOf(value);
        if (level.maskRead) {
            // Read, then written back: the whole mask; unnamed sides go.
            for (const SideInfo& side : info->sides) {
                if ((mask & side.bit) == 0) {
                    // Child makes the path if need be, so ClearObject has an id to work with; it
                    // takes along whatever lies below the side.
                    PathTable& paths = tree_.Paths();
                    t.state->ClearObject(paths, paths.Child(t.objectPath, side.kind));
                }
            }
        } else {
            // Names the sides sent; the others keep what they hold.
            mask = static_cast<uint16_t>(mask | old);
        }
        // Looked up again because ClearObject may have erased entries and moved the others, which
        // voids `data`.
        t.state->At(t.objectPath).props[property] = Value::Word(mask);
        Changed(level);
        return 1;
    }
    data.props[property] = value;
    // At most one property of an exclusive group is meant to be in effect, so a nonzero number
    // removes the other members. A zero leaves them alone.
    if (info != nullptr && InList(info->exclusive, property) && IsNumber(value) &&
        value.number != 0) {
        for (uint16_t member : info->exclusive) {
            if (member != property) data.props.erase(member);
        }
    }
    Changed(level);
    return 1;
}

// Takes away local values so that inherited ones show again; property 0 stands for all of them.
// Revert has already refused unwritable targets, so t.state is used unchecked here.
void PropertyVerbs::RevertOne(Target& t, uint16_t property) {
    Level& level = *t.level;
    // Reverting everything may take the content property with it, so 0 counts as a change too.
    if (property == kPropContent || property == 0) footnotes_.Changed();
    if (t.kind == kKindFootnote && property == kPropPlacement) footnotes_.Changed();  // its numbering
    if (t.position) {
        const Scope scope = PositionPropertyScope(property);
        if (scope == Scope::None) {
            if (property == 0) {
                // Every path lies under kSelf, so this empties all of the node's objects; the
                // content's character and paragraph states stay.
                level.node->objects.ClearObject(tree_.Paths(), PathTable::kSelf);
            } else {
                level.node->objects.At(PathTable::kSelf).Remove(property);
            }
            return;
        }
        FormatState& state =
            scope == Scope::Character ? level.content->charState : level.content->paraState;
        state.At(PathTable::kSelf).Remove(property);
        Changed(level);
        return;
    }
    if (property == 0) {
        // Takes the object and all objects below it, such as its sides.
        t.state->ClearObject(tree_.Paths(), t.objectPath);
        Changed(level);
        return;
    }
    // At may make an empty object here for something never set; the checks and comparisons in
    // FormatState ignore it.
    ObjectData& data = t.state->At(t.objectPath);
    const KindInfo* info = t.info;
    // Members of an exclusive group, or of a revert group, go together: reverting one reverts all.
    // The exclusive group is tried first.
    if (info != nullptr && InList(info->exclusive, property)) {
        for (uint16_t member : info->exclusive) data.Remove(member);
    } else if (const GroupInfo* g = info != nullptr ? FindGroup(info->revertGroups, property)
                                                    : nullptr) {
        for (uint16_t member : g->members) data.Remove(member);
    } else {
        data.Remove(property);
    }
    Changed(level);
}

// Returns the value with a flag telling whether it was set locally, or nothing when neither a
// state nor a default has one. Why relies on that flag for contents.
std::optional<PositionValue> PropertyVerbs::Get(const Target& t, uint16_t property) const {
    const Level& level = *t.level;
    if (t.position) {
        const Content& c = *level.content;
        // When not reading, the position is the end of the text, and the open states answer.
        const size_t at = level.reading ? c.cursor.value_or(c.fribs.size()) : c.fribs.size();
        const FormatState* para = level.reading ? ParagraphStateAt(c, at) : &c.paraState;
        const FormatState* chars =
            level.reading && at < c.fribs.size() ? c.charAt[at] : &c.charState;
        switch (property) {
        case kPropLocalRuler: {
            const ObjectData* ruler =
                para->Find(tree_.Paths().FindChild(PathTable::kSelf, kKindRuler));
            // A ruler set with an empty tab list still counts as local, since `tabs` is present.
            return PositionValue{Value::Word(ruler != nullptr && ruler->tabs ? 1 : 0), false};
        }
        case kPropNoLocalFormat:
            // Looks only at objects below the paragraph, such as its ruler. Values on the
            // paragraph itself, its style name among them, do not turn the answer to 0.
            return PositionValue{Value::Word(para->HasAnyObject() ? 0 : 1), false};
        case kPropReading: return PositionValue{Value::Word(level.reading ? 1 : 0), false};
        default: break;
        }
        const Scope scope = PositionPropertyScope(property);
        if (scope != Scope::None) {
            // At a content, text properties answer from the state itself, without going through
            // the styles; one that is not set answers 0 for the flow break and an empty text
            // otherwise, marked as not local.
            const ObjectData* self =
                (scope == Scope::Character ? chars : para)->Find(PathTable::kSelf);
            if (self != nullptr && self->props.count(property) != 0) {
                return PositionValue{self->props.at(property), true};
            }
            return PositionValue{property == kPropFlowBreak ? Value::Word(0) : Value::String(""),
                                 false};
        }
        const ObjectData* own = level.node->objects.Find(PathTable::kSelf);
        if (own != nullptr && own->props.count(property) != 0) {
            return PositionValue{own->props.at(property), true};
        }
        // Reached only when the node holds no value of its own; the grid's default comes before
        // the general one for the kind.
        if (std::optional<Value> g = host_.GridDefaultOf(level, property)) return PositionValue{*g, false};
        if (const Value* d = defaults_.Find(level.node->kind, property)) {
            return PositionValue{*d, false};
        }
        return std::nullopt;
    }
    const PathKinds path = tree_.Paths().Kinds(t.objectPath);
    DefaultView view = DefaultView::Any;
    if (level.localView) {
        // The local view takes precedence over the font case. Testing the first number of the path
        // covers the font object and whatever lies below it.
        view = DefaultView::LocalView;
    } else if (level.scope == Scope::Character && !path.empty() && path.front() == kKindFont) {
        view = DefaultView::InForce;
    }
    std::optional<PositionValue> v =
        Resolve(tree_.Paths(), Layers(t), path, property, view, defaults_);
    // The object itself (a layout, a page): the defaults of a table's part,
    // else of its own kind.
    if (!v && t.objectPath == PathTable::kSelf) {
        if (std::optional<Value> g = host_.GridDefaultOf(level, property)) {
            v = PositionValue{*g, false};
        } else if (const Value* d = defaults_.Find(t.kind, property, view)) {
            v = PositionValue{*d, false};
        }
    }
    return v;
}

// ---- the verbs ---------------------------------------------------------------------

uint16_t PropertyVerbs::SetProp(const Command& c) {
    if (c.args.size() < 2 || !IsWord(c.args, 0)) {
        checks_.Fail("SETPROP needs a property and a value");
        return 0;
    }
    if (c.args.size() > 2) checks_.NoteUnmodelled("SETPROP with more than a value");
    // The target points to its level, so the root level is declared here to live as long as `t`,
    // even when the stack supplies the level.
    Level root = RootLevel();
    Target t = MakeTarget(stack_.Empty() ? root : stack_.Top());
    return SetOne(t, WordOf(c.args[0]), c.args[1]);
}

uint16_t PropertyVerbs::GetProp(const Command& c, Responses* r) {
    if (!IsWord(c.args, 0)) {
        checks_.Fail("GETPROP needs a property");
        return 0;
    }
    const uint16_t property = WordOf(c.args[0]);
    Level root = RootLevel();
    Level& level = stack_.Empty() ? root : stack_.Top();
    const Target t = MakeTarget(level);
    const KindInfo* info = t.info;
    // Reading the mask changes what the next set at this level means: SetOne then takes the value
    // as the whole mask instead of adding to it.
    if (info != nullptr && info->sideMask == property && !t.position) level.maskRead = true;
    // The property number always comes first. When no value is found it stands alone, the gap is
    // logged, and the verb still returns 1.
    r->push_back(Value::Word(property));
    if (std::optional<PositionValue> v = Get(t, property)) {
        r->push_back(v->value);
    } else {
        checks_.NoteUnmodelled("GETPROP " + std::to_string(property));
    }
    return 1;
}

// Answers the property and then 1 if it is set locally, 2 if not. Without an argument the property
// is 0, which asks about the whole object.
uint16_t PropertyVerbs::Why(const Command& c, Responses* r) {
    if (!c.args.empty() && !IsWord(c.args, 0)) {
        checks_.Fail("WHY needs a property word");
        return 0;
    }
    const uint16_t property = c.args.empty() ? 0 : WordOf(c.args[0]);
    Level root = RootLevel();
    const Target t = MakeTarget(stack_.Empty() ? root : stack_.Top());
    bool local = false;
    if (t.position) {
        std::optional<PositionValue> v = Get(t, property);
        local = v && v->local;
    } else {
        const ObjectData* data = t.local->Find(t.objectPath);
        const KindInfo* info = t.info;
        const GroupInfo* group = info != nullptr ? FindGroup(info->whyGroups, property) : nullptr;
        // A group without members stands for the whole object, like property 0: a value at the
        // object or anywhere below it makes the answer local.
        if (property == 0 || (group != nullptr && group->members.size() == 0)) {
            local = t.local->HasAnyAt(tree_.Paths(), t.objectPath);
        } else if (group != nullptr) {
            // One member set locally is enough for the whole group; array entries count as well.
            for (uint16_t member : group->members) local = local || (data && data->Has(member));
        } else {
            local = data != nullptr && data->Has(property);
        }
    }
    r->push_back(Value::Word(property));
    r->push_back(Value::Word(local ? 1 : 2));
    return 1;
}

uint16_t PropertyVerbs::Revert(const Command& c, Responses*) {
    if (!c.args.empty() && !IsWord(c.args, 0)) {
        checks_.Fail("REVERT needs a property word");
        return 0;
    }
    Level root = RootLevel();
    Target t = MakeTarget(stack_.Empty() ? root : stack_.Top());
    // A content's target never has a state, so Writable would refuse it even when it is open for
    // writing; the next test covers contents instead. It refuses each property while reading, even
    // those SetOne accepts.
    if (!t.position && !Writable(t, "REVERT")) return 0;
    if (t.position && t.level->reading) {
        checks_.Fail("REVERT at a content opened for reading");
        return 0;
    }
    RevertOne(t, c.args.empty() ? 0 : WordOf(c.args[0]));
    return 1;
}

uint16_t PropertyVerbs::SetArray(const Command& c, Responses*) {
    if (c.args.size() < 3 || !IsWord(c.args, 0) || !IsWord(c.args, 1)) {
        checks_.Fail("SETARRAY needs a property, an index and a value");
        return 0;
    }
    Level root = RootLevel();
    Target t = MakeTarget(stack_.Empty() ? root : stack_.Top());
    // At a content, array entries live on its node, not in the text states, so they can be set
    // while it is being read.
    if (t.position) {
        t.state = &t.level->node->objects;
        t.objectPath = PathTable::kSelf;
    }
    if (!Writable(t, "SETARRAY")) return 0;
    NoteProperty(t, WordOf(c.args[0]));
    t.state->At(t.objectPath).arrays[std::make_pair(WordOf(c.args[0]), WordOf(c.args[1]))] = c.args[2];
    Changed(*t.level);
    return 1;
}

uint16_t PropertyVerbs::GetArray(const Command& c, Responses* r) {
    if (c.args.size() < 2 || !IsWord(c.args, 0) || !IsWord(c.args, 1)) {
        checks_.Fail("GETARRAY needs a property and an index");
        return 0;
    }
    const auto key = std::make_pair(WordOf(c.args[0]), WordOf(c.args[1]));
    Level root = RootLevel();
    Target t = MakeTarget(stack_.Empty() ? root : stack_.Top());
    // The same redirection as in SetArray, so entries stored at a content are found again.
    if (t.position) {
        t.local = &t.level->node->objects;
        t.objectPath = PathTable::kSelf;
    }
    r->push_back(Value::Word(key.first));
    // Arrays answer from the object alone: neither styles nor defaults are consulted.
    const ObjectData* data = t.local->Find(t.objectPath);
    const Value* found = nullptr;
    if (data != nullptr) {
        auto it = data->arrays.find(key);
        if (it != data->arrays.end()) found = &it->second;
    }
    if (found != nullptr) {
        r->push_back(*found);
    } else {
        checks_.NoteUnmodelled("GETARRAY " + std::to_string(key.first));
    }
    return 1;
}

uint16_t PropertyVerbs::SetAll(const Command& c, Responses*) {
    if (c.args.size() % 2 != 0) {
        checks_.Fail("SETALL with a property without a value");
        return 0;
    }
    // All pairs are checked before the first is set, so a malformed command changes nothing.
    for (size_t i = 0; i < c.args.size(); i += 2) {
        if (!IsWord(c.args, i)) {
            checks_.Fail("SETALL property " + std::to_string(i / 2) + " is not a word");
            return 0;
        }
    }
    Level root = RootLevel();
    Target t = MakeTarget(stack_.Empty() ? root : stack_.Top());
    uint16_t answer = 1;
    // Stops at the first pair refused and returns its 0; the pairs before it stay set. With no
    // pairs the answer is 1.
    for (size_t i = 0; i < c.args.size() && answer == 1; i += 2) {
        answer = SetOne(t, WordOf(c.args[i]), c.args[i + 1]);
    }
    return answer;
}

uint16_t PropertyVerbs::NamedProp(const Command& c, Responses* r) {
    if (c.args.empty() || c.args[0].type != Value::Type::String) {
        checks_.Fail("NAMEDPROP needs a name");
        return 0;
    }
    // No named properties are kept: the request is logged and answered with an empty text, as a
    // success.
    checks_.NoteUnmodelled("NAMEDPROP " + FormatTraceValue(c.args[0]));
    r->push_back(Value::String(std::string()));
    return 1;
}

uint16_t PropertyVerbs::ObjectGet(const Command& c, Responses* r) {
    if (stack_.Empty() || !IsWord(c.args, 0)) return GetProp(c, r);
    const uint16_t property = static_cast<uint16_t>(c.args[0].number);
    // The host's answers go before stored values, a table's first and then derived ones; the index
    // is that of the top level. An answer found here bypasses GetProp, so it does not set
    // maskRead.
    std::optional<Value> v = host_.TableAnswer(stack_.Depth() - 1, property);
    if (!v) v = host_.Derived(stack_.Depth() - 1, property);
    if (v) {
        r->push_back(Value::Word(property));
        r->push_back(*v);
        return 1;
    }
    return GetProp(c, r);
}

// Setting the name of a selected bullet renames it in the registry instead of storing a property.
// Other forms and other objects go on to SetProp.
uint16_t PropertyVerbs::ObjectSet(const Command& c, Responses*) {
    if (stack_.Empty() || c.args.size() != 2 || !IsWord(c.args, 0) ||
        c.args[0].number != kPropName || !IsString(c.args, 1)) {
        return SetProp(c);
    }
    const Level& top = stack_.Top();
    // Only a selection of the node itself qualifies: inside its content, a text scope or an object
    // below it, the name is an ordinary property.
    Named* bullet =
        top.contentLevel || top.scope != Scope::None || top.objectPath != PathTable::kSelf
            ? nullptr
            : top.node->named;
    if (bullet == nullptr || bullet->role != NamedRole::Bullet) return SetProp(c);
    const std::string& name = c.args[1].text;
    // Keeping the same name is a success that needs no rename.
    if (name == bullet->name) return 1;
    return names_.Rename(bullet, name) ? 1 : 0;  // refused: another holds it
}

// ---- outline counts ------------------------------------------------------------------

// The outline count of `level` at the innermost content: how many
// paragraphs of that outline level (432, 113 in force) there are from the
// last paragraph of a higher level (a lower number) up to the current
// paragraph (the one at the read cursor, or the one being written).
// Paragraphs with no outline level (0) count for nothing. 0 with no content.
uint16_t PropertyVerbs::OutlineCountAt(uint16_t level) const {
    // Level 0 means no outline level, so asking for it gives 0, as does a selection without a
    // content.
    const Level* at = stack_.InnermostContent();
    if (at == nullptr || level == 0) return 0;
    const Content& c = *at->content;
    const size_t end = at->reading ? c.cursor.value_or(c.fribs.size()) : c.fribs.size();
    const PathKinds outline{432};
    auto levelOf = [&](const FormatState* para) {
        // Resolved through the styles and document defaults, so a paragraph whose level comes from
        // its style counts like one that sets it directly. A missing or text value counts as 0.
        std::optional<PositionValue> v =
            Resolve(tree_.Paths(), PositionLayers(nullptr, para, Scope::Paragraph, false), outline,
                    kPropOutlineLevel, DefaultView::Any, defaults_);
        return v && v->value.type != Value::Type::String ? v->value.number : 0u;
    };
    uint16_t count = 0;
    auto take = [&](const FormatState* para) {
        const uint32_t l = levelOf(para);
        if (l == 0) return;
        // Asking for level 2 over paragraphs of levels 1, 2, 2, 1, 2 counts 0, 1, 2, 0, 1 and
        // answers 1. Deeper levels, such as 3, leave the count as it is.
        if (l < level) {
            count = 0;
        } else if (l == level) {
            ++count;
        }
    };
    for (size_t p = 0; p < c.paraEnds.size(); ++p) {
        // Taken before the test of its end, so the paragraph at the cursor is itself counted.
        take(c.paraStates[p]);
        if (c.paraEnds[p] >= end) return count;  // the paragraph at the cursor ends here
    }
    // Reached when no closed paragraph ends at or after the position, which is then in the open
    // one, matching ParagraphStateAt.
    take(&c.paraState);  // the open paragraph
    return count;
}

uint16_t PropertyVerbs::OutlineCount(const Command& c, Responses* r) {
    if (c.args.size() != 1 || !IsWord(c.args, 0)) {
        checks_.Fail("outline count takes a level word");
        return 0;
    }
    r->push_back(Value::Word(OutlineCountAt(static_cast<uint16_t>(c.args[0].number))));
    return 1;
}

}  // namespace qphost
