// The exported entry points, in-process on the fake host with scripted hooks.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "blackbox/bb_registry.h"
#include "blackbox/black_box.h"
#include "blackbox/globals.h"
#include "blackbox/wire/entry_points.h"
#include "filtlib/instance.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/test_hooks.h"

extern "C" {
// The paramBlock arguments are global memory handles, so their bytes can be read only between
// GlobalLock and GlobalUnlock, as Block does below.
int16_t OPENIMPORTFILTER(uint32_t ignored, uint16_t* window, uint16_t paramBlock);
int16_t GETFILTERTOKEN(void);
int16_t CLOSEIMPORTFILTER(void);
// Answers 3 when the import is finished and 1 when it stops early to load on demand; an unknown id
// gives 4.
int16_t IMPORTDATA(uint32_t blackBox);
// Uses a scale of its own: 1 for delivered with more to come, 2 for finished, 0 for an error or a
// refused id.
int16_t GETMISSINGOBJECT(const char* rootContent, uint32_t blackBox, uint16_t flags, const char* division,
                         uint32_t ignored);
int16_t CLOSEIMPORT(uint32_t blackBox);
int16_t OPENEXPORTFILTER(uint32_t ignored1, uint32_t ignored2, uint16_t* window, uint16_t paramBlock);
int16_t PROCESSFILTERTOKEN(uint32_t ignored);
int16_t CLOSEEXPORTFILTER(void);
int16_t LIBMAIN(uint16_t instance, uint16_t dataSegment, uint16_t heapSize, char* commandLine);
int16_t WEP(int16_t exitCode);
}

namespace {

// What the hooks do and what they saw.
struct HookScript {
    int16_t isMyFile = 0;
    int16_t checkExport = 0;
    // Makes the open hooks register a filter state; on import this is what gives the black box an
    // id and a record in the block.
    bool registerState = false;
    // The closing 3 that follows each list ends the loops in the entry points, so a test scripts
    // only the results it cares about.
    std::vector<int16_t> send, start, missing, parse;  // results in order, then 3
    bool pushStreamOnParse = false;
    int16_t noteStreamsOnStart = 0;  // cBlackBoxDemandLoad set by BlackBoxStartImport

