// The layouts of text streams on import: the local layout each stream
// type gets, the main body's page-layout tag and its activation at a
// flush, header and footer streams on the frames of a page layout, and
// frame streams; against the command trace of the fake host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/comment_note.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"

using Lines = std::vector<std::string>;

namespace {

const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }
void AddString(CFText* t, const char* s) { t->Add(U(s), static_cast<uint32_t>(std::strlen(s))); }

// The cast is not checked. It is meant for streams whose layout is a frame, such as frame, header
// and footer streams; for a stream without a layout the result is null.
CFFrame* FrameOf(CFText* t) { return static_cast<CFFrame*>(t->GetLayout()); }

// The constructor drops the commands of the conversion's own start, so a trace begins with what
// the test does.
class LayoutStreamTest : public ::testing::Test {
protected:
    LayoutStreamTest() { conv.host.ClearTrace(); }
    CFBlackBox* bb() { return conv.bb; }
    const Lines& Trace() const { return conv.host.Trace(); }
    // The main body, started; the trace cleared.
    CFText* StartMain() {
        // Opening the main body leaves two levels selected in the host. That is why commands sent
        // inside it are indented by four spaces and Depth() is 2 until it ends.
        CFText* main = bb()->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        conv.host.ClearTrace();
        return main;
    }
    // A kept page-layout style of that name; its sends are not traced.
    CFPageLayout* KeepPageStyle(const char* name) {
        // The layout pointer is fetched while the style is still open, as cpCurrentLayout is the
        // one being built. EndLayoutStyle(1) keeps the layout in the black box's list, so the
        // returned pointer stays valid and the caller must not delete it.
        bb()->StartLayoutStyle(CFBlackBox::PAGE, U(name), nullptr);
        CFPageLayout* layout = static_cast<CFPageLayout*>(bb()->cpCurrentLayout);
        bb()->EndLayoutStyle(1);
        conv.host.ClearTrace();
        return layout;
    }
    bbfake::Conversion conv;  // import, initialised; the host has no page layout root
};

// ---- the local layout of each stream type ----------------------------------------

TEST_F(LayoutStreamTest, EachStreamTypeGetsItsOwnLayoutOrNoteRecord) {
    struct Case {
        uint8_t type;
        CFLayoutTag::layout_type layout;  // NO_TYPE: none
        bool note;                        // cpLocalLayout is a note record
    };
    // Types 17 and 31 answer PAGE as their layout type although cpLocalLayout holds a note record.
    // The type alone therefore does not tell whether a stream has a layout; GetLayout does.
    const Case cases[] = {
        {1, CFLayoutTag::NO_TYPE, false},  {9, CFLayoutTag::FRAME, false},  {10, CFLayoutTag::FRAME, false},
        {11, CFLayoutTag::FRAME, false},   {13, CFLayoutTag::FRAME, false}, {14, CFLayoutTag::FRAME, false},
        {15, CFLayoutTag::FRAME, false},   {22, CFLayoutTag::FRAME, false}, {24, CFLayoutTag::CELL, false},
        {17, CFLayoutTag::PAGE, true},     {30, CFLayoutTag::NO_TYPE, false}, {31, CFLayoutTag::PAGE, true},
    };
    for (const Case& c : cases) {
        CFText t(c.type);
        if (c.layout == CFLayoutTag::NO_TYPE) {
            EXPECT_EQ(t.cpLocalLayout, nullptr) << int(c.type);
            continue;
        }
        ASSERT_NE(t.cpLocalLayout, nullptr) << int(c.type);
        EXPECT_EQ(t.cpLocalLayout->GetLayoutType(), c.layout) << int(c.type);
        // GetLayout answers null for a note record, which keeps callers from treating it as a
        // layout.
        EXPECT_EQ(t.GetLayout() != nullptr, !c.note) << int(c.type);
        EXPECT_EQ(t.cpLayoutTag, nullptr);
    }
    // Constructing and deleting streams sends nothing to the host.
    EXPECT_TRUE(Trace().empty());
}

// ---- tags and local layouts -----------------------------------------------------

TEST_F(LayoutStreamTest, LayoutTagOfTheMainBodyAndOfAFrameStream) {
    CFFrame* style = static_cast<CFFrame*>(bb()->StartLayoutStyle(CFBlackBox::FRAME, U("Box"), nullptr));
    style->SetLength(720000);
    bb()->EndLayoutStyle(1);

    CFText main(CFText::kMainBody);
    // No style "Std" exists here. The tag takes the name unchecked; whether it names a kept page
    // layout matters later, when the layout is activated.
    main.SetLayoutTag(U("Std"));
    ASSERT_NE(main.cpLayoutTag, nullptr);
    EXPECT_EQ(Str(main.cpLayoutTag->GetTagName()), "Std");
    EXPECT_EQ(main.cpLayoutTag->GetLayoutType(), CFLayoutTag::PAGE);
    EXPECT_EQ(main.cpLayoutTag->IsTag(), 1);
    EXPECT_EQ(main.cpLayoutTag->ChangeOn(), 1);
    EXPECT_EQ(main.cpLayoutTag->IsRevertToStyle(), 0);
    EXPECT_EQ(Str(main.GetLayoutStyle()), "Std");

    // A frame stream's own frame takes the style's values and its name.
    CFText frame(CFText::kFrame);
    frame.SetLayoutTag(U("Box"));
    CFFrame* own = FrameOf(&frame);
    // The main body stores a style as a separate tag, while a frame stream copies the style into
    // the frame it already has: the length 720000 comes from "Box".
    EXPECT_EQ(own->GetLength(), 720000);
    EXPECT_EQ(Str(own->GetTagName()), "Box");
    EXPECT_EQ(own->GetLayoutType(), CFLayoutTag::FRAME);
    EXPECT_EQ(own->IsStyle(), 0);
    // Taking over a style's values does not count as a change, so the frame has nothing to send on
    // that account.
    EXPECT_EQ(own->ChangeOn(), 0);
    EXPECT_EQ(frame.cpLayoutTag, nullptr);
    EXPECT_EQ(Str(frame.GetLayoutStyle()), "Box");

    // Streams without a layout take no tag.
    for (uint8_t type : {17, 30, 31}) {
        CFText t(type);
        t.SetLayoutTag(U("Std"));
        EXPECT_EQ(t.cpLayoutTag, nullptr);
        EXPECT_EQ(t.GetLayoutStyle(), nullptr);
    }
}

