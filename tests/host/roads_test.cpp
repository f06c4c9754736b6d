// Every road through the real loader, with the raw test filter.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/qphost.h"
#include "tests/common/temp_dir.h"
#include "tests/host/staging_files.h"

namespace {

namespace fs = std::filesystem;
using qphost::Frib;
using qphost::Host;
using qphost::HostOptions;
using qphost::RoadResult;

// Passing this name asks one filter directly; the tests that leave it out let the host choose
// among the libraries.
constexpr const char* kFilterA = "qphost_raw_a";

// Searches for a part of the text, so a case can name just the telling words of a failure and
// other failures may stand beside it.
bool FailedWith(const RoadResult& r, const std::string& part) {
    for (const std::string& f : r.checkFailures) {
        if (f.find(part) != std::string::npos) return true;
    }
    return false;
}

// A file that cannot be opened also gives "", so a caller that expects an empty file has to check
// separately that it exists.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class RoadsTest : public ::testing::Test {
protected:
    // Trace is on because ImportSuccess compares the host's whole command trace. Tests change the
    // copy they get before they build a Host from it.
    HostOptions Options() const {
        HostOptions o;
        o.libDir = QP_TEST_LIB_DIR;
        o.appDir = dir_.path();
        o.trace = true;
        return o;
    }
    // Each call writes a new file, in1.raw, in2.raw and so on, so several imports in one test
    // never share an input. The first word of the line is the raw build that accepts it, the rest
    // what that build does.
    std::string Script(const std::string& line) {
        const std::string path = dir_.file("in" + std::to_string(++files_) + ".raw");
        std::ofstream(path) << line << "\n";
        return path;
    }
    // The text fribs of the main content (the first root of kind 106).
    static std::vector<std::string> MainText(const Host& host) {
        // One string for each text frib, in order. Only the first root of kind 106 is read;
        // without such a root, or when it has no fribs, the result is empty, which tests also use
        // to show that nothing was imported.
        std::vector<std::string> out;
        for (const auto& root : host.Roots()) {
            if (root.kind != 106) continue;
            const std::vector<Frib>* fribs = host.ContentFribs(root.name);
            if (fribs == nullptr) break;
            for (const Frib& f : *fribs) {
                if (f.kind == qphost::FribKind::Text) out.push_back(f.text);
            }
            break;
        }
        return out;
    }

    qptest::TempDir dir_;
    int files_ = 0;
};

TEST_F(RoadsTest, ImportSuccess) {
    Host host(Options());
    const RoadResult r = host.Import(Script("a text Hello"), kFilterA);
    EXPECT_TRUE(r.success) << r.error;
    // A finished import ends with code 3; the demand load road below ends with 2.
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(r.filter, kFilterA);
    EXPECT_EQ(r.road, qphost::Road::Import);
    EXPECT_TRUE(r.checkFailures.empty());
    EXPECT_EQ(MainText(host), std::vector<std::string>{"Hello"});
    // Two spaces of indent for each open selection: SELECT 84 stands at depth 0, SELECT 18 at 1,
    // the text at 2. A DESELECT is printed at the depth it closes, so the last one still has two
    // spaces.
    const std::vector<std::string> expected = {
        "CREATE 18 -> \"Text1\"", "ROOT 106 \"Text1\"", "SELECT 84", "  SELECT 18 \"Text1\"",
        "    TEXT \"Hello\"",     "    PARA",           "    DESELECT", "  DESELECT",
    };
    EXPECT_EQ(host.Trace(), expected);
}

// The raw filter writes the parameters it received into the document as text, so the imported text
// shows what reached it.
TEST_F(RoadsTest, TheParameterBlockCarriesTheOptions) {
    HostOptions o = Options();
    o.filterNumber = 77;
    o.codePage = 850;
    o.insert = true;
    o.tableModeOff = true;
    o.macro = "m1";
    o.noDemandLoad = true;
    Host host(o);
    // An assertion that stops the test, since the text compared next means nothing after a failed
    // import.
    ASSERT_TRUE(host.Import(Script("a flags"), kFilterA).success);
    EXPECT_EQ(MainText(host), std::vector<std::string>{
                                  "filter=77 cp=850 merge=1 insert=1 tableoff=1 first=0 nodemand=1 macro=m1"});

    // The options are handed over when a Host is built, so another set needs another Host.
    HostOptions base = Options();
    base.baseFoundry = 332;
    Host other(base);
    ASSERT_TRUE(other.Import(Script("a base"), kFilterA).success);
    EXPECT_EQ(MainText(other), std::vector<std::string>{"base=332"});
}

