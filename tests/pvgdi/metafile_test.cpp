// The Windows metafile built at the device close: its header and records
// read back by the tests' own reader, and by wmf2svg when it is installed.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/common/temp_dir.h"
#include "tests/pvgdi/import_run.h"
#include "tests/pvgdi/pv_fixture.h"
#include "tests/pvgdi/wmf_reader.h"

namespace {

using pvtest::ImportRun;
using pvtest::ip;
using pvtest::readWmf;
using pvtest::WmfFile;
using pvtest::WmfRecord;

// Draws pictures through ImportRun, copies the finished metafile out of its handle and checks the
// header and the records, which are looked up by the function numbers below. The bytes have to be
// taken after close and before freeMetafile. drawEverything supplies one broad picture to two
// tests: one searches its records, the other passes the file to wmf2svg. The rest cover the output
// file, the fill mode and an extent too wide for 16 bits.
enum : uint16_t {
    kSetMapMode = 0x0103,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kCreatePen = 0x02FA,
    kCreateBrush = 0x02FC,
    kCreateFont = 0x02FB,
    kPatternBrush = 0x0142,
    kSelectObject = 0x012D,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kPolyPolygon = 0x0538,
    kRectangle = 0x041B,
    kRoundRect = 0x061C,
    kEllipse = 0x0418,
    kArc = 0x0817,
    kPie = 0x081A,
    kExtTextOut = 0x0A32,
    kStretchDib = 0x0F43,
    kSetPolyFillMode = 0x0106,
};

// Returns a copy that outlives the handle, or an empty vector when the handle has no bits.
std::vector<uint8_t> metafileOf(const ImportRun& run) {
    uint32_t size = 0;
    const uint8_t* bits = static_cast<const uint8_t*>(W16_GetMetaFileBits(run.blockBeforeCloseStatus.metafile, &size));
    if (!bits) return {};
    return std::vector<uint8_t>(bits, bits + size);
}

// A file that cannot be opened reads as empty, so callers must rule out an empty expected value
// themselves.
std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool haveWmf2svg() { return std::system("command -v wmf2svg >/dev/null 2>&1") == 0; }

// wmf2svg's output, or "" when it refuses the file.
std::string toSvg(const qptest::TempDir& dir, const std::vector<uint8_t>& wmf) {
    std::string in = dir.file("p.wmf"), out = dir.file("p.svg");
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before the command below reads it.
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(wmf.data()),
                                              static_cast<std::streamsize>(wmf.size()));
    // The quotes keep paths with spaces in one piece.
    std::string cmd = "wmf2svg -o '" + out + "' '" + in + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) return "";
    std::ifstream s(out);
    std::stringstream ss;
    ss << s.rdbuf();
    return ss.str();
}

class Metafile : public pvtest::PvTest {};

TEST_F(Metafile, SmallPictureHasAStandardHeaderAndItsRecords) {
    ImportRun run;
    run.open();
    run.drawSquare();
    run.close();
    std::vector<uint8_t> bytes = metafileOf(run);
    run.freeMetafile();
    WmfFile f = readWmf(bytes);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_EQ(f.type, 1);
    EXPECT_EQ(f.headerWords, 9);
    EXPECT_EQ(f.version, 0x0300);
    // The header gives the size in 16-bit words.
    EXPECT_EQ(f.sizeWords * 2, bytes.size());
    EXPECT_EQ(f.maxRecord, f.largestRecord);
    EXPECT_EQ(f.parameters, 0);
    ASSERT_GE(f.records.size(), 4u);
    EXPECT_EQ(f.records[0].function, kSetMapMode);
    EXPECT_EQ(f.records[0].word(0), 8) << "MM_ANISOTROPIC";
    EXPECT_EQ(f.records[1].function, kSetWindowOrg);
    EXPECT_EQ(f.records[2].function, kSetWindowExt);
    // The extent includes both its ends: 0 to 499 is 500 units and 0 to 999 is 1000.
    EXPECT_EQ(f.records[2].word(0), 500) << "height first";
    EXPECT_EQ(f.records[2].word(1), 1000);
    // The rectangle (100,100)-(400,300) of an extent (0,0)-(999,499), y up.
    auto rects = f.all(kRectangle);
    ASSERT_EQ(rects.size(), 1u);
    // Record parameters run in the reverse order of the GDI call. The y axis is flipped within the
    // extent: 499 - 100 = 399 is the bottom and 499 - 300 = 199 the top, while x stays as drawn.
    EXPECT_EQ(rects[0]->word(0), 399) << "bottom";
    EXPECT_EQ(rects[0]->word(1), 400) << "right";
    EXPECT_EQ(rects[0]->word(2), 199) << "top";
    EXPECT_EQ(rects[0]->word(3), 100) << "left";
    bool redBrush = false;
    // Word 0 is the brush style, 0 for solid, and the colour starts at word 1 with red in its low
    // byte: 200 is 0xC8.
    for (const WmfRecord* r : f.all(kCreateBrush)) redBrush = redBrush || (r->word(0) == 0 && r->dword(1) == 0x0000C8);
    EXPECT_TRUE(redBrush) << "a solid brush of colour 1 (200, 0, 0)";
    size_t objects = f.all(kCreateBrush).size() + f.all(kCreatePen).size();
    // The header holds the size of the object table, not the number of creations. A slot can be
    // used again after a delete, so the create records are only an upper limit.
    EXPECT_GE(f.objects, 2);
    EXPECT_LE(f.objects, objects);
}

