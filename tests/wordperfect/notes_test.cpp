// Footnotes and endnotes of the 5.x import: the note options record, the
// options code, and note codes read from the input into host notes through
// the black box, with the numbering bullet and the document's note options.
#include "wordperfect/wp5/notes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/doc_settings.h"
#include "blackbox/globals.h"
#include "blackbox/note_options.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/wordperfect/wp5_import_session.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/code_handlers.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using Bytes = std::vector<uint8_t>;

namespace {

using wp5test::Append;
using wp5test::Chars;
using wp5test::PutWord;
using wp5test::Var;

// A number-style string of 20 bytes.
Bytes Style(const Bytes& s) {
    // Cuts as well as pads, so every result is exactly 20 bytes. OptionsData depends on that when
    // it copies 20 bytes from each style.
    Bytes out = s;
    out.resize(20, 0);
    return out;
}

// The 20 bytes and the closing 0 the record holds.
Bytes Terminated(const Bytes& style) {
    // Goes through Style first, so a short literal works too: three bytes become 20 with 17 zeros,
    // and the closing 0 is the 21st.
    Bytes out = Style(style);
    out.push_back(0);
    return out;
}

// Seven bytes and 13 zeros. 0x8D marks the place of the note number, as
// NumberStyleAroundTheReference shows.
const Bytes kDefaultStyle = Style({0xC3, 0x05, 0xC3, 0x8D, 0xC4, 0x05, 0xC4});

// The data of an options code: 156 bytes, the fields at their offsets.
struct Options {
    // Bits as the cases below use them: 0x01 custom characters, 0x02 style flag, 0x20 short
    // separator, 0x40 margin-wide separator. A clear 0x10 gives a footnote record option bit 2.
    uint8_t flags = 0;
    // Lengths in the code are in 1/1200 inch, while the record holds twips, so spacing and keep
    // come out multiplied by 6/5.
    uint16_t rawWord = 0, spacing = 0, keep = 0;
    uint8_t customCount = 0;
    uint16_t custom[5] = {0, 0, 0, 0, 0};
    Bytes style1 = kDefaultStyle, style2 = kDefaultStyle;
    uint16_t measures[3] = {0, 0, 0};
    uint16_t words[5] = {0, 0, 0, 0, 0};
    // Only the low 16 bits of this reach the code. The upper half is whatever rawWord holds.
    uint32_t value = 0;
    uint8_t lastByte = 0;
};

Bytes OptionsData(const Options& o) {
    // Starts from zeros, so bytes that no field covers, such as 152 to 154, stay 0 and the size is
    // the full 156 that the options code needs.
    Bytes d(156, 0);
    // Low byte first. With value 0x0304 and rawWord 0x0102, bytes 76 to 79 are 04 03 02 01, which
    // read as one 32-bit value give 0x01020304.
    d[76] = static_cast<uint8_t>(o.value);
    d[77] = static_cast<uint8_t>(o.value >> 8);
    PutWord(d, 78, o.rawWord);
    d[76 + 2] = d[78];  // the 32-bit value's top half shares its bytes with the raw word
    d[76 + 3] = d[79];
    PutWord(d, 80, o.spacing);
    PutWord(d, 82, o.keep);
    d[84] = o.flags;
    d[85] = o.customCount;
    // Each custom character takes a word, so the five fill bytes 86 to 95 and end right where the
    // first style string begins.
    for (size_t i = 0; i < 5; ++i) PutWord(d, 86 + 2 * i, o.custom[i]);
    std::memcpy(d.data() + 96, o.style1.data(), 20);
    std::memcpy(d.data() + 116, o.style2.data(), 20);
    for (size_t i = 0; i < 3; ++i) PutWord(d, 136 + 2 * i, o.measures[i]);
    for (size_t i = 0; i < 5; ++i) PutWord(d, 142 + 2 * i, o.words[i]);
    d[155] = o.lastByte;
    return d;
}

// A footnote code: the header with c line-table words, then text.
Bytes Footnote(uint16_t number, uint8_t c, const Bytes& text, int32_t lengthWord = -1) {
    // The header is 4 bytes, 2 * c bytes of line table and 11 more, so the text starts at data
    // byte 15 + 2 * c. A lengthWord other than -1 makes the code claim a length that does not
    // match its data.
    Bytes d = {0, static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), c};
    // The table's filler is not zero, so a reader that skips too few of its bytes would bring 0x11
    // into the note's text.
    d.resize(d.size() + 2u * c, 0x11);
    Append(d, {0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
    Append(d, text);
    return Var(0xD6, 0, d, lengthWord);
}

Bytes Endnote(uint16_t number, const Bytes& text) {
    // An endnote's header is a fixed 7 bytes with no line table, and the text follows at once.
    Bytes d = {0, static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8), 0, 0, 0xFF, 0xFF};
    Append(d, text);
    return Var(0xD6, 1, d);
}

// ---- the record ---------------------------------------------------------------

TEST(NoteOptions, Defaults) {
    CWPNoteOptions o;
    EXPECT_EQ(o.cNoteNumber, 1);
    EXPECT_EQ(o.cSpacing, 240);
    EXPECT_EQ(o.cRawWord, 0);
    EXPECT_EQ(o.cKeepTogether, 720);
    EXPECT_EQ(o.cOptionBits, 0);
    EXPECT_EQ(o.cWords[0], 230);
    EXPECT_EQ(o.cWords[1], 230);
    EXPECT_EQ(o.cWord1, -1);
    EXPECT_EQ(o.cWord2, 2880);
    // Goes to 1 once a note of this kind has been read, as FootnoteAndEndnoteBecomeHostNotes
    // checks.
    EXPECT_EQ(o.cbOptionsSent, 0);
    EXPECT_EQ(o.cChangeBits, 0);
    EXPECT_EQ(o.cMeasures[0], 240);
    ASSERT_NE(o.cpStyleString1, nullptr);
    ASSERT_NE(o.cpStyleString2, nullptr);
    // 20 bytes and a closing 0.
    EXPECT_EQ(Bytes(o.cpStyleString1, o.cpStyleString1 + 21), Terminated(kDefaultStyle));
    EXPECT_EQ(Bytes(o.cpStyleString2, o.cpStyleString2 + 20), kDefaultStyle);
    EXPECT_EQ(o.cpStyleString1[20], 0);
    // Both pointers become null with the release. That makes a second call harmless, and an
    // options code can start from that state and make the strings again.
    FreeNoteOptionStrings(&o);
    EXPECT_EQ(o.cpStyleString1, nullptr);
    EXPECT_EQ(o.cpStyleString2, nullptr);
    FreeNoteOptionStrings(&o);  // twice is harmless
}

// ---- the options code -----------------------------------------------------------

class OptionsCode : public ::testing::Test {
protected:
    // The handlers reach the state through the global set here, not through an argument. The host
    // is declared before the state because the state's constructor takes the address of host.info.
    OptionsCode() : state(&host.info, CWPState::kModeImport), text(CFText::kMainBody) {
        SetWPState(&state);
        state.cFootnoteOptions.Reset(QpNew<CWPNoteOptions>());
        state.cEndnoteOptions.Reset(QpNew<CWPNoteOptions>());
    }
    // This body runs before the members are destroyed, so the global does not go on pointing at a
    // state that is gone.
    ~OptionsCode() override { SetWPState(nullptr); }

