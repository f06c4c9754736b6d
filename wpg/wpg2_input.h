// Bounded reads of the WPG2 reader. Every read inside a record is limited
// to the record's data bytes left: a read past them reports error 14 and
// fails, it never reads into the next record. Values are little-endian;
// F values are 16.16 fixed-point numbers.
#pragma once

#include <cstdint>

#include "wpg/wpg2_state.h"

namespace wpg2 {

// Unbounded reads, used for the file header and the record headers only.
// Return true when all n bytes were read.
bool ReadFileBytes(Wpg2ImportState* st, uint8_t* out, uint32_t n);

// Record reads: 0, or 14 (reported) when the record or the file ends first.
int16_t ReadBytes(Wpg2ImportState* st, uint8_t* out, uint32_t n);
int16_t ReadU8(Wpg2ImportState* st, uint8_t* v);
int16_t ReadU16(Wpg2ImportState* st, uint16_t* v);
int16_t ReadI16(Wpg2ImportState* st, int16_t* v);
int16_t ReadU32(Wpg2ImportState* st, uint32_t* v);
int16_t ReadI32(Wpg2ImportState* st, int32_t* v);
int16_t ReadFixed(Wpg2ImportState* st, double* v);    // F: 16.16 fixed point
int16_t ReadSplitFixed(Wpg2ImportState* st, double* v);  // "SL": fraction word, 32-bit integer
int16_t Skip(Wpg2ImportState* st, uint32_t n);
// Data bytes of the record that the file holds from the read position: the
// bytes left, cut at the end of the input. Allocations sized from the file
// are bounded by these.
uint32_t HeldBytes(const Wpg2ImportState* st);
// 0 when n bytes are held from the read position, else 14 (reported).
int16_t RequireHeld(Wpg2ImportState* st, uint64_t n);
// Offset of the read position within the record's data.
uint32_t RecordPosition(const Wpg2ImportState* st);
// Moves to an offset within the record's data (backwards too).
int16_t SeekInRecord(Wpg2ImportState* st, uint32_t position);

// A coordinate or a point in the picture's precision.
int16_t ReadCoordinate(Wpg2ImportState* st, double* v);
int16_t ReadPoint(Wpg2ImportState* st, Pt* p);
int16_t ReadPoints(Wpg2ImportState* st, Pt* points, uint32_t count);
// Bytes that one point takes in the file.
uint32_t PointBytes(const Wpg2ImportState* st);

// Converts a coordinate to the 16-bit integer a 16-bit picture sends:
// truncated toward zero and clamped to -32768..32767 (NaN gives 0).
int16_t ClampToInt16(double v);
// The slot of a point in the picture's precision.
PVPoint ToSlot(const Wpg2ImportState* st, Pt p);

}  // namespace wpg2
