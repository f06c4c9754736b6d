// Line-style, fill-style and border-style packets and the border and fill
// data blocks, read into a host layout or a paragraph's lines.
#include <cstring>

#include "blackbox/basic_layout.h"
#include "blackbox/frame.h"
#include "blackbox/para_lines.h"
#include "wordperfect/frame_streams.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp6/style_packets.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_units.h"

namespace {

constexpr uint32_t kRGBMask = 0x00FFFFFFu;
constexpr uint16_t kMaxCornerTwips = 1440;

// Line-style packet, from the body offset B.
constexpr uint32_t kLineWidthAt = 3;
constexpr uint32_t kComponentCountAt = 5;
constexpr uint32_t kComponentsAt = 6;
constexpr uint32_t kComponentWidthAt = 3;  // from the entry's size word
constexpr uint32_t kComponentColourAt = 7;

// Fill-style packet, from B.
constexpr uint32_t kFillForegroundAt = 3;
constexpr uint32_t kFillBackgroundAt = 7;

// Border-style packet, from B.
constexpr uint32_t kChildFlagsAt = 2;
constexpr uint32_t kOwnColourFlagAt = 3;
constexpr uint32_t kCornerAt = 4;
constexpr uint32_t kInsideAt = 6;
constexpr uint32_t kOutsideAt = 14;
constexpr uint32_t kOwnColourAt = 23;
constexpr uint32_t kShadowAt = 10;  // + S

// Border data block, from its size word.
constexpr uint32_t kBlockFieldsAt = 4;
constexpr uint32_t kShadowRecord = 7;
constexpr uint16_t kFillColours = 8;  // the two colours after the flag word

struct NamedLine {
    const char* name;
    uint16_t style;
};
// clang-format off
const NamedLine kNamedLines[] = {
    {"triple", CFLine::LINE_121}, {"triple 1", CFLine::LINE_121}, {"quadruple 1", CFLine::LINE_121},
    {"quadruple 2", CFLine::LINE_121}, {"quintuple", CFLine::LINE_121}, {"thick triple", CFLine::LINE_121},
    {"triple 3", CFLine::LINE_121}, {"extra thick triple", CFLine::LINE_121}, {"triple 2", CFLine::LINE_121},
    {"thick/thin 1", CFLine::LINE_31}, {"thick/thin 2", CFLine::LINE_31}, {"thick/thin 3", CFLine::LINE_31},
    {"thin/thick 1", CFLine::LINE_13}, {"thin/thick 2", CFLine::LINE_13}, {"thin/thick 3", CFLine::LINE_13},
    {"hairline", CFLine::LINE_SOLID}, {"large dashed", CFLine::LINE_LSDASH},
    {"thick double", CFLine::LINE_DOUBLE1}, {"extra thick double", CFLine::LINE_DOUBLE1},
    {"none", CFLine::NO_LINE}, {"default", kDefaultLineStyle},
};
// The mat styles' colours, red in the low byte.
struct MatLine {
    const char* name;
    uint32_t colour;
};
const MatLine kMatLines[] = {
    {"violet mat", 0x800080u}, {"red mat", 0x0000FFu}, {"cyan mat", 0x808000u}, {"gray mat", 0xC0C0C0u},
};

struct NamedFill {
    const char* name;
    uint16_t pattern;
};
const NamedFill kNamedFills[] = {
    {"horizontal lines", CFBasicLayout::PATTERN_HORZSTRIPE1}, {"vertical lines", CFBasicLayout::PATTERN_VERTSTRIPE1},
    {"diagonal lines 1", CFBasicLayout::PATTERN_DIAGTHININV}, {"diagonal lines 2", CFBasicLayout::PATTERN_DIAGTHIN},
    {"diagonal crosshatch", CFBasicLayout::PATTERN_HATCH3}, {"checkerboard", CFBasicLayout::PATTERN_CHECKER3},
    {"chainlink", CFBasicLayout::PATTERN_HATCH4}, {"chain link", CFBasicLayout::PATTERN_HATCH4},
    {"fish scale", CFBasicLayout::PATTERN_SCALES},
    {"waves", CFBasicLayout::PATTERN_INDIAN2}, {"honeycomb", CFBasicLayout::PATTERN_SNOWFLAKE},
    {"bricks 1", CFBasicLayout::PATTERN_DIAGBRICK}, {"bricks 2", CFBasicLayout::PATTERN_BRICK},
    {"mesh", CFBasicLayout::PATTERN_HORZWEAVE}, {"weave", CFBasicLayout::PATTERN_APPLEPIE},
    {"gradient 1", CFBasicLayout::PATTERN_GRADIENT1}, {"gradient 2", CFBasicLayout::PATTERN_GRADIENT2},
    {"rectangular gradient", CFBasicLayout::PATTERN_GRADIENT4},
    {"circular gradient", CFBasicLayout::PATTERN_GRADIENT4}, {"none", CFBasicLayout::NO_PATTERN},
};
// clang-format on

CFFrame* AsFrame(CFBasicLayout* layout) {
    return layout != nullptr && layout->GetLayoutType() == CFLayoutTag::FRAME ? static_cast<CFFrame*>(layout)
                                                                              : nullptr;
}

// Where a layout's inside spacing goes: its margins, but a page's, which
// are the page margins.
CFLayoutMargins* InsideSpacingOf(CFBasicLayout* layout) {
    return layout != nullptr && layout->GetLayoutType() != CFLayoutTag::PAGE ? &layout->cMargins : nullptr;
}

int32_t HostFromWP(uint16_t wp) { return HostFromTwips(WPToTwips(wp)); }

// The packet of the ID with its head; false when it cannot be found, loaded
// or its head read.
bool StylePacket(uint16_t id, CWPDataView* data, CWPStyleHead* head) {
    return FindPacketData(id, data, nullptr) && ReadStyleHead(*data, head);
}

// The four spacing words (left, right, top, bottom) at data into margins.
bool ApplySpacing(const CWPDataView& data, CFLayoutMargins* margins) {
    uint16_t v[4];
    for (uint32_t i = 0; i < 4; ++i)
        if (!data.Word(2 * i, &v[i])) return false;
    if (margins == nullptr) return true;
    margins->SetLeft(HostFromWP(v[0]));
    margins->SetRight(HostFromWP(v[1]));
    margins->SetTop(HostFromWP(v[2]));
    margins->SetBottom(HostFromWP(v[3]));
    return true;
}

void SetCornerRadius(CFFrame* frame, uint16_t wp) {
    uint16_t twips = WPToTwips(wp);
    if (twips > kMaxCornerTwips) twips = kMaxCornerTwips;
    frame->cPercentRound = static_cast<uint16_t>(twips * 100u / kMaxCornerTwips);
    frame->SetChangeOn();
}

// A shadow record (type, depth, colour); type 0 leaves the shadow. False
// when the record does not lie in the data.
bool ApplyShadow(const CWPDataView& data, CFShadow* shadow) {
    uint8_t type = 0;
    uint16_t depth = 0;
    uint32_t colour = 0;
    if (!data.Byte(0, &type)) return false;
    if (type == 0) return true;
    if (!data.Word(1, &depth) || !data.Dword(3, &colour)) return false;
    if (shadow == nullptr) return true;
    CFShadow::shadow_location location = shadow->cLocation;
    switch (type) {
    case 1: location = CFShadow::TOP_LEFT; break;
    case 2: location = CFShadow::BOTTOM_LEFT; break;
    case 3: location = CFShadow::BOTTOM_RIGHT; break;
    case 4: location = CFShadow::TOP_RIGHT; break;
    default: break;
    }
    if (location != shadow->cLocation) {
        shadow->cLocation = location;
        shadow->SetChangeOn();
        shadow->SetRevertToStyle(0);
    }
    const int32_t host = HostFromWP(depth);
    if (host != shadow->cCustomDepth || shadow->cDepth != CFShadow::CUSTOM) {
        shadow->cCustomDepth = host;
        shadow->cDepth = CFShadow::CUSTOM;
        shadow->SetChangeOn();
        shadow->SetRevertToStyle(0);
    }
    shadow->SetRGBL(colour & kRGBMask, 1);
    return true;
}

CFShadow* ShadowOf(CFBasicLayout* layout, CFParaLines* para) {
    return layout != nullptr ? &layout->cShadow : para != nullptr ? &para->cShadow : nullptr;
}

CFBorderLine* BorderOf(CFBasicLayout* layout, CFParaLines* para) {
    return layout != nullptr ? &layout->cBorder : para != nullptr ? &para->cBorder : nullptr;
}

}  // namespace

