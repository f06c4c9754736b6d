// The variable-length codes of the 5.x document area: codes given as bytes
// to ProcessVarCode from a code string or from the input, checked on the
// text's change chain, the page settings and the fake host's trace.
#include "wordperfect/wp5/var_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blackbox/alignment.h"
#include "wordperfect/language_codes.h"
#include "blackbox/font.h"
#include "blackbox/language.h"
#include "blackbox/line_spacing.h"
#include "blackbox/page_layout.h"
#include "blackbox/para_spacing.h"
#include "blackbox/tab_set.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/notes.h"
#include "wordperfect/wp_spacing.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using Bytes = std::vector<uint8_t>;
using wp5test::PutWord;
using wp5test::Var;

namespace {

// Host lengths of twips (t * 65536 / 20).
int32_t Host(uint32_t twips) { return static_cast<int32_t>(twips * 65536u / 20u); }

// The characters of every TEXT run of the trace, in order.
std::string TracedText(const std::vector<std::string>& trace) {
    // The host's trace is searched for the literal TEXT and its opening quote, six characters, so
    // the text starts at that offset. Runs are joined with no separator, so a string that arrives
    // in several runs compares equal to one that arrives in a single run.
    std::string out;
    for (const std::string& line : trace) {
        const size_t at = line.find("TEXT \"");
        if (at == std::string::npos) continue;
        const size_t end = line.rfind('"');
        // The last quote on the line closes the text, so quotes inside the text are kept. An empty
        // run has its closing quote exactly at offset 6 and adds nothing.
        if (end > at + 6) out += line.substr(at + 6, end - at - 6);
    }
    return out;
}

// Fixture that runs one code against a minimal conversion. Members are built in declaration order:
// host comes before state because the state is given the address of host.info, and text comes
// before target because target points at it. Keep that order when adding members.
class VarCodeTest : public ::testing::Test {
protected:
    // The state is made current before the records are hung on it, and the page record is built
    // from the state's own ini name and ini pointer. The line spacing and note option records are
    // supplied here because the codes write into them; the font list is not, and tests that need
    // it install one.
    VarCodeTest() : conv(522, 1, false), state(&host.info, CWPState::kModeImport), text(CFText::kMainBody) {
        SetWPState(&state);
        state.cpBlackBox = conv.bb;
        state.cLineSpacing.Reset(QpNew<CWPLineSpacing>());
        state.SetPage(QpNew<CWPPage>(reinterpret_cast<const char*>(state.cIniFileName), state.cpIni));
        state.cFootnoteOptions.Reset(QpNew<CWPNoteOptions>());
        state.cEndnoteOptions.Reset(QpNew<CWPNoteOptions>());
        state.cpStream->Open();
    }
    // This body runs before the members are destroyed, so the current-state pointer is cleared
    // while the state it refers to still exists.
    ~VarCodeTest() override { SetWPState(nullptr); }

    // The code from a code string (the string holds exactly the code).
    int32_t FromString(const Bytes& bytes) {
        // The bytes are copied into the fixture because the code object gets a bare pointer to
        // them. The copy stays valid until the next call replaces it, even when the caller passed
        // a temporary.
        stringBytes = bytes;
        // The code byte goes to the constructor and the rest becomes the caller's data, hence the
        // offset of 1 and the size less 1. For a 12-byte code the data is 11 bytes, starting with
        // the sub-code.
        CWPVarCode code(stringBytes[0], 0);
        code.cpText = target;
        code.SetCallersData(stringBytes.data() + 1, static_cast<uint32_t>(stringBytes.size() - 1));
        return ProcessVarCode(&code, static_cast<int32_t>(stringBytes.size() - 1), 1, 1);
    }
    // The code from the input, followed by trailer; the code byte is read
    // as the reader reads it. Returns the input position afterwards.
    uint32_t FromInput(const Bytes& bytes, const Bytes& trailer = {}) {
        host.document->data = bytes;
        host.document->data.insert(host.document->data.end(), trailer.begin(), trailer.end());
        // A new file under the stream: opened again, so nothing read ahead stays.
        state.cpStream->Open();
        // The code byte is then consumed by NextByte, so ProcessVarCode starts at the sub-code.
        // The length of -1 selects the input instead of a code string. When a code is read to its
        // end, the returned position equals its full size, code byte included.
        state.cpStream->Seek(0);
        CWPVarCode code(static_cast<uint8_t>(wp5test::NextByte(state.cpStream)), 0);
        code.cpText = target;
        ProcessVarCode(&code, -1, 0, 1);
        return state.cpStream->Tell();
    }
    template <class T>
    T* Node(uint32_t kind) {
        // The cast is unchecked, so T must be the class that belongs to the kind. A kind that the
        // chain does not hold gives null, which is why callers assert the result before using it.
        return static_cast<T*>(text.cChangeChain.GetNode(kind));
    }
    const std::vector<std::string>& Trace() const { return conv.host.Trace(); }