TEST_F(RoadsTest, TokenLoopRunsUntilNonZeroAndIsBounded) {
    Host host(Options());
    // The filter reports how many steps it ran: 4 asked for and 4 reported means that the loop
    // neither stopped early nor called once too often.
    const RoadResult steps = host.Import(Script("a steps 4"), kFilterA);
    EXPECT_TRUE(steps.success);
    EXPECT_EQ(MainText(host), std::vector<std::string>{"steps=4"});

    HostOptions o = Options();
    // A low limit, so the script that never finishes ends quickly; the error must give this same
    // number of calls.
    o.tokenCallLimit = 1000;
    Host bounded(o);
    const RoadResult forever = bounded.Import(Script("a forever"), kFilterA);
    EXPECT_FALSE(forever.success);
    EXPECT_EQ(forever.stage, "GETFILTERTOKEN");
    EXPECT_NE(forever.error.find("1000 times"), std::string::npos) << forever.error;
}

// One host runs all of these roads in turn, so each result must start afresh: the failure after
// the refusal is not marked refused and holds just its own message.
TEST_F(RoadsTest, RefusalAndFailure) {
    Host host(Options());
    const RoadResult refused = host.Import(Script("a refuse 6"), kFilterA);
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.code, 6);
    EXPECT_EQ(refused.stage, "OPENIMPORTFILTER");
    // A refusal is a regular answer, not a broken rule, so the strict checks report nothing. The
    // scripts "refuse-leak" and "refuse-select" below show the refusals that do break one.
    EXPECT_TRUE(refused.checkFailures.empty());

    const RoadResult failed = host.Import(Script("a fail 9"), kFilterA);
    EXPECT_FALSE(failed.success);
    EXPECT_FALSE(failed.refused);
    // The filter accepted the file and then gave code 9 from the token loop, so this counts as a
    // failure at GETFILTERTOKEN and not as a refusal.
    EXPECT_EQ(failed.code, 9);
    EXPECT_EQ(failed.stage, "GETFILTERTOKEN");
    EXPECT_EQ(failed.LastMessage(), "Cannot read the file.");
    ASSERT_EQ(failed.messages.size(), 1u);
    EXPECT_EQ(failed.messages[0].caption, "Raw");

    // Two roads that cannot start: an input that does not exist, and a filter name no library has.
    // Both must come back as a result with an error text.
    const RoadResult missing = host.Import(dir_.file("nothing.raw"), kFilterA);
    EXPECT_FALSE(missing.success);
    EXPECT_FALSE(missing.error.empty());
    const RoadResult noFilter = host.Import(Script("a text x"), "no_such_filter");
    EXPECT_FALSE(noFilter.success);
    EXPECT_NE(noFilter.error.find("no_such_filter"), std::string::npos);
}

