// The TZ3 side file: attribute runs and their bits, the font table and
// styles read at the start, and the attribute rows walked with the cells
// (formatted empty cells, named styles, the default style, damaged files).
#include "celsiokq3/tz3_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/table_numbers.h"
#include "blackbox/text.h"
#include "celsiokq3/cell.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/record.h"
#include "celsiokq3/table_info.h"
#include "host/qphost.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"
#include "tests/celsiokq3/fake_streams.h"

namespace {

using kq3::CCell;
using kq3::CCelsioRecord;
using kq3::CCelsioTableInformation;
using kq3::CMyFileIO;
using kq3::CTZ3Attributes;
using kq3::CTZ3Record;
using wsfake::MemStream;
using Bytes = std::vector<uint8_t>;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// ---- attribute bits -------------------------------------------------------------------------

TEST(TZ3AttributesTest, AttributeBytesDecode) {
    // One row of the table: four attribute bytes, then the answer expected from each accessor. The
    // int16_t members are the 0/1 answers; the uint8_t members are the field values as stored.
    struct Case {
        uint8_t b[4];
        uint8_t font, underline, color, bg, shade, left, right, top, bottom;
        int16_t bold, italic, negRed, named, format, colors, lines;
    };
    // The fields are packed, so one byte feeds several accessors. Byte 0 holds the font in its low
    // three bits, with 0x08 for bold and 0x10 for italic. The low three bits of bytes 1 and 2 are
    // the text and background colours, and 0x18 of byte 2 is the shade, kept in place: 0x0B gives
    // colour 3 and shade 8, not 1. Byte 3 has two bits a side from the low end: 0xE4 is 11 10 01
    // 00, so left 0, right 1, top 2, bottom 3.
    const Case cases[] = {
        // bold, font 0, text colour 3
        {{0x08, 0x03, 0x00, 0x00}, 0, 0, 3, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},
        // background colour 3 in shade 1
        {{0x00, 0x00, 0x0B, 0x00}, 0, 0, 0, 3, 8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
        // left none, right 1, top 2, bottom 3
        {{0x00, 0x00, 0x00, 0xE4}, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 1, 0, 1},
        // font 5, italic, double underline, negative red
        {{0x55, 0x80, 0x00, 0x00}, 5, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0},
        // named style 2
        {{0xFA, 0xFF, 0xFF, 0xFF}, 2, 3, 7, 7, 24, 3, 3, 3, 3, 1, 1, 1, 1, 1, 1, 1},
        // shade bits alone still mean a background
        {{0x00, 0x00, 0x18, 0x00}, 0, 0, 0, 0, 24, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0},
    };
    // The trace prints the four bytes in hex, so a failing accessor can be matched to its row in
    // the table.
    for (const Case& c : cases) {
        CTZ3Attributes a(c.b);
        SCOPED_TRACE(testing::Message() << std::hex << int(c.b[0]) << " " << int(c.b[1]) << " " << int(c.b[2]) << " "
                                        << int(c.b[3]));
        EXPECT_EQ(a.FontNumber(), c.font);
        EXPECT_EQ(a.IsBold(), c.bold);
        EXPECT_EQ(a.IsItalic(), c.italic);
        EXPECT_EQ(a.IsUnderline(), c.underline);
        EXPECT_EQ(a.FontColor(), c.color);
        EXPECT_EQ(a.IsNegativeRed(), c.negRed);
        EXPECT_EQ(a.BackgroundColor(), c.bg);
        EXPECT_EQ(a.BackgroundShade(), c.shade);
        EXPECT_EQ(a.LeftLineType(), c.left);
        EXPECT_EQ(a.RightLineType(), c.right);
        EXPECT_EQ(a.TopLineType(), c.top);
        EXPECT_EQ(a.BottomLineType(), c.bottom);
        // For a named style the low three bits of byte 0 are the style number, read through
        // FontNumber(): 0xFA & 7 is 2. The other accessors still decode the 0xFF bytes as ordinary
        // attributes, so a caller has to ask IsNamedStyle() before using them.
        EXPECT_EQ(a.IsNamedStyle(), c.named);
        // IsTableFormat() is 1 when the cell has a background or a border, that is when byte 2 or
        // byte 3 is set in these rows. Bold or a text colour alone leaves it 0.
        EXPECT_EQ(a.IsTableFormat(), c.format);
        EXPECT_EQ(a.IsTableColors(), c.colors);
        EXPECT_EQ(a.IsTableLines(), c.lines);
        EXPECT_EQ(a.IsEmpty(), 0);
    }
    // Named only with bytes 1-3 all 0xFF and byte 0 from 0xF8.
    const uint8_t notNamed[][4] = {{0xF7, 0xFF, 0xFF, 0xFF}, {0xF8, 0xFF, 0xFE, 0xFF}};
    for (const auto& b : notNamed) EXPECT_EQ(CTZ3Attributes(b).IsNamedStyle(), 0);
    // Four zero bytes are the one pattern here that counts as empty; each row of the table above
    // has at least one bit set and must answer 0.
    const uint8_t zero[4] = {0, 0, 0, 0};
    EXPECT_EQ(CTZ3Attributes(zero).IsEmpty(), 1);
}

// Each bit of the colour number switches on one byte of the result: 1 the high byte, 2 the middle
// one, 4 the low one. The shade sets the value of those bytes: 0 gives 0xFF, 8 gives 0xF2, 16
// gives 0xAF, and 24 or the odd value 4 gives 0. So colour 3 in shade 8 is 0xF2F200, and colour 6
// in shade 16 is 0x00AFAF.
TEST(TZ3AttributesTest, ColoursAndLines) {
    struct Case {
        uint8_t color, shade;
        uint32_t rgb;
    };
    const Case cases[] = {
        {1, 0, 0xFF0000}, {2, 0, 0x00FF00}, {3, 0, 0xFFFF00}, {4, 0, 0x0000FF}, {5, 0, 0xFF00FF},
        {6, 0, 0x00FFFF}, {7, 0, 0xFFFFFF}, {3, 8, 0xF2F200}, {7, 8, 0xF2F2F2}, {1, 16, 0xAF0000},
        {6, 16, 0x00AFAF}, {0, 0, 0},       {0, 8, 0},        {3, 24, 0},       {3, 4, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CTZ3Attributes::GetRGBColor(c.color, c.shade), c.rgb) << int(c.color) << "/" << int(c.shade);
    // Types 1 and 2 both become a solid line, so the host type cannot be turned back into the
    // stored one.
    EXPECT_EQ(CTZ3Attributes::GetHostLineType(0), CFLine::NO_LINE);
    EXPECT_EQ(CTZ3Attributes::GetHostLineType(1), CFLine::LINE_SOLID);
    EXPECT_EQ(CTZ3Attributes::GetHostLineType(2), CFLine::LINE_SOLID);
    EXPECT_EQ(CTZ3Attributes::GetHostLineType(3), CFLine::LINE_DOUBLE1);
}

// Walks one row by hand through the calls a reader makes: StartNewRecord for the row and its first
// run, GoToNextCell for each column, StartNewColumns when a run is used up, and a new record once
// column 255 is behind. GetColumnFinish() is exclusive, one past the last column covered.
TEST(TZ3AttributesTest, RunsCoverTheirColumns) {
    CTZ3Attributes a;
    EXPECT_EQ(a.NeedNewRecord(), 1);  // no row yet
    // Row 7 with a page break; first run covers columns 0-2.
    const Bytes row = {7, 0, 0, 0x40, 0x08, 0, 0, 0, 2};
    // The record is the row number in two bytes, low byte first, two more bytes of which the last
    // carries the page break as 0x40, then runs of five bytes: four attribute bytes and a count of
    // further columns. The count 2 therefore covers three columns and gives a finish of 3.
    a.StartNewRecord(row.data(), static_cast<uint16_t>(row.size()));
    EXPECT_EQ(a.GetRow(), 7);
    EXPECT_EQ(a.NeedPageBreak(), 1);
    EXPECT_EQ(a.IsBold(), 1);
    EXPECT_EQ(a.GetColumnStart(), 0);
    EXPECT_EQ(a.GetColumnFinish(), 3);
    EXPECT_EQ(a.NeedNewRecord(), 0);
    // The question comes before the step: at columns 0, 1 and 2 the run still holds, and after the
    // third step the current column equals the finish, 3, so a new run is due.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.NeedNewColumns(), 0);
        a.GoToNextCell();
    }
    EXPECT_EQ(a.NeedNewColumns(), 1);
    const uint8_t run[5] = {0, 0, 0, 0x03, 251};  // columns 3-254
    // A new run starts where the last one finished. Here that is 3, and 3 + 251 + 1 gives the
    // finish 255.
    a.StartNewColumns(run);
    EXPECT_EQ(a.GetColumnStart(), 3);
    EXPECT_EQ(a.GetColumnCurrent(), 3);
    EXPECT_EQ(a.GetColumnFinish(), 255);
    // Jumps to the end of the run without visiting its cells, which leaves the current column on
    // the first one that the run does not cover.
    a.SkipToColumnRecord();
    EXPECT_EQ(a.GetColumnCurrent(), 255);
    EXPECT_EQ(a.NeedNewColumns(), 1);
    EXPECT_EQ(a.NeedNewRecord(), 0);  // column 255 is still to come
    const uint8_t last[5] = {0x10, 0, 0, 0, 0};
    // This run covers column 255 alone. Its end would be 256, beyond what a uint8_t column can
    // hold, so the end of the row has to be known by other means than comparing the current column
    // with the finish.
    a.StartNewColumns(last);
    EXPECT_EQ(a.GetColumnCurrent(), 255);
    EXPECT_EQ(a.IsItalic(), 1);
    EXPECT_EQ(a.NeedNewColumns(), 0);
    // The column stays at 255 instead of wrapping to 0, and NeedNewRecord() is what reports that
    // the row is used up.
    a.GoToNextCell();  // never past 255
    EXPECT_EQ(a.GetColumnCurrent(), 255);
    EXPECT_EQ(a.NeedNewRecord(), 1);
    a.TurnOffPageBreak();
    EXPECT_EQ(a.NeedPageBreak(), 0);

    // A run reaching past column 255 ends the row; so does a short record.
    const Bytes wide = {1, 0, 0, 0, 0, 0, 0, 0, 0xFF};
    a.StartNewRecord(wide.data(), static_cast<uint16_t>(wide.size()));
    // The run starts at 0 with a count of 0xFF, so its end is 0 + 255 + 1 = 256 and skipping it
    // finishes the row.
    a.SkipToColumnRecord();
    EXPECT_EQ(a.NeedNewRecord(), 1);
    const Bytes shortRow = {2, 0};
    // With two bytes there is a row number but no run. The attributes of the previous row must not
    // survive, so they read as empty, and the row covers column 0 alone.
    a.StartNewRecord(shortRow.data(), static_cast<uint16_t>(shortRow.size()));
    EXPECT_EQ(a.GetRow(), 2);
    EXPECT_EQ(a.IsEmpty(), 1);
    EXPECT_EQ(a.GetColumnFinish(), 1);
}

// ---- side files -------------------------------------------------------------------------------

Bytes U16s(std::initializer_list<uint16_t> words) {
    Bytes out;
    // Low byte first, as the side file stores its words: 0x1000 becomes 00 10.
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w & 0xFF));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    return out;
}

