// Command blocks: built by the framework (a block of the command buffer's
// pool, the verb and its arguments, given back) and read by the host's
// decoder. The framework's blocks take their memory from the host's
// allocator (CBCallNew over the host memory, as the host serves it); the
// host end is a sink that answers 1, or the decoder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/logging.h"
#include "blackbox/wire/callbacks.h"
#include "blackbox/wire/command_block.h"
#include "host/codec/cmd_decoder.h"
#include "host/codec/command.h"
#include "host/memory/host_memory.h"
#include "win16/win16.h"

namespace {

qphost::HostMemory* gMemory = nullptr;
bool gDecode = false;
uint64_t gDecodedArgs = 0;

void* HostNew(uint16_t size) { return gMemory->Allocate(size); }
void HostDelete(void* p) { gMemory->Free(p); }
int16_t HostSend(CCmdLogData* block) {
    if (!gDecode) return 1;
    qphost::Command command;
    std::string reason;
    if (!qphost::DecodeCommand(*block, *gMemory, &command, &reason)) return 0;
    gDecodedArgs += command.args.size();
    return 1;
}

// A command table over the host memory, a logging holder and the command
// buffer BBCMDBUFF points at.
class Wire {
public:
    explicit Wire(bool decode) {
        gMemory = &memory_;
        gDecode = decode;
        table_ = GlobalAlloc(GHND, sizeof(CMDBLKCALLBACKS));
        auto* t = static_cast<CMDBLKCALLBACKS*>(GlobalLock(table_));
        t->CBSendMessage = HostSend;
        t->CBCallNew = HostNew;
        t->CBCallDelete = HostDelete;
        GlobalUnlock(table_);
        logging_ = std::make_unique<CFLogging>(0, table_);
        buffer_ = std::make_unique<CCmdbuff>(logging_.get());
        BBCMDBUFF = buffer_.get();
    }
    ~Wire() {
        BBCMDBUFF = nullptr;
        buffer_.reset();
        logging_.reset();
        GlobalFree(table_);
        gMemory = nullptr;
    }
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;

private:
    qphost::HostMemory memory_;
    HGLOBAL table_ = 0;
    std::unique_ptr<CFLogging> logging_;
    std::unique_ptr<CCmdbuff> buffer_;
};

const unsigned char* U(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.c_str()); }

std::string Text(size_t length) {
    std::string s;
    while (s.size() < length) s += "The quick brown fox jumps over the lazy dog. ";
    s.resize(length);
    return s;
}

// A block of `words` word arguments after the verb (beyond ten they leave
// the cache for the item data).
CCmdLog* WordBlock(int words) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kSetArray);
    for (int i = 0; block && i < words; ++i) block->PutWordArgument(static_cast<uint16_t>(i * 7));
    return block;
}

// A TEXT block: the verb and one string.
CCmdLog* TextBlock(const std::string& text) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kLoadText);
    if (block) block->PutStringArgument(U(text), 0);
    return block;
}

// SELECT(18, name): the selection of a content by name.
CCmdLog* SelectBlock(const std::string& name) {
    CCmdLog* block = NEWCOMMAND(cmdblock::kSelection, verb::kSelect);
    if (block) {
        block->PutWordArgument(18);
        block->PutStringArgument(U(name), 0);
    }
    return block;
}

// ---- building -------------------------------------------------------------------------------

void BM_BuildWords(benchmark::State& st) {
    Wire wire(false);
    const int words = static_cast<int>(st.range(0));
    for (auto _ : st) {
        CCmdLog* block = WordBlock(words);
        benchmark::DoNotOptimize(block);
        FREECOMMAND(block);
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * (words + 1));
}

void BM_BuildText(benchmark::State& st) {
    Wire wire(false);
    const std::string text = Text(static_cast<size_t>(st.range(0)));
    for (auto _ : st) {
        CCmdLog* block = TextBlock(text);
        benchmark::DoNotOptimize(block);
        FREECOMMAND(block);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(text.size()));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()));
}

