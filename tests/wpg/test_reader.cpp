// The shell's test build: constants like wpg2imp's, a scripted reader, and
// the library start-up a filter library would run from its constructor.
#include "tests/wpg/test_reader.h"

#include "pvgdi/pvgdi_test.h"
#include "wpg/filter_hooks.h"
#include "wpg/library.h"
#include "wpg/output.h"

namespace wpg {
namespace {

const W16StringEntry kTestStrings[] = {{5129, "Test Picture Import"}};
const FilterConstants kTestFilter = {"px_wp2", 25, 75, 5129, kTestStrings, 1};

}  // namespace

const FilterConstants& ThisFilter() { return kTestFilter; }

// Plays the script in a reader's place. The result is picked in order: returnError, then a nonzero
// CheckProgress or EndOutput result, then reportError, else 0.
int16_t RunReader(FilterSetup* setup) {
    using namespace wpgtest;
    ReaderSeen& s = seen();
    ++s.calls;
    // Copied by value before drawing starts, because the code below writes picture and
    // progressPercent into the same block.
    s.setup = *setup;
    if (setup->callbackBlock) {
        s.block = *setup->callbackBlock;
        s.blockMemory = setup->callbackBlock->metafile;
    }
    const ReaderScript& sc = script();
    int16_t result = 0;
    if (sc.draw) {
        setup->picture = PV_CreatePicture(0, 0);
        if (!setup->picture) return RaiseError(setup, kErrNoMemory);
        int16_t error = OpenOutput(setup);
        if (error) {
            // This early return skips the destroy at the end of the branch, so the picture must go
            // here; ShellTest's TearDown expects no live pictures.
            PV_DestroyPicture(setup->picture);
            setup->picture = 0;
            return error;
        }
        BeginPicture(setup, "");
        const PVPoint extent[2] = {pv_int_point(0, 0), pv_int_point(1000, 400)};
        PV_VdcExtent(setup->picture, extent);
        PV_CoordinateScaling(setup->picture, 1, 0.1);
        SetCoordinateMapping(setup, 0, 0, 1000, 400);
        BeginPictureBody(setup);
        const PVPoint box[2] = {pv_int_point(100, 100), pv_int_point(900, 300)};
        PV_Rectangle(setup->picture, box);
        if (sc.reportError) ReportError(setup, sc.reportError);
        if (sc.checkProgress) {
            setup->progressPercent = 50;
            result = CheckProgress(setup);
        }
        // Runs even after CheckProgress gave a nonzero result, so picture and output are ended in
        // every case. EndOutput's own result counts only if nothing failed before it.
        EndPicture(setup);
        int16_t ended = EndOutput(setup);
        if (!result) result = ended;
        PV_DestroyPicture(setup->picture);
        setup->picture = 0;
    } else if (sc.reportError) {
        ReportError(setup, sc.reportError);
    }
    if (sc.returnError) return sc.returnError;
    return result ? result : sc.reportError;
}

}  // namespace wpg

namespace wpgtest {

ReaderScript& script() {
    static ReaderScript s;
    return s;
}

ReaderSeen& seen() {
    static ReaderSeen s;
    return s;
}

void resetReader() {
    // Assigns into the static objects, so references a test took earlier from script() or seen()
    // stay valid and see the fresh values.
    script() = ReaderScript{};
    seen() = ReaderSeen{};
    pvgdi::test::reset();
}

namespace {

// What the filter library's constructor does.
__attribute__((constructor)) void startShell() {
    // Static, so the address handed to W16_RegisterModule stays valid after this function returns.
    static int anchor = 0;
    wpg::LibMain(W16_RegisterModule(&anchor), 0, 0, "");
}

}  // namespace
}  // namespace wpgtest
