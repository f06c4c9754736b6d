/*
 * Approximates a two-colour gradient with 32 flat bands laid over one another. fillGradient first
 * covers the parts with one colour, then works through discs, squares or half-planes, and each
 * band hides part of what was painted before it, so the order of the bands is what makes the
 * picture. Each region goes to paintRegion, which clips the parts to it and draws what is left
 * with a solid brush and no outline.
 */
#include <algorithm>
#include <cmath>

#include "pvgdi/wmf_draw.h"
#include "pvgdi/wmf_style.h"

namespace pvgdi::wmf {

namespace {

constexpr int kBands = 32;
constexpr int kCircleSides = 64;
// Reach of the regions meant to cover everything; it lies far outside the 16-bit range to which
// the points are clamped afterwards.
constexpr double kFar = 1e6;
constexpr double kPi = 3.14159265358979323846;

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    auto c = [t](uint8_t x, uint8_t y) { return static_cast<uint8_t>(std::lround(x + (y - x) * t)); };
    return Rgb{c(a.r, b.r), c(a.g, b.g), c(a.b, b.b)};
}

// The surviving parts go out in one polyPolygon call, so the fill mode in force can still cut
// holes. That mode is not set here.
void paintRegion(Painter& paint, const std::vector<std::vector<Point>>& parts, const std::vector<Point>& region,
                 const Rgb& colour) {
    std::vector<std::vector<IPoint>> clipped;
    for (const auto& part : parts) {
        std::vector<Point> c = clipToConvex(part, region);
        if (c.size() < 3) continue;
        std::vector<IPoint> ip;
        for (const Point& p : c) ip.push_back(IPoint{clamp16(p.x), clamp16(p.y)});
        clipped.push_back(std::move(ip));
    }
    if (clipped.empty()) return;
    paint.brush(solidBrush(colourRef(colour)));
    paint.polyPolygon(clipped);
}

// The half-plane of the points at or beyond the fraction t along start->end.
std::vector<Point> halfPlane(const Point& s, const Point& e, double t) {
    // The division by len needs two distinct points; fillGradient returns before this for lengths
    // up to 1e-9.
    double dx = e.x - s.x, dy = e.y - s.y, len = std::hypot(dx, dy);
    double ux = dx / len, uy = dy / len;
    Point o{s.x + dx * t, s.y + dy * t};
    Point n{-uy, ux};
    return {Point{o.x + n.x * kFar, o.y + n.y * kFar}, Point{o.x - n.x * kFar, o.y - n.y * kFar},
            Point{o.x - n.x * kFar + ux * kFar, o.y - n.y * kFar + uy * kFar},
            Point{o.x + n.x * kFar + ux * kFar, o.y + n.y * kFar + uy * kFar}};
}

std::vector<Point> disc(const Point& c, double r) {
    std::vector<Point> v;
    for (int i = 0; i < kCircleSides; ++i) {
        double t = 2 * kPi * i / kCircleSides;
        v.push_back(Point{c.x + r * std::cos(t), c.y + r * std::sin(t)});
    }
    return v;
}

// The corner itself is a vertex at f = 1, and quarter turns give the others: centre 0,0 with
// corner 10,0 yields 10,0, 0,10, -10,0 and 0,-10.
std::vector<Point> square(const Point& c, const Point& corner, double f) {
    Point v{(corner.x - c.x) * f, (corner.y - c.y) * f};
    return {Point{c.x + v.x, c.y + v.y}, Point{c.x - v.y, c.y + v.x}, Point{c.x - v.x, c.y - v.y},
            Point{c.x + v.y, c.y - v.x}};
}

}  // namespace

void fillGradient(Painter& paint, const Point& start, const Point& end, const Rgb& a, const Rgb& b, int32_t type,
                  const std::vector<std::vector<Point>>& parts) {
    paint.pen(nullPen());
    double len = std::hypot(end.x - start.x, end.y - start.y);
    const std::vector<Point> everything = {Point{-kFar, -kFar}, Point{kFar, -kFar}, Point{kFar, kFar},
                                           Point{-kFar, kFar}};
    // Written as a negation so that a NaN length also ends in the flat fill.
    if (!(len > 1e-9)) {
        paintRegion(paint, parts, everything, a);
        return;
    }
    if (type == 0 || type == 2) {
        // From the outside in: b at the end's distance, a at the start.
        paintRegion(paint, parts, everything, b);
        for (int i = 0; i < kBands; ++i) {
            double f = 1.0 - static_cast<double>(i) / kBands;
            std::vector<Point> region = type == 0 ? disc(start, len * f) : square(start, end, f);
            paintRegion(paint, parts, region, mix(b, a, (i + 0.5) / kBands));
        }
        return;
    }
    // This first band also covers all that lies before the start, and the last half-plane runs on
    // past the end. Band 16 begins at t = 0.5 with a mix of 16.5/32.
    paintRegion(paint, parts, everything, mix(a, b, 0.5 / kBands));
    for (int i = 1; i < kBands; ++i) {
        double t = static_cast<double>(i) / kBands;
        paintRegion(paint, parts, halfPlane(start, end, t), mix(a, b, (i + 0.5) / kBands));
    }
}

}  // namespace pvgdi::wmf
