/*
 * Hashes a key three ways: the first hash picks a bucket, the other two identify the record within
 * that bucket's chain. Chains are linked by record number, not by pointer, and Record turns a
 * number into an address inside its block. Insert and Lookup must agree on Hash and cBucketCount,
 * so changing either once records exist would make them unreachable. The store owns its blocks and
 * frees them only in the destructor.
 */
#include "wordperfect/record_store.h"

#include <cstring>

#include "filtlib/alloc.h"

namespace {

// 500,000 in all, so record numbers stay far below kNone.
constexpr uint32_t kMaxRecords = CWPRecordStore::kRecordsPerBlock * CWPRecordStore::kBlockCount;

}  // namespace

CWPRecordStore::CWPRecordStore(uint16_t bucketCount, uint16_t payloadSize)
    : cBucketCount(0),
      cNextRecord(0),
      cPayloadSize(payloadSize),
      cRecordSize(0),
      cLastBucket(0),
      cCurrentRecord(kNone),
      cPreviousRecord(kNone),
      cFreeList(kNone) {
    uint16_t count = bucketCount < 2 ? 2 : bucketCount > kMaxBuckets ? static_cast<uint16_t>(kMaxBuckets) : bucketCount;
    // Setting the low bit turns 2 into 3 and 998 into 999, and cannot exceed the 999 heads of the
    // array.
    cBucketCount = static_cast<uint16_t>(count | 1u);
    // 0 marks a payload whose record would not fit 16 bits.
    const uint32_t recordSize = static_cast<uint32_t>(payloadSize) + kRecordHeader;
    // The largest payload accepted is 65,527 bytes, which makes a record of 65,535.
    cRecordSize = recordSize > 0xFFFFu ? 0 : static_cast<uint16_t>(recordSize);
    // 0 is a valid record number, so an empty chain needs kNone.
    for (uint32_t& head : cBucketHeads) head = kNone;
    for (uint8_t*& block : cpBlocks) block = nullptr;
}

CWPRecordStore::~CWPRecordStore() {
    for (uint8_t*& block : cpBlocks) {
        delete[] block;
        block = nullptr;
    }
}

void CWPRecordStore::Hash(const uint8_t* key, uint16_t keyLength, uint16_t& h1, uint16_t& h2, uint16_t& h3) {
    // An empty key skips the loop and hashes to these three values.
    uint32_t a = 0x5555, b = 0x9753, c = 0xE069;
    for (uint32_t j = 0; j < keyLength; ++j) {
        const uint32_t d = key[j];
        const uint32_t e = key[keyLength - 1u - j];
        // Unsigned arithmetic wraps and the mask keeps 16 bits. For the one-byte key 0x01 this
        // gives 0x3F31 (16177), which is bucket 193 of 999. The order of the three lines matters:
        // b uses the new a, and c uses both.
        a = ((((((d << 2) ^ a) * 2u) ^ b) - (e << 7)) + (c >> 7)) & 0xFFFFu;
        b = (((((d << 9) + e) & 0xFFFFu) ^ ((b << 2) & 0xFFFFu)) - (a >> 6) + c) & 0xFFFFu;
        c = (((((c >> 2) - d) & 0xFFFFu) ^ ((e << 8) & 0xFFFFu)) + a + ((b << 6) & 0xFFFFu)) & 0xFFFFu;
    }
    h1 = static_cast<uint16_t>(a);
    h2 = static_cast<uint16_t>(b);
    h3 = static_cast<uint16_t>(c);
}

uint8_t* CWPRecordStore::Record(uint32_t number) const {
    if (number >= kMaxRecords) return nullptr;
    uint8_t* block = cpBlocks[number / kRecordsPerBlock];
    if (block == nullptr) return nullptr;
    // Number 2345 is slot 345 of block 2. The number is not compared with cNextRecord, since
    // Insert asks for the address before it counts the record.
    return block + static_cast<size_t>(number % kRecordsPerBlock) * cRecordSize;
}

