// The test filter driven through the real loader and host (public API):
// refusal, the token loop, export codes, demand loading, the host's checks.
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "tests/testfilter/road_support.h"

namespace {

using roads::Commands;
using roads::Count;
using roads::RoadTest;

// ---- refusal -------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    // Written to disk as it stands, not through Script, which would put the mark line in front; so
    // a case can leave the mark out or spoil it.
    std::string document;
    // Checked twice: in the result the host returns and after the arrow in the filter's own trace
    // line.
    int16_t code;
    const char* message;  // the message the user would have seen
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

// RoadTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RefusalTest : public RoadTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, NoBlackBoxAndNoClose) {
    const RefusalCase& c = GetParam();
    const std::string doc = dir.file("doc.tfs");
    roads::WriteFile(doc, c.document);
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Import(doc, "testfilter");
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.code, c.code);
    EXPECT_EQ(r.stage, "OPENIMPORTFILTER");
    // The streamed operand is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(r.checkFailures.empty()) << r.checkFailures.front();
    EXPECT_EQ(r.LastMessage(), c.message);
    const std::vector<std::string> hooks = Hooks();
    ASSERT_EQ(hooks.size(), 1u) << "only IsMyFile, no CloseMyFile";
    // rfind with position 0 returns 0 only for a prefix, which leaves the end of the line free:
    // with code 5 the filter adds the script line and a reason after the number.
    EXPECT_EQ(hooks[0].rfind("testfilter IsMyFile 1 streams=0 own -> " + std::to_string(c.code), 0), 0u)
        << hooks[0];
}

