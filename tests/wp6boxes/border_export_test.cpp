// The line-style, border-style and fill-style packets and the border and
// fill blocks the table export writes, byte by byte, in an export state of
// a conversion (the packets land in its packet stream).
#include <gtest/gtest.h>

#include <functional>

#include "blackbox/basic_layout.h"
#include "tests/common/clean_import.h"
#include "tests/common/temp_dir.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "tests/wp6boxes/wp6_box_documents.h"
#include "tests/wp6samples/wp6_samples.h"
#include "wordperfect/wp6/borders.h"
#include "wordperfect/wp_packet.h"

namespace {

using wp5export::Append;
using wp5export::Bytes;
using wp5export::Hex;
using wp5export::Word;
using wp5export::Zeros;

constexpr uint32_t kRedRGB = 0x0000FF;   // red in the low byte
constexpr uint32_t kBlueRGB = 0xFF0000;
constexpr uint32_t kWhiteRGB = 0xFFFFFF;

// Runs fn in an export state whose packet stream is open; the packet
// stream's bytes afterwards.
Bytes Packets(const std::function<void(CWPState*)>& fn) {
    wp5export::Document doc;
    Bytes out;
    doc.Export([&](CFBlackBox&, wp5export::ExportState& s) {
        ASSERT_NE(s.state->cpPacketStream, nullptr);
        ASSERT_EQ(s.state->cpPacketStream->Open(), 0);
        fn(s.state);
        out = wp5export::ReadAll(s.state->cpPacketStream);
    });
    return out;
}

// A line-style packet head: no children, the 8-byte header of k components
// (named: "Triple"), predefined number p.
void LineHead(Bytes& b, uint8_t k, int16_t p, uint16_t units) {
    Append(b, {0, 0, static_cast<uint8_t>(13 * k + 12), 0, 4, 0, 0, 1});
    Word(b, static_cast<uint16_t>(p));
    Append(b, {static_cast<uint8_t>(13 * k + 4), 0, 0});
    Word(b, units);
    b.push_back(k);
}
// A component: size 11, its width, the 16-unit gap, the colour, shade 100.
void Component(Bytes& b, uint16_t units, uint32_t rgb) {
    Append(b, {11, 0, 0});
    Word(b, units);
    Append(b, {16, 0, static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16),
               100, 0, 0});
}

