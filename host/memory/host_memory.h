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

    std::unordered_map<const void*, uint16_t> live_;
    uint32_t calls_ = 0;
    uint32_t failAt_ = 0;
};

}  // namespace qphost
