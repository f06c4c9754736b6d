// CFIndent: the per-part state, the commands of a send and a fetch against
// the fake host's trace, and the copy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/indent.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/para_model.h"

using Lines = std::vector<std::string>;

namespace {

// The trace prints longs as unsigned decimals, so a negative value appears wrapped: -200 becomes
// 4294967096L.
std::string Long(int32_t v) { return std::to_string(static_cast<uint32_t>(v)) + "L"; }

using IndentTest = bbfake::AnsweringTest;

TEST(IndentValue, PartsAreSetOneByOne) {
    // A new indent holds nothing of its own: all four parts follow the style until a value is
    // given to them.
    CFIndent i;
    EXPECT_EQ(i.cRevertFlag, CFIndent::CHANGE_ALL);
    EXPECT_EQ(i.IsRevertToStyle(), 1);

    // A value given to a reverting part counts even when it equals 0.
    i.SetVal(&i.cRest, 0, CFIndent::CHANGE_REST);
    EXPECT_EQ(i.cRevertFlag, CFIndent::CHANGE_ALL & ~CFIndent::CHANGE_REST);
    EXPECT_EQ(i.cChangeFlag, CFIndent::CHANGE_REST);
    EXPECT_EQ(i.ChangeOn(), 1);
    EXPECT_EQ(i.IsRevertToStyle(), 0);

    i.SetChangeOff();
    EXPECT_EQ(i.cChangeFlag, 0);
    EXPECT_EQ(i.ChangeOn(), 0);
    i.SetVal(&i.cRest, 0, CFIndent::CHANGE_REST);  // same value, part held: nothing
    EXPECT_EQ(i.ChangeOn(), 0);

    // The rest part is already held at 0, so Set does not mark it as changed; the other three
    // parts are new and are marked.
    i.Set(10, 20, 0, 40);
    EXPECT_EQ(i.cRevertFlag, 0);
    EXPECT_EQ(i.cChangeFlag, CFIndent::CHANGE_LEFT | CFIndent::CHANGE_FIRST | CFIndent::CHANGE_RIGHT);
    EXPECT_EQ(i.cAll + i.cFirst + i.cRest + i.cRight, 70);

    // Reverting the whole node also zeroes the values, so no stale number stays behind a part that
    // follows the style.
    i.SetRevertToStyle(1);
    EXPECT_EQ(i.cRevertFlag, CFIndent::CHANGE_ALL);
    EXPECT_EQ(i.cAll | i.cFirst | i.cRest | i.cRight, 0);
    EXPECT_EQ(i.IsRevertToStyle(), 1);
}

TEST_F(IndentTest, SendByPartsAndContext) {
    struct Case {
        const char* name;
        uint8_t revertFlag;
        int16_t nodeReverts;
        uint8_t indentFlag;
        uint8_t context;
        Lines inside;  // between SELECT 118 and DESELECT
    };
    // The four parts travel in a single SETALL, in the fixed order left, first, rest, right. A
    // reverting part drops out as a pair of property and value, and the others keep their order.
    const std::string all4 = "SETALL 114 " + Long(100) + " 115 " + Long(-200) + " 117 " + Long(300) + " 16 " +
                             Long(400);
    // Flag 13 leaves only bit 2 clear, which is the right part. When every part reverts but the
    // node does not, the selection goes out empty, without REVERT. Context 25 is the style
    // definition: only there are properties 258 and 116 sent from cIndentFlag, and there they take
    // the place of REVERT.
    const Case cases[] = {
        {"all parts", 0, 0, 0, 1, {all4}},
        {"left reverts", CFIndent::CHANGE_LEFT, 0, 0, 1,
         {"SETALL 115 " + Long(-200) + " 117 " + Long(300) + " 16 " + Long(400)}},
        {"only right", 13, 0, 0, 1, {"SETALL 16 " + Long(400)}},
        {"every part reverts", 15, 0, 0, 1, {}},
        {"node reverts", 15, 1, 0, 1, {"REVERT"}},
        {"node reverts, layout", 15, 1, 0, 27, {"REVERT"}},
        {"flags outside a style", 0, 0, 3, 1, {all4}},
        {"style definition", 0, 0, CFIndent::INDENT_TAB, 25, {all4 + " 258 0 116 1"}},
        {"style, node reverts", 15, 1, CFIndent::INDENT_BOTH, 25, {"SETALL 258 1 116 0"}},
    };
    for (const Case& c : cases) {
        CFIndent i;
        i.Set(100, -200, 300, 400);
        // The flags are written directly after Set, so a reverting part still has its number in
        // the member. This shows that Send goes by the flag and not by the value.
        i.cRevertFlag = c.revertFlag;
        i.cbRevertToStyle = c.nodeReverts;
        i.cIndentFlag = c.indentFlag;
        Lines expected = {"SELECT 118"};
        for (const std::string& line : c.inside) expected.push_back("  " + line);
        expected.push_back("  DESELECT");
        // The second argument of Send makes no difference to an indent, so both values must give
        // the same trace.
        for (int16_t all = 0; all <= 1; ++all) {
            conv.host.ClearTrace();
            i.Send(c.context, all);
            EXPECT_EQ(Trace(), expected) << c.name << " all " << all;
        }
    }
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);
}