void SetTransparentBackground(uint16_t on) {
    CWPState* state = WPState();
    if (state != nullptr && state->cpBoxOptions != nullptr) state->cpBoxOptions->cFinalWidth = on;
}

uint16_t TransparentBackground() {
    CWPState* state = WPState();
    return state != nullptr && state->cpBoxOptions != nullptr ? state->cpBoxOptions->cFinalWidth : 1;
}

void SetBorderSide(CFBasicLayout* layout, uint16_t side, uint16_t style, uint16_t width, uint32_t colour,
                   CFParaLines* para) {
    CFBorderLine* border = BorderOf(layout, para);
    if (border == nullptr) return;
    CFLine* lines[4] = {&border->cTop, &border->cLeft, &border->cBottom, &border->cRight};
    for (uint16_t i = 0; i < 4; ++i) {
        if (side != kSideAll && side != i + 1) continue;
        CFLine* line = lines[i];
        line->Set(static_cast<CFLine::style>(style), 1);
        if (width != 0) {
            const int32_t host = HostFromTwips(width);
            if (host != line->cWidth) {
                line->cWidth = host;
                line->SetChangeOn();
                line->SetRevertToStyle(0);
            }
        }
        if ((colour & kNoColour) == 0) line->SetRGBL(colour, 1);
    }
}

