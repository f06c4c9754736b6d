// CFText on export: fribs read from the host and classified as tokens,
// stepping, marks, page layouts, hidden levels, items, names and the
// attributes in force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/alignment.h"
#include "blackbox/black_box.h"
#include "blackbox/commands.h"
#include "blackbox/font.h"
#include "blackbox/page_layout.h"
#include "blackbox/style.h"
#include "blackbox/tab.h"
#include "blackbox/tab_set.h"
#include "blackbox/tag.h"
#include "blackbox/text.h"
#include "tests/blackbox/export_host.h"

using namespace bbexport;

namespace {

// One frib as the host answers it, with the token it must give. INVALID_TYPE only marks a row of
// the table whose frib is skipped: the stream itself then stands on the text run that follows.
struct TokenCase {
    const char* what;
    Responses frib;
    token_type token;  // INVALID_TYPE: skipped, the next frib ("after") is read
};

class ExportStreamTest : public ExportTest {
protected:
    ExportStreamTest() { Init(); }
};

// Each row opens a body of its own frib, the run "after" and the end. A valid frib is where the
// stream stops at once; for an invalid one the fetch goes on by itself until it finds something it
// can classify.
TEST_F(ExportStreamTest, EachFribNameGivesItsTokenAndInvalidFribsAreSkipped) {
    const TokenCase cases[] = {
        {"text", TextFrib("abc"), TEXT},
        {"footnote", Frib("FootnoteMark", 0, S("FN1")), START_FOOTNOTE},
        {"frame", Frib("AnchoredFrame", 0, S(""), "Frame1"), START_TEXT_FRAME},
        {"page number", Frib("PageNumber"), PAGE_NUMBER},
        {"line break", Frib("LineBreak"), LINE_BREAK},
        {"soft hyphen", Frib("SoftHyphen"), SOFT_HYPHEN},
        {"hard space", Frib("HardSpace"), NO_BREAK_SPACE},
        {"note", Frib("Note", 0, S(""), "N1"), COMMENT_NOTE},
        {"paragraph end", ParaEnd(), PARA_END},
        {"tab", Frib("Tab"), TAB},
        {"special tab", Frib("SpecialTab"), SPECIAL_TAB},
        {"page break", Frib("PageBreak", 0, W(0)), PAGE_BREAK},
        {"column break", Frib("ColumnBreak"), COL_BREAK},
        {"outline number", Frib("ParaNumber"), OUTLINE_NUMBER},
        {"unicode", Frib("Unicode"), UNICODE_CHAR},
        {"doc variable", Frib("DocVariable"), DOC_VARIABLE},
        {"bookmark", Frib("BookMark", 0, S("m1")), BOOK_MARK},
        {"power field", Frib("PowerField", 0, S("=1+1"), "pf1"), POWER_FIELD},
        {"dde", Frib("DDE", 0, S("d1")), DDE_MARK},
        // Names are compared exactly.
        {"lower-case text", Frib("text", 1, S("x")), INVALID_TYPE},
        {"upper-case eop", Frib("EOp", 0, W(0)), INVALID_TYPE},
        {"unknown name", Frib("Bogus"), INVALID_TYPE},
        {"empty name", Frib(""), INVALID_TYPE},
        {"no name at all", Responses{W(0)}, INVALID_TYPE},
        {"bookmark without name", Frib("BookMark", 0, S("")), INVALID_TYPE},
        {"power field without mark", Frib("PowerField", 0, S("=1"), ""), INVALID_TYPE},
        {"power field without formula", Frib("PowerField", 0, S(""), "pf"), INVALID_TYPE},
        {"dde without name", Frib("DDE", 0, S("")), INVALID_TYPE},
        {"table without name", Frib("Table", 0, S(""), ""), INVALID_TYPE},
    };
    for (const TokenCase& c : cases) {
        // The host counts steps over all rows, so only the difference tells what this one cost:
        // none for a valid frib, one for a skipped frib, which leaves the cursor at index 1, the
        // "after" run.
        const int steps = host.Steps();
        CFText* stream = OpenBody({c.frib, TextFrib("after"), EndOfText()});
        ASSERT_NE(stream, nullptr) << c.what;
        if (c.token == INVALID_TYPE) {
            EXPECT_EQ(stream->cFribType, TEXT) << c.what;
            EXPECT_EQ(host.Steps(), steps + 1) << c.what;
            EXPECT_EQ(host.Cursor("Body"), 1u) << c.what;
        } else {
            EXPECT_EQ(stream->cFribType, c.token) << c.what;
            EXPECT_EQ(host.Steps(), steps) << c.what;
        }
        // EndTextStreamExport returns the stream below the ended one, null here because the body
        // was the only one. Ending it in each round gives its selections back before the next row
        // opens a body and before the balance is checked.
        EXPECT_EQ(bb()->EndTextStreamExport(1), nullptr);
        ExpectBalanced();
    }
}

TEST_F(ExportStreamTest, ParagraphEndSetsTheEndOfParagraphFlag) {
    CFText* stream = OpenBody({TextFrib("a"), ParaEnd(), EndOfText()});
    ASSERT_NE(stream, nullptr);
    // Clearing the flag by hand makes sure that the 1 seen below was set by the step onto the
    // paragraph end and is not left from before.
    stream->cbEndOfPara = 0;
    bb()->FetchNextObject();
    EXPECT_EQ(stream->cFribType, PARA_END);
    EXPECT_EQ(stream->cbEndOfPara, 1);
}

TEST_F(ExportStreamTest, EndFlagEndsEachStreamTypeWithItsToken) {
    const struct {
        uint8_t type;
        token_type token;
    } cases[] = {
        {CFText::kMainBody, END_OF_STREAM},  // not the main content: no division step
        {CFText::kHeaderAll, END_HEADFOOT},   {CFText::kHeaderRight, END_HEADFOOT},
        {CFText::kHeaderLeft, END_HEADFOOT},  {CFText::kFooterAll, END_HEADFOOT},
        {CFText::kFooterRight, END_HEADFOOT}, {CFText::kFooterLeft, END_HEADFOOT},
        {CFText::kFootnote, END_FOOTNOTE},    {CFText::kFrame, END_TEXT_FRAME},
        {CFText::kCell, END_CELL},            {CFText::kBullet, END_OF_STREAM},
        {CFText::kCommentNote, END_OF_STREAM},
    };
    for (const auto& c : cases) {
        host.SetContent("C", {EndOfText()});
        SELECT(18, U("C"));
        // These streams are built directly and not through StartTextStreamExport, so the test
        // selects the content and sets property 408 to 1 itself; opening a body leaves the same
        // setting in the trace.
        SETSIMPLEPROPERTY(408, 1);
        {
            // The inner scope destroys the stream before DESELECT takes away the selection it was
            // reading under.
            CFText text(c.type);
            text.FetchFrib(1);
            EXPECT_EQ(text.cFribType, c.token) << int(c.type);
            EXPECT_EQ(text.IsEndStream(), 1) << int(c.type);
        }
        // The selection was made by the test and not by the stream, so nothing else gives it back.
        // Leaving it out would add one level per case and fail the balance check after the loop.
        DESELECT();
    }
    ExpectBalanced();
}

TEST_F(ExportStreamTest, IsEndStreamHoldsForTheFiveEndTokensOnly) {
    CFText text(CFText::kMainBody);
    for (int t = 0; t <= 40; ++t) {
        // The token is put in by hand and no frib is read, so IsEndStream has to decide on
        // cFribType alone. Running through 0 to 40 also catches a token that is wrongly taken for
        // an end.
        text.cFribType = static_cast<token_type>(t);
        const bool end = t == END_OF_STREAM || t == END_FOOTNOTE || t == END_HEADFOOT || t == END_TEXT_FRAME ||
                         t == END_CELL;
        EXPECT_EQ(text.IsEndStream(), end ? 1 : 0) << t;
    }
}

TEST_F(ExportStreamTest, FirstFetchClassifiesTheFribTheStreamIsOnWithoutStepping) {
    CFText* stream = OpenBody({TextFrib("a"), Frib("Tab"), Frib("LineBreak"), EndOfText()});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->cFribType, TEXT);
    EXPECT_EQ(host.Steps(), 0);
    // One read and no step: opening classifies the frib the host already stands on. If it stepped
    // first, the first frib of the content would be lost.
    EXPECT_EQ(host.FribReads(), 1);
    EXPECT_TRUE(HasLine(Trace(), "SETPROP 408 1"));

