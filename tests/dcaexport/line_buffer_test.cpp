// The export line buffer on a line 1440 twips wide (ten characters of 144):
// where lines end, which word moves, the alignment fill, tabs, and the page
// that a full line count or a page end starts.
#include <gtest/gtest.h>

#include <vector>

#include "dca/dw_stream.h"
#include "dca/field_writers.h"
#include "tests/dcaexport/export_state.h"

namespace {

using dcaexport::B;
using dcaexport::ExportState;

// Feeds characters to gpLineBuffer and checks which line ends, fill, page ends and number fields
// it adds on the way to the stream. In the expected bytes X'15' is a line end that the buffer put
// in, while X'06' came with the text. Alignment, tabs, numbering and page size are read from
// global state, so each case builds a new ExportState and sets these before its first character.
// The last test swaps the output for a DW stream and reads the finished document back.
constexpr uint8_t A = 0xC1, Bc = 0xC2, Sp = 0x40;

std::vector<uint8_t> Repeat(uint8_t b, size_t n) { return std::vector<uint8_t>(n, b); }
std::vector<uint8_t> operator+(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(DcaLineBuffer, LinesEndWhereTheNextCharacterWouldPassTheLimit) {
    // Four characters, a space and seven more need 12 of the 10 places, so the line breaks after
    // the space and all seven move. Twelve characters with no space offer no such break and are
    // cut at ten. A space in the eleventh place still stays on the full line.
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
        // The text handed to Compose ends without a line end, so the last line would stay in the
        // buffer without this one.
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x06, CDCALineBuffer::kModeControl), 0);
        EXPECT_EQ(e.Flushed(), c.written);
    }
}

TEST(DcaLineBuffer, AlignedLinesCarryTheControlAndTheFillAheadOfTheText) {
    struct Case {
        uint16_t code;
        // The fill depends on the width of the finished line, so it can be written only once the
        // line ends, although it stands ahead of the text. The centred line has a second control
        // between fill and text; the right-aligned one has none.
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
        // Three characters take 432 of the 1440 twips, and the stop at 2000 lies beyond the limit.
        gpDCAState->cTabSet.AddStop(0, 2000, 0);
        gpDCAState->SetParaSource(PARA);
        ASSERT_EQ(e.Compose({A, A, A, 0x05, 0x06}), 0);
        EXPECT_EQ(e.Flushed(), B({A, A, A, 0x15, 0x05, 0x06}));
    }
    {
        SCOPED_TRACE("a required page end on an empty line writes no line end before it");
        ExportState e;
        // Compare the last block, where a character is waiting and X'15' comes ahead of the page
        // end.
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
    // The third line makes the buffer write X'0C', then a number field with the digits 000200,
    // then a text field. That field's length, 7, covers its five introducer bytes and the two
    // bytes of text.
    ASSERT_EQ(e.Compose({A, 0x06, Bc, 0x06, 0xC3, 0x06}), 0);
    EXPECT_EQ(e.Flushed(), B({A, 0x06, Bc, 0x06, 0x0C, 0x00, 0x0B, 0xE1, 0x04, 0x00, 0xF0, 0xF0, 0xF0, 0xF2, 0xF0, 0xF0,
                              0x00, 0x07, 0xE8, 0x07, 0x00, 0xC3, 0x06}));
}

TEST(DcaLineBuffer, NotePagesCountFrom900000AndTheBodyStopsBeforeIt) {
    {
        ExportState e;
        // Mode 17 selects the note numbering: the first page end gives 900000 and the second
        // 900001.
        gpDCAState->cNumberingMode = 17;
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x0C, CDCALineBuffer::kModeControl), 0);
        ASSERT_EQ(gpLineBuffer->ComposeChar(0x0C, CDCALineBuffer::kModeControl), 0);
        EXPECT_EQ(gpDCAState->cRecordNumber, 900001u);
        const std::vector<uint8_t> out = e.Flushed();
        const std::vector<uint8_t> first = {0x00, 0x0B, 0xE1, 0x04, 0x00, 0xF9, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0};
        // Guards the iterators below, which skip the page end byte and take the 11 bytes of the
        // number field.
        ASSERT_GE(out.size(), 12u);
        EXPECT_EQ(std::vector<uint8_t>(out.begin() + 1, out.begin() + 12), first);
    }
    {
        ExportState e;
        // The next page would reach the numbers from 900000 on, which belong to notes, so the page
        // end returns 10 instead.
        gpDCAState->cRecordNumber = 899900;
        EXPECT_EQ(gpLineBuffer->ComposeChar(0x0C, CDCALineBuffer::kModeControl), 10);
    }
}

}  // namespace

