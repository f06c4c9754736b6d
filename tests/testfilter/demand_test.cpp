// Demand loading through the test filter's registered state: the host's
// road with two divisions asked for, and the entry points called one by
// one, where a GETMISSINGOBJECT after the end is answered at once.
#include <cstdio>
#include <string>
#include <vector>

#include "tests/testfilter/entry_session.h"

namespace {

using roads::Commands;
using roads::RoadTest;

// The opening paragraph at IMPORTDATA, one paragraph per division, then
// the hook's default (3) ends the document.
const char kDocument[] =
    "[IsMyFile]\nstate\n"
    "[BlackBoxStartImport]\ndumpblock\nstart 1\ntext Opening\ncode 1\nsend\nreturn 0\n"
    "[BlackBoxGetMissingObject]\ntext Part A\ncode 1\nsend\nreturn 0\n"
    "[BlackBoxGetMissingObject]\ntext Part B\ncode 1\nsend\nreturn 0\n";

std::string Failure(const qphost::RoadResult& r) {
    return r.error + (r.checkFailures.empty() ? "" : " " + r.checkFailures.front());
}

TEST_F(RoadTest, TwoDivisionsDeliveredInOrder) {
    qphost::HostOptions options = roads::Options();
    options.divisions = {"Part A", "Part B"};
    qphost::Host host(options);
    const qphost::RoadResult r = host.Import(Script("doc.tfs", kDocument), "testfilter");
    // The host checks the selection depth after every entry point.
    ASSERT_TRUE(r.success) << Failure(r);
    EXPECT_EQ(r.road, qphost::Road::DemandLoad);
    EXPECT_EQ(r.code, 2) << "the last GETMISSINGOBJECT ends the document";
    EXPECT_EQ(host.TextView(), "Opening\nPart A\nPart B\n");

    std::vector<std::string> hooks = Hooks();
    ASSERT_EQ(hooks.size(), 7u);
    hooks.erase(hooks.begin() + 1);  // the block line
    EXPECT_EQ(hooks, (std::vector<std::string>{
                         "testfilter IsMyFile 1 streams=0 own -> 0",
                         "testfilter BlackBoxStartImport 1 streams=0 own -> 0",
                         "testfilter BlackBoxGetMissingObject 1 streams=1 own -> 0",
                         // The last division: demand loading ends, the hook runs on.
                         "testfilter BlackBoxGetMissingObject 2 streams=1 own -> 0",
                         "testfilter BlackBoxGetMissingObject 3 streams=1 own -> 3",
                         "testfilter CloseMyFile 1 streams=1 own -> 0",
                     }));

    // Each division is selected by its name, in order; the hook call after
    // the last division's text selects nothing.
    const std::vector<std::string> commands = Commands(host.Trace());
    size_t a = 0, b = 0, lastText = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] == "SELECT 522 \"Part A\"") a = i;
        if (commands[i] == "SELECT 522 \"Part B\"") b = i;
        if (commands[i] == "TEXT \"Part B\"") lastText = i;
    }
    ASSERT_NE(a, 0u);
    EXPECT_LT(a, b);
    ASSERT_GT(lastText, b);
    for (size_t i = lastText; i < commands.size(); ++i)
        EXPECT_EQ(commands[i].rfind("SELECT", 0), std::string::npos) << commands[i];
}

TEST_F(RoadTest, MissingObjectAfterTheEndAnswersAtOnce) {
    roads::Session s(Script("doc.tfs", kDocument));
    auto lib = s.Load("testfilter");
    ASSERT_TRUE(lib);
    uint16_t window = qphost::kHostWindow;
    const HGLOBAL block = s.NewParamBlock();
    ASSERT_EQ(lib->openImport(0, &window, block), 0);
    s.conversion.CheckSelection("OPENIMPORTFILTER");
    uint32_t id = 0;
    ASSERT_TRUE(qphost::ReadBlackBoxRecord(block, &id)) << "the state wrote the black-box record";

    EXPECT_EQ(lib->importData(id), 1);
    s.conversion.CheckSelection("IMPORTDATA");
    std::string root;
    for (const qphost::RootEntry& entry : s.store.Roots()) {
        if (entry.kind == 106) root = entry.name;
    }
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(lib->getMissingObject(root.c_str(), id, 0, "Part A", 0), 1);
    s.conversion.CheckSelection("GETMISSINGOBJECT");
    EXPECT_EQ(lib->getMissingObject(root.c_str(), id, kMissingObjectLast, "Part B", 0), 2);
    s.conversion.CheckSelection("GETMISSINGOBJECT");

    const size_t commands = s.trace.size();
    const size_t hooks = Hooks().size();
    EXPECT_EQ(lib->getMissingObject(root.c_str(), id, 0, "Part C", 0), 2);
    s.conversion.CheckSelection("GETMISSINGOBJECT");
    EXPECT_EQ(s.trace.size(), commands) << "nothing was sent or selected";
    EXPECT_EQ(Hooks().size(), hooks) << "no hook was called";

    EXPECT_EQ(lib->closeDemandImport(id), 0);
    s.conversion.CheckLeaks("CLOSEIMPORT");
    EXPECT_TRUE(s.conversion.failures().empty()) << s.conversion.failures().front();
    EXPECT_EQ(Hooks().back(), "testfilter CloseMyFile 1 streams=1 own -> 0");
}

}  // namespace
