// Shapes, containers and transformations of the WPG2 reader.
#include <gtest/gtest.h>

#include "tests/wpg2/wpg2_writer.h"

namespace wpg2test {
namespace {

// Writes the records in the order given and passes no child count, so it suits shapes that stand
// alone. The container tests drive the writer themselves.
ImportResult Picture(const std::vector<std::pair<uint8_t, Bytes>>& records) {
    Wpg2Writer w;
    w.start();
    for (const auto& r : records) w.record(r.first, r.second);
    w.end();
    return ImportBytes(w.bytes);
}

// Each case is imported as a picture of its own, so no case inherits line or fill settings from
// another. The flags and the point count choose the element: a closed outline of three points is a
// polygon, one of two points falls back to a polyline, and an unframed open one draws nothing, yet
// the import still returns 0.
TEST(Wpg2Shapes, EachPrimitive) {
    struct Case {
        const char* what;
        uint8_t type;
        // A polycurve node is three points, the middle one on the curve and the outer two its
        // controls. The open curve of two nodes starts at (2,2), uses controls (3,3) and (4,4),
        // and ends at (5,5), so (1,1) and (6,6) go unused. The closed one needs them for the
        // segment back: (6,6), (1,1), then (2,2) again, seven points in all.
        Bytes data;
        // For ellipses the record holds centre, radii, and start and end vectors. Centre (100,100)
        // with radii (30,20) gives the axis ends (130,100) and (100,120). Equal vectors give the
        // full ellipse; different ones give an arc, or a closed arc when the closed flag is set.
        std::vector<std::string> expected;  // lines in this order
        std::vector<std::string> absent;
    } cases[] = {
        {"closed polyline", 0x15, Bytes().u16(kFramed | kClosed | kFilled).u16(3).pt(0, 0).pt(10, 0).pt(10, 10),
         {"1302 INTERIOR STYLE 1", "1310 EDGE VISIBILITY 1", "1031 POLYGON 3 (0,0) (10,0) (10,10)"}, {"1025 POLYLINE"}},
        {"closed polyline of two points", 0x15, Bytes().u16(kFramed | kClosed).u16(2).pt(0, 0).pt(10, 0),
         {"1025 POLYLINE 2 (0,0) (10,0)"}, {"1031 POLYGON"}},
        {"open unframed polyline", 0x15, Bytes().u16(0).u16(2).pt(0, 0).pt(10, 0), {}, {"1025 POLYLINE", "1031 POLYGON"}},
        {"polyline of one point", 0x15, Bytes().u16(kFramed).u16(1).pt(0, 0), {}, {"1025 POLYLINE"}},
        {"open polyspline", 0x16, Bytes().u16(kFramed).u16(3).pt(0, 0).pt(5, 5).pt(10, 0),
         {"1284 LINE COLOUR", std::to_string(0x100E) + " POLYSPLINE 3 (0,0) (5,5) (10,0)"}, {}},
        {"closed polycurve of 2 nodes", 0x17,
         Bytes().u16(kFramed | kClosed).u16(2).pt(1, 1).pt(2, 2).pt(3, 3).pt(4, 4).pt(5, 5).pt(6, 6),
         {std::to_string(0x1012) + " BEGIN CLOSED FIGURE",
          std::to_string(0x100F) + " POLYCURVE 7 (2,2) (3,3) (4,4) (5,5) (6,6) (1,1) (2,2) 3",
          std::to_string(0x1014) + " END CLOSED FIGURE"}, {}},
        {"open polycurve of 2 nodes", 0x17,
         Bytes().u16(kFramed).u16(2).pt(1, 1).pt(2, 2).pt(3, 3).pt(4, 4).pt(5, 5).pt(6, 6),
         {std::to_string(0x100F) + " POLYCURVE 4 (2,2) (3,3) (4,4) (5,5) 3"}, {"BEGIN CLOSED"}},
        {"square rectangle", 0x18, Bytes().u16(kFramed | kFilled).pt(0, 0).pt(50, 40).pt(5, 0),
         {"1035 RECTANGLE (0,0) (50,40)"}, {"RECTANGLE WITH RADII"}},
        {"rounded rectangle", 0x18, Bytes().u16(kFramed).pt(0, 0).pt(50, 40).pt(5, 4),
         {std::to_string(0x100D) + " RECTANGLE WITH RADII (0,0) (50,40) (5,4)"}, {}},
        {"full ellipse", 0x19, Bytes().u16(kFramed | kClosed).pt(100, 100).pt(30, 20).pt(30, 0).pt(30, 0).u16(0),
         {"1041 ELLIPSE (100,100) (130,100) (100,120)"}, {"ELLIPTICAL ARC"}},
        {"open arc", 0x19, Bytes().u16(kFramed).pt(100, 100).pt(30, 20).pt(30, 0).pt(0, 20).u16(0),
         {"1284 LINE COLOUR", "1042 ELLIPTICAL ARC (100,100) (130,100) (100,120) (30,0) (0,20)"}, {}},
        {"chord", 0x19, Bytes().u16(kFramed | kClosed).pt(100, 100).pt(30, 20).pt(30, 0).pt(0, 20).u16(1),
         {"1043 ELLIPTICAL ARC CLOSE (100,100) (130,100) (100,120) (30,0) (0,20) 1"}, {}},
    };
    for (const Case& c : cases) {
        ImportResult r = Picture({{c.type, c.data}});
        EXPECT_EQ(r.result, 0) << c.what;
        int at = 0;
        for (const auto& e : c.expected) {
            int found = r.find(e, at);
            EXPECT_GE(found, 0) << c.what << ": " << e;
            // The next search starts at the matched line itself, not after it, so this checks that
            // the order does not go backwards.
            if (found >= 0) at = found;
        }
        // Absent text is looked for anywhere in a line, whereas expected text must start one. That
        // is why these entries may leave out the element number.
        for (const auto& a : c.absent) {
            for (const auto& l : r.lines) EXPECT_EQ(l.find(a), std::string::npos) << c.what << ": " << l;
        }
        EXPECT_TRUE(r.marks.empty()) << c.what << ": " << (r.marks.empty() ? "" : r.marks[0]);
    }
}

// Checks how transformations combine: the inner scale applies first, then the outer translation.
// Point (1,1) becomes (2,2) and then (102,202); the other order would give (202,402). The segment
// boxes go through the same steps, so the inner box corner (10,10) ends at (120,220).
TEST(Wpg2Containers, NestedGroupsWithATranslation) {
    // Group (translated by 100, 200) with two children: a polyline and a
    // group with one child; the inner group scales by 2.
    Bytes outer;
    outer.u16(kTranslate).pt(0, 0).pt(50, 50);  // flags, then the box... fields in header order:
    outer = Bytes();
    // Each offset is a 16-bit word followed by a 32-bit one, and the whole units sit in the 32-bit
    // word.
    outer.u16(kTranslate).u16(0).u32(100).u16(0).u32(200).pt(0, 0).pt(50, 50);
    Bytes inner;
    // The scales are fixed point with 16 fraction bits, so 2 << 16 is a factor of 2.
    inner.u16(kScale).u32(2 << 16).u32(2 << 16).pt(0, 0).pt(10, 10);
    Wpg2Writer w;
    // A child count covers direct children: the outer group counts the inner one as a single
    // record. The inner group's polyline therefore completes both groups at once, and the last
    // polyline must come out untransformed at (7,7).
    w.start()
        .record(0x20, outer, 2)
        .record(0x15, Bytes().u16(kFramed).u16(2).pt(0, 0).pt(10, 10))
        .record(0x20, inner, 1)
        .record(0x15, Bytes().u16(kFramed).u16(2).pt(1, 1).pt(5, 5))
        .record(0x15, Bytes().u16(kFramed).u16(2).pt(7, 7).pt(8, 8))  // after both groups
        .end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_EQ(r.result, 0);
    std::vector<std::string> order = {
        "6 BEGIN SEGMENT 1 (100,200) (150,250)",
        "1025 POLYLINE 2 (100,200) (110,210)",
        "6 BEGIN SEGMENT 2 (100,200) (120,220)",
        "1025 POLYLINE 2 (102,202) (110,210)",
        "7 END SEGMENT",
        "7 END SEGMENT",
        "1025 POLYLINE 2 (7,7) (8,8)",
    };
    int at = 0;
    for (const auto& e : order) {
        int found = r.find(e, at);
        EXPECT_GE(found, 0) << e;
        // Stepping past the match matters here, because the two equal END SEGMENT entries must be
        // met by two different lines.
        if (found >= 0) at = found + 1;
    }
    EXPECT_TRUE(r.marks.empty());
}

TEST(Wpg2Containers, RotatedRectangleInsideARotatedGroupIsAPolygon) {
    // A rotation: angle, scale pair, skew pair (90 degrees: m00 0, m11 0, m10 -1, m01 1).
    Bytes group;
    // With this matrix x' = -y and y' = x, so the rectangle's corner (10,20) lands on (-20,10).
    // The -65536 is -1 in 16.16 fixed point, stored as two's complement.
    group.u16(0x0010).u32(90 << 16).u32(0).u32(0).u32(static_cast<uint32_t>(-65536)).u32(65536).pt(0, 0).pt(10, 10);
    Wpg2Writer w;
    w.start()
        .record(0x20, group, 1)
        .record(0x18, Bytes().u16(kFramed).pt(0, 0).pt(10, 20).pt(0, 0))
        .end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.has("1031 POLYGON 4 (0,0) (-20,0) (-20,10) (0,10)"));
    EXPECT_FALSE(r.has("1035 RECTANGLE"));
}

// The group announces five children and the compound polygon four, but each gets just one before
// the end record. Both must still be closed, and the shortfall is not an error.
TEST(Wpg2Containers, OpenContainersAreClosedAtTheEnd) {
    Wpg2Writer w;
    w.start()
        .record(0x20, Bytes().u16(0).pt(0, 0).pt(10, 10), 5)
        .record(0x1A, Bytes().u16(kFramed | kClosed | kFilled), 4)
        .record(0x15, Bytes().u16(kFramed | kClosed).u16(3).pt(0, 0).pt(5, 0).pt(5, 5))
        .end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.has(std::to_string(0x1013) + " END FIGURE PART"));
    EXPECT_TRUE(r.has(std::to_string(0x1014) + " END CLOSED FIGURE"));
    EXPECT_TRUE(r.has("7 END SEGMENT"));
    EXPECT_TRUE(r.marks.empty()) << (r.marks.empty() ? "" : r.marks[0]);
}

