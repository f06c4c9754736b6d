// CFTextAttributes: the masks, what each send and fetch says to the host,
// and its life in a text stream's chain.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "blackbox/text.h"
#include "blackbox/text_attributes.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;
using A = CFTextAttributes;

namespace {

using TextAttributesTest = bbfake::AnsweringTest;

// One edit made to a node that has already been sent once, and the trace its next send should
// leave. The context and all fields go straight to that send.
struct SendCase {
    const char* name;
    std::function<void(A&)> edit;  // on a node whose PROTECTED was sent on
    // In these cases 25 is a style definition, where reverts are left out, and 1 is the ordinary
    // context.
    uint8_t context;
    // Nonzero makes the send state all three attributes, changed or not. With PROTECTED on and
    // HYPHEN off it gives 129 as 1, 131 as 0 and a revert for 444.
    int16_t all;
    Lines expected;
};

// The node has to remember what it last told the host. Turning HIDDEN on and off again still sends
// 444 as 0, because an explicit off differs from following the style. Setting PROTECTED to the
// value already sent leaves an empty select and deselect pair.
TEST_F(TextAttributesTest, SendSaysOnlyWhatMovedSinceTheLastSend) {
    const SendCase cases[] = {
        {"nothing moved", [](A&) {}, 1, 0, {"SELECT 463", "  DESELECT"}},
        {"on then off before a send", [](A& a) { a.Set(A::HIDDEN, 1); a.Set(A::HIDDEN, 0); }, 1, 0,
         {"SELECT 463", "  SETPROP 444 0", "  DESELECT"}},
        {"two bits", [](A& a) { a.Set(A::HYPHEN, 0); a.Set(A::HIDDEN, 1); }, 1, 0,
         {"SELECT 463", "  SETPROP 131 0", "  SETPROP 444 1", "  DESELECT"}},
        {"set again as it was sent", [](A& a) { a.Set(A::PROTECTED, 1); }, 1, 0, {"SELECT 463", "  DESELECT"}},
        {"one bit back to the style", [](A& a) { a.SetAttrRevertToStyle(A::PROTECTED); }, 1, 0,
         {"SELECT 463", "  REVERT 129", "  DESELECT"}},
        {"no revert in a style definition", [](A& a) { a.SetAttrRevertToStyle(A::PROTECTED); }, 25, 0,
         {"SELECT 463", "  DESELECT"}},
        {"all: every attribute", [](A& a) { a.Set(A::HYPHEN, 0); }, 1, 1,
         {"SELECT 463", "  SETPROP 129 1", "  SETPROP 131 0", "  REVERT 444", "  DESELECT"}},
        {"all in a style definition", [](A&) {}, 25, 1, {"SELECT 463", "  SETPROP 129 1", "  DESELECT"}},
    };
    for (const SendCase& c : cases) {
        A node;
        node.Set(A::PROTECTED, 1);
        // This send settles PROTECTED, and clearing the trace drops its line, so the comparison
        // below sees the edit alone.
        node.Send(1);
        conv.host.ClearTrace();
        c.edit(node);
        node.Send(c.context, c.all);
        EXPECT_EQ(Trace(), c.expected) << c.name;
        // Whatever was sent is settled: a second send says nothing.
        conv.host.ClearTrace();
        // This goes out in context 1 even after a context 25 case. A revert withheld from a style
        // definition must therefore count as settled, or REVERT 129 would show up here.
        node.Send(1);
        EXPECT_EQ(Trace(), (Lines{"SELECT 463", "  DESELECT"})) << c.name;
    }
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);
}

struct MaskCase {
    const char* name;
    std::function<void(A&)> edit;  // on a new node
    // Expected masks after the edit. An attribute in neither mask follows the style.
    uint16_t on, off;
    bool reverting;
};

