// CFText on import: runs, controls, the buffer bounds, changes and items,
// against the command trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"

using bbfake::Sent;
using bbfake::SentAll;
using bbfake::TestNode;
using Lines = std::vector<std::string>;

namespace {

// Adds no escaping, so it fits runs of printable characters only. The trace writes other bytes as
// \x codes, and a test that sends those spells out its expected line by hand.
std::string Text(const std::string& s) { return "TEXT \"" + s + "\""; }

class TextImportTest : public ::testing::Test {
protected:
    TextImportTest() : conv(522, 1, false), text(CFText::kMainBody) {}

    // The length comes from the string and not from a terminator, so zero bytes inside s reach Add
    // as well.
    void AddString(const std::string& s) {
        text.Add(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint32_t>(s.size()));
    }
    // Lengths of the TEXT runs in the trace.
    std::vector<size_t> RunLengths() const {
        // The seven characters taken off are the six of TEXT, space and opening quote, plus the
        // closing quote: a line for "abc" is 10 long and gives 3. An escaped byte would count as
        // four, so use this with printable text only.
        std::vector<size_t> lengths;
        for (const std::string& line : conv.host.Trace())
            if (line.rfind("TEXT \"", 0) == 0) lengths.push_back(line.size() - 7);
        return lengths;
    }
    const Lines& Trace() const { return conv.host.Trace(); }

    // Members are built in this order and destroyed in reverse, so the stream is made after the
    // conversion and is gone before it. Keep text last.
    bbfake::TestFactory factory;
    bbfake::Conversion conv;
    CFText text;
};

// One control byte with the commands expected between the runs on either side of it. An empty list
// still means that the byte splits the text in two.
struct ControlCase {
    uint8_t code;
    Lines plain;  // without flow breaks
    Lines flow;   // with flow breaks
};

TEST_F(TextImportTest, EachControlByteGivesItsCommandsAndSplitsTheRun) {
    const ControlCase cases[] = {
        {1, {"PARA"}, {"PARA", "SETPROP 414 1"}},
        {2, {}, {}},  // the chain (empty here), with force
        {3, {"TAB"}, {"TAB"}},
        {4, {}, {"BREAK 34 7"}},
        {5, {"BREAK 7"}, {"BREAK 7"}},
        {6, {"HARDSPACE"}, {"HARDSPACE"}},
        {7, {}, {"BREAK 34 37"}},
        {8, {"BREAK 37"}, {"BREAK 37"}},
        {9, {}, {}},
        {10, {"BREAK 43"}, {"BREAK 43"}},
        {11, {}, {}},
        {12, {"BREAK 38"}, {"BREAK 38"}},
        {13, {}, {"BREAK 34 43"}},
    };
    // One stream serves all 26 sends, 13 codes with flow breaks off and then on, so a state left
    // over from one send would show in the next. Code 12 directly after code 11 relies on this: it
    // gives its BREAK 38 only if the effect of 11 ended with its own flush.
    for (int16_t flow = 0; flow <= 1; ++flow) {
        conv.bb->SetFlowBreaks(flow);
        for (const ControlCase& c : cases) {
            conv.host.ClearTrace();
            AddString("ab");
            text.Add(&c.code, 1);
            AddString("cd");
            text.Send();
            Lines expected = {Text("ab")};
            // Code 4, for example, expects nothing between "ab" and "cd" when flow is 0, and BREAK
            // 34 7 when flow is 1.
            const Lines& middle = flow ? c.flow : c.plain;
            expected.insert(expected.end(), middle.begin(), middle.end());
            expected.push_back(Text("cd"));
            EXPECT_EQ(Trace(), expected) << "code " << int(c.code) << " flow " << flow;
            EXPECT_EQ(text.cPosition, 0);
        }
    }
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(TextImportTest, ParaStreamEndStopsControlsForTheRestOfTheFlush) {
    // The first 3 comes before the 11 and gives its TAB. The 3, 1 and 8 after it give no command
    // but still end a run, which is why "b" and "c" arrive apart. The second flush shows that a 3
    // acts again once a new flush begins.
    const uint8_t bytes[] = {'a', 3, 11, 'b', 3, 1, 'c', 8};
    text.Add(bytes, sizeof bytes);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{Text("a"), "TAB", Text("b"), Text("c")}));
    conv.host.ClearTrace();
    const uint8_t tab = 3;
    text.Add(&tab, 1);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{"TAB"}));
}

