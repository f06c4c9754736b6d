/*
 * Points the host at the build's library and application folders for a kq3 import and resolves
 * sample names against the samples folder. SampleFiles gives names relative to that folder, so
 * they need SamplePath before opening.
 */
#include "tests/kq3samples/worksheet_import.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kq3samples {

namespace fs = std::filesystem;

WorksheetImport ImportWorksheet(const std::string& path, Mode mode, const std::string& configDir,
                                qphost::HostOptions options) {
    options.libDir = QP_LIB_DIR;
    options.appDir = QP_APP_DIR;
    options.configDir = configDir;
    // Table mode leaves the flag as the caller's options had it.
    if (mode == Mode::Merge) options.tableModeOff = true;
    return qptest::ImportThroughHost(options, path, "kq3");
}

bool HaveSamples() { return fs::is_directory(QP_SAMPLES_DIR); }

std::string SamplePath(const std::string& relative) {
    return std::string(QP_SAMPLES_DIR) + "/" + relative;
}

std::vector<std::string> SampleFiles(const std::string& folder, const std::string& extension) {
    std::vector<std::string> files;
    std::error_code ec;
    // With ec, a missing folder yields an empty loop instead of an exception.
    for (const auto& e : fs::directory_iterator(SamplePath(folder), ec)) {
        if (e.is_regular_file() && e.path().extension() == extension) {
            files.push_back(folder + "/" + e.path().filename().string());
        }
    }
    // Directory order is unspecified; sorting keeps runs repeatable.
    std::sort(files.begin(), files.end());
    return files;
}



std::string RoadFault(const qphost::RoadResult& r) {
    if (!r.error.empty()) return "host error: " + r.error;
    if (!r.checkFailures.empty()) return "check failed: " + r.checkFailures.front();
    return std::string();
}

}  // namespace kq3samples
