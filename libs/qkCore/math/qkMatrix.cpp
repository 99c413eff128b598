/*
 * Builds, combines, inverts and applies small float matrices. The setTo members overwrite the
 * whole array, while translate, scale and rotate fill a temporary through the matching setTo
 * member and hand it to mul, so the new step acts on a point before the transform already held.
 * Products of both sizes end in the multiply template, and 4 x 4 determinants and inverses both
 * start from Minors. Rotations of the larger matrix pass through a qkQuaternion. The static
 * members work on raw arrays, so they need no matrix object.
 */
#include "math/qkMatrix.h"

#include <cstring>

#include "math/qkMath.h"
#include "math/qkQuaternion.h"

namespace qk {

namespace {

// Product of two column-major n x n matrices into out (out may alias neither).
template <int N>
void multiply(const float* a, const float* b, float* out) {
    // Element (row, col) sits at col * N + row and is row `row` of a times column `col` of b. With
    // an alias, the writes to out would destroy inputs that later sums still read.
    for (int col = 0; col < N; ++col) {
        for (int row = 0; row < N; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < N; ++k) sum += a[k * N + row] * b[col * N + k];
            out[col * N + row] = sum;
        }
    }
}

// The product is complete in tmp before a changes, so b may be the same array as a: m.mul(m)
// squares m.
template <int N>
void multiplyInPlace(float* a, const float* b) {
    float tmp[N * N];
    multiply<N>(a, b, tmp);
    std::memcpy(a, tmp, sizeof tmp);
}

// Diagonal elements lie N + 1 floats apart: indices 0, 4, 8 for N = 3 and 0, 5, 10, 15 for N = 4.
template <int N>
void identity(float* v) {
    for (int i = 0; i < N * N; ++i) v[i] = (i % (N + 1) == 0) ? 1.0f : 0.0f;
}

}  // namespace

// ---- qkMatrix3 -------------------------------------------------------------

qkMatrix3::qkMatrix3() { idt(); }

qkMatrix3& qkMatrix3::idt() {
    identity<3>(val);
    return *this;
}

qkMatrix3& qkMatrix3::set(const qkMatrix3& m) {
    std::memcpy(val, m.val, sizeof val);
    return *this;
}

qkMatrix3& qkMatrix3::mul(const qkMatrix3& m) {
    multiplyInPlace<3>(val, m.val);
    return *this;
}

void qkMatrix3::mul(float* a, const float* b) {
    if (a == nullptr || b == nullptr) return;
    multiplyInPlace<3>(a, b);
}

// Column 0 becomes (c, s) and column 1 (-s, c), so 90 degrees takes the point (1, 0) to about (0,
// 1).
qkMatrix3& qkMatrix3::setToRotation(float degrees) {
    const float radians = degrees * qk_degreesToRadians;
    const float c = qk_cos(radians);
    const float s = qk_sin(radians);
    std::memset(val, 0, sizeof val);
    val[0] = c;
    val[1] = s;
    val[3] = -s;
    val[4] = c;
    // The memset cleared this corner too. Left at 0, it would wipe out the translation of any
    // matrix later multiplied by this one.
    val[8] = 1.0f;
    return *this;
}

qkMatrix3& qkMatrix3::setToTranslation(float x, float y) {
    idt();
    val[6] = x;
    val[7] = y;
    return *this;
}

qkMatrix3& qkMatrix3::setToScaling(float sx, float sy) {
    idt();
    val[0] = sx;
    val[4] = sy;
    return *this;
}

qkMatrix3& qkMatrix3::rotate(float degrees) {
    // Only an exact 0 leaves here; 360 still goes through the trigonometry and a full product.
    if (degrees == 0.0f) return *this;
    qkMatrix3 r;
    return mul(r.setToRotation(degrees));
}

// The offset is measured in the matrix's own, already scaled and rotated axes: after
// setToScaling(2, 2), translate(3, 0) leaves 6 in val[6], where trn(3, 0) would leave 3.
qkMatrix3& qkMatrix3::translate(float x, float y) {
    qkMatrix3 t;
    return mul(t.setToTranslation(x, y));
}