TEST_F(TextImportTest, TextBytesAreFourteenToTwoFiftyFive) {
    // The 13 at each end is the highest control and must stay out of the run; with flow breaks off
    // it gives no command. The values from 0x80 up need an unsigned comparison, since as signed
    // characters they would be negative and fall below 14.
    const uint8_t bytes[] = {13, 14, 'x', 0x7F, 0x80, 0xE9, 0xFF, 13};
    text.Add(bytes, sizeof bytes);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{"TEXT \"\\x0Ex\\x7F\\x80\\xE9\\xFF\""}));
}

TEST_F(TextImportTest, ParaBeginForcesTheChainAtItsPlace) {
    TestNode* indent = static_cast<TestNode*>(text.GetObject(0x1, nullptr));
    TestNode* font = static_cast<TestNode*>(text.GetObject(0x4, nullptr));
    // With revert off and no change marked, neither node has anything to send, so whatever appears
    // later comes from a 2 in the text or from SetChangeOn.
    for (TestNode* n : {indent, font}) n->SetRevertToStyle(0);
    text.Send();  // neither changed: nothing
    EXPECT_TRUE(Trace().empty());

    // A leading 2: the chain once with force, the byte not acted on again.
    const uint8_t bytes[] = {2, 'x', 2, 'y'};
    // Each 2 sends node 0x1 although it is unchanged, and does so between the runs, where the byte
    // stands. Node 0x4 does not appear: the force does not reach every kind of node.
    text.Add(bytes, sizeof bytes);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{Sent(0x1), Text("x"), Sent(0x1), Text("y")}));

    conv.host.ClearTrace();
    // A changed node goes out ahead of the text without any 2. Node 0x1 stays silent here, so the
    // force from the earlier flush has not lasted.
    font->SetChangeOn();
    AddString("z");
    text.Send();
    EXPECT_EQ(Trace(), (Lines{Sent(0x4), Text("z")}));
}

TEST_F(TextImportTest, SendOnAnEmptyBufferStillSendsTheChain) {
    TestNode* font = static_cast<TestNode*>(text.GetObject(0x4, nullptr));
    // A change with no text after it must still reach the host, so Send may not return early when
    // the position is 0.
    font->SetChangeOn();
    font->SetRevertToStyle(0);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{Sent(0x4)}));
}

TEST_F(TextImportTest, FullBufferIsOneRunAndTheNextByteFlushesFirst) {
    // Filling to exactly kBufferSize sends nothing; the position then equals the capacity, one
    // past the last valid index. Add therefore has to check for room before it stores the next
    // byte.
    for (uint16_t i = 0; i < CFText::kBufferSize; ++i) AddString("a");
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(text.cPosition, CFText::kBufferSize);
    // The order is flush, then store: the full run goes out without the "b", which lands at index
    // 0 and leaves the position at 1.
    AddString("b");
    EXPECT_EQ(RunLengths(), (std::vector<size_t>{CFText::kBufferSize}));
    EXPECT_EQ(text.cPosition, 1);
    EXPECT_EQ(text.cpTextBuf[0], 'b');
}

