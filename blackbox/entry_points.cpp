// The exported entry points of a document filter: they own the life of one
// conversion, call the filter's eight hooks, bracket every piece of work with
// the host's base foundry and map the hooks' codes to what the host sees.
//
// Codes of our own (the hooks' codes pass through as designed):
//   open entry points      1  the black box could not be made
//   GETFILTERTOKEN,
//   PROCESSFILTERTOKEN     4  no conversion of that road is open
//   IMPORTDATA             4  unknown black-box id, or no filter state
//   GETMISSINGOBJECT       0  the same
//   CLOSEIMPORT            1  the same
#include <cstdint>
#include <type_traits>

#include "blackbox/bb_registry.h"
#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/globals.h"
#include "blackbox/hooks.h"
#include "blackbox/wire/entry_points.h"
#include "filtlib/alloc.h"
#include "filtlib/instance.h"

#define QP_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr int16_t kOpenNoMemory = 1;
constexpr int16_t kNoConversion = 4;
constexpr int16_t kImportDataRefused = 4;
constexpr int16_t kMissingObjectRefused = 0;
constexpr int16_t kCloseImportRefused = 1;

constexpr int16_t kFinished = 3;
constexpr int16_t kDemandLoadError = 4;  // IMPORTDATA: error while the host demand-loads

// Destroys the current black box and clears the globals that point into it.
void DestroyBlackBox() {
    CFBlackBox* blackBox = BLACKBOX;
    if (!blackBox) return;
    bbregistry::Unregister(blackBox);
    delete blackBox;  // BLACKBOX stays set while it tears down
    BLACKBOX = nullptr;
    BBCMDBUFF = nullptr;
}

// A new open while a conversion is still open: close that one as its own
// close entry point would.
void CloseOpenConversion() {
    CFBlackBox* blackBox = BLACKBOX;
    if (!blackBox) return;
    blackBox->RestoreCommandBuff();
    if (blackBox->IsImport())
        CloseMyFile(blackBox);
    else
        CloseExportFile(blackBox);
    DestroyBlackBox();
}

// Makes the black box of a new conversion and sets BLACKBOX; null (with
// BLACKBOX null) when it or one of its parts could not be allocated.
CFBlackBox* CreateBlackBox(const uint16_t* window, uint16_t paramBlock, int16_t isImport) {
    CloseOpenConversion();
    CFBlackBox* blackBox = QpNew<CFBlackBox>(window, paramBlock, HINST, isImport);
    if (!blackBox) return nullptr;
    BLACKBOX = blackBox;
    if (!blackBox->IsUsable()) {
        DestroyBlackBox();
        return nullptr;
    }
    return blackBox;
}

// The black box the host handed back, made current; null when the id is
// unknown or the filter registered no state (no demand loading then).
CFBlackBox* AdoptBlackBox(uint32_t id) {
    CFBlackBox* blackBox = bbregistry::Find(id);
    if (!blackBox || !blackBox->GetFilterState()) return nullptr;
    BLACKBOX = blackBox;
    blackBox->RestoreCommandBuff();
    return blackBox;
}

bool DemandLoadInForce(const CFBlackBox* blackBox) {
    return blackBox->GetFilterState() && blackBox->cBlackBoxDemandLoad == 0 &&
           blackBox->GetFiltInfo()->IsEngineDemandLoad();
}

// Calls BlackBoxGetMissingObject while r is 0 and demand loading is not in
// force; when it comes into force the main body is released. The host
// expects every level released when an entry point returns, so a main body
// still selected when the loop ends otherwise is released as well (before
// the caller deselects the base foundry).
int16_t RunMissingObjectLoop(CFBlackBox* blackBox, int16_t r) {
    for (;;) {
        if (DemandLoadInForce(blackBox)) {
            blackBox->DeselectDemandLoadText();
            break;
        }
        if (r != 0) break;
        r = BlackBoxGetMissingObject(blackBox);
    }
    if (blackBox->cbTextSelected) blackBox->DeselectDemandLoadText();
    return r;
}

}  // namespace

