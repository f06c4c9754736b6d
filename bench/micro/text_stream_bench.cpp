// The framework's import text stream as a filter drives it: characters
// added one by one (or in runs) with paragraph ends and tabs among them,
// flushed by the buffer filling up and by Send. Against the in-process host
// (a session on its store: every run and code a command block decoded and
// executed), and against a sink host that answers every block at once, so
// that the framework's own share shows.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/change.h"
#include "blackbox/globals.h"
#include "blackbox/text.h"
#include "blackbox/wire/callbacks.h"
#include "host/qphost.h"
#include "win16/win16.h"

namespace {

// One page of about 4 KiB: paragraphs of five lines, a tab at each start.
const std::vector<uint8_t>& Page() {
    static const std::vector<uint8_t> page = [] {
        const std::string line = "The quick brown fox jumps over the lazy dog while the report is read. ";
        std::vector<uint8_t> p;
        while (p.size() < 4000) {
            p.push_back(TAB);
            for (int i = 0; i < 5; ++i) p.insert(p.end(), line.begin(), line.end());
            p.push_back(PARA_END);
        }
        return p;
    }();
    return page;
}

// Pages put into one conversion before it is ended and a new one begun, so
// that the model stays of a realistic size.
constexpr int kPagesPerConversion = 256;

// ---- against the host -------------------------------------------------------------------------

class HostImport {
public:
    HostImport() { Begin(); }
    ~HostImport() { End(); }
    HostImport(const HostImport&) = delete;
    HostImport& operator=(const HostImport&) = delete;

    void Begin() {
        session_ = std::make_unique<qphost::Session>(host_, true);
        bb_ = std::make_unique<CFBlackBox>(session_->Window(), session_->ParamBlock(), 0, 1);
        BLACKBOX = bb_.get();
        bb_->Init();
        text_ = bb_->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
    }
    // The session's check failures.
    std::vector<std::string> End() {
        if (!session_) return {};
        if (text_) bb_->EndTextStream();
        text_ = nullptr;
        bb_.reset();
        BLACKBOX = nullptr;
        std::vector<std::string> failures = session_->Finish();
        session_.reset();
        host_.ClearDocument();
        return failures;
    }
    CFText* text() const { return text_; }

private:
    qphost::Host host_;
    std::unique_ptr<qphost::Session> session_;
    std::unique_ptr<CFBlackBox> bb_;
    CFText* text_ = nullptr;
};

// ---- against a sink ---------------------------------------------------------------------------

int16_t SinkSend(CCmdLogData*) { return 1; }
void* SinkNew(uint16_t size) { return std::calloc(1, size ? size : 1); }
void SinkDelete(void* p) { std::free(p); }

// A black box whose host answers 1 to every block and writes no response;
// the main-body stream made directly, as the framework's tests make it.
class SinkImport {
public:
    SinkImport() {
        table_ = GlobalAlloc(GHND, sizeof(CMDBLKCALLBACKS));
        auto* t = static_cast<CMDBLKCALLBACKS*>(GlobalLock(table_));
        t->CBSendMessage = SinkSend;
        t->CBCallNew = SinkNew;
        t->CBCallDelete = SinkDelete;
        GlobalUnlock(table_);
        const uint8_t bytes[] = {14, 3, static_cast<uint8_t>(table_), static_cast<uint8_t>(table_ >> 8), 0};
        params_ = GlobalAlloc(GHND, sizeof bytes);
        std::memcpy(GlobalLock(params_), bytes, sizeof bytes);
        GlobalUnlock(params_);
        bb_ = std::make_unique<CFBlackBox>(&window_, params_, 0, 1);
        BLACKBOX = bb_.get();
        bb_->Init();
        text_ = std::make_unique<CFText>(CFText::kMainBody);
    }
    ~SinkImport() {
        text_.reset();
        bb_.reset();
        BLACKBOX = nullptr;
        GlobalFree(params_);
        GlobalFree(table_);
    }
    SinkImport(const SinkImport&) = delete;
    SinkImport& operator=(const SinkImport&) = delete;

    void Begin() {}
    std::vector<std::string> End() { return {}; }
    CFText* text() const { return text_.get(); }

private:
    uint16_t window_ = 1;
    HGLOBAL table_ = 0;
    HGLOBAL params_ = 0;
    std::unique_ptr<CFBlackBox> bb_;
    std::unique_ptr<CFText> text_;
};

// ---- the benchmarks ---------------------------------------------------------------------------

enum class Feed { Characters, Runs };

template <class Import, Feed feed>
void BM_TextPages(benchmark::State& st) {
    const std::vector<uint8_t>& page = Page();
    auto import = std::make_unique<Import>();
    if (import->text() == nullptr || !import->text()->HasBuffer()) {
        st.SkipWithError("no main-body text stream");
        return;
    }
    int pages = 0;
    for (auto _ : st) {
        CFText* text = import->text();
        if (feed == Feed::Characters) {
            for (uint8_t c : page) text->Add(&c, 1);
        } else {
            text->Add(page.data(), static_cast<uint32_t>(page.size()));
        }
        text->Send();
        if (++pages == kPagesPerConversion) {
            st.PauseTiming();
            const std::vector<std::string> failures = import->End();
            if (!failures.empty()) st.SkipWithError(failures.front().c_str());
            import->Begin();
            pages = 0;
            st.ResumeTiming();
        }
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(page.size()));
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(page.size()));
    const std::vector<std::string> failures = import->End();
    if (!failures.empty()) st.SkipWithError(failures.front().c_str());
}

// Characters without codes: what buffering alone costs, flushed every
// kBufferSize bytes.
template <class Import>
void BM_TextPlainCharacters(benchmark::State& st) {
    auto import = std::make_unique<Import>();
    if (import->text() == nullptr || !import->text()->HasBuffer()) {
        st.SkipWithError("no main-body text stream");
        return;
    }
    const std::string line = "The quick brown fox jumps over the lazy dog while the report is read. ";
    int pages = 0;
    for (auto _ : st) {
        CFText* text = import->text();
        for (int i = 0; i < 58; ++i)
            for (char c : line) {
                const uint8_t byte = c;
                text->Add(&byte, 1);
            }
        if (++pages == kPagesPerConversion) {
            st.PauseTiming();
            import->End();
            import->Begin();
            pages = 0;
            st.ResumeTiming();
        }
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * 58 * static_cast<int64_t>(line.size()));
    import->End();
}

}  // namespace

BENCHMARK_TEMPLATE(BM_TextPages, HostImport, Feed::Characters)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_TextPages, HostImport, Feed::Runs)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_TextPlainCharacters, HostImport)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_TextPages, SinkImport, Feed::Characters)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_TextPages, SinkImport, Feed::Runs)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_TextPlainCharacters, SinkImport)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
