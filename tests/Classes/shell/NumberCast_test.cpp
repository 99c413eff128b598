/*
 * Checks two ways of turning a floating-point number into an integer type. Inside the target's
 * range both casts are expected to drop the fraction; outside it ClampCast answers the nearer
 * limit and ZeroCast answers 0. The first test runs one table through both casts for double to
 * int, and the others probe the edges that depend on the source type or on the width and sign of
 * the target.
 */
#include "shell/NumberCast.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using kelvo::ClampCast;
using kelvo::ZeroCast;

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Each value to int both ways: truncated toward zero inside the range,
// clamped or zero outside it, 0 for NaN.
TEST(NumberCast, DoubleToInt) {
    // The range is judged after truncation: 2147483647.9 still counts as INT32_MAX for both casts,
    // while 2147483648.0 is outside and gives INT32_MAX clamped but 0 zeroed.
    const struct {
        double value;
        int clamped;
        int zeroed;
    } cases[] = {
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {2.9, 2, 2},
        {-2.9, -2, -2},
        {2147483647.0, INT32_MAX, INT32_MAX},
        {2147483647.9, INT32_MAX, INT32_MAX},
        {2147483648.0, INT32_MAX, 0},
        {-2147483648.0, INT32_MIN, INT32_MIN},
        {-2147483648.9, INT32_MIN, INT32_MIN},
        {-2147483649.0, INT32_MIN, 0},
        {1e12, INT32_MAX, 0},
        {-1e300, INT32_MIN, 0},
        {kInf, INT32_MAX, 0},
        {-kInf, INT32_MIN, 0},
        {kNan, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.clamped, ClampCast<int>(c.value)) << c.value;
        EXPECT_EQ(c.zeroed, ZeroCast<int>(c.value)) << c.value;
    }
}

// A float cannot hold INT_MAX: 2147483647.0f is 2^31, one past the range.
TEST(NumberCast, FloatToInt) {
    EXPECT_EQ(INT32_MAX, ClampCast<int>(2147483647.0f));
    EXPECT_EQ(0, ZeroCast<int>(2147483647.0f));
    // Floats just below 2^31 are 128 apart, so the largest is 2147483648 - 128 = 2147483520.
    EXPECT_EQ(2147483520, ClampCast<int>(2147483520.0f)) << "the largest float below 2^31";
    // -2^31 is a power of two, so a float holds it exactly, and it is still inside the range.
    EXPECT_EQ(INT32_MIN, ZeroCast<int>(-2147483648.0f));
    EXPECT_EQ(0, ClampCast<int>(std::nanf("")));
}

TEST(NumberCast, OtherTargets) {
    // A double cannot hold INT64_MAX, which is 2^63 - 1; this literal is exactly 2^63 and so one
    // past the range.
    EXPECT_EQ(INT64_MAX, ClampCast<int64_t>(9223372036854775808.0));
    EXPECT_EQ(0, ZeroCast<int64_t>(9223372036854775808.0));
    EXPECT_EQ(INT64_MIN, ClampCast<int64_t>(-9223372036854775808.0));
    EXPECT_EQ(INT64_MIN, ClampCast<int64_t>(-1e300));
    // Too large for 32 bits but below 2^53, so the double is exact and no digit may be lost on the
    // way.
    EXPECT_EQ(1798329600000LL, ClampCast<int64_t>(1798329600000.0));
    // Unsigned: anything above -1 truncates to 0; -1 and below is out of range.
    EXPECT_EQ(0u, ClampCast<unsigned>(-0.5));
    EXPECT_EQ(0u, ClampCast<unsigned>(-1.0));
    EXPECT_EQ(0u, ZeroCast<unsigned>(-1.0));
    EXPECT_EQ(UINT32_MAX, ClampCast<unsigned>(4294967296.0));
    EXPECT_EQ(0u, ZeroCast<unsigned>(4294967296.0));
    EXPECT_EQ(255, ClampCast<uint8_t>(300.0));
    EXPECT_EQ(-128, ClampCast<int8_t>(-300.0f));
}

}  // namespace
