// CFBasicLayout, CFLayoutMargins and CFLayoutColumns: the common layout
// properties and the newspaper columns, against the fake host's trace.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "blackbox/basic_layout.h"
#include "blackbox/graphic.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/globals.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_checks.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

// The tests here set up a layout, its margins or its columns, send it and compare the commands the
// fake host recorded, or script the host's answers and fetch. Numbers are checked at their limits,
// this maximum among them. The model tests at the end use RoundTrip, which sends a layout and its
// columns to a document model and reads them back by name, showing what survives and what comes
// back different.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

using bbfake::kPt;
using bbfake::S;
using bbfake::Str;
using bbfake::U;
using Answers = bbfake::ScriptedAnswers;

// The trace grows with each send, so a test that compares a second one calls Clear first.
class BasicLayoutTest : public bbfake::ConversionTest {
protected:
    void Clear() { conv.host.ClearTrace(); }
};

// The trace of the gutter line of a default column set, as it is sent
// from a layout (its colour reverts and is not sent there).
const Lines kDefaultGutter = {"SELECT 125", "  SELECT 383", "    SETPROP 100 0", "    SETPROP 42 20",
                              "    SETPROP 11 0L", "    DESELECT", "  DESELECT"};

// a is taken by value, so the caller's list stays as it was. It puts the constant gutter lines
// after the lines a column test expects.
Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- margins ----------------------------------------------------------------------

TEST_F(BasicLayoutTest, MarginsMarkChangesAndSendLeftRightTopBottom) {
    CFLayoutMargins m;
    EXPECT_FALSE(m.ChangeOn());
    EXPECT_TRUE(m.IsRevertToStyle());
    m.Set(0, 0, 0, 0);
    EXPECT_FALSE(m.ChangeOn()) << "equal values are no change";
    // Set takes top, bottom, left, right, while sending goes left, right, top, bottom. So 1, 2, 3,
    // 4 points leave as property 14 = 3, 16 = 4, 15 = 1 and 17 = 2.
    m.Set(1 * kPt, 2 * kPt, 3 * kPt, 4 * kPt);
    EXPECT_TRUE(m.ChangeOn());
    EXPECT_TRUE(m.IsRevertToStyle()) << "setters leave the revert flag";
    EXPECT_EQ(m.GetTop(), 1 * kPt);
    EXPECT_EQ(m.GetBottom(), 2 * kPt);
    EXPECT_EQ(m.GetLeft(), 3 * kPt);
    EXPECT_EQ(m.GetRight(), 4 * kPt);

    m.Send();
    EXPECT_EQ(Trace(), (Lines{"SETPROP 14 " + U(3 * kPt), "SETPROP 16 " + U(4 * kPt), "SETPROP 15 " + U(1 * kPt),
                              "SETPROP 17 " + U(2 * kPt)}));

    CFLayoutMargins copy;
    copy = m;
    // The copy starts out unchanged, so its flag shows that assignment carries a change along.
    EXPECT_TRUE(copy.ChangeOn());
    EXPECT_EQ(copy.GetRight(), 4 * kPt);
}

// ---- patterns ---------------------------------------------------------------------

TEST(LayoutPattern, EngineNumbers) {
    struct Case {
        uint16_t pattern;
        int16_t engine;
    };
    // From the dots on, the host's number is one less than the enumerator: 27 becomes 26 and 72
    // becomes 71. Solid and transparent stand apart as 1 and 0, and both no pattern and a value
    // past the end are sent as solid.
    const Case cases[] = {
        {CFBasicLayout::NO_PATTERN, 1},
        {CFBasicLayout::PATTERN_BACKGROUND_SOLID, 1},
        {CFBasicLayout::PATTERN_BACKGROUND_TRANSPARENT, 0},
        {CFBasicLayout::PATTERN_10PCTDOTS, 2},
        {CFBasicLayout::PATTERN_HATCH1, 26},
        {CFBasicLayout::PATTERN_GRADIENT8, 71},
        {73, 1},  // outside the enumeration
    };
    for (const Case& c : cases) {
        CFBasicLayout layout;
        layout.cBackgroundPattern = static_cast<CFBasicLayout::layout_pattern>(c.pattern);
        EXPECT_EQ(layout.GetEnginePattern(), c.engine) << c.pattern;
    }
    // Pins the enumerators' own values at several places, since the conversion depends on their
    // order; one inserted in the middle would shift those after it.
    EXPECT_EQ(CFBasicLayout::PATTERN_HATCH1, 27);
    EXPECT_EQ(CFBasicLayout::PATTERN_FUNCKY3, 42);
    EXPECT_EQ(CFBasicLayout::PATTERN_PEACHPIE, 64);
    EXPECT_EQ(CFBasicLayout::PATTERN_GRADIENT8, 72);

    // Numbers outside 0 to 71 give no pattern, on both sides of the range.
    const Case back[] = {
        {CFBasicLayout::PATTERN_BACKGROUND_TRANSPARENT, 0},
        {CFBasicLayout::PATTERN_BACKGROUND_SOLID, 1},
        {CFBasicLayout::PATTERN_10PCTDOTS, 2},
        {CFBasicLayout::PATTERN_GRADIENT8, 71},
        {CFBasicLayout::NO_PATTERN, 72},
        {CFBasicLayout::NO_PATTERN, -1},
        {CFBasicLayout::NO_PATTERN, 1000},
    };
    for (const Case& c : back) {
        CFBasicLayout layout;
        // Starts from another pattern, so that a result of no pattern is seen to have been set.
        layout.cBackgroundPattern = CFBasicLayout::PATTERN_BRICK;
        layout.SetEnginePattern(c.engine);
        EXPECT_EQ(layout.cBackgroundPattern, c.pattern) << c.engine;
        // SetEnginePattern changes the value here and still marks nothing, unlike
        // SetBackgroundPattern.
        EXPECT_FALSE(layout.ChangeOn()) << "no change flag";
    }
    // Every pattern survives the trip through its number, except "none",
    // which the host holds as solid.
    for (uint16_t p = 0; p <= CFBasicLayout::PATTERN_GRADIENT8; ++p) {
        // For p = 0 the number is 1, which comes back as solid; each other p must return as
        // itself.
        CFBasicLayout layout;
        layout.cBackgroundPattern = static_cast<CFBasicLayout::layout_pattern>(p);
        layout.SetEnginePattern(layout.GetEnginePattern());
        EXPECT_EQ(layout.cBackgroundPattern, p == 0 ? uint16_t{CFBasicLayout::PATTERN_BACKGROUND_SOLID} : p) << p;
    }
}

