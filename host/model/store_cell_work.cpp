// Cells at work: a compact cell that a verb reaches is worked on whole,
// apart from the indexes, until no selection reaches it (store.h, "cells at
// work").
#include <algorithm>
#include <charconv>
#include <string>

#include "host/model/store.h"

namespace qphost {
namespace {

// A compact cell's fribs stay well inside 32-bit places of the list.
constexpr size_t kMaxCompactFribs = size_t{1} << 30;

// Runs that name no other object: a text of nothing else has no part in
// what placement, footnote order or marks find.
bool PlainRun(FribKind kind) {
    // WriteBack asks this of each frib, so a kind not listed here keeps its cell from going back
    // to compact form.
    switch (kind) {
    case FribKind::Text:
    case FribKind::ParaEnd:
    case FribKind::Tab:
    case FribKind::HardSpace:
    case FribKind::Break:
    case FribKind::SpecialTab:
    case FribKind::Unicode: return true;
    default: return false;
    }
}

// Whether segment is "<kind>:<name>".
bool KindAndName(const std::string& segment, uint16_t kind, const std::string& name) {
    // A uint16_t has at most five digits (65535), so eight chars always hold it. With kind 12 and
    // name "ab", k is 2 and only "12:ab" matches. The size test comes first and keeps segment[k]
    // in range.
    char digits[8];
    const size_t k = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, kind).ptr - digits);
    return segment.size() == k + 1 + name.size() && segment.compare(0, k, digits, k) == 0 &&
           segment[k] == ':' && segment.compare(k + 1, name.size(), name) == 0;
}

// The segment of a cell's own text below its node.
constexpr std::string_view kOwnText = "106";

bool SamePlace(const CellPlace& a, const CellPlace& b) {
    return a.table == b.table && a.row == b.row && a.col == b.col;
}

// A node that holds nothing.
bool Bare(const Node& x) { return x.objects.objects().empty() && x.commands.empty() && x.children.empty(); }

}  // namespace

// ---- begun -------------------------------------------------------------------------

Store::CellWork& Store::Work(const CellPlace& place) {
    // A cell already at work is handed back as it stands; filling it again would overwrite what
    // was changed since the work began.
    for (CellWork& w : work_) {
        if (w.active && SamePlace(w.place, place)) return w;
    }
    // Works that nothing reaches are ended first, so that the search below can take over their
    // entry and the objects they leave behind.
    EndIdleWork();
    CellWork* free = nullptr;
    for (CellWork& w : work_) {
        if (!w.active && free == nullptr) free = &w;
    }
    if (free == nullptr) free = &work_.emplace_back();
    CellWork& w = *free;
    // WriteBack leaves grid, node and own in the entry for reuse. MakeWhole moves them out, so a
    // null grid tells that the whole set must be built anew.
    if (w.grid == nullptr) {  // made whole last time: new objects
        w.grid = std::make_unique<GridObject>();
        w.grid->layoutName = std::make_unique<Named>();
        w.node = std::make_unique<Node>();
        w.own = tree_.Child(w.node.get(), PathTable::kSelf, std::string(kOwnText), kKindContent);
    }
    Table& t = *grid_.Numbered(place.table);
    const CompactCell& cc = t.compact[place.row][place.col];
    const CellLook& look = looks_[cc.look];
    w.place = place;
    // Deselected leaves the work alone until the stack is shallower than this. A work begun at
    // depth 3 is kept at 3 and first looked at again at 2.
    w.depth = stack_.Depth();
    w.active = true;
    // The text stays in its compact form until TextOf is called; a verb that touches only the
    // cell's properties never unpacks it.
    w.textOut = false;
    ++activeWork_;

    GridObject& g = *w.grid;
    Node& node = *w.node;
    Named& named = *g.layoutName;
    node.kind = kKindLayout;
    // The link goes one way only: the parent does not list this node among its children until
    // MakeWhole puts it there.
    node.parent = t.contentNode;
    node.parentObject = PathTable::kSelf;
    node.segment = GridSegment(kPartCell, place.row, place.col);
    if (look.objects != nullptr) {
        node.objects = *look.objects;
    } else {
        node.objects.Clear();
    }
    node.grid = &g;
    node.named = &named;
    // (Its other members are as a new Named has them: a work with more
    // is made whole, and takes its Named along.)
    named.role = NamedRole::Cell;
    named.createKind = kPartCell;
    named.name = NameRegistry::Numbered(kCellPrefix, cc.cellNumber);
    named.node = &node;
    g.table = &t;
    g.part = kPartCell;
    g.row = place.row;
    g.col = place.col;
    g.node = &node;
    g.layout = &named;
    g.content = nullptr;
    g.formula.clear();
    return w;
}

