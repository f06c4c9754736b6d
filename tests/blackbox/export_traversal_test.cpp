// CFBlackBox on export: divisions, the main body through them, nested
// streams, frames, styles, footnotes and the overrides of a run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/export_host.h"

using namespace bbexport;
using Names = std::vector<std::string>;

namespace {

// The list is flat while the host's answer is nested, so the order of the names is what shows how
// the tree was read.
Names DivisionNames(const CFBlackBox* bb) {
    Names names;
    for (CFStrNode* node = bb->cDivisionList.FirstStr(); node; node = node->Next()) names.push_back(Str(node->cpString1));
    return names;
}

// Division answer: a count, then per division its name, one response that
// is not read, and its own children.
struct Division {
    std::string name;
    std::vector<Division> children;
};
// Each level starts with its count, also an empty one: a single division "A" without children
// gives 1, "A", 99, 0. The reader relies on that closing 0 to know that the next response belongs
// to a sibling.
void AppendDivisions(Responses& r, const std::vector<Division>& divisions) {
    r.push_back(L(static_cast<uint32_t>(divisions.size())));
    for (const Division& d : divisions) {
        r.push_back(S(d.name));
        // A reader that did not pass over this response would take it for the count of the
        // children, find that it is not a long, and lose everything after it.
        r.push_back(W(99));
        AppendDivisions(r, d.children);
    }
}

// The division answer and, per division X, layout "LayX" with content
// "BodyX" holding the text "x" (its name in lower case) and the end.
void ConfigureDivisions(ExportHost& host, const Responses& answer, const Names& withBodies) {
    host.SetEnum("522", answer);
    for (const std::string& d : withBodies) {
        // The way to a main body goes in three steps: the division names its layout, the layout
        // names its content, and the content holds the fribs. A division that is in the answer but
        // not in withBodies has no layout, which is how the tests get one without a main body.
        host.SetProperty(d + "|#533", 6, S("Lay" + d));
        host.SetProperty("Lay" + d, 106, S("Body" + d));
        std::string text = d;
        // Only A to Z are changed, so digits stay as they are: "A11" gets the text "a11".
        for (char& c : text) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        host.SetContent("Body" + d, {TextFrib(text), EndOfText()});
    }
}

TEST(DivisionEnumerationTest, NestedAnswersAreReadInPreOrderWithinTheirBounds) {
    std::vector<Division> deep = {{"D0", {}}};
    // Each round wraps what there is in a new outer division, so D19 ends up outermost and D0
    // innermost, 20 levels in all.
    for (int i = 1; i < 20; ++i) deep = {{"D" + std::to_string(i), deep}};
    Responses deepAnswer;
    AppendDivisions(deepAnswer, deep);
    Names deepNames;
    // Of the 20 levels the first 16 are kept: D19 down to D4 are 16 names, and D3 to D0 lie below
    // the cap.
    for (int i = 19; i >= 4; --i) deepNames.push_back("D" + std::to_string(i));

    Responses twoDeep;
    AppendDivisions(twoDeep, {{"A", {{"A1", {{"A11", {}}}}, {"A2", {}}}}, {"B", {}}});
    // The broken answers show where reading stops. A count of 5 with data for one division ends
    // with the answer and keeps X; a word where the second name should be keeps X as well. If the
    // very first count is not a long, there are no divisions at all.
    const struct {
        const char* what;
        Responses answer;
        Names names;
    } cases[] = {
        {"described example", {L(2), S("A"), W(0), L(1), S("A1"), W(0), L(0), S("B"), W(0), L(0)}, {"A", "A1", "B"}},
        {"two deep", twoDeep, {"A", "A1", "A11", "A2", "B"}},
        {"count past the answer", {L(5), S("X"), W(0), L(0)}, {"X"}},
        {"name missing", {L(2), S("X"), W(0), L(0), W(3)}, {"X"}},
        {"count not a long", {W(1), S("X"), W(0), L(0)}, {}},
        {"empty answer", {}, {}},
        {"depth capped at 16 levels", deepAnswer, deepNames},
    };
    for (const auto& c : cases) {
        bbfake::Conversion conv(522, 0, false);
        ExportHost host(conv.host);
        // The answer has to be in place before Init, because that is where the divisions are
        // enumerated. Each row therefore needs a conversion of its own.
        host.SetEnum("522", c.answer);
        conv.bb->Init();
        EXPECT_EQ(DivisionNames(conv.bb), c.names) << c.what;
        // This is an ASSERT because the next checks go through cpCurrentDivision. After Init the
        // first division is the current one, and the command buffer holds its name too.
        ASSERT_EQ(conv.bb->cpCurrentDivision != nullptr, !c.names.empty()) << c.what;
        if (!c.names.empty()) {
            EXPECT_EQ(Str(conv.bb->cpCurrentDivision->cpString1), c.names[0]);
            EXPECT_EQ(Str(conv.bb->GetCmdbuff()->cpDivisionName), c.names[0]);
        }
        EXPECT_TRUE(HasLine(conv.host.Trace(), "ENUM 522")) << c.what;
        EXPECT_EQ(conv.host.Depth(), 0);
        EXPECT_EQ(conv.host.Errors(), 0);
    }
}

class DivisionWalkTest : public ExportTest {
protected:
    // Walks the main body to its end: each token, with the text of a run
    // and the stream's division.
    Names Walk() {
        Names seen;
        CFText* stream = bb()->StartTextStreamExport(1, nullptr, 1, 0);
        if (!stream) return seen;
        for (int guard = 0; guard < 100; ++guard) {
            std::string item = std::to_string(stream->cFribType);
            if (stream->cFribType == TEXT) item = Str(bb()->GetText(1, 0, 0)->cpTextBuf);
            if (stream->cFribType == PAGE_LAYOUT) item = "layout " + Str(bb()->GetCurrentLayout(0)->GetTagName());
            seen.push_back(item + " @" + Str(stream->cpDivisionName));
            // The end is recorded before the loop stops, so each expected list closes with 16, the
            // number of the main body's end token.
            if (stream->IsEndStream()) break;
            bb()->FetchNextObject();
        }
        bb()->EndTextStreamExport(1);
        return seen;
    }
};

TEST_F(DivisionWalkTest, MainBodyGoesOnThroughEveryDivisionInOrder) {
    Responses answer;
    AppendDivisions(answer, {{"A", {{"A1", {{"A11", {}}}}}}, {"B", {}}});
    ConfigureDivisions(host, answer, {"A", "A1", "A11", "B"});
    Init();
    // The first layout is in force as soon as Init is done, before any stream is open. That is why
    // the walk below starts with the text of A and not with a layout item.
    EXPECT_EQ(Str(bb()->GetCurrentLayout(0)->GetTagName()), "LayA");
    // The end of BodyA does not show as an end. The stream moves on to the next division and gives
    // a PAGE_LAYOUT there, already under the new division's name, then that division's text. Just
    // the end of B, with no division after it, comes out as 16.
    const Names expected = {"a @A",   "layout LayA1 @A1", "a1 @A1", "layout LayA11 @A11", "a11 @A11",
                            "layout LayB @B", "b @B",    "16 @B"};
    EXPECT_EQ(Walk(), expected);
    EXPECT_EQ(Str(bb()->cpCurrentDivision->cpString1), "B");
    // The base foundry is selected through the division by name.
    EXPECT_TRUE(HasLine(Trace(), "SELECT 522 \"A11\""));
    EXPECT_EQ(bb()->OpenNextDivision(), 0);
    ExpectBalanced();
}

TEST_F(DivisionWalkTest, DivisionWithoutAMainBodyIsPassedOver) {
    Responses answer;
    AppendDivisions(answer, {{"A", {}}, {"B", {}}, {"C", {}}});
    // B is in the answer but gets no layout and no content, so opening it has to fail.
    ConfigureDivisions(host, answer, {"A", "C"});
    Init();
    // B leaves no trace in the walk, not even a layout item: one step leads from the text of A to
    // the layout of C.
    const Names expected = {"a @A", "layout LayC @C", "c @C", "16 @C"};
    EXPECT_EQ(Walk(), expected);
    ExpectBalanced();
}

TEST_F(DivisionWalkTest, LastDivisionWithoutAMainBodyEndsTheWalk) {
    Responses answer;
    AppendDivisions(answer, {{"A", {}}, {"B", {}}});
    ConfigureDivisions(host, answer, {"A"});
    Init();
    // The stream stays in the last division it could open.
    const Names expected = {"a @A", "16 @A"};
    EXPECT_EQ(Walk(), expected);
    // The attempt to open B failed halfway through a step. The balance check shows that whatever
    // it had selected was given back.
    ExpectBalanced();
}

TEST_F(DivisionWalkTest, WithoutDivisionsTheRootContentIsTheMainBody) {
    Init();
    CFText* stream = OpenBody({TextFrib("x"), EndOfText()});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(Str(stream->cpContentName), "Body");
    EXPECT_EQ(Str(bb()->GetRootContent()), "Body");
    EXPECT_EQ(stream->IsMainBody(), 1);
    // Without divisions the stream has no division name, and its content comes from the root.
    // OpenNextDivision then gives 0, so the first end flag is the end of the body.
    EXPECT_EQ(stream->cpDivisionName, nullptr);
    EXPECT_EQ(stream->cbSelected, 1);
    EXPECT_EQ(bb()->OpenNextDivision(), 0);
    bb()->FetchNextObject();
    EXPECT_EQ(stream->cFribType, END_OF_STREAM);
    bb()->EndTextStreamExport(1);

    // No root content: nothing is opened.
    host.SetEnum("359 106", {});
    EXPECT_EQ(bb()->StartTextStreamExport(1, nullptr, 1, 0), nullptr);
    // A start that fails must not leave its half-made stream as the current one, or later calls
    // would work on it.
    EXPECT_EQ(bb()->GetCurrentTextStream(), nullptr);
    ExpectBalanced();
}

// ---- streams ------------------------------------------------------------------------

class ExportStreamsTest : public ExportTest {
protected:
    ExportStreamsTest() { Init(); }
};

TEST_F(ExportStreamsTest, EndingStreamsGivesBackExactlyTheirSelections) {
    CFText* body = OpenBody({Frib("Note", 0, S(""), "N1"), EndOfText()});
    ASSERT_NE(body, nullptr);
    const int bodyDepth = conv.host.Depth();
    EXPECT_EQ(bodyDepth, 3);  // base foundry (two levels) and the content
    uint8_t name[] = "Bullet";
    host.SetContent("Bullet", {TextFrib("b"), EndOfText()});
    CFText* bullet = bb()->StartTextStreamExport(CFText::kBullet, name, 1, 2);
    ASSERT_NE(bullet, nullptr);
    // The nested stream selects the base foundry and its own content again on top of the body's:
    // three levels more, so the depth goes from 3 to 6. The stream counts them in cSelectedLevels
    // to know how many to give back.
    EXPECT_EQ(bullet->cSelectedLevels, 3);
    EXPECT_EQ(conv.host.Depth(), 2 * bodyDepth);
    EXPECT_EQ(bb()->EndTextStreamExport(1), body);
    EXPECT_EQ(conv.host.Depth(), bodyDepth);

    // A stream that selected nothing takes nothing away.
    CFText* bare = bb()->AllocateCurrentTextStream(CFText::kFootnote);
    ASSERT_NE(bare, nullptr);
    // The bare stream was allocated without selecting anything. Ending it must go by the stream's
    // own count; taking away a fixed three levels would take the body's selections.
    EXPECT_EQ(bb()->EndTextStreamExport(1), body);
    EXPECT_EQ(conv.host.Depth(), bodyDepth);

    bb()->StartTextStreamExport(CFText::kBullet, name, 1, 0);
    bb()->CleanUpTextStreams();
    EXPECT_EQ(bb()->GetCurrentTextStream(), nullptr);
    // Ending a stream when none is open gives null and changes nothing, so a caller may do it
    // after a clean-up.
    EXPECT_EQ(bb()->EndTextStreamExport(1), nullptr);
    ExpectBalanced();
}

TEST_F(ExportStreamsTest, CellStreamsNeedAPreparedCellAndOpenNothingElse) {
    CFText* body = OpenBody({TextFrib("a"), EndOfText()});
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kCell, nullptr, 1, 0), nullptr);
    // A cell stream that can't be opened must leave the parent current, since the caller goes on
    // walking the body.
    EXPECT_EQ(bb()->GetCurrentTextStream(), body);
    // A text frib names no table: the table fetches nothing and has no cell.
    conv.host.ClearTrace();
    CFTable* table = bb()->StartTableFetch();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(bb()->GetCurrentTable(), table);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kCell, nullptr, 1, 0), nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), body);
    bb()->EndTableFetch();
    EXPECT_EQ(bb()->GetCurrentTable(), nullptr);
    // Ending the table fetch a second time, with no table left, must do nothing.
    bb()->EndTableFetch();
    bb()->CleanUpTextStreams();
    ExpectBalanced();
}

