// The free command functions: what each sends, what it returns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "blackbox/commands.h"
#include "blackbox/globals.h"
#include "filtlib/alloc.h"
#include "tests/blackbox/cmd_fake_host.h"

namespace {

using cmdfake::Arg;
using cmdfake::CmdTest;
using cmdfake::L;
using cmdfake::S;
using cmdfake::W;
using Args = std::vector<Arg>;

// The text parameters of the commands are unsigned char pointers; a null passes through the cast
// as null.
const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
// A std::string can't be built from a null pointer, so null turns into a visible text that makes
// the comparison fail instead of crashing the test.
std::string Str(const unsigned char* s) { return s ? reinterpret_cast<const char*>(s) : "(null)"; }

// Adds two ways to script the host's answer and a check that commands return their block. Both
// answer helpers replace host.respond, so the last one called counts until it is set to null.
class CmdCommandsTest : public CmdTest {
protected:
    // The block always comes back: after a command the pool holds one.
    bool BlockIsBack() const {
        const CCmdbuff* buf = host.Buffer();
        // NewCmd takes a pooled block before making a new one, so a command that kept its block
        // would leave the slots empty here, even after many earlier commands.
        for (uint16_t i = 0; i < buf->cBlockCount; ++i)
            if (buf->cBlocks[i]) return true;
        return false;
    }
    // Responses by hand: a word or long in the cache at index.
    void AnswerWith(CCommandDWordData entry, uint16_t index) {
        // Entry and index are captured by copy, as the callback outlives this call.
        host.respond = [entry, index](cmdfake::FakeHost&, CCmdLogData* block) {
            block->cResponseFork.cCache[index] = entry;
            // The count makes the given entry the last response. The entries before it stay at
            // type 0, so they read as absent.
            block->cResponseFork.cForkCount = static_cast<uint16_t>(index + 1);
        };
    }
    // A string item as response index (the entries before it are words).
    void AnswerWithString(const std::vector<uint8_t>& item, uint16_t index) {
        host.respond = [item, index](cmdfake::FakeHost& h, CCmdLogData* block) {
            // All offsets are 0 because there is just one item, at the start of the data. For
            // lower positions that doesn't matter, since the loop below marks them as cached
            // words.
            std::vector<uint16_t> offsets(index + 1u, 0);
            h.SetItems(block->cResponseFork, item, offsets, static_cast<uint16_t>(index + 1));
            for (uint16_t i = 0; i < index; ++i) block->cResponseFork.cCache[i] = CCommandDWordData{1, 0, 0};
        };
    }
};

// One call, and the one message it must produce: block type, then the arguments in order, with the
// verb first.
struct CommandCase {
    const char* name;
    std::function<void()> call;
    uint16_t blockType;
    Args args;
};

// The string getters hand over a string that the caller owns; it is freed here so that the table
// entries can ignore the result.
void FreeString(unsigned char* s) { QpFreeString(s); }

TEST_F(CmdCommandsTest, EachFunctionSendsItsVerbAndArguments) {
    const uint16_t qualifier = 3;
    // Optional arguments are left out and not sent as zero: a null name, a null qualifier, and 0
    // for GETWHYPROPERTY and SENDREVERT. SETSTRINGPROPERTY differs and sends null as an empty
    // string. Units travel as longs, so -65536 arrives as 0xFFFF0000.
    const CommandCase cases[] = {
        {"SELECT(o)", [] { SELECT(5); }, 1, {W(1), W(5)}},
        {"SELECT(o, null)", [] { SELECT(5, static_cast<const unsigned char*>(nullptr)); }, 1, {W(1), W(5)}},
        {"SELECT(o, name)", [] { SELECT(5, U("nm")); }, 1, {W(1), W(5), S("nm")}},
        {"SELECT(o, id)", [] { SELECT(5, uint16_t(6)); }, 1, {W(1), W(5), W(6)}},
        {"SELECT(o, a, b)", [] { SELECT(5, 6, 7); }, 1, {W(1), W(5), W(6), W(7)}},
        {"SELECT(o, a, b, c)", [] { SELECT(5, 6, 7, 8); }, 1, {W(1), W(5), W(6), W(7), W(8)}},
        {"DESELECT", [] { DESELECT(); }, 1, {W(2)}},
        {"SETSIMPLEPROPERTY", [] { SETSIMPLEPROPERTY(20, 3); }, 2, {W(9), W(20), W(3)}},
        {"SETSTATEPROPERTY", [] { SETSTATEPROPERTY(21, 1); }, 2, {W(9), W(21), W(1)}},
        {"SETUNITPROPERTY", [] { SETUNITPROPERTY(22, -65536); }, 2, {W(9), W(22), L(0xFFFF0000)}},
        {"SETLONGPROPERTY", [] { SETLONGPROPERTY(23, 0x12345678); }, 2, {W(9), W(23), L(0x12345678)}},
        {"SETSTRINGPROPERTY", [] { SETSTRINGPROPERTY(24, U("val")); }, 2, {W(9), W(24), S("val")}},
        {"SETSTRINGPROPERTY(null)", [] { SETSTRINGPROPERTY(24, nullptr); }, 2, {W(9), W(24), S("")}},
        {"GETSIMPLEPROPERTY", [] { GETSIMPLEPROPERTY(84); }, 2, {W(10), W(84)}},
        {"GETLONGPROPERTY", [] { GETLONGPROPERTY(85); }, 2, {W(10), W(85)}},
        {"GETUNITPROPERTY(null)", [] { GETUNITPROPERTY(86, nullptr); }, 2, {W(10), W(86)}},
        {"GETUNITPROPERTY(q)", [&] { GETUNITPROPERTY(86, &qualifier); }, 2, {W(10), W(86), W(3)}},
        {"GETSTRINGPROPERTY", [] { FreeString(GETSTRINGPROPERTY(87)); }, 2, {W(10), W(87)}},
        {"UseStringProperty", [] { UseStringProperty(87, nullptr, nullptr); }, 2, {W(10), W(87)}},
        {"GETWHYPROPERTY(0)", [] { GETWHYPROPERTY(0); }, 2, {W(58)}},
        {"GETWHYPROPERTY(4)", [] { GETWHYPROPERTY(4); }, 2, {W(58), W(4)}},
        {"SETSIMPLEARRAYPROPERTY", [] { SETSIMPLEARRAYPROPERTY(1, 2, 3); }, 2, {W(69), W(1), W(2), W(3)}},
        {"GETSIMPLEARRAYPROPERTY", [] { GETSIMPLEARRAYPROPERTY(1, 2); }, 2, {W(70), W(1), W(2)}},
        {"GETNAMEDPROPERTY", [] { FreeString(GETNAMEDPROPERTY(U("key"))); }, 2, {W(95), S("key")}},
        {"SENDREVERT(0)", [] { SENDREVERT(0); }, 2, {W(65)}},
        {"SENDREVERT(12)", [] { SENDREVERT(12); }, 2, {W(65), W(12)}},
        {"MACROPLAY", [] { MACROPLAY(U("mac")); }, 2, {W(0x8001), S("mac")}},
        {"MACROPURGE", [] { MACROPURGE(U("mac")); }, 2, {W(47), S("mac")}},
        {"set-all",
         [] {
             // The block opens with verb 74, and each call then appends a property and its value.
             // Nothing goes to the host until FINISHSETALLCOMMAND, so two properties make one
             // message.
             CCmdLog* b = STARTSETALLCOMMAND();
             SETSIMPLEPROPERTYINCOMMAND(b, 1, 2);
             SETUNITPROPERTYINCOMMAND(b, 3, -1);
             FINISHSETALLCOMMAND(b);
         },
         2, {W(74), W(1), W(2), W(3), L(0xFFFFFFFF)}},
        {"raw", [] { CCmdLog* b = NEWCOMMAND(2, 16); b->PutWordArgument(4); SENDCOMMAND(b); FREECOMMAND(b); },
         2, {W(16), W(4)}},
    };
    for (const CommandCase& k : cases) {
        // Each case must send exactly one message, so those of the case before are dropped first.
        host.sent.clear();
        k.call();
        ASSERT_EQ(host.sent.size(), 1u) << k.name;
        EXPECT_EQ(host.sent[0].blockType, k.blockType) << k.name;
        EXPECT_EQ(host.sent[0].args, k.args) << k.name;
        EXPECT_TRUE(BlockIsBack()) << k.name;
    }
}

TEST_F(CmdCommandsTest, SuccessIsAnAnswerOfOne) {
    struct Case {
        int16_t answer;
        int16_t expected;
    } answers[] = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}};
    // Only an answer of exactly 1 counts as success: 2 and -1 are non-zero, yet these functions
    // turn them into 0.
    for (const Case& a : answers) {
        host.answer = a.answer;
        EXPECT_EQ(SELECT(5), a.expected) << a.answer;
        EXPECT_EQ(SELECT(5, U("n")), a.expected) << a.answer;
        EXPECT_EQ(SELECT(5, uint16_t(1)), a.expected) << a.answer;
        EXPECT_EQ(SELECT(5, 1, 2), a.expected) << a.answer;
        EXPECT_EQ(SELECT(5, 1, 2, 3), a.expected) << a.answer;
        EXPECT_EQ(SETSIMPLEPROPERTY(1, 2), a.expected) << a.answer;
        EXPECT_EQ(SETSTATEPROPERTY(1, 2), a.expected) << a.answer;
        EXPECT_EQ(SETUNITPROPERTY(1, 2), a.expected) << a.answer;
        EXPECT_EQ(SETLONGPROPERTY(1, 2), a.expected) << a.answer;
        EXPECT_EQ(SETSTRINGPROPERTY(1, U("s")), a.expected) << a.answer;
        // MACROPLAY is the exception and passes 2 and -1 through, so its result can't be read as a
        // plain yes or no.
        EXPECT_EQ(MACROPLAY(U("m")), a.answer) << "the host's answer unchanged";
    }
}

