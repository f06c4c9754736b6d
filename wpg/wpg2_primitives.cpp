/*
 * Draws lines, splines, curves, rectangles and arcs from their records. ShapeRecord reads the
 * object header and picks the shape's function, which reads its points and stops there if the
 * container hides its children. In the first pass a shape sends nothing and at most widens a
 * gradient box; in the second it sets fill, edge or line and sends its transformed points as
 * slots. Inside a compound polygon the container holds the closed figure open, so shapes open none
 * of their own and end a figure part instead. The gradient boxes form a list in the state, looked
 * up by record key.
 */
#include "wpg/wpg2_primitives.h"

#include <new>

#include "pvgdi/pvgdi9.h"
#include "wpg/wpg2_attributes.h"
#include "wpg/wpg2_input.h"
#include "wpg/wpg2_objects.h"
#include "wpg/wpg2_output.h"

namespace wpg2 {
namespace {

// A point list for one record, freed with it.
struct PointList {
    Pt* points = nullptr;
    ~PointList() { delete[] points; }
};

bool Gathers(const Wpg2ImportState* st) {
    uint16_t f = st->objectFlags;
    // A gathering compound polygon takes in its parts whatever their own flags say; outside one, a
    // shape must be closed and filled while a gradient brush is set.
    return ((f & kClosed) && (f & kFilled) && st->scanGradientBrush) || st->compoundGathers;
}

bool InCompound(const Wpg2ImportState* st) { return st->compoundDepth > 0; }

void EndPartInCompound(Wpg2ImportState* st) {
    if (InCompound(st)) PV_EndFigurePart(st->picture);
}

// Sends points as slots: a list of count slots made for the call.
template <typename Fn>
int16_t WithSlots(Wpg2ImportState* st, const Pt* points, uint32_t count, Fn fn) {
    PVPoint* slots = new (std::nothrow) PVPoint[count ? count : 1];
    if (!slots) return Report(st, kErrNoMemory);
    for (uint32_t i = 0; i < count; ++i) slots[i] = ToSlot(st, points[i]);
    fn(slots);
    // The slots live only until here, so fn must finish with them during its call.
    delete[] slots;
    return 0;
}

// Reads a 16-bit count and the points that follow it (count x per points).
// The list is refused when its points pass the record's end.
int16_t ReadPointList(Wpg2ImportState* st, uint32_t per, uint32_t extra, uint16_t* count,
                      PointList* list) {
    int16_t r = ReadU16(st, count);
    if (r) return r;
    uint32_t n = static_cast<uint32_t>(*count) * per;
    // Checked before the allocation, so a large count in a short file cannot ask for memory its
    // data does not back. In 16-bit precision, 65535 curves of 3 points need 196605 * 4 = 786420
    // bytes.
    if ((r = RequireHeld(st, static_cast<uint64_t>(n) * PointBytes(st)))) return r;
    // The places past n are not read from the file. Polycurve asks for extra ones to close its
    // curve.
    list->points = new (std::nothrow) Pt[n + extra + 1];
    if (!list->points) return Report(st, kErrNoMemory);
    return ReadPoints(st, list->points, n);
}

void RectangleCorners(const Pt& a, const Pt& b, Pt out[4]) {
    out[0] = Pt{a.x, a.y};
    out[1] = Pt{a.x, b.y};
    out[2] = Pt{b.x, b.y};
    out[3] = Pt{b.x, a.y};
}

int16_t RectangleAsPolygon(Wpg2ImportState* st, const Pt& a, const Pt& b) {
    Pt corners[4];
    RectangleCorners(a, b, corners);
    // All four corners are transformed, since two opposite ones no longer describe a rectangle
    // after a rotation or a skew.
    TransformPoints(st, corners, 4);
    if (st->firstPass) return ExtendGradientBox(st, corners, 4);
    return WithSlots(st, corners, 4, [&](const PVPoint* s) { PV_Polygon(st->picture, 4, s); });
}

void RoundedRectangleAsArcs(Wpg2ImportState* st, const Pt& a, const Pt& b, const Pt& radii) {
    double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y, rx = radii.x, ry = radii.y;
    // Each row is one corner: arc start, arc end, centre. For a box from (0, 0) to (100, 50) with
    // radii 10 and 5, the first row is (0, 5), (10, 0), (10, 5). The rows go round the box in one
    // direction, so each arc ends on the side where the next one starts.
    Pt p[12] = {
        {x1, y1 + ry}, {x1 + rx, y1}, {x1 + rx, y1 + ry},
        {x2 - rx, y1}, {x2, y1 + ry}, {x2 - rx, y1 + ry},
        {x2, y2 - ry}, {x2 - rx, y2}, {x2 - rx, y2 - ry},
        {x1 + rx, y2}, {x1, y2 - ry}, {x1 + rx, y2 - ry},
    };
    TransformPoints(st, p, 12);
    if (!InCompound(st)) PV_BeginClosedFigure(st->picture);
    for (int c = 0; c < 4; ++c) {
        const Pt& s = p[3 * c];
        const Pt& e = p[3 * c + 1];
        const Pt& m = p[3 * c + 2];
        // The slots are the centre, the ends of two half axes, then start and end relative to the
        // centre. The differences are taken after the transformation, so a translation cancels
        // out.
        PVPoint arc[5] = {ToSlot(st, m), ToSlot(st, s), ToSlot(st, e),
                          ToSlot(st, Pt{s.x - m.x, s.y - m.y}), ToSlot(st, Pt{e.x - m.x, e.y - m.y})};
        PV_EllipticalArc(st->picture, arc);
    }
    if (!InCompound(st)) PV_EndClosedFigure(st->picture);
}

int16_t Polyline(Wpg2ImportState* st) {
    uint16_t n = 0;
    PointList list;
    int16_t r = ReadPointList(st, 1, 0, &n, &list);
    if (r || !ChildrenVisible(st)) return r;
    TransformPoints(st, list.points, n);
    uint16_t f = st->objectFlags;
    // The same limit as for the polygon below: two points enclose no area and need no gradient
    // box.
    if (st->firstPass) return n > 2 && Gathers(st) ? ExtendGradientBox(st, list.points, n) : 0;
    // A closed line of two points falls through to the next branch and is drawn as a plain line if
    // it is framed.
    if ((f & kClosed) && n > 2) {
        FillSettings(st);
        EdgeSettings(st);
        r = WithSlots(st, list.points, n, [&](const PVPoint* s) { PV_Polygon(st->picture, n, s); });
    } else if ((f & kFramed) && n >= 2) {
        LineSettings(st);
        r = WithSlots(st, list.points, n, [&](const PVPoint* s) { PV_Polyline(st->picture, n, s); });
    } else {
        return 0;
    }
    EndPartInCompound(st);
    return r;
}

int16_t Polyspline(Wpg2ImportState* st) {
    uint16_t n = 0;
    PointList list;
    int16_t r = ReadPointList(st, 1, 0, &n, &list);
    if (r || !ChildrenVisible(st)) return r;
    TransformPoints(st, list.points, n);
    uint16_t f = st->objectFlags;
    if (st->firstPass) return n >= 2 && Gathers(st) ? ExtendGradientBox(st, list.points, n) : 0;
    if (n < 2) return 0;
    auto send = [&](const PVPoint* s) { PV_Polyspline(st->picture, n, s); };
    if (f & kClosed) {
        FillSettings(st);
        EdgeSettings(st);
        // PV_Polyspline sends only the curve, so outside a compound polygon the closed figure has
        // to be opened and ended here.
        if (!InCompound(st)) PV_BeginClosedFigure(st->picture);
        r = WithSlots(st, list.points, n, send);
        if (!InCompound(st)) PV_EndClosedFigure(st->picture);
    } else if (f & kFramed) {
        LineSettings(st);
        r = WithSlots(st, list.points, n, send);
    } else {
        return 0;
    }
    EndPartInCompound(st);
    return r;
}

int16_t Polycurve(Wpg2ImportState* st) {
    uint16_t n = 0;
    PointList list;
    // Each node takes three points: the control point before it, the node and the control point
    // after it.
    int16_t r = ReadPointList(st, 3, 3, &n, &list);
    if (r || !ChildrenVisible(st)) return r;
    uint32_t total = 3u * n;
    TransformPoints(st, list.points, total);
    uint16_t f = st->objectFlags;
    // Control points count too, so the box can be wider than the curve itself.
    if (st->firstPass) return n >= 1 && Gathers(st) ? ExtendGradientBox(st, list.points, total) : 0;
    Pt* from = list.points + 1;  // the first node
    if ((f & kClosed) && n >= 1) {
        // Repeats the first control point and the first node at the end, which adds the segment
        // back to the start. With n = 2 there are 6 points; sending from index 1 gives 7, that is,
        // one node plus 3 for each of two segments.
        list.points[total] = list.points[0];
        list.points[total + 1] = list.points[1];
        uint32_t count = total + 1;
        FillSettings(st);
        EdgeSettings(st);
        if (!InCompound(st)) PV_BeginClosedFigure(st->picture);
        r = WithSlots(st, from, count,
                      [&](const PVPoint* s) { PV_Polycurve(st->picture, static_cast<int32_t>(count), s, 3); });
        if (!InCompound(st)) PV_EndClosedFigure(st->picture);
    } else if ((f & kFramed) && n >= 2) {
        // Leaves out the control point before the first node and the one after the last. With n =
        // 2, 4 points remain: one segment. A single node has no segment, hence the test for n >=
        // 2.
        uint32_t count = total - 2;
        LineSettings(st);
        r = WithSlots(st, from, count,
                      [&](const PVPoint* s) { PV_Polycurve(st->picture, static_cast<int32_t>(count), s, 3); });
    } else {
        return 0;
    }
    EndPartInCompound(st);
    return r;
}

int16_t Rectangle(Wpg2ImportState* st) {
    Pt p[3];
    int16_t r = ReadPoints(st, p, 3);
    if (r || !ChildrenVisible(st)) return r;
    // One radius of zero is enough to make the corners square.
    bool rounded = p[2].x != 0 && p[2].y != 0;
    if (st->firstPass) return Gathers(st) ? RectangleAsPolygon(st, p[0], p[1]) : 0;
    FillSettings(st);
    EdgeSettings(st);
    // A linear transformation can turn or skew the sides, so the rectangle is then sent as
    // transformed points or arcs and not as two corners.
    if (CurrentlyLinear(st)) {
        if (rounded)
            RoundedRectangleAsArcs(st, p[0], p[1], p[2]);
        else if ((r = RectangleAsPolygon(st, p[0], p[1])))
            return r;
    } else {
        // Only the corners are transformed: the radii in p[2] are lengths, and a translation would
        // falsify them.
        TransformPoints(st, p, 2);
        if (rounded) {
            PVPoint slots[3] = {ToSlot(st, p[0]), ToSlot(st, p[1]), ToSlot(st, p[2])};
            PV_RectangleWithRadii(st->picture, slots);
        } else {
            PVPoint slots[2] = {ToSlot(st, p[0]), ToSlot(st, p[1])};
            PV_Rectangle(st->picture, slots);
        }
    }
    EndPartInCompound(st);
    return 0;
}

int16_t Arc(Wpg2ImportState* st) {
    Pt p[4];  // centre, radii, start and end relative to the centre
    uint16_t flags = 0;
    int16_t r = ReadPoints(st, p, 4);
    if (!r) r = ReadU16(st, &flags);
    if (r || !ChildrenVisible(st)) return r;
    const Pt c = p[0], radii = p[1];
    if (st->firstPass) {
        if (!Gathers(st)) return 0;
        // The box spans the whole ellipse, even if the arc covers only a part of it.
        return RectangleAsPolygon(st, Pt{c.x - radii.x, c.y - radii.y}, Pt{c.x + radii.x, c.y + radii.y});
    }
    // Start and end are made absolute so that they go through the same transformation as the
    // centre, which is subtracted again below. With centre (100, 100), start (50, 0) and a shift
    // of (10, 0), the start goes to (160, 100) and back to (50, 0).
    Pt q[5] = {c, {c.x + radii.x, c.y}, {c.x, c.y + radii.y}, {c.x + p[2].x, c.y + p[2].y},
               {c.x + p[3].x, c.y + p[3].y}};
    // Equal start and end mean a full ellipse, which needs only the centre and the two half-axis
    // ends.
    if (p[2].x == p[3].x && p[2].y == p[3].y) {
        TransformPoints(st, q, 3);
        FillSettings(st);
        EdgeSettings(st);
        PVPoint slots[3] = {ToSlot(st, q[0]), ToSlot(st, q[1]), ToSlot(st, q[2])};
        PV_Ellipse(st->picture, slots);
    } else {
        TransformPoints(st, q, 5);
        PVPoint slots[5] = {ToSlot(st, q[0]), ToSlot(st, q[1]), ToSlot(st, q[2]),
                            ToSlot(st, Pt{q[3].x - q[0].x, q[3].y - q[0].y}),
                            ToSlot(st, Pt{q[4].x - q[0].x, q[4].y - q[0].y})};
        if (st->objectFlags & kClosed) {
            FillSettings(st);
            EdgeSettings(st);
            PV_EllipticalArcClose(st->picture, slots, static_cast<int16_t>(flags & 1));
        } else {
            LineSettings(st);
            PV_EllipticalArc(st->picture, slots);
        }
    }
    EndPartInCompound(st);
    return 0;
}

}  // namespace

int16_t ShapeRecord(Wpg2ImportState* st) {
    int16_t r = ReadObjectHeader(st);
    if (r) return r;
    switch (st->recordType) {
    case kPolyline: return Polyline(st);
    case kPolyspline: return Polyspline(st);
    case kPolycurve: return Polycurve(st);
    case kRectangle: return Rectangle(st);
    case kArc: return Arc(st);
    default: return 0;
    }
}

GradientBox* NewGradientBox(Wpg2ImportState* st, uint32_t key) {
    GradientBox* box = new (std::nothrow) GradientBox;
    if (!box) {
        Report(st, kErrNoMemory);
        return nullptr;
    }
    box->record = key;
    // Added at the tail, so the list keeps the order of creation. The state owns the box until
    // FreeGradientBoxes.
    if (st->lastBox)
        st->lastBox->next = box;
    else
        st->boxes = box;
    st->lastBox = box;
    return box;
}

const GradientBox* FindGradientBox(const Wpg2ImportState* st, uint32_t key) {
    for (const GradientBox* b = st->boxes; b; b = b->next)
        if (b->record == key) return b;
    return nullptr;
}

int16_t ExtendGradientBox(Wpg2ImportState* st, const Pt* points, uint32_t count) {
    // Parts of a gathering compound polygon widen its one box; any other shape gets a new box
    // under its own record start.
    GradientBox* box = st->compoundGathers ? st->compoundBox : nullptr;
    if (!box) {
        box = NewGradientBox(st, st->recordStart);
        if (!box) return kErrNoMemory;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const Pt& p = points[i];
        if (p.x < box->x1) box->x1 = p.x;
        if (p.x > box->x2) box->x2 = p.x;
        if (p.y < box->y1) box->y1 = p.y;
        if (p.y > box->y2) box->y2 = p.y;
    }
    return 0;
}

void FreeGradientBoxes(Wpg2ImportState* st) {
    GradientBox* b = st->boxes;
    while (b) {
        GradientBox* next = b->next;
        delete b;
        b = next;
    }
    st->boxes = st->lastBox = nullptr;
}

}  // namespace wpg2