namespace {

// A DW margin text at its field limit keeps its whole lines and leaves the
// rest out, with one warning.
TEST(DcaLineBuffer, ADwMarginTextIsCutAfterItsLastWholeLine) {
    ExportState e(false);
    auto dw = std::make_unique<CDWStreamBuf>(e.host.callbacks.get(), true);
    ASSERT_EQ(dw->Attach(e.host.callbacks.get(), 0x9001), 0);
    ASSERT_EQ(dw->WriteHeaderBlocks(), 0);
    // Both the global stream and the line buffer's output have to change, or text and fields would
    // go to different streams.
    gpInStream = dw.get();
    gpLineBuffer->SetOutput(dw.get());
    gpDCAState->cNumberingMode = 0;
    W16_MessageBoxReset();
    ASSERT_EQ(WriteNumberField(dw.get(), false, 100, true), 0);
    const uint8_t introducer[5] = {0x00, 0x05, 0xE8, 0x03, 0x00};
    ASSERT_EQ(dw->BeginField(introducer), 0);
    dw->SetFieldLimit(35);  // E8 03: 248 bytes
    // Thirty lines of 10 bytes make 300, more than the field takes. Compose still returns 0 for
    // the lines left out, so the warning is the only sign of the cut.
    for (int line = 0; line < 30; ++line) ASSERT_EQ(e.Compose(Repeat(A, 9) + B({0x06})), 0);
    EXPECT_EQ(W16_MessageBoxCount(), 1u);
    dw->SetFieldLimit(49);
    // Ends the cut so that later text is taken again; it still lands in the same field, behind the
    // whole lines.
    gpLineBuffer->EndCut();
    ASSERT_EQ(e.Compose({Bc, 0x06}), 0);
    ASSERT_EQ(dw->Sync(), 0);
    ASSERT_EQ(dw->Finish(), 0);
    gpInStream = nullptr;
    dw.reset();

    int16_t read = 0;
    auto reader = std::make_unique<CDWStreamBuf>(e.host.callbacks.get(), false);
    ASSERT_EQ(reader->Attach(e.host.callbacks.get(), 0x8020), 0);
    read = reader->ReadIndex();
    ASSERT_EQ(read, 0);
    std::vector<uint8_t> run;
    // The end is -1 in a 16-bit value, so a data byte X'FF', which reads as 255, doesn't end the
    // loop.
    for (int16_t b = reader->GetByte(); b != -1; b = reader->GetByte()) run.push_back(static_cast<uint8_t>(b));
    // Walks from field to field by the two-byte length at the head of each, high byte first, which
    // counts the introducer as well, until the E8 03 field is found.
    size_t at = 0;
    while (at + 5 <= run.size() && !(run[at + 2] == 0xE8 && run[at + 3] == 0x03)) at += run[at] << 8 | run[at + 1];
    ASSERT_LT(at + 5, run.size());
    const size_t length = run[at] << 8 | run[at + 1];
    // The cut text stays below 248 bytes and holds every line that fits.
    EXPECT_LT(length - 2, 248u);
    EXPECT_GE(length - 2, 238u);
    const std::vector<uint8_t> body(run.begin() + static_cast<std::ptrdiff_t>(at + 5),
                                    run.begin() + static_cast<std::ptrdiff_t>(at + length));
    std::vector<uint8_t> lines;
    // The 7 are the five introducer bytes and the two bytes of the closing text.
    for (size_t i = 0; i < (length - 7) / 10; ++i) lines = lines + Repeat(A, 9) + B({0x06});
    // Whole lines only, then the text after the limit was lifted.
    EXPECT_EQ(body, lines + B({Bc, 0x06}));
}

}  // namespace
