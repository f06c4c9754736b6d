// Imports through the real qpddca.so on the host, from a file or from
// bytes written to a temporary file.
#pragma once

#include <string>
#include <vector>

#include "host/qphost.h"
#include "tests/common/files.h"
#include "tests/common/host_import.h"
#include "tests/common/temp_dir.h"

namespace dcatest {

inline qphost::HostOptions Options(const std::string& configDir) {
    qphost::HostOptions options;
    options.libDir = QP_LIB_DIR;
    options.appDir = QP_APP_DIR;
    options.configDir = configDir;
    return options;
}

inline qptest::HostImport ImportFile(const std::string& path, const std::string& configDir) {
    return qptest::ImportThroughHost(Options(configDir), path, "qpddca");
}

inline qptest::HostImport ImportBytes(const std::string& bytes, const std::string& name = "doc.rft") {
    qptest::TempDir dir;
    const std::string path = dir.file(name);
    qptest::WriteFile(path, bytes);
    return ImportFile(path, dir.path());
}

// The non-empty lines of a text view.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace dcatest
