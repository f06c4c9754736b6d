// The host memory of a fake host: every block it hands out through
// CBCallNew, kept until it is given back or the fake ends, and one failure
// on demand. Each fake chooses the byte its new blocks are filled with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

namespace bbfake {

class HostMemory {
public:
    explicit HostMemory(uint8_t fill) : cFill(fill) {}
    ~HostMemory();  // frees what was not given back

    // A block of size bytes (one byte for 0), filled; null when this is
    // the armed failure.
    void* New(uint16_t size);
    // Frees a block handed out here; false, changing nothing, for any
    // other pointer (null included).
    bool Delete(void* memory);
    // The n-th New from now fails (1 = the next), once; 0 disarms.
    void FailAt(uint32_t n) { cFailAt = n; }
    size_t Live() const { return cLive.size(); }

    HostMemory(const HostMemory&) = delete;
    HostMemory& operator=(const HostMemory&) = delete;

private:
    uint8_t cFill;
    uint32_t cFailAt = 0;
    std::map<void*, uint16_t> cLive;
};

}  // namespace bbfake
