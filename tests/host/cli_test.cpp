// The qphost command: exit status, stdout and stderr.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/host/qphost_command.h"

namespace {

namespace fs = std::filesystem;

using qphosttest::Outcome;
using CliTest = qphosttest::QphostCommandTest;

// The files a and b.unknown are not made here, yet convert gives 2 rather than 1: the missing
// filter for the extension is found before the input is read.
TEST_F(CliTest, Usage) {
    EXPECT_EQ(Qphost("").status, 2);
    EXPECT_EQ(Qphost("frobnicate").status, 2);
    EXPECT_EQ(Qphost("import").status, 2);
    EXPECT_EQ(Qphost("import a b").status, 2);
    EXPECT_EQ(Qphost("import x --bogus").status, 2);
    EXPECT_EQ(Qphost("convert a b.unknown").status, 2);  // no filter for that extension
    const Outcome help = Qphost("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: qphost import"), std::string::npos);
    const Outcome version = Qphost("--version");
    EXPECT_EQ(version.status, 0);
    // rfind from position 0 can match only at the very start, so a result of 0 means the output
    // begins with "qphost ".
    EXPECT_EQ(version.out.rfind("qphost ", 0), 0u);
}

TEST_F(CliTest, FiltersAndImport) {
    const Outcome filters = Qphost("filters");
    EXPECT_EQ(filters.status, 0);
    EXPECT_NE(filters.out.find("qphost_raw_a\nqphost_raw_b\n"), std::string::npos);

    // The input is a small script: its first letter picks the raw filter and the rest says what
    // that filter does.
    const Outcome ok = Qphost("import " + Script("ok.raw", "a text Hi") + " --filter qphost_raw_a");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("imported"), std::string::npos);

    const Outcome trace = Qphost("import " + Script("t.raw", "a text Hi") + " --filter qphost_raw_a --trace");
    EXPECT_EQ(trace.status, 0);
    EXPECT_NE(trace.out.find("    TEXT \"Hi\"\n"), std::string::npos);

    // The filter's own code, 9, goes to stderr with the user's message; the exit status stays 1
    // whatever that code is.
    const Outcome failed = Qphost("import " + Script("f.raw", "a fail 9") + " --filter qphost_raw_a");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("code 9"), std::string::npos) << failed.err;
    EXPECT_NE(failed.err.find("Cannot read the file."), std::string::npos);

    // This script names no failure code, so the status of 1 comes from the host's check alone.
    const Outcome leak = Qphost("import " + Script("l.raw", "a leak") + " --filter qphost_raw_a");
    EXPECT_EQ(leak.status, 1);
    EXPECT_NE(leak.err.find("check failed"), std::string::npos);
}

TEST_F(CliTest, DumpAndText) {
    // One code page byte, E9, shows how the views differ: --text turns it into the two UTF-8 bytes
    // C3 A9, while --dump keeps it as an escape.
    const std::string in = Script("d.raw", "a text Caf\xE9");
    const Outcome text = Qphost("import " + in + " --filter qphost_raw_a --text");
    EXPECT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out, "Caf\xC3\xA9\n");
    const Outcome dump = Qphost("import " + in + " --filter qphost_raw_a --dump");
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out.rfind("qphost-dump 1\n", 0), 0u) << dump.out;
    // The doubled backslash matches the four characters \xE9 as the dump spells them; the newline
    // and six spaces also pin the item's depth in the tree.
    EXPECT_NE(dump.out.find("\n      text \"Caf\\xE9\"\n"), std::string::npos) << dump.out;

    const Outcome failed = Qphost("import " + Script("f.raw", "a fail 9") + " --filter qphost_raw_a --dump");
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "") << "no view of a failed import";
    // These are the three possible pairs of the three views, so no two of them can be combined.
    for (const char* usage : {" --dump --text", " --text --trace", " --trace --dump"}) {
        EXPECT_EQ(Qphost("import " + in + usage).status, 2) << usage;
    }
    EXPECT_EQ(Qphost("convert " + in + " out.raw --dump").status, 2);
}

TEST_F(CliTest, ConvertLeavesNoPartialOutput) {
    const std::string in = Script("in.raw", "a text Hi");
    const std::string out = dir_.file("out.raw");
    // The number after the colon picks what the raw export does: 1 writes a fixed line, 2 fails
    // with code 7.
    const Outcome ok = Qphost("convert " + in + " " + out + " --filter qphost_raw_a --to qphost_raw_a:1");
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(Read(out), "raw export\n");
    // A name not used before, so a file found there could only come from the failed export.
    const std::string bad = dir_.file("bad.raw");
    const Outcome failed = Qphost("convert " + in + " " + bad + " --filter qphost_raw_a --to qphost_raw_a:2");
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("code 7"), std::string::npos) << failed.err;
    EXPECT_FALSE(fs::exists(bad));
}

}  // namespace