TEST_F(LayoutStreamTest, AnonymousLayoutOnlyForTheMainBody) {
    CFText main(CFText::kMainBody);
    main.SetLayoutTag(U("Std"));
    // The change flag is cleared first, so that finding it set below can be put down to
    // SetUseAnonymousLayout.
    main.cpLayoutTag->SetChangeOff();
    main.SetUseAnonymousLayout();
    EXPECT_EQ(main.cpLayoutTag->IsRevertToStyle(), 1);
    EXPECT_EQ(main.cpLayoutTag->ChangeOn(), 1);  // switching back to the own layout is a change
    EXPECT_EQ(main.cpLayoutTag->GetTagName(), nullptr);
    EXPECT_EQ(main.GetLayoutStyle(), nullptr);

    CFText fresh(CFText::kMainBody);
    // Without a tag to switch over, the call makes one of type PAGE that reverts from the start.
    fresh.SetUseAnonymousLayout();
    ASSERT_NE(fresh.cpLayoutTag, nullptr);
    EXPECT_EQ(fresh.cpLayoutTag->GetLayoutType(), CFLayoutTag::PAGE);
    EXPECT_EQ(fresh.cpLayoutTag->IsRevertToStyle(), 1);

    CFText header(CFText::kHeaderAll);
    header.SetUseAnonymousLayout();
    EXPECT_EQ(header.cpLayoutTag, nullptr);
}