// ---- SendLayout -------------------------------------------------------------------

TEST_F(BasicLayoutTest, NewLayoutSendsNothing) {
    CFBasicLayout layout;
    EXPECT_FALSE(layout.ChangeOn());
    EXPECT_EQ(layout.GetLayoutType(), CFLayoutTag::PAGE);
    // The defaults matter to the sends below: a tab set that was not set, no pattern and unchanged
    // colours must all stay silent for each stream type.
    EXPECT_EQ(layout.cTabSet.cNumber, CFTabSet::kNotSet);
    EXPECT_EQ(layout.cPatternColor.cColorContext, 2);
    EXPECT_TRUE(layout.cPatternColor.cbTransparent);
    EXPECT_EQ(layout.cColor.cColorContext, 0);
    EXPECT_FALSE(layout.cColor.cbTransparent);
    for (uint8_t type : {0, 22, 24, 27}) {
        Clear();
        layout.SendLayout(type);
        EXPECT_EQ(Trace(), Lines{}) << int(type);
    }
}

TEST_F(BasicLayoutTest, StreamTypesLeaveOutMarginsOrBorder) {
    struct Case {
        uint8_t type;
        bool margins, border;
    };
    const Case cases[] = {{27, true, true}, {0, true, true}, {22, false, true}, {24, true, false}};
    for (const Case& c : cases) {
        // Margins and border are both set in each case, so one that is absent from the trace was
        // left out because of the type.
        CFBasicLayout layout;
        layout.cMargins.SetLeft(5 * kPt);
        layout.cBorder.cTop.Set(CFLine::LINE_SOLID, 1);
        Clear();
        layout.SendLayout(c.type);
        const std::string text = conv.host.TraceText();
        EXPECT_EQ(text.find("SETPROP 14 " + U(5 * kPt)) != std::string::npos, c.margins) << int(c.type);
        EXPECT_EQ(text.find("SELECT 76") != std::string::npos, c.border) << int(c.type);
    }
}

TEST_F(BasicLayoutTest, BackgroundIsSentForAPatternOrChangedColours) {
    // Solid with unchanged colours still names its pattern.
    CFBasicLayout solid;
    // Assigned to the member, not through the setter, so no change is marked; the pattern alone is
    // enough to have it sent.
    solid.cBackgroundPattern = CFBasicLayout::PATTERN_BACKGROUND_SOLID;
    solid.SendLayout(27);
    EXPECT_EQ(Trace(), (Lines{"SELECT 81", "  SETPROP 42 1", "  DESELECT"}));

    Clear();
    CFBasicLayout hatch;
    hatch.SetBackgroundPattern(CFBasicLayout::PATTERN_HATCH2);
    EXPECT_TRUE(hatch.ChangeOn());
    hatch.SendLayout(27);
    EXPECT_EQ(Trace(), (Lines{"SELECT 81", "  SETPROP 42 27", "  DESELECT"}));

    // Changed colours without a pattern go as solid: the host has no
    // "no pattern", so such a layout reads back solid.
    Clear();
    CFBasicLayout colours;
    colours.cColor.SetRGB(255, 0, 0, 1);
    colours.cPatternColor.SetRGB(0, 0, 255, 1);
    colours.SendLayout(27);
    // The pattern colour (99) goes before the background colour (53). Components are widened from
    // 8 to 16 bits, 255 becoming 65535, with red in property 77, green in 78 and blue in 79.
    EXPECT_EQ(Trace(), (Lines{"SELECT 81", "  SELECT 99", "    SETPROP 80 0", "    SETPROP 77 0", "    SETPROP 78 0",
                              "    SETPROP 79 65535", "    DESELECT", "  SELECT 53", "    SETPROP 80 0",
                              "    SETPROP 77 65535", "    SETPROP 78 0", "    SETPROP 79 0", "    DESELECT",
                              "  SETPROP 42 1", "  DESELECT"}));
}

