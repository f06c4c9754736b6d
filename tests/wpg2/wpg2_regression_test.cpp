// Inputs the fuzz target once broke the filter with, kept as
// tests/fixtures/wpg2/crash-<what>.wpg: each must now import cleanly (a
// picture without strict-check marks) or end with a clean error code, and
// leave no rendering-library object open (checked by ImportFile). Run under
// the sanitizer build as well, where a relapse into a bad read is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/wpg2/wpg2_writer.h"

namespace wpg2test {
namespace {

std::vector<std::string> CrashFixtures() {
    std::vector<std::string> found;
    const std::filesystem::path dir = std::filesystem::path(QP_FIXTURES_DIR) / "wpg2";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.rfind("crash-", 0) == 0) found.push_back(entry.path().string());
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(Wpg2FuzzFindings, ImportCleanlyOrFailCleanly) {
    const std::vector<std::string> fixtures = CrashFixtures();
    if (fixtures.empty()) GTEST_SKIP() << "no fuzz findings kept in tests/fixtures/wpg2";
    for (const std::string& path : fixtures) {
        SCOPED_TRACE(path);
        ImportResult r = ImportFile(path);
        if (r.result == 0) {
            EXPECT_TRUE(r.marks.empty()) << r.marks.front();
            EXPECT_TRUE(r.errors.empty()) << "a success that reported error " << r.errors.front();
        }
    }
}

// A text record whose length passes the end of the file: the length is
// refused before anything is sized from it.
TEST(Wpg2FuzzFindings, TextLengthPastTheFileIsRefused) {
    ImportResult r = ImportFile(std::string(QP_FIXTURES_DIR) + "/wpg2/crash-text-length.wpg");
    ASSERT_FALSE(r.errors.empty());
    EXPECT_EQ(r.errors.front(), 14);
    EXPECT_TRUE(r.marks.empty());
}

}  // namespace
}  // namespace wpg2test
