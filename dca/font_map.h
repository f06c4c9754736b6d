// Font and printer mapping: FGIDs to host fonts and back, through the
// settings files "qpddca.ini" and "qpddcaft.ini" and built-in defaults.
#pragma once

#include <cstdint>

class CFFont;
class CDCATypestyle;

class CDCAFontEntry {
public:
    enum : uint16_t { kNameSize = 50 };
    CDCAFontEntry();
    void SetName(const char* name);
    void SetHostName(const char* name);
    void SetWeight(uint16_t weight) { cWeight = weight <= 7 ? weight : 2; }

    uint16_t cFGID;
    uint16_t cSpacing;
    char cTypeface[kNameSize];
    char cHostTypeface[kNameSize];
    uint16_t cSize;
    uint16_t cHostSize;
    uint16_t cWidth;
    uint16_t cFamily;
    uint16_t cPitch;
    uint16_t cWeight;
    uint16_t cSlant;
};

class CDCAFontMap {
public:
    uint8_t cCurrent = 0;
    uint8_t cCount = 0;
    CDCAFontEntry cSlot;
    int16_t cbPrinterSection = 1;
};

// Lives as long as the library.
extern CDCAFontMap* gpFontMap;

// The entries loaded by FGID in one conversion (its state holds them), so
// that a typestyle used again is not read from the settings files again.
class CDCALoadedFonts {
public:
    enum : uint8_t { kEntries = 16 };
    const CDCAFontEntry* Find(uint16_t fgid) const;
    // Once every place is taken, further entries are not kept.
    void Add(const CDCAFontEntry& entry);

private:
    CDCAFontEntry cEntries[kEntries];
    uint8_t cCount = 0;
};

// The entry of an FGID; never null while the map exists.
CDCAFontEntry* GetFontEntry(uint16_t fgid);
// The entry of a host font (export).
CDCAFontEntry* GetFontEntryForFont(const CFFont* font);
void EntryToTypestyle(const CDCAFontEntry* entry, CDCATypestyle* typestyle);
int16_t GetFontTypestyle(const CFFont* font, CDCATypestyle* typestyle);
// Puts a typestyle onto the current host font change: 0 or 16.
int16_t ApplyTypestyleFont(const CDCATypestyle& typestyle);
// Warns when the printer's section and the "Default Printer" section are
// missing; always 1.
int16_t CheckPrinterSections();
// A font definition into the entry: 1 parsed, 0 rejected.
int16_t ParseFontDefinition(const char* value, CDCAFontEntry* entry);
