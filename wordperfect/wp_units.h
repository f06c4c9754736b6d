// Conversions between WordPerfect lengths (1/1200 inch), twips (1/1440
// inch) and the host's lengths (1/65536 point), in integer arithmetic.
#pragma once

#include <cstdint>

// w / 10 * 12 + (w mod 10) * 12 / 10 (1 gives 1, 5 give 6, 9 give 10).
// Lengths above 65,535 twips (WP units above 54,612) give 65,535.
inline uint16_t WPToTwips(uint16_t wp) {
    const uint32_t w = wp;
    const uint32_t t = (w / 10u) * 12u + ((w % 10u) * 12u) / 10u;
    return t > 0xFFFFu ? static_cast<uint16_t>(0xFFFFu) : static_cast<uint16_t>(t);
}

// t / 12 * 10 + (t mod 12) * 10 / 12 (1440 give 1200, 1 gives 0).
inline uint16_t TwipsToWP(uint16_t twips) {
    const uint32_t t = twips;
    return static_cast<uint16_t>((t / 12u) * 10u + ((t % 12u) * 10u) / 12u);
}

// t * 65536 / 20, truncating.
inline uint32_t TwipsToHost(uint16_t twips) { return (static_cast<uint32_t>(twips) * 65536u) / 20u; }

// (x * 5 + 8192) >> 14 with the sign kept (rounds to the nearest twip).
inline int32_t HostToTwips(int32_t host) {
    const int64_t v = static_cast<int64_t>(host) * 5 + 8192;
    // Floor division by 2^14, the arithmetic shift, spelled out for negatives.
    const int64_t q = v >= 0 ? v / 16384 : -((-v + 16383) / 16384);
    return static_cast<int32_t>(q);
}

// A WordPerfect length through twips into host units.
inline uint32_t WPToHost(uint16_t wp) { return TwipsToHost(WPToTwips(wp)); }
