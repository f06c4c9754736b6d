// The object tree: children by key, paths, reuse of emptied nodes, the walk.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "host/model/object_tree.h"

namespace {

using qphost::Node;
using qphost::ObjectTree;
using qphost::PathTable;

qphost::PathId Object(ObjectTree& tree, uint16_t kind) {
    return tree.Paths().Child(PathTable::kSelf, kind);
}

TEST(ObjectTree, ChildrenAreMadeOnceByTheirKeyAndHaveTheirPaths) {
    ObjectTree tree;
    Node* divisions = tree.Child(&tree.Root(), PathTable::kSelf, "522", 522);
    Node* table = tree.Child(divisions, Object(tree, 84), "6:Table1", 6);
    EXPECT_EQ(tree.Child(divisions, Object(tree, 84), "6:Table1", 7),
              table);  // found, not made again
    EXPECT_EQ(table->kind, 6);
    EXPECT_EQ(table->parent, divisions);
    struct Case {
        const Node* node;
        const char* key;  // in its parent's children
        const char* path;
    } cases[] = {
        {divisions, "522", "522"},
        {table, "84/6:Table1", "522/84/6:Table1"},
        {tree.Child(table, PathTable::kSelf, "106", 106), "106", "522/84/6:Table1/106"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tree.PathOf(c.node), c.path);
        ASSERT_EQ(c.node->parent->children.count(c.key), 1u) << c.key;
        EXPECT_EQ(c.node->parent->children.at(c.key).get(), c.node) << c.key;
    }
    EXPECT_EQ(tree.PathOf(&tree.Root()), "");
}

TEST(ObjectTree, ARecycledNodeComesBackEmptied) {
    ObjectTree tree;
    Node* parent = tree.Child(&tree.Root(), PathTable::kSelf, "522", 522);
    Node* cell = tree.Child(parent, PathTable::kSelf, "6(25,0,0)", 6);
    cell->objects.At(PathTable::kSelf).props[129] = qphost::Value::Word(1);
    cell->commands.push_back({PathTable::kSelf, "VERB71", false});
    tree.Recycle(parent->children, parent->children.find("6(25,0,0)"));
    EXPECT_TRUE(parent->children.empty());

    Node* again = tree.Child(parent, Object(tree, 84), "6:Other", 6);
    EXPECT_EQ(again, cell);  // the kept node, reused
    EXPECT_EQ(again->kind, 6);
    EXPECT_EQ(again->parent, parent);
    EXPECT_EQ(again->segment, "6:Other");
    EXPECT_EQ(tree.Paths().Text(again->parentObject), "84");
    EXPECT_TRUE(again->objects.objects().empty());
    EXPECT_TRUE(again->commands.empty());
    EXPECT_EQ(tree.PathOf(again), "522/84/6:Other");

    // A node with children is taken out but not kept: the next node made
    // brings none of them back.
    Node* holder = tree.Child(&tree.Root(), PathTable::kSelf, "6:Page1", 6);
    tree.Child(holder, PathTable::kSelf, "43(1)", 43);
    tree.Recycle(tree.Root().children, tree.Root().children.find("6:Page1"));
    EXPECT_EQ(tree.Root().children.count("6:Page1"), 0u);
    EXPECT_TRUE(tree.Child(&tree.Root(), PathTable::kSelf, "6:New", 6)->children.empty());
}

TEST(ObjectTree, TheWalkVisitsParentsFirstWithTheirPaths) {
    ObjectTree tree;
    Node* a = tree.Child(&tree.Root(), PathTable::kSelf, "522", 522);
    tree.Child(a, Object(tree, 84), "18:Text1", 18);
    tree.Child(&tree.Root(), PathTable::kSelf, "6:Page1", 6);
    std::vector<std::pair<uint16_t, std::string>> seen;
    tree.Walk([&seen](const Node& n, const std::string& path) { seen.emplace_back(n.kind, path); });
    const std::vector<std::pair<uint16_t, std::string>> expected = {
        {0, ""}, {522, "522"}, {18, "522/84/18:Text1"}, {6, "6:Page1"}};
    EXPECT_EQ(seen, expected);
}

}  // namespace
