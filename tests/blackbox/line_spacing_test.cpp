// CFLineSpacing: the encoding of each spacing, the setters' flags, and the
// fetch with its local test.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "blackbox/line_spacing.h"
#include "blackbox/text.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;
using S = CFLineSpacing;

namespace {

using LineSpacingTest = bbfake::AnsweringTest;

// Builds the trace one complete send leaves: the selection opens, then type, amount and size
// follow in that fixed order, then it closes. Amount and size carry an L suffix in the trace while
// the type does not, so callers pass the values already suffixed.
Lines Sent(const std::string& type, const std::string& amount, const std::string& size) {
    return {"SELECT 174", "  SETPROP 141 " + type, "  SETPROP 151 " + amount, "  SETPROP 164 " + size,
            "  DESELECT"};
}

TEST_F(LineSpacingTest, EachSpacingSendsItsTypeAmountAndSize) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Amounts are the number times 65536 with the fraction cut off: 1.25 gives 81920, and 1.00001
    // gives 65536.66, sent as 65536. The trace prints 32-bit values unsigned, so a size of -65536
    // shows as 4294901760 and the lower clamp of -2147483648 shows as 2147483648. The 3.0 and 999
    // in the first three rows must not reach the output, because those spacings fix their own
    // amount and send size 0.
    const struct {
        const char* name;
        S::spacing spacing;
        double number;
        int32_t size;
        Lines expected;
    } cases[] = {
        {"single ignores number and size", S::SINGLE, 3.0, 999, Sent("0", "65536L", "0L")},
        {"one and a half", S::ONE_AND_HALF, 3.0, 999, Sent("0", "98304L", "0L")},
        {"double", S::DOUBLE, 3.0, 999, Sent("0", "131072L", "0L")},
        {"multiple", S::MULTIPLE, 1.25, 999, Sent("0", "81920L", "0L")},
        {"multiple truncates", S::MULTIPLE, 1.00001, 0, Sent("0", "65536L", "0L")},
        {"custom", S::CUSTOM, 1.0, 12 * 65536, Sent("2", "65536L", "786432L")},
        {"leading", S::LEADING, 0.5, -65536, Sent("1", "32768L", "4294901760L")},
        {"a huge multiple clamps", S::MULTIPLE, 1e12, 0, Sent("0", "2147483647L", "0L")},
        {"a negative huge multiple clamps", S::MULTIPLE, -1e12, 0, Sent("0", "2147483648L", "0L")},
        {"NaN gives 0", S::CUSTOM, nan, 5, Sent("2", "0L", "5L")},
        {"no spacing sends nothing", S::NO_SPACING, 2.0, 5, {"SELECT 174", "  DESELECT"}},
    };
    for (const auto& c : cases) {
        // The host keeps adding to one trace, so it is emptied for each case to compare that
        // case's output alone.
        conv.host.ClearTrace();
        S node;
        node.SetSpacing(c.spacing, 0);
        node.SetMultipleNumber(c.number);
        node.SetSize(c.size);
        node.Send(1);
        EXPECT_EQ(Trace(), c.expected) << c.name;
    }
}

TEST_F(LineSpacingTest, ARevertingNodeRevertsItsThreePropertiesOutsideAStyle) {
    S node;
    node.SetSpacing(S::DOUBLE, 0);
    // Reverting sets a flag and leaves the stored spacing alone, which is what lets the second
    // send below still produce the values for double.
    node.SetRevertToStyle(1);
    EXPECT_EQ(node.cSpacing, S::DOUBLE) << "values stay when reverting";
    node.Send(1);
    EXPECT_EQ(Trace(), (Lines{"SELECT 174", "  REVERT 141", "  REVERT 151", "  REVERT 164", "  DESELECT"}));
    conv.host.ClearTrace();
    // With 25 as the argument the same reverting node sends its stored values instead of REVERT
    // lines.
    node.Send(25);
    EXPECT_EQ(Trace(), Sent("0", "131072L", "0L"));
}

