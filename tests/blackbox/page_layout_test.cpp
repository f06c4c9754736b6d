// CFPageLayout and CFPage: paper, orientation, facing pages, the page
// border, headers and footers, and the commands of a send and a fetch
// against the fake host's trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/cmd_buff.h"
#include "blackbox/globals.h"
#include "blackbox/page_layout.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_checks.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

// These are 792 and 612 times 65536, the same values as 792 * kPt and 612 * kPt. They are written
// out so that the expected size does not depend on kPt.
constexpr int32_t kLetterLength = 51904512;
constexpr int32_t kLetterWidth = 40108032;

using bbfake::kPt;
using bbfake::S;
using bbfake::Str;
using bbfake::U;
using Answers = bbfake::ScriptedAnswers;

class PageLayoutTest : public bbfake::ConversionTest {
protected:
    // This is the value of the outermost SELECT in a send or a fetch; the expected traces starting
    // with "SELECT 332" rely on it.
    PageLayoutTest() { BBCMDBUFF->cBaseFoundry = 332; }
    void Clear() { conv.host.ClearTrace(); }
    std::string Text() const { return conv.host.TraceText(); }
    // The whole line must match, with its indentation, so a hit also proves the depth of the
    // command. The start index lets a test look for a line after a given SELECT; npos means it was
    // not found.
    size_t Find(const std::string& line, size_t from = 0) const {
        for (size_t i = from; i < Trace().size(); ++i)
            if (Trace()[i] == line) return i;
        return std::string::npos;
    }
};

// ---- construction and paper -------------------------------------------------------

TEST_F(PageLayoutTest, NewLayoutIsOneLetterPage) {
    // Construction must leave the change flags off, even though it sets sizes and margins.
    // Otherwise an untouched layout would look edited.
    CFPageLayout layout;
    EXPECT_EQ(layout.GetLayoutType(), CFLayoutTag::PAGE);
    EXPECT_EQ(layout.IsTag(), 0);
    EXPECT_EQ(layout.GetPaperSize(), CFPageLayout::LETTER);
    EXPECT_EQ(layout.GetOrientation(), CFPageLayout::PORTRAIT);
    EXPECT_EQ(layout.GetStart(), CFPageLayout::LAYSTART_NEXTPAGE);
    EXPECT_EQ(layout.IsAllPages(), 1);
    EXPECT_EQ(layout.IsMirrorImage(), 0);
    // One page serves for all: the right page holds the settings, and a left page exists only
    // after InitLeftFacingPage.
    EXPECT_EQ(layout.GetLeftPage(), nullptr);
    EXPECT_EQ(layout.GetLength(), kLetterLength);
    EXPECT_EQ(layout.GetWidth(), kLetterWidth);
    EXPECT_FALSE(layout.ChangeOn());

    CFPage& page = *layout.GetRightPage();
    EXPECT_EQ(page.cMargins.GetTop(), 72 * kPt);
    EXPECT_EQ(page.cMargins.GetLeft(), 72 * kPt);
    EXPECT_EQ(page.GetBorderPosition(), CFBorderLine::INSIDE);
    EXPECT_EQ(page.IsUseOffset(), 0);
    ASSERT_EQ(page.cColumns.GetNumCols(), 1);
    EXPECT_EQ(page.cColumns.GetColumn(1)->GetGutter(), 792985);

    const CFFrame& header = *page.GetHeader();
    EXPECT_EQ(header.GetFrameType(), CFFrame::HEAD);
    EXPECT_EQ(header.GetLength(), 72 * kPt);
    EXPECT_EQ(header.GetWidth(), kLetterWidth);
    EXPECT_EQ(header.cMargins.GetLeft(), 72 * kPt);
    EXPECT_EQ(header.cMargins.GetRight(), 72 * kPt);
    // Header and footer mirror each other: the large margin is the header's top and the footer's
    // bottom, the small one lies on the side towards the body.
    EXPECT_EQ(header.cMargins.GetTop(), 2595225);
    EXPECT_EQ(header.cMargins.GetBottom(), 235929);
    const CFFrame& footer = *page.GetFooter();
    EXPECT_EQ(footer.GetFrameType(), CFFrame::FOOT);
    EXPECT_EQ(footer.GetLength(), 72 * kPt);
    EXPECT_EQ(footer.cMargins.GetTop(), 235929);
    EXPECT_EQ(footer.cMargins.GetBottom(), 2595225);
    EXPECT_FALSE(page.GetHeader()->ChangeOn());
    EXPECT_FALSE(page.GetFooter()->ChangeOn());
}

TEST_F(PageLayoutTest, PaperSizesInBothOrientations) {
    // The sides are named by their size, not as width and length, because the orientation decides
    // which is which.
    struct Case {
        CFPageLayout::paper paper;
        int32_t narrow, longSide;
    };
    const Case cases[] = {{CFPageLayout::LETTER, 40108032, 51904512}, {CFPageLayout::LEGAL, 40108032, 66060288},
                          {CFPageLayout::A3, 55174758, 78020608},     {CFPageLayout::A4, 39010304, 55174758},
                          {CFPageLayout::A5, 27495628, 39010304},     {CFPageLayout::B5, 32695910, 46442086}};
    for (const Case& c : cases) {
        for (CFPageLayout::pageorient o : {CFPageLayout::PORTRAIT, CFPageLayout::LANDSCAPE}) {
            CFPageLayout layout;
            // The orientation is set without swapping and its change flag cleared, so the flag
            // checked below can come only from SetPaperSize.
            layout.SetOrientation(o, 0);
            layout.SetChangeOff();
            layout.SetPaperSize(c.paper);
            EXPECT_EQ(layout.GetPaperSize(), c.paper) << c.paper;
            const bool landscape = o == CFPageLayout::LANDSCAPE;
            EXPECT_EQ(layout.GetWidth(), landscape ? c.longSide : c.narrow) << c.paper << " " << o;
            EXPECT_EQ(layout.GetLength(), landscape ? c.narrow : c.longSide) << c.paper << " " << o;
            // Portrait letter is what a new layout already has, so nothing changes. Landscape
            // letter does change it, since the sides were not swapped before: the width goes from
            // 612 to 792 points.
            EXPECT_EQ(layout.ChangeOn() != 0, c.paper != CFPageLayout::LETTER || landscape) << c.paper << " " << o;

            // The size finds its paper again.
            CFPageLayout found;
            found.SetOrientation(o, 0);
            // The orientation has to be set before the size, because the search takes it into
            // account.
            found.SetPaperSize(layout.GetLength(), layout.GetWidth());
            EXPECT_EQ(found.GetPaperSize(), c.paper) << c.paper << " " << o;
        }
    }
    // A4 in landscape, in so many numbers.
    CFPageLayout a4;
    a4.SetOrientation(CFPageLayout::LANDSCAPE, 0);
    a4.SetPaperSize(CFPageLayout::A4);
    EXPECT_EQ(a4.GetWidth(), 55174758);
    EXPECT_EQ(a4.GetLength(), 39010304);

    // Custom paper only records itself.
    CFPageLayout custom;
    custom.SetPaperSize(CFPageLayout::CUSTOM);
    EXPECT_EQ(custom.GetPaperSize(), CFPageLayout::CUSTOM);
    // Custom paper has no size of its own, so the old sides stay, but the change of paper still
    // raises the flag.
    EXPECT_EQ(custom.GetWidth(), kLetterWidth);
    EXPECT_TRUE(custom.ChangeOn());
}

