/*
 * Reads and writes a document through the host's stream callbacks. On import, reads pass through a
 * read-ahead buffer, so two positions are kept: cPosition is where the reader stands and
 * cHostPosition is where the host's stream stands, usually further on. The typed reads fetch bytes
 * with Gather, which leaves cPosition alone, and then call Advance. On export, reads and writes go
 * directly to the host, whose own position counts.
 */
#include "wordperfect/wp_stream.h"

#include <algorithm>
#include <cstring>

CWPStream::CWPStream(STREAMCALLBACKS* callbacks, int16_t mode, HostStream stream)
    : cHostStream(stream),
      cDecryptedCopy(0),
      cDocumentAreaOffset(0),
      cIndexAreaOffset(0),
      cAtEnd(0),
      cPosition(0),
      cTemporary(0),
      cMinorVersion(1),
      cpCallbacks(callbacks),
      cMode(mode),
      cAheadStart(0),
      cAheadLength(0),
      cHostPosition(0) {}

// The stream is closed before it is removed, and both need the callback table, so the object must
// be destroyed while that table is still locked.
CWPStream::~CWPStream() {
    if (cpCallbacks == nullptr || cHostStream == nullptr) return;
    if (cpCallbacks->CloseStream != nullptr) cpCallbacks->CloseStream(cHostStream);
    // A stream that is both a decrypted copy and a temporary is removed once.
    const bool remove = (cMode == kModeImport && cDecryptedCopy != 0) || cTemporary != 0;
    if (remove && cpCallbacks->RemoveStream != nullptr) cpCallbacks->RemoveStream(cHostStream);
}

// Returns 0 on success and kStreamError on failure, unlike the seeks, which return 1 on success.
int16_t CWPStream::Open() {
    if (!Usable() || cpCallbacks->OpenStream == nullptr) return kStreamError;
    const uint16_t flags = cMode == kModeExport ? kOpenExportFlags : kOpenImportFlags;
    DropReadAhead();
    if (cpCallbacks->OpenStream(cHostStream, flags) != 0) return kStreamError;
    cHostPosition = 0;
    return 0;
}

// On import the answer comes from cPosition without asking the host, whereas GetPosition asks it
// even then and gives kNoPosition if the call fails.
uint32_t CWPStream::Tell() { return cMode == kModeExport ? GetPosition() : cPosition; }

uint32_t CWPStream::GetPosition() {
    if (!Usable() || cpCallbacks->GetPositionStream == nullptr) return kNoPosition;
    uint32_t position = 0;
    if (cpCallbacks->GetPositionStream(cHostStream, &position) != 0) return kNoPosition;
    // Reading ahead moves the host's position past the reader's.
    return cMode == kModeImport ? cPosition : position;
}

int16_t CWPStream::SeekImport(uint32_t position) {
    if (!Usable() || cpCallbacks->SeekStream == nullptr) return 0;
    // The host takes a signed 32-bit offset, so a larger position would turn negative in the cast.
    if (position > static_cast<uint32_t>(INT32_MAX)) return 0;
    // A target inside the buffer needs no host call. The place just after the last buffered byte
    // counts too: with bytes 100 to 149 buffered, 150 is accepted and the next read refills from
    // there.
    if (cMode != kModeImport || !InReadAhead(position, true)) {
        if (cpCallbacks->SeekStream(cHostStream, static_cast<int32_t>(position), kSeekSet) != 0) return 0;
        cHostPosition = position;
    }
    // Reached after success only, so a refused seek leaves the reader where it was.
    cPosition = position;
    return 1;
}

int16_t CWPStream::Seek(uint32_t position) {
    if (!SeekImport(position)) return 0;
    // The end flag is cleared here and not in SeekImport, so Skip and SeekToIndexArea leave it as
    // it was, while SeekToDocumentArea clears it.
    cAtEnd = 0;
    return 1;
}

int16_t CWPStream::SeekToDocumentArea() { return Seek(cDocumentAreaOffset); }

int16_t CWPStream::SeekToIndexArea() { return SeekImport(cIndexAreaOffset); }

