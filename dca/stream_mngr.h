// The document stream of one conversion and the manager that owns it: a
// plain document stream until the dialect is known, then the RFT stream.
#pragma once

#include <cstdint>

#include "dca/stream_buf.h"

class CDCAStreamBuf : public CFileStreamBuf {
public:
    explicit CDCAStreamBuf(CDCACallbacks* host) : CFileStreamBuf(host) {}
    CDCAStreamBuf(CDCACallbacks* host, uint8_t* block, uint16_t size) : CFileStreamBuf(host, block, size) {}

    // Finds the number field holding the six digits id; 0 with the stream at
    // its introducer, 1 when not found, 8 when a seek fails.
    virtual int16_t FindNumberField(const uint8_t* id, uint16_t remaining) {
        (void)id, (void)remaining;
        return 1;
    }
    virtual int16_t SetFieldLimit(uint16_t code);
    virtual int16_t HasRoom(uint16_t count) {
        (void)count;
        return 1;
    }
    // Writes a field's 5-byte introducer; the stream learns from it where
    // fields begin and end (0, or 6 when the bytes cannot be written).
    virtual int16_t BeginField(const uint8_t* introducer);
    // Export: the next byte written ends a line or page (a DW record may
    // end after it), and note pages have begun.
    virtual void MarkBreak() {}
    virtual void SetNoteNumbering() {}
    // The end of an export: only the DW stream has an index to write.
    virtual int16_t Finish();
    void SetCounter(uint32_t value) { cRecordCounter = value; }
    uint32_t GetCounter() const { return cRecordCounter; }
    void AddCounter(uint32_t value) { cRecordCounter += value; }

protected:
    int16_t cbTextFieldOpen = 0;
    uint16_t cFieldLimit = 0;
    uint32_t c900000Position = 0;
    uint32_t cRecordCounter = 0;
};

class CRFTStreamBuf : public CDCAStreamBuf {
public:
    enum : uint16_t { kBlockSize = 4096 };
    CRFTStreamBuf(CDCACallbacks* host, uint8_t* block) : CDCAStreamBuf(host, block, kBlockSize) {}
    int16_t FindNumberField(const uint8_t* id, uint16_t remaining) override;

    // Export: the lengths of the open text field and format unit are
    // written into their introducers before the block goes out.
    int16_t BeginField(const uint8_t* introducer) override;
    uint16_t PutN(const uint8_t* buffer, uint16_t count) override;
    int16_t Overflow(int16_t ch) override;
    int16_t Sync() override;

private:
    int16_t CloseTextField();
    int16_t Drain() { return CFileStreamBuf::Overflow(-1); }
    uint16_t Room() const { return static_cast<uint16_t>(cpPutEnd - cpPutPos); }

    int16_t cbFormatUnitOpen = 1;
    uint8_t* cpFormatUnitStart = nullptr;
    uint8_t* cpTextFieldStart = nullptr;
};

class CStreamMngr {
public:
    explicit CStreamMngr(CDCACallbacks* host);
    ~CStreamMngr();
    CStreamMngr(const CStreamMngr&) = delete;
    CStreamMngr& operator=(const CStreamMngr&) = delete;

    // Replaces the plain stream by the dialect's: 0, 1 (memory) or 4.
    int16_t Init(int16_t version);
    int16_t CloseHost();
    void SetOpenMode(uint16_t mode) { cOpenMode = mode; }
    uint16_t GetOpenMode() const { return cOpenMode; }
    CDCAStreamBuf* GetStream() const { return cpDCAStreamBuf; }
    int16_t HasError() const { return cbError; }

private:
    int16_t InitDW();
    int16_t cbError;
    CDCACallbacks* cpHost;
    uint16_t cOpenMode;
    CDCAStreamBuf* cpDCAStreamBuf;
};
