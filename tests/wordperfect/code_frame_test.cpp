// The 5.x framing of codes over hand-written bytes: byte classes, totals,
// codes cut short, closing bytes that do not repeat the head; in a view and
// at the input position (which is put back).
#include "wordperfect/code_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using Blob = std::vector<uint8_t>;

namespace {

// One code and the frame expected for it. The total is the length the head announces, so it can
// exceed the bytes given; whole says that many bytes are there, closed that the closing bytes
// repeat the head.
struct FrameCase {
    const char* what;
    Blob bytes;
    int16_t kind;
    uint32_t total;
    uint8_t whole, closed;
};

// A variable code's total is its length word plus the four bytes of the head, and the length word
// counts the four closing bytes: 6 is two bytes of text and four closing, 10 in all. 0xFFFF gives
// 0x10003, which needs more than 16 bits. A length word below 4 has no room for the closing bytes,
// so the total is 1; a head cut before its length word gives 0.
const FrameCase kCases[] = {
    {"a character", {'a', 'b'}, kCodeText, 1, 1, 1},
    {"a space", {0x20}, kCodeText, 1, 1, 1},
    {"a low single-byte code", {0x0A}, CWPCode::kSingle, 1, 1, 1},
    {"0x7F", {0x7F}, CWPCode::kSingle, 1, 1, 1},
    {"0xBF", {0xBF}, CWPCode::kSingle, 1, 1, 1},
    {"0xC0, four bytes", {0xC0, 1, 2, 0xC0}, CWPCode::kFixed, 4, 1, 1},
    {"0xC2, eleven bytes", {0xC2, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0xC2}, CWPCode::kFixed, 11, 1, 1},
    {"0xC7, seven bytes", {0xC7, 1, 2, 3, 4, 5, 0xC7, 'x'}, CWPCode::kFixed, 7, 1, 1},
    {"0xCF, two bytes", {0xCF, 0xCF}, CWPCode::kFixed, 2, 1, 1},
    {"a fixed code closed by another byte", {0xC3, 1, 0xC4}, CWPCode::kFixed, 3, 1, 0},
    {"a fixed code cut short", {0xC1, 1, 2}, CWPCode::kFixed, 9, 0, 0},
    {"a variable code", {0xD4, 3, 6, 0, 'x', 'y', 6, 0, 3, 0xD4}, CWPCode::kVariable, 10, 1, 1},
    {"0xFF is a variable code", {0xFF, 0, 4, 0, 4, 0, 0, 0xFF}, CWPCode::kVariable, 8, 1, 1},
    {"another length closing", {0xD4, 3, 6, 0, 'x', 'y', 5, 0, 3, 0xD4}, CWPCode::kVariable, 10, 1, 0},
    {"another subfunction closing", {0xD4, 3, 6, 0, 'x', 'y', 6, 0, 2, 0xD4}, CWPCode::kVariable, 10, 1, 0},
    {"another code byte closing", {0xD4, 3, 6, 0, 'x', 'y', 6, 0, 3, 0xD5}, CWPCode::kVariable, 10, 1, 0},
    {"a length word below 4: the code byte alone", {0xD4, 3, 3, 0, 0, 0, 0}, CWPCode::kVariable, 1, 1, 0},
    {"a variable code cut short", {0xD4, 3, 6, 0, 'x', 'y', 6, 0, 3}, CWPCode::kVariable, 10, 0, 0},
    {"a variable head cut short", {0xD4, 3, 6}, CWPCode::kVariable, 0, 0, 0},
    {"a length word of 0xFFFF", {0xD4, 3, 0xFF, 0xFF, 0}, CWPCode::kVariable, 0x10003, 0, 0},
};

// Reads the first byte of the case, so no case may be empty.
void Expect(const CWPFrame& frame, const FrameCase& c) {
    EXPECT_EQ(frame.cCode, c.bytes[0]);
    EXPECT_EQ(frame.cKind, c.kind);
    EXPECT_EQ(frame.cTotal, c.total);
    EXPECT_EQ(frame.cbWhole, c.whole);
    EXPECT_EQ(frame.cbClosed, c.closed);
}

TEST(CodeFrame, AViewFramesEachKind) {
    for (const FrameCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // The size passed is exactly that of the case, which is what makes the short ones cut
        // short.
        Expect(FrameCode(c.bytes.data(), static_cast<uint32_t>(c.bytes.size())), c);
    }
}

TEST(CodeFrame, StepPassesAClosedCodeWholeAndAnyOtherByItsFirstByte) {
    const Blob closed = {0xD4, 3, 6, 0, 'x', 'y', 6, 0, 3, 0xD4};
    // Differs from the closed code only in the closing subfunction, 4 against 3. Its ten bytes are
    // all there, yet the step is 1.
    const Blob open = {0xD4, 3, 6, 0, 'x', 'y', 6, 0, 4, 0xD4};
    EXPECT_EQ(FrameCode(closed.data(), 10).Step(), 10u);
    EXPECT_EQ(FrameCode(open.data(), 10).Step(), 1u);
}

TEST(CodeFrame, TheInputFramesAsAViewAndIsPutBack) {
    for (const FrameCase& c : kCases) {
        SCOPED_TRACE(c.what);
        // Two bytes of text ahead of the code, so that the position is not 0.
        Blob document = {'a', 'b'};
        document.insert(document.end(), c.bytes.begin(), c.bytes.end());
        // A new host and state for each case, so no position or end flag carries over from the one
        // before.
        wp5test::TestHost host;
        host.document->data = document;
        CWPState state(&host.info, CWPState::kModeImport);
        ASSERT_EQ(state.cpStream->Open(), 0);
        ASSERT_TRUE(state.cpStream->Seek(2));
        Expect(FrameInputCode(state.cpStream), c);
        // Holds for the cut codes too, whose announced length runs past the end of the input.
        EXPECT_EQ(state.cpStream->Tell(), 2u);
        EXPECT_FALSE(state.cpStream->IsAtEnd());
    }
}

TEST(CodeFrame, TheEndOfTheInputFramesNothing) {
    wp5test::TestHost host;
    host.document->data = {'a'};
    CWPState state(&host.info, CWPState::kModeImport);
    ASSERT_EQ(state.cpStream->Open(), 0);
    // The position just after the only byte, where no code byte is left to read.
    ASSERT_TRUE(state.cpStream->Seek(1));
    const CWPFrame frame = FrameInputCode(state.cpStream);
    EXPECT_EQ(frame.cTotal, 0u);
    EXPECT_EQ(frame.cbWhole, 0);
    EXPECT_EQ(state.cpStream->Tell(), 1u);
}

}  // namespace
