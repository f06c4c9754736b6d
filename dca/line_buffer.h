// The export line buffer: every character and control of exported text
// passes through it. It keeps the horizontal position of the line in twips,
// ends a line with 0x15 when the next character would pass the right limit
// (the word that does not fit moves to the new line), settles tab stops,
// counts the depth of the page in the main body and starts a new page when
// it is full. Only whole lines go on to the document stream.
#pragma once

#include <cstdint>

#include "dca/stream_buf.h"
#include "dca/tabs.h"

class CDCAStreamBuf;

class CDCALineBuffer : public CStreamBuf {
public:
    enum : uint8_t { kModeChar = 0, kModeBreak = 1, kModeControl = 3, kModeLastPage = 4, kModeRaw = 6 };
    // The block holds max(size, 128) bytes and grows when a line needs more.
    explicit CDCALineBuffer(uint16_t size);
    bool IsUsable() const { return cpBlockStart != nullptr; }

    // The document stream the lines go to (none: every write fails).
    void SetOutput(CDCAStreamBuf* output) { cpOutput = output; }
    int16_t ComposeChar(uint8_t ch, uint8_t mode);
    uint16_t Write(const uint8_t* bytes, uint16_t count) override;
    // The buffer's content to the document stream, the buffer kept: 0 or 1.
    int16_t Sync() override;
    int16_t Overflow(int16_t ch) override;
    int16_t EndLine(uint8_t byte);
    int16_t FlushLine(uint8_t byte);
    // The line so far to the document stream whole, without a line end; the
    // next byte starts a line at position 0: 0 or 1.
    int16_t FlushWhole();
    int16_t PutDirect(uint8_t byte);
    int16_t StartPage();
    uint16_t LineAdvance() const;
    // Horizontal and vertical state back to an empty line at a page top.
    void Clear();
    // The end of a limited text: what follows is written again.
    void EndCut();

    int16_t Position() const { return cPosition; }
    uint16_t Held() const { return static_cast<uint16_t>(cpPutPos - cpPutStart); }
    const uint8_t* Bytes() const { return cpPutStart; }

private:
    enum : int32_t { kNoBreak = -1 };
    uint16_t CharWidth();
    int16_t RightLimit() const;
    uint16_t PageDepth() const;
    int16_t Room(uint16_t count);
    int16_t Append(uint8_t ch);
    int16_t Grow(uint32_t need);
    void SetBreakAtPut() { cBreak = static_cast<int32_t>(cpPutPos - cpPutStart); }
    void SetBreakAtStart() { cBreak = 0; }
    bool NoBreak() const { return cBreak <= 0; }
    // A line end in the main body: the depth grows and a full page ends.
    int16_t AdvanceLine(bool resetParagraph);
    int16_t GraphicChar(uint8_t ch, uint8_t mode, uint16_t w);
    int16_t Tab(uint8_t ch, uint16_t w);
    int16_t LineEndByte(uint8_t ch, uint16_t w);
    void SettleTab(uint16_t w, bool atLineEnd);
    void DecimalTab(uint8_t ch, uint16_t w);

    CDCAStreamBuf* cpOutput = nullptr;
    int32_t cBreak = kNoBreak;  // offset from the buffer start
    CDCATab cPendingTab;
    bool cbTabPending = false;
    int16_t cPosition = 0;
    uint16_t cTabStart = 0;
    uint16_t cVertical = 0;
    int16_t cbDigitsSeen = 0;
    // The field limit was reached: the rest of the text is left out.
    int16_t cbCut = 0;
};

// The line buffer of the export, made by its first call.
extern CDCALineBuffer* gpLineBuffer;
