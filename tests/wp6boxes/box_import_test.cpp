// Boxes (0xDF) through the real wp6filter: the frame's geometry from the
// box style and the box's own sections, the text of a text box, the fill
// that makes a frame opaque, and what hostile box data comes to.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/clean_import.h"
#include "tests/common/golden.h"
#include "tests/wp6boxes/wp6_box_documents.h"

namespace wp6boxes {
namespace {

using wp6rec::kBoxStylePacket;
using wp6rec::kFillStylePacket;
using wp6rec::kSubDocumentPacket;

// The frame layouts of the dump ("6:FrameN layout"), in dump order.
std::vector<const qptest::DumpNode*> Frames(const qptest::DumpNode& root) { return FindAll(root, "6:Frame"); }

// A document of one box of the style, a contents section naming the text
// packet, "Body" after it.
qptest::HostImport OneTextBox(const BoxStyle& style, const Body& text) {
    Document doc;
    const uint16_t s = doc.add(kBoxStylePacket, BoxStylePacket(style));
    const uint16_t t = doc.add(kSubDocumentPacket, SubDocument(10, static_cast<uint32_t>(text.bytes.size()), text));
    Body b;
    Box(b, {s, t}, 0x2000, Section(0x4000, Bytes().u8(1)));
    b.line("Body");
    return Import(doc, b);
}

TEST(Wp6Boxes, TheFixtureDumpsHoldTheirFramesAndBorders) {
    for (const char* name : {"box_in_text_box", "page_paragraph_border"}) {
        SCOPED_TRACE(name);
        const qptest::HostImport r = ImportFixture(name);
        qptest::ExpectCleanImport(r);
        qptest::ExpectGolden("wp6", name, r.dump);
    }
}

// Page defaults: 8.5" x 11", one-inch margins, so the text is 9360 x 12960
// twips. Host lengths are twips * 3276.8, truncated.
TEST(Wp6Boxes, TheStylePlacesAndSizesTheFrame) {
    struct Case {
        const char* what;
        BoxStyle style;
        const char* x;
        const char* y;
        const char* width;
        const char* type;  // host frame type
    };
    // clang-format off
    const Case cases[] = {
        // 600 units = 720 twips from the reference edge.
        {"offsets from the edge", {1, 0x00, 600, 0x00, 300}, "2359296L", "1179648L", "4718592L", "6"},
        // Centred: half the text width plus the offset, not less half the box.
        {"centred", {1, 0x09, 0, 0x00, 0}, "15335424L", "0L", "4718592L", "6"},
        // Right: text width less the box's width.
        {"right", {1, 0x05, 0, 0x00, 0}, "25952256L", "0L", "4718592L", "6"},
        // A page box adds the left and top margins to aligned positions.
        {"page box, left and top", {0, 0x01, 120, 0x01, 120}, "5190451L", "5190451L", "4718592L", "2"},
        // Full width: the text width, the offset as it stands.
        {"full width", {1, 0x0D, 0, 0x00, 0}, "0L", "0L", "30670848L", "6"},
        // A character box on the baseline: its signed offset (-144 twips,
        // shown as its 32-bit pattern), no alignment.
        {"baseline", {2, 0x00, 0, 0x29, 0xFF88}, "0L", "4294495437L", "4718592L", "6"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qptest::HostImport r = OneTextBox(c.style, Body().text("In"));
        qptest::ExpectCleanImport(r);
        const qptest::DumpNode root = qptest::ParseDump(r.dump);
        const std::vector<const qptest::DumpNode*> frames = Frames(root);
        ASSERT_EQ(frames.size(), 1u) << r.dump;
        EXPECT_EQ(Value(frames[0], "143 x"), c.x);
        EXPECT_EQ(Value(frames[0], "144 y"), c.y);
        EXPECT_EQ(Value(frames[0], "11 width"), c.width);
        EXPECT_EQ(Value(frames[0], "141 frame-type"), c.type);
    }
}

TEST(Wp6Boxes, OnlyATextInsideItsPacketIsRead) {
    const Body text = Body().text("Boxed");
    const uint32_t n = static_cast<uint32_t>(text.bytes.size());
    struct Case {
        uint32_t offset;
        uint32_t length;
        bool read;
    };
    // clang-format off
    const Case cases[] = {
        {10, n, true},
        {9, n + 1, false},       // inside the head
        {10, n + 1, false},      // one byte past the packet
        {0xFFFF, n, false},      // past the packet
        {10, 0xFFFFFFF0u, false},  // a length that wraps
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " " << c.length);
        Document doc;
        const uint16_t s = doc.add(kBoxStylePacket, BoxStylePacket(BoxStyle()));
        const uint16_t t = doc.add(kSubDocumentPacket, SubDocument(c.offset, c.length, text));
        Body b;
        Box(b, {s, t}, 0x2000, Section(0x4000, Bytes().u8(1))).line("Body");
        const qptest::HostImport r = Import(doc, b);
        qptest::ExpectCleanImport(r);
        EXPECT_EQ(Frames(qptest::ParseDump(r.dump)).size(), 1u);
        EXPECT_EQ(r.text.find("Boxed") != std::string::npos, c.read) << r.text;
    }
}

TEST(Wp6Boxes, ALongTextIsReadWholeFromTheInput) {
    // Over 2048 bytes: the packet is not held in memory.
    std::string words;
    for (int i = 0; i < 400; ++i) words += "word" + std::to_string(i) + " ";
    words += "LASTWORD";
    const qptest::HostImport r = OneTextBox(BoxStyle(), Body().text(words));
    qptest::ExpectCleanImport(r);
    EXPECT_NE(r.text.find("word0 word1"), std::string::npos);
    EXPECT_NE(r.text.find("LASTWORD"), std::string::npos);
}

TEST(Wp6Boxes, ContentsComeOnlyFromTheBoxsOwnSection) {
    struct Case {
        const char* what;
        uint16_t sectionFlags;
        Bytes sections;
        bool read;
    };
    const Case cases[] = {
        {"no contents section", 0, Bytes(), false},
        {"section word without the content byte: the style's type", 0x2000, Section(0, Bytes()), true},
        {"content byte 0", 0x2000, Section(0x4000, Bytes().u8(0)), false},
        {"content byte 1", 0x2000, Section(0x4000, Bytes().u8(1)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        const uint16_t s = doc.add(kBoxStylePacket, BoxStylePacket(BoxStyle()));
        const Body text = Body().text("Boxed");
        const uint16_t t = doc.add(kSubDocumentPacket, SubDocument(10, static_cast<uint32_t>(text.bytes.size()), text));
        Body b;
        Box(b, {s, t}, c.sectionFlags, c.sections).line("Body");
        const qptest::HostImport r = Import(doc, b);
        qptest::ExpectCleanImport(r);
        EXPECT_EQ(r.text.find("Boxed") != std::string::npos, c.read) << r.text;
    }
}

TEST(Wp6Boxes, ASectionWithoutAnIdLeftIsPassedBySize) {
    // One ID only (the style): the contents section finds none left; the
    // wrap section after it is still found and makes the frame flow through.
    Document doc;
    const uint16_t s = doc.add(kBoxStylePacket, BoxStylePacket(BoxStyle()));
    Body b;
    const Bytes sections = Bytes().raw(Section(0x4000, Bytes().u8(1))).raw(Section(0x4000, Bytes().u8(6).u8(0x0F)));
    Box(b, {s}, 0x2000 | 0x0200, sections).line("Body");
    const qptest::HostImport r = Import(doc, b);
    qptest::ExpectCleanImport(r);
    const qptest::DumpNode root = qptest::ParseDump(r.dump);
    const std::vector<const qptest::DumpNode*> frames = Frames(root);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Value(frames[0], "74 wrap"), "3") << r.dump;  // host wrap of FLOWTHRU
}

TEST(Wp6Boxes, AFillMakesTheFrameOpaqueAndKeepsThePatternInForce) {
    // The style fills solid red on white; the box's fill section (colours
    // blue on white, no fill-style packet) keeps the solid pattern, so the
    // background becomes its foreground, blue. The fill section is read
    // only while an ID is left, so the box carries a second one (0).
    struct Case {
        const char* what;
        bool styleFill;
        bool sectionFill;
        const char* red;
        const char* blue;
        const char* kind;  // 0 a colour, 100 transparent
    };
    const Case cases[] = {
        {"no fill", false, false, "", "", "100"},
        {"style fill", true, false, "65535", "0", "0"},
        {"section colours over the style's pattern", true, true, "0", "65535", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Document doc;
        BoxStyle style;
        if (c.styleFill) style.fill = doc.add(kFillStylePacket, FillStyle("", -9, kRed, kWhite));
        const uint16_t s = doc.add(kBoxStylePacket, BoxStylePacket(style));
        Body b;
        if (c.sectionFill)
            Box(b, {s, 0}, 0x0400, Section(0x4000, Block(0x8000, Bytes().raw(Colour(kBlue)).raw(Colour(kWhite)))));
        else
            Box(b, {s}, 0, Bytes());
        b.line("Body");
        const qptest::HostImport r = Import(doc, b);
        qptest::ExpectCleanImport(r);
        const qptest::DumpNode root = qptest::ParseDump(r.dump);
        const std::vector<const qptest::DumpNode*> frames = Frames(root);
        ASSERT_EQ(frames.size(), 1u);
        // The frame's colour is the background object's colour of context 0.
        const qptest::DumpNode* colour = Find(*Find(*frames[0], "81 background"), "53 text-colour");
        EXPECT_EQ(Value(colour, "80 colour"), c.kind) << r.dump;
        if (*c.red != 0) {
            EXPECT_EQ(Value(colour, "77 red"), c.red) << r.dump;
            EXPECT_EQ(Value(colour, "79 blue"), c.blue);
        }
    }
}

// A box of style `inner` inside the text of a box of style `outer` (packets
// added to doc), then "Body"; the dump's tree (*dump: the dump and the text).
qptest::DumpNode BoxInBox(Document doc, const BoxStyle& outer, const BoxStyle& inner, const Body& innerText,
                          std::string* dump) {
    const uint16_t outerStyle = doc.add(kBoxStylePacket, BoxStylePacket(outer));
    const uint16_t innerStyle = doc.add(kBoxStylePacket, BoxStylePacket(inner));
    const uint16_t innerPacket =
        doc.add(kSubDocumentPacket, SubDocument(10, static_cast<uint32_t>(innerText.bytes.size()), innerText));
    Body outerText;
    Box(outerText.text("Outer "), {innerStyle, innerPacket}, 0x2000, Section(0x4000, Bytes().u8(1)));
    const uint16_t outerPacket =
        doc.add(kSubDocumentPacket, SubDocument(10, static_cast<uint32_t>(outerText.bytes.size()), outerText));
    Body b;
    Box(b, {outerStyle, outerPacket}, 0x2000, Section(0x4000, Bytes().u8(1))).line("Body");
    const qptest::HostImport r = Import(doc, b);
    qptest::ExpectCleanImport(r);
    *dump = r.dump + "\n" + r.text;
    return qptest::ParseDump(r.dump);
}

// The frame layout of that name ("Frame1" the inner box: its stream ends
// first), or null.
const qptest::DumpNode* FrameNamed(const qptest::DumpNode& root, const std::string& name) {
    return Find(root, "6:" + name + " layout");
}

// A paragraph box 3" x 2".
BoxStyle Outer() {
    BoxStyle outer;
    outer.width = 3600;
    outer.height = 2400;
    return outer;
}

TEST(Wp6Boxes, ABoxInsideAFilledBoxLeavesItOpaque) {
    Document doc;
    BoxStyle outer = Outer();
    outer.fill = doc.add(kFillStylePacket, FillStyle("", -9, kRed, kWhite));
    std::string dump;
    const qptest::DumpNode root = BoxInBox(doc, outer, BoxStyle(), Body().text("Inner"), &dump);
    const qptest::DumpNode* outerFrame = FrameNamed(root, "Frame2");
    ASSERT_NE(outerFrame, nullptr) << dump;
    EXPECT_EQ(Value(Find(*Find(*outerFrame, "81 background"), "53 text-colour"), "80 colour"), "0") << dump;
}

TEST(Wp6Boxes, ABoxInATextBoxIsPlacedInThatFrame) {
    // Centred in the outer frame's text width (4320 twips, no margins):
    // 2160 twips, not half the page's 9360.
    BoxStyle inner;
    inner.hflags = 0x09;
    std::string dump;
    const qptest::DumpNode root = BoxInBox(Document(), Outer(), inner, Body().text("Inner"), &dump);
    ASSERT_EQ(Frames(root).size(), 2u) << dump;
    EXPECT_EQ(Value(FrameNamed(root, "Frame1"), "143 x"), "7077888L") << dump;
}

TEST(Wp6Boxes, AnUndoGroupLeftOpenInABoxDropsNothingOutside) {
    std::string dump;
    Body text;
    text.text("Kept ").undoStart(7).text("dropped");
    BoxInBox(Document(), Outer(), BoxStyle(), text, &dump);
    EXPECT_NE(dump.find("Kept"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("dropped"), std::string::npos);
    // The outer box's text and the body after the boxes are still read.
    EXPECT_NE(dump.find("Outer"), std::string::npos);
    EXPECT_NE(dump.find("Body"), std::string::npos);
}

TEST(Wp6Boxes, TheStylesBorderGivesLinesAndOutsideSpacing) {
    // Border style: the red line on all sides, a corner radius (the host's
    // dump does not show corners), 100 units (120 twips) outside on every side.
    // The frame's size takes the outside spacing in and the host's frame
    // takes it off again, so the box keeps its 1440 twips (1200 without
    // the spacing added).
    Document doc;
    const uint16_t line = doc.add(wp6rec::kLineStylePacket, LineStyle("", 0, 12, {{12, kRed}}));
    BorderStyle border;
    border.line = line;
    border.corner = 1200;
    for (uint16_t& v : border.outside) v = 100;
    BoxStyle style;
    style.border = doc.add(wp6rec::kBorderStylePacket, BorderStylePacket(border));
    const uint16_t s = doc.add(kBoxStylePacket, BoxStylePacket(style));
    Body b;
    Box(b, {s}, 0, Bytes()).line("Body");
    const qptest::HostImport r = Import(doc, b);
    qptest::ExpectCleanImport(r);
    const qptest::DumpNode root = qptest::ParseDump(r.dump);
    const std::vector<const qptest::DumpNode*> frames = Frames(root);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(Value(frames[0], "11 width"), "4718592L") << r.dump;
    EXPECT_EQ(Value(frames[0], "63 outer-left"), "393216L");        // 120 twips
    const qptest::DumpNode* left = Find(*frames[0], "384 left-line");
    EXPECT_EQ(Value(left, "11 width"), "45875L");
    EXPECT_EQ(Value(Find(*left, "53 text-colour"), "77 red"), "65535");
}

TEST(Wp6Boxes, NestedBoxesStopAtTheStreamBound) {
    // Twenty boxes each in the text of the one before: the frames stop at
    // the bound of open streams, the import ends cleanly.
    Document doc;
    const uint16_t style = doc.add(kBoxStylePacket, BoxStylePacket(BoxStyle()));
    Body inner = Body().text("Deepest");
    for (int depth = 0; depth < 20; ++depth) {
        const uint16_t t = doc.add(kSubDocumentPacket, SubDocument(10, static_cast<uint32_t>(inner.bytes.size()), inner));
        Body outer;
        Box(outer.text("L" + std::to_string(depth) + " "), {style, t}, 0x2000, Section(0x4000, Bytes().u8(1)));
        inner = outer;
    }
    const qptest::HostImport r = Import(doc, inner.line("Body"));
    qptest::ExpectCleanImport(r);
    const size_t frames = Frames(qptest::ParseDump(r.dump)).size();
    EXPECT_GT(frames, 0u);
    EXPECT_LT(frames, 20u);
    EXPECT_EQ(r.text.find("Deepest"), std::string::npos);
}

TEST(Wp6Boxes, HostileBoxDataEndsItsWalkCleanly) {
    Document doc;
    const uint16_t s = doc.add(kBoxStylePacket, BoxStylePacket(BoxStyle()));
    Bytes shortStyle = BoxStylePacket(BoxStyle());
    shortStyle.v.resize(20);  // part B cut short
    const uint16_t cut = doc.add(kBoxStylePacket, shortStyle);
    struct Case {
        const char* what;
        std::vector<uint16_t> ids;
        uint16_t flags;
        Bytes sections;
        bool frame;
    };
    const Case cases[] = {
        {"style ID 0", {0}, 0, Bytes(), false},
        {"a section size past the data", {s, s}, 0x2000, Bytes().u16(0x7FFF).u16(0x4000).u8(1), true},
        {"a position section cut inside a field", {s}, 0x4000, Bytes().u16(3).u16(0x7C00).u8(0), true},
        {"a border block longer than its section", {s, s}, 0x0800, Section(0x4000, Bytes().u16(40).u16(0xFE00)), true},
        {"a style packet cut inside a part", {cut}, 0, Bytes(), true},
        {"an unknown packet ID", {999}, 0, Bytes(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Body b;
        Box(b.text("Before "), c.ids, c.flags, c.sections).line("after");
        const qptest::HostImport r = Import(doc, b);
        qptest::ExpectCleanImport(r);
        EXPECT_EQ(Frames(qptest::ParseDump(r.dump)).size(), c.frame ? 1u : 0u) << r.dump;
        EXPECT_NE(r.text.find("Before after"), std::string::npos) << r.text;
    }
}

}  // namespace
}  // namespace wp6boxes
