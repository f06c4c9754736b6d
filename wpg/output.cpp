// The host's status callback, the rendering library's pending errors, and
// the output device and picture.
#include "wpg/output.h"

namespace wpg {
namespace {

// Carries progress and errors from the reader to the host and turns the rendering library's error
// numbers into the filter's own. Reports take the callback and its context from the setup's
// callback block and go out through CallHost. The output and picture steps work on setup->picture,
// where library errors wait until FetchLibraryError collects them. OpenOutput opens the device and
// EndOutput closes it, so the picture calls belong between the two.
constexpr uint16_t kArgumentCount = 10;

// The callback and context of the setup's callback block (none: 0).
int16_t callSetupHost(FilterSetup* setup, uint16_t kind, uint16_t code, uint16_t a, uint16_t b,
                      uint16_t c, const int32_t* args) {
    // A setup without a callback block acts like a host that has no objection: nothing is sent and
    // the import goes on.
    if (!setup || !setup->callbackBlock) return 0;
    const HostCallbackBlock* block = setup->callbackBlock;
    return CallHost(block->callback, block->status, kind, code, a, b, c, args);
}

// Reports a fetched error once: reported, then cleared.
int16_t reportPending(FilterSetup* setup) {
    int16_t error = FetchLibraryError(setup, nullptr);
    if (error) {
        // Without the clearing, the next step's check would find this error again and report it
        // twice.
        PV_ClearPendingError(setup->picture);
        ReportError(setup, error);
    }
    return error;
}

}  // namespace

// Codes without a case of their own fall into a range or the final 26: 23 gives 12, 165 gives 13
// and 500 gives 26. Code 76 counts as success, like 0.
int16_t LibraryErrorMap(uint16_t libraryError, uint16_t element) {
    switch (libraryError) {
    case 0:
    case 76: return kFilterOk;
    case 20: return 65;
    case 168: return 25;
    case 300: return kErrNoMemory;
    case 301: return 23;
    // The one code whose result also depends on the element it came from.
    case 302: return element == PV_EL_FONT_LIST ? kErrFontList : kErrRead;
    case 303: return 15;
    case 304:
    case 305: return 19;
    case 901: return kErrCancelled;
    default: break;
    }
    if (libraryError >= 21 && libraryError <= 26) return 12;
    if (libraryError >= 161 && libraryError <= 166) return 13;
    return 26;
}

// The result goes to the host as the last word before the arguments. Codes not listed here get 0.
uint16_t ErrorSeverity(int16_t error) {
    switch (error) {
    case 9:
    case 56:
    case 60: return 1;
    case 57:
    case 59:
    case 527:
    case 775:
    case 784: return 2;
    default: return 0;
    }
}

// Any answer but 0 becomes kErrCancelled, whatever its value. A callback that cannot be resolved
// counts as consent.
int16_t CallHost(uint32_t callback, uint16_t context, uint16_t kind, uint16_t code, uint16_t a,
                 uint16_t b, uint16_t c, const int32_t* args) {
    PVStatusCallbackFn fn = PV_ResolveCallback(callback);
    if (!fn) return 0;
    return fn(context, kind, code, a, b, c, args) != 0 ? kErrCancelled : kFilterOk;
}

int16_t ReportStart(FilterSetup* setup) {
    if (!setup) return 0;
    // The callback takes unsigned words, so -1 arrives as 0xFFFF. The progress range travels with
    // it, 25 and 75 for wpg2imp.
    return callSetupHost(setup, 0, static_cast<uint16_t>(-1), setup->progressStart, setup->progressEnd, 0,
                         nullptr);
}

int16_t ReportPass(FilterSetup* setup, uint16_t pass) {
    return callSetupHost(setup, 0, static_cast<uint16_t>(pass == 1 ? -3 : -4), 0, 0, 0, nullptr);
}

int16_t ReportProgress(FilterSetup* setup) {
    if (!setup) return 0;
    return callSetupHost(setup, 0, 0, setup->progressPercent, 0, 0, nullptr);
}

// args must be null or point to ten words, since all ten are read; ReportError pads shorter lists
// with zeros.
int16_t NotifyHostError(FilterSetup* setup, int16_t error, const int32_t* args) {
    int32_t words[kArgumentCount] = {};
    if (args) {
        for (uint16_t i = 0; i < kArgumentCount; ++i) words[i] = args[i];
    }
    return callSetupHost(setup, 3, static_cast<uint16_t>(error), 0, 0, ErrorSeverity(error), words);
}

int16_t ReportError(FilterSetup* setup, int16_t error, const int32_t* args, uint16_t count) {
    int32_t words[kArgumentCount] = {};
    for (uint16_t i = 0; args && i < count && i < kArgumentCount; ++i) words[i] = args[i];
    return NotifyHostError(setup, error, words);
}

// Lets a caller report and return an error in one statement; the host's answer to the report is
// dropped.
int16_t RaiseError(FilterSetup* setup, int16_t error) {
    ReportError(setup, error);
    return error;
}

int16_t FetchLibraryError(FilterSetup* setup, PVErrorPair* pair) {
    PVErrorPair got{0, 0};
    // Zeroed first, so that pair is defined on the early returns too.
    if (pair) *pair = got;
    // Without a picture nothing can be pending.
    if (!setup || setup->picture == 0) return kFilterOk;
    int16_t flag = 0;
    PV_GetPendingError(setup->picture, 1, &flag, &got);
    if (!flag) return kFilterOk;
    if (pair) *pair = got;
    return LibraryErrorMap(got.error, got.element);
}

// A cancelling host wins, and the library is then not asked. A library error is cleared but not
// reported, which leaves the report to the caller.
int16_t CheckProgress(FilterSetup* setup) {
    if (ReportProgress(setup) != 0) return kErrCancelled;
    int16_t error = FetchLibraryError(setup, nullptr);
    if (error) PV_ClearPendingError(setup->picture);
    return error;
}

int16_t OpenOutput(FilterSetup* setup) {
    ReportStart(setup);
    int16_t opened = PV_OpenDevice(setup->picture, setup->outputName, setup->secondName, 0,
                                   setup->preferences, setup->callbackBlock);
    // A library result that maps to no error (76) leaves the device open.
    int16_t error = LibraryErrorMap(static_cast<uint16_t>(opened), PV_EL_OPEN_DEVICE);
    if (!error) {
        error = FetchLibraryError(setup, nullptr);
        if (!error) {
            PV_StartOutput(setup->picture, setup->outputName);
            error = FetchLibraryError(setup, nullptr);
        }
        // The device is open by now, so a later error has to close it again; a failed
        // PV_OpenDevice does not come this way.
        if (error) {
            PV_ClearPendingError(setup->picture);
            PV_CloseDevice(setup->picture);
        }
    }
    if (error) ReportError(setup, error);
    return error;
}

// The device is closed even when finishing failed. If both steps fail, both errors are reported
// and the closing one is returned.
int16_t EndOutput(FilterSetup* setup) {
    PV_FinishOutput(setup->picture);
    int16_t finished = reportPending(setup);
    int16_t closed = PV_CloseDevice(setup->picture);
    int16_t error = LibraryErrorMap(static_cast<uint16_t>(closed), PV_EL_CLOSE_DEVICE);
    if (error) {
        ReportError(setup, error);
        return error;
    }
    return finished;
}

int16_t BeginPicture(FilterSetup* setup, const char* name) {
    PV_BeginPicture(setup->picture, name ? name : "");
    return reportPending(setup);
}

int16_t BeginPictureBody(FilterSetup* setup) {
    PV_BeginPictureBody(setup->picture);
    return reportPending(setup);
}

int16_t EndPicture(FilterSetup* setup) {
    PV_EndPicture(setup->picture);
    // No check is made here; an error that is still pending is found by the next fetch, such as
    // the one in EndOutput.
    return kFilterOk;
}

int32_t GetInputLength(PVSTREAM stream) {
    int32_t here = PV_SeekInput(stream, 0, 1);
    if (here < 0) return -1;
    int32_t end = PV_SeekInput(stream, 0, 2);
    // The old position is restored even if the seek to the end failed; that negative result is
    // then returned as the length.
    PV_SeekInput(stream, here, 0);
    return end;
}

// One read may bring fewer bytes than asked for, so it loops until all have arrived. On false, out
// may be partly filled.
bool ReadInputBytes(PVSTREAM stream, uint8_t* out, uint32_t n) {
    uint32_t done = 0;
    while (done < n) {
        const int32_t got = PV_ReadInput(stream, out + done, static_cast<int32_t>(n - done));
        if (got <= 0) return false;
        done += static_cast<uint32_t>(got);
    }
    return true;
}

void MeasureInput(PVSTREAM stream, FilterSetup* setup) {
    int32_t length = GetInputLength(stream);
    // A length that cannot be measured becomes 0, which keeps ProgressPercent at 0.
    setup->inputLength = length < 0 ? 0 : static_cast<uint32_t>(length);
}

uint16_t ProgressPercent(int64_t position, uint32_t length) {
    if (length == 0 || position <= 0) return 0;
    // Multiplied in 64 bits: position 50000000 times 100 would not fit in 32. With a length of
    // 200000000 the result is 25.
    int64_t percent = position * 100 / static_cast<int64_t>(length);
    return static_cast<uint16_t>(percent > 100 ? 100 : percent);
}

void UpdateProgress(PVSTREAM stream, FilterSetup* setup) {
    // A seek by 0 from the current position only asks where the stream stands. A negative result
    // counts as 0 percent.
    setup->progressPercent = ProgressPercent(PV_SeekInput(stream, 0, 1), setup->inputLength);
}

}  // namespace wpg
