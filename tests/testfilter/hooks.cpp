// The eight hooks of the test filter. On import the document is the
// script; on export the script is the file named by TESTFILTER_SCRIPT, or
// the output's sibling with the extension ".tfs", or none (every hook then
// gives its default).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blackbox/black_box.h"
#include "blackbox/globals.h"
#include "blackbox/hooks.h"
#include "filtlib/alloc.h"
#include "filtlib/instance.h"
#include "tests/testfilter/filter_state.h"

namespace {

using tf::FilterState;
using tf::Hook;

// The conversion in progress (one at a time per library instance).
FilterState* gFilterState = nullptr;

// Reading in small pieces lets ReadStreamInto give up on a foreign document early, without taking
// in up to kMaxScript bytes first.
constexpr uint32_t kReadChunk = 4096;

void DiscardState(CFBlackBox* blackBox) {
    FilterState* state = gFilterState;
    if (!state) return;
    // The global is cleared before CloseOutput, so a hook entered from there finds no state that
    // is being torn down.
    gFilterState = nullptr;
    tf::CloseOutput(*state, blackBox);
    delete[] state->buffer;
    delete state;
}

// Null when any link of the chain is missing; callers must also test each callback, as the table
// may lack some.
STREAMCALLBACKS* StreamTable(CFBlackBox* blackBox) {
    CFilterInformation* info = blackBox ? blackBox->GetFiltInfo() : nullptr;
    CFLogging* logging = info ? info->GetLogging() : nullptr;
    return logging ? logging->GetStreamCallBacks() : nullptr;
}

// Reads an open stream into buffer (kMaxScript + 1 bytes); *size is what
// was read, at most one byte over the limit; reading stops early once the
// first line is known not to be the mark. False on a read error.
bool ReadStreamInto(STREAMCALLBACKS* table, HostStream stream, uint8_t* buffer, uint32_t* size) {
    *size = 0;
    if (!table->ReadStream) return false;
    while (*size <= tf::kMaxScript) {
        // Asks for one byte more than the limit allows, which lets Parse tell a script of exactly
        // kMaxScript bytes from a longer one.
        uint32_t want = tf::kMaxScript + 1 - *size;
        if (want > kReadChunk) want = kReadChunk;
        uint32_t got = 0;
        if (table->ReadStream(stream, buffer + *size, want, &got) != 0) return false;
        if (got == 0) break;
        // A count above what was asked for is treated as a read error, since adding it could carry
        // size past the buffer.
        if (got > want) return false;
        *size += got;
        // With fewer bytes than the mark's size nothing can be decided yet, so reading goes on.
        // Stopping here is still a success: Parse then gives kNotAScript.
        if (*size >= sizeof tf::kScriptMark && !tf::HasScriptMark(buffer, *size)) break;
    }
    return true;
}

bool ReadFileInto(const char* path, uint8_t* buffer, uint32_t* size) {
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    *size = static_cast<uint32_t>(std::fread(buffer, 1, tf::kMaxScript + 1, f));
    // The error flag has to be read before fclose, after which f may not be used.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

FilterState* NewState(CFBlackBox* blackBox) {
    FilterState* state = QpNew<FilterState>();
    if (!state) return nullptr;
    // One byte larger than the most that the readers fill, which is kMaxScript + 1.
    state->buffer = QpNewArray<uint8_t>(tf::kMaxScript + 2);
    if (!state->buffer) {
        delete state;
        return nullptr;
    }
    state->blackBox = blackBox;
    return state;
}

// Parses what was read; the code to give when it is not a usable script.
int16_t Parse(FilterState& state, uint32_t size) {
    // The mark is tested before the size, so a long foreign document is reported as no script and
    // not as a bad one.
    if (!tf::HasScriptMark(state.buffer, size)) return tf::kNotAScript;
    if (size > tf::kMaxScript || !tf::ParseScript(state.buffer, size, &state.script)) {
        // An oversized script never reaches ParseScript and so has no message of its own; one set
        // by the parser is kept.
        if (!state.script.error[0]) std::snprintf(state.script.error, sizeof state.script.error, "too long");
        return tf::kBadScript;
    }
    return 0;
}

void TraceHook(Hook hook, uint32_t n, bool own, uint16_t streams, int16_t code,
               const char* note) {
    char line[256];
    std::snprintf(line, sizeof line, "%s %u streams=%u %s -> %d%s%s", tf::HookName(hook),
                  static_cast<unsigned>(n), static_cast<unsigned>(streams), own ? "own" : "foreign", code,
                  note && note[0] ? " " : "", note ? note : "");
    tf::TraceLine(line);
}

uint16_t StreamCount(CFBlackBox* blackBox) {
    uint16_t n = 0;
    // The cap keeps the 16-bit count from wrapping round to 0 and ends the loop on a very long
    // chain.
    for (CFText* s = blackBox ? blackBox->GetCurrentTextStream() : nullptr; s && n < 0xFFFF; s = s->Next())
        ++n;
    return n;
}

bool IsOwn(CFBlackBox* blackBox) {
    // The black box must be this library instance's own and, while a conversion is in progress,
    // the one it began with. With no conversion in progress the first condition is enough.
    return blackBox && blackBox == BLACKBOX && (!gFilterState || gFilterState->blackBox == blackBox);
}

// One invocation of a hook: the matching section of the script, or the
// hook's default.
int16_t Run(Hook hook, CFBlackBox* blackBox) {
    const bool own = IsOwn(blackBox);
    const uint16_t streams = StreamCount(blackBox);
    // A foreign black box gets the hook's default, touches no counter and is traced with count 0.
    FilterState* state = own ? gFilterState : nullptr;
    int16_t code = tf::HookDefault(hook);
    uint32_t n = 0;
    if (state) {
        uint32_t& calls = state->calls[static_cast<uint16_t>(hook)];
        // The counter stops at kMaxCalls + 1, so it can't wrap. Calls 1 to 100000 are served and
        // traced; from 100001 on the answer is kRunaway and nothing more is traced, which keeps
        // the trace file bounded.
        if (calls <= tf::kMaxCalls) ++calls;
        n = calls;
        if (n > tf::kMaxCalls) {
            code = tf::kRunaway;
        } else if (const tf::Section* section = tf::FindSection(state->script, hook, n)) {
            code = tf::RunSection(*state, blackBox, *section);
        } else if (hook == Hook::ParseQuillpadTextStream && !state->hasScript && n == 1) {
            // No export script: the document is written out as text.
            tf::Walk(*state, blackBox);
            // Only the first call walks the document; later calls fall back to the hook's default.
            code = 3;
        }
    }
    if (n <= tf::kMaxCalls) TraceHook(hook, n, own, streams, code, nullptr);
    return code;
}

}  // namespace

namespace tf {

void TraceLine(const char* text) {
    const char* path = std::getenv("TESTFILTER_TRACE");
    if (!path || !path[0]) return;
    // Starts out empty so that the prefix is an empty string if no module name is written.
    char module[260] = "";
    GetModuleFileName(HINST, module, sizeof module);
    const char* base = std::strrchr(module, '/');
    base = base ? base + 1 : module;
    const size_t len = std::strlen(base);
    // Drops the extension from the prefix: "/x/abc.so" gives the base "abc.so" of length 6, of
    // which 3 characters are printed. The test for more than 3 keeps a bare ".so" whole.
    const int nameLength = static_cast<int>(len > 3 && std::strcmp(base + len - 3, ".so") == 0 ? len - 3 : len);
    // The file is opened and closed for each line, so lines from several library instances go into
    // one file in the order of the calls.
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%.*s %s\n", nameLength, base, text);
        std::fclose(f);
    }
}

}  // namespace tf

