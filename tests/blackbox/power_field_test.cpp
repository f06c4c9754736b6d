// CFPOWERFIELD: the keyword table, the commands of a send against the fake
// host's trace, and the formula split of a fetch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/cmd_block.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/power_field.h"
#include "filtlib/alloc.h"
#include "blackbox/black_box.h"
#include "blackbox/text.h"
#include "host/qphost.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;
using bbfake::ForkEntry;
using bbfake::S;
using bbfake::Str;

namespace {

// A conversion whose fields live in foundry 84 of the base 522.
class PowerFieldTest : public bbfake::ConversionTest {
protected:
    // Send selects this base first, which gives the SELECT 522 that opens the expected traces.
    PowerFieldTest() { conv.bb->GetCmdbuff()->cBaseFoundry = 522; }
};

// W and T build one response each, a word or a string. The member that does not belong to the kind
// is left 0 or empty.
ForkEntry W(uint16_t v) { return {cmdblock::kWord, v, ""}; }
ForkEntry T(const std::string& s) { return {cmdblock::kString, 0, s}; }

// The commands of a field the host names "Text1", around its formula and
// its property lines.
Lines Created(const std::string& formula, uint16_t kind, const Lines& properties) {
    Lines lines = {"SELECT 522", "  SELECT 84", "    CREATE 329 -> \"Text1\"", "    SELECT 540 \"Text1\"",
                   "      VERB94 \"" + formula + "\" " + std::to_string(kind)};
    for (const std::string& p : properties) lines.push_back("      " + p);
    lines.insert(lines.end(), {"      DESELECT", "    DESELECT", "  DESELECT"});
    return lines;
}

// Both properties are sent even when they are off. 308 is absent here because it goes out only for
// a date or time with the flag set.
const Lines kPlain = {"SETPROP 54 0", "SETPROP 291 0"};

TEST(PowerFieldDefaults, NoTypeKindThreeAndLetterA) {
    CFPOWERFIELD field;
    EXPECT_EQ(field.WhatIsIt(), POWER_FIELD);
    EXPECT_EQ(field.cFieldType, 0);
    EXPECT_EQ(field.cFieldKind, 3);
    EXPECT_EQ(field.cpFormula, nullptr);
    EXPECT_EQ(field.cpFieldName, nullptr);
    EXPECT_EQ(field.cbProperty54, 0);
    EXPECT_EQ(field.cbProperty291, 0);
    EXPECT_EQ(field.cbProperty308, 0);
    EXPECT_EQ(field.cDateFormat, 'a');
}

TEST(PowerFieldTokens, KeywordsAndKindsByType) {
    struct Case {
        uint16_t type;
        const char* keyword;  // null: none
        uint16_t kind;        // after GETFIELDTOKEN(type, 1); 77 = unchanged
    };
    // Type 1 has an empty keyword, which is not the same as none: it can be sent, while 0, 46 and
    // 0xFFFF give null and leave the kind alone. Types 23 and 45 share "Now()", so the keyword by
    // itself does not identify a type.
    const Case cases[] = {
        {0, nullptr, 77},        {1, "", 3},           {2, "Call", 3},         {14, "Index", 8},
        {17, "Len", 3},          {18, "MergeField", 12}, {23, "Now()", 3},      {29, "PrintEscape", 7},
        {32, "Seq", 4},          {33, "Set", 5},        {37, "TOC", 11},        {38, "TotalEditingTime", 3},
        {40, "User", 9},         {42, "Button", 6},     {43, "CreateDate", 3}, {44, "EditDate", 3},
        {45, "Now()", 3},        {46, nullptr, 77},     {0xFFFF, nullptr, 77},
    };
    for (const Case& c : cases) {
        CFPOWERFIELD field;
        // 77 is not the kind of any row that has a keyword, so an untouched kind can be told from
        // one that was set.
        field.cFieldKind = 77;
        uint8_t* keyword = field.GETFIELDTOKEN(c.type, 0);
        EXPECT_EQ(field.cFieldKind, 77) << c.type;  // no kind without setKind
        EXPECT_EQ(Str(keyword), c.keyword ? c.keyword : "(null)") << c.type;
        // The caller owns the returned keyword and frees it. It is read before this line and the
        // pointer is then reused for the second call.
        QpFreeString(keyword);
        keyword = field.GETFIELDTOKEN(c.type, 1);
        EXPECT_EQ(field.cFieldKind, c.kind) << c.type;
        QpFreeString(keyword);
    }
}

TEST(PowerFieldFormula, SetReplacesAndClearFrees) {
    CFPOWERFIELD field;
    field.SETFORMULA(S("A+B"));
    field.SETFORMULA(S("C"));
    EXPECT_EQ(Str(field.cpFormula), "C");
    // Null is a valid argument and empties the formula, the same result that CLEARFORMULA gives
    // below.
    field.SETFORMULA(nullptr);
    EXPECT_EQ(field.cpFormula, nullptr);
    field.SETFORMULA(S("D"));
    field.CLEARFORMULA();
    EXPECT_EQ(field.cpFormula, nullptr);
}

TEST_F(PowerFieldTest, SendCreatesTheKeywordSpaceAndFormulaWithTheKindOfTheType) {
    struct Case {
        uint16_t type;
        const char* formula;  // null: none set
        const char* sent;
        uint16_t kind;
    };
    // What is sent is keyword, space, formula. The space stays when either side is empty: type 1
    // with "A+B" gives " A+B", and type 40 without a formula gives "User ". If the formula already
    // begins with a space no second one is added, so " x" for type 19 gives "MergeRec x".
    const Case cases[] = {
        {1, "A+B", " A+B", 3},
        {18, "Name", "MergeField Name", 12},
        {2, "Macro", "Call Macro", 3},
        {32, "chapter", "Seq chapter", 4},
        {37, "1", "TOC 1", 11},
        {17, "x", "Len x", 3},
        {40, nullptr, "User ", 9},  // no formula: the keyword and its space
        {1, nullptr, " ", 3},
        {19, " x", "MergeRec x", 3},  // a formula's own leading space is the separator
        {1, " A+B", " A+B", 3},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        CFPOWERFIELD field;
        field.cFieldType = c.type;
        if (c.formula) field.SETFORMULA(S(c.formula));
        unsigned char* name = field.Send();
        // The fake numbers its names from 1 over the test.
        const std::string hostName = "Text" + std::to_string(&c - cases + 1);
        EXPECT_EQ(Str(name), hostName) << c.sent;
        // The same pointer, not merely equal text: the result belongs to the field, so a caller
        // must not free it.
        EXPECT_EQ(name, field.cpFieldName);  // still the item's
        Lines expected = Created(c.sent, c.kind, kPlain);
        expected[2] = "    CREATE 329 -> \"" + hostName + "\"";
        expected[3] = "    SELECT 540 \"" + hostName + "\"";
        EXPECT_EQ(Trace(), expected) << c.sent;
        // Send writes the kind of the type back into the field, replacing the default 3 where the
        // table has another, such as 12 for type 18.
        EXPECT_EQ(field.cFieldKind, c.kind);
        // The formula the filter set is kept.
        EXPECT_EQ(Str(field.cpFormula), c.formula ? c.formula : "(null)");
    }
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);
}

