/*
 * Checks that the string helpers return terminated copies and pass null through, and that an
 * allocation told to fail gives null.
 */
#include <gtest/gtest.h>

#include "filtlib/alloc.h"

namespace {

const unsigned char* U(const char* s) { return reinterpret_cast<const unsigned char*>(s); }
const char* S(const unsigned char* s) { return reinterpret_cast<const char*>(s); }

TEST(Alloc, StrDupCopies) {
    unsigned char* a = QpStrDup(U("abc"));
    unsigned char* e = QpStrDup(U(""));
    EXPECT_STREQ(S(a), "abc");
    // An empty string still gets its own buffer with just the terminator, so null is left to mean
    // null input or a failed allocation.
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(S(e), "");
    EXPECT_EQ(QpStrDup(nullptr), nullptr);
    QpFreeString(a);
    QpFreeString(e);
}

TEST(Alloc, StrDupNTakesExactlyNBytesAndTerminates) {
    unsigned char* p = QpStrDupN(U("abcdef"), 3);
    EXPECT_STREQ(S(p), "abc");
    QpFreeString(p);
    p = QpStrDupN(U("x"), 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[0], 0);
    QpFreeString(p);
    EXPECT_EQ(QpStrDupN(nullptr, 4), nullptr);
}

TEST(Alloc, FailureOnDemandGivesNull) {
    // 1 makes the next allocation fail, and 0 switches this off again.
    W16_FailAllocationAfter(1);
    EXPECT_EQ(QpStrDup(U("abc")), nullptr);
    W16_FailAllocationAfter(1);
    EXPECT_EQ(QpNew<int>(5), nullptr);
    W16_FailAllocationAfter(0);
    int* v = QpNew<int>(5);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(*v, 5);
    delete v;
}

}  // namespace
