// The byte buffer in which codes and packets are assembled.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "blackbox/font.h"
#include "win16/win16.h"
#include "wordperfect/wp_buffer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies by the buffer's own length, so a null pointer with length 0 gives an empty vector, and
// bytes beyond the length are never compared.
Bytes Contents(const CWPBuffer& b) { return Bytes(b.GetData(), b.GetData() + b.GetLength()); }

class WPBufferTest : public ::testing::Test {
protected:
    // The armed allocation failure lives outside the fixture; disarming it here keeps a test that
    // ends early from passing it on to the next one.
    void TearDown() override { W16_FailAllocationAfter(0); }
    CWPBuffer buffer;
};

}  // namespace

// Growth adds the request and 30 to the old capacity, not to the length: 0 + 1 + 30 = 31, then 31
// + 41 + 30 = 102. The string counts 41 bytes because its terminating zero is stored too.
TEST_F(WPBufferTest, CapacityGrowsByTheRequestAndThirty) {
    EXPECT_EQ(buffer.AppendByte(0x41), 1);
    EXPECT_EQ(buffer.GetCapacity(), 31);
    const unsigned char text[] = "0123456789012345678901234567890123456789";  // 40 bytes
    EXPECT_EQ(buffer.AppendString(text), 1);
    EXPECT_EQ(buffer.GetCapacity(), 102);
    EXPECT_EQ(buffer.GetLength(), 42);
    EXPECT_EQ(buffer.GetData()[0], 0x41);
    EXPECT_EQ(buffer.GetData()[1], '0');
    EXPECT_EQ(buffer.GetData()[40], '9');
    EXPECT_EQ(buffer.GetData()[41], 0);
}

TEST_F(WPBufferTest, AppendsWriteLittleEndianBytes) {
    buffer.AppendWord(0x1234);
    // 74565 is 0x00012345, so it is stored as 45 23 01 00.
    buffer.AppendDword(74565);
    buffer.AppendFixedCode(0xC3, 0x0C);
    const unsigned char name[] = "Ab";
    buffer.AppendString(name);
    // A null string adds nothing, not even a terminator, and does not count as a failure.
    buffer.AppendString(nullptr);
    EXPECT_EQ(Contents(buffer), (Bytes{0x34, 0x12, 0x45, 0x23, 0x01, 0x00, 0xC3, 0x0C, 0xC3, 'A', 'b', 0}));
    EXPECT_EQ(buffer.Failed(), 0);
    buffer.Reset();
    EXPECT_EQ(buffer.GetLength(), 0);
    EXPECT_EQ(buffer.GetCapacity(), 0);
    EXPECT_EQ(buffer.GetData(), nullptr);
}

// The codes come out in one fixed sequence that is neither numeric nor the order of the flags in
// the expression: underline with bold still gives 12 before 14.
TEST_F(WPBufferTest, AttributeCodesFollowTheWordPerfectOrder) {
    using A = CFFontAttributes;
    struct Case {
        uint16_t on;
        Bytes bytes;
    };
    const Case cases[] = {
        {0, {}},
        {A::BOLD, {0xC3, 12, 0xC3}},
        {A::UNDERLINE | A::BOLD, {0xC3, 12, 0xC3, 0xC3, 14, 0xC3}},
        {A::DBLUNDERLINE | A::SUPERSCRIPT | A::ITALIC, {0xC3, 8, 0xC3, 0xC3, 5, 0xC3, 0xC3, 11, 0xC3}},
        {A::STRIKETHRU | A::SMALLCAPS | A::SUBSCRIPT, {0xC3, 6, 0xC3, 0xC3, 15, 0xC3, 0xC3, 13, 0xC3}},
        // No WordPerfect number for these.
        {A::WORDUNDERLINE | A::ALLCAPS | A::OVERSTRIKE | A::LOWERCASE, {}},
        {0xFFFF,
         {0xC3, 12, 0xC3, 0xC3, 8, 0xC3, 0xC3, 5, 0xC3, 0xC3, 6, 0xC3, 0xC3, 15, 0xC3, 0xC3, 13, 0xC3, 0xC3, 14,
          0xC3, 0xC3, 11, 0xC3}},
    };
    for (const Case& c : cases) {
        // A new buffer for each case, since appends accumulate.
        CWPBuffer b;
        CFFont font;
        font.cAttrOn = c.on;
        font.cAttrOff = static_cast<uint16_t>(~c.on);
        EXPECT_EQ(b.AppendAttributeCodes(font, 0xC3), 1);
        EXPECT_EQ(Contents(b), c.bytes) << c.on;
    }
}

TEST_F(WPBufferTest, FailedGrowthKeepsTheContentsAndDropsLaterAppends) {
    buffer.AppendWord(0xBBAA);
    // The next allocation fails. The string needs 2 + 41 = 43 bytes and the block holds 2 + 30 =
    // 32, so the append has to allocate.
    W16_FailAllocationAfter(1);
    const unsigned char text[] = "0123456789012345678901234567890123456789";
    EXPECT_EQ(buffer.AppendString(text), 0);
    EXPECT_NE(buffer.Failed(), 0);
    EXPECT_EQ(Contents(buffer), (Bytes{0xAA, 0xBB}));
    EXPECT_EQ(buffer.GetCapacity(), 32);
    // Fits the old block, but would leave a gap in the code.
    EXPECT_EQ(buffer.AppendByte(1), 0);
    EXPECT_EQ(Contents(buffer), (Bytes{0xAA, 0xBB}));

    // Reset clears the sticky failure; the injected one is already spent, so the next append can
    // allocate again.
    buffer.Reset();
    EXPECT_EQ(buffer.Failed(), 0);
    EXPECT_EQ(buffer.AppendByte(1), 1);
}

TEST_F(WPBufferTest, AttributeCodesAreAllOrNothing) {
    // The first 27 bytes make the capacity 57 and the second 27 fit without growth, leaving 3
    // bytes free: room for the bold code but not for the italic one, whose growth then fails.
    const Bytes filler(27, 0x20);
    buffer.AppendBytes(filler.data(), 27);
    buffer.AppendBytes(filler.data(), 27);
    ASSERT_EQ(buffer.GetCapacity(), 57);
    CFFont font;
    font.cAttrOn = CFFontAttributes::BOLD | CFFontAttributes::ITALIC;
    W16_FailAllocationAfter(1);
    EXPECT_EQ(buffer.AppendAttributeCodes(font, 0xC3), 0);
    EXPECT_EQ(buffer.GetLength(), 54) << "the bold code that fitted is taken back";
    EXPECT_NE(buffer.Failed(), 0);
}

TEST_F(WPBufferTest, BufferHoldsAtMost65535Bytes) {
    EXPECT_EQ(buffer.Reserve(65536), 0);
    EXPECT_NE(buffer.Failed(), 0);
    buffer.Reset();

    // 65534 + 30 would pass the limit, yet the append must succeed: the spare room may not cost
    // the last usable byte.
    const Bytes block(65534, 0x55);
    ASSERT_EQ(buffer.AppendBytes(block.data(), 65534), 1);
    EXPECT_EQ(buffer.AppendByte(0x66), 1);
    EXPECT_EQ(buffer.GetLength(), 65535);
    EXPECT_EQ(buffer.GetData()[65534], 0x66);
    EXPECT_EQ(buffer.AppendByte(0x77), 0);
    EXPECT_EQ(buffer.GetLength(), 65535);
}
