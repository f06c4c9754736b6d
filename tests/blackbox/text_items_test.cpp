// The inline items of a text stream: the commands their sends give against
// the fake host's trace, and what they read from a frib block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"
#include "blackbox/text_items.h"
#include "filtlib/alloc.h"
#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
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

// Shorthand for the two kinds of response in a frib block. A word entry has no text, and a string
// entry has 0 for its number.
ForkEntry W(uint16_t v) { return {cmdblock::kWord, v, ""}; }
ForkEntry T(const std::string& s) { return {cmdblock::kString, 0, s}; }

// Adds frib blocks built from a list of responses to the conversion fixture, so an item's Fetch
// can be tested without a host document behind it.
class TextItemTest : public bbfake::ConversionTest {
protected:
    // A frib block holding these responses; the caller frees it.
    CCmdLog* Block(const std::vector<ForkEntry>& responses) {
        CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, 61);
        // NEWCOMMAND may give null. It is passed on unfilled, and the callers assert on it.
        if (block) bbfake::WriteResponses(block, responses);
        return block;
    }
    // item reads a block of these responses.
    void Fetch(CFChange& item, const std::vector<ForkEntry>& responses) {
        // The block is freed before the test looks at the item, so an item has to copy the strings
        // it keeps instead of pointing into the block.
        CCmdLog* block = Block(responses);
        // A failed assert leaves this helper but not the calling test, which goes on with an item
        // that was never fetched.
        ASSERT_NE(block, nullptr);
        item.Fetch(block);
        FREECOMMAND(block);
    }
    // Depth 0 means that each select in the trace was closed by a deselect, including those of
    // cases run earlier in the same test.
    void ExpectBalanced() const {
        EXPECT_EQ(conv.host.Depth(), 0);
        EXPECT_EQ(conv.host.Errors(), 0);
    }
};

TEST(TextItemTokens, EachItemAnswersItsToken) {
    CFDDEMARK dde;
    CFPAGENUMBER page;
    CFDOCVARIABLE variable;
    CFOUTLINENUMBER outline;
    CFBULLET bullet(CFBULLET::kExportBullet);
    CFUNICODE unicode;
    const struct {
        CFChange* item;
        token_type token;
    } cases[] = {{&dde, DDE_MARK},        {&page, PAGE_NUMBER}, {&variable, DOC_VARIABLE},
                 {&outline, OUTLINE_NUMBER}, {&bullet, BULLET},  {&unicode, UNICODE_CHAR}};
    // The model tests further down ask a text for an item by token and cast the result with
    // static_cast, so they lean on this pairing of token and class.
    for (const auto& c : cases) EXPECT_EQ(c.item->WhatIsIt(), c.token);
    EXPECT_EQ(bullet.GetBulletChar(), 159);
}

// ---- DDE mark -------------------------------------------------------------------

TEST_F(TextItemTest, DdeMarkSendsItsFourNamesIntoTheCurrentMark) {
    // The four names travel as arguments of a single verb, in the order mark, application, topic,
    // item. A null name must still hold its place as an empty string, otherwise the names after it
    // would move up: with no application, "t" has to stay third.
    struct Case {
        const char* mark;
        const char* app;
        const char* topic;
        const char* item;
        std::string line;
    };
    const Case cases[] = {
        {"Mark1", "Sheet", "Book1", "R1C1", "  VERB3 \"Mark1\" \"Sheet\" \"Book1\" \"R1C1\""},
        {nullptr, nullptr, nullptr, nullptr, "  VERB3 \"\" \"\" \"\" \"\""},  // missing names go empty
        {"Mark2", nullptr, "t", "", "  VERB3 \"Mark2\" \"\" \"t\" \"\""},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        // A new mark per case, so a name left from the case before cannot fill a gap.
        CFDDEMARK mark;
        mark.SETMARKNAME(S(c.mark));
        mark.SETAPPNAME(S(c.app));
        mark.SETTOPICNAME(S(c.topic));
        mark.SETITEMNAME(S(c.item));
        EXPECT_EQ(mark.Send(), nullptr);
        EXPECT_EQ(Trace(), (Lines{"SELECT 315", c.line, "  DESELECT"}));
    }
    ExpectBalanced();
}

