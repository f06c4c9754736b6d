// The example letter: the generator still writes the committed bytes, and an
// independent reader (wpd2text, when installed) reads every part of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"

namespace {

// The literals join at compile time, so QP_EXAMPLES_DIR must itself be a string literal.
const char kExample[] = QP_EXAMPLES_DIR "/letter.wp";

// A file that cannot be opened gives an empty vector and no error, so callers must test for that.
// Binary mode keeps the bytes untranslated.
std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The full path of a program found in PATH, or "".
std::string FindInPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    // getenv gives null when PATH is unset, and a string cannot be built from null.
    std::istringstream dirs(path != nullptr ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty entry would otherwise turn into a candidate in the root directory, "/" +
        // program.
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

// The reader's standard output; false when it did not run or failed.
bool RunReader(const std::string& reader, const std::string& file, std::string* out) {
    // The quotes keep a path with spaces in one piece for the shell.
    const std::string command = "'" + reader + "' '" + file + "' 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return false;
    char buf[4096];
    // Appends to what the caller's string already holds; a read of 0 bytes ends the loop.
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
    // popen succeeds once the shell starts, even if the reader does not. Only the exit status
    // tells, as the shell returns 127 for a command it cannot find.
    return pclose(p) == 0;
}

// Blank lines are kept as empty strings, but a newline at the very end adds no further line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(Wp5Gen, WritesTheCommittedExample) {
    qptest::TempDir dir;
    const std::string out = dir.file("letter.wp");
    const std::string command = std::string("'") + QP_WP5GEN + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::vector<char> written = ReadAll(out);
    const std::vector<char> committed = ReadAll(kExample);
    // Without this check, two files that both failed to read would compare as equal.
    ASSERT_FALSE(committed.empty()) << kExample;
    // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both vectors; the
    // sizes are given instead.
    EXPECT_TRUE(written == committed) << "examples/letter.wp is not what tools/wp5gen writes (" << written.size()
                                      << " bytes written, " << committed.size() << " committed); regenerate it";
}

TEST(Wp5Gen, IndependentReaderReadsTheExample) {
    const std::string reader = FindInPath("wpd2text");
    // The skip also leaves the test here, and it is reported as skipped, not passed.
    if (reader.empty()) GTEST_SKIP() << "wpd2text not in PATH (Debian package libwpd-tools); not checked";
    std::string text;
    ASSERT_TRUE(RunReader(reader, kExample, &text)) << "wpd2text refused " << kExample;
    // These three bytes are U+FFFD in UTF-8, which decoders put in place of what they cannot map.
    EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << "replacement characters in:\n" << text;

    // The main text in its order: header, date, address, body with the
    // attributed words, the closing after the table.
    const char* order[] = {
        "Quillpad Filters \xE2\x80\x94 Example Letter",
        "11 March 1994",
        "Harrow & Finch Stationers Ltd",
        "Unit 7, Mill Lane Trading Estate",
        "Northbridge NB4 2QT",
        "Dear Ms Okafor,",
        "We are pleased to confirm that all three items are in stock and will leave our warehouse",
        "on Friday.",
        "The table below lists the items with their amounts.",
        "against your purchase order and tell us of any difference within fourteen days.",
        "Yours sincerely,",
        "Tomas Reiner",
        "Order Office, Quillpad Supplies",
        "Enclosure:\tdelivery note",
    };
    // Each search starts one past the start of the last match, which enforces the order. A missing
    // string leaves the position alone, so the later ones are still looked for.
    size_t at = 0;
    for (const char* s : order) {
        const size_t found = text.find(s, at);
        EXPECT_NE(found, std::string::npos) << "\"" << s << "\" missing or out of order in:\n" << text;
        if (found != std::string::npos) at = found + 1;
    }
    // Searched from the beginning, since the reader may put the note's text anywhere.
    EXPECT_NE(text.find("Our warehouse opens from 8 am to 5 pm, Monday to Friday."), std::string::npos)
        << "footnote text missing in:\n" << text;

    // Each cell on a line of its own, row by row.
    const std::vector<std::string> cells = {"Item",          "Quantity", "Amount", "Ruled notebooks, A4", "40",
                                            "86.00",         "Archive boxes", "12", "54.60"};
    const std::vector<std::string> lines = Lines(text);
    // The whole line must equal "Item", so "items" within a sentence does not count as the table's
    // start.
    size_t first = 0;
    while (first < lines.size() && lines[first] != cells[0]) ++first;
    // If no line matched, first equals the line count and adding the nine cells exceeds it. This
    // has to stop the test before the iterators below run past the end.
    ASSERT_LE(first + cells.size(), lines.size()) << "table missing in:\n" << text;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first),
                                       lines.begin() + static_cast<std::ptrdiff_t>(first + cells.size())),
              cells);
}

}  // namespace
