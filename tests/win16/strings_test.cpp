#include <gtest/gtest.h>

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <cstring>

#include "win16/win16.h"

namespace {

// Code page 1252 through iconv: the Unicode value of a byte, or 0 when the
// byte is undefined.
uint32_t toUnicode(iconv_t cd, uint8_t byte) {
    char in[1] = {static_cast<char>(byte)};
    uint32_t out = 0;
    char* ip = in;
    char* op = reinterpret_cast<char*>(&out);
    size_t il = 1, ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) return 0;
    return out;
}

// The ANSI case table agrees with Unicode case mapping of code page 1252,
// wherever the mapped letter exists in the code page.
TEST(AnsiCase, MatchesUnicodeMappingOfCodePage1252) {
    iconv_t cd = iconv_open("UCS-4LE", "CP1252");
    locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (cd == reinterpret_cast<iconv_t>(-1) || !loc) {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
        GTEST_SKIP() << "iconv CP1252 or the C.UTF-8 locale is missing";
    }
    uint32_t uni[256];
    for (int b = 0; b < 256; ++b) uni[b] = toUnicode(cd, static_cast<uint8_t>(b));
    auto byteOf = [&](uint32_t u, uint8_t fallback) {
        for (int b = 0; b < 256; ++b) {
            if (uni[b] == u && u != 0) return static_cast<uint8_t>(b);
        }
        return fallback;
    };
    for (int b = 0; b < 256; ++b) {
        const uint8_t c = static_cast<uint8_t>(b);
        uint8_t upper = c, lower = c;
        if (uni[b]) {
            upper = byteOf(towupper_l(uni[b], loc), c);
            lower = byteOf(towlower_l(uni[b], loc), c);
        }
        EXPECT_EQ(W16_AnsiUpper(c), upper) << "byte 0x" << std::hex << b;
        EXPECT_EQ(W16_AnsiLower(c), lower) << "byte 0x" << std::hex << b;
    }
    freelocale(loc);
    iconv_close(cd);
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

TEST(Lstrcmpi, FoldsWithTheAnsiTable) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    } cases[] = {
        {"Quill", "qUILL", 0},
        {"\xE9t\xE9", "\xC9T\xC9", 0},      // été / ÉTÉ
        {"\xFF", "\x9F", 0},                // ÿ / Ÿ
        {"\x9A\x9C\x9E", "\x8A\x8C\x8E", 0},  // š œ ž / Š Œ Ž
        {"\xF7", "\xD7", 1},                // ÷ and × are not letters
        {"\xDF", "SS", 1},                  // ß has no upper case of its own
        {"a", "B", -1},
        {"abc", "ab", 1},
        {"", "", 0},
        {nullptr, "", 0},
        {"\xE0", "z", 1},                   // compared as unsigned bytes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(lstrcmpi(c.a, c.b)), c.expected) << (c.a ? c.a : "(null)") << " vs " << c.b;
        EXPECT_EQ(sign(lstrcmpi(c.b, c.a)), -c.expected) << "reversed: " << c.b;
    }
}

TEST(Lstrcmp, ComparesUnsignedBytesWithCase) {
    EXPECT_EQ(lstrcmp("abc", "abc"), 0);
    EXPECT_LT(lstrcmp("ABC", "abc"), 0);
    EXPECT_GT(lstrcmp("\xE0", "a"), 0);
    EXPECT_LT(lstrcmp("ab", "abc"), 0);
    EXPECT_EQ(lstrcmp(nullptr, ""), 0);
}

TEST(Lstr, CopyConcatLength) {
    char buf[16];
    EXPECT_EQ(lstrcpy(buf, "Quill"), buf);
    EXPECT_EQ(lstrcat(buf, "pad"), buf);
    EXPECT_STREQ(buf, "Quillpad");
    EXPECT_EQ(lstrlen(buf), 8);
    EXPECT_EQ(lstrlen(nullptr), 0);
    lstrcpy(buf, nullptr);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(lstrcpy(nullptr, "x"), nullptr);
}

}  // namespace
