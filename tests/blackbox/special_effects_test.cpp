// CFSpecialEffects: the values and their change marks, the commands of a
// send and a fetch against the fake host's trace, the bullet definition's
// text and restart rules, the copies and the chain node.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "blackbox/black_box.h"
#include "blackbox/cmd_buff.h"
#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "blackbox/special_effects.h"
#include "blackbox/text.h"
#include "blackbox/wire/command_block.h"
#include "filtlib/alloc.h"
#include "host/qphost.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/fork_reader.h"
#include "tests/blackbox/model_import.h"
#include "tests/blackbox/para_model.h"
#include "tests/blackbox/scripted_answers.h"

using Lines = std::vector<std::string>;
using SE = CFSpecialEffects;

namespace {

const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
// Null becomes "(null)", which keeps a missing name distinct from an empty one in the comparisons
// below.
std::string S(const unsigned char* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// Answers by the object selected, for what the fake host does not answer
// (or answers by property only): GETPROP and WHY by (innermost object,
// property), GETARRAY by (property, index), verb 133 by level. The fake
// host traces every block first, so trace lines show its own responses.
class BulletHost : public bbfake::SendHook {
public:
    explicit BulletHost(bbfake::FakeHost& host) : SendHook(host) {}

    // The object is part of the key because one property can mean different things: 29 is the
    // bullet's name under 355 and the text's content name under 18.
    void Word(uint16_t object, uint16_t property, uint16_t value) {
        cProps[{object, property}] = bbfake::ForkEntry{cmdblock::kWord, value, {}};
    }
    void String(uint16_t object, uint16_t property, const std::string& value) {
        cProps[{object, property}] = bbfake::ForkEntry{cmdblock::kString, 0, value};
    }
    // Without an entry here the answer of the fake host stands.
    void Why(uint16_t object, uint16_t property, uint16_t why) { cWhy[{object, property}] = why; }
    void Array(uint16_t property, uint16_t index, uint16_t value) { cArrays[{property, index}] = value; }
    void Count(uint16_t level, uint16_t count) { cCounts[level] = count; }

protected:
    // Decodes the block's arguments, of which the first is the verb, follows the selection, and
    // replaces the responses where a test has scripted some. Each path returns the result it was
    // given, so scripting changes what is answered but not whether the call succeeded.
    int16_t Answer(CCmdLogData* block, int16_t result) override {
        std::vector<bbfake::ForkEntry> args;
        for (uint16_t i = 0; i < block->cArgumentFork.cForkCount && i < 16; ++i) {
            bbfake::ForkEntry e;
            // An argument that cannot be read leaves the whole block to the fake host's answer.
            if (!bbfake::ReadForkEntry(block->cArgumentFork, i, &e)) return result;
            args.push_back(e);
        }
        if (args.empty() || args[0].type != cmdblock::kWord) return result;
        // A missing argument, or one that is not a word, gives -1, which turns into 0xFFFF when it
        // is cast to a key.
        auto word = [&](size_t i) -> int32_t {
            return i < args.size() && args[i].type == cmdblock::kWord ? static_cast<int32_t>(args[i].number) : -1;
        };
        // 0 stands for no selection. Taken before the verb is handled, so a SELECT or DESELECT
        // changes the top for the blocks after it.
        const uint16_t top = cSelected.empty() ? 0 : cSelected.back();
        std::vector<bbfake::ForkEntry> responses;
        switch (args[0].number) {
            case 1:
                // Pushed for each SELECT, scripted object or not, so that the matching DESELECT
                // pops the right entry. An object selected by name, such as 491, is recorded by
                // its number alone.
                cSelected.push_back(static_cast<uint16_t>(word(1)));
                return result;
            case 2:
                if (!cSelected.empty()) cSelected.pop_back();
                return result;
            case 10: {
                auto found = cProps.find({top, static_cast<uint16_t>(word(1))});
                if (found == cProps.end()) return result;
                // The answer repeats the property that was asked for and then gives the value.
                responses = {args[1], found->second};
                break;
            }
            case 58: {
                auto found = cWhy.find({top, static_cast<uint16_t>(word(1))});
                if (found == cWhy.end()) return result;
                responses = {args[1], bbfake::ForkEntry{cmdblock::kWord, found->second, {}}};
                break;
            }
            case 70: {
                auto found = cArrays.find({static_cast<uint16_t>(word(1)), static_cast<uint16_t>(word(2))});
                if (found == cArrays.end()) return result;
                // The property is repeated but the index is not, unlike the key, which needs both.
                responses = {args[1], bbfake::ForkEntry{cmdblock::kWord, found->second, {}}};
                break;
            }
            case 133: {
                auto found = cCounts.find(static_cast<uint16_t>(word(1)));
                if (found == cCounts.end()) return result;
                // A count is answered alone, with no argument repeated, and does not depend on the
                // selection.
                responses = {bbfake::ForkEntry{cmdblock::kWord, found->second, {}}};
                break;
            }
            default:
                return result;
        }
        bbfake::WriteResponses(block, responses);
        return result;
    }

private:
    using Key = std::pair<uint16_t, uint16_t>;

    // Innermost object last; it mirrors the selections the blocks have made so far.
    std::vector<uint16_t> cSelected;
    std::map<Key, bbfake::ForkEntry> cProps;
    std::map<Key, uint16_t> cWhy;
    std::map<Key, uint16_t> cArrays;
    std::map<uint16_t, uint16_t> cCounts;
};

// Runs each test in a conversion with a BulletHost in front of its fake host. The hook is a member
// of this class while `conv` comes from the base, so the hook is made after the host and ends
// before it, as a hook must.
class SpecialEffectsTest : public bbfake::ConversionTest {
protected:
    SpecialEffectsTest() : answers(conv.host) {}
    Lines Trace() const { return conv.host.Trace(); }
    // The lines of the trace that start with prefix (indent included).
    Lines Matching(const std::string& prefix) const {
        // The indent is two blanks for each open selection, so a prefix also fixes the depth: "
        // SELECT 491" matches only with two selections open around it.
        Lines out;
        for (const std::string& line : Trace())
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        return out;
    }
    BulletHost answers;
};

// The values of the outline group in the host's answers.
void AnswerOutline(BulletHost& host, uint16_t level, uint16_t position, uint16_t heading, uint16_t smart) {
    // Property 113 is the level, 103 the position, 97 the heading and 576 the smart level, each
    // read with 432 selected.
    host.Word(432, 113, level);
    host.Word(432, 103, position);
    host.Word(432, 97, heading);
    host.Word(432, 576, smart);
}

// ---- values ----------------------------------------------------------------------------

void ExpectDefaults(CFSpecialEffects& se, const std::string& where) {
    // Level and position count from 1, and the smart level is on by default, so neither a zeroed
    // node nor one with each flag off would pass.
    EXPECT_EQ(se.GetOutlineLevel(), 1) << where;
    EXPECT_EQ(se.GetOutlinePosition(), 1) << where;
    EXPECT_EQ(se.IsSmartLevel(), 1) << where;
    EXPECT_EQ(se.IsHeading(), 0) << where;
    EXPECT_EQ(se.IsSkipped(), 0) << where;
    EXPECT_EQ(se.IsBulletTextRightAlign(), 0) << where;
    EXPECT_EQ(se.IsClearBulletText(), 0) << where;
    // Restart rules go by index, 0 to 8, while the counts on the next line go by level, 1 to 9.
    for (uint16_t i = 0; i < SE::kLevels; ++i) EXPECT_EQ(se.GetRestartNumbering(i), SE::RESTART_NONE) << where;
    for (uint16_t level = 1; level <= SE::kLevels; ++level) EXPECT_EQ(se.GetOutlineCount(level), 0) << where;
}

// A new node follows the style and has nothing to send. 0x8000 is the kind the chain tests below
// pass to CreateNode to get such a node.
TEST(SpecialEffectsValue, NewNode) {
    CFSpecialEffects se;
    ExpectDefaults(se, "new");
    EXPECT_EQ(se.GetLodestarName(), nullptr);
    EXPECT_EQ(se.GetBulletTextContent(), nullptr);
    EXPECT_EQ(se.ChangeOn(), 0);
    EXPECT_EQ(se.IsRevertToStyle(), 1);
    EXPECT_EQ(se.WhatIsIt(), 0x8000u);
    EXPECT_EQ(se.IsParaAttribute(), 1);
    EXPECT_EQ(se.GetLodestar(), &se.cBulletTextStream);
    EXPECT_EQ(se.cBulletTextStream.cStreamType, CFText::kBullet);
}

// Each value is moved off its default first, so a reset that forgot one would show.
TEST(SpecialEffectsValue, RevertingClearsTheValuesButKeepsNamesAndText) {
    CFSpecialEffects se;
    se.SetLodestarName(U("Bullet"));
    se.SetOutlineLevel(4);
    se.SetOutlinePosition(3);
    se.SetHeading(1);
    se.SetSmartLevel(0);
    se.SetSkipped(1);
    se.SetBulletTextRightAlign(1);
    se.SetRestartNumbering(2, SE::RESTART_SECTION);
    se.ClearBulletText();
    se.cOutlineCount[0] = 7;
    se.cBulletTextStream.Add(U("1."), 2);
    // Switched off so that the change mark at the end can come from the revert alone.
    se.SetChangeOff();
    se.SetRevertToStyle(1);
    ExpectDefaults(se, "reverted");
    EXPECT_EQ(S(se.GetLodestarName()), "Bullet");
    // The two bytes of "1." are still in the stream.
    EXPECT_EQ(se.cBulletTextStream.cPosition, 2);
    EXPECT_EQ(se.ChangeOn(), 1);
}

TEST(SpecialEffectsValue, SettersMarkANewValueOrAnyValueWhileReverting) {
    using Apply = void (*)(CFSpecialEffects&, int);
    // `initial` equals the default, the one value for which a plain comparison with the old value
    // would see no change.
    struct Case {
        const char* name;
        Apply apply;
        int initial;  // the default
        int other;
    };
    const Case cases[] = {
        {"level", [](SE& s, int v) { s.SetOutlineLevel(static_cast<uint8_t>(v)); }, 1, 3},
        {"position", [](SE& s, int v) { s.SetOutlinePosition(static_cast<uint8_t>(v)); }, 1, 2},
        {"heading", [](SE& s, int v) { s.SetHeading(static_cast<int16_t>(v)); }, 0, 1},
        {"smart level", [](SE& s, int v) { s.SetSmartLevel(static_cast<int16_t>(v)); }, 1, 0},
        {"skipped", [](SE& s, int v) { s.SetSkipped(static_cast<int16_t>(v)); }, 0, 1},
        {"right align", [](SE& s, int v) { s.SetBulletTextRightAlign(static_cast<int16_t>(v)); }, 0, 1},
    };
    for (const Case& c : cases) {
        // The default value on a reverting node is set all the same: a
        // chain would otherwise send the style's value in its place.
        CFSpecialEffects se;
        c.apply(se, c.initial);
        EXPECT_EQ(se.ChangeOn(), 1) << c.name;
        EXPECT_EQ(se.IsRevertToStyle(), 0) << c.name;
        // The same value again on a node that is set: nothing.
        se.SetChangeOff();
        // SetChangeOff leaves the revert mark off, so this time the equal value is no longer
        // special and is ignored.
        c.apply(se, c.initial);
        EXPECT_EQ(se.ChangeOn(), 0) << c.name;
        c.apply(se, c.other);
        EXPECT_EQ(se.ChangeOn(), 1) << c.name;
        EXPECT_EQ(se.IsRevertToStyle(), 0) << c.name;
    }
    // Six setters on one node, to show that none disturbs what another has stored.
    CFSpecialEffects se;
    se.SetOutlineLevel(5);
    se.SetOutlinePosition(6);
    se.SetHeading(1);
    se.SetSmartLevel(0);
    se.SetSkipped(1);
    se.SetBulletTextRightAlign(1);
    EXPECT_EQ(se.GetOutlineLevel(), 5);
    EXPECT_EQ(se.GetOutlinePosition(), 6);
    EXPECT_EQ(se.IsHeading(), 1);
    EXPECT_EQ(se.IsSmartLevel(), 0);
    EXPECT_EQ(se.IsSkipped(), 1);
    EXPECT_EQ(se.IsBulletTextRightAlign(), 1);

    // The clear mark is something to send in itself, even with no value altered.
    se.SetChangeOff();
    se.ClearBulletText();
    EXPECT_EQ(se.IsClearBulletText(), 1);
    EXPECT_EQ(se.ChangeOn(), 1);
}

TEST(SpecialEffectsValue, LodestarNameIsAnOwnedCopyOrNone) {
    struct Case {
        const char* name;
        const char* stored;
    };
    // An empty name and a null one are both stored as none; no empty string is kept.
    const Case cases[] = {{"Bullet 1", "Bullet 1"}, {"", "(null)"}, {nullptr, "(null)"}};
    for (const Case& c : cases) {
        CFSpecialEffects se;
        // Set first so that the check below proves that giving a name withdraws the clear mark.
        se.ClearBulletText();
        se.SetChangeOff();
        // Written to the field because SetRevertToStyle would also set the change mark that is
        // tested below.
        se.cbRevertToStyle = 1;
        se.SetLodestarName(c.name ? U(c.name) : nullptr);
        EXPECT_EQ(S(se.GetLodestarName()), c.stored);
        // A name given, even none, is the paragraph's own.
        EXPECT_EQ(se.ChangeOn(), 1);
        EXPECT_EQ(se.IsRevertToStyle(), 0);
        EXPECT_EQ(se.IsClearBulletText(), 0);
    }
    CFSpecialEffects se;
    se.SetLodestarName(U("Mine"));
    // The argument is the node's own string, so it must be copied before the old one is released.
    se.SetLodestarName(se.GetLodestarName());
    EXPECT_EQ(S(se.GetLodestarName()), "Mine");
}

TEST(SpecialEffectsValue, RestartRulesByLevelIndex) {
    CFSpecialEffects se;
    se.SetChangeOff();
    // Valid indexes are 0 to 8. Anything above is ignored on setting and reads as none, and it
    // sets no change mark.
    for (uint16_t level : {uint16_t{9}, uint16_t{10}, uint16_t{0xFFFF}}) {
        se.SetRestartNumbering(level, SE::RESTART_LEVEL);
        EXPECT_EQ(se.GetRestartNumbering(level), SE::RESTART_NONE);
    }
    EXPECT_EQ(se.ChangeOn(), 0);

    se.SetRestartNumbering(0, SE::RESTART_NONE);  // the same: nothing
    EXPECT_EQ(se.ChangeOn(), 0);
    se.SetRestartNumbering(8, SE::RESTART_DIVISION);
    EXPECT_EQ(se.GetRestartNumbering(8), SE::RESTART_DIVISION);
    EXPECT_EQ(se.ChangeOn(), 1);
    EXPECT_EQ(se.IsRevertToStyle(), 1);  // the revert mark is left alone
    for (uint16_t i = 0; i < 8; ++i) EXPECT_EQ(se.GetRestartNumbering(i), SE::RESTART_NONE);
}

// Level 1 is index 0, so with 10 + i stored, level 1 gives 10 and level 9 gives 18. Levels 0 and
// 10 lie outside and give 0 instead of reading past the array.
TEST(SpecialEffectsValue, OutlineCountOfALevel) {
    CFSpecialEffects se;
    for (uint16_t i = 0; i < SE::kLevels; ++i) se.cOutlineCount[i] = static_cast<uint16_t>(10 + i);
    EXPECT_EQ(se.GetOutlineCount(1), 10);
    EXPECT_EQ(se.GetOutlineCount(9), 18);
    EXPECT_EQ(se.GetOutlineCount(0), 0);
    EXPECT_EQ(se.GetOutlineCount(10), 0);
}

TEST(SpecialEffectsValue, AssignmentAndComparison) {
    CFSpecialEffects src;
    src.SetOutlineLevel(3);
    src.SetOutlinePosition(2);
    src.SetHeading(1);
    src.SetSmartLevel(0);
    src.SetSkipped(1);
    src.SetBulletTextRightAlign(1);
    src.SetLodestarName(U("Bullet"));
    src.ClearBulletText();
    src.SetRestartNumbering(4, SE::RESTART_SECTION);
    src.cOutlineCount[2] = 5;
    // Stored directly, as an allocated copy: the content name is otherwise filled in by a fetch.
    src.cpBulletContent = QpStrDup(U("Content"));

    CFSpecialEffects dst;
    // A count of the destination's own, to show that assignment leaves it alone.
    dst.cOutlineCount[0] = 9;
    dst = src;
    EXPECT_TRUE(dst == src);
    EXPECT_EQ(dst.GetOutlineLevel(), 3);
    EXPECT_EQ(dst.GetOutlinePosition(), 2);
    EXPECT_EQ(dst.IsHeading(), 1);
    EXPECT_EQ(dst.IsSmartLevel(), 0);
    EXPECT_EQ(dst.IsSkipped(), 1);
    EXPECT_EQ(dst.IsBulletTextRightAlign(), 1);
    EXPECT_EQ(S(dst.GetLodestarName()), "Bullet");
    // Equal text at different addresses: each node holds its own strings, so neither depends on
    // how long the other lives.
    EXPECT_NE(dst.GetLodestarName(), src.GetLodestarName());
    EXPECT_EQ(S(dst.GetBulletTextContent()), "Content");
    EXPECT_NE(dst.GetBulletTextContent(), src.GetBulletTextContent());
    EXPECT_EQ(dst.GetRestartNumbering(4), SE::RESTART_SECTION);
    // Not the counts, not the clear mark; the copy is set.
    EXPECT_EQ(dst.GetOutlineCount(1), 9);
    EXPECT_EQ(dst.GetOutlineCount(3), 0);
    EXPECT_EQ(dst.IsClearBulletText(), 0);
    EXPECT_EQ(dst.ChangeOn(), 1);
    EXPECT_EQ(dst.IsRevertToStyle(), 0);

    // Names, contents, restart rules and counts are not compared.
    CFSpecialEffects other;
    other = src;
    other.SetLodestarName(U("Other"));
    other.SetRestartNumbering(0, SE::RESTART_LEVEL);
    other.cOutlineCount[0] = 1;
    EXPECT_TRUE(other == src);
    struct Diff {
        const char* name;
        void (*apply)(CFSpecialEffects&);
    };
    // Each entry moves one value away from what `src` holds, for instance the level from 3 to 4,
    // so each of the six must take part in the comparison.
    const Diff diffs[] = {
        {"level", [](SE& s) { s.SetOutlineLevel(4); }},
        {"position", [](SE& s) { s.SetOutlinePosition(1); }},
        {"heading", [](SE& s) { s.SetHeading(0); }},
        {"smart level", [](SE& s) { s.SetSmartLevel(1); }},
        {"skipped", [](SE& s) { s.SetSkipped(0); }},
        {"right align", [](SE& s) { s.SetBulletTextRightAlign(0); }},
    };
    for (const Diff& d : diffs) {
        CFSpecialEffects changed;
        changed = src;
        d.apply(changed);
        EXPECT_FALSE(changed == src) << d.name;
        EXPECT_TRUE(changed != src) << d.name;
    }
    // A copy of a node without names drops the destination's.
    CFSpecialEffects empty;
    dst = empty;
    EXPECT_EQ(dst.GetLodestarName(), nullptr);
    EXPECT_EQ(dst.GetBulletTextContent(), nullptr);
    // Assigning through a reference keeps compilers from warning about a plain dst = dst.
    const auto& self = dst;
    dst = self;  // self-assignment
    // 1 because `dst` took over the defaults of `empty` just above; the self-assignment must not
    // alter it.
    EXPECT_EQ(dst.GetOutlineLevel(), 1);
}

// ---- send ------------------------------------------------------------------------------

TEST_F(SpecialEffectsTest, SendByRevertMarkAndContext) {
    // A send opens two groups, the outline under 432 and the bullet under 355. Each holds either a
    // single REVERT or its values. The revert mark counts in context 1 but not in 25, where a
    // reverting node still sends its values.
    struct Case {
        const char* name;
        int16_t reverts;
        uint8_t context;
        const char* lodestar;
        int16_t clear;
        Lines outline, bullet;  // inside SELECT 432 / SELECT 355
    };
    const Lines values = {"SETPROP 113 3", "SETPROP 103 2", "SETPROP 576 0", "SETPROP 97 1"};
    // A node without a name leaves property 29 out, so the host keeps what it has. A cleared one
    // sends 29 as an empty name, and does so even if the node also has a name.
    const Case cases[] = {
        {"reverting from a chain", 1, 1, "Bullet", 0, {"REVERT 114"}, {"REVERT 415"}},
        {"reverting in a style", 1, 25, "Bullet", 0, values,
         {"SETPROP 29 \"Bullet\"", "SETPROP 16 1", "SETPROP 502 0"}},
        {"named", 0, 1, "Bullet", 0, values, {"SETPROP 29 \"Bullet\"", "SETPROP 16 1", "SETPROP 502 0"}},
        {"no name", 0, 1, nullptr, 0, values, {"SETPROP 16 1", "SETPROP 502 0"}},
        {"cleared", 0, 1, nullptr, 1, values, {"SETPROP 29 \"\"", "SETPROP 16 1", "SETPROP 502 0"}},
        {"cleared with a name", 0, 27, "Bullet", 1, values, {"SETPROP 29 \"\"", "SETPROP 16 1", "SETPROP 502 0"}},
    };
    for (const Case& c : cases) {
        CFSpecialEffects se;
        // Fields are written directly because the setters would take the revert mark off again and
        // could not leave a heading of 5 or an alignment of 2, both of which must go out as 1.
        se.cOutlineLevel = 3;
        se.cOutlinePosition = 2;
        se.cbSmartLevel = 0;
        se.cbHeading = 5;  // any non-zero is on
        se.cRightAlign = 2;
        if (c.lodestar) se.cpLodestar = QpStrDup(U(c.lodestar));
        se.cbClearLodestar = c.clear;
        se.cbRevertToStyle = c.reverts;
        Lines expected = {"SELECT 432"};
        for (const std::string& l : c.outline) expected.push_back("  " + l);
        expected.push_back("  DESELECT");
        expected.push_back("SELECT 355");
        for (const std::string& l : c.bullet) expected.push_back("  " + l);
        expected.push_back("  DESELECT");
        // `all` makes no difference for this node, as both groups are sent in either case.
        for (int16_t all = 0; all <= 1; ++all) {
            conv.host.ClearTrace();
            se.Send(c.context, all);
            EXPECT_EQ(Trace(), expected) << c.name << " all " << all;
        }
    }
    EXPECT_EQ(conv.host.Depth(), 0);
}

// The chain sends the node in its reverting form and then drops it, so the style's values are
// asked for once and not again at the next send. `se` is not used after SendChange for that
// reason.
TEST_F(SpecialEffectsTest, ChainSendsARevertingNodeOnceAsTwoReverts) {
    CFChangeChain chain;
    auto* se = static_cast<CFSpecialEffects*>(chain.AddNode(CFChangeChain::CreateNode(0x8000, nullptr)));
    ASSERT_NE(se, nullptr);
    // A new node reverts but is not marked as changed; the mark gives the chain something to send.
    se->SetChangeOn();
    chain.SendChange(0, 1);
    EXPECT_EQ(Trace(), (Lines{"SELECT 432", "  REVERT 114", "  DESELECT", "SELECT 355", "  REVERT 415", "  DESELECT"}));
    EXPECT_EQ(chain.FirstNode(), nullptr);
    EXPECT_EQ(chain.cChangeFlag, 0u);
}

// ---- fetch -----------------------------------------------------------------------------

TEST_F(SpecialEffectsTest, FetchWithoutABulletOfItsOwnReadsTheOutlineAndReverts) {
    // The outline under 432 is read before WHY 415 decides whether the paragraph has a bullet of
    // its own. The answer is no, so the node reverts after the read and the 4, 2, 1 and 0 just
    // fetched give way to the defaults.
    AnswerOutline(answers, 4, 2, 1, 0);
    answers.Why(355, 415, bbfake::kInherited);
    CFSpecialEffects se;
    // Leftovers from earlier use, which a revert found by a fetch must drop. That goes further
    // than SetRevertToStyle alone, which keeps names.
    se.SetLodestarName(U("Old"));
    se.cpBulletContent = QpStrDup(U("OldContent"));
    se.SetChangeOff();
    se.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"SELECT 432", "  GETPROP 113 -> 113", "  GETPROP 103 -> 103", "  GETPROP 97 -> 97",
                              "  GETPROP 576 -> 576", "  DESELECT", "SELECT 355", "  WHY 415", "  DESELECT"}));
    // The node reverts: what was just read is cleared with the rest.
    EXPECT_EQ(se.IsRevertToStyle(), 1);
    EXPECT_EQ(se.ChangeOn(), 1);
    ExpectDefaults(se, "fetched");
    EXPECT_EQ(se.GetLodestarName(), nullptr);
    EXPECT_EQ(se.GetBulletTextContent(), nullptr);
}

