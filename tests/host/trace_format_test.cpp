// The trace line format other tests compare against.
#include "host/codec/trace_format.h"

#include <gtest/gtest.h>

#include "host/model/verb_table.h"

namespace {

using qphost::Value;

// Each case pins part of the line layout: two spaces per depth, so depth 2 indents by four; an L
// after a Long; quotes around a string; and an arrow before the responses, left out when there are
// none.
TEST(TraceFormat, Lines) {
    struct {
        size_t depth;
        uint16_t verb;
        std::vector<Value> args;
        std::vector<Value> responses;
        // An answer of 1 leaves the expected line unmarked, while 0 adds " = 0" at its end, as the
        // two SELECT cases show.
        uint16_t answer;
        const char* line;
    } cases[] = {
        {0, 1, {Value::Word(18), Value::String("Text1")}, {}, 1, "SELECT 18 \"Text1\""},
        {1, 10, {Value::Word(84)}, {Value::Word(84), Value::Word(522)}, 1, "  GETPROP 84 -> 84 522"},
        {2, 9, {Value::Word(30), Value::Long(0xFFFFFFFF)}, {}, 1, "    SETPROP 30 4294967295L"},
        {0, 1, {Value::Word(18), Value::String("Nope")}, {}, 0, "SELECT 18 \"Nope\" = 0"},
        {0, 21, {Value::Word(18)}, {Value::String("Text2")}, 1, "CREATE 18 -> \"Text2\""},
        {0, 152, {Value::Word(1)}, {}, 1, "VERB152 1"},
        {0, 0x8001, {Value::String("m")}, {}, 1, "MACROPLAY \"m\""},
        {0, 2, {}, {}, 1, "DESELECT"},
        {0, 16, {Value::String(std::string("q\"b\\\x01\x7F\xE9 \0", 9))}, {}, 1,
         "TEXT \"q\\\"b\\\\\\x01\\x7F\\xE9 \\x00\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qphost::FormatTraceLine(c.depth, qphost::VerbName(c.verb), c.args, c.responses, c.answer),
                  c.line);
    }
}

// Codes 71 and 0 have no name and come out as VERB with the decimal number, as 152 does above.
// 0x8001 checks that a code far above the others still finds its name.
TEST(TraceFormat, VerbNames) {
    const std::pair<uint16_t, const char*> names[] = {
        {1, "SELECT"},     {2, "DESELECT"},   {9, "SETPROP"},  {10, "GETPROP"},  {16, "TEXT"},
        {21, "CREATE"},    {32, "ENUM"},      {35, "PARA"},    {37, "GOTOEND"},  {47, "MACROPURGE"},
        {48, "TAB"},       {55, "EMBED"},     {58, "WHY"},     {59, "BREAK"},    {61, "FRIB"},
        {62, "CLEAR"},     {64, "HARDSPACE"}, {65, "REVERT"},  {68, "MARK"},     {69, "SETARRAY"},
        {70, "GETARRAY"},  {74, "SETALL"},    {95, "NAMEDPROP"}, {187, "ROOT"}, {0x8001, "MACROPLAY"},
        {71, "VERB71"},    {0, "VERB0"},
    };
    for (const auto& n : names) EXPECT_EQ(qphost::VerbName(n.first), n.second);
}

}  // namespace
