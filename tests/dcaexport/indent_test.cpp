// The paragraph indent on export, over a body whose left margin is 1440
// twips and whose right edge is 10800, with stops at 2880, 4320 and 5760
// and characters 144 wide: the characters each paragraph start writes,
// the Para's margins and the tab-position offset.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/tab_set.h"
#include "dca/export.h"
#include "tests/dcaexport/export_state.h"
#include "win16/win16.h"

namespace {

using dcaexport::B;
using dcaexport::ExportState;

// Checks how paragraph indents become export output: ComputeIndent takes amounts in twips and
// leaves margins and a tab offset in gpDCAState, and WriteIndentCharacters then puts the resulting
// tabs, spaces and backspaces into gpLineBuffer. The computation has to come first, and its result
// serves each later write until the next computation replaces it. The tests end each paragraph
// with X'06' and compare both the bytes and the state.
std::vector<uint8_t> Repeat(uint8_t b, size_t n) { return std::vector<uint8_t>(n, b); }
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

void ThreeStops(CFTabSet* tabs) {
    for (uint16_t twips : {2880, 4320, 5760}) tabs->Add(TwipsToHost(twips), CFTab::LEFT, CFTab::NONE, 1);
}

TEST(DcaExportIndent, CharactersMarginsAndOffset) {
    const std::vector<uint8_t> kWideHang = B({0x2B, 0xD2, 0x02, 0x0B});
    // The margin moves only if the lines after the first miss every stop. With all 1000 and rest
    // 288 they start at 1288, on no stop, so the margin becomes 1440 + 1288 = 2728, the offset
    // -1288, and 288 / 144 = 2 backspaces bring the first line back. With 2160 and 720 they start
    // at 2880, a stop, so one indent tab and 720 / 144 = 5 backspaces do it. A lead of 300 gives
    // 300 / 144 = 2 spaces, the rest being dropped.
    struct Case {
        const char* what;
        int16_t all, first, rest, right;
        std::vector<uint8_t> written;
        uint16_t left, rightMargin;
        int16_t offset;
    } cases[] = {
        {"all lines on the second stop: two indent tabs", 4320, 0, 0, 0, Repeat(0x39, 2), 1440, 10800, 0},
        {"all lines on no stop: the margin moves, the tabs shift back", 1000, 0, 0, 0, {}, 2440, 10800, -1000},
        {"a negative indent moves the margin to the page edge at most", -2000, 0, 0, 0, {}, 0, 10800, 0},
        {"a hang of 720 under A: five backspaces", 2160, 0, 720, 0, B({0x39}) + Repeat(0x16, 5), 1440, 10800, 0},
        {"a hang of at least A: the wide-hang control and A / 144 backspaces", 0, 0, 2880, 0,
         B({0x39}) + kWideHang + Repeat(0x16, 10), 1440, 10800, 0},
        {"a hang with the rest on no stop: the margin moves, the hang is wide", 1000, 0, 288, 0,
         kWideHang + Repeat(0x16, 2), 2728, 10800, -1288},
        {"a first line on the next stop: one tab after the indent tab", 2880, 1440, 0, 0, B({0x39, 0x05}), 1440,
         10800, 0},
        {"a first line on no stop: spaces for its lead", 2880, 300, 0, 0, B({0x39, 0x40, 0x40}), 1440, 10800, 0},
        {"a right indent moves the right margin", 0, 0, 0, 720, {}, 1440, 10080, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A text width of 9360 puts the right edge at 1440 + 9360 = 10800.
        ExportState e(true, 9360);
        CFTabSet tabs;
        ThreeStops(&tabs);
        ComputeIndent(c.all, c.first, c.rest, c.right, &tabs, 144);
        ASSERT_EQ(WriteIndentCharacters(), 0);
        // Flushed syncs the stream but not the line buffer, so the line is ended first to send its
        // characters on.
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl), 0);
        EXPECT_EQ(e.Flushed(), c.written + B({0x06}));
        const Para& para = gpDCAState->cCurParaFmt;
        EXPECT_EQ(para.cLeftMargin, c.left);
        EXPECT_EQ(para.cRightMargin, c.rightMargin);
        EXPECT_EQ(gpDCAState->cTabOffset, c.offset);
        // The indent is kept as given, even where the margin was limited: -2000 stays -2000 while
        // the left margin stops at 0.
        EXPECT_EQ(gpDCAState->cIndent.cAll, c.all);
        EXPECT_EQ(gpDCAState->cIndent.cRest, c.rest);
    }
}

// Every paragraph start writes the characters of the last computation; the
// next computation starts from the container's margin again.
TEST(DcaExportIndent, KeptUntilTheNextComputation) {
    ExportState e(true, 9360);
    CFTabSet tabs;
    ThreeStops(&tabs);
    // Moves the margin to 2440 and the offset to -1000, both of which the next call has to undo.
    ComputeIndent(1000, 0, 0, 0, &tabs, 144);
    ComputeIndent(4320, 0, 0, 0, &tabs, 144);
    EXPECT_EQ(gpDCAState->cCurParaFmt.cLeftMargin, 1440);
    EXPECT_EQ(gpDCAState->cTabOffset, 0);
    for (int paragraph = 0; paragraph < 2; ++paragraph) {
        ASSERT_EQ(WriteIndentCharacters(), 0);
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl), 0);
    }
    // A zero indent drops the two tabs, so the third paragraph is X'06' alone.
    ComputeIndent(0, 0, 0, 0, &tabs, 144);
    ASSERT_EQ(WriteIndentCharacters(), 0);
    ASSERT_EQ(gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl), 0);
    EXPECT_EQ(e.Flushed(), B({0x39, 0x39, 0x06, 0x39, 0x39, 0x06, 0x06}));
}

// No tab set: the internal check's box, no stop found; width 0 counts 144.
TEST(DcaExportIndent, NoTabSetIsCheckedAndZeroWidthCounts144) {
    ExportState e(true, 9360);
    W16_MessageBoxReset();
    // With no stop to land on, the margin moves to 1440 + 2880 = 4320, and the lead of 432 becomes
    // 432 / 144 = 3 spaces.
    ComputeIndent(2880, 432, 0, 0, nullptr, 0);
    ASSERT_EQ(W16_MessageBoxCount(), 1);
    const std::string text = W16_MessageBoxAt(0)->text;
    // rfind from position 0 tests for a prefix and leaves the source line number that follows
    // open.
    EXPECT_EQ(text.rfind("Assertion failed: 0!=pCurTabSet, file: dcaexp2, line: ", 0), 0u) << text;
    EXPECT_EQ(gpDCAState->cCurParaFmt.cLeftMargin, 4320);
    ASSERT_EQ(WriteIndentCharacters(), 0);
    ASSERT_EQ(gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl), 0);
    EXPECT_EQ(e.Flushed(), B({0x40, 0x40, 0x40, 0x06}));
}

}  // namespace
