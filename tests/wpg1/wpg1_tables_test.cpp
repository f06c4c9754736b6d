// The WPG1 reader's fixed tables against values written from the format.
#include <gtest/gtest.h>

#include <string>

#include "wpg/wpg1_tables.h"

namespace wpg1 {
namespace {

// Reads three bytes from c. Comparing text rather than bytes makes a failure print the whole
// colour.
std::string Rgb(const uint8_t* c) {
    return "(" + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]) + ")";
}

// The indices are picked at the edges of the palette's runs: greys from black at 16 to white at
// 31, colours from 32 on, the last of them at 247, and black again from 248 to 255.
TEST(Wpg1Tables, DefaultPalette) {
    struct Case {
        int index;
        const char* rgb;
    } cases[] = {
        {0, "(255,255,255)"}, {1, "(0,0,170)"},     {6, "(170,85,0)"},     {14, "(255,255,85)"},
        {15, "(0,0,0)"},      {16, "(0,0,0)"},      {17, "(20,20,20)"},    {31, "(255,255,255)"},
        {32, "(0,0,255)"},    {33, "(65,0,255)"},   {40, "(255,0,0)"},     {44, "(255,255,0)"},
        {55, "(0,65,255)"},   {56, "(125,125,255)"}, {95, "(199,255,182)"}, {96, "(182,223,182)"},
        {97, "(182,255,199)"}, {104, "(0,0,113)"},   {128, "(56,56,113)"},  {152, "(81,81,113)"},
        {176, "(0,0,65)"},    {200, "(32,32,65)"},  {224, "(44,44,65)"},   {247, "(44,48,65)"},
        {248, "(0,0,0)"},     {255, "(0,0,0)"},
    };
    for (const Case& c : cases) EXPECT_EQ(Rgb(DefaultPalette()[c.index]), c.rgb) << c.index;
}

TEST(Wpg1Tables, LineAndMarkerTypes) {
    // Entry 0 is only there so that a style can index the array directly; the loop starts at 1,
    // and style 0 is not checked.
    const int16_t lines[16] = {1, 1, 2, 3, 4, 2, 5, -2, 4, -2, 3, 3, 3, 4, 4, 4};
    for (int style = 1; style <= 15; ++style) EXPECT_EQ(LineTypeOf(static_cast<uint8_t>(style)), lines[style]) << style;
    for (int style : {16, 20, 255}) EXPECT_EQ(LineTypeOf(static_cast<uint8_t>(style)), 1) << style;
    const int16_t low[10] = {0, 1, 1, 2, 3, 4, -10, -12, -16, -11};
    // This array starts at type 128, so type 131 reads high[3], which is -2. The types just
    // outside the two ranges, 10, 127 and 139, get the plain type 1.
    const int16_t high[11] = {5, 1, -1, -2, -3, -21, -6, -8, -16, -7, -5};
    for (int t = 0; t <= 9; ++t) EXPECT_EQ(MarkerTypeOf(static_cast<uint8_t>(t)), low[t]) << t;
    for (int t = 128; t <= 138; ++t) EXPECT_EQ(MarkerTypeOf(static_cast<uint8_t>(t)), high[t - 128]) << t;
    for (int t : {10, 127, 139, 255}) EXPECT_EQ(MarkerTypeOf(static_cast<uint8_t>(t)), 1) << t;
}

