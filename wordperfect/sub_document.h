// A sub-document's text (a box's, a note's, a header's) read inside the
// document: the reader's state for the run, and the outer state put back
// afterwards.
#pragma once

#include <cstdint>

class CWPState;

// For its lifetime: reader state 1 (main text), the sub-document kind
// given, no pending page break (one pending outside stays there), no undo
// group and no note reading, so that an unclosed group inside drops nothing
// outside the run. The destructor restores all five.
class CSubDocumentRun {
public:
    CSubDocumentRun(CWPState* state, int16_t kind);
    ~CSubDocumentRun();
    CSubDocumentRun(const CSubDocumentRun&) = delete;
    CSubDocumentRun& operator=(const CSubDocumentRun&) = delete;

private:
    CWPState* cpState;
    uint16_t cReaderState;
    int16_t cbSubDocument;
    int16_t cbPendingPageBreak;
    uint16_t cbUndo;
    uint8_t cNoteKind;
};
