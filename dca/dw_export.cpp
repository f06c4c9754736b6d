// The DW document stream on export: the four header blocks, the output cut
// into records of fresh blocks (after the last whole line where a text unit
// is cut), and the record index at the end.
#include <cstring>
#include <new>

#include "dca/dw_stream.h"
#include "dca/export.h"
#include "dca/field.h"
#include "dca/field_writers.h"
#include "dca/state.h"

namespace {

// The kind WriteRecord gives a record that it recognises as nothing else. Finish passes over this
// kind when it chooses the one stored in the head of an index part.
const uint8_t kOther[3] = {0xAA, 0xAA, 0xAA};
const uint8_t kSegPrefix[5] = {0x00, 0x05, 0xE1, 0x01, 0x00};

uint16_t Be16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
void PutBe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// Judges by the first five bytes: a length of at most 1967, a class from E1 to E9 and two bounded
// bytes. Shorter input never matches, so a writer has to hand over an introducer whole in one
// call.
bool LooksLikeIntroducer(const uint8_t* b, uint16_t count) {
    return count >= 5 && b[2] >= 0xE1 && b[2] <= 0xE9 && b[3] <= 0x10 && b[4] <= 3 && Be16(b) <= 1967;
}

bool IsFormatChange(const uint8_t* b, uint16_t count) {
    return count >= 4 && b[0] == 0x2B && b[1] == 0xD4 && b[2] == 0x02 && b[3] == 0x02;
}

bool StartsTextField(uint16_t code) {
    return code == fieldcode::kTextUnit || (code >= fieldcode::kFooting0 && code <= fieldcode::kHeading1);
}

// Characters of a line in the current format.
uint16_t LineCharacters() {
    // Without a state the threshold in Write is its fixed 250 bytes alone. A line width of 9360 at
    // the fallback character width of 144 gives 65 characters.
    if (gpDCAState == nullptr) return 0;
    const CDCATypestyle* typestyle = gpDCAState->GetActiveTypestyle();
    const uint16_t width = typestyle ? typestyle->CharWidth() : 144;
    return static_cast<uint16_t>(gpDCAState->GetLineWidth() / width);
}

// The length is big-endian and counts its own two bytes: 25 bytes from start to end are stored as
// 00 19.
void PutLength(uint8_t* start, const uint8_t* end) { PutBe16(start, static_cast<uint16_t>(end - start)); }

}  // namespace

int16_t CDWStreamBuf::WriteBlock(const uint8_t* block) {
    STREAMCALLBACKS* table = Table();
    if (table == nullptr || table->WriteStream(table->StreamObj, block, kBlock) != 0) return 6;
    return 0;
}

