// libFuzzer entry for the KQ3/KQ4 worksheet import: each input is written to
// a file and imported through the host's document road with the real kq3.so,
// once in table mode and once as merge data. Bytes after the input's first
// end-of-file record (when its records reach one) also go to the side file
// of the same name, so one input drives the worksheet and its TZ3 file (a
// KQ4 worksheet, which takes no side file, carries such bytes too). Any
// crash, sanitizer report, hang or leak is a finding, and so are a host
// error and a strict check that fired; a refusal or an error code is a
// clean result.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/qphost.h"

namespace {

// One scratch directory for the whole run, removed at exit. Its name lives
// in a plain buffer, so that it outlasts every static destructor.
char scratch[4096];

void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
}

const char* ScratchDir() {
    if (scratch[0] == '\0') {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kq3fuzz-XXXXXX").string();
        if (tmpl.size() >= sizeof scratch || !mkdtemp(tmpl.data())) std::abort();
        tmpl.copy(scratch, tmpl.size());
        std::atexit(RemoveScratch);
    }
    return scratch;
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// Offset just after the first end-of-file record (type 1) of the record
// chain from the start; `size` when the chain breaks off first.
size_t AfterEndOfFile(const uint8_t* data, size_t size) {
    size_t at = 0;
    while (at + 4 <= size) {
        const size_t type = data[at] | (data[at + 1] << 8);
        const size_t next = at + 4 + (data[at + 2] | (data[at + 3] << 8));
        if (next > size) break;
        if (type == 1) return next;
        at = next;
    }
    return size;
}

}  // namespace

// The host loads and unloads the filter for every import. libFuzzer keeps
// the coverage counters of every instrumented library it has seen, so an
// unloaded filter would leave it writing to unmapped memory: the filter is
// held loaded here for the whole run (the host's own load and unload still
// happen, on a library that stays mapped).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string path = std::string(QP_LIB_DIR) + "/kq3.so";
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = std::string(ScratchDir()) + "/in.kq3";
    const std::string side = std::string(ScratchDir()) + "/in.tz3";
    const size_t split = AfterEndOfFile(data, size);
    WriteFile(in, data, size);
    if (split < size) WriteFile(side, data + split, size - split);
    else std::remove(side.c_str());

    for (const bool merge : {false, true}) {
        qphost::HostOptions options;
        options.libDir = QP_LIB_DIR;
        options.appDir = QP_APP_DIR;
        options.configDir = ScratchDir();
        options.tableModeOff = merge;
        qphost::Host host(options);
        const qphost::RoadResult r = host.Import(in, "kq3");
        // Faults for any input: the road's own checks (selection levels,
        // command blocks, handles or streams left behind) and a host error
        // (the filter could not be run, or its token loop never ended).
        const char* fault = nullptr;
        std::string what;
        if (!r.checkFailures.empty()) {
            fault = "host check failed";
            what = r.checkFailures.front();
        } else if (!r.error.empty()) {
            fault = "host error";
            what = r.error;
        }
        if (fault) {
            std::fprintf(stderr, "%s: %s (%s, stage %s, filter code %d)\n", fault, what.c_str(),
                         merge ? "merge mode" : "table mode", r.stage.c_str(), r.code);
            std::abort();
        }
    }
    return 0;
}