// The getters read position 1 and insist on the right type. A long where a word is expected, a
// word where a long is expected, or an answer at position 0 gives 0.
TEST_F(CmdCommandsTest, WordAndLongGettersReadResponseOne) {
    const uint16_t q = 1;
    struct Case {
        const char* name;
        CCommandDWordData entry;
        uint16_t index;
        std::function<uint32_t()> call;
        uint32_t expected;
    } cases[] = {
        {"simple", {1, 77, 0}, 1, [] { return GETSIMPLEPROPERTY(84); }, 77},
        {"simple from response 0", {1, 77, 0}, 0, [] { return GETSIMPLEPROPERTY(84); }, 0},
        {"simple of a long", {2, 77, 0}, 1, [] { return GETSIMPLEPROPERTY(84); }, 0},
        {"long", {2, 0x5678, 0x1234}, 1, [] { return GETLONGPROPERTY(84); }, 0x12345678},
        {"long of a word", {1, 5, 0}, 1, [] { return GETLONGPROPERTY(84); }, 0},
        {"unit", {2, 0, 0xFFFF}, 1, [&] { return uint32_t(GETUNITPROPERTY(84, &q)); }, 0xFFFF0000},
        {"why", {1, 9, 0}, 1, [] { return GETWHYPROPERTY(0); }, 9},
        {"array", {1, 11, 0}, 1, [] { return GETSIMPLEARRAYPROPERTY(3, 4); }, 11},
    };
    // The two halves are joined as high << 16 | low, so 0x5678 and 0x1234 give 0x12345678.
    for (const Case& k : cases) {
        AnswerWith(k.entry, k.index);
        EXPECT_EQ(k.call(), k.expected) << k.name;
    }
    // Low half 0 and high half 0xFFFF make 0xFFFF0000, which is -65536 as a signed unit.
    AnswerWith(CCommandDWordData{2, 0, 0xFFFF}, 1);
    EXPECT_EQ(GETUNITPROPERTY(84, nullptr), -65536);
    // The same pooled block is used again, so the 0 also shows that the previous answer was
    // cleared from it.
    host.respond = nullptr;
    EXPECT_EQ(GETSIMPLEPROPERTY(84), 0) << "absent";
    EXPECT_EQ(GETUNITPROPERTY(84, nullptr), 0) << "absent";
}

