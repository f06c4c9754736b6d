// A content's fribs: `size()` fribs of the list every content shares, from
// `First()`, read in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "host/model/frib_list.h"
#include "host/model/index_iterator.h"

namespace qphost {

// Appends go after the last frib. A range that another's fribs follow
// moves to the list's end when it grows, with as many places again kept
// free after it, so a text written between others' is copied only as
// often as it doubles.
class FribRange {
public:
    FribRange() = default;
    FribRange(const FribRange&) = delete;
    FribRange& operator=(const FribRange&) = delete;

    // Empty, in `list`.
    void Bind(FribList* list);
    // The `count` fribs of the list from `first`, which nothing else holds.
    void Take(size_t first, size_t count);

    size_t First() const { return first_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const FribList& List() const { return *list_; }

    void Append(Frib frib, const FormatState* state);
    void AppendRun(FribKind kind, std::string_view text, const FormatState* state);
    // Empty (its fribs stay in the list, unused).
    void clear();
    // Changes with every append and clear.
    uint64_t Generation() const { return generation_; }

    FribKind Kind(size_t i) const { return list_->Kind(first_ + i); }
    const FormatState* State(size_t i) const { return list_->State(first_ + i); }
    std::string_view Text(size_t i) const { return list_->Text(first_ + i); }
    FribList::Numbers Words(size_t i) const { return list_->Words(first_ + i); }
    std::vector<Value> Args(size_t i) const { return list_->Args(first_ + i); }
    uint32_t Word0(size_t i, uint32_t otherwise) const { return list_->Word0(first_ + i, otherwise); }
    bool PlainAt(size_t i) const { return list_->PlainAt(first_ + i); }
    Frib operator[](size_t i) const { return (*list_)[first_ + i]; }
    std::vector<Frib> Whole() const;

    using const_iterator = IndexIterator<FribRange, Frib>;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count_); }

private:
    // The place of the next frib (moved to the list's end first when
    // another's fribs follow and no free place is left).
    size_t NextPlace();

    FribList* list_ = nullptr;
    size_t first_ = 0, count_ = 0;
    size_t room_ = 0;  // free places after the last frib
    uint64_t generation_ = 0;
};

}  // namespace qphost
