// The runner of external programs, on the shell's own small programs: what
// comes back for each way a program can end, where its output and messages
// go, and that one which hangs is killed at the time limit.
#include "tests/common/run_tool.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/common/files.h"
#include "tests/common/temp_dir.h"

namespace {

using qptest::RunTool;
using qptest::ToolOptions;
using qptest::ToolRun;

// Whether process `pid` is alive (neither gone nor a zombie).
bool Alive(int pid) {
    const std::string stat = qptest::ReadFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t paren = stat.rfind(')');
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] != 'Z';
}

// Whether it is still alive after the time a signal takes to land.
bool Running(int pid) {
    for (int tries = 0; tries < 200 && Alive(pid); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Alive(pid);
}

struct EndCase {
    const char* what;
    std::vector<std::string> argv;
    bool ok;
    int status;
    int signal;
    const char* out;
};

TEST(RunTool, ReportsHowTheProgramEnded) {
    const EndCase cases[] = {
        {"exit 0 with output", {"echo", "hello"}, true, 0, 0, "hello\n"},
        {"exit status", {"sh", "-c", "echo partial; exit 3"}, false, 3, 0, "partial\n"},
        {"arguments reach it verbatim, no shell between",
         {"printf", "%s|%s", "a 'b' \"c\" $HOME *", ""}, true, 0, 0, "a 'b' \"c\" $HOME *|"},
        {"standard input is empty", {"cat"}, true, 0, 0, ""},
        {"ended by a signal", {"sh", "-c", "kill -9 $$"}, false, -1, 9, ""},
        {"output without a final line break", {"printf", "x"}, true, 0, 0, "x"},
    };
    for (const EndCase& c : cases) {
        const ToolRun run = RunTool(c.argv);
        EXPECT_TRUE(run.started) << c.what << ": " << run.error;
        EXPECT_EQ(run.Ok(), c.ok) << c.what << ": " << run.Describe();
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.signal, c.signal) << c.what;
        EXPECT_FALSE(run.timedOut) << c.what;
        EXPECT_EQ(run.out, c.out) << c.what;
    }
}

TEST(RunTool, AProgramNotFoundIsNotStarted) {
    for (const std::string program : {"qp-no-such-program", "/nonexistent/qp-tool"}) {
        const ToolRun run = RunTool({program});
        EXPECT_FALSE(run.started) << program;
        EXPECT_FALSE(run.Ok()) << program;
        EXPECT_NE(run.error.find(program), std::string::npos) << run.error;
    }
}

TEST(RunTool, OutputAndMessagesGoToTheirFiles) {
    qptest::TempDir dir;
    ToolOptions options;
    options.stdoutFile = dir.file("out.txt");
    options.stderrFile = dir.file("err.log");
    ASSERT_TRUE(qptest::WriteFile(options.stdoutFile, "old contents that must go"));
    const ToolRun run = RunTool({"sh", "-c", "echo result; echo complaint >&2"}, options);
    EXPECT_TRUE(run.Ok()) << run.Describe();
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(qptest::ReadFile(options.stdoutFile), "result\n");
    EXPECT_EQ(qptest::ReadFile(options.stderrFile), "complaint\n");
}

TEST(RunTool, MessagesAreDroppedWithoutAFile) {
    const ToolRun run = RunTool({"sh", "-c", "echo complaint >&2; echo result"});
    EXPECT_TRUE(run.Ok()) << run.Describe();
    EXPECT_EQ(run.out, "result\n");
}

TEST(RunTool, AnOutputFileThatCannotBeMadeFailsTheStart) {
    ToolOptions options;
    options.stdoutFile = "/nonexistent/dir/out.txt";
    const ToolRun run = RunTool({"echo", "x"}, options);
    EXPECT_FALSE(run.Ok()) << run.Describe();
}

// A program that hangs, one that leaves a child holding its output open,
// and one whose output goes to a file: each is killed at the limit.
TEST(RunTool, AHungProgramIsKilledAtTheTimeLimit) {
    qptest::TempDir dir;
    struct HangCase {
        const char* what;
        std::vector<std::string> argv;
        bool toFile;
    } const cases[] = {
        {"silent", {"sleep", "60"}, false},
        {"a child keeps the output open", {"sh", "-c", "sleep 60 & echo $!"}, false},
        {"output to a file", {"sleep", "60"}, true},
    };
    for (const HangCase& c : cases) {
        ToolOptions options;
        options.timeoutSeconds = 1;
        if (c.toFile) options.stdoutFile = dir.file("out.txt");
        const auto start = std::chrono::steady_clock::now();
        const ToolRun run = RunTool(c.argv, options);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(run.started) << c.what;
        EXPECT_TRUE(run.timedOut) << c.what;
        EXPECT_FALSE(run.Ok()) << c.what;
        EXPECT_LT(took, std::chrono::seconds(20)) << c.what;
        if (!run.out.empty()) {
            // The child that kept the output open went with the program.
            const int child = std::atoi(run.out.c_str());
            ASSERT_GT(child, 0) << run.out;
            EXPECT_FALSE(Running(child)) << c.what;
            if (Running(child)) ::kill(child, SIGKILL);
        }
    }
}

TEST(RunTool, AProgramWritingWithoutEndIsKilled) {
    ToolOptions options;
    options.maxOutput = 100000;
    const ToolRun run = RunTool({"yes"}, options);
    EXPECT_TRUE(run.tooLong) << run.Describe();
    EXPECT_FALSE(run.Ok());
    EXPECT_GT(run.out.size(), options.maxOutput);
}

}  // namespace
