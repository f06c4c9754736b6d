// Export of the host's styles to 5.x: the style packets and the style codes
// of documents of the host's model against hand-written bytes, the limits
// of the style list, and round trips of imported 5.x files through the
// export and back.
#include "wordperfect/wp5/styles_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "blackbox/alignment.h"
#include "blackbox/font.h"
#include "blackbox/style.h"
#include "blackbox/tag.h"
#include "filtlib/instance.h"
#include "tests/common/temp_dir.h"
#include "tests/wordperfect/styled_export.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tests/wordperfect/summary_fixture.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/wp5/summary.h"
#include "wordperfect/wp_buffer.h"
#include "wordperfect/wp_packet.h"

namespace {

using modeltest::U;
using wp5export::Append;
using wp5export::Bytes;
using wp5export::Hex;
using wp5export::Text;
using wp5export::Word;
using wp5export::Zeros;
using wp5test::Cat;
using wp5test::Chars;

// The test program as a module with the strings the export reads: the
// initial style's name and the summary's field names.
HINSTANCE Strings() {
    // The table is static so the entries and the address used as the module key stay valid for as
    // long as the program runs. Entry 450 has to read "InitialStyle", because the export leaves
    // out the host style of that name, and one of the tests below relies on it.
    static const W16StringEntry kStrings[] = {
        {450, "InitialStyle"}, {501, "Abstract"}, {502, "Account"}, {505, "Author"},
        {546, "Subject"},      {548, "Typist"},   {552, "Type"},    {600, "qpd4wp.ini"},
    };
    // The module is registered on the first call and the same handle is returned from then on, so
    // a test can assign it to HINSTANCE_LIB again without registering the strings twice.
    static HINSTANCE h = [] {
        HINSTANCE m = W16_RegisterModule(reinterpret_cast<const void*>(&kStrings));
        W16_RegisterStrings(m, kStrings, static_cast<uint16_t>(sizeof kStrings / sizeof kStrings[0]));
        return m;
    }();
    return h;
}

// An attribute code is three bytes with the number between two equal code bytes: Attr(true, 12)
// gives C3 0C C3 and Attr(false, 12) gives C4 0C C4.
Bytes Attr(bool on, uint8_t number) {
    const uint8_t code = on ? 0xC3 : 0xC4;
    return {code, number, code};
}

// Style on: DB 00, length n + 17, ten bytes with 0x81 and the number, the
// marker, the name and its NUL, length, 00 DB.
Bytes StyleOn(const std::string& name, uint8_t number) {
    // The length counts what follows the length word itself: 8 zeros, 4 bytes up to the marker,
    // the name and its NUL, the repeated length and the two closing bytes. For "Emph" that is 8 +
    // 4 + 5 + 2 + 2 = 21.
    const uint16_t length = static_cast<uint16_t>(name.size() + 17);
    Bytes b = {0xDB, 0x00};
    Word(b, length);
    Zeros(b, 8);
    // The style number has a single byte here, and the marker 0x1234 is stored low byte first,
    // like the words that Word() writes.
    Append(b, {0x81, number, 0x34, 0x12});
    Text(b, name.c_str());
    b.push_back(0);
    Word(b, length);
    Append(b, {0x00, 0xDB});
    return b;
}

// Style off: DB 01, length n + 23, six zeros, 0x81, eleven zeros, the marker,
// the name and its NUL, length, 01 DB.
Bytes StyleOff(const std::string& name) {
    // Counted as in StyleOn, from behind the length word: 6 + 1 + 9 + 2, the name and its NUL, 2
    // for the repeated length and 2 for the closing bytes. "Emph" gives 18 + 5 + 4 = 27. No style
    // number is in this code, so the name alone tells which style ends.
    const uint16_t length = static_cast<uint16_t>(name.size() + 23);
    Bytes b = {0xDB, 0x01};
    Word(b, length);
    Zeros(b, 6);
    b.push_back(0x81);
    Zeros(b, 9);
    Append(b, {0x34, 0x12});
    Text(b, name.c_str());
    b.push_back(0);
    Word(b, length);
    Append(b, {0x01, 0xDB});
    return b;
}

// The length 5 covers one zero data byte, the repeated length and the closing 03 DB. The code
// follows the begin codes after a style-on as well as the end codes after a style-off, so it
// appears twice for each style that the text opens and closes.
const Bytes kStyleCodesEnd = {0xDB, 0x03, 0x05, 0x00, 0x00, 0x05, 0x00, 0x03, 0xDB};

// Length 10: three zero bytes, the three colour bytes, the repeated length and the closing 00 D1.
Bytes Color(uint8_t r, uint8_t g, uint8_t b) {
    return {0xD1, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, r, g, b, 0x0A, 0x00, 0x00, 0xD1};
}
// Length 6: a zero and the mode, the repeated length and the closing 06 D0. Mode 2 is what the
// centred style Head is expected to give.
Bytes Justification(uint8_t mode) { return {0xD0, 0x06, 0x06, 0x00, 0x00, mode, 0x06, 0x00, 0x06, 0xD0}; }

// A style packet as written: name (20 bytes), 0, 0x81, description (54
// bytes), 0, the number, L, 0x1234, 0, 0x1234, L, begin and end codes.
Bytes StylePacket(const std::string& name, const std::string& description, uint8_t number, const Bytes& begin,
                  const Bytes& end) {
    // The name may have at most 20 characters and the description at most 54, since the padding is
    // an unsigned subtraction; a test with longer texts passes them already cut. The header comes
    // to 88 bytes (20 + 2 + 54 + 2, then five words), and the begin codes start right behind it.
    Bytes b;
    Text(b, name.c_str());
    Zeros(b, 20 - name.size());
    Append(b, {0x00, 0x81});
    Text(b, description.c_str());
    Zeros(b, 54 - description.size());
    Append(b, {0x00, number});
    Word(b, static_cast<uint16_t>(begin.size()));
    Append(b, {0x34, 0x12, 0x00, 0x00, 0x34, 0x12});
    Word(b, static_cast<uint16_t>(end.size()));
    b.insert(b.end(), begin.begin(), begin.end());
    b.insert(b.end(), end.begin(), end.end());
    return b;
}

// A copy of the buffer's bytes, so that they can be put through Hex() like the hand-written ones
// and a mismatch shows up as readable text.
Bytes Take(const CWPBuffer& buffer) { return Bytes(buffer.GetData(), buffer.GetData() + buffer.GetLength()); }

using styledexport::DefineStyles;
using styledexport::ExportWithStyles;
using styledexport::StartStyle;
using styledexport::StyledExport;
using styledexport::Tag;

// Builds the three codes directly, without a document. The 26-letter name has to come out cut to
// its first 20 letters in both the on and the off code, or the two would name different styles. An
// empty name still gives complete codes that hold just the NUL, with the lengths 17 and 23.
TEST(StyleCodes, OnOffAndEndAsTheTextCarriesThem) {
    struct Case {
        const char* name;
        uint8_t number;
        std::string written;  // the name the codes carry
    } cases[] = {
        {"Emph", 1, "Emph"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 7, "ABCDEFGHIJKLMNOPQRST"},
        {"", 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWPBuffer on, off, end;
        ASSERT_EQ(BuildStyleOnCode(U(c.name), c.number, &on), 1);
        ASSERT_EQ(BuildStyleOffCode(U(c.name), &off), 1);
        ASSERT_EQ(BuildEndOfStyleCodes(&end), 1);
        EXPECT_EQ(Hex(Take(on)), Hex(StyleOn(c.written, c.number)));
        EXPECT_EQ(Hex(Take(off)), Hex(StyleOff(c.written)));
        EXPECT_EQ(Hex(Take(end)), Hex(kStyleCodesEnd));
    }
    // The lengths of a four-character name.
    CWPBuffer on, off;
    BuildStyleOnCode(U("Emph"), 1, &on);
    BuildStyleOffCode(U("Emph"), &off);
    // Byte 2 is the low byte of the length word, behind the code byte and the subcode: 4 + 17 = 21
    // for on and 4 + 23 = 27 for off.
    EXPECT_EQ(on.GetData()[2], 21);
    EXPECT_EQ(off.GetData()[2], 27);
}

TEST(StyleExport, CharacterStylesBecomePacketsFrom257) {
    // The module has to be in place before the import and the export run, as the string with the
    // initial style's name is looked up through it.
    HINSTANCE_LIB = Strings();
    wp5export::Document doc;
    doc.Import([](CFText* t) {
        DefineStyles();
        wp5export::AddText(t, "x");
    });
    const StyledExport e = ExportWithStyles(doc);
    // DefineStyles makes three styles, but Head is a paragraph style and gets no packet. The
    // packet type is 256 plus the style number, so Emph with number 1 becomes 257 and Quote with
    // number 2 becomes 258.
    EXPECT_EQ(e.types, (std::vector<uint16_t>{257, 258}));
    const Bytes emph = StylePacket("Emph", "", 1, Attr(true, 12), Attr(false, 12));
    // The colour comes before the attribute in the begin codes, and it is repeated in the end
    // codes, where only the attribute is switched off. Both lists are thus 14 + 3 = 17 bytes long.
    const Bytes quote = StylePacket("Quote", "A quotation", 2, Cat({Color(255, 0, 0), Attr(true, 8)}),
                                    Cat({Color(255, 0, 0), Attr(false, 8)}));
    EXPECT_EQ(Hex(e.packets), Hex(Cat({emph, quote})));
}

TEST(StyleExport, NamesAndDescriptionsAreCutAndTheInitialStyleIsLeftOut) {
    HINSTANCE_LIB = Strings();
    const std::string longName = "AVeryLongCharacterStyleName";  // 27 characters
    const std::string longDescription(60, 'd');
    wp5export::Document doc;
    doc.Import([&](CFText* t) {
        // The initial style of an imported document, then one with long texts.
        CFCharacterStyle* initial = StartStyle(CFBlackBox::CHARACTER, "InitialStyle");
        // A failed ASSERT leaves the lambda only; the test goes on to the export, and its checks
        // then fail as well.
        ASSERT_NE(initial, nullptr);
        // Bold gives the initial style something to write, so that it isn't left out merely for
        // having no attributes.
        initial->cFont.Set(CFFontAttributes::BOLD, 1, 1);
        BLACKBOX->EndStyle(1, 0);
        CFCharacterStyle* style = StartStyle(CFBlackBox::CHARACTER, longName.c_str());
        ASSERT_NE(style, nullptr);
        style->SetStyleDescription(U(longDescription.c_str()));
        BLACKBOX->EndStyle(1, 0);
        wp5export::AddText(t, "x");
    });
    const StyledExport e = ExportWithStyles(doc);
    // The style with the long name gets the first type, 257, and the number 1: the initial style
    // that was defined before it uses up neither.
    EXPECT_EQ(e.types, (std::vector<uint16_t>{257}));
    // The name is expected as "AVeryLongCharacterSt", and the description loses its last 6
    // characters. No attribute was set on this style, so both code lists are empty and the packet
    // is the bare header.
    EXPECT_EQ(Hex(e.packets), Hex(StylePacket(longName.substr(0, 20), longDescription.substr(0, 54), 1, {}, {})));
}

TEST(StyleExport, StylesInTheText) {
    HINSTANCE_LIB = Strings();
    wp5export::Document doc;
    doc.Import(styledexport::StyledText);
    const StyledExport e = ExportWithStyles(doc);
    // Head has no packet, so its formatting goes straight into the text as codes: justification
    // first, then attribute 12.
    const Bytes headOn = Cat({Justification(2), Attr(true, 12)});
    const Bytes underline = {0xD3, 0x01, 0x06, 0x00, 0x00, 0x01, 0x06, 0x00, 0x01, 0xD3};
    // A character style inside Head is put between an off and an on of attribute 12, so that
    // Head's own bold is not open across the style-on or style-off code. The justification is
    // written once and takes no part in this. The numbers 1 and 2 in the on codes are those of the
    // packets 257 and 258.
    const Bytes expected = Cat({
        headOn, Chars("a"),
        // Emph goes on inside Head: Head's attributes off, then the style.
        Attr(false, 12), StyleOn("Emph", 1), Attr(true, 12), kStyleCodesEnd, Chars("b"),
        underline, Attr(true, 14), Chars("c"),
        // Emph off, Head's attributes back on and off again for Quote.
        StyleOff("Emph"), Attr(false, 12), kStyleCodesEnd, Attr(true, 12),
        Attr(false, 12), StyleOn("Quote", 2), Color(255, 0, 0), Attr(true, 8), kStyleCodesEnd, Chars("d"),
        StyleOff("Quote"), Color(255, 0, 0), Attr(false, 8), kStyleCodesEnd, Attr(true, 12), Chars("e"),
        // The paragraph end turns Head's attributes off.
        Attr(false, 12), {0x0A}, Chars("f"),
    });
    EXPECT_EQ(Hex(e.body), Hex(expected));
    // Each style that was switched on has been switched off by the end of the text, so the
    // writer's stack of open character styles is empty again.
    EXPECT_EQ(e.openStyles, 0u);
}

TEST(StyleExport, TagsOfStylesTheWriterDidNotDefineWriteNothing) {
    HINSTANCE_LIB = Strings();
    wp5export::Document doc;
    doc.Import([](CFText* t) {
        DefineStyles();
        Tag(t, changekind::kCharacterStyle)->Set(U("Emph"));
        wp5export::AddText(t, "a");
        // Two different cases lead to the same result: Emph exists in the host but was not listed
        // for this writer, and NoSuchStyle exists nowhere. The look-up goes by the writer's own
        // list, so neither tag writes a code.
        Tag(t, changekind::kCharacterStyle)->Set(U("NoSuchStyle"));
        wp5export::AddText(t, "b");
    });
    // A writer without the style list (a comment's): no codes, no entry.
    const StyledExport e = ExportWithStyles(doc, false);
    EXPECT_EQ(Hex(e.body), Hex(Chars("ab")));
    // A tag without a listed style must not be pushed either; an entry left on the stack would
    // later call for an off code that has no on code before it.
    EXPECT_EQ(e.openStyles, 0u);
    EXPECT_TRUE(e.packets.empty());
}

TEST(StyleExport, StyleNumbersEndAt511) {
    HINSTANCE_LIB = Strings();
    wp5export::Document doc;
    doc.Import([](CFText* t) { wp5export::AddText(t, "x"); });
    doc.Export([&](CFBlackBox&, wp5export::ExportState& state) {
        ASSERT_EQ(state.state->cpPacketStream->Open(), 0);
        CWPWriter writer;
        // The counter holds the packet type, not the style number. 511 is the last usable value:
        // 511 - 256 = 255 is the largest number that fits the one-byte field of the packet and the
        // style-on code.
        writer.cNextStyleNumber = 511;
        CFCharacterStyle last, beyond;
        last.Set(U("Last"));
        beyond.Set(U("Beyond"));
        AddStyle(&last, kHostCharacterStyle, &writer);
        // With the numbers used up, AddStyle drops the style without a result to test. The checks
        // below therefore look at what is left: no list entry for it and no second packet.
        AddStyle(&beyond, kHostCharacterStyle, &writer);
        // Fatal, because the next line reads through the pointer that the look-up returns.
        ASSERT_NE(FindStyleByName(U("Last"), 0, &writer), nullptr);
        EXPECT_EQ(FindStyleByName(U("Last"), 0, &writer)->cStyleNumber, 255);
        EXPECT_EQ(FindStyleByName(U("Beyond"), 0, &writer), nullptr);
        ASSERT_EQ(state.state->cPacketCount, 1);
        EXPECT_EQ(LookupPacket(state.state, 1)->cType, 511);
        // The stack: innermost first, an empty one answers 0.
        uint16_t top = 0;
        // The return value says whether a style is open; the number comes back through the
        // pointer.
        EXPECT_EQ(TopCharStyle(&top, &writer), 0);
        PushCharStyle(3, &writer);
        PushCharStyle(9, &writer);
        EXPECT_EQ(TopCharStyle(&top, &writer), 1);
        EXPECT_EQ(top, 9);
        PopCharStyle(&writer);
        EXPECT_EQ(TopCharStyle(&top, &writer), 1);
        EXPECT_EQ(top, 3);
        PopCharStyle(&writer);
        // Both entries have been popped by now, so there is no open style to end and the call
        // answers 0.
        EXPECT_EQ(WriteCharStyleOff(&writer), 0);
    });
}

// ---- round trips through the filter ------------------------------------------------

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Binary mode matters: the bytes hold 0x0A as the hard return code, and a text stream may
    // write that as two characters on some platforms.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The packet and body temporaries of an in-process export, put together
// again as a 5.x file.
struct ExportedFile {
    std::vector<uint8_t> file;
    std::vector<uint16_t> types;
};

// Runs summary, styles and text over one export state and builds a complete file from what they
// wrote. A failed ASSERT leaves the lambda only, in which case the file stays empty and the import
// that follows in the test fails.
ExportedFile ExportDocument(wp5export::Document& doc, uint16_t filterNumber) {
    ExportedFile out;
    doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
        ASSERT_EQ(state.state->cpPacketStream->Open(), 0);
        // Set before anything is written, so that the summary, the styles and the text are all
        // exported under the same filter number.
        state.state->cpFilterInfo->cFilterNumber = filterNumber;
        CWPWriter writer;
        CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        ASSERT_NE(main, nullptr);
        // The summary is written ahead of the styles, which puts its packet first; the round trip
        // test expects the types in the order 1, 257, 258.
        EXPECT_EQ(ExportSummary(state.state), 1);
        ExportStyles(&writer);
        EXPECT_EQ(ExportTextStream(main, &writer, 0), 1);
        bb.EndTextStreamExport(1);
        const Bytes packets = wp5export::ReadAll(state.state->cpPacketStream);
        std::vector<wp5rec::Packet> list;
        // A running sum of the sizes takes the place of the packets' own offsets. This holds as
        // long as the packets lie in the stream in the order of their numbers, without gaps.
        size_t at = 0;
        for (uint16_t n = 1; n <= state.state->cPacketCount; ++n) {
            CWPPacket* p = LookupPacket(state.state, n);
            ASSERT_NE(p, nullptr);
            // Checked before the slice is taken, since iterators past the end of the stream's
            // bytes would be undefined behaviour.
            ASSERT_LE(at + p->cSize, packets.size());
            wp5rec::Packet packet{p->cType, wp5rec::Bytes()};
            packet.data.v.assign(packets.begin() + static_cast<std::ptrdiff_t>(at),
                                 packets.begin() + static_cast<std::ptrdiff_t>(at + p->cSize));
            at += p->cSize;
            list.push_back(packet);
            out.types.push_back(p->cType);
        }
        wp5rec::Body body;
        body.raw(state.Body());
        // Filter number 122 gives a file with minor version 0, any other number one with 1. The
        // importer then reads the file back with the layout that matches how it was written.
        out.file = wp5rec::Assemble(list, body, filterNumber == 122 ? 0 : 1);
    });
    return out;
}