// A property's text is read from response 1, a named property's from response 0. Absent text, text
// at the wrong position and an item whose length runs past its data (9 claimed, 2 there) all give
// an empty string, so callers needn't test for null.
TEST_F(CmdCommandsTest, StringGettersReturnANewCopy) {
    struct Case {
        const char* name;
        std::vector<uint8_t> item;  // empty: no response at all
        uint16_t index;
        bool named;
        const char* expected;
    } cases[] = {
        {"property", {3, 0, 5, 0, 't', 'e', 'x', 't', 0, 0}, 1, false, "text"},
        {"property, empty", {3, 0, 1, 0, 0, 0}, 1, false, ""},
        {"property at 0 only", {3, 0, 2, 0, 'a', 0}, 0, false, ""},
        {"property, malformed", {3, 0, 9, 0, 'a', 0}, 1, false, ""},
        {"property, absent", {}, 0, false, ""},
        {"named", {3, 0, 2, 0, 'v', 0}, 0, true, "v"},
        {"named, absent", {}, 0, true, ""},
    };
    for (const Case& k : cases) {
        // An empty item stands for a host that gives no response, which is not the same as a
        // string item of length 1 holding only the closing zero.
        if (k.item.empty())
            host.respond = nullptr;
        else
            AnswerWithString(k.item, k.index);
        unsigned char* s = k.named ? GETNAMEDPROPERTY(U("key")) : GETSTRINGPROPERTY(87);
        ASSERT_NE(s, nullptr) << k.name << ": never null";
        EXPECT_EQ(Str(s), k.expected) << k.name;
        QpFreeString(s);  // a copy of its own: the block's memory is the host's
        if (k.named) continue;
        // Without the copy: the same answer, handed over in place.
        std::string used = "(not used)";
        // The callback captures nothing and gets its target through the void pointer. The starting
        // text shows that it is called even when the property is absent, since it must then be
        // replaced by an empty string.
        UseStringProperty(87, [](void* out, const unsigned char* v) { *static_cast<std::string*>(out) = Str(v); }, &used);
        EXPECT_EQ(used, k.expected) << k.name << ", in place";
        EXPECT_TRUE(BlockIsBack()) << k.name;
    }
}

