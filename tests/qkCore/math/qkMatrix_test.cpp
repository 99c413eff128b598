/*
 * Checks matrices and quaternions mainly by applying them to known points and comparing the
 * images. Values are stored column by column, so translations sit in val[6] and val[7] of a 3x3
 * and in val[12] to val[14] of a 4x4, and a chained call applies its transform before the ones
 * already there. Rotations read the sine tables, so most of them are compared within
 * kTableTolerance, while results that need no table are often compared exactly. Many methods
 * change the object they are called on, so cases copy a matrix first when they still need the
 * original.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "math/qkMath.h"
#include "math/qkMatrix.h"
#include "math/qkQuaternion.h"
#include "support/qkMathExpect.h"

using namespace qk;
using namespace qkexpect;

namespace {

template <int N>
void expectIdentity(const float* v, float tolerance) {
    // Diagonal entries lie N + 1 apart: 0, 5, 10 and 15 for a 4x4.
    for (int i = 0; i < N * N; ++i) EXPECT_NEAR(i % (N + 1) == 0 ? 1.0f : 0.0f, v[i], tolerance) << "entry " << i;
}

// The vector is taken by value because mul writes its result into the vector itself.
qkVector3 transformed(const qkMatrix4& m, qkVector3 v) { return v.mul(m); }
qkVector3 projected(const qkMatrix4& m, qkVector3 v) { return v.prj(m); }

// A well-conditioned matrix with every entry in use.
qkMatrix4 sample4() {
    const float v[16] = {2, 1, 0, 0.5f, -1, 3, 1, 0, 0.5f, 0, 4, 1, 1, 2, 3, 1};
    return qkMatrix4(v);
}

}  // namespace

// ---- qkMatrix3 -------------------------------------------------------------------

TEST(QkMatrix3, TransformsComposeOnTheRight) {
    qkMatrix3 m;
    m.translate(10, 0).rotate(90).scale(2, 2);  // T * R * S
    qkVector2 p(1, 0);
    // Reading the chain from the right: (1, 0) scales to (2, 0), turns to (0, 2), then moves to
    // (10, 2).
    p.mul(m);
    EXPECT_NEAR(10.0f, p.x, kTableTolerance);
    EXPECT_NEAR(2.0f, p.y, kTableTolerance);

    qkMatrix3 r;
    r.setToRotation(90);
    // The table cosine of 90 degrees is a residue near -4e-8, not 0, so this entry needs a
    // tolerance while the sine entries are exact.
    EXPECT_NEAR(0.0f, r.val[0], 1e-6f);
    EXPECT_EQ(1.0f, r.val[1]);
    EXPECT_EQ(-1.0f, r.val[3]);
    EXPECT_EQ(1.0f, r.val[8]);

    qkMatrix3 unchanged;
    unchanged.rotate(0);
    expectIdentity<3>(unchanged.val, 0.0f);
    // Adds to the translation entries directly, without passing through the rotation or scale
    // part.
    unchanged.trn(qkVector3(4, 5, 6));
    EXPECT_EQ(4.0f, unchanged.val[6]);
    EXPECT_EQ(5.0f, unchanged.val[7]);
    EXPECT_EQ(1.0f, unchanged.val[8]);  // the vector's z is ignored
}

TEST(QkMatrix3, DeterminantAndInversion) {
    qkMatrix3 m;
    m.setToScaling(2, 4).translate(3, -1).rotate(30);
    // Translation and rotation leave the determinant alone, so it is that of the scaling, 2 * 4 =
    // 8.
    EXPECT_NEAR(8.0f, m.det(), 1e-4f);
    qkMatrix3 inverse(m);
    inverse.inv();
    qkMatrix3 product(m);
    product.mul(inverse);
    expectIdentity<3>(product.val, 1e-5f);

    // Cofactors are divided by the determinant: exact reciprocals of a scaling.
    qkMatrix3 scaling;
    scaling.setToScaling(5, 3).inv();
    EXPECT_EQ(0x3E4CCCCDu, bitsOf(scaling.val[0]));  // 3 / 15 = 0.2f
    EXPECT_EQ(0x3EAAAAABu, bitsOf(scaling.val[4]));  // 5 / 15 = 1/3f

    qkMatrix3 singular;
    singular.setToScaling(0, 1);
    float before[9];
    std::memcpy(before, singular.val, sizeof before);
    // A zero determinant has no inverse; the matrix keeps its old values instead of filling with
    // infinities.
    singular.inv();
    EXPECT_EQ(0, std::memcmp(before, singular.val, sizeof before));

    qkMatrix3::mul(nullptr, m.val);  // nothing happens
    qkMatrix3::mul(product.val, nullptr);
    int count = 0;
    EXPECT_EQ(m.val, m.getValues(&count));
    EXPECT_EQ(9, count);
    // The count is optional, so a null pointer for it is accepted.
    EXPECT_EQ(m.val, m.getValues(nullptr));
}

// ---- qkMatrix4 -------------------------------------------------------------------

TEST(QkMatrix4, OrthoAndProjectionMappings) {
    qkMatrix4 ortho;
    ortho.setToOrtho2D(0, 0, 480, 320);
    const struct {
        qkVector3 in, out;
    } orthoCases[] = {
        {{480, 320, 0}, {1, 1, -1}},
        {{0, 0, 0}, {-1, -1, -1}},
        {{240, 160, -1}, {0, 0, 1}},
    };
    // The screen rectangle maps to -1..1 on both axes, with its centre (240, 160) at 0. Depth runs
    // along negative z: z = 0 is the near side at -1 and z = -1 the far side at 1.
    for (const auto& c : orthoCases) expectNear(c.out, transformed(ortho, c.in), 1e-6f);

    qkMatrix4 box;
    box.setToOrtho(-2, 2, -1, 1, 1, 11);
    expectNear(qkVector3(1, -1, -1), transformed(box, qkVector3(2, -1, -1)), 1e-6f);
    expectNear(qkVector3(0, 0, 1), transformed(box, qkVector3(0, 0, -11)), 1e-6f);

    // Near and far planes map to -1 and 1; the field of view uses the tables.
    qkMatrix4 persp;
    // Near plane, far plane, vertical field of view in degrees, then width over height.
    persp.setToProjection(1, 100, 90, 2);
    // Built from the same table calls as the expected scale, since an exact tangent of 45 degrees
    // would not match bit for bit.
    const float f = 1.0f / (qk_sin(qk_PI / 4) / qk_cos(qk_PI / 4));
    EXPECT_EQ(f, persp.val[5]);
    EXPECT_EQ(f / 2, persp.val[0]);
    // These two entries make w = -z, so a point at z = -100 is divided by 100.
    EXPECT_EQ(-1.0f, persp.val[11]);
    EXPECT_EQ(0.0f, persp.val[15]);
    expectNear(qkVector3(0, 0, -1), projected(persp, qkVector3(0, 0, -1)), 1e-5f);
    expectNear(qkVector3(0, 0, 1), projected(persp, qkVector3(0, 0, -100)), 1e-5f);
    expectNear(qkVector3(f / 2, f, -1), projected(persp, qkVector3(1, 1, -1)), 1e-5f);

    // The projection divides by w: each result is the nearest float to the quotient.
    qkMatrix4 byDepth;  // w = -z
    byDepth.val[11] = -1.0f;
    byDepth.val[15] = 0.0f;
    const struct {
        qkVector3 in;
        uint32_t x, y, z;
    } quotients[] = {
        {{5, 3, -3}, 0x3FD55555u, 0x3F800000u, 0xBF800000u},  // 5/3, 1, -1
        {{3, 5, -7}, 0x3EDB6DB7u, 0x3F36DB6Eu, 0xBF800000u},  // 3/7, 5/7, -1
    };
    // At z = -3 the divisor is 3. Multiplying by a rounded 1/3 instead of dividing could miss the
    // last bit, so bits are compared.
    for (const auto& c : quotients) {
        const qkVector3 out = projected(byDepth, c.in);
        EXPECT_EQ(c.x, bitsOf(out.x)) << out.x;
        EXPECT_EQ(c.y, bitsOf(out.y)) << out.y;
        EXPECT_EQ(c.z, bitsOf(out.z)) << out.z;
    }
}

TEST(QkMatrix4, InversionTransposeAndDeterminant) {
    const qkMatrix4 m = sample4();
    qkMatrix4 inverse(m);
    inverse.inv();
    qkMatrix4 product(m);
    product.mul(inverse);
    expectIdentity<4>(product.val, 1e-5f);
    // An inverse has to work from both sides; a mistake in the multiplication order could
    // otherwise go unnoticed.
    qkMatrix4 other(inverse);
    other.mul(m);
    expectIdentity<4>(other.val, 1e-5f);

    qkMatrix4 diag;
    diag.setToScaling(2, 3, 4);
    EXPECT_EQ(24.0f, diag.det());
    // The transpose works in place, hence the temporary copy.
    EXPECT_NEAR(m.det(), qkMatrix4(m).tra().det(), 1e-4f);

    qkMatrix4 singular;
    singular.setToScaling(1, 0, 1);
    float values[16];
    std::memcpy(values, singular.val, sizeof values);
    // The raw version reports failure and leaves the array as it was.
    EXPECT_FALSE(qkMatrix4::inv(values));
    EXPECT_EQ(0, std::memcmp(values, singular.val, sizeof values));
    singular.inv();
    EXPECT_EQ(0, std::memcmp(values, singular.val, sizeof values));

    qkMatrix4 t(m);
    t.tra();
    EXPECT_EQ(m.val[1], t.val[4]);
    // Entry 14 is column 3, row 2; swapped, it is column 2, row 3, at 4 * 2 + 3 = 11.
    EXPECT_EQ(m.val[14], t.val[11]);
    EXPECT_EQ(m.val[5], t.val[5]);
}

TEST(QkMatrix4, BuildersAndAccessors) {
    qkMatrix4 m;
    m.setToTranslationAndScaling(1, 2, 3, 2, 2, 2);
    // Scaling comes first: 1 * 2 + 1 = 3 in x.
    expectNear(qkVector3(3, 4, 5), transformed(m, qkVector3(1, 1, 1)), 0.0f);
    qkVector3 t;
    m.getTranslation(t);
    expectNear(qkVector3(1, 2, 3), t, 0.0f);
    // The translation becomes (2, 3, 4) and the x scale 2 * 0.5 = 1, so (1, 1, 1) maps to (1 + 2,
    // 2 + 3, 2 + 4). The scaling does not touch the translation.
    m.trn(qkVector3(1, 1, 1)).scl(qkVector3(0.5f, 1, 1));
    expectNear(qkVector3(3, 5, 6), transformed(m, qkVector3(1, 1, 1)), 0.0f);

    // Looking down -z with y up is the identity; from (0, 0, 5) the origin is 5 ahead.
    qkMatrix4 look;
    look.setToLookAt(qkVector3(0, 0, -1), qkVector3(0, 1, 0));
    expectIdentity<4>(look.val, 1e-6f);
    look.setToLookAt(qkVector3(0, 0, 5), qkVector3(0, 0, 0), qkVector3(0, 1, 0));
    expectNear(qkVector3(0, 0, -5), transformed(look, qkVector3(0, 0, 0)), 1e-6f);
    look.setToLookAt(qkVector3(1, 0, 0), qkVector3(0, 1, 0));
    // The view direction becomes negative z, so a point one unit along x lies at depth -1.
    expectNear(qkVector3(0, 0, -1), transformed(look, qkVector3(1, 0, 0)), 1e-6f);

    // World: rows are right, up and the negated forward; the position is the translation.
    qkMatrix4 world;
    // The forward vector has length 2 and has to be normalised, or the third axis would come out
    // as 2.
    world.setToWorld(qkVector3(1, 2, 3), qkVector3(0, 0, -2), qkVector3(0, 1, 0));
    const float expectedWorld[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expectedWorld[i], world.val[i], 1e-6f) << i;

    // A 2-D affine transform embedded keeps its effect on the plane.
    qkMatrix3 affine;
    affine.setToTranslation(5, 6).scale(2, 3);
    qkMatrix4 embedded;
    embedded.set(affine);
    expectNear(qkVector3(7, 9, 0), transformed(embedded, qkVector3(1, 1, 0)), 0.0f);

    qkMatrix4 a, b;
    b.setToTranslation(10, 0, 0);
    a.lerp(b, 0.5f);
    EXPECT_EQ(5.0f, a.val[12]);

    qkMatrix4 normal;
    // The inverse transpose of the upper 3x3 with the translation dropped: scales 2, 4, 8 become
    // 1/2, 1/4, 1/8.
    normal.setToTranslationAndScaling(7, 8, 9, 2, 4, 8).toNormalMatrix();
    const float expectedNormal[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(expectedNormal[i], normal.val[i], 1e-6f) << i;

    int count = 0;
    EXPECT_EQ(normal.val, normal.getValues(&count));
    EXPECT_EQ(16, count);
}

TEST(QkMatrix4, RawTripletOperations) {
    qkMatrix4 m;
    m.setToTranslation(1, 0, 0).scale(2, 2, 2);
    // Two triples, stride 4, starting one float in.
    float data[9] = {-1, 1, 1, 1, -1, 2, 2, 2, -1};
    // Arguments after the data are offset, count and stride. The -1 entries are guards that must
    // survive. In x the map is 2x + 1, so 1 becomes 3 and 2 becomes 5.
    qkMatrix4::mulVec(m.val, data, 1, 2, 4);
    const float expected[9] = {-1, 3, 2, 2, -1, 5, 4, 4, -1};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(expected[i], data[i]) << i;
    float r[3] = {1, 1, 1};
    qkMatrix4::rot(m.val, r, 0, 1, 3);
    // Rotation ignores the translation and gives 2, while the projection below includes it and
    // gives 2 + 1 = 3, with w = 1.
    EXPECT_EQ(2.0f, r[0]);
    float p[3] = {1, 1, 1};
    qkMatrix4::prj(m.val, p);
    EXPECT_EQ(3.0f, p[0]);
}

// ---- rotations: quaternion and matrix ----------------------------------------------

TEST(QkQuaternion, AxisAngleAndRotationMatrix) {
    qkQuaternion q;
    EXPECT_EQ(0.0f, q.w);  // the default is all zero, not the identity
    q.setFromAxis(qkVector3(0, 0, 1), 90);
    // A quaternion holds the half angle: the sine and cosine of 45 degrees.
    expectNear(qkQuaternion(0, 0, 0.70710678f, 0.70710678f), q, kTableTolerance);
    const qkMatrix4 m(q);
    expectNear(qkVector3(0, 1, 0), transformed(m, qkVector3(1, 0, 0)), 2 * kTableTolerance);
    qkVector3 v(1, 0, 0);
    q.transform(v);
    expectNear(qkVector3(0, 1, 0), v, 2 * kTableTolerance);

    qkMatrix4 r;
    r.setToRotation(qkVector3(0, 0, 1), 90);
    // Both routes must give identical entries, so no tolerance is used.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.val[i], r.val[i]) << i;
    r.setToRotation(0, 0, 1, 0);
    expectIdentity<4>(r.val, 0.0f);
    qkMatrix4 rotated;
    rotated.rotate(0, 0, 1, 90);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m.val[i], rotated.val[i]) << i;

    // Yaw turns about y: +90 takes z to x.
    qkMatrix4 euler;
    euler.setFromEulerAngles(90, 0, 0);
    expectNear(qkVector3(1, 0, 0), transformed(euler, qkVector3(0, 0, 1)), 2 * kTableTolerance);
    qkQuaternion e;
    e.setEulerAngles(90, 0, 0);
    expectNear(qkQuaternion(0, 0.70710678f, 0, 0.70710678f), e, kTableTolerance);
}

TEST(QkQuaternion, FromAxesCoversEveryBranch) {
    const struct {
        // A half turn has trace -1 and w = 0, so a formula dividing by w would break down. The
        // largest diagonal entry then decides which component is solved first, and the last three
        // rows make that x, y and z in turn.
        float axes[9];
        qkQuaternion expected;
    } cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0, 0, 1}},
        {{1, 0, 0, 0, -1, 0, 0, 0, -1}, {1, 0, 0, 0}},  // half turn about x
        {{-1, 0, 0, 0, 1, 0, 0, 0, -1}, {0, 1, 0, 0}},  // about y
        {{-1, 0, 0, 0, -1, 0, 0, 0, 1}, {0, 0, 1, 0}},  // about z
    };
    for (const auto& c : cases) {
        qkQuaternion q;
        const float* a = c.axes;
        q.setFromAxes(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
        expectNear(c.expected, q, 1e-6f);
    }
    // The matrix rows go in as the axes: a unit quaternion with positive w
    // comes back as its conjugate.
    qkQuaternion q(0.0f, 0.6f, 0.0f, 0.8f);
    const qkMatrix4 m(q);
    qkQuaternion back;
    m.getRotation(back);
    expectNear(qkQuaternion(0, -0.6f, 0, 0.8f), back, 1e-6f);
}

TEST(QkQuaternion, ProductsAndNormalisation) {
    const qkQuaternion i(1, 0, 0, 0), j(0, 1, 0, 0);
    qkQuaternion ij(i);
    ij.mul(j);
    EXPECT_TRUE(ij == qkQuaternion(0, 0, 1, 0));
    qkQuaternion ji(i);
    // Multiplying from the left gives j * i = -k, where i * j = k above, so swapping the two calls
    // would reverse the sign.
    ji.mulLeft(j);
    EXPECT_TRUE(ji == qkQuaternion(0, 0, -1, 0));
    qkQuaternion c(1, 2, 3, 4);
    EXPECT_TRUE(c.conjugate() == qkQuaternion(-1, -2, -3, 4));
    // The conjugate was taken in place, but squares drop the signs: 1 + 4 + 9 + 16 = 30.
    EXPECT_EQ(30.0f, c.len2());
    EXPECT_EQ(20.0f, qkQuaternion(1, 2, 3, 4).dot(qkQuaternion(4, 3, 2, 1)));
    EXPECT_TRUE(qkQuaternion(1, 2, 3, 4).mul(2.0f) == qkQuaternion(2, 4, 6, 8));

    qkQuaternion n(0, 0, 0, 2);
    EXPECT_TRUE(n.nor() == qkQuaternion(0, 0, 0, 1));
    qkQuaternion zero;
    // Zero length leaves nothing to divide by, so the value stays as it is.
    EXPECT_TRUE(zero.nor() == qkQuaternion());
    qkQuaternion nearUnit(0, 0, 0, 1.000004f);  // within 0.00001 of 1 squared: left alone
    EXPECT_TRUE(nearUnit.nor() == qkQuaternion(0, 0, 0, 1.000004f));
    EXPECT_TRUE(qkQuaternion().idt() == qkQuaternion(0, 0, 0, 1));
}

TEST(QkQuaternion, Slerp) {
    // Half way from the identity to 90 degrees about z is 45 degrees about z.
    qkQuaternion from;
    // Needed because a default quaternion is all zero and does not describe a rotation.
    from.idt();
    qkQuaternion to(0, 0, 0.70710678f, 0.70710678f);
    from.slerp(to, 0.5f);
    expectNear(qkQuaternion(0, 0, 0.38268343f, 0.92387953f), from, kTableTolerance);

    // A negative dot product flips the end argument itself.
    qkQuaternion start(0, 0, 0, 1);
    qkQuaternion end(0, 0, -0.70710678f, -0.70710678f);
    // q and -q are the same rotation, and flipping one takes the shorter arc. The argument is
    // changed by this, so a caller that reuses it sees the new signs.
    start.slerp(end, 0.5f);
    EXPECT_TRUE(end == qkQuaternion(0, 0, 0.70710678f, 0.70710678f));
    expectNear(qkQuaternion(0, 0, 0.38268343f, 0.92387953f), start, kTableTolerance);

    // Close rotations blend linearly; equal ones stay put.
    qkQuaternion a(0, 0, 0, 1);
    qkQuaternion b(0, 0, 0.1f, 0.99498744f);
    a.slerp(b, 0.5f);
    // The blend is a plain average and is not normalised: w = (1 + 0.99498744) / 2 = 0.99749372.
    expectNear(qkQuaternion(0, 0, 0.05f, 0.99749372f), a, 1e-6f);
    qkQuaternion same(0.5f, 0.5f, 0.5f, 0.5f);
    qkQuaternion other(same);
    // The sine of the angle between equal rotations is 0, so the spherical formula would divide by
    // zero here.
    same.slerp(other, 0.3f);
    EXPECT_TRUE(same == other);
}
