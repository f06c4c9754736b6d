/*
 * Supplies the little-endian byte builder that the WPG1 writer also uses, and a writer that frames
 * such data as WPG2 records. Both return themselves, so calls chain. The constructor writes only
 * the file header; start() and end() are left to the caller.
 */
#include "tools/wpg2gen/wpg2_records.h"

namespace wpg2rec {

Bytes& Bytes::u8(uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    return *this;
}
// Bits above the low 16 are dropped, so 0x12345 is stored as 45 23.
Bytes& Bytes::u16(uint32_t x) { return u8(x & 0xFF).u8((x >> 8) & 0xFF); }
Bytes& Bytes::u32(uint32_t x) { return u16(x & 0xFFFF).u16(x >> 16); }
Bytes& Bytes::raw(const std::vector<uint8_t>& b) {
    v.insert(v.end(), b.begin(), b.end());
    return *this;
}
Bytes& Bytes::text(const std::string& s) {
    v.insert(v.end(), s.begin(), s.end());
    return *this;
}

namespace {

void PutNumber(std::vector<uint8_t>& out, uint32_t n) {
    if (n < 0xFF) {
        out.push_back(static_cast<uint8_t>(n));
    } else if (n < 0x8000) {
        out.push_back(0xFF);
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>(n >> 8));
    } else {
        // 70000 (0x11170) gives the high word 0x8001 and the bytes FF 01 80 70 11.
        uint32_t high = (n >> 16) | 0x8000;
        out.push_back(0xFF);
        out.push_back(static_cast<uint8_t>(high & 0xFF));
        out.push_back(static_cast<uint8_t>(high >> 8));
        out.push_back(static_cast<uint8_t>(n & 0xFF));
        out.push_back(static_cast<uint8_t>((n >> 8) & 0xFF));
    }
}

}  // namespace

Wpg2Writer::Wpg2Writer() {
    bytes = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x16, 2, 0, 0, 0, 0, 0};
}

// Extension and length both use the variable form, so the data has no fixed offset within a
// record.
Wpg2Writer& Wpg2Writer::record(uint8_t type, const Bytes& data, uint32_t extension, uint8_t cls) {
    bytes.push_back(cls);
    bytes.push_back(type);
    PutNumber(bytes, extension);
    PutNumber(bytes, static_cast<uint32_t>(data.size()));
    bytes.insert(bytes.end(), data.v.begin(), data.v.end());
    return *this;
}

Wpg2Writer& Wpg2Writer::start(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return record(0x01, Bytes().u16(1200).u16(1200).u8(0).pt(x1, y1).pt(x2, y2));
}

Wpg2Writer& Wpg2Writer::end() { return record(0x02, Bytes()); }

Wpg2Writer& Wpg2Writer::headerField(size_t offset, uint8_t value) {
    // Overwrites a byte already written, at any offset in the file; at() throws std::out_of_range
    // past the end.
    bytes.at(offset) = value;
    return *this;
}

}  // namespace wpg2rec
