#include "host/model/footnote_order.h"

#include <algorithm>

namespace qphost {
namespace {

// The placement codes of notes at the end of the document (4 is sent, 3
// read back) and at the end of a division; any other code is the page foot.
constexpr uint16_t kEndOfDocumentSent = 4;
constexpr uint16_t kEndOfDocumentRead = 3;
constexpr uint16_t kEndOfDivision = 5;

}  // namespace

size_t FootnoteOrder::PlacementKind(const Value* placement) {
    if (placement == nullptr || placement->type == Value::Type::String) return 0;
    switch (placement->number) {
    case kEndOfDocumentSent:
    case kEndOfDocumentRead: return 1;
    case kEndOfDivision: return 2;
    default: return 0;
    }
}

void FootnoteOrder::Set(const std::vector<std::pair<std::string, size_t>>& notes) {
    order_.clear();
    numbers_.clear();
    size_t counts[kPlacementKinds] = {};
    for (const auto& note : notes) {
        order_.push_back(note.first);
        const size_t n = ++counts[note.second < kPlacementKinds ? note.second : 0];
        numbers_[note.first] = static_cast<uint16_t>(std::min<size_t>(n, 0xFFFF));
    }
    built_ = generation_;
}

uint16_t FootnoteOrder::Number(const std::string& name) const {
    auto it = numbers_.find(name);
    return it == numbers_.end() ? 0 : it->second;
}

}  // namespace qphost
