// The inline items of a text stream: DDE mark, page number, document
// variable, outline number, Unicode character (the bullet has no commands
// of its own).
#include "blackbox/text_items.h"

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"
#include "filtlib/alloc.h"

namespace {

bool IsEmpty(const uint8_t* s) { return !s || !*s; }

// Frees the old copy; keeps a copy of a non-null, non-empty string.
void ReplaceText(uint8_t** field, const uint8_t* text) {
    QpFreeString(*field);
    *field = IsEmpty(text) ? nullptr : QpStrDup(text);
}

// String response index of the block, or null when there is none.
const uint8_t* StringAt(CCmdLog* block, uint16_t index) {
    const uint8_t* text = nullptr;
    return block->GetStringResponseReference(index, &text) ? text : nullptr;
}

// Sends a type-2 block of verb and the words, in order.
void SendWords(uint16_t verbNumber, const uint16_t* words, int count) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verbNumber);
    if (!block) return;
    bool complete = true;
    for (int i = 0; i < count && complete; ++i) complete = block->PutWordArgument(words[i]) == 1;
    if (complete) SENDCOMMAND(block);
    FREECOMMAND(block);
}

}  // namespace

// ---- DDE mark ---------------------------------------------------------------------

CFDDEMARK::CFDDEMARK() : cpAppName(nullptr), cpTopicName(nullptr), cpItemName(nullptr), cpMarkName(nullptr) {}

CFDDEMARK::~CFDDEMARK() {
    QpFreeString(cpAppName);
    QpFreeString(cpTopicName);
    QpFreeString(cpItemName);
    QpFreeString(cpMarkName);
}

void CFDDEMARK::SETAPPNAME(const uint8_t* name) { ReplaceText(&cpAppName, name); }
void CFDDEMARK::SETTOPICNAME(const uint8_t* name) { ReplaceText(&cpTopicName, name); }
void CFDDEMARK::SETITEMNAME(const uint8_t* name) { ReplaceText(&cpItemName, name); }
void CFDDEMARK::SETMARKNAME(const uint8_t* name) { ReplaceText(&cpMarkName, name); }

unsigned char* CFDDEMARK::Send() {
    // The mark the text stream has just started.
    SELECT(kObjDdeMark);
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbSetLink)) {
        // Missing names go as empty strings.
        if (block->PutStringArgument(cpMarkName, 0) && block->PutStringArgument(cpAppName, 0) &&
            block->PutStringArgument(cpTopicName, 0) && block->PutStringArgument(cpItemName, 0))
            SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    DESELECT();
    return nullptr;
}

void CFDDEMARK::Fetch(CCmdLog* block) {
    if (!block) return;
    SETAPPNAME(StringAt(block, 3));
    SETTOPICNAME(StringAt(block, 4));
    SETITEMNAME(StringAt(block, 5));
}

// ---- page number ------------------------------------------------------------------

CFPAGENUMBER::CFPAGENUMBER()
    : cNumberValue(1),
      cNumberBase(1),
      cpLeadingText(nullptr),
      cpTrailingText(nullptr),
      cNumberStyle(0),
      cPlacementHigh(0),
      cPlacementLow(0),
      cbOption4(1) {}

CFPAGENUMBER::~CFPAGENUMBER() {
    QpFreeString(cpLeadingText);
    QpFreeString(cpTrailingText);
}

void CFPAGENUMBER::SETLEADINGTEXT(const uint8_t* text) { ReplaceText(&cpLeadingText, text); }
void CFPAGENUMBER::SETTRAILINGTEXT(const uint8_t* text) { ReplaceText(&cpTrailingText, text); }

namespace {
// The host's style codes of the styles 0-4.
const uint16_t kStyleCodes[] = {1, 4, 5, 2, 3};
}  // namespace

uint16_t CFPAGENUMBER::StyleCode(uint16_t style) { return style < 5 ? kStyleCodes[style] : 0; }

uint16_t CFPAGENUMBER::StyleFromCode(uint16_t code) {
    for (uint16_t style = 0; style < 5; ++style)
        if (kStyleCodes[style] == code) return style;
    return 0;
}

uint16_t CFPAGENUMBER::FlagWord() const {
    uint16_t flags = 0;
    if (cPlacementHigh == 1) flags |= kFlagHigh1;
    if (cPlacementHigh == 2) flags |= kFlagHigh2;
    if (cPlacementLow == 1) flags |= kFlagLow1;
    if (cPlacementLow == 2) flags |= kFlagLow2;
    if (cbOption4) flags |= kFlagOption4;
    return flags;
}

unsigned char* CFPAGENUMBER::Send() {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbPageNumber);
    if (!block) return nullptr;
    // The host counts the base from 0.
    const uint16_t base = cNumberBase ? static_cast<uint16_t>(cNumberBase - 1) : 0;
    if (block->PutWordArgument(StyleCode(cNumberStyle)) && block->PutStringArgument(cpLeadingText, 0) &&
        block->PutStringArgument(cpTrailingText, 0) && block->PutWordArgument(base) &&
        block->PutWordArgument(cNumberValue) && block->PutWordArgument(FlagWord()))
        SENDCOMMAND(block);
    FREECOMMAND(block);
    return nullptr;
}

