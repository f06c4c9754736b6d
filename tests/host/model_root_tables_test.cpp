// Before an export, tables that are roots of a document with no main text
// are placed in a new main text; a document with a main text is left as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/host/model_fixture.h"

namespace {

using modeltest::NamedObjectsTest;
using modeltest::S;
using modeltest::W;
using qphost::FribKind;
using qphost::RootEntry;

class RootTablesTest : public NamedObjectsTest {
protected:
    // A table made at the foundry level, its content selected once; its
    // content's path.
    std::string MakeTable(const std::string& name) {
        EXPECT_EQ(Select({W(6), S(name)}), 1);
        EXPECT_EQ(Select({W(106)}), 1);
        Deselect(2);
        return "522/84/84/6:" + name + "/106";
    }
};

TEST_F(RootTablesTest, RootTablesArePlacedInAMainTextInTheirOrder) {
    Foundry();
    const std::string first = Create({W(429)});
    const std::string second = Create({W(429)});
    // Roots in the order the worksheet sent them: the second table first.
    const std::vector<std::string> contents = {MakeTable(second), MakeTable(first)};
    for (const std::string& c : contents) EXPECT_EQ(Run(187, {W(106), S(c)}), 1);
    Deselect(3);

    store.PlaceRootTables();
    EXPECT_TRUE(failures.empty()) << failures.front();
    EXPECT_EQ(store.Depth(), 0u);
    std::vector<RootEntry> texts;
    for (const RootEntry& r : store.Roots()) {
        if (r.kind == 106) texts.push_back(r);
    }
    ASSERT_EQ(texts.size(), 1u);
    const std::vector<qphost::Frib>* fribs = store.ContentFribs(texts[0].name);
    ASSERT_NE(fribs, nullptr);
    ASSERT_EQ(fribs->size(), 4u);
    const std::string order[] = {second, first};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((*fribs)[2 * i].kind, FribKind::Embed) << i;
        EXPECT_EQ((*fribs)[2 * i].text, order[i]) << i;
        EXPECT_EQ((*fribs)[2 * i + 1].kind, FribKind::ParaEnd) << i;
    }
    // The main text is the document's text: the page layout root stays first.
    EXPECT_EQ(store.Roots().front().kind, 6);
    EXPECT_EQ(store.MainContent()->name, texts[0].name);
}

TEST_F(RootTablesTest, ADocumentWithAMainTextIsLeftAsItIs) {
    struct Case {
        const char* what;
        bool tableRoot;  // a table's content is a root beside the text
    } cases[] = {{"a main text alone", false}, {"a main text and a table root", true}};
    for (const Case& c : cases) {
        store.Clear();
        Foundry();
        const std::string table = Create({W(429)});
        const std::string content = MakeTable(table);
        const std::string text = Create({W(18)});
        EXPECT_EQ(Run(187, {W(106), S(text)}), 1);
        if (c.tableRoot) {
            EXPECT_EQ(Run(187, {W(106), S(content)}), 1);
        }
        EXPECT_EQ(Select({W(18), S(text)}), 1);
        Text("body");
        EXPECT_EQ(Run(55, {S(table)}), 1);
        Para();
        Deselect(4);
        const std::string before = store.Dump();
        store.PlaceRootTables();
        EXPECT_EQ(store.Dump(), before) << c.what;
    }
}

}  // namespace
