/*
 * Carries the lines around a paragraph to and from host object 37, as one node with a border and a
 * shadow as child nodes. The three share their state: one changed part makes the whole changed,
 * while one part with its own values is enough to stop it reverting. Fetching compares each length
 * and distance with the stored one and marks the node only on a difference. Sending consults the
 * flags for border and shadow, but puts the lengths and distances together in one command block.
 */
#include "blackbox/para_lines.h"

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"

namespace {

enum : uint16_t {
    kObjParaLines = 37,
    kPropLocal = 415,  // why: the paragraph sets its lines itself
    kPropSpaceAbove = 15,
    kPropSpaceBelow = 17,
    kPropSpaceLeft = 14,
    kPropSpaceRight = 16,
    kPropLengthAbove = 416,
    kPropLengthBelow = 419,
    kPropLengthRight = 472,
    kPropCustomAbove = 175,
    kPropCustomBelow = 176,
};

enum : uint16_t { kWhyLocal = 1 };

// Host length codes.
enum : uint16_t { kHostText = 2, kHostMargin = 3, kHostOther = 4 };

}  // namespace

CFParaLines::CFParaLines()
    : cLengthAbove(MARGIN),
      cLengthBelow(MARGIN),
      cLengthRight(MARGIN),
      cCustomAbove(0),
      cCustomBelow(0),
      cSpaceAbove(0),
      cSpaceBelow(0),
      cSpaceLeft(0),
      cSpaceRight(0) {
    ClearValues();
}

void CFParaLines::ClearValues() {
    cLengthAbove = cLengthBelow = cLengthRight = MARGIN;
    cCustomAbove = cCustomBelow = 0;
    cSpaceAbove = cSpaceBelow = cSpaceLeft = cSpaceRight = 0;
    cBorder.ClearValues();
    cShadow.ClearValues();
    // Comes last, so the node ends unchanged whatever clearing did to the flags of the border and
    // the shadow.
    SetChangeOff();
}

void CFParaLines::SetChangeOff() {
    CFBaseChange::SetChangeOff();
    cBorder.SetChangeOff();
    cShadow.SetChangeOff();
}

int16_t CFParaLines::ChangeOn() {
    return (cbChanged || cBorder.ChangeOn() || cShadow.ChangeOn()) ? 1 : 0;
}

int16_t CFParaLines::IsRevertToStyle() {
    return (cbRevertToStyle && cBorder.IsRevertToStyle() && cShadow.IsRevertToStyle()) ? 1 : 0;
}

// Going back to the style clears every part and leaves the node changed,
// so that the next send tells the host (ClearValues alone switches the
// change flags off).
void CFParaLines::SetRevertToStyle(int16_t on) {
    if (!on) {
        CFBaseChange::SetRevertToStyle(0);
        cBorder.SetRevertToStyle(0);
        cShadow.SetRevertToStyle(0);
        return;
    }
    // A node whose parts all revert already is left alone: nothing is cleared and it is not marked
    // changed again.
    if (IsRevertToStyle()) return;
    cbRevertToStyle = 1;
    cBorder.SetRevertToStyle(1);
    cShadow.SetRevertToStyle(1);
    ClearValues();
    SetChangeOn();
}

CFParaLines& CFParaLines::operator=(const CFParaLines& other) {
    if (this == &other) return *this;
    CFBaseChange::operator=(other);
    cLengthAbove = other.cLengthAbove;
    cLengthBelow = other.cLengthBelow;
    cLengthRight = other.cLengthRight;
    cCustomAbove = other.cCustomAbove;
    cCustomBelow = other.cCustomBelow;
    cSpaceAbove = other.cSpaceAbove;
    cSpaceBelow = other.cSpaceBelow;
    cSpaceLeft = other.cSpaceLeft;
    cSpaceRight = other.cSpaceRight;
    cShadow = other.cShadow;
    cBorder = other.cBorder;
    return *this;
}

// The node's own change and revert flags take no part in the comparison.
bool CFParaLines::operator==(const CFParaLines& other) const {
    return cLengthAbove == other.cLengthAbove && cLengthBelow == other.cLengthBelow &&
           cLengthRight == other.cLengthRight && cCustomAbove == other.cCustomAbove &&
           cCustomBelow == other.cCustomBelow && cSpaceAbove == other.cSpaceAbove &&
           cSpaceBelow == other.cSpaceBelow && cSpaceLeft == other.cSpaceLeft &&
           cSpaceRight == other.cSpaceRight && cShadow == other.cShadow && cBorder == other.cBorder;
}