// Matches by the object itself and not by row and column, so a grid object held in the table's own
// cells gives null.
Store::CellWork* Store::WorkOf(const GridObject& g) {
    for (CellWork& w : work_) {
        if (w.active && w.grid.get() == &g) return &w;
    }
    return nullptr;
}

// Finds only texts that TextOf has brought out. For a cell at work whose text is still packed this
// gives null, and the text must be read through its compact cell.
const Content* Store::WorkText(const std::string& name) const {
    for (const CellWork& w : work_) {
        if (w.active && w.textOut && w.text->name == name) return w.text.get();
    }
    return nullptr;
}

const Content* Store::WorkTextAt(size_t slot) const {
    if (activeWork_ == 0) return nullptr;  // asked for every slot of a walk
    for (const CellWork& w : work_) {
        if (w.active && w.textOut && w.text->slot == slot) return w.text.get();
    }
    return nullptr;
}

// Gives whole cells and cells at work, but not compact cells at rest. No cell comes twice, since
// MakeWhole moves the grid object into t.cells and ends the work together. Ordered by row, then
// column: (1,2) comes before (2,0).
std::vector<const GridObject*> Store::CellsInOrder(const Table& t) const {
    std::vector<const GridObject*> cells;
    for (const auto& cell : t.cells) cells.push_back(cell.second.get());
    for (const CellWork& w : work_) {
        if (w.active && w.place.table == t.number) cells.push_back(w.grid.get());
    }
    std::sort(cells.begin(), cells.end(), [](const GridObject* a, const GridObject* b) {
        return a->row != b->row ? a->row < b->row : a->col < b->col;
    });
    return cells;
}

// Unpacks the compact text into the work's Content, once per work. From then on the Content holds
// the truth and the cell's frib and paragraph fields are out of date until WriteBack sets them.
// Null when a new text can get no number; the cell then stays without a text.
Content* Store::TextOf(CellWork& w) {
    if (w.textOut) return w.text.get();
    Table& t = *grid_.Numbered(w.place.table);
    CompactCell& cc = t.compact[w.place.row][w.place.col];
    if (cc.textNumber == 0) {
        // A new text, its place among the contents held.
        const uint32_t number = NewCompactNumber(kTextPrefix);
        if (number == 0) return nullptr;
        cc.textNumber = number;
        cc.contentSlot = static_cast<uint32_t>(contents_.Reserve());
        // Only a text whose number differs from its cell's needs an entry, as CompactTextNamed
        // finds the other kind through the cell. Text 12 in cell 12 gets none; text 15 in cell 12
        // gets one.
        if (number != cc.cellNumber) textByNumber_[number] = w.place;
    }
    if (w.text == nullptr) w.text = std::make_unique<Content>();
    Content& c = *w.text;
    FribList& fribs = contents_.Fribs();
    c.fribs.Bind(&fribs);
    const CellLook& look = looks_[cc.look];
    // For a lone run fribFirst is the place of its characters and fribCount their number, not a
    // range of fribs. The characters are copied out first, because AppendRun adds to the same list
    // they are read from.
    if (cc.LoneRun()) {
        const std::string run(fribs.CharsAt(cc.fribFirst, cc.fribCount));  // placed again in the list
        c.fribs.AppendRun(FribKind::Text, run, look.runState);
    } else {
        c.fribs.Take(cc.fribFirst, cc.fribCount);
    }
    // A lone run keeps the marker kLoneRun in paraCount, which must not be read as a count.
    // Otherwise the entries run on from the cell's first place: first 40 and count 3 read 40, 41
    // and 42.
    if (cc.paraCount != 0 && !cc.LoneRun()) {
        auto first = t.compactParaFirst.find(cc.cellNumber);
        for (uint32_t i = 0; i < cc.paraCount; ++i) {
            c.paraEnds.push_back(t.compactParaEnds[first->second + i]);
            c.paraStates.push_back(t.compactParaStates[first->second + i]);
        }
        // WriteBack appends the paragraph ends anew and notes a new first place, so the old one
        // must not stay.
        t.compactParaFirst.erase(first);
    }
    if (look.charState != nullptr) c.charState = *look.charState;
    if (look.paraState != nullptr) c.paraState = *look.paraState;
    // The view goes along with the text. WriteBack turns away a text that still carries one, and
    // such a cell is made whole.
    auto view = t.compactViews.find(cc.cellNumber);
    if (view != t.compactViews.end()) {
        c.wholeView = std::move(view->second);  // rebuilt at the next read
        t.compactViews.erase(view);
    }
    c.name = NameRegistry::Numbered(kTextPrefix, cc.textNumber);
    c.owner = w.node.get();
    c.slot = cc.contentSlot;
    AttachContent(w.own, &c);
    w.grid->content = &c;
    w.textOut = true;
    return &c;
}