void LineStyleName(int16_t number, const char* name, uint32_t* colour, uint16_t* style, bool* colourGiven) {
    if (name == nullptr) {
        switch (number) {
        case 0: case -4: case -5: case -8: case -9: *style = CFLine::LINE_SOLID; break;
        case -1: *style = CFLine::LINE_DOUBLE1; break;
        case -2: case -3: *style = CFLine::LINE_SDASH; break;
        case -6: *style = CFLine::LINE_13; break;
        case -7: *style = CFLine::LINE_31; break;
        default: break;
        }
        return;
    }
    for (const MatLine& mat : kMatLines) {
        if (std::strcmp(mat.name, name) != 0) continue;
        *style = CFLine::LINE_SOLID;
        if (colour != nullptr) *colour = mat.colour;
        *colourGiven = true;
        return;
    }
    *style = CFLine::LINE_SOLID;
    for (const NamedLine& line : kNamedLines) {
        if (std::strcmp(line.name, name) == 0) {
            *style = line.style;
            return;
        }
    }
}

void ImportLineStyle(uint16_t id, uint16_t* style, uint16_t* width, uint32_t* colour) {
    CWPDataView data;
    CWPStyleHead head;
    if (!StylePacket(id, &data, &head)) return;
    *width = 0;
    bool colourGiven = false;
    LineStyleName(head.cNameSize, head.IsNamed() ? head.cName : nullptr, colour, style, &colourGiven);
    const CWPDataView body = data.From(head.cBody);
    uint16_t units = 0;
    if (!body.Word(kLineWidthAt, &units)) return;
    *width = WPToTwips(units);
    uint8_t count = 0;
    if (colourGiven || colour == nullptr || !body.Byte(kComponentCountAt, &count)) return;
    // The colour of the widest component, the first of equal widths.
    uint16_t widest = 0;
    uint32_t at = kComponentsAt;
    for (uint8_t i = 0; i < count; ++i) {
        uint16_t size = 0, lineWidth = 0;
        uint32_t value = 0;
        if (!body.Word(at, &size) || !body.Word(at + kComponentWidthAt, &lineWidth) ||
            !body.Dword(at + kComponentColourAt, &value))
            return;
        if (lineWidth > widest) {
            widest = lineWidth;
            *colour = value & kRGBMask;
        }
        at += 2u + size;
    }
}

