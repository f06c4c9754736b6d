// The filter state of one WordPerfect conversion, import or export, reached
// by the whole WordPerfect core through the module-wide pointer WPState();
// the box-options table it owns; the ini access record; and small tests on
// host borders shared by the 5.x and the 6.x filter.
#pragma once

#include <cstdint>

#include "blackbox/wire/callbacks.h"
#include "win16/win16.h"
#include "wordperfect/font_map.h"

class CFBasicLayout;
class CFBlackBox;
class CFDoubleList;
class CFilterInformation;
class CResStringMgr;
struct CWPPacketText;
class CWPRecordStore;
class CWPStream;

// Classes of later work, held by the state as owned pointers that stay null
// until the code that builds them fills them in.
class CWPFontList;      // comes with the fonts
class CWPFontState;     // comes with the fonts
class CWPTable;         // comes with the tables
class CWPColumns;       // comes with the text columns
class CWPPage;          // comes with the page layout
class CWPNoteOptions;   // comes with the notes
class CWPStyle;
class CWPBoxNames;      // comes with the extended characters
class CWPLineSpacing;   // comes with the variable-length codes

// An owned pointer to a class that may be incomplete where the owner is
// destroyed. The deleter is taken where a pointer is handed over (the type
// is complete there), so the owner's teardown frees whatever was given and
// nothing twice.
template <class T>
class CWPOwned {
public:
    CWPOwned() : cp(nullptr), cDelete(nullptr) {}
    ~CWPOwned() { Reset(); }
    CWPOwned(const CWPOwned&) = delete;
    CWPOwned& operator=(const CWPOwned&) = delete;

    // Frees what was held and takes p.
    void Reset(T* p) {
        Reset();
        cp = p;
        cDelete = p ? &Delete : nullptr;
    }
    // Frees what is held.
    void Reset() {
        T* old = cp;
        void (*deleter)(T*) = cDelete;
        cp = nullptr;
        cDelete = nullptr;
        if (old && deleter) deleter(old);
    }
    // Hands the object to the caller.
    T* Release() {
        T* old = cp;
        cp = nullptr;
        cDelete = nullptr;
        return old;
    }
    T* Get() const { return cp; }
    T* operator->() const { return cp; }
    explicit operator bool() const { return cp != nullptr; }

private:
    static void Delete(T* p) { delete p; }
    T* cp;
    void (*cDelete)(T*);
};

// The profile look-ups of the filter: the instance handle and the command
// callbacks handle, locked around each call.
class CWPIniAccess {
public:
    CWPIniAccess(HINSTANCE instance, HGLOBAL commandCallbacks)
        : cInstance(instance), chCmdCallbacks(commandCallbacks) {}

    // CBIniGetString into buffer (size bytes); the default when the host
    // has no table. Returns the length the host reported (0 without host).
    int16_t GetString(const char* section, const char* key, const char* def, char* buffer,
                      uint16_t size, const char* file) const;
    // CBIniGetWord; the default when the host has no table.
    uint16_t GetWord(const char* section, const char* key, uint16_t def, const char* file) const;

    HINSTANCE cInstance;
    HGLOBAL chCmdCallbacks;
};

// One entry of the box options: the settings of one box kind.
struct CWPBoxOption {
    enum : uint16_t { kStyleNameSize = 32 };

    CWPBoxOption();
    ~CWPBoxOption() {}
    CWPBoxOption(const CWPBoxOption&) = delete;
    CWPBoxOption& operator=(const CWPBoxOption&) = delete;

    uint8_t cShading;  // percent, 0-100
    // Four 4-bit border style numbers: bits 12-15 left, 8-11 right, 4-7 top,
    // 0-3 bottom.
    uint16_t cBorders;
    uint16_t cWords[4];
    CWPOwned<CWPFontState> cFont;  // made with the fonts
    unsigned char cStyleName[kStyleNameSize];
};

// The box options: one entry per box kind of the 5.x format (the box-option
// codes address entries 0 to 4) and the line widths of the border styles.
class CWPInitialStyle {
public:
    enum : uint16_t { kBoxKinds = 5, kWidthPairs = 7, kStyleNameId = 450 };

    // Entry 2 shading 10; borders 0x1111, 0x0055, 0x0055, 0, 0; each style
    // name string 450 of the library (empty without a string manager).
    explicit CWPInitialStyle(CResStringMgr* strings);
    ~CWPInitialStyle() {}
    CWPInitialStyle(const CWPInitialStyle&) = delete;
    CWPInitialStyle& operator=(const CWPInitialStyle&) = delete;

    // The width in twips of a border style: the table for 0-6, the final
    // word for 7; styles 8-15 are drawn as the single line (style 1).
    uint16_t LineWidth(uint8_t style) const;
    // The entry of a box kind, or null for a kind above 4.
    CWPBoxOption* Entry(uint16_t kind);

    CWPBoxOption cEntries[kBoxKinds];
    struct WidthPair {
        uint16_t cWidth;  // twips
        uint8_t cByte;    // 100; 0 for style 0
    } cLineWidths[kWidthPairs];
    // The width of style 7 (the 6.x box import reads it as its
    // transparent-background flag).
    uint16_t cFinalWidth;
};

class CWPState {
public:
    enum : int16_t { kModeImport = 1, kModeExport = 2 };
    enum : uint16_t { kIniFileNameSize = 13, kIniFileNameId = 600, kPacketBuckets = 500 };

    // Builds every sub-object of the mode (see the members); a sub-object
    // whose allocation fails stays null. The caller stores the black box.
    CWPState(CFilterInformation* info, int16_t mode);
    // Teardown.
    ~CWPState();
    CWPState(const CWPState&) = delete;
    CWPState& operator=(const CWPState&) = delete;

