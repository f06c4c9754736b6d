// CFFOOTNOTE against the fake host's trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/footnote.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;
using bbfake::S;
using bbfake::ScriptedAnswers;
using bbfake::Str;

namespace {

class FootnoteTest : public bbfake::ConversionTest {
protected:
    // Foundry 522 is the usual case here, in which notes are created inside 84. The test of the
    // containers overrides it.
    FootnoteTest() : answers(conv.host) { conv.bb->GetCmdbuff()->cBaseFoundry = 522; }
    // Depth 0 means that each SELECT was matched by a DESELECT, on the early exits too.
    void ExpectBalanced() const {
        EXPECT_EQ(conv.host.Depth(), 0);
        EXPECT_EQ(conv.host.Errors(), 0);
    }
    ScriptedAnswers answers;
};

TEST(FootnoteDefaults, APageTagWithoutNamesNumberOrPlacement) {
    // There is no conversion in this test, so making a note may not depend on a host.
    CFFOOTNOTE note;
    EXPECT_EQ(note.GetLayoutType(), CFLayoutTag::PAGE);
    EXPECT_EQ(note.GetLayoutName(), nullptr);
    EXPECT_EQ(note.GetContentName(), nullptr);
    EXPECT_EQ(note.GetNoteNumber(), 0);
    EXPECT_EQ(note.GetNotePlacement(), 0);
}

TEST_F(FootnoteTest, CreateMakesTheNoteInTheContainerAndReturnsItsTextName) {
    struct Case {
        uint16_t baseFoundry;
        const char* container;
    };
    // Foundry 332 is its own container, while 522 and 331 both lead to 84. The rest of the trace
    // is the same for the three.
    for (const Case& c : {Case{522, "SELECT 84"}, Case{332, "SELECT 332"}, Case{331, "SELECT 84"}}) {
        conv.bb->GetCmdbuff()->cBaseFoundry = c.baseFoundry;
        answers.Prop(106, 29, ScriptedAnswers::T("Note text"));
        conv.host.ClearTrace();
        CFFOOTNOTE note;
        CFLayoutTag* tag = &note;  // the text stream reaches it as a layout tag
        // The returned text name belongs to the caller, who frees it with QpFreeString.
        uint8_t* text = tag->Create();
        EXPECT_EQ(Str(text), "Note text");
        QpFreeString(text);
        const std::string name = Str(note.GetLayoutName());
        // rfind with position 0 matches at the start alone, so this is a prefix test. The host
        // picks the rest of the name, and the expected trace takes it from the note.
        EXPECT_EQ(name.rfind("Text", 0), 0u) << name;
        EXPECT_EQ(Trace(), (Lines{c.container, "  CREATE 228 -> \"" + name + "\"", "  SELECT 228 \"" + name + "\"",
                                  "    SELECT 106", "      GETPROP 29 -> 29", "      DESELECT",
                                  "    DESELECT", "  DESELECT"}));
    }
    ExpectBalanced();
}

TEST_F(FootnoteTest, CreateWithoutANameFromTheHostSkipsTheNote) {
    conv.host.SetCreateGivesName(false);
    CFFOOTNOTE note;
    EXPECT_EQ(note.CREATE(), nullptr);
    EXPECT_EQ(note.GetLayoutName(), nullptr);
    // Creation stops right after CREATE since there is no name to select, but the container is
    // still left by its DESELECT.
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  CREATE 228", "  DESELECT"}));
    ExpectBalanced();
}

TEST_F(FootnoteTest, CreateAnsweringNoTextNameGivesNull) {
    CFFOOTNOTE note;
    EXPECT_EQ(note.CREATE(), nullptr);  // GETPROP 29 answers nothing
    // The note does exist in the host here, unlike the one without a name. Null from CREATE
    // therefore does not tell whether a note was made; the layout name does.
    EXPECT_NE(note.GetLayoutName(), nullptr);
    ExpectBalanced();
}

TEST_F(FootnoteTest, SendSetsThePlacementCode) {
    struct Case {
        uint16_t placement;
        uint16_t code;
    };
    // Placement 1 goes out as 4 and 2 as 5. The other values tried, 0, 3 and 0xFFFF, fall back to
    // code 2.
    for (const Case& c : {Case{0, 2}, Case{1, 4}, Case{2, 5}, Case{3, 2}, Case{0xFFFF, 2}}) {
        conv.host.ClearTrace();
        CFFOOTNOTE note;
        note.SetLayoutName(S("Note1"));
        note.SetNotePlacement(c.placement);
        CFLayoutTag* tag = &note;
        tag->Send();
        EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  SELECT 228 \"Note1\"",
                                  "    SETPROP 141 " + std::to_string(c.code), "    DESELECT", "  DESELECT"}))
            << c.placement;
    }
    // A note the host never named sends nothing into it.
    conv.host.ClearTrace();
    CFFOOTNOTE nameless;
    // The container is selected and left again, with no SELECT 228 and no SETPROP between.
    nameless.SEND();
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  DESELECT"}));
    ExpectBalanced();
}

