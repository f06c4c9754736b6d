// libFuzzer entry for the KQ3/KQ4 worksheet import: each input is written to
// a file and imported through the host's document road with the real kq3.so,
// in table mode (then exported to WordPerfect 5.1), as merge data, and for a
// range. Bytes after the input's first
// end-of-file record (when its records reach one) also go to the side file
// of the same name, so one input drives the worksheet and its TZ3 file (a
// KQ4 worksheet, which takes no side file, carries such bytes too). Any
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

namespace {

using fuzzsupport::ScratchDir;
using fuzzsupport::WriteFile;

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

constexpr size_t kLargestExportedText = 4 * 1024;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::HoldLoaded(std::string(QP_LIB_DIR) + "/kq3.so");
    fuzzsupport::HoldLoaded(std::string(QP_LIB_DIR) + "/wp5filter.so");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = std::string(ScratchDir("kq3fuzz")) + "/in.kq3";
    const std::string side = std::string(ScratchDir("kq3fuzz")) + "/in.tz3";
    const size_t split = AfterEndOfFile(data, size);
    WriteFile(in, data, size);
    if (split < size) WriteFile(side, data + split, size - split);
    else std::remove(side.c_str());

    // Table mode, exported again to WordPerfect 5.1; merge data; a range.
    struct Run {
        const char* what;
        bool merge;
        const char* macro;
        bool exported;
    };
    static const Run runs[] = {
        {"table mode", false, nullptr, true},
        {"merge mode", true, nullptr, false},
        {"a range", false, "range\x01" "B2..C4", false},
    };
    for (const Run& run : runs) {
        qphost::HostOptions options = fuzzsupport::Options(ScratchDir("kq3fuzz"));
        options.tableModeOff = run.merge;
        if (run.macro != nullptr) options.macro = run.macro;
        qphost::Host host(options);
        const qphost::RoadResult r = host.Import(in, "kq3");
        fuzzsupport::AbortOnFault(r, run.what);
        // The export asks for every property of every cell: a worksheet
        // whose tables hold more than 4 KiB of text goes through the same
        // export paths at a cost that would take it past libFuzzer's
        // per-input timeout, so it is imported only.
        if (run.exported && r.success && host.TextView().size() <= kLargestExportedText) {
            const std::string out = std::string(ScratchDir("kq3fuzz")) + "/out.wp";
            fuzzsupport::AbortOnFault(host.Export(out, "wp5filter", 123), "export to 5.1");
        }
    }
    return 0;
}
