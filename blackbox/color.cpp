/*
 * Holds one colour that is RGB, transparent or taken from the style, and exchanges it with the
 * host. The setters record a change only when asked to mark it, so a fetch can fill in values
 * without making them count as edits. Sending and fetching both select the object for the colour's
 * context first and deselect it at the end. CMYK is only a view, converted to and from the stored
 * RGB.
 */
#include "blackbox/color.h"

#include <algorithm>

#include "blackbox/commands.h"
#include "blackbox/units.h"

CFColor::CFColor() : cRed(0), cGreen(0), cBlue(0), cbTransparent(0), cColorContext(0) {}

CFColor& CFColor::operator=(const CFColor& other) {
    CFBaseChange::operator=(other);
    cRed = other.cRed;
    cGreen = other.cGreen;
    cBlue = other.cBlue;
    cbTransparent = other.cbTransparent;
    cColorContext = other.cColorContext;
    return *this;
}

// The context and the change flags are not compared, but the RGB values are, even when both
// colours are transparent.
bool CFColor::operator==(const CFColor& other) const {
    return cRed == other.cRed && cGreen == other.cGreen && cBlue == other.cBlue &&
           (cbTransparent != 0) == (other.cbTransparent != 0);
}

void CFColor::ClearValues() { ClearColor(); }

void CFColor::SetRGBL(uint32_t rgb, int16_t mark) {
    // Red is the low byte: 0x0000FF is pure red.
    SetRGB(static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16), mark);
}

void CFColor::SetRGB(uint8_t r, uint8_t g, uint8_t b, int16_t mark) {
    if (mark) {
        // The comparison must come before the revert flag and the old components are overwritten;
        // leaving the style counts as a change even when the RGB values are equal.
        if (r != cRed || g != cGreen || b != cBlue || cbTransparent || cbRevertToStyle) SetChangeOn();
        SetRevertToStyle(0);
    }
    cRed = r;
    cGreen = g;
    cBlue = b;
    cbTransparent = 0;
}

void CFColor::SetTransparent(int16_t mark) {
    if (mark) {
        if (!cbTransparent || cbRevertToStyle) SetChangeOn();
        SetRevertToStyle(0);
    }
    // The RGB values stay as they were beneath the transparency.
    cbTransparent = 1;
}

namespace {
// One component from the ink of its own colour and the black, in percent.
uint8_t Component(double ink, double black) {
    // Ink 20 with black 30 leaves 50 percent light: 50 * 255 / 100 + 0.5 = 128.
    const double sum = ink + black;
    if (!(sum <= 100)) return 0;  // also NaN
    return units::ClampByte((100 - sum) * 255 / 100 + 0.5);
}
}  // namespace

void CFColor::SetCMYK(double c, double m, double y, double k) {
    SetRGB(Component(c, k), Component(m, k), Component(y, k), 1);
}

void CFColor::GetCMYK(double* c, double* m, double* y, double* k) const {
    const int32_t cyan = 255 - cRed, magenta = 255 - cGreen, yellow = 255 - cBlue;
    // Black is the part all three inks share. Pure red gives 0, 100, 100, 0 and black gives 0, 0,
    // 0, 100.
    const int32_t black = std::min(cyan, std::min(magenta, yellow));
    if (c) *c = (cyan - black) * 100.0 / 255;
    if (m) *m = (magenta - black) * 100.0 / 255;
    if (y) *y = (yellow - black) * 100.0 / 255;
    if (k) *k = black * 100.0 / 255;
}

uint16_t CFColor::ContextObject() const {
    switch (cColorContext) {
        case 2: return kObjectBackground;
        case 3: return kObjectContext3;
        case 4: return kObjectContext4;
        case 5: return kObjectContext5;
        default: return kObjectText;
    }
}

void CFColor::SelectColorContext() const { SELECT(ContextObject()); }

void CFColor::SendColor(uint8_t context) {
    // A reverting colour sends nothing at all in these two contexts, not even the selection.
    if (cbRevertToStyle && (context == sendcontext::kStyleMember || context == sendcontext::kLayout)) return;
    SelectColorContext();
    if (cbRevertToStyle) {
        SENDREVERT(0);
    } else if (cbTransparent) {
        SETSIMPLEPROPERTY(kPropKind, kKindTransparent);
    } else {
        SETSIMPLEPROPERTY(kPropKind, kKindRGB);
        // Multiplying by 257 repeats the byte in both halves of the word: 0x80 becomes 0x8080 and
        // 255 becomes 65535. FetchColor gets the byte back by keeping the low half.
        SETSIMPLEPROPERTY(kPropRed, static_cast<uint16_t>(cRed * 257));
        SETSIMPLEPROPERTY(kPropGreen, static_cast<uint16_t>(cGreen * 257));
        SETSIMPLEPROPERTY(kPropBlue, static_cast<uint16_t>(cBlue * 257));
    }
    DESELECT();
}

void CFColor::FetchColor(int16_t mark) {
    SelectColorContext();
    const uint16_t kind = GETSIMPLEPROPERTY(kPropKind);
    switch (kind) {
        case kKindRGB: {
            const uint8_t r = static_cast<uint8_t>(GETSIMPLEPROPERTY(kPropRed));
            const uint8_t g = static_cast<uint8_t>(GETSIMPLEPROPERTY(kPropGreen));
            const uint8_t b = static_cast<uint8_t>(GETSIMPLEPROPERTY(kPropBlue));
            SetRGB(r, g, b, mark);
            break;
        }
        // Kinds 1 to 8 are fixed colours, written with red in the low byte, so kind 6 is red and
        // kind 8 blue.
        case 1: SetRGBL(0x000000, mark); break;
        case 2: SetRGBL(0xFFFFFF, mark); break;
        case 3: SetRGBL(0x808080, mark); break;
        case 4: SetRGBL(0xC0C0C0, mark); break;
        case 5: SetRGBL(0x404040, mark); break;
        case 6: SetRGBL(0x0000FF, mark); break;
        case 7: SetRGBL(0x00FF00, mark); break;
        case 8: SetRGBL(0xFF0000, mark); break;
        case kKindRevert: FetchedColorReverts(); break;
        case kKindTransparent: SetTransparent(mark); break;
        // An unknown kind leaves the colour untouched, but the selection is still closed below.
        default: break;
    }
    DESELECT();
}
