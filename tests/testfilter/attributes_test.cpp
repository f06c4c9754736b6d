// The attribute actions of the test filter through the real loader and
// host: the formatted document (tests/fixtures/testfilter/formatted.tfs)
// with its canonical dump, its text and the values read back at each run
// and paragraph; each attribute class's action on its own; and the scripts
// the actions refuse.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/testfilter/road_support.h"

namespace {

using qphost::PositionValue;
using qphost::Value;
using roads::BadLine;
using roads::RoadTest;

// The trailing slash is part of the value, so the tests append a bare file name such as
// formatted.tfs or formatted.dump.
const std::string kFixtures = std::string(QP_FIXTURES_DIR) + "/testfilter/";
const std::string kMain = "Text1";  // the main body's content

// Scale of the lengths the host hands back: 65536 units to a point, so fractions stay exact. A
// size of 10.5 is 10 * 65536 + 32768 = 688128. The line spacing multiples use the same scale,
// where 1.25 becomes 81920.
constexpr uint32_t kPoint = 65536;

// The frib of the run with exactly this text, or the number of fribs.
size_t RunAt(const qphost::Host& host, const std::string& text) {
    // Absent content yields 0 and a failed search yields the size of the list. Neither is reported
    // here: the caller passes the result on as an index, and the comparison of the value read
    // there has to expose the miss.
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(kMain);
    if (!fribs) return 0;
    for (size_t i = 0; i < fribs->size(); ++i) {
        // The match is exact and the first one wins, so a run text has to be unique in the
        // document and include its spaces: " bold" is found, "bold" is not. Fribs of other kinds
        // are passed over but still counted, which keeps the index usable with CharacterValue.
        if ((*fribs)[i].kind == qphost::FribKind::Text && (*fribs)[i].text == text) return i;
    }
    return fribs->size();
}

// Renders a value for failure messages only. A string is quoted and other types are printed as a
// decimal number, followed by where the value was found: "Book Serif" local, or 786432 inherited
// for 12 points.
std::string Describe(const std::optional<PositionValue>& v) {
    if (!v) return "nothing";
    std::string s = v->value.type == Value::Type::String ? "\"" + v->value.text + "\""
                                                         : std::to_string(v->value.number);
    return s + (v->local ? " local" : " inherited");
}

// expected: the value the position holds itself; none: it holds none (it
// takes the value from elsewhere, or there is none). A derived value (the
// count of a ruler, whether a paragraph holds a ruler) is never local: only
// its value counts.
void ExpectValue(const std::optional<PositionValue>& got, const std::optional<Value>& expected,
                 const std::string& where, bool derived = false) {
    // The derived flag matters only together with an expected value. With none expected, a derived
    // value takes the last branch like an ordinary one.
    if (expected && derived) {
        // Presence has to be asserted before the next line dereferences got. A failed assertion
        // leaves this helper only, so a caller that loops over a table goes on with its next row.
        ASSERT_TRUE(got) << where;
        EXPECT_EQ(got->value, *expected) << where << ": " << Describe(got);
    } else if (expected) {
        // Having the right value is not enough: one inherited from a style fails here, because the
        // action was meant to set it on the run or paragraph itself.
        ASSERT_TRUE(got && got->local) << where << ": " << Describe(got);
        EXPECT_EQ(got->value, *expected) << where << ": " << Describe(got);
    } else {
        // Passes both when the position has no value and when it has one that is not local, since
        // a reverted attribute may still be supplied by the style.
        EXPECT_FALSE(got && got->local) << where << ": " << Describe(got);
    }
}

// ---- the formatted document --------------------------------------------------------

class FormattedDocument : public RoadTest {
protected:
    // Imports the fixture afresh for each test of this class. A fatal failure here makes the test
    // framework skip the test body, so the tests can read the host without checking the import
    // again.
    void SetUp() override {
        // The base class set-up comes first because this override replaces it; without the call,
        // whatever RoadTest prepares would be absent during the import.
        RoadTest::SetUp();
        const qphost::RoadResult r = host.Import(kFixtures + "formatted.tfs", "testfilter");
        // The message joins the import's error with the first failed check. The emptiness test is
        // needed because front() on an empty vector is undefined.
        ASSERT_TRUE(r.success) << r.error << (r.checkFailures.empty() ? "" : " " + r.checkFailures.front());
    }

