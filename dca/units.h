// Twips and the host's 1/65,536 point.
#pragma once

#include <cstdint>

inline int32_t TwipsToHost(uint16_t twips) {
    // The product fits unsigned 32 bits even for 65535 twips.
    return static_cast<int32_t>(static_cast<uint32_t>(twips) * 65536u / 20u);
}
inline int32_t SignedTwipsToHost(int16_t twips) { return static_cast<int32_t>(twips) * 65536 / 20; }
inline int16_t HostToTwips(int32_t host) {
    // Multiplies by 20/65536, reduced to 5/16384; adding 8192 rounds to the nearest twip.
    return static_cast<int16_t>((5 * static_cast<int64_t>(host) + 8192) >> 14);
}
