// The 6.x look-ahead to the next boundary code.
#pragma once

#include <cstdint>

// The bytes before the first code isBoundary(code, subgroup, kind) names,
// in the code string (length bytes; it ends at a 0 byte) or from the input
// (put back; a positive length bounds it). The walk also ends at the end of the string or input and at
// a code cut short; with trackUndo, codes inside an undo group (0xF1 first
// data byte 0 enters, any other value leaves) are no boundaries.
int32_t ScanToBoundary(const uint8_t* codeString, int32_t length, bool (*isBoundary)(uint8_t, uint8_t, int16_t),
                       bool trackUndo);
// The bytes before the next table boundary (0xBD-0xC6, a table definition
// 0xD4 42, the row and cell codes 0xD0 10-19), outside undo groups.
int32_t ScanToCellEnd(const uint8_t* codeString, int32_t length);