// The payload is a slot byte, the name and a closing NUL. The two extra bytes in the size are the
// slot and the NUL, which the zero fill supplies, so "Arial" takes 7 bytes.
Bytes FontRecord(uint8_t slot, const std::string& name) {
    Bytes p(name.size() + 2, 0);
    p[0] = slot;
    std::copy(name.begin(), name.end(), p.begin() + 1);
    return p;
}

// The name field is six bytes wide with no room for a terminator: a shorter name is padded with
// zeros, a longer one is cut. The payload is 8 bytes for any name, and a reader has to end a
// six-character name itself.
Bytes StyleNameRecord(uint16_t slot, const std::string& name) {
    Bytes p = U16s({slot});
    for (size_t i = 0; i < 6; ++i) p.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    return p;
}

struct Run {
    uint8_t b[4];
    uint8_t count;  // covers count + 1 columns
};

// Builds the row layout that CTZ3Attributes::StartNewRecord takes: row word, a zero byte, the page
// break flag, then five bytes a run. An empty list of runs gives a row of four bytes.
Bytes RowRecord(uint16_t row, bool pageBreak, const std::vector<Run>& runs) {
    Bytes p = U16s({row});
    p.push_back(0);
    p.push_back(pageBreak ? 0x40 : 0);
    for (const Run& r : runs) {
        p.insert(p.end(), r.b, r.b + 4);
        p.push_back(r.count);
    }
    return p;
}