TEST_F(Metafile, OutputNameWritesTheSameBytes) {
    qptest::TempDir dir;
    std::string path = dir.file("out.wmf");
    ImportRun run;
    run.open(path);
    run.drawSquare();
    run.close();
    std::vector<uint8_t> inMemory = metafileOf(run);
    run.freeMetafile();
    // Without this check, a missing file and a missing metafile would both be empty and compare
    // equal.
    EXPECT_FALSE(inMemory.empty());
    EXPECT_EQ(readFile(path), inMemory);
    EXPECT_EQ(pvgdi::test::lastMetafile(), inMemory);
}

TEST_F(Metafile, UnwritableOutputIsAnError) {
    ImportRun run;
    run.open("/nonexistent-dir/out.wmf");
    run.drawSquare();
    run.close();
    // The failure is reported at the close, and no metafile handle is handed over, so this test
    // has nothing to free.
    EXPECT_EQ(run.closeResult, PV_ERR_OUTPUT);
    EXPECT_EQ(run.block.metafile, 0);
}

// A picture with one of each kind of shape, text and a bitmap.
void drawEverything(PVPICTURE p) {
    std::vector<int32_t> colours;
    for (int i = 0; i < 16; ++i) {
        // Every component stays within 0 to 255; the last entry, i = 15, is (240, 15, 128).
        colours.push_back(i * 16);
        colours.push_back(255 - i * 16);
        colours.push_back(128);
    }
    PV_ColourTable(p, 0, 16, colours.data());
    // Attributes apply to the elements that follow, so type and width come before the polyline;
    // the test looks for the dashed pen 5 wide that they produce.
    PV_LineType(p, 2);
    PV_LineWidth(p, 5);
    PV_LineColour(p, 3);
    PVPoint line[3] = {ip(10, 10), ip(200, 50), ip(300, 10)};
    PV_Polyline(p, 3, line);
    PV_EdgeVisibility(p, 1);
    PV_EdgeColour(p, 1);
    // Style 3 with this hatch index is what the test expects to become the cross-hatched brush.
    PV_InteriorStyle(p, 3);
    PV_HatchIndex(p, -15);
    PV_FillColour(p, 4);
    PV_Polygon(p, 3, line);
    const uint8_t rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    // Entry 17 is defined here before PV_PatternIndex selects it for the rounded rectangle.
    PV_PatternTable(p, 17, 8, 8, 0, rows);
    PV_InteriorStyle(p, 2);
    PV_PatternIndex(p, 17);
    PVPoint rr[3] = {ip(400, 20), ip(600, 120), ip(20, 10)};
    PV_RectangleWithRadii(p, rr);
    PV_InteriorStyle(p, 1);
    PVPoint el[3] = {ip(700, 100), ip(780, 100), ip(700, 140)};
    PV_Ellipse(p, el);
    PVPoint arc[5] = {ip(700, 300), ip(780, 300), ip(700, 340), ip(1000, 0), ip(0, 1000)};
    // The closed and the open arc use the same five points; the test expects a pie record as well
    // as an arc record.
    PV_EllipticalArcClose(p, arc, 0);
    PV_EllipticalArc(p, arc);
    // Both polygons between begin and end belong to one figure, which must become a single
    // poly-polygon record with two parts, the second square lying inside the first.
    PV_BeginClosedFigure(p);
    PVPoint a[4] = {ip(50, 200), ip(150, 200), ip(150, 300), ip(50, 300)};
    PVPoint b[4] = {ip(75, 225), ip(125, 225), ip(125, 275), ip(75, 275)};
    PV_Polygon(p, 4, a);
    PV_Polygon(p, 4, b);
    PV_EndClosedFigure(p);
    PVPoint curve[4] = {ip(200, 200), ip(250, 300), ip(300, 100), ip(350, 200)};
    // Four points at degree 3; a degree of 2 is refused with an error.
    PV_Polycurve(p, 4, curve, 3);
    PVPoint g[2] = {ip(400, 200), ip(600, 300)};
    PV_InteriorStyle(p, 6);
    PV_GradientFill(p, g, 2, 5, 3);
    PVPoint gr[2] = {ip(400, 200), ip(600, 300)};
    PV_Rectangle(p, gr);
    const char* fonts[1] = {"Swiss:Helvetica Bold"};
    PV_FontList(p, 1, fonts);
    PV_TextFontIndex(p, 1);
    PV_CharacterHeight(p, 40);
    PV_TextColour(p, 2);
    PV_Transparency(p, 1);
    PVPoint at = ip(100, 400);
    // The 0 leaves the text open, and the 1 passed to PV_AppendText completes it. The height
    // changes from 40 to 60 in between, so the text has to be split into two records.
    PV_Text(p, &at, 0, "Hello");
    PV_CharacterHeight(p, 60);
    PV_AppendText(p, 1, " world");
    PVPoint pqr[3] = {ip(800, 480), ip(900, 380), ip(900, 480)};
    PV_BeginBitmap(p, pqr, 4, 2, -4, 0, 1, 3, 0);
    // Four pixels of 4 bits fill 2 bytes, and each row is padded to 4, so two rows take 8 bytes.
    const uint8_t px[8] = {0x01, 0x23, 0, 0, 0x45, 0x67, 0, 0};
    PV_CellArray(p, pqr, 4, 2, -4, 1, px, sizeof px);
    PV_EndBitmap(p);
    PVPoint marks[2] = {ip(20, 480), ip(40, 480)};
    PV_Polymarker(p, 2, marks);
}

