// The state a Host keeps across roads and sessions: its options, the store
// and the trace.
#pragma once

#include <string>
#include <vector>

#include "host/driver/roads.h"
#include "host/model/store.h"
#include "host/qphost.h"

namespace qphost {

struct Host::Impl {
    HostOptions options;
    Store store;
    std::vector<std::string> trace;
    std::vector<FileIdentity> inputs;

    RoadEnv Env() { return RoadEnv{options, store, trace, inputs}; }
};

}  // namespace qphost