    wp5test::TestHost host;
    bbfake::Conversion conv;
    CWPState state;
    CFText text;
    // A test that aims this at a local text has to set it again before the next code once that
    // text has gone out of scope.
    CFText* target = &text;  // the codes' text
    Bytes stringBytes;
};

// ---- language ---------------------------------------------------------------

TEST_F(VarCodeTest, LanguageCodesGiveTheirLanguage) {
    // Several codes may share one language, as CF and LF do. Codes without a language of their
    // own, such as XX and YK, give BB_SYSTEM, and so does the lower-case "us": the letters are
    // matched with their case.
    const struct {
        const char* code;
        lang_type want;
    } cases[] = {
        {"CF", BB_FRENCH_CANADIAN}, {"LF", BB_FRENCH_CANADIAN}, {"XX", BB_SYSTEM}, {"US", BB_AMERICAN},
        {"EN", BB_AMERICAN},        {"MA", BB_HUNGARIAN},       {"HU", BB_HUNGARIAN}, {"SU", BB_FINNISH},
        {"OZ", BB_AUSTRALIAN},      {"CE", BB_BRITISHIZE},      {"SD", BB_SWISSGERMAN}, {"PO", BB_PORTUGUESE},
        {"BR", BB_BRAZILIAN},       {"AF", BB_SYSTEM},          {"YK", BB_SYSTEM},  {"us", BB_SYSTEM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(LanguageFromCode(static_cast<uint8_t>(c.code[0]), static_cast<uint8_t>(c.code[1])), c.want);
    }
}

TEST_F(VarCodeTest, LanguageCodeSetsTheTextsLanguage) {
    // D3 11, L = 8: two bytes, then the two letters.
    FromString({0xD3, 0x11, 0x08, 0x00, 0x00, 0x00, 'D', 'E', 0x08, 0x00, 0x11, 0xD3});
    // The length word 8 counts everything after itself: two leading bytes, two letters and the
    // four closing bytes, which repeat the length, the sub-code and the code byte. With the four
    // opening bytes the code is 12 bytes long.
    CFLanguage* language = Node<CFLanguage>(changekind::kLanguage);
    ASSERT_NE(language, nullptr);
    EXPECT_EQ(language->cLanguage, BB_GERMAN);
    EXPECT_EQ(language->IsRevertToStyle(), 0);
}

// ---- codes whose data does not cover what their handler reads -------------

TEST_F(VarCodeTest, ShortCodesChangeNothing) {
    // Each entry stops just before, or well before, something its handler needs: the second letter
    // is data byte 3, blue is byte 5, and the tab base word takes bytes 202 and 203. The closing
    // bytes still follow the data, so a handler bounded by the length word alone would take them
    // for the missing value. The 199 in the tab set entry is 195 data bytes plus those four.
    const struct {
        const char* what;
        Bytes code;
        uint32_t kind;
    } cases[] = {
        {"language without its letters", Var(0xD3, 0x11, {0, 0, 'D'}), changekind::kLanguage},
        {"justification without its mode", Var(0xD0, 0x06, {0}), changekind::kAlignment},
        {"line height without its word", Var(0xD0, 0x00, {0, 0, 1}), changekind::kLineSpacing},
        {"leading without the paragraph spacing", Var(0xD9, 0x05, {0, 0, 0, 0, 10, 0, 1}), changekind::kLineSpacing},
        {"tab set of 199 bytes", Var(0xD0, 0x04, Bytes(195, 0)), changekind::kTabSet},
        {"tab set whose base word is cut", Var(0xD0, 0x04, Bytes(203, 0)), changekind::kTabSet},
        {"font change without its font number", Var(0xD1, 0x01, Bytes(21, 0)), changekind::kFont},
        {"colour without blue", Var(0xD1, 0x00, {0, 0, 0, 1, 2}), changekind::kFont},
        {"table-of-contents mark without its level", Var(0xD7, 0x00, {0}), changekind::kParagraphStyle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Some kinds occur in more than one entry, so each gets an empty text. A null node then
        // speaks for this code alone and not for an earlier one.
        CFText fresh(CFText::kMainBody);
        target = &fresh;
        FromString(c.code);
        EXPECT_EQ(fresh.cChangeChain.GetNode(c.kind), nullptr);
        // From the input the same, and the input ends after the code.
        EXPECT_EQ(FromInput(c.code, {'x'}), c.code.size());
        EXPECT_EQ(fresh.cChangeChain.GetNode(c.kind), nullptr);
    }
    // The last fresh text is gone by now, so the target goes back to the fixture's text.
    target = &text;
}

TEST_F(VarCodeTest, CodeLongerThanItsStringIsNotRead) {
    // The length word claims 0x40 bytes; the string ends after 8.
    FromString({0xD3, 0x11, 0x40, 0x00, 0x00, 0x00, 'D', 'E'});
    // The bytes that are present would spell German, as in the complete code above. Only the
    // claimed length of 64, against the 4 bytes left after the length word, keeps the language
    // out.
    EXPECT_EQ(text.cChangeChain.GetNode(changekind::kLanguage), nullptr);
}

// ---- justification ----------------------------------------------------------

TEST_F(VarCodeTest, JustificationModes) {
    // Modes 0 and 9 both end as a revert to the style; mode 0 does not give left alignment.
    const struct {
        uint8_t mode;
        CFAlignment::alignment want;  // NOALIGNMENT: reverts to the style
    } cases[] = {
        {1, CFAlignment::JUSTIFY}, {2, CFAlignment::CENTER}, {3, CFAlignment::RIGHT},
        {0, CFAlignment::NOALIGNMENT}, {9, CFAlignment::NOALIGNMENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // GetObject supplies an alignment even on the first pass, when the chain is still empty.
        // It is set to LEFT, a value no entry expects, so a code that did nothing would fail the
        // check instead of passing on a leftover.
        CFAlignment* alignment = static_cast<CFAlignment*>(text.GetObject(changekind::kAlignment, nullptr));
        ASSERT_NE(alignment, nullptr);
        alignment->Set(CFAlignment::LEFT);
        FromString(Var(0xD0, 0x06, {0, c.mode}));
        alignment = Node<CFAlignment>(changekind::kAlignment);
        ASSERT_NE(alignment, nullptr);
        EXPECT_EQ(alignment->cAlignment, c.want);
        EXPECT_EQ(alignment->IsRevertToStyle(), c.want == CFAlignment::NOALIGNMENT ? 1 : 0);
    }
}

TEST_F(VarCodeTest, JustificationValueOverridesTheData) {
    // This code object carries no data at all. The value 2 passed beside it is used as the mode,
    // with the same meaning as mode 2 in a code's data.
    CWPVarCode code(0xD0, 6);
    code.cpText = &text;
    ImportJustification(&code, 2, nullptr);
    CFAlignment* alignment = Node<CFAlignment>(changekind::kAlignment);
    ASSERT_NE(alignment, nullptr);
    EXPECT_EQ(alignment->cAlignment, CFAlignment::CENTER);
}

// ---- line spacing -----------------------------------------------------------

TEST_F(VarCodeTest, LineHeightGivesCustomSpacing) {
    // Line height 240 WordPerfect units = 288 twips.
    FromString(Var(0xD0, 0x00, {0, 0, 240, 0}));
    // A unit is 1/1200 inch and a twip 1/1440 inch, so units times 6/5 gives twips: 240 becomes
    // 288. The height goes both into the text's chain and into the state's record, where later
    // spacing codes find it.
    CFLineSpacing* spacing = Node<CFLineSpacing>(changekind::kLineSpacing);
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->cSpacing, CFLineSpacing::CUSTOM);
    EXPECT_EQ(spacing->cSize, Host(288));
    EXPECT_EQ(state.cLineSpacing->cLineHeight, 288);
    EXPECT_EQ(state.cLineSpacing->cbLineHeightChanged, 1);

    // Double spacing on top: (288 + 0) * 512 / 256.
    FromString(Var(0xD0, 0x02, {0, 1, 0, 2}));
    // The factor word is stored low byte first, so 0, 2 is 512, and 256 stands for single spacing.
    // The result depends on the height left in the record by the first code, so the order of the
    // two codes matters here.
    spacing = Node<CFLineSpacing>(changekind::kLineSpacing);
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->cSize, Host(576));
    EXPECT_EQ(state.cLineSpacing->cComputedSpacing, 576);
    EXPECT_EQ(state.cLineSpacing->cbFactorChanged, 1);
}

// With no line height in the record there is no size to scale, so the factor is passed on as a
// multiple. The bytes 0x80, 1 make 0x0180, which is 384.
TEST_F(VarCodeTest, SpacingFactorAloneIsMultiple) {
    FromString(Var(0xD0, 0x02, {0, 1, 0x80, 1}));  // 384 / 256 = 1.5
    CFLineSpacing* spacing = Node<CFLineSpacing>(changekind::kLineSpacing);
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->cSpacing, CFLineSpacing::MULTIPLE);
    EXPECT_DOUBLE_EQ(spacing->cNumber, 1.5);
}

TEST_F(VarCodeTest, LeadingAndParagraphSpacing) {
    // Leading 20 units = 24 twips, paragraph spacing 100 units = 120 twips.
    Bytes data(8, 0);
    // The leading is the word at data byte 4 and the paragraph spacing the word at byte 6. One
    // code therefore fills two nodes, the line spacing and the spacing below the paragraph, and
    // sets two change flags in the record.
    PutWord(data, 4, 20);
    PutWord(data, 6, 100);
    FromString(Var(0xD9, 0x05, data));
    CFLineSpacing* spacing = Node<CFLineSpacing>(changekind::kLineSpacing);
    ASSERT_NE(spacing, nullptr);
    EXPECT_EQ(spacing->cSpacing, CFLineSpacing::LEADING);
    EXPECT_EQ(spacing->cSize, Host(24));
    CFParaSpacing* para = Node<CFParaSpacing>(changekind::kParaSpacing);
    ASSERT_NE(para, nullptr);
    EXPECT_EQ(para->cSpacingBelow.cSpacing, CFLineSpacing::CUSTOM);
    EXPECT_EQ(para->cSpacingBelow.cSize, Host(120));
    EXPECT_EQ(para->cException, CFParaSpacing::ALWAYS);
    EXPECT_EQ(state.cLineSpacing->cLeading, 24);
    EXPECT_EQ(state.cLineSpacing->cbLeadingChanged, 1);
    EXPECT_EQ(state.cLineSpacing->cbParagraphSpacingChanged, 1);
}

// A changed leading resets the paragraph spacing to 0, so code that stores both must store the
// leading first or the paragraph spacing is lost. An unchanged leading leaves the record and its
// flag as they were.
TEST(LineSpacingRecord, NewLeadingClearsTheParagraphSpacing) {
    CWPLineSpacing record;
    EXPECT_EQ(record.cFactor, 256);
    record.cParagraphSpacing = 120;
    SetLeadingAdjustment(&record, 0);  // the same leading: nothing
    EXPECT_EQ(record.cParagraphSpacing, 120);
    EXPECT_EQ(record.cbLeadingChanged, 0);
    SetLeadingAdjustment(&record, 24);
    EXPECT_EQ(record.cParagraphSpacing, 0);
    EXPECT_EQ(record.cLeading, 24);
    EXPECT_EQ(record.cbLeadingChanged, 1);
}

// ---- tab set ----------------------------------------------------------------

struct Stop {
    // Position in host units, as the tab node holds it, not in the units of the code.
    int32_t position;
    CFTab::alignStyle alignment;
    CFTab::leaderStyle leader;
};

// Flattens the linked list of tabs in list order. A null tab set gives an empty vector, so a
// missing node shows up as a wrong count in the caller instead of a crash.
std::vector<Stop> Stops(const CFTabSet* tabs) {
    std::vector<Stop> out;
    for (CFTab* tab = tabs ? tabs->FirstTab() : nullptr; tab; tab = static_cast<CFTab*>(tab->cnext))
        out.push_back({tab->cPosition, tab->cAlignment, tab->cLeader});
    return out;
}

// A tab-set code's data: positions (WordPerfect units) and type nibbles;
// the list ends with nibble 15. With base, the 204 bytes of the longer
// code and its base word.
Bytes TabData(const std::vector<std::pair<uint16_t, uint8_t>>& stops, bool withBase, uint16_t base) {
    // The 40 position words fill bytes 100 to 179 and the 40 type nibbles bytes 180 to 199, two to
    // a byte. The base word sits at byte 202, so only the longer form has room for it.
    Bytes data(withBase ? 204 : 200, 0);
    for (size_t i = 0; i < 40; ++i) {
        const uint8_t nibble = i < stops.size() ? stops[i].second : 15;
        if (i < stops.size()) PutWord(data, 100 + 2 * i, stops[i].first);
        // Even stops use the high nibble and odd stops the low one. Types 0, 5 and 3 give the
        // bytes 0x05 and 0x3F, followed by 0xFF to the end, where 15 marks an unused place.
        data[180 + i / 2] = static_cast<uint8_t>(data[180 + i / 2] | (i % 2 == 0 ? nibble << 4 : nibble));
    }
    if (withBase) PutWord(data, 202, base);
    return data;
}

TEST_F(VarCodeTest, TabSets) {
    // One inch is exactly 4718592 host units, so doubling or tripling it gives the same value as
    // converting 2 or 3 inches, with no rounding difference.
    const int32_t inch = Host(1440);  // 1200 units
    const struct {
        const char* what;
        bool withBase;
        uint16_t base;
        int16_t relative;
        std::vector<Stop> want;
    } cases[] = {
        {"200 bytes: absolute, no base", false, 0, 0,
         {{inch, CFTab::LEFT, CFTab::NONE}, {2 * inch, CFTab::CENTER, CFTab::DOT}, {3 * inch, CFTab::NUMERIC, CFTab::NONE}}},
        {"absolute base of one inch", true, 1200, 0,
         {{0, CFTab::LEFT, CFTab::NONE}, {inch, CFTab::CENTER, CFTab::DOT}, {2 * inch, CFTab::NUMERIC, CFTab::NONE}}},
        {"relative to the left margin (one inch)", true, 0xFFFF, 1,
         {{0, CFTab::LEFT, CFTab::NONE}, {inch, CFTab::CENTER, CFTab::DOT}, {2 * inch, CFTab::NUMERIC, CFTab::NONE}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The margin has to be in the page settings before the code runs, because a relative tab
        // set reads it from there.
        state.cPage->cLeftMargin = 1440;
        // The low two bits of a type choose the alignment, from 0 to 3 left, center, right and
        // numeric, and bit 4 adds the dot leader. So 1 | 4 is a centered stop with dots.
        FromString(Var(0xD0, 0x04, TabData({{1200, 0}, {2400, 1 | 4}, {3600, 3}}, c.withBase, c.base)));
        const std::vector<Stop> got = Stops(Node<CFTabSet>(changekind::kTabSet));
        ASSERT_EQ(got.size(), c.want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].position, c.want[i].position) << i;
            EXPECT_EQ(got[i].alignment, c.want[i].alignment) << i;
            EXPECT_EQ(got[i].leader, c.want[i].leader) << i;
        }
        EXPECT_EQ(state.cPage->cbTabsRelative, c.relative);
        // The stops are kept twice, in the text's chain and in the page settings, and the two have
        // to agree in number.
        EXPECT_EQ(Stops(&state.cPage->cTabSet).size(), c.want.size());
    }
}

TEST_F(VarCodeTest, TabSetReplacesTheOldStops) {
    FromString(Var(0xD0, 0x04, TabData({{1200, 0}, {2400, 0}}, false, 0)));
    FromString(Var(0xD0, 0x04, TabData({{600, 2}}, false, 0)));
    const std::vector<Stop> got = Stops(Node<CFTabSet>(changekind::kTabSet));
    // The second code has one stop where the first had two, so stops that were merged or left
    // behind would show in the count.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].position, Host(720));
    EXPECT_EQ(got[0].alignment, CFTab::RIGHT);
}

// ---- page settings ----------------------------------------------------------

TEST_F(VarCodeTest, MarginsIntoThePageSettings) {
    // Hand bytes of a left/right margin code: 1 inch and 1.5 inches.
    const Bytes margins = {0xD0, 0x01, 0x0C, 0x00, 0, 0, 0, 0, 0xB0, 0x04, 0x08, 0x07, 0x0C, 0x00, 0x01, 0xD0};
    // The fixture writer lays the code out the same way.
    EXPECT_EQ(wp5rec::Body().leftRightMargins(1200, 1800).bytes, margins);
    // The flag is cleared first so that a 1 afterwards can only come from the code under test.
    state.cPage->cbChanged = 0;
    FromString(margins);
    // The new margins are the two words after four bytes of data: B0 04 is 1200 units or 1440
    // twips, and 08 07 is 1800 units or 2160 twips.
    EXPECT_EQ(state.cPage->cLeftMargin, 1440);
    EXPECT_EQ(state.cPage->cRightMargin, 2160);
    EXPECT_EQ(state.cPage->cbChanged, 1);

    state.cPage->cbChanged = 0;
    FromString(wp5rec::Body().topBottomMargins(600, 1200).bytes);
    EXPECT_EQ(state.cPage->cTopMargin, 720);
    EXPECT_EQ(state.cPage->cBottomMargin, 1440);
    EXPECT_EQ(state.cPage->cbChanged, 1);
}

TEST_F(VarCodeTest, PaperSizeAndOrientation) {
    // Letter: 8.5 x 11 inches = 10200 x 13200 units.
    const struct {
        const char* what;
        uint8_t landscape;
        uint16_t wantLength, wantWidth;
        uint16_t wantOrientation;
    } cases[] = {
        {"portrait", 0, 12240, 15840, CFPageLayout::PORTRAIT},
        {"landscape", 1, 15840, 12240, CFPageLayout::LANDSCAPE},
        {"landscape again", 1, 15840, 12240, CFPageLayout::LANDSCAPE},
        {"back to portrait", 0, 12240, 15840, CFPageLayout::PORTRAIT},
    };
    // The first entry is compared with whatever orientation the page record starts with, so that
    // value is read here and not assumed.
    uint16_t orientation = state.cPage->cOrientation;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes data(99, 0);
        // Byte 94 is the landscape flag, and the two sizes follow it at the odd offsets 95 and 97.
        // In portrait the first word goes to cLength and the second to cWidth, 10200 units
        // becoming 12240 twips; landscape exchanges them.
        data[94] = c.landscape;
        PutWord(data, 95, 10200);
        PutWord(data, 97, 13200);
        const uint16_t oldLength = state.cPage->cLength, oldWidth = state.cPage->cWidth;
        state.cPage->cbChanged = 0;
        state.cPage->cbSizeChanged = 0;
        FromString(Var(0xD0, 0x0B, data));
        EXPECT_EQ(state.cPage->cLength, c.wantLength);
        EXPECT_EQ(state.cPage->cWidth, c.wantWidth);
        EXPECT_EQ(state.cPage->cOrientation, c.wantOrientation);
        // The two flags answer different questions: cbSizeChanged follows a change of orientation,
        // cbChanged a change of either dimension. The repeated landscape entry must leave both at
        // 0.
        EXPECT_EQ(state.cPage->cbSizeChanged, c.wantOrientation != orientation ? 1 : 0);
        EXPECT_EQ(state.cPage->cbChanged, (oldLength != c.wantLength || oldWidth != c.wantWidth) ? 1 : 0);
        orientation = c.wantOrientation;
    }
}

