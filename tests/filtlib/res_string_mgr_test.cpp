/*
 * Checks that string resources are looked up by id in the module named by the global
 * HINSTANCE_LIB. The fixture registers a small table, points the global at it for one test, and
 * then puts everything back. The tests cover a full read, a cut one, and the cases that give
 * nothing.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "filtlib/instance.h"
#include "filtlib/res_string_mgr.h"

namespace {

const W16StringEntry kStrings[] = {
    {600, "qpd4wp.ini"},
    {601, ""},
};

class ResStringMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        module = W16_RegisterModule(&kStrings);
        ASSERT_NE(module, 0);
        W16_RegisterStrings(module, kStrings, 2);
        // The global is shared by the whole test program, so the old value is kept for TearDown.
        saved = HINSTANCE_LIB;
        HINSTANCE_LIB = module;
    }
    void TearDown() override {
        // Restored first, so that the global never names a module already unregistered.
        HINSTANCE_LIB = saved;
        W16_UnregisterModule(module);
    }
    HINSTANCE module = 0;
    HINSTANCE saved = 0;
    CResStringMgr mgr{nullptr};
    unsigned char buffer[32];
};

TEST_F(ResStringMgrTest, LoadsFromTheLibraryInstance) {
    EXPECT_EQ(mgr.GetMessage(600, buffer, sizeof buffer), 10);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "qpd4wp.ini");
}

TEST_F(ResStringMgrTest, CutsToTheBuffer) {
    // Six bytes hold five characters and the terminator; the return value leaves the terminator
    // out.
    EXPECT_EQ(mgr.GetMessage(600, buffer, 6), 5);
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "qpd4w");
}

TEST_F(ResStringMgrTest, MissingOrEmptyGivesZeroAndEmpty) {
    // Id 601 is registered with empty text and 9999 is not registered, yet the caller sees the
    // same result.
    for (uint16_t id : {uint16_t(601), uint16_t(9999)}) {
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(mgr.GetMessage(id, buffer, sizeof buffer), 0) << id;
        EXPECT_EQ(buffer[0], 0) << id;
    }
    EXPECT_EQ(mgr.GetMessage(600, nullptr, 10), 0);
    buffer[0] = 'x';
    EXPECT_EQ(mgr.GetMessage(600, buffer, 0), 0);
    EXPECT_EQ(buffer[0], 'x');
}

TEST(ResStringMgrOther, AnotherInstanceDoesNotSeeTheStrings) {
    HINSTANCE saved = HINSTANCE_LIB;
    HINSTANCE_LIB = 0;
    unsigned char buffer[8] = "junk";
    EXPECT_EQ(CResStringMgr().GetMessage(600, buffer, sizeof buffer), 0);
    EXPECT_EQ(buffer[0], 0);
    HINSTANCE_LIB = saved;
}

}  // namespace
