// Failures of elements become the pending error: the first one stays until
// it is cleared, and a failed element changes nothing.
#include <functional>

#include "tests/pvgdi/pv_fixture.h"

namespace {

using pvtest::ip;

// Makes elements fail and reads the pending error back as a flag and a pair of error and element
// number. The kErrors table drives one test, which runs each case on a picture of its own because
// an earlier error would hide a later one. The other tests check that the first error stays until
// it is cleared, that a refused element leaves the picture's state alone, and what an unknown
// picture reports.
struct Pending {
    // Starts with values that no test expects, so a call that writes nothing cannot pass for
    // "nothing pending".
    int16_t flag = -1;
    PVErrorPair pair{0xFFFF, 0xFFFF};
};

Pending pending(PVPICTURE p) {
    Pending r;
    PV_GetPendingError(p, 1, &r.flag, &r.pair);
    return r;
}

// One refused call with the error it must leave and the number of the element that is blamed, such
// as 1025 for a polyline.
struct ErrorCase {
    const char* what;
    std::function<void(PVPICTURE)> call;
    uint16_t error;
    uint16_t element;
};

// Every name is valid, so only the count can be the reason for the refusal.
const char* const kThirtyThree[33] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k",
                                      "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v",
                                      "w", "x", "y", "z", "A", "B", "C", "D", "E", "F", "G"};
// The first name is good, so the check has to go beyond it to find the null.
const char* const kNullName[2] = {"a", nullptr};

// The two numbers closing each entry are error and element. Missing pointers give 24, except in
// font lists, where every fault gives 302. The case with 2000000 points passes a single real one,
// so the count must be refused before the points are read.
const ErrorCase kErrors[] = {
    {"font list of 33 names", [](PVPICTURE p) { PV_FontList(p, 33, kThirtyThree); }, 302, 269},
    {"font list with a null name", [](PVPICTURE p) { PV_FontList(p, 2, kNullName); }, 302, 269},
    {"font list without names", [](PVPICTURE p) { PV_FontList(p, 1, nullptr); }, 302, 269},
    {"null corners", [](PVPICTURE p) { PV_Rectangle(p, nullptr); }, 24, 1035},
    {"negative point count", [](PVPICTURE p) { PVPoint v = ip(0, 0); PV_Polyline(p, -1, &v); }, 25, 1025},
    {"points past the limit", [](PVPICTURE p) { PVPoint v = ip(0, 0); PV_Polygon(p, 2000000, &v); }, 301, 1031},
    {"null text", [](PVPICTURE p) { PVPoint v = ip(0, 0); PV_Text(p, &v, 1, nullptr); }, 24, 1028},
    {"cell depth 3", [](PVPICTURE p) {
         PVPoint v[3] = {ip(0, 1), ip(1, 0), ip(1, 1)};
         uint8_t d[4] = {};
         PV_CellArray(p, v, 1, 1, -3, 1, d, 4);
     }, 26, 1033},
    {"cell array without data", [](PVPICTURE p) {
         // Error 24 and not 26 shows that the missing data is reported here, not the depth.
         PVPoint v[3] = {ip(0, 1), ip(1, 0), ip(1, 1)};
         PV_CellArray(p, v, 1, 1, -8, 1, nullptr, 4);
     }, 24, 1033},
    {"colour index 256", [](PVPICTURE p) { PV_FillColour(p, 256); }, 23, 1303},
    {"colour component 300", [](PVPICTURE p) { PV_BackgroundColour(p, 300, 0, 0); }, 23, 519},
    {"vdc type 2", [](PVPICTURE p) { PV_VdcType(p, 2); }, 23, 259},
    {"pattern of 65 columns", [](PVPICTURE p) { uint8_t r[600] = {}; PV_PatternTable(p, 20, 65, 8, 0, r); }, 23, 1312},
    {"pattern at 8 bits", [](PVPICTURE p) { uint8_t r[64] = {}; PV_PatternTable(p, 20, 8, 8, 8, r); }, 26, 1312},
    {"short winding escape", [](PVPICTURE p) { uint8_t r[1] = {1}; PV_Escape(p, -47, 1, r); }, 23, 1537},
    {"escape without record", [](PVPICTURE p) { PV_Escape(p, 5, 4, nullptr); }, 24, 1537},
    {"polycurve of degree 2", [](PVPICTURE p) {
         // Four points are a valid set for degree 3, which leaves the degree as the fault.
         PVPoint v[4] = {ip(0, 0), ip(1, 1), ip(2, 1), ip(3, 0)};
         PV_Polycurve(p, 4, v, 2);
     }, 23, 4111},
    {"start output without a device", [](PVPICTURE p) { PV_StartOutput(p, ""); }, 162, 1},
    {"finish output without a device", [](PVPICTURE p) { PV_FinishOutput(p); }, 162, 4099},
};

