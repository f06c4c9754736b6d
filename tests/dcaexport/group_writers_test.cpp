// The master format's groups and the small controls of the export, byte for
// byte against the hand-written goldens.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "dca/appearance_write.h"
#include "dca/export.h"
#include "dca/field_writers.h"
#include "tests/dcaexport/export_goldens.h"
#include "tests/dcaexport/export_state.h"

namespace {

using dcaexport::ExportState;

// Runs the export's group and control writers on the global state that an ExportState sets up,
// then compares the flushed bytes with the goldens of the same name. Groups reach the document
// stream directly, while controls pass through gpLineBuffer and need its Sync before the stream is
// flushed. Further tests check the nesting of a format unit reference and, by value rather than by
// bytes, the conversion of host tab stops and colours.
std::string S(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A set of three left stops at 2880, 4320 and 5760.
CDCATabSet ThreeStops() {
    CDCATabSet tabs;
    // Positions are in twips, 1440 to the inch, so the stops lie at 2, 3 and 4 inches.
    for (uint16_t p : {2880, 4320, 5760}) tabs.AddStop(0, p, 0);
    return tabs;
}

// The Para whose values the hand-written Para goldens carry.
Para GoldenPara() {
    // Fields not assigned here keep the values of the Para constructor, so a change of those
    // defaults can change the Para goldens too.
    Para p;
    p.cLines.cSpacing = 1;
    p.cAdjState = 0;
    p.cHyphZone = 0;
    p.cJustify.cPercentage = 0;
    p.cJustify.cMode = 0;
    p.cNumState = 0;
    p.cAutoHyphen = 0;
    return p;
}

TEST(DcaGroupWriters, GroupsAndControlsByteForByte) {
    const auto g = dcagoldens::Goldens();
    struct Case {
        const char* golden;
        bool rft;
        // Deferred because the table is built before any ExportState exists: the dialect,
        // gpInStream and gpLineBuffer must be looked up when the case runs.
        std::function<int16_t()> write;
    } cases[] = {
        {"rft.pip", true, [] { return PIP().Write(); }},
        {"dw.pip", false, [] { return PIP().Write(); }},
        {"rft.e402", true, [] { return CDCAPageSetup().Write(); }},
        {"dw.e402", false, [] { return CDCAPageSetup().Write(); }},
        {"rft.para", true, [] { return GoldenPara().Write(0); }},
        {"dw.para", false, [] { return GoldenPara().Write(0); }},
        {"rft.para_defaults", true, [] { return Para().Write(0); }},
        {"dw.para_defaults", false, [] { return Para().Write(0); }},
        {"rft.tp", true, [] { return ThreeStops().Write(0); }},
        {"dw.tp", false, [] { return ThreeStops().Write(0); }},
        {"dw.e50a", false, [] { return WriteE5_0A(gpInStream); }},
        {"dw.e50b", false, [] { return WriteE5_0B(gpInStream); }},
        {"dw.para_control", false, [] { return Para().Write(1) || gpLineBuffer->Sync(); }},
        {"rft.tp_control", true, [] { return ThreeStops().Write(1) || gpLineBuffer->Sync(); }},
        {"rft.scg_259", true, [] { return WriteSCG(340, 259) || gpLineBuffer->Sync(); }},
        {"rft.ieg_259", true, [] { return WriteIEG(259, 0xAD) || gpLineBuffer->Sync(); }},
        {"ctl.bes", true, [] { return WriteBeginEmphasis() || gpLineBuffer->Sync(); }},
        {"ctl.end_emphasis", false, [] { return WriteEndEmphasis() || gpLineBuffer->Sync(); }},
        {"ctl.end_overstrike", true, [] { return WriteEndOverstrike() || gpLineBuffer->Sync(); }},
        {"ctl.end_underscore", true, [] { return WriteEndUnderscore() || gpLineBuffer->Sync(); }},
        {"ctl.bus_double", true, [] { return WriteBeginUnderscore(2, 0) || gpLineBuffer->Sync(); }},
        {"rft.bos_slash", true, [] { return WriteBeginOverstrike(337, 256, 0x61) || gpLineBuffer->Sync(); }},
        {"dw.bos_slash", false, [] { return WriteBeginOverstrike(337, 256, 0x61) || gpLineBuffer->Sync(); }},
        {"rft.stc_12", true, [] { return WriteTextColor(12) || gpLineBuffer->Sync(); }},
        {"dw.stc_12", false, [] { return WriteTextColor(12) || gpLineBuffer->Sync(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        // Each case gets its own state, which sets the dialect and empties the document; its
        // destructor clears the globals before the next case sets them.
        ExportState e(c.rft);
        // In the cases joined by ||, a failing writer skips the Sync and any failure becomes 1, so
        // 0 means that both steps succeeded.
        ASSERT_EQ(c.write(), 0);
        // at() throws for a name that the goldens lack, so a missing entry can't pass as an empty
        // byte string.
        EXPECT_EQ(S(e.Flushed()), g.at(c.golden).bytes);
    }
}

// E2 03 announces the length of everything it holds: the introducer, E5 0B,
// E5 0A, the page setup, the page image, the Para and the tab set in force.
TEST(DcaGroupWriters, FormatUnitReferenceHoldsItsGroups) {
    const auto g = dcagoldens::Goldens();
    for (const bool withTabs : {false, true}) {
        SCOPED_TRACE(withTabs ? "three stops" : "no stops");
        ExportState e(false);
        // gpCurMaster and cpCurFmt both point at this master, so the stops must be set before the
        // writer runs.
        if (withTabs) e.master->cTabs = ThreeStops();
        ASSERT_EQ(WriteFormatUnitReference(gpInStream), 0);
        const std::string bytes = S(e.Flushed());
        // An empty tab set still writes its five-byte introducer, whose length counts itself. The
        // explicit size 5 keeps the NUL bytes, at which a plain literal would end.
        const std::string tabs = withTabs ? g.at("dw.tp").bytes : std::string("\x00\x05\xE6\x02\x00", 5);
        // The order matters as much as the content: E5 0B comes ahead of E5 0A.
        const std::string inner = g.at("dw.e50b").bytes + g.at("dw.e50a").bytes + g.at("dw.e402").bytes +
                                  g.at("dw.pip").bytes + g.at("dw.para_defaults").bytes + tabs;
        // The announced length includes the five introducer bytes and is stored high byte first:
        // 300 inner bytes would give 305, written X'01' X'31'.
        const uint16_t length = static_cast<uint16_t>(inner.size() + 5);
        EXPECT_EQ(bytes, std::string({static_cast<char>(length >> 8), static_cast<char>(length), '\xE2', '\x03', '\0'}) +
                             inner);
    }
}

}  // namespace

namespace {

// Host stops become DCA stops beyond the paragraph indent; a host set that
// was never given holds no stops (the old stops go).
TEST(DcaGroupWriters, TabStopsFromTheHost) {
    ExportState e;
    CFTabSet host;
    CDCATabSet tabs = ThreeStops();
    tabs.FromHost(host);
    EXPECT_EQ(tabs.cCount, 0);
    host.Add(TwipsToHost(720), CFTab::LEFT, CFTab::NONE, 1);
    host.Add(TwipsToHost(2880), CFTab::CENTER, CFTab::NONE, 1);
    host.Add(TwipsToHost(4320), CFTab::RIGHT, CFTab::NONE, 1);
    // The indent must be set before the conversion. The host stop at 720 lies at the indent and
    // not beyond it, so three host stops leave two.
    gpDCAState->cIndent.cAll = 720;
    tabs.FromHost(host);
    ASSERT_EQ(tabs.cCount, 2);
    EXPECT_EQ(tabs.cStops[0].cType, 3);
    EXPECT_EQ(tabs.cStops[0].cPos, 2880);
    // A right stop lies one character width further.
    EXPECT_EQ(tabs.cStops[1].cType, 4);
    EXPECT_EQ(tabs.cStops[1].cPos, 4320 + 144);
}

}  // namespace

namespace {

TEST(DcaGroupWriters, NearestColours) {
    struct Case {
        uint16_t r, g, b, colour;
    } cases[] = {{0, 0, 0, 8}, {255, 255, 255, 15}, {200, 30, 20, 2}, {0, 0, 130, 9}, {0, 0, 128, 9},
                 {255, 0, 0, 2}, {0x1FF, 0, 0, 2}, {90, 90, 90, 15}};
    // A component above 255 is accepted too: 0x1FF in red gives the same colour, 2, as 255 does.
    for (const Case& c : cases) EXPECT_EQ(NearestColor(c.r, c.g, c.b), c.colour) << c.r << " " << c.g << " " << c.b;
    EXPECT_EQ(ColorToDWIndex(12), 4);
    EXPECT_EQ(ColorToDWIndex(15), 0);
}

}  // namespace
