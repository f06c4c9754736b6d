// CFTab and CFTabSet: the ruler's rules, the commands of a send and a
// fetch against the fake host's trace, and the copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blackbox/cmd_block.h"
#include "blackbox/commands.h"
#include "blackbox/tab_set.h"
#include "tests/blackbox/fake_host.h"
#include "tests/blackbox/fake_host_answers.h"
#include "tests/blackbox/para_model.h"

using Lines = std::vector<std::string>;
using bbfake::AppendTab;
using bbfake::Response;

namespace {

// Positions are fixed point with 16 fraction bits, 72 whole units to the inch, so kInch is
// 4718592.
constexpr int32_t kInch = 72 * 65536;

// A value copy of one tab. It stays usable after the set has deleted or replaced the CFTab it was
// read from.
struct Stop {
    int32_t position;
    CFTab::alignStyle alignment;
    CFTab::leaderStyle leader;
};

// Follows the NextTab chain rather than cNumber, so a test can check the list and the count
// separately. The limit of 100 ends the walk if the chain ever loops; the longest ruler here,
// kMaxTabs + 1, stays below it.
std::vector<Stop> Stops(const CFTabSet& set) {
    std::vector<Stop> stops;
    for (CFTab* tab = set.FirstTab(); tab && stops.size() < 100; tab = tab->NextTab())
        stops.push_back(Stop{tab->cPosition, tab->cAlignment, tab->cLeader});
    return stops;
}

// Needed by the vector comparisons in EXPECT_EQ. It sits in the same namespace as Stop so that
// argument-dependent lookup finds it from inside std::vector.
bool operator==(const Stop& a, const Stop& b) {
    return a.position == b.position && a.alignment == b.alignment && a.leader == b.leader;
}
// Lets a failed EXPECT_EQ print the stops as numbers instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Stop& s) {
    return os << "{" << s.position << "," << int(s.alignment) << "," << int(s.leader) << "}";
}

// Uses the checked form of Add, so stops may be listed in any order and the ruler still ends up
// sorted. With an empty list Add is not called at all, which leaves a fresh set at kNotSet, not at
// zero tabs.
void AddAll(CFTabSet& set, const std::vector<Stop>& stops) {
    for (const Stop& s : stops) set.Add(s.position, s.alignment, s.leader, 1);
}

// A set holding these stops, with its change flags settled.
void Settle(CFTabSet& set, const std::vector<Stop>& stops) {
    AddAll(set, stops);
    // Must follow the adds, since adding a tab turns the change flag on. After this, ChangeOn
    // reports just what the step under test did.
    set.SetChangeOff();
}

// The trace prints longs unsigned, so a negative position appears as its 32-bit two's complement:
// -20 becomes 4294967276L.
std::string Long(int32_t v) { return std::to_string(static_cast<uint32_t>(v)) + "L"; }

class TabSetTest : public bbfake::AnsweringTest {
protected:
    // Prepares both answers a ruler fetch reads: the tab count in property 151 and the listing
    // with five responses for each tab. The two have to agree here;
    // FetchIsBoundedByTheResponsesAndTheCap sets them apart on purpose.
    void SetTabsOnHost(const std::vector<Stop>& stops) {
        std::vector<Response> responses;
        for (const Stop& s : stops) AppendTab(responses, s.position, s.alignment, s.leader);
        answers.SetListResponses(responses);
        conv.host.SetWordProperty(151, static_cast<uint16_t>(stops.size()));
    }
};

// ---- the ruler ----------------------------------------------------------------

