// Reads of the WPG1 reader and its meeting point with the shell's error
// and progress services. Reads inside a record never pass its end: a read
// that would reports error 14 and fails. Values are little-endian.
#pragma once

#include <cstdint>

#include "wpg/wpg1_state.h"

namespace wpg1 {

// Reports a filter error to the host; the first one reported becomes the
// import's result. Returns err.
int16_t Report(Wpg1ImportState* st, int16_t err);

// Unbounded reads, for the file header and record headers. True when whole.
bool ReadFileBytes(Wpg1ImportState* st, uint8_t* out, uint32_t n);
// The variable-length number of a record header: a byte, a word, or two
// words (bit 15 of the first set). Adds the bytes it read to *position.
bool ReadWpg1Length(Wpg1ImportState* st, uint32_t* position, uint32_t* length);
// The current input position, -1 on a seek error.
int64_t InputPosition(const Wpg1ImportState* st);
// Absolute seek; 0, or 14 (reported) when the position cannot be reached.
int16_t SeekTo(Wpg1ImportState* st, uint64_t position);

// Starts a record of length data bytes at the current position.
void BeginRecordData(Wpg1ImportState* st, uint32_t length);
// Data bytes of the record left unread.
uint32_t RecordLeft(const Wpg1ImportState* st);

// Bytes of the record the input holds from the read position: allocations
// sized from the file are bounded by these.
uint32_t HeldBytes(const Wpg1ImportState* st);

// Reads within the record: 0, or 14 (reported) when the record or the
// input ends first.
int16_t ReadBytes(Wpg1ImportState* st, uint8_t* out, uint32_t n);
int16_t ReadU8(Wpg1ImportState* st, uint8_t* v);
int16_t ReadU16(Wpg1ImportState* st, uint16_t* v);
int16_t ReadI16(Wpg1ImportState* st, int16_t* v);
int16_t ReadU32(Wpg1ImportState* st, uint32_t* v);
int16_t SkipBytes(Wpg1ImportState* st, uint32_t n);
// One point "2S" (x, y) as a slot of the rendering library.
int16_t ReadPoint(Wpg1ImportState* st, PVPoint* p);

// A computed coordinate clamped to 16 bits.
int16_t Clamp16(int64_t v);
// Truncated toward zero and clamped to 16 bits (NaN gives 0).
int16_t Trunc16(double v);

// After each record: the progress percentage, then the host's answer and
// the pending library error. 0, 61 after a cancel (kept as the result,
// not reported), or a reported filter error.
int16_t RecordProgress(Wpg1ImportState* st);

}  // namespace wpg1
