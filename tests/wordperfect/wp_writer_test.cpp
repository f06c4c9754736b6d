// The export walk of the 5.x writer over documents of the host's model:
// tokens, characters, special tabs, comments and the checked writes,
// against hand-written document-area bytes; and a whole exported file read
// by the independent reader.
#include <gtest/gtest.h>

#include "tests/common/files.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "blackbox/globals.h"
#include "blackbox/tab.h"
#include "tests/common/temp_dir.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "tests/wordperfect/wp5_test_host.h"
#include "wordperfect/wp5/prefix.h"
#include "wordperfect/wp_code.h"

namespace {

using qptest::FindInPath;

using wp5export::AddText;
using wp5export::Append;
using wp5export::Bytes;
using wp5export::Hex;
using wp5export::Text;
using wp5export::Word;
using wp5export::Zeros;
using wp5test::Cat;
using wp5test::Chars;

using Builder = std::function<void(CFText*)>;

// A fixed code as it is written: code, data, code.
Bytes Fixed(uint8_t code, std::initializer_list<uint8_t> data, size_t total) {
    // `total` counts the code byte at both ends, and the gap after the data is filled with zeros:
    // Fixed(0xC0, {41, 1}, 4) gives C0 29 01 C0. Data longer than `total` - 2 bytes would be cut
    // off by the resize, so `total` has to be the full length of the code.
    Bytes b = {code};
    b.insert(b.end(), data);
    b.resize(total - 1, 0);
    b.push_back(code);
    return b;
}

// Goes into the same stream as AddText but takes byte values, so a test can mix host tokens such
// as PARA_END with characters above 0x7F.
void AddBytes(CFText* text, std::initializer_list<uint8_t> bytes) {
    text->Add(bytes.begin(), static_cast<uint32_t>(bytes.size()));
}

// One row of a table test: `build` fills the main text during the import, and `expected` is the
// complete body the export then has to give, with no prefix.
struct Case {
    const char* name;
    Builder build;
    Bytes expected;
};

// Each case gets a document of its own, so nothing one export leaves behind can change the next.
// The walk must also return 1, because a body with the right bytes is not enough if the walk
// reports a failure.
void ExpectBodies(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        wp5export::Document doc;
        doc.Import(c.build);
        int16_t result = 0;
        const Bytes body = doc.ExportBody(&result);
        EXPECT_EQ(Hex(body), Hex(c.expected)) << c.name;
        EXPECT_EQ(result, 1) << c.name;
    }
}

TEST(WPWriterTest, TokensWriteTheirCodes) {
    // Nine bytes with both codes counted: C1 02, six zeros, C1.
    const Bytes tab = Fixed(0xC1, {0x02}, 9);
    ExpectBodies({
        {"empty document writes nothing", [](CFText*) {}, {}},
        {"paragraphs end in a hard return",
         [](CFText* t) {
             AddText(t, "Hello");
             // The token stands between the paragraphs, and the expected bytes have no 0x0A after
             // "World": the end of the text adds no return of its own.
             AddBytes(t, {PARA_END});
             AddText(t, "World");
         },
         Cat({Chars("Hello"), {0x0A}, Chars("World")})},
        {"tab", [](CFText* t) {
             AddText(t, "a");
             AddBytes(t, {TAB});
             AddText(t, "b");
         },
         Cat({Chars("a"), tab, Chars("b")})},
        {"page and column breaks are hard pages",
         [](CFText* t) {
             AddText(t, "a");
             AddBytes(t, {PAGE_BREAK});
             AddText(t, "b");
             // The expected byte is the same 0x0C as for PAGE_BREAK, so the two kinds of break
             // can't be told apart in the exported body.
             AddBytes(t, {COL_BREAK});
             AddText(t, "c");
         },
         Cat({Chars("a"), {0x0C}, Chars("b"), {0x0C}, Chars("c")})},
        {"hard space and soft hyphen",
         [](CFText* t) {
             AddText(t, "a");
             AddBytes(t, {NO_BREAK_SPACE});
             AddText(t, "b");
             AddBytes(t, {SOFT_HYPHEN});
             AddText(t, "c");
         },
         Cat({Chars("a"), {0xA0}, Chars("b"), {0xAC}, Chars("c")})},
        {"a line break is a hard return",
         [](CFText* t) {
             AddText(t, "a");
             AddBytes(t, {LINE_BREAK});
             AddText(t, "b");
         },
         Cat({Chars("a"), {0x0A}, Chars("b")})},
    });
}