// The blocks go out in order, so that block n lies at n * 512 and records can number theirs from
// 4. Byte 79 of block 0, just behind the comment (35 + 44), stays zero here; Finish seeks back
// there to put the first index part.
int16_t CDWStreamBuf::WriteHeaderBlocks() {
    static const uint8_t kBlock0[35] = {0x80, 0x00, 0x00, 0x09, 0x20, 0x00, 0x4F, 0x7B, 0x4A, 0x5D, 0x18, 0x00,
                                        0x14, 0x60, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06,
                                        0x00, 0x01, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x30, 0xA0, 0x00};
    static const uint8_t kBlock1[40] = {0x80, 0x01, 0x00, 0x28, 0x40, 0x01, 0xFF, 0xFF, 0x00, 0xD6,
                                        0xC2, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0x08, 0xD6, 0xC2,
                                        0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xFF, 0x00, 0x00, 0x00,
                                        0x01, 0x00, 0x00, 0x02, 0x1C, 0x00, 0x02, 0x00, 0x02, 0x1C};
    static const uint8_t kBlock2[15] = {0x00, 0x02, 0x00, 0x09, 0x20, 0x01, 0x4F, 0x7B,
                                        0x4A, 0x5D, 0xFF, 0x00, 0x76, 0x60, 0x01};
    static const uint8_t kBlock3[26] = {0x00, 0x03, 0x00, 0x1C, 0xD0, 0x00, 0xD6, 0xC2, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0,
                                        0xF0, 0xF0, 0xF0, 0xF0, 0xF1, 0xF0, 0xF0, 0x00, 0x00, 0x03, 0x00, 0x12, 0x02};
    uint8_t block[kBlock] = {};
    memcpy(block, kBlock0, sizeof kBlock0);
    // The document comment's 44 places, blank where it ends.
    memset(block + 35, 0x40, 44);
    WriteDocumentComment(block + 35);
    if (WriteBlock(block) != 0) return 6;
    // One buffer serves all four blocks, so it is cleared to keep the previous block's bytes out
    // of the next.
    memset(block, 0, kBlock);
    memcpy(block, kBlock1, sizeof kBlock1);
    if (WriteBlock(block) != 0) return 6;
    memset(block, 0, kBlock);
    memcpy(block, kBlock2, sizeof kBlock2);
    memset(block + 33, 0x40, 44);
    block[82] = 0x30, block[83] = 0xA0, block[84] = 0x01;
    block[130] = 0x07, block[131] = 0xB0, block[132] = 0x01, block[133] = 0xFF, block[134] = 0xFF;
    if (WriteBlock(block) != 0) return 6;
    memset(block, 0, kBlock);
    memcpy(block, kBlock3, sizeof kBlock3);
    if (WriteBlock(block) != 0) return 6;
    cNextBlock = kFirstRecordBlock;
    cCurrentRecord = 0;
    return 0;
}

void CDWStreamBuf::OpenPutArea() {
    // Only an area with neither room nor pending bytes is opened, so repeated calls drop nothing.
    // A full area that still holds bytes is left for Sync to write.
    if (cpBlockStart == nullptr || cpPutEnd > cpPutPos || cpPutPos > cpPutStart) return;
    SetPut(DataStart(), cpBlockEnd);
    SetGet(cpBlockStart, DataStart(), DataStart());
    cpSplit = cpPutStart;
}

// Returns the bytes taken, 0 when the stream is not open for writing. Plain bytes are copied
// straight in while more room than count is left; introducers and whatever does not fit go through
// PutN, which keeps the field lengths and record borders.
uint16_t CDWStreamBuf::Write(const uint8_t* buffer, uint16_t count) {
    if (!cbOpen || !(cOpenMode & 1) || cpBlockStart == nullptr) return 0;
    OpenPutArea();
    if (cpSplit == nullptr) cpSplit = cpPutStart;
    uint16_t taken;
    const uint16_t room = static_cast<uint16_t>(cpPutEnd - cpPutPos);
    // A format change near the end of the area goes to PutN, which ends the record before it. With
    // lines of 65 characters that happens below 315 bytes of room.
    if (LooksLikeIntroducer(buffer, count) || (IsFormatChange(buffer, count) && room < LineCharacters() + 250u)) {
        taken = PutN(buffer, count);
    } else if (room > count) {
        memcpy(cpPutPos, buffer, count);
        cpPutPos += count;
        taken = count;
    } else {
        taken = PutN(buffer, count);
    }
    // MarkBreak is called before the bytes that end a line, so the split point can move only after
    // they are in the area.
    if (cbBreakMark) {
        cpSplit = cpPutPos;
        cbBreakMark = 0;
    }
    return taken;
}

