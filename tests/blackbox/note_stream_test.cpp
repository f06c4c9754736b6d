// Notes, note references, marks and bookmarks on import: comment-note
// streams and their references in the parent stream, the black box's
// reference and mark lists, and the bookmark commands of a text stream;
// against the command trace of the fake host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/comment_note.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

// Only the pointer type changes: the string is neither copied nor measured, so callers pass
// null-terminated literals.
const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
// Null is mapped to a visible word because building a std::string from a null pointer is
// undefined; a failed lookup then shows up as a plain mismatch in EXPECT_EQ.
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }
// The length leaves out the terminating zero. Added text may stay pending in the stream: a trace
// cleared after this call can still receive its TEXT line later, from the command that forces it
// out.
void AddString(CFText* t, const char* s) { t->Add(U(s), static_cast<uint32_t>(std::strlen(s))); }

// The commands of creating comment note `layout` whose text is `text`, at
// the depth of the main body's content.
Lines CreatedNote(const std::string& layout, const std::string& text) {
    // The trace indents by two spaces per open selection, and a DESELECT is printed at the depth
    // it leaves. Four spaces therefore mean depth 2, the two selections of the main body. The
    // layout name is the host's answer to CREATE, the text name its answer to property 29, and the
    // three DESELECTs bring the depth back to 2.
    return {"    SELECT 84",
            "      CREATE 6 17 -> \"" + layout + "\"",
            "      SELECT 17 \"" + layout + "\"",
            "        SELECT 18",
            "          GETPROP 29 -> 29 \"" + text + "\"",
            "          DESELECT",
            "        DESELECT",
            "      DESELECT"};
}

// The first list is taken by value, so it can be extended in place without touching the caller's;
// this also lets calls be nested.
Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each test starts inside an open main-body stream, with an empty trace but two selections still
// open. That is why expected lines begin at four spaces and why a balanced test ends at depth 2.
class NoteStreamTest : public ::testing::Test {
protected:
    NoteStreamTest() {
        // Set before any note is made, because creating a note reads its text name from this
        // property.
        conv.host.SetStringProperty(29, "NoteText");
        main = bb()->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        // Clearing drops only the recorded lines of opening the main body; the host's selection
        // depth is kept.
        conv.host.ClearTrace();
    }
    CFBlackBox* bb() { return conv.bb; }
    const Lines& Trace() const { return conv.host.Trace(); }
    bbfake::Conversion conv;
    CFText* main = nullptr;  // "Text1"
};

// Covers create and embed in one step: with number 0 the reference goes into the parent at the
// current position and nothing is saved for later.
TEST_F(NoteStreamTest, NoteWithItsReferenceHereIsEmbeddedInTheParent) {
    AddString(main, "see");
    CFText* note = bb()->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 0);
    ASSERT_NE(note, nullptr);
    // Order matters here: the pending "see" must go out before the note, or the reference would
    // land ahead of the text it follows. The creating selections are closed before EMBED, so the
    // reference goes to the parent; the last two SELECTs then stay open for the note's own text.
    EXPECT_EQ(Trace(), Concat(Concat({"    TEXT \"see\""}, CreatedNote("Text2", "NoteText")),
                              {"    EMBED \"Text2\"", "    SELECT 84", "      SELECT 18 \"NoteText\""}));
    EXPECT_EQ(Str(note->cpContentName), "NoteText");
    EXPECT_EQ(Str(note->cpLocalLayout->GetLayoutName()), "Text2");
    // Counts the streams open inside the main body, which itself is not counted; the matching
    // EndTextStream brings it back to 0.
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 1);
    EXPECT_EQ(bb()->GetReference(CFText::kCommentNote, 1), nullptr);

    // The note record is sent at the end when the filter changed it.
    static_cast<CFCOMMENTNOTE*>(note->cpLocalLayout)->SETINITIALS(U("xxx"));
    AddString(note, "remark");
    conv.host.ClearTrace();
    EXPECT_EQ(bb()->EndTextStream(), main);
    // The pending text goes out while the note's content is still selected. Only that content is
    // deselected before the record is sent, so the depth runs 4, 3, 5, 3 and ends at 2, with the
    // record's selections nested in the stream's outer one.
    EXPECT_EQ(Trace(), (Lines{"        TEXT \"remark\"", "        DESELECT", "      SELECT 84",
                              "        SELECT 17 \"Text2\"", "          SETPROP 51 \"xxx\"", "          DESELECT",
                              "        DESELECT", "      DESELECT"}));
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 0);
    EXPECT_EQ(conv.host.Depth(), 2);
}

