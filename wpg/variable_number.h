// The variable-length number of the WPG formats (record lengths, and in
// WPG2 the record header's fields): one byte; 0xFF, then a little-endian
// word; a word with bit 15 set, then its low 15 bits as the high half of a
// 31-bit value whose low half is a second word.
#pragma once

#include <cstdint>

namespace wpg {

// `take(bytes, n)` reads n bytes of the input and is false when it ends
// first; `used` grows by the bytes taken.
template <class Take>
bool ReadVariableNumber(Take&& take, uint32_t* value, uint32_t* used) {
    uint8_t b = 0;
    if (!take(&b, 1)) return false;
    *used += 1;
    if (b != 0xFF) {
        *value = b;
        return true;
    }
    uint8_t w[2];
    if (!take(w, 2)) return false;
    *used += 2;
    const uint32_t word = static_cast<uint32_t>(w[0] | (w[1] << 8));
    if (!(word & 0x8000)) {
        *value = word;
        return true;
    }
    if (!take(w, 2)) return false;
    *used += 2;
    *value = (word & 0x7FFF) * 65536u + static_cast<uint32_t>(w[0] | (w[1] << 8));
    return true;
}

}  // namespace wpg
