// The 5.x import through the real wp5filter on small hand-built documents,
// one feature each, checked against the golden dumps in tests/fixtures/wp5.
//
// A golden file that differs fails with a line diff. To write the golden
// files from the current output instead, run the tests with
// QP_UPDATE_GOLDEN=1 (for example
// `QP_UPDATE_GOLDEN=1 build/tests/bin/test_wp5fixtures`), then read every
// changed file before keeping it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/qphost.h"
#include "tests/common/files.h"
#include "tests/common/golden.h"
#include "tests/common/host_import.h"
#include "tests/common/run_tool.h"
#include "tests/common/temp_dir.h"
#include "tools/wp5gen/wp5_records.h"

namespace {

using wp5rec::Body;
using wp5rec::Bytes;
using wp5rec::Packet;

// ---- codes the record writer does not build -----------------------------------------------------

// Line spacing (0xD0 2): the old and the new factor, 256 a single line.
Body& LineSpacing(Body& b, uint16_t factor) { return b.var(0xD0, 2, Bytes().u16(256).u16(factor)); }

// Tab set (0xD0 4): forty old positions, twenty bytes of old type nibbles,
// forty new positions (WordPerfect units from the page's left edge), twenty
// bytes of new type nibbles (high nibble first; 0 left, 1 centre, 2 right,
// 3 decimal, +4 dot leader). Unused stops hold 0xFFFF.
struct Stop {
    uint16_t position;
    uint8_t type;
};
Body& TabSet(Body& b, const std::vector<Stop>& stops) {
    Bytes d;
    d.zeros(100);
    for (size_t i = 0; i < 40; ++i) d.u16(i < stops.size() ? stops[i].position : 0xFFFF);
    for (size_t i = 0; i < 40; i += 2) {
        const uint8_t high = i < stops.size() ? stops[i].type : 0;
        const uint8_t low = i + 1 < stops.size() ? stops[i + 1].type : 0;
        d.u8(static_cast<uint32_t>(high << 4 | low));
    }
    return b.var(0xD0, 4, d);
}

// Column definition (0xD2 1): 194 data bytes, the type byte at 97 (the
// column count in the low bits, 0x40 parallel, 0x80 block-protected), the
// left and right edges of each column (WordPerfect units) from 98.
Body& ColumnDefinition(Body& b, uint8_t type, const std::vector<std::pair<uint16_t, uint16_t>>& edges) {
    Bytes d;
    d.zeros(97).u8(type);
    for (const auto& e : edges) d.u16(e.first).u16(e.second);
    d.zeros(194 - d.size());
    return b.var(0xD2, 1, d);
}
enum : uint8_t { kColumnsOn = 0x87, kColumnsOff = 0x88, kColumnBreak = 0x0C };

// Endnote (0xD6 1): flags 0, the note number, 0, 0, 0xFFFF, then the text.
Body& Endnote(Body& b, uint16_t number, const Body& text) {
    return b.var(wp5rec::kNote, 1, Bytes().u8(0).u16(number).u8(0).u8(0).u16(0xFFFF).raw(text.bytes));
}

// Comment (0xD9 2): three bytes before the text.
Body& Comment(Body& b, const Body& text) { return b.var(0xD9, 2, Bytes().zeros(3).raw(text.bytes)); }

// Style on (0xDB 0): the name at offset 12; style off (0xDB 1): the name at
// offset 18; each followed by the style's codes and the closing code 0xDB 3.
Body& StyleOn(Body& b, const std::string& name) { return b.var(0xDB, 0, Bytes().zeros(12).text(name).u8(0)); }
Body& StyleOff(Body& b, const std::string& name) { return b.var(0xDB, 1, Bytes().zeros(18).text(name).u8(0)); }
Body& StyleClose(Body& b) { return b.var(0xDB, 3, Bytes().u8(0)); }

// A style packet: the name (20 bytes, NUL-padded) and a 0 byte, the type
// byte at 21 (bit 0 clear: paired), the description (54 bytes, NUL-padded)
// and a 0 byte, the style number - 256 at 77, then L (the length of the
// begin codes) at 78, 0x1234, the end-code count (the bytes of end codes
// the text's style-off code is followed by), 0x1234, L again, the begin
// codes and the end codes.
Bytes StylePacket(uint16_t number, const std::string& name, const std::string& description, const Body& begin,
                  const Body& end) {
    const uint32_t n = static_cast<uint32_t>(begin.bytes.size());
    Bytes b;
    b.padded(name, 20, 0).u8(0).u8(0).padded(description, 54, 0).u8(0).u8(static_cast<uint32_t>(number - 256));
    b.u16(n).u16(0x1234).u16(static_cast<uint32_t>(end.bytes.size())).u16(0x1234).u16(n);
    b.raw(begin.bytes).raw(end.bytes);
    return b;
}

// A row code whose group and subfunction are given: 0xDC 1 an ordinary
// row, 0xDD 3 the first row after a page break. Three zeros, 0x80, row
// flags 3 (grows automatically), height 0, 0x80 + the border byte count, a
// border word per column, a zero word.
Body& Row(Body& b, uint8_t group, uint8_t subfunction, size_t columns, uint16_t border) {
    Bytes d;
    d.zeros(3).u8(0x80).u8(3).u16(0).u8(static_cast<uint32_t>(0x80 + 2 * columns));
    for (size_t i = 0; i < columns; ++i) d.u16(border);
    d.u16(0);
    return b.var(group, subfunction, d);
}

// A cell border word: the line styles of top (bits 0-2), left (3-5),
// bottom (8-10) and right (11-13); 1 single, 2 double.
constexpr uint16_t Border(uint16_t top, uint16_t left, uint16_t bottom, uint16_t right) {
    return static_cast<uint16_t>(top | left << 3 | bottom << 8 | right << 11);
}

// A box (0xDA, the subfunction its kind: 2 a text box): the 117-byte
// fixed block of 5.1 (anchor at 2, width, height, x and y words from 4,
// the content type at 48, 16 text; the page word at 99; at 115 the length
// of the block that follows), that block (the caption), then the contents.
Body& Box(Body& b, uint8_t kind, const Body& caption, const Body& contents) {
    Bytes d;
    d.zeros(2).u8(1).u8(0);                  // anchored to the page
    d.u16(2400).u16(1200).u16(600).u16(300);  // 2" x 1", 0.5" and 0.25" from the edges
    d.zeros(48 - d.size()).u8(16);
    d.zeros(99 - d.size()).u16(1);            // page 1
    d.zeros(115 - d.size()).u16(static_cast<uint32_t>(caption.bytes.size()));
    d.raw(caption.bytes).raw(contents.bytes);
    return b.var(0xDA, kind, d);
}

// ---- encryption ----------------------------------------------------------------------------------

// The 16-bit checksum of a password as the prefix keeps it: for each
// character, rotate right by one and XOR the character into the high byte.
uint16_t PasswordChecksum(const std::string& password) {
    uint16_t h = 0;
    for (const char c : password) {
        h = static_cast<uint16_t>((h >> 1) | (h << 15));
        h = static_cast<uint16_t>(h ^ (static_cast<uint8_t>(c) << 8));
    }
    return h;
}

// The file as saved with an upper-case password: the checksum in prefix
// bytes 12 (high) and 13 (low); byte k after the 16-byte prefix XOR
// (password[k mod n] XOR (n + 1 + k)).
std::vector<uint8_t> Encrypt(std::vector<uint8_t> file, const std::string& password) {
    const size_t n = password.size();
    if (file.size() < 16 || n == 0) return file;
    const uint16_t sum = PasswordChecksum(password);
    file[12] = static_cast<uint8_t>(sum >> 8);
    file[13] = static_cast<uint8_t>(sum & 0xFF);
    for (size_t k = 0; 16 + k < file.size(); ++k) {
        const uint8_t key = static_cast<uint8_t>(static_cast<uint8_t>(password[k % n]) ^ ((n + 1 + k) & 0xFF));
        file[16 + k] = static_cast<uint8_t>(file[16 + k] ^ key);
    }
    return file;
}

TEST(FixtureEncryption, KeyStreamAndChecksumOfAShortFile) {
    // "AB": checksum 0x4100, rotated to 0x2080, XOR 0x4200 gives 0x6280;
    // key bytes 'A' ^ 3, 'B' ^ 4, 'A' ^ 5 over three zero bytes.
    std::vector<uint8_t> plain(19, 0);
    const std::vector<uint8_t> got = Encrypt(plain, "AB");
    std::vector<uint8_t> want(19, 0);
    want[12] = 0x62;
    want[13] = 0x80;
    want[16] = 'A' ^ 3;
    want[17] = 'B' ^ 4;
    want[18] = 'A' ^ 5;
    EXPECT_EQ(got, want);
}

// ---- the fixtures ----------------------------------------------------------------------------------

struct Fixture {
    const char* name;  // the golden file's base name
    std::function<std::vector<uint8_t>()> file;
    const char* password;  // the answer to the password dialog, or null
};

std::vector<uint8_t> Plain(const Body& body) { return wp5rec::Assemble({}, body); }

const Fixture kFixtures[] = {
    {"summary_50",
     [] {
         // The 5.0 layout: date (26 bytes), a 40-byte name padded with
         // spaces, then subject, author, typist and abstract, each ended by
         // a NUL.
         Bytes packet;
         packet.padded("", 25, ' ').u8(0).padded("Old report", 40, ' ');
         packet.text("Budget").u8(0).text("Jane").u8(0).text("Kim").u8(0).text("Short").u8(0);
         return wp5rec::Assemble({{wp5rec::kSummaryPacket, packet}}, Body().line("Text."), 0);
     },
     nullptr},
    {"summary_51",
     [] {
         wp5rec::Summary s;
         s.name = "Quarterly report";
         s.type = "Memo";
         s.subject = "Sales";
         s.author = "Ann";
         s.typist = "Bob";
         s.abstract = "Numbers";
         s.account = "42";
         s.keywords = "q3 sales";
         return wp5rec::Assemble({{wp5rec::kSummaryPacket, wp5rec::SummaryPacket(s)}}, Body().line("Text."));
     },
     nullptr},
    {"style_on_off",
     [] {
         // A paired style "Loud" (bold on, bold off) switched on around "b".
         Body begin;
         begin.attributeOn(wp5rec::kAttrBold);
         Body end;
         end.attributeOff(wp5rec::kAttrBold);
         const std::vector<Packet> styles = {{256, StylePacket(256, "Loud", "Bold text", begin, end)}};
         Body body;
         body.text("a ");
         StyleOn(body, "Loud").attributeOn(wp5rec::kAttrBold);
         StyleClose(body).text("b");
         StyleOff(body, "Loud").attributeOff(wp5rec::kAttrBold);
         StyleClose(body).text(" c").hardReturn();
         return wp5rec::Assemble(styles, body);
     },
     nullptr},
    {"newspaper_columns",
     [] {
         // Two columns 1"-4" and 4.5"-7.5".
         Body body;
         ColumnDefinition(body, 0x02, {{1200, 4800}, {5400, 9000}});
         body.single(kColumnsOn).text("left").single(kColumnBreak).text("right").single(kColumnsOff).line("after");
         return Plain(body);
     },
     nullptr},
    {"parallel_columns",
     [] {
         // Two parallel columns: rows of cells "l1 | r1", "l2 | r2".
         Body body;
         ColumnDefinition(body, 0x42, {{1200, 4800}, {5400, 9000}});
         body.single(kColumnsOn).text("l1").single(kColumnBreak).text("r1").single(kColumnBreak);
         body.text("l2").single(kColumnBreak).text("r2").single(kColumnsOff).line("after");
         return Plain(body);
     },
     nullptr},
    {"table_first",
     [] {
         // A document that opens with a table: its page layout belongs to
         // the main text, not to the table's first cell.
         Body body;
         body.tableDefinition({2400}, 0, false).tableRow(1, 0).tableCell(0).text("cell").tableOff().line("end");
         return Plain(body);
     },
     nullptr},
    {"table_row_after_page_break",
     [] {
         // One column 2" wide; the second row starts after a page break,
         // which the host keeps on the row before it.
         Body body;
         body.line("Before.");
         body.tableDefinition({2400}, 0, false);
         Row(body, wp5rec::kTableEndOfLine, 1, 1, 0).tableCell(0).text("before");
         Row(body, wp5rec::kTableEndOfPage, 3, 1, 0).tableCell(0).text("after");
         body.tableOff().line("end");
         return Plain(body);
     },
     nullptr},
    {"table_joined_cell_borders",
     [] {
         // Two columns; row 1 one cell across both, row 2 two cells; every
         // cell single lines, a double bottom line.
         const uint16_t border = Border(1, 1, 2, 1);
         Body body;
         body.line("Before.");
         body.tableDefinition({2400, 2400}, 0, false);
         body.tableRow(2, border).tableCell(0, 2).text("joined");
         body.tableRow(2, border).tableCell(0).text("a").tableCell(1).text("b");
         body.tableOff().line("end");
         return Plain(body);
     },
     nullptr},
    // Known gap: the block between a box's fixed block and its contents
    // (the caption) is passed over, so a caption's text is lost; the box
    // fixture has none.
    {"text_box",
     [] {
         // A text box holding "Boxed", 2" x 1" at 0.5" and 0.25" on page 1,
         // in the box kind's default look.
         Body body;
         body.text("Main ");
         Box(body, 2, Body(), Body().text("Boxed"));
         body.line("text.");
         return Plain(body);
     },
     nullptr},
    {"header_footer",
     [] {
         Body body;
         body.headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, Body().text("Head"));
         body.headerFooter(wp5rec::kFooterA, wp5rec::kOccurEveryPage, Body().text("Foot"));
         body.line("Body.");
         return Plain(body);
     },
     nullptr},
    {"footnote_endnote",
     [] {
         Body body;
         body.text("One").footnote(1, Body().text("Foot note"));
         body.text(" two");
         Endnote(body, 1, Body().single(wp5rec::kNoteNumber).text("End note"));
         body.line(".");
         return Plain(body);
     },
     nullptr},
    {"comment",
     [] {
         Body body;
         body.text("Seen ");
         Comment(body, Body().text("Hidden remark"));
         body.line("text.");
         return Plain(body);
     },
     nullptr},
    {"margins_tabs",
     [] {
         // Left and right margins 1.5"; tabs: left at 2", centre at 4",
         // right at 6"; a tab to each.
         Body body;
         body.leftRightMargins(1800, 1800);
         TabSet(body, {{2400, 0}, {4800, 1}, {7200, 2}});
         body.tab(2400).text("l").tab(4800).text("c").tab(7200).line("r");
         return Plain(body);
     },
     nullptr},
    {"justification_spacing",
     [] {
         // A centred paragraph, then a fully justified one in double line
         // spacing.
         Body body;
         body.justification(wp5rec::kJustifyCentre).line("Centred");
         body.justification(wp5rec::kJustifyFull);
         LineSpacing(body, 512).line("Double");
         return Plain(body);
     },
     nullptr},
    {"attributes",
     [] {
         Body body;
         body.with(wp5rec::kAttrBold, "bold").text(" ").with(wp5rec::kAttrItalic, "italic").text(" ");
         body.with(wp5rec::kAttrUnderline, "under").text(" ").with(wp5rec::kAttrSmallCaps, "caps").text(" ");
         body.with(wp5rec::kAttrRedline, "red").hardReturn();
         return Plain(body);
     },
     nullptr},
    // Known gap: characters of the sets other than 1, 3 and 4 arrive as
    // "_" (set 6 number 2 and set 8 number 1, which the independent reader
    // gives as U+2264 and U+03B1), so the fixture keeps to those three.
    {"extended_characters",
     [] {
         // Set 1 (multinational) 23 and 49 in the text's own character
         // set; set 4 (typographic) 0 and 3 and set 3 (box drawing) 1 in
         // the typefaces that hold them.
         Body body;
         body.text("a").extendedChar(1, 23).text(" ").extendedChar(1, 49).text(" ");
         body.extendedChar(4, 0).text(" ").extendedChar(3, 1).text(" ").extendedChar(4, 3).hardReturn();
         return Plain(body);
     },
     nullptr},
    {"encrypted",
     [] { return Encrypt(Plain(Body().line("Secret words.")), "HELLO"); },
     "HELLO"},
};

