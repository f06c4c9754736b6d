/*
 * Keeps a paragraph's break and keep-with options as two bit masks plus the name of the next
 * style, and carries them to and from host object 414. Set is the path by which single bits move
 * between the masks, also while fetching, so a bit stands in at most one of them. Setting a bit or
 * the name marks the node changed and ends its revert to the style. Sending and fetching select
 * the host object first and deselect it on the way out.
 */
#include "blackbox/para_break.h"

#include "blackbox/commands.h"
#include "filtlib/alloc.h"
#include "filtlib/lib_helpers.h"

namespace {

constexpr uint16_t kObjBreaks = 414;
constexpr uint16_t kPropNextStyle = 240;
constexpr uint16_t kWhyBreaks = 415;

struct BreakProperty {
    uint16_t bit;
    uint16_t property;
};

// The order in which they are sent.
constexpr BreakProperty kSendOrder[] = {
    {CFBreak::BEFORE, 241},   {CFBreak::AFTER, 242},    {CFBreak::WITHIN, 243},
    {CFBreak::COLBEFORE, 244}, {CFBreak::COLAFTER, 245}, {CFBreak::KEEPNEXT, 246},
    {CFBreak::KEEPPREV, 247}, {CFBreak::USE_NEXT_STY, 249},
};

// The order in which they are read.
constexpr BreakProperty kFetchOrder[] = {
    {CFBreak::BEFORE, 241},   {CFBreak::AFTER, 242},     {CFBreak::WITHIN, 243},
    {CFBreak::KEEPNEXT, 246}, {CFBreak::KEEPPREV, 247},  {CFBreak::COLBEFORE, 244},
    {CFBreak::COLAFTER, 245}, {CFBreak::USE_NEXT_STY, 249},
};

}  // namespace

CFBreak::~CFBreak() { QpFreeString(cpNextTagName); }

// A bit already in the wanted mask alone returns early and leaves the flags as they were. With
// cBreakOn 6 (BEFORE and AFTER), Set(BEFORE, 0) leaves cBreakOn 4 and puts 2 into cBreakOff.
void CFBreak::Set(uint16_t bit, int16_t on) {
    uint16_t& into = on ? cBreakOn : cBreakOff;
    uint16_t& other = on ? cBreakOff : cBreakOn;
    if ((into & bit) == bit && !(other & bit)) return;
    into = static_cast<uint16_t>(into | bit);
    other = static_cast<uint16_t>(other & ~bit);
    SetChangeOn();
    SetRevertToStyle(0);
}

void CFBreak::SetNextTagName(const unsigned char* name) {
    QpFreeString(cpNextTagName);
    cpNextTagName = nullptr;
    if (name && *name) cpNextTagName = QpStrDup(name);
    SetChangeOn();
    SetRevertToStyle(0);
}

void CFBreak::Send(uint8_t streamType) {
    SELECT(kObjBreaks);
    // A style definition sends neither the revert nor bits that are explicitly off, only those
    // that are on.
    const bool styleDefinition = streamType == sendcontext::kStyleMember;
    if (IsRevertToStyle() && !styleDefinition) {
        SENDREVERT(0);
    } else {
        for (const BreakProperty& p : kSendOrder) {
            if (cBreakOn & p.bit)
                SETSTATEPROPERTY(p.property, 1);
            else if ((cBreakOff & p.bit) && !styleDefinition)
                SETSTATEPROPERTY(p.property, 0);
        }
        // A fetched "" is no name either.
        if (cpNextTagName && *cpNextTagName) SETSTRINGPROPERTY(kPropNextStyle, cpNextTagName);
    }
    DESELECT();
}

void CFBreak::Fetch(int16_t all) {
    SELECT(kObjBreaks);
    if (!all && GETWHYPROPERTY(kWhyBreaks) == 2) {
        SetRevertToStyle(1);
    } else {
        // Every bit lands in exactly one mask.
        cBreakOn = 0;
        cBreakOff = 0;
        // Any answer but 1 counts as off. With both masks emptied first, each Set here finds its
        // bit missing and so marks the node.
        for (const BreakProperty& p : kFetchOrder) Set(p.bit, GETSIMPLEPROPERTY(p.property) == 1);
        QpFreeString(cpNextTagName);
        cpNextTagName = GETSTRINGPROPERTY(kPropNextStyle);
    }
    DESELECT();
}

CFBreak& CFBreak::operator=(const CFBreak& src) {
    // Without this test SetNextTagName would free the name it is about to copy.
    if (this == &src) return *this;
    cBreakOn = src.cBreakOn;
    cBreakOff = src.cBreakOff;
    SetNextTagName(src.cpNextTagName);
    // Must follow SetNextTagName, which switches the revert off.
    if (src.cbRevertToStyle) SetRevertToStyle(1);
    return *this;
}

bool CFBreak::operator==(const CFBreak& other) const {
    if (cBreakOn != other.cBreakOn || cBreakOff != other.cBreakOff) return false;
    if (!cpNextTagName || !other.cpNextTagName) return !cpNextTagName && !other.cpNextTagName;
    return LIBstrcmp(cpNextTagName, other.cpNextTagName) == 0;
}