TEST_F(BasicLayoutTest, SendsEverythingInOrder) {
    CFBasicLayout layout;
    // The description is sent for a layout style alone, so the last expected line depends on this.
    layout.SetStyle(1);
    layout.cMargins.Set(1 * kPt, 2 * kPt, 3 * kPt, 4 * kPt);
    layout.cTabSet.Add(36 * kPt, CFTab::LEFT, CFTab::NONE, 1);
    layout.cShadow.cLocation = CFShadow::BOTTOM_RIGHT;
    layout.cShadow.cDepth = CFShadow::SHALLOW;
    layout.cShadow.SetChangeOn();
    layout.cBorder.cLeft.Set(CFLine::LINE_SOLID, 1);
    layout.cBackgroundPattern = CFBasicLayout::PATTERN_BACKGROUND_TRANSPARENT;
    layout.SetVerticalAlign(CFBasicLayout::ALIGN_BOTTOM);
    layout.SetDefaultParaStyle(S("Body"));
    layout.SetStyleDescription(S("A layout"));
    layout.SendLayout(27);
    const Lines& t = Trace();
    // Finds the first line that is equal in full, indentation included. So the pattern's line, two
    // spaces deep, cannot be confused with property 42 of a border line, which lies deeper.
    auto at = [&](const std::string& line) {
        for (size_t i = 0; i < t.size(); ++i)
            if (t[i] == line) return static_cast<int>(i);
        return -1;
    };
    const std::vector<std::string> order = {"SETPROP 14 " + U(3 * kPt), "SETPROP 16 " + U(4 * kPt),
                                            "SETPROP 15 " + U(1 * kPt), "SETPROP 17 " + U(2 * kPt),
                                            "SELECT 152", "SELECT 82", "SELECT 76", "SELECT 81", "  SETPROP 42 0",
                                            "SETPROP 146 2", "SETPROP 231 \"Body\"", "SETPROP 162 \"A layout\""};
    // A missing line gives -1, which is never greater than last, so one check covers both presence
    // and order.
    int last = -1;
    for (const std::string& line : order) {
        const int i = at(line);
        EXPECT_GT(i, last) << line << "\n" << conv.host.TraceText();
        last = i;
    }
    EXPECT_EQ(t.back(), "SETPROP 162 \"A layout\"");
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(BasicLayoutTest, AlignmentStyleAndDescription) {
    struct Case {
        uint16_t align;
        int16_t style;
        const char* defaultStyle;
        const char* description;
        Lines sent;
    };
    // Null and empty strings both send nothing. The default paragraph style goes out for a plain
    // layout, whereas the description needs a style: the third row has a description and does not
    // send it.
    const Case cases[] = {
        {CFBasicLayout::ALIGN_TOP, 0, nullptr, nullptr, {"SETPROP 146 0"}},
        {CFBasicLayout::ALIGN_CENTER, 0, "", "", {"SETPROP 146 1"}},
        {9, 0, "Body", "Text", {"SETPROP 231 \"Body\""}},  // alignment outside the enumeration
        {CFBasicLayout::NO_ALIGNMENT, 1, nullptr, "Text", {"SETPROP 162 \"Text\""}},
        {CFBasicLayout::NO_ALIGNMENT, 1, "", "", {}},
    };
    for (const Case& c : cases) {
        CFBasicLayout layout;
        layout.SetStyle(c.style);
        // The cast puts in 9, which is no enumerator; it must be skipped without stopping the
        // strings after it.
        layout.cVerticalAlign = static_cast<CFBasicLayout::layout_align>(c.align);
        layout.SetDefaultParaStyle(c.defaultStyle ? S(c.defaultStyle) : nullptr);
        layout.SetStyleDescription(c.description ? S(c.description) : nullptr);
        Clear();
        layout.SendLayout(27);
        EXPECT_EQ(Trace(), c.sent) << c.align << " " << c.style;
    }
}

TEST_F(BasicLayoutTest, ChangeFlags) {
    // Each member makes the layout changed and SetChangeOff clears it.
    using Touch = void (*)(CFBasicLayout&);
    // None of the lambdas captures anything, so they convert to plain function pointers. Each is
    // tried on a new layout, which shows that its change is enough by itself.
    const Touch touches[] = {
        [](CFBasicLayout& l) { l.SetChangeOn(); },
        [](CFBasicLayout& l) { l.cMargins.SetTop(1); },
        [](CFBasicLayout& l) { l.cTabSet.Add(kPt, CFTab::LEFT, CFTab::NONE, 1); },
        [](CFBasicLayout& l) { l.cBorder.cBottom.Set(CFLine::LINE_SOLID, 1); },
        [](CFBasicLayout& l) { l.cColor.SetRGB(1, 2, 3, 1); },
        [](CFBasicLayout& l) { l.cPatternColor.SetRGB(1, 2, 3, 1); },
        [](CFBasicLayout& l) { l.cShadow.SetChangeOn(); },
        [](CFBasicLayout& l) { l.SetVerticalAlign(CFBasicLayout::ALIGN_TOP); },
        [](CFBasicLayout& l) { l.SetBackgroundPattern(CFBasicLayout::PATTERN_BRICK); },
    };
    int i = 0;
    for (Touch touch : touches) {
        CFBasicLayout layout;
        touch(layout);
        // The number printed on a failure is the position in the list above.
        EXPECT_TRUE(layout.ChangeOn()) << i;
        layout.SetChangeOff();
        EXPECT_FALSE(layout.ChangeOn()) << i;
        ++i;
    }
    // Setting what is already there is no change; names and styles never are.
    CFBasicLayout layout;
    layout.SetVerticalAlign(CFBasicLayout::NO_ALIGNMENT);
    layout.SetBackgroundPattern(CFBasicLayout::NO_PATTERN);
    layout.SetDefaultParaStyle(S("Body"));
    layout.SetStyleDescription(S("x"));
    EXPECT_FALSE(layout.ChangeOn());
}

TEST_F(BasicLayoutTest, MarkBasicLayoutChangeResendsMarginsShadowAndBackground) {
    CFBasicLayout layout;
    layout.cMargins.Set(kPt, kPt, kPt, kPt);
    layout.cBorder.cTop.Set(CFLine::LINE_SOLID, 1);
    // The values stay in place and just the flags go, so the empty trace below shows that margins
    // and border are sent because of a change and not because they hold something.
    layout.SetChangeOff();
    layout.SendLayout(27);
    EXPECT_EQ(Trace(), Lines{});

    layout.MarkBasicLayoutChange();
    EXPECT_TRUE(layout.ChangeOn());
    layout.SendLayout(27);
    const std::string text = conv.host.TraceText();
    EXPECT_NE(text.find("SETPROP 14 " + U(kPt)), std::string::npos) << text;
    EXPECT_NE(text.find("SELECT 82"), std::string::npos) << text;
    EXPECT_NE(text.find("SELECT 81"), std::string::npos) << text;
    // The border counts as changed only through its lines.
    EXPECT_EQ(text.find("SELECT 76"), std::string::npos) << text;
    // A tab set never given stays unsent.
    EXPECT_EQ(text.find("SELECT 152"), std::string::npos) << text;
}

TEST_F(BasicLayoutTest, AssignmentCopiesValuesNotNamesOrGraphic) {
    CFBasicLayout from;
    // Tag, names, type and graphic identify the source or belong to it; the checks below expect
    // the target to keep its own.
    from.Set(S("Tag"));
    from.SetLayoutName(S("Layout1"));
    from.SetContentName(S("Text1"));
    from.SetLayoutType(CFLayoutTag::FRAME);
    from.InitGraphic();
    from.cVerticalAlign = CFBasicLayout::ALIGN_CENTER;
    from.SetDefaultParaStyle(S("Body"));
    from.SetStyleDescription(S("Desc"));
    from.cBackgroundPattern = CFBasicLayout::PATTERN_GRID1;
    from.cMargins.Set(1, 2, 3, 4);
    from.cTabSet.Add(kPt, CFTab::RIGHT, CFTab::NONE, 1);
    from.cBorder.cRight.Set(CFLine::LINE_DOUBLE1, 1);
    from.cShadow.cDepth = CFShadow::DEEP;
    from.cColor.SetRGB(9, 8, 7, 1);
    from.cPatternColor.SetRGB(1, 1, 1, 1);

    CFBasicLayout to;
    to = from;
    EXPECT_EQ(to.Get(), nullptr);
    EXPECT_EQ(to.GetLayoutName(), nullptr);
    EXPECT_EQ(to.GetContentName(), nullptr);
    EXPECT_EQ(to.GetLayoutType(), CFLayoutTag::PAGE);
    EXPECT_EQ(to.GetGraphic(), nullptr);
    EXPECT_EQ(to.cVerticalAlign, CFBasicLayout::ALIGN_CENTER);
    EXPECT_EQ(Str(to.GetDefaultParaStyle()), "Body");
    // The texts are equal but the pointers differ, so each layout has its own string.
    EXPECT_NE(to.GetDefaultParaStyle(), from.GetDefaultParaStyle());
    EXPECT_EQ(Str(to.GetStyleDescription()), "Desc");
    EXPECT_EQ(to.cBackgroundPattern, CFBasicLayout::PATTERN_GRID1);
    // Left is the third argument of Set, hence 3.
    EXPECT_EQ(to.cMargins.GetLeft(), 3);
    EXPECT_TRUE(to.cTabSet == from.cTabSet);
    EXPECT_TRUE(to.cBorder == from.cBorder);
    EXPECT_TRUE(to.cShadow == from.cShadow);
    EXPECT_TRUE(to.cColor == from.cColor);
    EXPECT_TRUE(to.cPatternColor == from.cPatternColor);

    // The pattern marks a change only when it differs.
    CFBasicLayout same;
    same.cBackgroundPattern = CFBasicLayout::PATTERN_GRID1;
    CFBasicLayout plain;
    plain.cBackgroundPattern = CFBasicLayout::PATTERN_GRID1;
    same = plain;
    EXPECT_FALSE(same.ChangeOn());

    // Self-assignment keeps the strings.
    const CFBasicLayout& self = to;
    // Copying a layout onto itself must not free the string it is about to copy.
    to = self;
    EXPECT_EQ(Str(to.GetDefaultParaStyle()), "Body");

    // The ruler goes into a tab-set node; another node is left alone.
    CFTabSet tabs;
    from.CopyTabRuler(&tabs);
    EXPECT_TRUE(tabs == from.cTabSet);
    // A null target must be accepted.
    from.CopyTabRuler(nullptr);
}

TEST_F(BasicLayoutTest, GraphicObjects) {
    CFBasicLayout layout;
    EXPECT_EQ(layout.IsGraphic(), 0);
    EXPECT_EQ(layout.IsOle(), 0);
    CFGraphic* graphic = layout.InitGraphic();
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(layout.GetGraphic(), graphic);
    EXPECT_EQ(layout.IsGraphic(), 1);
    EXPECT_EQ(layout.IsOle(), 0);
    // An OLE object answers as a picture too.
    CFOle* ole = layout.InitOle();
    ASSERT_NE(ole, nullptr);
    EXPECT_EQ(layout.GetGraphic(), ole);
    EXPECT_EQ(layout.IsGraphic(), 1);
    // IsOle answers 0 even with an OLE object in place, so it cannot be used to tell the two kinds
    // apart.
    EXPECT_EQ(layout.IsOle(), 0);
    layout.ClearGraphic();
    EXPECT_EQ(layout.GetGraphic(), nullptr);

    layout.InitGraphic();
    // The allocation inside InitOle is made to fail. It returns null and the earlier graphic is
    // gone too, so a failed replacement leaves the layout with no graphic.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(layout.InitOle(), nullptr);
    // Reset at once, so that later allocations are not affected.
    W16_FailAllocationAfter(0);
    EXPECT_EQ(layout.GetGraphic(), nullptr);
    EXPECT_EQ(layout.IsGraphic(), 0);
}

TEST_F(BasicLayoutTest, FetchLayoutReadsTheCommonProperties) {
    // The first argument of Prop is the selection under which the property is asked for, with 0
    // for none.
    Answers answers(conv.host);
    answers.Prop(0, 14, Answers::L(1 * kPt));
    answers.Prop(0, 16, Answers::L(2 * kPt));
    answers.Prop(0, 15, Answers::L(3 * kPt));
    answers.Prop(0, 17, Answers::L(4 * kPt));
    // The host's number is one less than the enumerator, so 29 is pattern 30, three past
    // PATTERN_HATCH1 at 27.
    answers.Prop(81, 42, Answers::W(29));
    answers.Prop(53, 80, Answers::W(2));  // white background
    // Context 100 makes the pattern colour transparent.
    answers.Prop(99, 80, Answers::W(100));
    answers.Prop(0, 146, Answers::W(1));
    answers.Prop(0, 231, Answers::T("Body"));
    answers.Prop(0, 162, Answers::T("Desc"));

    CFBasicLayout layout;
    layout.FetchLayout();
    EXPECT_EQ(layout.cMargins.GetLeft(), 1 * kPt);
    EXPECT_EQ(layout.cMargins.GetRight(), 2 * kPt);
    EXPECT_EQ(layout.cMargins.GetTop(), 3 * kPt);
    EXPECT_EQ(layout.cMargins.GetBottom(), 4 * kPt);
    EXPECT_FALSE(layout.cMargins.ChangeOn()) << "margins are fetched without change flags";
    EXPECT_EQ(layout.cBackgroundPattern, CFBasicLayout::PATTERN_HATCH4);
    EXPECT_EQ(layout.cColor.GetRGBL(), 0xFFFFFFu);
    EXPECT_TRUE(layout.cPatternColor.cbTransparent);
    EXPECT_EQ(layout.cVerticalAlign, CFBasicLayout::ALIGN_CENTER);
    EXPECT_EQ(Str(layout.GetDefaultParaStyle()), "Body");
    EXPECT_EQ(layout.GetStyleDescription(), nullptr) << "the description is read for layout styles only";
    EXPECT_EQ(conv.host.Depth(), 0);
    const Lines& t = Trace();
    // Stops the test before the indexing below if the trace is too short.
    ASSERT_GE(t.size(), 4u);
    // rfind from position 0 tests how the line begins, leaving out the value that follows. The
    // order is left, right, top, bottom, as in sending.
    EXPECT_EQ(t[0].rfind("GETPROP 14", 0), 0u);
    EXPECT_EQ(t[1].rfind("GETPROP 16", 0), 0u);
    EXPECT_EQ(t[2].rfind("GETPROP 15", 0), 0u);
    EXPECT_EQ(t[3].rfind("GETPROP 17", 0), 0u);

    // An alignment answer outside 0-2 leaves the alignment; a style reads
    // its description.
    answers.Prop(0, 146, Answers::W(7));
    CFBasicLayout style;
    style.SetStyle(1);
    // Set to something other than the default, so that an answer of 7 is seen to leave it alone.
    style.cVerticalAlign = CFBasicLayout::ALIGN_BOTTOM;
    style.FetchLayout();
    EXPECT_EQ(style.cVerticalAlign, CFBasicLayout::ALIGN_BOTTOM);
    EXPECT_EQ(Str(style.GetStyleDescription()), "Desc");
}

// ---- columns ----------------------------------------------------------------------

struct Col {
    // A column's values in a form that can be compared as a list.
    uint8_t id;
    int32_t width, gutter;
    bool operator==(const Col& o) const { return id == o.id && width == o.width && gutter == o.gutter; }
};
// Lets the test library print columns when a comparison fails. The id is cast because a uint8_t
// would be written as a character.
std::ostream& operator<<(std::ostream& os, const Col& c) {
    return os << "{" << int(c.id) << "," << c.width << "," << c.gutter << "}";
}
std::vector<Col> Cols(const CFLayoutColumns& columns) {
    std::vector<Col> out;
    // Ends after 300 entries even if the list were to loop. That is above the 255 columns a fetch
    // can make, so a list that is too long would still be noticed.
    for (CFColumn* c = columns.FirstColumn(); c && out.size() < 300; c = c->NextColumn())
        out.push_back(Col{c->GetID(), c->GetWidth(), c->GetGutter()});
    return out;
}

TEST(LayoutColumns, SetColumnsSetColAndWidths) {
    CFLayoutColumns columns;
    EXPECT_EQ(columns.GetNumCols(), 0);
    columns.SetWidth(100);  // no column: nothing
    EXPECT_TRUE(Cols(columns).empty());

    columns.SetColumns(3, 12 * kPt);
    EXPECT_TRUE(columns.ChangeOn());
    EXPECT_FALSE(columns.IsCustomColumns());
    EXPECT_EQ(columns.GetNumCols(), 3);
    // Two gutters lie between three columns: (612 - 2 * 12) / 3 = 196 points each.
    columns.SetWidth(612 * kPt);
    EXPECT_EQ(Cols(columns), (std::vector<Col>{{1, 196 * kPt, 12 * kPt}, {2, 196 * kPt, 12 * kPt},
                                               {3, 196 * kPt, 12 * kPt}}));
    // Division truncates toward zero; the gutter of column 1 becomes
    // everyone's.
    columns.GetColumn(3)->SetGutter(kPt);
    columns.SetWidth(100);
    // (100 - 1572864) / 3 is -524254.67, which gives -524254; rounding down would give -524255.
    // The width may become negative and is not held at zero.
    const int32_t w = (100 - 24 * kPt) / 3;
    EXPECT_EQ(w, -524254);
    EXPECT_EQ(Cols(columns), (std::vector<Col>{{1, w, 12 * kPt}, {2, w, 12 * kPt}, {3, w, 12 * kPt}}));
    columns.SetColumns(3, 1);
    columns.SetWidth(101);
    // (101 - 2 * 1) / 3 = 33.
    EXPECT_EQ(columns.GetColumn(2)->GetWidth(), 33);

    // Wide values are computed beyond 32 bits.
    columns.SetColumns(3, kMax);
    columns.SetWidth(0);
    // (0 - 2 * 2147483647) / 3 = -1431655764.67, cut to -1431655764. Twice the gutter alone is
    // beyond 32 bits.
    EXPECT_EQ(columns.GetColumn(1)->GetWidth(), -1431655764);
    // One gutter of -2147483648 is taken off: (2147483647 + 2147483648) / 2 = 2147483647, which
    // just fits again.
    columns.SetColumns(2, std::numeric_limits<int32_t>::min());
    columns.SetWidth(kMax);
    EXPECT_EQ(columns.GetColumn(1)->GetWidth(), kMax);

    // Custom columns keep their widths.
    columns.SetColumns(2, 10);
    columns.SetChangeOff();
    // Changing a single column makes the set custom, and from then on SetWidth leaves the widths
    // alone.
    columns.SetCol(2, 50, 5);
    EXPECT_TRUE(columns.ChangeOn());
    EXPECT_TRUE(columns.IsCustomColumns());
    columns.SetCol(7, 70, 7);  // appended and counted
    EXPECT_EQ(columns.GetNumCols(), 3);
    columns.SetWidth(1000);
    // Column 1 still has width 0 because SetColumns gives no widths and the SetWidth after it no
    // longer applies. The ids need not be consecutive.
    EXPECT_EQ(Cols(columns), (std::vector<Col>{{1, 0, 10}, {2, 50, 5}, {7, 70, 7}}));
    // Columns are looked up by id and not by position.
    EXPECT_EQ(columns.GetColumn(4), nullptr);

    columns.ClearColumns();
    EXPECT_EQ(columns.GetNumCols(), 0);
    EXPECT_EQ(columns.FirstColumn(), nullptr);
}

TEST(LayoutColumns, ChangeFlagsAndCopy) {
    CFLayoutColumns columns;
    columns.cGutter.Set(CFLine::LINE_SOLID, 1);
    EXPECT_TRUE(columns.ChangeOn()) << "the gutter line counts";
    columns.SetChangeOff();
    EXPECT_FALSE(columns.ChangeOn());
    EXPECT_FALSE(columns.cGutter.ChangeOn());
    // The balance is already off, so setting it off again is no change.
    columns.SetColBalance(0);
    EXPECT_FALSE(columns.ChangeOn());
    columns.SetColBalance(1);
    EXPECT_TRUE(columns.ChangeOn());

    CFLayoutColumns from;
    from.SetColumns(2, 3);
    from.SetCol(2, 40, 4);
    from.SetColBalance(1);
    from.cGutter.Set(CFLine::LINE_DOUBLE1, 1);
    CFLayoutColumns to;
    // Five columns beforehand show that assignment replaces the list and does not add to it.
    to.SetColumns(5, 1);
    to = from;
    EXPECT_EQ(Cols(to), Cols(from));
    EXPECT_EQ(to.GetNumCols(), 2);
    EXPECT_TRUE(to.IsCustomColumns());
    EXPECT_TRUE(to.IsColBalance());
    EXPECT_TRUE(to.cGutter == from.cGutter);

    CFLayoutColumns even;
    even.SetColumns(2, 3);
    to = even;
    EXPECT_FALSE(to.IsCustomColumns()) << "the custom flag is the source's";
    const CFLayoutColumns& self = to;
    // Clearing the target before copying would empty the source as well here.
    to = self;
    EXPECT_EQ(to.GetNumCols(), 2);
}

TEST_F(BasicLayoutTest, ColumnsSendEachWidthAndAllButTheLastGutter) {
    CFLayoutColumns columns;
    columns.SetColumns(3, 12 * kPt);
    columns.SetWidth(612 * kPt);
    columns.SetColBalance(1);
    // The balance and the count go first, then each column under its own id. Column 3 has a gutter
    // of 12 points too, but as the last one it is left out.
    columns.Send(27);
    EXPECT_EQ(Trace(), Concat(Lines{"SETPROP 134 1", "SETPROP 86 3", "SELECT 43 1", "  SETPROP 11 " + U(196 * kPt),
                                    "  SETPROP 68 " + U(12 * kPt), "  DESELECT", "SELECT 43 2",
                                    "  SETPROP 11 " + U(196 * kPt), "  SETPROP 68 " + U(12 * kPt), "  DESELECT",
                                    "SELECT 43 3", "  SETPROP 11 " + U(196 * kPt), "  DESELECT"},
                              kDefaultGutter));

    Clear();
    CFLayoutColumns none;
    // With no columns and no changes, the balance, a count of 0 and the gutter line are still
    // sent.
    none.Send(27);
    EXPECT_EQ(Trace(), Concat(Lines{"SETPROP 134 0", "SETPROP 86 0"}, kDefaultGutter));
}

TEST_F(BasicLayoutTest, ColumnsFetchRecreatesTheColumns) {
    Answers answers(conv.host);
    answers.Prop(0, 86, Answers::W(2));
    // One answer serves each column, so both come back with the same width and gutter.
    answers.Prop(43, 11, Answers::L(100 * kPt));
    answers.Prop(43, 68, Answers::L(10 * kPt));
    answers.Prop(0, 134, Answers::W(1));

    CFLayoutColumns columns;
    // Four columns beforehand show that the fetch drops the old list and takes its count from the
    // host.
    columns.SetColumns(4, 0);
    columns.SetChangeOff();
    columns.Fetch();
    EXPECT_EQ(Cols(columns), (std::vector<Col>{{1, 100 * kPt, 10 * kPt}, {2, 100 * kPt, 10 * kPt}}));
    EXPECT_EQ(columns.GetNumCols(), 2);
    // Fetched widths are the host's own, so the set is custom and a later SetWidth does not spread
    // the columns evenly.
    EXPECT_TRUE(columns.IsCustomColumns());
    EXPECT_TRUE(columns.IsColBalance());
    EXPECT_TRUE(columns.ChangeOn());
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 9u);
    EXPECT_EQ(t[0].rfind("GETPROP 86", 0), 0u);
    EXPECT_EQ(t[1], "SELECT 43 1");
    EXPECT_EQ(t[2].rfind("  GETPROP 11", 0), 0u);
    EXPECT_EQ(t[3].rfind("  GETPROP 68", 0), 0u);
    EXPECT_EQ(t[4], "  DESELECT");
    EXPECT_EQ(t[5], "SELECT 43 2");
    EXPECT_EQ(t[9].rfind("GETPROP 134", 0), 0u);
    EXPECT_EQ(conv.host.Depth(), 0);

    // No columns: the list empties; the balance flag follows the host.
    answers.Prop(0, 86, Answers::W(0));
    answers.Prop(0, 134, Answers::W(0));
    // Cleared so that the flag checked below can come from this fetch alone.
    columns.SetChangeOff();
    columns.Fetch();
    EXPECT_EQ(columns.GetNumCols(), 0);
    EXPECT_FALSE(columns.IsColBalance());
    EXPECT_TRUE(columns.ChangeOn()) << "the balance flag changed";
}

