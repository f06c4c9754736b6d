// CFBlackBox on import: initialisation and the text-stream stack, against
// the command trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/globals.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"

using bbfake::Conversion;
using bbfake::SentAll;
using Lines = std::vector<std::string>;

namespace {

// Runs CFBlackBox against a fake host and compares the commands it sends, as trace lines, with the
// expected ones. Two spaces of indent stand for one open selection, so a line shows its command
// and also the depth at which it was sent. Init runs first, then text streams are pushed and
// popped. Added text waits in its stream and reaches the host when that stream ends or another is
// started on top of it. Most tests finish by checking that the depth is back where it should be,
// because a missed DESELECT would misplace whatever follows.
const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// The length comes from strlen, so the terminating zero is not added to the stream. Nothing shows
// in the trace yet; the text appears when the stream is flushed.
void AddString(CFText* t, const char* s) { t->Add(U(s), static_cast<uint32_t>(std::strlen(s))); }

struct InitCase {
    uint16_t base;
    // Each case opens exactly two levels, whichever pair is chosen, which is why the lines that
    // follow can have the same indent for all three bases.
    Lines foundry;  // SelectBaseFoundry
};

TEST(BlackBoxInitTest, ImportTraceForEachBaseFoundry) {
    const InitCase cases[] = {
        {522, {"SELECT 522", "  SELECT 84"}},
        {332, {"SELECT 1", "  SELECT 332"}},
        {331, {"SELECT 1", "  SELECT 522"}},
    };
    for (const InitCase& c : cases) {
        Conversion conv(c.base, 1, false);
        // Init reads these answers, so they have to be in the host before it is called below.
        conv.host.SetLongProperty(11, 40000000);
        conv.host.SetStringProperty(9, "Normal");
        conv.host.SetStringProperty(151, "Outline");
        conv.host.SetEnumNames({"Page1", "Page2"});
        conv.bb->Init();
        // The page layout named by the root is fetched inside the foundry
        // (its commands are the page layout's own).
        Lines trace = conv.host.Trace();
        // The match includes the four leading spaces, so the ENUM is found only at the depth
        // inside both foundry selections.
        auto fetch = std::find(trace.begin(), trace.end(), "    ENUM 359 6 -> \"Page1\" \"Page2\"");
        ASSERT_NE(fetch, trace.end());
        ++fetch;
        // Guards the look one line further on; without it a short trace would be read past its
        // end.
        ASSERT_LT(fetch + 1, trace.end());
        EXPECT_EQ(*(fetch + 1), "      SELECT 6 \"Page1\"") << c.base;
        // Cuts the page layout's own commands. The search stops at the first DESELECT with exactly
        // four spaces, as deeper ones are indented further, and that line itself stays because the
        // range is half open. It is the second line of rest.
        trace.erase(fetch, std::find(fetch, trace.end(), "    DESELECT"));
        // The text width is read first, under object 18. Only then is the base foundry read from
        // property 84, as the selections after it depend on that value.
        Lines expected = {"SELECT 18", "  GETPROP 11 -> 11 40000000L", "  DESELECT",
                          "SELECT 1",  "  GETPROP 84 -> 84 " + std::to_string(c.base), "  DESELECT"};
        expected.insert(expected.end(), c.foundry.begin(), c.foundry.end());
        Lines rest = {"    ENUM 359 6 -> \"Page1\" \"Page2\"",
                      "    DESELECT",
                      "  DESELECT",
                      "SELECT 1",
                      "  SELECT 45",
                      "    GETPROP 9 -> 9 \"Normal\"",
                      "    GETPROP 151 -> 151 \"Outline\"",
                      "    DESELECT",
                      "  DESELECT"};
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(trace, expected) << c.base;
        EXPECT_EQ(conv.host.Depth(), 0);
        EXPECT_EQ(conv.host.Errors(), 0);
        EXPECT_EQ(conv.bb->GetTextWidth(), 40000000);
        EXPECT_EQ(conv.bb->GetCmdbuff()->cBaseFoundry, c.base);
        EXPECT_EQ(Str(conv.bb->GetDefaultStyleName()), "Normal");
        EXPECT_EQ(Str(conv.bb->GetDefaultOutlineSequence()), "Outline");
    }
}

// An import starts with SELECT 18 to read property 11. Here the first line is already SELECT 1, so
// that step was skipped and the width keeps its 0.
TEST(BlackBoxInitTest, ExportDoesNotReadTheTextWidth) {
    Conversion conv(522, 0, true);
    ASSERT_FALSE(conv.host.Trace().empty());
    EXPECT_EQ(conv.host.Trace()[0], "SELECT 1");
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.bb->GetTextWidth(), 0);
    // The host gave no names: empty strings, not null.
    EXPECT_EQ(Str(conv.bb->GetDefaultStyleName()), "");
}

