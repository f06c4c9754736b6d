// The footnote order: the footnotes in document order and their numbers
// (property 151), each placement kind counting from 1 in a sequence of its
// own (MODEL.md, "Footnotes"). The order is worked out again (by the store,
// which walks the document) only after something it depends on changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/qphost.h"

namespace qphost {

class FootnoteOrder {
public:
    // The placement kinds: page foot, end of document, end of division.
    static constexpr size_t kPlacementKinds = 3;
    // The kind a footnote's stored placement (141; null: unset) gives.
    static size_t PlacementKind(const Value* placement);

    // What the order or the numbers depend on changed (fribs, roots, names,
    // 106, grids, a footnote's placement).
    void Changed() { ++generation_; }
    bool Current() const { return built_ == generation_; }
    // The order as walked: each footnote's name with its placement kind.
    void Set(const std::vector<std::pair<std::string, size_t>>& notes);
    const std::vector<std::string>& Order() const { return order_; }
    // A footnote's number; 0 for a name not in the order.
    uint16_t Number(const std::string& name) const;

private:
    uint64_t generation_ = 1;
    uint64_t built_ = 0;
    std::vector<std::string> order_;
    std::map<std::string, uint16_t> numbers_;
};

}  // namespace qphost
