// CFAlignment: the value's rules and the commands of a send and a fetch
// against the fake host's trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/alignment.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/para_model.h"

using Lines = std::vector<std::string>;

namespace {

using AlignmentTest = bbfake::AnsweringTest;

// These tests follow an alignment from the node to the host and back. The value tests check the
// change and revert flags on a node alone; the fixture tests compare the exact commands of Send
// and Fetch; the model test imports two paragraphs and reads both again. Property 146 carries the
// alignment code, 1 to 4 for the plain alignments and 6 and 7 for the numeric ones, which also use
// property 103 for their position.
TEST(AlignmentValue, SetMarksChangedAndOnlyARealValueStopsTheRevert) {
    struct Case {
        CFAlignment::alignment from, to;
        int16_t changed, reverting;
    };
    const Case cases[] = {
        {CFAlignment::NOALIGNMENT, CFAlignment::LEFT, 1, 0},
        {CFAlignment::LEFT, CFAlignment::LEFT, 0, 1},            // equal: nothing
        {CFAlignment::LEFT, CFAlignment::NOALIGNMENT, 1, 1},     // revert flag left alone
        {CFAlignment::NOALIGNMENT, CFAlignment::NOALIGNMENT, 0, 1},
    };
    for (const Case& c : cases) {
        CFAlignment a;
        // Assigned directly, so that the flags checked below come from Set alone. The rows that
        // set an equal value therefore also show a new node's flags: unchanged and reverting.
        a.cAlignment = c.from;
        a.Set(c.to);
        EXPECT_EQ(a.cAlignment, c.to);
        EXPECT_EQ(a.ChangeOn(), c.changed) << int(c.from) << "->" << int(c.to);
        EXPECT_EQ(a.IsRevertToStyle(), c.reverting) << int(c.from) << "->" << int(c.to);
    }
    CFAlignment a;
    a.SetJustify(0);
    // Cleared here so that the change seen at the end can come from SetRevertToStyle and not from
    // SetJustify.
    a.SetChangeOff();
    a.SetRevertToStyle(1);  // back to the style: the value goes
    EXPECT_EQ(a.cAlignment, CFAlignment::NOALIGNMENT);
    EXPECT_EQ(a.ChangeOn(), 1);
}

TEST_F(AlignmentTest, SendByValueAndContext) {
    struct Case {
        CFAlignment::alignment alignment;
        uint8_t context;
        Lines inside;  // between SELECT 146 and DESELECT
    };
    // Without an alignment the context decides: 1 and 27 send a revert, 25 sends nothing. The
    // value 9 is no known alignment and also sends nothing, yet the selection is still opened and
    // closed.
    const Case cases[] = {
        {CFAlignment::NOALIGNMENT, 1, {"REVERT"}},
        {CFAlignment::NOALIGNMENT, 25, {}},
        {CFAlignment::NOALIGNMENT, 27, {"REVERT"}},
        {CFAlignment::LEFT, 1, {"SETPROP 146 1"}},
        {CFAlignment::RIGHT, 25, {"SETPROP 146 2"}},
        {CFAlignment::CENTER, 1, {"SETPROP 146 3"}},
        {CFAlignment::JUSTIFY, 1, {"SETPROP 146 4"}},
        {CFAlignment::NUMERICLEFT, 1, {"SETPROP 146 6", "SETPROP 103 4294967196L"}},
        {CFAlignment::NUMERICRIGHT, 25, {"SETPROP 146 7", "SETPROP 103 4294967196L"}},
        {static_cast<CFAlignment::alignment>(9), 1, {}},
    };
    for (const Case& c : cases) {
        CFAlignment a;
        a.cAlignment = c.alignment;
        // Sent as an unsigned 32-bit number: 4294967296 - 100 = 4294967196. Rows without a numeric
        // alignment show that it is not sent for them.
        a.cPosition = -100;
        Lines expected = {"SELECT 146"};
        for (const std::string& line : c.inside) expected.push_back("  " + line);
        expected.push_back("  DESELECT");
        // The second argument of Send must make no difference to the commands.
        for (int16_t all = 0; all <= 1; ++all) {
            conv.host.ClearTrace();
            a.Send(c.context, all);
            EXPECT_EQ(Trace(), expected) << int(c.alignment) << " context " << int(c.context) << " all " << all;
        }
    }
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(AlignmentTest, FetchCommands) {
    // A local value makes Fetch read the alignment; since the code is 7, it reads the position as
    // well.
    answers.SetWhy(146, bbfake::kLocal);
    conv.host.SetWordProperty(146, 7);
    conv.host.SetLongProperty(103, 655360);
    CFAlignment a;
    a.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 146", "  WHY 146", "  GETPROP 146 -> 146 7", "  GETPROP 103 -> 103 655360L",
                              "  DESELECT"}));
    EXPECT_EQ(a.cAlignment, CFAlignment::NUMERICRIGHT);
    EXPECT_EQ(a.cPosition, 655360);

    conv.host.ClearTrace();
    answers.SetWhy(146, bbfake::kInherited);
    // The same node still holds NUMERICRIGHT, so this shows that an inherited answer clears the
    // old value without reading the property.
    a.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 146", "  WHY 146", "  DESELECT"}));
    EXPECT_EQ(a.IsRevertToStyle(), 1);
    EXPECT_EQ(a.cAlignment, CFAlignment::NOALIGNMENT);
}

