// The roads never lose the user's data: an output that is an input of the
// road, an output that cannot be written, a missing application directory
// and malformed options stop the road before any filter runs; staging files
// are unique and only they are ever removed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "tests/host/qphost_command.h"

namespace {

namespace fs = std::filesystem;

using qphosttest::Outcome;
using RoadSafetyTest = qphosttest::QphostCommandTest;

// The names in a directory.
std::set<std::string> Listing(const std::string& dir) {
    // Only the bare names of this one directory, without descending. Being a sorted set, two
    // listings compare equal whatever order the iterator gives, and a directory that does not
    // exist throws.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

// Every case runs on the same files with no reset between them, so damage done by one case also
// shows in those after it.
TEST_F(RoadSafetyTest, HostileRoadsLeaveTheInputsAsTheyWereAndWriteNothing) {
    const std::string work = dir_.file("work");
    fs::create_directory(work);
    const std::string in = work + "/doc.raw";
    // The temporary stream closes at the end of the statement, so the bytes are on disk before any
    // command runs.
    std::ofstream(in) << "a side tz3\n";
    const std::string side = work + "/doc.tz3";
    std::ofstream(side) << "side file bytes";
    // A second name for the same file: comparing path strings would not find that writing to it
    // destroys the input.
    const std::string link = work + "/link.raw";
    fs::create_hard_link(in, link);
    // Serves twice: as an application directory that holds no tables, and as an OUT that is itself
    // a directory.
    const std::string empty = dir_.file("empty-appdir");
    fs::create_directory(empty);
    // The same path as the side file, so "/out.raw" below it fails with "Not a directory" rather
    // than "No such file or directory".
    const std::string regularFile = work + "/doc.tz3";  // a file where a directory is wanted

    struct Case {
        const char* what;
        std::string args;
        int status;
        std::string message;  // in stderr
        std::string appDir;   // empty: the real one
    };
    // Status 2 goes with an OUT that is one of the road's inputs, a bad application directory or a
    // malformed answer; status 1 with an OUT that cannot be written.
    const Case cases[] = {
        {"OUT is IN", "convert " + in + " " + in + " --to qphost_raw_a:1", 2,
         in + " is the input " + in, ""},
        {"OUT is a hard link to IN", "convert " + in + " " + link + " --to qphost_raw_a:1", 2,
         link + " is the input " + in, ""},
        {"OUT is the side file the import read", "convert " + in + " " + side + " --to qphost_raw_a:1",
         2, side + " is a file the import of " + in + " read", ""},
        {"the picture's OUT is IN", "picture " + in + " " + link + " --filter qphost_raw_gfx", 2,
         link + " is the input " + in, ""},
        {"OUT in a missing directory", "convert " + in + " " + work + "/none/out.raw --to qphost_raw_a:1",
         1, "cannot write " + work + "/none/out.raw: No such file or directory", ""},
        {"OUT below a file", "convert " + in + " " + regularFile + "/out.raw --to qphost_raw_a:1", 1,
         "cannot write " + regularFile + "/out.raw: Not a directory", ""},
        {"OUT is a directory", "convert " + in + " " + dir_.file("empty-appdir") + " --to qphost_raw_a:1",
         1, "cannot write " + empty + ": Is a directory", ""},
        {"a picture's OUT in a missing directory",
         "picture " + in + " " + work + "/none/out.wmf --filter qphost_raw_gfx", 1,
         "cannot write " + work + "/none/out.wmf: No such file or directory", ""},
        {"a missing application directory", "import " + in, 2,
         "application directory " + work + "/noapp: No such file or directory", work + "/noapp"},
        {"an application directory without code-set tables",
         "convert " + in + " " + work + "/out.raw --to qphost_raw_a:1", 2,
         "application directory " + empty + " holds no code-set tables", empty},
        {"a malformed answer", "convert " + in + " " + work + "/out.raw --to qphost_raw_a:1 --answer x=1",
         2, "malformed answer \"x=1\"", ""},
        {"a malformed answer to a picture", "picture " + in + " " + work + "/out.wmf --answer 7=maybe",
         2, "malformed answer \"7=maybe\"", ""},
    };
    // Taken once all the fixture's files exist, so an equal listing later means that no output or
    // staging file was added and no input was removed.
    const std::set<std::string> before = Listing(work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = Qphost(c.args, QP_TEST_LIB_DIR, c.appDir);
        EXPECT_EQ(o.status, c.status) << o.err;
        // The newline in the searched text pins the end of the message: anything added after the
        // expected words fails the case.
        EXPECT_NE(o.err.find("qphost: " + c.message + "\n"), std::string::npos) << o.err;
        EXPECT_EQ(Read(in), "a side tz3\n");
        EXPECT_EQ(Read(side), "side file bytes");
        EXPECT_EQ(Listing(work), before);
        // The directory given as OUT must not receive a staging file inside it either.
        EXPECT_EQ(Listing(empty), std::set<std::string>());
    }
}

TEST_F(RoadSafetyTest, AnOutputInAnUnwritableDirectoryIsNotWritten) {
    // Root passes over the permission bits, so the write would succeed and there would be no
    // refusal to see.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any directory";
    const std::string locked = dir_.file("locked");
    fs::create_directory(locked);
    // Read and execute without write: the directory can be listed and searched, but creating a
    // file in it fails with "Permission denied".
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const Outcome o =
        Qphost("convert " + Script("in.raw", "a text Hi") + " " + locked + "/out.raw --to qphost_raw_a:1");
    // Write access comes back before the checks, so whatever a run left in the directory can be
    // deleted again.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("cannot write " + locked + "/out.raw: Permission denied"), std::string::npos)
        << o.err;
    EXPECT_TRUE(Listing(locked).empty());
}

TEST_F(RoadSafetyTest, StagingFilesAreUniqueAndOnlyTheyAreRemoved) {
    const std::string in = Script("in.raw", "a text Hi");
    // A user's file with the name a fixed staging suffix would take stays.
    const std::string out = dir_.file("out.raw");
    std::ofstream(out + ".qphost-partial") << "mine";
    const std::string refused = dir_.file("refused.raw");
    std::ofstream(refused + ".qphost-partial") << "mine too";
    EXPECT_EQ(Qphost("convert " + in + " " + out + " --to qphost_raw_a:1").status, 0);
    // Export number 3 is refused by the filter, so this run covers the failing path: no output,
    // and the user's file beside it untouched.
    EXPECT_EQ(Qphost("convert " + in + " " + refused + " --to qphost_raw_a:3").status, 1);
    EXPECT_EQ(Read(out), "raw export\n");
    EXPECT_EQ(Read(out + ".qphost-partial"), "mine");
    EXPECT_EQ(Read(refused + ".qphost-partial"), "mine too");
    EXPECT_FALSE(fs::exists(refused));

    // The longest name a directory takes is a legal output.
    const std::string longest = dir_.file(std::string(251, 'n') + ".raw");
    // 251 letters and ".raw" make 255 bytes, the usual limit for one file name on Linux. A staging
    // name made by adding a suffix to the output's name would be too long here.
    const Outcome o = Qphost("convert " + in + " " + longest + " --to qphost_raw_a:1");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(Read(longest), "raw export\n");

    // Nothing of the staging is left, and the output has a user's file mode.
    for (const std::string& name : Listing(dir_.path())) {
        // rfind with position 0 matches only at the start of the name, so the user's
        // "out.raw.qphost-partial" does not count as a leftover.
        EXPECT_EQ(name.rfind(".qphost-", 0), std::string::npos) << name;
    }
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const auto perms = static_cast<mode_t>(fs::status(out).permissions());
    // With a umask of 022 this is 0644. A staging file created with mode 0600 and then merely
    // renamed would fail here.
    EXPECT_EQ(perms, static_cast<mode_t>(0666 & ~mask));
}

TEST_F(RoadSafetyTest, EveryMessageBoxIsPrintedWithItsCaption) {
    const std::string in = Script("in.raw", "a notice Hi");
    const Outcome import = Qphost("import " + in + " --text");
    EXPECT_EQ(import.status, 0) << import.err;
    EXPECT_EQ(import.out, "Hi\n");
    // Compared whole: the message box goes to stderr alone, and stdout carries nothing but the
    // document's text.
    EXPECT_EQ(import.err, "qphost: message: Some fonts were replaced. (Raw notice)\n");

    const Outcome convert =
        Qphost("convert " + in + " " + dir_.file("out.raw") + " --to qphost_raw_a:1");
    EXPECT_EQ(convert.status, 0) << convert.err;
    EXPECT_NE(convert.err.find("qphost: message: Some fonts were replaced. (Raw notice)\n"),
              std::string::npos)
        << convert.err;
}

}  // namespace
