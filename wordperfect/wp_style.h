// A style of a WordPerfect document as the reader keeps it: its type, the
// font state its codes give, and what switching it off in the text must
// undo; and the bullet text a paragraph style's codes carry.
#pragma once

#include <cstdint>

#include "filtlib/double_list.h"

class CFCharacterStyle;
class CFText;
class CWPFontState;

enum : uint16_t {
    kStyleTypeCharacter = 1,  // type byte bit 0 clear
    kStyleTypeOpen = 2,       // type byte bit 0 set
    kStyleTypeParagraph = 3,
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

// A character of a paragraph style's codes into its bullet text (opened on
// the first); 0 is not added.
void AddBulletText(uint8_t character, CWPStyle* style);
// Closes an open bullet text.
void EndBulletText(CWPStyle* style);