TEST(Wp6BorderExport, LineStylePacketsByStyle) {
    // Widths: twips to units rounded (30 -> 25, 20 -> 17, 80 -> 67, 100 -> 83).
    struct Case {
        const char* what;
        uint16_t style;
        uint16_t twips;
        std::function<void(Bytes&)> expected;
    };
    const Case cases[] = {
        {"solid: one line of the width", CFLine::LINE_SOLID, 30,
         [](Bytes& b) {
             LineHead(b, 1, 0, 25);
             Component(b, 25, kBlueRGB);
         }},
        {"double, thinner than 40 twips: two 20-twip lines", CFLine::LINE_DOUBLE1, 30,
         [](Bytes& b) {
             LineHead(b, 2, -1, 67);  // W = 2 x (20 + 20) twips
             Component(b, 17, kBlueRGB);
             Component(b, 17, kBlueRGB);
         }},
        {"thin/thick of 130 twips: 2q then q", CFLine::LINE_13, 130,
         [](Bytes& b) {
             LineHead(b, 2, -6, 108);
             Component(b, 50, kBlueRGB);  // 60 twips
             Component(b, 25, kBlueRGB);  // 30 twips
         }},
        {"thick/thin of 100 twips: the minimum 20 then 40", CFLine::LINE_31, 100,
         [](Bytes& b) {
             LineHead(b, 2, -7, 83);
             Component(b, 17, kBlueRGB);
             Component(b, 33, kBlueRGB);
         }},
        {"short dash", CFLine::LINE_SDASH, 30,
         [](Bytes& b) {
             LineHead(b, 1, -3, 25);
             Component(b, 25, kBlueRGB);
         }},
        {"triple: named, 20, 30, 20 twips", CFLine::LINE_121, 100,
         [](Bytes& b) {
             Append(b, {0, 0, 63, 0, 16, 0, 0, 1, 12, 0});
             for (char c : std::string("Triple")) Append(b, {static_cast<uint8_t>(c), 0});
             Append(b, {43, 0, 0});
             Word(b, 83);
             b.push_back(3);
             Component(b, 17, kBlueRGB);
             Component(b, 25, kBlueRGB);
             Component(b, 17, kBlueRGB);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uint16_t id = 0;
        const Bytes got = Packets([&](CWPState* state) {
            id = WriteLineStylePacket(nullptr, 0, c.style, c.twips, kBlueRGB, state);
        });
        Bytes expected;
        c.expected(expected);
        EXPECT_EQ(id, 1);
        EXPECT_EQ(Hex(got), Hex(expected));
    }
    uint16_t none = 1;
    EXPECT_TRUE(Packets([&](CWPState* state) {
                    none = WriteLineStylePacket(nullptr, 0, CFLine::NO_LINE, 30, 0, state);
                }).empty());
    EXPECT_EQ(none, 0);
}

TEST(Wp6BorderExport, ABorderStyleDrawsTheLeftLineOnEverySide) {
    CFBasicLayout layout;
    layout.cBorder.cLeft.Set(CFLine::LINE_SOLID, 0);
    layout.cBorder.cLeft.cWidth = 30 * 65536 / 20;  // 30 twips
    layout.cBorder.cLeft.SetRGBL(kRedRGB, 1);
    layout.cBorder.cRight.Set(CFLine::LINE_DOUBLE1, 1);  // not used
    uint16_t id = 0, uses = 0;
    const Bytes got = Packets([&](CWPState* state) {
        id = WriteBorderStylePacket(&layout, state);
        if (CWPPacket* line = LookupPacket(state, 1)) uses = line->cUseCount;
    });
    Bytes expected;
    LineHead(expected, 1, 0, 25);
    Component(expected, 25, kRedRGB);
    Append(expected, {4, 0, 1, 0, 1, 0, 1, 0, 1, 0});
    Append(expected, {39, 0, 4, 0, 0, 1, 0xFF, 0xFF, 31, 0, 0x0F});
    Zeros(expected, 19);
    Append(expected, {0, 0, 0, 100, 0, 120, 0, 0, 0, 0, 100});
    EXPECT_EQ(id, 2);
    EXPECT_EQ(uses, 4);
    EXPECT_EQ(Hex(got), Hex(expected));
}

TEST(Wp6BorderExport, AFillStyleByPattern) {
    struct Case {
        const char* what;
        uint16_t pattern;
        std::function<void(Bytes&)> head;  // up to the colour block
        uint32_t foreground, background;
        uint8_t code;
    };
    const Case cases[] = {
        {"horizontal stripes: named, colours as they are", CFBasicLayout::PATTERN_HORZSTRIPE1,
         [](Bytes& b) {
             Append(b, {0, 0, 54, 0, 36, 0, 0, 1, 32, 0});
             for (char c : std::string("Horizontal Lines")) Append(b, {static_cast<uint8_t>(c), 0});
         },
         kRedRGB, kWhiteRGB, 8},
        {"solid: number -9, the colours exchanged", CFBasicLayout::PATTERN_BACKGROUND_SOLID,
         [](Bytes& b) { Append(b, {0, 0, 22, 0, 4, 0, 0, 1, 0xF7, 0xFF}); }, kWhiteRGB, kRedRGB, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CFBasicLayout layout;
        layout.SetBackgroundPattern(static_cast<CFBasicLayout::layout_pattern>(c.pattern));
        layout.cPatternColor.SetRGBL(kRedRGB, 1);
        layout.cColor.SetRGBL(kWhiteRGB, 1);
        uint32_t fg = 0, bg = 0;
        uint16_t id = 0;
        const Bytes got = Packets([&](CWPState* state) { id = WriteFillStylePacket(state, &layout, &fg, &bg); });
        Bytes expected;
        c.head(expected);
        Append(expected, {14, 0, 0});
        for (uint32_t rgb : {c.foreground, c.background})
            Append(expected, {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb >> 16), 100});
        Append(expected, {0, 2, 0, 0, c.code});
        EXPECT_EQ(id, 1);
        EXPECT_EQ(fg, c.foreground | 0x64000000u);
        EXPECT_EQ(bg, c.background | 0x64000000u);
        EXPECT_EQ(Hex(got), Hex(expected));
    }
    CFBasicLayout transparent;
    transparent.SetBackgroundPattern(CFBasicLayout::PATTERN_BACKGROUND_TRANSPARENT);
    uint16_t id = 1;
    EXPECT_TRUE(Packets([&](CWPState* state) { id = WriteFillStylePacket(state, &transparent, nullptr, nullptr); })
                    .empty());
    EXPECT_EQ(id, 0);
    // A solid background whose colours are the style's: the layout has no
    // background of its own (the host answers it as solid black).
    CFBasicLayout unset;
    unset.SetBackgroundPattern(CFBasicLayout::PATTERN_BACKGROUND_SOLID);
    id = 1;
    EXPECT_TRUE(Packets([&](CWPState* state) { id = WriteFillStylePacket(state, &unset, nullptr, nullptr); }).empty());
    EXPECT_EQ(id, 0);
}

TEST(Wp6BorderExport, BorderAndFillBlocks) {
    CFBasicLayout layout;
    layout.cShadow.cLocation = CFShadow::BOTTOM_RIGHT;
    layout.cShadow.cDepth = CFShadow::NORMAL;
    layout.cShadow.SetRGBL(kBlueRGB, 1);
    uint8_t out[9] = {};
    uint16_t flags = 0;
    // The mask pair, then the shadow record under its own flag bit; the
    // block is W + 4 bytes, W the 9 field bytes.
    EXPECT_EQ(WriteBorderBlock(&layout, out, &flags, 0x0F, nullptr), 13);
    EXPECT_EQ(flags, 0x8400);
    EXPECT_EQ(Hex(Bytes(out, out + 9)), Hex(Bytes{0x0F, 0x0F, 3, 100, 0, 0, 0, 0xFF, 100}));

    CFBasicLayout plain;
    flags = 0;
    EXPECT_EQ(WriteBorderBlock(&plain, out, &flags, 0, nullptr), 0);
    EXPECT_EQ(flags, 0);

    uint8_t colours[8] = {};
    EXPECT_EQ(WriteFillColoursBlock(colours, &flags, kRedRGB, 0x64FFFFFFu), 12);
    EXPECT_EQ(flags, 0x8000);
    EXPECT_EQ(Hex(Bytes(colours, colours + 8)), Hex(Bytes{0xFF, 0, 0, 100, 0xFF, 0xFF, 0xFF, 100}));
}

}  // namespace

namespace {

// The packets written, one Bytes each, by the registry's sizes and types.
struct Written {
    uint16_t type;
    Bytes data;
};

TEST(Wp6BorderExport, ADocumentOfTheWrittenPacketsReadsBackAndOpensInTheOtherReader) {
    // A red solid border and a solid grey fill with the page border's
    // blocks (mask of all sides, fill colours blue on white), written by
    // the writers, put into a document by our 6.0 writer.
    CFBasicLayout layout;
    layout.cBorder.cLeft.Set(CFLine::LINE_SOLID, 0);
    layout.cBorder.cLeft.cWidth = 30 * 65536 / 20;
    layout.cBorder.cLeft.SetRGBL(kRedRGB, 1);
    layout.SetBackgroundPattern(CFBasicLayout::PATTERN_BACKGROUND_SOLID);
    layout.cColor.SetRGBL(0xC0C0C0, 1);
    layout.cPatternColor.SetRGBL(kWhiteRGB, 1);
    std::vector<Written> packets;
    uint16_t border = 0, fill = 0;
    Bytes blocks;
    uint16_t blockFlags = 0;
    Packets([&](CWPState* state) {
        border = WriteBorderStylePacket(&layout, state);
        uint32_t fg = 0, bg = 0;
        fill = WriteFillStylePacket(state, &layout, &fg, &bg);
        const Bytes all = wp5export::ReadAll(state->cpPacketStream);
        size_t at = 0;
        for (uint16_t i = 1; i <= state->cPacketCount; ++i) {
            const CWPPacket* p = LookupPacket(state, i);
            ASSERT_NE(p, nullptr);
            ASSERT_LE(at + p->cSize, all.size());
            packets.push_back({p->cType, Bytes(all.begin() + at, all.begin() + at + p->cSize)});
            at += p->cSize;
        }
        uint8_t fields[9] = {};
        uint16_t flags = 0;
        const uint16_t length = WriteBorderBlock(&layout, fields, &flags, 0x0F, state);
        ASSERT_GT(length, 4);
        Word(blocks, static_cast<uint16_t>(length - 4));
        Word(blocks, flags);
        blocks.insert(blocks.end(), fields, fields + length - 4);
        uint8_t colours[8] = {};
        const uint16_t fillLength = WriteFillColoursBlock(colours, &flags, kBlueRGB | 0x64000000u, kWhiteRGB);
        Word(blocks, static_cast<uint16_t>(fillLength - 4));
        Word(blocks, flags);
        blocks.insert(blocks.end(), colours, colours + 8);
        blockFlags = 0xC000;
    });
    ASSERT_EQ(packets.size(), 3u);  // the line, the border and the fill style
    ASSERT_NE(border, 0);
    ASSERT_NE(fill, 0);

    wp6rec::Document doc;
    for (const Written& w : packets) {
        wp6rec::Bytes data;
        data.v = w.data;
        doc.add(static_cast<uint8_t>(w.type), data);
    }
    // The mask names all four sides: each takes the line style (packet 1).
    wp6rec::Var code{wp6rec::kPageGroup, 16, 0x80, {border, fill, 1, 1, 1, 1}, {}, {}};
    wp6rec::Bytes tail;
    tail.v = blocks;
    code.nondeletable.zeros(14).u16(0).u16(blockFlags).raw(tail);
    wp6rec::Body body;
    body.var(code).line("Text on a bordered page.");
    qptest::TempDir dir;
    const std::string path = dir.path() + "/bordered.wpd";
    const std::vector<uint8_t> bytes = doc.assemble(body);
    ASSERT_TRUE(qptest::WriteFile(path, std::string(bytes.begin(), bytes.end())));

    // Our reader: the page the body uses has the written lines and colours.
    const qptest::HostImport r = wp6samples::ImportWp6(path, dir.path());
    qptest::ExpectCleanImport(r);
    const std::string dump = r.dump;
    const qptest::DumpNode root = qptest::ParseDump(dump);
    const qptest::DumpNode* embed = wp6boxes::Find(root, "embed \"Layout");
    ASSERT_NE(embed, nullptr) << dump;
    const qptest::DumpNode* page =
        wp6boxes::Find(root, "6:" + embed->line.substr(7, embed->line.size() - 8) + " layout");
    ASSERT_NE(page, nullptr);
    const qptest::DumpNode* left = wp6boxes::Find(*page, "384 left-line");
    EXPECT_EQ(wp6boxes::Value(left, "11 width"), "98304L") << dump;  // 25 units: 30 twips
    EXPECT_EQ(wp6boxes::Value(wp6boxes::Find(*left, "53 text-colour"), "77 red"), "65535");
    // Solid: the fill block's foreground, blue, is the page's colour.
    const qptest::DumpNode* colour = wp6boxes::Find(*wp6boxes::Find(*page, "81 background"), "53 text-colour");
    EXPECT_EQ(wp6boxes::Value(colour, "79 blue"), "65535") << dump;
    EXPECT_EQ(wp6boxes::Value(colour, "77 red"), "0");

    // The independent reader opens it and reads the text.
    if (!wp6samples::OnPath("wpd2text")) GTEST_SKIP() << "wpd2text not installed";
    std::string text;
    ASSERT_TRUE(wp6samples::OracleText(path, dir.path(), &text));
    EXPECT_EQ(qptest::SplitWords(text), qptest::SplitWords("Text on a bordered page.")) << text;
}

}  // namespace
