// Master formats (PMF, alternate master format, format unit) with their
// page image, page setup, paragraph, tab and margin-text groups.
#pragma once

#include <cstdint>

#include "dca/note_format.h"
#include "dca/para.h"
#include "dca/tabs.h"

class CStreamBuf;
class CFPageLayout;

// Page image parameters (E5 07), twips.
struct PIP {
    int16_t Read(CStreamBuf* stream, uint16_t* remaining);
    // The paper (1 Letter ... 6 B5, 7 custom); sets orientation and offsets.
    uint16_t Classify();
    // E5 07 to the document stream: 0 or 6.
    int16_t Write() const;
    // Page size and first and last line from the host layout (export): the
    // first line lies the Para's line density below the top margin.
    int16_t FromHost(const CFPageLayout& layout, uint16_t density);
    uint16_t cWidth = 12240;
    uint16_t cLength = 15840;
    uint16_t cFirstLine1 = 1440;
    uint16_t cFirstLine2 = 1440;
    uint16_t cLastLine = 14400;
    uint16_t cOrientation = 1;
    int16_t cWidthOffset = 0;
    int16_t cLengthOffset = 0;
};

// A heading or footing: where its texts lie in the document and where it
// stands on the page.
struct CDCAMarginText {
    void RecordText(uint16_t placement, uint32_t position, uint32_t length);
    // The E5 01 or E5 04 parameters: 0 or 4.
    int16_t Read(CStreamBuf* stream, uint16_t* remaining);
    bool HasText() const { return cFirstLen != 0 || cSecondLen != 0; }
    // Export: E5 01 or E5 04, and the E8 introducer of the text for the
    // placement; 0 or 6.
    int16_t Write() const;
    int16_t WriteTextIntroducer() const;
    // The structured-field code of that text field.
    uint16_t TextFieldCode() const;
    uint32_t cFirstPos = 0;
    uint32_t cFirstLen = 0;
    uint32_t cSecondPos = 0;
    uint32_t cSecondLen = 0;
    uint16_t cPosition = 0;
    uint16_t cTwoTexts = 0;
    uint16_t cPlacement = 0;
    uint16_t cMargin = 0;
    uint16_t cStartSecond = 0;
};

struct CDCAPageSetup {
    int16_t Read(CStreamBuf* stream, uint16_t* remaining);
    // E4 02 to the document stream: 0 or 6; its length in the dialect.
    int16_t Write() const;
    static uint16_t WrittenLength();
    int16_t FromHost(const CFPageLayout& layout);
    uint8_t cSetupValue = 1;
    uint16_t cSelect1 = 1;
    uint16_t cKind1 = 1;
    uint16_t cSelect2 = 1;
    uint16_t cKind2 = 1;
    uint16_t cPageOrientation = 1;
};

// Line numbering parameters (E6 03).
struct LN {
    int16_t Read(CStreamBuf* stream, uint16_t* remaining);
    int16_t SetLocation(uint16_t* member, int16_t value);
    int16_t SetInterval(int16_t value);
    int16_t SetCycle(int16_t value);
    int16_t SetStartNum(int16_t value);
    int16_t SetStartNum2(int16_t value);
    int16_t SetBlankLines(int16_t value);
    int16_t SetColumnNumbers(int16_t value);
    uint16_t cLocation1 = 2;
    uint16_t cLocation2 = 0;
    uint8_t cInterval = 1;
    uint16_t cCycle = 1;
    uint16_t cStartNum = 1;
    uint16_t cStartNum2 = 1;
    uint16_t cBlankLines = 2;
    uint16_t cLnValue1 = 720;
    uint16_t cLnValue2 = 0;
    uint16_t cColumnNumbers = 0;
};

// The outline definition (E9 04): eight levels with their texts.
struct CDCAOutlineText {
    uint8_t cLength = 0;
    CDCACGCSGID cCGCSGID;
    uint8_t* cpText = nullptr;
};

struct CDCAOutlineLevel {
    uint8_t cNumbered = 0;
    uint8_t cOutline1 = 0;
    uint8_t cOutline2 = 0;
    uint8_t cToc1 = 0;
    uint8_t cTocExt1 = 0;
    uint8_t cToc2 = 0;
    uint8_t cTocExt2 = 0;
    uint16_t cNumberFormat = 0;
    CDCAOutlineText cText1;
    CDCAOutlineText cText2;
};

class CDCAOutline {
public:
    enum : uint8_t { kLevels = 8 };
    CDCAOutline();
    ~CDCAOutline();
    CDCAOutline(const CDCAOutline&) = delete;
    CDCAOutline& operator=(const CDCAOutline&) = delete;
    int16_t Read(CStreamBuf* stream, uint16_t* remaining);
    CDCAOutlineLevel cLevels[kLevels];
};

// The E5 08 group: the start number and style of page numbers.
struct CDCAUnitOptions {
    int16_t Read(CStreamBuf* stream, uint16_t* remaining);
    uint16_t cUnitValue1 = 1;
    uint8_t cUnitValue2 = 0;
    uint8_t cUnitValue3 = 1;
    uint16_t cUnitValue4 = 0;
};

class CDCAMasterFormat {
public:
    enum : uint16_t { kPMF = 1, kAlternate = 2, kFormatUnit = 4 };
    explicit CDCAMasterFormat(uint16_t kind);
    ~CDCAMasterFormat();
    CDCAMasterFormat(const CDCAMasterFormat&) = delete;
    CDCAMasterFormat& operator=(const CDCAMasterFormat&) = delete;
    // 0, 1 (memory) or 16 (a format unit without a current master).
    int16_t NamedInit(uint16_t kind);
    bool IsUsable() const { return cpName != nullptr; }
    // The outline: a master's own; a format unit shares that of the
    // current master.
    CDCAOutline* Outline();
    // The note formats, shared the same way.
    CDCANoteFormat* NoteFormat();

    int16_t FillPageLayout(CFPageLayout* layout);
    // The master format and its groups to the document stream: 0, 6, or 16
    // in neither dialect.
    int16_t Write();
    // The groups from the host's layout and paragraph style (export); the
    // state's paragraph format and tab set become this master's.
    int16_t FillFromHost(const CFPageLayout& layout);
    int16_t ImportMarginTexts();

    uint16_t cKind;
    CDCAPageSetup cPageSetup;
    PIP cPageImage;
    Para cPara;
    CDCATabSet cTabs;
    CDCAMarginText cHeading;
    CDCAMarginText cFooting;
    LN cLineNumbering;
    CDCAUnitOptions cUnitOptions;
    CDCATabSet cTabs2;
    uint8_t* cpName = nullptr;
    CDCAOutline* cpOutline = nullptr;  // kinds 1 and 2 only
    CDCANoteFormat* cpNoteFmt = nullptr;  // kinds 1 and 2 only
    uint8_t cFlagParam = 0x40;
};

// The nested fields of a master format or format unit, into cpCurFmt.
int16_t ReadFormatUnit(uint16_t* remaining);
// Makes the master (kind 1 or 2) or the format unit, read from the field
// body; the object is stored by the caller.
CDCAMasterFormat* NewMasterFormat(uint16_t kind, int16_t* result);