int16_t CWPStream::Skip(int32_t count) {
    if (!Usable() || cpCallbacks->SeekStream == nullptr) return 0;
    const uint32_t from = Tell();
    if (cMode == kModeExport && from == kNoPosition) return 0;
    // Worked out in 64 bits so that a step below 0 or above 32 bits is noticed: from 10, a count
    // of -20 gives -10 and is refused without moving.
    const int64_t target = static_cast<int64_t>(from) + count;
    if (target < 0 || target > static_cast<int64_t>(UINT32_MAX)) return 0;
    // The host's position runs ahead of the reader's: an import skips to
    // the target itself.
    if (cMode == kModeImport) return SeekImport(static_cast<uint32_t>(target));
    if (cpCallbacks->SeekStream(cHostStream, count, kSeekCur) != 0) return 0;
    cPosition = static_cast<uint32_t>(target);
    return 1;
}

int16_t CWPStream::SeekToEnd() {
    if (!Usable() || cpCallbacks->SeekToEndStream == nullptr || cpCallbacks->GetPositionStream == nullptr) return 0;
    if (cpCallbacks->SeekToEndStream(cHostStream) != 0) return 0;
    uint32_t position = 0;
    // The host has moved but its new position is not yet known. If the query below fails, this
    // value makes PlaceHost seek afresh instead of trusting the old position.
    cHostPosition = kNoPosition;
    if (cpCallbacks->GetPositionStream(cHostStream, &position) != 0) return 0;
    cPosition = position;
    cHostPosition = position;
    return 1;
}

bool CWPStream::InReadAhead(uint32_t position, bool end) const {
    // Tested before the subtraction, which is unsigned and would wrap for an earlier position.
    if (position < cAheadStart) return false;
    const uint32_t offset = position - cAheadStart;
    return end ? offset <= cAheadLength : offset < cAheadLength;
}

bool CWPStream::PlaceHost(uint32_t position) {
    // Sequential refills continue where the host already stands, so they cost no seek.
    if (cHostPosition == position) return true;
    if (cpCallbacks->SeekStream == nullptr || position > static_cast<uint32_t>(INT32_MAX)) return false;
    if (cpCallbacks->SeekStream(cHostStream, static_cast<int32_t>(position), kSeekSet) != 0) return false;
    cHostPosition = position;
    return true;
}

bool CWPStream::FillReadAhead(uint32_t position) {
    // Emptied first: if placing the host fails, the buffer must not pass for valid data at its old
    // position.
    cAheadLength = 0;
    if (!PlaceHost(position)) return false;
    const uint32_t got = GatherFromHost(cReadAheadBytes, kReadAhead);
    cAheadStart = position;
    // Cut so that position plus length cannot overflow 32 bits.
    cAheadLength = got <= UINT32_MAX - position ? got : UINT32_MAX - position;
    cHostPosition = position + cAheadLength;
    return cAheadLength > 0;
}

uint32_t CWPStream::Gather(uint8_t* buffer, uint32_t count) {
    if (!Usable() || cpCallbacks->ReadStream == nullptr) return 0;
    if (cMode != kModeImport) return GatherFromHost(buffer, count);
    uint32_t done = 0;
    // Mixes sources until the count is met. With bytes 100 to 149 buffered and the reader at 140,
    // a request for 30 copies 10, then, if 20 is less than kReadAhead, refills at 150 and copies
    // the other 20. The result is smaller than count when the data ends early.
    while (done < count && done <= UINT32_MAX - cPosition) {
        const uint32_t at = cPosition + done;
        if (InReadAhead(at, false)) {
            const uint32_t offset = at - cAheadStart;
            const uint32_t n = std::min(count - done, cAheadLength - offset);
            std::memcpy(buffer + done, cReadAheadBytes + offset, n);
            done += n;
        } else if (count - done >= kReadAhead) {
            // A large read goes straight to the caller's buffer.
            if (!PlaceHost(at)) break;
            const uint32_t got = GatherFromHost(buffer + done, count - done);
            cHostPosition = got <= UINT32_MAX - at ? at + got : kNoPosition;
            done += got;
            // GatherFromHost has already repeated its reads until the count, an error or the end,
            // so another round would gain nothing.
            break;
        } else if (!FillReadAhead(at)) {
            break;
        }
    }
    return done;
}

uint32_t CWPStream::GatherFromHost(uint8_t* buffer, uint32_t count) {
    uint32_t done = 0;
    // Every round reads at least one byte or ends the loop.
    while (done < count) {
        uint32_t got = 0;
        if (cpCallbacks->ReadStream(cHostStream, buffer + done, count - done, &got) != 0) break;
        if (got == 0) break;
        // A host reporting more than was asked for is held to the request, which keeps done within
        // count and the next write inside the buffer.
        if (got > count - done) got = count - done;
        done += got;
    }
    return done;
}

