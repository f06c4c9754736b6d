// One tab stop: an entry of a tab set's ruler, and on its own the inline
// item of a special tab in the text.
#pragma once

#include <cstdint>

#include "blackbox/change.h"
#include "filtlib/double_list.h"

class CCmdLog;

class CFTab : public CFChange, public CFDoubleNode {
public:
    enum alignStyle : uint16_t { LEFT = 0, CENTER = 1, RIGHT = 2, NUMERIC = 3 };
    enum leaderStyle : uint16_t { NONE = 0, HYPH = 1, DOT = 2, LINE = 3 };

    // Left aligned, no leader, at 0; not changed, reverting.
    CFTab() : cAlignment(LEFT), cLeader(NONE), cPosition(0) {}
    CFTab(int32_t position, alignStyle a, leaderStyle l) : cAlignment(a), cLeader(l), cPosition(position) {}
    ~CFTab() override {}

    token_type WhatIsIt() override { return SPECIAL_TAB; }
    using CFChange::Send;
    // The special tab in the text: verb 48 with position, alignment, leader.
    unsigned char* Send() override;
    // Reads the current frib's block: long 2 position, words 3 and 4.
    void Fetch(CCmdLog* block) override;

    // The three values only.
    CFTab& operator=(const CFTab& other);
    bool operator==(const CFTab& other) const;
    bool operator!=(const CFTab& other) const { return !(*this == other); }

    // The host's codes equal the enum values; anything unknown is 0.
    uint16_t GetEngineAlignment() const { return ConvertEngineAlignment(cAlignment); }
    uint16_t GetEngineLeader() const { return ConvertEngineLeader(cLeader); }
    static alignStyle ConvertEngineAlignment(uint16_t code);
    static leaderStyle ConvertEngineLeader(uint16_t code);

    // The next tab of the ruler, or null.
    CFTab* NextTab() const { return cnext ? static_cast<CFTab*>(cnext) : nullptr; }

    alignStyle cAlignment;
    leaderStyle cLeader;
    int32_t cPosition;  // 1/65536 point
};
