// Demand loading: the entry points in-process on the fake host with a
// scripted filter that appends to the main body, and the black box's
// selection of the demand-load text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/bb_registry.h"
#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/globals.h"
#include "blackbox/wire/entry_points.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/test_hooks.h"

extern "C" {
int16_t OPENIMPORTFILTER(uint32_t ignored, uint16_t* window, uint16_t paramBlock);
int16_t CLOSEIMPORTFILTER(void);
int16_t IMPORTDATA(uint32_t blackBox);
int16_t GETMISSINGOBJECT(const char* rootContent, uint32_t blackBox, uint16_t flags, const char* division,
                         uint32_t ignored);
int16_t CLOSEIMPORT(uint32_t blackBox);
}

using Lines = std::vector<std::string>;

namespace {

const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// What the scripted filter does and saw.
struct Script {
    // In this script 0 stands for a part delivered with more to come and 3 for the end of the
    // document; the tests use 5 and 6 as errors.
    std::vector<int16_t> missing;  // results of BlackBoxGetMissingObject in order, then 3
    size_t missingAt = 0;
    int startCalls = 0;
    bool startMainBody = true;     // BlackBoxStartImport writes the main body
    uint16_t noteStreams = 0;      // cBlackBoxDemandLoad while a part is delivered
    std::vector<int> depths;       // selection depth as each part is delivered
    std::vector<std::string> roots;  // root content in force then
};

Script gScript;
// The hooks are plain functions with no fixture to hand, so they reach the running test's host
// through this pointer. SetUp sets it and TearDown clears it.
bbfake::FakeHost* gHost = nullptr;
int gFilterState = 0;

int16_t HookIsMyFile(CFBlackBox* bb) {
    bb->SetFilterState(&gFilterState);
    return 0;
}

// The first part: the main body, written through a text stream that stays
// selected for demand loading.
int16_t HookStart(CFBlackBox* bb) {
    ++gScript.startCalls;
    if (!gScript.startMainBody) return 0;
    CFText* body = bb->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
    if (!body) return 9;
    body->Add(U("first part"), 10);
    body->Send();
    bb->EndTextStream();
    return 0;
}

// A missing part: appended to the text the entry point selected.
int16_t HookMissing(CFBlackBox* bb) {
    // Depth and root content are noted before LoadText, so they show what the entry point had set
    // up rather than an effect of the load.
    gScript.depths.push_back(gHost->Depth());
    gScript.roots.push_back(Str(bb->GetRootContent()));
    bb->cBlackBoxDemandLoad = gScript.noteStreams;
    // n is the index of this call's result while the text counts from 1: the second scripted call
    // has n = 1 and loads "part 2". Once the script is used up the answer is 3 and missingAt stays
    // put, so missingAt counts scripted results handed out, not calls.
    const size_t n = gScript.missingAt;
    bb->LoadText(U(("part " + std::to_string(n + 1)).c_str()));
    return n < gScript.missing.size() ? gScript.missing[gScript.missingAt++] : 3;
}

// The depth after each line of the trace; never negative.
std::vector<int> Depths(const Lines& trace) {
    std::vector<int> out;
    int depth = 0;
    for (const std::string& line : trace) {
        // Lines are indented by depth, so the verb starts at the first non-blank; a line of blanks
        // alone would make substr throw. rfind at position 0 is a prefix test, which keeps
        // DESELECT from counting as SELECT. SELECT, SELECT, DESELECT, DESELECT gives 1, 2, 1, 0.
        const std::string verb = line.substr(line.find_first_not_of(' '));
        if (verb.rfind("SELECT", 0) == 0) ++depth;
        if (verb.rfind("DESELECT", 0) == 0) --depth;
        out.push_back(depth);
    }
    return out;
}

// The whole command has to match once the indentation is gone: "SELECT 18" alone does not find a
// line that also names the text. Depth and position are ignored, so tests that care about them
// index the trace.
bool Contains(const Lines& trace, const std::string& command) {
    for (const std::string& line : trace)
        if (line.substr(line.find_first_not_of(' ')) == command) return true;
    return false;
}

class DemandLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        gScript = Script();
        gHost = &host;
        testhooks::Reset();
        testhooks::Hooks& h = testhooks::Current();
        h.isMyFile = HookIsMyFile;
        h.blackBoxStartImport = HookStart;
        h.blackBoxGetMissingObject = HookMissing;
        host.SetWordProperty(84, 522);
        params = host.MakeParamBlock({1, 3, 0, 0});  // room for the black-box record
        // The hooks are installed by now, so calls made while opening already reach the script. A
        // failed assertion in SetUp skips the test body but not TearDown, hence the check of
        // BLACKBOX there.
        ASSERT_EQ(OPENIMPORTFILTER(0, &window, params), 0);
        id = bbregistry::IdOf(BLACKBOX);
        ASSERT_NE(id, 0u);
        // Drops what opening left in the trace; SelectAndDeselectPairUp compares the full trace
        // without clearing it first.
        host.ClearTrace();
    }
    void TearDown() override {
        if (BLACKBOX) {
            EXPECT_EQ(CLOSEIMPORT(id), 0);
        }
        CLOSEIMPORTFILTER();
        // Read after both close calls, so whatever they release is gone, and before params is
        // freed, so the expected 0 does not include that block.
        EXPECT_EQ(host.LiveAllocations(), 0u);
        GlobalFree(params);
        // The hooks go before the pointer is cleared, because HookMissing dereferences gHost.
        testhooks::Reset();
        gHost = nullptr;
    }

    // Runs one entry point and checks that it left no level selected, by
    // the trace as well as by the host's count.
    template <class Call>
    int16_t Balanced(const char* what, Call call) {
        // Clearing first means the trace left behind belongs to this one call, and the tests go on
        // to inspect it. The checks below don't abort, so the result is still returned.
        host.ClearTrace();
        const int16_t r = call();
        const std::vector<int> depths = Depths(host.Trace());
        for (int d : depths) EXPECT_GE(d, 0) << what << "\n" << host.TraceText();
        // An empty trace passes: after the end of the document the entry point selects nothing.
        EXPECT_TRUE(depths.empty() || depths.back() == 0) << what << "\n" << host.TraceText();
        EXPECT_EQ(host.Depth(), 0) << what;
        EXPECT_EQ(host.Errors(), 0) << what;
        EXPECT_EQ(BLACKBOX->cbTextSelected, 0) << what;
        return r;
    }
    int16_t ImportData() {
        return Balanced("IMPORTDATA", [&] { return IMPORTDATA(id); });
    }
    int16_t Missing(const char* root, const char* division, uint16_t flags = 0) {
        return Balanced(division, [&] { return GETMISSINGOBJECT(root, id, flags, division, 0); });
    }

    bbfake::FakeHost host;
    uint16_t window = 0x55;
    HGLOBAL params = 0;
    uint32_t id = 0;
};

