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

// The look-ups of section "FontMap" a conversion has made, so that the
// profile is read once per name (a document changes fonts many times over a
// few names). A fixed table in the state: nothing is allocated, names
// longer than an entry holds are looked up every time, and once the table
// is full the oldest entry makes room. Forgets everything when the profile's
// file name changes.
class CWPFontMapCache {
public:
    enum : uint16_t { kEntries = 32, kNameSize = 64, kFileNameSize = 16 };

    CWPFontMapCache();
    // The value remembered for name of a look-up into size bytes from file,
    // into result; false when there is none.
    bool Find(const unsigned char* name, const char* file, unsigned char* result, uint16_t size);
    // The value (0-ended, below size bytes) a look-up gave.
    void Remember(const unsigned char* name, const char* file, const unsigned char* value, uint16_t size);

private:
    struct Entry {
        uint16_t cSize;  // 0: unused
        unsigned char cName[kNameSize];
        unsigned char cValue[kFontMapResultSize];
    };
    // Whether entries can be kept for file; those read from another file
    // are forgotten first. False for a name too long to keep.
    bool UseFile(const char* file);

    Entry cEntries[kEntries];
    uint16_t cNext;  // the entry Remember fills next
    int16_t cbHasFile;
    char cFile[kFileNameSize];
};

// The last steps of a font name's mapping, when the look-ups so far left
// result empty: the name without the digits that follow a space looked
// up, else the name itself; then result cut to 31 characters and at its
// first comma. name (kFontNameWorkSize) may be changed.
void FinishMappedFont(unsigned char* name, unsigned char* result);

// One look-up of a name in section "FontMap" of the state's profile into
// result (size bytes). 1 when the profile gave a non-empty value; 0 (and
// result empty) otherwise, also without a state. Remembered in the state's
// cache for the rest of the conversion.
int16_t FontMapLookUp(const unsigned char* name, unsigned char* result, uint16_t size);

// Leading spaces and tabs dropped; other tabs made spaces; runs made one
// space; a single space left at the end dropped. In place.
void CollapseSpaces(unsigned char* text);

// The style group of a lower-case name: its leftmost "(" that closes one
// ")". Settles the hints from the group's words and returns where the name
// is cut (before the spaces ahead of the group), or null for no group, with
// both hints cleared.
unsigned char* SplitStyleWords(unsigned char* lower, uint8_t* bold, uint8_t* italic);
