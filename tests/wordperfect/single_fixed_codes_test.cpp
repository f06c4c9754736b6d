// The single-byte and fixed-length codes of the 5.x document area, run
// through the reader (from a code string, or from the input) into the
// host's document model and read back: paragraph ends, breaks, hyphens,
// tabs, indents and the leading-tab look-ahead, hyphenation, attributes and
// extended characters; and the look-ahead on its own over cut and endless
// input.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/font.h"
#include "blackbox/globals.h"
#include "blackbox/indent.h"
#include "blackbox/tab_set.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/blackbox/model_import.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/box_names.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/paragraph.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

using Bytes = std::vector<uint8_t>;
using wp5test::Cat;
using wp5test::Chars;

// C1: flags, two zero bytes... the position word at data offset 3, then
// three more bytes and the closing code.
Bytes TabCode(uint8_t flags, uint16_t position) {
    // The position is stored low byte first: 1200 is 0x04B0 and becomes B0 04. Data offsets count
    // from the flags byte, so a handler needs 5 bytes of data to have the whole position.
    return {0xC1, flags, 0, 0, static_cast<uint8_t>(position), static_cast<uint8_t>(position >> 8), 0, 0, 0xC1};
}
// C2: flags, right indent word at 1, a word at 3, the indent position at 5,
// a word at 7, closing code.
Bytes IndentCode(uint8_t flags, uint16_t position, uint16_t right = 0) {
    // The indent position ends at data offset 6, so 7 bytes of data are needed to read it. The
    // right indent counts only when bit 0 of the flags is set.
    return {0xC2, flags, static_cast<uint8_t>(right), static_cast<uint8_t>(right >> 8), 0, 0,
            static_cast<uint8_t>(position), static_cast<uint8_t>(position >> 8), 0, 0, 0xC2};
}
// The character's number comes before its set in the code, the reverse of the parameter order
// here.
Bytes ExtChar(uint8_t set, uint8_t number) { return {0xC0, number, set, 0xC0}; }
// The attribute numbers used below are 4 for fine, 8 for italic, 12 for bold and 14 for underline.
Bytes AttrOn(uint8_t a) { return {0xC3, a, 0xC3}; }
Bytes AttrOff(uint8_t a) { return {0xC4, a, 0xC4}; }

// This is 72 × 65536 = 4718592, the value of one inch in the model. Positions scale with it, so
// 600 WP units give half, 2359296.
constexpr uint32_t kInchHost = 1440u * 65536u / 20u;  // 1200 WP units in host units

// One import of bytes into a new main body of a host model. The state is
// the reader's as the filter's open would leave it: font list and
// typeface table; its page settings count as already sent (the first
// content sends no page layout), unless new ones are asked for.
class CodeRun {
public:
    // Runs the bytes as a code string, or, with fromInput, as the input.
    std::vector<std::string> Run(const Bytes& bytes, bool fromInput = false,
                                 const std::function<void(CWPState*, CFText*)>& before = {}) {
        // The callback does the reading while the text stream is open; the content is looked up
        // only after the import has ended. The started flag catches an import that never reached
        // the callback, which could otherwise pass with an empty list of failures.
        bool started = false;
        const std::vector<std::string> failures = modeltest::ImportMainBody(
            host, [&](CFText* text) { RunIn(text, bytes, fromInput, before); }, &started);
        EXPECT_TRUE(started) << "no main-body text stream";
        content = modeltest::RootContent(host);
        EXPECT_FALSE(content.empty()) << "no root content";
        return failures;
    }

