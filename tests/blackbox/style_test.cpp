// CFCharacterStyle and CFStyle: construction, the commands of sending and
// fetching a definition against the fake host's trace, clearing, copies,
// comparison and the members a style gives to a text stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/style.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/para_model.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

// Both casts are needed because the style classes take and return unsigned char text while
// literals and std::string use plain char.
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
// A null pointer becomes the text "(null)", since building a std::string from null is undefined. A
// test that meets an unexpected null then fails with a readable mismatch instead of crashing.
std::string S(const unsigned char* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }
// Sizes are fixed point with 16 fraction bits, so one point is 65536 and 14 * kPt is 917504.
constexpr int32_t kPt = 65536;

// Joins the conversion set up by the base class with scripted host answers. The base is
// constructed first, so conv.host already exists when answers takes it.
class StyleTest : public bbfake::ConversionTest {
protected:
    StyleTest() : answers(conv.host) {}
    Lines Trace() const { return conv.host.Trace(); }
    // The objects selected at depth (0 outermost), in order.
    std::vector<int> SelectedAt(size_t depth) const {
        // The trace indents two spaces for each open selection. Depth 2 therefore looks for four
        // spaces followed by "SELECT ", and since the match starts at the beginning of the line,
        // deeper and shallower selections are passed over.
        const std::string prefix = std::string(2 * depth, ' ') + "SELECT ";
        std::vector<int> out;
        for (const std::string& line : Trace())
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(std::stoi(line.substr(prefix.size())));
        return out;
    }
    // Compares whole lines, leading spaces included, so a command sent at another depth does not
    // count as sent.
    bool Sent(const std::string& line) const {
        for (const std::string& l : Trace())
            if (l == line) return true;
        return false;
    }
    // The word answer of the style query (verb 30); -1: none.
    void Query(int32_t answer) {
        // An empty answer list and a word answer of 0 are different cases: with none the style is
        // treated as known to the host, with 0 it is treated as missing.
        if (answer < 0)
            answers.Verb(30, {});
        else
            answers.Verb(30, {bbfake::ScriptedAnswers::W(static_cast<uint16_t>(answer))});
    }
    bbfake::ScriptedAnswers answers;
};

// Every member of a paragraph style set to something of its own.
void SetEveryMember(CFStyle& style) {
    // The values differ from those of a new style, so a member that is lost, skipped or not reset
    // shows up in the tests that use this helper.
    style.cFont.SetTypeface(U("Arial"), 1);
    style.cFont.SetPoints(14 * kPt, 1);
    style.cTextAttributes.Set(CFTextAttributes::HIDDEN, 1);
    style.cLanguage.cLanguage = BB_GERMAN;
    // The language is written straight into its field, so the flags that a setter would handle are
    // set by hand here. Without the change flag the member would not be sent. The paragraph lines
    // below need the same two calls.
    style.cLanguage.SetChangeOn();
    style.cLanguage.SetRevertToStyle(0);
    style.cAlign.Set(CFAlignment::CENTER);
    // The arguments are all, first, rest and right, in that order. Four different values make a
    // swap visible: cFirst must come back as 2 * kPt and cRight as 4 * kPt.
    style.cIndent.Set(kPt, 2 * kPt, 3 * kPt, 4 * kPt);
    style.cLineSpacing.SetSpacing(CFLineSpacing::DOUBLE, 0);
    style.cParaSpacing.cSpacingAbove.SetSize(6 * kPt);
    style.cBreak.Set(CFBreak::BEFORE, 1);
    style.cParaLines.cSpaceLeft = 5 * kPt;
    style.cParaLines.SetChangeOn();
    style.cParaLines.SetRevertToStyle(0);
    // Level 2 is used because 1 is what the member falls back to when it reverts.
    style.cSpecialEffects.SetOutlineLevel(2);
    style.cTabSet.Add(36 * kPt, CFTab::LEFT, CFTab::NONE, 1);
}

// ---- construction and values --------------------------------------------------------

TEST(StyleValue, NewCharacterStyle) {
    // A new style reverts and is unchanged, and so do its members. That state is what keeps an
    // untouched member out of a sent definition.
    CFCharacterStyle style;
    EXPECT_EQ(style.GetStyleType(), CFStyleTag::CHARACTER);
    EXPECT_EQ(style.WhatIsIt(), 0x200u);
    EXPECT_EQ(style.IsParaAttribute(), 0);
    EXPECT_EQ(style.StyleExists(), 0);
    EXPECT_EQ(style.GetStyleDescription(), nullptr);
    EXPECT_EQ(style.Get(), nullptr);
    EXPECT_EQ(style.ChangeOn(), 0);
    EXPECT_EQ(style.IsRevertToStyle(), 1);
    EXPECT_EQ(style.cFont.ChangeOn(), 0);
    EXPECT_EQ(style.cFont.IsRevertToStyle(), 1);
    EXPECT_EQ(style.cTextAttributes.IsRevertToStyle(), 1);
    EXPECT_EQ(style.cLanguage.IsRevertToStyle(), 1);
}