TEST(TabSetRuler, AddWithCheckKeepsPositionOrderAndReplacesAtAnEqualPosition) {
    CFTabSet set;
    // A new set is "not set", which is different from a set with zero tabs: it means the style's
    // ruler applies.
    EXPECT_EQ(set.cNumber, CFTabSet::kNotSet);
    EXPECT_EQ(set.IsRevertToStyle(), 1);
    AddAll(set, {{3 * kInch, CFTab::LEFT, CFTab::NONE},
                 {1 * kInch, CFTab::RIGHT, CFTab::NONE},
                 {2 * kInch, CFTab::CENTER, CFTab::NONE}});
    EXPECT_EQ(set.cNumber, 3);
    // The first tab added ends the revert state, with no separate call to SetRevertToStyle.
    EXPECT_EQ(set.IsRevertToStyle(), 0);
    EXPECT_EQ(Stops(set), (std::vector<Stop>{{1 * kInch, CFTab::RIGHT, CFTab::NONE},
                                             {2 * kInch, CFTab::CENTER, CFTab::NONE},
                                             {3 * kInch, CFTab::LEFT, CFTab::NONE}}));

    struct Case {
        CFTab::alignStyle alignment;
        CFTab::leaderStyle leader;
        int16_t changed;
    };
    const Case cases[] = {
        {CFTab::CENTER, CFTab::DOT, 1},   // leader differs: replaced
        {CFTab::CENTER, CFTab::DOT, 0},   // the same again: nothing
        {CFTab::NUMERIC, CFTab::DOT, 1},  // alignment differs
    };
    // The rows build on each other, so their order matters. The stop at two inches starts as
    // CENTER without leader, row one gives it DOT, row two repeats that and must find nothing to
    // do, and row three changes the alignment.
    for (const Case& c : cases) {
        // Without this the flag raised by the first row would still be on in the second, which
        // expects 0.
        set.SetChangeOff();
        // Add returns 1 even when the same tab is already there. The result means "accepted", and
        // ChangeOn tells whether anything was altered.
        EXPECT_EQ(set.Add(2 * kInch, c.alignment, c.leader, 1), 1);
        EXPECT_EQ(set.cNumber, 3);
        EXPECT_EQ(set.ChangeOn(), c.changed);
        EXPECT_EQ(Stops(set)[1], (Stop{2 * kInch, c.alignment, c.leader}));
    }
}

TEST(TabSetRuler, TheTwentySecondTabIsTheLastWithCheck) {
    CFTabSet set;
    // Fills the ruler exactly to the cap at positions 0, 1000, 2000 and so on. ASSERT stops the
    // test at the first refusal, because the checks below need a full ruler.
    for (int32_t i = 0; i < CFTabSet::kMaxTabs; ++i) ASSERT_EQ(set.Add(i * 1000, CFTab::LEFT, CFTab::NONE, 1), 1);
    EXPECT_EQ(set.Add(99999, CFTab::LEFT, CFTab::NONE, 1), 0);
    // The cap comes first: even a replacement is refused.
    EXPECT_EQ(set.Add(0, CFTab::RIGHT, CFTab::NONE, 1), 0);
    // The refused replacement at position 0 must leave the old tab as it was, not half updated.
    EXPECT_EQ(Stops(set)[0].alignment, CFTab::LEFT);
    EXPECT_EQ(set.cNumber, CFTabSet::kMaxTabs);
    // Without check it is appended, out of order.
    EXPECT_EQ(set.Add(-5, CFTab::LEFT, CFTab::NONE, 0), 1);
    // The unchecked form skips the cap as well as the ordering, so code that uses it has to supply
    // both itself.
    EXPECT_EQ(set.cNumber, CFTabSet::kMaxTabs + 1);
    EXPECT_EQ(Stops(set).back().position, -5);
}

TEST(TabSetRuler, UncheckedAddsNeverReachTheNotSetCount) {
    CFTabSet set;
    // The count is set by hand to one below kNotSet, with no tabs behind it. One more add would
    // make the count equal to kNotSet, and a very full ruler would then read as "not set".
    set.cNumber = CFTabSet::kNotSet - 1;  // as after 65,534 unchecked adds
    EXPECT_EQ(set.Add(1, CFTab::LEFT, CFTab::NONE, 0), 0);
    EXPECT_EQ(set.cNumber, CFTabSet::kNotSet - 1);
    // Makes the count match the empty list again before the set is destroyed.
    set.cNumber = 0;
}