int16_t IsMyFile(CFBlackBox* blackBox) {
    DiscardState(blackBox);  // nothing of an earlier conversion is kept
    const uint16_t streams = StreamCount(blackBox);
    FilterState* state = NewState(blackBox);
    STREAMCALLBACKS* table = StreamTable(blackBox);
    int16_t code = 0;
    if (!state) {
        code = 1;
    } else if (!table || !table->OpenStream || !table->CloseStream ||
               table->OpenStream(table->StreamObj, kOpenShared) != 0) {
        code = tf::kNoInput;
    } else {
        uint32_t size = 0;
        const bool read = ReadStreamInto(table, table->StreamObj, state->buffer, &size);
        // The stream is closed after a failed read as well, before the result is judged.
        table->CloseStream(table->StreamObj);
        code = read ? Parse(*state, size) : tf::kNoInput;
    }
    if (code != 0) {
        TraceHook(Hook::IsMyFile, 1, blackBox == BLACKBOX, streams, code,
                  state ? state->script.error : nullptr);
        // The state is not yet in gFilterState, so DiscardState can't free it. The buffer goes
        // first because FilterState has no destructor to do it.
        if (state) delete[] state->buffer;
        delete state;
        return code;
    }
    // Must be set before Run, which takes its state from the global.
    gFilterState = state;
    code = Run(Hook::IsMyFile, blackBox);
    if (code != 0) DiscardState(blackBox);  // refused: CloseMyFile won't come
    return code;
}

