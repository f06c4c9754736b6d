// The command buffer: its pool of blocks and the base-foundry selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "tests/blackbox/cmd_fake_host.h"

namespace {

using cmdfake::Arg;
using cmdfake::CmdTest;
using cmdfake::S;
using cmdfake::W;
using Args = std::vector<Arg>;

// Changes the pointer type only; the text is neither copied nor altered.
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }

using CmdBuffTest = CmdTest;

// cBlockCount counts slots, not blocks. A slot stays null until a block is given back to it.
TEST_F(CmdBuffTest, StartsWithTwoEmptySlots) {
    CCmdbuff* buf = host.Buffer();
    EXPECT_EQ(buf->cBlockCount, 2);
    ASSERT_NE(buf->cBlocks, nullptr);
    EXPECT_EQ(buf->cBlocks[0], nullptr);
    EXPECT_EQ(buf->cBlocks[1], nullptr);
    EXPECT_EQ(buf->cBaseFoundry, 0);
    EXPECT_EQ(buf->cbSelectDivisionByName, 0);
    EXPECT_EQ(buf->cpDivisionName, nullptr);
    EXPECT_EQ(buf->GetLogging(), host.Logging());
}

TEST_F(CmdBuffTest, PoolRecyclesBlocksAndGrowsByOne) {
    CCmdbuff* buf = host.Buffer();
    // The pool is empty at this point, so three separate blocks are created, one more than there
    // are slots.
    CCmdLog* a = buf->NewCmd(1);
    CCmdLog* b = buf->NewCmd(2);
    CCmdLog* c = buf->NewCmd(2);
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(a != b && b != c && a != c);
    buf->DeleteCmd(a);
    buf->DeleteCmd(b);
    EXPECT_EQ(buf->cBlocks[0], a);
    EXPECT_EQ(buf->cBlocks[1], b);
    buf->DeleteCmd(c);  // no free slot: the pool grows by one
    EXPECT_EQ(buf->cBlockCount, 3);
    EXPECT_EQ(buf->cBlocks[2], c);

    size_t live = host.Live();
    // NewCmd takes the lowest filled slot and empties it, so a block in use is no longer in the
    // pool and can't be handed out a second time.
    EXPECT_EQ(buf->NewCmd(2), a) << "the first pooled block";
    EXPECT_EQ(buf->NewCmd(2), b);
    EXPECT_EQ(buf->cBlocks[0], nullptr);
    EXPECT_EQ(host.Live(), live) << "no host memory for pooled blocks";
    // A block doesn't return to the slot it came from: b was taken from slot 1 and lands in slot
    // 0.
    buf->DeleteCmd(b);  // into the first free slot
    EXPECT_EQ(buf->cBlocks[0], b);
    buf->DeleteCmd(a);
    // If the same pointer were stored in two slots, two later NewCmd calls would hand one block to
    // two commands.
    buf->DeleteCmd(a);  // given back twice: pooled once
    int pooled = 0;
    for (uint16_t i = 0; i < buf->cBlockCount; ++i) pooled += buf->cBlocks[i] == a;
    EXPECT_EQ(pooled, 1);
    buf->DeleteCmd(nullptr);
}

