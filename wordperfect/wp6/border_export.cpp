// Line-style (type 66), border-style (type 68) and fill-style (type 67)
// packets and the border and fill data blocks, written for the table
// export. Multi-byte values are little-endian; lengths in WordPerfect units.
#include <cstring>

#include "blackbox/basic_layout.h"
#include "filtlib/alloc.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp_bytes.h"
#include "wordperfect/wp_packet.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

enum : uint16_t { kLineStyleType = 66, kFillStyleType = 67, kBorderStyleType = 68 };
// The largest line packet, the named one with three components, takes 22 + 6 + 39 = 67 bytes.
constexpr uint32_t kLineBuffer = 256;
// The longest fill name has 19 characters, which makes a packet of 10 + 38 + 16 = 64 bytes.
constexpr uint32_t kStyleBuffer = 512;
constexpr uint8_t kShade = 100;
constexpr int32_t kLineGap = 20;  // twips between component lines
// Has to be changed together with kLineGap, since the widths are worked out with one and the gap
// is written with the other.
constexpr uint8_t kGapUnits = 16;  // the same in WordPerfect units, as written
constexpr uint32_t kComponentEntry = 13;

// An owned zero-filled buffer of n bytes (null when memory is short).
class CBuffer {
public:
    explicit CBuffer(uint32_t n) : cp(QpNewArray<uint8_t>(n)) {
        // The packet writers set just the bytes that differ from zero and rely on this fill for
        // the others.
        if (cp != nullptr) std::memset(cp, 0, n);
    }
    ~CBuffer() { delete[] cp; }
    // Copying is barred because two objects would delete the same array.
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;
    uint8_t* cp;
};

// A colour (red in the low byte) and the shade byte.
void PutColour(uint8_t* out, uint32_t rgb) {
    out[0] = static_cast<uint8_t>(rgb & 0xFF);
    out[1] = static_cast<uint8_t>((rgb >> 8) & 0xFF);
    out[2] = static_cast<uint8_t>((rgb >> 16) & 0xFF);
    // The shade is ORed into the top byte. A colour that already carries the shade there, as
    // WriteFillStylePacket hands them out, comes out unchanged.
    out[3] = static_cast<uint8_t>((rgb >> 24) | kShade);
}

// Twips (held within 16 bits, negatives as 0) to WordPerfect units.
uint16_t Units(int32_t twips) {
    if (twips <= 0) return 0;
    // A larger value is held at the limit instead of wrapping: 70000 is converted as 65535, not as
    // 4464.
    return TwipsToWP(twips > 0xFFFF ? static_cast<uint16_t>(0xFFFF) : static_cast<uint16_t>(twips));
}

// Widens each character to two bytes, low byte first. No terminator is written, because the byte
// length stands in the word before the name.
uint8_t* PutWide(uint8_t* out, const char* s) {
    for (; *s != 0; ++s, out += 2) {
        out[0] = static_cast<uint8_t>(*s);
        out[1] = 0;
    }
    return out;
}

// Maps a range of host patterns to a fill. With a name, the name and its code are written; without
// one, the number takes the place of the name's length.
struct FillForm {
    uint8_t first, last;  // host patterns
    int16_t number;       // predefined, when name is null
    const char* name;
    uint8_t code;
};
// clang-format off
const FillForm kFillForms[] = {
    {1, 1, -9, nullptr, 0}, {3, 3, 0, nullptr, 0}, {12, 12, 0, nullptr, 0}, {4, 4, -2, nullptr, 0},
    {11, 11, -2, nullptr, 0}, {5, 5, -4, nullptr, 0}, {10, 10, -4, nullptr, 0}, {6, 6, -6, nullptr, 0},
    {9, 9, -6, nullptr, 0}, {13, 14, -6, nullptr, 0}, {42, 44, -6, nullptr, 0}, {7, 8, -8, nullptr, 0},
    {15, 20, 0, "Diagonal Lines 2", 15}, {21, 26, 0, "Diagonal Lines 1", 13},
    {27, 30, 0, "Diagonal Crosshatch", 7}, {39, 41, 0, "Diagonal Crosshatch", 7},
    {31, 34, 0, "Horizontal Lines", 8}, {35, 38, 0, "Vertical Lines", 10}, {45, 45, 0, "Mesh", 27},
    {46, 46, 0, "Weave", 24}, {64, 64, 0, "Weave", 24}, {47, 47, 0, "Bricks 2", 18}, {48, 48, 0, "Bricks 1", 19},
    {49, 53, 0, "Checkerboard", 16}, {60, 60, 0, "Checkerboard", 16}, {63, 63, 0, "Checkerboard", 16},
    {54, 54, 0, "Honeycomb", 21}, {59, 59, 0, "Honeycomb", 21}, {61, 62, 0, "Honeycomb", 21},
    {55, 55, 0, "Fish Scale", 20}, {57, 57, 0, "Fish Scale", 20}, {56, 56, 0, "Chain Link", 23},
    {58, 58, 0, "Waves", 30}, {65, 72, -1, nullptr, 0},
};
// clang-format on

