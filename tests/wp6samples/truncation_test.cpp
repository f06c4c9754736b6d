// Every real 6.x document cut at every 64-byte step: the import either ends
// with an error code or imports cleanly what came before the cut, in the
// whole document's order; a cut inside the prefix is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/plain_words.h"
#include "tests/common/temp_dir.h"
#include "tests/common/truncation_sweep.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

constexpr size_t kStep = 64;
constexpr size_t kPrefix = 16;
// A test runs one full import plus one for each of its cuts, so this number bounds its running
// time.
constexpr size_t kCutsPerShard = 40;

std::vector<qptest::CutShard> Shards() {
    // Without the folder there are no sizes to derive cuts from; the empty list leaves the suite
    // without tests.
    if (!wp6samples::HaveSamples()) return {};
    return qptest::CutShards(
        {"letter.wpd", "charsets.wpd"},
        [](const std::string& sample) {
            return qptest::StepCuts(wp6samples::ReadFile(wp6samples::SamplePath(sample)).size(), kStep);
        },
        kCutsPerShard);
}

class Wp6Truncation : public ::testing::TestWithParam<qptest::CutShard> {};

TEST_P(Wp6Truncation, ACutGivesAnErrorCodeOrACleanPartialImport) {
    const std::string sample = GetParam().file;
    const std::string bytes = wp6samples::ReadFile(wp6samples::SamplePath(sample));
    ASSERT_GT(bytes.size(), kPrefix) << sample;
    qptest::TempDir config;
    // The uncut import is the reference for every cut, so the test stops if it fails.
    const auto full = wp6samples::ImportWp6(wp6samples::SamplePath(sample), config.path());
    ASSERT_TRUE(full.result.success) << wp6samples::RoadFault(full.result);
    const qptest::Words whole = qptest::SplitWords(full.text);
    for (const size_t cut : GetParam().cuts) {
        // A new folder for each cut keeps profile files of an earlier import from affecting this
        // one.
        qptest::TempDir dir;
        const std::string target = dir.file("cut.wpd");
        ASSERT_TRUE(wp6samples::WriteFile(target, bytes.substr(0, cut)));
        const auto r = wp6samples::ImportWp6(target, dir.path());
        const std::string where = sample + " cut at " + std::to_string(cut);
        // A host fault ends the whole shard, while the EXPECT checks below let the remaining cuts
        // run.
        ASSERT_EQ(wp6samples::RoadFault(r.result), "") << where;
        if (!r.result.success) {
            EXPECT_NE(r.result.code, 0) << where << ": failed without an error code";
            continue;
        }
        // The bound is strict: a file of exactly 16 bytes is a prefix with nothing after it and
        // must be refused too.
        EXPECT_GT(cut, kPrefix) << where << ": a cut prefix was accepted";
        std::string first;
        EXPECT_TRUE(qptest::WordsInOrder(qptest::SplitWords(r.text), whole, &first))
            << where << ": \"" << first << "\" is not where the whole document has it";
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, Wp6Truncation, ::testing::ValuesIn(Shards()),
                         [](const ::testing::TestParamInfo<qptest::CutShard>& info) {
                             return qptest::CutShardName(info.param);
                         });
// GoogleTest otherwise reports a parameterized suite without parameters as a failure, which would
// happen when the samples folder is missing.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Wp6Truncation);

}  // namespace
