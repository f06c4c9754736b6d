// The table-cell operations: cell borders from a border word, the length
// of a cell's codes, and attribute masks on the text's font.
#include "wordperfect/wp5/table_codes.h"

#include <gtest/gtest.h>

#include <vector>

#include "blackbox/basic_layout.h"
#include "blackbox/font.h"
#include "blackbox/line.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using Bytes = std::vector<uint8_t>;

namespace {

int32_t Host(uint32_t twips) { return static_cast<int32_t>(twips * 65536u / 20u); }

class TableCodesTest : public ::testing::Test {
protected:
    TableCodesTest() : conv(522, 1, false), state(&host.info, CWPState::kModeImport), text(CFText::kMainBody) {
        SetWPState(&state);
        state.cpStream->Open();
    }
    ~TableCodesTest() override { SetWPState(nullptr); }

    wp5test::TestHost host;
    bbfake::Conversion conv;
    CWPState state;
    CFText text;
};

TEST_F(TableCodesTest, CellBorderWord) {
    const struct {
        const char* what;
        uint16_t border;
        CFLine::style top, left, bottom, right;
        int32_t topWidth, leftWidth, bottomWidth, rightWidth;
    } cases[] = {
        {"none", 0x0000, CFLine::NO_LINE, CFLine::NO_LINE, CFLine::NO_LINE, CFLine::NO_LINE, 0, 0, 0, 0},
        // top 1, left 2, bottom 5, right 6
        {"four styles", static_cast<uint16_t>(1 | (2 << 3) | (5 << 8) | (6 << 11)), CFLine::LINE_SOLID,
         CFLine::LINE_DOUBLE1, CFLine::LINE_SOLID, CFLine::LINE_SOLID, Host(19), Host(56), Host(91), Host(180)},
        // top 3 (long dash), left 4 (short dash), bottom 7, right 0; bits 6,
        // 7, 14 and 15 are not borders
        {"dashes and style 7", static_cast<uint16_t>(3 | (4 << 3) | (7 << 8) | 0xC0C0), CFLine::LINE_LDASH,
         CFLine::LINE_SDASH, CFLine::LINE_SOLID, CFLine::NO_LINE, Host(19), Host(19), Host(1), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CFBasicLayout cell;
        ApplyCellBorder(c.border, &cell);
        EXPECT_EQ(cell.cBorder.cTop.cLine, c.top);
        EXPECT_EQ(cell.cBorder.cLeft.cLine, c.left);
        EXPECT_EQ(cell.cBorder.cBottom.cLine, c.bottom);
        EXPECT_EQ(cell.cBorder.cRight.cLine, c.right);
        EXPECT_EQ(cell.cBorder.cTop.cWidth, c.topWidth);
        EXPECT_EQ(cell.cBorder.cLeft.cWidth, c.leftWidth);
        EXPECT_EQ(cell.cBorder.cBottom.cWidth, c.bottomWidth);
        EXPECT_EQ(cell.cBorder.cRight.cWidth, c.rightWidth);
    }
}

// 'a', a tab (C1, 9 bytes), a font change (D1 01, L = 6), 'b', then a cell
// code (DC 00).
const Bytes kCell = {'a', 0xC1, 0, 0, 0, 0, 0, 0, 0, 0xC1, 0xD1, 0x01, 0x06, 0x00, 0, 0, 0x06, 0x00, 0x01, 0xD1,
                     'b', 0xDC, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0xDC};

TEST_F(TableCodesTest, CellCodeLengthInACodeString) {
    const struct {
        const char* what;
        Bytes string;
        int32_t length;  // of the string given
        int32_t want;
    } cases[] = {
        {"up to the cell code, past its byte", kCell, static_cast<int32_t>(kCell.size()), 22},
        {"a row-end code ends it too", {'x', 0xDD, 0x01, 0x04, 0x00, 0x04, 0x00, 0x01, 0xDD}, 9, 2},
        {"no end code: the whole string", {'x', 'y', 'z'}, 3, 3},
        {"a 0 byte ends the string", {'x', 0, 0xDC}, 3, 1},
        {"a length word beyond the string", {'x', 0xD1, 0x01, 0xFF, 0xFF, 0xDC}, 6, 6},
        {"a code header cut by the end", {'x', 0xD1, 0x01}, 3, 3},
        {"a fixed code cut by the end", {'x', 0xC1, 0, 0}, 4, 4},
        // Closed by another byte the code is none: its first byte is passed
        // and the cell code inside it ends the cell.
        {"a fixed code closed by another byte", {'x', 0xC3, 0xDC, 'y', 0xDC}, 5, 3},
        {"the length given, not the buffer's", kCell, 5, 5},
        {"nothing", kCell, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CellCodeLength(c.string.data(), c.length, nullptr), c.want);
    }
}

TEST_F(TableCodesTest, CellCodeLengthFromTheInputRestoresThePosition) {
    const struct {
        const char* what;
        Bytes input;
        int32_t want;
    } cases[] = {
        {"bytes before the cell code", kCell, 21},
        {"to the end of the input", {'x', 'y', 0xC1, 0, 0, 0, 0, 0, 0, 0, 0xC1}, 11},
        {"a length word beyond the input", {'x', 0xD1, 0x01, 0xFF, 0x7F, 0xDC}, 1},
        {"a fixed code cut by the end", {'x', 'y', 0xC1, 0, 0}, 2},
        {"a fixed code closed by another byte", {'x', 0xC3, 0xDC, 'y', 0xDC}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes input = {'-', '-'};
        input.insert(input.end(), c.input.begin(), c.input.end());
        host.document->data = input;
        // A new file under the stream: opened again, so nothing read ahead stays.
        ASSERT_EQ(state.cpStream->Open(), 0);
        ASSERT_EQ(state.cpStream->Seek(2), 1);
        EXPECT_EQ(CellCodeLength(nullptr, 0, state.cpStream), c.want);
        EXPECT_EQ(state.cpStream->Tell(), 2u);
        EXPECT_EQ(wp5test::NextByte(state.cpStream), c.input[0]);
    }
}

TEST_F(TableCodesTest, AttributeMaskAppliesTheLowestSizeAndTheRest) {
    state.cFontList.Reset(QpNew<CWPFontList>());
    CFFont* font = static_cast<CFFont*>(text.GetObject(changekind::kFont, nullptr));
    ASSERT_NE(font, nullptr);
    font->SetPoints(Host(200), 1);
    // Very large (1) and small print (3), bold (12) and underline (14).
    const uint16_t mask = static_cast<uint16_t>((1 << 1) | (1 << 3) | (1 << 12) | (1 << 14));
    EXPECT_EQ(ApplyAttributeMask(&text, mask, 1), 1 << 3);
    font = static_cast<CFFont*>(text.cChangeChain.GetNode(changekind::kFont));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->cAttrOn & CFFontAttributes::BOLD);
    EXPECT_TRUE(font->cAttrOn & CFFontAttributes::UNDERLINE);
    // Only very large: 200 twips * 3 / 2.
    EXPECT_EQ(font->cPoints, Host(300));
    EXPECT_EQ(ApplyAttributeMask(&text, 0, 1), 0);
}

TEST_F(TableCodesTest, AttributeMaskWithARevisionMarkSetsTheAttributesAfterIt) {
    // Redline (10) sends the text, which frees the font node it held; bold
    // (12) and underline (14) after it go into the node that follows.
    state.cFontList.Reset(QpNew<CWPFontList>());
    ASSERT_NE(text.GetObject(changekind::kFont, nullptr), nullptr);
    const uint16_t mask = static_cast<uint16_t>((1 << 10) | (1 << 12) | (1 << 14));
    EXPECT_EQ(ApplyAttributeMask(&text, mask, 1), 0);
    const CFFont* font = static_cast<CFFont*>(text.cChangeChain.GetNode(changekind::kFont));
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->cAttrOn & CFFontAttributes::BOLD);
    EXPECT_TRUE(font->cAttrOn & CFFontAttributes::UNDERLINE);
}

}  // namespace
