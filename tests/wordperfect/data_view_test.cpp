// Bounded views: reads inside succeed with the little-endian value, reads
// reaching past the end fail and leave the value alone; a code's view ends
// before its closing bytes.
#include "wordperfect/data_view.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"

namespace {

TEST(DataView, ReadsFailPastTheEnd) {
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05};
    const CWPDataView view(bytes, sizeof bytes);
    const struct {
        uint32_t at;
        int width;
        bool ok;
        uint32_t value;
    } cases[] = {
        {0, 1, true, 0x01},          {4, 1, true, 0x05},       {5, 1, false, 0},
        {3, 2, true, 0x0504},        {4, 2, false, 0},         {1, 4, true, 0x05040302u},
        {2, 4, false, 0},            {0xFFFFFFFFu, 1, false, 0}, {0xFFFFFFFEu, 4, false, 0},
    };
    for (const auto& c : cases) {
        uint8_t b = 0xEE;
        uint16_t w = 0xEEEE;
        uint32_t d = 0xEEEEEEEEu;
        const bool ok = c.width == 1 ? view.Byte(c.at, &b) : c.width == 2 ? view.Word(c.at, &w) : view.Dword(c.at, &d);
        const uint32_t value = c.width == 1 ? b : c.width == 2 ? w : d;
        const uint32_t untouched = c.width == 1 ? 0xEEu : c.width == 2 ? 0xEEEEu : 0xEEEEEEEEu;
        EXPECT_EQ(ok, c.ok) << c.at << "/" << c.width;
        EXPECT_EQ(value, c.ok ? c.value : untouched) << c.at << "/" << c.width;
    }
    EXPECT_NE(view.Bytes(2, 3), nullptr);
    EXPECT_EQ(view.Bytes(2, 4), nullptr);
    EXPECT_EQ(view.From(5).Size(), 0u);
    uint8_t b = 0;
    ASSERT_TRUE(view.From(3).Byte(1, &b));
    EXPECT_EQ(b, 0x05);
    EXPECT_EQ(CWPDataView(nullptr, 10).Size(), 0u);
}

TEST(DataView, ACodesViewEndsBeforeItsClosingBytes) {
    wp5test::TestHost host;
    // 0xD4/3 with two data bytes: length word 6, closing 06 00 03 D4; then
    // the fixed code 0xC3 with its one data byte.
    host.document->data = {0xD4, 3, 6, 0, 'x', 'y', 6, 0, 3, 0xD4, 0xC3, 12, 0xC3};
    CWPState state(&host.info, CWPState::kModeImport);
    ASSERT_EQ(state.cpStream->Open(), 0);
    SetWPState(&state);
    ASSERT_TRUE(state.cpStream->Seek(1));
    CWPVarCode var(0xD4, 0);
    const CWPDataView v = CodeDataView(&var);
    EXPECT_EQ(v.Size(), 2u);
    uint16_t w = 0;
    EXPECT_TRUE(v.Word(0, &w));
    EXPECT_EQ(w, 'x' | ('y' << 8));
    EXPECT_FALSE(v.Byte(2, reinterpret_cast<uint8_t*>(&w)));
    ASSERT_TRUE(state.cpStream->Seek(11));
    CWPFixedCode fixed(0xC3);
    const CWPDataView f = CodeDataView(&fixed);
    EXPECT_EQ(f.Size(), 1u);
    // A code whose data cannot be read gives an empty view.
    CWPFixedCode past(0xC1);
    EXPECT_EQ(CodeDataView(&past).Size(), 0u);
    SetWPState(nullptr);
}

}  // namespace
