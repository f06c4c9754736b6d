// The four lines of a border, sent under the host's border object. The
// owner (paragraph lines, layout, frame, cell) has selected its object.
#pragma once

#include <cstdint>

#include "blackbox/change.h"
#include "blackbox/line.h"

class CFBorderLine : public CFChange {
public:
    // Where a border sits relative to its box.
    enum position : uint16_t { INSIDE = 0, CLOSEIN = 25, MID = 50, CLOSEOUT = 75, OUTSIDE = 100 };
    // Side bits of the host's side mask (property 100 of object 76).
    enum : uint16_t { kLeftBit = 1, kRightBit = 2, kTopBit = 4, kBottomBit = 8, kAllSides = 15 };
    enum : uint16_t { kObjectBorder = 76, kPropSideMask = 100, kObjectLeft = 384, kObjectTop = 385,
                      kObjectRight = 386, kObjectBottom = 387 };

    CFBorderLine() {}
    CFBorderLine(const CFBorderLine& other) = default;
    ~CFBorderLine() override {}
    // Each line's style, width, colour and flags.
    CFBorderLine& operator=(const CFBorderLine& other);
    // Each line's style, width and colour.
    bool operator==(const CFBorderLine& other) const;
    bool operator!=(const CFBorderLine& other) const { return !(*this == other); }

    // The base operations act on all four lines.
    void SetChangeOff() override;
    int16_t ChangeOn() override;
    int16_t IsRevertToStyle() override;
    void SetRevertToStyle(int16_t on) override;
    void ClearValues() override;

    // Callers pass an int16_t (Fetch(int16_t{0})): a literal 0 would also
    // match the item overload.
    using CFChange::Fetch;
    using CFChange::Send;
    // Sends the changed sides (every side with all) and a side mask naming
    // exactly the sides sent: the host keeps the sides it does not name.
    // A side without a line goes as style 0.
    void Send(uint8_t context) override { Send(context, 0); }
    void Send(uint8_t context, int16_t all);
    // Reads the sides the host's mask names; the others have no line.
    virtual void Fetch(int16_t option);

    // The line of a side bit (kLeftBit ...); null for another value.
    CFLine* Side(uint16_t bit);

    CFLine cLeft;
    CFLine cRight;
    CFLine cTop;
    CFLine cBottom;
};