TEST(StyleValue, NewParagraphStyle) {
    CFStyle style;
    EXPECT_EQ(style.GetStyleType(), CFStyleTag::PARAGRAPH);
    EXPECT_EQ(style.WhatIsIt(), 0x100u);
    EXPECT_EQ(style.IsParaAttribute(), 1);
    EXPECT_EQ(style.StyleExists(), 0);
    EXPECT_EQ(style.GetStyleDescription(), nullptr);
    EXPECT_EQ(style.cUseStyleTabRuler, 0);
    EXPECT_EQ(style.cTabSet.cNumber, CFTabSet::kNotSet);
    EXPECT_EQ(style.cLineSpacing.cSpacingContext, CFLineSpacing::LINE_SPACING);
    EXPECT_EQ(style.ChangeOn(), 0);
    EXPECT_EQ(style.IsRevertToStyle(), 1);
    // The members are reached through their common base, so one loop can check both flags.
    // WhatIsIt is added to the message because it is the only hint of which member failed.
    CFChangeNode* members[] = {&style.cFont,      &style.cTextAttributes, &style.cLanguage,   &style.cAlign,
                               &style.cIndent,    &style.cLineSpacing,    &style.cParaSpacing, &style.cBreak,
                               &style.cParaLines, &style.cSpecialEffects, &style.cTabSet};
    for (CFChangeNode* m : members) {
        EXPECT_EQ(m->ChangeOn(), 0) << m->WhatIsIt();
        EXPECT_EQ(m->IsRevertToStyle(), 1) << m->WhatIsIt();
    }
}

TEST(StyleValue, DescriptionIsAnOwnedCopy) {
    CFCharacterStyle style;
    char text[] = "Body text";
    style.SetStyleDescription(U(text));
    // Overwriting the caller's buffer would alter the description if the style had kept only the
    // pointer.
    text[0] = 'X';
    EXPECT_EQ(S(style.GetStyleDescription()), "Body text");
    // The argument is the style's own buffer here. The setter has to cope with that, because
    // freeing the old text before copying would read released memory.
    style.SetStyleDescription(style.GetStyleDescription());
    EXPECT_EQ(S(style.GetStyleDescription()), "Body text");
    style.SetStyleDescription(U(""));
    ASSERT_NE(style.GetStyleDescription(), nullptr);  // an empty one is kept
    EXPECT_EQ(S(style.GetStyleDescription()), "");
    // Null removes the description, while the empty text above is a value of its own. Send keeps
    // them apart as well: empty text goes out as property 162 with "", null sends no such
    // property.
    style.SetStyleDescription(nullptr);
    EXPECT_EQ(style.GetStyleDescription(), nullptr);
    // The description does not raise the change flag, so a caller can't rely on ChangeOn to learn
    // that it was altered.
    EXPECT_EQ(style.ChangeOn(), 0);
}

TEST(StyleValue, RevertingClearsEverythingButTheName) {
    CFStyle style;
    style.Set(U("Body"));
    style.SetStyleDescription(U("Text"));
    // Set by hand to stand for a style found in the host, so that the reset of the flag can be
    // seen.
    style.cbStyleExists = 1;
    style.cUseStyleTabRuler = 1;
    SetEveryMember(style);
    style.cSpecialEffects.SetLodestarName(U("Bullet"));
    // Passing 1 is a reset and not just a flag: the description, the existence, the ruler flag and
    // the members' values go, and only the names survive.
    style.SetRevertToStyle(1);
    EXPECT_EQ(S(style.Get()), "Body");
    EXPECT_EQ(style.GetStyleDescription(), nullptr);
    EXPECT_EQ(style.StyleExists(), 0);
    EXPECT_EQ(style.cUseStyleTabRuler, 0);
    EXPECT_EQ(style.cFont.IsRevertToStyle(), 1);
    EXPECT_EQ(style.cTextAttributes.cAttrOn, 0);
    EXPECT_EQ(style.cLanguage.cLanguage, BB_SYSTEM);
    EXPECT_EQ(style.cAlign.cAlignment, CFAlignment::NOALIGNMENT);
    EXPECT_EQ(style.cTabSet.cNumber, CFTabSet::kNotSet);
    EXPECT_EQ(style.cTabSet.FirstTab(), nullptr);
    EXPECT_EQ(style.cSpecialEffects.GetOutlineLevel(), 1);
    EXPECT_EQ(S(style.cSpecialEffects.GetLodestarName()), "Bullet");  // names stay with the member

    CFCharacterStyle character;
    character.Set(U("Strong"));
    character.SetStyleDescription(U("Bold"));
    character.cbStyleExists = 1;
    character.cFont.SetTypeface(U("Arial"), 1);
    character.SetRevertToStyle(1);
    EXPECT_EQ(S(character.Get()), "Strong");
    EXPECT_EQ(character.GetStyleDescription(), nullptr);
    EXPECT_EQ(character.StyleExists(), 0);
    EXPECT_EQ(character.cFont.IsRevertToStyle(), 1);
}

