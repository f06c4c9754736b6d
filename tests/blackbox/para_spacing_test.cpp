// CFParaSpacing: one unit of node and two members toward the chain, and
// what its sends and fetches say to the host.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "blackbox/para_spacing.h"
#include "blackbox/text.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;
using P = CFParaSpacing;
using S = CFLineSpacing;

namespace {

using ParaSpacingTest = bbfake::AnsweringTest;

// 416 is the spacing type, 417 the multiple and 418 the size, the last two in units of 65536.
// DOUBLE goes out as type 0 with 2 * 65536 = 131072.
const Lines kAboveDouble = {"  SETPROP 416 0", "  SETPROP 417 131072L", "  SETPROP 418 0L"};
// The same three for the space below: type 2 for CUSTOM, a multiple of 1.0 (65536) and a size of 6
// * 65536 = 393216.
const Lines kBelowCustom = {"  SETPROP 419 2", "  SETPROP 420 65536L", "  SETPROP 421 393216L"};
// Three properties of the space above, three of the space below, and 177, the exception.
const Lines kSevenReverts = {"  REVERT 416", "  REVERT 417", "  REVERT 418", "  REVERT 419",
                             "  REVERT 420", "  REVERT 421", "  REVERT 177"};

Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST_F(ParaSpacingTest, ANewNodeIsUnchangedAndReverting) {
    P node;
    EXPECT_FALSE(node.ChangeOn());
    EXPECT_TRUE(node.IsRevertToStyle());
    EXPECT_EQ(node.cException, P::NOTATBREAKS);
    EXPECT_EQ(node.cSpacingAbove.cSpacingContext, S::PARA_ABOVE);
    EXPECT_EQ(node.cSpacingBelow.cSpacingContext, S::PARA_BELOW);
}

TEST_F(ParaSpacingTest, SendGoesByTheMembersState) {
    // Each case edits a fresh node and compares the whole trace, so order counts as well: above,
    // below, then 177. Context 25 stands for a style definition and 1 for a paragraph's chain. In
    // the first case the untouched space below sends nothing, because `all` is 0.
    const struct {
        const char* name;
        void (*edit)(P&);
        uint8_t context;
        int16_t all;
        Lines expected;
    } cases[] = {
        {"above changed, below untouched", [](P& p) { p.cSpacingAbove.SetSpacing(S::DOUBLE, 1); }, 1, 0,
         Join({{"SELECT 174"}, kAboveDouble, {"  SETPROP 177 0", "  DESELECT"}})},
        {"both, added always",
         [](P& p) {
             p.cSpacingAbove.SetSpacing(S::DOUBLE, 1);
             p.cSpacingBelow.SetSpacing(S::CUSTOM, 1);
             p.cSpacingBelow.SetSize(6 * 65536);
             p.SetException(P::ALWAYS);
         },
         1, 0, Join({{"SELECT 174"}, kAboveDouble, kBelowCustom, {"  SETPROP 177 1", "  DESELECT"}})},
        {"below reverts and changed: its reverts",
         [](P& p) {
             // The space below holds a changed value and is then put back: the revert mark wins,
             // and REVERT 419 to 421 take the place of its SETPROPs. The space above still has a
             // value, so the node as a whole does not revert and 177 goes out as a value.
             p.cSpacingAbove.SetSpacing(S::DOUBLE, 1);
             p.cSpacingBelow.SetSpacing(S::SINGLE, 1);
             p.cSpacingBelow.SetRevertToStyle(1);
         },
         1, 0,
         Join({{"SELECT 174"}, kAboveDouble,
               {"  REVERT 419", "  REVERT 420", "  REVERT 421", "  SETPROP 177 0", "  DESELECT"}})},
        {"reverting as a whole: seven reverts",
         [](P& p) {
             // The value given to the space above is lost once the whole node reverts. In context
             // 25, the next case, no REVERT is sent: the members stay silent and 177 goes out as
             // 0.
             p.cSpacingAbove.SetSpacing(S::DOUBLE, 1);
             p.SetRevertToStyle(1);
         },
         1, 0, Join({{"SELECT 174"}, kSevenReverts, {"  DESELECT"}})},
        {"reverting in a style definition", [](P& p) { p.SetRevertToStyle(1); }, 25, 0,
         {"SELECT 174", "  SETPROP 177 0", "  DESELECT"}},
        {"all sends both members",
         [](P& p) {
             // Without its change mark the space above would be left out when `all` is 0. With
             // `all` set it is sent anyway, and the untouched space below, which still reverts,
             // sends three REVERTs instead of nothing.
             p.cSpacingAbove.SetSpacing(S::DOUBLE, 1);
             p.cSpacingAbove.SetChangeOff();
         },
         1, 1,
         Join({{"SELECT 174"}, kAboveDouble,
               {"  REVERT 419", "  REVERT 420", "  REVERT 421", "  SETPROP 177 0", "  DESELECT"}})},
    };
    for (const auto& c : cases) {
        conv.host.ClearTrace();
        P node;
        c.edit(node);
        node.Send(c.context, c.all);
        EXPECT_EQ(Trace(), c.expected) << c.name;
    }
}

TEST_F(ParaSpacingTest, NodeAndMembersActAsOne) {
    P node;
    node.cSpacingBelow.SetSize(3);
    EXPECT_TRUE(node.ChangeOn()) << "a changed member changes the node";
    EXPECT_FALSE(node.IsRevertToStyle()) << "one member that does not revert keeps the node";
    node.SetChangeOff();
    EXPECT_FALSE(node.cSpacingBelow.ChangeOn());

    // Up to here the space above was never touched and still reverts, so this call is what ends
    // its reverting.
    node.SetException(P::ALWAYS);
    EXPECT_FALSE(node.cSpacingAbove.IsRevertToStyle()) << "SetException stops the members reverting";
    node.SetRevertToStyle(1);
    EXPECT_TRUE(node.IsRevertToStyle());
    EXPECT_TRUE(node.cSpacingAbove.IsRevertToStyle());
    EXPECT_TRUE(node.cSpacingBelow.IsRevertToStyle());
    // Going back to the style counts as a change; otherwise a chain would have nothing to send for
    // it.
    EXPECT_TRUE(node.ChangeOn());
}

TEST_F(ParaSpacingTest, AChainSendOfARevertSendsItOnceAndDropsTheNode) {
    CFText text(CFText::kMainBody);
    // The chain holds the node, and a node with values is still there after a send, so the pointer
    // is used again below. After the send of the revert ObjectExists no longer finds it, and the
    // test does not touch `node` again.
    auto* node = static_cast<P*>(text.GetObject(changekind::kParaSpacing, nullptr));
    node->cSpacingAbove.SetSpacing(S::DOUBLE, 1);
    text.Send();
    EXPECT_EQ(Trace(), Join({{"SELECT 174"}, kAboveDouble, {"  SETPROP 177 0", "  DESELECT"}}));

    // Kept for the forced send of each paragraph start, then a copy.
    CFText copy(CFText::kMainBody);
    // Copied after the first send: the values and the cleared revert mark must come across
    // although they have already been sent once.
    copy.CopyChain(&text.cChangeChain);
    auto* copied = static_cast<P*>(copy.ObjectExists(changekind::kParaSpacing));
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(*copied == *node);
    EXPECT_FALSE(copied->IsRevertToStyle());

    conv.host.ClearTrace();
    node->SetRevertToStyle(1);
    text.Send();
    EXPECT_EQ(Trace(), Join({{"SELECT 174"}, kSevenReverts, {"  DESELECT"}}));
    EXPECT_EQ(text.ObjectExists(changekind::kParaSpacing), nullptr);
}

TEST_F(ParaSpacingTest, FetchAsksTheMembersWhetherTheyAreLocal) {
    // 419 to 421 get no value, so the space below has nothing to read in any of the three fetches.
    conv.host.SetWordProperty(416, 0);
    conv.host.SetLongProperty(417, 131072);
    conv.host.SetLongProperty(418, 0);
    conv.host.SetWordProperty(177, 1);

    P inherited;
    // With 0 the node first asks WHY for its six spacing properties. None is local, so it reverts
    // without a single GETPROP; 177 alone is not asked about.
    inherited.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 174", "  WHY 416", "  WHY 417", "  WHY 418", "  WHY 419", "  WHY 420",
                              "  WHY 421", "  DESELECT"}));
    EXPECT_TRUE(inherited.IsRevertToStyle());

    conv.host.ClearTrace();
    // One local property is enough. The node stops asking at 418, the first local one, then each
    // member repeats the question for its own three. The space above reads its values; the space
    // below finds nothing local and stays unread.
    answers.SetWhy(418, bbfake::kLocal);
    P local;
    local.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 174", "  WHY 416", "  WHY 417", "  WHY 418",
                              // the space above, local
                              "  WHY 416", "  WHY 417", "  WHY 418", "  GETPROP 417 -> 417 131072L",
                              "  GETPROP 418 -> 418 0L", "  GETPROP 416 -> 416 0",
                              // the space below, not local
                              "  WHY 419", "  WHY 420", "  WHY 421", "  GETPROP 177 -> 177 1", "  DESELECT"}));
    EXPECT_FALSE(local.IsRevertToStyle());
    // Type 0 alone would mean MULTIPLE; together with the amount 131072 (2.0) it is recognised as
    // DOUBLE.
    EXPECT_EQ(local.cSpacingAbove.cSpacing, S::DOUBLE);
    EXPECT_EQ(local.cSpacingBelow.cSpacing, S::NO_SPACING);
    EXPECT_EQ(local.cException, P::ALWAYS);

    conv.host.ClearTrace();
    P style;
    // With 1, for a style, no WHY is asked and both members are read whatever their origin.
    style.Fetch(int16_t{1});
    EXPECT_EQ(Trace(), (Lines{"SELECT 174", "  GETPROP 417 -> 417 131072L", "  GETPROP 418 -> 418 0L",
                              "  GETPROP 416 -> 416 0", "  GETPROP 420 -> 420", "  GETPROP 421 -> 421",
                              "  GETPROP 419 -> 419", "  GETPROP 177 -> 177 1", "  DESELECT"}));
    EXPECT_EQ(style.cSpacingBelow.cSpacing, S::MULTIPLE) << "no answer reads as type 0, amount 0";
    EXPECT_EQ(style.cSpacingBelow.cNumber, 0.0);
}

}  // namespace

