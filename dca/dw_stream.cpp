/*
 * Presents the records of a stream as one continuous run of bytes and keeps the index that makes
 * this possible. ReadIndex must come first on import: it follows the chain of index parts and
 * fills the table that loading and seeking go by. Underflow and SeekPosition then bring one record
 * at a time into the data area through LoadRecord, ReadRecord and ReadAt, and positions are sums
 * of record lengths, not file offsets. The table also serves export, where each written record
 * adds its entry. The field limits at the end concern writing only.
 */
#include "dca/dw_stream.h"

#include <cstring>
#include <new>
#include <vector>

#include "dca/field.h"
#include "dca/messages.h"

namespace {

// ReadIndex refuses a part that claims more entries than these; they match what Finish puts into a
// part.
const uint16_t kFirstPartEntries = 60;
const uint16_t kPartEntries = 71;

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

bool IsSameKind(const uint8_t* a, const uint8_t* b) { return memcmp(a, b, 3) == 0; }

// Packed decimal of six digits: two to a byte.
void Pack(const uint8_t* digits, uint8_t* kind) {
    for (int k = 0; k < 3; ++k) kind[k] = static_cast<uint8_t>((digits[2 * k] + 1) * 16 + digits[2 * k + 1]);
}

}  // namespace

// A failed allocation leaves capacity 0, so the first Add tries again through Resize.
SBUF::SBUF() : cpEntries(new (std::nothrow) CDWIndexEntry[60]), cCapacity(cpEntries ? 60 : 0), cCount(0) {}

int16_t SBUF::Resize() {
    CDWIndexEntry* more = new (std::nothrow) CDWIndexEntry[cCapacity + 71u];
    // Capacity is a 16-bit count and must not wrap when 71 is added. On either failure the old
    // array and its entries stay as they were.
    if (more == nullptr || cCapacity > 0xFFFF - 71) {
        delete[] more;
        ReportWarning("SBUF:Resize-Failed to alloc memory to increase index.");
        return 1;
    }
    // With no entries the old array may be null, so nothing is copied from it.
    if (cCount) memcpy(more, cpEntries, cCount * sizeof(CDWIndexEntry));
    delete[] cpEntries;
    cpEntries = more;
    cCapacity = static_cast<uint16_t>(cCapacity + 71);
    return 0;
}

int16_t SBUF::Add(const CDWIndexEntry& entry) {
    if (cCount == cCapacity && Resize() != 0) return 1;
    cpEntries[cCount++] = entry;
    return 0;
}

// The allocation may yield null; HasNoBlock reports that, and the methods that use the block test
// for it.
CDWStreamBuf::CDWStreamBuf(CDCACallbacks* host, bool exporting)
    : CDCAStreamBuf(host, new (std::nothrow) uint8_t[exporting ? kExportBlock : kImportBlock],
                    exporting ? kExportBlock : kImportBlock) {}

// ---- import -------------------------------------------------------------------

int16_t CDWStreamBuf::ReadAt(uint32_t offset, uint8_t* buffer, uint16_t count, uint16_t* got) {
    STREAMCALLBACKS* table = Table();
    *got = 0;
    if (table == nullptr) return 4;
    int16_t result = table->SeekStream(table->StreamObj, static_cast<int32_t>(offset), 0);
    if (result != 0) return result;
    uint32_t read = 0;
    result = table->ReadStream(table->StreamObj, buffer, count, &read);
    if (result != 0) return result;
    *got = static_cast<uint16_t>(read > count ? count : read);
    return 0;
}

