// The pure pieces of the DCA filter: recognition by the first bytes, the
// field codes, the default CGCS of a code page and font definitions.
#include <gtest/gtest.h>

#include <string>

#include "dca/cgcsgid.h"
#include "dca/field.h"
#include "dca/font_map.h"
#include "dca/master.h"
#include "dca/state.h"
#include "dca/stream_buf.h"

namespace {

// Calls the filter's small functions and classes directly, with no host and no document file, so a
// failure here points at one piece of logic rather than at a whole import. Most checks run over a
// table of inputs and expected results, and the streamed message names the case that failed. Each
// case builds its own object, so neither cases nor tests depend on their order. Code that reads
// from a stream gets its bytes from CBytesIn, together with a count of the bytes it may still
// take.
TEST(DcaCore, RecognitionByTheFirstBytes) {
    struct Case {
        const char* what;
        // Built with an explicit length because the heads hold zero bytes; a plain literal would
        // end at the first one.
        std::string bytes;
        // 18 for an RFT head, 9 for a DW head and 0 for a head that is neither or is cut too
        // short.
        int16_t version;
    } cases[] = {
        {"RFT, any length of the E2 05 field", std::string("\x00\x05\xE1\x03\x00\x12\x34\xE2\x05\x00\x01", 11), 18},
        {"RFT in exactly ten bytes", std::string("\x00\x05\xE1\x03\x00\x00\x09\xE2\x05\x00", 10), 18},
        {"RFT head cut to nine bytes", std::string("\x00\x05\xE1\x03\x00\x00\x09\xE2\x05", 9), 0},
        {"RFT with another second field", std::string("\x00\x05\xE1\x03\x00\x00\x09\xE2\x01\x00", 10), 0},
        {"RFT with a format byte", std::string("\x00\x05\xE1\x03\x01\x00\x09\xE2\x05\x00", 10), 0},
        {"DW head", std::string("\x80\x00\x00\x09\x20\x00\x4F\x7B\x4A\x5D\x18", 11), 9},
        {"DW head cut to ten bytes", std::string("\x80\x00\x00\x09\x20\x00\x4F\x7B\x4A\x5D", 10), 0},
        {"DW head with one byte off", std::string("\x80\x00\x00\x09\x20\x00\x4F\x7B\x4A\x5D\x19", 11), 0},
        {"final form text", std::string("\x00\x05\xE1\x03\x00\x00\x09\xE2\x06\x00", 10), 0},
    };
    for (const Case& c : cases) {
        // Eleven bytes fit the longest head of the table; a longer case needs a larger array. The
        // zero fill matters: the nine-byte RFT head then looks exactly like the ten-byte one in
        // memory, so only the length passed along can make it fail.
        uint8_t head[11] = {};
        for (size_t i = 0; i < c.bytes.size(); ++i) head[i] = static_cast<uint8_t>(c.bytes[i]);
        EXPECT_EQ(ClassifyDocumentHead(head, static_cast<uint16_t>(c.bytes.size())), c.version) << c.what;
    }
}

TEST(DcaCore, FieldCodesByClassTypeAndFormat) {
    struct Case {
        uint8_t cls, type, format;
        uint16_t code;
    } cases[] = {
        {0xE8, 0x07, 0, 1},  {0xE1, 0x06, 0, 6},  {0xE1, 0x01, 2, 6},  {0xE1, 0x01, 3, 21}, {0xE1, 0x04, 0, 21},
        {0xE1, 0x01, 0, 19}, {0xE1, 0x01, 1, 9},  {0xE1, 0x01, 4, 49}, {0xE7, 0x33, 0, 49}, {0xE2, 0x01, 0, 14},
        {0xE2, 0x04, 0, 20}, {0xE3, 0x03, 0, 17}, {0xE5, 0x07, 0, 45}, {0xE6, 0x04, 0, 18}, {0xE8, 0x06, 0, 32},
        {0xE0, 0x07, 0, 50}, {0xEA, 0x07, 0, 50},
    };
    // The format byte decides only for some fields: E1 01 gives 19, 9, 6, 21 or 49 for formats 0
    // to 4. Different fields may share a code, as E1 06 and E1 01 with format 2 both give 6, and
    // the classes E0 and EA just outside the range give 50.
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyStructuredField(c.cls, c.type, c.format), c.code)
            << std::hex << int(c.cls) << " " << int(c.type) << " " << int(c.format);
}

