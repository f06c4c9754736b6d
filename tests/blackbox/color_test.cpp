// CFColor: the colour values, and what SendColor and FetchColor say to the
// host.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "blackbox/color.h"
#include "tests/blackbox/fake_host.h"

using Lines = std::vector<std::string>;

namespace {

using ColorTest = bbfake::ConversionTest;

// Builds a colour that is no longer reverting to the style and is marked as changed.
CFColor SetColor(uint8_t r, uint8_t g, uint8_t b) {
    CFColor c;
    c.SetRGB(r, g, b, 1);
    return c;
}

// Two contexts are at work: cColorContext picks the object to select, such as 99 for 2 or 157 for
// 4, with 53 for the unknown value 9. The context passed to SendColor decides whether a reverting
// colour is sent: 25 and 27 send nothing, while 1 and 24 send REVERT. A transparent colour is sent
// in 27 too.
TEST_F(ColorTest, SendColorByStateAndContext) {
    CFColor reverting;
    CFColor transparent;
    transparent.SetTransparent(1);
    CFColor rgb = SetColor(1, 0x80, 255);
    // Each 8-bit component goes out as 16 bits with the byte repeated: 1 becomes 0x0101 = 257,
    // 0x80 becomes 0x8080 = 32896 and 255 becomes 65535. Property 80 comes before the components.
    const Lines kRGB = {"  SETPROP 80 0", "  SETPROP 77 257", "  SETPROP 78 32896", "  SETPROP 79 65535"};
    struct Case {
        const char* name;
        CFColor color;
        uint16_t colorContext;
        uint8_t context;
        std::string object;  // empty: nothing sent
        Lines body;
    };
    const Case cases[] = {
        {"reverting in a chain", reverting, 0, 1, "53", {"  REVERT"}},
        {"reverting in a cell", reverting, 2, 24, "99", {"  REVERT"}},
        {"reverting in a style", reverting, 0, 25, "", {}},
        {"reverting in a layout", reverting, 0, 27, "", {}},
        {"transparent", transparent, 0, 1, "53", {"  SETPROP 80 100"}},
        {"transparent in a layout", transparent, 3, 27, "156", {"  SETPROP 80 100"}},
        {"rgb, context 1", rgb, 1, 25, "53", kRGB},
        {"rgb, context 2", rgb, 2, 1, "99", kRGB},
        {"rgb, context 4", rgb, 4, 1, "157", kRGB},
        {"rgb, context 5", rgb, 5, 1, "158", kRGB},
        {"rgb, unknown context", rgb, 9, 1, "53", kRGB},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        // A copy, because the rows are const and share the three colours above, while each row
        // needs its own cColorContext.
        CFColor color = c.color;
        color.cColorContext = c.colorContext;
        color.SendColor(c.context);
        Lines expected;
        // An empty object name leaves expected empty, so not even a SELECT may appear in the
        // trace.
        if (!c.object.empty()) {
            expected.push_back("SELECT " + c.object);
            expected.insert(expected.end(), c.body.begin(), c.body.end());
            expected.push_back("  DESELECT");
        }
        EXPECT_EQ(Trace(), expected) << c.name;
    }
    // Zero shows that each SELECT of the rows was matched by a DESELECT.
    EXPECT_EQ(conv.host.Depth(), 0);
}

// The kind is what the host returns for property 80. The expected values are packed with red in
// the low byte, so kind 6, 0x0000FF, is pure red and kind 8 pure blue.
TEST_F(ColorTest, FetchColorByKind) {
    struct Case {
        uint16_t kind;
        uint32_t rgb;
        int16_t transparent;
        int16_t reverting;
        int16_t changed;
    };
    const Case cases[] = {
        {0, 0x30201F, 0, 0, 1},  // components from 77-79, low bytes
        {1, 0x000000, 0, 0, 1}, {2, 0xFFFFFF, 0, 0, 1}, {3, 0x808080, 0, 0, 1}, {4, 0xC0C0C0, 0, 0, 1},
        {5, 0x404040, 0, 0, 1}, {6, 0x0000FF, 0, 0, 1}, {7, 0x00FF00, 0, 0, 1}, {8, 0xFF0000, 0, 0, 1},
        {99, 0x000000, 0, 1, 1},   // as the style says: cleared, reverting
        {100, 0x0C0B0A, 1, 0, 1},  // transparent keeps the components
        {42, 0x0C0B0A, 0, 0, 0},   // unknown: nothing changes
    };
    // These three serve kind 0: their low bytes 0x1F, 0x20 and 0x30 are red, green and blue, which
    // pack to 0x30201F.
    conv.host.SetWordProperty(77, 0x1F1F);
    conv.host.SetWordProperty(78, 0x2020);
    conv.host.SetWordProperty(79, 0x3030);
    for (const Case& c : cases) {
        conv.host.SetWordProperty(80, c.kind);
        // The starting colour packs to 0x0C0B0A, which no fixed kind gives, so rows that keep the
        // components can be told from rows that replace them. Turning the change mark off lets
        // ChangeOn show the effect of the fetch alone.
        CFColor color = SetColor(0x0A, 0x0B, 0x0C);
        color.SetChangeOff();
        color.cColorContext = 2;
        conv.host.ClearTrace();
        color.FetchColor(1);
        EXPECT_EQ(color.GetRGBL(), c.rgb) << c.kind;
        EXPECT_EQ(color.cbTransparent, c.transparent) << c.kind;
        EXPECT_EQ(color.IsRevertToStyle(), c.reverting) << c.kind;
        EXPECT_EQ(color.ChangeOn(), c.changed) << c.kind;
        ASSERT_FALSE(Trace().empty());
        EXPECT_EQ(Trace().front(), "SELECT 99");
        EXPECT_EQ(Trace().back(), "  DESELECT");
    }
    // A new colour has context 0 and so selects 53, not 99. The numbers in the trace are the
    // 16-bit values set above: 7967 is 0x1F1F, 8224 is 0x2020 and 12336 is 0x3030.
    conv.host.SetWordProperty(80, 0);
    conv.host.ClearTrace();
    CFColor().FetchColor(1);
    EXPECT_EQ(Trace(), (Lines{"SELECT 53", "  GETPROP 80 -> 80 0", "  GETPROP 77 -> 77 7967",
                              "  GETPROP 78 -> 78 8224", "  GETPROP 79 -> 79 12336", "  DESELECT"}));
}

TEST_F(ColorTest, FetchWithoutMarkKeepsTheFlags) {
    // One kind each for components, a fixed colour and transparent. With the argument 0 a fetched
    // colour neither ends the reverting state nor sets the change mark.
    for (uint16_t kind : {0, 2, 100}) {
        conv.host.SetWordProperty(80, kind);
        CFColor color;  // reverting, not changed
        color.FetchColor(0);
        EXPECT_EQ(color.IsRevertToStyle(), 1) << kind;
        EXPECT_EQ(color.ChangeOn(), 0) << kind;
    }
}

// The change mark decides whether a colour needs sending, so a setter may set it only when the
// colour really differs. The last argument of SetRGB can suppress it: 9, 9, 9 with 0 stays
// unmarked although the components change.
TEST(Color, SettersMarkOnlyWhatChanged) {
    struct Case {
        const char* name;
        void (*act)(CFColor&);
        int16_t changed;
    };
    // Each starts from a colour set to (1, 2, 3), sent (unchanged), opaque.
    const Case cases[] = {
        {"same rgb", [](CFColor& c) { c.SetRGB(1, 2, 3, 1); }, 0},
        {"same rgbl", [](CFColor& c) { c.SetRGBL(0x030201, 1); }, 0},
        {"other rgb", [](CFColor& c) { c.SetRGB(1, 2, 4, 1); }, 1},
        {"other rgb unmarked", [](CFColor& c) { c.SetRGB(9, 9, 9, 0); }, 0},
        {"one component", [](CFColor& c) { c.SetGreen(7); }, 1},
        {"same component", [](CFColor& c) { c.SetBlue(3); }, 0},
        {"transparent", [](CFColor& c) { c.SetTransparent(1); }, 1},
        // Back from transparent to the same components must be sent.
        {"opaque again", [](CFColor& c) { c.SetTransparent(1); c.SetChangeOff(); c.SetRGB(1, 2, 3, 1); }, 1},
    };
    for (const Case& c : cases) {
        CFColor color;
        color.SetRGB(1, 2, 3, 1);
        // Clears the mark left by the setup line, so that ChangeOn reflects the row's action
        // alone.
        color.SetChangeOff();
        c.act(color);
        EXPECT_EQ(color.ChangeOn(), c.changed) << c.name;
        EXPECT_EQ(color.IsRevertToStyle(), 0) << c.name;
    }
    // Leaving the reverting state is a change in itself, even when the components set are zero,
    // and so is going back to it.
    CFColor reverting;
    reverting.SetRGB(0, 0, 0, 1);  // black, but it was reverting
    EXPECT_EQ(reverting.ChangeOn(), 1);
    EXPECT_EQ(reverting.IsRevertToStyle(), 0);
    reverting.SetChangeOff();
    reverting.SetRevertToStyle(1);
    EXPECT_EQ(reverting.ChangeOn(), 1);
}

// Each component is 255 * (100 - ink - black) / 100, rounded and clamped to 0..255. An ink of 50
// gives 127.5, so 128; 25 gives 191.25, so 191. Ink 30 with black 50 leaves 20 percent, which is
// 51. An ink that is not a number gives 0.
TEST(Color, CMYKGivesRoundedClampedComponents) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double c, m, y, k;
        uint8_t r, g, b;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 255, 255, 255},         // no ink is white
        {0, 100, 100, 0, 255, 0, 0},
        {0, 0, 0, 100, 0, 0, 0},
        {50, 25, 75, 0, 128, 191, 64},
        {60, 30, 0, 50, 0, 51, 128},          // ink and black above 100 give 0
        {-50, -1e300, 1e300, 0, 255, 255, 0},  // out of range is clamped
        {nan, 0, 0, 0, 0, 255, 255},
    };
    for (const Case& c : cases) {
        CFColor color;
        color.SetCMYK(c.c, c.m, c.y, c.k);
        EXPECT_EQ(color.cRed, c.r) << c.c << " " << c.k;
        EXPECT_EQ(color.cGreen, c.g) << c.m << " " << c.k;
        EXPECT_EQ(color.cBlue, c.b) << c.y << " " << c.k;
        EXPECT_EQ(color.ChangeOn(), 1);
    }
}

