// The conversion state of one DCA conversion and the module-wide objects
// that complete it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dca/font_map.h"
#include "dca/host_bytes.h"
#include "dca/para.h"
#include "dca/tabs.h"
#include "dca/typestyle.h"
#include "win16/win16.h"

class CFBlackBox;
class CFCharSet;
class CFilterInformation;
class CFText;
class CFPageLayout;
class CDCAContainer;
class CDCAStyle;
class CDCAStyleTable;
class CDCAFontMap;
class CDCAMasterFormat;
class CStreamMngr;
class CDCAStreamBuf;
struct CDCACallbacks;
class CDCAColumnList;
class CDCADMCT;

enum Source : int16_t { MASTER = 0, PARA = 1, LOCAL = 2 };
constexpr int16_t LTRUE = 1;

// The dialect record: 1..9 DW, 10..18 RFT, 0 until recognised.
class CDCAVersion {
public:
    static const uint8_t kRFTHead[8];
    static const uint8_t kDWHead[11];
    bool IsDW() const { return cVersion >= 1 && cVersion <= 9; }
    bool IsRFT() const { return cVersion >= 10 && cVersion <= 18; }
    int16_t cVersion = 0;
};
// 18 (RFT), 9 (DW) or 0 for the first bytes of a file (count held).
int16_t ClassifyDocumentHead(const uint8_t* bytes, uint16_t count);

// Indent left by the indent controls: the tab-stop number and four twips.
struct CDCAIndent {
    bool IsZero() const { return cTabStop == 0 && cAll == 0 && cFirst == 0 && cRest == 0 && cRight == 0; }
    bool operator==(const CDCAIndent& o) const {
        return cTabStop == o.cTabStop && cAll == o.cAll && cFirst == o.cFirst && cRest == o.cRest &&
               cRight == o.cRight;
    }
    void Clear() { *this = CDCAIndent(); }
    uint8_t cTabStop = 0;
    int16_t cAll = 0;
    int16_t cFirst = 0;
    int16_t cRest = 0;
    int16_t cRight = 0;
};

// Export: the indent as characters at a paragraph start.
struct CDCAIndentCounts {
    uint16_t cIndentTabs = 0;
    uint16_t cTabs = 0;
    uint16_t cSpaces = 0;
    uint16_t cBackspaces = 0;
    bool cbWideHang = false;
};

struct CDCABFT {
    uint16_t cType = 0;
    uint16_t cDocType = 0;
};

// The document's E2 05 field as the import reads it.
struct CDCAE205 {
    CDCACGCSGID cCGCSGID;
    uint16_t cFlags = 0;
    uint8_t cRFTByte = 0;
    uint16_t cVersionValue = 1;
    uint8_t cIdentifier[6] = {0xF9, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
    uint16_t cValueA = 0;
    uint16_t cValueB = 1;
    uint16_t cValueC = 0;
};

// Line flags.
namespace lineflag {
enum : uint16_t {
    kParaStarted = 0x0001,
    kLineStart = 0x0002,
    kWritingLineEnd = 0x0004,
    kFirstLine = 0x0008,
    kReset = 0x0010,
    kDirect1 = 0x0020,
    kDirect2 = 0x0040,
};
}

// Appearance flags.
namespace appearance {
enum : uint16_t {
    kBoldFromTypestyle = 0x01,
    kItalicFromTypestyle = 0x02,
    kUnderlineFromTypestyle = 0x04,
    kStrikeFromTypestyle = 0x08,
    kEmphasisOpen = 0x10,
    kUnderscoreOpen = 0x40,
    kOverstrikeOpen = 0x80,
};
}

class CDCAState {
public:
    enum : uint16_t { kMaxContainerDepth = 32 };
    explicit CDCAState(CFilterInformation* info);
    ~CDCAState();
    CDCAState(const CDCAState&) = delete;
    CDCAState& operator=(const CDCAState&) = delete;
    // Every member that is made on the heap was had.
    bool IsUsable() const { return cpWhiteSpaceBuf != nullptr; }

    // Sources.
    int16_t SetParaSource(int16_t source);
    CDCAFontRecord* ActivateSource(int16_t source);
    void SetFont(int16_t source, const CDCAFontRecord& font);
    void SetCGCSGID(int16_t source, const CDCACGCSGID& id);
    const CDCATypestyle* ActivateTypestyleSource(int16_t source);
    void SetTypestyle(int16_t source, const CDCATypestyle& typestyle);
    int16_t GetTopSource() const;
    const CDCACGCSGID* GetActiveCGCSGID() const;
    const CDCATypestyle* GetActiveTypestyle() const;
    CDCAFontRecord* GetActiveFont() const;
    void SetParaFormat(const Para& para);
    const Para* GetCurParaFmt() const;
    uint16_t GetLineWidth() const;
    int16_t ApplyParaFormat();

