// Global and local memory blocks.
//
// A block never moves while it is locked: GlobalReAlloc resizes in place
// when the new size fits the block's capacity, moves an unlocked block to a
// fresh allocation (the handle stays the same), and fails for a locked block
// that would have to move. Memory allocated without GMEM_ZEROINIT is filled
// with a fixed non-zero byte, so that a missing ZEROINIT shows in tests.
// GlobalFree frees a block whatever its lock count (the host frees blocks a
// filter left locked).
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "win16/handle_table.h"
#include "win16/layer_lock.h"
#include "win16/win16.h"

namespace {

using w16::HandleKind;

constexpr uint32_t kMaxBlockSize = 16u << 20;
constexpr uint8_t kFillByte = 0xA5;
constexpr uint16_t kModifyFlag = GMEM_MODIFY;

// size is what the caller asked for, capacity what was allocated; size never exceeds capacity, and
// falls below it when a block shrinks.
struct Block {
    uint8_t* data = nullptr;
    uint32_t size = 0;
    uint32_t capacity = 0;
    uint32_t locks = 0;
    uint16_t flags = 0;
};

// Set and counted down under layerMutex(); read without it while off.
std::atomic<uint32_t> gFailAfter{0};

// Counts one attempt. With 3 set, two attempts pass, the third fails and the counter rests at 0,
// which means off. The load and the store are separate steps, so the caller must hold the lock.
bool shouldFailLocked() {
    const uint32_t n = gFailAfter.load(std::memory_order_relaxed);
    if (n == 0) return false;
    gFailAfter.store(n - 1, std::memory_order_relaxed);
    return n == 1;
}

// Goes by the flags of the current call, not those stored in the block.
void fillTail(Block& b, uint32_t from, uint32_t to, uint16_t flags) {
    if (to > from) std::memset(b.data + from, (flags & GMEM_ZEROINIT) ? 0 : kFillByte, to - from);
}

uint16_t allocBlock(HandleKind kind, uint16_t flags, uint32_t size) {
    w16::LayerGuard guard(w16::layerMutex());
    // The countdown comes first, so an oversized request uses up an attempt as well.
    if (shouldFailLocked() || size > kMaxBlockSize) return 0;
    Block* b = new (std::nothrow) Block;
    if (!b) return 0;
    // An empty block still gets one byte, so that locking it gives a non-null address; its
    // reported size stays 0.
    b->capacity = size ? size : 1;
    b->data = static_cast<uint8_t*>(std::malloc(b->capacity));
    if (!b->data) {
        delete b;
        return 0;
    }
    b->size = size;
    b->flags = flags;
    fillTail(*b, 0, b->capacity, flags);
    uint16_t h = w16::issueHandle(kind, b);
    if (!h) {
        // Without a handle nothing else refers to the block, so it must be freed here.
        std::free(b->data);
        delete b;
    }
    return h;
}

uint16_t reallocBlock(HandleKind kind, uint16_t h, uint32_t size, uint16_t flags) {
    w16::LayerGuard guard(w16::layerMutex());
    Block* b = static_cast<Block*>(w16::handleObject(h, kind));
    if (!b) return 0;
    // A modify request leaves the block untouched, ignores the size and does not count as an
    // allocation attempt.
    if (flags & kModifyFlag) return h;
    if (shouldFailLocked() || size > kMaxBlockSize) return 0;
    // Shrinking keeps the capacity, so 100 to 40 and back to 100 bytes stays in place, even while
    // locked. On the way back bytes 40 to 99 are filled anew, so the old contents do not return.
    if (size <= b->capacity) {
        fillTail(*b, b->size, size, flags);
        b->size = size;
        return h;
    }
    // Moving would leave the pointers given out by lockBlock dangling.
    if (b->locks > 0) return 0;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(size));
    if (!data) return 0;
    // The old data is released only after the copy; a failed malloc above leaves the block as it
    // was.
    std::memcpy(data, b->data, b->size);
    std::free(b->data);
    b->data = data;
    b->capacity = size;
    fillTail(*b, b->size, size, flags);
    b->size = size;
    return h;
}

void* lockBlock(HandleKind kind, uint16_t h) {
    w16::LayerGuard guard(w16::layerMutex());
    Block* b = static_cast<Block*>(w16::handleObject(h, kind));
    if (!b) return nullptr;
    ++b->locks;
    return b->data;
}