// Counterpart of the changed record: with no setter called, ending the stream merely closes its
// two selections, and the record is not selected again.
TEST_F(NoteStreamTest, UnchangedNoteRecordSendsNothingAtTheEnd) {
    bb()->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 0);
    conv.host.ClearTrace();
    bb()->EndTextStream();
    EXPECT_EQ(Trace(), (Lines{"        DESELECT", "      DESELECT"}));
}

// Follows one saved note through its life: saved by the stream, embedded by number while it stays
// in the list, then embedded and removed by number 0.
TEST_F(NoteStreamTest, NoteTextFirstReferenceLater) {
    // The text comes first: the note is made and its reference saved as number 2.
    CFText* note = bb()->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 2);
    ASSERT_NE(note, nullptr);
    // No EMBED appears between creating the note and selecting its text, since the reference is
    // left for a later SendReference.
    EXPECT_EQ(Trace(),
              Concat(CreatedNote("Text2", "NoteText"), {"    SELECT 84", "      SELECT 18 \"NoteText\""}));
    bb()->EndTextStream();
    // Lookup goes by position in the list, counted from 1. This note is the first one saved, so it
    // is found at 1 although its stream was started with 2.
    CFStrNode* saved = bb()->GetReference(CFText::kCommentNote, 1);
    ASSERT_NE(saved, nullptr);
    // A saved reference pairs the layout name, which EMBED needs, with the text name, which a
    // later stream needs to select the content.
    EXPECT_EQ(Str(saved->cpString1), "Text2");
    EXPECT_EQ(Str(saved->cpString2), "NoteText");

    // The reference: the saved note's layout name is embedded; it stays saved.
    conv.host.ClearTrace();
    AddString(main, "ref");
    main->SendReference(CFText::kCommentNote, 0, 1);
    EXPECT_EQ(Trace(), (Lines{"    TEXT \"ref\"", "    EMBED \"Text2\""}));
    // The same node comes back, so embedding by a nonzero number neither removes nor replaces the
    // entry.
    EXPECT_EQ(bb()->GetReference(CFText::kCommentNote, 1), saved);
    // Number 0 takes the first one off the list.
    conv.host.ClearTrace();
    main->SendReference(CFText::kCommentNote, 0, 0);
    EXPECT_EQ(Trace(), (Lines{"    EMBED \"Text2\""}));
    EXPECT_EQ(bb()->GetReference(CFText::kCommentNote, 1), nullptr);
    conv.host.ClearTrace();
    // With the list empty, both "take the first" and a position past the end send no command at
    // all.
    main->SendReference(CFText::kCommentNote, 0, 0);
    main->SendReference(CFText::kCommentNote, 0, 5);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(NoteStreamTest, ReferenceFirstNoteTextLater) {
    // Here the second argument asks for a new note: it is created, embedded at once and also
    // saved, so that its text can be filled in afterwards.
    main->SendReference(CFText::kCommentNote, 1, 0);
    EXPECT_EQ(Trace(), Concat(CreatedNote("Text2", "NoteText"), {"    EMBED \"Text2\""}));
    ASSERT_NE(bb()->GetReference(CFText::kCommentNote, 1), nullptr);

    // A note stream without create fills the saved note: number n keeps it.
    conv.host.ClearTrace();
    CFText* note = bb()->StartTextStream(CFText::kCommentNote, 0, 1, nullptr, 1);
    ASSERT_NE(note, nullptr);
    // Neither CREATE nor EMBED is sent again, because note and reference already exist; only the
    // saved text is selected.
    EXPECT_EQ(Trace(), (Lines{"    SELECT 84", "      SELECT 18 \"NoteText\""}));
    EXPECT_EQ(Str(note->cpLocalLayout->GetLayoutName()), "Text2");
    bb()->EndTextStream();
    ASSERT_NE(bb()->GetReference(CFText::kCommentNote, 1), nullptr);

    // Number 0 takes it off the list.
    note = bb()->StartTextStream(CFText::kCommentNote, 0, 1, nullptr, 0);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(Str(note->cpContentName), "NoteText");
    bb()->EndTextStream();
    EXPECT_EQ(bb()->GetReference(CFText::kCommentNote, 1), nullptr);

    // With nothing saved there is no text to fill: no stream.
    conv.host.ClearTrace();
    // The failed start must leave no trace of itself: the current stream, the count of open
    // streams and the selection depth are all checked to be as before.
    EXPECT_EQ(bb()->StartTextStream(CFText::kCommentNote, 0, 1, nullptr, 0), nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), main);
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 0);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(conv.host.Depth(), 2);
}

