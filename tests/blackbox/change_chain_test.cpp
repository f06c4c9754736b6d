// The change protocol and the change chain, against the command trace.
#include <gtest/gtest.h>

#include <vector>

#include "blackbox/change.h"
#include "tests/blackbox/fake_host.h"

using bbfake::Sent;
using bbfake::SentAll;
using bbfake::TestNode;

namespace {

// Builds change chains from test nodes, runs sends, cleanups and reverts on them, and compares the
// host's command trace with what is left in the chain. Nodes come from the static CreateNode and
// belong to the chain once AddNode links them. After that, cChangeFlag should hold the bit of each
// linked kind, while each node's cbChanged and cbRevertToStyle decide whether it is sent and
// whether it is then removed. The trace accumulates, so tests clear it between sends. Members are
// destroyed in reverse order, so the chain goes before the conversion and the factory.
class ChangeChainTest : public ::testing::Test {
protected:
    ChangeChainTest() : conv(522, 1, false) {}

    // A node of kind in the chain, as CFText::GetObject puts it there.
    TestNode* Add(uint32_t kind) {
        // The downcast is unchecked, so it holds only while CreateNode yields TestNode objects;
        // the fixture keeps a factory as a member for this.
        auto* node = static_cast<TestNode*>(CFChangeChain::CreateNode(kind, nullptr));
        // Adding a kind that is already linked destroys the older node, so a pointer from an
        // earlier Add of that kind then dangles.
        chain.AddNode(node);
        return node;
    }
    // A node that was set: changed and not reverting.
    TestNode* AddSet(uint32_t kind) {
        TestNode* node = Add(kind);
        // A new node starts unchanged and reverting, so both flags have to be set; clearing the
        // revert flag does not mark the node changed.
        node->SetChangeOn();
        node->SetRevertToStyle(0);
        return node;
    }
    std::vector<std::string> Trace() const { return conv.host.Trace(); }

    bbfake::TestFactory factory;
    bbfake::Conversion conv;
    CFChangeChain chain;
};

// Each kind is a single bit, which lets cChangeFlag combine them. Tests that add nodes in this
// order also expect the trace in this order.
const uint32_t kAllKinds[] = {0x1,   0x2,   0x4,    0x8,    0x10,   0x40,   0x80,
                              0x100, 0x200, 0x2000, 0x4000, 0x8000, 0x10000};

TEST_F(ChangeChainTest, CreateNodeKnowsExactlyTheThirteenKinds) {
    for (uint32_t kind : kAllKinds) {
        CFChangeNode* node = CFChangeChain::CreateNode(kind, nullptr);
        ASSERT_NE(node, nullptr) << kind;
        EXPECT_EQ(node->WhatIsIt(), kind);
        EXPECT_EQ(node->cprev, nullptr);
        EXPECT_EQ(node->cnext, nullptr);
        // The node was never linked into a chain, so the test has to free it.
        delete node;
    }
    // Unknown values never reach a factory.
    for (uint32_t kind : {0x0u, 0x20u, 0x400u, 0x800u, 0x1000u, 0x20000u, 0x3u, 0x104u, 0x80000000u})
        EXPECT_EQ(CFChangeChain::CreateNode(kind, nullptr), nullptr) << kind;
    // CreateNode only makes nodes; linking them is left to AddNode.
    EXPECT_TRUE(chain.First() == nullptr);
}

TEST(ChangeChainNoFactory, EveryAttributeKindMakesANodeOfItsKind) {
    for (uint32_t kind : kAllKinds) {
        CFChangeNode* node = CFChangeChain::CreateNode(kind, nullptr);
        ASSERT_NE(node, nullptr) << kind;
        EXPECT_EQ(node->WhatIsIt(), kind);
        CFChangeNode* copy = CFChangeChain::CreateNode(kind, node);
        ASSERT_NE(copy, nullptr) << kind;
        EXPECT_EQ(copy->WhatIsIt(), kind);
        delete copy;
        delete node;
    }
}

TEST_F(ChangeChainTest, CreateNodeCopiesFrom) {
    TestNode* from = AddSet(0x4);
    from->value = 42;
    auto* copy = static_cast<TestNode*>(CFChangeChain::CreateNode(0x4, from));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->value, 42);
    // The state flags are copied along with the value: a fresh node would have 0 here and 1 for
    // cbRevertToStyle.
    EXPECT_EQ(copy->cbChanged, 1);
    EXPECT_EQ(copy->cbRevertToStyle, 0);
    delete copy;
}

