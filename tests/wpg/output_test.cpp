// Output, progress and error services against the rendering library's
// element log and its record of status calls.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "pvgdi/pvgdi9.h"
#include "tests/wpg/shell_fixture.h"
#include "wpg/output.h"

namespace wpgtest {
namespace {

// A setup block on the stack with a live picture and status object.
class OutputTest : public ShellTest {
protected:
    // The base class goes first. The setup block points at block_, so both are members and live
    // equally long. Tests can then call the output services directly, without going through an
    // import entry point.
    void SetUp() override {
        ShellTest::SetUp();
        std::memset(&setup_, 0, sizeof setup_);
        std::memset(&block_, 0, sizeof block_);
        block_.callback = PV_STATUS_CALLBACK_ID;
        block_.status = PV_OpenStatus(0, "t", "f", 0, GRAPHICS_FILTER_VERSION, 0);
        setup_.callbackBlock = &block_;
        setup_.picture = PV_CreatePicture(0, 0);
        setup_.progressStart = 25;
        setup_.progressEnd = 75;
    }
    // Takes down in the reverse order of SetUp, with the base class last. The picture is destroyed
    // through setup_.picture, so a test that swaps in another picture has to put the original back
    // before it ends.
    void TearDown() override {
        if (setup_.picture) PV_DestroyPicture(setup_.picture);
        PV_CloseStatus(block_.status);
        if (block_.metafile) DeleteMetaFile(block_.metafile);
        ShellTest::TearDown();
    }
    // Kind 3 picks the error reports out of all status calls, in the order they were made.
    std::vector<pvgdi::test::StatusCall> errorCalls() const {
        std::vector<pvgdi::test::StatusCall> out;
        for (const auto& c : pvgdi::test::statusCalls())
            if (c.kind == 3) out.push_back(c);
        return out;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& l : pvgdi::test::lastPictureLog()) out.push_back(l.line());
        return out;
    }
    // Gives the first log entry with this element number, passing over entries flagged as marks,
    // or an empty string when the element was not written.
    std::string lineOf(uint16_t element) const {
        for (const auto& l : pvgdi::test::lastPictureLog())
            if (l.number == element && !l.mark) return l.line();
        return "";
    }