TEST_F(CmdCommandsTest, EmptySetAllSendsNothingAndSucceeds) {
    CCmdLog* b = STARTSETALLCOMMAND();
    ASSERT_NE(b, nullptr);
    // A block that holds only the verb has nothing to set. It is returned to the pool unsent, and
    // the result is 1 whatever the host would say.
    EXPECT_EQ(FINISHSETALLCOMMAND(b), 1);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(BlockIsBack());

    // With one pair in the block the message does go out, and the result now depends on the host's
    // answer.
    host.answer = 0;
    b = STARTSETALLCOMMAND();
    SETSIMPLEPROPERTYINCOMMAND(b, 1, 2);
    EXPECT_EQ(FINISHSETALLCOMMAND(b), 0) << "the host's answer";
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(FINISHSETALLCOMMAND(nullptr), 0);
}

// A property number without its value would shift the rest of the list, so the host would take
// values for property numbers. When the value can't be added, the property before it has to go as
// well.
TEST_F(CmdCommandsTest, HalfAppendedPairIsTakenBack) {
    CCmdLog* b = STARTSETALLCOMMAND();
    // The verb and four pairs fill positions 0 to 8. Property 50 then takes position 9, the last
    // cache entry, and its value at position 10 is the first to need a larger index.
    for (uint16_t p = 1; p <= 4; ++p) SETSIMPLEPROPERTYINCOMMAND(b, p, p);  // 9 arguments
    host.FailNewAt(1);  // the value would be argument 10: the index can't grow
    SETSIMPLEPROPERTYINCOMMAND(b, 50, 60);
    EXPECT_EQ(b->cArgumentFork.cForkCount, 9);
    // Lowering the count isn't enough: the entry type must return to 0 too, or position 9 would
    // still look like a cached word.
    EXPECT_EQ(b->cArgumentFork.cCache[9].cDataType, 0);
    // The next pair takes positions 9 and 10. The failure was for one request only, so this time
    // the index grows and the long goes in as an item.
    SETUNITPROPERTYINCOMMAND(b, 70, 80);
    FINISHSETALLCOMMAND(b);
    ASSERT_EQ(host.sent.size(), 1u);
    EXPECT_EQ(host.sent[0].args,
              (Args{W(74), W(1), W(1), W(2), W(2), W(3), W(3), W(4), W(4), W(70), L(80)}));
}

// An incomplete block must not reach the host. When the text can't be added, the command gives up,
// returns its block and reports 0, or an empty string from the getter.
TEST_F(CmdCommandsTest, ArgumentThatCannotGoInStopsTheCommand) {
    // 70,000 characters can't be described by a 16-bit length, so the put fails without memory
    // running short.
    const std::string huge(70000, 'z');
    EXPECT_EQ(SETSTRINGPROPERTY(1, U(huge.c_str())), 0);
    EXPECT_EQ(SELECT(5, U(huge.c_str())), 0);
    EXPECT_EQ(MACROPLAY(U(huge.c_str())), 0);
    unsigned char* s = GETNAMEDPROPERTY(U(huge.c_str()));
    EXPECT_EQ(Str(s), "");
    QpFreeString(s);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(BlockIsBack());
}

