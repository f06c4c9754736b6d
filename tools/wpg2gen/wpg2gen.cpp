// wpg2gen: writes the project's example WPG2 picture, examples/shapes.wpg.
//
//   wpg2gen OUT.wpg
//
// A 4 x 3 inch picture at 1200 units per inch: a red rectangle, a blue
// ellipse, a green pentagon, an orange zigzag polyline, all framed in
// black but the zigzag, and a line of dark blue text. The committed file is
// what `make demo` converts; a test checks that this program still writes
// exactly those bytes, so a change here goes together with a new
// examples/shapes.wpg.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/wpg2gen/wpg2_records.h"

namespace {

using wpg2rec::Bytes;
using wpg2rec::kClosed;
using wpg2rec::kFilled;
using wpg2rec::kFramed;
using wpg2rec::Wpg2Writer;

using wpg2rec::kArc;
using wpg2rec::kBrushForeColour;
using wpg2rec::kPenForeColour;
using wpg2rec::kPenSize;
using wpg2rec::kPolyline;
using wpg2rec::kRectangle;
using wpg2rec::kTextData;
using wpg2rec::kTextLine;

Bytes PenColour(uint8_t r, uint8_t g, uint8_t b) { return Bytes().u8(r).u8(g).u8(b).u8(0); }
// A solid brush (gradient kind 0); text takes the brush colour too.
Bytes BrushColour(uint8_t r, uint8_t g, uint8_t b) { return Bytes().u8(0).u8(r).u8(g).u8(b).u8(0); }

// A face-name function: its parts (family, style, two empty) as 16-bit
// characters, each ended by 0.
Bytes Face(const std::vector<std::string>& parts) {
    Bytes name;
    for (const auto& p : parts) {
        for (char c : p) name.u16(static_cast<uint8_t>(c));
        name.u16(0);
    }
    return Bytes().u8(0xD4).u8(0x1A).u16(static_cast<uint32_t>(5 + name.size())).u8(0).raw(name.v);
}

// A size function, in fiftieths of a point.
Bytes Size(uint16_t fiftieths) { return Bytes().u8(0xD4).u8(0x1B).u16(9).u8(0).u16(0).u16(fiftieths); }

std::vector<uint8_t> ShapesPicture() {
    Wpg2Writer w;
    w.start(0, 0, 4800, 3600)
        .record(kPenForeColour, PenColour(0, 0, 0))
        .record(kPenSize, Bytes().u16(24).u16(24))
        // Rectangle, lower left.
        .record(kBrushForeColour, BrushColour(220, 40, 40))
        .record(kRectangle, Bytes().u16(kFramed | kFilled).pt(300, 300).pt(2000, 1500).pt(0, 0))
        // Ellipse, lower right: centre, radii, start and end of a full turn, closed.
        .record(kBrushForeColour, BrushColour(40, 80, 220))
        .record(kArc, Bytes().u16(kFramed | kClosed | kFilled).pt(3500, 900).pt(1000, 600).pt(1000, 0).pt(1000, 0).u16(0))
        // Pentagon, upper left.
        .record(kBrushForeColour, BrushColour(40, 170, 60))
        .record(kPolyline, Bytes()
                               .u16(kFramed | kClosed | kFilled)
                               .u16(5)
                               .pt(1150, 2900)
                               .pt(1800, 2450)
                               .pt(1550, 1750)
                               .pt(750, 1750)
                               .pt(500, 2450))
        // Zigzag, upper right, thick and orange.
        .record(kPenForeColour, PenColour(240, 140, 0))
        .record(kPenSize, Bytes().u16(60).u16(60))
        .record(kPolyline, Bytes()
                               .u16(kFramed)
                               .u16(6)
                               .pt(2600, 1800)
                               .pt(2950, 2700)
                               .pt(3300, 1800)
                               .pt(3650, 2700)
                               .pt(4000, 1800)
                               .pt(4350, 2700))
        // One line of text along the top: left, baseline.
        .record(kBrushForeColour, BrushColour(20, 20, 110))
        .record(kTextLine, Bytes().u16(0).u16(0).pt(400, 3150).u8(0).u8(3), 1)
        .record(kTextData, Bytes().raw(Face({"Arial", "Regular", "", ""}).v).raw(Size(1400).v).text("Quillpad shapes"))
        .end();
    return w.bytes;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wpg2gen OUT.wpg\n");
        return 2;
    }
    std::vector<uint8_t> bytes = ShapesPicture();
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    ok = std::fclose(out) == 0 && ok;
    if (!ok) {
        std::fprintf(stderr, "wpg2gen: could not write %s\n", argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
