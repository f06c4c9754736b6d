/*
 * Buffers byte streams over the host's callback table, with one block serving both directions.
 * Reads and writes work on pointers into the block until an area runs out; then Underflow refills
 * the get area, or Overflow drains and reopens the put area, each calling Sync first to bring the
 * host level with the stream. Tell relies on Sync too, while Seek moves the host directly and
 * discards both areas. A file stream must be attached or opened before data moves, and without a
 * block it falls back to one byte per host call.
 */
#include "dca/stream_buf.h"

#include <cstring>
#include <new>

CDCACallbacks::CDCACallbacks(HGLOBAL handle)
    : cHandle(handle), cpTable(handle ? static_cast<STREAMCALLBACKS*>(GlobalLock(handle)) : nullptr) {}

CStreamBuf::CStreamBuf()
    : cBufferSize(kBufferSize),
      cbOwnsBlock(0),
      cbUnbuffered(1),
      cpBlockStart(nullptr),
      cpBlockEnd(nullptr),
      cpPutStart(nullptr),
      cpPutPos(nullptr),
      cpPutEnd(nullptr),
      cpGetStart(nullptr),
      cpRead(nullptr),
      cpGetEnd(nullptr) {}

CStreamBuf::~CStreamBuf() {
    if (cbOwnsBlock) delete[] cpBlockStart;
}

// The block held so far is freed only if it is owned and a different one comes in, so the same
// block can be set again with other bounds.
void CStreamBuf::SetBase(uint8_t* start, uint8_t* end, int16_t own) {
    if (cbOwnsBlock && start != cpBlockStart) delete[] cpBlockStart;
    cpBlockStart = start;
    cpBlockEnd = (start && end && end >= start) ? end : start;
    cbUnbuffered = start == nullptr;
    cbOwnsBlock = (own && start) ? 1 : 0;
}

void CStreamBuf::SetGet(uint8_t* start, uint8_t* position, uint8_t* end) {
    cpRead = position;
    cpGetStart = (start && position) ? start : position;
    cpGetEnd = (position && end && end >= position) ? end : position;
}

void CStreamBuf::SetPut(uint8_t* position, uint8_t* end) {
    cpPutStart = cpPutPos = position;
    cpPutEnd = (position && end && end >= position) ? end : position;
}

// Bytes kept free at the front of the block before data starts: 4 in a block longer than 8,
// otherwise 1. The default 516-byte block thus holds 512 bytes of data.
uint16_t CStreamBuf::Reserve() const {
    if (cpBlockStart == nullptr) return 0;
    return (cpBlockEnd - cpBlockStart) > 8 ? 4 : 1;
}

// Neither area has any room afterwards, so the next read goes to Underflow and the next write to
// Overflow, where the open mode is checked.
void CStreamBuf::ResetAreas() {
    uint8_t* at = cpBlockStart ? cpBlockStart + Reserve() : nullptr;
    SetGet(cpBlockStart, at, at);
    SetPut(at, at);
}

int16_t CStreamBuf::PutChar(int16_t ch) {
    if (cpPutPos < cpPutEnd) {
        *cpPutPos++ = static_cast<uint8_t>(ch);
        return 0;
    }
    return Overflow(ch);
}

uint16_t CStreamBuf::Write(const uint8_t* buffer, uint16_t count) {
    if (cpPutEnd - cpPutPos >= count) {
        if (count) memcpy(cpPutPos, buffer, count);
        cpPutPos += count;
        return count;
    }
    return PutN(buffer, count);
}

uint16_t CStreamBuf::Read(uint8_t* buffer, uint16_t count) {
    if (cpGetEnd - cpRead >= count) {
        if (count) memcpy(buffer, cpRead, count);
        cpRead += count;
        return count;
    }
    return GetN(buffer, count);
}