// Calls with their "refused" result as a number (strings: 1 when "" came back).
const std::vector<std::pair<const char*, std::function<int32_t()>>>& RefusedCalls() {
    // Static, because the table keeps the lambdas for the whole run and one of them takes the
    // address of this value. A static also needs no capture.
    static const uint16_t q = 1;
    // Built on the first call and shared by the two tests below. Each entry must give 0 when its
    // command is refused, and calls without a result return a plain 0.
    static const std::vector<std::pair<const char*, std::function<int32_t()>>> calls = {
        {"SELECT", [] { return int32_t(SELECT(5, U("n"))); }},
        {"SELECT(a,b)", [] { return int32_t(SELECT(5, 1, 2)); }},
        {"DESELECT", [] { DESELECT(); return int32_t(0); }},
        {"SETSIMPLEPROPERTY", [] { return int32_t(SETSIMPLEPROPERTY(1, 2)); }},
        {"SETUNITPROPERTY", [] { return int32_t(SETUNITPROPERTY(1, 2)); }},
        {"SETSTRINGPROPERTY", [] { return int32_t(SETSTRINGPROPERTY(1, U("s"))); }},
        {"GETSIMPLEPROPERTY", [] { return int32_t(GETSIMPLEPROPERTY(1)); }},
        {"GETLONGPROPERTY", [] { return int32_t(GETLONGPROPERTY(1)); }},
        {"GETUNITPROPERTY", [] { return GETUNITPROPERTY(1, &q); }},
        {"GETWHYPROPERTY", [] { return int32_t(GETWHYPROPERTY(1)); }},
        {"GETSIMPLEARRAYPROPERTY", [] { return int32_t(GETSIMPLEARRAYPROPERTY(1, 2)); }},
        {"SETSIMPLEARRAYPROPERTY", [] { SETSIMPLEARRAYPROPERTY(1, 2, 3); return int32_t(0); }},
        {"SENDREVERT", [] { SENDREVERT(1); return int32_t(0); }},
        {"MACROPLAY", [] { return int32_t(MACROPLAY(U("m"))); }},
        {"MACROPURGE", [] { MACROPURGE(U("m")); return int32_t(0); }},
        {"GETSTRINGPROPERTY",
         [] {
             unsigned char* s = GETSTRINGPROPERTY(1);
             // An empty string that isn't null counts as 0; null or any text gives 1 and fails the
             // check.
             int32_t empty = s && !*s ? 0 : 1;
             QpFreeString(s);
             return empty;
         }},
        {"UseStringProperty",
         [] {
             // Starts at 1, so a callback that is never called shows up as a failure.
             int32_t empty = 1;
             UseStringProperty(
                 1, [](void* out, const unsigned char* v) { *static_cast<int32_t*>(out) = v && !*v ? 0 : 1; }, &empty);
             return empty;
         }},
        {"GETNAMEDPROPERTY",
         [] {
             unsigned char* s = GETNAMEDPROPERTY(U("k"));
             int32_t empty = s && !*s ? 0 : 1;
             QpFreeString(s);
             return empty;
         }},
        {"set-all",
         [] {
             // When no block can be had, b is null here, and the two appending calls and the
             // finishing call must all cope with that; the finish then returns 0.
             CCmdLog* b = STARTSETALLCOMMAND();
             SETSIMPLEPROPERTYINCOMMAND(b, 1, 2);
             SETUNITPROPERTYINCOMMAND(b, 1, 2);
             return int32_t(FINISHSETALLCOMMAND(b));
         }},
        {"NEWCOMMAND", [] { return int32_t(NEWCOMMAND(2, 9) != nullptr); }},
    };
    return calls;
}

TEST_F(CmdCommandsTest, WithoutABlockNothingIsSent) {
    // The host stands ready with a 5 at position 1, so a word getter that did reach it would
    // return 5 instead of 0.
    AnswerWith(CCommandDWordData{1, 5, 0}, 1);
    for (const auto& call : RefusedCalls()) {
        // The next allocation fails, and since the pool is still empty, that is the one for the
        // command's block. It is set again for each call because one failure is used up each time.
        W16_FailAllocationAfter(1);  // the block of an empty pool
        EXPECT_EQ(call.second(), 0) << call.first;
        // Switched off so that a failure left over from one call can't reach the checks that
        // follow.
        W16_FailAllocationAfter(0);
    }
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(CmdCommandsTest, WithoutACommandBufferNothingIsSent) {
    AnswerWith(CCommandDWordData{1, 5, 0}, 1);
    // The commands find their blocks through this global, so with null there they have to give up
    // before using it.
    BBCMDBUFF = nullptr;
    for (const auto& call : RefusedCalls()) EXPECT_EQ(call.second(), 0) << call.first;
    // The lower-level calls accept the null that NEWCOMMAND returns in this state: sending it
    // gives 0 and freeing it does nothing.
    EXPECT_EQ(SENDCOMMAND(nullptr), 0);
    FREECOMMAND(nullptr);
    // Put back so that the fixture finds its buffer again when the test ends.
    BBCMDBUFF = host.Buffer();
    EXPECT_TRUE(host.sent.empty());
}

}  // namespace
