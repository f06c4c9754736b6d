// The style codes of a 5.x text (group 0xDB) switching imported styles on
// and off, read back from the host's document model at each run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/font.h"
#include "filtlib/instance.h"
#include "tests/blackbox/model_import.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/doc_reader.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp5/styles.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

namespace {

using modeltest::ModelDoc;
using modeltest::U;
using wp5rec::Body;
using wp5rec::Bytes;
using wp5rec::Packet;

// These property numbers select what doc.Character reads back for a run. Its answer is a string
// holding the value and where it comes from, so "1 inherited" and "1 local" are different results
// and the tests compare the whole text.
constexpr uint16_t kPropTypefaceSize = 30;
constexpr uint16_t kPropBold = 31;
constexpr uint16_t kPropItalic = 32;
constexpr uint16_t kPropCharacterStyle = 39;

HINSTANCE Strings() {
    static const W16StringEntry kStrings[] = {{450, "InitialStyle"}, {600, "qpd4wp.ini"}};
    // The function-local static registers the module once, however many tests call this. The
    // address of the string table serves as the module's identity, and the count of 2 has to
    // follow the table when an entry is added.
    static HINSTANCE h = [] {
        HINSTANCE m = W16_RegisterModule(reinterpret_cast<const void*>(&kStrings));
        W16_RegisterStrings(m, kStrings, 2);
        return m;
    }();
    return h;
}

// Builds a style packet: 21 + 1 + 55 + 1 = 78 bytes of name and padding, five 16-bit words, then
// the begin codes twice. The first and last words hold the byte length of one copy, and the third
// word is the end code count, which the tests see again as cRemainingEndCodes.
Bytes StylePacket(const std::string& name, const Body& begin, uint16_t endCount = 0) {
    Bytes b;
    b.padded(name, 21, 0).u8(0).padded("", 55, 0).u8(0);
    b.u16(begin.bytes.size()).u16(0x1234).u16(endCount).u16(0x1234).u16(begin.bytes.size());
    b.raw(begin.bytes).raw(begin.bytes);
    return b;
}

// Styles 256 Bold (bold), 257 Ital (italic), 258 Plain (nothing), 259
// Bold2 (bold), 260 Big (an 18-point font change).
std::vector<Packet> Styles() {
    // Bold is the one style with a nonzero end count, so that the 5 read back in
    // CodesPickTheReaderState can have come only from this packet. Bold2 has the same codes under
    // another name, for nesting two styles that set the same attribute.
    return {{256, StylePacket("Bold", Body().attributeOn(wp5rec::kAttrBold), 5)},
            {257, StylePacket("Ital", Body().attributeOn(wp5rec::kAttrItalic))},
            {258, StylePacket("Plain", Body())},
            {259, StylePacket("Bold2", Body().attributeOn(wp5rec::kAttrBold))},
            {260, StylePacket("Big", Body().fontChange(0, 18))}};
}

// The file with the styles and the body; the initial style and the styles
// imported into the main text, then fn(state, text); the text's last run
// ends the content. The page settings count as already sent, so that no
// page layout (nor its header and footer contents) comes between the
// styles' fribs.
struct StyleText {
    // Sets up the reader's state, runs fn inside the import and only then fills doc.content, so
    // the properties of runs can be read after Run returns but not from within fn. The state is
    // local to Run, so whatever a test wants from it has to be checked or copied out inside fn.
    template <class F>
    void Run(F fn, const Body& body = Body()) {
        // The instance has to be in place before the import, because the name "InitialStyle" that
        // the tests expect comes from its string table.
        HINSTANCE_LIB = Strings();
        files.document->data = wp5rec::Assemble(Styles(), body);
        CWPState state(&files.info, CWPState::kModeImport);
        // A failed assertion returns from Run alone, not from the test that called it. The calling
        // test then goes on to its own expectations with no imported content.
        ASSERT_EQ(ReadPrefix(state.cpStream), kPrefixAccepted);
        LoadFontList(&state);
        if (state.cPage) state.cPage->cbChanged = 0;
        // The code functions called by On and Off take no state argument and work on this global
        // one, so it is set before the import starts. It is cleared again afterwards because it
        // points at a local variable.
        SetWPState(&state);
        const std::vector<std::string> failures = doc.Import([&](CFText* text) {
            state.cpBlackBox = BLACKBOX;
            ImportInitialStyle(text, 0, &state);
            ImportStyles(text, &state);
            fn(state, text);
            text->Send();
        });
        SetWPState(nullptr);
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list.
        EXPECT_TRUE(failures.empty()) << failures.front();
        doc.content = modeltest::RootContent(doc.host);
    }

