/*
 * Translates a paragraph's alignment between the node and the host's alignment object. Send
 * selects that object and writes a host code, plus a position for the numeric alignments; Fetch
 * reads them back and stores the alignment through Set, which looks after the change and revert
 * flags. The host's numbers part from the enum's above JUSTIFY: NUMERICLEFT is 5 here and 6 there.
 */
#include "blackbox/alignment.h"

#include "blackbox/commands.h"

namespace {

constexpr uint16_t kObjAlignment = 146;
constexpr uint16_t kPropAlignment = 146;
constexpr uint16_t kPropPosition = 103;

}  // namespace

void CFAlignment::Set(alignment a) {
    if (a == cAlignment) return;
    SetChangeOn();
    if (a != NOALIGNMENT) SetRevertToStyle(0);
    cAlignment = a;
}

void CFAlignment::Send(uint8_t streamType) {
    SELECT(kObjAlignment);
    uint16_t code = 0;
    switch (cAlignment) {
        case NOALIGNMENT:
            if (streamType != sendcontext::kStyleMember) SENDREVERT(0);
            break;
        case LEFT: code = 1; break;
        case RIGHT: code = 2; break;
        case CENTER: code = 3; break;
        case JUSTIFY: code = 4; break;
        case NUMERICLEFT: code = 6; break;
        case NUMERICRIGHT: code = 7; break;
    }
    if (code) {
        SETSIMPLEPROPERTY(kPropAlignment, code);
        if (code >= 6) SETUNITPROPERTY(kPropPosition, cPosition);
    }
    DESELECT();
}

void CFAlignment::Fetch(int16_t all) {
    SELECT(kObjAlignment);
    // With all at zero, a why answer other than 1 just makes the node revert; this early return
    // needs its own DESELECT to balance the SELECT above.
    if (!all && GETWHYPROPERTY(kPropAlignment) != 1) {
        SetRevertToStyle(1);
        DESELECT();
        return;
    }
    const uint16_t code = GETSIMPLEPROPERTY(kPropAlignment);
    // Codes 1-7 in host order; 5 is a second justify.
    static const alignment kFromHost[] = {NOALIGNMENT, LEFT, RIGHT, CENTER, JUSTIFY, JUSTIFY, NUMERICLEFT, NUMERICRIGHT};
    // These two codes turn reverting on and clear the position, but cAlignment keeps its earlier
    // value.
    if (code == 0 || code == 255) {
        cPosition = 0;
        SetRevertToStyle(1);
    } else if (code <= 7) {
        cPosition = 0;
        Set(kFromHost[code]);
        if (code >= 6) cPosition = GETUNITPROPERTY(kPropPosition, nullptr);
    }
    // Any other code leaves the node as it was.
    DESELECT();
}

CFAlignment& CFAlignment::operator=(const CFAlignment& other) {
    cAlignment = other.cAlignment;
    cPercentage = other.cPercentage;
    cPosition = other.cPosition;
    CFBaseChange::operator=(other);
    return *this;
}

bool CFAlignment::operator==(const CFAlignment& other) const {
    return cAlignment == other.cAlignment && cPercentage == other.cPercentage && cPosition == other.cPosition;
}