// Characters of the platform code page (Windows ANSI here) as WordPerfect
// characters; the numbers are those of data/wpcharsets.
TEST(WPWriterTest, CharactersOutsideAsciiBecomeWordPerfectCharacters) {
    // An extended character takes four bytes, with the number before the set: 0xE9 becomes C0 29
    // 01 C0, number 41 of set 1. Bytes without an equivalent are replaced one for one, so 0x81 and
    // 0x1F each leave one underscore and no text is dropped.
    ExpectBodies({
        {"ASCII passes as it is, the i included", [](CFText* t) { AddText(t, "fix ~}"); }, Chars("fix ~}")},
        {"0x7F passes as it is", [](CFText* t) { AddBytes(t, {'a', 0x7F}); }, {'a', 0x7F}},
        {"e acute is character 41 of set 1", [](CFText* t) { AddBytes(t, {'C', 'a', 'f', 0xE9}); },
         Cat({Chars("Caf"), Fixed(0xC0, {41, 1}, 4)})},
        {"the euro, not in set 1, is character 72 of set 4",
         [](CFText* t) { AddBytes(t, {'1', 0x80, '2'}); },
         Cat({Chars("1"), Fixed(0xC0, {72, 4}, 4), Chars("2")})},
        {"trade mark and bullet of set 4", [](CFText* t) { AddBytes(t, {0x99, 0x95}); },
         Cat({Fixed(0xC0, {41, 4}, 4), Fixed(0xC0, {3, 4}, 4)})},
        // Set 4 holds it too (56), but the import draws set 4 in a symbol typeface.
        {"the ellipsis is character 221 of set 6", [](CFText* t) { AddBytes(t, {'a', 0x85, 'b'}); },
         Cat({Chars("a"), Fixed(0xC0, {221, 6}, 4), Chars("b")})},
        {"a byte of no set is an underscore", [](CFText* t) { AddBytes(t, {'a', 0x81, 'b', 0x1F, 'c'}); },
         Chars("a_b_c")},
    });
}

TEST(WPWriterTest, SpecialTabsCarryFlagsAndAnAbsolutePosition) {
    struct TabCase {
        CFTab::alignStyle align;
        CFTab::leaderStyle leader;
        // Distance from the column edge. The expected position adds the 1 inch margin and counts
        // 1200 units to the inch: 3 inches gives (1 + 3) * 1200 = 4800, and 0 inches gives 1200.
        int32_t inches;
        uint8_t flags;
        uint16_t position;
    } cases[] = {
        // A right tab with a dot leader 1 inch from the column edge at 1
        // inch (the default margin) is at 2 inches: 2400 units.
        {CFTab::RIGHT, CFTab::DOT, 1, 0x5A, 2400},
        {CFTab::LEFT, CFTab::NONE, 2, 0x02, 3600},
        {CFTab::CENTER, CFTab::HYPH, 0, 0xD2, 1200},
        {CFTab::NUMERIC, CFTab::LINE, 3, 0x52, 4800},
    };
    for (const TabCase& c : cases) {
        wp5export::Document doc;
        doc.Import([&](CFText* t) {
            AddText(t, "x");
            // Host lengths are points with 16 fraction bits, so an inch is 72 * 65536.
            t->Send(QpNew<CFTab>(c.inches * 72 * 65536, c.align, c.leader), CFText::MARK_STARTANDEND);
            AddText(t, "y");
        });
        Bytes tab = {0xC1, c.flags, 0, 0};
        Word(tab, c.position);
        Zeros(tab, 2);
        tab.push_back(0xC1);
        // The cast makes a failure print the flags as a number; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(Hex(doc.ExportBody()), Hex(Cat({Chars("x"), tab, Chars("y")}))) << int(c.flags);
    }
}

