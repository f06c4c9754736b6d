// A small writer of WPG1 pictures, shared by the reader's tests and the
// benchmark generator.
//
// What the writer puts down, little-endian throughout:
//   file header, 16 bytes: FF 'W' 'P' 'C', 32-bit offset of the first
//     record (16), product type 1, file type 0x16, major version 1, minor
//     version 0, 16-bit encryption key 0, 16-bit reserved 0;
//   records: type byte, data length, data. The length is one byte below
//     0xFF; else 0xFF and a 16-bit word below 0x8000; else 0xFF, the word
//     with bit 15 set holding the high 15 bits, and a second word with the
//     low 16 bits;
//   the Start record (0x0F): version and flags bytes, picture width and
//     height in 1/1200 inch.
// Record data is built with wpg2rec::Bytes (u8, u16, i16, u32, pt).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/wpg2gen/wpg2_records.h"

namespace wpg1rec {

using Bytes = wpg2rec::Bytes;
using Rgb = std::array<uint8_t, 3>;
struct Point {
    int16_t x, y;
};

enum : uint8_t {
    kFill = 0x01,
    kLine = 0x02,
    kMarker = 0x03,
    kPolymarker = 0x04,
    kLineRecord = 0x05,
    kPolyline = 0x06,
    kRectangle = 0x07,
    kPolygon = 0x08,
    kEllipse = 0x09,
    kBitmap1 = 0x0B,
    kText1 = 0x0C,
    kTextAttributes = 0x0D,
    kColourMap = 0x0E,
    kStart = 0x0F,
    kEnd = 0x10,
    kCurvedPolyline = 0x13,
    kBitmap2 = 0x14,
    kStartFigure = 0x15,
    kText2 = 0x18,
    kSettings = 0x19,
};

// The variable-length number of a record header.
std::vector<uint8_t> Length(uint32_t n);

class Wpg1Writer {
public:
    // The header and the Start record of a picture of width x height.
    explicit Wpg1Writer(uint16_t width = 1200, uint16_t height = 1200);
    Wpg1Writer& record(uint8_t type, const Bytes& data);
    // A record whose header gives length while data holds what it holds.
    Wpg1Writer& recordWithLength(uint8_t type, uint32_t length, const Bytes& data);
    Wpg1Writer& end();
    std::vector<uint8_t> bytes;
    std::vector<size_t> recordStarts;  // offset of every record, the Start record first
};

Bytes FillAttributes(uint8_t style, uint8_t colour);
Bytes LineAttributes(uint8_t style, uint8_t colour, uint16_t width);
Bytes MarkerAttributes(uint8_t type, uint8_t colour, uint16_t size);
// A point count and the points (polymarker, polyline, polygon).
Bytes Points(const std::vector<Point>& points);
Bytes Rectangle(int16_t x, int16_t y, int16_t w, int16_t h);
Bytes Ellipse(int16_t cx, int16_t cy, int16_t rx, int16_t ry, int16_t rotation, int16_t start,
              int16_t end, int16_t flags);
Bytes CurvedPolyline(uint32_t skip, const std::vector<Point>& points);
Bytes ColourMap(uint16_t start, const std::vector<Rgb>& colours);
// One sub-record of a settings record: type, 16-bit size, data.
Bytes Subrecord(uint8_t type, const Bytes& data);
Bytes StartFigure(uint32_t length, int16_t x1, int16_t y1, int16_t x2, int16_t y2);
Bytes Bitmap1(uint16_t width, uint16_t height, uint16_t depth, const Bytes& rows);
Bytes Bitmap2(uint16_t angle, Point a, Point b, uint16_t width, uint16_t height, uint16_t depth,
              const Bytes& rows);
Bytes Text1(const std::string& text, int16_t x, int16_t y);
Bytes TextAttributes(uint16_t height, uint16_t typeface, uint8_t horizontal, uint8_t vertical,
                     uint8_t colour, int16_t angle);
// The 21-byte header of a type 2 text, then its codes.
Bytes Text2(uint32_t trailer, uint16_t angle, Point a, Point b, uint16_t size, uint8_t layout,
            const Bytes& codes);
// The 39-byte font change code with its key bytes, size and style byte.
Bytes FontChange(const std::array<uint8_t, 3>& key, uint16_t size, uint8_t style);
// The 10-byte colour change code.
Bytes ColourChange(uint8_t colour);

}  // namespace wpg1rec
