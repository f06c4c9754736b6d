// The memory behind CBCallNew / CBCallDelete: every block is tracked with its
// size, so that a leak, a double free or a foreign pointer is caught, and an
// allocation can be made to fail on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qphost {

class HostMemory {
public:
    HostMemory() = default;
    ~HostMemory();
    HostMemory(const HostMemory&) = delete;
    HostMemory& operator=(const HostMemory&) = delete;

    // Zeroed memory of `size` bytes (0 gives a unique block of its own);
    // null when the allocation fails or was made to fail.
    void* Allocate(uint16_t size);
    // False for a pointer this allocator does not hold (it is not freed).
    bool Free(void* p);
    bool Owns(const void* p) const {
        uint16_t size = 0;
        return Find(p, &size);
    }
    // Usable size of a block this allocator holds; 0 otherwise.
    uint16_t SizeOf(const void* p) const;
    // Whether p is a block this allocator holds of at least `bytes` bytes
    // (Owns and SizeOf in one look-up).
    bool Holds(const void* p, uint32_t bytes) const {
        uint16_t size = 0;
        return Find(p, &size) && bytes <= size;
    }

    size_t LiveCount() const { return count_; }
    uint32_t LiveBytes() const;
    // Frees every block still held.
    void ReleaseAll();

    // The n-th allocation from now fails (1 = the next one); 0 = none.
    void FailAt(uint32_t n) {
        failAt_ = n;
        calls_ = 0;
    }

private:
    // A held block; start 0 marks a free slot.
    struct Slot {
        uintptr_t start;
        uint16_t size;
    };
    static constexpr unsigned kInitialBits = 6;

    // The slot of the block that starts at `start`, or the free slot where
    // it would go.
    size_t SlotOf(uintptr_t start) const {
        const size_t mask = slots_.size() - 1;
        size_t i = Home(start);
        while (slots_[i].start != start && slots_[i].start != 0) i = (i + 1) & mask;
        return i;
    }
    // Multiplicative hashing: the top bits of the address times 2^64 / phi.
    size_t Home(uintptr_t start) const {
        return static_cast<size_t>((static_cast<uint64_t>(start) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
    }
    // The slots doubled and every block placed again.
    void Grow();
    // Whether p is held, and its size.
    bool Find(const void* p, uint16_t* size) const {
        if (p == nullptr) return false;
        const Slot& s = slots_[SlotOf(reinterpret_cast<uintptr_t>(p))];
        if (s.start == 0) return false;
        *size = s.size;
        return true;
    }

    // The blocks held, in an open-addressing table keyed by address (linear
    // probing, at most half full): a look-up hashes the address and
    // usually reads one slot.
    std::vector<Slot> slots_ = std::vector<Slot>(size_t{1} << kInitialBits);
    unsigned bits_ = kInitialBits;
    size_t count_ = 0;
    uint32_t calls_ = 0;
    uint32_t failAt_ = 0;
};

}  // namespace qphost