TEST_F(IndentTest, FetchCommandsAndValues) {
    conv.host.SetLongProperty(114, 11);
    conv.host.SetLongProperty(115, static_cast<uint32_t>(-22));
    conv.host.SetLongProperty(117, 33);
    conv.host.SetLongProperty(16, 44);
    conv.host.SetWordProperty(460, 1);

    // A single WHY on 415 decides for all four parts together: local means that every value is
    // read, inherited that none is.
    answers.SetWhy(415, bbfake::kLocal);
    CFIndent i;
    i.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 118", "  WHY 415", "  GETPROP 114 -> 114 11L",
                              "  GETPROP 115 -> 115 " + Long(-22), "  GETPROP 117 -> 117 33L",
                              "  GETPROP 16 -> 16 44L", "  GETPROP 460 -> 460 1", "  DESELECT"}));
    EXPECT_EQ((std::vector<int32_t>{i.cAll, i.cFirst, i.cRest, i.cRight}), (std::vector<int32_t>{11, -22, 33, 44}));
    EXPECT_EQ(i.cbBodyOnly, 1);
    EXPECT_EQ(i.cRevertFlag, 0);
    EXPECT_EQ(i.IsRevertToStyle(), 0);

    conv.host.ClearTrace();
    answers.SetWhy(415, bbfake::kInherited);
    // The same object is fetched again, so the values of the first fetch must be cleared and every
    // part set back to reverting.
    i.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 118", "  WHY 415", "  DESELECT"}));
    EXPECT_EQ(i.IsRevertToStyle(), 1);
    EXPECT_EQ(i.cRevertFlag, CFIndent::CHANGE_ALL);
    EXPECT_EQ(i.cAll, 0);

    // A style reads every value without asking.
    conv.host.ClearTrace();
    // The host would still answer inherited at this point. Reading the values regardless shows
    // that a style fetch does not depend on that answer.
    i.Fetch(int16_t{1});
    // SELECT, five GETPROP lines and DESELECT make seven.
    ASSERT_EQ(Trace().size(), 7u);
    EXPECT_EQ(Trace()[1], "  GETPROP 114 -> 114 11L");  // no WHY before it
    EXPECT_EQ(i.cRevertFlag, 0);
    EXPECT_EQ(i.IsRevertToStyle(), 0);
}