// Fonts 0 "Arial" 10 pt Swiss, 1 "Courier" 12 pt Modern; named styles
// 0 "Plain" (no attributes), 1 "" (bold: never sent), 2 "Total" (bold,
// italic, double underline, colour 4, negative red, background 2, bottom
// double border).
Bytes Header() {
    Bytes f;
    wsfake::PutRecord(f, 0x00, U16s({0x1000, 4}));
    wsfake::PutRecord(f, 0xAE, FontRecord(0, "Arial"));
    wsfake::PutRecord(f, 0xAE, FontRecord(1, "Courier"));
    // Slot 9 lies outside the eight slots that the word tables below describe.
    wsfake::PutRecord(f, 0xAE, FontRecord(9, "Ignored"));
    wsfake::PutRecord(f, 0xAF, U16s({1, 1, 1, 1, 1, 1, 1, 1}));
    // One word a font slot, in slot order. The reader turns 0 into SWISS, 1 into ROMAN, 2 into
    // MODERN and 3 into DECORATIVE; 9 has no family of its own and comes out as DONTCARE.
    wsfake::PutRecord(f, 0xB0, U16s({0, 2, 1, 3, 9, 0, 0, 0}));
    // Sizes in whole points for the same eight slots. A 0 means that no size is given.
    wsfake::PutRecord(f, 0xB1, U16s({10, 12, 0, 0, 0, 0, 0, 0}));
    wsfake::PutRecord(f, 0xB6, StyleNameRecord(0, "Plain"));
    wsfake::PutRecord(f, 0xB6, StyleNameRecord(1, ""));
    wsfake::PutRecord(f, 0xB6, StyleNameRecord(2, "Total7x"));  // 6 characters kept
    wsfake::PutRecord(f, 0xB6, StyleNameRecord(12, "Bad"));
    // The style sheet is eight entries of four attribute bytes, in the layout that CTZ3Attributes
    // decodes, so style n starts at 4 * n: byte 4 is style 1 and byte 8 is style 2. Style number
    // 12 above has no entry here.
    Bytes sheet(32, 0);
    sheet[4] = 0x08;                                          // style 1: bold
    const uint8_t total[4] = {0x59, 0x84, 0x02, 0xC0};        // style 2
    std::copy(total, total + 4, sheet.begin() + 8);
    wsfake::PutRecord(f, 0xBC, sheet);
    return f;
}

