// Helpers of the road tests: scripts written into a fresh directory, the
// test filter's hook trace (TESTFILTER_TRACE) read back, host options that
// point at the test libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/qphost.h"
#include "tests/common/temp_dir.h"

namespace roads {

inline std::string LibPath(const std::string& name) { return std::string(QP_TEST_LIB_DIR) + "/" + name + ".so"; }

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Host trace lines without their indentation.
inline std::vector<std::string> Commands(const std::vector<std::string>& trace) {
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        const size_t at = line.find_first_not_of(' ');
        out.push_back(at == std::string::npos ? std::string() : line.substr(at));
    }
    return out;
}

inline size_t Count(const std::vector<std::string>& lines, const std::string& wanted) {
    size_t n = 0;
    for (const std::string& line : lines) n += line == wanted;
    return n;
}

inline qphost::HostOptions Options() {
    qphost::HostOptions o;
    o.libDir = QP_TEST_LIB_DIR;
    o.appDir = QP_APP_DIR;
    o.trace = true;
    return o;
}

class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir.path().empty());
        tracePath = dir.file("hooks.trace");
        setenv("TESTFILTER_TRACE", tracePath.c_str(), 1);
        unsetenv("TESTFILTER_SCRIPT");
    }
    void TearDown() override {
        unsetenv("TESTFILTER_TRACE");
        unsetenv("TESTFILTER_SCRIPT");
    }

    // Writes a script (the mark line and then body) and returns its path.
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = dir.file(name);
        WriteFile(path, "#testfilter\n" + body);
        return path;
    }
    // The lines the filters wrote: "<library> <what>".
    std::vector<std::string> Hooks() const { return SplitLines(ReadFile(tracePath)); }
    // A stream whose line 4 is `line`: IsMyFile refuses the script with 5
    // and names that line.
    void ExpectRefusedAtLine4(const std::string& line) {
        const std::string doc = Script("doc.tfs", "[SendNextTextStream]\nstart 1\n" + line + "\nend\n");
        qphost::Host host(Options());
        const qphost::RoadResult r = host.Import(doc, "testfilter");
        EXPECT_TRUE(r.refused);
        EXPECT_EQ(r.code, 5);
        const std::vector<std::string> hooks = Hooks();
        ASSERT_EQ(hooks.size(), 1u);
        EXPECT_NE(hooks[0].find("IsMyFile 1 streams=0 own -> 5 line 4: "), std::string::npos) << hooks[0];
    }

    qptest::TempDir dir;
    std::string tracePath;
};

// A script line the test filter refuses, with the name of its case.
struct BadLine {
    const char* name;
    std::string line;
};
inline void PrintTo(const BadLine& c, std::ostream* os) { *os << c.name; }

}  // namespace roads
