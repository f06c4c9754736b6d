#include "host/memory/host_memory.h"

#include <new>

namespace qphost {
namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

void Release(uintptr_t start) { delete[] reinterpret_cast<uint8_t*>(start); }

}  // namespace

HostMemory::~HostMemory() { ReleaseAll(); }

void HostMemory::Grow() {
    std::vector<Slot> old(size_t{1} << (bits_ + 1));
    old.swap(slots_);
    ++bits_;
    for (const Slot& s : old) {
        if (s.start != 0) slots_[SlotOf(s.start)] = s;
    }
}

void* HostMemory::Allocate(uint16_t size) {
    ++calls_;
    if (failAt_ != 0 && calls_ == failAt_) return nullptr;
    if (2 * (count_ + 1) > slots_.size()) Grow();
    uint8_t* p = new (std::nothrow) uint8_t[size == 0 ? 1 : size]();
    if (p == nullptr) return nullptr;
    const uintptr_t start = Address(p);
    slots_[SlotOf(start)] = Slot{start, size};
    ++count_;
    return p;
}

bool HostMemory::Free(void* p) {
    if (p == nullptr) return false;
    size_t hole = SlotOf(Address(p));
    if (slots_[hole].start == 0) return false;
    Release(slots_[hole].start);
    --count_;
    // The blocks after the hole, up to a free slot, that probed past it
    // move into it, so that every block stays reachable from its home.
    const size_t mask = slots_.size() - 1;
    for (size_t j = (hole + 1) & mask; slots_[j].start != 0; j = (j + 1) & mask) {
        const size_t home = Home(slots_[j].start);
        // Whether home lies cyclically in (hole, j]: then the block stays.
        const bool stays = hole < j ? (hole < home && home <= j) : (hole < home || home <= j);
        if (stays) continue;
        slots_[hole] = slots_[j];
        hole = j;
    }
    slots_[hole] = Slot{0, 0};
    return true;
}

uint16_t HostMemory::SizeOf(const void* p) const {
    uint16_t size = 0;
    return Find(p, &size) ? size : 0;
}

uint32_t HostMemory::LiveBytes() const {
    uint32_t total = 0;
    for (const Slot& s : slots_) total += s.size;
    return total;
}

void HostMemory::ReleaseAll() {
    for (Slot& s : slots_) {
        if (s.start != 0) Release(s.start);
        s = Slot{0, 0};
    }
    count_ = 0;
}

}  // namespace qphost
