// Picture-wide declarations the readers share (background, colour table,
// font list, device window), the readers' block allocator, and the
// conversions of reals to 16-bit values.
#include <cmath>

#include "wpg/output.h"

namespace wpg {
namespace {

// Drops the fraction toward zero; a caller that wants rounding adds its half first. The range
// tests come before the cast because converting a double outside int16_t's range is undefined.
int16_t clampRounded(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 32767.0) return 32767;
    if (v <= -32768.0) return -32768;
    return static_cast<int16_t>(v);
}

// The profile's Windows face for a picture's face name, or the name.
const char* mappedFace(const FilterSetup* setup, const char* name) {
    uint16_t rows = setup->fontCount < kMaxFonts ? setup->fontCount : kMaxFonts;
    // The first matching row wins, ignoring case. A name that is already a Windows face comes back
    // in the profile's spelling. The result points into setup or is name itself, so it lives only
    // as long as they do.
    for (uint16_t i = 0; i < rows; ++i) {
        if (lstrcmpi(setup->wpFaces[i], name) == 0 || lstrcmpi(setup->windowsFaces[i], name) == 0)
            return setup->windowsFaces[i];
    }
    return name;
}

}  // namespace

int16_t SetBackgroundColour(FilterSetup* setup, const uint8_t rgb[3]) {
    PV_BackgroundColour(setup->picture, rgb[0], rgb[1], rgb[2]);
    return kFilterOk;
}

int16_t SendColourTable(FilterSetup* setup, uint16_t start, uint16_t count, const uint8_t* rgb) {
    if (start >= kMaxColours || count == 0 || !rgb) return kFilterOk;
    // start is below kMaxColours here, so the subtraction leaves at least 1.
    if (count > kMaxColours - start) count = static_cast<uint16_t>(kMaxColours - start);
    int32_t* entries = static_cast<int32_t*>(LocalBlockAlloc(uint32_t{count} * 3u * sizeof(int32_t)));
    if (!entries) return RaiseError(setup, kErrNoMemory);
    for (uint32_t i = 0; i < uint32_t{count} * 3u; ++i) entries[i] = rgb[i];
    PV_ColourTable(setup->picture, start, count, entries);
    LocalBlockFree(entries);
    return kFilterOk;
}

// Without names, the profile's own Windows faces are declared instead. A null name still takes a
// slot, so later fonts keep their positions.
int16_t DeclareFontList(FilterSetup* setup, uint16_t count, const char* const* names) {
    const char* list[kMaxFonts];
    uint16_t n = 0;
    if (count > 0 && names) {
        for (uint16_t i = 0; i < count && n < kMaxFonts; ++i) list[n++] = mappedFace(setup, names[i] ? names[i] : "");
    } else {
        uint16_t rows = setup->fontCount < kMaxFonts ? setup->fontCount : kMaxFonts;
        for (uint16_t i = 0; i < rows; ++i) list[n++] = setup->windowsFaces[i];
    }
    if (n > 0) PV_FontList(setup->picture, static_cast<int16_t>(n), list);
    int16_t error = FetchLibraryError(setup, nullptr);
    if (error) {
        PV_ClearPendingError(setup->picture);
        ReportError(setup, error);
    }
    return error;
}

int16_t SetCoordinateMapping(FilterSetup* setup, double x1, double y1, double x2, double y2) {
    // Width and height are truncated, then one is added: both stay in 16 bits.
    int16_t w = ClampToInt16(std::fabs(x2 - x1));
    int16_t h = ClampToInt16(std::fabs(y2 - y1));
    // The guard keeps the added one from overflowing 16 bits: a span of 100.7 gives 100, then 101,
    // while 32767 stays 32767.
    const int16_t window[4] = {0, 0, static_cast<int16_t>(w < 32767 ? w + 1 : 32767),
                               static_cast<int16_t>(h < 32767 ? h + 1 : 32767)};
    PV_DeviceWindow(setup->picture, window);
    return kFilterOk;
}

void* LocalBlockAlloc(uint32_t size) {
    // GHND memory is zeroed and movable, so it needs a lock to yield a pointer. A zero size asks
    // for one byte, as an empty movable block could not be locked.
    HGLOBAL h = GlobalAlloc(GHND, size ? size : 1);
    if (!h) return nullptr;
    void* p = GlobalLock(h);
    if (!p) GlobalFree(h);
    return p;
}

void LocalBlockFree(void*& block) {
    if (!block) return;
    HGLOBAL h = GlobalHandle(block);
    // GlobalUnlock returns zero once the last lock is gone, and then the block can be freed.
    if (h && !GlobalUnlock(h)) GlobalFree(h);
    block = nullptr;
}

int16_t NearestInteger(double value) {
    if (std::isnan(value)) return 0;
    // Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
    return clampRounded(value > 0 ? value + 0.5 : value - 0.5);
}

int16_t ClampToInt16(double value) { return clampRounded(value); }

}  // namespace wpg
