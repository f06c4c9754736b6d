// Drawing into a metafile in logical units: pens, brushes and fonts made
// once per change and selected, the DC settings written only when they
// change, and the shape, text and bitmap records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pvgdi/wmf_geometry.h"
#include "pvgdi/wmf_records.h"

namespace pvgdi::wmf {

// The value of a pen, compared to decide whether the selected one can stay. The style word holds
// the dash style combined with join and cap flags.
struct PenKey {
    uint16_t style = PS_SOLID;
    // Zero gives GDI's thinnest line, one device pixel.
    int16_t width = 0;
    uint32_t colour = 0;
    bool operator==(const PenKey& o) const { return style == o.style && width == o.width && colour == o.colour; }
};

// A default key is the null brush. For patterns the whole bitmap takes part in the comparison.
struct BrushKey {
    uint16_t style = BS_NULL;
    uint32_t colour = 0;
    uint16_t hatch = 0;
    std::vector<uint8_t> dib;  // BS_DIBPATTERN: the packed DIB
    bool operator==(const BrushKey& o) const {
        return style == o.style && colour == o.colour && hatch == o.hatch && dib == o.dib;
    }
};

struct FontKey {
    // Negative values ask GDI for the character height rather than the cell height.
    int16_t height = 0;
    int16_t escapement = 0;  // tenths of a degree
    int16_t weight = 400;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    std::string face;
    bool operator==(const FontKey& o) const {
        return height == o.height && escapement == o.escapement && weight == o.weight && italic == o.italic &&
               underline == o.underline && strikeOut == o.strikeOut && face == o.face;
    }
};

struct IRect {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
};

// Keeps a reference to the metafile, which must outlive it. The remembered state is right as long
// as the same settings and selections are not also written directly through metafile().
class Painter {
public:
    explicit Painter(Metafile& mf) : mf_(mf) {}

    void pen(const PenKey& k);
    void brush(const BrushKey& k);
    void font(const FontKey& k);
    void bkMode(uint16_t mode);
    void bkColour(uint32_t c);
    void textColour(uint32_t c);
    void textAlign(uint16_t a);
    void fillMode(uint16_t m);

    void polyline(const std::vector<IPoint>& p);
    void polygon(const std::vector<IPoint>& p);
    void polyPolygon(const std::vector<std::vector<IPoint>>& parts);
    void rectangle(const IRect& r);
    void roundRect(const IRect& r, int16_t width, int16_t height);
    void ellipse(const IRect& r);
    void arc(uint16_t function, const IRect& box, const IPoint& start, const IPoint& end);
    void moveTo(const IPoint& p);
    void text(const IPoint& at, const std::string& s);
    void stretchDib(const IRect& dest, int16_t srcWidth, int16_t srcHeight, const std::vector<uint8_t>& dib);

    Metafile& metafile() { return mf_; }

private:
    struct Selected {
        bool made = false;
        // Has a meaning once made is true.
        uint16_t slot = 0;
    };
    void replace(Selected& s, const Record& create);

    Metafile& mf_;
    Selected pen_, brush_, font_;
    PenKey penKey_;
    BrushKey brushKey_;
    FontKey fontKey_;
    // -1 lies outside the 16-bit values of the setters, so the first call for each setting is
    // written whatever its value.
    int32_t bkMode_ = -1, textAlign_ = -1, fillMode_ = -1;
    // Wider than the 32-bit colours, so that -1 differs from each of them.
    int64_t bkColour_ = -1, textColour_ = -1;
};

}  // namespace pvgdi::wmf
