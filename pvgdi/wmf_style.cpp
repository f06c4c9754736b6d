/*
 * Translates drawing attributes into the keys that Painter compares and turns into objects.
 * Colours are looked up through the State and sizes and directions go through the Mapping, so the
 * keys hold logical units and final colours. Pattern fills take a longer way: patternDib builds
 * one-bit rows and packDib puts header and colour table in front. Unlisted attribute values fall
 * back to a plain default instead of failing.
 */
#include "pvgdi/wmf_style.h"

#include <cctype>
#include <cmath>
#include <string>

namespace pvgdi::wmf {

namespace {

constexpr uint32_t kInfoHeaderSize = 40;
constexpr double kPi = 3.14159265358979323846;

uint16_t joinFlags(int32_t join) {
    switch (join) {
    case 0: return PS_JOIN_ROUND;
    case 1: return PS_JOIN_BEVEL;
    default: return PS_JOIN_MITER;
    }
}

uint16_t capFlags(int32_t kind) {
    switch (kind) {
    case 1: return PS_ENDCAP_ROUND;
    case 2: return PS_ENDCAP_SQUARE;
    default: return PS_ENDCAP_FLAT;
    }
}

int16_t penWidth(const Mapping& m, int32_t width) {
    double w = m.length(width);
    // Widths below one logical unit become 0, which GDI draws as a line one pixel wide.
    return w < 1 ? 0 : clamp16(w);
}

void put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x));
    v.push_back(static_cast<uint8_t>(x >> 8));
}