QP_EXPORT int16_t OPENIMPORTFILTER(uint32_t /*ignored*/, uint16_t* window, uint16_t paramBlock) {
    CFBlackBox* blackBox = CreateBlackBox(window, paramBlock, 1);
    if (!blackBox) return kOpenNoMemory;
    blackBox->Init();
    const int16_t r = IsMyFile(blackBox);
    if (r != 0) {
        DestroyBlackBox();
        return r;
    }
    if (blackBox->GetFilterState()) {
        const uint32_t id = bbregistry::Register(blackBox);
        if (!id) {
            CloseMyFile(blackBox);
            DestroyBlackBox();
            return kOpenNoMemory;
        }
        // A block too small for the record: the host takes the token road.
        if (!blackBox->GetFiltInfo()->StoreBlackBoxState(id)) bbregistry::Unregister(blackBox);
    }
    return 0;
}

QP_EXPORT int16_t GETFILTERTOKEN(void) {
    CFBlackBox* blackBox = BLACKBOX;
    if (!blackBox || !blackBox->IsImport()) return kNoConversion;
    blackBox->RestoreCommandBuff();
    BBCMDBUFF->SelectBaseFoundry();
    int16_t r;
    do {
        r = SendNextTextStream(blackBox);
    } while (r == 0);
    BBCMDBUFF->DeselectBaseFoundry();
    return r;
}

QP_EXPORT int16_t CLOSEIMPORTFILTER(void) {
    CFBlackBox* blackBox = BLACKBOX;
    if (!blackBox || !blackBox->IsImport()) return 0;
    blackBox->RestoreCommandBuff();
    CloseMyFile(blackBox);
    DestroyBlackBox();
    return 0;
}

QP_EXPORT int16_t IMPORTDATA(uint32_t blackBoxId) {
    CFBlackBox* blackBox = AdoptBlackBox(blackBoxId);
    if (!blackBox) return kImportDataRefused;
    BBCMDBUFF->SelectBaseFoundry();
    const int16_t r = RunMissingObjectLoop(blackBox, BlackBoxStartImport(blackBox));
    BBCMDBUFF->DeselectBaseFoundry();
    if (r == kFinished) {
        blackBox->SetEndOfFile(1);
        return kFinished;
    }
    if (r != 0 && blackBox->GetFiltInfo()->IsEngineDemandLoad()) return kDemandLoadError;
    if (r == 0) return 1;
    return r;
}

QP_EXPORT int16_t GETMISSINGOBJECT(const char* rootContent, uint32_t blackBoxId, uint16_t flags,
                                   const char* division, uint32_t /*ignored*/) {
    CFBlackBox* blackBox = AdoptBlackBox(blackBoxId);
    if (!blackBox) return kMissingObjectRefused;
    blackBox->SetRootContent(reinterpret_cast<const unsigned char*>(rootContent));
    if (blackBox->IsEndOfFile()) return 2;
    BBCMDBUFF->SetDivisionName(reinterpret_cast<const unsigned char*>(division));
    BBCMDBUFF->SelectBaseFoundry();
    blackBox->SelectDemandLoadText();
    if (flags & kMissingObjectLast) blackBox->GetFiltInfo()->SetEngineDemandLoad(0);
    const int16_t r = RunMissingObjectLoop(blackBox, BlackBoxGetMissingObject(blackBox));
    BBCMDBUFF->DeselectBaseFoundry();
    if (r == kFinished) {
        blackBox->SetEndOfFile(1);
        return 2;
    }
    return r == 0 ? 1 : 0;
}

QP_EXPORT int16_t CLOSEIMPORT(uint32_t blackBoxId) {
    CFBlackBox* blackBox = AdoptBlackBox(blackBoxId);
    if (!blackBox) return kCloseImportRefused;
    CloseMyFile(blackBox);
    DestroyBlackBox();
    return 0;
}