// A side file on its own in-memory stream; the reader owns the CMyFileIO.
struct SideFile {
    // The callback table is built on the address of this object's own stream, so a SideFile must
    // stay where it is and outlive the reader that Open() feeds. The tests declare it before the
    // CTZ3Record, which is then destroyed first.
    explicit SideFile(const Bytes& bytes) {
        m.data = bytes;
        t = wsfake::Table(&m);
    }
    CMyFileIO* Open() { return new CMyFileIO(&t, &m); }
    MemStream m;
    STREAMCALLBACKS t{};
};

// The result is copied into a string while the local buffer still exists.
std::string Typeface(const CFFont& font) {
    unsigned char buffer[64];
    return reinterpret_cast<const char*>(font.GetTypeface(buffer, sizeof buffer));
}

// A null name becomes visible text, which keeps a style without a name apart from one with an
// empty name and avoids building a std::string from a null pointer.
std::string Name(const uint8_t* name) { return name ? reinterpret_cast<const char*>(name) : "(null)"; }

// Counts trace lines, not matches: a line that holds the part twice counts once. The part may
// match anywhere in a line, so a number at its end also matches longer numbers that begin with it.
size_t Count(const bbfake::FakeHost& host, const std::string& part) {
    size_t n = 0;
    for (const std::string& line : host.Trace())
        if (Contains(line, part)) ++n;
    return n;
}

TEST(TZ3RecordTest, ReadsFontTableAndStyleSheet) {
    // The constructor does the reading. It takes in the tables up to the first attribute row and
    // stops there, so the fonts and styles are complete before a cell is asked for, while the row
    // stays current for the cells that follow.
    Bytes file = Header();
    wsfake::PutRecord(file, 0xC3, U16s({0}));
    wsfake::PutRecord(file, 0xC5, RowRecord(0, false, {{{0, 0, 0, 0}, 0xFF}}));
    wsfake::PutRecord(file, 0x01, {});
    SideFile side(file);
    bbfake::Conversion conv;
    CTZ3Record tz3(side.Open(), conv.bb);

    EXPECT_EQ(Typeface(tz3.GetFont(0)), "Arial");
    EXPECT_EQ(Typeface(tz3.GetFont(1)), "Courier");
    EXPECT_EQ(Typeface(tz3.GetFont(2)), "");
    EXPECT_EQ(tz3.GetFont(0).cFamily, CFFontDesc::SWISS);
    EXPECT_EQ(tz3.GetFont(1).cFamily, CFFontDesc::MODERN);
    EXPECT_EQ(tz3.GetFont(2).cFamily, CFFontDesc::ROMAN);
    EXPECT_EQ(tz3.GetFont(3).cFamily, CFFontDesc::DECORATIVE);
    EXPECT_EQ(tz3.GetFont(4).cFamily, CFFontDesc::DONTCARE);
    // Sizes are 16.16 fixed point: 10 points are 10 * 65536 = 655360.
    EXPECT_EQ(tz3.GetFont(0).cPoints, 10 * 65536);
    EXPECT_EQ(tz3.GetFont(1).cPoints, 12 * 65536);
    EXPECT_EQ(tz3.GetFont(2).cPoints, CFFontDesc::kDefaultPoints);  // size 0 keeps the default

    EXPECT_EQ(Name(tz3.GetStyle(0).StyleName.Get()), "Plain");
    EXPECT_EQ(Name(tz3.GetStyle(1).StyleName.Get()), "(null)");
    EXPECT_EQ(Name(tz3.GetStyle(2).StyleName.Get()), "Total7");
    EXPECT_EQ(Name(tz3.GetStyle(CTZ3Record::kDefaultStyle).StyleName.Get()), "Celsio Default");
    // Checked with ASSERT because the next line goes through the pointer.
    ASSERT_NE(tz3.GetStyle(2).StyleAttributes, nullptr);
    EXPECT_EQ(tz3.GetStyle(2).StyleAttributes->IsNegativeRed(), 1);
    // Negative numbers of the style go red.
    CFTableNumbers* numbers = conv.bb->FindNumericFormat(reinterpret_cast<const uint8_t*>("Total7"));
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->GetNegativeNumbers()->GetColor()->GetRGBL(), 255u);
    // "Plain" has no negative red, and a numeric format is made under a style's name just for
    // styles that have it.
    EXPECT_EQ(conv.bb->FindNumericFormat(reinterpret_cast<const uint8_t*>("Plain")), nullptr);

    // The named styles with names and the default style reach the host;
    // the nameless one does not.
    const std::string trace = conv.host.TraceText();
    EXPECT_TRUE(Contains(trace, "\"Plain\"")) << trace;
    EXPECT_TRUE(Contains(trace, "\"Total7\"")) << trace;
    EXPECT_TRUE(Contains(trace, "\"Celsio Default\"")) << trace;
    EXPECT_FALSE(Contains(trace, "\"\"")) << trace;
    EXPECT_EQ(conv.host.Errors(), 0);
    EXPECT_EQ(conv.host.Depth(), 0);

    // Row 0 has been read but not used yet, so the reader is not done although just the end record
    // follows it.
    ASSERT_NE(tz3.GetCurrentFormatRecord(), nullptr);
    EXPECT_EQ(tz3.GetCurrentFormatRecord()->GetRow(), 0);
    EXPECT_EQ(tz3.IsDoneWithTZ3(), 0);
}

