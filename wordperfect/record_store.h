// A hash table of fixed-size records keyed by a byte string (the packet
// registry of the filter state). The key bytes are not stored: a record
// keeps the second and third hash of its key, which is what a lookup
// compares. Records live in blocks of 1000, allocated on demand.
#pragma once

#include <cstdint>

class CWPRecordStore {
public:
    enum : uint16_t { kMaxBuckets = 999, kBlockCount = 500 };
    enum : uint32_t { kRecordsPerBlock = 1000, kNone = 0xFFFFFFFFu };
    // Link, second hash, third hash.
    enum : uint16_t { kRecordHeader = 8 };

    // The count is clamped to 2-999 and made odd. A payload too large for a
    // 16-bit record size leaves the store refusing every insert.
    CWPRecordStore(uint16_t bucketCount, uint16_t payloadSize);
    virtual ~CWPRecordStore();
    CWPRecordStore(const CWPRecordStore&) = delete;
    CWPRecordStore& operator=(const CWPRecordStore&) = delete;

    // Copies payloadSize bytes of payload into a new record at the head of
    // the key's bucket; a key already present is added again and the later
    // record is found first. 1 added; 0 full (500,000 records) or out of
    // memory, nothing changed.
    int16_t Insert(const uint8_t* key, uint16_t keyLength, const void* payload);
    // 1 and the payload copied to destination when found, else 0.
    int16_t Lookup(const uint8_t* key, uint16_t keyLength, void* destination);

    // The three 16-bit hashes of a key.
    static void Hash(const uint8_t* key, uint16_t keyLength, uint16_t& h1, uint16_t& h2, uint16_t& h3);

    uint16_t cBucketCount;
    uint32_t cNextRecord;
    uint16_t cPayloadSize;
    uint16_t cRecordSize;
    uint32_t cBucketHeads[kMaxBuckets];
    uint16_t cLastBucket;
    uint32_t cCurrentRecord;
    uint32_t cPreviousRecord;
    uint8_t* cpBlocks[kBlockCount];
    uint32_t cFreeList;

private:
    uint8_t* Record(uint32_t number) const;
    static uint32_t LinkOf(const uint8_t* record);
    static void SetLink(uint8_t* record, uint32_t link);
};
