// WPG1 bitmaps: placement, colour tables, run-length rows, bands, mirroring.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "pvgdi/pvgdi_test.h"
#include "tests/common/temp_dir.h"
#include "tests/wpg1/wpg1_harness.h"

namespace wpg1test {
namespace {

// Codes for a row of n equal bytes.
Bytes RunOf(uint32_t n, uint8_t value) {
    Bytes b;
    while (n > 0) {
        // The low seven bits hold the run length, so one code covers at most 127 bytes. RunOf(640,
        // 7) gives five runs of 127 and one of 5. A length of 0 is not written: 0x80 followed by a
        // count means bytes of FF instead.
        uint32_t k = n < 127 ? n : 127;
        b.u8(0x80 | k).u8(value);
        n -= k;
    }
    return b;
}

// Codes that repeat the row before them, a 0 and then a count. The count is one byte, so 479
// copies become 255 and 224. An image of h equal rows needs one coded row and h - 1 copies.
Bytes Repeats(uint32_t copies) {
    Bytes b;
    while (copies > 0) {
        uint32_t k = copies < 255 ? copies : 255;
        b.u8(0).u8(k);
        copies -= k;
    }
    return b;
}

std::vector<std::string> CellArrays(const ImportResult& r) { return Lines(r, "1033 CELL ARRAY "); }

// The three points are two opposite corners and then a third one. A type 1 image keeps its
// proportions and is centred: 100 x 50 fills the 1200 width, is 600 high and leaves 300 above and
// below. A type 2 image fills its own box, and a turn of 180 swaps the corners. One-bit rows are
// coded in whole bytes, so 100 pixels take 13 and 50 take 7.
TEST(Wpg1Bitmaps, Placement) {
    struct Case {
        const char* what;
        uint8_t type;
        Bytes data;
        const char* pqr;
    } cases[] = {
        {"type 1, wide", kBitmap1, Bitmap1(100, 50, 1, RunOf(13, 0).raw(Repeats(49).v)),
         "(0,900) (1200,300) (1200,900)"},
        {"type 1, tall", kBitmap1, Bitmap1(50, 100, 1, RunOf(7, 0).raw(Repeats(99).v)), "(300,1200) (900,0) (900,1200)"},
        {"type 2", kBitmap2, Bitmap2(0, {10, 20}, {110, 70}, 8, 1, 1, RunOf(1, 0x0F)), "(10,70) (110,20) (110,70)"},
        {"type 2 turned", kBitmap2, Bitmap2(180, {10, 20}, {110, 70}, 8, 1, 1, RunOf(1, 0x0F)), "(110,20) (10,70) (10,20)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportWpg1(Picture({{c.type, c.data}}));
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.marks.empty());
        std::vector<std::string> cells = CellArrays(r);
        ASSERT_EQ(cells.size(), 1u);
        // rfind with position 0 matches only at the start of the line, so this checks the points
        // and leaves the size and the cell bytes to RowsAndRuns.
        EXPECT_EQ(cells[0].rfind(std::string("1033 CELL ARRAY ") + c.pqr + " ", 0), 0u) << cells[0];
    }
}

TEST(Wpg1Bitmaps, RowsAndRuns) {
    struct Case {
        const char* what;
        // An angle of 0x8000 mirrors by pixel, not by byte. At 4 bits 12 30 holds pixels 1 2 3 and
        // becomes 32 10; at 2 bits 1B begins with 0 1 2, which turns into 2 1 0, or 90.
        uint16_t width, height, depth, angle;
        // 83 AA is three bytes of AA, 80 03 is three bytes of FF, and 02 12 34 is two bytes taken
        // as they stand: eight in all.
        Bytes rows;
        // Stored rows are padded with zeros to a multiple of four bytes, so six rows of two bytes
        // give 24. In the overlong run, five bytes of 11 meet a row of two; the other three do not
        // spill into the next row, which starts with 03 04.
        const char* cells;  // after the points
    } cases[] = {
        {"runs, bytes of FF, copies", 8, 1, 8, 0, Bytes().u8(0x83).u8(0xAA).u8(0x80).u8(3).u8(2).u8(0x12).u8(0x34),
         "8 1 -8 1 bytes=8 AAAAAAFFFFFF1234"},
        {"one bit, 10 wide: 2 coded bytes, 4 stored", 10, 1, 1, 0, Bytes().u8(2).u8(0xAB).u8(0xC0),
         "10 1 -1 1 bytes=4 ABC00000"},
        {"a repeated row", 2, 6, 8, 0, Bytes().u8(2).u8(1).u8(2).raw(Repeats(5).v),
         "2 6 -8 1 bytes=24 010200000102000001020000010200000102000001020000"},
        {"run bytes past the row are dropped", 2, 2, 8, 0, Bytes().u8(0x85).u8(0x11).u8(2).u8(3).u8(4),
         "2 2 -8 1 bytes=8 1111000003040000"},
        {"mirrored 4-bit row", 3, 1, 4, 0x8000, Bytes().u8(2).u8(0x12).u8(0x30), "3 1 -4 1 bytes=4 32100000"},
        {"mirrored 2-bit row", 3, 1, 2, 0x8000, Bytes().u8(1).u8(0x1B), "3 1 -2 1 bytes=4 90000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportWpg1(Picture({{kBitmap2, Bitmap2(c.angle, {0, 0}, {100, 100}, c.width, c.height, c.depth, c.rows)}}));
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.marks.empty());
        std::vector<std::string> cells = CellArrays(r);
        ASSERT_EQ(cells.size(), 1u);
        EXPECT_EQ(cells[0], std::string("1033 CELL ARRAY (0,100) (100,0) (100,100) ") + c.cells);
    }
}

TEST(Wpg1Bitmaps, Bands) {
    // 640 x 480 at depth 8: ten bands of 48 rows; the repetition of the
    // first row runs across every band edge.
    ImportResult r = ImportWpg1(Picture({{kBitmap2, Bitmap2(0, {0, 0}, {640, 480}, 640, 480, 8, RunOf(640, 7).raw(Repeats(479).v))}}));
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.marks.empty());
    std::vector<std::string> cells = CellArrays(r);
    ASSERT_EQ(cells.size(), 10u);
    EXPECT_TRUE(r.has("4112 BEGIN BITMAP (0,480) (640,0) (640,480) 640 480 -8 0 1 3 0"));
    // A band is 48 rows of 640 bytes, 30720 in all. The box is as high as the image has rows, so
    // each band is 48 units high, from 480 down to 432 here and from 48 to 0 in the last.
    EXPECT_EQ(cells[0].rfind("1033 CELL ARRAY (0,480) (640,432) (640,480) 640 48 -8 1 bytes=30720 ", 0), 0u);
    EXPECT_EQ(cells[9].rfind("1033 CELL ARRAY (0,48) (640,0) (640,48) 640 48 -8 1 bytes=30720 ", 0), 0u);
    EXPECT_EQ(r.count("4113 END BITMAP"), 1);
    // A row longer than a band can hold is a band of its own.
    r = ImportWpg1(Picture({{kBitmap2, Bitmap2(0, {0, 0}, {100, 2}, 40000, 2, 8, RunOf(40000, 1).raw(RunOf(40000, 2).v))}}));
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.marks.empty());
    cells = CellArrays(r);
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].rfind("1033 CELL ARRAY (0,2) (100,1) (100,2) 40000 1 -8 1 bytes=40000 ", 0), 0u);
}

