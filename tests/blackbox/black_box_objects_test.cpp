// The black box's named objects: styles, layout styles, the page layout
// read at Init, the bullet definition, the document settings and the
// revision state of new streams; against the command trace of the fake
// host.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/doc_settings.h"
#include "blackbox/frame.h"
#include "blackbox/page_layout.h"
#include "blackbox/special_effects.h"
#include "blackbox/style.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/export_host.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

// The cast copies nothing, so the bytes behind the pointer must stay alive for as long as the
// callee reads them. That is why the tests pass literals or a named std::string, not a temporary.
const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
// Building a std::string from a null pointer is undefined, so null becomes the text "(null)". A
// missing name then fails the comparison with a readable message instead of stopping the run.
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// Compares whole lines, leading spaces included. The indentation shows how deep the selection is
// nested, so "SELECT 9" and "  SELECT 9" are different lines here.
bool Contains(const Lines& trace, const std::string& line) {
    return std::find(trace.begin(), trace.end(), line) != trace.end();
}

using ObjectTest = bbfake::ConversionTest;  // import, not initialised

// ---- styles -------------------------------------------------------------------

TEST_F(ObjectTest, AllocateStyleByKind) {
    // AllocateStyle hands over the object without making it current or listing it, so the test
    // deletes both styles itself.
    CFStyleTag* paragraph = conv.bb->AllocateStyle(CFBlackBox::PARAGRAPH);
    CFStyleTag* character = conv.bb->AllocateStyle(CFBlackBox::CHARACTER);
    ASSERT_NE(paragraph, nullptr);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(paragraph->GetStyleType(), CFStyleTag::PARAGRAPH);
    EXPECT_EQ(character->GetStyleType(), CFStyleTag::CHARACTER);
    // A paragraph style can be viewed as a character style because it contains the character part.
    // The same relation lets character styles be based on paragraph styles further down.
    EXPECT_EQ(static_cast<CFCharacterStyle*>(paragraph)->StyleExists(), 0);
    delete paragraph;
    delete character;
    // Neither value is one of the two style kinds, and such a kind gives null, not a default
    // style. Callers that cast an arbitrary number to text_style must check the result.
    for (uint16_t kind : {0, 3})
        EXPECT_EQ(conv.bb->AllocateStyle(static_cast<CFBlackBox::text_style>(kind)), nullptr) << kind;
}

TEST_F(ObjectTest, StartStyleBasedOnAStyleNeverKeptHasOnlyItsName) {
    // The base "Nowhere" is in no list, and that is not an error: the style is still made and
    // becomes the current one.
    CFStyleTag* style = conv.bb->StartStyle(CFBlackBox::PARAGRAPH, U("Body"), U("Nowhere"));
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(conv.bb->cpCurrentStyle, style);
    EXPECT_EQ(Str(style->Get()), "Body");
    CFStyle* paragraph = static_cast<CFStyle*>(style);
    EXPECT_EQ(paragraph->GetStyleDescription(), nullptr);
    EXPECT_EQ(paragraph->cAlign.cAlignment, CFAlignment::NOALIGNMENT);
    // Starting a style only builds the object. Host commands come at EndStyle, and only when
    // sending is not suppressed.
    EXPECT_TRUE(Trace().empty());
    // Another start replaces the unfinished one.
    CFStyleTag* next = conv.bb->StartStyle(CFBlackBox::CHARACTER, U("Strong"), nullptr);
    // The black box holds one current style at a time, so the pointer in style must not be used
    // after this second start.
    EXPECT_EQ(conv.bb->cpCurrentStyle, next);
    EXPECT_EQ(next->GetStyleType(), CFStyleTag::CHARACTER);
}