// ---- send ------------------------------------------------------------------------------

TEST_F(StyleTest, SendOfAStyleWithUnchangedMembers) {
    // Each case gives the host's answer to the style query and the complete trace expected from
    // it, so an extra, missing or reordered command fails the case.
    struct Case {
        const char* name;
        bool character;
        int32_t query;  // the host's answer, -1 none
        uint16_t foundry;
        const char* description;
        Lines expected;
    };
    // The answer decides whether a CREATE comes before the SELECT: only 0 brings one, ending in 35
    // for a paragraph style and 39 for a character style. The foundry decides the outermost
    // selection: with 522 it is object 84, with 332 it is 332 itself.
    const Case cases[] = {
        {"known paragraph style", false, -1, 522, nullptr,
         {"SELECT 84", "  VERB30 9 \"Body\"", "  SELECT 9 \"Body\"", "    DESELECT", "  DESELECT"}},
        {"known, answer 1", false, 1, 522, "About",
         {"SELECT 84", "  VERB30 9 \"Body\"", "  SELECT 9 \"Body\"", "    SETPROP 162 \"About\"", "    DESELECT",
          "  DESELECT"}},
        {"new paragraph style", false, 0, 522, "",
         {"SELECT 84", "  VERB30 9 \"Body\"", "  CREATE 9 \"Body\" 35", "  SELECT 9 \"Body\"",
          "    SETPROP 162 \"\"", "    DESELECT", "  DESELECT"}},
        {"new character style", true, 0, 522, nullptr,
         {"SELECT 84", "  VERB30 9 \"Body\"", "  CREATE 9 \"Body\" 39", "  SELECT 9 \"Body\"",
          "    DESELECT", "  DESELECT"}},
        {"direct foundry", true, -1, 332, nullptr,
         {"SELECT 332", "  VERB30 9 \"Body\"", "  SELECT 9 \"Body\"", "    DESELECT", "  DESELECT"}},
    };
    conv.host.SetCreateGivesName(false);  // a style is selected by its own name
    for (const Case& c : cases) {
        // The trace, the query answer and the base foundry outlive a case, so all three are set
        // again before each one.
        conv.host.ClearTrace();
        Query(c.query);
        BBCMDBUFF->cBaseFoundry = c.foundry;
        CFStyle paragraph;
        CFCharacterStyle character;
        // Both kinds are sent through a reference to the character style, which CFStyle derives
        // from. The cast gives the two branches of the conditional one type, so the reference
        // binds to the object itself and not to a copy.
        CFCharacterStyle& style = c.character ? character : static_cast<CFCharacterStyle&>(paragraph);
        style.Set(U("Body"));
        if (c.description) style.SetStyleDescription(U(c.description));
        style.Send();
        EXPECT_EQ(Trace(), c.expected) << c.name;
        EXPECT_EQ(style.ChangeOn(), 1) << c.name;  // left to the owner
    }
    // Every selection has been closed again, which holds only if each path through Send deselects
    // as often as it selects.
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(StyleTest, SendOfAStyleWithoutANameSendsNothing) {
    // A null entry means that Set is not called at all, "" that the style was given an empty name.
    // The cast gives both list entries one type.
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        CFStyle style;
        if (name) style.Set(U(name));
        // Changed members and a description are present, so the empty trace shows that the missing
        // name alone stops Send, even before the host is asked about the style.
        SetEveryMember(style);
        style.SetStyleDescription(U("About"));
        style.Send();
        CFCharacterStyle character;
        if (name) character.Set(U(name));
        character.cFont.SetTypeface(U("Arial"), 1);
        character.Send();
    }
    EXPECT_TRUE(Trace().empty());
}

TEST_F(StyleTest, SendGivesTheChangedMembersInTheirOrderAsStyleMembers) {
    CFStyle style;
    // In the trace the foundry object is at depth 0, the style at depth 1 and its members at depth
    // 2. Eleven members give twelve selections, because special effects select both 432 and 355.
    style.Set(U("Body"));
    SetEveryMember(style);
    style.Send();
    // font, text attributes, language, alignment, indent, line spacing,
    // paragraph spacing, paragraph lines, special effects (outline and
    // bullet), break, tab set.
    EXPECT_EQ(SelectedAt(2), (std::vector<int>{28, 463, 462, 146, 118, 174, 174, 37, 432, 355, 414, 152}));
    // As members of a definition: the tab ruler is cleared first, and
    // nothing reverts.
    EXPECT_TRUE(Sent("      CLEAR"));
    for (const std::string& line : Trace()) EXPECT_EQ(line.find("REVERT"), std::string::npos) << line;
    EXPECT_EQ(conv.host.Depth(), 0);

    // Only what changed goes.
    conv.host.ClearTrace();
    // The break is set before the font, yet 28 goes out before 414. The order belongs to Send and
    // does not follow the order of the changes.
    CFStyle some;
    some.Set(U("Body"));
    some.cBreak.Set(CFBreak::AFTER, 1);
    some.cFont.SetPoints(10 * kPt, 1);
    some.Send();
    EXPECT_EQ(SelectedAt(2), (std::vector<int>{28, 414}));

    conv.host.ClearTrace();
    // Here too the members are set in reverse: language first, but 463 for the text attributes
    // still precedes 462. The unchanged font is left out.
    CFCharacterStyle character;
    character.Set(U("Strong"));
    character.cLanguage.cLanguage = BB_FRENCH;
    character.cLanguage.SetChangeOn();
    character.cTextAttributes.Set(CFTextAttributes::PROTECTED, 1);
    character.Send();
    EXPECT_EQ(SelectedAt(2), (std::vector<int>{463, 462}));
}

