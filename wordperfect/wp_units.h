// Conversions between WordPerfect lengths (1/1200 inch), twips (1/1440
// inch) and the host's lengths (1/65536 point), in integer arithmetic.
#pragma once

#include <cstdint>

// The two conversions round to the nearest unit (halves up), so a
// WordPerfect length comes back the same through twips: TwipsToWP(WPToTwips(w))
// is w for every w below 54,613, and a twip length made from one is kept.

// w * 12 / 10 rounded (1 gives 1, 3 give 4, 5 give 6, 9 give 11).
// Lengths above 65,535 twips (WP units above 54,612) give 65,535.
inline uint16_t WPToTwips(uint16_t wp) {
    const uint32_t t = (static_cast<uint32_t>(wp) * 12u + 5u) / 10u;
    return t > 0xFFFFu ? static_cast<uint16_t>(0xFFFFu) : static_cast<uint16_t>(t);
}

// t * 10 / 12 rounded (1440 give 1200, 1 gives 1, 4 give 3, 65,535 give 54,613).
inline uint16_t TwipsToWP(uint16_t twips) {
    return static_cast<uint16_t>((static_cast<uint32_t>(twips) * 10u + 6u) / 12u);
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
