// libFuzzer entry for the WordPerfect 6.x import: each input is written to a
// file and imported through the host's document road with the real
// wp6filter.so, and what it imported is exported again, to 6.0 and to 5.1.
// Any crash, sanitizer report, hang or leak is a finding, and so are a host
// error and a strict check that fired; a refusal or an error code is a
// clean result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/qphost.h"
#include "tests/fuzz/fuzz_support.h"

// As for the 5.x target: larger inputs are imported only, or the export's
// property answers take them past libFuzzer's per-input timeout.
constexpr size_t kLargestExported = 64 * 1024;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::HoldLoaded(std::string(QP_LIB_DIR) + "/wp6filter.so");
    fuzzsupport::HoldLoaded(std::string(QP_LIB_DIR) + "/wp5filter.so");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* scratch = fuzzsupport::ScratchDir("wp6fuzz");
    const std::string in = std::string(scratch) + "/in.wpd";
    fuzzsupport::WriteFile(in, data, size);

    qphost::HostOptions options = fuzzsupport::Options(scratch);
    qphost::Host host(options);
    const qphost::RoadResult r = host.Import(in, "wp6filter");
    fuzzsupport::AbortOnFault(r, "import");
    if (r.success && size <= kLargestExported) {
        fuzzsupport::AbortOnFault(host.Export(std::string(scratch) + "/out.wpd", "wp6filter", 124),
                                  "export to 6.0");
        fuzzsupport::AbortOnFault(host.Export(std::string(scratch) + "/out.wp", "wp5filter", 123),
                                  "export to 5.1");
    }
    return 0;
}
