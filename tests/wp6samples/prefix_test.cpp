// Hand-built 6.0 files: the prefix is refused with 2 for a wrong
// signature, file type, major version or document-area offset, and with
// 0x0d after message 405 for a key; an index whose count is 0 or whose
// packet lies past the end still imports the document area.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/common/temp_dir.h"
#include "tests/wp6samples/wp6_samples.h"

namespace {

void PutWord(std::string* s, size_t at, uint16_t v) {
    (*s)[at] = static_cast<char>(v & 0xFF);
    (*s)[at + 1] = static_cast<char>(v >> 8);
}
void PutDword(std::string* s, size_t at, uint32_t v) {
    PutWord(s, at, static_cast<uint16_t>(v & 0xFFFF));
    PutWord(s, at + 2, static_cast<uint16_t>(v >> 16));
}

// Prefix, an index header with `entries` (the header counted) and, when
// there are more, one entry of a type-8 packet of `packetSize` at
// `packetOffset`; then the document area "Hi" and a hard return.
std::string File(uint16_t entries = 1, uint32_t packetOffset = 0, uint32_t packetSize = 0) {
    std::string f(16, '\0');
    f[0] = '\xFF';
    f[1] = 'W';
    f[2] = 'P';
    f[3] = 'C';
    f[8] = 1;
    f[9] = 10;
    f[10] = 2;
    std::string index(14, '\0');
    index[0] = 2;
    PutWord(&index, 2, entries);
    f += index;
    if (entries > 1) {
        std::string entry(14, '\0');
        entry[0] = 2;
        entry[1] = 8;
        PutWord(&entry, 2, 1);
        PutDword(&entry, 6, packetSize);
        PutDword(&entry, 10, packetOffset);
        f += entry;
    }
    PutDword(&f, 4, static_cast<uint32_t>(f.size()));
    return f + "Hi\xCC";
}

struct PrefixCase {
    const char* what;
    size_t at;        // the byte changed
    uint8_t value;    // its new value
    int16_t code;     // IsMyFile's result
    bool message;     // message 405 shown
};

TEST(Wp6Prefix, WrongPrefixesAreRefusedAndAKeyWithMessage405) {
    // clang-format off
    const PrefixCase cases[] = {
        {"signature",                   1,  'X', 2,    false},
        {"file type 11",                9,  11,  2,    false},
        {"major version 0 (5.x)",       10, 0,   2,    false},
        {"major version 3",             10, 3,   2,    false},
        {"document area before 16",     4,  8,   2,    false},
        {"document area past the end",  5,  1,   2,    false},
        {"key, low byte",               12, 1,   0x0d, true},
        {"key, high byte",              13, 0x80, 0x0d, true},
    };
    // clang-format on
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE(c.what);
        qptest::TempDir dir;
        std::string bytes = File();
        bytes[c.at] = static_cast<char>(c.value);
        const std::string path = dir.file("prefix.wpd");
        ASSERT_TRUE(wp6samples::WriteFile(path, bytes));
        const qptest::HostImport r = wp6samples::ImportWp6(path, dir.path());
        EXPECT_EQ(wp6samples::RoadFault(r.result), "");
        EXPECT_FALSE(r.result.success);
        EXPECT_EQ(r.result.code, c.code);
        if (c.message)
            EXPECT_EQ(r.result.LastMessage(), "Encrypted WordPerfect 6.0 file is not supported.");
        else
            EXPECT_TRUE(r.result.messages.empty()) << r.result.LastMessage();
    }
}

struct IndexCase {
    const char* what;
    uint16_t entries;
    uint32_t offset, size;
};

TEST(Wp6Prefix, AnIndexThatHoldsNothingUsableStillImportsTheText) {
    // clang-format off
    const IndexCase cases[] = {
        {"header only",                1,  0,          0},
        {"count 0 (no packets)",       0,  0,          0},
        {"a packet past the end",      2,  0x10000,    4},
        {"a packet running past it",   2,  30,         0x7FFFFFFF},
        {"more entries than the file", 40, 0,          0},
    };
    // clang-format on
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.what);
        qptest::TempDir dir;
        const std::string path = dir.file("index.wpd");
        ASSERT_TRUE(wp6samples::WriteFile(path, File(c.entries, c.offset, c.size)));
        const qptest::HostImport r = wp6samples::ImportWp6(path, dir.path());
        EXPECT_EQ(wp6samples::RoadFault(r.result), "");
        EXPECT_TRUE(r.result.success) << r.result.stage << " " << r.result.code;
        EXPECT_NE(r.text.find("Hi"), std::string::npos) << r.text;
    }
}

}  // namespace
