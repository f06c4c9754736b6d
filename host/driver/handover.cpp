/*
 * Prepares what a filter needs before it is called: win16 gets its directories and scripted
 * answers, and Handover puts the callback tables and the parameter block into global memory. The
 * two tables are allocated first because the block carries their handles. Handover owns all three
 * blocks until it is destroyed, so it must outlive the filter's use of them. The dialog script is
 * shared win16 state, which both PrepareWin16 and CheckRoadOptions replace.
 */
#include "host/driver/handover.h"

#include <dirent.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "host/driver/param_block_builder.h"
#include "host/driver/roads.h"
#include "host/driver/service_table.h"
#include "host/driver/stream_table.h"

namespace qphost {

// A failure is left in error_ and not thrown, so the destructor still runs and frees the blocks
// already made. The caller must test error() before using paramBlock().
Handover::Handover(HostStream document, const HostOptions& options, uint16_t filterNumber) {
    const STREAMCALLBACKS streams = MakeStreamCallbacks(document);
    const CMDBLKCALLBACKS services = MakeServiceCallbacks();
    streamTable_ = AllocTable(&streams, sizeof streams);
    commandTable_ = AllocTable(&services, sizeof services);
    if (streamTable_ == 0 || commandTable_ == 0) {
        error_ = "no global memory for the callback tables";
        return;
    }
    ParamBlockSpec spec;
    spec.streamTable = streamTable_;
    spec.commandTable = commandTable_;
    spec.filterNumber = filterNumber;
    spec.codePage = options.codePage;
    spec.window = kHostWindow;
    spec.dialogParent = kHostWindow;
    spec.insert = options.insert;
    spec.tableModeOff = options.tableModeOff;
    spec.macro = options.macro;
    spec.merge = options.merge;
    spec.firstRecordOnly = options.firstRecordOnly;
    spec.noDemandLoad = options.noDemandLoad;
    std::vector<uint8_t> bytes;
    if (!EncodeParamBlock(spec, &bytes, &error_)) return;
    paramBlock_ = AllocParamBlock(bytes);
    if (paramBlock_ == 0) error_ = "no global memory for the parameter block";
}

Handover::~Handover() {
    // A handle is 0 when its step failed or was never reached.
    for (HGLOBAL h : {paramBlock_, streamTable_, commandTable_}) {
        if (h != 0) GlobalFree(h);
    }
}

namespace {

// The dialog script emptied, then every answer of the options given to it.
bool LoadAnswers(const HostOptions& options, std::string* error) {
    W16_ScriptReset();
    // Stops at the first malformed answer, with those before it already in the script.
    for (const std::string& answer : options.answers) {
        if (!W16_ScriptAnswer(answer.c_str())) {
            *error = "malformed answer \"" + answer + "\"";
            return false;
        }
    }
    return true;
}

}  // namespace

bool PrepareWin16(const HostOptions& options, std::string* error) {
    W16_SetAppDir(options.appDir.c_str());
    W16_SetConfigDir(options.configDir.empty() ? nullptr : options.configDir.c_str());
    // Cleared for each run, so that the messages collected afterwards come from that run alone.
    W16_MessageBoxReset();
    if (!LoadAnswers(options, error)) return false;
    if (options.password) W16_ScriptPassword(options.password->c_str());
    return true;
}

std::string CheckRoadOptions(const HostOptions& options) {
    const std::string& dir = options.appDir;
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return "application directory " + dir + ": " + std::strerror(errno);
    bool tables = false;
    while (const dirent* e = ::readdir(d)) {
        const std::string_view name = e->d_name;
        // The length test excludes a file named just ".cst"; the comparison is case-sensitive.
        if (name.size() > 4 && name.substr(name.size() - 4) == ".cst") {
            tables = true;
            break;
        }
    }
    ::closedir(d);
    if (!tables) return "application directory " + dir + " holds no code-set tables";
    // The answers go through the script's own parser, then the script is
    // left empty for the road.
    std::string error;
    // The return value is not needed, since `error` stays empty on success. This discards a script
    // loaded earlier, so it must not run between PrepareWin16 and the conversion.
    LoadAnswers(options, &error);
    W16_ScriptReset();
    return error;
}

}  // namespace qphost