// Differs from the test above in the starting state alone: this node already reverts. The fetch
// then has no mark to switch, so nothing is cleared, the values read stay, and no change is
// recorded. Code that looks at the outline values after a fetch has to allow for both outcomes.
TEST_F(SpecialEffectsTest, FetchAlreadyRevertingKeepsTheOutlineValuesRead) {
    AnswerOutline(answers, 4, 2, 1, 0);
    answers.Why(355, 415, bbfake::kInherited);
    CFSpecialEffects se;
    se.Fetch(int16_t{0});
    EXPECT_EQ(se.IsRevertToStyle(), 1);
    EXPECT_EQ(se.ChangeOn(), 0);
    EXPECT_EQ(se.GetOutlineLevel(), 4);
    EXPECT_EQ(se.GetOutlinePosition(), 2);
    EXPECT_EQ(se.IsHeading(), 1);
    EXPECT_EQ(se.IsSmartLevel(), 0);
}

TEST_F(SpecialEffectsTest, FetchOfANamedBulletReadsItsDefinitionAndCounts) {
    AnswerOutline(answers, 2, 3, 0, 1);
    // Local, so the fetch goes on to the bullet's properties and its definition.
    answers.Why(355, 415, bbfake::kLocal);
    answers.Word(355, 16, 1);
    answers.Word(355, 502, 1);
    // Property 29 is answered twice, told apart by the selected object: the bullet's name under
    // 355 and the name of its text content under 18.
    answers.String(355, 29, "Bullet7");
    answers.String(18, 29, "BulletText7");
    // Index 1 has all three: the level rule wins; 2 division and section.
    answers.Array(250, 0, 1);
    answers.Array(250, 1, 1);
    answers.Array(522, 1, 1);
    answers.Array(126, 1, 1);
    answers.Array(522, 2, 1);
    answers.Array(126, 2, 1);
    answers.Array(126, 8, 3);
    for (uint16_t level = 1; level <= 8; ++level) answers.Count(level, static_cast<uint16_t>(level * 10));
    // No answer for level 9: its count stays.

    CFSpecialEffects se;
    // Placed where an unanswered level 9 would show if the fetch reset it.
    se.cOutlineCount[8] = 99;
    se.Fetch(int16_t{0});

    // The definition is opened while 355 is still selected: first the foundry 84, then the bullet
    // 491 by the name just read. Its indent is therefore two levels deeper than that of the
    // bullet's own properties.
    Lines expected = {"SELECT 432",
                      "  GETPROP 113 -> 113",
                      "  GETPROP 103 -> 103",
                      "  GETPROP 97 -> 97",
                      "  GETPROP 576 -> 576",
                      "  DESELECT",
                      "SELECT 355",
                      "  WHY 415",
                      "  GETPROP 16 -> 16",
                      "  GETPROP 502 -> 502",
                      "  GETPROP 29 -> 29",
                      "  SELECT 84",
                      "    SELECT 491 \"Bullet7\""};
    // 27 lines, three for each of nine indexes. The arrays are asked in full even where the first
    // already settles the rule.
    for (uint16_t i = 0; i < 9; ++i)
        for (uint16_t p : {250, 522, 126})
            expected.push_back("      GETARRAY " + std::to_string(p) + " " + std::to_string(i));
    for (const char* l : {"      SELECT 18", "        GETPROP 29 -> 29", "        DESELECT", "      DESELECT",
                          "    DESELECT", "  DESELECT"})
        expected.push_back(l);
    // The counts are asked for after the last DESELECT, with nothing selected.
    for (uint16_t level = 1; level <= 9; ++level) expected.push_back("VERB133 " + std::to_string(level));
    EXPECT_EQ(Trace(), expected);

    EXPECT_EQ(se.GetOutlineLevel(), 2);
    EXPECT_EQ(se.GetOutlinePosition(), 3);
    EXPECT_EQ(se.IsHeading(), 0);
    EXPECT_EQ(se.IsSmartLevel(), 1);
    EXPECT_EQ(se.IsBulletTextRightAlign(), 1);
    EXPECT_EQ(se.IsSkipped(), 1);
    EXPECT_EQ(S(se.GetLodestarName()), "Bullet7");
    EXPECT_EQ(S(se.GetBulletTextContent()), "BulletText7");
    EXPECT_EQ(se.IsClearBulletText(), 0);
    // Index 0 has the level rule alone. Index 1 has three rules and takes the level. Index 2 has
    // division and section and takes the division. Index 8 is left with the section.
    const SE::outlineflag rules[9] = {SE::RESTART_LEVEL,   SE::RESTART_LEVEL, SE::RESTART_DIVISION,
                                      SE::RESTART_NONE,    SE::RESTART_NONE,  SE::RESTART_NONE,
                                      SE::RESTART_NONE,    SE::RESTART_NONE,  SE::RESTART_SECTION};
    for (uint16_t i = 0; i < 9; ++i) EXPECT_EQ(se.GetRestartNumbering(i), rules[i]) << i;
    for (uint16_t level = 1; level <= 8; ++level) EXPECT_EQ(se.GetOutlineCount(level), level * 10);
    EXPECT_EQ(se.GetOutlineCount(9), 99);
    EXPECT_EQ(se.ChangeOn(), 1);
    EXPECT_EQ(se.IsRevertToStyle(), 0);
    EXPECT_EQ(conv.host.Depth(), 0);
}

