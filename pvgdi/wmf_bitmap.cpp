// Cell arrays as StretchDIB records: the colour table in force, rows
// bottom-up, mirrored when the first row runs right to left.
#include <algorithm>

#include "pvgdi/wmf_draw.h"
#include "pvgdi/wmf_style.h"

namespace pvgdi::wmf {

namespace {

// The leftmost cell sits in the highest bits of its byte. For 2 bits and x = 5, byte 1 is shifted
// right by 6 - 2 = 4. Any depth not listed is read as three bytes, returned as 0xRRGGBB.
uint32_t cellAt(const uint8_t* row, int32_t x, uint32_t bits) {
    switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 2: return (row[x / 4] >> (6 - 2 * (x % 4))) & 3;
    case 4: return (row[x / 2] >> (x % 2 ? 0 : 4)) & 15;
    case 8: return row[x];
    default: {
        const uint8_t* p = row + 3 * x;
        return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];  // R, G, B
    }
    }
}

// The 1-bit and 4-bit cases only OR bits in, so the row must start out zeroed. There is no 2-bit
// case because drawCellArray widens such cells to 4 bits.
void putCell(uint8_t* row, int32_t x, uint32_t bits, uint32_t v) {
    switch (bits) {
    case 1:
        if (v) row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
        break;
    case 4: row[x / 2] = static_cast<uint8_t>(row[x / 2] | (v & 15) << (x % 2 ? 0 : 4)); break;
    case 8: row[x] = static_cast<uint8_t>(v); break;
    default: {
        uint8_t* p = row + 3 * x;  // B, G, R
        p[0] = static_cast<uint8_t>(v);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v >> 16);
    }
    }
}

}  // namespace

void drawCellArray(Painter& paint, const Mapping& m, const State& s, const Element& e) {
    if (e.points.size() < 3 || e.ints.size() < 3) return;
    const int32_t nx = e.ints[0], ny = e.ints[1];
    // The depth is stored as a negative bit count: -8 means 8 bits per cell.
    const uint32_t bits = static_cast<uint32_t>(-e.ints[2]);
    // The upper limit lets both counts fit the int16_t arguments of stretchDib.
    if (nx <= 0 || ny <= 0 || nx > 32767 || ny > 32767) return;
    const uint32_t inRow = cellRowBytes(static_cast<uint32_t>(nx), bits);
    // Data shorter than ny full rows draws nothing, which keeps cellAt from reading past the end.
    if (e.bytes.size() < static_cast<size_t>(inRow) * static_cast<size_t>(ny)) return;
    const uint16_t outBits = static_cast<uint16_t>(bits == 2 ? 4 : bits);
    const uint32_t outRow = cellRowBytes(static_cast<uint32_t>(nx), outBits);

    // p is the corner where the first cell lies, q the opposite corner, and r shows which way the
    // rows run.
    IPoint p = m.map(e.points[0]), q = m.map(e.points[1]), r = m.map(e.points[2]);
    IRect dest{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
    // A rectangle that rounding has collapsed is widened to one unit, so that it still covers
    // something.
    if (dest.right == dest.left) ++dest.right;
    if (dest.bottom == dest.top) ++dest.bottom;
    const bool mirror = r.x < p.x;
    // Logical y grows downwards, so the first row is on top when p is not below q.
    const bool firstRowAtTop = p.y <= q.y;

    std::vector<uint8_t> rows(static_cast<size_t>(outRow) * static_cast<size_t>(ny), 0);
    for (int32_t y = 0; y < ny; ++y) {
        const uint8_t* in = e.bytes.data() + static_cast<size_t>(y) * inRow;
        // Rows are stored from the bottom up: with ny = 3 and the first row on top, input row 0
        // goes to stored row 2.
        int32_t dibRow = firstRowAtTop ? ny - 1 - y : y;
        uint8_t* out = rows.data() + static_cast<size_t>(dibRow) * outRow;
        // Mirroring reverses the cells here and leaves the rectangle alone: with nx = 4, cell 0
        // lands in column 3.
        for (int32_t x = 0; x < nx; ++x) putCell(out, mirror ? nx - 1 - x : x, outBits, cellAt(in, x, bits));
    }
    std::vector<Rgb> colours;
    // Cells of up to 8 bits are indexes and need the table, 1 << bits entries of it; deeper cells
    // carry their own colour.
    if (bits <= 8) {
        for (int32_t i = 0; i < (1 << bits); ++i) colours.push_back(s.colour(i));
    }
    paint.stretchDib(dest, static_cast<int16_t>(nx), static_cast<int16_t>(ny),
                     packDib(nx, ny, outBits, colours, rows));
}

}  // namespace pvgdi::wmf