// What an import gave: the styles with their properties, the text, the
// document information and the character style of each frib.
struct Imported {
    std::vector<std::string> styles;  // "name|description|bold|italic"
    std::string text;
    std::string description, keywords;
    // Each entry is the dump's text from "user-field" to the end of its line, so a comparison
    // covers the field's name, its value and the order of the fields.
    std::vector<std::string> fields;
    std::vector<std::string> charStyles;  // per frib
};

// A missing property gives "-", which keeps it apart from one that is present with the value 0 or
// with an empty text. Numbers are turned into decimal text.
std::string Prop(const qphost::Host& host, const std::string& path, uint16_t property) {
    const qphost::Value* v = host.Property(path, property);
    if (!v) return "-";
    return v->type == qphost::Value::Type::String ? v->text : std::to_string(v->number);
}

Imported Read(const qphost::Host& host) {
    Imported r;
    const std::string dump = host.Dump();
    const std::string key = "style \"";
    // The search resumes one character behind the last hit, so the loop moves on even when a hit
    // is skipped.
    for (size_t at = dump.find(key); at != std::string::npos; at = dump.find(key, at + 1)) {
        const size_t nameEnd = dump.find('"', at + key.size());
        const std::string name = dump.substr(at + key.size(), nameEnd - at - key.size());
        const size_t pathAt = dump.find(" @ ", nameEnd);
        const size_t lineEnd = dump.find('\n', nameEnd);
        // A style entry is used only if its path stands on the same line. Without the second test,
        // the path of some later line would be taken for this style.
        if (pathAt == std::string::npos || pathAt > lineEnd) continue;
        const std::string path = dump.substr(pathAt + 3, lineEnd - pathAt - 3);
        // The description is property 162 of the style itself, while bold (31) and italic (32) are
        // on its child object 28. An italic style with a description gives "Quote|A
        // quotation|-|1".
        r.styles.push_back(name + "|" + Prop(host, path, 162) + "|" + Prop(host, path + "/28", 31) + "|" +
                           Prop(host, path + "/28", 32));
    }
    r.text = host.TextView();
    // The document information, wherever the document object was selected.
    const auto infoText = [&](const std::string& property) {
        // The search starts at the document information, because the styles have a property 162 of
        // their own that could stand earlier in the dump.
        const size_t info = dump.find("210 document-info");
        if (info == std::string::npos) return std::string("-");
        const size_t at = dump.find(property + " = \"", info);
        if (at == std::string::npos) return std::string("-");
        // The 4 skips the space, the equals sign, the space and the opening quote behind the
        // property's name.
        const size_t start = at + property.size() + 4;
        return dump.substr(start, dump.find('"', start) - start);
    };
    r.description = infoText("162 description");
    r.keywords = infoText("197 keywords");
    const std::string fieldKey = "user-field \"";
    for (size_t at = dump.find(fieldKey); at != std::string::npos; at = dump.find(fieldKey, at + 1))
        r.fields.push_back(dump.substr(at, dump.find('\n', at) - at));
    const std::string root = modeltest::RootContent(host);
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(root);
    // The null test is part of the loop condition, so a document without root content gives an
    // empty list.
    for (size_t i = 0; fribs && i < fribs->size(); ++i) {
        // One entry per frib, with "-" where no character style applies. Comparing two lists
        // therefore also shows whether the text was divided into the same runs.
        const std::optional<qphost::PositionValue> v = host.CharacterValue(root, i, "", 39);
        r.charStyles.push_back(v ? v->value.text : "-");
    }
    return r;
}

