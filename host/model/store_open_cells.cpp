// Cells written compact: a table cell made, or a compact one reached again,
// stays compact while the commands at it are those a worksheet sends.
// store.h ("cells written compact") says which; anything else makes the open
// cells whole first, and runs as at whole cells.
#include <functional>
#include <utility>

#include "host/model/command_args.h"
#include "host/model/store.h"
#include "host/model/verb_table.h"

namespace qphost {
namespace {

// Counters up to here keep a name's number within what NameNumber reads.
constexpr uint32_t kNameCountLimit = 900000000;

// Objects whose selection does more than name an object below the level.
bool SelectsElsewhere(uint16_t kind) {
    // OpenSelect refuses these at an open level, except the content of the cell itself, so they
    // run at whole cells. The kinds not listed merely extend the level's object path.
    switch (kind) {
    case kKindDocument:
    case kKindLayout:
    case kKindStyle:
    case kKindText:
    case kKindContent:
    case kKindHeader:
    case kKindFooter: return true;
    default: return false;
    }
}

}  // namespace

// ---- opened ----------------------------------------------------------------------

bool Store::SelectOpenCell(Table& t, uint16_t row, uint16_t col) {
    // A place found in t.cells is already whole and cannot be opened. The counts are 32 bits wide
    // because they are one above the index: row 65535 asks for 65536 rows. False may come after
    // the grid has grown, but to no more than GridCell would ask for.
    if (!OpenCellsOn() || stack_.Full() || !GrowGrid(t, uint32_t{row} + 1, uint32_t{col} + 1) ||
        t.cells.count(GridKey(row, col)) != 0) {
        return false;
    }
    const CellPlace place{t.number, row, col};
    if (CompactAt(t, row, col) == nullptr) {
        // A new cell: its layout's name as GridCell gives it, no values.
        const uint32_t number = NewCompactNumber(kCellPrefix);
        // Nothing has been stored at the place yet, so giving up here leaves no half-made cell.
        if (number == 0) return false;
        PlacementChanged();
        CompactCell cc;
        cc.cellNumber = number;
        cc.look = LookOf(CellLook());
        CompactSlot(t, row, col) = cc;
        // The count has to follow each slot filled: GridCell does not even look for a compact cell
        // while it is 0.
        ++t.compactCount;
        cellPlaces_.Note(number, place);
    }
    Level level;
    // The level gets the table's content node instead of a node of its own cell. The cell is found
    // through `open`, which is an index into openCells_ plus one.
    level.node = t.contentNode;
    level.open = OpenCellAt(place);
    PushOpenLevel(std::move(level));
    return true;
}

// Takes only names the registry does not hold and a compact cell does; anything else is left to
// the caller.
bool Store::SelectOpenLayout(const std::string& name) {
    CellPlace place;
    if (!OpenCellsOn() || names_.Find(kKindLayout, name) != nullptr ||
        !CompactCellNamed(name, &place)) {
        return false;
    }
    Level level;
    level.node = grid_.Numbered(place.table)->contentNode;
    level.open = OpenCellAt(place);
    PushOpenLevel(std::move(level));
    return true;
}

bool Store::SelectOpenText(const Level& top, uint16_t kind, const std::string& name) {
    CellPlace place;
    if (!OpenCellsOn() || contents_.Find(name) != nullptr || !CompactTextNamed(name, &place)) {
        return false;
    }
    // A compact cell's text is selected by name at one place besides its own.
    Table& t = *grid_.Numbered(place.table);
    // An alias site is the node, object path and kind a text was selected at. The table's cells
    // share the list and refer to it by index plus one, so 0 stands for no alias. With two sites
    // and no match, the search ends at 2 and the alias becomes 3.
    size_t site = 0;
    while (site < t.aliasSites.size() &&
           (t.aliasSites[site].parent != top.node || t.aliasSites[site].parentObject != top.objectPath ||
            t.aliasSites[site].kind != kind)) {
        ++site;
    }
    const uint32_t alias = static_cast<uint32_t>(site + 1);
    // A look has room for one alias. If the cell's look records alias 1, selecting its text again
    // at site 1 goes on, while a selection at site 2 is refused.
    const uint32_t had = looks_[t.compact[place.row][place.col].look].alias;
    if (had != 0 && had != alias) return false;
    // Appended only after the refusal above, so that a refused selection does not lengthen the
    // list.
    if (site == t.aliasSites.size()) t.aliasSites.push_back(AliasSite{top.node, top.objectPath, kind});
    Level level;
    level.node = t.contentNode;
    level.contentLevel = true;
    level.open = OpenCellAt(place);
    level.openText = true;
    level.openAlias = true;
    // Taken after OpenCellAt, which may enlarge openCells_ and so invalidate earlier references.
    // Selecting again at the same site leaves `changed` as it was, and closing then need not look
    // up a new look.
    OpenCell& o = openCells_[level.open - 1];
    o.changed = o.changed || o.look.alias != alias;
    o.look.alias = alias;
    PushOpenLevel(std::move(level));
    return true;
}

uint32_t Store::NewCompactNumber(std::string_view prefix) {
    // Returns the number within a fresh name, or 0 if the counter is at its limit. A compact cell
    // keeps just this number, and its name is spelled again from prefix and number when asked for.
    if (names_.CounterReached(prefix, kNameCountLimit)) return 0;
    const std::string name = NewName(prefix);
    NoteNameTaken(name);
    return NameRegistry::NameNumber(name, prefix);
}

// Returns an index plus one, so that 0 in a level means no open cell. Levels at the same cell
// share one entry and thus see each other's changes. With entries whose level counts are 2, 0 and
// 1 and no match for the place, entry 1 is reused and 2 returned.
uint32_t Store::OpenCellAt(const CellPlace& place) {
    size_t free = openCells_.size();
    for (size_t i = 0; i < openCells_.size(); ++i) {
        const OpenCell& o = openCells_[i];
        if (o.levels == 0) {
            // Only remembered for now: a later entry may already hold this very place, and two
            // entries for one cell would drift apart.
            if (free == openCells_.size()) free = i;
            continue;
        }
        if (o.place.table == place.table && o.place.row == place.row && o.place.col == place.col) {
            return static_cast<uint32_t>(i + 1);
        }
    }
    if (free == openCells_.size()) openCells_.emplace_back();
    OpenCell& o = openCells_[free];
    o.place = place;
    // A working copy. Changes to it reach the cell only when CloseOpenCell stores them, and until
    // PushOpenLevel counts a level the entry still passes as free.
    o.look = looks_[grid_.Numbered(place.table)->compact[place.row][place.col].look];
    o.changed = false;
    return static_cast<uint32_t>(free + 1);
}

void Store::PushOpenLevel(Level level) {
    // Counting and pushing belong together: the deselect that brings the count back to 0 closes
    // the cell. The count comes first because the push moves the level away.
    ++openCells_[level.open - 1].levels;
    stack_.Push(std::move(level));
}

// ---- the commands at an open level ---------------------------------------------------

bool Store::OpenCommand(const Command& c, Responses* r, uint16_t* answer) {
    // The top level must be an open one, as its `open` less one is used as an index. False means
    // that the command was not carried out here and has to run some other way; *answer is set only
    // when the result is true.
    Level& top = stack_.Top();
    OpenCell& o = openCells_[top.open - 1];
    const CompactCell& cc = grid_.Numbered(o.place.table)->compact[o.place.row][o.place.col];
    switch (c.verb) {
    case kVerbDeselect:
        // The last level at a cell writes the look back before the entry is reset. Entries are not
        // erased singly, since other levels hold indices into the vector; it is cleared only once
        // no cell is open.
        if (--o.levels == 0) {
            CloseOpenCell(o);
            o = OpenCell();
            bool any = false;
            for (const OpenCell& other : openCells_) any = any || other.levels != 0;
            if (!any) openCells_.clear();
        }
        *answer = selectVerbs_.Deselect(c, r);  // the level goes as any other
        return true;
    case kVerbSelect:
        if (!OpenSelect(c)) return false;
        *answer = 1;
        return true;
    case kVerbGetProp: {
        // The names: the layout's (unless one is stored) and the text's.
        if (c.args.size() != 1 || !IsWord(c.args, 0) || c.args[0].number != kPropName ||
            top.objectPath != PathTable::kSelf || top.scope != Scope::None) {
            return false;
        }
        std::string name;
        if (top.openText) {
            // Spelled from the number, so no content or named object has to exist for the answer.
            name = NameRegistry::Numbered(kTextPrefix, cc.textNumber);
        } else {
            const ObjectData* self =
                o.look.objects != nullptr ? o.look.objects->Find(PathTable::kSelf) : nullptr;
            if (self != nullptr && self->props.count(kPropName) != 0) return false;
            name = NameRegistry::Numbered(kCellPrefix, cc.cellNumber);
        }
        r->push_back(Value::Word(kPropName));
        r->push_back(Value::String(std::move(name)));
        *answer = 1;
        return true;
    }
    case kVerbSetProp:
    case kVerbSetAll: return OpenSet(c, answer);
    case kVerbText:
        if (!OpenText(c)) return false;
        *answer = 1;
        return true;
    default: return false;
    }
}

bool Store::OpenSelect(const Command& c) {
    // What may be selected depends on where the top level stands: at the cell's layout, at its
    // text, or at an object within the text. A refusal comes before any level is pushed, which
    // leaves the stack ready for the same command to run at whole cells.
    if (c.args.size() != 1 || !IsWord(c.args, 0) || stack_.Full()) return false;
    const uint16_t kind = static_cast<uint16_t>(c.args[0].number);
    const KindInfo* info = FindKind(kind);
    if (info != nullptr && info->viewOf != 0) return false;
    const Level& top = stack_.Top();
    OpenCell& o = openCells_[top.open - 1];
    Table& t = *grid_.Numbered(o.place.table);
    // Starting from a copy carries over the node, the open index and the text flags, so the
    // branches below set only what differs. maskRead is not inherited.
    Level level = top;
    level.maskRead = false;
    if (!top.openText) {
        if (kind == kKindContent && top.objectPath == PathTable::kSelf) {
            // The cell's own text (none is named by a 106 of its own).
            const ObjectData* self =
                o.look.objects != nullptr ? o.look.objects->Find(PathTable::kSelf) : nullptr;
            if (self != nullptr && self->props.count(kPropContent) != 0) return false;
            CompactCell& cc = t.compact[o.place.row][o.place.col];
            // The first selection of the text gives it a number and reserves a slot in contents_,
            // without making a Content. Later selections find the number set and go on with the
            // same text.
            if (cc.textNumber == 0) {
                cc.textNumber = NewCompactNumber(kTextPrefix);
                if (cc.textNumber == 0) return false;
                cc.contentSlot = static_cast<uint32_t>(contents_.Reserve());
                // Entered only if the two numbers differ: text 7 in cell 7 gets no entry, text 8
                // in cell 7 does.
                if (cc.textNumber != cc.cellNumber) textByNumber_[cc.textNumber] = o.place;
                o.changed = true;  // its text's states are kept from now
            }
            level.contentLevel = true;
            level.openText = true;
            // Marks a text reached through its cell; MakeOpenCellsWhole relies on it to choose
            // between the text's nodes.
            level.openAlias = false;
        } else if (SelectsElsewhere(kind)) {
            return false;
        } else {
            level.objectPath =
                tree_.Paths().Child(top.objectPath, kind);  // an object of the layout
        }
    } else if (top.contentLevel) {
        // A paragraph or character object of the text.
        if (info == nullptr || info->scope == Scope::None || SelectsElsewhere(kind)) return false;
        level.contentLevel = false;
        level.scope = info->scope;
        level.objectPath = tree_.Paths().Child(PathTable::kSelf, kind);
    } else {
        if (SelectsElsewhere(kind)) return false;
        level.objectPath = tree_.Paths().Child(top.objectPath, kind);  // an object below it
    }
    PushOpenLevel(std::move(level));
    return true;
}

bool Store::OpenSet(const Command& c, uint16_t* answer) {
    const std::vector<Value>& a = c.args;
    // All arguments are checked before the first is applied, so a refusal leaves the look
    // untouched and the command can run again at whole cells. kVerbSetProp takes exactly one pair;
    // kVerbSetAll takes any even number, none included.
    if (c.verb == kVerbSetProp ? a.size() != 2 : a.size() % 2 != 0) return false;
    Level& top = stack_.Top();
    if (top.openText && top.scope == Scope::None) return false;  // the text position itself
    const uint16_t kind = top.objectPath == PathTable::kSelf ? uint16_t{kKindLayout}
                                                             : tree_.Paths().Kind(top.objectPath);
    for (size_t i = 0; i < a.size(); i += 2) {
        if (!IsWord(a, i)) return false;
        const uint16_t property = static_cast<uint16_t>(a[i].number);
        // Not the 106 naming another text, nor what would be noted unmodelled.
        if (property == kPropContent && !top.openText && top.objectPath == PathTable::kSelf) {
            return false;
        }
        if (!IsModelled(kind, property, false)) return false;
    }
    OpenCell& o = openCells_[top.open - 1];
    // A pointer to the look's own pointer, so that each round of the loop can put a different
    // pooled state in its place.
    const FormatState** state = !top.openText                      ? &o.look.objects
                                : top.scope == Scope::Character ? &o.look.charState
                                                                : &o.look.paraState;
    *answer = 1;
    // Each pair starts from the state the previous one produced. The first answer other than 1
    // ends the loop: if the second of three pairs gets one, the first stays set and the third is
    // not tried.
    for (size_t i = 0; i < a.size() && *answer == 1; i += 2) {
        *state = SetPooled(top, *state, top.objectPath, kind, static_cast<uint16_t>(a[i].number), a[i + 1],
                           answer);
    }
    o.changed = true;
    return true;
}

const FormatState* Store::SetPooled(Level& level, const FormatState* from, PathId objectPath,
                                    uint16_t kind, uint16_t property, const Value& value,
                                    uint16_t* answer) {
    // Remembers the outcome of a set, so that repeating it on the same state skips SetOne and the
    // pool. The key only picks a group of entries; it leaves out `from` and a value's text, so two
    // strings may share a group and are told apart by the full comparison below.
    uint64_t key = (uint64_t{kind} << 48) ^ (uint64_t{property} << 32) ^ value.number ^
                   (uint64_t{objectPath} << 8);
    key *= 0x9E3779B97F4A7C15ull;
    // Uses high bits of the product, where the multiplication has mixed in the lower ones. Group s
    // occupies the kSetWays entries starting at s * kSetWays.
    const size_t set = (key >> 40) % (kSetMemo / kSetWays);
    SetMemo* ways = setMemo_ + set * kSetWays;
    for (size_t i = 0; i < kSetWays; ++i) {
        const SetMemo& m = ways[i];
        if (m.known && m.from == from && m.kind == kind && m.property == property &&
            m.objectPath == objectPath && m.value == value) {
            // The memo holds the resulting state and the answer only, so whatever a set does
            // besides has to be done again on a hit.
            SetSideEffects(kind, property);
            *answer = m.answer;
            return m.to;
        }
    }
    // On a miss the group's entries are replaced in turn, whether or not they were hit lately.
    SetMemo& memo = ways[setNext_[set]];
    setNext_[set] = static_cast<uint8_t>((setNext_[set] + 1) % kSetWays);
    FormatState& state = setScratch_;
    // The scratch state still holds the last call's result, so it must be overwritten or cleared
    // before use. Working on it also keeps SetOne off the pooled state behind `from`, which other
    // cells may share.
    if (from != nullptr) {
        state = *from;
    } else {
        state.Clear();
    }
    Target t;
    t.level = &level;
    t.objectPath = objectPath;
    t.kind = kind;
    t.info = FindKind(kind);
    t.state = &state;
    t.local = &state;
    *answer = SetOne(t, property, value);
    memo.known = true;
    memo.from = from;
    // A state without objects is kept as null, the same form in which `from` says that nothing is
    // set, so both spellings of empty do not arise. The outcome is remembered whatever the answer
    // was.
    memo.to = state.objects().empty() ? nullptr : states_.Exact(state);
    memo.objectPath = objectPath;
    memo.kind = kind;
    memo.property = property;
    memo.value = value;
    memo.answer = *answer;
    return memo.to;
}

bool Store::OpenText(const Command& c) {
    // The first run of the text, alone and plain.
    const Level& top = stack_.Top();
    OpenCell& o = openCells_[top.open - 1];
    Table& t = *grid_.Numbered(o.place.table);
    CompactCell& cc = t.compact[o.place.row][o.place.col];
    // A text that already has something in it is refused, as is an empty string. The limit of
    // 0xFFFF is what the 16-bit fribCount can hold, because for a lone run it keeps the length in
    // bytes.
    if (!top.openText || top.scope != Scope::None || cc.fribCount != 0 || cc.paraCount != 0 ||
        c.args.size() != 1 || c.args[0].type != Value::Type::String || c.args[0].text.empty() ||
        c.args[0].text.size() > 0xFFFF) {
        return false;
    }
    uint32_t first = 0;
    // The cell is touched only after the text has been placed, so a failure here leaves it empty
    // and the command can still run elsewhere.
    if (!contents_.Fribs().PlaceText(c.args[0].text, &first)) return false;
    cc.fribFirst = first;
    cc.fribCount = static_cast<uint16_t>(c.args[0].text.size());
    // This mark changes what fribCount means: for "Total" it is 5, yet CharacterValue treats the
    // text as a single frib.
    cc.paraCount = CompactCell::kLoneRun;
    static const FormatState kNone;
    StatePtr snapshot;
    // The run takes the character state as it stands now. A later set changes charState and leaves
    // runState alone.
    o.look.runState = Snapshot(o.look.charState != nullptr ? *o.look.charState : kNone, &snapshot).get();
    o.changed = true;
    return true;
}

// ---- closed, or made whole ---------------------------------------------------------

void Store::CloseOpenCell(const OpenCell& o) {
    if (!o.changed) return;  // its look holds it as it is
    CompactCell& cc = grid_.Numbered(o.place.table)->compact[o.place.row][o.place.col];
    // As Compact keeps them: a text's states always.
    CellLook look = o.look;
    if (cc.textNumber != 0) {
        // With a text present, null states are replaced by the pooled empty state, so the stored
        // look has both pointers even if nothing was ever set.
        if (look.charState == nullptr) look.charState = states_.Exact(FormatState());
        if (look.paraState == nullptr) look.paraState = states_.Exact(FormatState());
    }
    cc.look = LookOf(look);
}

void Store::CloseOpenCells() {
    // The cells stay compact: their looks are written back and the entries dropped. The levels'
    // indices must go with them, as they would otherwise point into an emptied vector.
    for (const OpenCell& o : openCells_) {
        if (o.levels != 0) CloseOpenCell(o);
    }
    openCells_.clear();
    for (Level& level : stack_) level.open = 0;
}

void Store::MakeOpenCellsWhole() {
    std::vector<OpenCell> open;
    // Swapped out first, so that openCells_ is already empty while cells are made whole. The
    // levels' indices still fit the local vector.
    open.swap(openCells_);
    std::vector<GridObject*> whole(open.size(), nullptr);
    for (size_t i = 0; i < open.size(); ++i) {
        if (open[i].levels == 0) continue;
        // The look has to be written back first: Materialise gets only the place and so cannot
        // know of changes still held in the open entry.
        CloseOpenCell(open[i]);
        whole[i] = Materialise(open[i].place);
    }
    // Their levels select the whole objects, as if made whole all along.
    for (Level& level : stack_) {
        if (level.open == 0) continue;
        GridObject& g = *whole[level.open - 1];
        if (!level.openText) {
            level.node = g.node;
        } else {
            level.content = g.content;
            for (Node* alias : g.content->aliases) {
                // Of the text's nodes one hangs below the cell's own node and another may hang at
                // the alias site. With openAlias false the test takes the node whose parent is
                // g.node, with openAlias true one whose parent is not.
                if ((alias->parent == g.node) != level.openAlias) level.node = alias;
            }
        }
        level.open = 0;
        level.openText = false;
        level.openAlias = false;
    }
}

}  // namespace qphost
