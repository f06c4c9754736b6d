// libFuzzer entry for the WordPerfect 5.x import: each input is written to a
// file and imported through the host's document road with the real
// wp5filter.so, and what it imported is exported again to 5.1. The password
// dialog is answered with the samples' password, so that an encrypted input
// is decrypted and read like any other. Any
// crash, sanitizer report, hang or leak is a finding, and so are a host
// error and a strict check that fired; a refusal or an error code is a
// clean result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/qphost.h"
#include "tests/fuzz/fuzz_support.h"

constexpr size_t kLargestExported = 64 * 1024;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::HoldLoaded(std::string(QP_LIB_DIR) + "/wp5filter.so");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* scratch = fuzzsupport::ScratchDir("wp5fuzz");
    const std::string in = std::string(scratch) + "/in.wp";
    fuzzsupport::WriteFile(in, data, size);

    qphost::HostOptions options = fuzzsupport::Options(scratch);
    options.password = "HELLO";
    qphost::Host host(options);
    const qphost::RoadResult r = host.Import(in, "wp5filter");
    fuzzsupport::AbortOnFault(r, "import");
    // The export answers every property of every paragraph: inputs above
    // 64 KiB go through the same export paths at a cost that would take them
    // past libFuzzer's per-input timeout, so they are imported only.
    if (r.success && size <= kLargestExported) {
        fuzzsupport::AbortOnFault(host.Export(std::string(scratch) + "/out.wp", "wp5filter", 123),
                                  "export to 5.1");
    }
    return 0;
}