// Takes a field or a run of bytes in a fixed order: close the open text field, end the format unit
// or record if the new field demands it, note where the new field starts, then store the bytes.
// The result is count or 0, never a part.
uint16_t CDWStreamBuf::PutN(const uint8_t* buffer, uint16_t count) {
    OpenPutArea();
    uint16_t code = fieldcode::kOther;
    if (count >= 5 && buffer[0] == 0 && buffer[4] <= 0x10 && buffer[2] >= 0xE1 && buffer[2] <= 0xE9)
        code = ClassifyStructuredField(buffer[2], buffer[3], buffer[4]);
    if (cpTextFieldStart != nullptr) {
        // Five bytes are the introducer alone: an empty text field is taken back instead of being
        // given a length.
        if (cpPutPos - cpTextFieldStart == 5)
            cpPutPos = cpTextFieldStart;
        else
            PutLength(cpTextFieldStart, cpPutPos);
        // Taking the introducer back can leave the split point behind the pending bytes, where
        // WriteRecord must not find it.
        if (cpSplit > cpPutPos) cpSplit = cpPutPos;
        cpTextFieldStart = nullptr;
        cbTextFieldOpen = 0;
    }
    // The pending bytes become a record of their own, so the format change opens the next one.
    if (IsFormatChange(buffer, count) && Sync() != 0) return 0;
    // The reference before a text unit ends a format unit as the text does.
    const bool beforeText = code == fieldcode::kTextUnit || code == fieldcode::kFormatUnitReference;
    // The format unit's length can be filled in only now that the next field shows its end. A
    // number or segment prefix also ends the record, while a text unit or its reference stays in
    // the same one. With no start noted, the record ends whichever of them comes.
    if (cbFormatUnitOpen && (code == fieldcode::kNumber || code == fieldcode::kSegPrefix || beforeText)) {
        if (cpFormatUnitStart != nullptr) {
            PutLength(cpFormatUnitStart, cpPutPos);
            cpFormatUnitStart = nullptr;
            if (!beforeText && Sync() != 0) return 0;
        } else if (Sync() != 0) {
            return 0;
        }
        // Cleared after the Sync, because WriteRecord opens a new segment and text unit as soon as
        // it finds this flag down.
        cbFormatUnitOpen = 0;
    } else if (!cbFormatUnitOpen && (code == fieldcode::kNumber || code == fieldcode::kEndPrefix)) {
        if (Sync() != 0) return 0;
        // Raised after the Sync, so the record just written keeps its count in hundreds. The next
        // number record then gets 899999 + 1 = 900000, kind 90 00 00.
        if (cbNoteNumbering && cRecordCounter < 899999) cRecordCounter = 899999;
        // The record starts with this field: the opening fields go.
        SetPut(DataStart(), cpBlockEnd);
        cpSplit = cpPutStart;
        cpTextFieldStart = nullptr;
        cbTextFieldOpen = 0;
    }
    OpenPutArea();
    if (code == fieldcode::kPMF || code == fieldcode::kAlternateMaster || code == fieldcode::kFormatUnit) {
        cpFormatUnitStart = cpPutPos;
        cbFormatUnitOpen = 1;
    } else if (StartsTextField(code)) {
        cpTextFieldStart = cpPutPos;
        cbTextFieldOpen = 1;
    }
    if (cpPutEnd - cpPutPos > count) {
        memcpy(cpPutPos, buffer, count);
        cpPutPos += count;
        return count;
    }
    // The field's start moves with the bytes into the next record.
    const bool starts = cpFormatUnitStart == cpPutPos || cpTextFieldStart == cpPutPos;
    // The start points at bytes not stored yet. Left set, it would make WriteRecord put a length
    // behind the pending bytes; it is set again below, at the field's place in the new record.
    if (starts) cpFormatUnitStart = cpTextFieldStart = nullptr;
    if (Sync() != 0) return 0;
    OpenPutArea();
    // Input that does not fit even a fresh record is refused whole.
    if (cpPutEnd - cpPutPos <= count) return 0;
    if (starts && StartsTextField(code)) cpTextFieldStart = cpPutPos;
    if (starts && !StartsTextField(code)) cpFormatUnitStart = cpPutPos;
    memcpy(cpPutPos, buffer, count);
    cpPutPos += count;
    return count;
}