qkMatrix3& qkMatrix3::scale(float sx, float sy) {
    qkMatrix3 s;
    return mul(s.setToScaling(sx, sy));
}

qkMatrix3& qkMatrix3::trn(float x, float y) {
    val[6] += x;
    val[7] += y;
    return *this;
}

qkMatrix3& qkMatrix3::trn(const qkVector3& v) { return trn(v.x, v.y); }

// Expands along the first row, which is v[0], v[3], v[6] in this storage. For an affine matrix it
// reduces to v[0] * v[4] - v[3] * v[1], so a scaling by 2 and 3 gives 6.
float qkMatrix3::det() const {
    const float* v = val;
    return v[0] * (v[4] * v[8] - v[7] * v[5]) - v[3] * (v[1] * v[8] - v[7] * v[2]) + v[6] * (v[1] * v[5] - v[4] * v[2]);
}

qkMatrix3& qkMatrix3::inv() {
    const float d = det();
    // The test is for exactly 0; a tiny determinant still passes and yields very large elements.
    if (d == 0.0f) return *this;
    const float* v = val;
    // Each cofactor divided by the determinant (not times its reciprocal):
    // the inverse of a scaling by 5 holds exactly 0.2f.
    const float r[9] = {
        (v[4] * v[8] - v[5] * v[7]) / d, (v[2] * v[7] - v[1] * v[8]) / d, (v[1] * v[5] - v[2] * v[4]) / d,
        (v[5] * v[6] - v[3] * v[8]) / d, (v[0] * v[8] - v[2] * v[6]) / d, (v[2] * v[3] - v[0] * v[5]) / d,
        (v[3] * v[7] - v[4] * v[6]) / d, (v[1] * v[6] - v[0] * v[7]) / d, (v[0] * v[4] - v[1] * v[3]) / d,
    };
    // v points into val, so all nine results have to exist before the copy. For a translation by
    // (3, 4), r[6] and r[7] come out as -3 and -4.
    std::memcpy(val, r, sizeof val);
    return *this;
}

// Hands out the live storage, not a copy: writes through the pointer change the matrix, and it is
// valid only as long as the matrix is.
float* qkMatrix3::getValues(int* count) {
    if (count != nullptr) *count = 9;
    return val;
}

// ---- qkMatrix4 -------------------------------------------------------------

namespace {

// Cofactor expansion by 2 x 2 minors; the same formula serves either storage
// order because inverting commutes with transposing.
struct Minors {
    // The 2 x 2 minors of the first two groups of four floats, one for each pair of columns.
    float s[6];
    // The minors of the last two groups, numbered by the same column pairs as s.
    float c[6];
    float det;

    explicit Minors(const float* a) {
        auto m = [a](int r, int col) { return a[r * 4 + col]; };
        s[0] = m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1);
        s[1] = m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2);
        s[2] = m(0, 0) * m(1, 3) - m(1, 0) * m(0, 3);
        s[3] = m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2);
        s[4] = m(0, 1) * m(1, 3) - m(1, 1) * m(0, 3);
        s[5] = m(0, 2) * m(1, 3) - m(1, 2) * m(0, 3);
        c[5] = m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3);
        c[4] = m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3);
        c[3] = m(2, 1) * m(3, 2) - m(3, 1) * m(2, 2);
        c[2] = m(2, 0) * m(3, 3) - m(3, 0) * m(2, 3);
        c[1] = m(2, 0) * m(3, 2) - m(3, 0) * m(2, 2);
        c[0] = m(2, 0) * m(3, 1) - m(3, 0) * m(2, 1);
        // Each s[i] meets c[5 - i], the minor over the two columns it leaves out. A scaling by 2,
        // 3, 4 has s[0] = 6 and c[5] = 4 as its only non-zero pair, so det = 24.
        det = s[0] * c[5] - s[1] * c[4] + s[2] * c[3] + s[3] * c[2] - s[4] * c[1] + s[5] * c[0];
    }
};

}  // namespace

qkMatrix4::qkMatrix4() { idt(); }
qkMatrix4::qkMatrix4(const float* values) { set(values); }
qkMatrix4::qkMatrix4(const qkQuaternion& q) { set(q); }

