// Argument layout of command blocks, checked against hand-written bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/commands.h"
#include "tests/blackbox/cmd_fake_host.h"

namespace {

using cmdfake::CmdTest;
using Bytes = std::vector<uint8_t>;

// The put calls take unsigned text. The cast changes only the pointer type, so a null stays null,
// which the null case in StringItemsExactBytes depends on.
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

// Copies the bytes in use, cDataSize, and not the whole capacity in cForkSize, so unused room at
// the end never enters a comparison.
Bytes Data(const CCommandForkData& f) { return Bytes(f.cForkBlock, f.cForkBlock + f.cDataSize); }
// An index entry is two bytes, low byte first, so entry 3 sits in bytes 6 and 7, and bytes 8, 0
// read as offset 8.
uint16_t IndexAt(const CCommandForkData& f, uint16_t i) {
    return static_cast<uint16_t>(f.cForkIndex[2 * i] | (f.cForkIndex[2 * i + 1] << 8));
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// An item starts with two little-endian words, the type (3 for a string) and the length. The
// length counts the closing zero, so "abc" gives 4, and the item takes 4 + 4 bytes.
const Bytes kAbc = {3, 0, 4, 0, 'a', 'b', 'c', 0};              // 3 chars: 8 bytes
// The length word is 5 (four characters and the zero) and leaves out the pad byte. The pad only
// rounds 4 + 5 = 9 up to an even 10.
const Bytes kAbcd = {3, 0, 5, 0, 'a', 'b', 'c', 'd', 0, 0};     // 4 chars: 10, one pad byte

using CmdBlockTest = CmdTest;

// cIndexSize counts entries and not bytes: six entries of two bytes make the 12-byte requests
// checked at the end.
TEST_F(CmdBlockTest, NewBlockHasThirtyTwoBytesAndSixIndexEntries) {
    Held b(host.Buffer(), 2);
    ASSERT_NE(b.block, nullptr);
    EXPECT_EQ(b->cBlockType, 2);
    EXPECT_EQ(b->cpLogging, host.Logging());
    EXPECT_EQ(b->cpArgTypes, nullptr);
    for (const CCommandForkData* f : {&b->cArgumentFork, &b->cResponseFork}) {
        EXPECT_EQ(f->cForkCount, 0);
        EXPECT_EQ(f->cForkSize, 32);
        EXPECT_EQ(f->cDataSize, 0);
        EXPECT_EQ(f->cIndexSize, 6);
        for (const CCommandDWordData& c : f->cCache) EXPECT_EQ(c.cDataType, 0);
    }
    // Each fork asks the host for its item data first and then for its index. Tests that fail the
    // nth request rely on this order.
    EXPECT_EQ(host.newSizes, (std::vector<uint16_t>{32, 12, 32, 12}));
}

// The first ten positions of a fork have a cache entry each. Words put there use neither item data
// nor index, so both keep their starting sizes.
TEST_F(CmdBlockTest, TenWordArgumentsStayInTheCache) {
    Held b(host.Buffer(), 2);
    for (uint16_t i = 0; i < 10; ++i) ASSERT_EQ(b->PutWordArgument(0x100 + i), 1);
    const CCommandForkData& f = b->cArgumentFork;
    EXPECT_EQ(f.cForkCount, 10);
    EXPECT_EQ(f.cDataSize, 0);
    EXPECT_EQ(f.cIndexSize, 6);
    for (uint16_t i = 0; i < 10; ++i) {
        EXPECT_EQ(f.cCache[i].cDataType, 1);
        EXPECT_EQ(f.cCache[i].cWord1, 0x100 + i);
        EXPECT_EQ(f.cCache[i].cWord2, 0);
    }
    // The 12 index bytes must still hold the 0xCD fill, which shows that cached arguments leave
    // their index entries unwritten.
    EXPECT_EQ(Bytes(f.cForkIndex, f.cForkIndex + 12), Bytes(12, 0xCD)) << "no index entry written";
}

// Positions 0 to 9 fill the cache, so the word at position 10 becomes an item: type 1, then the
// value with its low byte first, 0xBEEF as EF BE.
TEST_F(CmdBlockTest, EleventhWordIsAFourByteItemAtOffsetZero) {
    Held b(host.Buffer(), 2);
    for (uint16_t i = 0; i < 11; ++i) ASSERT_EQ(b->PutWordArgument(i == 10 ? 0xBEEF : i), 1);
    const CCommandForkData& f = b->cArgumentFork;
    EXPECT_EQ(f.cForkCount, 11);
    EXPECT_EQ(f.cDataSize, 4);
    EXPECT_EQ(Data(f), (Bytes{1, 0, 0xEF, 0xBE}));
    // Position 10 needs eleven entries and the index has six, so it grows to 11 entries, which is
    // 22 bytes.
    EXPECT_EQ(f.cIndexSize, 11);
    EXPECT_EQ(host.newSizes.back(), 22) << "index grown to exactly the count";
    EXPECT_EQ(IndexAt(f, 10), 0);
}

// A long is kept as type 2 with the low half in cWord1 and the high half in cWord2. A unit goes
// the same way in two's complement: -2 is 0xFFFFFFFE, so the halves are 0xFFFE and 0xFFFF.
TEST_F(CmdBlockTest, LongsAndUnitsSplitIntoHalves) {
    Held b(host.Buffer(), 2);
    ASSERT_EQ(b->PutLongArgument(0x12345678), 1);
    ASSERT_EQ(b->PutUNITArgument(-2), 1);
    const CCommandForkData& f = b->cArgumentFork;
    EXPECT_EQ(f.cCache[0].cDataType, 2);
    EXPECT_EQ(f.cCache[0].cWord1, 0x5678);
    EXPECT_EQ(f.cCache[0].cWord2, 0x1234);
    EXPECT_EQ(f.cCache[1].cWord1, 0xFFFE);
    EXPECT_EQ(f.cCache[1].cWord2, 0xFFFF);
    // Eight more words use up the cache, so the next long has to be written as a six-byte item.
    for (int i = 2; i < 10; ++i) ASSERT_EQ(b->PutWordArgument(0), 1);
    ASSERT_EQ(b->PutLongArgument(0xA1B2C3D4), 1);
    EXPECT_EQ(Data(f), (Bytes{2, 0, 0xD4, 0xC3, 0xB2, 0xA1}));
    EXPECT_EQ(IndexAt(f, 10), 0);
}

TEST_F(CmdBlockTest, StringItemsExactBytes) {
    struct Case {
        const char* text;  // null: a null pointer
        uint16_t length;
        Bytes expected;
    } cases[] = {
        {"abc", 0, kAbc},
        {"abcd", 0, kAbcd},
        {"abcdef", 2, {3, 0, 3, 0, 'a', 'b', 0, 0}},  // a given length cuts and terminates
        {"", 0, {3, 0, 1, 0, 0, 0}},
        {nullptr, 5, {3, 0, 1, 0, 0, 0}},             // null goes as ""
    };
    // A fresh block for each case puts the item at offset 0. Length 0 takes the text up to its
    // closing zero, while a null pointer gives the empty string even with length 5.
    for (const Case& k : cases) {
        Held b(host.Buffer(), 2);
        ASSERT_EQ(b->PutStringArgument(U(k.text), k.length), 1);
        const CCommandForkData& f = b->cArgumentFork;
        EXPECT_EQ(f.cForkCount, 1);
        EXPECT_EQ(Data(f), k.expected) << (k.text ? k.text : "(null)");
        EXPECT_EQ(IndexAt(f, 0), 0);
        EXPECT_EQ(f.cCache[0].cDataType, 0) << "strings never go into the cache";
    }
}

// Cache entries and index entries share one numbering by argument position. A string at position 1
// leaves cache entry 1 at type 0, and that zero type is what sends a reader to index entry 1.
TEST_F(CmdBlockTest, StringsAmongTheFirstTenAreItems) {
    Held b(host.Buffer(), 2);
    b->PutVerbArgument(9);
    b->PutStringArgument(U("abc"), 0);
    b->PutWordArgument(7);
    b->PutStringArgument(U("abcd"), 0);
    const CCommandForkData& f = b->cArgumentFork;
    EXPECT_EQ(f.cForkCount, 4);
    EXPECT_EQ(f.cCache[0].cDataType, 1);
    EXPECT_EQ(f.cCache[1].cDataType, 0);
    EXPECT_EQ(f.cCache[2].cDataType, 1);
    EXPECT_EQ(f.cCache[2].cWord1, 7);
    EXPECT_EQ(f.cCache[3].cDataType, 0);
    EXPECT_EQ(Data(f), Cat({kAbc, kAbcd}));
    EXPECT_EQ(IndexAt(f, 1), 0);
    // The second string starts right after the 8 bytes of "abc".
    EXPECT_EQ(IndexAt(f, 3), 8);
}

// Checks the block as the host receives it: the verb and the object as cached words, and the name
// as an item at position 2.
TEST_F(CmdBlockTest, SelectWithANameAsSent) {
    ASSERT_EQ(SELECT(6, U("abc")), 1);
    ASSERT_EQ(host.sent.size(), 1u);
    const cmdfake::Sent& s = host.sent[0];
    EXPECT_EQ(s.blockType, 1);
    EXPECT_EQ(s.raw.count, 3);
    EXPECT_EQ(s.raw.cache[0].cDataType, 1);
    EXPECT_EQ(s.raw.cache[0].cWord1, 1);
    EXPECT_EQ(s.raw.cache[1].cDataType, 1);
    EXPECT_EQ(s.raw.cache[1].cWord1, 6);
    EXPECT_EQ(s.raw.cache[2].cDataType, 0);
    EXPECT_EQ(s.raw.data, kAbc);
    // The index is captured as bytes here, so the offset of argument 2 is in bytes 4 and 5.
    ASSERT_GE(s.raw.index.size(), 6u);
    EXPECT_EQ(s.raw.index[4], 0);
    EXPECT_EQ(s.raw.index[5], 0);
}

// Growth adds the size of the new item to the old capacity, not to the bytes in use: 30 + 8 = 38
// does not fit in 32, so the fork becomes 32 + 8 = 40 and two bytes stay spare.
TEST_F(CmdBlockTest, DataGrowsByExactlyTheNewItem) {
    Held b(host.Buffer(), 2);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(b->PutStringArgument(U("abcd"), 0), 1);  // 30 of 32 bytes
    const CCommandForkData& f = b->cArgumentFork;
    EXPECT_EQ(f.cForkSize, 32);
    // Growing takes a new piece of memory and frees the old one, so the number of live pieces must
    // come out the same.
    size_t live = host.Live();
    ASSERT_EQ(b->PutStringArgument(U("abc"), 0), 1);
    EXPECT_EQ(host.newSizes.back(), 40);
    EXPECT_EQ(f.cForkSize, 40);
    EXPECT_EQ(f.cDataSize, 38);
    EXPECT_EQ(host.Live(), live) << "the old item data is freed";
    EXPECT_EQ(Data(f), Cat({kAbcd, kAbcd, kAbcd, kAbc}));
    EXPECT_EQ(IndexAt(f, 3), 30);
}

// Sizes are 16-bit fields, so a sum past 65,535 would wrap to a small number. The check has to
// come before any field is changed or memory is requested.
TEST_F(CmdBlockTest, SizesAbove65535AreRefusedWithNothingChanged) {
    const std::string big(65000, 'x');  // a 65,006-byte item
    struct Case {
        const char* what;
        size_t first;   // chars of a first string, 0 for none
        size_t second;  // chars of the refused one
        uint16_t length;
    } cases[] = {
        {"item above 65,535", 0, 65531, 0},
        {"length 65,535 given", 0, 65535, 65535},
        {"data size would pass 65,535", 65000, 600, 0},
        {"fork size would pass 65,535", 65000, 500, 0},
    };
    // The sums by case: 4 + 65,531 + 1 = 65,536 for the item alone; 4 + 65,535 + 1 with the given
    // length; 65,006 + 606 = 65,612 bytes of data; and last 65,006 + 506 = 65,512, which fits as
    // data, but the capacity 32 + 65,006 + 506 = 65,544 does not.
    for (const Case& k : cases) {
        Held b(host.Buffer(), 2);
        if (k.first) {
            ASSERT_EQ(b->PutStringArgument(U(big.c_str()), 0), 1) << k.what;
        }
        const CCommandForkData& f = b->cArgumentFork;
        const uint16_t count = f.cForkCount, data = f.cDataSize, size = f.cForkSize;
        const size_t calls = host.newSizes.size();
        const std::string s(k.second, 'y');
        EXPECT_EQ(b->PutStringArgument(U(s.c_str()), k.length), 0) << k.what;
        EXPECT_EQ(f.cForkCount, count) << k.what;
        EXPECT_EQ(f.cDataSize, data) << k.what;
        EXPECT_EQ(f.cForkSize, size) << k.what;
        EXPECT_EQ(host.newSizes.size(), calls) << k.what << ": no allocation";
    }
}

TEST_F(CmdBlockTest, FailedIndexGrowthDoesNotCountTheItem) {
    Held b(host.Buffer(), 2);
    for (uint16_t i = 0; i < 10; ++i) b->PutWordArgument(i);
    // The four-byte item fits in the 32 bytes of data, so the first request from here on is the
    // one for the larger index.
    host.FailNewAt(1);
    EXPECT_EQ(b->PutWordArgument(99), 0);
    const CCommandForkData& f = b->cArgumentFork;
    EXPECT_EQ(f.cForkCount, 10);
    EXPECT_EQ(f.cDataSize, 0);
    EXPECT_EQ(f.cIndexSize, 6);
    // The failure strikes once. The same call then works and writes at offset 0, because the
    // failed attempt left no bytes counted.
    EXPECT_EQ(b->PutWordArgument(99), 1);
    EXPECT_EQ(f.cForkCount, 11);
    EXPECT_EQ(Data(f), (Bytes{1, 0, 99, 0}));
    EXPECT_EQ(IndexAt(f, 10), 0);
}

TEST_F(CmdBlockTest, FailedDataGrowthChangesNothing) {
    Held b(host.Buffer(), 2);
    for (int i = 0; i < 3; ++i) b->PutStringArgument(U("abcd"), 0);
    // Only two of the 32 bytes are left, so the 8-byte item needs larger data, and that request
    // fails.
    host.FailNewAt(1);
    EXPECT_EQ(b->PutStringArgument(U("abc"), 0), 0);
    const CCommandForkData& f = b->cArgumentFork;
    EXPECT_EQ(f.cForkCount, 3);
    EXPECT_EQ(f.cForkSize, 32);
    EXPECT_EQ(Data(f), Cat({kAbcd, kAbcd, kAbcd}));
}

TEST_F(CmdBlockTest, ReusedBlockIsEmpty) {
    // The block is handled by hand here because it must go back to the pool in the middle of the
    // test.
    CCmdLog* first = host.Buffer()->NewCmd(2);
    ASSERT_NE(first, nullptr);
    for (int i = 0; i < 12; ++i) first->PutWordArgument(1);
    first->PutStringArgument(U("left over"), 0);
    // Fills the response fork as if a host had answered, in the cache and as an item, so that both
    // kinds of leftovers are there to be cleared.
    first->cResponseFork.cCache[0] = CCommandDWordData{1, 5, 0};
    host.SetItems(first->cResponseFork, {1, 0, 5, 0}, {0, 0}, 2);
    const uint16_t grown = first->cArgumentFork.cForkSize;
    host.Buffer()->DeleteCmd(first);

    Held again(host.Buffer(), 1);
    EXPECT_EQ(again.block, first);
    EXPECT_EQ(again->cBlockType, 1);
    for (const CCommandForkData* f : {&again->cArgumentFork, &again->cResponseFork}) {
        EXPECT_EQ(f->cForkCount, 0);
        EXPECT_EQ(f->cDataSize, 0);
        for (const CCommandDWordData& c : f->cCache) EXPECT_EQ(c.cDataType, 0);
    }
    uint16_t w = 0;
    // With the cache types and the count at zero, the old answer 5 can no longer be read.
    EXPECT_EQ(again->GetWordResponse(0, &w), 0);
    EXPECT_EQ(again->cArgumentFork.cForkSize, grown) << "grown memory is kept";
}

}  // namespace