TEST_F(DemandLoadTest, TwoMissingDivisionsThenTheEnd) {
    gScript.missing = {0, 0, 3};

    EXPECT_EQ(ImportData(), 1);
    EXPECT_EQ(gScript.startCalls, 1);
    EXPECT_EQ(gScript.missingAt, 0u) << "demand loading is in force after the first part";
    // HookStart passes no name for the stream, so the name is read back from the black box before
    // it is looked for in the trace.
    const std::string body = Str(BLACKBOX->GetRootContent());
    EXPECT_TRUE(Contains(host.Trace(), "SELECT 18 \"" + body + "\"")) << host.TraceText();
    EXPECT_TRUE(Contains(host.Trace(), "TEXT \"first part\""));
    EXPECT_TRUE(Contains(host.Trace(), "SETPROP 306 1")) << "the main body is released";

    for (const char* division : {"Division 1", "Division 2"}) {
        EXPECT_EQ(Missing("Body", division), 1) << division;
        // Base foundry by division (2, 522, 84), then foundry and text.
        EXPECT_EQ(host.Trace().at(1), std::string("  SELECT 522 \"") + division + "\"");
        EXPECT_EQ(host.Trace().at(3), "      SELECT 84");
        EXPECT_EQ(host.Trace().at(4), "        SELECT 18 \"Body\"");
        EXPECT_TRUE(Contains(host.Trace(), "VERB71 306 306"));
        EXPECT_TRUE(Contains(host.Trace(), "SETPROP 306 0"));
        EXPECT_TRUE(Contains(host.Trace(), "SETPROP 306 1"));
    }
    EXPECT_EQ(gScript.missingAt, 2u);
    EXPECT_EQ(gScript.depths, (std::vector<int>{5, 5})) << "each part goes into the selected text";
    EXPECT_EQ(gScript.roots, (Lines{"Body", "Body"}));
    // The trace now holds the second call alone, so "part 1" would not be found here.
    EXPECT_TRUE(Contains(host.Trace(), "TEXT \"part 2\""));

    EXPECT_EQ(Missing("Body", "Division 3"), 2) << "the last division ends the document";
    EXPECT_TRUE(BLACKBOX->IsEndOfFile());
    EXPECT_EQ(Missing("Body", "Division 4"), 2);
    EXPECT_TRUE(host.Trace().empty()) << "after the end nothing is selected";
    // A further call of the hook would leave missingAt at 3 as well, so it is the empty trace
    // above that shows no part was loaded for Division 4.
    EXPECT_EQ(gScript.missingAt, 3u);
}

