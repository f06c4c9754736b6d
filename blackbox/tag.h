// Named objects of the document model. CFTag is a change node that owns a
// copy of its name; CFStyleTag applies a paragraph or character style at a
// text position (and is the base of the style definitions); CFLayoutTag is
// the base of everything that lives in a host layout and carries the names
// that tie it to the host.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

class CFTag : public CFChangeNode {
public:
    CFTag() : cpTag(nullptr) {}
    ~CFTag() override;

    // Frees the old name; a non-null name (an empty one included) is
    // copied, and the tag becomes changed and not reverting. Null only frees.
    void Set(const uint8_t* name);
    // Without a buffer: the internal name (possibly null). With one: copies
    // at most size - 1 bytes and a NUL into it and returns it; with no name
    // the buffer is left as it was.
    uint8_t* Get() const { return cpTag; }
    uint8_t* Get(uint8_t* buffer, uint16_t size) const;
    void ClearValues() override;

    CFTag& operator=(const CFTag& other);  // the name only, no flags

    uint8_t* cpTag;

protected:
    CFTag(const CFTag& other) = delete;
};

class CFStyleTag : public CFTag {
public:
    enum text_style : uint16_t { PARAGRAPH = 1, CHARACTER = 2 };

    explicit CFStyleTag(text_style kind) : cStyleType(kind) {}
    ~CFStyleTag() override {}

    uint32_t WhatIsIt() override;
    int16_t IsParaAttribute() override { return cStyleType == CHARACTER ? 0 : 1; }

    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    // Sets the style of the selected text position (9 or 39).
    void Send(uint8_t streamType) override;
    void Send() override {}
    void Fetch(const unsigned char* name) override { (void)name; }
    // Reads the style name of the selected text position.
    void Fetch(int16_t all) override;

    // 0 without a name, else the host's word answer to the query (1 when
    // it gives none; 0 means the style does not exist).
    int16_t QueryStyle();
    void CreateStyle();

    CFStyleTag& operator=(const CFStyleTag& other);  // name and kind
    text_style GetStyleType() const { return cStyleType; }

    text_style cStyleType;
};

class CFLayoutTag : public CFTag {
public:
    // Same numbering as CFBlackBox::layout_type.
    enum layout_type : uint16_t { NO_TYPE = 0, PAGE = 1, FRAME = 2, CELL = 3, TABLE = 4 };

    explicit CFLayoutTag(layout_type type);
    ~CFLayoutTag() override;

    uint32_t WhatIsIt() override { return 0; }
    using CFChangeNode::Send;
    using CFChangeNode::Fetch;
    void Send() override {}
    void Fetch() override {}
    virtual int16_t IsTag() { return 1; }
    // Creates the object in the host; returns the name of its text (a new
    // string owned by the caller), or null.
    virtual uint8_t* Create() { return nullptr; }
    virtual void FetchObject(const uint8_t* name) { (void)name; }

    // Free the old copy; copy a non-null, non-empty string, else null.
    void SetDivisionName(const uint8_t* name);
    void SetContentName(const uint8_t* name);
    void SetLayoutName(const uint8_t* name);

    // Creates an unnamed host layout for this object and leaves it
    // selected (kind 8 for a frame, else 7); with setName and a tag name,
    // sets its base style (9) to the name.
    void CreateLayout(int16_t setName);
    // Creates the named layout style and leaves it selected.
    void CreateLayoutStyle();

    layout_type GetLayoutType() const { return cLayoutType; }
    void SetLayoutType(layout_type type) { cLayoutType = type; }
    uint8_t* GetDivisionName() const { return cpDivisionName; }
    uint8_t* GetContentName() const { return cpContentName; }
    uint8_t* GetLayoutName() const { return cpLayoutName; }
    uint8_t* GetTagName() const { return cpTag; }
    int16_t IsStyle() const { return cbStyle; }
    void SetStyle(int16_t on) { cbStyle = on; }

    // The host object kind of a layout type: frame 8, cell 25, table 23,
    // anything else 7.
    static uint16_t ObjectType(layout_type type);

protected:
    // With the style container selected: selects the note object by the
    // layout name, reads the name of its text (textObject -> 29), and
    // deselects the three levels. A new string, or null when the host names
    // no text.
    uint8_t* TakeNoteTextName(uint16_t noteObject, uint16_t textObject);

public:

    uint8_t* cpDivisionName;
    uint8_t* cpContentName;
    uint8_t* cpLayoutName;
    int16_t cbStyle;
    layout_type cLayoutType;
};
