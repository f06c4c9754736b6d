#include "host/memory/host_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Blocks of sizes 0..39, every third one freed again, then blocks of 40..59
// that may take the freed places: the look-up must find each held block by
// its first byte, with its own size, and nothing else (an inner byte, the
// byte past a block, a freed block).
TEST(HostMemory, EveryBlockIsFoundByItsStartOnly) {
    qphost::HostMemory mem;
    std::vector<uint8_t*> held;  // held[size]
    std::vector<uint8_t*> freed;
    for (uint16_t size = 0; size < 40; ++size) {
        auto* p = static_cast<uint8_t*>(mem.Allocate(size));
        ASSERT_NE(p, nullptr);
        held.push_back(p);
    }
    for (size_t i = 0; i < held.size(); i += 3) {
        ASSERT_TRUE(mem.Free(held[i]));
        freed.push_back(held[i]);
        held[i] = nullptr;
    }
    for (uint16_t size = 40; size < 60; ++size) {
        auto* p = static_cast<uint8_t*>(mem.Allocate(size));
        ASSERT_NE(p, nullptr);
        held.push_back(p);
    }
    uint32_t bytes = 0;
    size_t live = 0;
    for (size_t i = 0; i < held.size(); ++i) {
        const uint16_t size = static_cast<uint16_t>(i);
        uint8_t* p = held[i];
        if (p == nullptr) continue;
        ++live;
        SCOPED_TRACE(size);
        bytes += size;
        struct Case {
            const char* what;
            const uint8_t* pointer;
            uint32_t bytes;
            bool holds;
        };
        const Case cases[] = {
            {"its start, its size", p, size, true},
            {"its start, nothing", p, 0, true},
            {"its start, a byte more", p, size + 1u, false},
            {"a byte in", p + 1, 0, false},
            {"the byte past it", p + (size == 0 ? 1 : size), 0, false},
            {"the byte before it", reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(p) - 1), 0,
             false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(mem.Holds(c.pointer, c.bytes), c.holds);
        }
        EXPECT_TRUE(mem.Owns(p));
        EXPECT_EQ(mem.SizeOf(p), size);
        EXPECT_FALSE(mem.Owns(p + 1));
        EXPECT_EQ(mem.SizeOf(p + 1), 0);
    }
    for (uint8_t* p : freed) {
        if (std::find(held.begin(), held.end(), p) != held.end()) continue;  // its place taken
        EXPECT_FALSE(mem.Owns(p));
        EXPECT_FALSE(mem.Free(p));  // freed twice
    }
    int local = 0;
    EXPECT_FALSE(mem.Owns(&local));
    EXPECT_FALSE(mem.Free(&local));
    EXPECT_FALSE(mem.Owns(nullptr));
    EXPECT_EQ(mem.LiveCount(), live);
    EXPECT_EQ(mem.LiveBytes(), bytes);

    for (uint8_t*& p : held) {
        if (p != nullptr) {
            EXPECT_TRUE(mem.Free(p));
        }
    }
    EXPECT_EQ(mem.LiveCount(), 0u);
    EXPECT_EQ(mem.LiveBytes(), 0u);
}

}  // namespace
