// Values worked out by hand from the formula definitions (not by running
// either implementation): powers that are whole numbers, the clamps at their
// boundaries, the rank rows and step columns that take "otherwise".
#include <gtest/gtest.h>

#include <cmath>

#include "formulas/Formula.h"

namespace {

TEST(FormulaMirror, MyRoundHalvesUp) {
    EXPECT_EQ(3.0f, my_round(2.5f));
    EXPECT_EQ(-2.0f, my_round(-2.5f));
    EXPECT_EQ(0.0f, my_round(0.49999997f));
    EXPECT_EQ(1.0f, my_round(0.5f));
    EXPECT_EQ(16777216.0f, my_round(16777216.0f));
}

TEST(FormulaMirror, PlayerFormulas) {
    struct Case {
        float (*fn)(float);
        const char* name;
        float x;
        float expected;
    } cases[] = {
        // W(x) = round((x^3 + 1) / 10) x 10
        {formula_playerUpgradeWholeExp_C, "whole", 1, 0},      // 0.2 -> 0
        {formula_playerUpgradeWholeExp_C, "whole", 2, 10},     // 0.9 -> 1
        {formula_playerUpgradeWholeExp_C, "whole", 3, 30},     // 2.8 -> 3
        {formula_playerUpgradeWholeExp_C, "whole", 10, 1000},  // 100.1 -> 100
        {formula_playerUpgradeWholeExp_C, "whole", 0, 0},      // 0.1 -> 0
        {formula_playerUpgradeRequireExp_C, "require", 1, 10},
        {formula_playerUpgradeRequireExp_C, "require", 10, 330},  // 1330 - 1000
        {formula_energyRecovery_C, "recovery", 1, 600},
        {formula_energyRecovery_C, "recovery", 150, 302},
        {formula_energyRecovery_C, "recovery", 151, 300},
        {formula_energyRecovery_C, "recovery", 200, 300},
        {formula_energyRecovery_C, "recovery", 0.5f, 601},
        {formula_maxEnergy_C, "maxEnergy", 12, 31},
        {formula_maxCost_C, "maxCost", 69, 98},
        {formula_maxCost_C, "maxCost", 70, 99},
        {formula_maxCost_C, "maxCost", 120, 99},
        {formula_upgradeEnergyRecovery_C, "upEnergy", 1, 15},
        {formula_upgradeEnergyRecovery_C, "upEnergy", 9, 15},
        {formula_upgradeEnergyRecovery_C, "upEnergy", 10, 25},
        {formula_upgradeEnergyRecovery_C, "upEnergy", 25, 35},
        {formula_reviveCost_C, "revive", 2.75f, 5},
        {formula_reviveCost_C, "revive", 10, 20},
        {formula_resourceNum_C, "resource", 2.5f, 2.5f},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.fn(c.x)) << c.name << "(" << c.x << ")";
}

TEST(FormulaMirror, RankStepsTakeLastColumnOtherwise) {
    float (*const fns[9])(float) = {formula_advancedRank1_C, formula_advancedRank2_C, formula_advancedRank3_C,
                                    formula_advancedRank4_C, formula_skillRank1_C,    formula_skillRank2_C,
                                    formula_skillRank3_C,    formula_skillRank4_C,    formula_skillRank5_C};
    const float table[9][5] = {
        {0.0075f, 0.02f, 0.15f, 0.5f, 3},         {0.009375f, 0.025f, 0.1875f, 0.625f, 3.75f},
        {0.006f, 0.016f, 0.12f, 0.4f, 2.4f},      {0.00075f, 0.002f, 0.015f, 0.05f, 0.3f},
        {0.01875f, 0.05f, 0.375f, 1.25f, 7.5f},   {0.01875f, 0.05f, 0.375f, 1.25f, 7.5f},
        {0.0075f, 0.02f, 0.15f, 0.5f, 3},         {0.002625f, 0.007f, 0.0525f, 0.175f, 1.05f},
        {0.0003f, 0.0008f, 0.006f, 0.02f, 0.12f},
    };
    for (int i = 0; i < 9; ++i) {
        for (int step = 1; step <= 4; ++step) EXPECT_EQ(table[i][step - 1], fns[i](float(step))) << i << " " << step;
        for (float other : {5.0f, 0.0f, 6.0f, 2.5f, -1.0f}) EXPECT_EQ(table[i][4], fns[i](other)) << i << " " << other;
    }
}

TEST(FormulaMirror, GrowthFormulas) {
    // Level 1: every power is 1, so P = c1 + c2 + c3 + c4 - c0.
    // Rank 1, level 1: 27.52785 - 20.66984 - 3.10448 = 3.75353 -> 0; + 100 -> 100.
    EXPECT_EQ(100.0f, formula_baseValue_C(1, 1));
    EXPECT_EQ(0.0f, formula_upgradeCost_C(1, 1));
    // Rank 1, level 10: 27.52785 x 10^1.9 = 2186.59; - 206.6984 - 3.10448 = 1976.79.
    EXPECT_EQ(1980.0f, formula_upgradeCost_C(1, 10));
    EXPECT_EQ(2080.0f, formula_baseValue_C(1, 10));
    // Rank 2 coin cost, single precision: 15 x 100 + 50 - 20 = 1530; level 1: 0.
    EXPECT_EQ(1530.0f, formula_upgradenNeedMoney_C(2, 10));
    EXPECT_EQ(0.0f, formula_upgradenNeedMoney_C(2, 1));
    // Rank 2 level 1: 3.75121 + 73.66017 - 100.39092 + 70.62933 - 49.88756 = -2.23777 -> 0; + 400 -> 400.
    EXPECT_EQ(0.0f, formula_upgradeCost_C(2, 1));
    EXPECT_EQ(400.0f, formula_baseValue_C(2, 1));
    // Rank 3 level 1: 115.73395 + 0.17735 - 48.20022 - 44.84105 - 21.21167 = 1.65836 -> 0.
    EXPECT_EQ(1300.0f, formula_baseValue_C(3, 1));
    // Rank 4 level 1: 61.38688 + 8.86721 - 45.68098 + 9.95387 - 34.0772 = 0.44978 -> 0.
    EXPECT_EQ(4000.0f, formula_baseValue_C(4, 1));
    // Rank 5 level 1: 38.51836 - 1.40984 - 52.55906 + 106.46568 - 86.98878 = 4.02636 -> 0.
    EXPECT_EQ(12000.0f, formula_baseValue_C(5, 1));
    // Other ranks (0, 6, 2.5) level 1: 37.05755 - 0.75845 - 56.83616 + 120.38564 - 99.71406 = 0.13452 -> 0.
    for (float rank : {0.0f, 6.0f, 2.5f}) {
        EXPECT_EQ(36000.0f, formula_baseValue_C(rank, 1)) << rank;
        EXPECT_EQ(0.0f, formula_upgradeCost_C(rank, 1)) << rank;
    }
    // Coin cost level 1: rank 1 13.76392 - 10.33492 - 1.55224 = 1.87676 -> 0;
    // rank 3 1.42665 + 22.29181 - 24.51405 + 71.67497 - 71.25042 = -0.37104 -> 0;
    // rank 4 29.86714 + 9.48887 - 64.09156 + 101.01428 - 75.85322 = 0.42551 -> 0;
    // rank 5 60.91457 - 9.56476 - 89.86434 + 142.37401 - 105.19785 = -1.33837 -> 0;
    // other 72.76464 - 13.24575 - 153.35444 + 255.606 - 166.18626 = -4.41581 -> 0.
    for (float rank : {1.0f, 3.0f, 4.0f, 5.0f, 0.0f, 7.0f})
        EXPECT_EQ(0.0f, formula_upgradenNeedMoney_C(rank, 1)) << rank;
    // Level 0: every power is 0, so P = -c0: rank 5 -86.98878 -> -90 (halves up: -8.698878 + 0.5 floors to -9).
    EXPECT_EQ(-90.0f, formula_upgradeCost_C(5, 0));
    EXPECT_EQ(11910.0f, formula_baseValue_C(5, 0));  // 12000 - 86.98878 = 11913.01 -> 11910
}

TEST(FormulaMirror, BattleReward) {
    // s = 20 x 1 + 10 x 1 + 20 x 2 + 50 x 3 + 100 x 4 = 620; t = (620 + 0.4 x 10 + 0.001 x 1000) x 5000 / 10000
    // x 2 x 400 / 4 = 625 x 0.5 x 800 / 4 = 62500.
    EXPECT_EQ(62500.0f, formula_battleReward_C(1, 2, 3, 4, 4, 10, 1000, 5000, 2, 1));
    // (0 + 0.4 x 1) x 1 / 10000 x 1 x 400 / 1 = 0.016 -> 0.
    EXPECT_EQ(0.0f, formula_battleReward_C(0, 0, 0, 0, 1, 1, 0, 1, 1, 0));
    // s = 10; (10 x 1 / 10000) x 3 x 400 / 1 = 1.2 -> 1; divided by 3 rounds: 0.4 -> 0.
    EXPECT_EQ(1.0f, formula_battleReward_C(1, 0, 0, 0, 1, 0, 0, 1, 3, 0));
    EXPECT_EQ(0.0f, formula_battleReward_C(1, 0, 0, 0, 3, 0, 0, 1, 3, 0));
}

TEST(FormulaMirror, FormulasWithoutWrapper) {
    EXPECT_EQ(20.0f, formula_pvpPointOfPlayer_C(1));
    EXPECT_EQ(2000.0f, formula_pvpPointOfPlayer_C(10));
    EXPECT_EQ(3721.0f, formula_pvpPointOfCard_C(1, 1));  // 61^2
    EXPECT_EQ(0.0f, formula_pvpPointOfCard_C(0, 0));
    // x = 1: L = 0 + floor(0 + 1 x 0.051) x 10 + y = y; y = 0: (0 + 0 + 25) x 4 = 100.
    EXPECT_EQ(100.0f, formula_combatEffectiveness_C(1, 0));
    // y = 10: (100 x 0.3 + 250 + 25) x 4 = 1220.
    EXPECT_EQ(1220.0f, formula_combatEffectiveness_C(1, 10));
}

}  // namespace
