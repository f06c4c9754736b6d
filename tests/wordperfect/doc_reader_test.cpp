// The document-area reader over hand-written runs, from the input and from
// code strings: characters, the framing and skipping of codes whatever
// their lengths claim, the bounds of a run, the nesting limit, the reader
// states' handling of characters and end codes, pending page breaks and the
// paragraph steps; against the fake host's command trace.
#include "wordperfect/doc_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "blackbox/alignment.h"
#include "blackbox/indent.h"
#include "blackbox/page_layout.h"
#include "blackbox/text.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "tools/wp5gen/wp5_records.h"
#include "wordperfect/wp_fonts.h"
#include "wordperfect/wp5/styles.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_page.h"
#include "wordperfect/wp_state.h"
#include "wordperfect/wp_stream.h"

using Blob = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

namespace {

std::string Text(const std::string& s) { return "TEXT \"" + s + "\""; }

// A variable code: code, subfunction, length word, data, closing bytes.
Blob Var(uint8_t code, uint8_t subfunction, const Blob& data) {
    Blob out = {code, subfunction};
    const uint16_t length = static_cast<uint16_t>(data.size() + 4);
    wp5test::W16(out, length);
    out.insert(out.end(), data.begin(), data.end());
    wp5test::W16(out, length);
    out.push_back(subfunction);
    out.push_back(code);
    return out;
}

Blob Cat(std::initializer_list<Blob> parts) {
    Blob out;
    for (const Blob& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Blob Str(const std::string& s) { return Blob(s.begin(), s.end()); }

// Text embedded in a 0xD8 1 code: 17 bytes before the text, then the text.
Blob Embedded(const Blob& text) { return Var(0xD8, 1, Cat({Blob(17, 0), text})); }

// An import conversion over a document, with the main text stream of a
// fake host and the state set as the module's. The page settings start as
// already sent, so that the first content does not send a page layout.
class ReaderTest : public ::testing::Test {
protected:
    ReaderTest() : conv(522, 1, false), state(&host.info, CWPState::kModeImport), text(CFText::kMainBody) {
        EXPECT_EQ(state.cpStream->Open(), 0);
        EXPECT_NE(Page(), nullptr);
        if (Page() != nullptr) Page()->cbChanged = 0;
        SetWPState(&state);
    }
    ~ReaderTest() override {
        SetWPState(nullptr);
        state.cpCurrentStyle = nullptr;
    }

    void SetDocument(const Blob& data) {
        host.document->data = data;
        // A new file under the stream: opened again, so nothing read ahead stays.
        state.cpStream->Open();
        state.cpStream->Seek(0);
    }
    // Reads the document (from its start) for length, or the string, then
    // sends the text; the trace.
    Lines FromInput(const Blob& data, int32_t length = -1) {
        SetDocument(data);
        ReadDocumentArea(&text, length, nullptr);
        return Flush();
    }
    Lines FromString(const Blob& data, int32_t length = -2) {
        ReadDocumentArea(&text, length == -2 ? static_cast<int32_t>(data.size()) : length, data.data());
        return Flush();
    }
    Lines Flush() {
        text.Send();
        Lines out = conv.host.Trace();
        conv.host.ClearTrace();
        return out;
    }
    CWPPage* Page() { return state.cPage.Get(); }

    bbfake::Conversion conv;
    wp5test::TestHost host;
    CWPState state;
    CFText text;
};

// ---- framing --------------------------------------------------------------------------------

struct FrameCase {
    const char* what;
    Blob bytes;
    Lines fromInput;
    Lines fromString;
};

TEST_F(ReaderTest, CodesAreFramedByTheirLengthsWhateverTheyClaim) {
    const Blob skipped = Var(0xDE, 0, Str("xy"));
    const FrameCase cases[] = {
        {"characters", Str("ab c~"), {Text("ab c~")}, {Text("ab c~")}},
        {"a variable code is passed whole", Cat({Str("a"), skipped, Str("b")}), {Text("ab")}, {Text("ab")}},
        {"a code of length 4", Cat({Str("a"), Var(0xF0, 3, {}), Str("b")}), {Text("ab")}, {Text("ab")}},
        {"a fixed code is passed whole", Cat({Str("a"), {0xC5, 'x', 'y', 'z', 0xC5}, Str("b")}), {Text("ab")}, {Text("ab")}},
        {"C8-CF are two bytes", Cat({Str("a"), {0xCC, 0xCC}, Str("b")}), {Text("ab")}, {Text("ab")}},
        // A code whose closing bytes do not repeat its head is none: only
        // its first byte is passed, and what follows is read again.
        {"a fixed code closed by another byte", Cat({Str("a"), {0xC5, 'x', 'y', 'z', 'w'}, Str("b")}),
         {Text("axyzwb")}, {Text("axyzwb")}},
        {"C8-CF closed by another byte", Cat({Str("a"), {0xCC, 'x'}, Str("b")}), {Text("axb")}, {Text("axb")}},
        // Length word 6 closed by 6, subfunction 1 closed by 2; the 0 of the
        // length word ends a code string.
        {"a variable code closed by another subfunction",
         Cat({Str("a"), {0xDE, 0x01, 0x06, 0x00, 'x', 'y', 0x06, 0x00, 0x02, 0xDE}}), {Text("axy")}, {Text("a")}},
        {"a variable code closed by another length",
         Cat({Str("a"), {0xDE, 0x01, 0x06, 0x00, 'x', 'y', 0x07, 0x00, 0x01, 0xDE}}), {Text("axy")}, {Text("a")}},
        {"single-byte codes", Cat({Str("a"), {0x01, 0x1F, 0xBF}, Str("b")}), {Text("ab")}, {Text("ab")}},
        // Only the code byte is passed: 'b' is a character, 0x03 a code;
        // the 0 ends a code string, not the input.
        {"a length word below 4", Cat({Str("a"), {0xDE, 'b', 0x03, 0x00}, Str("c")}), {Text("abc")}, {Text("ab")}},
        {"a length word of 0", Cat({Str("a"), {0xDE, 'b', 0x00, 0x00}, Str("c")}), {Text("abc")}, {Text("ab")}},
        {"a variable code past the end", Cat({Str("a"), {0xDE, 0x00, 0x20, 0x00}, Str("bc")}), {Text("a")}, {Text("a")}},
        {"a variable header past the end", Cat({Str("a"), {0xDE, 0x00}}), {Text("a")}, {Text("a")}},
        {"a fixed code past the end", Cat({Str("a"), {0xC1}, Str("bc")}), {Text("a")}, {Text("a")}},
        {"a length word of 0xFFFF", Cat({Str("a"), {0xDE, 0x00, 0xFF, 0xFF}, Str("bc")}), {Text("a")}, {Text("a")}},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromInput(c.bytes), c.fromInput);
        EXPECT_EQ(FromString(c.bytes), c.fromString);
    }
}

TEST_F(ReaderTest, ACodeStringEndsAtItsLengthAndAtItsFirstZero) {
    EXPECT_EQ(FromString(Str("abcd"), 2), (Lines{Text("ab")}));
    EXPECT_EQ(FromString(Cat({Str("ab"), {0}, Str("cd")})), (Lines{Text("ab")}));
    EXPECT_EQ(FromString(Str("abcd"), 0), Lines{});
    EXPECT_EQ(FromString(Str("abcd"), -1), Lines{});
    // A code's own bytes may hold zeros.
    EXPECT_EQ(FromString(Cat({Str("a"), Var(0xDE, 0, {0, 0}), Str("b")})), (Lines{Text("ab")}));
}

TEST_F(ReaderTest, AnInputRunEndsAtItsLengthAndACodeAcrossItsEndEndsIt) {
    const Blob doc = Cat({Str("ab"), Var(0xDE, 0, Str("xyz")), Str("cd")});
    EXPECT_EQ(FromInput(doc, 2), (Lines{Text("ab")}));
    EXPECT_EQ(state.cpStream->Tell(), 2u);
    // The code reaches past a run of 5 bytes: the run ends with the input at
    // its end, where the caller expects it.
    EXPECT_EQ(FromInput(doc, 5), (Lines{Text("ab")}));
    EXPECT_EQ(state.cpStream->Tell(), 5u);
    EXPECT_EQ(FromInput(doc, 13), (Lines{Text("ab")}));
    EXPECT_EQ(state.cpStream->Tell(), 13u);
    EXPECT_EQ(FromInput(doc, 15), (Lines{Text("abcd")}));
    EXPECT_EQ(state.cpStream->Tell(), 15u);
    EXPECT_EQ(FromInput(doc, 0), Lines{});
    // A run from where the input stands.
    SetDocument(doc);
    state.cpStream->Seek(13);
    ReadDocumentArea(&text, 1, nullptr);
    EXPECT_EQ(Flush(), (Lines{Text("c")}));
}

// Characters from the input are taken as far as the read-ahead window and
// the run go: a run of text crossing the window's edge or the 2,046-byte
// buffer is the same text, and a run's length ending among characters
// leaves those after it unread.
TEST_F(ReaderTest, CharactersFromTheInputCrossTheReadAheadAndStopAtTheRunsEnd) {
    std::string letters;
    for (int i = 0; i < 20000; ++i) letters += static_cast<char>('a' + i % 26);
    // The 2,046-byte runs of a text, as the buffer sends them.
    auto Runs = [](const std::string& s) {
        Lines out;
        for (size_t at = 0; at < s.size(); at += CFText::kBufferSize) out.push_back(Text(s.substr(at, CFText::kBufferSize)));
        return out;
    };
    const Blob code = Var(0xDE, 0, Str("xyz"));  // 11 bytes, no text
    const std::string before = letters.substr(0, CWPStream::kReadAhead - 3);
    const std::string after = letters.substr(0, 5000);
    const struct Case {
        const char* what;
        Blob bytes;
        int32_t length;
        Lines want;
        uint32_t tell;
    } cases[] = {
        {"20,000 characters", Str(letters), -1, Runs(letters), 20000},
        {"a code across the window's edge", Cat({Str(before), code, Str(after)}), -1, Runs(before + after),
         static_cast<uint32_t>(before.size() + code.size() + after.size())},
        {"a run ending among characters", Str("abcdef"), 3, {Text("abc")}, 3},
        {"a run ending past the window", Str(letters), 9000, Runs(letters.substr(0, 9000)), 9000},
        {"a run ending at the window's edge", Str(letters), CWPStream::kReadAhead,
         Runs(letters.substr(0, CWPStream::kReadAhead)), CWPStream::kReadAhead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FromInput(c.bytes, c.length), c.want);
        EXPECT_EQ(state.cpStream->Tell(), c.tell);
    }
}

// What the first character of a run sends waits for none of those after
// it; a page layout that could not be made then is tried again at the next
// character, as with characters taken one by one.
TEST_F(ReaderTest, APendingPageBreakOrLayoutGoesBeforeARunOfCharactersFromTheInput) {
    state.cbPendingPageBreak = 1;
    EXPECT_EQ(FromInput(Str("abc")), (Lines{"BREAK 7", Text("abc")}));
    EXPECT_EQ(state.cbPendingPageBreak, 0);

    ASSERT_NE(Page(), nullptr);
    Page()->cbChanged = 1;
    W16_FailAllocationAfter(1);  // the layout the first character makes
    const Lines trace = FromInput(Str("abc"));
    W16_FailAllocationAfter(0);
    EXPECT_EQ(Page()->cbChanged, 0);
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), Text("a"));
    EXPECT_EQ(trace.back(), Text("bc"));
}

