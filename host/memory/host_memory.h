// The memory behind CBCallNew / CBCallDelete: every block is tracked with its
// size, so that a leak, a double free or a foreign pointer is caught, and an
// allocation can be made to fail on purpose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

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
    bool Holds(const void* p, uint32_t bytes) const;

    // Changes whenever a block is freed (ReleaseAll included): a pointer
    // found held before is still held with the same size while it stays.
    uint64_t FreeGeneration() const { return freeGeneration_; }

    size_t LiveCount() const { return live_.size(); }
    uint32_t LiveBytes() const;
    // Frees every block still held.
    void ReleaseAll();

    // The n-th allocation from now fails (1 = the next one); 0 = none.
    void FailAt(uint32_t n) {
        failAt_ = n;
        calls_ = 0;
    }

private:
    // Whether p is held, and its size.
    bool Find(const void* p, uint16_t* size) const;

    std::unordered_map<void*, uint16_t> live_;
    // The blocks found last: a filter's command blocks keep their memory
    // from one command to the next, and every command checks it again. A
    // block leaves when it is freed.
    struct Recent {
        const void* block = nullptr;
        uint16_t size = 0;
    };
    static constexpr uint8_t kRecent = 4;
    mutable Recent recent_[kRecent];
    mutable uint8_t nextRecent_ = 0;
    uint32_t calls_ = 0;
    uint32_t failAt_ = 0;
    uint64_t freeGeneration_ = 0;
};

// One block found held, remembered: the same pointer, asked for no more
// bytes, is held without a look-up until a block is freed. (A filter sends
// its commands from the same memory block after block.)
class HeldMemo {
public:
    bool Holds(const HostMemory& memory, const void* p, uint32_t bytes) {
        if (p == block_ && bytes <= bytes_ && memory.FreeGeneration() == generation_) return true;
        return LookUp(memory, p, bytes);
    }

private:
    bool LookUp(const HostMemory& memory, const void* p, uint32_t bytes);

    const void* block_ = nullptr;
    uint32_t bytes_ = 0;
    uint64_t generation_ = ~uint64_t{0};  // matches no generation yet
};

}  // namespace qphost
