// CFTag, CFStyleTag and CFLayoutTag.
#include "blackbox/tag.h"

#include "blackbox/black_box.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "filtlib/alloc.h"
#include "win16/win16.h"

namespace {

// Keeps the names that tie styles and layouts to the host, and issues the commands that use them.
// CFTag owns the basic name; CFStyleTag reads and writes it as a property of the selected text,
// and can query or create the style; CFLayoutTag adds three more owned names and creates layouts
// or layout styles, leaving the selection open for the properties its caller sends next. Commands
// follow one course: NEWCOMMAND, arguments in order, SENDCOMMAND, any response, then FREECOMMAND.
enum : uint16_t {
    kObjLayout = 6,
    kObjStyle = 9,
    kPropParagraphStyle = 9,
    kPropCharacterStyle = 39,
    kPropBaseStyle = 9,
    kVerbQueryStyle = 30,
    kKindParagraphStyle = 35,
    kKindCharacterStyle = 39,
    kKindLayout = 7,
    kKindFrameLayout = 8,
};

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// Replaces an owned copy: a non-null, non-empty string is copied, else null.
void ReplaceName(uint8_t** field, const uint8_t* name) {
    QpFreeString(*field);
    *field = IsEmpty(name) ? nullptr : QpStrDup(name);
}

}  // namespace

// ---- CFTag ------------------------------------------------------------------------

CFTag::~CFTag() { QpFreeString(cpTag); }

void CFTag::Set(const uint8_t* name) {
    // Copy first: name may be the tag's own.
    uint8_t* copy = name ? QpStrDup(name) : nullptr;
    QpFreeString(cpTag);
    cpTag = copy;
    if (!name) return;
    SetChangeOn();
    // A tag with a name of its own stops reverting, which undoes what CFStyleTag::Fetch sets when
    // the host gives no name.
    SetRevertToStyle(0);
}

uint8_t* CFTag::Get(uint8_t* buffer, uint16_t size) const {
    // This pointer still belongs to the tag and is valid only until the name is next replaced or
    // cleared.
    if (!buffer) return cpTag;
    if (cpTag && size > 0) {
        uint16_t n = 0;
        // The test on n + 1 reserves a byte for the NUL: with size 4, "Body" is cut to "Bod" and
        // the NUL lands at index 3.
        while (cpTag[n] && n + 1 < size) {
            buffer[n] = cpTag[n];
            ++n;
        }
        buffer[n] = 0;
    }
    return buffer;
}

void CFTag::ClearValues() {
    QpFreeString(cpTag);
    // Without the null, the destructor or the next Set would free the same string again.
    cpTag = nullptr;
}

CFTag& CFTag::operator=(const CFTag& other) {
    // Assigning a tag to itself would otherwise free the name and then copy from the freed memory.
    if (this == &other) return *this;
    QpFreeString(cpTag);
    cpTag = other.cpTag ? QpStrDup(other.cpTag) : nullptr;
    return *this;
}

// ---- CFStyleTag -------------------------------------------------------------------

uint32_t CFStyleTag::WhatIsIt() {
    // Any kind other than CHARACTER is treated as a paragraph style, as in Send, Fetch and
    // CreateStyle.
    return cStyleType == CHARACTER ? changekind::kCharacterStyle : changekind::kParagraphStyle;
}

void CFStyleTag::Send(uint8_t streamType) {
    (void)streamType;
    const uint16_t property = cStyleType == CHARACTER ? kPropCharacterStyle : kPropParagraphStyle;
    if (!IsEmpty(cpTag)) {
        SETSTRINGPROPERTY(property, cpTag);
    } else if (cStyleType == CHARACTER) {
        SETSTRINGPROPERTY(property, reinterpret_cast<const uint8_t*>(""));
    } else {
        // Only a paragraph style has a default to fall back on. With no BLACKBOX or no default
        // name an empty string goes out, so the property is written on every path.
        const uint8_t* fallback = BLACKBOX ? BLACKBOX->GetDefaultStyleName() : nullptr;
        SETSTRINGPROPERTY(property, fallback ? fallback : reinterpret_cast<const uint8_t*>(""));
    }
}

void CFStyleTag::Fetch(int16_t all) {
    (void)all;
    uint8_t* name = GETSTRINGPROPERTY(cStyleType == CHARACTER ? kPropCharacterStyle : kPropParagraphStyle);
    if (!IsEmpty(name)) {
        const uint8_t* mapped = BLACKBOX ? BLACKBOX->GetMappedName(name, cStyleType) : nullptr;
        // Set makes its own copy, so name can be freed below even when it was the one used. Set
        // also raises the change flag, so a fetched style counts as changed.
        Set(mapped ? mapped : name);
    } else {
        SetRevertToStyle(1);
    }
    QpFreeString(name);
}

