// Horizontal alignment of a paragraph.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

class CFAlignment : public CFChangeNode {
public:
    enum alignment : uint16_t {
        NOALIGNMENT = 0,
        LEFT = 1,
        RIGHT = 2,
        CENTER = 3,
        JUSTIFY = 4,
        NUMERICLEFT = 5,
        NUMERICRIGHT = 6,
    };

    CFAlignment() : cAlignment(NOALIGNMENT), cPercentage(0), cPosition(0) {}
    ~CFAlignment() override {}

    uint32_t WhatIsIt() override { return changekind::kAlignment; }
    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // NOALIGNMENT is the revert (not sent in a style definition). The value
    // is always sent, so Send(context, 1) is the same.
    void Send(uint8_t streamType) override;
    void Fetch(int16_t all) override;
    int16_t IsParaAttribute() override { return 1; }
    void ClearValues() override { Set(NOALIGNMENT); }

    // A new value marks the node changed and, unless it is NOALIGNMENT,
    // stops it reverting.
    void Set(alignment a);
    void SetLeftAlign() { Set(LEFT); }
    void SetRightAlign() { Set(RIGHT); }
    void SetCenter() { Set(CENTER); }
    void SetJustify(uint8_t) { Set(JUSTIFY); }

    // Values and both change flags.
    CFAlignment& operator=(const CFAlignment& other);
    bool operator==(const CFAlignment& other) const;
    bool operator!=(const CFAlignment& other) const { return !(*this == other); }

    alignment cAlignment;
    uint8_t cPercentage;  // copied and compared only
    int32_t cPosition;    // of the numeric alignments; set by Fetch and operator=
};
