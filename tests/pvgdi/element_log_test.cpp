// Element numbers and the decoded arguments in the log, one table of calls
// against hand-written lines.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "pvgdi/pvgdi9.h"
#include "tests/common/temp_dir.h"
#include "tests/pvgdi/pv_fixture.h"

namespace {

using pvtest::ip;
using pvtest::rp;

// Runs drawing, attribute and control calls with fixed arguments and compares what the library
// logged with text written by hand. Each table row pairs a lambda with its expected line. The
// table test opens a fresh picture body for every row, makes the call and reads back what was
// logged after the body began. The remaining tests cover what one row cannot show: the log of a
// picture from creation to destruction, calls that leave no line, the decoded model behind the
// text, the log file named by an environment variable, the logs of several pictures, and long byte
// data.
struct LogCase {
    const char* what;
    // Passed to bodyPicture before the call. Rows that build their points with ip use 0 and rows
    // that build them with rp use 1, so a new row has to keep the two in step.
    int16_t vdcType;
    // Takes the picture as its argument because the handle does not exist until the test loop
    // runs. The lambdas capture nothing, so the data they share has to live at namespace scope.
    std::function<void(PVPICTURE)> call;
    const char* line;
};

// Eight bytes for the pattern table row, which expects them back as hex in the same order after
// bytes=8.
const uint8_t kRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
// Two colours of three values each. The colour table row passes a start of 0 and a count of 2, so
// the call has to find 2 * 3 = 6 values here, and the log groups them by threes.
const int32_t kTable[6] = {0, 0, 0, 255, 255, 255};
const char* const kFonts[2] = {"Swiss:Helvetica", "Roman:Tms Rmn"};
// Logged as four plain numbers without parentheses, unlike the arguments passed as PVPoint.
const int16_t kWindow[4] = {0, 0, 1000, 500};

// Every expected line starts with the element number and its name, followed by the arguments.
// Points stand in parentheses and a point count comes before them. Strings are quoted, with a
// quote escaped by a backslash and the control byte 1 written as \x01. Reals are shortened to six
// significant digits, so 0.0211666666 becomes 0.0211667 and 0.0 becomes 0. A null string is logged
// like an empty one, as the picture strings row shows.
const LogCase kCases[] = {
    {"rectangle", 0, [](PVPICTURE p) { PVPoint c[2] = {ip(100, 100), ip(900, 500)}; PV_Rectangle(p, c); },
     "1035 RECTANGLE (100,100) (900,500)"},
    {"polyline of three", 0,
     [](PVPICTURE p) { PVPoint v[3] = {ip(0, 0), ip(10, -10), ip(20, 0)}; PV_Polyline(p, 3, v); },
     "1025 POLYLINE 3 (0,0) (10,-10) (20,0)"},
    {"real points", 1, [](PVPICTURE p) { PVPoint v[2] = {rp(1.5, -0.5), rp(2, 3.25)}; PV_Polygon(p, 2, v); },
     "1031 POLYGON 2 (1.5,-0.5) (2,3.25)"},
    {"polymarker", 0, [](PVPICTURE p) { PVPoint v = ip(5, 6); PV_Polymarker(p, 1, &v); },
     "1027 POLYMARKER 1 (5,6)"},
    {"text", 0, [](PVPICTURE p) { PVPoint v = ip(100, 200); PV_Text(p, &v, 1, "Say \"hi\"\x01"); },
     "1028 TEXT (100,200) 1 \"Say \\\"hi\\\"\\x01\""},
    {"append text", 0, [](PVPICTURE p) { PV_AppendText(p, 0, "AB"); }, "1030 APPEND TEXT 0 \"AB\""},
    {"circle", 0, [](PVPICTURE p) { PVPoint c = ip(50, 60); PV_Circle(p, &c, 25); }, "1036 CIRCLE (50,60) 25"},
    {"circular arc", 0,
     [](PVPICTURE p) { PVPoint v[3] = {ip(0, 0), ip(1000, 0), ip(0, 1000)}; PV_CircularArcCentre(p, v, 40); },
     "1039 CIRCULAR ARC CENTRE (0,0) (1000,0) (0,1000) 40"},
    {"circular arc close", 0,
     [](PVPICTURE p) { PVPoint v[3] = {ip(0, 0), ip(1000, 0), ip(0, 1000)}; PV_CircularArcCentreClose(p, v, 40, 1); },
     "1040 CIRCULAR ARC CENTRE CLOSE (0,0) (1000,0) (0,1000) 40 1"},
    {"ellipse", 0, [](PVPICTURE p) { PVPoint v[3] = {ip(10, 10), ip(30, 10), ip(10, 20)}; PV_Ellipse(p, v); },
     "1041 ELLIPSE (10,10) (30,10) (10,20)"},
    {"elliptical arc", 0,
     [](PVPICTURE p) {
         // PV_EllipticalArc takes no count, so the array must hold all five points that the
         // expected line prints. The first three are the same as in the ellipse row.
         PVPoint v[5] = {ip(10, 10), ip(30, 10), ip(10, 20), ip(1, 0), ip(0, 1)};
         PV_EllipticalArc(p, v);
     },
     "1042 ELLIPTICAL ARC (10,10) (30,10) (10,20) (1,0) (0,1)"},
    {"elliptical arc close", 0,
     [](PVPICTURE p) {
         // The same five points as for the open arc, so the two expected lines differ only in
         // number, name and the closing argument logged at the end.
         PVPoint v[5] = {ip(10, 10), ip(30, 10), ip(10, 20), ip(1, 0), ip(0, 1)};
         PV_EllipticalArcClose(p, v, 0);
     },
     "1043 ELLIPTICAL ARC CLOSE (10,10) (30,10) (10,20) (1,0) (0,1) 0"},
    {"rectangle with radii", 1,
     [](PVPICTURE p) { PVPoint v[3] = {rp(0, 0), rp(10, 5), rp(1, 0.5)}; PV_RectangleWithRadii(p, v); },
     "4109 RECTANGLE WITH RADII (0,0) (10,5) (1,0.5)"},
    {"polyspline", 0, [](PVPICTURE p) { PVPoint v[2] = {ip(1, 2), ip(3, 4)}; PV_Polyspline(p, 2, v); },
     "4110 POLYSPLINE 2 (1,2) (3,4)"},
    {"polycurve", 0,
     [](PVPICTURE p) {
         // The count of 4 is logged before the points and the last argument, 3, after them, so a
         // mix-up of the two numbers would show.
         PVPoint v[4] = {ip(0, 0), ip(1, 1), ip(2, 1), ip(3, 0)};
         PV_Polycurve(p, 4, v, 3);
     },
     "4111 POLYCURVE 4 (0,0) (1,1) (2,1) (3,0) 3"},
    {"cell array", 0,
     [](PVPICTURE p) {
         PVPoint v[3] = {ip(0, 10), ip(10, 0), ip(10, 10)};
         // Short enough to be logged whole: all eight bytes appear as hex, zeros included. Long
         // data is logged as a hash instead, which the last test in this file covers.
         const uint8_t data[8] = {0x12, 0x30, 0, 0, 0x45, 0x60, 0, 0};
         // The length passed here is what the log prints as bytes=8. The points come first in the
         // line, then the four numbers in argument order.
         PV_CellArray(p, v, 3, 2, -4, 1, data, sizeof data);
     },
     "1033 CELL ARRAY (0,10) (10,0) (10,10) 3 2 -4 1 bytes=8 1230000045600000"},
    {"begin bitmap", 0,
     [](PVPICTURE p) {
         PVPoint v[3] = {ip(0, 10), ip(10, 0), ip(10, 10)};
         // No pixel data goes with this call, so its line ends after the seven numbers and has no
         // bytes= part.
         PV_BeginBitmap(p, v, 640, 480, -8, 0, 1, 3, 0);
     },
     "4112 BEGIN BITMAP (0,10) (10,0) (10,10) 640 480 -8 0 1 3 0"},
    {"line type", 0, [](PVPICTURE p) { PV_LineType(p, -3); }, "1282 LINE TYPE -3"},
    {"line width", 0, [](PVPICTURE p) { PV_LineWidth(p, 12); }, "1283 LINE WIDTH 12"},
    {"line colour", 0, [](PVPICTURE p) { PV_LineColour(p, 7); }, "1284 LINE COLOUR 7"},
    {"marker type", 0, [](PVPICTURE p) { PV_MarkerType(p, -21); }, "1286 MARKER TYPE -21"},
    {"marker size", 0, [](PVPICTURE p) { PV_MarkerSize(p, 30); }, "1287 MARKER SIZE 30"},
    {"marker colour", 0, [](PVPICTURE p) { PV_MarkerColour(p, 3); }, "1288 MARKER COLOUR 3"},
    {"text font index", 0, [](PVPICTURE p) { PV_TextFontIndex(p, 2); }, "1290 TEXT FONT INDEX 2"},
    {"text precision", 0, [](PVPICTURE p) { PV_TextPrecision(p, 1); }, "1291 TEXT PRECISION 1"},
    {"character spacing", 0, [](PVPICTURE p) { PV_CharacterSpacing(p, 0.0); }, "1293 CHARACTER SPACING 0"},
    {"text colour", 0, [](PVPICTURE p) { PV_TextColour(p, 4); }, "1294 TEXT COLOUR 4"},
    {"character height", 0, [](PVPICTURE p) { PV_CharacterHeight(p, 139); }, "1295 CHARACTER HEIGHT 139"},
    {"character orientation", 0,
     [](PVPICTURE p) { PVPoint v[2] = {ip(0, 1000), ip(1000, 0)}; PV_CharacterOrientation(p, v); },
     "1296 CHARACTER ORIENTATION (0,1000) (1000,0)"},
    {"text alignment", 0, [](PVPICTURE p) { PV_TextAlignment(p, 2, 4, 0.0, 0.0); },
     "1298 TEXT ALIGNMENT 2 4 0 0"},
    {"interior style", 0, [](PVPICTURE p) { PV_InteriorStyle(p, 3); }, "1302 INTERIOR STYLE 3"},
    {"fill colour", 0, [](PVPICTURE p) { PV_FillColour(p, 9); }, "1303 FILL COLOUR 9"},
    {"hatch index", 0, [](PVPICTURE p) { PV_HatchIndex(p, -15); }, "1304 HATCH INDEX -15"},
    {"pattern index", 0, [](PVPICTURE p) { PV_PatternIndex(p, 69); }, "1305 PATTERN INDEX 69"},
    {"edge type", 0, [](PVPICTURE p) { PV_EdgeType(p, 2); }, "1307 EDGE TYPE 2"},
    {"edge width", 0, [](PVPICTURE p) { PV_EdgeWidth(p, 3); }, "1308 EDGE WIDTH 3"},
    {"edge colour", 0, [](PVPICTURE p) { PV_EdgeColour(p, 1); }, "1309 EDGE COLOUR 1"},
    {"edge visibility", 0, [](PVPICTURE p) { PV_EdgeVisibility(p, 0); }, "1310 EDGE VISIBILITY 0"},
    {"pattern table", 0, [](PVPICTURE p) { PV_PatternTable(p, 17, 8, 8, 0, kRows); },
     "1312 PATTERN TABLE 17 8 8 0 bytes=8 AA55AA55AA55AA55"},
    {"colour table", 0, [](PVPICTURE p) { PV_ColourTable(p, 0, 2, kTable); },
     "1314 COLOUR TABLE 0 2 (0,0,0) (255,255,255)"},
    {"auxiliary colour", 0, [](PVPICTURE p) { PV_AuxiliaryColour(p, 0); }, "771 AUXILIARY COLOUR 0"},
    {"transparency", 0, [](PVPICTURE p) { PV_Transparency(p, 1); }, "772 TRANSPARENCY 1"},
    {"font list", 0, [](PVPICTURE p) { PV_FontList(p, 2, kFonts); },
     "269 FONT LIST 2 \"Swiss:Helvetica\" \"Roman:Tms Rmn\""},
    {"integer precision", 0, [](PVPICTURE p) { PV_IntegerPrecision(p, 16); }, "260 INTEGER PRECISION 16"},
    {"index precision", 0, [](PVPICTURE p) { PV_IndexPrecision(p, 16); }, "262 INDEX PRECISION 16"},
    {"colour precision", 0, [](PVPICTURE p) { PV_ColourPrecision(p, 32); }, "263 COLOUR PRECISION 32"},
    {"colour index precision", 0, [](PVPICTURE p) { PV_ColourIndexPrecision(p, 32); },
     "264 COLOUR INDEX PRECISION 32"},
    {"coordinate scaling", 0, [](PVPICTURE p) { PV_CoordinateScaling(p, 1, 0.0211666666); },
     "513 COORDINATE SCALING 1 0.0211667"},
    {"background colour", 0, [](PVPICTURE p) { PV_BackgroundColour(p, 255, 128, 0); },
     "519 BACKGROUND COLOUR 255 128 0"},
    {"device window", 0, [](PVPICTURE p) { PV_DeviceWindow(p, kWindow); }, "4100 DEVICE WINDOW 0 0 1000 500"},
    {"form settings", 0,
     [](PVPICTURE p) { PVPoint v[3] = {ip(1, 2), ip(0, 0), ip(850, 1100)}; PV_FormSettings(p, v); },
     "4101 FORM SETTINGS (1,2) (0,0) (850,1100)"},
    {"line end shape", 0, [](PVPICTURE p) { PV_LineEndShape(p, 2, 4, 2.0, 1.25); },
     "4102 LINE END SHAPE 2 4 2 1.25"},
    {"line join", 0, [](PVPICTURE p) { PV_LineJoinStyle(p, 2); }, "4103 LINE JOIN STYLE 2"},
    {"edge join", 0, [](PVPICTURE p) { PV_EdgeJoinStyle(p, 0); }, "4104 EDGE JOIN STYLE 0"},
    {"gradient fill", 0,
     [](PVPICTURE p) { PVPoint v[2] = {ip(0, 0), ip(100, 100)}; PV_GradientFill(p, v, 2, 1, 3); },
     "4105 GRADIENT FILL (0,0) (100,100) 2 1 3"},
    {"text decoration", 0, [](PVPICTURE p) { PV_TextDecoration(p, 2, 5); }, "4106 TEXT DECORATION 2 5"},
    {"outline text", 0, [](PVPICTURE p) { PV_OutlineText(p, 1, 5); }, "4107 OUTLINE TEXT 1 5"},
    {"shadow text", 0, [](PVPICTURE p) { PV_ShadowText(p, 1, 5, 0, 50); }, "4108 SHADOW TEXT 1 5 0 50"},
    {"winding escape", 0,
     [](PVPICTURE p) { const uint8_t r[2] = {1, 0}; PV_Escape(p, -47, 2, r); }, "1537 ESCAPE -47 2 1"},
    {"gradient background escape", 0,
     [](PVPICTURE p) {
         // The expected line shows the layout: six single bytes for two colours, then six 16-bit
         // words with the low byte first, 6 + 12 = 18 bytes in all. The pair 0xE8, 3 is 232 + 3 *
         // 256 = 1000, and 0xF4, 1 is 244 + 256 = 500.
         const uint8_t r[18] = {10, 20, 30, 40, 50, 60, 0, 0, 0, 0, 0xE8, 3, 0xF4, 1, 6, 0, 3, 0};
         // For the ids -45 and -47 the log decodes the record into values. The row with id 9 shows
         // the other form, a byte count followed by raw hex.
         PV_Escape(p, -45, 18, r);
     },
     "1537 ESCAPE -45 18 (10,20,30) (40,50,60) (0,0) (1000,500) 6 3"},
    {"other escape", 0, [](PVPICTURE p) { const uint8_t r[3] = {1, 2, 0xFF}; PV_Escape(p, 9, 3, r); },
     "1537 ESCAPE 9 3 bytes=3 0102FF"},
    {"segment", 0, [](PVPICTURE p) { PVPoint v[2] = {ip(0, 0), ip(5, 5)}; PV_BeginSegment(p, 3, v); },
     "6 BEGIN SEGMENT 3 (0,0) (5,5)"},
    {"inquiry", 0, [](PVPICTURE p) { PV_InquireElement(p, 1537, -45); }, "4117 INQUIRE ELEMENT 1537 -45 0"},
    {"picture strings", 0, [](PVPICTURE p) { PV_PictureStrings(p, "", "a", nullptr); },
     "4098 PICTURE STRINGS \"\" \"a\" \"\""},
    {"closed figure", 0, [](PVPICTURE p) { PV_BeginClosedFigure(p); }, "4114 BEGIN CLOSED FIGURE"},
};

class ElementLog : public pvtest::PvTest {};

// Goes through the table with a new picture for each row, so nothing logged for one row can be
// taken for the output of the next.
TEST_F(ElementLog, EachCallIsOneLineWithItsNumberAndDecodedArguments) {
    for (const LogCase& c : kCases) {
        // All rows share the same assertions, so a failure would not tell which row it belongs to
        // without this label.
        SCOPED_TRACE(c.what);
        PVPICTURE p = bodyPicture(c.vdcType);
        c.call(p);
        std::vector<std::string> lines = linesAfterBody();
        // Guards the read of lines[0]. Being fatal, it ends the whole test, and the rows after a
        // call that logged nothing are not run.
        ASSERT_FALSE(lines.empty());
        // Only the first line is compared. A mark that the library adds after the call, such as
        // one starting with an exclamation mark, does not fail the row.
        EXPECT_EQ(lines[0], c.line);
        PV_DestroyPicture(p);
        // The picture was destroyed in the line above, so the fixture must not go on holding its
        // handle.
        pic_ = 0;
    }
}

TEST_F(ElementLog, PictureLifeIsLoggedFromCreateToDestroy) {
    PVPICTURE p = PV_CreatePicture(0, 0);
    ASSERT_NE(p, 0);
    PV_BeginPicture(p, "name");
    PV_BeginPictureBody(p);
    PV_EndPicture(p);
    EXPECT_EQ(PV_DestroyPicture(p), 0);
    // Read after the picture is gone, so the log has to outlive its handle. The whole list is
    // compared, which means that one additional line anywhere would fail the test.
    EXPECT_EQ(pvgdi::test::lastPictureLines(),
              (std::vector<std::string>{"4096 CREATE PICTURE 0 0", "3 BEGIN PICTURE \"name\"", "4 BEGIN PICTURE BODY",
                                        "5 END PICTURE", "4097 DESTROY PICTURE"}));
    EXPECT_EQ(PV_DestroyPicture(p), PV_ERR_BAD_PICTURE) << "a destroyed handle stays refused";
}

TEST_F(ElementLog, PendingQueriesAreNotLoggedAndUnknownPicturesAreIgnored) {
    PVPICTURE p = bodyPicture();
    int16_t flag = 7;
    PVErrorPair pair{};
    PV_GetPendingError(p, 1, &flag, &pair);
    PV_ClearPendingError(p);
    // Asking for the pending error and clearing it are calls on the picture too, yet neither may
    // leave a line.
    EXPECT_TRUE(linesAfterBody().empty());
    PVPoint c[2] = {ip(0, 0), ip(1, 1)};
    // A handle that this test never received. The rectangle must not end up in the log of the real
    // picture, whose handle is just one lower.
    PV_Rectangle(static_cast<PVPICTURE>(p + 1), c);
    EXPECT_TRUE(linesAfterBody().empty());
}

TEST_F(ElementLog, ModelKeepsDecodedValuesInCallOrder) {
    PVPICTURE p = bodyPicture(1);
    PVPoint v[3] = {rp(0.25, 1), rp(2, 3), rp(-1, -2)};
    PV_Polyline(p, 3, v);
    PV_LineColour(p, 5);
    // Held in a local variable because the reference taken below points into its element list.
    pvgdi::Picture model = pvgdi::test::lastPictureModel();
    // Without two elements the subtraction below would wrap round, since size() is unsigned.
    ASSERT_GE(model.elements.size(), 2u);
    // Counted from the end because the body setup may have put elements in front. The line colour
    // is last, so the polyline is the one before it.
    const pvgdi::Element& line = model.elements[model.elements.size() - 2];
    EXPECT_EQ(line.number, PV_EL_POLYLINE);
    ASSERT_EQ(line.points.size(), 3u);
    // The model keeps the coordinates as numbers and not as log text. 0.25 and -2 are exact in
    // binary, so no rounding enters the comparison.
    EXPECT_DOUBLE_EQ(line.points[0].x, 0.25);
    EXPECT_DOUBLE_EQ(line.points[2].y, -2);
    EXPECT_EQ(model.elements.back().ints, (std::vector<int32_t>{5}));
}

TEST_F(ElementLog, EnvironmentVariableWritesTheLinesToAFile) {
    qptest::TempDir dir;
    std::string path = dir.file("elements.log");
    // Set before the first picture is created, as its CREATE PICTURE line is expected in the file.
    // The last argument replaces a value that the environment may already have.
    setenv("PVGDI9_LOG", path.c_str(), 1);
    PVPICTURE first = PV_CreatePicture(0, 0);
    PVPoint c[2] = {ip(100, 100), ip(900, 500)};
    // This picture was never begun. The call is logged all the same, and a second line starting
    // with an exclamation mark says why it was refused.
    PV_Rectangle(first, c);
    PV_DestroyPicture(first);
    // A second picture shows that the file is continued and not started afresh with each picture.
    PVPICTURE second = PV_CreatePicture(0, 0);
    PV_DestroyPicture(second);
    // Removed before the checks so that later tests in the same process do not write to a file in
    // a deleted directory.
    unsetenv("PVGDI9_LOG");
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    EXPECT_EQ(lines, (std::vector<std::string>{"4096 CREATE PICTURE 0 0", "1035 RECTANGLE (100,100) (900,500)",
                                               "! 1035 RECTANGLE outside the picture body", "4097 DESTROY PICTURE",
                                               "4096 CREATE PICTURE 0 0", "4097 DESTROY PICTURE"}));
}

TEST_F(ElementLog, LogsOfEarlierPicturesStayAvailable) {
    for (int16_t i = 0; i < 3; ++i) {
        // The loop counter becomes the first logged argument, which lets each log be told apart
        // from the others.
        PVPICTURE p = PV_CreatePicture(i, 0);
        PV_DestroyPicture(p);
    }
    auto logs = pvgdi::test::pictureLogs();
    // Exactly three, so pictures made by earlier tests must not be counted here.
    ASSERT_EQ(logs.size(), 3u);
    // Logs are kept in order of creation: index 1 is the second picture, the one created with i =
    // 1.
    EXPECT_EQ(logs[1][0].line(), "4096 CREATE PICTURE 1 0");
}

TEST_F(ElementLog, LongByteDataIsSummarisedByItsHash) {
    PVPICTURE p = bodyPicture();
    std::vector<uint8_t> data(100 * 4, 0);
    PVPoint v[3] = {ip(0, 100), ip(100, 0), ip(100, 100)};
    PV_CellArray(p, v, 100, 4, -8, 1, data.data(), static_cast<uint32_t>(data.size()));
    // FNV-1a of 400 zero bytes.
    uint32_t h = 2166136261u;
    // FNV-1a combines each byte by exclusive or and then multiplies. The exclusive or with a zero
    // byte changes nothing, so only the multiplication is left. It wraps at 32 bits: the first
    // round gives 0x050C5D1F.
    for (int i = 0; i < 400; ++i) h *= 16777619u;
    char expect[64];
    // Eight upper-case digits with leading zeros, since the text has to match the log character
    // for character.
    std::snprintf(expect, sizeof expect, "bytes=400 fnv=%08X", h);
    std::vector<std::string> lines = linesAfterBody();
    ASSERT_FALSE(lines.empty());
    // Searches for the summary only. The points and numbers of a cell array line are already
    // compared in full by the table.
    EXPECT_NE(lines[0].find(expect), std::string::npos) << lines[0];
}

}  // namespace