int16_t CFStyleTag::QueryStyle() {
    if (IsEmpty(cpTag)) return 0;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbQueryStyle);
    if (!block) return 1;
    block->PutWordArgument(kObjStyle);
    block->PutStringArgument(cpTag, 0);
    SENDCOMMAND(block);
    // Preset to 1 so that a missing answer reads like a missing block above: the style is taken to
    // exist unless the host says 0.
    uint16_t answer = 1;
    block->GetWordResponse(0, &answer);
    FREECOMMAND(block);
    return static_cast<int16_t>(answer);
}

// Does not check whether the style already exists; QueryStyle answers that.
void CFStyleTag::CreateStyle() {
    if (IsEmpty(cpTag)) return;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate);
    if (!block) return;
    block->PutWordArgument(kObjStyle);
    block->PutStringArgument(cpTag, 0);
    block->PutWordArgument(cStyleType == CHARACTER ? kKindCharacterStyle : kKindParagraphStyle);
    SENDCOMMAND(block);
    FREECOMMAND(block);
}

CFStyleTag& CFStyleTag::operator=(const CFStyleTag& other) {
    CFTag::operator=(other);
    cStyleType = other.cStyleType;
    return *this;
}

// ---- CFLayoutTag ------------------------------------------------------------------

CFLayoutTag::CFLayoutTag(layout_type type)
    : cpDivisionName(nullptr),
      cpContentName(nullptr),
      cpLayoutName(nullptr),
      cbStyle(0),
      cLayoutType(type) {}

// The fourth name, cpTag, is freed by the CFTag destructor.
CFLayoutTag::~CFLayoutTag() {
    QpFreeString(cpContentName);
    QpFreeString(cpLayoutName);
    QpFreeString(cpDivisionName);
}

void CFLayoutTag::SetDivisionName(const uint8_t* name) { ReplaceName(&cpDivisionName, name); }
void CFLayoutTag::SetContentName(const uint8_t* name) { ReplaceName(&cpContentName, name); }
void CFLayoutTag::SetLayoutName(const uint8_t* name) { ReplaceName(&cpLayoutName, name); }

// CreateLayoutStyle passes this as the kind, so a CELL style is created as 25. CreateLayout tells
// only frames apart, so a CELL layout is created as 7.
uint16_t CFLayoutTag::ObjectType(layout_type type) {
    switch (type) {
        case FRAME: return 8;
        case CELL: return 25;
        case TABLE: return 23;
        default: return 7;
    }
}

void CFLayoutTag::CreateLayout(int16_t setName) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate);
    if (block) {
        block->PutWordArgument(kObjLayout);
        block->PutWordArgument(cLayoutType == FRAME ? kKindFrameLayout : kKindLayout);
        SENDCOMMAND(block);
        const uint8_t* name = nullptr;
        // The name is a reference into the block, so SetLayoutName must copy it before
        // FREECOMMAND.
        if (block->GetStringResponseReference(0, &name)) SetLayoutName(name);
        FREECOMMAND(block);
    }
    // With no name from the host the layout is not selected (a nameless
    // select means the current layout): its properties are skipped.
    SELECTNAMED(kObjLayout, cpLayoutName);
    // Applies to the layout selected just above, so it has to come after SELECTNAMED.
    if (!IsEmpty(cpTag) && setName) SETSTRINGPROPERTY(kPropBaseStyle, cpTag);
}

void CFLayoutTag::CreateLayoutStyle() {
    // A style needs its name: without one nothing is made, and what the
    // caller sends to it is skipped.
    if (IsEmpty(cpTag)) {
        // Both paths end in a SELECTNAMED, so the caller closes the selection the same way whether
        // or not a style was made.
        SELECTNAMED(kObjLayout, cpTag);
        return;
    }
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate);
    if (block) {
        block->PutWordArgument(kObjStyle);
        block->PutStringArgument(cpTag, 0);
        block->PutWordArgument(ObjectType(cLayoutType));
        SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    // The style is created as object 9 but selected as object 6, the way a layout is.
    SELECTNAMED(kObjLayout, cpTag);
}

uint8_t* CFLayoutTag::TakeNoteTextName(uint16_t noteObject, uint16_t textObject) {
    enum : uint16_t { kPropTextName = 29 };
    // Without a name from the host the note's levels are skipped.
    SELECTNAMED(noteObject, cpLayoutName);
    SELECT(textObject);
    uint8_t* textName = GETSTRINGPROPERTY(kPropTextName);
    // The first two calls close the text and note levels opened here; the third closes the style
    // container that the caller had selected, so the caller must not close it again.
    DESELECT();
    DESELECT();
    DESELECT();
    if (IsEmpty(textName)) {
        // An empty answer is still an allocation and is freed, so the caller gets either a real
        // name, which it must free, or null.
        QpFreeString(textName);
        return nullptr;
    }
    return textName;
}
