// CFFrame: the commands a frame sends when its stream ends and what it
// reads back on export, against the fake host's trace.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/frame.h"
#include "blackbox/globals.h"
#include "blackbox/graphic.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_checks.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

// The ends of the 32-bit range, used by DimensionsDoNotOverflow to push the size calculations past
// what an int32_t can hold.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

using bbfake::kPt;
using bbfake::S;
using bbfake::Str;
using bbfake::U;
using Answers = bbfake::ScriptedAnswers;

// A frame layout as the black box allocates it.
struct FrameLayout : CFFrame {
    // Set in the constructor so that a test can Send or Fetch at once. Header and footer tests use
    // a plain CFFrame instead, because those frames follow a different path.
    FrameLayout() { SetLayoutType(FRAME); }
};

// A trace line is indented by two spaces for each open selection, so the indentation tells where a
// command was sent: the foundry's SELECT has none, the layout's SELECT has two and the layout's
// own properties have four. A DESELECT is printed at the depth it closes. The helpers below filter
// on these depths.
class FrameTest : public bbfake::ConversionTest {
protected:
    // One host serves a whole test, so a test with several cases drops the old trace before the
    // command it wants to look at. Only the trace goes: the host keeps numbering its names, and a
    // second layout is Text2 even after a Clear.
    void Clear() { conv.host.ClearTrace(); }
    std::string Text() const { return conv.host.TraceText(); }
    bool Has(const std::string& line) const {
        // The whole line must match, indentation included, so a hit also proves the depth at which
        // the command was sent.
        for (const std::string& l : Trace())
            if (l == line) return true;
        return false;
    }
    // The lines sent at the frame's level (inside foundry and layout).
    Lines Level2() const {
        // Exactly four spaces are wanted. The column's "      SETPROP 11" inside SELECT 43 has six
        // and is left out, so it cannot be mistaken for a property of the frame itself. A header
        // sent without a layout name has no such indentation, and its test compares the full
        // trace.
        Lines out;
        for (const std::string& l : Trace())
            if (l.size() > 4 && l.compare(0, 4, "    ") == 0 && l[4] != ' ') out.push_back(l.substr(4));
        return out;
    }
    // A frame's lines with the given property, at its level.
    Lines Prop(uint16_t property) const {
        Lines out;
        // The space after the number keeps a property from matching a longer one with the same
        // first digits: "SETPROP 7 " does not match SETPROP 72 or SETPROP 74.
        const std::string head = "SETPROP " + std::to_string(property) + " ";
        for (const std::string& l : Level2())
            if (l.compare(0, head.size(), head) == 0) out.push_back(l);
        return out;
    }
    // The set-all block of the dimensions.
    std::string Dimensions() const {
        // Property 173 tells the block of sizes from other SETALL lines. The one for rounded
        // corners is sent inside SELECT 83, two spaces deeper, and is not in Level2 at all.
        for (const std::string& l : Level2())
            if (l.compare(0, 7, "SETALL ") == 0 && l.find(" 173 ") != std::string::npos) return l;
        // With no such line the empty result fails both kinds of use: a comparison with the
        // expected block, and a find, which returns npos.
        return "";
    }
};

// The gutter line of a frame's columns (sent from a text stream: its
// reverting colour is reverted).
const Lines kGutter = {"    SELECT 125", "      SELECT 383", "        SETPROP 100 0", "        SETPROP 42 20",
                       "        SETPROP 11 0L", "        SELECT 53", "          REVERT", "          DESELECT",
                       "        DESELECT", "      DESELECT"};

// ---- state ------------------------------------------------------------------------

TEST_F(FrameTest, ConstructionAndClearValues) {
    // The first half fixes the state of a new frame, on which other tests build: border position
    // 0, one column, wrap-around text, and upper left corners for anchor and tether.
    CFFrame f;
    EXPECT_FALSE(f.ChangeOn());
    EXPECT_EQ(f.GetFrameType(), CFFrame::NO_TYPE);
    EXPECT_EQ(f.GetTextWrap(), CFFrame::WRAPAROUND);
    EXPECT_EQ(f.GetAnchorPoint(), CFFrame::ANCHOR_PARENT);
    EXPECT_EQ(f.GetAnchorWhere(), CFFrame::UPPER_LEFT);
    EXPECT_EQ(f.GetTetherPoint(), CFFrame::TETHER_BORDER);
    EXPECT_EQ(f.GetTetherWhere(), CFFrame::UPPER_LEFT);
    EXPECT_EQ(f.GetLength(), 0);
    EXPECT_EQ(f.GetWidth(), 0);
    EXPECT_EQ(f.GetExternalMargins(), nullptr);
    ASSERT_EQ(f.cColumns.GetNumCols(), 1);
    EXPECT_EQ(f.cColumns.GetColumn(1)->GetGutter(), 792985);
    EXPECT_FALSE(f.cColumns.ChangeOn());

    // The values set here differ from those of a new frame, so a member that ClearValues forgot
    // would show in the checks after it. Length and width are set as well because they are the two
    // that must survive.
    f.SetLength(5);
    f.SetWidth(6);
    f.SetFrameType(CFFrame::FIXED);
    f.SetXY(1, 2);
    f.SetPageNumber(3);
    f.SetBaseline(4);
    f.SetGrowable(1);
    f.SetPercent(20);
    f.SetBorderPosition(50);
    f.SetUseExternalMargins(1);
    f.SetExternalMargins(1, 1, 1, 1);
    f.SetBookmark(S("bm"));
    f.SetPageLayout(S("Page"));
    f.SetRevision(CFFrame::REV_TYPE_DELETION);
    f.SetAnchorPoint(CFFrame::ANCHOR_CONTENT);
    f.SetTetherPoint(CFFrame::TETHER_INTERNAL);
    f.SetTetherWhere(CFFrame::MIDDLE);
    f.ClearValues();
    EXPECT_EQ(f.GetFrameType(), CFFrame::NO_TYPE);
    EXPECT_EQ(f.GetX(), 0);
    EXPECT_EQ(f.GetPageNumber(), 0);
    EXPECT_EQ(f.GetBaseline(), 0);
    EXPECT_FALSE(f.IsGrowableUp());
    EXPECT_FALSE(f.IsGrowableDown());
    EXPECT_EQ(f.GetPercent(), 0);
    EXPECT_EQ(f.GetBorderPosition(), 0);
    EXPECT_FALSE(f.IsUseExternalMargins());
    // Clearing takes the frame back to having no external margins object, not to an object with
    // zero margins. Send relies on the difference: the use flag without an object splits the
    // ordinary margins.
    EXPECT_EQ(f.GetExternalMargins(), nullptr);
    EXPECT_EQ(f.GetBookmark(), nullptr);
    EXPECT_EQ(f.GetPageLayout(), nullptr);
    EXPECT_EQ(f.GetRevision(), CFFrame::REV_TYPE_NONE);
    EXPECT_EQ(f.GetAnchorPoint(), CFFrame::ANCHOR_PARENT);
    EXPECT_EQ(f.GetTetherPoint(), CFFrame::TETHER_BORDER);
    EXPECT_EQ(f.GetTetherWhere(), CFFrame::UPPER_LEFT);
    EXPECT_EQ(f.GetLength(), 5) << "length and width are kept";
    EXPECT_EQ(f.GetWidth(), 6);
}

// The change flag decides whether Send writes the frame's properties or just its name and content,
// so a setter that missed it would lose data silently. SetChangeOff between the steps makes each
// check depend on the setter just before it.
TEST_F(FrameTest, SettersMarkChanges) {
    CFFrame f;
    // A new frame already has these values at 0, and setting an equal value must not count as a
    // change.
    f.SetLength(0);
    f.SetWidth(0);
    f.SetBorderPosition(0);
    EXPECT_FALSE(f.ChangeOn()) << "equal values";
    f.SetLength(1);
    EXPECT_TRUE(f.ChangeOn());
    f.SetChangeOff();
    f.SetBorderPosition(75);
    EXPECT_TRUE(f.ChangeOn());
    f.SetChangeOff();
    // The columns keep a flag of their own. The frame's ChangeOn includes it and the frame's
    // SetChangeOff clears it, so callers need not handle the columns separately.
    f.cColumns.SetColumns(2, 0);
    EXPECT_TRUE(f.ChangeOn()) << "the columns count";
    f.SetChangeOff();
    EXPECT_FALSE(f.cColumns.ChangeOn());

    // Any frame type marks a change; anchored frames do not wrap beside.
    f.SetTextWrap(CFFrame::WRAP_LEFT);
    f.SetFrameType(CFFrame::NO_TYPE);
    EXPECT_TRUE(f.ChangeOn());
    EXPECT_EQ(f.GetTextWrap(), CFFrame::WRAP_LEFT);
    // The setter itself replaces the wrap here, while NO_TYPE above left WRAP_LEFT alone. A wrap
    // set before the type is therefore lost for an anchored frame.
    f.SetFrameType(CFFrame::ANCHORED);
    EXPECT_EQ(f.GetTextWrap(), CFFrame::NOWRAPBESIDE);

    struct Case {
        CFFrame::frametype type;
        bool hf, repeat, fixed;
    };
    const Case cases[] = {{CFFrame::HEAD, true, false, false},       {CFFrame::FOOT, true, false, false},
                          {CFFrame::REPEAT_ALL, false, true, false}, {CFFrame::REPEAT_ODD, false, true, false},
                          {CFFrame::REPEAT_EVEN, false, true, false}, {CFFrame::FIXED, false, false, true},
                          {CFFrame::ANCHORED, false, false, false}};
    // The same frame goes through the types in turn, so each row also shows that nothing of the
    // previous type lingers. ANCHORED belongs to none of the three groups.
    for (const Case& c : cases) {
        f.SetFrameType(c.type);
        EXPECT_EQ(f.IsHeaderFooter() != 0, c.hf) << c.type;
        EXPECT_EQ(f.IsRepeat() != 0, c.repeat) << c.type;
        EXPECT_EQ(f.IsFixed() != 0, c.fixed) << c.type;
    }
    // Names are copies; empty clears.
    f.SetPageLayout(S("Page"));
    EXPECT_EQ(Str(f.GetPageLayout()), "Page");
    f.SetPageLayout(S(""));
    EXPECT_EQ(f.GetPageLayout(), nullptr);
}