// Add takes many bytes as it takes them one by one: a run is sent only
// when the buffer is full and a byte that is kept comes, so the runs are
// those of adding byte by byte whatever the fill level and the NULs.
TEST_F(TextImportTest, AddOfManySendsTheRunsOfAddingByteByByte) {
    // The fill level, the added bytes, the lengths of the runs that Add itself sends, and the
    // position it leaves. What remains in the buffer is sent only by the later Send.
    struct Case {
        const char* name;
        uint16_t fill;  // bytes in the buffer before
        std::string bytes;
        std::vector<size_t> runs;  // sent by the add itself
        uint16_t position;         // after it
    };
    const uint16_t full = CFText::kBufferSize;
    // Built by count, because a string made from a "\0" literal would stop at the terminator and
    // be empty.
    const std::string nul(1, '\0');
    // In the boundary case the buffer holds full - 1 bytes: "a" fills it, the two NULs are dropped
    // without a flush, "b" sends the full run, and "b" and "c" leave the position at 2. The
    // 5000-byte case has 5010 bytes in all, so its two runs and its remainder hold only for a
    // capacity from 1670 to 2504.
    const Case cases[] = {
        {"into an empty buffer", 0, "abc", {}, 3},
        {"up to full exactly", 0, std::string(full, 'a'), {}, full},
        {"one past full", 0, std::string(full + 1u, 'a'), {full}, 1},
        {"onto a nearly full buffer", static_cast<uint16_t>(full - 2), "xyz", {full}, 1},
        {"a NUL on a full buffer sends nothing", full, nul, {}, full},
        {"NULs then a byte on a full buffer", full, nul + nul + "q", {full}, 1},
        {"NULs across the boundary", static_cast<uint16_t>(full - 1), "a" + nul + nul + "bc", {full}, 2},
        {"more than two buffers", 10, std::string(5000, 'r'), {full, full}, 10 + 5000 - 2 * full},
        {"only NULs", 5, nul + nul + nul, {}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lines sent[2];  // the add's and the flush's commands, each way
        for (int byByte = 0; byByte <= 1; ++byByte) {
            for (uint16_t i = 0; i < c.fill; ++i) AddString("f");
            // Cleared after the fill, so that RunLengths counts only what the add sends. The fill
            // never exceeds the capacity and so sends nothing itself.
            conv.host.ClearTrace();
            const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
            if (byByte) {
                for (size_t i = 0; i < c.bytes.size(); ++i) text.Add(&bytes[i], 1);
            } else {
                text.Add(bytes, static_cast<uint32_t>(c.bytes.size()));
            }
            EXPECT_EQ(RunLengths(), c.runs) << "byte by byte " << byByte;
            EXPECT_EQ(text.cPosition, c.position) << "byte by byte " << byByte;
            // Empties the buffer, so the second pass starts from the same fill as the first, and
            // adds the remainder to the trace for the comparison below.
            text.Send();
            sent[byByte] = Trace();
            conv.host.ClearTrace();
        }
        // Compares the whole traces. The length checks alone would miss bytes that were swapped or
        // repeated within a run.
        EXPECT_EQ(sent[0], sent[1]);
    }
}

// Where the buffer is sent is not what the host keeps: adds of any size,
// onto any fill, reach the document whole and in order.
TEST(TextStreamModel, AddsAroundTheBufferCapacityReachTheDocumentWhole) {
    const size_t full = CFText::kBufferSize;
    // Letters that cycle, so that a run lost, doubled or moved shows.
    auto letters = [](size_t n, char from) {
        // The alphabet wraps after z: three letters from 'y' give "yza".
        std::string s;
        for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (from - 'a' + i) % 26);
        return s;
    };
    struct Case {
        const char* name;
        std::vector<std::string> adds;
    };
    // In the first case 3 + (full - 3) bytes fill the buffer exactly, so the paragraph end added
    // afterwards is the byte that finds it full. In the second, the last letter is that byte.
    const Case cases[] = {
        {"filling the buffer exactly", {"ABC", letters(full - 3, 'a')}},
        {"one byte past the capacity", {"ABC", letters(full - 2, 'a')}},
        {"one add of more than two buffers", {"0123456789", letters(5000, 'q')}},
        {"a full buffer, then one byte", {letters(full, 'c'), "Z"}},
        {"many adds across several buffers", {letters(1500, 'a'), letters(1500, 'k'), letters(1500, 'u')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case, so TextView shows the text of this case alone.
        qphost::Host host;
        std::string want;
        // The lambda adds the pieces and builds want from the same strings, so the expected text
        // cannot drift from what was added.
        const std::vector<std::string> failures = modeltest::ImportMainBody(host, [&](CFText* text) {
            for (const std::string& s : c.adds) {
                text->Add(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint32_t>(s.size()));
                want += s;
            }
            const uint8_t paraEnd = PARA_END;
            text->Add(&paraEnd, 1);
        });
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(failures.empty()) << failures.front();
        EXPECT_EQ(host.TextView(), want + "\n");
    }
}

TEST_F(TextImportTest, NulBytesAreDropped) {
    AddString("a");
    const uint8_t nul = 0;
    text.Add(&nul, 1);
    // NULs are dropped between and after kept bytes, and in a one-byte add too, so the position
    // counts three kept bytes out of six added.
    const uint8_t bytes[] = {'b', 0, 'c', 0};
    text.Add(bytes, sizeof bytes);
    EXPECT_EQ(text.cPosition, 3);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{Text("abc")}));
}

