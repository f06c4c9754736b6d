// The example picture: the generator still writes the committed bytes, and
// the reader draws every shape of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/wpg2/wpg2_writer.h"

namespace {

const char kExample[] = QP_EXAMPLES_DIR "/shapes.wpg";

// A file that cannot be opened reads as an empty vector rather than an error, so callers must
// check for emptiness where it matters. Without that check two unreadable files would compare
// equal.
std::vector<char> ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Wpg2Gen, WritesTheCommittedExample) {
    qptest::TempDir dir;
    std::string out = dir.file("shapes.wpg");
    // The single quotes keep a path with spaces together as one shell argument.
    std::string command = std::string("'") + QP_WPG2GEN + "' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<char> written = ReadAll(out);
    std::vector<char> committed = ReadAll(kExample);
    ASSERT_FALSE(committed.empty()) << kExample;
    EXPECT_TRUE(written == committed) << "examples/shapes.wpg is not what tools/wpg2gen writes ("
                                      << written.size() << " bytes written, " << committed.size()
                                      << " committed); regenerate it";
}

TEST(Wpg2Gen, ExampleDrawsEveryShape) {
    wpg2test::ImportResult r = wpg2test::ImportFile(kExample);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(r.marks.empty()) << (r.marks.empty() ? "" : r.marks[0]);
    // Each shape in the order the file holds them.
    const char* order[] = {"1035 RECTANGLE", "1041 ELLIPSE", "1031 POLYGON 5", "1025 POLYLINE 6", "1028 TEXT"};
    // The search resumes one past the last hit, which is what checks the order. A missing shape
    // leaves the position alone, so the shapes after it are still looked for from the same place.
    int at = 0;
    for (const char* e : order) {
        int found = r.find(e, at);
        EXPECT_GE(found, 0) << e;
        if (found >= 0) at = found + 1;
    }
    int text = r.find("1028 TEXT");
    // This has to stop the test: a negative index cast to size_t below would read far outside the
    // lines.
    ASSERT_GE(text, 0);
    EXPECT_NE(r.lines[static_cast<size_t>(text)].find("\"Quillpad shapes\""), std::string::npos)
        << r.lines[static_cast<size_t>(text)];
}

}  // namespace
