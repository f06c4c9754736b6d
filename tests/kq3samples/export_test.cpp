// A worksheet exports to 5.1 with its cells: in table mode the tables are
// placed in a main text, in merge mode the main text is exported as it is;
// the independent reader finds the cells in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/run_tool.h"
#include "tests/common/temp_dir.h"
#include "tests/kq3samples/worksheet_import.h"

namespace {

using kq3samples::HaveSamples;
using kq3samples::SamplePath;

TEST(WorksheetExport, CellsAreReadBackFromA51File) {
    if (!HaveSamples()) GTEST_SKIP() << "no samples at " << QP_SAMPLES_DIR;
    if (!qptest::OnPath("wpd2text")) GTEST_SKIP() << "wpd2text is not installed";
    struct Case {
        bool tableModeOff;
        std::vector<std::string> lines;  // what the reader prints, in order
    } cases[] = {
        // small.kq3: A1 "Normal", B1 "abcdef", A2 "Formula", B2 "abc**def", A3 "Test".
        {false, {"Normal", "abcdef", "Formula", "abc**def", "Test"}},
        // Merge mode: a main text of rows, cells apart by tabs, exported as it is.
        {true, {"Normal\tabcdef", "Formula\tabc**def", "Test"}},
    };
    for (const Case& c : cases) {
        qptest::TempDir dir;
        qphost::HostOptions options;
        options.libDir = QP_LIB_DIR;
        options.appDir = QP_APP_DIR;
        options.configDir = dir.path();
        options.tableModeOff = c.tableModeOff;
        qphost::Host host(options);
        const qphost::RoadResult in = host.Import(SamplePath("kq3/small.kq3"), "kq3");
        ASSERT_TRUE(in.success) << kq3samples::RoadFault(in);
        const std::string out = dir.file("small.wp");
        const qphost::RoadResult r = host.Export(out, "wp5filter", 123);
        ASSERT_TRUE(r.success) << kq3samples::RoadFault(r) << " " << r.stage << " " << r.code;

        qptest::ToolOptions tool;
        tool.stdoutFile = dir.file("text.txt");
        tool.stderrFile = dir.file("reader.log");
        ASSERT_TRUE(qptest::RunTool({"wpd2text", out}, tool).Ok()) << kq3samples::ReadFile(tool.stderrFile);
        const std::string text = kq3samples::ReadFile(tool.stdoutFile);
        size_t at = 0;
        for (const std::string& line : c.lines) {
            const size_t found = text.find(line + "\n", at);
            ASSERT_NE(found, std::string::npos) << line << " after " << at << " in:\n" << text;
            at = found + line.size() + 1;
        }
    }
}

}  // namespace