TEST_F(PowerFieldTest, SendSetsPropertiesAndSends308OnlyForDatesAndTimes) {
    struct Case {
        const char* name;
        uint16_t type;
        uint8_t letter;
        bool p54, p291, p308;
        std::string formula;
        Lines properties;
    };
    // For dates and times the formula is built from the keyword, %D or %T and the letter, and the
    // "x" set below is discarded: type 3 with letter 'c' gives "CreateDate %Dc". Type 12 is
    // neither, so it keeps its "x" and its 308 flag is not sent.
    const Case cases[] = {
        {"date, default letter", 23, 'a', false, false, false, "Now() %Da", kPlain},
        {"date with 308", 23, 'a', false, false, true, "Now() %Da", {"SETPROP 54 0", "SETPROP 291 0", "SETPROP 308 1"}},
        {"create date", 3, 'c', true, false, true, "CreateDate %Dc", {"SETPROP 54 1", "SETPROP 291 0", "SETPROP 308 1"}},
        {"edit date", 7, 'b', false, true, false, "EditDate %Db", {"SETPROP 54 0", "SETPROP 291 1"}},
        {"time 43", 43, 'a', false, false, false, "CreateDate %Ta", kPlain},
        {"time 44", 44, 'a', false, false, false, "EditDate %Ta", kPlain},
        {"time 45 with 308", 45, 'd', true, true, true, "Now() %Td", {"SETPROP 54 1", "SETPROP 291 1", "SETPROP 308 1"}},
        {"no date: 308 never sent", 12, 'a', true, true, true, "IF x", {"SETPROP 54 1", "SETPROP 291 1"}},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        CFPOWERFIELD field;
        field.cFieldType = c.type;
        field.cDateFormat = c.letter;
        field.cFieldKind = 9;  // a date field sends kind 3 whatever it held
        field.SETFORMULA(S("x"));
        field.SetProperty54(c.p54);
        field.SetProperty291(c.p291);
        field.SetProperty308(c.p308);
        // Stops the whole test, since a row without a created field would also shift the names
        // expected by the rows after it.
        ASSERT_NE(field.Send(), nullptr) << c.name;
        const std::string hostName = "Text" + std::to_string(&c - cases + 1);
        Lines expected = Created(c.formula, 3, c.properties);
        expected[2] = "    CREATE 329 -> \"" + hostName + "\"";
        expected[3] = "    SELECT 540 \"" + hostName + "\"";
        EXPECT_EQ(Trace(), expected) << c.name;
        // A date field's formula becomes what was sent.
        if (CFPOWERFIELD::IsDateType(c.type) || CFPOWERFIELD::IsTimeType(c.type)) {
            // Unlike an ordinary field, whose formula stays as it was set, a date or time holds
            // the built text after the send.
            EXPECT_EQ(Str(field.cpFormula), c.formula) << c.name;
        }
    }
}

