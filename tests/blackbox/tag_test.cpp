// CFTag, CFStyleTag and CFLayoutTag: names and flags, the commands of the
// style tag at a text position, style queries and creates, host layouts;
// and the style-tag nodes of the change chain.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/tag.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;

namespace {

// Checks how the tag classes hold a name with its changed and revert marks, and which host
// commands they turn it into. A test sets up a tag, calls one of its operations, then compares
// both the tag's state and the text trace kept by a fake host, line by line. Name tests need no
// host, while the others run against a live fake conversion, either the fixture's or a local one
// built for each case. The trace grows until it is cleared, so the expected lines cover everything
// sent since then. Layout creation leaves a selection open, and the caller has to close it with
// DESELECT.
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
// Turns null into the text "(null)", because building a std::string from a null pointer is
// undefined. Expected values can then tell a missing name from an empty one in a plain string
// comparison.
std::string S(const unsigned char* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// Host tests that can share one conversion use this fixture. Tests that need a clean host for each
// table row are plain TESTs with their own bbfake::Conversion, so that properties and generated
// names do not carry over between rows.
class TagTest : public bbfake::ConversionTest {
protected:
    Lines Trace() const { return conv.host.Trace(); }
};

// ---- CFTag ------------------------------------------------------------------------

TEST(TagName, SetCopiesAnyNonNullNameAndMarksTheTag) {
    CFTag tag;
    EXPECT_EQ(tag.Get(), nullptr);
    EXPECT_EQ(tag.cbChanged, 0);
    EXPECT_EQ(tag.cbRevertToStyle, 1);

    char name[] = "Heading";
    // The caller's array is altered right after this call. Reading back "Heading" and not
    // "Xeading" shows that the tag owns a copy.
    tag.Set(U(name));
    name[0] = 'X';
    EXPECT_EQ(S(tag.Get()), "Heading");
    EXPECT_EQ(tag.cbChanged, 1);
    EXPECT_EQ(tag.cbRevertToStyle, 0);

    // An empty name is a name.
    tag.SetChangeOff();
    // The earlier Set left this mark at 0. Putting it back to 1, with the change mark off, means
    // the values checked below can only come from the next Set.
    tag.cbRevertToStyle = 1;
    tag.Set(U(""));
    ASSERT_NE(tag.Get(), nullptr);
    EXPECT_EQ(S(tag.Get()), "");
    EXPECT_EQ(tag.cbChanged, 1);
    EXPECT_EQ(tag.cbRevertToStyle, 0);

    // Null only frees.
    tag.SetChangeOff();
    tag.cbRevertToStyle = 1;
    tag.Set(nullptr);
    EXPECT_EQ(tag.Get(), nullptr);
    EXPECT_EQ(tag.cbChanged, 0);
    EXPECT_EQ(tag.cbRevertToStyle, 1);
}

TEST(TagName, SetWithItsOwnNameKeepsIt) {
    CFTag tag;
    tag.Set(U("Body"));
    // The argument points into the tag's own storage. Freeing the old name before copying the new
    // one would read freed memory here, so Set has to cope with the two being the same.
    tag.Set(tag.Get());
    EXPECT_EQ(S(tag.Get()), "Body");
}

TEST(TagName, GetIntoABufferTruncatesToItsSize) {
    struct Case {
        const char* name;
        uint16_t size;
        const char* expected;
    };
    // The size counts the terminating NUL. "Heading 1" has 9 characters, so 10 holds it whole, 5
    // leaves "Head" plus the NUL, and 1 leaves room for the NUL alone.
    const Case cases[] = {
        {"Heading 1", 20, "Heading 1"},
        {"Heading 1", 10, "Heading 1"},  // exactly fits with the NUL
        {"Heading 1", 5, "Head"},
        {"Heading 1", 1, ""},
        {nullptr, 8, "untouched"},  // no name: the buffer stays
    };
    for (const Case& c : cases) {
        CFTag tag;
        if (c.name) tag.Set(U(c.name));
        unsigned char before[32];
        // Both arrays start as "untouched", a NUL, then '#' up to 32 bytes. The copy in before
        // serves as the reference: for size 5, bytes 5 to 31 of buffer must still match it.
        std::memset(before, '#', sizeof before);
        std::strcpy(reinterpret_cast<char*>(before), "untouched");
        unsigned char buffer[32];
        std::memcpy(buffer, before, sizeof buffer);
        EXPECT_EQ(tag.Get(buffer, c.size), buffer);
        EXPECT_EQ(S(buffer), c.expected) << c.size;
        // Nothing is written at or past the size given.
        EXPECT_EQ(std::memcmp(buffer + c.size, before + c.size, sizeof buffer - c.size), 0) << c.size;
    }
    CFTag tag;
    tag.Set(U("Body"));
    // With no buffer to fill, the call hands back the tag's own name pointer, whatever the size,
    // so the result belongs to the tag and is not a copy.
    EXPECT_EQ(tag.Get(nullptr, 4), tag.Get());
    unsigned char buffer[4] = {'a', 'b', 'c', 0};
    EXPECT_EQ(tag.Get(buffer, 0), buffer);  // size 0: nothing written
    EXPECT_EQ(S(buffer), "abc");
}

TEST(TagName, RevertingDropsTheName) {
    CFTag tag;
    tag.Set(U("Body"));
    // Turning the revert on counts as a change in itself, so the tag ends up nameless but marked
    // changed. That differs from Set(nullptr), which leaves both marks as they were.
    tag.SetRevertToStyle(1);
    EXPECT_EQ(tag.Get(), nullptr);
    EXPECT_EQ(tag.cbChanged, 1);
    EXPECT_EQ(tag.cbRevertToStyle, 1);
}

TEST(TagName, AssignmentCopiesTheNameNotTheFlags) {
    CFTag a;
    a.Set(U("Body"));
    CFTag b;
    b = a;
    // Different pointers prove a deep copy. With a shared pointer both destructors would free the
    // same name.
    ASSERT_NE(b.Get(), a.Get());
    EXPECT_EQ(S(b.Get()), "Body");
    EXPECT_EQ(b.cbChanged, 0);
    EXPECT_EQ(b.cbRevertToStyle, 1);
    CFTag none;
    b = none;
    EXPECT_EQ(b.Get(), nullptr);
    const auto& self = b;
    b = self;  // self-assignment
    EXPECT_EQ(b.Get(), nullptr);
}

// ---- CFStyleTag ---------------------------------------------------------------------

TEST(StyleTagKind, KindGivesChangeKindAndAttributeSide) {
    CFStyleTag paragraph(CFStyleTag::PARAGRAPH);
    CFStyleTag character(CFStyleTag::CHARACTER);
    EXPECT_EQ(paragraph.WhatIsIt(), 0x100u);
    EXPECT_EQ(paragraph.IsParaAttribute(), 1);
    EXPECT_EQ(character.WhatIsIt(), 0x200u);
    EXPECT_EQ(character.IsParaAttribute(), 0);
    // Only the kind counts: a paragraph tag takes the kind of a copy.
    character.Set(U("Emphasis"));
    // Assignment carries the name and the kind across. The marks stay behind, as with the base
    // class tag.
    paragraph = character;
    EXPECT_EQ(paragraph.WhatIsIt(), 0x200u);
    EXPECT_EQ(paragraph.GetStyleType(), CFStyleTag::CHARACTER);
    EXPECT_EQ(S(paragraph.Get()), "Emphasis");
}

TEST_F(TagTest, SendAppliesTheStyleAtTheTextPosition) {
    struct Case {
        CFStyleTag::text_style kind;
        const char* name;  // null: none
        const char* defaultStyle;
        const char* line;
    };
    // The kind picks the property number, 9 for paragraph and 39 for character. A paragraph tag
    // with a null or empty name falls back to the conversion's default paragraph style, and to an
    // empty string if there is none. A character tag has no such fallback: it sends the empty
    // string even though "Normal" is set.
    const Case cases[] = {
        {CFStyleTag::PARAGRAPH, "Heading", "Normal", "SETPROP 9 \"Heading\""},
        {CFStyleTag::CHARACTER, "Strong", "Normal", "SETPROP 39 \"Strong\""},
        {CFStyleTag::PARAGRAPH, nullptr, "Normal", "SETPROP 9 \"Normal\""},
        {CFStyleTag::PARAGRAPH, "", "Normal", "SETPROP 9 \"Normal\""},
        {CFStyleTag::PARAGRAPH, nullptr, nullptr, "SETPROP 9 \"\""},
        {CFStyleTag::CHARACTER, nullptr, "Normal", "SETPROP 39 \"\""},
        {CFStyleTag::CHARACTER, "", "Normal", "SETPROP 39 \"\""},
    };
    for (const Case& c : cases) {
        // The field holds an allocated string that is freed again on the next round, so it must be
        // given a QpStrDup copy and never the literal itself.
        QpFreeString(conv.bb->cpDefaultParagraphStyle);
        conv.bb->cpDefaultParagraphStyle = c.defaultStyle ? QpStrDup(U(c.defaultStyle)) : nullptr;
        CFStyleTag tag(c.kind);
        if (c.name) tag.Set(U(c.name));
        // Neither the revert mark nor the context plays a part.
        for (uint8_t context : {uint8_t{1}, uint8_t{25}}) {
            tag.cbRevertToStyle = 1;
            conv.host.ClearTrace();
            tag.Send(context);
            EXPECT_EQ(Trace(), Lines{c.line}) << (c.name ? c.name : "(null)") << " " << int(context);
        }
    }
}

TEST_F(TagTest, SendAndFetchOfTheDefinitionDoNothing) {
    CFStyleTag tag(CFStyleTag::PARAGRAPH);
    tag.Set(U("Body"));
    // Without an argument this is the overload for the style's definition, not the one with a
    // context that sends at the text position. Likewise Fetch with a string differs from Fetch
    // with an int16_t.
    tag.Send();
    tag.Fetch(U("Other"));
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(S(tag.Get()), "Body");
}

TEST(StyleTagHost, FetchReadsTheStyleNameOfTheTextPosition) {
    struct Case {
        CFStyleTag::text_style kind;
        const char* host;  // null: the host gives no value
        const char* name;
        int16_t reverts;
        const char* line;
    };
    // An empty value and no value at all end the same way: the old name is dropped and the tag
    // reverts. Only the trace tells them apart, as the answer shows "" in one and nothing in the
    // other.
    const Case cases[] = {
        {CFStyleTag::PARAGRAPH, "Heading", "Heading", 0, "GETPROP 9 -> 9 \"Heading\""},
        {CFStyleTag::CHARACTER, "Strong", "Strong", 0, "GETPROP 39 -> 39 \"Strong\""},
        {CFStyleTag::PARAGRAPH, "", "(null)", 1, "GETPROP 9 -> 9 \"\""},
        {CFStyleTag::CHARACTER, nullptr, "(null)", 1, "GETPROP 39 -> 39"},
    };
    for (const Case& c : cases) {
        bbfake::Conversion local(522, 1, false);
        if (c.host) local.host.SetStringProperty(c.kind == CFStyleTag::CHARACTER ? 39 : 9, c.host);
        CFStyleTag tag(c.kind);
        tag.Set(U("Old"));
        // Set has just marked the tag as changed. Clearing that first makes the final cbChanged of
        // 1 the work of Fetch.
        tag.SetChangeOff();
        tag.Fetch(int16_t{1});
        EXPECT_EQ(local.host.Trace(), Lines{c.line});
        EXPECT_EQ(S(tag.Get()), c.name);
        EXPECT_EQ(tag.cbRevertToStyle, c.reverts);
        EXPECT_EQ(tag.cbChanged, 1);  // a new name, or the revert
    }
}

TEST_F(TagTest, QueryStyleAsksTheHostByName) {
    // The host's answer to the style query (verb 30).
    bbfake::ScriptedAnswers answer(conv.host);
    CFStyleTag tag(CFStyleTag::PARAGRAPH);
    // Without a name, or with an empty one, the answer is 0 and the host is not asked at all,
    // which is why the trace is still empty below.
    EXPECT_EQ(tag.QueryStyle(), 0);
    tag.Set(U(""));
    EXPECT_EQ(tag.QueryStyle(), 0);
    EXPECT_TRUE(Trace().empty());

    tag.Set(U("Body"));
    EXPECT_EQ(tag.QueryStyle(), 1);  // no answer: it exists
    // The first word of the answer decides the result: 0 means the style does not exist, 1 means
    // it does. Without a scripted answer the result is 1.
    answer.Verb(30, {bbfake::ScriptedAnswers::W(0)});
    EXPECT_EQ(tag.QueryStyle(), 0);
    answer.Verb(30, {bbfake::ScriptedAnswers::W(1)});
    EXPECT_EQ(tag.QueryStyle(), 1);
    // (The trace shows the block as sent, before the answer is put in.)
    EXPECT_EQ(Trace(), Lines(3, "VERB30 9 \"Body\""));
}

TEST_F(TagTest, CreateStyleByKind) {
    CFStyleTag none(CFStyleTag::PARAGRAPH);
    none.CreateStyle();
    none.Set(U(""));
    none.CreateStyle();
    EXPECT_TRUE(Trace().empty());

    CFStyleTag paragraph(CFStyleTag::PARAGRAPH);
    paragraph.Set(U("Body"));
    paragraph.CreateStyle();
    CFStyleTag character(CFStyleTag::CHARACTER);
    character.Set(U("Strong"));
    character.CreateStyle();
    // Both kinds are created through 9 with the style's name, and the second number tells them
    // apart, 35 for paragraph and 39 for character. This is unlike Send, where the property number
    // itself changes. The fake host numbers its new objects in order, hence Text1 and Text2.
    EXPECT_EQ(Trace(), (Lines{"CREATE 9 \"Body\" 35 -> \"Text1\"", "CREATE 9 \"Strong\" 39 -> \"Text2\""}));
}

// ---- style tags in the change chain ---------------------------------------------------

TEST_F(TagTest, ChainMakesStyleTagsOfBothKinds) {
    for (uint32_t kind : {0x100u, 0x200u}) {
        CFChangeNode* node = CFChangeChain::CreateNode(kind, nullptr);
        ASSERT_NE(node, nullptr);
        auto* tag = dynamic_cast<CFStyleTag*>(node);
        ASSERT_NE(tag, nullptr);
        EXPECT_EQ(tag->WhatIsIt(), kind);
        EXPECT_EQ(tag->Get(), nullptr);
        EXPECT_EQ(tag->cbChanged, 0);
        EXPECT_EQ(tag->cbRevertToStyle, 1);
        // CreateNode hands the node to its caller, who must delete it or pass it on to a chain.
        delete node;
    }
}

TEST_F(TagTest, ChainCopyOfAStyleTagKeepsNameKindAndFlags) {
    struct Case {
        const char* name;
        int16_t changed, reverts;
    };
    const Case cases[] = {{"Heading", 1, 0}, {"Heading", 0, 0}, {nullptr, 1, 1}, {nullptr, 0, 1}};
    for (uint32_t kind : {0x100u, 0x200u}) {
        for (const Case& c : cases) {
            CFStyleTag source(kind == 0x100 ? CFStyleTag::PARAGRAPH : CFStyleTag::CHARACTER);
            if (c.name) source.Set(U(c.name));
            // The marks must be written after Set, which would otherwise overwrite them with 1 and
            // 0. The row {"Heading", 0, 0} also catches a copy made through Set alone, since that
            // would come out marked as changed.
            source.cbChanged = c.changed;
            source.cbRevertToStyle = c.reverts;
            CFChangeNode* node = CFChangeChain::CreateNode(kind, &source);
            auto* copy = dynamic_cast<CFStyleTag*>(node);
            ASSERT_NE(copy, nullptr);
            EXPECT_EQ(copy->WhatIsIt(), kind);
            EXPECT_EQ(S(copy->Get()), c.name ? c.name : "(null)");
            EXPECT_EQ(copy->cbChanged, c.changed) << kind;
            EXPECT_EQ(copy->cbRevertToStyle, c.reverts) << kind;
            delete node;
        }
    }
    // A source of the other kind gives a fresh tag of the kind asked for.
    CFStyleTag character(CFStyleTag::CHARACTER);
    character.Set(U("Strong"));
    // The requested kind wins over the source. Neither the name "Strong" nor the kind 0x200 may
    // leak into the new node.
    CFChangeNode* node = CFChangeChain::CreateNode(0x100, &character);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->WhatIsIt(), 0x100u);
    EXPECT_EQ(static_cast<CFStyleTag*>(node)->Get(), nullptr);
    delete node;
}

TEST_F(TagTest, CopiedChainAppliesTheSameStyles) {
    QpFreeString(conv.bb->cpDefaultParagraphStyle);
    // With a default in place, a paragraph name lost in copying would show up as SETPROP 9
    // "Normal" instead of "Heading".
    conv.bb->cpDefaultParagraphStyle = QpStrDup(U("Normal"));
    CFChangeChain source;
    // The chain holds the nodes from here on, so the test does not delete them. The returned
    // pointers are used to fill in the nodes while they sit in the chain.
    auto* paragraph = static_cast<CFStyleTag*>(source.AddNode(CFChangeChain::CreateNode(0x100, nullptr)));
    auto* character = static_cast<CFStyleTag*>(source.AddNode(CFChangeChain::CreateNode(0x200, nullptr)));
    ASSERT_NE(paragraph, nullptr);
    ASSERT_NE(character, nullptr);
    paragraph->Set(U("Heading"));
    // This tag never gets a name, so it still has the revert mark it was created with. The
    // paragraph tag needs no such call because Set already marked it.
    character->SetChangeOn();  // changed, reverting: goes once as the empty name

    CFText copy(1);
    copy.CopyChain(&source);
    copy.cChangeChain.cbForceSend = 0;
    copy.cChangeChain.SendChange(0, 1);
    EXPECT_EQ(Trace(), (Lines{"SETPROP 9 \"Heading\"", "SETPROP 39 \"\""}));
    // The reverting one is gone after its send, the other stays.
    EXPECT_EQ(copy.cChangeChain.cChangeFlag, 0x100u);
}

// ---- CFLayoutTag ------------------------------------------------------------------------

TEST(LayoutTagNames, NewTagAndOwnedNames) {
    CFLayoutTag tag(CFLayoutTag::FRAME);
    EXPECT_EQ(tag.GetLayoutType(), CFLayoutTag::FRAME);
    EXPECT_EQ(tag.WhatIsIt(), 0u);
    EXPECT_EQ(tag.IsTag(), 1);
    EXPECT_EQ(tag.IsStyle(), 0);
    EXPECT_EQ(tag.Create(), nullptr);
    EXPECT_EQ(tag.GetDivisionName(), nullptr);
    EXPECT_EQ(tag.GetContentName(), nullptr);
    EXPECT_EQ(tag.GetLayoutName(), nullptr);
    EXPECT_EQ(tag.cbRevertToStyle, 1);

    using Setter = void (CFLayoutTag::*)(const uint8_t*);
    using Getter = uint8_t* (CFLayoutTag::*)() const;
    // Pairs of member pointers let one loop put all three name fields through the same checks.
    const std::pair<Setter, Getter> fields[] = {
        {&CFLayoutTag::SetDivisionName, &CFLayoutTag::GetDivisionName},
        {&CFLayoutTag::SetContentName, &CFLayoutTag::GetContentName},
        {&CFLayoutTag::SetLayoutName, &CFLayoutTag::GetLayoutName},
    };
    for (const auto& f : fields) {
        char name[] = "Frame1";
        (tag.*f.first)(U(name));
        name[0] = 'X';
        EXPECT_EQ(S((tag.*f.second)()), "Frame1");
        (tag.*f.first)(U(""));
        // An empty layout name is stored as null. CFTag::Set behaves differently and keeps an
        // empty string as a name.
        EXPECT_EQ((tag.*f.second)(), nullptr);
        (tag.*f.first)(U("Again"));
        (tag.*f.first)(nullptr);
        EXPECT_EQ((tag.*f.second)(), nullptr);
    }
    EXPECT_EQ(tag.cbChanged, 0);  // the layout names mark nothing
    EXPECT_EQ(tag.cbRevertToStyle, 1);
}

TEST(LayoutTagNames, HostObjectKindOfEachLayoutType) {
    const std::pair<CFLayoutTag::layout_type, uint16_t> cases[] = {
        {CFLayoutTag::NO_TYPE, 7}, {CFLayoutTag::PAGE, 7}, {CFLayoutTag::FRAME, 8},
        {CFLayoutTag::CELL, 25},   {CFLayoutTag::TABLE, 23},
    };
    for (const auto& c : cases) EXPECT_EQ(CFLayoutTag::ObjectType(c.first), c.second) << c.first;
}

TEST(LayoutTagHost, CreateLayoutSelectsTheHostsNewLayout) {
    struct Case {
        CFLayoutTag::layout_type type;
        const char* name;
        int16_t setName;
        Lines expected;
    };
    // The style name is sent only if setName is nonzero and the tag has a name, so "Box" with 0
    // and the null name with 1 both stop after SELECT. A cell is created here with 7, although
    // ObjectType gives 25 for it. The two leading spaces in a trace line show that it was sent
    // inside one selection.
    const Case cases[] = {
        {CFLayoutTag::PAGE, "Standard", 1,
         {"CREATE 6 7 -> \"Text1\"", "SELECT 6 \"Text1\"", "  SETPROP 9 \"Standard\""}},
        {CFLayoutTag::FRAME, "Box", 0, {"CREATE 6 8 -> \"Text1\"", "SELECT 6 \"Text1\""}},
        {CFLayoutTag::FRAME, nullptr, 1, {"CREATE 6 8 -> \"Text1\"", "SELECT 6 \"Text1\""}},
        {CFLayoutTag::CELL, "Cell", 1, {"CREATE 6 7 -> \"Text1\"", "SELECT 6 \"Text1\"", "  SETPROP 9 \"Cell\""}},
    };
    for (const Case& c : cases) {
        bbfake::Conversion local(522, 1, false);
        CFLayoutTag tag(c.type);
        if (c.name) tag.Set(U(c.name));
        tag.CreateLayout(c.setName);
        EXPECT_EQ(local.host.Trace(), c.expected) << c.type << " " << c.setName;
        // The name generated by the host is kept as the layout name, apart from the tag's own
        // name, which remains the style name.
        EXPECT_EQ(S(tag.GetLayoutName()), "Text1");
        EXPECT_EQ(local.host.Depth(), 1);  // the layout stays selected
        // Closes the selection that CreateLayout left open, while the local conversion still
        // exists.
        DESELECT();
    }
}

TEST_F(TagTest, CreateLayoutWithoutANameFromTheHostSkipsItsProperties) {
    conv.host.SetCreateGivesName(false);
    CFLayoutTag tag(CFLayoutTag::PAGE);
    tag.Set(U("Standard"));
    // The outer selection makes a misplaced DESELECT visible. If the layout's own DESELECT were
    // sent, it would close 84 too early and the trace would show one line more.
    SELECT(84);
    tag.CreateLayout(1);
    SETSIMPLEPROPERTY(100, 1);  // a property of the layout: not sent
    DESELECT();                 // the layout's level: not sent either
    DESELECT();
    // CREATE returns no name, so there is nothing to select and skipping begins. The property and
    // the first DESELECT are swallowed, which ends the skipped level, and the second DESELECT goes
    // out to close 84.
    EXPECT_EQ(Trace(), (Lines{"SELECT 84", "  CREATE 6 7", "  DESELECT"}));
    EXPECT_EQ(tag.GetLayoutName(), nullptr);
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);
    EXPECT_FALSE(BBCMDBUFF->IsSkipping());
}