qkMatrix4& qkMatrix4::idt() {
    identity<4>(val);
    return *this;
}

qkMatrix4& qkMatrix4::set(const float* values) {
    std::memcpy(val, values, sizeof val);
    return *this;
}

qkMatrix4& qkMatrix4::set(const qkMatrix4& m) { return set(m.val); }

// Expects a unit quaternion and does not normalise it: (0, 0, 2, 0) would put -7 in val[0]. A
// quarter turn about z has z = w = 0.7071, giving val[0] = 0, val[1] = 1 and val[4] = -1. An
// all-zero quaternion gives the identity, because the diagonal starts from 1.
qkMatrix4& qkMatrix4::set(const qkQuaternion& q) {
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    std::memset(val, 0, sizeof val);
    val[0] = 1.0f - 2.0f * (y * y + z * z);
    val[4] = 2.0f * (x * y - z * w);
    val[8] = 2.0f * (x * z + y * w);
    val[1] = 2.0f * (x * y + z * w);
    val[5] = 1.0f - 2.0f * (x * x + z * z);
    val[9] = 2.0f * (y * z - x * w);
    val[2] = 2.0f * (x * z - y * w);
    val[6] = 2.0f * (y * z + x * w);
    val[10] = 1.0f - 2.0f * (x * x + y * y);
    val[15] = 1.0f;
    return *this;
}

qkMatrix4& qkMatrix4::set(const qkVector3& xAxis, const qkVector3& yAxis, const qkVector3& zAxis,
                          const qkVector3& pos) {
    // Each source line is one column in memory, so the axes end up as rows. Multiplying a point
    // therefore takes its dot product with each axis, and pos is added afterwards without being
    // rotated.
    const float v[16] = {
        xAxis.x, yAxis.x, -zAxis.x, 0.0f,  //
        xAxis.y, yAxis.y, -zAxis.y, 0.0f,  //
        xAxis.z, yAxis.z, -zAxis.z, 0.0f,  //
        pos.x,   pos.y,   pos.z,    1.0f,
    };
    return set(v);
}

// The third column of m is its translation, so it moves to the fourth column here (val[12],
// val[13]), and the new z axis gets a 1 so that z passes through unchanged.
qkMatrix4& qkMatrix4::set(const qkMatrix3& m) {
    std::memset(val, 0, sizeof val);
    val[0] = m.val[0];
    val[1] = m.val[1];
    val[2] = m.val[2];
    val[4] = m.val[3];
    val[5] = m.val[4];
    val[6] = m.val[5];
    val[10] = 1.0f;
    val[12] = m.val[6];
    val[13] = m.val[7];
    val[15] = m.val[8];
    return *this;
}

qkMatrix4& qkMatrix4::mul(const qkMatrix4& m) {
    multiplyInPlace<4>(val, m.val);
    return *this;
}

// Both pointers must be valid for 16 floats; there is no null test as in the nine-float version.
void qkMatrix4::mul(float* a, const float* b) { multiplyInPlace<4>(a, b); }

qkMatrix4& qkMatrix4::tra() {
    for (int col = 0; col < 4; ++col) {
        // Starting at col + 1 swaps each pair once; going over the full square would swap every
        // pair back again.
        for (int row = col + 1; row < 4; ++row) {
            const float t = val[col * 4 + row];
            val[col * 4 + row] = val[row * 4 + col];
            val[row * 4 + col] = t;
        }
    }
    return *this;
}

float qkMatrix4::det() const { return det(val); }
float qkMatrix4::det(const float* values) { return Minors(values).det; }

qkMatrix4& qkMatrix4::inv() {
    inv(val);
    return *this;
}

