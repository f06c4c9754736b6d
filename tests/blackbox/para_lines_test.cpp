// CFParaLines: the geometry set-all, the parts' flags, the chain and the
// fetch. The border's and the shadow's own blocks are their classes'
// business; here they show as "[76]" and "[82]".
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "blackbox/para_lines.h"
#include "blackbox/text.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;
using PL = CFParaLines;

namespace {

// Folding keeps the expected lists to the commands CFParaLines sends itself, so a change in a
// border's or shadow's own block does not disturb these tests.
class ParaLinesTest : public bbfake::AnsweringTest {
protected:
    // The trace with each nested SELECT of object 76 or 82 under object 37
    // folded into one line.
    Lines Trace() const {
        Lines out;
        const Lines& all = conv.host.Trace();
        for (size_t i = 0; i < all.size(); ++i) {
            const std::string& line = all[i];
            // The two leading spaces restrict the match to selections made directly under the
            // outer object; deeper ones are skipped along with their parent.
            if (line == "  SELECT 76" || line == "  SELECT 82") {
                int depth = 1;
                // Skips to the DESELECT that matches the folded SELECT. For SELECT 76, SELECT 384,
                // DESELECT, DESELECT the depth goes 1, 2, 1, 0. The size test ends the loop if a
                // trace stops with the block still open.
                while (depth > 0 && ++i < all.size()) {
                    const std::string command = all[i].substr(all[i].find_first_not_of(' '));
                    // Matched as a prefix because SELECT carries operands; "DESELECT" does not
                    // begin with it, so the two tests never both apply.
                    if (command.rfind("SELECT", 0) == 0) ++depth;
                    if (command == "DESELECT") --depth;
                }
                // Nine characters are the two spaces, "SELECT" and one more space, which leaves
                // "76" or "82".
                out.push_back("  [" + line.substr(9) + "]");
                continue;
            }
            out.push_back(line);
        }
        return out;
    }
};

// Distances above, below, left and right as longs, then the lengths above, below and right as
// words, where 2 is TEXT, 3 is MARGIN and 4 is a custom length.
const char* const kDefaultGeometry = "  SETALL 15 0L 17 0L 14 0L 16 0L 416 3 419 3 472 3";

// Setting a line marks the border as changed and also ends the node's revert state, so the next
// Send gives values instead of REVERT.
void SetLeftLine(PL& p) { p.cBorder.cLeft.Set(CFLine::LINE_SOLID, 1); }

void SetShadow(PL& p) {
    p.cShadow.cLocation = CFShadow::BOTTOM_RIGHT;
    p.cShadow.cDepth = CFShadow::NORMAL;
    // The node takes its change and revert state from its parts too, so both flags are set here
    // for the shadow to be sent.
    p.cShadow.SetChangeOn();
    p.cShadow.SetRevertToStyle(0);
}

TEST_F(ParaLinesTest, ANewNodeHasMarginLengthsAndReverts) {
    PL node;
    EXPECT_EQ(node.cLengthAbove, PL::MARGIN);
    EXPECT_EQ(node.cLengthBelow, PL::MARGIN);
    EXPECT_EQ(node.cLengthRight, PL::MARGIN);
    EXPECT_FALSE(node.ChangeOn());
    EXPECT_TRUE(node.IsRevertToStyle());
    EXPECT_TRUE(node.IsParaAttribute());
}

TEST_F(ParaLinesTest, SendAlwaysCarriesTheWholeGeometry) {
    const struct {
        const char* name;
        void (*edit)(PL&);
        uint8_t context;
        int16_t all;
        Lines expected;
    } cases[] = {
        {"a border line", SetLeftLine, 1, 0, {"SELECT 37", "  [76]", kDefaultGeometry, "  DESELECT"}},
        {"a shadow only", SetShadow, 1, 0, {"SELECT 37", "  [82]", kDefaultGeometry, "  DESELECT"}},
        {"lengths and distances",
         [](PL& p) {
             // Used for its side effect: the line ends the revert state, and switching the
             // border's change off again leaves the geometry alone in the trace.
             SetLeftLine(p);
             p.cBorder.SetChangeOff();
             p.cLengthAbove = PL::TEXT;
             p.cLengthBelow = PL::OTHER;
             // Goes out as property 176 right after 419, because the length below is OTHER.
             p.cCustomBelow = 65536;
             p.cCustomAbove = 7;  // not sent with TEXT
             p.cLengthRight = PL::OTHER;
             p.cSpaceAbove = 1;
             p.cSpaceBelow = 2;
             // The host's longs are shown unsigned: -3 appears as 4294967296 - 3 = 4294967293.
             p.cSpaceLeft = -3;
             p.cSpaceRight = 4;
         },
         1, 0,
         {"SELECT 37", "  SETALL 15 1L 17 2L 14 4294967293L 16 4L 416 2 419 4 176 65536L 472 3", "  DESELECT"}},
        {"no length goes as a custom one",
         [](PL& p) {
             SetLeftLine(p);
             p.cBorder.SetChangeOff();
             // Sent as code 4 with a custom length of 0, the same code OTHER uses, so the two
             // differ only in the value that follows.
             p.cLengthAbove = PL::NO_LENGTH;
             p.cLengthRight = PL::TEXT;
         },
         1, 0, {"SELECT 37", "  SETALL 15 0L 17 0L 14 0L 16 0L 416 4 175 0L 419 3 472 2", "  DESELECT"}},
        {"reverting", [](PL&) {}, 1, 0, {"SELECT 37", "  REVERT", "  DESELECT"}},
        {"reverting in a style definition", [](PL&) {}, 25, 0, {"SELECT 37", kDefaultGeometry, "  DESELECT"}},
        {"all: border and shadow unchanged",
         [](PL& p) {
             SetLeftLine(p);
             // Clears the flags of the node and its parts; that both blocks still appear is due to
             // the nonzero second argument of Send.
             p.SetChangeOff();
         },
         1, 1, {"SELECT 37", "  [76]", "  [82]", kDefaultGeometry, "  DESELECT"}},
    };
    for (const auto& c : cases) {
        conv.host.ClearTrace();
        PL node;
        c.edit(node);
        // The context decides what a reverting node sends: REVERT in 1, but the full default
        // geometry in 25, the style definition.
        node.Send(c.context, c.all);
        EXPECT_EQ(Trace(), c.expected) << c.name;
        EXPECT_EQ(conv.host.Depth(), 0) << c.name;
    }
}

TEST_F(ParaLinesTest, TheShadowCountsAsAChange) {
    PL node;
    SetShadow(node);
    // The flag was set on the shadow alone, so the node has to ask its parts; SetChangeOff must
    // likewise reach down to them.
    EXPECT_TRUE(node.ChangeOn());
    EXPECT_FALSE(node.IsRevertToStyle());
    node.SetChangeOff();
    EXPECT_FALSE(node.cShadow.ChangeOn());
}

TEST_F(ParaLinesTest, InAChainItIsResentAtParagraphStartsAndItsRevertReachesTheHost) {
    CFText text(CFText::kMainBody);
    auto* node = static_cast<PL*>(text.GetObject(changekind::kParaLines, nullptr));
    SetLeftLine(*node);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 37", "  [76]", kDefaultGeometry, "  DESELECT"}));

    conv.host.ClearTrace();
    const uint8_t paraBegin = PARA_BEGIN;
    // A paragraph start makes the chain send the node again though nothing was edited. The
    // border's change flag was used up by the first Send, so its block is missing while the
    // geometry is complete.
    text.Add(&paraBegin, 1);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 37", kDefaultGeometry, "  DESELECT"}));

    CFText copy(CFText::kMainBody);
    // The copy must carry values and revert state alike, or the copied chain would revert what the
    // original sets.
    copy.CopyChain(&text.cChangeChain);
    auto* copied = static_cast<PL*>(copy.ObjectExists(changekind::kParaLines));
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(*copied == *node);
    EXPECT_FALSE(copied->IsRevertToStyle());

    conv.host.ClearTrace();
    node->cSpaceAbove = 5;
    // Reverting also resets the values: the distance of 5 becomes 0 and the left line is gone.
    node->SetRevertToStyle(1);
    EXPECT_EQ(node->cSpaceAbove, 0);
    EXPECT_EQ(node->cBorder.cLeft.cLine, CFLine::NO_LINE);
    text.Send();
    // The revert is sent once and the node then leaves the chain, so the pointer is not used after
    // this Send.
    EXPECT_EQ(Trace(), (Lines{"SELECT 37", "  REVERT", "  DESELECT"}));
    EXPECT_EQ(text.ObjectExists(changekind::kParaLines), nullptr);
}

TEST_F(ParaLinesTest, FetchOfTheTextRevertsWhenTheParagraphHasNoLinesOfItsOwn) {
    // An inherited answer ends the fetch right after the WHY query; none of the parts or distances
    // is read.
    answers.SetWhy(415, bbfake::kInherited);
    PL node;
    node.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 37", "  WHY 415", "  DESELECT"}));
    EXPECT_TRUE(node.IsRevertToStyle());
}

TEST_F(ParaLinesTest, FetchReadsPartsDistancesAndLengths) {
    const struct {
        const char* name;
        uint16_t above, below, right;
        PL::length lengthAbove, lengthBelow, lengthRight;
        int32_t customAbove, customBelow;
    } cases[] = {
        {"text, margin, text", 2, 3, 2, PL::TEXT, PL::MARGIN, PL::TEXT, 0, 0},
        {"other with custom lengths", 4, 4, 3, PL::OTHER, PL::OTHER, PL::MARGIN, 100, 200},
        {"unknown answers: no length", 9, 0, 4, PL::NO_LENGTH, PL::NO_LENGTH, PL::NO_LENGTH, 0, 0},
    };
    for (const auto& c : cases) {
        answers.SetWhy(415, bbfake::kLocal);
        // The four distances get different values, so a mix-up between two properties would show
        // in the fields.
        conv.host.SetLongProperty(15, 1);
        conv.host.SetLongProperty(17, 2);
        conv.host.SetLongProperty(14, 3);
        conv.host.SetLongProperty(16, 4);
        conv.host.SetWordProperty(416, c.above);
        conv.host.SetWordProperty(419, c.below);
        conv.host.SetWordProperty(472, c.right);
        conv.host.SetLongProperty(175, 100);
        conv.host.SetLongProperty(176, 200);
        conv.host.ClearTrace();
        PL node;
        // A leftover must not survive: when the answer for above is 2 or 9 the field becomes 0,
        // and with 4 it becomes the 100 read from property 175.
        node.cCustomAbove = 55;  // replaced whatever the answer
        node.Fetch(int16_t{0});
        Lines expected = {"SELECT 37", "  WHY 415", "  [76]", "  [82]", "  GETPROP 15 -> 15 1L",
                          "  GETPROP 17 -> 17 2L", "  GETPROP 14 -> 14 3L", "  GETPROP 16 -> 16 4L",
                          "  GETPROP 416 -> 416 " + std::to_string(c.above)};
        // The custom length is asked for only after code 4, and directly behind its own property.
        // The length to the right has no custom value, so there 4 reads as NO_LENGTH.
        if (c.above == 4) expected.push_back("  GETPROP 175 -> 175 100L");
        expected.push_back("  GETPROP 419 -> 419 " + std::to_string(c.below));
        if (c.below == 4) expected.push_back("  GETPROP 176 -> 176 200L");
        expected.push_back("  GETPROP 472 -> 472 " + std::to_string(c.right));
        expected.push_back("  DESELECT");
        EXPECT_EQ(Trace(), expected) << c.name;
        EXPECT_EQ(node.cLengthAbove, c.lengthAbove) << c.name;
        EXPECT_EQ(node.cLengthBelow, c.lengthBelow) << c.name;
        EXPECT_EQ(node.cLengthRight, c.lengthRight) << c.name;
        EXPECT_EQ(node.cCustomAbove, c.customAbove) << c.name;
        EXPECT_EQ(node.cCustomBelow, c.customBelow) << c.name;
        EXPECT_EQ(node.cSpaceAbove, 1) << c.name;
        EXPECT_EQ(node.cSpaceLeft, 3) << c.name;
        EXPECT_EQ(node.cSpaceRight, 4) << c.name;
        // Fetched values count as a change.
        EXPECT_TRUE(node.ChangeOn()) << c.name;
        EXPECT_FALSE(node.IsRevertToStyle()) << c.name << ": the fetched border has sides";
    }
}

}  // namespace

