// Document-wide options of footnotes and endnotes (host object 2 -> 451):
// the numbering of footnotes, of endnotes at the end of the document and at
// the end of a division, the separator lines, the continuation messages.
// Part of the document settings; every member keeps its own changed flag.
// Lengths are 1/65536 point.
#pragma once

#include <cstdint>

#include "blackbox/change.h"

// The numbering of one kind of note (445, 446 or 447, selected by the
// caller).
class CFFootnoteNumbering final : public CFBaseChange {
public:
    enum reset_option : uint16_t { RESET_DOCUMENT = 0, RESET_DIVISION = 1, RESET_PAGE = 2 };
    enum ref_bracket : uint16_t { BRACKET_NONE = 0, BRACKET = 1, PARENTHESIS = 2, DASH = 3, CURLY_BRACES = 4 };

    // Host properties.
    enum : uint16_t { kPropReset = 234, kPropStart = 231, kPropSuperscript = 179, kPropBefore = 241,
                      kPropAfter = 242 };

    // Start 1, RESET_DOCUMENT, superscript, BRACKET_NONE; not changed, reverting.
    CFFootnoteNumbering();
    ~CFFootnoteNumbering() = default;
    CFFootnoteNumbering(const CFFootnoteNumbering& other) = default;
    CFFootnoteNumbering& operator=(const CFFootnoteNumbering& other) = default;

    // Each setter marks the numbering changed.
    void SetStartNumber(uint16_t number);
    void SetResetNumbering(reset_option reset);
    void SetRefSuperscript(int16_t on);
    void SetRefBracket(ref_bracket bracket);
    uint16_t GetStartNumber() const { return cStartNumber; }
    reset_option GetResetNumbering() const { return cResetNumbering; }
    int16_t IsRefSuperscript() const { return cbRefSuperscript; }
    ref_bracket GetRefBracket() const { return cRefBracket; }

    // Reset, brackets, start number, superscript into the selected object.
    void Send();
    // Reset, start number and superscript (the brackets are not read).
    void Fetch();

    uint16_t cStartNumber;
    reset_option cResetNumbering;
    int16_t cbRefSuperscript;
    ref_bracket cRefBracket;
};

// A separator line above notes (449 or 450, selected by the caller).
class CFFootnoteSeparator final : public CFBaseChange {
public:
    enum line_width : uint16_t { NONE = 0, MARGIN = 1, CUSTOM = 2 };

    enum : uint16_t { kPropLineOn = 229, kPropMarginWide = 73, kPropLength = 11, kPropIndent = 118,
                      kPropSpaceAbove = 175, kPropSpaceBelow = 176 };

    // MARGIN, indent, length and spaces 0; not changed, reverting.
    CFFootnoteSeparator();
    ~CFFootnoteSeparator() = default;
    CFFootnoteSeparator(const CFFootnoteSeparator& other) = default;
    CFFootnoteSeparator& operator=(const CFFootnoteSeparator& other) = default;

    // Each setter marks the separator changed.
    void SetWidth(line_width width);
    void SetLineIndent(int32_t indent);
    void SetLineLength(int32_t length);
    void SetSpaceAbove(int32_t space);
    void SetSpaceBelow(int32_t space);
    line_width GetWidth() const { return cWidth; }
    int32_t GetLineIndent() const { return cLineIndent; }
    int32_t GetLineLength() const { return cLineLength; }
    int32_t GetSpaceAbove() const { return cSpaceAbove; }
    int32_t GetSpaceBelow() const { return cSpaceBelow; }

    // The line (off, margin-wide, or of its own length), then indent and
    // spaces, into the selected object.
    void Send();
    void Fetch();

    line_width cWidth;
    int32_t cLineIndent;
    int32_t cLineLength;
    int32_t cSpaceAbove;
    int32_t cSpaceBelow;
};

class CFFootnoteOptions final : public CFBaseChange {
public:
    enum : uint16_t {
        kObjDocument = 2,
        kObjNoteOptions = 451,
        kObjFootnoteNumbering = 445,
        kObjEndDocNumbering = 446,
        kObjEndDivisionNumbering = 447,
        kObjFootnoteSeparator = 449,
        kObjContinuedSeparator = 450,
        kPropContOn = 452,
        kPropContFrom = 230,
        kPropRepeatRef = 453,
        kPropContOnMessage = 241,
        kPropContFromMessage = 242,
    };

    // The three numberings and both separators at their defaults, no
    // messages, the flags 0; not changed, reverting.
    CFFootnoteOptions();
    ~CFFootnoteOptions();
    CFFootnoteOptions(const CFFootnoteOptions&) = delete;
    CFFootnoteOptions& operator=(const CFFootnoteOptions&) = delete;

    uint8_t* GetContOnMessage() const { return cpContOnMessage; }
    uint8_t* GetContFromMessage() const { return cpContFromMessage; }
    int16_t IsContOn() const { return cbContOn; }
    int16_t IsContFrom() const { return cbContFrom; }
    int16_t IsRepeatRefNumber() const { return cbRepeatRefNumber; }
    // The flags mark the options changed.
    void SetContOn(int16_t on);
    void SetContFrom(int16_t on);
    void SetRepeatRefNumber(int16_t on);

    CFFootnoteNumbering* GetFootnoteNumbering() { return &cFootnoteNumbering; }
    CFFootnoteNumbering* GetEndDocNumbering() { return &cEndDocNumbering; }
    CFFootnoteNumbering* GetEndDivisionNumbering() { return &cEndDivisionNumbering; }
    CFFootnoteSeparator* GetFootnoteSeparator() { return &cFootnoteSeparator; }
    CFFootnoteSeparator* GetContinuedSeparator() { return &cContinuedSeparator; }

    // The options' own flag or any member's.
    int16_t IsAnyChanged() const;

    // The changed members, each in its own object; the flags and messages
    // only when the options themselves changed.
    void Send();
    // Every member, the flags and the messages (fresh copies).
    void Fetch();

    uint8_t* cpContOnMessage;    // owned, or null; only Fetch sets it
    uint8_t* cpContFromMessage;  // owned, or null; only Fetch sets it
    int16_t cbContOn;
    int16_t cbContFrom;
    int16_t cbRepeatRefNumber;
    CFFootnoteNumbering cFootnoteNumbering;
    CFFootnoteNumbering cEndDocNumbering;
    CFFootnoteNumbering cEndDivisionNumbering;
    CFFootnoteSeparator cFootnoteSeparator;
    CFFootnoteSeparator cContinuedSeparator;
};
