// Export filter and filter number from --to or the output's extension.
#include <gtest/gtest.h>

#include "host/qphost.h"

namespace {

// Runs a table of --to values and output names through ResolveExportTarget and compares the filter
// and number it yields. An empty --to leaves the choice to the extension, whatever its case;
// otherwise --to decides, so "qpddca:DW" gives 131 even for a.rft. Refused rows must also leave an
// error text.
TEST(ExportTargets, VariantsAndExtensions) {
    struct {
        const char* to;
        const char* out;
        const char* filter;  // null: refused
        // For a filter such as "other" the part after the colon is the number itself: 17 is taken,
        // 0 stands when none is given, and 70000 is refused because it does not fit 16 bits.
        uint16_t number;
    } cases[] = {
        {"", "a.wp", "wp5filter", 123},          {"", "a.WP5", "wp5filter", 123},
        {"", "a.wpd", "wp6filter", 124},         {"", "dir.x/a.wp6", "wp6filter", 124},
        {"", "a.rft", "qpddca", 130},            {"", "a.dw", "qpddca", 131},
        {"", "a.txt", nullptr, 0},               {"", "dir.wp/name", nullptr, 0},
        {"wp5filter", "a.x", "wp5filter", 123},  {"wp5filter:50", "a.x", "wp5filter", 122},
        {"wp5filter:52", "a.x", nullptr, 0},     {"qpddca:DW", "a.rft", "qpddca", 131},
        {"other", "a.x", "other", 0},            {"other:17", "a.x", "other", 17},
        {"other:x", "a.x", nullptr, 0},          {"other:70000", "a.x", nullptr, 0},
        {":rft", "a.x", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " " + c.out);
        qphost::ExportTarget target;
        std::string error;
        const bool ok = qphost::ResolveExportTarget(c.to, c.out, &target, &error);
        ASSERT_EQ(ok, c.filter != nullptr) << error;
        if (!ok) {
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(target.filter, c.filter);
        EXPECT_EQ(target.filterNumber, c.number);
    }
}

}  // namespace