TEST_F(SpecialEffectsTest, DefinitionIsInTheDirectFoundryWhenTheBaseIsIt) {
    // The foundry follows this field: with 332 here the definition is looked up in 332 and not in
    // 84.
    BBCMDBUFF->cBaseFoundry = 332;
    answers.Why(355, 415, bbfake::kLocal);
    answers.String(355, 29, "Bullet7");
    CFSpecialEffects se;
    se.Fetch(int16_t{0});
    // The prefix also matches "  SELECT 84", so no match means the usual foundry was not opened at
    // all.
    EXPECT_EQ(Matching("  SELECT 8").size(), 0u);
    EXPECT_EQ(Matching("  SELECT 332"), Lines{"  SELECT 332"});
}

// The name is local but empty, which means the paragraph has no bullet although its style may have
// one. That is not the same as reverting: the node keeps its own state and carries the clear mark
// instead.
TEST_F(SpecialEffectsTest, FetchOfAnEmptyNameOfItsOwnClearsTheBullet) {
    answers.Why(355, 415, bbfake::kLocal);
    answers.String(355, 29, "");
    CFSpecialEffects se;
    se.Fetch(int16_t{0});
    EXPECT_EQ(se.IsClearBulletText(), 1);
    ASSERT_NE(se.GetLodestarName(), nullptr);  // the empty name stays
    EXPECT_EQ(S(se.GetLodestarName()), "");
    EXPECT_EQ(se.IsRevertToStyle(), 0);
    // No definition and no counts without a name and content.
    EXPECT_TRUE(Matching("  SELECT 84").empty());
    EXPECT_TRUE(Matching("VERB133").empty());
    // Sent back, it removes the bullet.
    conv.host.ClearTrace();
    se.Send(uint8_t{1});
    EXPECT_EQ(Matching("  SETPROP 29"), Lines{"  SETPROP 29 \"\""});
}