QP_EXPORT int16_t OPENEXPORTFILTER(uint32_t /*ignored1*/, uint32_t /*ignored2*/, uint16_t* window,
                                   uint16_t paramBlock) {
    CFBlackBox* blackBox = CreateBlackBox(window, paramBlock, 0);
    if (!blackBox) return kOpenNoMemory;
    blackBox->Init();
    return CheckExportFile(blackBox);
}

QP_EXPORT int16_t PROCESSFILTERTOKEN(uint32_t /*ignored*/) {
    CFBlackBox* blackBox = BLACKBOX;
    if (!blackBox || blackBox->IsImport()) return kNoConversion;
    blackBox->RestoreCommandBuff();
    BBCMDBUFF->SelectBaseFoundry();
    int16_t r;
    do {
        r = ParseQuillpadTextStream(blackBox);
    } while (r == 0);
    blackBox->CleanUpTextStreams();
    BBCMDBUFF->DeselectBaseFoundry();
    return r == kFinished ? 0 : r;
}

QP_EXPORT int16_t CLOSEEXPORTFILTER(void) {
    CFBlackBox* blackBox = BLACKBOX;
    if (!blackBox || blackBox->IsImport()) return 0;
    blackBox->RestoreCommandBuff();
    CloseExportFile(blackBox);
    DestroyBlackBox();
    return 0;
}

// There is no data segment to unlock here: the library's data never moves.
QP_EXPORT int16_t LIBMAIN(uint16_t instance, uint16_t /*dataSegment*/, uint16_t /*heapSize*/,
                          char* /*commandLine*/) {
    HINST = instance;
    HINSTANCE_LIB = instance;
    return 1;
}

QP_EXPORT int16_t WEP(int16_t /*exitCode*/) { return 1; }

// The signatures the host resolves.
static_assert(std::is_same<decltype(&OPENIMPORTFILTER), OpenImportFilterFn>::value, "");
static_assert(std::is_same<decltype(&GETFILTERTOKEN), GetFilterTokenFn>::value, "");
static_assert(std::is_same<decltype(&CLOSEIMPORTFILTER), CloseImportFilterFn>::value, "");
static_assert(std::is_same<decltype(&IMPORTDATA), ImportDataFn>::value, "");
static_assert(std::is_same<decltype(&GETMISSINGOBJECT), GetMissingObjectFn>::value, "");
static_assert(std::is_same<decltype(&CLOSEIMPORT), CloseImportFn>::value, "");
static_assert(std::is_same<decltype(&OPENEXPORTFILTER), OpenExportFilterFn>::value, "");
static_assert(std::is_same<decltype(&PROCESSFILTERTOKEN), ProcessFilterTokenFn>::value, "");
static_assert(std::is_same<decltype(&CLOSEEXPORTFILTER), CloseExportFilterFn>::value, "");
static_assert(std::is_same<decltype(&LIBMAIN), LibMainFn>::value, "");
static_assert(std::is_same<decltype(&WEP), WepFn>::value, "");

// The mixed-case names under which the worksheet filters export the same
// entry points too (a filter's export list says which names leave it).
#define QP_MIXED_CASE(mixed, upper) \
    extern "C" __attribute__((visibility("default"), alias(#upper))) decltype(upper) mixed

QP_MIXED_CASE(OpenImportFilter, OPENIMPORTFILTER);
QP_MIXED_CASE(GetFilterToken, GETFILTERTOKEN);
QP_MIXED_CASE(CloseImportFilter, CLOSEIMPORTFILTER);
QP_MIXED_CASE(ImportData, IMPORTDATA);
QP_MIXED_CASE(GetMissingObject, GETMISSINGOBJECT);
QP_MIXED_CASE(CloseImport, CLOSEIMPORT);
QP_MIXED_CASE(OpenExportFilter, OPENEXPORTFILTER);
QP_MIXED_CASE(ProcessFilterToken, PROCESSFILTERTOKEN);
QP_MIXED_CASE(CloseExportFilter, CLOSEEXPORTFILTER);
