// Our plain-text view of every real 5.x document against the independent
// reader (wpd2text) on the same file: the body's words in order, and every
// note, header, footer and box text as a block, wherever each side places
// it (we show them after the body, the reader shows notes after the
// paragraph that refers to them and headers where their code stands).
// Characters are compared where the host can show them: ASCII, the code
// page's characters of WordPerfect set 1, and sets 3 and 4 through their
// symbol typefaces; a character we cannot show comes as '_'. Both sides are
// brought to one form by plain_words.h; the differences the two readers are
// known to have are listed below with the reason, and both sides of each
// are checked, so that a change on either side shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/common/plain_words.h"
#include "tests/wp5samples/wp5_samples.h"

namespace {

using qptest::KnownWords;
using qptest::Words;

// Why the body's words differ:
constexpr const char* kInvisibleReturn =
    "0x93 and 0x94 (invisible soft return, deletable return) are break chances without a "
    "character: we write nothing, the reader a blank";
constexpr const char* kDotLeader = "the reader writes no tab for a flush right with a dot leader";
constexpr const char* kSquares =
    "set 6 squares come as '_' (only sets 1, 3 and 4 are converted), though the Type typeface "
    "holds the same squares";

struct KnownBody {
    const char* file;
    KnownWords words;
};

// clang-format off
const KnownBody kKnownBody[] = {
    {"wp5/features-51.wp", {"InvisibleSoftReturnInvisibleSoftInvisibleSoftReturnInvisibleSoft"
                            "InvisibleSoftReturnInvisibleSoftReturn",
                            "Invisible Soft Return Invisible Soft Invisible Soft Return Invisible Soft "
                            "Invisible Soft Return Invisible Soft Return", kInvisibleReturn}},
    {"wp5/features-51.wp", {"Right End", "RightEnd", kDotLeader}},
    {"wp5/charsets-51.wp", {"Square 6,94 Solid Square", "\u25A1 Square 6,94 \u25A0 Solid Square",
                            kSquares}},
};
// clang-format on

// A block that only one side shows.
struct KnownBlock {
    const char* file;
    const char* words;  // the block's first words
    bool ours, reader;  // whether our view and the reader show it
    const char* why;
};

constexpr const char* kBoxText = "the reader prints no text of graphics boxes";
constexpr const char* kTwoHeaders =
    "header A and header B both on even pages: the even pages' header holds both, the reader "
    "prints only the last";
constexpr const char* kOwnHeaderText =
    "the own text of a header that shares all its pages with the other of its pair: no frame shows it";
constexpr const char* kComment = "the reader prints no comment text";

// clang-format off
const KnownBlock kKnownBlocks[] = {
    {"wp5/features-51.wp", "header for even pages header b even pages", true, false, kTwoHeaders},
    {"wp5/features-51.wp", "header for even pages", false, false, kOwnHeaderText},
    {"wp5/features-51.wp", "header b even pages", false, true, kOwnHeaderText},
    {"wp5/features-51.wp", "This is an example of the stupid comment", true, false, kComment},
    {"wp5/features-51.wp", "Toto je jeden maly textbox", true, false, kBoxText},
    {"wp5/features-51.wp", "Text box with table", true, false, kBoxText},
    {"wp5/features-51.wp", "One table box", true, false, kBoxText},
    {"wp5/features-51.wp", "Second table box", true, false, kBoxText},
};
// clang-format on

struct BlockSeen {
    std::string text;
    Words words;
    bool ours = false, reader = false;
    bool inBody = false;  // shown in place in our body (a table cell's text)
};

const KnownBlock* FindKnownBlock(const std::string& file, const Words& words) {
    for (const KnownBlock& k : kKnownBlocks) {
        const Words first = qptest::SplitWords(k.words);
        if (file == k.file && words.size() >= first.size() &&
            std::equal(first.begin(), first.end(), words.begin())) {
            return &k;
        }
    }
    return nullptr;
}

TEST(Wp5Oracle, PlainTextAgreesWithTheIndependentReader) {
    if (!wp5samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    if (!wp5samples::OnPath("wpd2text")) GTEST_SKIP() << "wpd2text (libwpd-tools) not installed";
    const qptest::ShownCharacters shown = wp5samples::Wp5Shown();
    ASSERT_TRUE(shown.Loaded()) << "code-set tables missing in " << QP_APP_DIR;
    const std::vector<std::string> files = wp5samples::Samples();
    ASSERT_FALSE(files.empty());
    std::vector<bool> knownBlockMet(sizeof kKnownBlocks / sizeof kKnownBlocks[0], false);
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        qptest::TempDir dir;
        const std::string* password = wp5samples::SamplePassword(file);
        std::string readerText;
        ASSERT_TRUE(wp5samples::OracleText(wp5samples::SamplePath(file), dir.path(), &readerText, password));
        const auto r = wp5samples::ImportWp5(wp5samples::SamplePath(file), dir.path(), password);
        ASSERT_TRUE(r.road.success) << wp5samples::RoadFault(r.road);

        // Our blocks, taken off the end of our view where it shows them.
        Words ours = shown.Ours(qptest::SplitWords(r.text));
        std::vector<BlockSeen> blocks;
        for (const wp5samples::Block& b : r.blocks) {
            Words words = shown.Ours(qptest::SplitWords(b.text));
            if (!words.empty()) blocks.push_back(BlockSeen{b.text, words});
        }
        std::vector<size_t> order(blocks.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return blocks[a].words.size() > blocks[b].words.size();
        });
        for (bool stripped = true; stripped;) {
            stripped = false;
            for (const size_t i : order) {
                BlockSeen& b = blocks[i];
                if (b.ours || b.words.size() > ours.size()) continue;
                const size_t at = ours.size() - b.words.size();
                if (shown.SameAt(ours, at, b.words)) {
                    ours.resize(at);
                    b.ours = stripped = true;
                }
            }
        }

        // Contents shown in place (table cells) are part of both bodies.
        for (BlockSeen& b : blocks) {
            if (!b.ours) b.inBody = shown.Find(ours, b.words) != std::string::npos;
        }

        // The same blocks in the reader's text: among the paragraphs that
        // look like its notes, else in its body (of which a paragraph that
        // only looked like a note is part).
        std::vector<qptest::ReaderParagraph> paragraphs = qptest::SplitReaderText(readerText);
        std::vector<bool> used(paragraphs.size(), false);
        for (const size_t i : order) {
            BlockSeen& b = blocks[i];
            if (b.inBody) continue;
            for (size_t p = 0; p < paragraphs.size() && !b.reader; ++p) {
                if (!paragraphs[p].note || used[p]) continue;
                const Words note = shown.Reader(qptest::SplitWords(paragraphs[p].noteText));
                if (note.size() == b.words.size() && shown.SameAt(note, 0, b.words)) used[p] = b.reader = true;
            }
        }
        std::string bodyText;
        for (size_t p = 0; p < paragraphs.size(); ++p) {
            if (!used[p]) bodyText += paragraphs[p].text + "\n";
        }
        Words body = shown.Reader(qptest::SplitWords(bodyText));
        for (const size_t i : order) {
            BlockSeen& b = blocks[i];
            if (b.reader || b.inBody) continue;
            const size_t at = shown.Find(body, b.words);
            if (at != std::string::npos) {
                body.erase(body.begin() + static_cast<std::ptrdiff_t>(at),
                           body.begin() + static_cast<std::ptrdiff_t>(at + b.words.size()));
                b.reader = true;
            }
        }
        for (const BlockSeen& b : blocks) {
            if (b.inBody) continue;
            const KnownBlock* k = FindKnownBlock(file, b.words);
            const bool wantOurs = k ? k->ours : true, wantReader = k ? k->reader : true;
            if (k) knownBlockMet[static_cast<size_t>(k - kKnownBlocks)] = true;
            EXPECT_EQ(b.ours, wantOurs) << "block \"" << b.text << "\" in our view" << (k ? " (known: " : "")
                                        << (k ? k->why : "") << (k ? ")" : "");
            EXPECT_EQ(b.reader, wantReader) << "block \"" << b.text << "\" in the reader's text"
                                            << (k ? " (known: " : "") << (k ? k->why : "") << (k ? ")" : "");
        }

        // The bodies.
        std::vector<KnownWords> known;
        for (const KnownBody& k : kKnownBody) {
            if (file == k.file) known.push_back(k.words);
        }
        std::vector<bool> met;
        for (const qptest::WordMismatch& m : qptest::CompareWords(ours, body, known, shown, &met)) {
            ADD_FAILURE() << "body word " << m.ours << " (reader's " << m.reader << "): ours \"" << m.oursWords
                          << "\", reader \"" << m.readerWords << "\"";
        }
        for (size_t k = 0; k < known.size(); ++k) {
            EXPECT_TRUE(met[k])
                << "known difference not met: ours \"" << known[k].ours << "\" (" << known[k].why << ")";
        }
    }
    for (size_t k = 0; k < knownBlockMet.size(); ++k) {
        EXPECT_TRUE(knownBlockMet[k]) << kKnownBlocks[k].file << ": known block not met: \""
                                      << kKnownBlocks[k].words << "\"";
    }
}

}  // namespace