// For a style there is no question of origin, so no WHY is sent and the bullet is read whatever
// the revert mark says. Counts belong to paragraphs in a text and are not asked for either.
TEST_F(SpecialEffectsTest, FetchForAStyleReadsEverythingAndLeavesTheRevertMark) {
    answers.String(355, 29, "Bullet7");
    answers.String(18, 29, "BulletText7");
    answers.Word(355, 16, 1);
    for (int16_t reverting : {int16_t{1}, int16_t{0}}) {
        conv.host.ClearTrace();
        CFSpecialEffects se;
        // Both states are tried because a fetch for a paragraph would decide the mark, while this
        // one must hand it back as it was.
        se.cbRevertToStyle = reverting;
        se.Fetch(int16_t{1});
        EXPECT_TRUE(Matching("  WHY").empty());
        EXPECT_TRUE(Matching("VERB133").empty());
        // Indented by four, for 355 and the foundry, which are open around it.
        EXPECT_EQ(Matching("    SELECT 491"), Lines{"    SELECT 491 \"Bullet7\""});
        EXPECT_EQ(S(se.GetLodestarName()), "Bullet7");
        EXPECT_EQ(S(se.GetBulletTextContent()), "BulletText7");
        EXPECT_EQ(se.IsBulletTextRightAlign(), 1);
        EXPECT_EQ(se.IsRevertToStyle(), reverting);
        EXPECT_EQ(se.ChangeOn(), 1);
        EXPECT_EQ(conv.host.Depth(), 0);
    }
}

