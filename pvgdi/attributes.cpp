// Attribute elements: the CGM line, marker, text, fill, edge and pattern
// attributes, and the library's own line ends, joins, gradient and text
// effects.
#include <cmath>

#include "pvgdi/element_recorder.h"

using namespace pvgdi;

namespace {

// Limit for either side of a pattern. At one bit per cell, 64 by 64 is 64 rows of 8 bytes, so a
// stored table takes at most 512 bytes.
constexpr int16_t kMaxPatternCells = 64;

bool isIndex(int32_t v) { return v >= 0 && v <= 255; }

// Records one integer; the caller has already worked out ok. The value is added before the failure
// is set, so a refused argument still reaches the log text and the stored element. Call::fail
// keeps the first error, so a failure from the hook wins over this one.
void value(PVPICTURE pic, uint16_t number, int32_t v, bool ok) {
    recordElement(pic, number, [&](Call& c) {
        c.integer(v);
        if (!ok) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// An index of 0 or 255 passes; -1 and 256 are recorded but fail with PV_ERR_BAD_ARGUMENT.
void colour(PVPICTURE pic, uint16_t number, int32_t index) { value(pic, number, index, isIndex(index)); }

void join(PVPICTURE pic, uint16_t number, int16_t j) { value(pic, number, j, j >= 0 && j <= 2); }

}  // namespace

extern "C" {

// No range is tested here, so a negative type is recorded as it comes.
void PV_LineType(PVPICTURE pic, int16_t type) { value(pic, PV_EL_LINE_TYPE, type, true); }
void PV_LineWidth(PVPICTURE pic, int16_t width) { value(pic, PV_EL_LINE_WIDTH, width, width >= 0); }
void PV_LineColour(PVPICTURE pic, int32_t index) { colour(pic, PV_EL_LINE_COLOUR, index); }
void PV_MarkerType(PVPICTURE pic, int16_t type) { value(pic, PV_EL_MARKER_TYPE, type, true); }
void PV_MarkerSize(PVPICTURE pic, int16_t size) { value(pic, PV_EL_MARKER_SIZE, size, size >= 0); }
void PV_MarkerColour(PVPICTURE pic, int32_t index) { colour(pic, PV_EL_MARKER_COLOUR, index); }
// Font indexes count from 1, so 0 is refused. The length of the font list is not consulted here.
void PV_TextFontIndex(PVPICTURE pic, int16_t index) {
    value(pic, PV_EL_TEXT_FONT_INDEX, index, index >= 1);
}
void PV_TextColour(PVPICTURE pic, int32_t index) { colour(pic, PV_EL_TEXT_COLOUR, index); }
void PV_CharacterHeight(PVPICTURE pic, int16_t height) {
    value(pic, PV_EL_CHARACTER_HEIGHT, height, height >= 0);
}
void PV_InteriorStyle(PVPICTURE pic, int16_t style) {
    value(pic, PV_EL_INTERIOR_STYLE, style, style >= 0 && style <= 6);
}
void PV_FillColour(PVPICTURE pic, int32_t index) { colour(pic, PV_EL_FILL_COLOUR, index); }
void PV_HatchIndex(PVPICTURE pic, int16_t index) { value(pic, PV_EL_HATCH_INDEX, index, true); }
void PV_PatternIndex(PVPICTURE pic, int32_t index) { value(pic, PV_EL_PATTERN_INDEX, index, index >= 1); }
void PV_EdgeType(PVPICTURE pic, int16_t type) { value(pic, PV_EL_EDGE_TYPE, type, true); }
void PV_EdgeWidth(PVPICTURE pic, int16_t width) { value(pic, PV_EL_EDGE_WIDTH, width, width >= 0); }
void PV_EdgeColour(PVPICTURE pic, int32_t index) { colour(pic, PV_EL_EDGE_COLOUR, index); }
void PV_EdgeVisibility(PVPICTURE pic, int16_t on) {
    value(pic, PV_EL_EDGE_VISIBILITY, on, on == 0 || on == 1);
}
void PV_LineJoinStyle(PVPICTURE pic, int16_t j) { join(pic, PV_EL_LINE_JOIN_STYLE, j); }
void PV_EdgeJoinStyle(PVPICTURE pic, int16_t j) { join(pic, PV_EL_EDGE_JOIN_STYLE, j); }

// A NaN or an infinity is recorded before the call fails; negative spacing passes.
void PV_CharacterSpacing(PVPICTURE pic, double spacing) {
    recordElement(pic, PV_EL_CHARACTER_SPACING, [&](Call& c) {
        c.real(spacing);
        if (!std::isfinite(spacing)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// The two slots are decoded in the VDC type the picture has at this moment, so a later change of
// type does not touch them. A null pointer is refused inside points, which is why there is no test
// here.
void PV_CharacterOrientation(PVPICTURE pic, const PVPoint vectors[2]) {
    recordElement(pic, PV_EL_CHARACTER_ORIENTATION, [&](Call& c) { c.points(vectors, 2); });
}

// The two integers have bounds (0 to 4 and 0 to 6). The two reals are recorded without a test.
void PV_TextAlignment(PVPICTURE pic, int16_t horizontal, int16_t vertical, double contH, double contV) {
    recordElement(pic, PV_EL_TEXT_ALIGNMENT, [&](Call& c) {
        c.integer(horizontal);
        c.integer(vertical);
        c.real(contH);
        c.real(contV);
        if (horizontal < 0 || horizontal > 4 || vertical < 0 || vertical > 6) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// The four numbers go in first, so a refused table still shows what was asked for. Each refusal
// then returns before rows is read.
void PV_PatternTable(PVPICTURE pic, int32_t index, int16_t nx, int16_t ny, int16_t precision,
                     const uint8_t* rows) {
    recordElement(pic, PV_EL_PATTERN_TABLE, [&](Call& c) {
        c.integer(index);
        c.integer(nx);
        c.integer(ny);
        c.integer(precision);
        // This must come before the size is worked out: it bounds how much is read from rows, and
        // it keeps a negative count from turning into a huge size_t.
        if (index < 1 || nx < 1 || ny < 1 || nx > kMaxPatternCells || ny > kMaxPatternCells) {
            c.fail(PV_ERR_BAD_ARGUMENT);
            return;
        }
        // The row size below counts one bit per cell, which holds just for the precision let
        // through here.
        if (precision != 0) {
            c.fail(PV_ERR_BAD_DEPTH);
            return;
        }
        if (!rows) {
            c.fail(PV_ERR_NULL_ARGUMENT);
            return;
        }
        // Rows are padded to whole bytes: nx = 10 and ny = 3 give (10 + 7) / 8 = 2 bytes a row, 6
        // in all. The caller must supply that many, since the length of rows cannot be tested.
        size_t size = static_cast<size_t>(ny) * static_cast<size_t>((nx + 7) / 8);
        c.e.bytes.assign(rows, rows + size);
        c.text.bytes(rows, size);
    });
}

void PV_LineEndShape(PVPICTURE pic, int16_t which, int16_t kind, double f1, double f2) {
    recordElement(pic, PV_EL_LINE_END_SHAPE, [&](Call& c) {
        c.integer(which);
        c.integer(kind);
        c.real(f1);
        c.real(f2);
        if (which != 1 && which != 2) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// With null points the colours and the type are still recorded, and the null error stays even if a
// colour is bad too.
void PV_GradientFill(PVPICTURE pic, const PVPoint points[2], int32_t colourA, int32_t colourB, int16_t type) {
    recordElement(pic, PV_EL_GRADIENT_FILL, [&](Call& c) {
        c.points(points, 2);
        c.integer(colourA);
        c.integer(colourB);
        c.integer(type);
        if (!isIndex(colourA) || !isIndex(colourB)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

void PV_TextDecoration(PVPICTURE pic, int16_t code, int32_t colour) {
    recordElement(pic, PV_EL_TEXT_DECORATION, [&](Call& c) {
        c.integer(code);
        c.integer(colour);
        if (code < 0 || code > 4 || !isIndex(colour)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

// The colour must be a valid index even when on is 0.
void PV_OutlineText(PVPICTURE pic, int16_t on, int32_t colour) {
    recordElement(pic, PV_EL_OUTLINE_TEXT, [&](Call& c) {
        c.integer(on);
        c.integer(colour);
        if ((on != 0 && on != 1) || !isIndex(colour)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

void PV_ShadowText(PVPICTURE pic, int16_t on, int32_t colour, int16_t dx, int16_t dy) {
    recordElement(pic, PV_EL_SHADOW_TEXT, [&](Call& c) {
        c.integer(on);
        c.integer(colour);
        c.integer(dx);
        c.integer(dy);
        if ((on != 0 && on != 1) || !isIndex(colour)) c.fail(PV_ERR_BAD_ARGUMENT);
    });
}

}  // extern "C"
