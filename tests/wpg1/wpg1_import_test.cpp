// The WPG1 reader on the samples and on pictures built with the record
// writer: header, pre-scan and colour maps, the record loop and its bounds.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/wpg1/wpg1_harness.h"

namespace wpg1test {
namespace {

const int16_t kNotWpg = static_cast<int16_t>(0xFFE9);

void ExpectClean(const ImportResult& r) {
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_TRUE(r.marks.empty()) << r.marks.front();
    EXPECT_TRUE(r.metafile);
}

// The entry of a COLOUR TABLE line at index i, as "(r,g,b)".
std::string TableEntry(const std::string& line, int i) {
    size_t pos = line.find('(');
    for (int k = 0; k < i && pos != std::string::npos; ++k) pos = line.find('(', pos + 1);
    if (pos == std::string::npos) return "";
    return line.substr(pos, line.find(')', pos) - pos + 1);
}

TEST(Wpg1Samples, TinyDrawsFivePolygonsOnWhite) {
    ImportResult r = ImportWpg1File(SamplePath("tiny.wpg"));
    ExpectClean(r);
    EXPECT_TRUE(r.has("519 BACKGROUND COLOUR 255 255 255"));
    std::vector<std::string> tables = Lines(r, "1314 COLOUR TABLE");
    ASSERT_EQ(tables.size(), 1u);
    // The default palette as it stands: white at 0, black at 15.
    EXPECT_EQ(tables[0].rfind("1314 COLOUR TABLE 0 256 (255,255,255) (0,0,170)", 0), 0u);
    EXPECT_EQ(TableEntry(tables[0], 15), "(0,0,0)");
    EXPECT_EQ(r.count("1031 POLYGON 4 "), 5);
    int firstPolygon = r.find("1031 POLYGON");
    int fill = r.find("1303 FILL COLOUR 15");
    ASSERT_GE(fill, 0);
    EXPECT_LT(fill, firstPolygon);
    EXPECT_LT(r.find("1302 INTERIOR STYLE 1"), firstPolygon);
    EXPECT_LT(r.find("1308 EDGE WIDTH 14"), firstPolygon);
}

TEST(Wpg1Samples, ShapesAndText) {
    ImportResult r = ImportWpg1File(SamplePath("shapes-text.wpg"));
    ExpectClean(r);
    // The map's entry 15 is the background; 0 and 15 are exchanged.
    EXPECT_TRUE(r.has("519 BACKGROUND COLOUR 153 102 0"));
    std::vector<std::string> tables = Lines(r, "1314 COLOUR TABLE 0 256 ");
    ASSERT_EQ(tables.size(), 1u);
    EXPECT_EQ(TableEntry(tables[0], 0), "(153,102,0)");
    EXPECT_EQ(TableEntry(tables[0], 15), "(0,0,0)");
    EXPECT_EQ(TableEntry(tables[0], 5), "(255,0,0)");
    EXPECT_EQ(TableEntry(tables[0], 215), "(255,255,255)");
    // Past the map's 216 colours the default palette goes on.
    EXPECT_EQ(TableEntry(tables[0], 216), "(32,65,32)");
    int rect = r.find("1035 RECTANGLE (472,1443) (2361,2387)");
    ASSERT_GE(rect, 0);
    EXPECT_EQ(r.lines[rect - 2], "1303 FILL COLOUR 5");
    int ellipse = r.find("1041 ELLIPSE (3543,1916) (4251,1916) (3543,2388)");
    ASSERT_GE(ellipse, 0);
    EXPECT_EQ(r.lines[ellipse - 2], "1303 FILL COLOUR 215");
    EXPECT_EQ(r.count("1025 POLYLINE 2 "), 1);
    int text = r.find("1028 TEXT (0,2579) 1 \"Hello WPG\"");
    ASSERT_GE(text, 0);
    EXPECT_GE(r.find("1298 TEXT ALIGNMENT 1 5"), 0);
    EXPECT_GE(r.find("1295 CHARACTER HEIGHT 274"), 0);
    EXPECT_GE(r.find("1290 TEXT FONT INDEX 1"), 0);
}

TEST(Wpg1Samples, RunLengthBitmap) {
    ImportResult r = ImportWpg1File(SamplePath("bitmap-rle.wpg"));
    ExpectClean(r);
    std::vector<std::string> d = Drawing(r);
    auto cell = std::find_if(d.begin(), d.end(), [](const std::string& l) { return l.rfind("1033 CELL ARRAY", 0) == 0; });
    ASSERT_NE(cell, d.end());
    EXPECT_EQ(cell->rfind("1033 CELL ARRAY (0,1417) (1889,0) (1889,1417) 8 6 -8 1 bytes=48 ", 0), 0u);
    EXPECT_EQ(r.count("1033 CELL ARRAY"), 1);
    ASSERT_TRUE(cell != d.begin() && cell + 1 != d.end());
    const std::string& before = *(cell - 1);
    const std::string& after = *(cell + 1);
    // The image's table is the map unexchanged; the map's table comes back.
    EXPECT_EQ(TableEntry(before, 0), "(0,0,0)");
    EXPECT_EQ(TableEntry(before, 15), "(153,102,0)");
    EXPECT_EQ(TableEntry(after, 0), "(153,102,0)");
    EXPECT_EQ(after, Lines(r, "1314 COLOUR TABLE").front());
}

TEST(Wpg1Header, RefusedHeaders) {
    struct Case {
        const char* what;
        size_t offset;
        uint8_t value;
    } cases[] = {
        {"minor version 1", 11, 1}, {"encryption key", 12, 1}, {"product type", 8, 2},
        {"major version 2", 10, 2}, {"first record offset", 4, 17},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = Picture({{kRectangle, Rectangle(1, 2, 3, 4)}});
        bytes[c.offset] = c.value;
        ImportResult r = ImportWpg1(bytes);
        EXPECT_EQ(r.result, kNotWpg);
        EXPECT_FALSE(r.metafile);
        EXPECT_EQ(r.find("1035 RECTANGLE"), -1);
    }
    // The first record is not a Start record.
    std::vector<uint8_t> bytes = Picture({});
    bytes[16] = kRectangle;
    EXPECT_EQ(ImportWpg1(bytes).result, kNotWpg);
}

TEST(Wpg1Colours, MapsAndTheBackgroundIndex) {
    std::vector<Rgb> sixteen;
    for (uint8_t i = 0; i < 16; ++i) sixteen.push_back({i, static_cast<uint8_t>(i * 2), static_cast<uint8_t>(i * 3)});
    struct Case {
        const char* what;
        std::vector<std::pair<uint8_t, Bytes>> records;
        const char* background;
        std::vector<std::pair<int, const char*>> entries;
        const char* fillOf0;  // the FILL COLOUR sent for colour 0
    } cases[] = {
        {"sixteen colours from 0",
         {{kColourMap, ColourMap(0, sixteen)}, {kFill, FillAttributes(1, 0)}},
         "519 BACKGROUND COLOUR 15 30 45",
         {{0, "(15,30,45)"}, {15, "(0,0,0)"}, {1, "(1,2,3)"}, {16, "(0,0,0)"}, {17, "(20,20,20)"}},
         "1303 FILL COLOUR 15"},
        {"a map from index 16",
         {{kColourMap, ColourMap(16, {{1, 1, 1}, {2, 2, 2}})}, {kFill, FillAttributes(1, 0)}},
         "519 BACKGROUND COLOUR 0 0 0",
         {{0, "(0,0,0)"}, {15, "(255,255,255)"}, {16, "(1,1,1)"}, {17, "(2,2,2)"}, {18, "(32,32,32)"}},
         "1303 FILL COLOUR 15"},
        {"sub-record 0 gives 3",
         {{kSettings, Subrecord(0, Bytes().u8(3).u8(0))}, {kColourMap, ColourMap(0, sixteen)},
          {kFill, FillAttributes(1, 0)}},
         "519 BACKGROUND COLOUR 3 6 9",
         {{0, "(3,6,9)"}, {3, "(0,0,0)"}, {15, "(15,30,45)"}},
         "1303 FILL COLOUR 3"},
        {"colours past 255 are dropped",
         {{kColourMap, ColourMap(250, std::vector<Rgb>(10, Rgb{9, 9, 9}))}, {kFill, FillAttributes(1, 0)}},
         "519 BACKGROUND COLOUR 0 0 0",
         {{247, "(44,48,65)"}, {248, "(0,0,0)"}, {250, "(9,9,9)"}, {255, "(9,9,9)"}},
         "1303 FILL COLOUR 15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportWpg1(Picture(c.records));
        ExpectClean(r);
        EXPECT_TRUE(r.has(c.background));
        std::vector<std::string> tables = Lines(r, "1314 COLOUR TABLE 0 256 ");
        ASSERT_EQ(tables.size(), 1u);
        for (const auto& e : c.entries) EXPECT_EQ(TableEntry(tables[0], e.first), e.second) << e.first;
        EXPECT_EQ(TableEntry(tables[0], 256), "");
        EXPECT_TRUE(r.has(c.fillOf0));
    }
}

TEST(Wpg1Colours, WithoutAMapIndices0And15AreExchanged) {
    ImportResult r = ImportWpg1(Picture({{kFill, FillAttributes(1, 15)}, {kLine, LineAttributes(1, 0, 3)},
                                         {kFill, FillAttributes(1, 7)}}));
    ExpectClean(r);
    EXPECT_TRUE(r.has("519 BACKGROUND COLOUR 255 255 255"));
    EXPECT_EQ(r.count("1314 COLOUR TABLE"), 1);
    EXPECT_TRUE(r.has("1303 FILL COLOUR 0"));
    EXPECT_TRUE(r.has("1284 LINE COLOUR 15"));
    EXPECT_TRUE(r.has("1303 FILL COLOUR 7"));
}

TEST(Wpg1Colours, ThePreScanReadsColourRecordsWithinTheirLength) {
    // A 0x2C record whose bytes after its fields look like a colour map
    // setting entry 15: they are not read as a record.
    Bytes collected;
    for (int i = 0; i < 12; ++i) collected.u8(0);
    collected.u8(1).u8(2).u8(3).u8(0);
    collected.raw({0x0E, 0x07, 0x0F, 0x00, 0x01, 0x00, 0x09, 0x09, 0x09});
    ImportResult r = ImportWpg1(Picture({{0x2C, collected}, {kColourMap, ColourMap(15, {{4, 5, 6}})}}));
    ExpectClean(r);
    EXPECT_TRUE(r.has("519 BACKGROUND COLOUR 4 5 6"));
    // Sub-records are read within their size: a sub-record 0 of 5 bytes.
    r = ImportWpg1(Picture({{kSettings, Subrecord(0, Bytes().u8(3).u8(0).u8(0x0E).u8(0xFF).u8(0xFF))
                                            .raw(Subrecord(3, Bytes().u8(1).u8(2).u8(3)).v)},
                            {kColourMap, ColourMap(0, {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}})}}));
    ExpectClean(r);
    EXPECT_TRUE(r.has("519 BACKGROUND COLOUR 4 4 4"));
    // The pre-scan reads the data of a 0x2F record as records; the drawing
    // loop skips it whole.
    Bytes inner = Bytes().u8(kColourMap).u8(7).raw(ColourMap(15, {{7, 8, 9}}).v);
    r = ImportWpg1(Picture({{0x2F, inner}, {kFill, FillAttributes(1, 0)}}));
    ExpectClean(r);
    EXPECT_TRUE(r.has("519 BACKGROUND COLOUR 7 8 9"));
    EXPECT_EQ(Lines(r, "1314 COLOUR TABLE 0 256 (255,255,255)").size(), 1u);
}

TEST(Wpg1Colours, AShortFirstMapLeavesTheBackgroundWhite) {
    Bytes map = ColourMap(0, std::vector<Rgb>(16, Rgb{1, 2, 3}));
    map.v.resize(map.v.size() - 5);
    ImportResult r = ImportWpg1(Picture({{kRectangle, Rectangle(0, 0, 5, 5)}, {kColourMap, map}}));
    EXPECT_EQ(r.result, 14);
    EXPECT_FALSE(r.metafile);
    EXPECT_TRUE(r.has("519 BACKGROUND COLOUR 255 255 255"));
    EXPECT_GE(r.find("1035 RECTANGLE"), 0);
    EXPECT_EQ(r.errors, std::vector<int16_t>{14});
}

TEST(Wpg1Records, LengthInItsLongestForm) {
    EXPECT_EQ(Length(65538), (std::vector<uint8_t>{0xFF, 0x01, 0x80, 0x02, 0x00}));
    Wpg1Writer w;
    w.record(0x11, Bytes().raw(std::vector<uint8_t>(65538, 0x07)));
    w.record(kRectangle, Rectangle(10, 20, 30, 40)).end();
    ImportResult r = ImportWpg1(w.bytes);
    ExpectClean(r);
    EXPECT_EQ(DrawingWithoutTables(r), (std::vector<std::string>{"772 TRANSPARENCY 0", "1035 RECTANGLE (10,20) (40,60)"}));
}

TEST(Wpg1Records, EachRecordIsReadWithinItsLength) {
    // A rectangle with two bytes more than its fields, an unknown type, a
    // reserved one: the loop goes on at each record's end.
    Bytes longer = Rectangle(1, 2, 3, 4);
    longer.u16(0x0506);
    ImportResult r = ImportWpg1(Picture({{kRectangle, longer}, {0x1A, Bytes().u32(7)}, {0x0A, Bytes().u8(1)},
                                         {kLineRecord, Bytes().pt(5, 6).pt(7, 8)}}));
    ExpectClean(r);
    EXPECT_EQ(DrawingWithoutTables(r),
              (std::vector<std::string>{"772 TRANSPARENCY 0", "1035 RECTANGLE (1,2) (4,6)", "1025 POLYLINE 2 (5,6) (7,8)"}));
    // A rectangle shorter than its fields is not read into the next record.
    Bytes shorter = Bytes().i16(1).i16(2).i16(3);
    r = ImportWpg1(Picture({{kLineRecord, Bytes().pt(5, 6).pt(7, 8)}, {kRectangle, shorter},
                            {kRectangle, Rectangle(9, 9, 9, 9)}}));
    EXPECT_EQ(r.result, 14);
    EXPECT_FALSE(r.metafile);
    EXPECT_TRUE(r.marks.empty());
    EXPECT_EQ(DrawingWithoutTables(r), (std::vector<std::string>{"772 TRANSPARENCY 0", "1025 POLYLINE 2 (5,6) (7,8)"}));
}

TEST(Wpg1Records, SkipsOnlyMoveForward) {
    // V of 0xFFFFFFF0 once sent the loop back into the curve for ever; it
    // is a skip forward past the end of the file.
    Wpg1Writer w;
    w.record(kCurvedPolyline, CurvedPolyline(0xFFFFFFF0u, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    w.record(kRectangle, Rectangle(0, 0, 1, 1)).end();
    ImportResult r = ImportWpg1(w.bytes);
    EXPECT_EQ(r.count("4111 POLYCURVE"), 1);
    EXPECT_EQ(r.result, 14);
    EXPECT_TRUE(r.marks.empty());
    EXPECT_EQ(r.count("1035 RECTANGLE"), 0);
    // A forward skip past the record: the loop goes on where it ends (the
    // colour map first ends the pre-scan, which skips records by length).
    Wpg1Writer f;
    f.record(kColourMap, ColourMap(0, {{1, 1, 1}}));
    Bytes curve = CurvedPolyline(3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    curve.u8(0xEE).u8(0xEE).u8(0xEE);
    f.recordWithLength(kCurvedPolyline, static_cast<uint32_t>(curve.size() - 3), curve);
    f.record(kRectangle, Rectangle(0, 0, 1, 1)).end();
    r = ImportWpg1(f.bytes);
    ExpectClean(r);
    EXPECT_EQ(DrawingWithoutTables(r), (std::vector<std::string>{"772 TRANSPARENCY 0",
                                                                 "4111 POLYCURVE 4 (0,0) (1,1) (2,2) (3,3) 3",
                                                                 "1035 RECTANGLE (0,0) (1,1)"}));
}

TEST(Wpg1Records, FigureSegments) {
    // A figure whose length covers the next three records.
    Bytes inner1 = Rectangle(0, 0, 1, 1), inner2 = Rectangle(1, 1, 1, 1), inner3 = Rectangle(2, 2, 1, 1);
    uint32_t covered = 10 + 3 * (2 + 8);  // the figure's own fields after L, then three records
    Wpg1Writer w;
    w.record(kStartFigure, StartFigure(covered, 0, 0, 100, 100));
    w.record(kRectangle, inner1).record(kRectangle, inner2).record(kRectangle, inner3);
    w.record(kRectangle, Rectangle(3, 3, 1, 1)).end();
    ImportResult r = ImportWpg1(w.bytes);
    ExpectClean(r);
    EXPECT_EQ(DrawingWithoutTables(r),
              (std::vector<std::string>{"772 TRANSPARENCY 0", "6 BEGIN SEGMENT 1 (0,0) (100,100)",
                                        "1035 RECTANGLE (0,0) (1,1)", "1035 RECTANGLE (1,1) (2,2)",
                                        "1035 RECTANGLE (2,2) (3,3)", "7 END SEGMENT", "1035 RECTANGLE (3,3) (4,4)"}));
    // A figure still open at the end is closed before the picture ends.
    Wpg1Writer open;
    open.record(kStartFigure, StartFigure(1000, 0, 0, 10, 10)).record(kRectangle, inner1).end();
    r = ImportWpg1(open.bytes);
    ExpectClean(r);
    std::vector<std::string> d = DrawingWithoutTables(r);
    ASSERT_FALSE(d.empty());
    EXPECT_EQ(d.back(), "7 END SEGMENT");
}

TEST(Wpg1Records, AFileWithoutItsEndRecordIs14) {
    ImportResult r = ImportWpg1(Picture({{kRectangle, Rectangle(1, 1, 1, 1)}}, false));
    EXPECT_EQ(r.result, 14);
    EXPECT_FALSE(r.metafile);
    EXPECT_TRUE(r.marks.empty());
    EXPECT_GE(r.find("1035 RECTANGLE (1,1) (2,2)"), 0);
}

// Each sample cut at each of its record boundaries: what comes before the
// cut, 14, no mark and nothing left open.
TEST(Wpg1Records, SamplesCutAtEveryRecordBoundary) {
    for (const char* name : {"tiny.wpg", "shapes-text.wpg", "bitmap-rle.wpg"}) {
        std::vector<uint8_t> whole = ReadAll(SamplePath(name));
        std::vector<std::string> full = Drawing(ImportWpg1(whole));
        // Record starts, from the sample's own headers.
        std::vector<size_t> starts;
        for (size_t p = 16; p < whole.size();) {
            starts.push_back(p);
            size_t q = p + 1;
            uint32_t length = whole[q++];
            if (length == 0xFF) {
                length = whole[q] | (whole[q + 1] << 8);
                q += 2;
                if (length & 0x8000) {
                    length = ((length & 0x7FFF) << 16) | whole[q] | (whole[q + 1] << 8);
                    q += 2;
                }
            }
            p = q + length;
        }
        for (size_t cut : starts) {
            SCOPED_TRACE(std::string(name) + " cut at " + std::to_string(cut));
            ImportResult r = ImportWpg1(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
            EXPECT_EQ(r.result, 14);
            EXPECT_TRUE(r.marks.empty());
            std::vector<std::string> d = Drawing(r);
            ASSERT_LE(d.size(), full.size());
            // The colour map may still be unread; below it, the drawing is the whole file's.
            for (size_t i = 0; i < d.size(); ++i) EXPECT_EQ(d[i], full[i]) << i;
        }
    }
}

}  // namespace
}  // namespace wpg1test
