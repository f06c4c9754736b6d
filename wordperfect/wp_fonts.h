// Fonts and character attributes of a WordPerfect import: the font state
// the reader keeps (typeface, size, size attributes, the other attributes,
// colour), the document's font list from the font packets, and the
// operations that turn a font state into settings of a host font node.
#pragma once

#include <cstdint>

class CFFont;
class CFText;
class CWPCode;
class CWPState;
class CWPStream;
class CWPStyle;

// WordPerfect attribute numbers (those of the attribute-on and -off codes),
// plus two of our own: the bold and the italic a font change implies, kept
// apart from 12 and 8 so that an explicit bold-off does not undo a bold
// font, nor the reverse. 16 and 17 are not used.
namespace wpattr {
enum : uint8_t {
    kExtraLarge = 0,
    kVeryLarge = 1,
    kLarge = 2,
    kSmallPrint = 3,
    kFine = 4,  // the last of the five size attributes
    kSuperscript = 5,
    kSubscript = 6,
    kOutline = 7,
    kItalic = 8,
    kShadow = 9,
    kRedline = 10,
    kDoubleUnderline = 11,
    kBold = 12,
    kStrikeout = 13,
    kUnderline = 14,
    kSmallCaps = 15,
    kFontBold = 18,
    kFontItalic = 19,
    kCount = 20,
};
}  // namespace wpattr

// The font state of a text position, of a box kind or of a style.
class CWPFontState {
public:
    enum : uint16_t { kTypefaceSize = 32 };  // 31 characters and a NUL

    CWPFontState();  // cleared

    uint8_t cSizeBits;           // union of the size-attribute bits in effect
    int16_t cbSizeBitsChanged;   // set once a size attribute was met
    int32_t cBaseSize;           // 1/65536 pt, before size attributes; 0 = none yet
    int16_t cbSizeSet;
    unsigned char cTypeface[kTypefaceSize];
    int16_t cbTypefaceSet;
    int16_t cAttributeValue[wpattr::kCount];  // 0 off, anything else on
    int16_t cbAttributeSet[wpattr::kCount];   // 1 once the attribute was met
    uint8_t cRed;
    uint8_t cGreen;
    uint8_t cBlue;
    int16_t cbColorSet;
    // A font state of its own (box options, styles): 1 when
    // CopyCurrentFontState filled it.
    int16_t cbCopied;
};

// The document's fonts (import only): the reader's current font state, the
// data of packet 7 (the name pool: names ended by a 0 byte, back to back)
// and of packet 15 (86-byte font records), and the default font.
class CWPFontList {
public:
    enum : uint16_t {
        kNamePoolPacket = 7,
        kRecordPacket = 15,
        kRecordSize = 86,
        kRecordNameOffset = 18,  // word: the name's offset in the pool
        kRecordPointSize = 47,   // word: the size in 1/3600 inch
        kRecordStyle = 49,       // byte: bit 7 weight in bits 5-7; bit 3 italic
        kDefaultSize = 200,      // twips
        kDefaultTypefaceSize = 64,
    };

    // The font state cleared, no packets, default size 200, typeface
    // "Courier", nothing computed.
    CWPFontList();
    ~CWPFontList();  // frees both packet buffers
    CWPFontList(const CWPFontList&) = delete;
    CWPFontList& operator=(const CWPFontList&) = delete;

    // Reads packets 7 and 15 of the input. A packet that is missing, empty
    // or whose buffer could not be allocated stays absent; a record packet
    // shorter than one record is dropped. Packets loaded before are freed.
    void LoadPackets(CWPStream* input);

    // The record of a font number (record 0 when the number is not below the
    // count), or null without records.
    const uint8_t* Record(uint16_t fontNumber) const;

    CWPFontState cCurrentFont;  // the reader's current font state
    uint8_t* cpNamePool;
    uint32_t cNamePoolLength;
    uint8_t* cpRecords;
    uint32_t cRecordsLength;
    uint16_t cRecordCount;  // whole records in cpRecords
    uint8_t cDefaultBold;
    uint8_t cDefaultItalic;
    uint16_t cDefaultSize;  // twips
    unsigned char cDefaultTypeface[kDefaultTypefaceSize];
    int16_t cbDefaultComputed;
    int16_t cbRecordsPresent;  // 1 when packet 15 gave at least one record
    uint16_t cDefaultFontNumber;
};

