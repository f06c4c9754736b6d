// The imported styles of a 5.x file: the records and their look-ups, the
// style packets and the initial style imported into the host's document
// model, and the bullet text of a paragraph style.
#include "wordperfect/wp5/styles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blackbox/style.h"
#include "filtlib/alloc.h"
#include "filtlib/instance.h"
#include "tests/blackbox/model_import.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

using modeltest::U;
using wp5rec::Body;
using wp5rec::Bytes;
using wp5rec::Packet;

// The strings the import reads, registered on the first call only. The count passed to
// W16_RegisterStrings is written out as 2 and has to follow any change to the table.
HINSTANCE Strings() {
    static const W16StringEntry kStrings[] = {{450, "InitialStyle"}, {600, "qpd4wp.ini"}};
    static HINSTANCE h = [] {
        HINSTANCE m = W16_RegisterModule(reinterpret_cast<const void*>(&kStrings));
        W16_RegisterStrings(m, kStrings, 2);
        return m;
    }();
    return h;
}

// A style packet: name field (21 bytes), type byte, description (54 bytes
// and a 0), number byte, L, 0x1234, the end-code word, 0x1234, L, begin
// codes and end codes of L bytes each.
Bytes StylePacket(const std::string& name, uint8_t type, const std::string& description, const Bytes& begin,
                  uint16_t endCount = 0) {
    // The header takes 78 bytes and five words, 88 in all, and the codes follow. The begin codes
    // are written a second time as the end codes, which keeps the two length words equal. The
    // middle word is free for a test to set.
    Bytes b;
    b.padded(name, 21, 0).u8(type).padded(description, 55, 0).u8(0);
    b.u16(begin.size()).u16(0x1234).u16(endCount).u16(0x1234).u16(begin.size());
    b.raw(begin).raw(begin);
    return b;
}

// Takes the bytes out of a Body, so that codes built for a text can serve as the data of a packet.
Bytes Codes(const Body& body) {
    Bytes b;
    b.raw(body.bytes);
    return b;
}

Body BoldCodes() { return Body().attributeOn(wp5rec::kAttrBold); }

// A 5.1 file with the packets, imported on a host of its own: the state
// over the file (prefix read, fonts loaded) and fn(state, text) in the
// main text stream.
struct StyleImport {
    // Returns the failures of the model import, empty when it went well. The callback runs while
    // the state and the host's document are alive; whatever a test needs from the state must be
    // copied out there, because the state is gone when Run returns.
    template <class F>
    std::vector<std::string> Run(const std::vector<Packet>& packets, F fn, const Body& body = Body()) {
        HINSTANCE_LIB = Strings();
        // The file is put together before the state is made, since the state reads from the stream
        // over it.
        files.document->data = wp5rec::Assemble(packets, body);
        CWPState state(&files.info, CWPState::kModeImport);
        // The prefix comes first: it holds the packets from which the fonts and styles are read.
        EXPECT_EQ(ReadPrefix(state.cpStream), kPrefixAccepted);
        LoadFontList(&state);
        SetWPState(&state);
        std::vector<std::string> failures = modeltest::ImportMainBody(host, [&](CFText* text) {
            // Set inside the callback, because the host's document object is there only while the
            // import runs.
            state.cpBlackBox = BLACKBOX;
            fn(state, text);
            // One character behind whatever the callback did gives the document a paragraph, so a
            // paragraph property can be read at position 0 even when the callback wrote no text.
            text->Add(U("x"), 1);
            text->Send();
        });
        // The state is a local object, so the global pointer to it has to be cleared before Run
        // returns.
        SetWPState(nullptr);
        const std::vector<std::string> names = host.ContentNames();
        // Keeps the last content name for tests that ask the host about paragraphs after the
        // import.
        if (!names.empty()) content = names.back();
        return failures;
    }

    // The path of the named style, as the dump lists it; "" when none.
    std::string StylePath(const std::string& name) const {
        const std::string dump = host.Dump();
        // The closing quote is part of the key, so a name that is the beginning of another one
        // does not match it. The word "character" limits the search to character styles.
        const std::string key = "style \"" + name + "\" character @ ";
        const size_t at = dump.find(key);
        if (at == std::string::npos) return "";
        const size_t start = at + key.size();
        return dump.substr(start, dump.find('\n', start) - start);
    }
    std::string Style(const std::string& name, const std::string& object, uint16_t property) const {
        // An empty object name asks for a property of the style itself, "28" for one of its child
        // object 28.
        const std::string path = StylePath(name) + (object.empty() ? "" : "/" + object);
        const qphost::Value* v = host.Property(path, property);
        if (!v) return "<none>";
        return v->type == qphost::Value::Type::String ? v->text : std::to_string(v->number);
    }
    bool HasStyle(const std::string& name) const { return !StylePath(name).empty(); }

