// Attribute records and drawing primitives of the WPG1 reader.
#include <cmath>
#include <new>

#include "pvgdi/pvgdi9.h"
#include "wpg/wpg1_colours.h"
#include "wpg/wpg1_handlers.h"
#include "wpg/wpg1_input.h"
#include "wpg/wpg1_tables.h"

namespace wpg1 {
namespace {

// Bounds the memory a polyline needs, whatever its count.
constexpr uint32_t kPolylinePiece = 2048;
constexpr double kRadiansPerDegree = 0.017453292522222223;

// A list of points sized for its count, freed with its owner.
struct PointList {
    // Owned by this object alone: a copy of the struct would free the array twice.
    PVPoint* points = nullptr;
    ~PointList() { delete[] points; }
};

// Reads count points into a new list. The points must lie in the record.
int16_t ReadPointList(Wpg1ImportState* st, uint32_t count, PointList* list) {
    // Checked before allocating, so a false count cannot ask for more than the record could fill.
    // The 64-bit product cannot wrap.
    if (uint64_t{count} * 4u > RecordLeft(st)) return Report(st, kErrRead);
    // The list must be new, as an earlier array would not be freed here. A count of 0 still gets
    // one slot, so null means only that memory ran out.
    list->points = new (std::nothrow) PVPoint[count ? count : 1];
    if (!list->points) return Report(st, kErrNoMemory);
    for (uint32_t i = 0; i < count; ++i) {
        int16_t r = ReadPoint(st, &list->points[i]);
        if (r) return r;
    }
    return 0;
}

// Puts the 8 by 8 pattern of a style at table index style + 15, the index ReadFillAttributes later
// selects. The flag makes this happen once for each style, on first use.
void DefineFillPattern(Wpg1ImportState* st, uint8_t style) {
    PVPICTURE pic = st->picture;
    PV_Transparency(pic, 0);
    PV_AuxiliaryColour(pic, 0);
    PV_PatternTable(pic, style + 15, 8, 8, 0, FillPatternOf(style));
    st->patternDefined[style] = true;
}

}  // namespace

int16_t ReadFillAttributes(Wpg1ImportState* st) {
    uint8_t style = 0, colour = 0;
    int16_t r = ReadU8(st, &style);
    if (!r) r = ReadU8(st, &colour);
    if (r) return r;
    // The table has to be out before an attribute refers to one of its indexes; it is sent even
    // when the style turns out to be 0.
    if ((r = EnsureColourTable(st))) return r;
    PVPICTURE pic = st->picture;
    // The colour byte is read but has no effect for this style.
    if (style == 0) {
        PV_InteriorStyle(pic, 4);
        return 0;
    }
    // Style 255 fills with the background: its index maps to 0, where the exchanged table holds
    // the background colour. Having no pattern, it then takes the solid branch.
    PV_FillColour(pic, MapColourIndex(st, style == 255 ? st->backgroundIndex : colour));
    if (!FillPatternOf(style)) {
        // Styles without a pattern (1, 66 and above) fill solid.
        PV_InteriorStyle(pic, 1);
        return 0;
    }
    if (!st->patternDefined[style]) DefineFillPattern(st, style);
    PV_InteriorStyle(pic, 2);
    PV_PatternIndex(pic, style + 15);
    return 0;
}

int16_t ReadLineAttributes(Wpg1ImportState* st) {
    int16_t r = EnsureColourTable(st);
    if (r) return r;
    uint8_t style = 0, colour = 0;
    uint16_t width = 0;
    if ((r = ReadU8(st, &style)) || (r = ReadU8(st, &colour)) || (r = ReadU16(st, &width))) return r;
    PVPICTURE pic = st->picture;
    uint8_t index = MapColourIndex(st, colour);
    PV_LineColour(pic, index);
    // One record governs both lines and the edges of filled shapes, so colour, width and type are
    // each set twice.
    PV_EdgeColour(pic, index);
    if (style == 0) {
        // The flag is kept besides the library's setting because DrawWpg1Polyline tests it before
        // drawing.
        st->edgeVisible = false;
        PV_EdgeVisibility(pic, 0);
        return 0;
    }
    PV_LineWidth(pic, static_cast<int16_t>(width));
    PV_EdgeWidth(pic, static_cast<int16_t>(width));
    PV_EdgeVisibility(pic, 1);
    st->edgeVisible = true;
    int16_t type = LineTypeOf(style);
    PV_LineType(pic, type);
    PV_EdgeType(pic, type);
    return 0;
}

int16_t ReadMarkerAttributes(Wpg1ImportState* st) {
    int16_t r = EnsureColourTable(st);
    if (r) return r;
    uint8_t type = 0, colour = 0;
    uint16_t size = 0;
    // All fields are read before any is applied, so a short record leaves the marker attributes as
    // they were.
    if ((r = ReadU8(st, &type)) || (r = ReadU8(st, &colour)) || (r = ReadU16(st, &size))) return r;
    PVPICTURE pic = st->picture;
    st->markerColour = MapColourIndex(st, colour);
    st->markerSize = static_cast<int16_t>(size);
    st->markerType = MarkerTypeOf(type);
    PV_MarkerColour(pic, st->markerColour);
    PV_MarkerSize(pic, st->markerSize);
    PV_MarkerType(pic, st->markerType);
    return 0;
}

int16_t DrawPolymarker(Wpg1ImportState* st) {
    uint16_t count = 0;
    int16_t r = ReadU16(st, &count);
    if (r) return r;
    PointList list;
    if ((r = ReadPointList(st, count, &list))) return r;
    // An empty list is valid and draws nothing.
    if (count > 0) PV_Polymarker(st->picture, count, list.points);
    return 0;
}

int16_t DrawWpg1Polyline(Wpg1ImportState* st, uint32_t count) {
    if (count == 0) return 0;
    if (uint64_t{count} * 4u > RecordLeft(st)) return Report(st, kErrRead);
    // Pieces of at most 2,048 points; each after the first starts at the
    // point that ended the one before.
    PVPoint* piece = new (std::nothrow) PVPoint[count < kPolylinePiece ? count : kPolylinePiece];
    if (!piece) return Report(st, kErrNoMemory);
    uint32_t done = 0, held = 0;
    int16_t r = 0;
    while (done < count && !r) {
        uint32_t take = count - done;
        // For 5,000 points the loop takes 2,048, then 2,047 and 905 new ones; the later pieces
        // also hold the carried point, making 2,048 and 906.
        if (take > kPolylinePiece - held) take = kPolylinePiece - held;
        for (uint32_t i = 0; i < take && !r; ++i) r = ReadPoint(st, &piece[held + i]);
        if (r) break;
        done += take;
        held += take;
        // Points are read even when lines are invisible, which keeps the read position right. A
        // single point makes no line.
        if (st->edgeVisible && held > 1) PV_Polyline(st->picture, held, piece);
        piece[0] = piece[held - 1];
        held = 1;
    }
    delete[] piece;
    return r;
}

// The record holds a corner, a width and a height. The sums are made in 64 bits and clamped: x
// 30000 with width 5000 gives 32767, not a wrapped negative value.
int16_t DrawWpg1Rectangle(Wpg1ImportState* st) {
    int16_t v[4] = {};
    int16_t r = 0;
    for (int i = 0; i < 4 && !r; ++i) r = ReadI16(st, &v[i]);
    if (r) return r;
    PVPoint corners[2] = {pv_int_point(v[0], v[1]),
                          pv_int_point(Clamp16(int64_t{v[0]} + v[2]), Clamp16(int64_t{v[1]} + v[3]))};
    PV_Rectangle(st->picture, corners);
    return 0;
}

int16_t DrawWpg1Polygon(Wpg1ImportState* st) {
    uint16_t count = 0;
    int16_t r = ReadU16(st, &count);
    if (r) return r;
    PointList list;
    if ((r = ReadPointList(st, count, &list))) return r;
    if (count > 0) PV_Polygon(st->picture, count, list.points);
    return 0;
}

// Chooses among circle, ellipse and their arcs, since equal radii have simpler calls that take a
// radius instead of axis end points.
int16_t DrawWpg1Ellipse(Wpg1ImportState* st) {
    int16_t f[8] = {};
    int16_t r = 0;
    for (int i = 0; i < 8 && !r; ++i) r = ReadI16(st, &f[i]);
    if (r) return r;
    const int32_t cx = f[0], cy = f[1], rx = f[2], ry = f[3];
    const int16_t rotation = f[4], a = f[5], b = f[6], flags = f[7];
    // An empty sweep or two zero radii draw nothing; one zero radius goes on.
    if (a == b || (rx == 0 && ry == 0)) return 0;
    double t = rotation * kRadiansPerDegree;
    PVPoint centre = pv_int_point(static_cast<int16_t>(cx), static_cast<int16_t>(cy));
    // End points of the two rotated radii. With centre (0, 0), rx 100, ry 50 and rotation 90, p1
    // is (0, 100) and p2 is (-50, 0).
    PVPoint p1 = pv_int_point(Clamp16(cx + static_cast<int64_t>(std::trunc(std::cos(t) * rx))),
                              Clamp16(cy + static_cast<int64_t>(std::trunc(std::sin(t) * rx))));
    PVPoint p2 = pv_int_point(Clamp16(cx - static_cast<int64_t>(std::trunc(std::sin(t) * ry))),
                              Clamp16(cy + static_cast<int64_t>(std::trunc(std::cos(t) * ry))));
    // Only exactly 0 to 360 counts as closed; the flags are then ignored.
    bool full = a == 0 && b == 360;
    bool circle = rx == ry;
    PVPICTURE pic = st->picture;
    if (full) {
        if (circle) {
            PV_Circle(pic, &centre, rx);
        } else {
            PVPoint points[3] = {centre, p1, p2};
            PV_Ellipse(pic, points);
        }
        return 0;
    }
    double ar = a * kRadiansPerDegree, br = b * kRadiansPerDegree;
    // Arc limits are passed as directions from the centre, scaled by 1,000 to survive truncation
    // to integers: 0 degrees gives (1000, 0) and 45 gives (707, 707).
    PVPoint sv = pv_int_point(Trunc16(std::cos(ar) * 1000), Trunc16(std::sin(ar) * 1000));
    PVPoint ev = pv_int_point(Trunc16(std::cos(br) * 1000), Trunc16(std::sin(br) * 1000));
    if (flags == 0) {
        if (circle) {
            PVPoint points[3] = {centre, sv, ev};
            PV_CircularArcCentre(pic, points, rx);
        } else {
            PVPoint points[5] = {centre, p1, p2, sv, ev};
            PV_EllipticalArc(pic, points);
        }
        return 0;
    }
    // Flags of 0 left an open arc above. Otherwise bit 0 alone decides: flags 1 closes with 0,
    // flags 2 with 1.
    int16_t close = (flags & 1) ? 0 : 1;
    if (circle) {
        PVPoint points[3] = {centre, sv, ev};
        PV_CircularArcCentreClose(pic, points, rx, close);
    } else {
        PVPoint points[5] = {centre, p1, p2, sv, ev};
        PV_EllipticalArcClose(pic, points, close);
    }
    return 0;
}

// Must leave the read position just after the points, because Dispatch adds the size of the
// following data to it.
int16_t DrawCurvedPolyline(Wpg1ImportState* st, uint32_t count) {
    PointList list;
    int16_t r = ReadPointList(st, count, &list);
    if (r) return r;
    if (count > 0) PV_Polycurve(st->picture, static_cast<int32_t>(count), list.points, 3);
    return 0;
}

}  // namespace wpg1