TEST(TabSetRuler, FindAndDeleteTabs) {
    CFTabSet set;
    Settle(set, {{100, CFTab::LEFT, CFTab::NONE}, {200, CFTab::RIGHT, CFTab::DOT}, {300, CFTab::LEFT, CFTab::NONE}});
    struct Case {
        int32_t position;
        CFTab::alignStyle alignment;
        CFTab::leaderStyle leader;
        // Nonzero makes FindTab match on position alone; with 0 the alignment and leader must
        // agree too.
        int16_t any;
        bool found;
        // Counted from 1, so 0 is free to mean "not found".
        uint16_t index;
    };
    // The last two rows miss in different ways: 250 falls between two tabs, while 400 lies past
    // the end of the list.
    const Case cases[] = {
        {200, CFTab::RIGHT, CFTab::DOT, 0, true, 2},
        {200, CFTab::RIGHT, CFTab::NONE, 0, false, 0},  // leader differs
        {200, CFTab::LEFT, CFTab::NONE, 1, true, 2},    // any
        {300, CFTab::LEFT, CFTab::NONE, 0, true, 3},
        {250, CFTab::LEFT, CFTab::NONE, 1, false, 0},
        {400, CFTab::LEFT, CFTab::NONE, 1, false, 0},
    };
    for (const Case& c : cases) {
        // Starts at a value no row expects, which shows that FindTab writes the index on a miss as
        // well.
        uint16_t index = 99;
        CFTab* tab = set.FindTab(c.position, c.alignment, c.leader, c.any, &index);
        EXPECT_EQ(tab != nullptr, c.found) << c.position;
        EXPECT_EQ(index, c.index) << c.position;
        if (tab) {
            EXPECT_EQ(tab->cPosition, c.position);
        }
    }

    // Puts the cursor on the tab about to be deleted. The tab at 200 is RIGHT with DOT, so LEFT
    // and NONE find it just because any is 1. The index pointer may be null.
    set.cpCurrentTab = set.FindTab(200, CFTab::LEFT, CFTab::NONE, 1, nullptr);
    EXPECT_EQ(set.DeleteTab(250), 0);
    // A delete that finds no tab must not mark the ruler as changed.
    EXPECT_EQ(set.ChangeOn(), 0);
    EXPECT_EQ(set.DeleteTab(200), 1);
    EXPECT_EQ(set.cNumber, 2);
    EXPECT_EQ(set.ChangeOn(), 1);
    EXPECT_EQ(set.cpCurrentTab, nullptr);  // the cursor never points at a deleted tab
    EXPECT_EQ(Stops(set), (std::vector<Stop>{{100, CFTab::LEFT, CFTab::NONE}, {300, CFTab::LEFT, CFTab::NONE}}));
}

TEST(TabSetRuler, RevertClearsToNotSet) {
    CFTabSet set;
    Settle(set, {{100, CFTab::LEFT, CFTab::NONE}});
    // Gives the cursor a tab to point at, so the null check below proves that reverting resets it.
    set.cpCurrentTab = set.FirstTab();
    set.SetRevertToStyle(1);
    EXPECT_EQ(set.cNumber, CFTabSet::kNotSet);
    EXPECT_EQ(set.FirstTab(), nullptr);
    EXPECT_EQ(set.cpCurrentTab, nullptr);
    EXPECT_EQ(set.ChangeOn(), 1);
}

// ---- assignment, copy, equality ------------------------------------------------

TEST(TabSetCopies, AssignmentByTheSourceCount) {
    const std::vector<Stop> two = {{100, CFTab::LEFT, CFTab::NONE}, {200, CFTab::RIGHT, CFTab::DOT}};
    // The three states a source can be in: zero tabs, not set, and holding tabs. Assignment has to
    // keep the first two apart, although neither has a tab in its list.
    enum Source { kEmpty, kNone, kTwo };
    struct Case {
        const char* name;
        Source source;
        std::vector<Stop> destination;  // settled
        // Needed because an empty stop list alone leaves the destination at kNotSet, as the "onto
        // not set" rows want.
        bool destinationEmpty;          // cNumber 0 instead of the stops
        uint16_t count;
        int16_t changed;  // -1: not checked
        int16_t reverting;
    };
    const Case cases[] = {
        {"empty onto empty", kEmpty, {}, true, 0, 0, 0},
        {"empty onto tabs", kEmpty, two, false, 0, 1, 0},
        {"empty onto not set", kEmpty, {}, false, 0, 1, 0},
        {"not set onto tabs", kNone, two, false, CFTabSet::kNotSet, -1, 0},
        {"tabs onto not set", kTwo, {}, false, 2, 1, 0},
        {"tabs onto other tabs", kTwo, {{50, CFTab::CENTER, CFTab::LINE}}, false, 2, 1, 0},
    };
    for (const Case& c : cases) {
        CFTabSet src;
        if (c.source == kEmpty) src.Empty();
        if (c.source == kTwo) Settle(src, two);
        CFTabSet dst;
        Settle(dst, c.destination);
        if (c.destinationEmpty) {
            dst.Empty();
            dst.SetRevertToStyle(0);
            // Comes last so that whatever Empty and SetRevertToStyle do to the flag is not counted
            // against the assignment.
            dst.SetChangeOff();
        }
        dst = src;
        EXPECT_EQ(dst.cNumber, c.count) << c.name;
        if (c.changed >= 0) {
            EXPECT_EQ(dst.ChangeOn(), c.changed) << c.name;
        }
        // For a source that is not set, the revert state is left out of the comparison and the
        // count alone is checked.
        if (c.source != kNone) {
            EXPECT_EQ(dst.IsRevertToStyle(), c.reverting) << c.name;
        }
        // Two sets that are both not set must also compare equal, as the "not set onto tabs" row
        // shows.
        EXPECT_TRUE(dst == src) << c.name;
    }
}