// Runs the reader against the real host on a sample file. The reader and the black box exist
// inside the conversion callback alone, so the values are copied out there and compared after it
// has returned.
TEST(TZ3RecordTest, SampleSideFileGivesFontsAndDefaultStyle) {
    std::ifstream in(std::string(QP_SAMPLES_DIR) + "/kq3/formatted.tz3", std::ios::binary);
    ASSERT_TRUE(in.good());
    const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SideFile side(bytes);
    qphost::Host host;
    std::string faces;
    int32_t points[8] = {};
    uint16_t families[8] = {};
    // Neither -1 nor the 0xFFFF below can pass the checks at the end, so a callback that did not
    // run, or a reader without a current row, shows up as a failure.
    int16_t done = -1;
    uint16_t firstRow = 0xFFFF;
    const std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        CTZ3Record tz3(side.Open(), &bb);
        for (uint8_t i = 0; i < 8; ++i) {
            // The separator follows each name, the last one too, so an empty typeface would still
            // take its place in the joined string.
            faces += Typeface(tz3.GetFont(i)) + ";";
            points[i] = tz3.GetFont(i).cPoints;
            families[i] = tz3.GetFont(i).cFamily;
        }
        done = tz3.IsDoneWithTZ3();
        if (tz3.GetCurrentFormatRecord()) firstRow = tz3.GetCurrentFormatRecord()->GetRow();
    });
    EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
    EXPECT_EQ(faces, "Arial;Arial;Arial MT;Times New Roman;Times New Roman;Times New Roman;Times New Roman;Symbol;");
    const int32_t sizes[8] = {12, 12, 24, 6, 8, 10, 12, 12};
    const uint16_t fam[8] = {0, 0, 32, 16, 16, 16, 16, 80};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(points[i], sizes[i] * 65536) << i;
        EXPECT_EQ(families[i], fam[i]) << i;
    }
    EXPECT_EQ(done, 0);
    EXPECT_EQ(firstRow, 0);
    const std::string dump = host.Dump();
    EXPECT_TRUE(Contains(dump, "style \"Celsio Default\" paragraph")) << dump;
}

// Each case puts a good font record before the damage. The reader has to keep what came before,
// report that it is done, and still send the default style.
TEST(TZ3RecordTest, DamagedSideFilesEndTheReading) {
    struct Case {
        const char* name;
        Bytes tail;
    };
    Bytes truncated;
    wsfake::PutRecord(truncated, 0xAE, FontRecord(1, "Courier"));
    // Cuts into the last payload, so the record promises more bytes than the file has left.
    truncated.resize(truncated.size() - 3);
    // Written by hand as type and length words, low byte first: the length 0x7FFF claims 32767
    // bytes where two follow.
    Bytes oversized = {0xAE, 0x00, 0xFF, 0x7F, 0x00, 'A'};
    // The length 5 is right here, but the name fills the record to its last byte without a NUL, so
    // the reader must stop at the record's end.
    Bytes unterminated = {0xAE, 0x00, 0x05, 0x00, 0x00, 'A', 'B', 'C', 'D'};
    const Case cases[] = {{"truncated", truncated}, {"oversized", oversized}, {"unterminated", unterminated}};
    for (const Case& c : cases) {
        Bytes file;
        wsfake::PutRecord(file, 0xAE, FontRecord(0, "Arial"));
        file.insert(file.end(), c.tail.begin(), c.tail.end());
        SideFile side(file);
        bbfake::Conversion conv;
        CTZ3Record tz3(side.Open(), conv.bb);
        EXPECT_EQ(tz3.IsDoneWithTZ3(), 1) << c.name;
        // The unterminated record names slot 0 again, so "ABCD" replaces "Arial". In the other two
        // cases the damaged record is dropped and the first font stays.
        EXPECT_EQ(Typeface(tz3.GetFont(0)), std::string(c.name) == "unterminated" ? "ABCD" : "Arial") << c.name;
        EXPECT_TRUE(Contains(conv.host.TraceText(), "\"Celsio Default\"")) << c.name;
        EXPECT_EQ(conv.host.Depth(), 0) << c.name;
    }
}

