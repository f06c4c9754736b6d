// The host's decoder against command blocks written byte by byte.
#include "host/codec/cmd_decoder.h"

#include <gtest/gtest.h>

#include "tests/host/hand_block.h"

namespace {

using qphost::Command;
using qphost::Value;
using qptest::ForkBytes;
using qptest::HandBlock;
using qptest::L;
using qptest::None;
using qptest::W;

struct DecodeCase {
    const char* name;
    uint16_t blockType;
    ForkBytes fork;
    uint16_t verb;
    std::vector<Value> args;
};

std::vector<CCommandDWordData> Words(uint16_t first, int n) {
    std::vector<CCommandDWordData> out;
    for (int i = 0; i < n; ++i) out.push_back(W(static_cast<uint16_t>(first + i)));
    return out;
}

std::vector<Value> WordValues(uint16_t first, int n) {
    std::vector<Value> out;
    for (int i = 0; i < n; ++i) out.push_back(Value::Word(static_cast<uint16_t>(first + i)));
    return out;
}

const std::vector<DecodeCase>& Cases() {
    static const std::vector<DecodeCase> cases = [] {
        std::vector<DecodeCase> v;
        // Ten words: all in the cache, no item data, no index.
        v.push_back({"ten words", 2, ForkBytes{10, Words(100, 10), {}, {}}, 100, WordValues(101, 9)});
        // As many entries as the string blocks below: decoded into again,
        // nothing of their strings may stay.
        v.push_back({"three words", 2, ForkBytes{3, Words(7, 3), {}, {}}, 7, WordValues(8, 2)});
        // A word, then a long in the cache after it.
        v.push_back({"word then long", 2, ForkBytes{3, {W(5), W(6), L(0x00010002)}, {}, {}}, 5,
                     {Value::Word(6), Value::Long(0x00010002)}});
        {
            // The eleventh word is a 4-byte item at offset 0, index entry 10.
            ForkBytes f{11, Words(100, 10), {0x01, 0x00, 0x6E, 0x00}, {}};
            f.index.assign(22, 0xEE);
            f.index[20] = 0x00;
            f.index[21] = 0x00;
            f.forkSize = 32;
            v.push_back({"eleven words", 2, f, 100, WordValues(101, 10)});
        }
        // SELECT with a name: verb and object in the cache, the name as item
        // 0 with index entry 2; cache entry 2 has type 0.
        v.push_back({"select by name", 1,
                     ForkBytes{3, {W(1), W(18), None()},
                               {0x03, 0x00, 0x04, 0x00, 'A', 'b', 'c', 0x00},
                               {0xEE, 0xEE, 0xEE, 0xEE, 0x00, 0x00}},
                     1, {Value::Word(18), Value::String("Abc")}});
        // Four characters take ten bytes (one pad byte); a second string
        // follows at offset 10.
        v.push_back({"four characters then three", 2,
                     ForkBytes{3, {W(16)},
                               {0x03, 0x00, 0x05, 0x00, 'w', 'x', 'y', 'z', 0x00, 0x00,
                                0x03, 0x00, 0x04, 0x00, 'a', 'b', 'c', 0x00},
                               {0xEE, 0xEE, 0x00, 0x00, 0x0A, 0x00}},
                     16, {Value::String("wxyz"), Value::String("abc")}});
        // Longs: in the cache (low half first) and as a 6-byte item.
        {
            ForkBytes f{11, Words(9, 9), {0x02, 0x00, 0x34, 0x12, 0x78, 0x56}, {}};
            f.cache.push_back(L(0xCAFEBABE));
            f.index.assign(22, 0);
            std::vector<Value> args = WordValues(10, 8);
            args.push_back(Value::Long(0xCAFEBABE));
            args.push_back(Value::Long(0x56781234));
            v.push_back({"longs", 2, f, 9, args});
        }
        // An embedded NUL counts by the length, not by the terminator.
        v.push_back({"string with a NUL", 2,
                     ForkBytes{2, {W(5)}, {0x03, 0x00, 0x03, 0x00, 'A', 0x00, 0x00, 0x00},
                               {0xEE, 0xEE, 0x00, 0x00}},
                     5, {Value::String(std::string("A\0", 2))}});
        // The empty string: length 1, one 0 byte, a pad byte.
        v.push_back({"empty string", 2,
                     ForkBytes{2, {W(16)}, {0x03, 0x00, 0x01, 0x00, 0x00, 0x00}, {0xEE, 0xEE, 0x00, 0x00}},
                     16, {Value::String("")}});
        return v;
    }();
    return cases;
}

void ExpectDecoded(const Command& cmd, const DecodeCase& c) {
    EXPECT_EQ(cmd.blockType, c.blockType);
    EXPECT_EQ(cmd.verb, c.verb);
    ASSERT_EQ(cmd.args.size(), c.args.size());
    for (size_t i = 0; i < c.args.size(); ++i) {
        EXPECT_EQ(cmd.args[i].type, c.args[i].type) << "argument " << i;
        EXPECT_EQ(cmd.args[i].number, c.args[i].number) << "argument " << i;
        EXPECT_EQ(cmd.args[i].text, c.args[i].text) << "argument " << i;
    }
}

TEST(CmdDecoder, ReadsHandWrittenBlocks) {
    for (const DecodeCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        qphost::HostMemory memory;
        HandBlock block(c.blockType, c.fork, &memory);
        Command cmd;
        std::string reason;
        ASSERT_TRUE(qphost::DecodeCommand(*block.get(), memory, &cmd, &reason)) << reason;
        ExpectDecoded(cmd, c);
    }
}

// The executor decodes every block into the same Command: nothing of the
// block before (more arguments, a longer string, a string where a word now
// is, the partial arguments of a refused block) may show in the next one.
TEST(CmdDecoder, ACommandDecodedIntoAgainHoldsOnlyTheNewBlock) {
    qphost::HostMemory memory;
    // Entry 1 is a string, entry 2 cuts short: refused after one argument.
    HandBlock refused(2,
                      ForkBytes{3, {W(16)}, {0x03, 0x00, 0x04, 0x00, 'q', 'r', 's', 0x00, 0x01, 0x00},
                                {0xEE, 0xEE, 0x00, 0x00, 0x08, 0x00}},
                      &memory);
    for (const DecodeCase& before : Cases()) {
        for (const DecodeCase& after : Cases()) {
            SCOPED_TRACE(std::string(before.name) + " then " + after.name);
            HandBlock first(before.blockType, before.fork, &memory);
            HandBlock second(after.blockType, after.fork, &memory);
            Command cmd;
            std::string reason;
            ASSERT_TRUE(qphost::DecodeCommand(*first.get(), memory, &cmd, &reason)) << reason;
            ASSERT_TRUE(qphost::DecodeCommand(*second.get(), memory, &cmd, &reason)) << reason;
            ExpectDecoded(cmd, after);
            EXPECT_FALSE(qphost::DecodeCommand(*refused.get(), memory, &cmd, &reason));
            ASSERT_TRUE(qphost::DecodeCommand(*second.get(), memory, &cmd, &reason)) << reason;
            ExpectDecoded(cmd, after);
        }
    }
}

struct MalformedCase {
    const char* name;
    ForkBytes fork;
    const char* reason;  // a part of the reason given
};

TEST(CmdDecoder, RefusesMalformedBlocks) {
    const std::vector<uint8_t> abc = {0x03, 0x00, 0x04, 0x00, 'a', 'b', 'c', 0x00};
    const std::vector<uint8_t> index1 = {0xEE, 0xEE, 0x00, 0x00};
    std::vector<MalformedCase> cases = {
        {"no entries", ForkBytes{0, {}, {}, {}}, "no verb"},
        {"verb is a string", ForkBytes{1, {}, abc, {0x00, 0x00}}, "verb is not a word"},
        {"verb is a long", ForkBytes{1, {L(1)}, {}, {}}, "verb is not a word"},
        {"string cut short by the data size", ForkBytes{2, {W(16)}, abc, index1, 8, 6}, "runs past"},
        {"string without its 0", ForkBytes{2, {W(16)}, {0x03, 0x00, 0x04, 0x00, 'a', 'b', 'c', 'd'}, index1},
         "terminating"},
        {"string length 0", ForkBytes{2, {W(16)}, {0x03, 0x00, 0x00, 0x00}, index1}, "length 0"},
        {"word item cut short", ForkBytes{2, {W(9)}, {0x01, 0x00, 0x05}, index1}, "runs past"},
        {"long item cut short", ForkBytes{2, {W(9)}, {0x02, 0x00, 0x05, 0x00}, index1}, "runs past"},
        {"offset beyond the data", ForkBytes{2, {W(16)}, abc, {0xEE, 0xEE, 0x08, 0x00}}, "beyond data size"},
        {"index entry beyond the index size", ForkBytes{3, {W(16)}, abc, index1}, "no index entry"},
        {"index size larger than claimed", ForkBytes{2, {W(16)}, abc, index1, qptest::kAuto, qptest::kAuto, 1},
         "no index entry"},
        {"no index at all", ForkBytes{2, {W(16)}, abc, {}}, "no index entry"},
        {"data size above fork size", ForkBytes{2, {W(16)}, abc, index1, 4, 8}, "above fork size"},
        {"string in the cache", ForkBytes{2, {W(16), CCommandDWordData{3, 0, 0}}, {}, {}}, "cache entry"},
        {"unknown item type", ForkBytes{2, {W(16)}, {0x07, 0x00, 0x00, 0x00}, index1}, "type 7"},
    };
    for (const MalformedCase& c : cases) {
        SCOPED_TRACE(c.name);
        qphost::HostMemory memory;
        HandBlock block(2, c.fork, &memory);
        Command cmd;
        std::string reason;
        EXPECT_FALSE(qphost::DecodeCommand(*block.get(), memory, &cmd, &reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

}  // namespace
