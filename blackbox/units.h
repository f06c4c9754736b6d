// Conversions into the host's lengths (1/65536 point, signed 32-bit).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace units {

constexpr int32_t kOnePoint = 65536;

// A double to a 32-bit value: truncated toward zero, clamped to the range,
// NaN gives 0.
inline int32_t ClampToInt32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

// v multiplied into host units (v × 65536), clamped.
inline int32_t ToHostUnits(double v) { return ClampToInt32(v * kOnePoint); }

// -v without overflow: the most negative value becomes the most positive.
inline int32_t Negate(int32_t v) {
    return v == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -v;
}

// A colour component clamped to 0-255.
inline uint8_t ClampByte(int32_t v) { return v < 0 ? 0 : v > 255 ? 255 : static_cast<uint8_t>(v); }
inline uint8_t ClampByte(double v) {
    if (std::isnan(v) || v <= 0) return 0;
    return v >= 255 ? 255 : static_cast<uint8_t>(v);
}

}  // namespace units