TEST_F(LineSpacingTest, SpacingInsideParagraphSpacingUsesItsOwnPropertiesAndNoSelect) {
    // The constructor argument picks the property triple: 416 to 418 for above, 419 to 421 for
    // below, each in the order type, amount, size. With neither is there a SELECT, so the trace
    // lines have no indent.
    S above(S::PARA_ABOVE), below(S::PARA_BELOW);
    above.SetSpacing(S::DOUBLE, 1);
    below.SetSpacing(S::DOUBLE, 1);
    below.SetRevertToStyle(1);
    above.Send(1);
    below.Send(1);
    EXPECT_EQ(Trace(), (Lines{"SETPROP 416 0", "SETPROP 417 131072L", "SETPROP 418 0L", "REVERT 419", "REVERT 420",
                              "REVERT 421"}));
}

// A setter marks a change if the value differs or if the node was reverting, since leaving the
// style counts as a change even when the value is the same. Each edit here ends with reverting
// off. A nonzero second argument to SetSpacing also resets size to 0 and number to 1.0, as the
// first row shows, while 0 keeps 7 and 2.5.
TEST_F(LineSpacingTest, SettersMarkChangesAndStopReverting) {
    const struct {
        const char* name;
        bool startReverting;
        void (*edit)(S&);
        bool changed, reverting;
        S::spacing spacing;
        int32_t size;
        double number;
    } cases[] = {
        {"same spacing, not reverting: flags alone, values reset", false,
         [](S& s) { s.SetSpacing(S::DOUBLE, 1); }, false, false, S::DOUBLE, 0, 1.0},
        {"same spacing while reverting", true, [](S& s) { s.SetSpacing(S::DOUBLE, 0); }, true, false, S::DOUBLE, 7,
         2.5},
        {"other spacing", false, [](S& s) { s.SetSpacing(S::SINGLE, 0); }, true, false, S::SINGLE, 7, 2.5},
        {"same size, not reverting", false, [](S& s) { s.SetSize(7); }, false, false, S::DOUBLE, 7, 2.5},
        {"same size while reverting", true, [](S& s) { s.SetSize(7); }, true, false, S::DOUBLE, 7, 2.5},
        {"same multiple while reverting", true, [](S& s) { s.SetMultipleNumber(2.5); }, true, false, S::DOUBLE, 7,
         2.5},
        {"other multiple", false, [](S& s) { s.SetMultipleNumber(2.25); }, true, false, S::DOUBLE, 7, 2.25},
    };
    for (const auto& c : cases) {
        S node;
        node.SetSpacing(S::DOUBLE, 0);
        node.SetSize(7);
        node.SetMultipleNumber(2.5);
        node.SetChangeOff();
        // Reverting is switched on after the values are set, because the setters would switch it
        // off again.
        if (c.startReverting) node.SetRevertToStyle(1);
        // Clears whatever mark the setup left, so ChangeOn below reports the edit alone.
        node.SetChangeOff();
        c.edit(node);
        EXPECT_EQ(node.ChangeOn() != 0, c.changed) << c.name;
        EXPECT_EQ(node.IsRevertToStyle() != 0, c.reverting) << c.name;
        EXPECT_EQ(node.cSpacing, c.spacing) << c.name;
        EXPECT_EQ(node.cSize, c.size) << c.name;
        // Exact comparison holds because 2.5, 2.25 and 1.0 have exact binary forms.
        EXPECT_EQ(node.cNumber, c.number) << c.name;
    }
}