    int isMyFileCalls = 0, closeMyFileCalls = 0, closeExportCalls = 0;
    size_t sendAt = 0, startAt = 0, missingAt = 0, parseAt = 0;
    std::vector<int> depths;  // selection depth at each loop-hook call
    // Compare these by address only: a black box noted here may already have been destroyed by a
    // close.
    std::vector<CFBlackBox*> seen;
};

HookScript gScript;
// Valid only between SetUp and TearDown; Saw reads the depth through it, so the loop hooks must
// not run outside a fixture test.
bbfake::FakeHost* gHost = nullptr;
// Only its address is used, as a non-null state to register.
int gFilterState = 0;

// The index moves only when a scripted result is used up, so it counts consumed results; calls
// after the list has run out return 3 and leave it unchanged.
int16_t Next(const std::vector<int16_t>& results, size_t& at) {
    return at < results.size() ? results[at++] : 3;
}

void Saw(CFBlackBox* bb) {
    gScript.seen.push_back(bb);
    gScript.depths.push_back(gHost->Depth());
}

int16_t HookIsMyFile(CFBlackBox* bb) {
    ++gScript.isMyFileCalls;
    gScript.seen.push_back(bb);
    // Registering has to happen inside this hook, because the open writes the id into the block
    // before it returns.
    if (gScript.registerState) bb->SetFilterState(&gFilterState);
    return gScript.isMyFile;
}
int16_t HookCloseMyFile(CFBlackBox* bb) {
    ++gScript.closeMyFileCalls;
    gScript.seen.push_back(bb);
    return 0;
}
int16_t HookSend(CFBlackBox* bb) {
    Saw(bb);
    return Next(gScript.send, gScript.sendAt);
}
int16_t HookStart(CFBlackBox* bb) {
    Saw(bb);
    // Set on each start, also to 0; with 1, IMPORTDATA goes on to the missing-object hook even
    // while demand loading is in force.
    bb->cBlackBoxDemandLoad = static_cast<uint16_t>(gScript.noteStreamsOnStart);
    return Next(gScript.start, gScript.startAt);
}
int16_t HookMissing(CFBlackBox* bb) {
    Saw(bb);
    return Next(gScript.missing, gScript.missingAt);
}
int16_t HookCheckExport(CFBlackBox* bb) {
    gScript.seen.push_back(bb);
    if (gScript.registerState) bb->SetFilterState(&gFilterState);
    return gScript.checkExport;
}
int16_t HookParse(CFBlackBox* bb) {
    Saw(bb);
    // Leaves one more open stream behind per call, so the results 0, 0, 3 give PROCESSFILTERTOKEN
    // three streams to end.
    if (gScript.pushStreamOnParse) bb->AllocateCurrentTextStream(24);
    return Next(gScript.parse, gScript.parseAt);
}
int16_t HookCloseExport(CFBlackBox* bb) {
    ++gScript.closeExportCalls;
    gScript.seen.push_back(bb);
    return 0;
}

// The verbs of the trace, without the indentation.
std::vector<std::string> Commands(const bbfake::FakeHost& host) {
    std::vector<std::string> out;
    // Indentation in the trace follows the selection depth and would spoil exact comparison. Each
    // line must hold a non-blank character, since substr throws on npos.
    for (const std::string& line : host.Trace()) out.push_back(line.substr(line.find_first_not_of(' ')));
    return out;
}

// An ignored record, so that the block has room for the black-box record.
const std::vector<uint8_t> kPadding = {1, 3, 0, 0};

// Two selections are open while the hook runs, which is why the tests expect a depth of 2 there
// and 0 after the call.
const std::vector<std::string> kOneFoundrySelection = {"SELECT 1", "SELECT 332", "DESELECT", "DESELECT"};

class EntryPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The script is a global and outlives a test, so the counters and results of the previous
        // one are dropped here.
        gScript = HookScript();
        gHost = &host;
        testhooks::Reset();
        testhooks::Hooks& h = testhooks::Current();
        h.isMyFile = HookIsMyFile;
        h.closeMyFile = HookCloseMyFile;
        h.sendNextTextStream = HookSend;
        h.blackBoxStartImport = HookStart;
        h.blackBoxGetMissingObject = HookMissing;
        h.checkExportFile = HookCheckExport;
        h.parseQuillpadTextStream = HookParse;
        h.closeExportFile = HookCloseExport;
        host.SetWordProperty(84, 332);
        params = host.MakeParamBlock(kPadding);
    }
    void TearDown() override {
        // Both closes are called because each ends only a conversion of its own direction and
        // returns 0 otherwise. They must come before the checks, and before gHost is cleared.
        CLOSEIMPORTFILTER();
        CLOSEEXPORTFILTER();
        EXPECT_EQ(BLACKBOX, nullptr);
        EXPECT_EQ(host.LiveAllocations(), 0u) << "host memory left: a black box was not destroyed";
        // Zero switches the scripted allocation failure off, so that it cannot reach into the next
        // test.
        W16_FailAllocationAfter(0);
        GlobalFree(params);
        testhooks::Reset();
        gHost = nullptr;
    }

    int16_t OpenImport() { return OPENIMPORTFILTER(0, &window, params); }
    int16_t OpenExport() { return OPENEXPORTFILTER(0, 0, &window, params); }
    // Opens an import whose filter registers a state; its black-box id.
    uint32_t OpenDemandLoad() {
        // Stays set for the rest of the test, so later opens register a state too.
        gScript.registerState = true;
        EXPECT_EQ(OpenImport(), 0);
        const uint32_t id = bbregistry::IdOf(BLACKBOX);
        EXPECT_NE(id, 0u);
        // Drops the commands of the open, so that a test sees only what its own calls send.
        host.ClearTrace();
        return id;
    }
    // Copies the first n bytes of the parameter block; n must not exceed the size of the block,
    // which is not checked here.
    std::vector<uint8_t> Block(size_t n) {
        std::vector<uint8_t> bytes(n);
        const uint8_t* p = static_cast<const uint8_t*>(GlobalLock(params));
        std::memcpy(bytes.data(), p, n);
        GlobalUnlock(params);
        return bytes;
    }

    bbfake::FakeHost host;
    uint16_t window = 0x77;
    // Has to hold a live handle whenever a test ends, because TearDown frees it. A test that wants
    // another block frees this one first and then stores the new handle.
    HGLOBAL params = 0;
};

