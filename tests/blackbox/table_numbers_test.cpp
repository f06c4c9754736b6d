// CFTableNumbers and CFTableNumbersSubset: the numeric format of a cell, its
// change flags, and what it sends and reads under the host's format object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/table_numbers.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

using bbfake::S;
using bbfake::Str;
using Answers = bbfake::ScriptedAnswers;

using TableNumbersTest = bbfake::ConversionTest;

// The colour block of a part sent as an RGB colour.
Lines ColorLines(const std::string& indent, uint8_t r, uint8_t g, uint8_t b) {
    // Each 8-bit component is widened to 16 bits by multiplying with 257, so 255 becomes 65535 and
    // 0x30 becomes 12336. The indent is that of the SELECT line; the lines inside it sit two
    // spaces deeper.
    return {indent + "SELECT 53",
            indent + "  SETPROP 80 0",
            indent + "  SETPROP 77 " + std::to_string(r * 257),
            indent + "  SETPROP 78 " + std::to_string(g * 257),
            indent + "  SETPROP 79 " + std::to_string(b * 257),
            indent + "  DESELECT"};
}

// ---- state ------------------------------------------------------------------------

TEST_F(TableNumbersTest, ConstructionAndClear) {
    CFTableNumbers n;
    EXPECT_EQ(n.GetCellFormat(), CFTableNumbers::CELL_FMT_NONE);
    EXPECT_EQ(n.GetDecimalPlaces(), 2);
    EXPECT_EQ(n.GetStyleTag(), nullptr);
    EXPECT_FALSE(n.ChangeOn());
    // The parts are checked one by one because ChangeOn of the whole also reports changes made in
    // them.
    for (CFTableNumbersSubset* part : {n.GetAnyNumber(), n.GetNegativeNumbers(), n.GetZero()}) {
        EXPECT_EQ(part->GetTextBefore(), nullptr);
        EXPECT_EQ(part->GetTextAfter(), nullptr);
        EXPECT_FALSE(part->ChangeOn());
    }

    // Both values are moved off their defaults first, so that ClearTableNumbers has something to
    // put back.
    n.SetCellFormat(CFTableNumbers::CELL_FMT_PERCENT);
    n.SetDecimalPlaces(5);
    n.ClearTableNumbers();
    EXPECT_EQ(n.GetCellFormat(), CFTableNumbers::CELL_FMT_NONE);
    EXPECT_EQ(n.GetDecimalPlaces(), 2);
}

TEST_F(TableNumbersTest, SettersMarkChangesWhenTheValueDiffers) {
    CFTableNumbers n;
    // These are the values a new object already holds, so the setters have no difference to mark.
    n.SetCellFormat(CFTableNumbers::CELL_FMT_NONE);
    n.SetDecimalPlaces(2);
    n.SetStyleTag(S("Money"));
    EXPECT_FALSE(n.ChangeOn()) << "equal values and the style name mark nothing";
    EXPECT_EQ(Str(n.GetStyleTag()), "Money");

    n.SetCellFormat(CFTableNumbers::CELL_FMT_FIXED);
    EXPECT_TRUE(n.ChangeOn());
    // The flag is cleared between the two setters; otherwise the mark left by the format would
    // hide a decimals setter that marks nothing.
    n.SetChangeOff();
    n.SetDecimalPlaces(0);
    EXPECT_TRUE(n.ChangeOn());
    EXPECT_EQ(n.GetDecimalPlaces(), 0);

    n.SetStyleTag(S(""));
    EXPECT_EQ(n.GetStyleTag(), nullptr);
    n.SetStyleTag(S("Other"));
    // The name "Other" was set just before, so null has something to remove.
    n.SetStyleTag(nullptr);
    EXPECT_EQ(n.GetStyleTag(), nullptr);
}

