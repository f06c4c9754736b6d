// FGIDs to host fonts and host fonts back to FGIDs through the settings
// files: none at all, the shipped ones, and the user's with further
// sections, rejected definitions and reverse keys; and the printer warning
// of a conversion start.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "blackbox/font.h"
#include "dca/font_map.h"
#include "dca/state.h"
#include "host/driver/service_table.h"
#include "tests/common/mem_host.h"
#include "tests/common/temp_dir.h"
#include "tests/dca/dca_doc.h"
#include "tests/dca/dca_import.h"
#include "win16/win16.h"

namespace {

// A conversion state over the host's own profile reads, with the settings
// files of `app` (the application directory) and `config`.
class FontHost {
public:
    // Directories, callback table and font map are set up in this order, before a test makes its
    // first lookup. The directories and gpFontMap are global, so two FontHosts must not live at
    // the same time.
    FontHost(const std::string& app, const std::string& config) {
        W16_SetAppDir(app.c_str());
        W16_SetConfigDir(config.c_str());
        const CMDBLKCALLBACKS table = qphost::MakeServiceCallbacks();
        // The callbacks are copied byte for byte into the block behind commandHandle, which is
        // addressable only between the lock and the unlock. The local table may go out of scope
        // afterwards.
        std::memcpy(GlobalLock(host.commandHandle), &table, sizeof table);
        GlobalUnlock(host.commandHandle);
        state = new CDCAState(&host.info);
        // No printer of its own: only "Default Printer" is searched.
        gpFontMap->cbPrinterSection = 0;
        gpFontMap->cCount = 0;
    }
    // The state goes first, while host still exists: members are destroyed only after this body.
    // Clearing both directories keeps one case's settings files from answering lookups in the
    // next.
    ~FontHost() {
        delete state;
        ReleaseFilterObjects();
        W16_SetConfigDir(nullptr);
        W16_SetAppDir(nullptr);
    }
    // A copy would delete the same state twice and reset the global directories early.
    FontHost(const FontHost&) = delete;
    FontHost& operator=(const FontHost&) = delete;

    qptest::TestHost host;
    // Owned by this class. A test may put it into gpDCAState itself but must not delete it.
    CDCAState* state;
};

// Definitions read number=typeface and fields; reverse keys read typeface, points and an optional
// BI, then the number. Default=Bembo,M,N,12,10,x is expected as width 1440 / 12 = 120 and size 10
// x 20 = 200. MoreFonts2 is left out on purpose, so that nothing in [Never] may be found. Changing
// a line here changes the expected values in both tables below.
const char kUserProfile[] =
    "[Default Printer]\n"
    "MoreFonts1=Extra\n"
    "MoreFonts3=Never\n"
    "86=Garamond,B,I,10,12\n"
    "87=Garamond,M,;N,12,10,x\n"
    "Default=Bembo,M,N,12,10,x\n"
    "Garamond 12=4713\n"
    "Swiss 12=4714\n"
    "Optima 12=4716\n"
    "[Extra]\n"
    "4711=Garamond,B,N,T,11,x\n"
    "Garamond 12BI=4711\n"
    "[Never]\n"
    "4712=Bodoni,M,N,T,10,x\n"
    "Futura 12=4715\n";

// Sizes are twentieths of a point and widths 1/1440 inch: 12 points are 240, and 10 characters per
// inch are 1440 / 10 = 144. The tables fill the members by position, so their order matters.
struct Want {
    const char* typeface;
    uint16_t size, width, spacing, family, pitch, weight, slant;
};

// A null entry ends only this helper, before the pointer is used; the calling test goes on with
// its next case. The other checks do not stop, so one run reports each member that differs.
void ExpectEntry(const CDCAFontEntry* e, const Want& w) {
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->cTypeface, w.typeface);
    EXPECT_EQ(e->cSize, w.size);
    EXPECT_EQ(e->cWidth, w.width);
    EXPECT_EQ(e->cSpacing, w.spacing);
    EXPECT_EQ(e->cFamily, w.family);
    EXPECT_EQ(e->cPitch, w.pitch);
    EXPECT_EQ(e->cWeight, w.weight);
    EXPECT_EQ(e->cSlant, w.slant);
}

