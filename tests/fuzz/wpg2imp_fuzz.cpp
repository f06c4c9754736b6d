// libFuzzer entry for the WPG2 import: each input is written to a file and
// imported through the host's picture road with the real wpg2imp.so, so the
// filter runs exactly as it does for the user. Any crash, sanitizer report,
// hang or leak is a finding; a refusal or an error code is a clean result.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/qphost.h"
#include "pvgdi/pvgdi_test.h"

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
        std::string tmpl = (std::filesystem::temp_directory_path() / "wpg2fuzz-XXXXXX").string();
        if (tmpl.size() >= sizeof scratch || !mkdtemp(tmpl.data())) std::abort();
        tmpl.copy(scratch, tmpl.size());
        std::atexit(RemoveScratch);
    }
    return scratch;
}

}  // namespace

// The host loads and unloads the filter for every picture. libFuzzer keeps
// the coverage counters of every instrumented library it has seen, so an
// unloaded filter would leave it writing to unmapped memory: the filter is
// held loaded here for the whole run (the host's own load and unload still
// happen, on a library that stays mapped).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string path = std::string(QP_LIB_DIR) + "/wpg2imp.so";
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_NODELETE)) {
        std::fprintf(stderr, "cannot load %s: %s\n", path.c_str(), dlerror());
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = std::string(ScratchDir()) + "/in.wpg";
    const std::string out = std::string(ScratchDir()) + "/out.wmf";
    FILE* f = std::fopen(in.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);

    qphost::HostOptions options;
    options.libDir = QP_LIB_DIR;
    options.appDir = QP_APP_DIR;
    options.configDir = ScratchDir();
    qphost::Host host(options);
    const qphost::PictureResult r = host.ImportPicture(in, out, "wpg2imp");
    // Beyond sanitizer reports, these are faults for any input: the road's
    // own checks (handles left behind, a success without a live metafile),
    // a filter that cannot be run, a strict-check mark of the rendering
    // library in a picture the filter delivers (misuse that a lenient
    // renderer would hide; a failed import delivers nothing, and may leave
    // an abandoned bitmap short), and a picture, stream or status object
    // left open. An error code from the filter is a clean result.
    const char* fault = nullptr;
    std::string what;
    if (!r.checkFailures.empty()) {
        fault = "host check failed";
        what = r.checkFailures.front();
    } else if (!r.error.empty()) {
        fault = "host error";
        what = r.error;
    } else if (r.code == 0 && !pvgdi::test::lastPictureMarks().empty()) {
        fault = "rendering library mark";
        what = pvgdi::test::lastPictureMarks().front();
    } else if (pvgdi::test::livePictures() || pvgdi::test::liveStreams() ||
               pvgdi::test::liveStatuses()) {
        fault = "rendering library objects left open";
    }
    if (fault) {
        std::fprintf(stderr, "%s: %s (filter code %d)\n", fault, what.c_str(), r.code);
        std::abort();
    }
    // The library keeps the last logs for tests; drop them so that every
    // input leaves memory as it found it (libFuzzer's leak check).
    pvgdi::test::reset();
    std::remove(out.c_str());
    return 0;
}