TEST_F(Metafile, EveryKindOfElementBecomesItsRecords) {
    ImportRun run;
    run.open();
    PVPICTURE p = run.pic;
    PV_BeginPicture(p, "");
    PVPoint ext[2] = {ip(0, 0), ip(999, 499)};
    PV_VdcExtent(p, ext);
    PV_BeginPictureBody(p);
    drawEverything(p);
    PV_EndPicture(p);
    run.close();
    std::vector<uint8_t> bytes = metafileOf(run);
    run.freeMetafile();
    // Refused or misplaced elements leave marks, so an error in the drawing shows here and not
    // only as a missing record.
    EXPECT_TRUE(pvgdi::test::lastPictureMarks().empty());
    WmfFile f = readWmf(bytes);
    ASSERT_TRUE(f.ok) << f.error;
    for (uint16_t fn : {kPolyline, kPolygon, kRoundRect, kEllipse, kPie, kArc, kPolyPolygon, kCreateFont,
                        kExtTextOut, kStretchDib, kPatternBrush}) {
        EXPECT_FALSE(f.all(fn).empty()) << "no record 0x" << std::hex << fn;
    }
    bool dashed = false;
    // The low byte of word 0 is the pen style, 1 for dashed, and word 1 is the width.
    for (const WmfRecord* r : f.all(kCreatePen)) dashed = dashed || ((r->word(0) & 0xFF) == 1 && r->word(1) == 5);
    EXPECT_TRUE(dashed) << "a dashed pen 5 wide";
    bool hatched = false;
    // Word 0 is the style, 2 for hatched. The colour takes words 1 and 2, so the hatch is word 3,
    // where 4 is the cross.
    for (const WmfRecord* r : f.all(kCreateBrush)) hatched = hatched || (r->word(0) == 2 && r->word(3) == 4);
    EXPECT_TRUE(hatched) << "a cross-hatched brush";
    auto pp = f.all(kPolyPolygon);
    EXPECT_EQ(pp[0]->word(0), 2) << "two parts in the closed figure";
    auto dib = f.all(kStretchDib);
    ASSERT_EQ(dib.size(), 1u);
    EXPECT_EQ(dib[0]->word(3), 2) << "source height";
    EXPECT_EQ(dib[0]->word(4), 4) << "source width";
    // BITMAPINFOHEADER after the 22 bytes of parameters: 4 x 2 pixels at 4 bits.
    const std::vector<uint8_t>& d = dib[0]->params;
    // 22 bytes of parameters, a 40-byte header, 16 palette entries of 4 bytes and two 4-byte rows
    // make at least 134 bytes.
    ASSERT_GE(d.size(), 22u + 40u + 16u * 4u + 8u);
    // Low bytes of the little-endian header fields: its own size at 22, width at 22 + 4, height at
    // 22 + 8 and bit count at 22 + 14.
    EXPECT_EQ(d[22], 40);
    EXPECT_EQ(d[26], 4);
    EXPECT_EQ(d[30], 2);
    EXPECT_EQ(d[36], 4) << "bit count";
    // Rows bottom-up: the first row (01 23) is the top one, so it comes last.
    size_t bitsAt = 22 + 40 + 16 * 4;
    EXPECT_EQ(d[bitsAt], 0x45);
    // Rows are 4 bytes apart, so they start at 126 and 130.
    EXPECT_EQ(d[bitsAt + 4], 0x01);
    auto texts = f.all(kExtTextOut);
    ASSERT_EQ(texts.size(), 2u) << "two runs of different heights";
    // The string follows four words: y, x, length and options. A clipping rectangle would sit in
    // between and move it.
    EXPECT_EQ(std::string(texts[0]->params.begin() + 8, texts[0]->params.begin() + 13), "Hello");
}