    // Built with the fixture object, so before SetUp runs, and destroyed with it: the tests share
    // no document state.
    qphost::Host host{roads::Options()};
};

TEST_F(FormattedDocument, DumpIsTheReviewedOne) {
    const std::string golden = roads::ReadFile(kFixtures + "formatted.dump");
    // An empty golden text stops the test here; otherwise an empty dump would compare equal to it
    // and pass.
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(host.Dump(), golden);
}

TEST_F(FormattedDocument, TextViewHoldsBothParagraphs) {
    // The count and the text check each other: every paragraph closes with a newline in the text
    // view, while the tabs between the phrases stay inside the first paragraph.
    EXPECT_EQ(host.ParagraphCount(kMain), 2u);
    EXPECT_EQ(host.TextView(),
              "Plain and bold words.\tSecond face.\tHidden in red.\tBack to the style.\n"
              "Right aligned, same border and ruler.\n");
}

// One row per value to read back. The path and the property are needed together, as the same
// property number occurs under several paths: 151 is read under both 174 and 152 further down.
struct RunCase {
    const char* run;
    const char* path;
    uint16_t property;
    // Empty means that the run holds no value of its own, which differs from holding zero: the red
    // run holds Word(0) for two of its colour components, whereas the last run holds no colour
    // component at all.
    std::optional<Value> local;
};

TEST_F(FormattedDocument, EachRunReadsBackItsCharacterValues) {
    const Value bookSerif = Value::String("Book Serif"), plainSans = Value::String("Plain Sans");
    // The rows follow the text, so each run is checked for what changed and for what had to
    // survive: " bold" gains the bold value but keeps the face, and " words." loses only the bold.
    // A colour component of 0 to 255 is widened by 257, so that 255 reaches 65535 exactly; 192
    // becomes 49344.
    const RunCase cases[] = {
        {"Plain and", "28", 29, bookSerif},
        {"Plain and", "28", 30, Value::Long(12 * kPoint)},
        {"Plain and", "28", 31, std::nullopt},
        {" bold", "28", 31, Value::Word(1)},
        {" bold", "28", 29, bookSerif},
        {" words.", "28", 31, std::nullopt},  // the bold reverted
        {" words.", "28", 29, bookSerif},
        {"Second face.", "28", 29, plainSans},
        {"Second face.", "28", 30, Value::Long(10 * kPoint)},
        {"Second face.", "463", 444, std::nullopt},
        {"Second face.", "28/53", 77, std::nullopt},
        {"Hidden in red.", "463", 444, Value::Word(1)},
        {"Hidden in red.", "28/53", 80, Value::Word(0)},
        {"Hidden in red.", "28/53", 77, Value::Word(192 * 257)},  // 16-bit components
        {"Hidden in red.", "28/53", 78, Value::Word(0)},
        {"Hidden in red.", "28/53", 79, Value::Word(0)},
        {"Hidden in red.", "28", 29, plainSans},
        // The whole font and the text attributes went back to the style.
        {"Back to the style.", "28", 29, std::nullopt},
        {"Back to the style.", "28", 30, std::nullopt},
        {"Back to the style.", "28/53", 77, std::nullopt},
        {"Back to the style.", "463", 444, std::nullopt},
        {"Right aligned, same border and ruler.", "28", 29, std::nullopt},
    };
    for (const RunCase& c : cases) {
        // Looked up again for each row, so rows can be added or reordered without knowing frib
        // numbers. The tabs are not part of the run texts, because a run is matched by its whole
        // text.
        const size_t frib = RunAt(host, c.run);
        // Names the row in the failure message, for instance "Plain and" 28/29, as the loop itself
        // would not show which row failed.
        const std::string where = std::string("\"") + c.run + "\" " + c.path + "/" + std::to_string(c.property);
        ExpectValue(host.CharacterValue(kMain, frib, c.path, c.property), c.local, where);
    }
}

// Both expectations are plain values, not optional ones, so a row can't say that a paragraph holds
// nothing; such a case belongs in the action table below.
struct ParagraphCase {
    const char* path;
    uint16_t property;
    Value first;
    Value second;
    bool derived = false;
};

// The second paragraph changes its alignment only: everything else is the
// first one's, carried over by the host and held by the paragraph itself.
TEST_F(FormattedDocument, TheSecondParagraphKeepsAllButItsAlignment) {
    // Only the first row differs between the paragraphs. The four border sides have separate
    // paths, 384 to 387, and a common mask under 37/76, where 15 has all four bits set. The width
    // of half a point is 32768.
    const ParagraphCase cases[] = {
        {"146", 146, Value::Word(3), Value::Word(2)},  // centred, then right
        {"118", 115, Value::Long(36 * kPoint), Value::Long(36 * kPoint)},
        {"174", 141, Value::Word(0), Value::Word(0)},  // a multiple ...
        {"174", 151, Value::Long(2 * kPoint), Value::Long(2 * kPoint)},  // ... of two
        {"37/76", 100, Value::Word(15), Value::Word(15)},
        {"37/76/384", 42, Value::Word(20), Value::Word(20)},
        {"37/76/385", 42, Value::Word(20), Value::Word(20)},
        {"37/76/386", 42, Value::Word(20), Value::Word(20)},
        {"37/76/387", 42, Value::Word(20), Value::Word(20)},
        {"37/76/387", 11, Value::Long(kPoint / 2), Value::Long(kPoint / 2)},
        {"152", 151, Value::Word(4), Value::Word(4), true},  // the stops are in the dump
        {"", 93, Value::Word(1), Value::Word(1), true},        // a ruler of its own
    };
    for (const ParagraphCase& c : cases) {
        // The index is the paragraph number in the main body. Unless the row is derived,
        // ExpectValue demands a local value for paragraph 1 too, so a value merely inherited there
        // would fail.
        for (size_t p = 0; p < 2; ++p) {
            const std::string where =
                "paragraph " + std::to_string(p) + " " + c.path + "/" + std::to_string(c.property);
            ExpectValue(host.ParagraphValue(kMain, p, c.path, c.property), p == 0 ? c.first : c.second, where,
                        c.derived);
        }
    }
}

// ---- each action on its own ----------------------------------------------------------

enum class At : uint8_t { Run, Paragraph };

// One short script and the single value to read after it. An action that sets two things gets two
// rows with the same body, as the border style and its default width do.
struct ActionCase {
    // Also becomes the test's name in the suite, so it has to be unique and made of letters and
    // digits.
    const char* name;
    // Must end with a newline, because the closing "end" is appended directly; without it the last
    // action and "end" would merge into one line.
    const char* body;  // the main stream's actions, between start and end
    At at;
    // A fixed position, not a search: in a script with "text a", a changed attribute and "text b",
    // b is frib 1. Paragraph rows count the paragraphs that "code 1" closes.
    size_t index;      // frib or paragraph
    const char* path;
    uint16_t property;
    // Separates switching off from reverting: "font italic off" leaves a local Word(0), while
    // "attr hidden revert" leaves no local value.
    std::optional<Value> local;
    bool derived = false;
};
// The test framework finds this by argument-dependent lookup, so it has to stay in the namespace
// of ActionCase. Without it a failing parameter would be printed as raw bytes, pointers included.
void PrintTo(const ActionCase& c, std::ostream* os) { *os << c.name; }

// The parameter interface is added separately because RoadTest is an ordinary fixture; this keeps
// its helpers, such as Script, available to the parameterised tests.
class ActionTest : public RoadTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ActionTest, ReachesTheHost) {
    const ActionCase& c = GetParam();
    // The body is wrapped so that its actions run while stream 1 is open: "start 1" comes before
    // them and "end" after them. Actions placed before the start have no effect, as a separate
    // test below shows.
    const std::string doc =
        Script("doc.tfs", std::string("[SendNextTextStream]\nstart 1\n") + c.body + "end\nreturn 3\n");
    // A new host for each case, so an attribute left on by one script can't reach the next.
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Import(doc, "testfilter");
    ASSERT_TRUE(r.success) << r.error << (r.checkFailures.empty() ? "" : " " + r.checkFailures.front());
    // The same index means a frib or a paragraph depending on the getter, so the row's At has to
    // agree with its path: character paths are read from runs, paragraph paths from paragraphs.
    const std::optional<PositionValue> got = c.at == At::Run
                                                 ? host.CharacterValue(kMain, c.index, c.path, c.property)
                                                 : host.ParagraphValue(kMain, c.index, c.path, c.property);
    ExpectValue(got, c.local, std::string(c.path) + "/" + std::to_string(c.property), c.derived);
}

