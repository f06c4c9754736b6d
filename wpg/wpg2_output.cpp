/*
 * Forwards the reader's errors, pass changes, progress and colour tables to the shell through
 * st->setup and the stream, and hands result codes back to the caller.
 */
#include "wpg/wpg2_output.h"

#include "wpg/output.h"
#include "wpg/setup.h"

namespace wpg2 {

int16_t Report(Wpg2ImportState* st, int16_t err) {
    wpg::ReportError(st->setup, err);
    return err;
}

void TellPass(Wpg2ImportState* st, int16_t code) {
    wpg::ReportPass(st->setup, code == -3 ? 1 : 2);
}

int16_t RecordProgress(Wpg2ImportState* st) {
    wpg::UpdateProgress(st->stream, st->setup);
    int16_t r = wpg::CheckProgress(st->setup);
    // A cancel only sets the flag; other nonzero codes are reported as errors.
    if (r == kErrCancelled) st->cancelled = true;
    else if (r != 0) Report(st, r);
    return r;
}

int16_t SendColours(Wpg2ImportState* st, uint16_t start, uint16_t count, const Rgb3* colours) {
    static_assert(sizeof(Rgb3) == 3, "Rgb3 is three bytes");
    if (count == 0) return 0;
    return wpg::SendColourTable(st->setup, start, count, reinterpret_cast<const uint8_t*>(colours));
}

}  // namespace wpg2