    EXPECT_EQ(bb()->FetchNextObject(), stream);
    EXPECT_EQ(stream->cFribType, TAB);
    EXPECT_EQ(host.Steps(), 1);
    EXPECT_EQ(stream->cFribCount, 1);

    // With the fetch-next flag cleared the frib is classified again.
    stream->cbFetchNextFrib = 0;
    // INVALID_TYPE is put in so that the TAB below can only come from a new classification. The
    // fetch sets the flag back to 1, so clearing it holds back one step and no more.
    stream->cFribType = INVALID_TYPE;
    bb()->FetchNextObject();
    EXPECT_EQ(stream->cFribType, TAB);
    EXPECT_EQ(host.Steps(), 1);
    EXPECT_EQ(stream->cbFetchNextFrib, 1);

    bb()->FetchNextObject();
    EXPECT_EQ(stream->cFribType, LINE_BREAK);
    bb()->FetchNextObject();
    EXPECT_EQ(stream->cFribType, END_OF_STREAM);
    // Past the end the stream stays ended.
    bb()->FetchNextObject();
    EXPECT_EQ(stream->cFribType, END_OF_STREAM);
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

TEST_F(ExportStreamTest, NestedStreamWithoutGoOnClearsTheParentsFetchFlag) {
    CFText* body = OpenBody({TextFrib("a"), EndOfText()});
    ASSERT_NE(body, nullptr);
    host.SetContent("Bullet", {TextFrib("b"), EndOfText()});
    uint8_t name[] = "Bullet";
    CFText* bullet = bb()->StartTextStreamExport(CFText::kBullet, name, 1, 0);
    ASSERT_NE(bullet, nullptr);
    // With 1 as third argument the parent's flag stays set, and its next fetch steps on. With 0,
    // as in the second start below, the flag is cleared, so the parent would classify its current
    // frib once more after the nested stream.
    EXPECT_EQ(body->cbFetchNextFrib, 1);
    bb()->EndTextStreamExport(1);
    bullet = bb()->StartTextStreamExport(CFText::kBullet, name, 0, 0);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(body->cbFetchNextFrib, 0);
    EXPECT_EQ(bullet->cFribType, TEXT);
    // Body and bullet are both still open here; the clean-up ends the two of them, and the balance
    // check confirms that both gave their selections back.
    bb()->CleanUpTextStreams();
    ExpectBalanced();
}

TEST_F(ExportStreamTest, FailedReadOrStepEndsTheStream) {
    // Nothing to read: the stream is open but ended at once.
    CFText* stream = OpenBody({});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->cFribType, END_OF_STREAM);
    // A failed read leaves no block behind, so whoever looks at cpCmdBlock must be ready for null
    // even though the stream itself was opened.
    EXPECT_EQ(stream->cpCmdBlock, nullptr);
    bb()->EndTextStreamExport(1);

