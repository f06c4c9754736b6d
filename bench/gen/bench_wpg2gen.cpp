// bench_wpg2gen: writes a large WPG2 picture for the benchmarks.
//
//   bench_wpg2gen PRIMITIVES OUT.wpg
//
// A 10 x 8 inch picture of exactly PRIMITIVES shapes taken in turn at
// random: open polylines, filled polygons, rectangles and ellipses, with a
// new pen or brush colour before about every third shape and a new pen
// width now and then. The bytes depend only on PRIMITIVES.
#include <vector>

#include "bench/gen/gen_output.h"
#include "bench/gen/prng.h"
#include "tools/wpg2gen/wpg2_records.h"

namespace {

using qpbench::Prng;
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

constexpr int32_t kWidth = 12000;
constexpr int32_t kHeight = 9600;
constexpr unsigned long long kMaxPrimitives = 100000000;

Bytes PenColour(Prng& rng) {
    return Bytes().u8(rng.below(256)).u8(rng.below(256)).u8(rng.below(256)).u8(0);
}
// A solid brush: gradient kind 0, the colour.
Bytes BrushColour(Prng& rng) {
    return Bytes().u8(0).u8(rng.below(256)).u8(rng.below(256)).u8(rng.below(256)).u8(0);
}

// A polyline of 3 to 8 points around a random centre; closed and filled
// when it is a polygon.
Bytes Poly(Prng& rng, bool polygon) {
    const int32_t cx = rng.between(600, kWidth - 600), cy = rng.between(600, kHeight - 600);
    const uint32_t points = polygon ? 3 + rng.below(5) : 3 + rng.below(6);
    Bytes d;
    d.u16(polygon ? kFramed | kClosed | kFilled : kFramed).u16(points);
    for (uint32_t i = 0; i < points; ++i) d.pt(cx + rng.between(-500, 500), cy + rng.between(-500, 500));
    return d;
}

// Corners, then corner radii 0.
Bytes Rectangle(Prng& rng) {
    const int32_t x = rng.between(0, kWidth - 1000), y = rng.between(0, kHeight - 1000);
    return Bytes().u16(kFramed | kFilled).pt(x, y).pt(x + rng.between(50, 1000), y + rng.between(50, 1000)).pt(0, 0);
}

// Centre, radii, start and end of a full turn, closed.
Bytes Ellipse(Prng& rng) {
    const int32_t rx = rng.between(30, 600), ry = rng.between(30, 600);
    const int32_t cx = rng.between(rx, kWidth - rx), cy = rng.between(ry, kHeight - ry);
    return Bytes().u16(kFramed | kClosed | kFilled).pt(cx, cy).pt(rx, ry).pt(rx, 0).pt(rx, 0).u16(0);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long primitives = 0;
    if (!qpbench::ParseCount(argc, argv, "bench_wpg2gen", kMaxPrimitives, &primitives)) return 2;

    Prng rng(qpbench::kSeed);
    Wpg2Writer w;
    w.start(0, 0, kWidth, kHeight)
        .record(kPenForeColour, Bytes().u8(0).u8(0).u8(0).u8(0))
        .record(kPenSize, Bytes().u16(12).u16(12));
    for (unsigned long long n = 0; n < primitives; ++n) {
        if (rng.oneIn(3)) w.record(kPenForeColour, PenColour(rng));
        if (rng.oneIn(3)) w.record(kBrushForeColour, BrushColour(rng));
        if (rng.oneIn(20)) {
            const uint32_t width = 6 + rng.below(60);
            w.record(kPenSize, Bytes().u16(width).u16(width));
        }
        switch (rng.below(4)) {
        case 0: w.record(kPolyline, Poly(rng, false)); break;
        case 1: w.record(kPolyline, Poly(rng, true)); break;
        case 2: w.record(kRectangle, Rectangle(rng)); break;
        default: w.record(kArc, Ellipse(rng)); break;
        }
    }
    w.end();

    return qpbench::WriteOutput("bench_wpg2gen", argv[2], w.bytes);
}
