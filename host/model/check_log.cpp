#include "host/model/check_log.h"

#include "host/model/selection_stack.h"

namespace qphost {

void CheckLog::Clear() {
    unmodelled_.clear();
    seen_.clear();
}

void CheckLog::Fail(const std::string& what) const {
    if (sink_) sink_(what + " at \"" + stack_.Path(tree_) + "\"");
}

void CheckLog::NoteUnmodelled(const std::string& what) {
    std::string entry = what + " @ " + stack_.Path(tree_);
    if (seen_.insert(entry).second) unmodelled_.push_back(entry);
}

}  // namespace qphost