// ---- fonts ------------------------------------------------------------------

TEST(FontChangeSize, RoundsToEvenTenths) {
    // The word counts 1/50 points, so twips are the word times 2/5, brought to an even number,
    // which is a whole tenth of a point. 243 gives 97.2 and becomes 98, 242 gives 96.8 and becomes
    // 96, and the largest word gives 26214 exactly.
    const struct {
        uint16_t word, twips;
    } cases[] = {{243, 98}, {242, 96}, {600, 240}, {0, 0}, {0xFFFF, 26214}};
    for (const auto& c : cases) EXPECT_EQ(FontChangeSize(c.word), c.twips) << c.word;
}

TEST_F(VarCodeTest, TextColourInRunningText) {
    // The colour is kept in the font list's current font as well as in the text's font node, so a
    // list has to exist before the code runs.
    state.cFontList.Reset(QpNew<CWPFontList>());
    // The colour that takes effect is in data bytes 3 to 5. The first three bytes are zero here,
    // so reading the wrong triple would give black.
    FromString(Var(0xD1, 0x00, {0, 0, 0, 0x10, 0x20, 0x30}));
    EXPECT_EQ(state.cFontList->cCurrentFont.cRed, 0x10);
    EXPECT_EQ(state.cFontList->cCurrentFont.cGreen, 0x20);
    EXPECT_EQ(state.cFontList->cCurrentFont.cBlue, 0x30);
    CFFont* font = Node<CFFont>(changekind::kFont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->cColor.cRed, 0x10);
    EXPECT_EQ(font->cColor.cBlue, 0x30);
}