const FillForm* FillFormOf(uint16_t pattern) {
    // The first range that holds the pattern wins: 29 lies in 27 to 30. A pattern in no range,
    // such as 0 or 2, gives null, and then no fill packet is written.
    for (const FillForm& f : kFillForms)
        if (pattern >= f.first && pattern <= f.last) return &f;
    return nullptr;
}

// Patterns whose host colours are the other way round.
bool SwapsColours(uint16_t p) {
    return p == 1 || (p >= 8 && p <= 14) || p == 27 || (p >= 42 && p <= 44) || (p >= 54 && p <= 58) ||
           (p >= 60 && p <= 62);
}

}  // namespace

// With a layout, the line of the given side replaces the style, width and colour arguments; with a
// null layout the arguments are used. A side other than right, top or bottom takes the left line.
// Returns the packet's number, or 0 when there is no line or no memory.
uint16_t WriteLineStylePacket(CFBasicLayout* layout, uint16_t side, uint16_t style, uint16_t width,
                              uint32_t colour, CWPState* state) {
    int32_t w = width;
    if (layout != nullptr) {
        const CFBorderLine& b = layout->cBorder;
        const CFLine& line = side == kSideRight ? b.cRight : side == kSideTop ? b.cTop : side == kSideBottom ? b.cBottom : b.cLeft;
        style = line.cLine;
        w = HostToTwips(line.cWidth);
        colour = line.GetRGBL();
    }
    if (style == CFLine::NO_LINE) return 0;
    CBuffer buffer(kLineBuffer);
    uint8_t* out = buffer.cp;
    if (out == nullptr) return 0;

    uint32_t k = 1;
    int16_t number = 0;
    bool named = false;
    int32_t parts[3] = {w, 0, 0};
    switch (style) {
    case CFLine::LINE_DOUBLE1: case CFLine::LINE_DOUBLE2: case CFLine::LINE_DBLWAVY: {
        k = 2;
        number = -1;
        // The width left after two gaps is halved, with at least 20 twips for each line. A width
        // of 100 gives two lines of 30 and stays 100; a width of 50 gives two of 20, and the total
        // grows to 80.
        const int32_t q = (w - 2 * kLineGap) / 2;
        parts[0] = parts[1] = q > 20 ? q : 20;
        w = 2 * (kLineGap + parts[0]);
        break;
    }
    case CFLine::LINE_121: {
        k = 3;
        named = true;
        // Shared out 1:2:1 after three gaps: a width of 200 gives 35, 70 and 35. When the share is
        // 20 or less, 20, 30 and 20 are used.
        const int32_t q = (w - 3 * kLineGap) / 4;
        parts[0] = q > 20 ? q : 20;
        parts[1] = q > 20 ? 2 * q : 30;
        parts[2] = parts[0];
        break;
    }
    case CFLine::LINE_31: case CFLine::LINE_13: {
        k = 2;
        number = style == CFLine::LINE_31 ? -7 : -6;
        // Shared out 1:2 after two gaps: a width of 130 gives 30 and 60. LINE_31 writes the thin
        // line first, LINE_13 the thick one.
        const int32_t q = (w - 2 * kLineGap) / 3;
        const int32_t thin = q > 20 ? q : 20, thick = q > 20 ? 2 * q : 40;
        parts[0] = style == CFLine::LINE_31 ? thin : thick;
        parts[1] = style == CFLine::LINE_31 ? thick : thin;
        break;
    }
    case CFLine::LINE_SDASH: number = -3; break;
    case CFLine::LINE_LDASH: case CFLine::LINE_LSSDASH: number = -2; break;
    default: break;  // one solid-like line
    }

    // Each size counts the bytes that follow its own two-byte field. A single unnamed line makes a
    // packet of 29 bytes and has 25 here; the named triple has 67 and 63.
    out[2] = static_cast<uint8_t>(kComponentEntry * k + (named ? 24 : 12));
    out[4] = named ? 16 : 4;
    out[7] = 1;
    uint32_t o = 10;
    if (named) {
        PutWord(out + 8, 12);
        PutWide(out + 10, "Triple");
        // The name's 12 bytes push the component part from offset 10 to 22; what follows is placed
        // relative to o.
        o = 22;
    } else {
        PutWord(out + 8, static_cast<uint16_t>(number));
    }
    out[o] = static_cast<uint8_t>(kComponentEntry * k + 4);
    PutWord(out + o + 3, Units(w));
    out[o + 5] = static_cast<uint8_t>(k);
    for (uint32_t i = 0; i < k; ++i) {
        uint8_t* e = out + o + 6 + kComponentEntry * i;
        e[0] = 11;
        PutWord(e + 3, Units(parts[i]));
        e[5] = kGapUnits;
        // The mask drops the top byte of the colour, so the shade written is exactly kShade.
        PutColour(e + 7, colour & 0xFFFFFFu);
    }
    return AddPacket(state, kLineStyleType, o + 6 + kComponentEntry * k, out, 1, 0);
}

