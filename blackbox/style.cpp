// CFCharacterStyle and CFStyle: style definitions in the host's style sheet.
#include "blackbox/style.h"

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "filtlib/alloc.h"

namespace {

// Host numbers for the style object and its properties; the ones used here must match what the
// host expects.
enum : uint16_t {
    kObjStyle = 9,
    kPropDescription = 162,
    kPropUseStyleTabRuler = 93,
};

// CFTabSet::SendTabs clears the ruler before setting tabs when it gets this context, so a style's
// old stops do not mix with the new ones.
constexpr uint8_t kStyleMember = sendcontext::kStyleMember;

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// Opens one selection level, which Send and Fetch close with their last DESELECT.
void SelectFoundry() {
    if (BBCMDBUFF) BBCMDBUFF->SelectOnlyFoundry();
}

// A member that was not changed is not sent, so the host keeps the value it already has for it.
void SendIfChanged(CFChangeNode& member) {
    if (member.ChangeOn()) member.Send(kStyleMember);
}

// A nonzero option means read unconditionally. For the tab set it empties the ruler first and
// skips the test for a local ruler that option 0 makes.
void FetchAll(CFChangeNode& member) { member.Fetch(int16_t{1}); }

// The member's value (by its class's assignment) into node, when node is
// a node of the member's class.
template <class T>
void CopyInto(const T& member, CFChangeNode* node) {
    // The cast gives null for a node of another class even when its kind number matches, so a
    // wrong node is left alone instead of being overwritten.
    T* target = dynamic_cast<T*>(node);
    if (target && target != &member) *target = member;
}

}  // namespace

// ---- CFCharacterStyle -------------------------------------------------------------

CFCharacterStyle::CFCharacterStyle() : CFCharacterStyle(CHARACTER) {}

// Both constructors end here; the kind passed down is what separates a character style from a
// paragraph style.
CFCharacterStyle::CFCharacterStyle(text_style kind) : CFStyleTag(kind), cbStyleExists(0), cpDescription(nullptr) {}

CFCharacterStyle::~CFCharacterStyle() { QpFreeString(cpDescription); }

// Works from the outside in: foundry, then the style, then its members. SendMembers is virtual, so
// this one body also sends a CFStyle with its paragraph members.
void CFCharacterStyle::Send() {
    // Without a name the style cannot be created or selected: a nameless
    // select would address the current style.
    if (IsEmpty(cpTag)) return;
    SelectFoundry();
    // The style must exist before the SELECT below can address it by name.
    if (QueryStyle() == 0) CreateStyle();
    SELECT(kObjStyle, cpTag);
    SendMembers();
    // The description has no change flag: it goes whenever it is non-null, and a null one leaves
    // the host's text as it is.
    if (cpDescription) SETSTRINGPROPERTY(kPropDescription, cpDescription);
    // The first closes the style, the second the foundry level.
    DESELECT();
    DESELECT();
}

void CFCharacterStyle::SendMembers() {
    SendIfChanged(cFont);
    SendIfChanged(cTextAttributes);
    SendIfChanged(cLanguage);
}

// Takes the name first, because QueryStyle and SELECT both work from cpTag.
void CFCharacterStyle::Fetch(const unsigned char* name) {
    // Set frees the old name before it copies: the style's own name stays.
    if (name && name == cpTag) {
        // The name is already in place, so only the flags are set.
        SetChangeOn();
        SetRevertToStyle(0);
    } else {
        Set(name);
    }
    SelectFoundry();
    if (QueryStyle() == 0) {
        // Only the flag records the miss; the description and members keep their earlier values.
        cbStyleExists = 0;
    } else {
        SELECT(kObjStyle, cpTag);
        cbStyleExists = 1;
        // GETSTRINGPROPERTY hands over a string this style then owns, so the old one must go first
        // or it would leak.
        QpFreeString(cpDescription);
        cpDescription = GETSTRINGPROPERTY(kPropDescription);
        // Must run while the style is selected; for a CFStyle this reaches its own override.
        FetchMembers();
        DESELECT();
    }
    // Closes the foundry level on both paths.
    DESELECT();
}

void CFCharacterStyle::FetchMembers() {
    FetchAll(cFont);
    FetchAll(cTextAttributes);
    FetchAll(cLanguage);
}

void CFCharacterStyle::ClearValues() {
    cbStyleExists = 0;
    cFont.ClearValues();
    cTextAttributes.ClearValues();
    cLanguage.ClearValues();
    QpFreeString(cpDescription);
    // Reset after the free, since the destructor and SetStyleDescription free this pointer again.
    cpDescription = nullptr;
}

// The kind is checked against the node's own before the switch, and CopyInto then checks the
// class.
void CFCharacterStyle::CopyObject(uint32_t kind, CFChangeNode* node) {
    if (!node || node->WhatIsIt() != kind) return;
    switch (kind) {
        case changekind::kFont: CopyInto(cFont, node); break;
        case changekind::kTextAttributes: CopyInto(cTextAttributes, node); break;
        case changekind::kLanguage: CopyInto(cLanguage, node); break;
        default: break;
    }
}

void CFCharacterStyle::SetStyleDescription(const uint8_t* text) {
    // Copied before the old one goes: text may be the style's own.
    uint8_t* copy = text ? QpStrDup(text) : nullptr;
    QpFreeString(cpDescription);
    cpDescription = copy;
}

