// CFLine: styles and widths, and the line and gutter commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/line.h"
#include "tests/blackbox/fake_host.h"

using Lines = std::vector<std::string>;

namespace {

// Widths are whole numbers with 65536 to one kPt, so kPt / 2 is 32768 and 5 * kPt / 2 is 163840,
// both without a remainder.
constexpr int32_t kPt = 65536;

using LineTest = bbfake::ConversionTest;

TEST(Line, HostStylesBothWays) {
    struct Case {
        uint16_t host;
        CFLine::style style;
        int32_t width;     // the default width SetEngineStyle gives
        uint16_t sentAs;   // GetEngineStyle of the result
    };
    // The mapping is not one to one. Host values 5, 20 and 50 all become LINE_SOLID and go back as
    // 20, and NO_LINE goes back as 20 too, so the style word alone cannot tell a missing line from
    // a solid one.
    const Case cases[] = {
        {0, CFLine::NO_LINE, 7, 20},  // no default width: the old one stays
        {20, CFLine::LINE_SOLID, kPt / 2, 20},
        {5, CFLine::LINE_SOLID, kPt / 2, 20},
        {50, CFLine::LINE_SOLID, kPt / 2, 20},
        {21, CFLine::LINE_DOUBLE1, 2 * kPt, 21},
        {22, CFLine::LINE_DOUBLE2, 5 * kPt / 2, 22},
        {23, CFLine::LINE_121, 3 * kPt, 23},
        {24, CFLine::LINE_31, 5 * kPt / 2, 24},
        {25, CFLine::LINE_13, 5 * kPt / 2, 25},
        {26, CFLine::LINE_WAVY, 3 * kPt / 2, 26},
        {27, CFLine::LINE_DBLWAVY, 3 * kPt, 27},
        {28, CFLine::LINE_THKWAVY, 2 * kPt, 28},
        {29, CFLine::LINE_THKDBLWAVY, 4 * kPt, 29},
        {30, CFLine::LINE_SDASH, kPt, 30},
        {33, CFLine::LINE_LSSDASH, kPt, 33},
        {34, CFLine::LINE_BUTTONUP, 0, 34},
        {49, CFLine::LINE_BRICKS, 0, 49},
    };
    for (const Case& c : cases) {
        CFLine line;
        // No default width in the table is 7, so the first row shows that the width was left alone
        // and the others that it was overwritten.
        line.cWidth = 7;
        line.SetEngineStyle(c.host);
        EXPECT_EQ(line.cLine, c.style) << c.host;
        EXPECT_EQ(line.cWidth, c.width) << c.host;
        EXPECT_EQ(line.GetEngineStyle(), c.sentAs) << c.host;
        // Taking a host style counts as a change and ends the reverting state, even for host value
        // 0.
        EXPECT_EQ(line.ChangeOn(), 1);
        EXPECT_EQ(line.IsRevertToStyle(), 0);
    }
    CFLine line;
    // With 0 as the second argument the style comes without its default width. SetEngineStyle(26)
    // would have given 98304 for the same style.
    line.Set(CFLine::LINE_WAVY, 0);
    EXPECT_EQ(line.cWidth, 0);
}

TEST_F(LineTest, SendAndFetch) {
    CFLine line;
    line.Set(CFLine::LINE_DOUBLE1, 1);
    line.SetRGB(0, 0, 255, 1);
    line.Send();
    // Style and width go out first, then the colour inside object 53. The 8-bit component 255 is
    // widened to 16 bits: 255 * 257 = 65535.
    EXPECT_EQ(Trace(), (Lines{"SETPROP 42 21", "SETPROP 11 131072L", "SELECT 53", "  SETPROP 80 0",
                              "  SETPROP 77 0", "  SETPROP 78 0", "  SETPROP 79 65535", "  DESELECT"}));

    conv.host.ClearTrace();
    conv.host.SetWordProperty(42, 26);
    conv.host.SetLongProperty(11, 3 * kPt);
    conv.host.SetWordProperty(80, 6);
    CFLine fetched;
    fetched.Fetch();
    // With 80 at 6 the colour follows from that number alone, so 77 to 79 are not asked for.
    EXPECT_EQ(Trace(), (Lines{"GETPROP 42 -> 42 26", "GETPROP 11 -> 11 196608L", "SELECT 53", "  GETPROP 80 -> 80 6",
                              "  DESELECT"}));
    EXPECT_EQ(fetched.cLine, CFLine::LINE_WAVY);
    EXPECT_EQ(fetched.cWidth, 3 * kPt);
    EXPECT_EQ(fetched.GetRGBL(), 0x0000FFu);
}

TEST_F(LineTest, AnUnsetColourDoesNotClearTheFetchedLine) {
    conv.host.SetWordProperty(42, 21);
    conv.host.SetLongProperty(11, kPt);
    // 99 yields no colour: the 1, 2, 3 set below must give way to 0. Style and width are read
    // before the colour and have to survive, so this path must not clear the line as
    // SetRevertToStyle(1) does.
    conv.host.SetWordProperty(80, 99);
    CFLine line;
    line.SetRGB(1, 2, 3, 1);
    line.Fetch();
    EXPECT_EQ(line.cLine, CFLine::LINE_DOUBLE1);
    EXPECT_EQ(line.cWidth, kPt);
    EXPECT_EQ(line.GetRGBL(), 0u);
    EXPECT_EQ(line.IsRevertToStyle(), 0);
}

TEST_F(LineTest, Gutter) {
    struct Case {
        CFLine::style style;
        uint8_t context;
        Lines expected;
    };
    // The first row sends 15 in property 100 for context 27, yet the reverting line further down
    // sends 0 for the same context, so the context alone does not decide it. NO_LINE still sends
    // style 20, with width 0.
    const Case cases[] = {
        {CFLine::LINE_SOLID, 27,
         {"SELECT 125", "  SELECT 383", "    SETPROP 100 15", "    SETPROP 42 20", "    SETPROP 11 32768L",
          "    SELECT 53", "      SETPROP 80 0", "      SETPROP 77 0", "      SETPROP 78 0", "      SETPROP 79 0",
          "      DESELECT", "    DESELECT", "  DESELECT"}},
        {CFLine::NO_LINE, 1,
         {"SELECT 125", "  SELECT 383", "    SETPROP 100 0", "    SETPROP 42 20", "    SETPROP 11 0L",
          "    SELECT 53", "      SETPROP 80 0", "      SETPROP 77 0", "      SETPROP 78 0", "      SETPROP 79 0",
          "      DESELECT", "    DESELECT", "  DESELECT"}},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        CFLine line;
        line.Set(c.style, 1);
        line.SendGutter(c.context);
        EXPECT_EQ(Trace(), c.expected) << c.style;
    }
    // A reverting gutter colour goes nowhere in a layout.
    conv.host.ClearTrace();
    // A new CFLine reverts to its style. Style and width are sent all the same; only the SELECT 53
    // block is left out.
    CFLine reverting;
    reverting.SendGutter(27);
    EXPECT_EQ(Trace(), (Lines{"SELECT 125", "  SELECT 383", "    SETPROP 100 0", "    SETPROP 42 20",
                              "    SETPROP 11 0L", "    DESELECT", "  DESELECT"}));

    struct FetchCase {
        uint16_t present;
        CFLine::style style;
        int32_t width;
    };
    conv.host.SetWordProperty(42, 23);
    conv.host.SetLongProperty(11, 2 * kPt);
    conv.host.SetWordProperty(80, 2);
    // Property 100 decides whether there is a line. At 0 the result is NO_LINE with width 0,
    // although the host still answers 23 and 131072, and the LINE_DOUBLE1 set beforehand must go
    // as well. The colour is expected in both rows.
    for (const FetchCase& c : {FetchCase{15, CFLine::LINE_121, 2 * kPt}, FetchCase{0, CFLine::NO_LINE, 0}}) {
        conv.host.SetWordProperty(100, c.present);
        CFLine line;
        line.Set(CFLine::LINE_DOUBLE1, 1);
        line.FetchGutter();
        EXPECT_EQ(line.cLine, c.style);
        EXPECT_EQ(line.cWidth, c.width);
        EXPECT_EQ(line.GetRGBL(), 0xFFFFFFu);
    }
    // Each SELECT of the sends and fetches above must have met its DESELECT.
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST(Line, CopyAndCompare) {
    CFLine a;
    a.Set(CFLine::LINE_DOT, 1);
    a.cWidth = 5;
    a.SetRGB(1, 2, 3, 1);
    CFLine b;
    b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.ChangeOn(), 1);
    // A new line reverts, so a 0 here shows that the assignment carries the flags along with the
    // values.
    EXPECT_EQ(b.IsRevertToStyle(), 0);
    b.cWidth = 6;
    EXPECT_FALSE(a == b);
    // Copying afresh before each change leaves a single difference for the comparison to find:
    // first the width, then red.
    b = a;
    b.SetRed(9);
    EXPECT_FALSE(a == b);
    b = a;
    b.SetRevertToStyle(1);  // clears the whole line
    EXPECT_EQ(b.cLine, CFLine::NO_LINE);
    EXPECT_EQ(b.cWidth, 0);
}

}  // namespace