TEST_F(StyleTest, SendAtATextPositionAppliesTheStyleByName) {
    CFStyle style;
    style.Set(U("Body"));
    SetEveryMember(style);
    // The argument selects the form of Send that applies a style at the current position. It gives
    // one property holding the name, 9 for a paragraph style and 39 for a character style, and
    // none of the changed members.
    style.Send(uint8_t{1});
    CFCharacterStyle character;
    character.Set(U("Strong"));
    character.Send(uint8_t{1}, 1);
    EXPECT_EQ(Trace(), (Lines{"SETPROP 9 \"Body\"", "SETPROP 39 \"Strong\""}));
}

// ---- fetch -----------------------------------------------------------------------------

TEST_F(StyleTest, FetchOfAStyleTheHostLacks) {
    Query(0);
    // The host has a description ready, so a Fetch that read on in spite of the answer 0 would
    // replace "Old" by "New".
    conv.host.SetStringProperty(162, "New");
    CFStyle style;
    style.SetStyleDescription(U("Old"));
    style.cFont.SetTypeface(U("Arial"), 1);
    // The name is taken over even when the style is missing, but the description and members keep
    // what they held. Callers have to look at StyleExists before they treat the values as the
    // host's.
    style.Fetch(U("Body"));
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  VERB30 9 \"Body\"", "  DESELECT"}));
    EXPECT_EQ(S(style.Get()), "Body");
    EXPECT_EQ(style.StyleExists(), 0);
    EXPECT_EQ(S(style.GetStyleDescription()), "Old");
    EXPECT_EQ(S(style.cFont.cpTypeface), "Arial");
}

TEST_F(StyleTest, FetchReadsDescriptionAndMembersInTheirOrder) {
    conv.host.SetStringProperty(162, "About");
    CFStyle style;
    // No query answer is scripted, and the style then counts as existing. The reading order is not
    // the sending order: text attributes come second when sent but after the special effects when
    // read, so the two lists have to be kept apart.
    style.Fetch(U("Body"));
    EXPECT_EQ(S(style.Get()), "Body");
    EXPECT_EQ(style.StyleExists(), 1);
    EXPECT_EQ(S(style.GetStyleDescription()), "About");
    // Trace returns by value. Binding it to a const reference keeps that one copy alive to the end
    // of the test.
    const Lines& trace = Trace();
    // Guards the indexes below, those counted from the front as well as those counted from the
    // back.
    ASSERT_GE(trace.size(), 5u);
    EXPECT_EQ(trace[0], "SELECT 84");
    EXPECT_EQ(trace[1], "  VERB30 9 \"Body\"");
    EXPECT_EQ(trace[2], "  SELECT 9 \"Body\"");
    EXPECT_EQ(trace[3], "    GETPROP 162 -> 162 \"About\"");
    // font, alignment, indent, line spacing, paragraph lines, paragraph
    // spacing, break, special effects, text attributes, tab set, language;
    // then property 93.
    EXPECT_EQ(SelectedAt(2), (std::vector<int>{28, 146, 118, 174, 37, 174, 414, 432, 355, 463, 152, 462}));
    // Counted from the end because the number of lines the members produce is not fixed here.
    // Property 93 has to be the last thing read before the style and the foundry object are
    // deselected.
    EXPECT_EQ(trace[trace.size() - 3], "    GETPROP 93 -> 93");
    EXPECT_EQ(trace[trace.size() - 2], "    DESELECT");
    EXPECT_EQ(trace.back(), "  DESELECT");
    EXPECT_EQ(conv.host.Depth(), 0);

    conv.host.ClearTrace();
    // A character style reads its three members only and does not ask for property 93, which
    // belongs to the tab ruler of paragraph styles.
    CFCharacterStyle character;
    character.Fetch(U("Strong"));
    EXPECT_EQ(SelectedAt(2), (std::vector<int>{28, 463, 462}));
    EXPECT_FALSE(Sent("    GETPROP 93 -> 93"));
    EXPECT_EQ(character.StyleExists(), 1);
}

