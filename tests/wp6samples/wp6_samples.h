// Runs the real wp6filter.so through the host's roads on the real 6.x
// samples and hand-built files, and the independent reader (wpd2text) on a
// file.
#pragma once

#include <string>

#include "host/qphost.h"
#include "tests/common/files.h"
#include "tests/common/host_import.h"
#include "tests/common/plain_words.h"

namespace wp6samples {

// The characters the host shows of a 6.x document: those of code page 1252
// and of the sets 3 and 4 (symbol typeface code = character number + 33).
qptest::ShownCharacters Wp6Shown();

// Imports `path` with wp6filter; profiles in `configDir`.
qptest::HostImport ImportWp6(const std::string& path, const std::string& configDir);

// An import with wp6filter (or the filter the host picks for a file of
// another format) and, when it succeeded, the export to `out` with `filter`
// under that filter number.
struct Conversion {
    qphost::RoadResult import;
    qphost::RoadResult exported;
};
Conversion Convert(const std::string& in, const std::string& out, const std::string& filter, uint16_t number,
                   const std::string& configDir);

// QP_SAMPLES_DIR/wp6/NAME.
std::string SamplePath(const std::string& name);
bool HaveSamples();

// The fault of a road, or "": a host error or a strict check that fired.
std::string RoadFault(const qphost::RoadResult& r);

// The reader's text of `file`; false when it fails. Its messages go to a
// file of `dir`.
bool OracleText(const std::string& file, const std::string& dir, std::string* text);

using qptest::OnPath;
using qptest::ReadFile;
using qptest::WriteFile;

}  // namespace wp6samples
