/*
 * Turns WPG2 pen and brush records into settings of the picture. AttributeRecord only stores what
 * a record says in the import state, and skips the first pass; FillSettings, EdgeSettings and
 * LineSettings later send the stored values, and send nothing while a compound object is open.
 * SetDrawingDefaults has to fill the state before them, since it also clears the notes of which
 * patterns the picture already has. Built-in patterns that need a table entry are sent on first
 * use, while numbers above 32 need a pattern marked by MarkPatternDefined.
 */
#include "wpg/wpg2_attributes.h"

#include "pvgdi/pvgdi9.h"
#include "wpg/wpg2_colours.h"
#include "wpg/wpg2_input.h"
#include "wpg/wpg2_objects.h"
#include "wpg/wpg2_primitives.h"

namespace wpg2 {
namespace {

const uint8_t kPatterns[32][8] = {
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22},
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00}, {0x44, 0x44, 0xFF, 0x44, 0x44, 0x44, 0xFF, 0x44},
    {0x10, 0x10, 0x10, 0x10, 0xFF, 0x10, 0x10, 0x10}, {0x22, 0x55, 0x88, 0x55, 0x22, 0x55, 0x88, 0x55},
    {0x18, 0x3C, 0x66, 0xC3, 0x81, 0xC3, 0x66, 0x3C}, {0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0xFF, 0x00},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF}, {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88},
    {0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}, {0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88, 0x11},
    {0x18, 0x30, 0x60, 0xC0, 0x81, 0x03, 0x06, 0x0C}, {0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11, 0x88},
    {0x0C, 0x06, 0x03, 0x81, 0xC0, 0x60, 0x30, 0x18}, {0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33},
    {0xF0, 0xF0, 0xF0, 0xF0, 0x0F, 0x0F, 0x0F, 0x0F}, {0x04, 0xFF, 0x40, 0x40, 0x40, 0xFF, 0x04, 0x04},
    {0x18, 0x30, 0x60, 0xF0, 0x99, 0x0F, 0x06, 0x0C}, {0x81, 0xC3, 0xFF, 0x7E, 0x18, 0x3C, 0xFF, 0xE7},
    {0xC1, 0x22, 0x1C, 0x22, 0xC1, 0x22, 0x1C, 0x22}, {0x5A, 0x24, 0xA5, 0x42, 0x5A, 0x24, 0xA5, 0x42},
    {0x22, 0x55, 0x88, 0x88, 0x88, 0x55, 0x22, 0x22}, {0x7C, 0xB8, 0x11, 0x8B, 0xC7, 0xA3, 0x11, 0x3A},
    {0x50, 0xFF, 0x50, 0xFF, 0x50, 0x50, 0x50, 0x50}, {0x60, 0xB0, 0xF0, 0x60, 0x06, 0x0B, 0x0F, 0x06},
    {0xFE, 0xFE, 0x86, 0x86, 0x86, 0x86, 0xFE, 0x00}, {0xE3, 0x80, 0x88, 0x08, 0x3E, 0x08, 0x88, 0x80},
    {0xFE, 0x7E, 0x3E, 0x1E, 0x0E, 0x06, 0x02, 0x00}, {0xCC, 0xFF, 0x33, 0x00, 0xCC, 0xFF, 0x33, 0x00},
    {0xFF, 0x3E, 0x1C, 0x08, 0xFF, 0xE3, 0xC1, 0x80}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
};

const int16_t kLineTypes[16] = {1, -2, -2, 2, 2, 3, 3, -3, 4, 5, -1, 4, 5, -2, 5, 4};
// Entries stand for patterns 4 to 15, so pattern n is at n - 4.
const int16_t kHatches[12] = {-15, -25, -16, -26, -11, -21, -12, -22, -13, -23, -14, -24};

void SendWindingRule(Wpg2ImportState* st) {
    int16_t rule = (st->objectFlags & kWinding) ? 1 : 0;
    // The rule travels as a 16-bit word, low byte first.
    uint8_t record[2] = {static_cast<uint8_t>(rule & 0xFF), 0};
    PV_Escape(st->picture, -47, 2, record);
}

void SolidFill(Wpg2ImportState* st) {
    PV_FillColour(st->picture, st->brushColour);
    PV_InteriorStyle(st->picture, 1);
}