// A pattern is eight bytes, one for each row. In style 2 each row is the one above rotated left by
// one bit: CC, 99, 33, 66 and then CC again. Style 65 is the last with a pattern: its rows are all
// zero but its pointer is not null, whereas 0, 1 and 66 give null. Callers have to tell an empty
// pattern from none.
TEST(Wpg1Tables, FillPatterns) {
    struct Case {
        int style;
        uint8_t rows[8];
    } cases[] = {
        {2, {0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33, 0x66}}, {14, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
        {28, {0x7C, 0xB8, 0x11, 0x8B, 0xC7, 0xA3, 0x11, 0x3A}}, {33, {0x01, 0x02, 0x04, 0x08, 0x18, 0x24, 0x42, 0x81}},
        {46, {0xF0, 0x96, 0x96, 0xF0, 0x0F, 0x69, 0x69, 0x0F}}, {63, {0x80, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC, 0xFE, 0xFF}},
        {65, {0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const uint8_t* rows = FillPatternOf(static_cast<uint8_t>(c.style));
        // Stops the test here, as the loop below reads through the pointer.
        ASSERT_NE(rows, nullptr) << c.style;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(rows[i], c.rows[i]) << c.style << " row " << i;
    }
    for (int style : {0, 1, 66, 255}) EXPECT_EQ(FillPatternOf(static_cast<uint8_t>(style)), nullptr) << style;
}

// Each case gives the set first, but MapWpCharacter takes the character first. A character without
// a counterpart comes back as a blank, such as 90 in set 1, one past the mapped 89. That differs
// from 0xA0, which is a mapped result, as for 44 in set 4, where 45 gives the blank.
TEST(Wpg1Tables, CharacterSets) {
    struct Case {
        uint8_t set, c, result;
    } cases[] = {
        {0, 31, ' '},    {0, 65, 'A'},    {0, 126, '~'},   {0, 127, 0xA0},  {0, 128, 0xC7},  {0, 157, 0xA5},
        {0, 158, 0xA0},  {0, 197, 0x1F},  {0, 253, 0xB2},  {0, 255, 0xA0},  {1, 0, 0x60},    {1, 23, 0xDF},
        {1, 65, 0xF2},   {1, 89, 0xFE},   {1, 90, ' '},    {1, 0xA6, 0x8C}, {1, 0xA7, 0x9C}, {4, 3, 0x95},
        {4, 44, 0xA0},   {4, 45, ' '},    {4, 0x38, 0x85}, {4, 0x3F, 0x84}, {4, 0x4E, 0xB9}, {6, 0x27, 0xD7},
        {6, 0x08, 0xF7}, {6, 0x02, ' '},  {8, 0x00, 0x41}, {8, 0x2E, 0x58}, {8, 0x01, ' '},  {2, 65, ' '},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapWpCharacter(c.c, c.set), c.result) << "set " << int(c.set) << " character " << int(c.c);
}

// Typefaces are found either by a three-byte key or by a numeric id, and both lookups fall back to
// HELVETICA for a value they do not know, here the key 09 09 09 and the id 1. A caller therefore
// gets a usable name in these cases too.
TEST(Wpg1Tables, TypefacesAndFontPairs) {
    struct Case {
        uint8_t key[3];
        const char* name;
    } cases[] = {
        {{0x00, 0x02, 0x28}, "BODONI"},  {{0x04, 0x00, 0x09}, "BROADWAY ENGRAVED"}, {{0x43, 0x00, 0x00}, "BRUSHSCRIPT"},
        {{0x00, 0x04, 0x11}, "COURIER"}, {{0x00, 0x00, 0x10}, "HELVETICA"},         {{0x00, 0x10, 0x20}, "TIMES"},
        {{0x04, 0xA0, 0x04}, "STENCIL"}, {{0x00, 0x00, 0x00}, "CHELMSFORD BOOK"},   {{0x09, 0x09, 0x09}, "HELVETICA"},
    };
    for (const Case& c : cases) EXPECT_STREQ(TypefaceOfKey(c.key), c.name);
    EXPECT_STREQ(TypefaceOfId(3408), "COURIER");
    EXPECT_STREQ(TypefaceOfId(4432), "HELVETICA");
    EXPECT_STREQ(TypefaceOfId(6480), "TIMES");
    EXPECT_STREQ(TypefaceOfId(1), "HELVETICA");
    const FontPair* pairs = DefaultFontPairs();
    // Ends the test on another count, since the last case reads pairs[24].
    ASSERT_EQ(kDefaultFontPairs, 25);
    struct Pair {
        int number;
        const char* wp;
        const char* windows;
    } expected[] = {
        {1, "Helvetica", "Swiss:Helvetica"}, {4, "", "Swiss:Helvetica Bold Oblique"}, {5, "Times", "Roman:Tms Rmn"},
        {8, "", "Roman:Tms Rmn Bold Italic"}, {9, "Courier", "Modern:Courier"}, {13, "Bodoni", "Modern:Courier"},
        {17, "Century SchoolBook", "Roman:NewCenturySchlbk"}, {21, "Hobo", "Roman:Bookman Light"},
        {25, "Stencil", "Swiss:AvanteGarde"},
    };
    // The pairs are numbered from 1, so number 25 is at index 24.
    for (const Pair& p : expected) {
        EXPECT_STREQ(pairs[p.number - 1].wpFace, p.wp) << p.number;
        EXPECT_STREQ(pairs[p.number - 1].windowsFace, p.windows) << p.number;
    }
}

}  // namespace
}  // namespace wpg1
