// The 6.x export of the host's styles, over documents of the host's model,
// against hand-written bytes: the style packets (type 48) with their code
// strings and use counts, and the style codes 0xDD the text carries, with
// the paragraph end inside a paragraph style.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/mem_host.h"
#include "tests/wordperfect/styled_export.h"
#include "wordperfect/code_handlers.h"

namespace {

using qptest::Cat;
using wp5export::Bytes;
using wp5export::Hex;

Bytes Word(uint16_t v) { return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)}; }
Bytes Dword(uint32_t v) { return Cat({Word(static_cast<uint16_t>(v)), Word(static_cast<uint16_t>(v >> 16))}); }
Bytes Wide(const std::string& s) {
    Bytes b;
    for (char c : s) b.insert(b.end(), {static_cast<uint8_t>(c), 0});
    b.insert(b.end(), {0, 0});
    return b;
}
Bytes Chars(const std::string& s) { return Bytes(s.begin(), s.end()); }
Bytes Attr(bool on, uint8_t number) {
    const uint8_t code = on ? 0xF2 : 0xF3;
    return {code, number, code};
}

// The codes a style's strings hold: colour 0xD4 24 (total 13, size 3,
// red, green, blue), justification 0xD3 5 (total 11, size 1, the value).
Bytes Color(uint8_t r, uint8_t g, uint8_t b) { return {0xD4, 24, 13, 0, 0, 3, 0, r, g, b, 13, 0, 0xD4}; }
Bytes Justification(uint8_t value) { return {0xD3, 5, 11, 0, 0, 1, 0, value, 11, 0, 0xD3}; }

// The style codes: with the packet ID (flags 0x82 or 0x83, one ID, the
// size of what follows, the marker 0x1234, 0xFF on the opening codes), and
// the closing ones (flags 3, size 0), each group, subgroup, total ... total,
// group.
Bytes StyleOpen(uint8_t subgroup, uint16_t packet) {
    return Cat({{0xDD, subgroup, 16, 0, 0x82, 1}, Word(packet), {3, 0, 0x34, 0x12, 0xFF, 16, 0, 0xDD}});
}
Bytes StyleSecond(uint8_t subgroup, uint8_t flags, uint16_t packet) {
    return Cat({{0xDD, subgroup, 15, 0, flags, 1}, Word(packet), {2, 0, 0x34, 0x12, 15, 0, 0xDD}});
}
Bytes StyleClose(uint8_t subgroup) { return {0xDD, subgroup, 10, 0, 3, 0, 0, 10, 0, 0xDD}; }

// A style packet as laid out: the words 1, 0, 4, the codes' offset, 0; the
// begin length, 0, 0, the end length (32 bits each); type, 12, 0x1234, the
// description's offset; name and description as 16-bit characters; begin
// and end codes.
Bytes StylePacket(uint8_t type, const std::string& name, const std::string& description, const Bytes& begin,
                  const Bytes& end) {
    const uint16_t n = static_cast<uint16_t>(name.size());
    const uint16_t d = static_cast<uint16_t>(description.size());
    return Cat({Word(1), Word(0), Word(4), Word(static_cast<uint16_t>(36 + 2 * n + 2 * d)), Word(0),
                Dword(static_cast<uint32_t>(begin.size())), Dword(0), Dword(0), Dword(static_cast<uint32_t>(end.size())),
                {type, 12, 0x34, 0x12}, Word(static_cast<uint16_t>(34 + 2 * n)), Wide(name), Wide(description), begin,
                end});
}

using styledexport::DefineStyles;
using styledexport::ExportWithStyles;
using styledexport::StartStyle;
using styledexport::StyledExport;

// A style's packet: paragraph styles first, each packet numbered in the
// index; a name of more than 12 characters keeps 12; a character style
// without a description has the description's zero character at 42 and
// its codes from 44 (a packet of 44 + 2L bytes).
TEST(Wp6StyleExport, EveryStyleBecomesAStylePacket) {
    wp5export::Document doc;
    doc.Import([](CFText* t) {
        DefineStyles();
        CFCharacterStyle* longName = StartStyle(CFBlackBox::CHARACTER, "ABCDEFGHIJKLMNOP");
        ASSERT_NE(longName, nullptr);
        BLACKBOX->EndStyle(1, 0);
        wp5export::AddText(t, "x");
    });
    const StyledExport e = ExportWithStyles(doc);
    EXPECT_EQ(e.types, (std::vector<uint16_t>{48, 48, 48, 48}));
    ASSERT_EQ(e.each.size(), 4u);
    EXPECT_EQ(Hex(e.each[0]), Hex(StylePacket(3, "Head", "", Cat({Justification(2), Attr(true, 12)}),
                                              Cat({Justification(2), Attr(false, 12)}))));
    const Bytes emph = StylePacket(2, "Emph", "", Attr(true, 12), Attr(false, 12));
    EXPECT_EQ(Hex(e.each[1]), Hex(emph));
    ASSERT_EQ(emph.size(), 44u + 2 * 3);
    EXPECT_EQ(Hex(Bytes(emph.begin() + 42, emph.begin() + 44)), "00 00");
    EXPECT_EQ(Hex(e.each[2]), Hex(StylePacket(2, "Quote", "A quotation", Cat({Color(255, 0, 0), Attr(true, 8)}),
                                              Cat({Color(255, 0, 0), Attr(false, 8)}))));
    EXPECT_EQ(Hex(e.each[3]), Hex(StylePacket(2, "ABCDEFGHIJKL", "", {}, {})));
    EXPECT_EQ(e.useCounts, (std::vector<uint16_t>{1, 1, 1, 1}));
}

