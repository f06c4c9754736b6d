// Change protocol of the document model: every attribute value remembers
// whether it changed since it was sent and whether it reverts to its style.
#pragma once

#include <cstdint>

#include "filtlib/double_list.h"

class CCmdLog;

// The 8-bit structure codes of a text stream, shared by the whole system.
enum token_type : uint8_t {
    PARA_END = 1,
    PARA_BEGIN = 2,
    TAB = 3,
    FLOW_PAGE_BREAK = 4,
    PAGE_BREAK = 5,
    NO_BREAK_SPACE = 6,
    FLOW_LINE_BREAK = 7,
    LINE_BREAK = 8,
    COL_BREAK = 10,
    PARA_STREAM_END = 11,
    SOFT_HYPHEN = 12,
    FLOW_COL_BREAK = 13,
    INVALID_TYPE = 14,
    TEXT = 15,
    END_OF_STREAM = 16,
    PAGE_NUMBER = 17,
    PAGE_LAYOUT = 18,
    START_TABLE = 19,
    START_FOOTNOTE = 20,
    END_FOOTNOTE = 21,
    START_HEADFOOT = 22,
    END_HEADFOOT = 23,
    START_TEXT_FRAME = 24,
    END_TEXT_FRAME = 25,
    END_CELL = 26,
    OUTLINE_NUMBER = 27,
    UNICODE_CHAR = 28,
    BOOK_MARK = 29,
    START_PARALLEL_COLUMNS = 30,
    POWER_FIELD = 31,
    SPECIAL_TAB = 32,
    BULLET = 33,
    DOC_VARIABLE = 34,
    COMMENT_NOTE = 35,
    DDE_MARK = 36,
};

// Change kinds: one bit per attribute class, so a chain holds their union.
namespace changekind {
enum : uint32_t {
    kIndent = 0x1,
    kAlignment = 0x2,
    kFont = 0x4,
    kTextAttributes = 0x8,
    kLineSpacing = 0x10,
    kTabSet = 0x40,
    kParaLines = 0x80,
    kParagraphStyle = 0x100,
    kCharacterStyle = 0x200,
    kParaSpacing = 0x2000,
    kBreak = 0x4000,
    kSpecialEffects = 0x8000,
    kLanguage = 0x10000,
};
// The kinds a character style can carry.
constexpr uint32_t kCharacterKinds = kFont | kTextAttributes | kLanguage;
// True for exactly the thirteen kinds above.
bool IsKnownKind(uint32_t kind);
}  // namespace changekind

// Contexts of CFChangeNode::Send.
namespace sendcontext {
enum : uint8_t { kHeadFoot = 0, kChain = 1, kFrame = 22, kCell = 24, kStyleMember = 25, kTable = 26, kLayout = 27 };
}

class CFBaseChange {
public:
    CFBaseChange() : cbChanged(0), cbRevertToStyle(1) {}
    virtual void SetChangeOff() { cbChanged = 0; }
    virtual int16_t ChangeOn() { return cbChanged; }
    virtual int16_t IsParaAttribute() { return 0; }
    virtual int16_t IsRevertToStyle() { return cbRevertToStyle; }
    virtual void SetRevertToStyle(int16_t on);
    virtual void ClearValues() {}

    void SetChangeOn() { cbChanged = 1; }
    CFBaseChange& operator=(const CFBaseChange& other) {
        cbChanged = other.cbChanged;
        cbRevertToStyle = other.cbRevertToStyle;
        return *this;
    }

    int16_t cbChanged;
    int16_t cbRevertToStyle;

protected:
    CFBaseChange(const CFBaseChange& other) = default;
    ~CFBaseChange() = default;
};

// An attribute, tag or layout: a list node that sends and fetches itself.
// Derived classes that override one Send or Fetch bring the others into
// scope with using-declarations.
class CFChangeNode : public CFDoubleNode, public CFBaseChange {
public:
    CFChangeNode() {}
    ~CFChangeNode() override {}
    virtual uint32_t WhatIsIt() { return 0; }
    virtual void Send(uint8_t context, int16_t all) {
        (void)all;
        Send(context);
    }
    virtual void Send(uint8_t context) { (void)context; }
    virtual void Send() {}
    virtual void Fetch(const unsigned char* name) { (void)name; }
    virtual void Fetch(int16_t option) { (void)option; }
    virtual void Fetch() {}

    CFChangeNode* Next() const { return static_cast<CFChangeNode*>(cnext); }
};

// An inline item of the text (page number, field, special tab ...).
class CFChange : public CFBaseChange {
public:
    CFChange() {}
    virtual ~CFChange() {}
    virtual token_type WhatIsIt() { return INVALID_TYPE; }
    virtual void Send(uint8_t context) { (void)context; }
    // Sends the item; fields return their text (owned by the item), others null.
    virtual unsigned char* Send() { return nullptr; }
    virtual void Fetch(CCmdLog* block) { (void)block; }
};

class CFChangeChain : public CFDoubleList {
public:
    CFChangeChain() : cCurrentNode(nullptr), cbForceSend(0), cChangeFlag(0) {}

    CFChangeNode* GetNode(uint32_t kind);
    // A new node of the class of kind (a copy of from when given), not yet
    // in the chain; null for an unknown kind or no memory.
    static CFChangeNode* CreateNode(uint32_t kind, CFChangeNode* from);
    void SendChange(int16_t force, uint8_t streamType);
    void CleanChain(int16_t characters, int16_t paragraphs);
    void CheckOverride(uint32_t kind);
    void Revert();
    // Appends and or-s the node's kind into the flag.
    CFChangeNode* AddNode(CFChangeNode* node);
    CFChangeNode* FirstNode() const { return static_cast<CFChangeNode*>(chead); }

    // Test hook: a factory consulted by CreateNode for kinds no attribute
    // class handles yet. Null by default.
    typedef CFChangeNode* (*ExtraFactory)(uint32_t kind, CFChangeNode* from);
    static void SetExtraFactory(ExtraFactory factory);

    CFChangeNode* cCurrentNode;
    int16_t cbForceSend;
    uint32_t cChangeFlag;
};
