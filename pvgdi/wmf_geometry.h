// Geometry of the metafile: the mapping of the picture's VDC space onto
// the metafile's logical space (y flipped, 16-bit), and the flattening of
// ellipses, arcs, curves and splines into points.
#pragma once

#include <cstdint>
#include <vector>

#include "pvgdi/element_store.h"
#include "pvgdi/picture_model.h"

namespace pvgdi::wmf {

struct IPoint {
    int16_t x = 0;
    int16_t y = 0;
};

// VDC (y up, the extent's first corner at the lower left) to logical
// units (y down, 0,0 at the top left of the window). One VDC unit is k
// logical units; k is 1 unless the window would pass 16 bits.
class Mapping {
public:
    Mapping(const State& finalState, ElementStore& elements);
    Point logical(const Point& vdc) const;
    IPoint map(const Point& vdc) const;
    std::vector<IPoint> map(const std::vector<Point>& vdc) const;
    // A direction or size in VDC into logical units.
    Point vector(const Point& v) const;
    double length(double vdc) const;
    int16_t windowWidth() const { return width_; }
    int16_t windowHeight() const { return height_; }
    uint16_t unitsPerInch() const { return upi_; }

private:
    Point origin_;
    double sx_ = 1, sy_ = 1, k_ = 1;
    int16_t width_ = 1, height_ = 1;
    uint16_t upi_ = 0;
};

int16_t clamp16(double v);

// Points c + a cos t + b sin t for t from t0 to t1 (inclusive) in n steps.
std::vector<Point> ellipsePoints(const Point& c, const Point& a, const Point& b, double t0, double t1, int n);
// The parameter t whose direction from the centre is dir: a cos t + b sin t
// points along dir.
double ellipseParameter(const Point& a, const Point& b, const Point& dir);
// The end of an arc going from t0 with t increasing: t1 in (t0, t0 + 2 pi].
double arcEnd(double t0, double t1);
// Cubic Bezier segments (3k + 1 points), flattened.
std::vector<Point> flattenBezier(const std::vector<Point>& p);
// A Catmull-Rom spline through the points, flattened.
std::vector<Point> flattenSpline(const std::vector<Point>& p);
// Sutherland-Hodgman: the subject clipped to a convex polygon.
std::vector<Point> clipToConvex(const std::vector<Point>& subject, const std::vector<Point>& convex);

}  // namespace pvgdi::wmf