TEST_F(VarCodeTest, FontChangeSetsTheSize) {
    state.cFontList.Reset(QpNew<CWPFontList>());
    Bytes data(32, 0);
    data[25] = 0;
    PutWord(data, 28, 600);  // 12 points
    FromString(Var(0xD1, 0x01, data));
    // Host(240) is 786432, which is 12 times 65536: host lengths are points with a 16-bit
    // fraction.
    EXPECT_EQ(state.cFontList->cCurrentFont.cBaseSize, Host(240));
    CFFont* font = Node<CFFont>(changekind::kFont);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->cPoints, Host(240));
}

TEST_F(VarCodeTest, UnderlineModeSwitchesTheUnderline) {
    CFFont* font = static_cast<CFFont*>(text.GetObject(changekind::kFont, nullptr));
    ASSERT_NE(font, nullptr);
    // Underlining is switched on beforehand because the mode code only changes which kind of
    // underline is in force; the checks need one to convert.
    font->Set(CFFontAttributes::UNDERLINE, 1, 1);
    FromString(Var(0xD3, 0x01, {0, 0}));  // spaces not underlined
    EXPECT_EQ(state.cUnderlineMode, 1);
    font = Node<CFFont>(changekind::kFont);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->cAttrOn & CFFontAttributes::WORDUNDERLINE);
    EXPECT_FALSE(font->cAttrOn & CFFontAttributes::UNDERLINE);

    // The stored mode is the reverse of the code's byte: 0 in the code gives mode 1 and word
    // underlining, 1 gives mode 0 and continuous underlining. Exactly one of the two attributes is
    // on after each code.
    FromString(Var(0xD3, 0x01, {0, 1}));  // spaces underlined
    EXPECT_EQ(state.cUnderlineMode, 0);
    font = Node<CFFont>(changekind::kFont);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->cAttrOn & CFFontAttributes::UNDERLINE);
    EXPECT_FALSE(font->cAttrOn & CFFontAttributes::WORDUNDERLINE);
}

