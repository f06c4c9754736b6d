// Runs the real kq3.so through the host's import road and keeps what the
// tests look at: the road's result, the canonical dump and the text view.
#pragma once

#include "tests/common/files.h"
#include "tests/common/host_import.h"

#include <string>
#include <vector>

#include "host/qphost.h"

namespace kq3samples {

enum class Mode { Table, Merge };

using WorksheetImport = qptest::HostImport;

// Imports `path` with the kq3 filter; merge mode turns table mode off in the
// parameter block (the filter's way of asking for merge data). `configDir`
// holds the profile files (a test's temporary folder).
WorksheetImport ImportWorksheet(const std::string& path, Mode mode, const std::string& configDir,
                                qphost::HostOptions options = qphost::HostOptions());

// The samples of a folder of QP_SAMPLES_DIR with the given extension, sorted;
// empty when the folder is missing.
std::vector<std::string> SampleFiles(const std::string& folder, const std::string& extension);

// Whether the samples folder is there (the tests skip with a message when not).
bool HaveSamples();
std::string SamplePath(const std::string& relative);

using qptest::ReadFile;
using qptest::WriteFile;

// The fault of a road for any input, or "" when there is none: a host error
// (the filter could not be run, a bounded loop ran out) or a strict check
// that fired (selection levels, blocks or handles left behind).
std::string RoadFault(const qphost::RoadResult& r);

}  // namespace kq3samples