// The source gets values unlike those of a new frame, so that a member left out of the assignment
// would differ. What ties a frame to particular document objects, its content name, bookmark and
// page layout, stays behind.
TEST_F(FrameTest, AssignmentCopiesValuesAndExternalMargins) {
    CFFrame from;
    from.SetLength(10);
    from.SetWidth(20);
    from.SetXY(1, 2);
    from.SetBaseline(3);
    from.SetPageNumber(4);
    from.SetFrameType(CFFrame::REPEAT_ODD);
    from.SetTextWrap(CFFrame::WRAP_RIGHT);
    from.SetRevision(CFFrame::REV_TYPE_INSERTION);
    from.SetGrowableUp(1);
    from.SetPercent(15);
    from.SetBorderPosition(25);
    from.SetUseExternalMargins(1);
    from.SetExternalMargins(5, 6, 7, 8);
    from.SetAnchorPoint(CFFrame::ANCHOR_CONTENT);
    from.SetAnchorWhere(CFFrame::MIDDLE);
    from.SetTetherPoint(CFFrame::TETHER_EXTERNAL);
    from.SetTetherWhere(CFFrame::LOWER_LEFT);
    from.cColumns.SetColumns(3, 9);
    from.cMargins.SetLeft(11);
    from.SetBookmark(S("bm"));
    from.SetPageLayout(S("Page"));
    from.SetContentName(S("Text9"));

    CFFrame to;
    // The target starts with external margins of its own, so the assignment has to replace
    // existing ones and not merely fill an empty pointer.
    to.SetExternalMargins(1, 1, 1, 1);
    to = from;
    EXPECT_EQ(to.GetLength(), 10);
    EXPECT_EQ(to.GetWidth(), 20);
    EXPECT_EQ(to.GetX(), 1);
    EXPECT_EQ(to.GetY(), 2);
    EXPECT_EQ(to.GetBaseline(), 3);
    EXPECT_EQ(to.GetPageNumber(), 4);
    EXPECT_EQ(to.GetFrameType(), CFFrame::REPEAT_ODD);
    EXPECT_EQ(to.GetTextWrap(), CFFrame::WRAP_RIGHT);
    EXPECT_EQ(to.GetRevision(), CFFrame::REV_TYPE_INSERTION);
    EXPECT_TRUE(to.IsGrowableUp());
    EXPECT_FALSE(to.IsGrowableDown());
    EXPECT_EQ(to.GetPercent(), 15);
    EXPECT_EQ(to.GetBorderPosition(), 25);
    EXPECT_TRUE(to.IsUseExternalMargins());
    ASSERT_NE(to.GetExternalMargins(), nullptr);
    // The pointers must differ while the values agree. With a shared object, a change to one
    // frame's margins would show up in the other.
    EXPECT_NE(to.GetExternalMargins(), from.GetExternalMargins());
    EXPECT_EQ(to.GetExternalMargins()->GetRight(), 8);
    EXPECT_EQ(to.GetAnchorPoint(), CFFrame::ANCHOR_CONTENT);
    EXPECT_EQ(to.GetAnchorWhere(), CFFrame::MIDDLE);
    EXPECT_EQ(to.GetTetherPoint(), CFFrame::TETHER_EXTERNAL);
    EXPECT_EQ(to.GetTetherWhere(), CFFrame::LOWER_LEFT);
    EXPECT_EQ(to.cColumns.GetNumCols(), 3);
    EXPECT_EQ(to.cMargins.GetLeft(), 11);
    EXPECT_EQ(to.GetBookmark(), nullptr) << "not copied";
    EXPECT_EQ(to.GetPageLayout(), nullptr) << "not copied";
    EXPECT_EQ(to.GetContentName(), nullptr) << "names are not copied";

    CFFrame none;
    // Assigning from a frame without external margins must drop those the target got above;
    // keeping them would leave a mix of two frames.
    to = none;
    EXPECT_EQ(to.GetExternalMargins(), nullptr);
}

// ---- Send -------------------------------------------------------------------------

TEST_F(FrameTest, PlainFrameSendsEverything) {
    // The border position stays 0, which puts the margins wholly outside the border. The host's
    // width is then 200 - 8 - 8 = 184 points and its length 100 - 4 - 4 = 92, and the internal
    // margins 14 to 17 go out as zero. The one column also gets 184.
    FrameLayout f;
    f.SetWidth(200 * kPt);
    f.SetLength(100 * kPt);
    f.cMargins.Set(4 * kPt, 4 * kPt, 8 * kPt, 8 * kPt);
    f.SetXY(10 * kPt, 20 * kPt);
    f.SetContentName(S("Body2"));
    f.Send();
    Lines expected = {"SELECT 84",
                      "  CREATE 6 8 -> \"Text1\"",
                      "  SELECT 6 \"Text1\"",
                      "    SETPROP 72 1",
                      "    SETPROP 124 0",
                      "    SETPROP 134 0",
                      "    SETPROP 86 1",
                      "    SELECT 43 1",
                      "      SETPROP 11 " + U(184 * kPt),
                      "      DESELECT"};
    expected.insert(expected.end(), kGutter.begin(), kGutter.end());
    // After the gutter come wrap, revision, location and sizes, then the default anchor and
    // tether: 142 and 281 are 1 for the upper left corner, and 282 is 3 for the border. The
    // content name in 106 is the last property before the selections close.
    const Lines tail = {"    SETPROP 74 1",
                        "    SETPROP 295 0",
                        "    SETPROP 296 0",
                        "    SETALL 143 " + U(10 * kPt) + " 144 " + U(20 * kPt) + " 11 " + U(184 * kPt) + " 12 " +
                            U(92 * kPt) + " 173 " + U(92 * kPt) + " 15 0L 17 0L 64 " + U(4 * kPt) + " 66 " +
                            U(4 * kPt) + " 14 0L 16 0L 63 " + U(8 * kPt) + " 65 " + U(8 * kPt),
                        "    SETPROP 142 1",
                        "    SETPROP 282 3",
                        "    SETPROP 281 1",
                        "    SETPROP 124 1",
                        "    SETPROP 106 \"Body2\"",
                        "    DESELECT",
                        "  DESELECT"};
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Trace(), expected);
    // Depth 0 means that every selection Send opened was closed again. One left open would direct
    // later commands to the wrong object.
    EXPECT_EQ(conv.host.Depth(), 0);
    // The name the host gave in reply to CREATE is kept in the frame. RoundTrip depends on this to
    // find the layout again on export.
    EXPECT_EQ(Str(f.GetLayoutName()), "Text1");
}

TEST_F(FrameTest, FoundryFollowsTheBaseFoundry) {
    // The foundry must be set before Send, which selects it as its first command. The other tests
    // here leave it alone and get 84.
    BBCMDBUFF->cBaseFoundry = 332;
    FrameLayout f;
    f.Send();
    ASSERT_FALSE(Trace().empty());
    EXPECT_EQ(Trace().front(), "SELECT 332");
    EXPECT_EQ(Trace().back(), "  DESELECT");
}

// Fixed and repeating frames share 141 with the value 1 and are told apart by 110, which is sent
// first: 0, 4 and 3 for all, odd and even pages, 1 for a fixed page.
TEST_F(FrameTest, FrameTypes) {
    struct Case {
        CFFrame::frametype type;
        Lines placement;  // 141, 110 and 7, in the order sent
    };
    const Case cases[] = {
        {CFFrame::CHARACTER, {"SETPROP 141 3"}},
        {CFFrame::ANCHORED, {"SETPROP 141 4"}},
        {CFFrame::IN_TEXT_VERT, {"SETPROP 141 6"}},
        {CFFrame::SAME_PAGE, {"SETPROP 141 2"}},
        {CFFrame::REPEAT_ALL, {"SETPROP 110 0", "SETPROP 141 1"}},
        {CFFrame::REPEAT_ODD, {"SETPROP 110 4", "SETPROP 141 1"}},
        {CFFrame::REPEAT_EVEN, {"SETPROP 110 3", "SETPROP 141 1"}},
        {CFFrame::FIXED, {"SETPROP 110 1", "SETPROP 7 3", "SETPROP 141 1"}},
        {CFFrame::NO_TYPE, {}},
    };
    for (const Case& c : cases) {
        FrameLayout f;
        f.SetFrameType(c.type);
        // The page number is set for every type, but the table shows property 7 for FIXED alone. A
        // repeating frame must not send it.
        f.SetPageNumber(3);
        Clear();
        f.Send();
        Lines placement;
        // The three properties are collected in the order of the trace, so the comparison checks
        // the order as well as the values.
        for (const std::string& l : Level2())
            if (l.rfind("SETPROP 141 ", 0) == 0 || l.rfind("SETPROP 110 ", 0) == 0 || l.rfind("SETPROP 7 ", 0) == 0)
                placement.push_back(l);
        EXPECT_EQ(placement, c.placement) << c.type;
        // The baseline is a matter of character frames, which send it even when it is 0. For the
        // other types the property must be missing, not zero.
        EXPECT_EQ(Prop(397), c.type == CFFrame::CHARACTER ? Lines{"SETPROP 397 0L"} : Lines{}) << c.type;
    }
}