TEST_F(ChangeChainTest, GetNodeFindsOnlyKindsInTheFlag) {
    TestNode* font = Add(0x4);
    TestNode* indent = Add(0x1);
    EXPECT_EQ(chain.cChangeFlag, 0x5u);
    EXPECT_EQ(chain.GetNode(0x4), font);
    EXPECT_EQ(chain.GetNode(0x1), indent);
    EXPECT_EQ(chain.GetNode(0x2), nullptr);
    // Both bits of 0x5 are in the flag, yet no single node has that kind, so overlapping bits must
    // not count as a match.
    EXPECT_EQ(chain.GetNode(0x5), nullptr);
    EXPECT_EQ(chain.GetNode(0), nullptr);
}

TEST_F(ChangeChainTest, AddNodeOfAKindPresentReplacesTheOldNode) {
    Add(0x4);
    TestNode* second = Add(0x4);
    EXPECT_EQ(TestNode::destroyed, 1);
    EXPECT_EQ(chain.First(), second);
    EXPECT_EQ(second->cnext, nullptr);
    // Taking the replacement path here would destroy the very node being added.
    EXPECT_EQ(chain.AddNode(second), second);  // itself: kept
    EXPECT_EQ(TestNode::destroyed, 1);
    EXPECT_EQ(chain.AddNode(nullptr), nullptr);
}

TEST_F(ChangeChainTest, SendChangeSendsOnlyChangedNodesThenMarksThemUnchanged) {
    TestNode* font = AddSet(0x4);
    TestNode* indent = AddSet(0x1);
    indent->SetChangeOff();
    chain.SendChange(0, 1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{Sent(0x4)}));
    EXPECT_EQ(font->cbChanged, 0);

    conv.host.ClearTrace();
    chain.SendChange(0, 1);
    EXPECT_TRUE(Trace().empty());
    // The flag records which kinds are present, not which are waiting to be sent, so sending
    // leaves it alone.
    EXPECT_EQ(chain.cChangeFlag, 0x5u);
}

TEST_F(ChangeChainTest, RevertingNodeIsSentOnceThenRemoved) {
    TestNode* font = AddSet(0x4);
    AddSet(0x1);
    // Going from set to reverting marks the node changed, so the next send issues it once before
    // removing it.
    font->SetRevertToStyle(1);
    EXPECT_EQ(font->cbChanged, 1);
    EXPECT_EQ(font->cleared, 1);
    chain.SendChange(0, 1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{Sent(0x4), Sent(0x1)}));
    EXPECT_EQ(chain.GetNode(0x4), nullptr);
    EXPECT_EQ(chain.cChangeFlag, 0x1u);
    EXPECT_EQ(TestNode::destroyed, 1);

    conv.host.ClearTrace();
    // A first argument of 1 resends 0x1 although it is unchanged; 0x4 stays silent because its
    // node is gone.
    chain.SendChange(1, 1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{Sent(0x1)}));
}

TEST_F(ChangeChainTest, ForcedSendResendsExactlyTheParagraphAttributes) {
    for (uint32_t kind : kAllKinds) AddSet(kind);
    chain.GetNode(0x2000)->SetRevertToStyle(1);
    chain.SendChange(0, 1);  // all sent; 0x2000 removed
    conv.host.ClearTrace();

    chain.SendChange(1, 1);
    std::vector<std::string> expected;
    for (uint32_t kind : kAllKinds)
        if (bbfake::IsParagraphKind(kind) && kind != 0x2000) expected.push_back(Sent(kind));
    EXPECT_EQ(Trace(), expected);
}

