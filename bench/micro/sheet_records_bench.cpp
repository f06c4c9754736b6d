// The worksheet record reader and its 2,048-byte buffered file I/O over a
// hand-built KQ3 worksheet of labels, numbers, integers and formulas: byte
// by byte and record by record, opened as the filter opens its worksheet
// (the table under a global handle, CheckFileOut). Over the in-memory
// stream of the worksheet tests and over the host's own file streams.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/micro/file_streams.h"
#include "celsiokq3/file_io.h"
#include "celsiokq3/record.h"
#include "tests/celsiokq3/fake_streams.h"
#include "tests/kq3/sheet_writer.h"
#include "win16/win16.h"

using namespace kq3;

namespace {

// A worksheet of `cells` cells, eight to a row.
const std::vector<uint8_t>& Sheet(size_t cells) {
    // Sheets already built, by cell count, so that repeated runs of a benchmark don't build them
    // again. The returned reference holds until a call with a new count, when emplace_back may
    // move the elements.
    static std::vector<std::pair<size_t, std::vector<uint8_t>>> made;
    for (auto& m : made)
        if (m.first == cells) return m.second;
    kq3test::SheetWriter w;
    w.GlobalFormat(0, kq3test::fmt::Fixed(2));
    for (size_t i = 0; i < cells; ++i) {
        // The cell index gives row and column: i = 19 is row 2, column 3, and so the number
        // 1234.5678 + 19 = 1253.5678. The largest sheet here, 100000 cells, has 12500 rows, well
        // within 16 bits.
        const kq3test::Addr at{0, static_cast<uint16_t>(i / 8), static_cast<uint8_t>(i % 8)};
        switch (i % 8) {
        case 0: w.Label(at, "Item " + std::to_string(i / 8)); break;
        case 1: w.Label(at, "Warehouse north", 0x22); break;
        // The remainder keeps the value within int16_t for large sheets: i = 40002 gives 2.
        case 2: w.Integer(at, static_cast<int16_t>(i % 1000)); break;
        case 3: w.Number(at, 1234.5678 + static_cast<double>(i)); break;
        case 4: w.Number(at, -0.001 * static_cast<double>(i)); break;
        case 5: w.Formula(at, 42.0 + static_cast<double>(i)); break;
        // In this column i is even already, so the mask only cuts it to 16 bits: i = 65542 gives
        // 6.
        case 6: w.SmallNumber(at, static_cast<uint16_t>(i & 0xFFFE)); break;
        default: w.FormulaString(at, "total"); break;
        }
    }
    w.End();
    made.emplace_back(cells, w.bytes());
    return made.back().second;
}

// The table under a global handle, the worksheet opened through it.
struct Opened {
    // The global block gets its own copy of the table, but the StreamObj in it still points to the
    // caller's stream, which must outlive this object. The block is filled and unlocked before the
    // reader is given its handle.
    explicit Opened(const STREAMCALLBACKS& table) {
        handle = GlobalAlloc(GHND, sizeof table);
        std::memcpy(GlobalLock(handle), &table, sizeof table);
        GlobalUnlock(handle);
        io = std::make_unique<CMyFileIO>(handle);
        ok = io->CheckFileOut() == CMyFileIO::kFileOk;
    }
    // The reader goes before the block that its handle names. Left to the member destructors, it
    // would be destroyed only after GlobalFree.
    ~Opened() {
        io.reset();
        GlobalFree(handle);
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    HGLOBAL handle = 0;
    std::unique_ptr<CMyFileIO> io;
    bool ok = false;
};

// The member order matters: table takes the address of stream, and file copies table. Destruction
// runs the other way, so the reader is gone before the stream it reads.
struct MemorySheet {
    explicit MemorySheet(const std::vector<uint8_t>& bytes) : stream(Stream(bytes)), table(wsfake::Table(&stream)), file(table) {}
    static wsfake::MemStream Stream(const std::vector<uint8_t>& bytes) {
        wsfake::MemStream m;
        m.data = bytes;
        return m;
    }
    wsfake::MemStream stream;
    STREAMCALLBACKS table;
    Opened file;
};

// doc comes first so that it is destroyed last: the reader is torn down while Files() is still set
// and the temporary file still exists.
struct FileSheet {
    explicit FileSheet(const std::vector<uint8_t>& bytes) : doc(bytes), file(*doc.table()) {}
    micro::FileDocument doc;
    Opened file;
};

// Sheet_ is MemorySheet or FileSheet; the body needs only a constructor from the bytes and a
// member `file`.
template <class Sheet_>
void BM_GetByte(benchmark::State& st) {
    const std::vector<uint8_t>& bytes = Sheet(static_cast<size_t>(st.range(0)));
    Sheet_ sheet(bytes);
    if (!sheet.file.ok) {
        st.SkipWithError("the worksheet did not open");
        return;
    }
    CMyFileIO& io = *sheet.file.io;
    for (auto _ : st) {
        // Each iteration reads the whole sheet from its start, so the rewind is part of the
        // measured time.
        io.SeekToBegin();
        uint32_t sum = 0;
        for (size_t i = 0; i < bytes.size(); ++i) {
            uint8_t b = 0;
            io.GetNumberOfBytes(&b, 1);
            sum += b;
        }
        // Uses the sum, so that the compiler can't drop the additions as dead code.
        benchmark::DoNotOptimize(sum);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(bytes.size()));
}

template <class Sheet_>
void BM_GetRecords(benchmark::State& st) {
    const std::vector<uint8_t>& bytes = Sheet(static_cast<size_t>(st.range(0)));
    Sheet_ sheet(bytes);
    if (!sheet.file.ok) {
        st.SkipWithError("the worksheet did not open");
        return;
    }
    // The reader is only lent to rec; the unique_ptr in sheet.file keeps owning it.
    CCelsioRecord rec(sheet.file.io.get());
    int64_t records = 0;
    for (auto _ : st) {
        rec.RewindRecordFile();
        uint32_t sum = 0;
        // The loop stops as soon as no record is returned, so HadReadError is asked after it to
        // tell a failed read from the ordinary end.
        while (rec.GetNextRecord()) {
            ++records;
            sum += rec.GetRecordType() + rec.GetWordFromInformation(1);
        }
        benchmark::DoNotOptimize(sum);
        if (rec.HadReadError()) st.SkipWithError("a record did not read");
    }
    rec.SetRecordFile(nullptr);  // the stream stays its opener's
    // records has been counted over all iterations and is passed as it is, while the byte count is
    // one sheet's size times the iterations.
    st.SetItemsProcessed(records);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(bytes.size()));
}

}  // namespace

// The arguments are cell counts, not bytes or records: 1000 makes 125 rows of eight cells.
BENCHMARK_TEMPLATE(BM_GetByte, MemorySheet)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GetRecords, MemorySheet)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GetByte, FileSheet)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_GetRecords, FileSheet)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