int16_t CDWStreamBuf::ReadIndex() {
    STREAMCALLBACKS* table = Table();
    if (table == nullptr || cpBlockStart == nullptr) return 4;
    uint32_t remembered = 0;
    int16_t result = table->GetPositionStream(table->StreamObj, &remembered);
    if (result != 0) return result;
    uint16_t got = 0;
    result = ReadAt(kCommentAt, cHeaderComment, kCommentPlaces, &got);
    if (result != 0) return result;
    if (got < kCommentPlaces) return 4;
    uint8_t part[kBlock];
    // The first part: block 0 from byte 79 (its length and marker skipped).
    result = ReadAt(83, part, kBlock, &got);
    if (result != 0) return result;
    uint16_t at = 0;
    uint16_t limit = kFirstPartEntries;
    // Block 0 counts as visited from the start, so a chain that leads back to it is refused too.
    std::vector<uint16_t> visited(1, 0);
    for (;;) {
        if (got < at + 6) return 4;
        const uint16_t next = Be16(part + at);
        const uint16_t entries = part[at + 2];
        at = static_cast<uint16_t>(at + 6);
        // Checked before the loop, so no entry is read from behind the bytes received: 60 entries
        // need 6 + 420 = 426 of them.
        if (entries > limit || got < at + 7u * entries) return 4;
        for (uint16_t i = 0; i < entries; ++i, at = static_cast<uint16_t>(at + 7)) {
            CDWIndexEntry e = {Be16(part + at), Be16(part + at + 2), {part[at + 4], part[at + 5], part[at + 6]}, 0};
            // A record must fit the data area, and lie after the header blocks.
            if (e.cLength > kImportBlock - 4 || e.cFirstBlock < kFirstRecordBlock) return 4;
            if (AddIndexEntry(e.cFirstBlock, e.cLength, e.cKind) != 0) return 1;
        }
        if (next == 0xFFFF) break;
        // Each index block is read once: a chain that comes back is broken.
        for (uint16_t b : visited)
            if (b == next) return 4;
        visited.push_back(next);
        result = ReadAt(static_cast<uint32_t>(next) * kBlock, part, kBlock, &got);
        if (result != 0) return result;
        if (got < 6) return 4;
        // An index block starts with its number, the part's length and the marker, two bytes each,
        // so the next-part number is at 6.
        at = 6;
        limit = kPartEntries;
    }
    result = table->SeekStream(table->StreamObj, static_cast<int32_t>(remembered), 0);
    if (result != 0) return result;
    ResetAreas();
    // AddIndexEntry has counted this up for each entry; reading has to begin with record 0.
    cCurrentRecord = 0;
    cRecordStart = cNextStart = 0;
    return 0;
}

// The destination must have room for the entry's whole length. On an error it may already hold the
// blocks read so far, with *got giving their bytes.
int16_t CDWStreamBuf::ReadRecord(uint16_t entry, uint8_t* destination, uint16_t* got) {
    *got = 0;
    if (entry >= cIndex.Count()) return 4;
    const CDWIndexEntry& e = cIndex.At(entry);
    uint16_t remaining = e.cLength;
    uint16_t expected = e.cFirstBlock;
    uint8_t block[kBlock];
    uint32_t offset = static_cast<uint32_t>(e.cFirstBlock) * kBlock;
    while (remaining > 0) {
        // Two bytes of each block are its number: a record of 1200 bytes is read as 512, 512 and
        // 182, giving 510, 510 and 180.
        const uint16_t want = static_cast<uint16_t>(remaining + 2 < kBlock ? remaining + 2 : kBlock);
        uint16_t read = 0;
        const int16_t result = ReadAt(offset, block, want, &read);
        if (result != 0) return result;
        if (read != want) return 4;
        // Each block must carry the number its place calls for, or the index and the blocks do not
        // belong together.
        if (Be16(block) != expected) return 1;
        memcpy(destination + *got, block + 2, want - 2u);
        *got = static_cast<uint16_t>(*got + want - 2);
        remaining = static_cast<uint16_t>(remaining - (want - 2));
        ++expected;
        offset += kBlock;
    }
    return 0;
}

int16_t CDWStreamBuf::LoadRecord(uint16_t entry, uint32_t start) {
    uint16_t got = 0;
    const int16_t result = ReadRecord(entry, DataStart(), &got);
    if (result != 0) return result;
    // Set only after a successful read. cCurrentRecord names the record to load next, not the one
    // in the area.
    cCurrentRecord = static_cast<uint16_t>(entry + 1);
    cRecordStart = start;
    cNextStart = start + got;
    SetGet(cpBlockStart, DataStart(), DataStart() + got);
    SetPut(DataStart(), DataStart());
    return 0;
}