TEST(Wpg2Containers, CompoundPolygonIsOneFigure) {
    Wpg2Writer w;
    w.start()
        .record(0x1A, Bytes().u16(kFramed | kClosed | kFilled), 2)
        .record(0x15, Bytes().u16(kFramed | kClosed).u16(3).pt(0, 0).pt(5, 0).pt(5, 5))
        .record(0x18, Bytes().u16(kFramed | kClosed).pt(10, 10).pt(20, 20).pt(0, 0))
        .end();
    ImportResult r = ImportBytes(w.bytes);
    int begin = r.find(std::to_string(0x1012) + " BEGIN CLOSED FIGURE");
    // The searches below start from this index, so the test stops here if the figure is missing.
    ASSERT_GE(begin, 0);
    // Fill and edge settings come once, before the figure; none inside it.
    EXPECT_LT(r.find("1302 INTERIOR STYLE"), begin);
    EXPECT_EQ(r.find("1302 INTERIOR STYLE", begin), -1);
    EXPECT_EQ(r.find("1537 ESCAPE", begin), -1);
    // One part end for each of the two children, while the figure itself ends once.
    EXPECT_EQ(r.count(std::to_string(0x1013) + " END FIGURE PART"), 2);
    EXPECT_EQ(r.count(std::to_string(0x1014) + " END CLOSED FIGURE"), 1);
    EXPECT_TRUE(r.marks.empty());
}

// The text path announces one child, so the first polyline is swallowed and the second, outside
// it, is drawn. Their different coordinates tell them apart in the log.
TEST(Wpg2Containers, TextPathHidesItsChildren) {
    Wpg2Writer w;
    w.start()
        .record(0x1E, Bytes().u16(0).u16(0), 1)
        .record(0x15, Bytes().u16(kFramed).u16(2).pt(0, 0).pt(1, 1))
        .record(0x15, Bytes().u16(kFramed).u16(2).pt(2, 2).pt(3, 3))
        .end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_FALSE(r.has("1025 POLYLINE 2 (0,0) (1,1)"));
    EXPECT_TRUE(r.has("1025 POLYLINE 2 (2,2) (3,3)"));
}

}  // namespace
}  // namespace wpg2test
