// WPG1 text: type 1 strings and their attributes, type 2 text boxes with
// their codes and layouts, font matching against the default font pairs.
#include <gtest/gtest.h>

#include "tests/wpg1/wpg1_harness.h"

namespace wpg1test {
namespace {

const std::array<uint8_t, 3> kCourier{0x00, 0x04, 0x11}, kHelvetica{0x00, 0x00, 0x10}, kCooper{0x01, 0x14, 0x21};

// The text elements of the drawing (alignment, font index, text, append,
// decoration, marker and polymarker lines).
std::vector<std::string> TextLines(const ImportResult& r) {
    std::vector<std::string> out;
    for (const std::string& l : Drawing(r))
        for (const char* p : {"1298 TEXT ALIGNMENT", "1290 TEXT FONT INDEX", "1028 TEXT ", "1030 APPEND TEXT",
                              "1027 POLYMARKER", "1286 MARKER TYPE", "1287 MARKER SIZE", "1295 CHARACTER HEIGHT"})
            if (l.rfind(p, 0) == 0) out.push_back(l);
    return out;
}

TEST(Wpg1Text1, Strings) {
    struct Case {
        const char* what;
        Bytes data;
        int16_t result;
        const char* text;
    } cases[] = {
        {"five characters", Text1("HELLO", 100, 200), 0, "1028 TEXT (100,200) 1 \"HELLO\""},
        {"cut at L", Text1("HELLO", 100, 200).u8('X'), 0, "1028 TEXT (100,200) 1 \"HELLO\""},
        {"L past the bytes present", Bytes().u16(10).i16(1).i16(2).text("abc"), 0, "1028 TEXT (1,2) 1 \"abc\""},
        {"characters mapped from set 0", Text1(std::string("a\x01\x81"), 0, 0), 0, "1028 TEXT (0,0) 1 \"a \\xFC\""},
        {"shorter than its 6 bytes", Bytes().u16(1).i16(2), 14, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportWpg1(Picture({{kText1, c.data}}));
        EXPECT_EQ(r.result, c.result);
        EXPECT_TRUE(r.marks.empty());
        if (*c.text) EXPECT_TRUE(r.has(c.text)) << (r.find("1028") >= 0 ? r.lines[r.find("1028")] : "");
        else EXPECT_EQ(r.find("1028 TEXT"), -1);
    }
}

TEST(Wpg1Text1, Attributes) {
    struct Case {
        const char* what;
        Bytes data;
        std::vector<std::string> lines;
    } cases[] = {
        {"Courier, right, top, turned by 90",
         TextAttributes(100, 3408, 2, 4, 15, 90),
         {"1298 TEXT ALIGNMENT 3 1 0 0", "1294 TEXT COLOUR 0", "1295 CHARACTER HEIGHT 72", "1290 TEXT FONT INDEX 9",
          "1296 CHARACTER ORIENTATION (-1000,0) (0,1000)"}},
        {"Times, alignment bytes outside the tables", TextAttributes(11, 6480, 7, 9, 1, 0),
         {"1298 TEXT ALIGNMENT 0 0 0 0", "1294 TEXT COLOUR 1", "1295 CHARACTER HEIGHT 7", "1290 TEXT FONT INDEX 5",
          "1296 CHARACTER ORIENTATION (0,1000) (1000,0)"}},
        {"an unknown typeface is Helvetica", TextAttributes(0, 1, 1, 1, 0, 0),
         {"1298 TEXT ALIGNMENT 2 3 0 0", "1294 TEXT COLOUR 15", "1295 CHARACTER HEIGHT 0", "1290 TEXT FONT INDEX 1",
          "1296 CHARACTER ORIENTATION (0,1000) (1000,0)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportWpg1(Picture({{kTextAttributes, c.data}}));
        EXPECT_EQ(r.result, 0);
        std::vector<std::string> d = DrawingWithoutTables(r);
        ASSERT_EQ(d.size(), c.lines.size() + 1);
        EXPECT_EQ(std::vector<std::string>(d.begin() + 1, d.end()), c.lines);
    }
}

Bytes Text2Of(uint8_t layout, const Bytes& codes, uint16_t angle = 0, uint32_t trailer = 0) {
    // Box (0,0) to (1000,500), size 100: u = 6, margin 87.
    return Text2(trailer, angle, {0, 0}, {1000, 500}, 100, layout, codes);
}

TEST(Wpg1Text2, Layouts) {
    Bytes ab = Bytes().text("AB").u8(0x0D).text("CD").u8(0x0D);
    struct Case {
        const char* what;
        Bytes data;
        std::vector<std::string> lines;
    } cases[] = {
        // Line 1 at 500 - trunc(17.7 u) = 394, each line 106 lower.
        {"layout 0", Text2Of(0, ab),
         {"1298 TEXT ALIGNMENT 1 4 0 0", "1290 TEXT FONT INDEX 1", "1298 TEXT ALIGNMENT 1 4 0 0", "1028 TEXT (87,394) 1 \"AB\"",
          "1290 TEXT FONT INDEX 1", "1298 TEXT ALIGNMENT 1 4 0 0", "1028 TEXT (87,288) 1 \"CD\""}},
        // The first run at 500 - trunc(14.6 u + 80.5) = 332, later runs appended.
        {"layout 1", Text2Of(1, Bytes().text("AB").u8(0xC3).u8(14).u8(0xC3).text("CD")),
         {"1298 TEXT ALIGNMENT 1 4 0 0", "1290 TEXT FONT INDEX 1", "1028 TEXT (87,332) 0 \"AB\"", "1290 TEXT FONT INDEX 1",
          "1030 APPEND TEXT 0 \"CD\"", "1030 APPEND TEXT 1 \"\""}},
        // A list: first line at 500 - trunc(14.6 u + 80 + 0.5) = 332; a
        // bullet (C0) draws a marker and moves the text to x1 + trunc(33.4746 u + 84).
        {"layout 2", Text2Of(2, Bytes().text("AB").u8(0).u8(0).u8(0xC0).u8('x').u8(0).u8(0xC0).text("CD").u8(0)),
         {"1298 TEXT ALIGNMENT 1 4 0 0", "1290 TEXT FONT INDEX 1", "1298 TEXT ALIGNMENT 1 4 0 0", "1028 TEXT (87,332) 1 \"AB\"",
          "1290 TEXT FONT INDEX 1", "1287 MARKER SIZE 60", "1286 MARKER TYPE -21",
          // d = 18.786 u + 159.43 = 272.146: y = 332 - 272 = 60; bullet at x1 + trunc(183), 332 + 30 - 272
          "1027 POLYMARKER 1 (183,90)", "1298 TEXT ALIGNMENT 1 4 0 0", "1028 TEXT (284,60) 1 \"CD\"",
          "1287 MARKER SIZE 0", "1286 MARKER TYPE 0"}},
        // Runs are matched to a font, then dropped.
        {"layout 7 draws nothing", Text2Of(7, Bytes().text("AB").u8(0xC3).u8(14).u8(0xC3).text("CD").u8(0)),
         {"1298 TEXT ALIGNMENT 1 4 0 0", "1290 TEXT FONT INDEX 1", "1290 TEXT FONT INDEX 1"}},
        {"a tab aligned right", Text2Of(0, Bytes().u8(0xC1).u8(0x40).u16(0).u16(600).u16(0).u8(0xC1).text("R")),
         {"1298 TEXT ALIGNMENT 1 4 0 0", "1290 TEXT FONT INDEX 1", "1298 TEXT ALIGNMENT 3 4 0 0",
          "1028 TEXT (600,394) 1 \"R\""}},
        {"an extended character", Text2Of(0, Bytes().u8(0xC0).u8(65).u8(1).u8(0xC0)),
         {"1298 TEXT ALIGNMENT 1 4 0 0", "1290 TEXT FONT INDEX 1", "1298 TEXT ALIGNMENT 1 4 0 0",
          "1028 TEXT (87,394) 1 \"\\xF2\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportWpg1(Picture({{kText2, c.data}}));
        EXPECT_EQ(r.result, 0);
        EXPECT_TRUE(r.marks.empty()) << r.marks.front();
        EXPECT_EQ(TextLines(r), c.lines);
    }
}

TEST(Wpg1Text2, AttributesCodesAndBounds) {
    // Bold wanted between "AB" and "CD": the second run at the same point in
    // the bold face; layout 7 still sends the decoration of code 14.
    ImportResult r = ImportWpg1(Picture({{kText2, Text2Of(0, Bytes().text("AB").u8(0xC3).u8(12).u8(0xC3).text("CD").u8(0x0D))},
                                         {kText2, Text2Of(7, Bytes().u8(0xC3).u8(14).u8(0xC3).text("x"))}}));
    EXPECT_EQ(r.result, 0);
    std::vector<std::string> t = TextLines(r);
    ASSERT_GE(t.size(), 7u);
    EXPECT_EQ(t[3], "1028 TEXT (87,394) 1 \"AB\"");
    EXPECT_EQ(t[4], "1290 TEXT FONT INDEX 2");
    EXPECT_EQ(t[6], "1028 TEXT (87,394) 1 \"CD\"");
    EXPECT_GE(r.find("4106 TEXT DECORATION 2"), 0);
    // A flip: right alignment and the x parts of both vectors negated.
    r = ImportWpg1(Picture({{kText2, Text2Of(0, Bytes().text("A"), 0x8000)}}));
    EXPECT_TRUE(r.has("1298 TEXT ALIGNMENT 3 4 0 0"));
    EXPECT_TRUE(r.has("1296 CHARACTER ORIENTATION (0,1000) (-1000,0)"));
    // Shorter than its header: nothing at all.
    r = ImportWpg1(Picture({{kText2, Bytes().u32(0).u16(0)}, {kRectangle, Rectangle(0, 0, 1, 1)}}));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(DrawingWithoutTables(r), (std::vector<std::string>{"772 TRANSPARENCY 0", "1035 RECTANGLE (0,0) (1,1)"}));
    // A variable-length code resumes at its start + 4 + n; one passing the
    // record ends the codes, and the loop goes on at the record's end.
    Bytes codes = Bytes().text("A").u8(0xD5).u8(0).u16(3).text("zzz").text("B").u8(0xD6).u8(0).u16(90).text("C");
    r = ImportWpg1(Picture({{kText2, Text2Of(0, codes)}, {kRectangle, Rectangle(0, 0, 1, 1)}}));
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.has("1028 TEXT (87,394) 1 \"A\""));
    EXPECT_TRUE(r.has("1028 TEXT (87,394) 1 \"B\""));
    EXPECT_EQ(r.find("1028 TEXT (87,394) 1 \"C\""), -1);
    EXPECT_EQ(r.count("1035 RECTANGLE"), 1);
    // A trailer skipped forward past the record, up to the next record.
    Wpg1Writer w;
    w.record(kColourMap, ColourMap(0, {{0, 0, 0}}));
    Bytes text = Text2Of(0, Bytes().text("T"), 0, 4);
    text.u32(0xEEEEEEEE);
    w.recordWithLength(kText2, static_cast<uint32_t>(text.size() - 4), text);
    w.record(kRectangle, Rectangle(0, 0, 1, 1)).end();
    r = ImportWpg1(w.bytes);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.marks.empty());
    EXPECT_EQ(r.count("1035 RECTANGLE"), 1);
}

TEST(Wpg1Text2, FontMatching) {
    struct Case {
        const char* what;
        Bytes codes;
        const char* font;
    } cases[] = {
        {"no font change: Helvetica", Bytes().text("x"), "1290 TEXT FONT INDEX 1"},
        {"Courier", FontChange(kCourier, 1200, 0).text("x"), "1290 TEXT FONT INDEX 9"},
        {"Courier bold", FontChange(kCourier, 1200, 0x60).text("x"), "1290 TEXT FONT INDEX 10"},
        {"Courier italic", FontChange(kCourier, 1200, 0x08).text("x"), "1290 TEXT FONT INDEX 11"},
        {"Courier bold italic", FontChange(kCourier, 1200, 0x68).text("x"), "1290 TEXT FONT INDEX 12"},
        {"Helvetica, bold by code", FontChange(kHelvetica, 1200, 0).u8(0xC3).u8(12).u8(0xC3).text("x"),
         "1290 TEXT FONT INDEX 2"},
        {"a face without a pair", FontChange(kCooper, 1200, 0).text("x"), "1290 TEXT FONT INDEX 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportWpg1(Picture({{kText2, Text2Of(0, c.codes)}}));
        EXPECT_EQ(r.result, 0);
        int text = r.find("1028 TEXT");
        ASSERT_GT(text, 0);
        int font = -1;
        for (int i = 0; i < text; ++i)
            if (r.lines[i].rfind("1290 TEXT FONT INDEX", 0) == 0) font = i;
        ASSERT_GE(font, 0);
        EXPECT_EQ(r.lines[font], c.font);
    }
    // The font change sets the height: trunc(1200 x 0.2181) = 261; u becomes
    // 1200 x 0.02 = 24, so the first line is at 500 - trunc(17.7 x 24) = 76.
    ImportResult r = ImportWpg1(Picture({{kText2, Text2Of(0, FontChange(kCourier, 1200, 0).text("x"))}}));
    EXPECT_TRUE(r.has("1295 CHARACTER HEIGHT 261"));
    EXPECT_TRUE(r.has("1028 TEXT (87,76) 1 \"x\""));
    // A colour change.
    r = ImportWpg1(Picture({{kText2, Text2Of(0, ColourChange(15).text("x"))}}));
    EXPECT_TRUE(r.has("1294 TEXT COLOUR 0"));
}

}  // namespace
}  // namespace wpg1test