// Gives the 32-bit two's complement pattern of a negative length through unsigned wrap-around,
// which the language defines. For 9 points, 0 - 0x90000 is 0xFFF70000, the value expected of
// "indent rest -9".
constexpr uint32_t Negative(uint32_t v) { return 0u - v; }

// Several expected values are computed, not copied from the script. Tightness 110 is held as 10,
// its excess over 100. Left and bottom borders together give the mask 9, two of the four bits in
// 15. A shadow to the left or upwards has a negative offset: bottomleft normal gives -5 points
// under 89, topright 3 gives -3 points under 90. The tab rows count stops: two set, two added and
// one deleted leave 3. "tabs none" still makes a ruler of the paragraph's own, so 93 reads 1,
// where reverting gives 0.
INSTANTIATE_TEST_SUITE_P(
    Attributes, ActionTest,
    ::testing::Values(
        // Character attributes on the run "a" (frib 0) or "b" (frib 1).
        ActionCase{"ItalicOn", "font italic on\ntext a\n", At::Run, 0, "28", 32, Value::Word(1)},
        ActionCase{"ItalicOffIsAValue", "font italic off\ntext a\n", At::Run, 0, "28", 32, Value::Word(0)},
        ActionCase{"DoubleUnderline", "font dblunderline on\ntext a\n", At::Run, 0, "28", 168, Value::Word(1)},
        ActionCase{"AllCapsIsACase", "font allcaps on\ntext a\n", At::Run, 0, "28", 167, Value::Word(2)},
        ActionCase{"Superscript", "font superscript on\ntext a\n", At::Run, 0, "28", 179, Value::Word(1)},
        ActionCase{"Tightness", "font tightness 110\ntext a\n", At::Run, 0, "28", 174, Value::Word(10)},
        ActionCase{"FractionalSize", "font size 10.5\ntext a\n", At::Run, 0, "28", 30,
                   Value::Long(10 * kPoint + kPoint / 2)},
        ActionCase{"SizeAloneReverts", "font face F\nfont size 9\ntext a\nfont size revert\ntext b\n", At::Run, 1,
                   "28", 30, std::nullopt},
        ActionCase{"FaceStaysWhenTheSizeReverts", "font face F\nfont size 9\ntext a\nfont size revert\ntext b\n",
                   At::Run, 1, "28", 29, Value::String("F")},
        ActionCase{"FaceWithEscapes", "font face A\\x42 C\ntext a\n", At::Run, 0, "28", 29, Value::String("AB C")},
        ActionCase{"Background", "font background 0 0 255\ntext a\n", At::Run, 0, "28/99", 79, Value::Word(65535)},
        ActionCase{"TransparentColour", "font color transparent\ntext a\n", At::Run, 0, "28/53", 80,
                   Value::Word(100)},
        ActionCase{"Protected", "attr protected on\ntext a\n", At::Run, 0, "463", 129, Value::Word(1)},
        ActionCase{"NoHyphenation", "attr nohyphen on\ntext a\n", At::Run, 0, "463", 131, Value::Word(1)},
        ActionCase{"HiddenReverts", "attr hidden on\ntext a\nattr hidden revert\ntext b\n", At::Run, 1, "463", 444,
                   std::nullopt},
        ActionCase{"Language", "language 16\ntext a\n", At::Run, 0, "462", 237, Value::Word(0x409)},
        ActionCase{"LanguageReverts", "language 7\ntext a\nlanguage revert\ntext b\n", At::Run, 1, "462", 237,
                   std::nullopt},
        // Paragraph attributes of paragraph 0, or of paragraph 1 after a change.
        ActionCase{"Justify", "align justify\ntext a\ncode 1\n", At::Paragraph, 0, "146", 146, Value::Word(4)},
        ActionCase{"AlignmentReverts", "align center\ntext a\ncode 1\nalign revert\ntext b\ncode 1\n",
                   At::Paragraph, 1, "146", 146, std::nullopt},
        ActionCase{"LeftIndent", "indent left 18\ntext a\ncode 1\n", At::Paragraph, 0, "118", 114,
                   Value::Long(18 * kPoint)},
        ActionCase{"NegativeRestIndent", "indent rest -9\ntext a\ncode 1\n", At::Paragraph, 0, "118", 117,
                   Value::Long(Negative(9 * kPoint))},
        ActionCase{"RightIndent", "indent right 0.25\ntext a\ncode 1\n", At::Paragraph, 0, "118", 16,
                   Value::Long(kPoint / 4)},
        ActionCase{"IndentReverts", "indent left 18\ntext a\ncode 1\nindent revert\ntext b\ncode 1\n",
                   At::Paragraph, 1, "118", 114, std::nullopt},
        ActionCase{"OneAndAHalf", "spacing onehalf\ntext a\ncode 1\n", At::Paragraph, 0, "174", 151,
                   Value::Long(kPoint * 3 / 2)},
        ActionCase{"Multiple", "spacing multiple 1.25\ntext a\ncode 1\n", At::Paragraph, 0, "174", 151,
                   Value::Long(kPoint * 5 / 4)},
        ActionCase{"Leading", "spacing leading 2\ntext a\ncode 1\n", At::Paragraph, 0, "174", 141, Value::Word(1)},
        ActionCase{"LeadingSize", "spacing leading 2\ntext a\ncode 1\n", At::Paragraph, 0, "174", 164,
                   Value::Long(2 * kPoint)},
        ActionCase{"CustomSpacing", "spacing custom 14\ntext a\ncode 1\n", At::Paragraph, 0, "174", 141,
                   Value::Word(2)},
        ActionCase{"SpacingReverts", "spacing double\ntext a\ncode 1\nspacing revert\ntext b\ncode 1\n",
                   At::Paragraph, 1, "174", 151, std::nullopt},
        ActionCase{"SpaceAbove", "paraspacing above 6\ntext a\ncode 1\n", At::Paragraph, 0, "174", 418,
                   Value::Long(6 * kPoint)},
        ActionCase{"SpaceBelowDouble", "paraspacing below double\ntext a\ncode 1\n", At::Paragraph, 0, "174", 420,
                   Value::Long(2 * kPoint)},
        ActionCase{"SpaceAtBreaks", "paraspacing atbreaks on\ntext a\ncode 1\n", At::Paragraph, 0, "174", 177,
                   Value::Word(1)},
        ActionCase{"BorderStyleAndDefaultWidth", "border top double1\ntext a\ncode 1\n", At::Paragraph, 0,
                   "37/76/385", 11, Value::Long(2 * kPoint)},
        ActionCase{"BorderHostStyle", "border top double1\ntext a\ncode 1\n", At::Paragraph, 0, "37/76/385", 42,
                   Value::Word(21)},
        ActionCase{"BorderByNumberWithWidth", "border left 11 1.5\ntext a\ncode 1\n", At::Paragraph, 0,
                   "37/76/384", 11, Value::Long(kPoint * 3 / 2)},
        ActionCase{"BorderSidesSent", "border left solid\nborder bottom solid\ntext a\ncode 1\n", At::Paragraph, 0,
                   "37/76", 100, Value::Word(9)},
        ActionCase{"BorderColour", "border bottom solid\nborder bottom color 0 128 0\ntext a\ncode 1\n",
                   At::Paragraph, 0, "37/76/387/53", 78, Value::Word(128 * 257)},
        ActionCase{"BorderLaterSideKeepsTheFirst",
                   "border top solid\ntext a\ncode 1\nborder bottom dot\ntext b\ncode 1\n", At::Paragraph, 1,
                   "37/76/385", 42, Value::Word(20)},
        ActionCase{"ShadowPlace", "shadow bottomleft normal\ntext a\ncode 1\n", At::Paragraph, 0, "37/82", 89,
                   Value::Long(Negative(5 * kPoint))},
        ActionCase{"ShadowCustomDepth", "shadow topright 3\ntext a\ncode 1\n", At::Paragraph, 0, "37/82", 90,
                   Value::Long(Negative(3 * kPoint))},
        ActionCase{"ShadowOffset", "shadow offset 2 -1\ntext a\ncode 1\n", At::Paragraph, 0, "37/82", 89,
                   Value::Long(2 * kPoint)},
        ActionCase{"ShadowColour", "shadow bottomright deep\nshadow color 255 0 0\ntext a\ncode 1\n",
                   At::Paragraph, 0, "37/82/53", 77, Value::Word(65535)},
        ActionCase{"LineLengthText", "lines length above text\ntext a\ncode 1\n", At::Paragraph, 0, "37", 416,
                   Value::Word(2)},
        ActionCase{"LineLengthOther", "lines length below 12\ntext a\ncode 1\n", At::Paragraph, 0, "37", 176,
                   Value::Long(12 * kPoint)},
        ActionCase{"LineSpace", "lines space left 3\ntext a\ncode 1\n", At::Paragraph, 0, "37", 14,
                   Value::Long(3 * kPoint)},
        ActionCase{"LinesRevert", "border all solid\ntext a\ncode 1\nlines revert\ntext b\ncode 1\n", At::Paragraph,
                   1, "37/76", 100, std::nullopt},
        ActionCase{"TabRuler", "tabs 36 72:right 108:center:dot\ntext a\ncode 1\n", At::Paragraph, 0, "152", 151,
                   Value::Word(3), true},
        ActionCase{"TabsAddedAndDeleted", "tabs 36 72\ntabs add 90:right 100\ntabs delete 36\ntext a\ncode 1\n",
                   At::Paragraph, 0, "152", 151, Value::Word(3), true},
        ActionCase{"NewRulerReplacesTheOld", "tabs 36 72 108\ntext a\ncode 1\ntabs 50\ntext b\ncode 1\n",
                   At::Paragraph, 1, "152", 151, Value::Word(1), true},
        ActionCase{"TabsRevert", "tabs 36\ntext a\ncode 1\ntabs revert\ntext b\ncode 1\n", At::Paragraph, 1, "",
                   93, Value::Word(0), true},
        ActionCase{"EmptyRulerOfItsOwn", "tabs none\ntext a\ncode 1\n", At::Paragraph, 0, "", 93, Value::Word(1),
                   true},
        ActionCase{"PageBreakBefore", "parabreak before on\ntext a\ncode 1\n", At::Paragraph, 0, "414", 241,
                   Value::Word(1)},
        ActionCase{"KeepWithNextOff", "parabreak keepnext off\ntext a\ncode 1\n", At::Paragraph, 0, "414", 246,
                   Value::Word(0)},
        ActionCase{"NextStyle", "parabreak next Body Text\ntext a\ncode 1\n", At::Paragraph, 0, "414", 240,
                   Value::String("Body Text")}),
    [](const ::testing::TestParamInfo<ActionCase>& info) { return info.param.name; });