    // A content without its closing EOP: the step past the last frib fails.
    stream = OpenBody({TextFrib("a")});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->cFribType, TEXT);
    bb()->FetchNextObject();
    EXPECT_EQ(stream->cFribType, END_OF_STREAM);
    // The failed step is not counted: cFribCount stays 0 although the token has moved on from TEXT
    // to END_OF_STREAM.
    EXPECT_EQ(stream->cFribCount, 0);
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

TEST_F(ExportStreamTest, MarksStartOnceAndEndAtTheSecondFribOfTheirName) {
    CFText* stream = OpenBody({Frib("BookMark", 0, S("m")), TextFrib("x"), Frib("BookMark", 0, S("m")),
                               Frib("DDE", 0, S("d")), Frib("PowerField", 0, S("=2"), "p"),
                               Frib("PowerField", 0, S("=2"), "p"), Frib("BookMark", 0, S("M")), EndOfText()});
    ASSERT_NE(stream, nullptr);
    // The first frib of a name gives 1 and the second 0, so "m" runs 1, 0 and "p" runs 1, 0. Names
    // are told apart by case, which makes "M" a new mark with 1. Fribs that are not marks leave
    // the value alone: the text run shows the 1 of "m", the end the 1 of "M".
    const struct {
        token_type token;
        int16_t start;
    } expected[] = {{BOOK_MARK, 1}, {TEXT, 1}, {BOOK_MARK, 0}, {DDE_MARK, 1},
                    {POWER_FIELD, 1}, {POWER_FIELD, 0}, {BOOK_MARK, 1}, {END_OF_STREAM, 1}};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i) {
        // The first entry is checked without a fetch, because opening the stream has already
        // classified the first frib.
        if (i > 0) bb()->FetchNextObject();
        EXPECT_EQ(stream->cFribType, expected[i].token) << i;
        EXPECT_EQ(stream->cbMarkStart, expected[i].start) << i;
    }
    // The power field's mark is its name (string 3), not its formula.
    EXPECT_NE(bb()->FindMark(U("p")), nullptr);
    EXPECT_EQ(bb()->FindMark(U("=2")), nullptr);
    bb()->EndTextStreamExport(1);
}

