// Outline numbering and bullets of a paragraph (host objects 432 and 355),
// and the named bullet definition (host object 491) whose text a filter
// writes into the embedded bullet text stream. A paragraph attribute.
#pragma once

#include <cstdint>

#include "blackbox/change.h"
#include "blackbox/text.h"

class CFSpecialEffects : public CFChangeNode {
public:
    enum outlineflag : uint16_t {
        RESTART_NONE = 0,
        RESTART_LEVEL = 1,
        RESTART_DIVISION = 2,
        RESTART_SECTION = 3,
        RESTART_STYLE = 4,
    };
    static constexpr uint16_t kLevels = 9;

    // Level 1, position 1, smart level on, no names, no restart rules;
    // not changed, reverting. The bullet text is a stream of type 30.
    CFSpecialEffects();
    ~CFSpecialEffects() override;

    uint32_t WhatIsIt() override { return changekind::kSpecialEffects; }
    int16_t IsParaAttribute() override { return 1; }
    // Every value to its default; the names and the bullet text stay.
    void ClearValues() override;

    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Both groups go whole at every send, so Send(context, 1) is the same.
    // Reverting (outside a style definition): the two group reverts.
    void Send(uint8_t context) override;
    // Option 1: a style reads its member (every value, no revert mark, no
    // counts); option 0: the paragraph's own bullet, else reverting.
    void Fetch(int16_t option) override;

    // The outline and bullet values, then the name (the copy ends changed
    // and not reverting), the bullet content and the restart rules; not
    // the counts and not the clear mark.
    CFSpecialEffects& operator=(const CFSpecialEffects& src);
    // Level, position, heading, smart level, skipped and right-align only.
    bool operator==(const CFSpecialEffects& other) const;
    bool operator!=(const CFSpecialEffects& other) const { return !(*this == other); }

    // Opens the definition's text in the host (foundry, definition, text
    // content: three levels) and returns the bullet text stream to fill.
    // create: a new definition, named by the host unless keepName and the
    // node has a name; else the node's definition, its text emptied.
    CFText* StartBulletText(int16_t create, int16_t keepName);
    // Sends the text and the restart rules and closes the three levels.
    // Nothing when no bullet text is open.
    void EndBulletText();
    // A new bullet definition in the selected foundry; a new copy of its
    // name (empty when the host gave none), freed by the caller.
    uint8_t* CreateLodestar();
    // Copy of a non-empty name, else null; changed, not reverting, and the
    // clear mark goes.
    void SetLodestarName(const uint8_t* name);
    // Export: the restart rules and the content name of the definition.
    void FetchLodestar();
    // Export: the host's outline count of each level (with bullet content).
    void FetchOutlineCount();

    // Level indexes 0 to 8; others are ignored / answered RESTART_NONE.
    void SetRestartNumbering(uint16_t level, outlineflag flag);
    outlineflag GetRestartNumbering(uint16_t level) const;

    // Setters: a different value, or any value while the node reverts,
    // marks the node changed and stops it reverting.
    void SetSkipped(int16_t skipped);
    void SetOutlineLevel(uint8_t level);
    void SetOutlinePosition(uint8_t position);
    void SetHeading(int16_t heading);
    void SetSmartLevel(int16_t smartLevel);
    void SetBulletTextRightAlign(int16_t rightAlign);
    // The paragraph has no named bullet: the empty name removes one.
    void ClearBulletText();

    int16_t IsClearBulletText() const { return cbClearLodestar; }
    uint8_t* GetBulletTextContent() const { return cpBulletContent; }
    // The bullet definition's text stream.
    CFText* GetLodestar() { return &cBulletTextStream; }
    uint8_t* GetLodestarName() const { return cpLodestar; }
    uint8_t GetOutlineLevel() const { return cOutlineLevel; }
    uint8_t GetOutlinePosition() const { return cOutlinePosition; }
    // The count of level 1 to 9; 0 for any other level.
    uint16_t GetOutlineCount(uint16_t level) const;
    int16_t IsBulletTextRightAlign() const { return cRightAlign; }
    int16_t IsHeading() const { return cbHeading; }
    int16_t IsSmartLevel() const { return cbSmartLevel; }
    int16_t IsSkipped() const { return cbSkipped; }

    outlineflag cRestart[kLevels];
    uint8_t cOutlineLevel;
    uint8_t cOutlinePosition;
    uint16_t cOutlineCount[kLevels];  // entry L - 1 for level L
    int16_t cbHeading;
    int16_t cbSmartLevel;
    uint8_t* cpBulletContent;  // owned, or null
    uint8_t* cpLodestar;       // owned, or null
    int16_t cbClearLodestar;
    int16_t cbSkipped;
    int16_t cRightAlign;
    CFText cBulletTextStream;

private:
    void SetBulletContent(const uint8_t* content);
    void SendRestartFlags();
    void FetchRestartFlags();
    // A value set by a setter: changed, and no longer the style's.
    void MarkSet();

    int16_t cbBulletTextOpen;  // StartBulletText's three levels are open
};