TEST_F(PageLayoutTest, PaperFromASize) {
    struct Case {
        int32_t length, width;
        CFPageLayout::pageorient orientation;
        CFPageLayout::paper paper;
    };
    // The match is exact: an A4 width one unit larger gives CUSTOM. Portrait accepts only the long
    // side as length, so 612 by 792 is CUSTOM there, while landscape finds LETTER with the sides
    // in either order.
    const Case cases[] = {
        {792 * kPt, 612 * kPt, CFPageLayout::PORTRAIT, CFPageLayout::LETTER},
        {612 * kPt, 792 * kPt, CFPageLayout::PORTRAIT, CFPageLayout::CUSTOM},
        {612 * kPt, 792 * kPt, CFPageLayout::LANDSCAPE, CFPageLayout::LETTER},
        {792 * kPt, 612 * kPt, CFPageLayout::LANDSCAPE, CFPageLayout::LETTER},
        {55174758, 39010304, CFPageLayout::PORTRAIT, CFPageLayout::A4},
        {55174758, 39010305, CFPageLayout::PORTRAIT, CFPageLayout::CUSTOM},
        {0, 0, CFPageLayout::PORTRAIT, CFPageLayout::CUSTOM},
    };
    for (const Case& c : cases) {
        CFPageLayout layout;
        layout.SetOrientation(c.orientation, 0);
        layout.SetPaperSize(c.length, c.width);
        EXPECT_EQ(layout.GetPaperSize(), c.paper) << c.length << " " << c.width << " " << c.orientation;
    }
}

TEST_F(PageLayoutTest, LengthWidthAndOrientation) {
    CFPageLayout layout;
    ASSERT_EQ(layout.InitLeftFacingPage(), 1);
    layout.SetChangeOff();

    // Setting the width it already has must not turn the paper into CUSTOM or raise the change
    // flag.
    layout.SetWidth(kLetterWidth);
    EXPECT_EQ(layout.GetPaperSize(), CFPageLayout::LETTER);
    EXPECT_FALSE(layout.ChangeOn());

    // A single side set to a new value no longer fits the named paper, so the paper becomes
    // CUSTOM. The left page has its own copy of the size and must be kept in step.
    layout.SetWidth(500 * kPt);
    EXPECT_EQ(layout.GetPaperSize(), CFPageLayout::CUSTOM);
    EXPECT_TRUE(layout.ChangeOn());
    EXPECT_EQ(layout.GetLeftPage()->GetWidth(), 500 * kPt) << "the left page follows";
    layout.SetLength(700 * kPt);
    EXPECT_EQ(layout.GetLeftPage()->GetLength(), 700 * kPt);

    // A change of orientation with swap exchanges the sides and keeps the paper.
    CFPageLayout a4;
    a4.SetPaperSize(CFPageLayout::A4);
    a4.SetChangeOff();
    // The second argument asks for the swap: 39010304 wide by 55174758 long becomes 55174758 wide
    // by 39010304 long.
    a4.SetOrientation(CFPageLayout::LANDSCAPE, 1);
    EXPECT_TRUE(a4.ChangeOn());
    EXPECT_EQ(a4.GetPaperSize(), CFPageLayout::A4);
    EXPECT_EQ(a4.GetWidth(), 55174758);
    EXPECT_EQ(a4.GetLength(), 39010304);
    // The same orientation again changes nothing.
    a4.SetChangeOff();
    // The swap depends on a real change of orientation; swapping on each call would turn the page
    // back to portrait sides here.
    a4.SetOrientation(CFPageLayout::LANDSCAPE, 1);
    EXPECT_FALSE(a4.ChangeOn());
    EXPECT_EQ(a4.GetWidth(), 55174758);
    // Without swap only the orientation changes.
    a4.SetOrientation(CFPageLayout::PORTRAIT, 0);
    EXPECT_EQ(a4.GetOrientation(), CFPageLayout::PORTRAIT);
    EXPECT_EQ(a4.GetWidth(), 55174758);
    EXPECT_TRUE(a4.ChangeOn());

    // Start and the start-second flags mark changes when they differ.
    CFPageLayout flags;
    // These are the values of a new layout, so setting them again must leave the flag off.
    flags.SetStart(CFPageLayout::LAYSTART_NEXTPAGE);
    flags.SetHeaderStartSecond(0);
    flags.SetFooterStartSecond(0);
    EXPECT_FALSE(flags.ChangeOn());
    flags.SetStart(CFPageLayout::LAYSTART_NEXTODDPAGE);
    EXPECT_TRUE(flags.ChangeOn());
    flags.SetChangeOff();
    flags.SetFooterStartSecond(1);
    EXPECT_TRUE(flags.ChangeOn());
    EXPECT_EQ(flags.IsFooterStartSecond(), 1);
}