TEST(TabSetCopies, CopyReplacesTheWholeRuler) {
    CFTabSet src;
    Settle(src, {{200, CFTab::RIGHT, CFTab::NONE}});
    CFTabSet dst;
    Settle(dst, {{100, CFTab::LEFT, CFTab::NONE}, {300, CFTab::LEFT, CFTab::NONE}});
    // The source's tab at 200 lies between the destination's 100 and 300, so a merge would leave
    // three tabs where one is expected.
    dst.Copy(&src);
    EXPECT_TRUE(dst == src);
    EXPECT_EQ(dst.IsRevertToStyle(), 0);

    CFTabSet none;
    dst.Copy(&none);
    EXPECT_EQ(dst.cNumber, CFTabSet::kNotSet);
    // Copy carries the "not set" state over completely: the destination had its own ruler and now
    // reverts to the style.
    EXPECT_EQ(dst.IsRevertToStyle(), 1);
}

TEST(TabSetCopies, EqualityIsCountAndTabsInOrder) {
    CFTabSet a, b, c, d;
    Settle(a, {{100, CFTab::LEFT, CFTab::NONE}, {200, CFTab::LEFT, CFTab::NONE}});
    Settle(b, {{200, CFTab::LEFT, CFTab::NONE}, {100, CFTab::LEFT, CFTab::NONE}});
    Settle(c, {{100, CFTab::LEFT, CFTab::NONE}, {200, CFTab::LEFT, CFTab::DOT}});
    Settle(d, {{100, CFTab::LEFT, CFTab::NONE}});
    EXPECT_TRUE(a == b);  // added with check: both ordered
    EXPECT_FALSE(a == c);
    EXPECT_FALSE(a == d);
    CFTabSet empty, none;
    empty.Empty();
    // Both lists have no tabs, so it is the count, 0 against kNotSet, that tells them apart.
    EXPECT_FALSE(empty == none);
}

// ---- sending ------------------------------------------------------------------

TEST_F(TabSetTest, SendByContextAndLocalRuler) {
    const std::vector<Stop> two = {{kInch, CFTab::RIGHT, CFTab::DOT}, {-20, CFTab::NUMERIC, CFTab::LINE}};
    // The stops are listed with kInch first but expected with -20 first, because Add sorts them.
    // Each tab takes five arguments: position, alignment, leader and two zeros.
    const std::string tabs = "  VERB5 " + Long(-20) + " 3 3 0 0 " + Long(kInch) + " 2 2 0 0";
    enum SetKind { kNone, kEmpty, kTwo };
    struct Case {
        uint8_t context;
        uint16_t localRuler;  // property 93 of the paragraph
        SetKind set;
        Lines expected;
    };
    // Context 1 asks the paragraph for property 93 and clears just when the answer is 1. Contexts
    // 25 and 27 clear without asking, and 24 does neither. A set that is not set sends REVERT or
    // nothing, while an empty set still sends VERB5, with no arguments.
    const Case cases[] = {
        {1, 0, kNone, {"GETPROP 93 -> 93 0"}},
        {1, 1, kNone, {"GETPROP 93 -> 93 1", "SELECT 152", "  CLEAR", "  REVERT", "  DESELECT"}},
        {1, 0, kTwo, {"GETPROP 93 -> 93 0", "SELECT 152", tabs, "  DESELECT"}},
        {1, 1, kTwo, {"GETPROP 93 -> 93 1", "SELECT 152", "  CLEAR", tabs, "  DESELECT"}},
        {1, 0, kEmpty, {"GETPROP 93 -> 93 0", "SELECT 152", "  VERB5", "  DESELECT"}},
        {25, 1, kNone, {}},
        {25, 1, kEmpty, {"SELECT 152", "  CLEAR", "  VERB5", "  DESELECT"}},
        {27, 0, kTwo, {"SELECT 152", "  CLEAR", tabs, "  DESELECT"}},
        {24, 1, kTwo, {"SELECT 152", tabs, "  DESELECT"}},
    };
    for (const Case& c : cases) {
        CFTabSet set;
        if (c.set == kEmpty) set.Empty();
        if (c.set == kTwo) AddAll(set, two);
        conv.host.SetWordProperty(93, c.localRuler);
        conv.host.ClearTrace();
        set.Send(c.context);
        EXPECT_EQ(Trace(), c.expected) << "context " << int(c.context) << " set " << c.set;
        // The second send is compared with the same expected lines, so the trace of the first has
        // to go.
        conv.host.ClearTrace();
        set.Send(c.context, 1);  // "every member" is the same whole ruler
        EXPECT_EQ(Trace(), c.expected) << "all, context " << int(c.context);
    }
    // Each SELECT must have been closed by its DESELECT, or later commands would act on the ruler
    // instead of the paragraph.
    EXPECT_EQ(conv.host.Depth(), 0);
    EXPECT_EQ(conv.host.Errors(), 0);
}

