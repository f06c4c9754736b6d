// Output, progress and error services shared by the graphics readers:
// the output device and picture, the host's status callback (start,
// passes, progress, errors), the rendering library's pending error mapped
// to a filter error, colour table, font list, device window, and small
// memory routines. Every routine takes the setup block and uses its
// picture handle, callback block and progress fields.
#pragma once

#include <cstdint>

#include "pvgdi/pvgdi9.h"
#include "wpg/setup.h"

namespace wpg {

// Filter errors: 16-bit codes reported to the host and returned by the
// shell routines and the readers (0xFFE9 travels as int16_t -23).
enum : int16_t {
    kFilterOk = 0,
    kErrInputOpen = 7,          // the input cannot be opened
    kErrFontList = 9,           // the rendering library refused the font list
    kErrRead = 14,              // read or seek error, a read past the record, other library resource failure
    kErrBitmapDepth = 22,       // bitmap depth not 1, 2, 4 or 8 (WPG1)
    kErrNoMemory = 27,
    kErrCancelled = 61,         // cancelled by the host
    kErrUnsupportedBitmap = 3842,  // bitmap depth or run-length unit not supported
    kErrNotThisFormat = static_cast<int16_t>(0xFFE9),  // not a picture of this format, or a refused record type
    kErrNoSetup = 5315,
    kErrBusy = 5355,
};

// Filter error of a library error raised by element.
int16_t LibraryErrorMap(uint16_t libraryError, uint16_t element);
// Severity NotifyHostError attaches to a filter error.
uint16_t ErrorSeverity(int16_t error);

// One call of the host's status callback (callback id of the callback
// block, context word, then kind, code, a, b, c and the arguments).
// Returns 0, or 61 when the callback answers non-zero. An unknown
// callback id is no host: 0.
int16_t CallHost(uint32_t callback, uint16_t context, uint16_t kind, uint16_t code, uint16_t a,
                 uint16_t b, uint16_t c, const int32_t* args);

// Start of the import (kind 0, code -1, progress start and end).
int16_t ReportStart(FilterSetup* setup);
// Start of pass 1 (code -3) or 2 (code -4).
int16_t ReportPass(FilterSetup* setup, uint16_t pass);
// The progress percentage (kind 0, code 0).
int16_t ReportProgress(FilterSetup* setup);
// Error call: kind 3, the error, severity, ten 32-bit arguments (null: zeros).
int16_t NotifyHostError(FilterSetup* setup, int16_t error, const int32_t* args);
// Up to ten arguments (the rest 0). Returns 0 or 61.
int16_t ReportError(FilterSetup* setup, int16_t error, const int32_t* args = nullptr, uint16_t count = 0);
// Reports error and returns it: `return RaiseError(setup, kErrRead);`.
int16_t RaiseError(FilterSetup* setup, int16_t error);

// The mapped pending error of the picture, 0 when none (not cleared).
// pair, when not null, receives the library's pair.
int16_t FetchLibraryError(FilterSetup* setup, PVErrorPair* pair);
// ReportProgress (a cancel gives 61); else a pending library error is
// cleared and returned (not reported).
int16_t CheckProgress(FilterSetup* setup);

// The output device and picture. Each reports the error it finds and returns it.
int16_t OpenOutput(FilterSetup* setup);
int16_t EndOutput(FilterSetup* setup);
int16_t BeginPicture(FilterSetup* setup, const char* name);
int16_t BeginPictureBody(FilterSetup* setup);
int16_t EndPicture(FilterSetup* setup);

// Length of the input stream (the stream's position is kept); -1 when
// it cannot be measured.
int32_t GetInputLength(PVSTREAM stream);
// n bytes of the input into out, however many reads that takes; false when
// the input ends or fails first.
bool ReadInputBytes(PVSTREAM stream, uint8_t* out, uint32_t n);
// Stores the input length in the setup block (0 when it cannot be measured).
void MeasureInput(PVSTREAM stream, FilterSetup* setup);
// Progress percentage = position x 100 / input length, in 64 bits,
// within 0 to 100 (0 for an empty or unmeasured input).
void UpdateProgress(PVSTREAM stream, FilterSetup* setup);
uint16_t ProgressPercent(int64_t position, uint32_t length);

int16_t SetBackgroundColour(FilterSetup* setup, const uint8_t rgb[3]);
// count R, G, B triples from start; entries past index 255 are dropped.
int16_t SendColourTable(FilterSetup* setup, uint16_t start, uint16_t count, const uint8_t* rgb);
// names: count face names from the picture, mapped through the profile's
// font table; count 0: the profile's Windows faces. At most 32 declared.
int16_t DeclareFontList(FilterSetup* setup, uint16_t count, const char* const* names);
// Device window (0, 0, |x2 - x1| + 1, |y2 - y1| + 1), clamped to 16 bits.
int16_t SetCoordinateMapping(FilterSetup* setup, double x1, double y1, double x2, double y2);

// A locked, zero-filled block of at least 1 byte, or null (no memory, or
// above the layer's cap).
void* LocalBlockAlloc(uint32_t size);
// Frees a block of LocalBlockAlloc and clears the pointer; null is left alone.
void LocalBlockFree(void*& block);
template <typename T>
void LocalBlockFree(T*& block) {
    void* p = block;
    LocalBlockFree(p);
    block = nullptr;
}

// Half away from zero, clamped to the 16-bit range (NaN gives 0).
int16_t NearestInteger(double value);
// Truncated toward zero, clamped to the 16-bit range (NaN gives 0).
int16_t ClampToInt16(double value);

}  // namespace wpg