    // Frees every sub-object; the streams (temporaries and a decrypted copy
    // are removed) before the stream callbacks are unlocked. Runs once.
    void Teardown();
    // The callbacks are locked and the streams of the mode exist.
    bool IsUsable() const;
    // Replaces the page settings; the text columns, which work over them,
    // are made again.
    void SetPage(CWPPage* page);

    // Import: the input document. Export: the body (a temporary).
    CWPStream* cpStream;
    // Export: the packets (a temporary). Import: null.
    CWPStream* cpPacketStream;
    // Export: the output file. Import: null.
    CWPStream* cpOutputStream;
    CFilterInformation* cpFilterInfo;
    CFBlackBox* cpBlackBox;
    STREAMCALLBACKS* cpStreamCallbacks;
    HGLOBAL chStreamCallbacks;
    HGLOBAL chCmdCallbacks;
    HINSTANCE chInstance;
    CWPOwned<CWPFontList> cFontList;  // built on import once the prefix was accepted
    CWPOwned<CWPTable> cTable;
    CWPInitialStyle* cpBoxOptions;
    CWPOwned<CWPColumns> cColumns;  // over the page settings
    CWPOwned<CWPPage> cPage;        // with the ini access record and file name
    uint16_t cPacketCount;          // the highest packet number given
    CWPRecordStore* cpPackets;      // packet number -> CWPPacket*; owns them
    // Export: the packet texts being written, innermost first (their
    // temporaries stand in for the body stream).
    CWPPacketText* cpPacketTexts = nullptr;
    CResStringMgr* cpStrings;
    CWPIniAccess* cpIni;
    // 6.x: set inside an undo group (a fixed code 0xF1 with first data byte
    // 0, cleared by one with 1): text is dropped and codes are only read.
    uint16_t cbUndo = 0;
    unsigned char cIniFileName[kIniFileNameSize];
    CWPFontMapCache cFontMapCache;  // the look-ups of the profile's font map
    int16_t cbPendingAlignmentRevert;
    int16_t cbPendingPageBreak;
    CWPOwned<CWPNoteOptions> cFootnoteOptions;
    CWPOwned<CWPNoteOptions> cEndnoteOptions;
    CFDoubleList* cpImportedStyles;
    CFDoubleList* cpActiveStyles;
    // The style whose codes are being read; not owned (it lives on a list).
    CWPStyle* cpCurrentStyle;
    int16_t cbInitialStyleDone;
    uint16_t cStylePending;
    uint16_t cReaderState;
    int16_t cbSubDocument;
    uint8_t cBoldSeen;
    uint8_t cItalicSeen;
    // 6.x: the packet of the note whose text is being read (0 none).
    uint16_t cCurrentNotePacket = 0;
    // 6.x: how a note's text is read (2 its number, 4 its body; 0 neither).
    uint8_t cNoteKind = 0;
    // 6.x: the index number of the last summary packet loaded (0 none).
    uint16_t cSummaryPacket = 0;
    CWPOwned<CWPLineSpacing> cLineSpacing;
    CWPOwned<CWPBoxNames> cBoxNames;
    uint16_t cUnderlineMode;
    int16_t cMode;
    int16_t cbTableActive;
    int16_t cbExportedTextAttribute;
    int16_t cbLookAheadArmed;
    int16_t cbParagraphStart;
    int16_t cbPageBreakMet;
    uint16_t cExportLayoutWords[2];
    // Import: the number of the next table cell style ("WPTable<n>") of
    // this document.
    uint16_t cCellStyleCount = 0;
    // 6.x export: bookmark name -> the packet number of its start (a store
    // of its own: names are no packet numbers).
    CWPOwned<CWPRecordStore> cBookmarks;
    // Export: the number of tables named so far in this document.
    uint16_t cTableNames = 0;

private:
    bool cTornDown;
};

// The state of the conversion in progress, or null.
CWPState* WPState();
// A new temporary stream of the state's mode, not opened; null when the
// host gives none or it cannot be allocated. Removed when deleted.
CWPStream* NewTemporaryStream(CWPState* state);
// Export: opens the body, packet and output streams. 1 when all three
// opened (a file cannot be assembled without its temporaries).
int16_t OpenExportStreams(CWPState* state);
// The state's first stream (the input on import, the body on export), or
// null without a state.
CWPStream* WPStateStream();
void SetWPState(CWPState* state);
// Frees the current state (its teardown) and clears the pointer.
void ReleaseWPState();
// The current state given up, a new one of the mode made current over the
// black box's filter information; null (no state) when there is none or
// it cannot be allocated.
CWPState* NewWPState(CFBlackBox* blackBox, int16_t mode);

// Box options (kind 0-4; other kinds change nothing).
// Copies the reader's current font state into the entry's font.
void CopyBoxFont(uint16_t kind, CWPInitialStyle* options);
// Percent, clamped to 100.
void SetBoxShading(uint16_t kind, uint8_t percent, CWPInitialStyle* options);
void SetBoxBorder(uint16_t kind, uint16_t borders, CWPInitialStyle* options);
// The entry's shading as the layout's background grey and its border word
// as the layout's four border lines.
void ApplyBoxOptions(CWPInitialStyle* options, CFBasicLayout* layout, uint16_t kind);

// Host line style of a 4-bit border style: 0 NO_LINE, 2 LINE_DOUBLE1,
// 3 LINE_LDASH, 4 LINE_SDASH, any other LINE_SOLID (as CFLine::style).
uint16_t BorderLineStyle(uint8_t style);
// 1 when all four lines of the layout's border are NO_LINE.
int16_t BorderIsNone(const CFBasicLayout* layout);
// 1 when the four lines have equal style, width and red, green and blue.
int16_t BorderIsUniform(const CFBasicLayout* layout);
