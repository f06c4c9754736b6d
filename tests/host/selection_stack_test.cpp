// The selection stack: failed levels absorb and are passed over by the path
// and by the content look-ups; the depth bound.
#include "host/model/selection_stack.h"

#include <gtest/gtest.h>

#include <string>

#include "host/model/object_tree.h"

namespace {

using qphost::Level;
using qphost::SelectionStack;

// Links a small tree by hand: foundry (522) under root, and text below foundry's object 84. The
// parent pointers refer to other members of the fixture, so the nodes outlive the stacks that a
// test builds over them.
class SelectionStackTest : public ::testing::Test {
protected:
    SelectionStackTest() {
        foundry.parent = &root;
        foundry.segment = "522";
        text.parent = &foundry;
        text.parentObject = Path("84");
        text.segment = "18:Text1";
        body.name = "Text1";
        other.name = "Text2";
    }
    // The id of an object path made of its numbers.
    qphost::PathId Path(const std::string& text) {
        // "146/53" takes two Child steps, 146 and then 53 below it; an empty text takes none and
        // stays kSelf. The ids belong to tree's table, so a path is read back through the same
        // tree.
        const qphost::PathKinds kinds = qphost::PathTable::Spell(text).value();
        qphost::PathId id = qphost::PathTable::kSelf;
        for (uint16_t kind : kinds) id = tree.Paths().Child(id, kind);
        return id;
    }
    Level At(qphost::Node* node, const std::string& objectPath = "",
             qphost::Content* content = nullptr) {
        Level level;
        level.node = node;
        level.objectPath = Path(objectPath);
        level.content = content;
        return level;
    }
    qphost::ObjectTree tree;
    qphost::Node root, foundry, text;
    qphost::Content body, other;
};

TEST_F(SelectionStackTest, ThePathAndTheContentsPassOverFailedLevels) {
    SelectionStack s;
    EXPECT_EQ(s.Path(tree), "");
    EXPECT_FALSE(s.Absorbing());
    EXPECT_EQ(s.InnermostContent(), nullptr);
    s.Push(At(&foundry));
    EXPECT_EQ(s.Path(tree), "522");
    s.Push(At(&text, "", &body));
    s.Push(At(&text, "146/53", &body));
    // The top level alone gives this path: 522 from foundry, 84 from the text's parentObject,
    // 18:Text1 from its segment, then the level's own 146/53. Levels further down are not joined
    // in.
    EXPECT_EQ(s.Path(tree), "522/84/18:Text1/146/53");
    s.Push(At(&foundry, "2/210"));
    EXPECT_EQ(s.Path(tree), "522/2/210");
    // Levels count from 0: 1 and 2 both carry body and 3 has no content, so the look-up ends at 2.
    EXPECT_EQ(s.InnermostContent(), &s.At(2)) << "the innermost level with a content";
    s.PushAbsorbing();
    s.PushAbsorbing();
    EXPECT_TRUE(s.Absorbing());
    EXPECT_EQ(s.Depth(), 6u);
    EXPECT_EQ(s.Path(tree), "522/2/210") << "failed levels select nothing";
    EXPECT_EQ(s.InnermostContent(), &s.At(2));
    EXPECT_EQ(s.InnermostContent("Text1"), &s.At(2));
    EXPECT_EQ(s.InnermostContent("Text2"), nullptr);
    s.Pop();
    s.Pop();
    EXPECT_FALSE(s.Absorbing());
    s.Push(At(&text, "", &other));
    EXPECT_EQ(s.InnermostContent("Text1"), &s.At(2));
    EXPECT_EQ(s.InnermostContent("Text2"), &s.Top());
    s.Clear();
    EXPECT_TRUE(s.Empty());
    EXPECT_EQ(s.Path(tree), "");
}

TEST_F(SelectionStackTest, ItIsFullAtItsBound) {
    SelectionStack s;
    // Pushes kMaxDepth - 1 levels, so that the absorbing one is the last to fit: a failed level
    // takes up depth like any other.
    for (size_t i = 0; i + 1 < SelectionStack::kMaxDepth; ++i) s.Push(At(&foundry));
    EXPECT_FALSE(s.Full());
    s.PushAbsorbing();
    EXPECT_TRUE(s.Full());
    EXPECT_EQ(s.Depth(), SelectionStack::kMaxDepth);
}

}  // namespace
