// bench_kq3gen: writes a large KQ3 worksheet for the benchmarks.
//
//   bench_kq3gen CELLS OUT.kq3
//
// Exactly CELLS cells, row by row over 20 columns (more when the rows would
// run out): a heading row of labels, then per row an item label, a region
// label, and numbers, every fifth column a label, the numbers real values
// and small integers. The last cell is the label QPBENCHEND. The bytes
// depend only on CELLS.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/gen/prng.h"
#include "tests/kq3/sheet_writer.h"

namespace {

using kq3test::Addr;
using kq3test::SheetWriter;
using qpbench::Prng;

constexpr uint64_t kMaxRows = 65536;
constexpr uint64_t kMaxColumns = 256;
constexpr uint64_t kMaxCells = kMaxRows * kMaxColumns;

const char* const kRegions[] = {"North", "South", "East", "West", "Central", "Coast", "Hills", "Valley"};
const char* const kStates[] = {"open", "closed", "pending", "shipped", "held"};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_kq3gen CELLS OUT.kq3\n");
        return 2;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long long cells = std::strtoull(argv[1], &end, 10);
    if (errno != 0 || end == argv[1] || *end != '\0' || argv[1][0] == '-' || cells == 0 || cells > kMaxCells) {
        std::fprintf(stderr, "bench_kq3gen: CELLS must be a whole number from 1 to %llu\n",
                     static_cast<unsigned long long>(kMaxCells));
        return 2;
    }
    uint64_t columns = 20;
    while (columns < kMaxColumns && (cells + columns - 1) / columns > kMaxRows) ++columns;

    Prng rng(qpbench::kSeed);
    SheetWriter w(SheetWriter::kKQ3);
    w.GlobalFormat(0, kq3test::fmt::Fixed(2));
    for (uint64_t n = 0; n < cells; ++n) {
        const Addr at{0, static_cast<uint16_t>(n / columns), static_cast<uint8_t>(n % columns)};
        const uint64_t col = n % columns;
        if (n + 1 == cells) {
            w.Label(at, "QPBENCHEND");
        } else if (at.row == 0) {
            w.Label(at, "Column " + std::to_string(col + 1), 0x5E);
        } else if (col == 0) {
            w.Label(at, "Item " + std::to_string(at.row));
        } else if (col == 1) {
            w.Label(at, kRegions[rng.below(8)]);
        } else if (col % 5 == 0) {
            w.Label(at, kStates[rng.below(5)], 0x22);
        } else if (col % 3 == 0) {
            w.Integer(at, static_cast<int16_t>(rng.between(-5000, 5000)));
        } else {
            w.Number(at, static_cast<double>(rng.between(-10000000, 10000000)) / 100.0);
        }
    }
    w.End();
    if (!w.WriteTo(argv[2])) {
        std::fprintf(stderr, "bench_kq3gen: cannot write %s\n", argv[2]);
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