// Each script breaks one rule of the host's interface. The broken rule alone has to make the road
// unsuccessful, and the failure text has to say which rule and, where it matters, after which
// entry point.
TEST_F(RoadsTest, StrictChecksFailTheRoad) {
    struct {
        const char* script;
        const char* failure;
    } cases[] = {
        {"a open-selection", "selection depth 1 after GETFILTERTOKEN"},
        {"a leak", "1 CBCallNew block(s) of 10 bytes not freed after CLOSEIMPORTFILTER"},
        {"a bad-slot", "stream slot 8 (GetLengthStream)"},
        {"a bad-delete", "CBCallDelete of memory that is not from CBCallNew"},
        {"a malformed", "malformed command block"},
        {"a refuse-leak", "not freed after OPENIMPORTFILTER"},
        {"a refuse-select", "selection depth 1 after OPENIMPORTFILTER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        // A new host for each case, so a block or selection left open by one script cannot be
        // counted against the next.
        Host host(Options());
        const RoadResult r = host.Import(Script(c.script), kFilterA);
        EXPECT_FALSE(r.success);
        EXPECT_TRUE(FailedWith(r, c.failure));
    }
}

TEST_F(RoadsTest, DemandLoadRoad) {
    HostOptions o = Options();
    // The filter is asked once for each division. Only the last request carries flag 1: Div1 gets
    // flags=0, Div2 gets flags=1.
    o.divisions = {"Div1", "Div2"};
    Host host(o);
    const RoadResult r = host.Import(Script("a demand"), kFilterA);
    EXPECT_TRUE(r.success) << r.error;
    EXPECT_EQ(r.road, qphost::Road::DemandLoad);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(MainText(host), (std::vector<std::string>{"div=Div1 flags=0", "div=Div2 flags=1"}));

    // With no divisions given there is still one request, with an empty name, and as the only one
    // it is also flagged as the last.
    Host single(Options());
    ASSERT_TRUE(single.Import(Script("a demand"), kFilterA).success);
    EXPECT_EQ(MainText(single), std::vector<std::string>{"div= flags=1"});

    // A filter that finishes with code 3 leaves nothing to load: the import succeeds and no text
    // is added.
    Host done(Options());
    const RoadResult finished = done.Import(Script("a demand-done"), kFilterA);
    EXPECT_TRUE(finished.success);
    EXPECT_EQ(finished.code, 3);
    EXPECT_TRUE(MainText(done).empty());

    Host bad(Options());
    const RoadResult error = bad.Import(Script("a demand-bad"), kFilterA);
    EXPECT_FALSE(error.success);
    EXPECT_EQ(error.stage, "GETMISSINGOBJECT");
    // From GETMISSINGOBJECT a 0 is an error, while in the token loop a 0 means to call again.
    EXPECT_EQ(error.code, 0);

    // This filter still wants to go on once the last division has been served. The host has to end
    // the road with an error instead of asking forever.
    Host more(Options());
    const RoadResult endless = more.Import(Script("a demand-more"), kFilterA);
    EXPECT_FALSE(endless.success);
    EXPECT_NE(endless.error.find("after the last division"), std::string::npos);
}

TEST_F(RoadsTest, ExportWritesOnlyAFinishedFile) {
    Host host(Options());
    const std::string out = dir_.file("out.raw");
    // The export number picks what the raw filter does: 1 writes a line, 2 to 4 fail in different
    // ways, 5 succeeds with an empty file.
    const RoadResult ok = host.Export(out, kFilterA, 1);
    EXPECT_TRUE(ok.success) << ok.error;
    EXPECT_EQ(ReadFile(out), "raw export\n");

    // Number 4 fails with no stage and code 0: no entry point reported an error, yet the road must
    // not count as a success.
    struct {
        uint16_t number;
        bool refused;
        const char* stage;
        int16_t code;
    } failures[] = {{2, false, "PROCESSFILTERTOKEN", 7}, {3, true, "OPENEXPORTFILTER", 5}, {4, false, "", 0}};
    for (const auto& c : failures) {
        SCOPED_TRACE(c.number);
        const std::string path = dir_.file("fail" + std::to_string(c.number) + ".raw");
        const RoadResult r = host.Export(path, kFilterA, c.number);
        EXPECT_FALSE(r.success);
        EXPECT_EQ(r.refused, c.refused);
        EXPECT_EQ(r.stage, c.stage);
        EXPECT_EQ(r.code, c.code);
        EXPECT_FALSE(fs::exists(path));
        // The output's own directory is searched, because a failed export must leave neither the
        // output nor a staging file there.
        EXPECT_TRUE(qphosttest::StagingFilesIn(fs::path(path).parent_path()).empty());
    }
    // A failed export leaves an existing file as it was.
    const RoadResult over = host.Export(out, kFilterA, 2);
    // out.raw holds the line from the first export, so this shows that a failing filter's output
    // never replaces a good file.
    EXPECT_FALSE(over.success);
    EXPECT_EQ(ReadFile(out), "raw export\n");

    const std::string empty = dir_.file("empty.raw");
    EXPECT_TRUE(host.Export(empty, kFilterA, 5).success);
    // Checked apart from the content, since ReadFile gives "" for a missing file too.
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_EQ(ReadFile(empty), "");
}

// A lib directory laid out by hand: known names first, in their fixed order,
// then the rest by name; libraries without the entry points are left out.
class DiscoveryTest : public RoadsTest {
protected:
    // The link's name is what the host sees; its target decides what the library does. Build "a"
    // accepts scripts starting with "a", build "b" those starting with "b".
    void SetUp() override {
        lib_ = dir_.file("lib");
        fs::create_directory(lib_);
        const std::string a = std::string(QP_TEST_LIB_DIR) + "/qphost_raw_a.so";
        const std::string b = std::string(QP_TEST_LIB_DIR) + "/qphost_raw_b.so";
        fs::create_symlink(a, lib_ + "/kz2.so");
        fs::create_symlink(b, lib_ + "/wp5filter.so");
        fs::create_symlink(a, lib_ + "/zeta.so");
        fs::create_symlink(b, lib_ + "/alpha.so");
        // The same build as kz2, so it has the entry points; that it is missing from the expected
        // list is due to its name alone.
        fs::create_symlink(a, lib_ + "/wpg2imp.so");
        fs::create_symlink(std::string(QP_LIB_DIR) + "/libwin16.so", lib_ + "/libwin16.so");
        // A file that cannot be loaded has to be passed over without ending the listing.
        std::ofstream(lib_ + "/junk.so") << "not a library";
    }
    std::string lib_;
};

TEST_F(DiscoveryTest, FiltersInTheOrderTheyAreAsked) {
    std::vector<std::string> names;
    for (const qphost::FilterEntry& f : qphost::ListFilters(lib_)) names.push_back(f.name);
    // wp5filter stands before kz2 although it sorts after it: the known names keep their fixed
    // order, and only alpha and zeta are sorted by name.
    EXPECT_EQ(names, (std::vector<std::string>{"wp5filter", "kz2", "alpha", "zeta"}));
}

TEST_F(DiscoveryTest, FirstFilterThatAcceptsImports) {
    HostOptions o = Options();
    o.libDir = lib_;
    Host host(o);
    // wp5filter (a "b" build) refuses, kz2 (an "a" build) accepts.
    const RoadResult r = host.Import(Script("a text picked"));
    EXPECT_TRUE(r.success) << r.error;
    EXPECT_EQ(r.filter, "kz2");
    // The first filter asked accepts this one, so kz2 is not reached; the host is the one that
    // just imported with kz2, so the choice is made anew for each import.
    const RoadResult b = host.Import(Script("b text first"));
    EXPECT_EQ(b.filter, "wp5filter");
    // Neither build takes "c", so all four listed filters refuse, and the whole road is reported
    // as refused.
    const RoadResult none = host.Import(Script("c text nobody"));
    EXPECT_FALSE(none.success);
    EXPECT_TRUE(none.refused);
    EXPECT_NE(none.error.find("no filter accepted"), std::string::npos);
}

// The libraries besides the deliverables are asked after them, and our own
// layers never, whatever they export ("a" and "b" are the two raw builds).
TEST_F(RoadsTest, OtherLibrariesAreAskedAfterTheDeliverables) {
    // In the first row kz2 is build "b" and refuses "a text", so alpha imports it. The three lib
    // names are build "a" and would accept, so their absence from the listing shows that they are
    // left out by name.
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, char>> libraries;
        std::vector<std::string> listed;
        const char* filter;  // the one that imports "a text"; null: none
        const char* error;   // when none does
    } cases[] = {
        {"a deliverable refuses, another library accepts",
         {{"kz2", 'b'}, {"alpha", 'a'}, {"libpvgdi9", 'a'}, {"libqphost", 'a'}, {"libwin16", 'a'}},
         {"kz2", "alpha"}, "alpha", nullptr},
        {"no deliverable", {{"zeta", 'a'}, {"alpha", 'b'}}, {"alpha", "zeta"}, "zeta", nullptr},
        {"a deliverable accepts first", {{"kq3", 'a'}, {"alpha", 'a'}}, {"kq3", "alpha"}, "kq3",
         nullptr},
        {"every one refuses", {{"kq3", 'b'}, {"beta", 'b'}}, {"kq3", "beta"}, nullptr,
         "no filter accepted"},
        {"only our own layers", {{"libpvgdi9", 'a'}, {"libwin16", 'a'}}, {}, nullptr,
         "no document filters in"},
    };
    // Numbers the directories, so each case sees only its own libraries.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string lib = dir_.file("lib" + std::to_string(++n));
        fs::create_directory(lib);
        for (const auto& [name, build] : c.libraries) {
            // The letter completes the target's name: {"kz2", 'b'} makes kz2.so a link to
            // qphost_raw_b.so.
            fs::create_symlink(std::string(QP_TEST_LIB_DIR) + "/qphost_raw_" + build + ".so",
                               lib + "/" + name + ".so");
        }
        std::vector<std::string> names;
        for (const qphost::FilterEntry& f : qphost::ListFilters(lib)) names.push_back(f.name);
        EXPECT_EQ(names, c.listed);

        HostOptions o = Options();
        o.libDir = lib;
        Host host(o);
        const RoadResult r = host.Import(Script("a text picked"));
        // Exactly one of filter and error is set in each row, so the null one is never read. An
        // empty listing and a listing where every filter refuses must give different errors.
        if (c.filter != nullptr) {
            EXPECT_TRUE(r.success) << r.error;
            EXPECT_EQ(r.filter, c.filter);
            EXPECT_EQ(MainText(host), std::vector<std::string>{"picked"});
        } else {
            EXPECT_FALSE(r.success);
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
}

}  // namespace