using Imported = qptest::HostImport;

std::string FixturePath(const Fixture& f, const qptest::TempDir& dir) { return dir.file(std::string(f.name) + ".wp"); }

Imported Import(const Fixture& f, const qptest::TempDir& dir) {
    const std::string path = FixturePath(f, dir);
    const std::vector<uint8_t> bytes = f.file();
    EXPECT_TRUE(qptest::WriteFile(path, std::string(bytes.begin(), bytes.end())));
    qphost::HostOptions o;
    o.libDir = QP_LIB_DIR;
    o.appDir = QP_APP_DIR;
    o.configDir = dir.path();
    if (f.password != nullptr) o.password = f.password;
    return qptest::ImportThroughHost(o, path, "wp5filter");
}

TEST(Wp5Fixtures, EachImportsToItsGoldenDump) {
    for (const Fixture& f : kFixtures) {
        SCOPED_TRACE(f.name);
        qptest::TempDir dir;
        ASSERT_FALSE(dir.path().empty());
        const Imported r = Import(f, dir);
        EXPECT_TRUE(r.result.success) << r.result.error << " " << r.result.stage << " " << r.result.code;
        EXPECT_FALSE(r.result.refused);
        for (const std::string& c : r.result.checkFailures) ADD_FAILURE() << "check failure: " << c;
        qptest::ExpectGolden("wp5", f.name, r.dump);
    }
}

