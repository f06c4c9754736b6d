// An import through the host's road, and what tests look at afterwards: the
// road's result, the canonical dump and the plain-text view.
#pragma once

#include <string>

#include "host/qphost.h"

namespace qptest {

struct HostImport {
    qphost::RoadResult result;
    std::string dump;
    std::string text;
};

// Imports `path` with `filter` into a new host made with `options`.
inline HostImport ImportThroughHost(const qphost::HostOptions& options, const std::string& path,
                                    const std::string& filter) {
    qphost::Host host(options);
    HostImport out;
    out.result = host.Import(path, filter);
    out.dump = host.Dump();
    out.text = host.TextView();
    return out;
}

}  // namespace qptest