TEST_F(StyleTest, FetchByItsOwnNameKeepsTheName) {
    CFStyle style;
    style.Set(U("Body"));
    // Naming the style may have raised the change flag. Clearing it makes sure that the flag seen
    // at the end was raised by Fetch.
    style.SetChangeOff();
    // The argument points into the style itself, so the name must survive being replaced by
    // itself, and the query and selection must still carry "Body".
    style.Fetch(style.Get());
    EXPECT_EQ(S(style.Get()), "Body");
    ASSERT_GE(Trace().size(), 3u);
    EXPECT_EQ(Trace()[1], "  VERB30 9 \"Body\"");
    EXPECT_EQ(Trace()[2], "  SELECT 9 \"Body\"");
    EXPECT_EQ(style.ChangeOn(), 1);
    EXPECT_EQ(style.IsRevertToStyle(), 0);
}

TEST_F(StyleTest, FetchOfTheOwnTabRulerFlag) {
    struct Case {
        bool answer;  // the host answers 93 with 1 (else 0)
        int16_t before, after;
    };
    // A zero answer leaves the flag as it was.
    const Case cases[] = {{true, 0, 1}, {false, 0, 0}, {false, 1, 1}};
    // The last case starts at 1, gets 0 from the host and stays at 1. A Fetch can only raise this
    // flag, so a style object that is used again carries it over unless it is reverted first.
    for (const Case& c : cases) {
        conv.host.SetWordProperty(93, c.answer ? 1 : 0);
        CFStyle style;
        style.cUseStyleTabRuler = c.before;
        style.Fetch(U("Body"));
        EXPECT_EQ(style.cUseStyleTabRuler, c.after) << c.answer << c.before;
    }
}

// ---- copies and comparison ----------------------------------------------------------------

TEST(StyleCopy, CharacterAssignmentCopiesValuesNotNameOrExistence) {
    CFCharacterStyle src;
    src.Set(U("Strong"));
    src.cbStyleExists = 1;
    src.SetStyleDescription(U("Bold text"));
    src.cFont.SetTypeface(U("Arial"), 1);
    src.cTextAttributes.Set(CFTextAttributes::HIDDEN, 1);
    src.cLanguage.cLanguage = BB_DUTCH;
    src.cLanguage.SetChangeOn();
    src.cLanguage.SetRevertToStyle(0);

    CFCharacterStyle dst;
    dst.Set(U("Mine"));
    // The name and the existence tie a style to one definition in the host, so the target keeps
    // its own while the description and members are replaced.
    dst = src;
    EXPECT_EQ(S(dst.Get()), "Mine");
    EXPECT_EQ(dst.StyleExists(), 0);
    EXPECT_EQ(S(dst.GetStyleDescription()), "Bold text");
    // Different pointers with equal text: each style owns its buffer, and sharing one would
    // release it twice.
    EXPECT_NE(dst.GetStyleDescription(), src.GetStyleDescription());
    EXPECT_EQ(S(dst.cFont.cpTypeface), "Arial");
    EXPECT_EQ(dst.cTextAttributes.cAttrOn, CFTextAttributes::HIDDEN);
    EXPECT_EQ(dst.cLanguage.cLanguage, BB_DUTCH);
    EXPECT_EQ(dst.cLanguage.ChangeOn(), 1);
    EXPECT_EQ(dst.cLanguage.IsRevertToStyle(), 0);
    // Equal although the names and the existence flags differ, since comparison leaves both out.
    EXPECT_TRUE(dst == src);
    // Through the reference both sides of the assignment are one object. The description has to
    // outlive it, so the old text can't be dropped before the new one is copied.
    const auto& self = dst;
    dst = self;  // self-assignment
    EXPECT_EQ(S(dst.GetStyleDescription()), "Bold text");
}

TEST(StyleCopy, ParagraphAssignmentCopiesEveryMember) {
    CFStyle src;
    src.Set(U("Body"));
    SetEveryMember(src);
    src.cUseStyleTabRuler = 1;
    CFStyle dst;
    dst = src;
    // The source is called "Body", but the target was never named and stays so. It has to be given
    // a name before it can be sent.
    EXPECT_EQ(dst.Get(), nullptr);
    EXPECT_TRUE(dst == src);
    EXPECT_EQ(dst.cAlign.cAlignment, CFAlignment::CENTER);
    EXPECT_EQ(dst.cIndent.cFirst, 2 * kPt);
    EXPECT_EQ(dst.cLineSpacing.cSpacing, CFLineSpacing::DOUBLE);
    EXPECT_EQ(dst.cParaSpacing.cSpacingAbove.cSize, 6 * kPt);
    EXPECT_EQ(dst.cBreak.cBreakOn, CFBreak::BEFORE);
    EXPECT_EQ(dst.cParaLines.cSpaceLeft, 5 * kPt);
    EXPECT_EQ(dst.cSpecialEffects.GetOutlineLevel(), 2);
    ASSERT_NE(dst.cTabSet.FirstTab(), nullptr);
    EXPECT_EQ(dst.cTabSet.FirstTab()->cPosition, 36 * kPt);
    EXPECT_EQ(dst.cUseStyleTabRuler, 1);
    EXPECT_EQ(S(dst.cFont.cpTypeface), "Arial");
}