TEST_F(ExportStreamsTest, HeaderAndFooterOfANamedPageLayout) {
    // Property 127 at 0 means no facing pages, so the header lies directly under the layout, and
    // 107 at 1 says that there is one. Object 107 then gives the names of the header's layout and
    // of its content.
    host.SetProperty("Letter", 127, W(0));
    host.SetProperty("Letter", 107, W(1));
    host.SetProperty("#107", 29, S("HeadLayout"));
    host.SetProperty("#107", 106, S("HeadText"));
    host.SetContent("HeadText", {TextFrib("head"), EndOfText()});
    uint8_t letter[] = "Letter";
    CFText* header = bb()->StartTextStreamExport(CFText::kHeaderAll, letter, 1, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Str(header->cpContentName), "HeadText");
    EXPECT_EQ(header->cFribType, TEXT);
    // The stream takes its frame along in cpLocalLayout. For a header it is of type HEAD, although
    // it is the same class that text frames use.
    auto* frame = dynamic_cast<CFFrame*>(header->cpLocalLayout);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameType(), CFFrame::HEAD);
    EXPECT_TRUE(HasLine(Trace(), "SELECT 6 \"HeadLayout\""));
    bb()->FetchNextObject();
    EXPECT_EQ(header->cFribType, END_HEADFOOT);
    bb()->EndTextStreamExport(1);

    // No footer: presence is not 1, nothing is opened.
    conv.host.ClearTrace();
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kFooterAll, letter, 1, 0), nullptr);
    EXPECT_FALSE(HasLine(Trace(), "SELECT 108"));
    EXPECT_EQ(bb()->GetCurrentTextStream(), nullptr);

    // Facing pages: the left page's header is under object 14.
    host.SetProperty("Letter", 127, W(1));
    // The names set for object 107 above serve again. Only the way to them differs: on facing
    // pages it leads through object 14.
    host.SetProperty("#14", 107, W(1));
    conv.host.ClearTrace();
    header = bb()->StartTextStreamExport(CFText::kHeaderLeft, letter, 1, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_TRUE(HasLine(Trace(), "SELECT 14"));
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

TEST_F(ExportStreamsTest, HeaderOfThePageLayoutInForce) {
    CFPageLayout* layout = bb()->GetCurrentLayout(1);
    ASSERT_NE(layout, nullptr);
    // With null for the layout's name the header is taken from the layout in force. Its names are
    // therefore set on the layout object itself, and the host needs to know the content only.
    layout->GetRightPage()->GetHeader()->SetContentName(U("HeadText"));
    layout->GetRightPage()->GetHeader()->SetLayoutName(U("HeadLayout"));
    host.SetContent("HeadText", {TextFrib("head"), EndOfText()});
    CFText* header = bb()->StartTextStreamExport(CFText::kHeaderRight, nullptr, 1, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(Str(header->cpContentName), "HeadText");
    bb()->EndTextStreamExport(1);
    // No left page, no footer names: nothing.
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kHeaderLeft, nullptr, 1, 0), nullptr);
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kFooterAll, nullptr, 1, 0), nullptr);
    ExpectBalanced();
}

