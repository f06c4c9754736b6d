// Export of the host's styles, as both WordPerfect filters do it: the
// writer's style list of CWPStyleNode objects (each with its begin and end
// code strings), the character-style stack (CWPStyleStackEntry objects,
// innermost at the head), and the writers of the style tags the export
// loop meets in the text. Each filter defines how a style is numbered and
// defined in its file and the codes that switch it (declared below under
// "per filter").
//
// The host's initial style is not exported: its settings are the
// document's initial codes, and a packet of it would be re-imported as a
// style based on itself.
#pragma once

#include <cstdint>

#include "filtlib/double_list.h"

class CFAlignment;
class CFFont;
class CFStyleTag;
class CFTag;
class CFText;
class CWPBuffer;
class CWPWriter;

enum : uint16_t {
    // Kinds of a style node.
    kStyleNodeCharacter = 2,
    kStyleNodeParagraph = 3,
    // Host kinds AddStyle is given: 1 paragraph, anything else character.
    kHostParagraphStyle = 1,
    kHostCharacterStyle = 2,
};

// A style already defined in the output.
class CWPStyleNode : public CFDoubleNode {
public:
    // No name, number 0, no codes, kind 0.
    CWPStyleNode();
    // Frees the name and both code strings.
    ~CWPStyleNode() override;
    CWPStyleNode(const CWPStyleNode&) = delete;
    CWPStyleNode& operator=(const CWPStyleNode&) = delete;

    // The kind (kStyleNodeParagraph or kStyleNodeCharacter), the host
    // style's name and its begin and end codes (BuildParaStyleCodes or
    // BuildCharStyleCodes). 1 when the name and both strings were had.
    int16_t TakeStyle(CFStyleTag* style, uint16_t kind);
    // Frees the old strings and takes begin and end (both length bytes) as
    // its own copies. 1 when both were copied (length 0 gives none).
    int16_t SetCodes(const uint8_t* begin, const uint8_t* end, uint16_t length);

    unsigned char* cpName;  // own copy (the host's whole name), or null
    // What the style codes of the text name it by (the filter's number of
    // its packet); 0 without a packet.
    uint16_t cStyleNumber;
    uint8_t* cpBeginCodes;  // own copy, or null
    uint8_t* cpEndCodes;    // own copy, or null
    uint16_t cCodeLength;   // of each string
    uint16_t cKind;         // kStyleNodeCharacter or kStyleNodeParagraph
};

// An open character style: the number of its node.
class CWPStyleStackEntry : public CFDoubleNode {
public:
    explicit CWPStyleStackEntry(uint16_t number) : cStyleNumber(number) {}
    ~CWPStyleStackEntry() override {}

    uint16_t cStyleNumber;
};

// ---- the style list ------------------------------------------------------------

// Every host paragraph style (kind 1), then every character style (kind 2)
// but the initial style, through AddStyle in the host's order.
void ExportStyles(CWPWriter* writer);
// The first node of that name (exact comparison) and kind (0: any kind),
// or null.
CWPStyleNode* FindStyleByName(const unsigned char* name, uint16_t kind, CWPWriter* writer);
// The first node with that number, or null (also for number 0).
CWPStyleNode* FindStyleByNumber(uint16_t number, CWPWriter* writer);

// ---- the codes of a style -------------------------------------------------------

// Begin codes: the colour code (when the style's font carries a colour),
// the justification code (when the style carries an alignment), the
// attribute-on codes of its font. The end codes are the same bytes with
// every attribute-on code turned off. Into begin and end (both emptied
// first); 1 when both were built whole.
int16_t BuildParaStyleCodes(CFStyleTag* style, CWPBuffer* begin, CWPBuffer* end);
// The same without the justification.
int16_t BuildCharStyleCodes(CFStyleTag* style, CWPBuffer* begin, CWPBuffer* end);
// The justification value of an alignment: RIGHT 3, CENTER 2, JUSTIFY 1,
// any other 0.
uint8_t JustificationValue(const CFAlignment& alignment);

// The node's begin or end string to the body stream. 1 when it reached it
// whole (also when the node has none).
int16_t WriteStyleBeginCodes(CWPStyleNode* node);
int16_t WriteStyleEndCodes(CWPStyleNode* node);

// ---- styles in the text -----------------------------------------------------------

// The paragraph style tag of a paragraph whose changes are due: the host's
// paragraph style of that name (nothing without a tag, a name, or such a
// style) through WriteParaStyle.
void ExportParaStyleTag(CFTag* tag, CWPWriter* writer);
// The character style tag of the chain changed: the open character style
// is closed when the tag names another one (or none), and the tag's style
// opened when the host and the writer know it. A tag that names the style
// already open writes nothing.
void ExportCharStyleTag(CFTag* tag, CFText* stream, CWPWriter* writer);
// The attribute codes of the font of the stream's paragraph style (its
// tag, kind 0x100), on (1) or off (0), in one piece; nothing without such a
// style.
void WriteParaStyleAttributes(CFText* stream, int16_t on, CWPWriter* writer);

// ---- the character-style stack ----------------------------------------------------

// A new innermost entry (nothing when it cannot be had).
void PushCharStyle(uint16_t number, CWPWriter* writer);
// 1 and *number = the innermost entry's number; 0 when the stack is empty.
int16_t TopCharStyle(uint16_t* number, CWPWriter* writer);
// Drops the innermost entry.
void PopCharStyle(CWPWriter* writer);

// ---- per filter: each WordPerfect filter defines these -----------------------

// A node for the host style (kind 1 a paragraph style, else a character
// style) at the tail of the writer's list, defined in the output as the
// filter defines styles. A node that could not be made whole is not added.
void AddStyle(CFStyleTag* style, uint16_t kind, CWPWriter* writer);
// The paragraph style goes on: its node's begin codes in the filter's
// frame (nothing without a node); the paragraph-style-attributes flag is
// set.
void WriteParaStyle(CFStyleTag* style, CWPWriter* writer);
// The character style goes on: its node's begin codes in the filter's
// frame; *number its number. 1 when written, 0 when the writer has no
// node for it (nothing written).
int16_t WriteCharStyleOn(CFStyleTag* style, uint16_t* number, CWPWriter* writer);
// The innermost open character style closed: its end codes in the
// filter's frame; the entry popped. 1 when a style was open, 0 when the
// stack was empty (nothing written).
int16_t WriteCharStyleOff(CWPWriter* writer);
// The colour code of the font's colour (nothing when it reverts to the
// style) and the justification code of the value, appended. 1 when
// appended.
int16_t AppendStyleColorCode(CFFont& font, CWPBuffer* out);
int16_t AppendStyleJustificationCode(uint8_t value, CWPBuffer* out);
