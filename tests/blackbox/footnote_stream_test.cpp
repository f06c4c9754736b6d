// Footnote text streams (type 17): on import the note is made with its
// reference here or later, its text goes into the note's own content and
// its placement is sent when the stream ends; on export a note is opened
// from the FootnoteMark frib of the text or from the enumeration of the
// document's footnotes. Against the fake host's trace, then on the host's
// document model.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/footnote.h"
#include "blackbox/text.h"
#include "tests/blackbox/export_host.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"

using Lines = std::vector<std::string>;

namespace {

const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
// A null pointer becomes "(null)", because building a std::string from null is undefined; a
// missing name then shows up as an ordinary mismatch.
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }
void AddString(CFText* t, const char* s) { t->Add(U(s), static_cast<uint32_t>(std::strlen(s))); }

// Null when the stream's layout is absent or is not a footnote, so the tests assert on the result
// before relying on it.
CFFOOTNOTE* NoteOf(CFText* stream) { return dynamic_cast<CFFOOTNOTE*>(stream->cpLocalLayout); }

Lines Concat(Lines a, const Lines& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The commands of creating footnote `layout` whose text is "NoteText", at
// the depth of the main body's content.
Lines CreatedNote(const std::string& layout) {
    // Two spaces of indentation stand for one level of depth, so the four here are depth 2. The
    // three SELECTs are matched by three DESELECTs, which leaves the selection back at depth 2.
    // The GETPROP inside 106 is where the new note's content name is learnt.
    return {"    SELECT 84",
            "      CREATE 228 -> \"" + layout + "\"",
            "      SELECT 228 \"" + layout + "\"",
            "        SELECT 106",
            "          GETPROP 29 -> 29 \"NoteText\"",
            "          DESELECT",
            "        DESELECT",
            "      DESELECT"};
}
// Left open on purpose: two SELECTs with no DESELECT. While the note's stream is open the host
// stays at depth 4, and ending the stream must undo both levels.
const Lines kNoteSelected = {"    SELECT 84", "      SELECT 18 \"NoteText\""};

class FootnoteImportTest : public ::testing::Test {
protected:
    FootnoteImportTest() {
        // Has to be set before a note is made, since creation reads property 29 to learn the
        // content name.
        conv.host.SetStringProperty(29, "NoteText");
        // The main body takes the name "Text1", so the first note made by a test is "Text2".
        // Clearing the trace afterwards keeps this opening out of the expected lines.
        main = bb()->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
        conv.host.ClearTrace();
    }
    CFBlackBox* bb() { return conv.bb; }
    const Lines& Trace() const { return conv.host.Trace(); }
    bbfake::Conversion conv;  // initialised import, base foundry 522
    CFText* main = nullptr;   // "Text1", at depth 2
};

TEST_F(FootnoteImportTest, NoteWithItsReferenceHereIsEmbeddedAndGetsItsText) {
    AddString(main, "see");
    CFText* note = bb()->StartTextStream(CFText::kFootnote, 0, 0, nullptr, 0);
    ASSERT_NE(note, nullptr);
    // The order matters: the pending "see" goes out before the note is made, so that the reference
    // lands after it. The embed comes next, while the main body is still selected, and the note's
    // content is selected last.
    EXPECT_EQ(Trace(), Concat(Concat({"    TEXT \"see\""}, CreatedNote("Text2")),
                              Concat({"    EMBED \"Text2\""}, kNoteSelected)));
    ASSERT_NE(NoteOf(note), nullptr);
    EXPECT_EQ(Str(NoteOf(note)->GetLayoutName()), "Text2");
    EXPECT_EQ(Str(note->cpContentName), "NoteText");
    // Counts the open note: 1 while its stream runs, and back to 0 once it has ended.
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 1);
    // The reference was embedded on the spot, so nothing is kept for a later one.
    EXPECT_EQ(bb()->GetReference(CFText::kFootnote, 1), nullptr);

    // Its text goes into the note; its placement is sent at the end.
    NoteOf(note)->SetNotePlacement(2);
    AddString(note, "note");
    // Cleared after the text was added, yet TEXT "note" still turns up in the trace below: added
    // text is held back until the stream ends.
    conv.host.ClearTrace();
    EXPECT_EQ(bb()->EndTextStream(), main);
    // The content is deselected first (depth 4 to 3), then the note is selected by name to take
    // its placement, and the last DESELECT closes the 84 opened at the start, back at depth 2.
    // Placement 2 travels as code 5 in property 141.
    EXPECT_EQ(Trace(), (Lines{"        TEXT \"note\"", "        DESELECT", "      SELECT 84",
                              "        SELECT 228 \"Text2\"", "          SETPROP 141 5", "          DESELECT",
                              "        DESELECT", "      DESELECT"}));
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 0);
    EXPECT_EQ(conv.host.Depth(), 2);
}

