// The metafile writer: replays the recorded elements in order, keeping the
// attribute state as the recorder did, and draws each primitive with the
// attributes in force. Closed figures are gathered into poly-polygons.
// Records go into chunks as they are made; the header's counts are kept
// as they are emitted.
#include "pvgdi/wmf_writer.h"

#include <cmath>
#include <functional>

#include "pvgdi/pvgdi9.h"
#include "pvgdi/wmf_draw.h"
#include "pvgdi/wmf_style.h"

namespace pvgdi {

namespace {

using namespace wmf;

// One pass over the elements produces the bytes. buildMetafile makes a Replayer, whose run writes
// the mapping records, then gives each element to element() and afterwards to st_.apply(), so that
// drawing sees the state left by earlier elements. Lines and closed shapes go through line() and
// shape(), which collect VDC outlines in part_ and parts_ while a figure is open and otherwise
// draw at once through paint_ into mf_. endFigure() then draws the collected parts as one area
// with the state saved when the figure began.
constexpr int kEllipseSteps = 64;
constexpr double kPi = 3.14159265358979323846;
// 16 << 20 is 16,777,216 bytes; run accepts a metafile of exactly this size and refuses one byte
// more.
constexpr size_t kMaxMetafileBytes = 16u << 20;
constexpr int16_t kGradientBackgroundEscape = -45;

// Tells whether GDI's upright ellipse can stand for the one spanned by a and b: one vector must
// lie along x and the other along y, in either order. (5, 0) with (0, 3) passes; (3, 3) with (-3,
// 3) does not, although it spans a circle, and is then drawn as a polygon.
bool isAxisAligned(const Point& a, const Point& b) {
    const double eps = 1e-9;
    return (std::fabs(a.y) < eps && std::fabs(b.x) < eps) || (std::fabs(a.x) < eps && std::fabs(b.y) < eps);
}

Point sub(const Point& a, const Point& b) { return Point{a.x - b.x, a.y - b.y}; }

class Replayer {
public:
    // map_ is built from the elements here, before run starts reading, because a consuming replay
    // frees them. paint_ is declared after mf_, so the metafile it is given has already been
    // constructed.
    Replayer(ElementStore& elements, bool consume, const State& finalState)
        : elements_(elements), consume_(consume), map_(finalState, elements), paint_(mf_) {}

    // A false from inside or just after the loop leaves out untouched, but the last check can fail
    // with out already filled, so the caller must go by the return value.
    bool run(MetafileResult& out) {
        mf_.add(Record(META_SETMAPMODE).word(MM_ANISOTROPIC));
        mf_.add(Record(META_SETWINDOWORG).word(0).word(0));
        // Metafile records hold the arguments of the GDI call in reverse order, hence height
        // before width.
        mf_.add(Record(META_SETWINDOWEXT).word(map_.windowHeight()).word(map_.windowWidth()));
        paint_.bkMode(BK_TRANSPARENT);
        paint_.fillMode(FILL_ALTERNATE);
        {
            ElementStore::Reader in(elements_, consume_);
            Element e;
            while (in.next(e)) {
                // A failed element is neither drawn nor applied, so it cannot change the
                // attributes of those after it.
                if (e.failed) continue;
                // Drawing comes before apply, and element() relies on it: the end of an outermost
                // figure is recognised by a depth that is still 1, and its beginning by a depth
                // that is still 0.
                element(e);
                st_.apply(e);
                if (mf_.size() > kMaxMetafileBytes) return false;
            }
        }
        // The end-of-picture element flushes the text too; this call covers a recording that stops
        // without one.
        text_.flush(paint_);
        if (mf_.size() > kMaxMetafileBytes) return false;
        out.bytes = mf_.finish();
        out.box[0] = 0;
        out.box[1] = 0;
        out.box[2] = map_.windowWidth();
        out.box[3] = map_.windowHeight();
        out.unitsPerInch = map_.unitsPerInch();
        return out.bytes.size() <= kMaxMetafileBytes;
    }

private:
    ElementStore& elements_;
    bool consume_;
    Mapping map_;
    Metafile mf_;
    Painter paint_;
    // Starts as a default State and is built up by the replay; the final state given to the
    // constructor goes to map_ alone.
    State st_;
    TextRuns text_;
    // the closed figure being gathered
    State figState_;
    // Finished parts, in VDC.
    std::vector<std::vector<Point>> parts_;
    // The part still being joined from successive lines; closePart moves it to parts_.
    std::vector<Point> part_;

    bool inFigure() const { return st_.figureDepth > 0; }

    std::vector<IPoint> mapped(const std::vector<Point>& v) const { return map_.map(v); }

    // c, rx and ry are in logical units. Centre (100, 50) with radii 20 and 10 gives left 80, top
    // 40, right 120, bottom 60.
    IRect box(const Point& c, double rx, double ry) const {
        return IRect{clamp16(c.x - rx), clamp16(c.y - ry), clamp16(c.x + rx), clamp16(c.y + ry)};
    }

