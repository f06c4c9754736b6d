// bench_wpg1gen: writes a large WPG1 picture for the benchmarks.
//
//   bench_wpg1gen PRIMITIVES OUT.wpg
//
// A 10 x 8 inch picture with a 256-colour map, then exactly PRIMITIVES
// shapes taken in turn at random: polylines, polygons, rectangles and
// ellipses, with new line or fill attributes before about every third
// shape. The bytes depend only on PRIMITIVES.
#include <vector>

#include "bench/gen/gen_output.h"
#include "bench/gen/prng.h"
#include "tools/wpg1gen/wpg1_records.h"

namespace {

using qpbench::Prng;
using namespace wpg1rec;

constexpr int32_t kWidth = 12000;
constexpr int32_t kHeight = 9600;
constexpr unsigned long long kMaxPrimitives = 100000000;

int16_t Coord(int32_t v) { return static_cast<int16_t>(v); }

// 3 to 8 points around a random centre.
Bytes Poly(Prng& rng) {
    const int32_t cx = rng.between(600, kWidth - 600), cy = rng.between(600, kHeight - 600);
    std::vector<Point> points(3 + rng.below(6));
    for (Point& p : points) p = {Coord(cx + rng.between(-500, 500)), Coord(cy + rng.between(-500, 500))};
    return Points(points);
}

Bytes RandomRectangle(Prng& rng) {
    const int32_t x = rng.between(0, kWidth - 1000), y = rng.between(0, kHeight - 1000);
    return Rectangle(Coord(x), Coord(y), Coord(rng.between(50, 1000)), Coord(rng.between(50, 1000)));
}

// A full ellipse, now and then turned.
Bytes RandomEllipse(Prng& rng) {
    const int32_t rx = rng.between(30, 600), ry = rng.between(30, 600);
    const int32_t r = rx > ry ? rx : ry;
    const int32_t cx = rng.between(r, kWidth - r), cy = rng.between(r, kHeight - r);
    return Ellipse(Coord(cx), Coord(cy), Coord(rx), Coord(ry), Coord(rng.oneIn(4) ? rng.below(360) : 0), 0, 360, 0);
}

}  // namespace

int main(int argc, char** argv) {
    unsigned long long primitives = 0;
    if (!qpbench::ParseCount(argc, argv, "bench_wpg1gen", kMaxPrimitives, &primitives)) return 2;

    Prng rng(qpbench::kSeed);
    Wpg1Writer w(kWidth, kHeight);
    std::vector<Rgb> map(256);
    for (Rgb& c : map) c = {static_cast<uint8_t>(rng.below(256)), static_cast<uint8_t>(rng.below(256)),
                            static_cast<uint8_t>(rng.below(256))};
    map[15] = {255, 255, 255};  // the background
    w.record(kColourMap, ColourMap(0, map)).record(kLine, LineAttributes(1, 0, 12));
    for (unsigned long long n = 0; n < primitives; ++n) {
        if (rng.oneIn(3)) w.record(kLine, LineAttributes(static_cast<uint8_t>(1 + rng.below(6)),
                                                         static_cast<uint8_t>(rng.below(256)),
                                                         static_cast<uint16_t>(6 + rng.below(60))));
        if (rng.oneIn(3)) w.record(kFill, FillAttributes(rng.oneIn(4) ? static_cast<uint8_t>(2 + rng.below(20)) : 1,
                                                         static_cast<uint8_t>(rng.below(256))));
        switch (rng.below(4)) {
        case 0: w.record(kPolyline, Poly(rng)); break;
        case 1: w.record(kPolygon, Poly(rng)); break;
        case 2: w.record(kRectangle, RandomRectangle(rng)); break;
        default: w.record(kEllipse, RandomEllipse(rng)); break;
        }
    }
    w.end();

    return qpbench::WriteOutput("bench_wpg1gen", argv[2], w.bytes);
}
