/*
 * Checks reading of INI profiles and the rules for which files a name may reach. A name is first
 * resolved against the configuration and application directories, then the file is parsed for a
 * section and key, and the default is returned when either step finds nothing. The fixture builds
 * both directories in a temporary tree, with decoy files outside them, and sets them as
 * process-wide settings. Path resolution, existence tests and the Windows directory call are
 * checked against the same tree.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/common/temp_dir.h"
#include "win16/win16.h"

namespace {

namespace fs = std::filesystem;

void writeFile(const std::string& path, const std::string& content) {
    // Binary mode keeps the mix of CR LF and LF as written. The stream is a temporary, so the file
    // is closed when the statement ends, and a second call replaces the content.
    std::ofstream(path, std::ios::binary) << content;
}

// The sample mixes odd spacing, unbalanced quotes, a repeated key and a repeated section, since
// the first match has to win in both cases. Changing a line here also changes the key and section
// lists expected below.
const char kProfile[] =
    "; a comment\r\n"
    "top=before any section\r\n"
    "[Fonts]\r\n"
    "  Face = \"Times New Roman\"  \r\n"
    "Size=12\r\n"
    "Neg=-5\r\n"
    "Word=abc\r\n"
    "Mixed=12abc\r\n"
    "Empty=\r\n"
    "Inner=\"a\"b\"\r\n"
    "Lone=\"\r\n"
    "size=duplicate key ignored\r\n"
    "not a key line\r\n"
    ";Face=commented out\r\n"
    "[ Other ]\n"
    "key=other\n"
    "[fonts]\n"
    "Face=second section ignored\n";

// An application and a configuration directory with a profile in each.
class Profiles : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = tmp_.path() + "/app";
        config_ = tmp_.path() + "/config";
        fs::create_directories(app_ + "/sub");
        fs::create_directories(config_);
        // The name starts with "config", so a plain string prefix test would wrongly take this
        // directory for part of the configuration directory.
        fs::create_directories(tmp_.path() + "/configs");
        // The temporary directory may itself be reached through a link. Expected paths are
        // compared as strings, so the resolved form is needed, and canonical throws unless the
        // directories already exist.
        app_ = fs::canonical(app_).string();
        config_ = fs::canonical(config_).string();
        writeFile(config_ + "/qp.ini", kProfile);
        // The mixed-case name on disk lets the tests see both that lookup ignores case and that
        // the spelling on disk is reported.
        writeFile(app_ + "/Shipped.INI", "[Defaults]\nMode=shipped\n");
        writeFile(app_ + "/sub/deep.ini", "[A]\nb=deep\n");
        writeFile(app_ + "/qp.ini", "[Fonts]\nFace=from app dir\n");
        writeFile(tmp_.path() + "/configs/evil.ini", "[Fonts]\nFace=outside\n");
        writeFile(tmp_.path() + "/outside.ini", "[Fonts]\nFace=outside\n");
        // The link sits inside the configuration directory but leads to its parent, so a name can
        // look inside and end up outside.
        fs::create_directory_symlink(tmp_.path(), config_ + "/link");
        W16_SetAppDir(app_.c_str());
        W16_SetConfigDir(config_.c_str());
    }
    void TearDown() override {
        // The settings are cleared here, before the tmp_ member is destroyed, so they do not keep
        // pointing into the temporary tree.
        W16_SetConfigDir(nullptr);
        W16_SetAppDir(nullptr);
    }

    // The size may not exceed the 256 bytes of the local buffer. The result is built from the
    // returned length, not up to the first NUL, so key lists with embedded NULs come back whole.
    std::string get(const char* section, const char* key, const char* def, int16_t size = 256,
                    const char* file = "QP.ini", int16_t* length = nullptr) {
        char buf[256];
        int16_t n = GetPrivateProfileString(section, key, def, buf, size, file);
        if (length) *length = n;
        return std::string(buf, static_cast<size_t>(n));
    }

    qptest::TempDir tmp_;
    std::string app_;
    std::string config_;
};

TEST_F(Profiles, Values) {
    const struct {
        const char* section;
        const char* key;
        const char* def;
        int16_t size;
        const char* expected;
    } rows[] = {
        {"fonts", "FACE", "d", 256, "Times New Roman"},  // case-insensitive, trimmed, unquoted
        {"Fonts", "Size", "d", 256, "12"},                // first of duplicate keys
        {"Other", "key", "d", 256, "other"},              // section name trimmed
        {"Fonts", "Empty", "d", 256, ""},
        {"Fonts", "Inner", "d", 256, "a\"b"},             // only the outer pair goes
        {"Fonts", "Lone", "d", 256, "\""},
        {"Fonts", "missing", "dflt", 256, "dflt"},
        {"Fonts", "not a key line", "dflt", 256, "dflt"},
        {"Nowhere", "Face", "dflt", 256, "dflt"},
        {"Fonts", "top", "dflt", 256, "dflt"},            // keys before a section belong to none
        {"Fonts", "missing", nullptr, 256, ""},
        {"Fonts", "Face", "d", 6, "Times"},               // truncated to size-1
        {"Fonts", "Face", "d", 1, ""},
        {"Fonts", "missing", "default", 4, "def"},
    };
    for (const auto& r : rows) {
        // Starting at -1 tells a length that was not stored from a real zero.
        int16_t n = -1;
        EXPECT_EQ(get(r.section, r.key, r.def, r.size, "QP.ini", &n), r.expected)
            << r.section << "/" << r.key;
        EXPECT_EQ(n, static_cast<int16_t>(std::string(r.expected).size())) << r.key;
    }
}

TEST_F(Profiles, NullKeyListsKeysAndNullSectionListsSections) {
    int16_t n = 0;
    // An array, not a pointer, so that sizeof counts the embedded NULs; the minus one drops the
    // NUL the compiler adds. The eight names with a NUL each make 42 bytes, the expected length.
    const char list[] = "Face\0Size\0Neg\0Word\0Mixed\0Empty\0Inner\0Lone\0";
    const std::string keys(list, sizeof list - 1);
    EXPECT_EQ(get("FONTS", nullptr, "d", 256, "qp.ini", &n), keys);
    EXPECT_EQ(n, static_cast<int16_t>(keys.size()));

    char buf[64];
    std::memset(buf, 'x', sizeof buf);
    n = GetPrivateProfileString(nullptr, nullptr, "d", buf, sizeof buf, "qp.ini");
    // The length counts the NUL after each name but not the one that ends the list: 6 + 6 = 12,
    // and reading one byte more shows the closing NUL. The repeated [fonts] is not listed again.
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n) + 1), std::string("Fonts\0Other\0\0", 13));

    // Too small: the last name is cut and two NULs still end the list.
    std::memset(buf, 'x', sizeof buf);
    n = GetPrivateProfileString("Fonts", nullptr, "d", buf, 8, "qp.ini");
    // The length is the size less the two closing NULs: 8 - 2 = 6, which is "Face", its NUL and
    // "S".
    EXPECT_EQ(n, 6);
    EXPECT_EQ(std::string(buf, 8), std::string("Face\0S\0\0", 8));

    std::memset(buf, 'x', sizeof buf);
    // A section that does not exist gives an empty list here; the default "d" is not used.
    n = GetPrivateProfileString("Nowhere", nullptr, "d", buf, sizeof buf, "qp.ini");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(std::string(buf, 2), std::string("\0\0", 2));
}

TEST_F(Profiles, Integers) {
    const struct {
        const char* key;
        int16_t def;
        // The result is unsigned, so a negative value or default arrives as its bit pattern: -1
        // becomes 0xFFFF.
        UINT expected;
    } rows[] = {
        {"Size", 7, 12},
        {"Neg", 7, static_cast<UINT>(-5)},
        {"Mixed", 7, 12},   // leading digits
        {"Word", 7, 0},     // no digits: 0
        {"Empty", 7, 0},
        {"Missing", 7, 7},
        {"Missing", -1, 0xFFFF},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GetPrivateProfileInt("fonts", r.key, r.def, "qp.ini"), r.expected) << r.key;
    EXPECT_EQ(GetPrivateProfileInt("fonts", "Size", 7, "nofile.ini"), 7u);
    EXPECT_EQ(GetPrivateProfileInt("fonts", "Size", 7, "/etc/qp.ini"), 7u);
}

TEST_F(Profiles, FileIsReadAgainOnEveryCall) {
    EXPECT_EQ(get("Fonts", "Size", "d"), "12");
    // The new size must show in the next call, so parsed content cannot be cached without noticing
    // that the file changed.
    writeFile(config_ + "/qp.ini", "[Fonts]\nSize=14\n");
    EXPECT_EQ(get("Fonts", "Size", "d"), "14");
}

TEST_F(Profiles, FileNameRules) {
    const std::string backslashed = config_ + "\\QP.INI";
    const std::string appFull = app_ + "/shipped.ini";
    const std::string deep = app_ + "/sub/DEEP.ini";
    // This path ends at a real file in the application directory and is still refused, so the ".."
    // in the name decides, not the place it leads to.
    const std::string dotted = config_ + "/../app/shipped.ini";
    const std::string sibling = tmp_.path() + "/configs/evil.ini";
    const std::string viaLink = config_ + "/link/outside.ini";
    const std::string outside = tmp_.path() + "/outside.ini";
    const struct {
        std::string name;
        const char* section;
        const char* key;
        const char* expected;
    } rows[] = {
        {"qp.ini", "Fonts", "Face", "Times New Roman"},    // config dir before app dir
        {"SHIPPED.ini", "Defaults", "Mode", "shipped"},    // base name falls back to the app dir
        {backslashed, "Fonts", "Face", "Times New Roman"},
        {appFull, "Defaults", "Mode", "shipped"},
        {deep, "A", "b", "deep"},
        {dotted, "Defaults", "Mode", "refused"},
        {sibling, "Fonts", "Face", "refused"},             // a prefix of the name is not inside
        {viaLink, "Fonts", "Face", "refused"},             // a link out of the directory
        {outside, "Fonts", "Face", "refused"},
        {"sub/deep.ini", "A", "b", "refused"},             // relative with a separator
        {"C:\\WINDOWS\\QP.INI", "Fonts", "Face", "refused"},
        {"..", "Fonts", "Face", "refused"},
        {"", "Fonts", "Face", "refused"},
    };
    for (const auto& r : rows) {
        char buf[64];
        // "refused" is just the default value, returned when no file is read. The decoy files hold
        // "outside", so reading one of them would show up as a different string.
        GetPrivateProfileString(r.section, r.key, "refused", buf, sizeof buf, r.name.c_str());
        EXPECT_STREQ(buf, r.expected) << r.name;
    }
    char buf[64];
    GetPrivateProfileString("Fonts", "Face", "none", buf, sizeof buf, nullptr);
    EXPECT_STREQ(buf, "none");
}

TEST_F(Profiles, ResolveConfigPath) {
    const struct {
        std::string name;
        std::string expected;  // "" when refused
    } rows[] = {
        {"Qp.Ini", config_ + "/qp.ini"},
        {"new.ini", config_ + "/new.ini"},             // not there yet: the name as given
        {"shipped.ini", config_ + "/shipped.ini"},     // a base name means the config dir
        {config_ + "\\qp.INI", config_ + "/qp.ini"},
        {config_ + "//./qp.ini", config_ + "/qp.ini"},
        {app_ + "/SHIPPED.ini", app_ + "/Shipped.INI"},
        {app_ + "/missing.ini", app_ + "/missing.ini"},
        {app_ + "/../app/qp.ini", ""},
        {"/etc/passwd", ""},
        {"rel/qp.ini", ""},
        {config_ + "/", ""},
        {tmp_.path() + "/configs/evil.ini", ""},
        {config_ + "/link/outside.ini", ""},
    };
    for (const auto& r : rows) {
        // The junk shows that a refused name also clears the buffer, since the expected result is
        // then an empty string.
        char out[512] = "junk";
        // An existing file comes back in its spelling on disk, with backslashes and "/./"
        // normalised. Unlike reading, a base name does not fall back to the application directory.
        BOOL ok = W16_ResolveConfigPath(r.name.c_str(), out, sizeof out);
        EXPECT_EQ(ok != 0, !r.expected.empty()) << r.name;
        EXPECT_EQ(out, r.expected) << r.name;
    }
    char small[8];
    EXPECT_FALSE(W16_ResolveConfigPath("qp.ini", small, sizeof small)) << "a path that does not fit";
}

TEST_F(Profiles, OpenFileTestsExistence) {
    OFSTRUCT of;
    // The configuration directory has no such file, so this one is found through the fallback to
    // the application directory.
    EXPECT_EQ(OpenFile("SHIPPED.INI", &of, OF_EXIST), 1);
    EXPECT_EQ(of.nErrCode, 0);
    EXPECT_EQ(std::string(of.szPathName), app_ + "/Shipped.INI");

    const std::string windowsStyle = config_ + "\\QP.INI";
    EXPECT_EQ(OpenFile(windowsStyle.c_str(), &of, OF_EXIST), 1);
    EXPECT_EQ(std::string(of.szPathName), config_ + "/qp.ini");

    const std::string outside = tmp_.path() + "/outside.ini";
    // "sub" and "link" do exist but are directories, so existence here means a file. The names all
    // report the same error code, whatever the cause.
    for (const char* name : {"missing.ini", "sub", outside.c_str(), "link"}) {
        EXPECT_EQ(OpenFile(name, &of, OF_EXIST), -1) << name;
        EXPECT_EQ(of.nErrCode, 2) << name;
    }
    // The file exists, so the failure comes from the mode alone.
    EXPECT_EQ(OpenFile("qp.ini", &of, OF_READ), -1) << "only existence tests are supported";
    EXPECT_EQ(OpenFile("qp.ini", nullptr, OF_EXIST), -1);
}

TEST_F(Profiles, WindowsDirectoryIsTheConfigDirectory) {
    char buf[512];
    UINT n = GetWindowsDirectory(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), config_);
    EXPECT_EQ(n, config_.size());
    EXPECT_EQ(std::string(W16_GetConfigDir()), config_);

    char small[4] = "abc";
    // The size needed includes the NUL, whereas the length returned on success does not. The
    // buffer is emptied rather than filled with part of the path.
    EXPECT_EQ(GetWindowsDirectory(small, sizeof small), config_.size() + 1) << "too small: the size needed";
    EXPECT_STREQ(small, "");

    W16_SetConfigDir("");
    GetWindowsDirectory(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), app_) << "no config dir: the application directory";
    // Both directories hold a qp.ini, so this value proves that profile lookup moved along with
    // the reported directory.
    EXPECT_EQ(get("Fonts", "Face", "d"), "from app dir");

    const std::string trailing = config_ + "/";
    W16_SetConfigDir(trailing.c_str());
    GetWindowsDirectory(buf, sizeof buf);
    EXPECT_EQ(std::string(buf), config_) << "no trailing separator";
}

}  // namespace