// Head goes on at its paragraph (0xDD 4, the begin codes, 0xDD 5, 6, 7);
// a character style inside it turns Head's attributes off, goes on (0xDD
// 0, its begin codes, 0xDD 1) and off (0xDD 2, its end codes, 0xDD 3), and
// Head's attributes on again; the paragraph ends with 0xDD 8, 8C CC 8C,
// Head's end codes, 0xDD 9. Each code naming a packet counts a use of it.
TEST(Wp6StyleExport, StylesInTheText) {
    wp5export::Document doc;
    doc.Import(styledexport::StyledText);
    const StyledExport e = ExportWithStyles(doc);
    const uint16_t head = 1, emph = 2, quote = 3;
    const Bytes underline = {0xD4, 2, 11, 0, 0, 1, 0, 1, 11, 0, 0xD4};
    const Bytes expected = Cat({
        StyleOpen(4, head), Justification(2), Attr(true, 12), StyleClose(5), StyleSecond(6, 0x82, head),
        StyleClose(7), Chars("a"),
        Attr(false, 12), StyleOpen(0, emph), Attr(true, 12), StyleClose(1), Chars("b"),
        underline, Attr(true, 14), Chars("c"),
        StyleOpen(2, emph), Attr(false, 12), StyleClose(3), Attr(true, 12),
        Attr(false, 12), StyleOpen(0, quote), Color(255, 0, 0), Attr(true, 8), StyleClose(1), Chars("d"),
        StyleOpen(2, quote), Color(255, 0, 0), Attr(false, 8), StyleClose(3), Attr(true, 12), Chars("e"),
        StyleSecond(8, 0x83, head), {0x8C, 0xCC, 0x8C}, Justification(2), Attr(false, 12), StyleClose(9),
        Chars("f"),
    });
    EXPECT_EQ(Hex(e.body), Hex(expected));
    EXPECT_EQ(e.openStyles, 0u);
    // Head: 1 + 2 going on + 1 at the paragraph end; each character style
    // 1 + on + off.
    EXPECT_EQ(e.useCounts, (std::vector<uint16_t>{4, 3, 3}));
}

// The paragraph changes written again inside a paragraph (after a page
// layout token) find its style on: the style goes on once and is closed
// once (it was opened twice and closed once, leaving it open in the file).
TEST(Wp6StyleExport, AParagraphStyleGoesOnOncePerParagraph) {
    wp5export::Document doc;
    doc.Import([](CFText* t) {
        DefineStyles();
        wp5export::AddText(t, "x");
    });
    Bytes body;
    uint16_t uses = 0;
    doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
        ASSERT_EQ(state.state->cpPacketStream->Open(), 0);
        CWPWriter writer;
        ExportStyles(&writer);
        CFStyleTag* head = bb.GetStyle(styledexport::Name("Head"), CFBlackBox::PARAGRAPH, 1, 0);
        ASSERT_NE(head, nullptr);
        for (int paragraph = 0; paragraph < 2; ++paragraph) {
            WriteParaStyle(head, &writer);
            writer.SetParagraphPending();
            WriteParaStyle(head, &writer);
            ExportParaEnd(nullptr, 1, &writer);
        }
        delete head;
        body = state.Body();
        uses = LookupPacket(state.state, 1)->cUseCount;
    });
    const Bytes paragraph = Cat({StyleOpen(4, 1), Justification(2), Attr(true, 12), StyleClose(5),
                                 StyleSecond(6, 0x82, 1), StyleClose(7), StyleSecond(8, 0x83, 1), {0x8C, 0xCC, 0x8C},
                                 Justification(2), Attr(false, 12), StyleClose(9)});
    EXPECT_EQ(Hex(body), Hex(Cat({paragraph, paragraph})));
    EXPECT_EQ(uses, 1 + 2 * 3);
}

}  // namespace