// The link is read from the fourth to sixth entries. The third, "Dde1", is the host's name for the
// mark and is passed over, which is why "Mine" survives the fetch.
TEST_F(TextItemTest, DdeMarkReadsItsLinkButNotItsMarkName) {
    CFDDEMARK mark;
    mark.SETMARKNAME(S("Mine"));
    Fetch(mark, {T("DDE"), W(0), T("Dde1"), T("Sheet"), T("Book1"), T("R1C1")});
    EXPECT_EQ(Str(mark.GetAppName()), "Sheet");
    EXPECT_EQ(Str(mark.GetTopicName()), "Book1");
    EXPECT_EQ(Str(mark.GetItemName()), "R1C1");
    EXPECT_EQ(Str(mark.GetMarkName()), "Mine");
    // Missing or empty responses clear.
    Fetch(mark, {T("DDE"), W(0), T("Dde1"), T("")});
    // The fourth entry is present but empty, and the two after it are absent. Both forms have to
    // end as null, so that no part of the earlier Sheet, Book1, R1C1 link is left behind.
    EXPECT_EQ(mark.GetAppName(), nullptr);
    EXPECT_EQ(mark.GetTopicName(), nullptr);
    EXPECT_EQ(mark.GetItemName(), nullptr);
    // A null block is accepted. The empty trace also shows that reading takes everything from the
    // block and sends the host nothing.
    mark.Fetch(nullptr);
    EXPECT_TRUE(Trace().empty());
}

// All name setters share one contract: a new name replaces the old one, and both "" and null leave
// a null pointer. Code that reads a name can therefore test for null alone.
TEST(TextItemNames, SettersReplaceAndEmptyClears) {
    CFDDEMARK mark;
    CFPAGENUMBER page;
    CFDOCVARIABLE variable;
    const struct {
        const char* what;
        // Each row receives all three items and uses one of them. That gives the rows a common
        // signature, and lambdas without captures convert to plain function pointers.
        void (*set)(CFDDEMARK&, CFPAGENUMBER&, CFDOCVARIABLE&, const uint8_t*);
        uint8_t* (*get)(CFDDEMARK&, CFPAGENUMBER&, CFDOCVARIABLE&);
    } setters[] = {
        {"app", [](CFDDEMARK& m, CFPAGENUMBER&, CFDOCVARIABLE&, const uint8_t* s) { m.SETAPPNAME(s); },
         [](CFDDEMARK& m, CFPAGENUMBER&, CFDOCVARIABLE&) { return m.cpAppName; }},
        {"topic", [](CFDDEMARK& m, CFPAGENUMBER&, CFDOCVARIABLE&, const uint8_t* s) { m.SETTOPICNAME(s); },
         [](CFDDEMARK& m, CFPAGENUMBER&, CFDOCVARIABLE&) { return m.cpTopicName; }},
        {"item", [](CFDDEMARK& m, CFPAGENUMBER&, CFDOCVARIABLE&, const uint8_t* s) { m.SETITEMNAME(s); },
         [](CFDDEMARK& m, CFPAGENUMBER&, CFDOCVARIABLE&) { return m.cpItemName; }},
        {"mark", [](CFDDEMARK& m, CFPAGENUMBER&, CFDOCVARIABLE&, const uint8_t* s) { m.SETMARKNAME(s); },
         [](CFDDEMARK& m, CFPAGENUMBER&, CFDOCVARIABLE&) { return m.cpMarkName; }},
        {"leading", [](CFDDEMARK&, CFPAGENUMBER& p, CFDOCVARIABLE&, const uint8_t* s) { p.SETLEADINGTEXT(s); },
         [](CFDDEMARK&, CFPAGENUMBER& p, CFDOCVARIABLE&) { return p.cpLeadingText; }},
        {"trailing", [](CFDDEMARK&, CFPAGENUMBER& p, CFDOCVARIABLE&, const uint8_t* s) { p.SETTRAILINGTEXT(s); },
         [](CFDDEMARK&, CFPAGENUMBER& p, CFDOCVARIABLE&) { return p.cpTrailingText; }},
        {"field", [](CFDDEMARK&, CFPAGENUMBER&, CFDOCVARIABLE& v, const uint8_t* s) { v.SETFIELDNAME(s); },
         [](CFDDEMARK&, CFPAGENUMBER&, CFDOCVARIABLE& v) { return v.cpFieldName; }},
    };
    for (const auto& s : setters) {
        s.set(mark, page, variable, S("one"));
        s.set(mark, page, variable, S("two"));
        EXPECT_EQ(Str(s.get(mark, page, variable)), "two") << s.what;
        s.set(mark, page, variable, S(""));
        EXPECT_EQ(s.get(mark, page, variable), nullptr) << s.what;
        // Sets a name again first. After the "" step the field is already null, so a null setter
        // that did nothing would otherwise pass.
        s.set(mark, page, variable, S("three"));
        s.set(mark, page, variable, nullptr);
        EXPECT_EQ(s.get(mark, page, variable), nullptr) << s.what;
    }
}