// Tries both orders of note and reference: number 0 would embed at once, number 3 would save for
// later. The creating commands are not pinned, only that no EMBED follows and that their
// selections are closed again.
TEST_F(NoteStreamTest, NoteTheHostGivesNoTextGivesNoStream) {
    conv.host.SetStringProperty(29, "");
    EXPECT_EQ(bb()->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 0), nullptr);
    EXPECT_EQ(bb()->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 3), nullptr);
    // Nothing embedded, nothing saved.
    for (const std::string& line : Trace()) EXPECT_EQ(line.find("EMBED"), std::string::npos) << line;
    EXPECT_EQ(bb()->GetReference(CFText::kCommentNote, 1), nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), main);
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 0);
    EXPECT_EQ(conv.host.Depth(), 2);
}

TEST_F(NoteStreamTest, FootnoteStreamWithoutItsNoteGivesNoStream) {
    // Nothing saved to fill, then a note the host gives no text.
    EXPECT_EQ(bb()->StartTextStream(CFText::kFootnote, 1, 1, nullptr, 0), nullptr);
    // Checked before the second start, which does ask for a new note and may therefore send
    // commands.
    EXPECT_TRUE(Trace().empty());
    conv.host.SetStringProperty(29, "");
    EXPECT_EQ(bb()->StartTextStream(CFText::kFootnote, 1, 0, nullptr, 0), nullptr);
    for (const std::string& line : Trace()) EXPECT_EQ(line.find("EMBED"), std::string::npos) << line;
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 0);
    EXPECT_EQ(bb()->GetCurrentTextStream(), main);
    EXPECT_EQ(conv.host.Depth(), 2);
}

TEST_F(NoteStreamTest, NestedNoteStreamsCountAndReturnTheirParents) {
    CFText* first = bb()->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 0);
    CFText* frame = bb()->StartTextStream(CFText::kFrame, 0, 0, nullptr, 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 2);
    // EndTextStream returns the stream that becomes current again, not the one it closed: ending
    // the frame gives the note, ending the note gives the main body. The count falls 2, 1, 0 along
    // with it.
    EXPECT_EQ(bb()->EndTextStream(), first);
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 1);
    EXPECT_EQ(bb()->EndTextStream(), main);
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 0);
    EXPECT_EQ(conv.host.Depth(), 2);
}

// ---- the reference lists ----------------------------------------------------------

