/*
 * Backs the fake host's allocations with malloc blocks recorded in one map, which New, Delete and
 * the destructor share so that each block is freed once.
 */
#include "tests/blackbox/host_memory.h"

#include <cstdlib>
#include <cstring>

namespace bbfake {

HostMemory::~HostMemory() {
    for (auto& block : cLive) std::free(block.first);
}

void* HostMemory::New(uint16_t size) {
    // With cFailAt at 2, one New passes and the next fails; the count then rests at 0, disarmed.
    if (cFailAt > 0 && --cFailAt == 0) return nullptr;
    const size_t bytes = size ? size : 1;
    void* memory = std::malloc(bytes);
    if (!memory) return nullptr;
    std::memset(memory, cFill, bytes);
    cLive[memory] = size;
    return memory;
}

bool HostMemory::Delete(void* memory) {
    auto found = cLive.find(memory);
    if (found == cLive.end()) return false;
    cLive.erase(found);
    std::free(memory);
    return true;
}

}  // namespace bbfake
