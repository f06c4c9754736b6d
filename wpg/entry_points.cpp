// The graphics-import entry points: preferences, setup blocks, and the two
// import entries that run every picture through IMPORTFILE.
#include <cstring>

#include "pvgdi/pvgdi9.h"
#include "wpg/filter_hooks.h"
#include "wpg/graphics_entry.h"
#include "wpg/library.h"
#include "wpg/output.h"
#include "wpg/picture_result.h"
#include "wpg/profile.h"

namespace wpg {
namespace {

// Turns a host's import call into one run of the filter's reader and hands back a metafile with
// its box. IMPORTGR and IMPORTEMBEDDEDGR settle the preferences handle and meet in runImport,
// which prepares a setup block, a callback block and a descriptor for IMPORTFILE. IMPORTFILE moves
// the descriptor into the locked setup block and calls RunReader; the picture comes back through
// the callback block, not as a return value. The instance handle below is the only state kept
// between calls, so LibMain has to run before an entry that loads a title or looks for the
// profile.
HINSTANCE gInstance = 0;

constexpr uint16_t kTitleSize = 144;
constexpr int16_t kEscapeBusy = 4;
constexpr int16_t kEscapeStatusFlags = 26;
constexpr uint16_t kUnitsPerInchDefault = 1440;

void loadTitle(char title[kTitleSize]) {
    if (LoadString(gInstance, ThisFilter().titleId, title, kTitleSize) <= 0) title[0] = '\0';
}

// Gives two answers: the result says whether the preferences report busy, and usable says whether
// the query itself worked. A failed query also returns false, so a caller has to look at usable
// before taking false to mean idle.
bool busy(HGLOBAL preferences, bool& usable) {
    uint16_t word = 0;
    usable = PV_PreferencesEscape(preferences, kEscapeBusy, sizeof word, nullptr, &word, 0) == 0;
    return usable && word != 0;
}

enum class Road { File, Embedded };

struct ImportCall {
    Road road;
    uint16_t deviceContext;
    const FileSpec* file;
    PictureInfo* result;
    HGLOBAL preferences;
    int32_t dataSize;
    const char* metafileName;
};

// Steps shared by IMPORTGR and IMPORTEMBEDDEDGR, once the preferences
// handle is settled.
int16_t runImport(const ImportCall& call) {
    bool usable = false;
    if (busy(call.preferences, usable)) return kErrBusy;
    if (!usable) return kErrNoSetup;

    HGLOBAL setupHandle = CREATESETUP(gInstance, nullptr, nullptr, nullptr);
    if (!setupHandle) return kErrNoSetup;

    // The host's name field is read only up to its own size.
    char fileName[sizeof call.file->name + 1];
    std::memcpy(fileName, call.file->name, sizeof call.file->name);
    // A name that fills all 124 bytes has no zero of its own; the 125th byte ends the string.
    fileName[sizeof call.file->name] = '\0';

    // Length and FileSpec go in before IMPORTFILE, which leaves both fields as they are. A
    // negative dataSize is stored as 0. The block keeps the caller's pointer, so the FileSpec must
    // stay valid until the reader has returned.
    if (call.road == Road::Embedded) {
        if (FilterSetup* setup = LockSetup(setupHandle)) {
            setup->inputLength = call.dataSize < 0 ? 0 : static_cast<uint32_t>(call.dataSize);
            setup->embeddedFile = call.file;
            GlobalUnlock(setupHandle);
        }
    }

    HostCallbackBlock block;
    std::memset(&block, 0, sizeof block);
    block.callback = PV_STATUS_CALLBACK_ID;
    block.deviceContext = call.deviceContext;
    block.metafile = (call.road == Road::File && fileName[0] == '\0') ? call.file->memory : 0;

    ImportDescriptor descriptor;
    std::memset(&descriptor, 0, sizeof descriptor);
    descriptor.setup = setupHandle;
    descriptor.preferences = call.preferences;
    descriptor.strings[0] = descriptor.strings[1] = descriptor.strings[2] = "";
    // The setup block will point at this stack block too, so it must outlive the reader's run.
    descriptor.callbackBlock = &block;

    uint32_t flags = 0;
    uint8_t flagBytes[4] = {0, 0, 0, 0};
    // The four bytes are joined lowest first, so 01 02 00 00 gives 0x0201. If the escape fails,
    // flags stays 0.
    if (PV_PreferencesEscape(call.preferences, kEscapeStatusFlags, sizeof flagBytes, nullptr, flagBytes, 0) == 0)
        flags = uint32_t{flagBytes[0]} | uint32_t{flagBytes[1]} << 8 | uint32_t{flagBytes[2]} << 16 |
                uint32_t{flagBytes[3]} << 24;

    char title[kTitleSize];
    loadTitle(title);
    // The status is opened before IMPORTFILE because progress and error reports pass block.status
    // to the callback as their context.
    block.status = PV_OpenStatus(GetActiveWindow(), title, fileName, 0, GRAPHICS_FILTER_VERSION, flags);

    const char* outputName = "";
    if (call.road == Road::Embedded && call.metafileName) outputName = call.metafileName;
    int16_t imported = IMPORTFILE(0, "", outputName, fileName, &descriptor);

    PictureInfo& info = *call.result;
    info.metafile = block.metafile;
    info.boxLeft = block.boxLeft;
    info.boxTop = block.boxTop;
    info.boxRight = block.boxRight;
    info.boxBottom = block.boxBottom;
    info.unitsPerInch = block.unitsPerInch;
    // The default is derived from the box, so the four box fields must be filled in first.
    if (info.unitsPerInch == 0) info.unitsPerInch = DefaultUnitsPerInch(info, call.road == Road::Embedded);

    // Errors reach the host through the status callback; a failure of the
    // reader that was not reported still fails the import.
    int16_t result = PV_CloseStatus(block.status);
    if (result == 0) result = imported;
    if (result != 0 && info.metafile != 0) {
        DeleteMetaFile(info.metafile);
        // Zeroed so that the host is not left with a handle that has just been deleted.
        info.metafile = 0;
    }
    // Nothing returns between CREATESETUP and this line, so the block is freed on success and
    // failure alike.
    DESTROYSETUP(setupHandle);
    return result;
}

}  // namespace

// Scales a file import to five inches along its larger side: a box of 3000 by 2000 gives 3000 / 5
// = 600. The corners are widened to 32 bits first, so a box from -32768 to 32767 has a width of
// 65535, and a fifth of that, 13107, fits the 16-bit result.
uint16_t DefaultUnitsPerInch(const PictureInfo& info, bool embedded) {
    if (embedded) return kUnitsPerInchDefault;
    int32_t w = int32_t{info.boxRight} - info.boxLeft;
    int32_t h = int32_t{info.boxBottom} - info.boxTop;
    if (w < 0) w = -w;
    if (h < 0) h = -h;
    int32_t larger = (w > h ? w : h) / 5;
    // An empty box would give 0 units per inch.
    return larger > 0 ? static_cast<uint16_t>(larger) : kUnitsPerInchDefault;
}

int16_t LibMain(HINSTANCE instance, uint16_t, uint16_t, const char*) {
    gInstance = instance;
    uint16_t count = 0;
    const W16StringEntry* strings = ProfileStrings(count);
    W16_RegisterStrings(instance, strings, count);
    const FilterConstants& filter = ThisFilter();
    // The filter's own table holds the title that loadTitle asks for, so it is registered under
    // the same instance.
    if (filter.strings && filter.stringCount) W16_RegisterStrings(instance, filter.strings, filter.stringCount);
    return 1;
}

HINSTANCE ShellInstance() { return gInstance; }

}  // namespace wpg

