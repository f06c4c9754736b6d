// Inputs the fuzz target found (tests/fixtures/wp5/crash-*.wp), replayed as
// the target ran them: each must end cleanly, imported or with an error
// code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/wp5samples/wp5_samples.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Findings() {
    std::vector<std::string> files;
    std::error_code ec;
    // Taking the error code keeps a missing folder from throwing here: the range is then empty,
    // and the test below is skipped instead of failing.
    for (const auto& e : fs::directory_iterator(std::string(QP_FIXTURES_DIR) + "/wp5", ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.rfind("crash-", 0) == 0) files.push_back(e.path().string());
    }
    // Directory order is unspecified, so the sort keeps the order of the replays the same from run
    // to run.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Wp5Findings, EveryFindingEndsCleanly) {
    const std::vector<std::string> files = Findings();
    if (files.empty()) GTEST_SKIP() << "no findings in " << QP_FIXTURES_DIR << "/wp5";
    for (const std::string& file : files) {
        qptest::TempDir dir;
        // Each finding is imported with this same password, whatever the file holds.
        const std::string password = "HELLO";
        const wp5samples::Wp5Import r = wp5samples::ImportWp5(file, dir.path(), &password);
        EXPECT_EQ(wp5samples::RoadFault(r.road), "") << file;
        // A refused document is a clean end only if it carries a nonzero code; a success needs no
        // further check.
        if (!r.road.success) {
            EXPECT_NE(r.road.code, 0) << file;
        }
    }
}

}  // namespace