    wpg::FilterSetup setup_;
    HostCallbackBlock block_;
};

TEST(LibraryErrors, MapToFilterErrors) {
    // For 302 the element decides: the font list gives 9, text gives 14. 76 counts as no error,
    // just like 0, and a number without an entry of its own, such as 999, becomes 26.
    struct Case { uint16_t error, element; int16_t expected; } cases[] = {
        {0, 0, 0}, {76, 0, 0}, {20, 0, 65}, {21, 0, 12}, {26, 1025, 12}, {27, 0, 26},
        {160, 0, 26}, {161, 0, 13}, {166, 2, 13}, {167, 0, 26}, {168, 0, 25},
        {300, 0, 27}, {301, 0, 23}, {302, PV_EL_FONT_LIST, 9}, {302, PV_EL_TEXT, 14},
        {303, 0, 15}, {304, 0, 19}, {305, 0, 19}, {901, 0, 61}, {999, 0, 26},
    };
    for (const Case& c : cases) EXPECT_EQ(wpg::LibraryErrorMap(c.error, c.element), c.expected) << c.error;
}

TEST(LibraryErrors, Severity) {
    // Errors outside the two groups, among them 61 for a cancel, have severity 0. The value
    // travels in field c of an error report, where FontListIsBoundedAndARefusalGives9 looks for
    // it.
    struct Case { int16_t error; uint16_t severity; } cases[] = {
        {9, 1}, {56, 1}, {60, 1}, {57, 2}, {59, 2}, {527, 2}, {775, 2}, {784, 2}, {14, 0}, {0, 0}, {61, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(wpg::ErrorSeverity(c.error), c.severity) << c.error;
}

TEST(Conversions, NearestIntegerAndClamp) {
    // NearestInteger rounds halves away from zero, so 2.5 gives 3 and -1.5 gives -2, while
    // ClampToInt16 drops the fraction. Both hold the value within 16 bits and turn NaN into 0,
    // because converting a double that does not fit is undefined in C++.
    struct Case { double v; int16_t nearest, clamped; } cases[] = {
        {1.5, 2, 1}, {-1.5, -2, -1}, {0.0, 0, 0}, {0.49, 0, 0}, {-0.49, 0, 0}, {2.5, 3, 2},
        {40000.0, 32767, 32767}, {-40000.0, -32768, -32768}, {1e300, 32767, 32767},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
        {std::numeric_limits<double>::infinity(), 32767, 32767},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wpg::NearestInteger(c.v), c.nearest) << c.v;
        EXPECT_EQ(wpg::ClampToInt16(c.v), c.clamped) << c.v;
    }
}

TEST(Progress, PercentInSixtyFourBits) {
    // The percentage is position x 100 / length, held between 0 and 100: 30000000 x 100 / 40000000
    // = 75. A length of 0 gives 0 and is not divided by.
    struct Case { int64_t position; uint32_t length; uint16_t percent; } cases[] = {
        {0, 100, 0}, {50, 100, 50}, {100, 100, 100}, {150, 100, 100},
        {30000000, 40000000, 75},            // position x 100 passes 32 bits
        {4000000000LL, 4000000000u, 100},
        {10, 0, 0},                          // unmeasured input
        {-1, 100, 0},                        // a failed position
    };
    for (const Case& c : cases) EXPECT_EQ(wpg::ProgressPercent(c.position, c.length), c.percent) << c.position;
}

TEST_F(OutputTest, DeviceWindowFromThePictureRectangle) {
    // The corners are put in order, fractions are dropped and both edges count: 999.9 becomes 999,
    // and 999 - 0 + 1 = 1000. A size that is too big stops at 32767, as in the last case, whose
    // height is 1 - 0 + 1 = 2.
    struct Case { double x1, y1, x2, y2; const char* line; } cases[] = {
        {0, 0, 999, 499, "DEVICE WINDOW 0 0 1000 500"},
        {999.9, 499.9, 0, 0, "DEVICE WINDOW 0 0 1000 500"},
        {-40000, 0, 40000, 1, "DEVICE WINDOW 0 0 32767 2"},
    };
    // Each case draws on a picture of its own. The fixture's picture is set aside here and put
    // back after the loop, since TearDown destroys whatever setup_.picture holds.
    const PVPICTURE own = setup_.picture;
    for (const Case& c : cases) {
        pvgdi::test::reset();
        PVPICTURE pic = PV_CreatePicture(0, 0);
        setup_.picture = pic;
        wpg::SetCoordinateMapping(&setup_, c.x1, c.y1, c.x2, c.y2);
        // A search within the line, because a log line starts with the element number.
        EXPECT_NE(lineOf(PV_EL_DEVICE_WINDOW).find(c.line), std::string::npos) << lineOf(PV_EL_DEVICE_WINDOW);
        PV_DestroyPicture(pic);
    }
    setup_.picture = own;
}

TEST_F(OutputTest, CancelledProgressDoesNotFetchThePendingError) {
    // Makes the first rectangle fail with 301. The call to PV_Rectangle further down then leaves
    // that error pending in the picture.
    pvgdi::test::failElement(PV_EL_RECTANGLE, 1, 301);
    const PVPoint box[2] = {pv_int_point(0, 0), pv_int_point(1, 1)};
    PV_Rectangle(setup_.picture, box);
    pvgdi::test::cancelAtProgress(1);
    // The cancel is answered first, with 61, and the pending error is not asked for. Asking would
    // clear it, and the flag read afterwards would be 0.
    EXPECT_EQ(wpg::CheckProgress(&setup_), 61);
    int16_t flag = 0;
    PVErrorPair pair{};
    PV_GetPendingError(setup_.picture, 1, &flag, &pair);
    EXPECT_EQ(flag, 1);  // still pending
}

TEST_F(OutputTest, CheckProgressReturnsAndClearsAPendingError) {
    pvgdi::test::failElement(PV_EL_RECTANGLE, 1, 301);
    const PVPoint box[2] = {pv_int_point(0, 0), pv_int_point(1, 1)};
    PV_Rectangle(setup_.picture, box);
    setup_.progressPercent = 40;
    // The pending 301 comes back as 23 after going through the error map. It is handed to the
    // caller to deal with and not reported here, which is why errorCalls() must be empty at the
    // end.
    EXPECT_EQ(wpg::CheckProgress(&setup_), 23);
    EXPECT_EQ(wpg::CheckProgress(&setup_), 0);  // cleared
    auto calls = pvgdi::test::statusCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0].kind, 0);
    EXPECT_EQ(calls[0].code, 0);
    EXPECT_EQ(calls[0].a, 40);
    EXPECT_TRUE(errorCalls().empty());  // returned, not reported
}

