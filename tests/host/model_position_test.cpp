// Positional formatting: runs snapshot the character state, paragraph ends
// the paragraph's, a new paragraph starts from the one before it, values
// resolve local, style, defaults.
#include <optional>

#include "tests/host/model_fixture.h"

namespace {

using modeltest::kPt;
using modeltest::L;
using modeltest::S;
using modeltest::W;
using qphost::PositionValue;
using qphost::Value;

PositionValue Local(Value v) { return PositionValue{std::move(v), true}; }
PositionValue Inherited(Value v) { return PositionValue{std::move(v), false}; }

class PositionTest : public modeltest::ModelTest {};

TEST_F(PositionTest, EachRunKeepsTheCharacterStateItWasWrittenIn) {
    const std::string text = OpenText();
    Text("plain");                      // 0
    Select({W(28), W(1)});
    Set(31, W(1));                      // bold
    Set(30, L(10 * kPt));
    Deselect();
    Text("bold");                       // 1
    Objects({28, 53});
    Set(80, W(0));
    Set(77, W(0xFFFF));
    Deselect(2);
    Run(48);                            // 2: a tab carries the state too
    Text("red");                        // 3
    Select({W(28), W(1)});
    Revert(31);
    Deselect();
    Select({W(463)});
    Set(444, W(1));
    Deselect();
    Text("hidden");                     // 4
    Select({W(28), W(1)});
    Revert(0);                          // the whole font, colours included
    Deselect();
    Text("again plain");                // 5
    CloseText();
    ASSERT_TRUE(failures.empty()) << failures[0];

    struct {
        size_t frib;
        const char* path;
        uint16_t property;
        PositionValue expected;
    } cases[] = {
        {0, "28", 31, Inherited(W(0))},
        {0, "28", 30, Inherited(L(12 * kPt))},
        {1, "28", 31, Local(W(1))},
        {1, "28", 30, Local(L(10 * kPt))},
        {1, "28/53", 80, Inherited(W(0))},  // in force: black
        {2, "28/53", 77, Local(W(0xFFFF))},
        {3, "28/53", 80, Local(W(0))},
        {3, "28", 31, Local(W(1))},
        {4, "28", 31, Inherited(W(0))},
        {4, "28", 30, Local(L(10 * kPt))},
        {4, "28/53", 77, Local(W(0xFFFF))},
        {4, "463", 444, Local(W(1))},
        {5, "28", 30, Inherited(L(12 * kPt))},
        {5, "28/53", 77, Inherited(W(0))},
        {5, "463", 444, Local(W(1))},
    };
    for (const auto& c : cases) {
        const std::optional<PositionValue> v = store.CharacterValue(text, c.frib, c.path, c.property);
        ASSERT_TRUE(v.has_value()) << c.frib << ' ' << c.path << ' ' << c.property;
        EXPECT_EQ(*v, c.expected) << c.frib << ' ' << c.path << ' ' << c.property;
    }
    EXPECT_FALSE(store.CharacterValue(text, 6, "28", 31)) << "no such frib";
    EXPECT_FALSE(store.CharacterValue(text, 0, "146", 146)) << "not a character object";
    EXPECT_FALSE(store.CharacterValue("Nope", 0, "28", 31));
    // Frib 1 is bold; a text that only looks like "28" names no object.
    for (const char* notAPath : {"028", " 28", "28/", "+28"}) {
        EXPECT_FALSE(store.CharacterValue(text, 1, notAPath, 31)) << '"' << notAPath << '"';
    }
}

// Runs and paragraphs written in states that come back (and in states
// that differ only in a value's type or text) each read their own state;
// a later change reaches none of the runs before it.
TEST_F(PositionTest, RunsInRecurringStatesReadTheirOwnValues) {
    const std::string text = OpenText();
    auto font = [&](uint16_t property, Value v) {
        Select({W(28), W(1)});
        Set(property, std::move(v));
        Deselect();
    };
    auto unfont = [&](uint16_t property) {
        Select({W(28), W(1)});
        Revert(property);
        Deselect();
    };
    auto align = [&](uint16_t a) {
        Select({W(146)});
        Set(146, W(a));
        Deselect();
    };
    font(29, S("Alpha"));
    Text("a");                 // 0: Alpha
    font(31, W(1));
    Text("ab");                // 1: Alpha bold
    unfont(31);
    Text("a again");           // 2: Alpha (an emptied entry left behind)
    font(31, L(1));
    Text("ab long");           // 3: Alpha, bold as a long
    unfont(31);
    font(29, S("Alphb"));
    Text("b");                 // 4: Alphb
    font(29, S("Alpha"));
    font(31, W(1));
    Text("ab again");          // 5: Alpha bold
    align(3);
    Para();                    // 6: paragraph 0, aligned 3
    Text("c");                 // 7
    Para();                    // 8: paragraph 1, the same
    align(1);
    Para();                    // 9: paragraph 2, aligned 1
    align(3);
    Text("d");                 // 10
    unfont(0);
    CloseText();
    ASSERT_TRUE(failures.empty()) << failures[0];

    struct {
        size_t frib;
        uint16_t property;
        PositionValue expected;
    } runs[] = {
        {0, 29, Local(S("Alpha"))}, {0, 31, Inherited(W(0))},
        {1, 29, Local(S("Alpha"))}, {1, 31, Local(W(1))},
        {2, 29, Local(S("Alpha"))}, {2, 31, Inherited(W(0))},
        {3, 31, Local(L(1))},       {4, 29, Local(S("Alphb"))},
        {4, 31, Inherited(W(0))},   {5, 29, Local(S("Alpha"))},
        {5, 31, Local(W(1))},       {10, 29, Local(S("Alpha"))},
        {10, 31, Local(W(1))},
    };
    for (const auto& r : runs) {
        const std::optional<PositionValue> v = store.CharacterValue(text, r.frib, "28", r.property);
        ASSERT_TRUE(v.has_value()) << r.frib << ' ' << r.property;
        EXPECT_EQ(*v, r.expected) << r.frib << ' ' << r.property;
    }
    struct {
        size_t paragraph;
        uint16_t alignment;
    } paragraphs[] = {{0, 3}, {1, 3}, {2, 1}, {3, 3}};
    for (const auto& p : paragraphs) {
        const std::optional<PositionValue> v = store.ParagraphValue(text, p.paragraph, "146", 146);
        ASSERT_TRUE(v.has_value()) << p.paragraph;
        EXPECT_EQ(*v, Local(W(p.alignment))) << p.paragraph;
    }
    EXPECT_FALSE(store.ParagraphValue(text, 4, "146", 146)) << "no such paragraph";
    EXPECT_EQ(store.ParagraphCount(text), 4u);
}

TEST_F(PositionTest, AParagraphStartsFromTheOneBeforeIt) {
    const std::string text = OpenText();
    Select({W(146)});
    Set(146, W(3));
    Deselect();
    Select({W(118)});
    EXPECT_EQ(Run(74, {W(114), L(36 * kPt), W(115), L(18 * kPt)}), 1);
    Deselect();
    Text("first");
    Para();                       // paragraph 0: centred, indented
    Select({W(174)});
    Set(141, W(0));
    Set(151, L(2 * kPt));
    Deselect();
    Text("second");
    Para();                       // paragraph 1: inherits, double spaced
    Select({W(146)});
    Revert(0);
    Deselect();
    Select({W(118)});
    Set(114, L(0));
    Deselect();
    Text("third");                // paragraph 2, open: the text end counts
    CloseText();
    ASSERT_TRUE(failures.empty()) << failures[0];

    struct {
        size_t paragraph;
        const char* path;
        uint16_t property;
        PositionValue expected;
    } cases[] = {
        {0, "146", 146, Local(W(3))},
        {0, "118", 114, Local(L(36 * kPt))},
        {0, "118", 117, Inherited(L(0))},
        {0, "174", 151, Inherited(L(65536))},
        {1, "146", 146, Local(W(3))},
        {1, "118", 115, Local(L(18 * kPt))},
        {1, "174", 151, Local(L(2 * kPt))},
        {2, "146", 146, Inherited(W(0))},
        {2, "118", 114, Local(L(0))},
        {2, "118", 115, Local(L(18 * kPt))},
        {2, "174", 151, Local(L(2 * kPt))},
        {2, "", 98, Inherited(W(0))},  // it holds paragraph formatting of its own
    };
    for (const auto& c : cases) {
        const std::optional<PositionValue> v =
            store.ParagraphValue(text, c.paragraph, c.path, c.property);
        ASSERT_TRUE(v.has_value()) << c.paragraph << ' ' << c.path << ' ' << c.property;
        EXPECT_EQ(*v, c.expected) << c.paragraph << ' ' << c.path << ' ' << c.property;
    }
    EXPECT_EQ(store.ParagraphCount(text), 3u);
    EXPECT_FALSE(store.ParagraphValue(text, 3, "146", 146));
    // The runs of a paragraph see its paragraph objects through the frib.
    EXPECT_EQ(store.CharacterValue(text, 2, "28", 31), Inherited(W(0)));
}

TEST_F(PositionTest, ValuesResolveThroughTheStylesThenTheDefaults) {
    // A paragraph style with a font and an alignment, a character style
    // with a bold font, document defaults for the font and the language.
    Select({W(522)});
    Select({W(84)});
    Run(21, {W(9), S("Heading"), W(35)});
    Select({W(9), S("Heading")});
    Select({W(28), W(1)});
    Set(30, L(18 * kPt));
    Set(29, S("Arial"));
    Deselect();
    Select({W(146)});
    Set(146, W(2));
    Deselect(2);
    Run(21, {W(9), S("Strong"), W(39)});
    Select({W(9), S("Strong")});
    Select({W(28), W(1)});
    Set(31, W(1));
    Set(30, L(14 * kPt));
    Deselect(4);
    Objects({1, 45, 28});
    Set(29, S("Courier"));
    Deselect(3);
    Objects({522, 131, 462});
    Set(237, W(1033));
    Deselect(3);

    const std::string text = OpenText();
    Set(9, S("Heading"));
    Text("heading");                          // 0
    Set(39, S("Strong"));
    Text("strong");                           // 1
    Select({W(28), W(1)});
    Set(30, L(9 * kPt));
    Deselect();
    Text("small");                            // 2
    Para();
    Set(9, S(""));
    Set(39, S(""));
    Text("body");                             // 4: the default style does not exist
    CloseText();
    ASSERT_TRUE(failures.empty()) << failures[0];

    struct {
        size_t frib;
        const char* path;
        uint16_t property;
        PositionValue expected;
    } cases[] = {
        {0, "28", 30, Inherited(L(18 * kPt))},     // paragraph style
        {0, "28", 29, Inherited(S("Arial"))},
        {0, "28", 31, Inherited(W(0))},            // host default
        {1, "28", 30, Inherited(L(14 * kPt))},     // character style before paragraph style
        {1, "28", 31, Inherited(W(1))},
        {1, "28", 29, Inherited(S("Arial"))},
        {2, "28", 30, Local(L(9 * kPt))},
        {4, "28", 29, Inherited(S("Courier"))},    // document default
        {4, "28", 30, Local(L(9 * kPt))},
        {4, "462", 237, Inherited(W(1033))},       // the document's language
        {1, "", 39, Local(S("Strong"))},
        {1, "28/40", 221, Inherited(W(4))},        // weight of a bold font
        {0, "28/40", 141, Inherited(W(0x22))},     // Arial: variable, swiss
        {4, "28/40", 141, Inherited(W(0x31))},     // Courier: fixed, modern
        {2, "28", 36, Inherited(L(9 * kPt * 4 / 5))},
    };
    for (const auto& c : cases) {
        const std::optional<PositionValue> v = store.CharacterValue(text, c.frib, c.path, c.property);
        ASSERT_TRUE(v.has_value()) << c.frib << ' ' << c.path << ' ' << c.property;
        EXPECT_EQ(*v, c.expected) << c.frib << ' ' << c.path << ' ' << c.property;
    }
    EXPECT_EQ(store.ParagraphValue(text, 0, "146", 146), Inherited(W(2)));
    EXPECT_EQ(store.ParagraphValue(text, 0, "", 9), Local(S("Heading")));
    EXPECT_EQ(store.ParagraphValue(text, 1, "146", 146), Inherited(W(0)));
}

}  // namespace