// The wrap codes are checked on frames without a type, where the member passes straight into
// property 74. The value 9 is outside the enumeration and must send nothing instead of a made-up
// code.
TEST_F(FrameTest, WrapTypes) {
    struct Case {
        CFFrame::frametype type;
        uint16_t wrap;
        Lines sent;
    };
    const Case cases[] = {
        {CFFrame::NO_TYPE, CFFrame::WRAPAROUND, {"SETPROP 74 1"}},
        {CFFrame::NO_TYPE, CFFrame::NOWRAPBESIDE, {"SETPROP 74 2"}},
        {CFFrame::NO_TYPE, CFFrame::FLOWTHRU, {"SETPROP 74 3"}},
        {CFFrame::NO_TYPE, CFFrame::WRAP_LEFT, {"SETPROP 74 4"}},
        {CFFrame::NO_TYPE, CFFrame::WRAP_RIGHT, {"SETPROP 74 5"}},
        {CFFrame::NO_TYPE, 9, {}},
        // An anchored frame never wraps beside, whatever its wrap says.
        {CFFrame::ANCHORED, CFFrame::FLOWTHRU, {"SETPROP 74 2"}},
    };
    for (const Case& c : cases) {
        FrameLayout f;
        // The type goes first because SetFrameType(ANCHORED) overwrites the wrap. Setting FLOWTHRU
        // afterwards leaves an anchored frame with a wrap it may not use, and so tests that Send
        // itself turns it into 2.
        f.SetFrameType(c.type);
        f.SetTextWrap(static_cast<CFFrame::textwrap>(c.wrap));
        Clear();
        f.Send();
        EXPECT_EQ(Prop(74), c.sent) << c.type << " " << c.wrap;
    }
}

// An anchored frame sends just the column of its anchor point, moved to the middle row: LOWER_LEFT
// becomes 4, MIDDLE_TOP 9 and LOWER_RIGHT 5. The tether point is not reduced in this way, so
// MIDDLE_RIGHT and UPPER_RIGHT go out as 5 and 3. With the anchor on the content, 141 is 5
// whatever the FIXED type would otherwise give.
TEST_F(FrameTest, AnchorAndTether) {
    struct Case {
        CFFrame::frametype type;
        uint16_t anchor, where, tether, tetherWhere;
        Lines sent;  // 141 (anchor kind), 142, 282, 281
    };
    const Case cases[] = {
        {CFFrame::NO_TYPE, 0, CFFrame::LOWER_RIGHT, 0, CFFrame::MIDDLE, {"SETPROP 142 8", "SETPROP 282 1", "SETPROP 281 9"}},
        {CFFrame::ANCHORED, 0, CFFrame::LOWER_RIGHT, 1, CFFrame::MIDDLE_RIGHT,
         {"SETPROP 141 4", "SETPROP 142 5", "SETPROP 282 2", "SETPROP 281 5"}},
        {CFFrame::ANCHORED, 0, CFFrame::MIDDLE_TOP, 2, CFFrame::UPPER_RIGHT,
         {"SETPROP 141 4", "SETPROP 142 9", "SETPROP 282 3", "SETPROP 281 3"}},
        {CFFrame::ANCHORED, 0, CFFrame::LOWER_LEFT, 2, CFFrame::UPPER_LEFT,
         {"SETPROP 141 4", "SETPROP 142 4", "SETPROP 282 3", "SETPROP 281 1"}},
        {CFFrame::FIXED, 1, CFFrame::MIDDLE_LEFT, 2, CFFrame::MIDDLE_BOTTOM,
         {"SETPROP 141 5", "SETPROP 142 4", "SETPROP 282 3", "SETPROP 281 7"}},
        {CFFrame::REPEAT_ALL, 0, CFFrame::MIDDLE, 2, CFFrame::LOWER_LEFT,
         {"SETPROP 141 1", "SETPROP 142 9", "SETPROP 282 3", "SETPROP 281 6"}},
        // Values outside the enumerations send nothing.
        {CFFrame::FIXED, 7, 9, 5, 12, {}},
    };
    for (const Case& c : cases) {
        FrameLayout f;
        f.SetFrameType(c.type);
        // The columns of the table are plain numbers, so that the last row can hold values that no
        // enumerator has. The casts carry them unchanged into the frame.
        f.SetAnchorPoint(static_cast<CFFrame::frameanchor>(c.anchor));
        f.SetAnchorWhere(static_cast<CFFrame::framewhere>(c.where));
        f.SetTetherPoint(static_cast<CFFrame::frametether>(c.tether));
        f.SetTetherWhere(static_cast<CFFrame::framewhere>(c.tetherWhere));
        Clear();
        f.Send();
        Lines sent;
        // The outer loop runs over the trace, so the lines keep the order they were sent in, not
        // that of the prefix list.
        for (const std::string& l : Level2())
            for (const char* p : {"SETPROP 141 ", "SETPROP 142 ", "SETPROP 282 ", "SETPROP 281 "})
                if (l.rfind(p, 0) == 0) sent.push_back(l);
        EXPECT_EQ(sent, c.sent) << c.type << " " << c.where;
    }
}

// The border position chooses the part of a margin that lies outside the border: a quarter for 25,
// half for 50, three quarters for 75. The ends do not continue that line: 0 puts all of it outside
// and 100 none. Another value, such as 60, acts like 100.
TEST_F(FrameTest, DimensionsSplitTheMarginsAtTheBorder) {
    struct Case {
        uint16_t position;
        int32_t internal, external;  // left margin of 12 pt
    };
    const Case cases[] = {{0, 0, 12 * kPt},      {25, 9 * kPt, 3 * kPt}, {50, 6 * kPt, 6 * kPt},
                          {75, 3 * kPt, 9 * kPt}, {100, 12 * kPt, 0},    {60, 12 * kPt, 0}};
    for (const Case& c : cases) {
        FrameLayout f;
        f.cMargins.SetLeft(12 * kPt);
        f.SetWidth(100 * kPt);
        f.SetLength(50 * kPt);
        f.SetBorderPosition(c.position);
        Clear();
        f.Send();
        // The external part also comes off the width: at 25, a left margin of 12 points gives 3
        // outside and 9 inside, and the width sent is 100 - 3 = 97. The length stays 50 because
        // the top and bottom margins are 0.
        const std::string expected = "SETALL 143 0L 144 0L 11 " + U(100 * kPt - c.external) + " 12 " + U(50 * kPt) +
                                     " 173 " + U(50 * kPt) + " 15 0L 17 0L 64 0L 66 0L 14 " + U(c.internal) +
                                     " 16 0L 63 " + U(c.external) + " 65 0L";
        EXPECT_EQ(Dimensions(), expected) << c.position;
    }

    // Negative margins split with arithmetic shifts.
    FrameLayout negative;
    // A quarter of -5 by shifting is -2, as the shift rounds down, and the rest is -5 + 2 = -3. A
    // division would round towards zero and give -1 and -4.
    negative.cMargins.SetLeft(-5);
    negative.SetBorderPosition(25);
    Clear();
    negative.Send();
    EXPECT_NE(Dimensions().find(" 14 " + U(-3) + " 16 0L 63 " + U(-2) + " "), std::string::npos) << Dimensions();

    // External margins of their own leave the internal ones whole.
    FrameLayout own;
    // Set takes top, bottom, left and right. With external margins of its own the frame sends both
    // sets as they are and ignores the border position: the width is 100 - 7 - 8 = 85 and the
    // length 100 - 5 - 6 = 89. The column loses the internal sides too, 85 - 3 - 4 = 78.
    own.cMargins.Set(1 * kPt, 2 * kPt, 3 * kPt, 4 * kPt);
    own.SetBorderPosition(50);
    own.SetUseExternalMargins(1);
    own.SetExternalMargins(5 * kPt, 6 * kPt, 7 * kPt, 8 * kPt);
    own.SetWidth(100 * kPt);
    own.SetLength(100 * kPt);
    Clear();
    own.Send();
    EXPECT_EQ(Dimensions(), "SETALL 143 0L 144 0L 11 " + U(85 * kPt) + " 12 " + U(89 * kPt) + " 173 " + U(89 * kPt) +
                                " 15 " + U(1 * kPt) + " 17 " + U(2 * kPt) + " 64 " + U(5 * kPt) + " 66 " + U(6 * kPt) +
                                " 14 " + U(3 * kPt) + " 16 " + U(4 * kPt) + " 63 " + U(7 * kPt) + " 65 " + U(8 * kPt));
    // The columns share what is left inside all margins.
    EXPECT_TRUE(Has("      SETPROP 11 " + U(78 * kPt))) << Text();

    // The flag without margins of its own splits as usual.
    FrameLayout flagOnly;
    // No external margins were given, so the flag alone has no effect: half of the 4 points goes
    // outside and half stays inside.
    flagOnly.cMargins.SetLeft(4 * kPt);
    flagOnly.SetBorderPosition(50);
    flagOnly.SetUseExternalMargins(1);
    Clear();
    flagOnly.Send();
    EXPECT_NE(Dimensions().find(" 14 " + U(2 * kPt) + " 16 0L 63 " + U(2 * kPt)), std::string::npos);
}

