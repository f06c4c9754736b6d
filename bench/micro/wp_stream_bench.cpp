// The WordPerfect core's stream layer reading a 5.1 document area: byte by
// byte, in blocks, and code by code with the function-code objects framing
// each code the way the document-area reader does. Over the in-memory host
// stream of the filter's tests and over the host's own file streams.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/micro/file_streams.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "win16/win16.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

// A document of about `size` bytes: paragraphs of plain text with bold and
// italic runs, tabs, soft returns and a font change now and then.
const std::vector<uint8_t>& Document(size_t size) {
    static std::vector<std::pair<size_t, std::vector<uint8_t>>> made;
    for (auto& m : made)
        if (m.first == size) return m.second;
    wp5rec::Body block;
    for (int p = 0; p < 8; ++p) {
        if (p % 4 == 0) block.fontChange(static_cast<uint8_t>(p % 3), 12);
        block.tab(1800).text("The quick brown fox jumps over the lazy dog, ");
        block.with(wp5rec::kAttrBold, "again").text(" and ");
        block.with(wp5rec::kAttrItalic, "again").single(wp5rec::kSoftReturn);
        block.text("while the report of the committee is read aloud to all who came.");
        block.extendedChar(1, 23).hardReturn();
    }
    wp5rec::Body body;
    body.leftRightMargins(1200, 1200).justification(wp5rec::kJustifyFull);
    while (body.bytes.size() < size) body.raw(block);
    made.emplace_back(size, wp5rec::Assemble({}, body));
    return made.back().second;
}

uint32_t DocumentAreaOffset(const std::vector<uint8_t>& file) {
    return static_cast<uint32_t>(file[4] | (file[5] << 8) | (file[6] << 16) | (static_cast<uint32_t>(file[7]) << 24));
}

// ---- reading ----------------------------------------------------------------------------------

// Every byte of the document area through ReadByte; the bytes read.
uint64_t ReadAreaBytes(CWPStream& s) {
    s.SeekToDocumentArea();
    uint64_t n = 0;
    uint32_t sum = 0;
    for (;;) {
        uint8_t b = 0;
        if (!s.ReadByte(&b)) break;
        sum += b;
        ++n;
    }
    benchmark::DoNotOptimize(sum);
    return n;
}

// The document area in blocks of `block` bytes; the bytes read.
uint64_t ReadAreaBlocks(CWPStream& s, uint32_t block) {
    std::vector<uint8_t> buffer(block);
    s.SeekToDocumentArea();
    uint64_t n = 0;
    for (;;) {
        const uint32_t got = s.Read(buffer.data(), block);
        benchmark::DoNotOptimize(buffer.data());
        n += got;
        if (got < block) break;
    }
    return n;
}

// Code by code as the document-area reader frames them: the code byte, a
// code object of its kind, its data read, the input put at the code's end.
// The characters and codes met.
uint64_t ReadAreaCodes(CWPStream& s) {
    s.SeekToDocumentArea();
    uint64_t items = 0;
    uint32_t sum = 0;
    for (;;) {
        uint8_t b = 0;
        if (!s.ReadByte(&b)) break;
        ++items;
        if (b >= 0x20 && b <= 0x7E) {
            sum += b;
            continue;
        }
        CWPReadCode read(b);
        CWPCode& code = read.Code();
        const uint32_t codeStart = s.Tell() - 1;
        if (!code.ReadData()) break;
        if (code.cpData != nullptr && code.cAvailable > 0) sum += code.cpData[0];
        uint32_t codeEnd = codeStart + 1;
        if (code.cKind == CWPCode::kVariable)
            codeEnd += 3u + code.cDataLength;
        else if (code.cKind == CWPCode::kFixed)
            codeEnd += code.cDataLength;
        if (s.Tell() < codeEnd && !s.IsAtEnd()) s.Seek(codeEnd);
    }
    benchmark::DoNotOptimize(sum);
    return items;
}