TEST(StyleCopy, ComparisonStopsAtTheFirstDifferenceButNotAtThePercentage) {
    CFStyle base;
    base.Set(U("Body"));
    SetEveryMember(base);
    // Each entry changes one thing in an equal copy; equal tells whether the two styles must still
    // compare as equal afterwards.
    struct Diff {
        const char* name;
        void (*apply)(CFStyle&);
        bool equal;
    };
    // The first four entries are what comparison ignores: the alignment percentage, the name, the
    // description and the existence. The percentage is the exception within its member, as the
    // alignment position does count.
    const Diff diffs[] = {
        {"alignment percentage", [](CFStyle& s) { s.cAlign.cPercentage = 50; }, true},
        {"name", [](CFStyle& s) { s.Set(U("Other")); }, true},
        {"description", [](CFStyle& s) { s.SetStyleDescription(U("Other")); }, true},
        {"existence", [](CFStyle& s) { s.cbStyleExists = 1; }, true},
        {"font", [](CFStyle& s) { s.cFont.SetPoints(9 * kPt, 1); }, false},
        {"text attributes", [](CFStyle& s) { s.cTextAttributes.Set(CFTextAttributes::PROTECTED, 1); }, false},
        {"language", [](CFStyle& s) { s.cLanguage.cLanguage = BB_SPANISH; }, false},
        {"alignment", [](CFStyle& s) { s.cAlign.Set(CFAlignment::RIGHT); }, false},
        {"alignment position", [](CFStyle& s) { s.cAlign.cPosition = 7; }, false},
        {"indent", [](CFStyle& s) { s.cIndent.Set(0, 0, 0, 0); }, false},
        {"line spacing", [](CFStyle& s) { s.cLineSpacing.SetSpacing(CFLineSpacing::SINGLE, 0); }, false},
        {"paragraph spacing", [](CFStyle& s) { s.cParaSpacing.cSpacingBelow.SetSize(kPt); }, false},
        {"break", [](CFStyle& s) { s.cBreak.Set(CFBreak::KEEPNEXT, 1); }, false},
        {"paragraph lines", [](CFStyle& s) { s.cParaLines.cSpaceRight = 1; }, false},
        {"tab set", [](CFStyle& s) { s.cTabSet.Add(kPt, CFTab::RIGHT, CFTab::NONE, 1); }, false},
        {"special effects", [](CFStyle& s) { s.cSpecialEffects.SetHeading(1); }, false},
        {"own tab ruler", [](CFStyle& s) { s.cUseStyleTabRuler = 1; }, false},
    };
    for (const Diff& d : diffs) {
        CFStyle other;
        other.Set(U("Body"));
        other = base;
        // Confirms that the copy starts out equal, so that a later difference can only come from
        // apply.
        ASSERT_TRUE(other == base) << d.name;
        d.apply(other);
        EXPECT_EQ(other == base, d.equal) << d.name;
        // Checked beside == so that the two operators can't drift apart.
        EXPECT_EQ(other != base, !d.equal) << d.name;
    }
}

// ---- members for a text stream -------------------------------------------------------------

TEST(StyleCopy, CopyObjectGivesTheMemberOfTheKind) {
    CFStyle style;
    style.Set(U("Body"));
    SetEveryMember(style);
    // The check casts the node without testing it, so the kind in an entry and the class in its
    // lambda must belong together.
    struct Case {
        uint32_t kind;
        bool (*check)(CFChangeNode*);
    };
    const Case cases[] = {
        {0x4, [](CFChangeNode* n) { return S(static_cast<CFFont*>(n)->cpTypeface) == "Arial"; }},
        {0x8, [](CFChangeNode* n) { return static_cast<CFTextAttributes*>(n)->cAttrOn == CFTextAttributes::HIDDEN; }},
        {0x10000, [](CFChangeNode* n) { return static_cast<CFLanguage*>(n)->cLanguage == BB_GERMAN; }},
        {0x1, [](CFChangeNode* n) { return static_cast<CFIndent*>(n)->cRight == 4 * kPt; }},
        {0x2, [](CFChangeNode* n) { return static_cast<CFAlignment*>(n)->cAlignment == CFAlignment::CENTER; }},
        {0x10, [](CFChangeNode* n) { return static_cast<CFLineSpacing*>(n)->cSpacing == CFLineSpacing::DOUBLE; }},
        {0x40, [](CFChangeNode* n) { return static_cast<CFTabSet*>(n)->cNumber == 1; }},
        {0x80, [](CFChangeNode* n) { return static_cast<CFParaLines*>(n)->cSpaceLeft == 5 * kPt; }},
        {0x2000,
         [](CFChangeNode* n) { return static_cast<CFParaSpacing*>(n)->cSpacingAbove.cSize == 6 * kPt; }},
        {0x4000, [](CFChangeNode* n) { return static_cast<CFBreak*>(n)->cBreakOn == CFBreak::BEFORE; }},
        {0x8000, [](CFChangeNode* n) { return static_cast<CFSpecialEffects*>(n)->GetOutlineLevel() == 2; }},
    };
    for (const Case& c : cases) {
        CFChangeNode* node = CFChangeChain::CreateNode(c.kind, nullptr);
        ASSERT_NE(node, nullptr) << c.kind;
        // The new node must not hold the value yet; otherwise the check after CopyObject would
        // pass even if nothing had been copied.
        EXPECT_FALSE(c.check(node)) << c.kind;
        style.CopyObject(c.kind, node);
        EXPECT_TRUE(c.check(node)) << c.kind;
        // CreateNode hands the node to the caller, and CopyObject does not take it over, so it is
        // deleted here.
        delete node;

        // A character style has only the character kinds.
        CFCharacterStyle character;
        // These three values are the ones the checks look for, so a character kind passes. For a
        // paragraph kind such as 0x2 the node stays as created and its check has to fail.
        character.cFont.SetTypeface(U("Arial"), 1);
        character.cTextAttributes.Set(CFTextAttributes::HIDDEN, 1);
        character.cLanguage.cLanguage = BB_GERMAN;
        node = CFChangeChain::CreateNode(c.kind, nullptr);
        character.CopyObject(c.kind, node);
        EXPECT_EQ(c.check(node), (c.kind & changekind::kCharacterKinds) != 0) << c.kind;
        delete node;
    }
}

