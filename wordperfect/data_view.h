// A bounded view of a code's or a packet's bytes: little-endian reads at an
// offset that fail past the view's end (a result the caller tests), never
// giving zeros or bytes beyond it.
#pragma once

#include <cstdint>

class CWPCode;

class CWPDataView {
public:
    CWPDataView() : cp(nullptr), cSize(0) {}
    CWPDataView(const uint8_t* data, uint32_t size) : cp(data), cSize(data ? size : 0) {}

    uint32_t Size() const { return cSize; }
    // True with the value when all its bytes lie inside the view; false
    // (value untouched) otherwise.
    bool Byte(uint32_t at, uint8_t* value) const;
    bool Word(uint32_t at, uint16_t* value) const;
    bool Dword(uint32_t at, uint32_t* value) const;
    // The n bytes from at, or null when they do not all lie inside.
    const uint8_t* Bytes(uint32_t at, uint32_t n) const;
    // The view from at on; empty past the end.
    CWPDataView From(uint32_t at) const;

private:
    bool Holds(uint32_t at, uint32_t n) const { return at <= cSize && n <= cSize - at; }

    const uint8_t* cp;
    uint32_t cSize;
};

// The data of a fixed- or variable-length code, read whole, without its
// closing bytes; empty when the data cannot be read.
CWPDataView CodeDataView(CWPCode* code);
