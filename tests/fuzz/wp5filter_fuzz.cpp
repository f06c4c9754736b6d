// libFuzzer entry for the WordPerfect 5.x import: each input is written to a
// file and imported through the host's document road with the real
// wp5filter.so. The password dialog is answered with the samples' password,
// so that an encrypted input is decrypted and read like any other. Any
// crash, sanitizer report, hang or leak is a finding, and so are a host
// error and a strict check that fired; a refusal or an error code is a
// clean result.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/qphost.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::HoldLoaded(std::string(QP_LIB_DIR) + "/wp5filter.so");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* scratch = fuzzsupport::ScratchDir("wp5fuzz");
    const std::string in = std::string(scratch) + "/in.wp";
    fuzzsupport::WriteFile(in, data, size);

    qphost::HostOptions options;
    options.libDir = QP_LIB_DIR;
    options.appDir = QP_APP_DIR;
    options.configDir = scratch;
    options.password = "HELLO";
    qphost::Host host(options);
    const qphost::RoadResult r = host.Import(in, "wp5filter");
    std::string what;
    const char* fault = fuzzsupport::RoadFault(r, &what);
    if (fault) {
        std::fprintf(stderr, "%s: %s (stage %s, filter code %d)\n", fault, what.c_str(), r.stage.c_str(), r.code);
        std::abort();
    }
    return 0;
}