TEST_F(TableNumbersTest, PartTextsMarkTheirPartWhenTheyDiffer) {
    struct Case {
        const char* held;  // null: none
        const char* set;
        bool changed;
        const char* after;  // what the part then holds
    };
    // What counts is whether the held text differs from the new one. Going from "$" to null
    // removes the text and marks the part, while null on a part without text changes nothing and
    // marks nothing.
    const Case cases[] = {
        {nullptr, "$", true, "$"},    {"$", "$", false, "$"},     {"$", "EUR", true, "EUR"},
        {"$", nullptr, true, nullptr}, {"$", "", true, nullptr},  {nullptr, nullptr, false, nullptr},
        {nullptr, "", false, nullptr},
    };
    // The seven cases run through both setters, 14 runs in all, since the text before and the text
    // after must follow the same rules.
    for (bool before : {true, false}) {
        for (const Case& c : cases) {
            CFTableNumbersSubset part;
            auto set = [&](const char* t) {
                const uint8_t* text = t ? S(t) : nullptr;
                if (before)
                    part.SetTextBefore(text);
                else
                    part.SetTextAfter(text);
            };
            // A null here means the part stays as constructed, so the setter under test is the
            // first to touch it.
            if (c.held) set(c.held);
            // Setting the held text has marked the part itself. Clearing that mark leaves the flag
            // to report the next call alone.
            part.SetChangeOff();
            set(c.set);
            const uint8_t* now = before ? part.GetTextBefore() : part.GetTextAfter();
            const std::string where = std::string(before ? "before " : "after ") + (c.held ? c.held : "(null)") +
                                      " -> " + (c.set ? c.set : "(null)");
            EXPECT_EQ(part.ChangeOn() != 0, c.changed) << where;
            EXPECT_EQ(Str(now), c.after ? c.after : "(null)") << where;
            // The other text must still be unset, which would catch a setter that writes to the
            // wrong one of the two.
            EXPECT_EQ(before ? part.GetTextAfter() : part.GetTextBefore(), nullptr) << where;
        }
    }
}

TEST_F(TableNumbersTest, ChangeFlagsCoverTheParts) {
    CFTableNumbers n;
    // The low byte of the value is red, so 0x0000FF is full red. The change is made at the deepest
    // level, a colour within a part, and has to show in the part and in the whole format.
    n.GetZero()->GetColor()->SetRGBL(0x0000FF, 1);
    EXPECT_TRUE(n.GetZero()->ChangeOn()) << "the colour of a part";
    EXPECT_TRUE(n.ChangeOn());
    // A second part is marked before the reset, so SetChangeOff has to reach more than one part,
    // and the colour inside a part as well.
    n.GetNegativeNumbers()->SetTextBefore(S("("));
    n.SetChangeOff();
    EXPECT_FALSE(n.ChangeOn());
    EXPECT_FALSE(n.GetZero()->GetColor()->ChangeOn());
    EXPECT_FALSE(n.GetNegativeNumbers()->ChangeOn());
    n.GetAnyNumber()->SetTextAfter(S(" kr"));
    EXPECT_TRUE(n.ChangeOn());
}

TEST_F(TableNumbersTest, FormatCodes) {
    // Every enumerator travels as its own value.
    for (uint16_t code = 0; code <= 52; ++code) {
        // 46 lies inside the range but stands for no format; it is checked with the rejected codes
        // below.
        if (code == 46) continue;
        const auto format = static_cast<CFTableNumbers::celltype>(code);
        EXPECT_EQ(CFTableNumbers::FormatCode(format), code);
        EXPECT_EQ(CFTableNumbers::FormatFromCode(code), format);
    }
    // These are the gap at 46, the first code past the last valid one, 52, and two values far
    // beyond, the second being the largest a uint16_t holds. Both directions must fall back, to 0
    // and to CELL_FMT_NONE.
    for (uint16_t code : {uint16_t{46}, uint16_t{53}, uint16_t{100}, uint16_t{0xFFFF}}) {
        EXPECT_EQ(CFTableNumbers::FormatCode(static_cast<CFTableNumbers::celltype>(code)), 0) << code;
        EXPECT_EQ(CFTableNumbers::FormatFromCode(code), CFTableNumbers::CELL_FMT_NONE) << code;
    }
}

