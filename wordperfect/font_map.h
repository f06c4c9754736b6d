// WordPerfect font names to host typefaces: the name of a font of the
// document's font list, and its look-ups in section "FontMap" of the
// filter's profile, whole, without its style words and without its digits.
#pragma once

#include <cstdint>

class CWPFontList;

enum : uint16_t {
    kFontMapResultSize = 32,  // a mapped typeface: 31 characters and a NUL
    kFontNameWorkSize = 256,  // a font name while it is worked on
};

// The host typeface of a font number into result (which holds
// kFontMapResultSize bytes; no more are written), with the bold and italic
// hints of the font's record (0 without records). Empty when the font has
// no name.
void MapFontName(CWPFontList* list, uint16_t fontNumber, unsigned char* result, uint8_t* bold, uint8_t* italic);

// One look-up of a name in section "FontMap" of the state's profile into
// result (size bytes). 1 when the profile gave a non-empty value; 0 (and
// result empty) otherwise, also without a state.
int16_t FontMapLookUp(const unsigned char* name, unsigned char* result, uint16_t size);

// Leading spaces and tabs dropped; other tabs made spaces; runs made one
// space; a single space left at the end dropped. In place.
void CollapseSpaces(unsigned char* text);

// The style group of a lower-case name: its leftmost "(" that closes one
// ")". Settles the hints from the group's words and returns where the name
// is cut (before the spaces ahead of the group), or null for no group, with
// both hints cleared.
unsigned char* SplitStyleWords(unsigned char* lower, uint8_t* bold, uint8_t* italic);
