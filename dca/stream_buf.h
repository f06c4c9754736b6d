// The filter's buffered streams: a block with a get area (bytes read ahead,
// not yet taken) and a put area (bytes written, not yet passed on), and the
// file stream that fills and drains it through the host's stream table.
#pragma once

#include <cstdint>

#include "blackbox/wire/callbacks.h"
#include "win16/win16.h"

// The handle of the host's STREAMCALLBACKS table and its locked address.
struct CDCACallbacks {
    explicit CDCACallbacks(HGLOBAL handle);
    HGLOBAL cHandle;
    STREAMCALLBACKS* cpTable;
};

class CStreamBuf {
public:
    enum : uint16_t { kBufferSize = 516 };
    CStreamBuf();
    virtual ~CStreamBuf();
    CStreamBuf(const CStreamBuf&) = delete;
    CStreamBuf& operator=(const CStreamBuf&) = delete;

    virtual uint16_t Read(uint8_t* buffer, uint16_t count);
    virtual int16_t PutChar(int16_t ch);
    virtual uint16_t Write(const uint8_t* buffer, uint16_t count);
    virtual int16_t Overflow(int16_t ch) {
        (void)ch;
        return 6;
    }
    virtual int16_t Seek(int32_t offset, int16_t origin, int16_t mode) {
        (void)offset, (void)origin, (void)mode;
        return 6;
    }
    virtual int16_t SeekPosition(uint32_t position, int16_t mode) {
        return Seek(static_cast<int32_t>(position), 0, mode);
    }
    virtual int16_t Tell(uint32_t* position, int16_t which) {
        (void)position, (void)which;
        return 6;
    }
    virtual int16_t Underflow() { return -1; }
    virtual int16_t Sync() { return (cpPutPos > cpPutStart || cpRead < cpGetEnd) ? 6 : 0; }
    virtual uint16_t PutN(const uint8_t* buffer, uint16_t count);
    virtual uint16_t GetN(uint8_t* buffer, uint16_t count);
    virtual int16_t Allocate();

    void SetBase(uint8_t* start, uint8_t* end, int16_t own);
    void SetGet(uint8_t* start, uint8_t* position, uint8_t* end);
    void SetPut(uint8_t* position, uint8_t* end);
    int16_t Skip(uint32_t count);

    // The next byte, taken (GetByte) or left (PeekByte); -1 at end of data.
    int16_t GetByte() {
        if (cpRead < cpGetEnd) return *cpRead++;
        if (Underflow() == -1) return -1;
        return *cpRead++;
    }
    int16_t PeekByte() {
        if (cpRead < cpGetEnd) return *cpRead;
        return Underflow();
    }
    // The bytes read ahead and not yet taken (their count out); Take takes
    // the first count of them.
    const uint8_t* Held(uint32_t* count) const {
        *count = static_cast<uint32_t>(cpGetEnd - cpRead);
        return cpRead;
    }
    void Take(uint32_t count) { cpRead += count; }

protected:
    // Both areas empty after the reserve of the block.
    void ResetAreas();
    uint16_t Reserve() const;

    uint16_t cBufferSize;
    int16_t cbOwnsBlock;
    int16_t cbUnbuffered;
    uint8_t* cpBlockStart;
    uint8_t* cpBlockEnd;
    uint8_t* cpPutStart;
    uint8_t* cpPutPos;
    uint8_t* cpPutEnd;
    uint8_t* cpGetStart;
    uint8_t* cpRead;
    uint8_t* cpGetEnd;
};

class CFileStreamBuf : public CStreamBuf {
public:
    CFileStreamBuf();
    explicit CFileStreamBuf(CDCACallbacks* host);
    // The block becomes the stream's own (freed with it).
    CFileStreamBuf(CDCACallbacks* host, uint8_t* block, uint16_t size);

    int16_t Attach(CDCACallbacks* host, uint16_t mode);
    int16_t Open(uint16_t mode);
    int16_t IsOpen() const { return cbOpen; }

    int16_t Overflow(int16_t ch) override;
    int16_t Seek(int32_t offset, int16_t origin, int16_t mode) override;
    int16_t SeekPosition(uint32_t position, int16_t mode) override {
        (void)mode;
        return Seek(static_cast<int32_t>(position), 0, 3);
    }
    int16_t Tell(uint32_t* position, int16_t which) override;
    int16_t Underflow() override;
    int16_t Sync() override;

protected:
    STREAMCALLBACKS* Table() const { return cpHost ? cpHost->cpTable : nullptr; }

    CDCACallbacks* cpHost;
    int16_t cbOpen;
    uint8_t cSingleByte;
    uint16_t cOpenMode;
    uint32_t cHostPosition;
};