    std::string CharStyle(size_t frib) const { return doc.Character(frib, "", kPropCharacterStyle); }

    wp5test::TestHost files;
    ModelDoc doc;
};

// A style switched on and off as the reader does it: the code, then the
// closing code, and the reader back in the main text.
void On(CFText* text, const char* name) {
    BeginStyleOnCodes(U(name), 0);
    ApplyStyleOn(text);
    // No closing code is read here, so the state left by BeginStyleOnCodes is put back by hand.
    // Without this the reader would still count as being inside the style's begin codes.
    WPState()->cReaderState = kReaderMainText;
}
void Off(CFText* text, const char* name) {
    BeginStyleOffCodes(text, U(name), 0);
    ApplyStyleOff(text);
    WPState()->cReaderState = kReaderMainText;
}

// Gives the text's own font object, so a setting made through it counts as the text's local
// formatting and not as part of a style.
CFFont* Font(CFText* text) { return static_cast<CFFont*>(text->GetObject(changekind::kFont, nullptr)); }

size_t ActiveCount(const CWPState& state) {
    size_t n = 0;
    for (CFDoubleNode* e = state.cpActiveStyles->First(); e; e = e->NextLink()) ++n;
    return n;
}

TEST(StyleCodes, CodesPickTheReaderState) {
    StyleText t;
    t.Run([](CWPState& state, CFText* text) {
        struct Case {
            const char* what;
            bool on;
            const char* name;
            uint16_t state;
            uint16_t pending;
        } cases[] = {
            {"on, unknown style", true, "Nope", kReaderMainText, 0},
            {"on, empty name", true, "", kReaderMainText, 0},
            {"off, unknown style", false, "Nope", kReaderMainText, 0},
            {"off, style not active", false, "Bold", kReaderMainText, 0},
            {"off, no name and nothing pending", false, "", kReaderMainText, 0},
            {"on, known style", true, "Bold", kReaderStyleBeginCodes, 256},
        };
        // State and pending number are reset for each case, so a result cannot be left over from
        // the one before. The known style has to stay the last case, because the checks after the
        // loop go on from its pending begin codes.
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            state.cReaderState = kReaderMainText;
            state.cStylePending = 0;
            if (c.on)
                BeginStyleOnCodes(U(c.name), 0);
            else
                BeginStyleOffCodes(text, U(c.name), 0);
            EXPECT_EQ(state.cReaderState, c.state);
            EXPECT_EQ(state.cStylePending, c.pending);
        }
        CWPStyle* bold = FindImportedStyle(U("Bold"), 0, &state);
        ASSERT_NE(bold, nullptr);
        EXPECT_EQ(state.cpCurrentStyle, bold);
        ApplyStyleOn(text);
        EXPECT_EQ(ActiveCount(state), 1u);

        // Every style-off code counts the end codes from the packet's count.
        bold->cRemainingEndCodes = 0;
        // Both values are cleared first, so that the 256 and the 5 expected below must have been
        // set by the style-off call itself.
        state.cStylePending = 0;
        BeginStyleOffCodes(text, U("Bold"), 0);
        EXPECT_EQ(state.cReaderState, kReaderStyleEndCodes);
        EXPECT_EQ(state.cStylePending, 256);
        EXPECT_EQ(bold->cRemainingEndCodes, 5);
        // Without a name the pending style is taken.
        state.cReaderState = kReaderMainText;
        // Bold is still active and 256 still pending, as ApplyStyleOff has not been called. That
        // is the difference from the nameless case in the table, where nothing was pending and the
        // reader stayed in the main text.
        BeginStyleOffCodes(text, U(""), 0);
        EXPECT_EQ(state.cReaderState, kReaderStyleEndCodes);
    });
}

