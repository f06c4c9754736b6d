// The packet registry's hash table of records.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "win16/win16.h"
#include "wordperfect/record_store.h"

namespace {

// A 2-byte packet number as the registry keys it.
struct Key {
    // The low byte comes first: packet 1000 (0x03E8) is keyed as E8 03. Bits above the sixteenth
    // are dropped, so two numbers 65536 apart would share a key.
    uint8_t bytes[2];
    explicit Key(uint32_t n) : bytes{static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>((n >> 8) & 0xFF)} {}
};

// Hands the store the address of a four-byte local, so it suits only stores built with a payload
// size of 4. Gives back Insert's own result, 1 for stored and 0 for refused.
int16_t Put(CWPRecordStore& store, uint32_t key, uint32_t payload) {
    return store.Insert(Key(key).bytes, 2, &payload);
}

// The payload found for key, or 0xDEADBEEF when not found.
uint32_t Get(CWPRecordStore& store, uint32_t key) {
    uint32_t payload = 0;
    return store.Lookup(Key(key).bytes, 2, &payload) ? payload : 0xDEADBEEFu;
}

class RecordStoreTest : public ::testing::Test {
protected:
    // Disarms the allocation failure here because an ASSERT that ends a test early would otherwise
    // leave it armed for the next one.
    void TearDown() override { W16_FailAllocationAfter(0); }
};

}  // namespace

TEST_F(RecordStoreTest, BucketCountIsClampedAndOdd) {
    struct Case {
        uint16_t asked;
        uint16_t buckets;
    };
    // Below 3 gives 3, above 999 gives 999, and an even number in between goes up by one: 500
    // becomes 501, and 998 becomes 999, still within the limit.
    const Case cases[] = {{0, 3}, {1, 3}, {2, 3}, {500, 501}, {501, 501}, {998, 999}, {999, 999}, {5000, 999}, {65535, 999}};
    for (const Case& c : cases) {
        CWPRecordStore store(c.asked, 4);
        EXPECT_EQ(store.cBucketCount, c.buckets) << c.asked;
    }
    CWPRecordStore store(500, 4);
    // A 4-byte payload makes a 12-byte record, so 8 bytes of each record are the store's own.
    EXPECT_EQ(store.cRecordSize, 12);
}

TEST_F(RecordStoreTest, HashesFollowTheThreeMixingSteps) {
    // Worked out by hand from the mixing steps, independently of the code.
    struct Case {
        const char* key;
        uint16_t length;
        uint16_t h1, h2, h3;
    };
    const Case cases[] = {
        {"", 0, 0x5555, 0x9753, 0xE069},
        {"\x00\x00", 2, 0x4510, 0x975B, 0x4534},
        {"\x01\x00", 2, 0x41A0, 0x1F61, 0x2242},
        {"\x00\x01", 2, 0x440D, 0x96AB, 0x1880},
        {"\xff\xff", 2, 0x806F, 0xC76E, 0x29B7},
        {"abc", 3, 0xE3BE, 0x72A6, 0x08B9},
    };
    for (const Case& c : cases) {
        uint16_t h1 = 0, h2 = 0, h3 = 0;
        CWPRecordStore::Hash(reinterpret_cast<const uint8_t*>(c.key), c.length, h1, h2, h3);
        EXPECT_EQ(h1, c.h1) << c.key;
        EXPECT_EQ(h2, c.h2) << c.key;
        EXPECT_EQ(h3, c.h3) << c.key;
    }
}

