/*
 * Keeps the character attributes as two bit masks, on and off, and sends the differences to the
 * host. A bit in neither mask follows the style. The old masks hold what was last sent or fetched,
 * and Changed compares them with the current ones; the setters and SetAttrRevertToStyle must keep
 * all four consistent for a revert to be noticed. SendAttribute sends single attributes one by
 * one, but underlines and cases as one choice per group, and then makes the current masks the old
 * ones. The overstrike character travels separately through SendOverstrike.
 */
#include "blackbox/commands.h"
#include "blackbox/font.h"

namespace {

// Host state properties of the single attributes, in the order they are sent.
struct AttrProperty {
    CFFontAttributes::attributes attr;
    uint16_t property;
};
// Underlines and cases are left out because SendAttribute settles each of those groups as a whole.
constexpr AttrProperty kSingles[] = {
    {CFFontAttributes::BOLD, 31},     {CFFontAttributes::ITALIC, 32},      {CFFontAttributes::STRIKETHRU, 44},
    {CFFontAttributes::SUPERSCRIPT, 179}, {CFFontAttributes::SUBSCRIPT, 180}, {CFFontAttributes::SMALLCAPS, 172},
};
// The underline group: the first one on wins, in this order.
constexpr AttrProperty kUnderlinesOn[] = {
    {CFFontAttributes::UNDERLINE, 33}, {CFFontAttributes::WORDUNDERLINE, 170},
    {CFFontAttributes::DBLUNDERLINE, 168}, {CFFontAttributes::WORDDBLUNDERLINE, 171},
};
// ... and, when none is on, the first one off.
constexpr AttrProperty kUnderlinesOff[] = {
    {CFFontAttributes::UNDERLINE, 33}, {CFFontAttributes::DBLUNDERLINE, 168},
    {CFFontAttributes::WORDUNDERLINE, 170}, {CFFontAttributes::WORDDBLUNDERLINE, 171},
};
constexpr CFFontAttributes::attributes kUnderlineOrder[] = {
    CFFontAttributes::UNDERLINE, CFFontAttributes::DBLUNDERLINE, CFFontAttributes::WORDUNDERLINE,
    CFFontAttributes::WORDDBLUNDERLINE};
constexpr CFFontAttributes::attributes kCaseOrder[] = {CFFontAttributes::ALLCAPS, CFFontAttributes::LOWERCASE,
                                                       CFFontAttributes::INITIALCAPS};

constexpr uint16_t kPropUnderline = 33;
constexpr uint16_t kPropCase = 167;
constexpr uint16_t kPropOverstrike = 178;
// Values of property 167.
constexpr uint16_t kCaseNormal = 1, kCaseAllCaps = 2, kCaseLower = 3, kCaseInitial = 4;

}  // namespace

// The old masks count too, so two objects with the same attributes differ when their last sent or
// fetched states differ.
bool CFFontAttributes::operator==(const CFFontAttributes& other) const {
    return cAttrOn == other.cAttrOn && cAttrOff == other.cAttrOff && cAttrOnOld == other.cAttrOnOld &&
           cAttrOffOld == other.cAttrOffOld && cOverstrikeChar == other.cOverstrikeChar;
}