    void backgroundRect(const Rgb& colour) {
        paint_.pen(nullPen());
        paint_.brush(solidBrush(colourRef(colour)));
        // GDI leaves out the right and bottom edges of a rectangle drawn with a null pen, so each
        // is moved out by one: a window 1000 wide is filled to 1001.
        paint_.rectangle(IRect{0, 0, static_cast<int16_t>(map_.windowWidth() + 1),
                               static_cast<int16_t>(map_.windowHeight() + 1)});
    }

    // The corners are already logical units, which is what fillGradient is given in area() as
    // well.
    std::vector<std::vector<Point>> windowParts() const {
        double w = map_.windowWidth(), h = map_.windowHeight();
        return {{Point{0, 0}, Point{w, 0}, Point{w, h}, Point{0, h}}};
    }

    void gradientBackground() {
        const GradientBackground& g = st_.gradientBackground;
        // colour2 is passed first and colour1 second; exchanging them would turn the gradient
        // round.
        fillGradient(paint_, map_.logical(g.start), map_.logical(g.end), g.colour2, g.colour1, g.type, windowParts());
    }

    // Fills and outlines an area whose outline is parts (VDC); native
    // draws it with the brush and pen selected.
    void area(const State& s, const std::vector<std::vector<Point>>& parts, const std::function<void()>& native) {
        // The fill mode stays selected in the metafile from one record to the next, so it is set
        // again for each area.
        paint_.fillMode(s.fillRule == FillRule::Winding ? FILL_WINDING : FILL_ALTERNATE);
        if (s.interiorStyle == 6) {
            std::vector<std::vector<Point>> logical;
            for (const auto& part : parts) {
                std::vector<Point> l;
                for (const Point& p : part) l.push_back(map_.logical(p));
                logical.push_back(std::move(l));
            }
            fillGradient(paint_, map_.logical(s.gradient.start), map_.logical(s.gradient.end),
                         s.colour(s.gradient.colourA), s.colour(s.gradient.colourB), s.gradient.type, logical);
            if (!s.edgeVisible) return;
            // The gradient has already filled the area. With a null brush, native adds just the
            // edge and does not paint over it.
            paint_.brush(nullBrush());
            paint_.pen(edgePen(s, map_));
            native();
            return;
        }
        // In opaque mode GDI paints the gaps of hatched brushes and broken pens with the
        // background colour, so that colour is needed in this mode alone.
        paint_.bkMode(s.transparent ? BK_TRANSPARENT : BK_OPAQUE);
        if (!s.transparent) paint_.bkColour(colourRef(s.colour(s.auxColour)));
        paint_.brush(fillBrush(s));
        paint_.pen(edgePen(s, map_));
        native();
    }

    void line(const std::vector<Point>& points) {
        if (inFigure()) {
            for (const Point& p : points) {
                // Drops a point equal to the one before it, so lines that meet join without a
                // doubled vertex: (0, 0)-(10, 0) followed by (10, 0)-(10, 10) gives three points.
                // The comparison is exact.
                if (!part_.empty() && part_.back().x == p.x && part_.back().y == p.y) continue;
                part_.push_back(p);
            }
            return;
        }
        paint_.pen(linePen(st_, map_));
        paint_.polyline(mapped(points));
    }

    void closePart() {
        // A part of fewer than two points is dropped. No closing point is added, since polygon
        // records close themselves.
        if (part_.size() >= 2) parts_.push_back(part_);
        part_.clear();
    }

    // A closed shape: a part of the figure, or an area of its own.
    void shape(const std::vector<Point>& outline, const std::function<void()>& native) {
        if (inFigure()) {
            closePart();
            parts_.push_back(outline);
            return;
        }
        area(st_, {outline}, native);
    }

    void polygon(const std::vector<Point>& points) {
        shape(points, [&] { paint_.polygon(mapped(points)); });
    }

