// Responses written into a response fork, checked byte by byte.
#include "host/codec/response_writer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/host/hand_block.h"

namespace {

using qphost::HostMemory;
using qphost::ResponseWriter;
using qphost::Value;
using Status = ResponseWriter::Status;

std::vector<uint8_t> Bytes(const uint8_t* p, size_t n) { return std::vector<uint8_t>(p, p + n); }

class ResponseWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::memset(&fork_, 0, sizeof fork_);
        // A filter's fork: 32 bytes of item data, an index of 6 entries,
        // left holding an earlier command's responses.
        fork_.cForkBlock = static_cast<uint8_t*>(memory_.Allocate(32));
        fork_.cForkSize = 32;
        fork_.cForkIndex = static_cast<uint8_t*>(memory_.Allocate(12));
        fork_.cIndexSize = 6;
        fork_.cForkCount = 4;
        fork_.cDataSize = 20;
        fork_.cCache[3] = qptest::W(99);
    }
    void TearDown() override { memory_.ReleaseAll(); }

    HostMemory memory_;
    CCommandForkData fork_;
};

TEST_F(ResponseWriterTest, GetterAnswerUsesCacheThenItems) {
    ResponseWriter w(&fork_, &memory_);
    w.Reset();
    EXPECT_EQ(fork_.cForkCount, 0);
    EXPECT_EQ(fork_.cDataSize, 0);
    EXPECT_EQ(fork_.cCache[3].cDataType, 0);

    ASSERT_EQ(w.Put(Value::Word(84)), Status::kOk);
    ASSERT_EQ(w.Put(Value::Long(0x00010002)), Status::kOk);
    ASSERT_EQ(w.Put(Value::String("Text1")), Status::kOk);
    EXPECT_EQ(fork_.cForkCount, 3);
    EXPECT_EQ(fork_.cCache[0].cDataType, 1);
    EXPECT_EQ(fork_.cCache[0].cWord1, 84);
    EXPECT_EQ(fork_.cCache[1].cDataType, 2);
    EXPECT_EQ(fork_.cCache[1].cWord1, 0x0002);
    EXPECT_EQ(fork_.cCache[1].cWord2, 0x0001);
    EXPECT_EQ(fork_.cCache[2].cDataType, 0);  // a string never goes into the cache
    EXPECT_EQ(fork_.cDataSize, 10);
    const std::vector<uint8_t> item = {0x03, 0x00, 0x06, 0x00, 'T', 'e', 'x', 't', '1', 0x00};
    EXPECT_EQ(Bytes(fork_.cForkBlock, 10), item);
    EXPECT_EQ(Bytes(fork_.cForkIndex + 4, 2), (std::vector<uint8_t>{0x00, 0x00}));
}

