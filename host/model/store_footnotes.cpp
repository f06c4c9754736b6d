// Footnotes: the walk that finds their order in the document, and the
// answers of a footnote (MODEL.md, "Footnotes").
#include <algorithm>
#include <functional>
#include <set>

#include "host/model/store.h"

namespace qphost {
namespace {

// Placed objects nest no deeper than this in one walk; a content met
// deeper is walked later with the contents nothing placed.
constexpr int kMaxPlacementDepth = 16;

}  // namespace

// The first content root that names an existing text decides; roots that name nothing are passed
// over. Without one, the content in slot 0 is taken.
const Content* Store::MainContent() const {
    for (const RootEntry& r : roots_) {
        if (r.kind != kKindContent) continue;
        if (const Content* c = FindContent(r.name)) return c;
        if (CompactTextNamed(r.name)) return nullptr;  // CompactMain
    }
    return contents_.InSlot(0);  // null for a compact cell's text (CompactMain)
}

// Goes through the roots in the same order as MainContent and gives false as soon as a whole
// content answers, so the two never name different texts. place must not be null, as the search by
// slot writes through it.
bool Store::CompactMain(CellPlace* place) const {
    for (const RootEntry& r : roots_) {
        if (r.kind != kKindContent) continue;
        if (FindContent(r.name) != nullptr) return false;
        if (CompactTextNamed(r.name, place)) return true;
    }
    if (contents_.InSlot(0) != nullptr || contents_.Slots() == 0) return false;
    bool found = false;
    EachCompactCell([&](const Table&, const CellPlace& at, const CompactCell& cell) {
        // A compact text keeps a reserved slot that InSlot shows as empty, so its cell has to be
        // searched for. textNumber is tested as well, because contentSlot means something only for
        // a cell with a text.
        if (cell.textNumber != 0 && cell.contentSlot == 0) {
            *place = at;
            found = true;
        }
    });
    return found;
}

// The content linked directly comes first, then the one named by the content property, then the
// node's own. A property that names no known content falls through to the last.
const Content* Store::PlacedText(const Named& named) const {
    if (named.content != nullptr) return named.content;
    if (const ObjectData* data = named.node->objects.Find(PathTable::kSelf)) {
        auto it = data->props.find(kPropContent);
        if (it != data->props.end() && it->second.type == Value::Type::String) {
            if (const Content* c = FindContent(it->second.text)) return c;
        }
    }
    return OwnContent(named.node);
}

std::vector<std::string> Store::FootnoteOrder() const { return CurrentFootnoteOrder().Order(); }

const qphost::FootnoteOrder& Store::CurrentFootnoteOrder() const {
    // The walk runs only when the kept order is out of date. The reference returned is to that
    // kept order, so a later walk changes what it shows.
    if (footnotes_.Current()) return footnotes_;
    std::vector<std::string> order;
    std::set<const Named*> numbered;
    std::set<const Content*> walked;
    std::function<void(const Content&, int)> walk = [&](const Content& c, int depth) {
        // The depth is tested before the content is marked as walked, so one turned away at depth
        // 17 can still be walked from depth 0 in the loop over the slots. The mark itself ends
        // loops of contents that place each other.
        if (depth > kMaxPlacementDepth || !walked.insert(&c).second) return;
        for (const Frib& f : c.fribs) {
            if (f.kind != FribKind::Embed) continue;
            if (const Named* note = FindNamed(kKindFootnote, f.text)) {
                // A note is numbered before its own text is walked. If the text places A and then
                // B, and A's text places C, the order is A, C, B.
                if (numbered.insert(note).second) order.push_back(note->name);
                if (note->content != nullptr) walk(*note->content, depth + 1);
                continue;
            }
            const Named* placed = FindNamed(kKindLayout, f.text);
            if (placed == nullptr) placed = FindNamed(kKindNote, f.text);
            if (placed == nullptr) continue;
            if (placed->table != nullptr) {
                // Row by row; a compact cell's text places nothing.
                for (const GridObject* cell : CellsInOrder(*placed->table)) {
                    if (const Content* text = CellText(*cell)) walk(*text, depth + 1);
                }
            } else if (const Content* text = PlacedText(*placed)) {
                walk(*text, depth + 1);
            }
        }
    };
    // The main text goes first so that its notes get the lowest numbers. The slots then follow in
    // order, and whatever was already walked is skipped.
    if (const Content* main = MainContent()) walk(*main, 0);
    for (size_t slot = 0; slot < contents_.Slots(); ++slot) {
        // A compact cell's text places nothing; one at work may.
        const Content* c = contents_.InSlot(slot);
        if (c == nullptr) c = WorkTextAt(slot);
        if (c != nullptr) walk(*c, 0);
    }
    // Notes that no walked text places come last, in the order of the registry.
    for (const auto& n : names_.All()) {
        if (n->role == NamedRole::Footnote && numbered.insert(n.get()).second) {
            order.push_back(n->name);
        }
    }
    std::vector<std::pair<std::string, size_t>> notes;
    for (const std::string& name : order) {
        const Named* note = FindNamed(kKindFootnote, name);
        const ObjectData* data =
            note != nullptr ? note->node->objects.Find(PathTable::kSelf) : nullptr;
        // Stays null for a note without a placement property, and PlacementKind is given that
        // null.
        const Value* placement = nullptr;
        if (data != nullptr) {
            auto it = data->props.find(kPropPlacement);
            if (it != data->props.end()) placement = &it->second;
        }
        notes.emplace_back(name, qphost::FootnoteOrder::PlacementKind(placement));
    }
    footnotes_.Set(notes);
    return footnotes_;
}

std::optional<Value> Store::FootnoteAnswer(const Named& note, uint16_t property) const {
    switch (property) {
    // Asking for the number may set off the whole walk if the kept order is out of date.
    case kPropNumber: return Value::Word(CurrentFootnoteOrder().Number(note.name));
    case kPropDivision: return Value::String(std::string());
    case kPropDivisionContent:
        return Value::String(note.content != nullptr ? note.content->name : std::string());
    default: return std::nullopt;
    }
}

}  // namespace qphost