// Assignment and comparison see the format and decimals only: a copy made
// with = loses the parts and the style name (a known asymmetry of round
// trips through copies).
TEST_F(TableNumbersTest, AssignmentAndEqualityCoverFormatAndDecimalsOnly) {
    CFTableNumbers from;
    from.SetCellFormat(CFTableNumbers::CELL_FMT_USDOLLAR);
    from.SetDecimalPlaces(4);
    from.SetStyleTag(S("Money"));
    from.GetAnyNumber()->SetTextBefore(S("$"));
    from.GetNegativeNumbers()->GetColor()->SetRGBL(0x0000FF, 1);

    CFTableNumbers to;
    // The target gets a text that the source lacks, which tells parts left alone from parts
    // overwritten with the source's unset ones.
    to.GetZero()->SetTextAfter(S("-"));
    EXPECT_TRUE(to != from);
    // Setting the text above marked the target. The flag has to be off before the assignment, or
    // the later check that no flags are copied would fail for the wrong reason.
    to.SetChangeOff();
    to = from;
    EXPECT_EQ(to.GetCellFormat(), CFTableNumbers::CELL_FMT_USDOLLAR);
    EXPECT_EQ(to.GetDecimalPlaces(), 4);
    EXPECT_EQ(to.GetStyleTag(), nullptr);
    EXPECT_EQ(to.GetAnyNumber()->GetTextBefore(), nullptr);
    EXPECT_FALSE(to.GetNegativeNumbers()->ChangeOn());
    EXPECT_EQ(Str(to.GetZero()->GetTextAfter()), "-") << "the target's parts stay";
    EXPECT_FALSE(to.ChangeOn()) << "no flags are copied";
    // The two compare equal although their texts, colours and style names differ.
    EXPECT_TRUE(to == from);

    to.SetDecimalPlaces(3);
    EXPECT_FALSE(to == from);
}

// ---- Send -------------------------------------------------------------------------