uint16_t CStreamBuf::PutN(const uint8_t* buffer, uint16_t count) {
    uint16_t room = static_cast<uint16_t>(cpPutEnd - cpPutPos);
    if (room > count) room = count;
    if (room) memcpy(cpPutPos, buffer, room);
    cpPutPos += room;
    uint16_t taken = room;
    while (taken < count && PutChar(buffer[taken]) == 0) ++taken;
    return taken;
}

uint16_t CStreamBuf::GetN(uint8_t* buffer, uint16_t count) {
    uint16_t got = static_cast<uint16_t>(cpGetEnd - cpRead);
    if (got > count) got = count;
    if (got) memcpy(buffer, cpRead, got);
    cpRead += got;
    while (got < count) {
        const int16_t b = GetByte();
        if (b == -1) break;
        buffer[got++] = static_cast<uint8_t>(b);
    }
    return got;
}

int16_t CStreamBuf::Allocate() {
    uint8_t* block = new (std::nothrow) uint8_t[cBufferSize];
    if (block == nullptr) return -1;
    SetBase(block, block + cBufferSize, 1);
    return 1;
}

// Drops what is held and refills until count is used up. Underflow leaves its byte untaken, so
// that one is stepped over by hand: with 100 bytes held, Skip(600) drops 100, loads up to 512,
// steps over one and then moves 499. Running out of data also returns 0.
int16_t CStreamBuf::Skip(uint32_t count) {
    while (count > 0) {
        const uint32_t held = static_cast<uint32_t>(cpGetEnd - cpRead);
        if (held >= count) {
            cpRead += count;
            return 0;
        }
        cpRead += held;
        count -= held;
        if (Underflow() == -1) return 0;
        ++cpRead;
        --count;
    }
    return 0;
}

CFileStreamBuf::CFileStreamBuf() : CFileStreamBuf(nullptr) {}

CFileStreamBuf::CFileStreamBuf(CDCACallbacks* host)
    : cpHost(host), cbOpen(0), cSingleByte(0), cOpenMode(0), cHostPosition(0) {
    // Without memory the stream works unbuffered.
    if (Allocate() == 1) ResetAreas();
}

// The block must come from new[], since the destructor releases it with delete[].
CFileStreamBuf::CFileStreamBuf(CDCACallbacks* host, uint8_t* block, uint16_t size)
    : cpHost(host), cbOpen(0), cSingleByte(0), cOpenMode(0), cHostPosition(0) {
    cBufferSize = size;
    SetBase(block, block ? block + size : nullptr, 1);
    ResetAreas();
}

// Takes over a host stream that is already open, so OpenStream is not called. A block the
// constructor could not get is tried for again.
int16_t CFileStreamBuf::Attach(CDCACallbacks* host, uint16_t mode) {
    if (cbOpen) return 4;
    cpHost = host;
    cbOpen = 1;
    cOpenMode = mode;
    if (cpBlockStart == nullptr) Allocate();
    ResetAreas();
    return 0;
}

int16_t CFileStreamBuf::Open(uint16_t mode) {
    if (cbOpen) return 4;
    STREAMCALLBACKS* table = Table();
    if (table == nullptr || table->OpenStream == nullptr) return 4;
    const int16_t result = table->OpenStream(table->StreamObj, mode);
    if (result != 0) return result;
    cbOpen = 1;
    cOpenMode = mode;
    cHostPosition = 0;
    ResetAreas();
    return 0;
}

int16_t CFileStreamBuf::Underflow() {
    // Bit 0 of the open mode marks a stream for writing: reads are refused when it is set, and
    // Overflow refuses when it is clear.
    if (!cbOpen || (cOpenMode & 1)) return -1;
    if (cpRead < cpGetEnd) return *cpRead;
    STREAMCALLBACKS* table = Table();
    if (table == nullptr || table->ReadStream == nullptr) return -1;
    uint32_t got = 0;
    if (cpBlockStart != nullptr) {
        if (Sync() != 0) return -1;
        uint8_t* at = cpBlockStart + Reserve();
        const uint32_t room = static_cast<uint32_t>(cpBlockEnd - at);
        if (table->ReadStream(table->StreamObj, at, room, &got) != 0) return -1;
        if (got > room) got = room;
        SetGet(cpBlockStart, at, at + got);
        SetPut(at, at);
        return got == 0 ? -1 : *cpRead;
    }
    if (table->ReadStream(table->StreamObj, &cSingleByte, 1, &got) != 0) {
        SetGet(nullptr, nullptr, nullptr);
        return -1;
    }
    // The single byte serves as a get area of length one, or an empty one at end of data, so
    // GetByte needs no special case.
    SetGet(&cSingleByte, &cSingleByte, &cSingleByte + (got ? 1 : 0));
    return got == 0 ? -1 : cSingleByte;
}

