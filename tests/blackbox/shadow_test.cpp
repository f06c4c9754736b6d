// CFShadow: offsets from location and depth, and back.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "blackbox/shadow.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;

namespace {

constexpr int32_t kPt = 65536;
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

using ShadowTest = bbfake::ConversionTest;

// The trace prints longs unsigned, so a negative offset wraps: -5 points is -327680 and shows as
// 4294639616L.
std::string Unit(int32_t v) { return std::to_string(static_cast<uint32_t>(v)) + "L"; }

// Fields are written directly and the whole trace is compared, so an extra or reordered command
// fails too. The left locations make x negative and the top ones make y negative.
TEST_F(ShadowTest, SendComputesTheOffsets) {
    struct Case {
        CFShadow::shadow_location location;
        uint16_t depth;
        int32_t custom;
        int16_t customXY;
        int32_t x, y;  // before
        int32_t sentX, sentY;
    };
    // 0x2D999 is about 2.85 points and 0x89999 about 8.6. Without a location the custom depth of
    // -2 points goes out as +2 on both axes. The size of kMin does not fit an int32_t, so kMax is
    // expected in its place.
    const Case cases[] = {
        {CFShadow::TOP_LEFT, CFShadow::NORMAL, 0, 0, 0, 0, -5 * kPt, -5 * kPt},
        {CFShadow::BOTTOM_RIGHT, CFShadow::SHALLOW, 0, 0, 0, 0, 0x2D999, 0x2D999},
        {CFShadow::BOTTOM_LEFT, CFShadow::DEEP, 0, 0, 0, 0, -0x89999, 0x89999},
        {CFShadow::TOP_RIGHT, CFShadow::CUSTOM, 3 * kPt, 0, 0, 0, 3 * kPt, -3 * kPt},
        {CFShadow::NO_LOCATION, CFShadow::CUSTOM, -2 * kPt, 0, 0, 0, 2 * kPt, 2 * kPt},
        {CFShadow::TOP_LEFT, CFShadow::NO_DEPTH, 0, 0, 9, 9, 0, 0},
        {CFShadow::TOP_LEFT, CFShadow::CUSTOM, kMin, 0, 0, 0, -kMax, -kMax},
        // A depth outside the enumeration keeps the offsets' sizes, signed
        // by the location however often it is sent.
        {CFShadow::TOP_LEFT, 9, 0, 0, -4, 6, -4, -6},
        {CFShadow::TOP_LEFT, CFShadow::NORMAL, 0, 1, 4, -6, 4, -6},  // given directly
    };
    for (const Case& c : cases) {
        CFShadow shadow;
        shadow.cLocation = c.location;
        shadow.cDepth = static_cast<CFShadow::shadow_depth>(c.depth);
        shadow.cCustomDepth = c.custom;
        shadow.cbCustomXY = c.customXY;
        shadow.cXShadow = c.x;
        shadow.cYShadow = c.y;
        shadow.SetRGB(0, 0, 0, 1);
        // The second pass catches a send that feeds on its own result: -4 and 6 become -4 and -6,
        // and must stay so when sent again.
        for (int pass = 0; pass < 2; ++pass) {
            conv.host.ClearTrace();
            shadow.Send(1);
            EXPECT_EQ(Trace(), (Lines{"SELECT 82", "  SETPROP 89 " + Unit(c.sentX), "  SETPROP 90 " + Unit(c.sentY),
                                      "  SELECT 53", "    SETPROP 80 0", "    SETPROP 77 0", "    SETPROP 78 0",
                                      "    SETPROP 79 0", "    DESELECT", "  DESELECT"}))
                << c.location << " " << c.depth << " pass " << pass;
        }
    }
    // A reverting shadow in a layout sends its offsets and no colour.
    conv.host.ClearTrace();
    CFShadow().Send(27);
    EXPECT_EQ(Trace(), (Lines{"SELECT 82", "  SETPROP 89 0L", "  SETPROP 90 0L", "  DESELECT"}));
}

// The signs of the offsets give the location and their common size gives the depth. A size that
// matches no preset becomes CUSTOM, with the size itself as custom depth.
TEST_F(ShadowTest, FetchRecoversLocationAndDepth) {
    struct Case {
        int32_t x, y;
        CFShadow::shadow_location location;
        CFShadow::shadow_depth depth;
        int32_t custom;
        int16_t customXY;
    };
    // The 7 set before the fetch survives wherever a preset is recognised or the offsets are
    // unequal; no offsets at all reset it to 0. kMin and kMax count as equal sizes, because the
    // size of kMin is limited to kMax.
    const Case cases[] = {
        {0, 0, CFShadow::NO_LOCATION, CFShadow::NO_DEPTH, 0, 0},
        {-5 * kPt, -5 * kPt, CFShadow::TOP_LEFT, CFShadow::NORMAL, 7, 0},
        {0x2D999, 0x2D999, CFShadow::BOTTOM_RIGHT, CFShadow::SHALLOW, 7, 0},
        {-0x89999, 0x89999, CFShadow::BOTTOM_LEFT, CFShadow::DEEP, 7, 0},
        {kPt, -kPt, CFShadow::TOP_RIGHT, CFShadow::CUSTOM, kPt, 0},
        {kMin, kMax, CFShadow::BOTTOM_LEFT, CFShadow::CUSTOM, kMax, 0},
        // Unequal offsets: kept as given, so a send gives them back.
        {3 * kPt, -5 * kPt, CFShadow::TOP_RIGHT, CFShadow::DEEP, 7, 1},
    };
    conv.host.SetWordProperty(80, 6);
    for (const Case& c : cases) {
        conv.host.SetLongProperty(89, static_cast<uint32_t>(c.x));
        conv.host.SetLongProperty(90, static_cast<uint32_t>(c.y));
        CFShadow shadow;
        // Start values that differ from a new shadow's, so the cases show which fields the fetch
        // writes and which it leaves.
        shadow.cDepth = CFShadow::DEEP;
        shadow.cCustomDepth = 7;
        conv.host.ClearTrace();
        shadow.Fetch(int16_t{0});
        EXPECT_EQ(shadow.cLocation, c.location) << c.x << " " << c.y;
        EXPECT_EQ(shadow.cDepth, c.depth) << c.x << " " << c.y;
        EXPECT_EQ(shadow.cCustomDepth, c.custom) << c.x << " " << c.y;
        EXPECT_EQ(shadow.cbCustomXY, c.customXY) << c.x << " " << c.y;
        const bool any = c.x || c.y;
        EXPECT_EQ(shadow.GetRGBL(), any ? 0x0000FFu : 0u);
        // The colour is asked for only when there is an offset, which takes three more lines in
        // the trace; otherwise it reads as 0.
        EXPECT_EQ(Trace().size(), any ? 7u : 4u);

        conv.host.ClearTrace();
        shadow.Send(1);
        ASSERT_GE(Trace().size(), 3u);
        // kMin is the one offset that does not come back unchanged: its size was limited to kMax,
        // so it returns as -kMax.
        EXPECT_EQ(Trace()[1], "  SETPROP 89 " + Unit(c.x == kMin ? -kMax : c.x));
        EXPECT_EQ(Trace()[2], "  SETPROP 90 " + Unit(c.y));
    }
}

TEST_F(ShadowTest, AnUnsetColourDoesNotClearTheOffsets) {
    conv.host.SetLongProperty(89, 5 * kPt);
    conv.host.SetLongProperty(90, 5 * kPt);
    conv.host.SetWordProperty(80, 99);
    CFShadow shadow;
    // A colour other than 0 beforehand shows that the fetch resets it, while the offsets of 5
    // points are still recognised as NORMAL.
    shadow.SetRGB(1, 1, 1, 1);
    shadow.Fetch(int16_t{0});
    EXPECT_EQ(shadow.cXShadow, 5 * kPt);
    EXPECT_EQ(shadow.cDepth, CFShadow::NORMAL);
    EXPECT_EQ(shadow.GetRGBL(), 0u);
}

TEST(Shadow, CopyAndCompareIncludeTheColour) {
    CFShadow a;
    a.cLocation = CFShadow::TOP_LEFT;
    a.cDepth = CFShadow::CUSTOM;
    a.cCustomDepth = 3;
    a.SetRGB(10, 20, 30, 1);
    CFShadow b;
    b = a;
    EXPECT_TRUE(a == b);
    EXPECT_EQ(b.GetRGBL(), a.GetRGBL());
    EXPECT_EQ(b.IsRevertToStyle(), 0);
    // One step in a single component, 20 to 21, is enough to make the two unequal.
    b.SetGreen(21);
    EXPECT_FALSE(a == b);
    b = a;
    b.cCustomDepth = 4;
    EXPECT_FALSE(a == b);
    // Reverting resets depth, custom depth and colour together; a custom depth left behind would
    // still count in a comparison.
    b.SetRevertToStyle(1);
    EXPECT_EQ(b.cDepth, CFShadow::NO_DEPTH);
    EXPECT_EQ(b.cCustomDepth, 0);
    EXPECT_EQ(b.GetRGBL(), 0u);
}

// ---- against the host's document model ---------------------------------------------

TEST(ShadowModel, SendAndFetchBack) {
    // Runs each shadow through an import into the document model and a read back, so both
    // directions are checked against stored values and not only against a trace.
    struct Case {
        CFShadow::shadow_location location;
        CFShadow::shadow_depth depth;
        int32_t custom;
        int16_t customXY;
        int32_t x, y;
        std::string modelX, modelY;
        CFShadow::shadow_location fetchedLocation;  // the fetch takes it from the signs
    };
    // The last case gives its offsets directly without a location; 2 points and -1 point are read
    // back as TOP_RIGHT.
    const Case cases[] = {
        {CFShadow::TOP_LEFT, CFShadow::NORMAL, 0, 0, 0, 0, Unit(-5 * kPt), Unit(-5 * kPt), CFShadow::TOP_LEFT},
        {CFShadow::BOTTOM_LEFT, CFShadow::CUSTOM, 3 * kPt, 0, 0, 0, Unit(-3 * kPt), Unit(3 * kPt),
         CFShadow::BOTTOM_LEFT},
        {CFShadow::TOP_RIGHT, CFShadow::SHALLOW, 0, 0, 0, 0, Unit(0x2D999), Unit(-0x2D999), CFShadow::TOP_RIGHT},
        {CFShadow::NO_LOCATION, CFShadow::NO_DEPTH, 0, 1, 2 * kPt, -kPt, Unit(2 * kPt), Unit(-kPt),
         CFShadow::TOP_RIGHT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.modelX + " " + c.modelY);
        CFShadow shadow;
        shadow.cLocation = c.location;
        shadow.cDepth = c.depth;
        shadow.cCustomDepth = c.custom;
        shadow.cbCustomXY = c.customXY;
        shadow.cXShadow = c.x;
        shadow.cYShadow = c.y;
        shadow.SetRGB(0, 128, 255, 1);
        modeltest::ModelDoc doc;
        EXPECT_EQ(doc.Import([&](CFText* text) {
            // The shadow goes inside selection 37, which is why the model is asked for the path
            // 37/82 below. The DESELECT has to come before the text is added.
            SELECT(37);
            shadow.Send(1);
            DESELECT();
            modeltest::AddText(text, "a");
            text->Send();
        }),
                  std::vector<std::string>{});
        EXPECT_EQ(doc.Paragraph(0, "37/82", 89), c.modelX + " local");
        EXPECT_EQ(doc.Paragraph(0, "37/82", 90), c.modelY + " local");
        // An 8-bit component is widened to 16 bits by repeating the byte: 128 * 257 = 32896.
        EXPECT_EQ(doc.Paragraph(0, "37/82/53", 78), "32896 local");

        CFShadow fetched;
        EXPECT_EQ(doc.Read(0, [&] {
            SELECT(37);
            fetched.Fetch(int16_t{0});
            DESELECT();
        }),
                  std::vector<std::string>{});
        // Copied after the send and changed only in the location, so the remaining compared fields
        // must survive the round trip.
        CFShadow expected = shadow;
        expected.cLocation = c.fetchedLocation;
        EXPECT_TRUE(fetched == expected);
        // The first component sits in the low byte: 0, 128, 255 give 0xFF8000.
        EXPECT_EQ(fetched.GetRGBL(), 0xFF8000u);
    }
}

}  // namespace