// The checks are not fatal, so one run reports every part that was lost on the way.
void ExpectSame(const Imported& a, const Imported& b) {
    EXPECT_EQ(a.styles, b.styles);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.fields, b.fields);
    EXPECT_EQ(a.charStyles, b.charStyles);
    EXPECT_EQ(a.description, b.description);
    EXPECT_EQ(a.keywords, b.keywords);
}

wp5rec::Bytes FixtureStylePacket(const std::string& name, uint8_t type, const std::string& description,
                                 const wp5rec::Body& begin, const wp5rec::Body& end) {
    wp5rec::Bytes b;
    b.padded(name, 21, 0).u8(type).padded(description, 55, 0).u8(0);
    // The last word repeats the length of the begin codes, so the end codes passed in must be just
    // as long. An attribute's on and off codes meet this.
    b.u16(begin.bytes.size()).u16(0x1234).u16(0).u16(0x1234).u16(begin.bytes.size());
    b.raw(begin.bytes).raw(end.bytes);
    return b;
}

// Style codes as a 5.1 file carries them: on, the begin codes, the end of
// the expansion; the text; off, the end codes, the end of the expansion.
wp5rec::Body Styled(const std::string& name, uint8_t number, const wp5rec::Body& begin, const wp5rec::Body& end,
                    const std::string& text) {
    wp5rec::Body b;
    wp5rec::Bytes on;
    // With the length, its repeat and the closing bytes left to var(), this data is 8 + 1 + 1 + 2
    // bytes plus the name and its NUL. Those n + 13 bytes and the 4 behind them give the n + 17 of
    // StyleOn.
    on.zeros(8).u8(0x81).u8(number).u16(0x1234).text(name).u8(0);
    wp5rec::Bytes off;
    off.zeros(6).u8(0x81).zeros(9).u16(0x1234).text(name).u8(0);
    wp5rec::Bytes close;
    close.u8(0);
    b.var(0xDB, 0, on).raw(begin).var(0xDB, 3, close).text(text);
    b.var(0xDB, 1, off).raw(end).var(0xDB, 3, close);
    return b;
}