TEST_F(DemandLoadTest, LoopsThatDoNotComeIntoForceStillReleaseTheText) {
    struct Case {
        const char* name;
        uint16_t flags;
        uint16_t noteStreams;
        std::vector<int16_t> missing;
        int16_t expected;
        size_t calls;
    };
    // In the first test a 0 from the filter sends the entry point back with 1 after one part. With
    // the last-object flag or an open note stream it asks again within the same call: {0, 0, 3}
    // takes three calls and returns 2, {0, 6} stops at the error and returns 0.
    const Case cases[] = {
        {"last object", kMissingObjectLast, 0, {0, 0, 3}, 2, 3},
        {"last object error", kMissingObjectLast, 0, {0, 6}, 0, 2},
        {"note stream open", 0, 1, {0, 3}, 2, 2},
        {"error", 0, 0, {5}, 0, 1},
    };
    for (const Case& c : cases) {
        gScript.missing = c.missing;
        gScript.missingAt = 0;
        gScript.noteStreams = c.noteStreams;
        // Each case may leave the document ended, and then the next call would return 2 without
        // selecting anything. Engine demand loading is switched on again so that the cases start
        // alike.
        BLACKBOX->SetEndOfFile(0);
        BLACKBOX->GetFiltInfo()->SetEngineDemandLoad(1);
        EXPECT_EQ(Missing("Body", "Division 1", c.flags), c.expected) << c.name;
        EXPECT_EQ(gScript.missingAt, c.calls) << c.name;
        EXPECT_TRUE(Contains(host.Trace(), "SETPROP 306 1")) << c.name;
        // The hook stored the case's count here; it must not reach the next case or the closing
        // calls in TearDown.
        BLACKBOX->cBlackBoxDemandLoad = 0;
    }
}

TEST_F(DemandLoadTest, ImportDataWithoutAMainBodyStaysBalanced) {
    gScript.startMainBody = false;
    EXPECT_EQ(ImportData(), 1);
    // No content yet: releasing it sends nothing into the host.
    EXPECT_FALSE(Contains(host.Trace(), "SETPROP 306 1")) << host.TraceText();

    BLACKBOX->SetRootContent(U("Body"));
    EXPECT_EQ(ImportData(), 1);
    // Two outer selections and their two deselections are cut off, leaving the three lines for the
    // text. The iterators come from separate Trace() calls, so Trace() has to return a reference
    // to one container.
    EXPECT_EQ(Lines(host.Trace().begin() + 2, host.Trace().end() - 2),
              (Lines{"    SELECT 18 \"Body\"", "      SETPROP 306 1", "      DESELECT"}))
        << host.TraceText();
}

TEST_F(DemandLoadTest, SetRootContentRenamesTheCurrentStream) {
    CFBlackBox* bb = BLACKBOX;
    bb->SetRootContent(U("Root"));
    EXPECT_EQ(Str(bb->GetRootContent()), "Root");
    CFText* stream = bb->AllocateCurrentTextStream(CFText::kMainBody);
    ASSERT_NE(stream, nullptr);
    bb->SetRootContent(U("Other"));
    EXPECT_EQ(Str(stream->cpContentName), "Other");
    EXPECT_NE(stream->cpContentName, bb->GetRootContent()) << "the stream has its own copy";
    // An empty name clears the root content and the stream's copy to null instead of storing an
    // empty string.
    bb->SetRootContent(U(""));
    EXPECT_EQ(bb->GetRootContent(), nullptr);
    EXPECT_EQ(stream->cpContentName, nullptr);
    // The stream was allocated by hand, so it is deleted before TearDown counts live allocations.
    bb->DeleteCurrentTextStream();
}

TEST_F(DemandLoadTest, SelectAndDeselectPairUp) {
    CFBlackBox* bb = BLACKBOX;
    bb->SetRootContent(U("Root"));
    bb->SetFlowBreaks(1);
    bb->SelectDemandLoadText();
    bb->SelectDemandLoadText();  // once selected, not again
    EXPECT_EQ(host.Trace(), (Lines{"SELECT 84", "  SELECT 18 \"Root\"", "    VERB71 306 306", "    SETPROP 306 0",
                                   "    SETPROP 414 1", "    SETPROP 234 0"}));
    // A flag rather than a count: after two selections one DeselectDemandLoadText is enough.
    EXPECT_EQ(bb->cbTextSelected, 1);
    host.ClearTrace();
    bb->DeselectDemandLoadText();
    // Properties 234 and 306, set to 0 on selection, go back to 1 in reverse order while the text
    // is still selected. Property 414 is not touched on release.
    EXPECT_EQ(host.Trace(), (Lines{"    SETPROP 234 1", "    SETPROP 306 1", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(bb->cbTextSelected, 0);
    EXPECT_EQ(host.Depth(), 0);
}

}  // namespace
