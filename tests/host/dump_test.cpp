// The canonical dump (one golden file per behaviour, tests/fixtures/host)
// and the plain-text view.
#include <iconv.h>

#include <fstream>
#include <sstream>

#include "host/model/text_view.h"
#include "tests/host/model_fixture.h"

namespace {

using modeltest::kPt;
using modeltest::L;
using modeltest::S;
using modeltest::W;
using qphost::Value;

// Reads the whole file in binary, so line ends are compared as they are. A file that cannot be
// opened gives an empty string: a missing golden file shows as a mismatch, not as an error of its
// own.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(QP_FIXTURES_DIR) + "/host/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DumpTest : public modeltest::ModelTest {
protected:
    void ExpectGolden(const std::string& name) {
        // The dump is printed in full on a mismatch, so that it can be compared with the golden
        // file or, after an intended change, replace it.
        const std::string dump = store.Dump();
        EXPECT_EQ(dump, Golden(name)) << "the dump is:\n" << dump;
    }
};

TEST_F(DumpTest, TheObjectTree) {
    // Each number given to Objects opens one selection level and each Select opens one more,
    // however many arguments it has. Deselect must close as many: two here, three for the next
    // group.
    Objects({2, 210});
    // The quotes inside the value make the golden file fix how the dump writes a quote within
    // quoted text.
    Set(162, S("Report \"Q3\""));
    // 0x10000 is one more than a 16-bit word can hold, so the value has to be a long.
    Set(211, L(0x10000));
    Set(999, W(1));
    Run(69, {W(250), W(1), W(3)});
    Run(47, {S("macro")});
    Deselect(2);
    Objects({522, 84});
    Select({W(6), W(24), W(3)});
    Set(12, L(20 * kPt));
    Run(45, {W(0), W(0), W(1), W(2)});
    Deselect(3);
    Run(187, {W(6), S("Page")});
    Objects({1});
    Get(84);
    Get(77);
    Deselect();
    ExpectGolden("objects.dump");
}

TEST_F(DumpTest, RunsAndTheirCharacterState) {
    Objects({522, 84});
    // The style is created first, because the selection below and the later Set(39) refer to it by
    // name.
    Run(21, {W(9), S("Strong"), W(39)});
    Select({W(9), S("Strong")});
    Select({W(28), W(1)});
    Set(31, W(1));
    // Property 30 is set twice in this test: 14 points in the style here, and 9 points directly on
    // the text further down.
    Set(30, L(14 * kPt));
    Deselect(4);
    OpenText();
    Text("plain ");
    Set(39, S("Strong"));
    // The three pieces of text differ in state: the first has no style, this one has the style
    // alone, and the last has the style with direct settings on top, since nothing takes the style
    // off again.
    Text("strong ");
    Select({W(28), W(1)});
    Set(30, L(9 * kPt));
    Objects({53});
    Set(80, W(0));
    Set(77, W(0xFFFF));
    Deselect(2);
    Select({W(462)});
    Set(237, W(1033));
    Deselect();
    Text("small red");
    Para();
    CloseText();
    // A refused call would otherwise show only as a puzzling difference in the dump. failures[0]
    // is read only when the assertion fails, and then the list has an entry.
    ASSERT_TRUE(failures.empty()) << failures[0];
    ExpectGolden("runs.dump");
}

TEST_F(DumpTest, ParagraphsAndTheirObjects) {
    OpenText();
    Set(9, S("Body"));
    // Three levels are opened together but closed one by one, because property 100 belongs to 76
    // and call 74 to 37.
    Objects({37, 76, 387});
    Set(42, W(21));
    Set(11, L(kPt));
    Deselect();
    Set(100, W(8));
    Deselect();
    // The arguments are pairs of a number and its value: four pairs with a long, then three with a
    // word.
    Run(74, {W(15), L(0), W(17), L(0), W(14), L(0), W(16), L(0), W(416), W(3), W(419), W(3),
             W(472), W(3)});
    Deselect();
    Select({W(152)});
    Run(5, {L(36 * kPt), W(0), W(2), W(0), W(0)});
    Deselect();
    Text("ruled");
    Para();
    // The second paragraph carries on with the settings of the first. Reverting 37 takes back only
    // what was set there; the tabs set under 152 stay.
    Select({W(37)});
    Revert(0);
    Deselect();
    Text("unruled, same tabs");
    CloseText();
    ASSERT_TRUE(failures.empty()) << failures[0];
    ExpectGolden("paragraphs.dump");
}

