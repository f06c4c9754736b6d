// The object actions of the test filter (SCRIPT.md, "Object actions")
// through the real loader and host: what the objects document
// (tests/fixtures/testfilter/objects.tfs) leaves in the host's store, the
// actions that set a style's members instead of the stream's, the bullet
// names, where nothing sends, and the scripts the actions refuse.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/testfilter/road_support.h"

namespace {

using qphost::Value;
using roads::BadLine;
using roads::RoadTest;

// The trailing slash lets a test append a bare file name, as SetUp below does with objects.tfs.
const std::string kFixtures = std::string(QP_FIXTURES_DIR) + "/testfilter/";

constexpr uint32_t kPoint = 65536;

// Text for a failed assertion: the road's error and, when there is one, the first check failure.
// The empty test must stay, since front() on an empty vector is undefined.
std::string Failure(const qphost::RoadResult& r) {
    return r.error + (r.checkFailures.empty() ? "" : " " + r.checkFailures.front());
}

// The one store path that ends with suffix (after a '/' or whole), or "".
std::string PathEndingWith(const qphost::Host& host, const std::string& suffix) {
    std::string found;
    for (const std::string& path : host.Paths()) {
        // The size test comes first because path.size() - suffix.size() is unsigned and would wrap
        // for a path shorter than the suffix.
        if (path.size() < suffix.size() || path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // The match must begin at a path component: "9:Heading" is not found in a path ending
        // "/19:Heading". A path equal to the suffix has no character before it and skips this
        // test.
        if (path.size() > suffix.size() && path[path.size() - suffix.size() - 1] != '/') continue;
        // An ambiguous suffix returns a text that is not empty, so a test that expects "" for an
        // absent object fails on it too, and the message shows which suffix was ambiguous.
        if (!found.empty()) return "(more than one " + suffix + ")";
        found = path;
    }
    return found;
}

// Used in failure messages. Types other than String are printed through number, so a Word and a
// Long of the same number read alike here.
std::string Describe(const Value* v) {
    if (!v) return "nothing";
    return v->type == Value::Type::String ? "\"" + v->text + "\"" : std::to_string(v->number);
}

// The main body's content: the one the root of kind 106 names.
std::string MainContent(const qphost::Host& host) {
    // The first root of that kind wins. Without one the result is an empty name, which some
    // callers assert against before they use it.
    for (const qphost::RootEntry& root : host.Roots()) {
        if (root.kind == 106) return root.name;
    }
    return std::string();
}

// ---- the objects document ---------------------------------------------------------

class ObjectsDocument : public RoadTest {
protected:
    // The base SetUp goes first: it sets the trace variable and clears TESTFILTER_SCRIPT, both of
    // which have to be settled before the import runs. GoogleTest builds a new fixture for each
    // test, so the document is imported afresh each time and no test sees another's changes. A
    // fatal failure here keeps the test body from running.
    void SetUp() override {
        RoadTest::SetUp();
        const qphost::RoadResult r = host.Import(kFixtures + "objects.tfs", "testfilter");
        ASSERT_TRUE(r.success) << Failure(r);
    }

    // Constructed with the fixture, so it exists before SetUp sets the environment variables.
    qphost::Host host{roads::Options()};
};

// One expected property. The field what also becomes the test's name suffix, so it must be unique
// in the list and hold only letters, digits or underscores. The path goes through PathEndingWith,
// so it needs just enough trailing components to match a single stored path.
struct StoreCase {
    const char* what;
    const char* path;  // the end of the store path
    uint16_t property;
    Value value;
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter; it must stay in
// the same namespace as StoreCase.
void PrintTo(const StoreCase& c, std::ostream* os) { *os << c.what; }

class ObjectsInTheStore : public ObjectsDocument, public ::testing::WithParamInterface<StoreCase> {};

// The steps narrow a failure down: no such object, object without the property, or property with
// another value. The null check has to be fatal because the comparison dereferences v.
TEST_P(ObjectsInTheStore, ActionLeftItsValue) {
    const StoreCase& c = GetParam();
    const std::string path = PathEndingWith(host, c.path);
    ASSERT_FALSE(path.empty()) << "no path ending with " << c.path;
    const Value* v = host.Property(path, c.property);
    ASSERT_NE(v, nullptr) << path << " " << c.property;
    EXPECT_EQ(*v, c.value) << path << " " << c.property << ": " << Describe(v);
}

// Paths match at their end, so "9:Heading" names the style itself and "9:Heading/28" a part below
// it, without the two being ambiguous. The border cases split a margin by percentage: position 75
// of 12 pt gives 9 pt outside and 3 pt inside. For Frame1, position 25 puts 3 pt outside on each
// side, so the width is 144 - 2 * 3 = 138 pt.
INSTANTIATE_TEST_SUITE_P(
    Objects, ObjectsInTheStore,
    ::testing::Values(
        StoreCase{"StyleDescription", "9:Heading", 162, Value::String("Main headings")},
        StoreCase{"StyleFace", "9:Heading/28", 29, Value::String("Book Serif")},
        StoreCase{"StyleSize", "9:Heading/28", 30, Value::Long(14 * kPoint)},
        StoreCase{"StyleBold", "9:Heading/28", 31, Value::Word(1)},
        StoreCase{"StyleAlignment", "9:Heading/146", 146, Value::Word(3)},
        StoreCase{"StyleOutlineLevel", "9:Heading/432", 113, Value::Word(1)},
        StoreCase{"CharacterStyleItalic", "9:Emphasis/28", 32, Value::Word(1)},
        StoreCase{"CharacterStyleSize", "9:Emphasis/28", 30, Value::Long(11 * kPoint)},
        StoreCase{"PageStyleWidth", "6:Two Columns", 11, Value::Long(39010304)},
        StoreCase{"PageStyleTopMargin", "6:Two Columns", 15, Value::Long(36 * kPoint)},
        StoreCase{"PageStyleColumns", "6:Two Columns", 86, Value::Word(2)},
        StoreCase{"PageStyleGutter", "6:Two Columns/43(1)", 68, Value::Long(24 * kPoint)},
        StoreCase{"FrameStyleColumns", "6:Sidebar", 86, Value::Word(2)},
        // Border position 75: three quarters of the 12 pt margin outside.
        StoreCase{"FrameStyleOuterMargin", "6:Sidebar", 63, Value::Long(9 * kPoint)},
        StoreCase{"FrameStyleInnerMargin", "6:Sidebar", 14, Value::Long(3 * kPoint)},
        StoreCase{"PageLayoutLeftMargin", "6:Layout1", 14, Value::Long(72 * kPoint)},
        StoreCase{"PageLayoutTopMargin", "6:Layout1", 15, Value::Long(54 * kPoint)},
        // Border position 25 at a 54 pt top margin: 54 - 54 / 4.
        StoreCase{"PageLayoutBorderOffset", "6:Layout1", 484, Value::Long(2654208)},
        StoreCase{"PageLayoutHeader", "6:Layout1", 107, Value::Word(1)},
        StoreCase{"FrameAnchored", "6:Frame1", 141, Value::Word(4)},
        // The width inside the border: 144 pt less the outer parts.
        StoreCase{"FrameWidth", "6:Frame1", 11, Value::Long(138 * kPoint)},
        // Border position 25: a quarter of the 12 pt margin outside.
        StoreCase{"FrameOuterMargin", "6:Frame1", 63, Value::Long(3 * kPoint)},
        StoreCase{"NoteInitials", "17:Note1", 51, Value::String("JW")},
        StoreCase{"NoteDate", "17:Note1", 198, Value::Long(20240101)},
        StoreCase{"Description", "2/210", 162, Value::String("A round trip")},
        StoreCase{"Keywords", "2/210", 197, Value::String("test, export")},
        StoreCase{"UserField", "604:Author", 106, Value::String("Jo Writer")},
        StoreCase{"FootnoteStart", "451/445", 231, Value::Word(5)},
        // RESET_PAGE goes to the host as 1.
        StoreCase{"FootnoteReset", "451/445", 234, Value::Word(1)},
        StoreCase{"FootnoteBracket", "451/445", 241, Value::String("(")}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.what; });

// Comparing the whole list also catches a surplus root: the kept styles "Two Columns" and
// "Sidebar" are in the store under the same kind, 6, but must not appear among the roots.
TEST_F(ObjectsDocument, ActivatedPageLayoutIsTheRoot) {
    std::vector<std::string> layouts;
    for (const qphost::RootEntry& root : host.Roots()) {
        if (root.kind == 6) layouts.push_back(root.name);
    }
    EXPECT_EQ(layouts, std::vector<std::string>{"Layout1"});
}

TEST_F(ObjectsDocument, StylesAppliedAtTheirPositions) {
    const std::string body = MainContent(host);
    ASSERT_FALSE(body.empty());
    const std::optional<qphost::PositionValue> heading = host.ParagraphValue(body, 0, "", 9);
    // The optional is tested before it is dereferenced.
    ASSERT_TRUE(heading && heading->local);
    EXPECT_EQ(heading->value, Value::String("Heading"));
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(body);
    ASSERT_NE(fribs, nullptr);
    // The size serves as "not found", being one past the last valid index. The text looked for
    // starts with a blank, which belongs to the styled run.
    size_t emphasised = fribs->size();
    for (size_t i = 0; i < fribs->size(); ++i) {
        if ((*fribs)[i].kind == qphost::FribKind::Text && (*fribs)[i].text == " emphasised") emphasised = i;
    }
    const std::optional<qphost::PositionValue> style = host.CharacterValue(body, emphasised, "", 39);
    ASSERT_TRUE(style && style->local);
    EXPECT_EQ(style->value, Value::String("Emphasis"));
}

// The mark words are compared as one ordered list, so a missing, repeated or swapped mark fails
// the test.
TEST_F(ObjectsDocument, BookmarkIsOneStartAndOneEnd) {
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(MainContent(host));
    ASSERT_NE(fribs, nullptr);
    std::vector<std::vector<uint32_t>> marks;
    for (const qphost::Frib& f : *fribs) {
        if (f.kind == qphost::FribKind::Mark) marks.push_back(f.words);
    }
    EXPECT_EQ(marks, (std::vector<std::vector<uint32_t>>{{309, 231}, {309, 409}}));
}

// Paragraphs count from 0, so index 3 is the fourth. Bullet name and outline level are read from
// that same paragraph. "Bullet1" is also what the HostAssigned case below gets for a definition
// without keep.
TEST_F(ObjectsDocument, BulletParagraphUsesTheHostsDefinition) {
    const std::string body = MainContent(host);
    const std::optional<qphost::PositionValue> bullet = host.ParagraphValue(body, 3, "355", 29);
    ASSERT_TRUE(bullet && bullet->local);
    EXPECT_EQ(bullet->value, Value::String("Bullet1"));
    const std::optional<qphost::PositionValue> level = host.ParagraphValue(body, 3, "432", 113);
    ASSERT_TRUE(level && level->local);
    EXPECT_EQ(level->value, Value::Word(2));
}

// ---- single behaviours -----------------------------------------------------------

class ObjectAction : public RoadTest {
protected:
    // Runs body as a script on the fixture's host. The body must end with a newline, or its last
    // line would run into the "return 3" appended here. A second call overwrites doc.tfs and
    // imports into the same host. The assertion returns from this helper alone, so the calling
    // test continues after a failed import.
    void Import(const std::string& body) {
        const qphost::RoadResult r = host.Import(Script("doc.tfs", "[SendNextTextStream]\n" + body + "return 3\n"),
                                                 "testfilter");
        ASSERT_TRUE(r.success) << Failure(r);
    }

    qphost::Host host{roads::Options()};
};

// The font and align actions between "style paragraph" and "style end" must land in the style and
// leave the stream alone. Hence the two negative checks on the body at position 0, followed by the
// positive ones on the Quote style. The two text actions carry no blank, so they join as
// "beforeafter".
TEST_F(ObjectAction, StyleDefinitionTakesTheAttributeActions) {
    Import("start 1\ntext before\nstyle paragraph Quote\nfont bold on\nalign right\nstyle end\ntext after\ncode 1\nend\n");
    const std::string body = MainContent(host);
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(body);
    ASSERT_TRUE(fribs && !fribs->empty());
    EXPECT_EQ((*fribs)[0].text, "beforeafter") << "one run: the definition flushed nothing";
    const std::optional<qphost::PositionValue> bold = host.CharacterValue(body, 0, "28", 31);
    // Passes both when there is no value at all and when there is one that is not local.
    EXPECT_FALSE(bold && bold->local);
    const std::optional<qphost::PositionValue> align = host.ParagraphValue(body, 0, "146", 146);
    EXPECT_FALSE(align && align->local);
    const Value* styleBold = host.Property(PathEndingWith(host, "9:Quote/28"), 31);
    ASSERT_NE(styleBold, nullptr);
    EXPECT_EQ(*styleBold, Value::Word(1));
    const Value* styleAlign = host.Property(PathEndingWith(host, "9:Quote/146"), 146);
    ASSERT_NE(styleAlign, nullptr);
    EXPECT_EQ(*styleAlign, Value::Word(2));
}

TEST_F(ObjectAction, CharacterStyleIgnoresParagraphActions) {
    Import("style character Small\nfont size 8\nalign center\nindent left 12\nstyle end\n");
    // Finding the font size proves that the style arrived, so the missing paths below mean that
    // the paragraph actions were ignored and not that the whole style is absent.
    EXPECT_NE(host.Property(PathEndingWith(host, "9:Small/28"), 30), nullptr);
    EXPECT_EQ(PathEndingWith(host, "9:Small/146"), "");
    EXPECT_EQ(PathEndingWith(host, "9:Small/118"), "");
}

TEST_F(ObjectAction, DroppedStyleNeverReachesTheHost) {
    Import("style paragraph Draft\nfont bold on\nstyle drop\n");
    EXPECT_EQ(PathEndingWith(host, "9:Draft"), "");
    // Checked separately because a suffix ending in "9:Draft" does not match the paths below the
    // style.
    EXPECT_EQ(PathEndingWith(host, "9:Draft/28"), "");
}

// The field define is a complete script line without its newline; expected is the bullet name the
// paragraph should then carry. The name becomes the test's suffix.
struct BulletCase {
    const char* name;
    const char* define;
    const char* expected;
};
void PrintTo(const BulletCase& c, std::ostream* os) { *os << c.name; }

// Inherits Import and host from ObjectAction, and adds the parameter.
class BulletName : public ObjectAction, public ::testing::WithParamInterface<BulletCase> {};

TEST_P(BulletName, ParagraphUsesTheDefinitionsName) {
    Import(std::string("start 1\n") + GetParam().define + "\ntext item\ncode 1\nend\n");
    const std::string body = MainContent(host);
    const std::optional<qphost::PositionValue> bullet = host.ParagraphValue(body, 0, "355", 29);
    ASSERT_TRUE(bullet && bullet->local);
    EXPECT_EQ(bullet->value, Value::String(GetParam().expected));
}

// Without keep, the name Dot from the script gives way to "Bullet1". In the last case the script
// holds \x20 (the C++ literal doubles the backslash), which puts a blank into the name without
// ending the word there, so "o" remains the bullet text.
INSTANTIATE_TEST_SUITE_P(Objects, BulletName,
                         ::testing::Values(BulletCase{"HostAssigned", "bullet define Dot -", "Bullet1"},
                                           BulletCase{"Kept", "bullet define keep Dot -", "Dot"},
                                           BulletCase{"KeptWithABlank", "bullet define keep Big\\x20dot o", "Big dot"}),
                         [](const ::testing::TestParamInfo<BulletCase>& info) { return info.param.name; });

// The script's bullet text is an asterisk, a blank and \x2a, the escape for another asterisk, so
// the stored text must be "* *". The test does not know the name of the content that holds it, so
// it searches all contents by their first text.
TEST_F(ObjectAction, BulletTextGoesIntoTheDefinition) {
    Import("start 1\nbullet define keep Star * \\x2a\ntext item\ncode 1\nend\n");
    std::string content;
    for (const std::string& name : host.ContentNames()) {
        const std::vector<qphost::Frib>* fribs = host.ContentFribs(name);
        if (fribs && !fribs->empty() && (*fribs)[0].kind == qphost::FribKind::Text && (*fribs)[0].text == "* *")
            content = name;
    }
    EXPECT_FALSE(content.empty()) << "no content holds the bullet text";
}

TEST_F(ObjectAction, DocumentInformationNeedsSettingsSend) {
    Import("docinfo description Unsent\ndocinfo field Owner Nobody\n");
    EXPECT_EQ(PathEndingWith(host, "2/210"), "") << "nothing sends the settings on import by itself";
    // The same host is used for both halves. The second script uses other values ("Sent",
    // "Somebody"), so something left over from the first could not pass for its result.
    host.ClearDocument();
    Import("docinfo description Sent\ndocinfo field Owner Somebody\nsettings send\n");
    const Value* description = host.Property(PathEndingWith(host, "2/210"), 162);
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(*description, Value::String("Sent"));
    const Value* owner = host.Property(PathEndingWith(host, "604:Owner"), 106);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(*owner, Value::String("Somebody"));
}

TEST_F(ObjectAction, HeaderOfANamedPageLayout) {
    Import("layoutstyle page Tall\npage paper legal\nlayoutstyle end\nstart 1\nstart 9 Tall\ntext Tall header\n"
           "code 1\nend\nend\n");
    // Property 106 holds the name of a content, not the text itself; the header's text is reached
    // by looking that name up. The layout is ended, and so kept, before "start 9 Tall" refers to
    // it by name.
    const Value* content = host.Property(PathEndingWith(host, "6:Tall/107"), 106);
    ASSERT_NE(content, nullptr);
    const std::vector<qphost::Frib>* fribs = host.ContentFribs(content->text);
    ASSERT_TRUE(fribs && !fribs->empty());
    EXPECT_EQ((*fribs)[0].text, "Tall header");
}

// Headers and footers of right and left pages sent to a layout the host
// holds as one page: each page gets its own, holding its text, and the
// export reads them back by page.
TEST_F(ObjectAction, FacingHeadersBelongToTheirPages) {
    // Streams 10, 11 and 15 are nested in the main stream, each with its own end. The table below
    // pairs them, in that order, with the paths where their text should be found.
    Import("start 1\ntext Body\ncode 1\nstart 10\ntext Right header\ncode 1\nend\nstart 11\ntext Left header\n"
           "code 1\nend\nstart 15\ntext Left footer\ncode 1\nend\nend\n");
    const struct {
        const char* path;
        const char* text;
    } pages[] = {{"6:Page1/16/107", "Right header"}, {"6:Page1/14/107", "Left header"}, {"6:Page1/14/108", "Left footer"}};
    for (const auto& p : pages) {
        // Names the path in failure messages, which would otherwise not tell the loop's rounds
        // apart.
        SCOPED_TRACE(p.path);
        const Value* content = host.Property(PathEndingWith(host, p.path), 106);
        ASSERT_NE(content, nullptr);
        const std::vector<qphost::Frib>* fribs = host.ContentFribs(content->text);
        ASSERT_TRUE(fribs && !fribs->empty());
        EXPECT_EQ((*fribs)[0].text, p.text);
    }
    // Set after the import so that the export picks up this script; the fixture's TearDown unsets
    // it again.
    setenv("TESTFILTER_SCRIPT", Script("export.tfs", "[ParseQuillpadTextStream]\nwalk\nreturn 3\n").c_str(), 1);
    const std::string out = dir.file("out.txt");
    const qphost::RoadResult r = host.Export(out, "testfilter", 0);
    ASSERT_TRUE(r.success) << Failure(r);
    const std::string listing = roads::ReadFile(out);
    // Each part spans a line break: the text has to come directly after the header or footer line
    // of its type, indented by two blanks. A text listed under the wrong page would not match.
    for (const char* part : {"HEADER type=10\n  TEXT \"Right header\"", "HEADER type=11\n  TEXT \"Left header\"",
                             "FOOTER type=15\n  TEXT \"Left footer\""})
        EXPECT_NE(listing.find(part), std::string::npos) << part << "\n" << listing;
}

// Actions whose object is missing do nothing, and the road stays sound.
TEST_F(ObjectAction, ActionsWithoutTheirObjectDoNothing) {
    // The first lines act outside a stream and with no style, layout, frame or note open; those
    // after "start 1" repeat the frame and note cases inside a stream. The import must still
    // succeed.
    Import("style description Orphan\nstyle end\nlayoutstyle end\nframe size 10 10\nframe style None\n"
           "note initials XY\nbookmark start Nowhere\nparastyle Heading\noutline level 3\nbullet none\n"
           "start 1\nframe margins 1 1 1 1\nnote date 5\ntext plain\ncode 1\nend\n");
    const std::string body = MainContent(host);
    EXPECT_EQ(host.TextView(), "plain\n");
    const std::optional<qphost::PositionValue> style = host.ParagraphValue(body, 0, "", 9);
    EXPECT_FALSE(style && style->local);
    // Looks through all stored paths for the kinds that a stray layout, frame or note would
    // create. The leading slash keeps "/6:" from matching "/16:".
    for (const std::string& path : host.Paths()) {
        EXPECT_EQ(path.find("/6:"), std::string::npos) << path;
        EXPECT_EQ(path.find("/17:"), std::string::npos) << path;
    }
}

// ---- refused scripts --------------------------------------------------------------------

class BadObjectLine : public RoadTest, public ::testing::WithParamInterface<BadLine> {};

// The bad line is line 4; IsMyFile refuses it with 5 and names that line.
TEST_P(BadObjectLine, RefusedAtIsMyFile) { ExpectRefusedAtLine4(GetParam().line); }

// The lines cover missing and surplus words, unknown words, and numbers just outside a limit, such
// as outline levels 0 and 10. A case fails if its line is accepted, if another line is blamed, or
// if the trace holds more than the single IsMyFile entry.
INSTANTIATE_TEST_SUITE_P(
    Objects, BadObjectLine,
    ::testing::Values(BadLine{"StyleWithoutPart", "style"}, BadLine{"StyleWithoutName", "style paragraph"},
                      BadLine{"UnknownStylePart", "style heading Big"}, BadLine{"StyleEndWithWord", "style end now"},
                      BadLine{"TagWithoutName", "parastyle"}, BadLine{"UnknownLayoutType", "layoutstyle cell C"},
                      BadLine{"UnknownPaper", "page paper a6"}, BadLine{"ThreeMargins", "page margins 1 2 3"},
                      BadLine{"NegativeMargin", "frame margins 1 -2 3 4"},
                      BadLine{"NoColumns", "page columns 0 12"}, BadLine{"TooManyColumns", "frame columns 25 12"},
                      BadLine{"ColumnsWithoutGutter", "page columns 2"},
                      BadLine{"UnknownBorder", "frame border middle"}, BadLine{"UnknownWrap", "frame wrap tight"},
                      BadLine{"HeaderIsNoFrameType", "frame type head"}, BadLine{"SizeOfOne", "frame size 10"},
                      BadLine{"NoteDateWord", "note date today"}, BadLine{"UnknownNotePart", "note author X"},
                      BadLine{"OutlineLevelZero", "outline level 0"}, BadLine{"OutlineLevelTen", "outline level 10"},
                      BadLine{"BulletWithoutName", "bullet define"}, BadLine{"BulletUseNothing", "bullet use"},
                      BadLine{"FieldWithoutName", "docinfo field"}, BadLine{"NegativeTime", "docinfo created -1"},
                      BadLine{"SettingsSendOnly", "settings fetch"},
                      BadLine{"BookmarkWithoutName", "bookmark start"}, BadLine{"UnknownMark", "bookmark middle X"},
                      BadLine{"UnknownNumbering", "notes endnote start 1"},
                      BadLine{"UnknownBracket", "notes footnote bracket angle"},
                      BadLine{"FetchLayoutCell", "fetchlayout cell C"}, BadLine{"WalkWithWord", "walk all"}),
    [](const ::testing::TestParamInfo<BadLine>& info) { return info.param.name; });

}  // namespace