TEST_F(TableNumbersTest, FreshFormatSendsCodeZeroWithTwoDecimals) {
    CFTableNumbers n;
    // Nothing is marked as changed here, yet Send writes the format and the decimals. The flags
    // decide about the parts, not about these two values.
    n.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 536", "  SETALL 141 0 11 2", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(TableNumbersTest, SendsFormatDecimalsAndTheChangedParts) {
    struct Case {
        uint16_t format;
        uint16_t code;
    };
    // The values 46 and 53 are cast into the enumeration without being enumerators. They go out as
    // code 0, while the decimals are sent as set.
    const Case cases[] = {{CFTableNumbers::CELL_FMT_BRITISHPOUND, 6}, {CFTableNumbers::CELL_FMT_DEFAULT, 45},
                          {46, 0},                                     {CFTableNumbers::CELL_FMT_LABEL, 52},
                          {53, 0}};
    for (const Case& c : cases) {
        // The host's trace grows across sends, so it is emptied for each case to make the exact
        // comparison possible.
        conv.host.ClearTrace();
        CFTableNumbers n;
        n.SetCellFormat(static_cast<CFTableNumbers::celltype>(c.format));
        n.SetDecimalPlaces(3);
        n.Send();
        EXPECT_EQ(Trace(), (Lines{"SELECT 536", "  SETALL 141 " + std::to_string(c.code) + " 11 3", "  DESELECT"}))
            << c.format;
    }

    // Any number with its texts, negative numbers with a colour only, zero
    // unchanged (not sent).
    conv.host.ClearTrace();
    CFTableNumbers n;
    n.SetCellFormat(CFTableNumbers::CELL_FMT_USDOLLAR);
    n.GetAnyNumber()->SetTextBefore(S("$"));
    n.GetAnyNumber()->SetTextAfter(S(" net"));
    n.GetNegativeNumbers()->GetColor()->SetRGBL(0x0000FF, 1);
    n.GetZero()->SetTextBefore(S("nil"));
    // The text "nil" stays in place but its mark is gone, so a Send that looked at content and not
    // at flags would write a block for this part.
    n.GetZero()->SetChangeOff();
    n.Send();
    Lines expected = {"SELECT 536",         "  SETALL 141 43 11 2",       "  SELECT 19",
                      "    SETPROP 292 \"$\"", "    SETPROP 387 \" net\"", "    DESELECT",
                      "  SELECT 21"};
    // The colour block is nested in the part's selection, hence the indent of four spaces. The
    // value 0x0000FF goes out as red 255, green 0 and blue 0.
    for (const std::string& l : ColorLines("    ", 255, 0, 0)) expected.push_back(l);
    for (const char* l : {"    DESELECT", "  DESELECT"}) expected.push_back(l);
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(TableNumbersTest, PartSendsItsTextsOnceAnythingInItChanged) {
    // Texts set before the flag was cleared still go with a later colour.
    CFTableNumbersSubset part;
    part.SetTextAfter(S(")"));
    part.SetChangeOff();
    part.GetColor()->SetRGBL(0x102030, 1);
    // Sent directly, the part writes without a SELECT around it, so the expected lines start
    // without an indent.
    part.Send(1);
    Lines expected = {"SETPROP 387 \")\""};
    // 0x102030 splits from the low byte up: red 0x30, green 0x20, blue 0x10.
    for (const std::string& l : ColorLines("", 0x30, 0x20, 0x10)) expected.push_back(l);
    EXPECT_EQ(Trace(), expected);
}

// ---- Fetch ------------------------------------------------------------------------

TEST_F(TableNumbersTest, FetchReadsFormatDecimalsAndParts) {
    // Answers are scripted by object and property. The text after on object 19 and both texts on
    // object 20 are left out, which makes those reads come back without text.
    Answers answers(conv.host);
    answers.Prop(536, 141, Answers::W(6));
    answers.Prop(536, 11, Answers::W(1));
    answers.Prop(19, 292, Answers::T("GBP "));
    answers.Prop(21, 292, Answers::T("("));
    answers.Prop(21, 387, Answers::T(")"));
    answers.Prop(53, 80, Answers::W(6));  // every part's colour: red
    CFTableNumbers n;
    // Old texts are planted in two places where the host has none, to show that Fetch replaces
    // what is held and does not merge with it.
    n.GetAnyNumber()->SetTextAfter(S("old"));
    n.GetZero()->SetTextBefore(S("old"));
    n.SetChangeOff();
    n.Fetch();

    EXPECT_EQ(n.GetCellFormat(), CFTableNumbers::CELL_FMT_BRITISHPOUND);
    EXPECT_EQ(n.GetDecimalPlaces(), 1);
    EXPECT_EQ(Str(n.GetAnyNumber()->GetTextBefore()), "GBP ");
    EXPECT_EQ(n.GetAnyNumber()->GetTextAfter(), nullptr) << "an empty text replaces the one held";
    EXPECT_EQ(Str(n.GetNegativeNumbers()->GetTextBefore()), "(");
    EXPECT_EQ(Str(n.GetNegativeNumbers()->GetTextAfter()), ")");
    EXPECT_EQ(n.GetZero()->GetTextBefore(), nullptr);
    EXPECT_EQ(n.GetNegativeNumbers()->GetColor()->GetRGBL(), 0x0000FFu);

    // The order of the reads.
    Lines reads;
    // Each line is cut at the arrow so that requests are compared without their answers. On a line
    // without an arrow find gives npos, and substr then keeps the whole line.
    for (const std::string& l : Trace()) reads.push_back(l.substr(0, l.find(" ->")));
    Lines expected = {"SELECT 536", "  GETPROP 141", "  GETPROP 11"};
    // The parts are read as any number, negative numbers, zero, which is 19, 21, 20 and not
    // numeric order. Property 80 answers 6 and not the 0 used for RGB colours, so the components
    // 77 to 79 are not read.
    for (const char* object : {"19", "21", "20"}) {
        for (const std::string& l :
             {std::string("  SELECT ") + object, std::string("    GETPROP 292"), std::string("    GETPROP 387"),
              std::string("    SELECT 53"), std::string("      GETPROP 80"), std::string("      DESELECT"),
              std::string("    DESELECT")})
            expected.push_back(l);
    }
    expected.push_back("  DESELECT");
    EXPECT_EQ(reads, expected);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(TableNumbersTest, FetchedCodesOutsideTheEnumerationAreNone) {
    Answers answers(conv.host);
    for (uint16_t code : {uint16_t{46}, uint16_t{53}}) {
        answers.Prop(536, 141, Answers::W(code));
        CFTableNumbers n;
        // Starting from a real format shows that CELL_FMT_NONE was put there by Fetch and is not
        // just the initial value.
        n.SetCellFormat(CFTableNumbers::CELL_FMT_FIXED);
        n.Fetch();
        EXPECT_EQ(n.GetCellFormat(), CFTableNumbers::CELL_FMT_NONE) << code;
    }
}

}  // namespace
