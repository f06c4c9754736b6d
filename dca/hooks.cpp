// The eight hooks of the DCA filter: one conversion in the module-wide
// state, one top-level structured field per SendNextTextStream.
#include <new>

#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "blackbox/hooks.h"
#include "blackbox/text.h"
#include "dca/containers.h"
#include "dca/controls.h"
#include "dca/dispatch.h"
#include "dca/export.h"
#include "dca/font_map.h"
#include "dca/state.h"
#include "dca/stream_mngr.h"

namespace {

// Reads the first bytes and comes back to the start: 0 or 4.
int16_t ReadDocumentHead(CDCAVersion* version) {
    // Both failed seeks give 4. The second seek puts the stream back at byte 0, so that Init later
    // starts from the beginning of the document.
    CDCAStreamBuf* stream = gpStreamMngr->GetStream();
    if (stream->SeekPosition(0, 0x81) != 0) return 4;
    // The array starts as zeros and the classifier also gets the count read, so a document shorter
    // than 11 bytes is judged by what it has.
    uint8_t head[11] = {};
    const uint16_t got = stream->Read(head, sizeof head);
    if (stream->Seek(0, 0, 1) != 0) return 4;
    version->cVersion = ClassifyDocumentHead(head, got);
    return 0;
}

// Sets up the conversion step by step and returns at the first failure without undoing the steps
// before it; IsMyFile does the release. It gives 1 when an object or the state cannot be set up, 2
// when the head is neither DW nor RFT, and 4 for missing information or a stream failure.
int16_t OpenImport(CFBlackBox* blackBox) {
    CFilterInformation* info = blackBox ? blackBox->GetFiltInfo() : nullptr;
    if (info == nullptr) return 4;
    gpVersion = new (std::nothrow) CDCAVersion();
    if (gpVersion == nullptr) return 1;
    if (StartConversion(info, 0) != 0) return 1;
    gpStreamMngr = new (std::nothrow) CStreamMngr(gpStreamCallbacks);
    if (gpStreamMngr == nullptr || gpStreamMngr->HasError()) return 1;
    gpStreamMngr->SetOpenMode(0x8020);
    if (gpStreamMngr->GetStream()->Open(0x8020) != 0) return 4;
    if (ReadDocumentHead(gpVersion) != 0) return 4;
    if (!gpVersion->IsDW() && !gpVersion->IsRFT()) return 2;
    // Init takes the version, so the head has to be classified before this call.
    if (gpStreamMngr->Init(gpVersion->cVersion) != 0) return 4;
    CheckPrinterSections();
    return 0;
}

}  // namespace

int16_t IsMyFile(CFBlackBox* blackBox) {
    // Every conversion starts from nothing.
    if (gpDCAState != nullptr) ReleaseConversion();
    const int16_t result = OpenImport(blackBox);
    // The framework calls no close hook after a refusal.
    if (result != 0) ReleaseConversion();
    return result;
}

// Returns 0 to go on, 3 when the field processing reports 14, and 4 on failure.
int16_t SendNextTextStream(CFBlackBox* blackBox) {
    CDCAState* state = gpDCAState;
    if (state == nullptr || blackBox == nullptr) return 4;
    int16_t start = 0;
    // An unset gpBlackBox marks the first call of a conversion: the main stream and its body
    // container are made, and the header comment is read before the first field.
    if (gpBlackBox == nullptr) {
        gpBlackBox = blackBox;
        CFText* main = blackBox->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        CDCABodyContainer* body = main ? new (std::nothrow) CDCABodyContainer(nullptr, main, 0) : nullptr;
        if (body == nullptr || state->SetCurrentContainer(body, 1) != 0) return 4;
        start = ReadHeaderComment();
    }
    // A failed header comment takes the place of the field result, so no field is read after it.
    const int16_t result = start != 0 ? start : ProcessStructuredField();
    if (result == 0 || result == 17) return 0;
    if (result == 14) return 3;
    // A failed import still closes what it opened, the main stream last.
    while (state->CurrentContainer() != nullptr && state->CurrentContainer()->GetKind() != containerkind::kBody)
        state->PopContainer();
    if (gpDCAState == state && state->CurrentContainer() != nullptr) {
        state->PopContainer();
        blackBox->EndTextStream();
    }
    return 4;
}

int16_t BlackBoxStartImport(CFBlackBox*) { return 0; }
int16_t BlackBoxGetMissingObject(CFBlackBox*) { return 0; }

int16_t CloseMyFile(CFBlackBox*) {
    if (gpDCAState != nullptr) ReleaseConversion();
    return 0;
}

int16_t CheckExportFile(CFBlackBox* blackBox) { return DCACheckExport(blackBox); }
int16_t ParseQuillpadTextStream(CFBlackBox* blackBox) { return DCAParseExport(blackBox); }
int16_t CloseExportFile(CFBlackBox*) {
    DCACloseExport();
    return 0;
}
