// The native reference of the hero attribute formulas: one base curve per
// tier and a parameter row per hero card. Ids are quantity, tier, three hero
// digits and star (100000 x quantity + 10000 x tier + 10 x hero + star).
#include <cmath>

#include "formulas/Formula.h"
#include "shell/text/Utility.h"

namespace {

// Base curve of one tier. With u = level + c[star - 1] - 1, the value before the card's factors is
// 0.3 x u^2 + a x u + b, so a higher star acts like extra levels.
struct Tier {
    double a;
    double b;
    double c[5];  // star offset by star 1..5 (0 where no card has the star)
};

// Indexed by tier - 1. The index stays in range because the tier has matched a row of kCards by
// then, and those hold tiers 1 to 4.
const Tier kTiers[4] = {
    {25, 25, {1, 16, 41, 76, 131}},
    {35, 40, {1, 19, 47, 85, 0}},
    {30, 35, {0, 0, 51, 91, 0}},
    {27, 30, {0, 0, 41, 76, 131}},
};

// Scale 2 and scale 3 of the classes a to d.
const double kScale2[4] = {0.1479352400694453, 0.046821707645283706, 0.0266717912180338, 0.026302956361361297};
// Quantity 3 reads this row and quantity 2 the one above, both at the class letter minus 'a', so a
// class string may hold only the letters a to d.
const double kScale3[4] = {0.0693446437825524, 0.02194767545872678, 0.01250240213345338, 0.012329510794388161};

// One hero card. Both classes and k are read at star - firstStar, so each needs an entry for every
// star from firstStar to lastStar. For tier 2 hero 6 (stars 2 to 4), star 3 reads class 'c' and
// cost base 270.
struct Card {
    int tier;
    int hero;
    int firstStar;
    int lastStar;
    double heroFactor;  // 0: the card has ids of quantity 6 only
    double tierFactor;
    double k2;
    double k3;
    double k5;
    const char* classes;  // scale class by star, in star order
    int k[5];             // cost base by star, in star order
};

// A tier and hero pair should appear once, since the lookup takes the first match; the row order
// does not matter to it. Hero numbers may have gaps: tier 3 has no hero 21.
const Card kCards[] = {
    {1, 1, 1, 5, 1, 1, 1, 1, 1, "bccdd", {30, 70, 135, 165, 206}},
    {1, 2, 1, 5, 0, 0, 0, 0, 0, "", {30, 70, 135, 165, 206}},
    {2, 1, 2, 4, 0.9937, 1, 0.75, 1.2, 0.75, "bcc", {106, 203, 247}},
    {2, 2, 1, 3, 1.0261, 1, 1, 1, 1, "bbc", {30, 70, 135}},
    {2, 3, 1, 2, 0.9838, 1, 0.71, 0.95, 1.6, "bc", {44, 106}},
    {2, 4, 1, 3, 1.0069, 1, 1, 1, 1, "abc", {22, 70, 135}},
    {2, 5, 2, 3, 0.9715, 1, 1.45, 0.95, 0.7, "bc", {106, 236}},
    {2, 6, 2, 4, 1.0204, 1, 1, 1, 1.4, "bcc", {141, 270, 329}},
    {2, 7, 1, 3, 0.9871, 1, 1, 1, 1, "bbc", {30, 70, 135}},
    {2, 8, 1, 2, 1.006, 1, 0.67, 1.15, 0.66, "bc", {44, 106}},
    {2, 9, 1, 3, 0.97, 1, 1, 1, 1, "abc", {22, 70, 135}},
    {2, 10, 2, 3, 1.0243, 1, 1.45, 0.95, 0.7, "bc", {106, 236}},
    {2, 11, 2, 4, 0.9808, 1, 1.3, 1, 1, "bcc", {141, 270, 329}},
    {2, 12, 1, 3, 1.0147, 1, 1, 1, 1, "bbc", {30, 70, 135}},
    {2, 13, 1, 2, 0.9892, 1, 0.67, 1.15, 0.66, "bc", {44, 106}},
    {2, 14, 1, 3, 1.0075, 1, 1, 1, 1, "abc", {22, 70, 135}},
    {2, 15, 2, 3, 0.9952, 1, 0.71, 0.95, 1.6, "bc", {106, 236}},
    {3, 1, 3, 4, 0.9769, 0.9, 1.15, 0.95, 1.07, "cd", {169, 247}},
    {3, 2, 3, 4, 1.0066, 0.9, 1.33, 0.85, 1.34, "cc", {169, 247}},
    {3, 3, 3, 4, 0.979, 0.9, 1, 1, 1, "cd", {101, 288}},
    {3, 4, 3, 4, 1.0057, 0.9, 0.92, 1.05, 0.85, "bc", {101, 288}},
    {3, 5, 3, 4, 0.9787, 0.9, 0.71, 0.95, 1.6, "cc", {135, 288}},
    {3, 6, 3, 4, 1.0072, 1, 0.92, 1.05, 0.85, "cc", {135, 247}},
    {3, 7, 3, 4, 0.976, 1, 1.04, 0.95, 1.2, "dd", {135, 247}},
    {3, 8, 3, 4, 1.0111, 1, 1, 1, 1, "cd", {270, 411}},
    {3, 9, 3, 4, 0.9709, 0.9, 1.12, 1.05, 0.6, "cd", {101, 288}},
    {3, 10, 3, 4, 1.0174, 1, 0.67, 1.15, 0.66, "cd", {68, 165}},
    {3, 11, 3, 4, 0.9937, 1, 0.67, 1.15, 0.66, "cd", {236, 236}},
    {3, 12, 3, 4, 1.0261, 1, 0.92, 1.05, 0.85, "dd", {135, 165}},
    {3, 13, 3, 4, 0.9838, 0.9, 1, 1, 1, "cd", {169, 247}},
    {3, 14, 3, 4, 1.0069, 0.9, 0.88, 0.95, 1.4, "cd", {169, 247}},
    {3, 15, 3, 4, 0.9715, 0.9, 1.29, 1.05, 0.4, "cd", {169, 247}},
    {3, 16, 3, 4, 1.0204, 1, 0.67, 1.15, 0.66, "cd", {135, 247}},
    {3, 17, 3, 4, 0.9871, 1, 1, 1, 1, "dd", {203, 288}},
    {3, 18, 3, 4, 1.006, 0.9, 1.08, 0.95, 1.15, "cd", {169, 247}},
    {3, 19, 3, 4, 0.97, 1, 0.67, 1.15, 0.66, "bc", {135, 206}},
    {3, 20, 3, 4, 1.0243, 0.9, 0.96, 1.05, 0.8, "bc", {68, 123}},
    {3, 22, 3, 4, 1.0147, 1, 1.08, 0.95, 1.15, "cd", {169, 247}},
    {3, 23, 3, 4, 0.9892, 1, 1.45, 0.95, 0.7, "cc", {203, 288}},
    {3, 24, 3, 4, 1.0075, 1, 0.88, 0.95, 1.4, "cd", {203, 288}},
    {4, 1, 3, 5, 0.991, 0.95, 0.88, 0.95, 1.4, "ccd", {135, 247, 329}},
    {4, 2, 3, 5, 1.0168, 1, 0.7, 1.05, 1.12, "ddd", {135, 165, 206}},
    {4, 3, 3, 5, 0.9748, 1, 0.71, 0.95, 1.6, "cdd", {338, 411, 411}},
    {4, 4, 3, 5, 1.0039, 1, 0.96, 1.05, 0.8, "cdd", {169, 247, 329}},
    {4, 5, 3, 5, 0.9865, 1, 1.04, 0.95, 1.2, "cdd", {135, 206, 247}},
    {4, 6, 3, 5, 1.0237, 0.9, 1.3, 0.95, 0.88, "ddd", {135, 165, 247}},
    {4, 7, 3, 5, 0.9958, 0.9, 1.15, 0.95, 1.07, "cdd", {135, 165, 247}},
    {4, 8, 3, 5, 1.0156, 1, 0.92, 1.05, 0.85, "bcd", {135, 165, 206}},
    {4, 9, 3, 5, 0.9724, 1, 0.8, 1.1, 0.75, "ccd", {169, 247, 329}},
    {4, 10, 3, 5, 1.0099, 0.95, 0.7, 1.05, 1.12, "ccd", {135, 247, 329}},
    {4, 11, 3, 5, 0.9769, 1, 0.7, 1.05, 1.12, "ccd", {135, 206, 247}},
    {4, 12, 3, 5, 1.0066, 1, 1.2, 0.9, 1.25, "ccd", {169, 288, 329}},
    {4, 13, 3, 5, 0.979, 1, 0.71, 0.95, 1.6, "cdd", {135, 206, 247}},
    {4, 14, 3, 5, 1.0057, 0.9, 0.92, 1.05, 0.85, "cdd", {203, 329, 411}},
    {4, 15, 3, 5, 0.9787, 1, 0.71, 0.95, 1.6, "ddd", {169, 247, 329}},
    {4, 16, 3, 5, 1.0072, 0.95, 0.88, 0.95, 1.4, "ccd", {135, 247, 329}},
    {4, 17, 3, 5, 0.976, 1, 0.8, 1.1, 0.75, "cdd", {169, 247, 329}},
    {4, 18, 3, 5, 1.0111, 1, 0.67, 1.15, 0.66, "ddd", {203, 288, 329}},
    {4, 19, 3, 5, 0.9709, 1, 1.45, 0.95, 0.7, "ccd", {169, 247, 329}},
    {4, 20, 3, 5, 1.0174, 0.9, 1.29, 1.05, 0.4, "cdd", {135, 165, 247}},
    {4, 21, 3, 5, 0.9937, 0.95, 1.3, 0.95, 0.88, "cdd", {135, 206, 288}},
    {4, 22, 3, 5, 1.0261, 1, 0.67, 1.15, 0.66, "ccd", {169, 247, 288}},
    {4, 23, 3, 5, 0.9838, 1, 0.55, 1.05, 1.3, "bcd", {203, 329, 411}},
    {4, 24, 3, 5, 1.0069, 1, 0.71, 0.95, 1.6, "ccd", {135, 165, 206}},
};

// Linear search by the pair; the star is left to the caller, which checks it against the card's
// range.
const Card* findCard(int tier, int hero) {
    for (const Card& card : kCards)
        if (card.tier == tier && card.hero == hero) return &card;
    return nullptr;
}

// The cost divisor: 15 at star 5 of tier 1 and of tier-4 heroes 1 to 20.
double costDivisor(int tier, int hero, int star) {
    // The larger divisor raises the cost. Tier 1 hero 1 at star 5 and level 25 gives 206 / (30 /
    // 15) = 103, where 10 would give 68. Tier-4 heroes 21 to 24 stay at 10.
    if (star == 5 && (tier == 1 || (tier == 4 && hero <= 20))) return 15;
    return 10;
}

}  // namespace