// The value -1 asks for a flush; any other is written as one byte.
int16_t CDWStreamBuf::Overflow(int16_t ch) {
    if (ch == -1) return Sync();
    const uint8_t byte = static_cast<uint8_t>(ch);
    return Write(&byte, 1) == 1 ? 0 : 6;
}

int16_t CDWStreamBuf::Sync() {
    if (!(cOpenMode & 1)) return CFileStreamBuf::Sync();
    // Without pending bytes nothing is written, so repeated calls add no empty records to the
    // index.
    if (cpPutPos > cpPutStart) return WriteRecord();
    return 0;
}

// Turns the pending bytes into one record: close the open text field, find the kind from the first
// bytes, write the blocks, add the index entry, then prepare the area for the next record. Returns
// 0, 1 without memory or 6 on a failed write.
int16_t CDWStreamBuf::WriteRecord() {
    const bool textOpen = cpTextFieldStart != nullptr;
    if (textOpen) {
        // The text unit ends with the record's last whole line.
        const uint8_t* end = cpSplit > cpTextFieldStart ? cpSplit : cpPutPos;
        PutLength(cpTextFieldStart, end);
        cpTextFieldStart = nullptr;
        cbTextFieldOpen = 0;
    }
    if (cpRecordBlock == nullptr) cpRecordBlock = new (std::nothrow) uint8_t[kBlock];
    if (cpRecordBlock == nullptr) return 1;
    const uint8_t* record = cpPutStart;
    uint8_t kind[3] = {kOther[0], kOther[1], kOther[2]};
    const bool number = record[0] == 0x00 && record[1] == 0x0B && record[2] == 0xE1 && record[3] == 0x01 &&
                        record[4] == 0x03;
    const bool segment = memcmp(record, kSegPrefix, 5) == 0;
    const uint16_t pending = static_cast<uint16_t>(cpPutPos - cpPutStart);
    if (pending >= 5 && record[0] == 0x00 && record[1] == 0x05 && record[2] == 0xE1 && record[3] == 0x01) {
        if (record[4] == 0x02) {
            kind[0] = kind[1] = kind[2] = 0xFF;
        } else if (pending >= 10 && record[7] == 0xE2 && record[8] == 0x05 && record[9] == 0x00) {
            kind[0] = kind[1] = kind[2] = 0x00;
        }
    } else if (pending >= 11 && number) {
        // Number records count in hundreds, and singly from 899999 on. A count of 100 has the
        // digits 0 0 0 1 0 0 and becomes the kind 00 01 00.
        cRecordCounter += cRecordCounter < 899999 ? 100 : 1;
        uint32_t value = cRecordCounter;
        uint8_t digits[6];
        for (int i = 5; i >= 0; --i, value /= 10) digits[i] = static_cast<uint8_t>(value % 10);
        for (int k = 0; k < 3; ++k) kind[k] = static_cast<uint8_t>(digits[2 * k] << 4 | digits[2 * k + 1]);
    }
    uint16_t length = pending;
    // With 1900 bytes pending and the split point at 1820, the record takes 1820 bytes and 80 are
    // carried over.
    if ((segment || number) && textOpen && cpSplit > cpPutStart && cpSplit < cpPutPos)
        length = static_cast<uint16_t>(cpSplit - cpPutStart);
    const uint16_t firstBlock = cNextBlock;
    // Each block holds its own number and 510 bytes of the record: 1200 bytes take three blocks
    // with 510, 510 and 180. The rest of the last block is zero, and the index length tells where
    // the record ends.
    for (uint16_t at = 0; at < length; at = static_cast<uint16_t>(at + kBlock - 2)) {
        const uint16_t part = static_cast<uint16_t>(length - at < kBlock - 2 ? length - at : kBlock - 2);
        memset(cpRecordBlock, 0, kBlock);
        PutBe16(cpRecordBlock, cNextBlock);
        memcpy(cpRecordBlock + 2, record + at, part);
        if (WriteBlock(cpRecordBlock) != 0) return 6;
        ++cNextBlock;
    }
    if (AddIndexEntry(firstBlock, length, kind) != 0) return 1;
    // The rest of a cut line opens the next record in a text unit of its own.
    uint8_t carry[kExportBlock];
    const uint16_t carried = static_cast<uint16_t>(pending - length);
    // Copied aside first, since the new opening fields are written over the start of the same
    // area.
    if (carried) memcpy(carry, record + length, carried);
    SetPut(DataStart(), cpBlockEnd);
    cpSplit = cpPutStart;
    // Inside a format unit no text may be opened, so the next record starts with whatever field
    // comes.
    if (!cbFormatUnitOpen) {
        if (Write(kSegPrefix, 5) != 5 || WriteTextUnitIntroducer(this) != 0) return 6;
        if (carried && Write(carry, carried) != carried) return 6;
    }
    return 0;
}

