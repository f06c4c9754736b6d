// A growable byte buffer in which the writers assemble a code or packet
// before writing it in one piece. Length and capacity are 16-bit, so a
// buffer holds at most 65,535 bytes.
//
// When the buffer cannot grow (no memory, or more than 65,535 bytes), it
// keeps its old contents, the append that asked is dropped whole, and the
// buffer stays failed until Reset: every later append is dropped too, so
// the contents never skip a piece. A user builds its code, then tests
// Failed() before writing it.
#pragma once

#include <cstdint>

class CFFont;

class CWPBuffer {
public:
    CWPBuffer() : cpData(nullptr), cLength(0), cCapacity(0), cFailed(0) {}
    // Frees the data; length and capacity stay.
    ~CWPBuffer();
    CWPBuffer(const CWPBuffer&) = delete;
    CWPBuffer& operator=(const CWPBuffer&) = delete;

    // Frees the data and clears every member, the failure too.
    void Reset();
    // Room for n more bytes: when length + n exceeds the capacity, the
    // capacity grows by n + 30 (at most to 65,535). 1 when there is room,
    // 0 when not or when the buffer already failed (it is then failed and
    // unchanged).
    int16_t Reserve(uint32_t n);

    // Each returns 1 when appended, 0 when dropped.
    int16_t AppendByte(uint8_t value);
    int16_t AppendWord(uint16_t value);   // low byte first
    int16_t AppendDword(uint32_t value);  // low byte first
    int16_t AppendBytes(const void* data, uint32_t count);
    // code, value, code.
    int16_t AppendFixedCode(uint8_t code, uint8_t value);
    // The string with its NUL; a null string appends nothing.
    int16_t AppendString(const unsigned char* text);
    // One fixed code per attribute on in the font, as WordPerfect attribute
    // numbers in this order: bold 12, italic 8, superscript 5, subscript 6,
    // small caps 15, strike-through 13, underline 14, double underline 11.
    // All or nothing.
    int16_t AppendAttributeCodes(const CFFont& font, uint8_t code);

    const uint8_t* GetData() const { return cpData; }
    uint16_t GetLength() const { return cLength; }
    uint16_t GetCapacity() const { return cCapacity; }
    int16_t Failed() const { return cFailed; }

    uint8_t* cpData;
    uint16_t cLength;
    uint16_t cCapacity;

private:
    int16_t cFailed;
};