// Subtracting the largest margins from the smallest size leaves the 32-bit range, where signed
// arithmetic is undefined in C++. The results must stay at the lower limit.
TEST_F(FrameTest, DimensionsDoNotOverflow) {
    FrameLayout f;
    f.SetLength(kMin);
    f.SetWidth(kMin);
    f.cMargins.Set(kMax, kMax, kMax, kMax);
    // At position 0 the margins are wholly external, so each of them is subtracted from a size
    // that is already the smallest possible.
    f.SetBorderPosition(0);
    f.Send();
    const std::string d = Dimensions();
    EXPECT_NE(d.find(" 11 " + U(kMin) + " 12 " + U(kMin) + " 173 " + U(kMin)), std::string::npos) << d;
    EXPECT_TRUE(Has("      SETPROP 11 " + U(kMin))) << "the columns' width is clamped too";
}

// SetGrowable sets both directions at once, seen as 3 in 182 for up and 193 for down. The revision
// sets one of 295 and 296 to 1 and the other to 0, so the host is told of both.
TEST_F(FrameTest, GrowingRoundedCornersAndRevision) {
    FrameLayout f;
    f.SetGrowable(1);
    f.SetPercent(30);
    f.SetRevision(CFFrame::REV_TYPE_DELETION);
    f.Send();
    EXPECT_EQ(Prop(182), Lines{"SETPROP 182 3"});
    EXPECT_EQ(Prop(193), Lines{"SETPROP 193 3"});
    EXPECT_EQ(Prop(295), Lines{"SETPROP 295 0"});
    EXPECT_EQ(Prop(296), Lines{"SETPROP 296 1"});
    const Lines& t = Trace();
    bool corners = false;
    // Writing the limit as i + 2 < size keeps the three-line window inside the trace and works for
    // a short trace as well; size - 2 would wrap around for fewer than two lines.
    for (size_t i = 0; i + 2 < t.size(); ++i)
        if (t[i] == "    SELECT 83" && t[i + 1] == "      SETALL 42 3 135 30" && t[i + 2] == "      DESELECT")
            corners = true;
    EXPECT_TRUE(corners) << Text();

    Clear();
    FrameLayout plain;
    plain.SetRevision(CFFrame::REV_TYPE_INSERTION);
    plain.Send();
    EXPECT_EQ(Text().find("SELECT 83"), std::string::npos) << "square corners send nothing";
    EXPECT_EQ(Prop(295), Lines{"SETPROP 295 1"});
    EXPECT_EQ(Prop(296), Lines{"SETPROP 296 0"});
    // A frame that does not grow leaves the property out and does not send a zero.
    EXPECT_TRUE(Prop(182).empty());
}

TEST_F(FrameTest, BookmarkIsRegisteredUnderTheHostsMark) {
    Answers answers(conv.host);
    // The scripted answer supplies the name of the mark that the host makes. Send has to take it
    // from the reply and pass it on as the second argument of VERB7, next to the bookmark's own
    // name.
    answers.Verb(68, {Answers::T("Mark1")});
    FrameLayout f;
    f.SetBookmark(S("Here"));
    f.Send();
    const Lines& t = Trace();
    size_t mark = 0;
    while (mark < t.size() && t[mark] != "    MARK 309") ++mark;
    // When the mark is not found, the index has run to the end of the trace. The assertion then
    // stops the test before the three lines after it are read.
    ASSERT_LT(mark + 3, t.size()) << Text();
    EXPECT_EQ(t[mark + 1], "    SELECT 313");
    EXPECT_EQ(t[mark + 2], "      VERB7 \"Here\" \"Mark1\"");
    EXPECT_EQ(t[mark + 3], "      DESELECT");
}

// Nothing is scripted here, so the host returns no mark name. The request still goes out, but a
// bookmark cannot be registered without a mark to point to, and the SELECT 313 block must be
// missing as a whole.
TEST_F(FrameTest, BookmarkWithoutAMarkIsNotRegistered) {
    FrameLayout f;
    f.SetBookmark(S("Here"));
    f.Send();
    EXPECT_TRUE(Has("    MARK 309"));
    EXPECT_EQ(Text().find("SELECT 313"), std::string::npos) << Text();
}

TEST_F(FrameTest, HeaderAndFooterFrames) {
    // Unchanged: nothing at all.
    CFFrame header;
    header.SetFrameType(CFFrame::HEAD);
    // Setting the type counts as a change, so the flag has to be cleared after it for the frame to
    // pass as unchanged.
    header.SetChangeOff();
    header.Send();
    EXPECT_EQ(Trace(), Lines{});

    // Changed, without a layout name: into the caller's selection, no
    // place, no type and no content name; growing only where it may.
    header.cMargins.Set(2 * kPt, 1 * kPt, 3 * kPt, 4 * kPt);
    // Both directions are requested, but the expected lines hold 193 and no 182: a header grows
    // downwards only. The bookmark set below leaves no trace either.
    header.SetGrowable(1);
    header.SetLength(30 * kPt);
    header.SetWidth(100 * kPt);
    header.SetContentName(S("Text7"));
    header.SetBookmark(S("bm"));
    header.SetFrameType(CFFrame::HEAD);
    header.Send();
    // The margins go out twice. First come the full values as internal margins in 14 to 17; later
    // the SETALL block sets those to 0 and puts the margins outside, as for any frame at border
    // position 0. The length is 30 - 2 - 1 = 27 points and the column 100 - 3 - 4 = 93.
    Lines expected = {"SETPROP 124 0",
                      "SETPROP 14 " + U(3 * kPt),
                      "SETPROP 16 " + U(4 * kPt),
                      "SETPROP 15 " + U(2 * kPt),
                      "SETPROP 17 " + U(1 * kPt),
                      "SETPROP 134 0",
                      "SETPROP 86 1",
                      "SELECT 43 1",
                      "  SETPROP 11 " + U(93 * kPt),
                      "  DESELECT"};
    // kGutter is written for a frame inside foundry and layout. This header opens neither
    // selection, so the four leading spaces are cut off.
    for (const std::string& l : kGutter) expected.push_back(l.substr(4));
    for (const std::string& l : {std::string("SETPROP 193 3"),
                                 "SETALL 12 " + U(27 * kPt) + " 173 " + U(27 * kPt) + " 15 0L 17 0L 64 " + U(2 * kPt) +
                                     " 66 " + U(1 * kPt) + " 14 0L 16 0L 63 " + U(3 * kPt) + " 65 " + U(4 * kPt),
                                 std::string("SETPROP 124 1")})
        expected.push_back(l);
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(conv.host.Depth(), 0);

    // A footer never grows down; with a layout name it selects it.
    Clear();
    CFFrame footer;
    footer.SetFrameType(CFFrame::FOOT);
    footer.SetGrowable(1);
    // The layout exists already, so Send selects it by this name and creates nothing. Foundry and
    // layout are then open, and Prop finds the properties at its usual depth.
    footer.SetLayoutName(S("Foot1"));
    footer.Send();
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0], "SELECT 84");
    EXPECT_EQ(t[1], "  SELECT 6 \"Foot1\"");
    // The footer mirrors the header: it grows upwards through 182 and never sends 193.
    EXPECT_EQ(Prop(182), Lines{"SETPROP 182 3"});
    EXPECT_TRUE(Prop(193).empty());
    EXPECT_TRUE(Prop(72).empty());
    EXPECT_EQ(t[t.size() - 2], "    DESELECT");
    EXPECT_EQ(t.back(), "  DESELECT");
    EXPECT_EQ(conv.host.Depth(), 0);
}

// A style is created under its own name, passed with CREATE, and is selected by that name too. The
// name Text1 that the host returns must not replace it in the SELECT.
TEST_F(FrameTest, StyleFrameCreatesTheLayoutStyle) {
    FrameLayout f;
    f.Set(S("Box Style"));
    f.SetStyle(1);
    f.SetContentName(S("Text5"));
    f.SetStyleDescription(S("Boxes"));
    f.Send();
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[1], "  CREATE 9 \"Box Style\" 8 -> \"Text1\"");
    EXPECT_EQ(t[2], "  SELECT 6 \"Box Style\"");
    EXPECT_EQ(t[3], "    SETPROP 72 1");
    EXPECT_TRUE(Prop(106).empty()) << "a style has no content";
    EXPECT_EQ(Prop(162), Lines{"SETPROP 162 \"Boxes\""});
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(FrameTest, NamedFrameWithoutChangesSendsOnlyItsContent) {
    FrameLayout f;
    f.Set(S("Caption"));
    f.SetContentName(S("Text5"));
    // The flag is cleared last, since the setters before it may mark a change. With it off, Send
    // still creates a layout, names the base in 9 and sets the content, but leaves out all
    // dimensions, placement and wrap, so those come from the base.
    f.SetChangeOff();
    f.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  CREATE 6 8 -> \"Text1\"", "  SELECT 6 \"Text1\"",
                              "    SETPROP 9 \"Caption\"", "    SETPROP 106 \"Text5\"", "    DESELECT", "  DESELECT"}));

    // Without a content name even that is left out.
    Clear();
    FrameLayout bare;
    bare.Set(S("Caption"));
    bare.SetChangeOff();
    bare.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  CREATE 6 8 -> \"Text2\"", "  SELECT 6 \"Text2\"",
                              "    SETPROP 9 \"Caption\"", "    DESELECT", "  DESELECT"}));
}