uint16_t WriteBorderStylePacket(CFBasicLayout* layout, CWPState* state) {
    if (layout == nullptr) return 0;
    CBuffer buffer(kStyleBuffer);
    uint8_t* out = buffer.cp;
    if (out == nullptr) return 0;
    const uint16_t line = WriteLineStylePacket(layout, 0, 0, 0, 0, state);
    // One line packet serves all four sides, so its use count is raised to match the four IDs
    // written below. It has to be added first, because its number goes into this packet.
    if (CWPPacket* packet = line != 0 ? LookupPacket(state, line) : nullptr) packet->cUseCount = 4;
    const uint32_t count = line != 0 ? 4 : 0;
    out[0] = static_cast<uint8_t>(count);
    for (uint32_t i = 0; i < count; ++i) PutWord(out + 2 + 2 * i, line);
    // The fixed part of 41 bytes follows the count word and the IDs: it starts at 10 with four
    // sides and at 2 with none. Bytes 11 to 29 of it stay zero between head and tail.
    uint8_t* h = out + 2 * (count + 1);
    const uint8_t head[] = {39, 0, 4, 0, 0, 1, 0xFF, 0xFF, 31, 0, static_cast<uint8_t>(count != 0 ? 0x0F : 0)};
    std::memcpy(h, head, sizeof head);
    const uint8_t tail[] = {0, 0, 0, kShade, 0, 120, 0, 0, 0, 0, kShade};
    std::memcpy(h + 30, tail, sizeof tail);
    return AddPacket(state, kBorderStyleType, 2 * (count + 1) + 41, out, 1, 0);
}

