// Footnotes and endnotes on export: the note code around the note's text,
// the note-number code when the host's numbering jumps, and round trips
// through wp5filter.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "tests/blackbox/model_import.h"
#include "tests/wordperfect/wp5_layout_roundtrip.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp5/notes_export.h"

namespace {

using wp5export::Append;
using wp5export::Bytes;
using wp5export::Hex;
using wp5export::Text;
using wp5export::Word;
using wp5export::Zeros;
using wp5test::Cat;
using wp5test::Chars;
using wp5rec::Body;

// The footnote code: 0, the number, 0, 0xFFFF, two zero words, 0, the word
// 0, 0xFFFF; the number code 0x8D and the text.
Bytes FootnoteCode(uint16_t number, const char* text) {
    Bytes data = {0};
    Word(data, number);
    Append(data, {0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0x8D});
    Text(data, text);
    Bytes out = {0xD6, 0};
    Word(out, static_cast<uint16_t>(data.size() + 4));
    out.insert(out.end(), data.begin(), data.end());
    Word(out, static_cast<uint16_t>(data.size() + 4));
    Append(out, {0, 0xD6});
    return out;
}

// 0xD3/2 (footnotes): the number at data 2.
Bytes FootnoteNumberCode(uint16_t number) {
    Bytes out = {0xD3, 2, 8, 0, 0, 0};
    Word(out, number);
    Append(out, {8, 0, 2, 0xD3});
    return out;
}

// The superscript codes the host's reference carries (the default number
// style of the import).
const Bytes kSuperscriptOn = {0xC3, 5, 0xC3};
const Bytes kSuperscriptOff = {0xC4, 5, 0xC4};

Body Note(const char* text) {
    Body b;
    b.text(text);
    return b;
}

TEST(NoteExport, FootnoteCodesAroundTheirTexts) {
    struct Case {
        const char* what;
        Body body;
        Bytes expected;
    } cases[] = {
        {"one note", Body().text("Body").footnote(1, Note("Note")).line(" text"),
         Cat({Chars("Body"), kSuperscriptOn, FootnoteCode(1, "Note"), kSuperscriptOff, Chars(" text"), {0x0A}})},
        // The running number follows the host's: no number code.
        {"two notes", Body().text("A").footnote(1, Note("one")).text("B").footnote(2, Note("two")).line("C"),
         Cat({Chars("A"), kSuperscriptOn, FootnoteCode(1, "one"), kSuperscriptOff, Chars("B"), kSuperscriptOn,
              FootnoteCode(2, "two"), kSuperscriptOff, Chars("C"), {0x0A}})},
    };
    for (const Case& c : cases) {
        wp5layout::Document d;
        ASSERT_TRUE(d.Import(wp5rec::Assemble({}, c.body))) << c.what;
        int16_t ok = 0;
        const Bytes out = d.Export(&ok, false, true);
        EXPECT_EQ(ok, 1) << c.what;
        EXPECT_EQ(out, c.expected) << c.what << "\n" << Hex(out);
    }
}

// A host whose note reads back as placed at the end of the document: an
// endnote.
TEST(NoteExport, EndnoteCode) {
    wp5layout::Document d;
    ASSERT_TRUE(d.Import(wp5rec::Assemble({}, Body().text("A").footnote(1, Note("note")).line("B"))));
    const std::vector<std::string> failures = modeltest::InConversion(d.doc.host, true, [](CFBlackBox& bb) {
        bb.GetCmdbuff()->SelectBaseFoundry();
        SELECTNAMED(228, reinterpret_cast<const uint8_t*>("Footnote1"));
        SETSIMPLEPROPERTY(141, 3);
        DESELECT();
        bb.GetCmdbuff()->DeselectBaseFoundry();
    });
    ASSERT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    const Bytes out = d.Export(nullptr, false, true);
    // 0, the number, the word 0, 0xFFFF, then 0x8D and the text; the
    // endnotes' running number is 1 as well: no number code.
    Bytes code = {0xD6, 1, 16, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0x8D};
    Text(code, "note");
    Append(code, {16, 0, 1, 0xD6});
    EXPECT_EQ(out, Cat({Chars("A"), kSuperscriptOn, code, kSuperscriptOff, Chars("B"), {0x0A}})) << Hex(out);
}

// The note-number code stands before a note whose host number is not the
// running one; the running number goes on from the host's.
TEST(NoteExport, NumberCodeWhenTheNumbersPart) {
    struct Case {
        uint16_t running;
        Bytes expected;
    } cases[] = {
        {1, Cat({FootnoteCode(1, "one"), kSuperscriptOff, Chars("B"), kSuperscriptOn, FootnoteCode(2, "two")})},
        {4, Cat({FootnoteNumberCode(1), FootnoteCode(1, "one"), kSuperscriptOff, Chars("B"), kSuperscriptOn,
                 FootnoteCode(2, "two")})},
    };
    for (const Case& c : cases) {
        wp5layout::Document d;
        ASSERT_TRUE(d.Import(
            wp5rec::Assemble({}, Body().text("A").footnote(1, Note("one")).text("B").footnote(2, Note("two")).line("C"))));
        const Bytes out = d.Export(nullptr, false, true, [&](CWPState* state) {
            state->cFootnoteOptions->cNoteNumber = c.running;
        });
        EXPECT_EQ(out, Cat({Chars("A"), kSuperscriptOn, c.expected, kSuperscriptOff, Chars("C"), {0x0A}}))
            << c.running << "\n" << Hex(out);
    }
}

TEST(NoteExport, ANoteLongerThanALengthWordFailsTheExport) {
    wp5export::Document doc;
    doc.Import([](CFText* text) { wp5export::AddText(text, "x"); });
    Bytes out;
    int16_t failed = 0;
    doc.Export([&](CFBlackBox&, wp5export::ExportState& state) {
        CWPWriter writer;
        const std::vector<uint8_t> filler(0x8000, 'n');
        for (int i = 0; i < 2; ++i) WriteBodyBytes(filler.data(), static_cast<uint16_t>(filler.size()));
        EndNoteCode(0, 0, &writer);
        failed = writer.cbWriteFailed;
        out = state.Body();
    });
    EXPECT_EQ(failed, 1);
    // Nothing closes the code: no wrapped length word is written.
    EXPECT_EQ(out.size(), 0x10000u);
    EXPECT_EQ(out.back(), 'n');
}

TEST(NoteExport, RoundTripKeepsTheNotes) {
    Body second;
    second.text("second ").with(wp5rec::kAttrBold, "bold").text(" note");
    // With a header and a footer: a page without them is exported with
    // empty ones (the host's page has both frames), which come back with
    // frame settings of their own.
    Body head;
    head.text("Head");
    Body foot;
    foot.text("Foot");
    Body page;
    page.headerFooter(wp5rec::kHeaderA, wp5rec::kOccurEveryPage, head);
    page.headerFooter(wp5rec::kFooterA, wp5rec::kOccurEveryPage, foot);
    struct Case {
        const char* what;
        Body body;
    } cases[] = {
        {"two notes",
         Body(page).text("One").footnote(1, Note("first note")).text(" two").footnote(2, second).line(".")},
        {"a note in the second paragraph", Body(page).line("One").text("Two").footnote(1, Note("n")).line(".")},
    };
    for (const Case& c : cases) wp5layout::ExpectRoundTrip(c.body, c.what);
}

}  // namespace