// Expects n from 1 to 32. Patterns 1 to 3 use the picture's indexes 4 down to 2, 4 to 15 a hatch,
// and the rest, or any n with a nonzero brush alpha, a table entry sent from here.
void BuiltinPatternFill(Wpg2ImportState* st, uint16_t n) {
    PVPICTURE pic = st->picture;
    uint16_t slot = static_cast<uint16_t>(n - 1);
    uint8_t rows[8];
    for (int i = 0; i < 8; ++i) rows[i] = kPatterns[slot][i];
    // The two colours change places and the rows are inverted, 0xAA becoming 0x55, so each cell
    // keeps its colour but the brush colour is now the auxiliary one. Slots from 32 up keep these
    // inverted bitmaps apart from the plain ones.
    if (st->brushAlpha != 0) {
        slot = static_cast<uint16_t>(slot + 32);
        PV_Transparency(pic, 1);
        PV_FillColour(pic, st->brushBack);
        PV_AuxiliaryColour(pic, st->brushColour);
        for (auto& r : rows) r = static_cast<uint8_t>(~r);
    } else {
        PV_FillColour(pic, st->brushColour);
        if (st->brushBackAlpha != 0) {
            PV_Transparency(pic, 1);
        } else {
            PV_Transparency(pic, 0);
            PV_AuxiliaryColour(pic, st->brushBack);
        }
        if (n <= 3) {
            PV_InteriorStyle(pic, 2);
            PV_PatternIndex(pic, 5 - n);
            return;
        }
        if (n <= 15) {
            PV_InteriorStyle(pic, 3);
            PV_HatchIndex(pic, kHatches[n - 4]);
            return;
        }
    }
    // Plain patterns 16 to 32 land on indexes 32 to 48 and inverted ones on 49 to 80; the flag
    // lets each bitmap go out once.
    int32_t index = slot + 17;
    if (!st->builtinPatternSent[slot]) {
        PV_PatternTable(pic, index, 8, 8, 0, rows);
        st->builtinPatternSent[slot] = true;
    }
    PV_InteriorStyle(pic, 2);
    PV_PatternIndex(pic, index);
}

}  // namespace

// 0 means the number does not fit in 16 bits with the base added; MarkPatternDefined and
// PatternDefined both reject it, so such a fill turns out solid.
int32_t DefinedPatternIndex(uint16_t number) {
    uint32_t index = kDefinedPatternBase + number;
    return index > 0xFFFF ? 0 : static_cast<int32_t>(index);
}

void MarkPatternDefined(Wpg2ImportState* st, int32_t index) {
    if (index <= 0 || index > 0xFFFF) return;
    // One bit per index: 300 is bit 4 of byte 37.
    st->definedPatterns[index >> 3] = static_cast<uint8_t>(st->definedPatterns[index >> 3] | (1u << (index & 7)));
}

bool PatternDefined(const Wpg2ImportState* st, int32_t index) {
    if (index <= 0 || index > 0xFFFF) return false;
    return (st->definedPatterns[index >> 3] >> (index & 7)) & 1;
}

const uint8_t* BuiltinPattern(uint16_t n) { return n >= 1 && n <= 32 ? kPatterns[n - 1] : nullptr; }

int16_t LineTypeOf(uint16_t penStyle) { return penStyle < 16 ? kLineTypes[penStyle] : 1; }

// Values above 3 get the same join as 0 and 1.
int16_t JoinOf(uint8_t lineJoin) {
    static const int16_t joins[4] = {2, 2, 0, 1};
    return lineJoin < 4 ? joins[lineJoin] : 2;
}

// Caps other than 1, 2 and 10 keep the default LineEnd.
LineEnd LineEndOf(uint8_t cap) {
    LineEnd e;
    if (cap == 1) e.kind = 1;
    else if (cap == 2) e.kind = 2;
    else if (cap == 10) e = LineEnd{4, 2.0, 1.25};
    return e;
}

void SetDrawingDefaults(Wpg2ImportState* st) {
    int32_t black = ColourIndex(st, Rgb3{0, 0, 0});
    int32_t white = ColourIndex(st, Rgb3{255, 255, 255});
    st->penColour = black;
    st->lineType = 1;
    st->penWidth = 0;
    st->lineStart = LineEnd{};
    st->lineEnd = LineEnd{};
    st->join = 2;
    st->brushColour = black;
    st->brushAlpha = 0;
    st->brushBack = white;
    st->brushBackAlpha = 0;
    st->brushPattern = 0;
    st->gradientOn = false;
    st->gradientType = 0;
    st->gradientColour1 = st->gradientColour2 = 0;
    st->gradient = GradientParams{};
    st->textColour = black;
    // The picture is taken to hold no patterns yet, so the first use of each sends it again.
    for (auto& b : st->builtinPatternSent) b = false;
    for (auto& b : st->definedPatterns) b = 0;
    st->patternDefinitionSeen = false;
    st->runUnit = 1;
}