TEST(WPWriterTest, CommentIsWrittenInsideItsCodeWithBothLengthWords) {
    wp5export::Document doc;
    doc.Import([](CFText* t) {
        AddText(t, "a");
        t->Send();
        // ASSERT_NE returns from the enclosing function, which here is the lambda. It can be used
        // because the lambda returns void, and on failure the test body still goes on to the
        // comparison below.
        ASSERT_NE(BLACKBOX->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 0), nullptr);
        AddText(BLACKBOX->GetCurrentTextStream(), "note");
        BLACKBOX->EndTextStream();
        AddText(t, "b");
    });
    // 0xD9 0x02, length, the word 5, the byte 5, the text, length, 0x02 0xD9:
    // the length counts from the word 5 to the closing 0xD9.
    Bytes comment = {0xD9, 0x02};
    // 11 = 2 for the word 5, 1 for the byte 5, 4 for "note", 2 for the closing length word and 2
    // for 0x02 0xD9. A longer note raises both length words by the same amount.
    Word(comment, 11);
    Word(comment, 5);
    Append(comment, {5});
    Text(comment, "note");
    Word(comment, 11);
    Append(comment, {0x02, 0xD9});
    EXPECT_EQ(Hex(doc.ExportBody()), Hex(Cat({Chars("a"), comment, Chars("b")})));
}

// The walk over a body stream whose writes the host refuses reports the
// failure, so that the export cannot pass for a success.
TEST(WPWriterTest, AFailedWriteFailsTheWalk) {
    // The cases cover plain text, a single-byte code and a four-byte character, so a lost write
    // has to be noticed for each of these kinds of output.
    struct Failing {
        const char* name;
        Builder build;
    } cases[] = {
        {"text", [](CFText* t) { AddText(t, "lost"); }},
        {"a code", [](CFText* t) { AddBytes(t, {PAGE_BREAK}); }},
        {"an extended character", [](CFText* t) { AddBytes(t, {0xE9}); }},
    };
    for (const Failing& c : cases) {
        wp5export::Document doc;
        doc.Import(c.build);
        // A second host supplies the refusing stream, so the document under test is imported and
        // walked as usual and only the writes to the body fail.
        wp5test::TestHost memory;
        memory.document->failWrites = true;
        doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
            STREAMCALLBACKS* table = static_cast<STREAMCALLBACKS*>(GlobalLock(memory.streamHandle));
            CWPStream failing(table, CWPStream::kModeExport, memory.document);
            ASSERT_EQ(failing.Open(), 0);
            // The session's own body stream is kept here and put back after the walk. `failing` is
            // a local of this lambda, so the state must not still point to it when the lambda
            // returns.
            CWPStream* body = state.state->cpStream;
            state.state->cpStream = &failing;
            CWPWriter writer;
            CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
            ASSERT_NE(main, nullptr);
            // The failure shows in two places, the return value of the walk and the writer's flag.
            // ExportFile below relies on the flag to decide whether to assemble.
            EXPECT_EQ(ExportTextStream(main, &writer, 0), 0) << c.name;
            EXPECT_EQ(writer.cbWriteFailed, 1) << c.name;
            bb.EndTextStreamExport(1);
            state.state->cpStream = body;
            GlobalUnlock(memory.streamHandle);
        });
    }
}

TEST(WPWriterTest, NothingIsWrittenInImportMode) {
    wp5export::Document doc;
    doc.Export([](CFBlackBox&, wp5export::ExportState& state) {
        CWPFixedCode code(0xC3);
        // Prepared while the mode is still export, so the empty body checked at the end comes from
        // the change of mode and not from a code that wasn't ready.
        ASSERT_EQ(code.PrepareWrite(), 1);
        state.state->cMode = CWPState::kModeImport;
        // Both calls return 1 although they write nothing: import mode counts as success, not as a
        // failed write. Only the empty body shows that the bytes were held back.
        EXPECT_EQ(WriteSingleByteCode(0x0A), 1);
        EXPECT_EQ(WriteCheckedCode(&code), 1);
        state.state->cMode = CWPState::kModeExport;
        EXPECT_TRUE(state.Body().empty());
    });
}