TEST(IndentValue, CopyKeepsWhatTheSourceHoldsAndWhatItReverts) {
    struct Case {
        const char* name;
        uint8_t sourceReverts;   // cRevertFlag of a source set to 1, 2, 3, 4
        int16_t sourceNode;      // the source reverts as a whole
        uint8_t expectedRevert;  // cRevertFlag of a fresh copy
        int16_t expectedNode;
    };
    const Case cases[] = {
        {"every part held", 0, 0, 0, 0},
        {"first and right revert", CFIndent::CHANGE_FIRST | CFIndent::CHANGE_RIGHT, 0,
         CFIndent::CHANGE_FIRST | CFIndent::CHANGE_RIGHT, 0},
        {"source reverts", 15, 1, 15, 1},
    };
    for (const Case& c : cases) {
        CFIndent src;
        src.Set(1, 2, 3, 4);
        if (c.sourceNode) src.SetRevertToStyle(1);
        // Parts are flagged as reverting while their values 1 to 4 stay in place. A copy that went
        // by the values alone would carry them over.
        src.cRevertFlag = static_cast<uint8_t>(src.cRevertFlag | c.sourceReverts);
        src.cIndentFlag = CFIndent::INDENT_BOTH;
        CFIndent dst;
        dst = src;
        EXPECT_EQ(dst.cRevertFlag, c.expectedRevert) << c.name;
        EXPECT_EQ(dst.IsRevertToStyle(), c.expectedNode) << c.name;
        EXPECT_EQ(dst.cIndentFlag, CFIndent::INDENT_BOTH) << c.name;
        if (!c.sourceNode) {
            EXPECT_EQ(dst.ChangeOn(), 1) << c.name;
        }
        const int32_t held[] = {dst.cAll, dst.cFirst, dst.cRest, dst.cRight};
        const uint8_t bits[] = {CFIndent::CHANGE_LEFT, CFIndent::CHANGE_FIRST, CFIndent::CHANGE_REST,
                                CFIndent::CHANGE_RIGHT};
        // The source was set to 1, 2, 3, 4, so held part k must read k + 1 and a reverting part 0.
        // With first and right reverting, the copy reads 1, 0, 3, 0.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(held[k], (dst.cRevertFlag & bits[k]) ? 0 : k + 1) << c.name << " part " << k;
    }

    // Equal values given to a reverting part of the target count as set.
    CFIndent src;
    // These zeros equal what the fresh target already has in its members. The copy must still turn
    // all four parts from reverting to held, or the target would go on following its style.
    src.Set(0, 0, 0, 0);
    CFIndent dst;
    dst = src;
    EXPECT_EQ(dst.cRevertFlag, 0);
    EXPECT_EQ(dst.cChangeFlag, CFIndent::CHANGE_ALL);
    EXPECT_TRUE(dst == src);
    // Equality covers the tab flag too, not just the four measurements.
    dst.cIndentFlag = CFIndent::INDENT_TAB;
    EXPECT_FALSE(dst == src);

    // A held part of the target that the source reverts goes back to the style.
    CFIndent target;
    target.Set(5, 6, 7, 8);
    // Clearing the change marks first means that ChangeOn below can only report what the
    // assignment itself changed.
    target.SetChangeOff();
    CFIndent partial;
    partial.SetVal(&partial.cAll, 9, CFIndent::CHANGE_LEFT);
    // Assignment replaces the state of all four parts and does not merge: 5, 6, 7, 8 becomes 9, 0,
    // 0, 0, with only the left part still held.
    target = partial;
    EXPECT_EQ(target.cRevertFlag, CFIndent::CHANGE_ALL & ~CFIndent::CHANGE_LEFT);
    EXPECT_EQ(target.cAll, 9);
    EXPECT_EQ(target.cRight, 0);
    EXPECT_EQ(target.ChangeOn(), 1);
}

}  // namespace

// ---- against the document model -------------------------------------------------

