// The 6.x column definition: fixed and proportional widths and gutters
// laid over the page, into column edges, margins and widths (twips).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "wordperfect/wp_columns.h"
#include "wordperfect/wp_page.h"

namespace {

// Widths and gutters alternate, so n columns take 2n - 1 items.
struct Item {
    uint8_t flag;  // 0 a fraction of 0xFFFF, else WP units
    uint16_t value;
};

// Packs three bytes an item, the value low byte first: {1, 600} becomes 01 58 02.
std::vector<uint8_t> Items(const std::vector<Item>& items) {
    std::vector<uint8_t> out;
    for (const Item& i : items) {
        out.push_back(i.flag);
        out.push_back(static_cast<uint8_t>(i.value & 0xFF));
        out.push_back(static_cast<uint8_t>(i.value >> 8));
    }
    return out;
}

// A gutter belongs to the column on its left and is 0 for the last one. Its halves are the margins
// facing it; an odd twip goes to the right-hand column, as 935 gives 467 and 468.
struct Edges {
    uint16_t left, right, width, leftMargin, rightMargin, gutter;
};

// 600 units are 720 twips (x 1.2). In the first case 9,360 - 720 = 8,640 is halved to 4,320, so
// column 0 ends at 1,440 + 4,320 = 5,760 and column 1 starts 720 later. In the second the last
// column still ends at the right margin, 10,800, though 5,255 + 2,880 is only 8,135. In the third
// 3,600 units are 4,320 twips, and the width adds the 360 margin: 4,680.
TEST(ColumnDefinition6, WidthsAndGuttersBecomeEdgesOverThePage) {
    struct Case {
        const char* what;
        uint8_t type;
        std::vector<Item> items;
        std::vector<Edges> expected;
        // Type 0 sets none of these, 1 sets balanced, 3 sets both parallel and protect.
        int16_t parallel, balanced, protect;
    };
    // Page 12,240 twips wide, 1,440-twip margins: 9,360 twips between them.
    const std::vector<Case> cases = {
        {"two halves of what the fixed gutter leaves",
         0,
         {{0, 0x8000}, {1, 600}, {0, 0x8000}},
         {{1440, 5760, 4320, 0, 360, 720}, {6480, 10800, 4320, 360, 0, 0}},
         0, 0, 0},
        {"fixed widths, a proportional gutter of a tenth, balanced",
         1,
         {{1, 2400}, {0, 0x1999}, {1, 2400}},
         // 0x1999 / 0xFFFF of 9,360 twips: 935.
         {{1440, 4320, 2880, 0, 467, 935}, {5255, 10800, 2880, 468, 0, 0}},
         0, 1, 0},
        {"parallel columns with block protect: the widths hold their margins",
         3,
         {{1, 3600}, {1, 600}, {1, 3600}},
         {{1440, 5760, 4680, 0, 360, 720}, {6480, 10800, 4680, 360, 0, 0}},
         1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CWPPage page(nullptr, nullptr);
        page.cWidth = 12240;
        page.cLeftMargin = 1440;
        page.cRightMargin = 1440;
        CWPColumns columns(&page);
        const std::vector<uint8_t> items = Items(c.items);
        ASSERT_EQ(columns.Define(nullptr, c.type, static_cast<uint8_t>(c.expected.size()), items.data(),
                                 static_cast<uint32_t>(items.size())),
                  1);
        // This must stop the test on a mismatch, as the loop below indexes cpEntries by the
        // expected count.
        ASSERT_EQ(columns.cCount, c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            const CWPColumnEntry& e = columns.cpEntries[i];
            const Edges& x = c.expected[i];
            EXPECT_EQ((std::vector<uint16_t>{e.cLeftEdge, e.cRightEdge, e.cWidth, e.cLeftMargin, e.cRightMargin, e.cGutter}),
                      (std::vector<uint16_t>{x.left, x.right, x.width, x.leftMargin, x.rightMargin, x.gutter}))
                << "column " << i;
        }
        EXPECT_EQ(columns.cbParallel, c.parallel);
        EXPECT_EQ(columns.cbBalanced, c.balanced);
        EXPECT_EQ(columns.cbBlockProtect, c.protect);
        EXPECT_EQ(columns.cbDefined, 1);
    }
}

// Two columns need three items, 9 bytes, and the 6 given here make Define return 0. A column count
// of 0 is refused as well, whatever the items hold.
TEST(ColumnDefinition6, ADefinitionShortOfItemsKeepsTheOneInForce) {
    CWPPage page(nullptr, nullptr);
    CWPColumns columns(&page);
    const std::vector<uint8_t> items = Items({{1, 3600}, {1, 600}});  // the second width is missing
    EXPECT_EQ(columns.Define(nullptr, 0, 2, items.data(), static_cast<uint32_t>(items.size())), 0);
    EXPECT_EQ(columns.Define(nullptr, 0, 0, items.data(), static_cast<uint32_t>(items.size())), 0);
    EXPECT_EQ(columns.cbDefined, 0);
    EXPECT_EQ(columns.cpEntries[0].cLeftEdge, 1440) << "the page defaults stay";
}

}  // namespace