// For type 0 the amount divided by 65536 selects the spacing: exactly 1, 1.5 or 2 gives a named
// one, anything else a multiple. The match has no tolerance, so 131071, one unit below double,
// stays a multiple.
TEST_F(LineSpacingTest, FetchDecodesTypeAndAmount) {
    const struct {
        const char* name;
        uint16_t type;
        uint32_t amount, size;
        S::spacing spacing;
        double number;
    } cases[] = {
        {"single", 0, 65536, 0, S::SINGLE, 1.0},
        {"one and a half", 0, 98304, 0, S::ONE_AND_HALF, 1.5},
        {"double", 0, 131072, 0, S::DOUBLE, 2.0},
        {"near double is a multiple", 0, 131071, 0, S::MULTIPLE, 131071 / 65536.0},
        {"leading", 1, 32768, 65536, S::LEADING, 0.5},
        {"custom", 2, 65536, 786432, S::CUSTOM, 1.0},
        {"an unknown type keeps the spacing", 9, 65536, 0, S::NO_SPACING, 1.0},
    };
    for (const auto& c : cases) {
        conv.host.SetWordProperty(141, c.type);
        conv.host.SetLongProperty(151, c.amount);
        conv.host.SetLongProperty(164, c.size);
        conv.host.ClearTrace();
        // A new node per case matters for the unknown type 9, where the spacing must still be the
        // initial NO_SPACING although the amount and size are taken over.
        S node;
        // A nonzero argument reads the three properties directly, with no WHY queries, and the
        // type comes last.
        node.Fetch(int16_t{1});
        EXPECT_EQ(Trace(), (Lines{"SELECT 174", "  GETPROP 151 -> 151 " + std::to_string(c.amount) + "L",
                                  "  GETPROP 164 -> 164 " + std::to_string(c.size) + "L",
                                  "  GETPROP 141 -> 141 " + std::to_string(c.type), "  DESELECT"}))
            << c.name;
        EXPECT_EQ(node.cSpacing, c.spacing) << c.name;
        EXPECT_EQ(node.cNumber, c.number) << c.name;
        EXPECT_EQ(node.cSize, static_cast<int32_t>(c.size)) << c.name;
        EXPECT_FALSE(node.IsRevertToStyle()) << c.name;
    }
}

TEST_F(LineSpacingTest, FetchOfTheTextAsksWhetherAnyPropertyIsLocal) {
    conv.host.SetWordProperty(141, 0);
    conv.host.SetLongProperty(151, 131072);
    conv.host.SetLongProperty(164, 0);

    // No property is answered as local yet, so all three are asked, nothing is read, and the node
    // reverts with its spacing untouched.
    S inherited;
    inherited.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 174", "  WHY 141", "  WHY 151", "  WHY 164", "  DESELECT"}));
    EXPECT_TRUE(inherited.IsRevertToStyle());
    EXPECT_EQ(inherited.cSpacing, S::NO_SPACING);

    conv.host.ClearTrace();
    // One local property is enough. The second answer ends the questions, so 164 is never asked
    // about, yet all three values are then read, including the inherited type.
    answers.SetWhy(141, bbfake::kInherited);
    answers.SetWhy(151, bbfake::kLocal);
    S local;
    local.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 174", "  WHY 141", "  WHY 151", "  GETPROP 151 -> 151 131072L",
                              "  GETPROP 164 -> 164 0L", "  GETPROP 141 -> 141 0", "  DESELECT"}));
    EXPECT_FALSE(local.IsRevertToStyle());
    EXPECT_EQ(local.cSpacing, S::DOUBLE);
}

TEST_F(LineSpacingTest, AParagraphAttributeIsResentAtEachParagraphStart) {
    CFText text(CFText::kMainBody);
    auto* node = static_cast<S*>(text.GetObject(changekind::kLineSpacing, nullptr));
    node->SetSpacing(S::ONE_AND_HALF, 1);
    text.Send();
    // Drops the output of the first send, so the properties seen below can only come from the new
    // paragraph.
    conv.host.ClearTrace();
    const uint8_t paraBegin = PARA_BEGIN;
    text.Add(&paraBegin, 1);
    const uint8_t byte = 'x';
    text.Add(&byte, 1);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 174", "  SETPROP 141 0", "  SETPROP 151 98304L", "  SETPROP 164 0L",
                              "  DESELECT", "TEXT \"x\""}));

    CFText second(CFText::kMainBody);
    second.CopyChain(&text.cChangeChain);
    auto* copy = static_cast<S*>(second.ObjectExists(changekind::kLineSpacing));
    // Stops the test here, as the comparisons below dereference the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(*copy == *node);
    EXPECT_FALSE(copy->IsRevertToStyle());
}

}  // namespace

