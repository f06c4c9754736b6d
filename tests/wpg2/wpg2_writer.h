// The harness that runs a WPG2 picture through wpg2imp.so's IMPORTGR and
// hands back the element log; pictures are built with the record writer of
// tools/wpg2gen/wpg2_records.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "wpg/graphics_entry.h"

#include "tools/wpg2gen/wpg2_records.h"

namespace wpg2test {

using wpg2rec::Bytes;
using wpg2rec::Wpg2Writer;
using wpg2rec::kClosed;
using wpg2rec::kFilled;
using wpg2rec::kFramed;
using wpg2rec::kScale;
using wpg2rec::kTranslate;

struct ImportResult {
    int16_t result = 0;
    std::vector<std::string> lines;  // the element log
    std::vector<std::string> marks;  // strict-check marks
    std::vector<int16_t> errors;     // filter errors reported to the host, in order
    bool metafile = false;           // a metafile came back
    bool has(const std::string& line) const;
    // Index of the first line that starts with prefix, from `from`; -1 when none.
    int find(const std::string& prefix, int from = 0) const;
    int count(const std::string& prefix) const;
};

// An entry point of a filter library of the lib directory, or null.
void* FilterEntry(const std::string& library, const char* name);
// The log, marks and reported errors of the import that just returned
// result; its metafile is freed. Checks that no picture or status object
// was left open.
ImportResult CollectImport(int16_t result, PictureInfo* info);
// Imports a file through IMPORTGR of the named filter library (and checks
// that no input stream was left open).
ImportResult ImportFileWith(const std::string& library, const std::string& path);
// Imports a file through IMPORTGR of wpg2imp.so.
ImportResult ImportFile(const std::string& path);
// Writes bytes to a temporary file and imports it.
ImportResult ImportBytes(const std::vector<uint8_t>& bytes);

}  // namespace wpg2test
