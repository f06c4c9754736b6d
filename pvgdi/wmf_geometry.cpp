/*
 * Turns picture coordinates into the 16-bit, y-down logical units of a metafile, and reduces
 * curves to point lists. A Mapping is fixed once from the picture's state, or from a scan of its
 * elements, and then converts points, directions and lengths with one scale. The free functions
 * work on doubles and don't depend on the Mapping, so shapes can be flattened or clipped at full
 * precision and rounded last. Rounding happens in clamp16, which the point mapping uses for each
 * coordinate.
 */
#include "pvgdi/wmf_geometry.h"

#include <algorithm>
#include <cmath>

#include "pvgdi/pvgdi9.h"

namespace pvgdi::wmf {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxWindow = 32767;
constexpr int kBezierSteps = 16;
constexpr int kSplineSteps = 8;

// The first finite point sets both corners and any; until then lo and hi hold nothing of use.
// Points with an infinite or NaN coordinate are left out, since one would spoil the whole box.
void growBox(const Point& p, Point& lo, Point& hi, bool& any) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    if (!any) {
        lo = hi = p;
        any = true;
        return;
    }
    lo.x = std::min(lo.x, p.x);
    lo.y = std::min(lo.y, p.y);
    hi.x = std::max(hi.x, p.x);
    hi.y = std::max(hi.y, p.y);
}

}  // namespace

int16_t clamp16(double v) {
    if (!std::isfinite(v)) return 0;
    // Halves round upwards: 2.5 gives 3 and -2.5 gives -2. The range is tested before the cast
    // because converting an out-of-range double to int16_t is undefined.
    double r = std::floor(v + 0.5);
    if (r < -32768) return -32768;
    if (r > 32767) return 32767;
    return static_cast<int16_t>(r);
}

// The area comes from the declared extent if it is finite, else from the box around the drawn
// points, else from 0 to 1000 both ways. The scan reads through the stored elements, so they must
// all be recorded before this runs.
Mapping::Mapping(const State& s, ElementStore& elements) {
    Point e1{0, 0}, e2{1000, 1000};
    if (s.hasExtent && std::isfinite(s.extent[0].x) && std::isfinite(s.extent[0].y) &&
        std::isfinite(s.extent[1].x) && std::isfinite(s.extent[1].y)) {
        e1 = s.extent[0];
        e2 = s.extent[1];
    } else {
        Point lo, hi;
        bool any = false;
        ElementStore::Reader in(elements, false);
        Element e;
        while (in.next(e)) {
            // Failed elements and non-primitives are left out so that their points can't stretch
            // the box.
            if (e.failed || !isPrimitive(e.number)) continue;
            for (const Point& p : e.points) growBox(p, lo, hi, any);
        }
        if (any) {
            e1 = lo;
            e2 = hi;
        }
    }
    double dx = e2.x - e1.x, dy = e2.y - e1.y;
    sx_ = dx < 0 ? -1 : 1;
    sy_ = dy < 0 ? -1 : 1;
    // The first corner's x and the second corner's y become logical (0,0). With an extent from
    // (0,0) to (1000,500), the point (0,500) maps to (0,0) and (1000,0) to (1000,500). The signs
    // keep this true for extents that run backwards.
    origin_ = Point{e1.x, e2.y};
    // Both end coordinates count as inside, so 0 to 1000 is 1001 units wide.
    double w = std::floor(std::fabs(dx)) + 1, h = std::floor(std::fabs(dy)) + 1;
    if (s.hasWindow) {
        double ww = static_cast<double>(s.window[2]) - s.window[0];
        double wh = static_cast<double>(s.window[3]) - s.window[1];
        // A window less than one unit wide or high is ignored. A usable one replaces the size
        // only; the origin stays with the extent.
        if (ww >= 1 && wh >= 1) {
            w = ww;
            h = wh;
        }
    }
    double biggest = std::max(w, h);
    // One factor for both axes keeps the proportions: a size of 65534 by 100 gives 0.5 and becomes
    // 32767 by 50.
    k_ = biggest > kMaxWindow ? kMaxWindow / biggest : 1;
    width_ = clamp16(std::max(1.0, w * k_));
    height_ = clamp16(std::max(1.0, h * k_));
    if (s.hasScaling && s.mmPerUnit > 0) {
        // An inch is 25.4 mm, so 0.01 mm per unit gives 2540 units per inch, or 1270 when k_ is
        // 0.5. The clamp keeps the value at 1 or more and within 16 bits.
        double upi = std::floor(25.4 / s.mmPerUnit * k_ + 0.5);
        upi_ = static_cast<uint16_t>(std::min(65535.0, std::max(1.0, upi)));
    }
}

Point Mapping::logical(const Point& v) const {
    return Point{(v.x - origin_.x) * sx_ * k_, (origin_.y - v.y) * sy_ * k_};
}

IPoint Mapping::map(const Point& v) const {
    Point l = logical(v);
    return IPoint{clamp16(l.x), clamp16(l.y)};
}

std::vector<IPoint> Mapping::map(const std::vector<Point>& v) const {
    std::vector<IPoint> out;
    out.reserve(v.size());
    for (const Point& p : v) out.push_back(map(p));
    return out;
}

// A direction has no position, so the origin is left out; y is negated because logical y grows
// downwards.
Point Mapping::vector(const Point& v) const { return Point{v.x * sx_ * k_, -v.y * sy_ * k_}; }

double Mapping::length(double v) const { return v * k_; }

