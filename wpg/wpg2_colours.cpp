/*
 * Reads colour records in both passes and turns their colours into palette indexes. In the first
 * pass CollectColour gathers the distinct colours; in the second the same readers look them up
 * through ColourIndex, so the palette must be complete before that pass starts. A picture with
 * more than 256 distinct colours gets the built-in table instead, and lookups change from exact to
 * nearest match. The background is read into the state during the first pass, then written by
 * BackgroundFirst and BackgroundSecond, which both take their gradient end points from
 * GradientGeometry.
 */
#include "wpg/wpg2_colours.h"

#include <cmath>
#include <cstring>

#include "pvgdi/pvgdi9.h"
#include "wpg/output.h"
#include "wpg/wpg2_input.h"
#include "wpg/wpg2_output.h"

namespace wpg2 {
namespace {

// CollectColour copies this table whole over the palette, so it must keep exactly 256 entries.
// Entries 0 and 1 are both black; a nearest-colour search for black returns 0, since the lowest
// index wins.
const Rgb3 kBuiltinColours[256] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x12, 0x12, 0x12}, {0x24, 0x24, 0x24},
    {0x37, 0x37, 0x37}, {0x49, 0x49, 0x49}, {0x5B, 0x5B, 0x5B}, {0x6D, 0x6D, 0x6D},  // 0-7
    {0x80, 0x80, 0x80}, {0x92, 0x92, 0x92}, {0xA4, 0xA4, 0xA4}, {0xB6, 0xB6, 0xB6},
    {0xC8, 0xC8, 0xC8}, {0xDB, 0xDB, 0xDB}, {0xED, 0xED, 0xED}, {0xFF, 0xFF, 0xFF},  // 8-15
    {0x33, 0x00, 0x00}, {0x4D, 0x00, 0x00}, {0x66, 0x00, 0x00}, {0x80, 0x00, 0x00},
    {0x99, 0x00, 0x00}, {0xB3, 0x00, 0x00}, {0xCC, 0x00, 0x00}, {0xE6, 0x00, 0x00},  // 16-23
    {0xFF, 0x00, 0x00}, {0xFF, 0x1D, 0x1D}, {0xFF, 0x3A, 0x3A}, {0xFF, 0x57, 0x57},
    {0xFF, 0x75, 0x75}, {0xFF, 0x92, 0x92}, {0xFF, 0xAF, 0xAF}, {0xFF, 0xCC, 0xCC},  // 24-31
    {0x33, 0x11, 0x00}, {0x4A, 0x19, 0x00}, {0x60, 0x20, 0x00}, {0x77, 0x28, 0x00},
    {0x8E, 0x2F, 0x00}, {0xA4, 0x37, 0x00}, {0xBB, 0x3E, 0x00}, {0xD2, 0x46, 0x00},  // 32-39
    {0xE8, 0x4D, 0x00}, {0xFF, 0x55, 0x00}, {0xFF, 0x6C, 0x22}, {0xFF, 0x82, 0x44},
    {0xFF, 0x99, 0x66}, {0xFF, 0xB0, 0x88}, {0xFF, 0xC6, 0xAA}, {0xFF, 0xDD, 0xCC},  // 40-47
    {0x33, 0x22, 0x00}, {0x4A, 0x31, 0x00}, {0x60, 0x40, 0x00}, {0x77, 0x4F, 0x00},
    {0x8E, 0x5E, 0x00}, {0xA4, 0x6E, 0x00}, {0xBB, 0x7D, 0x00}, {0xD2, 0x8C, 0x00},  // 48-55
    {0xE8, 0x9B, 0x00}, {0xFF, 0xAA, 0x00}, {0xFF, 0xB5, 0x22}, {0xFF, 0xC1, 0x44},
    {0xFF, 0xCC, 0x66}, {0xFF, 0xD7, 0x88}, {0xFF, 0xE3, 0xAA}, {0xFF, 0xEE, 0xCC},  // 56-63
    {0x33, 0x33, 0x00}, {0x47, 0x47, 0x00}, {0x5C, 0x5C, 0x00}, {0x70, 0x70, 0x00},
    {0x85, 0x85, 0x00}, {0x99, 0x99, 0x00}, {0xAD, 0xAD, 0x00}, {0xC2, 0xC2, 0x00},  // 64-71
    {0xD6, 0xD6, 0x00}, {0xEB, 0xEB, 0x00}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0x29},
    {0xFF, 0xFF, 0x52}, {0xFF, 0xFF, 0x7A}, {0xFF, 0xFF, 0xA3}, {0xFF, 0xFF, 0xCC},  // 72-79
    {0x22, 0x33, 0x00}, {0x31, 0x4A, 0x00}, {0x40, 0x60, 0x00}, {0x4F, 0x77, 0x00},
    {0x5E, 0x8E, 0x00}, {0x6E, 0xA4, 0x00}, {0x7D, 0xBB, 0x00}, {0x8C, 0xD2, 0x00},  // 80-87
    {0x9B, 0xE8, 0x00}, {0xAA, 0xFF, 0x00}, {0xB5, 0xFF, 0x22}, {0xC1, 0xFF, 0x44},
    {0xCC, 0xFF, 0x66}, {0xD7, 0xFF, 0x88}, {0xE3, 0xFF, 0xAA}, {0xEE, 0xFF, 0xCC},  // 88-95
    {0x11, 0x33, 0x00}, {0x1A, 0x4D, 0x00}, {0x22, 0x66, 0x00}, {0x2B, 0x80, 0x00},
    {0x33, 0x99, 0x00}, {0x3C, 0xB3, 0x00}, {0x44, 0xCC, 0x00}, {0x4D, 0xE6, 0x00},  // 96-103
    {0x55, 0xFF, 0x00}, {0x68, 0xFF, 0x1D}, {0x7C, 0xFF, 0x3A}, {0x8F, 0xFF, 0x57},
    {0xA3, 0xFF, 0x75}, {0xB6, 0xFF, 0x92}, {0xCA, 0xFF, 0xAF}, {0xDD, 0xFF, 0xCC},  // 104-111
    {0x00, 0x33, 0x00}, {0x00, 0x50, 0x00}, {0x00, 0x6D, 0x00}, {0x00, 0x8A, 0x00},
    {0x00, 0xA8, 0x00}, {0x00, 0xC5, 0x00}, {0x00, 0xE2, 0x00}, {0x00, 0xFF, 0x00},  // 112-119
    {0x1A, 0xFF, 0x1A}, {0x33, 0xFF, 0x33}, {0x4D, 0xFF, 0x4D}, {0x66, 0xFF, 0x66},
    {0x80, 0xFF, 0x80}, {0x99, 0xFF, 0x99}, {0xB3, 0xFF, 0xB3}, {0xCC, 0xFF, 0xCC},  // 120-127
    {0x00, 0x33, 0x11}, {0x00, 0x4D, 0x1A}, {0x00, 0x66, 0x22}, {0x00, 0x80, 0x2B},
    {0x00, 0x99, 0x33}, {0x00, 0xB3, 0x3C}, {0x00, 0xCC, 0x44}, {0x00, 0xE6, 0x4D},  // 128-135
    {0x00, 0xFF, 0x55}, {0x1D, 0xFF, 0x68}, {0x3A, 0xFF, 0x7C}, {0x57, 0xFF, 0x8F},
    {0x75, 0xFF, 0xA3}, {0x92, 0xFF, 0xB6}, {0xAF, 0xFF, 0xCA}, {0xCC, 0xFF, 0xDD},  // 136-143
    {0x00, 0x33, 0x22}, {0x00, 0x4A, 0x31}, {0x00, 0x60, 0x40}, {0x00, 0x77, 0x4F},
    {0x00, 0x8E, 0x5E}, {0x00, 0xA4, 0x6E}, {0x00, 0xBB, 0x7D}, {0x00, 0xD2, 0x8C},  // 144-151
    {0x00, 0xE8, 0x9B}, {0x00, 0xFF, 0xAA}, {0x22, 0xFF, 0xB5}, {0x44, 0xFF, 0xC1},
    {0x66, 0xFF, 0xCC}, {0x88, 0xFF, 0xD7}, {0xAA, 0xFF, 0xE3}, {0xCC, 0xFF, 0xEE},  // 152-159
    {0x00, 0x33, 0x33}, {0x00, 0x4D, 0x4D}, {0x00, 0x66, 0x66}, {0x00, 0x80, 0x80},
    {0x00, 0x99, 0x99}, {0x00, 0xB3, 0xB3}, {0x00, 0xCC, 0xCC}, {0x00, 0xE6, 0xE6},  // 160-167
    {0x00, 0xFF, 0xFF}, {0x1D, 0xFF, 0xFF}, {0x3A, 0xFF, 0xFF}, {0x57, 0xFF, 0xFF},
    {0x75, 0xFF, 0xFF}, {0x92, 0xFF, 0xFF}, {0xAF, 0xFF, 0xFF}, {0xCC, 0xFF, 0xFF},  // 168-175
    {0x00, 0x1A, 0x33}, {0x00, 0x28, 0x50}, {0x00, 0x37, 0x6D}, {0x00, 0x45, 0x8A},
    {0x00, 0x54, 0xA8}, {0x00, 0x62, 0xC5}, {0x00, 0x71, 0xE2}, {0x00, 0x80, 0xFF},  // 176-183
    {0x1A, 0x8C, 0xFF}, {0x33, 0x99, 0xFF}, {0x4D, 0xA6, 0xFF}, {0x66, 0xB3, 0xFF},
    {0x80, 0xBF, 0xFF}, {0x99, 0xCC, 0xFF}, {0xB3, 0xD9, 0xFF}, {0xCC, 0xE6, 0xFF},  // 184-191
    {0x00, 0x00, 0x33}, {0x00, 0x00, 0x55}, {0x00, 0x00, 0x77}, {0x00, 0x00, 0x99},
    {0x00, 0x00, 0xBB}, {0x00, 0x00, 0xDD}, {0x00, 0x00, 0xFF}, {0x17, 0x17, 0xFF},  // 192-199
    {0x2D, 0x2D, 0xFF}, {0x44, 0x44, 0xFF}, {0x5B, 0x5B, 0xFF}, {0x71, 0x71, 0xFF},
    {0x88, 0x88, 0xFF}, {0x9F, 0x9F, 0xFF}, {0xB5, 0xB5, 0xFF}, {0xCC, 0xCC, 0xFF},  // 200-207
    {0x1A, 0x00, 0x33}, {0x26, 0x00, 0x4D}, {0x33, 0x00, 0x66}, {0x40, 0x00, 0x80},
    {0x4D, 0x00, 0x99}, {0x59, 0x00, 0xB3}, {0x66, 0x00, 0xCC}, {0x73, 0x00, 0xE6},  // 208-215
    {0x80, 0x00, 0xFF}, {0x8E, 0x1D, 0xFF}, {0x9D, 0x3A, 0xFF}, {0xAB, 0x57, 0xFF},
    {0xBA, 0x75, 0xFF}, {0xC8, 0x92, 0xFF}, {0xD7, 0xAF, 0xFF}, {0xE6, 0xCC, 0xFF},  // 216-223
    {0x33, 0x00, 0x33}, {0x4D, 0x00, 0x4D}, {0x66, 0x00, 0x66}, {0x80, 0x00, 0x80},
    {0x99, 0x00, 0x99}, {0xB3, 0x00, 0xB3}, {0xCC, 0x00, 0xCC}, {0xE6, 0x00, 0xE6},  // 224-231
    {0xFF, 0x00, 0xFF}, {0xFF, 0x1D, 0xFF}, {0xFF, 0x3A, 0xFF}, {0xFF, 0x57, 0xFF},
    {0xFF, 0x75, 0xFF}, {0xFF, 0x92, 0xFF}, {0xFF, 0xAF, 0xFF}, {0xFF, 0xCC, 0xFF},  // 232-239
    {0x33, 0x00, 0x1A}, {0x4D, 0x00, 0x26}, {0x66, 0x00, 0x33}, {0x80, 0x00, 0x40},
    {0x99, 0x00, 0x4D}, {0xB3, 0x00, 0x59}, {0xCC, 0x00, 0x66}, {0xE6, 0x00, 0x73},  // 240-247
    {0xFF, 0x00, 0x80}, {0xFF, 0x1D, 0x8E}, {0xFF, 0x3A, 0x9D}, {0xFF, 0x57, 0xAB},
    {0xFF, 0x75, 0xBA}, {0xFF, 0x92, 0xC8}, {0xFF, 0xAF, 0xD7}, {0xFF, 0xCC, 0xE6},  // 248-255
};

