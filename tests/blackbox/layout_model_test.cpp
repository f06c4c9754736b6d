// Page layouts, headers and footers, comment notes, bookmarks and frames
// imported into the host's document model through the black box: where
// each stream's text ends up and how the document refers to it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/comment_note.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/blackbox/model_import.h"

namespace {

using modeltest::AddText;
using modeltest::U;

// A null name becomes an empty string, so the later checks for empty names also catch a name the
// host did not give. The result is a copy and outlives the stream or layout that owned the bytes.
std::string S(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

// The texts of a content's text fribs, in order.
std::vector<std::string> Texts(const qphost::Host& host, const std::string& content) {
    std::vector<std::string> texts;
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(content);
    // An unknown content gives an empty list, just like a content without text.
    if (!fribs) return texts;
    for (const qphost::Frib& f : *fribs)
        if (f.kind == qphost::FribKind::Text) texts.push_back(f.text);
    return texts;
}

// The fribs of a content that are not text, as "kind name".
std::vector<std::string> Items(const qphost::Host& host, const std::string& content) {
    std::vector<std::string> items;
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(content);
    if (!fribs) return items;
    for (const qphost::Frib& f : *fribs) {
        // The prefixes have fixed lengths that callers rely on to cut out the name: "embed " is
        // six characters and "mark " is five.
        if (f.kind == qphost::FribKind::Embed) items.push_back("embed " + f.text);
        if (f.kind == qphost::FribKind::Mark) items.push_back("mark " + f.text);
    }
    return items;
}

// The string property of the object whose selection path ends in `tail`
// (the paths nest as the objects were selected), or "(none)".
std::string StringAt(const qphost::Host& host, const std::string& tail, uint16_t property) {
    // The first path that ends in the tail and holds a string under the property wins. A matching
    // path without the property, or with a value of another type, does not end the search.
    for (const std::string& path : host.Paths()) {
        if (path.size() < tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0) continue;
        // The tail must begin at a path step. With the tail "6:Lay", a path ending in "/6:Lay"
        // matches, but one ending in "/16:Lay" does not, although its last characters are the
        // same.
        if (path.size() > tail.size() && path[path.size() - tail.size() - 1] != '/') continue;
        const qphost::Value* v = host.Property(path, property);
        if (v && v->type == qphost::Value::Type::String) return v->text;
    }
    return "(none)";
}

bool HasRoot(const qphost::Host& host, uint16_t kind, const std::string& name) {
    for (const qphost::RootEntry& r : host.Roots())
        if (r.kind == kind && r.name == name) return true;
    return false;
}

// The main body with a page layout of its own, sent and in force from the
// start of the document.
CFPageLayout* SendOwnPageLayout(CFText* main) {
    // The order matters. StartLayout makes the layout, SetChangeOn marks it to be sent, SendLayout
    // gets it a name from the host, and SetUseAnonymousLayout points the body's tag at it, so that
    // the next flush puts it in force. The body keeps ownership, so the pointer is good until that
    // stream ends.
    CFPageLayout* page = static_cast<CFPageLayout*>(main->StartLayout(nullptr, 1, 0));
    if (!page) return nullptr;
    page->SetChangeOn();
    main->SendLayout(nullptr);
    main->SetUseAnonymousLayout();
    return page;
}

class LayoutModelTest : public ::testing::Test {
protected:
    // The options have to be complete before the host is constructed, so a lambda called on the
    // spot fills them in.
    qphost::Host host{[] {
        qphost::HostOptions o;
        o.trace = true;
        return o;
    }()};
};

// The header and footer streams are opened while the main body is still open. Each writes into a
// content of its own, and the page layout has to refer to these contents under 107 and 108.
TEST_F(LayoutModelTest, HeaderAndFooterTextsGoIntoThePageLayoutsFrames) {
    std::string layout, header, footer, main;
    const auto failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        CFText* body = bb.StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        ASSERT_NE(body, nullptr);
        // Names are copied out while the stream is open, because the stream object is gone once
        // EndTextStream has run, and the checks come after the conversion.
        main = S(body->cpContentName);
        CFPageLayout* page = SendOwnPageLayout(body);
        ASSERT_NE(page, nullptr);
        layout = S(page->GetLayoutName());
        AddText(body, "Body");
        CFText* h = bb.StartTextStream(CFText::kHeaderAll, 0, 0, nullptr, 0);
        ASSERT_NE(h, nullptr);
        AddText(h, "Head text");
        bb.EndTextStream();
        CFText* f = bb.StartTextStream(CFText::kFooterAll, 0, 0, nullptr, 0);
        ASSERT_NE(f, nullptr);
        AddText(f, "Foot text");
        bb.EndTextStream();
        // The layout in force is the main body's own, whose frames the host named.
        EXPECT_EQ(bb.cpCurrentPageLayout, page);
        // These names must be read before the last EndTextStream: the layout belongs to the main
        // body and is deleted with it.
        header = S(page->GetHeadFootContent(CFText::kHeaderAll));
        footer = S(page->GetHeadFootContent(CFText::kFooterAll));
        bb.EndTextStream();
    });
    // The streamed part is evaluated just when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    ASSERT_FALSE(layout.empty());
    ASSERT_FALSE(header.empty());
    ASSERT_FALSE(footer.empty());
    EXPECT_NE(header, footer);
    EXPECT_TRUE(HasRoot(host, 6, layout));
    EXPECT_EQ(Texts(host, main), (std::vector<std::string>{"Body"}));
    EXPECT_EQ(Texts(host, header), (std::vector<std::string>{"Head text"}));
    EXPECT_EQ(Texts(host, footer), (std::vector<std::string>{"Foot text"}));
    // The layout's header and footer hold those contents.
    EXPECT_EQ(StringAt(host, "6:" + layout + "/107", 106), header) << host.Dump();
    EXPECT_EQ(StringAt(host, "6:" + layout + "/108", 106), footer) << host.Dump();
}