// Taking away the last bit held in either mask makes the whole node follow its style. With
// PROTECTED on and HYPHEN off, reverting HYPHEN leaves PROTECTED on, so the node is not reverting.
TEST_F(TextAttributesTest, SetAndRevertMoveBitsBetweenTheMasks) {
    const MaskCase cases[] = {
        {"set on", [](A& a) { a.Set(A::HIDDEN, 1); }, A::HIDDEN, 0, false},
        {"on then off", [](A& a) { a.Set(A::HIDDEN, 1); a.Set(A::HIDDEN, 0); }, 0, A::HIDDEN, false},
        {"ALL sets nothing", [](A& a) { a.Set(A::ALL, 1); }, 0, 0, true},
        {"the only bit reverts the node",
         [](A& a) { a.Set(A::PROTECTED, 1); a.SetAttrRevertToStyle(A::PROTECTED); }, 0, 0, true},
        {"the only off bit reverts the node",
         [](A& a) { a.Set(A::PROTECTED, 0); a.SetAttrRevertToStyle(A::PROTECTED); }, 0, 0, true},
        {"one of two bits leaves the other",
         [](A& a) { a.Set(A::PROTECTED, 1); a.Set(A::HYPHEN, 0); a.SetAttrRevertToStyle(A::HYPHEN); },
         A::PROTECTED, 0, false},
        {"a bit in neither mask: nothing",
         [](A& a) { a.Set(A::PROTECTED, 1); a.SetAttrRevertToStyle(A::HIDDEN); }, A::PROTECTED, 0, false},
        {"ALL reverts the node",
         [](A& a) { a.Set(A::PROTECTED, 1); a.Set(A::HIDDEN, 0); a.SetAttrRevertToStyle(A::ALL); }, 0, 0, true},
    };
    for (const MaskCase& c : cases) {
        A node;
        c.edit(node);
        EXPECT_EQ(node.cAttrOn, c.on) << c.name;
        EXPECT_EQ(node.cAttrOff, c.off) << c.name;
        EXPECT_EQ(node.IsRevertToStyle() != 0, c.reverting) << c.name;
        // Set has to take the bit out of the opposite mask, otherwise on then off would leave
        // HIDDEN in both.
        EXPECT_EQ(node.cAttrOn & node.cAttrOff, 0) << c.name << ": a bit in both masks";
    }
}

// A node cannot leave the chain at the moment it reverts, because the host still holds the local
// value. It stays until a send has passed on REVERT 129, and that send removes it.
TEST_F(TextAttributesTest, ARevertedNodeSendsItsRevertsAndLeavesTheChain) {
    CFText text(CFText::kMainBody);
    // GetObject supplies a node for a text that had none, while ObjectExists further down looks
    // without adding one.
    auto* node = static_cast<A*>(text.GetObject(changekind::kTextAttributes, nullptr));
    ASSERT_NE(node, nullptr);
    node->Set(A::PROTECTED, 1);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 463", "  SETPROP 129 1", "  DESELECT"}));
    ASSERT_EQ(text.ObjectExists(changekind::kTextAttributes), node);

    conv.host.ClearTrace();
    node->SetAttrRevertToStyle(A::PROTECTED);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 463", "  REVERT 129", "  DESELECT"}));
    EXPECT_EQ(text.ObjectExists(changekind::kTextAttributes), nullptr);
}

// The copy carries the attributes but not the record of what was sent. Its first send in the new
// stream assumes nothing about the host's state, so it spells out reverts for 129 and 131 as well
// as the 1 for 444.
TEST_F(TextAttributesTest, ACopiedChainKeepsTheNodeAndSendsEverything) {
    CFText first(CFText::kMainBody);
    auto* source = static_cast<A*>(first.GetObject(changekind::kTextAttributes, nullptr));
    source->Set(A::HIDDEN, 1);
    first.Send();
    conv.host.ClearTrace();

    CFText second(CFText::kMainBody);
    second.CopyChain(&first.cChangeChain);
    second.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 463", "  REVERT 129", "  REVERT 131", "  SETPROP 444 1", "  DESELECT"}));
    auto* copy = static_cast<A*>(second.ObjectExists(changekind::kTextAttributes));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == *source);
    EXPECT_FALSE(copy->IsRevertToStyle());
}

struct FetchCase {
    const char* name;
    int16_t option;
    // The answer for 114, which is asked first when option is 0. Unless it is local, the three
    // attributes are not read at all.
    uint16_t why114;
    uint16_t value[3];  // 129, 131, 444
    // Runs parallel to value. In these cases 1 acts as local and 2 as inherited.
    uint16_t why[3];
    Lines expected;
    uint16_t on, off;
    bool reverting;
};

