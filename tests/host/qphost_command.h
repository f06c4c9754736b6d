// Runs the qphost command in a test's temporary directory and collects its
// exit status, stdout and stderr.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/common/temp_dir.h"

namespace qphosttest {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

class QphostCommandTest : public ::testing::Test {
protected:
    // libDir defaults to the test filters; appDir to the application directory.
    Outcome Qphost(const std::string& args, const std::string& libDir = QP_TEST_LIB_DIR,
                   const std::string& appDir = std::string()) {
        const std::string out = dir_.file("stdout"), err = dir_.file("stderr");
        const std::string cmd = std::string(QP_BIN_DIR) + "/qphost " + args + " --lib " + libDir +
                                " --appdir " + (appDir.empty() ? QP_APP_DIR : appDir) + " >" +
                                out + " 2>" + err;
        const int rc = std::system(cmd.c_str());
        return Outcome{WIFEXITED(rc) ? WEXITSTATUS(rc) : -1, Read(out), Read(err)};
    }
    std::string Script(const std::string& name, const std::string& line) {
        std::ofstream(dir_.file(name)) << line << "\n";
        return dir_.file(name);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    qptest::TempDir dir_;
};

}  // namespace qphosttest
