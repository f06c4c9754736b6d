// A list of owned objects by place, where places may stand empty. Places
// are kept in chunks; a chunk whose places are all empty (other than the
// last, which appends go to) is given back, so a long run of emptied places
// costs next to nothing.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "host/model/index_iterator.h"

namespace qphost {

template <typename T>
class SlotList {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    // The object at place i; null when the place is empty.
    T* operator[](size_t i) const {
        const Chunk* chunk = chunks_[i / kChunk].get();
        return chunk == nullptr ? nullptr : chunk->slots[i % kChunk].get();
    }

    // Appends `item`; returns its place.
    size_t Add(std::unique_ptr<T> item) {
        if (size_ % kChunk == 0) {
            if (!chunks_.empty() && chunks_.back() != nullptr && chunks_.back()->live == 0) {
                chunks_.back().reset();  // no longer the last
            }
            chunks_.push_back(std::make_unique<Chunk>());
        }
        Put(size_, std::move(item));
        return size_++;
    }

    // Fills place i (below size()), replacing what stood there.
    void Put(size_t i, std::unique_ptr<T> item) {
        std::unique_ptr<Chunk>& chunk = chunks_[i / kChunk];
        if (chunk == nullptr) chunk = std::make_unique<Chunk>();
        std::unique_ptr<T>& slot = chunk->slots[i % kChunk];
        if (slot != nullptr) --chunk->live;
        slot = std::move(item);
        if (slot != nullptr) ++chunk->live;
        Release(i / kChunk);
    }

    // Empties place i, handing over what stood there.
    std::unique_ptr<T> Take(size_t i) {
        std::unique_ptr<Chunk>& chunk = chunks_[i / kChunk];
        if (chunk == nullptr) return nullptr;
        std::unique_ptr<T> taken = std::move(chunk->slots[i % kChunk]);
        if (taken != nullptr) --chunk->live;
        Release(i / kChunk);
        return taken;
    }

    void clear() {
        chunks_.clear();
        size_ = 0;
    }

    using const_iterator = IndexIterator<SlotList, T*>;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size_); }

private:
    static constexpr size_t kChunk = 512;
    struct Chunk {
        std::array<std::unique_ptr<T>, kChunk> slots;
        size_t live = 0;
    };
    void Release(size_t chunk) {
        if (chunks_[chunk]->live == 0 && chunk + 1 < chunks_.size()) chunks_[chunk].reset();
    }

    std::vector<std::unique_ptr<Chunk>> chunks_;
    size_t size_ = 0;
};

}  // namespace qphost