// ---- table-of-contents marks and style codes --------------------------------

TEST_F(VarCodeTest, TocMarkSetsTheParagraphStyle) {
    const struct {
        uint8_t level;
        const char* want;  // null: no tag
    } cases[] = {{0, "TOC1"}, {2, "TOC3"}, {15, "TOC@"}, {16, nullptr}, {200, nullptr}};
    // The last character is '1' plus the level, not a decimal number, so level 15 gives '@' (0x31
    // + 15 = 0x40). Levels from 16 up are refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        CFText fresh(CFText::kMainBody);
        target = &fresh;
        FromString(Var(0xD7, 0x00, {0, 0, 0, 0, c.level}));
        // Restored before the assertions, since a failed one leaves the test at once.
        target = &text;
        CFTag* tag = static_cast<CFTag*>(fresh.cChangeChain.GetNode(changekind::kParagraphStyle));
        if (c.want == nullptr) {
            // Both outcomes count as no tag: no node in the chain, or a node without a name.
            EXPECT_TRUE(tag == nullptr || tag->Get() == nullptr);
            continue;
        }
        ASSERT_NE(tag, nullptr);
        ASSERT_NE(tag->Get(), nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(tag->Get()), c.want);
    }
}

TEST_F(VarCodeTest, StyleNamesAreBoundedByTheirCode) {
    const struct {
        const char* what;
        uint8_t sub;
        Bytes data;
        int16_t ok;
        const char* want;
    } cases[] = {
        {"style on, name at 12", 0, [] { Bytes d(12, 0); for (char ch : std::string("Heading")) d.push_back(ch); d.push_back(0); return d; }(), 1, "Heading"},
        {"style off, name at 18", 1, [] { Bytes d(18, 0); for (char ch : std::string("Body")) d.push_back(ch); d.push_back(0); return d; }(), 1, "Body"},
        {"open style, name at 3", 2, {0, 0, 0, 'A', 'b', 0}, 1, "Ab"},
        {"name cut at 21 characters", 2, [] { Bytes d(3, 0); d.insert(d.end(), 30, 'n'); return d; }(), 1, "nnnnnnnnnnnnnnnnnnnnn"},
        {"data ends before the name", 0, Bytes(8, 0), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        stringBytes = Var(0xDB, c.sub, c.data);
        CWPVarCode code(0xDB, 0);
        code.SetCallersData(stringBytes.data() + 1, static_cast<uint32_t>(stringBytes.size() - 1));
        // StyleCodeName is called directly here, without ProcessVarCode, so the header has to be
        // read first to establish where the data begins and ends.
        ASSERT_EQ(ReadVarHeader(&code), 1);
        unsigned char name[kStyleNameChars + 1];
        EXPECT_EQ(StyleCodeName(&code, name), c.ok);
        // Checked for the failing entry too: when the data ends before the name, the buffer still
        // receives an empty string.
        EXPECT_STREQ(reinterpret_cast<const char*>(name), c.want);
    }
}

TEST_F(VarCodeTest, StyleCodesInsideASubDocumentAreIgnored) {
    // A nonzero value marks that a sub-document is being read. The style code then leaves the
    // reader state alone, and the same code moves it to the main text once the value is back to 0.
    state.cbSubDocument = 4;
    state.cReaderState = kReaderStyleBeginCodes;
    FromString(Var(0xDB, 0x03, {0}));
    EXPECT_EQ(state.cReaderState, kReaderStyleBeginCodes);
    state.cbSubDocument = 0;
    FromString(Var(0xDB, 0x03, {0}));
    EXPECT_EQ(state.cReaderState, kReaderMainText);
}

// ---- codes with a sub-document ----------------------------------------------

TEST_F(VarCodeTest, SubDocumentCodesInACodeStringLeaveTheInputAlone) {
    host.document->data = Bytes(64, 'x');
    // Position 5 of 64 is neither the start nor the end, so a read, a rewind or a skip to the end
    // by one of the codes would show.
    state.cpStream->Seek(5);
    const Bytes codes[] = {
        wp5rec::Body().headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, wp5rec::Body().text("Head")).bytes,
        Var(0xD8, 0x01, Bytes(17, 0)),
        Var(0xD9, 0x02, {0, 0, 0, 'n', 'o', 't', 'e'}),
    };
    for (const Bytes& code : codes) {
        EXPECT_EQ(FromString(code), 0);
        EXPECT_EQ(state.cpStream->Tell(), 5u);
        EXPECT_EQ(state.cpStream->IsAtEnd(), 0);
    }
}