namespace kelvo {

float get_hero_formula_result_C(int formulaId, float level) {
    // Six digits exactly, so the splits below cannot meet a negative number or a quantity above 9.
    if (formulaId < 100000 || formulaId > 999999) return 0.0f;
    const int quantity = formulaId / 100000;
    const int tier = formulaId / 10000 % 10;
    const int hero = formulaId / 10 % 1000;
    const int star = formulaId % 10;
    if (quantity < 1 || quantity > 6) return 0.0f;
    const Card* card = findCard(tier, hero);
    // The null test has to come first. The star bounds keep index inside the card's lists, and as
    // firstStar is at least 1 they also keep star - 1 valid for the tier's offsets.
    if (!card || star < card->firstStar || star > card->lastStar) return 0.0f;
    const int index = star - card->firstStar;
    const double x = level;
    // The cost falls as the level rises: id 610011 gives 30 / (10 / 10) = 30 at level 5 and 30 /
    // (20 / 10) = 15 at level 15.
    if (quantity == 6)
        return static_cast<float>(std::floor(card->k[index] / ((x + 5) / costDivisor(tier, hero, star))));
    // Tested after quantity 6, so that tier 1 hero 2 still gets its cost, and before the class
    // lookup, because that card's class string is empty.
    if (card->heroFactor == 0) return 0.0f;  // ids of quantity 6 only
    if (quantity == 4) return 10.0f;

    const Tier& t = kTiers[tier - 1];
    const double u = (x + t.c[star - 1]) - 1;
    // The square is taken in single precision while the linear term keeps the double u. Writing u
    // * u instead can change the last digits and tip a value over a rounding edge.
    const float narrowed = static_cast<float>(u);
    const double p = static_cast<double>(narrowed * narrowed);
    double v = ((p * 0.3) + (u * t.a)) + t.b;
    const int scaleClass = card->classes[index] - 'a';
    // The factors are applied one at a time in this order. Merging or reordering them changes the
    // intermediate rounding. Quantity 1 takes only these two and skips the branches below.
    v *= card->heroFactor;
    v *= card->tierFactor;
    if (quantity == 2) {
        // Together with 0.5 and 10 this is five times the class scale. The 50.3 of the example
        // card, class b with k2 = 1, becomes about 11.78.
        v *= kScale2[scaleClass];
        v *= 0.5;
        v *= card->k2;
        v *= 10;
    } else if (quantity == 3) {
        // Same steps as quantity 2 with the other scale row and k3; the same 50.3 becomes about
        // 5.52.
        v *= kScale3[scaleClass];
        v *= 0.5;
        v *= card->k3;
        v *= 10;
    } else if (quantity == 5) {
        // No star class enters here, just a fixed share and the card's own factor: 50.3 x 0.03 x 1
        // = 1.509.
        v *= 0.03;
        v *= card->k5;
    }
    // The one rounding of the curve, after all factors.
    return static_cast<float>(MyRound(v));
}

}  // namespace kelvo
