// Reading a content: when a selection reads, what it answers, and that it
// does not write.
#include "tests/host/model_fixture.h"

namespace {

using modeltest::kPt;
using modeltest::L;
using modeltest::S;
using modeltest::W;
using qphost::ContentAccess;
using qphost::Value;

// Writes one small text before each test, then opens it again to check when a selection reads,
// where the cursor stands and which values it sees. Property 408 switches the selected content
// between writing and reading, and during a conversion a cursor placed beforehand does so by
// itself. SelectText and CloseText bracket each opening, and At looks up a value without
// disturbing the selection around it.
class ReadingTest : public modeltest::ModelTest {
protected:
    // "plain" (0), a bold run "bold" (1) in a centred paragraph ending at 2,
    // then "next" (3) in a paragraph with a tab ruler.
    void SetUp() override {
        text = OpenText();
        Text("plain");
        Select({W(28), W(1)});
        Set(31, W(1));
        Deselect();
        Text("bold");
        Select({W(146)});
        Set(146, W(3));
        Deselect();
        Para();
        Select({W(146)});
        // Drops the alignment the new paragraph took over from the centred one, so "next" reads 0.
        // The bold font is not reverted, so "next" is still bold.
        Revert(0);
        Deselect();
        Select({W(152)});
        Run(5, {L(72 * kPt), W(0), W(0), W(0), W(0)});
        Deselect();
        Text("next");
        CloseText();
        // A fatal failure in SetUp keeps the test body from running on a half-written text.
        ASSERT_TRUE(failures.empty()) << failures[0];
    }
    // Leaves 408 alone, so outside a conversion the content is open for writing until the test
    // switches it.
    void SelectText() {
        Select({W(522)});
        Select({W(84)});
        EXPECT_EQ(Select({W(18), S(text)}), 1);
    }
    Value At(std::initializer_list<uint16_t> kinds, uint16_t property) {
        Objects(kinds);
        Value v = Get(property);
        // Undoes exactly as many levels as were selected, so calls can follow one another inside
        // the same opening.
        Deselect(kinds.size());
        return v;
    }
    std::string text;
};

TEST_F(ReadingTest, OpeningForReadingPutsTheCursorOnTheFirstFrib) {
    SelectText();
    EXPECT_EQ(store.Access(text), ContentAccess::Write);
    Set(408, W(1));
    EXPECT_EQ(store.Access(text), ContentAccess::Read);
    EXPECT_EQ(store.ReadCursor(text), 0u);
    EXPECT_EQ(At({28}, 31), W(0));
    // Through 543 the answer tells whether the run set the value itself: 2 here for "plain", 1 for
    // the bold run in the next test.
    EXPECT_EQ(At({28, 543}, 31), W(2));
    EXPECT_EQ(At({146}, 146), W(3)) << "the paragraph of the cursor";
    EXPECT_EQ(Get(98), W(0));
    CloseText();
    EXPECT_EQ(store.Access(text), ContentAccess::None);
    EXPECT_TRUE(failures.empty());
}

TEST_F(ReadingTest, ACursorPlacedByTheTestSurvivesTheOpening) {
    struct {
        size_t frib;
        std::initializer_list<uint16_t> kinds;
        uint16_t property;
        Value expected;
    } cases[] = {
        {1, {28}, 31, W(1)},     {1, {28, 543}, 31, W(1)}, {1, {28, 543}, 32, W(2)},
        {1, {146}, 146, W(3)},   {3, {28}, 31, W(1)},      {3, {146}, 146, W(0)},
        {3, {152}, 151, W(1)},   {4, {152}, 151, W(1)},    // the end: the open paragraph
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(store.SetReadCursor(text, c.frib));
        SelectText();
        Set(408, W(1));
        EXPECT_EQ(store.ReadCursor(text), c.frib);
        EXPECT_EQ(At(c.kinds, c.property), c.expected) << c.frib << ' ' << c.property;
        CloseText();
    }
    SelectText();
    Set(408, W(1));
    // The first closing gave up the placed cursor, so this opening falls back to frib 0.
    EXPECT_EQ(store.ReadCursor(text), 0u) << "a second opening starts again";
    CloseText();
    // The text has four fribs, 0 to 3; 4 is still accepted as its end.
    EXPECT_FALSE(store.SetReadCursor(text, 5)) << "past the end";
    EXPECT_FALSE(store.SetReadCursor("Nope", 0));
    EXPECT_TRUE(failures.empty());
}

TEST_F(ReadingTest, AnExportReadsAContentWithACursorAtOnce) {
    store.BeginConversion(true);
    SelectText();
    EXPECT_EQ(store.Access(text), ContentAccess::Write) << "no cursor yet";
    CloseText();
    ASSERT_TRUE(store.SetReadCursor(text, 1));
    SelectText();
    EXPECT_EQ(store.Access(text), ContentAccess::Read);
    EXPECT_EQ(At({28}, 31), W(1));
    CloseText();
    store.BeginConversion(false);
    EXPECT_FALSE(store.ReadCursor(text).has_value()) << "a conversion drops the cursors";
}

TEST_F(ReadingTest, NothingIsWrittenToAContentBeingRead) {
    SelectText();
    Set(408, W(1));
    EXPECT_EQ(Run(16, {S("x")}), 0);
    EXPECT_EQ(Run(35), 0);
    EXPECT_EQ(Set(9, S("Heading")), 0);
    Select({W(28), W(1)});
    EXPECT_EQ(Set(31, W(0)), 0);
    // Reverting counts as writing, just as setting does.
    EXPECT_EQ(Run(65, {W(31)}), 0);
    Deselect();
    Select({W(152)});
    EXPECT_EQ(Run(62), 0);
    Deselect();
    // Six writes were refused, one failure each; the selections between them added none.
    EXPECT_EQ(failures.size(), 6u);
    // Switching back to writing gives up the cursor, and the checks below find the four fribs and
    // the bold value unchanged.
    Set(408, W(0));
    EXPECT_EQ(store.Access(text), ContentAccess::Write);
    EXPECT_FALSE(store.ReadCursor(text).has_value());
    CloseText();
    EXPECT_EQ(store.ContentFribs(text)->size(), 4u);
    EXPECT_EQ(store.CharacterValue(text, 1, "28", 31)->value, W(1));
}

}  // namespace