// Three outcomes are covered: 2 for a file without the exact mark line or a script that returns 2,
// the script's own code with its message, and 5 for a script that doesn't parse. The whole script
// is parsed up front: a bad line under SendNextTextStream is already refused in IsMyFile. The case
// names become part of the test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Roads, RefusalTest,
    ::testing::Values(RefusalCase{"NotAScript", "Dear reader,\nthis is a letter.\n", 2, ""},
                      RefusalCase{"EmptyFile", "", 2, ""},
                      RefusalCase{"MarkNotAlone", "#testfilterX\n", 2, ""},
                      RefusalCase{"ScriptRefuses", "#testfilter\n[IsMyFile]\nreturn 2\n", 2, ""},
                      RefusalCase{"ScriptErrorWithMessage",
                                  "#testfilter\n[IsMyFile]\nmessage Not one of mine\nreturn 7\n", 7,
                                  "Not one of mine"},
                      RefusalCase{"UnknownHook", "#testfilter\n[NoSuchHook]\n", 5, ""},
                      RefusalCase{"ActionOutsideASection", "#testfilter\ntext hello\n", 5, ""},
                      RefusalCase{"ControlCodeOutOfRange", "#testfilter\n[SendNextTextStream]\ncode 14\n", 5, ""},
                      RefusalCase{"BadEscape", "#testfilter\n[SendNextTextStream]\ntext a\\qb\n", 5, ""},
                      RefusalCase{"LineTooLong",
                                  "#testfilter\n[SendNextTextStream]\ntext " + std::string(2000, 'x') + "\n", 5,
                                  ""}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// ---- import --------------------------------------------------------------------

TEST_F(RoadTest, OneTokenRequestRunsTheHookThreeTimesInOneSelection) {
    // Each call of the hook takes the next section of that name: the first two return 0 and the
    // loop goes on, the third returns 3 and ends the import.
    const std::string doc = Script("doc.tfs",
                                   "[SendNextTextStream]\nreturn 0\n"
                                   "[SendNextTextStream]\nreturn 0\n"
                                   "[SendNextTextStream]\nreturn 3\n");
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Import(doc, "testfilter");
    ASSERT_TRUE(r.success) << r.error;
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(Hooks(), (std::vector<std::string>{
                           "testfilter IsMyFile 1 streams=0 own -> 0",
                           "testfilter SendNextTextStream 1 streams=0 own -> 0",
                           "testfilter SendNextTextStream 2 streams=0 own -> 0",
                           "testfilter SendNextTextStream 3 streams=0 own -> 3",
                           "testfilter CloseMyFile 1 streams=0 own -> 0",
                       }));
    // The open selects the base foundry once while it initialises, the one
    // token request once around all three hook calls.
    const std::vector<std::string> commands = Commands(host.Trace());
    // One for the open and one for the token request; a selection around each hook call would give
    // 1 + 3 = 4.
    EXPECT_EQ(Count(commands, "SELECT 522"), 2u);
    // Stepping back four from end() below is undefined for a shorter trace, so this has to stop
    // the test.
    ASSERT_GE(commands.size(), 4u);
    // The two selections are nested and both are undone, so the road ends with as many DESELECTs
    // as SELECTs in its last four commands.
    EXPECT_EQ(std::vector<std::string>(commands.end() - 4, commands.end()),
              (std::vector<std::string>{"SELECT 522", "SELECT 84", "DESELECT", "DESELECT"}));
}

TEST_F(RoadTest, TextReachesTheHostDocument) {
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Import(std::string(QP_EXAMPLES_DIR) + "/hello.tfs", "testfilter");
    ASSERT_TRUE(r.success) << r.error;
    ASSERT_EQ(host.ContentNames().size(), 1u);
    // The pointer may be null for a name the host doesn't hold, hence the check before it is
    // dereferenced.
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(host.ContentNames()[0]);
    ASSERT_NE(fribs, nullptr);
    // Flattening the fribs into one string checks kind and order together. Text split over several
    // fribs compares equal to text in one, and an unexpected kind shows up as <other> instead of
    // being dropped.
    std::string seen;
    for (const qphost::Frib& f : *fribs) {
        switch (f.kind) {
        case qphost::FribKind::Text: seen += f.text; break;
        case qphost::FribKind::Tab: seen += "<tab>"; break;
        case qphost::FribKind::ParaEnd: seen += "<para>"; break;
        case qphost::FribKind::Break: seen += "<break>"; break;
        default: seen += "<other>"; break;
        }
    }
    EXPECT_EQ(seen, "Hello,<tab>world.<para>A second paragraph,<break>on two lines.<para>");
}

TEST_F(RoadTest, ParameterBlockReachesTheFilter) {
    const std::string doc = Script("letter.tfs", "[IsMyFile]\ndumpinfo\n");
    qphost::HostOptions options = roads::Options();
    // The trace prints the macro as hex bytes: 'a' is 61 and 'b' is 62, so "ab" appears as
    // macro=6162.
    options.macro = "ab";
    options.firstRecordOnly = true;
    options.insert = true;
    // This option and noDemandLoad are negative: setting them to true has to show as table=0 and
    // demand=0, while insert and firstRecordOnly show as 1.
    options.tableModeOff = true;
    options.noDemandLoad = true;
    options.filterNumber = 42;
    options.codePage = 5;
    qphost::Host host(options);
    ASSERT_TRUE(host.Import(doc, "testfilter").success);
    // The dumpinfo line comes first because IsMyFile's result line is written after its actions.
    // at() throws on an empty trace, which fails the test instead of reading past the end.
    EXPECT_EQ(Hooks().at(0),
              "testfilter info name=letter.tfs filter=42 codepage=5 merge=1 first=1 insert=1 table=0 "
              "demand=0 macro=6162");
}

// ---- the host's checks -----------------------------------------------------------------

struct CheckCase {
    const char* name;
    // The sections only; Script adds the mark line.
    const char* body;
    const char* failure;  // part of the check failure
};
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class HostCheckTest : public RoadTest, public ::testing::WithParamInterface<CheckCase> {};

// Each script returns 3, the code of a successful import, so the failure can come only from the
// host's own checks.
TEST_P(HostCheckTest, MisbehaviourFailsTheRoad) {
    const CheckCase& c = GetParam();
    const std::string doc = Script("doc.tfs", c.body);
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Import(doc, "testfilter");
    EXPECT_FALSE(r.success);
    ASSERT_FALSE(r.checkFailures.empty());
    EXPECT_NE(r.checkFailures[0].find(c.failure), std::string::npos) << r.checkFailures[0];
}

// Three deselects are one more than the two nested selections the token request holds in the
// import test above, so the last finds nothing selected.
INSTANTIATE_TEST_SUITE_P(
    Roads, HostCheckTest,
    ::testing::Values(CheckCase{"LeakedCallNewBlock", "[SendNextTextStream]\nleak 16\nreturn 3\n", "not freed"},
                      CheckCase{"SelectionLeftOpen", "[SendNextTextStream]\nselect 18\nreturn 3\n",
                                "selection depth"},
                      CheckCase{"DeselectedTooFar", "[SendNextTextStream]\ndeselect\ndeselect\ndeselect\nreturn 3\n",
                                "DESELECT with nothing selected"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return info.param.name; });

// ---- export ----------------------------------------------------------------------------

struct ExportCase {
    const char* name;
    int16_t parse;
    int16_t code;  // what the host sees
    // Stands for r.success as well: the output file must exist exactly when the export succeeds.
    bool written;
};
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.name; }

class ExportTest : public RoadTest, public ::testing::WithParamInterface<ExportCase> {};

TEST_P(ExportTest, MapsTheCodeAndEndsEveryStream) {
    const ExportCase& c = GetParam();
    // The two pushed streams are not popped by the script, yet the trace must show streams=0 at
    // the close. After C++ unescaping the second write reads \x41\\B, which the filter turns into
    // A\B; each write ends its line with a newline.
    const std::string script = Script("export.tfs", "[ParseQuillpadTextStream]\npush 24\npush 1\nwrite first line\n"
                                                    "write \\x41\\\\B\nreturn " + std::to_string(c.parse) + "\n");
    // An export has no script document to open, so the filter takes the path from the environment;
    // it must be set before Export runs, and TearDown clears it.
    setenv("TESTFILTER_SCRIPT", script.c_str(), 1);
    const std::string out = dir.file("out.txt");
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Export(out, "testfilter", 0);
    EXPECT_EQ(r.success, c.written) << r.error;
    EXPECT_EQ(r.code, c.code);
    // The trace holds the raw code the hook returned, so 3 stands here while r.code is 0.
    // CloseExportFile follows after an error too.
    EXPECT_EQ(Hooks(), (std::vector<std::string>{
                           "testfilter CheckExportFile 1 streams=0 own -> 0",
                           "testfilter ParseQuillpadTextStream 1 streams=0 own -> " + std::to_string(c.parse),
                           "testfilter CloseExportFile 1 streams=0 own -> 0",
                       }));
    if (c.written)
        EXPECT_EQ(roads::ReadFile(out), "first line\nA\\B\n");
    else
        EXPECT_FALSE(std::ifstream(out).good()) << "no partial output";
}

INSTANTIATE_TEST_SUITE_P(Roads, ExportTest,
                         ::testing::Values(ExportCase{"FinishedIsZero", 3, 0, true},
                                           ExportCase{"ErrorPassesThrough", 4, 4, false}),
                         [](const ::testing::TestParamInfo<ExportCase>& info) { return info.param.name; });

TEST_F(RoadTest, ExportScriptFromTheSiblingFile) {
    // The returned path is not needed: SetUp has unset TESTFILTER_SCRIPT, and the filter finds the
    // script by the output's name, out.txt giving out.tfs in the same directory.
    Script("out.tfs", "[ParseQuillpadTextStream]\nwrite from the sibling\n");
    const std::string out = dir.file("out.txt");
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Export(out, "testfilter", 0);
    ASSERT_TRUE(r.success) << r.error;
    EXPECT_EQ(roads::ReadFile(out), "from the sibling\n");
}

TEST_F(RoadTest, BadExportScriptIsRefusedAndClosed) {
    setenv("TESTFILTER_SCRIPT", Script("bad.tfs", "[ParseQuillpadTextStream]\nwrite\nbogus\n").c_str(), 1);
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Export(dir.file("out.txt"), "testfilter", 0);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.code, 5);
    const std::vector<std::string> hooks = Hooks();
    // Unlike a refused import, which leaves only IsMyFile in the trace, a refused export still
    // gets its close call.
    ASSERT_EQ(hooks.size(), 2u);
    EXPECT_EQ(hooks[0], "testfilter CheckExportFile 1 streams=0 own -> 5 line 4: unknown action");
    EXPECT_EQ(hooks[1], "testfilter CloseExportFile 1 streams=0 own -> 0");
}