TEST_F(FrameTest, LayoutWithoutAHostNameSendsNoProperties) {
    // CREATE now returns no name, and there is nothing to select. Had Send gone on, the properties
    // would have reached whatever was selected before; it must close the foundry and stop.
    conv.host.SetCreateGivesName(false);
    FrameLayout f;
    f.SetWidth(kPt);
    f.SetContentName(S("Text5"));
    f.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  CREATE 6 8", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
    // The command buffer must not be left skipping, or the commands that follow this frame would
    // be dropped as well.
    EXPECT_FALSE(BBCMDBUFF->IsSkipping());
}

// The picture is created before the layout, takes the host's first name and becomes the frame's
// content; the layout gets the second. The data is loaded last, after the layout is closed, by
// selecting the picture again under its name.
TEST_F(FrameTest, GraphicFrameCreatesAndLoadsThePicture) {
    FrameLayout f;
    CFGraphic* g = f.InitGraphic();
    ASSERT_NE(g, nullptr);
    g->SetFileType(CFGraphic::GR_WMF);
    g->SetLinkedFileName(S("a.wmf"));
    g->SetFileSize(99);
    f.Send();
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 6u);
    EXPECT_EQ(t[1], "  CREATE 150 -> \"Text1\"");
    EXPECT_EQ(t[2], "  SELECT 150 \"Text1\"");
    EXPECT_EQ(t[3], "    SETPROP 375 \".wmf\"");
    EXPECT_EQ(t[4], "    DESELECT");
    EXPECT_EQ(t[5], "  CREATE 6 8 -> \"Text2\"");
    EXPECT_EQ(Str(f.GetContentName()), "Text1");
    const Lines tail = {"    SETPROP 124 1",
                        "    SETPROP 268 1",
                        "    SETPROP 274 1",
                        "    SETPROP 272 0",
                        "    SETPROP 136 0L",
                        "    SETPROP 137 0L",
                        "    SETPROP 106 \"Text1\"",
                        "    DESELECT",
                        "  SELECT 150 \"Text1\"",
                        "    VERB13 \"a.wmf\" 0L 99L \"\" 0L 0L",
                        "    VERB102",
                        "    DESELECT",
                        "  DESELECT"};
    // The iterator below is counted back from the end, so a trace shorter than the expected tail
    // would put it before the beginning. This assertion rules that out.
    ASSERT_GE(t.size(), tail.size());
    EXPECT_EQ(Lines(t.end() - static_cast<std::ptrdiff_t>(tail.size()), t.end()), tail);
}

