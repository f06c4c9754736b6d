// Every strict check leaves its mark, and nothing else changes; a correct
// picture leaves none.
#include <functional>

#include "tests/pvgdi/pv_fixture.h"

namespace {

using pvtest::ip;

// One row of the table. The field what names the row in failure output, inBody chooses between a
// picture already in its body and one just created, and marks is the full expected list in order,
// so an extra mark fails as well as a missing one.
struct MarkCase {
    const char* what;
    bool inBody;
    std::function<void(PVPICTURE)> call;
    std::vector<std::string> marks;
};

void rect(PVPICTURE p) {
    PVPoint c[2] = {ip(0, 0), ip(10, 10)};
    PV_Rectangle(p, c);
}

void segment(PVPICTURE p, int16_t id) {
    PVPoint c[2] = {ip(0, 0), ip(10, 10)};
    PV_BeginSegment(p, id, c);
}

void bitmap(PVPICTURE p, uint16_t w, uint16_t h, int16_t depth) {
    PVPoint v[3] = {ip(0, 10), ip(10, 0), ip(10, 10)};
    PV_BeginBitmap(p, v, w, h, depth, 0, 1, 3, 0);
}

// The size is given separately from what nx, ny and depth need, so a caller can hand over too
// little or too much. The spare byte gives data() storage behind it even for a size of 0.
void cells(PVPICTURE p, uint16_t nx, uint16_t ny, int16_t depth, uint32_t size) {
    PVPoint v[3] = {ip(0, 10), ip(10, 0), ip(10, 10)};
    std::vector<uint8_t> data(size + 1, 0);
    PV_CellArray(p, v, nx, ny, depth, 1, data.data(), size);
}

// Sizes in the expected texts come from rows padded to 4 bytes: 3 cells at 8 bits take 3 bytes,
// padded to 4, so 2 rows need 8; 10 cells at 1 bit take 2 bytes, padded to 4. Indexes are
// inclusive, so 3 colours from 254 end at 256. Rows past the bitmap are still counted, so ending
// it adds a second mark with 3 rows against 2. A segment, figure or bitmap marked as open at the
// end of the picture is not marked again at destroy.
const MarkCase kMarks[] = {
    {"primitive before the body", false, rect, {"! 1035 RECTANGLE outside the picture body"}},
    {"primitive after the end", true, [](PVPICTURE p) { PV_EndPicture(p); rect(p); },
     {"! 1035 RECTANGLE outside the picture body"}},
    {"segment open at the end", true, [](PVPICTURE p) { segment(p, 4); PV_EndPicture(p); },
     {"! 5 END PICTURE segment 4 still open"}},
    {"figure open at the end", true, [](PVPICTURE p) { PV_BeginClosedFigure(p); PV_EndPicture(p); },
     {"! 5 END PICTURE closed figure still open"}},
    {"bitmap open at the end", true, [](PVPICTURE p) { bitmap(p, 8, 2, -8); PV_EndPicture(p); },
     {"! 5 END PICTURE bitmap still open"}},
    {"segment open at destroy without end", true, [](PVPICTURE p) { segment(p, 2); },
     {"! 4097 DESTROY PICTURE segment 2 still open"}},
    {"end segment without begin", true, [](PVPICTURE p) { PV_EndSegment(p); },
     {"! 7 END SEGMENT without an open segment"}},
    {"end figure part outside a figure", true, [](PVPICTURE p) { PV_EndFigurePart(p); },
     {"! 4115 END FIGURE PART without an open closed figure"}},
    {"end bitmap without begin", true, [](PVPICTURE p) { PV_EndBitmap(p); }, {"! 4113 END BITMAP without BEGIN BITMAP"}},
    {"cell array data short", true, [](PVPICTURE p) { cells(p, 3, 2, -8, 7); },
     {"! 1033 CELL ARRAY data of 7 bytes for 2 rows of 3 cells at 8 bits (8 bytes)"}},
    {"cell array data long", true, [](PVPICTURE p) { cells(p, 10, 1, -1, 8); },
     {"! 1033 CELL ARRAY data of 8 bytes for 1 rows of 10 cells at 1 bits (4 bytes)"}},
    {"cell array narrower than its bitmap", true,
     [](PVPICTURE p) { bitmap(p, 8, 2, -8); cells(p, 4, 2, -8, 8); PV_EndBitmap(p); },
     {"! 1033 CELL ARRAY cell array of 4 cells in a bitmap 8 wide"}},
    {"cell array depth unlike its bitmap", true,
     [](PVPICTURE p) { bitmap(p, 8, 2, -8); cells(p, 8, 2, -4, 8); PV_EndBitmap(p); },
     {"! 1033 CELL ARRAY cell array of depth -4 in a bitmap of depth -8"}},
    {"cell array rows past the bitmap", true,
     [](PVPICTURE p) { bitmap(p, 8, 2, -8); cells(p, 8, 2, -8, 16); cells(p, 8, 1, -8, 8); PV_EndBitmap(p); },
     {"! 1033 CELL ARRAY cell array rows 3-3 past the bitmap's 2",
      "! 4113 END BITMAP bitmap of 2 rows ended after 3"}},
    {"bitmap ended short", true, [](PVPICTURE p) { bitmap(p, 8, 3, -8); cells(p, 8, 2, -8, 16); PV_EndBitmap(p); },
     {"! 4113 END BITMAP bitmap of 3 rows ended after 2"}},
    {"colour table past 255", true,
     [](PVPICTURE p) { std::vector<int32_t> t(3 * 3, 0); PV_ColourTable(p, 254, 3, t.data()); },
     {"! 1314 COLOUR TABLE colour table past index 255 (to 256)"}},
    {"undefined pattern index", true,
     [](PVPICTURE p) { PV_InteriorStyle(p, 2); PV_PatternIndex(p, 69); rect(p); },
     {"! 1035 RECTANGLE fill with undefined pattern index 69"}},
};

class StrictChecks : public pvtest::PvTest {};

TEST_F(StrictChecks, EachCheckLeavesItsMark) {
    for (const MarkCase& c : kMarks) {
        SCOPED_TRACE(c.what);
        PVPICTURE p;
        if (c.inBody) {
            p = bodyPicture();
        } else {
            p = pic_ = PV_CreatePicture(0, 0);
        }
        c.call(p);
        // The destroy comes before the marks are read because one case is marked by the destroy
        // itself. The handle in pic_ is then cleared so that the fixture does not keep a dead one.
        PV_DestroyPicture(p);
        pic_ = 0;
        EXPECT_EQ(pvgdi::test::lastPictureMarks(), c.marks);
    }
}

TEST_F(StrictChecks, MarkedElementsStillTakeEffect) {
    PVPICTURE p = bodyPicture();
    std::vector<int32_t> t = {1, 2, 3, 4, 5, 6};
    // Two entries from 255 reach index 256, and the cells below get 3 bytes where 2 rows of 3 need
    // 8, so both calls earn a mark.
    PV_ColourTable(p, 255, 2, t.data());
    cells(p, 3, 2, -8, 3);
    pvgdi::Picture model = pvgdi::test::lastPictureModel();
    const pvgdi::Element& cellArray = model.elements.back();
    EXPECT_FALSE(cellArray.failed);
    ASSERT_EQ(cellArray.bytes.size(), 8u) << "short data is padded to the size the cells need";
    // Starts at 1 so that the check below proves the call wrote 0.
    int16_t flag = 1;
    PVErrorPair pair{};
    PV_GetPendingError(p, 1, &flag, &pair);
    EXPECT_EQ(flag, 0) << "a mark is not an error";
}

TEST_F(StrictChecks, UndefinedPatternIsMarkedOncePerIndex) {
    PVPICTURE p = bodyPicture();
    PV_InteriorStyle(p, 2);
    PV_PatternIndex(p, 70);
    rect(p);
    rect(p);
    const uint8_t rows[8] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    // Index 71 becomes defined here, so the fill with it adds no mark; index 70 was used for two
    // fills and is expected once.
    PV_PatternTable(p, 71, 8, 8, 0, rows);
    PV_PatternIndex(p, 71);
    rect(p);
    PV_PatternIndex(p, 3);  // one of the library's own
    rect(p);
    EXPECT_EQ(pvgdi::test::lastPictureMarks(),
              (std::vector<std::string>{"! 1035 RECTANGLE fill with undefined pattern index 70"}));
}

// Several values sit right at their limits: 256 colours from 0 end at index 255, and bands of 2
// and 1 rows add up to the bitmap's 3, with 8 and 4 bytes because a row of 3 cells is padded to 4.
TEST_F(StrictChecks, ACorrectPictureLeavesNoMark) {
    PVPICTURE p = bodyPicture();
    std::vector<int32_t> table(256 * 3, 128);
    PV_ColourTable(p, 0, 256, table.data());
    segment(p, 1);
    PV_BeginClosedFigure(p);
    PVPoint line[3] = {ip(0, 0), ip(10, 0), ip(10, 10)};
    PV_Polyline(p, 3, line);
    PV_EndFigurePart(p);
    PV_Polygon(p, 3, line);
    PV_EndClosedFigure(p);
    bitmap(p, 3, 3, -8);
    cells(p, 3, 2, -8, 8);
    cells(p, 3, 1, -8, 4);
    PV_EndBitmap(p);
    const uint8_t rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    PV_PatternTable(p, 17, 8, 8, 0, rows);
    PV_InteriorStyle(p, 2);
    PV_PatternIndex(p, 17);
    rect(p);
    PV_EndSegment(p);
    PV_EndPicture(p);
    PV_DestroyPicture(p);
    pic_ = 0;
    // The streamed text is evaluated just on failure, when the list has a first entry to show.
    EXPECT_TRUE(pvgdi::test::lastPictureMarks().empty()) << pvgdi::test::lastPictureMarks()[0];
}

TEST_F(StrictChecks, LargeCellArraysAreAccepted) {
    PVPICTURE p = bodyPicture();
    bitmap(p, 640, 480, -8);
    // A row of 640 cells at 8 bits needs no padding, so the size is exactly 640 * 480 = 307,200
    // bytes.
    cells(p, 640, 480, -8, 640u * 480u);  // far beyond 32,767 bytes in one band
    PV_EndBitmap(p);
    EXPECT_TRUE(pvgdi::test::lastPictureMarks().empty());
}

}  // namespace
