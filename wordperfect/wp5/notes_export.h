// Export of footnotes and endnotes: the 0xD6 code around the host note's
// text, and the note-number code when the host's numbering jumps.
#pragma once

#include <cstdint>

class CFText;
class CWPWriter;

// START_FOOTNOTE of stream: the note stream opened, the note-number code
// (0xD3/2 footnotes, 0xD3/3 endnotes) when the host's number is not the
// running one, the note code with its text walked by a writer of its own.
// A note whose stream cannot be opened is left out. writer is the walk the
// note sits in: a failed write marks it.
void ExportNote(CFText* stream, CWPWriter* writer);
// Closes the note code that began at start: the length word (the code's
// bytes so far), the same length patched into the opening word, the
// subfunction (1 endnote, 0 footnote), 0xD6. A note longer than a length
// word can hold is not closed and the writer is marked failed.
void EndNoteCode(int16_t endnote, uint32_t start, CWPWriter* writer);