TEST_F(FrameTest, OleFrames) {
    // OLE2: created and activated like a picture.
    FrameLayout ole2;
    // The number given to SetOle2 reappears as 7L in VERB204. The object is created as 299 but
    // selected as 150, the same as a picture.
    ole2.InitOle()->SetOle2(7);
    ole2.Send();
    EXPECT_TRUE(Has("  CREATE 299 -> \"Text1\""));
    EXPECT_TRUE(Has("    VERB204 7L \"\""));
    EXPECT_TRUE(Has("    SETPROP 268 2"));
    EXPECT_TRUE(Has("  SELECT 150 \"Text1\""));
    EXPECT_EQ(Str(ole2.GetContentName()), "Text1");

    // OLE1: nothing of the object reaches the host and the content stays.
    Clear();
    int stream = 0;
    FrameLayout ole1;
    ole1.InitOle()->SetOle1(&stream);
    // The name is set after InitOle, to show that Send leaves it alone. For a picture or an OLE2
    // object Send replaces the content name with the one the host gives.
    ole1.SetContentName(S("Kept"));
    ole1.Send();
    EXPECT_EQ(Text().find("CREATE 299"), std::string::npos) << Text();
    EXPECT_EQ(Text().find("VERB203"), std::string::npos);
    EXPECT_EQ(Text().find("SELECT 150"), std::string::npos);
    EXPECT_EQ(Str(ole1.GetContentName()), "Kept");
    EXPECT_EQ(Prop(106), Lines{"SETPROP 106 \"Kept\""});
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- Fetch ------------------------------------------------------------------------

class FrameFetchTest : public FrameTest {
protected:
    // The fixture's host is built with the base class, before this member, so the answers can be
    // tied to it here. An answer stays in force until it is replaced, and tests with loops change
    // just the properties they vary.
    FrameFetchTest() : answers(conv.host) {}
    Answers answers;
};

TEST_F(FrameFetchTest, ReadsLocationSizeAndMargins) {
    // Prop takes the class of the selected object, the property and the answer. Properties 14 to
    // 17 are the internal margins and 63 to 66 the external ones. Fetch joins what Send had split:
    // the left margin is 3 + 9 = 12 points, the width 50 + 9 + 1 = 60 and the length 40 + 4 + 5 =
    // 49.
    answers.Prop(6, 14, Answers::L(3 * kPt));
    answers.Prop(6, 16, Answers::L(1 * kPt));
    answers.Prop(6, 15, Answers::L(2 * kPt));
    answers.Prop(6, 17, Answers::L(0));
    answers.Prop(6, 63, Answers::L(9 * kPt));
    answers.Prop(6, 65, Answers::L(1 * kPt));
    answers.Prop(6, 64, Answers::L(4 * kPt));
    answers.Prop(6, 66, Answers::L(5 * kPt));
    answers.Prop(6, 143, Answers::L(70 * kPt));
    answers.Prop(6, 144, Answers::L(80 * kPt));
    answers.Prop(6, 12, Answers::L(40 * kPt));
    answers.Prop(6, 11, Answers::L(50 * kPt));
    answers.Prop(6, 106, Answers::T("Text3"));
    answers.Prop(106, 109, Answers::T("Text"));
    answers.Prop(6, 7, Answers::W(2));

    FrameLayout f;
    f.SetChangeOff();
    f.Fetch(S("Frame1"));
    EXPECT_EQ(Str(f.GetLayoutName()), "Frame1");
    EXPECT_EQ(Str(f.GetContentName()), "Text3");
    EXPECT_EQ(f.GetGraphic(), nullptr);
    EXPECT_EQ(f.GetBorderPosition(), 25) << "an external left margin larger than the internal one";
    ASSERT_NE(f.GetExternalMargins(), nullptr);
    EXPECT_EQ(f.GetExternalMargins()->GetTop(), 4 * kPt);
    EXPECT_EQ(f.GetExternalMargins()->GetBottom(), 5 * kPt);
    EXPECT_EQ(f.GetExternalMargins()->GetLeft(), 9 * kPt);
    EXPECT_EQ(f.GetExternalMargins()->GetRight(), 1 * kPt);
    EXPECT_EQ(f.cMargins.GetLeft(), 12 * kPt) << "internal plus external";
    EXPECT_EQ(f.cMargins.GetRight(), 2 * kPt);
    EXPECT_EQ(f.cMargins.GetTop(), 6 * kPt);
    EXPECT_EQ(f.cMargins.GetBottom(), 5 * kPt);
    EXPECT_EQ(f.GetX(), 70 * kPt);
    EXPECT_EQ(f.GetY(), 80 * kPt);
    EXPECT_EQ(f.GetLength(), 49 * kPt);
    EXPECT_EQ(f.GetWidth(), 60 * kPt);
    EXPECT_EQ(f.GetPageNumber(), 2);
    EXPECT_EQ(conv.host.Depth(), 0);
    ASSERT_FALSE(Trace().empty());
    // Unlike Send, Fetch selects the layout directly and opens no foundry first, so the reads are
    // indented by two spaces and not four.
    EXPECT_EQ(Trace().front(), "SELECT 6 \"Frame1\"");
    EXPECT_EQ(Trace().back(), "  DESELECT");

    // The order of the reads of the location and size.
    Lines reads;
    // Each kept line loses its two spaces and the answer after the arrow, leaving the bare
    // command. The external margins are read ahead of the sizes, which need them to be added back.
    for (const std::string& l : Trace())
        for (const char* p : {"  GETPROP 63 ", "  GETPROP 65 ", "  GETPROP 64 ", "  GETPROP 66 ", "  GETPROP 143 ",
                              "  GETPROP 144 ", "  GETPROP 12 ", "  GETPROP 11 "})
            if (l.rfind(p, 0) == 0) reads.push_back(l.substr(2, l.find(" ->") - 2));
    EXPECT_EQ(reads, (Lines{"GETPROP 63", "GETPROP 65", "GETPROP 64", "GETPROP 66", "GETPROP 143", "GETPROP 144",
                            "GETPROP 12", "GETPROP 11"}));
}

// The position is found by comparing the two left margins, not from their ratio. Equal ones give
// 50, even when both are 0; otherwise a zero inside gives 0 and a zero outside 100. What remains
// is 75 when the internal one is larger and 25 when it is smaller. The comparison is signed, so -3
// counts as larger than -9.
TEST_F(FrameFetchTest, BorderPositionFromTheLeftMargins) {
    struct Case {
        int32_t internal, external;
        uint16_t position;
    };
    const Case cases[] = {{12, 12, 50}, {0, 5, 0}, {0, 0, 50}, {12, 0, 100}, {12, 9, 75}, {3, 9, 25}, {-3, -9, 75},
                          {-9, -3, 25}};
    for (const Case& c : cases) {
        answers.Prop(6, 14, Answers::L(c.internal));
        answers.Prop(6, 63, Answers::L(c.external));
        FrameLayout f;
        f.Fetch(S("F"));
        EXPECT_EQ(f.GetBorderPosition(), c.position) << c.internal << " " << c.external;
    }
    // What import sends for 25 and 75 comes back as the other.
    for (uint16_t sent : {uint16_t{25}, uint16_t{75}}) {
        // For 25 the external part is 3 points and the internal one 9. The internal margin is the
        // larger, which reads as 75; for 75 the parts change places and the result is 25.
        const int32_t m = 12 * kPt, e = CFFrame::ExternalPart(m, sent);
        answers.Prop(6, 14, Answers::L(m - e));
        answers.Prop(6, 63, Answers::L(e));
        FrameLayout f;
        f.Fetch(S("F"));
        EXPECT_EQ(f.GetBorderPosition(), sent == 25 ? 75 : 25);
    }
}

TEST_F(FrameFetchTest, ContentKinds) {
    // Fetch first learns the content's name from property 106 of the layout, then selects the
    // content and reads its kind from 109. That kind decides whether the frame gets a CFGraphic, a
    // CFOle or no object at all.
    answers.Prop(6, 106, Answers::T("Pic1"));
    answers.Prop(106, 109, Answers::T("Graphic"));
    answers.Prop(106, 375, Answers::T(".bmp"));
    answers.Prop(6, 268, Answers::W(2));
    FrameLayout f;
    f.Fetch(S("F"));
    ASSERT_NE(f.GetGraphic(), nullptr);
    EXPECT_EQ(Str(f.GetGraphic()->GetName()), "Pic1");
    EXPECT_EQ(f.GetGraphic()->GetScaleType(), CFGraphic::GR_FITINFRAME);
    EXPECT_TRUE(Has("    VERB104 1 0L 0L 0L 1")) << Text();

    Clear();
    // Just the kind is changed; the name and the other answers are still those of the picture
    // above.
    answers.Prop(106, 109, Answers::T("OleObject"));
    FrameLayout o;
    o.Fetch(S("F"));
    ASSERT_NE(o.GetGraphic(), nullptr);
    EXPECT_NE(dynamic_cast<CFOle*>(o.GetGraphic()), nullptr);
    EXPECT_EQ(Text().find("VERB104"), std::string::npos) << "no size for an OLE object";

    // Headers and footers have no content to read here.
    Clear();
    CFFrame head;
    head.SetFrameType(CFFrame::HEAD);
    head.Fetch(S("H"));
    EXPECT_EQ(Text().find("GETPROP 106"), std::string::npos);
    EXPECT_EQ(Text().find("SELECT 106"), std::string::npos);
    EXPECT_EQ(head.GetGraphic(), nullptr);
}

// The type comes from 141 and 110 together. With 141 at 5 the anchor is the content and 110 has to
// supply the type: 3 is even pages, 4 odd pages. With both at 0, the layout's kind separates
// headers, footers and frames repeated on all pages.
TEST_F(FrameFetchTest, FrameTypes) {
    struct Case {
        uint16_t placement, repeat;
        const char* kind;  // 109 of the layout
        CFFrame::frametype type;
        uint16_t anchor;
        uint16_t wrap;
    };
    const Case cases[] = {
        {3, 1, "", CFFrame::CHARACTER, 0, CFFrame::WRAPAROUND},
        {4, 1, "", CFFrame::ANCHORED, 0, CFFrame::WRAP_LEFT},
        {6, 1, "", CFFrame::IN_TEXT_VERT, 0, CFFrame::WRAP_LEFT},
        {2, 1, "", CFFrame::SAME_PAGE, 0, CFFrame::WRAP_LEFT},
        {1, 1, "", CFFrame::FIXED, 0, CFFrame::WRAP_LEFT},
        {5, 3, "", CFFrame::REPEAT_EVEN, 1, CFFrame::WRAP_LEFT},
        {5, 4, "", CFFrame::REPEAT_ODD, 1, CFFrame::WRAP_LEFT},
        {0, 0, "Header", CFFrame::HEAD, 0, CFFrame::WRAP_LEFT},
        {0, 0, "Footer", CFFrame::FOOT, 0, CFFrame::WRAP_LEFT},
        {0, 0, "Text", CFFrame::REPEAT_ALL, 0, CFFrame::WRAP_LEFT},
        {0, 9, "", CFFrame::SAME_PAGE, 0, CFFrame::WRAP_LEFT},  // unknown: the type stays
    };
    // The host answers 4, wrap left, in every row. A character frame still reads as WRAPAROUND, so
    // its type overrides what the host says about the wrap.
    answers.Prop(6, 74, Answers::W(4));
    for (const Case& c : cases) {
        answers.Prop(6, 141, Answers::W(c.placement));
        answers.Prop(6, 110, Answers::W(c.repeat));
        answers.Prop(6, 109, Answers::T(c.kind));
        FrameLayout f;
        // The member is written directly, which avoids the side effects of SetFrameType. It gives
        // the last row a known type to keep when the codes mean nothing.
        f.cFrameType = CFFrame::SAME_PAGE;
        f.Fetch(S("F"));
        EXPECT_EQ(f.GetFrameType(), c.type) << c.placement << " " << c.repeat << " " << c.kind;
        EXPECT_EQ(f.GetAnchorPoint(), c.anchor) << c.placement;
        EXPECT_EQ(f.GetTextWrap(), c.wrap) << c.placement;
    }
}

TEST_F(FrameFetchTest, WrapRevisionCornersAnchorAndTether) {
    struct Wrap {
        uint16_t host;
        CFFrame::textwrap wrap;
    };
    // The codes 1 to 5 are those that Send writes in WrapTypes. The last row shows that 0, which
    // Send does not write, is read as FLOWTHRU.
    for (const Wrap& w : {Wrap{1, CFFrame::WRAPAROUND}, Wrap{2, CFFrame::NOWRAPBESIDE}, Wrap{3, CFFrame::FLOWTHRU},
                          Wrap{4, CFFrame::WRAP_LEFT}, Wrap{5, CFFrame::WRAP_RIGHT}, Wrap{0, CFFrame::FLOWTHRU}}) {
        answers.Prop(6, 74, Answers::W(w.host));
        FrameLayout f;
        f.Fetch(S("F"));
        EXPECT_EQ(f.GetTextWrap(), w.wrap) << w.host;
    }

    struct Rev {
        uint16_t insert, remove;
        CFFrame::rev_type type;
    };
    // Only the value 1 counts as marked, so 2 and 2 mean no revision. When both are marked, the
    // insertion wins.
    for (const Rev& r : {Rev{1, 1, CFFrame::REV_TYPE_INSERTION}, Rev{0, 1, CFFrame::REV_TYPE_DELETION},
                         Rev{2, 2, CFFrame::REV_TYPE_NONE}}) {
        answers.Prop(6, 295, Answers::W(r.insert));
        answers.Prop(6, 296, Answers::W(r.remove));
        FrameLayout f;
        // Starting from a deletion makes the last row meaningful: Fetch has to reset the type when
        // the host reports no revision.
        f.SetRevision(CFFrame::REV_TYPE_DELETION);
        f.Fetch(S("F"));
        EXPECT_EQ(f.GetRevision(), r.type) << r.insert << r.remove;
    }

    struct Corner {
        uint16_t kind, percent, expected;
    };
    // The percentage is valid only for corner kind 3, the one Send writes. For kind 2 the same 40
    // is ignored and the 9 held before is reset to 0.
    for (const Corner& c : {Corner{3, 40, 40}, Corner{2, 40, 0}}) {
        answers.Prop(83, 42, Answers::W(c.kind));
        answers.Prop(83, 135, Answers::W(c.percent));
        FrameLayout f;
        f.SetPercent(9);
        f.Fetch(S("F"));
        EXPECT_EQ(f.GetPercent(), c.expected) << c.kind;
    }

    struct Point {
        uint16_t anchor, tether, tetherWhere;
        CFFrame::framewhere where;
        CFFrame::frametether kind;
        CFFrame::framewhere tetherAt;
    };
    const Point points[] = {
        {9, 1, 5, CFFrame::MIDDLE, CFFrame::TETHER_INTERNAL, CFFrame::MIDDLE_RIGHT},
        {4, 2, 8, CFFrame::MIDDLE_LEFT, CFFrame::TETHER_EXTERNAL, CFFrame::LOWER_RIGHT},
        {1, 3, 2, CFFrame::UPPER_LEFT, CFFrame::TETHER_BORDER, CFFrame::MIDDLE_TOP},
        // Codes outside the tables leave the members.
        {0, 0, 10, CFFrame::LOWER_LEFT, CFFrame::TETHER_EXTERNAL, CFFrame::MIDDLE_BOTTOM},
    };
    for (const Point& p : points) {
        answers.Prop(6, 142, Answers::W(p.anchor));
        answers.Prop(6, 282, Answers::W(p.tether));
        answers.Prop(6, 281, Answers::W(p.tetherWhere));
        FrameLayout f;
        // These starting values differ from the results expected in the first three rows. In the
        // last row, with codes 0, 0 and 10, they must still be there, because an unknown code
        // changes nothing.
        f.SetAnchorWhere(CFFrame::LOWER_LEFT);
        f.SetTetherPoint(CFFrame::TETHER_EXTERNAL);
        f.SetTetherWhere(CFFrame::MIDDLE_BOTTOM);
        f.Fetch(S("F"));
        EXPECT_EQ(f.GetAnchorWhere(), p.where) << p.anchor;
        EXPECT_EQ(f.GetTetherPoint(), p.kind) << p.tether;
        EXPECT_EQ(f.GetTetherWhere(), p.tetherAt) << p.tetherWhere;
    }
    // The nine points go both ways through one table.
    for (uint16_t w = 0; w <= CFFrame::LOWER_RIGHT; ++w) {
        // The loop takes the enumerators as running from 0 to LOWER_RIGHT without gaps. A point
        // added after LOWER_RIGHT would not be covered.
        CFFrame::framewhere back = CFFrame::UPPER_LEFT;
        EXPECT_TRUE(CFFrame::WhereFromHost(CFFrame::HostWhere(static_cast<CFFrame::framewhere>(w)), &back));
        EXPECT_EQ(back, w);
    }
}

TEST_F(FrameFetchTest, GrowingAndBaseline) {
    struct Case {
        uint16_t up, down;
        bool grows_up, grows_down;
    };
    // The values 3 and 7 mean growing, while 0, 1 and 2 do not: both low bits have to be set. Up
    // and down are read separately, as the last row shows.
    for (const Case& c : {Case{3, 7, true, true}, Case{1, 2, false, false}, Case{0, 3, false, true}}) {
        answers.Prop(6, 182, Answers::W(c.up));
        answers.Prop(6, 193, Answers::W(c.down));
        FrameLayout f;
        f.Fetch(S("F"));
        EXPECT_EQ(f.IsGrowableUp() != 0, c.grows_up) << c.up;
        EXPECT_EQ(f.IsGrowableDown() != 0, c.grows_down) << c.down;
    }
    answers.Prop(6, 141, Answers::W(3));
    answers.Prop(6, 397, Answers::L(-2 * kPt));
    FrameLayout character;
    character.Fetch(S("F"));
    EXPECT_EQ(character.GetFrameType(), CFFrame::CHARACTER);
    EXPECT_EQ(character.GetBaseline(), -2 * kPt);

    // The answer for 397 is still -2 points from above, so a baseline of 0 proves that an anchored
    // frame does not take it over.
    answers.Prop(6, 141, Answers::W(4));
    FrameLayout anchored;
    anchored.Fetch(S("F"));
    EXPECT_EQ(anchored.GetBaseline(), 0) << "only character frames read their baseline";
}

// A header or footer takes its page from the settings of object 603: the page in property 7 counts
// when 110 is 5, and otherwise the page is 1. The layout's own property 7 answers 9, so reading
// the wrong object would show at once.
TEST_F(FrameFetchTest, HeaderPageFromTheRepeatSettings) {
    struct Case {
        uint16_t repeat, page, expected;
    };
    for (const Case& c : {Case{5, 3, 3}, Case{0, 3, 1}, Case{1, 4, 1}}) {
        answers.Prop(603, 110, Answers::W(c.repeat));
        answers.Prop(603, 7, Answers::W(c.page));
        answers.Prop(6, 7, Answers::W(9));
        CFFrame head;
        head.SetFrameType(CFFrame::FOOT);
        Clear();
        head.Fetch(S("H"));
        EXPECT_EQ(head.GetPageNumber(), c.expected) << c.repeat;
        // The caller's type must survive. Fetch takes it as given for headers and footers and asks
        // for no placement, and the check below shows that it looks for no mark either.
        EXPECT_EQ(head.GetFrameType(), CFFrame::FOOT);
        EXPECT_EQ(Text().find("GETPROP 141"), std::string::npos);
        EXPECT_EQ(Text().find("VERB110"), std::string::npos);
        EXPECT_EQ(conv.host.Depth(), 0);
    }
}

TEST_F(FrameFetchTest, BookmarkThroughTheHostsMarks) {
    // The bookmark is found in two steps: VERB110 returns the name of the mark at the frame, and
    // VERB93 turns that mark into the bookmark's name.
    answers.Verb(110, {Answers::T("Mark7")});
    answers.Verb(93, {Answers::T("Chapter")});
    FrameLayout f;
    f.SetBookmark(S("Old"));
    f.Fetch(S("F"));
    EXPECT_TRUE(Has("  VERB110 309")) << Text();
    EXPECT_TRUE(Has("    VERB93 309 \"Mark7\"")) << Text();
    EXPECT_EQ(Str(f.GetBookmark()), "Chapter");

    // With no mark in the reply, the old bookmark must be cleared, or the frame would report one
    // that its layout does not have.
    answers.Verb(110, {});
    FrameLayout none;
    none.SetBookmark(S("Old"));
    none.Fetch(S("F"));
    EXPECT_EQ(none.GetBookmark(), nullptr);
}

TEST_F(FrameFetchTest, LayoutNames) {
    // Its own name as the argument, or none: the name held is used.
    FrameLayout f;
    f.SetLayoutName(S("Held"));
    // The argument points into the frame's own storage. Fetch must not release the held name
    // before it has finished with the argument.
    f.Fetch(f.GetLayoutName());
    EXPECT_EQ(Str(f.GetLayoutName()), "Held");
    f.Fetch(S(""));
    EXPECT_EQ(Str(f.GetLayoutName()), "Held");
    EXPECT_EQ(Trace().front(), "SELECT 6 \"Held\"");

    // No name at all: nothing is read from whatever layout is current.
    Clear();
    FrameLayout nameless;
    nameless.Fetch(nullptr);
    // Without a name even the SELECT is left out, so the reads cannot hit another layout. The two
    // checks after this make sure that the early return leaves neither an open selection nor a
    // skipping buffer.
    EXPECT_EQ(Trace(), Lines{});
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_FALSE(BBCMDBUFF->IsSkipping());
}

}  // namespace