TEST_F(ObjectTest, EndStyleSendsAndKeepsAsAsked) {
    struct Case {
        // The two flags are independent: keep decides whether GetTextStyle can find the style
        // later, noSend whether the host is left without the definition.
        int16_t keep, noSend;
    };
    const Case cases[] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    for (const Case& c : cases) {
        // Each case needs its own conversion, since a kept style or trace lines from the previous
        // case would spoil the checks. The last argument, false, leaves Init to the caller, so the
        // trace starts empty.
        bbfake::Conversion fresh(522, 1, false);
        // The name spells the flags: keep 1 and noSend 0 give "S10", which tells the failing case
        // in the message.
        const std::string name = "S" + std::to_string(c.keep) + std::to_string(c.noSend);
        fresh.bb->StartStyle(CFBlackBox::PARAGRAPH, U(name.c_str()), nullptr);
        fresh.bb->EndStyle(c.keep, c.noSend);
        EXPECT_EQ(fresh.bb->cpCurrentStyle, nullptr);
        EXPECT_EQ(fresh.bb->GetTextStyle(U(name.c_str())) != nullptr, c.keep != 0) << name;
        // A sent definition selects the style sheet and the style by name.
        EXPECT_EQ(fresh.host.Trace().empty(), c.noSend != 0) << name;
        if (!c.noSend) {
            EXPECT_EQ(fresh.host.Trace().front(), "SELECT 84") << name;
            EXPECT_TRUE(Contains(fresh.host.Trace(), "  SELECT 9 \"" + name + "\"")) << name;
        }
        // Every selection opened while sending has to be closed again, and a style that was not
        // sent must not have opened one.
        EXPECT_EQ(fresh.host.Depth(), 0);
    }
    conv.bb->EndStyle(1, 0);  // no current style: nothing
    EXPECT_TRUE(Trace().empty());
}