TEST(StyleCodes, OnAndOffSetTheCharacterStyle) {
    StyleText t;
    size_t active = 0;
    t.Run([&](CWPState& state, CFText* text) {
        text->Add(U("a"), 1);
        On(text, "Bold");
        text->Add(U("b"), 1);
        Off(text, "Bold");
        text->Add(U("c"), 1);
        // The only active style gone, the initial style is active.
        active = ActiveCount(state);
        EXPECT_EQ(static_cast<CWPStyleRef*>(state.cpActiveStyles->Last())->cStyleNumber, 0);
    });
    EXPECT_EQ(active, 1u);
    // The runs are numbered from 0 in the order they were added: "a" is 0, "b" is 1 and "c" is 2.
    // The style itself is set locally on the run, while the bold it brings is inherited from it.
    EXPECT_EQ(t.CharStyle(1), "\"Bold\" local");
    EXPECT_EQ(t.doc.Character(1, "28", kPropBold), "1 inherited");
    EXPECT_EQ(t.CharStyle(2), "\"InitialStyle\" local");
    EXPECT_EQ(t.doc.Character(2, "28", kPropBold), "0 inherited");
}

TEST(StyleCodes, TheTextsOwnSettingsComeBack) {
    StyleText t;
    t.Run([](CWPState&, CFText* text) {
        // Bold is switched off explicitly, which gives "0 local" and not the "0 inherited" of
        // untouched text. The size is in 1/65536 point: 14 * 65536 = 917504, and the 18 points of
        // Big are 18 * 65536 = 1179648.
        Font(text)->Set(CFFontAttributes::BOLD, 0, 1);
        Font(text)->SetPoints(14 * 65536, 1);
        text->Add(U("a"), 1);
        On(text, "Bold");
        text->Add(U("b"), 1);
        Off(text, "Bold");
        text->Add(U("c"), 1);
        On(text, "Big");
        text->Add(U("d"), 1);
        Off(text, "Big");
        text->Add(U("e"), 1);
    });
    struct Case {
        size_t frib;
        const char* bold;
        const char* size;
    } cases[] = {
        {0, "0 local", "917504L local"},
        {1, "1 inherited", "917504L local"},  // the style's bold, the text's size
        {2, "0 local", "917504L local"},
        {3, "0 local", "1179648L inherited"},  // the style's 18 points
        {4, "0 local", "917504L local"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frib);
        EXPECT_EQ(t.doc.Character(c.frib, "28", kPropBold), c.bold);
        EXPECT_EQ(t.doc.Character(c.frib, "28", kPropTypefaceSize), c.size);
    }
}