// The lambda reads the floats with the same indexing as Minors, and b is written back in that
// order, so the cofactors and the elements agree.
bool qkMatrix4::inv(float* a) {
    const Minors mn(a);
    if (mn.det == 0.0f) return false;
    const float* s = mn.s;
    const float* c = mn.c;
    auto m = [a](int r, int col) { return a[r * 4 + col]; };
    // The reciprocal is multiplied in here, so an element can differ in its last bit from a true
    // division.
    const float k = 1.0f / mn.det;
    const float b[16] = {
        (m(1, 1) * c[5] - m(1, 2) * c[4] + m(1, 3) * c[3]) * k,
        (-m(0, 1) * c[5] + m(0, 2) * c[4] - m(0, 3) * c[3]) * k,
        (m(3, 1) * s[5] - m(3, 2) * s[4] + m(3, 3) * s[3]) * k,
        (-m(2, 1) * s[5] + m(2, 2) * s[4] - m(2, 3) * s[3]) * k,
        (-m(1, 0) * c[5] + m(1, 2) * c[2] - m(1, 3) * c[1]) * k,
        (m(0, 0) * c[5] - m(0, 2) * c[2] + m(0, 3) * c[1]) * k,
        (-m(3, 0) * s[5] + m(3, 2) * s[2] - m(3, 3) * s[1]) * k,
        (m(2, 0) * s[5] - m(2, 2) * s[2] + m(2, 3) * s[1]) * k,
        (m(1, 0) * c[4] - m(1, 1) * c[2] + m(1, 3) * c[0]) * k,
        (-m(0, 0) * c[4] + m(0, 1) * c[2] - m(0, 3) * c[0]) * k,
        (m(3, 0) * s[4] - m(3, 1) * s[2] + m(3, 3) * s[0]) * k,
        (-m(2, 0) * s[4] + m(2, 1) * s[2] - m(2, 3) * s[0]) * k,
        (-m(1, 0) * c[3] + m(1, 1) * c[1] - m(1, 2) * c[0]) * k,
        (m(0, 0) * c[3] - m(0, 1) * c[1] + m(0, 2) * c[0]) * k,
        (-m(3, 0) * s[3] + m(3, 1) * s[1] - m(3, 2) * s[0]) * k,
        (m(2, 0) * s[3] - m(2, 1) * s[1] + m(2, 2) * s[0]) * k,
    };
    // m reads from a, so a may only be overwritten once all 16 elements are computed.
    std::memcpy(a, b, sizeof b);
    return true;
}

// Shifts the result of the transform: the offset is added as it stands, whereas translate first
// runs it through the matrix's rotation and scale.
qkMatrix4& qkMatrix4::trn(float x, float y, float z) {
    val[12] += x;
    val[13] += y;
    val[14] += z;
    return *this;
}

qkMatrix4& qkMatrix4::trn(const qkVector3& v) { return trn(v.x, v.y, v.z); }

qkVector3& qkMatrix4::getTranslation(qkVector3& out) const { return out.set(val[12], val[13], val[14]); }

// Off-diagonal elements keep their values, so this matches scale() only when the first three
// columns hold nothing off the diagonal, as in a pure scaling or translation.
qkMatrix4& qkMatrix4::scl(const qkVector3& v) {
    val[0] *= v.x;
    val[5] *= v.y;
    val[10] *= v.z;
    return *this;
}

qkMatrix4& qkMatrix4::translate(float x, float y, float z) {
    qkMatrix4 t;
    return mul(t.setToTranslation(x, y, z));
}

qkMatrix4& qkMatrix4::scale(float sx, float sy, float sz) {
    qkMatrix4 s;
    return mul(s.setToScaling(sx, sy, sz));
}

qkMatrix4& qkMatrix4::rotate(float axisX, float axisY, float axisZ, float degrees) {
    if (degrees == 0.0f) return *this;
    qkMatrix4 r;
    return mul(r.setToRotation(axisX, axisY, axisZ, degrees));
}

qkMatrix4& qkMatrix4::setToTranslation(float x, float y, float z) {
    idt();
    val[12] = x;
    val[13] = y;
    val[14] = z;
    return *this;
}

qkMatrix4& qkMatrix4::setToTranslation(const qkVector3& v) { return setToTranslation(v.x, v.y, v.z); }

qkMatrix4& qkMatrix4::setToScaling(float sx, float sy, float sz) {
    idt();
    val[0] = sx;
    val[5] = sy;
    val[10] = sz;
    return *this;
}

