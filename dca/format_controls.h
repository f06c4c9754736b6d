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
};
