// Export of footnotes and endnotes: the 0xD6 code around the host note's
// text, and the note-number code when the host's numbering jumps.
#pragma once

#include <cstdint>

#include "wordperfect/code_handlers.h"

class CFText;
class CWPWriter;

// Closes the note code that began at start: the length word (the code's
// bytes so far), the same length patched into the opening word, the
// subfunction (1 endnote, 0 footnote), 0xD6. A note longer than a length
// word can hold is not closed and the writer is marked failed.
void EndNoteCode(int16_t endnote, uint32_t start, CWPWriter* writer);
