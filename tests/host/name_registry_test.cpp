// The name registry: the names the host makes, what counts as taken, and
// finding a named object by its select kind.
#include "host/model/name_registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "host/model/tree.h"

namespace {

using qphost::NamedRole;
using qphost::NameRegistry;
using qphost::Node;

std::string NewName(NameRegistry& names, const char* prefix, const NameRegistry::TakenElsewhere& elsewhere) {
    return NameRegistry::Numbered(prefix, names.NewNumber(prefix, elsewhere, UINT32_MAX));
}

TEST(NameRegistryTest, NewNamesCountPerPrefixPastEveryTakenName) {
    struct Case {
        const char* what;
        std::vector<std::string> heldElsewhere;  // noted taken, held outside the registry
        std::vector<std::string> named;          // frames in the registry
        std::vector<std::string> styles;
        std::vector<const char*> prefixes;  // NewName in turn
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a fresh registry counts from 1, each prefix on its own", {}, {}, {},
         {"Layout", "Frame", "Layout"}, {"Layout1", "Frame1", "Layout2"}},
        {"a content's name is passed over", {"Text2"}, {}, {}, {"Text", "Text"}, {"Text1", "Text3"}},
        {"a named object's name is passed over", {}, {"Frame1", "Frame3"}, {},
         {"Frame", "Frame", "Frame"}, {"Frame2", "Frame4", "Frame5"}},
        {"a style's name is passed over", {}, {}, {"Heading1"}, {"Heading"}, {"Heading2"}},
        {"a name with a leading zero is not a number of the prefix", {"Note01"}, {}, {},
         {"Note"}, {"Note1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NameRegistry names;
        std::vector<Node> nodes(c.named.size() + c.styles.size());
        size_t next = 0;
        const std::set<std::string> elsewhere(c.heldElsewhere.begin(), c.heldElsewhere.end());
        for (const std::string& n : c.heldElsewhere) names.NoteTaken(n);
        for (const std::string& n : c.named) names.Add(NamedRole::Frame, 8, n, &nodes[next++]);
        for (const std::string& n : c.styles) names.AddStyle(n, &nodes[next++], 35);
        std::vector<std::string> made;
        for (const char* prefix : c.prefixes) {
            made.push_back(NewName(names, prefix, [&](const std::string& n) { return elsewhere.count(n) != 0; }));
        }
        EXPECT_EQ(made, c.expected);
    }
}

// Only what NewName could have written counts as a number: the exact prefix, then digits with no
// leading zero. Nine digits are still read, ten give 0, and 0 stands for "not a numbered name".
TEST(NameRegistryTest, NameNumberReadsOnlyTheNamesNewNameMakes) {
    struct Case {
        const char* name;
        uint32_t number;
    };
    const Case cases[] = {
        {"Cell12", 12},  {"Cell123456789", 123456789}, {"Cell1234567890", 0},
        {"Cell012", 0},  {"Cell", 0},                  {"Cellx1", 0},
        {"Text12", 0},   {"Cell1a", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameRegistry::NameNumber(c.name, "Cell"), c.number) << c.name;
    }
    EXPECT_EQ(NameRegistry::Numbered("Cell", 40), "Cell40");
}

TEST(NameRegistryTest, ANameFindsItsObjectByItsSelectKindAndRenamingMovesIt) {
    NameRegistry names;
    Node frameNode, bulletNode, otherNode;
    qphost::Named* frame = names.Add(NamedRole::Frame, 8, "Frame1", &frameNode);
    qphost::Named* bullet = names.Add(NamedRole::Bullet, 491, "Bullet1", &bulletNode);
    names.Add(NamedRole::Bullet, 491, "Bullet2", &otherNode);
    EXPECT_EQ(frameNode.named, frame);
    EXPECT_EQ(names.Find(6, "Frame1"), frame);
    EXPECT_EQ(names.Find(491, "Frame1"), nullptr);
    EXPECT_EQ(names.Find(491, "Bullet1"), bullet);

    EXPECT_FALSE(names.Rename(bullet, "Bullet2"));  // held by another
    EXPECT_FALSE(names.Rename(bullet, ""));
    EXPECT_EQ(bullet->name, "Bullet1");
    EXPECT_TRUE(names.Rename(bullet, "Star"));
    EXPECT_EQ(names.Find(491, "Bullet1"), nullptr);
    EXPECT_EQ(names.Find(491, "Star"), bullet);
    EXPECT_FALSE(names.Taken("Bullet1"));
    EXPECT_TRUE(names.Taken("Star"));
    // The old name is free again; the other definition's is not.
    const auto nowhere = [](const std::string&) { return false; };
    EXPECT_EQ(NewName(names, "Bullet", nowhere), "Bullet1");
    EXPECT_EQ(NewName(names, "Bullet", nowhere), "Bullet3");
    // A counter stops at its limit.
    EXPECT_EQ(names.NewNumber("Bullet", nowhere, 4), 4u);
    EXPECT_EQ(names.NewNumber("Bullet", nowhere, 4), 0u);

    EXPECT_TRUE(names.Finds(frame));
    names.Forget(frame);
    EXPECT_FALSE(names.Finds(frame));
    EXPECT_EQ(names.Find(6, "Frame1"), nullptr);
}

}  // namespace