TEST_F(FootnoteTest, FetchObjectWithoutDivisionsReadsTheNoteText) {
    struct Case {
        uint16_t code;
        uint16_t placement;
    };
    // Placement 1 is sent as 4; a fetched 3 or 4 gives 1.
    for (const Case& c : {Case{2, 0}, Case{3, 1}, Case{4, 1}, Case{5, 2}, Case{0, 0}}) {
        answers.Prop(228, 151, ScriptedAnswers::W(3));
        answers.Prop(228, 141, ScriptedAnswers::W(c.code));
        answers.Prop(106, 29, ScriptedAnswers::T("Body 3"));
        conv.host.ClearTrace();
        CFFOOTNOTE note;
        CFLayoutTag* tag = &note;
        tag->FetchObject(S("Note3"));
        // With an empty division list the text name is read straight from the 106 inside the note,
        // within the same selection as number and placement.
        EXPECT_EQ(Trace(), (Lines{"SELECT 522", "  SELECT 84", "    SELECT 228 \"Note3\"", "      GETPROP 151 -> 151",
                                  "      GETPROP 141 -> 141", "      SELECT 106",
                                  "        GETPROP 29 -> 29", "        DESELECT", "      DESELECT",
                                  "    DESELECT", "  DESELECT"}));
        EXPECT_EQ(Str(note.GetLayoutName()), "Note3");
        EXPECT_EQ(note.GetNoteNumber(), 3);
        EXPECT_EQ(note.GetNotePlacement(), c.placement) << c.code;
        EXPECT_EQ(Str(note.GetContentName()), "Body 3");
    }
    ExpectBalanced();
}