TEST_F(VarCodeTest, HeaderCodesThatAreSkippedWhole) {
    // Occurrence 0 (discontinued), a slot beyond footer B, a code too short
    // for its fields: the input goes on after the code, no text read.
    const Bytes discontinued = wp5rec::Body().headerFooter(wp5rec::kHeaderA, wp5rec::kOccurDiscontinued, wp5rec::Body()).bytes;
    Bytes fields(18, 0);
    // A valid occurrence, so the slot number is the only reason left for skipping this code. The
    // short code below is filled with ones for the same purpose: only its 10 bytes, against the 18
    // of the fields, rule it out.
    fields[7] = 1;
    const Bytes slot4 = Var(0xD5, 0x04, fields);
    const Bytes shortCode = Var(0xD5, 0x00, Bytes(10, 1));
    for (const Bytes* code : {&discontinued, &slot4, &shortCode}) {
        EXPECT_EQ(FromInput(*code, {'A'}), code->size());
        EXPECT_EQ(wp5test::NextByte(state.cpStream), 'A');
    }
    EXPECT_EQ(state.cbSubDocument, 0);
}

TEST_F(VarCodeTest, EmbeddedTextIsReadIntoTheCodesText) {
    Bytes data(17, 0);
    for (char ch : std::string("inner")) data.push_back(static_cast<uint8_t>(ch));
    const Bytes code = Var(0xD8, 0x01, data);
    // The text starts after 17 bytes of data and ends before the closing bytes. The trailing Z
    // must stay in the input and not join the embedded text.
    EXPECT_EQ(FromInput(code, {'Z'}), code.size());
    // The text has to be sent before its characters appear in the host's trace.
    text.Send();
    EXPECT_EQ(TracedText(Trace()), "inner") << conv.host.TraceText();
}