TEST_F(PageLayoutTest, FacingPagesSetAndReset) {
    CFPageLayout layout;
    // The length is changed before the left page is made, to show that the new page takes the
    // layout's current size and not the letter default.
    layout.SetLength(700 * kPt);
    ASSERT_EQ(layout.InitLeftFacingPage(), 1);
    ASSERT_NE(layout.GetLeftPage(), nullptr);
    EXPECT_EQ(layout.GetLeftPage()->GetLength(), 700 * kPt);
    EXPECT_EQ(layout.GetLeftPage()->GetWidth(), kLetterWidth);
    EXPECT_EQ(layout.IsAllPages(), 0);
    CFPage* left = layout.GetLeftPage();
    // A second call reports success but keeps the existing page, so pointers to it stay good and
    // its settings are not lost.
    EXPECT_EQ(layout.InitLeftFacingPage(), 1);
    EXPECT_EQ(layout.GetLeftPage(), left) << "made once";

    layout.SetStart(CFPageLayout::LAYSTART_NEXTEVENPAGE);
    layout.SetOrientation(CFPageLayout::LANDSCAPE, 0);
    layout.SetPaperSize(CFPageLayout::A5);
    layout.SetHeaderStartSecond(1);
    // Without a name, Set puts paper, orientation, the start-second flags and the single page back
    // to their defaults, but leaves the start alone.
    layout.Set();  // the left page is deleted, not leaked
    EXPECT_EQ(layout.GetLeftPage(), nullptr);
    EXPECT_EQ(layout.IsAllPages(), 1);
    EXPECT_EQ(layout.GetPaperSize(), CFPageLayout::LETTER);
    EXPECT_EQ(layout.GetOrientation(), CFPageLayout::PORTRAIT);
    EXPECT_EQ(layout.IsHeaderStartSecond(), 0);
    EXPECT_EQ(layout.GetStart(), CFPageLayout::LAYSTART_NEXTEVENPAGE) << "the start is kept";

    layout.InitLeftFacingPage();
    layout.Reset();
    EXPECT_EQ(layout.GetLeftPage(), nullptr);

    // Out of memory: still one page for all.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(layout.InitLeftFacingPage(), 0);
    W16_FailAllocationAfter(0);
    EXPECT_EQ(layout.GetLeftPage(), nullptr);
    EXPECT_EQ(layout.IsAllPages(), 1);
}

TEST_F(PageLayoutTest, HeadFootNamesByStreamType) {
    CFPageLayout layout;
    CFPage& right = *layout.GetRightPage();
    right.GetHeader()->SetContentName(S("RH"));
    right.GetHeader()->SetLayoutName(S("RHL"));
    right.GetFooter()->SetContentName(S("RF"));
    right.GetFooter()->SetLayoutName(S("RFL"));
    struct Case {
        uint8_t type;
        const char* content;
        const char* layout;
    };
    // Types 9 and 10 both read the right page's header, 13 and 14 its footer. Types 11 and 15
    // belong to the left page and give null until there is one; types without a frame give null
    // too.
    const Case one[] = {{9, "RH", "RHL"},  {10, "RH", "RHL"}, {11, nullptr, nullptr}, {12, nullptr, nullptr},
                        {13, "RF", "RFL"}, {14, "RF", "RFL"}, {15, nullptr, nullptr}, {1, nullptr, nullptr},
                        {22, nullptr, nullptr}};
    for (const Case& c : one) {
        EXPECT_EQ(Str(layout.GetHeadFootContent(c.type)), c.content ? c.content : "(null)") << int(c.type);
        EXPECT_EQ(Str(layout.GetHeadFootLayout(c.type)), c.layout ? c.layout : "(null)") << int(c.type);
    }
    layout.InitLeftFacingPage();
    layout.GetLeftPage()->GetHeader()->SetContentName(S("LH"));
    layout.GetLeftPage()->GetFooter()->SetLayoutName(S("LFL"));
    EXPECT_EQ(Str(layout.GetHeadFootContent(11)), "LH");
    // Only the layout name of the left footer was set, so its content is still null. The two names
    // are independent.
    EXPECT_EQ(layout.GetHeadFootContent(15), nullptr);
    EXPECT_EQ(Str(layout.GetHeadFootLayout(15)), "LFL");
    // Type 12 stays null even with a left page; it does not fall back to the left header that type
    // 11 reads.
    EXPECT_EQ(layout.GetHeadFootContent(12), nullptr);
    EXPECT_EQ(layout.GetHeadFootFrame(11), layout.GetLeftPage()->GetHeader());
}

TEST_F(PageLayoutTest, MarkPageLayoutChange) {
    // Both flags drop the layout names, so a later send cannot reuse the old header and footer
    // layouts. Flag 0 keeps the content names, and with them the texts; flag 1 drops those as
    // well.
    for (int16_t flag : {int16_t{0}, int16_t{1}}) {
        CFPageLayout layout;
        layout.InitLeftFacingPage();
        for (CFPage* page : {layout.GetRightPage(), layout.GetLeftPage()}) {
            page->GetHeader()->SetLayoutName(S("HL"));
            page->GetHeader()->SetContentName(S("HC"));
            page->GetFooter()->SetLayoutName(S("FL"));
            page->GetFooter()->SetContentName(S("FC"));
        }
        // Setting the names may have raised change flags, so they are cleared to make sure the
        // ones checked below come from MarkPageLayoutChange.
        layout.SetChangeOff();
        layout.MarkPageLayoutChange(flag);
        EXPECT_TRUE(layout.ChangeOn());
        for (CFPage* page : {layout.GetRightPage(), layout.GetLeftPage()}) {
            EXPECT_TRUE(page->ChangeOn());
            // The margins are marked on both pages too, not only the layout and the page itself.
            EXPECT_TRUE(page->cMargins.ChangeOn());
            EXPECT_EQ(page->GetHeader()->GetLayoutName(), nullptr);
            EXPECT_EQ(page->GetFooter()->GetLayoutName(), nullptr);
            EXPECT_EQ(page->GetHeader()->GetContentName() == nullptr, flag == 1);
            EXPECT_EQ(page->GetFooter()->GetContentName() == nullptr, flag == 1);
        }
    }
}

