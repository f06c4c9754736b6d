// The strict checks: marks in the log for what a correct reader never
// sends. They change nothing in the picture.
#include "pvgdi/element_recorder.h"

namespace pvgdi {

namespace {

std::string str(int64_t v) { return std::to_string(v); }

// The start of a closed figure counts as a fill, so its pattern is checked once there and not
// again for each shape inside it.
bool isFilledArea(uint16_t n) {
    switch (n) {
    case PV_EL_POLYGON:
    case PV_EL_RECTANGLE:
    case PV_EL_RECTANGLE_WITH_RADII:
    case PV_EL_CIRCLE:
    case PV_EL_ELLIPSE:
    case PV_EL_CIRCULAR_ARC_CENTRE_CLOSE:
    case PV_EL_ELLIPTICAL_ARC_CLOSE:
    case PV_EL_BEGIN_CLOSED_FIGURE:
        return true;
    default:
        return false;
    }
}

void checkPattern(Call& c) {
    PictureRecord& p = c.picture();
    const State& s = p.state;
    // Only interior style 2 uses the pattern index. Shapes inside an open figure are skipped.
    if (s.interiorStyle != 2 || s.figureDepth > 0) return;
    if (s.pattern(s.patternIndex)) return;
    // insert reports false for an index already in the set, which keeps the mark to one per index
    // and picture.
    if (!p.markedPatterns.insert(s.patternIndex).second) return;
    c.mark("fill with undefined pattern index " + str(s.patternIndex));
}

// Compares the array with the open bitmap; outside a bitmap there is nothing to compare. rowsSeen
// must still be the count before this array. With height 10, 8 rows seen and 4 more arriving, 12 >
// 10 gives the mark "rows 9-12 past the bitmap's 10".
void checkCellArray(Call& c) {
    const State& s = c.picture().state;
    if (!s.inBitmap) return;
    const auto& iv = c.e.ints;  // nx, ny, depth, mode
    const BitmapFrame& b = s.bitmap;
    if (iv[0] != b.width) c.mark("cell array of " + str(iv[0]) + " cells in a bitmap " + str(b.width) + " wide");
    if (iv[2] != b.depth) c.mark("cell array of depth " + str(iv[2]) + " in a bitmap of depth " + str(b.depth));
    if (static_cast<int64_t>(b.rowsSeen) + iv[1] > b.height) {
        c.mark("cell array rows " + str(b.rowsSeen + 1) + "-" + str(b.rowsSeen + iv[1]) + " past the bitmap's " +
               str(b.height));
    }
}

}  // namespace

// Gives one mark for each open segment, then at most one for a figure and one for a bitmap. An
// empty list means that everything was closed.
std::vector<std::string> openStructureMarks(const State& s) {
    std::vector<std::string> marks;
    for (int32_t id : s.segments) marks.push_back("segment " + str(id) + " still open");
    if (s.figureDepth > 0) marks.push_back("closed figure still open");
    if (s.inBitmap) marks.push_back("bitmap still open");
    return marks;
}

// Must run before the element changes the state: an END is judged by what is open before it, and a
// BEGIN BITMAP applied first would look nested in itself.
void checkElement(Call& c) {
    const uint16_t n = c.e.number;
    const State& s = c.picture().state;
    if (isPrimitive(n) && !s.inBody) c.mark("outside the picture body");
    if (isFilledArea(n)) checkPattern(c);
    switch (n) {
    case PV_EL_COLOUR_TABLE: {
        // The last index is first + count - 1, so 250 with 10 entries reaches 259 and is marked.
        // The sum is made in 64 bits so that large arguments can't overflow.
        int64_t last = static_cast<int64_t>(c.e.ints[0]) + c.e.ints[1] - 1;
        if (last > 255) c.mark("colour table past index 255 (to " + str(last) + ")");
        break;
    }
    case PV_EL_CELL_ARRAY: checkCellArray(c); break;
    case PV_EL_BEGIN_BITMAP:
        if (s.inBitmap) c.mark("bitmap begun inside a bitmap");
        break;
    case PV_EL_END_BITMAP:
        if (!s.inBitmap) {
            c.mark("without BEGIN BITMAP");
        } else if (s.bitmap.rowsSeen != s.bitmap.height) {
            c.mark("bitmap of " + str(s.bitmap.height) + " rows ended after " + str(s.bitmap.rowsSeen));
        }
        break;
    case PV_EL_END_SEGMENT:
        if (s.segments.empty()) c.mark("without an open segment");
        break;
    case PV_EL_END_FIGURE_PART:
    case PV_EL_END_CLOSED_FIGURE:
        if (s.figureDepth == 0) c.mark("without an open closed figure");
        break;
    case PV_EL_END_PICTURE:
        for (std::string& m : openStructureMarks(s)) c.mark(std::move(m));
        break;
    default: break;
    }
}

}  // namespace pvgdi