uint32_t CWPRecordStore::LinkOf(const uint8_t* record) {
    return static_cast<uint32_t>(record[0]) | (static_cast<uint32_t>(record[1]) << 8) |
           (static_cast<uint32_t>(record[2]) << 16) | (static_cast<uint32_t>(record[3]) << 24);
}

void CWPRecordStore::SetLink(uint8_t* record, uint32_t link) {
    // Low byte first, as LinkOf reads it. Going byte by byte also avoids any need for alignment,
    // which an odd record size would break.
    for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>((link >> (8 * i)) & 0xFF);
}

int16_t CWPRecordStore::Insert(const uint8_t* key, uint16_t keyLength, const void* payload) {
    cPreviousRecord = kNone;
    if (cRecordSize == 0 || (key == nullptr && keyLength != 0) || (payload == nullptr && cPayloadSize != 0)) return 0;

    uint32_t number;
    uint8_t* record;
    if (cFreeList == kNone) {
        if (cNextRecord >= kMaxRecords) return 0;
        const uint32_t blockNumber = cNextRecord / kRecordsPerBlock;
        if (cNextRecord % kRecordsPerBlock == 0 && cpBlocks[blockNumber] == nullptr) {
            uint8_t* block = QpNewArray<uint8_t>(static_cast<size_t>(cRecordSize) * kRecordsPerBlock);
            // Leaves cNextRecord as it was, so a later insert tries the same block again.
            if (block == nullptr) return 0;
            cpBlocks[blockNumber] = block;
        }
        number = cNextRecord;
        record = Record(number);
        if (record == nullptr) return 0;
        ++cNextRecord;
    } else {
        number = cFreeList;
        record = Record(number);
        if (record == nullptr) return 0;
        // Must be read before SetLink below overwrites the same four bytes.
        cFreeList = LinkOf(record);
    }

    uint16_t h1 = 0, h2 = 0, h3 = 0;
    Hash(key, keyLength, h1, h2, h3);
    if (cPayloadSize != 0) std::memcpy(record + kRecordHeader, payload, cPayloadSize);
    record[4] = static_cast<uint8_t>(h2 & 0xFF);
    record[5] = static_cast<uint8_t>(h2 >> 8);
    record[6] = static_cast<uint8_t>(h3 & 0xFF);
    record[7] = static_cast<uint8_t>(h3 >> 8);

    const uint16_t bucket = static_cast<uint16_t>(h1 % cBucketCount);
    // Link first, then head: with head 7 and new record 12, 12 points to 7 and the head becomes
    // 12. The other way round, the record would link to itself.
    SetLink(record, cBucketHeads[bucket]);
    cBucketHeads[bucket] = number;
    cLastBucket = bucket;
    cCurrentRecord = number;
    return 1;
}

int16_t CWPRecordStore::Lookup(const uint8_t* key, uint16_t keyLength, void* destination) {
    if (cRecordSize == 0 || (key == nullptr && keyLength != 0)) return 0;
    uint16_t h1 = 0, h2 = 0, h3 = 0;
    Hash(key, keyLength, h1, h2, h3);
    const uint16_t bucket = static_cast<uint16_t>(h1 % cBucketCount);
    // Set on a miss as well, whereas cCurrentRecord and cPreviousRecord change only on a hit.
    cLastBucket = bucket;
    uint32_t previous = kNone;
    uint32_t number = cBucketHeads[bucket];
    // A chain holds each record once, so it ends within the records made.
    for (uint32_t steps = 0; number != kNone && steps <= cNextRecord; ++steps) {
        const uint8_t* record = Record(number);
        if (record == nullptr) break;
        const uint16_t r2 = static_cast<uint16_t>(record[4] | (record[5] << 8));
        const uint16_t r3 = static_cast<uint16_t>(record[6] | (record[7] << 8));
        // Keys that share the bucket and both stored hashes count as the same key.
        if (r2 == h2 && r3 == h3) {
            cCurrentRecord = number;
            cPreviousRecord = previous;
            // A null destination turns the call into a plain test for presence.
            if (destination != nullptr && cPayloadSize != 0) std::memcpy(destination, record + kRecordHeader, cPayloadSize);
            return 1;
        }
        previous = number;
        number = LinkOf(record);
    }
    return 0;
}