    // The code from a code string, through the dispatch of the reader.
    void Run(const Bytes& bytes) {
        // Kept in a member because SetCallersData is given a pointer into these bytes. They have
        // to outlive this call's locals and stay unmoved until the next Run.
        stringBytes = bytes;
        CWPVarCode code(stringBytes[0], 0);
        code.cpText = &text;
        // The code byte has already gone into the constructor, so the data begins at the
        // subfunction byte and the length is one less.
        code.SetCallersData(stringBytes.data() + 1, static_cast<uint32_t>(stringBytes.size() - 1));
        // A code from a string passes its remaining length and 1. NoteImport::Code passes -1 and 0
        // for a code that is read from the stream.
        ProcessVarCode(&code, static_cast<int32_t>(stringBytes.size() - 1), 1, 1);
    }
    // The record that subfunction 3 of 0xD2 fills; subfunction 4 fills the one End() returns.
    CWPNoteOptions& Foot() { return *state.cFootnoteOptions.Get(); }
    CWPNoteOptions& End() { return *state.cEndnoteOptions.Get(); }

    wp5test::TestHost host;
    CWPState state;
    CFText text;
    Bytes stringBytes;
};

TEST_F(OptionsCode, FieldsOfTheCode) {
    Options o;
    o.rawWord = 0x0102;
    o.spacing = 1200;
    o.keep = 600;
    o.value = 0x0304;
    o.style1 = Style({'(', 0x8D, ')'});
    o.style2 = Style({0x8D, '.', ' '});
    o.measures[0] = 120;
    o.measures[2] = 1200;
    o.words[0] = 7;
    o.words[4] = 9;
    o.lastByte = 0x55;
    Run(Var(0xD2, 3, OptionsData(o)));
    const CWPNoteOptions& f = Foot();
    EXPECT_EQ(f.cRawWord, 0x0102);
    // 1200 units of 1/1200 inch are one inch, or 1440 twips. In the same way 600 gives 720 below
    // and the measure 120 gives 144.
    EXPECT_EQ(f.cSpacing, 1440);
    EXPECT_EQ(f.cKeepTogether, 720);
    // Bytes 76 to 79 give 0x01020304. The top byte 0x01 is dropped, while cRawWord above still has
    // it from the shared bytes.
    EXPECT_EQ(f.cValue24, 0x020304u);  // top byte cleared
    EXPECT_EQ(Bytes(f.cpStyleString1, f.cpStyleString1 + 20), o.style1);
    EXPECT_EQ(Bytes(f.cpStyleString2, f.cpStyleString2 + 20), o.style2);
    EXPECT_EQ(f.cpStyleString1[20], 0);
    EXPECT_EQ(f.cMeasures[0], 144);
    EXPECT_EQ(f.cMeasures[1], 0);
    EXPECT_EQ(f.cMeasures[2], 1440);
    EXPECT_EQ(f.cFiveWords[0], 7);
    EXPECT_EQ(f.cFiveWords[4], 9);
    EXPECT_EQ(f.cLastByte, 0x55);
    EXPECT_TRUE(f.cChangeBits & CWPNoteOptions::kOptionsChanged);
    // The endnote options are another record.
    EXPECT_EQ(End().cSpacing, 240);
}

TEST_F(OptionsCode, FlagByteGivesOptionAndChangeBits) {
    const struct {
        const char* what;
        uint8_t sub;
        uint8_t flags;
        // Seeds the record's option bits, so a case can show which bits a code replaces and which
        // it leaves. With 0x0603 before, a footnote code with flags 0x10 leaves 0, but an endnote
        // code leaves 0x0201 as it was.
        uint16_t before;
        uint16_t wantBits;
        // True when custom characters are switched on or off or the style flag is set, not simply
        // because custom characters are in use.
        bool wantStyleChanged;
    } cases[] = {
        {"footnote, nothing set: option bit 2", 3, 0x00, 0, 0x0004, false},
        {"restart, continued, no bit 2", 3, 0x1C, 0, 0x0003, false},
        {"short separator wins over the margin-wide one", 3, 0x70, 0, 0x0200, false},
        {"margin-wide separator", 3, 0x50, 0, 0x0400, false},
        {"custom characters", 3, 0x11, 0, 0x0008, true},
        {"custom characters again", 3, 0x11, 0x0008, 0x0008, false},
        {"numbers again after custom characters", 3, 0x10, 0x0008, 0x0000, true},
        {"style flag", 3, 0x12, 0, 0x0000, true},
        {"endnotes keep the footnote-only bits", 4, 0x7C, 0x0201, 0x0201, false},
        {"endnote custom characters", 4, 0x01, 0, 0x0008, true},
        {"a footnote code replaces earlier footnote bits", 3, 0x10, 0x0603, 0x0000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CWPNoteOptions& record = c.sub == 3 ? Foot() : End();
        // All cases share the fixture's two records, so both fields are set by hand each time.
        // Otherwise a change bit from an earlier case would still be there.
        record.cOptionBits = c.before;
        record.cChangeBits = 0;
        Options o;
        o.flags = c.flags;
        Run(Var(0xD2, c.sub, OptionsData(o)));
        EXPECT_EQ(record.cOptionBits, c.wantBits);
        EXPECT_EQ((record.cChangeBits & CWPNoteOptions::kStyleChanged) != 0, c.wantStyleChanged);
    }
}

TEST_F(OptionsCode, CustomCharactersAndTheirChanges) {
    Options o;
    o.flags = 0x01;
    o.customCount = 2;
    // 0x012A is cut to 0x2A, which is '*'.
    o.custom[0] = 0x012A;  // only the low byte counts
    o.custom[1] = '+';
    Run(Var(0xD2, 3, OptionsData(o)));
    EXPECT_EQ(Foot().cCustomCount, 2);
    EXPECT_EQ(Foot().cCustomChars[0], '*');
    EXPECT_EQ(Foot().cCustomChars[1], '+');
    EXPECT_EQ(Foot().cCustomChars[2], 0);

    // The bit has to be cleared by hand, since no note is read here to use it up. Without this the
    // repeated code below could not be seen to leave it alone.
    Foot().cChangeBits = 0;
    Run(Var(0xD2, 3, OptionsData(o)));
    EXPECT_FALSE(Foot().cChangeBits & CWPNoteOptions::kStyleChanged);
    // The option bit for custom characters is already set and stays so. One different character in
    // the list is enough to count as a style change.
    o.custom[1] = '#';
    Run(Var(0xD2, 3, OptionsData(o)));
    EXPECT_TRUE(Foot().cChangeBits & CWPNoteOptions::kStyleChanged);
    EXPECT_EQ(Foot().cCustomChars[1], '#');
}

TEST_F(OptionsCode, ShortCodeChangesNothing) {
    Options o;
    o.spacing = 1200;
    Bytes data = OptionsData(o);
    // One byte short of 156. Var builds its length word from the shortened data, so the code is
    // well formed and only its size makes it unfit.
    data.resize(155);
    Run(Var(0xD2, 3, data));
    EXPECT_EQ(Foot().cSpacing, 240);
    EXPECT_EQ(Foot().cChangeBits, 0);
    // An accepted footnote code with flags 0 would have set 0x0004 here, so 0 shows that the flags
    // were not applied either.
    EXPECT_EQ(Foot().cOptionBits, 0);
}

TEST_F(OptionsCode, MissingStringsAreMadeAgain) {
    FreeNoteOptionStrings(&Foot());
    Options o;
    o.style1 = Style({'[', 0x8D, ']'});
    Run(Var(0xD2, 3, OptionsData(o)));
    ASSERT_NE(Foot().cpStyleString1, nullptr);
    ASSERT_NE(Foot().cpStyleString2, nullptr);
    // Compares 21 bytes, so the closing 0 of the newly made string is checked along with its text.
    EXPECT_EQ(Bytes(Foot().cpStyleString1, Foot().cpStyleString1 + 21), Terminated({'[', 0x8D, ']'}));
}

// ---- notes into the host ----------------------------------------------------------

// One import on a host of its own; the note codes of the input are read by
// the reader's dispatch from inside the main text.
class NoteImport : public ::testing::Test, protected wp5import::StateImport {
protected:
    void Import(const Bytes& input, const Step& step) {
        // The setup runs before the step and gives the state a page and two new option records.
        // Each Import therefore starts again at note number 1 with nothing sent, even when one
        // test runs several.
        RunImport(input,
            [](CWPState& state) {
                state.SetPage(QpNew<CWPPage>(nullptr, nullptr));
                state.cFootnoteOptions.Reset(QpNew<CWPNoteOptions>());
                state.cEndnoteOptions.Reset(QpNew<CWPNoteOptions>());
            },
            step);
    }

    // Reads one code at the input's position through the reader's dispatch.
    static void Code(CWPState& state, CFText* body) {
        // The stream has to stand on the code byte. That byte is taken here and the dispatch reads
        // the rest, so calls made one after another walk through consecutive codes.
        CWPVarCode code(static_cast<uint8_t>(wp5test::NextByte(state.cpStream)), 0);
        code.cpText = body;
        ProcessVarCode(&code, -1, 0, 1);
    }
};

using wp5import::Number;
using wp5import::PathEndingIn;

// The text of the main content with each embedded note as "{N}".
std::string MainWithNotes(const qphost::Host& host, const std::string& main) {
    // Stays empty if the host has no such content. Frib kinds other than text and note embeds add
    // nothing. Endnotes show as "{N}" too, because their embeds also begin with "Footnote".
    std::string s;
    if (const auto* fribs = host.ContentFribs(main))
        for (const qphost::Frib& f : *fribs) {
            if (f.kind == qphost::FribKind::Text) s += f.text;
            if (f.kind == qphost::FribKind::Embed && f.text.rfind("Footnote", 0) == 0) s += "{N}";
        }
    return s;
}

// The content names of notes, in the order the notes were made: the
// named registry lists "footnote NAME" then its text.
std::vector<std::pair<std::string, std::string>> NoteTexts(const std::string& dump) {
    std::vector<std::pair<std::string, std::string>> out;
    size_t at = 0;
    // Endnotes are listed under this key as well, so the result holds both kinds of note.
    while ((at = dump.find("\n  footnote \"", at)) != std::string::npos) {
        // 13 is the length of the search string, from the line break to the opening quote. The 10
        // below is that of the text key in the same way.
        const size_t nameStart = at + 13;
        const size_t nameEnd = dump.find('"', nameStart);
        const size_t textKey = dump.find("    text \"", nameEnd);
        const size_t textStart = textKey + 10;
        const size_t textEnd = dump.find('"', textStart);
        out.emplace_back(dump.substr(nameStart, nameEnd - nameStart), dump.substr(textStart, textEnd - textStart));
        // Going on from the end of the text keeps the search from finding the same entry twice.
        at = textEnd;
    }
    return out;
}

// The bullet name of paragraph 0 of a content, from its 355 object.
std::string ParagraphBullet(const qphost::Host& host, const std::string& content) {
    const auto v = host.ParagraphValue(content, 0, "355", 29);
    // A missing or non-string value gives "(none)", which fails the callers' prefix checks with a
    // readable message.
    return v && v->value.type == qphost::Value::Type::String ? v->value.text : "(none)";
}

TEST_F(NoteImport, FootnoteAndEndnoteBecomeHostNotes) {
    const struct {
        const char* what;
        Bytes code;
        const char* text;
        int64_t placement;
        bool endnote;
    } cases[] = {
        {"footnote", Footnote(1, 0, Chars("Foot text")), "Foot text", 2, false},
        {"footnote with a line table", Footnote(1, 3, Chars("Lines")), "Lines", 2, false},
        {"endnote", Endnote(1, Chars("End text")), "End text", 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The host is shared by all cases. Without clearing it, the notes of earlier cases would
        // be counted in the size check below.
        host.ClearDocument();
        Bytes input = c.code;
        // A byte after the code, to show that the reader stops exactly behind the closing bytes
        // and takes nothing of what follows.
        input.push_back('Z');
        uint16_t number = 0;
        Import(input, [&](CWPState& state, CFText* body) {
            const uint8_t before = 'A';
            body->Add(&before, 1);
            Code(state, body);
            EXPECT_EQ(state.cpStream->Tell(), c.code.size());
            EXPECT_EQ(wp5test::NextByte(state.cpStream), 'Z');
            CWPNoteOptions* o = c.endnote ? state.cEndnoteOptions.Get() : state.cFootnoteOptions.Get();
            // Copied out because the state belongs to the running import and is checked only after
            // it.
            number = o->cNoteNumber;
            EXPECT_EQ(o->cbOptionsSent, 1);
            const uint8_t after = 'B';
            body->Add(&after, 1);
        });
        // Reading note 1 moves the record on to the number of the next note.
        EXPECT_EQ(number, 2);
        const auto notes = NoteTexts(host.Dump());
        ASSERT_EQ(notes.size(), 1u) << host.Dump();
        EXPECT_EQ(ContentText(notes[0].second), c.text);
        const std::string note = PathEndingIn(host, "/228:" + notes[0].first);
        EXPECT_EQ(Number(host, note, 141), c.placement);
        EXPECT_EQ(MainWithNotes(host, main), "A{N}B");
        const std::string bullet = ParagraphBullet(host, notes[0].second);
        EXPECT_EQ(bullet.rfind(c.endnote ? "AutoBulletEdn" : "AutoBulletFtn", 0), 0u) << bullet;
        // The closing quote in the search keeps a name ending in 1 from also matching one ending
        // in 10.
        EXPECT_EQ(DumpLines("bullet-definition \"" + bullet + "\"").size(), 1u) << host.Dump();
    }
}

TEST_F(NoteImport, NoteCodesThatAreNotTrusted) {
    // Each is passed over whole by its length word: no note, the input
    // after the code's L bytes.
    const struct {
        const char* what;
        Bytes code;
    } cases[] = {
        {"line table beyond the code", Footnote(1, 200, {}, 30)},
        {"header reaching into the closing bytes", Footnote(1, 0, {}, 16)},
        {"endnote shorter than its header", Var(0xD6, 1, {0, 1, 0, 0, 0})},
        {"note code of another kind", Var(0xD6, 2, Bytes(20, 'q'))},
        {"first bytes missing", Var(0xD6, 0, {0, 1})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClearDocument();
        Bytes input = c.code;
        input.push_back('Z');
        // The length word counts everything after itself, closing bytes included, and 4 bytes come
        // before that. For the length 16 the end is 20: the 12 bytes left for data cannot hold the
        // 15-byte header.
        const uint32_t end = 4u + static_cast<uint32_t>(c.code[2] | (c.code[3] << 8));
        Import(input, [&](CWPState& state, CFText* body) {
            Code(state, body);
            EXPECT_EQ(state.cpStream->Tell(), end);
            // A code that is passed over does not use up a note number.
            EXPECT_EQ(state.cFootnoteOptions->cNoteNumber, 1);
        });
        EXPECT_TRUE(NoteTexts(host.Dump()).empty()) << host.Dump();
    }
}

TEST_F(NoteImport, TruncatedNoteEndsAtTheInputsEnd) {
    Bytes input = Footnote(1, 0, Chars("cut here and there"));
    // The nine bytes are the four closing ones and the word "there". The length word at the front
    // still claims the full size, so the reader has to stop at the end of the input instead.
    input.resize(input.size() - 9);
    Import(input, [&](CWPState& state, CFText* body) {
        Code(state, body);
        EXPECT_TRUE(state.cpStream->IsAtEnd() || state.cpStream->Tell() >= input.size());
    });
}

TEST_F(NoteImport, NumberStyleAroundTheReference) {
    const struct {
        const char* what;
        Bytes style1;
        const char* want;
    } cases[] = {
        {"the number between brackets", {'(', 0x8D, ')'}, "A({N})B"},
        {"a style without the number runs whole before the note", {'[', 'x', ']'}, "A[x]{N}B"},
        {"the number first", {0x8D, '*'}, "A{N}*B"},
        {"a full string of text", Bytes(20, 'y'), "Ayyyyyyyyyyyyyyyyyyyy{N}B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        host.ClearDocument();
        Import(Footnote(1, 0, Chars("n")), [&](CWPState& state, CFText* body) {
            CWPNoteOptions* o = state.cFootnoteOptions.Get();
            // Clears the default first, so that nothing of it remains behind a shorter style. Byte
            // 20 is not touched and stays 0, which is what ends the case of 20 'y' bytes.
            std::memset(o->cpStyleString1, 0, 20);
            std::memcpy(o->cpStyleString1, c.style1.data(), c.style1.size());
            const uint8_t before = 'A';
            body->Add(&before, 1);
            Code(state, body);
            // Added after the note to show that the style's part behind the number is already in
            // the text by then: ")" comes before "B".
            const uint8_t after = 'B';
            body->Add(&after, 1);
        });
        EXPECT_EQ(MainWithNotes(host, main), c.want);
    }
}

TEST_F(NoteImport, BulletIsDefinedAgainOnlyWhenTheStyleChanges) {
    Options changed;
    changed.flags = 0x01;  // custom characters
    changed.customCount = 2;
    changed.custom[0] = '*';
    changed.custom[1] = '*';
    Bytes input = Footnote(1, 0, Chars("one"));
    // The offsets where the first and second notes end, to check that each call reads one code and
    // no more.
    const size_t first = input.size();
    Append(input, Footnote(2, 0, Chars("two")));
    const size_t second = input.size();
    Append(input, Var(0xD2, 3, OptionsData(changed)));
    Append(input, Footnote(3, 0, Chars("three")));
    Import(input, [&](CWPState& state, CFText* body) {
        Code(state, body);
        EXPECT_EQ(state.cpStream->Tell(), first);
        Code(state, body);
        EXPECT_EQ(state.cpStream->Tell(), second);
        // This call reads the options code and makes no note, so four calls give three notes and
        // the next number is 4.
        Code(state, body);
        Code(state, body);
        EXPECT_EQ(state.cpStream->Tell(), input.size());
        EXPECT_EQ(state.cFootnoteOptions->cNoteNumber, 4);
    });
    const auto notes = NoteTexts(host.Dump());
    ASSERT_EQ(notes.size(), 3u) << host.Dump();
    const std::string b1 = ParagraphBullet(host, notes[0].second);
    const std::string b2 = ParagraphBullet(host, notes[1].second);
    const std::string b3 = ParagraphBullet(host, notes[2].second);
    EXPECT_EQ(b1, b2);
    // Has to hold before the next check: substr(13) skips the 13 letters of "AutoBulletFtn", and
    // stoul throws if no digits follow.
    ASSERT_EQ(b1.rfind("AutoBulletFtn", 0), 0u);
    EXPECT_EQ(b3, "AutoBulletFtn" + std::to_string(std::stoul(b1.substr(13)) + 1));
    // The name is left open at its end, so every footnote bullet counts. Two for three notes means
    // that the second note used the first one's definition.
    EXPECT_EQ(DumpLines("bullet-definition \"AutoBulletFtn").size(), 2u);
    // The second definition holds the custom characters, not a number.
    const std::vector<std::string> defs = DumpLines("bullet-definition \"" + b3 + "\"");
    ASSERT_EQ(defs.size(), 1u);
    const std::string dump = host.Dump();
    // The search starts at the definition's own line, so the text key found is the first one after
    // it and not that of an earlier entry.
    const size_t textAt = dump.find("    text \"", dump.find(defs[0]));
    const std::string bulletText = dump.substr(textAt + 10, dump.find('"', textAt + 10) - textAt - 10);
    EXPECT_EQ(ContentText(bulletText), "**");
}

TEST_F(NoteImport, OutlineKindOfTheNumber) {
    // Option bits 4 to 8 (which only a record set by hand holds) pick the
    // number's kind; the host words are those of the outline-number item.
    const struct {
        // Where 0x0010 and 0x0020 are both set, 0x0010 decides: 0x0030 gives the same host kind 3
        // as 0x0010 alone.
        uint16_t bits;
        uint32_t hostKind;
    } cases[] = {
        {0x0000, 1}, {0x0010, 3}, {0x0030, 3}, {0x0020, 2}, {0x0040, 5}, {0x0080, 4}, {0x0100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        host.ClearDocument();
        Import(Footnote(1, 0, Chars("n")), [&](CWPState& state, CFText* body) {
            // Set before the note is read, because the bullet with its number is made while
            // reading it.
            state.cFootnoteOptions->cOptionBits = c.bits;
            Code(state, body);
        });
        // Without this a host with no outline number at all would pass, as the checks inside the
        // loops would not run.
        bool seen = false;
        for (const std::string& name : host.ContentNames())
            if (const auto* fribs = host.ContentFribs(name))
                for (const qphost::Frib& f : *fribs)
                    if (f.kind == qphost::FribKind::OutlineNumber) {
                        seen = true;
                        ASSERT_GE(f.words.size(), 3u);
                        EXPECT_EQ(f.words[0], c.hostKind);
                        EXPECT_EQ(f.words[2], 1u);
                    }
        EXPECT_TRUE(seen) << host.Dump();
    }
}

TEST_F(NoteImport, OptionsReachTheDocumentsNoteOptions) {
    Options o;
    o.flags = 0x2C;  // restart each page, continued messages, short separator
    Bytes input = Var(0xD2, 3, OptionsData(o));
    Append(input, Footnote(1, 0, Chars("n")));
    Append(input, Endnote(1, Chars("e")));
    Import(input, [&](CWPState& state, CFText* body) {
        // The endnote in the input carries number 1, but the host is expected to get 5. With
        // kNumberSet the record's own number is what counts.
        state.cEndnoteOptions->cNoteNumber = 5;
        state.cEndnoteOptions->cChangeBits = CWPNoteOptions::kNumberSet;
        // The options code comes first, as the input has it. The options go to the host with the
        // notes, so the footnote read next already carries them.
        Code(state, body);
        Code(state, body);
        Code(state, body);
        // Sending the options clears the bit, so later notes do not send unchanged options again.
        EXPECT_FALSE(state.cFootnoteOptions->cChangeBits & CWPNoteOptions::kOptionsChanged);
    });
    const std::string options = PathEndingIn(host, "2/451");
    // With an empty path the checks below would look up "/445" and the like, and fail without
    // showing the cause.
    ASSERT_FALSE(options.empty()) << host.Dump();
    EXPECT_EQ(Number(host, options + "/445", 231), 1);
    // The host's reset words: 1 each page, 2 each division.
    EXPECT_EQ(Number(host, options + "/445", 234), 1);
    EXPECT_EQ(Number(host, options + "/446", 231), 5);
    EXPECT_EQ(Number(host, options + "/446", 234), 2);
    // 9437184 is 144 * 65536: 144 points, or two inches, with 16 fraction bits.
    EXPECT_EQ(Number(host, options + "/449", 11), 9437184);
    EXPECT_EQ(Number(host, options + "/450", 11), 9437184);
    EXPECT_EQ(Number(host, options, 452), 1);
    EXPECT_EQ(Number(host, options, 230), 1);
}

}  // namespace