TEST(DcaCore, ZerosTakeTheirDefaults) {
    // A zero code page becomes 256, and a zero character set is chosen from the page: 437 gives
    // 919, 500 gives 697, and a page without an entry of its own, such as 999, gives 337. Values
    // that are not zero stay as they are, like 101/37.
    struct Case {
        uint16_t cgcs;
        int16_t cpgid;
        uint16_t wantCgcs;
        int16_t wantCpgid;
    } cases[] = {
        {0, 0, 337, 256}, {0, 437, 919, 437}, {337, 0, 337, 256}, {0, 259, 340, 259},
        {0, 1016, 1117, 1016}, {0, 500, 697, 500}, {0, 999, 337, 999}, {101, 37, 101, 37},
    };
    for (const Case& c : cases) {
        CDCACGCSGID id(c.cgcs, c.cpgid);
        EXPECT_EQ(id.cCGCS, c.wantCgcs) << c.cgcs << "/" << c.cpgid;
        EXPECT_EQ(id.cCPGID, c.wantCpgid) << c.cgcs << "/" << c.cpgid;
    }
    // Setting a zero page later is reported by the result 15, yet the object still holds the
    // default page 256.
    CDCACGCSGID id;
    EXPECT_EQ(id.SetCPGID(0), 15);
    EXPECT_EQ(id.cCPGID, 256);
}

