// The places of table cells by the number of their layout's name.
#include "host/model/cell_places.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using qphost::CellPlace;
using qphost::CellPlaces;

// One call of Note kept as data. A case replays its list in order, so a number listed twice is
// noted twice and the later place must win.
struct Noted {
    uint32_t n;
    CellPlace place;
};

// The marker 99999 cannot be taken for a found row, since no row in the cases is above 12. The
// place is read only after Find has returned true.
std::vector<uint32_t> Rows(const CellPlaces& places, const std::vector<uint32_t>& numbers) {
    std::vector<uint32_t> rows;  // the row found for each number; 99999 for none
    for (uint32_t n : numbers) {
        CellPlace p;
        rows.push_back(places.Find(n, &p) ? p.row : 99999u);
    }
    return rows;
}

TEST(CellPlacesTest, EachNumberFindsTheLastPlaceNotedForIt) {
    struct Case {
        const char* what;
        std::vector<Noted> noted;
        std::vector<uint32_t> asked;
        std::vector<uint32_t> rows;
    };
    // In the fourth case 6 arrives after 8 and is then noted again: its row goes from 2 to 3, 8
    // keeps row 1, and 5, which was never noted, gives 99999.
    const Case cases[] = {
        {"nothing noted", {}, {1, 0}, {99999, 99999}},
        {"rising numbers with gaps", {{2, {1, 10, 0}}, {5, {1, 11, 0}}, {9, {1, 12, 0}}},
         {1, 2, 5, 7, 9, 10}, {99999, 10, 11, 99999, 12, 99999}},
        {"one noted again after later ones moves", {{1, {1, 0, 0}}, {2, {1, 1, 0}}, {1, {1, 7, 0}}},
         {1, 2}, {7, 1}},
        {"one noted after a higher one, then again",
         {{4, {1, 0, 0}}, {8, {1, 1, 0}}, {6, {1, 2, 0}}, {6, {1, 3, 0}}, {9, {1, 4, 0}}},
         {4, 6, 8, 9, 5}, {0, 3, 1, 4, 99999}},
        {"a table past the packed form, then a place that packs",
         {{3, {600, 1, 0}}, {4, {1, 2, 0}}, {3, {1, 5, 0}}, {7, {1, 6, 0}}, {7, {700, 8, 0}}},
         {3, 4, 7}, {5, 2, 8}},
        {"the one kept apart noted again in order",
         {{5, {900, 1, 0}}, {5, {1, 2, 0}}, {6, {1, 3, 0}}}, {5, 6}, {2, 3}},
    };
    for (const Case& c : cases) {
        CellPlaces places;
        for (const Noted& x : c.noted) places.Note(x.n, x.place);
        EXPECT_EQ(Rows(places, c.asked), c.rows) << c.what;
    }
}

TEST(CellPlacesTest, AManyBlocksIndexFindsEveryCellAndClearsWhole) {
    // A worksheet's numbers: column by column, every third number skipped.
    CellPlaces places;
    std::vector<uint32_t> numbers;
    // The loop ends on the count of numbers, not on n, so n runs up to 29999. Number 6001, for
    // example, has index 4000 and gets row 0, column 1.
    for (uint32_t n = 1; numbers.size() < 20000; ++n) {
        if (n % 3 == 0) continue;
        numbers.push_back(n);
        const uint32_t i = static_cast<uint32_t>(numbers.size() - 1);
        places.Note(n, CellPlace{2, static_cast<uint16_t>(i % 4000), static_cast<uint16_t>(i / 4000)});
    }
    for (size_t i = 0; i < numbers.size(); ++i) {
        CellPlace p;
        ASSERT_TRUE(places.Find(numbers[i], &p)) << numbers[i];
        EXPECT_EQ(p.table, 2u);
        EXPECT_EQ(p.row, i % 4000) << numbers[i];
        EXPECT_EQ(p.col, i / 4000) << numbers[i];
    }
    // A number in a gap must be refused, not answered with the place of a neighbour.
    for (uint32_t skipped = 3; skipped < numbers.back(); skipped += 3) {
        CellPlace p;
        ASSERT_FALSE(places.Find(skipped, &p)) << skipped;
    }
    places.Clear();
    CellPlace p;
    EXPECT_FALSE(places.Find(numbers.front(), &p));
    EXPECT_FALSE(places.Find(numbers.back(), &p));
    // Number 1 had row 0 before the clear, so row 5 shows that the index takes new places and does
    // not answer with the old one.
    places.Note(1, CellPlace{1, 5, 5});
    EXPECT_TRUE(places.Find(1, &p));
    EXPECT_EQ(p.row, 5u);
}

}  // namespace
