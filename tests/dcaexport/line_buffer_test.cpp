// The export line buffer on a line 1440 twips wide (ten characters of 144):
// where lines end, which word moves, the alignment fill, tabs, and the page
// that a full line count or a page end starts.
#include <gtest/gtest.h>

#include <vector>

#include "tests/dcaexport/export_state.h"

namespace {

using dcaexport::B;
using dcaexport::ExportState;

constexpr uint8_t A = 0xC1, Bc = 0xC2, Sp = 0x40;

std::vector<uint8_t> Repeat(uint8_t b, size_t n) { return std::vector<uint8_t>(n, b); }
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DcaLineBuffer, LinesEndWhereTheNextCharacterWouldPassTheLimit) {
    struct Case {
        const char* what;
        std::vector<uint8_t> text;
        std::vector<uint8_t> written;
    } cases[] = {
        {"the word after the last space moves to the next line", Repeat(A, 4) + B({Sp}) + Repeat(Bc, 7),
         Repeat(A, 4) + B({Sp, 0x15}) + Repeat(Bc, 7) + B({0x06})},
        {"a word longer than the line is cut before the character that overflows", Repeat(A, 12),
         Repeat(A, 10) + B({0x15}) + Repeat(A, 2) + B({0x06})},
        {"a full line and a space: the space stays, the next word moves", Repeat(A, 10) + B({Sp}) + Repeat(Bc, 2),
         Repeat(A, 10) + B({Sp, 0x15}) + Repeat(Bc, 2) + B({0x06})},
        {"a control below X'40' moves the position back as a backspace", Repeat(A, 10) + B({0x16, A}),
         Repeat(A, 10) + B({0x16, A, 0x06})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExportState e;
        ASSERT_EQ(e.Compose(c.text), 0);
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl), 0);
        EXPECT_EQ(e.Flushed(), c.written);
    }
}

TEST(DcaLineBuffer, AlignedLinesCarryTheControlAndTheFillAheadOfTheText) {
    struct Case {
        uint16_t code;
        std::vector<uint8_t> written;
    } cases[] = {
        // Centre: ((144 + 1440 - 288) / 144) / 2 = 4 spaces.
        {0x0800, B({0x2B, 0xD4, 0x03, 0x0F, 0x01}) + Repeat(Sp, 4) + B({0x2B, 0xD4, 0x03, 0x0B, 0x03, A, Bc, 0x06})},
        // Right, ended by X'06': (144 + 1440 - 288) / 144 - 1 = 8 spaces.
        {0x0400, B({0x2B, 0xD4, 0x03, 0x0F, 0x02}) + Repeat(Sp, 8) + B({A, Bc, 0x06})},
        // Left: no fill.
        {0x0020, B({A, Bc, 0x06})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        ExportState e;
        gpDCAState->cAlignmentCode = c.code;
        ASSERT_EQ(e.Compose({A, Bc, 0x06}), 0);
        EXPECT_EQ(e.Flushed(), c.written);
    }
}

TEST(DcaLineBuffer, TabsAndPageEnds) {
    {
        SCOPED_TRACE("a tab that lands past the limit ends the line; the tab starts the next");
        ExportState e;
        gpDCAState->cTabSet.AddStop(0, 2000, 0);
        gpDCAState->SetParaSource(PARA);
        ASSERT_EQ(e.Compose({A, A, A, 0x05, 0x06}), 0);
        EXPECT_EQ(e.Flushed(), B({A, A, A, 0x15, 0x05, 0x06}));
    }
    {
        SCOPED_TRACE("a required page end on an empty line writes no line end before it");
        ExportState e;
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x3A, CDCALineBuffer::kModeControl), 0);
        EXPECT_EQ(e.Flushed(), B({0x3A}));
    }
    {
        SCOPED_TRACE("the last page end after a line");
        ExportState e;
        ASSERT_EQ(e.Compose({A}), 0);
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x0C, CDCALineBuffer::kModeLastPage), 0);
        EXPECT_EQ(e.Flushed(), B({A, 0x15, 0x0C}));
    }
}

TEST(DcaLineBuffer, AFullPageStartsTheNextWithItsNumberField) {
    ExportState e;
    // A page of two lines: density 240 plus 240 between first and last line.
    e.master->cPageImage.cLastLine = static_cast<uint16_t>(e.master->cPageImage.cFirstLine1 + 240);
    ASSERT_EQ(e.Compose({A, 0x06, Bc, 0x06, 0xC3, 0x06}), 0);
    EXPECT_EQ(e.Flushed(), B({A, 0x06, Bc, 0x06, 0x0C, 0x00, 0x0B, 0xE1, 0x04, 0x00, 0xF0, 0xF0, 0xF0, 0xF2, 0xF0, 0xF0,
                              0x00, 0x07, 0xE8, 0x07, 0x00, 0xC3, 0x06}));
}

TEST(DcaLineBuffer, NotePagesCountFrom900000AndTheBodyStopsBeforeIt) {
    {
        ExportState e;
        gpDCAState->cNumberingMode = 17;
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x0C, CDCALineBuffer::kModeControl), 0);
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x0C, CDCALineBuffer::kModeControl), 0);
        EXPECT_EQ(gpDCAState->cRecordNumber, 900001u);
        const std::vector<uint8_t> out = e.Flushed();
        const std::vector<uint8_t> first = {0x00, 0x0B, 0xE1, 0x04, 0x00, 0xF9, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
        ASSERT_GE(out.size(), 12u);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1, out.begin() + 12), first);
    }
    {
        ExportState e;
        gpDCAState->cRecordNumber = 899900;
        EXPECT_EQ(gpLineBuffer->ComposeChar(0x0C, CDCALineBuffer::kModeControl), 10);
    }
}

}  // namespace