TEST_F(PageLayoutTest, Assignment) {
    CFPageLayout from;
    from.Set(S("Chapter"));
    from.SetOrientation(CFPageLayout::LANDSCAPE, 1);
    from.SetPaperSize(CFPageLayout::LEGAL);
    from.SetStart(CFPageLayout::LAYSTART_THISPAGE);
    from.SetFooterStartSecond(1);
    from.InitLeftFacingPage();
    from.GetLeftPage()->cMargins.SetLeft(5 * kPt);
    from.GetLeftPage()->SetBorderPosition(CFBorderLine::MID);
    from.GetRightPage()->cMargins.SetTop(9 * kPt);
    from.GetRightPage()->SetBorderOffset(3);
    from.GetRightPage()->GetHeader()->SetContentName(S("Text4"));

    CFPageLayout to;
    // The target starts with a left page of its own, so the assignment has to deal with an
    // existing page as well as copy the source's.
    to.InitLeftFacingPage();
    to = from;
    EXPECT_EQ(Str(to.Get()), "Chapter");
    EXPECT_EQ(to.GetOrientation(), CFPageLayout::LANDSCAPE);
    EXPECT_EQ(to.GetPaperSize(), CFPageLayout::LEGAL);
    EXPECT_EQ(to.GetStart(), CFPageLayout::LAYSTART_THISPAGE);
    EXPECT_EQ(to.IsFooterStartSecond(), 1);
    EXPECT_EQ(to.IsAllPages(), 0);
    // Legal paper in landscape: the long side, 66060288, is the width.
    EXPECT_EQ(to.GetWidth(), 66060288);
    EXPECT_EQ(to.GetRightPage()->cMargins.GetTop(), 9 * kPt);
    EXPECT_EQ(to.GetRightPage()->GetBorderOffset(), 3);
    // Setting the offset on the source raised its flag. The copy gets the offset 3 but not the
    // flag.
    EXPECT_EQ(to.GetRightPage()->IsUseOffset(), 0) << "the offset flag is not copied";
    EXPECT_EQ(to.GetRightPage()->GetHeader()->GetContentName(), nullptr) << "frames are not copied";
    ASSERT_NE(to.GetLeftPage(), nullptr);
    // The left page is a deep copy. Sharing the pointer would leave two layouts owning one page.
    EXPECT_NE(to.GetLeftPage(), from.GetLeftPage());
    EXPECT_EQ(to.GetLeftPage()->cMargins.GetLeft(), 5 * kPt);
    EXPECT_EQ(to.GetLeftPage()->GetBorderPosition(), CFBorderLine::MID);
    EXPECT_EQ(to.GetLeftPage()->GetLength(), from.GetLeftPage()->GetLength());

    CFPageLayout one;
    // A source with one page and no name removes the target's left page and its name instead of
    // leaving the old ones.
    to = one;
    EXPECT_EQ(to.GetLeftPage(), nullptr);
    EXPECT_EQ(to.Get(), nullptr);
}

TEST_F(PageLayoutTest, PageSettersAndHeaderLayouts) {
    // The constructor takes the length first and then the width.
    CFPage page(100 * kPt, 80 * kPt);
    EXPECT_FALSE(page.ChangeOn());
    // Setters given the present value leave the flag off; border position 0 is what a new page
    // has.
    page.SetLength(100 * kPt);
    page.SetWidth(80 * kPt);
    page.SetBorderPosition(0);
    EXPECT_FALSE(page.ChangeOn());
    page.SetBorderPosition(75);
    EXPECT_TRUE(page.ChangeOn());
    page.SetChangeOff();
    page.cColumns.SetColumns(2, 0);
    EXPECT_TRUE(page.ChangeOn()) << "the columns count";
    page.SetChangeOff();

    // The order is top, bottom, left, right, as the checks below show: the header height comes
    // from 10 and the footer height from 20.
    page.cMargins.Set(10 * kPt, 20 * kPt, 30 * kPt, 40 * kPt);
    // The header takes its height from the top margin, its width from the page and its side
    // margins from the page's. This derived update leaves the frame unmarked, so it does not count
    // as an edit of the header.
    page.UpdateHeaderLayout();
    page.UpdateFooterLayout();
    const CFFrame& h = *page.GetHeader();
    EXPECT_EQ(h.GetLength(), 10 * kPt);
    EXPECT_EQ(h.GetWidth(), 80 * kPt);
    EXPECT_EQ(h.cMargins.GetLeft(), 30 * kPt);
    EXPECT_EQ(h.cMargins.GetRight(), 40 * kPt);
    EXPECT_FALSE(page.GetHeader()->ChangeOn());
    const CFFrame& f = *page.GetFooter();
    EXPECT_EQ(f.GetLength(), 20 * kPt);
    EXPECT_EQ(f.cMargins.GetRight(), 40 * kPt);
    EXPECT_FALSE(page.GetFooter()->ChangeOn());

    CFPage copy(1, 1);
    // This raises the offset flag on the copy, while the source's flag is set to 0 below. The
    // assignment must bring the source's offset but leave the target's flag at 1.
    copy.SetBorderOffset(77);
    page.SetUseOffset(0);
    copy = page;
    EXPECT_EQ(copy.GetLength(), 100 * kPt);
    EXPECT_EQ(copy.GetBorderPosition(), 75);
    EXPECT_EQ(copy.GetBorderOffset(), page.GetBorderOffset());
    EXPECT_EQ(copy.IsUseOffset(), 1) << "kept";
    EXPECT_EQ(copy.cColumns.GetNumCols(), 2);
    EXPECT_EQ(copy.cMargins.GetBottom(), 20 * kPt);
    EXPECT_EQ(copy.GetHeader()->GetLength(), 72 * kPt) << "the frames are not copied";
}

// ---- Send -------------------------------------------------------------------------

// The commands of one default page of a layout, at the given depth.
Lines DefaultPage(int depth, const std::string& header, const std::string& footer) {
    // The trace indents two spaces for each level, so the prefixes for the nested levels follow
    // from the depth.
    const std::string in(static_cast<size_t>(2 * depth), ' ');
    const std::string in1 = in + "  ", in2 = in + "    ", in3 = in + "      ";
    // The value 468 * kPt inside 43 is the page width less the side margins, 612 - 72 - 72. The
    // offset in 484 equals the top margin of 72 points, because the border is at INSIDE. The
    // header comes before the footer, so it gets the earlier text name; each new text is created
    // first and then attached with property 106.
    return {in + "SETPROP 134 0",
            in + "SETPROP 86 1",
            in + "SELECT 43 1",
            in1 + "SETPROP 11 " + U(468 * kPt),
            in1 + "DESELECT",
            in + "SELECT 125",
            in1 + "SELECT 383",
            in2 + "SETPROP 100 0",
            in2 + "SETPROP 42 20",
            in2 + "SETPROP 11 0L",
            in2 + "DESELECT",
            in1 + "DESELECT",
            in + "SETPROP 484 " + U(72 * kPt),
            in + "SETPROP 107 1",
            in + "SELECT 107",
            in1 + "GETPROP 29 -> 29",
            in1 + "SELECT 1",
            in2 + "SELECT 332",
            in3 + "CREATE 18 -> \"" + header + "\"",
            in3 + "DESELECT",
            in2 + "DESELECT",
            in1 + "SETPROP 106 \"" + header + "\"",
            in1 + "DESELECT",
            in + "SETPROP 108 1",
            in + "SELECT 108",
            in1 + "GETPROP 29 -> 29",
            in1 + "SELECT 1",
            in2 + "SELECT 332",
            in3 + "CREATE 18 -> \"" + footer + "\"",
            in3 + "DESELECT",
            in2 + "DESELECT",
            in1 + "SETPROP 106 \"" + footer + "\"",
            in1 + "DESELECT"};
}

