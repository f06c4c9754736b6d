// libFuzzer entry for the KZ2 worksheet import: each input is written to a
// file and imported through the host's document road with the real kz2.so,
// in table mode, as merge data and with a range. Any crash, sanitizer
// report, hang or leak is a finding, and so are a host error and a strict
// check that fired; a refusal or an error code is a clean result.
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/qphost.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using fuzzsupport::ScratchDir;
using fuzzsupport::WriteFile;

struct Mode {
    const char* name;
    bool tableModeOff;
    const char* macro;  // null: none
};

const Mode kModes[] = {
    {"table mode", false, nullptr},
    {"merge mode", true, nullptr},
    {"a range", false, "range\x01" "B:A2..C:C3"},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::HoldLoaded(std::string(QP_LIB_DIR) + "/kz2.so");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = std::string(ScratchDir("kz2fuzz")) + "/in.kz2";
    WriteFile(in, data, size);
    for (const Mode& mode : kModes) {
        qphost::HostOptions options = fuzzsupport::Options(ScratchDir("kz2fuzz"));
        options.tableModeOff = mode.tableModeOff;
        if (mode.macro != nullptr) options.macro = mode.macro;
        qphost::Host host(options);
        const qphost::RoadResult r = host.Import(in, "kz2");
        fuzzsupport::AbortOnFault(r, mode.name);
    }
    return 0;
}
