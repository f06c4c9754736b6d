#include "host/memory/host_memory.h"

#include <new>

namespace qphost {

HostMemory::~HostMemory() { ReleaseAll(); }

void* HostMemory::Allocate(uint16_t size) {
    ++calls_;
    if (failAt_ != 0 && calls_ == failAt_) return nullptr;
    uint8_t* p = new (std::nothrow) uint8_t[size == 0 ? 1 : size]();
    if (p == nullptr) return nullptr;
    live_[p] = size;
    return p;
}

bool HostMemory::Find(const void* p, uint16_t* size) const {
    auto it = live_.find(p);
    if (it == live_.end()) return false;
    *size = it->second;
    return true;
}

bool HostMemory::Free(void* p) {
    auto it = live_.find(p);
    if (it == live_.end()) return false;
    delete[] static_cast<const uint8_t*>(it->first);
    live_.erase(it);
    return true;
}

uint16_t HostMemory::SizeOf(const void* p) const {
    uint16_t size = 0;
    return Find(p, &size) ? size : 0;
}

bool HostMemory::Holds(const void* p, uint32_t bytes) const {
    uint16_t size = 0;
    return Find(p, &size) && bytes <= size;
}

uint32_t HostMemory::LiveBytes() const {
    uint32_t total = 0;
    for (const auto& entry : live_) total += entry.second;
    return total;
}

void HostMemory::ReleaseAll() {
    for (auto& entry : live_) delete[] static_cast<const uint8_t*>(entry.first);
    live_.clear();
}

}  // namespace qphost