// ---- import road ---------------------------------------------------------------

TEST_F(EntryPointTest, RefusedOpenLeavesNothingAndCloseSkipsTheHook) {
    // A non-zero answer goes back to the host unchanged and no black box is kept, so the later
    // close has nothing to hand to the hook.
    gScript.isMyFile = 2;
    const std::vector<uint8_t> before = Block(5);
    EXPECT_EQ(OpenImport(), 2);
    EXPECT_EQ(BLACKBOX, nullptr);
    EXPECT_EQ(Block(5), before);
    EXPECT_EQ(CLOSEIMPORTFILTER(), 0);
    EXPECT_EQ(gScript.closeMyFileCalls, 0);
    EXPECT_EQ(host.Depth(), 0);
}

TEST_F(EntryPointTest, OpenHandsTheBlackBoxItsWindowAndKeepsIt) {
    ASSERT_EQ(OpenImport(), 0);
    ASSERT_NE(BLACKBOX, nullptr);
    EXPECT_EQ(gScript.seen.at(0), BLACKBOX);
    EXPECT_EQ(BLACKBOX->GetFiltInfo()->GetWindowHandle(), 0x77);
    EXPECT_TRUE(BLACKBOX->IsImport());
    // The open gives back its selections before returning; each later request makes its own.
    EXPECT_EQ(host.Depth(), 0);
    EXPECT_EQ(CLOSEIMPORTFILTER(), 0);
    EXPECT_EQ(gScript.closeMyFileCalls, 1);
    EXPECT_EQ(BLACKBOX, nullptr);
}

