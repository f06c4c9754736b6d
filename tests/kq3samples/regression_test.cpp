// Inputs the fuzz target found (tests/fixtures/kq3/crash-*.kq3), replayed
// as the target ran them: the bytes after the first end-of-file record go
// to the side file of the same name; each is imported in both modes and
// must end cleanly, imported or with an error code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/kq3samples/worksheet_import.h"
#include "tests/kq3samples/worksheet_records.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Findings() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(std::string(QP_FIXTURES_DIR) + "/kq3", ec)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && name.rfind("crash-", 0) == 0 && e.path().extension() == ".kq3") {
            files.push_back(e.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Kq3Findings, EveryFindingEndsCleanly) {
    const std::vector<std::string> files = Findings();
    if (files.empty()) GTEST_SKIP() << "no findings in " << QP_FIXTURES_DIR << "/kq3";
    for (const std::string& file : files) {
        const std::string bytes = kq3samples::ReadFile(file);
        const size_t split = kq3samples::AfterEndOfFile(bytes);
        for (const auto mode : {kq3samples::Mode::Table, kq3samples::Mode::Merge}) {
            qptest::TempDir dir;
            ASSERT_TRUE(kq3samples::WriteFile(dir.file("in.kq3"), bytes));
            if (split < bytes.size()) {
                ASSERT_TRUE(kq3samples::WriteFile(dir.file("in.tz3"), bytes.substr(split)));
            }
            const auto r = kq3samples::ImportWorksheet(dir.file("in.kq3"), mode, dir.path());
            EXPECT_EQ(kq3samples::RoadFault(r.result), "")
                << file << (mode == kq3samples::Mode::Table ? " table" : " merge");
            if (!r.result.success) {
                EXPECT_NE(r.result.code, 0) << file;
            }
        }
    }
}

}  // namespace