TEST_F(BasicLayoutTest, ColumnCountFromTheHostIsCapped) {
    Answers answers(conv.host);
    // Column ids are 8 bits wide, so a count of 300 has to stop at 255; going on would repeat ids
    // from 0.
    answers.Prop(0, 86, Answers::W(300));
    CFLayoutColumns columns;
    columns.Fetch();
    EXPECT_EQ(columns.GetNumCols(), 255);
    const std::vector<Col> cols = Cols(columns);
    ASSERT_EQ(cols.size(), 255u);
    EXPECT_EQ(cols.back().id, 255);
    // The extra columns must not even be asked for.
    EXPECT_EQ(conv.host.TraceText().find("SELECT 43 256"), std::string::npos);
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- against the host's document model --------------------------------------------

using modeltest::First;

// Sends the layout as a host layout (or layout style) with its columns,
// then reads it back by name into back.
void RoundTrip(CFBasicLayout& sent, CFLayoutColumns& columns, CFBasicLayout& back, CFLayoutColumns& backColumns) {
    // Each call has its own host, so what is read back can come from this send alone.
    qphost::Host host;
    std::string name;
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        // The layout is created and filled between this call and its counterpart below. The
        // DESELECT in between closes the layout itself, so it must come before that counterpart.
        BBCMDBUFF->SelectOnlyFoundry();
        if (sent.IsStyle())
            sent.CreateLayoutStyle();
        else
            sent.CreateLayout(0);
        sent.SendLayout(27);
        columns.Send(27);
        DESELECT();
        BBCMDBUFF->DeselectOnlyFoundry();
        // Copied into a std::string for the second conversion. A style is found by its tag, a
        // plain layout by the layout name it has after being created.
        name = Str(sent.IsStyle() ? sent.Get() : sent.GetLayoutName());
    });
    // Comparing the first failure with an empty text puts its message into the test output.
    EXPECT_EQ(First(failures), "");
    failures = modeltest::InConversion(host, false, [&](CFBlackBox&) {
        SELECT(6, S(name.c_str()));
        // Both fetches run under the one selection, since the columns are properties of the same
        // layout.
        back.FetchLayout();
        backColumns.Fetch();
        DESELECT();
    });
    EXPECT_EQ(First(failures), "");
}

