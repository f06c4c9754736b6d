// The 6.x page and paragraph codes the import reads: margins, a tab set
// with a repeat entry, paragraph indents and the language, each from a
// hand-built document, against the dump's lines worked out by hand from the
// codes' values (1200 units an inch, 1440 twips an inch, 65536 / 20 host
// units a twip).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"
#include "tools/wp6gen/wp6_records.h"

namespace {

using wp6rec::Body;
using wp6rec::Bytes;

std::string ImportDump(const Body& body) {
    qptest::TempDir dir;
    const std::string file = dir.file("in.wpd");
    const std::vector<uint8_t> bytes = wp6rec::Document().assemble(body);
    wp6samples::WriteFile(file, std::string(bytes.begin(), bytes.end()));
    const qptest::HostImport r = wp6samples::ImportWp6(file, dir.path());
    EXPECT_TRUE(r.result.success) << wp6samples::RoadFault(r.result);
    return r.dump;
}

struct Case {
    const char* what;
    Body body;
    std::vector<std::string> lines;  // each must be in the dump
};

TEST(Wp6FormatImport, PageAndParagraphCodes) {
    const std::vector<Case> cases = {
        // 1800 units: 2160 twips, 7077888 host units; 600 units: 720 twips.
        {"margins",
         Body().leftMargin(1800).rightMargin(600).topMargin(600).bottomMargin(1800).text("a").hardReturn(),
         {"14 left-margin = 7077888L", "16 right-margin = 2359296L", "15 top-margin = 2359296L",
          "17 bottom-margin = 7077888L"}},
        // From the 1-inch margin: a left stop at 1440 units (1728 twips, 288
        // from the margin), then five more 720 units (864 twips) apart.
        {"a tab set with a repeat entry",
         Body().var(0xD3, 4, Bytes().u8(0).u16(0xFFFF).u8(2).u8(0).u16(1440).u8(0x85).u16(720)).text("a").hardReturn(),
         {"tabs 6 local", "tab 943718L 0 0 0 0", "tab 3774873L 0 0 0 0", "tab 15099494L 0 0 0 0"}},
        // 1200 units: an inch, 4718592 host units.
        {"left, right and first-line indents",
         Body().var(0xD3, 12, Bytes().u16(1200)).var(0xD3, 13, Bytes().u16(600)).var(0xD3, 11, Bytes().u16(1200))
             .text("a").hardReturn(),
         {"114 left = 4718592L", "16 right = 2359296L", "115 first = 4718592L"}},
        // Finnish is the host language number 7 (blackbox/language.cpp).
        {"the language: SU is Finnish", Body().var(0xD4, 28, Bytes().u8(0x53).u8(0x55)).text("a").hardReturn(),
         {"237 language = 7 local"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string dump = ImportDump(c.body);
        for (const std::string& line : c.lines) EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
    }
}

}  // namespace