// ---- page number ----------------------------------------------------------------

TEST(PageNumberDefaults, ValueAndBaseOneOptionFourSet) {
    // These values matter beyond construction, since a fetch keeps them when the block has no such
    // words. Sent untouched, the item would give style code 1, two empty texts, base 0, value 1
    // and flags 4.
    CFPAGENUMBER page;
    EXPECT_EQ(page.cNumberValue, 1);
    EXPECT_EQ(page.cNumberBase, 1);
    EXPECT_EQ(page.cpLeadingText, nullptr);
    EXPECT_EQ(page.cpTrailingText, nullptr);
    EXPECT_EQ(page.cNumberStyle, 0);
    EXPECT_EQ(page.cPlacementHigh, 0);
    EXPECT_EQ(page.cPlacementLow, 0);
    EXPECT_EQ(page.cbOption4, 1);
}

// The arguments are style code, leading text, trailing text, base minus one, value and flags.
// Styles 0 to 4 become codes 1, 4, 5, 2, 3, and an unknown style becomes 0. The flags add 4 for
// option 4, 1 or 2 for the low placement and 16 or 32 for the high one, so placements 2 and 2 with
// the option give 32 + 2 + 4 = 38. Base 5 goes as 4, but base 0 must not wrap to 65535.
TEST_F(TextItemTest, PageNumberSendsStyleTextsBaseValueAndFlags) {
    struct Case {
        uint16_t style, high, low;
        int16_t option4;
        uint16_t base, value;
        const char* leading;
        const char* trailing;
        std::string line;
    };
    const Case cases[] = {
        {2, 0, 0, 1, 1, 1, nullptr, nullptr, "VERB152 5 \"\" \"\" 0 1 4"},
        {0, 1, 1, 0, 5, 3, "Page ", " of", "VERB152 1 \"Page \" \" of\" 4 3 17"},
        {1, 2, 2, 1, 0, 9, "-", nullptr, "VERB152 4 \"-\" \"\" 0 9 38"},  // base 0 goes as 0
        {3, 3, 3, 0, 2, 0, nullptr, "]", "VERB152 2 \"\" \"]\" 1 0 0"},  // placements 3: no bits
        {4, 0, 0, 0, 1, 1, nullptr, nullptr, "VERB152 3 \"\" \"\" 0 1 0"},
        {5, 0, 0, 0, 1, 1, nullptr, nullptr, "VERB152 0 \"\" \"\" 0 1 0"},  // unknown style
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        CFPAGENUMBER page;
        page.cNumberStyle = c.style;
        page.cPlacementHigh = c.high;
        page.cPlacementLow = c.low;
        page.cbOption4 = c.option4;
        page.cNumberBase = c.base;
        page.cNumberValue = c.value;
        page.SETLEADINGTEXT(S(c.leading));
        page.SETTRAILINGTEXT(S(c.trailing));
        EXPECT_EQ(page.Send(), nullptr);
        EXPECT_EQ(Trace(), (Lines{c.line}));
    }
    ExpectBalanced();
}

