// Reading responses the host wrote by hand into the response fork;
// malformed entries are absent and leave the caller's variable untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/blackbox/cmd_fake_host.h"

namespace {

using cmdfake::CmdTest;
using Bytes = std::vector<uint8_t>;

// Gives each test one block whose response fork the test fills in as the host would, through the
// cache or through SetItems.
class CmdResponseTest : public CmdTest {
protected:
    void SetUp() override {
        block = host.Buffer()->NewCmd(2);
        ASSERT_NE(block, nullptr);
    }
    void TearDown() override {
        // The block must go back before the base TearDown, which destroys the buffer and then
        // expects no live host memory.
        host.Buffer()->DeleteCmd(block);
        CmdTest::TearDown();
    }
    CCommandForkData& Responses() { return block->cResponseFork; }
    CCmdLog* block = nullptr;
};

// word 42 at 0, long 0x12345678 at 4, "hello" at 10
const Bytes kItems = {1, 0, 42, 0,  2, 0, 0x78, 0x56, 0x34, 0x12,
                      3, 0, 6,  0, 'h', 'e', 'l', 'l', 'o', 0};

// A cache entry holds a type and two words, low word first: {2, 0x5678, 0x1234} reads as
// 0x12345678. For a word the second value is ignored, which the 0x5555 in entry 0 checks.
TEST_F(CmdResponseTest, CacheEntries) {
    Responses().cCache[0] = CCommandDWordData{1, 7, 0x5555};
    Responses().cCache[1] = CCommandDWordData{2, 0x5678, 0x1234};
    Responses().cForkCount = 2;
    uint16_t w = 0;
    uint32_t l = 0;
    EXPECT_EQ(block->GetResponseCount(), 2);
    EXPECT_EQ(block->GetWordResponse(0, &w), 1);
    EXPECT_EQ(w, 7);
    EXPECT_EQ(block->GetLongResponse(1, &l), 1);
    EXPECT_EQ(l, 0x12345678u);
    const uint16_t* ref = nullptr;
    EXPECT_EQ(block->GetWordResponseReference(0, &ref), 1);
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(*ref, 7);

    // Fresh sentinels, since the reads above have filled both variables; the three failing reads
    // must leave them as they are.
    w = 0xAAAA;
    l = 0xAAAA;
    EXPECT_EQ(block->GetWordResponse(1, &w), 0) << "a long is not a word";
    EXPECT_EQ(block->GetLongResponse(0, &l), 0) << "a word is not a long";
    EXPECT_EQ(block->GetWordResponse(2, &w), 0) << "absent";
    EXPECT_EQ(w, 0xAAAA);
    EXPECT_EQ(l, 0xAAAAu);
}

TEST_F(CmdResponseTest, ItemEntries) {
    // The offsets are where the three items of kItems start: the word takes 4 bytes, the long 6,
    // and the string begins at 10.
    host.SetItems(Responses(), kItems, {0, 4, 10}, 3);
    uint16_t w = 0;
    uint32_t l = 0;
    unsigned char text[16];
    EXPECT_EQ(block->GetWordResponse(0, &w), 1);
    EXPECT_EQ(w, 42);
    EXPECT_EQ(block->GetLongResponse(1, &l), 1);
    EXPECT_EQ(l, 0x12345678u);
    EXPECT_EQ(block->GetStringResponse(2, text, sizeof text), 1);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "hello");

    const unsigned char* s = nullptr;
    EXPECT_EQ(block->GetStringResponseReference(2, &s), 1);
    // The string item starts at 10 and its characters follow a 2-byte type and a 2-byte length,
    // hence 14. The word at 0 has just the type before its value, hence 2.
    EXPECT_EQ(s, Responses().cForkBlock + 14) << "points into the block";
    const uint16_t* ref = nullptr;
    EXPECT_EQ(block->GetWordResponseReference(0, &ref), 1);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(ref), Responses().cForkBlock + 2);
}

TEST_F(CmdResponseTest, StringIsCutToTheDestination) {
    host.SetItems(Responses(), kItems, {0, 4, 10}, 3);
    // The size counts the terminating NUL: 6 holds all of "hello", 5 leaves room for "hell", and 1
    // gives an empty string. A cut string still counts as found.
    struct Case {
        uint16_t size;
        const char* expected;
    } cases[] = {{16, "hello"}, {6, "hello"}, {5, "hell"}, {2, "h"}, {1, ""}};
    for (const Case& k : cases) {
        unsigned char text[16];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(block->GetStringResponse(2, text, k.size), 1) << k.size;
        EXPECT_STREQ(reinterpret_cast<char*>(text), k.expected) << k.size;
        // With size 16 there is no byte of the array behind the destination to look at.
        if (k.size < sizeof text) {
            EXPECT_EQ(text[k.size], 'x') << "wrote past " << k.size;
        }
    }
}

// Names the getter a table row runs, so one loop can cover getters with different output types.
enum Reader { kWordRead, kLongRead, kStringRead, kStringRef, kWordRef };

