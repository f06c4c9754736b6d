// The text-column codes of the 5.x document area: the column definition
// (0xD2 1), column on (0x87), column off (0x88, 0xAF, 0xB0) and the hard
// page that breaks a column (0x0C). The shared operations are in
// wordperfect/wp_columns.h.
#pragma once

#include <cstdint>

class CWPVarCode;

enum : uint8_t {
    kColumnOnCode = 0x87,
    kColumnOffCode = 0x88,
    kColumnOffSoftCode = 0xAF,
    kColumnOffHardCode = 0xB0,
    kColumnBreakCode = 0x0C,
    kColumnDefGroup = 0xD2,
    kColumnDefSubfunction = 1,
};

// Data offsets of the definition: the type byte, then the edge pairs.
enum : uint16_t { kColumnDefType = 97, kColumnDefEdges = 98 };

// 0xD2 1: the definition (type byte at 97, edge words from 98) into the
// state's text columns. A code too short for the type byte, or a count of
// 0, changes nothing.
void ImportColumnDef(CWPVarCode* code);