TEST_F(PowerFieldTest, TypeOutsideTheTableSendsNothing) {
    // 0 is the type a new field starts with, so a field whose type was not set falls under this
    // rule as well. 46 is the first number after the last keyword, and 300 lies far beyond it.
    for (uint16_t type : {uint16_t(0), uint16_t(46), uint16_t(300)}) {
        CFPOWERFIELD field;
        field.cFieldType = type;
        field.SETFORMULA(S("x"));
        EXPECT_EQ(field.Send(), nullptr) << type;
        // The type is checked before anything is selected, so there is no open selection to close.
        EXPECT_TRUE(Trace().empty()) << type;
    }
}

TEST_F(PowerFieldTest, FieldTheHostGivesNoNameIsSkippedAndAnswersNull) {
    conv.host.SetCreateGivesName(false);
    CFPOWERFIELD field;
    field.cFieldType = 2;
    field.SETFORMULA(S("m"));
    EXPECT_EQ(field.Send(), nullptr);
    // Without a name there is nothing to select under 540, so neither that select nor the formula
    // follows. The two selections already made are still closed, which keeps the depth at 0.
    EXPECT_EQ(Trace(), (Lines{"SELECT 522", "  SELECT 84", "    CREATE 329", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);
}

TEST_F(PowerFieldTest, SendAgainReplacesTheName) {
    CFPOWERFIELD field;
    field.cFieldType = 2;
    EXPECT_EQ(Str(field.Send()), "Text1");
    conv.host.SetCreateGivesName(false);
    // The name from the first send must not survive a failed second one, or the caller would take
    // "Text1" for the new field.
    EXPECT_EQ(field.Send(), nullptr);
}

// ---- fetching -------------------------------------------------------------------

class PowerFieldFetchTest : public bbfake::ConversionTest {
protected:
    // Reads a frib block of these responses into field.
    void Fetch(CFPOWERFIELD& field, const std::vector<ForkEntry>& responses) {
        // The block lives only for this call. The tests read the formula and the name after it has
        // been freed, so Fetch has to keep copies of its own.
        CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, 61);
        ASSERT_NE(block, nullptr);
        bbfake::WriteResponses(block, responses);
        field.Fetch(block);
        FREECOMMAND(block);
    }
    // The responses of a field frib.
    static std::vector<ForkEntry> Frib(const std::string& formula, uint16_t kind, uint16_t w291 = 0,
                                       uint16_t w54 = 0, uint16_t w308 = 0) {
        // Fetch goes by position, so the order is fixed: the formula at 2, the name at 3, 291 at
        // 4, 54 at 5, the kind at 6 and 308 at 8. Note that 291 comes before 54, in the parameters
        // as well.
        return {T("PowerField"), W(0), T(formula), T("Field7"), W(w291), W(w54), W(kind), W(0), W(w308)};
    }
};

TEST_F(PowerFieldFetchTest, FormulaGivesTypeAndRest) {
    struct Case {
        std::string formula;
        uint16_t kind;
        uint16_t type;
        const char* rest;  // null: none
        uint8_t letter;
    };
    // The kind decides which keywords are tried. Kind 3 tries the date forms and several keywords
    // and falls back to type 1 with the whole formula; each other known kind tries one keyword and
    // falls back to type 0. A match is cut off the front, so "Seq n" with kind 4 leaves " n",
    // while a keyword standing alone leaves an empty string, not null.
    const Case cases[] = {
        // dates and times keep their formula
        {"Now() %Tb", 3, 45, "Now() %Tb", 'b'},
        {"Now() %Dc", 3, 23, "Now() %Dc", 'c'},
        {"CreateDate %Dd", 3, 3, "CreateDate %Dd", 'd'},
        {"CreateDate %Te", 3, 43, "CreateDate %Te", 'e'},
        {"EditDate %Df", 3, 7, "EditDate %Df", 'f'},
        {"EditDate %Tg", 3, 44, "EditDate %Tg", 'g'},
        // short date formulas: the date type and the default letter
        {"Now()", 3, 23, "Now()", 'a'},
        {"Now() ", 3, 23, "Now() ", 'a'},
        {"Now() %", 3, 23, "Now() %", 'a'},
        {"EditDate %T", 3, 44, "EditDate %T", 'a'},
        // kind 3 keywords: the rest, its leading space kept
        {"MergeRec x", 3, 19, " x", 'a'},
        {"Query$ What?", 3, 30, " What?", 'a'},
        {"Include", 3, 13, "", 'a'},
        {"Void", 3, 41, "", 'a'},
        {"TotalEditingTime", 3, 38, "", 'a'},
        {"StrField$ a,2", 3, 36, " a,2", 'a'},
        // "Len" is not tried: a plain expression, kept whole
        {"Len abc", 3, 1, "Len abc", 'a'},
        {"A+B", 3, 1, "A+B", 'a'},
        {"call x", 3, 1, "call x", 'a'},  // case matters
        // the other kinds try only their keyword
        {"Seq n", 4, 32, " n", 'a'},
        {"Set v=1", 5, 33, " v=1", 'a'},
        {"Button b", 6, 42, " b", 'a'},
        {"PrintEscape e", 7, 29, " e", 'a'},
        {"Index i", 8, 14, " i", 'a'},
        {"User u", 9, 40, " u", 'a'},
        {"TOC 2", 11, 37, " 2", 'a'},
        {"MergeField Name", 12, 18, " Name", 'a'},
        {"Seq n", 8, 0, "Seq n", 'a'},  // a kind-8 formula not beginning with Index
        {"MergeRec x", 10, 0, "MergeRec x", 'a'},  // an unknown kind
        {"Now() %Tb", 4, 0, "Now() %Tb", 'a'},
    };
    for (const Case& c : cases) {
        CFPOWERFIELD field;
        // A fresh field for each row, so the letter 'a' in the rows without a full date form is
        // the default and not a leftover.
        Fetch(field, Frib(c.formula, c.kind));
        EXPECT_EQ(field.cFieldType, c.type) << c.formula;
        EXPECT_EQ(Str(field.cpFormula), c.rest ? c.rest : "(null)") << c.formula;
        EXPECT_EQ(field.cDateFormat, c.letter) << c.formula;
        // The kind is stored as it came, even when no keyword fits it and the type becomes 0.
        EXPECT_EQ(field.cFieldKind, c.kind) << c.formula;
        EXPECT_EQ(Str(field.cpFieldName), "Field7") << c.formula;
    }
    EXPECT_TRUE(Trace().empty());  // the frib block is read, nothing is sent
}

TEST_F(PowerFieldFetchTest, FlagsFromTheirWords) {
    struct Case {
        uint16_t w291, w54, w308;
    };
    // A nonzero word of whatever size becomes exactly 1, such as 5 or 0xFFFF. Each word is also
    // set on its own, which would expose two flags read from each other's position.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{0, 5, 0}, Case{0, 0, 0xFFFF}, Case{2, 3, 4}}) {
        CFPOWERFIELD field;
        Fetch(field, Frib("A", 3, c.w291, c.w54, c.w308));
        EXPECT_EQ(field.cbProperty291, c.w291 ? 1 : 0);
        EXPECT_EQ(field.cbProperty54, c.w54 ? 1 : 0);
        EXPECT_EQ(field.cbProperty308, c.w308 ? 1 : 0);
    }
}