TEST_F(OutputTest, CloseErrorWinsOverFinishErrorAndBothAreReported) {
    ASSERT_EQ(wpg::OpenOutput(&setup_), 0);
    ASSERT_EQ(wpg::BeginPicture(&setup_, ""), 0);
    ASSERT_EQ(wpg::BeginPictureBody(&setup_), 0);
    wpg::EndPicture(&setup_);
    // Both failures are set up after the picture has ended, so that they strike inside EndOutput.
    // Finishing gives 168, mapped to 25, and closing the device gives 166, mapped to 13. Both are
    // reported in that order, and the later one is returned.
    pvgdi::test::failElement(PV_EL_FINISH_OUTPUT, 1, 168);
    pvgdi::test::failDeviceClose(166);
    EXPECT_EQ(wpg::EndOutput(&setup_), 13);
    auto errors = errorCalls();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].code, 25);
    EXPECT_EQ(errors[1].code, 13);
}

TEST_F(OutputTest, OpenOutputFailuresAreMappedAndReported) {
    struct Case { uint16_t element; uint16_t error; int16_t expected; } cases[] = {
        {PV_EL_OPEN_DEVICE, 161, 13},
        {PV_EL_START_OUTPUT, 20, 65},
    };
    const PVPICTURE own = setup_.picture;
    for (const Case& c : cases) {
        // Clears the recorded status calls, so that the count of exactly one error belongs to this
        // case alone.
        pvgdi::test::reset();
        PVPICTURE pic = PV_CreatePicture(0, 0);
        setup_.picture = pic;
        pvgdi::test::failElement(c.element, 1, c.error);
        EXPECT_EQ(wpg::OpenOutput(&setup_), c.expected) << c.element;
        auto errors = errorCalls();
        ASSERT_EQ(errors.size(), 1u) << c.element;
        EXPECT_EQ(errors[0].code, static_cast<uint16_t>(c.expected));
        auto calls = pvgdi::test::statusCalls();
        EXPECT_EQ(calls[0].code, 0xFFFF);  // the start call came first
        PV_DestroyPicture(pic);
    }
    setup_.picture = own;
}

TEST_F(OutputTest, FontListMapsThroughTheProfileTable) {
    setup_.fontCount = 2;
    std::strcpy(setup_.wpFaces[0], "Helve");
    std::strcpy(setup_.windowsFaces[0], "Arial");
    std::strcpy(setup_.wpFaces[1], "Tms Rmn");
    std::strcpy(setup_.windowsFaces[1], "Times New Roman");
    // Faces are compared without regard to case. The first matches a WP face and becomes Arial,
    // the second is in neither column and passes unchanged, and the third matches a Windows face
    // and takes the profile's spelling.
    const char* names[] = {"helve", "Courier", "TIMES NEW ROMAN"};
    EXPECT_EQ(wpg::DeclareFontList(&setup_, 3, names), 0);
    EXPECT_EQ(lineOf(PV_EL_FONT_LIST), "269 FONT LIST 3 \"Arial\" \"Courier\" \"Times New Roman\"");
}

TEST_F(OutputTest, FontListWithoutNamesDeclaresTheProfileFaces) {
    setup_.fontCount = 1;
    std::strcpy(setup_.windowsFaces[0], "Arial");
    EXPECT_EQ(wpg::DeclareFontList(&setup_, 0, nullptr), 0);
    EXPECT_EQ(lineOf(PV_EL_FONT_LIST), "269 FONT LIST 1 \"Arial\"");
}

