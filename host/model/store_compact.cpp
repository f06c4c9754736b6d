// Compact cells: a table cell held as a few numbers and pooled states while
// nothing reaches it. store.h ("compact cells") says when a cell is taken
// apart and when it is made whole again.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "host/model/store.h"

namespace qphost {
namespace {

// A compact cell's fribs stay well inside 32-bit places of the list.
constexpr size_t kMaxCompactFribs = size_t{1} << 30;

// Runs that name no other object: a text of nothing else has no part in
// what placement, footnote order or marks find.
bool PlainRun(FribKind kind) {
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
    char digits[8];
    const size_t k = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, kind).ptr - digits);
    return segment.size() == k + 1 + name.size() && segment.compare(0, k, digits, k) == 0 &&
           segment[k] == ':' && segment.compare(k + 1, name.size(), name) == 0;
}

}  // namespace


size_t Store::CompactCellCount() const {
    size_t count = 0;
    for (const auto& t : grid_.All()) count += t->compactCount;
    return count;
}

uint32_t Store::LookOf(const CellLook& look) {
    auto known = lookIndex_.find(look);
    if (known != lookIndex_.end()) return known->second;
    looks_.push_back(look);
    const uint32_t index = static_cast<uint32_t>(looks_.size() - 1);
    lookIndex_.emplace(look, index);
    return index;
}

const CompactCell* Store::CompactAt(const Table& t, uint16_t row, uint16_t col) const {
    if (row >= t.compact.size() || col >= t.compact[row].size()) return nullptr;
    const CompactCell& cell = t.compact[row][col];
    return cell.cellNumber == 0 ? nullptr : &cell;
}

CellLook Store::CompactLook(const CellPlace& place) const {
    const CompactCell& cc = grid_.Numbered(place.table)->compact[place.row][place.col];
    CellLook look = looks_[cc.look];
    for (const OpenCell& o : openCells_) {
        if (o.levels != 0 && o.place.table == place.table && o.place.row == place.row &&
            o.place.col == place.col) {
            look = o.look;
        }
    }
    static const FormatState kNone;
    if (cc.textNumber != 0) {
        if (look.charState == nullptr) look.charState = &kNone;
        if (look.paraState == nullptr) look.paraState = &kNone;
    }
    return look;
}

const FormatState* Store::CompactParagraphState(const CellPlace& place, size_t p) const {
    const Table& t = *grid_.Numbered(place.table);
    const CompactCell& cell = t.compact[place.row][place.col];
    const size_t ended = cell.LoneRun() ? 0 : cell.paraCount;
    if (p > ended) return nullptr;
    if (p == ended) return CompactLook(place).paraState;
    return t.compactParaStates[t.compactParaFirst.at(cell.cellNumber) + p];
}

const FormatState* Store::CompactParagraphStateAt(const CellPlace& place, size_t i) const {
    const Table& t = *grid_.Numbered(place.table);
    const CompactCell& cell = t.compact[place.row][place.col];
    if (cell.LoneRun() || cell.paraCount == 0) return CompactParagraphState(place, 0);
    // The paragraph end at or after the frib.
    const uint32_t* ends = t.compactParaEnds.data() + t.compactParaFirst.at(cell.cellNumber);
    const uint32_t* end = std::lower_bound(ends, ends + cell.paraCount, i);
    return CompactParagraphState(place, static_cast<size_t>(end - ends));
}

void Store::EachCompactCell(
    const std::function<void(const Table&, const CellPlace&, const CompactCell&)>& visit) const {
    for (const auto& t : grid_.All()) {
        for (size_t row = 0; row < t->compact.size() && t->compactCount != 0; ++row) {
            for (size_t col = 0; col < t->compact[row].size(); ++col) {
                const CompactCell& cell = t->compact[row][col];
                if (cell.cellNumber == 0) continue;
                visit(*t, CellPlace{t->number, static_cast<uint16_t>(row), static_cast<uint16_t>(col)},
                      cell);
            }
        }
    }
}