namespace {

// The same values sent into the document model, checked there, and then fetched back into new
// nodes. Each case has a document of its own.
TEST(ParaSpacingModel, SendFetchAndRevert) {
    const struct {
        const char* name;
        void (*set)(P&);
        // The text is the stored value followed by where it comes from. In the first case 419 is
        // listed to show that a member which was not sent stays inherited.
        std::vector<std::pair<uint16_t, std::string>> model;  // of 174 at paragraph 0
    } cases[] = {
        {"above only",
         [](P& p) { p.cSpacingAbove.SetSpacing(S::DOUBLE, 1); },
         {{416, "0 local"}, {417, "131072L local"}, {418, "0L local"}, {419, "2 inherited"}, {177, "0 local"}}},
        {"both, added always",
         [](P& p) {
             p.cSpacingAbove.SetSpacing(S::MULTIPLE, 1);
             // 0.75 * 65536 = 49152, the amount expected for 417.
             p.cSpacingAbove.SetMultipleNumber(0.75);
             p.cSpacingBelow.SetSpacing(S::CUSTOM, 1);
             p.cSpacingBelow.SetSize(6 * 65536);
             p.SetException(P::ALWAYS);
         },
         {{416, "0 local"}, {417, "49152L local"}, {419, "2 local"}, {421, "393216L local"}, {177, "1 local"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modeltest::ModelDoc doc;
        P sent;
        EXPECT_EQ(doc.Import([&](CFText* text) {
            auto* node = static_cast<P*>(text->GetObject(changekind::kParaSpacing, nullptr));
            // ASSERT leaves the lambda only; the checks after the import still run.
            ASSERT_NE(node, nullptr);
            c.set(*node);
            // Taken before the node is put back for the second paragraph, which would wipe the
            // values to compare with.
            sent = *node;
            modeltest::AddText(text, "One");
            const uint8_t paraEnd = PARA_END;
            text->Add(&paraEnd, 1);
            text->Send();
            node->SetRevertToStyle(1);
            modeltest::AddText(text, "Two");
            text->Send();
        }),
                  Lines{});
        for (const auto& m : c.model) {
            EXPECT_EQ(doc.Paragraph(0, "174", m.first), m.second) << m.first;
            EXPECT_NE(doc.Paragraph(1, "174", m.first).find(" inherited"), std::string::npos) << m.first;
        }

        P local, reverted;
        // "One" is frib 0, its paragraph end frib 1 and "Two" frib 2, hence the 0 here and the 2
        // further down.
        EXPECT_EQ(doc.Read(0, [&] { local.Fetch(int16_t{0}); }), Lines{});
        EXPECT_FALSE(local.IsRevertToStyle());
        // A fixed spacing keeps the multiple it was read with (2.0 for DOUBLE).
        for (const auto& pair : {std::make_pair(&local.cSpacingAbove, &sent.cSpacingAbove),
                                 std::make_pair(&local.cSpacingBelow, &sent.cSpacingBelow)}) {
            // A reverting member sent no values, so there is nothing of its own to find again.
            if (pair.second->IsRevertToStyle()) continue;
            EXPECT_EQ(pair.first->cSpacing, pair.second->cSpacing);
            EXPECT_EQ(pair.first->cSize, pair.second->cSize);
            // The multiple is compared just for the two types that carry a caller's number.
            if (pair.second->cSpacing == S::MULTIPLE || pair.second->cSpacing == S::CUSTOM) {
                EXPECT_EQ(pair.first->cNumber, pair.second->cNumber);
            }
        }
        EXPECT_EQ(local.cException, sent.cException);
        EXPECT_EQ(doc.Read(2, [&] { reverted.Fetch(int16_t{0}); }), Lines{});
        EXPECT_TRUE(reverted.IsRevertToStyle());
    }
}

}  // namespace