    void rectangle(const Element& e) {
        const Point &p1 = e.points[0], &p2 = e.points[1];
        std::vector<Point> outline = {p1, Point{p2.x, p1.y}, p2, Point{p1.x, p2.y}};
        IPoint a = map_.map(p1), b = map_.map(p2);
        // The corners may come in any order and y is flipped by the mapping, so left, top, right
        // and bottom are sorted out after mapping.
        IRect r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        // A rounded rectangle without its third point, which holds the radii, is drawn with square
        // corners.
        if (e.number == PV_EL_RECTANGLE || e.points.size() < 3) {
            shape(outline, [&] { paint_.rectangle(r); });
            return;
        }
        double rx = std::fabs(e.points[2].x), ry = std::fabs(e.points[2].y);
        double w = std::fabs(p2.x - p1.x) / 2, h = std::fabs(p2.y - p1.y) / 2;
        // Radii are held to half the sides, so that opposite corners cannot overlap: a width of 10
        // turns a radius of 8 into 5.
        rx = std::min(rx, w);
        ry = std::min(ry, h);
        double x1 = std::min(p1.x, p2.x), x2 = std::max(p1.x, p2.x), y1 = std::min(p1.y, p2.y), y2 = std::max(p1.y, p2.y);
        std::vector<Point> round;
        // The centres follow the angle, from the corner of largest x and y round by quarter turns.
        // Quarter q spans q * 90 to (q + 1) * 90 degrees, and joining the end of one arc to the
        // start of the next makes the straight sides.
        const Point centres[4] = {{x2 - rx, y2 - ry}, {x1 + rx, y2 - ry}, {x1 + rx, y1 + ry}, {x2 - rx, y1 + ry}};
        for (int q = 0; q < 4; ++q) {
            auto arc = ellipsePoints(centres[q], Point{rx, 0}, Point{0, ry}, q * kPi / 2, (q + 1) * kPi / 2, 8);
            round.insert(round.end(), arc.begin(), arc.end());
        }
        // GDI wants the full width and height of the corner ellipse, hence twice the radii.
        int16_t dw = clamp16(map_.length(2 * rx)), dh = clamp16(map_.length(2 * ry));
        shape(round, [&] { paint_.roundRect(r, dw, dh); });
    }

    // Ellipses and arcs: centre c, conjugate half-diameters a and b (VDC).
    void ellipse(const Point& c, const Point& a, const Point& b) {
        std::vector<Point> outline = ellipsePoints(c, a, b, 0, 2 * kPi, kEllipseSteps);
        // The last point, after a full turn, falls on the first, and the polygon closes by itself.
        outline.pop_back();
        Point A = map_.vector(a), B = map_.vector(b);
        if (isAxisAligned(A, B)) {
            // One of the two x components is zero and one of the two y components too, so each sum
            // is the half-size whichever vector is horizontal: (0, 30) and (20, 0) give 20 and 30.
            IRect r = box(map_.logical(c), std::fabs(A.x) + std::fabs(B.x), std::fabs(A.y) + std::fabs(B.y));
            shape(outline, [&] { paint_.ellipse(r); });
        } else {
            polygon(outline);
        }
    }

    // close: -1 open, 0 pie, 1 chord.
    void arc(const Point& c, const Point& a, const Point& b, const Point& sv, const Point& ev, int32_t close) {
        double t0 = ellipseParameter(a, b, sv);
        double t1 = arcEnd(t0, ellipseParameter(a, b, ev));
        std::vector<Point> points = ellipsePoints(c, a, b, t0, t1, kEllipseSteps);
        Point A = map_.vector(a), B = map_.vector(b);
        if (close < 0) {
            // An open arc inside a figure has to become points of the current part, and a tilted
            // one has no GDI record, so both go out as lines.
            if (inFigure() || !isAxisAligned(A, B)) {
                line(points);
                return;
            }
            paint_.pen(linePen(st_, map_));
            nativeArc(META_ARC, c, A, B, points);
            return;
        }
        std::vector<Point> outline = points;
        // With the centre appended, the closing edges run from the arc's end to the centre and
        // back to its start. A chord closes straight from end to start.
        if (close == 0) outline.push_back(c);
        if (!isAxisAligned(A, B)) {
            polygon(outline);
            return;
        }
        shape(outline, [&] { nativeArc(close == 0 ? META_PIE : META_CHORD, c, A, B, points); });
    }

    // c is in VDC, while A and B are already logical vectors.
    void nativeArc(uint16_t function, const Point& c, const Point& A, const Point& B, const std::vector<Point>& points) {
        IRect r = box(map_.logical(c), std::fabs(A.x) + std::fabs(B.x), std::fabs(A.y) + std::fabs(B.y));
        IPoint s = map_.map(points.front()), e = map_.map(points.back());
        // GDI draws counter-clockwise on the display (y down).
        bool counterClockwise = A.x * B.y - A.y * B.x < 0;
        if (counterClockwise) {
            paint_.arc(function, r, s, e);
        } else {
            paint_.arc(function, r, e, s);
        }
    }

    void endFigure() {
        closePart();
        std::vector<std::vector<Point>> parts = std::move(parts_);
        // A moved-from vector has no specified content, so it is emptied before the next figure
        // uses it.
        parts_.clear();
        if (parts.empty()) return;
        std::vector<std::vector<IPoint>> ip;
        for (const auto& p : parts) ip.push_back(mapped(p));
        // The parts go out in one record, so the fill rule works between them and an inner part
        // can make a hole.
        area(figState_, parts, [&] { paint_.polyPolygon(ip); });
    }

