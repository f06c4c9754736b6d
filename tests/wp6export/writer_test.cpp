// The 6.x writer's codes for the plain tokens and the characters, over
// documents of the host's model, against hand-written document-area bytes;
// and a code that cannot be written whole fails.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blackbox/tab.h"
#include "filtlib/alloc.h"
#include "tests/common/mem_host.h"
#include "tests/wordperfect/wp5_export_session.h"
#include "wordperfect/wp_code.h"
#include "wordperfect/wp_state.h"

namespace {

using wp5export::AddText;
using wp5export::Bytes;
using wp5export::Hex;

using qptest::Cat;
using wp5export::ExpectBodies;

// A tab code 0xE0 of that subgroup: total 10, flags 0, size word 0.
Bytes Tab(uint8_t subgroup) { return {0xE0, subgroup, 10, 0, 0, 0, 0, 10, 0, 0xE0}; }

void AddTab(CFText* t, CFTab::alignStyle alignment, CFTab::leaderStyle leader) {
    t->Send(QpNew<CFTab>(72 * 65536, alignment, leader), CFText::MARK_STARTANDEND);
}

TEST(Wp6Writer, TokensWriteTheirCodes) {
    ExpectBodies({
        {"an empty document writes nothing", [](CFText*) {}, {}},
        {"a space is the code 0x80",
         [](CFText* t) { AddText(t, "a b"); },
         {0x61, 0x80, 0x62}},
        {"paragraphs end in a hard return",
         [](CFText* t) {
             AddText(t, "Hi");
             const uint8_t paraEnd = PARA_END;
             t->Add(&paraEnd, 1);
             AddText(t, "yo");
         },
         {'H', 'i', 0xCC, 'y', 'o'}},
        {"a line break is a hard return too",
         [](CFText* t) {
             AddText(t, "a");
             const uint8_t lineBreak = LINE_BREAK;
             t->Add(&lineBreak, 1);
             AddText(t, "b");
         },
         {'a', 0xCC, 'b'}},
        {"page and column breaks",
         [](CFText* t) {
             AddText(t, "a");
             const uint8_t pageBreak = PAGE_BREAK;
             t->Add(&pageBreak, 1);
             AddText(t, "b");
             const uint8_t colBreak = COL_BREAK;
             t->Add(&colBreak, 1);
             AddText(t, "c");
         },
         {'a', 0xC7, 'b', 0xC9, 'c'}},
        {"hard space and soft hyphen",
         [](CFText* t) {
             AddText(t, "a");
             const uint8_t noBreakSpace = NO_BREAK_SPACE;
             t->Add(&noBreakSpace, 1);
             AddText(t, "b");
             const uint8_t softHyphen = SOFT_HYPHEN;
             t->Add(&softHyphen, 1);
             AddText(t, "c");
         },
         {'a', 0x81, 'b', 0x82, 'c'}},
        {"a tab is a left tab code",
         [](CFText* t) {
             AddText(t, "a");
             const uint8_t tab = TAB;
             t->Add(&tab, 1);
             AddText(t, "b");
         },
         Cat({{'a'}, Tab(0x11), {'b'}})},
        {"aligned tabs by alignment, plus 2 with a leader",
         [](CFText* t) {
             AddTab(t, CFTab::LEFT, CFTab::NONE);
             AddTab(t, CFTab::CENTER, CFTab::NONE);
             AddTab(t, CFTab::RIGHT, CFTab::DOT);
             AddTab(t, CFTab::NUMERIC, CFTab::HYPH);
             AddText(t, "x");
         },
         Cat({Tab(0x11), Tab(0x51), Tab(0x93), Tab(0xD3), {'x'}})},
        {"a comment writes nothing of its own", [](CFText* t) {
             AddText(t, "a");
             t->Send();
             ASSERT_NE(BLACKBOX->StartTextStream(CFText::kCommentNote, 0, 0, nullptr, 0), nullptr);
             AddText(BLACKBOX->GetCurrentTextStream(), "note");
             BLACKBOX->EndTextStream();
             AddText(t, "b");
         },
         {'a', 'b'}},
    });
}

// Characters of the platform code page (Windows ANSI here): set 1 where it
// holds them, else the set that does; the numbers are those of the
// independent reader's tables (data/wp6charsets).
TEST(Wp6Writer, CharactersOutsideAsciiBecomeCharactersOfASet) {
    ExpectBodies({
        {"e acute is set 1 number 41", [](CFText* t) { AddText(t, "\xE9"); }, {0xF0, 41, 1, 0xF0}},
        {"the dagger and the trade mark are only in set 4",
         [](CFText* t) { AddText(t, "a\x86\x99z"); },
         {'a', 0xF0, 39, 4, 0xF0, 0xF0, 41, 4, 0xF0, 'z'}},
        {"0x7F is written as it is", [](CFText* t) { AddText(t, "\x7F"); }, {0x7F}},
    });
}

TEST(Wp6WriteCode, ACodeThatCannotBeWrittenWholeFails) {
    qptest::TestHost host;
    CWPState state(&host.info, CWPState::kModeExport);
    SetWPState(&state);
    ASSERT_EQ(state.cpStream->Open(), 0);
    // 0xE0-0xEF are prepared with the default length 4: under a code's 10.
    CWPVarCode tab(0xE0, 0x11);
    ASSERT_EQ(tab.PrepareWrite(), 1);
    EXPECT_EQ(tab.cDataLength, 4);
    EXPECT_EQ(WriteCode(&tab), 0);
    // A length past the buffer the code holds.
    CWPVarCode margin(0xD2, 0);
    ASSERT_EQ(margin.PrepareWrite(), 1);
    margin.cDataLength = 40;
    EXPECT_EQ(WriteCode(&margin), 0);
    EXPECT_TRUE(host.Temporaries()[1]->data.empty());
    // Prepared at its default length the same code goes out whole.
    margin.cDataLength = 12;
    EXPECT_EQ(WriteCode(&margin), 1);
    EXPECT_EQ(host.Temporaries()[1]->data, Bytes({0xD2, 0, 12, 0, 0, 0, 0, 0, 0, 12, 0, 0xD2}));
    SetWPState(nullptr);
}

}  // namespace