TEST_F(ObjectTest, StyleBasedOnAKeptOneTakesItsValuesButNotItsName) {
    CFStyle* base = static_cast<CFStyle*>(conv.bb->StartStyle(CFBlackBox::PARAGRAPH, U("Base"), nullptr));
    base->SetStyleDescription(U("the base"));
    base->cAlign.SetCenter();
    // Kept but not sent: the lookup by name below needs the style in the list, while the final
    // check needs an empty trace.
    conv.bb->EndStyle(1, 1);

    CFStyle* body = static_cast<CFStyle*>(conv.bb->StartStyle(CFBlackBox::PARAGRAPH, U("Body"), U("Base")));
    // The base's values are copied when the style starts, but the copy must not overwrite the new
    // name. Otherwise the list would end up with two styles called "Base".
    EXPECT_EQ(Str(body->Get()), "Body");
    EXPECT_EQ(Str(body->GetStyleDescription()), "the base");
    EXPECT_EQ(body->cAlign.cAlignment, CFAlignment::CENTER);
    // The kept base has to come through the copy unchanged, its own name included.
    EXPECT_EQ(Str(conv.bb->GetTextStyle(U("Base"))->Get()), "Base");

    // A character style based on a paragraph style takes the character part.
    CFCharacterStyle* strong =
        static_cast<CFCharacterStyle*>(conv.bb->StartStyle(CFBlackBox::CHARACTER, U("Strong"), U("Base")));
    EXPECT_EQ(Str(strong->GetStyleDescription()), "the base");
    EXPECT_EQ(strong->GetStyleType(), CFStyleTag::CHARACTER);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(ObjectTest, SetStylesEqualUsesTheParagraphAssignmentOnlyBetweenParagraphStyles) {
    CFStyle paragraph;
    paragraph.SetStyleDescription(U("p"));
    paragraph.cAlign.SetRightAlign();
    CFCharacterStyle character;
    character.SetStyleDescription(U("c"));

    // From a character style into a paragraph style, even asked as paragraph.
    CFStyle target;
    // The requested kind alone does not decide. The source is only a character style, so copying
    // paragraph members from it would read beyond the object; the description "c" comes over and
    // the alignment stays unset.
    conv.bb->SetStylesEqual(&target, &character, CFBlackBox::PARAGRAPH);
    EXPECT_EQ(Str(target.GetStyleDescription()), "c");
    EXPECT_EQ(target.cAlign.cAlignment, CFAlignment::NOALIGNMENT);
    // Paragraph to paragraph copies the paragraph members; asked as
    // character only the character part.
    conv.bb->SetStylesEqual(&target, &paragraph, CFBlackBox::PARAGRAPH);
    EXPECT_EQ(target.cAlign.cAlignment, CFAlignment::RIGHT);
    CFStyle other;
    // Here both objects are paragraph styles but the request is for the character part, so the
    // description "p" is copied and the right alignment is not.
    conv.bb->SetStylesEqual(&other, &paragraph, CFBlackBox::CHARACTER);
    EXPECT_EQ(Str(other.GetStyleDescription()), "p");
    EXPECT_EQ(other.cAlign.cAlignment, CFAlignment::NOALIGNMENT);
    // Into a character style, even asked as paragraph.
    CFCharacterStyle into;
    // The mirror case: the target has no paragraph members, so a full paragraph assignment would
    // write beyond it.
    conv.bb->SetStylesEqual(&into, &paragraph, CFBlackBox::PARAGRAPH);
    EXPECT_EQ(Str(into.GetStyleDescription()), "p");
    // A null source and an assignment to itself must both leave the target alone. The self case
    // matters for the owned strings: releasing the old description before copying it would lose
    // "p".
    conv.bb->SetStylesEqual(&into, nullptr, CFBlackBox::PARAGRAPH);
    conv.bb->SetStylesEqual(&into, &into, CFBlackBox::PARAGRAPH);
    EXPECT_EQ(Str(into.GetStyleDescription()), "p");
}

TEST_F(ObjectTest, GetTextStyleMatchesTheNameExactly) {
    EXPECT_EQ(conv.bb->GetTextStyle(U("Body")), nullptr);  // no list yet
    conv.bb->StartStyle(CFBlackBox::PARAGRAPH, U("Body"), nullptr);
    conv.bb->EndStyle(1, 1);
    EXPECT_NE(conv.bb->GetTextStyle(U("Body")), nullptr);
    // Neither case folding nor prefix matching takes place, so a name has to be looked up exactly
    // as it was given to StartStyle.
    EXPECT_EQ(conv.bb->GetTextStyle(U("body")), nullptr);
    EXPECT_EQ(conv.bb->GetTextStyle(U("Bod")), nullptr);
    EXPECT_EQ(conv.bb->GetTextStyle(nullptr), nullptr);
}

// The last two arguments of GetStyle are copy and keep, and they decide who holds the result. Copy
// wins over keep: with 1, 1 the caller gets the style and the list stays without it.
TEST_F(ObjectTest, GetStyleFromTheHost) {
    // The host's answer to the style query (verb 30).
    bbfake::ScriptedAnswers answers(conv.host);
    // The host lacks it: nothing left behind.
    answers.Verb(30, {bbfake::ScriptedAnswers::W(0)});
    // Keep is set here, yet a style the host does not have must enter neither the list nor the
    // current style.
    EXPECT_EQ(conv.bb->GetStyle(U("Gone"), CFBlackBox::PARAGRAPH, 0, 1), nullptr);
    EXPECT_EQ(conv.bb->GetTextStyle(U("Gone")), nullptr);
    EXPECT_EQ(conv.bb->cpCurrentStyle, nullptr);
    EXPECT_EQ(Trace()[0], "SELECT 84");
    EXPECT_EQ(Trace()[1], "  VERB30 9 \"Gone\"");

    // The scripted word 1 reports the style as present, where 0 above reported it as missing.
    answers.Verb(30, {bbfake::ScriptedAnswers::W(1)});
    // copy: the caller's.
    CFStyleTag* copy = conv.bb->GetStyle(U("Body"), CFBlackBox::PARAGRAPH, 1, 1);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Str(copy->Get()), "Body");
    EXPECT_EQ(conv.bb->GetTextStyle(U("Body")), nullptr);
    EXPECT_NE(conv.bb->cpCurrentStyle, copy);
    // Neither the list nor cpCurrentStyle refers to the copy, so this is its one delete. The kept
    // and current styles below belong to the black box and are not deleted here.
    delete copy;
    // keep: in the list.
    CFStyleTag* kept = conv.bb->GetStyle(U("Body"), CFBlackBox::PARAGRAPH, 0, 1);
    EXPECT_EQ(conv.bb->GetTextStyle(U("Body")), kept);
    // neither: the current style.
    CFStyleTag* current = conv.bb->GetStyle(U("Strong"), CFBlackBox::CHARACTER, 0, 0);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(conv.bb->cpCurrentStyle, current);
    EXPECT_EQ(current->GetStyleType(), CFStyleTag::CHARACTER);
    EXPECT_EQ(conv.bb->GetStyle(U("Any"), static_cast<CFBlackBox::text_style>(5), 0, 0), nullptr);
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- layout styles --------------------------------------------------------------

TEST_F(ObjectTest, AllocateLayoutAndObjectTypes) {
    struct Case {
        CFBlackBox::layout_type type;
        bool made;
        // The number GetObjectType returns, which is also the one written in the host's CREATE
        // command for a layout style.
        uint16_t object;
    };
    // Unknown types fall back to 7, the same number as a page. The object number therefore cannot
    // reveal an invalid type; only the null from AllocateLayout does.
    const Case cases[] = {{CFBlackBox::NO_TYPE, false, 7}, {CFBlackBox::PAGE, true, 7},
                          {CFBlackBox::FRAME, true, 8},
                          {CFBlackBox::CELL, true, 25},    {CFBlackBox::TABLE, true, 23},
                          {static_cast<CFBlackBox::layout_type>(9), false, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(CFBlackBox::GetObjectType(c.type), c.object) << c.type;
        CFLayoutTag* layout = conv.bb->AllocateLayout(c.type);
        EXPECT_EQ(layout != nullptr, c.made) << c.type;
        if (!layout) continue;
        // The cast works only while both layout_type enums give the same numbers to the same
        // types. Adding or reordering a value in one of them means changing the other.
        EXPECT_EQ(layout->GetLayoutType(), static_cast<CFLayoutTag::layout_type>(c.type));
        // A plain allocated layout is not a style. The flag becomes 1 through StartLayoutStyle or
        // FetchLayoutStyle.
        EXPECT_EQ(layout->IsStyle(), 0);
        EXPECT_EQ(layout->IsTag(), c.type == CFBlackBox::PAGE ? 0 : 1);
        delete layout;
    }
}

TEST_F(ObjectTest, LayoutStylesAreSentKeptAndBasedOnByType) {
    CFFrame* box = static_cast<CFFrame*>(conv.bb->StartLayoutStyle(CFBlackBox::FRAME, U("Box"), nullptr));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->IsStyle(), 1);
    EXPECT_EQ(box->GetLayoutType(), CFLayoutTag::FRAME);
    box->SetLength(500000);
    // EndLayoutStyle has no flag to suppress sending: its argument only says whether the style is
    // kept afterwards.
    conv.bb->EndLayoutStyle(1);
    EXPECT_EQ(conv.bb->cpCurrentLayout, nullptr);
    // The list takes the very object that was started, not a copy, so box stays valid and can
    // serve as a base below.
    EXPECT_EQ(conv.bb->GetLayout(U("Box")), box);
    // The style was created in the host under its name.
    EXPECT_EQ(Trace()[0], "SELECT 84");
    // The 8 is the frame's object number from GetObjectType. The host answers with "Text1", but
    // the selection that follows still goes by the style's own name.
    EXPECT_EQ(Trace()[1], "  CREATE 9 \"Box\" 8 -> \"Text1\"");
    EXPECT_EQ(Trace()[2], "  SELECT 6 \"Box\"");
    EXPECT_EQ(conv.host.Depth(), 0);

    CFFrame* derived = static_cast<CFFrame*>(conv.bb->StartLayoutStyle(CFBlackBox::FRAME, U("Box2"), U("Box")));
    // The length of 500000 comes from the kept "Box", while the name stays "Box2", as with text
    // styles.
    EXPECT_EQ(derived->GetLength(), 500000);
    EXPECT_EQ(Str(derived->GetTagName()), "Box2");
    EXPECT_EQ(derived->IsStyle(), 1);
    conv.bb->EndLayoutStyle(0);  // sent, not kept
    EXPECT_EQ(conv.bb->GetLayout(U("Box2")), nullptr);

    // A base of another type is ignored.
    CFPageLayout* page = static_cast<CFPageLayout*>(conv.bb->StartLayoutStyle(CFBlackBox::PAGE, U("P"), U("Box")));
    ASSERT_NE(page, nullptr);
    // The page was started with the frame "Box" as its base. Had the type not been compared, the
    // length would be 500000; instead the page keeps its default of 11 inches, 792 points times
    // 65536.
    EXPECT_EQ(page->GetLength(), 51904512);  // letter, not the frame's
    EXPECT_EQ(page->IsStyle(), 1);
    // A cell layout style replaces the unfinished page layout.
    CFLayoutTag* cell = conv.bb->StartLayoutStyle(CFBlackBox::CELL, U("C"), U("Box"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(conv.bb->cpCurrentLayout, cell);
    EXPECT_EQ(cell->GetLayoutType(), CFLayoutTag::CELL);
    EXPECT_EQ(cell->IsStyle(), 1);
    // A failed start still discards the current layout, so cell must not be used after this line
    // even though nothing took its place.
    EXPECT_EQ(conv.bb->StartLayoutStyle(CFBlackBox::NO_TYPE, U("N"), nullptr), nullptr);
    EXPECT_EQ(conv.bb->cpCurrentLayout, nullptr);  // the unfinished cell style went
}

TEST_F(ObjectTest, SetLayoutBasedOnIgnoresWhatIsNoKeptLayoutOfTheType) {
    CFFrame* box = static_cast<CFFrame*>(conv.bb->StartLayoutStyle(CFBlackBox::FRAME, U("Box"), nullptr));
    box->SetWidth(300000);
    conv.bb->EndLayoutStyle(1);
    CFFrame frame;
    // A base is accepted only when its type matches that of the target, so the type is set
    // explicitly on this frame.
    frame.SetLayoutType(CFLayoutTag::FRAME);
    // An empty name, an unknown one and one that differs only in case all find nothing, and the
    // width stays 0.
    for (const char* name : {"", "Nope", "box"}) {
        conv.bb->SetLayoutBasedOn(&frame, U(name));
        EXPECT_EQ(frame.GetWidth(), 0) << name;
    }
    // None of these three calls has anything to copy. The 300000 read at the end also shows that
    // "Box" kept its width after being based on itself.
    conv.bb->SetLayoutBasedOn(&frame, nullptr);
    conv.bb->SetLayoutBasedOn(nullptr, U("Box"));
    conv.bb->SetLayoutBasedOn(box, U("Box"));  // itself
    conv.bb->SetLayoutBasedOn(&frame, U("Box"));
    EXPECT_EQ(frame.GetWidth(), 300000);
    // "Box" is a style and the frame is not. The style flag is not among the copied values, or a
    // plain frame would turn into a style by being based on one.
    EXPECT_EQ(frame.IsStyle(), 0);  // stays what it was
    EXPECT_EQ(conv.bb->GetLayout(U("")), nullptr);
    EXPECT_EQ(conv.bb->GetLayout(nullptr), nullptr);
}

TEST_F(ObjectTest, FetchLayoutStyleKeepsTheFetchedStyle) {
    CFLayoutTag* page = conv.bb->FetchLayoutStyle(CFBlackBox::PAGE, U("Std"));
    ASSERT_NE(page, nullptr);
    // The fetched style goes into the list and belongs to the black box, so the test does not
    // delete it.
    EXPECT_EQ(conv.bb->GetLayout(U("Std")), page);
    EXPECT_EQ(page->IsStyle(), 1);
    EXPECT_EQ(page->GetLayoutType(), CFLayoutTag::PAGE);
    EXPECT_EQ(Trace()[0], "SELECT 84");
    EXPECT_EQ(Trace()[1], "  SELECT 6 \"Std\"");
    EXPECT_EQ(conv.host.Depth(), 0);

    // Clearing the trace lets the check below prove that a missing name or type is refused before
    // any command reaches the host.
    conv.host.ClearTrace();
    EXPECT_EQ(conv.bb->FetchLayoutStyle(CFBlackBox::PAGE, U("")), nullptr);
    EXPECT_EQ(conv.bb->FetchLayoutStyle(CFBlackBox::PAGE, nullptr), nullptr);
    EXPECT_EQ(conv.bb->FetchLayoutStyle(CFBlackBox::NO_TYPE, U("Cell")), nullptr);
    EXPECT_TRUE(Trace().empty());

    // A cell layout style is fetched by its name and kept too.
    CFLayoutTag* cell = conv.bb->FetchLayoutStyle(CFBlackBox::CELL, U("Cell"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(conv.bb->GetLayout(U("Cell")), cell);
    EXPECT_EQ(cell->GetLayoutType(), CFLayoutTag::CELL);
    EXPECT_EQ(cell->IsStyle(), 1);
    // Indexing a vector past its end is undefined, so the size is asserted first. The cell's own
    // selection comes third and one level deeper than the page's, with four spaces instead of two.
    ASSERT_GE(Trace().size(), 3u);
    EXPECT_EQ(Trace()[2], "    SELECT 6 \"Cell\"");  // inside the base foundry
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(ObjectTest, GetCurrentLayoutMakesOneOnlyWhenAsked) {
    EXPECT_EQ(conv.bb->GetCurrentLayout(0), nullptr);
    // The argument allows a layout to be created when there is none. The empty trace below shows
    // that it is built locally, without asking the host for values.
    CFPageLayout* made = conv.bb->GetCurrentLayout(1);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(conv.bb->GetCurrentLayout(0), made);
    EXPECT_EQ(conv.bb->cbOwnsCurrentPageLayout, 1);
    EXPECT_TRUE(Trace().empty());
}

// ---- Init -----------------------------------------------------------------------

TEST(BlackBoxObjectsInitTest, ImportFetchesTheRootPageLayout) {
    // Init is held back because it reads the enumerated names, which have to be set on the fake
    // host beforehand.
    bbfake::Conversion conv(522, 1, false);
    conv.host.SetEnumNames({"Page1"});
    conv.bb->Init();
    CFPageLayout* layout = conv.bb->cpCurrentPageLayout;
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(conv.bb->cbOwnsCurrentPageLayout, 1);
    EXPECT_EQ(Str(layout->GetTagName()), "Page1");
    // Fetched by that name inside the base foundry, before it is deselected.
    const Lines& t = conv.host.Trace();
    const auto enumerated = std::find(t.begin(), t.end(), "    ENUM 359 6 -> \"Page1\"");
    // The next checks step one and two lines past the match, so a missing line has to end the test
    // here.
    ASSERT_NE(enumerated, t.end());
    // These must be the very next lines. If Init closed the base foundry before fetching, a
    // DESELECT would stand here instead.
    EXPECT_EQ(*(enumerated + 1), "    SELECT 84");
    EXPECT_EQ(*(enumerated + 2), "      SELECT 6 \"Page1\"");
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);
}

TEST(BlackBoxObjectsInitTest, NoRootNameOrNoMemoryMeansNoPageLayout) {
    bbfake::Conversion none(522, 1, true);
    EXPECT_EQ(none.bb->cpCurrentPageLayout, nullptr);

    bbfake::Conversion empty(522, 1, false);
    // An empty name counts as no name: nothing is selected and no page layout is made.
    empty.host.SetEnumNames({""});
    empty.bb->Init();
    EXPECT_EQ(empty.bb->cpCurrentPageLayout, nullptr);
    // Searches for a part of the line because the selection could occur at any indentation.
    for (const std::string& line : empty.host.Trace()) EXPECT_EQ(line.find("SELECT 6"), std::string::npos);
}

TEST(BlackBoxObjectsInitTest, ExportWithDivisionsEnumeratesThemFirst) {
    bbfake::Conversion conv(522, 0, true);
    const Lines& t = conv.host.Trace();
    const auto divisions = std::find(t.begin(), t.end(), "  ENUM 522");
    ASSERT_NE(divisions, t.end());
    // The enumeration has to run directly inside this selection, so the line just before it is
    // checked, not merely its presence somewhere in the trace.
    EXPECT_EQ(*(divisions - 1), "SELECT 2");
    // Without divisions the root layout is asked for as on import.
    EXPECT_TRUE(Contains(t, "    ENUM 359 6"));
    EXPECT_EQ(conv.host.Depth(), 0);

    // With 332 instead of 522 as the first argument, the divisions are not enumerated at all.
    bbfake::Conversion direct(332, 0, true);
    EXPECT_FALSE(Contains(direct.host.Trace(), "  ENUM 522"));
}

TEST(BlackBoxObjectsInitTest, ExportInADivisionFetchesTheDivisionsPageLayout) {
    bbfake::Conversion conv(522, 0, false);
    bbexport::ExportHost answers(conv.host);
    answers.SetEnum("522", {bbexport::L(1), bbexport::S("A"), bbexport::W(99), bbexport::L(0)});
    // The key starts with the name of the division enumerated above, and the value is the page
    // layout name that Init has to select.
    answers.SetProperty("A|#533", 6, bbexport::S("LayA"));
    conv.bb->Init();
    ASSERT_NE(conv.bb->cpCurrentDivision, nullptr);
    ASSERT_NE(conv.bb->cpCurrentPageLayout, nullptr);
    EXPECT_EQ(Str(conv.bb->cpCurrentPageLayout->GetTagName()), "LayA");
    EXPECT_EQ(conv.bb->cbOwnsCurrentPageLayout, 1);
    EXPECT_TRUE(bbexport::HasLine(conv.host.Trace(), "SELECT 6 \"LayA\""));
    // Once the division supplies the layout name, the query for the root layout must not be made.
    EXPECT_FALSE(bbexport::HasLine(conv.host.Trace(), "ENUM 359 6"));
    EXPECT_EQ(conv.host.Depth(), 0);
}

// ---- bullet definitions and document settings -----------------------------------

TEST_F(ObjectTest, BulletDefinitionOnImportIsMadeWithItsName) {
    CFSpecialEffects* bullet = conv.bb->StartLodestar(U("Bullets"));
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(conv.bb->cpLodestar, bullet);
    EXPECT_EQ(Str(bullet->GetLodestarName()), "Bullets");
    // The start releases the hold on the previous definition, so bullet is not used again. A null
    // name is accepted on import and stays null.
    CFSpecialEffects* unnamed = conv.bb->StartLodestar(nullptr);  // replaces it
    ASSERT_NE(unnamed, nullptr);
    EXPECT_EQ(unnamed->GetLodestarName(), nullptr);
    conv.bb->EndLodestar();
    EXPECT_EQ(conv.bb->cpLodestar, nullptr);
    // Ending without a current definition does nothing, so an unmatched end is harmless.
    conv.bb->EndLodestar();
    EXPECT_TRUE(Trace().empty());
}

TEST(BlackBoxObjectsExportTest, BulletDefinitionOnExportIsFetchedByName) {
    bbfake::Conversion conv(522, 0, false);
    // On export the name is the key for fetching from the host, so null and empty names give null
    // without any command, whereas import accepts a definition with no name.
    EXPECT_EQ(conv.bb->StartLodestar(nullptr), nullptr);
    EXPECT_EQ(conv.bb->StartLodestar(U("")), nullptr);
    EXPECT_TRUE(conv.host.Trace().empty());
    CFSpecialEffects* bullet = conv.bb->StartLodestar(U("Bullets"));
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(conv.host.Trace()[0], "SELECT 84");
    EXPECT_EQ(conv.host.Trace()[1], "  SELECT 491 \"Bullets\"");
    EXPECT_EQ(conv.host.Depth(), 0);
    // A later start with no name drops the definition.
    EXPECT_EQ(conv.bb->StartLodestar(nullptr), nullptr);
    // The failed start also clears the earlier definition, so "Bullets" does not linger as the
    // current one.
    EXPECT_EQ(conv.bb->cpLodestar, nullptr);
}

TEST_F(ObjectTest, DocumentSettingsAreMadeOnceWithTheirDefaults) {
    CFDocumentSettings* settings = conv.bb->GetDocumentSettings();
    ASSERT_NE(settings, nullptr);
    // The settings are created on first request and the same object is returned afterwards, so a
    // change made through one pointer is seen by later callers.
    EXPECT_EQ(conv.bb->GetDocumentSettings(), settings);
    EXPECT_EQ(settings->cRevision.cMode, CFRevision::REV_MODE_OFF);
    EXPECT_EQ(settings->cpPrinterName, nullptr);
    EXPECT_TRUE(Trace().empty());  // nothing fetched on import
}

TEST(BlackBoxObjectsExportTest, DocumentSettingsAreFetchedOnExport) {
    bbfake::Conversion conv(522, 0, false);
    ASSERT_NE(conv.bb->GetDocumentSettings(), nullptr);
    ASSERT_FALSE(conv.host.Trace().empty());
    EXPECT_EQ(conv.host.Trace()[0], "SELECT 2");
    // The second call must add nothing to the trace: the host is read once and the stored settings
    // answer from then on.
    const size_t fetched = conv.host.Trace().size();
    conv.bb->GetDocumentSettings();
    EXPECT_EQ(conv.host.Trace().size(), fetched);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(ObjectTest, NewStreamsTurnRevisionMarkingOffWhileTheDocumentMarksRevisions) {
    CFText* main = conv.bb->StartTextStream(CFText::kMainBody, 0, 0, nullptr, 0);
    ASSERT_NE(main, nullptr);
    for (uint16_t mode : {CFRevision::REV_MODE_OFF, CFRevision::REV_MODE_ON, CFRevision::REV_MODE_LOCKED}) {
        // This changes the shared settings object, which SendRevisionNone consults on each call.
        conv.bb->GetDocumentSettings()->cRevision.cMode = static_cast<CFRevision::rev_mode>(mode);
        conv.host.ClearTrace();
        conv.bb->SendRevisionNone(0);
        // The test on mode relies on REV_MODE_OFF being 0. Off expects no commands, while on and
        // locked both expect property 141 to be set to 0 inside its own selection.
        const Lines expected = mode ? Lines{"    SELECT 196", "      SETPROP 141 0", "      DESELECT"} : Lines{};
        EXPECT_EQ(Trace(), expected) << mode;
    }
    // A frame stream started while revisions are marked.
    conv.host.ClearTrace();
    // The loop ends with REV_MODE_LOCKED, so the mode is still set when this stream starts, and no
    // explicit SendRevisionNone is needed.
    CFText* frame = conv.bb->StartTextStream(CFText::kFrame, 0, 0, nullptr, 0);
    ASSERT_NE(frame, nullptr);
    // Only the last three lines count, because starting the stream writes others before them. The
    // frame lies inside the main stream, hence eight leading spaces where the main stream had
    // four.
    EXPECT_EQ(Lines(Trace().end() - 3, Trace().end()),
              (Lines{"        SELECT 196", "          SETPROP 141 0", "          DESELECT"}));
    // Two streams are open, the frame inside the main body, and each needs its own end before the
    // depth returns to 0.
    conv.bb->EndTextStream();
    conv.bb->EndTextStream();
    EXPECT_EQ(conv.host.Depth(), 0);
}

}  // namespace