CFCharacterStyle& CFCharacterStyle::operator=(const CFCharacterStyle& src) {
    if (this == &src) return *this;
    // Makes a separate copy, so each style frees its own description.
    SetStyleDescription(src.cpDescription);
    cFont = src.cFont;
    cTextAttributes = src.cTextAttributes;
    cLanguage = src.cLanguage;
    return *this;
}

bool CFCharacterStyle::operator==(const CFCharacterStyle& other) const {
    // The description is assigned by operator= but not compared here, so styles that differ only
    // in it count as equal.
    return cFont == other.cFont && cTextAttributes == other.cTextAttributes && cLanguage == other.cLanguage;
}

// ---- CFStyle ----------------------------------------------------------------------

CFStyle::CFStyle() : CFCharacterStyle(PARAGRAPH), cUseStyleTabRuler(0) { SetChangeOff(); }

// Destroys the tabs on the ruler while cTabSet is still alive.
CFStyle::~CFStyle() { cTabSet.ClearValues(); }

// Character members go first, then the paragraph ones, with the tab set last.
void CFStyle::SendMembers() {
    CFCharacterStyle::SendMembers();
    SendIfChanged(cAlign);
    SendIfChanged(cIndent);
    SendIfChanged(cLineSpacing);
    SendIfChanged(cParaSpacing);
    SendIfChanged(cParaLines);
    SendIfChanged(cSpecialEffects);
    SendIfChanged(cBreak);
    SendIfChanged(cTabSet);
}

// Reads the character members in its own sequence instead of calling the base version.
void CFStyle::FetchMembers() {
    FetchAll(cFont);
    FetchAll(cAlign);
    FetchAll(cIndent);
    FetchAll(cLineSpacing);
    FetchAll(cParaLines);
    FetchAll(cParaSpacing);
    FetchAll(cBreak);
    FetchAll(cSpecialEffects);
    FetchAll(cTextAttributes);
    FetchAll(cTabSet);
    FetchAll(cLanguage);
    if (GETSIMPLEPROPERTY(kPropUseStyleTabRuler)) {
        cUseStyleTabRuler = 1;
        SetChangeOn();
    }
}

// The tab set becomes "not set", not empty: SendTabs in a style context then sends nothing for it.
void CFStyle::ClearValues() {
    CFCharacterStyle::ClearValues();
    cAlign.ClearValues();
    cIndent.ClearValues();
    cLineSpacing.ClearValues();
    cParaSpacing.ClearValues();
    cBreak.ClearValues();
    cParaLines.ClearValues();
    cSpecialEffects.ClearValues();
    cTabSet.ClearValues();
    cUseStyleTabRuler = 0;
}

// Handles the paragraph kinds and leaves font, text attributes and language to the base.
void CFStyle::CopyObject(uint32_t kind, CFChangeNode* node) {
    if (!node || node->WhatIsIt() != kind) return;
    switch (kind) {
        case changekind::kIndent: CopyInto(cIndent, node); break;
        case changekind::kAlignment: CopyInto(cAlign, node); break;
        case changekind::kLineSpacing: CopyInto(cLineSpacing, node); break;
        case changekind::kTabSet: CopyInto(cTabSet, node); break;
        case changekind::kParaLines: CopyInto(cParaLines, node); break;
        case changekind::kParaSpacing: CopyInto(cParaSpacing, node); break;
        case changekind::kBreak: CopyInto(cBreak, node); break;
        case changekind::kSpecialEffects: CopyInto(cSpecialEffects, node); break;
        default: CFCharacterStyle::CopyObject(kind, node); break;
    }
}

CFTableNumbers* CFStyle::GetTableNumericFormat() {
    // The node is looked up by style name, so a nameless style has none.
    if (IsEmpty(cpTag) || !BLACKBOX) return nullptr;
    return BLACKBOX->AddNumericFormatNode(cpTag);
}

CFStyle& CFStyle::operator=(const CFStyle& src) {
    if (this == &src) return *this;
    CFCharacterStyle::operator=(src);
    cAlign = src.cAlign;
    cIndent = src.cIndent;
    cLineSpacing = src.cLineSpacing;
    cParaSpacing = src.cParaSpacing;
    cBreak = src.cBreak;
    cParaLines = src.cParaLines;
    cSpecialEffects = src.cSpecialEffects;
    // CFTabSet rebuilds its ruler tab by tab, so the two styles share no nodes.
    cTabSet = src.cTabSet;
    cUseStyleTabRuler = src.cUseStyleTabRuler;
    return *this;
}

bool CFStyle::operator==(const CFStyle& other) const {
    // Alignment is compared field by field, which leaves its percentage out of the result.
    return CFCharacterStyle::operator==(other) && cAlign.cAlignment == other.cAlign.cAlignment &&
           cAlign.cPosition == other.cAlign.cPosition && cIndent == other.cIndent &&
           cLineSpacing == other.cLineSpacing && cParaSpacing == other.cParaSpacing && cBreak == other.cBreak &&
           cParaLines == other.cParaLines && cTabSet == other.cTabSet && cSpecialEffects == other.cSpecialEffects &&
           cUseStyleTabRuler == other.cUseStyleTabRuler;
}