TEST(Wpg1Bitmaps, ColourTables) {
    std::vector<Rgb> map{{1, 1, 1}, {2, 2, 2}};
    Bytes image8 = Bitmap2(0, {0, 0}, {8, 1}, 1, 1, 8, RunOf(1, 1));
    Bytes image1 = Bitmap2(0, {0, 0}, {8, 1}, 8, 1, 1, RunOf(1, 0x55));
    const std::string defaultTable = "1314 COLOUR TABLE 0 256 (255,255,255) (0,0,170)";
    // Without a map, between two fills: the default palette with black at 0
    // and white at 15, then the default palette again.
    ImportResult r = ImportWpg1(Picture({{kFill, FillAttributes(1, 3)}, {kBitmap2, image8}, {kFill, FillAttributes(1, 4)}}));
    EXPECT_EQ(r.result, 0);
    std::vector<std::string> tables = Lines(r, "1314 COLOUR TABLE");
    // One table for the first fill, one for the image, and one that puts the fill's palette back
    // before the second fill.
    ASSERT_EQ(tables.size(), 3u);
    EXPECT_EQ(tables[0].rfind(defaultTable, 0), 0u);
    EXPECT_EQ(tables[1].rfind("1314 COLOUR TABLE 0 256 (0,0,0) (0,0,170)", 0), 0u);
    EXPECT_NE(tables[1].find(" (255,255,85) (255,255,255) (0,0,0) (20,20,20)"), std::string::npos);
    EXPECT_EQ(tables[2], tables[0]);
    // The image must be finished before the second fill's colour is set, since the two use
    // different tables.
    EXPECT_LT(r.find("1033 CELL ARRAY"), r.find("1303 FILL COLOUR 4"));
    // After a map: a 1-bit image gets black and white, a deeper one the
    // picture palette unexchanged; the map's table comes back after each.
    r = ImportWpg1(Picture({{kColourMap, ColourMap(0, map)}, {kBitmap2, image1}, {kBitmap2, image8}}));
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.marks.empty());
    tables = Lines(r, "1314 COLOUR TABLE");
    // The map's own table, then two for each image: the one it is drawn with and the map's again.
    ASSERT_EQ(tables.size(), 5u);
    // Entry 0 is not the map's first colour (1,1,1), because the exchange put the colour of entry
    // 15 there. The 8-bit image's table further down starts with (1,1,1), as it is not exchanged.
    EXPECT_EQ(tables[0].rfind("1314 COLOUR TABLE 0 256 (0,0,0) (2,2,2)", 0), 0u);  // 0 and 15 exchanged
    EXPECT_EQ(tables[1], "1314 COLOUR TABLE 0 2 (0,0,0) (255,255,255)");
    EXPECT_EQ(tables[2], tables[0]);
    EXPECT_EQ(tables[3].rfind("1314 COLOUR TABLE 0 256 (1,1,1) (2,2,2)", 0), 0u);
    EXPECT_EQ(tables[4], tables[0]);
}

