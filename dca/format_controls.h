// The records of the column-list and DMCT controls.
#pragma once

#include <cstdint>

// Hold parsed control parameters, with defaults for whatever a control does not send;
// ReadColumnList and ReadDMCT fill them.
struct CDCAColumnEntry {
    uint8_t cType = 1;
    uint16_t cStart = 144;
    uint16_t cEnd = 288;
};

class CDCAColumnList {
public:
    enum : uint16_t { kMaxColumns = 50 };
    uint16_t cCount = 0;
    uint16_t cFlag = 0;
    uint8_t cKept[2] = {0, 0};
    CDCAColumnEntry cColumns[kMaxColumns];

    // The column-list control through the line buffer: 0 or 6.
    int16_t Write() const;
};

class CDCADMCT {
public:
    enum : uint8_t { kMaxColumns = 12 };
    uint8_t cCount = 1;
    uint16_t cType = 3;
    uint16_t cGap = 720;
    uint16_t cValue = 0;
    // Filled from slot 1, so 12 columns need 13 slots.
    uint16_t cColumnValues[13] = {};

    // Counts above 12 become 12, types outside 1-3 become 2, and a column
    // index above 12 is refused: 15 then, else 0.
    int16_t SetCount(uint16_t count);
    int16_t SetType(uint16_t type);
    int16_t SetColumnValue(uint16_t index, uint16_t value);
    uint16_t GetColumnValue(uint16_t index) const { return index < 13 ? cColumnValues[index] : 0; }
    // The DMCT control through the line buffer: 0 or 6.
    int16_t Write() const;
};

// The end-of-column control through the line buffer: 0 or 6.
int16_t WriteEndOfColumn();