    // Elements with too few points or values draw nothing, and run still applies them to the
    // state.
    void element(const Element& e) {
        const auto& pts = e.points;
        switch (e.number) {
        case PV_EL_BEGIN_PICTURE_BODY:
            if (st_.hasBackground) backgroundRect(st_.background);
            break;
        case PV_EL_BACKGROUND_COLOUR:
            if (st_.inBody && e.ints.size() >= 3) {
                // The colour comes from the element because st_ does not hold it yet. In the body
                // this repaints the whole window over what was drawn before; ahead of the body it
                // is left to the state and painted when the body begins.
                backgroundRect(Rgb{static_cast<uint8_t>(e.ints[0]), static_cast<uint8_t>(e.ints[1]),
                                   static_cast<uint8_t>(e.ints[2])});
            }
            break;
        case PV_EL_INQUIRE_ELEMENT:
            if (e.ints.size() >= 3 && e.ints[0] == PV_EL_ESCAPE && e.ints[1] == kGradientBackgroundEscape &&
                (e.ints[2] == 1 || e.ints[2] == 2) && st_.hasGradientBackground) {
                gradientBackground();
            }
            break;
        case PV_EL_POLYLINE: line(pts); break;
        case PV_EL_POLYMARKER: drawMarkers(paint_, map_, st_, pts); break;
        case PV_EL_POLYGON: polygon(pts); break;
        case PV_EL_POLYSPLINE: line(flattenSpline(pts)); break;
        case PV_EL_POLYCURVE: line(flattenBezier(pts)); break;
        case PV_EL_RECTANGLE:
        case PV_EL_RECTANGLE_WITH_RADII:
            if (pts.size() >= 2) rectangle(e);
            break;
        case PV_EL_CIRCLE:
            if (pts.size() >= 1 && !e.reals.empty()) {
                ellipse(pts[0], Point{e.reals[0], 0}, Point{0, e.reals[0]});
            }
            break;
        case PV_EL_ELLIPSE:
            // The second and third points are ends of half-diameters, made relative to the centre:
            // (15, 10) about (10, 10) becomes (5, 0).
            if (pts.size() >= 3) ellipse(pts[0], sub(pts[1], pts[0]), sub(pts[2], pts[0]));
            break;
        case PV_EL_CIRCULAR_ARC_CENTRE:
        case PV_EL_CIRCULAR_ARC_CENTRE_CLOSE:
            if (pts.size() >= 3 && !e.reals.empty()) {
                double r = e.reals[0];
                int32_t close = e.number == PV_EL_CIRCULAR_ARC_CENTRE ? -1 : (e.ints.empty() ? 0 : e.ints[0]);
                // The last two points are direction vectors from the centre, so unlike the ends of
                // half-diameters they are passed on as they are.
                arc(pts[0], Point{r, 0}, Point{0, r}, pts[1], pts[2], close);
            }
            break;
        case PV_EL_ELLIPTICAL_ARC:
        case PV_EL_ELLIPTICAL_ARC_CLOSE:
            if (pts.size() >= 5) {
                int32_t close = e.number == PV_EL_ELLIPTICAL_ARC ? -1 : (e.ints.empty() ? 0 : e.ints[0]);
                arc(pts[0], sub(pts[1], pts[0]), sub(pts[2], pts[0]), pts[3], pts[4], close);
            }
            break;
        case PV_EL_TEXT:
            if (pts.size() >= 1 && !e.strings.empty() && !e.ints.empty()) {
                text_.text(st_, map_, pts[0], e.ints[0] != 0, e.strings[0], paint_);
            }
            break;
        case PV_EL_APPEND_TEXT:
            if (!e.strings.empty() && !e.ints.empty()) text_.append(st_, map_, e.ints[0] != 0, e.strings[0], paint_);
            break;
        case PV_EL_CELL_ARRAY: drawCellArray(paint_, map_, st_, e); break;
        case PV_EL_BEGIN_CLOSED_FIGURE:
            // A nested begin must not discard the parts gathered so far or replace the saved
            // attributes.
            if (!inFigure()) {
                figState_ = st_;
                parts_.clear();
                part_.clear();
            }
            break;
        case PV_EL_END_FIGURE_PART:
            if (inFigure()) closePart();
            break;
        case PV_EL_END_CLOSED_FIGURE:
            if (st_.figureDepth == 1) endFigure();
            break;
        case PV_EL_END_PICTURE: text_.flush(paint_); break;
        default: break;
        }
    }
};

}  // namespace

// Exceptions, such as running out of memory, end as false. A consuming build may have freed
// elements by then, so the same store cannot be counted on for another try.
bool buildMetafile(const State& finalState, ElementStore& elements, bool consume, MetafileResult& out) {
    try {
        Replayer r(elements, consume, finalState);
        return r.run(out);
    } catch (...) {
        return false;
    }
}

}  // namespace pvgdi