    // The content's fribs in short: text as it is, "|" a paragraph end,
    // "<T>" a tab, "<HS>" a hard space, "<B w..>" a break, "<ST p a l>" a
    // special tab.
    std::string Fribs() const {
        const std::vector<qphost::Frib>* fribs = host.ContentFribs(content);
        // A content without a frib list gives a text of its own, so it cannot be mistaken for a
        // list that is merely empty.
        if (fribs == nullptr) return "(none)";
        std::string s;
        for (const qphost::Frib& f : *fribs) {
            switch (f.kind) {
            case qphost::FribKind::Text: s += f.text; break;
            case qphost::FribKind::ParaEnd: s += "|"; break;
            case qphost::FribKind::Tab: s += "<T>"; break;
            case qphost::FribKind::HardSpace: s += "<HS>"; break;
            case qphost::FribKind::Break:
                s += "<B";
                for (uint32_t w : f.words) s += " " + std::to_string(w);
                s += ">";
                break;
            case qphost::FribKind::SpecialTab:
                s += "<ST";
                // Only the first three words are shown, the position, the alignment and the
                // leader; further words of the frib do not affect the comparisons.
                for (size_t i = 0; i < f.words.size() && i < 3; ++i) s += " " + std::to_string(f.words[i]);
                s += ">";
                break;
            // A kind not handled above leaves a mark, so an unexpected frib breaks the comparison
            // instead of vanishing from it.
            default: s += "<?>"; break;
            }
        }
        return s;
    }
    // The index of the first text frib holding c.
    size_t FribOf(char c) const {
        // The index counts fribs of every kind, as the host's look-up expects, though only text
        // fribs are searched. The first match wins, so a test must use a character that occurs
        // once.
        const std::vector<qphost::Frib>* fribs = host.ContentFribs(content);
        for (size_t i = 0; fribs && i < fribs->size(); ++i)
            if ((*fribs)[i].kind == qphost::FribKind::Text && (*fribs)[i].text.find(c) != std::string::npos) return i;
        // The failure is recorded but the caller still gets index 0, so a value described after
        // this message belongs to the wrong frib.
        ADD_FAILURE() << "no frib holds " << c;
        return 0;
    }
    // "<value> local" or "<value> inherited", "" when nothing applies.
    std::string Character(char c, const std::string& path, uint16_t property) const {
        return modeltest::ModelDoc::Describe(host.CharacterValue(content, FribOf(c), path, property));
    }
    std::string Paragraph(size_t paragraph, const std::string& path, uint16_t property) const {
        return modeltest::ModelDoc::Describe(host.ParagraphValue(content, paragraph, path, property));
    }

    qphost::Host host{[] {
        qphost::HostOptions o;
        o.appDir = QP_APP_DIR;  // the code-set tables
        return o;
    }()};
    std::string content;
    wp5test::TestHost input;
    // These values are copied out of the state at the end of the run, because the state itself is
    // deleted before Run returns.
    uint8_t boldSeen = 0;
    uint8_t italicSeen = 0;
    int16_t lookAheadArmed = 0;
    uint32_t inputEnd = 0;
    // When set, the run gets a page of its own, whose settings count as new, and centerPage is
    // placed in it before the first byte is read.
    bool withPage = false;
    uint16_t centerPage = 0;  // in: the page's word before the run; out: after it

private:
    // Runs inside the import callback. The order matters: the state is filled and its input
    // replaced before it is made current, the test's own preparation comes next, and the bytes are
    // read last. Being void, it can use ASSERT_, which Run cannot.
    void RunIn(CFText* text, const Bytes& bytes, bool fromInput,
               const std::function<void(CWPState*, CFText*)>& before) {
        CWPState* state = QpNew<CWPState>(BLACKBOX->GetFiltInfo(), CWPState::kModeImport);
        ASSERT_NE(state, nullptr);
        state->cpBlackBox = BLACKBOX;
        state->cFontList.Reset(QpNew<CWPFontList>());
        state->cBoxNames.Reset(QpNew<CWPBoxNames>());
        if (withPage) {
            state->SetPage(QpNew<CWPPage>(nullptr, nullptr));
            EXPECT_TRUE(state->cPage);
            if (state->cPage) state->cPage->cCenterPage = centerPage;
        } else if (state->cPage) {
            state->cPage->cbChanged = 0;
        }
        // Tab and indent positions count from the column's left edge, which
        // is the page's left margin without columns: the cases give
        // positions from the page edge.
        if (state->cPage) state->cPage->cLeftMargin = 0;
        STREAMCALLBACKS* streams = nullptr;
        if (fromInput) {
            input.document->data = bytes;
            streams = static_cast<STREAMCALLBACKS*>(GlobalLock(input.streamHandle));
            // The state's own stream is replaced by one over the given bytes. The new one uses the
            // locked callback table, so the unlock at the end waits until the state has been
            // deleted.
            delete state->cpStream;
            state->cpStream = QpNew<CWPStream>(streams, CWPStream::kModeImport, input.document);
            state->cpStream->Open();
        }
        SetWPState(state);
        // The hook sees a complete and current state and the open text, before any code has been
        // read. What it sets therefore acts like formatting that was already in force.
        if (before) before(state, text);
        // A null pointer makes the reader take its bytes from the state's input stream; otherwise
        // it reads them from the code string. The length is given in both cases.
        ReadDocumentArea(text, static_cast<int32_t>(bytes.size()), fromInput ? nullptr : bytes.data());
        text->Send();
        boldSeen = state->cBoldSeen;
        italicSeen = state->cItalicSeen;
        lookAheadArmed = state->cbLookAheadArmed;
        // The position shows whether the look-ahead put the input back: a scan that kept its place
        // would make the reader skip codes or end elsewhere.
        inputEnd = fromInput ? state->cpStream->Tell() : 0;
        if (state->cPage) centerPage = state->cPage->cCenterPage;
        // The current state is cleared before the delete, so that no global pointer to freed
        // memory is left behind.
        SetWPState(nullptr);
        delete state;
        if (streams != nullptr) GlobalUnlock(input.streamHandle);
    }
};

