// Rules around a paragraph (host object 37): the border lines, the shadow,
// the lengths of the lines above, below and right, and their distances
// from the text. A paragraph attribute.
#pragma once

#include <cstdint>

#include "blackbox/border_line.h"
#include "blackbox/change.h"
#include "blackbox/shadow.h"

class CFParaLines : public CFChangeNode {
public:
    enum length : uint16_t { NO_LENGTH = 0, TEXT = 1, MARGIN = 2, OTHER = 3 };

    // Every length MARGIN, custom lengths and distances 0, no lines, no
    // shadow; not changed, reverting. The WordPerfect filters build it the
    // same way.
    CFParaLines();
    ~CFParaLines() override {}

    uint32_t WhatIsIt() override { return changekind::kParaLines; }
    int16_t IsParaAttribute() override { return 1; }
    // The node, the border and the shadow count as one: changed when any
    // part is, reverting only when all parts are.
    void SetChangeOff() override;
    int16_t ChangeOn() override;
    int16_t IsRevertToStyle() override;
    void SetRevertToStyle(int16_t on) override;
    void ClearValues() override;

    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // The geometry goes whole at every send; border and shadow when
    // changed (always with all).
    void Send(uint8_t streamType, int16_t all) override;
    void Send(uint8_t streamType) override { Send(streamType, 0); }
    // all: read every value even when the host does not hold them locally.
    void Fetch(int16_t all) override;

    // Values, border and shadow with their flags, and the node's flags.
    CFParaLines& operator=(const CFParaLines& other);
    bool operator==(const CFParaLines& other) const;
    bool operator!=(const CFParaLines& other) const { return !(*this == other); }

    length cLengthAbove;
    length cLengthBelow;
    length cLengthRight;
    int32_t cCustomAbove;  // with OTHER
    int32_t cCustomBelow;  // with OTHER
    int32_t cSpaceAbove;
    int32_t cSpaceBelow;
    int32_t cSpaceLeft;
    int32_t cSpaceRight;
    CFBorderLine cBorder;
    CFShadow cShadow;

private:
    void FetchDistance(uint16_t property, int32_t* field);
    void FetchLength(uint16_t property, uint16_t customProperty, length* field, int32_t* custom);
};