// The reverse of the send. Flags 0x21 split into high placement 2 (0x20) and low placement 1
// (0x01). When both bits of a pair are set, as in 0x33, the smaller placement wins and both read
// as 1. Bits outside the known ones are ignored, so 0xFFC8 reads as no placement and no option,
// and the unknown code 9 reads as style 0.
TEST_F(TextItemTest, PageNumberReadsStyleTextsBaseValueAndFlags) {
    struct Case {
        uint16_t code, flags;
        uint16_t style, high, low;
        int16_t option4;
    };
    const Case cases[] = {
        {1, 0x21, 0, 2, 1, 0}, {4, 0x10, 1, 1, 0, 0}, {5, 0x06, 2, 0, 2, 1}, {2, 0x33, 3, 1, 1, 0},
        {3, 0x04, 4, 0, 0, 1}, {0, 0x00, 0, 0, 0, 0}, {9, 0xFFC8, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // Option 4 starts at 1 in a new item, so the rows that expect 0 show that a clear flag
        // really resets it.
        CFPAGENUMBER page;
        Fetch(page, {T("PageNumber"), W(0), W(c.code), T("Page "), T(""), W(7), W(12), W(c.flags)});
        EXPECT_EQ(page.cNumberStyle, c.style) << c.code;
        EXPECT_EQ(page.cPlacementHigh, c.high) << c.flags;
        EXPECT_EQ(page.cPlacementLow, c.low) << c.flags;
        EXPECT_EQ(page.cbOption4, c.option4) << c.flags;
        EXPECT_EQ(Str(page.cpLeadingText), "Page ");
        // An empty text response becomes null, as with the setters.
        EXPECT_EQ(page.cpTrailingText, nullptr);
        // The base comes back as the host holds it (sent minus one).
        EXPECT_EQ(page.cNumberBase, 7);
        EXPECT_EQ(page.cNumberValue, 12);
    }
    // Missing words leave their values.
    CFPAGENUMBER page;
    // Style 3 is not the default, so a fetch that reset the field instead of leaving it would
    // show.
    page.cNumberStyle = 3;
    Fetch(page, {T("PageNumber")});
    EXPECT_EQ(page.cNumberStyle, 3);
    EXPECT_EQ(page.cNumberBase, 1);
    EXPECT_EQ(page.cbOption4, 1);
    page.Fetch(nullptr);
    EXPECT_TRUE(Trace().empty());
}

TEST_F(TextItemTest, PageNumberStyleCodesRoundTrip) {
    // Stops at 4 because larger styles share code 0, which reads back as style 0 and cannot make
    // the round trip.
    for (uint16_t style = 0; style < 5; ++style)
        EXPECT_EQ(CFPAGENUMBER::StyleFromCode(CFPAGENUMBER::StyleCode(style)), style);
}

// ---- document variable ----------------------------------------------------------

TEST_F(TextItemTest, DocVariableSendsItsCode) {
    // The code is the type plus one, so 1 goes as 2 and 13 as 14. Type 14, the named field, is the
    // exception and goes as 1, and it is the one that carries the name. Types 0 and 15 have no
    // code and send no command at all, which is why their expected trace is empty.
    struct Case {
        uint16_t type;
        const char* name;
        Lines lines;
    };
    const Case cases[] = {
        {1, nullptr, {"VERB160 2"}},
        {13, "ignored", {"VERB160 14"}},
        {14, nullptr, {"VERB160 1"}},  // a named field without its name
        {14, "Client", {"VERB160 1 \"Client\""}},
        {15, "x", {}},
        {0, nullptr, {}},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        CFDOCVARIABLE variable;
        variable.cVariableType = c.type;
        variable.SETFIELDNAME(S(c.name));
        EXPECT_EQ(variable.Send(), nullptr);
        EXPECT_EQ(Trace(), c.lines) << c.type;
    }
}

// The reverse mapping: code 1 gives type 14 and takes the name, and codes 2 to 14 give the code
// minus one and ignore a name even when the block has one. A code of 0, a code of 15 or a missing
// code gives type 0.
TEST_F(TextItemTest, DocVariableReadsItsCode) {
    struct Case {
        std::vector<ForkEntry> responses;
        uint16_t type;
        const char* name;
    };
    const Case cases[] = {
        {{T("DocVariable"), W(0), W(1), T("Client")}, 14, "Client"},
        {{T("DocVariable"), W(0), W(1)}, 14, nullptr},
        {{T("DocVariable"), W(0), W(2), T("x")}, 1, nullptr},
        {{T("DocVariable"), W(0), W(14)}, 13, nullptr},
        {{T("DocVariable"), W(0), W(15)}, 0, nullptr},
        {{T("DocVariable"), W(0), W(0)}, 0, nullptr},
        {{T("DocVariable")}, 0, nullptr},
    };
    for (const Case& c : cases) {
        CFDOCVARIABLE variable;
        // Type 5 and the name "old" are there to be overwritten. Unlike the page number, this item
        // does not keep its values when the word is missing: both fields are cleared.
        variable.cVariableType = 5;
        variable.SETFIELDNAME(S("old"));
        Fetch(variable, c.responses);
        EXPECT_EQ(variable.cVariableType, c.type);
        // Str writes a null pointer as "(null)", which keeps a missing name apart from an empty
        // one.
        EXPECT_EQ(Str(variable.cpFieldName), c.name ? c.name : "(null)");
    }
}

// ---- outline number -------------------------------------------------------------

TEST_F(TextItemTest, OutlineNumberSendsTheWordsOfItsKindAndItsLevel) {
    // Two words describe the kind and a third gives the level. Kinds 1 to 5 become 1, 4, 5, 2, 3
    // with a second word of 0. Kinds 6 and 7 share the first word 6 and differ in the second, 42
    // or 134. An unknown kind goes as 0 0, still followed by its level.
    struct Case {
        uint16_t kind;
        std::string line;
    };
    const Case cases[] = {{1, "VERB87 1 0 3"}, {2, "VERB87 4 0 3"},   {3, "VERB87 5 0 3"},
                          {4, "VERB87 2 0 3"}, {5, "VERB87 3 0 3"},   {6, "VERB87 6 42 3"},
                          {7, "VERB87 6 134 3"}, {0, "VERB87 0 0 3"}, {8, "VERB87 0 0 3"}};
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        CFOUTLINENUMBER outline(c.kind, 3);
        EXPECT_EQ(outline.Send(), nullptr);
        EXPECT_EQ(Trace(), (Lines{c.line}));
    }
}

