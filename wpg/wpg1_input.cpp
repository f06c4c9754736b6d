/*
 * Gives the handlers bounded, little-endian reads and gathers errors in one place.
 * NextRecord-style callers read headers unbounded, then BeginRecordData sets the byte count that
 * later reads use up. Seeking moves the stream without changing that count, so code that seeks
 * inside a record must correct it. Failures go through Report, which keeps the first error as the
 * result.
 */
#include "wpg/wpg1_input.h"

#include <cmath>

#include "wpg/output.h"
#include "wpg/setup.h"
#include "wpg/variable_number.h"

namespace wpg1 {

int16_t Report(Wpg1ImportState* st, int16_t err) {
    // While quiet, the error is returned but neither kept nor passed to the host, so a trial read
    // leaves no trace in the result.
    if (st->quiet) return err;
    if (st->result == 0) st->result = err;
    wpg::ReportError(st->setup, err);
    return err;
}

bool ReadFileBytes(Wpg1ImportState* st, uint8_t* out, uint32_t n) { return wpg::ReadInputBytes(st->stream, out, n); }

bool ReadWpg1Length(Wpg1ImportState* st, uint32_t* position, uint32_t* length) {
    // The callback reads past any record bound, as a header lies outside the record it describes.
    return wpg::ReadVariableNumber([st](uint8_t* out, uint32_t n) { return ReadFileBytes(st, out, n); },
                                        length, position);
}

int64_t InputPosition(const Wpg1ImportState* st) { return PV_SeekInput(st->stream, 0, 1); }

int16_t SeekTo(Wpg1ImportState* st, uint64_t position) {
    // The seek takes a signed 32-bit offset, so larger positions are refused before the cast.
    if (position > 0x7FFFFFFFu || PV_SeekInput(st->stream, static_cast<int32_t>(position), 0) < 0)
        return Report(st, kErrRead);
    return 0;
}

void BeginRecordData(Wpg1ImportState* st, uint32_t length) {
    st->in.stream = st->stream;
    wpg::BeginRecord(st->in, length);
}

uint32_t RecordLeft(const Wpg1ImportState* st) { return st->in.left; }

uint32_t HeldBytes(const Wpg1ImportState* st) {
    int64_t position = InputPosition(st);
    if (position < 0 || static_cast<uint64_t>(position) >= st->inputLength) return 0;
    uint64_t inInput = st->inputLength - static_cast<uint64_t>(position);
    // At position 900 of a 1,000-byte input, a record claiming 500 more bytes holds 100.
    return static_cast<uint32_t>(inInput < st->in.left ? inInput : st->in.left);
}

int16_t ReadBytes(Wpg1ImportState* st, uint8_t* out, uint32_t n) {
    if (n == 0) return 0;
    if (wpg::ReadBytes(st->in, out, n) != static_cast<int32_t>(n)) return Report(st, kErrRead);
    return 0;
}

int16_t ReadU8(Wpg1ImportState* st, uint8_t* v) { return ReadBytes(st, v, 1); }

// Writes *v even after a failed read, so callers must test the result before using it.
int16_t ReadU16(Wpg1ImportState* st, uint16_t* v) {
    uint8_t b[2] = {0, 0};
    int16_t r = ReadBytes(st, b, 2);
    *v = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return r;
}

int16_t ReadI16(Wpg1ImportState* st, int16_t* v) {
    uint16_t u = 0;
    int16_t r = ReadU16(st, &u);
    *v = static_cast<int16_t>(u);
    return r;
}

// Built byte by byte, so the value does not depend on the machine's byte order.
int16_t ReadU32(Wpg1ImportState* st, uint32_t* v) {
    uint8_t b[4] = {0, 0, 0, 0};
    int16_t r = ReadBytes(st, b, 4);
    *v = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    return r;
}

int16_t SkipBytes(Wpg1ImportState* st, uint32_t n) {
    if (n == 0) return 0;
    if (wpg::SkipInput(st->in, n) != 0) return Report(st, kErrRead);
    return 0;
}

int16_t ReadPoint(Wpg1ImportState* st, PVPoint* p) {
    int16_t x = 0, y = 0;
    int16_t r = ReadI16(st, &x);
    if (!r) r = ReadI16(st, &y);
    *p = pv_int_point(x, y);
    return r;
}

int16_t Clamp16(int64_t v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return static_cast<int16_t>(v);
}

int16_t Trunc16(double v) { return wpg::ClampToInt16(v); }

int16_t RecordProgress(Wpg1ImportState* st) {
    wpg::FilterSetup* setup = st->setup;
    if (st->embedded) {
        // Embedded data is measured from its own start: with start offset 500, position 750 counts
        // as 250 bytes of dataSize.
        int64_t position = InputPosition(st) - static_cast<int64_t>(st->startOffset);
        setup->progressPercent = wpg::ProgressPercent(position, st->dataSize);
    } else {
        wpg::UpdateProgress(st->stream, setup);
    }
    int16_t r = wpg::CheckProgress(setup);
    if (r == kErrCancelled) {
        // An earlier error keeps its place as the result, though the cancel is still returned and
        // ends the loop.
        if (st->result == 0) st->result = r;
    } else if (r != 0) {
        Report(st, r);
    }
    return r;
}

}  // namespace wpg1