TEST_F(AlignmentTest, FetchedCodes) {
    struct Case {
        uint16_t code;
        CFAlignment::alignment expected;  // from a node holding CENTER at 5
        int16_t reverting;
        int32_t position;
    };
    // Codes 4 and 5 both read as JUSTIFY, and 0 and 255 both mean a revert. A recognised code
    // replaces the old position 5, by 1234 for the numeric alignments and by 0 for the others; the
    // unknown code 8 leaves it at 5.
    const Case cases[] = {
        {1, CFAlignment::LEFT, 0, 0},
        {2, CFAlignment::RIGHT, 0, 0},
        {3, CFAlignment::CENTER, 0, 0},
        {4, CFAlignment::JUSTIFY, 0, 0},
        {5, CFAlignment::JUSTIFY, 0, 0},
        {6, CFAlignment::NUMERICLEFT, 0, 1234},
        {7, CFAlignment::NUMERICRIGHT, 0, 1234},
        {0, CFAlignment::NOALIGNMENT, 1, 0},
        {255, CFAlignment::NOALIGNMENT, 1, 0},
        {8, CFAlignment::CENTER, 0, 5},  // unknown: the node as it was
    };
    conv.host.SetLongProperty(103, 1234);
    for (const Case& c : cases) {
        conv.host.SetWordProperty(146, c.code);
        for (int16_t all = 0; all <= 1; ++all) {
            // With all set, the host would answer that the value is inherited, yet the results
            // must equal those of a local value.
            answers.SetWhy(146, all ? bbfake::kInherited : bbfake::kLocal);  // all: why not asked
            CFAlignment a;
            a.SetCenter();
            a.cPosition = 5;
            a.Fetch(all);
            EXPECT_EQ(a.cAlignment, c.expected) << "code " << c.code;
            EXPECT_EQ(a.IsRevertToStyle(), c.reverting) << "code " << c.code;
            EXPECT_EQ(a.cPosition, c.position) << "code " << c.code;
        }
    }
}

TEST(AlignmentValue, CopyTakesValuesAndFlags) {
    CFAlignment src;
    src.Set(CFAlignment::NUMERICLEFT);
    src.cPercentage = 40;
    src.cPosition = 99;
    // Set has marked the source as changed. Clearing that lets the check on dst show that
    // assignment takes over the source's flag instead of marking the new value as a change.
    src.SetChangeOff();
    CFAlignment dst;
    dst = src;
    EXPECT_TRUE(dst == src);
    EXPECT_EQ(dst.ChangeOn(), 0);
    EXPECT_EQ(dst.IsRevertToStyle(), 0);
    // A difference in the percentage alone must break equality.
    dst.cPercentage = 41;
    EXPECT_FALSE(dst == src);
}

}  // namespace

// ---- against the document model -------------------------------------------------

namespace {

TEST(AlignmentModel, SentValuesAreHeldByTheParagraphAndFetchedBack) {
    struct Case {
        CFAlignment::alignment alignment;
        uint16_t code;
        int32_t position;
    };
    const Case cases[] = {
        {CFAlignment::LEFT, 1, 0},          {CFAlignment::RIGHT, 2, 0},
        {CFAlignment::CENTER, 3, 0},        {CFAlignment::JUSTIFY, 4, 0},
        {CFAlignment::NUMERICLEFT, 6, 655360}, {CFAlignment::NUMERICRIGHT, 7, -65536},
    };
    for (const Case& c : cases) {
        qphost::Host host;
        // The node filled in here belongs to the first paragraph; the second is expected to
        // revert. Each case has its own host, so no value is left over from the one before.
        const modeltest::ModelDocument doc =
            modeltest::ImportTwoParagraphs(host, changekind::kAlignment, [&](CFChangeNode* node) {
                auto* a = static_cast<CFAlignment*>(node);
                a->Set(c.alignment);
                a->cPosition = c.position;
            });
        EXPECT_EQ(doc.failures, std::vector<std::string>{}) << c.code;
        // The checks below look paragraphs up by this content name, so the test stops without one.
        ASSERT_FALSE(doc.content.empty());

        const auto held = host.ParagraphValue(doc.content, 0, "146", 146);
        ASSERT_TRUE(held.has_value()) << c.code;
        EXPECT_EQ(held->value, qphost::Value::Word(c.code));
        EXPECT_TRUE(held->local);
        const auto reverted = host.ParagraphValue(doc.content, 1, "146", 146);
        ASSERT_TRUE(reverted.has_value()) << c.code;
        // The second paragraph has an entry with the value 0 that is not local, which Fetch must
        // read as a revert.
        EXPECT_FALSE(reverted->local) << c.code;
        EXPECT_EQ(reverted->value, qphost::Value::Word(0)) << c.code;
        // The position is sent for codes 6 and 7 alone. The host holds it unsigned, so -65536 is
        // compared as 4294901760.
        if (c.code >= 6) {
            const auto position = host.ParagraphValue(doc.content, 0, "146", 103);
            ASSERT_TRUE(position.has_value());
            EXPECT_EQ(position->value, qphost::Value::Long(static_cast<uint32_t>(c.position)));
        }

        std::vector<std::string> failures;
        CFAlignment first, second;
        modeltest::ReadAt(host, doc.content, 0, [&] { first.Fetch(int16_t{0}); }, &failures);
        // Read where the second paragraph starts, with a separate node, so nothing from the first
        // read can pass for its result.
        modeltest::ReadAt(host, doc.content, doc.secondParagraphFrib, [&] { second.Fetch(int16_t{0}); }, &failures);
        EXPECT_EQ(failures, std::vector<std::string>{}) << c.code;
        EXPECT_EQ(first.cAlignment, c.alignment) << c.code;
        EXPECT_EQ(first.cPosition, c.position) << c.code;
        EXPECT_EQ(first.IsRevertToStyle(), 0) << c.code;
        EXPECT_EQ(second.IsRevertToStyle(), 1) << c.code;
        EXPECT_EQ(second.cAlignment, CFAlignment::NOALIGNMENT) << c.code;
    }
}

}  // namespace
