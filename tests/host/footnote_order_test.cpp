// The footnote order: placement kinds from the stored placement, and the
// numbers each kind counts on its own.
#include "host/model/footnote_order.h"

#include <gtest/gtest.h>

namespace {

using qphost::FootnoteOrder;
using qphost::Value;

// Checks how a stored placement maps to a kind, and how an order of footnotes is numbered by kind.
// Set takes names with their kinds in document order and makes the order current; Changed makes it
// stale again until a new Set.
TEST(FootnoteOrderTest, APlacementGivesItsKind) {
    struct Case {
        const char* what;
        bool set;
        Value placement;
        size_t kind;
    };
    const Case cases[] = {
        {"unset: the page foot", false, Value::Word(0), 0},
        {"page foot", true, Value::Word(2), 0},
        {"end of the document as sent", true, Value::Word(4), 1},
        {"end of the document as read back", true, Value::Word(3), 1},
        {"end of a division", true, Value::Word(5), 2},
        {"a string is no placement", true, Value::String("5"), 0},
    };
    for (const Case& c : cases) {
        // An unset placement is passed as a null pointer, which must give kind 0 just as a value
        // of the wrong type does.
        EXPECT_EQ(FootnoteOrder::PlacementKind(c.set ? &c.placement : nullptr), c.kind) << c.what;
    }
}

TEST(FootnoteOrderTest, EachPlacementKindCountsFromOneAndAChangeMakesTheOrderStale) {
    FootnoteOrder order;
    EXPECT_FALSE(order.Current());
    // The kinds run 0, 1, 0, 2, 1, so the numbers in the same order are 1, 1, 2, 1, 2.
    order.Set({{"Footnote1", 0}, {"Footnote3", 1}, {"Footnote2", 0}, {"Footnote4", 2}, {"Footnote5", 1}});
    EXPECT_TRUE(order.Current());
    EXPECT_EQ(order.Order(),
              (std::vector<std::string>{"Footnote1", "Footnote3", "Footnote2", "Footnote4", "Footnote5"}));
    EXPECT_EQ(order.Number("Footnote1"), 1);
    EXPECT_EQ(order.Number("Footnote2"), 2);
    EXPECT_EQ(order.Number("Footnote3"), 1);
    EXPECT_EQ(order.Number("Footnote5"), 2);
    EXPECT_EQ(order.Number("Footnote4"), 1);
    // Numbers start at one, which leaves 0 to mean a name that is not in the order.
    EXPECT_EQ(order.Number("Footnote9"), 0);
    order.Changed();
    EXPECT_FALSE(order.Current());
}

}  // namespace