TEST_F(TextItemTest, OutlineNumberReadsItsKindButNotItsLevel) {
    // The second word matters when the first is 6: with first word 5 a second word of 9 is
    // ignored, but 6 with 99, or 6 with nothing after it, names no kind.
    struct Case {
        std::vector<ForkEntry> responses;
        uint16_t kind;
    };
    const Case cases[] = {
        {{T("ParaNumber"), W(0), W(1), W(0)}, 1},   {{T("ParaNumber"), W(0), W(4), W(0)}, 2},
        {{T("ParaNumber"), W(0), W(5), W(9)}, 3},   {{T("ParaNumber"), W(0), W(2), W(0)}, 4},
        {{T("ParaNumber"), W(0), W(3), W(0)}, 5},   {{T("ParaNumber"), W(0), W(6), W(42)}, 6},
        {{T("ParaNumber"), W(0), W(6), W(134)}, 7}, {{T("ParaNumber"), W(0), W(6), W(99)}, 77},
        {{T("ParaNumber"), W(0), W(6)}, 77},        {{T("ParaNumber"), W(0), W(0), W(0)}, 77},
        {{T("ParaNumber"), W(0), W(8), W(0)}, 77},  {{T("ParaNumber")}, 77},
    };
    for (const Case& c : cases) {
        // Kind 77 is outside the known range, so a row that expects 77 proves the fetch left the
        // field alone. That includes a first word of 0, although a send writes 0 for an unknown
        // kind.
        CFOUTLINENUMBER outline(77, 4);
        Fetch(outline, c.responses);
        EXPECT_EQ(outline.cOutlineKind, c.kind);
        EXPECT_EQ(outline.cOutlineLevel, 4);
    }
}