TEST_F(FootnoteImportTest, ReferenceFirstTextLater) {
    // With 1 as its second argument the call makes the note itself, embeds it, and saves its names
    // so that the text can follow later.
    main->SendReference(CFText::kFootnote, 1, 0);
    EXPECT_EQ(Trace(), Concat(CreatedNote("Text2"), {"    EMBED \"Text2\""}));
    // The saved node holds both names, layout and content; the later stream needs them to find the
    // note without creating or querying anything.
    CFStrNode* saved = bb()->GetReference(CFText::kFootnote, 1);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(Str(saved->cpString1), "Text2");
    EXPECT_EQ(Str(saved->cpString2), "NoteText");
    // Saved references are looked up by stream type, so a footnote is not found as a comment note.
    EXPECT_EQ(bb()->GetReference(CFText::kCommentNote, 1), nullptr);

    // A stream without create fills the saved note: number 1 keeps it.
    conv.host.ClearTrace();
    CFText* note = bb()->StartTextStream(CFText::kFootnote, 0, 1, nullptr, 1);
    ASSERT_NE(note, nullptr);
    // No CREATE, GETPROP or EMBED: the note exists, its content name comes from the saved node,
    // and its reference is already in the text.
    EXPECT_EQ(Trace(), kNoteSelected);
    EXPECT_EQ(Str(NoteOf(note)->GetLayoutName()), "Text2");
    AddString(note, "later");
    bb()->EndTextStream();
    EXPECT_EQ(bb()->GetReference(CFText::kFootnote, 1), saved);
    // Number 0 takes it off the list.
    ASSERT_NE(bb()->StartTextStream(CFText::kFootnote, 0, 1, nullptr, 0), nullptr);
    bb()->EndTextStream();
    EXPECT_EQ(bb()->GetReference(CFText::kFootnote, 1), nullptr);
    EXPECT_EQ(conv.host.Depth(), 2);
}

TEST_F(FootnoteImportTest, TextFirstReferenceLater) {
    // The nonzero last argument is what holds the reference back; with 0, as in the first test, it
    // would be embedded at once.
    CFText* note = bb()->StartTextStream(CFText::kFootnote, 0, 0, nullptr, 3);
    ASSERT_NE(note, nullptr);
    // Not embedded here: the reference is saved for later.
    EXPECT_EQ(Trace(), Concat(CreatedNote("Text2"), kNoteSelected));
    bb()->EndTextStream();
    conv.host.ClearTrace();
    AddString(main, "ref");
    // The stream was given 3, but the saved reference is reached with 1 here. A 1 leaves it on the
    // list, so the next call can embed the same note again.
    main->SendReference(CFText::kFootnote, 0, 1);
    EXPECT_EQ(Trace(), (Lines{"    TEXT \"ref\"", "    EMBED \"Text2\""}));
    conv.host.ClearTrace();
    // A 0 embeds the reference and takes it off the list. The second call finds nothing and sends
    // nothing, hence the single EMBED below.
    main->SendReference(CFText::kFootnote, 0, 0);
    main->SendReference(CFText::kFootnote, 0, 0);  // the list is empty now
    EXPECT_EQ(Trace(), (Lines{"    EMBED \"Text2\""}));
    EXPECT_EQ(conv.host.Depth(), 2);
}

