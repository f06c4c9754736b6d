// Every real 5.x document cut at every 64-byte step: the import either ends
// with an error code or imports cleanly what came before the cut; it never
// leaves the host unclean, and (the road being bounded) never hangs. A cut
// inside the prefix or the packet index is refused; a cut in the document
// area gives words the whole document has, in its order (the last one may
// be cut short).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/plain_words.h"
#include "tests/common/temp_dir.h"
#include "tests/common/truncation_sweep.h"
#include "tests/wp5samples/wp5_samples.h"

namespace {

constexpr size_t kStep = 64;
constexpr size_t kPrefix = 16;
// Cuts per test, so that every test stays well inside its time limit (and
// under the address sanitizer too).
constexpr size_t kCutsPerShard = 20;

std::vector<qptest::CutShard> Shards() {
    return qptest::CutShards(
        wp5samples::Samples(),
        [](const std::string& sample) {
            return qptest::StepCuts(wp5samples::ReadFile(wp5samples::SamplePath(sample)).size(), kStep);
        },
        kCutsPerShard);
}

class Wp5Truncation : public ::testing::TestWithParam<qptest::CutShard> {};

TEST_P(Wp5Truncation, ACutGivesAnErrorCodeOrACleanPartialImport) {
    const std::string sample = GetParam().file;
    const std::string* password = wp5samples::SamplePassword(sample);
    const std::string bytes = wp5samples::ReadFile(wp5samples::SamplePath(sample));
    ASSERT_GT(bytes.size(), kPrefix) << sample;
    qptest::TempDir config;
    const auto full = wp5samples::ImportWp5(wp5samples::SamplePath(sample), config.path(), password);
    ASSERT_TRUE(full.road.success) << wp5samples::RoadFault(full.road);
    const qptest::Words whole = qptest::SplitWords(full.text);

    for (const size_t cut : GetParam().cuts) {
        qptest::TempDir dir;
        const std::string target = dir.file("cut.wp");
        ASSERT_TRUE(wp5samples::WriteFile(target, bytes.substr(0, cut)));
        const auto r = wp5samples::ImportWp5(target, dir.path(), password);
        const std::string where = sample + " cut at " + std::to_string(cut);
        ASSERT_EQ(wp5samples::RoadFault(r.road), "") << where;
        if (!r.road.success) {
            EXPECT_NE(r.road.code, 0) << where << ": failed without an error code";
            continue;
        }
        EXPECT_GT(cut, kPrefix) << where << ": a cut prefix was accepted";
        // What came before the cut: words of the whole document, in order.
        std::string first;
        EXPECT_TRUE(qptest::WordsInOrder(qptest::SplitWords(r.text), whole, &first))
            << where << ": \"" << first << "\" is not where the whole document has it";
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, Wp5Truncation, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<qptest::CutShard>& info) {
                             return qptest::CutShardName(info.param);
                         });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Wp5Truncation);

TEST(Wp5TruncationSamples, Present) {
    if (!wp5samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    EXPECT_FALSE(wp5samples::Samples().empty()) << "no wp5 samples in " << QP_SAMPLES_DIR;
}

}  // namespace