void CFPAGENUMBER::Fetch(CCmdLog* block) {
    if (!block) return;
    uint16_t word = 0;
    // A word the host did not give leaves its value as it was.
    if (block->GetWordResponse(2, &word)) cNumberStyle = StyleFromCode(word);
    SETLEADINGTEXT(StringAt(block, 3));
    SETTRAILINGTEXT(StringAt(block, 4));
    if (block->GetWordResponse(5, &word)) cNumberBase = word;
    if (block->GetWordResponse(6, &word)) cNumberValue = word;
    if (block->GetWordResponse(7, &word)) {
        cPlacementHigh = (word & kFlagHigh1) ? 1 : (word & kFlagHigh2) ? 2 : 0;
        cPlacementLow = (word & kFlagLow1) ? 1 : (word & kFlagLow2) ? 2 : 0;
        cbOption4 = (word & kFlagOption4) ? 1 : 0;
    }
}

// ---- document variable ------------------------------------------------------------

CFDOCVARIABLE::CFDOCVARIABLE() : cVariableType(0), cpFieldName(nullptr) {}

CFDOCVARIABLE::~CFDOCVARIABLE() { QpFreeString(cpFieldName); }

void CFDOCVARIABLE::SETFIELDNAME(const uint8_t* name) { ReplaceText(&cpFieldName, name); }

unsigned char* CFDOCVARIABLE::Send() {
    uint16_t code;
    if (cVariableType >= 1 && cVariableType <= 13)
        code = static_cast<uint16_t>(cVariableType + 1);
    else if (cVariableType == kNamedType)
        code = 1;
    else
        return nullptr;
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbDocVariable);
    if (!block) return nullptr;
    bool complete = block->PutWordArgument(code) == 1;
    if (complete && code == 1 && !IsEmpty(cpFieldName)) complete = block->PutStringArgument(cpFieldName, 0) == 1;
    if (complete) SENDCOMMAND(block);
    FREECOMMAND(block);
    return nullptr;
}

void CFDOCVARIABLE::Fetch(CCmdLog* block) {
    if (!block) return;
    uint16_t code = 0;
    if (!block->GetWordResponse(2, &code)) code = 0;
    if (code == 1) {
        cVariableType = kNamedType;
        SETFIELDNAME(StringAt(block, 3));
        return;
    }
    cVariableType = (code >= 2 && code <= 14) ? static_cast<uint16_t>(code - 1) : 0;
    SETFIELDNAME(nullptr);
}

// ---- outline number ---------------------------------------------------------------

namespace {
// The host's pair of words for the kinds 1-7.
struct OutlineWords {
    uint16_t a;
    uint16_t b;
};
const OutlineWords kOutlineWords[] = {{1, 0}, {4, 0}, {5, 0}, {2, 0}, {3, 0}, {6, 42}, {6, 134}};
}  // namespace

unsigned char* CFOUTLINENUMBER::Send() {
    OutlineWords w{0, 0};
    if (cOutlineKind >= 1 && cOutlineKind <= 7) w = kOutlineWords[cOutlineKind - 1];
    const uint16_t words[] = {w.a, w.b, cOutlineLevel};
    SendWords(kVerbOutlineNumber, words, 3);
    return nullptr;
}

void CFOUTLINENUMBER::Fetch(CCmdLog* block) {
    if (!block) return;
    uint16_t a = 0, b = 0;
    if (!block->GetWordResponse(2, &a)) return;
    block->GetWordResponse(3, &b);
    // Kinds 1-5 are told by the first word alone, 6 and 7 by the second.
    for (uint16_t kind = 1; kind <= 7; ++kind) {
        const OutlineWords& w = kOutlineWords[kind - 1];
        if (w.a == a && (kind < 6 || w.b == b)) {
            cOutlineKind = kind;
            return;
        }
    }
}

// ---- Unicode character ------------------------------------------------------------

unsigned char* CFUNICODE::Send() {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbUnicode);
    if (!block) return nullptr;
    const uint8_t bytes[2] = {static_cast<uint8_t>(cCharacter & 0xFF), static_cast<uint8_t>(cCharacter >> 8)};
    // Exactly two bytes: a low byte 0 is data, not the end.
    if (block->PutStringArgument(bytes, 2) && block->PutWordArgument(0) && block->PutWordArgument(0))
        SENDCOMMAND(block);
    FREECOMMAND(block);
    return nullptr;
}

void CFUNICODE::Fetch(CCmdLog* block) {
    if (!block) return;
    // The string is read by its length: its low byte may be 0. A copy into
    // three bytes writes the terminator at index 2 only when the string has
    // at least two characters.
    uint8_t bytes[3] = {0, 0, 0xFF};
    if (!block->GetStringResponse(3, bytes, sizeof bytes) || bytes[2] != 0) {
        cCharacter = 0;
        return;
    }
    cCharacter = static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}