    wp5test::TestHost files;
    qphost::Host host;
    std::string content;
};

std::vector<std::string> ImportedNames(CWPState& state) {
    std::vector<std::string> out;
    // Walks from the front of the list, where new styles are put in, so the names come newest
    // first.
    for (CFDoubleNode* e = state.cpImportedStyles->First(); e; e = e->NextLink())
        out.push_back(reinterpret_cast<const char*>(static_cast<CWPStyle*>(e)->Name()));
    return out;
}

TEST(StyleRecord, StartsClearWithItsOwnName) {
    const unsigned char name[] = "Heading";
    CWPStyle style(name);
    ASSERT_NE(style.cpName, nullptr);
    // Compares the pointers, not the text: the record has to hold its own copy, because the
    // caller's buffer may change or go away.
    EXPECT_NE(style.cpName, name);
    EXPECT_STREQ(reinterpret_cast<const char*>(style.Name()), "Heading");
    EXPECT_NE(style.cpFontState, nullptr);
    EXPECT_EQ(style.cpHostStyle, nullptr);
    EXPECT_EQ(style.cpBulletText, nullptr);
    EXPECT_EQ(style.cpSavedTypeface, nullptr);
    EXPECT_EQ(style.cbSavedColor, 0);
    for (uint8_t d : style.cAttrDispositions) EXPECT_EQ(d, 0);

    CWPStyle unnamed(nullptr);
    EXPECT_EQ(unnamed.cpName, nullptr);
    // The pointer is null for a style without a name, but the accessors answer an empty string, so
    // callers can use the result without a test for null.
    EXPECT_STREQ(reinterpret_cast<const char*>(unnamed.Name()), "");
    EXPECT_STREQ(reinterpret_cast<const char*>(unnamed.TagName()), "");

    // A saved typeface is the style's own copy, kept below 32 bytes.
    const std::string longFace(40, 'F');
    style.SetSavedTypeface(U(longFace.c_str()));
    ASSERT_NE(style.cpSavedTypeface, nullptr);
    // 31 characters and the NUL fill 32 bytes; the other 9 of the 40 are cut.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(style.cpSavedTypeface)), 31u);
    // An empty name clears the typeface to null and does not store an empty string.
    style.SetSavedTypeface(U(""));
    EXPECT_EQ(style.cpSavedTypeface, nullptr);
}

// The name decides when one is given, and the number is then ignored even if it would match. Only
// a null or empty name falls back to the number, which is how the style 257 is found under "" as
// well as under null.
TEST(StyleRecord, MatchesByNameOrElseByNumber) {
    CWPStyle named(U("Emph"));
    named.cStyleNumber = 257;
    CWPStyle unnamed(nullptr);
    unnamed.cStyleNumber = 258;
    struct Case {
        const char* name;
        uint16_t number;
        const CWPStyle* style;
        int16_t want;
    } cases[] = {
        {"Emph", 0, &named, 1},
        {"Emph", 999, &named, 1},   // the name decides
        {"emph", 257, &named, 0},   // exact comparison
        {"Emph", 258, &unnamed, 0}, // a name never matches a nameless style
        {nullptr, 257, &named, 1},
        {"", 257, &named, 1},       // an empty name counts as none
        {nullptr, 258, &unnamed, 1},
        {nullptr, 259, &unnamed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " " + std::to_string(c.number));
        // Null is passed on as null, since the table tests it separately from the empty string.
        EXPECT_EQ(StyleMatches(c.name ? U(c.name) : nullptr, c.number, c.style), c.want);
    }
}

