/*
 * Makes rotation quaternions from an axis and angle, from yaw, pitch and roll or from a matrix,
 * then multiplies, interpolates and applies them to vectors. Component writes go through the
 * four-float set, whose by-value arguments are all computed before the first member changes, so
 * the in-place formulas need no temporaries. Only setFromAxis normalises its result; the other
 * operations rely on unit input where they treat the value as a rotation.
 */
#include "math/qkQuaternion.h"

#include <cmath>

#include "math/qkMath.h"
#include "math/qkMatrix.h"

namespace qk {

qkQuaternion::qkQuaternion(const qkVector3& axis, float degrees) : qkQuaternion() { setFromAxis(axis, degrees); }

qkQuaternion& qkQuaternion::set(float qx, float qy, float qz, float qw) {
    x = qx;
    y = qy;
    z = qz;
    w = qw;
    return *this;
}

qkQuaternion& qkQuaternion::set(const qkQuaternion& q) { return set(q.x, q.y, q.z, q.w); }
qkQuaternion& qkQuaternion::set(const qkVector3& axis, float degrees) { return setFromAxis(axis, degrees); }
qkQuaternion& qkQuaternion::idt() { return set(0.0f, 0.0f, 0.0f, 1.0f); }

float qkQuaternion::len() const { return static_cast<float>(std::sqrt(static_cast<double>(len2()))); }
float qkQuaternion::len2() const { return x * x + y * y + z * z + w * w; }

qkQuaternion& qkQuaternion::nor() {
    const float l2 = len2();
    // Skipping near-unit values avoids needless rounding, and the zero test avoids dividing by 0.
    if (l2 != 0.0f && std::fabs(l2 - 1.0f) > 0.00001f) {
        const float l = static_cast<float>(std::sqrt(static_cast<double>(l2)));
        set(x / l, y / l, z / l, w / l);
    }
    return *this;
}

qkQuaternion& qkQuaternion::conjugate() { return set(-x, -y, -z, w); }

// q may be *this. As a rotation, the product applies q first.
qkQuaternion& qkQuaternion::mul(const qkQuaternion& q) {
    return set(w * q.x + x * q.w + y * q.z - z * q.y,  //
               w * q.y + y * q.w + z * q.x - x * q.z,  //
               w * q.z + z * q.w + x * q.y - y * q.x,  //
               w * q.w - x * q.x - y * q.y - z * q.z);
}

qkQuaternion& qkQuaternion::mulLeft(const qkQuaternion& q) {
    qkQuaternion product(q);
    product.mul(*this);
    return set(product);
}

qkQuaternion& qkQuaternion::mul(float s) { return set(x * s, y * s, z * s, w * s); }

float qkQuaternion::dot(const qkQuaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }

// Works on copies, so the quaternion is unchanged. The conjugate equals the inverse only at unit
// length; a quaternion of length 2 would also scale v by 4.
qkVector3& qkQuaternion::transform(qkVector3& v) const {
    qkQuaternion result(*this);
    qkQuaternion inverse(*this);
    result.mul(qkQuaternion(v.x, v.y, v.z, 0.0f)).mul(inverse.conjugate());
    return v.set(result.x, result.y, result.z);
}

// Half the angle goes in because transform applies the quaternion on both sides: 90 degrees about
// z gives about (0, 0, 0.7071, 0.7071). The axis should have unit length, since nor rescales all
// four components together and a longer axis would change the angle.
qkQuaternion& qkQuaternion::setFromAxis(float axisX, float axisY, float axisZ, float degrees) {
    const float half = degrees * qk_degreesToRadians * 0.5f;
    const float s = qk_sin(half);
    return set(axisX * s, axisY * s, axisZ * s, qk_cos(half)).nor();
}

qkQuaternion& qkQuaternion::setFromAxis(const qkVector3& axis, float degrees) {
    return setFromAxis(axis.x, axis.y, axis.z, degrees);
}

// Expands the product yaw about y, times pitch about x, times roll about z, so a vector is rolled
// first and yawed last.
qkQuaternion& qkQuaternion::setEulerAngles(float yaw, float pitch, float roll) {
    const float hy = yaw * qk_degreesToRadians * 0.5f;
    const float hp = pitch * qk_degreesToRadians * 0.5f;
    const float hr = roll * qk_degreesToRadians * 0.5f;
    const float sy = qk_sin(hy), cy = qk_cos(hy);
    const float sp = qk_sin(hp), cp = qk_cos(hp);
    const float sr = qk_sin(hr), cr = qk_cos(hr);
    return set(cy * sp * cr + sy * cp * sr,  //
               sy * cp * cr - cy * sp * sr,  //
               cy * cp * sr - sy * sp * cr,  //
               cy * cp * cr + sy * sp * sr);
}

qkQuaternion& qkQuaternion::setFromAxes(float xx, float xy, float xz, float yx, float yy, float yz, float zx, float zy,
                                        float zz) {
    auto root = [](float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); };
    const float t = xx + yy + zz;
    // The sum t + 1 is four times w squared, so s is twice w and at least 1 here, which keeps the
    // division accurate. The identity has t = 3, s = 2 and w = 1.
    if (t >= 0.0f) {
        const float s = root(t + 1.0f);
        const float k = 0.5f / s;
        return set((yz - zy) * k, (zx - xz) * k, (xy - yx) * k, 0.5f * s);
    }
    // With a negative trace w may be near 0, so the largest diagonal element picks the component
    // to divide by. A half turn about x has diagonal 1, -1, -1, giving s = 2 and x = 1.
    if (xx > yy && xx > zz) {
        const float s = root(xx + 1.0f - yy - zz);
        const float k = 0.5f / s;
        return set(0.5f * s, (xy + yx) * k, (zx + xz) * k, (yz - zy) * k);
    }
    if (yy > zz) {
        const float s = root(yy + 1.0f - xx - zz);
        const float k = 0.5f / s;
        return set((xy + yx) * k, 0.5f * s, (yz + zy) * k, (zx - xz) * k);
    }
    const float s = root(zz + 1.0f - xx - yy);
    const float k = 0.5f / s;
    return set((zx + xz) * k, (yz + zy) * k, 0.5f * s, (xy - yx) * k);
}

