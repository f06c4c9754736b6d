// Layouts the host names: creates and their names, selection by name from
// anywhere, page layouts with their header and footer sub-layouts, frames
// with their content kinds, the frame lists and enumerations.
#include <string>
#include <vector>

#include "tests/host/model_fixture.h"

namespace {

using modeltest::kPt;
using modeltest::L;
using modeltest::S;
using modeltest::W;
using qphost::Store;
using qphost::Value;
using Names = std::vector<Value>;

class LayoutsTest : public modeltest::NamedObjectsTest {
protected:
    Names Enum(std::vector<Value> args) {
        EXPECT_EQ(Run(32, std::move(args)), 1);
        return responses;
    }
};

TEST_F(LayoutsTest, CreatesAnswerTheNamesTheHostMakes) {
    Foundry();
    struct {
        std::vector<Value> args;
        const char* name;
        Store::EmbeddedKind kind;
    } cases[] = {
        {{W(6), W(7)}, "Layout1", Store::EmbeddedKind::PageLayout},
        {{W(6), W(8)}, "Frame1", Store::EmbeddedKind::Frame},
        {{W(6), W(7)}, "Layout2", Store::EmbeddedKind::PageLayout},
        {{W(6), W(17)}, "Note1", Store::EmbeddedKind::CommentNote},
        {{W(429)}, "Table1", Store::EmbeddedKind::Table},
        {{W(531)}, "Columns1", Store::EmbeddedKind::ParallelColumns},
        {{W(228)}, "Footnote1", Store::EmbeddedKind::Footnote},
        {{W(150)}, "Graphic1", Store::EmbeddedKind::Unknown},
        {{W(299)}, "Ole1", Store::EmbeddedKind::Unknown},
        {{W(491)}, "Bullet1", Store::EmbeddedKind::Unknown},
        // Layout styles keep the name they are given.
        {{W(9), S("Page Style"), W(7)}, "Page Style", Store::EmbeddedKind::PageLayout},
        {{W(9), S("Box"), W(8)}, "Box", Store::EmbeddedKind::Frame},
        {{W(9), S("Grid"), W(23)}, "Grid", Store::EmbeddedKind::Table},
        {{W(9), S("Cell"), W(25)}, "Cell", Store::EmbeddedKind::Unknown},
        {{W(9), S("Box"), W(8)}, "Box", Store::EmbeddedKind::Frame},  // again: the same
        // A name taken by a layout style is passed over.
        {{W(9), S("Frame2"), W(8)}, "Frame2", Store::EmbeddedKind::Frame},
        {{W(6), W(8)}, "Frame3", Store::EmbeddedKind::Frame},
        // So is one taken by a text style, well above the count so far.
        {{W(9), S("Frame5"), W(35)}, "Frame5", Store::EmbeddedKind::Unknown},
        {{W(6), W(8)}, "Frame4", Store::EmbeddedKind::Frame},
        {{W(6), W(8)}, "Frame6", Store::EmbeddedKind::Frame},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Create(c.args), c.name);
        EXPECT_EQ(store.EmbeddedKindOf(c.name), c.kind) << c.name;
    }
    EXPECT_EQ(store.EmbeddedKindOf("Text1"), Store::EmbeddedKind::Unknown) << "the note's text";
    EXPECT_EQ(store.EmbeddedKindOf("Nothing"), Store::EmbeddedKind::Unknown);
    Deselect(3);
    EXPECT_TRUE(store.Unmodelled().empty()) << store.Unmodelled()[0];
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(LayoutsTest, ANameSelectsItsObjectFromAnywhereAndAnUnknownNameFails) {
    Foundry();
    const std::string layout = Create({W(6), W(7)});
    const std::string note = Create({W(6), W(17)});
    const std::string graphic = Create({W(150)});
    const std::string ole = Create({W(299)});
    const std::string bullet = Create({W(491)});
    Deselect(3);
    // From the root, and from under another object: the same node.
    ASSERT_EQ(Select({W(6), S(layout)}), 1);
    Set(12, L(792 * kPt));
    Deselect();
    Objects({2, 210});
    ASSERT_EQ(Select({W(6), S(layout)}), 1);
    EXPECT_EQ(Get(12), L(792 * kPt));
    Deselect(3);
    ASSERT_NE(store.Property("522/84/84/6:" + layout, 12), nullptr);

    struct {
        uint16_t kind;
        std::string name;
        bool found;
    } cases[] = {
        {6, layout, true},    {6, "Layout9", false}, {6, note, false},
        {17, note, true},     {17, layout, false},   {150, graphic, true},
        {150, ole, false},    {299, ole, true},      {491, bullet, true},
        {491, "Bullet2", false}, {604, "Author", false}, {6, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Select({W(c.kind), S(c.name)}), c.found ? 1 : 0) << c.kind << " " << c.name;
        // A failed level absorbs everything up to its own deselect.
        EXPECT_EQ(Set(999, W(1)), c.found ? 1 : 0);
        EXPECT_EQ(Select({W(603)}), c.found ? 1 : 0);
        Deselect(2);
        EXPECT_EQ(store.Depth(), 0u);
    }
    // A footnote by an unknown name and a style are still made on select.
    EXPECT_EQ(Select({W(228), S("Elsewhere")}), 1);
    Deselect();
    EXPECT_EQ(Select({W(9), S("Made")}), 1);
    Deselect();
    EXPECT_EQ(Run(30, {W(9), S("Made")}), 1);
    EXPECT_EQ(responses, Names{W(1)});
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(LayoutsTest, HeadersAndFootersAreSubLayoutsWithNamesAndPresence) {
    Foundry();
    const std::string layout = Create({W(6), W(7)});
    ASSERT_EQ(Select({W(6), S(layout)}), 1);
    EXPECT_EQ(Get(29), S(layout));
    for (uint16_t p : {107, 108, 127}) EXPECT_EQ(Get(p), W(0)) << p;

    // The header of the layout itself: presence is the property.
    Set(107, W(1));
    ASSERT_EQ(Select({W(107)}), 1);
    EXPECT_EQ(Get(29), S("Header1"));
    EXPECT_EQ(Get(109), S("Header"));
    Set(12, L(36 * kPt));  // its own layout properties
    const std::string text = Create({W(18)});
    Set(106, S(text));
    Deselect();
    EXPECT_EQ(Get(107), W(1));
    EXPECT_EQ(Get(108), W(0));
    ASSERT_EQ(Select({W(107)}), 1);  // the same sub-layout again
    EXPECT_EQ(Get(29), S("Header1"));
    EXPECT_EQ(Get(106), S(text));
    // Its content: the text 106 names, of kind "Header".
    ASSERT_EQ(Select({W(106)}), 1);
    EXPECT_EQ(Get(29), S(text));
    EXPECT_EQ(Get(109), S("Header"));
    Text("Page header");
    Deselect(2);

    // Facing pages: each page has its own sub-layouts.
    Set(127, W(1));
    EXPECT_EQ(Get(127), W(1));
    Select({W(14)});
    EXPECT_EQ(Get(108), W(0));
    Set(108, W(1));
    ASSERT_EQ(Select({W(108)}), 1);
    EXPECT_EQ(Get(29), S("Footer1"));
    EXPECT_EQ(Get(109), S("Footer"));
    Deselect(2);
    Select({W(16)});
    EXPECT_EQ(Get(108), W(0)) << "the right page has none";
    ASSERT_EQ(Select({W(108)}), 1);  // made on select, but not present
    EXPECT_EQ(Get(29), S("Footer2"));
    Deselect(2);
    Deselect();  // the layout

    // A sub-layout is a layout of its own, selectable by its name.
    ASSERT_EQ(Select({W(6), S("Header1")}), 1);
    EXPECT_EQ(Get(12), L(36 * kPt));
    EXPECT_EQ(Get(109), S("Header"));
    Deselect();
    EXPECT_EQ(store.EmbeddedKindOf("Footer1"), Store::EmbeddedKind::Frame);
    // Only page layouts have them: 107 on a frame is a plain sub-object.
    const std::string frame = Create({W(6), W(8)});
    Select({W(6), S(frame)});
    Select({W(107)});
    EXPECT_EQ(Get(29), S("<none>"));
    Deselect(5);
    EXPECT_EQ(store.Depth(), 0u);
    ASSERT_NE(store.ContentFribs(text), nullptr);
    EXPECT_EQ(store.ContentFribs(text)->size(), 1u);
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(LayoutsTest, AFramesContentKindFollowsWhatIts106Names) {
    Foundry();
    const std::string graphic = Create({W(150)});
    Select({W(150), S(graphic)});
    Set(375, S(".wmf"));
    Deselect();
    const std::string ole = Create({W(299)});
    const std::string text = Create({W(18)});
    struct {
        const char* what;
        std::vector<Value> content;  // property 106 of the frame, if any
        const char* kind;
        bool selects;
    } cases[] = {
        {"no 106: its own content", {}, "Text", true},
        {"a text", {S(text)}, "Text", true},
        {"a graphic", {S(graphic)}, "Graphic", true},
        {"an OLE object", {S(ole)}, "OleObject", true},
        {"nothing the host has", {S("Missing")}, "Text", false},
    };
    for (const auto& c : cases) {
        const std::string frame = Create({W(6), W(8)});
        ASSERT_EQ(Select({W(6), S(frame)}), 1);
        if (!c.content.empty()) Set(106, c.content[0]);
        EXPECT_EQ(Get(109), S(c.kind)) << c.what;
        EXPECT_EQ(Select({W(106)}), c.selects ? 1 : 0) << c.what;
        if (c.selects) {
            EXPECT_EQ(Get(109), S(c.kind)) << c.what;
        }
        Deselect(2);
    }
    // The selected object is what 106 names: the graphic's own properties,
    // the text itself.
    const std::string pictureFrame = Create({W(6), W(8)});
    Select({W(6), S(pictureFrame)});
    Set(106, S(graphic));
    Select({W(106)});
    EXPECT_EQ(Get(375), S(".wmf"));
    Deselect(2);
    const std::string textFrame = Create({W(6), W(8)});
    Select({W(6), S(textFrame)});
    Set(106, S(text));
    Select({W(106)});
    Text("boxed");
    Deselect(2);
    ASSERT_EQ(store.ContentFribs(text)->size(), 1u);
    EXPECT_EQ(store.ContentFribs(text)->at(0).text, "boxed");
    // Without a 106, GET 106 answers the frame's own content once there is one.
    const std::string plain = Create({W(6), W(8)});
    Select({W(6), S(plain)});
    EXPECT_EQ(Get(106), S("<none>"));
    Select({W(106)});
    Deselect();
    EXPECT_EQ(Get(106), S("522/84/84/6:" + plain + "/106"));
    Deselect(4);
    EXPECT_TRUE(failures.empty()) << failures[0];
}

TEST_F(LayoutsTest, FrameListsAndEnumerations) {
    Foundry();
    const std::string layout = Create({W(6), W(7)});
    const std::string first = Create({W(6), W(8)});
    const std::string second = Create({W(6), W(8)});
    Create({W(9), S("Box"), W(8)});  // a style: not a frame of the document
    Select({W(6), S(layout)});
    Select({W(108)});  // a footer sub-layout is a frame as well
    Deselect();
    EXPECT_EQ(Run(7, {S(second)}), 1);
    EXPECT_EQ(Run(7, {S(first)}), 1);
    EXPECT_EQ(Run(7, {S(second)}), 1);  // once only
    EXPECT_EQ(Enum({W(307)}), (Names{S(second), S(first)}));
    Deselect();
    Select({W(6), S(first)});
    EXPECT_EQ(Enum({W(307)}), Names{}) << "a frame without a list";
    Deselect();
    EXPECT_EQ(Enum({W(307)}), Names{}) << "no layout selected";
    EXPECT_EQ(Enum({W(6), S("Frame")}), (Names{S(first), S(second), S("Footer1")}));
    // The frames of an unknown layout: the select fails, so does the
    // enumeration inside it.
    EXPECT_EQ(Select({W(6), S("Unknown")}), 0);
    EXPECT_EQ(Run(32, {W(307)}), 0);
    EXPECT_TRUE(responses.empty());
    Deselect();
    // No divisions: the nested form with a count of 0.
    Deselect(3);
    Select({W(2)});
    EXPECT_EQ(Enum({W(522)}), Names{L(0)});
    Deselect();
    EXPECT_TRUE(failures.empty()) << failures[0];
}

}  // namespace