TEST_F(SpecialEffectsTest, OutlineCountsOnlyWithBulletContent) {
    answers.Count(3, 42);
    CFSpecialEffects se;
    // No content at all, and then an empty one: neither sends a block.
    se.FetchOutlineCount();
    se.cpBulletContent = QpStrDup(U(""));
    se.FetchOutlineCount();
    EXPECT_TRUE(Trace().empty());
    // The field is overwritten directly on the next line, so the old string has to be released
    // here.
    QpFreeString(se.cpBulletContent);
    se.cpBulletContent = QpStrDup(U("Content"));
    se.cOutlineCount[0] = 5;
    se.FetchOutlineCount();
    // One block for each of the nine levels, although only level 3 has an answer.
    EXPECT_EQ(Trace().size(), 9u);
    EXPECT_EQ(se.GetOutlineCount(3), 42);
    EXPECT_EQ(se.GetOutlineCount(1), 5);  // no answer: kept
}

// ---- the bullet definition --------------------------------------------------------------

TEST_F(SpecialEffectsTest, CreateLodestarGivesTheHostsNameOrAnEmptyOne) {
    // The temporary node is gone at the end of this statement, yet the name lives on: it belongs
    // to the caller, who frees it with QpFreeString.
    uint8_t* name = CFSpecialEffects().CreateLodestar();
    EXPECT_EQ(S(name), "Text1");
    QpFreeString(name);
    conv.host.SetCreateGivesName(false);
    // Without a name from the host the result is an empty string and not null, so callers can
    // treat both results alike.
    name = CFSpecialEffects().CreateLodestar();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(S(name), "");
    QpFreeString(name);
    EXPECT_EQ(Trace(), (Lines{"CREATE 491 -> \"Text1\"", "CREATE 491"}));
}