TEST_F(PowerFieldFetchTest, FetchReplacesWhatWasThereAndSurvivesMissingResponses) {
    CFPOWERFIELD field;
    // Filled beforehand so that the checks below can tell a reset from a value that was empty all
    // along.
    field.SETFORMULA(S("old"));
    field.cbProperty54 = 1;
    // Only the first response is there. The formula, the name and the flags must come out empty,
    // not keep their old contents.
    Fetch(field, {T("PowerField")});
    EXPECT_EQ(field.cpFormula, nullptr);
    EXPECT_EQ(field.cpFieldName, nullptr);
    EXPECT_EQ(field.cbProperty54, 0);
    EXPECT_EQ(field.cFieldKind, 3);
    EXPECT_EQ(field.cFieldType, 1);  // kind 3 without a formula: plain
    // A null block has to be tolerated. Nothing is checked afterwards; the test passes if the call
    // returns.
    field.Fetch(nullptr);
}

TEST_F(PowerFieldFetchTest, FetchedFieldsSendAgainAsTheyCame) {
    struct Case {
        std::string formula;
        uint16_t kind;
        std::string sent;
    };
    // Cutting off the keyword leaves the space in the rest, so "MergeField Name" is joined again
    // without a double space. Two forms do change: a plain formula without a leading space gains
    // one, and a bare "MergeRec" gets a trailing space.
    const Case cases[] = {
        {"MergeField Name", 12, "MergeField Name"},
        {"Now() %Tb", 3, "Now() %Tb"},
        {"IF a", 3, "IF a"},
        {"Len x", 3, " Len x"},  // comes back as type 1: the empty keyword's space
        {" Len x", 3, " Len x"},  // ... once: a second round trip keeps it
        {"MergeRec", 3, "MergeRec "},
    };
    for (const Case& c : cases) {
        CFPOWERFIELD field;
        Fetch(field, Frib(c.formula, c.kind));
        conv.host.ClearTrace();
        field.Send();
        // The next line reads index 4 of the trace, so a shorter trace has to end the test here.
        ASSERT_GE(Trace().size(), 5u);
        EXPECT_EQ(Trace()[4], "      VERB94 \"" + c.sent + "\" " + std::to_string(c.kind)) << c.formula;
    }
}

