/*
 * Each import runs with options that join the build's fixed library and application directories to
 * the caller's profile directory, and the other helpers find the samples and turn results into
 * something a test can compare.
 */
#include "tests/wp6samples/wp6_samples.h"

#include <filesystem>
#include <vector>

#include "tests/common/run_tool.h"

namespace wp6samples {

qptest::ShownCharacters Wp6Shown() {
    // With the offset of 33, character 5 of set 3 or 4 has the typeface code 38.
    return qptest::ShownCharacters(QP_APP_DIR, "qpd1252.cst", {"qpd-123.cst", "qpd-124.cst"}, 33);
}

namespace {

qphost::HostOptions Options(const std::string& configDir) {
    qphost::HostOptions options;
    options.libDir = QP_LIB_DIR;
    options.appDir = QP_APP_DIR;
    options.configDir = configDir;
    return options;
}

}  // namespace

Conversion Convert(const std::string& in, const std::string& out, const std::string& filter, uint16_t number,
                   const std::string& configDir) {
    qphost::Host host(Options(configDir));
    Conversion r;
    r.import = host.Import(in);
    // After a failed import `exported` keeps its default state, so look at `import` first.
    if (r.import.success) r.exported = host.Export(out, filter, number);
    return r;
}

qptest::HostImport ImportWp6(const std::string& path, const std::string& configDir) {
    return qptest::ImportThroughHost(Options(configDir), path, "wp6filter");
}

std::string SamplePath(const std::string& name) { return std::string(QP_SAMPLES_DIR) + "/wp6/" + name; }

// A missing directory gives false, not an exception.
bool HaveSamples() { return std::filesystem::is_directory(std::string(QP_SAMPLES_DIR) + "/wp6"); }

std::string RoadFault(const qphost::RoadResult& r) {
    if (!r.error.empty()) return "host error: " + r.error;
    // Only the first failed check is reported, and a host error hides them all.
    if (!r.checkFailures.empty()) return "check failed: " + r.checkFailures.front();
    return std::string();
}

bool OracleText(const std::string& file, const std::string& dir, std::string* text) {
    qptest::ToolOptions options;
    options.stdoutFile = dir + "/oracle.txt";
    options.stderrFile = dir + "/oracle.log";
    // On failure `*text` is left untouched.
    if (!qptest::RunTool({"wpd2text", file}, options).Ok()) return false;
    *text = qptest::ReadFile(options.stdoutFile);
    return true;
}

}  // namespace wp6samples