TEST(WPWriterTest, WriterStartsWithParagraphChangesPending) {
    CWPWriter writer;
    EXPECT_EQ(writer.cbParagraphPending, 1);
    EXPECT_EQ(writer.cbParaStyleAttributes, 0);
    EXPECT_EQ(writer.cbSuppressText, 0);
    EXPECT_EQ(writer.cNextStyleNumber, 257);
    EXPECT_NE(writer.cpStyleList, nullptr);
    EXPECT_NE(writer.cpCharStyleStack, nullptr);
    // Both fields are first set to the opposite of what SetParagraphPending must leave, so the
    // checks after it can't pass on the constructor's values.
    writer.cbParaStyleAttributes = 1;
    writer.cbParagraphPending = 0;
    writer.SetParagraphPending();
    EXPECT_EQ(writer.cbParagraphPending, 1);
    EXPECT_EQ(writer.cbParaStyleAttributes, 0);
}

TEST(WPWriterTest, SuppressedTextWritesNothing) {
    wp5export::Document doc;
    doc.Export([](CFBlackBox&, wp5export::ExportState& state) {
        CWPWriter writer;
        writer.cbSuppressText = 1;
        // The string holds plain letters and an extended character, so suppression is checked for
        // both.
        WriteCharacters(reinterpret_cast<const unsigned char*>("gone\xE9"), &writer);
        EXPECT_TRUE(state.Body().empty());
        writer.cbSuppressText = 0;
        WriteCharacters(reinterpret_cast<const unsigned char*>("kept"), &writer);
        // The same writer and body are used again. Finding exactly "kept" shows that the
        // suppressed text was dropped for good and not saved up for the next write.
        EXPECT_EQ(Hex(state.Body()), Hex(Chars("kept")));
    });
}

TEST(WPWriterTest, LengthsConvertWithTheSignKept) {
    // A twip is 5/6 of a WordPerfect unit, and halves round away from zero: 3 twips are 2.5 units
    // and give 3, -3 gives -3, while 4 twips are 3.33 and give 3.
    struct LengthCase {
        int32_t twips;
        int32_t wp;
    } cases[] = {{1440, 1200}, {-18, -15}, {18, 15}, {1, 1}, {-1, -1}, {-1440, -1200}, {11, 9}, {4, 3}, {-4, -3},
                 {3, 3}, {-3, -3}};
    for (const LengthCase& c : cases) EXPECT_EQ(TwipsToWPSigned(c.twips), c.wp) << c.twips;
    // The signed conversions invert each other for every 16-bit length.
    for (int32_t wp = INT16_MIN; wp <= INT16_MAX; ++wp) ASSERT_EQ(HostToWPSigned(WPToHostSigned(wp)), wp) << wp;
    // Host units go through whole twips: 0.9 pt is 18 twips.
    EXPECT_EQ(HostToWPSigned(-18 * 65536 / 20), -15);
    EXPECT_EQ(HostToWPSigned(72 * 65536), 1200);
    EXPECT_EQ(WPToHostSigned(1200), 72 * 65536);
    // -5 units are exactly -6 twips. In the next check -3 units are -3.6 twips, which round to -4
    // before the change to host units.
    EXPECT_EQ(WPToHostSigned(-5), -6 * 65536 / 20);
    EXPECT_EQ(WPToHostSigned(-3), -4 * 65536 / 20);
    // Values outside an unsigned word are clamped, not wrapped: -3 becomes 0, and 70000 becomes
    // 65535 where plain truncation would give 4464.
    EXPECT_EQ(WPWord(-3), 0);
    EXPECT_EQ(WPWord(70000), 0xFFFF);
}

// ---- a whole file ---------------------------------------------------------------