// The first selection by name of a text at work gets the work's own alias node, outside the tree,
// so that it can be given up cheaply when the work ends. The same place asked for again gives the
// same node. Any other content, or a second place, gets a node of the tree. The alias's content
// link is not set here.
Node* Store::NodeNaming(Content* content, Node* parent, PathId parentObject, const std::string& segment,
                        uint16_t kind) {
    for (CellWork& w : work_) {
        if (!w.active || !w.textOut || w.text.get() != content) continue;
        if (w.aliasOut) {
            Node& a = *w.alias;
            if (a.parent == parent && a.parentObject == parentObject && a.segment == segment) return &a;
            break;  // a second place: a node of the tree
        }
        if (w.alias == nullptr) w.alias = std::make_unique<Node>();
        Node& a = *w.alias;
        a.kind = kind;
        a.parent = parent;
        a.parentObject = parentObject;
        a.segment = segment;
        w.aliasOut = true;
        return &a;
    }
    return tree_.Child(parent, parentObject, segment, kind);
}

// A level counts when it stands on the cell's node, on its text, or on a node by which the text is
// also selected. Failed levels hold nothing.
bool Store::Reached(const CellWork& w) const {
    for (const Level& level : stack_) {
        if (level.failed()) continue;
        if (level.node == w.node.get()) return true;
        if (!w.textOut) continue;
        if (level.content == w.text.get()) return true;
        for (const Node* alias : w.text->aliases) {
            if (level.node == alias) return true;
        }
    }
    return false;
}

// ---- ended ---------------------------------------------------------------------------

void Store::EndIdleWork() {
    if (activeWork_ == 0) return;
    for (CellWork& w : work_) {
        if (!w.active || Reached(w)) continue;
        if (!WriteBack(w)) MakeWhole(w);
    }
}

void Store::Deselected() {
    if (activeWork_ == 0) return;
    for (CellWork& w : work_) {
        if (!w.active || stack_.Depth() >= w.depth || Reached(w)) continue;
        if (!WriteBack(w)) MakeWhole(w);
    }
}