TEST_F(RoadTest, AttributeActionsWithoutAStreamDoNothing) {
    // The order is the point of this script: the three formatting actions come before "start 1",
    // when there is no stream to receive them. They must neither fail the import nor be saved up
    // and applied to the text that follows.
    const std::string doc = Script("doc.tfs",
                                   "[SendNextTextStream]\nfont bold on\nalign center\ntabs 36\n"
                                   "start 1\ntext a\ncode 1\nend\nreturn 3\n");
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Import(doc, "testfilter");
    ASSERT_TRUE(r.success) << r.error;
    ExpectValue(host.CharacterValue(kMain, 0, "28", 31), std::nullopt, "bold");
    ExpectValue(host.ParagraphValue(kMain, 0, "146", 146), std::nullopt, "alignment");
    // The ruler flag is expected as 0, not as absent, because it is derived: the host reports it
    // even for a paragraph that has no ruler.
    ExpectValue(host.ParagraphValue(kMain, 0, "", 93), Value::Word(0), "ruler", true);
}

// ---- refused scripts --------------------------------------------------------------------

class BadAttributeTest : public RoadTest, public ::testing::WithParamInterface<BadLine> {};

// The bad line is line 4 of the script; IsMyFile refuses it with 5 and
// names that line.
TEST_P(BadAttributeTest, RefusedAtIsMyFile) { ExpectRefusedAtLine4(GetParam().line); }