// Opens three selections, the foundry, the bullet and its text, and leaves them open for the
// caller to write in. With `create` the host makes a bullet, which must first be selected by the
// name the host gave; only then can it be renamed to the node's. Without `create` the existing
// bullet is opened and its old text cleared.
TEST(SpecialEffectsDefinition, StartBulletTextOpensTheDefinitionsText) {
    struct Case {
        const char* name;
        const char* node;  // the node's name before
        int16_t create, keepName;
        Lines expected;
        const char* after;  // the node's name after
    };
    // `keepName` takes effect only if the node has a name that is not empty. With "Mine" the new
    // bullet is renamed by SETPROP 29; with no name or an empty one the node takes over "Text1".
    const Case cases[] = {
        {"new, the host's name", "Mine", 1, 0,
         {"SELECT 84", "  CREATE 491 -> \"Text1\"", "  SELECT 491 \"Text1\"", "    SELECT 18"}, "Text1"},
        {"new, renamed to the node's", "Mine", 1, 1,
         {"SELECT 84", "  CREATE 491 -> \"Text1\"", "  SELECT 491 \"Text1\"", "    SETPROP 29 \"Mine\"",
          "    SELECT 18"},
         "Mine"},
        {"new for a node without a name", nullptr, 1, 1,
         {"SELECT 84", "  CREATE 491 -> \"Text1\"", "  SELECT 491 \"Text1\"", "    SELECT 18"}, "Text1"},
        {"new for a node with an empty name, as fetched", "", 1, 1,
         {"SELECT 84", "  CREATE 491 -> \"Text1\"", "  SELECT 491 \"Text1\"", "    SELECT 18"}, "Text1"},
        {"the node's own, emptied", "Mine", 0, 0,
         {"SELECT 84", "  SELECT 491 \"Mine\"", "    SELECT 18", "      CLEAR 34"}, "Mine"},
    };
    for (const Case& c : cases) {
        // A conversion for each case, so that the host starts again at "Text1" with an empty trace
        // and no open selections.
        bbfake::Conversion local(522, 1, false);
        CFSpecialEffects se;
        if (c.node && *c.node) se.SetLodestarName(U(c.node));
        // SetLodestarName would turn the empty string into null, so the state a fetch can leave is
        // built by hand.
        if (c.node && !*c.node) se.cpLodestar = QpStrDup(U(""));
        se.SetOutlineLevel(3);
        se.ClearBulletText();
        se.SetChangeOff();
        // Set on the field because SetRevertToStyle would put the outline level back to 1, and the
        // 3 is checked below.
        se.cbRevertToStyle = 1;
        CFText* text = se.StartBulletText(c.create, c.keepName);
        EXPECT_EQ(text, &se.cBulletTextStream) << c.name;
        EXPECT_EQ(local.host.Trace(), c.expected) << c.name;
        EXPECT_EQ(local.host.Depth(), 3) << c.name;
        EXPECT_EQ(S(se.GetLodestarName()), c.after) << c.name;
        // Defining a bullet text switches the smart level off, from its default of 1.
        EXPECT_EQ(se.IsSmartLevel(), 0) << c.name;
        EXPECT_EQ(se.IsClearBulletText(), 0) << c.name;
        EXPECT_EQ(se.ChangeOn(), 1) << c.name;
        EXPECT_EQ(se.IsRevertToStyle(), 0) << c.name;
        // The stream receives the node's level, so the level must be set before the text is
        // started.
        EXPECT_EQ(text->cOutlineLevel, 3) << c.name;
        // Closes the three selections again; each start needs its end, or whatever is sent next
        // would land inside the definition.
        se.EndBulletText();
        EXPECT_EQ(local.host.Depth(), 0) << c.name;
        EXPECT_EQ(local.host.Errors(), 0) << c.name;
    }
}

// The text is flushed and its selection closed first. The rules follow while the bullet itself is
// still selected, since they belong to it and not to the text; then bullet and foundry are closed.
// Each rule becomes one SETARRAY of 1 at its index, in the array of its type.
TEST_F(SpecialEffectsTest, EndBulletTextSendsTextAndRestartRules) {
    CFSpecialEffects se;
    se.SetRestartNumbering(0, SE::RESTART_LEVEL);
    se.SetRestartNumbering(3, SE::RESTART_DIVISION);
    se.SetRestartNumbering(5, SE::RESTART_SECTION);
    se.SetRestartNumbering(7, SE::RESTART_STYLE);  // never sent
    CFText* text = se.StartBulletText(1, 0);
    ASSERT_NE(text, nullptr);
    text->Add(U("1."), 2);
    // Cleared after the start, so the expected lines are those of EndBulletText alone. They begin
    // at an indent of six for the three open selections.
    conv.host.ClearTrace();
    se.EndBulletText();
    EXPECT_EQ(Trace(), (Lines{"      SELECT 463", "        SETPROP 113 0", "        DESELECT", "      TEXT \"1.\"",
                              "      DESELECT", "    SETARRAY 250 0 1", "    SETARRAY 522 3 1",
                              "    SETARRAY 126 5 1", "    DESELECT", "  DESELECT"}));
    EXPECT_EQ(conv.host.Depth(), 0);
    // Nothing more is open.
    conv.host.ClearTrace();
    se.EndBulletText();
    EXPECT_TRUE(Trace().empty());
    EXPECT_EQ(conv.host.Errors(), 0);
}

// The second start reopens the bullet under the name received from the first. It has to end the
// open text before that; otherwise the depth would be 6 and one end could not close it.
TEST_F(SpecialEffectsTest, StartingAgainFinishesTheOpenText) {
    CFSpecialEffects se;
    se.StartBulletText(1, 0);
    se.StartBulletText(0, 0);
    EXPECT_EQ(conv.host.Depth(), 3);
    se.EndBulletText();
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);
}

// A node may lack a name because the host gave none or because it never had one. Selecting 491
// without a name must not happen, so neither the bullet nor anything meant for it is sent. The
// caller still gets a stream to write to and need not treat the case specially.
TEST(SpecialEffectsDefinition, ADefinitionWithoutANameIsNeverSelectedNameless) {
    struct Case {
        const char* name;
        int16_t create;
        bool hostNames;
    };
    const Case cases[] = {{"created, no name from the host", 1, false}, {"the node's own, none", 0, true}};
    for (const Case& c : cases) {
        bbfake::Conversion local(522, 1, false);
        local.host.SetCreateGivesName(c.hostNames);
        CFSpecialEffects se;
        se.SetRestartNumbering(0, SE::RESTART_LEVEL);
        CFText* text = se.StartBulletText(c.create, 0);
        ASSERT_NE(text, nullptr);
        // The text and the restart rule are both given, to show that neither reaches the host.
        text->Add(U("*"), 1);
        se.EndBulletText();
        // Only the foundry (and the create) reach the host.
        Lines expected = {"SELECT 84"};
        if (c.create) expected.push_back("  CREATE 491");
        expected.push_back("  DESELECT");
        EXPECT_EQ(local.host.Trace(), expected) << c.name;
        EXPECT_EQ(local.host.Depth(), 0) << c.name;
        // The skipping that swallowed these blocks has to be over after the end; if it went on,
        // later commands would be lost too.
        EXPECT_FALSE(BBCMDBUFF->IsSkipping()) << c.name;
        EXPECT_EQ(se.GetLodestarName(), nullptr) << c.name;
    }
}

