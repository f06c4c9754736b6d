// The fribs of a content as stored: every frib reads back exactly as sent,
// whatever its length, numbers and arguments, across storage chunks.
#include "host/model/store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/model_fixture.h"

namespace {

using qphost::Frib;
using qphost::FribKind;
using qphost::Value;

using modeltest::L;
using modeltest::S;
using modeltest::W;

// A command to send, with the kind its stored frib must have. The kind is stated by the test, not
// worked out from the verb.
struct Sent {
    uint16_t verb;
    std::vector<Value> args;
    FribKind kind;
};

// The tests make a text with NewText, write to it with Send, which also builds the expected fribs
// from the arguments alone, and compare the two with ExpectFribs.
class FribStorage : public modeltest::ModelTest {
protected:
    // The name of the new text comes back in the first response. Without a response the result is
    // an empty name, so that the vector is not read out of range.
    std::string NewText() {
        EXPECT_EQ(Run(21, {W(18)}), 1);
        return responses.empty() ? std::string() : responses[0].text;
    }
    // Sends every frib into `name` and returns what the store should hold.
    std::vector<Frib> Send(const std::string& name, const std::vector<Sent>& sent) {
        // This select is paired with the Run(2) at the end, so a test can call Send again for the
        // same text or for another one.
        EXPECT_EQ(Run(1, {W(18), S(name)}), 1);
        std::vector<Frib> expected;
        for (const Sent& s : sent) {
            // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to
            // return one.
            EXPECT_EQ(Run(s.verb, s.args), 1) << s.verb;
            Frib f;
            f.kind = s.kind;
            // Words hold the numbers in argument order without their types: 1440 sent as a long or
            // as a word gives the same entry.
            for (const Value& v : s.args) {
                if (v.type != Value::Type::String) f.words.push_back(v.number);
            }
            // Only the first string becomes the text. For 1, "app", "topic", "item" the text is
            // "app" and the words are just 1; the other strings are found in the arguments alone.
            for (const Value& v : s.args) {
                if (v.type == Value::Type::String) {
                    f.text = v.text;
                    break;
                }
            }
            // A text frib is expected without arguments: "with numbers", 7, 70000 leaves the text
            // and the words 7 and 70000. Other kinds keep the whole list, with order and types.
            if (s.kind != FribKind::Text) f.args = s.args;
            expected.push_back(std::move(f));
        }
        EXPECT_EQ(Run(2), 1);
        return expected;
    }
    void ExpectFribs(const std::string& name, const std::vector<Frib>& expected) {
        const std::vector<Frib>* got = store.ContentFribs(name);
        ASSERT_NE(got, nullptr);
        // The sizes must agree before the loop indexes the stored fribs. ASSERT leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(got->size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            const Frib& g = (*got)[i];
            const Frib& e = expected[i];
            EXPECT_EQ(g.kind, e.kind) << i;
            EXPECT_EQ(g.text, e.text) << i;
            EXPECT_EQ(g.words, e.words) << i;
            EXPECT_EQ(g.args, e.args) << i;
        }
    }
};

// The run repeats after 23 characters, which does not divide a chunk of 65536: with 'a' first,
// position 65536 holds 'j', so text read from the wrong chunk does not match.
std::string Letters(size_t n, char first) {
    std::string s(n, first);
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + static_cast<char>(i % 23));
    return s;
}