namespace {

using modeltest::First;
using modeltest::Traced;

// Sends the frames fill() makes in an import, then fetches each by its
// layout name in an export; the frames' layout types are FRAME.
template <size_t N, class Fill>
void RoundTrip(qphost::Host& host, FrameLayout (&sent)[N], FrameLayout (&back)[N], Fill fill) {
    // The layout names are the one thing carried from the import to the export. The fetched frames
    // are separate objects, so a value that arrives in them must have passed through the host.
    std::string names[N];
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        fill(bb);
        for (size_t i = 0; i < N; ++i) {
            // The name exists only once Send has returned, because the host gives it in reply to
            // CREATE.
            sent[i].Send();
            names[i] = Str(sent[i].GetLayoutName());
        }
    });
    EXPECT_EQ(First(failures), "");
    failures = modeltest::InConversion(host, false, [&](CFBlackBox&) {
        // Frame i is fetched by the name its partner received, so equal indices in the two arrays
        // belong together.
        for (size_t i = 0; i < N; ++i) back[i].Fetch(S(names[i].c_str()));
    });
    EXPECT_EQ(First(failures), "");
}

TEST(FrameModel, FixedFrameReadsBack) {
    qphost::Host host(Traced());
    FrameLayout sent[1], back[1];
    std::string text;
    RoundTrip(host, sent, back, [&](CFBlackBox& bb) {
        FrameLayout& f = sent[0];
        f.SetFrameType(CFFrame::FIXED);
        f.SetPageNumber(3);
        f.SetXY(10 * kPt, 20 * kPt);
        f.SetWidth(200 * kPt);
        f.SetLength(100 * kPt);
        f.cMargins.Set(4 * kPt, 8 * kPt, 12 * kPt, 16 * kPt);
        f.SetBorderPosition(CFBorderLine::CLOSEIN);
        f.SetTextWrap(CFFrame::WRAP_RIGHT);
        f.SetPercent(20);
        f.SetBookmark(S("Here"));
        f.SetRevision(CFFrame::REV_TYPE_INSERTION);
        f.SetAnchorPoint(CFFrame::ANCHOR_CONTENT);
        f.SetAnchorWhere(CFFrame::MIDDLE);
        f.SetTetherPoint(CFFrame::TETHER_INTERNAL);
        f.SetTetherWhere(CFFrame::LOWER_RIGHT);
        f.SetGrowable(1);
        f.cColumns.SetColumns(2, 6 * kPt);
        // The caller owns the string from CreateText and frees it right after use. RoundTrip sends
        // the frame later, which works because SetContentName has made a copy.
        uint8_t* name = bb.CreateText();
        text = Str(name);
        f.SetContentName(name);
        QpFreeString(name);
    });
    const FrameLayout& f = back[0];
    EXPECT_EQ(Str(f.GetContentName()), text);
    EXPECT_EQ(f.GetGraphic(), nullptr);
    EXPECT_EQ(f.GetFrameType(), CFFrame::FIXED);
    EXPECT_EQ(f.GetPageNumber(), 3);
    EXPECT_EQ(f.GetX(), 10 * kPt);
    EXPECT_EQ(f.GetY(), 20 * kPt);
    // Size and margins come back whole (internal and external together).
    EXPECT_EQ(f.GetWidth(), 200 * kPt);
    EXPECT_EQ(f.GetLength(), 100 * kPt);
    EXPECT_EQ(f.cMargins.GetTop(), 4 * kPt);
    EXPECT_EQ(f.cMargins.GetBottom(), 8 * kPt);
    EXPECT_EQ(f.cMargins.GetLeft(), 12 * kPt);
    EXPECT_EQ(f.cMargins.GetRight(), 16 * kPt);
    ASSERT_NE(f.GetExternalMargins(), nullptr);
    // CLOSEIN puts a quarter of the left margin outside, 12 / 4 = 3 points. The 9 points left
    // inside are the larger part, and that is why the position below reads back as CLOSEOUT.
    EXPECT_EQ(f.GetExternalMargins()->GetLeft(), 3 * kPt);
    // A quarter outside on import reads back as three quarters.
    EXPECT_EQ(f.GetBorderPosition(), CFBorderLine::CLOSEOUT);
    EXPECT_EQ(f.GetTextWrap(), CFFrame::WRAP_RIGHT);
    EXPECT_EQ(f.GetPercent(), 20);
    EXPECT_EQ(Str(f.GetBookmark()), "Here");
    EXPECT_EQ(f.GetRevision(), CFFrame::REV_TYPE_INSERTION);
    // With the anchor on the content, 141 is sent as 5 instead of 1. That the type above still
    // reads as FIXED shows that it was recovered from 110.
    EXPECT_EQ(f.GetAnchorPoint(), CFFrame::ANCHOR_CONTENT);
    EXPECT_EQ(f.GetAnchorWhere(), CFFrame::MIDDLE);
    EXPECT_EQ(f.GetTetherPoint(), CFFrame::TETHER_INTERNAL);
    EXPECT_EQ(f.GetTetherWhere(), CFFrame::LOWER_RIGHT);
    EXPECT_TRUE(f.IsGrowableUp());
    EXPECT_TRUE(f.IsGrowableDown());
    ASSERT_EQ(f.cColumns.GetNumCols(), 2);
    // The columns share the width inside both side margins, 200 - 12 - 16 = 172 points. Less one
    // gutter of 6, that leaves 83 for each of the two.
    EXPECT_EQ(f.cColumns.GetColumn(1)->GetWidth(), (172 * kPt - 6 * kPt) / 2);
    EXPECT_EQ(f.cColumns.GetColumn(1)->GetGutter(), 6 * kPt);
}