// The first page layout becomes the document's root. One that comes after text is embedded in that
// text instead and given the main content in property 106.
TEST_F(LayoutModelTest, LaterPageLayoutIsPlacedInTheTextAndGivenTheContent) {
    std::string first, second, main;
    const auto failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        CFText* body = bb.StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        ASSERT_NE(body, nullptr);
        main = S(body->cpContentName);
        first = S(SendOwnPageLayout(body)->GetLayoutName());
        AddText(body, "Page one");
        // This flush puts "Page one" and the first layout into the host. The next layout then
        // counts as a later one and is embedded, not made the root.
        body->Send();
        // A new layout of the main body's own, from here on.
        CFPageLayout* next = static_cast<CFPageLayout*>(body->StartLayout(nullptr, 0, 0));
        ASSERT_NE(next, nullptr);
        next->SetOrientation(CFPageLayout::LANDSCAPE, 1);
        body->SendLayout(nullptr);
        body->SetUseAnonymousLayout();
        second = S(next->GetLayoutName());
        AddText(body, "Page two");
        bb.EndTextStream();
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_TRUE(HasRoot(host, 6, first));
    EXPECT_FALSE(HasRoot(host, 6, second));
    // There is one embed, for the second layout: the first is reached through the root and has no
    // place in the text.
    EXPECT_EQ(Items(host, main), (std::vector<std::string>{"embed " + second}));
    EXPECT_EQ(Texts(host, main), (std::vector<std::string>{"Page one", "Page two"}));
    EXPECT_EQ(StringAt(host, "6:" + second, 106), main) << host.Dump();
}

