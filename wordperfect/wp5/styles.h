// The imported styles of a 5.x document: the style packets (types 256-511)
// and the initial codes become host character styles; the records kept for
// each one; and the operations with which the style codes of the text work
// out which font properties a style supplies and which the text overrides.
#pragma once

#include <cstdint>

#include "filtlib/double_list.h"

class CFCharacterStyle;
class CFText;
class CWPFontState;
class CWPState;

enum : uint16_t {
    kStyleTypeCharacter = 1,  // type byte bit 0 clear
    kStyleTypeOpen = 2,       // type byte bit 0 set
    kStyleTypeParagraph = 3,
};

enum : uint16_t {
    kFirstStylePacket = 256,
    kLastStylePacket = 511,
    kStylePacketHeaderSize = 88,
    kStyleNameBytes = 20,
    kStyleDescriptionBytes = 54,
    // At most this many style packets become styles.
    kMaxImportedStyles = 255,
    // The active-style list never holds more entries: open styles are never
    // switched off, and the outermost entry gives way to a new one.
    kMaxActiveStyles = 64,
    kInitialStyleNameId = 450,  // "InitialStyle"
};

// Dispositions: what switching a style off must undo.
//   attribute bits: 2 the text had the bit off (off again), 3 it was made
//     explicit for an outer style (back to the style again);
//   typeface, size, colour: 1 the style's value replaced the text's own, 2 an
//     outer style's value was made explicit, 3 the text followed the style;
//   bold and italic a font implies: 1 on, 2 off against the outer style.
enum : uint8_t {
    kDispositionNone = 0,
    kDispositionSetOn = 1,
    kDispositionSetOff = 2,
    kDispositionRevert = 3,
};

// An entry of the active-style list (and the base of the imported style):
// the style number (the packet type) and the style type.
class CWPStyleRef : public CFDoubleNode {
public:
    CWPStyleRef(uint16_t number, uint16_t type) : cStyleNumber(number), cStyleType(type) {}
    ~CWPStyleRef() override {}

    uint16_t cStyleNumber;
    uint16_t cStyleType;
};

class CWPStyle : public CWPStyleRef {
public:
    enum : uint16_t { kAttributeDispositions = 8, kSavedTypefaceSize = 32 };

    // Every flag, count and disposition 0, no host style, no bullet text, no
    // saved typeface, saved size 0, no saved colour; a cleared font state of
    // its own (null when it could not be allocated); its own copy of a
    // non-null name (null when that allocation failed).
    explicit CWPStyle(const unsigned char* name);
    // Frees the name, the font state and the saved typeface.
    ~CWPStyle() override;
    CWPStyle(const CWPStyle&) = delete;
    CWPStyle& operator=(const CWPStyle&) = delete;

    // The style's own name, or "" when it has none.
    const unsigned char* Name() const;
    // The name the text's style tags take: the host style's, else Name().
    const unsigned char* TagName() const;
    // Frees the saved typeface and copies a non-empty one (at most 31
    // characters); null or "" only frees.
    void SetSavedTypeface(const unsigned char* typeface);

    // Set by the font and colour codes of the definition.
    uint8_t cbSetsTypeface;
    uint8_t cbSetsSize;
    uint8_t cbSetsColor;
    uint8_t cBoldDisposition;
    uint8_t cItalicDisposition;
    // Bytes of end codes still to be read in reader state 6, counted down
    // from cEndCodeCount (the packet's word at 82) at every style-off code.
    uint16_t cRemainingEndCodes;
    uint16_t cEndCodeCount;
    unsigned char* cpName;  // own copy, or null
    // The host style StartStyle gave (kept by the black box), or null.
    CFCharacterStyle* cpHostStyle;
    CWPFontState* cpFontState;  // owned, or null
    // BOLD, ITALIC, UNDERLINE, SUBSCRIPT, SUPERSCRIPT, SMALLCAPS,
    // WORDUNDERLINE, DBLUNDERLINE in that order.
    uint8_t cAttrDispositions[kAttributeDispositions];
    uint8_t cTypefaceDisposition;
    uint8_t cSizeDisposition;
    uint8_t cColorDisposition;
    // The bold and italic a font implies: the initial style's from the
    // default font, a definition's from its font changes.
    uint8_t cbInitialBold;
    uint8_t cbInitialItalic;
    unsigned char* cpSavedTypeface;  // own copy (below 32 bytes), or null
    int32_t cSavedSize;              // 1/65536 pt; 0 = none
    // Saved colour: red-green word (red low) and blue; cbSavedColor 0 = none.
    uint16_t cSavedRedGreen;
    uint8_t cSavedBlue;
    uint8_t cbSavedColor;
    // The definition changes to the base font (font number 0).
    uint8_t cbFontChange;
    CFText* cpBulletText;  // open bullet text stream, or null
};