class PendingError : public pvtest::PvTest {};

TEST_F(PendingError, RefusedArgumentsGiveTheirErrorAndElement) {
    for (const ErrorCase& c : kErrors) {
        SCOPED_TRACE(c.what);
        // A new picture for each case, because a pending error from the previous case would be
        // kept in place of the new one.
        PVPICTURE p = bodyPicture();
        c.call(p);
        Pending r = pending(p);
        EXPECT_EQ(r.flag, 1);
        EXPECT_EQ(r.pair.error, c.error);
        EXPECT_EQ(r.pair.element, c.element);
        std::vector<std::string> marks = pvgdi::test::lastPictureMarks();
        ASSERT_FALSE(marks.empty());
        // The refusal is also logged as a mark that contains the number, for example "error 302".
        EXPECT_NE(marks.back().find("error " + std::to_string(c.error)), std::string::npos) << marks.back();
        PV_DestroyPicture(p);
        // bodyPicture overwrites pic_ on the next pass, so the picture is destroyed here. The zero
        // keeps TearDown from destroying the last one a second time.
        pic_ = 0;
    }
}

TEST_F(PendingError, NothingPendingGivesFlagZeroAndAZeroPair) {
    PVPICTURE p = bodyPicture();
    Pending r = pending(p);
    EXPECT_EQ(r.flag, 0);
    EXPECT_EQ(r.pair.error, 0);
    EXPECT_EQ(r.pair.element, 0);
}

TEST_F(PendingError, FirstErrorStaysUntilClearedThenTheNextIsKept) {
    PVPICTURE p = bodyPicture();
    PV_Rectangle(p, nullptr);  // 24 on 1035
    PV_FillColour(p, 999);     // 23 on 1303
    Pending r = pending(p);
    EXPECT_EQ(r.pair.error, 24);
    EXPECT_EQ(r.pair.element, 1035);
    r = pending(p);
    EXPECT_EQ(r.flag, 1) << "asking does not clear";
    PV_ClearPendingError(p);
    // The second error was dropped, not queued: after the clear nothing is pending, and the same
    // call has to fail again to be reported.
    EXPECT_EQ(pending(p).flag, 0);
    PV_FillColour(p, 999);
    r = pending(p);
    EXPECT_EQ(r.pair.error, 23);
    EXPECT_EQ(r.pair.element, 1303);
}

TEST_F(PendingError, FailedElementChangesNothing) {
    PVPICTURE p = bodyPicture(1);
    PV_VdcType(p, 5);  // refused: points stay real
    // 3.5 only survives if the coordinates are still read as real numbers.
    PVPoint v[2] = {pvtest::rp(3.5, 4), pvtest::rp(5, 6)};
    PV_Polyline(p, 2, v);
    EXPECT_EQ(linesAfterBody().back(), "1025 POLYLINE 2 (3.5,4) (5,6)");
    pvgdi::Picture model = pvgdi::test::lastPictureModel();
    bool sawFailed = false;
    // The refused element stays in the model with its number and is marked as failed.
    for (const pvgdi::Element& e : model.elements) sawFailed = sawFailed || (e.failed && e.number == PV_EL_VDC_TYPE);
    EXPECT_TRUE(sawFailed);
}

TEST_F(PendingError, UnknownPictureReportsBadPicture) {
    // Starts at 0, so the 1 expected below must have been written by the call.
    int16_t flag = 0;
    PVErrorPair pair{};
    EXPECT_EQ(PV_GetPendingError(999, 1, &flag, &pair), PV_ERR_BAD_PICTURE);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pair.error, PV_ERR_BAD_PICTURE);
    EXPECT_EQ(PV_GetPendingError(999, 1, nullptr, nullptr), PV_ERR_BAD_PICTURE) << "null outputs are allowed";
}

}  // namespace