void CWPStream::Advance(uint32_t count) {
    // Stops at UINT32_MAX instead of wrapping to the start of the document.
    cPosition = count > UINT32_MAX - cPosition ? UINT32_MAX : cPosition + count;
}

int16_t CWPStream::ReadByteGathered(uint8_t* value) {
    uint8_t byte = 0;
    const uint32_t got = Gather(&byte, 1);
    Advance(got);
    if (got == 0) {
        cAtEnd = 1;
        return 0;
    }
    *value = byte;
    return 1;
}

int16_t CWPStream::ReadWord(uint16_t* value) {
    uint8_t bytes[2] = {0, 0};
    const uint32_t got = Gather(bytes, 2);
    Advance(got);
    // A lone last byte is consumed and the end flag set, but the caller's value stays untouched. A
    // full read is low byte first: 0x34, 0x12 gives 0x1234.
    if (got < 2) {
        cAtEnd = 1;
        return 0;
    }
    *value = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
    return 1;
}

int16_t CWPStream::ReadDword(uint32_t* value) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    const uint32_t got = Gather(bytes, 4);
    Advance(got);
    if (got < 4) {
        cAtEnd = 1;
        return 0;
    }
    *value = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
             (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return 1;
}

uint32_t CWPStream::Read(void* buffer, uint32_t count) {
    if (count == 0) return 0;
    if (buffer == nullptr) {
        cAtEnd = 1;
        return 0;
    }
    const uint32_t got = Gather(static_cast<uint8_t*>(buffer), count);
    Advance(got);
    // A partial read is not marked as the end; the caller sees it from the returned count.
    // ReadWord and ReadDword, in contrast, set the flag on any shortfall.
    if (got == 0) cAtEnd = 1;
    return got;
}

void CWPStream::WriteByte(uint8_t value) {
    if (!Usable() || cpCallbacks->WriteStream == nullptr) return;
    // Buffered bytes may no longer match the stream once it is written to, so they are given up
    // before the write.
    DropReadAhead();
    cpCallbacks->WriteStream(cHostStream, &value, 1);
}

uint16_t CWPStream::WriteZeros(uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) WriteByte(0);
    return count;
}

// Low byte first, the order ReadWord expects; WriteDword does the same over four bytes.
void CWPStream::WriteWord(uint16_t value) {
    WriteByte(static_cast<uint8_t>(value & 0xFF));
    WriteByte(static_cast<uint8_t>(value >> 8));
}

void CWPStream::WriteDword(uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) WriteByte(static_cast<uint8_t>((value >> shift) & 0xFF));
}

int16_t CWPStream::Write(const void* buffer, uint32_t count) {
    if (!Usable() || cpCallbacks->WriteStream == nullptr) return 0;
    if (buffer == nullptr && count != 0) return 0;
    DropReadAhead();
    // The host reports success as 0; this method turns it into 1.
    return cpCallbacks->WriteStream(cHostStream, buffer, count) == 0 ? 1 : 0;
}

// Fills in a length word at the start of the last n bytes, so n includes the word's own two bytes.
// With the end at 200 and n of 10, the word goes to 190 and the position returns to 200 for
// further writing.
void CWPStream::BackPatchWord(uint16_t n) {
    if (!Usable() || cpCallbacks->SeekStream == nullptr) return;
    DropReadAhead();
    if (cpCallbacks->SeekStream(cHostStream, -static_cast<int32_t>(n), kSeekEnd) != 0) return;
    WriteWord(n);
    cpCallbacks->SeekStream(cHostStream, 0, kSeekEnd);
}

// Copies in pieces of at most size bytes: 2500 with a buffer of 1024 goes as 1024, 1024 and 452
// when reads are full. A count of 0 succeeds even without a buffer. On failure, the pieces already
// written stay in the target.
int16_t CopyStreamBytes(CWPStream* from, CWPStream* to, uint32_t count, uint8_t* buffer, uint32_t size) {
    if (from == nullptr || to == nullptr || (count > 0 && (buffer == nullptr || size == 0))) return 0;
    while (count > 0) {
        const uint32_t want = count < size ? count : size;
        const uint32_t got = from->Read(buffer, want);
        if (got == 0 || got > want || !to->Write(buffer, got)) return 0;
        count -= got;
    }
    return 1;
}
