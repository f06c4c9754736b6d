// CREATESETUP with and without a profile, the mode section, and the
// search for the profile file.
#include <cstring>
#include <filesystem>
#include <string>

#include "pvgdi/pvgdi9.h"
#include "tests/wpg/shell_fixture.h"
#include "wpg/graphics_entry.h"
#include "wpg/profile.h"
#include "wpg/setup.h"

namespace wpgtest {
namespace {

// The setup block CREATESETUP makes, copied out, or nothing.
struct Made {
    // Stays false when CREATESETUP refuses or the block cannot be locked; setup then holds nothing
    // but zeros. Check ok before looking at the fields.
    bool ok = false;
    wpg::FilterSetup setup{};
};

// Makes a setup block, copies it and destroys it again, so that a test can look at the fields
// without owning a handle. The copy has to be taken while the block is locked: after DESTROYSETUP
// the pointer s is no longer valid.
Made create(const char* profile, const char* mode = nullptr) {
    Made m;
    HGLOBAL h = CREATESETUP(0, profile, mode, nullptr);
    if (!h) return m;
    wpg::FilterSetup* s = wpg::LockSetup(h);
    if (s) {
        m.setup = *s;
        m.ok = true;
        GlobalUnlock(h);
    }
    DESTROYSETUP(h);
    return m;
}

using ProfileTest = ShellTest;

TEST_F(ProfileTest, WithoutAProfileTheDefaultsAreUsed) {
    // A null profile is no error: the driver and the source of the colour table get defaults, and
    // the lists stay empty.
    Made m = create(nullptr);
    ASSERT_TRUE(m.ok);
    EXPECT_STREQ(m.setup.driver, "px_wp2.0");
    EXPECT_STREQ(m.setup.colorTableSource, "FILE");
    EXPECT_STREQ(m.setup.profilePath, "");
    EXPECT_STREQ(m.setup.modeName, "");
    EXPECT_EQ(m.setup.colourCount, 0);
    EXPECT_EQ(m.setup.coloursUsed, 0);
    EXPECT_EQ(m.setup.fontCount, 0);
}

TEST_F(ProfileTest, AProfileGivesModeDriverColoursAndFonts) {
    // ~Mode in [px_wp2] names the section that holds everything else. Colours are numbered from
    // 000 and end at the first missing number, so Color[003] is not reached. Fonts are numbered
    // from 001, so Font[000] is passed over.
    writeConfig("pics.ini",
                "[px_wp2]\n~Mode=Screen\n"
                "[Screen]\nDriver=PXWMF.DRV\nColorTableSource=PROFILE\n"
                "Color[000]=(255, 0, 0, \"Red\")\n"
                "Color[001]=(0, 128, 300, \"Deep blue\")\n"
                "Color[003]=(1, 1, 1, \"after the gap\")\n"
                "Font[000]=\"Never\", \"Read\"\n"
                "Font[001]=\"Helve\", \"Arial\"\n"
                "Font[002]=\"\", \"Courier New\"\n");
    Made m = create("pics.ini");
    ASSERT_TRUE(m.ok);
    EXPECT_STREQ(m.setup.modeName, "Screen");
    EXPECT_STREQ(m.setup.driver, "PXWMF.DRV");
    EXPECT_STREQ(m.setup.colorTableSource, "PROFILE");
    EXPECT_EQ(std::string(m.setup.profilePath), configDir() + "/pics.ini");
    ASSERT_EQ(m.setup.colourCount, 2);  // the gap at 002 ends the list
    EXPECT_EQ(m.setup.coloursUsed, 2);
    EXPECT_EQ(m.setup.colourTable[0][0], 255);
    EXPECT_EQ(m.setup.colourTable[1][1], 128);
    // Each component keeps its low byte: 300 - 256 = 44.
    EXPECT_EQ(m.setup.colourTable[1][2], 300 & 0xFF);
    EXPECT_STREQ(m.setup.colourNames[0], "Red");
    EXPECT_STREQ(m.setup.colourNames[1], "Deep blue");
    ASSERT_EQ(m.setup.fontCount, 2);  // from Font[001]
    EXPECT_STREQ(m.setup.wpFaces[0], "Helve");
    EXPECT_STREQ(m.setup.windowsFaces[0], "Arial");
    EXPECT_STREQ(m.setup.wpFaces[1], "");
    EXPECT_STREQ(m.setup.windowsFaces[1], "Courier New");
}

TEST_F(ProfileTest, ColoursUsedDependsOnColorTableSource) {
    // The colours are read in each case, as colourCount shows; the source decides whether they are
    // used. FILE, in either case of letters, sets the number used to 0, while PROFILE or a missing
    // line uses them all.
    struct Case { const char* line; uint16_t used; } cases[] = {
        {"ColorTableSource=file\n", 0},
        {"ColorTableSource=FILE\n", 0},
        {"ColorTableSource=PROFILE\n", 1},
        {"", 1},
    };
    for (const Case& c : cases) {
        writeConfig("cts.ini", std::string("[m]\nDriver=D\n") + c.line + "Color[000]=(1, 2, 3, \"x\")\n");
        Made m = create("cts.ini", "m");
        ASSERT_TRUE(m.ok) << c.line;
        EXPECT_EQ(m.setup.colourCount, 1) << c.line;
        EXPECT_EQ(m.setup.coloursUsed, c.used) << c.line;
    }
}

TEST_F(ProfileTest, AModeWithoutDriverRefusesTheSetup) {
    // The section Print exists but has no Driver, and a driver is the one entry a mode cannot do
    // without once a profile is given.
    writeConfig("nodrv.ini", "[px_wp2]\n~Mode=Print\n[Print]\nColorTableSource=FILE\n");
    EXPECT_FALSE(create("nodrv.ini").ok);
    // A profile without ~Mode reads the unnamed section, which has no Driver.
    writeConfig("nomode.ini", "[Print]\nDriver=X\n");
    EXPECT_FALSE(create("nomode.ini").ok);
    // The same file works when the caller names the mode, because ~Mode is then not needed to find
    // the section.
    EXPECT_TRUE(create("nomode.ini", "Print").ok);
}

TEST_F(ProfileTest, ListsAndNamesAreBounded) {
    // Every list and text is made longer than its field: 300 colours for 256 places, 40 fonts for
    // 32, and names beyond their limits. The surplus must be dropped without an error and without
    // running into the neighbouring fields.
    std::string text = "[m]\nDriver=" + std::string(40, 'D') + "\nColorTableSource=" + std::string(30, 'S') + "\n";
    for (int i = 0; i < 300; ++i) {
        char key[64];
        std::snprintf(key, sizeof key, "Color[%03d]=(%d, 0, 0, \"%s\")\n", i, i, std::string(30, 'c').c_str());
        text += key;
    }
    for (int i = 1; i <= 40; ++i) {
        char key[300];
        std::snprintf(key, sizeof key, "Font[%03d]=\"%s\", \"%s\"\n", i, std::string(70, 'w').c_str(),
                      std::string(70, 'W').c_str());
        text += key;
    }
    writeConfig("big.ini", text);
    Made m = create("big.ini", "m");
    ASSERT_TRUE(m.ok);
    EXPECT_EQ(std::strlen(m.setup.driver), 20u);
    EXPECT_EQ(std::strlen(m.setup.colorTableSource), 9u);
    EXPECT_EQ(m.setup.colourCount, 256);
    // The red value of each line equals its number, so 255 in the last place shows that the final
    // colour kept is Color[255] and the order is intact.
    EXPECT_EQ(m.setup.colourTable[255][0], 255);
    EXPECT_EQ(std::strlen(m.setup.colourNames[0]), 16u);
    EXPECT_EQ(m.setup.fontCount, 32);
    EXPECT_EQ(std::strlen(m.setup.wpFaces[31]), 64u);
    EXPECT_EQ(std::strlen(m.setup.windowsFaces[31]), 64u);
}

TEST(ProfileValues, ColourValues) {
    struct Case { const char* value; uint8_t r, g, b; const char* name; } cases[] = {
        {"(255, 128, 7, \"Orange\")", 255, 128, 7, "Orange"},
        {"  (1,2,3, \"n\")", 1, 2, 3, "n"},
        {"(256, -1, 0, \"wrap\")", 0, 255, 0, "wrap"},
        {"(10, 20)", 10, 20, 0, ""},
        {"(10, 20, 30)", 10, 20, 30, ""},
        {"", 0, 0, 0, ""},
        {"(x, y, z, \"letters\")", 0, 0, 0, "letters"},
    };
    for (const Case& c : cases) {
        // The outputs start with junk, so a part missing from the value has to be written as 0 or
        // an empty name and not just left alone. Numbers wrap to a byte: 256 becomes 0 and -1
        // becomes 255. Letters where a number belongs count as 0.
        uint8_t rgb[3] = {9, 9, 9};
        char name[wpg::kColourNameSize] = "junk";
        wpg::ParseColourValue(c.value, rgb, name);
        EXPECT_EQ(rgb[0], c.r) << c.value;
        EXPECT_EQ(rgb[1], c.g) << c.value;
        EXPECT_EQ(rgb[2], c.b) << c.value;
        EXPECT_STREQ(name, c.name) << c.value;
    }
}

TEST(ProfileValues, FontValuesAsTheProfileFunctionReturnsThem) {
    // The profile function has taken off the outer pair of quotes.
    struct Case { const char* value; const char* wp; const char* windows; } cases[] = {
        {"Helve\", \"Arial", "Helve", "Arial"},
        {"\", \"Arial", "", "Arial"},
        {"Helve\"", "Helve", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char wp[wpg::kFaceSize] = "junk";
        char win[wpg::kFaceSize] = "junk";
        wpg::ParseFontValue(c.value, wp, win);
        EXPECT_STREQ(wp, c.wp) << c.value;
        EXPECT_STREQ(win, c.windows) << c.value;
    }
}

// The search: the name as given, the module's directory, the Windows
// (configuration) directory.
TEST_F(ProfileTest, ProfileSearchOrder) {
    const std::string moduleDir = appDir() + "/lib";
    std::filesystem::create_directories(moduleDir);
    const std::string module = moduleDir + "/wpg2imp.so";
    // The unnamed stream closes at the end of the statement, so the file is complete on disk
    // before the search starts.
    std::ofstream(moduleDir + "/found.ini") << "[x]\n";
    std::ofstream(moduleDir + "/wpg2imp.ini") << "[x]\n";
    writeConfig("inconfig.ini", "[x]\n");
    // A result of 0 means found, 1 not found. A directory in the given name is dropped after the
    // first try, so elsewhere/found.ini turns up beside the module. An empty name is built from
    // the module's name: other.so gives other.INI. When nothing is found, the path still names the
    // place in the configuration directory, joined with a backslash.
    struct Case { std::string given; std::string modulePath; int16_t result; std::string path; } cases[] = {
        {"inconfig.ini", module, 0, configDir() + "/inconfig.ini"},
        {appDir() + "/elsewhere/found.ini", module, 0, moduleDir + "/found.ini"},
        {appDir() + "/elsewhere/missing.ini", module, 1, configDir() + "\\missing.ini"},
        {"", module, 0, moduleDir + "/wpg2imp.ini"},
        {"", appDir() + "/lib/other.so", 1, configDir() + "\\other.INI"},
        {"", "", 1, configDir() + "\\"},
    };
    for (const Case& c : cases) {
        // The buffer serves as input and output: LocateProfile replaces the given name with the
        // path it settled on. It is therefore filled anew for each case and has the full profile
        // path size.
        char path[wpg::kProfilePathSize];
        wpg::CopyBounded(path, sizeof path, c.given.c_str());
        EXPECT_EQ(wpg::LocateProfile(path, c.modulePath.c_str()), c.result) << c.given << " / " << c.modulePath;
        EXPECT_EQ(std::string(path), c.path) << c.given << " / " << c.modulePath;
    }
}

}  // namespace
}  // namespace wpgtest
