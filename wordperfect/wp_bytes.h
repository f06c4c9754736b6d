// Little-endian words and double words put into a byte buffer, as the
// files' records hold them.
#pragma once

#include <cstdint>

inline void PutWord(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v & 0xFF);
    at[1] = static_cast<uint8_t>(v >> 8);
}

inline void PutDword(uint8_t* at, uint32_t v) {
    PutWord(at, static_cast<uint16_t>(v & 0xFFFF));
    PutWord(at + 2, static_cast<uint16_t>(v >> 16));
}