TEST(LayoutTagHost, CreateLayoutStyleSelectsItByName) {
    struct Case {
        CFLayoutTag::layout_type type;
        const char* line;
    };
    // Here the number after the style name is what ObjectType gives for the type, so a cell goes
    // out as 25, not as the 7 that CreateLayout uses.
    const Case cases[] = {
        {CFLayoutTag::PAGE, "CREATE 9 \"Style\" 7 -> \"Text1\""},
        {CFLayoutTag::FRAME, "CREATE 9 \"Style\" 8 -> \"Text1\""},
        {CFLayoutTag::CELL, "CREATE 9 \"Style\" 25 -> \"Text1\""},
        {CFLayoutTag::TABLE, "CREATE 9 \"Style\" 23 -> \"Text1\""},
    };
    for (const Case& c : cases) {
        bbfake::Conversion local(522, 1, false);
        CFLayoutTag tag(c.type);
        tag.Set(U("Style"));
        tag.CreateLayoutStyle();
        // The selection goes by the style's name, and the "Text1" returned by the host is ignored.
        EXPECT_EQ(local.host.Trace(), (Lines{c.line, "SELECT 6 \"Style\""}));
        EXPECT_EQ(tag.GetLayoutName(), nullptr);  // a style keeps its own name
        DESELECT();
    }
}

}  // namespace