TEST(BlackBoxInitTest, ConstructionSetsTheCommandBufferAndDestructionFreesAll) {
    Conversion conv;
    EXPECT_TRUE(conv.bb->IsUsable());
    EXPECT_EQ(BBCMDBUFF, conv.bb->GetCmdbuff());
    EXPECT_EQ(conv.bb->cPage, 1);
    EXPECT_NE(conv.bb->GetCommandBlockPointer(), nullptr);
    // Leaves two streams on the stack, the upper one with unsent text, so that the destructor has
    // streams, names and a buffer to free.
    conv.bb->StartTextStream(1, 0, 0, nullptr, 0);
    conv.bb->StartTextStream(9, 0, 1, nullptr, 0);
    AddString(conv.bb->GetCurrentTextStream(), "pending");
    delete conv.bb;
    // conv outlives the object it points to, so the pointer is cleared and not left dangling.
    conv.bb = nullptr;
    EXPECT_EQ(BBCMDBUFF, nullptr);
    EXPECT_EQ(conv.host.LiveAllocations(), 0u);
    EXPECT_EQ(conv.host.Errors(), 0);
}

class StreamTest : public ::testing::Test {
protected:
    // conv is a member and so is fully built before this body runs. Clearing here drops the
    // commands of the construction, and a test sees only its own.
    StreamTest() { conv.host.ClearTrace(); }
    CFBlackBox* bb() { return conv.bb; }
    const Lines& Trace() const { return conv.host.Trace(); }
    Conversion conv;
};