namespace {

// Round trip through the document model: paragraph 0 gets the values, paragraph 1 reverts them,
// then both are fetched into new nodes and compared.
TEST(ParaLinesModel, SendFetchAndRevert) {
    const struct {
        const char* name;
        void (*set)(PL&);
        std::vector<std::pair<std::string, uint16_t>> local;  // at paragraph 0
    } cases[] = {
        {"a left line, as an import sends it", SetLeftLine,
         {{"37", 416}, {"37", 15}, {"37/76", 100}, {"37/76/384", 42}, {"37/76/384", 11}}},
        {"a shadow", SetShadow, {{"37/82", 89}, {"37/82", 90}, {"37", 472}}},
        {"lengths and distances",
         [](PL& p) {
             SetLeftLine(p);
             p.cLengthAbove = PL::TEXT;
             p.cLengthBelow = PL::OTHER;
             p.cCustomBelow = 72 * 65536;
             p.cSpaceAbove = 3 * 65536;
             p.cSpaceRight = -65536;
         },
         {{"37", 416}, {"37", 419}, {"37", 176}, {"37", 15}, {"37", 16}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        modeltest::ModelDoc doc;
        PL sent;
        EXPECT_EQ(doc.Import([&](CFText* text) {
            auto* node = static_cast<PL*>(text->GetObject(changekind::kParaLines, nullptr));
            // A failing ASSERT returns from this lambda only; the stream is still ended and the
            // checks after the import still run.
            ASSERT_NE(node, nullptr);
            c.set(*node);
            modeltest::AddText(text, "One");
            const uint8_t paraEnd = PARA_END;
            text->Add(&paraEnd, 1);
            text->Send();  // computes the shadow's offsets
            // Copied after Send, so that the computed shadow offsets are included, and before the
            // revert, which resets the node.
            sent = *node;
            node->SetRevertToStyle(1);
            modeltest::AddText(text, "Two");
            text->Send();
        }),
                  Lines{});
        for (const auto& m : c.local) {
            const std::string first = doc.Paragraph(0, m.first, m.second);
            EXPECT_NE(first.find(" local"), std::string::npos) << m.first << " " << m.second << ": " << first;
            const std::string second = doc.Paragraph(1, m.first, m.second);
            // Searching for the absence of " local" accepts both an inherited value and no value
            // at all.
            EXPECT_EQ(second.find(" local"), std::string::npos) << m.first << " " << m.second << ": " << second;
        }

        PL local, reverted;
        EXPECT_EQ(doc.Read(0, [&] { local.Fetch(int16_t{0}); }), Lines{});
        EXPECT_FALSE(local.IsRevertToStyle());
        EXPECT_EQ(local.cLengthAbove, sent.cLengthAbove);
        EXPECT_EQ(local.cLengthBelow, sent.cLengthBelow);
        EXPECT_EQ(local.cLengthRight, sent.cLengthRight);
        EXPECT_EQ(local.cCustomBelow, sent.cCustomBelow);
        EXPECT_EQ(local.cSpaceAbove, sent.cSpaceAbove);
        EXPECT_EQ(local.cSpaceRight, sent.cSpaceRight);
        EXPECT_EQ(local.cBorder.cLeft.cLine, sent.cBorder.cLeft.cLine);
        EXPECT_EQ(local.cBorder.cLeft.cWidth, sent.cBorder.cLeft.cWidth);
        // Compared with the offsets Send computed, as SetShadow itself gives only a location and a
        // depth.
        EXPECT_EQ(local.cShadow.cXShadow, sent.cShadow.cXShadow);
        EXPECT_EQ(local.cShadow.cYShadow, sent.cShadow.cYShadow);
        // Frib 2 lies in the second paragraph, where the revert holds.
        EXPECT_EQ(doc.Read(2, [&] { reverted.Fetch(int16_t{0}); }), Lines{});
        EXPECT_TRUE(reverted.IsRevertToStyle());
    }
}

}  // namespace