TEST_F(ExportStreamsTest, CommentNoteStreamIsNamedByTheParentsNoteFrib) {
    CFText* body = OpenBody({Frib("Note", 0, S(""), "N1"), EndOfText()});
    ASSERT_NE(body, nullptr);
    // The note's content is named by property 29 of object 18. The note itself is found through
    // the name in the body's current frib, which is why the start below gets null for a name.
    host.SetProperty("#18", 29, S("NoteText"));
    host.SetContent("NoteText", {TextFrib("remark"), EndOfText()});
    CFText* note = bb()->StartTextStreamExport(CFText::kCommentNote, nullptr, 1, 0);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(HasLine(Trace(), "SELECT 17 \"N1\""));
    EXPECT_EQ(Str(note->cpContentName), "NoteText");
    EXPECT_EQ(Str(bb()->GetText(1, 0, 0)->cpTextBuf), "remark");
    bb()->EndTextStreamExport(1);

    // On another frib the note has no name and nothing is enumerated.
    bb()->FetchNextObject();
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kCommentNote, nullptr, 1, 0), nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), body);
    bb()->CleanUpTextStreams();
    ExpectBalanced();
}

TEST_F(ExportStreamsTest, FootnotesAreEnumeratedUnderAStreamOfTheirOwn) {
    CFText* body = OpenBody({TextFrib("a"), EndOfText()});
    // Nothing retrieved: the walk's own stream stays.
    EXPECT_EQ(bb()->GetNextFootnote(), nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), body);

    host.SetEnum("228", {S("FN1"), S("FN2")});
    // A stream made just for the enumeration now lies on top of the body. It stands on
    // START_FOOTNOTE, so a caller can treat each enumerated footnote like one met in the text.
    EXPECT_EQ(bb()->StartFootnoteRetrieve(), 2);
    CFText* holder = bb()->GetCurrentTextStream();
    ASSERT_NE(holder, body);
    EXPECT_EQ(holder->cFribType, START_FOOTNOTE);
    EXPECT_EQ(bb()->GetNextFootnote(), holder);
    // The footnote stream takes the next name (the host has no note of
    // that name, so it is not opened).
    EXPECT_EQ(bb()->StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0), nullptr);
    // The name is taken from the enumeration even though the stream could not be opened. A
    // footnote that fails is therefore used up and does not come again in the next round.
    EXPECT_EQ(Str(bb()->cpCurrentEnumName), "FN1");
    EXPECT_EQ(bb()->GetNextFootnote(), holder);
    bb()->StartTextStreamExport(CFText::kFootnote, nullptr, 1, 0);
    EXPECT_EQ(Str(bb()->cpCurrentEnumName), "FN2");
    // When the names have run out, the call that returns null also removes the holder, so the body
    // is current again without the caller ending anything.
    EXPECT_EQ(bb()->GetNextFootnote(), nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), body);

    host.SetEnum("228", {});
    // Without footnotes no holder stream may be left behind, because nobody would call
    // GetNextFootnote to have it removed.
    EXPECT_EQ(bb()->StartFootnoteRetrieve(), 0);
    EXPECT_EQ(bb()->GetCurrentTextStream(), body);
    bb()->CleanUpTextStreams();
    ExpectBalanced();
}