// Builds the state's font list over its input stream (packets 7 and 15)
// into state->cFontList. 1 when the list was made, 0 when its allocation
// failed (the state then has none).
int16_t LoadFontList(CWPState* state);

// Every field 0 and the typeface empty.
void ClearFontState(CWPFontState* font);
// Clears target, copies the reader's current font state (of the module's
// state) into it and sets its copied flag; withColor 0 leaves the copy's
// colour cleared. Without a current font state target is only cleared.
void CopyCurrentFontState(int16_t withColor, CWPFontState* target);

// The default typeface (the list's own buffer). With records it is
// computed once, from font number cDefaultFontNumber, and the size (twips)
// and the two hints are written; without records the outputs are left as
// they are and the typeface is the pool's first name, or "Courier".
const unsigned char* GetDefaultFont(CWPFontList* list, uint16_t* sizeTwips, uint8_t* bold, uint8_t* italic);
// The size word of the font's record (record 0 for a number beyond the
// count); 200 without records.
uint16_t FontRecordSize(uint16_t fontNumber, const CWPFontList* list);

// Attribute 0-4 -> 0x10, 0x08, 0x04, 0x02, 0x01; 0 for any other number.
uint8_t SizeAttributeBit(uint8_t attribute);
// The size in 1/65536 pt that a base (or the state's base when 0) takes
// under the state's size bits, with bit added (on) or removed (off) when it
// is not 0. The largest bit decides; the result stays within 32 bits.
int32_t ScaledFontSize(int32_t base, uint8_t bit, int16_t on, const CWPFontState* font);

// An attribute-on or -off code (or the bold/italic of a font change): the
// text is flushed, attributes 0-19 are recorded in the state and applied to
// the text's font node. Any other number changes nothing.
void ImportAttribute(CFText* text, uint8_t attribute, int16_t value, CWPFontState* font);
// An attribute code's attribute on (1) or off (0) on the reader's font for
// the code's text; in the main text and a style's end codes bold (12) and
// italic (8) are remembered as seen.
void ImportAttributeOfCode(CWPCode* code, uint8_t attribute, int16_t on);
// One attribute onto a host font node (text may be null: the revision
// marks of 10 and 13 then go nowhere). Numbers outside 0-19 change nothing.
void ApplyAttributeToFont(CFText* text, CFFont* node, uint8_t attribute, int16_t on, CWPFontState* font);
// A size attribute (0-4) onto the node's size; a state without a base size
// takes the node's current size as its base.
void ApplySizeAttribute(CFFont* node, uint8_t attribute, int16_t on, CWPFontState* font);

// Where a text or null and a node or null are taken, the node is the given
// one or else the text's font node; a given text is flushed first.
void SetFontColor(CFText* text, uint8_t red, uint8_t green, uint8_t blue, CFFont* node, CWPFontState* font);
// A non-empty typeface is copied (31 characters at most); the size in twips
// becomes the base size.
void SetFontFaceAndSize(CFText* text, const unsigned char* typeface, uint16_t sizeTwips, CFFont* node,
                        CWPFontState* font);
void ApplyFontColor(CFFont* node, const CWPFontState* font);
void ApplyFontTypeface(CFFont* node, const CWPFontState* font);
void ApplyFontSize(CFFont* node, CWPFontState* font);
// Re-sends a whole font state onto the text's font node (after a table, a
// column or a box): colour, typeface, scaled size and the attributes met.
void ApplyFontState(CFText* text, CWPFontState* font);

// An attribute inside a style definition, onto the style's own font state
// (size bits only) and the font of its host character style.
void ImportStyleAttribute(CWPFontState* styleFont, CFFont* hostFont, uint8_t attribute, int16_t on);
void ImportStyleAttribute(CWPStyle* style, uint8_t attribute, int16_t on);
