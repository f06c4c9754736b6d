// CFLanguage: the host's language numbers, the text's language and the
// document's default language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/language.h"
#include "blackbox/text.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;

namespace {

using LanguageTest = bbfake::AnsweringTest;

// Each row is checked in both directions, so two languages that shared a host number would fail on
// the way back. Related languages do share the low byte and differ above it: 0x405 is BB_DUTCH and
// 0xC05 is BB_VOORKEUR, so the match has to use all sixteen bits.
TEST(LanguageNumbers, EveryLanguageHasItsHostNumberAndBack) {
    const struct {
        lang_type language;
        uint16_t host;
    } table[] = {
        {BB_SYSTEM, 0},           {BB_CATALAN, 2},          {BB_CZECH, 3},           {BB_DANISH, 4},
        {BB_DUTCH, 0x405},        {BB_VOORKEUR, 0xC05},     {BB_AMERICAN, 0x406},    {BB_BRITISH, 0x806},
        {BB_MEDICAL, 0x1C06},     {BB_BRMEDICAL, 0x2006},   {BB_BRITISHIZE, 0x2406}, {BB_BRITISHMEDIZE, 0x2806},
        {BB_AUSTRALIAN, 0xC06},   {BB_FINNISH, 7},          {BB_FRENCH, 0x408},      {BB_FRENCH_CANADIAN, 0xC08},
        {BB_GERMAN, 0x409},       {BB_SWISSGERMAN, 0x809},  {BB_GREEK, 10},          {BB_HUNGARIAN, 11},
        {BB_ITALIAN, 0x40C},      {BB_NORWEGIAN, 0x40D},    {BB_NYNORSK, 0x80D},     {BB_POLISH, 14},
        {BB_PORTUGUESE, 0x80F},   {BB_BRAZILIAN, 0x40F},    {BB_RUSSIAN, 0x410},     {BB_RUSSIANIO, 0x810},
        {BB_SPANISH, 0x411},      {BB_SWEDISH, 18},         {BB_ICELANDIC, 27},
    };
    for (const auto& row : table) {
        CFLanguage node;
        node.cLanguage = row.language;
        EXPECT_EQ(node.GetEngineValue(), row.host) << row.language;
        EXPECT_EQ(CFLanguage::GetMyValue(row.host), row.language) << row.host;
    }
    // Numbers without a row fall back to BB_SYSTEM. That holds for a bare 5, although 0x405 is
    // known, and for 0x407, although a bare 7 is BB_FINNISH.
    for (uint16_t unknown : {1, 5, 9, 0x407, 0xFFFF}) EXPECT_EQ(CFLanguage::GetMyValue(unknown), BB_SYSTEM) << unknown;
    CFLanguage outside;
    // The cast makes a value the conversion has no host number for. It answers 0, the number
    // BB_SYSTEM has too.
    outside.cLanguage = static_cast<lang_type>(31);
    EXPECT_EQ(outside.GetEngineValue(), 0);
}

// A reverting node sends REVERT in context 1, but in context 25 it writes its value instead, here
// 0. A BB_SYSTEM node that does not revert also writes 0, so the value alone does not decide
// between the two commands.
TEST_F(LanguageTest, SendSetsTheValueOrRevertsOutsideAStyle) {
    const struct {
        const char* name;
        bool reverting;
        uint8_t context;
        lang_type language;
        Lines expected;
    } cases[] = {
        {"set", false, 1, BB_FRENCH, {"SELECT 462", "  SETPROP 237 1032", "  DESELECT"}},
        {"system is 0", false, 1, BB_SYSTEM, {"SELECT 462", "  SETPROP 237 0", "  DESELECT"}},
        {"reverting", true, 1, BB_SYSTEM, {"SELECT 462", "  REVERT", "  DESELECT"}},
        {"reverting in a style definition", true, 25, BB_SYSTEM, {"SELECT 462", "  SETPROP 237 0", "  DESELECT"}},
    };
    for (const auto& c : cases) {
        conv.host.ClearTrace();
        CFLanguage node;
        node.cLanguage = c.language;
        // A new node starts out reverting, so the reverting rows leave it as constructed and the
        // others must switch that off before Send.
        if (!c.reverting) node.SetRevertToStyle(0);
        node.Send(c.context);
        EXPECT_EQ(Trace(), c.expected) << c.name;
    }
}

// With option 0, Fetch asks WHY first and reads the property just for a local value. With option 1
// it skips the question, takes the value as it is and does not revert, even though the host would
// answer that it is inherited.
TEST_F(LanguageTest, FetchTakesALocalValueAndRevertsOtherwise) {
    const struct {
        const char* name;
        int16_t option;
        uint16_t why237, host;
        Lines expected;
        lang_type language;
        bool reverting;
    } cases[] = {
        {"inherited", 0, bbfake::kInherited, 0x409, {"SELECT 462", "  WHY 237", "  DESELECT"}, BB_SYSTEM, true},
        {"local", 0, bbfake::kLocal, 0x409,
         {"SELECT 462", "  WHY 237", "  GETPROP 237 -> 237 1033", "  DESELECT"}, BB_GERMAN, false},
        // A local value equal to the default still overrides the style.
        {"local system language", 0, bbfake::kLocal, 0,
         {"SELECT 462", "  WHY 237", "  GETPROP 237 -> 237 0", "  DESELECT"}, BB_SYSTEM, false},
        {"unknown host value", 0, bbfake::kLocal, 9,
         {"SELECT 462", "  WHY 237", "  GETPROP 237 -> 237 9", "  DESELECT"}, BB_SYSTEM, false},
        {"style member", 1, bbfake::kInherited, 0x411,
         {"SELECT 462", "  GETPROP 237 -> 237 1041", "  DESELECT"}, BB_SPANISH, false},
    };
    for (const auto& c : cases) {
        // The inherited row still gives the host 0x409 to hand out. Ending with BB_SYSTEM
        // therefore shows that Fetch did not read it.
        answers.SetWhy(237, c.why237);
        conv.host.SetWordProperty(237, c.host);
        conv.host.ClearTrace();
        CFLanguage node;
        node.Fetch(c.option);
        EXPECT_EQ(Trace(), c.expected) << c.name;
        EXPECT_EQ(node.cLanguage, c.language) << c.name;
        // Reverting follows the WHY answer and not the value: host number 9 is unknown and becomes
        // BB_SYSTEM, yet the node stays local.
        EXPECT_EQ(node.IsRevertToStyle() != 0, c.reverting) << c.name;
    }
}

// Send and Fetch without an argument work on the document default. They reach object 462 through
// 522 and 131, and no WHY is asked, since the default is taken as it stands.
TEST_F(LanguageTest, DocumentDefaultGoesUnderTheHyphenationObject) {
    CFLanguage node;
    node.cLanguage = BB_BRITISH;
    node.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 522", "  SELECT 131", "    SELECT 462", "      SETPROP 237 2054",
                              "      DESELECT", "    DESELECT", "  DESELECT"}));

    conv.host.ClearTrace();
    conv.host.SetWordProperty(237, 0x40C);
    CFLanguage fetched;
    fetched.Fetch();
    EXPECT_EQ(Trace(), (Lines{"SELECT 522", "  SELECT 131", "    SELECT 462", "      GETPROP 237 -> 237 1036",
                              "      DESELECT", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(fetched.cLanguage, BB_ITALIAN);
    // The fetched default is marked as changed and not reverting, so sending this node again would
    // write the value and not a REVERT.
    EXPECT_TRUE(fetched.ChangeOn());
    EXPECT_FALSE(fetched.IsRevertToStyle());
}

// CopyChain has to carry over the language, and the copied node must still be due to be sent.
TEST_F(LanguageTest, ACopiedChainKeepsTheLanguage) {
    CFText first(CFText::kMainBody);
    auto* source = static_cast<CFLanguage*>(first.GetObject(changekind::kLanguage, nullptr));
    source->cLanguage = BB_DUTCH;
    source->SetChangeOn();
    source->SetRevertToStyle(0);
    // The source is sent before it is copied. The second stream must write 1029 (0x405) all the
    // same, so the earlier send may not use up the copy's change.
    first.Send();
    conv.host.ClearTrace();

    CFText second(CFText::kMainBody);
    second.CopyChain(&first.cChangeChain);
    second.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 462", "  SETPROP 237 1029", "  DESELECT"}));
    auto* copy = static_cast<CFLanguage*>(second.ObjectExists(changekind::kLanguage));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->cLanguage, BB_DUTCH);
}

}  // namespace