TEST(StyleRecord, FindImportedStyleTakesTheNewestMatch) {
    CWPState state(nullptr, CWPState::kModeImport);
    ASSERT_NE(state.cpImportedStyles, nullptr);
    EXPECT_EQ(FindImportedStyle(U("A"), 0, &state), nullptr);
    CWPStyle* older = QpNew<CWPStyle>(U("A"));
    CWPStyle* newer = QpNew<CWPStyle>(U("A"));
    older->cStyleNumber = 256;
    newer->cStyleNumber = 257;
    // Putting a record before the first one is what makes the list newest first, and a search from
    // the front then meets the later of two equal names.
    state.cpImportedStyles->AddBefore(older, state.cpImportedStyles->First());
    state.cpImportedStyles->AddBefore(newer, state.cpImportedStyles->First());
    EXPECT_EQ(FindImportedStyle(U("A"), 0, &state), newer);
    // Without a name the number decides, so the older record can still be reached behind the newer
    // one of the same name.
    EXPECT_EQ(FindImportedStyle(nullptr, 256, &state), older);
    // The number 256 exists, but the name "B" was given and matches nothing, so there is no
    // falling back to the number.
    EXPECT_EQ(FindImportedStyle(U("B"), 256, &state), nullptr);
    EXPECT_EQ(FindImportedStyle(U("A"), 0, nullptr), nullptr);
}

