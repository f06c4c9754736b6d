// Golden files: a test's output compared with a file kept under
// tests/fixtures, with a line diff when they differ.
//
// To write the golden files from the current output instead, run the tests
// with QP_UPDATE_GOLDEN=1, then read every changed file before keeping it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qptest {

// The golden file `name`.dump in the fixture folder `dir` (a folder of
// tests/fixtures, such as "kq3").
inline std::string GoldenPath(const std::string& dir, const std::string& name) {
    return std::string(QP_FIXTURES_DIR) + "/" + dir + "/" + name + ".dump";
}

inline bool ReadWhole(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines that differ, "-" from the expected text and "+" from the actual
// one, with two lines of context; a longest common subsequence pairs the rest.
inline std::string LineDiff(const std::string& expected, const std::string& actual) {
    const std::vector<std::string> a = Lines(expected);
    const std::vector<std::string> b = Lines(actual);
    std::vector<std::vector<size_t>> common(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;) {
        for (size_t j = b.size(); j-- > 0;) {
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1 : std::max(common[i + 1][j], common[i][j + 1]);
        }
    }
    std::vector<std::pair<char, std::string>> ops;
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && a[i] == b[j]) {
            ops.emplace_back(' ', a[i]);
            ++i;
            ++j;
        } else if (j < b.size() && (i == a.size() || common[i][j + 1] >= common[i + 1][j])) {
            ops.emplace_back('+', b[j++]);
        } else {
            ops.emplace_back('-', a[i++]);
        }
    }
    constexpr size_t kContext = 2;
    std::vector<bool> shown(ops.size(), false);
    for (size_t k = 0; k < ops.size(); ++k) {
        if (ops[k].first == ' ') continue;
        const size_t from = k >= kContext ? k - kContext : 0;
        for (size_t m = from; m < ops.size() && m <= k + kContext; ++m) shown[m] = true;
    }
    std::ostringstream out;
    bool gap = false;
    for (size_t k = 0; k < ops.size(); ++k) {
        if (!shown[k]) {
            gap = true;
            continue;
        }
        if (gap) out << "...\n";
        gap = false;
        out << ops[k].first << ' ' << ops[k].second << "\n";
    }
    return out.str();
}

// True when QP_UPDATE_GOLDEN asks for the golden files to be rewritten.
inline bool UpdatingGolden() {
    const char* update = std::getenv("QP_UPDATE_GOLDEN");
    return update && update[0] && update[0] != '0';
}

// Checks `actual` against the golden file `name`.dump of the fixture folder
// `dir`, or rewrites that file under QP_UPDATE_GOLDEN=1.
inline void ExpectGolden(const std::string& dir, const std::string& name, const std::string& actual) {
    const std::string path = GoldenPath(dir, name);
    if (UpdatingGolden()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << actual;
        EXPECT_TRUE(static_cast<bool>(out)) << "cannot write " << path;
        return;
    }
    std::string expected;
    ASSERT_TRUE(ReadWhole(path, &expected)) << "no golden file " << path << "; the dump is:\n" << actual;
    EXPECT_TRUE(expected == actual) << name << ".dump differs (- golden, + output):\n" << LineDiff(expected, actual);
}

}  // namespace qptest
