// A drop shadow: offsets and colour, sent under the host's shadow object.
// The owner has selected its own object.
#pragma once

#include <cstdint>

#include "blackbox/color.h"

class CFShadow : public CFColor {
public:
    enum shadow_location : uint16_t { NO_LOCATION = 0, BOTTOM_RIGHT = 1, BOTTOM_LEFT = 2, TOP_LEFT = 3, TOP_RIGHT = 4 };
    enum shadow_depth : uint16_t { NO_DEPTH = 0, SHALLOW = 1, NORMAL = 2, DEEP = 3, CUSTOM = 4 };
    // Offsets of the fixed depths, in 1/65536 pt.
    enum : int32_t { kShallow = 0x2D999, kNormal = 0x50000, kDeep = 0x89999 };
    enum : uint16_t { kObjectShadow = 82, kPropX = 89, kPropY = 90 };

    CFShadow();
    CFShadow(const CFShadow& other) = default;
    ~CFShadow() = default;
    // The six fields, the colour and the flags.
    CFShadow& operator=(const CFShadow& other);
    // The six fields and the colour.
    bool operator==(const CFShadow& other) const;
    bool operator!=(const CFShadow& other) const { return !(*this == other); }

    void ClearValues() override;

    // Without cbCustomXY the offsets are first computed from depth and
    // location (and kept). The shadow always sends every value.
    void Send(uint8_t context);
    // Offsets, then location and depth from them; the colour when there is
    // a shadow.
    void Fetch(int16_t option);

    // The offset the depth gives (0 for NO_DEPTH); false for a value
    // outside the enumeration.
    bool DepthOffset(int32_t* offset) const;

    int32_t cXShadow;
    int32_t cYShadow;
    int16_t cbCustomXY;
    shadow_location cLocation;
    shadow_depth cDepth;
    int32_t cCustomDepth;

protected:
    void FetchedColorReverts() override { ClearColor(); }

private:
    void ComputeOffsets();
};