// ---- the chain node ---------------------------------------------------------------------

TEST_F(SpecialEffectsTest, ChainCopyKeepsValuesAndFlags) {
    // Assignment marks the target as changed and not reverting. A copy made by CreateNode must
    // instead keep both marks as they are, or a copied chain would send something other than its
    // source. The four combinations of the two marks are tried.
    struct Case {
        int16_t changed, reverts;
    };
    for (const Case& c : {Case{1, 0}, Case{0, 0}, Case{1, 1}, Case{0, 1}}) {
        CFSpecialEffects source;
        source.SetOutlineLevel(4);
        source.SetLodestarName(U("Bullet"));
        // Written last, because the setters above change both marks.
        source.cbChanged = c.changed;
        source.cbRevertToStyle = c.reverts;
        CFChangeNode* node = CFChangeChain::CreateNode(0x8000, &source);
        auto* copy = dynamic_cast<CFSpecialEffects*>(node);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetOutlineLevel(), 4);
        EXPECT_EQ(S(copy->GetLodestarName()), "Bullet");
        EXPECT_EQ(copy->cbChanged, c.changed);
        EXPECT_EQ(copy->cbRevertToStyle, c.reverts);
        EXPECT_EQ(copy->cBulletTextStream.cStreamType, CFText::kBullet);
        // The node was never added to a chain, so it is deleted here.
        delete node;
    }
}


// ---- against the host's document model -------------------------------------------------

namespace modelside {

using modeltest::AddText;
using modeltest::InConversion;

// Defines a bullet in an import of its own: the text, then the restart
// rules; keepName names it before the host does. Returns its name.
std::string DefineBullet(qphost::Host& host, const char* text, const char* keepName,
                         std::vector<std::pair<uint16_t, SE::outlineflag>> rules,
                         std::vector<std::string>* failures) {
    // The second argument of InConversion is true for an import and false for an export. The
    // bullet stays in `host` after the conversion, so a later one can find it under the name
    // returned.
    std::string name;
    const std::vector<std::string> checks = InConversion(host, true, [&](CFBlackBox&) {
        CFSpecialEffects definition;
        // The name and the rules are set before the text is started: the start needs the name for
        // renaming, and the end sends the rules.
        if (keepName) definition.SetLodestarName(U(keepName));
        for (const auto& r : rules) definition.SetRestartNumbering(r.first, r.second);
        CFText* bullet = definition.StartBulletText(1, keepName ? 1 : 0);
        AddText(bullet, text);
        definition.EndBulletText();
        // Read after the start, which may have replaced the node's name by the host's.
        name = S(definition.GetLodestarName());
    });
    failures->insert(failures->end(), checks.begin(), checks.end());
    return name;
}

// The text of a content, runs joined.
std::string ContentText(const qphost::Host& host, const std::string& content) {
    std::string text;
    // A content the host does not know gives an empty string, the same as one without text.
    if (const std::vector<qphost::Frib>* fribs = host.ContentFribs(content))
        for (const qphost::Frib& f : *fribs)
            if (f.kind == qphost::FribKind::Text) text += f.text;
    return text;
}

// Two definitions, one under the host's name and one under its own, are written in imports and
// read back by FetchLodestar in an export. The one host object carries them from one conversion to
// the next.
TEST(SpecialEffectsModel, BulletDefinitionRoundTrip) {
    qphost::Host host;
    std::vector<std::string> failures;
    const std::string named =
        DefineBullet(host, "1.", nullptr,
                     {{0, SE::RESTART_LEVEL}, {3, SE::RESTART_DIVISION}, {5, SE::RESTART_SECTION},
                      {7, SE::RESTART_STYLE}},
                     &failures);
    const std::string kept = DefineBullet(host, "(a)", "Letters", {}, &failures);
    EXPECT_EQ(failures, Lines{});
    EXPECT_FALSE(named.empty());
    EXPECT_EQ(kept, "Letters");  // renamed to the node's name

    // The list of the imports has already been checked, so it can be overwritten with this
    // conversion's results.
    failures = InConversion(host, false, [&](CFBlackBox&) {
        CFSpecialEffects back;
        back.SetLodestarName(U(named.c_str()));
        // Needs nothing but the name: it fills in the rules and the content name of the
        // definition.
        back.FetchLodestar();
        // RESTART_STYLE is never sent: it comes back as none.
        const SE::outlineflag rules[9] = {SE::RESTART_LEVEL, SE::RESTART_NONE, SE::RESTART_NONE,
                                          SE::RESTART_DIVISION, SE::RESTART_NONE, SE::RESTART_SECTION,
                                          SE::RESTART_NONE, SE::RESTART_NONE, SE::RESTART_NONE};
        for (uint16_t i = 0; i < 9; ++i) EXPECT_EQ(back.GetRestartNumbering(i), rules[i]) << i;
        // Leaves the lambda only, before a null content name could be looked up as the text
        // "(null)".
        ASSERT_NE(back.GetBulletTextContent(), nullptr);
        EXPECT_EQ(ContentText(host, S(back.GetBulletTextContent())), "1.");

        CFSpecialEffects letters;
        letters.SetLodestarName(U("Letters"));
        letters.FetchLodestar();
        ASSERT_NE(letters.GetBulletTextContent(), nullptr);
        EXPECT_EQ(ContentText(host, S(letters.GetBulletTextContent())), "(a)");
        // No rules were given for "Letters", so each index must read as none.
        for (uint16_t i = 0; i < 9; ++i) EXPECT_EQ(letters.GetRestartNumbering(i), SE::RESTART_NONE) << i;
    });
    EXPECT_EQ(failures, Lines{});
}

// The bullet is made in one import, opened again in a second and read in an export.
TEST(SpecialEffectsModel, ReopenedDefinitionGetsNewText) {
    qphost::Host host;
    std::vector<std::string> failures;
    const std::string name = DefineBullet(host, "Old", nullptr, {}, &failures);
    std::vector<std::string> checks = InConversion(host, true, [&](CFBlackBox&) {
        CFSpecialEffects definition;
        definition.SetLodestarName(U(name.c_str()));
        // Opened without `create`, which clears the old text first. Without that clearing "Old"
        // would still be there beside "New".
        CFText* bullet = definition.StartBulletText(0, 0);
        AddText(bullet, "New");
        definition.EndBulletText();
    });
    failures.insert(failures.end(), checks.begin(), checks.end());
    checks = InConversion(host, false, [&](CFBlackBox&) {
        CFSpecialEffects back;
        back.SetLodestarName(U(name.c_str()));
        back.FetchLodestar();
        EXPECT_EQ(ContentText(host, S(back.GetBulletTextContent())), "New");
    });
    failures.insert(failures.end(), checks.begin(), checks.end());
    EXPECT_EQ(failures, Lines{});
}

TEST(SpecialEffectsModel, ParagraphOutlineAndBulletRoundTrip) {
    qphost::Host host;
    std::vector<std::string> failures;
    // Defined before the paragraphs are imported, since they refer to the bullet by its name and
    // the fetch later opens it by that name.
    const std::string bullet = DefineBullet(host, "*", nullptr, {{1, SE::RESTART_LEVEL}}, &failures);
    // The first paragraph gets a value other than the default for each outline and bullet setting;
    // the second is put back to the style.
    const modeltest::ModelDocument doc =
        modeltest::ImportTwoParagraphs(host, changekind::kSpecialEffects, [&](CFChangeNode* node) {
            auto* se = static_cast<CFSpecialEffects*>(node);
            se->SetLodestarName(U(bullet.c_str()));
            se->SetOutlineLevel(2);
            se->SetOutlinePosition(3);
            se->SetHeading(1);
            se->SetSmartLevel(0);
            se->SetSkipped(1);
            se->SetBulletTextRightAlign(1);
        });
    failures.insert(failures.end(), doc.failures.begin(), doc.failures.end());
    ASSERT_FALSE(doc.content.empty());
    EXPECT_EQ(failures, Lines{});

    // Looked up in the model itself, before a fetch is tried, so a fault in sending can be told
    // from one in reading.
    const auto name = host.ParagraphValue(doc.content, 0, "355", 29);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->value, qphost::Value::String(bullet));
    EXPECT_TRUE(name->local);
    const auto reverted = host.ParagraphValue(doc.content, 1, "355", 29);
    // The reverted paragraph still has a value for property 29, but it comes from elsewhere and is
    // not local.
    ASSERT_TRUE(reverted.has_value());
    EXPECT_FALSE(reverted->local);