qkMatrix4& qkMatrix4::setToScaling(const qkVector3& v) { return setToScaling(v.x, v.y, v.z); }

// A point is scaled first and then moved, and the offset itself is not scaled: with x = 10 and sx
// = 2, a point at 3 lands on 16.
qkMatrix4& qkMatrix4::setToTranslationAndScaling(float x, float y, float z, float sx, float sy, float sz) {
    setToTranslation(x, y, z);
    val[0] = sx;
    val[5] = sy;
    val[10] = sz;
    return *this;
}

qkMatrix4& qkMatrix4::setToTranslationAndScaling(const qkVector3& translation, const qkVector3& scaling) {
    return setToTranslationAndScaling(translation.x, translation.y, translation.z, scaling.x, scaling.y, scaling.z);
}

qkMatrix4& qkMatrix4::setToRotation(const qkVector3& axis, float degrees) {
    return setToRotation(axis.x, axis.y, axis.z, degrees);
}

qkMatrix4& qkMatrix4::setToRotation(float axisX, float axisY, float axisZ, float degrees) {
    // Makes an angle of 0 give the identity whatever the axis is, even a zero one. For other
    // angles the later set rewrites all 16 elements.
    idt();
    if (degrees == 0.0f) return *this;
    qkQuaternion q;
    return set(q.setFromAxis(axisX, axisY, axisZ, degrees));
}

qkMatrix4& qkMatrix4::setFromEulerAngles(float yaw, float pitch, float roll) {
    qkQuaternion q;
    return set(q.setEulerAngles(yaw, pitch, roll));
}

// f is the cotangent of half the field of view, about 1 for 90 degrees. The -1 in val[11] makes w
// = -z, so the view looks down negative z. With near = 1 and far = 3, val[10] = -2 and val[14] =
// -3: z = -1 projects to -1 and z = -3 to 3 / 3 = 1. near must differ from far, and aspect and the
// angle must not be 0.
qkMatrix4& qkMatrix4::setToProjection(float near, float far, float fovDegrees, float aspect) {
    const float half = fovDegrees * qk_degreesToRadians * 0.5f;
    const float f = 1.0f / (qk_sin(half) / qk_cos(half));
    const float range = near - far;
    std::memset(val, 0, sizeof val);
    val[0] = f / aspect;
    val[5] = f;
    val[10] = (far + near) / range;
    val[11] = -1.0f;
    val[14] = 2.0f * far * near / range;
    return *this;
}

// Maps each interval onto -1 to 1, so no interval may be empty. For left = 0 and right = 800,
// val[0] = 0.0025 and val[12] = -1, which sends x = 800 to 1. The negative val[10] sends z = -near
// to -1 and z = -far to 1.
qkMatrix4& qkMatrix4::setToOrtho(float left, float right, float bottom, float top, float near, float far) {
    std::memset(val, 0, sizeof val);
    val[0] = 2.0f / (right - left);
    val[5] = 2.0f / (top - bottom);
    val[10] = -2.0f / (far - near);
    val[12] = -(right + left) / (right - left);
    val[13] = -(top + bottom) / (top - bottom);
    val[14] = -(far + near) / (far - near);
    val[15] = 1.0f;
    return *this;
}

// With this depth range, z = 0 lands on -1 and z = -1 on 1.
qkMatrix4& qkMatrix4::setToOrtho2D(float x, float y, float width, float height) {
    return setToOrtho2D(x, y, width, height, 0.0f, 1.0f);
}

qkMatrix4& qkMatrix4::setToOrtho2D(float x, float y, float width, float height, float near, float far) {
    return setToOrtho(x, x + width, y, y + height, near, far);
}

// x is direction cross up, and y is rebuilt from x and z so that the three axes are perpendicular
// even if up leans. up must not be parallel to direction, since their cross product would be zero.
// Direction (0, 0, -1) with up (0, 1, 0) gives the identity.
qkMatrix4& qkMatrix4::setToLookAt(const qkVector3& direction, const qkVector3& up) {
    qkVector3 z(direction);
    z.nor();
    qkVector3 x(z);
    x.crs(up).nor();
    qkVector3 y(x);
    y.crs(z).nor();
    return set(x, y, z, qkVector3());
}

