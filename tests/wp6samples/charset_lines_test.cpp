// charsets.wpd lists every character of the 6.x sets on a line of its own
// ("S,N C NAME"). Paired with the independent reader's line of the same set
// and number, our character is the reader's wherever the host can hold the
// reader's.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/common/clean_import.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/charset_lines.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

using wp6samples::CharsetKey;
using wp6samples::CharsetLine;

// Where our character and the reader's are known to differ, and why.
struct KnownCharacter {
    CharsetKey key;
    char32_t ours;
    char32_t reader;
    const char* why;
};
constexpr const char* kDingbats =
    "sets 5 and 6 go through the code page, which lacks these shapes ('_'); the host shows them only "
    "in the set 4 typeface";
// clang-format off
const std::vector<KnownCharacter> kKnown = {
    {{5, 108}, U'_', U'\u25CF', kDingbats}, {{5, 110}, U'_', U'\u25A0', kDingbats},
    {{6, 93}, U'_', U'\u25A1', kDingbats},  {{6, 94}, U'_', U'\u25A0', kDingbats},
};
// clang-format on

char32_t Cell(const CharsetLine& line) { return line.cell < line.text.size() ? line.text[line.cell] : U'\0'; }

// The reader prints a blank where it has no character: a blank counts only
// on the line of the space itself.
bool ReaderHasCharacter(const CharsetKey& key, const CharsetLine& line) {
    return Cell(line) != U' ' || key == CharsetKey{0, 32};
}

TEST(Wp6Charsets, EachCharacterTheHostHoldsIsTheReaders) {
    if (!wp6samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    if (!wp6samples::OnPath("wpd2text")) GTEST_SKIP() << "wpd2text not installed";
    const qptest::ShownCharacters shown = wp6samples::Wp6Shown();
    ASSERT_TRUE(shown.Loaded());
    qptest::TempDir dir;
    const std::string path = wp6samples::SamplePath("charsets.wpd");
    std::string readerText;
    ASSERT_TRUE(wp6samples::OracleText(path, dir.path(), &readerText));
    const qptest::HostImport r = wp6samples::ImportWp6(path, dir.path());
    qptest::ExpectCleanImport(r);
    const std::map<CharsetKey, CharsetLine> ours = wp6samples::CharsetLines(r.text);
    const std::map<CharsetKey, CharsetLine> reader = wp6samples::CharsetLines(readerText);
    ASSERT_FALSE(reader.empty());
    std::vector<bool> met(kKnown.size(), false);
    std::map<int, int> compared;  // per set
    for (const auto& [key, line] : reader) {
        SCOPED_TRACE(std::to_string(key.first) + "," + std::to_string(key.second));
        const auto our = ours.find(key);
        if (our == ours.end()) {
            ADD_FAILURE() << "no line of ours: " << qptest::EncodeUtf8(line.text);
            continue;
        }
        const char32_t want = Cell(line);
        if (!ReaderHasCharacter(key, line) || !shown.Shown(want)) continue;
        ++compared[key.first];
        const char32_t got = Cell(our->second);
        if (got == want) continue;
        bool known = false;
        for (size_t k = 0; k < kKnown.size(); ++k)
            if (kKnown[k].key == key && kKnown[k].ours == got && kKnown[k].reader == want) known = met[k] = true;
        if (!known)
            ADD_FAILURE() << "ours \"" << qptest::EncodeUtf8(our->second.text) << "\", the reader's \""
                          << qptest::EncodeUtf8(line.text) << "\"";
    }
    for (size_t k = 0; k < kKnown.size(); ++k)
        EXPECT_TRUE(met[k]) << "a known difference no longer seen at " << kKnown[k].key.first << ","
                            << kKnown[k].key.second << ": " << kKnown[k].why;
    // Every set the host holds characters of was compared: the ASCII and
    // multinational sets, the box and typographic symbols, Greek.
    for (const int set : {0, 1, 3, 4, 8})
        EXPECT_GT(compared[set], 0) << "nothing compared in set " << set;
    // Our listing has no line the reader's lacks.
    for (const auto& entry : ours)
        EXPECT_EQ(reader.count(entry.first), 1u)
            << "a line only ours has: " << qptest::EncodeUtf8(entry.second.text);
}

}  // namespace