uint16_t FillPatternName(int16_t number, const char* name) {
    if (name == nullptr) {
        switch (number) {
        case 0: case -1: return CFBasicLayout::PATTERN_10PCTDOTS;
        case -2: case -3: return CFBasicLayout::PATTERN_30PCTDOTS;
        case -4: case -5: return CFBasicLayout::PATTERN_50PCTDOTS;
        case -6: case -7: return CFBasicLayout::PATTERN_75PCTDOTS;
        case -8: return CFBasicLayout::PATTERN_90PCTDOTS;
        case -9: case -10: return CFBasicLayout::PATTERN_BACKGROUND_SOLID;
        default: return CFBasicLayout::NO_PATTERN;
        }
    }
    for (const NamedFill& fill : kNamedFills)
        if (std::strcmp(fill.name, name) == 0) return fill.pattern;
    return CFBasicLayout::PATTERN_BACKGROUND_SOLID;
}

void ImportFillStyle(CFBasicLayout* layout, uint16_t id, uint16_t* pattern) {
    CWPDataView data;
    CWPStyleHead head;
    if (layout == nullptr || !StylePacket(id, &data, &head)) return;
    uint32_t foreground = 0, background = 0;
    const CWPDataView body = data.From(head.cBody);
    if (!body.Dword(kFillForegroundAt, &foreground) || !body.Dword(kFillBackgroundAt, &background)) return;
    *pattern = FillPatternName(head.cNameSize, head.IsNamed() ? head.cName : nullptr);
    layout->SetBackgroundPattern(static_cast<CFBasicLayout::layout_pattern>(*pattern));
    layout->cPatternColor.SetRGBL(foreground & kRGBMask, 1);
    const uint32_t colour = *pattern == CFBasicLayout::PATTERN_BACKGROUND_SOLID ? foreground : background;
    layout->cColor.SetRGBL(colour & kRGBMask, 1);
    SetTransparentBackground(0);
}

void ImportBorderStyle(CFBasicLayout* layout, CFParaLines* para, uint16_t id) {
    CWPDataView data;
    CWPStyleHead head;
    if ((layout == nullptr && para == nullptr) || !StylePacket(id, &data, &head)) return;
    const CWPDataView body = data.From(head.cBody);
    uint8_t childFlags = 0, colourFlag = 0;
    if (!body.Byte(kChildFlagsAt, &childFlags) || !body.Byte(kOwnColourFlagAt, &colourFlag)) return;
    uint32_t own = kNoColour;
    if (colourFlag & 1) {
        if (!body.Dword(kOwnColourAt, &own)) return;
        own &= kRGBMask;
    }
    // Side IDs left, right, top, bottom by the child flags; bit 4 one more.
    uint16_t ids[4] = {0, 0, 0, 0};
    uint32_t shift = 0;
    for (uint16_t i = 0; i < 4; ++i) {
        if ((childFlags & (1u << i)) == 0) continue;
        head.cChildren.Take(&ids[i]);
        shift += 4;
    }
    if (childFlags & 0x10) {
        uint16_t unused = 0;
        head.cChildren.Take(&unused);
        shift += 2;
    }

    uint16_t style = CFLine::NO_LINE;
    uint16_t width = kStartLineWidth;
    uint32_t colour = 0;
    const bool hasOwn = (own & kNoColour) == 0;
    if (ids[0] == ids[1] && ids[0] == ids[2] && ids[0] == ids[3]) {
        ImportLineStyle(ids[0], &style, &width, hasOwn ? nullptr : &colour);
        SetBorderSide(layout, kSideAll, style, width, hasOwn ? own : colour, para);
    } else {
        const uint16_t sides[4] = {kSideLeft, kSideRight, kSideTop, kSideBottom};
        for (uint16_t i = 0; i < 4; ++i) {
            if (ids[i] == 0) continue;
            ImportLineStyle(ids[i], &style, &width, hasOwn ? nullptr : &colour);
            SetBorderSide(layout, sides[i], style, width, hasOwn ? own : colour, para);
        }
    }

    if (layout != nullptr) {
        if (!ApplySpacing(body.From(kInsideAt), InsideSpacingOf(layout))) return;
        if (CFFrame* frame = AsFrame(layout)) {
            uint16_t corner = 0;
            if (!body.Word(kCornerAt, &corner) || !ApplySpacing(body.From(kOutsideAt), nullptr)) return;
            ApplySpacing(body.From(kOutsideAt), ExternalMargins(frame));
            SetCornerRadius(frame, corner);
        }
    }
    ApplyShadow(body.From(kShadowAt + shift), ShadowOf(layout, para));
}

