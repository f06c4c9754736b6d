// Preferences, the preferences dialog and the text services.
#include <climits>
#include <cstring>
#include <string>

#include "tests/pvgdi/pv_fixture.h"

namespace {

// Calls the preferences and text services directly, without drawing a picture. The preferences
// tests separate bad arguments from handles of the wrong kind, and the text tests run tables of
// inputs with their expected results. The buffer functions return the length of the text they
// leave. When the result does not fit, the directory call empties its output, the append leaves it
// unchanged and the formatter cuts it short.
class Services : public pvtest::PvTest {};

TEST_F(Services, PreferencesEscapes) {
    PVPREFS prefs = PV_CreatePreferences();
    ASSERT_NE(prefs, 0);
    // Filled with 9 so that the zeros checked below must have been written by the call.
    uint8_t flags[4] = {9, 9, 9, 9};
    EXPECT_EQ(PV_PreferencesEscape(prefs, 26, 4, nullptr, flags, 0), 0);
    EXPECT_EQ(flags[0] | flags[1] | flags[2] | flags[3], 0);
    const char in[6] = "abcde";
    char out[6] = {};
    EXPECT_EQ(PV_PreferencesEscape(prefs, 11, 6, in, out, 0), 0);
    EXPECT_STREQ(out, "abcde") << "other codes pass their data through";
    uint8_t small[1];
    // One byte is too little room for code 4.
    EXPECT_EQ(PV_PreferencesEscape(prefs, 4, 1, nullptr, small, 0), PV_ERR_PREFERENCES_ARGS);
    EXPECT_EQ(PV_PreferencesEscape(prefs, 26, 4, nullptr, nullptr, 0), PV_ERR_PREFERENCES_ARGS);
    EXPECT_EQ(PV_PreferencesEscape(prefs, 11, -1, in, out, 0), PV_ERR_PREFERENCES_ARGS);
    EXPECT_EQ(PV_PreferencesDialog(prefs, 0, 0, nullptr, 2, "Title"), IDOK);
    // GlobalFree returns 0 on success. Without it TearDown would count a leaked handle.
    EXPECT_EQ(GlobalFree(prefs), 0) << "a preferences handle is a global block";
}

TEST_F(Services, OtherHandlesAreNotPreferences) {
    // A live global block, so being a valid handle is not enough to pass as preferences.
    HGLOBAL other = GlobalAlloc(GHND, 64);
    uint8_t word[2];
    EXPECT_EQ(PV_PreferencesEscape(other, 4, 2, nullptr, word, 0), PV_ERR_PREFERENCES);
    EXPECT_EQ(PV_PreferencesEscape(0, 4, 2, nullptr, word, 0), PV_ERR_PREFERENCES);
    EXPECT_EQ(PV_PreferencesDialog(other, 0, 0, nullptr, 2, "Title"), 0);
    GlobalFree(other);
}

TEST_F(Services, StringToInteger) {
    // Leading spaces and a sign are accepted, and reading stops at the first other character:
    // "12C" gives 12. Text without digits gives 0, and values out of range stop at the int32_t
    // limits.
    struct {
        const char* text;
        int32_t value;
    } cases[] = {{"4", 4},    {"12C", 12}, {"  -7", -7},          {"+3", 3},           {"", 0},
                 {"C", 0},    {"0012", 12}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
    for (const auto& c : cases) EXPECT_EQ(PV_StringToInteger(c.text), c.value) << c.text;
    EXPECT_EQ(PV_StringToInteger(nullptr), 0);
}

TEST_F(Services, DirectoryOfPath) {
    // The separator stays in the result, and slash, backslash and colon all count as one:
    // "C:PX.INI" gives "C:". A bare name gives an empty directory.
    struct {
        const char* path;
        const char* dir;
    } cases[] = {{"/opt/app/wpg2imp.so", "/opt/app/"}, {"C:\\WIN\\PX.INI", "C:\\WIN\\"}, {"C:PX.INI", "C:"},
                 {"name.ini", ""},                      {"/", "/"}};
    for (const auto& c : cases) {
        char out[64];
        EXPECT_EQ(PV_DirectoryOfPath(c.path, out, sizeof out), static_cast<int16_t>(std::strlen(c.dir)));
        EXPECT_STREQ(out, c.dir);
    }
    char same[32] = "/a/b/c.ini";
    EXPECT_EQ(PV_DirectoryOfPath(same, same, sizeof same), 5) << "in place";
    EXPECT_STREQ(same, "/a/b/");
    char tiny[4] = "xyz";
    // "/abc/" needs 6 bytes with its NUL and only 4 are there. The old "xyz" makes it visible that
    // the buffer is emptied.
    EXPECT_EQ(PV_DirectoryOfPath("/abc/d", tiny, sizeof tiny), -1);
    EXPECT_STREQ(tiny, "");
}

TEST_F(Services, AppendFileName) {
    // A separator is added only when a non-empty base lacks one, and it follows the style of the
    // base: "C:\\WIN" gets a backslash.
    struct {
        const char* base;
        const char* name;
        const char* result;
    } cases[] = {{"/opt/app/", "px.ini", "/opt/app/px.ini"},
                 {"/opt/app", "px.ini", "/opt/app/px.ini"},
                 {"C:\\WIN", "PX.INI", "C:\\WIN\\PX.INI"},
                 {"", "px.ini", "px.ini"}};
    for (const auto& c : cases) {
        char buf[64];
        std::strcpy(buf, c.base);
        EXPECT_EQ(PV_AppendFileName(buf, sizeof buf, c.name), static_cast<int16_t>(std::strlen(c.result)));
        EXPECT_STREQ(buf, c.result);
    }
    // 8 characters, a separator and 6 more make 15, or 16 with the NUL, so 12 bytes are too few.
    char small[12] = "/opt/app";
    EXPECT_EQ(PV_AppendFileName(small, sizeof small, "px.ini"), -1);
    EXPECT_STREQ(small, "/opt/app") << "unchanged when it does not fit";
    char exact[16] = "/opt/app";
    EXPECT_EQ(PV_AppendFileName(exact, sizeof exact, "px.ini"), 15) << "15 bytes and the NUL fit in 16";
}

TEST_F(Services, FormatTextIsBounded) {
    char out[16];
    EXPECT_EQ(PV_FormatText(out, sizeof out, "SSS%dC", 14), 6);
    EXPECT_STREQ(out, "SSS14C");
    // The result is the length kept, not the length needed as with snprintf: 16 bytes hold 15
    // characters and the NUL.
    EXPECT_EQ(PV_FormatText(out, sizeof out, "%s", "a string longer than sixteen"), 15);
    EXPECT_EQ(std::string(out), "a string longer");
    char one[1];
    // One byte only has room for the NUL, so the length is 0.
    EXPECT_EQ(PV_FormatText(one, sizeof one, "%d", 5), 0);
    EXPECT_EQ(one[0], '\0');
    EXPECT_EQ(PV_FormatText(nullptr, 4, "x"), -1);
}

}  // namespace
