/*
 * Moves bytes between one buffer and the host's stream callbacks, switching the buffer between
 * reading and writing on demand. Reads pass from GetNumberOfBytes through Available, which calls
 * BeginRead and refills with ReadToBuffer; buffered writes pass from PutNumberOfBytes through
 * BeginWrite and leave in WriteFromBuffer. While reading, position is the next unread byte and
 * numread the end of the valid ones; while cbWriting is set, position counts the pending bytes and
 * numread is 0. An object made from a handle needs CheckFileOut before any other call. Side and
 * temporary files borrow its callback table, so they must be deleted before it.
 */
#include "celsiokq3/file_io.h"

#include <cstdint>
#include <cstring>

#include "filtlib/alloc.h"

namespace QP_WORKSHEET_NS {

CMyFileIO::CMyFileIO(STREAMCALLBACKS* callbacks, HostStream stream)
    : Callbacks(callbacks),
      StreamID(stream),
      hfilecallbacks(0),
      cNumberOfBytesSent(0),
      numread(0),
      position(0),
      cTempFile(0),
      cbOpened(0),
      cbWriting(0),
      cbHaveResume(0),
      cResumeOffset(0) {}

CMyFileIO::CMyFileIO(HGLOBAL callbacks) : CMyFileIO(nullptr, nullptr) {
    hfilecallbacks = callbacks;
}

// The temporary branch removes the stream without writing pending bytes. The unlock comes last
// because the stream calls go through the locked table.
CMyFileIO::~CMyFileIO() {
    if (Callbacks != nullptr && StreamID != nullptr) {
        if (cTempFile) {
            if (Callbacks->RemoveStream != nullptr) Callbacks->RemoveStream(StreamID);
        } else if (cbOpened) {
            WriteFromBuffer();
            if (Callbacks->CloseStream != nullptr) Callbacks->CloseStream(StreamID);
        }
    }
    if (hfilecallbacks != 0 && Callbacks != nullptr) GlobalUnlock(hfilecallbacks);
}

int16_t CMyFileIO::CheckFileOut() {
    if (hfilecallbacks == 0) return kFileNotOpened;
    // A table locked by an earlier call is reused, so the destructor's single unlock stays
    // balanced.
    if (Callbacks == nullptr) {
        Callbacks = static_cast<STREAMCALLBACKS*>(GlobalLock(hfilecallbacks));
        if (Callbacks == nullptr) return kFileNotOpened;
    }
    StreamID = Callbacks->StreamObj;
    if (StreamID == nullptr || Callbacks->OpenStream == nullptr) return kFileNotOpened;
    if (Callbacks->OpenStream(StreamID, kModeWorksheet) != 0) return kFileNotOpened;
    cbOpened = 1;
    EmptyBuffer();
    return kFileOk;
}

CMyFileIO* CMyFileIO::GetAFormatFile() {
    if (Callbacks == nullptr || StreamID == nullptr || Callbacks->CreateSiblingStream == nullptr ||
        Callbacks->OpenStream == nullptr) {
        return nullptr;
    }
    HostStream side = Callbacks->CreateSiblingStream(StreamID, ".tz3");
    if (side == nullptr) return nullptr;
    CMyFileIO* file = QpNew<CMyFileIO>(Callbacks, side);
    if (file == nullptr) {
        if (Callbacks->DestroyStream != nullptr) Callbacks->DestroyStream(side);
        return nullptr;
    }
    if (Callbacks->OpenStream(side, kModeSideFile) != 0) {
        // cbOpened is still 0 here, so the destructor makes no stream call and DestroyStream alone
        // disposes of the stream.
        delete file;
        if (Callbacks->DestroyStream != nullptr) Callbacks->DestroyStream(side);
        return nullptr;
    }
    file->cbOpened = 1;
    return file;
}

CMyFileIO* CMyFileIO::GetATempFile() {
    if (Callbacks == nullptr || Callbacks->CreateTempStream == nullptr ||
        Callbacks->OpenStream == nullptr) {
        return nullptr;
    }
    HostStream temp = Callbacks->CreateTempStream();
    if (temp == nullptr) return nullptr;
    CMyFileIO* file = QpNew<CMyFileIO>(Callbacks, temp);
    if (file == nullptr) {
        if (Callbacks->DestroyStream != nullptr) Callbacks->DestroyStream(temp);
        return nullptr;
    }
    file->SetTempFile(1);
    if (Callbacks->OpenStream(temp, kModeTemp) != 0) {
        // Clearing the mark keeps the destructor from removing the stream that DestroyStream is
        // about to release.
        file->SetTempFile(0);
        delete file;
        if (Callbacks->DestroyStream != nullptr) Callbacks->DestroyStream(temp);
        return nullptr;
    }
    file->cbOpened = 1;
    return file;
}

// Discards whatever the buffer holds, so callers with pending bytes run WriteFromBuffer first.
void CMyFileIO::EmptyBuffer() {
    numread = 0;
    position = 0;
    cbWriting = 0;
}

uint32_t CMyFileIO::ReadToBuffer() {
    // With numread 2048 and position 2040, the 8 unread bytes move to the front and up to 2040 new
    // ones are requested behind them.
    const uint32_t kept = numread > position ? numread - position : 0;
    if (kept > 0 && position > 0) std::memmove(cBuffer, cBuffer + position, kept);
    position = 0;
    numread = kept;
    uint32_t got = 0;
    if (Callbacks != nullptr && StreamID != nullptr && Callbacks->ReadStream != nullptr &&
        kept < kBufferSize) {
        Callbacks->ReadStream(StreamID, cBuffer + kept, kBufferSize - kept, &got);
        // Keeps numread within the buffer whatever count the host reports.
        if (got > kBufferSize - kept) got = kBufferSize - kept;
    }
    numread = kept + got;
    return got;
}

int16_t CMyFileIO::WriteFromBuffer() {
    if (!cbWriting) return 1;
    int16_t ok = 1;
    if (position > 0) {
        if (Callbacks == nullptr || StreamID == nullptr || Callbacks->WriteStream == nullptr ||
            Callbacks->WriteStream(StreamID, cBuffer, position) != 0) {
            ok = 0;
        }
    }
    // Reset even when the stream refused the bytes, so they are not sent again. cbWriting stays
    // set and later writes keep appending.
    position = 0;
    return ok;
}

int16_t CMyFileIO::BeginWrite() {
    if (cbWriting) return 1;
    if (Callbacks == nullptr || StreamID == nullptr) return 0;
    // Where reading goes on: the stream position less the bytes read ahead.
    uint32_t at = 0;
    cbHaveResume = 0;
    if (Callbacks->GetPositionStream != nullptr && Callbacks->GetPositionStream(StreamID, &at) == 0) {
        // Must be worked out before numread and position are cleared. With the stream at 2048,
        // numread 2048 and position 100, 1948 bytes are ahead and reading resumes at 100.
        const uint32_t ahead = numread > position ? numread - position : 0;
        cResumeOffset = at >= ahead ? at - ahead : 0;
        cbHaveResume = 1;
    }
    if (Callbacks->SeekToEndStream != nullptr) Callbacks->SeekToEndStream(StreamID);
    numread = 0;
    position = 0;
    cbWriting = 1;
    return 1;
}

int16_t CMyFileIO::BeginRead() {
    if (!cbWriting) return 1;
    // Pending bytes go out while the stream still stands at its end; seeking back first would put
    // them over data not yet read.
    const int16_t ok = WriteFromBuffer();
    EmptyBuffer();
    if (cbHaveResume && Callbacks != nullptr && Callbacks->SeekStream != nullptr) {
        Callbacks->SeekStream(StreamID, static_cast<int32_t>(cResumeOffset), kSeekSet);
    }
    cbHaveResume = 0;
    return ok;
}

uint16_t CMyFileIO::Available(uint16_t want) {
    BeginRead();
    if (want > kBufferSize) want = kBufferSize;
    // Loops because the host may deliver fewer bytes than requested; a refill that brings nothing
    // ends it.
    while (numread - position < want) {
        if (ReadToBuffer() == 0) break;
    }
    const uint32_t have = numread - position;
    return static_cast<uint16_t>(have < want ? have : want);
}

int16_t CMyFileIO::IsAtEndOfFile() { return Available(1) == 0; }

// A null buffer skips the bytes but still counts them. A count of 5000 is served as 2048, 2048 and
// 904 when the stream holds enough.
uint16_t CMyFileIO::GetNumberOfBytes(uint8_t* buffer, uint16_t count) {
    uint16_t done = 0;
    while (done < count) {
        const uint16_t want = static_cast<uint16_t>(count - done);
        const uint16_t have = Available(want < kBufferSize ? want : kBufferSize);
        if (have == 0) break;
        if (buffer != nullptr) std::memcpy(buffer + done, cBuffer + position, have);
        position = static_cast<uint16_t>(position + have);
        done = static_cast<uint16_t>(done + have);
    }
    cNumberOfBytesSent = done;
    return done;
}

int16_t CMyFileIO::PutNumberOfBytes(const uint8_t* source, uint16_t count) {
    if (count > 0 && source == nullptr) return 0;
    if (!BeginWrite()) return 0;
    int16_t ok = 1;
    uint16_t done = 0;
    while (done < count) {
        // A full buffer is written only when another byte arrives. With position 2000 and count
        // 100, 48 bytes fill it, it is written out, and the other 52 start the next one.
        if (position >= kBufferSize && !WriteFromBuffer()) ok = 0;
        uint16_t n = static_cast<uint16_t>(kBufferSize - position);
        if (n > count - done) n = static_cast<uint16_t>(count - done);
        std::memcpy(cBuffer + position, source + done, n);
        position = static_cast<uint16_t>(position + n);
        done = static_cast<uint16_t>(done + n);
    }
    return ok;
}

int16_t CMyFileIO::PutByte(uint8_t b) { return PutNumberOfBytes(&b, 1); }

// Low byte first: 0x1234 is stored as 0x34, 0x12.
int16_t CMyFileIO::PutWord(uint16_t w) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)};
    return PutNumberOfBytes(bytes, 2);
}