TEST(ImportStyles, PacketsInOrderOfTypeAcrossGaps) {
    struct Case {
        const char* what;
        std::vector<Packet> packets;
        std::vector<std::string> imported;  // newest first
        std::vector<uint16_t> types;        // likewise
    } cases[] = {
        {"256, 257 and 259 give three styles: a missing type ends nothing",
         {{256, StylePacket("One", 0, "", Bytes())}, {257, StylePacket("Two", 0, "", Bytes())},
          {259, StylePacket("Four", 0, "", Bytes())}},
         {"Four", "Two", "One"}, {1, 1, 1}},
        {"from 257 on, as the export writes them",
         {{257, StylePacket("Two", 0x81, "", Bytes())}, {300, StylePacket("Far", 0x81, "", Bytes())}},
         {"Far", "Two"}, {2, 2}},
        {"bit 0 of the type byte",
         {{256, StylePacket("Zero", 0, "", Bytes())}, {257, StylePacket("OneBit", 1, "", Bytes())},
          {258, StylePacket("Export", 0x81, "", Bytes())}, {259, StylePacket("Other", 0x80, "", Bytes())}},
         {"Other", "Export", "OneBit", "Zero"}, {1, 2, 2, 1}},
        {"an empty name is skipped, the next packet is not",
         {{256, StylePacket("", 0, "", Bytes())}, {257, StylePacket("Two", 0, "", Bytes())}}, {"Two"}, {1}},
        {"a packet too short for its header is skipped",
         {{256, Bytes().text("short")}, {257, StylePacket("Two", 0, "", Bytes())}}, {"Two"}, {1}},
        {"no packets", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StyleImport import;
        std::vector<std::string> names;
        std::vector<uint16_t> types;
        EXPECT_TRUE(import.Run(c.packets, [&](CWPState& state, CFText* text) {
            ImportStyles(text, &state);
            // After the last packet the reader has to be back in state 1 with no current style, or
            // the codes of the main text would go into the last style.
            EXPECT_EQ(state.cReaderState, 1);
            EXPECT_EQ(state.cpCurrentStyle, nullptr);
            names = ImportedNames(state);
            for (CFDoubleNode* e = state.cpImportedStyles->First(); e; e = e->NextLink())
                types.push_back(static_cast<CWPStyle*>(e)->cStyleType);
        }).empty());
        EXPECT_EQ(names, c.imported);
        // Bit 0 of the type byte chooses the style type and the other bits have no say: 0 and 0x80
        // give 1, while 1 and 0x81 give 2.
        EXPECT_EQ(types, c.types);
        // The list of records and the host's styles are filled separately, so each name is looked
        // up in the host too.
        for (const std::string& name : c.imported) EXPECT_TRUE(import.HasStyle(name)) << name;
    }
}

TEST(ImportStyles, HeadersAreBoundedByTheirFields) {
    // A name field without a terminator, a description of 56 characters and
    // a code length far beyond the packet: the name keeps 20 characters, the
    // description 54, and the codes stop at the packet's end.
    Bytes hostile;
    // The 21 letters leave no room for a NUL in the name field. The 56 letters fill the
    // description field and the number byte behind it.
    hostile.padded("", 21, 'N').u8(0).padded("", 56, 'D');
    // Both code lengths claim 65535 bytes although only the codes for bold follow. The word 7
    // between the markers is the one that has to arrive as the style's end-code count.
    hostile.u16(0xFFFF).u16(0x1234).u16(7).u16(0x1234).u16(0xFFFF);
    hostile.raw(Codes(BoldCodes()));
    const std::string name(20, 'N');
    StyleImport import;
    uint16_t endCount = 0, number = 0;
    std::vector<std::string> names;
    EXPECT_TRUE(import.Run({{256, hostile}, {257, StylePacket("Next", 0, "Plain words", Bytes())}},
                           [&](CWPState& state, CFText* text) {
                               ImportStyles(text, &state);
                               names = ImportedNames(state);
                               CWPStyle* style = FindImportedStyle(U(name.c_str()), 0, &state);
                               ASSERT_NE(style, nullptr);
                               endCount = style->cEndCodeCount;
                               number = style->cStyleNumber;
                           })
                    .empty());
    EXPECT_EQ(names, (std::vector<std::string>{"Next", name}));
    EXPECT_EQ(endCount, 7);
    // The number comes from the packet type, not from the number byte, which holds the letter D
    // (68) here.
    EXPECT_EQ(number, 256);
    EXPECT_EQ(import.Style(name, "", 162), std::string(54, 'D'));
    // The codes that really are in the packet are still read, so the style is bold in spite of the
    // false length.
    EXPECT_EQ(import.Style(name, "28", 31), "1");
    EXPECT_EQ(import.Style("Next", "", 162), "Plain words");
    // Bold of the first style must not carry over into the next one, whose packet has no codes.
    EXPECT_EQ(import.Style("Next", "28", 31), "<none>");
}

TEST(ImportStyles, BeginCodesDefineTheHostStyle) {
    // The text among the codes is there to show that attributes reach the style while characters
    // do not.
    Body codes = Body().attributeOn(wp5rec::kAttrItalic).attributeOn(wp5rec::kAttrUnderline).text("ignored");
    StyleImport import;
    EXPECT_TRUE(import.Run({{256, StylePacket("Both", 1, "", Codes(codes))}},
                           [&](CWPState& state, CFText* text) { ImportStyles(text, &state); })
                    .empty());
    // Child object 28 holds italic as property 32 and underline as 33.
    EXPECT_EQ(import.Style("Both", "28", 32), "1");
    EXPECT_EQ(import.Style("Both", "28", 33), "1");
    // Characters of a character style's codes go nowhere.
    EXPECT_EQ(import.host.TextView().find("ignored"), std::string::npos);
}

TEST(ImportStyles, AtMost255StylesAreImported) {
    std::vector<Packet> packets;
    // 256 to 511 makes 256 packets, one more than the limit. Counting from 256, the 255th is 510,
    // so S510 is the last style imported and S511 is left out.
    for (uint16_t type = 256; type <= 511; ++type)
        packets.push_back({type, StylePacket("S" + std::to_string(type), 0, "", Bytes())});
    StyleImport import;
    size_t count = 0;
    EXPECT_TRUE(import.Run(packets, [&](CWPState& state, CFText* text) {
        ImportStyles(text, &state);
        count = ImportedNames(state).size();
    }).empty());
    EXPECT_EQ(count, 255u);
    EXPECT_TRUE(import.HasStyle("S510"));
    EXPECT_FALSE(import.HasStyle("S511"));
}

TEST(InitialStyle, DefaultFontAndInitialCodes) {
    struct Case {
        const char* what;
        std::vector<Packet> packets;
        const char* bold;
    } cases[] = {
        {"no initial codes", {}, "<none>"},
        {"bold among the initial codes", {{3, Codes(BoldCodes())}}, "1"},
        // A style-on code among the initial codes takes the reader out of
        // the initial codes: the style is finished all the same.
        {"a style code among the initial codes",
         {{3, Codes(Body().var(0xDB, 0, Bytes().zeros(12).text("Nope").u8(0)).attributeOn(wp5rec::kAttrBold))}},
         "<none>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StyleImport import;
        // The two start out different, so the comparison at the end fails if the callback never
        // ran.
        uint32_t before = 0, after = 1;
        std::vector<std::string> names;
        EXPECT_TRUE(import.Run(c.packets, [&](CWPState& state, CFText* text) {
            // Any position will do; the initial style is read from elsewhere in the file, and the
            // stream has to be back at the same place afterwards.
            state.cpStream->Seek(20);
            before = state.cpStream->Tell();
            ImportInitialStyle(text, 0, &state);
            after = state.cpStream->Tell();
            EXPECT_EQ(state.cbInitialStyleDone, 1);
            EXPECT_EQ(state.cReaderState, 1);
            EXPECT_EQ(state.cpCurrentStyle, nullptr);
            names = ImportedNames(state);
        }).empty());
        EXPECT_EQ(before, after);
        EXPECT_EQ(names, (std::vector<std::string>{"InitialStyle"}));
        EXPECT_TRUE(import.HasStyle("InitialStyle"));
        // The packets name no font in any of the cases, so the face and the size are the defaults.
        // The size is a fixed-point number: 200 * 65536 / 20 = 655360, which is 10 with 16
        // fraction bits.
        EXPECT_EQ(import.Style("InitialStyle", "28", 29), "Courier");
        EXPECT_EQ(import.Style("InitialStyle", "28", 30), std::to_string(200 * 65536 / 20));
        // In the third case the bold code stands behind the style code. The reader has left the
        // initial codes by then, so bold does not reach the style.
        EXPECT_EQ(import.Style("InitialStyle", "28", 31), c.bold);
        const std::optional<qphost::PositionValue> tag = import.host.ParagraphValue(import.content, 0, "", 9);
        // The first paragraph has to carry the initial style's name. The check is fatal because
        // the next line reads the value.
        ASSERT_TRUE(tag.has_value());
        EXPECT_EQ(tag->value.text, "InitialStyle");
    }
}

TEST(InitialStyle, LaterStylesAreBasedOnIt) {
    StyleImport import;
    EXPECT_TRUE(import.Run({{256, StylePacket("Child", 0, "", Bytes())}}, [&](CWPState& state, CFText* text) {
        // The initial style has to exist before the packets are imported, for the later styles to
        // be based on it.
        ImportInitialStyle(text, 0, &state);
        ImportStyles(text, &state);
        EXPECT_EQ(ImportedNames(state), (std::vector<std::string>{"Child", "InitialStyle"}));
    }).empty());
    // Child's packet has no codes at all, so its typeface can only have come from the initial
    // style.
    EXPECT_EQ(import.Style("Child", "28", 29), "Courier");
}

TEST(BulletText, OnlyAParagraphStyleHasOne) {
    StyleImport import;
    EXPECT_TRUE(import.Run({}, [&](CWPState&, CFText*) {
        CFBlackBox* bb = BLACKBOX;
        CWPStyle paragraph(U("Para"));
        paragraph.cStyleType = kStyleTypeParagraph;
        paragraph.cpHostStyle =
            static_cast<CFCharacterStyle*>(bb->StartStyle(CFBlackBox::PARAGRAPH, U("Para"), nullptr));
        ASSERT_NE(paragraph.cpHostStyle, nullptr);
        AddBulletText('*', &paragraph);
        // A zero character adds nothing, so the three calls leave "*>" as the text looked for in
        // the dump.
        AddBulletText(0, &paragraph);
        AddBulletText('>', &paragraph);
        EXPECT_NE(paragraph.cpBulletText, nullptr);
        EndBulletText(&paragraph);
        EXPECT_EQ(paragraph.cpBulletText, nullptr);
        // Ending a second time, with no text open, must do nothing.
        EndBulletText(&paragraph);
        // The bullet text is ended before the style, while the style it belongs to is still being
        // defined.
        bb->EndStyle(1, 0);

        CWPStyle character(U("Char"));
        character.cpHostStyle =
            static_cast<CFCharacterStyle*>(bb->StartStyle(CFBlackBox::CHARACTER, U("Char"), nullptr));
        AddBulletText('*', &character);
        // The style type set above makes the difference: on this record it was not set to
        // paragraph, so the character is dropped and no bullet text is created.
        EXPECT_EQ(character.cpBulletText, nullptr);
        bb->EndStyle(1, 0);
    }).empty());
    const std::string dump = import.host.Dump();
    EXPECT_NE(dump.find("bullet-definition"), std::string::npos) << dump;
    EXPECT_NE(dump.find("text \"*>\""), std::string::npos) << dump;
}

}  // namespace
