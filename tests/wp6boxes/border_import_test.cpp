// Line, fill and border styles through the page border (0xD1 16), the
// paragraph border (0xD3 15) and a box's border section, imported by the
// real wp6filter.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/clean_import.h"
#include "tests/wp6boxes/wp6_box_documents.h"

namespace wp6boxes {
namespace {

using wp6rec::kBoxStylePacket;
using wp6rec::kFillStylePacket;
using wp6rec::kLineStylePacket;

// Host colour components are 16-bit: c * 257.
std::string C16(uint8_t c) { return std::to_string(c * 257); }

struct Line {
    std::string style;
    std::string width;
    std::string red, green, blue;
};

Line LineOf(const qptest::DumpNode* border, const std::string& side) {
    const qptest::DumpNode* line = border ? Find(*border, side) : nullptr;
    const qptest::DumpNode* colour = line ? Find(*line, "53 text-colour") : nullptr;
    return Line{Value(line, "42 style"), Value(line, "11 width"), Value(colour, "77 red"), Value(colour, "78 green"),
                Value(colour, "79 blue")};
}

// The document with the paragraph border before a line of text, imported;
// the tree of its dump (*dump the dump itself).
qptest::DumpNode ParagraphBorder(const Document& doc, const wp6rec::Border& para, std::string* dump) {
    Body b;
    wp6rec::WriteBorder(b, false, para).line("Lined");
    const qptest::HostImport r = Import(doc, b);
    qptest::ExpectCleanImport(r);
    *dump = r.dump;
    return qptest::ParseDump(r.dump);
}

// The paragraph lines' border of a paragraph border naming one line-style
// packet for its left side.
TEST(Wp6Borders, ALineStyleGivesItsStyleWidthAndColour) {
    struct Case {
        const char* what;
        std::string name;
        int16_t number;
        std::vector<Component> parts;
        const char* style;  // host style: 20 solid, n + 19 for the others
        Rgb colour;
    };
    // clang-format off
    const Case cases[] = {
        {"predefined 0: solid", "", 0, {{24, kBlue}}, "20", kBlue},
        {"predefined -7: thick/thin; the first of equal widths", "", -7, {{12, kRed}, {12, kBlue}}, "24", kRed},
        {"named: lower-cased", "Thick Double", 0, {{6, kBlue}, {18, kGreen}}, "21", kGreen},
        {"red mat is red whatever its lines", "Red Mat", 0, {{24, kGreen}}, "20", kRed},
        {"cyan mat", "cyan mat", 0, {{24, kGreen}}, "20", {0, 128, 128}},
        {"violet mat", "Violet Mat", 0, {{24, kGreen}}, "20", {128, 0, 128}},
        {"an unknown name: solid", "Squiggle", 0, {{24, kBlue}}, "20", kBlue},
        {"none", "None", 0, {{24, kBlue}}, "0", kBlue},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        const uint16_t line = doc.add(kLineStylePacket, LineStyle(c.name, c.number, 24, c.parts));
        wp6rec::Border para;
        para.sideLines = {line};
        para.sideMask = 0x01;
        std::string dump;
        const qptest::DumpNode root = ParagraphBorder(doc, para, &dump);
        const qptest::DumpNode* lines = Find(root, "37 paragraph-lines");
        ASSERT_NE(lines, nullptr) << dump;
        const qptest::DumpNode* border = Find(*lines, "76 border");
        EXPECT_EQ(Value(border, "100 sides"), "1") << dump;
        const Line left = LineOf(border, "384 left-line");
        EXPECT_EQ(left.style, c.style) << dump;
        if (std::string(c.style) == "0") continue;
        // 24 units: 29 twips.
        EXPECT_EQ(left.width, "95027L");
        EXPECT_EQ(left.red, C16(c.colour.r));
        EXPECT_EQ(left.green, C16(c.colour.g));
        EXPECT_EQ(left.blue, C16(c.colour.b));
    }
}

// A page border's fill style and fill block on the page the body uses.
TEST(Wp6Borders, AFillStyleGivesThePageItsPatternAndColours) {
    struct Case {
        const char* what;
        std::string name;
        int16_t number;
        bool block;          // a fill block blue on white after a border block
        const char* pattern;  // host pattern: fills are layout pattern - 1
        Rgb colour;           // the page's colour
    };
    // clang-format off
    const Case cases[] = {
        {"solid: the foreground", "", -9, false, "1", kGrey},
        {"30% dots: the background", "", -2, false, "3", kWhite},
        {"rectangular gradient", "Rectangular Gradient", 0, false, "67", kWhite},
        {"circular gradient", "Circular Gradient", 0, false, "67", kWhite},
        {"horizontal lines", "Horizontal Lines", 0, false, "30", kWhite},
        {"chain link, as the export names it", "Chain Link", 0, false, "29", kWhite},
        {"an unknown name: solid", "Marbled", 0, false, "1", kGrey},
        {"the fill block, W + 4 bytes after the border block, over the style", "", -9, true, "1", kBlue},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        const uint16_t fill = doc.add(kFillStylePacket, FillStyle(c.name, c.number, kGrey, kWhite));
        wp6rec::Border page;
        page.fillStyle = fill;
        if (c.block) {
            page.sideMask = 0x0F;
            page.fillColours = true;
            const uint8_t fg[3] = {kBlue.r, kBlue.g, kBlue.b};
            const uint8_t bg[3] = {kWhite.r, kWhite.g, kWhite.b};
            std::copy(fg, fg + 3, page.foreground);
            std::copy(bg, bg + 3, page.background);
        }
        Body b;
        wp6rec::WriteBorder(b, true, page).line("Page");
        const qptest::HostImport r = Import(doc, b);
        qptest::ExpectCleanImport(r);
        const qptest::DumpNode root = qptest::ParseDump(r.dump);
        // The layout the body embeds carries the border.
        const qptest::DumpNode* embed = Find(root, "embed \"Layout");
        ASSERT_NE(embed, nullptr) << r.dump;
        const std::string name = embed->line.substr(7, embed->line.size() - 8);
        const qptest::DumpNode* layout = Find(root, "6:" + name + " layout");
        ASSERT_NE(layout, nullptr) << r.dump;
        const qptest::DumpNode* background = Find(*layout, "81 background");
        EXPECT_EQ(Value(background, "42 pattern"), c.pattern) << r.dump;
        const qptest::DumpNode* colour = background ? Find(*background, "53 text-colour") : nullptr;
        EXPECT_EQ(Value(colour, "77 red"), C16(c.colour.r));
        EXPECT_EQ(Value(colour, "79 blue"), C16(c.colour.b));
        // The page keeps its margins (one inch: 4718592).
        EXPECT_EQ(Value(layout, "14 left-margin"), "4718592L");
        if (c.block) {
            // Without side IDs the four sides of the mask get no line.
            EXPECT_EQ(Value(Find(*layout, "76 border"), "100 sides"), "15");
            EXPECT_EQ(LineOf(Find(*layout, "76 border"), "384 left-line").style, "0");
        }
    }
}

TEST(Wp6Borders, ABorderStyleSetsEverySideAndTheShadow) {
    Document doc;
    const uint16_t line = doc.add(kLineStylePacket, LineStyle("", 0, 12, {{12, kRed}}));
    // A shadow to the bottom right (3), 60 units deep, black.
    BorderStyle shadowed;
    shadowed.line = line;
    shadowed.shadowType = 3;
    shadowed.shadowDepth = 60;
    const uint16_t style = doc.add(wp6rec::kBorderStylePacket, BorderStylePacket(shadowed));
    wp6rec::Border para;
    para.borderStyle = style;
    std::string dump;
    const qptest::DumpNode root = ParagraphBorder(doc, para, &dump);
    const qptest::DumpNode* lines = Find(root, "37 paragraph-lines");
    ASSERT_NE(lines, nullptr) << dump;
    const qptest::DumpNode* border = Find(*lines, "76 border");
    EXPECT_EQ(Value(border, "100 sides"), "15") << dump;
    for (const char* side : {"384 left-line", "385 top-line", "386 right-line", "387 bottom-line"}) {
        SCOPED_TRACE(side);
        const Line l = LineOf(border, side);
        EXPECT_EQ(l.style, "20");
        EXPECT_EQ(l.width, "45875L");  // 12 units: 14 twips
        EXPECT_EQ(l.red, C16(255));
    }
    // 60 units = 72 twips = 235929 host units, to the bottom right.
    const qptest::DumpNode* shadow = Find(*lines, "82 shadow");
    ASSERT_NE(shadow, nullptr) << dump;
    EXPECT_EQ(Value(shadow, "89 x"), "235929L") << dump;
    EXPECT_EQ(Value(shadow, "90 y"), "235929L");
}

TEST(Wp6Borders, ABoxBorderSectionDrawsTheSidesOfItsMask) {
    // Mask 0x05 (left, top) in the byte after the flag word; the lines from
    // the box's second and third IDs.
    Document doc;
    const uint16_t style = doc.add(kBoxStylePacket, BoxStylePacket(BoxStyle()));
    const uint16_t red = doc.add(kLineStylePacket, LineStyle("", 0, 12, {{12, kRed}}));
    const uint16_t blue = doc.add(kLineStylePacket, LineStyle("", 0, 24, {{24, kBlue}}));
    Body b;
    Box(b, {style, red, blue}, 0x0800, Section(0x4000, Block(0x8000, Bytes().u8(0x05).u8(0x05)))).line("Body");
    const qptest::HostImport r = Import(doc, b);
    qptest::ExpectCleanImport(r);
    const qptest::DumpNode root = qptest::ParseDump(r.dump);
    const qptest::DumpNode* frame = Find(root, "6:Frame");
    ASSERT_NE(frame, nullptr) << r.dump;
    const qptest::DumpNode* border = Find(*frame, "76 border");
    ASSERT_NE(border, nullptr) << r.dump;
    const Line left = LineOf(border, "384 left-line");
    const Line top = LineOf(border, "385 top-line");
    EXPECT_EQ(left.width, "45875L") << r.dump;
    EXPECT_EQ(left.red, C16(255));
    EXPECT_EQ(top.width, "95027L");
    EXPECT_EQ(top.blue, C16(255));
    EXPECT_EQ(LineOf(border, "386 right-line").style, "");
}

}  // namespace
}  // namespace wp6boxes
