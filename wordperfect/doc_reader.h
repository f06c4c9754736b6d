// The document-area reader: turns a run of the document area (from the
// input, or from a code string in memory) into text of a host stream and
// code objects dispatched by the reader state; and the paragraph steps it
// takes between text and codes.
#pragma once

#include <cstdint>

#include "wordperfect/code_handlers.h"

class CFText;
class CWPCode;
class CWPState;

enum : uint16_t {
    kReaderMainText = 1,
    kReaderStyleDefinition = 2,
    kReaderTableCells = 4,
    kReaderStyleBeginCodes = 5,
    kReaderStyleEndCodes = 6,
    kReaderInitialCodes = 7,
};

// The note-reading modes of the 6.x reader (CWPState::cNoteKind): a note's
// number is read (text dropped) or its body; the fixed-length undo code.
enum : uint8_t { kNoteReadsNumber = 2, kNoteReadsBody = 4, kUndoCode = 0xF1 };
// More modes: a note's text is read, and inside it the number between its
// number codes (text dropped).
enum : uint8_t { kNoteReadsText = 1, kNoteTextNumber = 3 };

// Nested runs (sub-documents inside sub-documents) deeper than this return
// at once.
enum : int16_t { kMaxReaderDepth = 32 };

// Reads a run into text. Without a code string: length bytes from the
// current input position, or with length -1 the input to its end. With a
// code string: length bytes of the string, ending at its first 0 byte.
// Nothing read is trusted: a code whose data is short or whose buffer
// cannot be allocated is not dispatched; one whose length leaves no room
// for its head and closing bytes, or whose closing bytes do not repeat its
// head, is no code: only its first byte is passed; a code
// reaching past the end of the run ends the run (the input is left at the
// run's end); inside a code string, codes that would read a sub-document
// from the input are skipped. Text bytes below the layout's plain text are
// mapped by the filter. Inside an undo group (CWPState::cbUndo) text is
// dropped and codes but the undo code are only read; a note's number run
// drops text and ends after the number's closing code, a note's body run
// after the body's.
void ReadDocumentArea(CFText* text, int32_t length, const uint8_t* codeString);

// ReadDocumentArea for the text of a sub-document (header, footer, note,
// comment, box, style, cell): the run starts outside any undo group and
// the enclosing run's undo flag is restored after it, so that a group left
// open inside drops nothing outside.
void ReadSubDocument(CFText* text, int32_t length, const uint8_t* codeString);

// Look-ahead armed 1, paragraph start 0, page break met 0.
void ResetParagraphFlags();
// Clears the pending page break; adds PAGE_BREAK and begins a paragraph.
void ImportPendingPageBreak(CFText* text);
// The page layout the page settings wait to send, and a pending page break,
// into text ahead of the content that starts there (text, or a table).
void FlushPendingPage(CFText* text);
// Sends the text; an indent in its chain reverts to the style; PARA_BEGIN;
// a pending alignment revert is carried out.
void BeginParagraph(CFText* text);
// The initial codes (packet 3) of the input read into text; nothing when
// the file has no such packet.
void ReadInitialCodes(CWPState* state, CFText* text);