// Gives n + 1 points, both ends included, on c + a cos t + b sin t. a and b need not be
// perpendicular, and t is the curve's parameter, not the angle seen from the centre.
std::vector<Point> ellipsePoints(const Point& c, const Point& a, const Point& b, double t0, double t1, int n) {
    std::vector<Point> out;
    if (n < 1) n = 1;
    out.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        double t = t0 + (t1 - t0) * i / n;
        out.push_back(Point{c.x + a.x * std::cos(t) + b.x * std::sin(t), c.y + a.y * std::cos(t) + b.y * std::sin(t)});
    }
    return out;
}

// Finds the t at which ellipsePoints leaves the centre in direction d. For a = (2,0), b = (0,1), d
// = (2,1), u and v are both 1 and t is pi/4, though the direction itself has an angle of about
// 0.46.
double ellipseParameter(const Point& a, const Point& b, const Point& d) {
    // Solve [a b] (u, v) = d for (u, v) = (cos t, sin t) up to a factor.
    double det = a.x * b.y - a.y * b.x;
    // When a and b are parallel or zero, the equations have no single solution, so the plain angle
    // of d is used.
    if (std::fabs(det) < 1e-12) return std::atan2(d.y, d.x);
    double u = (d.x * b.y - d.y * b.x) / det;
    double v = (a.x * d.y - a.y * d.x) / det;
    return std::atan2(v, u);
}

// Shifts t1 by whole turns into the range above t0 and up to t0 + 2 pi. Equal angles therefore
// give a full turn, not an empty arc. Both values must be finite.
double arcEnd(double t0, double t1) {
    while (t1 <= t0) t1 += 2 * kPi;
    while (t1 > t0 + 2 * kPi) t1 -= 2 * kPi;
    return t1;
}

std::vector<Point> flattenBezier(const std::vector<Point>& p) {
    std::vector<Point> out;
    if (p.empty()) return out;
    out.push_back(p[0]);
    // Each segment shares its first point with the end of the one before, so i moves by 3. Seven
    // points make two segments and 1 + 2 * 16 = 33 output points; points left over after the last
    // full segment are dropped.
    for (size_t i = 0; i + 3 < p.size(); i += 3) {
        const Point &p0 = p[i], &p1 = p[i + 1], &p2 = p[i + 2], &p3 = p[i + 3];
        for (int s = 1; s <= kBezierSteps; ++s) {
            double t = static_cast<double>(s) / kBezierSteps, u = 1 - t;
            double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            out.push_back(Point{a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y});
        }
    }
    return out;
}

// A Catmull-Rom curve, which passes through each given point. Four points give 1 + 3 * 8 = 25;
// fewer than three come back unchanged.
std::vector<Point> flattenSpline(const std::vector<Point>& p) {
    if (p.size() < 3) return p;
    std::vector<Point> out;
    out.push_back(p[0]);
    for (size_t i = 0; i + 1 < p.size(); ++i) {
        // The first and last spans lack an outer neighbour, so the end point itself stands in for
        // it.
        const Point& p0 = p[i == 0 ? 0 : i - 1];
        const Point& p1 = p[i];
        const Point& p2 = p[i + 1];
        const Point& p3 = p[i + 2 < p.size() ? i + 2 : i + 1];
        for (int s = 1; s <= kSplineSteps; ++s) {
            double t = static_cast<double>(s) / kSplineSteps, t2 = t * t, t3 = t2 * t;
            auto f = [&](double a0, double a1, double a2, double a3) {
                return 0.5 * (2 * a1 + (-a0 + a2) * t + (2 * a0 - 5 * a1 + 4 * a2 - a3) * t2 +
                              (-a0 + 3 * a1 - 3 * a2 + a3) * t3);
            };
            out.push_back(Point{f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    return out;
}

// Sutherland-Hodgman clipping: the subject is cut by one edge of the clip polygon after another.
// The second polygon must be convex, and with fewer than three points the result is empty.
std::vector<Point> clipToConvex(const std::vector<Point>& subject, const std::vector<Point>& convex) {
    std::vector<Point> out = subject;
    if (convex.size() < 3) return {};
    // Orientation of the clip polygon, so that "inside" is the same side
    // whichever way it winds.
    double area = 0;
    for (size_t i = 0; i < convex.size(); ++i) {
        const Point& a = convex[i];
        const Point& b = convex[(i + 1) % convex.size()];
        area += a.x * b.y - b.x * a.y;
    }
    double sign = area < 0 ? -1 : 1;
    for (size_t i = 0; i < convex.size() && !out.empty(); ++i) {
        const Point& a = convex[i];
        const Point& b = convex[(i + 1) % convex.size()];
        // Zero or more means on the edge's line or on the inner side; sign makes that hold for
        // both windings.
        auto side = [&](const Point& p) { return sign * ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)); };
        std::vector<Point> in = std::move(out);
        // A moved-from vector has unspecified contents, so it is cleared before being filled
        // again.
        out.clear();
        for (size_t j = 0; j < in.size(); ++j) {
            const Point& cur = in[j];
            const Point& prev = in[(j + in.size() - 1) % in.size()];
            double sc = side(cur), sp = side(prev);
            if (sc >= 0) {
                if (sp < 0) {
                    // The crossing lies where side reaches zero: sp = -1 and sc = 3 give t = 0.25.
                    // The two values lie on different sides here, so the divisor can't be zero.
                    double t = sp / (sp - sc);
                    out.push_back(Point{prev.x + (cur.x - prev.x) * t, prev.y + (cur.y - prev.y) * t});
                }
                out.push_back(cur);
            } else if (sp >= 0) {
                double t = sp / (sp - sc);
                out.push_back(Point{prev.x + (cur.x - prev.x) * t, prev.y + (cur.y - prev.y) * t});
            }
        }
    }
    return out;
}

}  // namespace pvgdi::wmf