TEST_F(FribStorage, EveryFribReadsBackAsSent) {
    const std::string name = NewText();
    // The lengths sit on both sides of the chunk size. The text with a NUL is built with its
    // length of 10, or the constructor would stop after "nul".
    const std::vector<Sent> sent = {
        {16, {S("")}, FribKind::Text},
        {16, {S("a")}, FribKind::Text},
        {16, {S(Letters(15, 'a'))}, FribKind::Text},
        {16, {S(Letters(16, 'b'))}, FribKind::Text},
        {16, {S(std::string("nul\0inside", 10))}, FribKind::Text},
        {16, {S(Letters(65535, 'c'))}, FribKind::Text},   // crosses into a new chunk
        {16, {S(Letters(65536, 'd'))}, FribKind::Text},   // a whole chunk
        {16, {S(Letters(65537, 'e'))}, FribKind::Text},   // longer than a chunk
        {16, {S(Letters(200000, 'f'))}, FribKind::Text},
        {16, {S("with numbers"), W(7), L(70000)}, FribKind::Text},
        {48, {}, FribKind::Tab},
        {48, {L(1440), W(1), W(46), W(0), W(0)}, FribKind::SpecialTab},
        {48, {W(1440), L(1), W(46), L(0), W(0)}, FribKind::SpecialTab},  // types differ
        {64, {}, FribKind::HardSpace},
        {59, {W(37)}, FribKind::Break},
        {59, {W(34), W(7)}, FribKind::Break},
        {55, {S("Table1"), W(429)}, FribKind::Embed},
        {55, {W(429), S("Table2")}, FribKind::Embed},  // the name after the number
        {3, {W(1), S("app"), S("topic"), S("item")}, FribKind::Dde},  // several strings
        {3, {S("same"), S("same")}, FribKind::Dde},
        {152, {W(4)}, FribKind::PageNumber},
        {160, {S(""), W(2)}, FribKind::DocVariable},  // an empty string argument
        {160, {S(Letters(70000, 'g')), W(2)}, FribKind::DocVariable},
        {87, {W(1), W(2), W(3)}, FribKind::OutlineNumber},
        {35, {}, FribKind::ParaEnd},
        {35, {W(9)}, FribKind::ParaEnd},
    };
    const std::vector<Frib> expected = Send(name, sent);
    ExpectFribs(name, expected);
    EXPECT_TRUE(failures.empty());
}

TEST_F(FribStorage, ManyFribsOverManyChunks) {
    const std::string name = NewText();
    std::vector<Sent> sent;
    for (uint32_t i = 0; i < 20000; ++i) {
        switch (i % 4) {
        case 0: sent.push_back({16, {S(Letters(1 + i % 97, 'A'))}, FribKind::Text}); break;
        case 1: sent.push_back({48, {L(i), W(1), W(46), W(0), W(0)}, FribKind::SpecialTab}); break;
        case 2: sent.push_back({59, {W(static_cast<uint16_t>(i))}, FribKind::Break}); break;
        default: sent.push_back({35, {}, FribKind::ParaEnd}); break;
        }
    }
    const std::vector<Frib> expected = Send(name, sent);
    ExpectFribs(name, expected);
    // One frib in four ends a paragraph, the last one included, so 20000 fribs make 5000
    // paragraphs with none left open.
    EXPECT_EQ(store.ParagraphCount(name), 5000u);
}

