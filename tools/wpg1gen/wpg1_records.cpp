/*
 * Builds WPG1 pictures in memory, byte by byte. The free functions return the data of one record,
 * or a piece of one, as Bytes; the caller hands it to Wpg1Writer, which puts type and length in
 * front and appends it to the file. The constructor has already written the header and the Start
 * record, so a caller adds its own records and then calls end() itself. Values are stored as
 * passed, without range checks.
 */
#include "tools/wpg1gen/wpg1_records.h"

namespace wpg1rec {

// 0xFF is the marker of the longer forms, so the value 255 itself already needs three bytes: FF FF
// 00. 300 (0x12C) gives FF 2C 01.
std::vector<uint8_t> Length(uint32_t n) {
    if (n < 0xFF) return {static_cast<uint8_t>(n)};
    if (n < 0x8000) return {0xFF, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
    // For 0x12345 the high word is 1 | 0x8000 = 0x8001, giving FF 01 80 45 23: high word first,
    // each word low byte first. n has to stay below 0x80000000, as bit 31 would fall on the flag
    // bit.
    uint32_t high = (n >> 16) | 0x8000;
    return {0xFF, static_cast<uint8_t>(high), static_cast<uint8_t>(high >> 8), static_cast<uint8_t>(n),
            static_cast<uint8_t>(n >> 8)};
}

Wpg1Writer::Wpg1Writer(uint16_t width, uint16_t height) {
    // Has to come before record(), which appends to these 16 bytes; the Start record therefore
    // begins at offset 16, and recordStarts[0] is 16.
    bytes = {0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x16, 1, 0, 0, 0, 0, 0};
    record(kStart, Bytes().u8(1).u8(0).u16(width).u16(height));
}

Wpg1Writer& Wpg1Writer::record(uint8_t type, const Bytes& data) {
    return recordWithLength(type, static_cast<uint32_t>(data.size()), data);
}

// The given length is never compared with data.size(), so a test can write a record that claims
// more or less than it holds. The offset is noted before the type byte is appended, so it points
// at that byte.
Wpg1Writer& Wpg1Writer::recordWithLength(uint8_t type, uint32_t length, const Bytes& data) {
    recordStarts.push_back(bytes.size());
    bytes.push_back(type);
    std::vector<uint8_t> l = Length(length);
    bytes.insert(bytes.end(), l.begin(), l.end());
    bytes.insert(bytes.end(), data.v.begin(), data.v.end());
    return *this;
}

Wpg1Writer& Wpg1Writer::end() { return record(kEnd, Bytes().u16(0)); }

Bytes FillAttributes(uint8_t style, uint8_t colour) { return Bytes().u8(style).u8(colour); }

Bytes LineAttributes(uint8_t style, uint8_t colour, uint16_t width) {
    return Bytes().u8(style).u8(colour).u16(width);
}

Bytes MarkerAttributes(uint8_t type, uint8_t colour, uint16_t size) {
    return Bytes().u8(type).u8(colour).u16(size);
}

Bytes Points(const std::vector<Point>& points) {
    Bytes b;
    // The count is a 16-bit word, so it matches the list only up to 65535 points.
    b.u16(static_cast<uint32_t>(points.size()));
    for (const Point& p : points) b.pt(p.x, p.y);
    return b;
}

Bytes Rectangle(int16_t x, int16_t y, int16_t w, int16_t h) { return Bytes().i16(x).i16(y).i16(w).i16(h); }

Bytes Ellipse(int16_t cx, int16_t cy, int16_t rx, int16_t ry, int16_t rotation, int16_t start,
              int16_t end, int16_t flags) {
    return Bytes().i16(cx).i16(cy).i16(rx).i16(ry).i16(rotation).i16(start).i16(end).i16(flags);
}

Bytes CurvedPolyline(uint32_t skip, const std::vector<Point>& points) {
    Bytes b;
    b.u32(skip);
    return b.raw(Points(points).v);
}

Bytes ColourMap(uint16_t start, const std::vector<Rgb>& colours) {
    Bytes b;
    // Counts colours, not bytes: two colours give the count 2 and six bytes of components.
    b.u16(start).u16(static_cast<uint32_t>(colours.size()));
    for (const Rgb& c : colours) b.u8(c[0]).u8(c[1]).u8(c[2]);
    return b;
}

// The size here is a plain 16-bit word, not the variable form of Length().
Bytes Subrecord(uint8_t type, const Bytes& data) {
    return Bytes().u8(type).u16(static_cast<uint32_t>(data.size())).raw(data.v);
}

Bytes StartFigure(uint32_t length, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
    return Bytes().u32(length).u16(0).i16(x1).i16(y1).i16(x2).i16(y2);
}

// The rows are appended untouched, so the caller passes them in the form the record is to hold.
Bytes Bitmap1(uint16_t width, uint16_t height, uint16_t depth, const Bytes& rows) {
    return Bytes().u16(width).u16(height).u16(depth).u16(75).u16(75).raw(rows.v);
}

Bytes Bitmap2(uint16_t angle, Point a, Point b, uint16_t width, uint16_t height, uint16_t depth,
              const Bytes& rows) {
    Bytes out;
    out.u16(angle).pt(a.x, a.y).pt(b.x, b.y);
    return out.raw(Bitmap1(width, height, depth, rows).v);
}

Bytes Text1(const std::string& text, int16_t x, int16_t y) {
    return Bytes().u16(static_cast<uint32_t>(text.size())).i16(x).i16(y).text(text);
}

Bytes TextAttributes(uint16_t height, uint16_t typeface, uint8_t horizontal, uint8_t vertical,
                     uint8_t colour, int16_t angle) {
    Bytes b;
    b.u16(0).u16(height);
    // Five zero words keep the typeface at byte 14 of the data, counted from 0.
    for (int i = 0; i < 5; ++i) b.u16(0);
    return b.u16(typeface).u8(0).u8(horizontal).u8(vertical).u8(colour).i16(angle);
}

Bytes Text2(uint32_t trailer, uint16_t angle, Point a, Point b, uint16_t size, uint8_t layout,
            const Bytes& codes) {
    Bytes out;
    out.u32(trailer).u16(angle).u16(0).pt(a.x, a.y).pt(b.x, b.y).u16(size).u16(0).u8(layout);
    return out.raw(codes.v);
}

Bytes FontChange(const std::array<uint8_t, 3>& key, uint16_t size, uint8_t style) {
    // After the code and sub-code: the length word (35), then 35 bytes in
    // which the key is at bytes 16-18, the size at 31-32, the style at 33
    // (counted from 1 after the sub-code).
    Bytes b;
    b.u8(0xD1).u8(1).u16(35);
    std::vector<uint8_t> f(35, 0);
    // f starts after the two-byte length word, so byte n of the count above is f[n - 3]: 16
    // becomes 13, 31 becomes 28 and 33 becomes 30.
    f[13] = key[0];
    f[14] = key[1];
    f[15] = key[2];
    f[28] = static_cast<uint8_t>(size);
    f[29] = static_cast<uint8_t>(size >> 8);
    f[30] = style;
    return b.raw(f);
}

// The length word 6 covers only the bytes after it; code, sub-code and the word itself make up the
// other four of the ten.
Bytes ColourChange(uint8_t colour) { return Bytes().u8(0xD1).u8(2).u16(6).u8(0).u8(colour).u16(0).u16(0); }

}  // namespace wpg1rec
