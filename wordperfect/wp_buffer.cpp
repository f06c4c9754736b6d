/*
 * Assembles bytes in a heap array that grows on demand and is owned by the buffer alone. The typed
 * appends lay out their bytes low byte first and pass them to AppendBytes, which asks Reserve for
 * room before it copies and moves the length. A failure in either sets a shared flag that makes
 * later calls return 0 until Reset, so callers can append freely and test once at the end.
 */
#include "wordperfect/wp_buffer.h"

#include <cstring>

#include "blackbox/font.h"
#include "filtlib/alloc.h"

CWPBuffer::~CWPBuffer() {
    delete[] cpData;
    cpData = nullptr;
}

void CWPBuffer::Reset() {
    delete[] cpData;
    cpData = nullptr;
    cLength = 0;
    cCapacity = 0;
    cFailed = 0;
}

int16_t CWPBuffer::Reserve(uint32_t n) {
    if (cFailed != 0) return 0;
    const uint32_t needed = static_cast<uint32_t>(cLength) + n;
    // n is tested by itself because the 32-bit sum can wrap: length 10 plus 0xFFFFFFFF would give
    // 9.
    if (n > 0xFFFFu || needed > 0xFFFFu) {
        cFailed = 1;
        return 0;
    }
    if (needed <= cCapacity) return 1;
    // The spare 30 bytes save a reallocation for small appends: an empty buffer asked for 3 bytes
    // gets 33. The cap still leaves enough room, as needed was checked against the same limit.
    uint32_t capacity = static_cast<uint32_t>(cCapacity) + n + 30u;
    if (capacity > 0xFFFFu) capacity = 0xFFFFu;
    uint8_t* data = QpNewArray<uint8_t>(capacity);
    if (data == nullptr) {
        cFailed = 1;
        return 0;
    }
    if (cLength != 0) std::memcpy(data, cpData, cLength);
    // The old array goes only after the copy, so a failed allocation above leaves the contents
    // intact.
    delete[] cpData;
    cpData = data;
    cCapacity = static_cast<uint16_t>(capacity);
    return 1;
}

int16_t CWPBuffer::AppendBytes(const void* data, uint32_t count) {
    if (cFailed != 0) return 0;
    // Tested before the pointer, so a null pointer with count 0 succeeds.
    if (count == 0) return 1;
    if (data == nullptr) {
        cFailed = 1;
        return 0;
    }
    if (!Reserve(count)) return 0;
    std::memcpy(cpData + cLength, data, count);
    cLength = static_cast<uint16_t>(cLength + count);
    return 1;
}

int16_t CWPBuffer::AppendByte(uint8_t value) { return AppendBytes(&value, 1); }

int16_t CWPBuffer::AppendWord(uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>(value >> 8)};
    return AppendBytes(bytes, 2);
}

int16_t CWPBuffer::AppendDword(uint32_t value) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(value & 0xFF), static_cast<uint8_t>((value >> 8) & 0xFF),
                              static_cast<uint8_t>((value >> 16) & 0xFF), static_cast<uint8_t>(value >> 24)};
    return AppendBytes(bytes, 4);
}

int16_t CWPBuffer::AppendFixedCode(uint8_t code, uint8_t value) {
    const uint8_t bytes[3] = {code, value, code};
    return AppendBytes(bytes, 3);
}

int16_t CWPBuffer::AppendString(const unsigned char* text) {
    if (cFailed != 0) return 0;
    if (text == nullptr) return 1;
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    // The NUL must fit too: 65,535 characters would need 65,536 bytes.
    if (length >= 0xFFFFu) {
        cFailed = 1;
        return 0;
    }
    return AppendBytes(text, static_cast<uint32_t>(length + 1));
}

int16_t CWPBuffer::AppendAttributeCodes(const CFFont& font, uint8_t code) {
    struct Mapping {
        uint16_t bit;
        uint8_t number;
    };
    static const Mapping kOrder[] = {
        {CFFontAttributes::BOLD, 12},         {CFFontAttributes::ITALIC, 8},
        {CFFontAttributes::SUPERSCRIPT, 5},   {CFFontAttributes::SUBSCRIPT, 6},
        {CFFontAttributes::SMALLCAPS, 15},    {CFFontAttributes::STRIKETHRU, 13},
        {CFFontAttributes::UNDERLINE, 14},    {CFFontAttributes::DBLUNDERLINE, 11},
    };
    const uint16_t start = cLength;
    for (const Mapping& m : kOrder) {
        if ((font.cAttrOn & m.bit) == 0) continue;
        if (!AppendFixedCode(code, m.number)) {
            // Takes back the codes already added by restoring the length; the capacity and the
            // failure flag stay as they are.
            cLength = start;
            return 0;
        }
    }
    return 1;
}