TEST(StyleCopy, CopyObjectIgnoresOtherKindsAndMismatchedNodes) {
    CFStyle style;
    style.Set(U("Body"));
    SetEveryMember(style);
    // The style-tag kinds copy nothing.
    CFStyleTag tag(CFStyleTag::PARAGRAPH);
    tag.Set(U("Tag"));
    // The style is named "Body", so a copied name would replace "Tag".
    style.CopyObject(0x100, &tag);
    EXPECT_EQ(S(tag.Get()), "Tag");
    // A node of another kind than the one named is left alone.
    CFFont font;
    // Kind 0x2 is the alignment but the node is a font. Copying by the given kind alone would
    // write alignment fields into a font object, so the node's own kind has to agree.
    style.CopyObject(0x2, &font);
    style.CopyObject(0x4, nullptr);
    EXPECT_EQ(font.cpTypeface, nullptr);
    CFAlignment alignment;
    // The mismatch the other way round: the font kind with an alignment node.
    style.CopyObject(0x4, &alignment);
    EXPECT_EQ(alignment.cAlignment, CFAlignment::NOALIGNMENT);
}

TEST_F(StyleTest, NumericFormatOnlyForANamedStyle) {
    CFStyle style;
    // Without a name there is no definition to ask for. Both the missing and the empty name give
    // null, and the host is not contacted at all.
    EXPECT_EQ(style.GetTableNumericFormat(), nullptr);
    style.Set(U(""));
    EXPECT_EQ(style.GetTableNumericFormat(), nullptr);
    EXPECT_TRUE(Trace().empty());
}


// ---- against the host's document model -------------------------------------------------