TEST(TZ3RecordTest, ReaderClosesItsSideFile) {
    MemStream doc, side;
    STREAMCALLBACKS t = wsfake::Table(&doc);
    Bytes file = Header();
    wsfake::PutRecord(file, 0x01, {});
    side.data = file;
    // The side file is reached through the worksheet's own stream, whose sibling it is, and not
    // opened directly as SideFile does.
    doc.sibling = &side;
    CMyFileIO worksheet(&t, &doc);
    bbfake::Conversion conv;
    {
        // GetAFormatFile() hands the opened file to the reader. The inner block ends the reader's
        // life before the counters are read: no close while it lives, one close afterwards, and
        // the side file is not removed.
        CTZ3Record tz3(worksheet.GetAFormatFile(), conv.bb);
        EXPECT_EQ(Typeface(tz3.GetFont(1)), "Courier");
        EXPECT_EQ(tz3.IsDoneWithTZ3(), 1);  // no attribute rows
        EXPECT_EQ(side.closes, 0);
    }
    EXPECT_EQ(side.closes, 1);
    EXPECT_EQ(side.removes, 0);
}

// ---- cells ---------------------------------------------------------------------------------

struct Addr {
    // The worksheet comes first in the braces, then row and column: {1, 0, 2} is worksheet 1, row
    // 0, column 2.
    uint8_t ws;
    uint16_t row;
    uint8_t col;
};

class TZ3CellTest : public ::testing::Test {
protected:
    TZ3CellTest() { conv.host.SetStringProperty(29, "Cell"); }

    // Feeds cells as the driver does: each current cell's side-file
    // attributes, then its text when SendFormat allows. Returns the
    // SendFormat answers.
    std::vector<int16_t> Feed(CTZ3Record& tz3, CCelsioTableInformation& t, const std::vector<Addr>& cells,
                              const std::vector<Addr>& extents) {
        // Dimensions are counts, one more than the highest index: an extent of row 7, column 4
        // gives 8 rows and 5 columns. Taking the maximum means that a later call with the same
        // table cannot shrink them.
        for (const Addr& a : extents) {
            kq3::DIMENSIONS& d = t.Dimensions[a.ws];
            d.row = std::max<uint32_t>(d.row, a.row + 1u);
            d.col = std::max<uint16_t>(d.col, static_cast<uint16_t>(a.col + 1));
        }
        t.cbHaveDimensions = 1;
        // No stream is needed, since each record is handed over by SetRecord instead of being
        // read.
        CMyFileIO io(static_cast<STREAMCALLBACKS*>(nullptr), nullptr);
        CCelsioRecord rec(&io);
        std::vector<int16_t> answers;
        for (const Addr& a : cells) {
            uint8_t payload[8] = {static_cast<uint8_t>(a.row & 0xFF), static_cast<uint8_t>(a.row >> 8), a.ws, a.col,
                                  '\'', 'x', 0, 0};
            rec.SetRecord(CCelsioRecord::kLabel, payload, sizeof payload);
            // The location has to be set first, because SendFormat works on the table's current
            // cell and may have to send formatted empty cells that lie before it.
            t.SetCellLocation(&rec);
            const int16_t ok = tz3.SendFormat(&t);
            answers.push_back(ok);
            // The text is "v", not the label's own "x". Cells that SendFormat creates by itself
            // get no text, so counting "v" in the trace counts the data cells alone.
            if (ok && t.GetCurrentCell()->GetHostCell()) {
                texts.push_back(t.GetCurrentCell()->GetHostCell());
                t.GetCurrentCell()->GetHostCell()->Add(reinterpret_cast<const uint8_t*>("v"), 1);
            }
        }
        return answers;
    }

    bbfake::Conversion conv;
    std::vector<CFText*> texts;
};

// The answer "(none)" means that the text has no paragraph style change at all; a change with a
// null name would give "(null)".
std::string ParaStyle(CFText* text) {
    CFChangeNode* node = text->ObjectExists(changekind::kParagraphStyle);
    return node ? Name(static_cast<CFTag*>(node)->Get()) : "(none)";
}

