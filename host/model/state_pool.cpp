/*
 * Keeps one copy of equal format states, hashing to a bucket and comparing within it, since
 * different states can share a hash.
 */
#include "host/model/state_pool.h"

namespace qphost {

const FormatState* StatePool::Exact(const FormatState& state) {
    std::vector<std::unique_ptr<FormatState>>& bucket = exact_[state.ValueHash()];
    for (const auto& pooled : bucket) {
        if (*pooled == state) return pooled.get();
    }
    // Each copy has its own allocation, so pointers handed out stay valid while the bucket grows,
    // until Clear.
    bucket.push_back(std::make_unique<FormatState>(state));
    return bucket.back().get();
}

StatePtr StatePool::Shared(const FormatState& state) {
    std::vector<StatePtr>& bucket = shared_[state.ValueHash()];
    for (const StatePtr& shared : bucket) {
        if (shared->SameValues(state)) return shared;
    }
    auto copy = std::make_shared<FormatState>(state);
    copy->Prune();
    bucket.push_back(copy);
    return copy;
}

void StatePool::Clear() {
    exact_.clear();
    shared_.clear();
}

}  // namespace qphost
