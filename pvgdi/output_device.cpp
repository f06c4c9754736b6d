// The output device: opening, starting, finishing and closing, and at the
// close the metafile, handed to the host through its callback block.
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "pvgdi/element_recorder.h"
#include "pvgdi/test_hooks.h"
#include "pvgdi/wmf_writer.h"

using namespace pvgdi;

namespace {

// Succeeds only when every byte was accepted and the close went through, so a disk that fills up
// while buffered data is flushed still counts as a failure.
bool writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose stands on the left of && so that it runs even after a short write; the other way
    // round the handle would leak.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

// Builds the metafile and fills the block; returns 0 or a library error.
uint16_t deliver(PictureRecord& p) {
    Device& d = p.device;
    // A cancelled status counts as success: the close returns 0, no metafile is built and the
    // block's fields are not touched here.
    if (statusCancelled(d.block->status)) return 0;
    MetafileResult result;
    // The elements are not needed after the close unless the tests read them.
    if (!buildMetafile(p.state, p.elements, !hooks::watching(), result)) return PV_ERR_METAFILE;
#if defined(__GLIBC__)
    // The elements' chunks are free now: hand them back before the copy.
    malloc_trim(0);
#endif
    // An empty output name means the host wants only the handle. The file is written before the
    // handle is made, so a failed write leaves no metafile handle behind.
    if (!d.outputName.empty() && !writeFile(d.outputName, result.bytes)) return PV_ERR_OUTPUT;
    HMETAFILE mf = W16_CreateMetaFile(result.bytes.data(), static_cast<uint32_t>(result.bytes.size()));
    if (!mf) return PV_ERR_METAFILE_HANDLE;
    // The block is filled only after the last step that can fail, so an error never leaves it half
    // written by this function.
    d.block->metafile = mf;
    d.block->boxLeft = result.box[0];
    d.block->boxTop = result.box[1];
    d.block->boxRight = result.box[2];
    d.block->boxBottom = result.box[3];
    d.block->unitsPerInch = hooks::zeroUnitsPerInch() ? 0 : result.unitsPerInch;
    // Moved out last, because the file write and W16_CreateMetaFile above both read these bytes.
    hooks::setLastMetafile(std::move(result.bytes));
    return 0;
}

}  // namespace

extern "C" {

int16_t PV_OpenDevice(PVPICTURE pic, const char* outputName, const char* secondName, int16_t zero,
                      PVPREFS prefs, HostCallbackBlock* block) {
    uint16_t err = recordElement(
        pic, PV_EL_OPEN_DEVICE,
        [&](Call& c) {
            c.string(outputName, false);
            c.string(secondName, false);
            c.integer(zero);
            c.integer(prefs);
            if (c.error) return;
            Device& d = c.picture().device;
            // closed stays set after PV_CloseDevice, so a picture gets one device in its life, not
            // merely one at a time.
            if (d.open || d.closed) {
                c.fail(PV_ERR_DEVICE_TWICE);
            } else if (!block) {
                // Refusing a null block here is what lets deliver() dereference d.block without a
                // test.
                c.fail(PV_ERR_DEVICE_OPEN);
            } else {
                d.open = true;
                // Only the pointer is kept: the host's block must stay valid until PV_CloseDevice
                // has filled it.
                d.block = block;
                d.outputName = c.e.strings[0];
            }
        },
        ErrorRoute::Returned);
    return static_cast<int16_t>(err);
}

void PV_StartOutput(PVPICTURE pic, const char* outputName) {
    recordElement(pic, PV_EL_START_OUTPUT, [&](Call& c) {
        // The name given here is only recorded; the file is written under the name from
        // PV_OpenDevice.
        c.string(outputName, false);
        if (c.error) return;
        Device& d = c.picture().device;
        if (!d.open) {
            c.fail(PV_ERR_DEVICE_NOT_OPEN);
        } else if (d.started) {
            c.fail(PV_ERR_SEQUENCE);
        } else {
            d.started = true;
        }
    });
}

void PV_FinishOutput(PVPICTURE pic) {
    recordElement(pic, PV_EL_FINISH_OUTPUT, [](Call& c) {
        if (c.error) return;
        Device& d = c.picture().device;
        if (!d.open) {
            c.fail(PV_ERR_DEVICE_NOT_OPEN);
        } else if (!d.started || d.finished) {
            // Covers both a finish without a start and a second finish.
            c.fail(PV_ERR_INCOMPLETE);
        } else {
            d.finished = true;
        }
    });
}

int16_t PV_CloseDevice(PVPICTURE pic) {
    uint16_t err = recordElement(
        pic, PV_EL_CLOSE_DEVICE,
        [](Call& c) {
            Device& d = c.picture().device;
            // Reports the closed device only when no earlier error is set, so the first error is
            // kept.
            if (!c.error && !d.open) c.fail(PV_ERR_DEVICE_NOT_OPEN);
            // Tests d.open rather than c.error: a call that already failed must still close an
            // open device, though it then delivers nothing.
            if (!d.open) return;
            d.open = false;
            d.closed = true;
            if (c.error) return;
            // The forced failure comes after the flags have changed, so it leaves the device
            // closed just as a failing deliver() does.
            if (uint16_t e = hooks::deviceCloseFailure()) {
                c.fail(e);
                return;
            }
            c.fail(deliver(c.picture()));
        },
        ErrorRoute::Returned);
    return static_cast<int16_t>(err);
}

}  // extern "C"