TEST(BasicLayoutModel, CommonPropertiesReadBack) {
    CFBasicLayout sent, back;
    CFLayoutColumns columns, backColumns;
    sent.cMargins.Set(1 * kPt, 2 * kPt, 3 * kPt, 4 * kPt);
    sent.cTabSet.Add(36 * kPt, CFTab::CENTER, CFTab::DOT, 1);
    sent.cTabSet.Add(72 * kPt, CFTab::RIGHT, CFTab::NONE, 1);
    sent.cBorder.cTop.Set(CFLine::LINE_DOUBLE1, 1);
    sent.cShadow.cLocation = CFShadow::BOTTOM_RIGHT;
    sent.cShadow.cDepth = CFShadow::DEEP;
    sent.cShadow.SetRGB(0, 0, 255, 1);
    sent.SetBackgroundPattern(CFBasicLayout::PATTERN_HATCH2);
    sent.cColor.SetRGB(255, 255, 0, 1);
    sent.cPatternColor.SetRGB(0, 128, 0, 1);
    sent.SetVerticalAlign(CFBasicLayout::ALIGN_BOTTOM);
    sent.SetDefaultParaStyle(S("Body"));
    // Set on a plain layout so that its absence after reading back is put to the test.
    sent.SetStyleDescription(S("not for a plain layout"));
    columns.SetColumns(3, 12 * kPt);
    columns.SetWidth(612 * kPt);
    columns.SetColBalance(1);
    columns.cGutter.Set(CFLine::LINE_SOLID, 1);
    RoundTrip(sent, columns, back, backColumns);

    EXPECT_EQ(back.cMargins.GetTop(), 1 * kPt);
    EXPECT_EQ(back.cMargins.GetBottom(), 2 * kPt);
    EXPECT_EQ(back.cMargins.GetLeft(), 3 * kPt);
    EXPECT_EQ(back.cMargins.GetRight(), 4 * kPt);
    EXPECT_TRUE(back.cTabSet == sent.cTabSet);
    EXPECT_EQ(back.cBorder.cTop.cLine, CFLine::LINE_DOUBLE1);
    EXPECT_EQ(back.cBorder.cLeft.cLine, CFLine::NO_LINE);
    EXPECT_EQ(back.cShadow.cDepth, CFShadow::DEEP);
    EXPECT_EQ(back.cShadow.cLocation, CFShadow::BOTTOM_RIGHT);
    EXPECT_EQ(back.cBackgroundPattern, CFBasicLayout::PATTERN_HATCH2);
    // GetRGBL has red in the lowest byte: (255, 255, 0) is 0x00FFFF.
    EXPECT_EQ(back.cColor.GetRGBL(), 0x00FFFFu);
    EXPECT_EQ(back.cPatternColor.GetRGBL(), 0x008000u);
    EXPECT_EQ(back.cVerticalAlign, CFBasicLayout::ALIGN_BOTTOM);
    EXPECT_EQ(Str(back.GetDefaultParaStyle()), "Body");
    EXPECT_EQ(back.GetStyleDescription(), nullptr);

    ASSERT_EQ(backColumns.GetNumCols(), 3);
    // The columns were sent as an even set; reading them makes them custom, so this flag does not
    // survive the trip.
    EXPECT_TRUE(backColumns.IsCustomColumns());
    EXPECT_TRUE(backColumns.IsColBalance());
    EXPECT_EQ(Cols(backColumns), (std::vector<Col>{{1, 196 * kPt, 12 * kPt}, {2, 196 * kPt, 12 * kPt},
                                                   {3, 196 * kPt, 0}}))
        << "the last gutter is not sent";
    EXPECT_EQ(backColumns.cGutter.cLine, CFLine::LINE_SOLID);
}