TEST_F(TabSetTest, SpecialTabInTheText) {
    CFTab plain;
    CFTab right(2 * kInch, CFTab::RIGHT, CFTab::HYPH);
    CFTab odd(-1, CFTab::LEFT, CFTab::NONE);
    odd.cAlignment = static_cast<CFTab::alignStyle>(9);  // unknown: sent as LEFT
    // Also outside the known values: it is expected to go out as leader 0.
    odd.cLeader = static_cast<CFTab::leaderStyle>(4);
    const std::pair<CFTab*, std::string> cases[] = {
        {&plain, "TAB 0L 0 0 0 0"},
        {&right, "TAB " + Long(2 * kInch) + " 2 1 0 0"},
        {&odd, "TAB 4294967295L 0 0 0 0"},
    };
    for (const auto& c : cases) {
        conv.host.ClearTrace();
        EXPECT_EQ(c.first->WhatIsIt(), SPECIAL_TAB);
        // A tab in the text goes out as one TAB command, with its values in the same order as a
        // ruler tab's in VERB5.
        EXPECT_EQ(c.first->Send(), nullptr);
        EXPECT_EQ(Trace(), Lines{c.second});
    }
}

TEST_F(TabSetTest, SpecialTabReadsTheFribBlock) {
    struct Case {
        // After the name come a word, the position as a long, then alignment and leader as words.
        // Codes outside the known range read as LEFT and NONE.
        std::vector<Response> responses;  // from index 1 on; string 0 is the frib name
        Stop expected;
    };
    const Case cases[] = {
        {{bbfake::Word(0), bbfake::Long(kInch), bbfake::Word(1), bbfake::Word(2)},
         {kInch, CFTab::CENTER, CFTab::DOT}},
        {{bbfake::Word(0), bbfake::Long(-7), bbfake::Word(3), bbfake::Word(3)},
         {-7, CFTab::NUMERIC, CFTab::LINE}},
        {{bbfake::Word(0), bbfake::Long(5), bbfake::Word(4), bbfake::Word(9)},
         {5, CFTab::LEFT, CFTab::NONE}},  // unknown codes
        {{bbfake::Word(0)}, {77, CFTab::RIGHT, CFTab::HYPH}},  // nothing given: as it was
    };
    for (const Case& c : cases) {
        // This block is never sent. The test writes the responses into it directly, so Fetch can
        // be tried on listings that are cut short or hold odd codes.
        CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, 61);
        ASSERT_NE(block, nullptr);
        const unsigned char name[] = "SpecialTab";
        CCommandFork::PutData(block->cResponseFork, block->cpLogging, cmdblock::kString, name, 0);
        for (const Response& r : c.responses) {
            // A word is passed by the address of a 16-bit copy, because the leading bytes of the
            // wider value hold the same number only on little-endian machines.
            const uint16_t w = static_cast<uint16_t>(r.value);
            CCommandFork::PutData(block->cResponseFork, block->cpLogging, r.type,
                                  r.type == cmdblock::kWord ? static_cast<const void*>(&w) : &r.value, 0);
        }
        // Starts from values that just the last row expects, so a field Fetch fails to read shows
        // up in the other rows.
        CFTab tab(77, CFTab::RIGHT, CFTab::HYPH);
        tab.Fetch(block);
        EXPECT_EQ((Stop{tab.cPosition, tab.cAlignment, tab.cLeader}), c.expected);
        // The block stays with the caller; Fetch reads it and does not free it.
        FREECOMMAND(block);
    }
    CFTab tab;
    // A null block is accepted and leaves the new tab at position 0.
    tab.Fetch(nullptr);
    EXPECT_EQ(tab.cPosition, 0);
}

