/*
 * Keeps one content's fribs contiguous in the shared list: both appends ask NextPlace for a slot
 * before writing and counting the frib.
 */
#include "host/model/frib_range.h"

#include <utility>

namespace qphost {

void FribRange::Bind(FribList* list) {
    list_ = list;
    first_ = count_ = room_ = 0;
    ++generation_;
}

void FribRange::Take(size_t first, size_t count) {
    first_ = first;
    count_ = count;
    room_ = 0;
    ++generation_;
}

size_t FribRange::NextPlace() {
    const size_t end = first_ + count_;
    if (room_ != 0) {
        --room_;
        return end;
    }
    if (end == list_->size()) return end;
    // With first_ 0, count_ 4 and the list at 10, the copies fill 10 to 13, Reserve adds 14 to 17,
    // and 14 is returned with room_ 3. The old first is saved because first_ moves before the
    // copying.
    const size_t from = first_;
    first_ = list_->size();
    for (size_t i = 0; i < count_; ++i) list_->Put(list_->size(), (*list_)[from + i], list_->State(from + i));
    if (count_ != 0) {
        list_->Reserve(count_);
        room_ = count_ - 1;
    }
    return first_ + count_;
}

void FribRange::Append(Frib frib, const FormatState* state) {
    list_->Put(NextPlace(), std::move(frib), state);
    ++count_;
    ++generation_;
}

void FribRange::AppendRun(FribKind kind, std::string_view text, const FormatState* state) {
    list_->PutRun(NextPlace(), kind, text, state);
    ++count_;
    ++generation_;
}

void FribRange::clear() {
    // Free places left after the old fribs are given up too.
    first_ = list_->size();
    count_ = room_ = 0;
    ++generation_;
}

std::vector<Frib> FribRange::Whole() const {
    std::vector<Frib> out;
    out.reserve(count_);
    for (size_t i = 0; i < count_; ++i) out.push_back((*this)[i]);
    return out;
}

}  // namespace qphost
