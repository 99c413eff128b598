/*
 * Pins the numeric helpers to exact results, often bit for bit, so a change in rounding, table
 * content or the number of random draws shows up. The cases run from trigonometric tables through
 * float bits and ordering, rounding to int and random numbers to weighted statistics. Table cases
 * recompute entries from their formula. Most random cases seed lrand48, record raw draws, seed
 * again and compare each helper with arithmetic on the recorded draw. That generator is
 * process-wide state, so a case that depends on it sets it first, and the order of calls inside
 * such a case matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "math/qkMath.h"
#include "support/qkMathExpect.h"

using namespace qk;
using qkexpect::bitsOf;

namespace {

// Re-derives a table entry from the construction rule, independently of the table code.
float sineEntry(int i) {
    // The angle is formed in float and only the sine is taken in double before rounding back.
    // Doing it all in double could change the last bit, and the comparisons are by bits.
    const float angle = (static_cast<float>(i) + 0.5f) * (1.0f / 8192.0f) * 6.28318530717958647692f;
    return static_cast<float>(std::sin(static_cast<double>(angle)));
}

// Grid coordinates are 128ths, x index first, while std::atan2 wants y first.
float atanEntry(int xi, int yi) { return static_cast<float>(std::atan2(yi / 128.0, xi / 128.0)); }

// Makes lrand48 answer `value` on every call (multiplier 1, increment 0),
// then reseeds normally when the scope ends.
class FixedLrand48 {
public:
    // lcong48 takes the 48-bit state as three 16-bit words, low word first, then the multiplier in
    // the same order, then the increment. With x -> 1 * x + 0 the state never changes, and lrand48
    // returns its top 31 bits, that is state48 >> 17.
    explicit FixedLrand48(uint64_t state48) {
        unsigned short param[7] = {static_cast<unsigned short>(state48),
                                   static_cast<unsigned short>(state48 >> 16),
                                   static_cast<unsigned short>(state48 >> 32),
                                   1,
                                   0,
                                   0,
                                   0};
        lcong48(param);
    }
    // srand48 also restores the standard multiplier and increment; without it every later lrand48
    // in the process would keep returning the same number.
    ~FixedLrand48() { srand48(1); }
};

}  // namespace

// ---- tables -------------------------------------------------------------------

TEST(QkMathTables, QuarterAnglesAndResiduesHaveExactBits) {
    struct Case {
        const char* what;
        float value;
        uint32_t bits;
    };
    // The quarter entries are near-exact samples, with small residues such as -8.7e-8 for sin 180.
    // Other angles are sampled half a step late: 45 degrees reads index 1024 and gives about
    // 0.70738 instead of 0.70711. For -45 the half step moves toward zero, giving about -0.70684,
    // so the table sine is not exactly odd.
    const Case cases[] = {
        {"sinDeg(0)", qk_sinDeg(0.0f), 0x00000000},     {"sinDeg(90)", qk_sinDeg(90.0f), 0x3F800000},
        {"sinDeg(270)", qk_sinDeg(270.0f), 0xBF800000}, {"cosDeg(0)", qk_cosDeg(0.0f), 0x3F800000},
        {"cosDeg(180)", qk_cosDeg(180.0f), 0xBF800000}, {"sinDeg(180)", qk_sinDeg(180.0f), 0xB3BBBD2E},
        {"cosDeg(90)", qk_cosDeg(90.0f), 0xB33BBD2E},   {"cosDeg(270)", qk_cosDeg(270.0f), 0x324CDE2E},
        {"sinDeg(45)", qk_sinDeg(45.0f), 0x3F3516B8},   {"sinDeg(360)", qk_sinDeg(360.0f), 0x00000000},
        {"sinDeg(-90)", qk_sinDeg(-90.0f), 0xBF800000}, {"sinDeg(-45)", qk_sinDeg(-45.0f), 0xBF34F32A},
        {"sin(pi/2)", qk_sin(qk_PI / 2), 0x3F800000},   {"sin(-pi/2)", qk_sin(-qk_PI / 2), 0xBF800000},
    };
    for (const Case& c : cases) EXPECT_EQ(c.bits, bitsOf(c.value)) << c.what;
}

TEST(QkMathTables, EntriesFollowTheHalfStepRule) {
    // Non-quarter entries: sample i sits at (i + 0.5) / 8192 of the turn.
    for (int i : {1, 2, 1023, 1024, 2047, 2049, 4095, 5000, 8191}) {
        // The indices in this list avoid 0, 2048, 4096 and 6144, the quarter entries, which do not
        // follow the half-step formula.
        EXPECT_EQ(bitsOf(sineEntry(i)), bitsOf(sinTable[i])) << i;
    }
    // The degree factor is the float constant 8192/360 = 22.755556.
    EXPECT_EQ(bitsOf(sinTable[static_cast<int>(10.0f * (8192.0f / 360.0f))]), bitsOf(qk_sinDeg(10.0f)));
    // -0.5 degrees truncates to index -11, which wraps to 8181.
    EXPECT_EQ(bitsOf(sinTable[8181]), bitsOf(qk_sinDeg(-0.5f)));
    // The cosine wraps the same way: -0.5 * 22.7556 is about -11.4, truncates to -11, and 8192 -
    // 11 = 8181.
    EXPECT_EQ(bitsOf(cosTable[8181]), bitsOf(qk_cosDeg(-0.5f)));
    // Angles outside the int range read entry 0 rather than something undefined.
    EXPECT_EQ(bitsOf(sinTable[0]), bitsOf(qk_sin(std::numeric_limits<float>::quiet_NaN())));
    // The scaled angle is far beyond int, where a plain float-to-int conversion would be undefined
    // behaviour.
    EXPECT_EQ(bitsOf(sinTable[0]), bitsOf(qk_sinDeg(1e30f)));
    // The largest scaled angle that still fits an int, 2^31 - 128, masks to 8064.
    float degrees = 94371840.0f;
    while (degrees * (8192.0f / 360.0f) < 2147483520.0f) degrees = std::nextafter(degrees, 1e30f);
    while (degrees * (8192.0f / 360.0f) > 2147483520.0f) degrees = std::nextafter(degrees, 0.0f);
    // Floats just below 2^31 are 128 apart and the product is rounded, so the loops search for an
    // input whose product lands exactly on the target. This stops the case if none was found.
    ASSERT_EQ(2147483520.0f, degrees * (8192.0f / 360.0f));
    EXPECT_EQ(bitsOf(sinTable[8064]), bitsOf(qk_sinDeg(degrees)));
    // Its negative, -2^31 + 128, wraps to 128.
    EXPECT_EQ(bitsOf(cosTable[128]), bitsOf(qk_cosDeg(-degrees)));
}

TEST(QkMathTables, Atan2MirrorRules) {
    // The larger argument is scaled to index 127, so equal arguments land on (127, 127), an eighth
    // of a turn.
    const float quarter = atanEntry(127, 127);
    struct Case {
        float y, x, expected;
    };
    // The table covers the first quadrant on absolute values and signs are applied afterwards. A
    // negative x subtracts pi from the entry, and the sign of y then decides the final sign: for
    // (1, -1), (pi/4 - pi) * -1 = 3 pi/4. Indices truncate: for (-3, 7), 3 * 127 / 7 = 54.4
    // becomes 54.
    const Case cases[] = {
        {1, 1, quarter},
        {1, -1, (quarter - qk_PI) * -1.0f},
        {-1, -1, (quarter - qk_PI) * 1.0f},
        {-1, 1, -quarter},
        {0, 1, 0.0f},
        {0, -1, qk_PI},
        {1, 0, atanEntry(0, 127)},
        {-1, 0, -atanEntry(0, 127)},
        {1, 2, atanEntry(127, 63)},  // scale 1 / (2/127): x -> 127, y -> 63
        {-3, 7, -atanEntry(127, 54)},
        {1e-45f, 1e-45f, quarter},  // tiny arguments still use the table
        {3e38f, -3e38f, (quarter - qk_PI) * -1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bitsOf(c.expected), bitsOf(qk_atan2(c.y, c.x))) << "atan2(" << c.y << ", " << c.x << ")";
    }
    EXPECT_EQ(0x4016CBE4u, bitsOf(qk_atan2(1.0f, -1.0f)));  // about 3 pi / 4
    EXPECT_NEAR(3 * M_PI / 4, qk_atan2(1.0f, -1.0f), 1e-6);
}

TEST(QkMathTables, Atan2OfZeroAndNonFiniteIsZero) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Pairs are y then x. std::atan2 would return pi for (0, -0) and pi/4 for (inf, inf); this
    // helper returns plain +0 for the whole list, the sign bit included.
    const float cases[][2] = {{0, 0}, {-0.0f, 0}, {0, -0.0f}, {nan, 1}, {1, nan}, {inf, 1}, {1, -inf}, {inf, inf}};
    for (const auto& c : cases) EXPECT_EQ(0u, bitsOf(qk_atan2(c[0], c[1]))) << c[0] << ", " << c[1];
}

// ---- bits and comparison ---------------------------------------------------------

TEST(QkMathBits, ConstantsAndNanCanonicalisation) {
    EXPECT_EQ(0x7F800000u, bitsOf(g_positive_infinity));
    EXPECT_EQ(0xFF800000u, bitsOf(g_negative_infinity));
    // Despite its name this constant is the largest finite float, so a NaN test on it is false.
    EXPECT_EQ(0x7F7FFFFFu, bitsOf(g_float_nan));

    const float payloadNan = qk_intBitsToFloat(0x7F800001);
    // The raw conversion keeps the payload, while the other one folds NaNs into a single pattern,
    // dropping payload and, in the line after, the sign.
    EXPECT_EQ(0x7F800001, qk_floatToRawIntBits(payloadNan));
    EXPECT_EQ(0x7FC00000, qk_floatToIntBits(payloadNan));
    EXPECT_EQ(0x7FC00000, qk_floatToIntBits(qk_intBitsToFloat(static_cast<int>(0xFFC12345u))));
    EXPECT_EQ(0x7F800000, qk_floatToIntBits(g_positive_infinity));  // infinity is not a NaN

    // The double conversion differs from the float one here: both infinities also come out as the
    // NaN pattern, so they cannot be told apart afterwards.
    EXPECT_EQ(0x7FF8000000000000LL, qk_doubleToLongBits(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(0x7FF8000000000000LL, qk_doubleToLongBits(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ(0x3FF0000000000000LL, qk_doubleToLongBits(1.0));
    EXPECT_EQ(0x40D0004000000000LL, qk_doubleToRawLongBits(16385.0));
    EXPECT_EQ(16385.0, qk_longBitsToDouble(0x40D0004000000000LL));
}

TEST(QkMathBits, TotalOrderComparison) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float a, b;
        int expected;
    };
    // The order is total: -0 sorts below 0, NaN sorts above the numbers and equals itself. Plain <
    // and == would call the zeros equal and NaN unordered, which a sort cannot rely on.
    const Case cases[] = {
        {1, 2, -1},    {2, 1, 1},       {0.0f, -0.0f, 1}, {-0.0f, 0.0f, -1},
        {nan, nan, 0}, {nan, 1e30f, 1}, {1e30f, nan, -1}, {3, 3, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, qk_comparef(c.a, c.b)) << c.a << " vs " << c.b;

    EXPECT_EQ(0x00000000u, bitsOf(qk_maxf(-0.0f, 0.0f)));
    EXPECT_EQ(0x80000000u, bitsOf(qk_minf(0.0f, -0.0f)));
    // Maximum and minimum follow the same order: NaN ranks highest, so the maximum is NaN and the
    // minimum is the number.
    EXPECT_TRUE(std::isnan(qk_maxf(1.0f, nan)));
    EXPECT_EQ(1.0f, qk_minf(1.0f, nan));

    EXPECT_EQ(0x80000000u, bitsOf(qk_absf(-0.0f)));  // -0 is not below 0
    EXPECT_EQ(2.5f, qk_absf(-2.5f));
    EXPECT_EQ(0.0f, qk_signumf(nan));
    EXPECT_EQ(-1.0f, qk_signum(-3.0f));
    // 1e-40 is subnormal; it still counts as positive.
    EXPECT_EQ(1.0f, qk_signumf(1e-40f));

    // True here means nearer to zero than 2^-23, the float epsilon. 0x34000000 is that value
    // itself and fails, 0x33FFFFFF is the float just below it and passes; the sign makes no
    // difference.
    EXPECT_TRUE(qk_isValid(0.0f));
    EXPECT_TRUE(qk_isValid(qk_intBitsToFloat(0x33FFFFFF)));
    EXPECT_FALSE(qk_isValid(qk_intBitsToFloat(0x34000000)));
    EXPECT_FALSE(qk_isValid(qk_intBitsToFloat(static_cast<int>(0xB4000000u))));
}

// ---- rounding --------------------------------------------------------------------

TEST(QkMathRounding, Table) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using Fn = int (*)(float);
    struct Case {
        const char* name;
        Fn fn;
        float x;
        // Results saturate: 3e9 gives INT_MAX, -3e9 gives INT_MIN, and NaN gives 0, where a bare
        // cast would be undefined.
        int expected;
    };
    // Rounding acts as the floor of x + 0.5, so ties go up: 2.5 gives 3 but -2.5 gives -2. That
    // sum needs more than float precision: in float, 0.49999997 + 0.5 becomes 1 and 8388609 + 0.5
    // becomes 8388610, and both rows would fail.
    const Case cases[] = {
        // The floor is right for every float, also where a single-precision
        // bias of 16384 would round 0.9999 up.
        {"floor", qk_floor, 0.9999f, 0},
        {"floor", qk_floor, 0.99999994f, 0},
        {"floor", qk_floor, -0.5f, -1},
        {"floor", qk_floor, -0.0f, 0},
        {"floor", qk_floor, 2.0f, 2},
        {"floor", qk_floor, -2.0f, -2},
        {"floor", qk_floor, -1e-30f, -1},
        {"floor", qk_floor, -16384.5f, -16385},
        {"floor", qk_floor, -1e9f, -1000000000},
        {"floor", qk_floor, 3e9f, INT_MAX},
        {"floor", qk_floor, -3e9f, INT_MIN},
        {"floor", qk_floor, nan, 0},
        {"floorPositive", qk_floorPositive, 2.7f, 2},
        {"floorPositive", qk_floorPositive, 0.99999994f, 0},
        {"ceil", qk_ceil, 1.0f, 1},
        {"ceil", qk_ceil, 1.0001f, 2},
        {"ceil", qk_ceil, 1.00000012f, 2},
        {"ceil", qk_ceil, 0.0f, 0},
        {"ceil", qk_ceil, -0.5f, 0},
        {"ceil", qk_ceil, -1.0f, -1},
        {"ceil", qk_ceil, -20000.5f, -20000},
        {"ceil", qk_ceil, 1e-20f, 1},  // exact even far below one
        {"ceil", qk_ceil, -1e-20f, 0},
        {"ceil", qk_ceil, 16383.5f, 16384},
        {"ceil", qk_ceil, 16384.0f, 16384},  // whole numbers from 16384 up stay as they are
        {"ceil", qk_ceil, 16385.0f, 16385},
        {"ceil", qk_ceil, 16384.5f, 16385},
        {"ceil", qk_ceil, 1048576.0f, 1048576},
        {"ceil", qk_ceil, 8388607.5f, 8388608},
        {"ceil", qk_ceil, 1e9f, 1000000000},
        {"ceil", qk_ceil, 2147483520.0f, 2147483520},  // the largest float below 2^31
        {"ceil", qk_ceil, 3e9f, INT_MAX},
        {"ceil", qk_ceil, -1e9f, -1000000000},
        {"ceil", qk_ceil, -3e9f, INT_MIN},
        {"ceil", qk_ceil, nan, 0},
        {"ceilPositive", qk_ceilPositive, 1.0f, 1},
        {"ceilPositive", qk_ceilPositive, 1.2f, 2},
        {"ceilPositive", qk_ceilPositive, 0.0f, 0},
        {"round", qk_round, 2.5f, 3},
        {"round", qk_round, -2.5f, -2},
        {"round", qk_round, 1.5f, 2},
        {"round", qk_round, -0.5f, 0},
        {"round", qk_round, 0.49999997f, 0},
        {"round", qk_round, -20000.5f, -20000},
        {"round", qk_round, -20000.6f, -20001},
        {"roundPositive", qk_roundPositive, 0.49999997f, 0},
        {"roundPositive", qk_roundPositive, 0.5f, 1},
        {"roundPositive", qk_roundPositive, 2.5f, 3},
        {"roundPositive", qk_roundPositive, 8388609.0f, 8388609},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.fn(c.x)) << c.name << "(" << c.x << ")";
}

TEST(QkMathRounding, ClampAndPowersOfTwo) {
    EXPECT_EQ(0, qk_clampi(-5, 0, 10));
    EXPECT_EQ(10, qk_clampi(50, 0, 10));
    EXPECT_EQ(7, qk_clampi(7, 0, 10));
    EXPECT_EQ(short(-3), qk_clamps(short(-9), short(-3), short(3)));
    EXPECT_EQ(1.0f, qk_clampf(2.0f, 0.0f, 1.0f));
    // NaN is passed on rather than forced to a bound.
    EXPECT_TRUE(std::isnan(qk_clampf(std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f)));

    // Powers of two map to themselves and 0 maps to 1. Above 2^31 the answer would be 2^32, which
    // does not fit 32 bits, so the result is 0.
    const unsigned int pow2[][2] = {{0, 1},          {1, 1}, {5, 8}, {64, 64}, {65, 128}, {0x80000000u, 0x80000000u},
                                    {0x80000001u, 0}};
    for (const auto& c : pow2) EXPECT_EQ(c[1], qk_nextPowerOfTwo(c[0])) << c[0];
    // Zero needs its own check, because the usual test x & (x - 1) == 0 would accept it.
    EXPECT_FALSE(qk_isPowerOfTwo(0));
    EXPECT_TRUE(qk_isPowerOfTwo(1));
    EXPECT_TRUE(qk_isPowerOfTwo(1024));
    EXPECT_FALSE(qk_isPowerOfTwo(1023));
}

// ---- random numbers ---------------------------------------------------------------

TEST(QkMathRandom, FollowsTheSeededSequence) {
    srand48(20261226);
    std::vector<long> raw;
    for (int i = 0; i < 6; ++i) raw.push_back(lrand48());

    // Seeding again rewinds the sequence, so the helpers below consume raw[0] to raw[4] in turn,
    // one draw each; swapping two lines would break the match.
    srand48(20261226);
    // The bound is inclusive: 0 to 6 is seven values, hence the modulo by 7.
    EXPECT_EQ(raw[0] % 7, qk_randomi(6));
    // From -5 to 5 inclusive there are 11 values.
    EXPECT_EQ(-5 + raw[1] % 11, qk_randomRangei(-5, 5));
    EXPECT_EQ(static_cast<float>(raw[2]) * (1.0f / 2147483648.0f), qk_randomf());
    EXPECT_EQ(2.0f + static_cast<float>(raw[3]) * (1.0f / 2147483648.0f) * 3.0f, qk_randomRangef(2.0f, 5.0f));
    EXPECT_EQ(raw[4] % 2 == 0, qk_randomBoolean());
    // Bounds below the range answer without drawing: the next draw is still raw[5].
    EXPECT_EQ(0, qk_randomi(-1));
    EXPECT_EQ(9, qk_randomRangei(9, 3));
    // Proves that the two calls above drew nothing, since one extra draw would shift everything
    // that follows in a seeded run.
    EXPECT_EQ(raw[5], lrand48());
}

TEST(QkMathRandom, DegenerateRangesAndFullIntRange) {
    srand48(7);
    for (int i = 0; i < 50; ++i) {
        // A range of one value must return it whatever the draw is.
        EXPECT_EQ(3, qk_randomRangei(3, 3));
        EXPECT_EQ(0, qk_randomi(0));
    }
    // The span of the whole int range (2^32) is computed without overflow.
    srand48(7);
    const long raw = lrand48();
    srand48(7);
    // A draw is below 2^31, so its remainder modulo 2^32 is the draw itself and the result is
    // INT_MIN + raw, between INT_MIN and -1.
    EXPECT_EQ(static_cast<int>(static_cast<long>(INT_MIN) + raw % 4294967296L), qk_randomRangei(INT_MIN, INT_MAX));
}

TEST(QkMathRandom, RandomfNeverReachesOne) {
    // The largest draws (2^31 - 64 and up) round to 2^31 as floats.
    {
        // All 48 bits set gives 2^31 - 1 on each call, the worst draw for rounding.
        FixedLrand48 top(0xFFFFFFFFFFFFull);
        ASSERT_EQ(2147483647L, lrand48());
        const float r = qk_randomf();
        EXPECT_LT(r, 1.0f);
        // The largest float below 1, 1 - 2^-24; scaling alone would round to exactly 1.
        EXPECT_EQ(0x3F7FFFFFu, bitsOf(r));
        // Scaling by n to pick an index must not produce n itself. For n = 2^23 the product is
        // 8388607.5, which a float still holds, and it truncates to 8388607.
        for (int n : {1, 2, 3, 10, 100, 1000, 65536, 1 << 20, 1 << 23}) {
            EXPECT_LT(static_cast<int>(n * qk_randomf()), n) << n;
        }
        EXPECT_LT(qk_randomRangef(0.0f, 10.0f), 10.0f);
        EXPECT_EQ(9, static_cast<int>(10 * qk_randomf()));
    }
    {
        FixedLrand48 bottom(0);
        EXPECT_EQ(0.0f, qk_randomf());
    }
}

// The visual generator is its own sequence: seeded, repeatable, in [0, 1),
// and it never moves lrand48.
TEST(QkMathRandom, VisualGeneratorIsSeparateFromTheFightSequence) {
    srand48(99);
    const long before = lrand48();
    // Rewinds to the draw just recorded, so that the check after the 1000 visual draws can show
    // that none of them touched lrand48.
    srand48(99);
    qk::qk_visualRandomSeed(5);
    std::vector<float> first;
    for (int i = 0; i < 1000; ++i) {
        const float r = qk::qk_visualRandomf();
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
        first.push_back(r);
    }
    EXPECT_EQ(before, lrand48());
    qk::qk_visualRandomSeed(5);
    // The same seed must replay the same values exactly; the first difference ends the case, as
    // the rest would differ too.
    for (float r : first) ASSERT_EQ(r, qk::qk_visualRandomf());
    qk::qk_visualRandomSeed(0);  // 0 is a valid seed, not a stuck generator
    EXPECT_NE(qk::qk_visualRandomf(), qk::qk_visualRandomf());
    const float ranged = qk::qk_visualRandomRangef(-2.0f, 2.0f);
    EXPECT_GE(ranged, -2.0f);
    EXPECT_LT(ranged, 2.0f);
}

TEST(QkMathRandom, GroupDraws) {
    srand48(99);
    // Zero weights are never picked, at the front or at the end of the list.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(1, qk_randomGroupId({0, 5, 0}));
    bool seen[2] = {false, false};
    // The sequence is seeded, so the outcome does not vary from run to run.
    for (int i = 0; i < 200; ++i) seen[qk_randomGroupId({1, 1})] = true;
    EXPECT_TRUE(seen[0] && seen[1]);

    // Against the seeded sequence: weights (2, 3, 5) map r = raw % 10 to
    // 0 for r < 2, 1 for r < 5, else 2.
    srand48(5);
    std::vector<long> raw;
    for (int i = 0; i < 20; ++i) raw.push_back(lrand48());
    srand48(5);
    for (long r : raw) {
        const long v = r % 10;
        EXPECT_EQ(v < 2 ? 0 : (v < 5 ? 1 : 2), qk_randomGroupId({2, 3, 5}));
    }
    // Ids: each index gets its own fresh draw, included when below its weight.
    srand48(5);
    // The draws are independent, each taken modulo the total of 10, so the result may hold several
    // indices or none, unlike the single pick above.
    std::vector<int> expected;
    for (int i = 0; i < 3; ++i)
        if (raw[i] % 10 < std::vector<int>{2, 3, 5}[i]) expected.push_back(i);
    EXPECT_EQ(expected, qk_randomGroupIds({2, 3, 5}));

    // Nothing to weigh: no division by zero, nothing read outside the list.
    EXPECT_EQ(-1, qk_randomGroupId({}));
    // A total of 0 falls through to the last index, whereas an empty list has no index and gives
    // -1.
    EXPECT_EQ(2, qk_randomGroupId({0, 0, 0}));
    EXPECT_TRUE(qk_randomGroupIds({}).empty());
    EXPECT_TRUE(qk_randomGroupIds({0, 0}).empty());
}

// ---- statistics --------------------------------------------------------------------

TEST(QkMathStatistics, MomentsOfWeightedSamples) {
    // p = (0.75, 0.25) at values (0, 4): mean 1, variance 3, third moment 6, fourth 21.
    const std::vector<qkStatisticsSample> freq = {{0.0, 3.0}, {4.0, 1.0}};
    // The third moment is 0.75 * -1 + 0.25 * 27 = 6 and the fourth 0.75 * 1 + 0.25 * 81 = 21.
    // Squared skewness is 6^2 / 3^3 and kurtosis is 21 / 3^2.
    qkStatisticsResult r{};
    qk_calcStatistic(freq, r);
    EXPECT_DOUBLE_EQ(1.0, r.expected);
    EXPECT_DOUBLE_EQ(3.0, r.variance);
    EXPECT_DOUBLE_EQ(36.0 / 27.0, r.skewnessSquared);
    EXPECT_DOUBLE_EQ(21.0 / 9.0, r.kurtosis);
    EXPECT_EQ((std::vector<double>{0.75, 0.25}), qk_calcProbability(freq));
    EXPECT_DOUBLE_EQ(1.0, qk_calcExpected(freq));

    // Frequencies that sum to 1 give the same result in both forms.
    const std::vector<qkStatisticsSample> unit = {{1.0, 0.25}, {2.0, 0.5}, {3.0, 0.25}};
    const std::vector<qkStatisticsProbSample> prob = {{1.0, 0.25}, {2.0, 0.5}, {3.0, 0.25}};
    qkStatisticsResult a{}, b{};
    qk_calcStatistic(unit, a);
    qk_calcStatistic(prob, b);
    EXPECT_DOUBLE_EQ(a.expected, b.expected);
    EXPECT_DOUBLE_EQ(a.variance, b.variance);
    EXPECT_DOUBLE_EQ(a.kurtosis, b.kurtosis);
    EXPECT_DOUBLE_EQ(2.0, b.expected);
    EXPECT_DOUBLE_EQ(0.5, b.variance);
    EXPECT_DOUBLE_EQ(2.0, b.kurtosis);  // not reduced by 3
    // The probability form does not normalise.
    EXPECT_DOUBLE_EQ(4.0, qk_calcExpected(std::vector<qkStatisticsProbSample>{{2.0, 2.0}}));
}

TEST(QkMathStatistics, PairCovarianceAndConditionals) {
    qkStatisticsSamplePair pair;
    pair.m_xValues = {0.0, 1.0};
    pair.m_yValues = {0.0, 1.0};
    // Sizes the table from the value lists, which must be filled first: one row per x value, one
    // column per y value, all zero.
    pair.resizeFrequencys();
    ASSERT_EQ(2u, pair.m_frequencys.size());
    EXPECT_EQ((std::vector<double>{0.0, 0.0}), pair.m_frequencys[1]);
    // The counts total 8. The row for x = 1 holds 4 of them, the column for y = 1 holds 3 + 2 = 5,
    // and x = y = 1 holds 2, which gives 0.5, 0.625 and 0.25.
    pair.m_frequencys = {{1.0, 3.0}, {2.0, 2.0}};

    qkStatisticsPairResult r{};
    pair.calcStatistic(r);
    // P(x=1) = 0.5, P(y=1) = 0.625, E[xy] = 0.25.
    EXPECT_DOUBLE_EQ(0.5, r.x.expected);
    EXPECT_DOUBLE_EQ(0.625, r.y.expected);
    EXPECT_DOUBLE_EQ(0.25 - 0.5 * 0.625, r.covariance);
    // The root is the product of both deviations: the variance of x is 0.5 * 0.5, that of y is
    // 0.625 * 0.375.
    EXPECT_DOUBLE_EQ(r.covariance / std::sqrt(0.25 * 0.625 * 0.375), r.correlation);

    qkStatisticsResult c{};
    pair.calcStatisticConditon1(c, 0);  // y given x = 0: (0.25, 0.75)
    // With values 0 and 1 the mean is the probability of 1: row (1, 3) divided by its sum 4. The
    // next call divides column (3, 2) by 5.
    EXPECT_DOUBLE_EQ(0.75, c.expected);
    pair.calcStatisticConditon2(c, 1);  // x given y = 1: (0.6, 0.4)
    EXPECT_DOUBLE_EQ(0.4, c.expected);

    // Probabilities are derived once; later frequency changes are not seen.
    pair.m_frequencys = {{9.0, 0.0}, {0.0, 0.0}};
    pair.calcStatistic(r);
    // With the new counts the mean of x would be 0, so 0.5 shows that the earlier probabilities
    // are still in use.
    EXPECT_DOUBLE_EQ(0.5, r.x.expected);

    // A row out of range leaves the result alone.
    c.expected = -7.0;
    pair.calcStatisticConditon1(c, 5);
    EXPECT_EQ(-7.0, c.expected);
}

TEST(QkMathStatistics, PerfectCorrelation) {
    qkStatisticsSamplePair pair;
    pair.m_xValues = {0.0, 1.0};
    pair.m_yValues = {10.0, 20.0};
    pair.m_frequencys = {{1.0, 0.0}, {0.0, 1.0}};
    qkStatisticsPairResult r{};
    pair.calcStatistic(r);
    EXPECT_DOUBLE_EQ(1.0, r.correlation);
    // Deviations are 0.5 and 5 with equal signs in both samples, so the covariance is 0.5 * 5 =
    // 2.5, equal to the product of the standard deviations.
    EXPECT_DOUBLE_EQ(2.5, r.covariance);
}