// With option 0 a value reaches a mask when its own answer is local. Values 1, 0, 1 with answers
// 1, 1, 2 put PROTECTED on and HYPHEN off, and drop 444 although its value is 1. If nothing local
// is left, the node ends up reverting.
TEST_F(TextAttributesTest, FetchReadsLocalValuesOrReverts) {
    const FetchCase cases[] = {
        {"not local", 0, bbfake::kInherited, {1, 1, 1}, {1, 1, 1},
         {"SELECT 463", "  WHY 114", "  DESELECT"}, 0, 0, true},
        {"no answer counts as not local", 0, 0, {1, 1, 1}, {1, 1, 1},
         {"SELECT 463", "  WHY 114", "  DESELECT"}, 0, 0, true},
        {"local on, local off, inherited", 0, bbfake::kLocal, {1, 0, 1}, {1, 1, 2},
         {"SELECT 463", "  WHY 114", "  GETPROP 129 -> 129 1", "  WHY 129", "  GETPROP 131 -> 131 0",
          "  WHY 131", "  GETPROP 444 -> 444 1", "  WHY 444", "  DESELECT"},
         A::PROTECTED, A::HYPHEN, false},
        {"every attribute inherited", 0, bbfake::kLocal, {1, 1, 0}, {2, 2, 2},
         {"SELECT 463", "  WHY 114", "  GETPROP 129 -> 129 1", "  WHY 129", "  GETPROP 131 -> 131 1",
          "  WHY 131", "  GETPROP 444 -> 444 0", "  WHY 444", "  DESELECT"},
         0, 0, true},
        {"a style reads values only; off is not kept", 1, 0, {1, 0, 1}, {2, 2, 2},
         {"SELECT 463", "  GETPROP 129 -> 129 1", "  GETPROP 131 -> 131 0", "  GETPROP 444 -> 444 1",
          "  DESELECT"},
         A::PROTECTED | A::HIDDEN, 0, false},
    };
    const uint16_t properties[] = {129, 131, 444};
    for (const FetchCase& c : cases) {
        // The cases share one host and one set of answers, so answers from the previous case are
        // removed first.
        answers.ClearWhy();
        answers.SetWhy(114, c.why114);
        for (int i = 0; i < 3; ++i) {
            conv.host.SetWordProperty(properties[i], c.value[i]);
            answers.SetWhy(properties[i], c.why[i]);
        }
        conv.host.ClearTrace();
        A node;
        node.Fetch(c.option);
        EXPECT_EQ(Trace(), c.expected) << c.name;
        EXPECT_EQ(node.cAttrOn, c.on) << c.name;
        EXPECT_EQ(node.cAttrOff, c.off) << c.name;
        EXPECT_EQ(node.IsRevertToStyle() != 0, c.reverting) << c.name;
    }
}

}  // namespace

namespace {

// Into the document model and back: the first run takes the attributes, the
// second follows its style again.
TEST(TextAttributesModel, SendFetchAndRevert) {
    const struct {
        const char* name;
        uint16_t on, off;
        // Value and origin together, since "0 local" and "0 inherited" read alike by value but
        // come from different sends.
        std::vector<std::pair<uint16_t, std::string>> model;  // property of 463 at the first run
    } cases[] = {
        {"protected", A::PROTECTED, 0, {{129, "1 local"}, {131, "0 inherited"}, {444, "0 inherited"}}},
        {"no hyphenation off, hidden on", A::HIDDEN, A::HYPHEN, {{131, "0 local"}, {444, "1 local"}}},
        {"all on", A::PROTECTED | A::HYPHEN | A::HIDDEN, 0, {{129, "1 local"}, {131, "1 local"}, {444, "1 local"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modeltest::ModelDoc doc;
        EXPECT_EQ(doc.Import([&](CFText* text) {
            auto* node = static_cast<A*>(text->GetObject(changekind::kTextAttributes, nullptr));
            ASSERT_NE(node, nullptr);
            // An attribute in neither mask is not touched, which is why its property stays "0
            // inherited" in the model.
            for (A::attributes a : {A::PROTECTED, A::HYPHEN, A::HIDDEN}) {
                if (c.on & a) node->Set(a, 1);
                if (c.off & a) node->Set(a, 0);
            }
            modeltest::AddText(text, "a");
            // The first run goes out before the node is reverted. Reverting earlier would leave
            // "a" without local values to check.
            text->Send();
            node->SetRevertToStyle(1);
            modeltest::AddText(text, "b");
            text->Send();
        }),
                  Lines{});
        for (const auto& m : c.model) {
            EXPECT_EQ(doc.Character(0, "463", m.first), m.second) << m.first;
            EXPECT_EQ(doc.Character(1, "463", m.first), "0 inherited") << m.first;
        }

        // Separate nodes, so bits read by one fetch cannot pass for the result of another.
        A local, style, reverted;
        EXPECT_EQ(doc.Read(0, [&] { local.Fetch(int16_t{0}); }), Lines{});
        EXPECT_EQ(local.cAttrOn, c.on);
        EXPECT_EQ(local.cAttrOff, c.off);
        EXPECT_FALSE(local.IsRevertToStyle());
        EXPECT_EQ(doc.Read(0, [&] { style.Fetch(int16_t{1}); }), Lines{});
        // The off mask is not compared, because a style read does not keep it: with HIDDEN on and
        // HYPHEN off, just HIDDEN comes back.
        EXPECT_EQ(style.cAttrOn, c.on) << "a style keeps the on bits";
        EXPECT_EQ(doc.Read(1, [&] { reverted.Fetch(int16_t{0}); }), Lines{});
        EXPECT_TRUE(reverted.IsRevertToStyle());
    }
}

}  // namespace
