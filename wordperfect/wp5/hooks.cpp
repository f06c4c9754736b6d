// The eight hooks of the WordPerfect 5.x filter: one CWPState per
// conversion, reached through the module-wide pointer.
#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "blackbox/hooks.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/box_names.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/notes.h"
#include "wordperfect/wp5/page_export.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_spacing.h"
#include "wordperfect/wp5/styles.h"
#include "wordperfect/wp5/styles_export.h"
#include "wordperfect/wp5/summary.h"
#include "wordperfect/wp5/table_codes.h"
#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_table.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"
#include "wordperfect/wp_writer.h"

namespace {

constexpr int16_t kAccepted = 0;
constexpr int16_t kNotOpened = 3;
constexpr int16_t kFinished = 3;

// A new state of the mode, made current; null when it or its streams could
// not be had (nothing is left behind then).
CWPState* MakeState(CFBlackBox* blackBox, int16_t mode) {
    CWPState* state = NewWPState(blackBox, mode);
    if (state == nullptr) return nullptr;
    // The parts of the state the 5.x codes keep: the note options, the
    // line-spacing record and the typefaces of the extended characters.
    state->cFootnoteOptions.Reset(QpNew<CWPNoteOptions>());
    state->cEndnoteOptions.Reset(QpNew<CWPNoteOptions>());
    state->cLineSpacing.Reset(QpNew<CWPLineSpacing>());
    if (mode == CWPState::kModeImport) state->cBoxNames.Reset(QpNew<CWPBoxNames>());
    if (!state->IsUsable() || !state->cFootnoteOptions || !state->cEndnoteOptions || !state->cLineSpacing ||
        (mode == CWPState::kModeImport && !state->cBoxNames)) {
        ReleaseWPState();
        return nullptr;
    }
    return state;
}

// A damaged document can end with tables or parallel columns still open:
// they end here, the innermost first.
void CloseWhatIsOpen(CWPState* state) {
    for (int guard = 0; guard < 64 && state->cbTableActive && state->cTable; ++guard)
        FinishTable(nullptr, state->cTable->cpText, state->cTable.Get());
    CWPColumns* columns = ColumnsOn();
    if (columns != nullptr && columns->cpTable != nullptr && columns->cpTableText != nullptr)
        EndParallelColumns(columns, columns->cpTableText);
}

}  // namespace

int16_t IsMyFile(CFBlackBox* blackBox) {
    CWPState* state = MakeState(blackBox, CWPState::kModeImport);
    if (state == nullptr) return kNotOpened;
    const int16_t result = ReadPrefix(state->cpStream);
    if (result != kPrefixAccepted) {
        // The framework calls no close hook after a refusal.
        ReleaseWPState();
        return result;
    }
    LoadFontList(state);
    return kAccepted;
}

int16_t CloseMyFile(CFBlackBox*) {
    ReleaseWPState();
    return 0;
}

int16_t SendNextTextStream(CFBlackBox* blackBox) {
    CWPState* state = WPState();
    if (state == nullptr || blackBox == nullptr || state->cpStream == nullptr) return kFinished;
    state->cpBlackBox = blackBox;
    CFText* text = blackBox->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
    if (text == nullptr) return kFinished;
    if (!state->cbInitialStyleDone) ImportInitialStyle(text, 0, state);
    ImportSummary();
    ImportStyles(text, state);
    state->cpStream->SeekToDocumentArea();
    const uint8_t paraBegin = PARA_BEGIN;
    text->Add(&paraBegin, 1);
    ReadDocumentArea(text, -1, nullptr);
    CloseWhatIsOpen(state);
    text->Send();
    SendPageLayout(text, 2, state->cPage.Get());
    blackBox->EndTextStream();
    return kFinished;
}

// No state is registered with the black box: nothing is demand-loaded.
int16_t BlackBoxStartImport(CFBlackBox*) { return kFinished; }
int16_t BlackBoxGetMissingObject(CFBlackBox*) { return kFinished; }

int16_t CheckExportFile(CFBlackBox* blackBox) {
    CWPState* state = MakeState(blackBox, CWPState::kModeExport);
    if (state == nullptr) return kNotOpened;
    if (OpenExportStreams(state)) return kAccepted;
    ReleaseWPState();
    return kNotOpened;
}

int16_t ParseQuillpadTextStream(CFBlackBox* blackBox) { return ExportDocument(blackBox); }

int16_t CloseExportFile(CFBlackBox*) {
    ReleaseWPState();
    return 1;
}
