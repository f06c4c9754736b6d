// The eight hooks of the WordPerfect 6.x filter: one CWPState per
// conversion, reached through the module-wide pointer.
#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "blackbox/hooks.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/box_names.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp6/notes.h"
#include "wordperfect/wp6/prefix.h"
#include "wordperfect/wp6/summary.h"
#include "wordperfect/wp6/style_import.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_spacing.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_writer.h"

namespace {

constexpr int16_t kAccepted = 0;
constexpr int16_t kNotOpened = 3;
constexpr int16_t kFinished = 3;

// A new import state, made current; null when it or its streams could not
// be had (nothing is left behind then).
CWPState* MakeImportState(CFBlackBox* blackBox) {
    CWPState* state = NewWPState(blackBox, CWPState::kModeImport);
    if (state == nullptr) return nullptr;
    state->cLineSpacing.Reset(QpNew<CWPLineSpacing>());
    state->cBoxNames.Reset(QpNew<CWPBoxNames>());
    state->cFootnoteOptions.Reset(QpNew<CWPNoteOptions>());
    state->cEndnoteOptions.Reset(QpNew<CWPNoteOptions>());
    // The two note options records are left out of this test, so an import may run without them;
    // the note import checks its record for null before using it.
    if (!state->IsUsable() || !state->cLineSpacing || !state->cBoxNames) {
        ReleaseWPState();
        return nullptr;
    }
    return state;
}

}  // namespace

int16_t IsMyFile(CFBlackBox* blackBox) {
    CWPState* state = MakeImportState(blackBox);
    if (state == nullptr) return kNotOpened;
    // Any result but kPrefixAccepted goes back to the framework unchanged, and the index area is
    // read only after acceptance.
    const int16_t result = ReadPrefix(state->cpStream);
    if (result != kPrefixAccepted) {
        // The framework calls no close hook after a refusal.
        ReleaseWPState();
        return result;
    }
    ReadIndexArea(state);
    return kAccepted;
}

int16_t CloseMyFile(CFBlackBox*) {
    ReleaseWPState();
    return 0;
}

// Sends the whole document in one call and answers kFinished on every path, early returns
// included, so the result does not tell whether text was sent.
int16_t SendNextTextStream(CFBlackBox* blackBox) {
    CWPState* state = WPState();
    if (state == nullptr || blackBox == nullptr || state->cpStream == nullptr) return kFinished;
    // The note import takes its black box from the state, so the pointer is set before the
    // document area is read.
    state->cpBlackBox = blackBox;
    CFText* text = blackBox->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
    if (text == nullptr) return kFinished;
    if (!state->cbInitialStyleDone) ImportInitialStyle(text, 0, state);
    ImportSummary(state);
    ImportStyles(text, state);
    // The summary and the styles are imported first; this seek makes the read below start at the
    // document area wherever they left the stream.
    state->cpStream->SeekToDocumentArea();
    const uint8_t paraBegin = PARA_BEGIN;
    text->Add(&paraBegin, 1);
    ReadDocumentArea(text, -1, nullptr);
    text->Send();
    // The layout goes out after the text because margin and tab codes met while reading write into
    // cPage; sent earlier, it would miss them.
    SendPageLayout(text, 2, state->cPage.Get());
    blackBox->EndTextStream();
    return kFinished;
}

// No state is registered with the black box: nothing is demand-loaded.
int16_t BlackBoxStartImport(CFBlackBox*) { return kFinished; }
int16_t BlackBoxGetMissingObject(CFBlackBox*) { return kFinished; }

int16_t CheckExportFile(CFBlackBox* blackBox) {
    CWPState* state = NewWPState(blackBox, CWPState::kModeExport);
    if (state == nullptr) return kNotOpened;
    state->cLineSpacing.Reset(QpNew<CWPLineSpacing>());
    // The streams are opened last, once the state and its line spacing are there; if any of the
    // three fails, the state is released and the export refused.
    if (state->IsUsable() && state->cLineSpacing && OpenExportStreams(state)) return kAccepted;
    ReleaseWPState();
    return kNotOpened;
}

int16_t ParseQuillpadTextStream(CFBlackBox* blackBox) { return ExportDocument(blackBox); }

int16_t CloseExportFile(CFBlackBox*) {
    ReleaseWPState();
    return 1;
}
