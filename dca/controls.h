// The handlers of text-unit controls. Each takes the counters it is given
// by address (it counts off what it reads) or by value; results are the
// filter's codes.
#pragma once

#include <cstdint>

struct CDCAIndent;

// Character appearance.
int16_t ReadEmphasis(uint16_t* controlLen);
int16_t ReadEndEmphasis();
int16_t ReadOverstrike(uint16_t* controlLen);
int16_t ReadEndOverstrike();
int16_t ReadUnderscore(uint16_t* controlLen);
int16_t ReadEndUnderscore();
int16_t ReadTextColor(uint16_t* controlLen);
uint32_t ColorToRGB(uint16_t color);

// Format changes, tables and columns.
int16_t ReadBeginFormatChange(uint16_t* remaining, uint16_t controlLen);
int16_t ReadEndFormatChange();
int16_t ReadColumnList(uint16_t* controlLen, uint16_t remaining);
int16_t ReadDMCT(uint16_t* controlLen, uint16_t remaining);
int16_t ReadEndOfColumn();
int16_t EndColumns();
int16_t ReadMasterFont();
int16_t ReadMasterPara(uint16_t* remaining);

// Other text controls.
int16_t ReadIEG(uint16_t* controlLen);
int16_t ReadSCG(uint16_t* controlLen);
int16_t ReadTextAlignment(uint16_t* controlLen, uint16_t* remaining);
int16_t ReadLineAlignment(uint16_t* controlLen);
int16_t ReadAutoOutline(uint16_t* controlLen);
int16_t ReadBFT(uint16_t* remaining, uint16_t* controlLen);
int16_t ReadEndBFT(uint16_t* controlLen);
int16_t RequiredSpace();
int16_t Superscript();
int16_t Subscript();

// Page numbers and the document comment (a top-level field).
int16_t ReadPageNumber();
int16_t ReadDocumentComment(uint16_t* remaining);
// A DW document's comment, from the comment place of its header block, as
// the description (nothing when the place is blank): 0, 1 or 16.
int16_t ReadHeaderComment();

// DPS and index entries.
int16_t ReadDPS(uint16_t* controlLen);
int16_t ReadIndexEntry(uint16_t* controlLen);

// Notes.
int16_t ReadNote(uint16_t* controlLen, uint16_t remaining);

// Line, paragraph and page ends, tabs and indents.
int16_t ParagraphEnd(uint16_t remaining);
int16_t NewLine(uint16_t remaining);
int16_t LineEndLookAhead(int16_t flag, uint16_t remaining);
int16_t PageEnd(uint16_t remaining, uint16_t controlLen);
int16_t RequiredPageEnd(uint16_t remaining, uint16_t controlLen);
void PageBreak();
int16_t TabControl();
int16_t IndentTab();
int16_t BackspaceControl();
int16_t ApplyIndent(const CDCAIndent& indent);