TEST(StyleCodes, NestedStylesKeepWhatTheOuterOnesGive) {
    struct Want {
        size_t frib;
        const char* style;
        const char* bold;
        const char* italic;
    };
    struct Case {
        const char* what;
        void (*body)(CFText*);
        // In the wanted values, "inherited" means that the run's own character style decides the
        // attribute, and "local" that it was carried over from an outer style. With Ital inside
        // Bold, the run has the style Ital, its italic inherited and its bold local.
        std::vector<Want> want;
    } cases[] = {
        {"inner off first",
         [](CFText* text) {
             On(text, "Bold");
             On(text, "Ital");
             text->Add(U("i"), 1);
             Off(text, "Ital");
             text->Add(U("b"), 1);
         },
         {{0, "\"Ital\" local", "1 local", "1 inherited"}, {1, "\"Bold\" local", "1 inherited", "0 inherited"}}},
        {"outer off first",
         [](CFText* text) {
             On(text, "Bold");
             On(text, "Ital");
             text->Add(U("i"), 1);
             // Taking away the outer style leaves Ital as the character style, but the bold that
             // was kept for Bold has to go, so the run falls back to "0 inherited".
             Off(text, "Bold");
             text->Add(U("j"), 1);
         },
         {{0, "\"Ital\" local", "1 local", "1 inherited"}, {1, "\"Ital\" local", "0 inherited", "1 inherited"}}},
        {"an outer attribute survives an inner style that had it too",
         [](CFText* text) {
             On(text, "Bold");
             On(text, "Plain");
             On(text, "Bold2");
             text->Add(U("x"), 1);
             // Bold2 gave bold itself, so the attribute was inherited in "x". Plain gives none, so
             // in "p" the bold of the outermost style has to return as a local setting, and in "b"
             // it is inherited from Bold again.
             Off(text, "Bold2");
             text->Add(U("p"), 1);
             Off(text, "Plain");
             text->Add(U("b"), 1);
         },
         {{0, "\"Bold2\" local", "1 inherited", "0 inherited"},
          {1, "\"Plain\" local", "1 local", "0 inherited"},
          {2, "\"Bold\" local", "1 inherited", "0 inherited"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case has a fresh document, so its runs start at 0 again.
        StyleText t;
        t.Run([&](CWPState&, CFText* text) { c.body(text); });
        for (const Want& w : c.want) {
            SCOPED_TRACE(w.frib);
            EXPECT_EQ(t.CharStyle(w.frib), w.style);
            EXPECT_EQ(t.doc.Character(w.frib, "28", kPropBold), w.bold);
            EXPECT_EQ(t.doc.Character(w.frib, "28", kPropItalic), w.italic);
        }
    }
}

TEST(StyleCodes, TheActiveListIsBounded) {
    StyleText t;
    size_t active = 0;
    t.Run([&](CWPState& state, CFText* text) {
        // The styles are switched on 200 times with no style-off between. Even passes take Ital
        // and odd ones Bold, so the last, i = 199, is Bold.
        for (int i = 0; i < 200; ++i) On(text, i % 2 ? "Bold" : "Ital");
        // Counted before the Off below, which takes an entry away.
        active = ActiveCount(state);
        // Off finds the innermost entry of the style.
        Off(text, "Bold");
        text->Add(U("i"), 1);
    });
    // The list has to be exactly full, so the loop must run at least kMaxActiveStyles times.
    // Raising that limit above 200 means raising the loop count too.
    EXPECT_EQ(active, static_cast<size_t>(kMaxActiveStyles));
    EXPECT_EQ(t.CharStyle(0), "\"Ital\" local");
}

TEST(StyleCodes, ThroughTheReader) {
    // Style on: name at offset 12; style off: name at 18; then the closing
    // code. A style-off code for a style that is not active leaves its end
    // codes to the main text.
    const Bytes onData = Bytes().zeros(12).text("Bold").u8(0);
    const Bytes offData = Bytes().zeros(18).text("Bold").u8(0);
    const Bytes close = Bytes().u8(0);
    Body body;
    // The bold code between style-on and closing code belongs to the style, so "b" has to show
    // bold as inherited. Read as main text, it would be a local setting.
    body.text("a").var(0xDB, 0, onData).attributeOn(wp5rec::kAttrBold).var(0xDB, 3, close).text("b");
    body.var(0xDB, 1, offData).attributeOff(wp5rec::kAttrBold).var(0xDB, 3, close).text("c");
    // Bold is no longer active here, so the reader stays in the main text and the bold-off code
    // acts on the text itself. That is why run 3 is expected as "0 local".
    body.var(0xDB, 1, offData).attributeOff(wp5rec::kAttrBold).var(0xDB, 3, close).text("d");
    StyleText t;
    t.Run(
        [](CWPState& state, CFText* text) {
            // The prefix was read from this same stream, so it has to be moved to the document
            // area before the text can be read. Unlike the other tests, this one leaves all
            // changes of the reader state to the reader.
            state.cpStream->SeekToDocumentArea();
            ReadDocumentArea(text, -1, nullptr);
        },
        body);
    EXPECT_EQ(t.CharStyle(1), "\"Bold\" local");
    EXPECT_EQ(t.doc.Character(1, "28", kPropBold), "1 inherited");
    EXPECT_EQ(t.CharStyle(2), "\"InitialStyle\" local");
    EXPECT_EQ(t.doc.Character(3, "28", kPropBold), "0 local");
}

}  // namespace