// ---- over the in-memory host stream -----------------------------------------------------------

// A conversion whose input is the document on the tests' in-memory host.
struct MemoryConversion {
    explicit MemoryConversion(const std::vector<uint8_t>& file)
        : host(), state((host.document->data = file, &host.info), CWPState::kModeImport) {
        ok = state.cpStream != nullptr && state.cpStream->Open() == 0;
        if (ok) state.cpStream->SetDocumentAreaOffset(DocumentAreaOffset(file));
        SetWPState(&state);
    }
    ~MemoryConversion() { SetWPState(nullptr); }
    CWPStream* stream() { return state.cpStream; }
    wp5test::TestHost host;
    CWPState state;
    bool ok = false;
};

// The same over the host's file streams, handed over as the host hands its
// table: under a global handle in the filter information.
struct FileConversion {
    explicit FileConversion(const std::vector<uint8_t>& file) : doc(file), info(nullptr, 0, 0) {
        handle = GlobalAlloc(GHND, sizeof(STREAMCALLBACKS));
        std::memcpy(GlobalLock(handle), doc.table(), sizeof(STREAMCALLBACKS));
        GlobalUnlock(handle);
        info.chStreamCallbacks = handle;
        state = std::make_unique<CWPState>(&info, CWPState::kModeImport);
        ok = doc.ok() && state->cpStream != nullptr && state->cpStream->Open() == 0;
        if (ok) state->cpStream->SetDocumentAreaOffset(DocumentAreaOffset(file));
        SetWPState(state.get());
    }
    ~FileConversion() {
        SetWPState(nullptr);
        state.reset();
        GlobalFree(handle);
    }
    CWPStream* stream() { return state->cpStream; }
    micro::FileDocument doc;
    CFilterInformation info;
    HGLOBAL handle = 0;
    std::unique_ptr<CWPState> state;
    bool ok = false;
};

template <class Conversion>
CWPStream* Input(Conversion& c, benchmark::State& st) {
    if (!c.ok) st.SkipWithError("the document stream did not open");
    return c.ok ? c.stream() : nullptr;
}

template <class Conversion>
void BM_ReadByte(benchmark::State& st) {
    const std::vector<uint8_t>& file = Document(static_cast<size_t>(st.range(0)));
    Conversion c(file);
    CWPStream* s = Input(c, st);
    if (!s) return;
    uint64_t bytes = 0;
    for (auto _ : st) bytes += ReadAreaBytes(*s);
    st.SetBytesProcessed(static_cast<int64_t>(bytes));
}

template <class Conversion>
void BM_ReadBlocks(benchmark::State& st) {
    const std::vector<uint8_t>& file = Document(static_cast<size_t>(st.range(0)));
    Conversion c(file);
    CWPStream* s = Input(c, st);
    if (!s) return;
    uint64_t bytes = 0;
    for (auto _ : st) bytes += ReadAreaBlocks(*s, static_cast<uint32_t>(st.range(1)));
    st.SetBytesProcessed(static_cast<int64_t>(bytes));
}

template <class Conversion>
void BM_ReadCodes(benchmark::State& st) {
    const std::vector<uint8_t>& file = Document(static_cast<size_t>(st.range(0)));
    Conversion c(file);
    CWPStream* s = Input(c, st);
    if (!s) return;
    uint64_t items = 0;
    for (auto _ : st) items += ReadAreaCodes(*s);
    st.SetItemsProcessed(static_cast<int64_t>(items));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) *
                         static_cast<int64_t>(file.size() - DocumentAreaOffset(file)));
}

}  // namespace

BENCHMARK_TEMPLATE(BM_ReadByte, MemoryConversion)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReadBlocks, MemoryConversion)->Args({1 << 20, 512})->Args({1 << 20, 4096})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReadCodes, MemoryConversion)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReadByte, FileConversion)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReadBlocks, FileConversion)->Args({1 << 20, 4096})->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ReadCodes, FileConversion)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