// The fork's data still holds an earlier block's bytes: every byte of a
// string item, its terminating 0 and pad byte too, is written anew.
TEST_F(ResponseWriterTest, StringItemsOverwriteEveryByteOfTheirSize) {
    struct Case {
        const char* text;
        std::vector<uint8_t> item;
    };
    const Case cases[] = {
        {"", {0x03, 0x00, 0x01, 0x00, 0x00, 0x00}},
        {"a", {0x03, 0x00, 0x02, 0x00, 'a', 0x00}},
        {"ab", {0x03, 0x00, 0x03, 0x00, 'a', 'b', 0x00, 0x00}},
        {"abc", {0x03, 0x00, 0x04, 0x00, 'a', 'b', 'c', 0x00}},
        {"abcd", {0x03, 0x00, 0x05, 0x00, 'a', 'b', 'c', 'd', 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::memset(fork_.cForkBlock, 0xEE, fork_.cForkSize);
        ResponseWriter w(&fork_, &memory_);
        w.Reset();
        ASSERT_EQ(w.Put(Value::String(c.text)), Status::kOk);
        EXPECT_EQ(fork_.cDataSize, c.item.size());
        EXPECT_EQ(Bytes(fork_.cForkBlock, c.item.size()), c.item);
        EXPECT_EQ(fork_.cForkBlock[c.item.size()], 0xEE);  // nothing past the item
    }
}

TEST_F(ResponseWriterTest, EntriesFromTenOnAreItemsAndTheIndexGrows) {
    ResponseWriter w(&fork_, &memory_);
    w.Reset();
    for (uint16_t i = 0; i < 10; ++i) ASSERT_EQ(w.Put(Value::Word(i)), Status::kOk);
    EXPECT_EQ(fork_.cDataSize, 0);
    uint8_t* oldIndex = fork_.cForkIndex;
    ASSERT_EQ(w.Put(Value::Word(7)), Status::kOk);
    ASSERT_EQ(w.Put(Value::Long(0x12345678)), Status::kOk);
    EXPECT_EQ(fork_.cForkCount, 12);
    EXPECT_EQ(fork_.cDataSize, 10);
    EXPECT_EQ(Bytes(fork_.cForkBlock, 10),
              (std::vector<uint8_t>{0x01, 0x00, 0x07, 0x00, 0x02, 0x00, 0x78, 0x56, 0x34, 0x12}));
    EXPECT_GE(fork_.cIndexSize, 12);
    EXPECT_FALSE(memory_.Owns(oldIndex));  // the old index went back through CBCallDelete
    EXPECT_TRUE(memory_.Owns(fork_.cForkIndex));
    EXPECT_EQ(Bytes(fork_.cForkIndex + 20, 4), (std::vector<uint8_t>{0x00, 0x00, 0x04, 0x00}));
}

TEST_F(ResponseWriterTest, ItemDataGrowsKeepingWhatWasWritten) {
    ResponseWriter w(&fork_, &memory_);
    w.Reset();
    uint8_t* oldData = fork_.cForkBlock;
    const std::string a(20, 'a');  // 26 bytes
    const std::string b(3, 'b');   // 8 bytes: 34 in all, past 32
    ASSERT_EQ(w.Put(Value::String(a)), Status::kOk);
    ASSERT_EQ(w.Put(Value::String(b)), Status::kOk);
    EXPECT_FALSE(memory_.Owns(oldData));
    EXPECT_GE(fork_.cForkSize, 34);
    EXPECT_LE(fork_.cForkSize, memory_.SizeOf(fork_.cForkBlock));
    EXPECT_EQ(fork_.cDataSize, 34);
    EXPECT_EQ(Bytes(fork_.cForkBlock, 6), (std::vector<uint8_t>{0x03, 0x00, 0x15, 0x00, 'a', 'a'}));
    EXPECT_EQ(Bytes(fork_.cForkBlock + 26, 8),
              (std::vector<uint8_t>{0x03, 0x00, 0x04, 0x00, 'b', 'b', 'b', 0x00}));
    EXPECT_EQ(Bytes(fork_.cForkIndex, 4), (std::vector<uint8_t>{0x00, 0x00, 0x1A, 0x00}));
}

TEST_F(ResponseWriterTest, ForkWithoutMemoryGetsSome) {
    memory_.ReleaseAll();
    std::memset(&fork_, 0, sizeof fork_);
    ResponseWriter w(&fork_, &memory_);
    w.Reset();
    ASSERT_EQ(w.Put(Value::String("x")), Status::kOk);
    EXPECT_TRUE(memory_.Owns(fork_.cForkBlock));
    EXPECT_TRUE(memory_.Owns(fork_.cForkIndex));
    EXPECT_EQ(Bytes(fork_.cForkBlock, 6), (std::vector<uint8_t>{0x03, 0x00, 0x02, 0x00, 'x', 0x00}));
}

TEST_F(ResponseWriterTest, RefusesWhatItCannotWrite) {
    ResponseWriter w(&fork_, &memory_);
    w.Reset();
    // Above 65,535 bytes of item data.
    EXPECT_EQ(w.Put(Value::String(std::string(65531, 'x'))), Status::kTooLarge);
    EXPECT_EQ(fork_.cForkCount, 0);

    // An allocation that fails leaves the fork as it was.
    memory_.FailAt(1);
    EXPECT_EQ(w.Put(Value::String(std::string(40, 'x'))), Status::kNoMemory);
    EXPECT_EQ(fork_.cForkCount, 0);
    EXPECT_EQ(fork_.cDataSize, 0);

    // Item memory that is not the host's is never written.
    uint8_t foreign[32] = {};
    fork_.cForkBlock = foreign;
    EXPECT_EQ(w.Put(Value::String("x")), Status::kForeignMemory);
    // Nor is a block smaller than the fork claims.
    fork_.cForkBlock = static_cast<uint8_t*>(memory_.Allocate(8));
    fork_.cForkSize = 32;
    EXPECT_EQ(w.Put(Value::String("x")), Status::kForeignMemory);
}

// The memory checks are made for every block anew: a block written to
// before and freed since (a fork left pointing at it) is no longer the
// host's, nor is anything after a release of all memory.
TEST_F(ResponseWriterTest, MemoryFreedSinceTheLastResponsesIsNeverWritten) {
    ResponseWriter w(&fork_, &memory_);
    for (int release = 0; release <= 1; ++release) {
        SCOPED_TRACE(release ? "all released" : "block freed");
        memory_.ReleaseAll();
        SetUp();
        w.Reset();
        ASSERT_EQ(w.Put(Value::String("first")), Status::kOk);
        ASSERT_TRUE(memory_.Holds(fork_.cForkBlock, 32));
        if (release) {
            memory_.ReleaseAll();
        } else {
            ASSERT_TRUE(memory_.Free(fork_.cForkBlock));
        }
        EXPECT_FALSE(memory_.Owns(fork_.cForkBlock));
        EXPECT_FALSE(memory_.Holds(fork_.cForkBlock, 0));
        EXPECT_EQ(memory_.SizeOf(fork_.cForkBlock), 0);
        w.Reset();
        EXPECT_EQ(w.Put(Value::String("second")), Status::kForeignMemory);
    }
}

// The executor writes into the same fork block after block: memory that
// changed since the last responses (freed, replaced by a smaller block, or
// claimed larger) is found foreign.
TEST_F(ResponseWriterTest, MemoryChangedSinceTheLastResponsesIsFoundForeign) {
    struct Case {
        const char* name;
        void (*change)(CCommandForkData& fork, HostMemory& memory);
        Status second;
    };
    const Case cases[] = {
        {"unchanged", [](CCommandForkData&, HostMemory&) {}, Status::kOk},
        {"another block freed", [](CCommandForkData&, HostMemory& m) { m.Free(m.Allocate(8)); },
         Status::kOk},
        {"data freed, a smaller block in its place",
         [](CCommandForkData& f, HostMemory& m) { qptest::ReplaceBlock(&m, &f.cForkBlock, 28); },
         Status::kForeignMemory},
        {"index freed, a smaller block in its place",
         [](CCommandForkData& f, HostMemory& m) { qptest::ReplaceBlock(&m, &f.cForkIndex, 32); },
         Status::kForeignMemory},
        {"data size above its block", [](CCommandForkData& f, HostMemory&) { f.cForkSize = 64; },
         Status::kForeignMemory},
        {"all released", [](CCommandForkData&, HostMemory& m) { m.ReleaseAll(); },
         Status::kForeignMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        memory_.ReleaseAll();
        SetUp();
        // An index of 20 entries, 40 bytes.
        memory_.Free(fork_.cForkIndex);
        fork_.cForkIndex = static_cast<uint8_t*>(memory_.Allocate(40));
        fork_.cIndexSize = 20;
        {
            ResponseWriter w(&fork_, &memory_);
            w.Reset();
            ASSERT_EQ(w.Put(Value::String("first")), Status::kOk);
        }
        c.change(fork_, memory_);
        ResponseWriter w(&fork_, &memory_);
        w.Reset();
        EXPECT_EQ(w.Put(Value::String("second")), c.second);
        if (c.second == Status::kOk) {
            EXPECT_EQ(Bytes(fork_.cForkBlock, 10),
                      (std::vector<uint8_t>{0x03, 0x00, 0x07, 0x00, 's', 'e', 'c', 'o', 'n', 'd'}));
        }
    }
}

}  // namespace
