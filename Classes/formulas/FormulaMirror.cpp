// The native reference definitions of the named formulas. Single-precision
// steps stay in float (powf, floorf, float temporaries); the steps marked
// double widen; the result is narrowed at the end.
#include <cmath>

#include "formulas/Formula.h"

float my_round(float x) { return static_cast<float>(std::floor(static_cast<double>(x) + 0.5)); }

float formula_playerUpgradeWholeExp_C(float x) { return my_round((powf(x, 3.0f) + 1.0f) / 10.0f) * 10.0f; }

float formula_playerUpgradeRequireExp_C(float x) {
    return formula_playerUpgradeWholeExp_C(x + 1.0f) - formula_playerUpgradeWholeExp_C(x);
}

float formula_energyRecovery_C(float x) {
    float t = 602.0f - (x + x);
    return t < 300.0f ? 300.0f : t;
}

float formula_maxEnergy_C(float x) { return x + 19.0f; }

float formula_maxCost_C(float x) {
    float t = x + 29.0f;
    return t < 99.0f ? t : 99.0f;
}

float formula_upgradeEnergyRecovery_C(float x) {
    return static_cast<float>((static_cast<double>(floorf(x / 10.0f)) + 1.5) * 10.0);
}

float formula_reviveCost_C(float x) { return floorf(x + x); }

float formula_resourceNum_C(float x) { return x; }

namespace {

// Rank-step factors: x equal to 1, 2, 3, 4, else the last column.
float rankStep(float x, const float (&column)[5]) {
    if (x == 1.0f) return column[0];
    if (x == 2.0f) return column[1];
    if (x == 3.0f) return column[2];
    if (x == 4.0f) return column[3];
    return column[4];
}

}  // namespace

float formula_advancedRank1_C(float x) { return rankStep(x, {0.0075f, 0.02f, 0.15f, 0.5f, 3.0f}); }
float formula_advancedRank2_C(float x) { return rankStep(x, {0.009375f, 0.025f, 0.1875f, 0.625f, 3.75f}); }
float formula_advancedRank3_C(float x) { return rankStep(x, {0.006f, 0.016f, 0.12f, 0.4f, 2.4f}); }
float formula_advancedRank4_C(float x) { return rankStep(x, {0.00075f, 0.002f, 0.015f, 0.05f, 0.3f}); }
float formula_skillRank1_C(float x) { return rankStep(x, {0.01875f, 0.05f, 0.375f, 1.25f, 7.5f}); }
float formula_skillRank2_C(float x) { return rankStep(x, {0.01875f, 0.05f, 0.375f, 1.25f, 7.5f}); }
float formula_skillRank3_C(float x) { return rankStep(x, {0.0075f, 0.02f, 0.15f, 0.5f, 3.0f}); }
float formula_skillRank4_C(float x) { return rankStep(x, {0.002625f, 0.007f, 0.0525f, 0.175f, 1.05f}); }
float formula_skillRank5_C(float x) { return rankStep(x, {0.0003f, 0.0008f, 0.006f, 0.02f, 0.12f}); }

namespace {

// One rank row of a growth formula: up to three power terms c x y^e (a zero
// coefficient marks a missing term), the linear coefficient c4, the
// subtrahend c0 and the base value's addend K.
struct GrowthRow {
    double c[3];
    float e[3];
    double c4;
    double c0;
    double k;
};

// Rows for ranks 1 to 5, then the row of every other rank.
const GrowthRow kCostRows[6] = {
    {{27.52785, 0, 0}, {1.9f, 0, 0}, -20.66984, 3.10448, 100},
    {{3.75121, 73.66017, -100.39092}, {2.51f, 2.0f, 1.5f}, 70.62933, 49.88756, 400},
    {{115.73395, 0.17735, -48.20022}, {2.29f, 2.1f, 1.7f}, -44.84105, 21.21167, 1300},
    {{61.38688, 8.86721, -45.68098}, {2.4f, 2.1f, 1.7f}, 9.95387, 34.0772, 4000},
    {{38.51836, -1.40984, -52.55906}, {2.6f, 2.1f, 1.55f}, 106.46568, 86.98878, 12000},
    {{37.05755, -0.75845, -56.83616}, {2.7f, 2.2f, 1.65f}, 120.38564, 99.71406, 36000},
};

// Rank 2 of the coin cost has a single-precision row of its own (index 1 unused).
const GrowthRow kMoneyRows[6] = {
    {{13.76392, 0, 0}, {1.9f, 0, 0}, -10.33492, 1.55224, 0},
    {{0, 0, 0}, {0, 0, 0}, 0, 0, 0},
    {{1.42665, 22.29181, -24.51405}, {2.51f, 2.0f, 1.5f}, 71.67497, 71.25042, 0},
    {{29.86714, 9.48887, -64.09156}, {2.51f, 2.0f, 1.5f}, 101.01428, 75.85322, 0},
    {{60.91457, -9.56476, -89.86434}, {2.79f, 2.65f, 1.7f}, 142.37401, 105.19785, 0},
    {{72.76464, -13.24575, -153.35444}, {2.991f, 2.72f, 1.76f}, 255.606, 166.18626, 0},
};

int rankRow(float rank) {
    for (int r = 1; r <= 5; ++r)
        if (rank == static_cast<float>(r)) return r - 1;
    return 5;
}

double growth(const GrowthRow& row, float y) {
    double p = row.c[0] * static_cast<double>(powf(y, row.e[0]));
    for (int i = 1; i < 3; ++i)
        if (row.c[i] != 0) p += row.c[i] * static_cast<double>(powf(y, row.e[i]));
    p += row.c4 * static_cast<double>(powf(y, 1.0f));
    return p - row.c0;
}

// The nearest multiple of 10, halves up, in double.
float roundToTen(double p) { return static_cast<float>(std::floor(p / 10 + 0.5) * 10); }

}  // namespace

float formula_baseValue_C(float rank, float level) {
    const GrowthRow& row = kCostRows[rankRow(rank)];
    return roundToTen(growth(row, level) + row.k);
}

float formula_upgradeCost_C(float rank, float level) { return roundToTen(growth(kCostRows[rankRow(rank)], level)); }

float formula_upgradenNeedMoney_C(float rank, float level) {
    int row = rankRow(rank);
    if (row == 1) return roundToTen(static_cast<double>(15.0f * powf(level, 2.0f) + 5.0f * level - 20.0f));
    return roundToTen(growth(kMoneyRows[row], level));
}

float formula_battleReward_C(float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9,
                             float a10) {
    float s = 20.0f * a10 + 10.0f * a1 + 20.0f * a2 + 50.0f * a3 + 100.0f * a4;
    double t = ((static_cast<double>(s) + 0.4 * a6 + 0.001 * a7) * a8) / 10000;
    t = t * a9 * 400 / a5;
    return static_cast<float>(std::floor(t));
}

float formula_pvpPointOfPlayer_C(float x) { return powf(x, 2.0f) * 20.0f; }

float formula_pvpPointOfCard_C(float a, float b) { return powf(60.0f * a + b, 2.0f); }

float formula_combatEffectiveness_C(float x, float y) {
    double level = static_cast<double>((x - 1.0f) * 5.0f) +
                   std::floor(static_cast<double>(x - 1.0f) + static_cast<double>(powf(x, 3.1f)) * 0.051) * 10 + y;
    double power = static_cast<double>(powf(static_cast<float>(level), 2.0f));
    return static_cast<float>((power * 0.3 + level * 25 + 25) * 4);
}
