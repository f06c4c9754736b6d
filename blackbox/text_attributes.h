// The on/off flags of the text itself: protected, no hyphenation, hidden
// (host object 463). A character attribute.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

class CFTextAttributes : public CFChangeNode {
public:
    enum attributes : uint16_t { ALL = 0, PROTECTED = 1, HYPHEN = 2, HIDDEN = 4 };

    // Empty masks, not changed, reverting.
    CFTextAttributes();
    ~CFTextAttributes() override {}

    uint32_t WhatIsIt() override { return changekind::kTextAttributes; }
    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // all: every attribute, changed or not.
    void Send(uint8_t context, int16_t all) override;
    void Send(uint8_t context) override { Send(context, 0); }
    void Fetch(int16_t option) override;
    void ClearValues() override;

    // Turns one attribute on or off; the node changes and stops reverting.
    void Set(attributes attr, int16_t on);
    // One attribute (or ALL) goes back to the style; the node reverts as a
    // whole when nothing else is left in it.
    void SetAttrRevertToStyle(attributes attr);

    // True when the attribute's bit moved since the last send.
    bool IsAttrChanged(attributes attr) const;

    // Copies the masks and the flags, so a copied node sends and stays as
    // its source would.
    CFTextAttributes& operator=(const CFTextAttributes& other);
    bool operator==(const CFTextAttributes& other) const;
    bool operator!=(const CFTextAttributes& other) const { return !(*this == other); }

    uint16_t cAttrOn;
    uint16_t cAttrOnOld;   // cAttrOn as sent, plus bits taken out since
    uint16_t cAttrOff;
    uint16_t cAttrOffOld;  // cAttrOff as sent, plus bits taken out since

private:
    void SendAttrProperty(attributes attr, uint16_t property, uint8_t context, int16_t all);
    void FetchAttrProperty(attributes attr, uint16_t property, int16_t option);
};
