// Parallel columns inside a paragraph style: the column-off code ends the
// paragraph that holds them, and the style's paragraph end follows it
// without a hard return, so the style is closed in the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/mem_host.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

using Bytes = std::vector<uint8_t>;
using qptest::Cat;

// The style codes naming packet 1 (Heading, the only style the export
// writes): the opening ones with flags 0x82 (0x83 for the paragraph end),
// one ID, the size of what follows and the marker 0x1234 (0xFF on the
// first); the closing ones flags 3, size 0.
Bytes Open(uint8_t subgroup) { return {0xDD, subgroup, 16, 0, 0x82, 1, 1, 0, 3, 0, 0x34, 0x12, 0xFF, 16, 0, 0xDD}; }
Bytes Second(uint8_t subgroup, uint8_t flags) { return {0xDD, subgroup, 15, 0, flags, 1, 1, 0, 2, 0, 0x34, 0x12, 15, 0, 0xDD}; }
Bytes Close(uint8_t subgroup) { return {0xDD, subgroup, 10, 0, 3, 0, 0, 10, 0, 0xDD}; }
const Bytes kBoldOn = {0xF2, 12, 0xF2};
const Bytes kBoldOff = {0xF3, 12, 0xF3};

TEST(Wp6StyleColumns, TheColumnOffCodeIsFollowedByTheStylesParagraphEnd) {
    qptest::TempDir dir;
    const std::string in = std::string(QP_FIXTURES_DIR) + "/wp6/parallel_columns_style.wpd";
    const std::string out = dir.file("out.wpd");
    const wp6samples::Conversion r = wp6samples::Convert(in, out, "wp6filter", 124, dir.path());
    ASSERT_TRUE(r.import.success) << wp6samples::RoadFault(r.import);
    ASSERT_TRUE(r.exported.success) << wp6samples::RoadFault(r.exported);
    const std::string file = wp6samples::ReadFile(out);
    ASSERT_GE(file.size(), 16u);
    const uint32_t body = static_cast<uint8_t>(file[4]) | static_cast<uint8_t>(file[5]) << 8 |
                          static_cast<uint8_t>(file[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(file[7])) << 24;
    const size_t right = file.find("Right\x80one", body);
    ASSERT_NE(right, std::string::npos);
    // The one-column definition (0xD2 2) right after the last column's text.
    const size_t off = right + 9;
    ASSERT_LT(off + 4, file.size());
    ASSERT_EQ(static_cast<uint8_t>(file[off]), 0xD2);
    ASSERT_EQ(static_cast<uint8_t>(file[off + 1]), 2);
    const size_t after = off + (static_cast<uint8_t>(file[off + 2]) | static_cast<uint8_t>(file[off + 3]) << 8);
    ASSERT_LE(after, file.size());
    // The columns' paragraph: 0xDD 8, the end codes, 0xDD 9 (no 8C CC 8C);
    // the empty paragraph under Heading: the style on and its paragraph end;
    // "After" without a style.
    const Bytes expected = Cat({Second(8, 0x83), kBoldOff, Close(9),
                                Open(4), kBoldOn, Close(5), Second(6, 0x82), Close(7),
                                Second(8, 0x83), {0x8C, 0xCC, 0x8C}, kBoldOff, Close(9),
                                {'A', 'f', 't', 'e', 'r', 0xCC}});
    EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(after), file.end()), expected);
}

}  // namespace
