// The 6.0 writer's codes, index and packets against bytes written by hand
// from the format.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/wp6gen/wp6_records.h"

namespace {

using wp6rec::Body;
using wp6rec::Bytes;
using Raw = std::vector<uint8_t>;

// Lets an expected file mix listed bytes with runs of zeros. Runs need round brackets: Raw(10, 0)
// is ten zeros, whereas Raw{10, 0} would be the two bytes 10 and 0.
Raw Join(std::initializer_list<Raw> parts) {
    Raw out;
    for (const Raw& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Reads little-endian. The casts come before the shifts because a byte promotes to a signed int,
// where a top byte of 0x80 or more would not fit after shifting by 24. All four bytes must lie
// inside b.
uint32_t Word32(const Raw& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The builder calls return a reference to a temporary Body, so the case keeps a copy. The expected
// bytes are typed out and not computed by the writer, or an error could cancel itself out.
struct CodeCase {
    const char* name;
    Body body;
    Raw expected;
};

// Each case pins a whole code, both length words included, so a changed field size shows up at
// once. In the margin case 1200 is 0x04B0, written B0 04, and the total is 14. In the columns case
// 3600 is 10 0E, the gutter 600 is 58 02, and the total is 1 + 2 + 15 + 7 + 7 = 32.
TEST(Wp6Records, CodesHaveTheirLayouts) {
    const CodeCase cases[] = {
        {"text with a space", Body().text("a b"), {'a', 0x80, 'b'}},
        {"bold run", Body().with(wp6rec::kAttrBold, "x"), {0xF2, 12, 0xF2, 'x', 0xF3, 12, 0xF3}},
        {"extended character", Body().extendedChar(4, 34), {0xF0, 34, 4, 0xF0}},
        {"undo group", Body().undoStart(0x18).undoEnd(0x18),
         {0xF1, 0, 0x18, 0, 0xF1, 0xF1, 1, 0x18, 0, 0xF1}},
        {"left margin: new and old value", Body().leftMargin(1200),
         {0xD2, 0, 14, 0, 0, 2, 0, 0xB0, 0x04, 0xB0, 0x04, 14, 0, 0xD2}},
        {"justification", Body().justification(2), {0xD3, 5, 11, 0, 0, 1, 0, 2, 11, 0, 0xD3}},
        {"left tab: the position at data offset 3", Body().tab(0x11, 0x1361),
         {0xE0, 0x11, 18, 0, 0, 0, 0, 0x61, 0x13, 0x61, 0x13, 0, 0, 0x61, 0x13, 18, 0, 0xE0}},
        {"font change: packet 2, 12 points (600/3600 inch) at data offset 6", Body().fontChange(2, 12),
         {0xD4, 26, 21, 0, 0x80, 1, 2, 0, 8, 0, 0x58, 2, 0, 0, 0, 0, 0x58, 2, 21, 0, 0xD4}},
        {"tab set: relative, a stop and a repeat", Body().tabSet({{0, 1200}, {0x85, 720}}),
         {0xD3, 4, 20, 0, 0, 10, 0, 0, 0xFF, 0xFF, 2, 0, 0xB0, 0x04, 0x85, 0xD0, 0x02, 20, 0, 0xD3}},
        {"even-page footer B", Body().headerFooter(wp6rec::kFooterB, wp6rec::kOccurEvenPages, 7),
         {0xD6, 3, 14, 0, 0x80, 1, 7, 0, 1, 0, 2, 14, 0, 0xD6}},
        {"footnote and its end", Body().note(false, 3),
         {0xD7, 0, 13, 0, 0x83, 1, 3, 0, 0, 0, 13, 0, 0xD7, 0xD7, 1, 10, 0, 3, 0, 0, 10, 0, 0xD7}},
        {"numbering method 5 with '*'", Body().numberingMethod(false, 5, "*"),
         {0xD9, 7, 14, 0, 0, 4, 0, 0, 5, '*', 0, 14, 0, 0xD9}},
        {"note number 12", Body().noteNumber(false, 12),
         {0xDA, 14, 11, 0, 3, 1, 0, 0, 11, 0, 0xDA, '1', '2', 0xDA, 15, 10, 0, 3, 0, 0, 10, 0, 0xDA}},
        {"bookmark start and end", Body().bookmark(true, 5).bookmark(false, 5),
         {0xD4, 37, 13, 0, 0x87, 1, 5, 0, 0, 0, 13, 0, 0xD4, 0xD4, 37, 13, 0, 0x86, 1, 5, 0, 0, 0, 13, 0, 0xD4}},
        {"comment", Body().comment(4), {0xD4, 29, 13, 0, 0x80, 1, 4, 0, 0, 0, 13, 0, 0xD4}},
        {"initial style", Body().initialStyle(4),
         {0xDD, 10, 16, 0, 0x83, 1, 4, 0, 3, 0, 0, 0, 0, 16, 0, 0xDD}},
        {"character style on, no codes", Body().characterStyleOn(6, Body()),
         {0xDD, 0, 16, 0, 0x82, 1, 6, 0, 3, 0, 0x34, 0x12, 0xFF, 16, 0, 0xDD,
          0xDD, 1, 10, 0, 3, 0, 0, 10, 0, 0xDD}},
        {"paragraph end in a style, no end codes", Body().paragraphStyleEnd(6, Body()),
         {0xDD, 8, 15, 0, 0x83, 1, 6, 0, 2, 0, 0x34, 0x12, 15, 0, 0xDD, 0x8C, 0xCC, 0x8C,
          0xDD, 9, 10, 0, 3, 0, 0, 10, 0, 0xDD}},
        {"two columns of 3 inches, 0.5-inch gutter", Body().columns(0, {3600, 3600}, 600),
         Join({{0xD2, 2, 32, 0, 0, 15, 0, 0, 0, 0, 0, 0, 2, 1, 0x10, 0x0E, 1, 0x58, 0x02, 1, 0x10, 0x0E},
               Raw(7, 0),
               {32, 0, 0xD2}})},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every wrong layout by its
    // name.
    for (const auto& c : cases) EXPECT_EQ(c.body.bytes, c.expected) << c.name;
}

TEST(Wp6Records, FixedCodeLengths) {
    // The cases take the ends of the runs of equal length, where an entry shifted in the table
    // would show, and bytes on both sides of the range, which must give 0.
    const struct {
        uint8_t code;
        size_t length;
    } cases[] = {{0xF0, 4}, {0xF1, 5}, {0xF2, 3}, {0xF5, 3}, {0xF6, 4}, {0xF8, 4}, {0xF9, 5}, {0xFA, 5},
                 {0xFB, 6}, {0xFC, 6}, {0xFD, 8}, {0xFE, 8}, {0xFF, 0}, {0xEF, 0}, {0xCC, 0}};
    // The cast makes a failure print the code as a number; a uint8_t would come out as a
    // character.
    for (const auto& c : cases) EXPECT_EQ(wp6rec::FixedCodeLength(c.code), c.length) << int(c.code);
}

// The smallest file: the document area starts at 16 + 14 = 30, right after the index header, whose
// entry count is 1 because it counts itself.
TEST(Wp6Records, NoPacketsGiveTheHeaderAlone) {
    const Raw file = wp6rec::Document().assemble(Body().text("x"));
    const Raw expected = Join({{0xFF, 'W', 'P', 'C', 30, 0, 0, 0, 1, 10, 2, 0, 0, 0, 16, 0},
                               {2, 0, 1, 0},
                               Raw(10, 0),
                               {'x'}});
    EXPECT_EQ(file, expected);
}

TEST(Wp6Records, PacketsFollowTheirIndexEntries) {
    wp6rec::Document doc;
    // The three packets differ in size, and the second also in use count, so entries that were
    // swapped or misplaced could not pass. The numbers returned must run 1, 2, 3, as codes use
    // them for IDs.
    EXPECT_EQ(doc.add(wp6rec::kSubDocumentPacket, Bytes().zeros(3)), 1);
    EXPECT_EQ(doc.add(wp6rec::kBookmarkPacket, Bytes().u8(0xAB), 2), 2);
    EXPECT_EQ(doc.add(wp6rec::kStylePacket, Bytes().zeros(2)), 3);
    const Raw file = doc.assemble(Body().text("z"));
    // Header at 16, three entries from 30, the data from 72 (3 + 1 + 2
    // bytes), the document area at 78.
    ASSERT_EQ(file.size(), 79u);
    // The size check above is an ASSERT because the lines from here on index into the file and
    // need all 79 bytes.
    EXPECT_EQ(Word32(file, 4), 78u);
    EXPECT_EQ(file[18] | file[19] << 8, 4) << "the header counts itself";
    // Each entry's offset is the one before plus that packet's size: 72, 72 + 3 = 75, 75 + 1 = 76.
    // The first bytes 2, 0 and 11 are the flags chosen by type; a bookmark has no case of its own
    // and gets 0.
    const Raw entries = Join({{2, 8, 1, 0, 0, 0, 3, 0, 0, 0, 72, 0, 0, 0},
                              {0, 9, 2, 0, 0, 0, 1, 0, 0, 0, 75, 0, 0, 0},
                              {11, 48, 1, 0, 0, 0, 2, 0, 0, 0, 76, 0, 0, 0}});
    EXPECT_EQ(Raw(file.begin() + 30, file.begin() + 72), entries);
    // The single non-zero data byte shows that the packet really lies where the second entry says,
    // not only that the entry holds 75.
    EXPECT_EQ(file[75], 0xAB);
    EXPECT_EQ(file[78], 'z');
}

// Like CodeCase, but for packet contents alone: index flags, use counts and offsets belong to
// assemble and are not seen here.
struct PacketCase {
    const char* name;
    Bytes packet;
    Raw expected;
};

// The sizes and offsets inside the packets are the part most easily broken. Each can be checked by
// counting: the fill style's 22 is its 26 bytes less the 4 up to the end of that size, and its 14
// is what follows offset 12.
TEST(Wp6Records, PacketsHaveTheirLayouts) {
    const uint8_t red[3] = {255, 0, 0};
    const uint8_t white[3] = {255, 255, 255};
    // Begin and end codes are 3 bytes each, so both lengths in the packet are 3 and the two runs
    // must follow one another from offset 44.
    Bytes emph = wp6rec::StylePacket(2, "Emph", "", Body().attributeOn(8), Body().attributeOff(8));
    const PacketCase cases[] = {
        {"sub-document", wp6rec::SubDocument(Body().text("Hi")), {1, 0, 10, 0, 0, 0, 2, 0, 0, 0, 'H', 'i'}},
        {"summary record: author Ann", wp6rec::SummaryRecord(5, "", "Ann"),
         {16, 0, 5, 0, 1, 0, 0, 0, 'A', 0, 'n', 0, 'n', 0, 0, 0}},
        {"summary record: abstract, a long text field", wp6rec::SummaryRecord(1, "", "a"),
         {12, 0, 1, 0, 2, 0, 0, 0, 'a', 0, 0, 0}},
        {"summary record of the document's own", wp6rec::SummaryRecord(101, "R", "B"),
         {14, 0, 101, 0, 1, 0, 'R', 0, 0, 0, 'B', 0, 0, 0}},
        {"style Emph: codes at 44, description a zero character at 42", emph,
         Join({{1, 0, 0, 0, 4, 0, 44, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0},
               {2, 12, 0x34, 0x12, 42, 0, 'E', 0, 'm', 0, 'p', 0, 'h', 0, 0, 0, 0, 0},
               {0xF2, 8, 0xF2, 0xF3, 8, 0xF3}})},
        {"table name", wp6rec::TableNamePacket("TABLE A"),
         {20, 0, 0, 0, 'T', 0, 'A', 0, 'B', 0, 'L', 0, 'E', 0, ' ', 0, 'A', 0, 0, 0}},
        {"bookmark: 82 bytes, flags 24", wp6rec::BookmarkPacket("Mk"),
         Join({{0, 0, 24, 0, 'M', 0, 'k', 0, 0, 0}, Raw(72, 0)})},
        {"line style: one solid line, 10 units, blue", wp6rec::LineStylePacket(10, 0, 0, 255),
         {0, 0, 25, 0, 4, 0, 0, 1, 0, 0, 17, 0, 0, 10, 0, 1, 11, 0, 0, 10, 0, 16, 0, 0, 0, 255, 100, 0, 0}},
        {"fill style: solid (-9), red on white", wp6rec::FillStylePacket(-9, red, white),
         {0, 0, 22, 0, 4, 0, 0, 1, 0xF7, 0xFF, 14, 0, 0, 255, 0, 0, 100, 255, 255, 255, 100, 0, 2, 0, 0, 0}},
        {"font descriptor", wp6rec::FontPacket("Ab", 90, true),
         Join({Raw(14, 0), {0, 90, 1, 0, 0, 0, 0, 0, 4, 0, 'A', 0, 'b', 0}})},
        {"initial font: packet 2, 12 points", wp6rec::InitialFontPacket(2, 12), {1, 0, 2, 0, 0x58, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.packet.v, c.expected) << c.name;

    // A border style: four side IDs, the head of a predefined style at 10,
    // the side mask at its body's offset 2; 51 bytes in all.
    const Bytes border = wp6rec::BorderStylePacket(3);
    // Stops the test if the packet is short, since the next line takes iterators up to offset 21.
    ASSERT_EQ(border.size(), 51u);
    // Only the first 21 bytes are compared; the rest is covered by the size alone. The 39 and 31
    // agree with 51 - 12 and 51 - 20, the bytes left after each size.
    EXPECT_EQ(Raw(border.v.begin(), border.v.begin() + 21),
              (Raw{4, 0, 3, 0, 3, 0, 3, 0, 3, 0, 39, 0, 4, 0, 0, 1, 0xFF, 0xFF, 31, 0, 0x0F}));
}

TEST(Wp6Records, TableCodes) {
    // One column: the definition with its four IDs, the column, the end.
    wp6rec::TableDefinition t;
    // fillStyle stays 0, so the definition must have four IDs, the block size 2 and the flag word
    // 0.
    t.tablePacket = 1;
    t.borderStyle = 2;
    t.namePacket = 3;
    t.widths = {2400};
    Body def;
    wp6rec::WriteTableDefinition(def, t);
    // The definition is 1 + 1 + 8 + 2 + 12 + 7 = 31 bytes and the column code 1 + 2 + 17 + 7 = 27.
    // The width 2400 is 0x0960, written 60 09.
    const Raw expected = Join({
        {0xD4, 42, 31, 0, 0x83, 4, 1, 0, 2, 0, 0, 0, 3, 0, 12, 0},
        {0, 0, 0, 0, 0, 0, 0, 100, 2, 0, 0, 0},
        {31, 0, 0xD4},
        {0xD4, 44, 27, 0, 0, 17, 0, 0, 0x60, 0x09, 100, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 27, 0, 0xD4},
        {0xD4, 43, 10, 0, 3, 0, 0, 10, 0, 0xD4},
    });
    EXPECT_EQ(def.bytes, expected);

    // A row-start cell with all four lines and a join of two columns; a
    // covered cell with no IDs.
    wp6rec::Cell joined;
    joined.rowStart = true;
    joined.lines[0] = joined.lines[1] = joined.lines[2] = joined.lines[3] = 5;
    joined.columnSpan = 2;
    joined.rowSpan = 1;
    wp6rec::Cell covered;
    // 0x81 is bit 7, the covered mark, with a span of 1. WriteCell passes it through as it is.
    covered.columnSpan = 0x81;
    covered.rowSpan = 1;
    Body cells;
    wp6rec::WriteCell(cells, joined);
    wp6rec::WriteCell(cells, covered);
    // The two cells carry the same 6 bytes of data. The first is 25 bytes and the second 16; the 9
    // between them are the ID count and four IDs, which the covered cell leaves out.
    EXPECT_EQ(cells.bytes, Join({{0xD0, 11, 25, 0, 0x80, 4, 5, 0, 5, 0, 5, 0, 5, 0, 6, 0, 0, 0, 0x85, 2, 1, 0x85},
                                 {25, 0, 0xD0},
                                 {0xD0, 10, 16, 0, 0, 6, 0, 0, 0, 0x85, 0x81, 1, 0x85, 16, 0, 0xD0}}));
}

TEST(Wp6Records, BorderAndBoxCodes) {
    // A paragraph border: no style or fill, two side lines; fourteen zero
    // bytes, a word 0, block flags 0x8000, the border block (size 2, flag
    // word 0x8000, the mask twice).
    wp6rec::Border para;
    // Two line IDs go with the two bits of mask 0x03, left and right. The fill stays off, so bit
    // 14 of the block flags must be clear.
    para.sideLines = {7, 7};
    para.sideMask = 0x03;
    Body b;
    wp6rec::WriteBorder(b, false, para);
    // The data is 14 + 2 + 2 + 6 = 24 bytes; with four IDs the whole code comes to 1 + 1 + 8 + 2 +
    // 24 + 7 = 43. The two zero IDs ahead of the 7s are the unused style and fill.
    EXPECT_EQ(b.bytes, Join({{0xD3, 15, 43, 0, 0x80, 4, 0, 0, 0, 0, 7, 0, 7, 0, 24, 0},
                             Raw(14, 0),
                             {0, 0, 0, 0x80, 2, 0, 0, 0x80, 3, 3},
                             {43, 0, 0xD3}}));

    // A box of style 4 with contents 5: sixteen bytes not read, the size
    // word, section flags 0x2000, the contents section (size 3, section word
    // 0x4000, content type 1).
    Body box;
    wp6rec::WriteBox(box, 4, 5);
    // The data size is 16 + 2 + 7 = 25 and the total 1 + 1 + 4 + 2 + 25 + 7 = 40. The style ID has
    // to come before the contents ID, as only their order tells them apart.
    EXPECT_EQ(box.bytes, Join({{0xDF, 1, 40, 0, 0x80, 2, 4, 0, 5, 0, 25, 0},
                               Raw(16, 0),
                               {7, 0, 0, 0x20, 3, 0, 0, 0x40, 1},
                               {40, 0, 0xDF}}));
}

}  // namespace