// ---- Unicode character ----------------------------------------------------------

TEST_F(TextItemTest, UnicodeSendsExactlyTheTwoBytesLowFirst) {
    // The character goes out as a counted string of two bytes, so neither byte may end it early.
    // 0x20AC becomes 0xAC and then 0x20, which the trace shows as a space. 0x0000 still has to
    // send both of its bytes.
    struct Case {
        uint16_t ch;
        std::string line;
    };
    const Case cases[] = {
        {0x20AC, "VERB5 \"\\xAC \" 0 0"},
        {0x0100, "VERB5 \"\\x00\\x01\" 0 0"},  // a low byte 0 is data
        {0x0041, "VERB5 \"A\\x00\" 0 0"},
        {0x0000, "VERB5 \"\\x00\\x00\" 0 0"},
        {0xFFFF, "VERB5 \"\\xFF\\xFF\" 0 0"},
    };
    for (const Case& c : cases) {
        conv.host.ClearTrace();
        CFUNICODE unicode(c.ch);
        EXPECT_EQ(unicode.Send(), nullptr);
        EXPECT_EQ(Trace(), (Lines{c.line}));
    }
    ExpectBalanced();
}

TEST_F(TextItemTest, UnicodeReadsTheStringByItsLength) {
    struct Case {
        // Built with an explicit length in the cases below, because a plain literal would stop at
        // its first zero byte and lose the data under test.
        std::string bytes;  // string response 3
        // Separates a block with an empty string from one with no such response. Both must read as
        // 0.
        bool present;
        uint16_t ch;
    };
    const Case cases[] = {
        {std::string("\xAC\x20", 2), true, 0x20AC},
        {std::string("\x00\x01", 2), true, 0x0100},
        {std::string("A\x00", 2), true, 0x0041},
        {std::string("\x01\x02\x03", 3), true, 0x0201},  // longer: the first two bytes
        {"A", true, 0},                                    // short
        {"", true, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        CCmdLog* block = Block({T("Unicode"), W(0), W(0)});
        ASSERT_NE(block, nullptr);
        // Added by hand with its size, so zero bytes are stored as data. This has to happen
        // between building the block and fetching from it, which the Fetch helper leaves no room
        // for.
        if (c.present)
            CCommandFork::PutData(block->cResponseFork, block->cpLogging, cmdblock::kString, c.bytes.data(),
                                  static_cast<uint16_t>(c.bytes.size()));
        // The starting value 0x7777 shows that a short string sets the character to 0 instead of
        // leaving it. With the single byte "A" there is no high byte to combine, so nothing is
        // taken from it.
        CFUNICODE unicode(0x7777);
        unicode.Fetch(block);
        EXPECT_EQ(unicode.GetCharacter(), c.ch) << c.bytes.size();
        FREECOMMAND(block);
    }
}

// ---- against the host's document model ------------------------------------------------

// The main body walked to its end in an export conversion; visit sees each
// classified frib. The session's check failures.
template <class F>
std::vector<std::string> WalkMainBody(qphost::Host& host, F&& visit) {
    // Runs inside a conversion because the stream and the command buffer belong to the black box
    // that InConversion hands in. The visitor gets the live stream and must not hold on to it past
    // the walk.
    return modeltest::InConversion(host, false, [&](CFBlackBox& bb) {
        // Selected before the stream starts and deselected after the streams are cleaned up, so
        // the stream's whole life lies inside the selection.
        bb.GetCmdbuff()->SelectBaseFoundry();
        CFText* stream = bb.StartTextStreamExport(CFText::kMainBody, nullptr, 1, 0);
        // The guard ends the walk after 100 fribs if the stream never reports its end. The loop
        // also copes with a stream that could not be started. Neither case is reported here, so
        // the callers notice through the list of what they saw.
        for (int guard = 0; stream && guard < 100 && !stream->IsEndStream(); ++guard) {
            // The visit comes before the advance, since starting the stream already leaves it on
            // its first frib.
            visit(*stream);
            bb.FetchNextObject();
        }
        bb.CleanUpTextStreams();
        bb.GetCmdbuff()->DeselectBaseFoundry();
    });
}

// The item the stream makes for its current frib, as that class, or null.
template <class T>
T* Item(CFText& stream) {
    // A null from Get or an item of another class both come out as null. The callers then record
    // nothing, and their comparison of the whole list fails.
    return dynamic_cast<T*>(stream.Get(stream.cFribType));
}

// Sends the items through a host that keeps a document, then exports that document again. The
// trace tests fix the wording of the commands, and this one shows that send and fetch agree with
// each other across the host.
TEST(TextItemModel, ItemsSentOnImportReadBackOnExport) {
    qphost::Host host;
    const Lines imported = modeltest::ImportMainBody(host, [](CFText* text) {
        modeltest::AddText(text, "a");
        auto* page = static_cast<CFPAGENUMBER*>(text->Get(PAGE_NUMBER));
        ASSERT_NE(page, nullptr);
        // None of these values is a default, so a field lost on the way would show. Placements 2
        // and 1 without option 4 make flags 0x21.
        page->cNumberStyle = 2;
        page->cNumberBase = 3;
        page->cNumberValue = 9;
        page->cPlacementHigh = 2;
        page->cPlacementLow = 1;
        page->cbOption4 = 0;
        page->SETLEADINGTEXT(S("Page "));
        page->SETTRAILINGTEXT(S(" of"));
        // These items cover no text, so one send both opens and closes them, unlike the DDE mark
        // in the next test.
        text->Send(page, CFText::MARK_STARTANDEND);
        auto* variable = static_cast<CFDOCVARIABLE*>(text->Get(DOC_VARIABLE));
        ASSERT_NE(variable, nullptr);
        variable->cVariableType = 14;
        variable->SETFIELDNAME(S("Client"));
        text->Send(variable, CFText::MARK_STARTANDEND);
        auto* plain = static_cast<CFDOCVARIABLE*>(text->Get(DOC_VARIABLE));
        ASSERT_NE(plain, nullptr);
        // An ordinary variable next to the named one shows that the name "Client" does not carry
        // over: it reads back with a null name.
        plain->cVariableType = 4;
        text->Send(plain, CFText::MARK_STARTANDEND);
        auto* outline = static_cast<CFOUTLINENUMBER*>(text->Get(OUTLINE_NUMBER));
        ASSERT_NE(outline, nullptr);
        // Kind 7 depends on the second word, so it comes back right if both words survive. The
        // level is not set or compared, because a fetch does not read it.
        outline->cOutlineKind = 7;
        text->Send(outline, CFText::MARK_STARTANDEND);
        // 0x0100 has a zero low byte, which would be lost if any step treated the bytes as a
        // zero-terminated string.
        for (uint16_t ch : {uint16_t(0x20AC), uint16_t(0x0100)}) {
            auto* unicode = static_cast<CFUNICODE*>(text->Get(UNICODE_CHAR));
            ASSERT_NE(unicode, nullptr);
            unicode->cCharacter = ch;
            text->Send(unicode, CFText::MARK_STARTANDEND);
        }
        modeltest::AddText(text, "z");
    });
    EXPECT_TRUE(imported.empty()) << ::testing::PrintToString(imported);

    Lines seen;
    const Lines failures = WalkMainBody(host, [&](CFText& stream) {
        // The frib type picks the class to ask for, and Item then has the stream build and fill it
        // from the current frib.
        switch (stream.cFribType) {
            case PAGE_NUMBER:
                if (auto* page = Item<CFPAGENUMBER>(stream))
                    seen.push_back("page " + std::to_string(page->cNumberStyle) + " " + Str(page->cpLeadingText) +
                                   "|" + Str(page->cpTrailingText) + " base " + std::to_string(page->cNumberBase) +
                                   " value " + std::to_string(page->cNumberValue) + " placement " +
                                   std::to_string(page->cPlacementHigh) + std::to_string(page->cPlacementLow) +
                                   " option " + std::to_string(page->cbOption4));
                break;
            case DOC_VARIABLE:
                if (auto* variable = Item<CFDOCVARIABLE>(stream))
                    seen.push_back("variable " + std::to_string(variable->cVariableType) + " " +
                                   Str(variable->cpFieldName));
                break;
            case OUTLINE_NUMBER:
                if (auto* outline = Item<CFOUTLINENUMBER>(stream))
                    seen.push_back("outline " + std::to_string(outline->cOutlineKind));
                break;
            case UNICODE_CHAR:
                if (auto* unicode = Item<CFUNICODE>(stream)) seen.push_back("unicode " + std::to_string(unicode->cCharacter));
                break;
            // Text is recorded by kind alone. The entries for "a" and "z" mark both ends, so an
            // item that moved outside them would change the list.
            case TEXT: seen.push_back("text"); break;
            // Other frib types are passed over, so they do not affect the comparison.
            default: break;
        }
    });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    // The base is sent 0-based; this host answers it 1-based again.
    EXPECT_EQ(seen, (Lines{"text", "page 2 Page | of base 3 value 9 placement 21 option 0", "variable 14 Client",
                           "variable 4 (null)", "outline 7", "unicode 8364", "unicode 256", "text"}));
}

// A DDE mark surrounds text, so it appears as two fribs with the linked text between them. The
// import sets no mark name, since a fetch would not bring it back.
TEST(TextItemModel, DdeMarkReadsBackItsLink) {
    qphost::Host host;
    const Lines imported = modeltest::ImportMainBody(host, [](CFText* text) {
        auto* dde = static_cast<CFDDEMARK*>(text->Get(DDE_MARK));
        ASSERT_NE(dde, nullptr);
        dde->SETAPPNAME(S("Sheet"));
        dde->SETTOPICNAME(S("Book1"));
        dde->SETITEMNAME(S("R1C1"));
        text->Send(dde, CFText::MARK_START);  // the caller keeps it to end the mark
        modeltest::AddText(text, "linked");
        // The same object ends the mark, so both ends come from one set of names.
        text->Send(dde, CFText::MARK_END);
    });
    EXPECT_TRUE(imported.empty()) << ::testing::PrintToString(imported);

    Lines seen;
    const Lines failures = WalkMainBody(host, [&](CFText& stream) {
        if (stream.cFribType == TEXT) seen.push_back("text");
        if (stream.cFribType != DDE_MARK) return;
        // Both ends give the full link, and cbMarkStart tells them apart: 1 where the mark opens
        // and 0 where it closes.
        if (auto* dde = Item<CFDDEMARK>(stream))
            seen.push_back("dde " + std::to_string(stream.cbMarkStart) + " " + Str(dde->GetAppName()) + " " +
                           Str(dde->GetTopicName()) + " " + Str(dde->GetItemName()));
    });
    EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
    EXPECT_EQ(seen, (Lines{"dde 1 Sheet Book1 R1C1", "text", "dde 0 Sheet Book1 R1C1"}));
}

}  // namespace