// StartLayout either continues the main body's layout or makes a new one, depending on the
// page-change argument, the name given and whether a layout is there already. Widths tell the
// results apart: 39010304 and 55174758 come from the two styles, and 40108032 is what a layout
// without a base has.
TEST_F(LayoutStreamTest, StartLayoutOfTheMainBody) {
    CFPageLayout* style = KeepPageStyle("Std");
    // The kept layout is changed after its style was ended. The base is looked up when StartLayout
    // runs, so the new layout gets this width.
    style->SetWidth(39010304);

    CFText main(CFText::kMainBody);
    EXPECT_EQ(main.GetLayout(), nullptr);
    main.SetLayoutTag(U("Std"));
    // A page change with no local layout yet: a new one based on the tag's layout.
    CFLayoutTag* first = main.StartLayout(nullptr, 1, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, main.GetLayout());
    EXPECT_EQ(first->IsTag(), 0);
    EXPECT_EQ(first->IsStyle(), 0);
    EXPECT_EQ(static_cast<CFPageLayout*>(first)->GetWidth(), 39010304);

    // Another page change marks a change on the same layout.
    first->SetChangeOff();
    // Gives the header a content name, so that the next StartLayout has something to drop.
    static_cast<CFPageLayout*>(first)->GetRightPage()->GetHeader()->SetContentName(U("Head"));
    // The same object comes back, marked as changed, but its header no longer names a content.
    EXPECT_EQ(main.StartLayout(nullptr, 1, 1), first);
    EXPECT_EQ(first->ChangeOn(), 1);
    EXPECT_EQ(static_cast<CFPageLayout*>(first)->GetRightPage()->GetHeader()->GetContentName(), nullptr);

    // Without a page change the local layout is made anew, unbased.
    CFLayoutTag* second = main.StartLayout(nullptr, 0, 0);
    ASSERT_NE(second, nullptr);
    // The width is compared and not the pointer, since a new layout could be given the address of
    // the one it replaced.
    EXPECT_NE(static_cast<CFPageLayout*>(second)->GetWidth(), 39010304);
    EXPECT_EQ(static_cast<CFPageLayout*>(second)->GetWidth(), 40108032);
    // A base given by name.
    KeepPageStyle("Wide")->SetWidth(55174758);
    CFLayoutTag* third = main.StartLayout(U("Wide"), 0, 0);
    EXPECT_EQ(third, main.GetLayout());
    EXPECT_EQ(static_cast<CFPageLayout*>(third)->GetWidth(), 55174758);

    // A bullet stream has no layout, so it gets null even when a name is given.
    CFText bullet(CFText::kBullet);
    EXPECT_EQ(bullet.StartLayout(U("Std"), 1, 0), nullptr);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(LayoutStreamTest, StartLayoutOfAFrameStreamKeepsItsFrame) {
    CFFrame* style = static_cast<CFFrame*>(bb()->StartLayoutStyle(CFBlackBox::FRAME, U("Box"), nullptr));
    style->SetWidth(100000);
    bb()->EndLayoutStyle(1);
    CFText frame(CFText::kFrame);
    CFLayoutTag* own = frame.GetLayout();
    // A frame stream keeps its frame object and copies the style's values into it, so pointers to
    // the frame obtained earlier stay valid. The main body, by contrast, can get a new object.
    EXPECT_EQ(frame.StartLayout(U("Box"), 1, 0), own);
    EXPECT_EQ(FrameOf(&frame)->GetWidth(), 100000);
    EXPECT_EQ(frame.StartLayout(nullptr, 0, 0), own);
}

TEST_F(LayoutStreamTest, SetLayoutReplacesTheFrameOfAStreamWithALayout) {
    CFText frame(CFText::kFrame);
    // The replacement comes from QpNew because the stream takes it over and deletes it later. The
    // frame it replaces is deleted by SetLayout, except when both are the same object.
    CFFrame* replacement = QpNew<CFFrame>();
    EXPECT_EQ(frame.SetLayout(replacement), replacement);
    EXPECT_EQ(frame.GetLayout(), replacement);
    EXPECT_EQ(frame.SetLayout(replacement), replacement);  // the same one is not deleted
    EXPECT_EQ(frame.GetLayout(), replacement);

    // The main body and streams without a layout take nothing; the caller keeps it.
    for (uint8_t type : {1, 17, 30}) {
        CFText t(type);
        // This frame lives on the stack. A stream that took it over would delete it a second time,
        // so the null result has to mean that the caller still owns it.
        CFFrame offered;
        EXPECT_EQ(t.SetLayout(&offered), nullptr) << int(type);
        EXPECT_NE(t.cpLocalLayout, &offered);
    }
}

// SendLayout stores the content name in the frame and then sends the frame. The host makes the
// layout under 84 and names it "Text1", and property 106 links it to the content "Text7".
TEST_F(LayoutStreamTest, SendLayoutGivesTheContentNameAndSendsTheLayout) {
    CFText frame(CFText::kFrame);
    FrameOf(&frame)->SetFrameType(CFFrame::FIXED);
    frame.SendLayout(U("Text7"));
    EXPECT_EQ(Str(FrameOf(&frame)->GetContentName()), "Text7");
    // The frame created and selected its layout, and named its content.
    ASSERT_GE(Trace().size(), 3u);
    EXPECT_EQ(Trace()[0], "SELECT 84");
    EXPECT_EQ(Trace()[1], "  CREATE 6 8 -> \"Text1\"");
    EXPECT_EQ(Trace()[2], "  SELECT 6 \"Text1\"");
    // The line is searched for and not indexed, as its place depends on which other properties the
    // frame sends before it.
    EXPECT_NE(std::find(Trace().begin(), Trace().end(), "    SETPROP 106 \"Text7\""), Trace().end());
    EXPECT_EQ(conv.host.Depth(), 0);

    conv.host.ClearTrace();
    // Null means that no new content name is given; it does not clear the one already set.
    frame.SendLayout(nullptr);  // the name stays
    EXPECT_EQ(Str(FrameOf(&frame)->GetContentName()), "Text7");
    CFText bullet(CFText::kBullet);
    conv.host.ClearTrace();
    bullet.SendLayout(U("x"));
    EXPECT_TRUE(Trace().empty());
}

TEST_F(LayoutStreamTest, IsGraphicForFrameStreamsWithAPicture) {
    CFText frame(CFText::kFrame);
    EXPECT_EQ(frame.IsGraphic(), 0);
    ASSERT_NE(FrameOf(&frame)->InitGraphic(), nullptr);
    EXPECT_EQ(frame.IsGraphic(), 1);
    CFText header(CFText::kHeaderAll);
    // The header's frame does hold a picture here, so the 0 below comes from the stream type and
    // not from a missing picture.
    ASSERT_NE(FrameOf(&header)->InitGraphic(), nullptr);
    EXPECT_EQ(header.IsGraphic(), 0);  // only frame and cell streams
    CFText cell(CFText::kCell);
    EXPECT_EQ(cell.IsGraphic(), 0);
}

// ---- the page layout at a flush of the main body ------------------------------------

TEST_F(LayoutStreamTest, FirstPageLayoutOfTheDocumentIsMarkedAsRoot) {
    CFText* main = StartMain();
    CFPageLayout* local = static_cast<CFPageLayout*>(main->StartLayout(nullptr, 1, 0));
    ASSERT_NE(local, nullptr);
    // The layout is named by hand in place of sending it, which leaves the trace with nothing but
    // the activation.
    local->SetLayoutName(U("Lay1"));  // as its Send would have named it
    local->SetChangeOn();
    main->SetUseAnonymousLayout();
    AddString(main, "Hi");
    main->Send();
    // No text or layout was sent before, so the layout becomes the root. This happens ahead of the
    // pending "Hi", so that the text falls under the layout.
    EXPECT_EQ(Trace(), (Lines{"    SELECT 84", "      ROOT 6 \"Lay1\"", "      DESELECT", "    TEXT \"Hi\""}));
    EXPECT_EQ(bb()->cpCurrentPageLayout, local);
    // The layout belongs to the main body's stream. If the black box also counted itself as owner,
    // the layout would be deleted twice.
    EXPECT_EQ(bb()->cbOwnsCurrentPageLayout, 0);
    // The flush clears the change flag on both the layout and the tag. If either stayed set, the
    // next flush could place the layout again.
    EXPECT_EQ(local->ChangeOn(), 0);
    EXPECT_EQ(main->cpLayoutTag->ChangeOn(), 0);

    // Nothing changed: nothing more.
    conv.host.ClearTrace();
    AddString(main, "more");
    main->Send();
    EXPECT_EQ(Trace(), (Lines{"    TEXT \"more\""}));

    // The stream deletes its layout: the page layout in force goes with it.
    bb()->EndTextStream();
    // The black box has to drop its pointer when the stream deletes the layout, or it would refer
    // to freed memory.
    EXPECT_EQ(bb()->cpCurrentPageLayout, nullptr);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(LayoutStreamTest, LaterLayoutChangeIsEmbeddedBeforeThePendingText) {
    CFText* main = StartMain();
    AddString(main, "before");
    main->Send();
    // This flag chooses between the two ways of placing a layout: 0 makes it the root, 1 embeds it
    // in the text.
    ASSERT_EQ(bb()->cbTextHasBeenSent, 1);
    conv.host.ClearTrace();

    CFPageLayout* local = static_cast<CFPageLayout*>(main->StartLayout(nullptr, 1, 0));
    local->SetLayoutName(U("Lay2"));
    local->SetChangeOn();
    main->SetUseAnonymousLayout();
    // The array has no terminating zero, so its length is passed to Add. PARA_BEGIN leaves nothing
    // in the text sent; just "ab" arrives.
    const uint8_t bytes[] = {PARA_BEGIN, 'a', 'b'};
    main->Add(bytes, sizeof bytes);
    main->Send();
    // The embed comes before the pending text, so "ab" already falls under the new layout.
    // Property 127 is asked to learn whether the layout has facing pages. The host gives no value
    // here, so 106 is set once, on the layout itself.
    EXPECT_EQ(Trace(), (Lines{"    EMBED \"Lay2\"", "    SELECT 84", "      SELECT 6 \"Lay2\"",
                              "        SETPROP 106 \"Text1\"", "        GETPROP 127 -> 127", "        DESELECT",
                              "      DESELECT", "    TEXT \"ab\""}));
    EXPECT_EQ(conv.host.Depth(), 2);
    bb()->EndTextStream();
}

TEST_F(LayoutStreamTest, LayoutChangePendingAtTheEndIsPlacedInTheEndingStream) {
    CFText* main = StartMain();
    AddString(main, "before");
    main->Send();
    CFPageLayout* local = static_cast<CFPageLayout*>(main->StartLayout(nullptr, 1, 0));
    local->SetLayoutName(U("Lay3"));
    local->SetChangeOn();
    main->SetUseAnonymousLayout();
    // Nothing is flushed after the layout change, so the trace from here on shows what
    // EndTextStream does about it by itself.
    conv.host.ClearTrace();
    EXPECT_EQ(bb()->EndTextStream(), nullptr);
    // The layout is embedded before the two closing DESELECT lines. Later the main content would
    // no longer be selected and the embed would miss it.
    EXPECT_EQ(Trace(), (Lines{"    EMBED \"Lay3\"", "    SELECT 84", "      SELECT 6 \"Lay3\"",
                              "        SETPROP 106 \"Text1\"", "        GETPROP 127 -> 127", "        DESELECT",
                              "      DESELECT", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(LayoutStreamTest, NamedLayoutTagBecomesALayoutOfItsOwnBasedOnTheStyle) {
    KeepPageStyle("Std");
    // The answer 1 for property 127 makes the activation set the content on three objects: the
    // layout itself and its parts 16 and 14.
    conv.host.SetWordProperty(127, 1);  // facing pages
    CFText* main = StartMain();
    AddString(main, "x");
    // Some text must be sent before the tag is set; otherwise the layout would be made the root
    // and not embedded.
    main->Send();
    conv.host.ClearTrace();

    main->SetLayoutTag(U("Std"));
    main->Send();
    // The tag gets a host layout of its own, named by the host.
    const std::string layout = Str(main->cpLayoutTag->GetLayoutName());
    const std::string content = Str(main->cpContentName);
    // The style is not embedded directly. The host first makes a layout, which is linked to the
    // style by setting property 9 to "Std". The embed and the content assignment then use the name
    // the host gave that layout.
    EXPECT_EQ(Trace(), (Lines{"    SELECT 84",
                              "      CREATE 6 7 -> \"" + layout + "\"",
                              "      SELECT 6 \"" + layout + "\"",
                              "        SETPROP 9 \"Std\"",
                              "        DESELECT",
                              "      DESELECT",
                              "    EMBED \"" + layout + "\"",
                              "    SELECT 84",
                              "      SELECT 6 \"" + layout + "\"",
                              "        SETPROP 106 \"" + content + "\"",
                              "        GETPROP 127 -> 127 1",
                              "        SELECT 16",
                              "          SETPROP 106 \"" + content + "\"",
                              "          DESELECT",
                              "        SELECT 14",
                              "          SETPROP 106 \"" + content + "\"",
                              "          DESELECT",
                              "        DESELECT",
                              "      DESELECT"}));
    // The layout in force is the kept style the tag names, not the tag, which is deleted with the
    // stream. This is why the pointer can stay set after the stream has ended.
    EXPECT_EQ(bb()->cpCurrentPageLayout, bb()->GetLayout(U("Std")));
    EXPECT_EQ(main->cpLayoutTag->ChangeOn(), 0);
    bb()->EndTextStream();
    // The kept layout stays in force after the stream is gone.
    EXPECT_EQ(bb()->cpCurrentPageLayout, bb()->GetLayout(U("Std")));
    EXPECT_EQ(conv.host.Depth(), 0);
}

// "Missing" names nothing and "Box" names a frame style. In both cases the flush sends the text
// and leaves the current page layout null.
TEST_F(LayoutStreamTest, TagsThatNameNoKeptPageLayoutActivateNothing) {
    bb()->StartLayoutStyle(CFBlackBox::FRAME, U("Box"), nullptr);
    bb()->EndLayoutStyle(1);
    for (const char* name : {"Missing", "Box"}) {
        CFText* main = StartMain();
        main->SetLayoutTag(U(name));
        AddString(main, "t");
        main->Send();
        EXPECT_EQ(Trace(), (Lines{"    TEXT \"t\""})) << name;
        EXPECT_EQ(bb()->cpCurrentPageLayout, nullptr) << name;
        // The change is used up even though nothing was activated, so later flushes do not try the
        // name again.
        EXPECT_EQ(main->cpLayoutTag->ChangeOn(), 0) << name;
        bb()->EndTextStream();
    }
}

TEST_F(LayoutStreamTest, ActivateLayoutDirectly) {
    // Null and frame layouts are not page layouts.
    CFFrame frame;
    bb()->ActivateLayout(nullptr);
    bb()->ActivateLayout(&frame);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(bb()->cpCurrentPageLayout, nullptr);

    // A layout the host gave no name cannot be the root: a later one still can.
    CFPageLayout unnamed;
    // Without a name there is nothing to send as the root, but the layout is still put in force.
    // The flag stays 0, so the next layout takes the root path.
    bb()->ActivateLayout(&unnamed);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(bb()->cpCurrentPageLayout, &unnamed);
    EXPECT_EQ(bb()->cbTextHasBeenSent, 0);
    CFPageLayout named;
    named.SetLayoutName(U("Lay9"));
    bb()->ActivateLayout(&named);
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  ROOT 6 \"Lay9\"", "  DESELECT"}));
    EXPECT_EQ(bb()->cpCurrentPageLayout, &named);
    // Both layouts are locals, while the black box lives on in the fixture. Forgetting the one in
    // force keeps it from holding a pointer to a destroyed object.
    bb()->ForgetLayout(&named);
    EXPECT_EQ(bb()->cpCurrentPageLayout, nullptr);
}

TEST_F(LayoutStreamTest, AKeptLayoutStyleIsRootedAndEmbeddedByItsTagName) {
    // The host knows a layout style by its name only (it never gives it
    // a layout name of its own).
    CFPageLayout* style = KeepPageStyle("Two Columns");
    // With no layout name, the activation has to fall back on the tag name.
    ASSERT_EQ(style->GetLayoutName(), nullptr);
    bb()->ActivateLayout(style);
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  ROOT 6 \"Two Columns\"", "  DESELECT"}));
    // Making a layout the root sets this flag although no text was sent. A layout activated after
    // it is therefore embedded.
    EXPECT_EQ(bb()->cbTextHasBeenSent, 1);

    // After text: the change is embedded and the layout takes the content.
    CFText* main = bb()->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
    ASSERT_NE(main, nullptr);
    conv.host.ClearTrace();
    // Activating the same style again is not skipped: it is placed at this point too, this time in
    // the text.
    bb()->ActivateLayout(style);
    const Lines trace = Trace();
    EXPECT_TRUE(std::find(trace.begin(), trace.end(), "    EMBED \"Two Columns\"") != trace.end());
    EXPECT_TRUE(std::find(trace.begin(), trace.end(), "      SELECT 6 \"Two Columns\"") != trace.end());
    bb()->EndTextStream();
}