    // Text building.
    CFText* GetText() const;
    void StartParagraph();
    void ResetForParagraph();
    int16_t AppendWhiteSpace(uint8_t ch);
    int16_t FlushWhiteSpace();
    void EmptyWhiteSpace() {
        cpPos = cpWhiteSpaceBuf;
        if (cpPos) *cpPos = 0;
    }
    bool HasWhiteSpace() const { return cpPos != cpWhiteSpaceBuf; }
    void AddAppearanceBits(uint16_t bits) { cAppearanceBits |= bits; }
    void SetFlagBit2(int16_t on);
    void SetParagraphFlags(int16_t on);
    void SetPendingControl(uint16_t code, int16_t isByte);
    // The last byte seen was this graphic or control byte.
    void SetPendingByte(uint8_t byte) {
        cLastControl = byte;
        cbLastControlValid = 1;
    }
    bool InWhiteSpaceMode() const { return (cLineFlags & lineflag::kLineStart) != 0; }
    bool ParagraphStarted() const { return (cLineFlags & lineflag::kParaStarted) != 0; }
    // Horizontal position 0, white-space mode on, first-line flag off.
    void LineStart();

    // Containers: a stack; the body container is at its bottom.
    int16_t SetCurrentContainer(CDCAContainer* container, int16_t replace);
    int16_t PopContainer();
    CDCAContainer* CurrentContainer() const { return cpContainer; }
    uint16_t CurrentKind() const;

    CDCAVersion* GetVersion() const;
    // The state's own tab set at the paragraph level, else the master's.
    const CDCATabSet& TabsInForce() const;

    int16_t cDirection = 0;
    int16_t cCurActiveCGCSGID[3] = {1, 0, 0};
    int16_t cCurActiveTypestyle[3] = {1, 0, 0};
    int16_t cParaSource = MASTER;
    uint16_t cAppearanceFlags = 0;
    uint16_t cAlignmentCode = 0;
    uint16_t cLineFlags = 0;
    uint16_t cLineWord = 0;
    uint16_t cAppearanceBits = 0;
    uint16_t cStyleWord = 0;
    uint16_t cWhiteSpaceCapacity = 80;
    uint8_t cLastControl = 0;
    uint8_t cbLastControlValid = 0;
    uint32_t cRecordNumber = 100;
    uint16_t cHorzPos = 0;
    int16_t cbFormatChangePending = 0;
    uint8_t cOverstrikeChar = 0;
    int16_t cNumberingMode = 1;
    // Export: footnote references written so far; the content names of the
    // notes referenced by the texts of one level (the main text, then the
    // note texts of each level in turn), in reference order; the level of
    // the note texts being written (0 in the main text).
    uint32_t cNoteCount = 0;
    std::vector<std::string> cNoteNames;
    uint16_t cNoteLevel = 0;
    int16_t cbLineEnd = 0;
    int16_t cbParaEndPending = 0;
    int16_t cbNoFormatUnitYet = 1;
    // Export: a same-page layout came (examined at the next page start),
    // and it changed the margins within the page.
    int16_t cbLayoutChangePending = 0;
    int16_t cbInPageMargins = 0;
    // Export: added to the tab positions, set from the paragraph indent.
    int16_t cTabOffset = 0;
    // Export: the characters each paragraph start writes for the indent of
    // the last indent computation.
    CDCAIndentCounts cIndentCounts;
    CDCAStyle* cpCurrentStyle = nullptr;
    CDCAE205 cE205;
    Para cCurParaFmt;
    CDCAFontRecord cCurFont;
    CDCATabSet cTabSet;
    CDCAIndent cIndent;
    CDCAColumnList* cpColumnList = nullptr;
    CDCADMCT* cpDMCT = nullptr;
    CDCABFT cBFT;
    uint8_t* cpWhiteSpaceBuf = nullptr;
    uint8_t* cpPos = nullptr;
    uint8_t* cpEnd = nullptr;
    // Note texts being read now (their numbers), innermost last.
    uint32_t cNotesOpen[8] = {};
    uint16_t cNoteDepth = 0;
    // The text bytes of the page in force as host characters.
    CDCAHostBytes cHostBytes;
    CDCALoadedFonts cLoadedFonts;

private:
    int16_t GrowWhiteSpaceBuffer();
    CDCAContainer* cpContainer = nullptr;
    uint16_t cContainerDepth = 0;
};

// Module-wide objects of the conversion.
extern CDCAState* gpDCAState;
extern CDCAVersion* gpVersion;
extern CDCACallbacks* gpStreamCallbacks;
extern CStreamMngr* gpStreamMngr;
extern CDCAStreamBuf* gpInStream;
extern CFBlackBox* gpBlackBox;
extern CDCAMasterFormat* gpPMF;
extern CDCAMasterFormat* gpAMF;
extern CDCAMasterFormat* gpFormatUnit;
extern CDCAMasterFormat* gpCurMaster;
extern CDCAMasterFormat* cpCurFmt;
extern int16_t gbDocStarted;
extern CFCharSet* gpCodeSet;
extern CDCAStyleTable* gpStyleTable;
extern CFilterInformation* gpFilterInfo;
extern CFPageLayout* gpExportLayout;
extern char* cpPrinter;

// The command-callback table of the conversion's parameter block.
struct CMDBLKCALLBACKS;
CMDBLKCALLBACKS* CommandCallbacks();
void SelectInputStream();
void ReleaseFilterObjects();
// The state and the stream-callback holder of a new conversion in a
// direction (0 import, 1 export): 0, or 1 without memory.
int16_t StartConversion(CFilterInformation* info, int16_t direction);
// The filter objects and the state of the conversion released.
void ReleaseConversion();
// The page layout a format change fills: gpExportLayout while it is still
// the local layout of the current host stream, else null.
CFPageLayout* LayoutBeingFilled();
const char* GetPrinterName();