TEST_F(TZ3CellTest, CellsGetTheirRunsAttributes) {
    Bytes file = Header();
    wsfake::PutRecord(file, 0xC3, U16s({0}));
    // Row 0: col 0 bold+colour 3, col 1 named style 2, col 2 borders,
    // col 3 background, rest empty.
    wsfake::PutRecord(file, 0xC5,
                      RowRecord(0, false,
                                {{{0x09, 0x03, 0, 0}, 0},
                                 {{0xFA, 0xFF, 0xFF, 0xFF}, 0},
                                 {{0, 0, 0, 0xE4}, 0},
                                 {{0, 0, 0x0B, 0}, 0},
                                 {{0, 0, 0, 0}, 250}}));
    wsfake::PutRecord(file, 0x01, {});
    SideFile side(file);
    CTZ3Record tz3(side.Open(), conv.bb);
    CCelsioTableInformation t;
    // The table gets its black box and a main text stream is open before the first cell is sent.
    // At the end the order is reversed: the table is finished first, then the stream is ended.
    t.SetBBox(conv.bb);
    CFText* main = conv.bb->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
    ASSERT_NE(main, nullptr);
    // Each cell's text is checked before the next cell replaces it.
    const std::vector<Addr> cells = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}};
    struct Seen {
        std::string style;
        int16_t bold;
        uint32_t color;
        uint16_t right, bottom, left;
        uint32_t background;
    };
    std::vector<Seen> seen;
    // One cell is fed at a time through the same reader and table, so the position in the row's
    // runs carries over. The extents name all five cells on each call, so the table has its full
    // width from the first one.
    for (size_t i = 0; i < cells.size(); ++i) {
        const std::vector<Addr> one(1, cells[i]);
        const std::vector<int16_t> got = Feed(tz3, t, one, cells);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], 1) << i;
        CFText* host = t.GetCurrentCell()->GetHostCell();
        ASSERT_NE(host, nullptr) << i;
        Seen s{ParaStyle(host), 0, 0, 0, 0, 0, 0};
        // A cell without a font change has no such node and keeps bold 0 and colour 0.
        if (CFChangeNode* node = host->ObjectExists(changekind::kFont)) {
            CFFont* f = static_cast<CFFont*>(node);
            s.bold = (f->cAttrOn & CFFontAttributes::BOLD) ? 1 : 0;
            s.color = f->cColor.GetRGBL();
        }
        CFLayoutTag* layout = host->GetLayout();
        ASSERT_NE(layout, nullptr);
        CFCell* cell = static_cast<CFCell*>(layout);
        s.right = cell->GetBorder()->cRight.cLine;
        s.bottom = cell->GetBorder()->cBottom.cLine;
        s.left = cell->GetBorder()->cLeft.cLine;
        // A colour that was not switched on is recorded as 0, which keeps "no background" apart
        // from the colours expected below.
        s.background = cell->GetColor()->ChangeOn() ? cell->GetColor()->GetRGBL() : 0;
        seen.push_back(s);
    }
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].style, "(none)");
    EXPECT_EQ(seen[0].bold, 1);
    EXPECT_EQ(seen[0].color, 0xFFFF00u);
    // The named style: its name, then its own attributes (bottom double, background).
    EXPECT_EQ(seen[1].style, "Total7");
    // Follows from the style sheet entry 59 84 02 C0: 0xC0 has 3 in the bottom pair of bits, a
    // double line, and 0x02 is background 2 in shade 0.
    EXPECT_EQ(seen[1].bottom, CFLine::LINE_DOUBLE1);
    EXPECT_EQ(seen[1].background, CTZ3Attributes::GetRGBColor(2, 0));
    EXPECT_EQ(seen[2].left, CFLine::NO_LINE);
    EXPECT_EQ(seen[2].right, CFLine::LINE_SOLID);
    EXPECT_EQ(seen[2].bottom, CFLine::LINE_DOUBLE1);
    EXPECT_EQ(seen[3].background, 0xF2F200u);
    // Four zero bytes mean no attributes of its own, and such a cell takes the default style. Cell
    // 0 has attributes and therefore no style name.
    EXPECT_EQ(seen[4].style, "Celsio Default");
    t.FinishCelsioTable();
    conv.bb->EndTextStream();
    EXPECT_EQ(conv.host.Errors(), 0);
    EXPECT_EQ(conv.host.Depth(), 0) << conv.host.TraceText();
}

TEST_F(TZ3CellTest, DataCellsAlwaysGoOutAndFormattedEmptyCellsToo) {
    Bytes file = Header();
    wsfake::PutRecord(file, 0xC3, U16s({0}));
    // Row 0: a bordered empty cell at column 0, data at 1; runs end at column 2.
    wsfake::PutRecord(file, 0xC5, RowRecord(0, false, {{{0, 0, 0, 0x55}, 0}, {{0x08, 0, 0, 0}, 0}}));
    // Row 1: formatted empty cells only (columns 0-2), no data in the row.
    wsfake::PutRecord(file, 0xC5, RowRecord(1, true, {{{0x10, 0, 0, 0x01}, 2}}));
    // Row 5: formatted, before the last data row.
    wsfake::PutRecord(file, 0xC5, RowRecord(5, false, {{{0x10, 0, 0, 0x01}, 0}}));
    wsfake::PutRecord(file, 0x01, {});
    SideFile side(file);
    CTZ3Record tz3(side.Open(), conv.bb);
    CCelsioTableInformation t;
    t.SetBBox(conv.bb);
    CFText* main = conv.bb->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
    ASSERT_NE(main, nullptr);
    // Data at (0,1), (0,4) past the row's runs, (2,0) past row 1, (7,1)
    // past the side file's end, and another worksheet.
    const std::vector<Addr> cells = {{0, 0, 1}, {0, 0, 4}, {0, 2, 0}, {0, 7, 1}};
    // The extent gives 8 rows and 5 columns, so the formatted rows 1 and 5, which have no data,
    // lie inside the table.
    const std::vector<int16_t> answers = Feed(tz3, t, cells, {{0, 7, 4}});
    EXPECT_EQ(answers, (std::vector<int16_t>{1, 1, 1, 1}));
    t.FinishCelsioTable();
    conv.bb->EndTextStream();
    // Four data cells are fed, but nine cells reach the host. The other five come from SendFormat
    // while it moves towards the next data cell: (0,0), three in row 1, and (5,0).
    const std::string trace = conv.host.TraceText();
    // Cells: (0,0) empty formatted, (0,1), (0,4), row 1 columns 0-2, (2,0), (7,1).
    EXPECT_EQ(Count(conv.host, "TEXT \"v\""), 4u) << trace;
    // Host cells: (0,0) formatted, (0,1), (0,4), row 1 columns 0-2, (2,0),
    // row 5's formatted cell (before the data row 7), (7,1).
    EXPECT_EQ(Count(conv.host, "SELECT 6 25 "), 9u) << trace;
    // The two last numbers are row and column. Each cell must be selected once, since a cell sent
    // both as formatted and as data would appear twice.
    for (const char* cell : {"SELECT 6 25 0 0", "SELECT 6 25 1 2", "SELECT 6 25 5 0", "SELECT 6 25 7 1"})
        EXPECT_EQ(Count(conv.host, cell), 1u) << cell;
    EXPECT_EQ(Count(conv.host, "SETPROP 100 15"), 1u) << trace;  // (0,0): four single sides
    EXPECT_EQ(Count(conv.host, "SETPROP 304 1"), 1u) << trace;   // row 1's page break
    EXPECT_EQ(Count(conv.host, "SETPROP 9 \"Celsio Default\""), 3u) << trace;
    // Reaching row 7 takes the reader past row 5, its last row, and on to the end record.
    EXPECT_EQ(tz3.IsDoneWithTZ3(), 1);
    EXPECT_EQ(conv.host.Errors(), 0);
    EXPECT_EQ(conv.host.Depth(), 0) << trace;
}

