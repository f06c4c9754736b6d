// What every fuzz target needs around its import: a scratch directory for
// the run, the input written to a file in it, and the filter held loaded.
#pragma once

#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/qphost.h"

namespace fuzzsupport {

// The directory's name lives in a plain buffer, so that it outlasts every
// static destructor; the directory is removed at exit.
inline char* ScratchName() {
    static char name[4096];
    return name;
}

inline void RemoveScratch() {
    std::error_code ec;
    std::filesystem::remove_all(ScratchName(), ec);
}

// One scratch directory for the whole run, made on first use.
inline const char* ScratchDir(const char* prefix) {
    char* name = ScratchName();
    if (name[0] == '\0') {
        std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (tmpl.size() >= 4096 || !mkdtemp(tmpl.data())) std::abort();
        tmpl.copy(name, tmpl.size());
        std::atexit(RemoveScratch);
    }
    return name;
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
}

// The host's options of a run: the build's filters and application data,
// profiles from the scratch directory.
inline qphost::HostOptions Options(const char* configDir) {
    qphost::HostOptions options;
    options.libDir = QP_LIB_DIR;
    options.appDir = QP_APP_DIR;
    options.configDir = configDir;
    return options;
}

// The host loads and unloads the filter for every input. libFuzzer keeps
// the coverage counters of every instrumented library it has seen, so an
// unloaded filter would leave it writing to unmapped memory: the filter is
// held loaded for the whole run (the host's own load and unload still
// happen, on a library that stays mapped).
inline void HoldLoaded(const std::string& path) {
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        std::abort();
    }
}

// The faults of a road for any input: the road's own checks (selection
// levels, command blocks, handles or streams left behind) and a host error
// (the filter could not be run, or its loop never ended). Null when there
// is none; *what then says which.
template <class Result>
const char* RoadFault(const Result& r, std::string* what) {
    if (!r.checkFailures.empty()) {
        *what = r.checkFailures.front();
        return "host check failed";
    }
    if (!r.error.empty()) {
        *what = r.error;
        return "host error";
    }
    return nullptr;
}

// Ends the run with a report when a road shows a fault.
template <class Result>
void AbortOnFault(const Result& r, const char* road) {
    std::string what;
    if (const char* fault = RoadFault(r, &what)) {
        std::fprintf(stderr, "%s: %s (%s, stage %s, filter code %d)\n", fault, what.c_str(), road,
                     r.stage.c_str(), r.code);
        std::abort();
    }
}

}  // namespace fuzzsupport