namespace {

TEST(IndentModel, SentPartsAreHeldByTheParagraphAndFetchedBack) {
    struct Part {
        uint16_t property;
        CFIndent::indentchange bit;
    };
    // The order here must match both the values of each case and the member array in the callback,
    // since one index k runs through all three.
    const Part parts[] = {{114, CFIndent::CHANGE_LEFT}, {115, CFIndent::CHANGE_FIRST},
                          {117, CFIndent::CHANGE_REST}, {16, CFIndent::CHANGE_RIGHT}};
    struct Case {
        const char* name;
        uint8_t given;         // parts set; the others follow the style
        int32_t values[4];     // left, first, rest, right
    };
    // Parts that are not given have the value 0 here, because the later checks compare them with
    // what the style supplies, which is 0. The products are plain longs: 720 * 65 is 46800 and
    // -360 * 65 is -23400. The other rows go beyond 16 bits in both directions.
    const Case cases[] = {
        {"every part", 15, {720 * 65, -360 * 65, 0, 2147483647}},
        {"rest only", CFIndent::CHANGE_REST, {0, 0, 1440 * 65, 0}},
        {"left and right", CFIndent::CHANGE_LEFT | CFIndent::CHANGE_RIGHT, {-65536, 0, 0, 65536}},
    };
    for (const Case& c : cases) {
        qphost::Host host;
        const modeltest::ModelDocument doc =
            modeltest::ImportTwoParagraphs(host, changekind::kIndent, [&](CFChangeNode* node) {
                auto* i = static_cast<CFIndent*>(node);
                int32_t* members[] = {&i->cAll, &i->cFirst, &i->cRest, &i->cRight};
                // Only the given parts are set. The others keep the reverting state of a new
                // indent and are left out of the SETALL.
                for (int k = 0; k < 4; ++k) {
                    if (c.given & parts[k].bit) i->SetVal(members[k], c.values[k], parts[k].bit);
                }
            });
        EXPECT_EQ(doc.failures, std::vector<std::string>{}) << c.name;
        for (int k = 0; k < 4; ++k) {
            const auto held = host.ParagraphValue(doc.content, 0, "118", parts[k].property);
            ASSERT_TRUE(held.has_value()) << c.name << " " << parts[k].property;
            const bool given = (c.given & parts[k].bit) != 0;
            // The model tells a value set on the paragraph from one it inherits. A given part must
            // be local even when its value is 0, as the rest part is in the first case.
            EXPECT_EQ(held->local, given) << c.name << " " << parts[k].property;
            EXPECT_EQ(held->value, qphost::Value::Long(static_cast<uint32_t>(c.values[k])))
                << c.name << " " << parts[k].property;
            // The second paragraph goes back to the style, so none of the first one's values may
            // remain there as local ones.
            const auto reverted = host.ParagraphValue(doc.content, 1, "118", parts[k].property);
            ASSERT_TRUE(reverted.has_value());
            EXPECT_FALSE(reverted->local) << c.name << " " << parts[k].property;
            EXPECT_EQ(reverted->value, qphost::Value::Long(0)) << c.name;
        }

        std::vector<std::string> failures;
        CFIndent first, second;
        // The same document is read at two places, the start of the content for the first
        // paragraph and the recorded position for the second.
        modeltest::ReadAt(host, doc.content, 0, [&] { first.Fetch(int16_t{0}); }, &failures);
        modeltest::ReadAt(host, doc.content, doc.secondParagraphFrib, [&] { second.Fetch(int16_t{0}); }, &failures);
        EXPECT_EQ(failures, std::vector<std::string>{}) << c.name;
        // One local part makes the fetch read all four. With only the rest part given, the result
        // is 0, 0, 93600, 0, the zeros coming from the style.
        EXPECT_EQ((std::vector<int32_t>{first.cAll, first.cFirst, first.cRest, first.cRight}),
                  (std::vector<int32_t>(c.values, c.values + 4)))
            << c.name;
        EXPECT_EQ(first.IsRevertToStyle(), 0) << c.name;
        EXPECT_EQ(second.IsRevertToStyle(), 1) << c.name;
    }
}

}  // namespace