// A block taken again from the pool holds nothing of its last command:
// the host sees only the new arguments, and none of the responses the host
// wrote for the last one (in the cache, even beyond the count it gave, or
// as items) can be read.
TEST_F(CmdBuffTest, APooledBlockCarriesNothingIntoItsNextCommand) {
    CCmdbuff* buf = host.Buffer();
    CCmdLog* block = buf->NewCmd(2);
    ASSERT_NE(block, nullptr);
    // Twelve words fill the cache and add two items, and the string adds a third, so the cache,
    // the data and the index have all been used before the block is recycled.
    for (uint16_t i = 0; i < 12; ++i) ASSERT_EQ(block->PutWordArgument(static_cast<uint16_t>(100 + i)), 1);
    ASSERT_EQ(block->PutStringArgument(U("a string argument"), 0), 1);
    // The eleven zero offsets let index entry 10 point at the one string item, which starts at
    // offset 0.
    host.respond = [](cmdfake::FakeHost& h, CCmdLogData* sent) {
        // Item 10 a string; every cache entry a word, though the count is 3.
        h.SetItems(sent->cResponseFork, {3, 0, 4, 0, 'o', 'l', 'd', 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 11);
        for (uint16_t i = 0; i < 10; ++i) sent->cResponseFork.cCache[i] = CCommandDWordData{1, 7, 0};
        sent->cResponseFork.cForkCount = 3;
    };
    ASSERT_EQ(block->SendMessage(), 1);
    uint16_t w = 0;
    // Response 9 is readable although the count is 3, because a cached word is found by its entry
    // type. Resetting the count alone would therefore not hide old answers.
    ASSERT_EQ(block->GetWordResponse(9, &w), 1) << "the host's answers are there";
    // Raised for the one string read at position 10, then set back to the 3 that the host gave.
    block->cResponseFork.cForkCount = 11;
    const unsigned char* text = nullptr;
    ASSERT_EQ(block->GetStringResponseReference(10, &text), 1);
    block->cResponseFork.cForkCount = 3;
    buf->DeleteCmd(block);

    // Without this the second SendMessage would run the same callback and fill the response fork
    // again.
    host.respond = nullptr;
    ASSERT_EQ(buf->NewCmd(1), block) << "the same block, from the pool";
    EXPECT_EQ(block->cBlockType, 1);
    EXPECT_EQ(block->GetResponseCount(), 0);
    for (uint16_t i = 0; i < 11; ++i) {
        // The marker shows that a failed read leaves the caller's variable untouched.
        w = 0xAAAA;
        EXPECT_EQ(block->GetWordResponse(i, &w), 0) << "response " << i;
        EXPECT_EQ(w, 0xAAAA);
    }
    EXPECT_EQ(block->GetStringResponseReference(10, &text), 0);
    ASSERT_EQ(block->PutWordArgument(5), 1);
    ASSERT_EQ(block->PutStringArgument(U("x"), 0), 1);
    ASSERT_EQ(block->SendMessage(), 1);
    ASSERT_EQ(host.sent.size(), 2u);
    EXPECT_EQ(host.sent[1].args, (Args{W(5), S("x")}));
    // 4 bytes of type and length, the character and its closing zero make 6.
    EXPECT_EQ(host.sent[1].raw.dataSize, 6) << "one string item of one character";
    buf->DeleteCmd(block);
}

TEST_F(CmdBuffTest, NewCmdIsNullWhenMemoryIsShort) {
    // This fails the allocation of the block itself. The memory of the forks comes from the host
    // and is failed through FailNewAt instead.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(host.Buffer()->NewCmd(2), nullptr);
}

// A missing data area isn't an error when the block is made. The fork starts with capacity 0, and
// the first item grows it to 0 + 8 = 8.
TEST_F(CmdBuffTest, BlockIsUsableWhenTheHostGivesNoForkMemory) {
    host.FailNewAt(1);  // the argument fork's item data
    Held b(host.Buffer(), 2);
    ASSERT_NE(b.block, nullptr);
    EXPECT_EQ(b->cArgumentFork.cForkSize, 0);
    EXPECT_EQ(b->PutStringArgument(U("abc"), 0), 1);
    EXPECT_EQ(b->cArgumentFork.cForkSize, 8);
}

TEST_F(CmdBuffTest, FailedPoolGrowthDestroysTheBlock) {
    CCmdbuff* buf = host.Buffer();
    CCmdLog* a = buf->NewCmd(2);
    CCmdLog* b = buf->NewCmd(2);
    CCmdLog* c = buf->NewCmd(2);
    buf->DeleteCmd(a);
    buf->DeleteCmd(b);
    size_t live = host.Live();
    // Both slots are taken, so giving back c needs a larger slot array, and that allocation is the
    // one that fails.
    W16_FailAllocationAfter(1);
    buf->DeleteCmd(c);
    EXPECT_EQ(buf->cBlockCount, 2);
    // Each of the two forks holds two pieces of host memory, item data and index, which makes the
    // four.
    EXPECT_EQ(host.Live(), live - 4) << "both forks of the block freed";
}

TEST_F(CmdBuffTest, WithoutAPoolBlocksAreAllocatedAndFreed) {
    // Here it is the slot array of the constructor that can't be allocated. The buffer still
    // works, but with no slots DeleteCmd frees a block at once.
    W16_FailAllocationAfter(1);
    CCmdbuff bare(host.Logging());
    // Zero turns the failure off again, so that NewCmd below can succeed.
    W16_FailAllocationAfter(0);
    EXPECT_EQ(bare.cBlocks, nullptr);
    size_t live = host.Live();
    CCmdLog* a = bare.NewCmd(2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(host.Live(), live + 4);
    bare.DeleteCmd(a);
    EXPECT_EQ(host.Live(), live);
}

TEST_F(CmdBuffTest, DestroyingTheBufferFreesEveryPooledBlock) {
    CCmdbuff* buf = host.Buffer();
    CCmdLog* blocks[4];
    // The loop variable is a reference to the array element, so the pointers are kept for the
    // second loop. Four blocks in a two-slot pool also make the slot array grow twice.
    for (CCmdLog*& b : blocks) {
        b = buf->NewCmd(2);
        for (int i = 0; i < 12; ++i) b->PutWordArgument(1);  // grown index
    }
    for (CCmdLog* b : blocks) buf->DeleteCmd(b);
    EXPECT_GT(host.Live(), 0u);
    // The blocks must be destroyed along with the slots. A live count of zero covers data and
    // index, including the indexes that grew.
    host.DestroyBuffer();
    EXPECT_EQ(host.Live(), 0u);
    EXPECT_EQ(BBCMDBUFF, nullptr);
}

TEST_F(CmdBuffTest, SetDivisionNameCopiesAndAlwaysSetsTheFlag) {
    CCmdbuff* buf = host.Buffer();
    unsigned char name[] = "Chapter 1";
    buf->SetDivisionName(name);
    // Changing the caller's text afterwards shows that the buffer holds its own copy.
    name[0] = 'X';
    EXPECT_STREQ(reinterpret_cast<char*>(buf->cpDivisionName), "Chapter 1");
    EXPECT_EQ(buf->cbSelectDivisionByName, 1);
    // An empty name drops the stored one and leaves a null pointer, yet the flag stays 1.
    // BaseFoundrySelectionIsUndoneExactly uses this state in its case with an empty name.
    buf->SetDivisionName(U(""));
    EXPECT_EQ(buf->cpDivisionName, nullptr);
    EXPECT_EQ(buf->cbSelectDivisionByName, 1);
    buf->SetDivisionName(U("again"));  // the buffer frees it at the end
}

// Word 1 of the answer to verb 10 (GETSIMPLEPROPERTY) is the value given.
void AnswerProperty(cmdfake::FakeHost& host, uint16_t value) {
    // The value is captured by copy because the callback runs long after this function has
    // returned.
    host.respond = [value](cmdfake::FakeHost&, CCmdLogData* block) {
        // SELECT and DESELECT reach the same callback and get no response data; only the property
        // query is answered.
        if (block->cArgumentFork.cCache[0].cWord1 != 10) return;
        block->cResponseFork.cCache[0] = CCommandDWordData{1, 1, 0};
        block->cResponseFork.cCache[1] = CCommandDWordData{1, value, 0};
        block->cResponseFork.cForkCount = 2;
    };
}

// With 1 the query is wrapped in a selection: select object 1, get property 84, deselect. With 0
// the value kept from the last query comes back and nothing is sent.
TEST_F(CmdBuffTest, GetBaseFoundryAsksTheHostOnlyWhenTold) {
    AnswerProperty(host, 522);
    EXPECT_EQ(host.Buffer()->GetBaseFoundry(1), 522);
    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(host.sent[0].blockType, 1);
    EXPECT_EQ(host.sent[0].args, (Args{W(1), W(1)}));
    EXPECT_EQ(host.sent[1].blockType, 2);
    EXPECT_EQ(host.sent[1].args, (Args{W(10), W(84)}));
    EXPECT_EQ(host.sent[2].blockType, 1);
    EXPECT_EQ(host.sent[2].args, (Args{W(2)}));

    host.sent.clear();
    EXPECT_EQ(host.Buffer()->GetBaseFoundry(0), 522);
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(CmdBuffTest, GetBaseFoundryDeselectsAfterARefusedSelection) {
    // The host pushes a level for a refused SELECT too.
    host.Buffer()->cBaseFoundry = 331;
    // Refuses each message, the SELECT first, and the sequence must still run to its end so that
    // the pushed level is removed.
    host.answer = 0;
    host.Buffer()->GetBaseFoundry(1);
    ASSERT_EQ(host.sent.size(), 3u);
    EXPECT_EQ(host.sent.back().args, std::vector<Arg>{W(2)}) << "the last block is the DESELECT";
}

TEST_F(CmdBuffTest, BaseFoundrySelectionIsUndoneExactly) {
    struct Case {
        uint16_t base;
        bool byName;
        const char* division;  // given to SetDivisionName when byName
        std::vector<Args> selects;
    } cases[] = {
        {332, false, nullptr, {{W(1), W(1)}, {W(1), W(332)}}},
        {331, false, nullptr, {{W(1), W(1)}, {W(1), W(522)}}},
        {522, true, "Div A", {{W(1), W(2)}, {W(1), W(522), S("Div A")}, {W(1), W(84)}}},
        {522, true, "", {{W(1), W(2)}, {W(1), W(522)}, {W(1), W(84)}}},
        {522, false, nullptr, {{W(1), W(522)}, {W(1), W(84)}}},
        {332, true, "Div A", {{W(1), W(1)}, {W(1), W(332)}}},  // the name matters only for 522
        {7, false, nullptr, {{W(1), W(7)}, {W(1), W(84)}}},
        {0, false, nullptr, {{W(1), W(0)}, {W(1), W(84)}}},
    };
    // What is selected depends on the base: 332 gives object 1 and then 332; 331 gives 1 and then
    // 522; 522 by name gives 2, then 522 with the name, then 84; the remaining cases give the base
    // itself and then 84.
    for (const Case& k : cases) {
        // A new buffer for each case starts with the name flag at 0. It has to become BBCMDBUFF
        // because the commands take their blocks from that global.
        CCmdbuff buf(host.Logging());
        BBCMDBUFF = &buf;
        buf.cBaseFoundry = k.base;
        // An empty name still sets the flag, so three levels are selected, but the 522 level then
        // goes without a name argument.
        if (k.byName) buf.SetDivisionName(U(k.division));
        host.sent.clear();
        buf.SelectBaseFoundry();
        std::vector<Args> got;
        for (const cmdfake::Sent& s : host.sent) {
            EXPECT_EQ(s.blockType, 1) << k.base;
            got.push_back(s.args);
        }
        EXPECT_EQ(got, k.selects) << k.base << (k.byName ? " by name" : "");

        // Cleared so that the count below covers only the DESELECTs, which must equal the number
        // of SELECTs, two or three depending on the case.
        host.sent.clear();
        buf.DeselectBaseFoundry();
        ASSERT_EQ(host.sent.size(), k.selects.size()) << k.base << ": balanced";
        for (const cmdfake::Sent& s : host.sent) {
            EXPECT_EQ(s.blockType, 1);
            EXPECT_EQ(s.args, (Args{W(2)}));
        }
        // The local buffer ends with this pass of the loop, so the global has to point back at the
        // fixture's buffer first.
        BBCMDBUFF = host.Buffer();
    }
}

// Selects a single object, 332 when that is the base and 84 for the other bases tried, and a
// single DESELECT undoes it.
TEST_F(CmdBuffTest, OnlyFoundryIsOneLevel) {
    struct Case {
        uint16_t base;
        uint16_t object;
    } cases[] = {{332, 332}, {331, 84}, {522, 84}, {9, 84}};
    for (const Case& k : cases) {
        host.Buffer()->cBaseFoundry = k.base;
        host.sent.clear();
        host.Buffer()->SelectOnlyFoundry();
        host.Buffer()->DeselectOnlyFoundry();
        ASSERT_EQ(host.sent.size(), 2u) << k.base;
        EXPECT_EQ(host.sent[0].args, (Args{W(1), W(k.object)})) << k.base;
        EXPECT_EQ(host.sent[1].args, (Args{W(2)}));
    }
}

}  // namespace
