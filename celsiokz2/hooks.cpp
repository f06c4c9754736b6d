// The eight hooks of the KZ2 import: the module-wide driver ENGINE runs the
// whole import in the first SendNextTextStream.
#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "blackbox/hooks.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/messages.h"
#include "celsiokz2/celsio_main.h"
#include "celsiokz2/module_state.h"
#include "filtlib/alloc.h"
#include "filtlib/char_set.h"

namespace {

using namespace QP_WORKSHEET_NS;

constexpr int16_t kAccepted = 0;
constexpr int16_t kNoMemory = 1;
constexpr int16_t kPassword = 9;
constexpr int16_t kFinished = 3;
// The filter imports only: an export is refused at once, and a parse call
// reached anyway ends the framework's loop without reporting success.
constexpr int16_t kExportNotSupported = 10;

// Everything an import made, the driver's objects before the streams.
void ReleaseImport() {
    ENGINE.Finish();
    ReleaseModuleState();
    BUSEDIALOGBOX = 1;
}

}  // namespace

int16_t IsMyFile(CFBlackBox* blackBox) {
    ReleaseImport();
    CFilterInformation* info = blackBox != nullptr ? blackBox->GetFiltInfo() : nullptr;
    if (info == nullptr) return kNoMemory;
    MYFILTERINFO = info;
    MYFILEIO = QpNew<CMyFileIO>(info->FileCallBackHandle());
    if (MYFILEIO == nullptr) {
        ReleaseImport();
        return kNoMemory;
    }
    const int16_t opened = MYFILEIO->CheckFileOut();
    if (opened != CMyFileIO::kFileOk) {
        ReleaseImport();
        return static_cast<int16_t>(opened & 0xFF);
    }
    PCHARSET = QpNew<CFCharSet>(info->FileCallBackHandle(), static_cast<Sets>(info->GetCodePageNumber()));
    const int16_t refused = ENGINE.Initialize(MYFILEIO, info);
    if (refused != 0) {
        if (refused == kPassword) DoMessageBox(IDS_PASSWORD, IDS_CAPTION, 0, blackBox, nullptr);
        ReleaseImport();
        return refused;
    }
    if (info->HasMacroParams()) {
        BUSEDIALOGBOX = 0;
        ENGINE.GetMacroParams(info);
    }
    if (!info->IsTableMode()) ENGINE.cbIsMerge = 1;
    ReadHostLocale(blackBox);
    return kAccepted;
}

int16_t CloseMyFile(CFBlackBox*) {
    ReleaseImport();
    return 0;
}

int16_t SendNextTextStream(CFBlackBox* blackBox) {
    if (blackBox == nullptr || MYFILEIO == nullptr) return kFinished;
    CFilterInformation* info = blackBox->GetFiltInfo();
    if (info != nullptr && info->GetFirstRecordOnly()) ENGINE.SetPreviewRange();
    else ENGINE.ResolveRangeName(blackBox);
    ENGINE.ProcessRecords(blackBox, MYFILEIO);
    return kFinished;
}

// No filter state is registered: there is nothing to import on demand.
int16_t BlackBoxStartImport(CFBlackBox*) { return kFinished; }

int16_t BlackBoxGetMissingObject(CFBlackBox*) { return kFinished; }

int16_t CheckExportFile(CFBlackBox*) { return kExportNotSupported; }

int16_t ParseQuillpadTextStream(CFBlackBox*) { return kExportNotSupported; }

int16_t CloseExportFile(CFBlackBox*) { return 0; }
