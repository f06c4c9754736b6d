/*
 * Translates a drop shadow between the signed x and y offsets the host holds and a location with a
 * depth. Send goes from location and depth to offsets, Fetch goes from offsets back to location
 * and depth. The flag cbCustomXY marks offsets that no single depth can express, and Send then
 * passes them on untouched. Both directions select the shadow object first and leave the colour to
 * the base class while it is selected.
 */
#include "blackbox/shadow.h"

#include "blackbox/commands.h"
#include "blackbox/units.h"

namespace {
int32_t Magnitude(int32_t v) { return v < 0 ? units::Negate(v) : v; }
}  // namespace

CFShadow::CFShadow()
    : cXShadow(0), cYShadow(0), cbCustomXY(0), cLocation(NO_LOCATION), cDepth(NO_DEPTH), cCustomDepth(0) {}

CFShadow& CFShadow::operator=(const CFShadow& other) {
    CFColor::operator=(other);
    cXShadow = other.cXShadow;
    cYShadow = other.cYShadow;
    cbCustomXY = other.cbCustomXY;
    cLocation = other.cLocation;
    cDepth = other.cDepth;
    cCustomDepth = other.cCustomDepth;
    return *this;
}

bool CFShadow::operator==(const CFShadow& other) const {
    return cXShadow == other.cXShadow && cYShadow == other.cYShadow && cbCustomXY == other.cbCustomXY &&
           cLocation == other.cLocation && cDepth == other.cDepth && cCustomDepth == other.cCustomDepth &&
           CFColor::operator==(other);
}

void CFShadow::ClearValues() {
    CFColor::ClearValues();
    cXShadow = cYShadow = 0;
    cbCustomXY = 0;
    cLocation = NO_LOCATION;
    cDepth = NO_DEPTH;
    cCustomDepth = 0;
}

bool CFShadow::DepthOffset(int32_t* offset) const {
    switch (cDepth) {
        case NO_DEPTH: *offset = 0; return true;
        case SHALLOW: *offset = kShallow; return true;
        case NORMAL: *offset = kNormal; return true;
        case DEEP: *offset = kDeep; return true;
        // The sign of a custom depth is dropped, because direction comes from the location alone.
        case CUSTOM: *offset = Magnitude(cCustomDepth); return true;
        default: return false;
    }
}

// The depth gives both magnitudes (another depth keeps the offsets'); the
// location gives the signs.
void CFShadow::ComputeOffsets() {
    int32_t x = Magnitude(cXShadow), y = Magnitude(cYShadow), depth = 0;
    // NO_DEPTH succeeds with 0 and so clears both offsets. TOP_RIGHT with NORMAL gives x 0x50000
    // and y -0x50000.
    if (DepthOffset(&depth)) x = y = depth;
    // NO_LOCATION is neither left nor top, so its offsets come out positive, as for BOTTOM_RIGHT.
    const bool left = cLocation == BOTTOM_LEFT || cLocation == TOP_LEFT;
    const bool top = cLocation == TOP_LEFT || cLocation == TOP_RIGHT;
    cXShadow = left ? -x : x;
    cYShadow = top ? -y : y;
}

void CFShadow::Send(uint8_t context) {
    SELECT(kObjectShadow);
    // Computing here would replace two different custom offsets with one shared magnitude.
    if (!cbCustomXY) ComputeOffsets();
    SETUNITPROPERTY(kPropX, cXShadow);
    SETUNITPROPERTY(kPropY, cYShadow);
    SendColor(context);
    DESELECT();
}

void CFShadow::Fetch(int16_t option) {
    (void)option;
    SELECT(kObjectShadow);
    cXShadow = GETUNITPROPERTY(kPropX, nullptr);
    cYShadow = GETUNITPROPERTY(kPropY, nullptr);
    if (cXShadow == 0 && cYShadow == 0) {
        cLocation = NO_LOCATION;
        cDepth = NO_DEPTH;
        cCustomDepth = 0;
    } else {
        // Zero counts as positive: x 0 with a negative y is TOP_RIGHT.
        if (cXShadow >= 0)
            cLocation = cYShadow >= 0 ? BOTTOM_RIGHT : TOP_RIGHT;
        else
            cLocation = cYShadow >= 0 ? BOTTOM_LEFT : TOP_LEFT;
        const int32_t x = Magnitude(cXShadow), y = Magnitude(cYShadow);
        if (x == y) {
            cbCustomXY = 0;
            // Only exact values name a fixed depth. 0x50001 becomes CUSTOM with that number as
            // cCustomDepth, from which ComputeOffsets gets the same offsets again.
            if (x == kShallow)
                cDepth = SHALLOW;
            else if (x == kNormal)
                cDepth = NORMAL;
            else if (x == kDeep)
                cDepth = DEEP;
            else {
                cDepth = CUSTOM;
                cCustomDepth = x;
            }
        } else {
            // No depth gives these offsets: keep them as they are.
            cbCustomXY = 1;
        }
        FetchColor(1);
    }
    DESELECT();
}