// ---- against the host's document model ------------------------------------------------

// The fields of the main body read back in an export conversion, one line
// each: mark start, type, formula, letter, kind, the three properties.
std::vector<std::string> FieldsOfMainBody(qphost::Host& host, std::vector<std::string>* failures) {
    // The list behind failures is replaced by this conversion's result, not added to, and must not
    // be null.
    std::vector<std::string> seen;
    *failures = modeltest::InConversion(host, false, [&](CFBlackBox& bb) {
        // The base is selected before the stream starts and deselected only after the streams are
        // cleaned up, which keeps the selections nested.
        bb.GetCmdbuff()->SelectBaseFoundry();
        CFText* stream = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        // The stream already stands on its first object, so each pass looks before it moves on.
        // The guard ends the loop after 100 objects, so that a stream which does not reach its end
        // fails a test instead of hanging it.
        for (int guard = 0; stream && guard < 100 && !stream->IsEndStream(); ++guard) {
            if (stream->cFribType == POWER_FIELD) {
                if (auto* f = dynamic_cast<CFPOWERFIELD*>(stream->Get(POWER_FIELD)))
                    seen.push_back(std::to_string(stream->cbMarkStart) + " type " + std::to_string(f->cFieldType) +
                                   " \"" + Str(f->cpFormula) + "\" " + std::string(1, static_cast<char>(f->cDateFormat)) +
                                   " kind " + std::to_string(f->cFieldKind) + " " + std::to_string(f->cbProperty54) +
                                   std::to_string(f->cbProperty291) + std::to_string(f->cbProperty308));
            }
            bb.FetchNextObject();
        }
        bb.CleanUpTextStreams();
        bb.GetCmdbuff()->DeselectBaseFoundry();
    });
    return seen;
}