TEST_F(TextImportTest, NulPutIntoTheBufferDirectlyDoesNotHang) {
    const uint8_t bytes[] = {'a', 'b', 'c'};
    text.Add(bytes, sizeof bytes);
    // Writes past Add, which would have dropped the zero. Send must still step over it: the zero
    // ends the run "a", gives no command, and "c" follows as a run of its own.
    text.cpTextBuf[1] = 0;
    text.Send();
    EXPECT_EQ(Trace(), (Lines{Text("a"), Text("c")}));
}

TEST_F(TextImportTest, WithoutABufferAddIsANoOpAndSendSendsTheChain) {
    // The failure is set around the constructor alone. The ASSERT below ends the test if a buffer
    // was made after all, since the rest would then check an ordinary stream.
    W16_FailAllocationAfter(1);
    CFText broken(CFText::kMainBody);
    W16_FailAllocationAfter(0);
    ASSERT_FALSE(broken.HasBuffer());
    const uint8_t byte = 'a';
    broken.Add(&byte, 1);
    const uint8_t bytes[] = {'b', 'c'};
    broken.Add(bytes, 2);
    EXPECT_EQ(broken.cPosition, 0);
    TestNode* font = static_cast<TestNode*>(broken.GetObject(0x4, nullptr));
    font->SetChangeOn();
    font->SetRevertToStyle(0);
    broken.Send();
    EXPECT_EQ(Trace(), (Lines{Sent(0x4)}));
}

