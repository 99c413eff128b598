// The hero formulas' native reference: values worked out by hand from the
// tier curve and the card rows, and the count of ids that have a formula.
#include <gtest/gtest.h>

#include <map>

#include "formulas/Formula.h"

namespace {

using kelvo::get_hero_formula_result_C;

TEST(HeroFormula, WorkedValues) {
    struct Case {
        int id;
        float level;
        float expected;
    } cases[] = {
        // Tier 1 hero 1 star 1: V = 0.3 L'^2 + 25 L' + 25 with L' = level.
        {110011, 1, 50},
        {110011, 10, 305},
        {110011, 0, 25},
        {110011, 0.5f, 38},  // 0.075 + 12.5 + 25 = 37.575
        // Star offset 131: u = 131, V = 0.3 x 17161 + 3275 + 25 = 8448.3.
        {110015, 1, 8448},
        // Tier 2 hero 1 star 2 (offset 19, hero factor 0.9937): u = 19: 108.3 + 665 + 40 = 813.3 -> 808.2.
        {120012, 1, 808},
        // level 50: u = 68: 1387.2 + 2380 + 40 = 3807.2 x 0.9937 = 3783.2.
        {120012, 50, 3783},
        // 813.3 x 0.9937 x 0.046821707645283706 x 0.5 x 0.75 x 10 = 141.9.
        {220012, 1, 142},
        // 813.3 x 0.9937 x 0.02194767545872678 x 0.5 x 1.2 x 10 = 106.4.
        {320012, 1, 106},
        // 813.3 x 0.9937 x 0.03 x 0.75 = 18.2.
        {520012, 1, 18},
        {420012, 1, 10},
        {420012, 77, 10},
        // Tier 3 hero 1 star 3 (offset 51): u = 51: 780.3 + 1530 + 35 = 2345.3 x 0.9769 x 0.9 = 2062.0.
        {130013, 1, 2062},
        {230013, 1, 316},
        {230013, 20, 486},
        // Tier 4 hero 1 star 3 (offset 41): u = 41: 504.3 + 1107 + 30 = 1641.3 x 0.991 x 0.95.
        {240013, 1, 181},
        {540013, 1, 65},
        // Quantity 6: floor(K / ((x + 5) / D)).
        {610011, 1, 50},   // 30 / 0.6
        {610011, 5, 30},   // 30 / 1
        {610011, 95, 3},   // 30 / 10
        {610015, 1, 515},  // 206 / (6 / 15) = 515
        {640215, 1, 480},  // 288 / 0.6, D = 10 for tier-4 hero 21
        {640205, 1, 617},  // 247 / 0.4 = 617.5, D = 15
        {640013, 0, 270},  // 135 / 0.5
        {640013, 1, 225},  // 135 / 0.6
        {610021, 5, 30},   // tier-1 hero 2 has quantity 6 only
        {110021, 5, 0},
        {430213, 1, 0},  // tier 3 has no hero 21
        {430223, 1, 10},
        {410016, 1, 0},  // no star 6
        {420011, 1, 0},  // tier-2 hero 1 has no star 1
        {-110011, 1, 0},
        {0, 1, 0},
        {710011, 1, 0},
        {150011, 1, 0},
        {1100111, 1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, get_hero_formula_result_C(c.id, c.level)) << c.id << " at " << c.level;
}

// Every six-digit id: which give a value (level 1; every formula is above 0 there).
TEST(HeroFormula, CountsOfIdsWithAFormula) {
    std::map<int, int> byQuantity;
    std::map<int, int> byQuantityAndTier;
    int all = 0;
    for (int id = 100000; id <= 999999; ++id) {
        if (get_hero_formula_result_C(id, 1) == 0.0f) continue;
        ++all;
        ++byQuantity[id / 100000];
        ++byQuantityAndTier[id / 10000];
    }
    EXPECT_EQ(977, all);
    for (int quantity = 1; quantity <= 5; ++quantity) {
        EXPECT_EQ(162, byQuantity[quantity]) << quantity;
        EXPECT_EQ(5, byQuantityAndTier[quantity * 10 + 1]) << quantity;
        EXPECT_EQ(39, byQuantityAndTier[quantity * 10 + 2]) << quantity;
        EXPECT_EQ(46, byQuantityAndTier[quantity * 10 + 3]) << quantity;
        EXPECT_EQ(72, byQuantityAndTier[quantity * 10 + 4]) << quantity;
    }
    EXPECT_EQ(167, byQuantity[6]);
    EXPECT_EQ(10, byQuantityAndTier[61]);
    EXPECT_EQ(6u, byQuantity.size());
}

}  // namespace