TEST_F(OutputTest, FontListIsBoundedAndARefusalGives9) {
    // All 40 strings exist before the first pointer is taken. Growing the vector inside the loop
    // could move them and leave the pointers in names dangling.
    std::vector<std::string> faces(40);
    std::vector<const char*> names;
    for (size_t i = 0; i < faces.size(); ++i) {
        faces[i] = "F" + std::to_string(i);
        names.push_back(faces[i].c_str());
    }
    EXPECT_EQ(wpg::DeclareFontList(&setup_, 40, names.data()), 0);
    // rfind with start 0 tests the beginning of the line: 40 names are cut to 32.
    EXPECT_EQ(lineOf(PV_EL_FONT_LIST).rfind("269 FONT LIST 32 ", 0), 0u);

    pvgdi::test::failElement(PV_EL_FONT_LIST, 1, 302);
    EXPECT_EQ(wpg::DeclareFontList(&setup_, 1, names.data()), 9);
    auto errors = errorCalls();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 9);
    EXPECT_EQ(errors[0].c, 1);  // severity of 9
}

TEST_F(OutputTest, ColourTableStopsAtIndex255) {
    std::vector<uint8_t> rgb(3 * 20, 7);
    // From index 250 there is room for 256 - 250 = 6 of the 20 entries. The next call starts at
    // 256, past the table: it returns 0 and writes no element, so a single table is found in the
    // picture.
    EXPECT_EQ(wpg::SendColourTable(&setup_, 250, 20, rgb.data()), 0);
    EXPECT_EQ(wpg::SendColourTable(&setup_, 256, 1, rgb.data()), 0);
    int tables = 0;
    for (const auto& e : pvgdi::test::lastPictureModel().elements) {
        if (e.number != PV_EL_COLOUR_TABLE) continue;
        ++tables;
        ASSERT_GE(e.ints.size(), 2u);
        EXPECT_EQ(e.ints[0], 250);
        EXPECT_EQ(e.ints[1], 6);
    }
    EXPECT_EQ(tables, 1);
    EXPECT_TRUE(pvgdi::test::lastPictureMarks().empty());
}

TEST_F(OutputTest, ColourTableWithoutMemoryReports27) {
    uint8_t rgb[3] = {1, 2, 3};
    // Makes the next allocation fail. The setting is switched off right after the call, so that
    // the failure does not reach later allocations.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(wpg::SendColourTable(&setup_, 0, 1, rgb), 27);
    W16_FailAllocationAfter(0);
    auto errors = errorCalls();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 27);
}

TEST_F(OutputTest, BackgroundAndPassCalls) {
    const uint8_t rgb[3] = {10, 20, 30};
    wpg::SetBackgroundColour(&setup_, rgb);
    EXPECT_EQ(lineOf(PV_EL_BACKGROUND_COLOUR), "519 BACKGROUND COLOUR 10 20 30");
    wpg::ReportPass(&setup_, 1);
    wpg::ReportPass(&setup_, 2);
    auto calls = pvgdi::test::statusCalls();
    ASSERT_EQ(calls.size(), 2u);
    // The code is -2 minus the pass number, seen as an unsigned word: -3 for pass 1 and -4 for
    // pass 2.
    EXPECT_EQ(calls[0].code, static_cast<uint16_t>(-3));
    EXPECT_EQ(calls[1].code, static_cast<uint16_t>(-4));
}

TEST_F(OutputTest, ErrorArgumentsTravelAsTen) {
    const int32_t args[3] = {1, -2, 3};
    wpg::ReportError(&setup_, 14, args, 3);
    auto errors = errorCalls();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].args, (std::vector<int32_t>{1, -2, 3, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(LocalBlocks, ZeroFilledAndFreed) {
    uint32_t before = W16_LiveHandleCount();
    // A size of 0 still has to give a block with at least one readable byte, filled with zero.
    uint8_t* p = static_cast<uint8_t*>(wpg::LocalBlockAlloc(0));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    // The pointer is passed by reference and set to null, which makes a second free harmless.
    wpg::LocalBlockFree(p);
    EXPECT_EQ(p, nullptr);
    wpg::LocalBlockFree(p);  // a null pointer is left alone
    // A request that cannot be met gives null. The handle count checked next shows that it leaves
    // no handle behind.
    EXPECT_EQ(wpg::LocalBlockAlloc(0x7FFFFFFFu), nullptr);
    EXPECT_EQ(W16_LiveHandleCount(), before);
}

}  // namespace
}  // namespace wpgtest
