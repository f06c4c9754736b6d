// qphost convert: the filters it chooses, its exit status and messages, and
// that a conversion that fails leaves no output file.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/host/qphost_command.h"
#include "tests/host/staging_files.h"

namespace {

namespace fs = std::filesystem;

using qphosttest::Outcome;
using ConvertTest = qphosttest::QphostCommandTest;

TEST_F(ConvertTest, WrongUsageExitsWithTwoAndWritesNothing) {
    // The input is one that imports well, so a status of 2 can come only from the arguments.
    const std::string in = Script("in.raw", "a text Hi");
    const std::string out = dir_.file("out.raw");
    // The paths are known only at run time, hence the placeholders. wp5filter:52 gives 2 although
    // a filter that is not installed gives 1 in the failure test below: the variant is checked
    // before the filter is looked for. 70000 is a number but still refused, so the variant has an
    // upper bound.
    const char* cases[] = {
        "convert",
        "convert {in}",
        "convert {in} {out} extra --to qphost_raw_a",
        "convert {in} {out}",                         // .raw names no filter
        "convert {in} {out}.unknown",
        "convert {in} {out} --to :1",                 // no filter named
        "convert {in} {out} --to wp5filter:52",       // no such variant
        "convert {in} {out} --to qphost_raw_a:x",     // a variant that is no filter number
        "convert {in} {out} --to qphost_raw_a:70000",
        "convert {in} {out} --to qphost_raw_a --dump",
        "convert {in} {out} --to qphost_raw_a --embedded",
        "convert {in} {out} --to",
    };
    // Each case is copied into a string, because the placeholders are replaced in place.
    for (std::string c : cases) {
        for (const auto& [word, path] : {std::pair{"{in}", in}, std::pair{"{out}", out}}) {
            const size_t at = c.find(word);
            // A case may lack a placeholder, as the bare "convert" lacks both; replace would throw
            // if it were given npos as the position.
            if (at != std::string::npos) c.replace(at, std::strlen(word), path);
        }
        const Outcome o = Qphost(c);
        EXPECT_EQ(o.status, 2) << c << "\n" << o.err;
        EXPECT_NE(o.err.find("qphost: "), std::string::npos) << c;
        EXPECT_FALSE(fs::exists(out)) << c;
    }
}

TEST_F(ConvertTest, ImportsWithTheFilterThatAcceptsTheFileAndExportsWithTheOneNamed) {
    // Both files end in .raw, which names no filter, so the import filter can only be found from
    // the content, here the leading b.
    const std::string in = Script("in.raw", "b text Hi");  // qphost_raw_b's file
    const std::string out = dir_.file("out.raw");
    const Outcome ok = Qphost("convert " + in + " " + out + " --to qphost_raw_a:1");
    ASSERT_EQ(ok.status, 0) << ok.err;
    EXPECT_EQ(ok.out, "converted " + in + " with qphost_raw_b to " + out + " with qphost_raw_a\n");
    EXPECT_EQ(Read(out), "raw export\n");
    // Staging files are looked for in the output's own folder, after a success here and after each
    // failure in the next test.
    EXPECT_TRUE(qphosttest::StagingFilesIn(fs::path(out).parent_path()).empty());

    // An existing output is replaced by a finished export.
    std::ofstream(out) << "old";
    // Both raw filters export the same line, so this shows that "old" is gone, not which filter
    // wrote the file.
    EXPECT_EQ(Qphost("convert " + in + " " + out + " --to qphost_raw_b:1").status, 0);
    EXPECT_EQ(Read(out), "raw export\n");

    // With --trace both roads are listed and nothing else is printed.
    const Outcome trace = Qphost("convert " + in + " " + out + " --to qphost_raw_a:1 --trace");
    EXPECT_EQ(trace.status, 0) << trace.err;
    EXPECT_NE(trace.out.find("TEXT \"Hi\""), std::string::npos) << trace.out;
    EXPECT_EQ(trace.out.find("converted"), std::string::npos);
}

TEST_F(ConvertTest, AFailureExitsWithOneAndLeavesNoOutput) {
    const std::string in = Script("in.raw", "a text Hi");
    // The order matters: cases[5], the failing import, is used again after the loop. The third
    // member starts with a space because it is appended straight to the output path; it is empty
    // where the extension must name the filter. A well-formed filter name that is not installed is
    // a failure with status 1, not wrong usage with status 2.
    struct {
        const char* what;
        std::string input;
        const char* to;
        std::string out;  // the output's name
        const char* message;  // in stderr
    } cases[] = {
        {"the export refuses", in, " --to qphost_raw_a:3", "refused.raw",
         "qphost_raw_a refused (export) with code 5"},
        {"the export fails", in, " --to qphost_raw_a:2", "failed.raw",
         "qphost_raw_a export failed: PROCESSFILTERTOKEN gave code 7"},
        {"the export leaves a selection open", in, " --to qphost_raw_a:4", "open.raw",
         "check failed: selection depth 1 after PROCESSFILTERTOKEN"},
        {"no such export filter", in, " --to nosuch", "none.raw", "no filter named nosuch"},
        {"the extension names a filter that is not installed", in, "", "out.wp",
         "no filter named wp5filter"},
        {"the import fails", Script("bad.raw", "a fail 9"), " --to qphost_raw_a:1", "bad.out",
         "code 9"},
        {"no filter accepts the input", Script("other.raw", "z text Hi"), " --to qphost_raw_a:1",
         "other.out", "no filter accepted"},
        {"no input", dir_.file("missing.raw"), " --to qphost_raw_a:1", "missing.out",
         "cannot read"},
    };
    // Each case has an output name of its own, so a file left by one cannot be taken for the
    // output of another.
    for (const auto& c : cases) {
        const std::string out = dir_.file(c.out);
        const Outcome o = Qphost("convert " + c.input + " " + out + c.to);
        EXPECT_EQ(o.status, 1) << c.what << "\n" << o.err;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.what << "\n" << o.err;
        EXPECT_EQ(o.out, "") << c.what;
        EXPECT_FALSE(fs::exists(out)) << c.what;
        EXPECT_TRUE(qphosttest::StagingFilesIn(fs::path(out).parent_path()).empty()) << c.what;
    }

    // The message the user would have seen comes with the code.
    const Outcome failed = Qphost("convert " + cases[5].input + " " + dir_.file("x.out") +
                                  " --to qphost_raw_a:1");
    EXPECT_NE(failed.err.find("message: Cannot read the file."), std::string::npos) << failed.err;

    // A failed export leaves an existing output as it was.
    const std::string kept = dir_.file("kept.raw");
    // The stream is a temporary, closed at the end of this statement, so "old" is on disk before
    // the command runs.
    std::ofstream(kept) << "old";
    EXPECT_EQ(Qphost("convert " + in + " " + kept + " --to qphost_raw_a:2").status, 1);
    // Variant 2 fails only once the export is under way, so the old text survives only if the
    // export does not write straight into the existing file.
    EXPECT_EQ(Read(kept), "old");
}

}  // namespace