// ---- ownership of the page layout in force -----------------------------------------

TEST_F(LayoutStreamTest, PageLayoutInForceIsFreedOnlyWhenTheBlackBoxOwnsIt) {
    // With the argument 1 and no page layout in force, GetCurrentLayout makes one that the black
    // box owns. A second call returns the same one.
    CFPageLayout* own = bb()->GetCurrentLayout(1);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(bb()->cbOwnsCurrentPageLayout, 1);
    EXPECT_EQ(bb()->GetCurrentLayout(1), own);
    // Activating the layout that is already in force must neither free it nor give up ownership;
    // otherwise the black box would use a deleted layout or leak it.
    bb()->ActivateLayout(own);  // the same one stays the black box's
    EXPECT_EQ(bb()->cbOwnsCurrentPageLayout, 1);

    // A kept layout replaces (and frees) it, and is not freed by the black box.
    CFPageLayout* kept = KeepPageStyle("Std");
    // The tag serves just to find the kept layout by name. It is a local and does not become the
    // layout in force.
    CFLayoutTag tag(CFLayoutTag::PAGE);
    tag.Set(U("Std"));
    bb()->ActivateLayout(&tag);
    EXPECT_EQ(bb()->cpCurrentPageLayout, kept);
    EXPECT_EQ(bb()->cbOwnsCurrentPageLayout, 0);

    // An unfinished layout style that is in force is kept alive when dropped.
    CFLayoutTag* unfinished = bb()->StartLayoutStyle(CFBlackBox::PAGE, U("Draft"), nullptr);
    bb()->ActivateLayout(unfinished);
    ASSERT_EQ(bb()->cpCurrentPageLayout, unfinished);
    // The argument 0 drops the style, which would normally delete it. As it is in force, ownership
    // passes to the black box instead, and its values and name stay usable.
    bb()->EndLayoutStyle(0);
    EXPECT_EQ(bb()->cpCurrentPageLayout, unfinished);
    EXPECT_EQ(bb()->cbOwnsCurrentPageLayout, 1);
    EXPECT_EQ(Str(bb()->cpCurrentPageLayout->GetTagName()), "Draft");
    // The black box frees it with itself (the sanitizer build checks).
}

