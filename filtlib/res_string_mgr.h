// Access to the filter library's own string table.
#pragma once

#include <cstdint>

class CResStringMgr {
public:
    explicit CResStringMgr(const unsigned char* name = nullptr);
    ~CResStringMgr() {}
    // LoadString of id from HINSTANCE_LIB into buffer (size bytes, cut);
    // returns the length copied; 0 and "" when missing.
    uint16_t GetMessage(uint16_t id, unsigned char* buffer, uint16_t size);
};