TEST_F(DumpTest, ItemsInTheText) {
    // The name of the text is kept for the read cursor, which is set after the text is closed.
    const std::string text = OpenText();
    Text("a");
    Run(48);
    Run(48, {L(72 * kPt), W(3), W(2), W(0), W(0)});
    Run(64);
    Run(59, {W(37)});
    Run(59, {W(34), W(7)});
    Run(68, {W(309), S(""), W(231)});
    Text("marked");
    Run(68, {W(309), S("Mark1"), W(409)});
    // The two bytes are one UTF-16 unit, low byte first: AC 20 is U+20AC.
    Run(5, {S(std::string("\xAC\x20", 2)), W(0), W(0)});
    Run(152, {W(1), S(""), S(""), W(0), W(0), W(0)});
    Run(55, {S("Table1")});
    Select({W(28), W(1)});
    Run(77, {W(1)});
    Deselect();
    Para();
    CloseText();
    store.SetReadCursor(text, 2);
    ASSERT_TRUE(failures.empty()) << failures[0];
    ExpectGolden("items.dump");
}

TEST_F(DumpTest, TheTextView) {
    // Names are numbered in order of creation, so the order of these calls decides which names the
    // selections below must use.
    Run(21, {W(18)});
    Run(21, {W(18)});  // Text2, the main body
    Run(187, {W(106), S("Text2")});
    Run(21, {W(429)});      // Table1
    Run(21, {W(6), W(17)});  // Note1, with its text Text3
    // These two levels stay open to the end of the test; the last Deselect(4) closes them together
    // with the note's two.
    Objects({522, 84});
    Select({W(18), S("Text1")});
    Text("not shown");
    Deselect();
    Select({W(18), S("Text2")});
    // In code page 1252 these bytes are an e with acute, the two curly quotes and the euro sign.
    // The q ends the escape before it, as it is no hex digit.
    Text("Caf\xE9 \x93quoted\x94 \x80");
    // This call comes out as a no-break space, and Run(48) below as a tab.
    Run(64);
    Text("5");
    Run(48);
    Text("end");
    Para();
    Para();  // an empty paragraph is an empty line
    Text("line");
    Run(59, {W(37)});
    Text("break");
    // This call and the next add one newline between them, the one before the low quote.
    Run(59, {W(7)});
    Run(59, {W(38)});
    // 1E 20, low byte first, is U+201E, the low quote expected on a line of its own.
    Run(5, {S(std::string("\x1E\x20", 2)), W(0), W(0)});
    Run(55, {S("Table1")});  // a table: a line per row, cells tab-separated
    Text("after");
    Run(55, {S("Note1")});  // a note: after the main body
    Deselect();
    // The table and the note, as layouts with contents.
    for (auto cell : {std::pair<int, const char*>{0, "a1"}, {1, "b1"}, {2, "a2"}}) {
        Select({W(6), S("Table1")});
        // The index is split into row and column for a table two cells wide: 2 gives row 1, column
        // 0. Index 3 is never filled, so the last row is expected as "a2", a tab and nothing more.
        Select({W(6), W(25), W(static_cast<uint16_t>(cell.first / 2)),
                W(static_cast<uint16_t>(cell.first % 2))});
        Select({W(106)});
        Text(cell.second);
        if (cell.first == 0) {
            // A paragraph end inside a cell becomes a space in the view, giving "a1 more", so that
            // a row stays on one line.
            Para();
            Text("more");
        }
        Deselect(3);
    }
    Select({W(17), S("Note1")});
    Select({W(18)});
    Text("the note");
    Deselect(4);
    ASSERT_TRUE(failures.empty()) << failures[0];
    EXPECT_EQ(store.TextView(),
              "Caf\u00E9 \u201Cquoted\u201D \u20AC\u00A05\tend\n"
              "\n"
              "line\nbreak\n\u201E\n"
              "a1 more\tb1\n"
              "a2\t\n"
              "after\n"
              "the note\n");
}