TEST_F(StreamTest, MainBodyCreatesSelectsAndEndsItsContent) {
    CFText* main = bb()->StartTextStream(1, 0, 0, nullptr, 0);
    ASSERT_NE(main, nullptr);
    // The content is created and made the root before anything is selected. Its two selections
    // stay open, so text goes out at depth 2; the one on object 196 is closed again at once.
    EXPECT_EQ(Trace(), (Lines{"CREATE 18 -> \"Text1\"", "ROOT 106 \"Text1\"", "SELECT 84",
                              "  SELECT 18 \"Text1\"", "    SELECT 196", "      SETPROP 141 0",
                              "      DESELECT"}));
    EXPECT_EQ(Str(bb()->GetRootContent()), "Text1");
    EXPECT_EQ(Str(main->cpContentName), "Text1");
    // Equal text at different addresses: the stream and the black box do not share one name
    // buffer.
    EXPECT_NE(main->cpContentName, bb()->GetRootContent());
    EXPECT_TRUE(main->IsMainBody());
    EXPECT_EQ(bb()->cbTextSelected, 1);
    EXPECT_EQ(bb()->GetCurrentTextStream(), main);

    conv.host.ClearTrace();
    AddString(main, "hi");
    EXPECT_EQ(bb()->EndTextStream(), nullptr);
    EXPECT_EQ(Trace(), (Lines{"    TEXT \"hi\"", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(bb()->cbTextHasBeenSent, 1);
    EXPECT_EQ(bb()->cbTextSelected, 0);
    EXPECT_EQ(bb()->GetCurrentTextStream(), nullptr);
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);
}

// Starting the content sets 414 to 1 and 234 to 0, and ending it sets 234 back to 1 while the
// content is still selected. No text was added, so no TEXT line comes before that.
TEST_F(StreamTest, FlowBreaksAreTurnedOnAndOffWithTheContent) {
    bb()->SetFlowBreaks(1);
    bb()->StartTextStream(1, 0, 0, nullptr, 0);
    EXPECT_EQ(Lines(Trace().end() - 2, Trace().end()), (Lines{"    SETPROP 414 1", "    SETPROP 234 0"}));
    conv.host.ClearTrace();
    bb()->EndTextStream();
    EXPECT_EQ(Trace(), (Lines{"    SETPROP 234 1", "    DESELECT", "  DESELECT"}));
}

TEST_F(StreamTest, FoundryLevelFollowsTheBaseFoundry) {
    Conversion direct(332);
    direct.host.ClearTrace();
    direct.bb->StartTextStream(1, 0, 0, nullptr, 0);
    // Index 2 is the line after CREATE and ROOT. With base 332 the content is selected under 332,
    // where the fixture's conversion selects 84.
    EXPECT_EQ(direct.host.Trace()[2], "SELECT 332");
    direct.bb->EndTextStream();
    EXPECT_EQ(direct.host.Depth(), 0);
}

// The third argument, 1, makes this a table filter's body. No content is created and there is no
// root, so the added text never reaches the host, yet the caller still gets a stream to work with.
TEST_F(StreamTest, TableFilterMainBodySelectsAndSendsNothing) {
    CFText* body = bb()->StartTextStream(1, 0, 1, nullptr, 0);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(bb()->IsTableFilter(), 1);
    EXPECT_EQ(bb()->GetRootContent(), nullptr);
    AddString(body, "cells");
    EXPECT_EQ(bb()->EndTextStream(), nullptr);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(StreamTest, SecondMainBodyWhileSelectedSelectsNothingNew) {
    CFText* first = bb()->StartTextStream(1, 0, 0, nullptr, 0);
    conv.host.ClearTrace();
    CFText* second = bb()->StartTextStream(1, 0, 0, nullptr, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Trace().empty());
    AddString(second, "more");
    // Ending the inner stream sends its text but no DESELECT, since the first stream still relies
    // on the selection. Only the end of the outer one brings the depth from 2 to 0.
    EXPECT_EQ(bb()->EndTextStream(), first);
    EXPECT_EQ(Trace(), (Lines{"    TEXT \"more\""}));
    EXPECT_EQ(conv.host.Depth(), 2);
    EXPECT_EQ(bb()->cbTextSelected, 1);
    bb()->EndTextStream();
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(StreamTest, HeaderWithItsOwnContentNestsOnTheMainBody) {
    bbfake::TestFactory factory;
    CFText* main = bb()->StartTextStream(1, 0, 0, nullptr, 0);
    // Gives the main body a changed attribute as well as text, so that its flush has both to send.
    CFChangeNode* font = main->GetObject(0x4, nullptr);
    font->SetChangeOn();
    font->SetRevertToStyle(0);
    AddString(main, "ab");
    conv.host.ClearTrace();

    CFText* header = bb()->StartTextStream(9, 1, 1, nullptr, 0);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(bb()->GetCurrentTextStream(), header);
    // The parent's attribute and text go out before the new content is selected; sent later, they
    // would land in the header. The header is then selected two levels deeper, at depth 4.
    EXPECT_EQ(Trace(), (Lines{"    SETPROP 901 1 4L", "    TEXT \"ab\"", "    CREATE 18 -> \"Text2\"",
                              "    SELECT 84", "      SELECT 18 \"Text2\""}));
    EXPECT_EQ(Str(header->cpContentName), "Text2");
    conv.host.ClearTrace();
    AddString(header, "Page");
    EXPECT_EQ(bb()->EndTextStream(), main);
    // The attribute object is sent again ahead of the header's text, although the test changed
    // nothing in that stream. Two DESELECTs then lead back to the main body's depth of 2.
    EXPECT_EQ(Trace(), (Lines{"        " + SentAll(0x4), "        TEXT \"Page\"", "        DESELECT",
                              "      DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 2);
    bb()->EndTextStream();
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(StreamTest, StreamsWithoutTheirObjectGiveNullAndUndoTheirPush) {
    const struct {
        uint8_t type;
        uint16_t option;
    } cases[] = {{9, 0}, {11, 0}, {13, 0}, {15, 0}, {17, 1}};  // no page layout "Layout"; no saved footnote 1
    CFText* main = bb()->StartTextStream(1, 0, 0, nullptr, 0);
    for (const auto& c : cases) {
        // New text for each case, so that the flush of the parent can be seen each time. It
        // happens even though the start then fails, and the failed stream is popped again.
        AddString(main, "x");
        conv.host.ClearTrace();
        EXPECT_EQ(bb()->StartTextStream(c.type, 1, c.option, U("Layout"), 1), nullptr) << int(c.type);
        EXPECT_EQ(Trace(), (Lines{"    TEXT \"x\""})) << int(c.type);  // the parent's flush only
        EXPECT_EQ(bb()->GetCurrentTextStream(), main);
        EXPECT_EQ(conv.host.Depth(), 2);
        EXPECT_EQ(bb()->cBlackBoxDemandLoad, 0);
    }
    bb()->EndTextStream();
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(StreamTest, NoContentNameMeansNoStream) {
    conv.host.SetCreateGivesName(false);
    EXPECT_EQ(bb()->StartTextStream(1, 0, 0, nullptr, 0), nullptr);
    // Without a name the start gives up straight after CREATE: no ROOT, no SELECT, and no stream
    // left on the stack.
    EXPECT_EQ(Trace(), (Lines{"CREATE 18"}));
    EXPECT_EQ(bb()->GetCurrentTextStream(), nullptr);
    EXPECT_EQ(bb()->GetRootContent(), nullptr);
    EXPECT_EQ(bb()->cbTextSelected, 0);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(StreamTest, MainBodyOfAFilterWithStateStaysSelected) {
    int state = 0;
    // With a filter state set, the end of the main body sends the text but keeps both selections
    // open, unlike the plain main body above, which closes them.
    bb()->SetFilterState(&state);
    CFText* main = bb()->StartTextStream(1, 0, 0, nullptr, 0);
    AddString(main, "kept");
    conv.host.ClearTrace();
    bb()->EndTextStream();
    EXPECT_EQ(Trace(), (Lines{"    TEXT \"kept\""}));
    EXPECT_EQ(conv.host.Depth(), 2);
    EXPECT_EQ(bb()->cbTextSelected, 1);
}

TEST_F(StreamTest, EndWithNoStreamSendsNothing) {
    EXPECT_EQ(bb()->EndTextStream(), nullptr);
    EXPECT_TRUE(Trace().empty());
}

struct BalanceCase {
    uint8_t type;
    uint16_t option;
};

// Covers 3 bases, 2 flow settings, 2 table modes and 16 streams, 192 fresh conversions in all, so
// no case inherits selections from another.
TEST(StreamBalanceTest, EveryStartAndEndLeavesTheDepthWhereItWas) {
    const BalanceCase cases[] = {{1, 0},  {1, 1},  {9, 1},  {10, 1}, {11, 1}, {13, 1}, {14, 1}, {15, 1},
                                 {9, 0},  {13, 0}, {17, 0}, {22, 0}, {31, 0}, {24, 0}, {30, 0}, {2, 0}};
    for (uint16_t base : {522, 332, 331}) {
        for (int16_t flow = 0; flow <= 1; ++flow) {
            for (int16_t tableMode = 0; tableMode <= 1; ++tableMode) {
                for (const BalanceCase& c : cases) {
                    Conversion conv(base);
                    conv.bb->SetFlowBreaks(flow);
                    conv.bb->GetCmdbuff()->SelectBaseFoundry();
                    if (tableMode) conv.bb->StartTextStream(1, 0, 1, nullptr, 0);
                    // Taken after the base foundry and any table body are open, so the comparison
                    // measures the tested stream alone.
                    const int before = conv.host.Depth();
                    // A start may give null here. The depth must be unchanged in that case too, so
                    // the check below stands outside this block.
                    if (conv.bb->StartTextStream(c.type, 0, c.option, nullptr, 0)) {
                        AddString(conv.bb->GetCurrentTextStream(), "t");
                        conv.bb->EndTextStream();
                    }
                    EXPECT_EQ(conv.host.Depth(), before)
                        << "base " << base << " flow " << flow << " table " << tableMode << " type "
                        << int(c.type) << " option " << c.option;
                    // Unwinds in reverse order of opening: the table body first, then the base
                    // foundry.
                    if (tableMode) conv.bb->EndTextStream();
                    conv.bb->GetCmdbuff()->DeselectBaseFoundry();
                    EXPECT_EQ(conv.host.Depth(), 0);
                    EXPECT_EQ(conv.host.Errors(), 0);
                }
            }
        }
    }
}

TEST_F(StreamTest, StackOperations) {
    CFText* a = bb()->AllocateCurrentTextStream(1);
    CFText* b = bb()->AllocateCurrentTextStream(30);
    EXPECT_EQ(bb()->GetCurrentTextStream(), b);
    EXPECT_EQ(bb()->GetTextStream(), b);
    bb()->DeleteCurrentTextStream();
    EXPECT_EQ(bb()->GetCurrentTextStream(), a);
    bb()->AllocateCurrentTextStream(9);
    bb()->CleanUpTextStreams();
    EXPECT_EQ(bb()->GetCurrentTextStream(), nullptr);
    // The stack is already empty, and deleting from it must leave it so.
    bb()->DeleteCurrentTextStream();
    // With 1 the next allocation fails, and the push gives null without leaving an entry on the
    // stack. Setting 0 afterwards ends the failing.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(bb()->AllocateCurrentTextStream(1), nullptr);
    W16_FailAllocationAfter(0);
    EXPECT_EQ(bb()->GetCurrentTextStream(), nullptr);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(StreamTest, OwnCommands) {
    bb()->MarkAsRoot(6, U("Frame1"));
    bb()->LoadText(U("abc"));
    // Empty and null text are both dropped, so the trace holds a single TEXT line, for "abc".
    bb()->LoadText(U(""));
    bb()->LoadText(nullptr);
    bb()->ClearText();
    bb()->SendRevisionNone(0);  // no document settings: nothing
    bb()->CheckFlowBreaks(1);   // no flow breaks: nothing
    uint8_t* name = bb()->CreateText();
    EXPECT_EQ(Str(name), "Text1");
    // The name returned by CreateText belongs to the caller, who frees it.
    QpFreeString(name);
    EXPECT_EQ(Trace(), (Lines{"ROOT 6 \"Frame1\"", "TEXT \"abc\"", "CLEAR 34", "CREATE 18 -> \"Text1\""}));
}

TEST(BlackBoxLayoutTypeTest, ByStreamType) {
    const struct {
        uint8_t type;
        CFBlackBox::layout_type layout;
    } cases[] = {{1, CFBlackBox::PAGE},  {9, CFBlackBox::FRAME},  {11, CFBlackBox::FRAME},
                 {12, CFBlackBox::NO_TYPE}, {13, CFBlackBox::FRAME}, {15, CFBlackBox::FRAME},
                 {17, CFBlackBox::NO_TYPE}, {22, CFBlackBox::FRAME}, {24, CFBlackBox::CELL},
                 {30, CFBlackBox::NO_TYPE}, {31, CFBlackBox::NO_TYPE}, {0, CFBlackBox::NO_TYPE}};
    // The cast makes a failure print the type as a number; a uint8_t would be printed as a
    // character.
    for (const auto& c : cases) EXPECT_EQ(CFBlackBox::GetLayoutType(c.type), c.layout) << int(c.type);
}

}  // namespace
