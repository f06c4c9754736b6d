// The 6.x tab code of the export.
#pragma once

#include <cstdint>

// Subgroup of a plain left tab.
enum : uint8_t { kPlainTabSubgroup = 0x11 };

// The tab code 0xE0 of that subgroup, total size 10 and no data: 1 when it
// reached the body stream whole (or was dropped without a buffer).
int16_t WriteTabCode(uint8_t subgroup);
