// The qphost picture command: usage, exit status, the file it leaves, and a
// real picture through wpg2imp read back by an independent metafile reader.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/host/qphost_command.h"

namespace {

namespace fs = std::filesystem;

using qphosttest::Outcome;
using GraphicsCliTest = qphosttest::QphostCommandTest;

// Runs the qphost command as a user would and judges it by exit status, error text and the file
// left behind. Wrong usage gives status 2, a failed import gives 1 and success gives 0, and a
// failure must leave no output file. Script writes small inputs that steer the raw graphics
// filter, while the last test uses the real wpg2imp library and sample pictures.
TEST_F(GraphicsCliTest, Usage) {
    const std::string in = Script("in.wpg", "ok 0 0 10 10 1440");
    const std::string out = dir_.file("out.wmf");
    for (const std::string& args :
         {std::string("picture"), "picture " + in, "picture " + in + " " + out + " extra",
          "picture " + in + " " + out + " --to qphost_raw_gfx",
          "picture " + in + " " + out + " --dump", "picture " + in + " " + out + " --trace",
          "picture " + in + " " + out + " --filter", "import " + in + " --embedded",
          "picture " + in + " " + out + " --offset 16", "picture " + in + " " + out + " --embedded --size",
          "picture " + in + " " + out + " --embedded --size -1",
          "picture " + in + " " + out + " --embedded --offset 4294967296"}) {
        SCOPED_TRACE(args);
        const Outcome o = Qphost(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find("usage:"), std::string::npos) << o.err;
    }
    // The rows that name an output all name this one, so a single check after the loop covers
    // them.
    EXPECT_FALSE(fs::exists(out));
    EXPECT_NE(Qphost("--help").out.find("qphost picture IN OUT"), std::string::npos);
}

TEST_F(GraphicsCliTest, WritesThePictureOrFailsWithTheFiltersCode) {
    const std::string out = dir_.file("out.wmf");
    const Outcome ok = Qphost("picture " + Script("ok.wpg", "ok 0 0 10 10 1440") + " " + out +
                              " --filter qphost_raw_gfx");
    EXPECT_EQ(ok.status, 0) << ok.err;
    const std::string written = Read(out);
    // A 22-byte placeable header stands before the 24-byte metafile, and the file begins with the
    // placeable key.
    ASSERT_EQ(written.size(), 22u + 24u);
    EXPECT_EQ(written.substr(0, 4), std::string("\xD7\xCD\xC6\x9A"));

    struct Case {
        const char* script;
        const char* options;
        const char* err;
    } cases[] = {
        {"fail 7", "", "IMPORTGR gave code 7 (the input cannot be opened)"},
        {"fail 7", "", "message: raw picture failed"},
        {"refuse", " --filter qphost_raw_gfx", "refused (picture import) with code 65513 (not a picture of this format)"},
        {"refuse", "", "no graphics filter accepted"},
        {"leak", "", "check failed: 1 more global/local handle(s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string bad = dir_.file("bad.wmf");
        const Outcome o = Qphost("picture " + Script("f.wpg", c.script) + " " + bad + c.options);
        EXPECT_EQ(o.status, 1);
        EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
        // The rows share one output name, so a file left by any of them is seen here.
        EXPECT_FALSE(fs::exists(bad));
    }
}

TEST_F(GraphicsCliTest, FiltersListsGraphicsFiltersAfterAnEmptyLine) {
    const Outcome o = Qphost("filters");
    EXPECT_EQ(o.status, 0);
    const size_t documents = o.out.find("qphost_raw_b\n");
    // The first \n ends the last document filter's line and the second is the empty line, hence
    // the + 2 below to reach the name. As find returns the first match, equality there rules out
    // an earlier listing among the document filters.
    const size_t graphics = o.out.find("\n\nqphost_raw_gfx\n");
    ASSERT_NE(graphics, std::string::npos) << o.out;
    EXPECT_LT(documents, graphics) << o.out;
    EXPECT_EQ(o.out.find("qphost_raw_gfx"), graphics + 2) << "listed once, as a graphics filter";
}

TEST_F(GraphicsCliTest, RealPicturesAreReadBackByAnIndependentReader) {
    const std::string lib = std::string(QP_LIB_DIR) + "/wpg2imp.so";
    // The library, the wmf2svg tool and the samples may be absent. GTEST_SKIP leaves the whole
    // test, so a missing second sample marks it skipped even when the first picture passed.
    if (!fs::exists(lib)) GTEST_SKIP() << "wpg2imp.so is not built";
    if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0) GTEST_SKIP() << "wmf2svg is missing";
    for (const std::string name : {"vector-map", "picture"}) {
        const std::string in = std::string(QP_SAMPLES_DIR) + "/wpg2/" + name + ".wpg";
        if (!fs::exists(in)) GTEST_SKIP() << "no sample " << in;
        const std::string out = dir_.file(name + ".wmf");
        // The real library and application directories are passed here, since wpg2imp is to do the
        // import.
        const Outcome o = Qphost("picture " + in + " " + out + " --filter wpg2imp", QP_LIB_DIR, QP_APP_DIR);
        ASSERT_EQ(o.status, 0) << name << ": " << o.err;
        const std::string svg = dir_.file(name + ".svg");
        const std::string cmd = "wmf2svg -o " + svg + " " + out + " >" + dir_.file("wmf2svg.log") + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << name << ": " << Read(dir_.file("wmf2svg.log"));
        // The exit status alone would not show that a drawing was written, so the output must also
        // hold an svg element.
        EXPECT_NE(Read(svg).find("<svg"), std::string::npos) << name;
    }
}

}  // namespace
