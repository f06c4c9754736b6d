// The import entry points with the scripted test reader: results, the
// setup block the reader gets, the callback block, the metafile's fate.
#include <cstring>
#include <vector>

#include "pvgdi/pvgdi9.h"
#include "tests/wpg/shell_fixture.h"
#include "wpg/graphics_entry.h"
#include "wpg/output.h"
#include "wpg/picture_result.h"
#include "wpg/setup.h"

namespace wpgtest {
namespace {

using namespace wpg;

// strncpy writes no terminator when it fills its limit. The struct is zeroed first and the copy
// stops one byte short of the field, so the last byte stays zero and a name that is too long is
// cut but still ends properly.
FileSpec fileSpec(const std::string& name, uint16_t memory = 0) {
    FileSpec f;
    std::memset(&f, 0, sizeof f);
    f.memory = memory;
    std::strncpy(f.name, name.c_str(), sizeof f.name - 1);
    return f;
}

// Owns one preferences handle for the length of a test. The handle is freed at scope end, so a
// test that passes prefs.h to an entry point relies on getting it back alive. Do not copy a Prefs:
// both copies would free the same handle.
struct Prefs {
    HGLOBAL h = PV_CreatePreferences();
    ~Prefs() { if (h) GlobalFree(h); }
};

using EntryTest = ShellTest;

TEST_F(EntryTest, ImportFillsThePictureInfoAndHandsTheMetafileOver) {
    Prefs prefs;
    FileSpec file = fileSpec("/pictures/a.wpg");
    PictureInfo info;
    // Junk instead of zeros shows that the import does not depend on the caller clearing the
    // structure. A metafile field left unwritten would pass the non-zero test on this junk, so it
    // is the lookup of the metafile's bits that proves the handle real.
    std::memset(&info, 0xAB, sizeof info);
    ASSERT_EQ(IMPORTGR(7, &file, &info, prefs.h), 0);
    ASSERT_NE(info.metafile, 0);
    uint32_t size = 0;
    EXPECT_NE(W16_GetMetaFileBits(info.metafile, &size), nullptr);
    EXPECT_NE(info.unitsPerInch, 0);
    // The 7 is the device context given as the first argument of IMPORTGR. It has to arrive
    // unchanged in the callback block.
    EXPECT_EQ(seen().block.deviceContext, 7);
    const uint32_t callback = seen().block.callback;  // a packed field: read it by value
    EXPECT_EQ(callback, PV_STATUS_CALLBACK_ID);
    EXPECT_NE(seen().block.status, 0);
    EXPECT_TRUE(pvgdi::test::lastPictureMarks().empty());
    // The host owns the metafile now.
    EXPECT_TRUE(DeleteMetaFile(info.metafile));
}

TEST_F(EntryTest, ImportFileHandsTheReaderAFilledSetupBlock) {
    Prefs prefs;
    FileSpec file = fileSpec("/pictures/b.wpg");
    PictureInfo info{};
    // The reader draws nothing here and the import still has to return 0. What counts is the block
    // the reader was handed.
    script().draw = false;
    EXPECT_EQ(IMPORTGR(1, &file, &info, prefs.h), 0);
    ASSERT_EQ(seen().calls, 1);
    const wpg::FilterSetup& s = seen().setup;
    EXPECT_EQ(s.signature, GRAPHICS_SETUP_SIGNATURE);
    EXPECT_STREQ(s.inputName, "/pictures/b.wpg");
    EXPECT_STREQ(s.outputName, "");
    EXPECT_STREQ(s.secondName, "");
    EXPECT_EQ(s.progressStart, 25);
    EXPECT_EQ(s.progressEnd, 75);
    EXPECT_EQ(s.picture, 0);
    EXPECT_EQ(s.preferences, prefs.h);
    // The plain road leaves this pointer null; the embedded road stores the caller's FileSpec
    // there, as EmbeddedImportKeepsDataSizeFileSpecAndMetafileName checks.
    EXPECT_EQ(s.embeddedFile, nullptr);
    EXPECT_STREQ(s.driver, "px_wp2.0");  // no profile
}

// The memory handle of the FileSpec reaches the callback block only for a
// picture file without a name.
TEST_F(EntryTest, MemoryHandleIsPassedOnlyWithoutAFileName) {
    Prefs prefs;
    PictureInfo info{};
    script().draw = false;
    // The third case has an empty name and a memory handle, just like the first, yet expects 0:
    // the embedded road does not pass the handle on even when there is no name.
    struct Case { const char* name; bool embedded; uint16_t expected; } cases[] = {
        {"", false, 0x1234}, {"/pictures/c.wpg", false, 0}, {"", true, 0}};
    for (const Case& c : cases) {
        // Cleared for each case, so that the 0x1234 recorded for the first one cannot carry over
        // into the next two, which expect 0.
        seen() = ReaderSeen{};
        FileSpec file = fileSpec(c.name, 0x1234);
        int16_t r = c.embedded ? IMPORTEMBEDDEDGR(0, &file, &info, prefs.h, 10, nullptr)
                               : IMPORTGR(0, &file, &info, prefs.h);
        EXPECT_EQ(r, 0) << c.name;
        EXPECT_EQ(seen().blockMemory, c.expected) << c.name << " embedded " << c.embedded;
    }
}

TEST_F(EntryTest, EmbeddedImportKeepsDataSizeFileSpecAndMetafileName) {
    Prefs prefs;
    FileSpec file = fileSpec("/pictures/d.wpg");
    PictureInfo info{};
    script().draw = false;
    EXPECT_EQ(IMPORTEMBEDDEDGR(0, &file, &info, prefs.h, 4321, "out.wmf"), 0);
    EXPECT_EQ(seen().setup.inputLength, 4321u);
    // The address itself is compared: the setup block points at the caller's FileSpec and holds no
    // copy. The FileSpec therefore has to stay alive for as long as the reader runs.
    EXPECT_EQ(seen().setup.embeddedFile, &file);
    EXPECT_STREQ(seen().setup.outputName, "out.wmf");
}

// Each refusal must come before the reader is called and before a status call goes out. The two
// roads share the busy check, which gives 5355, while 5315 stands for both another library
// generation and an embedded import without preferences.
TEST_F(EntryTest, RefusalsComeBeforeAnyWork) {
    Prefs prefs;
    FileSpec file = fileSpec("/pictures/e.wpg");
    PictureInfo info{};
    struct Case {
        const char* what;
        uint16_t busy;
        uint32_t version;
        bool embedded;
        bool noPrefs;
        int16_t expected;
    } cases[] = {
        {"busy preferences", 1, 0, false, false, 5355},
        {"busy preferences, embedded", 1, 0, true, false, 5355},
        {"other library generation", 0, 0x010A0000u, false, false, 5315},
        {"embedded without preferences", 0, 0, true, true, 5315},
    };
    for (const Case& c : cases) {
        resetReader();
        pvgdi::test::setBusyWord(c.busy);
        pvgdi::test::setVersion(c.version);
        // Missing preferences are a refusal for the embedded road. IMPORTGR accepts 0 and makes a
        // handle of its own, as WithoutPreferencesATemporaryHandleIsMadeAndFreed shows.
        HGLOBAL p = c.noPrefs ? 0 : prefs.h;
        int16_t r = c.embedded ? IMPORTEMBEDDEDGR(0, &file, &info, p, 0, nullptr) : IMPORTGR(0, &file, &info, p);
        EXPECT_EQ(r, c.expected) << c.what;
        EXPECT_EQ(seen().calls, 0) << c.what;
        // An empty list means that not even the start call with code 0xFFFF went out.
        EXPECT_TRUE(pvgdi::test::statusCalls().empty()) << c.what;
    }
}

TEST_F(EntryTest, WithoutPreferencesATemporaryHandleIsMadeAndFreed) {
    FileSpec file = fileSpec("/pictures/f.wpg");
    PictureInfo info{};
    script().draw = false;
    EXPECT_EQ(IMPORTGR(0, &file, &info, 0), 0);
    ASSERT_EQ(seen().calls, 1);
    // The caller passed 0, so a handle seen here must have been made by the import itself.
    EXPECT_NE(seen().setup.preferences, 0);
    // The fixture's leak check sees the temporary handle freed.
}

TEST_F(EntryTest, AReportedErrorFailsTheImportAndDeletesTheMetafile) {
    Prefs prefs;
    FileSpec file = fileSpec("/pictures/g.wpg");
    PictureInfo info{};
    script().reportError = kErrRead;
    EXPECT_EQ(IMPORTGR(0, &file, &info, prefs.h), kErrRead);
    EXPECT_EQ(info.metafile, 0);
    bool sawError = false;
    for (const auto& call : pvgdi::test::statusCalls()) {
        // Kind 3 marks an error report among the status calls. sawError is needed because the
        // checks in this branch would pass unnoticed if no report came at all.
        if (call.kind == 3) {
            sawError = true;
            EXPECT_EQ(call.code, kErrRead);
            // Ten arguments go out with a report however few the reporter gave;
            // ErrorArgumentsTravelAsTen shows the filling with zeros.
            EXPECT_EQ(call.args.size(), 10u);
        }
    }
    EXPECT_TRUE(sawError);
}

TEST_F(EntryTest, AnUnreportedReaderFailureStillFailsTheImport) {
    Prefs prefs;
    FileSpec file = fileSpec("/pictures/h.wpg");
    PictureInfo info{};
    // Here the reader returns an error without reporting it, unlike reportError in the test above.
    // The returned code alone must be enough to fail the import and leave the caller without a
    // metafile.
    script().returnError = kErrNoMemory;
    EXPECT_EQ(IMPORTGR(0, &file, &info, prefs.h), kErrNoMemory);
    EXPECT_EQ(info.metafile, 0);
}

TEST_F(EntryTest, CancelGives61AndNoMetafile) {
    Prefs prefs;
    FileSpec file = fileSpec("/pictures/i.wpg");
    PictureInfo info{};
    // A cancel reaches the filter as the answer to a progress check, so the scripted reader has to
    // make one. The import then returns 61 instead of a picture.
    script().checkProgress = true;
    pvgdi::test::cancelAtProgress(1);
    EXPECT_EQ(IMPORTGR(0, &file, &info, prefs.h), kErrCancelled);
    EXPECT_EQ(info.metafile, 0);
}

TEST_F(EntryTest, StartCallCarriesTheProgressRange) {
    Prefs prefs;
    FileSpec file = fileSpec("/pictures/j.wpg");
    PictureInfo info{};
    ASSERT_EQ(IMPORTGR(0, &file, &info, prefs.h), 0);
    // The import succeeded, so the metafile belongs to the caller and would leak if the test did
    // not delete it.
    DeleteMetaFile(info.metafile);
    auto calls = pvgdi::test::statusCalls();
    ASSERT_FALSE(calls.empty());
    // A start call and a progress call are both kind 0 and differ in their code. With 0xFFFF, a
    // and b carry the range, here 25 to 75, the same values the setup block holds; with code 0, a
    // is the percentage reached.
    EXPECT_EQ(calls[0].kind, 0);
    EXPECT_EQ(calls[0].code, 0xFFFF);
    EXPECT_EQ(calls[0].a, 25);
    EXPECT_EQ(calls[0].b, 75);
}

TEST_F(EntryTest, ZeroUnitsPerInchFollowsTheRoad) {
    Prefs prefs;
    FileSpec file = fileSpec("/pictures/k.wpg");
    pvgdi::test::forceZeroUnitsPerInch(true);
    PictureInfo a{}, b{};
    ASSERT_EQ(IMPORTGR(0, &file, &a, prefs.h), 0);
    ASSERT_EQ(IMPORTEMBEDDEDGR(0, &file, &b, prefs.h, 0, nullptr), 0);
    // The expected value is worked out from the box the import returned, so the test does not
    // depend on the size of the scripted drawing. The embedded road ignores the box and takes
    // 1440.
    EXPECT_EQ(a.unitsPerInch, wpg::DefaultUnitsPerInch(a, false));
    EXPECT_NE(a.unitsPerInch, 0);
    EXPECT_EQ(b.unitsPerInch, 1440);
    DeleteMetaFile(a.metafile);
    DeleteMetaFile(b.metafile);
}

TEST(UnitsPerInch, RulesOfBothRoads) {
    // The longer side of the box is divided by 5 in whole numbers: 1000 / 5 = 200, whichever side
    // is longer and whichever corner comes first. From -20000 to 20000 the width is 40000, which
    // gives 8000 and needs more than 16 bits on the way. A result of 0 is replaced by 1440.
    struct Case { int16_t l, t, r, b; bool embedded; uint16_t expected; } cases[] = {
        {0, 0, 1000, 400, false, 200},
        {1000, 400, 0, 0, false, 200},      // corners in either order
        {0, 0, 400, 1000, false, 200},
        {-20000, 0, 20000, 10, false, 8000},  // width past 16 bits
        {0, 0, 0, 0, false, 1440},           // empty box
        {0, 0, 4, 4, false, 1440},           // 4 / 5 is 0 as well
        {0, 0, 1000, 400, true, 1440},
    };
    for (const Case& c : cases) {
        // The initialiser goes by position: the four box values stand between two zero fields. A
        // change in the order of the PictureInfo fields has to be followed here.
        PictureInfo info{0, c.l, c.t, c.r, c.b, 0};
        EXPECT_EQ(wpg::DefaultUnitsPerInch(info, c.embedded), c.expected)
            << c.l << "," << c.t << "," << c.r << "," << c.b;
    }
}

TEST_F(EntryTest, FilterInfoAndPreferencesDialog) {
    HGLOBAL prefs = 0;
    // The result depends on the address for the handle. With one, a preferences handle is made and
    // 2 comes back; with null, as further down, the answer is 0. The caller owns the handle and
    // frees it.
    EXPECT_EQ(GETFILTERINFO(0, nullptr, &prefs, nullptr), 2);
    ASSERT_NE(prefs, 0);
    GETFILTERPREF(0, 0, prefs, 0);  // headless; must leave nothing behind
    GETFILTERPREF(0, 0, 0, 0);
    EXPECT_EQ(GETFILTERINFO(0, nullptr, nullptr, nullptr), 0);
    GlobalFree(prefs);
    EXPECT_EQ(PXSGETFILTERVERSION(), 0x0109000Du);
    EXPECT_EQ(EDITSETUP(1, 2, 3, 4), 0);
}

TEST_F(EntryTest, ImportFileRefusesADescriptorWithoutASetupBlock) {
    Prefs prefs;
    ImportDescriptor d;
    std::memset(&d, 0, sizeof d);
    // The descriptor carries valid preferences, which leaves the setup field as the one thing that
    // can cause the refusal.
    d.preferences = prefs.h;
    EXPECT_EQ(IMPORTFILE(0, "", "", "x.wpg", nullptr), 5315);
    EXPECT_EQ(IMPORTFILE(0, "", "", "x.wpg", &d), 5315);
    d.setup = prefs.h;  // a handle, but not a setup block
    EXPECT_EQ(IMPORTFILE(0, "", "", "x.wpg", &d), 5315);
    EXPECT_EQ(seen().calls, 0);
}

TEST_F(EntryTest, ImportFileCutsOverlongNames) {
    HGLOBAL setup = CREATESETUP(0, nullptr, nullptr, nullptr);
    ASSERT_NE(setup, 0);
    // Longer than each of the three limits checked below, so every copy has to be cut and still
    // leave room for its terminator.
    std::string longName(400, 'n');
    ImportDescriptor d;
    std::memset(&d, 0, sizeof d);
    d.setup = setup;
    // The other strings stay null from the memset, and a null one must arrive in the setup block
    // as an empty string.
    d.strings[0] = longName.c_str();
    script().draw = false;
    EXPECT_EQ(IMPORTFILE(0, longName.c_str(), longName.c_str(), longName.c_str(), &d), 0);
    const wpg::FilterSetup& s = seen().setup;
    EXPECT_EQ(std::strlen(s.inputName), wpg::kMaxPath - 1u);
    EXPECT_EQ(std::strlen(s.outputName), wpg::kMaxPath - 1u);
    EXPECT_EQ(std::strlen(s.secondName), wpg::kSecondNameSize - 1u);
    EXPECT_EQ(std::strlen(s.descriptorStrings[0]), wpg::kDescriptorSize - 1u);
    EXPECT_STREQ(s.descriptorStrings[1], "");
    // The 0 also shows that IMPORTFILE left the setup block alive: a handle already destroyed
    // would answer -7. Whoever creates the block destroys it.
    EXPECT_EQ(DESTROYSETUP(setup), 0);
}

// DESTROYSETUP and ESCAPESETUP look at a handle's size and signature before
// they trust it.
TEST_F(EntryTest, SetupHandlesAreCheckedBeforeUse) {
    Prefs prefs;
    HGLOBAL small = GlobalAlloc(GHND, 8);  // the signature, but too small
    {
        uint8_t* p = static_cast<uint8_t*>(GlobalLock(small));
        const uint32_t sig = GRAPHICS_SETUP_SIGNATURE;
        std::memcpy(p, &sig, 4);
        GlobalUnlock(small);
    }
    HGLOBAL big = GlobalAlloc(GHND, sizeof(wpg::FilterSetup) + 16);  // right size, no signature
    HGLOBAL freed = GlobalAlloc(GHND, sizeof(wpg::FilterSetup));
    GlobalFree(freed);
    // Five handles that are no setup block: none at all, too small, unsigned, already freed, and a
    // preferences handle. Each must be refused with -7.
    for (HGLOBAL h : {HGLOBAL(0), small, big, freed, prefs.h}) {
        EXPECT_EQ(DESTROYSETUP(h), -7) << h;
    }
    EXPECT_EQ(GlobalSize(small), 8u);  // not freed
    EXPECT_NE(GlobalSize(big), 0u);

    // A setup block answers 0 and forwards nothing; anything else goes to
    // the preferences escape with its arguments unchanged.
    HGLOBAL setup = CREATESETUP(0, nullptr, nullptr, nullptr);
    ASSERT_NE(setup, 0);
    uint8_t in[4] = {1, 2, 3, 4};
    uint8_t out[4] = {0, 0, 0, 0};
    // The preferences escape copies in to out for this function number, as the call with prefs.h
    // shows. out[0] still being 0 therefore proves that nothing was forwarded for a setup block.
    EXPECT_EQ(ESCAPESETUP(setup, 99, 4, in, out, 0), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(ESCAPESETUP(prefs.h, 99, 4, in, out, 0), 0);
    EXPECT_EQ(std::memcmp(in, out, 4), 0);
    // This block has the signature but not the size, so it does not count as a setup block. The
    // call goes on to the preferences escape, which refuses the handle.
    EXPECT_EQ(ESCAPESETUP(small, 99, 4, in, out, 0), PV_ERR_PREFERENCES);
    EXPECT_EQ(DESTROYSETUP(setup), 0);
    EXPECT_EQ(DESTROYSETUP(setup), -7);  // gone
    GlobalFree(small);
    GlobalFree(big);
}

}  // namespace
}  // namespace wpgtest