TEST_F(FootnoteTest, FetchObjectWithoutANameAsksNothingInsideTheContainer) {
    CFFOOTNOTE note;
    // An old text name is set first to show that a fetch clears it even when there is nothing to
    // fetch, so a reused tag keeps no stale text.
    note.SetContentName(S("old"));
    note.FETCHOBJECT(nullptr);
    EXPECT_EQ(Trace(), (Lines{"SELECT 522", "  SELECT 84", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(note.GetLayoutName(), nullptr);
    EXPECT_EQ(note.GetContentName(), nullptr);
    EXPECT_EQ(note.GetNoteNumber(), 0);
    ExpectBalanced();
}

class FootnoteDivisionTest : public FootnoteTest {
protected:
    FootnoteDivisionTest() {
        // A filled division list is what sends the fetch through the notes table. The note lies in
        // the second division, so taking the first entry would fail.
        conv.bb->cDivisionList.AddNode(S("Div1"), S("Layout1"));
        conv.bb->cDivisionList.AddNode(S("Div2"), S("Layout2"));
        answers.Prop(228, 151, ScriptedAnswers::W(2));
        answers.Prop(228, 141, ScriptedAnswers::W(5));
        // These answers form the chain to the text: property 522 of the note names its division,
        // 23 its notes table, and 106 of the table's row the text itself.
        answers.Prop(228, 522, ScriptedAnswers::T("Div2"));
        answers.Prop(228, 23, ScriptedAnswers::T("Notes2"));
        answers.Prop(6, 106, ScriptedAnswers::T("Row text"));
    }
};

TEST_F(FootnoteDivisionTest, FetchObjectFindsTheTextThroughTheNotesTableOfItsDivision) {
    CFFOOTNOTE note;
    note.FETCHOBJECT(S("Note2"));
    // The second half runs in the note's division: its foundry, the notes
    // table's row of note 2.
    EXPECT_EQ(Trace(), (Lines{"SELECT 522",
                              "  SELECT 84",
                              "    SELECT 228 \"Note2\"",
                              "      GETPROP 151 -> 151",
                              "      GETPROP 141 -> 141",
                              "      GETPROP 522 -> 522",
                              "      GETPROP 23 -> 23",
                              "      GETPROP 151 -> 151",
                              "      DESELECT",
                              "    DESELECT",
                              "  DESELECT",
                              "SELECT 2",
                              "  SELECT 522 \"Div2\"",
                              "    SELECT 84",
                              "      SELECT 106 \"Notes2\"",
                              "        SELECT 6 25 1 0",
                              "          GETPROP 106 -> 106",
                              "          DESELECT",
                              "        DESELECT",
                              "      DESELECT",
                              "    DESELECT",
                              "  DESELECT"}));
    // The fetch leaves the note's division as the current one, a side effect that callers see
    // afterwards.
    EXPECT_EQ(Str(conv.bb->cpCurrentDivision ? conv.bb->cpCurrentDivision->cpString1 : nullptr), "Div2");
    EXPECT_EQ(note.GetNoteNumber(), 2);
    EXPECT_EQ(note.GetNotePlacement(), 2);
    EXPECT_EQ(Str(note.GetContentName()), "Row text");
    ExpectBalanced();
}

TEST_F(FootnoteDivisionTest, FetchObjectOfANoteWithoutANumberSelectsNoRow) {
    // This replaces the number 2 of the fixture. A note numbered 0 has no row in the table, so its
    // text name stays null.
    answers.Prop(228, 151, ScriptedAnswers::W(0));
    CFFOOTNOTE note;
    note.FETCHOBJECT(S("Note0"));
    for (const std::string& line : Trace()) {
        // The space after the 6 keeps other selections whose number merely begins with 6 from
        // matching.
        EXPECT_EQ(line.find("SELECT 6 "), std::string::npos) << line;
        EXPECT_EQ(line.find("GETPROP 106"), std::string::npos) << line;
    }
    EXPECT_EQ(note.GetNoteNumber(), 0);
    EXPECT_EQ(note.GetContentName(), nullptr);
    ExpectBalanced();
}

// ---- against the host's document model ------------------------------------------------

TEST(FootnoteModel, NotesCreatedAndSentReadBackWithNumberPlacementAndText) {
    // The names are copied into strings because the note and its returned text are gone before the
    // second conversion reads them back.
    struct Made {
        std::string layout, text;
    };
    qphost::Host host;
    std::vector<Made> made;
    // Placement 1 is sent as 4, which reads back as 0.
    const uint16_t placements[] = {2, 1, 0};
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        for (uint16_t placement : placements) {
            CFFOOTNOTE note;
            uint8_t* text = note.CREATE();
            made.push_back({Str(note.GetLayoutName()), Str(text)});
            QpFreeString(text);
            // The placement is sent by SEND, which finds the note by the layout name that CREATE
            // stored, so CREATE has to come first.
            note.SetNotePlacement(placement);
            note.SEND();
        }
    });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // The loop below indexes readBack by the position in `made`, so any other size must stop the
    // test here.
    ASSERT_EQ(made.size(), 3u);

    // Each placement comes back as it was set: 2 travels as code 5, 1 as code 4 and 0 as code 2.
    const uint16_t readBack[] = {2, 1, 0};
    for (size_t i = 0; i < made.size(); ++i) {
        EXPECT_NE(made[i].layout, "(null)");
        EXPECT_NE(made[i].text, "(null)");
        // The tag is declared outside the lambda, so what it fetched can be checked after the
        // conversion has ended.
        CFFOOTNOTE fetched;
        failures = modeltest::InConversion(host, false, [&](CFBlackBox&) {
            CFLayoutTag* tag = &fetched;
            tag->FetchObject(S(made[i].layout.c_str()));
        });
        EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
        EXPECT_EQ(Str(fetched.GetLayoutName()), made[i].layout);
        // One note of each placement: each is the first of its own sequence.
        EXPECT_EQ(fetched.GetNoteNumber(), 1u);
        EXPECT_EQ(fetched.GetNotePlacement(), readBack[i]) << placements[i];
        // The text name fetched from the finished document must be the one CREATE returned when
        // the note was made.
        EXPECT_EQ(Str(fetched.GetContentName()), made[i].text);
    }
}

}  // namespace
