/*
 * Keeps the four paragraph indents and moves them to and from the host's indent object. Each part
 * has its own bit in cRevertFlag; new values are stored through SetVal, which turns that bit off,
 * and Send leaves out the parts whose bit is still on. The node's own revert flag stands above
 * these bits: outside a style definition it makes Send revert the whole object.
 */
#include "blackbox/indent.h"

#include "blackbox/commands.h"

namespace {

constexpr uint16_t kObjIndent = 118;
constexpr uint16_t kPropAll = 114;
constexpr uint16_t kPropFirst = 115;
constexpr uint16_t kPropRest = 117;
constexpr uint16_t kPropRight = 16;
constexpr uint16_t kPropIndentBoth = 258;
constexpr uint16_t kPropIndentTab = 116;
constexpr uint16_t kPropBodyOnly = 460;
constexpr uint16_t kWhyIndent = 415;

}  // namespace

// The revert bits stay, so parts that follow the style are still left out of the next Send.
void CFIndent::SetChangeOff() {
    cChangeFlag = 0;
    CFChangeNode::SetChangeOff();
}

void CFIndent::SetRevertToStyle(int16_t on) {
    CFChangeNode::SetRevertToStyle(on);
    // Turning the flag off leaves the part bits alone: setting just the left indent of a new
    // object takes cRevertFlag from 15 to 14, and the other three parts go on reverting.
    if (on) cRevertFlag = CHANGE_ALL;
}

void CFIndent::ClearValues() {
    cAll = 0;
    cFirst = 0;
    cRest = 0;
    cRight = 0;
}

void CFIndent::SetVal(int32_t* part, int32_t value, indentchange bit) {
    if (!part) return;
    // The number alone can't tell a set 0 from a reverting part, so the bit counts too: Set(0, 0,
    // 0, 0) on a new object alters no value but leaves cChangeFlag 15 and cRevertFlag 0.
    if (*part != value || (cRevertFlag & bit)) {
        cChangeFlag = static_cast<uint8_t>(cChangeFlag | bit);
        cRevertFlag = static_cast<uint8_t>(cRevertFlag & ~bit);
        SetChangeOn();
        SetRevertToStyle(0);
    }
    *part = value;
}

void CFIndent::Set(int32_t all, int32_t first, int32_t rest, int32_t right) {
    SetVal(&cAll, all, CHANGE_LEFT);
    SetVal(&cFirst, first, CHANGE_FIRST);
    SetVal(&cRest, rest, CHANGE_REST);
    SetVal(&cRight, right, CHANGE_RIGHT);
}

void CFIndent::Send(uint8_t streamType) {
    SELECT(kObjIndent);
    if (IsRevertToStyle() && streamType != sendcontext::kStyleMember) {
        SENDREVERT(0);
    } else {
        CCmdLog* block = STARTSETALLCOMMAND();
        if (!(cRevertFlag & CHANGE_LEFT)) SETUNITPROPERTYINCOMMAND(block, kPropAll, cAll);
        if (!(cRevertFlag & CHANGE_FIRST)) SETUNITPROPERTYINCOMMAND(block, kPropFirst, cFirst);
        if (!(cRevertFlag & CHANGE_REST)) SETUNITPROPERTYINCOMMAND(block, kPropRest, cRest);
        if (!(cRevertFlag & CHANGE_RIGHT)) SETUNITPROPERTYINCOMMAND(block, kPropRight, cRight);
        // With all four revert bits on, a style definition's block carries just these two flags.
        if (streamType == sendcontext::kStyleMember) {
            SETSIMPLEPROPERTYINCOMMAND(block, kPropIndentBoth, (cIndentFlag & INDENT_BOTH) ? 1 : 0);
            SETSIMPLEPROPERTYINCOMMAND(block, kPropIndentTab, (cIndentFlag & INDENT_TAB) ? 1 : 0);
        }
        FINISHSETALLCOMMAND(block);
    }
    DESELECT();
}

void CFIndent::Fetch(int16_t all) {
    SELECT(kObjIndent);
    if (!all && GETWHYPROPERTY(kWhyIndent) != 1) {
        SetRevertToStyle(1);
    } else {
        SetVal(&cAll, GETUNITPROPERTY(kPropAll, nullptr), CHANGE_LEFT);
        SetVal(&cFirst, GETUNITPROPERTY(kPropFirst, nullptr), CHANGE_FIRST);
        SetVal(&cRest, GETUNITPROPERTY(kPropRest, nullptr), CHANGE_REST);
        SetVal(&cRight, GETUNITPROPERTY(kPropRight, nullptr), CHANGE_RIGHT);
        cbBodyOnly = static_cast<int16_t>(GETSIMPLEPROPERTY(kPropBodyOnly));
        // SetVal skips this call when a part is unchanged, so the node's flag is cleared here in
        // any case.
        SetRevertToStyle(0);
    }
    DESELECT();
}

void CFIndent::CopyPart(int32_t* part, const CFIndent& src, int32_t value, indentchange bit) {
    if (!(src.cRevertFlag & bit)) {
        SetVal(part, value, bit);
        return;
    }
    // A part that already reverts does not mark the copy changed again.
    if (!(cRevertFlag & bit)) {
        cRevertFlag = static_cast<uint8_t>(cRevertFlag | bit);
        SetChangeOn();
    }
    *part = 0;
}

CFIndent& CFIndent::operator=(const CFIndent& src) {
    if (this == &src) return *this;
    // The copy keeps its old numbers, but with all four bits on they are not sent.
    if (src.cbRevertToStyle) {
        SetRevertToStyle(1);
    } else {
        CopyPart(&cAll, src, src.cAll, CHANGE_LEFT);
        CopyPart(&cFirst, src, src.cFirst, CHANGE_FIRST);
        CopyPart(&cRest, src, src.cRest, CHANGE_REST);
        CopyPart(&cRight, src, src.cRight, CHANGE_RIGHT);
    }
    cIndentFlag = src.cIndentFlag;
    return *this;
}

bool CFIndent::operator==(const CFIndent& other) const {
    return cAll == other.cAll && cFirst == other.cFirst && cRest == other.cRest && cRight == other.cRight &&
           cIndentFlag == other.cIndentFlag;
}
