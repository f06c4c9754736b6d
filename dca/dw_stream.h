// The DW document stream: 512-byte blocks after four header blocks, the
// structured fields cut into records, and a record index that says where
// each record starts, how long it is and what kind it is. Readers see the
// records' bytes as one run of fields; writers' output is cut into records.
#pragma once

#include <cstdint>

#include "dca/stream_mngr.h"

// The record index in memory.
struct CDWIndexEntry {
    uint16_t cFirstBlock;
    uint16_t cLength;
    uint8_t cKind[3];
    uint8_t cSpare;
};

class SBUF {
public:
    SBUF();
    ~SBUF() { delete[] cpEntries; }
    SBUF(const SBUF&) = delete;
    SBUF& operator=(const SBUF&) = delete;
    // Room for 71 more entries: 0, or 1 (with a warning) without memory.
    int16_t Resize();
    int16_t Add(const CDWIndexEntry& entry);
    uint16_t Count() const { return cCount; }
    const CDWIndexEntry& At(uint16_t i) const { return cpEntries[i]; }

private:
    CDWIndexEntry* cpEntries;
    uint16_t cCapacity;
    uint16_t cCount;
};

class CDWStreamBuf : public CDCAStreamBuf {
public:
    enum : uint16_t { kImportBlock = 2048, kExportBlock = 1958, kBlock = 512, kFirstRecordBlock = 4 };
    // The document comment's place in block 0: 44 bytes of code page 256.
    enum : uint16_t { kCommentAt = 35, kCommentPlaces = 44 };
    CDWStreamBuf(CDCACallbacks* host, bool exporting);
    ~CDWStreamBuf() override { delete[] cpRecordBlock; }

    // Import: reads the whole index (0, 4 on malformed data, or the host's
    // error). Export: writes blocks 0-3 (0, or 6).
    int16_t ReadIndex();
    int16_t WriteHeaderBlocks();
    // End of export, after the final Sync: the index (0, or 6).
    int16_t Finish() override;

    // The next byte written is a line, paragraph or page end: a record may
    // end after it.
    void MarkBreak() override { cbBreakMark = 1; }
    // When note numbering has begun, number fields count from 899,999.
    void SetNoteNumbering() override { cbNoteNumbering = 1; }

    uint16_t Write(const uint8_t* buffer, uint16_t count) override;
    uint16_t PutN(const uint8_t* buffer, uint16_t count) override;
    int16_t Overflow(int16_t ch) override;
    int16_t Seek(int32_t offset, int16_t origin, int16_t mode) override;
    int16_t SeekPosition(uint32_t position, int16_t mode) override;
    int16_t Tell(uint32_t* position, int16_t which) override;
    int16_t Underflow() override;
    int16_t Sync() override;
    int16_t FindNumberField(const uint8_t* id, uint16_t remaining) override;
    int16_t SetFieldLimit(uint16_t code) override;
    int16_t HasRoom(uint16_t count) override;

    bool HasNoBlock() const { return cpBlockStart == nullptr; }
    // Import: the comment place of block 0, as ReadIndex found it.
    const uint8_t* HeaderComment() const { return cHeaderComment; }
    const SBUF& Index() const { return cIndex; }
    uint16_t NextBlock() const { return cNextBlock; }

private:
    int16_t ReadRecord(uint16_t entry, uint8_t* destination, uint16_t* got);
    // Loads an entry into the data area as the record being read.
    int16_t LoadRecord(uint16_t entry, uint32_t start);
    int16_t WriteRecord();
    int16_t AddIndexEntry(uint16_t firstBlock, uint16_t length, const uint8_t* kind);
    int16_t ReadAt(uint32_t offset, uint8_t* buffer, uint16_t count, uint16_t* got);
    int16_t WriteBlock(const uint8_t* block);
    void OpenPutArea();
    uint8_t* DataStart() const { return cpBlockStart + 4; }

    SBUF cIndex;
    uint8_t* cpSplit = nullptr;
    uint8_t* cpRecordBlock = nullptr;
    uint8_t* cpTextFieldStart = nullptr;
    uint8_t* cpFormatUnitStart = nullptr;
    int16_t cbFormatUnitOpen = 1;
    int16_t cbNoteNumbering = 0;
    int16_t cbBreakMark = 0;
    uint16_t cCurrentRecord = 0;
    uint16_t cNextBlock = kFirstRecordBlock;
    // Import: where the record in the block and the one after it start in
    // the run of fields.
    uint32_t cRecordStart = 0;
    uint32_t cNextStart = 0;
    uint8_t cHeaderComment[kCommentPlaces] = {};
};