// 0x0000FF is red, so it needs no cyan but full magenta and yellow. Black comes back as black ink
// alone, with the other three at 0.
TEST(Color, GetCMYKAndBack) {
    struct Case {
        uint32_t rgb;
        double c, m, y, k;
    };
    const Case cases[] = {
        {0xFFFFFF, 0, 0, 0, 0},
        {0x0000FF, 0, 100, 100, 0},
        {0x000000, 0, 0, 0, 100},
    };
    for (const Case& c : cases) {
        CFColor color;
        color.SetRGBL(c.rgb, 1);
        // Starting at -1, which no row expects, shows up an output that is not written.
        double cc = -1, m = -1, y = -1, k = -1;
        color.GetCMYK(&cc, &m, &y, &k);
        EXPECT_DOUBLE_EQ(cc, c.c) << c.rgb;
        EXPECT_DOUBLE_EQ(m, c.m) << c.rgb;
        EXPECT_DOUBLE_EQ(y, c.y) << c.rgb;
        EXPECT_DOUBLE_EQ(k, c.k) << c.rgb;
    }
    // The percentages are fractions that must keep enough precision for SetCMYK to round back to
    // exactly the same bytes.
    for (uint32_t rgb : {0xFFFFFFu, 0x123456u, 0x80FF01u, 0x000000u, 0x7F7F7Fu}) {
        CFColor color;
        color.SetRGBL(rgb, 1);
        double c, m, y, k;
        color.GetCMYK(&c, &m, &y, &k);
        CFColor back;
        back.SetCMYK(c, m, y, k);
        EXPECT_EQ(back.GetRGBL(), rgb);
    }
}

TEST(Color, CopyTakesEverythingCompareOnlyTheColour) {
    CFColor a;
    a.SetRGB(4, 5, 6, 1);
    a.cColorContext = 3;
    CFColor b;
    b = a;
    EXPECT_EQ(b.GetRGBL(), a.GetRGBL());
    EXPECT_EQ(b.cColorContext, 3);
    EXPECT_EQ(b.ChangeOn(), 1);
    EXPECT_EQ(b.IsRevertToStyle(), 0);
    EXPECT_TRUE(a == b);
    // The context and the change mark now differ, yet the colours still compare equal;
    // transparency does count in the comparison.
    b.cColorContext = 0;
    b.SetChangeOff();
    EXPECT_TRUE(a == b);
    b.SetTransparent(1);
    EXPECT_FALSE(a == b);
}

}  // namespace
