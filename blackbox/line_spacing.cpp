/*
 * Sends line spacing, or the space above or below a paragraph, to the host and reads it back. The
 * node's context picks three host properties, and sending, fetching, reverting and the locality
 * test all run on that triple. The setters share two marks, changed and reverting, and Send uses
 * the second to choose between reverting the properties and writing them. Fetch goes through the
 * same setters, so what it reads can mark the node too.
 */
#include "blackbox/line_spacing.h"

#include <initializer_list>

#include "blackbox/commands.h"
#include "blackbox/units.h"

namespace {

enum : uint16_t { kObjSpacing = 174 };
enum : uint16_t { kWhyLocal = 1 };

// Host encoding of the spacing kinds.
enum : uint16_t { kTypeMultiple = 0, kTypeLeading = 1, kTypeCustom = 2 };

}  // namespace

CFLineSpacing::CFLineSpacing() : CFLineSpacing(LINE_SPACING) {}

CFLineSpacing::CFLineSpacing(spacing_type context)
    : cSpacingContext(context), cSpacing(NO_SPACING), cSize(0), cNumber(1.0) {}

CFLineSpacing& CFLineSpacing::operator=(const CFLineSpacing& other) {
    if (this == &other) return *this;
    CFBaseChange::operator=(other);
    cSpacingContext = other.cSpacingContext;
    cSpacing = other.cSpacing;
    cSize = other.cSize;
    cNumber = other.cNumber;
    return *this;
}

bool CFLineSpacing::operator==(const CFLineSpacing& other) const {
    return cSpacing == other.cSpacing && cSize == other.cSize && cNumber == other.cNumber;
}

// The numbers stand in the order type, amount, size. LINE_SPACING takes the default case.
CFLineSpacing::Properties CFLineSpacing::HostProperties() const {
    switch (cSpacingContext) {
        case PARA_ABOVE: return {416, 417, 418};
        case PARA_BELOW: return {419, 420, 421};
        default: return {141, 151, 164};
    }
}

void CFLineSpacing::SetSpacing(spacing s, int16_t reset) {
    if (s != cSpacing || IsRevertToStyle()) {
        SetChangeOn();
        SetRevertToStyle(0);
        cSpacing = s;
    }
    if (reset) {
        cSize = 0;
        cNumber = 1.0;
    }
}

void CFLineSpacing::SetSize(int32_t size) {
    if (size == cSize && !IsRevertToStyle()) return;
    SetChangeOn();
    SetRevertToStyle(0);
    cSize = size;
}

void CFLineSpacing::SetMultipleNumber(double number) {
    if (number == cNumber && !IsRevertToStyle()) return;
    SetChangeOn();
    SetRevertToStyle(0);
    cNumber = number;
}

// One local property of the three is enough, so a spacing with only its size set locally counts as
// local.
int16_t CFLineSpacing::IsLocal() {
    const Properties p = HostProperties();
    for (uint16_t property : {p.type, p.amount, p.size})
        if (GETWHYPROPERTY(property) == kWhyLocal) return 1;
    return 0;
}

void CFLineSpacing::RevertSpacing() {
    const Properties p = HostProperties();
    SENDREVERT(p.type);
    SENDREVERT(p.amount);
    SENDREVERT(p.size);
}

void CFLineSpacing::Send(uint8_t streamType) {
    const bool own = cSpacingContext == LINE_SPACING;
    if (own) SELECT(kObjSpacing);
    // A reverting node on a style member stream skips the reverts and takes the value branch,
    // where the initial NO_SPACING sends nothing.
    if (IsRevertToStyle() && streamType != sendcontext::kStyleMember) {
        RevertSpacing();
    } else {
        // These starting values are just what SINGLE sends, so its case only breaks out.
        uint16_t type = kTypeMultiple;
        int32_t amount = units::kOnePoint;
        int32_t size = 0;
        bool send = true;
        switch (cSpacing) {
            case CUSTOM:
                type = kTypeCustom;
                amount = units::ToHostUnits(cNumber);
                size = cSize;
                break;
            case SINGLE:
                break;
            case ONE_AND_HALF:
                // Multiplying first keeps integer division from cutting 3 / 2 down to 1.
                amount = units::kOnePoint * 3 / 2;
                break;
            case DOUBLE:
                amount = units::kOnePoint * 2;
                break;
            case LEADING:
                type = kTypeLeading;
                amount = units::ToHostUnits(cNumber);
                size = cSize;
                break;
            case MULTIPLE:
                amount = units::ToHostUnits(cNumber);
                break;
            default:  // NO_SPACING: nothing to say
                send = false;
                break;
        }
        if (send) {
            const Properties p = HostProperties();
            SETSIMPLEPROPERTY(p.type, type);
            SETUNITPROPERTY(p.amount, amount);
            SETUNITPROPERTY(p.size, size);
        }
    }
    if (own) DESELECT();
}

void CFLineSpacing::Fetch(int16_t all) {
    const bool own = cSpacingContext == LINE_SPACING;
    if (own) SELECT(kObjSpacing);
    // Without all, a spacing the host does not hold locally only turns the revert mark on; the
    // node's values stay as they were.
    if (!all && !IsLocal()) {
        SetRevertToStyle(1);
    } else {
        const Properties p = HostProperties();
        // Number and size are read before the kind, because the kTypeMultiple case tests cNumber.
        SetMultipleNumber(GETUNITPROPERTY(p.amount, nullptr) / static_cast<double>(units::kOnePoint));
        SetSize(GETUNITPROPERTY(p.size, nullptr));
        switch (GETSIMPLEPROPERTY(p.type)) {
            case kTypeMultiple:
                // The amount kOnePoint * 3 / 2 divides back to 1.5 and gives ONE_AND_HALF, while
                // 1.25 gives MULTIPLE. The comparisons are exact, with no tolerance. The reset
                // argument is 0 throughout, or the number and size just read would be lost.
                if (cNumber == 1.0)
                    SetSpacing(SINGLE, 0);
                else if (cNumber == 1.5)
                    SetSpacing(ONE_AND_HALF, 0);
                else if (cNumber == 2.0)
                    SetSpacing(DOUBLE, 0);
                else
                    SetSpacing(MULTIPLE, 0);
                break;
            case kTypeLeading:
                SetSpacing(LEADING, 0);
                break;
            case kTypeCustom:
                SetSpacing(CUSTOM, 0);
                break;
            default:  // an unknown type leaves the kind as it was
                break;
        }
    }
    if (own) DESELECT();
}
