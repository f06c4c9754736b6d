// What the model tells about the commands it is sent: check failures (the
// filter's misuse, to a sink) and the commands it stores without modelling
// them, each with the path of the innermost selection. It owns the verbs
// only logged and the fallback for verbs the table lacks.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/codec/command.h"

namespace qphost {

class ObjectTree;
class SelectionStack;

class CheckLog {
public:
    using FailureSink = std::function<void(const std::string&)>;
    using Responses = std::vector<Value>;

    CheckLog(SelectionStack& stack, ObjectTree& tree) : stack_(stack), tree_(tree) {}

    void SetSink(FailureSink sink) { sink_ = std::move(sink); }
    void Clear();

    // `what` at the current path, to the sink.
    void Fail(const std::string& what) const;
    // Noted once for each (what, path).
    void NoteUnmodelled(const std::string& what);
    // In the order first noted.
    const std::vector<std::string>& Unmodelled() const { return unmodelled_; }

    // A verb only logged: its text stored at the innermost selection (the
    // document's root when none).
    uint16_t Logged(const Command& c, Responses* r);
    // A verb the model does not handle: stored so, and noted unmodelled.
    uint16_t Generic(const Command& c, Responses* r);

private:
    void StoreCommand(const Command& c, bool unmodelled);

    SelectionStack& stack_;
    ObjectTree& tree_;
    FailureSink sink_;
    std::vector<std::string> unmodelled_;
    std::set<std::string> seen_;
};

}  // namespace qphost
