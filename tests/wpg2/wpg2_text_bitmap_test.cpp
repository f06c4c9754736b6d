// Text with face and size changes, and bitmaps.
#include <gtest/gtest.h>

#include "tests/wpg2/wpg2_writer.h"

namespace wpg2test {
namespace {

// A face function with the parts of the name (16-bit characters).
Bytes Face(const std::vector<std::string>& parts) {
    // Every part gets a terminating zero word, even an empty one, so four parts always leave four
    // terminators for the reader to count.
    Bytes name;
    for (const auto& p : parts) {
        // The cast to an unsigned byte keeps a character above 0x7F from being sign-extended into
        // the 16-bit word.
        for (char c : p) name.u16(static_cast<uint8_t>(c));
        name.u16(0);
    }
    Bytes f;
    // The size counts the whole function, including the five bytes before the name: two code
    // bytes, the size word and one more byte. Arial with three empty parts is 18 bytes of name, so
    // the size is 23.
    f.u8(0xD4).u8(0x1A).u16(static_cast<uint32_t>(5 + name.size())).u8(0).raw(name.v);
    return f;
}

// A size function of points x 50.
Bytes Size(uint16_t fiftieths) { return Bytes().u8(0xD4).u8(0x1B).u16(9).u8(0).u16(0).u16(fiftieths); }

// The text line container supplies the position (100,200) that the expected TEXT elements carry;
// the text record is its one child.
ImportResult TextPicture(const Bytes& data) {
    Wpg2Writer w;
    w.start()
        .record(0x1C, Bytes().u16(0).u16(0).pt(100, 200).u8(0).u8(3), 1)
        .record(0x0F, data)
        .end();
    return ImportBytes(w.bytes);
}

// A size change in mid-line splits the text. "AB" goes out with flag 0 because more follows, and
// "CD" is appended with flag 1 as the last piece. The height is expected to be 0 until the first
// size function arrives. The name keeps the blank before the dropped "Regular".
TEST(Wpg2Text, FaceAndSizeChanges) {
    Bytes data;
    data.raw(Face({"Arial", "Regular", "", ""}).v).text("AB").raw(Size(600).v).text("CD");
    ImportResult r = TextPicture(data);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.has("269 FONT LIST 1 \"[Arial ]\""));
    EXPECT_TRUE(r.has("1298 TEXT ALIGNMENT 1 4 0 0"));
    std::vector<std::string> order = {"1290 TEXT FONT INDEX 1", "1295 CHARACTER HEIGHT 0",
                                      "1028 TEXT (100,200) 0 \"AB\"", "1295 CHARACTER HEIGHT 145",
                                      "1030 APPEND TEXT 1 \"CD\""};
    int at = 0;
    for (const auto& e : order) {
        int found = r.find(e, at);
        EXPECT_GE(found, 0) << e;
        if (found >= 0) at = found + 1;
    }
    EXPECT_TRUE(r.marks.empty());
}

TEST(Wpg2Text, Records) {
    struct Case {
        const char* what;
        // Attributes are written as code, number, code: 0xF2 turns one on and 0xF3 turns it off.
        // An attribute change after the last character still leaves an empty final APPEND TEXT. A
        // function size of 3 is less than the 5-byte header and 200 runs past the record; either
        // way the text before it is kept and the rest is dropped without an error.
        Bytes data;
        std::vector<std::string> expected;
        std::vector<std::string> absent;
    } cases[] = {
        {"bold and italic face", Bytes().raw(Face({"Times", "", "", ""}).v).u8(0xF2).u8(12).u8(0xF2).u8(0xF2).u8(8).u8(0xF2).text("x"),
         {"269 FONT LIST 1 \"[Times] BOLD ITALIC\"", "1028 TEXT (100,200) 1 \"x\""}, {}},
        {"attribute off at the end", Bytes().text("ab").u8(0xF3).u8(14).u8(0xF3),
         {"1028 TEXT (100,200) 0 \"ab\"", "1030 APPEND TEXT 1 \"\""}, {}},
        {"blank and extended character", Bytes().text("a").u8(0x80).u8(0xF0).u8(1).u8(2).u8(3).text("b"),
         {"1028 TEXT (100,200) 1 \"a b\""}, {}},
        {"underline", Bytes().u8(0xF2).u8(14).u8(0xF2).text("u"), {"4106 TEXT DECORATION 2"}, {}},
        {"function size below its header ends the text", Bytes().text("ok").u8(0xD4).u8(0x1B).u16(3).u8(0).text("lost"),
         {"1028 TEXT (100,200) 0 \"ok\""}, {"lost"}},
        {"function size past the record ends the text", Bytes().text("ok").u8(0xD4).u8(0x1B).u16(200).u8(0).text("lost"),
         {"1028 TEXT (100,200) 0 \"ok\""}, {"lost"}},
    };
    for (const Case& c : cases) {
        ImportResult r = TextPicture(c.data);
        EXPECT_EQ(r.result, 0) << c.what;
        // Each search starts at the top of the log, so the order of the expected lines is not
        // checked here.
        for (const auto& e : c.expected) EXPECT_TRUE(r.find(e) >= 0) << c.what << ": " << e;
        for (const auto& a : c.absent)
            for (const auto& l : r.lines) EXPECT_EQ(l.find(a), std::string::npos) << c.what << ": " << l;
        EXPECT_TRUE(r.marks.empty()) << c.what;
    }
}

// The text record has no text line around it, so not even its face may reach the font list.
TEST(Wpg2Text, OutsideATextLineDrawsNothing) {
    Wpg2Writer w;
    w.start().record(0x0F, Bytes().raw(Face({"Arial", "", "", ""}).v).text("zz")).end();
    ImportResult r = ImportBytes(w.bytes);
    EXPECT_FALSE(r.has("269 FONT LIST"));
    EXPECT_FALSE(r.has("1028 TEXT"));
}

// The container holds a two-colour palette and the bitmap. The polyline after it gives the picture
// something to draw once the container is over, so that its own colour table has to come back.
Wpg2Writer BitmapPicture(const Bytes& data) {
    Wpg2Writer w;
    w.start()
        .record(0x1B, Bytes().u16(0).pt(0, 0).pt(1000, 700), 2)
        .record(0x0C, Bytes().u16(0).u16(2).u8(10).u8(20).u8(30).u8(0).u8(40).u8(50).u8(60).u8(0))
        .record(0x0E, data)
        .record(0x15, Bytes().u16(kFramed).u16(2).pt(0, 0).pt(1, 1))
        .end();
    return w;
}

TEST(Wpg2Bitmaps, RunLengthRowsInSeveralBands) {
    // 10,000 x 7 at 8 bits: 3 rows a band. Row 0: unit 1, 80 runs of 125
    // bytes of 5; then the row repeated 6 times, across two bands.
    Bytes data;
    // After width and height come the depth code for 8 bits and a 1 for run-length rows. The pair
    // 0x7D 1 then sets the run unit to one byte.
    data.u16(10000).u16(7).u8(4).u8(1).u8(0x7D).u8(1);
    // A code above 0x80 repeats a unit (code - 0x7F) times: 0xFC is 125, and 80 such runs fill the
    // 10,000 pixels.
    for (int i = 0; i < 80; ++i) data.u8(0xFC).u8(5);
    data.u8(0xFE).u8(5);
    ImportResult r = ImportBytes(BitmapPicture(data).bytes);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.has("4112 BEGIN BITMAP (0,700) (1000,0) (1000,700) 10000 7 -8 0 1 3 0"));
    // Seven rows split into bands of 3, 3 and 1. The box is 700 high, so a row takes 100 units:
    // the first band spans 700 to 400 and the last 100 to 0.
    EXPECT_EQ(r.count("1033 CELL ARRAY"), 3);
    EXPECT_TRUE(r.has("1033 CELL ARRAY (0,700) (1000,400) (1000,700) 10000 3 -8 1"));
    EXPECT_TRUE(r.has("1033 CELL ARRAY (0,100) (1000,0) (1000,100) 10000 1 -8 1"));
    EXPECT_TRUE(r.has("4113 END BITMAP"));
    // The bitmap's colours, then the picture's own again after the container.
    int bitmapTable = r.find("1314 COLOUR TABLE 0 2 (10,20,30) (40,50,60)");
    ASSERT_GE(bitmapTable, 0);
    EXPECT_GE(r.find("1314 COLOUR TABLE 0 2 (0,0,0) (255,255,255)", bitmapTable), 0);
    EXPECT_TRUE(r.marks.empty()) << (r.marks.empty() ? "" : r.marks[0]);
}

