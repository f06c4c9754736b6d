// The model's rules at a text position: what GET and WHY answer for unset
// and local values, reverts, the exclusive underline group, border side
// masks, set-all, arrays and the ruler verbs.
#include <optional>

#include "tests/host/model_fixture.h"

namespace {

using modeltest::kPt;
using modeltest::L;
using modeltest::S;
using modeltest::W;
using qphost::PositionValue;
using qphost::Value;

// Drives the model through the fixture's commands at an open text position, then checks the
// answers given there and, in several tests, what the store kept for the finished text. A test
// selects a chain of objects, sets, gets or reverts properties on the innermost one, and deselects
// as many levels as it selected. Formatting set before a Text or Para is read back later by the
// index of that text or paragraph. Refused commands collect in `failures`, so tests that provoke
// refusals count them instead of expecting none.
class RulesTest : public modeltest::ModelTest {
protected:
    // GET of `property` on the chain of objects `kinds` at the position.
    Value GetAt(std::initializer_list<uint16_t> kinds, uint16_t property) {
        Objects(kinds);
        Value v = Get(property);
        // One level was selected per kind, so that many are released; a level left over would make
        // the next chain start below the wrong object.
        Deselect(kinds.size());
        return v;
    }
    // Why answers 1 for a value set locally and 2 for one that is not; here it is asked on the
    // innermost object of the chain.
    uint16_t WhyAt(std::initializer_list<uint16_t> kinds, uint16_t property) {
        Objects(kinds);
        const uint16_t why = Why(property);
        Deselect(kinds.size());
        return why;
    }
};

// A row is an object chain, a property and its answer before anything is set. The same property
// can answer differently by chain: 31 is 0 on {28} but 2 on {28, 543}, where 2 means nothing is
// set locally.
TEST_F(RulesTest, UnsetPropertiesAnswerTheHostDefaults) {
    OpenText();
    struct {
        std::initializer_list<uint16_t> kinds;
        uint16_t property;
        Value expected;
    } cases[] = {
        // The font in force and its local view.
        {{28}, 29, S("Times New Roman")}, {{28}, 30, L(12 * kPt)}, {{28}, 31, W(0)},
        {{28}, 167, W(1)},                {{28}, 178, L(2)},       {{28}, 174, W(0)},
        {{28, 53}, 80, W(0)},             {{28, 99}, 80, W(100)},  {{28, 543}, 31, W(2)},
        {{28, 543}, 171, W(2)},           {{28, 543}, 167, W(7)},  {{28, 543}, 178, L(2)},
        {{28, 543}, 30, L(0)},            {{28, 543}, 29, S("")},  {{28, 543, 53}, 80, W(99)},
        {{28, 543, 99}, 80, W(99)},       {{543}, 44, W(2)},
        {{28}, 45, L(12 * kPt / 5)},      {{28, 40}, 27, W(1)},    {{28, 40}, 141, W(0x12)},
        {{28, 40}, 221, W(2)},
        // Other character objects.
        {{463}, 444, W(0)},               {{462}, 237, W(0)},
        // Paragraph objects.
        {{146}, 146, W(0)},               {{118}, 114, L(0)},      {{174}, 151, L(65536)},
        {{174}, 416, W(2)},               {{414}, 240, S("")},     {{37}, 472, W(3)},
        {{37, 76}, 100, W(0)},            {{37, 76, 384}, 42, W(0)}, {{37, 76, 384, 53}, 80, W(99)},
        {{37, 82}, 89, L(0)},             {{152}, 151, W(0)},
    };
    // The label gives only the first kind, the chain length and the property, so {28, 53} and {28,
    // 99} share one for 80; the expected 0 and 100 tell them apart.
    for (const auto& c : cases) {
        EXPECT_EQ(GetAt(c.kinds, c.property), c.expected)
            << *c.kinds.begin() << ' ' << c.kinds.size() << ' ' << c.property;
    }
    // The position itself.
    EXPECT_EQ(Get(98), W(1));
    EXPECT_EQ(Get(93), W(0));
    EXPECT_EQ(Get(9), S(""));
    EXPECT_EQ(Get(39), S(""));
    CloseText();
    EXPECT_TRUE(failures.empty());
}

TEST_F(RulesTest, LocalValuesWhyAndTheLocalView) {
    OpenText();
    Select({W(28), W(1)});
    Set(31, W(0));
    Set(30, L(10 * kPt));
    // 28 is still selected, so 80 lands on 28/53; the single Deselect below returns to 28 for the
    // Why checks.
    Objects({53});
    Set(80, W(6));
    Deselect();
    // 31 was set to 0 and still answers 1: switching a property off is a local value too. 32 was
    // not touched, and 0 asks about the object as a whole.
    EXPECT_EQ(Why(31), 1);
    EXPECT_EQ(Why(32), 2);
    EXPECT_EQ(Why(0), 1);
    Deselect();

    EXPECT_EQ(GetAt({28, 543}, 31), W(0)) << "off, locally";
    EXPECT_EQ(GetAt({28, 543}, 32), W(2)) << "as the style";
    EXPECT_EQ(GetAt({28, 543}, 30), L(10 * kPt));
    EXPECT_EQ(GetAt({28, 543, 53}, 80), W(6));
    // Only 53 was given a local 80, so its sibling 99 keeps the unset answer.
    EXPECT_EQ(GetAt({28, 543, 99}, 80), W(99));
    EXPECT_EQ(GetAt({28}, 29), S("Times New Roman")) << "in force";

    // Group ids: 114 on the text attributes, 415 on paragraph objects.
    struct {
        std::initializer_list<uint16_t> kinds;
        uint16_t setProperty;
        uint16_t group;
    } groups[] = {
        {{463}, 131, 114}, {{118}, 117, 415}, {{414}, 246, 415},
        {{37, 76, 386}, 42, 415},  // a side of the border counts for the lines
    };
    // The value is set at the end of the chain but the group is asked at its first object: 42 on
    // 37/76/386 turns 415 on 37 from 2 to 1. The values stay set, and the reverts below depend on
    // them.
    for (const auto& g : groups) {
        const uint16_t top = *g.kinds.begin();
        EXPECT_EQ(WhyAt({top}, g.group), 2) << top;
        Objects(g.kinds);
        Set(g.setProperty, W(1));
        Deselect(g.kinds.size());
        EXPECT_EQ(WhyAt({top}, g.group), 1) << top;
    }
    EXPECT_EQ(Get(98), W(0)) << "the paragraph holds local formatting";

    // Reverts: one property, group members, the whole object.
    Select({W(355)});
    Set(29, S("Bullet1"));
    Set(16, W(1));
    Set(502, W(1));
    EXPECT_EQ(Why(415), 1);
    Revert(415);
    EXPECT_EQ(Why(415), 2);
    Deselect();
    Select({W(432)});
    // Verb 74 takes property and value pairs, four here. Why(0) can only return to 2 if
    // Revert(114) removes all four.
    Run(74, {W(113), W(2), W(103), W(1), W(576), W(1), W(97), W(0)});
    Revert(114);
    EXPECT_EQ(Why(0), 2);
    Deselect();
    Select({W(463)});
    // 131 is the only member of group 114 the loop set on 463, so reverting it alone empties the
    // group.
    Revert(131);
    EXPECT_EQ(Why(114), 2);
    Deselect();
    Select({W(37)});
    Revert(0);
    Deselect();
    EXPECT_EQ(WhyAt({37, 76, 386}, 42), 2) << "R(0) takes the sub-objects too";
    // These two still hold 117 and 246 from the loop; 98 would stay 0 if they were left.
    for (uint16_t p : {118, 414}) {
        Select({W(p)});
        Revert(0);
        Deselect();
    }
    // 98 is back to 1 although 28 still has its local 31, 30 and 80: character formatting does not
    // count here.
    EXPECT_EQ(Get(98), W(1));
    CloseText();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(RulesTest, TheUnderlinesExcludeOneAnother) {
    Run(21, {W(9), S("Under"), W(39)});
    Select({W(9), S("Under")});
    Select({W(28), W(1)});
    Set(170, W(1));  // word underline in the style
    Deselect(2);
    const std::string text = OpenText();
    // The paragraph takes the style by name, so text 0 has 170 on with nothing local.
    Set(39, S("Under"));
    Text("style");  // 0
    Select({W(28), W(1)});
    Set(33, W(1));
    Set(168, W(1));  // clears 33
    Deselect();
    Text("double");  // 1
    Select({W(28), W(1)});
    Set(33, W(0));
    Revert(168);  // a revert of one member reverts the group
    // Switching one member off makes the whole group local: 170, on in the style, reads 0 in text
    // 2.
    Set(33, W(0));
    Deselect();
    Text("none");  // 2
    Select({W(28), W(1)});
    Revert(33);
    Deselect();
    Text("back to the style");  // 3
    CloseText();
    ASSERT_TRUE(failures.empty()) << failures[0];

    // The flag beside a value is true when it is local. Text 1 shows the exclusion: 168 is on,
    // while 33 and 170 are 0 and local, not merely unset.
    struct {
        size_t frib;
        uint16_t property;
        PositionValue expected;
    } cases[] = {
        {0, 170, {W(1), false}}, {0, 33, {W(0), false}},
        {1, 168, {W(1), true}},  {1, 33, {W(0), true}},  {1, 170, {W(0), true}},
        {2, 33, {W(0), true}},   {2, 168, {W(0), true}}, {2, 170, {W(0), true}},
        {3, 170, {W(1), false}}, {3, 168, {W(0), false}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.CharacterValue(text, c.frib, "28", c.property), c.expected)
            << c.frib << ' ' << c.property;
    }
}

TEST_F(RulesTest, ABorderMaskNamesTheSidesSent) {
    const std::string text = OpenText();
    Objects({37, 76, 384});  // left
    Set(42, W(21));
    Set(11, L(kPt));
    Deselect();
    Set(100, W(1));
    Deselect(2);
    Para();  // 0: left
    // The new paragraph starts with the left line of the one before. Left is 1 and top is 4, so
    // sending mask 4 with only the top side gives 5.
    Objects({37, 76, 385});  // top only is sent: left keeps its line
    Set(42, W(22));
    Deselect();
    Set(100, W(4));
    Deselect(2);
    Para();  // 1: left and top
    Objects({37, 76});
    EXPECT_EQ(Get(100), W(5));  // read first: the mask written back is whole
    // No side was sent since the read, so 4 replaces the 5 and the left line goes, its 42 falling
    // back to 0.
    Set(100, W(4));
    Deselect(2);
    Para();  // 2: top
    CloseText();
    ASSERT_TRUE(failures.empty()) << failures[0];

    struct {
        size_t paragraph;
        const char* path;
        uint16_t property;
        Value expected;
    } cases[] = {
        {0, "37/76", 100, W(1)},     {0, "37/76/384", 42, W(21)}, {0, "37/76/384", 11, L(kPt)},
        {1, "37/76", 100, W(5)},     {1, "37/76/384", 42, W(21)}, {1, "37/76/385", 42, W(22)},
        {2, "37/76", 100, W(4)},     {2, "37/76/384", 42, W(0)},  {2, "37/76/385", 42, W(22)},
    };
    for (const auto& c : cases) {
        const std::optional<PositionValue> v = store.ParagraphValue(text, c.paragraph, c.path, c.property);
        ASSERT_TRUE(v) << c.paragraph << ' ' << c.path;
        EXPECT_EQ(v->value, c.expected) << c.paragraph << ' ' << c.path << ' ' << c.property;
    }
}

TEST_F(RulesTest, SetAllAndArrays) {
    OpenText();
    Select({W(37)});
    EXPECT_EQ(Run(74, {W(15), L(0), W(17), L(2 * kPt), W(416), W(3), W(419), W(4), W(176), L(kPt)}), 1);
    EXPECT_EQ(Get(17), L(2 * kPt));
    EXPECT_EQ(Get(419), W(4));
    EXPECT_EQ(Get(176), L(kPt));
    EXPECT_EQ(Run(74, {W(15), L(0), S("x"), L(0)}), 0) << "a property must be a word";
    EXPECT_EQ(Run(74, {W(15)}), 0) << "a property without a value";
    EXPECT_EQ(Get(15), L(0)) << "a refused set-all stores nothing";
    Deselect();
    CloseText();
    // The two refused set-alls above are the only failures so far.
    EXPECT_EQ(failures.size(), 2u);

    Select({W(522)});
    Select({W(84)});
    // No name is given, so the model makes one and answers it.
    EXPECT_EQ(Run(21, {W(491)}), 1);
    EXPECT_EQ(responses, std::vector<Value>{S("Bullet1")});
    Select({W(491), S("Bullet1")});
    // Verb 69 takes a property, an index and a value; 70 takes the property and index and answers
    // the property, then the value if there is one.
    EXPECT_EQ(Run(69, {W(250), W(3), W(1)}), 1);
    EXPECT_EQ(Run(69, {W(250), W(4), W(7)}), 1);
    EXPECT_EQ(Run(70, {W(250), W(3)}), 1);
    EXPECT_EQ(responses, (std::vector<Value>{W(250), W(1)}));
    EXPECT_EQ(Run(70, {W(250), W(5)}), 1);
    EXPECT_EQ(responses, std::vector<Value>{W(250)}) << "unset: the echo only";
    EXPECT_EQ(Run(69, {W(250), W(3)}), 0) << "no value";
    Deselect(3);
    // The path joins the selected objects with slashes, a name following its kind after a colon.
    ASSERT_NE(store.ArrayProperty("522/84/491:Bullet1", 250, 4), nullptr);
    EXPECT_EQ(*store.ArrayProperty("522/84/491:Bullet1", 250, 4), W(7));
}

TEST_F(RulesTest, TheRulerVerbs) {
    const std::string text = OpenText();
    EXPECT_EQ(Get(93), W(0));
    Select({W(152)});
    // A tab is five values, position first. Four are sent in two commands, out of order, and three
    // remain: they are kept sorted, and the second tab at 72 points replaces the first.
    EXPECT_EQ(Run(5, {L(3 * 72 * kPt), W(2), W(0), W(0), W(0), L(72 * kPt), W(0), W(1), W(0), W(0)}), 1);
    EXPECT_EQ(Run(5, {L(2 * 72 * kPt), W(1), W(0), W(0), W(0), L(72 * kPt), W(3), W(2), W(0), W(0)}), 1);
    EXPECT_EQ(Get(151), W(3));
    EXPECT_EQ(Run(61, {W(0), W(3)}), 1);
    EXPECT_EQ(responses, (std::vector<Value>{L(72 * kPt), W(3), W(2), W(0), W(0),        //
                                              L(144 * kPt), W(1), W(0), W(0), W(0),       //
                                              L(216 * kPt), W(2), W(0), W(0), W(0)}));
    // Verb 61 takes a first index and a count. From index 2 only one of three tabs is left, hence
    // five values.
    EXPECT_EQ(Run(61, {W(2), W(5)}), 1);
    EXPECT_EQ(responses.size(), 5u) << "clamped to the tabs there are";
    EXPECT_EQ(Run(5, {L(kPt), W(0)}), 0) << "a tab is five numbers";
    Deselect();
    EXPECT_EQ(Get(93), W(1));
    Para();  // 0: three tabs
    EXPECT_EQ(Get(93), W(1)) << "the next paragraph starts with them";
    Select({W(152)});
    EXPECT_EQ(Run(62), 1);
    EXPECT_EQ(Get(151), W(0));
    Deselect();
    EXPECT_EQ(Get(93), W(1)) << "a cleared ruler is still local";
    Para();  // 1: no tab, locally
    Select({W(152)});
    // Unlike verb 62, which leaves an empty local ruler, the revert removes the local ruler
    // itself, so 93 returns to 0.
    Revert(0);
    Deselect();
    EXPECT_EQ(Get(93), W(0));
    Para();  // 2: the style's ruler
    CloseText();
    EXPECT_EQ(failures.size(), 1u);

    // Paragraphs keep the ruler in force when they ended, so later clearing and reverting do not
    // reach paragraph 0. An empty path asks the paragraph itself.
    EXPECT_EQ(store.ParagraphValue(text, 0, "152", 151)->value, W(3));
    EXPECT_EQ(store.ParagraphValue(text, 1, "152", 151)->value, W(0));
    EXPECT_EQ(store.ParagraphValue(text, 1, "", 93)->value, W(1));
    EXPECT_EQ(store.ParagraphValue(text, 2, "", 93)->value, W(0));
}

}  // namespace