// Returns the byte at the read position without moving past it, or -1 at the end.
int16_t CDWStreamBuf::Underflow() {
    if (!cbOpen || (cOpenMode & 1) || cpBlockStart == nullptr) return -1;
    if (cpRead < cpGetEnd) return *cpRead;
    // An empty record holds no bytes: the next one is read.
    while (cCurrentRecord < cIndex.Count()) {
        if (LoadRecord(cCurrentRecord, cNextStart) != 0) {
            // After a failed load the stream stays at its end, so later calls return -1 instead of
            // trying the record again.
            cCurrentRecord = cIndex.Count();
            SetGet(cpBlockStart, DataStart(), DataStart());
            return -1;
        }
        if (cpRead < cpGetEnd) return *cpRead;
    }
    return -1;
}

// Positions count through the run of fields: the record's start plus the offset in the data area,
// of the write position if which is 2, else of the read position.
int16_t CDWStreamBuf::Tell(uint32_t* position, int16_t which) {
    if (cpBlockStart == nullptr) return 6;
    *position = which == 2 ? cRecordStart + static_cast<uint32_t>(cpPutPos - cpPutStart)
                           : cRecordStart + static_cast<uint32_t>(cpRead - DataStart());
    return 0;
}

int16_t CDWStreamBuf::SeekPosition(uint32_t position, int16_t mode) {
    (void)mode;
    if (cpBlockStart == nullptr) return 6;
    uint32_t start = 0;
    for (uint16_t i = 0; i < cIndex.Count(); ++i) {
        const uint32_t length = cIndex.At(i).cLength;
        // With records of 300 and 500 bytes, position 350 is byte 50 of the second. Empty records
        // can never match and are passed over.
        if (position < start + length) {
            const int16_t result = LoadRecord(i, start);
            if (result != 0) return result;
            cpRead += position - start;
            return 0;
        }
        start += length;
    }
    if (position > start) {
        ReportWarning("DBUF:SeekPosition-Seeking beyond EndOfFile-not implemented");
        return 1;
    }
    // The end of the last record (or 0 of an empty document).
    cCurrentRecord = position == 0 ? 0 : cIndex.Count();
    cRecordStart = cNextStart = position;
    SetGet(cpBlockStart, DataStart(), DataStart());
    SetPut(DataStart(), DataStart());
    return 0;
}

int16_t CDWStreamBuf::Seek(int32_t offset, int16_t origin, int16_t mode) {
    (void)origin;
    return SeekPosition(static_cast<uint32_t>(offset), mode);
}

// Only sets the place: the get area is left empty, so the next Underflow loads the record found.
// Returns 1 and changes nothing if no kind matches.
int16_t CDWStreamBuf::FindNumberField(const uint8_t* id, uint16_t remaining) {
    (void)remaining;
    uint8_t kind[3];
    Pack(id, kind);
    uint32_t start = 0;
    for (uint16_t i = 0; i < cIndex.Count(); ++i) {
        if (IsSameKind(cIndex.At(i).cKind, kind)) {
            cCurrentRecord = i;
            cRecordStart = cNextStart = start;
            SetGet(cpBlockStart, DataStart(), DataStart());
            return 0;
        }
        start += cIndex.At(i).cLength;
    }
    return 1;
}

int16_t CDWStreamBuf::SetFieldLimit(uint16_t code) {
    if (code == fieldcode::kFooting0 || code == fieldcode::kHeading0)
        cFieldLimit = 504;
    else if (code == fieldcode::kFooting2 || code == fieldcode::kFooting1 || code == fieldcode::kHeading2 ||
             code == fieldcode::kHeading1)
        cFieldLimit = 248;
    else
        cFieldLimit = 0;
    return 0;
}

int16_t CDWStreamBuf::HasRoom(uint16_t count) {
    // A limit counts only while a text field is open, and it includes the introducer. At 248 with
    // 200 bytes used, 47 more fit and 48 do not.
    if (cFieldLimit == 0 || cpTextFieldStart == nullptr) return 1;
    return static_cast<uint32_t>(cpPutPos - cpTextFieldStart) + count < cFieldLimit ? 1 : 0;
}

int16_t CDWStreamBuf::AddIndexEntry(uint16_t firstBlock, uint16_t length, const uint8_t* kind) {
    const CDWIndexEntry e = {firstBlock, length, {kind[0], kind[1], kind[2]}, 0};
    if (cIndex.Add(e) != 0) return 1;
    ++cCurrentRecord;
    return 0;
}