TEST(DcaCore, FontDefinitions) {
    struct Case {
        // Name, weight, slant, width, size and one more part, separated by commas; without the
        // last part the definition is rejected.
        const char* value;
        int16_t parsed;
        // Width and size are in twips. A width of 10 is a pitch, 1440 / 10 = 144, and a size of 12
        // points is 12 * 20 = 240.
        uint16_t weight, slant, width, size;
    } cases[] = {
        {"Courier,B,I,10,12,x", 1, 4, 15, 144, 240},
        {"Courier,B,I,10,12", 0, 0, 0, 0, 0},
        {"Helv,M,N,T,0,x", 1, 2, 0, 0, 0},
        {"Helv,UB,N,P,10.5,x", 1, 7, 0, 200, 210},
        // Sizes are the nearest twip: 10.25 points are 205 twips.
        {"Helv,SL,N,12,10.25,x", 1, 1, 0, 120, 205},
        {"Helv,M,;N,12,10,x", 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CDCAFontEntry entry;
        entry.cFGID = 11;
        EXPECT_EQ(ParseFontDefinition(c.value, &entry), c.parsed) << c.value;
        // A rejected definition promises nothing about the entry, so the zeros in its row are only
        // fillers.
        if (!c.parsed) continue;
        EXPECT_EQ(entry.cWeight, c.weight) << c.value;
        EXPECT_EQ(entry.cSlant, c.slant) << c.value;
        EXPECT_EQ(entry.cWidth, c.width) << c.value;
        EXPECT_EQ(entry.cSize, c.size) << c.value;
    }
}

TEST(DcaCore, PaperSizesWithinSeventyTwips) {
    struct Case {
        uint16_t width, length, paper, orientation;
        // Actual minus nominal size: 12300 - 12240 = 60 and 15800 - 15840 = -40. Both sides must
        // be near the nominal ones, so 12240 x 17000 falls to paper 7, whose offsets stay 0.
        // Orientation 2 means the sides are swapped.
        int16_t widthOffset, lengthOffset;
    } cases[] = {
        {12240, 15840, 1, 1, 0, 0},    {12300, 15800, 1, 1, 60, -40}, {15840, 12240, 1, 2, 0, 0},
        {12240, 20160, 2, 1, 0, 0},    {11905, 16838, 4, 1, 0, 0},    {16838, 11905, 4, 2, 0, 0},
        {11950, 16838, 4, 1, 45, 0},   {9978, 14173, 6, 1, 0, 0},     {12240, 17000, 7, 1, 0, 0},
        {5000, 5000, 7, 1, 0, 0},
    };
    for (const Case& c : cases) {
        PIP pip;
        pip.cWidth = c.width;
        pip.cLength = c.length;
        EXPECT_EQ(pip.Classify(), c.paper) << c.width << " x " << c.length;
        EXPECT_EQ(pip.cOrientation, c.orientation) << c.width << " x " << c.length;
        EXPECT_EQ(pip.cWidthOffset, c.widthOffset) << c.width << " x " << c.length;
        EXPECT_EQ(pip.cLengthOffset, c.lengthOffset) << c.width << " x " << c.length;
    }
}

// Bytes held in the get area of a plain stream.
class CBytesIn : public CStreamBuf {
public:
    explicit CBytesIn(const std::string& bytes) : cBytes(bytes) {
        // The get area points into the member string, which must therefore exist before SetGet and
        // stay unchanged while the stream is read. An empty string still yields a valid address
        // here, with start equal to end.
        uint8_t* start = reinterpret_cast<uint8_t*>(&cBytes[0]);
        SetGet(start, start, start + cBytes.size());
    }

private:
    std::string cBytes;
};

TEST(DcaCore, OutlineSubVectors) {
    {
        // A code page, then the text of level 2: format 3, numbered, "ab".
        CBytesIn in(std::string("\x06\x01\x00\x25\x01\xF4\x07\x05\x02\x03\x01\x81\x82", 13));
        CDCAOutline outline;
        uint16_t remaining = 13;
        EXPECT_EQ(outline.Read(&in, &remaining), 0);
        // Levels count from 1 in the data and from 0 in the array, so the level byte 2 lands in
        // index 1.
        const CDCAOutlineLevel& level = outline.cLevels[1];
        EXPECT_EQ(level.cNumberFormat, 3);
        EXPECT_EQ(level.cNumbered, 1);
        ASSERT_EQ(level.cText1.cLength, 2);
        // The text stays in its own code page. Building a string from the bare pointer also needs
        // a zero byte after the text.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(level.cText1.cpText)), "\x81\x82");
        // The sub-vector before the text supplies both values: 00 25 is 37 and 01 F4 is 500.
        EXPECT_EQ(level.cText1.cCGCSGID.cCGCS, 37);
        EXPECT_EQ(level.cText1.cCGCSGID.cCPGID, 500);
        EXPECT_EQ(outline.cLevels[0].cNumberFormat, 1);  // untouched
    }
    {
        // Nine pairs: the ninth has no level and is skipped with its sub-vector;
        // a text of level 9 likewise; then a text with no bytes.
        std::string body = std::string("\x14\x02", 2);
        // The length byte 14 is 20 in decimal: itself, the type and nine pairs of two bytes. Level
        // 8 thus gets 8 and 18.
        for (int i = 1; i <= 9; ++i) body += std::string(1, static_cast<char>(i)) + std::string(1, static_cast<char>(10 + i));
        // Type 5 fills the first text of a level and type 7 the second; the latter also sets the
        // number format of level 1 to 2.
        body += std::string("\x06\x05\x09\x01\x01\x81", 6) + std::string("\x05\x07\x01\x02\x00", 5);
        CBytesIn in(body);
        CDCAOutline outline;
        uint16_t remaining = static_cast<uint16_t>(body.size());
        EXPECT_EQ(outline.Read(&in, &remaining), 0);
        EXPECT_EQ(outline.cLevels[7].cOutline1, 8);
        EXPECT_EQ(outline.cLevels[7].cOutline2, 18);
        EXPECT_EQ(outline.cLevels[0].cNumberFormat, 2);
        EXPECT_EQ(outline.cLevels[0].cText2.cLength, 0);
        EXPECT_EQ(outline.cLevels[0].cText2.cpText, nullptr);
    }
    struct Bad {
        const char* what;
        std::string body;
        // An empty body has its own code, 16, while malformed sub-vectors give 4. The last case
        // fails because a text needs level, format and numbering bytes, and its length of 4 leaves
        // room for two.
        int16_t result;
    } bad[] = {
        {"an empty body", "", 16},
        {"a sub-vector of length 1", std::string("\x01\x02", 2), 4},
        {"a sub-vector past the body", std::string("\x09\x02\x01\x02", 4), 4},
        {"a text of two data bytes", std::string("\x04\x05\x01\x01", 4), 4},
    };
    for (const Bad& b : bad) {
        CBytesIn in(b.body);
        CDCAOutline outline;
        uint16_t remaining = static_cast<uint16_t>(b.body.size());
        EXPECT_EQ(outline.Read(&in, &remaining), b.result) << b.what;
    }
}

}  // namespace
