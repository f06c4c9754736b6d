// Runs an external program (the independent readers) without a shell: its
// standard input empty, its output kept in a string or a file, its messages
// in a file, and a time limit after which it is killed, so that a reader
// that hangs fails the test instead of hanging it.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace qptest {

struct ToolOptions {
    std::string stdoutFile;  // "": the output is kept in ToolRun::out
    std::string stderrFile;  // "": the messages are dropped
    int timeoutSeconds = 60;
    // A program that writes more than this into ToolRun::out is killed.
    size_t maxOutput = size_t{256} << 20;
};

struct ToolRun {
    bool started = false;   // the program was found and run
    bool timedOut = false;  // killed at the time limit
    bool tooLong = false;   // killed for writing more than maxOutput
    int status = -1;        // its exit status, -1 when it did not exit
    int signal = 0;         // the signal that ended it, 0 when none did
    std::string out;        // its standard output, unless sent to a file
    std::string error;      // why it could not be run

    bool Ok() const { return started && !timedOut && !tooLong && status == 0; }

    // "exit status 1", "killed after 60 s" ..., for a test's failure message.
    std::string Describe() const {
        if (!started) return "not run: " + error;
        if (timedOut) return "killed at the time limit";
        if (tooLong) return "killed for writing too much output";
        if (signal != 0) return "ended by signal " + std::to_string(signal);
        return "exit status " + std::to_string(status);
    }
};

namespace run_tool_detail {

inline int64_t NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Closes a descriptor on every way out of RunTool.
class Fd {
public:
    Fd() = default;
    ~Fd() { Close(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    int fd = -1;
};

class SpawnSetup {
public:
    SpawnSetup() {
        actionsReady = posix_spawn_file_actions_init(&actions) == 0;
        attrReady = posix_spawnattr_init(&attr) == 0;
    }
    ~SpawnSetup() {
        if (actionsReady) posix_spawn_file_actions_destroy(&actions);
        if (attrReady) posix_spawnattr_destroy(&attr);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    bool actionsReady = false;
    bool attrReady = false;
};

// Records how the child ended.
inline void Ended(int wstatus, ToolRun* run) {
    if (WIFEXITED(wstatus)) run->status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) run->signal = WTERMSIG(wstatus);
}

}  // namespace run_tool_detail

// Runs argv[0] (looked up on PATH when it holds no slash) with the rest as
// its arguments. The program runs in a process group of its own, which is
// killed whole at the time limit.
inline ToolRun RunTool(const std::vector<std::string>& argv, const ToolOptions& options = ToolOptions()) {
    using run_tool_detail::Fd;
    ToolRun run;
    if (argv.empty()) {
        run.error = "no program named";
        return run;
    }
    run_tool_detail::SpawnSetup setup;
    if (!setup.actionsReady || !setup.attrReady) {
        run.error = "cannot set up the spawn";
        return run;
    }
    Fd readEnd, writeEnd;
    if (options.stdoutFile.empty()) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            run.error = std::string("pipe: ") + std::strerror(errno);
            return run;
        }
        readEnd.fd = fds[0];
        writeEnd.fd = fds[1];
    }
    posix_spawn_file_actions_t* actions = &setup.actions;
    bool ready = posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0) == 0;
    if (options.stdoutFile.empty()) {
        ready = ready && posix_spawn_file_actions_adddup2(actions, writeEnd.fd, 1) == 0;
    } else {
        ready = ready && posix_spawn_file_actions_addopen(actions, 1, options.stdoutFile.c_str(),
                                                          O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    }
    const char* errPath = options.stderrFile.empty() ? "/dev/null" : options.stderrFile.c_str();
    ready = ready && posix_spawn_file_actions_addopen(actions, 2, errPath, O_WRONLY | O_CREAT | O_TRUNC, 0644) == 0;
    ready = ready && posix_spawnattr_setflags(&setup.attr, POSIX_SPAWN_SETPGROUP) == 0 &&
            posix_spawnattr_setpgroup(&setup.attr, 0) == 0;
    if (!ready) {
        run.error = "cannot set up the spawn";
        return run;
    }

    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], actions, &setup.attr, args.data(), environ);
    writeEnd.Close();
    if (spawned != 0) {
        run.error = argv[0] + ": " + std::strerror(spawned);
        return run;
    }
    run.started = true;

    const int64_t deadline = run_tool_detail::NowMs() + int64_t{options.timeoutSeconds} * 1000;
    bool stop = false;  // killed for time or size
    while (readEnd.fd >= 0 && !stop) {
        const int64_t left = deadline - run_tool_detail::NowMs();
        if (left <= 0) {
            run.timedOut = stop = true;
            break;
        }
        pollfd p{readEnd.fd, POLLIN, 0};
        const int events = ::poll(&p, 1, static_cast<int>(left));
        if (events <= 0) continue;  // interrupted, or the time is up
        char buf[65536];
        const ssize_t n = ::read(readEnd.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            readEnd.Close();  // end of output
            break;
        }
        run.out.append(buf, static_cast<size_t>(n));
        if (run.out.size() > options.maxOutput) run.tooLong = stop = true;
    }
    // The output is closed (or goes to a file); wait for the exit.
    int wstatus = 0;
    while (!stop) {
        const pid_t done = ::waitpid(pid, &wstatus, WNOHANG);
        if (done == pid) {
            run_tool_detail::Ended(wstatus, &run);
            return run;
        }
        if (done < 0 && errno != EINTR) {
            run.error = std::string("waitpid: ") + std::strerror(errno);
            run.started = false;
            return run;
        }
        if (run_tool_detail::NowMs() >= deadline) {
            run.timedOut = stop = true;
            break;
        }
        const timespec pause{0, 5 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    ::kill(-pid, SIGKILL);
    while (::waitpid(pid, &wstatus, 0) < 0 && errno == EINTR) {
    }
    run_tool_detail::Ended(wstatus, &run);
    return run;
}

}  // namespace qptest