TEST_F(ExportStreamTest, PageBreakWithTheLayoutFlagFetchesThatPageLayoutAndItsFrames) {
    host.SetEnum("307", {S("FrameA")});
    // The word decides the token: 1 gives PAGE_LAYOUT, 0 a plain PAGE_BREAK. The string after it
    // names the layout and is used only with the 1, so "Other" must never be selected, and the
    // empty name at the end leaves "Letter" in force.
    CFText* stream = OpenBody({Frib("PageBreak", 0, W(1), "Letter"), Frib("PageBreak", 0, W(0), "Other"),
                               Frib("PageBreak", 0, W(1), ""), EndOfText()});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->cFribType, PAGE_LAYOUT);
    CFPageLayout* layout = bb()->GetCurrentLayout(0);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(Str(layout->GetTagName()), "Letter");
    EXPECT_TRUE(HasLine(Trace(), "SELECT 6 \"Letter\""));
    EXPECT_TRUE(HasLine(Trace(), "ENUM 307"));
    CFStrNode* frame = bb()->GetCurrentEnumNode();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(Str(frame->cpString1), "FrameA");
    // GetCurrentEnumNode hands the node over to the caller, who has to delete it.
    delete frame;

    // The first page break has already left an ENUM 307 in the trace. Without clearing it, the
    // check at the end that no further enumeration took place could not hold.
    conv.host.ClearTrace();
    bb()->FetchNextObject();
    EXPECT_EQ(stream->cFribType, PAGE_BREAK);
    EXPECT_FALSE(HasLine(Trace(), "SELECT 6 \"Other\""));
    // A layout change without a name fetches nothing.
    bb()->FetchNextObject();
    EXPECT_EQ(stream->cFribType, PAGE_LAYOUT);
    EXPECT_EQ(Str(bb()->GetCurrentLayout(0)->GetTagName()), "Letter");
    EXPECT_FALSE(HasLine(Trace(), "ENUM 307"));
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

TEST_F(ExportStreamTest, OutlineStreamHidesTheFribsOfAHiddenLevel) {
    // Level n is hidden when bit n of the mask is set: for level 3 that is 1 << 3 = 8, so mask 8
    // hides it while mask 4, bit 2, does not. Level 15 needs 0x8000. Level 0 stays visible
    // although 0xFFFF has bit 0 set, because it means no level at all.
    const struct {
        uint8_t level;
        uint16_t mask;
        token_type first;
    } cases[] = {
        {3, 8, END_OF_STREAM},       // level 3 hidden: only the end-flagged EOP shows
        {3, 4, TEXT},                // another level hidden
        {0, 0xFFFF, TEXT},           // no outline level
        {15, 0x8000, END_OF_STREAM},
        {16, 0xFFFF, TEXT},          // no bit for levels above 15
    };
    uint8_t name[] = "B";
    for (const auto& c : cases) {
        host.SetContent("B", {TextFrib("a"), Frib("Tab"), EndOfText()});
        // The mask comes from the host as property 113. It has to be in place before the stream is
        // opened, since opening already reads it into cHideLevels and passes over hidden fribs.
        host.SetProperty("#463", 113, W(c.mask));
        const int steps = host.Steps();
        CFText* stream = bb()->StartTextStreamExport(CFText::kBullet, name, 1, c.level);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->cFribType, c.first) << int(c.level) << " " << c.mask;
        EXPECT_EQ(stream->cOutlineLevel, c.level);
        EXPECT_EQ(stream->cHideLevels, c.mask);
        // A hidden level costs two steps, over the text run and over the tab, until the end is
        // reached, all of them within the start of the stream. A visible level stops on the text
        // run without a step.
        EXPECT_EQ(host.Steps() - steps, c.first == TEXT ? 0 : 2);
        bb()->EndTextStreamExport(1);
    }
    ExpectBalanced();
}

