// The 6.x styles on import: the style packets as host styles, the initial
// style a document area names, and the style codes of the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/golden.h"
#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"
#include "tools/wp6gen/wp6_records.h"

namespace {

using wp6rec::Body;
using wp6rec::Bytes;
using wp6rec::Document;

qptest::HostImport ImportDocument(const Document& doc, const Body& body) {
    qptest::TempDir dir;
    const std::string path = dir.path() + "/doc.wpd";
    const std::vector<uint8_t> bytes = doc.assemble(body);
    qptest::WriteFile(path, std::string(bytes.begin(), bytes.end()));
    return wp6samples::ImportWp6(path, dir.path());
}

// The lines of the dump's "named" section that name a style.
std::vector<std::string> NamedStyles(const std::string& dump) {
    std::vector<std::string> out;
    bool named = false;
    for (const std::string& line : qptest::Lines(dump)) {
        if (line == "named") named = true;
        else if (!line.empty() && line[0] != ' ') named = false;
        else if (named && line.rfind("  style \"", 0) == 0) out.push_back(line.substr(2, line.find(" @") - 2));
    }
    return out;
}

// The fixture: the heading's paragraph end (0xDD 8, 8C CC 8C, the end
// codes, 0xDD 9) ends the paragraph at 0xCC and switches the heading off,
// so the next paragraph is neither centred by it nor bold.
TEST(Wp6Styles, TheFixtureImportsItsStylesAndTheirCodes) {
    qptest::TempDir dir;
    const qptest::HostImport r = wp6samples::ImportWp6(std::string(QP_FIXTURES_DIR) + "/wp6/style.wpd", dir.path());
    ASSERT_TRUE(r.result.success);
    EXPECT_EQ(r.text, "Styled title\nSome stressed words.\n");
    EXPECT_EQ(NamedStyles(r.dump), (std::vector<std::string>{"style \"InitialStyle\" character",
                                                             "style \"Initial\" paragraph",
                                                             "style \"Heading\" paragraph", "style \"Emph\" character"}));
    qptest::ExpectGolden("wp6", "style", r.dump);
}

// Which packets become styles: system styles (name from 0xA1) and hidden
// ones (flags bit 1) do not; other packet types between them are passed.
TEST(Wp6Styles, SystemAndHiddenStylesAreNotImported) {
    Document doc;
    Bytes hidden = wp6rec::StylePacket(2, "Hidden", "", Body(), Body());
    hidden.v[27] = 0x0E;
    doc.add(wp6rec::kStylePacket, wp6rec::StylePacket(2, "First", "", Body(), Body()));
    doc.add(wp6rec::kStylePacket, wp6rec::StylePacket(3, "\xA1System", "", Body(), Body()));
    doc.add(wp6rec::kSubDocumentPacket, wp6rec::SubDocument(Body().line("x")));
    doc.add(wp6rec::kStylePacket, hidden);
    doc.add(wp6rec::kStylePacket, wp6rec::StylePacket(3, "Last", "After the others", Body(), Body()));
    Body b;
    b.line("Body");
    const qptest::HostImport r = ImportDocument(doc, b);
    ASSERT_TRUE(r.result.success);
    EXPECT_EQ(NamedStyles(r.dump), (std::vector<std::string>{"style \"InitialStyle\" character",
                                                             "style \"First\" character",
                                                             "style \"Last\" paragraph"}));
    EXPECT_NE(r.dump.find("162 description = \"After the others\" local"), std::string::npos);
}

// Names and descriptions longer than the reader's buffers are cut; a
// packet whose codes reach past its end is passed.
TEST(Wp6Styles, LongNamesAreCutAndCodesPastThePacketArePassed) {
    Document doc;
    doc.add(wp6rec::kStylePacket, wp6rec::StylePacket(2, std::string(40, 'N'), std::string(80, 'd'), Body(), Body()));
    Bytes broken = wp6rec::StylePacket(2, "Broken", "", Body().attributeOn(8), Body());
    broken.v[10] = 0xF0;  // begin-code length far past the packet
    doc.add(wp6rec::kStylePacket, broken);
    Body b;
    b.line("Body");
    const qptest::HostImport r = ImportDocument(doc, b);
    ASSERT_TRUE(r.result.success);
    EXPECT_EQ(NamedStyles(r.dump), (std::vector<std::string>{"style \"InitialStyle\" character",
                                                             "style \"" + std::string(31, 'N') + "\" character"}));
    EXPECT_NE(r.dump.find("162 description = \"" + std::string(63, 'd') + "\" local"), std::string::npos);
}

// The lines of one paragraph of the dump's contents (its header line
// "paragraph N" and what it holds), or none.
std::vector<std::string> Paragraph(const std::string& dump, int n) {
    std::vector<std::string> out;
    const std::string head = "    paragraph " + std::to_string(n);
    bool in = false;
    for (const std::string& line : qptest::Lines(dump)) {
        if (line == head) in = true;
        else if (in && line.rfind("      ", 0) != 0) break;
        if (in) out.push_back(line);
    }
    return out;
}

bool Holds(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// A paragraph style's justification, indent, tab set and border are the
// style's own: they end at its paragraph end, with the style (they did not:
// the paragraph after it stayed right-aligned, indented, with its stops and
// its side line).
TEST(Wp6Styles, AParagraphStylesParagraphValuesEndWithIt) {
    Document doc;
    wp6rec::Border border;
    border.sideLines = {doc.add(wp6rec::kLineStylePacket, wp6rec::LineStylePacket(8, 0, 0, 255), 2)};
    border.sideMask = 0x01;
    Body on;
    on.justification(3).var(0xD3, 12, Bytes().u16(1200)).tabSet({{0, 1800}});
    wp6rec::WriteBorder(on, false, border);
    const uint16_t quote = doc.add(wp6rec::kStylePacket, wp6rec::StylePacket(3, "Quote", "", on, Body()));
    Body b;
    b.paragraphStyleOn(quote, on).text("Quoted").paragraphStyleEnd(quote, Body());
    b.line("Plain");
    const qptest::HostImport r = ImportDocument(doc, b);
    ASSERT_TRUE(r.result.success);
    EXPECT_EQ(r.text, "Quoted\nPlain\n");
    const std::vector<std::string> first = Paragraph(r.dump, 0);
    const std::vector<std::string> second = Paragraph(r.dump, 1);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    // Right-aligned (host 2), indented an inch (4718592) and with a stop
    // half an inch after the margin (1800 units from the page's edge) by the
    // style.
    EXPECT_TRUE(Holds(first, "146 alignment = 2 style \"Quote\"")) << ::testing::PrintToString(first);
    EXPECT_TRUE(Holds(first, "4718592L style \"Quote\"")) << ::testing::PrintToString(first);
    EXPECT_TRUE(Holds(first, "tabs 1 style \"Quote\"")) << ::testing::PrintToString(first);
    EXPECT_TRUE(Holds(first, "tab 2359296L 0 0 0 0")) << ::testing::PrintToString(first);
    // A blue line on the left.
    EXPECT_TRUE(Holds(first, "100 sides = 1 style \"Quote\"")) << ::testing::PrintToString(first);
    EXPECT_FALSE(Holds(second, "alignment")) << ::testing::PrintToString(second);
    EXPECT_FALSE(Holds(second, "indent")) << ::testing::PrintToString(second);
    EXPECT_FALSE(Holds(second, "tab")) << ::testing::PrintToString(second);
    EXPECT_FALSE(Holds(second, "border")) << ::testing::PrintToString(second);
}

}  // namespace
