// The test hooks: injected element errors, a failing device close, a
// cancel after some progress calls, a busy preferences word, a version
// override, inquiry answers and units per inch forced to 0.
#include "tests/pvgdi/import_run.h"
#include "tests/pvgdi/pv_fixture.h"

namespace {

using pvtest::ImportRun;
using pvtest::ip;

// Sets one hook at a time through pvgdi::test and then makes ordinary library calls to see its
// effect in return values, the pending error, the log or the callback block. The hooks belong to
// the library and not to a picture, so they are set before the picture or import they act on.
// Tests that concern a complete import go through ImportRun, the others call the library directly.
class Hooks : public pvtest::PvTest {};

TEST_F(Hooks, ElementFailsAtItsNthCallOnly) {
    // Arms the second LINE COLOUR call with error 161. The first and the third have to pass, and
    // the failed one is still logged, followed by its mark.
    pvgdi::test::failElement(PV_EL_LINE_COLOUR, 2, 161);
    PVPICTURE p = bodyPicture();
    PV_LineColour(p, 1);
    int16_t flag = 0;
    PVErrorPair pair{};
    PV_GetPendingError(p, 1, &flag, &pair);
    EXPECT_EQ(flag, 0);
    PV_LineColour(p, 2);
    PV_GetPendingError(p, 1, &flag, &pair);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(pair.error, 161);
    EXPECT_EQ(pair.element, PV_EL_LINE_COLOUR);
    // Drops the error of the second call, so that the flag read next can only come from the third.
    PV_ClearPendingError(p);
    PV_LineColour(p, 3);
    PV_GetPendingError(p, 1, &flag, &pair);
    EXPECT_EQ(flag, 0) << "the hook fires once";
    EXPECT_EQ(linesAfterBody(), (std::vector<std::string>{"1284 LINE COLOUR 1", "1284 LINE COLOUR 2",
                                                          "! 1284 LINE COLOUR error 161", "1284 LINE COLOUR 3"}));
}

TEST_F(Hooks, InjectedFailuresReachEveryKindOfOperation) {
    pvgdi::test::failElement(PV_EL_CREATE_PICTURE, 1, 300);
    EXPECT_EQ(PV_CreatePicture(0, 0), 0) << "no picture: as when out of memory";
    pvgdi::test::failElement(PV_EL_OPEN_DEVICE, 1, 161);
    PVPICTURE p = bodyPicture();
    HostCallbackBlock block{};
    EXPECT_EQ(PV_OpenDevice(p, "", "", 0, 0, &block), 161);
    int16_t flag = 0;
    PVErrorPair pair{};
    PV_GetPendingError(p, 1, &flag, &pair);
    EXPECT_EQ(flag, 0) << "OPEN DEVICE returns its error instead";
    EXPECT_EQ(PV_OpenDevice(p, "", "", 0, 0, &block), 0) << "the refused open left the device closed";
    pvgdi::test::failElement(PV_EL_FONT_LIST, 1, 302);
    const char* names[1] = {"Arial"};
    PV_FontList(p, 1, names);
    PV_GetPendingError(p, 1, &flag, &pair);
    EXPECT_EQ(pair.error, 302);
    EXPECT_EQ(pair.element, PV_EL_FONT_LIST);
    PV_CloseDevice(p);
    // The second open succeeded, and a metafile delivered by its close belongs to the test.
    if (block.metafile) DeleteMetaFile(block.metafile);
}

TEST_F(Hooks, FailedDeviceCloseDeliversNoMetafile) {
    pvgdi::test::failDeviceClose(166);
    ImportRun run;
    run.open();
    run.drawSquare();
    run.close();
    EXPECT_EQ(run.closeResult, 166);
    EXPECT_EQ(run.block.metafile, 0);
    EXPECT_EQ(W16_LiveMetaFileCount(), 0u);
}

TEST_F(Hooks, CancelAfterProgressCallsGives61AndNoMetafile) {
    // Only calls with kind 0 and code 0 count. Those with 10 and 20 pass, and the one with 30 is
    // the third and cancels.
    pvgdi::test::cancelAtProgress(3);
    ImportRun run;
    run.open();
    EXPECT_EQ(run.call(0, 0, 10), 0);
    // As an unsigned 16-bit code, -3 is 65536 - 3 = 65533.
    EXPECT_EQ(run.call(0, static_cast<uint16_t>(-3)), 0) << "pass calls are not progress calls";
    EXPECT_EQ(run.call(0, 0, 20), 0);
    EXPECT_NE(run.call(0, 0, 30), 0);
    EXPECT_NE(run.call(0, 0, 40), 0) << "once cancelled, every progress call cancels";
    int32_t args[10] = {};
    run.call(3, 14, 0, 0, 0, args);  // an error after the cancel does not change the result
    run.drawSquare();
    run.close();
    EXPECT_EQ(run.statusResult, 61);
    EXPECT_EQ(run.blockBeforeCloseStatus.metafile, 0);
    EXPECT_EQ(W16_LiveMetaFileCount(), 0u);
}

TEST_F(Hooks, BusyWordIsAnsweredForEveryPreferencesHandle) {
    PVPREFS prefs = PV_CreatePreferences();
    ASSERT_NE(prefs, 0);
    // Filled with a value other than 0, so that an escape which wrote nothing could not pass for
    // the answer "not busy".
    uint8_t word[2] = {0xEE, 0xEE};
    EXPECT_EQ(PV_PreferencesEscape(prefs, 4, 2, nullptr, word, 0), 0);
    EXPECT_EQ(word[0] | word[1] << 8, 0) << "a fresh handle is not busy";
    pvgdi::test::setBusyWord(0x0102);
    EXPECT_EQ(PV_PreferencesEscape(prefs, 4, 2, nullptr, word, 0), 0);
    // The word is stored low byte first: 2 + 1 * 256 = 0x0102.
    EXPECT_EQ(word[0] | word[1] << 8, 0x0102);
    // The preferences handle is a global memory handle and is released as one.
    GlobalFree(prefs);
}

TEST_F(Hooks, VersionOverride) {
    // Compares the upper half only, leaving the lower half of the version free to change.
    EXPECT_EQ(PV_LibraryVersion() >> 16, 0x0109u);
    pvgdi::test::setVersion(0x01080001);
    EXPECT_EQ(PV_LibraryVersion(), 0x01080001u);
    // 0 ends the override and brings back the library's own version.
    pvgdi::test::setVersion(0);
    EXPECT_EQ(PV_LibraryVersion() >> 16, 0x0109u);
}

TEST_F(Hooks, InquiryAnswerIsReturnedAndLogged) {
    PVPICTURE p = bodyPicture();
    EXPECT_EQ(PV_InquireElement(p, PV_EL_ESCAPE, -45), 0);
    pvgdi::test::setInquiryAnswer(PV_EL_ESCAPE, -45, 2);
    EXPECT_EQ(PV_InquireElement(p, PV_EL_ESCAPE, -45), 2);
    EXPECT_EQ(PV_InquireElement(p, PV_EL_ESCAPE, -47), 0) << "the answer is for its own id";
    // Index 1 is the second inquiry. The first was logged with the answer 0.
    EXPECT_EQ(linesAfterBody()[1], "4117 INQUIRE ELEMENT 1537 -45 2");
}

TEST_F(Hooks, UnitsPerInchForcedToZero) {
    pvgdi::test::forceZeroUnitsPerInch(true);
    ImportRun run;
    run.open();
    run.drawSquare();
    run.close();
    EXPECT_NE(run.blockBeforeCloseStatus.metafile, 0);
    EXPECT_EQ(run.blockBeforeCloseStatus.unitsPerInch, 0);
    EXPECT_EQ(run.blockBeforeCloseStatus.boxRight, 1000);
    // ImportRun does not delete the metafile in close(), so a test that receives one has to.
    run.freeMetafile();
}

TEST_F(Hooks, ResetClearsEveryHook) {
    pvgdi::test::failElement(PV_EL_RECTANGLE, 1, 23);
    pvgdi::test::setVersion(1);
    pvgdi::test::cancelAtProgress(1);
    pvgdi::test::reset();
    EXPECT_EQ(PV_LibraryVersion() >> 16, 0x0109u);
    // This is a first progress call, the very one that the hook set above would have cancelled.
    EXPECT_EQ(PV_StatusCallback(0, 0, 0, 1, 0, 0, nullptr), 0);
    PVPICTURE p = bodyPicture();
    PVPoint c[2] = {ip(0, 0), ip(1, 1)};
    // Likewise the first RECTANGLE, which would have failed with 23 and left a mark.
    PV_Rectangle(p, c);
    EXPECT_TRUE(pvgdi::test::lastPictureMarks().empty());
}

}  // namespace
