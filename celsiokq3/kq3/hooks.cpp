// The eight hooks of the worksheet import: one driver per conversion, held
// module-wide between the hook calls of that conversion.
#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "blackbox/hooks.h"
#include "celsiokq3/file_io.h"
#include "filtlib/alloc.h"
#include "celsiokq3/kq3/celsio_main.h"

namespace {

using QP_WORKSHEET_NS::CCelsioMain;
using QP_WORKSHEET_NS::CMyFileIO;

constexpr int16_t kAccepted = 0;
constexpr int16_t kNoMemory = 1;
constexpr int16_t kNotAWorksheet = 2;
constexpr int16_t kFinished = 3;
// The filter imports only: an export is refused at once, and a parse call
// reached anyway ends the framework's loop without reporting success.
constexpr int16_t kExportNotSupported = 10;

// The driver of the open import, or null.
CCelsioMain* gpCelsioMain = nullptr;

void CloseDriver() {
    delete gpCelsioMain;  // Finish frees the streams and the code set
    gpCelsioMain = nullptr;
}

int16_t RunDriver(CCelsioMain* main, CFBlackBox* blackBox) {
    if (!main || !blackBox) return kFinished;
    gpCelsioMain = main;
    return main->ProcessRecords(blackBox, blackBox->GetFiltInfo()) == CCelsioMain::NEED_TO_RETURN
               ? 0
               : kFinished;
}

}  // namespace

int16_t IsMyFile(CFBlackBox* blackBox) {
    CloseDriver();
    CFilterInformation* info = blackBox ? blackBox->GetFiltInfo() : nullptr;
    if (!info) return kNoMemory;
    CMyFileIO* worksheet = QpNew<CMyFileIO>(info->FileCallBackHandle());
    if (!worksheet) return kNoMemory;
    const int16_t opened = worksheet->CheckFileOut();
    if (opened != CMyFileIO::kFileOk) {
        delete worksheet;
        return static_cast<int16_t>(opened & 0xFF);
    }
    CCelsioMain* main = QpNew<CCelsioMain>(worksheet);
    if (!main) {
        delete worksheet;
        return kNoMemory;
    }
    gpCelsioMain = main;
    if (!main->Initialize(info)) {
        CloseDriver();
        return kNotAWorksheet;
    }
    main->GetMacroParams(info);
    if (!info->IsTableMode()) main->Table().SetMerge(1);
    return kAccepted;
}

int16_t CloseMyFile(CFBlackBox*) {
    CloseDriver();
    return 0;
}

int16_t SendNextTextStream(CFBlackBox* blackBox) {
    CCelsioMain* main = gpCelsioMain;
    if (!main || !blackBox) return kFinished;
    if (blackBox->GetFiltInfo() && blackBox->GetFiltInfo()->GetFirstRecordOnly()) main->SetPreviewRange();
    return RunDriver(main, blackBox);
}

// No filter state is registered, so the black box holds no driver and both
// finish at once.
int16_t BlackBoxStartImport(CFBlackBox* blackBox) {
    return RunDriver(blackBox ? static_cast<CCelsioMain*>(blackBox->GetFilterState()) : nullptr, blackBox);
}

int16_t BlackBoxGetMissingObject(CFBlackBox* blackBox) { return BlackBoxStartImport(blackBox); }

int16_t CheckExportFile(CFBlackBox*) { return kExportNotSupported; }

int16_t ParseQuillpadTextStream(CFBlackBox*) { return kExportNotSupported; }

int16_t CloseExportFile(CFBlackBox*) { return 0; }