TEST(StyleRoundTrip, ImportExportImportKeepsStylesAndSummary) {
    // Style packets from 257 on (no 256), as the export writes them, and a
    // summary; the text switches each style on and off.
    const wp5rec::Body bold = wp5rec::Body().attributeOn(wp5rec::kAttrBold);
    const wp5rec::Body boldOff = wp5rec::Body().attributeOff(wp5rec::kAttrBold);
    const wp5rec::Body italic = wp5rec::Body().attributeOn(wp5rec::kAttrItalic);
    const wp5rec::Body italicOff = wp5rec::Body().attributeOff(wp5rec::kAttrItalic);
    const wp5rec::Summary s = wp5test::FullSummary();
    // The number in the text is the packet type less 256: 257 goes with 1 and 259 with 3. Type 258
    // is left out on purpose to make a gap.
    const std::vector<wp5rec::Packet> packets = {
        {wp5rec::kSummaryPacket, wp5rec::SummaryPacket(s)},
        {257, FixtureStylePacket("Emph", 0x81, "", bold, boldOff)},
        {259, FixtureStylePacket("Quote", 0x81, "A quotation", italic, italicOff)},
    };
    wp5rec::Body body;
    body.text("Plain ").raw(Styled("Emph", 1, bold, boldOff, "strong")).text(" and ");
    body.raw(Styled("Quote", 3, italic, italicOff, "quoted")).text(" end").hardReturn();

    qptest::TempDir dir;
    WriteFile(dir.file("in.wp"), wp5rec::Assemble(packets, body));
    HINSTANCE_LIB = Strings();
    wp5export::Document first;
    ASSERT_TRUE(first.host.Import(dir.file("in.wp"), "wp5filter").success);
    // Read before the exports, as the state that both later imports are compared with.
    const Imported original = Read(first.host);
    // The styles of packets 257 and 259 are there (a gap does not end them).
    ASSERT_EQ(original.styles.size(), 3u) << ::testing::PrintToString(original.styles);
    // Looked up anywhere in the list, so the test does not depend on the order in which the host
    // lists its styles. The third style is the initial one, which the import adds.
    EXPECT_NE(std::find(original.styles.begin(), original.styles.end(), "Emph|-|1|-"), original.styles.end())
        << ::testing::PrintToString(original.styles);
    EXPECT_NE(std::find(original.styles.begin(), original.styles.end(), "Quote|A quotation|-|1"),
              original.styles.end())
        << ::testing::PrintToString(original.styles);

    const ExportedFile exported = ExportDocument(first, 123);
    // The summary, then the two character styles; the initial style is not
    // among them.
    EXPECT_EQ(exported.types, (std::vector<uint16_t>{1, 257, 258}));
    WriteFile(dir.file("out.wp"), exported.file);
    HINSTANCE_LIB = Strings();
    // A fresh host, so that nothing from the first import can stand in for something the exported
    // file lacks.
    qphost::Host second(wp5export::Options());
    ASSERT_TRUE(second.Import(dir.file("out.wp"), "wp5filter").success);
    const Imported again = Read(second);
    // The export closes the gap, so Quote moves from packet 259 to 258. The comparison still holds
    // because it goes by style names and not by numbers.
    ExpectSame(again, original);
    EXPECT_EQ(again.fields.size(), 6u);

    // Written as 5.0 and read back with the 5.0 layout: the fields that
    // version has.
    const ExportedFile old = ExportDocument(first, 122);
    WriteFile(dir.file("old.wp"), old.file);
    HINSTANCE_LIB = Strings();
    qphost::Host third(wp5export::Options());
    ASSERT_TRUE(third.Import(dir.file("old.wp"), "wp5filter").success);
    const Imported old50 = Read(third);
    // Compared part by part instead of with ExpectSame, as the fields differ by design: four of
    // the six remain in the 5.0 file.
    EXPECT_EQ(old50.styles, original.styles);
    EXPECT_EQ(old50.text, original.text);
    EXPECT_EQ(old50.charStyles, original.charStyles);
    EXPECT_EQ(old50.fields, (std::vector<std::string>{"user-field \"Subject\" = \"Budget\"",
                                                      "user-field \"Author\" = \"Jane\"",
                                                      "user-field \"Typist\" = \"Kim\"",
                                                      "user-field \"Abstract\" = \"Short\""}));
    EXPECT_EQ(old50.description, original.description);
}

}  // namespace
