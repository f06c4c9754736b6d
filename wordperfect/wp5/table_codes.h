// Operations on table cells shared by the variable-length codes and the
// table import: cell borders, the length of a cell's codes and the end of
// a table.
#pragma once

#include <cstdint>

#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_table.h"

class CFBasicLayout;
class CFText;
class CWPStream;
class CWPTable;
class CWPVarCode;

// The cell's four borders from a border word: 3-bit line styles, bits 0-2
// top, 3-5 left, 8-10 bottom, 11-13 right, each with the box-options width
// of its style.
void ApplyCellBorder(uint16_t border, CFBasicLayout* cell);

// The bytes of a cell's codes before the next 0xDC or 0xDD code. In a code
// string of length bytes: the offset just after that code's byte, or length
// when none comes. From the input (codeString null): the count of bytes
// before it, up to the end of the input; the input position is restored.
// Characters and single-byte codes count 1, fixed codes their length,
// variable codes their length word + 4.
int32_t CellCodeLength(const uint8_t* codeString, int32_t length, CWPStream* input);