// v[0], v[4], v[8] is the first row. For a quarter turn about z, xy = -1 and yx = 1, so z comes
// out as about -0.7071. The upper 3 x 3 must be free of scale.
qkQuaternion& qkQuaternion::setFromMatrix(const qkMatrix4& m) {
    const float* v = m.val;
    return setFromAxes(v[0], v[4], v[8], v[1], v[5], v[9], v[2], v[6], v[10]);
}

// Exact comparison: q and -q differ here although they stand for the same rotation.
bool qkQuaternion::operator==(const qkQuaternion& q) const { return x == q.x && y == q.y && z == q.z && w == q.w; }

qkQuaternion& qkQuaternion::slerp(qkQuaternion& end, float t) {
    if (*this == end) return *this;
    float d = dot(end);
    // Negating end keeps its rotation but makes the path take the shorter arc; the caller's object
    // stays negated.
    if (d < 0.0f) {
        end.mul(-1.0f);
        d = -d;
    }
    float scale0 = 1.0f - t;
    float scale1 = t;
    // Close quaternions keep the linear weights, which avoids dividing by a small sine. At d = 0
    // and t = 0.5 both weights are about 0.7071; at d = 0.95 they are 0.5.
    if (1.0f - d > 0.1f) {
        const float theta = static_cast<float>(std::acos(static_cast<double>(d)));
        const float invSin = 1.0f / qk_sin(theta);
        scale0 = qk_sin((1.0f - t) * theta) * invSin;
        scale1 = qk_sin(t * theta) * invSin;
    }
    return set(scale0 * x + scale1 * end.x, scale0 * y + scale1 * end.y, scale0 * z + scale1 * end.z,
               scale0 * w + scale1 * end.w);
}

}  // namespace qk