TEST_F(PageLayoutTest, SendOneLetterPage) {
    CFPageLayout layout;
    layout.Send();
    Lines expected = {"SELECT 332",        "  CREATE 6 7 -> \"Text1\"", "  SELECT 6 \"Text1\"",
                      "    SETPROP 124 0", "    SETPROP 40 0",          "    SETPROP 12 " + U(kLetterLength),
                      "    SETPROP 11 " + U(kLetterWidth), "    SELECT 603", "      SETPROP 231 1",
                      "      DESELECT"};
    // With one page for all, the page's commands stand directly in the layout at depth 2, with no
    // SELECT 16 or 14 around them.
    const Lines page = DefaultPage(2, "Text2", "Text3");
    expected.insert(expected.end(), page.begin(), page.end());
    expected.push_back("    DESELECT");
    expected.push_back("  DESELECT");
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(Str(layout.GetLayoutName()), "Text1");
    // The send stores the names the host gave in the frames, which is how the content becomes
    // known to the caller and to the next send.
    EXPECT_EQ(Str(layout.GetHeadFootContent(9)), "Text2");
    EXPECT_EQ(Str(layout.GetHeadFootContent(13)), "Text3");

    // Sent again, the frames keep their texts.
    Clear();
    layout.Send();
    // The frames have content names now, so no text is created a second time, but the existing one
    // is still attached.
    EXPECT_EQ(Text().find("CREATE 18"), std::string::npos) << Text();
    EXPECT_NE(Find("      SETPROP 106 \"Text2\""), std::string::npos) << Text();
}

TEST_F(PageLayoutTest, SendFacingPagesRightFirst) {
    // A base other than the fixture's 332 shows that the first SELECT follows this setting.
    BBCMDBUFF->cBaseFoundry = 84;
    CFPageLayout layout;
    layout.Set(S("Book"));
    layout.SetOrientation(CFPageLayout::LANDSCAPE, 1);
    layout.SetStart(CFPageLayout::LAYSTART_NEXTODDPAGE);
    layout.InitLeftFacingPage();
    layout.GetLeftPage()->cMargins.SetLeft(36 * kPt);
    layout.Send();
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 10u);
    EXPECT_EQ(t[0], "SELECT 84");
    EXPECT_EQ(t[1], "  CREATE 6 7 -> \"Text1\"");
    EXPECT_EQ(t[2], "  SELECT 6 \"Text1\"");
    EXPECT_EQ(t[3], "    SETPROP 9 \"Book\"");
    EXPECT_EQ(t[4], "    SETPROP 124 0");
    EXPECT_EQ(t[5], "    SETPROP 40 1");
    // The swap to landscape makes the letter width the length, so property 12 carries the smaller
    // number and property 11 the larger.
    EXPECT_EQ(t[6], "    SETPROP 12 " + U(kLetterWidth));
    EXPECT_EQ(t[7], "    SETPROP 11 " + U(kLetterLength));
    EXPECT_EQ(t[9], "      SETPROP 231 3");
    const size_t facing = Find("    SETPROP 127 1");
    const size_t right = Find("    SELECT 16");
    const size_t left = Find("    SELECT 14");
    ASSERT_NE(facing, std::string::npos) << Text();
    ASSERT_NE(right, std::string::npos);
    ASSERT_NE(left, std::string::npos);
    // The facing setting has to come before the pages, and the right page before the left. The
    // order also decides the names: "Text2" and "Text3" go to the right page's header and footer,
    // "Text4" and "Text5" to the left's.
    EXPECT_LT(facing, right);
    EXPECT_LT(right, left);
    // Each page inside its own object; the left one sends its margin.
    EXPECT_EQ(Find("      SETPROP 484 " + U(72 * kPt), right), right + 13) << Text();
    // A changed margin is sent ahead of the other page settings, so it is the first line inside
    // the left page's object. The unchanged right page sends none.
    EXPECT_EQ(Find("      SETPROP 14 " + U(36 * kPt)), left + 1) << Text();
    EXPECT_EQ(t[t.size() - 2], "    DESELECT");
    EXPECT_EQ(t.back(), "  DESELECT");
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(Str(layout.GetHeadFootContent(11)), "Text4");
    EXPECT_EQ(Str(layout.GetHeadFootContent(15)), "Text5");
}

TEST_F(PageLayoutTest, SendStyleAndStartValues) {
    CFPageLayout style;
    style.Set(S("Report"));
    style.SetStyle(1);
    // The field is written directly to get a value that is not one of the defined starts.
    style.cStart = static_cast<CFPageLayout::startwhere>(0);
    style.Send();
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 10u);
    EXPECT_EQ(t[1], "  CREATE 9 \"Report\" 7 -> \"Text1\"");
    // A style is selected by its own name, although the host answered "Text1" to the creation.
    EXPECT_EQ(t[2], "  SELECT 6 \"Report\"");
    EXPECT_EQ(t[7], "    SELECT 603");
    EXPECT_EQ(t[8], "      DESELECT") << "a start outside 1-4 is not sent";
}

