// A whole import as a graphics filter drives the library: status object,
// callback block, picture, device, a few elements, close.
#pragma once

#include <string>

#include "pvgdi/pvgdi9.h"

namespace pvtest {

// Plays the host's side of one import, with open(), drawSquare() and close() called in that order.
// All of them share the callback block, and the results stay in public fields for the test to
// read.
struct ImportRun {
    HostCallbackBlock block{};
    PVSTATUS status = 0;
    PVPICTURE pic = 0;
    // The results start at -1, so a step that was never run cannot look like the 0 of success.
    int16_t openResult = -1;
    int16_t closeResult = -1;
    HostCallbackBlock blockBeforeCloseStatus{};
    int16_t statusResult = -1;

    int16_t call(uint16_t kind, uint16_t code, uint16_t a = 0, uint16_t b = 0, uint16_t c = 0,
                 const int32_t* args = nullptr) {
        // The block holds an id and not a function pointer, so it is resolved at each call. An id
        // that does not resolve gives -1.
        PVStatusCallbackFn fn = PV_ResolveCallback(block.callback);
        return fn ? fn(block.status, kind, code, a, b, c, args) : -1;
    }

    void open(const std::string& output = "") {
        status = PV_OpenStatus(0, "Picture", "in.wpg", 0, 0x0109000D, 0);
        block.status = status;
        block.callback = PV_STATUS_CALLBACK_ID;
        pic = PV_CreatePicture(0, 0);
        // The library gets the address of block, so this object must stay where it is until
        // close().
        openResult = PV_OpenDevice(pic, output.c_str(), "", 0, 0, &block);
        PV_StartOutput(pic, output.c_str());
    }

    void drawSquare() {
        PV_VdcType(pic, 0);
        PV_BeginPicture(pic, "");
        // Both ends count: 0 to 999 is 1000 units, matching the device window below.
        PVPoint ext[2] = {pv_int_point(0, 0), pv_int_point(999, 499)};
        PV_VdcExtent(pic, ext);
        PV_CoordinateScaling(pic, 1, 25.4 / 1200);
        const int16_t window[4] = {0, 0, 1000, 500};
        PV_DeviceWindow(pic, window);
        PV_BeginPictureBody(pic);
        const int32_t colours[6] = {255, 255, 255, 200, 0, 0};
        PV_ColourTable(pic, 0, 2, colours);
        PV_FillColour(pic, 1);
        PV_InteriorStyle(pic, 1);
        PVPoint c[2] = {pv_int_point(100, 100), pv_int_point(400, 300)};
        PV_Rectangle(pic, c);
        PV_EndPicture(pic);
    }

    void close() {
        PV_FinishOutput(pic);
        closeResult = PV_CloseDevice(pic);
        // Taken between the two closes, because closing the status may still change the block.
        blockBeforeCloseStatus = block;
        statusResult = PV_CloseStatus(status);
        PV_DestroyPicture(pic);
        pic = 0;
    }

    // The host's part: it owns the metafile once the import has ended.
    void freeMetafile() {
        if (block.metafile) DeleteMetaFile(block.metafile);
        block.metafile = 0;
    }
};

}  // namespace pvtest
