// Session: a conversion without a filter library.
#include <memory>

#include "host/driver/conversion.h"
#include "host/driver/handover.h"
#include "host/driver/host_impl.h"
#include "host/qphost.h"

namespace qphost {

// Owns the parts of a session. Members are declared in order of dependence, so that implicit
// destruction also drops the handover before the conversion.
struct Session::Impl {
    explicit Impl(Host::Impl& h) : host(h) {}
    Host::Impl& host;
    std::string setupError;
    std::unique_ptr<Conversion> conversion;
    std::unique_ptr<ScopedConversion> current;
    std::unique_ptr<Handover> handover;
    uint16_t window = kHostWindow;

    // The order matters: streams are closed while the conversion is still current, and the scope
    // pointing to the conversion goes before the conversion. A second call finds null pointers and
    // does nothing.
    void End() {
        handover.reset();
        if (conversion) conversion->streams().CloseAll();
        current.reset();
        conversion.reset();
    }
};

Session::Session(Host& host, bool import) : impl_(std::make_unique<Impl>(*host.impl_)) {
    Impl& s = *impl_;
    // A failure here does not stop construction; the message is kept for Failures, and a later
    // handover error does not replace it.
    PrepareWin16(s.host.options, &s.setupError);
    s.conversion = std::make_unique<Conversion>(s.host.options, &s.host.store, &s.host.trace, !import);
    s.current = std::make_unique<ScopedConversion>(s.conversion.get());
    // No document: a stream the filter opens gives "not opened".
    const HostStream document = s.conversion->streams().SetDocument("", "", !import);
    s.handover = std::make_unique<Handover>(document, s.host.options,
                                            import ? s.host.options.filterNumber : 0);
    if (s.setupError.empty()) s.setupError = s.handover->error();
}

// If Finish was not called, the filter's blocks are released and the selection reset without
// recording any failures.
Session::~Session() {
    if (impl_->conversion) {
        impl_->conversion->memory().ReleaseAll();
        impl_->host.store.ResetSelection();
    }
    impl_->End();
}

// Gives 0 once Finish has ended the session.
uint16_t Session::ParamBlock() const {
    return impl_->handover ? impl_->handover->paramBlock() : 0;
}

uint16_t* Session::Window() { return &impl_->window; }

std::vector<std::string> Session::Failures() const {
    std::vector<std::string> out;
    if (!impl_->setupError.empty()) out.push_back(impl_->setupError);
    if (impl_->conversion) {
        out.insert(out.end(), impl_->conversion->failures().begin(),
                   impl_->conversion->failures().end());
    }
    return out;
}

// Failures are copied after the checks and before End destroys the conversion holding them. A
// second call returns an empty list.
std::vector<std::string> Session::Finish() {
    if (!impl_->conversion) return {};
    impl_->conversion->CheckSelection("Session");
    impl_->conversion->CheckLeaks("Session");
    std::vector<std::string> out = Failures();
    impl_->setupError.clear();
    impl_->End();
    return out;
}

}  // namespace qphost