TEST_F(EntryPointTest, OneTokenRequestRunsTheHookUntilNonZeroInsideOneSelection) {
    ASSERT_EQ(OpenImport(), 0);
    host.ClearTrace();
    // Zero means call again: the hook runs three times within one GETFILTERTOKEN, and the 3 that
    // ends the loop is the result.
    gScript.send = {0, 0, 3};
    EXPECT_EQ(GETFILTERTOKEN(), 3);
    EXPECT_EQ(gScript.sendAt, 3u);
    EXPECT_EQ(gScript.depths, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(Commands(host), kOneFoundrySelection);
}

TEST_F(EntryPointTest, TokenErrorPassesThroughBalanced) {
    ASSERT_EQ(OpenImport(), 0);
    host.ClearTrace();
    // The 7 ends the loop at the second call and is returned as it is, yet both DESELECTs are
    // still sent.
    gScript.send = {0, 7};
    EXPECT_EQ(GETFILTERTOKEN(), 7);
    EXPECT_EQ(Commands(host), kOneFoundrySelection);
}

TEST_F(EntryPointTest, TokenRequestsWithoutTheirConversionCallNothing) {
    // 4 is the answer when no conversion of the right direction is open; the second half shows
    // that an open import does not satisfy the export call.
    EXPECT_EQ(GETFILTERTOKEN(), 4);
    EXPECT_EQ(PROCESSFILTERTOKEN(0), 4);
    ASSERT_EQ(OpenImport(), 0);
    host.ClearTrace();
    EXPECT_EQ(PROCESSFILTERTOKEN(0), 4);
    EXPECT_EQ(CLOSEEXPORTFILTER(), 0);
    EXPECT_NE(BLACKBOX, nullptr) << "an export close must not end an import";
    EXPECT_EQ(gScript.parseAt, 0u);
    EXPECT_EQ(gScript.closeExportCalls, 0);
    EXPECT_TRUE(host.Trace().empty());
}

TEST_F(EntryPointTest, ClosesWithoutAConversionReturnZeroAndCallNoHook) {
    EXPECT_EQ(CLOSEIMPORTFILTER(), 0);
    EXPECT_EQ(CLOSEEXPORTFILTER(), 0);
    EXPECT_EQ(gScript.closeMyFileCalls, 0);
    EXPECT_EQ(gScript.closeExportCalls, 0);
}

TEST_F(EntryPointTest, SecondOpenClosesTheFirstConversion) {
    ASSERT_EQ(OpenImport(), 0);
    CFBlackBox* first = BLACKBOX;
    ASSERT_EQ(OpenImport(), 0);
    EXPECT_EQ(gScript.closeMyFileCalls, 1);
    // Entry 0 is the first IsMyFile call and entry 1 the close, so the old conversion ends before
    // the hook sees the new black box.
    EXPECT_EQ(gScript.seen.at(1), first) << "the first conversion is closed with its own black box";
    // Opening in the other direction closes the import as well, through the import close hook; the
    // second export open then goes through the export one.
    ASSERT_EQ(OpenExport(), 0);
    EXPECT_EQ(gScript.closeMyFileCalls, 2);
    ASSERT_EQ(OpenExport(), 0);
    EXPECT_EQ(gScript.closeExportCalls, 1);
    EXPECT_EQ(host.Depth(), 0);
}

TEST_F(EntryPointTest, OpenFailsCleanlyWhenTheBlackBoxCannotBeMade) {
    // The black box, its information, the logging holder, the command buffer.
    for (uint32_t n = 1; n <= 4; ++n) {
        for (bool import : {true, false}) {
            // Each of these four allocations is essential: if one fails, the open returns 1 before
            // a hook has seen a black box.
            W16_FailAllocationAfter(n);
            EXPECT_EQ(import ? OpenImport() : OpenExport(), 1) << "allocation " << n;
            W16_FailAllocationAfter(0);
            EXPECT_EQ(BLACKBOX, nullptr);
        }
    }
    EXPECT_EQ(gScript.isMyFileCalls, 0);
    EXPECT_TRUE(gScript.seen.empty());
    EXPECT_EQ(host.Depth(), 0);
}

TEST_F(EntryPointTest, LaterAllocationFailuresNeverBreakTheOpen) {
    // From the fifth allocation on, an open may either succeed or give 1, but a black box must
    // remain exactly when it returns 0.
    for (uint32_t n = 5; n <= 40; ++n) {
        W16_FailAllocationAfter(n);
        const int16_t r = OpenImport();
        W16_FailAllocationAfter(0);
        EXPECT_TRUE(r == 0 || r == 1) << "allocation " << n << " gave " << r;
        EXPECT_EQ(r == 0, BLACKBOX != nullptr);
        EXPECT_EQ(host.Depth(), 0);
        // Ends a conversion that did open, so that the next pass starts without one.
        CLOSEIMPORTFILTER();
    }
}

// ---- black-box record and demand loading --------------------------------------------

TEST_F(EntryPointTest, StateWritesTheRecordWithAFreshId) {
    // Seven bytes cover the whole record: 15, 5, the four id bytes and a closing 0.
    const std::vector<uint8_t> before = Block(7);
    ASSERT_EQ(OpenImport(), 0);
    EXPECT_EQ(Block(7), before) << "no state registered: the block stays as the host wrote it";

    // Also closes the conversion opened above, which had no id.
    const uint32_t id = OpenDemandLoad();
    EXPECT_EQ(bbregistry::Find(id), BLACKBOX);
    // The id is stored lowest byte first: 0x01020304 would appear as 4, 3, 2, 1.
    EXPECT_EQ(Block(7), (std::vector<uint8_t>{15, 5, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                                              static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24), 0}));
    EXPECT_EQ(BLACKBOX->GetFiltInfo()->cBuffSize, 6);

    const uint32_t next = OpenDemandLoad();
    EXPECT_NE(next, id);
    EXPECT_EQ(bbregistry::Find(id), nullptr) << "the closed conversion's id is gone";
}

