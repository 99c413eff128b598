/*
 * Checks colour arithmetic, the packing of four channels into the bits of one float, and
 * conversion between RGB and HSL. Packed values are compared as integers through bitsOf, since a
 * float comparison would hide the exact pattern. Unpacking, repacking and the HSL round trip then
 * show which information survives: alpha can lose its lowest bit when packed, and HSL back to RGB
 * gives an opaque colour.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "math/qkColor.h"
#include "math/qkMath.h"
#include "support/qkMathExpect.h"

using namespace qk;
using qkexpect::bitsOf;

namespace {

// The default tolerance of 0 demands equal values, and a NaN channel fails at any tolerance.
void expectColor(const qkColor& expected, const qkColor& actual, float tolerance = 0.0f) {
    EXPECT_NEAR(expected.r, actual.r, tolerance);
    EXPECT_NEAR(expected.g, actual.g, tolerance);
    EXPECT_NEAR(expected.b, actual.b, tolerance);
    EXPECT_NEAR(expected.a, actual.a, tolerance);
}

}  // namespace

TEST(QkColorPacking, BitPatterns) {
    // Alpha sits in the top byte, then blue, green and red. For (0.2, 0.4, 0.6, 0.8) the channels
    // times 255 are 51, 102, 153 and 204, or 33, 66, 99 and CC. Bit 24 belongs to the float's
    // exponent; keeping it clear means the exponent is never all ones, so the packed value cannot
    // be a NaN or an infinity. A NaN channel packs as 0.
    struct Case {
        qkColor color;
        uint32_t bits;
    };
    const Case cases[] = {
        {qkColor(0.5f, 0.5f, 0.5f, 1.0f), 0xFE7F7F7Fu},  // truncation: 0.5 gives 127
        {qkColor(1.0f, 1.0f, 1.0f, 1.0f), 0xFEFFFFFFu},  // bit 24 always cleared
        {qkColor(0.0f, 0.0f, 0.0f, 0.0f), 0x00000000u},
        {qkColor(1.0f, 0.0f, 0.0f, 1.0f), 0xFE0000FFu},
        {qkColor(0.0f, 1.0f, 0.0f, 0.5f), 0x7E00FF00u},
        {qkColor(0.0f, 0.0f, 1.0f, 0.0f), 0x00FF0000u},
        {qkColor(0.2f, 0.4f, 0.6f, 0.8f), 0xCC996633u},
        // Overshooting channels are clamped, never spilled into a neighbour.
        {qkColor(1.5f, -0.25f, 2.0f, 1.0f), 0xFEFF00FFu},
        {qkColor(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1.0f), 0xFE000000u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bits, bitsOf(c.color.toFloatBits())) << c.color.r << "," << c.color.g << "," << c.color.b;
        EXPECT_EQ(c.bits, bitsOf(qkColor::toFloatBitsF(c.color.r, c.color.g, c.color.b, c.color.a)));
    }
    EXPECT_EQ(0xFEFFFFFFu, bitsOf(qkColor::toFloatBitsI(255, 255, 255, 255)));
    EXPECT_EQ(0x7E030201u, bitsOf(qkColor::toFloatBitsI(1, 2, 3, 127)));  // alpha 127 stores 126
    // The integer form clamps as well: -4 becomes 0 and 300 becomes 255.
    EXPECT_EQ(0xFE00FF00u, bitsOf(qkColor::toFloatBitsI(-4, 300, 0, 255)));
}

TEST(QkColorPacking, UnpackingReadsEachByteOver255) {
    const qkColor white(qkColor::COLOR_WHITE.toFloatBits());
    // White does not come back fully opaque: alpha was stored as 254 because its lowest bit is
    // dropped.
    expectColor(qkColor(1.0f, 1.0f, 1.0f, 254.0f / 255.0f), white);

    const qkColor c(qk_intBitsToFloat(static_cast<int>(0xCC996633u)));
    expectColor(qkColor(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0xCC / 255.0f), c);
    // These bytes survive unpacking and repacking.
    EXPECT_EQ(0xCC996633u, bitsOf(c.toFloatBits()));
}

TEST(QkColorArithmetic, OperatorsDoNotClampNamedOperationsDo) {
    const qkColor a(0.75f, 0.5f, 0.25f, 1.0f);
    const qkColor b(0.5f, 0.75f, 0.5f, 0.5f);
    expectColor(qkColor(1.25f, 1.25f, 0.75f, 1.5f), a + b);
    // The named operations change the object in place, so each works on a copy and a keeps its
    // value for the next check. Red is 0.75 + 0.5 = 1.25 with the operator and 1 after add.
    qkColor added(a);
    added.add(b);
    expectColor(qkColor(1.0f, 1.0f, 0.75f, 1.0f), added);

    expectColor(qkColor(0.25f, -0.25f, -0.25f, 0.5f), a - b);
    qkColor subbed(a);
    subbed.sub(b);
    expectColor(qkColor(0.25f, 0.0f, 0.0f, 0.5f), subbed);

    expectColor(qkColor(1.5f, 1.0f, 0.5f, 2.0f), a * 2.0f);
    qkColor scaled(a);
    scaled.mul(2.0f);
    expectColor(qkColor(1.0f, 1.0f, 0.5f, 1.0f), scaled);
    expectColor(qkColor(0.375f, 0.375f, 0.125f, 0.5f), a * b);
    expectColor(qkColor(1.5f, 0.5f / 0.75f, 0.5f, 2.0f), a / b);
    expectColor(qkColor(0.375f, 0.25f, 0.125f, 0.5f), a / 2.0f);

    // set(colour) clamps, set(floats) does not.
    qkColor s;
    s.set(qkColor(2.0f, -1.0f, 0.5f, 1.0f));
    expectColor(qkColor(1.0f, 0.0f, 0.5f, 1.0f), s);
    s.set(2.0f, -1.0f, 0.5f, 1.0f);
    expectColor(qkColor(2.0f, -1.0f, 0.5f, 1.0f), s);
}

TEST(QkColorArithmetic, EqualityAndHashUseTheTotalOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Unlike the float comparison ==, equals treats NaN as equal to itself and tells 0 from -0.
    EXPECT_TRUE(qkColor(nan, 0, 0, 1).equals(qkColor(nan, 0, 0, 1)));
    EXPECT_FALSE(qkColor(0.0f, 0, 0, 1).equals(qkColor(-0.0f, 0, 0, 1)));
    EXPECT_TRUE(qkColor::COLOR_GRAY.equals(qkColor(0.5f, 0.5f, 0.5f)));

    // ((F(r) * 31 + F(g)) * 31 + F(b)) * 31 + F(a) in wrapping 32-bit arithmetic.
    uint32_t h = 0x3F800000u;
    h = h * 31u + 0u;
    h = h * 31u + 0x3F000000u;
    h = h * 31u + 0x3F800000u;
    EXPECT_EQ(static_cast<int>(h), qkColor(1.0f, 0.0f, 0.5f, 1.0f).hashCode());
}

TEST(QkColorArithmetic, NamedColours) {
    expectColor(qkColor(0, 0, 0, 0), qkColor::COLOR_CLEAR);
    expectColor(qkColor(1, 1, 1, 1), qkColor::COLOR_WHITE);
    expectColor(qkColor(1.0f, 0.68f, 0.68f, 1.0f), qkColor::COLOR_PINK);
    expectColor(qkColor(1.0f, 0.78f, 0.0f, 1.0f), qkColor::COLOR_ORANGE);
    expectColor(qkColor(0.6f, 0.2f, 0.8f, 1.0f), qkColor::COLOR_PURPLE);
    expectColor(qkColor(0.25f, 0.25f, 0.25f, 1.0f), qkColor::COLOR_DARK_GRAY);
    EXPECT_EQ(1.0f, qkColor(0.1f, 0.2f, 0.3f).a);
}

TEST(QkColorHSL, ConstructorOrderAndArithmetic) {
    // The arguments are hue, saturation, lightness, alpha and contrast. Saturation 0 makes the hue
    // irrelevant, so every RGB channel equals the lightness.
    const qkColorHSL flash(0.0f, 0.0f, 0.6f, 0.8f, 0.0f);
    EXPECT_EQ(0.8f, flash.alpha);
    EXPECT_EQ(0.0f, flash.contrast);
    // The HSL alpha does not reach the RGB result.
    expectColor(qkColor(0.6f, 0.6f, 0.6f, 1.0f), flash.toRGB());

    const qkColorHSL a(10, 0.5f, 0.5f, 1.0f, 2.0f);
    const qkColorHSL b(20, 0.25f, 0.25f, 0.5f, 1.0f);
    EXPECT_TRUE(a + b == qkColorHSL(30, 0.75f, 0.75f, 1.5f, 3.0f));
    EXPECT_TRUE(a - b == qkColorHSL(-10, 0.25f, 0.25f, 0.5f, 1.0f));
    EXPECT_TRUE(a * 2.0f == qkColorHSL(20, 1.0f, 1.0f, 2.0f, 4.0f));
    EXPECT_TRUE(a / 2.0f == qkColorHSL(5, 0.25f, 0.25f, 0.5f, 1.0f));
    EXPECT_TRUE(a * b == qkColorHSL(200, 0.125f, 0.125f, 0.5f, 2.0f));
    // HSL equality follows plain float comparison, the opposite of qkColor::equals: 0 equals -0,
    // and NaN differs from itself.
    EXPECT_TRUE(qkColorHSL(0.0f, 0, 0, 0, 0) == qkColorHSL(-0.0f, 0, 0, 0, 0));
    EXPECT_FALSE(qkColorHSL(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0) ==
                 qkColorHSL(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0, 0));
}

TEST(QkColorHSL, ConversionTable) {
    struct Case {
        qkColor rgb;
        float h, s, l;
    };
    // Hue is in degrees. For (0.2, 0.4, 0.3) the lightness is (0.4 + 0.2) / 2 = 0.3 and the
    // saturation 0.2 / 0.6 = 1/3. Green is largest, so the hue is 60 * (2 + (0.3 - 0.2) / 0.2) =
    // 150. For (1, 0, 0.5) the formula gives -30, which must be wrapped to 330.
    const Case cases[] = {
        {qkColor(1, 0, 0), 0, 1, 0.5f},
        {qkColor(0, 1, 0), 120, 1, 0.5f},
        {qkColor(0, 0, 1), 240, 1, 0.5f},
        {qkColor(1, 0, 0.5f), 330, 1, 0.5f},
        {qkColor(1, 1, 0), 60, 1, 0.5f},
        {qkColor(0.5f, 0.5f, 0.5f), 0, 0, 0.5f},
        {qkColor(0.75f, 0.25f, 0.25f), 0, 0.5f, 0.5f},
        {qkColor(0.2f, 0.4f, 0.3f), 150, 1.0f / 3.0f, 0.3f},
        {qkColor(0.9f, 0.8f, 1.0f), 270, 1.0f, 0.9f},
    };
    for (const Case& c : cases) {
        // Alpha and contrast start at unusual values so that a conversion that overwrote them
        // would be noticed.
        qkColorHSL hsl(0, 0, 0, 0.7f, 0.3f);
        hsl.fromRGB(c.rgb);
        EXPECT_NEAR(c.h, hsl.h, 1e-4) << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b;
        EXPECT_NEAR(c.s, hsl.s, 1e-5);
        EXPECT_NEAR(c.l, hsl.l, 1e-6);
        EXPECT_EQ(0.7f, hsl.alpha);  // left as it was
        EXPECT_EQ(0.3f, hsl.contrast);
        // Round trip back to RGB (always opaque).
        expectColor(qkColor(c.rgb.r, c.rgb.g, c.rgb.b, 1.0f), hsl.toRGB(), 1e-5f);
    }
}

TEST(QkColorHSL, HueStepWrapsOnce) {
    // Here the hue is a fraction of a full turn. Below 1/6 the result rises from p to q, up to 1/2
    // it is q, up to 2/3 it falls back, and beyond that it is p. So -0.875 wraps to 0.125 and
    // gives 0.2 + 0.6 * 6 * 0.125 = 0.65, while 0.6 lies on the falling part and gives about 0.44.
    const float p = 0.2f, q = 0.8f;
    EXPECT_EQ(p, qkColorHSL::toRGBCheck(1.0f, p, q));   // 1 is not above 1
    EXPECT_EQ(q, qkColorHSL::toRGBCheck(1.25f, p, q));  // wraps to 0.25
    EXPECT_FLOAT_EQ(p + (q - p) * 6.0f * 0.125f, qkColorHSL::toRGBCheck(-0.875f, p, q));
    EXPECT_EQ(p, qkColorHSL::toRGBCheck(2.5f, p, q));  // wraps only once: 1.5 reads as p
    EXPECT_FLOAT_EQ(p + (q - p) * 6.0f * (2.0f / 3.0f - 0.6f), qkColorHSL::toRGBCheck(0.6f, p, q));
}
