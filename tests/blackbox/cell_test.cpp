// CFCell: the state of a cell layout, the commands a cell sends when the
// table leaves it, and what it reads back on export, against the fake
// host's trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cell.h"
#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/graphic.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_checks.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

using bbfake::kPt;
using bbfake::S;
using bbfake::Str;
using bbfake::U;
using Answers = bbfake::ScriptedAnswers;

// A cell layout as the black box allocates it.
struct CellLayout : CFCell {
    // CFCell's own constructor is followed by the layout type, so tests that send or fetch use
    // this struct; the plain state tests do without it.
    CellLayout(uint16_t row = 0, uint16_t col = 0) : CFCell(row, col) { SetLayoutType(CELL); }
};

// The base foundry of a conversion on base 522 (selected by number).
const Lines kFoundryIn = {"SELECT 522", "  SELECT 84"};
// Closes what kFoundryIn opens, object 84 first and then 522. Each DESELECT is indented at the
// depth it leaves.
const Lines kFoundryOut = {"    DESELECT", "  DESELECT"};

Lines Join(std::initializer_list<Lines> parts) {
    // Keeps the order of the parts, so a whole trace can be put together from the foundry lines
    // and a cell's own.
    Lines out;
    for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class CellTest : public bbfake::ConversionTest {
protected:
    // Base 522 opens two foundry levels, which puts a named cell's properties at exactly six
    // spaces. Level3 and the six-space strings given to Has depend on this.
    CellTest() { BBCMDBUFF->cBaseFoundry = 522; }
    void Clear() { conv.host.ClearTrace(); }
    std::string Text() const { return conv.host.TraceText(); }
    // Compares whole lines, indentation included, so a match also proves the depth at which the
    // command was sent.
    bool Has(const std::string& line) const {
        for (const std::string& l : Trace())
            if (l == line) return true;
        return false;
    }
    // What a named cell sends inside its selection (foundry and cell
    // stripped, the cell's DESELECT left out).
    Lines Level3() const {
        Lines out;
        // Keeps lines indented by six spaces or more and cuts those six off. "      SETPROP 129 0"
        // becomes "SETPROP 129 0", while a line two levels deeper keeps its remaining spaces. The
        // foundry's DESELECT lines have fewer spaces and drop out.
        for (const std::string& l : Trace())
            if (l.size() > 6 && l.compare(0, 6, "      ") == 0) out.push_back(l.substr(6));
        if (!out.empty() && out.back() == "DESELECT") out.pop_back();
        return out;
    }
    // A named cell with nothing changed.
    static void Plain(CFCell& cell, const char* name = "Cell1") {
        cell.SetLayoutName(S(name));
        // Comes last, so that only what a test sets afterwards counts as changed.
        cell.SetChangeOff();
    }
};

// ---- state ------------------------------------------------------------------------

TEST_F(CellTest, ConstructionAndClearCellAttributes) {
    CFCell cell(3, 4);
    EXPECT_EQ(cell.GetRow(), 3);
    EXPECT_EQ(cell.GetColumn(), 4);
    EXPECT_EQ(cell.GetConnectedRows(), 0);
    EXPECT_EQ(cell.GetConnectedCols(), 0);
    EXPECT_FALSE(cell.IsCheckBorders());
    EXPECT_FALSE(cell.IsProtect());
    EXPECT_FALSE(cell.HasPageBreak());
    EXPECT_EQ(cell.GetLeaderDots(), CFCell::NO_LEADER);
    EXPECT_EQ(cell.GetCellValue(), nullptr);
    EXPECT_EQ(cell.GetFormula(), nullptr);
    EXPECT_EQ(cell.GetBookmark(), nullptr);
    EXPECT_EQ(cell.GetFormatStyle(), nullptr);
    EXPECT_EQ(cell.GetNumericFormat()->GetDecimalPlaces(), 2);

    // Each attribute is moved off its default first, so that one missed by the reset would show.
    cell.SetCheckBorders(1);
    cell.SetProtect(1);
    cell.AddPageBreak();
    cell.SetLeaderDots(CFCell::LEADER_UNDER);
    cell.cConnectedRows = 2;
    cell.cConnectedCols = 3;
    cell.cMargins.Set(1, 2, 3, 4);
    cell.GetNumericFormat()->SetCellFormat(CFTableNumbers::CELL_FMT_PERCENT);
    cell.GetNumericFormat()->SetDecimalPlaces(0);
    cell.cBorder.cLeft.Set(CFLine::LINE_SOLID, 1);
    cell.cColor.SetRGBL(0x00FF00, 1);
    cell.SetCellValue(S("12"));
    cell.SetFormula(S("A1+A2"));
    cell.SetBookmark(S("Total"));
    cell.SetFormatStyle(S("Money"));
    ASSERT_NE(cell.InitGraphic(), nullptr);

    // The graphic, strings, spans, margins, border, colour and numeric format go back to their
    // defaults, including 2 decimal places. Row, column and the check-borders setting survive, so
    // the same object can be used again for its position.
    cell.ClearCellAttributes();
    EXPECT_EQ(cell.GetGraphic(), nullptr);
    EXPECT_EQ(cell.GetConnectedRows(), 0);
    EXPECT_EQ(cell.GetConnectedCols(), 0);
    EXPECT_FALSE(cell.IsProtect());
    EXPECT_FALSE(cell.HasPageBreak());
    EXPECT_EQ(cell.GetLeaderDots(), CFCell::NO_LEADER);
    EXPECT_EQ(cell.cMargins.GetTop(), 0);
    EXPECT_EQ(cell.cMargins.GetBottom(), 0);
    EXPECT_EQ(cell.cMargins.GetLeft(), 0);
    EXPECT_EQ(cell.cMargins.GetRight(), 0);
    EXPECT_EQ(cell.GetNumericFormat()->GetCellFormat(), CFTableNumbers::CELL_FMT_NONE);
    EXPECT_EQ(cell.GetNumericFormat()->GetDecimalPlaces(), 2);
    EXPECT_EQ(cell.cBorder.cLeft.cLine, CFLine::NO_LINE);
    EXPECT_EQ(cell.cColor.GetRGBL(), 0u);
    EXPECT_EQ(cell.GetCellValue(), nullptr);
    EXPECT_EQ(cell.GetFormula(), nullptr);
    EXPECT_EQ(cell.GetBookmark(), nullptr);
    EXPECT_EQ(cell.GetFormatStyle(), nullptr);
    EXPECT_EQ(cell.GetRow(), 3) << "position and border kind stay";
    EXPECT_TRUE(cell.IsCheckBorders());

    cell.SetRowCol(7, 8);
    EXPECT_EQ(cell.GetRow(), 7);
    EXPECT_EQ(cell.GetColumn(), 8);
}

TEST_F(CellTest, StringSettersAndJoins) {
    CFCell cell(0, 0);
    cell.SetFormula(S("SUM(A1:A3)"));
    EXPECT_EQ(Str(cell.GetFormula()), "SUM(A1:A3)");
    // An empty string is stored as null, so callers need only one test for "no formula".
    cell.SetFormula(S(""));
    EXPECT_EQ(cell.GetFormula(), nullptr);
    cell.SetBookmark(S("bm"));
    cell.SetBookmark(nullptr);
    EXPECT_EQ(cell.GetBookmark(), nullptr);

    struct Case {
        uint16_t rows, cols;
        bool topLeft;
    };
    // A cell is the top left of a join once either count is above 1. A count of 1 is a lone cell
    // and 0 is unset or covered, so 1x1 and 0x0 both give false.
    const Case cases[] = {{0, 0, false}, {1, 1, false}, {2, 1, true}, {1, 3, true}};
    for (const Case& c : cases) {
        cell.cConnectedRows = c.rows;
        cell.cConnectedCols = c.cols;
        EXPECT_EQ(cell.IsTopLeft() != 0, c.topLeft) << c.rows << "x" << c.cols;
    }
}

TEST_F(CellTest, ChangeFlagsCoverTheNumericFormat) {
    CFCell cell(0, 0);
    cell.SetChangeOff();
    EXPECT_FALSE(cell.ChangeOn());
    // The change is made two objects down, in the negative-number part of the numeric format, and
    // must still be seen from the cell.
    cell.GetNumericFormat()->GetNegativeNumbers()->SetTextBefore(S("("));
    EXPECT_TRUE(cell.ChangeOn());
    cell.SetChangeOff();
    // Turning the flags off has to reach the same depth, or the cell would send its format again.
    EXPECT_FALSE(cell.GetNumericFormat()->ChangeOn());
    cell.cMargins.SetLeft(kPt);
    EXPECT_TRUE(cell.ChangeOn()) << "the basic layout";
}

// A default cell layout gives its own cell attributes, not its layout ones
// (the host applies those itself) nor the target's place or bookmark.
TEST_F(CellTest, AssignmentFromADefaultCellLayout) {
    CellLayout from(5, 6);
    // The source differs from the target in every attribute checked below, so a copied one can be
    // told from one left alone.
    from.cConnectedRows = 2;
    from.cConnectedCols = 3;
    from.SetProtect(1);
    from.AddPageBreak();
    from.SetLeaderDots(CFCell::LEADER_DASH);
    from.SetCheckBorders(1);
    from.GetNumericFormat()->SetCellFormat(CFTableNumbers::CELL_FMT_COMMA);
    from.GetNumericFormat()->SetDecimalPlaces(1);
    from.GetNumericFormat()->GetAnyNumber()->SetTextBefore(S("$"));
    from.SetCellValue(S("9"));
    from.SetFormula(S("B2"));
    from.SetFormatStyle(S("Money"));
    from.SetBookmark(S("FromMark"));
    from.cMargins.Set(kPt, kPt, kPt, kPt);
    from.SetVerticalAlign(CFBasicLayout::ALIGN_BOTTOM);

    CellLayout to(1, 2);
    to.SetBookmark(S("Mine"));
    to.SetFormula(S("old"));
    to = from;
    EXPECT_EQ(to.GetConnectedRows(), 2);
    EXPECT_EQ(to.GetConnectedCols(), 3);
    EXPECT_TRUE(to.IsProtect());
    EXPECT_TRUE(to.HasPageBreak());
    EXPECT_EQ(to.GetLeaderDots(), CFCell::LEADER_DASH);
    EXPECT_EQ(to.GetNumericFormat()->GetCellFormat(), CFTableNumbers::CELL_FMT_COMMA);
    EXPECT_EQ(to.GetNumericFormat()->GetDecimalPlaces(), 1);
    // The format's kind and decimals are copied, but the texts of its parts are not; the "$" stays
    // with the source.
    EXPECT_EQ(to.GetNumericFormat()->GetAnyNumber()->GetTextBefore(), nullptr) << "parts are not copied";
    EXPECT_EQ(Str(to.GetCellValue()), "9");
    EXPECT_EQ(Str(to.GetFormula()), "B2");
    EXPECT_EQ(Str(to.GetFormatStyle()), "Money");
    // Equal text at different addresses: each cell has its own strings, and freeing one leaves the
    // other intact.
    EXPECT_NE(to.GetFormula(), from.GetFormula()) << "fresh copies";
    EXPECT_NE(to.GetFormatStyle(), from.GetFormatStyle());

    EXPECT_EQ(to.GetRow(), 1);
    EXPECT_EQ(to.GetColumn(), 2);
    EXPECT_FALSE(to.IsCheckBorders());
    EXPECT_EQ(Str(to.GetBookmark()), "Mine");
    EXPECT_EQ(to.cMargins.GetLeft(), 0) << "the basic layout is the target's";
    EXPECT_EQ(to.GetVerticalAlign(), CFBasicLayout::NO_ALIGNMENT);

    // A null source string leaves the member null.
    CellLayout bare;
    // Assigning from an empty cell clears value, formula and format style instead of keeping the
    // old ones. The bookmark takes no part in assignment, so "Mine" is still there.
    to = bare;
    EXPECT_EQ(to.GetCellValue(), nullptr);
    EXPECT_EQ(to.GetFormula(), nullptr);
    EXPECT_EQ(to.GetFormatStyle(), nullptr);
    EXPECT_EQ(Str(to.GetBookmark()), "Mine");
}

// ---- Send -------------------------------------------------------------------------

TEST_F(CellTest, CellWithoutALayoutNameSendsNothing) {
    CellLayout cell;
    cell.cMargins.Set(kPt, kPt, kPt, kPt);
    cell.SetFormula(S("A1"));
    cell.SetProtect(1);
    cell.Send();
    // The foundry is opened and closed again, but with no layout name there is no cell to select,
    // so margins, formula and protection are all left out.
    EXPECT_EQ(Trace(), (Lines{"SELECT 522", "  SELECT 84", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(CellTest, PlainNamedCellSendsProtectionAndLeader) {
    CellLayout cell;
    Plain(cell);
    // Gives the layout the style name that goes out as property 9. The flags are turned off once
    // more so that this call does not count as a change.
    cell.Set(S("Table Cell"));
    cell.SetChangeOff();
    cell.Send();
    // Protection (129) and leader (322) are sent even if nothing changed, so a cell always states
    // both.
    EXPECT_EQ(Trace(), Join({kFoundryIn,
                             {"    SELECT 6 \"Cell1\"", "      SETPROP 9 \"Table Cell\"", "      SETPROP 129 0",
                              "      SETPROP 322 0", "      DESELECT"},
                             kFoundryOut}));
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(CellTest, FoundryFollowsTheBaseFoundry) {
    BBCMDBUFF->cBaseFoundry = 332;
    CellLayout cell;
    Plain(cell);
    cell.Send();
    // Stops the test here if the trace is too short, before the indexed reads below.
    ASSERT_GE(Trace().size(), 3u);
    // Base 332 is reached through object 1, so there are again two levels above the cell and its
    // commands keep their usual depth.
    EXPECT_EQ(Trace()[0], "SELECT 1");
    EXPECT_EQ(Trace()[1], "  SELECT 332");
    EXPECT_EQ(Trace()[2], "    SELECT 6 \"Cell1\"");
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(CellTest, ProtectionAndLeaderDots) {
    struct Case {
        int16_t protect;
        uint16_t leader;
        Lines sent;  // 129 and 322
    };
    // Any protect value other than 0 goes out as 1, as the 7 shows. Leaders 0 to 3 are sent as
    // they are; a value outside that range, such as 4 or 0xFFFF, drops property 322 altogether.
    const Case cases[] = {
        {0, CFCell::NO_LEADER, {"SETPROP 129 0", "SETPROP 322 0"}},
        {1, CFCell::LEADER_DOT, {"SETPROP 129 1", "SETPROP 322 1"}},
        {7, CFCell::LEADER_DASH, {"SETPROP 129 1", "SETPROP 322 2"}},
        {0, CFCell::LEADER_UNDER, {"SETPROP 129 0", "SETPROP 322 3"}},
        {0, 4, {"SETPROP 129 0"}},
        {1, 0xFFFF, {"SETPROP 129 1"}},
    };
    for (const Case& c : cases) {
        Clear();
        CellLayout cell;
        Plain(cell);
        cell.SetProtect(c.protect);
        // The cast lets the table hold numbers that are no leadertype, which is the point of the
        // last two cases.
        cell.SetLeaderDots(static_cast<CFCell::leadertype>(c.leader));
        cell.Send();
        EXPECT_EQ(Level3(), c.sent) << c.protect << " " << c.leader;
    }
}

// The common properties go first (without the border), then the border on
// its own, then the cell's attributes.
TEST_F(CellTest, LayoutPropertiesThenTheBorder) {
    // Both settings of the check must give the same commands.
    for (int16_t check : {int16_t{0}, int16_t{1}}) {
        Clear();
        CellLayout cell;
        Plain(cell);
        cell.SetCheckBorders(check);
        cell.cMargins.SetLeft(2 * kPt);
        cell.SetVerticalAlign(CFBasicLayout::ALIGN_CENTER);
        cell.cBorder.cTop.Set(CFLine::LINE_SOLID, 1);
        cell.Send();
        const Lines l = Level3();
        ASSERT_GE(l.size(), 8u) << Text();
        // Only the left margin was changed, yet all four go out: 2 points for property 14 and 0L
        // for the other three.
        EXPECT_EQ(l[0], "SETPROP 14 " + U(2 * kPt));
        EXPECT_EQ(l[1], "SETPROP 16 0L");
        EXPECT_EQ(l[2], "SETPROP 15 0L");
        EXPECT_EQ(l[3], "SETPROP 17 0L");
        EXPECT_EQ(l[4], "SETPROP 146 1");
        EXPECT_EQ(l[5], "SELECT 76");
        // Counted from the back because the border's own length varies. The last two lines are 129
        // and 322, so the third from the end closes object 76.
        EXPECT_EQ(l[l.size() - 3], "  DESELECT") << "the end of the border";
        EXPECT_EQ(l[l.size() - 2], "SETPROP 129 0");
        int borders = 0;
        // Each comparison adds 0 or 1, so the sum counts how often the border was opened.
        for (const std::string& line : l) borders += line == "SELECT 76";
        EXPECT_EQ(borders, 1) << "the border is sent once";
        // Mask 4 is the top bit alone, and the eight spaces place it inside the border object.
        EXPECT_TRUE(Has("        SETPROP 100 4")) << "the top side only";
        EXPECT_EQ(conv.host.Depth(), 0);
    }

    // An unchanged border is not sent.
    Clear();
    CellLayout cell;
    Plain(cell);
    cell.Send();
    EXPECT_FALSE(Has("      SELECT 76")) << Text();
}

TEST_F(CellTest, OwnNumericFormatWhenChanged) {
    CellLayout cell;
    Plain(cell);
    cell.SetFormatStyle(S("Unknown"));
    cell.GetNumericFormat()->SetCellFormat(CFTableNumbers::CELL_FMT_PERCENT);
    cell.GetNumericFormat()->SetDecimalPlaces(1);
    cell.Send();
    // One SETALL carries both values as pairs: property 141 with 50 for percent and property 11
    // with 1 decimal. The unknown style name plays no part because the cell has a changed format
    // of its own.
    EXPECT_EQ(Level3(), (Lines{"SELECT 536", "  SETALL 141 50 11 1", "  DESELECT", "SETPROP 129 0", "SETPROP 322 0"}));

    // Unchanged, with a style the black box does not know: no format.
    Clear();
    CellLayout other;
    Plain(other);
    other.SetFormatStyle(S("Unknown"));
    other.Send();
    EXPECT_EQ(Level3(), (Lines{"SETPROP 129 0", "SETPROP 322 0"}));
}

TEST_F(CellTest, NumericFormatOfAKnownFormatStyle) {
    // Registers the style with the black box, where the cell's Send looks it up by name. The node
    // is filled in afterwards through the returned pointer.
    CFTableNumbers* money = BLACKBOX->AddNumericFormatNode(S("Money"));
    ASSERT_NE(money, nullptr);
    money->SetCellFormat(CFTableNumbers::CELL_FMT_BRITISHPOUND);
    money->SetDecimalPlaces(0);

    CellLayout cell;
    Plain(cell);
    cell.SetFormatStyle(S("Money"));
    cell.Send();
    // The cell's own format is unchanged, so the style's is used: 6 for the pound format and 0
    // decimals.
    EXPECT_EQ(Level3(), (Lines{"SELECT 536", "  SETALL 141 6 11 0", "  DESELECT", "SETPROP 129 0", "SETPROP 322 0"}));

    // The cell's own changed format wins over the style.
    Clear();
    CellLayout own;
    Plain(own);
    own.SetFormatStyle(S("Money"));
    // Changing the decimals alone is enough to make the cell's own format count. Its kind is still
    // none, hence the pair 141 0 and not the style's 141 6.
    own.GetNumericFormat()->SetDecimalPlaces(4);
    own.Send();
    EXPECT_TRUE(Has("        SETALL 141 0 11 4")) << Text();
    EXPECT_FALSE(Has("        SETALL 141 6 11 0"));
}

TEST_F(CellTest, FormulaGoesWithTheCellsPosition) {
    CellLayout cell(3, 1);
    Plain(cell);
    cell.SetFormula(S("A1*2"));
    cell.Send();
    // The formula goes out last, in object 318, with row 3 and column 1 ahead of the text, since
    // that object is not tied to the selected cell.
    EXPECT_EQ(Level3(), (Lines{"SETPROP 129 0", "SETPROP 322 0", "SELECT 318", "  VERB94 3 1 \"A1*2\"", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(CellTest, BookmarkIsRegisteredUnderTheHostsMark) {
    Answers answers(conv.host);
    // MARK 309 sets a mark, and verb 68 is the query that brings its name back. Without this
    // answer the cell has nothing to register the bookmark under.
    answers.Verb(68, {Answers::T("Mark1")});
    CellLayout cell;
    Plain(cell);
    cell.SetBookmark(S("Total"));
    cell.Send();
    // VERB7 ties the filter's name "Total" to the host's "Mark1", so later lookups can translate
    // one into the other.
    EXPECT_EQ(Level3(), (Lines{"SETPROP 129 0", "SETPROP 322 0", "MARK 309", "SELECT 313",
                               "  VERB7 \"Total\" \"Mark1\"", "  DESELECT"}));

    // Without a mark from the host nothing is registered.
    Clear();
    // An empty list means the host gives no answer at all. The mark is still set, but the
    // registration in object 313 is left out.
    answers.Verb(68, {});
    CellLayout other;
    Plain(other);
    other.SetBookmark(S("Total"));
    other.Send();
    EXPECT_TRUE(Has("      MARK 309")) << Text();
    EXPECT_FALSE(Has("      SELECT 313"));
}

TEST_F(CellTest, CellLayoutStyleIsCreatedUnderItsName) {
    CellLayout style;
    style.Set(S("Heading Cell"));
    style.SetStyle(1);
    style.SetStyleDescription(S("Bold cells"));
    style.SetChangeOff();
    style.Send();
    // The host answers the CREATE with "Text1", yet the style is then selected by its own name.
    // The description (162) goes ahead of the cell attributes.
    EXPECT_EQ(Trace(), Join({kFoundryIn,
                             {"    CREATE 9 \"Heading Cell\" 25 -> \"Text1\"", "    SELECT 6 \"Heading Cell\"",
                              "      SETPROP 162 \"Bold cells\"", "      SETPROP 129 0", "      SETPROP 322 0",
                              "      DESELECT"},
                             kFoundryOut}));

    // A style without a name: nothing but the foundry, levels balanced.
    Clear();
    CellLayout nameless;
    // A style with no name has nothing to create or select. Its commands are dropped, and skipping
    // must be off again at the end or it would reach into whatever is sent next.
    nameless.SetStyle(1);
    nameless.SetFormula(S("A1"));
    nameless.Send();
    EXPECT_EQ(Trace(), Join({kFoundryIn, kFoundryOut}));
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_FALSE(BBCMDBUFF->IsSkipping());
}

TEST_F(CellTest, PictureCellCreatesAndLoadsThePicture) {
    CellLayout cell;
    Plain(cell);
    // The graphic belongs to the cell; the test only fills it in.
    CFGraphic* g = cell.InitGraphic();
    ASSERT_NE(g, nullptr);
    g->SetFileType(CFGraphic::GR_WMF);
    g->SetLinkedFileName(S("a.wmf"));
    g->SetFileSize(99);
    cell.Send();
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 6u) << Text();
    // The picture content is created before the cell is selected, because the cell needs its name
    // for property 106. The name also stays in the cell as its content name.
    EXPECT_EQ(t[2], "    CREATE 150 -> \"Text1\"");
    EXPECT_EQ(Str(cell.GetContentName()), "Text1");
    // The cell is linked to the picture and closed before the picture is selected beside it, at
    // the same depth in the foundry. VERB13 then carries the file name and, as its second number,
    // the size of 99 set above.
    const Lines tail = {"      SETPROP 129 0",
                        "      SETPROP 322 0",
                        "      SETPROP 268 1",
                        "      SETPROP 274 1",
                        "      SETPROP 272 0",
                        "      SETPROP 136 0L",
                        "      SETPROP 137 0L",
                        "      SETPROP 106 \"Text1\"",
                        "      DESELECT",
                        "    SELECT 150 \"Text1\"",
                        "      VERB13 \"a.wmf\" 0L 99L \"\" 0L 0L",
                        "      VERB102",
                        "      DESELECT",
                        "    DESELECT",
                        "  DESELECT"};
    ASSERT_GE(t.size(), tail.size());
    // Compares just the end of the trace, so the commands between the CREATE and property 129 are
    // left open.
    EXPECT_EQ(Lines(t.end() - static_cast<std::ptrdiff_t>(tail.size()), t.end()), tail) << Text();
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(CellTest, OleOneCellKeepsItsContentName) {
    int stream = 0;
    CellLayout cell;
    Plain(cell);
    // Only the address is handed over, to mark the object as OLE 1.
    cell.InitOle()->SetOle1(&stream);
    cell.SetContentName(S("Kept"));
    cell.Send();
    // An OLE 1 object creates no content 299, so the name set by the filter is not replaced and
    // goes out as property 106.
    EXPECT_EQ(Text().find("CREATE 299"), std::string::npos) << Text();
    EXPECT_TRUE(Has("      SETPROP 106 \"Kept\""));
    EXPECT_EQ(conv.host.Depth(), 0);

    // Without any content name the property goes as an empty name.
    Clear();
    CellLayout bare;
    Plain(bare);
    bare.InitOle()->SetOle1(&stream);
    bare.Send();
    // With no content name the property is still sent, as an empty string and not left out.
    EXPECT_TRUE(Has("      SETPROP 106 \"\"")) << Text();
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- Fetch ------------------------------------------------------------------------

class CellFetchTest : public CellTest {
protected:
    // The base class has already built the conversion, so its host is there to take the scripted
    // answers.
    CellFetchTest() : answers(conv.host) {}
    Answers answers;
};

TEST_F(CellFetchTest, TableCellReadsValueFormulaAndAttributes) {
    // The first argument is the object that must be selected for the answer to apply, 0 for none.
    // This is why 141 and 11 are scripted under 536, while 14 and 129 are scripted under 0.
    answers.Prop(0, 325, Answers::T("42"));
    answers.Verb(61, {Answers::T("A1+A2")});
    answers.Prop(0, 14, Answers::L(3 * kPt));
    answers.Prop(0, 146, Answers::W(2));
    answers.Prop(536, 141, Answers::W(48));
    answers.Prop(536, 11, Answers::W(3));
    answers.Prop(0, 129, Answers::W(1));
    answers.Prop(0, 301, Answers::W(2));
    answers.Prop(0, 302, Answers::W(3));
    answers.Prop(0, 322, Answers::W(1));

    CellLayout cell(4, 2);
    // Old values show that Fetch replaces what the cell held before.
    cell.SetFormula(S("old"));
    cell.SetCellValue(S("old"));
    cell.Fetch(int16_t{0});
    EXPECT_EQ(Str(cell.GetCellValue()), "42");
    EXPECT_EQ(Str(cell.GetFormula()), "A1+A2");
    EXPECT_EQ(cell.cMargins.GetLeft(), 3 * kPt);
    EXPECT_EQ(cell.GetVerticalAlign(), CFBasicLayout::ALIGN_BOTTOM);
    // 48 in property 141 reads back as the fixed format, and property 11 inside the same object
    // gives the 3 decimals.
    EXPECT_EQ(cell.GetNumericFormat()->GetCellFormat(), CFTableNumbers::CELL_FMT_FIXED);
    EXPECT_EQ(cell.GetNumericFormat()->GetDecimalPlaces(), 3);
    EXPECT_TRUE(cell.IsProtect());
    EXPECT_EQ(cell.GetConnectedRows(), 2);
    EXPECT_EQ(cell.GetConnectedCols(), 3);
    EXPECT_TRUE(cell.IsTopLeft());
    EXPECT_EQ(cell.GetLeaderDots(), CFCell::LEADER_DOT);
    EXPECT_EQ(conv.host.Depth(), 0);

    // Value, formula, then the layout; the numeric format; then the cell's own.
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 5u);
    EXPECT_EQ(t[0], "GETPROP 325 -> 325");
    EXPECT_EQ(t[1], "SELECT 318");
    // The formula is asked for by position, row 4 and column 2, inside object 318.
    EXPECT_EQ(t[2], "  FRIB 4 2");
    EXPECT_EQ(t[3], "  DESELECT");
    // rfind with position 0 can match only at the start, so this is a prefix test that ignores the
    // answer after the arrow.
    EXPECT_EQ(t[4].rfind("GETPROP 14", 0), 0u);
    Lines tail;
    // Cuts off the answer and keeps the query, so the order of the last four reads is checked
    // apart from their values.
    for (size_t i = t.size() - 4; i < t.size(); ++i) tail.push_back(t[i].substr(0, t[i].find(" ->")));
    EXPECT_EQ(tail, (Lines{"GETPROP 129", "GETPROP 301", "GETPROP 302", "GETPROP 322"}));
    EXPECT_TRUE(Has("SELECT 536"));
}

TEST_F(CellFetchTest, ProtectionAndLeaderValues) {
    struct Case {
        uint16_t protect, leader;
        int16_t isProtect;
        CFCell::leadertype result;  // from LEADER_DASH
    };
    // Only 1 counts as protected; 2 and 0xFFFF give 0 although the flag was set beforehand.
    // Leaders 0 to 3 are taken over, and anything else leaves the cell's present leader,
    // LEADER_DASH, in place.
    const Case cases[] = {{1, 0, 1, CFCell::NO_LEADER},   {0, 3, 0, CFCell::LEADER_UNDER},
                          {2, 4, 0, CFCell::LEADER_DASH}, {0xFFFF, 0xFFFF, 0, CFCell::LEADER_DASH}};
    for (const Case& c : cases) {
        answers.Prop(0, 129, Answers::W(c.protect));
        answers.Prop(0, 322, Answers::W(c.leader));
        CellLayout cell;
        cell.SetProtect(1);
        cell.SetLeaderDots(CFCell::LEADER_DASH);
        cell.Fetch(int16_t{0});
        EXPECT_EQ(cell.IsProtect(), c.isProtect) << c.protect;
        EXPECT_EQ(cell.GetLeaderDots(), c.result) << c.leader;
    }
}

TEST_F(CellFetchTest, NoFormulaFromTheHostLeavesNone) {
    for (bool emptyAnswer : {true, false}) {
        // An empty formula and no answer at all must come to the same thing: the old formula is
        // gone and the member is null.
        answers.Verb(61, emptyAnswer ? std::vector<Answers::Value>{Answers::T("")} : std::vector<Answers::Value>{});
        CellLayout cell;
        cell.SetFormula(S("old"));
        cell.Fetch(int16_t{0});
        EXPECT_EQ(cell.GetFormula(), nullptr) << emptyAnswer;
    }
}

TEST_F(CellFetchTest, ParallelColumnsCellHasNoValueOrFormula) {
    // Both answers are ready at the host, so a null value and formula show that the cell never
    // asked for them.
    answers.Prop(0, 325, Answers::T("42"));
    answers.Verb(61, {Answers::T("A1")});
    CellLayout cell;
    // With 1 the cell belongs to parallel columns. Value and formula are skipped, and reading
    // starts with the layout properties.
    cell.Fetch(int16_t{1});
    EXPECT_EQ(cell.GetCellValue(), nullptr);
    EXPECT_EQ(cell.GetFormula(), nullptr);
    EXPECT_EQ(Text().find("GETPROP 325"), std::string::npos) << Text();
    EXPECT_EQ(Text().find("SELECT 318"), std::string::npos);
    ASSERT_FALSE(Trace().empty());
    EXPECT_EQ(Trace().front().rfind("GETPROP 14", 0), 0u);
}

TEST_F(CellFetchTest, CellLayoutStyleIsReadUnderItsName) {
    // The answers are scripted under object 6 because a style selects its own layout by name,
    // where a table cell is read from the selection its caller has made.
    answers.Prop(6, 162, Answers::T("Bold cells"));
    answers.Prop(6, 301, Answers::W(1));
    CellLayout style;
    style.Set(S("Heading Cell"));
    style.SetStyle(1);
    style.Fetch(int16_t{0});
    EXPECT_EQ(Str(style.GetStyleDescription()), "Bold cells");
    EXPECT_EQ(style.GetConnectedRows(), 1);
    EXPECT_EQ(style.GetCellValue(), nullptr) << "a style has no value";
    const Lines& t = Trace();
    ASSERT_GE(t.size(), 6u);
    EXPECT_EQ(Lines(t.begin(), t.begin() + 3), (Lines{"SELECT 522", "  SELECT 84", "    SELECT 6 \"Heading Cell\""}));
    EXPECT_EQ(t[3].rfind("      GETPROP 14", 0), 0u);
    // The layout, object 84 and object 522 are closed in that order, which leaves the depth at 0.
    EXPECT_EQ(Lines(t.end() - 3, t.end()), (Lines{"      DESELECT", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(Text().find("SELECT 318"), std::string::npos);
    EXPECT_EQ(conv.host.Depth(), 0);

    // Without a name nothing is read, and the levels stay balanced.
    Clear();
    CellLayout nameless;
    nameless.SetStyle(1);
    nameless.Fetch(int16_t{0});
    // With no name there is no layout to select, so the foundry is opened and closed with no reads
    // between.
    EXPECT_EQ(Trace(), Join({kFoundryIn, kFoundryOut}));
    EXPECT_FALSE(BBCMDBUFF->IsSkipping());
}

}  // namespace

// ---- against the host's document model -------------------------------------------

namespace {

using modeltest::First;
using modeltest::Traced;

enum : uint16_t { kVerbInsert = 5, kObjTable = 429, kObjRows = 24, kObjColumns = 43, kPropName = 29 };

// A host table of rows x columns, made in an import; its layout name.
std::string MakeTable(uint16_t rows, uint16_t cols) {
    std::string table;
    // The table is created inside the base foundry, and the matching deselect at the end leaves
    // the depth as it was found.
    BBCMDBUFF->SelectBaseFoundry();
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, verb::kCreate)) {
        block->PutWordArgument(kObjTable);
        SENDCOMMAND(block);
        const uint8_t* name = nullptr;
        // The name is a reference into the command block's response, so it is copied into the
        // string before the block is freed. If the host gives none, the result is an empty string.
        if (block->GetStringResponseReference(0, &name)) table = Str(name);
        FREECOMMAND(block);
    }
    SELECT(CFCell::kObjectLayout, S(table.c_str()));
    // Sends one insert for rows and one for columns, each as kind, 1, count, 0, 0. A table of 2
    // rows by 3 columns sends 24 1 2 0 0 and then 43 1 3 0 0.
    for (uint16_t kind : {uint16_t{kObjRows}, uint16_t{kObjColumns}}) {
        if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, kVerbInsert)) {
            for (uint16_t w : {kind, uint16_t{1}, kind == kObjRows ? rows : cols, uint16_t{0}, uint16_t{0}})
                block->PutWordArgument(w);
            SENDCOMMAND(block);
            FREECOMMAND(block);
        }
    }
    DESELECT();
    BBCMDBUFF->DeselectBaseFoundry();
    return table;
}

// Joins cells r1-r2 x c1-c2 of the table.
void JoinCells(const std::string& table, uint16_t r1, uint16_t c1, uint16_t r2, uint16_t c2) {
    SELECT(CFCell::kObjectLayout, S(table.c_str()));
    if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, 45)) {
        // Both corners are zero-based and included in the join: 0, 0, 1, 2 covers two rows and
        // three columns.
        for (uint16_t w : {r1, c1, r2, c2}) block->PutWordArgument(w);
        SENDCOMMAND(block);
        FREECOMMAND(block);
    }
    DESELECT();
}

// Gives the cell the host's layout name of cell (row, column) of the table.
void NameCell(const std::string& table, CFCell& cell) {
    SELECT(CFCell::kObjectLayout, S(table.c_str()));
    // The second SELECT finds the cell by position within the table just selected, so the order of
    // the two matters, and both have to be closed again.
    SELECT(CFCell::kObjectLayout, 25, cell.GetRow(), cell.GetColumn());
    uint8_t* name = GETSTRINGPROPERTY(kPropName);
    cell.SetLayoutName(name);
    // The property string belongs to the caller. The cell keeps its own copy, so it can be freed
    // here.
    QpFreeString(name);
    DESELECT();
    DESELECT();
}

// Reads cell (row, column) of the table into cell, as the table does on
// export.
void FetchCell(const std::string& table, CFCell& cell) {
    SELECT(CFCell::kObjectLayout, S(table.c_str()));
    // A table cell's Fetch reads from the current selection and does not select the cell itself,
    // so this has to be done first.
    SELECT(CFCell::kObjectLayout, 25, cell.GetRow(), cell.GetColumn());
    cell.Fetch(int16_t{0});
    DESELECT();
    DESELECT();
}

TEST(CellModel, CellAttributesReadBack) {
    // The host outlives both conversions: the first writes the document as an import, the second
    // reads it back as an export.
    qphost::Host host(Traced());
    std::string table;
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        table = MakeTable(2, 2);
        CellLayout cell(1, 0);
        // Send does nothing for a cell without a layout name, so the host's own name is fetched
        // first.
        NameCell(table, cell);
        // Inside the lambda a failed ASSERT returns from the lambda only; the rest of the test
        // still runs.
        ASSERT_NE(cell.GetLayoutName(), nullptr);
        // The order is top, bottom, left, right. Four different widths make a mixed-up side
        // visible when they are read back.
        cell.cMargins.Set(1 * kPt, 2 * kPt, 3 * kPt, 4 * kPt);
        cell.SetVerticalAlign(CFBasicLayout::ALIGN_CENTER);
        cell.cBorder.cTop.Set(CFLine::LINE_SOLID, 1);
        cell.SetProtect(1);
        cell.SetLeaderDots(CFCell::LEADER_DASH);
        cell.SetFormula(S("A1+B1"));
        cell.SetBookmark(S("Total"));
        cell.Send();
    });
    EXPECT_EQ(First(failures), "");

    CellLayout back(1, 0), other(0, 1);
    // Must be overwritten by the host's formula.
    back.SetFormula(S("stale"));
    std::string bookmark;
    failures = modeltest::InConversion(host, false, [&](CFBlackBox& bb) {
        FetchCell(table, back);
        FetchCell(table, other);
        // The bookmark: the host's mark on the cell, registered under the
        // filter's name (the cell itself does not read it back).
        SELECT(CFCell::kObjectLayout, S(table.c_str()));
        SELECT(CFCell::kObjectLayout, 25, 1, 0);
        std::string mark;
        // Asks for the name of the mark on the selected cell. As in MakeTable, the reply is copied
        // before the block is freed.
        if (CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, 110)) {
            block->PutWordArgument(CFCell::kObjectMark);
            SENDCOMMAND(block);
            const uint8_t* name = nullptr;
            if (block->GetStringResponseReference(0, &name)) mark = Str(name);
            FREECOMMAND(block);
        }
        DESELECT();
        DESELECT();
        // Turns the host's mark name back into the filter's "Total". The returned string has to be
        // freed by the caller.
        uint8_t* name = bb.LookupMarkName(S(mark.c_str()));
        bookmark = Str(name);
        QpFreeString(name);
    });
    EXPECT_EQ(bookmark, "Total");
    EXPECT_EQ(First(failures), "");
    EXPECT_EQ(back.cMargins.GetTop(), 1 * kPt);
    EXPECT_EQ(back.cMargins.GetBottom(), 2 * kPt);
    EXPECT_EQ(back.cMargins.GetLeft(), 3 * kPt);
    EXPECT_EQ(back.cMargins.GetRight(), 4 * kPt);
    EXPECT_EQ(back.GetVerticalAlign(), CFBasicLayout::ALIGN_CENTER);
    EXPECT_EQ(back.cBorder.cTop.cLine, CFLine::LINE_SOLID);
    EXPECT_EQ(back.cBorder.cLeft.cLine, CFLine::NO_LINE);
    EXPECT_TRUE(back.IsProtect());
    EXPECT_EQ(back.GetLeaderDots(), CFCell::LEADER_DASH);
    EXPECT_EQ(Str(back.GetFormula()), "A1+B1");
    // The host answers with an empty value for this cell, which reads back as an empty string and
    // not as null.
    EXPECT_EQ(Str(back.GetCellValue()), "");
    // A cell that is not joined reports a span of 1 by 1, which does not make it a top left.
    EXPECT_EQ(back.GetConnectedRows(), 1);
    EXPECT_EQ(back.GetConnectedCols(), 1);
    EXPECT_FALSE(back.IsTopLeft());

    // Another cell of the table keeps the defaults.
    EXPECT_EQ(other.GetFormula(), nullptr);
    EXPECT_FALSE(other.IsProtect());
    EXPECT_EQ(other.GetLeaderDots(), CFCell::NO_LEADER);
    EXPECT_EQ(other.cMargins.GetTop(), 0);
    EXPECT_EQ(other.cBorder.cTop.cLine, CFLine::NO_LINE);
}

// The parts' texts reach the host because setting them marks the part: a
// currency symbol and the brackets of negative numbers survive the trip.
TEST(CellModel, NumericFormatReadsBack) {
    qphost::Host host(Traced());
    std::string table;
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        table = MakeTable(1, 2);
        CellLayout cell(0, 1);
        NameCell(table, cell);
        // Points into the cell, so the settings below are part of what cell.Send puts out.
        CFTableNumbers* n = cell.GetNumericFormat();
        n->SetCellFormat(CFTableNumbers::CELL_FMT_USDOLLAR);
        n->SetDecimalPlaces(0);
        n->GetAnyNumber()->SetTextBefore(S("$"));
        n->GetNegativeNumbers()->SetTextBefore(S("("));
        n->GetNegativeNumbers()->SetTextAfter(S(")"));
        n->GetNegativeNumbers()->GetColor()->SetRGBL(0x0000FF, 1);
        n->GetZero()->SetTextAfter(S(" -"));
        cell.Send();
    });
    EXPECT_EQ(First(failures), "");

    // The second cell is never written; it shows that the format went to cell (0, 1) alone.
    CellLayout back(0, 1), other(0, 0);
    failures = modeltest::InConversion(host, false, [&](CFBlackBox&) {
        FetchCell(table, back);
        FetchCell(table, other);
    });
    EXPECT_EQ(First(failures), "");
    const CFTableNumbers* n = back.GetNumericFormat();
    EXPECT_EQ(n->GetCellFormat(), CFTableNumbers::CELL_FMT_USDOLLAR);
    EXPECT_EQ(n->GetDecimalPlaces(), 0);
    EXPECT_EQ(Str(n->cAnyNumber.GetTextBefore()), "$");
    // Text never set on a part comes back as null, so "$" before a number does not bring an empty
    // text after it.
    EXPECT_EQ(n->cAnyNumber.GetTextAfter(), nullptr);
    EXPECT_EQ(Str(n->cNegativeNumbers.GetTextBefore()), "(");
    EXPECT_EQ(Str(n->cNegativeNumbers.GetTextAfter()), ")");
    EXPECT_EQ(n->cNegativeNumbers.cColor.GetRGBL(), 0x0000FFu);
    EXPECT_EQ(n->cZero.GetTextBefore(), nullptr);
    EXPECT_EQ(Str(n->cZero.GetTextAfter()), " -");

    EXPECT_EQ(other.GetNumericFormat()->GetCellFormat(), CFTableNumbers::CELL_FMT_NONE);
    EXPECT_EQ(other.GetNumericFormat()->GetDecimalPlaces(), 2);
    EXPECT_EQ(other.GetNumericFormat()->cAnyNumber.GetTextBefore(), nullptr);
}

TEST(CellModel, JoinedCellsReportTheirSpan) {
    qphost::Host host(Traced());
    std::string table;
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        table = MakeTable(3, 3);
        // Joins rows 0 to 1 with columns 0 to 2 of a 3 by 3 table.
        JoinCells(table, 0, 0, 1, 2);
    });
    EXPECT_EQ(First(failures), "");

    // One cell for each situation: the corner that carries the span of 2 by 3, a cell hidden under
    // the join, which reports 0 by 0, and one outside it, which reports 1 row.
    CellLayout first(0, 0), covered(1, 1), lone(2, 0);
    failures = modeltest::InConversion(host, false, [&](CFBlackBox&) {
        FetchCell(table, first);
        FetchCell(table, covered);
        FetchCell(table, lone);
    });
    EXPECT_EQ(First(failures), "");
    EXPECT_EQ(first.GetConnectedRows(), 2);
    EXPECT_EQ(first.GetConnectedCols(), 3);
    EXPECT_TRUE(first.IsTopLeft());
    EXPECT_EQ(covered.GetConnectedRows(), 0);
    EXPECT_EQ(covered.GetConnectedCols(), 0);
    EXPECT_FALSE(covered.IsTopLeft());
    EXPECT_EQ(lone.GetConnectedRows(), 1);
    EXPECT_FALSE(lone.IsTopLeft());
}

TEST(CellModel, CellLayoutStyleReadsBack) {
    qphost::Host host(Traced());
    std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox&) {
        CellLayout style;
        style.Set(S("Heading Cell"));
        // Makes Send create the layout under its name, so no table and no host layout name are
        // needed.
        style.SetStyle(1);
        style.SetStyleDescription(S("Bold cells"));
        style.cMargins.SetLeft(5 * kPt);
        style.SetProtect(1);
        style.SetLeaderDots(CFCell::LEADER_DOT);
        style.GetNumericFormat()->SetCellFormat(CFTableNumbers::CELL_FMT_PERCENT);
        style.GetNumericFormat()->SetDecimalPlaces(1);
        style.Send();
    });
    EXPECT_EQ(First(failures), "");

    CellLayout back;
    // Name and style flag must be set before Fetch, because a style is found in the host by its
    // name.
    back.Set(S("Heading Cell"));
    back.SetStyle(1);
    failures = modeltest::InConversion(host, false, [&](CFBlackBox&) { back.Fetch(int16_t{0}); });
    EXPECT_EQ(First(failures), "");
    EXPECT_EQ(Str(back.GetStyleDescription()), "Bold cells");
    EXPECT_EQ(back.cMargins.GetLeft(), 5 * kPt);
    EXPECT_TRUE(back.IsProtect());
    EXPECT_EQ(back.GetLeaderDots(), CFCell::LEADER_DOT);
    EXPECT_EQ(back.GetNumericFormat()->GetCellFormat(), CFTableNumbers::CELL_FMT_PERCENT);
    EXPECT_EQ(back.GetNumericFormat()->GetDecimalPlaces(), 1);
    EXPECT_EQ(back.GetCellValue(), nullptr) << "a style has no value";
}

}  // namespace