bool SameRgb(const Rgb3& a, const Rgb3& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The squared distance orders colours as the true distance would, so no root is needed. Its
// maximum, 3 * 255 * 255 = 195075, fits easily.
int32_t Distance(const Rgb3& a, const Rgb3& b) {
    int32_t dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// Class-3 records of the first pass: the picture background.
int16_t BackgroundRecord(Wpg2ImportState* st, bool dp) {
    uint8_t k = 0, alpha = 0;
    int16_t r = ReadU8(st, &k);
    if (r) return r;
    st->background = true;
    // Zero means one solid colour, and anything else a gradient whose type comes from k. Two
    // colours are kept for a gradient, whatever the count says.
    if (k != 0) {
        uint16_t count = 0;
        st->backgroundKind = 6;
        st->backgroundType = GradientTypeOf(k);
        if ((r = ReadU16(st, &count))) return r;
        if ((r = ReadRgb(st, dp, &st->backColour1, &alpha))) return r;
        if ((r = ReadRgb(st, dp, &st->backColour2, &alpha))) return r;
        // ReadRgb does not collect colours as ReadColour does, so this is done here; without it
        // BackgroundSecond could not find their indexes in an exact palette.
        CollectColour(st, st->backColour1);
        CollectColour(st, st->backColour2);
    } else {
        st->backgroundKind = 1;
        if ((r = ReadRgb(st, dp, &st->backColour1, &alpha))) return r;
        CollectColour(st, st->backColour1);
    }
    return 0;
}

// The order of the reads is the order in the record. A failed read skips the rest, and the fields
// after it keep their old values.
int16_t ReadGradientParams(Wpg2ImportState* st, GradientParams* g) {
    int16_t r = ReadFixed(st, &g->angle);
    if (!r) r = ReadU16(st, &g->xOffset);
    if (!r) r = ReadU16(st, &g->yOffset);
    if (!r) r = ReadU8(st, &g->extra);
    return r;
}

// Only gathers colours and notes whether the current brush is a gradient. The null outputs are
// fine because ReadColour stores nothing through them in the first pass.
int16_t BrushForeFirstPass(Wpg2ImportState* st, bool dp) {
    uint8_t k = 0;
    int16_t r = ReadU8(st, &k);
    if (r) return r;
    if (k == 0) {
        st->scanGradientBrush = false;
        return ReadColour(st, dp, nullptr, nullptr);
    }
    uint16_t count = 0;
    if ((r = ReadU16(st, &count))) return r;
    st->scanGradientBrush = true;
    // Every colour of the gradient is collected, although the second pass uses just the first two,
    // so unused ones also take up palette entries.
    for (uint16_t i = 0; i < count; ++i)
        if ((r = ReadColour(st, dp, nullptr, nullptr))) return r;
    return 0;
}

// Text follows the brush: it takes the solid colour, or the first colour of a gradient. A gradient
// leaves brushColour and brushAlpha as they were, and a later solid record turns the gradient off.
int16_t BrushForeSecondPass(Wpg2ImportState* st, bool dp) {
    uint8_t k = 0, alpha = 0;
    int16_t r = ReadU8(st, &k);
    if (r) return r;
    if (k == 0) {
        st->gradientOn = false;
        if ((r = ReadColour(st, dp, &st->brushColour, &st->brushAlpha))) return r;
        st->textColour = st->brushColour;
        return 0;
    }
    uint16_t count = 0;
    st->gradientType = GradientTypeOf(k);
    if ((r = ReadU16(st, &count))) return r;
    st->gradientOn = true;
    if ((r = ReadColour(st, dp, &st->gradientColour1, &alpha))) return r;
    if ((r = ReadColour(st, dp, &st->gradientColour2, &alpha))) return r;
    st->textColour = st->gradientColour1;
    return 0;
}

}  // namespace

// The mask keeps any index inside the table: 300 becomes 44.
const Rgb3& BuiltinColour(uint16_t index) { return kBuiltinColours[index & 0xFF]; }

// Duplicates add nothing, so the palette keeps the order of first appearance. The 257th distinct
// colour discards the collected ones for the built-in table, and from then on the palette is
// fixed. Indexes handed out before that switch would point to other colours, which is why
// ReadColour asks for none in the first pass.
void CollectColour(Wpg2ImportState* st, Rgb3 c) {
    if (st->paletteFull) return;
    for (uint16_t i = 0; i < st->paletteCount; ++i)
        if (SameRgb(st->palette[i], c)) return;
    if (st->paletteCount < 256) {
        st->palette[st->paletteCount++] = c;
        return;
    }
    std::memcpy(st->palette, kBuiltinColours, sizeof kBuiltinColours);
    st->paletteCount = 256;
    st->paletteFull = true;
}

int32_t ColourIndex(const Wpg2ImportState* st, Rgb3 c) {
    if (!st->paletteFull) {
        for (uint16_t i = 0; i < st->paletteCount; ++i)
            if (SameRgb(st->palette[i], c)) return i;
        // A colour that was never collected falls back to index 0.
        return 0;
    }
    int32_t best = 0;
    int32_t bestDistance = Distance(st->palette[0], c);
    // Stops early on an exact match, and the strict comparison below keeps the lowest index on a
    // tie. In the built-in table, grey 0x18 lies at distance 108 from entry 2 and 432 from entry
    // 3, so it gives 2.
    for (uint16_t i = 1; i < 256 && bestDistance != 0; ++i) {
        int32_t d = Distance(st->palette[i], c);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

int16_t ReadRgb(Wpg2ImportState* st, bool dp, Rgb3* c, uint8_t* alpha) {
    uint8_t v[4];
    if (dp) {
        uint16_t w[4];
        for (auto& x : w)
            if (int16_t r = ReadU16(st, &x)) return r;
        // Only the high byte of a 16-bit component is kept: 0x80FF becomes 0x80.
        for (int i = 0; i < 4; ++i) v[i] = static_cast<uint8_t>(w[i] >> 8);
    } else if (int16_t r = ReadBytes(st, v, 4)) {
        return r;
    }
    // The outputs are written only after all four components were read, so a failed read leaves
    // them unchanged.
    c->r = v[0];
    c->g = v[1];
    c->b = v[2];
    *alpha = v[3];
    return 0;
}

int16_t ReadColour(Wpg2ImportState* st, bool dp, int32_t* index, uint8_t* alpha) {
    Rgb3 c;
    uint8_t a = 0;
    int16_t r = ReadRgb(st, dp, &c, &a);
    if (r) return r;
    // The first pass collects the colour and returns before the outputs, which callers must not
    // expect to be set. In the second, either pointer may be null when its value is not wanted.
    if (st->firstPass) {
        CollectColour(st, c);
        return 0;
    }
    if (index) *index = ColourIndex(st, c);
    if (alpha) *alpha = a;
    return 0;
}

// Colours already present are not added twice. If one of these is the 257th, the built-in table
// takes over, and it holds both, at 0 and 15.
void AddBlackAndWhite(Wpg2ImportState* st) {
    CollectColour(st, Rgb3{0, 0, 0});
    CollectColour(st, Rgb3{255, 255, 255});
}

// GradientGeometry treats results 0 and 2 as gradients around a centre and 3 as one along a line.
// Kinds 1 and above 10 fall into the last group.
int16_t GradientTypeOf(uint8_t k) {
    if (k == 2 || (k >= 7 && k <= 10)) return 2;
    if (k >= 3 && k <= 6) return 0;
    return 3;
}

int16_t ColourRecord(Wpg2ImportState* st) {
    uint8_t type = st->recordType;
    bool dp = type == kDpPenForeColor || type == kDpBrushGradient || type == kDpBrushForeColor ||
              type == kDpBrushBackColor;
    bool class3 = st->recordClass == 3;
    uint8_t alpha = 0;
    switch (type) {
    case kPenForeColor:
    case kDpPenForeColor:
        if (class3) return 0;
        // Read in both passes: collected in the first, turned into an index in the second. The
        // alpha is read but not kept.
        return ReadColour(st, dp, &st->penColour, &alpha);
    case kBrushBackColor:
    case kDpBrushBackColor:
        if (class3 && st->firstPass) return 0;
        return ReadColour(st, dp, &st->brushBack, &st->brushBackAlpha);
    case kBrushGradient:
    case kDpBrushGradient:
        // Background parameters are needed when the first pass ends, so they are read there. Those
        // of a brush hold no colours to collect and can wait for the second pass.
        if (class3) return st->firstPass ? ReadGradientParams(st, &st->backGradient) : 0;
        return st->firstPass ? 0 : ReadGradientParams(st, &st->gradient);
    case kBrushForeColor:
    case kDpBrushForeColor:
        // A background colour record counts in the first pass only, while a brush record is read
        // in both, by a separate routine for each.
        if (class3) return st->firstPass ? BackgroundRecord(st, dp) : 0;
        return st->firstPass ? BrushForeFirstPass(st, dp) : BrushForeSecondPass(st, dp);
    default:
        return 0;
    }
}

GradientPoints GradientGeometry(double x1, double y1, double x2, double y2,
                                const GradientParams& g, int16_t type, bool integer) {
    GradientPoints out;
    // Offsets become percentages, with 65500 as 100, so 32750 is 50. The y offset is turned round:
    // 0 gives 100 percent, the y2 side.
    double e = g.xOffset / 655.0;
    double f = (65500.0 - g.yOffset) / 655.0;
    double a = g.angle;
    if (type == 0 || type == 2) {
        double dx = e - 50, dy = f - 50;
        // Grows the rectangle on one side so that its centre lands on the offset point. For x from
        // 0 to 100 and e = 75, wx is 50, x2 becomes 150 and the centre is 75; with e = 25, x1
        // becomes -50 and the centre 25.
        double wx = 0.01 * 2 * (x2 - x1) * dx;
        double wy = 0.01 * 2 * (y2 - y1) * dy;
        if (dx > 0) x2 += wx; else x1 += wx;
        if (dy > 0) y2 += wy; else y1 += wy;
        Pt centre{(x1 + x2) / 2, (y1 + y2) / 2};
        out.start = centre;
        if (type == 0) {
            out.end = Pt{x2, y2};
        } else {
            if (a < 0) a += 360;
            // Rounds to whole degrees and folds into a quarter turn: -30.2 becomes 329.8, then
            // 330, then 60. The negative case is lifted first because the remainder would
            // otherwise be negative.
            int32_t c = static_cast<int32_t>(a + 0.5) % 90;
            double h = std::fmax(x2 - centre.x, y2 - centre.y);
            // Slope 0 needs its own case, since the formula below would give the corner at cy - h
            // instead of cy + h.
            if (c == 0) {
                out.end = Pt{centre.x + h, centre.y + h};
            } else {
                double t = std::tan(c * 3.14159 / 180);
                // Foot of the perpendicular from (cx + h, cy + h) onto the
                // line of slope t through (cx + h, cy - h).
                double s = 2 * h * t / (1 + t * t);
                // With the centre at (0, 0), h = 10 and 45 degrees, t is 1 and s is 10, so the end
                // is (20, 0).
                out.end = Pt{centre.x + h + s, centre.y - h + s * t};
            }
        }
    } else {
        Pt o{x1 + (x2 - x1) * e * 0.01, y1 + (y2 - y1) * f * 0.01};
        if (a < 0) a += 360;
        // Folding to a half turn makes opposite angles give the same line, with the same start and
        // end.
        int32_t m = static_cast<int32_t>(a + 0.5) % 180;
        double rad = m * 3.14159 / 180;
        // The gradient runs at right angles to the given angle: 0 degrees gives the direction (0,
        // 1).
        double ux = -std::sin(rad), uy = std::cos(rad);
        const double cx[4] = {x1, x2, x1, x2};
        const double cy[4] = {y1, y1, y2, y2};
        double best = -1e300;
        for (int i = 0; i < 4; ++i) {
            // Projects each corner onto the direction; the largest value is how far the line must
            // reach to cover the rectangle on the end side.
            double s = (cx[i] - o.x) * ux + (cy[i] - o.y) * uy;
            if (s > best) best = s;
        }
        out.end = Pt{o.x + best * ux, o.y + best * uy};
        // The start mirrors the end through the offset point. For a square from 0 to 100 with
        // offsets of 50 percent and angle 0, best is 50, the end (50, 100) and the start (50, 0).
        out.start = Pt{2 * o.x - out.end.x, 2 * o.y - out.end.y};
    }
    if (integer) {
        out.start = Pt{static_cast<double>(ClampToInt16(out.start.x)),
                       static_cast<double>(ClampToInt16(out.start.y))};
        out.end = Pt{static_cast<double>(ClampToInt16(out.end.x)),
                     static_cast<double>(ClampToInt16(out.end.y))};
    }
    return out;
}

void BackgroundFirst(Wpg2ImportState* st) {
    if (!st->background) return;
    if (st->backgroundKind == 6) {
        // Integer points are asked for whatever the precision, because the record stores them as
        // 16-bit words.
        GradientPoints g = GradientGeometry(st->rect[0].x, st->rect[0].y, st->rect[1].x,
                                            st->rect[1].y, st->backGradient, st->backgroundType,
                                            true);
        uint8_t record[18];
        const Rgb3& c2 = st->backColour2;
        const Rgb3& c1 = st->backColour1;
        // Six colour bytes and six words make the 18 bytes. The second colour goes first, the same
        // order as in the fill of BackgroundSecond.
        record[0] = c2.r, record[1] = c2.g, record[2] = c2.b;
        record[3] = c1.r, record[4] = c1.g, record[5] = c1.b;
        const int16_t words[6] = {ClampToInt16(g.start.x), ClampToInt16(g.start.y),
                                  ClampToInt16(g.end.x),   ClampToInt16(g.end.y),
                                  6,                       st->backgroundType};
        for (int i = 0; i < 6; ++i) {
            // Writes the low byte first on any machine: 300 is stored as 0x2C, 0x01. The cast to
            // unsigned keeps the bits of negative coordinates.
            uint16_t w = static_cast<uint16_t>(words[i]);
            record[6 + 2 * i] = static_cast<uint8_t>(w & 0xFF);
            record[7 + 2 * i] = static_cast<uint8_t>(w >> 8);
        }
        PV_Escape(st->picture, -45, 18, record);
        const uint8_t rgb[3] = {c2.r, c2.g, c2.b};
        wpg::SetBackgroundColour(st->setup, rgb);
    } else {
        const uint8_t rgb[3] = {st->backColour1.r, st->backColour1.g, st->backColour1.b};
        wpg::SetBackgroundColour(st->setup, rgb);
    }
}

// Draws the gradient as a filled rectangle over the whole picture area, so it must come before the
// shapes or it would cover them. A solid background needs nothing here, as BackgroundFirst has
// already set it.
void BackgroundSecond(Wpg2ImportState* st) {
    if (!st->background || st->backgroundKind != 6) return;
    int16_t answer = PV_InquireElement(st->picture, PV_EL_ESCAPE, -45);
    // With either answer the rectangle is left out, and the gradient rests on the escape from
    // BackgroundFirst.
    if (answer == 1 || answer == 2) return;
    GradientPoints g = GradientGeometry(st->rect[0].x, st->rect[0].y, st->rect[1].x, st->rect[1].y,
                                        st->backGradient, st->backgroundType, st->precision == 0);
    PVPoint points[2] = {ToSlot(st, g.start), ToSlot(st, g.end)};
    PV_InteriorStyle(st->picture, 6);
    PV_GradientFill(st->picture, points, ColourIndex(st, st->backColour2),
                    ColourIndex(st, st->backColour1), st->backgroundType);
    // Keeps an outline off the background. Neither this nor the interior style is put back, so
    // later shapes must make their own settings.
    PV_EdgeVisibility(st->picture, 0);
    PVPoint corners[2] = {ToSlot(st, st->rect[0]), ToSlot(st, st->rect[1])};
    PV_Rectangle(st->picture, corners);
}

}  // namespace wpg2
