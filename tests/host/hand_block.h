// Command blocks laid out by hand in the tests: the bytes of the item data
// and index are written literally by each test, the headers filled field by
// field. With a HostMemory the data and index live in CBCallNew blocks, as a
// filter's do.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "blackbox/wire/command_block.h"
#include "host/memory/host_memory.h"

namespace qptest {

constexpr uint16_t kAuto = 0xFFFF;

struct ForkBytes {
    uint16_t count = 0;
    std::vector<CCommandDWordData> cache;  // entries 0.. (the rest have type 0)
    std::vector<uint8_t> data;             // item bytes
    std::vector<uint8_t> index;            // index bytes (u16 little-endian offsets)
    uint16_t forkSize = kAuto;             // kAuto: data.size()
    uint16_t dataSize = kAuto;             // kAuto: data.size()
    uint16_t indexSize = kAuto;            // kAuto: index.size() / 2
};

inline CCommandDWordData W(uint16_t v) { return CCommandDWordData{1, v, 0}; }
inline CCommandDWordData L(uint32_t v) {
    return CCommandDWordData{2, static_cast<uint16_t>(v & 0xFFFF), static_cast<uint16_t>(v >> 16)};
}
inline CCommandDWordData None() { return CCommandDWordData{0, 0, 0}; }

// Frees *block and puts a smaller block of `size` in its place. With both
// sizes between 25 and 40 bytes the allocator mostly gives the freed address
// out again, so that a check that trusts the address alone is caught.
inline void ReplaceBlock(qphost::HostMemory* memory, uint8_t** block, uint16_t size) {
    memory->Free(*block);
    *block = static_cast<uint8_t*>(memory->Allocate(size));
}

class HandBlock {
public:
    HandBlock(uint16_t type, const ForkBytes& args, qphost::HostMemory* memory = nullptr)
        : memory_(memory) {
        std::memset(&log_, 0, sizeof log_);
        log_.cBlockType = type;
        CCommandForkData& f = log_.cArgumentFork;
        f.cForkCount = args.count;
        for (size_t i = 0; i < args.cache.size() && i < cmdblock::kCacheEntries; ++i) {
            f.cCache[i] = args.cache[i];
        }
        f.cForkSize = args.forkSize == kAuto ? static_cast<uint16_t>(args.data.size()) : args.forkSize;
        f.cDataSize = args.dataSize == kAuto ? static_cast<uint16_t>(args.data.size()) : args.dataSize;
        f.cIndexSize =
            args.indexSize == kAuto ? static_cast<uint16_t>(args.index.size() / 2) : args.indexSize;
        f.cForkBlock = Place(args.data, f.cForkSize, &dataStore_);
        f.cForkIndex = Place(args.index, 2u * f.cIndexSize, &indexStore_);
    }
    ~HandBlock() {
        if (memory_ == nullptr) return;
        for (CCommandForkData* f : {&log_.cArgumentFork, &log_.cResponseFork}) {
            if (f->cForkBlock) memory_->Free(f->cForkBlock);
            if (f->cForkIndex) memory_->Free(f->cForkIndex);
        }
    }
    HandBlock(const HandBlock&) = delete;
    HandBlock& operator=(const HandBlock&) = delete;

    // Gives the response fork the memory a filter's fork starts with: 32
    // bytes of item data and an index of 6 entries.
    void GiveResponseMemory() {
        CCommandForkData& r = log_.cResponseFork;
        r.cForkBlock = static_cast<uint8_t*>(memory_->Allocate(32));
        r.cForkSize = 32;
        r.cForkIndex = static_cast<uint8_t*>(memory_->Allocate(12));
        r.cIndexSize = 6;
    }

    CCmdLogData* get() { return &log_; }
    CCommandForkData& responses() { return log_.cResponseFork; }

private:
    // The bytes in a block of at least `declared` bytes (the size the fork
    // gives for it), the rest zero.
    uint8_t* Place(const std::vector<uint8_t>& bytes, uint32_t declared, std::vector<uint8_t>* store) {
        if (bytes.empty()) return nullptr;
        if (memory_ == nullptr) {
            *store = bytes;
            return store->data();
        }
        const size_t size = bytes.size() > declared ? bytes.size() : declared;
        auto* p = static_cast<uint8_t*>(memory_->Allocate(static_cast<uint16_t>(size)));
        std::memcpy(p, bytes.data(), bytes.size());
        return p;
    }

    qphost::HostMemory* memory_;
    CCmdLogData log_;
    std::vector<uint8_t> dataStore_;
    std::vector<uint8_t> indexStore_;
};

}  // namespace qptest