// Text waiting in the buffer comes before the operation in the document, so it has to be sent
// first or the command would land ahead of it.
TEST_F(TextImportTest, OperationsThatSendFlushFirst) {
    struct Case {
        void (*op)(CFText&);
        Lines after;
    };
    // Static, so that the lambda can name it without a capture; a lambda with a capture would not
    // convert to the plain function pointer in Case.
    static const uint8_t kName[] = "Table1";
    // A null name embeds nothing and an unknown revision type sets no property, yet both still
    // flush "ab". The unknown type also keeps its SELECT and DESELECT paired.
    const Case cases[] = {
        {[](CFText& t) { t.SendTabToPro(); }, {"TAB"}},
        {[](CFText& t) { t.SendHardSpaceToPro(); }, {"HARDSPACE"}},
        {[](CFText& t) { t.SendBreakToPro(7, 0); }, {"BREAK 7"}},
        {[](CFText& t) { t.SendBreakToPro(34, 43); }, {"BREAK 34 43"}},
        {[](CFText& t) { t.EmbedString(kName); }, {"EMBED \"Table1\""}},
        {[](CFText& t) { t.EmbedString(nullptr); }, {}},
        {[](CFText& t) { t.GoToEnd(18); }, {"GOTOEND 18"}},
        {[](CFText& t) { t.SendRevisionMark(REV_TYPE_NONE); }, {"SELECT 196", "  SETPROP 141 0", "  DESELECT"}},
        {[](CFText& t) { t.SendRevisionMark(REV_TYPE_INSERTION); }, {"SELECT 196", "  SETPROP 141 1", "  DESELECT"}},
        {[](CFText& t) { t.SendRevisionMark(REV_TYPE_DELETION); }, {"SELECT 196", "  SETPROP 141 2", "  DESELECT"}},
        {[](CFText& t) { t.SendRevisionMark(static_cast<rev_type>(3)); }, {"SELECT 196", "  DESELECT"}},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        AddString("ab");
        c.op(text);
        Lines expected = {Text("ab")};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(Trace(), expected);
    }
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(TextImportTest, BulletStreamSendsItsHideLevelsOnEveryFlush) {
    CFText bullet(CFText::kBullet);
    // The two levels, joined by OR, reach the host as the single property value 12. No text was
    // added, so the command does not depend on there being a run.
    bullet.cHideLevels = CFText::L2 | CFText::L3;
    bullet.Send();
    EXPECT_EQ(Trace(), (Lines{"SELECT 463", "  SETPROP 113 12", "  DESELECT"}));
}

// An inline item that records its send and its deletion.
class TestItem : public CFChange {
public:
    // The counters belong to the test and are reached through pointers, because the item may
    // already be deleted when they are read.
    TestItem(token_type token, int* sent, int* deleted) : cToken(token), cSent(sent), cDeleted(deleted) {}
    ~TestItem() override { ++*cDeleted; }
    token_type WhatIsIt() override { return cToken; }
    using CFChange::Send;
    // Overriding this one overload would hide the others in CFChange, hence the using declaration
    // above it.
    unsigned char* Send() override {
        ++*cSent;
        return nullptr;
    }
    token_type cToken;
    int* cSent;
    int* cDeleted;
};

TEST_F(TextImportTest, SendItemFlushesSendsAndDeletes) {
    struct Case {
        token_type token;
        CFText::mark_type mark;
        int sent, deleted;
    };
    // The first five kinds are sent once and deleted. TEXT is deleted without being sent. An item
    // that opens a mark is neither sent nor deleted, and the same kind with MARK_END is deleted
    // unsent.
    const Case cases[] = {
        {PAGE_NUMBER, CFText::MARK_STARTANDEND, 1, 1},
        {OUTLINE_NUMBER, CFText::MARK_STARTANDEND, 1, 1},
        {UNICODE_CHAR, CFText::MARK_STARTANDEND, 1, 1},
        {SPECIAL_TAB, CFText::MARK_STARTANDEND, 1, 1},
        {DOC_VARIABLE, CFText::MARK_STARTANDEND, 1, 1},
        {TEXT, CFText::MARK_STARTANDEND, 0, 1},
        {POWER_FIELD, CFText::MARK_START, 0, 0},  // kept to end the mark
        {DDE_MARK, CFText::MARK_START, 0, 0},
        {POWER_FIELD, CFText::MARK_END, 0, 1},
    };
    for (const Case& c : cases) {
        int sent = 0, deleted = 0;
        // Must come from new, as Send deletes the item in most of these cases. After the call only
        // the counters and c may be used, not item.
        auto* item = new TestItem(c.token, &sent, &deleted);
        conv.host.ClearTrace();
        AddString("ab");
        text.Send(item, c.mark);
        EXPECT_EQ(Trace(), (Lines{Text("ab")})) << int(c.token);
        EXPECT_EQ(sent, c.sent) << int(c.token);
        EXPECT_EQ(deleted, c.deleted) << int(c.token);
        // An item that opened a mark still belongs to the caller, so it is freed here.
        if (!deleted) delete item;
    }
    // A null item has to be accepted; getting past the call is the whole check.
    text.Send(nullptr, CFText::MARK_STARTANDEND);
}

TEST_F(TextImportTest, GetObjectMakesOneNodePerKind) {
    // The flag word holds one bit for each kind in the chain. ObjectExists only looks, while
    // GetObject adds a missing kind; for 0x20 and 0x400 it returns null and leaves the word at
    // 0x4.
    CFChangeNode* first = text.GetObject(0x4, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(text.GetObject(0x4, nullptr), first);
    EXPECT_EQ(text.cChangeChain.cChangeFlag, 0x4u);
    EXPECT_EQ(text.cChangeChain.First()->cnext, nullptr);
    EXPECT_EQ(text.ObjectExists(0x4), first);
    EXPECT_EQ(text.ObjectExists(0x8), nullptr);
    EXPECT_EQ(text.cChangeChain.cChangeFlag, 0x4u);
    EXPECT_EQ(text.GetObject(0x20, nullptr), nullptr);
    EXPECT_EQ(text.GetObject(0x400, nullptr), nullptr);
    EXPECT_EQ(text.cChangeChain.cChangeFlag, 0x4u);
}

TEST_F(TextImportTest, AddObjectToChainClearsLinksAndSetsTheFlag) {
    auto* node = new TestNode(0x8, false);
    // A node that kept this link to itself would make a walk along the chain endless.
    node->cnext = node;  // stale link
    text.AddObjectToChain(node);
    text.AddObjectToChain(nullptr);
    EXPECT_EQ(node->cnext, nullptr);
    EXPECT_EQ(text.ObjectExists(0x8), node);
}

TEST_F(TextImportTest, CopyChainThenTheFirstFlushSendsEveryNodeInFull) {
    CFText parent(CFText::kMainBody);
    auto* pfont = static_cast<TestNode*>(parent.GetObject(0x4, nullptr));
    pfont->value = 5;
    pfont->SetRevertToStyle(0);
    static_cast<TestNode*>(parent.GetObject(0x1, nullptr))->SetRevertToStyle(0);
    auto* own = static_cast<TestNode*>(text.GetObject(0x4, nullptr));
    // Differs from the parent's 5, so an overwritten node would be noticed.
    own->value = 9;
    own->SetRevertToStyle(0);

    // Only 0x1 is missing here, so the flags become 0x4 | 0x1 = 0x5, and the new node follows the
    // stream's own. The next flush sends both in full, including the node that was already there;
    // the one after sends nothing.
    text.CopyChain(&parent.cChangeChain);
    EXPECT_EQ(text.ObjectExists(0x4), own);  // a kind already there is left alone
    EXPECT_EQ(own->value, 9);
    EXPECT_EQ(text.cChangeChain.cChangeFlag, 0x5u);
    text.Send();
    EXPECT_EQ(Trace(), (Lines{SentAll(0x4), SentAll(0x1)}));
    conv.host.ClearTrace();
    text.Send();
    EXPECT_TRUE(Trace().empty());
    // A null chain must not ask for another full send.
    text.CopyChain(nullptr);
    EXPECT_EQ(text.cChangeChain.cbForceSend, 0);
}

TEST_F(TextImportTest, ContentNameCopiedOrTakenOver) {
    uint8_t name[] = "Text9";
    text.SetContentName(name, 1);
    ASSERT_NE(text.cpContentName, nullptr);
    EXPECT_NE(text.cpContentName, name);
    EXPECT_STREQ(reinterpret_cast<char*>(text.cpContentName), "Text9");
    // With 0 the stream keeps this very pointer, so it needs an allocated string; the local array
    // may only be passed with 1.
    uint8_t* owned = QpStrDup(name);
    text.SetContentName(owned, 0);
    EXPECT_EQ(text.cpContentName, owned);
    // An empty name counts as no name and is stored as null, whether it is handed over or copied.
    text.SetContentName(QpStrDup(reinterpret_cast<const uint8_t*>("")), 0);
    EXPECT_EQ(text.cpContentName, nullptr);
    text.SetContentName(nullptr, 1);
    EXPECT_EQ(text.cpContentName, nullptr);
    text.SetDivisionName(name);
    EXPECT_STREQ(reinterpret_cast<char*>(text.cpDivisionName), "Text9");
    text.SetDivisionName(reinterpret_cast<const uint8_t*>(""));
    EXPECT_EQ(text.cpDivisionName, nullptr);
}

// A stream's own name handed back to it (copied or not) is kept, never
// freed first and read after; names that follow, shorter or longer, are
// each the stream's exact copy.
TEST_F(TextImportTest, ContentNameGivenItsOwnNameOrTheNext) {
    uint8_t first[] = "Text1234";
    text.SetContentName(first, 1);
    text.SetContentName(text.cpContentName, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(text.cpContentName), "Text1234");
    uint8_t* own = text.cpContentName;
    text.SetContentName(own, 0);
    EXPECT_EQ(text.cpContentName, own);
    EXPECT_STREQ(reinterpret_cast<char*>(text.cpContentName), "Text1234");
    // The source lies inside the name being replaced, so the copy must be made before the old name
    // is released. Offset 4 in "Text1234" leaves "1234".
    text.SetContentName(text.cpContentName + 4, 1);  // a tail of its own name
    EXPECT_STREQ(reinterpret_cast<char*>(text.cpContentName), "1234");

    // The lengths run 5, 6, 1, 13 and 6, so both growing and shrinking are covered, and no tail of
    // a longer name may remain.
    for (const char* name : {"Text9", "Text10", "T", "Text123456789", "Text99"}) {
        std::string copy = name;
        text.SetContentName(reinterpret_cast<uint8_t*>(&copy[0]), 1);
        copy.assign(copy.size(), 'x');  // the stream holds its own copy
        EXPECT_STREQ(reinterpret_cast<char*>(text.cpContentName), name);
    }
    uint8_t empty[] = "";
    text.SetContentName(empty, 1);
    EXPECT_EQ(text.cpContentName, nullptr);
}

TEST_F(TextImportTest, MainBodyTextMarksTheBlackBox) {
    conv.bb->cpMainContent = QpStrDup(reinterpret_cast<const uint8_t*>("Text1"));
    uint8_t other[] = "Text2";
    // The stream was constructed as kMainBody, yet it is not the main body under this name: what
    // decides is whether its content name matches cpMainContent.
    text.SetContentName(other, 1);
    AddString("a");
    text.Send();
    EXPECT_FALSE(text.IsMainBody());
    EXPECT_EQ(conv.bb->cbTextHasBeenSent, 0);
    // The stream takes a copy, so the two pointers differ and the match has to be made on the
    // characters.
    text.SetContentName(conv.bb->cpMainContent, 1);
    EXPECT_TRUE(text.IsMainBody());
    const uint8_t paraEnd = 1;
    text.Add(&paraEnd, 1);
    text.Send();
    EXPECT_EQ(conv.bb->cbTextHasBeenSent, 0);  // a control is not text
    AddString("b");
    text.Send();
    EXPECT_EQ(conv.bb->cbTextHasBeenSent, 1);
}

TEST(TextLayoutTest, StreamsWithALayout) {
    struct Case {
        uint8_t type;
        int16_t without, with;
    };
    const Case cases[] = {{1, 0, 1},  {9, 1, 1},  {10, 1, 1}, {11, 1, 1}, {13, 1, 1}, {14, 1, 1},
                          {15, 1, 1}, {17, 0, 0}, {22, 1, 1}, {24, 1, 1}, {30, 0, 0}, {31, 0, 0}};
    bbfake::Conversion conv(522, 1, false);
    for (const Case& c : cases) {
        CFText t(c.type);
        // Only type 1 depends on the argument; the other types answer the same for 0 and 1.
        // GetLayout is checked after both calls and is still null for type 1, so asking with 1
        // creates no layout.
        EXPECT_EQ(t.StreamHasLayout(0), c.without) << int(c.type);
        EXPECT_EQ(t.StreamHasLayout(1), c.with) << int(c.type);
        // Headers, footers, frames and cells have their layout from the start.
        EXPECT_EQ(t.GetLayout() != nullptr, c.without == 1) << int(c.type);
    }
}

}  // namespace