TEST_F(ReaderTest, AnUnallocatableBufferSkipsTheCode) {
    SetDocument(Cat({Str("a"), Var(0xDE, 0, Str("xyz")), {0xC5, 'x', 'y', 'z', 0xC5}, Str("b")}));
    W16_FailAllocationAfter(1);  // the variable code's buffer
    ReadDocumentArea(&text, -1, nullptr);
    W16_FailAllocationAfter(0);
    EXPECT_EQ(Flush(), (Lines{Text("ab")}));
}

// Codes that read a sub-document from the input are skipped inside a code
// string.
TEST_F(ReaderTest, SubDocumentCodesInACodeStringAreSkipped) {
    const Blob inner = Cat({Blob(24, 1), Str("inner")});
    const Blob codes[] = {
        Embedded(Str("inner")), Var(0xD5, 0, inner), Var(0xD5, 3, inner), Var(0xD6, 0, inner),
        Var(0xD6, 1, inner),    Var(0xD9, 2, inner), Var(0xDA, 0, inner), Var(0xD4, 4, inner),
    };
    // The input holds text that a code reading from the input would take.
    SetDocument(Str("input text"));
    for (const Blob& code : codes) {
        SCOPED_TRACE(std::to_string(code[0]) + "/" + std::to_string(code[1]));
        EXPECT_EQ(FromString(Cat({Str("a"), code, Str("b")})), (Lines{Text("ab")}));
        EXPECT_EQ(state.cpStream->Tell(), 0u);
    }
}

