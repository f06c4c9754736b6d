// Headers and footers that compete for one frame of the host's page, the
// headers and footers a page without them exports, and endnotes through a
// whole import and export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "tests/wordperfect/wp5_layout_roundtrip.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/code_frame.h"

namespace {

using Bytes = std::vector<uint8_t>;

const uint16_t kPropContent = 106;
const uint16_t kPropFacing = 127;

std::string ContentText(const qphost::Host& host, const std::string& name) {
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(name);
    std::string text;
    if (fribs == nullptr) return text;
    for (const qphost::Frib& f : *fribs)
        if (f.kind == qphost::FribKind::Text) text += f.text;
    return text;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The text of the content property 106 of the last path ending in tail;
// "-" when no path ends so.
std::string FrameText(const qphost::Host& host, const std::string& tail) {
    std::string found = "-";
    for (const std::string& path : host.Paths()) {
        if (!EndsWith(path, tail)) continue;
        const qphost::Value* content = host.Property(path, kPropContent);
        found = content != nullptr ? ContentText(host, content->text) : "";
    }
    return found;
}

// The last page layout holding facing pages, or "".
std::string FacingLayout(const qphost::Host& host) {
    std::string found;
    for (const std::string& path : host.Paths()) {
        const qphost::Value* facing = host.Property(path, kPropFacing);
        if (facing != nullptr && facing->number == 1) found = path;
    }
    return found;
}

wp5rec::Body Text(const char* s) {
    wp5rec::Body b;
    b.text(s);
    return b;
}

// ---- two slots of one kind ---------------------------------------------------------------------

TEST(CompetingHeaders, NeitherTextIsLost) {
    const uint8_t kNone = 0xFF;
    // A's text is "A", B's "B"; the frames of the right (odd) and left
    // (even) pages when the layout has facing pages, else ("-" on the left)
    // its one frame. A frame shows the texts of the slots that name its
    // pages, A's before B's, and of no other.
    const struct {
        const char* what;
        bool footers;
        uint8_t a, b;
        const char* right;
        const char* left;
    } cases[] = {
        {"both on even pages", false, wp5rec::kOccurEvenPages, wp5rec::kOccurEvenPages, "", "AB"},
        {"both on odd pages", false, wp5rec::kOccurOddPages, wp5rec::kOccurOddPages, "AB", ""},
        {"both on every page", false, wp5rec::kOccurEveryPage, wp5rec::kOccurEveryPage, "AB", "-"},
        {"A on every page, B on odd pages", false, wp5rec::kOccurEveryPage, wp5rec::kOccurOddPages, "AB", "A"},
        {"A on every page, B on even pages", false, wp5rec::kOccurEveryPage, wp5rec::kOccurEvenPages, "A", "AB"},
        {"odd and even as they are", false, wp5rec::kOccurOddPages, wp5rec::kOccurEvenPages, "A", "B"},
        {"footers both on even pages", true, wp5rec::kOccurEvenPages, wp5rec::kOccurEvenPages, "", "AB"},
        {"footers both on every page", true, wp5rec::kOccurEveryPage, wp5rec::kOccurEveryPage, "AB", "-"},
        {"B alone on even pages", false, kNone, wp5rec::kOccurEvenPages, "", "B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wp5rec::Body body;
        const uint8_t slotA = c.footers ? wp5rec::kFooterA : wp5rec::kHeaderA;
        const uint8_t slotB = c.footers ? wp5rec::kFooterB : wp5rec::kHeaderB;
        if (c.a != kNone) body.headerFooter(slotA, c.a, Text("A"));
        body.headerFooter(slotB, c.b, Text("B"));
        body.line("Body");
        wp5layout::Document d;
        ASSERT_TRUE(d.Import(wp5rec::Assemble({}, body)));
        const std::string frame = c.footers ? "/108" : "/107";
        const std::string layout = FacingLayout(d.doc.host);
        if (std::string(c.left) == "-") {
            EXPECT_EQ(layout, "");
            EXPECT_EQ(FrameText(d.doc.host, "/6:Layout1" + frame), c.right) << d.doc.host.Dump();
            continue;
        }
        ASSERT_FALSE(layout.empty()) << d.doc.host.Dump();
        EXPECT_EQ(FrameText(d.doc.host, layout + "/16" + frame), c.right);
        EXPECT_EQ(FrameText(d.doc.host, layout + "/14" + frame), c.left);
    }
}

TEST(CompetingHeaders, OneOnEveryPageNeedsNoFacingPages) {
    wp5rec::Body body;
    body.headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, Text("A"));
    body.headerFooter(wp5rec::kHeaderB, wp5rec::kOccurDiscontinued, Text("B"));
    body.line("Body");
    wp5layout::Document d;
    ASSERT_TRUE(d.Import(wp5rec::Assemble({}, body)));
    EXPECT_EQ(FacingLayout(d.doc.host), "") << d.doc.host.Dump();
}

// ---- headers and footers without text ------------------------------------------------------------

// A header/footer code as the format has it: 0xD5, subfunction, length
// word, seven zeros, occurrence, ten zeros (six when discontinued), the
// text, length word, subfunction, 0xD5.
Bytes HeaderCode(uint8_t subfunction, uint8_t occurrence, const char* text) {
    const size_t textLength = std::strlen(text);
    const uint16_t length = static_cast<uint16_t>(4 + 7 + 1 + (occurrence != 0 ? 10 : 6) + textLength);
    Bytes b = {0xD5, subfunction, static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    b.insert(b.end(), 7, 0);
    b.push_back(occurrence);
    b.insert(b.end(), occurrence != 0 ? 10 : 6, 0);
    b.insert(b.end(), text, text + textLength);
    const Bytes tail = {static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8), subfunction, 0xD5};
    b.insert(b.end(), tail.begin(), tail.end());
    return b;
}

Bytes Cat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

bool EndsWith(const Bytes& out, const Bytes& tail) {
    return out.size() >= tail.size() && std::equal(tail.begin(), tail.end(), out.end() - static_cast<long>(tail.size()));
}

TEST(EmptyHeaders, AreWrittenDiscontinued) {
    wp5rec::Body blankLine;
    blankLine.hardReturn();
    const struct {
        const char* what;
        wp5rec::Body body;
        Bytes codes;  // the end of the layout's codes
    } cases[] = {
        {"no headers or footers", wp5rec::Body().line("Body"),
         Cat({HeaderCode(0, 0, ""), HeaderCode(1, 0, ""), HeaderCode(2, 0, ""), HeaderCode(3, 0, "")})},
        {"a header, no footer",
         wp5rec::Body().headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, Text("Head")).line("Body"),
         Cat({HeaderCode(0, 1, "Head"), HeaderCode(1, 0, ""), HeaderCode(2, 0, ""), HeaderCode(3, 0, "")})},
        {"an even header: the odd header and both footers have no text",
         wp5rec::Body().headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEvenPages, Text("Even")).line("Body"),
         Cat({HeaderCode(0, 4, "Even"), HeaderCode(1, 0, ""), HeaderCode(2, 0, ""), HeaderCode(3, 0, "")})},
        // A blank line is text of its own: it takes room on the page.
        {"a footer of a blank line is kept",
         wp5rec::Body().headerFooter(wp5rec::kFooterA, wp5rec::kOccurEveryPage, blankLine).line("Body"),
         Cat({HeaderCode(0, 0, ""), HeaderCode(1, 0, ""), HeaderCode(2, 1, "\n"), HeaderCode(3, 0, "")})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wp5layout::Document d;
        ASSERT_TRUE(d.Import(wp5rec::Assemble({}, c.body)));
        int16_t ok = 0;
        const Bytes out = d.Export(&ok, true, false);
        EXPECT_EQ(ok, 1);
        EXPECT_TRUE(EndsWith(out, c.codes)) << ::testing::PrintToString(out);
    }
}

// The tab code of a flush-right tab (C1 0x4A ... C1) at position, from the
// page's left edge.
Bytes RightTab(uint16_t position) {
    return {0xC1, 0x4A, 0, 0, static_cast<uint8_t>(position & 0xFF), static_cast<uint8_t>(position >> 8), 0, 0, 0xC1};
}

// A header holds its tab positions from the page's edge, whatever the
// page's margins: they come back at the same place.
TEST(HeaderTabs, KeepTheirPositionFromThePageEdge) {
    const struct {
        const char* what;
        uint16_t left;  // page margins, WordPerfect units
        uint16_t tab;
    } cases[] = {
        {"1-inch margins, tab at 6.5 inches", 1200, 7800},
        {"2-inch left margin, tab at 5 inches", 2400, 6000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wp5rec::Body head;
        head.text("L").raw(RightTab(c.tab)).text("R");
        wp5rec::Body body;
        body.leftRightMargins(c.left, 1200).headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, head).line("Body");
        wp5layout::Document d;
        ASSERT_TRUE(d.Import(wp5rec::Assemble({}, body)));
        int16_t ok = 0;
        const Bytes out = d.Export(&ok, true, false);
        EXPECT_EQ(ok, 1);
        const Bytes tab = RightTab(c.tab);
        EXPECT_NE(std::search(out.begin(), out.end(), tab.begin(), tab.end()), out.end())
            << ::testing::PrintToString(out);
    }
}

TEST(EmptyHeaders, DoNotComeBackAsFrames) {
    wp5layout::Document first;
    ASSERT_TRUE(first.Import(wp5rec::Assemble({}, wp5rec::Body().line("Body"))));
    int16_t ok = 0;
    const Bytes out = first.Export(&ok);
    EXPECT_EQ(ok, 1);
    wp5layout::Document second;
    ASSERT_TRUE(second.Import(wp5layout::File(out)));
    // No frame received settings of a header or footer the file had.
    for (const std::string& path : second.doc.host.Paths()) {
        if (!EndsWith(path, "/107") && !EndsWith(path, "/108")) continue;
        for (const auto& p : second.doc.host.Properties(path))
            EXPECT_EQ(p.first, kPropContent) << path << " has property " << p.first;
    }
    EXPECT_EQ(second.doc.host.TextView(), first.doc.host.TextView());
}

// ---- endnotes ----------------------------------------------------------------------------------------

wp5rec::Body& Endnote(wp5rec::Body& body, uint16_t number, const char* text) {
    wp5rec::Bytes d;
    d.u8(0).u16(number).u16(0).u16(0xFFFF).u8(wp5rec::kNoteNumber).text(text);
    return body.var(wp5rec::kNote, 1, d);
}

// Every note code of the body: its subfunction and number.
struct NoteCode {
    uint8_t subfunction;
    uint16_t number;
    bool operator==(const NoteCode& o) const { return subfunction == o.subfunction && number == o.number; }
};

void PrintTo(const NoteCode& n, std::ostream* os) { *os << "{" << int(n.subfunction) << ", " << n.number << "}"; }

std::vector<NoteCode> NoteCodes(const Bytes& out) {
    std::vector<NoteCode> notes;
    for (size_t i = 0; i + 7 <= out.size();) {
        const uint8_t code = out[i];
        if (code == 0xD6 && out[i + 1] <= 1) {
            notes.push_back({out[i + 1], static_cast<uint16_t>(out[i + 5] | (out[i + 6] << 8))});
        }
        i += FrameCode(out.data() + i, static_cast<uint32_t>(out.size() - i)).Step();
    }
    return notes;
}

TEST(Endnotes, StayEndnotes) {
    wp5rec::Body body;
    body.text("One").footnote(1, Text("first footnote"));
    body.text(" two");
    Endnote(body, 1, "first endnote");
    body.text(" three").footnote(2, Text("second footnote"));
    Endnote(body, 2, "second endnote");
    body.hardReturn();
    wp5layout::Document first;
    ASSERT_TRUE(first.Import(wp5rec::Assemble({}, body)));
    int16_t ok = 0;
    const Bytes out = first.Export(&ok, false, true);
    EXPECT_EQ(ok, 1);
    // Footnote, endnote, footnote, endnote, in document order; footnotes and
    // endnotes are numbered apart.
    const std::vector<NoteCode> expected = {{0, 1}, {1, 1}, {0, 2}, {1, 2}};
    EXPECT_EQ(NoteCodes(out), expected) << ::testing::PrintToString(out);

    wp5layout::Document second;
    ASSERT_TRUE(second.Import(wp5layout::File(out)));
    EXPECT_EQ(second.doc.host.TextView(), first.doc.host.TextView());
}

}  // namespace