TEST(PowerFieldModel, FieldsSentOnImportReadBackOnExport) {
    struct Case {
        const char* name;
        uint16_t type;
        const char* formula;
        uint8_t letter;
        bool p54, p291, p308;
        std::string back;  // what the export reads
    };
    // The read-back differs from the input in known ways. "Name" returns as " Name" because only
    // the keyword is cut off, and "x" of type 17 returns as type 1 with "Len x" because that
    // keyword is not tried. The last three digits are 54, 291 and 308 in that order, so the time
    // row gives 011.
    const Case cases[] = {
        {"merge field", 18, "Name", 'a', false, false, false, "type 18 \" Name\" a kind 12 000"},
        {"plain", 1, "A+B", 'a', true, false, false, "type 1 \" A+B\" a kind 3 100"},
        {"time", 45, nullptr, 'b', false, true, true, "type 45 \"Now() %Tb\" b kind 3 011"},
        {"date", 3, nullptr, 'c', false, false, false, "type 3 \"CreateDate %Dc\" c kind 3 000"},
        {"Len comes back plain", 17, "x", 'a', false, false, false, "type 1 \"Len x\" a kind 3 000"},
        {"sequence", 32, "chapter", 'a', false, false, false, "type 32 \" chapter\" a kind 4 000"},
    };
    for (const Case& c : cases) {
        // A new host for each row, so the body read back holds the field of this row alone.
        qphost::Host host;
        const std::vector<std::string> imported = modeltest::ImportMainBody(host, [&](CFText* text) {
            // Text in front of the field and behind it makes the export find the field in the
            // middle of a body, not as its first or last object.
            modeltest::AddText(text, "at ");
            auto* field = static_cast<CFPOWERFIELD*>(text->Get(POWER_FIELD));
            ASSERT_NE(field, nullptr);
            field->cFieldType = c.type;
            if (c.formula) field->SETFORMULA(S(c.formula));
            field->cDateFormat = c.letter;
            field->SetProperty54(c.p54);
            field->SetProperty291(c.p291);
            field->SetProperty308(c.p308);
            text->Send(field, CFText::MARK_STARTANDEND);
            modeltest::AddText(text, " end");
        });
        EXPECT_TRUE(imported.empty()) << c.name << ::testing::PrintToString(imported);
        std::vector<std::string> failures;
        const std::vector<std::string> seen = FieldsOfMainBody(host, &failures);
        EXPECT_TRUE(failures.empty()) << c.name << ::testing::PrintToString(failures);
        ASSERT_FALSE(seen.empty()) << c.name;
        // Only the first line is compared. It must carry mark start 1, the opening mark of the
        // field sent with MARK_STARTANDEND.
        EXPECT_EQ(seen.front(), "1 " + c.back) << c.name;
    }
}

TEST(PowerFieldModel, FieldOutsideTheTableLeavesNothingInTheText) {
    qphost::Host host;
    const std::vector<std::string> imported = modeltest::ImportMainBody(host, [&](CFText* text) {
        modeltest::AddText(text, "a");
        auto* field = static_cast<CFPOWERFIELD*>(text->Get(POWER_FIELD));
        ASSERT_NE(field, nullptr);
        // Send answers null for this type, and the stream has to cope with that: the import must
        // pass its checks and the export must find no field, not even an empty mark.
        field->cFieldType = 46;
        text->Send(field, CFText::MARK_STARTANDEND);
    });
    EXPECT_TRUE(imported.empty()) << ::testing::PrintToString(imported);
    std::vector<std::string> failures;
    EXPECT_TRUE(FieldsOfMainBody(host, &failures).empty());
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
}

}  // namespace
