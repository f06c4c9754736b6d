/*
 * Turns a sequence of recorded elements into the drawing state in force at each point.
 * State::apply takes the elements one at a time in call order and overwrites, nests or accumulates
 * fields, so the result depends on that order and on starting from a fresh State. Lookups by index
 * then read this state: colours from a table of 256 entries, patterns from the picture's own
 * definitions first and the shared built-in set second. Elements with too few arguments are
 * tolerated, either by reading the missing values as 0 or by leaving the old setting alone.
 */
#include "pvgdi/picture_model.h"

#include <cmath>

#include "pvgdi/pvgdi9.h"

namespace pvgdi {

namespace {

// Built-in 8 x 8 patterns 1 to 16, one byte per row, top row first.
const uint8_t kBuiltin[16][8] = {
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 1 solid
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 2 12.5 %
    {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},  // 3 25 %
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55},  // 4 50 %
    {0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD},  // 5 75 %
    {0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // 6 horizontal lines
    {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},  // 7 vertical lines
    {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},  // 8 rising diagonals
    {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11},  // 9 falling diagonals
    {0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88, 0xFF},  // 10 grid
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 11 diagonal grid
    {0xFF, 0x80, 0x80, 0x80, 0xFF, 0x08, 0x08, 0x08},  // 12 bricks
    {0x80, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00},  // 13 dots
    {0x77, 0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF},  // 14 87.5 %
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F},  // 15 large checks
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // 16 empty
};

// Only the rows are filled in; the 8 x 8 size comes from the defaults of Pattern, which must stay
// in step with the table.
std::vector<Pattern> makeBuiltins() {
    std::vector<Pattern> v(16);
    for (int i = 0; i < 16; ++i) v[static_cast<size_t>(i)].rows.assign(kBuiltin[i], kBuiltin[i] + 8);
    return v;
}

// Lets apply() read arguments by position without checking the list's length first: a missing one
// becomes the fallback.
int32_t at(const std::vector<int32_t>& v, size_t i, int32_t fallback = 0) {
    return i < v.size() ? v[i] : fallback;
}

// Clamps instead of truncating: 300 becomes 255, where a bare cast would give 44.
uint8_t component(int32_t v) {
    if (v < 0) return 0;
    if (v > 255) return 255;
    return static_cast<uint8_t>(v);
}

// Reads a signed little-endian value, so the bytes FE FF give -2. The caller must make sure that
// at + 1 is inside the vector.
int16_t le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<int16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

// Ten cells of 24 bits are 240 bits, which round up to 8 words of 32 bits, so 32 bytes. The
// product is taken in 64 bits because nx times the depth can exceed 32.
uint32_t cellRowBytes(uint32_t nx, uint32_t bitsPerCell) {
    uint64_t bits = static_cast<uint64_t>(nx) * bitsPerCell;
    return static_cast<uint32_t>((bits + 31) / 32 * 4);
}

// Bitmaps and closed figures are counted by their BEGIN element; the matching END elements are not
// primitives.
bool isPrimitive(uint16_t n) {
    switch (n) {
    case PV_EL_POLYLINE:
    case PV_EL_POLYMARKER:
    case PV_EL_TEXT:
    case PV_EL_APPEND_TEXT:
    case PV_EL_POLYGON:
    case PV_EL_CELL_ARRAY:
    case PV_EL_RECTANGLE:
    case PV_EL_CIRCLE:
    case PV_EL_CIRCULAR_ARC_CENTRE:
    case PV_EL_CIRCULAR_ARC_CENTRE_CLOSE:
    case PV_EL_ELLIPSE:
    case PV_EL_ELLIPTICAL_ARC:
    case PV_EL_ELLIPTICAL_ARC_CLOSE:
    case PV_EL_RECTANGLE_WITH_RADII:
    case PV_EL_POLYSPLINE:
    case PV_EL_POLYCURVE:
    case PV_EL_BEGIN_BITMAP:
    case PV_EL_BEGIN_CLOSED_FIGURE:
        return true;
    default:
        return false;
    }
}

// The pattern repeats without end in both directions, so any coordinate is valid. With nx = 8, x =
// -3 becomes 5, which is bit 2 of the row's first byte.
bool Pattern::cell(int32_t x, int32_t y) const {
    // Must come before the remainders below, which would divide by zero.
    if (nx <= 0 || ny <= 0) return false;
    x %= nx;
    y %= ny;
    // The remainder takes the sign of the dividend in C++, so negative coordinates need one more
    // period added.
    if (x < 0) x += nx;
    if (y < 0) y += ny;
    size_t rowBytes = static_cast<size_t>((nx + 7) / 8);
    size_t i = static_cast<size_t>(y) * rowBytes + static_cast<size_t>(x / 8);
    // Row data shorter than nx and ny promise reads as unset cells.
    if (i >= rows.size()) return false;
    return (rows[i] >> (7 - x % 8)) & 1;
}

// The set is built once, on the first call, and shared by all pictures; callers get a pointer into
// it and must not free it.
const Pattern* builtinPattern(int32_t index) {
    static const std::vector<Pattern> builtins = makeBuiltins();
    if (index < 1 || index > 16) return nullptr;
    return &builtins[static_cast<size_t>(index - 1)];
}

State::State() {
    colours.fill(Rgb{0, 0, 0});
    colours[0] = Rgb{255, 255, 255};
}

Rgb State::colour(int32_t index) const {
    if (index < 0 || index > 255) return Rgb{0, 0, 0};
    return colours[static_cast<size_t>(index)];
}

// A definition hides the built-in pattern of the same index. The pointer leads into the map, so a
// later PATTERN TABLE for that index changes what it shows.
const Pattern* State::pattern(int32_t index) const {
    auto it = patterns.find(index);
    if (it != patterns.end()) return &it->second;
    return builtinPattern(index);
}

// Each case must cope with short argument lists, since nothing here checks an element's shape
// beforehand.
void State::apply(const Element& e) {
    if (e.failed) return;
    const auto& iv = e.ints;
    int32_t v0 = at(iv, 0);
    switch (e.number) {
    case PV_EL_BEGIN_PICTURE_BODY: inBody = true; break;
    case PV_EL_END_PICTURE:
        inBody = false;
        ended = true;
        break;
    case PV_EL_BEGIN_SEGMENT: segments.push_back(v0); break;
    case PV_EL_END_SEGMENT:
        // An END without a BEGIN is ignored; popping an empty vector would be undefined.
        if (!segments.empty()) segments.pop_back();
        break;
    case PV_EL_VDC_TYPE: realVdc = v0 == 1; break;
    case PV_EL_FONT_LIST: fonts = e.strings; break;
    case PV_EL_VDC_EXTENT:
        if (e.points.size() >= 2) {
            hasExtent = true;
            extent[0] = e.points[0];
            extent[1] = e.points[1];
        }
        break;
    case PV_EL_BACKGROUND_COLOUR:
        hasBackground = true;
        background = Rgb{component(at(iv, 0)), component(at(iv, 1)), component(at(iv, 2))};
        break;
    case PV_EL_COORDINATE_SCALING:
        // The comparison with 0 also rejects NaN, and isfinite rejects infinity; a refused scale
        // leaves the earlier one in force.
        if (!e.reals.empty() && e.reals[0] > 0 && std::isfinite(e.reals[0])) {
            hasScaling = true;
            mmPerUnit = e.reals[0];
        }
        break;
    case PV_EL_DEVICE_WINDOW:
        if (iv.size() >= 4) {
            hasWindow = true;
            for (int i = 0; i < 4; ++i) window[i] = iv[static_cast<size_t>(i)];
        }
        break;
    case PV_EL_COLOUR_TABLE: {
        int32_t start = at(iv, 0);
        int32_t count = at(iv, 1);
        for (int32_t i = 0; i < count; ++i) {
            // Added in 64 bits so that a start near the int32 limit cannot overflow.
            int64_t index = static_cast<int64_t>(start) + i;
            size_t base = 2 + static_cast<size_t>(i) * 3;
            // Skips single entries, not the whole table: start 254 with count 4 sets 254 and 255
            // and drops 256 and 257. Entry 1 has base 5 and needs iv[5] to iv[7].
            if (index < 0 || index > 255 || base + 2 >= iv.size()) continue;
            colours[static_cast<size_t>(index)] =
                Rgb{component(iv[base]), component(iv[base + 1]), component(iv[base + 2])};
        }
        break;
    }
    case PV_EL_AUXILIARY_COLOUR: auxColour = v0; break;
    case PV_EL_TRANSPARENCY: transparent = v0 != 0; break;
    case PV_EL_LINE_TYPE: lineType = v0; break;
    case PV_EL_LINE_WIDTH: lineWidth = v0; break;
    case PV_EL_LINE_COLOUR: lineColour = v0; break;
    case PV_EL_MARKER_TYPE: markerType = v0; break;
    case PV_EL_MARKER_SIZE: markerSize = v0; break;
    case PV_EL_MARKER_COLOUR: markerColour = v0; break;
    case PV_EL_TEXT_FONT_INDEX: fontIndex = v0; break;
    case PV_EL_CHARACTER_SPACING:
        if (!e.reals.empty()) charSpacing = e.reals[0];
        break;
    case PV_EL_TEXT_COLOUR: textColour = v0; break;
    case PV_EL_CHARACTER_HEIGHT: charHeight = v0; break;
    case PV_EL_CHARACTER_ORIENTATION:
        if (e.points.size() >= 2) {
            charUp = e.points[0];
            charBase = e.points[1];
        }
        break;
    case PV_EL_TEXT_ALIGNMENT:
        alignH = at(iv, 0);
        alignV = at(iv, 1);
        break;
    case PV_EL_INTERIOR_STYLE: interiorStyle = v0; break;
    case PV_EL_FILL_COLOUR: fillColour = v0; break;
    case PV_EL_HATCH_INDEX: hatchIndex = v0; break;
    case PV_EL_PATTERN_INDEX: patternIndex = v0; break;
    case PV_EL_EDGE_TYPE: edgeType = v0; break;
    case PV_EL_EDGE_WIDTH: edgeWidth = v0; break;
    case PV_EL_EDGE_COLOUR: edgeColour = v0; break;
    case PV_EL_EDGE_VISIBILITY: edgeVisible = v0 != 0; break;
    case PV_EL_PATTERN_TABLE: {
        Pattern p;
        p.nx = at(iv, 1);
        p.ny = at(iv, 2);
        p.rows = e.bytes;
        // Replaces any earlier definition of the index as a whole, size included.
        patterns[v0] = std::move(p);
        break;
    }
    case PV_EL_LINE_END_SHAPE:
        // The first integer picks the end of the line: 1 the start, 2 the end; other values change
        // neither.
        if (v0 == 1) lineStart = at(iv, 1);
        if (v0 == 2) lineEnd = at(iv, 1);
        break;
    case PV_EL_LINE_JOIN_STYLE: lineJoin = v0; break;
    case PV_EL_EDGE_JOIN_STYLE: edgeJoin = v0; break;
    case PV_EL_GRADIENT_FILL:
        if (e.points.size() >= 2) {
            gradient.start = e.points[0];
            gradient.end = e.points[1];
        }
        gradient.colourA = at(iv, 0);
        gradient.colourB = at(iv, 1);
        gradient.type = at(iv, 2);
        break;
    case PV_EL_TEXT_DECORATION:
        decoration = v0;
        decorationColour = at(iv, 1);
        break;
    case PV_EL_OUTLINE_TEXT:
        outline = v0 != 0;
        outlineColour = at(iv, 1);
        break;
    case PV_EL_SHADOW_TEXT:
        shadow = v0 != 0;
        shadowColour = at(iv, 1);
        shadowDx = at(iv, 2);
        shadowDy = at(iv, 3);
        break;
    case PV_EL_ESCAPE:
        // A record value of 1 selects winding, and any other value selects alternate.
        if (v0 == -47 && e.bytes.size() >= 2) {
            fillRule = le16(e.bytes, 0) == 1 ? FillRule::Winding : FillRule::Alternate;
        } else if (v0 == -45 && e.bytes.size() >= 18) {
            // The two colours take bytes 0 to 5, the two points bytes 6 to 13, and the type bytes
            // 16 and 17, hence the minimum of 18.
            const auto& b = e.bytes;
            hasGradientBackground = true;
            gradientBackground.colour2 = Rgb{b[0], b[1], b[2]};
            gradientBackground.colour1 = Rgb{b[3], b[4], b[5]};
            gradientBackground.start = Point{static_cast<double>(le16(b, 6)), static_cast<double>(le16(b, 8))};
            gradientBackground.end = Point{static_cast<double>(le16(b, 10)), static_cast<double>(le16(b, 12))};
            gradientBackground.type = le16(b, 16);
        }
        break;
    case PV_EL_BEGIN_CLOSED_FIGURE: ++figureDepth; break;
    case PV_EL_END_CLOSED_FIGURE:
        // Kept from going negative, so a stray END cannot cancel a later BEGIN.
        if (figureDepth > 0) --figureDepth;
        break;
    case PV_EL_BEGIN_BITMAP:
        inBitmap = true;
        // A fresh frame sets rowsSeen back to 0, so rows of an earlier bitmap are not counted
        // again.
        bitmap = BitmapFrame{};
        if (e.points.size() >= 3) {
            bitmap.p = e.points[0];
            bitmap.q = e.points[1];
            bitmap.r = e.points[2];
        }
        bitmap.width = at(iv, 0);
        bitmap.height = at(iv, 1);
        bitmap.depth = at(iv, 2);
        break;
    case PV_EL_CELL_ARRAY:
        // A bitmap may arrive in several cell arrays: pieces of 100 and 50 rows bring the count to
        // 150. Outside a bitmap a cell array stands alone and is not counted.
        if (inBitmap) bitmap.rowsSeen += at(iv, 1);
        break;
    // The frame itself stays readable after the end, until the next BEGIN BITMAP.
    case PV_EL_END_BITMAP: inBitmap = false; break;
    default: break;
    }
}

}  // namespace pvgdi
