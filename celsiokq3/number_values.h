// The two packed number forms of the worksheet records: the 16-bit small
// number and the 80-bit extended real.
#pragma once

#include <cstdint>

#include "celsiokq3/worksheet_ns.h"

namespace QP_WORKSHEET_NS {

// The value of a small-number word. Bit 0 set: (word >> 4, sign kept) times
// the factor of bits 1-3 (5000, 500, 0.05, 0.005, 0.0005, 0.00005, 1/16,
// 1/64), *realMode 1; clear: the integer word >> 1 (sign kept) in
// *integer, *realMode 0. Either out pointer may be null.
double UnpackSmallNumber(uint16_t packed, int16_t* realMode, int16_t* integer);

// The double of an 80-bit extended real (10 bytes, little-endian),
// truncated; 1 for a value, 0 for the not-a-number form (bytes 8 and 9
// both 0xFF). Exponents past the double's range give an infinity of the
// value's sign (or 0 below it); never undefined behaviour.
int16_t ExtendedToDouble(const uint8_t* bytes, double* value);

}  // namespace QP_WORKSHEET_NS
