/*
 * Checks the Win16 wsprintf: 16-bit integers unless 'l' is given, flags, width and precision,
 * strings, the 1024-byte output cap and null arguments. Rows of a table go through one of two
 * format helpers, which print a single value and check that the returned count matches the text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "win16/win16.h"

namespace {

// The value is passed as 32 bits even for a plain %d, which lets the rows show that the conversion
// itself cuts it to 16.
std::string format(const char* fmt, int32_t value) {
    // The buffer is larger than the 1024-byte cap, so even output cut at the cap fits.
    char buf[1100];
    int16_t n = wsprintf(buf, fmt, value);
    EXPECT_EQ(n, static_cast<int16_t>(std::strlen(buf))) << fmt;
    return buf;
}

// The type of a row's value picks the overload, so a null in a string row still arrives as a
// pointer for %s and not as a number.
std::string format(const char* fmt, const char* value) {
    char buf[1100];
    int16_t n = wsprintf(buf, fmt, value);
    EXPECT_EQ(n, static_cast<int16_t>(std::strlen(buf))) << fmt;
    return buf;
}

TEST(Wsprintf, IntegerConversions) {
    const struct {
        const char* format;
        // Without 'l' the low 16 bits are used and then read as signed or unsigned: 0x11170 leaves
        // 0x1170, which is 4464, and -1 under %u gives 65535.
        int32_t value;
        const char* expected;
    } rows[] = {
        {"%d", 42, "42"},
        {"%i", -7, "-7"},
        {"%d", 0xFFFF, "-1"},             // 16-bit without 'l'
        {"%d", 0x11170, "4464"},          // high bits dropped
        {"%d", 0x8000, "-32768"},
        {"%u", -1, "65535"},
        {"%ld", -100000, "-100000"},
        {"%li", 70000, "70000"},
        {"%lu", -1, "4294967295"},
        {"%x %%", 255, "ff %"},
        {"%X", 255, "FF"},
        {"%x", -1, "ffff"},
        {"%lX", static_cast<int32_t>(0xDEADBEEFu), "DEADBEEF"},
        {"%lx", 0x12345, "12345"},
        {"%#x", 31, "0x1f"},
        {"%x", 0, "0"},
        {"[%5d]", 42, "[   42]"},
        {"[%-5d]", 42, "[42   ]"},
        {"[%05d]", 42, "[00042]"},
        {"[%05d]", -42, "[-0042]"},
        {"[%-05d]", 42, "[42   ]"},       // '-' wins over '0'
        {"[%04X]", 0xAB, "[00AB]"},
        {"[%.3d]", 7, "[007]"},
        {"[%3c]", 'x', "[  x]"},
        {"%c", 'A', "A"},
        {"%d%%", 100, "100%"},
        {"abc%", 0, "abc"},               // a lone '%' at the end is dropped
        {"%q", 0, "q"},                   // an unknown type prints itself
    };
    for (const auto& r : rows) EXPECT_EQ(format(r.format, r.value), r.expected) << r.format;
}

TEST(Wsprintf, StringConversions) {
    const struct {
        const char* format;
        const char* value;
        const char* expected;
    } rows[] = {
        {"%s", "name", "name"},
        {"%s", nullptr, "(null)"},
        {"[%5s]", "abc", "[  abc]"},
        {"[%-5s]", "abc", "[abc  ]"},
        {"[%.2s]", "abcdef", "[ab]"},
        {"[%s]", "", "[]"},
        {"Can not import range %s.", "A1..B2", "Can not import range A1..B2."},
    };
    for (const auto& r : rows) EXPECT_EQ(format(r.format, r.value), r.expected) << r.format;
}

TEST(Wsprintf, OutputIsCappedAt1024BytesWithTheNul) {
    std::string big(2000, 'x');
    char buf[1100];
    // The filler marks untouched bytes. The text takes bytes 0 to 1022 and the NUL byte 1023, so
    // byte 1024 must still be '#'.
    std::memset(buf, '#', sizeof buf);
    EXPECT_EQ(wsprintf(buf, "%s", big.c_str()), 1023);
    EXPECT_EQ(std::string(buf), big.substr(0, 1023));
    EXPECT_EQ(buf[1024], '#') << "nothing written past the cap";

    EXPECT_EQ(wsprintf(buf, "%99999d", 1), 1023) << "a huge width is cut too";
    // The digit would come after 99998 spaces, so the cut falls in the padding and the last
    // character kept is a space.
    EXPECT_EQ(buf[1022], ' ');
}

TEST(Wsprintf, NullArguments) {
    char buf[4] = "xyz";
    // The old content shows that a null format still writes an empty string, while a null buffer
    // just returns 0.
    EXPECT_EQ(wsprintf(buf, nullptr), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(wsprintf(nullptr, "abc"), 0);
}

}  // namespace