using namespace wpg;

extern "C" {

// The new handle passes to the caller, who then owns it. With nowhere to store it, it is freed
// here and the result is 0.
int16_t GETFILTERINFO(int16_t, void*, HGLOBAL* preferencesOut, void*) {
    HGLOBAL preferences = PV_CreatePreferences();
    if (!preferencesOut) {
        if (preferences) GlobalFree(preferences);
        return 0;
    }
    *preferencesOut = preferences;
    return preferences ? GRAPHICS_FILTER_CLASS : 0;
}

// A caller may come without preferences: a handle is then made for this one import and freed after
// it. temporary stays 0 when the caller brought a handle, so that one is not freed here.
int16_t IMPORTGR(uint16_t deviceContext, const FileSpec* file, PictureInfo* result, HGLOBAL preferences) {
    if (!file || !result) return kErrNoSetup;
    HGLOBAL temporary = 0;
    if (preferences == 0) {
        temporary = PV_CreatePreferences();
        preferences = temporary;
        if (preferences == 0) return kErrNoSetup;
    }
    int16_t status = runImport(ImportCall{Road::File, deviceContext, file, result, preferences, 0, nullptr});
    if (temporary) GlobalFree(temporary);
    return status;
}

// Unlike IMPORTGR, this entry makes no preferences of its own; a zero handle ends in kErrNoSetup.
int16_t IMPORTEMBEDDEDGR(uint16_t deviceContext, const FileSpec* file, PictureInfo* result,
                         HGLOBAL preferences, int32_t dataSize, const char* metafileName) {
    if (!file || !result || preferences == 0) return kErrNoSetup;
    return runImport(
        ImportCall{Road::Embedded, deviceContext, file, result, preferences, dataSize, metafileName});
}

// The dialog gets a setup block made for it alone and destroyed afterwards. If none can be made,
// the call ends without a dialog.
void GETFILTERPREF(int16_t, HWND parent, HGLOBAL preferences, int16_t) {
    if (preferences == 0) return;
    HGLOBAL setup = CREATESETUP(gInstance, nullptr, nullptr, nullptr);
    if (!setup) return;
    char title[kTitleSize];
    loadTitle(title);
    PV_PreferencesDialog(preferences, setup, parent, EDITSETUP, GRAPHICS_FILTER_CLASS, title);
    DESTROYSETUP(setup);
}

// Resets the picture and percentage so that a setup block used again starts fresh, while the input
// length, embedded file and profile settings keep their earlier values. The block stays locked
// until RunReader returns, because the reader works through the raw pointer.
int16_t IMPORTFILE(int32_t, const char* secondName, const char* outputName, const char* inputName,
                   const ImportDescriptor* descriptor) {
    if (!descriptor) return kErrNoSetup;
    FilterSetup* setup = LockSetup(descriptor->setup);
    if (!setup) return kErrNoSetup;
    setup->picture = 0;
    setup->progressPercent = 0;
    setup->callbackBlock = descriptor->callbackBlock;
    setup->preferences = descriptor->preferences;
    for (int i = 0; i < 3; ++i) CopyBounded(setup->descriptorStrings[i], kDescriptorSize, descriptor->strings[i]);
    setup->progressStart = ThisFilter().progressStart;
    setup->progressEnd = ThisFilter().progressEnd;
    CopyBounded(setup->secondName, kSecondNameSize, secondName);
    CopyBounded(setup->outputName, kMaxPath, outputName);
    CopyBounded(setup->inputName, kMaxPath, inputName);
    int16_t result = RunReader(setup);
    GlobalUnlock(descriptor->setup);
    return result;
}

HGLOBAL CREATESETUP(HINSTANCE instance, const char* profileName, const char* modeName, void*) {
    // Only the high words are compared, so library versions from 0x01090000 to 0x0109FFFF are
    // accepted.
    if ((PV_LibraryVersion() >> 16) != (GRAPHICS_FILTER_VERSION >> 16)) return 0;
    // GHND fills the block with zeros, so a field that nothing sets later reads as 0.
    HGLOBAL h = GlobalAlloc(GHND, sizeof(FilterSetup));
    if (!h) return 0;
    FilterSetup* setup = static_cast<FilterSetup*>(GlobalLock(h));
    if (!setup) {
        GlobalFree(h);
        return 0;
    }
    setup->signature = GRAPHICS_SETUP_SIGNATURE;
    CopyBounded(setup->profilePath, kProfilePathSize, profileName);
    // A failing locator is not an error: the block gets the default settings and an empty path,
    // and is returned as usable. A located profile whose mode section cannot be read does fail,
    // and the block is freed.
    if (ProfileFileLocator(setup->profilePath, instance ? instance : gInstance) != 0) {
        setup->profilePath[0] = '\0';
        SetSetupDefaults(setup);
        GlobalUnlock(h);
        return h;
    }
    if (modeName && modeName[0]) {
        CopyBounded(setup->modeName, kNameSize, modeName);
    } else {
        // With no mode asked for, the profile names it, in the filter's own section (px_wpg or
        // px_wp2).
        GetPrivateProfileString(ThisFilter().section, ProfileString(1), "", setup->modeName, kNameSize,
                                setup->profilePath);
    }
    if (!ReadModeSection(setup, true, true)) {
        GlobalUnlock(h);
        GlobalFree(h);
        return 0;
    }
    GlobalUnlock(h);
    return h;
}

int16_t EDITSETUP(uint16_t, uint16_t, uint16_t, uint16_t) { return 0; }

// LockSetup serves as the test that the handle is a setup block; its lock is undone before the
// block is freed.
int16_t DESTROYSETUP(HGLOBAL setup) {
    if (!LockSetup(setup)) return GRAPHICS_ERR_BAD_SETUP;
    GlobalUnlock(setup);
    GlobalFree(setup);
    return 0;
}

uint32_t PXSGETFILTERVERSION(void) { return GRAPHICS_FILTER_VERSION; }

// A setup block gets 0 with out left untouched; any other handle is treated as preferences.
int16_t ESCAPESETUP(HGLOBAL handle, int16_t code, int16_t size, const void* in, void* out, int16_t extra) {
    if (IsSetupBlock(handle)) return 0;
    return PV_PreferencesEscape(handle, code, size, in, out, extra);
}

int16_t WEP(int16_t) { return 1; }

}  // extern "C"