// ---- frames ---------------------------------------------------------------------------

class FrameRetrieveTest : public ExportTest {
protected:
    // F1 anchored, F2 repeating on all pages, F3 without content.
    void ConfigureFrames() {
        host.SetProperty("F1", 106, S("C1"));
        // Property 141 gives the frame's type: 4 for an anchored frame, 1 for a repeating one. For
        // the repeating one 110 at 0 then says that it is on all pages.
        host.SetProperty("F1", 141, W(4));
        host.SetProperty("F2", 106, S("C2"));
        host.SetProperty("F2", 141, W(1));
        host.SetProperty("F2", 110, W(0));
        host.SetProperty("F3", 141, W(4));
        host.SetContent("C2", {TextFrib("in frame"), EndOfText()});
    }
};

TEST_F(FrameRetrieveTest, FramesOfEveryDivisionAreFilteredByTheirType) {
    Responses answer;
    AppendDivisions(answer, {{"A", {}}, {"B", {}}});
    ConfigureDivisions(host, answer, {"A", "B"});
    host.SetEnum("A|6 \"Frame\"", {S("F1"), S("F3")});
    host.SetEnum("B|6 \"Frame\"", {S("F2")});
    ConfigureFrames();
    Init();
    CFText* body = bb()->StartTextStreamExport(1, nullptr, 1, 0);
    ASSERT_NE(body, nullptr);

    // The count is taken over both divisions, two frames in A and one in B. The enumeration has to
    // visit B for it, but A must be the current division again afterwards.
    EXPECT_EQ(bb()->StartFrameRetrieve(nullptr), 3);
    EXPECT_EQ(Str(bb()->cpCurrentDivision->cpString1), "A");
    conv.host.ClearTrace();
    // Repeating on all pages: F1 (anchored) and F3 (no content) are passed over.
    EXPECT_EQ(bb()->GetNextFrame(CFFrame::REPEAT_ALL, 0, 1), body);
    EXPECT_EQ(body->cFribType, START_TEXT_FRAME);
    // The body's token has been replaced by START_TEXT_FRAME, so the flag is cleared: the next
    // fetch classifies the body's own frib again and does not step over it.
    EXPECT_EQ(body->cbFetchNextFrib, 0);
    EXPECT_TRUE(HasLine(Trace(), "SELECT 522 \"B\""));
    EXPECT_EQ(Str(bb()->cpCurrentDivision->cpString1), "A");
    auto* frame = dynamic_cast<CFFrame*>(bb()->cpCurrentLayout);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Str(frame->GetLayoutName()), "F2");
    EXPECT_EQ(Str(frame->GetContentName()), "C2");
    // The current division has already gone back to A, so the frame itself must carry the division
    // it was found in. The frame stream uses that name to select its content.
    EXPECT_EQ(Str(frame->GetDivisionName()), "B");

    // The frame stream takes the prepared frame and its division.
    CFText* text = bb()->StartTextStreamExport(CFText::kFrame, nullptr, 1, 0);
    ASSERT_NE(text, nullptr);
    // The prepared frame moves from the black box to the stream and now has a single holder,
    // cpLocalLayout. Leaving it in both places would give it two owners.
    EXPECT_EQ(bb()->cpCurrentLayout, nullptr);
    EXPECT_EQ(text->cpLocalLayout, frame);
    EXPECT_EQ(Str(text->cpContentName), "C2");
    EXPECT_EQ(Str(text->cpDivisionName), "B");
    EXPECT_EQ(Str(bb()->GetText(1, 0, 0)->cpTextBuf), "in frame");
    bb()->FetchNextObject();
    EXPECT_EQ(text->cFribType, END_TEXT_FRAME);
    EXPECT_EQ(bb()->EndTextStreamExport(1), body);
    EXPECT_EQ(Str(bb()->cpCurrentDivision->cpString1), "A");

    // F2 was the only frame that matches and it has been used up. The last call gives null and
    // leaves no frame prepared.
    EXPECT_EQ(bb()->GetNextFrame(CFFrame::REPEAT_ALL, 1, 1), nullptr);
    EXPECT_EQ(bb()->cpCurrentLayout, nullptr);
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

