// Every real 5.x document that imports also exports through the same
// filter, and the independent reader reads our file with the words of the
// original's body in the same order, but for what the export does not
// write yet (listed below with the reason; both sides of each are checked).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/common/plain_words.h"
#include "tests/wp5samples/wp5_samples.h"

namespace {

using qptest::KnownWords;

// What the export does not write yet, as the reader shows it on our file.
// A symbol typeface's text (sets 3 and 4 on import) is written back as the
// set's extended characters, so no sample comes back with typeface codes.
// Tables, columns, boxes and lines, page numbers, bullets,
// fields and styles change nothing the reader shows of these samples' body
// words; the other differences are listed in kKnown.
struct TypefaceCodes {
    const char* file;
    bool used;  // whether our file shows such codes
};
const TypefaceCodes kTypefaceCodes[] = {
    {"wp5/charsets-51.wp", false},
    {"wp5/encrypted-51.wp", false},
    {"wp5/features-51.wp", false},
};

struct KnownExport {
    const char* file;
    KnownWords words;  // ours: the reader on our file; reader: the reader on the original
};

constexpr const char* kSquares = "set 6 squares are imported as '_' (only sets 1, 3 and 4 are converted)";
constexpr const char* kInvisibleReturn =
    "the import keeps nothing of 0x93 (invisible soft return), so the words come back joined";
constexpr const char* kSecondHeader = "of two headers on even pages only the first is imported, and so written";

// clang-format off
const KnownExport kKnown[] = {
    {"wp5/charsets-51.wp", {"Square 6,94 Solid Square", "\u25A1 Square 6,94 \u25A0 Solid Square",
                            kSquares}},
    {"wp5/features-51.wp", {"InvisibleSoftReturnInvisibleSoftInvisibleSoftReturnInvisibleSoft"
                            "InvisibleSoftReturnInvisibleSoftReturn",
                            "Invisible Soft Return Invisible Soft Invisible Soft Return Invisible Soft "
                            "Invisible Soft Return Invisible Soft Return", kInvisibleReturn}},
    {"wp5/features-51.wp", {"", "header b even pages", kSecondHeader}},
};
// clang-format on

bool TypefaceCodesExpected(const std::string& file) {
    for (const TypefaceCodes& t : kTypefaceCodes) {
        if (file == t.file) return t.used;
    }
    return false;
}

TEST(Wp5Export, EverySampleExportsAndTheReaderReadsItsWords) {
    if (!wp5samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    if (!wp5samples::OnPath("wpd2text")) GTEST_SKIP() << "wpd2text (libwpd-tools) not installed";
    qptest::ShownCharacters shown = wp5samples::Wp5Shown();
    ASSERT_TRUE(shown.Loaded());
    shown.AcceptTypefaceCodes(true);
    const std::vector<std::string> files = wp5samples::Samples();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        qptest::TempDir dir;
        const std::string* password = wp5samples::SamplePassword(file);
        const std::string out = dir.file("out.wp");
        const auto r = wp5samples::ConvertWp5(wp5samples::SamplePath(file), out, dir.path(), password);
        ASSERT_TRUE(r.import.success) << wp5samples::RoadFault(r.import);
        ASSERT_TRUE(r.exported.success) << "stage " << r.exported.stage << " code " << r.exported.code << " "
                                        << wp5samples::RoadFault(r.exported);
        std::string original, ours;
        ASSERT_TRUE(wp5samples::OracleText(wp5samples::SamplePath(file), dir.path(), &original, password));
        ASSERT_TRUE(wp5samples::OracleText(out, dir.path(), &ours)) << "the reader refused our file";

        qptest::ShownCharacters one = shown;  // the codes taken for this file
        std::vector<KnownWords> known;
        for (const KnownExport& k : kKnown) {
            if (file == k.file) known.push_back(k.words);
        }
        std::vector<bool> met;
        const auto mismatches = qptest::CompareWords(shown.Reader(qptest::SplitWords(ours)),
                                                         shown.Reader(qptest::SplitWords(original)), known,
                                                         one, &met);
        for (const qptest::WordMismatch& m : mismatches) {
            ADD_FAILURE() << "word " << m.ours << " (original's " << m.reader << "): our file \"" << m.oursWords
                          << "\", the original \"" << m.readerWords << "\"";
        }
        for (size_t k = 0; k < known.size(); ++k) {
            EXPECT_TRUE(met[k]) << "known difference not met: \"" << known[k].reader << "\" (" << known[k].why << ")";
        }
        EXPECT_EQ(one.TypefaceCodesUsed(), TypefaceCodesExpected(file))
            << "symbol typeface codes in our file (typeface changes are not written yet)";
    }
}

}  // namespace
