// The library's test interface: the element log of each picture, the calls
// made to the status callback, the last metafile, and the hooks that make
// the library fail, cancel or answer in a chosen way.
//
// The log has one line per call on a picture, in call order:
//
//   <number> <NAME> <arguments>            e.g. 1035 RECTANGLE (100,100) (900,500)
//   ! <number> <NAME> <what is wrong>      a strict-check mark or a failure
//
// Arguments, separated by single blanks, in call order: integers in
// decimal; reals as printf "%.6g"; points as (x,y), their coordinates
// integers or reals by the picture's VDC type; point lists as the count
// followed by the points; strings in double quotes with \" \\ and \xHH for
// bytes outside 0x20-0x7E; colour-table entries as (r,g,b); byte data
// (pattern rows, escape records other than -45/-47, cell arrays) as
// "bytes=N" followed by the bytes in hexadecimal when N <= 64, otherwise by
// "fnv=XXXXXXXX" (32-bit FNV-1a of the bytes). GET PENDING ERROR and CLEAR
// PENDING ERROR are not logged.
//
// Marks: a primitive outside the picture body; segments, figures or a
// bitmap still open at END PICTURE (or at DESTROY PICTURE when the picture
// was not ended); an END without its BEGIN; a cell array whose data size
// does not match nx, ny and depth, or whose width, depth or rows do not
// match its bitmap; a bitmap whose rows do not add up to its height; a
// colour table past index 255; a fill with an undefined pattern index
// (once per index); every failure of an element ("error N").
//
// The library keeps every line, the elements of destroyed pictures, the
// status calls and the last metafile once a test has called reset() or set
// a hook; before that
// (a normal run) it keeps only the marks, and drops a picture's elements
// once its metafile is built or it is destroyed.
//
// When the environment variable PVGDI9_LOG names a file, the lines are
// also written there (the file is emptied the first time the process
// writes to it; pictures follow one another, each starting with its
// CREATE PICTURE line).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pvgdi/picture_model.h"

#pragma GCC visibility push(default)

namespace pvgdi::test {

struct LogLine {
    uint16_t number = 0;
    std::string name;
    std::string text;  // the arguments, or what a mark says
    bool mark = false;
    std::string line() const;
};

// ---- logs -----------------------------------------------------------------------
// The logs of the pictures created since the last reset (at most the last
// 32), oldest first; a picture's log stays available after it is destroyed.
std::vector<std::vector<LogLine>> pictureLogs();
std::vector<LogLine> lastPictureLog();        // empty when there is none
std::vector<std::string> lastPictureLines();  // LogLine::line() of each
std::vector<std::string> lastPictureMarks();  // the mark lines only
// The recorded model of the last picture.
Picture lastPictureModel();

// ---- status callback ---------------------------------------------------------------
struct StatusCall {
    uint16_t context, kind, code, a, b, c;
    std::vector<int32_t> args;  // the ten arguments, when a pointer was given
    int16_t answer;
};
std::vector<StatusCall> statusCalls();  // since the last reset

// ---- output ------------------------------------------------------------------------
// The bytes of the last metafile built by CLOSE DEVICE (empty when none).
std::vector<uint8_t> lastMetafile();

// ---- hooks ---------------------------------------------------------------------------
// Clears every hook, the logs, the status calls and the last metafile.
void reset();
// The count-th call of element (counted from now, 1 = the next) fails with
// error: a pending error for elements; the returned error of OPEN DEVICE
// and CLOSE DEVICE; 0 from CREATE PICTURE. Several may be armed at once.
void failElement(uint16_t element, uint32_t count, uint16_t error);
// Every CLOSE DEVICE from now returns error and builds no metafile.
void failDeviceClose(uint16_t error);
// The count-th progress call of the status callback (kind 0, code 0;
// counted from now, 1 = the next) and every one after it answer "cancel".
void cancelAtProgress(uint32_t count);
// PREFERENCES ESCAPE code 4 answers this busy word for every handle.
void setBusyWord(uint16_t word);
// LIBRARY VERSION answers this (0: the library's own).
void setVersion(uint32_t version);
// INQUIRE ELEMENT answers this for (element, id); the default is 0.
void setInquiryAnswer(uint16_t element, int16_t id, int16_t answer);
// CLOSE DEVICE reports 0 units per inch.
void forceZeroUnitsPerInch(bool on);
// Live pictures, input streams and status objects, for leak checks.
uint32_t livePictures();
uint32_t liveStreams();
uint32_t liveStatuses();

}  // namespace pvgdi::test

#pragma GCC visibility pop