// At the end of the test both the layout list and cpCurrentPageLayout point to the same object.
// The ownership flag keeps the destructor from freeing it through both.
TEST(PageLayoutOwnershipTest, DestroyingTheBlackBoxWithAKeptLayoutInForce) {
    bbfake::Conversion conv;
    conv.bb->StartLayoutStyle(CFBlackBox::PAGE, U("Std"), nullptr);
    conv.bb->EndLayoutStyle(1);
    CFLayoutTag tag(CFLayoutTag::PAGE);
    tag.Set(U("Std"));
    conv.bb->ActivateLayout(&tag);
    ASSERT_NE(conv.bb->cpCurrentPageLayout, nullptr);
    // Freed once, by the layout list.
}

// ---- header and footer streams --------------------------------------------------

class HeaderStreamTest : public LayoutStreamTest {
protected:
    // The page layout in force, named "Page1", with texts for its right
    // page's header and footer.
    CFPageLayout* CurrentLayout() {
        // The layout is made by the black box and owned by it. The header gets a content name and
        // a layout name but the footer just a content name, which lets tests compare a frame that
        // exists in the host with one that does not.
        CFPageLayout* layout = bb()->GetCurrentLayout(1);
        layout->Set(U("Page1"));
        layout->GetRightPage()->GetHeader()->SetContentName(U("Head1"));
        layout->GetRightPage()->GetHeader()->SetLayoutName(U("HeadLay1"));
        layout->GetRightPage()->GetFooter()->SetContentName(U("Foot1"));
        return layout;
    }
};