bool Store::CellPlaceOf(uint32_t n, CellPlace* place) const {
    CellPlace at;
    const Table* t = n == 0 || !cellPlaces_.Find(n, &at) ? nullptr : grid_.Numbered(at.table);
    if (t == nullptr) return false;
    const CompactCell* cell = CompactAt(*t, at.row, at.col);
    if (cell == nullptr || cell->cellNumber != n) return false;
    if (place != nullptr) *place = at;
    return true;
}

bool Store::CompactCellNamed(const std::string& name, CellPlace* place) const {
    return CellPlaceOf(NameRegistry::NameNumber(name, kCellPrefix), place);
}

bool Store::CompactTextNamed(const std::string& name, CellPlace* place) const {
    const uint32_t n = NameRegistry::NameNumber(name, kTextPrefix);
    if (n == 0) return false;
    CellPlace at;
    if (CellPlaceOf(n, &at) && grid_.Numbered(at.table)->compact[at.row][at.col].textNumber == n) {
        if (place != nullptr) *place = at;
        return true;
    }
    auto other = textByNumber_.find(n);
    if (other == textByNumber_.end()) return false;
    if (place != nullptr) *place = other->second;
    return true;
}

// ---- made whole ----------------------------------------------------------------

GridObject* Store::Materialise(const CellPlace& where) {
    const CellPlace place = where;  // `where` may be an entry of the indexes cleared below
    Table& t = *grid_.Numbered(place.table);
    if (!openCells_.empty()) {
        MakeOpenCellsWhole();  // which may make this one whole
        if (CompactAt(t, place.row, place.col) == nullptr) return t.cells[GridKey(place.row, place.col)].get();
    }
    const CompactCell cc = t.compact[place.row][place.col];
    t.compact[place.row][place.col] = CompactCell();
    --t.compactCount;
    if (cc.textNumber != 0 && cc.textNumber != cc.cellNumber) textByNumber_.erase(cc.textNumber);

    std::unique_ptr<GridObject>& slot = t.cells[GridKey(place.row, place.col)];
    slot = std::make_unique<GridObject>();
    GridObject& g = *slot;
    g.table = &t;
    g.part = kPartCell;
    g.row = place.row;
    g.col = place.col;
    const CellLook look = looks_[cc.look];
    g.node = tree_.Child(t.contentNode, PathTable::kSelf, GridSegmentOf(g), kKindLayout);
    if (look.objects != nullptr) g.node->objects = *look.objects;
    g.node->grid = &g;
    g.layout = AddNamed(NamedRole::Cell, kPartCell, NameRegistry::Numbered(kCellPrefix, cc.cellNumber), g.node,
                        &g.layoutName);
    if (cc.textNumber != 0) {
        auto made = std::make_unique<Content>();
        Content* c = made.get();
        c->name = NameRegistry::Numbered(kTextPrefix, cc.textNumber);
        c->owner = g.node;
        c->slot = cc.contentSlot;
        FribList& fribs = contents_.Fribs();
        c->fribs.Bind(&fribs);
        if (cc.LoneRun()) {
            const std::string run(fribs.CharsAt(cc.fribFirst, cc.fribCount));  // placed again in the list
            c->fribs.AppendRun(FribKind::Text, run, look.runState);
        } else {
            c->fribs.Take(cc.fribFirst, cc.fribCount);
        }
        if (cc.paraCount != 0 && !cc.LoneRun()) {
            auto first = t.compactParaFirst.find(cc.cellNumber);
            for (uint32_t i = 0; i < cc.paraCount; ++i) {
                c->paraEnds.push_back(t.compactParaEnds[first->second + i]);
                c->paraStates.push_back(t.compactParaStates[first->second + i]);
            }
            t.compactParaFirst.erase(first);
        }
        c->charState = *look.charState;
        c->paraState = *look.paraState;
        auto view = t.compactViews.find(cc.cellNumber);
        if (view != t.compactViews.end()) {
            c->wholeView = std::move(view->second);  // rebuilt at the next read
            t.compactViews.erase(view);
        }
        contents_.Put(std::move(made));
        NoteNameTaken(c->name);
        g.content = c;
        AttachContent(
            tree_.Child(g.node, PathTable::kSelf, std::to_string(kKindContent), kKindContent), c);
        if (look.alias != 0) {
            const AliasSite& site = t.aliasSites[look.alias - 1];
            AttachContent(tree_.Child(site.parent, site.parentObject,
                                    std::to_string(site.kind) + ':' + c->name, site.kind),
                          c);
        }
    }
    wholeCells_.push_back(&g);
    return &g;
}

