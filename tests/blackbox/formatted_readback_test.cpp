// The formatted document of the scripted test filter
// (tests/fixtures/testfilter/formatted.tfs), imported through the real
// loader and read back by the framework's own attribute classes: in an
// export conversion with the read cursor on a run, a fresh object of each
// class fetches the values in force there (Fetch(int16_t{0})), and holds
// what the script set; what the script reverted or never set reads as the
// style's.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "blackbox/alignment.h"
#include "blackbox/font.h"
#include "blackbox/indent.h"
#include "blackbox/language.h"
#include "blackbox/line.h"
#include "blackbox/line_spacing.h"
#include "blackbox/para_break.h"
#include "blackbox/para_lines.h"
#include "blackbox/para_spacing.h"
#include "blackbox/tab_set.h"
#include "blackbox/text_attributes.h"
#include "host/qphost.h"
#include "tests/blackbox/model_import.h"

namespace {

constexpr int32_t kPt = 65536;
const char kMain[] = "Text1";                     // the main body's content
const char kDefaultTypeface[] = "Times New Roman";  // the host's document default
const char kSecondParagraph[] = "Right aligned, same border and ruler.";

std::string S(const unsigned char* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// A colour as a class holds it: reverting, or the components (the script
// never asks for a transparent one).
struct Colour {
    bool reverts;
    uint8_t r, g, b;
};
constexpr Colour kStyleColour{true, 0, 0, 0};

void ExpectColour(const CFColor& got, const Colour& want, const std::string& where) {
    EXPECT_EQ(got.cbRevertToStyle != 0, want.reverts) << where;
    EXPECT_EQ(got.cbTransparent, 0) << where;
    if (!want.reverts) {
        EXPECT_EQ(got.cRed, want.r) << where;
        EXPECT_EQ(got.cGreen, want.g) << where;
        EXPECT_EQ(got.cBlue, want.b) << where;
    }
}

struct Stop {
    int32_t position;
    CFTab::alignStyle alignment;
    CFTab::leaderStyle leader;
    bool operator==(const Stop& o) const {
        return position == o.position && alignment == o.alignment && leader == o.leader;
    }
};
void PrintTo(const Stop& s, std::ostream* os) { *os << s.position << ":" << s.alignment << ":" << s.leader; }

std::vector<Stop> Stops(const CFTabSet& set) {
    std::vector<Stop> out;
    for (const CFTab* t = set.FirstTab(); t && out.size() <= CFTabSet::kMaxTabs; t = t->NextTab())
        out.push_back({t->cPosition, t->cAlignment, t->cLeader});
    return out;
}

class FormattedReadback : public ::testing::Test {
protected:
    void SetUp() override {
        const qphost::RoadResult r =
            host.Import(std::string(QP_FIXTURES_DIR) + "/testfilter/formatted.tfs", "testfilter");
        ASSERT_TRUE(r.success) << r.error << (r.checkFailures.empty() ? "" : " " + r.checkFailures.front())
                               << " (the test filter is built into " << QP_TEST_LIB_DIR << ")";
    }

    // The frib of the run with exactly this text.
    size_t RunAt(const std::string& text) const {
        const std::vector<qphost::Frib>* fribs = host.ContentFribs(kMain);
        if (fribs) {
            for (size_t i = 0; i < fribs->size(); ++i)
                if ((*fribs)[i].kind == qphost::FribKind::Text && (*fribs)[i].text == text) return i;
        }
        ADD_FAILURE() << "no run \"" << text << "\"";
        return 0;
    }

    // fetch() runs in an export conversion with the read cursor on the run.
    template <class F>
    void ReadAtRun(const std::string& run, F&& fetch) {
        bool placed = false;
        EXPECT_EQ(modeltest::ReadAtFrib(host, kMain, RunAt(run), fetch, &placed), std::vector<std::string>{})
            << run;
        EXPECT_TRUE(placed) << run;
    }

    qphost::Host host{[] {
        qphost::HostOptions o;
        o.libDir = QP_TEST_LIB_DIR;
        o.appDir = QP_APP_DIR;
        return o;
    }()};
};

// ---- runs --------------------------------------------------------------------------------

struct RunCase {
    const char* run;
    // CFFont: the typeface and size in force, the parts that go back to the
    // style, whether the whole font does, the attribute masks, the colour.
    const char* typeface;
    int32_t points;
    uint8_t revertParts;
    bool fontReverts;
    uint16_t on, off;
    Colour colour;
    // CFTextAttributes.
    uint16_t textOn;
    bool textReverts;
};

constexpr uint8_t kTightness = CFFontDesc::TIGHTNESS;
constexpr uint8_t kAllParts = CFFontDesc::kAllParts;

TEST_F(FormattedReadback, EachRunReadsBackWhatTheScriptSet) {
    const RunCase cases[] = {
        {"Plain and", "Book Serif", 12 * kPt, kTightness, false, 0, 0, kStyleColour, 0, true},
        {" bold", "Book Serif", 12 * kPt, kTightness, false, CFFont::BOLD, 0, kStyleColour, 0, true},
        // The bold reverted: neither on nor off, the face and size still set.
        {" words.", "Book Serif", 12 * kPt, kTightness, false, 0, 0, kStyleColour, 0, true},
        {"Second face.", "Plain Sans", 10 * kPt, kTightness, false, 0, 0, kStyleColour, 0, true},
        {"Hidden in red.", "Plain Sans", 10 * kPt, kTightness, false, 0, 0, Colour{false, 192, 0, 0},
         CFTextAttributes::HIDDEN, false},
        // The whole font and the text attributes went back to the style: the
        // values in force are the document's defaults.
        {"Back to the style.", kDefaultTypeface, 12 * kPt, kAllParts, true, 0, 0, kStyleColour, 0, true},
        {kSecondParagraph, kDefaultTypeface, 12 * kPt, kAllParts, true, 0, 0, kStyleColour, 0, true},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.run);
        CFFont font;
        CFTextAttributes attributes;
        CFLanguage language;
        ReadAtRun(c.run, [&] {
            font.Fetch(int16_t{0});
            attributes.Fetch(int16_t{0});
            language.Fetch(int16_t{0});
        });

        EXPECT_EQ(S(font.cpTypeface), c.typeface);
        EXPECT_EQ(font.cPoints, c.points);
        EXPECT_EQ(font.cRevertFlag, c.revertParts);
        EXPECT_EQ(font.IsRevertToStyle() != 0, c.fontReverts);
        EXPECT_EQ(font.cAttrOn, c.on);
        EXPECT_EQ(font.cAttrOff, c.off);
        EXPECT_EQ(font.cOverstrikeChar, 0);
        ExpectColour(font.cColor, c.colour, "text colour");
        ExpectColour(font.cBackgroundColor, kStyleColour, "background");

        EXPECT_EQ(attributes.cAttrOn, c.textOn);
        EXPECT_EQ(attributes.cAttrOff, 0);
        EXPECT_EQ(attributes.IsRevertToStyle() != 0, c.textReverts);

        EXPECT_EQ(language.IsRevertToStyle(), 1) << "no run sets a language";
    }
}

// ---- paragraphs -----------------------------------------------------------------------

// What the script gave the first paragraph and the second keeps.
struct Kept {
    int32_t left, first, rest, right;            // CFIndent
    CFLineSpacing::spacing spacing;              // CFLineSpacing
    double multiple;
    CFLine::style side;                          // CFParaLines: each of the four sides
    int32_t sideWidth;
    std::vector<Stop> stops;                     // CFTabSet
};

struct ParagraphCase {
    const char* run;  // where the cursor goes
    CFAlignment::alignment alignment;
    const Kept* kept;
};

TEST_F(FormattedReadback, EachParagraphReadsBackWhatTheScriptSet) {
    const Kept kept{0, 36 * kPt, 0, 0, CFLineSpacing::DOUBLE, 2.0, CFLine::LINE_SOLID, kPt / 2,
                    {{72 * kPt, CFTab::LEFT, CFTab::NONE},
                     {144 * kPt, CFTab::CENTER, CFTab::NONE},
                     {216 * kPt, CFTab::RIGHT, CFTab::NONE},
                     {288 * kPt, CFTab::NUMERIC, CFTab::DOT}}};
    const ParagraphCase cases[] = {
        {"Plain and", CFAlignment::CENTER, &kept},
        {"Back to the style.", CFAlignment::CENTER, &kept},  // the paragraph's last run
        {kSecondParagraph, CFAlignment::RIGHT, &kept},
    };
    for (const ParagraphCase& c : cases) {
        SCOPED_TRACE(c.run);
        CFAlignment alignment;
        CFIndent indent;
        CFLineSpacing spacing;
        CFParaLines lines;
        CFTabSet tabs;
        CFParaSpacing paraSpacing;
        CFBreak breaks;
        ReadAtRun(c.run, [&] {
            alignment.Fetch(int16_t{0});
            indent.Fetch(int16_t{0});
            spacing.Fetch(int16_t{0});
            lines.Fetch(int16_t{0});
            tabs.Fetch(int16_t{0});
            paraSpacing.Fetch(int16_t{0});
            breaks.Fetch(int16_t{0});
        });
        const Kept& k = *c.kept;

        EXPECT_EQ(alignment.cAlignment, c.alignment);
        EXPECT_EQ(alignment.IsRevertToStyle(), 0);

        EXPECT_EQ(indent.cAll, k.left);
        EXPECT_EQ(indent.cFirst, k.first);
        EXPECT_EQ(indent.cRest, k.rest);
        EXPECT_EQ(indent.cRight, k.right);
        EXPECT_EQ(indent.IsRevertToStyle(), 0);

        EXPECT_EQ(spacing.cSpacing, k.spacing);
        EXPECT_EQ(spacing.cNumber, k.multiple);
        EXPECT_EQ(spacing.cSize, 0);
        EXPECT_EQ(spacing.IsRevertToStyle(), 0);

        EXPECT_EQ(lines.IsRevertToStyle(), 0);
        const std::pair<const char*, const CFLine*> sides[] = {{"left", &lines.cBorder.cLeft},
                                                                {"right", &lines.cBorder.cRight},
                                                                {"top", &lines.cBorder.cTop},
                                                                {"bottom", &lines.cBorder.cBottom}};
        for (const auto& side : sides) {
            EXPECT_EQ(side.second->cLine, k.side) << side.first;
            EXPECT_EQ(side.second->cWidth, k.sideWidth) << side.first;
            ExpectColour(*side.second, Colour{false, 0, 0, 0}, side.first);
        }
        // The rest of the lines as a new CFParaLines has them: no shadow,
        // the lengths to the margin, no distances.
        EXPECT_EQ(lines.cShadow.cLocation, CFShadow::NO_LOCATION);
        EXPECT_EQ(lines.cShadow.cDepth, CFShadow::NO_DEPTH);
        EXPECT_EQ(lines.cShadow.cXShadow, 0);
        EXPECT_EQ(lines.cShadow.cYShadow, 0);
        EXPECT_EQ(lines.cLengthAbove, CFParaLines::MARGIN);
        EXPECT_EQ(lines.cLengthBelow, CFParaLines::MARGIN);
        EXPECT_EQ(lines.cLengthRight, CFParaLines::MARGIN);
        EXPECT_EQ(lines.cSpaceAbove | lines.cSpaceBelow | lines.cSpaceLeft | lines.cSpaceRight, 0);

        EXPECT_EQ(tabs.cNumber, k.stops.size());
        EXPECT_EQ(Stops(tabs), k.stops);
        EXPECT_EQ(tabs.IsRevertToStyle(), 0);

        // Never set by the script.
        EXPECT_EQ(paraSpacing.IsRevertToStyle(), 1);
        EXPECT_EQ(breaks.IsRevertToStyle(), 1);
    }
}

// Compared whole, the second paragraph's objects are the first one's but
// for the alignment.
TEST_F(FormattedReadback, TheSecondParagraphDiffersOnlyInItsAlignment) {
    struct Read {
        CFAlignment alignment;
        CFIndent indent;
        CFLineSpacing spacing;
        CFParaLines lines;
        CFTabSet tabs;
    } first, second;
    for (auto [run, read] : {std::pair<const char*, Read*>{"Plain and", &first}, {kSecondParagraph, &second}}) {
        ReadAtRun(run, [read = read] {
            read->alignment.Fetch(int16_t{0});
            read->indent.Fetch(int16_t{0});
            read->spacing.Fetch(int16_t{0});
            read->lines.Fetch(int16_t{0});
            read->tabs.Fetch(int16_t{0});
        });
    }
    EXPECT_FALSE(first.alignment == second.alignment);
    EXPECT_TRUE(first.indent == second.indent);
    EXPECT_TRUE(first.spacing == second.spacing);
    EXPECT_TRUE(first.lines == second.lines);
    EXPECT_TRUE(first.tabs == second.tabs);
}

}  // namespace
