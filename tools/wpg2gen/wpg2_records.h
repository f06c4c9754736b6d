// A small writer of WPG2 records, shared by the example generator and the
// reader's tests.
//
// What the writer puts down, little-endian throughout:
//   file header, 16 bytes: FF 'W' 'P' 'C', 32-bit offset of the first
//     record (16), product type 1, file type 0x16, major version 2, minor
//     version 0, 16-bit encryption key 0, 16-bit reserved 0;
//   records: class byte, type byte, extension (the number of child
//     records that follow), data length, data. Extension and length are
//     variable-length numbers: one byte below 0xFF; else 0xFF and a 16-bit
//     word below 0x8000; else 0xFF, the word with bit 15 set holding the
//     high 15 bits, and a second word with the low 16 bits.
// Record data is built with Bytes: u8, u16, i16, u32 append one value;
// pt appends a point of a 16-bit picture (two signed 16-bit values).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace wpg2rec {

struct Bytes {
    std::vector<uint8_t> v;
    Bytes& u8(uint32_t x);
    Bytes& u16(uint32_t x);
    Bytes& i16(int32_t x) { return u16(static_cast<uint16_t>(x)); }
    Bytes& u32(uint32_t x);
    Bytes& pt(int32_t x, int32_t y) { return i16(x).i16(y); }
    Bytes& raw(const std::vector<uint8_t>& b);
    Bytes& text(const std::string& s);
    size_t size() const { return v.size(); }
};

class Wpg2Writer {
public:
    Wpg2Writer();
    // A record of the given class (4 for objects, 3 for picture settings).
    Wpg2Writer& record(uint8_t type, const Bytes& data, uint32_t extension = 0, uint8_t cls = 4);
    // Start WPG: 1200 units per inch, 16-bit precision, the picture box.
    Wpg2Writer& start(int32_t x1 = 0, int32_t y1 = 0, int32_t x2 = 1000, int32_t y2 = 1000);
    Wpg2Writer& end();
    // The header's check fields.
    Wpg2Writer& headerField(size_t offset, uint8_t value);
    std::vector<uint8_t> bytes;
};

// Object header flags.
enum : uint16_t { kFramed = 0x8000, kClosed = 0x4000, kFilled = 0x2000, kTranslate = 0x0002, kScale = 0x0008 };

// Record types of the objects and attributes the generators draw with.
enum : uint8_t {
    kTextData = 0x0F,
    kPolyline = 0x15,
    kRectangle = 0x18,
    kArc = 0x19,
    kTextLine = 0x1C,
    kPenForeColour = 0x25,
    kPenSize = 0x2B,
    kBrushForeColour = 0x31,
};

}  // namespace wpg2rec