// Both ways of making a note are tried, the stream and the reference. A failure must leave no
// trace in the conversion's state: no saved reference, the main body still current, the open-note
// count at 0 and the depth unchanged.
TEST_F(FootnoteImportTest, NoteTheHostGivesNoNameIsNeitherOpenedNorPlaced) {
    conv.host.SetCreateGivesName(false);
    EXPECT_EQ(bb()->StartTextStream(CFText::kFootnote, 0, 0, nullptr, 0), nullptr);
    main->SendReference(CFText::kFootnote, 1, 0);
    // Looks just for EMBED, since the attempt at creation may itself leave commands in the trace.
    for (const std::string& line : Trace()) EXPECT_EQ(line.find("EMBED"), std::string::npos) << line;
    EXPECT_EQ(bb()->GetReference(CFText::kFootnote, 1), nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), main);
    EXPECT_EQ(bb()->cBlackBoxDemandLoad, 0);
    EXPECT_EQ(conv.host.Depth(), 2);
    EXPECT_EQ(conv.host.Errors(), 0);
}

// ---- export --------------------------------------------------------------------------

using bbexport::EndOfText;
using bbexport::Frib;
using bbexport::S;
using bbexport::TextFrib;
using bbexport::W;

class FootnoteExportTest : public bbexport::ExportTest {
protected:
    FootnoteExportTest() {
        Init();
        // The placement codes are the host's: 5 is read back as 2 and 3 as 1, which the tests
        // below expect from GetNotePlacement.
        Note("FN1", 1, 5, "T1", "one");
        Note("FN2", 2, 3, "T2", "two");
    }
    // A note of that name, number, placement code and text.
    void Note(const std::string& name, uint16_t number, uint16_t placement, const std::string& content,
              const std::string& text) {
        host.SetProperty(name, 151, W(number));
        host.SetProperty(name, 141, W(placement));
        host.SetContent(content, {TextFrib(text), EndOfText()});
        // Remembered so that Before can point property 29 at the right content when this note is
        // about to be opened.
        cContents[name] = content;
    }
    // The note's text is property 29 of the content (106) under the note:
    // the fake answers by the innermost selection only, so the test names
    // it before each open.
    void Before(const std::string& name) { host.SetProperty("#106", 29, S(cContents[name])); }

    // The text of the note stream just opened, read to its end.
    std::string ReadNote(CFText* note) {
        std::string text;
        // Opening a stream already puts it on its first object, so the type is examined before
        // fetching. The guard ends the loop if the end never comes, and the END_FOOTNOTE check
        // then fails instead of the test hanging.
        for (int guard = 0; guard < 10 && !note->IsEndStream(); ++guard) {
            if (note->cFribType == TEXT) text += Str(bb()->GetText(1, 0, 0)->cpTextBuf);
            bb()->FetchNextObject();
        }
        EXPECT_EQ(note->cFribType, END_FOOTNOTE);
        return text;
    }
    std::map<std::string, std::string> cContents;
};