TEST(FrameModel, PlacementsReadBack) {
    qphost::Host host(Traced());
    FrameLayout sent[5], back[5];
    // Five frames are sent in one import and fetched in one export, so this also checks that each
    // reads its own layout and picks up nothing from its neighbours.
    RoundTrip(host, sent, back, [&](CFBlackBox&) {
        sent[0].SetFrameType(CFFrame::CHARACTER);
        sent[0].SetBaseline(-3 * kPt);
        sent[0].SetTextWrap(CFFrame::FLOWTHRU);
        sent[1].SetFrameType(CFFrame::ANCHORED);
        sent[1].SetAnchorWhere(CFFrame::LOWER_RIGHT);
        sent[2].SetFrameType(CFFrame::REPEAT_EVEN);
        sent[2].SetRevision(CFFrame::REV_TYPE_DELETION);
        sent[3].SetFrameType(CFFrame::SAME_PAGE);
        sent[3].SetTextWrap(CFFrame::WRAP_LEFT);
        sent[4].SetFrameType(CFFrame::REPEAT_ALL);
    });
    EXPECT_EQ(back[0].GetFrameType(), CFFrame::CHARACTER);
    EXPECT_EQ(back[0].GetBaseline(), -3 * kPt);
    EXPECT_EQ(back[0].GetTextWrap(), CFFrame::WRAPAROUND) << "a character frame wraps around";
    EXPECT_EQ(back[1].GetFrameType(), CFFrame::ANCHORED);
    EXPECT_EQ(back[1].GetTextWrap(), CFFrame::NOWRAPBESIDE);
    // An anchored frame keeps only its column.
    EXPECT_EQ(back[1].GetAnchorWhere(), CFFrame::MIDDLE_RIGHT);
    EXPECT_EQ(back[2].GetFrameType(), CFFrame::REPEAT_EVEN);
    EXPECT_EQ(back[2].GetRevision(), CFFrame::REV_TYPE_DELETION);
    EXPECT_EQ(back[3].GetFrameType(), CFFrame::SAME_PAGE);
    EXPECT_EQ(back[3].GetTextWrap(), CFFrame::WRAP_LEFT);
    EXPECT_EQ(back[4].GetFrameType(), CFFrame::REPEAT_ALL);
    EXPECT_EQ(back[4].GetBookmark(), nullptr);
}

TEST(FrameModel, PictureAndOleFramesReadBack) {
    qphost::Host host(Traced());
    FrameLayout sent[3], back[3];
    // The three cases are a linked picture scaled by percentage, a copied one with a size of its
    // own, and an OLE object. InitGraphic and InitOle return the object held by the frame, which
    // is then set up through that pointer.
    RoundTrip(host, sent, back, [&](CFBlackBox&) {
        CFGraphic* linked = sent[0].InitGraphic();
        linked->SetFileType(CFGraphic::GR_WMF);
        linked->SetLinkedFileName(S("a.wmf"));
        linked->SetCopyImage(0);
        linked->SetScaleType(CFGraphic::GR_PERCENT);
        linked->SetPercentSize(50);
        linked->SetRotation(90);
        sent[0].SetWidth(100 * kPt);
        sent[0].SetLength(50 * kPt);
        CFGraphic* copied = sent[1].InitGraphic();
        copied->SetFileType(CFGraphic::GR_TGF);
        copied->SetLinkedFileName(S("b.tif"));
        copied->SetFileSize(100);
        copied->SetScaleType(CFGraphic::GR_CUSTOM);
        copied->SetScaleDim(30 * kPt, 40 * kPt);
        copied->SetMaintainRatio(0);
        sent[1].SetWidth(80 * kPt);
        sent[1].SetLength(60 * kPt);
        sent[2].InitOle()->SetOle2(5);
    });
    // Every verb of a picture and an OLE object is modelled.
    for (const std::string& u : host.Unmodelled()) EXPECT_EQ(u.rfind("GETPROP ", 0), 0u) << u;

    const CFGraphic* linked = back[0].GetGraphic();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(Str(linked->GetName()), Str(sent[0].GetGraphic()->GetName()));
    EXPECT_EQ(Str(back[0].GetContentName()), Str(linked->GetName()));
    EXPECT_EQ(linked->GetFileType(), CFGraphic::GR_WMF);
    EXPECT_EQ(linked->IsCopyImage(), 0);
    EXPECT_EQ(Str(linked->GetLinkedFileName()), "a.wmf");
    EXPECT_EQ(linked->GetScaleType(), CFGraphic::GR_PERCENT);
    EXPECT_EQ(linked->GetPercentSize(), 50);
    EXPECT_EQ(linked->GetRotation(), 90);
    // The original size must be known before the halves below mean anything: with 0 for both, the
    // 50 percent check would pass without any scaling.
    EXPECT_GT(linked->GetOriginalWidth(), 0);
    EXPECT_GT(linked->GetOriginalHeight(), 0);
    EXPECT_EQ(linked->GetScaleWidth(), linked->GetOriginalWidth() / 2);
    EXPECT_EQ(linked->GetScaleHeight(), linked->GetOriginalHeight() / 2);

    const CFGraphic* copied = back[1].GetGraphic();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetFileType(), CFGraphic::GR_TGF);
    EXPECT_EQ(copied->IsCopyImage(), 1);
    EXPECT_EQ(copied->GetScaleType(), CFGraphic::GR_CUSTOM);
    EXPECT_EQ(copied->GetScaleWidth(), 30 * kPt);
    EXPECT_EQ(copied->GetScaleHeight(), 40 * kPt);
    EXPECT_EQ(copied->IsMaintainRatio(), 0);

    const CFGraphic* ole = back[2].GetGraphic();
    ASSERT_NE(ole, nullptr);
    EXPECT_NE(dynamic_cast<const CFOle*>(ole), nullptr);
    // The test does not set a scale type for the OLE object. Send writes 2 in property 268 for it,
    // which is read back as FITINFRAME.
    EXPECT_EQ(ole->GetScaleType(), CFGraphic::GR_FITINFRAME);
    EXPECT_EQ(Str(ole->GetName()), Str(sent[2].GetGraphic()->GetName()));
}

TEST(FrameModel, StyleAndNamedFramesReadBack) {
    qphost::Host host(Traced());
    std::string text, layout;
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        FrameLayout style;
        style.Set(S("Box"));
        style.SetStyle(1);
        style.SetStyleDescription(S("Boxes"));
        style.SetDefaultParaStyle(S("Caption"));
        style.SetWidth(50 * kPt);
        // The style is sent first, so that it exists when the named frame refers to it. Marking it
        // with SetStyle is what sets it apart: the second frame has the same name but becomes a
        // layout based on it.
        style.Send();
        // A frame named after the style, with nothing of its own.
        FrameLayout named;
        named.Set(S("Box"));
        uint8_t* name = bb.CreateText();
        text = Str(name);
        named.SetContentName(name);
        QpFreeString(name);
        named.SetChangeOff();
        named.Send();
        layout = Str(named.GetLayoutName());
    });
    EXPECT_EQ(First(failures), "");
    // The named frame is a layout based on the style, holding its text.
    const qphost::Value* base = host.Property("84/6:" + layout, 9);
    ASSERT_NE(base, nullptr) << host.Dump();
    EXPECT_EQ(base->text, "Box");
    const qphost::Value* content = host.Property("84/6:" + layout, 106);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->text, text);
    // Property 72 is the first that a changed frame sends, so its absence shows that the full set
    // of properties was skipped.
    EXPECT_EQ(host.Property("84/6:" + layout, 72), nullptr) << "nothing else was sent";
    FrameLayout style;
    style.Set(S("Box"));
    // The frame has to be marked as a style before Fetch, as it was before Send. It is then read
    // by its style name and not by one that the host made up.
    style.SetStyle(1);
    failures = modeltest::InConversion(host, false, [&](CFBlackBox&) { style.Fetch(S("Box")); });
    EXPECT_EQ(First(failures), "");
    EXPECT_EQ(Str(style.GetStyleDescription()), "Boxes");
    EXPECT_EQ(Str(style.GetDefaultParaStyle()), "Caption");
    EXPECT_EQ(style.GetWidth(), 50 * kPt);
}

}  // namespace
