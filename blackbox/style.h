// Style definitions. CFCharacterStyle is a named character style (font,
// text attributes, language, description); CFStyle extends it to a
// paragraph style with every paragraph attribute. As a change node they
// apply the style by name at a text position (CFStyleTag); as a
// definition Send() creates or updates the style in the host's style sheet
// and Fetch(name) reads it from there. Members go with context 25.
#pragma once

#include <cstdint>

#include "blackbox/alignment.h"
#include "blackbox/font.h"
#include "blackbox/indent.h"
#include "blackbox/language.h"
#include "blackbox/line_spacing.h"
#include "blackbox/para_break.h"
#include "blackbox/para_lines.h"
#include "blackbox/para_spacing.h"
#include "blackbox/special_effects.h"
#include "blackbox/tab_set.h"
#include "blackbox/tag.h"
#include "blackbox/text_attributes.h"

class CFTableNumbers;

class CFCharacterStyle : public CFStyleTag {
public:
    // Kind CHARACTER, not found in the host, no description, default
    // members; not changed, reverting.
    CFCharacterStyle();
    ~CFCharacterStyle() override;

    using CFStyleTag::Send;
    using CFStyleTag::Fetch;
    // The definition: created in the host when it does not know the style,
    // then the changed members and the description. A style without a
    // name sends nothing. Change flags stay as they are.
    void Send() override;
    // The tag takes the name; a style the host has is read whole
    // (cbStyleExists 1), one it lacks leaves every member as it was.
    void Fetch(const unsigned char* name) override;
    // Values and description go; the name stays.
    void ClearValues() override;

    // Copies the member of that change kind into node, which must be a
    // node of that kind (any other node is left as it was): 4 font,
    // 8 text attributes, 0x10000 language.
    virtual void CopyObject(uint32_t kind, CFChangeNode* node);

    // Frees the old description; copies a non-null text. No change flag.
    void SetStyleDescription(const uint8_t* text);
    uint8_t* GetStyleDescription() const { return cpDescription; }
    int16_t StyleExists() const { return cbStyleExists; }

    // Description, font, text attributes, language (flags and value); not
    // the name, not cbStyleExists.
    CFCharacterStyle& operator=(const CFCharacterStyle& src);
    // Fonts, text attributes and the language value.
    bool operator==(const CFCharacterStyle& other) const;
    bool operator!=(const CFCharacterStyle& other) const { return !(*this == other); }

    int16_t cbStyleExists;
    uint8_t* cpDescription;  // owned, or null
    CFFont cFont;
    CFTextAttributes cTextAttributes;
    CFLanguage cLanguage;

protected:
    explicit CFCharacterStyle(text_style kind);
    // The changed members with context 25, in the order of the definition.
    virtual void SendMembers();
    // Every member with option 1, then what else the style reads (the
    // style is selected).
    virtual void FetchMembers();
};

class CFStyle : public CFCharacterStyle {
public:
    // Kind PARAGRAPH; every member in its default state (the tab set not
    // set), cUseStyleTabRuler 0; not changed, reverting.
    CFStyle();
    ~CFStyle() override;

    using CFCharacterStyle::Send;
    using CFCharacterStyle::Fetch;
    void ClearValues() override;
    // The character kinds, and 1 indent, 2 alignment, 0x10 line spacing,
    // 0x40 tab set, 0x80 paragraph lines, 0x2000 paragraph spacing,
    // 0x4000 break, 0x8000 special effects.
    void CopyObject(uint32_t kind, CFChangeNode* node) override;

    // The style's numeric-format node (owned by the black box); null
    // without a name.
    CFTableNumbers* GetTableNumericFormat();

    CFStyle& operator=(const CFStyle& src);
    // The character part, the alignment value and position (not its
    // percentage), then every other paragraph member and cUseStyleTabRuler.
    bool operator==(const CFStyle& other) const;
    bool operator!=(const CFStyle& other) const { return !(*this == other); }

    CFAlignment cAlign;
    CFIndent cIndent;
    CFLineSpacing cLineSpacing;
    CFParaSpacing cParaSpacing;
    CFBreak cBreak;
    CFParaLines cParaLines;
    CFSpecialEffects cSpecialEffects;
    CFTabSet cTabSet;
    int16_t cUseStyleTabRuler;

protected:
    void SendMembers() override;
    void FetchMembers() override;
};