TEST_F(FootnoteExportTest, FootnoteMarkOfTheTextOpensItsNote) {
    CFText* body = OpenBody({TextFrib("a"), Frib("FootnoteMark", 0, S("FN1")), TextFrib("b"), EndOfText()});
    ASSERT_NE(body, nullptr);
    bb()->FetchNextObject();
    ASSERT_EQ(body->cFribType, START_FOOTNOTE);
    // Taken with the body open and standing on the mark; ending the note has to return to exactly
    // this depth.
    const int depth = conv.host.Depth();

    Before("FN1");
    // No name is passed: the note is found from the mark the body currently stands on, so this
    // must come before the body is moved on.
    CFText* note = bb()->StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->cStreamType, CFText::kFootnote);
    ASSERT_NE(NoteOf(note), nullptr);
    EXPECT_EQ(Str(NoteOf(note)->GetLayoutName()), "FN1");
    EXPECT_EQ(NoteOf(note)->GetNoteNumber(), 1);
    EXPECT_EQ(NoteOf(note)->GetNotePlacement(), 2);
    EXPECT_EQ(Str(note->cpContentName), "T1");
    EXPECT_EQ(ReadNote(note), "one");
    EXPECT_EQ(bb()->EndTextStreamExport(1), body);
    EXPECT_EQ(conv.host.Depth(), depth);

    // Reading the note has not moved the body: it still stands on the mark, and one fetch brings
    // it to "b".
    bb()->FetchNextObject();
    ASSERT_EQ(body->cFribType, TEXT);
    EXPECT_EQ(Str(bb()->GetText(1, 0, 0)->cpTextBuf), "b");
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

TEST_F(FootnoteExportTest, EnumeratedFootnotesOpenOneAfterAnother) {
    host.SetEnum("228", {S("FN1"), S("FN2")});
    ASSERT_EQ(bb()->StartFootnoteRetrieve(), 2);
    std::vector<std::string> seen;
    // GetNextFootnote steps to the next note and returns null after the last, which ends the loop;
    // the guard bounds it should that null never come.
    for (int guard = 0; guard < 5 && bb()->GetNextFootnote(); ++guard) {
        // The name is needed before the note is opened, because Before must set up its content, so
        // it is read from the front node of the enumeration list. A missing list or node gives
        // "(null)".
        const std::string name = Str(bb()->cpEnumList && bb()->cpEnumList->First()
                                         ? static_cast<CFStrNode*>(bb()->cpEnumList->First())->cpString1
                                         : nullptr);
        Before(name);
        CFText* note = bb()->StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0);
        ASSERT_NE(note, nullptr) << name;
        seen.push_back(Str(NoteOf(note)->GetLayoutName()) + " " + std::to_string(NoteOf(note)->GetNoteNumber()) +
                       " " + std::to_string(NoteOf(note)->GetNotePlacement()) + " " + ReadNote(note));
        bb()->EndTextStreamExport(1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"FN1 1 2 one", "FN2 2 1 two"}));
    // The stream that GetNextFootnote supplied is gone as well once the enumeration has run out.
    EXPECT_EQ(bb()->GetCurrentTextStream(), nullptr);
    ExpectBalanced();
}

TEST_F(FootnoteExportTest, NoteWithoutTextIsNotOpened) {
    // FN3 has neither properties nor content set up, and Before is not called, so no content name
    // can be found for it.
    host.SetEnum("228", {S("FN3")});
    ASSERT_EQ(bb()->StartFootnoteRetrieve(), 1);
    CFText* holder = bb()->GetNextFootnote();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0), nullptr);
    // The failed open leaves the enumeration's own stream current, so the enumeration can go on;
    // the next step finds no more notes and closes it.
    EXPECT_EQ(bb()->GetCurrentTextStream(), holder);
    EXPECT_EQ(bb()->GetNextFootnote(), nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), nullptr);
    ExpectBalanced();
}

// ---- against the host's document model -------------------------------------------------