TEST(Wpg2Bitmaps, RunCodes) {
    struct Case {
        const char* what;
        // Counts are stored less one: 2 introduces three literals, 0xFF 2 gives three 0xFF bytes
        // and 0xFE 0 repeats the row once. After 0x7E the next row is XORed with the one above, so
        // a row of zeros reproduces it. Surplus bytes of a run must not spill over, or the last
        // case's second row would begin with zeros.
        Bytes rows;  // for a 6 x 2 image at 8 bits
        // Each row of 6 pixels takes 8 bytes, the last two being zero padding, hence 16 bytes for
        // two rows.
        std::string cells;
    } cases[] = {
        {"unit of 3 and xor", Bytes().u8(0x7D).u8(3).u8(0x81).u8(1).u8(2).u8(3).u8(0x7E).u8(0x7F).u8(5),
         "bytes=16 01020301020300000102030102030000"},
        {"literals, 0xFF run and repeat count", Bytes().u8(2).u8(7).u8(8).u8(9).u8(0xFF).u8(2).u8(0xFE).u8(0),
         "bytes=16 070809FFFFFF0000070809FFFFFF0000"},
        {"bytes past the row are dropped", Bytes().u8(0x7F).u8(9).u8(0xFF).u8(9),
         "bytes=16 0000000000000000FFFFFFFFFFFF0000"},
    };
    for (const Case& c : cases) {
        Bytes data;
        data.u16(6).u16(2).u8(4).u8(1).raw(c.rows.v);
        ImportResult r = ImportBytes(BitmapPicture(data).bytes);
        int at = r.find("1033 CELL ARRAY");
        // The index is used on the log lines next, so a missing cell array has to end the test.
        ASSERT_GE(at, 0) << c.what;
        std::string line = r.lines[static_cast<size_t>(at)];
        EXPECT_NE(line.find(c.cells), std::string::npos) << c.what << ": " << line;
        EXPECT_TRUE(r.marks.empty()) << c.what;
    }
}

// An unsupported depth or run unit fails with 3842, and 5 bytes where a 4 x 4 image needs 16 fail
// with 14. A zero width is no error: the bitmap is skipped and the import returns 0.
TEST(Wpg2Bitmaps, Refusals) {
    struct Case {
        const char* what;
        Bytes data;
        int16_t result;
        bool drawn;
    } cases[] = {
        {"depth 2", Bytes().u16(4).u16(4).u8(2).u8(0), 3842, false},
        {"run unit 9", Bytes().u16(4).u16(1).u8(4).u8(1).u8(0x7D).u8(9), 3842, false},
        {"width 0", Bytes().u16(0).u16(4).u8(4).u8(0), 0, false},
        {"rows cut short", Bytes().u16(4).u16(4).u8(4).u8(0).raw({1, 2, 3, 4, 5}), 14, false},
    };
    for (const Case& c : cases) {
        ImportResult r = ImportBytes(BitmapPicture(c.data).bytes);
        EXPECT_EQ(r.result, c.result) << c.what;
        EXPECT_EQ(r.has("1033 CELL ARRAY"), c.drawn) << c.what;
    }
}

}  // namespace
}  // namespace wpg2test