TEST(Wpg1Bitmaps, RefusalsAndEmptyImages) {
    // Depth 3 is 22: what came before is logged, no metafile.
    ImportResult r = ImportWpg1(Picture({{kRectangle, Rectangle(0, 0, 1, 1)},
                                         {kBitmap2, Bitmap2(0, {0, 0}, {8, 8}, 8, 1, 3, RunOf(3, 0))},
                                         {kRectangle, Rectangle(2, 2, 1, 1)}}));
    EXPECT_EQ(r.result, 22);
    EXPECT_FALSE(r.metafile);
    // One and not two: the rectangle before the refused bitmap is drawn, the one after it is never
    // reached.
    EXPECT_EQ(r.count("1035 RECTANGLE"), 1);
    // Width or height 0 draws nothing.
    r = ImportWpg1(Picture({{kBitmap1, Bitmap1(0, 5, 8, Bytes())}, {kBitmap1, Bitmap1(5, 0, 8, Bytes())}}));
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.marks.empty());
    EXPECT_EQ(DrawingWithoutTables(r), (std::vector<std::string>{"772 TRANSPARENCY 0"}));
    // Rows cut by the record's end.
    r = ImportWpg1(Picture({{kBitmap2, Bitmap2(0, {0, 0}, {8, 8}, 8, 4, 8, RunOf(8, 1))}}));
    // The record codes one row of the four that the height promises. The band is not filled, so
    // even the row that was read gives no cell array.
    EXPECT_EQ(r.result, 14);
    EXPECT_TRUE(r.marks.empty());
    EXPECT_EQ(r.count("1033 CELL ARRAY"), 0);
}

TEST(Wpg1Bitmaps, ACancelInsideABandedImage) {
    std::vector<uint8_t> bytes =
        Picture({{kBitmap2, Bitmap2(0, {0, 0}, {640, 480}, 640, 480, 8, RunOf(640, 7).raw(Repeats(479).v))}});
    auto import = reinterpret_cast<IMPORTGR_FN>(wpg2test::FilterEntry("wpg1imp.so", "IMPORTGR"));
    ASSERT_NE(import, nullptr);
    qptest::TempDir dir;
    std::string path = dir.file("bands.wpg");
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the filter opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The reset must come first, as it also clears the library's hooks and would drop a cancel set
    // before it.
    pvgdi::test::reset();
    pvgdi::test::cancelAtProgress(3);
    FileSpec spec{};
    // spec starts zeroed and the last byte is left alone, so the name stays terminated; a path too
    // long for the field would be cut.
    std::strncpy(spec.name, path.c_str(), sizeof spec.name - 1);
    PictureInfo info{};
    ImportResult r = wpg2test::CollectImport(import(0, &spec, &info, 0), &info);
    EXPECT_EQ(r.result, 61);
    EXPECT_FALSE(r.metafile);
    // The library marks the bitmap ended short of its rows, and only that.
    ASSERT_EQ(r.marks.size(), 1u);
    EXPECT_EQ(r.marks[0].rfind("! 4113 END BITMAP bitmap of 480 rows ended after", 0), 0u);
    EXPECT_EQ(r.count("4112 BEGIN BITMAP"), 1);
    // The bitmap is closed once even though the import was cancelled, so the log holds a matching
    // begin and end.
    EXPECT_EQ(r.count("4113 END BITMAP"), 1);
    // Ten would be the whole image, as in Bands; fewer shows that the cancel took effect between
    // bands.
    EXPECT_LT(r.count("1033 CELL ARRAY"), 10);
}

}  // namespace
}  // namespace wpg1test
