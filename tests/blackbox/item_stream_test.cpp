// Inline items in a text stream: the items Get makes on import and on
// export, and what Send(item, mark) sends for each token (the item's own
// commands, the bullet in its face, fields and DDE links with their marks),
// against the fake host's trace; then items sent through an import read
// back through Get on export, on the host's document model.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/font.h"
#include "blackbox/power_field.h"
#include "blackbox/tab.h"
#include "blackbox/text.h"
#include "blackbox/text_items.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/export_host.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

// The library's calls take uint8_t strings, so each text literal of these tests passes through
// here. The result points into the literal, which lives as long as the program.
const uint8_t* U(const char* s) { return reinterpret_cast<const uint8_t*>(s); }
// Null has to be caught here, because building a std::string from a null pointer is undefined. A
// missing name then fails a comparison as "(null)".
std::string Str(const uint8_t* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// Items that count their deletions, so that a test sees who deleted them.
int gDeleted = 0;
// The counting sits in the destructor, which is virtual in the base, so a delete through CFChange*
// or CFPAGENUMBER* counts as well.
struct CountedPageNumber : CFPAGENUMBER {
    ~CountedPageNumber() override { ++gDeleted; }
};
struct CountedBullet : CFBULLET {
    explicit CountedBullet(uint16_t ch) : CFBULLET(ch) {}
    ~CountedBullet() override { ++gDeleted; }
};
struct CountedField : CFPOWERFIELD {
    ~CountedField() override { ++gDeleted; }
};
struct CountedDde : CFDDEMARK {
    ~CountedDde() override { ++gDeleted; }
};
// An item of a token the stream does not send.
struct CountedOther : CFChange {
    // The token alone makes this an unsent item: BOOK_MARK is also one of the tokens for which Get
    // returns null on import.
    token_type WhatIsIt() override { return BOOK_MARK; }
    ~CountedOther() override { ++gDeleted; }
};

// An initialised import (base foundry 522) and a stream of its own.
class ItemImportTest : public ::testing::Test {
protected:
    // gDeleted is a global that outlives each test, so it is set back here. ClearTrace drops the
    // commands the conversion sent while initialising, so that tests compare their own lines only.
    ItemImportTest() : text(CFText::kMainBody) {
        gDeleted = 0;
        conv.host.ClearTrace();
    }
    // The length leaves out the terminating zero, so no stray byte joins the text. The text shows
    // up in the trace at the flush that a later Send makes.
    void AddString(const char* s) { text.Add(U(s), static_cast<uint32_t>(std::strlen(s))); }
    const Lines& Trace() const { return conv.host.Trace(); }
    // Declared before text on purpose: members are built in this order and destroyed in reverse,
    // so the conversion exists for the whole life of the stream.
    bbfake::Conversion conv;
    CFText text;
};

// ---- Get on import -----------------------------------------------------------------

TEST_F(ItemImportTest, GetMakesAnEmptyItemOfEachTokenForTheFilter) {
    // Set before Get because a new outline number copies the stream's level. The 4 is expected
    // again in cOutlineLevel below.
    text.cOutlineLevel = 4;
    const token_type tokens[] = {PAGE_NUMBER, OUTLINE_NUMBER, UNICODE_CHAR, POWER_FIELD,
                                 SPECIAL_TAB, BULLET,         DOC_VARIABLE, DDE_MARK};
    for (token_type token : tokens) {
        CFChange* item = text.Get(token);
        ASSERT_NE(item, nullptr) << int(token);
        EXPECT_EQ(item->WhatIsIt(), token);
        // On import the stream keeps no pointer to the item, so each one must be deleted here or
        // passed to Send. On export cpTextItem holds it instead.
        EXPECT_EQ(text.cpTextItem, nullptr) << "the filter owns it";
        delete item;
    }
    // Outline numbers start as kind 1 at the stream's level; bullets as 159.
    CFChange* outline = text.Get(OUTLINE_NUMBER);
    EXPECT_EQ(static_cast<CFOUTLINENUMBER*>(outline)->cOutlineKind, 1);
    EXPECT_EQ(static_cast<CFOUTLINENUMBER*>(outline)->cOutlineLevel, 4);
    delete outline;
    CFChange* bullet = text.Get(BULLET);
    EXPECT_EQ(static_cast<CFBULLET*>(bullet)->cBulletChar, 159);
    delete bullet;
    CFChange* variable = text.Get(DOC_VARIABLE);
    EXPECT_EQ(static_cast<CFDOCVARIABLE*>(variable)->cVariableType, 0);
    EXPECT_EQ(static_cast<CFDOCVARIABLE*>(variable)->cpFieldName, nullptr);
    delete variable;
    for (token_type token : {TEXT, BOOK_MARK, START_TABLE, COMMENT_NOTE, INVALID_TYPE})
        EXPECT_EQ(text.Get(token), nullptr) << int(token);
    EXPECT_TRUE(Trace().empty());
}

// ---- Send(item, mark) ------------------------------------------------------------------

TEST_F(ItemImportTest, PlainItemsSendThemselvesAfterTheTextAndAreDeleted) {
    // All items are made before the loop and each Send deletes its own, so item dangles after its
    // turn. The checks after Send therefore use only what and line.
    struct Case {
        const char* what;
        CFChange* item;
        std::string line;
    };
    // The character goes out low byte first: 0x20AC becomes 0xAC and then 0x20, which the trace
    // shows as a space after \xAC.
    CFUNICODE* euro = QpNew<CFUNICODE>(uint16_t{0x20AC});
    // The kind is sent one lower than it is stored: 7 goes out as 6. The export test below reads a
    // 6 back as 7.
    CFOUTLINENUMBER* outline = QpNew<CFOUTLINENUMBER>(uint16_t{7}, uint16_t{2});
    CFDOCVARIABLE* variable = QpNew<CFDOCVARIABLE>();
    // Do not take the host's number for the type plus one. Type 3 does go out as 4, but on export
    // a host value of 1 reads back as type 14.
    variable->SetVariableType(3);
    CFTab* tab = QpNew<CFTab>(720, CFTab::RIGHT, CFTab::NONE);
    const Case cases[] = {
        {"page number", QpNew<CountedPageNumber>(), "VERB152 1 \"\" \"\" 0 1 4"},
        {"unicode", euro, "VERB5 \"\\xAC \" 0 0"},
        {"outline number", outline, "VERB87 6 134 2"},
        {"document variable", variable, "VERB160 4"},
        {"special tab", tab, "TAB 720L 2 0 0 0"},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        AddString("ab");
        text.Send(c.item, CFText::MARK_STARTANDEND);
        ASSERT_EQ(Trace().size(), 2u) << c.what;
        EXPECT_EQ(Trace()[0], "TEXT \"ab\"") << c.what;
        EXPECT_EQ(Trace()[1], c.line) << c.what;
    }
    EXPECT_EQ(gDeleted, 1);  // the page number; the others are checked for leaks by the sanitizers
    // Null sends only the flush.
    conv.host.ClearTrace();
    AddString("cd");
    text.Send(nullptr, CFText::MARK_STARTANDEND);
    EXPECT_EQ(Trace(), (Lines{"TEXT \"cd\""}));
    EXPECT_EQ(conv.host.Depth(), 0);
}

// Ownership for unsent tokens does not depend on the mark. Even MARK_START deletes the item,
// unlike a started field or DDE link, which stays with the caller; hence three deletions for three
// marks.
TEST_F(ItemImportTest, ItemsOfOtherTokensSendNothingAndAreDeleted) {
    for (CFText::mark_type mark : {CFText::MARK_STARTANDEND, CFText::MARK_START, CFText::MARK_END}) {
        text.Send(QpNew<CountedOther>(), mark);
    }
    EXPECT_EQ(gDeleted, 3);
    EXPECT_TRUE(Trace().empty());
}

// A bullet is one text byte between two face changes: 159 is 0x9F, sent after Wingdings is set.
// Each change selects, sets and deselects, so text that follows does not stay in the bullet face.
TEST_F(ItemImportTest, BulletGoesOutInTheBulletFaceThenBackToTheStyles) {
    text.Send(QpNew<CountedBullet>(uint16_t{159}), CFText::MARK_STARTANDEND);
    EXPECT_EQ(Trace(), (Lines{"SELECT 28 1", "  SETPROP 356 \"Wingdings\"", "  DESELECT", "TEXT \"\\x9F\"",
                              "SELECT 28 1", "  SETPROP 356 \"\"", "  DESELECT"}));
    EXPECT_EQ(gDeleted, 1);
}

TEST_F(ItemImportTest, BulletGoesBackToThePendingFontsOwnFace) {
    // This is the stream's own font object, not a copy: the typeface set on it below is what the
    // bullet has to restore.
    CFFont* font = static_cast<CFFont*>(text.GetObject(changekind::kFont, nullptr));
    ASSERT_NE(font, nullptr);
    font->SetTypeface(U("Arial"), 1);
    text.Send(QpNew<CountedBullet>(uint16_t{'o'}), CFText::MARK_STARTANDEND);
    const Lines& t = Trace();
    // Needed before the tail is taken, because end() - 7 on a shorter trace would point before its
    // beginning.
    ASSERT_GE(t.size(), 7u);
    // The font goes out with the flush first; the bullet after it.
    const Lines tail(t.end() - 7, t.end());
    EXPECT_EQ(tail, (Lines{"SELECT 28 1", "  SETPROP 356 \"Wingdings\"", "  DESELECT", "TEXT \"o\"", "SELECT 28 1",
                           "  SETPROP 356 \"Arial\"", "  DESELECT"}));

    // A face that went back to the style is not the text's own.
    conv.host.ClearTrace();
    font->MySetDescRevertToStyle(CFFontDesc::TYPEFACE);
    font->SetChangeOff();
    // The typeface was reverted while the font object still exists, so the bullet must judge by
    // the reverted state and not by the "Arial" set earlier.
    text.Send(QpNew<CountedBullet>(uint16_t{'o'}), CFText::MARK_STARTANDEND);
    ASSERT_GE(Trace().size(), 2u);
    // The last line is the closing DESELECT, so the one before it is the face set after the
    // bullet.
    EXPECT_EQ(Trace()[Trace().size() - 2], "  SETPROP 356 \"\"");
}

// Valid bullets are 1 to 255. Cutting to a byte instead would turn 0xF0B7 into 0xB7 and send a
// wrong character. The refused items are still deleted, one for each value.
TEST_F(ItemImportTest, BulletThatIsNoOneByteCharacterSendsNothing) {
    for (uint16_t ch : {uint16_t{0}, uint16_t{0x100}, uint16_t{0xF0B7}})
        text.Send(QpNew<CountedBullet>(ch), CFText::MARK_STARTANDEND);
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(gDeleted, 3);
}

// The commands of creating merge field "Name" that the host names "Text1".
Lines CreatedMergeField() {
    return {"SELECT 522",
            "  SELECT 84",
            "    CREATE 329 -> \"Text1\"",
            "    SELECT 540 \"Text1\"",
            "      VERB94 \"MergeField Name\" 12",
            "      SETPROP 54 0",
            "      SETPROP 291 0",
            "      DESELECT",
            "    DESELECT",
            "  DESELECT"};
}

// Type 18 together with the formula "Name" produces the "MergeField Name" command expected above.
// The caller owns the field until a Send takes it.
CountedField* MergeField() {
    CountedField* field = QpNew<CountedField>();
    field->SetFieldType(18);
    field->SETFORMULA(U("Name"));
    return field;
}

// With both ends at one point, a single Send creates the field, embeds it and ends its mark, all
// under the name the host returned from CREATE, and then deletes the item.
TEST_F(ItemImportTest, FieldAtOnePointIsCreatedEmbeddedAndItsMarkEnded) {
    text.Send(MergeField(), CFText::MARK_STARTANDEND);
    Lines expected = CreatedMergeField();
    expected.insert(expected.end(), {"EMBED \"Text1\"", "MARK 604 \"Text1\" 409"});
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(gDeleted, 1);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(ItemImportTest, StartedFieldStaysWithTheCallerUntilItsEnd) {
    CountedField* field = MergeField();
    text.Send(field, CFText::MARK_START);
    Lines expected = CreatedMergeField();
    expected.push_back("EMBED \"Text1\"");
    EXPECT_EQ(Trace(), expected);
    EXPECT_EQ(gDeleted, 0);
    // The host's name is stored in the item at the start. The end mark has no other source for it
    // here, so the same object has to be passed to both calls.
    EXPECT_EQ(Str(field->GetMarkName()), "Text1");

    conv.host.ClearTrace();
    AddString("in");
    // The pending "in" is flushed before the end mark, which keeps it inside the field. The
    // pointer is dead after this call.
    text.Send(field, CFText::MARK_END);
    EXPECT_EQ(Trace(), (Lines{"TEXT \"in\"", "MARK 604 \"Text1\" 409"}));
    EXPECT_EQ(gDeleted, 1);
}

TEST_F(ItemImportTest, FieldTheHostDoesNotMakeIsNeitherEmbeddedNorEnded) {
    // A type outside 1-45 sends nothing; no name: nothing to embed or end.
    for (CFText::mark_type mark : {CFText::MARK_STARTANDEND, CFText::MARK_START}) {
        CountedField* field = MergeField();
        field->SetFieldType(46);
        text.Send(field, mark);
        EXPECT_TRUE(Trace().empty()) << int(mark);
        // MARK_START leaves the field with the caller even when nothing was sent, so the matching
        // MARK_END is still needed to free it.
        if (mark == CFText::MARK_START) {
            text.Send(field, CFText::MARK_END);
            EXPECT_TRUE(Trace().empty());
        }
    }
    // A field the host gives no name for.
    conv.host.SetCreateGivesName(false);
    // Here the creation commands may appear in the trace, so it is searched for EMBED and MARK and
    // not expected to be empty.
    text.Send(MergeField(), CFText::MARK_STARTANDEND);
    for (const std::string& line : Trace()) {
        EXPECT_EQ(line.find("EMBED"), std::string::npos) << line;
        EXPECT_EQ(line.find("MARK"), std::string::npos) << line;
    }
    // One deletion for the single-point field of type 46, one for its started and ended twin, and
    // one for the field without a name.
    EXPECT_EQ(gDeleted, 3);
    EXPECT_EQ(conv.host.Depth(), 0);
}

class DdeTest : public ItemImportTest {
protected:
    // The answers attach to conv.host, which the base class has already built, and they are
    // destroyed before it.
    DdeTest() : answers(conv.host) { answers.NameNewMarks(true); }
    bbfake::ScriptedAnswers answers;
};

// The mark is started without a name, the link data is sent inside a SELECT of that mark, and the
// end uses "Mark1", the host's answer to the start.
TEST_F(DdeTest, LinkAtOnePointStartsTheMarkFillsItAndEndsIt) {
    text.Send(QpNew<CountedDde>(), CFText::MARK_STARTANDEND);
    EXPECT_EQ(Trace(), (Lines{"MARK 315 \"\" 231", "SELECT 315", "  VERB3 \"\" \"\" \"\" \"\"",
                              "  DESELECT", "MARK 315 \"Mark1\" 409"}));
    EXPECT_EQ(gDeleted, 1);
}

TEST_F(DdeTest, StartedLinkKeepsTheHostsMarkNameForItsEnd) {
    CountedDde* dde = QpNew<CountedDde>();
    dde->SETAPPNAME(U("Sheet"));
    text.Send(dde, CFText::MARK_START);
    EXPECT_EQ(Trace(), (Lines{"MARK 315 \"\" 231", "SELECT 315", "  VERB3 \"\" \"Sheet\" \"\" \"\"",
                              "  DESELECT"}));
    EXPECT_EQ(Str(dde->GetMarkName()), "Mark1");
    EXPECT_EQ(gDeleted, 0);
    conv.host.ClearTrace();
    text.Send(dde, CFText::MARK_END);
    EXPECT_EQ(Trace(), (Lines{"MARK 315 \"Mark1\" 409"}));
    EXPECT_EQ(gDeleted, 1);
}

// Without a host name the end mark is left out, but MARK_END still deletes the item. The start
// line stays in the trace, so only the end code 409 is looked for.
TEST_F(DdeTest, MarkTheHostGivesNoNameIsNotEnded) {
    answers.NameNewMarks(false);
    CountedDde* dde = QpNew<CountedDde>();
    text.Send(dde, CFText::MARK_START);
    EXPECT_EQ(dde->GetMarkName(), nullptr);
    text.Send(dde, CFText::MARK_END);
    text.Send(QpNew<CountedDde>(), CFText::MARK_STARTANDEND);
    for (const std::string& line : Trace()) EXPECT_EQ(line.find(" 409"), std::string::npos) << line;
    EXPECT_EQ(gDeleted, 2);
}

// ---- Get on export ---------------------------------------------------------------------

using bbexport::Frib;
using bbexport::L;
using bbexport::Responses;
using bbexport::S;
using bbexport::W;

class ItemExportTest : public bbexport::ExportTest {
protected:
    ItemExportTest() { Init(); }
};

TEST_F(ItemExportTest, EachItemFribGivesItsItemReadFromTheFrib) {
    // The order of the fribs is the order of the checks below: each FetchNextObject moves on by
    // one, so a frib added here needs its own step there.
    CFText* stream = OpenBody({
        Frib("PageNumber", 0, W(5), "(", {S(")"), W(3), W(9), W(0x21)}),
        Responses{S("ParaNumber"), W(0), W(6), W(134)},
        Frib("Unicode", 0, S(""), "\xAC "),
        Frib("PowerField", 0, S("MergeField Name"), "Field1", {W(1), W(0), W(12), W(0), W(0)}),
        Frib("DocVariable", 0, W(1), "Author"),
        Frib("DDE", 0, S("Link1"), "Sheet", {S("Topic"), S("Item")}),
        bbexport::EndOfText(),
    });
    ASSERT_NE(stream, nullptr);

    ASSERT_EQ(stream->cFribType, PAGE_NUMBER);
    // On import Get(TEXT) returns null. On export the argument does not choose the item, so the
    // same call gives the page number of the current frib.
    CFPAGENUMBER* page = dynamic_cast<CFPAGENUMBER*>(stream->Get(TEXT));  // the frib decides
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(stream->cpTextItem, page);
    EXPECT_EQ(page->cNumberStyle, 2);
    EXPECT_EQ(Str(page->cpLeadingText), "(");
    EXPECT_EQ(Str(page->cpTrailingText), ")");
    EXPECT_EQ(page->cNumberBase, 3);
    EXPECT_EQ(page->cNumberValue, 9);
    // Both placements come from one word: 0x21 splits into 2 in the upper four bits and 1 in the
    // lower four.
    EXPECT_EQ(page->cPlacementHigh, 2);
    EXPECT_EQ(page->cPlacementLow, 1);

    bb()->FetchNextObject();
    ASSERT_EQ(stream->cFribType, OUTLINE_NUMBER);
    CFOUTLINENUMBER* outline = dynamic_cast<CFOUTLINENUMBER*>(stream->Get(OUTLINE_NUMBER));
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->cOutlineKind, 7);
    EXPECT_EQ(outline->cOutlineLevel, 0);  // not read on export

    bb()->FetchNextObject();
    CFUNICODE* unicode = dynamic_cast<CFUNICODE*>(stream->Get(UNICODE_CHAR));
    ASSERT_NE(unicode, nullptr);
    // The frib's text holds the bytes 0xAC and 0x20, low byte first, the same order in which
    // import sends them.
    EXPECT_EQ(unicode->cCharacter, 0x20AC);

    bb()->FetchNextObject();
    CFPOWERFIELD* field = dynamic_cast<CFPOWERFIELD*>(stream->Get(POWER_FIELD));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->cFieldType, 18);
    // The frib's "MergeField Name" is split after the field's keyword: the keyword gives type 18
    // and the rest keeps its leading space.
    EXPECT_EQ(Str(field->cpFormula), " Name");
    EXPECT_EQ(Str(field->cpFieldName), "Field1");

    bb()->FetchNextObject();
    CFDOCVARIABLE* variable = dynamic_cast<CFDOCVARIABLE*>(stream->Get(DOC_VARIABLE));
    ASSERT_NE(variable, nullptr);
    EXPECT_EQ(variable->cVariableType, 14);
    EXPECT_EQ(Str(variable->cpFieldName), "Author");

    bb()->FetchNextObject();
    CFDDEMARK* dde = dynamic_cast<CFDDEMARK*>(stream->Get(DDE_MARK));
    ASSERT_NE(dde, nullptr);
    EXPECT_EQ(Str(dde->cpAppName), "Sheet");
    EXPECT_EQ(Str(dde->cpTopicName), "Topic");
    EXPECT_EQ(Str(dde->cpItemName), "Item");

    // The end of the text has no item, and the last one is gone.
    bb()->FetchNextObject();
    // The call also clears cpTextItem, so the pointers taken from earlier fribs must not be used
    // from here on.
    EXPECT_EQ(stream->Get(DDE_MARK), nullptr);
    EXPECT_EQ(stream->cpTextItem, nullptr);
    bb()->EndTextStreamExport(1);
    ExpectBalanced();
}

