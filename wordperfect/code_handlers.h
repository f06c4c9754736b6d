// The operations each WordPerfect filter defines for itself (the 5.x ones
// live in wordperfect/wp5/): the import of the code kinds, which the core's
// code objects call from their import slot, and the format's packets,
// tables, fonts, notes, page layout and style attributes, which the core's
// reader and writer hand over to.
#pragma once

#include <cstdint>

class CFPageLayout;
class CFText;
class CWPCode;
class CWPPage;
class CWPFixedCode;
class CWPSingleCode;
class CWPState;
class CWPStream;
class CWPTable;
class CWPVarCode;
class CWPWriter;

// Reads the code's data and imports it. 0.
int32_t ProcessSingleCode(CWPSingleCode* code);
int32_t ProcessFixedCode(CWPFixedCode* code);
// Reads the header when readHeader is set, dispatches by group and
// subfunction. The code-string bytes consumed beyond the code's own bytes
// (0 for every code but a table definition).
int32_t ProcessVarCode(CWPVarCode* code, int32_t remaining, uint32_t position, int16_t readHeader);

// The style slots: the code met in a style's definition or the initial
// codes (reader states 2 and 7), or among a style's begin and end codes in
// the text (states 5 and 6). The code-string bytes consumed beyond the
// code's own bytes.
int32_t SingleCodeInStyleDefinition(CWPSingleCode* code, int32_t remaining, uint32_t position);
int32_t FixedCodeInStyleDefinition(CWPFixedCode* code, int32_t remaining, uint32_t position);
int32_t FixedCodeInStyleCodes(CWPFixedCode* code, int32_t remaining, uint32_t position);
int32_t VarCodeInStyleDefinition(CWPVarCode* code, int32_t remaining, uint32_t position);
int32_t VarCodeInStyleCodes(CWPVarCode* code, int32_t remaining, uint32_t position);

// ---- what the core's reader and writer hand to the filter ------------------

// 1 when the code belongs to a paragraph's content (mode 0, 1 or 2).
int16_t IsParagraphCode(CWPCode* code, int16_t mode);
// Reads the codes after the code (in its code string, or from the input),
// without importing them, up to the first content: each indent adds 1 to
// count, each leading tab takes 1 off it and gives *position its tab
// position. Stops at the first content, at the end of the input or the
// string, and at a code cut short; the input is left where it was. The
// result stays within +-kMaxLeadingTabs.
int16_t ScanTabsAhead(CWPCode* code, int16_t count, uint16_t* position);
// 1 for a code whose import reads a sub-document (its text) from the input:
// inside a code string it is passed by its length.
int16_t ReadsSubDocument(const CWPCode* code);

// The flags byte of an exported packet of that type.
uint8_t ExportPacketFlags(uint16_t type);

// The codes the export walk writes for the plain tokens, and what it may
// write at all.
struct CWPWriterCodes {
    uint8_t cHardReturn;         // a paragraph end, a line break
    uint8_t cHardPage;           // a page break
    uint8_t cColumnBreak;        // a column break
    uint8_t cHardSpace;          // a no-break space
    uint8_t cSoftHyphen;
    uint8_t cHardHyphen;         // a '-' of a hard-hyphen run
    uint8_t cExtendedCharacter;  // the fixed code of a character of a set
    // What a space of the text is written as (0x20 itself, or a code).
    uint8_t cSpace;
    // 1: a comment goes out as a comment code around its text.
    uint8_t cbComments;
    // The single-byte code of a centred page (0: none is written).
    uint8_t cCentrePage;
    // The most packets an export may register.
    uint16_t cMaxPackets;
};
const CWPWriterCodes& FilterWriterCodes();

// The export's file: its first bytes, written before anything else, and
// the assembly of prefix, packets and body at the end. 1 when written.
int16_t WritePrefix(CWPState* state);
int16_t AssembleDocument(CWPState* state);
// What the export writes before the walk of the main text (summary, page
// layout, styles).
void ExportDocumentStart(CFText* main, CWPWriter* writer);

// TAB: the filter's tab code.
void ExportTab(CFText* stream, CWPWriter* writer);
// SPECIAL_TAB: the stream's tab as the filter's aligned tab code.
void ExportSpecialTab(CFText* stream, CWPWriter* writer);
// PARA_END, PARA_STREAM_END: the filter's paragraph end (with a paragraph
// style's closing codes when they are due); without its hard return where
// a code written before it ends the paragraph.
void ExportParaEnd(CFText* stream, int16_t withHardReturn, CWPWriter* writer);

// The length of the first packet of the given type, with the stream at its
// data; 0 when no such packet lies inside the file. The chain of index
// blocks is followed forward only, inside the file, never to a block seen
// before, and only from blocks with exactly 5 indexes; a block is read no
// further than its table of 4 entries.
uint32_t FindPacket(CWPStream* stream, uint16_t type);

// 0xD1 1: font number (byte 25) and size (word at 28, or at 1 in a short
// code).
void ImportFontChange(CWPVarCode* code);

// START_FOOTNOTE of stream: the note stream opened, the note-number code
// (0xD3/2 footnotes, 0xD3/3 endnotes) when the host's number is not the
// running one, the note code with its text walked by a writer of its own.
// A note whose stream cannot be opened is left out. writer is the walk the
// note sits in: a failed write marks it.
void ExportNote(CFText* stream, CWPWriter* writer);
// BOOK_MARK of the stream: the filter's bookmark code, or nothing where the
// format's export writes none.
void ExportBookmark(CFText* stream, CWPWriter* writer);

// The layout in force for stream (the main text), the same in both
// filters: unless initial, the page break its start asks for; the layout
// into the page settings and its newspaper columns into the text columns;
// the centre-page code (where the filter has one) when the page is
// centred, ahead of every code the import counts as paragraph content; for
// an odd or even page start the forced-page code; the paper-size code; the
// page codes and the column definition (the definition first while columns
// are on); the headers and footers. Nothing without a layout or page
// settings.
void ExportPageLayout(CFPageLayout* layout, CFText* stream, int16_t initial, CWPWriter* writer);
// The filter's writers of a page layout; those building one code return 1
// when it reached the body stream whole (also when nothing was due), 0
// when it was sent and did not.
// The forced-page code: odd for LAYSTART_NEXTODDPAGE, else even.
int16_t WriteForcePageCode(uint16_t startKind);
// The paper-size code, only with the page settings' size-changed flag,
// which it clears.
int16_t WritePageSizeCode(CWPPage* page);
// The margin codes (the left and right ones only without text columns) and
// the page's tab set when changed.
int16_t WritePageLayoutCodes(CFText* stream, CWPPage* page);

// The occurrence values of the filter's header/footer code: every page,
// odd and even pages, switched off.
struct CWPHeaderFooterOccurrences {
    uint8_t cEvery;
    uint8_t cOdd;
    uint8_t cEven;
    uint8_t cOff;
};
const CWPHeaderFooterOccurrences& FilterHeaderFooterOccurrences();
// The opening part of a header/footer code of the subfunction (0-3) and
// occurrence; the number of the packet its text goes to, 0 when it has
// none. EndHeaderFooterCode closes it (with that packet).
uint16_t BeginHeaderFooterCode(CWPWriter* writer, uint8_t subfunction, uint8_t occurrence);
void EndHeaderFooterCode(CWPWriter* writer, uint8_t subfunction, uint8_t occurrence, uint16_t packet);