// ---- fetching -----------------------------------------------------------------

TEST_F(TabSetTest, FetchCommands) {
    conv.host.SetWordProperty(93, 1);
    SetTabsOnHost({{kInch, CFTab::LEFT, CFTab::NONE}, {2 * kInch, CFTab::RIGHT, CFTab::DOT}});
    CFTabSet set;
    set.Fetch(int16_t{0});
    // The count from property 151 becomes the second argument of FRIB, so the listing is asked for
    // exactly the tabs the host reports.
    EXPECT_EQ(Trace(), (Lines{"GETPROP 93 -> 93 1", "SELECT 152", "  GETPROP 151 -> 151 2", "  FRIB 0 2",
                              "  DESELECT"}));
    EXPECT_EQ(Stops(set), (std::vector<Stop>{{kInch, CFTab::LEFT, CFTab::NONE}, {2 * kInch, CFTab::RIGHT, CFTab::DOT}}));
    EXPECT_EQ(set.cpCurrentTab, set.FirstTab());
    EXPECT_EQ(set.IsRevertToStyle(), 0);

    // A paragraph without its own ruler: nothing more is read.
    conv.host.ClearTrace();
    conv.host.SetWordProperty(93, 0);
    set.Fetch(int16_t{0});
    EXPECT_EQ(Trace(), (Lines{"GETPROP 93 -> 93 0"}));
    // The set still held two tabs from the fetch above; they must be gone, or the paragraph would
    // seem to have a ruler of its own.
    EXPECT_EQ(set.IsRevertToStyle(), 1);
    EXPECT_EQ(set.cNumber, CFTabSet::kNotSet);

    // A style reads its ruler whatever 93 says; no tabs: no listing.
    conv.host.ClearTrace();
    SetTabsOnHost({});
    // Property 93 is still 0 from the step before, so reaching SELECT proves that option 1 does
    // not consult it.
    set.Fetch(int16_t{1});
    EXPECT_EQ(Trace(), (Lines{"SELECT 152", "  GETPROP 151 -> 151 0", "  DESELECT"}));
    // Zero, not kNotSet: the style has a ruler, and that ruler has no tabs.
    EXPECT_EQ(set.cNumber, 0);
    EXPECT_EQ(conv.host.Errors(), 0);
}

TEST_F(TabSetTest, FetchKeepsTheTabsThatStillMatch) {
    const Stop a{100, CFTab::LEFT, CFTab::NONE}, b{200, CFTab::RIGHT, CFTab::NONE}, c{300, CFTab::CENTER, CFTab::DOT};
    // The stop b2 differs from b in its leader alone, while x differs from a in position.
    const Stop b2{200, CFTab::RIGHT, CFTab::DOT}, x{150, CFTab::LEFT, CFTab::NONE};
    struct Case {
        const char* name;
        std::vector<Stop> held, host;
        int16_t changed;
        bool firstKept;  // the same CFTab object stays at the head
    };
    // Fetch keeps the leading tabs that match and rebuilds from the first difference. With a, b, c
    // held and a, b2, c on the host, the head object survives and the flag goes on. Identical
    // rulers must leave the flag off.
    const Case cases[] = {
        {"identical", {a, b, c}, {a, b, c}, 0, true},
        {"second differs", {a, b, c}, {a, b2, c}, 1, true},
        {"first differs", {a, b}, {x, b}, 1, false},
        {"host has more", {a}, {a, b}, 1, true},
        {"host has fewer", {a, b, c}, {a, b}, 1, true},
        {"host has none", {a, b}, {}, 1, false},
        {"nothing held", {}, {a}, 1, false},
    };
    conv.host.SetWordProperty(93, 1);
    for (const Case& k : cases) {
        CFTabSet set;
        Settle(set, k.held);
        // Taken before the fetch, so the check below compares object identity and not just equal
        // values.
        CFTab* head = set.FirstTab();
        SetTabsOnHost(k.host);
        set.Fetch(int16_t{0});
        EXPECT_EQ(Stops(set), k.host) << k.name;
        EXPECT_EQ(set.cNumber, k.host.size()) << k.name;
        EXPECT_EQ(set.ChangeOn(), k.changed) << k.name;
        EXPECT_EQ(set.IsRevertToStyle(), 0) << k.name;  // the paragraph's own ruler
        // Nothing is checked for a replaced head, since a new tab may be allocated at the address
        // of the deleted one.
        if (k.firstKept) {
            EXPECT_EQ(set.FirstTab(), head) << k.name;
        }
    }
}