int16_t CloseMyFile(CFBlackBox* blackBox) {
    const int16_t code = Run(Hook::CloseMyFile, blackBox);
    // The test keeps a foreign black box from ending the conversion in progress.
    if (IsOwn(blackBox)) DiscardState(blackBox);
    return code;
}

int16_t SendNextTextStream(CFBlackBox* blackBox) { return Run(Hook::SendNextTextStream, blackBox); }

int16_t BlackBoxStartImport(CFBlackBox* blackBox) { return Run(Hook::BlackBoxStartImport, blackBox); }

int16_t BlackBoxGetMissingObject(CFBlackBox* blackBox) {
    return Run(Hook::BlackBoxGetMissingObject, blackBox);
}

int16_t CheckExportFile(CFBlackBox* blackBox) {
    DiscardState(blackBox);
    FilterState* state = NewState(blackBox);
    if (!state) return 1;
    gFilterState = state;

    uint32_t size = 0;
    bool found = false;
    const char* path = std::getenv("TESTFILTER_SCRIPT");
    if (path && path[0]) {
        // A path given by the variable must be readable, otherwise the hook fails. The sibling
        // stream below is optional, and when it can't be opened or read the export goes on without
        // a script.
        found = ReadFileInto(path, state->buffer, &size);
        if (!found) {
            TraceHook(Hook::CheckExportFile, 1, true, StreamCount(blackBox), tf::kNoInput, "no script");
            return tf::kNoInput;
        }
    } else if (STREAMCALLBACKS* table = StreamTable(blackBox)) {
        HostStream sibling = table->CreateSiblingStream ? table->CreateSiblingStream(table->StreamObj, ".tfs") : nullptr;
        if (sibling) {
            if (table->OpenStream && table->OpenStream(sibling, kOpenProbe | kOpenShared) == 0) {
                found = ReadStreamInto(table, sibling, state->buffer, &size);
                if (table->CloseStream) table->CloseStream(sibling);
            }
            // The sibling is destroyed whether or not it could be opened.
            if (table->DestroyStream) table->DestroyStream(sibling);
        }
    }
    if (found) {
        const int16_t code = Parse(*state, size);
        if (code != 0) {
            TraceHook(Hook::CheckExportFile, 1, true, StreamCount(blackBox), code, state->script.error);
            state->script.sectionCount = 0;  // the rest of the road takes the defaults
            // Keeps Run from starting the default walk: a bad script has no sections left, but it
            // still counts as a script.
            state->hasScript = true;
            return code;
        }
        state->hasScript = true;
    }
    return Run(Hook::CheckExportFile, blackBox);
}

int16_t ParseQuillpadTextStream(CFBlackBox* blackBox) { return Run(Hook::ParseQuillpadTextStream, blackBox); }

int16_t CloseExportFile(CFBlackBox* blackBox) {
    // The closing section may still write lines, so it runs before DiscardState closes the output
    // and frees the script.
    const int16_t code = Run(Hook::CloseExportFile, blackBox);
    if (IsOwn(blackBox)) DiscardState(blackBox);
    return code;
}