TEST_F(RecordStoreTest, EveryRecordIsFoundByItsKeyAcrossBlocks) {
    CWPRecordStore store(500, 4);
    EXPECT_EQ(Get(store, 0), 0xDEADBEEFu) << "empty store";
    // With 501 buckets, 2500 records put about five in a bucket on average and fill two blocks and
    // half of a third. The payload k * 7 + 1 is never 0, so Get's initial zero cannot pass for a
    // found record.
    for (uint32_t k = 0; k < 2500; ++k) ASSERT_EQ(Put(store, k, k * 7 + 1), 1) << k;
    EXPECT_EQ(store.cNextRecord, 2500u);
    for (uint32_t k = 0; k < 2500; ++k) ASSERT_EQ(Get(store, k), k * 7 + 1) << k;
    EXPECT_EQ(Get(store, 40000), 0xDEADBEEFu);
    // Its first two bytes equal the stored key of packet 0, so a miss shows that the key's length
    // counts in the comparison.
    const uint8_t other[3] = {0, 0, 0};
    uint32_t payload = 0;
    EXPECT_EQ(store.Lookup(other, 3, &payload), 0);
}

TEST_F(RecordStoreTest, LaterRecordWithTheSameKeyIsFoundFirst) {
    CWPRecordStore store(3, 4);
    ASSERT_EQ(Put(store, 7, 100), 1);
    ASSERT_EQ(Put(store, 8, 200), 1);
    ASSERT_EQ(Put(store, 7, 300), 1);
    EXPECT_EQ(Get(store, 7), 300u);
    EXPECT_EQ(Get(store, 8), 200u);
}

TEST_F(RecordStoreTest, BlocksOfAThousandAreAllocatedOnDemand) {
    CWPRecordStore store(500, 4);
    EXPECT_EQ(store.cpBlocks[0], nullptr);

    // Armed after the constructor, so the failure hits the first allocation of the insert. The
    // failed insert must leave the count and the block pointer unchanged, which lets the same Put
    // succeed when repeated below.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(Put(store, 1, 1), 0) << "the first insert allocates";
    EXPECT_EQ(store.cNextRecord, 0u);
    EXPECT_EQ(store.cpBlocks[0], nullptr);
    EXPECT_EQ(Get(store, 1), 0xDEADBEEFu);

    ASSERT_EQ(Put(store, 1, 1), 1);
    ASSERT_NE(store.cpBlocks[0], nullptr);
    // The next 999 need no allocation: an armed failure stays unused.
    W16_FailAllocationAfter(1);
    // Keys 2 to 1000 bring the first block to its 1000 records.
    for (uint32_t k = 2; k <= 1000; ++k) ASSERT_EQ(Put(store, k, k), 1) << k;
    EXPECT_EQ(store.cpBlocks[1], nullptr);
    EXPECT_EQ(Put(store, 1001, 1001), 0) << "the 1001st allocates the second block";
    EXPECT_EQ(store.cNextRecord, 1000u);
    ASSERT_EQ(Put(store, 1001, 1001), 1);
    EXPECT_NE(store.cpBlocks[1], nullptr);
    EXPECT_EQ(Get(store, 1000), 1000u);
    EXPECT_EQ(Get(store, 1001), 1001u);
}

TEST_F(RecordStoreTest, StoreIsFullAtHalfAMillionRecords) {
    auto store = std::make_unique<CWPRecordStore>(999, 0);
    const uint8_t key[1] = {1};
    // One key throughout, so the lookup below must choose among half a million equal records. It
    // lands on index 499999, the last one inserted.
    for (uint32_t n = 0; n < 500000; ++n) ASSERT_EQ(store->Insert(key, 1, nullptr), 1) << n;
    EXPECT_EQ(store->Insert(key, 1, nullptr), 0);
    EXPECT_EQ(store->cNextRecord, 500000u);
    EXPECT_EQ(store->Lookup(key, 1, nullptr), 1);
    EXPECT_EQ(store->cCurrentRecord, 499999u);
}

TEST_F(RecordStoreTest, PayloadTooLargeForARecordRefusesInserts) {
    // With the 8 bytes of its own, a record would need 65538 bytes, more than 16 bits can count.
    // The payload passed below is really one byte long, so the insert has to refuse before it
    // copies anything.
    CWPRecordStore store(3, 65530);
    const uint8_t key[1] = {1};
    EXPECT_EQ(store.Insert(key, 1, key), 0);
    EXPECT_EQ(store.Lookup(key, 1, nullptr), 0);
}