// A document with named objects: styles, a page layout with facing pages,
// its header and left footer, a picture frame with a bookmark, a comment
// note, a bullet definition, a user field; the dump's registry and the text
// view's notes, headers and footers.
class NamedDumpTest : public DumpTest {
protected:
    // Returns the name the store gave the new object, or an empty string if there was no answer;
    // the cause then shows in the check of failures at the end of SetUp.
    std::string Create(std::vector<Value> args) {
        Run(21, std::move(args));
        return responses.empty() ? std::string() : responses[0].text;
    }
    void Write(const std::string& content, const std::string& text) {
        Objects({522, 84});
        Select({W(18), S(content)});
        Text(text);
        Para();
        Deselect(3);
    }
    void SetUp() override {
        // These three levels stay open while the objects are made and filled in, until the
        // Deselect(3) before the user field; every Select in between is closed again.
        Objects({522, 84, 84});
        Create({W(9), S("Heading"), W(35)});
        Create({W(9), S("Strong"), W(39)});
        const std::string layout = Create({W(6), W(7)});   // Layout1
        const std::string head = Create({W(18)});          // Text1
        const std::string foot = Create({W(18)});          // Text2
        const std::string body = Create({W(18)});          // Text3
        const std::string picture = Create({W(150)});      // Graphic1
        const std::string frame = Create({W(6), W(8)});    // Frame1
        note = Create({W(6), W(17)});                      // Note1, Text4
        const std::string bullet = Create({W(491)});       // Bullet1, Text5
        Select({W(6), S(layout)});
        Set(106, S(body));
        Set(127, W(1));
        Set(107, W(1));
        Select({W(107)});
        Set(15, L(18 * kPt));
        Set(106, S(head));
        Deselect();
        Select({W(14)});
        Set(108, W(1));
        Select({W(108)});
        Set(106, S(foot));
        Deselect(2);
        Run(7, {S(frame)});
        Deselect();
        Select({W(150), S(picture)});
        Set(375, S(".bmp"));
        Run(13, {S("logo.bmp"), L(0), L(512), S(""), L(0), L(0)});
        Run(102);
        Deselect();
        Select({W(6), S(frame)});
        Set(106, S(picture));
        Run(68, {W(309)});
        // The mark's name is taken before the next call replaces the responses; the bookmark Logo
        // is then tied to it.
        const std::string frameMark = responses.at(0).text;
        Select({W(313)});
        Run(7, {S("Logo"), S(frameMark)});
        Deselect(2);
        Select({W(6), W(25), W(0), W(0)});
        Run(68, {W(309)});
        Deselect();
        Select({W(17), S(note)});
        Set(51, S("JD"));
        Deselect();
        Select({W(491), S(bullet)});
        Select({W(18)});
        Text("1.");
        Deselect(2);
        Deselect(3);
        Objects({2, 210, 643});
        Run(7, {S("Author"), S("Jane"), W(0)});
        Deselect(3);
        Run(187, {W(106), S(body)});
        Run(187, {W(6), S(layout)});
        Objects({522, 84});
        Select({W(18), S(body)});
        Text("Body");
        Run(55, {S(note)});
        Para();
        Deselect(3);
        Write(head, "Head");
        Write(foot, "Foot");
        // The note's text was made along with the note, so Create never returned its name: it is
        // the fourth text, after the three made before it.
        Write("Text4", "note text");
        // A fatal failure in SetUp keeps gtest from running the test body on a half-built
        // document.
        ASSERT_TRUE(failures.empty()) << failures[0];
    }
    std::string note;
};

TEST_F(NamedDumpTest, TheRegistryOfNames) { ExpectGolden("named.dump"); }

TEST_F(NamedDumpTest, TheTextViewShowsNotesHeadersAndFooters) {
    // The note follows the body text that refers to it, then come header and footer. The bullet's
    // "1." and the field's "Jane" stay out of the view.
    EXPECT_EQ(store.TextView(), "Body\nnote text\nHead\nFoot\n");
}

// The code page against iconv's: every byte iconv converts is converted the
// same; the ones it refuses are the five undefined ones.
TEST(AnsiToUtf8, AgreesWithIconv) {
    iconv_t cd = iconv_open("UTF-8", "CP1252");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int refused = 0;
    for (int b = 1; b < 256; ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* inp = in;
        char* outp = out;
        size_t inLeft = 1, outLeft = sizeof out;
        // A call without buffers puts the converter back into its initial state, so that no byte
        // depends on the one before.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const std::string ours = qphost::AnsiToUtf8(std::string(1, static_cast<char>(b)));
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1)) {
            ++refused;
            // These three bytes are U+FFFD, the replacement character, in UTF-8.
            EXPECT_EQ(ours, "\xEF\xBF\xBD") << b;
        } else {
            // iconv lowers outLeft by what it wrote: the euro sign takes three bytes, leaving 5 of
            // 8, so three are compared.
            EXPECT_EQ(ours, std::string(out, sizeof out - outLeft)) << b;
        }
    }
    iconv_close(cd);
    // The count is checked as well, because the loop alone would accept any number of refusals.
    EXPECT_EQ(refused, 5);
}

}  // namespace
