/*
 * Checks the handle-based Global and Local allocators: lock counts, sizes, zero filling,
 * reallocation, stale handles, the size cap and injected failures. Tests hold on to handle values
 * and fetch pointers through a lock, because the handle stays the same across a reallocation. The
 * fixture disarms failure injection around a test and compares the live handle count before and
 * after, so a test has to free what it allocates. The injection countdown and the live count span
 * both allocators.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "win16/win16.h"

namespace {

class Memory : public ::testing::Test {
protected:
    void SetUp() override {
        W16_FailAllocationAfter(0);
        // The count at the start is a baseline, not necessarily zero, so handles held elsewhere in
        // the process do not fail a test.
        live_ = W16_LiveHandleCount();
    }
    void TearDown() override {
        // A test that stops early on an ASSERT can leave the countdown armed; disarming keeps it
        // from failing an allocation made later.
        W16_FailAllocationAfter(0);
        EXPECT_EQ(W16_LiveHandleCount(), live_) << "a test leaked handles";
    }

private:
    uint32_t live_ = 0;
};

TEST_F(Memory, LockCountsAndFlags) {
    HGLOBAL h = GlobalAlloc(GHND, 10);
    ASSERT_NE(h, 0);
    // The low byte of the flags is the lock count, so the mask drops the other flag bits.
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 0u);
    void* p = GlobalLock(h);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(GlobalLock(h), p) << "memory never moves";
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 2u);
    EXPECT_EQ(GlobalHandle(p), h);
    // The result says whether locks remain: 2 to 1 is true, 1 to 0 is false, and a further call
    // stays at 0.
    EXPECT_TRUE(GlobalUnlock(h)) << "still locked once";
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_FALSE(GlobalUnlock(h)) << "unlocking an unlocked block does not underflow";
    EXPECT_EQ(GlobalFlags(h) & 0xFF, 0u);
    EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(Memory, SizeAndZeroInit) {
    HGLOBAL zeroed = GlobalAlloc(GHND, 100);
    HGLOBAL plain = GlobalAlloc(GMEM_MOVEABLE, 100);
    ASSERT_NE(zeroed, 0);
    ASSERT_NE(plain, 0);
    EXPECT_EQ(GlobalSize(zeroed), 100u);
    const uint8_t* z = static_cast<const uint8_t*>(GlobalLock(zeroed));
    const uint8_t* q = static_cast<const uint8_t*>(GlobalLock(plain));
    std::vector<uint8_t> zeros(100, 0);
    EXPECT_EQ(std::memcmp(z, zeros.data(), 100), 0);
    // This holds only if the allocator leaves a nonzero byte in a block without the zero flag. Raw
    // heap memory may happen to be all zero, so relying on it would make the check flaky.
    EXPECT_NE(std::memcmp(q, zeros.data(), 100), 0) << "uninitialised memory is not silently zero";
    GlobalUnlock(zeroed);
    GlobalUnlock(plain);
    EXPECT_EQ(GlobalFree(zeroed), 0);
    EXPECT_EQ(GlobalFree(plain), 0);
}

TEST_F(Memory, ReAllocKeepsHandleAndContents) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 4);
    ASSERT_NE(h, 0);
    // Four bytes fill the block exactly; copying the literal's NUL as well would write past it.
    std::memcpy(GlobalLock(h), "abcd", 4);
    GlobalUnlock(h);

    ASSERT_EQ(GlobalReAlloc(h, 2, GMEM_MOVEABLE), h);
    EXPECT_EQ(GlobalSize(h), 2u);
    // Growing again within the first allocation: the tail is zeroed, not the old bytes.
    ASSERT_EQ(GlobalReAlloc(h, 4, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(h));
    EXPECT_EQ(std::memcmp(p, "ab\0\0", 4), 0);
    GlobalUnlock(h);

    // 5000 bytes exceed the first allocation, so the storage may move although the handle does
    // not. The earlier p must not be used after this and is fetched again below.
    ASSERT_EQ(GlobalReAlloc(h, 5000, GMEM_MOVEABLE | GMEM_ZEROINIT), h);
    EXPECT_EQ(GlobalSize(h), 5000u);
    p = static_cast<const uint8_t*>(GlobalLock(h));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p, "ab", 2), 0);
    std::vector<uint8_t> zeros(4998, 0);
    EXPECT_EQ(std::memcmp(p + 2, zeros.data(), zeros.size()), 0);

    // Locked: growing past the block would move it, so it fails and the block stays.
    EXPECT_EQ(GlobalReAlloc(h, 9000, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalLock(h), p);
    EXPECT_EQ(GlobalSize(h), 5000u);
    // Two unlocks match the two locks: the one that set p and the one that compared it.
    GlobalUnlock(h);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(Memory, StaleAndUnknownHandlesAreRefused) {
    HGLOBAL h = GlobalAlloc(GHND, 8);
    ASSERT_NE(h, 0);
    ASSERT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalFree(h), h) << "double free fails";
    // A freed value is not issued again for thousands of allocations.
    for (int i = 0; i < 5000; ++i) {
        // Freeing in each pass means that an allocator handing out the first free value would
        // return h at once.
        HGLOBAL other = GlobalAlloc(GHND, 1);
        ASSERT_NE(other, 0);
        ASSERT_NE(other, h) << "freed handle reused after " << i << " allocations";
        GlobalFree(other);
    }
    EXPECT_EQ(GlobalLock(h), nullptr);
    EXPECT_FALSE(GlobalUnlock(h));
    EXPECT_EQ(GlobalSize(h), 0u);
    EXPECT_EQ(GlobalReAlloc(h, 4, GHND), 0);
    EXPECT_EQ(GlobalLock(0), nullptr);
    EXPECT_EQ(GlobalHandle(&h), 0);
}

TEST_F(Memory, LocalAndGlobalHandlesDoNotMix) {
    HLOCAL l = LocalAlloc(LHND, 300);
    ASSERT_NE(l, 0);
    EXPECT_EQ(LocalSize(l), 300);
    EXPECT_EQ(GlobalLock(l), nullptr);
    // Failure is reported by returning the handle itself, and the local block must survive the
    // attempt, as the lock below shows.
    EXPECT_EQ(GlobalFree(l), l);
    char* p = static_cast<char*>(LocalLock(l));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[299], 0);
    EXPECT_FALSE(LocalUnlock(l));
    ASSERT_EQ(LocalReAlloc(l, 600, LHND), l);
    EXPECT_EQ(LocalSize(l), 600);
    EXPECT_EQ(LocalFree(l), 0);
    EXPECT_EQ(LocalFree(l), l);
}

TEST_F(Memory, SizeCap) {
    // 16 << 20 is 16777216 bytes. The cap itself is allowed, one byte more is refused.
    const uint32_t cap = 16u << 20;
    EXPECT_EQ(GlobalAlloc(GHND, cap + 1), 0);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, cap);
    ASSERT_NE(h, 0);
    EXPECT_EQ(GlobalReAlloc(h, cap + 1, GMEM_MOVEABLE), 0);
    EXPECT_EQ(GlobalSize(h), cap);
    EXPECT_EQ(GlobalFree(h), 0);
}

TEST_F(Memory, InjectedFailureCountsEveryAllocation) {
    HGLOBAL a = GlobalAlloc(GHND, 4);
    ASSERT_NE(a, 0);
    // One countdown is shared by both allocators and by reallocation, and asking
    // W16_AllocationShouldFail uses up a count as well. The fourth request fails and the injection
    // is then spent.
    W16_FailAllocationAfter(4);
    EXPECT_FALSE(W16_AllocationShouldFail());      // 1
    HLOCAL l = LocalAlloc(LHND, 4);                // 2
    EXPECT_EQ(GlobalReAlloc(a, 8, GHND), a);       // 3
    EXPECT_EQ(GlobalAlloc(GHND, 4), 0);            // 4: fails
    HGLOBAL b = GlobalAlloc(GHND, 4);              // once only
    EXPECT_NE(l, 0);
    EXPECT_NE(b, 0);
    W16_FailAllocationAfter(1);
    EXPECT_TRUE(W16_AllocationShouldFail());
    W16_FailAllocationAfter(1);
    EXPECT_EQ(GlobalReAlloc(a, 16, GHND), 0);
    EXPECT_EQ(GlobalSize(a), 8u) << "a failed realloc leaves the block";
    LocalFree(l);
    GlobalFree(a);
    GlobalFree(b);
}

TEST_F(Memory, LiveCountTracksLeaks) {
    uint32_t before = W16_LiveHandleCount();
    HGLOBAL g = GlobalAlloc(GHND, 1);
    HLOCAL l = LocalAlloc(LHND, 1);
    EXPECT_EQ(W16_LiveHandleCount(), before + 2);
    GlobalFree(g);
    LocalFree(l);
    EXPECT_EQ(W16_LiveHandleCount(), before);
}

TEST_F(Memory, LockedBlockCanBeFreed) {
    HGLOBAL h = GlobalAlloc(GHND, 4);
    ASSERT_NE(GlobalLock(h), nullptr);
    // Freeing does not need a balanced unlock; the handle is stale afterwards in spite of the
    // outstanding lock.
    EXPECT_EQ(GlobalFree(h), 0);
    EXPECT_EQ(GlobalLock(h), nullptr);
}

}  // namespace
