// Spacing between lines (host object 174), and the same encoding for the
// space above or below a paragraph inside CFParaSpacing. A paragraph
// attribute.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

class CFLineSpacing : public CFChangeNode {
public:
    enum spacing_type : uint16_t { LINE_SPACING = 0, PARA_ABOVE = 1, PARA_BELOW = 2 };
    enum spacing : uint16_t {
        NO_SPACING = 0,
        CUSTOM = 1,
        SINGLE = 2,
        ONE_AND_HALF = 3,
        DOUBLE = 4,
        LEADING = 5,
        MULTIPLE = 6,
    };

    // LINE_SPACING, NO_SPACING, size 0, multiple 1.0; not changed, reverting.
    CFLineSpacing();
    explicit CFLineSpacing(spacing_type context);
    ~CFLineSpacing() override {}

    uint32_t WhatIsIt() override { return changekind::kLineSpacing; }
    int16_t IsParaAttribute() override { return 1; }

    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Every send carries the whole spacing. For LINE_SPACING the node
    // selects object 174 itself; otherwise its owner has selected it.
    void Send(uint8_t streamType) override;
    // all: read the values even when the host does not hold them locally.
    void Fetch(int16_t all) override;

    // Setters: a different value, or any value while reverting, marks the
    // node changed and stops it reverting. reset then sets size 0 and
    // multiple 1.0 whatever the first step did.
    void SetSpacing(spacing s, int16_t reset);
    void SetSize(int32_t size);
    void SetMultipleNumber(double number);

    // 1 when the host holds any of this context's properties locally.
    int16_t IsLocal();
    // Reverts this context's three properties.
    void RevertSpacing();

    // Copies context, values and flags.
    CFLineSpacing& operator=(const CFLineSpacing& other);
    // Spacing, size and multiple (not the context).
    bool operator==(const CFLineSpacing& other) const;
    bool operator!=(const CFLineSpacing& other) const { return !(*this == other); }

    spacing_type cSpacingContext;
    spacing cSpacing;
    int32_t cSize;
    double cNumber;

private:
    struct Properties {
        uint16_t type, amount, size;
    };
    Properties HostProperties() const;
};
