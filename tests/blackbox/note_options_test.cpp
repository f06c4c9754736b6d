// CFFootnoteNumbering, CFFootnoteSeparator and CFFootnoteOptions against the
// fake host's trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/note_options.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"

using Lines = std::vector<std::string>;

namespace {

using NoteOptionsTest = bbfake::ConversionTest;
using Numbering = CFFootnoteNumbering;
using Separator = CFFootnoteSeparator;

std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

TEST(NoteOptionsDefaults, AreTheDocumentedOnes) {
    CFFootnoteOptions options;
    for (const Numbering* n : {&options.cFootnoteNumbering, &options.cEndDocNumbering, &options.cEndDivisionNumbering}) {
        EXPECT_EQ(n->cStartNumber, 1);
        EXPECT_EQ(n->cResetNumbering, Numbering::RESET_DOCUMENT);
        EXPECT_EQ(n->cbRefSuperscript, 1);
        EXPECT_EQ(n->cRefBracket, Numbering::BRACKET_NONE);
        // A new object is unchanged and reverting, which is why options with nothing set have
        // nothing to report in IsAnyChanged.
        EXPECT_EQ(n->cbChanged, 0);
        EXPECT_EQ(n->cbRevertToStyle, 1);
    }
    for (const Separator* s : {&options.cFootnoteSeparator, &options.cContinuedSeparator}) {
        EXPECT_EQ(s->cWidth, Separator::MARGIN);
        EXPECT_EQ(s->cLineIndent, 0);
        EXPECT_EQ(s->cLineLength, 0);
        EXPECT_EQ(s->cSpaceAbove, 0);
        EXPECT_EQ(s->cSpaceBelow, 0);
    }
    EXPECT_EQ(options.cpContOnMessage, nullptr);
    EXPECT_EQ(options.cpContFromMessage, nullptr);
    EXPECT_EQ(options.cbContOn + options.cbContFrom + options.cbRepeatRefNumber, 0);
    EXPECT_EQ(options.IsAnyChanged(), 0);
}

// The host's numbers for the reset differ in order from the enumeration: RESET_PAGE goes out as 1
// and RESET_DIVISION as 2. The reset comes first, then the opening and closing bracket in 241 and
// 242, then the start number and the superscript flag.
TEST_F(NoteOptionsTest, NumberingSendSwapsDivisionAndPageAndSpellsTheBrackets) {
    struct Case {
        uint16_t reset;
        Numbering::ref_bracket bracket;
        uint16_t start;
        int16_t superscript;
        Lines expected;
    };
    // BRACKET_NONE sends no bracket property at all, not empty strings. A superscript of 5 goes
    // out as 1, since any non-zero value counts as on.
    const Case cases[] = {
        {Numbering::RESET_DOCUMENT, Numbering::BRACKET_NONE, 1, 1,
         {"SETPROP 234 0", "SETPROP 231 1", "SETPROP 179 1"}},
        {Numbering::RESET_DIVISION, Numbering::BRACKET, 4, 0,
         {"SETPROP 234 2", "SETPROP 241 \"[\"", "SETPROP 242 \"]\"", "SETPROP 231 4", "SETPROP 179 0"}},
        {Numbering::RESET_PAGE, Numbering::PARENTHESIS, 7, 5,
         {"SETPROP 234 1", "SETPROP 241 \"(\"", "SETPROP 242 \")\"", "SETPROP 231 7", "SETPROP 179 1"}},
        {Numbering::RESET_DOCUMENT, Numbering::DASH, 1, 1,
         {"SETPROP 234 0", "SETPROP 241 \"-\"", "SETPROP 242 \"-\"", "SETPROP 231 1", "SETPROP 179 1"}},
        {Numbering::RESET_DOCUMENT, Numbering::CURLY_BRACES, 1, 1,
         {"SETPROP 234 0", "SETPROP 241 \"{\"", "SETPROP 242 \"}\"", "SETPROP 231 1", "SETPROP 179 1"}},
        // Values outside the enumerations send neither reset nor brackets.
        {9, static_cast<Numbering::ref_bracket>(9), 2, 1, {"SETPROP 231 2", "SETPROP 179 1"}},
    };
    for (const Case& c : cases) {
        Numbering n;
        // The row holds the reset as a plain number, so that 9, which is no enumerator, can pass
        // through the same setter.
        n.SetResetNumbering(static_cast<Numbering::reset_option>(c.reset));
        n.SetRefBracket(c.bracket);
        n.SetStartNumber(c.start);
        n.SetRefSuperscript(c.superscript);
        // The first row sets nothing but default values and is still expected to count as changed:
        // calling a setter is enough, whatever the value.
        EXPECT_EQ(n.cbChanged, 1);
        conv.host.ClearTrace();
        n.Send();
        EXPECT_EQ(Trace(), c.expected) << "reset " << c.reset << " bracket " << c.bracket;
    }
}

TEST_F(NoteOptionsTest, NumberingFetchMapsTheResetBackAndKeepsAnUnknownOne) {
    struct Case {
        uint16_t answer;
        Numbering::reset_option expected;
    };
    const Case cases[] = {{0, Numbering::RESET_DOCUMENT},
                          {1, Numbering::RESET_PAGE},
                          {2, Numbering::RESET_DIVISION},
                          {3, Numbering::RESET_PAGE}};  // kept from before
    for (const Case& c : cases) {
        Numbering n;
        // RESET_PAGE differs from the default RESET_DOCUMENT, so answer 3 shows that the old value
        // is kept, while answers 0 and 2 show that it is replaced.
        n.cResetNumbering = Numbering::RESET_PAGE;
        n.cRefBracket = Numbering::DASH;
        conv.host.SetWordProperty(234, c.answer);
        conv.host.SetWordProperty(231, 12);
        conv.host.SetWordProperty(179, 2);  // only 1 means superscript
        conv.host.ClearTrace();
        n.Fetch();
        EXPECT_EQ(n.cResetNumbering, c.expected) << c.answer;
        EXPECT_EQ(n.cStartNumber, 12);
        // Reading is stricter than sending: an answer of 2 means off here, while Send turns a 5
        // into 1.
        EXPECT_EQ(n.cbRefSuperscript, 0);
        EXPECT_EQ(n.cRefBracket, Numbering::DASH) << "brackets are not read";
        // The full trace also proves that 241 and 242 are not asked for, so brackets set before
        // the fetch stay.
        EXPECT_EQ(Trace(), (Lines{"GETPROP 234 -> 234 " + std::to_string(c.answer), "GETPROP 231 -> 231 12",
                                  "GETPROP 179 -> 179 2"}));
    }
}

TEST_F(NoteOptionsTest, SeparatorSendsItsLengthOnlyWhenCustom) {
    struct Case {
        uint16_t width;
        Lines head;
    };
    // Each head holds only what the width needs. NONE switches the line off and sends nothing more
    // about its width, MARGIN adds 73, and only CUSTOM, or an unknown width such as 7, adds the
    // length in 11.
    const Case cases[] = {
        {Separator::NONE, {"SETPROP 229 0"}},
        {Separator::MARGIN, {"SETPROP 229 1", "SETPROP 73 1"}},
        {Separator::CUSTOM, {"SETPROP 229 1", "SETPROP 73 0", "SETPROP 11 9437184L"}},
        {7, {"SETPROP 229 1", "SETPROP 73 0", "SETPROP 11 9437184L"}},  // as custom
    };
    for (const Case& c : cases) {
        Separator s;
        s.SetWidth(static_cast<Separator::line_width>(c.width));
        s.SetLineLength(9437184);
        s.SetLineIndent(65536);
        // Longs appear unsigned in the trace, so -2 shows up as 4294967296 - 2 = 4294967294.
        s.SetSpaceAbove(-2);
        s.SetSpaceBelow(3);
        conv.host.ClearTrace();
        s.Send();
        Lines expected = c.head;
        // Indent and spacing follow for each width, even for NONE.
        expected.insert(expected.end(), {"SETPROP 118 65536L", "SETPROP 175 4294967294L", "SETPROP 176 3L"});
        EXPECT_EQ(Trace(), expected) << c.width;
    }
}

TEST_F(NoteOptionsTest, SeparatorFetchReadsTheWidthAndEveryLength) {
    struct Case {
        uint16_t lineOn, marginWide;
        Separator::line_width expected;
    };
    // The two words are judged differently in the last row: 3 in 229 counts as a line because it
    // is not 0, but 2 in 73 is not margin-wide because only 1 is. The result is CUSTOM.
    const Case cases[] = {{0, 1, Separator::NONE}, {1, 1, Separator::MARGIN}, {1, 0, Separator::CUSTOM},
                          {3, 2, Separator::CUSTOM}};
    conv.host.SetLongProperty(11, 100);
    // All 32 bits set must come back as the signed value -1 in cLineIndent.
    conv.host.SetLongProperty(118, 0xFFFFFFFF);
    conv.host.SetLongProperty(175, 300);
    conv.host.SetLongProperty(176, 400);
    for (const Case& c : cases) {
        Separator s;
        conv.host.SetWordProperty(229, c.lineOn);
        conv.host.SetWordProperty(73, c.marginWide);
        conv.host.ClearTrace();
        s.Fetch();
        EXPECT_EQ(s.cWidth, c.expected) << c.lineOn << " " << c.marginWide;
        EXPECT_EQ(s.cLineLength, 100) << "the length is read whatever the width";
        EXPECT_EQ(s.cLineIndent, -1);
        EXPECT_EQ(s.cSpaceAbove, 300);
        EXPECT_EQ(s.cSpaceBelow, 400);
        // 229 and the four lengths make five reads. 73 is the sixth and is asked for only when
        // there is a line, so the first row is NONE without looking at its margin word.
        EXPECT_EQ(Trace().size(), c.lineOn ? 6u : 5u);
    }
}

// Only members that were changed are selected, in the fixed order of their objects and not in the
// order of the setter calls. Here 445, 447 and 450 appear while 446 and 449 are skipped.
TEST_F(NoteOptionsTest, SendGoesThroughTheChangedMembersInOrder) {
    CFFootnoteOptions options;
    options.cContinuedSeparator.SetWidth(Separator::NONE);
    options.cFootnoteNumbering.SetStartNumber(3);
    options.cEndDivisionNumbering.SetResetNumbering(Numbering::RESET_DIVISION);
    // A message is sent only with the options' own flag.
    options.cpContOnMessage = QpStrDup(reinterpret_cast<const uint8_t*>("Continued..."));
    EXPECT_EQ(options.IsAnyChanged(), 1);
    options.Send();
    // A changed member sends its whole state: only the start number was set in 445, yet the
    // default reset 0 and superscript 1 go along with it.
    EXPECT_EQ(Trace(), (Lines{"SELECT 2", "  SELECT 451", "    SELECT 445", "      SETPROP 234 0",
                              "      SETPROP 231 3", "      SETPROP 179 1", "      DESELECT", "    SELECT 447",
                              "      SETPROP 234 2", "      SETPROP 231 1", "      SETPROP 179 1", "      DESELECT",
                              "    SELECT 450", "      SETPROP 229 0", "      SETPROP 118 0L", "      SETPROP 175 0L",
                              "      SETPROP 176 0L", "      DESELECT", "    DESELECT", "  DESELECT"}));

    CFFootnoteOptions own;
    // This setter marks the options themselves as changed, which the plain assignments next to it
    // do not do.
    own.SetContFrom(1);
    own.cbRepeatRefNumber = 4;
    own.cpContFromMessage = QpStrDup(reinterpret_cast<const uint8_t*>("...from"));
    conv.host.ClearTrace();
    own.Send();
    // With the options' own flag set, all three switches are sent, the untouched 452 as 0 and the
    // repeat value 4 as 1. The message follows in 242; there is none for 241, as that side is off.
    EXPECT_EQ(Trace(), (Lines{"SELECT 2", "  SELECT 451", "    SETPROP 452 0", "    SETPROP 230 1",
                              "    SETPROP 453 1", "    SETPROP 242 \"...from\"", "    DESELECT", "  DESELECT"}));
}

TEST_F(NoteOptionsTest, FetchReadsEveryMemberInItsObject) {
    // Any non-zero answer switches this flag on, so 7 must be stored as 1.
    conv.host.SetWordProperty(452, 7);
    conv.host.SetWordProperty(230, 0);
    conv.host.SetWordProperty(453, 1);
    // The fake's answers are set by property number without an object, so this 1 answers for all
    // three numberings alike. The check below looks at the one in 447.
    conv.host.SetWordProperty(234, 1);
    // Directly in object 451, properties 241 and 242 carry the two messages; inside a numbering
    // object the same numbers carry the brackets. The selected object gives them their meaning.
    conv.host.SetStringProperty(241, "on");
    conv.host.SetStringProperty(242, "from");
    CFFootnoteOptions options;
    options.cpContOnMessage = QpStrDup(reinterpret_cast<const uint8_t*>("old"));  // replaced, not leaked
    options.Fetch();
    EXPECT_EQ(options.cbContOn, 1);
    EXPECT_EQ(options.cbContFrom, 0);
    EXPECT_EQ(options.cbRepeatRefNumber, 1);
    EXPECT_EQ(Str(options.GetContOnMessage()), "on");
    EXPECT_EQ(Str(options.GetContFromMessage()), "from");
    EXPECT_EQ(options.GetEndDivisionNumbering()->cResetNumbering, Numbering::RESET_PAGE);
    std::vector<std::string> selects;
    // "DESELECT" contains "SELECT", so the second search is needed to keep only the opening
    // commands. The indentation is cut off because only the order matters here.
    for (const std::string& line : Trace())
        if (line.find("SELECT") != std::string::npos && line.find("DESELECT") == std::string::npos)
            selects.push_back(line.substr(line.find_first_not_of(' ')));
    // Unlike Send, Fetch visits all five members whether changed or not, so 446 and 449 are in the
    // list too.
    EXPECT_EQ(selects, (Lines{"SELECT 2", "SELECT 451", "SELECT 445", "SELECT 446", "SELECT 447", "SELECT 449",
                              "SELECT 450"}));
    // A DESELECT is indented like the contents of the object it closes, so two spaces mean that
    // the last command closes the outermost object, 2.
    EXPECT_EQ(Trace().back(), "  DESELECT");
    EXPECT_EQ(conv.host.Depth(), 0);
}

}  // namespace
