/*
 * Runs each operation on a border over one table, kSides, so that copying, comparing, change
 * tracking, sending and reading treat the four lines alike. Send and Fetch work below whatever
 * object is selected at the call: they select the border object, then one side object at a time,
 * and undo these selections before returning. The side mask links the two, since Send builds it
 * from the sides it sent and Fetch picks the sides to read by it.
 */
#include "blackbox/border_line.h"

#include "blackbox/commands.h"

namespace {

// The object numbers run left, top, right, bottom but the bits left, right, top, bottom, so each
// side stores both.
struct SideInfo {
    CFLine CFBorderLine::*line;
    uint16_t object;
    uint16_t bit;
};

// In the order the sides are sent and read.
constexpr SideInfo kSides[] = {
    {&CFBorderLine::cLeft, CFBorderLine::kObjectLeft, CFBorderLine::kLeftBit},
    {&CFBorderLine::cRight, CFBorderLine::kObjectRight, CFBorderLine::kRightBit},
    {&CFBorderLine::cTop, CFBorderLine::kObjectTop, CFBorderLine::kTopBit},
    {&CFBorderLine::cBottom, CFBorderLine::kObjectBottom, CFBorderLine::kBottomBit},
};

}  // namespace

CFBorderLine& CFBorderLine::operator=(const CFBorderLine& other) {
    CFBaseChange::operator=(other);
    for (const SideInfo& s : kSides) this->*s.line = other.*s.line;
    return *this;
}

bool CFBorderLine::operator==(const CFBorderLine& other) const {
    for (const SideInfo& s : kSides)
        if (this->*s.line != other.*s.line) return false;
    return true;
}

void CFBorderLine::SetChangeOff() {
    for (const SideInfo& s : kSides) (this->*s.line).SetChangeOff();
}

// Asks only the lines; the border's own cbChanged is not consulted, so a change must be marked on
// a line.
int16_t CFBorderLine::ChangeOn() {
    for (const SideInfo& s : kSides)
        if ((this->*s.line).ChangeOn()) return 1;
    return 0;
}

int16_t CFBorderLine::IsRevertToStyle() {
    for (const SideInfo& s : kSides)
        if (!(this->*s.line).IsRevertToStyle()) return 0;
    return 1;
}

void CFBorderLine::SetRevertToStyle(int16_t on) {
    for (const SideInfo& s : kSides) (this->*s.line).SetRevertToStyle(on);
}

void CFBorderLine::ClearValues() {
    for (const SideInfo& s : kSides) (this->*s.line).ClearValues();
}

CFLine* CFBorderLine::Side(uint16_t bit) {
    for (const SideInfo& s : kSides)
        if (s.bit == bit) return &(this->*s.line);
    return nullptr;
}

void CFBorderLine::Send(uint8_t context, int16_t all) {
    (void)context;
    SELECT(kObjectBorder);
    uint16_t mask = 0;
    for (const SideInfo& s : kSides) {
        CFLine& line = this->*s.line;
        if (!all && !line.ChangeOn()) continue;
        SELECT(s.object);
        if (line.cLine != CFLine::NO_LINE)
            line.Send();
        else
            line.SendNoLine();
        DESELECT();
        mask |= s.bit;
    }
    // With only left and top changed and all 0, the mask is 1 | 4 = 5; with nothing changed, 0 is
    // still sent.
    SETSIMPLEPROPERTY(kPropSideMask, mask);
    DESELECT();
}

void CFBorderLine::Fetch(int16_t option) {
    (void)option;
    SELECT(kObjectBorder);
    const uint16_t mask = GETSIMPLEPROPERTY(kPropSideMask);
    for (const SideInfo& s : kSides) {
        CFLine& line = this->*s.line;
        if (mask & s.bit) {
            SELECT(s.object);
            line.Fetch();
            DESELECT();
        } else {
            // Overwrites what an earlier fetch left: mask 9 reads left and bottom and resets right
            // and top.
            line.Set(CFLine::NO_LINE, 1);
        }
    }
    DESELECT();
}