// Held as uint16_t so that the tables can list them beside plain numbers without a cast.
constexpr uint16_t ROMAN = CFFontDesc::ROMAN, SWISS = CFFontDesc::SWISS, MODERN = CFFontDesc::MODERN,
                   SCRIPT = CFFontDesc::SCRIPT, FIXED = CFFontDesc::FIXED, VARIABLE = CFFontDesc::VARIABLE;

TEST(DcaFontMap, FgidsToHostFonts) {
    qptest::TempDir empty, user;
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any lookup reads it.
    std::ofstream(user.file("qpddca.ini")) << kUserProfile;
    const std::string app = QP_APP_DIR;
    struct Case {
        const char* what;
        std::string app, config;
        uint16_t fgid;
        Want want;
    } cases[] = {
        {"no files, 10 cpi", empty.path(), empty.path(), 11, {"Courier", 240, 144, 1, MODERN, FIXED, 2, 0}},
        {"no files, 12 cpi", empty.path(), empty.path(), 86, {"Courier", 200, 120, 1, MODERN, FIXED, 2, 0}},
        {"no files, PSM", empty.path(), empty.path(), 160, {"Courier", 240, 120, 2, MODERN, FIXED, 2, 0}},
        // The typeface table leaves size and width as an entry starts.
        {"no files, Times with weight bits X'58'", empty.path(), empty.path(), 0x2158,
         {"Times New Roman", 240, 144, 1, ROMAN, VARIABLE, 7, 0}},
        {"no files, narrow italic ZapfChancery", empty.path(), empty.path(), 0xC0A1,
         {"ZapfChancery-Narrow", 240, 144, 1, SCRIPT, VARIABLE, 1, 15}},
        {"shipped files: no definition, the built-in table", app, empty.path(), 11,
         {"Courier", 240, 144, 1, MODERN, FIXED, 2, 0}},
        {"shipped files: Helvetica for X'1130'", app, empty.path(), 0x1130,
         {"Helvetica", 240, 144, 1, SWISS, VARIABLE, 2, 0}},
        {"a definition in the section MoreFonts1 names", app, user.path(), 4711,
         {"Garamond", 220, 0, 3, MODERN, VARIABLE, 4, 0}},
        {"MoreFonts3 after a missing MoreFonts2 is not searched", app, user.path(), 4712,
         {"Bembo", 200, 120, 3, MODERN, VARIABLE, 2, 0}},
        {"a definition of five fields is rejected: Default answers", app, user.path(), 86,
         {"Bembo", 200, 120, 1, MODERN, FIXED, 2, 0}},
        {"a ';' in a skipped field rejects it", app, user.path(), 87, {"Bembo", 200, 120, 1, MODERN, FIXED, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new host for each case, so that an entry loaded under one pair of directories cannot
        // answer for another pair.
        FontHost h(c.app, c.config);
        ExpectEntry(GetFontEntry(c.fgid), c.want);
    }
}

TEST(DcaFontMap, HostFontsToFgids) {
    qptest::TempDir empty, user;
    std::ofstream(user.file("qpddca.ini")) << kUserProfile;
    const std::string app = QP_APP_DIR;
    // 60 letters, more than an entry's typeface holds, to reach the cut that the last case checks.
    const std::string longFace(60, 'L');
    // The shipped files are the application directory's; the others stand
    // in the configuration directory of an empty application directory.
    const std::string shipped = "shipped";
    // The members up to attributes are the font asked for, the rest the entry expected. Where a
    // key names an FGID that has no definition, the typeface expected is Courier and not the face
    // asked for: Garamond 12 gives 4713, which no section defines.
    struct Case {
        const char* what;
        std::string config;
        std::string face;
        uint16_t points, family, pitch, attributes;
        uint16_t fgid, width, size, spacing;
        const char* typeface;  // of the entry
    } cases[] = {
        // At 12 points the size is 240; a typographic FGID of no definition
        // gets the typestyle's width 80, then 240 / 80 x 18.
        {"shipped: Helvetica", shipped, "Helvetica", 12, SWISS, VARIABLE, 0, 4400, 54, 240, 3, "Courier"},
        {"shipped: Times italic", shipped, "Times New Roman", 12, ROMAN, VARIABLE, CFFontAttributes::ITALIC,
         8624, 54, 240, 3, "Courier"},
        {"shipped: bold Arial takes the plain key", shipped, "Arial", 12, SWISS, VARIABLE,
         CFFontAttributes::BOLD, 4400, 54, 240, 3, "Courier"},
        {"shipped: an unknown face by its family", shipped, "Univers", 12, SWISS, VARIABLE, 0, 4400, 54, 240, 3,
         "Courier"},
        {"no key: a proportional face not Swiss", user.path(), "Frutiger", 12, 0x50, VARIABLE, 0, 0x1537, 60, 240, 1,
         "Frutiger"},
        {"no files: a proportional Swiss face", empty.path(), "Frutiger", 12, SWISS, VARIABLE, 0, 0x8537, 67, 240, 1,
         "Frutiger"},
        {"no key: a fixed face of 9 points", user.path(), "Plain", 9, 0x50, FIXED, 0, 86, 120, 180, 1, "Plain"},
        {"bold italic key in MoreFonts1, its definition there too", user.path(), "Garamond", 12, ROMAN, VARIABLE,
         CFFontAttributes::BOLD | CFFontAttributes::ITALIC, 4711, 0, 220, 3, "Garamond"},
        {"plain key of the face", user.path(), "Garamond", 12, ROMAN, VARIABLE, 0, 4713, 54, 240, 3, "Courier"},
        {"bold italic without its key goes from the face's plain key to the family", user.path(), "Optima", 12,
         SWISS, VARIABLE, CFFontAttributes::BOLD | CFFontAttributes::ITALIC, 4714, 54, 240, 3, "Courier"},
        {"a key only in the section after a missing MoreFonts2", user.path(), "Futura", 12, 0x50, FIXED, 0, 11, 144,
         240, 1, "Futura"},
        {"a typeface longer than an entry holds", user.path(), longFace, 12, SWISS, VARIABLE,
         CFFontAttributes::BOLD | CFFontAttributes::ITALIC, 4714, 54, 240, 3, "Courier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The marker is compared, never opened as a path. Apart from the shipped cases the
        // application directory is empty, so the shipped files cannot supply a key that the case
        // says is absent.
        FontHost h(c.config == shipped ? app : empty.path(), c.config == shipped ? empty.path() : c.config);
        CFFont font;
        font.SetTypeface(reinterpret_cast<const unsigned char*>(c.face.c_str()), 1);
        // Points are passed as 16.16 fixed point: 12 becomes 12 x 65536 = 786432.
        font.SetPoints(c.points * 65536, 1);
        font.cFamily = static_cast<CFFontDesc::family>(c.family);
        font.cPitch = static_cast<CFFontDesc::pitch>(c.pitch);
        font.cAttrOn = c.attributes;
        const CDCAFontEntry* e = GetFontEntryForFont(&font);
        // Unlike the check in ExpectEntry, this one stands in the test body, so a null entry ends
        // the whole test and the remaining cases do not run.
        ASSERT_NE(e, nullptr);
        // FGID, width, size, spacing class and typeface.
        EXPECT_EQ(std::make_tuple(e->cFGID, e->cWidth, e->cSize, e->cSpacing, std::string(e->cTypeface)),
                  std::make_tuple(c.fgid, c.width, c.size, c.spacing, std::string(c.typeface)));
        // The host face is kept cut to what an entry holds, and found again.
        EXPECT_EQ(std::string(e->cHostTypeface), c.face.substr(0, CDCAFontEntry::kNameSize - 1));
        // Compares addresses, not contents: the second lookup must return the very entry of the
        // first, also for the typeface that was cut.
        EXPECT_EQ(GetFontEntryForFont(&font), e);
    }
}

// The entries a conversion keeps against loading each one afresh (no
// conversion state): FGIDs again after others, more FGIDs than are kept,
// and a host-font lookup taking the slot between them.
TEST(DcaFontMap, KeptEntriesAreTheLoadedOnes) {
    qptest::TempDir empty, user;
    std::ofstream(user.file("qpddca.ini")) << kUserProfile;
    const std::string app = QP_APP_DIR;
    std::vector<uint16_t> fgids = {11, 86, 4711, 11, 0x2158, 86, 4712, 87, 4711, 0x1130, 11};
    // Two more distinct FGIDs than kEntries, so the kept entries cannot hold the whole run.
    for (uint16_t f = 0x2100; f < 0x2100 + CDCALoadedFonts::kEntries + 2; ++f) fgids.push_back(f);
    // Asks again for FGIDs from before and within that run, when some of them must have been given
    // up.
    for (uint16_t f : {uint16_t{0x2100}, uint16_t{0x2111}, uint16_t{86}, uint16_t{4711}}) fgids.push_back(f);
    const std::pair<std::string, std::string> settings[] = {
        {empty.path(), empty.path()}, {app, empty.path()}, {app, user.path()}};
    for (const auto& files : settings) {
        SCOPED_TRACE(files.second);
        FontHost h(files.first, files.second);
        CFFont garamond;
        garamond.SetTypeface(reinterpret_cast<const unsigned char*>("Garamond"), 1);
        garamond.SetPoints(12 * 65536, 1);
        // Runs the whole list of lookups under the given state and returns the values seen. They
        // are copied into tuples because a later lookup may reuse the entry that the pointer
        // refers to.
        auto entries = [&](CDCAState* state) {
            gpDCAState = state;
            std::vector<std::tuple<uint16_t, std::string, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t,
                                   uint16_t, std::string, uint16_t>>
                seen;
            for (size_t i = 0; i < fgids.size(); ++i) {
                // Before every fourth FGID, at i = 3, 7, 11 and so on, a host font is looked up.
                // Its result is ignored; what counts is that it must not disturb the FGID lookup
                // that follows.
                if (i % 4 == 3) GetFontEntryForFont(&garamond);
                const CDCAFontEntry* e = GetFontEntry(fgids[i]);
                seen.emplace_back(e->cFGID, e->cTypeface, e->cSize, e->cWidth, e->cSpacing, e->cFamily, e->cPitch,
                                  e->cWeight, e->cSlant, e->cHostTypeface, e->cHostSize);
            }
            // Leaves no pointer to the state in the global once h deletes it.
            gpDCAState = nullptr;
            return seen;
        };
        // The reference comes from lookups without a state. The first pass with the state must
        // match it, and so must the second, which starts from the entries the first one left
        // behind.
        const auto loaded = entries(nullptr);
        EXPECT_EQ(entries(h.state), loaded);
        EXPECT_EQ(entries(h.state), loaded);
    }
}

// Goes through a whole import instead of FontHost, since the warning is read from the messages of
// the import result. The value NONE still warns, so a value that merely begins with "no" does not
// silence it.
TEST(DcaFontMap, ThePrinterWarningUnlessTheProfileSaysNo) {
    struct Case {
        const char* profile;
        bool warned;
    } cases[] = {
        {"[Other Printer]\n11=Courier,M,N,10,12,x\n", true},
        {"[Other Printer]\n[Messages]\nNoPrinterMsg=no\n", false},
        {"[Other Printer]\n[Messages]\nNoPrinterMsg=NONE\n", true},
        {"[Default Printer]\n11=Courier,M,N,10,12,x\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.profile);
        qptest::TempDir dir;
        std::ofstream(dir.file("qpddca.ini")) << c.profile;
        // Binary mode, so that no byte of the document is translated as a line end.
        std::ofstream(dir.file("doc.rft"), std::ios::binary)
            << dcadoc::Document(dcadoc::Pmf(), {dcadoc::Ebcdic("A")});
        const auto r = dcatest::ImportFile(dir.file("doc.rft"), dir.path());
        ASSERT_TRUE(r.result.success);
        int warnings = 0;
        // The comparison adds 0 or 1, so other messages are ignored and a warning given twice
        // would fail the check for exactly one.
        for (const auto& m : r.result.messages) warnings += m.text == "Default Printer printer is not in QpdDCA.INI";
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
    }
}

}  // namespace
