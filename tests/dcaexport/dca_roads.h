// Exports through the real qpddca.so on the host: a document imported from
// a file, written in either dialect, checked by the independent walker and
// imported back.
#pragma once

#include <string>

#include "host/qphost.h"
#include "tests/common/files.h"
#include "tests/dca/dca_import.h"
#include "tests/common/temp_dir.h"
#include "tools/dcagen/dca_walk.h"

namespace dcaroads {

constexpr uint16_t kRFT = 130;
constexpr uint16_t kDW = 131;

using dcatest::Options;

struct Exported {
    qphost::RoadResult import;
    qphost::RoadResult exported;
    std::string bytes;       // the file written, "" when there is none
    bool written = false;    // a file exists at the output path
    std::string originalText;
    std::string originalDump;
};

// Imports `in` (any filter) and exports it with qpddca under `number`.
inline Exported Export(const std::string& in, uint16_t number, const std::string& name = "out.rft") {
    qptest::TempDir dir;
    qphost::Host host(Options(dir.path()));
    Exported out;
    out.import = host.Import(in);
    out.originalText = host.TextView();
    out.originalDump = host.Dump();
    if (!out.import.success) return out;
    const std::string path = dir.file(name);
    out.exported = host.Export(path, "qpddca", number);
    out.written = ::access(path.c_str(), F_OK) == 0;
    out.bytes = qptest::ReadFile(path);
    return out;
}

struct Imported {
    qphost::RoadResult result;
    std::string text;
    std::string dump;
};

inline Imported ImportBytes(const std::string& bytes, const std::string& name) {
    qptest::TempDir dir;
    const std::string path = dir.file(name);
    qptest::WriteFile(path, bytes);
    qphost::Host host(Options(dir.path()));
    Imported out;
    out.result = host.Import(path, "qpddca");
    out.text = host.TextView();
    out.dump = host.Dump();
    return out;
}

inline std::string WalkFaults(const std::string& bytes) {
    const dcagen::WalkReport report = dcagen::Walk(bytes);
    return report.Clean() ? std::string() : dcagen::Describe(report);
}

}  // namespace dcaroads