// The note's text goes into a content of its own, and the main body gets an embed of the note
// where the note stream was opened.
TEST_F(LayoutModelTest, CommentNoteIsReferencedWhereItsTextWasMet) {
    std::string note, text, main;
    const auto failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        CFText* body = bb.StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        ASSERT_NE(body, nullptr);
        main = S(body->cpContentName);
        AddText(body, "Before ");
        CFText* n = bb.StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 0);
        ASSERT_NE(n, nullptr);
        // For this stream type cpLocalLayout is a note record, which makes the cast valid. The
        // initials must be set while the stream is open, because ending it deletes the record.
        static_cast<CFCOMMENTNOTE*>(n->cpLocalLayout)->SETINITIALS(U("xy"));
        note = S(n->cpLocalLayout->GetLayoutName());
        text = S(n->cpContentName);
        AddText(n, "A remark");
        // Ending the nested stream makes its parent current again, so "after" can be added to the
        // body.
        EXPECT_EQ(bb.EndTextStream(), body);
        AddText(body, "after");
        bb.EndTextStream();
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    ASSERT_FALSE(note.empty());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(Items(host, main), (std::vector<std::string>{"embed " + note}));
    EXPECT_EQ(Texts(host, main), (std::vector<std::string>{"Before ", "after"}));
    EXPECT_EQ(Texts(host, text), (std::vector<std::string>{"A remark"}));
    EXPECT_EQ(StringAt(host, "17:" + note, 51), "xy") << host.Dump();
}

// A bookmark is sent as two marks around its text, under a name the host gives. The black box
// keeps the link from that host name back to "Intro".
TEST_F(LayoutModelTest, BookmarkIsMarkedAndRegisteredUnderItsName) {
    std::string main, found;
    const auto failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        CFText* body = bb.StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        ASSERT_NE(body, nullptr);
        main = S(body->cpContentName);
        AddText(body, "plain ");
        body->SendBookmark(U("Intro"), CFText::MARK_START);
        AddText(body, "marked");
        body->SendBookmark(U("Intro"), CFText::MARK_END);
        bb.EndTextStream();
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    const std::vector<std::string> items = Items(host, main);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], items[1]);  // start and end of the same host mark
    // Drops the five characters of "mark ", leaving the host's own name for the mark.
    const std::string mark = items[0].substr(5);
    // The registry answers the bookmark's name for the host's mark.
    const auto more = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        uint8_t* name = bb.LookupMarkName(U(mark.c_str()));
        found = S(name);
        // The caller owns the string that LookupMarkName returns. It is freed here, after S has
        // copied it.
        QpFreeString(name);
    });
    EXPECT_TRUE(more.empty()) << more.front();
    EXPECT_EQ(found, "Intro");
}

// The frame has two host names: one for its layout, which the main text embeds, and one for the
// content with its text. Property 106 of the layout links the two.
TEST_F(LayoutModelTest, AnchoredFrameIsPlacedInItsParentAndHoldsItsText) {
    std::string content, main;
    const auto failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        CFText* body = bb.StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        ASSERT_NE(body, nullptr);
        main = S(body->cpContentName);
        AddText(body, "See: ");
        CFText* f = bb.StartTextStream(CFText::kFrame, 0, CFFrame::ANCHORED, nullptr, 0);
        ASSERT_NE(f, nullptr);
        CFFrame* layout = static_cast<CFFrame*>(f->GetLayout());
        // The size is set while the frame stream is open, because ending that stream is what sends
        // the frame.
        layout->SetWidth(2000000);
        layout->SetLength(1000000);
        content = S(f->cpContentName);
        AddText(f, "In a box");
        // The first call ends the frame and places it in the body; the second ends the body.
        bb.EndTextStream();
        bb.EndTextStream();
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    const std::vector<std::string> items = Items(host, main);
    ASSERT_EQ(items.size(), 1u);
    // Drops the six characters of "embed " to get the layout's name.
    const std::string name = items[0].substr(6);
    EXPECT_EQ(Texts(host, content), (std::vector<std::string>{"In a box"}));
    EXPECT_EQ(StringAt(host, "6:" + name, 106), content) << host.Dump();
}

}  // namespace