    CFSpecialEffects first, second;
    // The fetch of the reverted paragraph has to remove this name.
    second.SetLodestarName(U("Stale"));
    std::vector<std::string> reads;
    modeltest::ReadAt(host, doc.content, 0, [&] { first.Fetch(int16_t{0}); }, &reads);
    modeltest::ReadAt(host, doc.content, doc.secondParagraphFrib, [&] { second.Fetch(int16_t{0}); }, &reads);
    EXPECT_EQ(reads, Lines{});

    EXPECT_EQ(first.IsRevertToStyle(), 0);
    EXPECT_EQ(S(first.GetLodestarName()), bullet);
    EXPECT_EQ(first.GetOutlineLevel(), 2);
    EXPECT_EQ(first.GetOutlinePosition(), 3);
    EXPECT_EQ(first.IsHeading(), 1);
    EXPECT_EQ(first.IsSmartLevel(), 0);
    EXPECT_EQ(first.IsSkipped(), 1);
    EXPECT_EQ(first.IsBulletTextRightAlign(), 1);
    // The rule is stored in the definition, not in the paragraph, so finding it shows that the
    // fetch followed the name.
    EXPECT_EQ(first.GetRestartNumbering(1), SE::RESTART_LEVEL);
    ASSERT_NE(first.GetBulletTextContent(), nullptr);
    EXPECT_EQ(ContentText(host, S(first.GetBulletTextContent())), "*");
    // The first paragraph of level 2.
    EXPECT_EQ(first.GetOutlineCount(2), 1);

    // Both names are gone, the stale one included, as the paragraph has no bullet of its own.
    EXPECT_EQ(second.IsRevertToStyle(), 1);
    EXPECT_EQ(second.GetLodestarName(), nullptr);
    EXPECT_EQ(second.GetBulletTextContent(), nullptr);
}

TEST(SpecialEffectsModel, DefinitionMadeWhileTheMainTextIsOpen) {
    // As a filter does for a note's numbering: the definition's text goes
    // to its own content, and the main text goes on where it was.
    qphost::Host host;
    std::string bullet, content;
    const Lines failures = modeltest::ImportMainBody(host, [&](CFText* text) {
        AddText(text, "Before");
        // Flushed first, so that "Before" is already in the main content when the definition's
        // selections are opened.
        text->Send();
        // The node comes from BLACKBOX and is used between StartLodestar and EndLodestar only; the
        // name is therefore copied into `bullet` before the end.
        CFSpecialEffects* definition = BLACKBOX->StartLodestar(U("NoteBullet"));
        ASSERT_NE(definition, nullptr);
        // With both arguments set the host makes a new bullet, which is then renamed to
        // "NoteBullet".
        AddText(definition->StartBulletText(1, 1), "#");
        definition->EndBulletText();
        bullet = S(definition->GetLodestarName());
        BLACKBOX->EndLodestar();
        auto* se = static_cast<CFSpecialEffects*>(text->GetObject(changekind::kSpecialEffects, nullptr));
        se->SetLodestarName(U(bullet.c_str()));
        AddText(text, "After");
        text->Send();
        content = S(text->cpContentName);
    });
    EXPECT_EQ(failures, Lines{});
    EXPECT_EQ(bullet, "NoteBullet");
    // The "#" must not appear here, and "After" has to follow "Before" directly.
    EXPECT_EQ(ContentText(host, content), "BeforeAfter");
    // The bullet was attached after "Before" had been sent, yet it holds for paragraph 0 as a
    // whole.
    const auto name = host.ParagraphValue(content, 0, "355", 29);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->value, qphost::Value::String("NoteBullet"));

    Lines reads = InConversion(host, false, [&](CFBlackBox&) {
        CFSpecialEffects back;
        back.SetLodestarName(U("NoteBullet"));
        back.FetchLodestar();
        ASSERT_NE(back.GetBulletTextContent(), nullptr);
        EXPECT_EQ(ContentText(host, S(back.GetBulletTextContent())), "#");
    });
    EXPECT_EQ(reads, Lines{});
}

TEST(SpecialEffectsModel, ClearedBulletRemovesTheStylesBullet) {
    qphost::Host host;
    const modeltest::ModelDocument doc =
        modeltest::ImportTwoParagraphs(host, changekind::kSpecialEffects, [&](CFChangeNode* node) {
            // Nothing but the clear mark is set, and that alone must be enough to send the node.
            static_cast<CFSpecialEffects*>(node)->ClearBulletText();
        });
    EXPECT_EQ(doc.failures, Lines{});
    const auto name = host.ParagraphValue(doc.content, 0, "355", 29);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->value, qphost::Value::String(""));
    // Empty and local: the paragraph overrides its style's bullet with none. If it merely had no
    // value of its own, the style's would show through.
    EXPECT_TRUE(name->local);

    CFSpecialEffects back;
    std::vector<std::string> reads;
    modeltest::ReadAt(host, doc.content, 0, [&] { back.Fetch(int16_t{0}); }, &reads);
    EXPECT_EQ(reads, Lines{});
    // The fetch turns the empty local name back into the clear mark, so sending the node again
    // would have the same effect.
    EXPECT_EQ(back.IsClearBulletText(), 1);
    EXPECT_EQ(back.IsRevertToStyle(), 0);
}

}  // namespace modelside

}  // namespace
