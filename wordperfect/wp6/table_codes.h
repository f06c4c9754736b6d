// The code bytes of 6.x tables, for their import and export.
#pragma once

#include <cstdint>

enum : uint8_t {
    kTableGroup = 0xD4,
    kTableDefinitionSub = 0x2A,
    kTableDefinitionEndSub = 0x2B,
    kTableColumnSub = 0x2C,
    kCellGroup = 0xD0,
    kNextCellSub = 0x0A,
    kRowStartSub = 0x0B,
    // Flags bit 7 of a variable-length code: packet IDs follow.
    kPacketList = 0x80,
};
