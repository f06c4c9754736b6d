// Header A followed by header B's switched-off code (packet ID 0), as the
// export writes a header on every page: the import keeps A on the pages
// its occurrence names. The independent reader keeps one header per set of
// pages rather than A and B apart: B's switched-off code replaces A there
// (A on odd or every page), but not A on even pages. The export's known
// differences rest on this.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/clean_import.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

struct HeaderCase {
    const char* file;
    const char* header;  // the named header whose content holds A's text
    bool readerShows;
};

TEST(Wp6HeaderOff, HeaderBSwitchedOffLeavesHeaderAInPlace) {
    // clang-format off
    const HeaderCase cases[] = {
        {"header_odd_b_off.wpd",  "of \"Layout1\" page 16\n    kind \"Header\" content \"Text2\"", false},
        {"header_even_b_off.wpd", "of \"Layout1\" page 14\n    kind \"Header\" content \"Text2\"", true},
        {"header_all_b_off.wpd",  "of \"Layout1\"\n    kind \"Header\" content \"Text2\"", false},
    };
    // clang-format on
    const bool oracle = wp6samples::OnPath("wpd2text");
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.file);
        qptest::TempDir dir;
        const std::string path = std::string(QP_FIXTURES_DIR) + "/wp6/" + c.file;
        const qptest::HostImport r = wp6samples::ImportWp6(path, dir.path());
        qptest::ExpectCleanImport(r);
        EXPECT_NE(r.dump.find(c.header), std::string::npos) << r.dump;
        EXPECT_NE(r.dump.find("content \"Text2\"\n    paragraph 0\n      text \"Running head\""), std::string::npos);
        if (!oracle) continue;
        std::string text;
        ASSERT_TRUE(wp6samples::OracleText(path, dir.path(), &text));
        EXPECT_EQ(text.find("Running head") != std::string::npos, c.readerShows) << text;
    }
}

}  // namespace