// Leaves the buffer in write mode; the next read still returns to the saved offset.
int16_t CMyFileIO::Flush() { return WriteFromBuffer(); }

int16_t CMyFileIO::WriteToFile(const uint8_t* buffer, uint16_t count) {
    if (count > 0 && buffer == nullptr) return 0;
    if (!BeginWrite()) return 0;
    // Earlier buffered bytes must reach the stream before the caller's block to keep their order.
    int16_t ok = WriteFromBuffer();
    if (count > 0 && (Callbacks->WriteStream == nullptr ||
                      Callbacks->WriteStream(StreamID, buffer, count) != 0)) {
        ok = 0;
    }
    return ok;
}

int16_t CMyFileIO::SeekToBegin() {
    const int16_t ok = WriteFromBuffer();
    EmptyBuffer();
    // The explicit seek replaces the saved reading place, which a later BeginRead must not
    // restore.
    cbHaveResume = 0;
    if (Callbacks == nullptr || StreamID == nullptr || Callbacks->SeekToBeginStream == nullptr) {
        return 0;
    }
    // A failed write of pending bytes gives 0 even when the seek itself succeeds.
    return Callbacks->SeekToBeginStream(StreamID) == 0 ? ok : 0;
}

int16_t CMyFileIO::SeekToEnd() {
    const int16_t ok = WriteFromBuffer();
    EmptyBuffer();
    cbHaveResume = 0;
    if (Callbacks == nullptr || StreamID == nullptr || Callbacks->SeekToEndStream == nullptr) {
        return 0;
    }
    return Callbacks->SeekToEndStream(StreamID) == 0 ? ok : 0;
}

int16_t CMyFileIO::SeekTo(uint32_t offset) {
    const int16_t ok = WriteFromBuffer();
    EmptyBuffer();
    cbHaveResume = 0;
    // The callback takes a signed 32-bit offset, so larger values are refused, though by then the
    // buffer is already written out and emptied.
    if (Callbacks == nullptr || StreamID == nullptr || Callbacks->SeekStream == nullptr || offset > INT32_MAX) {
        return 0;
    }
    return Callbacks->SeekStream(StreamID, static_cast<int32_t>(offset), kSeekSet) == 0 ? ok : 0;
}

}  // namespace QP_WORKSHEET_NS