void ApplyBorderData(const CWPDataView& block, CFBasicLayout* layout, CFParaLines* para) {
    uint16_t size = 0, flags = 0;
    if (!block.Word(0, &size) || !block.Word(2, &flags)) return;
    // The fields lie in the W bytes after the flag word that the data holds.
    const CWPDataView rest = block.From(kBlockFieldsAt);
    const CWPDataView fields(rest.Bytes(0, 0), size < rest.Size() ? size : rest.Size());
    CFFrame* frame = AsFrame(layout);
    bool allColour = false;
    uint32_t at = 0;
    for (uint16_t bit = 0x8000; bit >= 0x0200; bit = static_cast<uint16_t>(bit >> 1)) {
        if ((flags & bit) == 0 || (bit == 0x0200 && !allColour)) continue;
        const uint32_t length = bit == 0x8000 || bit == 0x4000 || bit == 0x2000 ? 2
                                : bit == 0x1000 || bit == 0x0800          ? 8
                                : bit == 0x0400                           ? kShadowRecord
                                                                          : 4;
        const CWPDataView field = fields.From(at);
        if (field.Bytes(0, length) == nullptr) return;
        at += length;
        uint8_t b = 0;
        uint16_t w = 0;
        uint32_t colour = 0;
        switch (bit) {
        case 0x4000:
            field.Byte(0, &b);
            allColour = (b & 1) != 0;
            break;
        case 0x2000:
            field.Word(0, &w);
            if (frame != nullptr) SetCornerRadius(frame, w);
            break;
        case 0x1000:
            ApplySpacing(field, InsideSpacingOf(layout));
            break;
        case 0x0800:
            if (frame != nullptr) ApplySpacing(field, ExternalMargins(frame));
            break;
        case 0x0400:
            ApplyShadow(field, ShadowOf(layout, para));
            break;
        case 0x0200:
            field.Dword(0, &colour);
            if (CFBorderLine* border = BorderOf(layout, para)) {
                CFLine* lines[4] = {&border->cLeft, &border->cRight, &border->cTop, &border->cBottom};
                for (CFLine* line : lines) line->SetRGBL(colour & kRGBMask, 1);
            }
            break;
        default:  // 0x8000, the side-mask pair, is the caller's
            break;
        }
    }
}

void ImportSideLines(const CWPDataView& block, CWPIdList* ids, CFBasicLayout* layout, CFParaLines* para,
                     bool sideWithoutId) {
    uint16_t size = 0, flags = 0;
    uint8_t mask = 0;
    if (!block.Word(0, &size) || !block.Word(2, &flags) || size < 2 || (flags & 0x8000) == 0 ||
        !block.Byte(kBlockFieldsAt, &mask))
        return;
    const uint16_t sides[4] = {kSideLeft, kSideRight, kSideTop, kSideBottom};
    uint16_t style = CFLine::NO_LINE;
    uint16_t width = kStartLineWidth;
    uint32_t colour = 0;
    for (uint16_t i = 0; i < 4; ++i) {
        if ((mask & (1u << i)) == 0) continue;
        uint16_t id = 0;
        if (ids->Take(&id))
            ImportLineStyle(id, &style, &width, &colour);
        else if (sideWithoutId)
            style = CFLine::NO_LINE;
        else
            return;
        SetBorderSide(layout, sides[i], style, width, colour, para);
    }
}

void ApplyFillColours(const CWPDataView& block, CFBasicLayout* layout, uint16_t pattern) {
    uint16_t flags = 0;
    uint32_t foreground = 0, background = 0;
    uint16_t size = 0;
    if (layout == nullptr || !block.Word(0, &size) || !block.Word(2, &flags) || (flags & 0x8000) == 0) return;
    if (size < kFillColours || !block.Dword(4, &foreground) || !block.Dword(8, &background)) return;
    layout->cPatternColor.SetRGBL(foreground & kRGBMask, 1);
    const uint32_t colour = pattern == CFBasicLayout::PATTERN_BACKGROUND_SOLID ? foreground : background;
    layout->cColor.SetRGBL(colour & kRGBMask, 1);
    SetTransparentBackground(0);
}