void put32(std::vector<uint8_t>& v, uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Face names as the filters declare them: "Family:Face Bold Oblique",
// "[Face Name ] BOLD ITALIC". The style words become weight and italic.
void parseFace(const std::string& declared, FontKey& k) {
    // For "Swiss:[Dutch 801 ] BOLD" the part after the colon is split at brackets and blanks into
    // Dutch, 801 and BOLD. This leaves the face "Dutch 801" with weight 700.
    std::string s = declared;
    size_t colon = s.find(':');
    if (colon != std::string::npos) s = s.substr(colon + 1);
    std::string kept;
    std::string word;
    std::vector<std::string> words;
    for (char c : s) {
        if (c == '[' || c == ']') c = ' ';
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    for (const std::string& w : words) {
        // Style words are recognised in upper or lower case and at any position; the words kept
        // for the name retain their own spelling.
        std::string u = upper(w);
        if (u == "BOLD") {
            k.weight = 700;
        } else if (u == "ITALIC" || u == "OBLIQUE") {
            k.italic = 1;
        } else if (u != "REGULAR") {
            if (!kept.empty()) kept += ' ';
            kept += w;
        }
    }
    // An empty name, or one made up of style words alone, ends here.
    k.face = kept.empty() ? "Arial" : kept;
}

}  // namespace

uint32_t colourRef(const Rgb& c) { return colorRef(c.r, c.g, c.b); }

uint16_t penStyle(int32_t t) {
    switch (t) {
    case 2:
    case -1: return PS_DASH;
    case 3:
    case -2: return PS_DOT;
    case 4:
    case -3: return PS_DASHDOT;
    case 5: return PS_DASHDOTDOT;
    default: return PS_SOLID;
    }
}

uint16_t hatchStyle(int32_t index) {
    static const uint16_t kStyles[6] = {HS_HORIZONTAL, HS_VERTICAL, HS_BDIAGONAL, HS_FDIAGONAL, HS_CROSS, HS_DIAGCROSS};
    // Index -11 becomes 0 and -16 becomes 5, the ends of the table. The remainder by 10 makes -21
    // the same as -11, while -17 gives 6 and falls back to horizontal, as do indexes above -11.
    int32_t h = -index - 11;
    if (h < 0) return HS_HORIZONTAL;
    h %= 10;
    if (h >= 6) return HS_HORIZONTAL;
    return kStyles[h];
}

PenKey linePen(const State& s, const Mapping& m) {
    PenKey k;
    // A pen has one cap style for both ends, and it is taken from the start of the line.
    k.style = static_cast<uint16_t>(penStyle(s.lineType) | joinFlags(s.lineJoin) | capFlags(s.lineStart));
    k.width = penWidth(m, s.lineWidth);
    k.colour = colourRef(s.colour(s.lineColour));
    return k;
}

PenKey edgePen(const State& s, const Mapping& m) {
    if (!s.edgeVisible) return nullPen();
    PenKey k;
    // No cap flag is added, which leaves the cap bits at zero, the round cap.
    k.style = static_cast<uint16_t>(penStyle(s.edgeType) | joinFlags(s.edgeJoin));
    k.width = penWidth(m, s.edgeWidth);
    k.colour = colourRef(s.colour(s.edgeColour));
    return k;
}

PenKey solidPen(uint32_t colour) {
    PenKey k;
    k.colour = colour;
    return k;
}

PenKey nullPen() {
    PenKey k;
    k.style = PS_NULL;
    return k;
}

BrushKey solidBrush(uint32_t colour) {
    BrushKey k;
    k.style = BS_SOLID;
    k.colour = colour;
    return k;
}

BrushKey nullBrush() { return BrushKey{}; }

BrushKey fillBrush(const State& s) {
    uint32_t fill = colourRef(s.colour(s.fillColour));
    switch (s.interiorStyle) {
    case 1: return solidBrush(fill);
    case 2: {
        const Pattern* p = s.pattern(s.patternIndex);
        // A pattern that is not found still fills the area, in the plain fill colour.
        if (!p) return solidBrush(fill);
        BrushKey k;
        k.style = BS_DIBPATTERN;
        k.dib = patternDib(*p, s.colour(s.fillColour), s.colour(s.auxColour));
        return k;
    }
    case 3: {
        BrushKey k;
        k.style = BS_HATCHED;
        k.colour = fill;
        k.hatch = hatchStyle(s.hatchIndex);
        return k;
    }
    default: return nullBrush();
    }
}

FontKey textFont(const State& s, const Mapping& m) {
    FontKey k;
    std::string face;
    // Font indexes count from 1. One outside the list leaves the name empty, and parseFace then
    // supplies its default face.
    if (s.fontIndex >= 1 && static_cast<size_t>(s.fontIndex) <= s.fonts.size()) {
        face = s.fonts[static_cast<size_t>(s.fontIndex - 1)];
    }
    parseFace(face, k);
    double h = m.length(s.charHeight);
    // The lower bound of 1 keeps tiny text from getting height 0, which GDI takes as a request for
    // its default height.
    k.height = static_cast<int16_t>(-std::max<int16_t>(1, clamp16(h)));
    Point base = m.vector(s.charBase);
    if (std::fabs(base.x) > 1e-12 || std::fabs(base.y) > 1e-12) {
        // Logical y runs down but the escapement counts counterclockwise, so y is negated. A base
        // of 0,-1 points up and gives 90 degrees, stored as 900; 0,1 gives -90, then 270 and 2700.
        double degrees = std::atan2(-base.y, base.x) * 180 / kPi;
        if (degrees < 0) degrees += 360;
        k.escapement = clamp16(degrees * 10);
        // An angle just under the full circle may reach 3600 in tenths, which is the same
        // direction as 0.
        if (k.escapement >= 3600) k.escapement = 0;
    }
    k.underline = (s.decoration >= 1 && s.decoration <= 3) ? 1 : 0;
    k.strikeOut = s.decoration == 4 ? 1 : 0;
    return k;
}

// The rows are appended as they come, so they must already have the padded length that
// cellRowBytes gives for this width and depth. At 24 bits the colours are ignored and the header
// counts none.
std::vector<uint8_t> packDib(int32_t width, int32_t height, uint16_t bits, const std::vector<Rgb>& colours,
                             const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> d;
    uint32_t rowBytes = cellRowBytes(static_cast<uint32_t>(width), bits);
    put32(d, kInfoHeaderSize);
    put32(d, static_cast<uint32_t>(width));
    put32(d, static_cast<uint32_t>(height));
    put16(d, 1);
    put16(d, bits);
    put32(d, 0);
    put32(d, rowBytes * static_cast<uint32_t>(height));
    put32(d, 0);
    put32(d, 0);
    put32(d, bits <= 8 ? static_cast<uint32_t>(colours.size()) : 0);
    put32(d, 0);
    if (bits <= 8) {
        for (const Rgb& c : colours) {
            // Table entries are stored as blue, green, red and a zero byte.
            d.push_back(c.b);
            d.push_back(c.g);
            d.push_back(c.r);
            d.push_back(0);
        }
    }
    d.insert(d.end(), rows.begin(), rows.end());
    return d;
}

std::vector<uint8_t> patternDib(const Pattern& p, const Rgb& fg, const Rgb& bg) {
    // A size that is missing or not positive counts as 8 cells.
    int32_t w = p.nx > 0 ? p.nx : 8, h = p.ny > 0 ? p.ny : 8;
    uint32_t rowBytes = cellRowBytes(static_cast<uint32_t>(w), 1);
    std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(h), 0);
    for (int32_t y = 0; y < h; ++y) {
        uint8_t* row = &rows[static_cast<size_t>(h - 1 - y) * rowBytes];  // bottom row first
        for (int32_t x = 0; x < w; ++x) {
            // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in byte 1.
            if (p.cell(x, y)) row[x / 8] = static_cast<uint8_t>(row[x / 8] | (0x80 >> (x % 8)));
        }
    }
    // A clear bit selects entry 0 and a set bit entry 1, so the background has to come first.
    return packDib(w, h, 1, {bg, fg}, rows);
}

}  // namespace pvgdi::wmf
