/*
 * Keeps three text flags in two masks, one for flags forced on and one for flags forced off; a
 * flag in neither mask is left to the style. Each mask has an old twin that stands for what the
 * host last got. Set and the revert calls move bits between the masks and leave traces in the
 * twins, while Send emits the flags whose bits differ and then levels the twins. Fetch goes the
 * other way and turns host values into the same Set and revert calls.
 */
#include "blackbox/text_attributes.h"

#include "blackbox/commands.h"

namespace {

enum : uint16_t {
    kObjTextAttributes = 463,
    kPropLocal = 114,  // why: the text sets its attributes itself
    kPropProtected = 129,
    kPropHyphen = 131,
    kPropHidden = 444,
};

enum : uint16_t { kWhyLocal = 1, kWhyInherited = 2 };

}  // namespace

CFTextAttributes::CFTextAttributes() : cAttrOn(0), cAttrOnOld(0), cAttrOff(0), cAttrOffOld(0) {}

CFTextAttributes& CFTextAttributes::operator=(const CFTextAttributes& other) {
    if (this == &other) return *this;
    CFBaseChange::operator=(other);
    cAttrOn = other.cAttrOn;
    cAttrOnOld = other.cAttrOnOld;
    cAttrOff = other.cAttrOff;
    cAttrOffOld = other.cAttrOffOld;
    return *this;
}

bool CFTextAttributes::operator==(const CFTextAttributes& other) const {
    return cAttrOn == other.cAttrOn && cAttrOnOld == other.cAttrOnOld && cAttrOff == other.cAttrOff &&
           cAttrOffOld == other.cAttrOffOld;
}

bool CFTextAttributes::IsAttrChanged(attributes attr) const {
    // A difference in either pair counts: cAttrOn 4 against cAttrOnOld 0 makes HIDDEN changed and
    // leaves HYPHEN unchanged.
    return (((cAttrOn ^ cAttrOnOld) | (cAttrOff ^ cAttrOffOld)) & attr) != 0;
}

void CFTextAttributes::Set(attributes attr, int16_t on) {
    if (attr == ALL) return;
    if (on) {
        if ((cAttrOn & attr) == attr) return;
        // The bit leaving the off mask is kept in its old twin, so a later comparison still sees a
        // change even if the off state was not sent yet.
        cAttrOffOld = static_cast<uint16_t>(cAttrOffOld | (cAttrOff & attr));
        cAttrOff = static_cast<uint16_t>(cAttrOff & ~attr);
        cAttrOn = static_cast<uint16_t>(cAttrOn | attr);
    } else {
        if ((cAttrOff & attr) == attr) return;
        cAttrOnOld = static_cast<uint16_t>(cAttrOnOld | (cAttrOn & attr));
        cAttrOn = static_cast<uint16_t>(cAttrOn & ~attr);
        cAttrOff = static_cast<uint16_t>(cAttrOff | attr);
    }
    SetChangeOn();
    SetRevertToStyle(0);
}

void CFTextAttributes::SetAttrRevertToStyle(attributes attr) {
    if (attr == ALL) {
        if (cAttrOn || cAttrOff) SetRevertToStyle(1);
        return;
    }
    if (cAttrOn & attr) {
        // The last flag left turns the whole node back to the style. With cAttrOn 5 and HIDDEN,
        // bit 4 moves to cAttrOnOld and PROTECTED stays on.
        if (cAttrOn == attr && cAttrOff == 0) {
            SetRevertToStyle(1);
            return;
        }
        cAttrOnOld = static_cast<uint16_t>(cAttrOnOld | attr);
        cAttrOn = static_cast<uint16_t>(cAttrOn & ~attr);
        SetChangeOn();
    } else if (cAttrOff & attr) {
        if (cAttrOff == attr && cAttrOn == 0) {
            SetRevertToStyle(1);
            return;
        }
        cAttrOffOld = static_cast<uint16_t>(cAttrOffOld | attr);
        cAttrOff = static_cast<uint16_t>(cAttrOff & ~attr);
        SetChangeOn();
    }
}

void CFTextAttributes::ClearValues() {
    if (!cAttrOn && !cAttrOff) return;
    // Cleared bits go to the old masks, or the next Send would see no change and leave the host
    // with the former values.
    cAttrOnOld = static_cast<uint16_t>(cAttrOnOld | cAttrOn);
    cAttrOffOld = static_cast<uint16_t>(cAttrOffOld | cAttrOff);
    cAttrOn = 0;
    cAttrOff = 0;
    SetChangeOn();
}

void CFTextAttributes::SendAttrProperty(attributes attr, uint16_t property, uint8_t context, int16_t all) {
    if (!all && !IsAttrChanged(attr)) return;
    if (cAttrOn & attr)
        SETSTATEPROPERTY(property, 1);
    else if (cAttrOff & attr)
        SETSTATEPROPERTY(property, 0);
    else if (context != sendcontext::kStyleMember)
        SENDREVERT(property);
}

void CFTextAttributes::Send(uint8_t context, int16_t all) {
    SELECT(kObjTextAttributes);
    SendAttrProperty(PROTECTED, kPropProtected, context, all);
    SendAttrProperty(HYPHEN, kPropHyphen, context, all);
    SendAttrProperty(HIDDEN, kPropHidden, context, all);
    DESELECT();
    cAttrOnOld = cAttrOn;
    cAttrOffOld = cAttrOff;
}

void CFTextAttributes::FetchAttrProperty(attributes attr, uint16_t property, int16_t option) {
    const uint16_t value = GETSIMPLEPROPERTY(property);
    // With option set the origin is not asked: a value of 1 turns the flag on and a 0 leaves it as
    // it was.
    const uint16_t why = option ? 0 : GETWHYPROPERTY(property);
    if (value == 1 && (option || why == kWhyLocal))
        Set(attr, 1);
    else if (value == 0 && !option && why == kWhyLocal)
        Set(attr, 0);
    else if (why == kWhyInherited)
        SetAttrRevertToStyle(attr);
}

void CFTextAttributes::Fetch(int16_t option) {
    SELECT(kObjTextAttributes);
    // When the text sets nothing itself, the three flags are not read and the node reverts as a
    // whole.
    if (option || GETWHYPROPERTY(kPropLocal) == kWhyLocal) {
        FetchAttrProperty(PROTECTED, kPropProtected, option);
        FetchAttrProperty(HYPHEN, kPropHyphen, option);
        FetchAttrProperty(HIDDEN, kPropHidden, option);
    } else {
        SetRevertToStyle(1);
    }
    DESELECT();
}
