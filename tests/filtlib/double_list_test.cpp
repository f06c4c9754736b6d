/*
 * Exercises a doubly linked list that owns its nodes: insertion at the ends or beside a given
 * node, unlinking, and destruction. Nodes append their id to a shared vector as they die, so a
 * test can tell which were deleted and in what order. Walk turns a list into ids while checking
 * the back links and the tail, so comparing its result checks the linking as well as the order.
 * The closing tests cover a list node that carries a name and a list of its own.
 */
#include <gtest/gtest.h>

#include <vector>

#include "filtlib/double_list.h"
#include "filtlib/node_list.h"

namespace {

// A derived node that records its own destruction.
class Tracked : public CFDoubleNode {
public:
    Tracked(int id, std::vector<int>* destroyed) : cId(id), cDestroyed(destroyed) {}
    ~Tracked() override {
        if (cDestroyed) cDestroyed->push_back(cId);
    }
    int cId;
    std::vector<int>* cDestroyed;
};

// Ids from head to tail, checking every back link on the way.
std::vector<int> Walk(const CFDoubleList& list) {
    std::vector<int> ids;
    CFDoubleNode* prev = nullptr;
    // The cap of 100 ends the walk should a bad insertion ever link the nodes into a cycle.
    for (CFDoubleNode* n = list.First(); n && ids.size() < 100; n = n->NextLink()) {
        EXPECT_EQ(n->cprev, prev);
        // The cast is unchecked, so a list given to Walk must hold Tracked nodes and nothing else.
        ids.push_back(static_cast<Tracked*>(n)->cId);
        prev = n;
    }
    // prev is now the last node visited, or null for an empty list, and Last() must agree in both
    // cases.
    EXPECT_EQ(list.Last(), prev);
    return ids;
}

class DoubleListTest : public ::testing::Test {
protected:
    // The node belongs to the caller until it is added to a list.
    Tracked* Make(int id) { return new Tracked(id, &destroyed); }
    // Must stay declared before list: members are destroyed in reverse order, and the list's
    // destructor deletes nodes that still write to this vector.
    std::vector<int> destroyed;
    CFDoubleList list;
};

TEST_F(DoubleListTest, EmptyListHasNoFirstNorLast) {
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    list.Destroy();
    EXPECT_TRUE(destroyed.empty());
}

TEST_F(DoubleListTest, NullNodesAreIgnored) {
    EXPECT_EQ(list.AddLast(nullptr), nullptr);
    EXPECT_EQ(list.AddAfter(nullptr, nullptr), nullptr);
    EXPECT_EQ(list.AddBefore(nullptr, nullptr), nullptr);
    EXPECT_EQ(list.Remove(nullptr), nullptr);
    EXPECT_EQ(list.First(), nullptr);
}

TEST_F(DoubleListTest, AddBeforeNullOnEmptyListMakesTheHead) {
    Tracked* a = Make(1);
    EXPECT_EQ(list.AddBefore(a, nullptr), a);
    EXPECT_EQ(list.First(), a);
    EXPECT_EQ(a->cprev, nullptr);
    EXPECT_EQ(a->cnext, nullptr);
}

TEST_F(DoubleListTest, InsertionsKeepOrderAndLinks) {
    Tracked* a = Make(1);
    Tracked* b = Make(2);
    Tracked* c = Make(3);
    list.AddLast(b);
    list.AddBefore(a, b);   // before the head: new head
    list.AddAfter(c, b);    // after the tail
    EXPECT_EQ(Walk(list), (std::vector<int>{1, 2, 3}));
    list.AddAfter(Make(4), a);       // in the middle
    list.AddBefore(Make(5), c);      // in the middle
    list.AddBefore(Make(6), nullptr);  // null: the new head
    list.AddAfter(Make(7), nullptr);   // null: appended
    // From 1 2 3, node 4 after 1 gives 1 4 2 3, node 5 before 3 gives 1 4 2 5 3, then 6 and 7 take
    // the ends.
    EXPECT_EQ(Walk(list), (std::vector<int>{6, 1, 4, 2, 5, 3, 7}));
}

TEST_F(DoubleListTest, RemoveUnlinksWithoutDeleting) {
    Tracked* a = Make(1);
    Tracked* b = Make(2);
    Tracked* c = Make(3);
    list.AddLast(a);
    list.AddLast(b);
    list.AddLast(c);

    EXPECT_EQ(list.Remove(a), a);  // the head
    EXPECT_EQ(list.First(), b);
    // Remove also clears the links of the node it hands back; otherwise a would still point at b.
    EXPECT_EQ(a->cprev, nullptr);
    EXPECT_EQ(a->cnext, nullptr);
    EXPECT_EQ(list.Remove(c), c);  // the tail
    EXPECT_EQ(Walk(list), (std::vector<int>{2}));
    EXPECT_TRUE(destroyed.empty());

    // A node that is not on the list is handed back, the list untouched.
    EXPECT_EQ(list.Remove(a), a);
    EXPECT_EQ(Walk(list), (std::vector<int>{2}));
    // Removed nodes are the test's to delete, while b is still on the list and goes with it.
    delete a;
    delete c;
}

TEST_F(DoubleListTest, DestroyRunsEachDerivedDestructor) {
    for (int i = 1; i <= 3; ++i) list.AddLast(Make(i));
    list.Destroy();
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2, 3}));
}

TEST(DoubleListOwnership, ListDestructorDeletesRemainingNodes) {
    // Declared outside the block so that it outlives the list whose nodes write to it.
    std::vector<int> destroyed;
    {
        CFDoubleList list;
        list.AddLast(new Tracked(1, &destroyed));
        list.AddLast(new Tracked(2, &destroyed));
    }
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
}

TEST(NodeList, NameIsCopiedAndEmptyLeavesNone) {
    CFNodeList named;
    unsigned char name[] = "styles";
    named.SetListName(name);
    // Changing the caller's buffer after the call shows that the list kept a copy and not the
    // pointer.
    name[0] = 'X';
    ASSERT_NE(named.cpListName, nullptr);
    EXPECT_STREQ(reinterpret_cast<char*>(named.cpListName), "styles");
    named.SetListName(reinterpret_cast<const unsigned char*>(""));
    EXPECT_EQ(named.cpListName, nullptr);
    named.SetListName(reinterpret_cast<const unsigned char*>("x"));
    named.SetListName(nullptr);
    EXPECT_EQ(named.cpListName, nullptr);
}

TEST(NodeList, DestructorDestroysTheEmbeddedList) {
    std::vector<int> destroyed;
    {
        CFDoubleList outer;
        CFNodeList* named = new CFNodeList;
        named->SetListName(reinterpret_cast<const unsigned char*>("inner"));
        named->cList.AddLast(new Tracked(1, &destroyed));
        named->cList.AddLast(new Tracked(2, &destroyed));
        // The outer list now owns named, so the test doesn't delete it. Leaving the block deletes
        // it through outer, and that in turn must delete the two nodes in cList.
        outer.AddLast(named);
    }
    EXPECT_EQ(destroyed, (std::vector<int>{1, 2}));
}

}  // namespace