TEST_F(EntryPointTest, BlockTooSmallForTheRecordIsLeftAlone) {
    GlobalFree(params);
    // The record needs seven bytes, so it does not fit. The open still succeeds, but the black box
    // gets no id and IdOf gives 0.
    params = host.MakeParamBlock();  // five bytes
    gScript.registerState = true;
    const std::vector<uint8_t> before = Block(5);
    EXPECT_EQ(OpenImport(), 0);
    EXPECT_EQ(Block(5), before);
    EXPECT_EQ(bbregistry::IdOf(BLACKBOX), 0u);
}

TEST_F(EntryPointTest, UnknownIdIsRefusedWithoutAnyCall) {
    const uint32_t id = OpenDemandLoad();
    CFBlackBox* current = BLACKBOX;
    // Zero is what IdOf returns for a black box without an id, and the other value lies well away
    // from the one just issued. The three calls refuse with different codes: 4, 0 and 1.
    for (uint32_t bad : {0u, id + 1000u}) {
        EXPECT_EQ(IMPORTDATA(bad), 4);
        EXPECT_EQ(GETMISSINGOBJECT("Text1", bad, 0, "", 0), 0);
        EXPECT_EQ(CLOSEIMPORT(bad), 1);
    }
    EXPECT_EQ(BLACKBOX, current);
    EXPECT_EQ(gScript.startAt + gScript.missingAt, 0u);
    EXPECT_EQ(gScript.closeMyFileCalls, 0);
    EXPECT_TRUE(host.Trace().empty());
}

TEST_F(EntryPointTest, BlackBoxWithoutStateIsRefused) {
    const uint32_t id = OpenDemandLoad();
    // The id is still registered, but without a state the calls refuse as they do for an unknown
    // id. CLOSEIMPORT refuses as well, so the conversion is left for TearDown to end.
    BLACKBOX->SetFilterState(nullptr);
    EXPECT_EQ(IMPORTDATA(id), 4);
    EXPECT_EQ(GETMISSINGOBJECT("Text1", id, kMissingObjectLast, "", 0), 0);
    EXPECT_EQ(CLOSEIMPORT(id), 1);
    EXPECT_EQ(gScript.startAt + gScript.missingAt, 0u);
    EXPECT_TRUE(host.Trace().empty());
}

struct ImportDataCase {
    const char* name;
    bool noDemandLoad;  // tag 22
    int16_t noteStreams;
    std::vector<int16_t> start, missing;
    int16_t expected;
    size_t missingCalls;
};
// Without this overload GoogleTest would print the parameter of a failing case as raw bytes.
void PrintTo(const ImportDataCase& c, std::ostream* os) { *os << c.name; }

class ImportDataTest : public EntryPointTest, public ::testing::WithParamInterface<ImportDataCase> {};

TEST_P(ImportDataTest, MapsTheHookResults) {
    const ImportDataCase& c = GetParam();
    if (c.noDemandLoad) {
        GlobalFree(params);
        // The block must be replaced before the open, which is when the record with tag 22 is
        // taken in.
        params = host.MakeParamBlock({22, 1, 1, 3, 0, 0});
    }
    gScript.start = c.start;
    gScript.missing = c.missing;
    gScript.noteStreamsOnStart = c.noteStreams;
    const uint32_t id = OpenDemandLoad();
    EXPECT_EQ(IMPORTDATA(id), c.expected);
    EXPECT_EQ(gScript.startAt, 1u);
    EXPECT_EQ(gScript.missingAt, c.missingCalls);
    // The end-of-file mark has to agree with the result: set for 3, clear for a stop or an error.
    EXPECT_EQ(BLACKBOX->IsEndOfFile() != 0, c.expected == 3);
    for (int depth : gScript.depths) EXPECT_EQ(depth, 2);
    EXPECT_EQ(host.Depth(), 0);
    EXPECT_EQ(CLOSEIMPORT(id), 0);
}