TEST(FootnoteStreamModel, NotesMadeOnImportOpenFromTheirMarkAndFromTheEnumeration) {
    qphost::Host host;
    std::vector<std::string> failures = modeltest::ImportMainBody(host, [](CFText* text) {
        modeltest::AddText(text, "One");
        // The note with its reference here, at the end of the page.
        CFText* note = BLACKBOX->StartTextStream(CFText::kFootnote, 0, 0, nullptr, 0);
        // A failed ASSERT leaves just this lambda, not the test, so the checks after the import
        // still run.
        ASSERT_NE(note, nullptr);
        NoteOf(note)->SetNotePlacement(2);
        modeltest::AddText(note, "first note");
        BLACKBOX->EndTextStream();
        modeltest::AddText(text, " two");
        // The reference first, the text later.
        text->SendReference(CFText::kFootnote, 1, 0);
        modeltest::AddText(text, ".");
        const uint8_t paraEnd = PARA_END;
        text->Add(&paraEnd, 1);
        // Fills the note saved by SendReference, and the closing 0 drops it from the list. No
        // placement is set on this one, so it reads back as 0 at the end.
        note = BLACKBOX->StartTextStream(CFText::kFootnote, 0, 1, nullptr, 0);
        ASSERT_NE(note, nullptr);
        modeltest::AddText(note, "second note");
        BLACKBOX->EndTextStream();
    });
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(failures.empty()) << failures.front();
    const std::string dump = host.Dump();
    for (const char* line : {"  footnote \"Footnote1\" @ ", "  footnote \"Footnote2\" @ ", "      embed \"Footnote1\"\n",
                             "      embed \"Footnote2\"\n", "141 placement = 5 local"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    // The embeds add no characters to the body line, and the notes follow it in document order.
    EXPECT_EQ(host.TextView(), "One two.\nfirst note\nsecond note\n");

    // Each FootnoteMark of the text opens its note; the enumeration lists
    // both in document order.
    std::vector<std::string> marks, listed;
    // Reads the note to its end before building the line, so the caller finds it on END_FOOTNOTE.
    // A result looks like "Footnote1 1 2 first note": name, number, placement, text.
    auto describe = [](CFBlackBox& bb, CFText* note) {
        std::string text;
        for (int guard = 0; guard < 10 && !note->IsEndStream(); ++guard, bb.FetchNextObject())
            if (note->cFribType == TEXT) text += Str(bb.GetText(1, 0, 0)->cpTextBuf);
        return Str(NoteOf(note)->GetLayoutName()) + " " + std::to_string(NoteOf(note)->GetNoteNumber()) + " " +
               std::to_string(NoteOf(note)->GetNotePlacement()) + " " + text;
    };
    failures = modeltest::InConversion(host, false, [&](CFBlackBox& bb) {
        CFText* body = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        ASSERT_NE(body, nullptr);
        for (int guard = 0; guard < 20 && !body->IsEndStream(); ++guard, bb.FetchNextObject()) {
            // The continue still runs the loop's fetch. On a mark, the note has to be ended before
            // that fetch, which would otherwise act on the note and not on the body.
            if (body->cFribType != START_FOOTNOTE) continue;
            CFText* note = bb.StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0);
            ASSERT_NE(note, nullptr);
            marks.push_back(describe(bb, note));
            EXPECT_EQ(note->cFribType, END_FOOTNOTE);
            EXPECT_EQ(bb.EndTextStreamExport(1), body);
        }
        // The body is closed before the enumeration starts, so that no stream is left current when
        // the enumeration ends.
        bb.EndTextStreamExport(1);

        EXPECT_EQ(bb.StartFootnoteRetrieve(), 2);
        // Unlike with the fake host, no content name is planted before the open: the model answers
        // property 29 from the note really selected.
        for (int guard = 0; guard < 5 && bb.GetNextFootnote(); ++guard) {
            CFText* note = bb.StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0);
            ASSERT_NE(note, nullptr);
            listed.push_back(describe(bb, note));
            bb.EndTextStreamExport(1);
        }
        EXPECT_EQ(bb.GetCurrentTextStream(), nullptr);
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    // Footnote1 was given placement 2, stored as 5 and read back as 2. Both roads, marks and
    // enumeration, must give the same two lines in the same order.
    const std::vector<std::string> expected = {"Footnote1 1 2 first note", "Footnote2 1 0 second note"};
    EXPECT_EQ(marks, expected);
    EXPECT_EQ(listed, expected);
}

}  // namespace
