// A 2,048-byte buffered byte stream over the host's stream callbacks: the
// worksheet, its side file and the filter's temporary files.
#pragma once

#include <cstdint>

#include "blackbox/wire/callbacks.h"
#include "celsiokq3/worksheet_ns.h"
#include "win16/win16.h"

namespace QP_WORKSHEET_NS {

// The one buffer holds either bytes read ahead or bytes waiting to be
// written. Writing appends at the end of the stream; the next read writes
// the pending bytes out and goes back to where reading had got to, so a
// temporary file can be appended to while it is being read. Seeks write
// pending bytes out first.
class CMyFileIO {
public:
    static constexpr uint16_t kBufferSize = 2048;
    // CheckFileOut results.
    static constexpr int16_t kFileOk = 0;
    static constexpr int16_t kFileNotOpened = 3;
    // OpenStream modes the filter passes.
    static constexpr uint16_t kModeWorksheet = 0x20;
    static constexpr uint16_t kModeSideFile = 0;
    static constexpr uint16_t kModeTemp = 2;

    // Over the stream table of a global handle; CheckFileOut completes it.
    explicit CMyFileIO(HGLOBAL callbacks);
    // Over another stream of a table already held (no handle).
    CMyFileIO(STREAMCALLBACKS* callbacks, HostStream stream);
    // A temporary stream is removed, another closed (once opened); a held
    // handle is unlocked. Pending bytes are written out first.
    ~CMyFileIO();

    // 0, or 3 when there is no handle, no table or the host does not open
    // the worksheet stream (the table's StreamObj).
    int16_t CheckFileOut();
    // The ".tz3" side file of the same name, opened for reading; null
    // when the host has none or does not open it. Caller deletes.
    CMyFileIO* GetAFormatFile();
    // A new temporary stream, opened for reading and writing; null when
    // the host gives none or no memory. Caller deletes.
    CMyFileIO* GetATempFile();

    void SetTempFile(int16_t on) { cTempFile = on; }
    int16_t IsTempFile() const { return cTempFile; }
    STREAMCALLBACKS* GetCallBack() const { return Callbacks; }
    HostStream GetStream() const { return StreamID; }
    uint16_t NumberOfBytesSent() const { return cNumberOfBytesSent; }
    // 1 when no unread byte is left and the stream gives no more (tries
    // one refill when the buffer is used up).
    int16_t IsAtEndOfFile();

    // Reading: GetNumberOfBytes and Available say how many bytes were
    // really there.
    // Copies up to count bytes (refilling as needed); the count delivered,
    // also kept in cNumberOfBytesSent.
    uint16_t GetNumberOfBytes(uint8_t* buffer, uint16_t count);
    // Unread bytes in the buffer after refilling for want (at most want).
    uint16_t Available(uint16_t want);

    // Writing. Each returns 1, or 0 when the stream refused bytes.
    int16_t PutByte(uint8_t b);
    int16_t PutWord(uint16_t w);
    int16_t PutNumberOfBytes(const uint8_t* source, uint16_t count);
    int16_t Flush();
    // Unbuffered: pending bytes first, then these, at the end.
    int16_t WriteToFile(const uint8_t* buffer, uint16_t count);

    // Positioning; each writes pending bytes out and empties the buffer.
    int16_t SeekToBegin();
    int16_t SeekToEnd();
    // To offset bytes from the start.
    int16_t SeekTo(uint32_t offset);

    CMyFileIO(const CMyFileIO&) = delete;
    CMyFileIO& operator=(const CMyFileIO&) = delete;

    STREAMCALLBACKS* Callbacks;
    HostStream StreamID;
    HGLOBAL hfilecallbacks;
    uint8_t cBuffer[kBufferSize];
    uint16_t cNumberOfBytesSent;
    uint32_t numread;
    uint16_t position;
    int16_t cTempFile;

private:
    // Moves the unread bytes to the front and fills the rest; the count
    // the stream delivered.
    uint32_t ReadToBuffer();
    int16_t WriteFromBuffer();
    // Switch the buffer between read-ahead and pending writes.
    int16_t BeginWrite();
    int16_t BeginRead();
    void EmptyBuffer();

    int16_t cbOpened;      // OpenStream answered 0
    int16_t cbWriting;     // the buffer holds bytes to write
    int16_t cbHaveResume;  // cResumeOffset is where reading goes on
    uint32_t cResumeOffset;
};

}  // namespace QP_WORKSHEET_NS
