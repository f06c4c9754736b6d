// Paragraph parameters (Para) with their line spacing (CDCALines) and
// justification (CDCAJustify).
#pragma once

#include <cstdint>

#include "dca/typestyle.h"

class CStreamBuf;
class CFLineSpacing;
class CFAlignment;
class CFPageLayout;

class CDCAJustify {
public:
    int16_t Set(int16_t mode, uint8_t percentage, int16_t check);
    bool operator==(const CDCAJustify& o) const { return cMode == o.cMode && cPercentage == o.cPercentage; }
    int16_t ToHost(CFAlignment* alignment) const;
    int16_t cMode = 1;
    uint8_t cPercentage = 100;
};

class CDCALines {
public:
    int16_t SetSpacing(uint16_t value, int16_t check);
    int16_t SetDensity(uint16_t value, int16_t check);
    bool operator==(const CDCALines& o) const { return cSpacing == o.cSpacing && cDensity == o.cDensity; }
    int16_t ToHost(CFLineSpacing* spacing) const;
    // The same on the line-spacing change of the current host stream.
    int16_t ToHostText() const;
    uint16_t cSpacing = 2;
    uint16_t cDensity = 240;
};

class Para {
public:
    // The parameter bytes of E6 01 or of the Para control: 0 or 4.
    int16_t Read(CStreamBuf* stream, uint16_t* remaining);
    // Left and right margins of the page layout being filled: 0 or 16.
    int16_t ApplyMargins() const;
    // Form 0: E6 01 to the document stream; form 1: the Para control to
    // the line buffer. 0 or 6.
    int16_t Write(int16_t form) const;
    // The length byte of the E6 01 form.
    uint16_t WrittenLength() const;
    // From the host's paragraph style and page margins (export).
    int16_t FromHost(const CFPageLayout& layout);

    CDCAFontRecord cFont;  // typestyle, CGCSGID, colour
    CDCAJustify cJustify;
    CDCALines cLines;
    uint16_t cLeftMargin = 1440;
    uint16_t cRightMargin = 10800;
    uint16_t cAdjState = 1;
    uint8_t cHyphZone = 6;
    uint16_t cNumState = 4;
    uint16_t cDirection = 0;
    uint16_t cAutoHyphen = 1;
};

// The Para control of a text unit: 0, 4 or 16.
int16_t ReadParaControl(uint16_t* controlLen);