// Returns the cell to compact form, or returns false with nothing changed. Each refusal comes
// before the first write to the cell, the table or the alias sites, so MakeWhole can start from an
// untouched work. Keep any new test above those writes.
bool Store::WriteBack(CellWork& w) {
    // What a compact cell can hold: its layout name and plain values, its
    // text of plain runs, and one selection of the text by name besides its
    // own.
    Table& t = *grid_.Numbered(w.place.table);
    CompactCell& cc = t.compact[w.place.row][w.place.col];
    const GridObject& g = *w.grid;
    const Named& n = *g.layout;
    Node& node = *w.node;
    if (!g.formula.empty() || n.role != NamedRole::Cell || n.createKind != kPartCell || n.node != &node ||
        n.content != nullptr || n.owner != nullptr || n.page != PathTable::kSelf || !n.frames.empty() ||
        !n.pictureFile.empty() || n.pictureSent || n.pictureCopied || n.table != nullptr ||
        names_.MarksOn().count(&node) != 0 ||
        node.content != nullptr || !node.commands.empty()) {
        return false;
    }
    if (const ObjectData* self = node.objects.Find(PathTable::kSelf)) {
        if (self->props.count(kPropContent) != 0) return false;  // its text is another content
    }
    // A copy, because cells share looks by index: a change made in place would show in each cell
    // with the same look.
    CellLook look = looks_[cc.look];
    Content* c = w.textOut ? w.text.get() : nullptr;
    Node* own = w.own;
    Node* alias = nullptr;
    // Only the node for the cell's own text may hang below it. A further child would have no field
    // to go to and be lost.
    if (node.children.size() != 1 || node.children.begin()->second.get() != own) return false;
    if (own->content != c || own->kind != kKindContent || !Bare(*own)) return false;
    if (c != nullptr) {
        if (c->owner != &node ||
            !c->commands.empty() || c->cursor.has_value() || c->cursorPinned || c->wholeView != nullptr) {
            return false;
        }
        // The footnote walk passes over compact texts, so a run that places an object must not get
        // into one.
        for (size_t i = 0; i < c->fribs.size(); ++i) {
            if (!PlainRun(c->fribs.Kind(i))) return false;
        }
        for (Node* a : c->aliases) {
            if (a == own) continue;
            if (alias != nullptr) return false;
            alias = a;
        }
        // Only the site is kept, and MakeWhole builds the segment again from the kind and the
        // text's name. An alias with another segment, or with anything below it, could not be
        // restored from that.
        if (alias != nullptr &&
            (alias->content != c || !Bare(*alias) || alias->parent == nullptr ||
             (alias->kind != kKindText && alias->kind != kKindContent) ||
             !KindAndName(alias->segment, alias->kind, c->name))) {
            return false;
        }
        // fribCount has 16 bits, so 65535 fribs fit and 65536 do not. The paragraph count must
        // stay below kLoneRun, or it would be taken for the marker.
        if (c->fribs.First() + c->fribs.size() > kMaxCompactFribs || c->fribs.size() > 0xFFFF ||
            c->paraEnds.size() >= CompactCell::kLoneRun) {
            return false;
        }
        // Where it is selected by name besides its own place: the site it
        // had, unless it had none.
        if (alias != nullptr) {
            // Sites are shared by the table's cells, as only the text's name differs between them.
            // The look stores the index plus one, with 0 for none: site 0 is kept as 1, and
            // MakeWhole subtracts the one again.
            size_t site = 0;
            while (site < t.aliasSites.size() &&
                   (t.aliasSites[site].parent != alias->parent ||
                    t.aliasSites[site].parentObject != alias->parentObject ||
                    t.aliasSites[site].kind != alias->kind)) {
                ++site;
            }
            // There is room for one site, so a cell that has one cannot take on a different one.
            if (look.alias != 0 && look.alias != site + 1) return false;
            if (site == t.aliasSites.size()) {
                t.aliasSites.push_back(AliasSite{alias->parent, alias->parentObject, alias->kind});
            }
            look.alias = static_cast<uint32_t>(site + 1);
        }
    }

    look.objects = node.objects.objects().empty() ? nullptr : states_.Exact(node.objects);
    if (c != nullptr) {
        // A text of one plain run needs no frib at all. "hello" is kept as the place of its
        // characters, fribCount 5 and the marker in paraCount; its state goes to the look.
        const bool lone = c->fribs.size() == 1 && c->paraEnds.empty() && c->fribs.Kind(0) == FribKind::Text &&
                          c->fribs.PlainAt(0) && c->fribs.Text(0).size() <= 0xFFFF;
        look.runState = nullptr;
        if (lone) {
            FribList& fribs = contents_.Fribs();
            cc.fribFirst = fribs.TextPlace(c->fribs.First());  // its characters, where they are
            cc.fribCount = static_cast<uint16_t>(c->fribs.Text(0).size());
            cc.paraCount = CompactCell::kLoneRun;
            look.runState = c->fribs.State(0);
            // Only the last frib can go without shifting the places other cells hold. Its text
            // place, length and state are read above, before it is gone.
            if (c->fribs.First() + 1 == fribs.size()) fribs.DropLast();  // the run needs no frib
        } else {
            cc.fribFirst = static_cast<uint32_t>(c->fribs.First());
            cc.fribCount = static_cast<uint16_t>(c->fribs.size());
            cc.paraCount = static_cast<uint16_t>(c->paraEnds.size());
            if (cc.paraCount != 0) {
                // The first place is noted before the loop appends, while the array's size is
                // still the index of this cell's first entry.
                t.compactParaFirst[cc.cellNumber] = static_cast<uint32_t>(t.compactParaEnds.size());
            }
            for (size_t i = 0; i < c->paraEnds.size(); ++i) {
                t.compactParaEnds.push_back(static_cast<uint32_t>(c->paraEnds[i]));
                t.compactParaStates.push_back(c->paraStates[i]);
            }
        }
        look.charState = states_.Exact(c->charState);
        look.paraState = states_.Exact(c->paraState);
    }
    cc.look = LookOf(look);

    // Its objects emptied for the next work.
    if (alias != nullptr && alias == w.alias.get()) {
        // The work's own alias stays in the entry for the next NodeNaming; one that lives in the
        // tree has to be taken out of its parent's children instead.
        alias->content = nullptr;
        w.aliasOut = false;
    } else if (alias != nullptr) {
        NodeMap& siblings = alias->parent->children;
        tree_.Recycle(siblings, siblings.find(tree_.Key(alias->parentObject, alias->segment)));
    }
    own->content = nullptr;
    if (c != nullptr) c->Reset();
    node.objects.Clear();
    w.active = false;
    w.textOut = false;
    --activeWork_;
    return true;
}