TEST_F(TabSetTest, FetchIsBoundedByTheResponsesAndTheCap) {
    std::vector<Stop> many;
    for (int32_t i = 0; i < 30; ++i) many.push_back(Stop{i * 100, CFTab::LEFT, CFTab::NONE});
    struct Case {
        const char* name;
        uint16_t count;          // property 151
        size_t tabsGiven;        // complete groups of five in the listing
        size_t extraResponses;   // a cut group after them
        size_t expected;
    };
    // The expected number is the smallest of the reported count, the complete groups and the cap:
    // 5 reported with 2 listed gives 2, and 30 with 30 gives kMaxTabs. A count of 0xFFFF has the
    // same value as kNotSet, yet must still yield the 4 tabs listed.
    const Case cases[] = {
        {"count above the listing", 5, 2, 0, 2},
        {"cut group", 3, 2, 2, 2},
        {"count below the listing", 1, 3, 0, 1},
        {"huge count", 0xFFFF, 4, 0, 4},
        {"more than the cap", 30, 30, 0, CFTabSet::kMaxTabs},
        {"no listing", 3, 0, 0, 0},
    };
    conv.host.SetWordProperty(93, 1);
    for (const Case& c : cases) {
        std::vector<Response> responses;
        for (size_t i = 0; i < c.tabsGiven; ++i) AppendTab(responses, many[i].position, 0, 0);
        // Two of the five responses a tab needs. Position 9999 must not turn up as a tab.
        for (size_t i = 0; i < c.extraResponses; ++i) responses.push_back(i == 0 ? bbfake::Long(9999) : bbfake::Word(1));
        answers.SetListResponses(responses);
        conv.host.SetWordProperty(151, c.count);
        // Both options share the reading of the listing, so both must respect the same limits. A
        // fresh set each time keeps tabs from an earlier fetch out of the result.
        for (int16_t option = 0; option <= 1; ++option) {
            CFTabSet set;
            set.Fetch(option);
            EXPECT_EQ(set.cNumber, c.expected) << c.name << " option " << option;
            EXPECT_EQ(Stops(set), std::vector<Stop>(many.begin(), many.begin() + static_cast<std::ptrdiff_t>(c.expected)))
                << c.name;
        }
    }
    EXPECT_EQ(conv.host.Depth(), 0);
}

}  // namespace

// ---- against the document model -------------------------------------------------