TEST_F(FrameRetrieveTest, MaskPicksTheFirstFrameOfAMatchingType) {
    Init();
    host.SetEnum("6 \"Frame\"", {S("F1"), S("F2"), S("F3")});
    ConfigureFrames();
    // The types are bits, so a mask can ask for several at once. REPEAT_ALL with ANCHORED finds
    // F1, since the order of the enumeration decides and not that of the mask. No frame is FIXED,
    // so that search leaves nothing prepared.
    const struct {
        uint16_t mask;
        const char* found;
    } cases[] = {
        {CFFrame::ANCHORED, "F1"},
        {CFFrame::REPEAT_ALL, "F2"},
        {CFFrame::REPEAT_ALL | CFFrame::ANCHORED, "F1"},
        {CFFrame::FIXED, "(null)"},
    };
    for (const auto& c : cases) {
        // The enumeration starts afresh for each mask, because GetNextFrame uses up the names it
        // passes over.
        EXPECT_EQ(bb()->StartFrameRetrieve(nullptr), 3);
        // Without a stream to hand it on, the frame waits for its stream.
        EXPECT_EQ(bb()->GetNextFrame(c.mask, 1, 0), nullptr);
        // Null from GetNextFrame does not mean that no frame was found when there is no stream:
        // the result has to be looked for in cpCurrentLayout.
        auto* frame = dynamic_cast<CFFrame*>(bb()->cpCurrentLayout);
        EXPECT_EQ(frame ? Str(frame->GetLayoutName()) : "(null)", c.found) << c.mask;
        if (frame) {
            EXPECT_EQ(frame->GetDivisionName(), nullptr);
        }
    }
    // Once without divisions: the base foundry by its number.
    EXPECT_FALSE(HasLine(Trace(), "SELECT 2"));
    ExpectBalanced();
}