TEST_F(ExportStreamTest, TableFribIsATableParallelColumnsOrASkippedEndnote) {
    // Kind 5 alone makes parallel columns. With another kind the content's own kind is asked for:
    // "Endnote" drops the frib, so the walk lands on the text run, and "Grid" gives a table.
    const struct {
        uint16_t kind;
        const char* contentKind;
        token_type token;
    } cases[] = {
        {5, "Grid", START_PARALLEL_COLUMNS},
        {0, "Grid", START_TABLE},
        {0, "Endnote", INVALID_TYPE},
    };
    for (const auto& c : cases) {
        host.SetProperty("#106", 479, W(c.kind));
        host.SetProperty("#6", 109, S(c.contentKind));
        conv.host.ClearTrace();
        CFText* stream = OpenBody({Frib("Table", 0, S(""), "T1"), TextFrib("after"), EndOfText()});
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->cFribType, c.token == INVALID_TYPE ? TEXT : c.token) << c.contentKind;
        EXPECT_TRUE(HasLine(Trace(), "SELECT 6 \"T1\""));
        // Property 109 is read only if 479 was not 5. The "Grid" of the first row is therefore
        // never looked at, and it could not change the result.
        EXPECT_EQ(HasLine(Trace(), "GETPROP 109 -> 109"), c.kind != 5);
        bb()->EndTextStreamExport(1);
        ExpectBalanced();
    }
}

TEST_F(ExportStreamTest, SpecialTabItemReadsItselfFromTheFrib) {
    // After the name and one word the frib holds the position as a long and then two words,
    // alignment and leader. Here they are 720896, 2 for RIGHT and 1 for HYPH, which the checks
    // below find in the item.
    CFText* stream = OpenBody({Responses{S("SpecialTab"), W(0), L(720896), W(2), W(1)}, TextFrib("a"), EndOfText()});
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->cFribType, SPECIAL_TAB);
    // On export the frib decides, not the argument.
    CFChange* item = stream->Get(PAGE_NUMBER);
    ASSERT_NE(item, nullptr);
    // The stream keeps the item and lets go of it when Get is called on another frib, so the test
    // must not delete it, nor use item or tab after the next Get.
    EXPECT_EQ(stream->cpTextItem, item);
    CFTab* tab = dynamic_cast<CFTab*>(item);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->cPosition, 720896);
    EXPECT_EQ(tab->cAlignment, CFTab::RIGHT);
    EXPECT_EQ(tab->cLeader, CFTab::HYPH);
    // Another frib: the old item goes, and a text run has none.
    bb()->FetchNextObject();
    EXPECT_EQ(stream->Get(SPECIAL_TAB), nullptr);
    EXPECT_EQ(stream->cpTextItem, nullptr);
    bb()->EndTextStreamExport(1);
}

TEST_F(ExportStreamTest, ItemFribsGiveTheirItemKeptByTheStream) {
    for (const char* name : {"PageNumber", "ParaNumber", "Unicode", "PowerField", "DocVariable", "DDE"}) {
        // One shape of frib serves all six names: a power field needs both strings, the formula
        // and the mark, and a DDE frib needs the first one. An empty string would get these two
        // skipped.
        CFText* stream = OpenBody({Frib(name, 0, S("x"), "y"), EndOfText()});
        ASSERT_NE(stream, nullptr);
        CFChange* item = stream->Get(stream->cFribType);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->WhatIsIt(), stream->cFribType) << name;
        EXPECT_EQ(stream->cpTextItem, item) << name;
        bb()->EndTextStreamExport(1);
    }
}

