/*
 * Checks a set of C-style helpers for bounded copying, tokenising, number conversion, comparison
 * and rounding. The larger tests are tables of cases run through one loop, with the failing input
 * printed beside the mismatch. Copy tests fill the target with 'x' first, so a byte written too
 * far, or a missing terminator, shows up. The U and S casts bridge the helpers' unsigned char
 * strings and ordinary literals.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "filtlib/lib_helpers.h"

namespace {

const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
const char* S(const unsigned char* s) { return reinterpret_cast<const char*>(s); }

TEST(LibStrncpy, KeepsItsContract) {
    struct Case {
        const char* src;
        uint16_t count;
        std::vector<unsigned char> expected;  // the first count + 1 bytes of an 'x'-filled buffer
    } cases[] = {
        {"abc", 6, {'a', 'b', 'c', 0, 0, 0, 'x'}},  // shorter: zero-filled to count
        {"abc", 3, {'a', 'b', 'c', 'x'}},           // as long as count: no terminator
        {"abcdef", 3, {'a', 'b', 'c', 'x'}},        // longer: cut, no terminator
        {"", 2, {0, 0, 'x'}},
        {"abc", 0, {'x'}},
    };
    for (const Case& k : cases) {
        unsigned char dst[16];
        std::memset(dst, 'x', sizeof dst);
        EXPECT_EQ(LIBstrncpy(dst, U(k.src), k.count), dst);
        // Comparing count + 1 bytes takes in the first byte past the limit: for "abc" with count 6
        // that is three letters, three zeros and an untouched 'x'. The count must stay below 16 to
        // fit dst.
        EXPECT_EQ(std::vector<unsigned char>(dst, dst + k.count + 1), k.expected)
            << k.src << " " << k.count;
    }
}

TEST(LibStrbcpy, AlwaysTerminatesWithinSize) {
    struct Case {
        const char* src;
        uint16_t size;
        const char* expected;
    } cases[] = {
        {"abc", 8, "abc"}, {"abc", 4, "abc"}, {"abcd", 4, "abc"}, {"abc", 1, ""}, {"", 5, ""},
    };
    // The size includes the terminator, so "abcd" with size 4 keeps "abc" and a zero, and size 1
    // leaves room for the zero alone.
    for (const Case& k : cases) {
        unsigned char dst[16];
        std::memset(dst, 'x', sizeof dst);
        LIBstrbcpy(dst, U(k.src), k.size);
        EXPECT_STREQ(S(dst), k.expected) << k.src << " " << k.size;
        EXPECT_EQ(dst[k.size], 'x') << "wrote past size";
    }
    unsigned char dst[2] = {'x', 'x'};
    // With size 0 there is no room even for a terminator, so nothing may be written.
    LIBstrbcpy(dst, U("abc"), 0);
    EXPECT_EQ(dst[0], 'x');
    // A null source counts as an empty string, and the target is still terminated.
    LIBstrbcpy(dst, nullptr, 2);
    EXPECT_EQ(dst[0], 0);
}

TEST(LibStrtok, SplitsInPlaceAndGoesOn) {
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    } cases[] = {
        {"a,b,,c", ",", {"a", "b", "c"}},
        {"  lead and  trail  ", " ", {"lead", "and", "trail"}},
        {"one;two three", "; ", {"one", "two", "three"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {"whole", ",", {"whole"}},
    };
    for (const Case& k : cases) {
        // Splitting writes into the text, so each case works on a writable copy; the + 1 brings
        // the terminator along.
        std::vector<unsigned char> text(k.text, k.text + std::strlen(k.text) + 1);
        std::vector<std::string> got;
        unsigned char* token = LIBstrtok(text.data(), U(k.delimiters));
        // The guard stops the loop if the end is never reported; no case has more than three
        // tokens.
        for (int guard = 0; token && guard < 20; ++guard) {
            got.push_back(S(token));
            // Null means go on with the same text, from a position that LIBstrtok itself keeps
            // between calls.
            token = LIBstrtok(nullptr, U(k.delimiters));
        }
        EXPECT_EQ(got, k.tokens) << k.text;
        EXPECT_EQ(LIBstrtok(nullptr, U(k.delimiters)), nullptr) << "stays at the end";
    }
}

TEST(LibStrtok, TokenIsEndedInPlace) {
    unsigned char text[] = "ab cd";
    EXPECT_EQ(LIBstrtok(text, U(" ")), text);
    // The space at index 2 became the terminator of "ab". The next token starts at index 3, and
    // both results point into the caller's buffer.
    EXPECT_EQ(text[2], 0);
    EXPECT_EQ(LIBstrtok(nullptr, U(" ")), text + 3);
}

TEST(LibStrToNumber, SignedAndUnsigned16) {
    struct Case {
        const char* text;
        int16_t signedValue;
        uint16_t unsignedValue;
    } cases[] = {
        {"0", 0, 0},
        {"123", 123, 123},
        {"  \t42", 42, 42},
        {"-17", -17, 65519},
        {"+17", 17, 17},
        {"12ab", 12, 12},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {"- 5", 0, 0},         // the digits must follow the sign
        {"32767", 32767, 32767},
        {"32768", -32768, 32768},
        {"-32768", -32768, 32768},
        {"65535", -1, 65535},
        {"65536", 0, 0},       // wraps to 16 bits
        {"70000", 4464, 4464},
        {"\n5", 0, 0},         // only spaces and tabs are skipped
    };
    // Both functions keep the low 16 bits and differ only in how they read them: 65535 is -1 when
    // signed, -17 is 65536 - 17 = 65519 when unsigned, and 70000 leaves 70000 - 65536 = 4464 in
    // both.
    for (const Case& k : cases) {
        EXPECT_EQ(LIBstrtoss(U(k.text)), k.signedValue) << k.text;
        EXPECT_EQ(LIBstrtous(U(k.text)), k.unsignedValue) << k.text;
    }
    EXPECT_EQ(LIBstrtoss(nullptr), 0);
}

// The value -32768 is the edge case: its positive counterpart does not fit in 16 bits, so it can't
// simply be negated as an int16_t.
TEST(LibSstostr, Decimal) {
    struct Case {
        int16_t value;
        const char* text;
    } cases[] = {
        {0, "0"}, {7, "7"}, {-7, "-7"}, {1234, "1234"}, {32767, "32767"}, {-32768, "-32768"},
    };
    for (const Case& k : cases) {
        // The longest result, "-32768", needs seven bytes with its terminator.
        unsigned char buffer[8];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LIBsstostr(k.value, buffer), buffer);
        EXPECT_STREQ(S(buffer), k.text) << k.value;
    }
}

TEST(LibStrings, CopyCatLengthCompare) {
    unsigned char buffer[16];
    EXPECT_EQ(LIBstrcpy(buffer, U("ab")), buffer);
    EXPECT_EQ(LIBstrcat(buffer, U("cd")), buffer);
    EXPECT_STREQ(S(buffer), "abcd");
    EXPECT_EQ(LIBstrlen(buffer), 4);
    EXPECT_EQ(LIBstrlen(nullptr), 0);
    EXPECT_EQ(LIBstrcmp(U("abc"), U("abc")), 0);
    // Only the sign of the result is relied on, not its size.
    EXPECT_LT(LIBstrcmp(U("abc"), U("abd")), 0);
    EXPECT_NE(LIBstrcmp(U("abc"), U("ABC")), 0);
    EXPECT_EQ(LIBstrcmpi(U("abc"), U("ABC")), 0);
    EXPECT_NE(LIBstrcmpi(U("abc"), U("abd")), 0);

    unsigned char bytes[4] = {1, 2, 3, 4};
    // The 9 is a marker: copying three bytes must leave the fourth alone.
    unsigned char out[4] = {0, 0, 0, 9};
    EXPECT_EQ(LIBmemcpy(out, bytes, 3), out);
    EXPECT_EQ(std::memcmp(out, "\x01\x02\x03\x09", 4), 0);
}

TEST(LibFloor, RoundsDown) {
    EXPECT_EQ(LIBfloor(2.7), 2.0);
    // Rounding goes towards negative infinity; cutting off the fraction would give -2.
    EXPECT_EQ(LIBfloor(-2.2), -3.0);
    EXPECT_EQ(LIBfloor(5.0), 5.0);
}

}  // namespace
