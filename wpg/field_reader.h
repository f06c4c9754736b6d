// Typed readers over the rendering library's input stream, bounded by the
// current record, and FieldFormatReader, driven by a format text such as
// "4CL4C2S".
//
// The byte order lives in the stream block (words 32 and 33, set by
// SetInputByteOrder). The reading position and the bytes left in the
// current record live in RecordInput: within a record no read passes its
// end (the read fails with kReadPastRecord before it reads anything);
// outside a record (file header, record headers) reads go to the end of
// the input.
//
// Results: the count asked for on success; 0 at the end of the input; a
// negative status on a read error; kReadPastRecord when a value would pass
// the record's end. Callers compare with the count they asked for and
// report error 14 (kErrRead) on any difference.
#pragma once

#include <cstdint>

#include "pvgdi/pvgdi9.h"

namespace wpg {

constexpr int32_t kReadPastRecord = -14;

struct RecordInput {
    PVSTREAM stream = 0;
    bool bounded = false;  // inside a record
    uint32_t left = 0;     // bytes left in the record, when bounded
};

// Reads are now limited to length bytes from the current position.
void BeginRecord(RecordInput& in, uint32_t length);
// Reads go to the end of the input again.
void EndRecord(RecordInput& in);
// Relative seek forward of count bytes, within the record when bounded.
// Returns 0, or kReadPastRecord / -1 (nothing moved).
int32_t SkipInput(RecordInput& in, uint32_t count);
// Skips what is left of the record and ends it. Returns 0 or -1.
int32_t SkipRestOfRecord(RecordInput& in);

// Words 32 and 33 of the stream block: 1 = values stored with the
// opposite byte order; 1 = F fields are 16.16 fixed point. Returns 0, or
// -1 for a stream block that cannot be locked or is too small.
int16_t SetInputByteOrder(PVSTREAM stream, uint16_t swapBytes, uint16_t fixedPoint);

// count values into dst (bytes; int16 words; int32; float; double).
int32_t ReadBytes(RecordInput& in, uint8_t* dst, uint32_t count);
int32_t ReadWords(RecordInput& in, uint16_t* dst, uint32_t count);
int32_t ReadLongs(RecordInput& in, uint32_t* dst, uint32_t count);
int32_t ReadFloats(RecordInput& in, float* dst, uint32_t count);
int32_t ReadDoubles(RecordInput& in, double* dst, uint32_t count);

// One value; true when it was read whole.
bool ReadByte(RecordInput& in, uint8_t& value);
bool ReadWord(RecordInput& in, uint16_t& value);
bool ReadLong(RecordInput& in, uint32_t& value);

// Destination size of the group opening at format[pos] ('('), into size;
// returns the position of its closing parenthesis (or of the end).
uint32_t FormatSize(const char* format, uint32_t pos, uint32_t& size);
// Destination bytes one record of format fills; -1 for a malformed format.
int32_t FormatRecordSize(const char* format);

// Reads records of format into dst, whose size is dstSize bytes: packed
// fields, records one after another. Returns the records read, or the
// status of the failing read. A format with an unknown letter gives -1;
// a destination too small for records x FormatRecordSize gives -1 and
// reads nothing.
int32_t FieldFormatReader(RecordInput& in, const char* format, void* dst, uint32_t dstSize,
                          uint16_t records);

}  // namespace wpg