// The fixture of that name; the first one when none has it.
const Fixture& Named(const std::string& name) {
    for (const Fixture& f : kFixtures)
        if (name == f.name) return f;
    ADD_FAILURE() << "no fixture " << name;
    return kFixtures[0];
}

TEST(Wp5Fixtures, TheEncryptedDocumentNeedsItsPassword) {
    // With an empty or a wrong password nothing of the text arrives.
    qptest::TempDir dir;
    Fixture f = Named("encrypted");
    for (const char* answer : {"", "WRONG"}) {
        SCOPED_TRACE(answer);
        f.password = answer;
        const Imported r = Import(f, dir);
        EXPECT_FALSE(r.result.success);
        EXPECT_EQ(r.dump.find("Secret"), std::string::npos) << r.dump;
    }
}

TEST(Wp5Fixtures, PlainTextAgreesWithTheIndependentReader) {
    // The fixtures whose text the independent reader lays out as the host's
    // text view does (it shows columns, cells, notes and headers its own way).
    const char* const agreeing[] = {"summary_50", "summary_51", "style_on_off", "table_row_after_page_break",
                                    "justification_spacing", "attributes", "extended_characters", "encrypted"};
    if (!qptest::OnPath("wpd2text")) GTEST_SKIP() << "wpd2text is not installed";
    for (const char* name : agreeing) {
        SCOPED_TRACE(name);
        const Fixture& f = Named(name);
        qptest::TempDir dir;
        const Imported r = Import(f, dir);
        std::vector<std::string> argv = {"wpd2text"};
        if (f.password != nullptr) argv.insert(argv.end(), {"--password", f.password});
        argv.push_back(FixturePath(f, dir));
        const qptest::ToolRun oracle = qptest::RunTool(argv);
        ASSERT_TRUE(oracle.Ok()) << oracle.error;
        EXPECT_EQ(r.text, oracle.out);
    }
}

}  // namespace