TEST_F(FrameRetrieveTest, FramesOfANamedLayout) {
    Init();
    host.SetEnum("307", {S("F7"), S("F8")});
    EXPECT_EQ(bb()->StartFrameRetrieve(U("Letter")), 2);
    // The whole trace is compared, with the indentation showing the depth. Two levels are
    // selected, the base and then the layout, and both are given back once the names have been
    // read.
    const Names expected = {"SELECT 84", "  SELECT 6 \"Letter\"", "    ENUM 307", "    DESELECT", "  DESELECT"};
    EXPECT_EQ(Trace(), expected);
    CFStrNode* node = bb()->GetCurrentEnumNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(Str(node->cpString1), "F7");
    EXPECT_EQ(node->cpString2, nullptr);
    delete node;

    // A layout the host can't select: nothing, and both levels given back.
    host.FailSelect("Nope");
    conv.host.ClearTrace();
    EXPECT_EQ(bb()->StartFrameRetrieve(U("Nope")), 0);
    EXPECT_FALSE(HasLine(Trace(), "ENUM 307"));
    EXPECT_EQ(bb()->GetCurrentEnumNode(), nullptr);
    ExpectBalanced();

    // The layout frames of the page layout in force.
    conv.host.ClearTrace();
    EXPECT_EQ(bb()->GetLayoutFrames(), 0);
    EXPECT_TRUE(Trace().empty());
    // Naming the layout in force is all that was missing. The call before found no name and did
    // not ask the host; this one enumerates the frames of "Letter" and gives 2.
    bb()->GetCurrentLayout(1)->Set(U("Letter"));
    EXPECT_EQ(bb()->GetLayoutFrames(), 2);
    ExpectBalanced();
}

// ---- styles ---------------------------------------------------------------------------

TEST_F(ExportStreamsTest, StyleSheetIsRetrievedStyleByStyle) {
    host.SetEnum("9", {S("Body"), S("Heading")});
    host.SetEnum("547", {S("Emph")});
    EXPECT_EQ(bb()->StartStyleSheetRetrieve(CFBlackBox::PARAGRAPH), 2);
    const Names expected = {"SELECT 84", "  ENUM 9", "  DESELECT"};
    EXPECT_EQ(Trace(), expected);

    CFStyleTag* style = bb()->GetNextStyle(CFBlackBox::PARAGRAPH);
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->GetStyleType(), CFStyleTag::PARAGRAPH);
    EXPECT_EQ(Str(style->Get()), "Body");
    EXPECT_NE(dynamic_cast<CFStyle*>(style), nullptr);
    // The same object is filled again, so what was read through style changes as well. A caller
    // has to be done with one style, or copy it, before asking for the next.
    CFStyleTag* second = bb()->GetNextStyle(CFBlackBox::PARAGRAPH);
    EXPECT_EQ(second, style);  // kept for the same kind
    EXPECT_EQ(Str(second->Get()), "Heading");

    // Starting on another kind of style needs a different object: the one kept for paragraph
    // styles is a CFStyle, and a character style is not.
    EXPECT_EQ(bb()->StartStyleSheetRetrieve(CFBlackBox::CHARACTER), 1);
    CFStyleTag* character = bb()->GetNextStyle(CFBlackBox::CHARACTER);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->GetStyleType(), CFStyleTag::CHARACTER);
    EXPECT_EQ(Str(character->Get()), "Emph");
    EXPECT_EQ(dynamic_cast<CFStyle*>(character), nullptr);
    EXPECT_EQ(bb()->GetNextStyle(CFBlackBox::CHARACTER), nullptr);
    // The call that finds no more names also lets go of the style handed out last, so character
    // must not be used after it.
    EXPECT_EQ(bb()->cpCurrentStyle, nullptr);
    ExpectBalanced();
}

