// What the model tells about the commands it is sent: check failures (the
// filter's misuse, to a sink) and the commands it stores without modelling
// them, each with the path of the innermost selection.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qphost {

class ObjectTree;
class SelectionStack;

class CheckLog {
public:
    using FailureSink = std::function<void(const std::string&)>;

    CheckLog(const SelectionStack& stack, const ObjectTree& tree) : stack_(stack), tree_(tree) {}

    void SetSink(FailureSink sink) { sink_ = std::move(sink); }
    void Clear();

    // `what` at the current path, to the sink.
    void Fail(const std::string& what) const;
    // Noted once for each (what, path).
    void NoteUnmodelled(const std::string& what);
    // In the order first noted.
    const std::vector<std::string>& Unmodelled() const { return unmodelled_; }

private:
    const SelectionStack& stack_;
    const ObjectTree& tree_;
    FailureSink sink_;
    std::vector<std::string> unmodelled_;
    std::set<std::string> seen_;
};

}  // namespace qphost
