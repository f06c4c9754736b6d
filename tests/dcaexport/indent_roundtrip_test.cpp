// An indent that moves the paragraph margin shifts the tab stops written
// with it; the next paragraph, back at the margin under the same ruler of
// its own, gets its stops back. The document comes from the scripted test
// filter, which gives each paragraph a ruler of its own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "host/qphost.h"
#include "tests/common/files.h"
#include "tests/common/temp_dir.h"
#include "tests/dcaexport/dca_roads.h"

namespace {

// The ruler of the last paragraph of a dump.
std::string LastRuler(const std::string& dump) {
    const size_t paragraph = dump.rfind("    paragraph ");
    const size_t ruler = dump.find("152 ruler", paragraph);
    if (paragraph == std::string::npos || ruler == std::string::npos) return "";
    return dump.substr(ruler, dump.find("174 spacing", ruler) - ruler);
}

TEST(DcaIndentRoundTrip, StopsComeBackAfterAnIndentThatMovedTheMargin) {
    qptest::TempDir dir;
    const std::string lib = dir.file("lib");
    ASSERT_EQ(::mkdir(lib.c_str(), 0755), 0);
    ASSERT_EQ(::symlink((std::string(QP_LIB_DIR) + "/qpddca.so").c_str(), (lib + "/qpddca.so").c_str()), 0);
    ASSERT_EQ(::symlink((std::string(QP_TEST_LIB_DIR) + "/testfilter.so").c_str(), (lib + "/testfilter.so").c_str()), 0);
    // Stops at 144, 216 and 288 pt; the first paragraph indented 100 pt,
    // on no stop, the second at the margin.
    qptest::WriteFile(dir.file("doc.tfs"),
                      "#testfilter\n[SendNextTextStream]\nstart 1\nstyle paragraph Body\nstyle end\nparastyle Body\n"
                      "tabs 144 216 288\nindent left 100\ntext First\ncode 1\nindent left 0\ntext a\ncode 3\ntext b\n"
                      "code 1\nend\nreturn 3\n");
    qphost::HostOptions options = dcaroads::Options(dir.path());
    options.libDir = lib;
    qphost::Host host(options);
    ASSERT_TRUE(host.Import(dir.file("doc.tfs"), "testfilter").success);
    const std::string original = LastRuler(host.Dump());
    ASSERT_NE(original.find("tabs 3"), std::string::npos) << host.Dump();
    ASSERT_TRUE(host.Export(dir.file("out.rft"), "qpddca", dcaroads::kRFT).success);
    const std::string bytes = qptest::ReadFile(dir.file("out.rft"));
    EXPECT_EQ(dcaroads::WalkFaults(bytes), "");
    const dcaroads::Imported back = dcaroads::ImportBytes(bytes, "b.rft");
    ASSERT_TRUE(back.result.success);
    const std::string ruler = LastRuler(back.dump);
    for (const char* stop : {"tab 9437184L", "tab 14155776L", "tab 18874368L"})
        EXPECT_NE(ruler.find(stop), std::string::npos) << stop << "\n" << ruler;
    EXPECT_EQ(back.text, "First\na\tb\n");
}

}  // namespace