std::string ReadText(const std::string& path) {
    // A file that can't be opened reads as an empty string. Binary mode keeps the bytes as they
    // are for the exact comparison.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The writer's steps of the export hook: prefix, the main walk, assembly,
// into a temporary of the host; its bytes.
Bytes ExportFile(wp5export::Document& doc, int16_t* walked, int16_t* assembled) {
    // A failed ASSERT in the lambda leaves only the lambda, so this function then returns an empty
    // file and the results not yet reached keep the caller's values.
    Bytes file;
    doc.Export([&](CFBlackBox& bb, wp5export::ExportState& state) {
        CWPState* s = state.state;
        STREAMCALLBACKS* table = s->cpStreamCallbacks;
        // The session has no output document: a temporary stands in for it.
        delete s->cpOutputStream;
        s->cpOutputStream = QpNew<CWPStream>(table, CWPStream::kModeExport, table->CreateTempStream());
        ASSERT_NE(s->cpOutputStream, nullptr);
        s->cpOutputStream->SetTemporary(1);
        ASSERT_EQ(s->cpOutputStream->Open(), 0);
        ASSERT_EQ(s->cpPacketStream->Open(), 0);
        ASSERT_EQ(WritePrefix(s), 1);
        CWPWriter* writer = QpNew<CWPWriter>();
        ASSERT_NE(writer, nullptr);
        CFText* main = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        ASSERT_NE(main, nullptr);
        *walked = ExportTextStream(main, writer, 0);
        bb.EndTextStreamExport(1);
        // Copied out because the writer is deleted before the assembly, which is skipped when any
        // write was lost.
        const int16_t failed = writer->cbWriteFailed;
        delete writer;
        *assembled = failed ? 0 : AssembleDocument(s);
        file = wp5export::ReadAll(s->cpOutputStream);
    });
    return file;
}

TEST(WPWriterTest, ExportedFileReadsBackInTheIndependentReader) {
    wp5export::Document doc;
    doc.Import([](CFText* t) {
        AddText(t, "First line");
        AddBytes(t, {PARA_END});
        // 0xE9, 0xEF and 0x80 are e acute, i diaeresis and the euro in Windows ANSI; the reader
        // must give them back as UTF-8.
        AddBytes(t, {'C', 'a', 'f', 0xE9, ' ', 'n', 'a', 0xEF, 'v', 'e', ' ', 0x80, '5'});
        AddBytes(t, {TAB});
        AddText(t, "fix");
        AddBytes(t, {PARA_END});
        AddText(t, "Last");
    });
    // Both start at 0, the failure value, so an early exit inside ExportFile can't look like a
    // success.
    int16_t walked = 0;
    int16_t assembled = 0;
    const Bytes file = ExportFile(doc, &walked, &assembled);
    EXPECT_EQ(walked, 1);
    ASSERT_EQ(assembled, 1);
    // Prefix with the document area at 66 after the one empty index block.
    ASSERT_GT(file.size(), 66u);
    // FF and "WPC", then the offset of the document area as four bytes, low byte first: 0x42 is
    // 66.
    EXPECT_EQ(Hex(Bytes(file.begin(), file.begin() + 8)), "FF 57 50 43 42 00 00 00");

    const std::string reader = FindInPath("wpd2text");
    // Without the reader the test ends here as passed, with the checks on the results and the
    // prefix already made.
    if (reader.empty()) {
        std::cout << "wpd2text is not installed: the independent read of the export is skipped\n";
        return;
    }
    qptest::TempDir dir;
    {
        // The inner block closes the stream, so all bytes are in the file before the reader opens
        // it.
        std::ofstream out(dir.file("out.wp"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    // Error output goes into the same file as the text, so the message of a failed run can show
    // what the reader complained about.
    const std::string command = reader + " '" + dir.file("out.wp") + "' > '" + dir.file("out.txt") + "' 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status and not the exit code, hence the two macros.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(dir.file("out.txt"));
    // The literal is split before "5" because a hex escape takes every hex digit that follows, and
    // \xAC5 would be read as one escape.
    EXPECT_EQ(ReadText(dir.file("out.txt")), "First line\nCaf\xC3\xA9 na\xC3\xAFve \xE2\x82\xAC" "5\tfix\nLast\n");
}

}  // namespace
