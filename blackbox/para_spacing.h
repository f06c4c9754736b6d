// Space above and below a paragraph and whether it is added at page
// breaks (host object 174). The node and its two members count as one:
// changed when any part is, reverting only when all parts are.
#pragma once

#include <cstdint>

#include "blackbox/change.h"
#include "blackbox/line_spacing.h"

class CFParaSpacing : public CFChangeNode {
public:
    enum addwhen : uint16_t { ALWAYS = 0, NOTATBREAKS = 1 };

    // NOTATBREAKS, both members empty; nothing changed, reverting.
    CFParaSpacing();
    ~CFParaSpacing() override {}

    uint32_t WhatIsIt() override { return changekind::kParaSpacing; }
    int16_t IsParaAttribute() override { return 1; }
    void SetChangeOff() override;
    int16_t ChangeOn() override;
    int16_t IsRevertToStyle() override;
    void SetRevertToStyle(int16_t on) override;
    void ClearValues() override;

    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // all: both members, changed or not.
    void Send(uint8_t streamType, int16_t all) override;
    void Send(uint8_t streamType) override { Send(streamType, 0); }
    void Fetch(int16_t all) override;

    void SetException(addwhen when);

    CFParaSpacing& operator=(const CFParaSpacing& other);
    bool operator==(const CFParaSpacing& other) const;
    bool operator!=(const CFParaSpacing& other) const { return !(*this == other); }

    addwhen cException;
    CFLineSpacing cSpacingAbove;
    CFLineSpacing cSpacingBelow;
};
