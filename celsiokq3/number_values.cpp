/*
 * Turns two packed number encodings into doubles by integer work on their bits. The two decoders
 * are independent and keep no state: the 16-bit one leans on a shift helper that rounds down, the
 * 80-bit one rebuilds the bit pattern of a double.
 */
#include "celsiokq3/number_values.h"

#include <cstring>

namespace QP_WORKSHEET_NS {

namespace {

// v / 2^shift rounded toward minus infinity (an arithmetic shift).
int32_t ShiftDown(int32_t v, int shift) {
    const int32_t d = static_cast<int32_t>(1) << shift;
    // Adding d - 1 rounds the magnitude up, so -15 with shift 4 gives -1, where plain division
    // would give 0.
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

}  // namespace

double UnpackSmallNumber(uint16_t packed, int16_t* realMode, int16_t* integer) {
    static const double kFactor[8] = {5000.0, 500.0,    0.05,       0.005,
                                      0.0005, 0.00005, 1.0 / 16.0, 1.0 / 64.0};
    const int32_t v = static_cast<int16_t>(packed);
    const uint8_t b = static_cast<uint8_t>(packed & 0xFF);
    if (b & 1) {
        if (realMode != nullptr) *realMode = 1;
        if (integer != nullptr) *integer = 0;
        // 0x07B5 holds 123 in its upper twelve bits and index 2 in bits 1-3, giving 123 * 0.05 =
        // 6.15.
        return ShiftDown(v, 4) * kFactor[(b >> 1) & 7];
    }
    const int16_t n = static_cast<int16_t>(ShiftDown(v, 1));
    if (realMode != nullptr) *realMode = 0;
    if (integer != nullptr) *integer = n;
    return n;
}

int16_t ExtendedToDouble(const uint8_t* bytes, double* value) {
    double result = 0;
    int16_t ok = 1;
    if (bytes == nullptr) {
        ok = 0;
    } else if (bytes[8] == 0xFF && bytes[9] == 0xFF) {
        ok = 0;
    } else {
        uint64_t significand = 0;
        for (int i = 7; i >= 0; --i) significand = (significand << 8) | bytes[i];
        const uint16_t top = static_cast<uint16_t>(bytes[8] | (bytes[9] << 8));
        const uint64_t sign = static_cast<uint64_t>(top >> 15) << 63;
        const int32_t exponent = top & 0x7FFF;
        // The shift leaves the explicit leading 1 at bit 52; the mask drops it because a double
        // implies it.
        const uint64_t fraction = (significand >> 11) & ((static_cast<uint64_t>(1) << 52) - 1);
        uint64_t bits;
        if (exponent == 0) {
            bits = sign | fraction;  // as the bits stand: zero or a subnormal
        } else {
            // The exponent biases differ by 16383 - 1023 = 15360, so 1.0 goes from 16383 to 1023.
            const int32_t biased = exponent - 15360;
            if (biased <= 0) bits = sign;                             // below the range: 0
            else if (biased >= 0x7FF) bits = sign | (0x7FFull << 52);  // past it: infinity
            else bits = sign | (static_cast<uint64_t>(biased) << 52) | fraction;
        }
        std::memcpy(&result, &bits, sizeof result);
    }
    if (value != nullptr) *value = result;
    return ok;
}

}  // namespace QP_WORKSHEET_NS
