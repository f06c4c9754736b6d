// The line-spacing record of the import (the state's cLineSpacing) and
// the operations that turn it into the host's line and paragraph spacing.
#pragma once

#include <cstdint>

class CFLineSpacing;
class CFText;

class CWPLineSpacing {
public:
    enum : uint16_t { kSingleFactor = 256 };

    // Line height, leading and paragraph spacing 0, factor 256, no flags.
    CWPLineSpacing() { Clear(); }
    void Clear();

    uint16_t cLineHeight;        // twips; 0 = none
    uint16_t cComputedSpacing;   // twips
    uint16_t cLeading;           // twips
    uint16_t cParagraphSpacing;  // twips: the space below a paragraph
    uint16_t cWord;              // twips: the space above (the writer's)
    uint16_t cFactor;            // 256 = single
    int16_t cbLineHeightChanged;
    int16_t cbLeadingChanged;
    int16_t cbFactorChanged;
    int16_t cbParagraphSpacingChanged;
};

// A new leading (twips) is stored and flagged changed, and clears the
// paragraph spacing.
void SetLeadingAdjustment(CWPLineSpacing* record, uint16_t leading);
// The record as the text's line spacing; with withParagraphSpacing also the
// paragraph spacing.
void ImportLineSpacing(CWPLineSpacing* record, int16_t withParagraphSpacing, CFText* text);
// MULTIPLE with the record's factor / 256.
void SetMultipleLineSpacing(CFLineSpacing* spacing, const CWPLineSpacing* record);