TEST_F(TZ3CellTest, WorksheetRecordsMoveTheRowsOn) {
    Bytes file = Header();
    wsfake::PutRecord(file, 0xC3, U16s({0}));
    // A count of 0xFF covers 256 columns, the whole row, so both cells of a worksheet share one
    // run. The second worksheet starts again at row 0, and the worksheet record is what tells the
    // two rows apart.
    wsfake::PutRecord(file, 0xC5, RowRecord(0, false, {{{0x08, 0, 0, 0}, 0xFF}}));  // bold
    wsfake::PutRecord(file, 0xC3, U16s({1}));
    wsfake::PutRecord(file, 0xC5, RowRecord(0, false, {{{0x10, 0, 0, 0}, 0xFF}}));  // italic
    wsfake::PutRecord(file, 0x01, {});
    SideFile side(file);
    CTZ3Record tz3(side.Open(), conv.bb);
    EXPECT_EQ(tz3.GetWorkSheet(), 0);
    CCelsioTableInformation t;
    t.SetBBox(conv.bb);
    CFText* main = conv.bb->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
    ASSERT_NE(main, nullptr);
    const std::vector<Addr> cells = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
    // The third cell is in worksheet 1, so SendFormat has to leave the unfinished row of worksheet
    // 0 and read on past the worksheet record.
    EXPECT_EQ(Feed(tz3, t, cells, cells), (std::vector<int16_t>{1, 1, 1, 1}));
    EXPECT_EQ(tz3.GetWorkSheet(), 1);
    t.FinishCelsioTable();
    conv.bb->EndTextStream();
    const std::string trace = conv.host.TraceText();
    EXPECT_EQ(Count(conv.host, "CREATE 429"), 2u) << trace;
    // The header's style 1 is bold as well, but it has no name and is not sent; otherwise the
    // count would be 4.
    EXPECT_EQ(Count(conv.host, "SETPROP 31 1"), 3u) << trace;  // two cells and style Total7
    EXPECT_EQ(Count(conv.host, "SETPROP 32 1"), 3u) << trace;
    EXPECT_EQ(conv.host.Errors(), 0);
    EXPECT_EQ(conv.host.Depth(), 0) << trace;
}

// A null file is accepted: the reader is done at once and sends no default style, yet SendFormat
// still answers 1, so the data goes out unformatted.
TEST_F(TZ3CellTest, WithoutSideFileCellsGetNoStyle) {
    CTZ3Record tz3(nullptr, conv.bb);
    EXPECT_EQ(tz3.IsDoneWithTZ3(), 1);
    CCelsioTableInformation t;
    t.SetBBox(conv.bb);
    CFText* main = conv.bb->StartTextStream(CFText::kMainBody, 0, 1, nullptr, 0);
    ASSERT_NE(main, nullptr);
    const std::vector<Addr> cells = {{0, 0, 0}, {0, 0, 1}};
    EXPECT_EQ(Feed(tz3, t, cells, cells), (std::vector<int16_t>{1, 1}));
    EXPECT_EQ(ParaStyle(t.GetCurrentCell()->GetHostCell()), "(none)");
    t.FinishCelsioTable();
    conv.bb->EndTextStream();
    EXPECT_FALSE(Contains(conv.host.TraceText(), "Celsio Default"));
    EXPECT_EQ(conv.host.Errors(), 0);
}

}  // namespace