TEST(BasicLayoutModel, KnownAsymmetries) {
    // Changed colours without a pattern are sent as solid; no alignment
    // comes back as whatever the host holds for it (top).
    CFBasicLayout sent, back;
    CFLayoutColumns columns, backColumns;
    sent.cColor.SetRGB(1, 2, 3, 1);
    // Set to centre beforehand, so that top is seen to come from the host and not from a default.
    back.cVerticalAlign = CFBasicLayout::ALIGN_CENTER;
    RoundTrip(sent, columns, back, backColumns);
    EXPECT_EQ(back.cBackgroundPattern, CFBasicLayout::PATTERN_BACKGROUND_SOLID);
    // Red 1, green 2 and blue 3 lie from the lowest byte up, which gives 0x030201.
    EXPECT_EQ(back.cColor.GetRGBL(), 0x030201u);
    EXPECT_EQ(back.cVerticalAlign, CFBasicLayout::ALIGN_TOP);
    EXPECT_EQ(backColumns.GetNumCols(), 0);
}

TEST(BasicLayoutModel, LayoutStyleDescriptionReadsBack) {
    CFBasicLayout sent, back;
    CFLayoutColumns columns, backColumns;
    // RoundTrip looks a style up by this tag, so it has to be set before sending.
    sent.Set(S("Wide"));
    sent.SetStyle(1);
    sent.SetStyleDescription(S("Wide pages"));
    sent.SetVerticalAlign(CFBasicLayout::ALIGN_CENTER);
    // The reading layout must be a style as well, or FetchLayout would not ask for the
    // description.
    back.SetStyle(1);
    RoundTrip(sent, columns, back, backColumns);
    EXPECT_EQ(Str(back.GetStyleDescription()), "Wide pages");
    EXPECT_EQ(back.cVerticalAlign, CFBasicLayout::ALIGN_CENTER);
}

}  // namespace