void CFFontAttributes::Set(attributes attr, int16_t on, int16_t resolve) {
    // ALL is 0, so going on would move no bit but would still raise cChangeAttr.
    if (attr == ALL) return;
    if (on) {
        // An attribute that is already on returns before the group is resolved, so neither its
        // relatives nor the change flag are touched.
        if (cAttrOn & attr) return;
        if (resolve) {
            // With UNDERLINE (4) on, turning DBLUNDERLINE (64) on moves 4 into cAttrOnOld and
            // leaves cAttrOn at 64. Members that are off go back to the style as well, so no stale
            // "off" remains beside the new choice.
            if (attr & kUnderlineGroup) {
                for (attributes member : kUnderlineOrder)
                    if ((cAttrOn | cAttrOff) & member) SetAttrRevertToStyle(member);
            } else if (attr & kCaseGroup) {
                for (attributes member : kCaseOrder)
                    if ((cAttrOn | cAttrOff) & member) SetAttrRevertToStyle(member);
            } else if (attr == SUBSCRIPT) {
                // Only the on bit is dropped and cAttrOnOld is left alone, so the opposite script
                // counts as changed just when it was on at the last send or fetch.
                cAttrOn = static_cast<uint16_t>(cAttrOn & ~SUPERSCRIPT);
            } else if (attr == SUPERSCRIPT) {
                cAttrOn = static_cast<uint16_t>(cAttrOn & ~SUBSCRIPT);
            } else if (attr == STRIKETHRU) {
                ClearStrikes();
            }
        }
        cAttrOn = static_cast<uint16_t>(cAttrOn | attr);
        cAttrOff = static_cast<uint16_t>(cAttrOff & ~attr);
    } else {
        if (cAttrOff & attr) return;
        cAttrOff = static_cast<uint16_t>(cAttrOff | attr);
        cAttrOn = static_cast<uint16_t>(cAttrOn & ~attr);
    }
    cChangeAttr = 1;
}

// Besides clearing the bit, this records it in the old mask, so that Changed sees a difference.
// Say bold was turned on after the last send: cAttrOn is 1, cAttrOnOld 0. Reverting makes them 0
// and 1, and the revert is sent. Without that step both would be 0 and nothing would go out. A bit
// in neither mask changes nothing.
void CFFontAttributes::SetAttrRevertToStyle(attributes attr) {
    if (attr == ALL) {
        if (cAttrOn | cAttrOff) {
            cAttrOnOld = static_cast<uint16_t>(cAttrOnOld | cAttrOn);
            cAttrOffOld = static_cast<uint16_t>(cAttrOffOld | cAttrOff);
            cAttrOn = cAttrOff = 0;
            cChangeAttr = 1;
        }
    } else if (cAttrOn & attr) {
        cAttrOn = static_cast<uint16_t>(cAttrOn & ~attr);
        cAttrOnOld = static_cast<uint16_t>(cAttrOnOld | attr);
        cChangeAttr = 1;
    } else if (cAttrOff & attr) {
        cAttrOff = static_cast<uint16_t>(cAttrOff & ~attr);
        cAttrOffOld = static_cast<uint16_t>(cAttrOffOld | attr);
        cChangeAttr = 1;
    }
    // The character has no meaning without its bit, so both go together.
    if ((attr == ALL || attr == OVERSTRIKE) && cOverstrikeChar) {
        cOverstrikeChar = 0;
        cChangeOver = 1;
    }
}

void CFFontAttributes::SetOverstrike(uint16_t ch) {
    if (ch) {
        // The same character again is no change, but a different one is, even though the bit stays
        // on.
        if ((cAttrOn & OVERSTRIKE) && cOverstrikeChar == ch) return;
        // Strike-through and overstrike exclude each other, so the old mark goes before the new
        // one is set.
        ClearStrikes();
        cAttrOn = static_cast<uint16_t>(cAttrOn | OVERSTRIKE);
        cAttrOff = static_cast<uint16_t>(cAttrOff & ~OVERSTRIKE);
        cOverstrikeChar = ch;
        cChangeAttr = cChangeOver = 1;
    } else if (cAttrOn & OVERSTRIKE) {
        // The bit is not put into cAttrOff: no character means that overstrike follows the style,
        // and SendOverstrike sends a revert.
        cAttrOn = static_cast<uint16_t>(cAttrOn & ~OVERSTRIKE);
        cOverstrikeChar = 0;
        cChangeAttr = cChangeOver = 1;
    }
}