TEST(StyleSheetFoundryTest, DirectFoundrySelects332) {
    bbfake::Conversion conv(332, 0, false);
    ExportHost host(conv.host);
    host.SetEnum("547", {S("Emph")});
    conv.bb->Init();
    conv.host.ClearTrace();
    EXPECT_EQ(conv.bb->StartStyleSheetRetrieve(CFBlackBox::CHARACTER), 1);
    // The same three lines as for paragraph styles above, only with 332 selected in place of 84:
    // the number given to the conversion decides where the style sheet is looked for.
    const Names expected = {"SELECT 332", "  ENUM 547", "  DESELECT"};
    EXPECT_EQ(conv.host.Trace(), expected);
    EXPECT_NE(conv.bb->GetNextStyle(CFBlackBox::CHARACTER), nullptr);
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- overrides ----------------------------------------------------------------------------

class OverrideTest : public ExportStreamsTest {
protected:
    OverrideTest() {
        // The first run has the word 1, a font of its own, and the second 0. The paragraph end
        // behind them lets tests walk across a paragraph boundary.
        stream = OpenBody({TextFrib("a", 1), TextFrib("b", 0), ParaEnd(), EndOfText()});
        conv.host.ClearTrace();
    }
    ~OverrideTest() override { bb()->CleanUpTextStreams(); }
    // Puts a node of the given kind on the stream's chain, marked as changed. An override call
    // that handles the node clears the mark, so a 1 left behind shows that the node was not
    // touched.
    bbfake::TestNode* Add(uint32_t kind, bool reverting) {
        auto* node = static_cast<bbfake::TestNode*>(CFChangeChain::CreateNode(kind, nullptr));
        node->cbRevertToStyle = reverting ? 1 : 0;
        node->cbChanged = 1;
        stream->AddObjectToChain(node);
        return node;
    }
    // The kinds are listed in the order of the chain, so the comparisons pin where nodes are added
    // as well as which ones.
    std::vector<uint32_t> Kinds() const {
        std::vector<uint32_t> kinds;
        for (CFChangeNode* n = stream->cChangeChain.FirstNode(); n; n = n->Next()) kinds.push_back(n->WhatIsIt());
        return kinds;
    }
    // Add casts the result of CreateNode to TestNode, which holds only while this factory supplies
    // the nodes.
    bbfake::TestFactory factory;
    CFText* stream = nullptr;
};

TEST_F(OverrideTest, ParagraphOverridesRefetchTheChainAndAddWhatIsLocal) {
    ASSERT_NE(stream, nullptr);
    bbfake::TestNode* align = Add(0x2, false);
    Add(0x1, true);  // reverting paragraph node: removed
    bbfake::TestNode* attrs = Add(0x8, true);  // a character node: not this call's
    host.SetProperty("Body", 98, W(0));
    EXPECT_EQ(bb()->GetParaOverrides(), stream);
    // The chain starts as 0x2, 0x1, 0x8. The reverting 0x1 goes, 0x2 is read again in its place
    // and 0x8 is left alone. Then the paragraph kinds not on the chain are added, 0x1 among them
    // once more, and the paragraph style 0x100 comes last.
    const std::vector<uint32_t> expected = {0x2, 0x8, 0x1, 0x10, 0x40, 0x80, 0x2000, 0x4000, 0x8000, 0x100};
    EXPECT_EQ(Kinds(), expected);
    EXPECT_EQ(align->cbChanged, 0);
    EXPECT_EQ(attrs->cbChanged, 1);
    // The current node is set back to the first, so a caller can walk the chain from its beginning
    // straight after the call.
    EXPECT_EQ(stream->cChangeChain.cCurrentNode, stream->cChangeChain.FirstNode());
    EXPECT_TRUE(HasLine(Trace(), "GETPROP 98 -> 98"));
    EXPECT_TRUE(HasLine(Trace(), "GETPROP 9 -> 9"));  // the paragraph style in force
}

TEST_F(OverrideTest, ParagraphWithoutLocalAttributesGetsOnlyItsStyle) {
    ASSERT_NE(stream, nullptr);
    // With property 98 at 1 the paragraph has no attributes of its own: none of the other kinds is
    // put on the chain, and the style tag is all there is.
    host.SetProperty("Body", 98, W(1));
    bb()->GetParaOverrides();
    EXPECT_EQ(Kinds(), std::vector<uint32_t>{0x100});
    // Nothing local found: CheckOverride keeps nothing.
    bbfake::TestNode::overrideOnFetch = false;
    host.SetProperty("Body", 98, W(0));
    bb()->GetParaOverrides();
    EXPECT_EQ(Kinds(), std::vector<uint32_t>{0x100});
}

TEST_F(OverrideTest, TextOverridesReadTheFontOnlyForARunWithItsOwn) {
    ASSERT_NE(stream, nullptr);
    Add(0x4, true);  // removed by the clean-up
    bbfake::TestNode* para = Add(0x2, true);  // a paragraph node stays as it is
    bb()->GetTextOverrides();
    // The reverting font is removed and then read anew, behind the paragraph node that was there
    // before. The call adds just the four text kinds and leaves 0x2 as it was, reverting and
    // marked as changed.
    EXPECT_EQ(Kinds(), (std::vector<uint32_t>{0x2, 0x4, 0x8, 0x200, 0x10000}));
    EXPECT_EQ(para->cbChanged, 1);

    // The second run has no font of its own: the font node reverts and no
    // override is looked for.
    bb()->FetchNextObject();
    // The rest of the test means something only if this run has no font of its own, so that is
    // made sure of first.
    ASSERT_EQ(stream->CheckFont(), 0);
    bbfake::TestNode* font = static_cast<bbfake::TestNode*>(stream->ObjectExists(0x4));
    ASSERT_NE(font, nullptr);
    bb()->GetTextOverrides();
    EXPECT_EQ(font->cbRevertToStyle, 1);
    // The call before only marked the font as reverting and left it on the chain. This removes the
    // node, so the next call shows that a run without its own font does not get a new one.
    stream->cChangeChain.CleanChain(1, 0);
    bb()->GetTextOverrides();
    EXPECT_EQ(stream->ObjectExists(0x4), nullptr);
}

TEST_F(OverrideTest, GetTextReadsParagraphOverridesAtParagraphBoundaries) {
    ASSERT_NE(stream, nullptr);
    // A fresh stream is at the beginning of a paragraph.
    bb()->GetText(0, 0, 1);
    EXPECT_TRUE(HasLine(Trace(), "GETPROP 98 -> 98"));
    // Reading the paragraph overrides uses up the flag. They are read once per paragraph, not
    // again for each run in it.
    EXPECT_EQ(stream->cbEndOfPara, 0);
    bb()->FetchNextObject();  // "b": after a text run
    EXPECT_EQ(stream->cbBeginPara, 0);
    conv.host.ClearTrace();
    // The paragraph overrides are asked for here too, but the stream is in the middle of a
    // paragraph, so property 98 must not be read again.
    bb()->GetText(0, 1, 1);
    EXPECT_FALSE(HasLine(Trace(), "GETPROP 98 -> 98"));
    bb()->FetchNextObject();  // the paragraph end
    bb()->GetText(0, 0, 1);
    EXPECT_TRUE(HasLine(Trace(), "GETPROP 98 -> 98"));
    EXPECT_EQ(stream->cbEndOfPara, 0);
    bb()->FetchNextObject();  // after a paragraph end
    EXPECT_EQ(stream->cbBeginPara, 1);
}

TEST_F(ExportStreamsTest, OverridesNeedACurrentStream) {
    // Without a stream each of these calls gives null, and the empty trace shows that they return
    // before asking the host for anything.
    EXPECT_EQ(bb()->GetParaOverrides(), nullptr);
    EXPECT_EQ(bb()->GetTextOverrides(), nullptr);
    EXPECT_EQ(bb()->GetText(1, 1, 1), nullptr);
    EXPECT_EQ(bb()->FetchNextObject(), nullptr);
    EXPECT_TRUE(Trace().empty());
}

// ---- names ------------------------------------------------------------------------------

TEST_F(ExportStreamsTest, EnumerationNamesAndDivisionLookups) {
    bb()->SetCurrentEnumName(U("Name"));
    EXPECT_EQ(Str(bb()->cpCurrentEnumName), "Name");
    // The argument is the very string that is about to be replaced. It has to be copied before the
    // old one is freed, or the copy would read freed memory.
    bb()->SetCurrentEnumName(bb()->cpCurrentEnumName);  // its own name
    EXPECT_EQ(Str(bb()->cpCurrentEnumName), "Name");
    bb()->SetCurrentEnumName(U(""));
    // An empty name is kept as null and not as an empty string, so a test for null is enough to
    // see that no name is set.
    EXPECT_EQ(bb()->cpCurrentEnumName, nullptr);
    EXPECT_EQ(bb()->GetMappedName(U("Body"), CFBlackBox::PARAGRAPH), nullptr);
    EXPECT_EQ(bb()->GetCurrentEnumNode(), nullptr);
    bb()->SetCurrentDivision(U("Unknown"));
    // The cast picks the overload that takes a node, since a bare null would fit the one for a
    // name as well. Neither an unknown name nor null makes a division current.
    bb()->SetCurrentDivision(static_cast<CFStrNode*>(nullptr));
    EXPECT_EQ(bb()->cpCurrentDivision, nullptr);
    host.SetProperty("#533", 6, S("Layout1"));
    uint8_t* layout = bb()->GetDivisionLayout();
    EXPECT_EQ(Str(layout), "Layout1");
    // GetDivisionLayout gives its string to the caller, who has to free it with QpFreeString.
    QpFreeString(layout);
    ExpectBalanced();
}

}  // namespace