TEST(ImportItemTest, GetGivesAnEmptyItemThatTheStreamDoesNotKeep) {
    // The second argument of Conversion chooses the direction: 1 is import, as here, while the
    // conversions set up for export pass 0.
    bbfake::Conversion conv(522, 1, false);
    CFText text(CFText::kMainBody);
    CFChange* item = text.Get(SPECIAL_TAB);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->WhatIsIt(), SPECIAL_TAB);
    EXPECT_EQ(text.cpTextItem, nullptr);
    EXPECT_EQ(static_cast<CFTab*>(item)->cPosition, 0);
    // On import the stream does not keep the item, so it belongs to the caller. This is the
    // opposite of export, where the stream holds it in cpTextItem.
    delete item;
    // A bookmark has no item class of its own, so a caller of Get has to be ready for null.
    EXPECT_EQ(text.Get(BOOK_MARK), nullptr);
}

TEST_F(ExportStreamTest, ObjectNamesAndOwnFontComeFromTheFrib) {
    // A footnote's name is the frib's second string and a note's the third, so the "x" in the
    // other place must not turn up. For text runs the word says whether the font is their own, and
    // it is compared with 1: both 0 and 2 mean no. The fribs here that are not text give 1
    // whatever their word.
    const struct {
        Responses frib;
        const char* footnote;
        const char* note;
        int16_t font;
    } cases[] = {
        {Frib("FootnoteMark", 0, S("FN1"), "x"), "FN1", "(null)", 1},
        {Frib("Note", 0, S("x"), "N1"), "(null)", "N1", 1},
        {TextFrib("a", 1), "(null)", "(null)", 1},
        {TextFrib("a", 0), "(null)", "(null)", 0},
        {TextFrib("a", 2), "(null)", "(null)", 0},
        {Frib("Tab"), "(null)", "(null)", 1},
    };
    for (const auto& c : cases) {
        CFText* stream = OpenBody({c.frib, EndOfText()});
        ASSERT_NE(stream, nullptr);
        // Str turns a null pointer into "(null)", so a name that is absent can be compared in the
        // same table as one that is there.
        EXPECT_EQ(Str(stream->GetObjectName(CFText::kFootnote)), c.footnote);
        EXPECT_EQ(Str(stream->GetObjectName(CFText::kCommentNote)), c.note);
        EXPECT_EQ(Str(stream->GetObjectName(CFText::kFrame)), "(null)");
        EXPECT_EQ(stream->CheckFont(), c.font);
        bb()->EndTextStreamExport(1);
    }
    // Without a frib block.
    CFText text(CFText::kMainBody);
    // The token alone is set and no block was ever read. GetObjectName then gives null, and
    // CheckFont falls back to 1, as if the run had a font of its own.
    text.cFribType = START_FOOTNOTE;
    EXPECT_EQ(text.GetObjectName(CFText::kFootnote), nullptr);
    text.cFribType = TEXT;
    EXPECT_EQ(text.CheckFont(), 1);
}

TEST_F(ExportStreamTest, TextOfATextRunIsBorrowedFromTheFribUntilTheNextStep) {
    CFText* stream = OpenBody({TextFrib("Hello"), Frib("Tab"), EndOfText()});
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(bb()->GetText(1, 0, 0), stream);
    EXPECT_EQ(Str(stream->cpTextBuf), "Hello");
    // With the flag at 0 the stream must not free the buffer: it points into the block of the
    // current frib and ends with it.
    EXPECT_EQ(stream->cbOwnsTextBuf, 0);
    // Calling GetText with 0 for the text drops the pointer from the call before, so old text
    // can't be taken for the text of this call.
    bb()->GetText(0, 0, 0);
    EXPECT_EQ(stream->cpTextBuf, nullptr);
    bb()->GetText(1, 0, 0);
    bb()->FetchNextObject();
    EXPECT_EQ(stream->cpTextBuf, nullptr);  // the block it pointed into is gone
    bb()->GetText(1, 0, 0);
    EXPECT_EQ(stream->cpTextBuf, nullptr);  // not a text run
    bb()->EndTextStreamExport(1);
}

