// Small helpers of the tests against the host's document model.
#pragma once

#include <string>
#include <vector>

#include "host/qphost.h"

namespace modeltest {

// The first of a session's check failures, "" when there are none.
inline std::string First(const std::vector<std::string>& failures) {
    return failures.empty() ? std::string() : failures.front();
}

// Host options that keep the command trace.
inline qphost::HostOptions Traced() {
    qphost::HostOptions o;
    o.trace = true;
    return o;
}

}  // namespace modeltest
