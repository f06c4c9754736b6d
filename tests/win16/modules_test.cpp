/*
 * Checks the module registry: an instance handle is made from an address inside a binary, string
 * tables are attached to it, and strings and the file path are looked up through it. The fixture
 * registers the test executable with two tables and unregisters it afterwards, after which a
 * handle is unknown. Two short tests cover procedure instances and the host window.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win16/win16.h"

namespace {

const W16StringEntry kStrings[] = {
    {1000, "Celsio Import"},
    {1021, "Can not import range. No data in specified cells %s."},
    {7, ""},
};
// A second table on the same instance shows that registering adds to the earlier strings rather
// than replacing them.
const W16StringEntry kMore[] = {{2, "second table"}};

std::string selfPath() {
    char buf[PATH_MAX];
    // readlink does not write a NUL, so the string is built from the returned length; a failure
    // gives an empty string.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

class Module : public ::testing::Test {
protected:
    void SetUp() override {
        h_ = W16_RegisterModule(reinterpret_cast<const void*>(&selfPath));
        ASSERT_NE(h_, 0);
        // The entry counts are passed by hand and must follow the sizes of the two arrays.
        W16_RegisterStrings(h_, kStrings, 3);
        W16_RegisterStrings(h_, kMore, 1);
    }
    void TearDown() override { W16_UnregisterModule(h_); }
    HINSTANCE h_ = 0;
};

TEST_F(Module, LoadString) {
    const struct {
        UINT id;
        int16_t size;
        const char* expected;
    } rows[] = {
        {1000, 64, "Celsio Import"},
        {1000, 7, "Celsio"},  // at most size-1 bytes and a NUL
        {1000, 1, ""},
        {2, 64, "second table"},
        {7, 64, ""},
        {999, 64, ""},        // missing id
    };
    for (const auto& r : rows) {
        char buf[80];
        // The filler makes a stray write visible. With size 7, "Celsio" and its NUL take bytes 0
        // to 6, and byte 7 must still be 'x'.
        std::memset(buf, 'x', sizeof buf);
        int16_t n = LoadString(h_, r.id, buf, r.size);
        EXPECT_STREQ(buf, r.expected) << r.id;
        EXPECT_EQ(n, static_cast<int16_t>(std::strlen(r.expected))) << r.id;
        EXPECT_EQ(buf[r.size], 'x') << "nothing written past the buffer";
    }
}

TEST_F(Module, UnknownInstanceHasNoStrings) {
    char buf[16] = "junk";
    // This address lies in the same executable as the fixture's, yet id 1000 is not found: strings
    // belong to the instance, not to the binary.
    HINSTANCE other = W16_RegisterModule(&kStrings);
    EXPECT_EQ(LoadString(other, 1000, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    W16_UnregisterModule(other);
    std::strcpy(buf, "junk");
    EXPECT_EQ(LoadString(other, 1000, buf, sizeof buf), 0) << "unregistered";
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(LoadString(h_, 1000, nullptr, 16), 0);
}

TEST_F(Module, GetModuleFileName) {
    const std::string exe = selfPath();
    ASSERT_FALSE(exe.empty());
    char buf[PATH_MAX];
    EXPECT_EQ(GetModuleFileName(0, buf, sizeof buf), static_cast<int16_t>(exe.size()));
    EXPECT_EQ(std::string(buf), exe);
    EXPECT_EQ(GetModuleFileName(h_, buf, sizeof buf), static_cast<int16_t>(exe.size()));
    EXPECT_EQ(std::string(buf), exe) << "an address in the executable";

    // The address of a library function makes this instance stand for the shared library instead
    // of the executable.
    HINSTANCE lib = W16_RegisterModule(reinterpret_cast<const void*>(&lstrlen));
    char real[PATH_MAX];
    ASSERT_NE(realpath(QP_LIB_DIR "/libwin16.so", real), nullptr);
    GetModuleFileName(lib, buf, sizeof buf);
    char got[PATH_MAX];
    // Both paths are resolved before comparing, since the loader may have reached the library
    // through links or a differently spelled path.
    ASSERT_NE(realpath(buf, got), nullptr) << buf;
    EXPECT_STREQ(got, real);
    EXPECT_EQ(buf[0], '/') << "a full path";

    char small[6];
    // Six bytes hold five characters and the NUL, and the result does not count the NUL.
    EXPECT_EQ(GetModuleFileName(lib, small, sizeof small), 5);
    EXPECT_EQ(std::string(small), std::string(buf).substr(0, 5));
    W16_UnregisterModule(lib);

    std::strcpy(buf, "junk");
    EXPECT_EQ(GetModuleFileName(lib, buf, sizeof buf), 0) << "unknown instance";
    EXPECT_STREQ(buf, "");
}

BOOL dummyProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

TEST(ProcInstance, IsTheProcedureItself) {
    FARPROC p = reinterpret_cast<FARPROC>(&dummyProc);
    EXPECT_EQ(MakeProcInstance(p, 1), p);
    FreeProcInstance(p);
}

TEST(Windows, FocusAndActiveWindowAreTheHostWindow) {
    HWND w = GetFocus();
    EXPECT_NE(w, 0);
    EXPECT_EQ(GetActiveWindow(), w);
    EXPECT_EQ(GetFocus(), w);
    EXPECT_EQ(GetDlgItem(w, 1), 0) << "not a dialog";
}

}  // namespace
