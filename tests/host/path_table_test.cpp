// Object paths as ids: made once per (parent, number), spelled and found
// without being made, and the prefix relations the states rely on.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "host/model/path_table.h"

namespace {

using qphost::PathId;
using qphost::PathKinds;
using qphost::PathTable;

TEST(PathTable, PathsAreMadeOnceAndReadBackAsText) {
    PathTable paths;
    const PathId font = paths.Child(PathTable::kSelf, 28);
    const PathId colour = paths.Child(font, 53);
    EXPECT_EQ(paths.Child(PathTable::kSelf, 28), font);
    EXPECT_EQ(paths.Child(font, 53), colour);
    const PathId lines = paths.Child(PathTable::kSelf, 37);
    const PathId otherColour = paths.Child(paths.Child(lines, 82), 53);
    EXPECT_NE(otherColour, colour) << "the same number under another parent";

    EXPECT_EQ(paths.Text(PathTable::kSelf), "");
    EXPECT_EQ(paths.Text(colour), "28/53");
    EXPECT_EQ(paths.Text(otherColour), "37/82/53");
    EXPECT_EQ(paths.Kind(colour), 53);
    EXPECT_EQ(paths.Kind(PathTable::kSelf), 0);
    EXPECT_EQ(paths.Parent(colour), font);
    EXPECT_EQ(paths.Kinds(otherColour), (PathKinds{37, 82, 53}));

    const PathId defaults = paths.Child(paths.Child(PathTable::kSelf, 1), 45);
    EXPECT_EQ(paths.Text(paths.Join(defaults, colour)), "1/45/28/53");
    EXPECT_EQ(paths.Join(defaults, PathTable::kSelf), defaults);
    EXPECT_EQ(paths.Join(PathTable::kSelf, colour), colour);

    paths.Clear();
    EXPECT_FALSE(paths.Find("28"));
    EXPECT_EQ(paths.Child(PathTable::kSelf, 37), font) << "ids are given again from the start";
}

TEST(PathTable, LookupsFindOnlyWhatWasMadeAndMakeNothing) {
    PathTable paths;
    const PathId colour = paths.Child(paths.Child(PathTable::kSelf, 28), 53);
    EXPECT_EQ(paths.Find("28/53"), colour);
    EXPECT_EQ(paths.Find(""), PathTable::kSelf);
    EXPECT_EQ(paths.Find(PathTable::kSelf, PathKinds{28, 53}), colour);
    EXPECT_FALSE(paths.Find("28/99"));
    EXPECT_FALSE(paths.Find("28/99")) << "a failed lookup made nothing";
    EXPECT_FALSE(paths.FindChild(colour, 1));
    EXPECT_FALSE(paths.Find("053")) << "only the text Text writes names a path";
    const PathId background = paths.Child(paths.Parent(colour), 99);
    EXPECT_EQ(paths.Find("28/99"), background);
}

TEST(PathTable, SpellingReadsDecimalNumbersJoinedBySlashes) {
    struct Case {
        const char* text;
        std::optional<PathKinds> kinds;
    } cases[] = {
        {"", PathKinds{}},
        {"28", PathKinds{28}},
        {"37/76/384", PathKinds{37, 76, 384}},
        {"0", PathKinds{0}},
        {"0/65535", PathKinds{0, 65535}},
        {"65536", std::nullopt},
        {"028", std::nullopt},
        {"28/", std::nullopt},
        {"/28", std::nullopt},
        {"28//53", std::nullopt},
        {" 28", std::nullopt},
        {"+28", std::nullopt},
        {"-1", std::nullopt},
        {"28a", std::nullopt},
        {"6:Table1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(PathTable::Spell(c.text), c.kinds) << '"' << c.text << '"';
}

TEST(PathTable, UnderAndBelowFollowWholeSegments) {
    PathTable paths;
    const PathId lines = paths.Child(PathTable::kSelf, 37);
    const PathId border = paths.Child(lines, 76);
    const PathId side = paths.Child(border, 384);
    const PathId shadow = paths.Child(lines, 82);
    const PathId other = paths.Child(PathTable::kSelf, 376);  // "376" starts with "37"
    struct Case {
        PathId path;
        PathId prefix;
        bool under;
        std::optional<PathId> below;
    } cases[] = {
        {side, border, true, side},
        {side, lines, true, border},
        {side, PathTable::kSelf, true, lines},
        {side, side, true, std::nullopt},
        {side, shadow, false, std::nullopt},
        {lines, border, false, std::nullopt},
        {other, lines, false, std::nullopt},
        {PathTable::kSelf, PathTable::kSelf, true, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string what = paths.Text(c.path) + " at " + paths.Text(c.prefix);
        EXPECT_EQ(paths.Under(c.path, c.prefix), c.under) << what;
        EXPECT_EQ(paths.Below(c.path, c.prefix), c.below) << what;
    }
}

}  // namespace
