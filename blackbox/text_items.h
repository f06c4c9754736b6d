// The small inline items of a text stream: a DDE link mark, a page number,
// a document variable, an outline number, a bullet and a Unicode character.
// On import the filter fills one in and the text stream sends it at its
// position; on export the stream makes the item of the frib it meets and
// the item reads itself from the frib's block. Send answers null for all.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

class CCmdLog;

// A DDE link: the stream starts a host mark (315) and names the item after
// it; Send fills the link of the selected mark.
class CFDDEMARK : public CFChange {
public:
    enum : uint16_t { kObjDdeMark = 315, kVerbSetLink = 3 };

    CFDDEMARK();
    ~CFDDEMARK() override;
    CFDDEMARK(const CFDDEMARK&) = delete;
    CFDDEMARK& operator=(const CFDDEMARK&) = delete;

    token_type WhatIsIt() override { return DDE_MARK; }
    using CFChange::Send;
    unsigned char* Send() override;
    void Fetch(CCmdLog* block) override;

    // Each replaces its copy; null or empty clears.
    void SETAPPNAME(const uint8_t* name);
    void SETTOPICNAME(const uint8_t* name);
    void SETITEMNAME(const uint8_t* name);
    void SETMARKNAME(const uint8_t* name);

    uint8_t* GetAppName() const { return cpAppName; }
    uint8_t* GetTopicName() const { return cpTopicName; }
    uint8_t* GetItemName() const { return cpItemName; }
    uint8_t* GetMarkName() const { return cpMarkName; }

    uint8_t* cpAppName;    // owned or null
    uint8_t* cpTopicName;  // owned or null
    uint8_t* cpItemName;   // owned or null
    uint8_t* cpMarkName;   // owned or null
};

// A page number with its leading and trailing text.
class CFPAGENUMBER : public CFChange {
public:
    enum : uint16_t { kVerbPageNumber = 152 };
    enum : uint16_t { kFlagHigh1 = 0x10, kFlagHigh2 = 0x20, kFlagLow1 = 1, kFlagLow2 = 2, kFlagOption4 = 4 };

    // Value 1, base 1, no texts, style 0, placements 0, option 4 set.
    CFPAGENUMBER();
    ~CFPAGENUMBER() override;
    CFPAGENUMBER(const CFPAGENUMBER&) = delete;
    CFPAGENUMBER& operator=(const CFPAGENUMBER&) = delete;

    token_type WhatIsIt() override { return PAGE_NUMBER; }
    using CFChange::Send;
    unsigned char* Send() override;
    void Fetch(CCmdLog* block) override;

    // Each replaces its copy; null or empty clears.
    void SETLEADINGTEXT(const uint8_t* text);
    void SETTRAILINGTEXT(const uint8_t* text);

    // The host's style code of a style 0-4 (1, 4, 5, 2, 3), else 0; and back.
    static uint16_t StyleCode(uint16_t style);
    static uint16_t StyleFromCode(uint16_t code);
    // The flag word of the placements and option 4.
    uint16_t FlagWord() const;

    uint16_t cNumberValue;  // fifth argument of verb 152
    uint16_t cNumberBase;   // 1-based; sent minus one
    uint8_t* cpLeadingText;   // owned or null
    uint8_t* cpTrailingText;  // owned or null
    uint16_t cNumberStyle;    // 0-4
    uint16_t cPlacementHigh;  // 0, 1 or 2 (flag bits 0x10, 0x20)
    uint16_t cPlacementLow;   // 0, 1 or 2 (flag bits 1, 2)
    int16_t cbOption4;        // flag bit 4
};

// A document variable (author, file name ...; type 14 is a named field).
class CFDOCVARIABLE : public CFChange {
public:
    enum : uint16_t { kVerbDocVariable = 160, kNamedType = 14 };

    CFDOCVARIABLE();
    ~CFDOCVARIABLE() override;
    CFDOCVARIABLE(const CFDOCVARIABLE&) = delete;
    CFDOCVARIABLE& operator=(const CFDOCVARIABLE&) = delete;

    token_type WhatIsIt() override { return DOC_VARIABLE; }
    using CFChange::Send;
    unsigned char* Send() override;
    void Fetch(CCmdLog* block) override;

    // Replaces the copy; null or empty clears.
    void SETFIELDNAME(const uint8_t* name);
    void SetVariableType(uint16_t type) { cVariableType = type; }
    uint8_t* GetFieldName() const { return cpFieldName; }

    uint16_t cVariableType;  // 1-14; 0 none
    uint8_t* cpFieldName;    // owned or null; used by type 14
};

// An outline (paragraph) number.
class CFOUTLINENUMBER : public CFChange {
public:
    enum : uint16_t { kVerbOutlineNumber = 87 };

    CFOUTLINENUMBER() : cOutlineKind(0), cOutlineLevel(0) {}
    CFOUTLINENUMBER(uint16_t kind, uint16_t level) : cOutlineKind(kind), cOutlineLevel(level) {}
    ~CFOUTLINENUMBER() override {}

    token_type WhatIsIt() override { return OUTLINE_NUMBER; }
    using CFChange::Send;
    unsigned char* Send() override;
    void Fetch(CCmdLog* block) override;

    void SetOutlineKind(uint16_t kind) { cOutlineKind = kind; }
    void SetOutlineLevel(uint16_t level) { cOutlineLevel = level; }

    uint16_t cOutlineKind;   // 1-7
    uint16_t cOutlineLevel;
};

// A bullet: the text stream sends its character in the bullet face.
class CFBULLET : public CFChange {
public:
    enum : uint16_t { kExportBullet = 159 };

    explicit CFBULLET(uint16_t ch = 0) : cBulletChar(ch) {}
    ~CFBULLET() override {}

    token_type WhatIsIt() override { return BULLET; }
    void SetBulletChar(uint16_t ch) { cBulletChar = ch; }
    uint16_t GetBulletChar() const { return cBulletChar; }

    uint16_t cBulletChar;
};

// One UTF-16 code unit.
class CFUNICODE : public CFChange {
public:
    enum : uint16_t { kVerbUnicode = 5 };

    explicit CFUNICODE(uint16_t ch = 0) : cCharacter(ch) {}
    ~CFUNICODE() override {}

    token_type WhatIsIt() override { return UNICODE_CHAR; }
    using CFChange::Send;
    // Verb 5 with the two bytes of the character (low first), words 0, 0.
    unsigned char* Send() override;
    // The first two bytes of string response 3 (low first); 0 when the
    // string is shorter.
    void Fetch(CCmdLog* block) override;

    void SetCharacter(uint16_t ch) { cCharacter = ch; }
    uint16_t GetCharacter() const { return cCharacter; }

    uint16_t cCharacter;
};
