// The host model's store appending to a text content as the decoded
// commands of an import drive it: text fribs, paragraph ends, runs between
// character changes (bold on and off). The content is emptied every
// `range` items, so that the cost per item can be compared between small
// and large contents.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/codec/command.h"
#include "host/model/store.h"

namespace {

using qphost::Value;

Value W(uint16_t v) { return Value::Word(v); }
Value L(uint32_t v) { return Value::Long(v); }
Value S(const std::string& s) { return Value::String(s); }

constexpr uint32_t kPt = 65536;

// A store with one text content selected for writing under 522/84.
class Content {
public:
    Content() { Open(); }

    uint16_t Run(uint16_t verb, std::vector<Value> args = {}) {
        qphost::Command c;
        c.blockType = verb == 1 || verb == 2 ? 1 : 2;
        c.verb = verb;
        c.args = std::move(args);
        responses_.clear();
        return store_->Execute(c, &responses_);
    }
    // Ready-made commands, so that building them is not measured.
    uint16_t Execute(const qphost::Command& c) {
        responses_.clear();
        return store_->Execute(c, &responses_);
    }

    void Open() {
        store_ = std::make_unique<qphost::Store>();
        store_->SetFailureSink([this](const std::string& f) {
            if (failure_.empty()) failure_ = f;
        });
        Run(21, {W(18)});
        const std::string name = responses_.empty() ? std::string() : responses_[0].text;
        Run(1, {W(522)});
        Run(1, {W(84)});
        ok_ = Run(1, {W(18), S(name)}) == 1;
        name_ = name;
    }
    size_t Fribs() const {
        const std::vector<qphost::Frib>* fribs = store_->ContentFribs(name_);
        return fribs ? fribs->size() : 0;
    }
    bool ok() const { return ok_ && failure_.empty(); }
    const std::string& failure() const { return failure_; }

private:
    std::unique_ptr<qphost::Store> store_;
    std::vector<Value> responses_;
    std::string name_;
    std::string failure_;
    bool ok_ = false;
};

qphost::Command Make(uint16_t verb, std::vector<Value> args = {}) {
    qphost::Command c;
    c.blockType = verb == 1 || verb == 2 ? 1 : 2;
    c.verb = verb;
    c.args = std::move(args);
    return c;
}

// Runs `step` once per iteration; every `per` iterations the content is
// made anew outside the timing.
template <class Step>
void Appending(benchmark::State& st, Step step, int64_t itemsPerStep, int64_t bytesPerStep) {
    auto content = std::make_unique<Content>();
    if (!content->ok()) {
        st.SkipWithError("no content");
        return;
    }
    const int64_t per = st.range(0);
    int64_t done = 0;
    for (auto _ : st) {
        step(*content);
        if (++done == per) {
            st.PauseTiming();
            if (!content->ok()) st.SkipWithError(content->failure().c_str());
            content = std::make_unique<Content>();
            done = 0;
            st.ResumeTiming();
        }
    }
    if (!content->ok()) st.SkipWithError(content->failure().c_str());
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations()) * itemsPerStep);
    if (bytesPerStep) st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * bytesPerStep);
}

const std::string kRun = "The quick brown fox jumps over the lazy dog while the report is read. ";

// One text frib.
void BM_AppendText(benchmark::State& st) {
    const qphost::Command text = Make(16, {S(kRun)});
    Appending(st, [&](Content& c) { c.Execute(text); }, 1, static_cast<int64_t>(kRun.size()));
}

// A paragraph: a tab, three text fribs, the paragraph end.
void BM_AppendParagraph(benchmark::State& st) {
    const qphost::Command tab = Make(48);
    const qphost::Command text = Make(16, {S(kRun)});
    const qphost::Command para = Make(35);
    Appending(st,
              [&](Content& c) {
                  c.Execute(tab);
                  for (int i = 0; i < 3; ++i) c.Execute(text);
                  c.Execute(para);
              },
              5, 3 * static_cast<int64_t>(kRun.size()));
}

// A bold word amid plain text: the font selected, bold and size set, the
// run, bold reverted, the rest of the line.
void BM_AppendFormattedRun(benchmark::State& st) {
    const qphost::Command font = Make(1, {W(28), W(1)});
    const qphost::Command deselect = Make(2);
    const qphost::Command boldOn = Make(9, {W(31), W(1)});
    const qphost::Command size = Make(9, {W(30), L(12 * kPt)});
    const qphost::Command boldOff = Make(65, {W(31)});
    const qphost::Command word = Make(16, {S("again")});
    const qphost::Command text = Make(16, {S(kRun)});
    Appending(st,
              [&](Content& c) {
                  c.Execute(font);
                  c.Execute(boldOn);
                  c.Execute(size);
                  c.Execute(deselect);
                  c.Execute(word);
                  c.Execute(font);
                  c.Execute(boldOff);
                  c.Execute(deselect);
                  c.Execute(text);
              },
              2, static_cast<int64_t>(kRun.size() + 5));
}

}  // namespace

BENCHMARK(BM_AppendText)->Arg(1000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_AppendParagraph)->Arg(200)->Arg(20000)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_AppendFormattedRun)->Arg(500)->Arg(50000)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