TEST_F(Metafile, WindingEscapeSetsTheFillModeOfFigures) {
    ImportRun run;
    run.open();
    PVPICTURE p = run.pic;
    PVPoint ext[2] = {ip(0, 0), ip(100, 100)};
    PV_VdcExtent(p, ext);
    PV_BeginPictureBody(p);
    const uint8_t winding[2] = {1, 0};
    // The escape needs both bytes; a record of one byte is refused with error 23.
    PV_Escape(p, -47, 2, winding);
    PV_InteriorStyle(p, 1);
    PV_BeginClosedFigure(p);
    PVPoint a[3] = {ip(0, 0), ip(50, 0), ip(50, 50)};
    PV_Polyline(p, 3, a);
    // Ends the first part, so that the second polyline starts a new one instead of continuing the
    // first.
    PV_EndFigurePart(p);
    PV_Polyline(p, 3, a);
    PV_EndClosedFigure(p);
    PV_EndPicture(p);
    run.close();
    WmfFile f = readWmf(metafileOf(run));
    run.freeMetafile();
    ASSERT_TRUE(f.ok);
    auto modes = f.all(kSetPolyFillMode);
    ASSERT_FALSE(modes.empty());
    // Looks at the last record, the mode left in force at the end of the metafile.
    EXPECT_EQ(modes.back()->word(0), 2) << "WINDING";
}

TEST_F(Metafile, WideExtentIsRescaledIntoSixteenBits) {
    ImportRun run;
    run.open();
    PVPICTURE p = run.pic;
    PV_VdcType(p, 1);
    // 100000 units across do not fit a signed 16-bit coordinate, so the library has to shrink the
    // coordinates.
    PVPoint ext[2] = {pvtest::rp(0, 0), pvtest::rp(99999, 49999)};
    PV_VdcExtent(p, ext);
    // 25.4 mm over 12000 means 12000 units per inch, which makes the picture 100000 / 12000, about
    // 8.33 inches wide.
    PV_CoordinateScaling(p, 1, 25.4 / 12000);
    const int16_t window[4] = {0, 0, 32767, 32767};
    (void)window;
    PV_BeginPictureBody(p);
    PVPoint c[2] = {pvtest::rp(0, 0), pvtest::rp(99999, 49999)};
    PV_Rectangle(p, c);
    PV_EndPicture(p);
    run.close();
    const HostCallbackBlock& b = run.blockBeforeCloseStatus;
    std::vector<uint8_t> bytes = metafileOf(run);
    run.freeMetafile();
    EXPECT_LE(b.boxRight, 32767);
    EXPECT_GE(b.boxRight, 32000);
    // Units per inch must shrink along with the box: a right edge of 32767 needs about 3932 units
    // per inch to stay at 8.33 inches.
    double inches = static_cast<double>(b.boxRight) / b.unitsPerInch;
    EXPECT_NEAR(inches, 100000.0 / 12000, 0.05) << "the picture keeps its size";
    WmfFile f = readWmf(bytes);
    ASSERT_TRUE(f.ok);
    auto rects = f.all(kRectangle);
    ASSERT_FALSE(rects.empty());
    // Word 1 is the right side of the rectangle; one unit is allowed for rounding.
    EXPECT_NEAR(rects.back()->word(1), b.boxRight, 1) << "the right edge of the extent";
}

TEST_F(Metafile, Wmf2svgReadsOurMetafiles) {
    if (!haveWmf2svg()) GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    ImportRun run;
    run.open();
    PVPICTURE p = run.pic;
    PV_BeginPicture(p, "");
    PVPoint ext[2] = {ip(0, 0), ip(999, 499)};
    PV_VdcExtent(p, ext);
    // 1200 units per inch, so the page is about 0.83 by 0.42 inches.
    PV_CoordinateScaling(p, 1, 25.4 / 1200);
    PV_BeginPictureBody(p);
    drawEverything(p);
    PV_EndPicture(p);
    run.close();
    std::vector<uint8_t> bytes = metafileOf(run);
    run.freeMetafile();
    qptest::TempDir dir;
    std::string svg = toSvg(dir, bytes);
    ASSERT_FALSE(svg.empty()) << "wmf2svg refused the metafile";
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("Hello"), std::string::npos) << "the text comes through";
}

}  // namespace