TEST(ImportGetTextTest, GetTextIsNullOnImport) {
    bbfake::Conversion conv(522, 1, false);
    // A stream is made current on purpose, so the null below comes from the import direction and
    // not from having no stream. The empty trace shows that the host was not asked either.
    conv.bb->AllocateCurrentTextStream(CFText::kMainBody);
    EXPECT_EQ(conv.bb->GetText(1, 1, 1), nullptr);
    EXPECT_TRUE(conv.host.Trace().empty());
}

// ---- the attributes in force ----------------------------------------------------------

class CurrentObjectTest : public ExportStreamTest {
protected:
    // The base class has run Init by the time this body is entered, so the content can be opened
    // here. ASSERT macros can't be used in a constructor, which is why each test checks stream for
    // null itself.
    CurrentObjectTest() { stream = OpenBody({TextFrib("a"), EndOfText()}); }
    ~CurrentObjectTest() override { bb()->CleanUpTextStreams(); }

    // Puts a style among those the black box already knows, creating the list at first use. A
    // style kept this way is found by name without asking the host; the pointer then belongs to
    // the list, and the tests do not delete it.
    void Keep(CFStyleTag* style, const char* name) {
        style->Set(U(name));
        if (!bb()->cpTextStyles) bb()->cpTextStyles = new CFDoubleList;
        bb()->cpTextStyles->AddLast(style);
    }
    // Puts a style tag on the stream's chain, which makes the named style the one in force.
    // Keeping a style is not enough: without its tag its attributes are not used.
    void Tag(CFStyleTag::text_style kind, const char* name) {
        auto* tag = new CFStyleTag(kind);
        tag->Set(U(name));
        stream->AddObjectToChain(tag);
    }
    CFText* stream = nullptr;
};

TEST_F(CurrentObjectTest, ANodeOfTheTextWinsOverItsStyle) {
    ASSERT_NE(stream, nullptr);
    auto* font = new CFFont;
    font->SetTypeface(U("Local"), 1);
    // A node wins over the style only while it does not revert, so the flag is cleared explicitly.
    // With 1 the lookup would go on to the "Emph" style and find Arial.
    font->SetRevertToStyle(0);
    stream->AddObjectToChain(font);
    auto* style = new CFCharacterStyle;
    style->cFont.SetTypeface(U("Arial"), 1);
    Keep(style, "Emph");
    Tag(CFStyleTag::CHARACTER, "Emph");
    EXPECT_EQ(stream->GetCurrentObject(changekind::kFont), font);
    EXPECT_EQ(Str(font->cpTypeface), "Local");
}

TEST_F(CurrentObjectTest, StyleTagsAreOnlyTheirOwnNodes) {
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetCurrentObject(changekind::kParagraphStyle), nullptr);
    // The tag gets no name, so it does not count as a paragraph style in force and the lookup goes
    // on giving null.
    auto* reverting = new CFStyleTag(CFStyleTag::PARAGRAPH);
    stream->AddObjectToChain(reverting);
    EXPECT_EQ(stream->GetCurrentObject(changekind::kParagraphStyle), nullptr);
    Tag(CFStyleTag::CHARACTER, "Emph");
    CFChangeNode* tag = stream->GetCurrentObject(changekind::kCharacterStyle);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(Str(static_cast<CFStyleTag*>(tag)->Get()), "Emph");
}

TEST_F(CurrentObjectTest, CharacterKindsComeFromTheCharacterStyleThenTheParagraphStyle) {
    ASSERT_NE(stream, nullptr);
    auto* character = new CFCharacterStyle;
    character->cFont.SetTypeface(U("Arial"), 1);
    Keep(character, "Emph");
    auto* paragraph = new CFStyle;
    paragraph->cFont.SetTypeface(U("Times"), 1);
    paragraph->cAlign.Set(CFAlignment::RIGHT);
    Keep(paragraph, "Body");
    // Only the paragraph tag is set at this point. "Emph" is kept but not yet in force, so the
    // first font is the Times of "Body".
    Tag(CFStyleTag::PARAGRAPH, "Body");

    auto* font = dynamic_cast<CFFont*>(stream->GetCurrentObject(changekind::kFont));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Str(font->cpTypeface), "Times");
    auto* align = dynamic_cast<CFAlignment*>(stream->GetCurrentObject(changekind::kAlignment));
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->cAlignment, CFAlignment::RIGHT);

    // The copy stands for the run until the overrides are read again,
    // which make it revert when the run has no font of its own.
    EXPECT_EQ(stream->GetCurrentObject(changekind::kFont), font);
    // The copied node would be found again before any style is looked at. Making it revert sends
    // the lookup back to the styles, where the character style now comes before the paragraph
    // style and gives Arial.
    font->SetRevertToStyle(1);
    Tag(CFStyleTag::CHARACTER, "Emph");
    font = dynamic_cast<CFFont*>(stream->GetCurrentObject(changekind::kFont));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Str(font->cpTypeface), "Arial");
    // The node is the stream's, once.
    EXPECT_EQ(stream->ObjectExists(changekind::kFont), font);
}

