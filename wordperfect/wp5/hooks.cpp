// The eight hooks of the WordPerfect 5.x filter: one CWPState per
// conversion, reached through the module-wide pointer.
#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "blackbox/hooks.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

constexpr int16_t kAccepted = 0;
constexpr int16_t kNotOpened = 3;
constexpr int16_t kFinished = 3;
constexpr int16_t kExportFailed = 4;

void ReleaseState() {
    delete WPState();
    SetWPState(nullptr);
}

// A new state of the mode, made current; null when it or its streams could
// not be had (nothing is left behind then).
CWPState* MakeState(CFBlackBox* blackBox, int16_t mode) {
    ReleaseState();
    CFilterInformation* info = blackBox ? blackBox->GetFiltInfo() : nullptr;
    if (info == nullptr) return nullptr;
    // The note options, the line-spacing record and the character-set
    // typefaces are made with the notes, the codes and the extended
    // characters.
    CWPState* state = QpNew<CWPState>(info, mode);
    if (state == nullptr) return nullptr;
    state->cpBlackBox = blackBox;
    SetWPState(state);
    if (!state->IsUsable()) {
        ReleaseState();
        return nullptr;
    }
    return state;
}

}  // namespace

int16_t IsMyFile(CFBlackBox* blackBox) {
    CWPState* state = MakeState(blackBox, CWPState::kModeImport);
    if (state == nullptr) return kNotOpened;
    const int16_t result = ReadPrefix(state->cpStream);
    if (result != kPrefixAccepted) {
        // The framework calls no close hook after a refusal.
        ReleaseState();
        return result;
    }
    // The font list is loaded here with the fonts.
    return kAccepted;
}

int16_t CloseMyFile(CFBlackBox*) {
    ReleaseState();
    return 0;
}

int16_t SendNextTextStream(CFBlackBox* blackBox) {
    CWPState* state = WPState();
    if (state == nullptr || blackBox == nullptr || state->cpStream == nullptr) return kFinished;
    state->cpBlackBox = blackBox;
    CFText* text = blackBox->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
    if (text == nullptr) return kFinished;
    // The initial style (unless done), the summary and the styles are
    // imported here with the styles and the summary.
    state->cpStream->SeekToDocumentArea();
    text->Add(static_cast<uint8_t>(PARA_BEGIN));
    // The document area is read here with the reader.
    text->Send();
    // The page layout (layout kind 2) is sent here with the page layout.
    blackBox->EndTextStream();
    return kFinished;
}

// No state is registered with the black box: nothing is demand-loaded.
int16_t BlackBoxStartImport(CFBlackBox*) { return kFinished; }
int16_t BlackBoxGetMissingObject(CFBlackBox*) { return kFinished; }

int16_t CheckExportFile(CFBlackBox* blackBox) {
    CWPState* state = MakeState(blackBox, CWPState::kModeExport);
    if (state == nullptr) return kNotOpened;
    // All three must open: a file cannot be assembled without its temporaries.
    const int16_t body = state->cpStream->Open();
    const int16_t packets = state->cpPacketStream->Open();
    const int16_t output = state->cpOutputStream->Open();
    return body == 0 && packets == 0 && output == 0 ? kAccepted : kNotOpened;
}

int16_t ParseQuillpadTextStream(CFBlackBox* blackBox) {
    CWPState* state = WPState();
    if (state == nullptr || !state->IsUsable()) return kExportFailed;
    state->cpBlackBox = blackBox;
    if (!WritePrefix(state)) return kExportFailed;
    // The writer's steps (export stream, summary, page layout, styles and
    // the body) come here with the writer.
    return AssembleDocument(state) ? kFinished : kExportFailed;
}

int16_t CloseExportFile(CFBlackBox*) {
    ReleaseState();
    return 1;
}