void Store::MaterialiseTable(Table& t) {
    for (size_t row = 0; row < t.compact.size() && t.compactCount != 0; ++row) {
        for (size_t col = 0; col < t.compact[row].size(); ++col) {
            if (t.compact[row][col].cellNumber == 0) continue;
            Materialise(CellPlace{t.number, static_cast<uint16_t>(row), static_cast<uint16_t>(col)});
        }
    }
    t.compact.clear();
}

// ---- taken apart ---------------------------------------------------------------

bool Store::Reached(const GridObject& g) const {
    for (const Level& level : stack_) {
        if (level.failed()) continue;
        if (level.node == g.node) return true;
        if (g.content == nullptr) continue;
        if (level.content == g.content) return true;
        for (const Node* alias : g.content->aliases) {
            if (level.node == alias) return true;
        }
    }
    return false;
}

bool Store::Compact(GridObject& g) {
    // What a compact cell can hold: a cell of a table, its layout name and
    // plain values, its text of plain runs, and one selection of the text
    // by name besides its own.
    Table& t = *g.table;
    const Named* n = g.layout;
    if (g.part != kPartCell || !g.formula.empty() || n == nullptr || n->role != NamedRole::Cell ||
        n->createKind != kPartCell || n->node != g.node || n->content != nullptr ||
        n->owner != nullptr || n->page != PathTable::kSelf || !n->frames.empty() ||
        !n->pictureFile.empty() || n->pictureSent || n->pictureCopied || n->table != nullptr) {
        return false;
    }
    const uint32_t cellNumber = NameRegistry::NameNumber(n->name, kCellPrefix);
    if (cellNumber == 0 || !names_.Finds(n) || names_.MarksOn().count(g.node) != 0 || CellPlaceOf(cellNumber, nullptr)) {
        return false;
    }
    Node& node = *g.node;
    if (node.content != nullptr || !node.commands.empty() || node.parent != t.contentNode ||
        node.parentObject != PathTable::kSelf || node.segment != GridSegmentOf(g)) {
        return false;
    }
    if (const ObjectData* self = node.objects.Find(PathTable::kSelf)) {
        if (self->props.count(kPropContent) != 0) return false;  // its text is another content
    }
    auto bare = [](const Node& x) {
        return x.objects.objects().empty() && x.commands.empty() && x.children.empty();
    };
    Content* c = g.content;
    Node* own = nullptr;
    Node* alias = nullptr;
    uint32_t textNumber = 0;
    if (c == nullptr) {
        if (!node.children.empty()) return false;
    } else {
        if (node.children.size() != 1 || node.children.begin()->first != "106") return false;
        own = node.children.begin()->second.get();
        if (own->content != c || own->kind != kKindContent || !bare(*own)) return false;
        textNumber = NameRegistry::NameNumber(c->name, kTextPrefix);
        if (textNumber == 0 || !contents_.Holds(c) ||
            CompactTextNamed(c->name) ||
            c->owner != g.node || !c->commands.empty() ||
            c->cursor.has_value() || c->cursorPinned || c->wholeView != nullptr) {
            return false;
        }
        for (size_t i = 0; i < c->fribs.size(); ++i) {
            if (!PlainRun(c->fribs.Kind(i))) return false;
        }
        for (Node* a : c->aliases) {
            if (a == own) continue;
            if (alias != nullptr) return false;
            alias = a;
        }
        if (alias != nullptr &&
            (alias->content != c || !bare(*alias) || alias->parent == nullptr ||
             (alias->kind != kKindText && alias->kind != kKindContent) ||
             !KindAndName(alias->segment, alias->kind, c->name))) {
            return false;
        }
        if (c->fribs.First() + c->fribs.size() > kMaxCompactFribs ||
            c->fribs.size() > 0xFFFF || c->paraEnds.size() >= CompactCell::kLoneRun) {
            return false;
        }
    }

    CompactCell cc;
    CellLook look;
    cc.cellNumber = cellNumber;
    if (!node.objects.objects().empty()) look.objects = states_.Exact(node.objects);
    if (c != nullptr) {
        cc.textNumber = textNumber;
        cc.contentSlot = static_cast<uint32_t>(c->slot);
        const bool lone = c->fribs.size() == 1 && c->paraEnds.empty() &&
                          c->fribs.Kind(0) == FribKind::Text && c->fribs.PlainAt(0) &&
                          c->fribs.Text(0).size() <= 0xFFFF;
        if (lone) {
            cc.fribFirst = contents_.Fribs().TextPlace(c->fribs.First());  // its characters, where they are
            cc.fribCount = static_cast<uint16_t>(c->fribs.Text(0).size());
            cc.paraCount = CompactCell::kLoneRun;
            look.runState = c->fribs.State(0);
        } else {
            cc.fribFirst = static_cast<uint32_t>(c->fribs.First());
            cc.fribCount = static_cast<uint16_t>(c->fribs.size());
            cc.paraCount = static_cast<uint16_t>(c->paraEnds.size());
            if (cc.paraCount != 0) {
                t.compactParaFirst[cellNumber] = static_cast<uint32_t>(t.compactParaEnds.size());
            }
            for (size_t i = 0; i < c->paraEnds.size(); ++i) {
                t.compactParaEnds.push_back(static_cast<uint32_t>(c->paraEnds[i]));
                t.compactParaStates.push_back(c->paraStates[i]);
            }
        }
        look.charState = states_.Exact(c->charState);
        look.paraState = states_.Exact(c->paraState);
        if (alias != nullptr) {
            size_t site = 0;
            while (site < t.aliasSites.size() &&
                   (t.aliasSites[site].parent != alias->parent ||
                    t.aliasSites[site].parentObject != alias->parentObject ||
                    t.aliasSites[site].kind != alias->kind)) {
                ++site;
            }
            if (site == t.aliasSites.size()) {
                t.aliasSites.push_back(AliasSite{alias->parent, alias->parentObject, alias->kind});
            }
            look.alias = static_cast<uint32_t>(site + 1);
        }
    }
    cc.look = LookOf(look);

    // Out of every index, then out of the tree.
    const uint16_t row = g.row, col = g.col;
    const CellPlace place{t.number, row, col};
    if (alias != nullptr) {
        NodeMap& siblings = alias->parent->children;
        tree_.Recycle(siblings, siblings.find(tree_.Key(alias->parentObject, alias->segment)));
    }
    node.grid = nullptr;
    node.named = nullptr;
    names_.Forget(n);
    if (c != nullptr) {
        contents_.Remove(c);
        if (textNumber != cellNumber) textByNumber_[textNumber] = place;
    }
    cellPlaces_.Note(cellNumber, place);
    if (own != nullptr) tree_.Recycle(node.children, node.children.begin());
    tree_.Recycle(t.contentNode->children, t.contentNode->children.find(node.segment));
    t.cells.erase(GridKey(row, col));

    CompactSlot(t, row, col) = cc;
    ++t.compactCount;
    return true;
}

CompactCell& Store::CompactSlot(Table& t, uint16_t row, uint16_t col) {
    if (t.compact.size() <= row) t.compact.resize(size_t{row} + 1);
    std::vector<CompactCell>& cells = t.compact[row];
    if (cells.size() <= col) {
        if (cells.empty()) cells.reserve(std::max<size_t>(t.cols, size_t{col} + 1));
        cells.resize(size_t{col} + 1);
    }
    return cells[col];
}

void Store::Deselected() {
    if (compactLimit_ != 0 && wholeCells_.size() >= compactLimit_) CompactIdleCells();
}

void Store::CompactIdleCells() {
    // Those a selection reaches stay listed, in order (taking a cell apart
    // lists nothing).
    size_t kept = 0;
    for (GridObject* g : wholeCells_) {
        if (Reached(*g)) {
            wholeCells_[kept++] = g;
        } else {
            Compact(*g);  // one that holds more stays whole
        }
    }
    wholeCells_.resize(kept);
}

}  // namespace qphost
