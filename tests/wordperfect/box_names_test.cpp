// The typeface table of the extended characters and the mapping of the
// other character sets to the filter's code set, over the code-set tables
// of the application directory as the host serves them.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "blackbox/black_box.h"
#include "blackbox/filter_info.h"
#include "filtlib/char_set.h"
#include "host/qphost.h"
#include "tests/blackbox/model_import.h"
#include "wordperfect/box_names.h"

namespace {

TEST(BoxNames, OnlySetsThreeAndFourHaveATypeface) {
    const CWPBoxNames names;
    for (uint8_t set = 0; set < CWPBoxNames::kSets; ++set) {
        const bool own = set == 3 || set == 4;
        EXPECT_EQ(names.cEntries[set].cbUse, own ? 1 : 0) << int(set);
        EXPECT_EQ(names.cEntries[set].cReserved, 0u) << int(set);
    }
    EXPECT_STREQ(reinterpret_cast<const char*>(names.TypefaceName(names.cEntries[3].cTypeface)), "MerrowWP Box");
    EXPECT_STREQ(reinterpret_cast<const char*>(names.TypefaceName(names.cEntries[4].cTypeface)), "MerrowWP Type");
    EXPECT_STREQ(reinterpret_cast<const char*>(names.TypefaceName(0)), "");
    EXPECT_STREQ(reinterpret_cast<const char*>(names.TypefaceName(200)), "");
}

TEST(BoxNames, TypefaceLookUpGivesTheCharacterInTheFace) {
    struct Case {
        uint8_t set;
        uint8_t number;
        uint8_t shown;  // 0: the set has no typeface
        const char* face;
    };
    const Case cases[] = {
        {3, 0x23, 0x44, "MerrowWP Box"},
        {4, 0x41, 0x62, "MerrowWP Type"},
        {3, 0, 33, "MerrowWP Box"},
        {3, 222, 0xFF, "MerrowWP Box"},
        {3, 223, '_', "MerrowWP Box"},  // would be byte 0
        {4, 254, '_', "MerrowWP Type"},  // would be byte 0x1F
        {4, 255, ' ', "MerrowWP Type"},
        {0, 0x41, 0, nullptr},
        {1, 0x41, 0, nullptr},
        {12, 0x41, 0, nullptr},
        {13, 0x41, 0, nullptr},
        {255, 0x41, 0, nullptr},
    };
    const CWPBoxNames names;
    for (const Case& c : cases) {
        const unsigned char* face = nullptr;
        EXPECT_EQ(BoxTypefaceChar(&names, c.set, c.number, &face), c.shown) << int(c.set) << "/" << int(c.number);
        if (c.face == nullptr) {
            EXPECT_EQ(face, nullptr) << int(c.set);
        } else {
            EXPECT_STREQ(reinterpret_cast<const char*>(face), c.face) << int(c.set);
        }
    }
    EXPECT_EQ(BoxTypefaceChar(nullptr, 3, 0x23, nullptr), 0);
}

TEST(BoxNames, OtherSetsArriveInWindowsAnsiOrAsAnUnderscore) {
    // The values are those of the WordPerfect character-set tables
    // (data/wpcharsets) and of Windows ANSI (code page 1252).
    struct Case {
        uint8_t set;
        uint8_t number;
        uint8_t ansi;
    };
    const Case cases[] = {
        {0, 0x41, 'A'},  {0, 0x7E, '~'},  {0, 0, '_'},     {1, 41, 0xE9},  {1, 14, 0xB0},
        {1, 0, '_'},     {2, 0, '_'},     {6, 1, 0xB1},    {6, 8, 0xF7},   {6, 39, 0xD7},
        {13, 0x41, '_'}, {200, 1, '_'},
    };
    qphost::HostOptions options;
    options.appDir = QP_APP_DIR;
    qphost::Host host(options);
    const std::vector<std::string> failures = modeltest::InConversion(host, true, [&](CFBlackBox& bb) {
        CFCharSet charSet(bb.GetFiltInfo()->FileCallBackHandle(), WIN_ANSI);
        ASSERT_TRUE(charSet.IsValid());
        for (const Case& c : cases)
            EXPECT_EQ(ExtendedCharInFilterSet(&charSet, WIN_ANSI, c.set, c.number), c.ansi)
                << int(c.set) << "/" << int(c.number);
    });
    EXPECT_EQ(failures, std::vector<std::string>{});
    // Without a converter nothing can be looked up.
    EXPECT_EQ(ExtendedCharInFilterSet(nullptr, WIN_ANSI, 0, 0x41), '_');
}

}  // namespace
