// Page and column breaks, keep-with options and the style of the next
// paragraph. Each break bit is on, explicitly off, or not given.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

class CFBreak : public CFChangeNode {
public:
    enum breaks : uint16_t {
        NOBREAK = 0,
        WITHIN = 1,
        BEFORE = 2,
        AFTER = 4,
        COLBEFORE = 8,
        COLAFTER = 16,
        KEEPNEXT = 32,
        KEEPPREV = 64,
        USE_NEXT_STY = 128,
    };

    // Both masks empty, no name; not changed, reverting.
    CFBreak() : cBreakOn(0), cBreakOff(0), cpNextTagName(nullptr) {}
    ~CFBreak() override;

    uint32_t WhatIsIt() override { return changekind::kBreak; }
    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Every bit given and the name are sent each time, so Send(context, 1)
    // is the same.
    void Send(uint8_t streamType) override;
    void Fetch(int16_t all) override;
    int16_t IsParaAttribute() override { return 1; }

    // Puts bit in the on or the off mask, taking it out of the other.
    void Set(uint16_t bit, int16_t on);
    // An owned copy; null or "" means no name. Marks the node set.
    void SetNextTagName(const unsigned char* name);

    // Masks and name; a source that reverts makes the copy revert.
    CFBreak& operator=(const CFBreak& src);
    bool operator==(const CFBreak& other) const;
    bool operator!=(const CFBreak& other) const { return !(*this == other); }

    uint16_t cBreakOn;               // breaks bits on
    uint16_t cBreakOff;              // breaks bits explicitly off
    unsigned char* cpNextTagName;    // owned, or null
};
