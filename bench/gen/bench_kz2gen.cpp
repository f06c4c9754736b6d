// bench_kz2gen: writes a large KZ2 worksheet for the benchmarks.
//
//   bench_kz2gen CELLS OUT.kz2
//
// The cells bench_kq3gen writes for the same CELLS, drawn in the same order
// from the same generator: row by row over 20 columns (more when the rows
// would pass the 4,001 a KZ2 import takes, up to 251), a heading row of
// labels, then per row an item label, a
// region label and numbers, every fifth column a label, the numbers real
// values and small integers. Labels are label records; the numbers of a
// column go into packed column records (as many rows as fit in a record);
// every cell names the one style, which is also the default style: two
// decimals with thousands separators. The last record before the end
// is the label QPBENCHEND. The bytes depend only on CELLS.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/gen/prng.h"
#include "tests/kq3/kz2_writer.h"

namespace {

using kz2test::At;
using kz2test::Bytes;
using kz2test::Kz2Writer;
using kz2test::Packed;
using kz2test::StyleEntry;
using kz2test::StyleRef;
using qpbench::Prng;

// The rows and columns a KZ2 import takes.
constexpr uint64_t kMaxRows = 4001;
constexpr uint64_t kMaxColumns = 251;
constexpr uint64_t kMaxCells = kMaxRows * kMaxColumns;
// Rows of one packed column record: 15-byte reals after 12 bytes stay
// within the 2,044-byte payload.
constexpr uint16_t kRowsPerRecord = 120;

const char* const kRegions[] = {"North", "South", "East", "West", "Central", "Coast", "Hills", "Valley"};
const char* const kStates[] = {"open", "closed", "pending", "shipped", "held"};

const StyleRef kStyle{1, 0};

// A number of a column: its 1-based row and its entry.
struct Number {
    uint16_t row;
    Packed entry;
};

// Writes a column's numbers as packed column records of at most
// kRowsPerRecord rows each, the rows between numbers skipped (at most 31 at
// a time; a longer gap starts a new record).
void WriteColumn(Kz2Writer* w, uint16_t column, const std::vector<Number>& numbers) {
    size_t i = 0;
    while (i < numbers.size()) {
        const uint16_t first = numbers[i].row;
        std::vector<Packed> entries;
        uint16_t next = first;
        uint16_t last = first;
        while (i < numbers.size() && numbers[i].row - first < kRowsPerRecord && numbers[i].row - next <= 31) {
            Packed e = numbers[i].entry;
            e.skip = static_cast<uint8_t>(numbers[i].row - next);
            entries.push_back(e);
            last = numbers[i].row;
            next = static_cast<uint16_t>(last + 1);
            ++i;
        }
        w->PackedColumn(1, column, first, last, entries);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_kz2gen CELLS OUT.kz2\n");
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long cells = std::strtoull(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || argv[1][0] == '-' || cells == 0 || cells > kMaxCells) {
        std::fprintf(stderr, "bench_kz2gen: CELLS must be a whole number from 1 to %llu\n",
                     static_cast<unsigned long long>(kMaxCells));
        return 2;
    }
    uint64_t columns = 20;
    while (columns < kMaxColumns && (cells + columns - 1) / columns > kMaxRows) ++columns;

    Prng rng(qpbench::kSeed);
    Kz2Writer w;
    // Two decimals with thousands separators.
    w.Style(kStyle.index, {StyleEntry().u16(8, 203)});
    w.DefaultStyle(kStyle);
    std::vector<std::vector<Number>> numbers(columns);
    for (uint64_t n = 0; n < cells; ++n) {
        const uint64_t col = n % columns;
        const At at{1, static_cast<uint16_t>(n / columns + 1), static_cast<uint16_t>(col + 1)};
        if (n + 1 == cells) {
            break;  // the last label goes last
        } else if (at.row == 1) {
            w.Label(at, "Column " + std::to_string(col + 1), kStyle);
        } else if (col == 0) {
            w.Label(at, "Item " + std::to_string(at.row - 1), kStyle);
        } else if (col == 1) {
            w.Label(at, kRegions[rng.below(8)], kStyle);
        } else if (col % 5 == 0) {
            w.Label(at, kStates[rng.below(5)], kStyle);
        } else if (col % 3 == 0) {
            const int32_t v = rng.between(-5000, 5000);
            numbers[col].push_back({at.row, Packed{1, 0, kStyle, Bytes().u16(static_cast<uint16_t>(v * 2))}});
        } else {
            const double v = static_cast<double>(rng.between(-10000000, 10000000)) / 100.0;
            numbers[col].push_back({at.row, Packed{3, 0, kStyle, Bytes().ext80(v)}});
        }
    }
    for (uint64_t col = 0; col < columns; ++col) WriteColumn(&w, static_cast<uint16_t>(col + 1), numbers[col]);
    const uint64_t last = cells - 1;
    w.Label({1, static_cast<uint16_t>(last / columns + 1), static_cast<uint16_t>(last % columns + 1)}, "QPBENCHEND",
            kStyle);
    w.End();
    if (!w.WriteTo(argv[2])) {
        std::fprintf(stderr, "bench_kz2gen: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