// ---- demand loading ----------------------------------------------------------------

TEST_F(RoadTest, FilterWithStateTakesTheDemandLoadRoad) {
    // The state action in IsMyFile is what moves the import to this road: the BlackBox hooks run
    // and SendNextTextStream is not called.
    const std::string doc = Script("doc.tfs",
                                   "[IsMyFile]\nstate\n"
                                   "[BlackBoxStartImport]\ndumpblock\nreturn 0\n"
                                   "[BlackBoxGetMissingObject]\nreturn 3\n");
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Import(doc, "testfilter");
    ASSERT_TRUE(r.success) << r.error << (r.checkFailures.empty() ? "" : r.checkFailures[0]);
    EXPECT_EQ(r.road, qphost::Road::DemandLoad);
    const std::vector<std::string> hooks = Hooks();
    ASSERT_EQ(hooks.size(), 5u);
    EXPECT_EQ(hooks[0], "testfilter IsMyFile 1 streams=0 own -> 0");
    unsigned id = 0;
    // The id differs between runs, so it is read from the line itself. The %*x fields are skipped
    // and not counted, so a full match returns 1.
    ASSERT_EQ(std::sscanf(hooks[1].c_str(), "testfilter block 0f 05 %*x %*x %*x %*x 00 id=%u", &id), 1) << hooks[1];
    char expected[64];
    // Rebuilds the line to check the four bytes skipped above: they are the id, low byte first, so
    // an id of 258 (0x102) must appear as 02 01 00 00. The longest line, with a ten-digit id,
    // needs 52 bytes with its terminator.
    std::snprintf(expected, sizeof expected, "testfilter block 0f 05 %02x %02x %02x %02x 00 id=%u", id & 0xFF,
                  (id >> 8) & 0xFF, (id >> 16) & 0xFF, id >> 24, id);
    EXPECT_EQ(hooks[1], expected);
    // A block of zero bytes with id=0 would pass the comparison above, so zero is ruled out
    // separately.
    EXPECT_NE(id, 0u);
    EXPECT_EQ(hooks[2], "testfilter BlackBoxStartImport 1 streams=0 own -> 0");
    EXPECT_EQ(hooks[3], "testfilter BlackBoxGetMissingObject 1 streams=0 own -> 3");
    EXPECT_EQ(hooks[4], "testfilter CloseMyFile 1 streams=0 own -> 0");
}

}  // namespace