qkMatrix4& qkMatrix4::setToLookAt(const qkVector3& position, const qkVector3& target, const qkVector3& up) {
    qkVector3 direction(target);
    setToLookAt(direction.sub(position), up);
    // Multiplying on the right moves a point by -position before it is rotated, which puts
    // position itself at the origin.
    return translate(-position.x, -position.y, -position.z);
}

// Uses the same axis construction as setToLookAt, but position goes straight into the last column,
// neither negated nor rotated.
qkMatrix4& qkMatrix4::setToWorld(const qkVector3& position, const qkVector3& forward, const qkVector3& up) {
    qkVector3 f(forward);
    f.nor();
    qkVector3 r(f);
    r.crs(up).nor();
    qkVector3 u(r);
    u.crs(f).nor();
    return set(r, u, f, position);
}

// Blends element by element and does not clamp t. Rotations do not stay rotations: halfway from
// the identity to a half turn about z, val[0] is 0.
qkMatrix4& qkMatrix4::lerp(const qkMatrix4& m, float t) {
    for (int i = 0; i < 16; ++i) val[i] = val[i] * (1.0f - t) + m.val[i] * t;
    return *this;
}

// The translation has to go before the inversion; otherwise the transpose would carry it into the
// bottom row. A scaling by (2, 1, 1) gives 0.5 in val[0]. inv leaves a singular matrix as it is,
// so then only the transpose takes effect.
qkMatrix4& qkMatrix4::toNormalMatrix() {
    val[12] = 0.0f;
    val[13] = 0.0f;
    val[14] = 0.0f;
    return inv().tra();
}

qkQuaternion& qkMatrix4::getRotation(qkQuaternion& out) const { return out.setFromMatrix(*this); }

float* qkMatrix4::getValues(int* count) {
    if (count != nullptr) *count = 16;
    return val;
}

// Treats v as a point with w = 1, so the translation counts; the bottom row is not read. The
// copies are needed because v is overwritten while the later rows still use the old values.
void qkMatrix4::mulVec(const float* m, float* v) {
    const float x = v[0], y = v[1], z = v[2];
    v[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    v[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    v[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

// Like mulVec, followed by the perspective division. A point whose w is 0 comes out infinite or
// NaN, as nothing tests for it.
void qkMatrix4::prj(const float* m, float* v) {
    const float x = v[0], y = v[1], z = v[2];
    // Divided by w, not multiplied by its reciprocal: 5 / 3 stays the nearest float.
    const float w = x * m[3] + y * m[7] + z * m[11] + m[15];
    v[0] = (x * m[0] + y * m[4] + z * m[8] + m[12]) / w;
    v[1] = (x * m[1] + y * m[5] + z * m[9] + m[13]) / w;
    v[2] = (x * m[2] + y * m[6] + z * m[10] + m[14]) / w;
}

// Leaves out the translation, as suits directions, but any scale in the matrix still applies.
void qkMatrix4::rot(const float* m, float* v) {
    const float x = v[0], y = v[1], z = v[2];
    v[0] = x * m[0] + y * m[4] + z * m[8];
    v[1] = x * m[1] + y * m[5] + z * m[9];
    v[2] = x * m[2] + y * m[6] + z * m[10];
}

// With offset 2, stride 5 and count 3, the triples start at floats 2, 7 and 12, and the floats
// between them are untouched. A count of 0 or less does nothing.
void qkMatrix4::mulVec(const float* m, float* vecs, int offset, int count, int stride) {
    for (int i = 0; i < count; ++i) mulVec(m, vecs + offset + i * stride);
}

// Each triple is divided by its own w.
void qkMatrix4::prj(const float* m, float* vecs, int offset, int count, int stride) {
    for (int i = 0; i < count; ++i) prj(m, vecs + offset + i * stride);
}

void qkMatrix4::rot(const float* m, float* vecs, int offset, int count, int stride) {
    for (int i = 0; i < count; ++i) rot(m, vecs + offset + i * stride);
}

}  // namespace qk
