// Entry points called one by one through the host's own loader, callback
// tables and parameter block: what a whole road can't show (two filters
// interleaved, ids the host never got, calls out of order), and the
// libraries' export lists.
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/testfilter/entry_session.h"

namespace {

using roads::RoadTest;
using roads::Session;

// Drives two filter libraries in turn through one session, so that state leaking from one into the
// other would show up as a wrong token, a wrong hook line or a missing content.
TEST_F(RoadTest, TwoFiltersInOneProcessKeepTheirOwnBlackBoxes) {
    const std::string doc = Script("doc.tfs", "[SendNextTextStream]\nstart 1\ntext Some text\nend\nreturn 3\n");
    Session s(doc);
    auto first = s.Load("testfilter");
    auto second = s.Load("testfilter2");
    ASSERT_TRUE(first && second);
    uint16_t window = qphost::kHostWindow;

    // Both opens come before the first getToken: the first filter's conversion has to survive the
    // second one's opening.
    ASSERT_EQ(first->openImport(0, &window, s.NewParamBlock()), 0);
    ASSERT_EQ(second->openImport(0, &window, s.NewParamBlock()), 0);
    // The 3 is the value of the script's "return 3" line.
    EXPECT_EQ(first->getToken(), 3) << "the first filter goes on after the second opened";
    s.conversion.CheckSelection("GETFILTERTOKEN");
    EXPECT_EQ(second->getToken(), 3);
    s.conversion.CheckSelection("GETFILTERTOKEN");
    EXPECT_EQ(first->closeImport(), 0);
    EXPECT_EQ(second->closeImport(), 0);
    s.conversion.CheckLeaks("CLOSEIMPORTFILTER");

    // The message is streamed only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(s.conversion.failures().empty()) << s.conversion.failures().front();
    // Both filters write to one log, so the list checks the order of the calls as well: the opens,
    // the tokens and the closes each appear as a first/second pair.
    EXPECT_EQ(Hooks(), (std::vector<std::string>{
                           "testfilter IsMyFile 1 streams=0 own -> 0",
                           "testfilter2 IsMyFile 1 streams=0 own -> 0",
                           "testfilter SendNextTextStream 1 streams=0 own -> 3",
                           "testfilter2 SendNextTextStream 1 streams=0 own -> 3",
                           "testfilter CloseMyFile 1 streams=0 own -> 0",
                           "testfilter2 CloseMyFile 1 streams=0 own -> 0",
                       }));
    EXPECT_EQ(s.store.ContentNames().size(), 2u) << "each filter made its own main content";
}

// No open call is made here, so no id can be valid, not even the small ones 0 and 1.
TEST_F(RoadTest, IdsTheFilterNeverIssuedAreRefused) {
    Session s(Script("doc.tfs", ""));
    auto lib = s.Load("testfilter");
    ASSERT_TRUE(lib);
    for (uint32_t id : {0u, 1u, 0xDEADBEEFu}) {
        EXPECT_EQ(lib->importData(id), 4);
        EXPECT_EQ(lib->getMissingObject("Text1", id, kMissingObjectLast, "", 0), 0);
        EXPECT_EQ(lib->closeDemandImport(id), 1);
    }
    // The conversion calls answer 4 as importData does, while both closes answer 0 with nothing
    // open.
    EXPECT_EQ(lib->getToken(), 4) << "no conversion open";
    EXPECT_EQ(lib->processToken(0), 4);
    EXPECT_EQ(lib->closeImport(), 0);
    EXPECT_EQ(lib->closeExport(), 0);
    EXPECT_TRUE(Hooks().empty()) << "no hook was called";
    EXPECT_TRUE(s.trace.empty()) << "no command was sent";
    EXPECT_TRUE(s.conversion.failures().empty());
}

TEST_F(RoadTest, IdIsDeadAfterTheDemandLoadRoadClosed) {
    // Holding the library keeps it loaded across the host's own road.
    std::string error;
    // This must come before the import. A library loaded afresh afterwards would have issued no
    // ids, and the refusals below would not show that a once valid id has died.
    auto held = qphost::FilterLibrary::Open(roads::LibPath("testfilter"), &error);
    ASSERT_TRUE(held) << error;
    const std::string doc = Script("doc.tfs", "[IsMyFile]\nstate\n[BlackBoxStartImport]\ndumpblock\n");
    qphost::Host host(roads::Options());
    ASSERT_TRUE(host.Import(doc, roads::LibPath("testfilter")).success);
    unsigned id = 0;
    // Seven hex fields are skipped with %*x and only the id is stored, hence the expected count of
    // 1.
    ASSERT_EQ(std::sscanf(Hooks().at(1).c_str(), "testfilter block %*x %*x %*x %*x %*x %*x %*x id=%u", &id), 1);
    const size_t before = Hooks().size();
    // The same three answers as for an id that was never issued: 4, 0 and 1. The unchanged log
    // size shows that no hook ran.
    EXPECT_EQ(held->importData(id), 4);
    EXPECT_EQ(held->getMissingObject("Text1", id, 0, "", 0), 0);
    EXPECT_EQ(held->closeDemandImport(id), 1);
    EXPECT_EQ(Hooks().size(), before);
}

// ---- export lists ----------------------------------------------------------------

TEST(ExportListTest, DocumentFilterExportsExactlyTheEntryPoints) {
    if (std::system("command -v nm >/dev/null 2>&1") != 0) GTEST_SKIP() << "nm is not installed";
    // The sets are compared whole, so a surplus export fails the test just as a missing one does.
    const std::set<std::string> expected = {"OPENIMPORTFILTER", "GETFILTERTOKEN",     "CLOSEIMPORTFILTER",
                                            "OPENEXPORTFILTER", "PROCESSFILTERTOKEN", "CLOSEEXPORTFILTER",
                                            "LIBMAIN",          "IMPORTDATA",         "GETMISSINGOBJECT",
                                            "CLOSEIMPORT"};
    for (const char* name : {"testfilter", "testfilter2"}) {
        const std::string command = "nm -D --defined-only '" + roads::LibPath(name) + "'";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::set<std::string> names;
        char line[512];
        while (std::fgets(line, sizeof line, pipe)) {
            char address[64], type[8], symbol[256];
            // A line such as "0000000000001139 T LIBMAIN" yields three fields and the last is
            // kept; lines with fewer are passed over. Each width is one below its buffer's size,
            // for the terminating null.
            if (std::sscanf(line, "%63s %7s %255s", address, type, symbol) == 3) names.insert(symbol);
        }
        // pclose hands back the exit status of nm, which tells a failed command from a library
        // without exports.
        EXPECT_EQ(pclose(pipe), 0) << command;
        EXPECT_EQ(names, expected) << name;
    }
}

}  // namespace