TEST_F(PageLayoutTest, SendWithoutAHostNameStaysBalanced) {
    conv.host.SetCreateGivesName(false);
    CFPageLayout layout;
    layout.Send();
    // Without a name there is nothing to select, so the settings and pages are left out. The outer
    // selection must still be closed, and the command buffer must not be left skipping what comes
    // next.
    EXPECT_EQ(Trace(), (Lines{"SELECT 332", "  CREATE 6 7", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_FALSE(BBCMDBUFF->IsSkipping());
}

TEST_F(PageLayoutTest, ChangedHeaderFrameIsSentIntoItsObject) {
    CFPageLayout layout;
    CFFrame& header = *layout.GetRightPage()->GetHeader();
    header.SetGrowableDown(1);
    header.cMargins.SetTop(1 * kPt);
    header.SetContentName(S("Head9"));
    layout.Send();
    const size_t select = Find("    SELECT 107");
    ASSERT_NE(select, std::string::npos) << Text();
    // A changed frame sends its own settings as soon as its object is selected, in place of the
    // GETPROP 29 that an unchanged one starts with.
    EXPECT_EQ(Trace()[select + 1], "      SETPROP 124 0");
    EXPECT_NE(Find("      SETPROP 193 3", select), std::string::npos) << Text();
    EXPECT_NE(Find("      SETPROP 106 \"Head9\"", select), std::string::npos);
    // No new text for a header that has one: only the footer's.
    size_t texts = 0;
    for (const std::string& l : Trace())
        if (l.find("CREATE 18") != std::string::npos) ++texts;
    EXPECT_EQ(texts, 1u) << Text();
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(PageLayoutTest, BorderOffsetFromThePosition) {
    struct Case {
        uint16_t position;
        int32_t top, offset;
    };
    // The offset is a share of the top margin: of 72 points, CLOSEIN gives three quarters, 54, MID
    // 36 and CLOSEOUT 18. A position outside the known ones, 60, leaves the stored 1234 alone. For
    // a top of -5 the exact shares are -3.75 and -2.5, and both are expected as -3.
    const Case cases[] = {{CFBorderLine::INSIDE, 72 * kPt, 72 * kPt}, {CFBorderLine::CLOSEIN, 72 * kPt, 54 * kPt},
                          {CFBorderLine::MID, 72 * kPt, 36 * kPt},    {CFBorderLine::CLOSEOUT, 72 * kPt, 18 * kPt},
                          {CFBorderLine::OUTSIDE, 72 * kPt, 0},       {60, 72 * kPt, 1234},
                          {CFBorderLine::CLOSEIN, -5, -3},            {CFBorderLine::MID, -5, -3}};
    for (const Case& c : cases) {
        CFPage page(792 * kPt, 612 * kPt);
        page.cMargins.SetTop(c.top);
        // The field is written directly because SetBorderOffset would also raise the flag for an
        // explicit offset, and the position would then be ignored.
        page.cBorderOffset = 1234;
        page.SetBorderPosition(c.position);
        Clear();
        page.SendPage();
        // The page is sent alone, outside any selection, so the line has no indentation.
        EXPECT_NE(Find("SETPROP 484 " + U(c.offset)), std::string::npos) << c.position << "\n" << Text();
        EXPECT_EQ(page.GetBorderOffset(), c.offset);
    }
    // An explicit offset goes as it is.
    CFPage page(792 * kPt, 612 * kPt);
    // MID would give 36 points; the 5 points set after it win because setting an offset raises the
    // flag.
    page.SetBorderPosition(CFBorderLine::MID);
    page.SetBorderOffset(5 * kPt);
    Clear();
    page.SendPage();
    EXPECT_NE(Find("SETPROP 484 " + U(5 * kPt)), std::string::npos) << Text();
}

// ---- Fetch ------------------------------------------------------------------------

class PageLayoutFetchTest : public PageLayoutTest {
protected:
    // The scripted answers are given per object and property, so the same property can answer
    // differently on each page.
    PageLayoutFetchTest() : answers(conv.host) {}
    Answers answers;
};

TEST_F(PageLayoutFetchTest, BorderPositionFromTheOffset) {
    struct Case {
        int32_t offset;
        uint16_t position;
    };
    // The top margin of a new page is 72 points, so 54, 36 and 18 are its three quarters, half and
    // quarter. Offsets off these marks still get a position: 4 points counts as OUTSIDE, anything
    // beyond the margin, such as 100, as INSIDE, and a negative one as OUTSIDE.
    const Case cases[] = {{54 * kPt, CFBorderLine::CLOSEIN}, {36 * kPt, CFBorderLine::MID},
                          {4 * kPt, CFBorderLine::OUTSIDE},  {0, CFBorderLine::OUTSIDE},
                          {18 * kPt, CFBorderLine::CLOSEOUT}, {72 * kPt, CFBorderLine::INSIDE},
                          {100 * kPt, CFBorderLine::INSIDE}, {-1, CFBorderLine::OUTSIDE}};
    for (const Case& c : cases) {
        // The page is fetched with nothing selected, so the answer is filed under object 0.
        answers.Prop(0, 484, Answers::L(c.offset));
        CFPage page(792 * kPt, 612 * kPt);
        page.FetchBorderPosition();
        EXPECT_EQ(page.GetBorderPosition(), c.position) << c.offset;
        EXPECT_EQ(page.GetBorderOffset(), c.offset);
    }
    // What a send gives for each position reads back as that position.
    for (uint16_t position : {0, 25, 50, 75, 100}) {
        CFPage sent(792 * kPt, 612 * kPt);
        sent.SetBorderPosition(position);
        sent.SendPage();
        answers.Prop(0, 484, Answers::L(sent.GetBorderOffset()));
        CFPage back(792 * kPt, 612 * kPt);
        back.FetchBorderPosition();
        EXPECT_EQ(back.GetBorderPosition(), position);
    }
}

TEST_F(PageLayoutFetchTest, FetchFacingPages) {
    // The answers under 6 belong to the layout, those under 16 to the right page and those under
    // 14 to the left. Right has a header only and left a footer only, so a mix-up of the pages or
    // of the two frames would show.
    answers.Prop(603, 231, Answers::W(3));
    answers.Prop(6, 127, Answers::W(1));
    answers.Prop(6, 40, Answers::W(1));
    answers.Prop(6, 12, Answers::L(39010304));
    answers.Prop(6, 11, Answers::L(55174758));
    answers.Prop(16, 15, Answers::L(36 * kPt));
    answers.Prop(16, 484, Answers::L(18 * kPt));
    answers.Prop(16, 107, Answers::W(1));
    answers.Prop(16, 108, Answers::W(0));
    answers.Prop(14, 107, Answers::W(0));
    answers.Prop(14, 108, Answers::W(1));
    answers.Prop(107, 29, Answers::T("HeadLayout"));
    answers.Prop(107, 106, Answers::T("HeadText"));
    answers.Prop(108, 29, Answers::T("FootLayout"));
    answers.Prop(108, 106, Answers::T("FootText"));

    CFPageLayout layout;
    // A start different from the expected one is set first, so NEXTODDPAGE can only have come from
    // the host's answer 3.
    layout.SetStart(CFPageLayout::LAYSTART_THISPAGE);
    layout.Fetch(S("Page2"));
    EXPECT_EQ(Str(layout.Get()), "Page2");
    EXPECT_EQ(layout.GetStart(), CFPageLayout::LAYSTART_NEXTODDPAGE);
    EXPECT_EQ(layout.GetOrientation(), CFPageLayout::LANDSCAPE);
    // The paper is not asked for; it is found from the fetched sides together with the landscape
    // orientation.
    EXPECT_EQ(layout.GetPaperSize(), CFPageLayout::A4);
    EXPECT_EQ(layout.IsAllPages(), 0);
    ASSERT_NE(layout.GetLeftPage(), nullptr);
    // The size is fetched once, for the layout, and has to reach both pages.
    for (CFPage* page : {layout.GetRightPage(), layout.GetLeftPage()}) {
        EXPECT_EQ(page->GetLength(), 39010304);
        EXPECT_EQ(page->GetWidth(), 55174758);
    }
    EXPECT_EQ(layout.GetRightPage()->cMargins.GetTop(), 36 * kPt);
    // The offset of 18 points is half of the fetched top margin of 36. Judged against the default
    // 72 it would be CLOSEOUT, so the margins must be read before the position.
    EXPECT_EQ(layout.GetRightPage()->GetBorderPosition(), CFBorderLine::MID);
    EXPECT_EQ(Str(layout.GetHeadFootLayout(9)), "HeadLayout");
    EXPECT_EQ(Str(layout.GetHeadFootContent(9)), "HeadText");
    // The host answers 0 for the right footer and the left header, so their names are not taken
    // over even though 108 and 107 have answers.
    EXPECT_EQ(layout.GetHeadFootContent(13), nullptr);
    EXPECT_EQ(layout.GetHeadFootContent(11), nullptr);
    EXPECT_EQ(Str(layout.GetHeadFootLayout(15)), "FootLayout");
    EXPECT_EQ(Str(layout.GetHeadFootContent(15)), "FootText");
    EXPECT_EQ(conv.host.Depth(), 0);

    const Lines& t = Trace();
    ASSERT_GE(t.size(), 8u);
    EXPECT_EQ(t[0], "SELECT 332");
    EXPECT_EQ(t[1], "  SELECT 6 \"Page2\"");
    EXPECT_EQ(t[2], "    SELECT 603");
    // Searching backwards from position 0 tests for a prefix, which leaves the answer at the end
    // of the line out of the comparison.
    EXPECT_EQ(t[3].rfind("      GETPROP 231", 0), 0u);
    EXPECT_EQ(t[4], "      DESELECT");
    EXPECT_EQ(t[5].rfind("    GETPROP 127", 0), 0u);
    EXPECT_EQ(t[6].rfind("    GETPROP 40", 0), 0u);
    EXPECT_EQ(t[7].rfind("    GETPROP 12", 0), 0u);
    EXPECT_EQ(t[8].rfind("    GETPROP 11", 0), 0u);
    EXPECT_EQ(t[9], "    SELECT 16");
    EXPECT_LT(Find("    SELECT 16"), Find("    SELECT 14"));
}

TEST_F(PageLayoutFetchTest, FetchOnePage) {
    answers.Prop(6, 12, Answers::L(700 * kPt));
    answers.Prop(6, 11, Answers::L(500 * kPt));
    // With no answer for facing pages, the header and footer questions are asked on the layout
    // object 6 itself.
    answers.Prop(6, 108, Answers::W(1));
    answers.Prop(108, 29, Answers::T("F"));
    answers.Prop(108, 106, Answers::T("FT"));

    CFPageLayout layout;
    // The layout starts out with facing pages, which the fetch of a single-page layout has to
    // remove.
    layout.InitLeftFacingPage();
    layout.SetStart(CFPageLayout::LAYSTART_NEXTEVENPAGE);
    layout.Set(S("Old"));
    // The argument points at the name the layout itself holds, so the fetch must not lose that
    // string while it replaces its own name.
    layout.Fetch(layout.Get());  // its own name
    EXPECT_EQ(Str(layout.Get()), "Old");
    EXPECT_EQ(layout.GetLeftPage(), nullptr);
    EXPECT_EQ(layout.IsAllPages(), 1);
    EXPECT_EQ(layout.GetStart(), CFPageLayout::LAYSTART_NEXTEVENPAGE) << "no start from the host: kept";
    EXPECT_EQ(layout.GetOrientation(), CFPageLayout::PORTRAIT);
    // 700 by 500 points matches no known paper.
    EXPECT_EQ(layout.GetPaperSize(), CFPageLayout::CUSTOM);
    EXPECT_EQ(layout.GetLength(), 700 * kPt);
    EXPECT_EQ(layout.GetWidth(), 500 * kPt);
    EXPECT_EQ(layout.GetHeadFootContent(9), nullptr);
    EXPECT_EQ(Str(layout.GetHeadFootContent(13)), "FT");
    EXPECT_EQ(Str(layout.GetHeadFootLayout(13)), "F");
    // A one-page layout keeps its settings in the layout object, so no page object is selected.
    EXPECT_EQ(Text().find("SELECT 16"), std::string::npos) << Text();
    EXPECT_EQ(conv.host.Depth(), 0);
}

}  // namespace

// ---- against the host's document model --------------------------------------------

namespace {

using modeltest::First;
using modeltest::Traced;

TEST(PageLayoutModel, FacingPagesReadBack) {
    qphost::Host host(Traced());
    std::string name;
    std::vector<std::string> heads;  // content and layout names by stream type 9, 11, 13, 15
    // The layout is sent in one conversion and read back in a second one on the same host, so what
    // is compared below has passed through the host's stored document. Names are copied out as
    // strings because the layout itself ends with the lambda.
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        CFPageLayout layout;
        // Each page gets different margins, border and columns, so that a value read into the
        // wrong page or the wrong side cannot pass.
        layout.SetOrientation(CFPageLayout::LANDSCAPE, 1);
        layout.SetPaperSize(CFPageLayout::A4);
        layout.SetStart(CFPageLayout::LAYSTART_NEXTODDPAGE);
        layout.SetHeaderStartSecond(1);
        ASSERT_EQ(layout.InitLeftFacingPage(), 1);
        CFPage& right = *layout.GetRightPage();
        right.cMargins.Set(36 * kPt, 48 * kPt, 60 * kPt, 72 * kPt);
        right.SetBorderPosition(CFBorderLine::CLOSEOUT);
        right.cColumns.SetColumns(2, 10 * kPt);
        CFPage& left = *layout.GetLeftPage();
        left.cMargins.Set(30 * kPt, 40 * kPt, 50 * kPt, 20 * kPt);
        left.SetBorderPosition(CFBorderLine::CLOSEIN);
        // This explicit offset overrides the position set just before it: CLOSEIN of a 30 point
        // top would have been 22.5 points.
        left.SetBorderOffset(5 * kPt);
        layout.Send();
        name = Str(layout.GetLayoutName());
        for (uint8_t type : {9, 11, 13, 15}) {
            heads.push_back(Str(layout.GetHeadFootContent(type)));
            heads.push_back(Str(layout.GetHeadFootLayout(type)));
        }
    });
    EXPECT_EQ(First(failures), "");
    ASSERT_NE(name, "(null)");
    // Each of the four frames must have received both a text and a layout name from the send,
    // including the left page's.
    for (const std::string& h : heads) EXPECT_NE(h, "(null)");

    CFPageLayout back;
    failures = modeltest::InConversion(host, false, [&](CFBlackBox&) { back.Fetch(S(name.c_str())); });
    EXPECT_EQ(First(failures), "");
    EXPECT_EQ(Str(back.Get()), name);
    EXPECT_EQ(back.GetOrientation(), CFPageLayout::LANDSCAPE);
    EXPECT_EQ(back.GetPaperSize(), CFPageLayout::A4) << "from the exact size";
    EXPECT_EQ(back.GetWidth(), 55174758);
    EXPECT_EQ(back.GetLength(), 39010304);
    EXPECT_EQ(back.GetStart(), CFPageLayout::LAYSTART_NEXTODDPAGE);
    EXPECT_EQ(back.IsAllPages(), 0);
    EXPECT_EQ(back.IsHeaderStartSecond(), 0) << "never sent";
    ASSERT_NE(back.GetLeftPage(), nullptr);
    const CFPage& right = *back.GetRightPage();
    EXPECT_EQ(right.cMargins.GetTop(), 36 * kPt);
    EXPECT_EQ(right.cMargins.GetBottom(), 48 * kPt);
    EXPECT_EQ(right.cMargins.GetLeft(), 60 * kPt);
    EXPECT_EQ(right.cMargins.GetRight(), 72 * kPt);
    EXPECT_EQ(right.GetBorderPosition(), CFBorderLine::CLOSEOUT);
    // No offset was set on the right page, so it was worked out from CLOSEOUT: a quarter of the
    // top margin of 36 points.
    EXPECT_EQ(right.GetBorderOffset(), 9 * kPt);
    ASSERT_EQ(right.cColumns.GetNumCols(), 2);
    EXPECT_TRUE(right.cColumns.IsCustomColumns()) << "fetched columns are custom";
    // The page width less the side margins, 60 + 72 points, and one gutter of 10 is shared by two
    // columns: 55174758 - 9306112 = 45868646, so 22934323 for each.
    const int32_t each = (55174758 - 132 * kPt - 10 * kPt) / 2;
    EXPECT_EQ(right.cColumns.GetColumn(1)->GetWidth(), each);
    EXPECT_EQ(right.cColumns.GetColumn(1)->GetGutter(), 10 * kPt);
    EXPECT_EQ(right.cColumns.GetColumn(2)->GetWidth(), each);
    const CFPage& left = *back.GetLeftPage();
    EXPECT_EQ(left.cMargins.GetLeft(), 50 * kPt);
    EXPECT_EQ(left.cMargins.GetRight(), 20 * kPt);
    EXPECT_EQ(left.GetLength(), 39010304);
    // The explicit offset is sent as it is, and its position is derived
    // back from it; the flag itself is not kept.
    EXPECT_EQ(left.GetBorderOffset(), 5 * kPt);
    // The position set was CLOSEIN, but 5 points is only a sixth of the 30 point top margin, so it
    // reads back as CLOSEOUT.
    EXPECT_EQ(left.GetBorderPosition(), CFBorderLine::CLOSEOUT);
    EXPECT_EQ(left.IsUseOffset(), 0);
    std::vector<std::string> fetchedHeads;
    for (uint8_t type : {9, 11, 13, 15}) {
        fetchedHeads.push_back(Str(back.GetHeadFootContent(type)));
        fetchedHeads.push_back(Str(back.GetHeadFootLayout(type)));
    }
    // Both lists hold the content and then the layout name for each type in the same order, so
    // this also catches frames swapped between pages.
    EXPECT_EQ(fetchedHeads, heads);
}

TEST(PageLayoutModel, HeaderFrameAndNamedLayoutReadBack) {
    qphost::Host host(Traced());
    std::string name, header, content;
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        CFPageLayout layout;
        layout.Set(S("Letter"));
        // A width that fits no paper makes the layout CUSTOM, which is then found again from the
        // size on the way back.
        layout.SetWidth(500 * kPt);
        CFFrame& head = *layout.GetRightPage()->GetHeader();
        // The margins and the growing make this a changed frame, so its settings are sent too and
        // can be read back from the header's own layout.
        head.cMargins.Set(2 * kPt, 1 * kPt, 3 * kPt, 4 * kPt);
        head.SetGrowableDown(1);
        layout.Send();
        name = Str(layout.GetLayoutName());
        header = Str(layout.GetHeadFootLayout(9));
        // Type 10 reads the same right header as 9, so this name can be compared with the content
        // fetched under 9 below.
        content = Str(layout.GetHeadFootContent(10));
    });
    EXPECT_EQ(First(failures), "");
    EXPECT_EQ(host.Unmodelled(), std::vector<std::string>{});

    CFPageLayout back;
    CFFrame frame;
    // The type is set before the fetch, so the frame is read as a header.
    frame.SetFrameType(CFFrame::HEAD);
    failures = modeltest::InConversion(host, false, [&](CFBlackBox&) {
        back.Fetch(S(name.c_str()));
        // The header is fetched as a layout of its own, by the name the send stored, independently
        // of the page layout fetched above it.
        frame.Fetch(S(header.c_str()));
    });
    EXPECT_EQ(First(failures), "");
    EXPECT_EQ(back.GetPaperSize(), CFPageLayout::CUSTOM);
    EXPECT_EQ(back.GetWidth(), 500 * kPt);
    EXPECT_EQ(back.GetLeftPage(), nullptr);
    EXPECT_EQ(back.IsAllPages(), 1);
    EXPECT_EQ(Str(back.GetHeadFootLayout(9)), header);
    EXPECT_EQ(Str(back.GetHeadFootContent(9)), content);
    EXPECT_EQ(back.GetHeadFootContent(11), nullptr);

    // The header frame, by its own name: its height and margins as sent
    // (all outside the border at INSIDE), its page from the repeat settings.
    EXPECT_TRUE(frame.IsGrowableDown());
    // The height was never set directly; it is still the 72 points of the page's top margin,
    // unaffected by the header's own margins.
    EXPECT_EQ(frame.GetLength(), 72 * kPt);
    EXPECT_EQ(frame.cMargins.GetTop(), 2 * kPt);
    EXPECT_EQ(frame.cMargins.GetLeft(), 3 * kPt);
    EXPECT_EQ(frame.GetPageNumber(), 1);
}

}  // namespace