TEST_F(CurrentObjectTest, StyleThatIsNotKeptIsFetchedAndKept) {
    ASSERT_NE(stream, nullptr);
    Tag(CFStyleTag::PARAGRAPH, "Remote");
    conv.host.ClearTrace();
    // The result does not matter here. The lookup is made for its side effect: "Remote" is not in
    // the list, so it has to be fetched from the host and then kept.
    stream->GetCurrentObject(changekind::kAlignment);
    EXPECT_NE(bb()->GetTextStyle(U("Remote")), nullptr);
    bool queried = false;
    // Only the quoted name is looked for, in any line of the trace, so the test does not depend on
    // which command the style is asked for with.
    for (const std::string& line : Trace()) queried |= line.find("\"Remote\"") != std::string::npos;
    EXPECT_TRUE(queried);
}

TEST_F(CurrentObjectTest, TabSetFromTheStyleOnlyWithItsOwnRulerElseFromTheLayout) {
    ASSERT_NE(stream, nullptr);
    // Nothing to give it: null.
    EXPECT_EQ(stream->GetCurrentObject(changekind::kTabSet), nullptr);
    EXPECT_EQ(stream->GetCurrentObject(changekind::kAlignment), nullptr);

    CFPageLayout* layout = bb()->GetCurrentLayout(1);
    ASSERT_NE(layout, nullptr);
    // The layout gets its tab at 100 and the style at 50, so the position alone tells which of the
    // two a tab set came from.
    layout->GetRightPage()->GetTabSet()->Add(100, CFTab::CENTER, CFTab::NONE, 1);
    auto* paragraph = new CFStyle;
    paragraph->cTabSet.Add(50, CFTab::LEFT, CFTab::DOT, 1);
    Keep(paragraph, "Body");
    Tag(CFStyleTag::PARAGRAPH, "Body");

    auto* tabs = dynamic_cast<CFTabSet*>(stream->GetCurrentObject(changekind::kTabSet));
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(tabs->FirstTab(), nullptr);
    EXPECT_EQ(tabs->FirstTab()->cPosition, 100);

    // Until this is set, the style's own tabs are ignored and the layout's tab at 100 is used,
    // even though the style is in force and has a tab.
    paragraph->cUseStyleTabRuler = 1;
    // The tab set copied by the first lookup is on the chain and would be returned again.
    // Reverting it makes the second lookup go back to the sources.
    tabs->SetRevertToStyle(1);
    tabs = dynamic_cast<CFTabSet*>(stream->GetCurrentObject(changekind::kTabSet));
    ASSERT_NE(tabs, nullptr);
    ASSERT_NE(tabs->FirstTab(), nullptr);
    EXPECT_EQ(tabs->FirstTab()->cPosition, 50);
}

TEST(CharacterStyleKindTest, OnlyFontTextAttributesAndLanguage) {
    // Doubling from 1 up to 0x20000 tries the 18 kinds that have a single bit set.
    for (uint32_t kind = 1; kind != 0 && kind <= 0x20000; kind <<= 1) {
        const bool character = kind == 0x4 || kind == 0x8 || kind == 0x10000;
        EXPECT_EQ(CFText::IsCharacterStyleObject(kind), character ? 1 : 0) << kind;
    }
    // Kinds are compared as whole values and not tested bit by bit: 0x4 | 0x8 is 0xC, which equals
    // none of the three.
    EXPECT_EQ(CFText::IsCharacterStyleObject(0x4 | 0x8), 0);
}

}  // namespace
