// The writer's codes, index blocks and summary against hand-written bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/wp5gen/wp5_records.h"

namespace {

using wp5rec::Body;
using wp5rec::Bytes;

// One row of the layout test: a body made by the writer's calls beside the bytes it must hold. The
// name is only printed when the two differ.
struct CodeCase {
    const char* name;
    Body body;
    std::vector<uint8_t> expected;
};

// Joins the parts in order with nothing between them, so a long run of zeros can stand as Zeros(n)
// among literal bytes.
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The parentheses choose the count constructor; with braces, n and 0 would be taken as two
// elements.
std::vector<uint8_t> Zeros(size_t n) { return std::vector<uint8_t>(n, 0); }

TEST(Wp5Records, CodesHaveTheirLayouts) {
    // In the variable-length rows the length word counts what follows it, closing bytes included,
    // and is repeated near the end. For the margins that is 4 zeros, 4 data bytes and 4 closing
    // bytes, so 12. Words are stored low byte first: 1200 is 0x04B0, written B0 04.
    const CodeCase cases[] = {
        {"bold on", Body().attributeOn(wp5rec::kAttrBold), {0xC3, 0x0C, 0xC3}},
        {"italic run", Body().with(wp5rec::kAttrItalic, "ab"), {0xC3, 0x08, 0xC3, 'a', 'b', 0xC4, 0x08, 0xC4}},
        {"extended character", Body().extendedChar(4, 34), {0xC0, 34, 4, 0xC0}},
        {"tab", Body().tab(0x0960), {0xC1, 0, 0, 0, 0x60, 0x09, 0, 0, 0xC1}},
        {"variable code", Body().var(0xD0, 2, Bytes().u8(1).u8(2).u8(3).u8(4)),
         {0xD0, 0x02, 0x08, 0x00, 1, 2, 3, 4, 0x08, 0x00, 0x02, 0xD0}},
        {"margins", Body().leftRightMargins(1200, 1800),
         {0xD0, 0x01, 0x0C, 0x00, 0, 0, 0, 0, 0xB0, 0x04, 0x08, 0x07, 0x0C, 0x00, 0x01, 0xD0}},
        {"justification", Body().justification(wp5rec::kJustifyCentre),
         {0xD0, 0x06, 0x06, 0x00, 0, 2, 0x06, 0x00, 0x06, 0xD0}},
        {"font change to 12 points", Body().fontChange(2, 12),
         Concat({{0xD1, 0x01, 35, 0, 0, 0x58, 0x02}, Zeros(22), {2, 0, 0, 0x58, 0x02, 0}, {35, 0, 0x01, 0xD1}})},
        {"empty discontinued header",
         Body().headerFooter(wp5rec::kHeaderB, wp5rec::kOccurDiscontinued, Body()),
         Concat({{0xD5, 0x01, 18, 0}, Zeros(14), {18, 0, 0x01, 0xD5}})},
        {"header on every page",
         Body().headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, Body().text("H")),
         Concat({{0xD5, 0x00, 23, 0}, Zeros(7), {1}, Zeros(10), {'H', 23, 0, 0x00, 0xD5}})},
        {"footnote", Body().footnote(3, Body().text("n")),
         {0xD6, 0x00, 21, 0,    0, 3, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF,
          0x8D, 'n',  21,   0, 0x00, 0xD6}},
        {"table cell", Body().tableCell(2, 1, 1, 0),
         {0xDC, 0x00, 15, 0, 0, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0x20, 15, 0, 0x00, 0xDC}},
        {"table row of two", Body().tableRow(2, 0x0909),
         {0xDC, 0x01, 18, 0, 0, 0, 0, 0x80, 3, 0, 0, 0x84, 0x09, 0x09, 0x09, 0x09, 0, 0, 18, 0, 0x01, 0xDC}},
        {"table off", Body().tableOff(), Concat({{0xDC, 0x02, 17, 0}, Zeros(13), {17, 0, 0x02, 0xDC}})},
        {"table definition of one column", Body().tableDefinition({1328}, 1, true),
         Concat({{0xD2, 0x0B, 59, 0},
                 Zeros(24),
                 {2, 10, 1, 0, 0, 0, 0, 0, 64, 0, 64, 0, 78, 0, 78, 0, 1, 0},
                 Zeros(6),
                 {0x30, 0x05, 0, 0, 0, 0, 0},
                 {59, 0, 0x0B, 0xD2}})},
    };
    // EXPECT lets the remaining rows run after a mismatch.
    for (const auto& c : cases) EXPECT_EQ(c.body.bytes, c.expected) << c.name;
}

// The length includes the code byte at both ends, so C3 0C C3 counts as 3. The last two rows sit
// just outside the range, 0xBF below and 0xD0 above, and must give 0.
TEST(Wp5Records, FixedCodeLengths) {
    const struct {
        uint8_t code;
        size_t length;
    } cases[] = {{0xC0, 4}, {0xC1, 9}, {0xC2, 11}, {0xC3, 3}, {0xC4, 3}, {0xC5, 5},
                 {0xC6, 6}, {0xC7, 7}, {0xC8, 2}, {0xCF, 2}, {0xBF, 0}, {0xD0, 0}};
    // Without the cast a uint8_t would print as a character.
    for (const auto& c : cases) EXPECT_EQ(wp5rec::FixedCodeLength(c.code), c.length) << int(c.code);
}