TEST_F(ReaderTest, EmbeddedTextFromTheInputIsRead) {
    EXPECT_EQ(FromInput(Cat({Str("a"), Embedded(Str("xyz")), Str("b")})), (Lines{Text("axyzb")}));
}

// Each level holds its letter and the next level; the outer call is depth
// 1, so 32 letters are read and the deeper levels return at once; the
// levels still end where their codes end.
TEST_F(ReaderTest, NestingStopsAt32Levels) {
    const int levels = 40;
    Blob doc = Str("!");
    for (int i = levels - 1; i >= 1; --i) doc = Embedded(Cat({Str(std::string(1, static_cast<char>('A' + i % 26))), doc}));
    doc = Cat({Str("A"), doc, Str("z")});
    std::string want;
    for (int i = 0; i < kMaxReaderDepth; ++i) want += static_cast<char>('A' + i % 26);
    EXPECT_EQ(FromInput(doc), (Lines{Text(want + "z")}));
    EXPECT_TRUE(state.cpStream->IsAtEnd());
}

// ---- reader states -----------------------------------------------------------------------------

TEST_F(ReaderTest, CharactersByReaderState) {
    CWPStyle character(reinterpret_cast<const unsigned char*>("Char"));
    character.cStyleType = kStyleTypeCharacter;
    const struct Case {
        const char* what;
        uint16_t readerState;
        CWPStyle* style;
        int16_t tableActive;
        Lines want;
    } cases[] = {
        {"main text", 1, nullptr, 0, {Text("ab")}},
        {"a character style's begin codes", 5, &character, 0, {Text("ab")}},
        {"begin codes without a style", 5, nullptr, 0, {}},
        {"a definition of a character style drops them", 2, &character, 0, {}},
        {"initial codes drop them", 7, nullptr, 0, {}},
        {"table cells without an active table", 4, nullptr, 0, {}},
        {"any state with an active table", 7, nullptr, 1, {Text("ab")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.cReaderState = c.readerState;
        state.cpCurrentStyle = c.style;
        state.cbTableActive = c.tableActive;
        EXPECT_EQ(FromString(Str("ab")), c.want);
        EXPECT_EQ(state.cReaderState, c.readerState);
    }
}

TEST_F(ReaderTest, EndCodesAreCountedDownToTheBeginState) {
    CWPStyle style(reinterpret_cast<const unsigned char*>("S"));
    style.cStyleType = kStyleTypeCharacter;
    state.cpCurrentStyle = &style;
    const struct Case {
        const char* what;
        uint16_t count;
        Blob bytes;
        uint16_t wantCount;
        uint16_t wantState;
    } cases[] = {
        {"a character each", 5, Str("abc"), 2, 6},
        {"the last character ends them", 3, Str("abc"), 0, 5},
        {"a fixed code by its data length", 10, {0xC5, 1, 2, 3, 0xC5}, 6, 6},
        {"a fixed code does not count below 0", 3, {0xC5, 1, 2, 3, 0xC5}, 0, 5},
        {"a single-byte code counts 1", 2, {0x01}, 1, 6},
        {"a variable code by its length word", 20, Var(0xDE, 0, {1, 2}), 14, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        state.cReaderState = 6;
        style.cRemainingEndCodes = c.count;
        FromString(c.bytes);
        EXPECT_EQ(style.cRemainingEndCodes, c.wantCount);
        EXPECT_EQ(state.cReaderState, c.wantState);
    }
}

// What the style slots do with attribute, font and other codes, seen in
// the reader's current font state, the style's font state and the text's
// alignment.
TEST_F(ReaderTest, StyleStatesPickWhatACodeChanges) {
    state.cFontList.Reset(QpNew<CWPFontList>());
    ASSERT_TRUE(state.cFontList);
    CWPFontState& current = state.cFontList->cCurrentFont;
    CWPStyle style(reinterpret_cast<const unsigned char*>("S"));
    style.cStyleType = kStyleTypeCharacter;
    ASSERT_NE(style.cpFontState, nullptr);
    const Blob boldOn = {0xC3, wpattr::kBold, 0xC3};
    const Blob extraLargeOn = {0xC3, wpattr::kExtraLarge, 0xC3};
    const Blob centre = Var(0xD0, 6, {0, 2});
    const struct Case {
        const char* what;
        uint16_t readerState;
        uint16_t endCodes;
        Blob bytes;
        int16_t textBold;          // the reader's font state has bold on
        uint8_t styleSizeBits;     // the style's own font state
        bool centred;              // the text's alignment was set
        uint16_t wantEndCodes;
    } cases[] = {
        {"main text applies an attribute", 1, 0, boldOn, 1, 0, false, 0},
        {"a style's begin codes only read it", 5, 0, boldOn, 0, 0, false, 0},
        {"its end codes apply it while they last", 6, 10, boldOn, 1, 0, false, 8},
        {"its end codes once counted out only read it", 6, 0, boldOn, 0, 0, false, 0},
        {"a definition gives it to the style", 2, 0, extraLargeOn, 0, 0x10, false, 0},
        {"so do the initial codes", 7, 0, extraLargeOn, 0, 0x10, false, 0},
        {"a definition drops other codes", 2, 0, centre, 0, 0, false, 0},
        {"the initial codes import them", 7, 0, centre, 0, 0, true, 0},
        {"begin codes import them", 5, 0, centre, 0, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearFontState(&current);
        ClearFontState(style.cpFontState);
        state.cReaderState = c.readerState;
        state.cpCurrentStyle = &style;
        style.cRemainingEndCodes = c.endCodes;
        FromString(c.bytes);
        EXPECT_EQ(current.cAttributeValue[wpattr::kBold] != 0, c.textBold != 0);
        EXPECT_EQ(style.cpFontState->cSizeBits, c.styleSizeBits);
        CFAlignment* alignment = static_cast<CFAlignment*>(text.cChangeChain.GetNode(changekind::kAlignment));
        EXPECT_EQ(alignment != nullptr && alignment->cAlignment == CFAlignment::CENTER, c.centred);
        EXPECT_EQ(style.cRemainingEndCodes, c.wantEndCodes);
        text.cChangeChain.Revert();
        Flush();
    }
}

// The closing code of a style's end codes returns the reader to the main
// text, even when it is the last of the counted end codes.
TEST_F(ReaderTest, TheClosingCodeOfEndCodesLeavesTheMainTextState) {
    CWPStyle style(reinterpret_cast<const unsigned char*>("S"));
    style.cStyleType = kStyleTypeCharacter;
    state.cpCurrentStyle = &style;
    state.cReaderState = 6;
    const Blob closing = Var(0xDB, 3, {0});
    style.cRemainingEndCodes = 5;  // the closing code's length word
    EXPECT_EQ(FromString(Cat({closing, Str("x")})), (Lines{Text("x")}));
    EXPECT_EQ(state.cReaderState, 1);
}

// ---- paragraphs and page breaks -------------------------------------------------------------

// The paragraph's content takes a pending page break. When the page
// settings changed, the same content first sends them as a page layout;
// that layout starts on the next page and so is the break itself: no
// break code goes into the text.
TEST_F(ReaderTest, APendingPageBreakGoesBeforeTheParagraphsContent) {
    const Blob character = Str("a");
    const Blob paragraphCode = {0x02};
    const Blob contentCode = {0xC0, 1, 2, 0xC0};
    const Blob outsideCode = {0x01};
    const Blob attributeCode = {0xC3, 12, 0xC3};
    const auto kNone = static_cast<CFPageLayout::startwhere>(0);
    const auto kNext = CFPageLayout::LAYSTART_NEXTPAGE;
    const auto kHere = CFPageLayout::LAYSTART_THISPAGE;
    const struct Case {
        const char* what;
        Blob bytes;
        int16_t pageChanged;
        int16_t pending;
        bool breakCode;                    // BREAK 7 in the trace
        int16_t wantPending;
        int16_t wantPageChanged;
        CFPageLayout::startwhere layoutStart;  // kNone: no layout sent
    } cases[] = {
        {"a character", character, 0, 1, true, 0, 0, kNone},
        {"a paragraph code", paragraphCode, 0, 1, true, 0, 0, kNone},
        {"a code of the paragraph's content", contentCode, 0, 1, true, 0, 0, kNone},
        {"a code outside the content", outsideCode, 0, 1, false, 1, 0, kNone},
        {"an attribute code", attributeCode, 0, 1, false, 1, 0, kNone},
        {"a character sends the changed page", character, 1, 1, false, 0, 0, kNext},
        {"so does a paragraph code", paragraphCode, 1, 1, false, 0, 0, kNext},
        {"and a code of the content", contentCode, 1, 1, false, 0, 0, kNext},
        {"a code outside the content sends nothing", outsideCode, 1, 1, false, 1, 1, kNone},
        {"nor does an attribute code", attributeCode, 1, 1, false, 1, 1, kNone},
        {"without a break the layout starts here", character, 1, 0, false, 0, 0, kHere},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(Page(), nullptr);
        Page()->cbChanged = c.pageChanged;
        state.cbPendingPageBreak = c.pending;
        // A layout left by an earlier case is marked, so that only one this
        // case sends shows a start.
        CFPageLayout* earlier = dynamic_cast<CFPageLayout*>(text.cpLocalLayout);
        if (earlier != nullptr) earlier->SetStart(kNone);
        const Lines trace = FromString(c.bytes);
        EXPECT_EQ(state.cbPendingPageBreak, c.wantPending);
        EXPECT_EQ(Page()->cbChanged, c.wantPageChanged);
        bool sawBreak = false;
        for (const std::string& line : trace) sawBreak = sawBreak || line == "BREAK 7";
        EXPECT_EQ(sawBreak, c.breakCode);
        CFPageLayout* layout = dynamic_cast<CFPageLayout*>(text.cpLocalLayout);
        if (c.layoutStart == kNone) {
            EXPECT_TRUE(layout == nullptr || layout->GetStart() == kNone);
        } else {
            ASSERT_NE(layout, nullptr);
            EXPECT_EQ(layout->GetStart(), c.layoutStart);
        }
    }
}

TEST_F(ReaderTest, ContentResetsTheParagraphFlags) {
    state.cbLookAheadArmed = 0;
    state.cbParagraphStart = 1;
    state.cbPageBreakMet = 1;
    FromString(Str("a"));
    EXPECT_EQ(state.cbLookAheadArmed, 1);
    EXPECT_EQ(state.cbParagraphStart, 0);
    EXPECT_EQ(state.cbPageBreakMet, 0);
}

TEST_F(ReaderTest, APendingPageBreakIsABreakAndANewParagraph) {
    state.cbPendingPageBreak = 1;
    ImportPendingPageBreak(&text);
    EXPECT_EQ(state.cbPendingPageBreak, 0);
    EXPECT_EQ(conv.host.Trace(), (Lines{"BREAK 7"}));
    // PARA_BEGIN waits in the buffer for the paragraph's text.
    ASSERT_EQ(text.cPosition, 1);
    EXPECT_EQ(text.cpTextBuf[0], PARA_BEGIN);
}

TEST_F(ReaderTest, BeginParagraphRevertsTheIndentAndAPendingAlignment) {
    CFIndent* indent = static_cast<CFIndent*>(text.GetObject(changekind::kIndent, nullptr));
    ASSERT_NE(indent, nullptr);
    indent->SetVal(&indent->cFirst, 720, CFIndent::CHANGE_FIRST);
    ASSERT_EQ(indent->IsRevertToStyle(), 0);
    CFAlignment* alignment = static_cast<CFAlignment*>(text.GetObject(changekind::kAlignment, nullptr));
    ASSERT_NE(alignment, nullptr);
    alignment->Set(CFAlignment::RIGHT);
    ASSERT_EQ(alignment->IsRevertToStyle(), 0);

    // Without the pending flag the alignment stays.
    BeginParagraph(&text);
    EXPECT_EQ(indent->IsRevertToStyle(), 1);
    EXPECT_EQ(alignment->IsRevertToStyle(), 0);
    ASSERT_GT(text.cPosition, 0);
    EXPECT_EQ(text.cpTextBuf[text.cPosition - 1], PARA_BEGIN);

    state.cbPendingAlignmentRevert = 1;
    BeginParagraph(&text);
    EXPECT_EQ(text.cChangeChain.GetNode(changekind::kAlignment), alignment);
    EXPECT_EQ(alignment->IsRevertToStyle(), 1);
    EXPECT_EQ(state.cbPendingAlignmentRevert, 0);
}

TEST(IsParagraphCode, ByCodeSubfunctionAndMode) {
    const struct Case {
        uint8_t code, subfunction;
        int16_t mode0, mode1, mode2;
    } cases[] = {
        {0x02, 0, 1, 1, 1}, {0x0A, 0, 1, 1, 1}, {0x0D, 0, 1, 1, 1}, {0x7F, 0, 1, 1, 1}, {0x01, 0, 0, 0, 0},
        {0x0E, 0, 0, 0, 0}, {0x87, 0, 1, 0, 1}, {0x88, 0, 1, 0, 1}, {0x8C, 0, 0, 0, 0}, {0x8D, 0, 1, 1, 1},
        {0x92, 0, 0, 0, 0}, {0x9B, 0, 1, 1, 1}, {0xA0, 0, 1, 1, 1}, {0xA9, 0, 1, 1, 1}, {0xAE, 0, 1, 1, 1},
        {0xAF, 0, 0, 0, 0}, {0xC0, 0, 1, 1, 1}, {0xC1, 0, 0, 0, 0}, {0xC2, 0, 1, 1, 0}, {0xC3, 0, 0, 0, 0},
        {0xC6, 0, 1, 1, 1}, {0xC7, 0, 1, 1, 1}, {0xD0, 0, 0, 0, 0}, {0xD0, 1, 1, 0, 1}, {0xD0, 6, 1, 1, 1},
        {0xD0, 7, 0, 0, 0}, {0xD1, 1, 0, 0, 0}, {0xD3, 7, 1, 1, 1}, {0xD3, 1, 0, 0, 0}, {0xD5, 0, 0, 0, 0},
        {0xD6, 0, 1, 1, 1}, {0xD9, 0, 1, 1, 1}, {0xD9, 2, 1, 1, 1}, {0xD9, 4, 1, 1, 1}, {0xD9, 5, 0, 0, 0},
        {0xDB, 3, 1, 1, 1}, {0xDD, 2, 1, 1, 1}, {0xDE, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CWPVarCode code(c.code, c.subfunction);
        EXPECT_EQ(IsParagraphCode(&code, 0), c.mode0) << std::hex << int(c.code) << "/" << int(c.subfunction);
        EXPECT_EQ(IsParagraphCode(&code, 1), c.mode1) << std::hex << int(c.code) << "/" << int(c.subfunction);
        EXPECT_EQ(IsParagraphCode(&code, 2), c.mode2) << std::hex << int(c.code) << "/" << int(c.subfunction);
    }
    EXPECT_EQ(IsParagraphCode(nullptr, 0), 0);
}

// ---- initial codes ------------------------------------------------------------------------------

TEST_F(ReaderTest, InitialCodesAreTheCodesOfPacket3) {
    wp5rec::Bytes codes;
    codes.text("init").u8(0xC5).zeros(3).u8(0xC5).text("!");
    SetDocument(wp5rec::Assemble({{3, codes}}, wp5rec::Body().text("main")));
    ReadInitialCodes(&state, &text);
    EXPECT_EQ(Flush(), (Lines{Text("init!")}));

    SetDocument(wp5rec::Assemble({{1, wp5rec::SummaryPacket({})}}, wp5rec::Body().text("main")));
    ReadInitialCodes(&state, &text);
    EXPECT_EQ(Flush(), Lines{});
    ReadInitialCodes(nullptr, &text);
}

}  // namespace