// The bit of the host's attribute masks that disposition index i stands for.
uint16_t StyleDispositionAttribute(uint16_t index);

enum : uint16_t { kInitialStyleNameSize = 32 };
// The name of the initial style (string 450) into buffer (32 bytes);
// "InitialStyle" when the string table lacks it.
void InitialStyleName(CWPState* state, unsigned char* buffer);

// ---- import of the definitions --------------------------------------------

// The host style "InitialStyle" from the default font and the initial
// codes; adds it to the imported styles with the given number. Sets the
// initial-style-done flag; the input is left where it was.
void ImportInitialStyle(CFText* text, uint16_t number, CWPState* state);
// The style packets 256-511 that the file has, in order of type, as host
// character styles based on "InitialStyle". Reader state 1 and no
// current style afterwards.
void ImportStyles(CFText* text, CWPState* state);

// The first imported style (newest first) that StyleMatches; null when
// none or without a state.
CWPStyle* FindImportedStyle(const unsigned char* name, uint16_t number, CWPState* state);
// With a non-empty name: the style has a name and it is equal; otherwise
// the style's number equals number. 1 or 0.
int16_t StyleMatches(const unsigned char* name, uint16_t number, const CWPStyle* style);

// A character of a paragraph style's codes into its bullet text (opened on
// the first); 0 is not added.
void AddBulletText(uint8_t character, CWPStyle* style);
// Closes an open bullet text.
void EndBulletText(CWPStyle* style);

// ---- switching a style on and off in the text ------------------------------
// The current font is the text's font node (kind 0x4); outer styles are the
// styles of the active-style list's entries (innermost last).

// Restores the attributes of the active styles from the innermost outwards.
void ReapplyOuterStyles(CFText* text, int16_t on, CWPStyle* style);
// The eight attribute dispositions of the style as it goes on (on 1) or off.
void ComputeAttributeDispositions(CFText* text, int16_t on, CWPStyle* style);
// Undoes (reapply 0) or re-applies the attribute dispositions.
void RestoreAttributes(CFText* text, int16_t reapply, CWPStyle* style);
// Saves what the text sets itself and the typeface, size, colour, bold and
// italic dispositions; called before the style joins the active list.
void ComputeFontDispositions(CFText* text, CWPStyle* style);
// Undoes the font dispositions as the style goes off; outer is the style of
// the innermost remaining entry, or null.
void RestoreFontDispositions(CFText* text, CWPStyle* outer, CWPStyle* style);

// ---- the style codes of the text (group 0xDB) -------------------------------

// Subfunctions 0 and 2: the named style's begin codes follow (state 5), or
// state 1 when it is not known.
void BeginStyleOnCodes(const unsigned char* name);
// Subfunction 1: the named (or pending) active style's end codes follow
// (state 6), or state 1.
void BeginStyleOffCodes(CFText* text, const unsigned char* name);
// Subfunction 3 in state 5: switches the named style (or, without a name,
// the pending current style) on.
void ApplyStyleOn(CFText* text, const unsigned char* name = nullptr);
// Subfunction 3 in state 6: switches it off.
void ApplyStyleOff(CFText* text, const unsigned char* name = nullptr);