// ---- made whole ------------------------------------------------------------------------

GridObject* Store::Materialise(const CellPlace& place) { return MakeWhole(Work(place)); }

// Hands the work's objects over to the tree, the table, the names and the contents. The objects
// move by pointer and keep their addresses, so links such as the content's owner and selections on
// the stack stay good.
GridObject* Store::MakeWhole(CellWork& w) {
    Table& t = *grid_.Numbered(w.place.table);
    // Taken by value, because the slot is emptied below while its numbers and look are still
    // needed.
    const CompactCell cc = t.compact[w.place.row][w.place.col];
    // Its text as it is, selected by name where it had been.
    Content* c = cc.textNumber != 0 ? TextOf(w) : nullptr;
    if (w.aliasOut) {
        Node* a = w.alias.get();
        a->parent->children[tree_.Key(a->parentObject, a->segment)] = std::move(w.alias);
        w.aliasOut = false;
    }
    // The site noted by an earlier WriteBack. A stored 1 means aliasSites[0], and the node gets
    // the segment "<kind>:<name>" that KindAndName tested for.
    const uint32_t alias = looks_[cc.look].alias;
    if (c != nullptr && alias != 0) {
        const AliasSite& site = t.aliasSites[alias - 1];
        AttachContent(tree_.Child(site.parent, site.parentObject, std::to_string(site.kind) + ':' + c->name, site.kind),
                      c);
    }
    // With cellNumber back at 0 the place counts as empty, so lookups by number no longer take the
    // cell for a compact one.
    t.compact[w.place.row][w.place.col] = CompactCell();
    --t.compactCount;
    if (cc.textNumber != 0 && cc.textNumber != cc.cellNumber) textByNumber_.erase(cc.textNumber);

    GridObject* g = w.grid.get();
    Node* node = w.node.get();
    if (w.own->content == nullptr && Bare(*w.own)) {
        tree_.Recycle(node->children, node->children.find(std::string(kOwnText)));  // no text: no node for one
    }
    w.own = nullptr;
    t.contentNode->children[node->segment] = std::move(w.node);
    t.cells[GridKey(w.place.row, w.place.col)] = std::move(w.grid);
    names_.Enter(g->layout);
    PlacementChanged();
    if (c != nullptr) contents_.Put(std::move(w.text));
    // grid, node and own are null by now, which makes Work build new ones when it takes this entry
    // again.
    w.active = false;
    w.textOut = false;
    --activeWork_;
    return g;
}

}  // namespace qphost