int16_t AttributeRecord(Wpg2ImportState* st) {
    if (st->firstPass) return 0;
    int16_t r = 0;
    switch (st->recordType) {
    case kPenStyle: {
        uint16_t style = 0;
        // A failed read leaves the former line type in place.
        if (!(r = ReadU16(st, &style))) st->lineType = LineTypeOf(style);
        return r;
    }
    case kPenSize: {
        int16_t width = 0;
        if (!(r = ReadI16(st, &width))) st->penWidth = width;
        return r;
    }
    case kLineCap: {
        uint8_t start = 0, end = 0;
        // Both ends are read before either is stored, so a record cut short changes neither.
        if ((r = ReadU8(st, &start)) || (r = ReadU8(st, &end))) return r;
        st->lineStart = LineEndOf(start);
        st->lineEnd = LineEndOf(end);
        return 0;
    }
    case kLineJoin: {
        uint8_t join = 0;
        if (!(r = ReadU8(st, &join))) st->join = JoinOf(join);
        return r;
    }
    case kBrushPattern:
        return ReadU16(st, &st->brushPattern);
    default:
        return 0;
    }
}

void FillSettings(Wpg2ImportState* st) {
    // An object inside a compound sends no settings of its own, so those in force stay.
    if (st->compoundDepth > 0) return;
    PVPICTURE pic = st->picture;
    uint16_t n = st->brushPattern;
    if (!(st->objectFlags & kFilled)) {
        PV_InteriorStyle(pic, 4);
    } else if (st->gradientOn) {
        const GradientBox* box = FindGradientBox(st, st->recordStart);
        double x1 = st->rect[0].x, y1 = st->rect[0].y, x2 = st->rect[1].x, y2 = st->rect[1].y;
        // The box found for this record is used only when its corners are in order; otherwise the
        // gradient spans the object's own rectangle.
        if (box && box->x1 <= box->x2 && box->y1 <= box->y2) {
            x1 = box->x1, y1 = box->y1, x2 = box->x2, y2 = box->y2;
        }
        GradientPoints g = GradientGeometry(x1, y1, x2, y2, st->gradient, st->gradientType,
                                            st->precision == 0);
        PVPoint points[2] = {ToSlot(st, g.start), ToSlot(st, g.end)};
        PV_InteriorStyle(pic, 6);
        PV_GradientFill(pic, points, st->gradientColour2, st->gradientColour1, st->gradientType);
    } else if (n == 0) {
        SolidFill(st);
    } else if (n <= 32) {
        BuiltinPatternFill(st, n);
    } else {
        // Numbers from 33 up are usable only once their definition has been marked, as the picture
        // would otherwise be pointed at a pattern it was never given.
        int32_t index = DefinedPatternIndex(n);
        if (!PatternDefined(st, index)) {
            // A pattern that no Pattern Definition has defined yet.
            SolidFill(st);
        } else {
            PV_FillColour(pic, st->brushColour);
            PV_Transparency(pic, 0);
            PV_AuxiliaryColour(pic, st->brushBack);
            PV_InteriorStyle(pic, 2);
            PV_PatternIndex(pic, index);
        }
    }
    // Sent for unfilled objects too, after every branch above.
    SendWindingRule(st);
}

void EdgeSettings(Wpg2ImportState* st) {
    if (st->compoundDepth > 0) return;
    PVPICTURE pic = st->picture;
    if (st->objectFlags & kFramed) {
        PV_EdgeVisibility(pic, 1);
        PV_EdgeColour(pic, st->penColour);
        PV_EdgeType(pic, st->lineType);
        PV_EdgeWidth(pic, st->penWidth);
        PV_EdgeJoinStyle(pic, st->join);
    } else {
        // The other edge settings may stay as they were, since a hidden edge does not use them.
        PV_EdgeVisibility(pic, 0);
    }
}

void LineSettings(Wpg2ImportState* st) {
    if (st->compoundDepth > 0) return;
    PVPICTURE pic = st->picture;
    PV_LineColour(pic, st->penColour);
    PV_LineType(pic, st->lineType);
    PV_LineWidth(pic, st->penWidth);
    // 1 selects the start of the line and 2 its end.
    PV_LineEndShape(pic, 1, st->lineStart.kind, st->lineStart.f1, st->lineStart.f2);
    PV_LineEndShape(pic, 2, st->lineEnd.kind, st->lineEnd.f1, st->lineEnd.f2);
    PV_LineJoinStyle(pic, st->join);
}

}  // namespace wpg2
