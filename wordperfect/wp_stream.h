// The WordPerfect core's only file access: one host stream of the
// STREAMCALLBACKS table, read and written in bytes, little-endian 16-bit
// words and 32-bit values, with a cached read position and an end flag.
// Each stream keeps its own reference to the callback table and the mode
// of the conversion (import or export). In import mode reads are served
// from a read-ahead window of the file, and seeks inside the window make no
// host call.
#pragma once

#include <cstdint>

#include "blackbox/wire/callbacks.h"

class CWPStream {
public:
    enum : int16_t { kModeImport = 1, kModeExport = 2 };
    // Open flags passed to the host as they stand.
    enum : uint16_t { kOpenImportFlags = 0x20, kOpenExportFlags = 0x1022 };
    // Result of Open when the host refused (the hooks pass it on).
    enum : int16_t { kStreamError = 3 };
    // What GetPosition (and Tell in export mode) gives when the host fails.
    static constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
    // Bytes read ahead at a time in import mode.
    enum : uint32_t { kReadAhead = 8192 };

    // Every field but the host stream cleared. A null table makes every
    // operation fail (or do nothing) and the destructor touch nothing.
    CWPStream(STREAMCALLBACKS* callbacks, int16_t mode, HostStream stream);
    // Closes the host stream when one is set; removes it when it is an
    // export temporary or (in import mode) a decrypted copy.
    ~CWPStream();
    CWPStream(const CWPStream&) = delete;
    CWPStream& operator=(const CWPStream&) = delete;

    // OpenStream with 0x20 (import) or 0x1022 (export): 0, or 3 when it failed.
    int16_t Open();

    // Import mode: the cached position; export mode: the host's position.
    uint32_t Tell();
    // The host's position; kNoPosition when it fails.
    uint32_t GetPosition();
    // From the start. 1 on success: position cached, end flag cleared; 0 on
    // failure (also for positions the host's signed offset cannot carry).
    int16_t Seek(uint32_t position);
    int16_t SeekToDocumentArea();
    // As Seek, but leaves the end flag as it is.
    int16_t SeekToIndexArea();
    // From the current position; adds the count to the cached position.
    // 0 (and no host call) when the target would lie before the start or
    // beyond 32 bits.
    int16_t Skip(int32_t count);
    // To the end; caches the host's position. 1 when both calls succeeded.
    int16_t SeekToEnd();

    // Fixed-width reads: 1 with the value read whole; 0 when the input ends
    // first (the end flag is set, the bytes there were are passed and the
    // value is left as it was).
    int16_t ReadByte(uint8_t* value) {
        // A byte of the window needs no call.
        if (WindowHolds()) {
            *value = cReadAheadBytes[cPosition++ - cAheadStart];
            return 1;
        }
        return ReadByteGathered(value);
    }
    int16_t ReadWord(uint16_t* value);
    int16_t ReadDword(uint32_t* value);
    // Up to count bytes into buffer; returns the count read (never above
    // count). A failed host read counts 0 and sets the end flag; so does
    // reading nothing when bytes were wanted. A count of 0 changes nothing.
    uint32_t Read(void* buffer, uint32_t count);
    // Import mode: the bytes of the read-ahead window from the read position
    // on, for a caller that scans them in place and then takes the ones it
    // used with Consume; 0 (and *bytes null) when the window does not hold
    // the position. The bytes stay valid until the next read, seek or write.
    uint32_t Buffered(const uint8_t** bytes) const {
        *bytes = nullptr;
        if (!WindowHolds()) return 0;
        *bytes = cReadAheadBytes + (cPosition - cAheadStart);
        return cAheadLength - (cPosition - cAheadStart);
    }
    // Moves the read position over count bytes (at most those Buffered gave),
    // as reading them would.
    void Consume(uint32_t count) { Advance(count); }