// The framework's own free functions, sent to a sink: what each
// property change and selection of a filter costs on the framework's side.
void BM_SendSetProperty(benchmark::State& st) {
    Wire wire(false);
    for (auto _ : st) benchmark::DoNotOptimize(SETSIMPLEPROPERTY(31, 1));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()));
}

void BM_SendSelectDeselect(benchmark::State& st) {
    Wire wire(false);
    const unsigned char* name = reinterpret_cast<const unsigned char*>("Text1");
    for (auto _ : st) {
        benchmark::DoNotOptimize(SELECT(18, name));
        DESELECT();
    }
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * 2);
}

// ---- decoding ---------------------------------------------------------------------------------

template <class Make>
void Decode(benchmark::State& st, Make make, int64_t bytes) {
    Wire wire(false);
    CCmdLog* block = make();
    if (!block) {
        st.SkipWithError("no block");
        return;
    }
    uint64_t args = 0;
    for (auto _ : st) {
        qphost::Command command;
        std::string reason;
        if (!qphost::DecodeCommand(*block, *gMemory, &command, &reason)) {
            st.SkipWithError(reason.c_str());
            break;
        }
        args += command.args.size() + 1;
        benchmark::DoNotOptimize(command);
    }
    FREECOMMAND(block);
    st.SetItemsProcessed(static_cast<int64_t>(args));
    if (bytes) st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * bytes);
}

void BM_DecodeWords(benchmark::State& st) {
    const int words = static_cast<int>(st.range(0));
    Decode(st, [&] { return WordBlock(words); }, 0);
}

void BM_DecodeText(benchmark::State& st) {
    const std::string text = Text(static_cast<size_t>(st.range(0)));
    Decode(st, [&] { return TextBlock(text); }, static_cast<int64_t>(text.size()));
}

void BM_DecodeSelect(benchmark::State& st) {
    Decode(st, [] { return SelectBlock("Text1"); }, 0);
}

// ---- both ends --------------------------------------------------------------------------------

// A paragraph of a filter's import as blocks: select, text runs, a tab,
// the paragraph end, deselect; built, sent and decoded.
void BM_RoundTripParagraph(benchmark::State& st) {
    Wire wire(true);
    const std::string run = Text(static_cast<size_t>(st.range(0)));
    const unsigned char* name = reinterpret_cast<const unsigned char*>("Text1");
    gDecodedArgs = 0;
    for (auto _ : st) {
        SELECT(18, name);
        for (int i = 0; i < 4; ++i) {
            CCmdLog* text = TextBlock(run);
            SENDCOMMAND(text);
            FREECOMMAND(text);
            CCmdLog* tab = NEWCOMMAND(cmdblock::kCommand, verb::kTab);
            SENDCOMMAND(tab);
            FREECOMMAND(tab);
        }
        CCmdLog* para = NEWCOMMAND(cmdblock::kCommand, verb::kNewParagraph);
        SENDCOMMAND(para);
        FREECOMMAND(para);
        DESELECT();
    }
    benchmark::DoNotOptimize(gDecodedArgs);
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * 11);
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * 4 * static_cast<int64_t>(run.size()));
}

}  // namespace

BENCHMARK(BM_BuildWords)->Arg(2)->Arg(10)->Arg(40);
BENCHMARK(BM_BuildText)->Arg(16)->Arg(256)->Arg(2046);
BENCHMARK(BM_SendSetProperty);
BENCHMARK(BM_SendSelectDeselect);
BENCHMARK(BM_DecodeWords)->Arg(2)->Arg(10)->Arg(40);
BENCHMARK(BM_DecodeText)->Arg(16)->Arg(256)->Arg(2046);
BENCHMARK(BM_DecodeSelect);
BENCHMARK(BM_RoundTripParagraph)->Arg(64)->Arg(512);

BENCHMARK_MAIN();