// ---- single-byte codes -------------------------------------------------------------

struct TextCase {
    const char* name;
    Bytes bytes;
    std::string fribs;
};

TEST(SingleCodes, EachCodeGivesItsTokens) {
    // A hard page (0x0C) gives no space, only a break of kind 7, while a soft page (0x0B) is a
    // plain space. 0x8C gives both a space and a paragraph end, hence "a |b".
    const TextCase cases[] = {
        {"hard return ends the paragraph", Cat({Chars("ab"), {0x0A}, Chars("cd")}), "ab|cd"},
        {"soft return is a space", Cat({Chars("ab"), {0x0D}, Chars("cd")}), "ab cd"},
        {"other spaces", Cat({Chars("a"), {0x85}, Chars("b"), {0x90}, Chars("c")}), "a b c"},
        {"soft page is a space", Cat({Chars("a"), {0x0B}, Chars("b"), {0x91}, Chars("c"), {0x92, 0x95}, Chars("d")}),
         "a b c  d"},
        {"soft page with hard return", Cat({Chars("a"), {0x8C}, Chars("b")}), "a |b"},
        {"hard space", Cat({Chars("a"), {0xA0}, Chars("b")}), "a<HS>b"},
        {"soft hyphens", Cat({Chars("a"), {0xAC}, Chars("b"), {0xAD, 0xAE}, Chars("c")}), "a<B 38>b<B 38><B 38>c"},
        {"hard hyphen", Cat({Chars("a"), {0xA9}, Chars("b"), {0xAA}, Chars("c"), {0xAB}, Chars("d")}), "a-b-c-d"},
        {"hard page breaks before the next content", Cat({Chars("a"), {0x0C}, Chars("b")}), "a<B 7>b"},
        // (0x87, 0x88, 0xAF and 0xB0 switch text columns: columns_test.cpp.)
        {"codes without tokens", Cat({Chars("a"), {0x83, 0x99, 0x01, 0x9B}, Chars("b")}), "ab"},
    };
    for (const TextCase& c : cases) {
        // A new run for each case keeps fonts, attributes and the armed look-ahead of one case out
        // of the next.
        CodeRun run;
        EXPECT_EQ(run.Run(c.bytes), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(run.Fribs(), c.fribs) << c.name;
    }
}

TEST(SingleCodes, TheSameTokensComeFromTheInput) {
    CodeRun run;
    EXPECT_EQ(run.Run(Cat({Chars("ab"), {0x0A, 0x0D, 0xA0}, Chars("c")}), true), std::vector<std::string>{});
    EXPECT_EQ(run.Fribs(), "ab| <HS>c");
}

TEST(SingleCodes, HardHyphenKeepsHyphenationOnlyForItself) {
    // Text attribute HYPHEN (463/131) is set for the '-' and follows the
    // style again after it; one set before the hyphen is kept.
    CodeRun plain;
    plain.Run(Cat({Chars("a"), {0xA9}, Chars("b")}));
    EXPECT_EQ(plain.Character('-', "463", 131), "1 local");
    // "Follows the style" shows as a value that is inherited or absent, so the test is for the
    // missing word "local" and not for a fixed number.
    EXPECT_EQ(plain.Character('b', "463", 131).find("local"), std::string::npos) << plain.Character('b', "463", 131);

    for (uint8_t before : {0x9E, 0x9F}) {
        CodeRun run;
        run.Run(Cat({{before}, Chars("a"), {0xA9}, Chars("b")}));
        // 0x9F sets hyphenation to 1 and 0x9E sets it to 0, both as local values. With 0x9E the
        // sequence over "a-b" is 0, 1, 0: the hyphen must bring back the earlier local value and
        // not drop to the style.
        const std::string kept = before == 0x9F ? "1 local" : "0 local";
        EXPECT_EQ(run.Character('a', "463", 131), kept) << int(before);
        EXPECT_EQ(run.Character('-', "463", 131), "1 local") << int(before);
        EXPECT_EQ(run.Character('b', "463", 131), kept) << int(before);
    }
}

TEST(SingleCodes, CentringHoldsFromAPageStartForOnePage) {
    struct Case {
        const char* name;
        Bytes bytes;
        uint16_t before;
        uint16_t after;
    };
    // 0x86 sets the word to 1 only while the page has no content yet. In "a", 0x0C, 0x86, "b" the
    // break starts a new page, so it counts; in "a", 0x86, "b" it is ignored. The next page clears
    // the word again, unless bit 15 is set, as in 0x8001.
    const Case cases[] = {
        {"at the start of the document", Cat({{0x86}, Chars("a")}), 0, 1},
        {"after content", Cat({Chars("a"), {0x86}, Chars("b")}), 0, 0},
        {"after a hard page", Cat({Chars("a"), {0x0C, 0x86}, Chars("b")}), 0, 1},
        {"after a soft page", Cat({Chars("a"), {0x0B, 0x86}, Chars("b")}), 0, 1},
        {"a soft page uses it up", Cat({{0x86}, Chars("a"), {0x0B}, Chars("b")}), 0, 0},
        {"a hard page uses it up", Cat({{0x86}, Chars("a"), {0x0C}, Chars("b")}), 0, 0},
        {"bit 15 keeps it", Cat({Chars("a"), {0x0B}, Chars("b")}), 0x8001, 0x8001},
    };
    for (const Case& c : cases) {
        CodeRun run;
        // The centring word lives in the page, so the case needs a page that is certain to be
        // there.
        run.withPage = true;
        run.centerPage = c.before;
        EXPECT_EQ(run.Run(c.bytes), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(run.centerPage, c.after) << c.name;
    }
}

// ---- attributes ----------------------------------------------------------------

TEST(FixedCodes, BoldAndItalicSeenFollowTheirCodesOnly) {
    struct Case {
        const char* name;
        Bytes bytes;
        uint8_t bold;
        uint8_t italic;
    };
    // The flags follow bold and italic codes alone. Turning off fine (4) while both are on must
    // leave both at 1, though it too is an attribute-off code.
    const Case cases[] = {
        {"bold on", Cat({AttrOn(12), Chars("a")}), 1, 0},
        {"italic on", Cat({AttrOn(8), Chars("a")}), 0, 1},
        {"bold on and off", Cat({AttrOn(12), Chars("a"), AttrOff(12)}), 0, 0},
        {"fine off touches neither", Cat({AttrOn(12), AttrOn(8), Chars("a"), AttrOff(4)}), 1, 1},
        {"underline", Cat({AttrOn(14), Chars("a")}), 0, 0},
    };
    for (const Case& c : cases) {
        CodeRun run;
        EXPECT_EQ(run.Run(c.bytes), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(run.boldSeen, c.bold) << c.name;
        EXPECT_EQ(run.italicSeen, c.italic) << c.name;
    }
}

TEST(FixedCodes, AttributeCodesReachTheFont) {
    CodeRun run;
    run.Run(Cat({Chars("a"), AttrOn(12), Chars("b"), AttrOff(12), Chars("c")}));
    EXPECT_EQ(run.Fribs(), "abc");
    // Bold is font property 31.
    EXPECT_EQ(run.Character('b', "28", 31), "1 local");
    // After the off code the text carries an explicit 0 of its own; it does not go back to
    // inheriting bold from the style.
    EXPECT_EQ(run.Character('c', "28", 31), "0 local");
}

// ---- extended characters ------------------------------------------------------------

TEST(FixedCodes, ExtendedCharactersBecomeTextOrTheirTypeface) {
    // Sets 3 and 4 keep the number and change the typeface: the character is the number plus 33,
    // modulo 256. 0x23 is 35 and gives 68, "D"; 222 gives 255; 230 wraps to 7, a control, and
    // becomes "_"; 255 wraps to 32, a space. In the other sets, "_" stands for what has no
    // equivalent.
    const TextCase cases[] = {
        {"set 0 letter", ExtChar(0, 0x41), "A"},
        {"set 1 e acute", ExtChar(1, 41), "\xE9"},
        {"set 1 degree", ExtChar(1, 14), "\xB0"},
        {"set 1 without an equivalent", ExtChar(1, 0), "_"},
        {"set 6 plus-minus", ExtChar(6, 1), "\xB1"},
        {"set 6 times", ExtChar(6, 39), "\xD7"},
        {"set 2 without an equivalent", ExtChar(2, 0), "_"},
        {"set 0 code without a character", ExtChar(0, 0), "_"},
        {"unknown set", ExtChar(13, 0x41), "_"},
        {"set 3 in its typeface", ExtChar(3, 0x23), "D"},
        {"set 4 in its typeface", ExtChar(4, 23), "8"},
        {"set 3 number wrapping to a control", ExtChar(3, 230), "_"},
        {"set 3 number wrapping to a space", ExtChar(3, 255), " "},
        {"set 3 high byte", ExtChar(3, 222), "\xFF"},
    };
    for (const TextCase& c : cases) {
        CodeRun run;
        // The brackets around the code show that it gave exactly one character and that the reader
        // went on at the right byte after it.
        EXPECT_EQ(run.Run(Cat({Chars("<"), c.bytes, Chars(">")})), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(run.Fribs(), "<" + c.fribs + ">") << c.name;
    }
}

TEST(FixedCodes, TypefaceSetsPutTheFontBack) {
    struct Case {
        uint8_t set;
        std::string face;
    };
    for (const Case& c : {Case{3, "\"MerrowWP Box\" local"}, Case{4, "\"MerrowWP Type\" local"}}) {
        // Without a typeface of its own the text goes back to the style's.
        CodeRun run;
        run.Run(Cat({Chars("a"), ExtChar(c.set, 0x23), Chars("z")}));
        EXPECT_EQ(run.Fribs(), "aDz");
        EXPECT_EQ(run.Character('D', "28", 29), c.face);
        // No local value may remain on the following text. A typeface written back as a local
        // value would look the same but would no longer follow the style.
        EXPECT_EQ(run.Character('z', "28", 29).find("local"), std::string::npos) << run.Character('z', "28", 29);
    }
    // A typeface set before comes back after the character.
    CodeRun run;
    run.Run(Cat({Chars("a"), ExtChar(3, 0x23), Chars("z")}), false, [](CWPState*, CFText* text) {
        // The typeface is set before the first byte is read, so "a" has it already and the code
        // has a local value to save and restore.
        auto* font = dynamic_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr));
        ASSERT_NE(font, nullptr);
        font->SetTypeface(modeltest::U("Garamond"), 1);
    });
    EXPECT_EQ(run.Character('a', "28", 29), "\"Garamond\" local");
    EXPECT_EQ(run.Character('D', "28", 29), "\"MerrowWP Box\" local");
    EXPECT_EQ(run.Character('z', "28", 29), "\"Garamond\" local");
}

// ---- tabs --------------------------------------------------------------------------

TEST(FixedCodes, TabCodesBecomeTabsOrSpecialTabs) {
    const std::string inch = std::to_string(kInchHost);
    // The top two flag bits give the type: 00 left, 01 right or numeric, 11 centre, 10 a leading
    // tab. Bit 4 adds the dot leader. In the result the alignment is 0 left, 1 centre, 2 right, 3
    // numeric. The "a" in front makes sure that the tab is not at a paragraph start.
    const TextCase cases[] = {
        {"left tab at 0", Cat({Chars("a"), TabCode(0x00, 0), Chars("b")}), "a<T>b"},
        {"left tab without a stop", Cat({Chars("a"), TabCode(0x00, 1200), Chars("b")}), "a<ST " + inch + " 0 0>b"},
        {"centre tab", Cat({Chars("a"), TabCode(0xC0, 1200), Chars("b")}), "a<ST " + inch + " 1 0>b"},
        {"type 1 without bits 5 and 3 is numeric", Cat({Chars("a"), TabCode(0x40, 1200), Chars("b")}),
         "a<ST " + inch + " 3 0>b"},
        {"type 1 with bit 5 is right", Cat({Chars("a"), TabCode(0x60, 1200), Chars("b")}), "a<ST " + inch + " 2 0>b"},
        {"type 1 with bit 3 is right", Cat({Chars("a"), TabCode(0x48, 1200), Chars("b")}), "a<ST " + inch + " 2 0>b"},
        {"dot leader", Cat({Chars("a"), TabCode(0x10, 1200), Chars("b")}), "a<ST " + inch + " 0 2>b"},
        {"leading tab after text adds nothing", Cat({Chars("a"), TabCode(0x80, 1200), Chars("b")}), "ab"},
    };
    for (const TextCase& c : cases) {
        CodeRun run;
        EXPECT_EQ(run.Run(c.bytes), std::vector<std::string>{}) << c.name;
        EXPECT_EQ(run.Fribs(), c.fribs) << c.name;
    }
}

TEST(FixedCodes, TabAtAStopOfTheChainsTabSetIsAPlainTab) {
    struct Case {
        CFTab::alignStyle alignment;
        CFTab::leaderStyle leader;
        uint8_t flags;
        bool plain;
    };
    // A plain tab takes its look from the stop it lands on, so position, alignment and leader must
    // all agree. If one differs, the code has to become a special tab that carries its own values.
    const Case cases[] = {
        {CFTab::LEFT, CFTab::NONE, 0x00, true},
        {CFTab::RIGHT, CFTab::NONE, 0x60, true},
        {CFTab::LEFT, CFTab::DOT, 0x10, true},
        {CFTab::LEFT, CFTab::NONE, 0x10, false},  // the leader differs
        {CFTab::CENTER, CFTab::NONE, 0x00, false},  // the alignment differs
    };
    for (const Case& c : cases) {
        CodeRun run;
        run.Run(Cat({Chars("a"), TabCode(c.flags, 1200), Chars("b")}), false, [&](CWPState*, CFText* text) {
            auto* tabs = dynamic_cast<CFTabSet*>(text->GetObject(changekind::kTabSet, nullptr));
            ASSERT_NE(tabs, nullptr);
            // The stop is at the same place as the code's 1200 units, since RunIn sets the page's
            // left margin to 0 and the conversion gives exactly kInchHost.
            tabs->Add(static_cast<int32_t>(kInchHost), c.alignment, c.leader, 1);
        });
        const bool plain = run.Fribs() == "a<T>b";
        EXPECT_EQ(plain, c.plain) << run.Fribs() << " flags " << int(c.flags);
    }
}

// ---- indents and leading tabs ----------------------------------------------------------------

TEST(FixedCodes, IndentSetsTheRestOfLinesAndCountsLeadingTabs) {
    const std::string inch = std::to_string(kInchHost) + "L local";
    // The first indent scans ahead and places all the tabs itself; later codes in the same run add
    // none. Each indent counts +1 and each leading tab -1, so two indents give "<T><T>" and an
    // indent followed by a leading tab gives 0 and no tab.
    const TextCase cases[] = {
        {"one indent", Cat({IndentCode(0, 1200), Chars("a")}), "<T>a"},
        {"two indents at the start: both tabs at the first", Cat({IndentCode(0, 1200), IndentCode(0, 2400), Chars("a")}),
         "<T><T>a"},
        {"indent then leading tab cancel", Cat({IndentCode(0, 1200), TabCode(0x80, 600), Chars("a")}), "a"},
        {"codes between are passed over",
         Cat({IndentCode(0, 1200), AttrOn(14), {0xE0, 0x00, 4, 0, 4, 0, 0x00, 0xE0}, IndentCode(0, 2400), Chars("a")}),
         "<T><T>a"},
        {"a hard return ends the count", Cat({IndentCode(0, 1200), {0x0A}, IndentCode(0, 2400), Chars("a")}), "<T>|<T>a"},
        {"indent after text is counted again", Cat({Chars("a"), IndentCode(0, 1200), Chars("b")}), "a<T>b"},
    };
    for (const TextCase& c : cases) {
        // Both sources are run because the look-ahead has to go back differently in each: within
        // the code string, or by moving the input stream.
        for (bool fromInput : {false, true}) {
            CodeRun run;
            EXPECT_EQ(run.Run(c.bytes, fromInput), std::vector<std::string>{}) << c.name;
            EXPECT_EQ(run.Fribs(), c.fribs) << c.name << (fromInput ? " (input)" : "");
            if (fromInput) {
                // The reader must end exactly at the last byte, although the look-ahead had
                // already read the same codes.
                EXPECT_EQ(run.inputEnd, c.bytes.size()) << c.name;
            }
        }
    }
    CodeRun run;
    run.Run(Cat({IndentCode(0, 1200), Chars("a")}));
    // The position of 1200 units becomes the indent for the lines after the first, one inch, set
    // on the paragraph itself.
    EXPECT_EQ(run.Paragraph(0, "118", 117), inch);
}

TEST(FixedCodes, IndentOfBothSidesAddsTheRightIndent) {
    CodeRun run;
    run.Run(Cat({IndentCode(1, 1200, 600), Chars("a")}), false, [](CWPState*, CFText* text) {
        auto* indent = dynamic_cast<CFIndent*>(text->GetObject(changekind::kIndent, nullptr));
        ASSERT_NE(indent, nullptr);
        // A right indent of 65536 is in force before the code arrives. The code's 600 units,
        // 2359296, are added to it, giving 2424832; replacing it would lose the earlier indent.
        indent->SetVal(&indent->cRight, 65536, CFIndent::CHANGE_RIGHT);
    });
    EXPECT_EQ(run.Paragraph(0, "118", 16), std::to_string(kInchHost / 2 + 65536) + "L local");

    // Without an earlier right indent the same code gives just its own 2359296.
    CodeRun fresh;
    fresh.Run(Cat({IndentCode(1, 1200, 600), Chars("a")}));
    EXPECT_EQ(fresh.Paragraph(0, "118", 16), std::to_string(kInchHost / 2) + "L local");
}

TEST(FixedCodes, LeadingTabAtParagraphStartGivesAFirstLineIndent) {
    CodeRun run;
    run.Run(Cat({Chars("x"), {0x0A}, TabCode(0x80, 600), TabCode(0x80, 1200), Chars("a")}));
    EXPECT_EQ(run.Fribs(), "x|a");
    // The count is -2 and the position the last leading tab's.
    EXPECT_EQ(run.Paragraph(1, "118", 115), std::to_string(kInchHost) + "L local");
    // The first leading tab uses the look-ahead up, so that the second does not count again. The
    // letter that follows makes it ready for the next indent.
    EXPECT_EQ(run.lookAheadArmed, 1) << "content arms it again";
}

// ---- data that does not cover the handler --------------------------------------------------------

TEST(FixedCodes, ACodeWithShortDataIsNotInterpreted) {
    struct Case {
        uint8_t code;
        uint32_t available;
    };
    // One byte less than each handler reads.
    for (const Case& c : {Case{0xC0, 1}, Case{0xC1, 4}, Case{0xC2, 6}, Case{0xC3, 0}}) {
        CodeRun run;
        // No bytes are given to the reader; the code is handed to ProcessFixedCode directly, with
        // a data length that no code string could produce so exactly.
        run.Run({}, false, [&](CWPState*, CFText* text) {
            // The buffer is longer than the length passed on and holds usable values: 0x23 in set
            // 3 would print "D". A handler that read past its length would therefore show in the
            // result.
            const uint8_t data[16] = {0x23, 3, 0, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x10};
            CWPFixedCode code(c.code);
            code.cpText = text;
            code.SetCallersData(data, c.available);
            EXPECT_EQ(ProcessFixedCode(&code), 0);
            // The full stop is added after the refused code, so a tab, indent or character that
            // slipped through would stand in front of it.
            const uint8_t byte = '.';
            text->Add(&byte, 1);
        });
        EXPECT_EQ(run.Fribs(), ".") << std::hex << int(c.code);
        EXPECT_EQ(run.boldSeen, 0);
    }
}

// ---- the look-ahead on its own ------------------------------------------------------------------

class ScanTest : public ::testing::Test {
protected:
    ScanTest() : state(&host.info, CWPState::kModeImport) {
        SetWPState(&state);
        state.cpStream->Open();
    }
    // The current state is cleared while the member still exists; the members are destroyed only
    // after this body.
    ~ScanTest() override { SetWPState(nullptr); }

    // The scan after a code read from the input at the start of bytes.
    int16_t ScanInput(const Bytes& bytes, int16_t count, uint16_t* position) {
        // The bytes begin right after the code that starts the scan, so that code itself is not
        // part of the file.
        host.document->data = bytes;
        // A new file under the stream: opened again, so nothing read ahead stays.
        state.cpStream->Open();
        state.cpStream->Seek(0);
        // No caller's data is set on this code, which makes the scan read from the state's input
        // stream.
        CWPFixedCode code(0xC2);
        return ScanTabsAhead(&code, count, position);
    }
    // The scan after an indent code in a code string that goes on with bytes.
    int16_t ScanString(const Bytes& bytes, int16_t count, uint16_t* position) {
        const Bytes string = Cat({IndentCode(0, 1), bytes});
        CWPFixedCode code(0xC2);
        // The data starts after the 0xC2 byte, as the code byte itself is already held by the
        // object.
        code.SetCallersData(string.data() + 1, static_cast<uint32_t>(string.size() - 1));
        // ReadData takes the indent's own bytes, so the scan begins at the first of the given
        // bytes, just as it does in ScanInput.
        EXPECT_EQ(code.ReadData(), 1);
        return ScanTabsAhead(&code, count, position);
    }

    wp5test::TestHost host;
    CWPState state;
};

TEST_F(ScanTest, CountsIndentsAndLeadingTabsUpToTheFirstContent) {
    struct Case {
        const char* name;
        Bytes bytes;
        int16_t count;
        uint16_t position;
    };
    // The length word of 8 counts everything after itself, including the repeated length,
    // subfunction and code at the end: 4 + 8 = 12 bytes in all. Those closing 4 bytes are why a
    // length below 4 cannot be right and stops the scan.
    const Bytes d0sub2 = {0xD0, 0x02, 8, 0, 0, 0, 0, 0, 8, 0, 0x02, 0xD0};
    // The scan starts with a count of 1 and a position of 7. An indent adds 1 and leaves the
    // position alone; a leading tab takes 1 away and sets it, here to 500. A code cut off before
    // its end changes neither.
    const Case cases[] = {
        {"text first", Cat({Chars("a"), IndentCode(0, 1)}), 1, 7},
        {"an indent", Cat({IndentCode(0, 1), Chars("a")}), 2, 7},
        {"a leading tab takes its position", Cat({TabCode(0x80, 500), Chars("a")}), 0, 500},
        {"other tabs count nothing", Cat({TabCode(0x00, 500), TabCode(0xC0, 500), Chars("a")}), 1, 7},
        {"0x7F is content", Cat({{0x7F}, IndentCode(0, 1)}), 1, 7},
        {"hard return stops", Cat({{0x0A}, IndentCode(0, 1)}), 1, 7},
        {"hard space stops", Cat({{0xA0}, IndentCode(0, 1)}), 1, 7},
        {"extended character stops", Cat({ExtChar(1, 2), IndentCode(0, 1)}), 1, 7},
        {"other single codes are passed", Cat({{0x01, 0x83, 0x9E}, IndentCode(0, 1)}), 2, 7},
        {"attributes are passed", Cat({AttrOn(12), {0xC5, 1, 2, 3, 0xC5}, {0xC8, 0xC8}, IndentCode(0, 1)}), 2, 7},
        {"a variable code is passed by its length", Cat({d0sub2, IndentCode(0, 1)}), 2, 7},
        {"margins stop", Cat({{0xD0, 0x01, 8, 0, 0, 0, 0, 0, 8, 0, 0x01, 0xD0}, IndentCode(0, 1)}), 1, 7},
        {"a note stops", Cat({{0xD6, 0x00, 4, 0, 4, 0, 0x00, 0xD6}, IndentCode(0, 1)}), 1, 7},
        {"a length word below 4 stops", Cat({{0xD1, 0x03, 2, 0, 2, 0}, IndentCode(0, 1)}), 1, 7},
        {"end of the bytes", IndentCode(0, 1), 2, 7},
        {"a cut indent", Bytes{0xC2, 0, 0, 0}, 1, 7},
        {"a cut leading tab", Bytes{0xC1, 0x80, 0, 0, 0xF4}, 1, 7},
        {"a cut variable code", Bytes{0xD0, 0x02, 200, 0, 0, 0}, 1, 7},
    };
    for (const Case& c : cases) {
        // 7 occurs as no position in the codes, so finding it afterwards shows that the scan did
        // not write to it.
        uint16_t position = 7;
        EXPECT_EQ(ScanString(c.bytes, 1, &position), c.count) << c.name << " (string)";
        EXPECT_EQ(position, c.position) << c.name << " (string)";

        position = 7;
        EXPECT_EQ(ScanInput(c.bytes, 1, &position), c.count) << c.name << " (input)";
        EXPECT_EQ(position, c.position) << c.name << " (input)";
        // Stream position and end flag have to be restored even when the scan ran into the end of
        // the bytes, or the reader would stop before codes it has not handled yet.
        EXPECT_EQ(state.cpStream->Tell(), 0u) << c.name << " input put back";
        EXPECT_EQ(state.cpStream->IsAtEnd(), 0) << c.name << " end flag put back";
    }
}

TEST_F(ScanTest, AZeroByteEndsACodeString) {
    uint16_t position = 7;
    // Only the indent before the zero counts, 1 + 1 = 2; reading on past it would give 3.
    EXPECT_EQ(ScanString(Cat({IndentCode(0, 1), {0}, IndentCode(0, 1)}), 1, &position), 2);
}

TEST_F(ScanTest, TheCountIsBounded) {
    Bytes many;
    // Unbounded, 400 indents on top of the starting 1 would give 401, and 400 leading tabs from -1
    // would give -401. The limit holds in both directions.
    for (int i = 0; i < 400; ++i) many = Cat({many, IndentCode(0, 1)});
    Bytes tabs;
    for (int i = 0; i < 400; ++i) tabs = Cat({tabs, TabCode(0x80, 9)});
    uint16_t position = 0;
    EXPECT_EQ(ScanString(many, 1, &position), kMaxLeadingTabs);
    EXPECT_EQ(ScanInput(many, 1, &position), kMaxLeadingTabs);
    EXPECT_EQ(ScanString(tabs, -1, &position), -kMaxLeadingTabs);
    EXPECT_EQ(ScanInput(tabs, -1, &position), -kMaxLeadingTabs);
    // Stopping at the limit leaves the scan in the middle of the file; the input must be put back
    // from there as well.
    EXPECT_EQ(state.cpStream->Tell(), 0u);
}

TEST_F(ScanTest, AnInputEndedBeforeTheScanIsLeftAsItWas) {
    host.document->data = IndentCode(0, 1);
    // The indent code is 11 bytes long, so this is the end of the file, and the next read finds
    // nothing.
    state.cpStream->Seek(11);
    wp5test::NextByte(state.cpStream);  // sets the end flag
    ASSERT_EQ(state.cpStream->IsAtEnd(), 1);
    CWPFixedCode code(0xC2);
    uint16_t position = 0;
    EXPECT_EQ(ScanTabsAhead(&code, 1, &position), 1);
    // Putting the input back means restoring the flag as it was found: clearing it here would hide
    // from the reader that the file has ended.
    EXPECT_EQ(state.cpStream->IsAtEnd(), 1);
}

}  // namespace
