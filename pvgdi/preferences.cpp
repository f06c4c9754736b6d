// Library version, preferences blocks, their escape and their dialog.
//
// A preferences block is a Win16 global block: bytes 0-3 "PVPR", 4-5 the
// busy word, 6-9 the status flags, the rest zero. The host or a filter
// frees it with GlobalFree.
#include <cstring>

#include "pvgdi/library_state.h"
#include "pvgdi/test_hooks.h"

using namespace pvgdi;

namespace {

constexpr uint32_t kVersion = 0x0109000D;
// Covers the tag, the busy word and the flags, which end at byte 9. lockPrefs refuses any block
// smaller than this.
constexpr uint16_t kPrefsSize = 32;
constexpr size_t kBusyOffset = 4;
constexpr size_t kFlagsOffset = 6;
constexpr int16_t kEscapeBusy = 4;
constexpr int16_t kEscapeStatusFlags = 26;
const uint8_t kTag[4] = {'P', 'V', 'P', 'R'};

// The locked block of a preferences handle, or null.
uint8_t* lockPrefs(PVPREFS h) {
    // Tested before the lock, so the tag compare here and the callers' field reads stay inside the
    // block.
    if (GlobalSize(h) < kPrefsSize) return nullptr;
    uint8_t* p = static_cast<uint8_t*>(GlobalLock(h));
    if (!p) return nullptr;
    if (std::memcmp(p, kTag, sizeof kTag) != 0) {
        // The caller sees only null and will not unlock, so the lock is undone here.
        GlobalUnlock(h);
        return nullptr;
    }
    return p;
}

}  // namespace

extern "C" {

uint32_t PV_LibraryVersion(void) {
    // Zero from the hook means no override, so an override can never make the reported version 0.
    uint32_t v = hooks::versionOverride();
    return v ? v : kVersion;
}

PVPREFS PV_CreatePreferences(void) {
    // GHND zero-fills the block, so the busy word and flags start at 0 and only the tag has to be
    // written.
    HGLOBAL h = GlobalAlloc(GHND, kPrefsSize);
    if (!h) return 0;
    uint8_t* p = static_cast<uint8_t*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return 0;
    }
    std::memcpy(p, kTag, sizeof kTag);
    GlobalUnlock(h);
    return h;
}

int16_t PV_PreferencesEscape(PVPREFS prefs, int16_t code, int16_t size, const void* in, void* out,
                             int16_t extra) {
    (void)extra;
    // A successful lockPrefs leaves the block locked, so the branches below set result rather than
    // return, and all reach the one GlobalUnlock.
    uint8_t* p = lockPrefs(prefs);
    if (!p) return PV_ERR_PREFERENCES;
    int16_t result = 0;
    if (code == kEscapeBusy) {
        if (!out || size < 2) {
            result = PV_ERR_PREFERENCES_ARGS;
        } else {
            // Built low byte first whatever the host's byte order: bytes 0x34, 0x12 give 0x1234,
            // and are written to out in that same order.
            uint16_t busy = static_cast<uint16_t>(p[kBusyOffset] | (p[kBusyOffset + 1] << 8));
            // The hook changes a local copy, so its value reaches out but the block keeps its own
            // busy word.
            hooks::busyWord(&busy);
            uint8_t* o = static_cast<uint8_t*>(out);
            o[0] = static_cast<uint8_t>(busy);
            o[1] = static_cast<uint8_t>(busy >> 8);
        }
    } else if (code == kEscapeStatusFlags) {
        if (!out || size < 4) {
            result = PV_ERR_PREFERENCES_ARGS;
        } else {
            std::memcpy(out, p + kFlagsOffset, 4);
        }
    } else if (size < 0) {
        // Must come before the cast to size_t below, which would turn -1 into a huge length. A
        // size of 0 or a null pointer copies nothing and still returns 0.
        result = PV_ERR_PREFERENCES_ARGS;
    } else if (size > 0 && in && out) {
        // memmove, since in and out may overlap or be the same buffer.
        std::memmove(out, in, static_cast<size_t>(size));
    }
    GlobalUnlock(prefs);
    return result;
}

int16_t PV_PreferencesDialog(PVPREFS prefs, HGLOBAL setup, HWND parent, PVEditSetupFn editSetup, int16_t kind,
                             const char* title) {
    (void)setup;
    (void)parent;
    (void)editSetup;
    (void)kind;
    (void)title;
    // Locked only to prove that the handle is a preferences block; nothing is read through p.
    uint8_t* p = lockPrefs(prefs);
    if (!p) return 0;
    GlobalUnlock(prefs);
    return IDOK;
}

}  // extern "C"
