// libFuzzer entry for a picture import: each input is written to a file and
// imported through the host's picture road with the real graphics filter
// QP_FUZZ_FILTER (wpg2imp, wpg1imp), as a picture file and as a picture
// embedded in a document, so the filter runs exactly as it does for the user. Any crash, sanitizer report,
// hang or leak is a finding; a refusal or an error code is a clean result.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/qphost.h"
#include "pvgdi/pvgdi_test.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzsupport::HoldLoaded(std::string(QP_LIB_DIR) + "/" QP_FUZZ_FILTER ".so");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string in = std::string(fuzzsupport::ScratchDir(QP_FUZZ_FILTER "fuzz")) + "/in.wpg";
    const std::string out = std::string(fuzzsupport::ScratchDir(QP_FUZZ_FILTER "fuzz")) + "/out.wmf";
    fuzzsupport::WriteFile(in, data, size);

    qphost::HostOptions options = fuzzsupport::Options(fuzzsupport::ScratchDir(QP_FUZZ_FILTER "fuzz"));
    qphost::Host host(options);
    // The picture as a file, then as a picture embedded in a document: the
    // host holds the stream open and hands the filter its handle.
    for (const bool embedded : {false, true}) {
        const qphost::PictureResult r =
            host.ImportPicture(in, out, QP_FUZZ_FILTER, embedded, qphost::EmbeddedPicture());
        // Beyond sanitizer reports, these are faults for any input: the road's
        // own checks (handles left behind, a success without a live metafile),
        // a filter that cannot be run, a strict-check mark of the rendering
        // library in a picture the filter delivers (misuse that a lenient
        // renderer would hide; a failed import delivers nothing, and may leave
        // an abandoned bitmap short), and a picture, stream or status object
        // left open. An error code from the filter is a clean result.
        std::string what;
        const char* fault = fuzzsupport::RoadFault(r, &what);
        if (!fault && r.code == 0 && !pvgdi::test::lastPictureMarks().empty()) {
            fault = "rendering library mark";
            what = pvgdi::test::lastPictureMarks().front();
        } else if (!fault && (pvgdi::test::livePictures() || pvgdi::test::liveStreams() ||
                              pvgdi::test::liveStatuses())) {
            fault = "rendering library objects left open";
        }
        if (fault) {
            std::fprintf(stderr, "%s: %s (%s, filter code %d)\n", fault, what.c_str(),
                         embedded ? "embedded" : "file", r.code);
            std::abort();
        }
    }
    // The library keeps the last logs for tests; drop them so that every
    // input leaves memory as it found it (libFuzzer's leak check).
    pvgdi::test::reset();
    std::remove(out.c_str());
    return 0;
}
