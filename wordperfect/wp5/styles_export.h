// Export of the host's styles to WordPerfect 5.x: every paragraph style
// becomes a string of codes written inline at each paragraph that uses it
// (and its attribute-off codes at the paragraph end); every character style
// becomes a style packet (types 257, 258 ... in the order the host lists
// them) plus style-on and style-off codes in the text, with a stack of the
// open character styles in the writer.
//
// The writer's style list holds CWPStyleNode objects, its character-style
// stack CWPStyleStackEntry objects (innermost at the head). The host's
// initial style is not exported: its settings are the document's initial
// codes, and a packet of it would be re-imported as a style based on itself.
#pragma once

#include <cstdint>

#include "filtlib/double_list.h"
#include "wordperfect/code_handlers.h"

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

enum : uint16_t {
    // Type of the first style packet; character style n (from 1) is
    // written as packet kStylePacketBase + n.
    kStylePacketBase = 256,
    kStylePacketFixedSize = 88,
    kStylePacketNameChars = 20,
    kStylePacketDescriptionChars = 54,
    kStylePacketTypeByte = 0x81,
    kStylePacketMarker = 0x1234,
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

    // Kind 3, the host style's name, its begin and end codes
    // (BuildParaStyleCodes). No packet. 1 when the name and both strings
    // were had, else 0.
    int16_t InitParaStyle(CFStyleTag* style);
    // Kind 2, the host style's name, its codes (BuildCharStyleCodes) and
    // its packet of the given type (WriteStylePacket with the style's
    // description). 1 when all of it was had and the packet registered
    // (the node then holds number - 256), else 0.
    int16_t InitCharStyle(CFStyleTag* style, uint16_t number);

    // Frees the old strings and takes begin and end (both length bytes) as
    // its own copies. 1 when both were copied (length 0 gives none).
    int16_t SetCodes(const uint8_t* begin, const uint8_t* end, uint16_t length);

    unsigned char* cpName;  // own copy (the host's whole name), or null
    // For a character style its packet type - 256; 0 without a packet.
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
// but the initial style, added to the writer's list in the host's order.
void ExportStyles(CWPWriter* writer);
// A node for the host style at the tail of the writer's list: kind 1 a
// paragraph style, else a character style with the writer's next style
// number (which goes up by one whether or not the node was made). A node
// that could not be made whole is not added.
void AddStyle(CFStyleTag* style, uint16_t kind, CWPWriter* writer);
// The first node of that name (exact comparison; the kind is not
// compared), or null.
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
// The style packet (88 bytes, then the begin and the end codes of the node)
// registered as the given type; the name cut to 20 characters, the
// description to 54. Stores number - 256 in the node. 1 when registered.
int16_t WriteStylePacket(uint16_t number, const unsigned char* name, const unsigned char* description,
                         CWPStyleNode* node);

// The style-on code (with the node's number), the style-off code and the
// code that ends the expanded style codes, as the text carries them. The
// name is cut to 20 characters. Into out (emptied first); 1 when built.
int16_t BuildStyleOnCode(const unsigned char* name, uint16_t number, CWPBuffer* out);
int16_t BuildStyleOffCode(const unsigned char* name, CWPBuffer* out);
int16_t BuildEndOfStyleCodes(CWPBuffer* out);

// The node's begin or end string to the body stream. 1 when it reached it
// whole (also when the node has none).
int16_t WriteStyleBeginCodes(CWPStyleNode* node);
int16_t WriteStyleEndCodes(CWPStyleNode* node);

// ---- styles in the text -----------------------------------------------------------

// The paragraph style tag of a paragraph whose changes are due: the host's
// paragraph style of that name (nothing without a tag, a name, or such a
// style) through WriteParaStyle.
void ExportParaStyleTag(CFTag* tag, CWPWriter* writer);
// The begin codes of the style's node (nothing without one); the
// paragraph-style-attributes flag is set.
void WriteParaStyle(CFStyleTag* style, CWPWriter* writer);
// The character style tag of the chain changed: the open character style
// is closed when the tag names another one (or none), and the tag's style
// opened when the host and the writer know it. A tag that names the style
// already open writes nothing.
void ExportCharStyleTag(CFTag* tag, CFText* stream, CWPWriter* writer);
// The style-on code, the node's begin codes and the end-of-style-codes
// code for the host style's node; *number its number. 1 when written, 0
// when the writer has no node for it (nothing written).
int16_t WriteCharStyleOn(CFStyleTag* style, uint16_t* number, CWPWriter* writer);
// The innermost open character style closed: the style-off code, its end
// codes, the end-of-style-codes code; the entry popped. 1 when a style was
// open, 0 when the stack was empty (nothing written).
int16_t WriteCharStyleOff(CWPWriter* writer);

// ---- the character-style stack ----------------------------------------------------

// A new innermost entry (nothing when it cannot be had).
void PushCharStyle(uint16_t number, CWPWriter* writer);
// 1 and *number = the innermost entry's number; 0 when the stack is empty.
int16_t TopCharStyle(uint16_t* number, CWPWriter* writer);
// Drops the innermost entry.
void PopCharStyle(CWPWriter* writer);