// Writes the index in parts chained by block number. It runs at least once, so an index without
// entries still gets a first part, of length 10 and count 0.
int16_t CDWStreamBuf::Finish() {
    STREAMCALLBACKS* table = Table();
    if (table == nullptr) return 6;
    uint8_t last[3] = {0xFF, 0xFF, 0xFF};
    uint16_t done = 0;
    bool first = true;
    do {
        // The first part shares block 0: 79 + 10 + 60 * 7 = 509 bytes. The others have a block
        // each, headed by its number: 2 + 10 + 71 * 7 = 509. So 140 entries split into 60, 71 and
        // 9.
        const uint16_t limit = first ? 60 : 71;
        const uint16_t rest = static_cast<uint16_t>(cIndex.Count() - done);
        const uint16_t n = rest < limit ? rest : limit;
        const bool more = done + n < cIndex.Count();
        uint8_t part[kBlock] = {};
        uint16_t at = 0;
        const uint16_t own = cNextBlock;
        if (!first) {
            PutBe16(part, static_cast<uint16_t>(own | 0x8000));
            at = 2;
            ++cNextBlock;
        }
        PutBe16(part + at, static_cast<uint16_t>(7 * n + 10));
        part[at + 2] = 0x40;
        part[at + 3] = 0x00;
        // cNextBlock has already moved past this part's own block, so it names the block of the
        // following part; FFFF ends the chain.
        PutBe16(part + at + 4, more ? cNextBlock : 0xFFFF);
        part[at + 5 + 1] = static_cast<uint8_t>(n);
        uint8_t* lastAt = part + at + 7;
        at = static_cast<uint16_t>(at + 10);
        for (uint16_t i = 0; i < n; ++i, at = static_cast<uint16_t>(at + 7)) {
            const CDWIndexEntry& e = cIndex.At(static_cast<uint16_t>(done + i));
            PutBe16(part + at, e.cFirstBlock);
            PutBe16(part + at + 2, e.cLength);
            memcpy(part + at + 4, e.cKind, 3);
            // Kept across parts: a part whose records are all of the default kind repeats the kind
            // found before it, or FF FF FF if there was none.
            if (memcmp(e.cKind, kOther, 3) != 0) memcpy(last, e.cKind, 3);
        }
        memcpy(lastAt, last, 3);
        int16_t result;
        if (first) {
            // Only the bytes of this part are written, so the comment before it in block 0 stays.
            result = table->SeekStream(table->StreamObj, 79, 0);
            if (result == 0) result = table->WriteStream(table->StreamObj, part, at);
        } else {
            // The first part left the position inside block 0. Later parts go to the end as whole
            // blocks, where their numbers say they are.
            result = table->SeekToEndStream(table->StreamObj);
            if (result == 0) result = table->WriteStream(table->StreamObj, part, kBlock);
        }
        if (result != 0) return 6;
        done = static_cast<uint16_t>(done + n);
        first = false;
    } while (done < cIndex.Count());
    return 0;
}
