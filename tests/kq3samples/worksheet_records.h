// The record frames of a worksheet (or side file) as the tests see them:
// u16 type, u16 payload length, payload, little-endian. Used to cut real
// files at their record boundaries and to know which cells a prefix holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/kq3samples/sheet_cells.h"

namespace kq3samples {

struct RecordSpan {
    size_t offset = 0;  // of the type word
    uint16_t type = 0;
    uint16_t length = 0;
    size_t End() const { return offset + 4 + length; }
};

constexpr uint16_t kEndOfFile = 0x01;

// The records from the start of `bytes` up to and including the first
// end-of-file record; the walk stops early at a frame that does not fit in
// what is left.
std::vector<RecordSpan> WalkRecords(const std::string& bytes);

// Offset just after the first end-of-file record of the record chain from
// the start; the size of `bytes` when the chain breaks off first. The fuzz
// target gives what follows to the side file, and so does the replay of its
// findings.
size_t AfterEndOfFile(const std::string& bytes);

// Record types that put a value into a cell: label, number, small number,
// formula, formula string.
bool IsValueCell(uint16_t type);

// The (row, column) of a value-cell record on worksheet 0; false for another
// record or another worksheet.
bool CellOfRecord(const std::string& bytes, const RecordSpan& r, CellKey* cell);

// Cut points of a file of these records: every record boundary (0, each
// record's end), and inside records one byte into the header, right after
// the header and one byte before the end of the payload, for every
// `insideEvery`-th record and every value-cell record kept. Within a run of more
// than 2 x `runEdge` records of one type (8,000 number-format rows in a
// row), where each boundary takes the same path, only the first and last
// `runEdge` boundaries and every `runStride`-th between them are cut;
// `runEdge` 0 keeps every boundary.
struct CutPlan {
    size_t insideEvery = 0;
    size_t runEdge = 0;
    size_t runStride = 1;
};
std::vector<size_t> CutPoints(const std::string& bytes, const CutPlan& plan);

// Cells of worksheet 0 and which of them the first `cut` bytes hold:
// `any` those with at least one whole record before the cut, `whole` those
// all of whose records (a formula and the string that follows it) lie
// before the cut.
struct PrefixCells {
    std::set<CellKey> any;
    std::set<CellKey> whole;
};
PrefixCells CellsBefore(const std::string& bytes, size_t cut);

}  // namespace kq3samples
