// The paragraph values a 6.x paragraph style carries itself: the tab-set,
// justification, indent and paragraph-border codes of its definition go
// into its host style, and the same codes among its begin and end codes
// in the text are only read, so that the values end where the style does.
#pragma once

class CWPStyle;
class CWPVarCode;

// 0xD3/4 (tab set), 0xD3/5 (justification), 0xD3/11-13 (indents) and
// 0xD3/15 (paragraph border).
bool IsParagraphStyleValue(const CWPVarCode* code);
// The code's value (its data read) into the paragraph style's host style;
// nothing for another style or code.
void ImportParagraphStyleValue(CWPVarCode* code, CWPStyle* style);
