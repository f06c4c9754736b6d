// Graphical primitives: lines, markers, text, polygons, cell arrays,
// rectangles, circles, ellipses and arcs, splines and curves.
#include <cmath>
#include <cstring>

#include "pvgdi/element_recorder.h"

using namespace pvgdi;

namespace {

// Shared body of the elements that consist of just a counted point list. The lambda captures count
// and points by reference, so it must run before recordElement returns.
void pointListElement(PVPICTURE pic, uint16_t number, int32_t count, const PVPoint* points) {
    recordElement(pic, number, [&](Call& c) { c.pointList(count, points); });
}

bool isCloseType(int16_t t) { return t == 0 || t == 1; }

// isfinite turns away NaN and both infinities; a radius of exactly 0 is accepted.
bool isRadius(double r) { return std::isfinite(r) && r >= 0; }

bool isFinal(int16_t f) { return f == 0 || f == 1; }

}  // namespace

extern "C" {

void PV_Polyline(PVPICTURE pic, int32_t count, const PVPoint* points) {
    pointListElement(pic, PV_EL_POLYLINE, count, points);
}

void PV_Polymarker(PVPICTURE pic, int32_t count, const PVPoint* points) {
    pointListElement(pic, PV_EL_POLYMARKER, count, points);
}

void PV_Polygon(PVPICTURE pic, int32_t count, const PVPoint* points) {
    pointListElement(pic, PV_EL_POLYGON, count, points);
}

void PV_Polyspline(PVPICTURE pic, int32_t count, const PVPoint* points) {
    pointListElement(pic, PV_EL_POLYSPLINE, count, points);
}

void PV_Polycurve(PVPICTURE pic, int32_t count, const PVPoint* points, int16_t degree) {
    recordElement(pic, PV_EL_POLYCURVE, [&](Call& c) {
        c.pointList(count, points);
        c.integer(degree);
        // Only cubic curves are accepted; any other degree fails the element.
        if (degree != 3) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

void PV_Text(PVPICTURE pic, const PVPoint* point, int16_t final, const char* text) {
    recordElement(pic, PV_EL_TEXT, [&](Call& c) {
        c.points(point, 1);
        c.integer(final);
        c.string(text, true);
        // Only 0 and 1 are accepted for final, so a caller's "any non-zero is true" value such as
        // -1 fails the element.
        if (!isFinal(final)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

void PV_AppendText(PVPICTURE pic, int16_t final, const char* text) {
    recordElement(pic, PV_EL_APPEND_TEXT, [&](Call& c) {
        c.integer(final);
        c.string(text, true);
        if (!isFinal(final)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// Bad arguments fail the element, whereas a dataSize that differs from the computed size is only
// marked and the cells are cut or zero-filled to fit. The checks run first, then the size is
// computed, then the copy is made.
void PV_CellArray(PVPICTURE pic, const PVPoint pqr[3], uint16_t nx, uint16_t ny, int16_t depth,
                  int16_t mode, const void* data, uint32_t dataSize) {
    recordElement(pic, PV_EL_CELL_ARRAY, [&](Call& c) {
        c.points(pqr, 3);
        c.integer(nx);
        c.integer(ny);
        c.integer(depth);
        c.integer(mode);
        // Depth arrives negated: -8 gives 8 bits, while a positive 8 gives -8 and is refused
        // below. The 32-bit type lets even -32768 be negated without overflow.
        int32_t bits = -depth;
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24) c.fail(PV_ERR_BAD_DEPTH);
        // An unsupported mode shares the error code of a bad depth, so the code alone does not
        // tell the two apart.
        if (mode != 1) c.fail(PV_ERR_BAD_DEPTH);
        if (nx == 0 || ny == 0) c.fail(PV_ERR_BAD_COUNT);
        // Null data is allowed when dataSize is 0; the cells then all come out as zero.
        if (dataSize > 0 && !data) c.fail(PV_ERR_NULL_ARGUMENT);
        // Stops before any size is computed, so past this point bits is one of the five widths and
        // nx and ny are at least 1.
        if (c.error) return;
        // Widened to 64 bits before multiplying: 65535 cells of 24 bits make a padded row of
        // 196608 bytes, and 65535 such rows come to 12884705280 bytes, beyond 32 bits.
        uint64_t expected = static_cast<uint64_t>(cellRowBytes(nx, static_cast<uint32_t>(bits))) * ny;
        // Must precede the assign below, as it bounds how much memory one element can request.
        if (expected > kMaxCellBytes) {
            c.fail(PV_ERR_LIMIT);
            return;
        }
        // Example: 10 x 2 cells at 1 bit need two padded rows of 4 bytes, so expected is 8. A
        // dataSize of 6 or of 12 is marked, but the element is still recorded.
        if (dataSize != expected) {
            c.mark("data of " + std::to_string(dataSize) + " bytes for " + std::to_string(ny) + " rows of " +
                   std::to_string(nx) + " cells at " + std::to_string(bits) + " bits (" +
                   std::to_string(expected) + " bytes)");
        }
        const uint8_t* bytes = static_cast<const uint8_t*>(data);
        // The smaller of the two sizes keeps the copy within both buffers. With 8 expected, 6
        // given bytes are all taken, and of 12 only the first 8.
        size_t taken = static_cast<size_t>(dataSize < expected ? dataSize : expected);
        // Sized to the full expected length and zeroed first, so rows missing from short data read
        // as zero cells.
        c.e.bytes.assign(static_cast<size_t>(expected), 0);
        if (taken) std::memcpy(c.e.bytes.data(), bytes, taken);
        // Gets only the bytes the caller supplied, not the zero fill added to c.e.bytes.
        c.text.bytes(bytes, static_cast<size_t>(dataSize < expected ? dataSize : expected));
    });
}

void PV_Rectangle(PVPICTURE pic, const PVPoint corners[2]) {
    recordElement(pic, PV_EL_RECTANGLE, [&](Call& c) { c.points(corners, 2); });
}

// Only the first two slots are positions; the third carries the corner radii in its x and y
// halves.
void PV_RectangleWithRadii(PVPICTURE pic, const PVPoint points[3]) {
    recordElement(pic, PV_EL_RECTANGLE_WITH_RADII, [&](Call& c) { c.points(points, 3); });
}

void PV_Circle(PVPICTURE pic, const PVPoint* centre, double radius) {
    recordElement(pic, PV_EL_CIRCLE, [&](Call& c) {
        c.points(centre, 1);
        // The radius is a double even when the picture's points are integers, so it goes through
        // real and not through a point slot.
        c.real(radius);
        if (!isRadius(radius)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// The slots hold the centre, then the start and end vectors, which are directions from the centre
// and not points on the arc.
void PV_CircularArcCentre(PVPICTURE pic, const PVPoint points[3], double radius) {
    recordElement(pic, PV_EL_CIRCULAR_ARC_CENTRE, [&](Call& c) {
        c.points(points, 3);
        c.real(radius);
        if (!isRadius(radius)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

void PV_CircularArcCentreClose(PVPICTURE pic, const PVPoint points[3], double radius, int16_t closeType) {
    recordElement(pic, PV_EL_CIRCULAR_ARC_CENTRE_CLOSE, [&](Call& c) {
        c.points(points, 3);
        c.real(radius);
        c.integer(closeType);
        // One error code covers both a bad radius and a bad close type.
        if (!isRadius(radius) || !isCloseType(closeType)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

void PV_Ellipse(PVPICTURE pic, const PVPoint points[3]) {
    recordElement(pic, PV_EL_ELLIPSE, [&](Call& c) { c.points(points, 3); });
}

// The five slots are read in order: centre, two conjugate diameter end points, start vector, end
// vector. The array must hold all five, as no count is passed.
void PV_EllipticalArc(PVPICTURE pic, const PVPoint points[5]) {
    recordElement(pic, PV_EL_ELLIPTICAL_ARC, [&](Call& c) { c.points(points, 5); });
}

void PV_EllipticalArcClose(PVPICTURE pic, const PVPoint points[5], int16_t closeType) {
    recordElement(pic, PV_EL_ELLIPTICAL_ARC_CLOSE, [&](Call& c) {
        c.points(points, 5);
        c.integer(closeType);
        if (!isCloseType(closeType)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// Takes the same negated depths as PV_CellArray but carries no cell data. flag24 and the three
// values after it are recorded without a range test. Inside the lambda c is the Call, so a
// parameter of that name would be hidden; hence cc.
void PV_BeginBitmap(PVPICTURE pic, const PVPoint pqr[3], uint16_t width, uint16_t height, int16_t depth,
                    int16_t flag24, int16_t a, int16_t b, int16_t cc) {
    recordElement(pic, PV_EL_BEGIN_BITMAP, [&](Call& c) {
        c.points(pqr, 3);
        c.integer(width);
        c.integer(height);
        c.integer(depth);
        c.integer(flag24);
        c.integer(a);
        c.integer(b);
        c.integer(cc);
        int32_t bits = -depth;
        if (bits != 1 && bits != 2 && bits != 4 && bits != 8 && bits != 24) c.fail(PV_ERR_BAD_DEPTH);
        // Either side being zero fails the element, as an empty cell array does.
        if (width == 0 || height == 0) c.fail(PV_ERR_BAD_COUNT);
    });
}

// The element has no arguments, so the lambda is empty, but it still goes through recordElement to
// be entered under its own number.
void PV_EndBitmap(PVPICTURE pic) {
    recordElement(pic, PV_EL_END_BITMAP, [](Call&) {});
}

void PV_BeginClosedFigure(PVPICTURE pic) {
    recordElement(pic, PV_EL_BEGIN_CLOSED_FIGURE, [](Call&) {});
}

// Separates the parts of one figure, so it belongs between PV_BeginClosedFigure and
// PV_EndClosedFigure. No order is tested in this function.
void PV_EndFigurePart(PVPICTURE pic) {
    recordElement(pic, PV_EL_END_FIGURE_PART, [](Call&) {});
}

void PV_EndClosedFigure(PVPICTURE pic) {
    recordElement(pic, PV_EL_END_CLOSED_FIGURE, [](Call&) {});
}

}  // extern "C"
