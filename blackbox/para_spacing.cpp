/*
 * Carries the space above and below a paragraph, and whether it is added at page breaks, to and
 * from host object 174. The two spaces are child nodes that read and write themselves while this
 * node has the object selected; only the page break choice is handled here directly. Flag changes
 * are passed down to both children, and flag queries combine their answers with the node's own.
 */
#include "blackbox/para_spacing.h"

#include <initializer_list>

#include "blackbox/commands.h"

namespace {
enum : uint16_t { kObjSpacing = 174, kPropAddAtBreaks = 177 };
}  // namespace

CFParaSpacing::CFParaSpacing()
    : cException(NOTATBREAKS), cSpacingAbove(CFLineSpacing::PARA_ABOVE), cSpacingBelow(CFLineSpacing::PARA_BELOW) {
    SetChangeOff();
}

void CFParaSpacing::SetChangeOff() {
    CFBaseChange::SetChangeOff();
    cSpacingAbove.SetChangeOff();
    cSpacingBelow.SetChangeOff();
}

int16_t CFParaSpacing::ChangeOn() {
    return (cbChanged || cSpacingAbove.ChangeOn() || cSpacingBelow.ChangeOn()) ? 1 : 0;
}

int16_t CFParaSpacing::IsRevertToStyle() {
    return (cbRevertToStyle && cSpacingAbove.IsRevertToStyle() && cSpacingBelow.IsRevertToStyle()) ? 1 : 0;
}

void CFParaSpacing::SetRevertToStyle(int16_t on) {
    CFBaseChange::SetRevertToStyle(on);
    cSpacingAbove.SetRevertToStyle(on);
    cSpacingBelow.SetRevertToStyle(on);
}

void CFParaSpacing::ClearValues() {
    cSpacingAbove.ClearValues();
    cSpacingBelow.ClearValues();
}

void CFParaSpacing::SetException(addwhen when) {
    if (when == cException) return;
    cException = when;
    SetChangeOn();
    // Reaches both members too, so the next Send writes them even if neither has changed.
    SetRevertToStyle(0);
}

CFParaSpacing& CFParaSpacing::operator=(const CFParaSpacing& other) {
    if (this == &other) return *this;
    CFBaseChange::operator=(other);
    cException = other.cException;
    cSpacingAbove = other.cSpacingAbove;
    cSpacingBelow = other.cSpacingBelow;
    return *this;
}

bool CFParaSpacing::operator==(const CFParaSpacing& other) const {
    return cException == other.cException && cSpacingAbove == other.cSpacingAbove &&
           cSpacingBelow == other.cSpacingBelow;
}

void CFParaSpacing::Send(uint8_t streamType, int16_t all) {
    SELECT(kObjSpacing);
    if (IsRevertToStyle() && streamType != sendcontext::kStyleMember) {
        // The members and the page break property are reverted one by one.
        cSpacingAbove.RevertSpacing();
        cSpacingBelow.RevertSpacing();
        SENDREVERT(kPropAddAtBreaks);
    } else {
        for (CFLineSpacing* member : {&cSpacingAbove, &cSpacingBelow}) {
            // Without all, a member is left out only when it is unchanged and still reverts to the
            // style.
            if (all || member->ChangeOn() || !member->IsRevertToStyle()) member->Send(streamType);
        }
        // The host's sense is the reverse of the enum's numbers: ALWAYS (0) is sent as 1,
        // NOTATBREAKS (1) as 0. Fetch maps it back the same way.
        SETSTATEPROPERTY(kPropAddAtBreaks, cException == ALWAYS ? 1 : 0);
    }
    DESELECT();
}

void CFParaSpacing::Fetch(int16_t all) {
    SELECT(kObjSpacing);
    // One local member is enough to have both read; the node reverts only when neither is local.
    if (!all && !cSpacingAbove.IsLocal() && !cSpacingBelow.IsLocal()) {
        SetRevertToStyle(1);
    } else {
        cSpacingAbove.Fetch(all);
        cSpacingBelow.Fetch(all);
        SetException(GETSIMPLEPROPERTY(kPropAddAtBreaks) == 1 ? ALWAYS : NOTATBREAKS);
    }
    DESELECT();
}
