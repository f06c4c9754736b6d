// Named objects other than layouts: the style registry, comment notes,
// bullet definitions and their outline counts, user fields, marks and
// bookmarks, pictures.
#include <string>
#include <vector>

#include "tests/host/model_fixture.h"

namespace {

using modeltest::kPt;
using modeltest::L;
using modeltest::S;
using modeltest::W;
using qphost::Value;
using Names = std::vector<Value>;

// Sends numbered verbs to the host model, then checks what it answers and what the store keeps
// under paths such as 522/84/84/9:Body. Selections nest, and Deselect undoes them from the
// innermost outwards. Foundry opens the three outer levels of that path, so tests built on it
// finish with a Deselect(3) or count those levels in. Refused verbs collect in failures, which the
// tests compare with the refusals they provoke on purpose.
class ObjectsTest : public modeltest::NamedObjectsTest {
protected:
    // Answers 0xFFFF unless exactly one response came back, so a missing or surplus answer can
    // match neither the 0 nor the 1 the tests expect.
    uint16_t QueryStyle(const std::string& name) {
        EXPECT_EQ(Run(30, {W(9), S(name)}), 1);
        return responses.size() == 1 ? static_cast<uint16_t>(responses[0].number) : 0xFFFF;
    }
    // Hands back a copy, so an answer stays usable after a later Run has filled responses with its
    // own.
    Names Answers(uint16_t verb, std::vector<Value> args) {
        EXPECT_EQ(Run(verb, std::move(args)), 1);
        return responses;
    }
};

TEST_F(ObjectsTest, TheStyleRegistry) {
    Foundry();
    EXPECT_EQ(QueryStyle("Heading"), 0);
    EXPECT_EQ(Create({W(9), S("Heading"), W(35)}), "Heading");
    EXPECT_EQ(Create({W(9), S("Strong"), W(39)}), "Strong");
    EXPECT_EQ(Create({W(9), S("Body"), W(35)}), "Body");
    EXPECT_EQ(Create({W(9), S("Heading"), W(35)}), "Heading");  // exists: nothing new
    EXPECT_EQ(Create({W(9), S("Frame Style"), W(8)}), "Frame Style");  // a layout style
    EXPECT_EQ(QueryStyle("Heading"), 1);
    EXPECT_EQ(QueryStyle("Strong"), 1);
    EXPECT_EQ(QueryStyle("heading"), 0) << "names are exact";
    EXPECT_EQ(QueryStyle("Frame Style"), 0) << "a layout style is no text style";
    EXPECT_EQ(QueryStyle(""), 0);
    // The order is that of creation, not of the alphabet, and the second creation of Heading adds
    // no second entry. Styles made with 35 are listed under 9, the one made with 39 under 547.
    EXPECT_EQ(Answers(32, {W(9)}), (Names{S("Heading"), S("Body")}));
    EXPECT_EQ(Answers(32, {W(547)}), Names{S("Strong")});

    // A style holds the sub-objects a position does; 93 answers whether it
    // holds a tab ruler of its own.
    ASSERT_EQ(Select({W(9), S("Body")}), 1);
    EXPECT_EQ(Get(93), W(0));
    Select({W(152)});
    // One tab stop at 36 points gives Body a ruler of its own, which turns the answer of 93 from 0
    // to 1 once the ruler is deselected.
    Run(5, {L(36 * kPt), W(0), W(0), W(0), W(0)});
    Deselect();
    Objects({28});
    Set(31, W(1));
    Deselect();
    EXPECT_EQ(Get(93), W(1));
    Deselect();
    EXPECT_NE(store.Property("522/84/84/9:Body/28", 31), nullptr);
    EXPECT_EQ(Run(30, {W(6), S("Body")}), 1) << "another form: stored";
    Deselect(3);
    // The message is evaluated only when the expectation fails, so failures[0] is not touched
    // while the list is empty.
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(ObjectsTest, ACommentNoteHasItsOwnText) {
    Foundry();
    // No name is sent here, so the model makes one up from the kind and a number starting at 1.
    const std::string note = Create({W(6), W(17)});
    EXPECT_EQ(note, "Note1");
    ASSERT_EQ(Select({W(17), S(note)}), 1);
    Set(198, L(12345));
    Set(51, S("JD"));
    Set(29, S("Jane Doe"));  // the author: stored, not the note's name
    Objects({53});
    Set(80, W(0));
    Deselect();
    // Selecting 18 without a name inside the note opens the note's own text. Property 29 now
    // answers the name of that text, and the author again once the text is deselected.
    ASSERT_EQ(Select({W(18)}), 1);
    const Value textName = Get(29);
    EXPECT_EQ(textName, S("Text1"));
    Text("A remark");
    Para();
    Deselect();
    EXPECT_EQ(Get(29), S("Jane Doe"));
    Deselect();
    EXPECT_EQ(store.EmbeddedKindOf(note), qphost::Store::EmbeddedKind::CommentNote);
    // The text is a content like any other: selectable by its name.
    ASSERT_EQ(Select({W(18), textName}), 1);
    Text(" more");
    Deselect();
    Deselect(3);
    ASSERT_NE(store.ContentFribs("Text1"), nullptr);
    // Reopening the text by name appends to it: "A remark", its paragraph end and " more" make
    // three fribs.
    EXPECT_EQ(store.ContentFribs("Text1")->size(), 3u);
    EXPECT_EQ(*store.Property("522/84/84/17:Note1", 198), L(12345));
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(ObjectsTest, BulletDefinitionsAreNamedRenamedAndHoldText) {
    Foundry();
    const std::string first = Create({W(491)});
    const std::string second = Create({W(491)});
    EXPECT_EQ(first, "Bullet1");
    EXPECT_EQ(second, "Bullet2");
    ASSERT_EQ(Select({W(491), S(first)}), 1);
    EXPECT_EQ(Get(29), S(first));
    EXPECT_EQ(Set(29, S("Heading bullet")), 1);  // rename
    EXPECT_EQ(Get(29), S("Heading bullet"));
    // The definition's text is opened without a name. Its generated name is kept in content, to
    // show later that renaming the definition leaves it with the same text.
    ASSERT_EQ(Select({W(18)}), 1);
    const Value content = Get(29);
    Text("1.");
    Run(48);
    Deselect();
    // Sent as {250, 0, 1} and asked for below with {250, 0}, which answers {250, 1} even after the
    // definition was deselected and found again by its new name.
    Run(69, {W(250), W(0), W(1)});
    Run(69, {W(126), W(2), W(1)});
    struct {
        Value name;
        uint16_t answer;
    } renames[] = {
        {S(second), 0},            // another definition has it
        {S(""), 0},                // no name
        {S("Heading bullet"), 1},  // its own
    };
    // A refused rename answers 0 and leaves the name as it was, so "Heading bullet" can still be
    // selected further down. None of the refusals is recorded as a failure.
    for (const auto& c : renames) EXPECT_EQ(Set(29, c.name), c.answer) << c.name.text;
    Deselect();
    EXPECT_EQ(Select({W(491), S(first)}), 0) << "the old name no longer resolves";
    // The SELECT that answered 0 is paired with a Deselect like any other. The miss itself is not
    // recorded either, as failures is still empty at the end.
    Deselect();
    ASSERT_EQ(Select({W(491), S("Heading bullet")}), 1);
    Run(70, {W(250), W(0)});
    EXPECT_EQ(responses, (Names{W(250), W(1)}));
    ASSERT_EQ(Select({W(18)}), 1);
    EXPECT_EQ(Get(29), content);
    // Without this the new text would follow the "1." and the tab already there. With it the
    // content ends up holding "*" as its single frib.
    EXPECT_EQ(Run(62, {W(34)}), 1);  // the text is cleared before new text
    Text("*");
    Deselect(2);
    ASSERT_EQ(Select({W(491), S(second)}), 1);
    Select({W(18)});
    EXPECT_NE(Get(29), content) << "each definition has its own text";
    Deselect(2);
    Deselect(3);
    ASSERT_NE(store.ContentFribs(content.text), nullptr);
    ASSERT_EQ(store.ContentFribs(content.text)->size(), 1u);
    EXPECT_EQ(store.ContentFribs(content.text)->at(0).text, "*");
    EXPECT_TRUE(failures.empty()) << failures[0];
}

// Outline counts: per level, the paragraphs of that level since the last
// paragraph of a higher one, up to the paragraph at the cursor.
TEST_F(ObjectsTest, OutlineCountsFollowTheParagraphsLevels) {
    Foundry();
    Create({W(9), S("Chapter"), W(35)});
    Select({W(9), S("Chapter")});
    Select({W(432)});
    // The level is set on the style alone. Paragraph 0 below gets its level 1 from here and sets
    // none itself, so the count must look through the style.
    Set(113, W(1));
    Deselect(2);
    Deselect(3);
    // Paragraph levels: 1 (by its style), 2, 2, 0 (none), 2, 3, 1, 2.
    const uint16_t levels[] = {1, 2, 2, 0, 2, 3, 1, 2};
    const std::string text = OpenText();
    std::vector<size_t> ends;
    for (size_t i = 0; i < 8; ++i) {
        if (i == 0) {
            Set(9, S("Chapter"));
        } else {
            // A paragraph starts from the state of the one before it, so the Chapter style has to
            // be taken off before a level is set directly.
            Set(9, S(""));
            Select({W(432)});
            Set(113, W(levels[i]));
            Deselect();
        }
        Text("p" + std::to_string(i));
        Para();
        // Each paragraph adds two fribs, its run at 2 * i and its end at 2 * i + 1; paragraph 3
        // has them at 6 and 7.
        ends.push_back(2 * i + 1);
    }
    CloseText();
    // Expected counts of levels 1, 2, 3 at each paragraph.
    const uint16_t expected[8][3] = {
        {1, 0, 0}, {1, 1, 0}, {1, 2, 0}, {1, 2, 0}, {1, 3, 0}, {1, 3, 1}, {2, 0, 0}, {2, 1, 0},
    };
    // Paragraph 3 has level 0, so it neither counts nor resets: the counts stay {1, 2, 0}, and
    // paragraph 4 goes on to {1, 3, 0}. Paragraph 6 is the second of level 1 and starts the lower
    // levels again, giving {2, 0, 0}.
    for (size_t p = 0; p < 8; ++p) {
        for (size_t frib : {ends[p] - 1, ends[p]}) {  // the run and the paragraph end
            // The cursor is placed before every opening, because closing a content that was read
            // gives it up and the next opening would start at frib 0.
            ASSERT_TRUE(store.SetReadCursor(text, frib));
            Objects({522, 84});
            Select({W(18), S(text)});
            Set(408, W(1));
            for (uint16_t level = 1; level <= 3; ++level) {
                EXPECT_EQ(Answers(133, {W(level)}), Names{W(expected[p][level - 1])})
                    << "paragraph " << p << " level " << level;
            }
            // A level no paragraph uses is answered with 0 and is not an error.
            EXPECT_EQ(Answers(133, {W(9)}), Names{W(0)});
            CloseText();
        }
    }
    // While a content is written: up to the paragraph being written.
    Objects({522, 84});
    Select({W(18), S(text)});
    Select({W(432)});
    Set(113, W(1));
    Deselect();
    // Paragraphs 0 and 6 have level 1, and the open paragraph has just been given it, which makes
    // 3 before any text or paragraph end is written.
    EXPECT_EQ(Answers(133, {W(1)}), Names{W(3)});
    CloseText();
    EXPECT_EQ(Answers(133, {W(1)}), Names{W(0)}) << "no content selected";
    // Without a level the verb is refused, and this is the one failure counted below.
    EXPECT_EQ(Run(133, {}), 0);
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(ObjectsTest, UserFieldsAreCreatedEnumeratedAndSelectedByName) {
    Objects({2, 210});
    Set(162, S("About"));
    Objects({643});
    // An empty list is a success with no responses, not a refusal.
    EXPECT_EQ(Answers(32, {W(604)}), Names{});
    EXPECT_EQ(Run(7, {S("Author"), S("Jane"), W(0)}), 1);
    EXPECT_EQ(Run(7, {S("author"), S("other"), W(0)}), 1);  // another name
    EXPECT_EQ(Run(7, {S("Typist"), S("Joe"), W(0)}), 1);
    EXPECT_EQ(Answers(32, {W(604)}), (Names{S("Author"), S("author"), S("Typist")}));
    ASSERT_EQ(Select({W(604), S("Author")}), 1);
    EXPECT_EQ(Get(106), S("Jane"));
    Set(106, S("Jane Roe"));
    Deselect();
    // The verb that creates a field also replaces the value of an existing one, so the list stays
    // at three names.
    EXPECT_EQ(Run(7, {S("Typist"), S("Ann"), W(0)}), 1);  // an existing one: updated
    EXPECT_EQ(Answers(32, {W(604)}).size(), 3u);
    ASSERT_EQ(Select({W(604), S("Typist")}), 1);
    EXPECT_EQ(Get(106), S("Ann"));
    Deselect();
    EXPECT_EQ(Select({W(604), S("Nobody")}), 0);
    Deselect();
    // An empty name is refused and makes up the single failure below; the SELECT of "Nobody"
    // answered 0 without adding one.
    EXPECT_EQ(Run(7, {S(""), S("x"), W(0)}), 0);
    Deselect(3);
    EXPECT_EQ(*store.Property("2/210/643/604:Author", 106), S("Jane Roe"));
    EXPECT_EQ(failures.size(), 1u);
}

// Filters send the document settings with whatever is selected around
// them (the main text, a style, a layout); the document is one object all
// the same, so an export reading it from elsewhere finds what was sent.
TEST_F(ObjectsTest, TheDocumentIsOneObjectWhereverItIsSelected) {
    struct Case {
        const char* what;
        std::vector<std::vector<Value>> around;  // SELECTs before 2
    } cases[] = {
        {"nothing selected", {}},
        {"the base foundry", {{W(522)}, {W(84)}}},
        {"a text position", {{W(522)}, {W(84)}, {W(18), S("Text1")}}},
        {"a font at a text position", {{W(522)}, {W(84)}, {W(18), S("Text1")}, {W(28), W(1)}}},
        {"a style", {{W(522)}, {W(84)}, {W(84)}, {W(9), S("Body")}}},
        {"a page layout", {{W(522)}, {W(84)}, {W(84)}, {W(6), S("Page1")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing also restarts the generated names, so the content created next is "Text1" in
        // each case, as the SELECTs in the table and the read cursor need.
        store.Clear();
        failures.clear();
        ASSERT_EQ(Run(21, {W(18)}), 1);
        for (const std::vector<Value>& s : c.around) ASSERT_EQ(Select(s), 1);
        Objects({2, 210});
        Set(162, S(c.what));
        Objects({643});
        EXPECT_EQ(Run(7, {S("Author"), S("Jane"), W(0)}), 1);
        Deselect(3);
        Objects({2, 451, 445});
        Set(231, W(4));
        Deselect(3);
        Deselect(c.around.size());
        // The paths start at 2 whatever was selected around it, and the surrounding style or
        // layout, selected without being created, leaves no entry.
        EXPECT_EQ(store.Paths(), (std::vector<std::string>{"2/210", "2/210/643/604:Author", "2/451/445"}));
        EXPECT_EQ(*store.Property("2/210", 162), S(c.what));

        // Read back from inside a text opened for reading.
        store.BeginConversion(true);
        ASSERT_TRUE(store.SetReadCursor("Text1", 0));
        Objects({522, 84});
        ASSERT_EQ(Select({W(18), S("Text1")}), 1);
        ASSERT_EQ(store.Access("Text1"), qphost::ContentAccess::Read);
        Objects({2, 210});
        EXPECT_EQ(Get(162), S(c.what));
        // Leaves only 210; 2 stays selected, and 451 is selected inside it.
        Deselect();
        Objects({451, 445});
        EXPECT_EQ(Get(231), W(4));
        Deselect(5);
        store.BeginConversion(false);
        EXPECT_TRUE(failures.empty()) << failures[0];
    }
}

TEST_F(ObjectsTest, MarksOnObjectsAndTheBookmarkRegistry) {
    Foundry();
    const std::string frame = Create({W(6), W(8)});
    Select({W(6), S(frame)});
    const std::string first = Answers(68, {W(309)}).at(0).text;
    const std::string second = Answers(68, {W(309)}).at(0).text;
    EXPECT_EQ(first, "Mark1");
    EXPECT_EQ(second, "Mark2");
    // Lists the marks of the selected object in the order they were made.
    EXPECT_EQ(Answers(110, {W(309)}), (Names{S(first), S(second)}));
    Select({W(313)});  // the registry, selected where the frame is
    EXPECT_EQ(Run(7, {S("Intro"), S(first)}), 1);
    EXPECT_EQ(Run(7, {S("Outro"), S(second)}), 1);
    Deselect(2);
    Select({W(6), W(25), W(0), W(0)});  // a cell: marks on an unnamed object
    // Marks are numbered in one sequence across objects, so the cell goes on from the frame's two.
    EXPECT_EQ(Answers(68, {W(309)}), Names{S("Mark3")});
    Deselect();
    Deselect(3);

    // Selected with nothing around it, the registry still holds the bookmarks entered from inside
    // the frame.
    Select({W(313)});
    struct {
        const char* mark;
        Names answer;
    } lookups[] = {
        {"Mark1", {S("Intro")}}, {"Mark2", {S("Outro")}}, {"Mark3", {}}, {"", {}},
    };
    for (const auto& c : lookups) EXPECT_EQ(Answers(93, {W(309), S(c.mark)}), c.answer) << c.mark;
    // On the registry the list holds just the marks that carry a bookmark, so Mark3 is absent
    // although the cell has it.
    EXPECT_EQ(Answers(110, {W(309)}), (Names{S("Mark1"), S("Mark2")}));
    EXPECT_EQ(Run(7, {S("Intro"), S("Mark3")}), 1);  // the same bookmark again: moved
    EXPECT_EQ(Answers(93, {W(309), S("Mark3")}), Names{S("Intro")});
    // Moving Intro leaves Mark1 with no bookmark. The answer is empty but not a failure; only the
    // empty name below is refused.
    EXPECT_EQ(Answers(93, {W(309), S("Mark1")}), Names{});
    EXPECT_EQ(Run(7, {S(""), S("Mark1")}), 0);
    Deselect();
    // A text mark takes the next name.
    OpenText();
    EXPECT_EQ(Answers(68, {W(309), S(""), W(231)}), Names{S("Mark4")});
    CloseText();
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(ObjectsTest, PictureSizesComeFromTheFrame) {
    Foundry();
    const std::string graphic = Create({W(150)});
    const std::string frame = Create({W(6), W(8)});
    const std::string bare = Create({W(6), W(8)});
    Select({W(6), S(frame)});
    Set(11, L(200 * kPt));
    Set(12, L(100 * kPt));
    // Only one of the two custom sizes is sent, so that case takes its width from here and its
    // height of 100 points from the frame.
    Set(270, L(30 * kPt));
    Set(106, S(graphic));
    Deselect();
    struct {
        const char* what;
        std::string frame;
        uint16_t code;
        uint32_t percent;
        uint32_t width, height;
    } cases[] = {
        {"original", frame, 1, 0, 200 * kPt, 100 * kPt},
        {"fit in frame", frame, 2, 0, 200 * kPt, 100 * kPt},
        {"percent", frame, 3, 150, 300 * kPt, 150 * kPt},
        {"custom: 270 set, 271 not", frame, 4, 0, 30 * kPt, 100 * kPt},
        {"another code", frame, 9, 0, 200 * kPt, 100 * kPt},
        {"a frame without a size", bare, 1, 0, 72 * kPt, 72 * kPt},
        {"no frame selected", "", 3, 50, 36 * kPt, 36 * kPt},
    };
    // Percent scales the frame's size: 200 by 100 points at 150 is 300 by 150. Without a usable
    // frame the base is 72 by 72 points, so 50 percent gives 36 by 36.
    for (const auto& c : cases) {
        if (!c.frame.empty()) {
            Select({W(6), S(c.frame)});
            Select({W(106)});
        }
        EXPECT_EQ(Answers(104, {W(c.code), L(c.percent), L(0), L(0), W(1)}),
                  (Names{L(c.width), L(c.height)}))
            << c.what;
        if (!c.frame.empty()) Deselect(2);
    }
    // Too few arguments are refused. The count stays at 1 to the end, so the verbs after this
    // point must all be accepted.
    EXPECT_EQ(Run(104, {W(1), L(0)}), 0);
    EXPECT_EQ(failures.size(), 1u);

    // The picture's file: linked unless copied (verb 102).
    Select({W(150), S(graphic)});
    EXPECT_EQ(Get(379), W(0)) << "nothing sent";
    EXPECT_EQ(Get(380), S(""));
    // Sending a file name makes the picture linked, and 379 goes from 0 to 1; verb 102 below takes
    // it back to 0.
    EXPECT_EQ(Run(13, {S("c:\\pic.bmp"), L(0), L(0), S(""), L(0), L(0)}), 1);
    EXPECT_EQ(Get(379), W(1));
    EXPECT_EQ(Get(380), S("c:\\pic.bmp"));
    EXPECT_EQ(Run(102), 1);
    EXPECT_EQ(Get(379), W(0));
    EXPECT_EQ(Run(209, {W(8), W(100), W(200)}), 1);
    Deselect();
    const std::string ole = Create({W(299)});
    Select({W(299), S(ole)});
    EXPECT_EQ(Run(204, {L(0x1234), S("Sheet")}), 1);
    // Undoes the selection of the 299 object together with the three levels of Foundry.
    Deselect(4);
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_TRUE(store.Unmodelled().empty()) << store.Unmodelled()[0];
}

}  // namespace
