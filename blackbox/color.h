// An RGB colour with a transparent flag, sent into one of the host's colour
// objects. Embedded by fonts, lines, shadows, layouts and notes: the owner
// selects its own object and calls SendColor or FetchColor.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

class CFColor : public CFBaseChange {
public:
    // Host colour objects by colour context.
    enum : uint16_t { kObjectText = 53, kObjectBackground = 99, kObjectContext3 = 156,
                      kObjectContext4 = 157, kObjectContext5 = 158 };
    enum : uint16_t { kPropKind = 80, kPropRed = 77, kPropGreen = 78, kPropBlue = 79 };
    // Values of property 80.
    enum : uint16_t { kKindRGB = 0, kKindRevert = 99, kKindTransparent = 100 };

    CFColor();
    CFColor(const CFColor& other) = default;
    ~CFColor() = default;
    // Components, transparent flag, context and both flags.
    CFColor& operator=(const CFColor& other);
    // Components and the transparent flag.
    bool operator==(const CFColor& other) const;
    bool operator!=(const CFColor& other) const { return !(*this == other); }

    void ClearValues() override;

    // rgb as a Windows colour value: red in the low byte, then green, blue.
    // With mark, a colour that differs (or was transparent or reverting)
    // becomes changed, and the colour stops reverting. Transparent is
    // cleared in any case.
    void SetRGBL(uint32_t rgb, int16_t mark);
    void SetRGB(uint8_t r, uint8_t g, uint8_t b, int16_t mark);
    void SetRed(uint8_t r) { SetRGB(r, cGreen, cBlue, 1); }
    void SetGreen(uint8_t g) { SetRGB(cRed, g, cBlue, 1); }
    void SetBlue(uint8_t b) { SetRGB(cRed, cGreen, b, 1); }
    // Sets transparent; with mark, changed when it was not, not reverting.
    void SetTransparent(int16_t mark);
    uint32_t GetRGBL() const {
        return cRed | (static_cast<uint32_t>(cGreen) << 8) | (static_cast<uint32_t>(cBlue) << 16);
    }

    // Percentages; the components are rounded and clamped to 0-255.
    void SetCMYK(double c, double m, double y, double k);
    void GetCMYK(double* c, double* m, double* y, double* k) const;

    // Selects the colour object of cColorContext, sends, deselects. A
    // reverting colour sends nothing in a style definition or a layout.
    void SendColor(uint8_t context);
    // Reads the colour object of cColorContext (mark as for SetRGBL).
    void FetchColor(int16_t mark);
    // SELECT of the host object of cColorContext.
    void SelectColorContext() const;
    uint16_t ContextObject() const;

    uint8_t cRed;
    uint8_t cGreen;
    uint8_t cBlue;
    int16_t cbTransparent;
    uint16_t cColorContext;

protected:
    // What property 80 = 99 ("as the style says") does to this object. A
    // plain colour reverts; a line or shadow, whose flags are the whole
    // object's, only drops its colour.
    virtual void FetchedColorReverts() { SetRevertToStyle(1); }
    void ClearColor() {
        cRed = cGreen = cBlue = 0;
        cbTransparent = 0;
    }
};