// While demand loading is in force, a start result of 0 becomes 1 and an error such as 7 becomes
// 4. With tag 22 the missing-object hook is called until it gives non-zero, and errors keep their
// number: 0, 6 gives 6 after two calls.
INSTANTIATE_TEST_SUITE_P(
    Roads, ImportDataTest,
    ::testing::Values(
        ImportDataCase{"InForceStopsAtOnce", false, 0, {0}, {}, 1, 0},
        ImportDataCase{"FinishedAtOnce", false, 0, {3}, {}, 3, 0},
        ImportDataCase{"ErrorWhileDemandLoading", false, 0, {7}, {}, 4, 0},
        ImportDataCase{"OpenNoteKeepsLooping", false, 1, {0}, {0, 0, 3}, 3, 3},
        ImportDataCase{"NoDemandLoadLoopsToTheEnd", true, 0, {0}, {0, 0, 3}, 3, 3},
        ImportDataCase{"NoDemandLoadErrorPassesThrough", true, 0, {0}, {0, 6}, 6, 2},
        ImportDataCase{"NoDemandLoadStartError", true, 0, {7}, {}, 7, 0}),
    [](const ::testing::TestParamInfo<ImportDataCase>& info) { return info.param.name; });

struct MissingCase {
    const char* name;
    uint16_t flags;
    std::vector<int16_t> missing;
    int16_t expected;
    size_t calls;
};
void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class GetMissingObjectTest : public EntryPointTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(GetMissingObjectTest, MapsTheHookResults) {
    const MissingCase& c = GetParam();
    gScript.missing = c.missing;
    const uint32_t id = OpenDemandLoad();
    EXPECT_EQ(GETMISSINGOBJECT("Text1", id, c.flags, "Division 2", 0), c.expected);
    EXPECT_EQ(gScript.missingAt, c.calls);
    // The last-object flag switches demand loading off in the filter information; without it the
    // mark stays on after the call.
    EXPECT_EQ(BLACKBOX->GetFiltInfo()->IsEngineDemandLoad(), (c.flags & kMissingObjectLast) ? 0 : 1);
    EXPECT_EQ(host.Depth(), 0);
    EXPECT_EQ(CLOSEIMPORT(id), 0);
}

// Without the flag the hook runs once, and 0, 3 and 5 become 1, 2 and 0. With it, zeros are looped
// over: 0, 0, 3 gives 2 after three calls, and 0, 9 gives 0 after two.
INSTANTIATE_TEST_SUITE_P(
    Roads, GetMissingObjectTest,
    ::testing::Values(MissingCase{"DeliveredMoreRemains", 0, {0}, 1, 1},
                      MissingCase{"FinishedGivesTwo", 0, {3}, 2, 1},
                      MissingCase{"ErrorGivesZero", 0, {5}, 0, 1},
                      MissingCase{"LastObjectLoopsUntilNonZero", kMissingObjectLast, {0, 0, 3}, 2, 3},
                      MissingCase{"LastObjectError", kMissingObjectLast, {0, 9}, 0, 2}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return info.param.name; });

TEST_F(EntryPointTest, MissingObjectSelectsTheDivisionByName) {
    // Replaces the 332 from SetUp, and the block is built anew before the open, so that the object
    // selected is one looked up by the division name.
    host.SetWordProperty(84, 522);
    GlobalFree(params);
    params = host.MakeParamBlock(kPadding);
    const uint32_t id = OpenDemandLoad();
    // No results are scripted, so the hook answers 3, which comes back as 2.
    EXPECT_EQ(GETMISSINGOBJECT("Text1", id, 0, "Division 2", 0), 2);
    EXPECT_NE(host.TraceText().find("\"Division 2\""), std::string::npos) << host.TraceText();
    EXPECT_EQ(host.Depth(), 0);
}