TEST_F(ChangeChainTest, ForceSendFlagSendsEveryNodeInFullOnce) {
    AddSet(0x4);
    TestNode* indent = AddSet(0x1);
    indent->SetChangeOff();
    Add(0x8);  // untouched: still reverting
    chain.cbForceSend = 1;
    chain.SendChange(0, 1);
    // Neither 0x1 nor 0x8 was marked changed, so their entries come from cbForceSend alone. The
    // order is that of adding, not of kind value.
    EXPECT_EQ(Trace(), (std::vector<std::string>{SentAll(0x4), SentAll(0x1), SentAll(0x8)}));
    EXPECT_EQ(chain.cbForceSend, 0);
    EXPECT_EQ(chain.GetNode(0x8), nullptr);

    conv.host.ClearTrace();
    chain.SendChange(0, 1);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(ChangeChainTest, CleanChainRemovesRevertingNodesOfTheKindsAsked) {
    struct Case {
        int16_t characters, paragraphs;
        uint32_t flagAfter;
    };
    // 0x4 reverting character, 0x1 reverting paragraph, 0x8 and 0x2 set.
    const Case cases[] = {{0, 0, 0xF}, {1, 0, 0xB}, {0, 1, 0xE}, {1, 1, 0xA}};
    for (const Case& c : cases) {
        chain.Destroy();
        // Resetting the flag by hand keeps bits from the previous case out of this one.
        chain.cChangeFlag = 0;
        Add(0x4);
        Add(0x1);
        AddSet(0x8);
        AddSet(0x2);
        chain.CleanChain(c.characters, c.paragraphs);
        EXPECT_EQ(chain.cChangeFlag, c.flagAfter) << c.characters << c.paragraphs;
        uint32_t present = 0;
        // Rebuilds the flag from the linked nodes, so a bit left behind by a removed node, or a
        // node without its bit, shows up.
        for (CFChangeNode* n = chain.FirstNode(); n; n = n->Next()) present |= n->WhatIsIt();
        EXPECT_EQ(present, c.flagAfter);
    }
    EXPECT_TRUE(Trace().empty());
}

TEST_F(ChangeChainTest, CheckOverrideKeepsOnlyOverridingNodes) {
    chain.CheckOverride(0x4);
    EXPECT_NE(chain.GetNode(0x4), nullptr);
    // This switch is static, so it affects nodes fetched from here on; the 0x4 node already kept
    // stays.
    TestNode::overrideOnFetch = false;
    chain.CheckOverride(0x8);
    EXPECT_EQ(chain.GetNode(0x8), nullptr);
    EXPECT_EQ(chain.cChangeFlag, 0x4u);
    EXPECT_EQ(TestNode::destroyed, 1);
    chain.CheckOverride(0x20);  // unknown: nothing
    EXPECT_EQ(chain.cChangeFlag, 0x4u);
}

TEST_F(ChangeChainTest, RevertMakesEveryNodeRevertAndTheNextSendRemovesThem) {
    AddSet(0x4);
    TestNode* indent = AddSet(0x1);
    // With the change flag off, the 1 checked below can only come from Revert.
    indent->SetChangeOff();
    chain.Revert();
    EXPECT_EQ(indent->cbChanged, 1);
    EXPECT_EQ(indent->cleared, 1);
    chain.SendChange(0, 1);
    EXPECT_EQ(Trace(), (std::vector<std::string>{Sent(0x4), Sent(0x1)}));
    EXPECT_EQ(chain.First(), nullptr);
    EXPECT_EQ(chain.cChangeFlag, 0u);
}

TEST(BaseChangeTest, RevertFlags) {
    TestNode node(0x4, false);
    EXPECT_EQ(node.cbChanged, 0);
    EXPECT_EQ(node.cbRevertToStyle, 1);
    node.SetRevertToStyle(1);  // already reverting: nothing
    EXPECT_EQ(node.cbChanged, 0);
    EXPECT_EQ(node.cleared, 0);
    node.SetRevertToStyle(0);
    EXPECT_EQ(node.cbChanged, 0);  // left as it was
    EXPECT_EQ(node.cbRevertToStyle, 0);
    node.SetChangeOn();
    node.SetRevertToStyle(0);
    EXPECT_EQ(node.cbChanged, 1);
    node.SetChangeOff();
    // Only the step from 0 to 1 marks the node changed and clears it, which is why cleared ends at
    // 1 despite the earlier call with 1.
    node.SetRevertToStyle(1);
    EXPECT_EQ(node.cbChanged, 1);
    EXPECT_EQ(node.cbRevertToStyle, 1);
    EXPECT_EQ(node.cleared, 1);
}

}  // namespace