void CFFontAttributes::ClearStrikes() {
    // Both flags are decided before the bits and the character they depend on are cleared.
    if (cAttrOn & (STRIKETHRU | OVERSTRIKE)) cChangeAttr = 1;
    if (cOverstrikeChar) cChangeOver = 1;
    cAttrOn = static_cast<uint16_t>(cAttrOn & ~(STRIKETHRU | OVERSTRIKE));
    cOverstrikeChar = 0;
}

int16_t CFFontAttributes::Changed(attributes attr) const {
    // With cAttrOn 3 and cAttrOnOld 1 the XOR is 2: italic has changed, bold has not.
    if ((cAttrOn ^ cAttrOnOld) & attr) return 1;
    if ((cAttrOff ^ cAttrOffOld) & attr) return 1;
    // Replacing one overstrike character by another moves no bit, so its own flag is asked too.
    return attr == OVERSTRIKE && cChangeOver ? 1 : 0;
}

void CFFontAttributes::SendAttrProperty(attributes attr, uint16_t property, int16_t style, int16_t all) {
    // In a style definition or with all, unchanged attributes go out as well; one in neither mask
    // is then reverted, except in a style definition, where it is left out.
    if (!Changed(attr) && !style && !all) return;
    if (cAttrOn & attr)
        SETSTATEPROPERTY(property, 1);
    else if (cAttrOff & attr)
        SETSTATEPROPERTY(property, 0);
    else if (!style)
        SENDREVERT(property);
}

void CFFontAttributes::SendAttribute(uint8_t context, int16_t all) {
    const int16_t style = context == sendcontext::kStyleMember ? 1 : 0;
    for (const AttrProperty& p : kSingles) SendAttrProperty(p.attr, p.property, style, all);

    // One change in the group is enough to settle it anew, and at most one property is sent for
    // it. With UNDERLINE off and DBLUNDERLINE on, only property 168 goes out, with state 1; the
    // off is not sent.
    if (style || all || Changed(UNDERLINE) || Changed(DBLUNDERLINE) || Changed(WORDUNDERLINE) ||
        Changed(WORDDBLUNDERLINE)) {
        const AttrProperty* chosen = nullptr;
        uint16_t state = 1;
        for (const AttrProperty& p : kUnderlinesOn)
            if (!chosen && (cAttrOn & p.attr)) chosen = &p;
        // An "off" is considered only when no underline is on, since it would otherwise compete
        // with the chosen one.
        if (!chosen) {
            state = 0;
            for (const AttrProperty& p : kUnderlinesOff)
                if (!chosen && (cAttrOff & p.attr)) chosen = &p;
        }
        if (chosen)
            SETSTATEPROPERTY(chosen->property, state);
        else if (!style)
            SENDREVERT(kPropUnderline);
    }

    // The cases share one property, so a case that is on takes precedence over one that is off:
    // ALLCAPS off with LOWERCASE on sends 3. Normal is sent only when none is on and at least one
    // is off.
    if (style || all || Changed(ALLCAPS) || Changed(LOWERCASE) || Changed(INITIALCAPS)) {
        if (cAttrOn & ALLCAPS)
            SETSIMPLEPROPERTY(kPropCase, kCaseAllCaps);
        else if (cAttrOn & LOWERCASE)
            SETSIMPLEPROPERTY(kPropCase, kCaseLower);
        else if (cAttrOn & INITIALCAPS)
            SETSIMPLEPROPERTY(kPropCase, kCaseInitial);
        else if (cAttrOff & kCaseGroup)
            SETSIMPLEPROPERTY(kPropCase, kCaseNormal);
        else if (!style)
            SENDREVERT(kPropCase);
    }

    // Must come last, since every Changed test above compares with these masks. From here on
    // nothing counts as changed until a bit moves again.
    cAttrOnOld = cAttrOn;
    cAttrOffOld = cAttrOff;
}

void CFFontAttributes::SendOverstrike() {
    if (cOverstrikeChar)
        SETLONGPROPERTY(kPropOverstrike, cOverstrikeChar);
    else
        SENDREVERT(kPropOverstrike);
}