// Reads four bytes, low byte first. Nothing checks the bounds, so the file's size has to be
// asserted before a call. Each byte is widened to unsigned before its shift, since a top byte of
// 128 or more shifted by 24 would not fit an int.
uint32_t Word32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(Wp5Records, NoPacketsGiveOneEmptyBlock) {
    const std::vector<uint8_t> file = wp5rec::Assemble({}, Body().text("x"));
    // The document area starts at 66: 16 header bytes, then a block of 10 header bytes and four
    // entries of 10, here all zero.
    const std::vector<uint8_t> expected = Concat({
        {0xFF, 'W', 'P', 'C', 66, 0, 0, 0, 1, 10, 0, 1, 0, 0, 0, 0},
        {0xFB, 0xFF, 5, 0, 50, 0, 0, 0, 0, 0},
        Zeros(40),
        {'x'},
    });
    EXPECT_EQ(file, expected);
    // The third argument lands in byte 11, which is 1 above where it is left to its default.
    EXPECT_EQ(wp5rec::Assemble({}, Body(), 0)[11], 0) << "a 5.0 file";
}

TEST(Wp5Records, PacketsFillBlocksOfFour) {
    // Packets of sizes 1 to 5: the first block holds four and points to the
    // second, which holds the fifth and ends the chain.
    std::vector<wp5rec::Packet> packets;
    // Type and size both differ from packet to packet, so a swapped or shifted entry cannot pass
    // unnoticed.
    for (uint16_t i = 1; i <= 5; ++i) packets.push_back({static_cast<uint16_t>(0x100 + i), Bytes().zeros(i)});
    const std::vector<uint8_t> file = wp5rec::Assemble(packets, Body().text("z"));
    // Block 1 at 16, its data at 66 (1 + 2 + 3 + 4 bytes), block 2 at 76,
    // the fifth packet at 126, the document area at 131.
    ASSERT_EQ(file.size(), 132u);
    EXPECT_EQ(Word32(file, 4), 131u);
    // Bytes 6 to 9 of a block's header hold the file offset of the next block, and 0 there ends
    // the chain.
    EXPECT_EQ(Word32(file, 16 + 6), 76u);
    const uint32_t offsets[] = {66, 67, 69, 72};
    for (size_t e = 0; e < 4; ++e) {
        // An entry is a type word, a 32-bit size and a 32-bit offset. Entry 2 starts at 46 and
        // must read 0x103, 3 and 69, which is 66 + 1 + 2.
        const size_t at = 16 + 10 + 10 * e;
        EXPECT_EQ(file[at] | file[at + 1] << 8, 0x101 + static_cast<int>(e));
        EXPECT_EQ(Word32(file, at + 2), e + 1);
        EXPECT_EQ(Word32(file, at + 6), offsets[e]);
    }
    EXPECT_EQ(file[76], 0xFB);
    EXPECT_EQ(file[77], 0xFF);
    EXPECT_EQ(Word32(file, 76 + 6), 0u);
    // The second block's first entry follows its 10-byte header, at 86. Its data begins right
    // after the block, at 76 + 50 = 126.
    EXPECT_EQ(file[86] | file[87] << 8, 0x105);
    EXPECT_EQ(Word32(file, 88), 5u);
    EXPECT_EQ(Word32(file, 92), 126u);
    EXPECT_EQ(file[131], 'z');

    // Exactly four packets leave an empty second block.
    packets.pop_back();
    // A full block still links onward, so the chain ends in a block with no entries. The body is
    // empty too, which puts the document area's start at the file's end, 126.
    const std::vector<uint8_t> four = wp5rec::Assemble(packets, Body());
    ASSERT_EQ(four.size(), 126u);
    EXPECT_EQ(Word32(four, 16 + 6), 76u);
    EXPECT_EQ(std::vector<uint8_t>(four.begin() + 76, four.end()),
              Concat({{0xFB, 0xFF, 5, 0, 50, 0, 0, 0, 0, 0}, Zeros(40)}));
    EXPECT_EQ(Word32(four, 4), 126u);
}

TEST(Wp5Records, SummaryPacketLayout) {
    // All fields empty: 26 + 68 + 21, six NULs, 12 closing bytes.
    const Bytes empty = wp5rec::SummaryPacket({});
    // The first of the seven zeros closes the 20-space field; the other six are the empty strings.
    const std::vector<uint8_t> expected =
        Concat({std::vector<uint8_t>(25, ' '), {0}, std::vector<uint8_t>(68, ' '), std::vector<uint8_t>(20, ' '),
                Zeros(7), {0xFF}, Zeros(10), {0xFF}});
    EXPECT_EQ(empty.v, expected);

    wp5rec::Summary s;
    // Name and subject are longer than their fields, 68 and 161 characters, to show that they are
    // cut.
    s.name = std::string(80, 'n');
    s.type = "Memo";
    s.subject = std::string(200, 's');
    s.author = "A";
    const Bytes full = wp5rec::SummaryPacket(s);
    // Only the subject's 161 characters and the author's one add to the empty size of 133; name
    // and type replace padding.
    ASSERT_EQ(full.size(), 133u + 161 + 1);
    // The cut name fills its field with no NUL after it, and the type starts at once at 94.
    EXPECT_EQ(std::string(full.v.begin() + 26, full.v.begin() + 94), std::string(68, 'n'));
    EXPECT_EQ(std::string(full.v.begin() + 94, full.v.begin() + 115), std::string("Memo") + std::string(16, ' ') + '\0');
    // The subject ends with its NUL at 276, so the author starts at 277.
    EXPECT_EQ(std::string(full.v.begin() + 115, full.v.begin() + 277), std::string(161, 's') + '\0');
    EXPECT_EQ(full.v[277], 'A');
    EXPECT_EQ(full.v[278], 0);
}

}  // namespace