// The header stream writes into the content the page layout already has, so "Head1" is selected
// and nothing is created. Its frame is a copy that carries the names of the page layout, the
// frame's layout and the content.
TEST_F(HeaderStreamTest, HeaderWithoutALayoutNameWritesIntoTheCurrentLayoutsHeader) {
    CurrentLayout();
    CFText* main = StartMain();
    AddString(main, "x");
    // Opening the stream first flushes the text pending in the main body. Were "x" sent after the
    // SELECT lines, it would land in the header.
    CFText* header = bb()->StartTextStream(CFText::kHeaderAll, 0, 0, nullptr, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Trace(), (Lines{"    TEXT \"x\"", "    SELECT 84", "      SELECT 18 \"Head1\""}));
    EXPECT_EQ(Str(header->cpContentName), "Head1");
    CFFrame* frame = FrameOf(header);
    EXPECT_EQ(Str(frame->GetPageLayout()), "Page1");
    EXPECT_EQ(Str(frame->GetLayoutName()), "HeadLay1");
    EXPECT_EQ(Str(frame->GetContentName()), "Head1");
    EXPECT_EQ(frame->GetFrameType(), CFFrame::HEAD);

    conv.host.ClearTrace();
    AddString(header, "Page");
    // Ending the header closes the two levels it opened and returns to the main body, whose own
    // two levels stay selected.
    EXPECT_EQ(bb()->EndTextStream(), main);
    // The unchanged header frame sends nothing of its own.
    EXPECT_EQ(Trace(), (Lines{"        TEXT \"Page\"", "        DESELECT", "      DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 2);
    bb()->EndTextStream();
}

// The header frame belongs to a layout the host already has, so it is written there by name and no
// new layout is created.
TEST_F(HeaderStreamTest, HeaderFrameChangedByTheFilterIsSentIntoItsLayoutAtTheEnd) {
    CFPageLayout* layout = CurrentLayout();
    StartMain();
    CFText* header = bb()->StartTextStream(CFText::kHeaderAll, 0, 0, nullptr, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(FrameOf(header)->ChangeOn(), 0);  // a copy of the layout's frame
    // Changing the length marks the stream's copy as changed, which makes the end of the stream
    // send it.
    FrameOf(header)->SetLength(900000);
    conv.host.ClearTrace();
    bb()->EndTextStream();
    ASSERT_GE(Trace().size(), 5u);
    // The header's content is left first, and the frame is sent while the stream's outer 84 level
    // is still open. This explains the second SELECT 84 nested in it and the three DESELECT lines
    // at the end.
    EXPECT_EQ(Trace()[0], "        DESELECT");
    EXPECT_EQ(Trace()[1], "      SELECT 84");
    EXPECT_EQ(Trace()[2], "        SELECT 6 \"HeadLay1\"");
    EXPECT_EQ(Trace()[3], "          SETPROP 124 0");
    EXPECT_EQ(Lines(Trace().end() - 3, Trace().end()),
              (Lines{"          DESELECT", "        DESELECT", "      DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 2);
    // The layout's own frame is left as it was.
    EXPECT_NE(layout->GetRightPage()->GetHeader()->GetLength(), 900000);

    // A footer whose layout the page layout has not made in the host yet
    // is not sent anywhere.
    CFText* footer = bb()->StartTextStream(CFText::kFooterAll, 0, 0, nullptr, 0);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(Str(footer->cpContentName), "Foot1");
    // The same change as for the header. The footer has no layout name, so there is no object in
    // the host to select, and the end closes just the stream's own two levels.
    FrameOf(footer)->SetLength(900000);
    conv.host.ClearTrace();
    bb()->EndTextStream();
    EXPECT_EQ(Trace(), (Lines{"        DESELECT", "      DESELECT"}));
    bb()->EndTextStream();
    EXPECT_EQ(conv.host.Depth(), 0);
}

// A layout name given to StartTextStream takes precedence over the layout in force: the header
// goes into "StdHead" although "Page1" is current and has "Head1".
TEST_F(HeaderStreamTest, HeaderWithALayoutNameUsesTheKeptLayout) {
    CurrentLayout();
    CFPageLayout* kept = KeepPageStyle("Std");
    kept->GetRightPage()->GetHeader()->SetContentName(U("StdHead"));
    StartMain();
    CFText* header = bb()->StartTextStream(CFText::kHeaderRight, 0, 0, U("Std"), 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Str(header->cpContentName), "StdHead");
    EXPECT_EQ(Str(FrameOf(header)->GetPageLayout()), "Std");
    bb()->EndTextStream();

    // A name that is no kept page layout gives no stream.
    bb()->StartLayoutStyle(CFBlackBox::FRAME, U("Box"), nullptr);
    bb()->EndLayoutStyle(1);
    // One name is unknown and the other belongs to a frame style. Both are refused before anything
    // is sent, and the current stream stays as it was.
    for (const char* name : {"Missing", "Box"}) {
        CFText* before = bb()->GetCurrentTextStream();
        conv.host.ClearTrace();
        EXPECT_EQ(bb()->StartTextStream(CFText::kHeaderAll, 0, 0, U(name), 0), nullptr) << name;
        EXPECT_EQ(bb()->GetCurrentTextStream(), before);
        EXPECT_TRUE(Trace().empty()) << name;
    }
    bb()->EndTextStream();
    EXPECT_EQ(conv.host.Depth(), 0);
}

// A header stream does not make a page layout by itself. Callers must have one in force, or name
// one, and be ready for null.
TEST_F(HeaderStreamTest, NoPageLayoutNoHeaderStream) {
    StartMain();
    EXPECT_EQ(bb()->StartTextStream(CFText::kHeaderAll, 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(bb()->StartTextStream(CFText::kFooterLeft, 0, 0, nullptr, 0), nullptr);
    EXPECT_TRUE(Trace().empty());
    bb()->EndTextStream();
}

TEST_F(HeaderStreamTest, HeaderTheLayoutHasNoTextForGetsANewContent) {
    CFPageLayout* layout = bb()->GetCurrentLayout(1);
    layout->Set(U("Page1"));
    StartMain();
    CFText* header = bb()->StartTextStream(CFText::kHeaderAll, 0, 0, nullptr, 0);
    ASSERT_NE(header, nullptr);
    // The content is created at the main body's level and then selected like an existing one.
    // "Text1" went to the main body, so this one is "Text2".
    EXPECT_EQ(Trace(), (Lines{"    CREATE 18 -> \"Text2\"", "    SELECT 84", "      SELECT 18 \"Text2\""}));
    EXPECT_EQ(Str(FrameOf(header)->GetContentName()), "Text2");
    // The layout's own frame is left as it was.
    EXPECT_EQ(layout->GetRightPage()->GetHeader()->GetContentName(), nullptr);
    bb()->EndTextStream();
    bb()->EndTextStream();
    EXPECT_EQ(conv.host.Depth(), 0);
}

// The object lines of a trace: the layout and its pages, headers and
// footers, their texts and the facing-pages property; the page
// properties sent with each page are left out.
Lines Objects(const Lines& trace) {
    static const char* const kKept[] = {"SELECT 6 ",   "SELECT 16",   "SELECT 14",   "SELECT 107", "SELECT 108",
                                        "SETPROP 127", "SETPROP 106", "CREATE 18 ", "SELECT 18 "};
    Lines out;
    for (const std::string& line : trace) {
        const std::string bare = line.substr(line.find_first_not_of(' '));
        for (const char* k : kKept)
            if (bare.compare(0, std::strlen(k), k) == 0) out.push_back(bare);
    }
    return out;
}

// Both pages sent to the host layout "Page1" as it takes facing pages,
// each with its header and footer texts.
Lines FacingPages(const char* rightHead, const char* rightFoot, const Lines& left) {
    Lines out = {"SELECT 6 \"Page1\"", "SETPROP 127 1", "SELECT 16",
                 "SELECT 107",        std::string("SETPROP 106 \"") + rightHead + "\"",
                 "SELECT 108",        std::string("SETPROP 106 \"") + rightFoot + "\"",
                 "SELECT 14"};
    out.insert(out.end(), left.begin(), left.end());
    return out;
}

TEST_F(HeaderStreamTest, FacingHeadersAndFootersMakeTheLeftPage) {
    struct Case {
        uint8_t type;
        bool facing;
        const char* content;  // the model frame's text
    };
    const Case cases[] = {
        {9, false, "Head1"}, {13, false, "Foot1"}, {10, true, "Head1"},
        {14, true, "Foot1"}, {11, true, "LeftHead"}, {15, true, "LeftFoot"},
    };
    for (const Case& c : cases) {
        bbfake::Conversion fresh;
        CFPageLayout* layout = fresh.bb->GetCurrentLayout(1);
        layout->Set(U("Page1"));
        layout->GetRightPage()->GetHeader()->SetContentName(U("Head1"));
        layout->GetRightPage()->GetFooter()->SetContentName(U("Foot1"));
        // The left page the stream makes is given its texts as it is made.
        CFText* main = fresh.bb->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        ASSERT_NE(main, nullptr);
        if (c.type == 11 || c.type == 15) {
            ASSERT_TRUE(layout->InitLeftFacingPage());
            layout->cAllPages = 1;  // as if the left page were not in use yet
            layout->GetLeftPage()->GetHeader()->SetContentName(U("LeftHead"));
            layout->GetLeftPage()->GetFooter()->SetContentName(U("LeftFoot"));
        }
        fresh.host.ClearTrace();
        CFText* stream = fresh.bb->StartTextStream(c.type, 0, 0, nullptr, 0);
        ASSERT_NE(stream, nullptr) << int(c.type);
        Lines expected;
        if (c.facing) {
            const bool made = c.type == 11 || c.type == 15;
            expected = FacingPages("Head1", "Foot1",
                                   made ? Lines{"SELECT 107", "SETPROP 106 \"LeftHead\"", "SELECT 108",
                                                "SETPROP 106 \"LeftFoot\""}
                                        : Lines{"SELECT 107", "CREATE 18 -> \"Text2\"", "SETPROP 106 \"Text2\"",
                                                "SELECT 108", "CREATE 18 -> \"Text3\"", "SETPROP 106 \"Text3\""});
        }
        expected.push_back(std::string("SELECT 18 \"") + c.content + "\"");
        EXPECT_EQ(Objects(fresh.host.Trace()), expected) << int(c.type);
        EXPECT_EQ(layout->IsAllPages(), c.facing ? 0 : 1) << int(c.type);
        EXPECT_EQ(layout->GetLeftPage() != nullptr, c.facing || c.type == 11 || c.type == 15) << int(c.type);
        fresh.bb->EndTextStream();
        fresh.bb->EndTextStream();
        EXPECT_EQ(fresh.host.Depth(), 0);
    }
}

TEST_F(HeaderStreamTest, LeftHeaderOnALayoutWithoutLeftPageMakesIt) {
    CFPageLayout* layout = CurrentLayout();
    layout->cAllPages = 0;  // not all pages, and still no left page
    StartMain();
    CFText* header = bb()->StartTextStream(CFText::kHeaderLeft, 0, 0, nullptr, 0);
    ASSERT_NE(header, nullptr);
    ASSERT_NE(layout->GetLeftPage(), nullptr);
    // The left page's header and footer get new texts as the page is sent;
    // the stream writes to the header's.
    Lines expected = FacingPages("Head1", "Foot1",
                                 {"SELECT 107", "CREATE 18 -> \"Text2\"", "SETPROP 106 \"Text2\"", "SELECT 108",
                                  "CREATE 18 -> \"Text3\"", "SETPROP 106 \"Text3\""});
    expected.push_back("SELECT 18 \"Text2\"");
    EXPECT_EQ(Objects(Trace()), expected);
    EXPECT_EQ(Str(layout->GetLeftPage()->GetHeader()->GetContentName()), "Text2");
    bb()->EndTextStream();
    bb()->EndTextStream();
}

TEST_F(HeaderStreamTest, LeftHeaderGivesNothingWhenTheLeftPageCannotBeMade) {
    CFPageLayout* layout = CurrentLayout();
    StartMain();
    // The stream is allocated directly, without its host levels, because CreateHeadFootFrame works
    // on the current stream. This must come before the failure is armed, which would otherwise hit
    // the stream and not the left page.
    CFText* stream = bb()->AllocateCurrentTextStream(CFText::kFooterLeft);
    ASSERT_NE(stream, nullptr);
    W16_FailAllocationAfter(1);
    EXPECT_EQ(bb()->CreateHeadFootFrame(layout, CFText::kFooterLeft), nullptr);
    W16_FailAllocationAfter(0);
    EXPECT_EQ(layout->GetLeftPage(), nullptr);
    // After the failure the layout is unchanged and property 127 was not sent, so host and layout
    // still agree that there are no facing pages.
    EXPECT_EQ(layout->IsAllPages(), 1);
    EXPECT_TRUE(Trace().empty());
    bb()->DeleteCurrentTextStream();

    // A right-hand one does without: the right page is there.
    stream = bb()->AllocateCurrentTextStream(CFText::kHeaderRight);
    W16_FailAllocationAfter(1);
    // The failed left page does not matter here, because the header is taken from the right page.
    // The layout is still not switched to facing pages, as the empty trace shows.
    EXPECT_EQ(Str(bb()->CreateHeadFootFrame(layout, CFText::kHeaderRight)), "Head1");
    W16_FailAllocationAfter(0);
    EXPECT_TRUE(Trace().empty());
    bb()->DeleteCurrentTextStream();
    bb()->EndTextStream();
}

TEST_F(HeaderStreamTest, CreateHeadFootFrameRefusesOtherStreamTypes) {
    CFPageLayout* layout = CurrentLayout();
    for (uint8_t type : {1, 12, 17, 22}) {
        // The current stream is a proper header stream, so the refusal depends on the type
        // argument alone.
        bb()->AllocateCurrentTextStream(CFText::kHeaderAll);
        EXPECT_EQ(bb()->CreateHeadFootFrame(layout, type), nullptr) << int(type);
        bb()->DeleteCurrentTextStream();
    }
    // The loop deleted its last stream, so there is no current stream to take the frame and the
    // call gives null.
    EXPECT_EQ(bb()->CreateHeadFootFrame(layout, 9), nullptr);  // no stream
    EXPECT_EQ(bb()->CreateHeadFootFrame(nullptr, 9), nullptr);
    EXPECT_TRUE(Trace().empty());
}

// ---- frame streams ----------------------------------------------------------------

class FrameStreamTest : public LayoutStreamTest {};

// The frame type decides how the host refers to a finished frame: four types are embedded in the
// parent's text, FIXED becomes a root entry, and type 0 is sent without being placed anywhere.
TEST_F(FrameStreamTest, FrameTypesPlaceTheFrameAtTheEnd) {
    struct Case {
        uint16_t option;
        const char* placed;  // the line after the frame is sent
    };
    const Case cases[] = {
        {CFFrame::ANCHORED, "    EMBED \"Text3\""},
        {CFFrame::CHARACTER, "    EMBED \"Text3\""},
        {CFFrame::SAME_PAGE, "    EMBED \"Text3\""},
        {CFFrame::IN_TEXT_VERT, "    EMBED \"Text3\""},
        {CFFrame::FIXED, "      ROOT 6 \"Text3\""},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        bbfake::Conversion fresh;
        CFText* main = fresh.bb->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        fresh.host.ClearTrace();
        CFText* frame = fresh.bb->StartTextStream(CFText::kFrame, 0, c.option, nullptr, 0);
        ASSERT_NE(frame, nullptr) << c.option;
        EXPECT_EQ(fresh.host.Trace(),
                  (Lines{"    CREATE 18 -> \"Text2\"", "    SELECT 84", "      SELECT 18 \"Text2\""}));
        EXPECT_EQ(FrameOf(frame)->GetFrameType(), c.option);
        // The flag is raised while a frame stream is open and is back at 0 once it has ended.
        EXPECT_EQ(fresh.bb->cBlackBoxDemandLoad, 1);
        AddString(frame, "boxed");
        fresh.host.ClearTrace();
        EXPECT_EQ(fresh.bb->EndTextStream(), main);
        const Lines& t = fresh.host.Trace();
        ASSERT_GE(t.size(), 5u) << c.option;
        EXPECT_EQ(t[0], "        TEXT \"boxed\"");
        EXPECT_EQ(t[1], "        DESELECT");
        // The frame layout is created at the foundry level and names its content.
        EXPECT_EQ(t[2], "      SELECT 84");
        // The host numbers its names in order of creation: "Text1" is the main content, "Text2"
        // the frame's content and "Text3" the frame's layout, made when the stream ends.
        EXPECT_EQ(t[3], "        CREATE 6 8 -> \"Text3\"");
        EXPECT_NE(std::find(t.begin(), t.end(), "          SETPROP 106 \"Text2\""), t.end());
        if (c.placed) {
            EXPECT_NE(std::find(t.begin(), t.end(), c.placed), t.end()) << c.option;
        } else {
            for (const std::string& line : t) {
                EXPECT_EQ(line.find("EMBED"), std::string::npos) << line;
                EXPECT_EQ(line.find("ROOT"), std::string::npos) << line;
            }
        }
        // Embedded in the parent after the stream's levels are gone; rooted before.
        if (c.option == CFFrame::FIXED) {
            // The root entry is sent while the stream's 84 level is still selected, so one
            // DESELECT follows it.
            EXPECT_EQ(t[t.size() - 2], c.placed);
        } else if (c.placed) {
            // The embed belongs in the parent's text, so it must wait until the frame's levels are
            // closed; it is the last command.
            EXPECT_EQ(t.back(), c.placed);
        }
        EXPECT_EQ(fresh.bb->cBlackBoxDemandLoad, 0);
        EXPECT_EQ(fresh.host.Depth(), 2);
        fresh.bb->EndTextStream();
        EXPECT_EQ(fresh.host.Depth(), 0);
    }
}

// A repeating frame is attached to a page layout and not embedded in text. The name set on the
// frame is used first, then the layout in force. With neither, the frame is made but not added.
TEST_F(FrameStreamTest, RepeatingFramesAreAddedToTheirPageLayout) {
    struct Case {
        const char* framePageLayout;  // null: none
        bool current;                 // a page layout in force
        const char* selected;         // null: nothing added
    };
    const Case cases[] = {
        {"Odd", true, "Odd"},
        {nullptr, true, "Page1"},
        {nullptr, false, nullptr},
    };
    for (uint16_t type : {CFFrame::REPEAT_ALL, CFFrame::REPEAT_EVEN, CFFrame::REPEAT_ODD}) {
        for (const Case& c : cases) {
            bbfake::Conversion fresh;
            if (c.current) fresh.bb->GetCurrentLayout(1)->Set(U("Page1"));
            fresh.bb->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
            CFText* frame = fresh.bb->StartTextStream(CFText::kFrame, 0, type, nullptr, 0);
            ASSERT_NE(frame, nullptr);
            // No layout called "Odd" is kept in the black box. The name is passed on to the host
            // as it is.
            if (c.framePageLayout) FrameOf(frame)->SetPageLayout(U(c.framePageLayout));
            fresh.host.ClearTrace();
            fresh.bb->EndTextStream();
            const Lines& t = fresh.host.Trace();
            const auto add = std::find(t.begin(), t.end(), "        VERB7 \"Text3\"");
            if (c.selected) {
                // This has to be an ASSERT, because the next two lines read the entries before and
                // after the one found.
                ASSERT_NE(add, t.end()) << type;
                EXPECT_EQ(*(add - 1), std::string("      SELECT 6 \"") + c.selected + "\"");
                EXPECT_EQ(*(add + 1), "        DESELECT");
            } else {
                EXPECT_EQ(add, t.end());
            }
            for (const std::string& line : t) EXPECT_EQ(line.find("EMBED"), std::string::npos);
            EXPECT_EQ(fresh.host.Depth(), 2);
            fresh.bb->EndTextStream();
            EXPECT_EQ(fresh.host.Depth(), 0);
        }
    }
}

TEST_F(FrameStreamTest, FrameWithoutAContentGivesNoStream) {
    CFText* main = StartMain();
    // From here on the host creates objects without returning a name, so the frame's content
    // cannot be selected.
    conv.host.SetCreateGivesName(false);
    EXPECT_EQ(bb()->StartTextStream(CFText::kFrame, 0, CFFrame::ANCHORED, nullptr, 0), nullptr);
    // The failed stream is removed again: the main body is current, the demand-load flag is back
    // at 0 and the depth is still 2, so the caller can go on writing.
    EXPECT_EQ(bb()->GetCurrentTextStream(), main);
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 0);
    EXPECT_EQ(conv.host.Depth(), 2);
    bb()->EndTextStream();
}

}  // namespace