int16_t CFileStreamBuf::Overflow(int16_t ch) {
    if (!cbOpen || !(cOpenMode & 1) || (cOpenMode & 2)) return 6;
    STREAMCALLBACKS* table = Table();
    if (cpBlockStart == nullptr) {
        // A ch of -1 means drain only; a data byte 0xFF arrives as 255 and stays distinct from it.
        if (ch == -1) return 0;
        if (table == nullptr || table->WriteStream == nullptr) return 6;
        const uint8_t byte = static_cast<uint8_t>(ch);
        return table->WriteStream(table->StreamObj, &byte, 1);
    }
    const int16_t result = Sync();
    if (result != 0) return result;
    uint8_t* at = cpBlockStart + Reserve();
    // Opens everything after the reserve for writing. After ResetAreas the put area has no room,
    // and without this PutChar below would come straight back here.
    SetPut(at, cpBlockEnd);
    SetGet(cpBlockStart, at, at);
    if (ch != -1) return PutChar(ch);
    return 0;
}

int16_t CFileStreamBuf::Sync() {
    if (!cbOpen) return 6;
    STREAMCALLBACKS* table = Table();
    if (table == nullptr) return 6;
    if (cpPutPos > cpPutStart) {
        if (table->WriteStream == nullptr) return 6;
        const int16_t result =
            table->WriteStream(table->StreamObj, cpPutStart, static_cast<uint32_t>(cpPutPos - cpPutStart));
        if (result != 0) return result;
        uint8_t* at = cpBlockStart ? cpBlockStart + Reserve() : nullptr;
        SetPut(at, cpBlockEnd);
        SetGet(cpBlockStart, at, at);
        return 0;
    }
    if (cpRead < cpGetEnd) {
        if (table->SeekStream == nullptr) return 6;
        // The host is ahead of the reader by the bytes not yet taken: with 512 read and 100 taken,
        // it goes back 412.
        const int32_t back = -static_cast<int32_t>(cpGetEnd - cpRead);
        const int16_t result = table->SeekStream(table->StreamObj, back, kSeekCur);
        cpGetEnd = cpRead;
        SetPut(cpRead, cpRead);
        return result;
    }
    return 0;
}

int16_t CFileStreamBuf::Tell(uint32_t* position, int16_t which) {
    (void)which;
    // Without this the host's position would include bytes read ahead or lack bytes still pending.
    // The read-ahead is given up, so the next read fetches again.
    const int16_t result = Sync();
    if (result != 0) return result;
    STREAMCALLBACKS* table = Table();
    if (table == nullptr || table->GetPositionStream == nullptr) return 6;
    return table->GetPositionStream(table->StreamObj, position);
}

int16_t CFileStreamBuf::Seek(int32_t offset, int16_t origin, int16_t mode) {
    (void)mode;
    STREAMCALLBACKS* table = Table();
    if (table == nullptr || table->SeekStream == nullptr || table->GetPositionStream == nullptr) return 8;
    const int16_t seek = table->SeekStream(table->StreamObj, offset, origin);
    const int16_t where = table->GetPositionStream(table->StreamObj, &cHostPosition);
    // Both areas belong to the old position and are dropped, even when the seek failed.
    if (!cbUnbuffered) ResetAreas();
    else SetGet(nullptr, nullptr, nullptr);
    return static_cast<int16_t>(seek | where);
}