// ---- against the host's document model -------------------------------------------------

TEST(ItemStreamModel, ItemsSentOnImportReadBackThroughGet) {
    // One host serves both conversions: what the import writes into its document is what the
    // export reads, so it must outlive both.
    qphost::Host host;
    std::vector<std::string> failures = modeltest::ImportMainBody(host, [](CFText* text) {
        modeltest::AddText(text, "Page ");
        // On import Get only makes the item. The filter fills it in and Send then takes it over,
        // so nothing is deleted in this block.
        CFPAGENUMBER* page = static_cast<CFPAGENUMBER*>(text->Get(PAGE_NUMBER));
        page->cNumberStyle = 3;
        page->SETLEADINGTEXT(U("-"));
        page->cNumberValue = 4;
        text->Send(page, CFText::MARK_STARTANDEND);
        text->Send(QpNew<CFUNICODE>(uint16_t{0x20AC}), CFText::MARK_STARTANDEND);
        CFDOCVARIABLE* variable = static_cast<CFDOCVARIABLE*>(text->Get(DOC_VARIABLE));
        variable->SetVariableType(14);
        variable->SETFIELDNAME(U("Author"));
        text->Send(variable, CFText::MARK_STARTANDEND);
        text->Send(QpNew<CFOUTLINENUMBER>(uint16_t{3}, uint16_t{1}), CFText::MARK_STARTANDEND);
        CFPOWERFIELD* field = static_cast<CFPOWERFIELD*>(text->Get(POWER_FIELD));
        field->SetFieldType(18);
        field->SETFORMULA(U("Name"));
        text->Send(field, CFText::MARK_STARTANDEND);
        const uint8_t paraEnd = PARA_END;
        text->Add(&paraEnd, 1);
    });
    // front() is evaluated only when the check fails, so it is not called on an empty vector.
    EXPECT_TRUE(failures.empty()) << failures.front();

    // token: what the item read; a field starts and ends its mark.
    std::vector<std::string> seen;
    failures = modeltest::InConversion(host, false, [&](CFBlackBox& bb) {
        CFText* stream = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        // Inside the lambda a failed ASSERT leaves only the lambda, and the checks after it still
        // run.
        ASSERT_NE(stream, nullptr);
        // The count of 50 ends the loop if the stream never reports its end, so a fault shows as a
        // wrong list and not as a hang.
        for (int guard = 0; guard < 50 && !stream->IsEndStream(); ++guard, bb.FetchNextObject()) {
            CFChange* item = stream->Get(stream->cFribType);
            std::string what;
            // A frib without an item gives null, which fails every cast in this chain and leaves
            // what empty. The null check at the end then skips it, so text never enters the list.
            if (auto* page = dynamic_cast<CFPAGENUMBER*>(item))
                what = std::to_string(page->cNumberStyle) + " " + Str(page->cpLeadingText) + " " +
                       std::to_string(page->cNumberValue);
            else if (auto* unicode = dynamic_cast<CFUNICODE*>(item))
                what = std::to_string(unicode->cCharacter);
            else if (auto* variable = dynamic_cast<CFDOCVARIABLE*>(item))
                what = std::to_string(variable->cVariableType) + " " + Str(variable->cpFieldName);
            else if (auto* outline = dynamic_cast<CFOUTLINENUMBER*>(item))
                what = std::to_string(outline->cOutlineKind);
            else if (auto* field = dynamic_cast<CFPOWERFIELD*>(item))
                what = std::to_string(field->cFieldType) + Str(field->cpFormula) +
                       (stream->cbMarkStart ? " start" : " end");
            if (item) seen.push_back(std::to_string(stream->cFribType) + ": " + what);
        }
        bb.EndTextStreamExport(1);
    });
    EXPECT_TRUE(failures.empty()) << failures.front();
    // 8364 is 0x20AC in decimal. The field was sent once but is read as two fribs, told apart by
    // cbMarkStart, and the space before "Name" belongs to its formula.
    EXPECT_EQ(seen, (std::vector<std::string>{"17: 3 - 4", "28: 8364", "34: 14 Author", "27: 3", "31: 18 Name start",
                                                "31: 18 Name end"}));
}

}  // namespace