// Builds one tabs line with n different, rising stops: ManyStops(3) is "tabs 10 20 30". Different
// positions matter, since the tests need the number of stops to be exactly n. The line has no
// newline, so a caller that embeds it in a script adds one.
std::string ManyStops(int n) {
    std::string line = "tabs";
    for (int i = 1; i <= n; ++i) line += " " + std::to_string(i * 10);
    return line;
}

// Most rows sit next to a form accepted above, so they mark where the limit lies: component 256
// against 255, "lines length right 12" against "below 12", 23 stops against 22. Keywords are
// case-sensitive, and a surplus word is refused as firmly as an absent one. Reverting is not
// general either: "align revert" is valid, "parabreak before revert" is not.
INSTANTIATE_TEST_SUITE_P(
    Attributes, BadAttributeTest,
    ::testing::Values(BadLine{"NoPart", "font"}, BadLine{"UnknownFontPart", "font heavy on"},
                      BadLine{"NotASwitch", "font bold maybe"}, BadLine{"SwitchMissing", "attr hidden"},
                      BadLine{"UpperCase", "font Bold on"}, BadLine{"TrailingWord", "font revert now"},
                      BadLine{"FaceWithoutName", "font face"}, BadLine{"ZeroSize", "font size 0"},
                      BadLine{"SizeWithUnit", "font size 12pt"}, BadLine{"FiveDecimals", "indent left 1.00001"},
                      BadLine{"LengthTooLong", "indent left 123456"}, BadLine{"BareFraction", "indent left .5"},
                      BadLine{"ComponentTooLarge", "font color 256 0 0"}, BadLine{"TwoComponents", "font color 1 2"},
                      BadLine{"UnknownAlignment", "align middle"}, BadLine{"IndentWithoutLength", "indent first"},
                      BadLine{"UnknownIndent", "indent top 3"}, BadLine{"ZeroMultiple", "spacing multiple 0"},
                      BadLine{"UnknownLanguage", "language 31"}, BadLine{"SpacingWithoutValue", "paraspacing above"},
                      BadLine{"UnknownSide", "border middle solid"}, BadLine{"UnknownStyle", "border all zigzag"},
                      BadLine{"StyleOutOfRange", "border all 31"}, BadLine{"ShadowWithoutDepth", "shadow bottomright"},
                      BadLine{"RightLineOfALength", "lines length right 12"},
                      BadLine{"NoStops", "tabs"}, BadLine{"UnknownTabAlignment", "tabs 10:up"},
                      BadLine{"UnknownLeader", "tabs 10:left:stars"}, BadLine{"FourFields", "tabs 10:left:dot:x"},
                      BadLine{"TwentyThreeStops", ManyStops(23)}, BadLine{"DeleteNothing", "tabs delete"},
                      BadLine{"BreakDoesNotRevert", "parabreak before revert"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return info.param.name; });

// The accepted side of the limit that TwentyThreeStops tests from above. If the maximum changes,
// both tests have to move together.
TEST_F(RoadTest, TwentyTwoStopsAreARuler) {
    const std::string doc =
        Script("doc.tfs", "[SendNextTextStream]\nstart 1\n" + ManyStops(22) + "\ntext a\ncode 1\nend\nreturn 3\n");
    qphost::Host host(roads::Options());
    const qphost::RoadResult r = host.Import(doc, "testfilter");
    ASSERT_TRUE(r.success) << r.error;
    // Reading back the count of 22 shows that the stops all arrived; a successful import alone
    // would not reveal a ruler cut short.
    ExpectValue(host.ParagraphValue(kMain, 0, "152", 151), Value::Word(22), "ruler", true);
}

}  // namespace