namespace {

TEST(TabSetModel, SentRulersAreHeldByTheParagraphAndFetchedBack) {
    struct Case {
        const char* name;
        std::vector<Stop> stops;
        bool empty;  // an explicit set with no tab
    };
    const Case cases[] = {
        {"three stops", {{3 * kInch, CFTab::LEFT, CFTab::NONE}, {kInch, CFTab::NUMERIC, CFTab::DOT},
                          {2 * kInch, CFTab::CENTER, CFTab::LINE}}, false},
        {"negative position", {{-kInch, CFTab::RIGHT, CFTab::HYPH}}, false},
        {"no tab at all", {}, true},
    };
    for (const Case& c : cases) {
        qphost::Host host;
        CFTabSet sent;
        // Without this call the set would stay "not set", and the paragraph would get no ruler
        // instead of an empty one.
        if (c.empty) sent.Empty();
        AddAll(sent, c.stops);
        // The callback fills in the node the import hands it. The cast to CFTabSet holds because
        // kTabSet is the kind of node asked for. The first paragraph gets this ruler and the
        // second reverts.
        const modeltest::ModelDocument doc =
            modeltest::ImportTwoParagraphs(host, changekind::kTabSet, [&](CFChangeNode* node) {
                *static_cast<CFTabSet*>(node) = sent;
            });
        EXPECT_EQ(doc.failures, std::vector<std::string>{}) << c.name;
        const auto local = host.ParagraphValue(doc.content, 0, "", 93);
        ASSERT_TRUE(local.has_value());
        EXPECT_EQ(local->value, qphost::Value::Word(1)) << c.name;
        // The count belongs to the ruler, so it is looked up under 152, the same selection that
        // Send and Fetch open before using it.
        const auto count = host.ParagraphValue(doc.content, 0, "152", 151);
        ASSERT_TRUE(count.has_value());
        EXPECT_EQ(count->value, qphost::Value::Word(static_cast<uint16_t>(c.stops.size()))) << c.name;
        // The reverted paragraph keeps no ruler of its own.
        const auto reverted = host.ParagraphValue(doc.content, 1, "", 93);
        ASSERT_TRUE(reverted.has_value());
        EXPECT_EQ(reverted->value, qphost::Value::Word(0)) << c.name;

        std::vector<std::string> failures;
        CFTabSet first, second;
        modeltest::ReadAt(host, doc.content, 0, [&] { first.Fetch(int16_t{0}); }, &failures);
        // Reading at the second paragraph's own frib shows that the revert ended the first
        // paragraph's ruler there.
        modeltest::ReadAt(host, doc.content, doc.secondParagraphFrib, [&] { second.Fetch(int16_t{0}); }, &failures);
        EXPECT_EQ(failures, std::vector<std::string>{}) << c.name;
        // The three stops were given out of order, but both sides are sorted: the sent set by Add,
        // the fetched one as the host lists it.
        EXPECT_TRUE(first == sent) << c.name;
        EXPECT_EQ(first.IsRevertToStyle(), 0) << c.name;
        EXPECT_EQ(second.IsRevertToStyle(), 1) << c.name;
        EXPECT_EQ(second.cNumber, CFTabSet::kNotSet) << c.name;
    }
}

}  // namespace

namespace {

TEST(TabModel, ASpecialTabComesBackFromItsFrib) {
    struct Case {
        int32_t position;
        CFTab::alignStyle alignment;
        CFTab::leaderStyle leader;
    };
    const Case cases[] = {{kInch, CFTab::RIGHT, CFTab::DOT}, {-3, CFTab::NUMERIC, CFTab::LINE}, {0, CFTab::LEFT, CFTab::NONE}};
    for (const Case& c : cases) {
        qphost::Host host;
        std::vector<std::string> failures;
        const std::string content = modeltest::ImportSpecialTab(host, c.position, c.alignment, c.leader, &failures);
        const std::vector<qphost::Frib>* fribs = host.ContentFribs(content);
        ASSERT_NE(fribs, nullptr);
        // Guards the access to element 1 below; ASSERT leaves the test before it could read past
        // the end.
        ASSERT_GE(fribs->size(), 2u);
        EXPECT_EQ((*fribs)[1].kind, qphost::FribKind::SpecialTab);

        // Each field starts at a value that no case expects, so one that is not fetched cannot
        // pass by chance.
        CFTab fetched(12345, CFTab::CENTER, CFTab::HYPH);
        std::string name;
        modeltest::ReadAt(host, content, 1, [&] {
            CCmdLog* block = NEWCOMMAND(cmdblock::kCommand, 61);  // the current frib
            ASSERT_NE(block, nullptr);
            block->PutWordArgument(10);
            block->PutWordArgument(0);
            // The send fills the block's responses, and the same block then goes to Fetch, so it
            // must not be freed in between.
            EXPECT_EQ(SENDCOMMAND(block), 1);
            const unsigned char* s = nullptr;
            // The text is copied into name while the block still exists, as name is read after the
            // block has been freed.
            if (block->GetStringResponseReference(0, &s)) name = reinterpret_cast<const char*>(s);
            fetched.Fetch(block);
            FREECOMMAND(block);
        }, &failures);
        // GTEST_SKIP returns from the test function, so it ends the whole test and not just this
        // round of the loop.
        if (name.empty()) GTEST_SKIP() << "the host does not describe the current frib yet";
        EXPECT_EQ(name, "SpecialTab");
        EXPECT_EQ(failures, std::vector<std::string>{});
        EXPECT_EQ((Stop{fetched.cPosition, fetched.cAlignment, fetched.cLeader}),
                  (Stop{c.position, c.alignment, c.leader}));
    }
}

}  // namespace
