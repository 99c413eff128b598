// Call texts against printf's "%d" and "%f", byte for byte: the rounding
// ties, the carries, the signs of zero, the extremes, and sweeps of float
// and double bit patterns.
#include "formulas/FormulaText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::string printed(double value) {
    char text[400];
    snprintf(text, sizeof text, "%f", value);
    return text;
}

std::string written(double value) { return kelvo::FormulaText("f").arg(value).close(); }

void expectPrintfBytes(double value) { EXPECT_EQ("f(" + printed(value) + ")", written(value)) << printed(value); }

TEST(FormulaText, ShapeAndIntegers) {
    EXPECT_EQ("formula.maxEnergy()", kelvo::FormulaText("formula.maxEnergy").close());
    EXPECT_EQ("cal_hero_formula(140095,30.000000)",
              kelvo::FormulaText("cal_hero_formula").arg(140095).arg(30.0).close());
    EXPECT_EQ("g(-2147483648,2147483647,0,-1,-0.000000)",
              kelvo::FormulaText("g").arg(INT_MIN).arg(INT_MAX).arg(0).arg(-1).arg(-0.0).close());
}

TEST(FormulaText, HardValuesAsPrintfWritesThem) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0.0, -0.0, 1.0, -2.0, 12.0, 0.5, 2.5,
                             // Exact ties at the seventh decimal: half to even.
                             0.0078125, 0.0234375, -0.0078125, 0.0390625, 3.0000005,
                             // Carries through every digit.
                             9.9999995, 0.9999995, 999999.9999996, -0.0000005, 0.00000049999999999999997,
                             // Tiny negatives print a minus zero.
                             -1e-9, -4.9e-324, 4.9e-324, DBL_MIN, FLT_MIN, double(FLT_TRUE_MIN),
                             // Floats widened, and large values printed in full.
                             double(0.1f), double(0.8333333f), double(16777217.0f), double(1234567.125f), 1e22, 1e23,
                             double(FLT_MAX), -double(FLT_MAX), DBL_MAX, -DBL_MAX, 9007199254740993.0, 123456789.125,
                             // Not finite: printf's own words.
                             nan, -nan, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double value : values) expectPrintfBytes(value);
}

TEST(FormulaText, EveryFloatWithSevenBinaryPlaces) {
    // k + j / 128 ends in a 5 at the seventh decimal for odd j: every tie.
    for (int k = -300; k <= 300; ++k)
        for (int j = 0; j < 128; ++j) expectPrintfBytes(double(float(k) + float(j) / 128.0f));
}

TEST(FormulaText, SweepsOfBitPatterns) {
    uint64_t state = 0x9e3779b97f4a7c15u;
    auto next = [&state] {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return state;
    };
    int differ = 0;
    for (int i = 0; i < (1 << 20) && differ < 10; ++i) {
        const uint32_t bits = uint32_t(next() >> 32);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        if (written(double(value)) != "f(" + printed(double(value)) + ")") {
            ++differ;
            ADD_FAILURE() << "float bits " << std::hex << bits << ": " << printed(double(value));
        }
    }
    for (int i = 0; i < (1 << 18) && differ < 10; ++i) {
        const uint64_t bits = next();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        if (written(value) != "f(" + printed(value) + ")") {
            ++differ;
            ADD_FAILURE() << "double bits " << std::hex << bits << ": " << printed(value);
        }
    }
}

}  // namespace
