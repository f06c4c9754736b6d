// The format states the model shares: one copy for each set of equal states,
// found by the states' hash.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "host/model/object_data.h"

namespace qphost {

using StatePtr = std::shared_ptr<const FormatState>;

class StatePool {
public:
    // The copy of `state` shared by every state equal to it, objects left
    // empty included (a cell's values, kept to be given back exactly).
    const FormatState* Exact(const FormatState& state);
    // A pruned copy of `state` shared by every state of the same values (the
    // snapshots fribs and paragraph ends keep).
    StatePtr Shared(const FormatState& state);
    void Clear();

private:
    std::unordered_map<size_t, std::vector<std::unique_ptr<FormatState>>> exact_;
    std::unordered_map<size_t, std::vector<StatePtr>> shared_;
};

}  // namespace qphost