// Texts written in turns share the storage: each keeps its own fribs in
// order, whatever was written between them, and its paragraphs' states.
TEST_F(FribStorage, TextsWrittenInTurnsReadBackAsSent) {
    const std::string first = NewText(), second = NewText(), third = NewText();
    std::vector<Frib> expected[3];
    const std::string names[3] = {first, second, third};
    for (uint32_t round = 0; round < 40; ++round) {
        for (size_t t = 0; t < 3; ++t) {
            // A few fribs each turn, more in later rounds, of every stored form.
            std::vector<Sent> sent;
            // A turn sends round % 7 + t + 1 fribs, never none. Round 8 with t = 2 sends four: a
            // long text, a paragraph end, a short text and a tab.
            for (uint32_t i = 0; i <= round % 7 + t; ++i) {
                switch ((round + i) % 5) {
                case 0: sent.push_back({16, {S(Letters(1 + (round * 7 + i) % 40, 'a'))}, FribKind::Text}); break;
                case 1: sent.push_back({48, {L(round), W(1), W(46), W(0), W(0)}, FribKind::SpecialTab}); break;
                case 2: sent.push_back({3, {W(1), S("app"), S("topic"), S("item")}, FribKind::Dde}); break;
                // Longer than a chunk, so long texts also fall between the short fribs of the
                // other texts.
                case 3: sent.push_back({16, {S(Letters(70000, 'x'))}, FribKind::Text}); break;
                default: sent.push_back({35, {}, FribKind::ParaEnd}); break;
                }
            }
            for (Frib& f : Send(names[t], sent)) expected[t].push_back(std::move(f));
        }
    }
    for (size_t t = 0; t < 3; ++t) {
        ExpectFribs(names[t], expected[t]);
        size_t ends = 0;
        for (const Frib& f : expected[t]) ends += f.kind == FribKind::ParaEnd;
        // Fribs after the last paragraph end form an open paragraph, which counts as well. The
        // last round leaves the first and third texts open, while the second closes with a
        // paragraph end.
        const bool open = expected[t].back().kind != FribKind::ParaEnd;
        EXPECT_EQ(store.ParagraphCount(names[t]), ends + (open ? 1 : 0)) << names[t];
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(FribStorage, TheViewFollowsAppendsAndClears) {
    const std::string name = NewText();
    std::vector<Frib> expected = Send(name, {{16, {S("one")}, FribKind::Text}});
    // The pointer is kept to compare it with the one returned after the next append.
    const std::vector<Frib>* view = store.ContentFribs(name);
    ExpectFribs(name, expected);

    std::vector<Frib> more = Send(name, {{48, {}, FribKind::Tab}, {16, {S("two")}, FribKind::Text}});
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(store.ContentFribs(name), view);  // the same view, brought up to date
    ExpectFribs(name, expected);

    ASSERT_EQ(Run(1, {W(18), S(name)}), 1);
    // Sent while the text is selected, this empties it. The text itself stays known, so its fribs
    // are then an empty list and not null.
    EXPECT_EQ(Run(62, {W(34)}), 1);
    ASSERT_EQ(Run(2), 1);
    EXPECT_TRUE(store.ContentFribs(name)->empty());

    // The expected list is replaced here, not extended: nothing written before the clear may come
    // back.
    expected = Send(name, {{16, {S("after")}, FribKind::Text}, {59, {W(7)}, FribKind::Break}});
    ExpectFribs(name, expected);
    EXPECT_TRUE(failures.empty());
}

TEST_F(FribStorage, DumpAndTextShowTheStoredFribs) {
    const std::string name = NewText();
    // Both tests of the text view send this with the text's name before reading the view.
    EXPECT_EQ(Run(187, {W(106), S(name)}), 1);
    Send(name, {{16, {S(Letters(70000, 'a'))}, FribKind::Text},
                {48, {L(1440), W(1), W(46), W(0), W(0)}, FribKind::SpecialTab},
                {16, {S("end")}, FribKind::Text},
                {59, {W(37)}, FribKind::Break},
                {16, {S("next")}, FribKind::Text},
                {35, {}, FribKind::ParaEnd}});
    // The special tab shows as one tab character; the break and the paragraph end each show as a
    // line end.
    EXPECT_EQ(store.TextView(), Letters(70000, 'a') + "\tend\nnext\n");
    const std::string dump = store.Dump();
    // The dump marks a long with an L and leaves words plain. The message is cut to 2000
    // characters because the dump holds the 70000 letters.
    EXPECT_NE(dump.find("1440L 1 46 0 0"), std::string::npos) << dump.substr(0, 2000);
    EXPECT_NE(dump.find("\"end\""), std::string::npos);
    EXPECT_NE(dump.find("\"" + Letters(70000, 'a') + "\""), std::string::npos);
}

TEST_F(FribStorage, TheTextViewComesInPiecesOfWholeLines) {
    // Forty paragraphs of 100,000 letters: more than the view holds before
    // it hands a piece on.
    const std::string name = NewText();
    EXPECT_EQ(Run(187, {W(106), S(name)}), 1);
    std::vector<Sent> sent;
    for (int i = 0; i < 40; ++i) {
        sent.push_back({16, {S(Letters(100000, static_cast<char>('a' + i % 26)))}, FribKind::Text});
        sent.push_back({35, {}, FribKind::ParaEnd});
    }
    Send(name, sent);
    std::vector<std::string> pieces;
    // Each piece is copied into a string of its own, since a view need not stay valid after the
    // callback returns.
    store.WriteTextView("", [&](std::string_view piece) { pieces.emplace_back(piece); });
    // With a single piece the checks below would say nothing about where the view is cut.
    ASSERT_GT(pieces.size(), 1u);
    std::string whole;
    for (const std::string& piece : pieces) {
        ASSERT_FALSE(piece.empty());
        // Letters never yields a line end here, so one at the end of a piece can only come from a
        // paragraph's end.
        EXPECT_EQ(piece.back(), '\n') << "a piece ends at a line's end";
        whole += piece;
    }
    EXPECT_EQ(whole, store.TextView());
}

}  // namespace
