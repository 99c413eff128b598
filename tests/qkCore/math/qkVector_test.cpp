/*
 * Checks the 2D and 3D vector types against values worked out by hand: lengths, angles, rotation,
 * products, matrix transforms and interpolation. Where inputs are small numbers whose results a
 * float holds exactly, the comparison is exact; a tolerance appears where a root, a division or a
 * table lookup rounds. Operations such as add, nor and rotate change the vector in place and
 * return it, so a step in a chain starts from the result of the one before. The tests share no
 * state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "math/qkMath.h"
#include "math/qkMatrix.h"
#include "math/qkVector.h"
#include "support/qkMathExpect.h"

using namespace qk;
using namespace qkexpect;

TEST(QkVector2, LengthAndNormalisation) {
    qkVector2 v(3, 4);
    EXPECT_EQ(5.0f, v.len());
    EXPECT_EQ(25.0f, v.len2());
    v.nor();
    EXPECT_FLOAT_EQ(0.6f, v.x);
    EXPECT_FLOAT_EQ(0.8f, v.y);
    // A zero vector has no direction, so nor() must leave it at zero; dividing by its length would
    // give NaN.
    qkVector2 zero;
    zero.nor();
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.y);
    EXPECT_EQ(5.0f, qkVector2(1, 1).dst(4, 5));
    EXPECT_EQ(25.0f, qkVector2(1, 1).dst2(qkVector2(4, 5)));
    EXPECT_EQ(5.0f, qkDistance(qkVector2(4, 5), qkVector2(1, 1)));
    EXPECT_EQ(25.0f, qkDistanceSquared(qkVector2(4, 5), qkVector2(1, 1)));
}

TEST(QkVector2, AnglesFromTheTable) {
    const struct {
        qkVector2 v;
        float degrees;
    } cases[] = {
        {{1, 0}, 0}, {{0, 1}, 90}, {{-1, 0}, 180}, {{0, -1}, 270}, {{1, 1}, 45}, {{1, -1}, 315}, {{-1, -1}, 225},
    };
    // Angles run counter-clockwise from the x axis through a full turn, so (0, -1) is 270 and not
    // -90.
    for (const auto& c : cases) EXPECT_NEAR(c.degrees, c.v.angle(), 0.5f) << c.v.x << "," << c.v.y;
    EXPECT_EQ(0.0f, qkVector2(1, 0).angle());
    EXPECT_EQ(0.0f, qkVector2(0, 0).angle());

    qkVector2 r(1, 0);
    r.rotate(90);
    expectNear(qkVector2(0, 1), r, kTableTolerance);
    // A negative angle turns clockwise, and the length of 2 must survive the turn.
    r.set(2, 0).rotate(-90);
    expectNear(qkVector2(0, -2), r, kTableTolerance);
}

TEST(QkVector2, MemberEqualityIsBitwiseFreeEqualityIsNumeric) {
    qkVector2 zero(0.0f, 0.0f);
    const qkVector2 negZero(-0.0f, 0.0f);
    // The explicit calls choose the overload: the member compares bits, so the sign bit parts 0
    // from -0, while the free operator compares numbers.
    EXPECT_FALSE(zero.operator==(negZero));
    EXPECT_TRUE(zero.operator!=(negZero));
    EXPECT_TRUE(qk::operator==(zero, negZero));
    EXPECT_FALSE(zero == negZero);  // a non-const left side picks the member

    const float nan = std::numeric_limits<float>::quiet_NaN();
    qkVector2 n1(nan, 1);
    const qkVector2 n2(nan, 1);
    // Both vectors hold the same NaN bits, so the member finds them equal although a NaN never
    // equals itself as a number.
    EXPECT_TRUE(n1.operator==(n2));
    EXPECT_FALSE(qk::operator==(n1, n2));

    EXPECT_FALSE(qkVector2(1, 1).epsilonEquals(qkVector2(1.5f, 1), 0.1f));
    EXPECT_TRUE(qkVector2(1, 1).epsilonEquals(qkVector2(1.5f, 1), 0.6f));
}

TEST(QkVector2, ArithmeticAndHelpers) {
    const qkVector2 a(1, 2), b(3, -4);
    qkVector2 c(a);
    // (1, 2) becomes (4, -2), then (3, -3), then (6, -6).
    c.add(b).sub(1, 1).mul(2);
    EXPECT_TRUE(qk::operator==(qkVector2(6, -6), c));
    EXPECT_TRUE(qk::operator==(qkVector2(4, -2), a + b));
    EXPECT_TRUE(qk::operator==(qkVector2(-2, 6), a - b));
    EXPECT_TRUE(qk::operator==(qkVector2(2, 4), a * 2.0f));
    EXPECT_TRUE(qk::operator==(qkVector2(2, 4), 2.0f * a));
    EXPECT_EQ(-5.0f, a.dot(b));
    EXPECT_EQ(-5.0f, qkDot(a, b));
    // 1 * -4 - 2 * 3 = -10; swapping the operands would flip the sign.
    EXPECT_EQ(-10.0f, a.crs(b));
    EXPECT_EQ(-10.0f, qkCross(a, b));
    EXPECT_EQ(-10.0f, a.crs(3, -4));
    EXPECT_TRUE(qk::operator==(qkVector2(6, -3), qkCross(a, 3.0f)));  // (s y, -s x)
    EXPECT_TRUE(qk::operator==(qkVector2(-6, 3), qkCross(3.0f, a)));  // (-s y, s x)
    qkVector2 l(a);
    l.lerp(b, 0.25f);
    EXPECT_TRUE(qk::operator==(qkVector2(1.5f, 0.5f), l));

    const qkVector2 abs = qkABS(qkVector2(-2.0f, 0.0f));
    EXPECT_EQ(2.0f, abs.x);
    EXPECT_EQ(0x80000000u, bitsOf(abs.y));  // 0 is not above 0: its sign flips
    EXPECT_EQ(3.0f, qkABS(qkVector2(3.0f, 1.0f)).x);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const qkVector2 lo = qkMin(qkVector2(1, nan), qkVector2(2, 5));
    EXPECT_EQ(1.0f, lo.x);
    EXPECT_EQ(5.0f, lo.y);  // the second operand wins a NaN
    // Here the NaN is the second operand, so it comes out: the order of the arguments matters.
    EXPECT_TRUE(std::isnan(qkMax(qkVector2(1, 1), qkVector2(nan, 0)).x));
    EXPECT_TRUE(qk::operator==(qkVector2(2, 5), qkMax(qkVector2(1, 5), qkVector2(2, 4))));

    qkMatrix3 m;
    m.setToTranslation(10, 20);
    qkVector2 p(1, 2);
    p.mul(m);
    EXPECT_TRUE(qk::operator==(qkVector2(11, 22), p));
}

TEST(QkVector3, ArithmeticAndProducts) {
    qkVector3 x(1, 0, 0);
    x.crs(qkVector3(0, 1, 0));
    EXPECT_TRUE(x == qkVector3(0, 0, 1));
    EXPECT_EQ(32.0f, qkVector3(1, 2, 3).dot(4, 5, 6));
    qkVector3 v(2, 4, 4);
    EXPECT_EQ(6.0f, v.len());
    v.nor();
    EXPECT_TRUE(v.epsilonEquals(qkVector3(1.0f / 3, 2.0f / 3, 2.0f / 3), 1e-6f));
    qkVector3 u(0, 0, 5);
    EXPECT_TRUE(u.nor().isUnit());
    EXPECT_TRUE(qkVector3().nor().isZero());

    qkVector3 w(1, 2, 3);
    // (1, 2, 3) goes to (2, 3, 4), (1.5, 2.5, 3.5), (3, 2.5, 1.75) and, divided by 0.5, to (6, 5,
    // 3.5).
    w.add(1).sub(0.5f, 0.5f, 0.5f).scale(2, 1, 0.5f).div(0.5f);
    EXPECT_TRUE(w == qkVector3(6, 5, 3.5f));
    const float raw[3] = {7, 8, 9};
    EXPECT_TRUE(qkVector3(raw) == qkVector3(7, 8, 9));
    EXPECT_EQ(3.0f, qkVector3(1, 2, 2).dst(qkVector3()));
    qkVector3 l(0, 0, 0);
    l.lerp(qkVector3(4, 8, 12), 0.25f);
    EXPECT_TRUE(l == qkVector3(1, 2, 3));
    EXPECT_FALSE(qkVector3(0.0f, 0, 0) == qkVector3(-0.0f, 0, 0));
}

TEST(QkVector3, MatrixTransforms) {
    qkMatrix4 m;
    // The scale applies to the point before the translation: 1 * 2 + 1 = 3 for x. The other order
    // would give (4, 6, 8).
    m.setToTranslation(1, 2, 3).scale(2, 2, 2);
    qkVector3 p(1, 1, 1);
    p.mul(m);
    EXPECT_TRUE(p == qkVector3(3, 4, 5));
    qkVector3 r(1, 1, 1);
    // rot() leaves the translation out, so just the doubling shows.
    r.rot(m);
    EXPECT_TRUE(r == qkVector3(2, 2, 2));

    qkMatrix4 ortho;
    ortho.setToOrtho2D(0, 0, 480, 320);
    qkVector3 corner(480, 320, 0);
    corner.prj(ortho);
    expectNear(qkVector3(1, 1, -1), corner, 1e-6f);
}

TEST(QkVector3, SphericalInterpolation) {
    const struct {
        qkVector3 from, to;
        float t;
        qkVector3 expected;
    } cases[] = {
        {{1, 0, 0}, {0, 1, 0}, 0.5f, {0.70710678f, 0.70710678f, 0}},
        {{1, 0, 0}, {0, 1, 0}, 0.0f, {1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0}, 1.0f, {0, 1, 0}},
        {{1, 0, 0}, {0, 0, 1}, 1.0f / 3, {0.8660254f, 0, 0.5f}},
        {{1, 0, 0}, {-0.5f, 0.8660254f, 0}, 0.5f, {0.5f, 0.8660254f, 0}},  // 120 degrees apart
        // Nearly parallel: the linear path, normalised.
        {{1, 0, 0}, {0.99999f, 0.0044721f, 0}, 0.5f, {0.9999975f, 0.0022361f, 0}},
    };
    for (const auto& c : cases) {
        qkVector3 v(c.from);
        v.slerp(c.to, c.t);
        expectNear(c.expected, v, 1e-5f);
        // The length check tells an arc from a straight line: halfway between the x and y axes a
        // plain lerp gives (0.5, 0.5, 0), about 0.707 long.
        EXPECT_NEAR(1.0f, v.len(), 1e-5f);
    }
}
