// The hand-written export bytes (tests/fixtures/dca_export/goldens.txt):
// each counts its own length right, and the fixture writer, where it
// writes the same piece, writes exactly these bytes. The filter's export
// tests compare against the same table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "tests/common/files.h"
#include "tests/dcaexport/export_goldens.h"
#include "tools/dcagen/dca_build.h"

namespace {

using dcagen::Dialect;

using dcagoldens::Golden;
using dcagoldens::Goldens;

// Going through unsigned char keeps bytes from X'80' up from turning negative before they are
// shifted and added. The index is not checked, so callers assert the size first.
unsigned U(const std::string& s, size_t i) { return static_cast<unsigned char>(s[i]); }

TEST(DcaExportGoldens, EachCountsItsOwnLength) {
    const std::map<std::string, Golden> goldens = Goldens();
    // An empty or nearly empty table would let the loop below pass without checking anything.
    ASSERT_GT(goldens.size(), 10u);
    for (const auto& [name, g] : goldens) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(g.bytes.empty());
        if (g.kind == "field") {
            // A field's length is two bytes, high byte first, and counts itself: X'00 0B' heads a
            // field of 11 bytes.
            EXPECT_EQ(U(g.bytes, 0) << 8 | U(g.bytes, 1), g.bytes.size());
        } else if (g.kind == "control") {
            // Asserted, not expected, because the checks below read up to the third byte.
            ASSERT_GE(g.bytes.size(), 4u);
            EXPECT_EQ(U(g.bytes, 0), 0x2Bu);
            // A control's length counts from the length byte onward and leaves out the two bytes
            // before it: a value of 7 belongs to a control of 9 bytes.
            EXPECT_EQ(U(g.bytes, 2) + 2, g.bytes.size());
        } else if (g.kind == "tail") {
            // A tail's single length byte counts itself, so nothing is added.
            EXPECT_EQ(U(g.bytes, 0), g.bytes.size());
        } else {
            // Raw pieces carry no length to check; a kind misspelt in the table ends up here and
            // fails.
            EXPECT_EQ(g.kind, "raw");
        }
    }
    // Triplets inside: the index entry's text triplets, the note's
    // type-8 triplet holding the whole reference sub-control.
    const std::string entry = goldens.at("rft.index_entry").bytes;
    // The first triplet's length stands at byte 7 and counts its own two head bytes: 5 letters + 2
    // = 7. The next triplet therefore starts at 7 + 7 = 14.
    EXPECT_EQ(U(entry, 7), 7u);   // Apple + 2
    EXPECT_EQ(U(entry, 14), 5u);  // Red + 2
    const std::string note = goldens.at("rft.note_first").bytes;
    EXPECT_EQ(U(note, 4), 22u);
    // The inner length at byte 8 leaves out the two bytes before it, and the triplet adds its own
    // length and type: 18 + 2 + 2 = 22.
    EXPECT_EQ(U(note, 8) + 2 + 2, 22u);
}

// The first field of `d`'s document written through `write`.
std::string Written(Dialect d, void (*write)(dcagen::Doc&)) {
    // A fresh document each time, so that the piece written stands alone in the output.
    dcagen::Doc doc(d);
    write(doc);
    return doc.File();
}

TEST(DcaExportGoldens, TheWriterWritesTheSameBytes) {
    const std::map<std::string, Golden> g = Goldens();
    const Dialect R = Dialect::kRft, W = Dialect::kDw;
    // Puts the five-byte head before a nested body: length, class, type and a zero byte. The 5 is
    // added because the length counts the head too, so a 6-byte body gives 11.
    auto field = [](const dcagen::Nested& n) {
        return dcagen::Be16(static_cast<uint16_t>(n.body.size() + 5)) + std::string(1, static_cast<char>(n.cls)) +
               std::string(1, static_cast<char>(n.type)) + std::string(1, '\0') + n.body;
    };
    EXPECT_EQ(Written(R, [](dcagen::Doc& d) { d.BeginPrefix(); }), g.at("rft.begin_prefix").bytes);
    EXPECT_EQ(Written(R, [](dcagen::Doc& d) { d.EndPrefix(); }), g.at("rft.end_prefix").bytes);
    EXPECT_EQ(Written(R, [](dcagen::Doc& d) { d.NumberField(100); }), g.at("rft.number_100").bytes);
    EXPECT_EQ(Written(R, [](dcagen::Doc& d) { d.E205(); }), g.at("rft.e205").bytes);
    EXPECT_EQ(Written(R, [](dcagen::Doc& d) { d.Comment("Hi"); }), g.at("rft.comment").bytes);
    EXPECT_EQ(field(dcagen::PageImage(R, 12240, 15840, 1440, 14400)), g.at("rft.pip").bytes);
    EXPECT_EQ(field(dcagen::PageImage(W, 12240, 15840, 1440, 14400)), g.at("dw.pip").bytes);
    EXPECT_EQ(field(dcagen::Paragraph(R, 11, 144, 1440, 10800)), g.at("rft.para").bytes);
    EXPECT_EQ(field(dcagen::Paragraph(W, 11, 144, 1440, 10800)), g.at("dw.para").bytes);
    EXPECT_EQ(field(dcagen::TabPositions(R, {{0, 2880}, {0, 4320}, {0, 5760}})), g.at("rft.tp").bytes);
    // These stops are the RFT ones divided by 144, plus one: 2880 / 144 + 1 = 21.
    EXPECT_EQ(field(dcagen::TabPositions(W, {{0, 21}, {0, 31}, {0, 41}})), g.at("dw.tp").bytes);
    EXPECT_EQ(dcagen::NumberTail(125, true), g.at("tail.dotted_125").bytes);
    // The flag alone does not settle the form: with the same true, 900000 must match the short
    // golden and 900010 the dotted one.
    EXPECT_EQ(dcagen::NumberTail(900000, true), g.at("tail.short_900000").bytes);
    EXPECT_EQ(dcagen::NumberTail(900010, true), g.at("tail.dotted_900010").bytes);
    EXPECT_EQ(dcagen::NumberTail(900001, false), g.at("tail.plain_900001").bytes);

    // DW: the header blocks and the first index part of the minimal fixture.
    const std::string dw = qptest::ReadFile(std::string(QP_FIXTURES_DIR) + "/dca/minimal.dw");
    // Eight blocks are 4096 bytes, which covers each offset used below; substr throws when it
    // starts past the end.
    ASSERT_GE(dw.size(), 8u * 512);
    EXPECT_EQ(dw.substr(0, 79), g.at("dw.block0").bytes);
    EXPECT_EQ(dw.substr(512, 40), g.at("dw.block1").bytes);
    EXPECT_EQ(dw.substr(1024, 135), g.at("dw.block2").bytes);
    EXPECT_EQ(dw.substr(1536, 26), g.at("dw.block3").bytes);
    // The index part begins where the block 0 golden stops, at byte 79. The golden's own size sets
    // how much is compared.
    EXPECT_EQ(dw.substr(79, g.at("dw.index_four").bytes.size()), g.at("dw.index_four").bytes);
    // Block 4 opens with its two-byte block number, so its fields start at 2048 + 2. The begin
    // prefix takes 5 bytes, which puts the next field at 2048 + 7.
    EXPECT_EQ(dw.substr(2048 + 2, 5), g.at("dw.begin_prefix").bytes);
    EXPECT_EQ(dw.substr(2048 + 7, 12), g.at("dw.e205").bytes);
}

}  // namespace