void CFParaLines::Send(uint8_t streamType, int16_t all) {
    SELECT(kObjParaLines);
    // A style definition has to spell out its values, so there the revert is passed over and the
    // code below runs.
    if (IsRevertToStyle() && streamType != sendcontext::kStyleMember) {
        SENDREVERT(0);
        DESELECT();
        return;
    }
    if (all || cBorder.ChangeOn()) cBorder.Send(streamType, all);
    // For the shadow, all only decides whether it is sent; unlike the border's Send, this call
    // does not receive it.
    if (all || cShadow.ChangeOn()) cShadow.Send(streamType);

    // Lengths and distances have no change flags of their own, so there is nothing to pick from
    // and each send gathers them between this call and FINISHSETALLCOMMAND.
    CCmdLog* block = STARTSETALLCOMMAND();
    SETUNITPROPERTYINCOMMAND(block, kPropSpaceAbove, cSpaceAbove);
    SETUNITPROPERTYINCOMMAND(block, kPropSpaceBelow, cSpaceBelow);
    SETUNITPROPERTYINCOMMAND(block, kPropSpaceLeft, cSpaceLeft);
    SETUNITPROPERTYINCOMMAND(block, kPropSpaceRight, cSpaceRight);
    const struct {
        length value;
        uint16_t property, customProperty;
        int32_t custom;
    } lines[] = {
        {cLengthAbove, kPropLengthAbove, kPropCustomAbove, cCustomAbove},
        {cLengthBelow, kPropLengthBelow, kPropCustomBelow, cCustomBelow},
    };
    // The length values differ from the host's codes (TEXT is 1 here, 2 there) and have to be
    // mapped. OTHER with cCustomAbove 131072 sends code 4 under 416 and 131072 under 175; MARGIN
    // sends code 3 under 416 and no custom length.
    for (const auto& line : lines) {
        if (line.value == TEXT) {
            SETSIMPLEPROPERTYINCOMMAND(block, line.property, kHostText);
        } else if (line.value == MARGIN) {
            SETSIMPLEPROPERTYINCOMMAND(block, line.property, kHostMargin);
        } else {
            SETSIMPLEPROPERTYINCOMMAND(block, line.property, kHostOther);
            SETUNITPROPERTYINCOMMAND(block, line.customProperty, line.custom);
        }
    }
    // The right line has no custom length, so its choice is between two codes and everything but
    // TEXT goes out as margin.
    SETSIMPLEPROPERTYINCOMMAND(block, kPropLengthRight, cLengthRight == TEXT ? kHostText : kHostMargin);
    FINISHSETALLCOMMAND(block);
    DESELECT();
}

// Marks the node only on a difference, so a run of these calls adds up to one flag. A stored 0 and
// a fetched 65536 mark it; fetching 65536 again leaves the flag as it is.
void CFParaLines::FetchDistance(uint16_t property, int32_t* field) {
    const int32_t value = GETUNITPROPERTY(property, nullptr);
    if (value == *field) return;
    *field = value;
    CFBaseChange::SetChangeOn();
}

// The custom length is read only for kHostOther and is otherwise 0, so an old one does not outlive
// its length. With OTHER and 131072 stored, host code 2 gives TEXT and 0, and the node is marked.
// An unknown code gives NO_LENGTH.
void CFParaLines::FetchLength(uint16_t property, uint16_t customProperty, length* field, int32_t* custom) {
    length value = NO_LENGTH;
    int32_t customValue = 0;
    switch (GETSIMPLEPROPERTY(property)) {
        case kHostText: value = TEXT; break;
        case kHostMargin: value = MARGIN; break;
        case kHostOther:
            value = OTHER;
            customValue = GETUNITPROPERTY(customProperty, nullptr);
            break;
        default: break;
    }
    // Both values are compared before they are stored, so a new custom length counts even when the
    // length stays OTHER.
    if (value != *field || customValue != *custom) CFBaseChange::SetChangeOn();
    *field = value;
    *custom = customValue;
}

void CFParaLines::Fetch(int16_t all) {
    SELECT(kObjParaLines);
    // With all set the host is not asked where the values come from. Otherwise lines the paragraph
    // does not set itself are not read, and the node goes back to the style.
    if (!all && GETWHYPROPERTY(kPropLocal) != kWhyLocal) {
        SetRevertToStyle(1);
    } else {
        cBorder.Fetch(all);
        cShadow.Fetch(all);
        FetchDistance(kPropSpaceAbove, &cSpaceAbove);
        FetchDistance(kPropSpaceBelow, &cSpaceBelow);
        FetchDistance(kPropSpaceLeft, &cSpaceLeft);
        FetchDistance(kPropSpaceRight, &cSpaceRight);
        FetchLength(kPropLengthAbove, kPropCustomAbove, &cLengthAbove, &cCustomAbove);
        FetchLength(kPropLengthBelow, kPropCustomBelow, &cLengthBelow, &cCustomBelow);
        // Read apart from the other two because there is no custom property for this side; a code
        // other than text or margin leaves NO_LENGTH.
        length right = NO_LENGTH;
        switch (GETSIMPLEPROPERTY(kPropLengthRight)) {
            case kHostText: right = TEXT; break;
            case kHostMargin: right = MARGIN; break;
            default: break;
        }
        if (right != cLengthRight) {
            cLengthRight = right;
            CFBaseChange::SetChangeOn();
        }
    }
    DESELECT();
}
