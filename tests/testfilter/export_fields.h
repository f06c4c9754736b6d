// The fields of the export listing for the framework's attribute and
// layout objects (export_fields.cpp); SCRIPT.md names each field.
#pragma once

#include <cstdint>

class CFAlignment;
class CFBreak;
class CFCell;
class CFCharacterStyle;
class CFChange;
class CFFOOTNOTE;
class CFFont;
class CFFootnoteNumbering;
class CFFrame;
class CFIndent;
class CFLanguage;
class CFLineSpacing;
class CFPageLayout;
class CFParaSpacing;
class CFRowColSize;
class CFSpecialEffects;
class CFStyle;
class CFTabSet;
class CFTable;
class CFTextAttributes;

namespace tf {

class ExportLine;

// face, size, attrs, color (when the colour does not revert).
void FontFields(ExportLine& line, const CFFont& font);
void TextAttrFields(ExportLine& line, const CFTextAttributes& attributes);
void LanguageFields(ExportLine& line, const CFLanguage& language);

void AlignFields(ExportLine& line, const CFAlignment& align);
void IndentFields(ExportLine& line, const CFIndent& indent);
void SpacingFields(ExportLine& line, const CFLineSpacing& spacing);
void ParaSpacingFields(ExportLine& line, const CFParaSpacing& spacing);
void BreakFields(ExportLine& line, const CFBreak& breaks);
void TabFields(ExportLine& line, const CFTabSet& tabs);
void EffectsFields(ExportLine& line, const CFSpecialEffects& effects);

// Every member of a style definition (a CFStyle's paragraph members too).
void StyleFields(ExportLine& line, CFCharacterStyle& style);

// A page layout: names, paper, size, start, facing, then its right page.
void PageLayoutFields(ExportLine& line, CFPageLayout& layout);
void FrameFields(ExportLine& line, CFFrame& frame);
// start, reset, superscript, bracket.
void NumberingFields(ExportLine& line, const CFFootnoteNumbering& numbering);

// Tables, cells, text items and footnotes (export_items.cpp).
// rows, cols, the default sizes, attrs, defaultcell, parallel.
void TableFields(ExportLine& line, CFTable& table);
// A row or column entry: height or width, attrs, revision.
void RowColFields(ExportLine& line, const CFRowColSize& entry, bool row);
// join, margins, the number format, formula, value, protect, leader.
void CellFields(ExportLine& line, CFCell& cell);
// The fields of a text item (page number, field, variable, DDE link,
// character, outline number) read from its frib; start says whether the
// frib starts its mark (a field or a link).
void ItemFields(ExportLine& line, CFChange& item, bool start);
// The note's layout name, number and placement.
void FootnoteFields(ExportLine& line, const CFFOOTNOTE& note);

}  // namespace tf
