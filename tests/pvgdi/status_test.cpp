// Status objects, the status callback and the device close that fills the
// host's callback block.
#include <cstddef>

#include "tests/pvgdi/import_run.h"
#include "tests/pvgdi/pv_fixture.h"

namespace {

using pvtest::ImportRun;

class Status : public pvtest::PvTest {};

// The offsets are checked as raw numbers, so an inserted field, a wider type or default padding
// shows up here. The last field checked starts at 32 and leaves two bytes up to the end at 34.
TEST_F(Status, CallbackBlockIsByteExact) {
    EXPECT_EQ(sizeof(HostCallbackBlock), 34u);
    EXPECT_EQ(offsetof(HostCallbackBlock, status), 2u);
    EXPECT_EQ(offsetof(HostCallbackBlock, callback), 4u);
    EXPECT_EQ(offsetof(HostCallbackBlock, deviceContext), 14u);
    EXPECT_EQ(offsetof(HostCallbackBlock, metafile), 16u);
    EXPECT_EQ(offsetof(HostCallbackBlock, boxLeft), 18u);
    EXPECT_EQ(offsetof(HostCallbackBlock, boxTop), 20u);
    EXPECT_EQ(offsetof(HostCallbackBlock, boxRight), 22u);
    EXPECT_EQ(offsetof(HostCallbackBlock, boxBottom), 24u);
    EXPECT_EQ(offsetof(HostCallbackBlock, unitsPerInch), 26u);
    EXPECT_EQ(offsetof(HostCallbackBlock, reserved32), 32u);
}

TEST_F(Status, DeviceCloseFillsTheBlockBeforeCloseStatus) {
    ImportRun run;
    run.open();
    run.drawSquare();
    run.close();
    EXPECT_EQ(run.openResult, 0);
    EXPECT_EQ(run.closeResult, 0);
    EXPECT_EQ(run.statusResult, 0);
    const HostCallbackBlock& b = run.blockBeforeCloseStatus;
    EXPECT_NE(b.metafile, 0);
    EXPECT_EQ(b.boxLeft, 0);
    EXPECT_EQ(b.boxTop, 0);
    EXPECT_EQ(b.boxRight, 1000);
    EXPECT_EQ(b.boxBottom, 500);
    EXPECT_EQ(b.unitsPerInch, 1200);
    uint32_t size = 0;
    // The handle must resolve to memory of more than 18 bytes, the size of a metafile header, so
    // some record data has to be present.
    EXPECT_NE(W16_GetMetaFileBits(b.metafile, &size), nullptr);
    EXPECT_GT(size, 18u);
    run.freeMetafile();
}

TEST_F(Status, CloseStatusReturnsTheFirstReportedError) {
    ImportRun run;
    run.open();
    // Calls with a first argument of 0 are recorded but do not set the result, even with the code
    // -1, which arrives as 0xFFFF. Of the two calls with 3, the earlier code 14 wins over 65513.
    EXPECT_EQ(run.call(0, static_cast<uint16_t>(-1), 25, 75), 0);
    EXPECT_EQ(run.call(0, 0, 40), 0);
    int32_t args[10] = {};
    EXPECT_EQ(run.call(3, 14, 0, 0, 0, args), 0);
    EXPECT_EQ(run.call(3, 65513, 0, 0, 0, args), 0);
    run.drawSquare();
    run.close();
    EXPECT_EQ(run.statusResult, 14);
    EXPECT_NE(run.blockBeforeCloseStatus.metafile, 0) << "an error still delivers what was drawn";
    run.freeMetafile();
    auto calls = pvgdi::test::statusCalls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].code, 0xFFFF);
    EXPECT_EQ(calls[0].a, 25);
    EXPECT_EQ(calls[0].b, 75);
    EXPECT_EQ(calls[1].a, 40);
    EXPECT_EQ(calls[2].args.size(), 10u);
}

TEST_F(Status, StatusObjectsAreIndependentAndRefusedWhenUnknown) {
    PVSTATUS a = PV_OpenStatus(0, "a", "", 0, 0x0109000D, 0);
    PVSTATUS b = PV_OpenStatus(0, "b", "", 0, 0x0109000D, 0);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, a);
    int32_t args[10] = {};
    PV_StatusCallback(a, 3, 27, 0, 0, 0, args);
    // This one is closed first and still returns 0, so the 27 reported on the other object was
    // kept with that object and not in shared state.
    EXPECT_EQ(PV_CloseStatus(b), 0);
    EXPECT_EQ(PV_CloseStatus(a), 27);
    EXPECT_EQ(PV_CloseStatus(a), 26) << "a closed status is unknown";
    EXPECT_EQ(PV_ResolveCallback(0), nullptr);
    EXPECT_EQ(PV_ResolveCallback(PV_STATUS_CALLBACK_ID), &PV_StatusCallback);
}

TEST_F(Status, DeviceSequenceIsEnforced) {
    PVPICTURE p = bodyPicture();
    HostCallbackBlock block{};
    EXPECT_EQ(PV_CloseDevice(p), PV_ERR_DEVICE_NOT_OPEN);
    // A null block is refused without leaving the device open, or the next call would return the
    // twice error instead of 0.
    EXPECT_EQ(PV_OpenDevice(p, "", "", 0, 0, nullptr), PV_ERR_DEVICE_OPEN);
    EXPECT_EQ(PV_OpenDevice(p, "", "", 0, 0, &block), 0);
    EXPECT_EQ(PV_OpenDevice(p, "", "", 0, 0, &block), PV_ERR_DEVICE_TWICE);
    // Finishing output at this point sets a pending error tagged with that element, yet the device
    // still closes with 0.
    PV_FinishOutput(p);  // never started
    int16_t flag = 0;
    PVErrorPair pair{};
    PV_GetPendingError(p, 1, &flag, &pair);
    EXPECT_EQ(pair.error, PV_ERR_INCOMPLETE);
    EXPECT_EQ(pair.element, PV_EL_FINISH_OUTPUT);
    EXPECT_EQ(PV_CloseDevice(p), 0);
    if (block.metafile) DeleteMetaFile(block.metafile);
}

}  // namespace