// Runs one reader; 1 when found. Every output starts as a sentinel and
// must stay so when nothing is found.
int16_t Read(CCmdLog* block, Reader r, uint16_t index, bool& untouched) {
    uint16_t w = 0xAAAA;
    uint32_t l = 0xAAAAAAAA;
    unsigned char text[8];
    std::memset(text, 'x', sizeof text);
    const unsigned char* s = nullptr;
    const uint16_t* wr = nullptr;
    int16_t got = 0;
    switch (r) {
    case kWordRead: got = block->GetWordResponse(index, &w); break;
    case kLongRead: got = block->GetLongResponse(index, &l); break;
    case kStringRead: got = block->GetStringResponse(index, text, sizeof text); break;
    case kStringRef: got = block->GetStringResponseReference(index, &s); break;
    case kWordRef: got = block->GetWordResponseReference(index, &wr); break;
    }
    // For the string it is enough to check the first byte, because a copy would start there. The
    // two references start as null and must stay null.
    untouched = w == 0xAAAA && l == 0xAAAAAAAAu && text[0] == 'x' && !s && !wr;
    return got;
}

TEST_F(CmdResponseTest, MalformedEntriesAreAbsent) {
    // Each row breaks one rule. A length of 9 from byte 4 would end at 13, but the data has 8
    // bytes. In the rows without a NUL the length 3 ends on 'c', and the zero behind it lies
    // outside the string. At the odd offset 1 the bytes form a proper word 5, so the offset alone
    // makes it absent. In "index past the count" the second item is well formed, but the count is
    // 1.
    struct Case {
        const char* what;
        Bytes data;
        std::vector<uint16_t> offsets;
        uint16_t count;
        int32_t dataSize;  // -1: the size of data
        Reader reader;
        uint16_t index;
    } cases[] = {
        {"offset past the data", {1, 0, 5, 0}, {8}, 1, -1, kWordRead, 0},
        {"offset at the very end", {1, 0, 5, 0}, {4}, 1, -1, kWordRead, 0},
        {"word cut by the data size", {1, 0, 5, 0}, {0}, 1, 3, kWordRead, 0},
        {"word ref cut by the data size", {1, 0, 5, 0}, {0}, 1, 2, kWordRef, 0},
        {"long cut by the data size", {2, 0, 1, 2, 3, 4}, {0}, 1, 4, kLongRead, 0},
        {"string length past the data", {3, 0, 9, 0, 'a', 'b', 0, 0}, {0}, 1, -1, kStringRead, 0},
        {"string ref length past the data", {3, 0, 9, 0, 'a', 'b', 0, 0}, {0}, 1, -1, kStringRef, 0},
        {"missing NUL", {3, 0, 3, 0, 'a', 'b', 'c', 0}, {0}, 1, -1, kStringRead, 0},
        {"missing NUL, ref", {3, 0, 3, 0, 'a', 'b', 'c', 0}, {0}, 1, -1, kStringRef, 0},
        {"zero string length", {3, 0, 0, 0}, {0}, 1, -1, kStringRead, 0},
        {"string header cut", {3, 0, 1, 0, 0, 0}, {0}, 1, 3, kStringRead, 0},
        {"word read of a string", {3, 0, 2, 0, 'a', 0}, {0}, 1, -1, kWordRead, 0},
        {"string read of a word", {1, 0, 5, 0}, {0}, 1, -1, kStringRead, 0},
        {"long read of a word", {1, 0, 5, 0, 0, 0}, {0}, 1, -1, kLongRead, 0},
        {"unknown type", {7, 0, 5, 0}, {0}, 1, -1, kWordRead, 0},
        {"index past the index size", {1, 0, 5, 0}, {0}, 2, -1, kWordRead, 1},
        {"index past the count", {1, 0, 5, 0, 1, 0, 6, 0}, {0, 4}, 1, -1, kWordRead, 1},
        {"odd offset", {0, 1, 0, 5, 0, 0}, {1}, 1, -1, kWordRead, 0},
        {"data size past the fork size", {1, 0, 5, 0}, {0}, 1, 400, kWordRead, 0},
    };
    for (const Case& k : cases) {
        host.SetItems(Responses(), k.data, k.offsets, k.count);
        // Set after SetItems, so the block and cForkSize keep the real size. The 400 of the last
        // row then exceeds a cForkSize of 4, while smaller values cut an item short.
        if (k.dataSize >= 0) Responses().cDataSize = static_cast<uint16_t>(k.dataSize);
        bool untouched = false;
        EXPECT_EQ(Read(block, k.reader, k.index, untouched), 0) << k.what;
        EXPECT_TRUE(untouched) << k.what;
    }
}

TEST_F(CmdResponseTest, CacheEntryHidesAnItemOfTheSameIndex) {
    // The item is a proper string "a" with index 0. The cached word 9 has the same index and wins,
    // so the string read must fail and not fall back to the item.
    host.SetItems(Responses(), {3, 0, 2, 0, 'a', 0}, {0}, 1);
    Responses().cCache[0] = CCommandDWordData{1, 9, 0};
    bool untouched = false;
    EXPECT_EQ(Read(block, kStringRead, 0, untouched), 0);
    EXPECT_TRUE(untouched);
    uint16_t w = 0;
    EXPECT_EQ(block->GetWordResponse(0, &w), 1);
    EXPECT_EQ(w, 9);
}

TEST_F(CmdResponseTest, NoItemMemoryMeansAbsent) {
    host.SetItems(Responses(), {1, 0, 5, 0}, {0}, 1);
    // Freed through the host to keep its count of live blocks right. The sizes, the count and the
    // index stay as they were, so the null pointer is the one sign that the data is gone.
    host.Delete(Responses().cForkBlock);
    Responses().cForkBlock = nullptr;
    bool untouched = false;
    EXPECT_EQ(Read(block, kWordRead, 0, untouched), 0);
    EXPECT_TRUE(untouched);
}

}  // namespace
