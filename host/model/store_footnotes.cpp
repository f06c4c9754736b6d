// Footnotes: their order in the document, their numbers and the answers
// of a footnote. store.h ("footnotes") describes the behaviour.
#include <algorithm>
#include <functional>
#include <set>

#include "host/model/store.h"

namespace qphost {
namespace {

// The placement codes of notes at the end of the document (4 is sent, 3
// read back) and at the end of a division; any other code is the page foot.
constexpr uint16_t kEndOfDocumentSent = 4;
constexpr uint16_t kEndOfDocumentRead = 3;
constexpr uint16_t kEndOfDivision = 5;

// Placed objects nest no deeper than this in one walk; a content met
// deeper is walked later with the contents nothing placed.
constexpr int kMaxPlacementDepth = 16;

}  // namespace

const Content* Store::MainContent() const {
    for (const RootEntry& r : roots_) {
        if (r.kind != kKindContent) continue;
        if (const Content* c = FindContent(r.name)) return c;
    }
    return ContentInSlot(0);
}

const Content* Store::PlacedText(const Named& named) const {
    if (named.content != nullptr) return named.content;
    if (const ObjectData* data = named.node->objects.Find("")) {
        auto it = data->props.find(kPropContent);
        if (it != data->props.end() && it->second.type == Value::Type::String) {
            if (const Content* c = FindContent(it->second.text)) return c;
        }
    }
    return OwnContent(named.node, "");
}

std::vector<std::string> Store::FootnoteOrder() const {
    if (footnoteOrderGeneration_ == placementGeneration_) return footnoteOrder_;
    std::vector<std::string> order;
    std::set<const Named*> numbered;
    std::set<const Content*> walked;
    std::function<void(const Content&, int)> walk = [&](const Content& c, int depth) {
        if (depth > kMaxPlacementDepth || !walked.insert(&c).second) return;
        for (const Frib& f : c.fribs) {
            if (f.kind != FribKind::Embed) continue;
            if (const Named* note = FindNamed(kKindFootnote, f.text)) {
                if (numbered.insert(note).second) order.push_back(note->name);
                if (note->content != nullptr) walk(*note->content, depth + 1);
                continue;
            }
            const Named* placed = FindNamed(kKindLayout, f.text);
            if (placed == nullptr) placed = FindNamed(kKindNote, f.text);
            if (placed == nullptr) continue;
            if (placed->table != nullptr) {
                // Row by row; a compact cell's text places nothing.
                for (const auto& cell : placed->table->cells) {
                    if (const Content* text = CellText(*cell.second)) walk(*text, depth + 1);
                }
            } else if (const Content* text = PlacedText(*placed)) {
                walk(*text, depth + 1);
            }
        }
    };
    if (const Content* main = MainContent()) walk(*main, 0);
    for (const Content* c : contents_.All()) {
        if (c != nullptr) walk(*c, 0);  // a compact cell's text places nothing
    }
    for (const auto& n : names_.All()) {
        if (n->role == NamedRole::Footnote && numbered.insert(n.get()).second) {
            order.push_back(n->name);
        }
    }
    // Each placement counts in a sequence of its own.
    footnoteNumbers_.clear();
    size_t counts[kPlacementKinds] = {};
    for (const std::string& name : order) {
        const Named* note = FindNamed(kKindFootnote, name);
        const size_t n = ++counts[note != nullptr ? FootnotePlacementKind(*note) : 0];
        footnoteNumbers_[name] = static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF));
    }
    footnoteOrder_ = std::move(order);
    footnoteOrderGeneration_ = placementGeneration_;
    return footnoteOrder_;
}

size_t Store::FootnotePlacementKind(const Named& note) const {
    const ObjectData* data = note.node->objects.Find("");
    if (data == nullptr) return 0;
    auto it = data->props.find(kPropPlacement);
    if (it == data->props.end() || it->second.type == Value::Type::String) return 0;
    switch (it->second.number) {
    case kEndOfDocumentSent:
    case kEndOfDocumentRead: return 1;
    case kEndOfDivision: return 2;
    default: return 0;
    }
}

std::optional<Value> Store::FootnoteAnswer(const Named& note, uint16_t property) const {
    switch (property) {
    case kPropNumber: {
        FootnoteOrder();
        auto it = footnoteNumbers_.find(note.name);
        return Value::Word(it == footnoteNumbers_.end() ? 0 : it->second);
    }
    case kPropDivision: return Value::String(std::string());
    case kPropDivisionContent:
        return Value::String(note.content != nullptr ? note.content->name : std::string());
    default: return std::nullopt;
    }
}

}  // namespace qphost