// Returns 1 while locks remain. After two locks the first unlock gives 1 and the second 0; a dead
// handle or an unlocked block also gives 0.
BOOL unlockBlock(HandleKind kind, uint16_t h) {
    w16::LayerGuard guard(w16::layerMutex());
    Block* b = static_cast<Block*>(w16::handleObject(h, kind));
    if (!b || b->locks == 0) return 0;
    --b->locks;
    return b->locks > 0 ? 1 : 0;
}

// Returns 0 on success and the handle itself when it was not live.
uint16_t freeBlock(HandleKind kind, uint16_t h) {
    w16::LayerGuard guard(w16::layerMutex());
    Block* b = static_cast<Block*>(w16::releaseHandle(h, kind));
    if (!b) return h;
    std::free(b->data);
    delete b;
    return 0;
}

uint32_t blockSize(HandleKind kind, uint16_t h) {
    w16::LayerGuard guard(w16::layerMutex());
    const Block* b = static_cast<const Block*>(w16::handleObject(h, kind));
    return b ? b->size : 0;
}

// Matches the start of a block only, so GlobalHandle does not find an address inside one.
bool blockAt(const void* object, const void* address) {
    return static_cast<const Block*>(object)->data == address;
}

}  // namespace

extern "C" {

HGLOBAL GlobalAlloc(UINT flags, uint32_t size) { return allocBlock(HandleKind::Global, flags, size); }

HGLOBAL GlobalReAlloc(HGLOBAL h, uint32_t size, UINT flags) {
    return reallocBlock(HandleKind::Global, h, size, flags);
}

void* GlobalLock(HGLOBAL h) { return lockBlock(HandleKind::Global, h); }
BOOL GlobalUnlock(HGLOBAL h) { return unlockBlock(HandleKind::Global, h); }
HGLOBAL GlobalFree(HGLOBAL h) { return freeBlock(HandleKind::Global, h); }
uint32_t GlobalSize(HGLOBAL h) { return blockSize(HandleKind::Global, h); }

UINT GlobalFlags(HGLOBAL h) {
    w16::LayerGuard guard(w16::layerMutex());
    const Block* b = static_cast<const Block*>(w16::handleObject(h, HandleKind::Global));
    if (!b) return 0;
    // Capped at 255, so a larger count cannot spill beyond the low byte.
    return static_cast<UINT>(b->locks > 0xFF ? 0xFF : b->locks);
}

HGLOBAL GlobalHandle(const void* p) {
    if (!p) return 0;
    w16::LayerGuard guard(w16::layerMutex());
    return w16::findHandle(HandleKind::Global, blockAt, p);
}

HLOCAL LocalAlloc(UINT flags, uint16_t size) { return allocBlock(HandleKind::Local, flags, size); }

HLOCAL LocalReAlloc(HLOCAL h, uint16_t size, UINT flags) {
    return reallocBlock(HandleKind::Local, h, size, flags);
}

void* LocalLock(HLOCAL h) { return lockBlock(HandleKind::Local, h); }
BOOL LocalUnlock(HLOCAL h) { return unlockBlock(HandleKind::Local, h); }
HLOCAL LocalFree(HLOCAL h) { return freeBlock(HandleKind::Local, h); }
// The cast loses nothing, since local blocks are allocated and resized with 16-bit sizes.
uint16_t LocalSize(HLOCAL h) { return static_cast<uint16_t>(blockSize(HandleKind::Local, h)); }

uint32_t W16_LiveHandleCount(void) {
    w16::LayerGuard guard(w16::layerMutex());
    return w16::handleCount(HandleKind::Global) + w16::handleCount(HandleKind::Local);
}

// 1 fails the very next attempt and 0 turns the countdown off. Global and local blocks and
// W16_AllocationShouldFail all draw on the same counter.
void W16_FailAllocationAfter(uint32_t n) {
    w16::LayerGuard guard(w16::layerMutex());
    gFailAfter.store(n, std::memory_order_relaxed);
}

BOOL W16_AllocationShouldFail(void) {
    if (gFailAfter.load(std::memory_order_relaxed) == 0) return 0;  // the common case: no lock
    w16::LayerGuard guard(w16::layerMutex());
    // Reads the counter again under the lock, as another thread may have used it up since the
    // check above.
    return shouldFailLocked() ? 1 : 0;
}

}  // extern "C"
