// The real RFT sample through qpddca.so, the refusal of every file that is
// not RFT or DW, every cut of the sample at a field boundary, and two
// conversions in one process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/dca/dca_import.h"

namespace {

namespace fs = std::filesystem;

std::string Sample(const std::string& relative) { return std::string(QP_SAMPLES_DIR) + "/" + relative; }
bool HaveSamples() { return fs::is_regular_file(Sample("dca/letter.rft")); }

const std::string kSentence = "Sluwe Sjaantje sloeg de slome slager";

TEST(DcaSample, TheLetterImportsAsTwelveParagraphs) {
    if (!HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    qptest::TempDir dir;
    const auto r = dcatest::ImportFile(Sample("dca/letter.rft"), dir.path());
    ASSERT_TRUE(r.result.success) << r.result.stage << " " << r.result.code << " " << r.result.error;
    EXPECT_EQ(r.result.filter, "qpddca");
    const std::vector<std::string> lines = dcatest::Lines(r.text);
    ASSERT_EQ(lines.size(), 12u) << r.text;
    // The heading, then eleven sentences, each ended by its full stop; the
    // line end inside the fourth runs on with one space.
    EXPECT_EQ(lines[0], kSentence);
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_EQ(lines[i], kSentence + ". ") << "paragraph " << i;
    for (const std::string& line : lines)
        for (unsigned char c : line) EXPECT_GE(c, 0x20) << "control character in: " << line;
}

TEST(DcaSample, OnlyTheHeadingIsCentred) {
    if (!HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    qptest::TempDir dir;
    const auto r = dcatest::ImportFile(Sample("dca/letter.rft"), dir.path());
    ASSERT_TRUE(r.result.success);
    // The alignment each paragraph carries, in order (3 centre, 1 left).
    std::vector<std::string> alignments;
    size_t at = r.dump.find("contents");
    while ((at = r.dump.find("146 alignment = ", at)) != std::string::npos) {
        at += 16;
        alignments.push_back(r.dump.substr(at, 1));
    }
    ASSERT_FALSE(alignments.empty());
    EXPECT_EQ(alignments[0], "3");
    for (size_t i = 1; i < alignments.size(); ++i) EXPECT_EQ(alignments[i], "1") << "paragraph " << i;
}

TEST(DcaSample, FilesOfOtherFormatsAreRefusedWithTwo) {
    if (!HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    std::vector<std::string> files;
    for (const auto& folder : fs::directory_iterator(QP_SAMPLES_DIR)) {
        if (!folder.is_directory() || folder.path().filename() == "dca") continue;
        for (const auto& file : fs::directory_iterator(folder.path()))
            if (file.is_regular_file()) files.push_back(file.path().string());
    }
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        qptest::TempDir dir;
        const auto r = dcatest::ImportFile(file, dir.path());
        EXPECT_TRUE(r.result.refused) << file;
        EXPECT_EQ(r.result.code, 2) << file;
    }
}

// The offsets where the sample's top-level fields start, read from their
// own length bytes.
std::vector<size_t> FieldStarts(const std::string& bytes) {
    std::vector<size_t> starts;
    size_t at = 0;
    while (at + 5 <= bytes.size()) {
        starts.push_back(at);
        const size_t length = static_cast<unsigned char>(bytes[at]) << 8 | static_cast<unsigned char>(bytes[at + 1]);
        if (length < 5) break;
        at += length;
    }
    return starts;
}

TEST(DcaSample, EveryCutAtAFieldBoundaryEndsWithAnError) {
    if (!HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    const std::string bytes = qptest::ReadFile(Sample("dca/letter.rft"));
    const std::vector<size_t> starts = FieldStarts(bytes);
    ASSERT_GE(starts.size(), 6u);
    // Every boundary before the end prefix, a cut inside each introducer,
    // and, through the long fields, a cut every 16 bytes.
    for (size_t i = 0; i + 1 < starts.size(); ++i) {
        std::vector<size_t> cuts = {starts[i], starts[i] + 3};
        for (size_t at = starts[i] + 5; at < starts[i + 1]; at += 16) cuts.push_back(at);
        for (size_t cut : cuts) {
            const auto r = dcatest::ImportBytes(bytes.substr(0, cut));
            EXPECT_FALSE(r.result.success) << "cut at " << cut;
            EXPECT_TRUE(r.result.error.empty()) << "cut at " << cut << ": " << r.result.error;
        }
    }
}

// Inputs that once broke the import (found by fuzzing): each imports or
// fails with a code, under the sanitizers too.
TEST(DcaSample, FuzzFindingsImportOrFailCleanly) {
    const fs::path folder = fs::path(QP_FIXTURES_DIR) / "dca-findings";
    size_t files = 0;
    for (const auto& file : fs::directory_iterator(folder)) {
        if (!file.is_regular_file()) continue;
        ++files;
        qptest::TempDir dir;
        const auto r = dcatest::ImportFile(file.path().string(), dir.path());
        EXPECT_TRUE(r.result.error.empty()) << file.path() << ": " << r.result.error;
        EXPECT_TRUE(r.result.checkFailures.empty()) << file.path();
    }
    EXPECT_GT(files, 0u);
}

// The host keeps one document: the second import adds the same text again.
TEST(DcaSample, TwoConversionsInOneHostGiveTheSameText) {
    if (!HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    qptest::TempDir dir;
    qphost::Host host(dcatest::Options(dir.path()));
    // A refused file first: what it made must not outlive it.
    EXPECT_TRUE(host.Import(Sample("other/dca-final-form.fft"), "qpddca").refused);
    const auto first = host.Import(Sample("dca/letter.rft"), "qpddca");
    const std::string text = host.TextView();
    const auto second = host.Import(Sample("dca/letter.rft"), "qpddca");
    EXPECT_TRUE(first.success);
    EXPECT_TRUE(second.success);
    EXPECT_EQ(host.TextView(), text + text);
}

}  // namespace