    // Writes never move the cached position and ignore the host's result,
    // except Write, which returns 1 on success and 0 on failure.
    void WriteByte(uint8_t value);
    uint16_t WriteZeros(uint16_t count);
    void WriteWord(uint16_t value);
    void WriteDword(uint32_t value);
    int16_t Write(const void* buffer, uint32_t count);
    // Writes n over the word n bytes before the end (the length word of a
    // code written in full), then seeks to the end again. Nothing is
    // written when the first seek fails.
    void BackPatchWord(uint16_t n);

    void SetHostStream(HostStream stream) {
        cHostStream = stream;
        DropReadAhead();
    }
    HostStream GetHostStream() const { return cHostStream; }
    void SetDecryptedCopy(int16_t on) { cDecryptedCopy = on; }
    int16_t IsDecryptedCopy() const { return cDecryptedCopy; }
    void SetDocumentAreaOffset(uint32_t offset) { cDocumentAreaOffset = offset; }
    uint32_t GetDocumentAreaOffset() const { return cDocumentAreaOffset; }
    void SetIndexAreaOffset(uint32_t offset) { cIndexAreaOffset = offset; }
    uint32_t GetIndexAreaOffset() const { return cIndexAreaOffset; }
    int16_t IsAtEnd() const { return cAtEnd; }
    void SetTemporary(int16_t on) { cTemporary = on; }
    int16_t IsTemporary() const { return cTemporary; }
    // The minor version of the document's prefix (0: a 5.0 document, whose
    // summary and boxes have the 5.0 layouts).
    void SetMinorVersion(uint8_t minor) { cMinorVersion = minor; }
    uint8_t GetMinorVersion() const { return cMinorVersion; }
    int16_t GetMode() const { return cMode; }
    STREAMCALLBACKS* GetCallbacks() const { return cpCallbacks; }

    HostStream cHostStream;
    int16_t cDecryptedCopy;
    uint32_t cDocumentAreaOffset;
    uint32_t cIndexAreaOffset;
    int16_t cAtEnd;
    uint32_t cPosition;
    int16_t cTemporary;
    uint8_t cMinorVersion;

private:
    bool Usable() const { return cpCallbacks != nullptr && cHostStream != nullptr; }
    // Import mode with the byte at the read position in the window, and a
    // stream Gather would read from.
    bool WindowHolds() const {
        return cMode == kModeImport && cPosition >= cAheadStart && cPosition - cAheadStart < cAheadLength &&
               Usable() && cpCallbacks->ReadStream != nullptr;
    }
    // ReadByte through Gather.
    int16_t ReadByteGathered(uint8_t* value);
    // Up to count bytes from the cached position (through the read-ahead
    // window in import mode); the count read. The position is not moved.
    uint32_t Gather(uint8_t* buffer, uint32_t count);
    // Reads from the host's position until count bytes or the host gives
    // nothing more; the count read.
    uint32_t GatherFromHost(uint8_t* buffer, uint32_t count);
    void Advance(uint32_t count);
    // Whether the window holds the byte at position (or, with end, whether
    // position is at most the window's end).
    bool InReadAhead(uint32_t position, bool end) const;
    // The host's position moved to position when it is not there; false
    // when the host refused.
    bool PlaceHost(uint32_t position);
    // The window refilled from position; false when nothing was read.
    bool FillReadAhead(uint32_t position);
    // Forgets the window and the host's position (another stream, a reopen,
    // a write).
    void DropReadAhead() {
        cAheadLength = 0;
        cHostPosition = kNoPosition;
    }
    // A seek in import mode: inside the window no host call is made.
    int16_t SeekImport(uint32_t position);

    STREAMCALLBACKS* cpCallbacks;
    int16_t cMode;
    uint32_t cAheadStart;
    uint32_t cAheadLength;
    uint32_t cHostPosition;  // where the host's position is, or kNoPosition
    uint8_t cReadAheadBytes[kReadAhead];
};

// Copies count bytes from the read position of one stream to the end of
// another through buffer (size bytes). 1 when all were read and written;
// 0 when the input ended first or a write failed.
int16_t CopyStreamBytes(CWPStream* from, CWPStream* to, uint32_t count, uint8_t* buffer, uint32_t size);
