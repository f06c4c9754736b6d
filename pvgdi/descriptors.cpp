// Descriptor and control elements: VDC type, precisions, font list,
// extent, scaling, device window, background, colour table, form
// settings, auxiliary colour, transparency.
#include <cmath>

#include "pvgdi/element_recorder.h"

using namespace pvgdi;

namespace {

constexpr int16_t kMaxFonts = 32;
constexpr size_t kMaxFontName = 255;

// Shared by the four precision elements. Whatever is set here, Call::decode reads integer
// coordinates as 16 bits.
void precision(PVPICTURE pic, uint16_t number, int16_t bits) {
    recordElement(pic, number, [&](Call& c) {
        c.integer(bits);
        if (bits != 8 && bits != 16 && bits != 24 && bits != 32) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

bool isComponent(int32_t v) { return v >= 0 && v <= 255; }

}  // namespace

extern "C" {

// A refused type is not applied to the state, so the points of later calls are still decoded in
// the type that was in force.
void PV_VdcType(PVPICTURE pic, int16_t type) {
    recordElement(pic, PV_EL_VDC_TYPE, [&](Call& c) {
        c.integer(type);
        if (type != 0 && type != 1) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

void PV_IntegerPrecision(PVPICTURE pic, int16_t bits) { precision(pic, PV_EL_INTEGER_PRECISION, bits); }
void PV_IndexPrecision(PVPICTURE pic, int16_t bits) { precision(pic, PV_EL_INDEX_PRECISION, bits); }
void PV_ColourPrecision(PVPICTURE pic, int16_t bits) { precision(pic, PV_EL_COLOUR_PRECISION, bits); }
void PV_ColourIndexPrecision(PVPICTURE pic, int16_t bits) {
    precision(pic, PV_EL_COLOUR_INDEX_PRECISION, bits);
}

// The count goes to the log text alone; in the element the number of strings stands for it. Names
// are added one at a time, so those before a refused one stay in the failed element.
void PV_FontList(PVPICTURE pic, int16_t count, const char* const* names) {
    recordElement(pic, PV_EL_FONT_LIST, [&](Call& c) {
        c.text.integer(count);
        // A null list is accepted when count is 0 and gives an element without strings.
        if (count < 0 || count > kMaxFonts || (count > 0 && !names)) {
            c.fail(PV_ERR_RESOURCE);
            return;
        }
        for (int16_t i = 0; i < count; ++i) {
            const char* n = names[i];
            // At most 256 bytes are looked at: a name of 255 passes, while one of 256, or one with
            // no terminator in reach, is refused without reading further.
            if (!n || strnlen(n, kMaxFontName + 1) > kMaxFontName) {
                c.fail(PV_ERR_RESOURCE);
                c.text.token("<refused>");
                return;
            }
            c.string(n, true);
        }
    });
}

void PV_TextPrecision(PVPICTURE pic, int16_t precision) {
    recordElement(pic, PV_EL_TEXT_PRECISION, [&](Call& c) {
        c.integer(precision);
        if (precision < 0 || precision > 2) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

void PV_VdcExtent(PVPICTURE pic, const PVPoint corners[2]) {
    recordElement(pic, PV_EL_VDC_EXTENT, [&](Call& c) { c.points(corners, 2); });
}

void PV_BackgroundColour(PVPICTURE pic, int32_t r, int32_t g, int32_t b) {
    recordElement(pic, PV_EL_BACKGROUND_COLOUR, [&](Call& c) {
        c.integer(r);
        c.integer(g);
        c.integer(b);
        if (!isComponent(r) || !isComponent(g) || !isComponent(b)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// Both arguments are recorded before the tests, and mmPerUnit has to be usable just in mode 1.
void PV_CoordinateScaling(PVPICTURE pic, int16_t mode, double mmPerUnit) {
    recordElement(pic, PV_EL_COORDINATE_SCALING, [&](Call& c) {
        c.integer(mode);
        c.real(mmPerUnit);
        if (mode != 0 && mode != 1) c.fail(PV_ERR_BAD_ARGUMENT);
        // Zero, negative values, NaN and infinity all fail here; in mode 0 the same values pass.
        if (mode == 1 && !(std::isfinite(mmPerUnit) && mmPerUnit > 0)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// The window is four 16-bit integers and not points, so the VDC type has no effect on it. A null
// pointer records no values.
void PV_DeviceWindow(PVPICTURE pic, const int16_t window[4]) {
    recordElement(pic, PV_EL_DEVICE_WINDOW, [&](Call& c) {
        if (!window) {
            c.fail(PV_ERR_NULL_ARGUMENT);
            return;
        }
        for (int i = 0; i < 4; ++i) c.integer(window[i]);
    });
}

// rgb must hold three values per entry, 3 * count in all; it may be null when count is 0.
void PV_ColourTable(PVPICTURE pic, uint16_t start, uint16_t count, const int32_t* rgb) {
    recordElement(pic, PV_EL_COLOUR_TABLE, [&](Call& c) {
        c.integer(start);
        c.integer(count);
        if (count > 0 && !rgb) {
            c.fail(PV_ERR_NULL_ARGUMENT);
            return;
        }
        for (uint32_t i = 0; i < count; ++i) {
            // Entry 2 is read from rgb[6] to rgb[8]. The last possible index is 65534 * 3 + 2 =
            // 196604, far from wrapping in 32 bits.
            int32_t r = rgb[i * 3], g = rgb[i * 3 + 1], b = rgb[i * 3 + 2];
            // Added to the list directly and not through integer, which would also write three
            // separate numbers to the text.
            c.e.ints.push_back(r);
            c.e.ints.push_back(g);
            c.e.ints.push_back(b);
            c.text.rgb(r, g, b);
            // A bad component does not end the loop: the rest of the table is still recorded, and
            // the call fails as a whole.
            if (!isComponent(r) || !isComponent(g) || !isComponent(b)) c.fail(PV_ERR_BAD_ARGUMENT);
        }
    });
}

void PV_FormSettings(PVPICTURE pic, const PVPoint points[3]) {
    recordElement(pic, PV_EL_FORM_SETTINGS, [&](Call& c) { c.points(points, 3); });
}

void PV_AuxiliaryColour(PVPICTURE pic, int32_t index) {
    recordElement(pic, PV_EL_AUXILIARY_COLOUR, [&](Call& c) { c.integer(index); });
}

void PV_Transparency(PVPICTURE pic, int16_t on) {
    recordElement(pic, PV_EL_TRANSPARENCY, [&](Call& c) {
        c.integer(on);
        if (on != 0 && on != 1) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

}  // extern "C"
