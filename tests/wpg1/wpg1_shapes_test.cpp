// WPG1 attributes and drawing primitives on pictures built with the record
// writer, asserted on the element log.
#include <gtest/gtest.h>

#include "tests/wpg1/wpg1_harness.h"

namespace wpg1test {
namespace {

// Point i is (i, i % 100), so x names the index and a join or a lost point shows in the log: point
// 2047 is (2047,47). This holds while n is at most 32768, as x is cast to 16 bits.
std::vector<Point> Line(uint32_t n) {
    std::vector<Point> points;
    for (uint32_t i = 0; i < n; ++i) points.push_back({static_cast<int16_t>(i), static_cast<int16_t>(i % 100)});
    return points;
}

// The point count and the first and last points of each element of a kind.
std::vector<std::string> Summary(const ImportResult& r, const std::string& prefix) {
    // A line "1025 POLYLINE 3 (0,0) (1,1) (2,2)" becomes "3 (0,0) (2,2)". Whatever follows the
    // last point stays, which is why the curve summaries end in " 3". Each line must have a blank
    // after its count, as substr throws when none is found.
    std::vector<std::string> out;
    for (const std::string& l : Lines(r, prefix)) {
        std::string rest = l.substr(prefix.size());
        size_t blank = rest.find(' ');
        size_t last = rest.rfind(" (");
        out.push_back(rest.substr(0, blank) + rest.substr(blank, rest.find(')', blank) - blank + 1) + rest.substr(last));
    }
    return out;
}

// Pieces hold at most 2048 points, and each later piece begins with the last point of the one
// before, so that the drawn line has no gap. For 5000 points the pieces hold 2048 + 2048 + 906 =
// 5002, which is 5000 and the two joins counted twice. At 2049 the single point left over still
// makes a piece of two, (2047,47) to (2048,48).
TEST(Wpg1Polylines, LongPolylinesAreDrawnInPiecesThatShareTheirJoin) {
    struct Case {
        uint32_t points;
        std::vector<std::string> pieces;
    } cases[] = {
        {2, {"2 (0,0) (1,1)"}},
        {2048, {"2048 (0,0) (2047,47)"}},
        {2049, {"2048 (0,0) (2047,47)", "2 (2047,47) (2048,48)"}},
        {5000, {"2048 (0,0) (2047,47)", "2048 (2047,47) (4094,94)", "906 (4094,94) (4999,99)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        ImportResult r = ImportWpg1(Picture({{kPolyline, Points(Line(c.points))}}));
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.marks.empty());
        EXPECT_EQ(Summary(r, "1025 POLYLINE "), c.pieces);
    }
}

TEST(Wpg1Polygons, CountsAndBounds) {
    // A polygon one point past the polyline's piece size stays whole, since cutting it would
    // change the area it encloses. The rectangle after it shows that the record loop went on at
    // the right place.
    ImportResult r = ImportWpg1(Picture({{kPolygon, Points(Line(2049))}, {kRectangle, Rectangle(0, 0, 1, 1)}}));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(Summary(r, "1031 POLYGON "), (std::vector<std::string>{"2049 (0,0) (2048,48)"}));
    EXPECT_EQ(r.count("1035 RECTANGLE"), 1);
    // Polymarkers and curves are sized for their count too.
    r = ImportWpg1(Picture({{kPolymarker, Points(Line(4096))}, {kCurvedPolyline, CurvedPolyline(0, Line(4099))}}));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(Summary(r, "1027 POLYMARKER "), (std::vector<std::string>{"4096 (0,0) (4095,95)"}));
    EXPECT_EQ(Summary(r, "4111 POLYCURVE "), (std::vector<std::string>{"4099 (0,0) (4098,98) 3"}));
    // A count of 0 draws nothing; points past the record are 14.
    r = ImportWpg1(Picture({{kPolygon, Points({})}, {kPolyline, Points({})}, {kPolymarker, Points({})}}));
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.marks.empty());
    // The transparency line is there even for a picture that draws nothing, so it stands first in
    // the expected drawings.
    EXPECT_EQ(DrawingWithoutTables(r), (std::vector<std::string>{"772 TRANSPARENCY 0"}));
    for (uint8_t type : {kPolygon, kPolyline, kPolymarker}) {
        SCOPED_TRACE(int(type));
        Bytes b = Points(Line(3));
        // Only the low byte of the count changes, from 3 to 4; the record keeps its length and its
        // three points.
        b.v[0] = 4;  // one point more than the record holds
        r = ImportWpg1(Picture({{kRectangle, Rectangle(0, 0, 1, 1)}, {type, b}, {kRectangle, Rectangle(5, 5, 1, 1)}}));
        EXPECT_EQ(r.result, 14);
        EXPECT_FALSE(r.metafile);
        // Just the first rectangle is counted: the bad record ends the import, so the one at (5,5)
        // is not reached, and no shortened element is drawn in its place.
        EXPECT_EQ(r.count("1035 RECTANGLE"), 1);
        EXPECT_EQ(r.count("1025 POLYLINE") + r.count("1031 POLYGON") + r.count("1027 POLYMARKER"), 0);
    }
}

// Ellipses are given as centre, two radii, rotation, start angle, end angle and a closing kind.
// Equal radii make a circle whatever the rotation, and 0 to 360 is a full one, while 90 to 90
// draws nothing. Rotation by 90 takes the first axis end from (150,100) to (100,150). Arc ends are
// logged as directions of length 1000, so 90 degrees is (0,1000). Kind 0 leaves the arc open, 1
// makes a pie and 2 a chord.
TEST(Wpg1Shapes, RectanglesAndEllipses) {
    // Rectangles are given as corner, width and height but logged as two corners: (10,20) with 30
    // by 40 ends at (40,60). The sums are clamped to 16 bits, not wrapped: 30000 + 10000 gives
    // 32767, and -30000 - 10000 gives -32768.
    struct Case {
        const char* what;
        uint8_t type;
        Bytes data;
        const char* element;  // "" when nothing is drawn
    } cases[] = {
        {"rectangle", kRectangle, Rectangle(10, 20, 30, 40), "1035 RECTANGLE (10,20) (40,60)"},
        {"rectangle clamped", kRectangle, Rectangle(30000, -30000, 10000, -10000), "1035 RECTANGLE (30000,-30000) (32767,-32768)"},
        {"full circle", kEllipse, Ellipse(100, 100, 50, 50, 30, 0, 360, 0), "1036 CIRCLE (100,100) 50"},
        {"full ellipse", kEllipse, Ellipse(100, 100, 50, 20, 0, 0, 360, 0), "1041 ELLIPSE (100,100) (150,100) (100,120)"},
        {"rotated ellipse", kEllipse, Ellipse(100, 100, 50, 20, 90, 0, 360, 0), "1041 ELLIPSE (100,100) (100,150) (80,100)"},
        {"no arc", kEllipse, Ellipse(100, 100, 50, 50, 0, 90, 90, 0), ""},
        {"no radii", kEllipse, Ellipse(100, 100, 0, 0, 0, 0, 360, 0), ""},
        {"circular arc", kEllipse, Ellipse(100, 100, 50, 50, 0, 0, 90, 0), "1039 CIRCULAR ARC CENTRE (100,100) (1000,0) (0,1000) 50"},
        {"elliptical arc", kEllipse, Ellipse(100, 100, 50, 20, 0, 0, 90, 0),
         "1042 ELLIPTICAL ARC (100,100) (150,100) (100,120) (1000,0) (0,1000)"},
        {"pie", kEllipse, Ellipse(100, 100, 50, 20, 0, 0, 180, 1),
         "1043 ELLIPTICAL ARC CLOSE (100,100) (150,100) (100,120) (1000,0) (-1000,0) 0"},
        {"chord", kEllipse, Ellipse(100, 100, 50, 50, 0, 0, 180, 2),
         "1040 CIRCULAR ARC CENTRE CLOSE (100,100) (1000,0) (-1000,0) 50 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportWpg1(Picture({{c.type, c.data}}));
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.marks.empty());
        std::vector<std::string> expected{"772 TRANSPARENCY 0"};
        if (*c.element) expected.push_back(c.element);
        EXPECT_EQ(DrawingWithoutTables(r), expected);
    }
}

// The expected lists fix the order of the elements as well as their values. A line record sets the
// edge attributes along with the line's, because rectangles take their outline from the edge. With
// line style 0 no widths or types are sent, the edge is made invisible, and the polyline is
// dropped while the rectangle is still drawn.
TEST(Wpg1Attributes, FillLineAndMarker) {
    // Colours 0 and 15 are exchanged on the way out, so marker colour 15 is logged as 0. Fill
    // style 255 ignores its own colour 5 and sends 0, the background. Pattern style 2 becomes
    // index 17; its table is sent at the first use only, and the second use just selects it again.
    // Values outside the tables fall back: fill style 70 is solid, line style 20 and markers 50
    // and 200 get type 1.
    struct Case {
        const char* what;
        std::vector<std::pair<uint8_t, Bytes>> records;
        std::vector<std::string> elements;  // the drawing without tables and transparency 0
    } cases[] = {
        {"fill style 0", {{kFill, FillAttributes(0, 5)}}, {"1302 INTERIOR STYLE 4"}},
        {"fill style 255 fills with the background", {{kFill, FillAttributes(255, 5)}},
         {"1303 FILL COLOUR 0", "1302 INTERIOR STYLE 1"}},
        {"pattern 2 defined once",
         {{kFill, FillAttributes(2, 4)}, {kFill, FillAttributes(2, 4)}},
         {"1303 FILL COLOUR 4", "772 TRANSPARENCY 0", "771 AUXILIARY COLOUR 0",
          "1312 PATTERN TABLE 17 8 8 0 bytes=8 CC993366CC993366", "1302 INTERIOR STYLE 2", "1305 PATTERN INDEX 17",
          "1303 FILL COLOUR 4", "1302 INTERIOR STYLE 2", "1305 PATTERN INDEX 17"}},
        {"styles past the patterns fill solid", {{kFill, FillAttributes(70, 1)}},
         {"1303 FILL COLOUR 1", "1302 INTERIOR STYLE 1"}},
        {"line style 9", {{kLine, LineAttributes(9, 2, 7)}},
         {"1284 LINE COLOUR 2", "1309 EDGE COLOUR 2", "1283 LINE WIDTH 7", "1308 EDGE WIDTH 7",
          "1310 EDGE VISIBILITY 1", "1282 LINE TYPE -2", "1307 EDGE TYPE -2"}},
        {"line style 20", {{kLine, LineAttributes(20, 2, 7)}},
         {"1284 LINE COLOUR 2", "1309 EDGE COLOUR 2", "1283 LINE WIDTH 7", "1308 EDGE WIDTH 7",
          "1310 EDGE VISIBILITY 1", "1282 LINE TYPE 1", "1307 EDGE TYPE 1"}},
        {"line style 0 hides polylines, not rectangles",
         {{kLine, LineAttributes(0, 2, 7)}, {kPolyline, Points(Line(3))}, {kRectangle, Rectangle(0, 0, 1, 1)}},
         {"1284 LINE COLOUR 2", "1309 EDGE COLOUR 2", "1310 EDGE VISIBILITY 0", "1035 RECTANGLE (0,0) (1,1)"}},
        {"marker 131", {{kMarker, MarkerAttributes(131, 15, 9)}},
         {"1288 MARKER COLOUR 0", "1287 MARKER SIZE 9", "1286 MARKER TYPE -2"}},
        {"markers outside the tables", {{kMarker, MarkerAttributes(50, 1, 9)}, {kMarker, MarkerAttributes(200, 1, 9)}},
         {"1288 MARKER COLOUR 1", "1287 MARKER SIZE 9", "1286 MARKER TYPE 1", "1288 MARKER COLOUR 1",
          "1287 MARKER SIZE 9", "1286 MARKER TYPE 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportWpg1(Picture(c.records));
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.marks.empty());
        std::vector<std::string> d = DrawingWithoutTables(r);
        // Skipping the first element below needs at least one to be there.
        ASSERT_FALSE(d.empty());
        EXPECT_EQ(std::vector<std::string>(d.begin() + 1, d.end()), c.elements);
        // The helper has filtered the colour tables out of d, so a table sent again by an
        // attribute record would show only in this count.
        EXPECT_EQ(r.count("1314 COLOUR TABLE"), 1);
    }
}

}  // namespace
}  // namespace wpg1test