namespace modelside {

using modeltest::InConversion;

TEST(StyleModel, DefinitionsRoundTrip) {
    // The host outlives both conversions. The first one writes the definitions and the second
    // reads them into new objects, so the values compared can only have come through the host.
    qphost::Host host;
    std::string bullet;
    std::vector<std::string> failures = InConversion(host, true, [&](CFBlackBox&) {
        CFSpecialEffects definition;
        modeltest::AddText(definition.StartBulletText(1, 0), "-");
        definition.EndBulletText();
        // The text is copied into a std::string because definition is destroyed at the end of this
        // lambda and the name is needed again in the second conversion.
        bullet = S(definition.GetLodestarName());

        CFStyle style;
        style.Set(U("Heading"));
        style.SetStyleDescription(U("Titles"));
        SetEveryMember(style);
        // The style refers to the bullet by the name of its definition, which therefore has to be
        // complete before the style is sent.
        style.cSpecialEffects.SetLodestarName(U(bullet.c_str()));
        style.cSpecialEffects.SetHeading(1);
        style.Send();

        CFCharacterStyle character;
        character.Set(U("Strong"));
        character.cFont.SetPoints(9 * kPt, 1);
        character.cTextAttributes.Set(CFTextAttributes::PROTECTED, 1);
        character.Send();

        // Shares the conversion with the named styles, so a failure caused by sending it would
        // appear in the list checked below.
        CFStyle unnamed;  // sends nothing
        SetEveryMember(unnamed);
        unnamed.Send();
    });
    EXPECT_EQ(failures, Lines{});

    failures = InConversion(host, false, [&](CFBlackBox&) {
        CFStyle back;
        back.Fetch(U("Heading"));
        EXPECT_EQ(back.StyleExists(), 1);
        EXPECT_EQ(S(back.Get()), "Heading");
        EXPECT_EQ(S(back.GetStyleDescription()), "Titles");
        EXPECT_EQ(S(back.cFont.cpTypeface), "Arial");
        EXPECT_EQ(back.cFont.cPoints, 14 * kPt);
        EXPECT_EQ(back.cTextAttributes.cAttrOn, CFTextAttributes::HIDDEN);
        EXPECT_EQ(back.cLanguage.cLanguage, BB_GERMAN);
        EXPECT_EQ(back.cAlign.cAlignment, CFAlignment::CENTER);
        EXPECT_EQ(back.cIndent.cAll, kPt);
        EXPECT_EQ(back.cIndent.cFirst, 2 * kPt);
        EXPECT_EQ(back.cIndent.cRest, 3 * kPt);
        EXPECT_EQ(back.cIndent.cRight, 4 * kPt);
        EXPECT_EQ(back.cLineSpacing.cSpacing, CFLineSpacing::DOUBLE);
        // Only the BEFORE bit is compared, so other bits in the fetched value do not matter.
        EXPECT_EQ(back.cBreak.cBreakOn & CFBreak::BEFORE, CFBreak::BEFORE);
        EXPECT_EQ(back.cSpecialEffects.GetOutlineLevel(), 2);
        EXPECT_EQ(back.cSpecialEffects.IsHeading(), 1);
        EXPECT_EQ(S(back.cSpecialEffects.GetLodestarName()), bullet);
        EXPECT_NE(back.cSpecialEffects.GetBulletTextContent(), nullptr);
        // A failed ASSERT leaves only the lambda, not the test, and requires that the lambda
        // returns void.
        ASSERT_NE(back.cTabSet.FirstTab(), nullptr);
        EXPECT_EQ(back.cTabSet.cNumber, 1);
        EXPECT_EQ(back.cTabSet.FirstTab()->cPosition, 36 * kPt);
        // The host tells that the style holds a ruler of its own.
        EXPECT_EQ(back.cUseStyleTabRuler, 1);

        CFCharacterStyle character;
        character.Fetch(U("Strong"));
        EXPECT_EQ(character.StyleExists(), 1);
        EXPECT_EQ(character.cFont.cPoints, 9 * kPt);
        EXPECT_EQ(character.cTextAttributes.cAttrOn, CFTextAttributes::PROTECTED);

        // The same rule as against the scripted host: the name is taken, the description stays and
        // the style does not exist.
        CFStyle missing;
        missing.SetStyleDescription(U("Mine"));
        missing.Fetch(U("Missing"));
        EXPECT_EQ(missing.StyleExists(), 0);
        EXPECT_EQ(S(missing.Get()), "Missing");
        EXPECT_EQ(S(missing.GetStyleDescription()), "Mine");
    });
    EXPECT_EQ(failures, Lines{});
}

TEST(StyleModel, StyleTagAppliesTheStyleToTheParagraph) {
    qphost::Host host;
    // The style must be in the host before the import below can apply it by name.
    std::vector<std::string> failures = InConversion(host, true, [&](CFBlackBox&) {
        CFStyle style;
        style.Set(U("Heading"));
        style.cAlign.Set(CFAlignment::RIGHT);
        style.Send();
    });
    std::string defaultStyle;
    const modeltest::ModelDocument doc =
        modeltest::ImportTwoParagraphs(host, changekind::kParagraphStyle, [&](CFChangeNode* node) {
            static_cast<CFStyleTag*>(node)->Set(U("Heading"));
            // The default style name is picked up while the import is running and kept for the
            // comparison with the second paragraph.
            defaultStyle = S(BLACKBOX->GetDefaultStyleName());
        });
    // The failures of both steps are put into one list, so a single check covers them and shows
    // each message.
    failures.insert(failures.end(), doc.failures.begin(), doc.failures.end());
    EXPECT_EQ(failures, Lines{});
    ASSERT_FALSE(doc.content.empty());

    const auto styleName = host.ParagraphValue(doc.content, 0, "", 9);
    ASSERT_TRUE(styleName.has_value());
    EXPECT_EQ(styleName->value, qphost::Value::String("Heading"));
    // The paragraph takes its alignment from the style.
    const auto alignment = host.ParagraphValue(doc.content, 0, "146", 146);
    ASSERT_TRUE(alignment.has_value());
    // Not local means the paragraph itself holds no alignment. The value is inherited, here word 2
    // for the RIGHT set in the definition.
    EXPECT_FALSE(alignment->local);
    EXPECT_EQ(alignment->value, qphost::Value::Word(2));

    // One tag for each paragraph: the first is read at the start of the content, the second at the
    // position where the second paragraph begins.
    CFStyleTag first(CFStyleTag::PARAGRAPH), second(CFStyleTag::PARAGRAPH);
    std::vector<std::string> reads;
    modeltest::ReadAt(host, doc.content, 0, [&] { first.Fetch(int16_t{0}); }, &reads);
    modeltest::ReadAt(host, doc.content, doc.secondParagraphFrib, [&] { second.Fetch(int16_t{0}); }, &reads);
    EXPECT_EQ(reads, Lines{});
    EXPECT_EQ(S(first.Get()), "Heading");
    EXPECT_EQ(first.IsRevertToStyle(), 0);
    // The reverted tag gave the paragraph the document's default style.
    EXPECT_FALSE(defaultStyle.empty());
    EXPECT_EQ(S(second.Get()), defaultStyle);
}

}  // namespace modelside

}  // namespace