// A note's number from its code.
TEST_F(VarCodeTest, NoteNumberCodes) {
    // Sub-code 2 sets the footnote number and 3 the endnote number, each from the word at data
    // byte 2, low byte first: 9, 1 is 0x109, or 265. Bit 0 of the change bits records that the
    // number was set.
    FromString(Var(0xD3, 0x02, {0, 0, 7, 0}));
    FromString(Var(0xD3, 0x03, {0, 0, 9, 1}));
    ASSERT_TRUE(state.cFootnoteOptions);
    ASSERT_TRUE(state.cEndnoteOptions);
    EXPECT_EQ(state.cFootnoteOptions->cNoteNumber, 7);
    EXPECT_EQ(state.cEndnoteOptions->cNoteNumber, 0x109);
    EXPECT_TRUE(state.cFootnoteOptions->cChangeBits & 1);
    EXPECT_TRUE(state.cEndnoteOptions->cChangeBits & 1);
}

}  // namespace

namespace {

TEST_F(VarCodeTest, HeaderCodeReadsItsTextAndRestoresTheFlags) {
    const Bytes code =
        wp5rec::Body().headerFooter(wp5rec::kFooterA, wp5rec::kOccurOddPages, wp5rec::Body().text("Foot")).bytes;
    // Hand check of the frame: 18 field bytes, the text, 4 closing bytes.
    ASSERT_EQ(code.size(), 4u + 18u + 4u + 4u);
    EXPECT_EQ(code[2], 26);
    // The occurrence is data byte 7, behind the four opening bytes of the code.
    EXPECT_EQ(code[4 + 7], wp5rec::kOccurOddPages);
    // A page break is left pending on purpose. Reading the footer's own text must neither use it
    // up nor clear it, since it belongs to the text around the code.
    state.cbPendingPageBreak = 1;
    EXPECT_EQ(FromInput(code, {'A'}), code.size());
    EXPECT_EQ(wp5test::NextByte(state.cpStream), 'A');
    EXPECT_EQ(state.cbPendingPageBreak, 1);
    EXPECT_EQ(state.cbSubDocument, 0);
}

TEST_F(VarCodeTest, CommentWithoutAStreamIsPassedOver) {
    // The black box of the fixture has no command buffer: no stream opens.
    const Bytes code = Var(0xD9, 0x02, {0, 0, 0, 'n', 'o', 't', 'e'});
    // Even when no note can be opened, the whole code is consumed, so its text does not leak into
    // the surrounding text.
    EXPECT_EQ(FromInput(code, {'A'}), code.size());
    EXPECT_EQ(wp5test::NextByte(state.cpStream), 'A');
}

// Sets up its own conversion instead of using the fixture, because a comment opens a text stream
// of its own. The body stream is started first so that the comment has one to return to.
TEST(CommentCode, BecomesACommentNoteWithItsText) {
    wp5test::TestHost host;
    bbfake::Conversion conv(522, 1, true);
    conv.host.SetStringProperty(29, "NoteText");  // the name of the note's text
    CWPState state(&host.info, CWPState::kModeImport);
    SetWPState(&state);
    state.cpBlackBox = conv.bb;
    state.SetPage(QpNew<CWPPage>(reinterpret_cast<const char*>(state.cIniFileName), state.cpIni));
    state.cpStream->Open();
    CFText* body = conv.bb->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
    ASSERT_NE(body, nullptr);

    const Bytes code = Var(0xD9, 0x02, {0, 0, 0, 'n', 'o', 't', 'e'});
    host.document->data = code;
    host.document->data.push_back('A');
    state.cpStream->Seek(0);
    // Cleared after the set-up, so the trace holds only what the comment code causes.
    conv.host.ClearTrace();
    {
        // The inner block ends the code object's life before the checks and before the body stream
        // it points to is closed.
        CWPVarCode var(static_cast<uint8_t>(wp5test::NextByte(state.cpStream)), 0);
        var.cpText = body;
        ProcessVarCode(&var, -1, 0, 1);
    }
    EXPECT_EQ(state.cpStream->Tell(), code.size());
    const std::string trace = conv.host.TraceText();
    EXPECT_EQ(TracedText(conv.host.Trace()), "note") << trace;
    EXPECT_NE(trace.find("\"xxx\""), std::string::npos) << trace;
    // The comment's stream must be closed again and the body current, or the text after the code
    // would go into the note.
    EXPECT_EQ(conv.bb->GetCurrentTextStream(), body);
    conv.bb->EndTextStream();
    // The state is a local object, so the current-state pointer is cleared before it goes out of
    // scope.
    SetWPState(nullptr);
}

}  // namespace