namespace {

// Into the document model and back: the first paragraph takes the spacing,
// the second goes back to its style.
TEST(LineSpacingModel, SendFetchAndRevert) {
    const struct {
        const char* name;
        S::spacing spacing;
        double number;
        int32_t size;
        // Each string joins the stored value and its origin, so a size of 14 * 65536 is expected
        // as "917504L local".
        const char *type, *amount, *sizeValue;  // at paragraph 0
        S::spacing fetched;
    } cases[] = {
        {"single", S::SINGLE, 1.0, 0, "0 local", "65536L local", "0L local", S::SINGLE},
        {"one and a half", S::ONE_AND_HALF, 1.0, 0, "0 local", "98304L local", "0L local", S::ONE_AND_HALF},
        {"double", S::DOUBLE, 1.0, 0, "0 local", "131072L local", "0L local", S::DOUBLE},
        {"multiple", S::MULTIPLE, 1.25, 0, "0 local", "81920L local", "0L local", S::MULTIPLE},
        {"a multiple of one comes back single", S::MULTIPLE, 1.0, 0, "0 local", "65536L local", "0L local",
         S::SINGLE},
        {"leading", S::LEADING, 0.5, 2 * 65536, "1 local", "32768L local", "131072L local", S::LEADING},
        {"custom", S::CUSTOM, 1.0, 14 * 65536, "2 local", "65536L local", "917504L local", S::CUSTOM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modeltest::ModelDoc doc;
        EXPECT_EQ(doc.Import([&](CFText* text) {
            auto* node = static_cast<S*>(text->GetObject(changekind::kLineSpacing, nullptr));
            // Inside the lambda a failed ASSERT returns from the lambda only, and the rest of the
            // test still runs.
            ASSERT_NE(node, nullptr);
            // Must come before the number and size, because the 1 resets both.
            node->SetSpacing(c.spacing, 1);
            node->SetMultipleNumber(c.number);
            node->SetSize(c.size);
            modeltest::AddText(text, "One");
            const uint8_t paraEnd = PARA_END;
            text->Add(&paraEnd, 1);
            // Sends the first paragraph while the node still holds its values; the revert below
            // then affects only what follows.
            text->Send();
            node->SetRevertToStyle(1);
            modeltest::AddText(text, "Two");
            text->Send();
        }),
                  Lines{});
        EXPECT_EQ(doc.Paragraph(0, "174", 141), c.type);
        EXPECT_EQ(doc.Paragraph(0, "174", 151), c.amount);
        EXPECT_EQ(doc.Paragraph(0, "174", 164), c.sizeValue);
        for (uint16_t p : {141, 151, 164})
            EXPECT_NE(doc.Paragraph(1, "174", p).find(" inherited"), std::string::npos) << p;

        S local, reverted;
        EXPECT_EQ(doc.Read(0, [&] { local.Fetch(int16_t{0}); }), Lines{});
        EXPECT_EQ(local.cSpacing, c.fetched);
        EXPECT_FALSE(local.IsRevertToStyle());
        // The three named spacings are left out because a fetch derives the number from the
        // amount: double comes back as 2.0 where the case holds 1.0. The multiple of one is still
        // checked, since single also gives 1.0.
        if (c.spacing != S::SINGLE && c.spacing != S::ONE_AND_HALF && c.spacing != S::DOUBLE) {
            EXPECT_EQ(local.cNumber, c.number);
            EXPECT_EQ(local.cSize, c.size);
        }
        EXPECT_EQ(doc.Read(2, [&] { reverted.Fetch(int16_t{0}); }), Lines{});
        EXPECT_TRUE(reverted.IsRevertToStyle());
    }
}

}  // namespace
