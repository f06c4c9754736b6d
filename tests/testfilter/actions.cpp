// The actions of a script section, each done through the real framework or
// the host's callback tables.
#include <cstdio>
#include <cstring>

#include "blackbox/bb_registry.h"
#include "blackbox/black_box.h"
#include "blackbox/commands.h"
#include "blackbox/text.h"
#include "tests/testfilter/filter_state.h"

namespace tf {

namespace {

constexpr uint16_t kOutputMode = kOpenCreate | kOpenShared | kOpenReadWrite;

STREAMCALLBACKS* StreamTable(CFBlackBox* blackBox) {
    CFilterInformation* info = blackBox->GetFiltInfo();
    CFLogging* logging = info ? info->GetLogging() : nullptr;
    return logging ? logging->GetStreamCallBacks() : nullptr;
}

void Write(FilterState& state, CFBlackBox* blackBox, const uint8_t* text, uint16_t length) {
    STREAMCALLBACKS* table = StreamTable(blackBox);
    if (!table || !table->OpenStream || !table->WriteStream) return;
    if (!state.outputOpen) {
        if (table->OpenStream(table->StreamObj, kOutputMode) != 0) return;
        state.outputOpen = true;
    }
    if (length) table->WriteStream(table->StreamObj, text, length);
    table->WriteStream(table->StreamObj, "\n", 1);
}

void DumpBlock(CFBlackBox* blackBox) {
    char line[96];
    int n = std::snprintf(line, sizeof line, "block");
    const HGLOBAL handle = blackBox->GetFiltInfo()->GetGlobalHandle();
    const uint32_t size = GlobalSize(handle);
    if (const uint8_t* block = static_cast<const uint8_t*>(GlobalLock(handle))) {
        for (uint32_t i = 0; i < size && i < 7; ++i)
            n += std::snprintf(line + n, sizeof line - n, " %02x", block[i]);
        GlobalUnlock(handle);
    }
    std::snprintf(line + n, sizeof line - n, " id=%u", static_cast<unsigned>(bbregistry::IdOf(blackBox)));
    TraceLine(line);
}

void DumpInfo(CFBlackBox* blackBox) {
    const CFilterInformation* info = blackBox->GetFiltInfo();
    char macro[2 * 64 + 1] = "-";
    if (info->HasMacroParams()) {
        int n = 0;
        for (uint16_t i = 0; i < info->GetMacroParamsSize() && i < 64; ++i)
            n += std::snprintf(macro + n, sizeof macro - n, "%02x", info->GetMacroParams()[i]);
        if (n == 0) std::snprintf(macro, sizeof macro, "\"\"");
    }
    char line[320];
    std::snprintf(line, sizeof line,
                  "info name=%s filter=%u codepage=%d merge=%d first=%d insert=%d table=%d demand=%d "
                  "macro=%s",
                  reinterpret_cast<const char*>(blackBox->GetFiltInfo()->GetFileName()),
                  static_cast<unsigned>(info->GetFilterNumber()), info->GetCodePageNumber(),
                  info->IsAMerge(), info->GetFirstRecordOnly(), info->IsInsertMode(),
                  info->IsTableMode(), info->IsEngineDemandLoad(), macro);
    TraceLine(line);
}

// Actions on the current import stream; false when the action is not one.
bool StreamAction(CFBlackBox* blackBox, const Action& a) {
    CFText* stream = blackBox->GetCurrentTextStream();
    switch (a.op) {
    case Op::Text:
        if (stream && a.length) stream->Add(a.text, a.length);
        return true;
    case Op::Code:
        if (stream) stream->Add(static_cast<uint8_t>(a.args[0]));
        return true;
    case Op::Send:
        if (stream) stream->Send();
        return true;
    case Op::Tab:
        if (stream) stream->SendTabToPro();
        return true;
    case Op::HardSpace:
        if (stream) stream->SendHardSpaceToPro();
        return true;
    case Op::Break:
        if (stream)
            stream->SendBreakToPro(static_cast<uint16_t>(a.args[0]),
                                   static_cast<uint16_t>(a.argCount > 1 ? a.args[1] : 0));
        return true;
    case Op::Embed:
        if (stream) stream->EmbedString(a.text);
        return true;
    case Op::Revision:
        if (stream) stream->SendRevisionMark(static_cast<rev_type>(a.args[0]));
        return true;
    case Op::GoToEnd:
        if (stream) stream->GoToEnd(static_cast<uint16_t>(a.args[0]));
        return true;
    default:
        return false;
    }
}

void RunAction(FilterState& state, CFBlackBox* blackBox, const Action& a) {
    const bool import = blackBox->IsImport() != 0;
    if (import && StreamAction(blackBox, a)) return;
    CMDBLKCALLBACKS* services = blackBox->GetCmdBlkCallBacks();
    switch (a.op) {
    case Op::State:
        blackBox->SetFilterState(&state);
        break;
    case Op::FlowBreaks:
        blackBox->SetFlowBreaks(static_cast<int16_t>(a.args[0]));
        break;
    case Op::Start:
        if (import)
            blackBox->StartTextStream(static_cast<uint8_t>(a.args[0]),
                                      static_cast<int16_t>(a.argCount > 2 ? a.args[2] : 0),
                                      static_cast<uint16_t>(a.argCount > 1 ? a.args[1] : 0), nullptr,
                                      static_cast<uint16_t>(a.argCount > 3 ? a.args[3] : 0));
        break;
    case Op::End:
        if (import) blackBox->EndTextStream();
        break;
    case Op::Push:
        blackBox->AllocateCurrentTextStream(static_cast<uint8_t>(a.args[0]));
        break;
    case Op::Select:
        if (a.text)
            SELECT(static_cast<uint16_t>(a.args[0]), a.text);
        else
            SELECT(static_cast<uint16_t>(a.args[0]));
        break;
    case Op::Deselect:
        DESELECT();
        break;
    case Op::SetProp:
        SETSIMPLEPROPERTY(static_cast<uint16_t>(a.args[0]), static_cast<uint16_t>(a.args[1]));
        break;
    case Op::Leak:
        if (services && services->CBCallNew) services->CBCallNew(static_cast<uint16_t>(a.args[0]));
        break;
    case Op::Message:
        if (services && services->CBMessageBox)
            services->CBMessageBox(0, reinterpret_cast<const char*>(a.text), nullptr, MB_ICONEXCLAMATION);
        break;
    case Op::Write:
        if (!import) Write(state, blackBox, a.text, a.length);
        break;
    case Op::DumpBlock:
        DumpBlock(blackBox);
        break;
    case Op::DumpInfo:
        DumpInfo(blackBox);
        break;
    default:
        break;  // a stream action on export: nothing to act on
    }
}

}  // namespace

int16_t RunSection(FilterState& state, CFBlackBox* blackBox, const Section& section) {
    if (blackBox && blackBox->GetFiltInfo()) {
        for (uint16_t i = 0; i < section.count; ++i)
            RunAction(state, blackBox, state.script.actions[section.first + i]);
    }
    return section.hasResult ? section.result : HookDefault(section.hook);
}

void CloseOutput(FilterState& state, CFBlackBox* blackBox) {
    if (!state.outputOpen) return;
    state.outputOpen = false;
    STREAMCALLBACKS* table = blackBox ? StreamTable(blackBox) : nullptr;
    if (table && table->CloseStream) table->CloseStream(table->StreamObj);
}

}  // namespace tf
