// The real 6.x samples: each imports cleanly and its body's words agree
// with the independent reader's (wpd2text); letter.wpd's dump holds its
// three paragraphs, the title after a centre tab in bold 18 pt, and none of
// the text its undo groups hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/clean_import.h"
#include "tests/common/plain_words.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

// Why the words differ, and where.
constexpr const char* kSet4Codes =
    "set 4 characters 89-101 (media symbols, clefs) are shown in the symbol typeface as their code; the "
    "reader has no character for them";
constexpr const char* kDingbats =
    "sets 5 and 6 go through the code page, which lacks these shapes ('_'); the reader gives the "
    "shape, which the host shows only in the set 4 typeface";

// clang-format off
const std::vector<qptest::KnownWords> kKnownCharsets = {
    {"z", "", kSet4Codes}, {"{", "", kSet4Codes}, {"|", "", kSet4Codes}, {"}", "", kSet4Codes},
    {"~", "", kSet4Codes}, {"\x7F", "", kSet4Codes}, {"\u20AC", "", kSet4Codes}, {"\uFFFD", "", kSet4Codes},
    {"\u201A", "", kSet4Codes}, {"\u0192", "", kSet4Codes}, {"\u201E", "", kSet4Codes},
    {"\u2026", "", kSet4Codes}, {"\u2020", "", kSet4Codes},
    {"", "\u25CF", kDingbats}, {"", "\u25A0", kDingbats}, {"", "\u25A1", kDingbats},
};
// clang-format on

// The lines of the dump's content "Text1" (the body).
std::vector<std::string> BodyLines(const std::string& dump) {
    std::vector<std::string> lines;
    const size_t at = dump.find("\n  content \"Text1\"\n");
    if (at == std::string::npos) return lines;
    size_t pos = dump.find('\n', at + 1) + 1;
    while (pos < dump.size() && dump.compare(pos, 4, "    ") == 0) {
        const size_t end = dump.find('\n', pos);
        lines.push_back(dump.substr(pos, end - pos));
        pos = end == std::string::npos ? dump.size() : end + 1;
    }
    return lines;
}

TEST(Wp6Samples, BodyWordsAgreeWithTheIndependentReader) {
    if (!wp6samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    if (!wp6samples::OnPath("wpd2text")) GTEST_SKIP() << "wpd2text not installed";
    const qptest::ShownCharacters shown = wp6samples::Wp6Shown();
    ASSERT_TRUE(shown.Loaded());
    for (const std::string name : {"letter.wpd", "charsets.wpd"}) {
        SCOPED_TRACE(name);
        const std::vector<qptest::KnownWords> none;
        const std::vector<qptest::KnownWords>& known = name == "charsets.wpd" ? kKnownCharsets : none;
        qptest::TempDir dir;
        const std::string path = wp6samples::SamplePath(name);
        std::string reader;
        ASSERT_TRUE(wp6samples::OracleText(path, dir.path(), &reader));
        const qptest::HostImport r = wp6samples::ImportWp6(path, dir.path());
        qptest::ExpectCleanImport(r);
        std::vector<bool> met;
        const auto mismatches = qptest::CompareWords(shown.Ours(qptest::SplitWords(r.text)),
                                                     shown.Reader(qptest::SplitWords(reader)), known, shown, &met);
        for (const qptest::WordMismatch& m : mismatches)
            ADD_FAILURE() << "ours at " << m.ours << " \"" << m.oursWords << "\", reader at " << m.reader << " \""
                          << m.readerWords << "\"";
        for (size_t k = 0; k < met.size(); ++k)
            EXPECT_TRUE(met[k]) << "a known difference no longer seen: \"" << known[k].ours << "\" / \""
                                << known[k].reader << "\"";
    }
}

// The first line of a paragraph's content after its ruler (the tab set in
// force), at index `at` of the body's lines.
size_t AfterRuler(const std::vector<std::string>& body, size_t at) {
    if (at >= body.size() || body[at] != "      152 ruler") return at;
    for (++at; at < body.size() && body[at].compare(0, 8, "        ") == 0; ++at) {
    }
    return at;
}

TEST(Wp6Samples, LetterHoldsItsTitleAndBodyWithoutTheUndoneText) {
    if (!wp6samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    qptest::TempDir dir;
    const qptest::HostImport r = wp6samples::ImportWp6(wp6samples::SamplePath("letter.wpd"), dir.path());
    qptest::ExpectCleanImport(r);
    const std::vector<std::string> body = BodyLines(r.dump);
    ASSERT_FALSE(body.empty()) << r.dump;
    std::vector<size_t> paragraphs;
    for (size_t i = 0; i < body.size(); ++i)
        if (body[i].compare(0, 14, "    paragraph ") == 0) paragraphs.push_back(i);
    ASSERT_EQ(paragraphs.size(), 3u) << r.dump;
    // The first is empty.
    EXPECT_EQ(body[AfterRuler(body, paragraphs[0] + 1)], "      end");
    const size_t title = AfterRuler(body, paragraphs[1] + 1);
    // The title: a centre tab, then the text in bold 18 pt (the 12-pt
    // initial font with the large-size attribute), without the "." its
    // undo group holds.
    EXPECT_EQ(body[title].compare(0, 18, "      special-tab "), 0) << body[title];
    EXPECT_NE(body[title].find(" 1 0 0 0"), std::string::npos) << "not centred";
    EXPECT_EQ(body[title + 1], "      text \"Sluwe Sjaantje sloeg de slome slager\" own-font");
    std::string font;
    for (size_t i = title + 2; i < paragraphs[2]; ++i) font += body[i] + "\n";
    EXPECT_NE(font.find("30 size = 1179648L"), std::string::npos) << font;
    EXPECT_NE(font.find("31 bold = 1"), std::string::npos) << font;
    // The body: the sentence eleven times, the undone "Sluwe S" nowhere.
    const std::string sentence = "Sluwe Sjaantje sloeg de slome slager. ";
    std::string expected;
    for (int i = 0; i < 11; ++i) expected += sentence;
    EXPECT_EQ(body[AfterRuler(body, paragraphs[2] + 1)], "      text \"" + expected + "\" own-font");
}

}  // namespace
