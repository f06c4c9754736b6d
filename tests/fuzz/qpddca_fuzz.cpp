// libFuzzer entry for the DCA import: each input is written to a file and
// imported through the host's document road with the real qpddca.so, and
// what it imported is exported again, as RFT and as DW. Any crash, sanitizer report, hang or leak is a finding, and so are a host
// error and a strict check that fired; a refusal or an error code is a
// clean result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/qphost.h"
#include "tests/fuzz/fuzz_support.h"

// As for the WordPerfect targets: larger inputs are imported only, or the
// export's property answers take them past libFuzzer's per-input timeout.
constexpr size_t kLargestExported = 64 * 1024;
constexpr uint16_t kFilterRft = 130;
constexpr uint16_t kFilterDw = 131;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::HoldLoaded(std::string(QP_LIB_DIR) + "/qpddca.so");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* scratch = fuzzsupport::ScratchDir("dcafuzz");
    const std::string in = std::string(scratch) + "/in.rft";
    fuzzsupport::WriteFile(in, data, size);

    qphost::HostOptions options = fuzzsupport::Options(scratch);
    qphost::Host host(options);
    const qphost::RoadResult r = host.Import(in, "qpddca");
    fuzzsupport::AbortOnFault(r, "import");
    if (r.success && size <= kLargestExported) {
        fuzzsupport::AbortOnFault(host.Export(std::string(scratch) + "/out.rft", "qpddca", kFilterRft),
                                  "export to RFT");
        fuzzsupport::AbortOnFault(host.Export(std::string(scratch) + "/out.dw", "qpddca", kFilterDw),
                                  "export to DW");
    }
    return 0;
}