namespace {

// Here the reader itself finds and dispatches the codes. The second code starts directly after the
// first, so it is recognised only if the first was consumed to its exact end.
TEST_F(VarCodeTest, ThroughTheReaderFromInputAndCodeString) {
    Bytes area = Var(0xD3, 0x11, {0, 0, 'F', 'R'});
    const Bytes justify = Var(0xD0, 0x06, {0, 3});
    area.insert(area.end(), justify.begin(), justify.end());
    area.push_back('a');
    for (int fromString = 0; fromString < 2; ++fromString) {
        SCOPED_TRACE(fromString ? "code string" : "input");
        // Each pass starts with an empty text, so the second cannot succeed on nodes left by the
        // first.
        CFText fresh(CFText::kMainBody);
        if (fromString) {
            // A code string is passed with its length and bytes; the input is selected by -1 and a
            // null pointer. Both ways must give the same two nodes.
            ReadDocumentArea(&fresh, static_cast<int32_t>(area.size()), area.data());
        } else {
            host.document->data = area;
            state.cpStream->Seek(0);
            ReadDocumentArea(&fresh, -1, nullptr);
        }
        CFLanguage* language = static_cast<CFLanguage*>(fresh.cChangeChain.GetNode(changekind::kLanguage));
        ASSERT_NE(language, nullptr);
        EXPECT_EQ(language->cLanguage, BB_FRENCH);
        CFAlignment* alignment = static_cast<CFAlignment*>(fresh.cChangeChain.GetNode(changekind::kAlignment));
        ASSERT_NE(alignment, nullptr);
        EXPECT_EQ(alignment->cAlignment, CFAlignment::RIGHT);
    }
}

}  // namespace