// Besides adding the packet, it hands back the two colours in the order written, ready for
// WriteFillColoursBlock. They are left untouched when the layout is null, its pattern has no form,
// both its colours revert to the style, or memory is short.
uint16_t WriteFillStylePacket(CWPState* state, CFBasicLayout* layout, uint32_t* foreground,
                              uint32_t* background) {
    if (layout == nullptr) return 0;
    const uint16_t pattern = layout->cBackgroundPattern;
    const FillForm* form = FillFormOf(pattern);
    // Colours that are the style's, not the layout's: the layout has no
    // background of its own (the host answers such a one as solid black).
    if (form == nullptr || (layout->cColor.IsRevertToStyle() && layout->cPatternColor.IsRevertToStyle())) return 0;
    CBuffer buffer(kStyleBuffer);
    uint8_t* out = buffer.cp;
    if (out == nullptr) return 0;
    const uint32_t shade = static_cast<uint32_t>(kShade) << 24;
    uint32_t fg = layout->cPatternColor.GetRGBL() | shade;
    uint32_t bg = layout->cColor.GetRGBL() | shade;
    // Swapped before the colours are handed out, so that the packet and the colours block agree.
    if (SwapsColours(pattern)) {
        const uint32_t t = fg;
        fg = bg;
        bg = t;
    }
    if (foreground != nullptr) *foreground = fg;
    if (background != nullptr) *background = bg;
    const uint32_t nameBytes = form->name != nullptr ? 2 * static_cast<uint32_t>(std::strlen(form->name)) : 0;
    // With "Mesh" the name takes 8 bytes, so this size is 12, the one at offset 2 is 30 and the
    // packet is 34 bytes long.
    out[4] = static_cast<uint8_t>(nameBytes + 4);
    out[2] = static_cast<uint8_t>(out[4] + 18);
    out[7] = 1;
    if (form->name != nullptr) {
        PutWord(out + 8, static_cast<uint16_t>(nameBytes));
        PutWide(out + 10, form->name);
    } else {
        PutWord(out + 8, static_cast<uint16_t>(form->number));
    }
    uint8_t* f = out + 10 + nameBytes;
    f[0] = 14;
    PutColour(f + 3, fg);
    PutColour(f + 7, bg);
    f[12] = 2;
    f[15] = form->code;
    return AddPacket(state, kFillStyleType, 10 + nameBytes + 16, out, 1, 0);
}

// Writes the side mask, then the shadow, each if present, and ORs its bit into flags. The result
// counts four bytes more than are written to out: 6 for a mask alone, 11 for a shadow alone, 13
// for both, and 0 when there is nothing.
uint16_t WriteBorderBlock(CFBasicLayout* layout, uint8_t* out, uint16_t* flags, uint8_t sideMask, CWPState*) {
    uint32_t n = 0;
    if (sideMask != 0) {
        *flags = static_cast<uint16_t>(*flags | 0x8000);
        out[0] = out[1] = sideMask;
        n = 2;
    }
    const CFShadow* shadow = layout != nullptr ? &layout->cShadow : nullptr;
    if (shadow != nullptr && shadow->cLocation != CFShadow::NO_LOCATION && shadow->cDepth != CFShadow::NO_DEPTH) {
        // Stays negative for a depth kind the switch does not know, which keeps it apart from a
        // custom depth of 0.
        int32_t depth = -1;
        switch (shadow->cDepth) {
        case CFShadow::CUSTOM: depth = Units(HostToTwips(shadow->cCustomDepth)); break;
        case CFShadow::SHALLOW: depth = 50; break;
        case CFShadow::NORMAL: depth = 100; break;
        case CFShadow::DEEP: depth = 150; break;
        default: break;
        }
        // A depth of no known kind writes no shadow (a cut record would be
        // read as one).
        if (depth >= 0) {
            uint8_t* s = out + n;
            switch (shadow->cLocation) {
            case CFShadow::TOP_LEFT: s[0] = 1; break;
            case CFShadow::BOTTOM_LEFT: s[0] = 2; break;
            case CFShadow::BOTTOM_RIGHT: s[0] = 3; break;
            default: s[0] = 4; break;
            }
            PutWord(s + 1, static_cast<uint16_t>(depth));
            PutColour(s + 3, shadow->GetRGBL());
            *flags = static_cast<uint16_t>(*flags | 0x0400);
            // One byte of location, two of depth and four of colour.
            n += 7;
        }
    }
    return n != 0 ? static_cast<uint16_t>(n + 4) : 0;
}

// Writes 8 bytes and returns 12, counting four more as WriteBorderBlock does. Unlike there, flags
// is overwritten, so the caller must not pass a word whose earlier bits it still needs.
uint16_t WriteFillColoursBlock(uint8_t* out, uint16_t* flags, uint32_t foreground, uint32_t background) {
    PutColour(out, foreground);
    PutColour(out + 4, background);
    *flags = 0x8000;
    return 12;
}
