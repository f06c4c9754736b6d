/*
 * Swaps five fields of the shared state for fresh values and swaps them back on destruction, so
 * nested runs unwind like a stack.
 */
#include "wordperfect/sub_document.h"

#include "wordperfect/doc_reader.h"
#include "wordperfect/wp_state.h"

CSubDocumentRun::CSubDocumentRun(CWPState* state, int16_t kind)
    : cpState(state),
      cReaderState(state->cReaderState),
      cbSubDocument(state->cbSubDocument),
      cbPendingPageBreak(state->cbPendingPageBreak),
      cbUndo(state->cbUndo),
      cNoteKind(state->cNoteKind) {
    // The initializers above have already saved the outer values; assigning any earlier would lose
    // them.
    state->cReaderState = kReaderMainText;
    state->cbSubDocument = kind;
    state->cbPendingPageBreak = 0;
    state->cbUndo = 0;
    state->cNoteKind = 0;
}

CSubDocumentRun::~CSubDocumentRun() {
    cpState->cReaderState = cReaderState;
    cpState->cbSubDocument = cbSubDocument;
    cpState->cbPendingPageBreak = cbPendingPageBreak;
    cpState->cbUndo = cbUndo;
    cpState->cNoteKind = cNoteKind;
}