TEST_F(EntryPointTest, AfterTheEndMissingObjectAnswersTwoAtOnce) {
    gScript.start = {3};
    const uint32_t id = OpenDemandLoad();
    EXPECT_EQ(IMPORTDATA(id), 3);
    // IMPORTDATA made selections of its own; clearing them lets the empty trace show that the next
    // call answers from the end-of-file mark alone.
    host.ClearTrace();
    EXPECT_EQ(GETMISSINGOBJECT("Text1", id, 0, "", 0), 2);
    EXPECT_EQ(gScript.missingAt, 0u);
    EXPECT_TRUE(host.Trace().empty());
}

TEST_F(EntryPointTest, CloseImportEndsTheConversionAndItsId) {
    const uint32_t id = OpenDemandLoad();
    EXPECT_EQ(CLOSEIMPORT(id), 0);
    EXPECT_EQ(gScript.closeMyFileCalls, 1);
    EXPECT_EQ(BLACKBOX, nullptr);
    // The id dies with the conversion, so both calls now treat it as unknown and the close hook
    // does not run a second time.
    EXPECT_EQ(IMPORTDATA(id), 4);
    EXPECT_EQ(CLOSEIMPORT(id), 1);
    EXPECT_EQ(gScript.closeMyFileCalls, 1);
}

// ---- export road --------------------------------------------------------------------

struct ExportCase {
    const char* name;
    std::vector<int16_t> parse;
    int16_t expected;
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ProcessFilterTokenTest : public EntryPointTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ProcessFilterTokenTest, MapsTheCodeAndEndsEveryStream) {
    const ExportCase& c = GetParam();
    ASSERT_EQ(OpenExport(), 0);
    host.ClearTrace();
    gScript.parse = c.parse;
    gScript.pushStreamOnParse = true;
    EXPECT_EQ(PROCESSFILTERTOKEN(0), c.expected);
    EXPECT_EQ(gScript.parseAt, c.parse.size());
    // The streams the hook left open are all ended before the call returns, also when it reports
    // an error.
    EXPECT_EQ(BLACKBOX->GetCurrentTextStream(), nullptr);
    EXPECT_EQ(Commands(host), kOneFoundrySelection);
}

// Unlike GETFILTERTOKEN, which hands the 3 on, the export call turns it into 0; other non-zero
// codes pass unchanged.
INSTANTIATE_TEST_SUITE_P(Roads, ProcessFilterTokenTest,
                         ::testing::Values(ExportCase{"FinishedIsReportedAsZero", {3}, 0},
                                           ExportCase{"ErrorPassesThrough", {4}, 4},
                                           ExportCase{"LoopsUntilNonZero", {0, 0, 3}, 0}),
                         [](const ::testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

TEST_F(EntryPointTest, CheckExportCodeGoesBackAndTheBlackBoxStays) {
    // Unlike a refused import, a non-zero check result keeps the black box, so the export close
    // still runs its hook and destroys it.
    gScript.checkExport = 5;
    gScript.registerState = true;  // even so, an export writes nothing back
    const std::vector<uint8_t> before = Block(9);
    EXPECT_EQ(OpenExport(), 5);
    ASSERT_NE(BLACKBOX, nullptr);
    EXPECT_FALSE(BLACKBOX->IsImport());
    EXPECT_EQ(Block(9), before);
    EXPECT_EQ(CLOSEEXPORTFILTER(), 0);
    EXPECT_EQ(gScript.closeExportCalls, 1);
    EXPECT_EQ(BLACKBOX, nullptr);
}

// ---- library start-up -----------------------------------------------------------------

TEST(LibMainTest, StoresTheInstanceInBothGlobals) {
    const HINSTANCE saved = HINST;
    char commandLine[1] = {0};
    EXPECT_EQ(LIBMAIN(0x1234, 0, 4096, commandLine), 1);
    EXPECT_EQ(HINST, 0x1234);
    EXPECT_EQ(HINSTANCE_LIB, 0x1234);
    EXPECT_EQ(WEP(0), 1);
    // Puts the earlier instance back through LIBMAIN, since the globals are shared with the other
    // tests in the process.
    LIBMAIN(saved, 0, 0, commandLine);
}

}  // namespace
