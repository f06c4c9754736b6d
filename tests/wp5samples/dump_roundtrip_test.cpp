// Every real 5.x document that imports comes back the same through its 5.1
// export: the canonical dump of the import and that of the export's import
// agree once both are normalised (tests/common/canonical_dump.h), which takes out what
// the 5.1 format or our export does not hold, each by a named rule. Which
// rules change each side is listed per sample, so a rule that no longer has
// anything to take out shows.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "host/qphost.h"
#include "tests/common/temp_dir.h"
#include "tests/common/canonical_dump.h"
#include "tests/wp5samples/wp5_dump_form.h"
#include "tests/wp5samples/wp5_samples.h"

namespace {

struct KnownRoundTrip {
    const char* file;
    std::set<std::string> asked;      // the sample's own rules
    std::set<std::string> original;   // the rules that change the original's dump
    std::set<std::string> roundTrip;  // the rules that change the dump of the export's import
};

// Rules met on every sample: the summary the export always writes comes
// back with empty fields; typeface and size are not written; the revision
// type is not read back on export.
// clang-format off
const KnownRoundTrip kKnown[] = {
    {"wp5/charsets-51.wp", {},
     {"left-special-tab", "revision-type", "typeface-size"},
     {"edge-stops", "empty-summary", "layout-ruler", "left-special-tab", "revision-type", "typeface-size"}},
    {"wp5/encrypted-51.wp", {},
     {"frames", "revision-type", "typeface-size"},
     {"empty-summary", "indent-stops", "layout-ruler", "revision-type", "typeface-size"}},
    {"wp5/features-51.wp", {"unreferenced-contents"},
     {"frames", "revision-type", "single-spacing",
      "strike-through-off", "typeface-size", "unreferenced-contents"},
     {"empty-summary", "indent-stops", "layout-ruler",
      "revision-type", "single-spacing", "strike-through-off", "typeface-size"}},
    {"wp5/graphics-51.wp", {},
     {"empty-open-paragraph", "frames", "typeface-size"},
     {"empty-summary", "typeface-size"}},
    {"wp5/letter-50.wp", {},
     {"edge-stops", "revision-type", "tabs-22", "typeface-size"},
     {"edge-stops", "empty-summary", "revision-type", "typeface-size"}},
    {"wp5/letter-51.wp", {},
     {"revision-type", "tabs-22", "typeface-size"},
     {"empty-summary", "revision-type", "typeface-size"}},
};
// clang-format on

const KnownRoundTrip* Known(const std::string& file) {
    for (const KnownRoundTrip& k : kKnown) {
        if (file == k.file) return &k;
    }
    return nullptr;
}

std::string Names(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return "{" + out + "}";
}

TEST(Wp5DumpRoundTrip, EveryRuleNamesATransform) {
    for (const qptest::DumpRule& rule : wp5samples::Wp5DumpForm().rules) {
        EXPECT_TRUE(qptest::HasDumpTransform(rule.name)) << rule.name;
    }
}

TEST(Wp5DumpRoundTrip, EverySampleComesBackWithTheSameDump) {
    if (!wp5samples::HaveSamples()) GTEST_SKIP() << "samples folder missing: " << QP_SAMPLES_DIR;
    const std::vector<std::string> files = wp5samples::Samples();
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        qptest::TempDir dir;
        const std::string* password = wp5samples::SamplePassword(file);
        const std::string out = dir.file("out.wp");
        std::string before, after;
        {
            qphost::Host host(wp5samples::Options(dir.path(), password));
            const qphost::RoadResult imported = host.Import(wp5samples::SamplePath(file), "wp5filter");
            ASSERT_TRUE(imported.success) << wp5samples::RoadFault(imported);
            before = host.Dump();  // before the export reads it (its reads are logged in the dump)
            const qphost::RoadResult exported = host.Export(out, "wp5filter", 123);
            ASSERT_TRUE(exported.success) << "stage " << exported.stage << " code " << exported.code << " "
                                          << wp5samples::RoadFault(exported);
        }
        {
            qphost::Host host(wp5samples::Options(dir.path(), nullptr));
            const qphost::RoadResult again = host.Import(out, "wp5filter");
            ASSERT_TRUE(again.success) << wp5samples::RoadFault(again);
            after = host.Dump();
        }
        const KnownRoundTrip* known = Known(file);
        ASSERT_NE(known, nullptr) << "no entry in kKnown for this sample";
        std::set<std::string> firedBefore, firedAfter;
        const std::string original = qptest::CanonicalDump(before, wp5samples::Wp5DumpForm(), known->asked, &firedBefore);
        const std::string roundTrip = qptest::CanonicalDump(after, wp5samples::Wp5DumpForm(), known->asked, &firedAfter);
        EXPECT_TRUE(qptest::SameDump(original, roundTrip))
            << "normalised dumps differ (- original, + export's import):\n"
            << qptest::DumpLineDiff(original, roundTrip);
        EXPECT_EQ(Names(firedBefore), Names(known->original)) << "rules that change the original's dump";
        EXPECT_EQ(Names(firedAfter), Names(known->roundTrip)) << "rules that change the export's import";
    }
}

}  // namespace
