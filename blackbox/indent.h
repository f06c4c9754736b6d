// Left, first-line, rest-of-lines and right indents of a paragraph, each
// part set or reverting to the style on its own.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

class CFIndent : public CFChangeNode {
public:
    enum indentinfo : uint8_t { INDENT_BOTH = 1, INDENT_TAB = 2 };
    enum indentchange : uint8_t {
        CHANGE_LEFT = 1,
        CHANGE_RIGHT = 2,
        CHANGE_FIRST = 4,
        CHANGE_REST = 8,
        CHANGE_ALL = 15,
    };

    // Four indents 0, every part reverting.
    CFIndent()
        : cAll(0), cFirst(0), cRest(0), cRight(0), cIndentFlag(0), cChangeFlag(0), cRevertFlag(CHANGE_ALL),
          cbBodyOnly(0) {}
    ~CFIndent() override {}

    uint32_t WhatIsIt() override { return changekind::kIndent; }
    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Every part that does not revert is sent each time, so Send(context, 1)
    // is the same.
    void Send(uint8_t streamType) override;
    void Fetch(int16_t all) override;
    void SetChangeOff() override;
    int16_t IsParaAttribute() override { return 1; }
    // On: every part reverts.
    void SetRevertToStyle(int16_t on) override;
    void ClearValues() override;

    // Stores value into part (one of the four members); a new value, or one
    // given to a reverting part, marks the part set and the node changed.
    void SetVal(int32_t* part, int32_t value, indentchange bit);
    void Set(int32_t all, int32_t first, int32_t rest, int32_t right);

    // The parts the source holds count as set in the copy; the parts it
    // reverts revert in the copy; a source reverting as a whole makes the
    // copy revert. Then the indent flags.
    CFIndent& operator=(const CFIndent& src);
    // The four values and the indent flags.
    bool operator==(const CFIndent& other) const;
    bool operator!=(const CFIndent& other) const { return !(*this == other); }

    int32_t cAll;         // left indent of all lines
    int32_t cFirst;       // first line
    int32_t cRest;        // the other lines
    int32_t cRight;       // right indent
    uint8_t cIndentFlag;  // indentinfo bits; sent in style definitions only
    uint8_t cChangeFlag;  // parts set since SetChangeOff
    uint8_t cRevertFlag;  // parts that revert and are not sent
    int16_t cbBodyOnly;   // fetched, never sent

private:
    void CopyPart(int32_t* part, const CFIndent& src, int32_t value, indentchange bit);
};
