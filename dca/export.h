// The export side of the filter: the hooks' work, the walk of the host's
// main text stream, the document start, sub-streams and the document end.
#pragma once

#include <cstdint>

class CFBlackBox;
class CFText;
class CFTabSet;
class CFPageLayout;
class CDCAMasterFormat;

// Set when the document start of this conversion has been written.
extern int16_t gbExportStarted;
// Set after a block that ends its own paragraph: the next PARA_END writes
// nothing.
extern int16_t gbSkipParaEnd;
// The layout the last format unit was written from.
extern CFPageLayout gLayoutCopy;

int16_t DCACheckExport(CFBlackBox* blackBox);
int16_t DCAParseExport(CFBlackBox* blackBox);
void DCACloseExport();

// Two layouts are the same for the export: paper, orientation, page flags,
// top and bottom margins and tab set of the right-facing page.
bool SameLayout(const CFPageLayout& a, const CFPageLayout& b);

// The paragraph-start step: the attribute changes of the stream before
// its first text; non-zero when a paragraph property was written, 16
// when an indent character could not be written.
int16_t ExportAttributes(CFText* stream, uint8_t token);
// The alignment code from the stream's alignment node or the style's.
void ApplyAlignmentState(CFText* stream, const class CFStyle* style);

// The indent a, f, r, g (twips) over the container's left margin with the
// tab set `tabs` and character width `width`: the indent record, the
// Para's margins, the tab-position offset and the indent characters.
void ComputeIndent(int16_t a, int16_t f, int16_t r, int16_t g, CFTabSet* tabs, uint16_t width);
// The indent at or below which host tab stops are not written: the
// all-lines indent when the Para's margin moved for it, else 0.
int16_t StopsLeftOutBelow();
// The indent characters of the last computation, through the line buffer:
// 0, or 16 on a failed write.
int16_t WriteIndentCharacters();

// The embedded format change (2B D4 02 02 ... 2B D4 02 06) of the Para in
// force and the state's tab set, through the line buffer: 0 or 6.
int16_t WriteFormatChange();

// The typestyle, appearance and colour changes the stream's font node
// holds since the last text.
int16_t ExportFontChange(CFText* stream);
// The end controls of every appearance still open.
void CloseAppearanceControls();

// The objects before which a paragraph's attributes are written.
bool StartsParagraphAttributes(uint8_t token);

// Token handlers and the writers they share with the sub-stream walk.
int16_t ExportTextRun(CFText* stream);
int16_t ExportSpecialChar(CFText* stream);
int16_t ExportPendingFontChange(CFText* stream);
// The objects that main text and sub-streams write alike (paragraph and
// line ends, tabs but in a table, required spaces, text, Unicode items).
int16_t ExportTextToken(CFText* stream, uint8_t token, bool inTable);
int16_t ExportParaEnd();
int16_t ExportLineBreak();
int16_t StartFormatUnitPage();
int16_t ResetParaToMaster();
int16_t EndExport();
// The note control and reference mark of the sequence-th footnote (from 1)
// whose mark is the host's number: 0, 6 on a short write, 10 when its text
// unit would pass 999,999.
int16_t WriteFootnoteReference(uint32_t number, uint32_t sequence);
// START_FOOTNOTE: the reference of the next note, its content name kept
// for the texts written after the main text.
int16_t ExportFootnoteReference();

// The host's character set, and a character of one set in a DCA code page
// (`missing` when it has none there).
int16_t HostCodeSet();
uint8_t ToPage(int16_t from, int16_t cpgid, uint8_t ch, uint8_t missing);

// The page-number control, through the line buffer: 0 or 6.
int16_t WritePageNumber();
// The month-name table E9 06 in the code page in force: 0 or 6.
int16_t WriteMonthNames();
// The document's description: RFT writes the E9 07 field (nothing when
// there is none; 6 on a short write); DW fills the 44 comment places of
// `buffer`. 16 without document settings.
int16_t WriteDocumentComment(uint8_t* buffer);

// A DPS or index-entry power field as its control, at the field's start.
int16_t ExportPowerField(CFText* stream);

// The SCG control for a pair, through the line buffer: 0 or 6.
int16_t WriteSCG(uint16_t cgcs, int16_t cpgid);
// One character in its own code page (IEG), through the line buffer: 0 or 6.
int16_t WriteIEG(int16_t cpgid, uint8_t ch);

// The host table at the current object as tabbed rows after a column list
// (START_TABLE), and a block of parallel columns as a DMCT table.
int16_t ExportTabbedTable();
int16_t ExportTable();
// The host text frame at the current object between two rules.
int16_t ExportFrames();

// Document start, format units and sub-streams.
int16_t CreateFormatUnit(CDCAMasterFormat** out, uint16_t kind);
int16_t ExportDocumentStart(CDCAMasterFormat* master);
int16_t ExportSubStream(CFText* stream, uint8_t endToken);
// The headings and footings of the layout in force after a master format.
int16_t ExportHeadersFooters(CDCAMasterFormat* master);
