// Colours, pens, brushes, patterns, gradients and the background.
#include <gtest/gtest.h>

#include "tests/wpg2/wpg2_writer.h"

namespace wpg2test {
namespace {

// The leading 0 marks a single colour of red, green, blue and alpha bytes; a gradient has 3 in
// that place. An alpha of 0 is opaque, and the brush test passes 1 to get a transparent brush.
Bytes Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) { return Bytes().u8(0).u8(r).u8(g).u8(b).u8(a); }
// The two points are opposite corners and the final pt(0, 0) is the corner radii. The radii must
// be present even for a plain square, because a rectangle record that ends before them is refused
// with error 14.
Bytes FilledSquare(int x1, int y1, int x2, int y2) {
    return Bytes().u16(kFramed | kClosed | kFilled).pt(x1, y1).pt(x2, y2).pt(0, 0);
}

TEST(Wpg2Colours, PaletteAndPen) {
    Wpg2Writer w;
    w.start()
        .record(0x25, Bytes().u8(255).u8(0).u8(0).u8(0))
        .record(0x29, Bytes().u16(7))
        .record(0x2B, Bytes().u16(12).u16(12))
        .record(0x2D, Bytes().u8(10).u8(1))
        .record(0x2E, Bytes().u8(3))
        .record(0x15, Bytes().u16(kFramed).u16(2).pt(0, 0).pt(9, 9))
        .end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_EQ(r.result, 0);
    // Collected in order of use, black and white last.
    EXPECT_TRUE(r.has("1314 COLOUR TABLE 0 3 (255,0,0) (0,0,0) (255,255,255)"));
    // LINE COLOUR 0 is an index into the colour table checked above, where entry 0 is the pen's
    // red.
    for (const char* line : {"1284 LINE COLOUR 0", "1282 LINE TYPE -3", "1283 LINE WIDTH 12",
                             "4102 LINE END SHAPE 1 4 2 1.25", "4102 LINE END SHAPE 2 1 1 1",
                             "4103 LINE JOIN STYLE 1"})
        EXPECT_TRUE(r.has(line)) << line;
}

// The 0x31 record here is given 3 as its last argument, which sends its blue out as the background
// colour. Red was collected from the pen before it and must stay at index 0, so the table holds
// four entries: red, blue, black, white.
TEST(Wpg2Colours, ClassThreeBackgroundKeepsTheOtherColours) {
    Wpg2Writer w;
    w.start()
        .record(0x25, Bytes().u8(255).u8(0).u8(0).u8(0))
        .record(0x31, Solid(0, 0, 255), 0, 3)
        .record(0x18, FilledSquare(0, 0, 10, 10))
        .end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_TRUE(r.has("519 BACKGROUND COLOUR 0 0 255"));
    EXPECT_TRUE(r.has("1314 COLOUR TABLE 0 4 (255,0,0) (0,0,255) (0,0,0) (255,255,255)"));
}

TEST(Wpg2Brushes, PatternsAndHatches) {
    struct Case {
        const char* what;
        // The number written in the 0x35 record, which is not the index expected in the output: 2
        // comes out as pattern index 3, 5 as hatch -25 and 20 as a table sent under index 36.
        uint16_t pattern;
        // With pattern 2, an alpha of 1 replaces the library's index 3 by a table sent under index
        // 50.
        uint8_t alpha;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    } cases[] = {
        {"library pattern", 2, 0, {"1302 INTERIOR STYLE 2", "1305 PATTERN INDEX 3"}, {"1312 PATTERN TABLE"}},
        {"hatch", 5, 0, {"1302 INTERIOR STYLE 3", "1304 HATCH INDEX -25"}, {}},
        {"defined once", 20, 0, {"1312 PATTERN TABLE 36 8 8 0 bytes=8 81C3FF7E183CFFE7", "1305 PATTERN INDEX 36"}, {}},
        {"transparent brush", 2, 1, {"772 TRANSPARENCY 1", "1312 PATTERN TABLE 50 8 8 0 bytes=8 77DD77DD77DD77DD",
                                     "1305 PATTERN INDEX 50"}, {}},
        {"undefined pattern is solid", 40, 0, {"1302 INTERIOR STYLE 1"}, {"1305 PATTERN INDEX"}},
    };
    for (const Case& c : cases) {
        Wpg2Writer w;
        w.start()
            .record(0x31, Solid(255, 0, 0, c.alpha))
            .record(0x35, Bytes().u16(c.pattern))
            .record(0x18, FilledSquare(0, 0, 10, 10))
            .record(0x18, FilledSquare(20, 20, 30, 30))
            .end();
        ImportResult r = ImportBytes(w.bytes);
        for (const auto& e : c.expected) EXPECT_TRUE(r.has(e)) << c.what << ": " << e;
        for (const auto& a : c.absent) EXPECT_FALSE(r.has(a)) << c.what << ": " << a;
        // Both squares use the same brush, so a second table would mean the pattern was defined
        // again for the second square. The bound is not an exact 1 because a library pattern needs
        // no table at all.
        EXPECT_LE(r.count("1312 PATTERN TABLE"), 1) << c.what;
        EXPECT_TRUE(r.marks.empty()) << c.what << ": " << (r.marks.empty() ? "" : r.marks[0]);
    }
}

// Pattern 40 is the number that falls back to a solid fill in the test above. Here 0x09 announces
// it and the 0x0E record after it supplies the 8 by 8 bits, so 0x35 can select it; the eight data
// bytes must reach the table unchanged.
TEST(Wpg2Brushes, DefinedPatternGetsAnIndexAboveTheBuiltIns) {
    Wpg2Writer w;
    w.start()
        .record(0x09, Bytes().u16(40), 1)
        .record(0x0E, Bytes().u16(8).u16(8).u8(1).u8(0).raw({1, 2, 3, 4, 5, 6, 7, 8}))
        .record(0x35, Bytes().u16(40))
        .record(0x18, FilledSquare(0, 0, 10, 10))
        .end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_TRUE(r.has("1312 PATTERN TABLE 121 8 8 0 bytes=8 0102030405060708"));
    EXPECT_TRUE(r.has("1305 PATTERN INDEX 121"));
    EXPECT_TRUE(r.marks.empty());
}

TEST(Wpg2Brushes, GradientUsesTheBoxOfItsOwnRecord) {
    // Type 0 gradient (k = 3), offsets 32750 and 32750: the box's centre.
    Bytes gradient;
    gradient.u8(3).u16(2).u8(255).u8(0).u8(0).u8(0).u8(0).u8(0).u8(255).u8(0);
    Wpg2Writer w;
    // The order of records is the point of this test. The gradient must take its box from the
    // square filled after it, (100,100) to (300,200), whose centre is (200,150). A box kept from
    // the earlier square would put the centre near (550,550), and one from the open line near
    // (0,0).
    w.start()
        .record(0x18, FilledSquare(500, 500, 600, 600))  // solid: no box
        .record(0x2F, Bytes().u32(0).u16(32750).u16(32750).u8(0))
        .record(0x31, gradient)
        .record(0x15, Bytes().u16(kFramed).u16(2).pt(0, 0).pt(1, 1))  // open: no box
        .record(0x18, FilledSquare(100, 100, 300, 200))
        .end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_TRUE(r.has("1302 INTERIOR STYLE 6"));
    // Colours: red 0, blue 1; gradient colours 2 and 1 in this order.
    EXPECT_TRUE(r.has("4105 GRADIENT FILL (200,150) (300,200) 1 0 0")) << r.lines.size();
    EXPECT_TRUE(r.marks.empty());
}

}  // namespace
}  // namespace wpg2test