namespace {

// Two characters are imported through one node, "a" with a local language and "b" after the node
// was set to revert. Reading both back checks Fetch against what the model really holds: 3080 is
// 0xC08, the number of BB_FRENCH_CANADIAN.
TEST(LanguageModel, SendFetchAndRevert) {
    const struct {
        lang_type language;
        const char* model;
    } cases[] = {
        {BB_FRENCH_CANADIAN, "3080 local"},
        {BB_ICELANDIC, "27 local"},
        {BB_SYSTEM, "0 local"},  // local, though equal to the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        modeltest::ModelDoc doc;
        EXPECT_EQ(doc.Import([&](CFText* text) {
            auto* node = static_cast<CFLanguage*>(text->GetObject(changekind::kLanguage, nullptr));
            // An ASSERT leaves just the lambda when it fails, not the test. The checks after
            // Import still run then.
            ASSERT_NE(node, nullptr);
            node->cLanguage = c.language;
            node->SetChangeOn();
            node->SetRevertToStyle(0);
            modeltest::AddText(text, "a");
            text->Send();
            // SetChangeOn is not repeated here. The revert itself has to reach the host with the
            // next Send, or "b" would keep the language of "a".
            node->SetRevertToStyle(1);
            modeltest::AddText(text, "b");
            text->Send();
        }),
                  Lines{});
        EXPECT_EQ(doc.Character(0, "462", 237), c.model);
        EXPECT_EQ(doc.Character(1, "462", 237), "0 inherited");

        CFLanguage local, reverted;
        local.cLanguage = BB_GREEK;  // replaced by what is read
        EXPECT_EQ(doc.Read(0, [&] { local.Fetch(int16_t{0}); }), Lines{});
        EXPECT_EQ(local.cLanguage, c.language);
        EXPECT_FALSE(local.IsRevertToStyle());
        EXPECT_EQ(doc.Read(1, [&] { reverted.Fetch(int16_t{0}); }), Lines{});
        EXPECT_TRUE(reverted.IsRevertToStyle());
        EXPECT_EQ(reverted.cLanguage, BB_SYSTEM);
    }
}

// The document default, sent and read outside any text.
TEST(LanguageModel, DocumentDefaultRoundTrip) {
    modeltest::ModelDoc doc;
    EXPECT_EQ(modeltest::InConversion(doc.host, true, [](CFBlackBox&) {
        CFLanguage language;
        language.cLanguage = BB_NYNORSK;
        language.Send();
    }),
              Lines{});
    // The path names the same nesting as the SELECT lines of the document default: 522, then 131,
    // then 462.
    const qphost::Value* stored = doc.host.Property("522/131/462", 237);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, qphost::Value::Word(0x80D));

    // A new node in a second conversion on the same host has to get BB_NYNORSK from the stored
    // 0x80D, as nothing else connects it with the node that was sent.
    CFLanguage fetched;
    EXPECT_EQ(modeltest::InConversion(doc.host, false, [&](CFBlackBox&) { fetched.Fetch(); }), Lines{});
    EXPECT_EQ(fetched.cLanguage, BB_NYNORSK);
    EXPECT_TRUE(fetched.ChangeOn());
}

}  // namespace
