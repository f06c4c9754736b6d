/*
 * Ties a store, a trace and the host's memory and streams together for one conversion. Failures
 * from the store and the streams arrive through callbacks into Fail, which collects them without
 * stopping the work.
 */
#include "host/driver/conversion.h"

namespace qphost {
namespace conversion_detail {

Conversion* current = nullptr;

}  // namespace conversion_detail

Conversion::Conversion(const HostOptions& options, Store* store, std::vector<std::string>* trace,
                       bool exporting)
    : options_(options),
      store_(store),
      trace_(trace),
      streams_(options.appDir, [this](const std::string& what) { Fail(what); }) {
    store_->SetFailureSink([this](const std::string& what) { Fail(what); });
    store_->SetBaseFoundry(options.baseFoundry);
    store_->BeginConversion(exporting);
    memory_.FailAt(options.failCallNewAt);
}

Conversion::~Conversion() {
    // The callback captures `this`, and the store is not owned here and may live on, so it must
    // let go of it.
    store_->SetFailureSink(nullptr);
    streams_.CloseAll();
}

void Conversion::Fail(const std::string& what) { failures_.push_back(what); }

void Conversion::AddTrace(std::string line) {
    if (tracing()) trace_->push_back(std::move(line));
}

void Conversion::CheckSelection(const char* entryPoint) {
    if (store_->Depth() == 0) return;
    Fail("selection depth " + std::to_string(store_->Depth()) + " after " + entryPoint);
    store_->ResetSelection();
}

void Conversion::CheckLeaks(const char* entryPoint) {
    if (memory_.LiveCount() == 0) return;
    // Reported before ReleaseAll, while the counts still describe what was left.
    Fail(std::to_string(memory_.LiveCount()) + " CBCallNew block(s) of " +
         std::to_string(memory_.LiveBytes()) + " bytes not freed after " + entryPoint);
    memory_.ReleaseAll();
}

ScopedConversion::ScopedConversion(Conversion* c) : previous_(conversion_detail::current) {
    conversion_detail::current = c;
}
// Restoring the previous pointer, not null, lets scopes nest; they must end in reverse order.
ScopedConversion::~ScopedConversion() { conversion_detail::current = previous_; }

}  // namespace qphost
