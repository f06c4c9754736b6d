/*
 * Checks a list of string pairs that can be searched by either string or by position. The fixture
 * loads three pairs, one without a second string, and each test looks up, takes out or deletes
 * from them. A selector of 1 means the first string, and the other values tried here mean the
 * second.
 */
#include <gtest/gtest.h>

#include "filtlib/str_list.h"

namespace {

const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
const char* S(const unsigned char* s) { return reinterpret_cast<const char*>(s); }

class StrListTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = list.AddNode(U("alpha"), U("one"));
        b = list.AddNode(U("beta"), U("two"));
        c = list.AddNode(U("Gamma"), nullptr);
        ASSERT_TRUE(a && b && c);
    }
    CFStrList list;
    CFStrNode* a = nullptr;
    CFStrNode* b = nullptr;
    CFStrNode* c = nullptr;
};

TEST_F(StrListTest, AddNodeCopiesBothStrings) {
    unsigned char s1[] = "k";
    CFStrNode* n = list.AddNode(s1, U(""));
    // Overwriting the source shows that the node holds its own copy.
    s1[0] = 'z';
    EXPECT_STREQ(S(n->cpString1), "k");
    ASSERT_NE(n->cpString2, nullptr);  // empty is copied, not left null
    EXPECT_STREQ(S(n->cpString2), "");
    EXPECT_EQ(c->cpString2, nullptr);
    EXPECT_EQ(list.Last(), n);
}

TEST_F(StrListTest, FindNodeByEitherString) {
    struct Case {
        uint16_t which;
        const char* s;
        int expected;  // 0 none, 1 a, 2 b, 3 c
    } cases[] = {
        {1, "alpha", 1}, {1, "beta", 2}, {1, "Gamma", 3}, {1, "gamma", 0},  // case-sensitive
        {2, "one", 1},   {2, "two", 2},  {7, "two", 2},   {2, "alpha", 0},  // any which != 1: string 2
        {1, "one", 0},   {1, "", 0},
    };
    // Indexed by a case's expected number, with 0 standing for no match.
    CFStrNode* nodes[] = {nullptr, a, b, c};
    for (const Case& k : cases)
        EXPECT_EQ(list.FindNode(k.which, U(k.s)), nodes[k.expected]) << k.which << " " << k.s;
    EXPECT_EQ(list.FindNode(uint16_t(2), static_cast<const unsigned char*>(nullptr)), nullptr);
}

TEST_F(StrListTest, FindNodeByPosition) {
    // A typed variable, because a literal 0 could also be a null pointer and so match the overload
    // that takes a string.
    int16_t keep = 0;
    // Positions count from 1, so 0 and 4 both fall outside this list of three.
    EXPECT_EQ(list.FindNode(uint16_t(1), keep), a);
    EXPECT_EQ(list.FindNode(uint16_t(3), keep), c);
    EXPECT_EQ(list.FindNode(uint16_t(0), keep), nullptr);
    EXPECT_EQ(list.FindNode(uint16_t(4), keep), nullptr);

    // A non-zero second argument also unlinks the node and passes it to the caller, who must
    // delete it.
    CFStrNode* taken = list.FindNode(uint16_t(2), int16_t(1));
    EXPECT_EQ(taken, b);
    EXPECT_EQ(taken->cprev, nullptr);
    // With b gone, c has moved up from position 3 to 2.
    EXPECT_EQ(list.FindNode(uint16_t(2), keep), c);
    delete taken;
}

TEST(StrListSingle, FindSecondOfOneRemovesNothing) {
    CFStrList list;
    CFStrNode* only = list.AddNode(U("x"), U("y"));
    // There is no second node to take, so the request must give null and leave the only node in
    // place.
    EXPECT_EQ(list.FindNode(uint16_t(2), int16_t(1)), nullptr);
    EXPECT_EQ(list.First(), only);
}

TEST_F(StrListTest, DeleteNodeRemovesOnlyAMatch) {
    list.DeleteNode(2, U("two"));
    EXPECT_EQ(list.FindNode(1, U("beta")), nullptr);
    // The neighbours of the deleted node must now point at each other, in both directions.
    EXPECT_EQ(a->cnext, c);
    EXPECT_EQ(c->cprev, a);
    list.DeleteNode(1, U("missing"));
    EXPECT_EQ(list.First(), a);
    EXPECT_EQ(list.Last(), c);
}

TEST_F(StrListTest, GetNodeValueGivesTheOtherString) {
    EXPECT_STREQ(S(list.GetNodeValue(1, U("alpha"))), "one");
    EXPECT_STREQ(S(list.GetNodeValue(2, U("two"))), "beta");
    // Null has two meanings here: a match whose other string is null, and no match at all. The
    // caller can't tell them apart from the result.
    EXPECT_EQ(list.GetNodeValue(1, U("Gamma")), nullptr);  // its string 2 is null
    EXPECT_EQ(list.GetNodeValue(1, U("nope")), nullptr);
}

TEST(StrNode, SetStringReplacesAndNullClears) {
    CFStrNode n;
    n.SetString(1, U("first"));
    n.SetString(1, U("again"));
    // Any selector but 1 should reach the second string, so 5 here and 2 below address the same
    // one.
    n.SetString(5, U("second"));
    EXPECT_STREQ(S(n.cpString1), "again");
    EXPECT_STREQ(S(n.cpString2), "second");
    n.SetString(2, nullptr);
    EXPECT_EQ(n.cpString2, nullptr);
}

}  // namespace