TEST(NoteReferenceTest, ListsByStreamType) {
    bbfake::Conversion conv(522, 1, false);
    CFBlackBox* bb = conv.bb;
    EXPECT_EQ(bb->GetReference(17, 1), nullptr);
    EXPECT_EQ(bb->GetReference(31, 0), nullptr);
    // Types 17 and 31 each have a list of their own, filled in the order of the calls, so position
    // 1 is "F1" in one and "N1" in the other.
    bb->SaveReference(17, U("F1"), U("FT1"));
    bb->SaveReference(17, U("F2"), U("FT2"));
    bb->SaveReference(31, U("N1"), U("NT1"));
    bb->SaveReference(22, U("X"), U("Y"));  // no list for other types
    EXPECT_EQ(bb->GetReference(22, 1), nullptr);
    EXPECT_EQ(Str(bb->GetReference(17, 2)->cpString1), "F2");
    EXPECT_EQ(Str(bb->GetReference(17, 1)->cpString2), "FT1");
    EXPECT_EQ(bb->GetReference(17, 3), nullptr);
    EXPECT_EQ(Str(bb->GetReference(31, 1)->cpString1), "N1");
    // Number 0: the first, taken out; the caller owns it.
    CFStrNode* taken = bb->GetReference(17, 0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(Str(taken->cpString1), "F1");
    delete taken;
    // Taking the first entry moves the others up: "F2" was at position 2 and is now at 1.
    EXPECT_EQ(Str(bb->GetReference(17, 1)->cpString1), "F2");
    // Saving and finding references is bookkeeping in the black box alone and sends the host
    // nothing.
    EXPECT_TRUE(conv.host.Trace().empty());
}

// ---- marks and bookmarks ----------------------------------------------------------

class MarkTest : public bbfake::ConversionTest {
protected:
    // The base class is built first, so conv.host exists when answers attaches to it. The text is
    // constructed directly rather than through StartTextStream, so no selection is open and
    // expected lines start at depth 0.
    MarkTest() : answers(conv.host), text(CFText::kMainBody) { answers.NameNewMarks(true); }
    bbfake::ScriptedAnswers answers;
    CFText text;
};

TEST_F(MarkTest, MarkListFindsDeletesAndNamesByTheFirstString) {
    CFBlackBox* bb = conv.bb;
    EXPECT_EQ(bb->FindMark(U("a")), nullptr);
    EXPECT_EQ(bb->GetMarkName(U("a")), nullptr);
    // Deleting a mark that was never saved has to be harmless.
    bb->DeleteMark(U("a"));
    bb->SaveMark(U("a"), U("Mark1"));
    bb->SaveMark(U("b"), U("Mark2"));
    EXPECT_EQ(Str(bb->GetMarkName(U("b"))), "Mark2");
    EXPECT_EQ(bb->FindMark(U("Mark1")), nullptr);  // not by the host's name
    // The comparison is exact, so "A" does not find "a".
    EXPECT_EQ(bb->FindMark(U("A")), nullptr);
    bb->DeleteMark(U("a"));
    EXPECT_EQ(bb->FindMark(U("a")), nullptr);
    EXPECT_NE(bb->FindMark(U("b")), nullptr);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(MarkTest, BookmarkRegistryCommands) {
    conv.bb->AddBookmark(U("Intro"), U("Mark7"));
    // Null strings are sent as empty ones, so the command keeps both operands.
    conv.bb->AddBookmark(nullptr, nullptr);
    EXPECT_EQ(Trace(), (Lines{"SELECT 313", "  VERB7 \"Intro\" \"Mark7\"", "  DESELECT", "SELECT 313",
                              "  VERB7 \"\" \"\"", "  DESELECT"}));

    conv.host.ClearTrace();
    EXPECT_EQ(conv.bb->LookupMarkName(U("Mark7")), nullptr);  // no answer
    // The host's answer to the lookup (verb 93).
    answers.Verb(93, {bbfake::ScriptedAnswers::T("")});
    EXPECT_EQ(conv.bb->LookupMarkName(U("Mark7")), nullptr);
    answers.Verb(93, {bbfake::ScriptedAnswers::T("Intro")});
    uint8_t* found = conv.bb->LookupMarkName(U("Mark7"));
    EXPECT_EQ(Str(found), "Intro");
    // The returned name belongs to the caller and is released with QpFreeString.
    QpFreeString(found);
    EXPECT_EQ(Trace()[0], "SELECT 313");
    EXPECT_EQ(Trace()[1], "  VERB93 309 \"Mark7\"");
    EXPECT_EQ(Trace()[2], "  DESELECT");
    // The three trace lines above cover just the first lookup; the depth shows that every one of
    // the lookups closed its selection.
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(MarkTest, BookmarkStartAndEndUseTheHostsName) {
    AddString(&text, "ab");
    text.SendBookmark(U("Intro"), CFText::MARK_START);
    // The mark is started without a name, the host answers "Mark1", and that answer is then
    // registered for "Intro". The pending "ab" goes first, so the mark sits behind it.
    EXPECT_EQ(Trace(), (Lines{"TEXT \"ab\"", "MARK 309 \"\" 231", "SELECT 313", "  VERB7 \"Intro\" \"Mark1\"",
                              "  DESELECT"}));
    EXPECT_EQ(Str(conv.bb->GetMarkName(U("Intro"))), "Mark1");

    conv.host.ClearTrace();
    AddString(&text, "cd");
    text.SendBookmark(U("Intro"), CFText::MARK_END);
    // The end is addressed by the host's name, found through the saved pair; the pair is dropped
    // afterwards, which is what makes a second end silent.
    EXPECT_EQ(Trace(), (Lines{"TEXT \"cd\"", "MARK 309 \"Mark1\" 409"}));
    EXPECT_EQ(conv.bb->FindMark(U("Intro")), nullptr);

    // Ending it again, or one never started, sends nothing.
    conv.host.ClearTrace();
    text.SendBookmark(U("Intro"), CFText::MARK_END);
    text.SendBookmark(U("Other"), CFText::MARK_END);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(MarkTest, BookmarkAtOnePointStartsAndEndsAtOnce) {
    text.SendBookmark(U("Here"), CFText::MARK_STARTANDEND);
    // One call gives the start, the registration and the end in this order, since the end needs
    // the name answered to the start.
    EXPECT_EQ(Trace(), (Lines{"MARK 309 \"\" 231", "SELECT 313", "  VERB7 \"Here\" \"Mark1\"", "  DESELECT",
                              "MARK 309 \"Mark1\" 409"}));
    EXPECT_EQ(conv.bb->FindMark(U("Here")), nullptr);
}

TEST_F(MarkTest, MarkTheHostGivesNoNameIsNotRegistered) {
    answers.NameNewMarks(false);
    // Both kinds must stop right after the unnamed mark: without a name there is nothing to
    // register, save or end.
    for (CFText::mark_type mark : {CFText::MARK_START, CFText::MARK_STARTANDEND}) {
        conv.host.ClearTrace();
        text.SendBookmark(U("Lost"), mark);
        EXPECT_EQ(Trace(), (Lines{"MARK 309 \"\" 231"}));
        EXPECT_EQ(conv.bb->FindMark(U("Lost")), nullptr);
    }
    EXPECT_EQ(conv.host.Errors(), 0);
}

}  // namespace
