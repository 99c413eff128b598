/*
 * Does float vector arithmetic in place: the members that combine old components pass finished
 * results to set(), so the vector itself may be the operand, as in v.add(v). Lengths and distances
 * are built on len2() and dst2() and differ from them only by a root. The two classes compare by
 * bits through their own operators, within an epsilon through epsilonEquals(), and for 2-D also by
 * value through the free operator==. The 4 x 4 transforms are handed to qkMatrix4, which works
 * directly on the three components.
 */
#include "math/qkVector.h"

#include <cmath>

#include "math/qkMath.h"
#include "math/qkMatrix.h"

namespace qk {

namespace {

inline bool sameBits(float a, float b) { return qk_floatToIntBits(a) == qk_floatToIntBits(b); }
// The negated test decides what NaN does: a NaN difference is not greater than epsilon, so it
// counts as within. Rewriting it as a plain <= would turn that answer to false.
inline bool within(float a, float b, float epsilon) { return !(std::fabs(a - b) > epsilon); }
// Only the root is wide; the squared sum arrives already rounded to float. Components near 1e20
// therefore give infinity, because their squares pass the float range before this call.
inline float sqrtWide(float v) { return static_cast<float>(std::sqrt(static_cast<double>(v))); }

}  // namespace

// ---- qkVector2 -------------------------------------------------------------

qkVector2& qkVector2::set(float vx, float vy) {
    x = vx;
    y = vy;
    return *this;
}

qkVector2& qkVector2::set(const qkVector2& v) { return set(v.x, v.y); }
qkVector2& qkVector2::setZero() { return set(0.0f, 0.0f); }

float qkVector2::len() const { return sqrtWide(len2()); }
float qkVector2::len2() const { return x * x + y * y; }

qkVector2& qkVector2::nor() {
    // The length is kept in a local because dividing x changes what len() would return for y.
    const float l = len();
    if (l != 0.0f) {
        x /= l;
        y /= l;
    }
    return *this;
}

qkVector2& qkVector2::add(const qkVector2& v) { return set(x + v.x, y + v.y); }
qkVector2& qkVector2::add(float vx, float vy) { return set(x + vx, y + vy); }
qkVector2& qkVector2::sub(const qkVector2& v) { return set(x - v.x, y - v.y); }
qkVector2& qkVector2::sub(float vx, float vy) { return set(x - vx, y - vy); }
qkVector2& qkVector2::mul(float s) { return set(x * s, y * s); }

qkVector2& qkVector2::mul(const qkMatrix3& m) {
    const float* v = m.val;
    // Elements 2, 5 and 8 are not read, so there is no division by a third coordinate. With an
    // identity 2 x 2 part, v[6] = 10 and v[7] = 5, the point (1, 2) becomes (11, 7).
    return set(x * v[0] + y * v[3] + v[6], x * v[1] + y * v[4] + v[7]);
}

float qkVector2::dot(const qkVector2& v) const { return x * v.x + y * v.y; }
float qkVector2::crs(const qkVector2& v) const { return x * v.y - y * v.x; }
float qkVector2::crs(float vx, float vy) const { return x * vy - y * vx; }
float qkVector2::dst(const qkVector2& v) const { return sqrtWide(dst2(v)); }
float qkVector2::dst(float vx, float vy) const { return sqrtWide(dst2(vx, vy)); }
float qkVector2::dst2(const qkVector2& v) const { return dst2(v.x, v.y); }

float qkVector2::dst2(float vx, float vy) const {
    const float dx = vx - x;
    const float dy = vy - y;
    return dx * dx + dy * dy;
}

float qkVector2::angle() const {
    float degrees = qk_atan2(y, x) * qk_radiansToDegrees;
    // The arc tangent is negative below the x axis; a full turn brings it into range. For (0, -1)
    // it is about -90, which becomes 270.
    if (degrees < 0.0f) degrees += 360.0f;
    return degrees;
}

qkVector2& qkVector2::rotate(float degrees) {
    const float radians = degrees * qk_degreesToRadians;
    const float c = qk_cos(radians);
    const float s = qk_sin(radians);
    // Both products read the old x and y, since set() stores only after its arguments are
    // computed. A positive angle turns x towards y: (1, 0) by 90 degrees gives about (0, 1).
    return set(x * c - y * s, x * s + y * c);
}

qkVector2& qkVector2::lerp(const qkVector2& target, float t) {
    const float inv = 1.0f - t;
    // t is not clamped, so values outside 0 to 1 extrapolate. From x = 2 to 10 with t = 0.25 this
    // gives 2 * 0.75 + 10 * 0.25 = 4.
    return set(x * inv + target.x * t, y * inv + target.y * t);
}

bool qkVector2::operator==(const qkVector2& v) { return sameBits(x, v.x) && sameBits(y, v.y); }
bool qkVector2::operator!=(const qkVector2& v) { return !operator==(v); }

bool qkVector2::epsilonEquals(const qkVector2& v, float epsilon) const {
    return within(x, v.x, epsilon) && within(y, v.y, epsilon);
}

qkVector2 operator+(const qkVector2& a, const qkVector2& b) { return qkVector2(a.x + b.x, a.y + b.y); }
qkVector2 operator-(const qkVector2& a, const qkVector2& b) { return qkVector2(a.x - b.x, a.y - b.y); }
qkVector2 operator*(const qkVector2& v, float s) { return qkVector2(v.x * s, v.y * s); }
qkVector2 operator*(float s, const qkVector2& v) { return qkVector2(v.x * s, v.y * s); }
bool operator==(const qkVector2& a, const qkVector2& b) { return a.x == b.x && a.y == b.y; }

float qkDot(const qkVector2& a, const qkVector2& b) { return a.x * b.x + a.y * b.y; }
float qkCross(const qkVector2& a, const qkVector2& b) { return a.x * b.y - a.y * b.x; }
// The order of the operands sets the direction of the quarter turn: qkCross((1, 0), 1) gives (0,
// -1), while qkCross(1, (1, 0)) gives (0, 1).
qkVector2 qkCross(const qkVector2& v, float s) { return qkVector2(s * v.y, -s * v.x); }
qkVector2 qkCross(float s, const qkVector2& v) { return qkVector2(-s * v.y, s * v.x); }

qkVector2 qkABS(const qkVector2& v) {
    auto flip = [](float c) { return c > 0.0f ? c : -c; };
    return qkVector2(flip(v.x), flip(v.y));
}

qkVector2 qkMin(const qkVector2& a, const qkVector2& b) {
    return qkVector2(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
}

qkVector2 qkMax(const qkVector2& a, const qkVector2& b) {
    return qkVector2(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
}

float qkDistance(const qkVector2& a, const qkVector2& b) { return (a - b).len(); }
float qkDistanceSquared(const qkVector2& a, const qkVector2& b) { return (a - b).len2(); }

// ---- qkVector3 -------------------------------------------------------------

qkVector3::qkVector3(const float* values) : x(values[0]), y(values[1]), z(values[2]) {}

qkVector3& qkVector3::set(float vx, float vy, float vz) {
    x = vx;
    y = vy;
    z = vz;
    return *this;
}

qkVector3& qkVector3::set(const float* values) { return set(values[0], values[1], values[2]); }
qkVector3& qkVector3::set(const qkVector3& v) { return set(v.x, v.y, v.z); }

qkVector3& qkVector3::add(const qkVector3& v) { return add(v.x, v.y, v.z); }
qkVector3& qkVector3::add(float vx, float vy, float vz) { return set(x + vx, y + vy, z + vz); }
qkVector3& qkVector3::add(float all) { return add(all, all, all); }
qkVector3& qkVector3::sub(const qkVector3& v) { return sub(v.x, v.y, v.z); }
qkVector3& qkVector3::sub(float vx, float vy, float vz) { return set(x - vx, y - vy, z - vz); }
qkVector3& qkVector3::sub(float all) { return sub(all, all, all); }
qkVector3& qkVector3::mul(float s) { return set(x * s, y * s, z * s); }
// One division and three multiplications, so the last bit can differ from dividing each component.
// With s = 0 the factor is infinite and a zero component becomes NaN, which is why nor() tests the
// length first.
qkVector3& qkVector3::div(float s) { return mul(1.0f / s); }
qkVector3& qkVector3::scale(float sx, float sy, float sz) { return set(x * sx, y * sy, z * sz); }

float qkVector3::len() const { return sqrtWide(len2()); }
float qkVector3::len2() const { return x * x + y * y + z * z; }
float qkVector3::dst(const qkVector3& v) const { return sqrtWide(dst2(v)); }
float qkVector3::dst(float vx, float vy, float vz) const { return sqrtWide(dst2(vx, vy, vz)); }
float qkVector3::dst2(const qkVector3& v) const { return dst2(v.x, v.y, v.z); }

float qkVector3::dst2(float vx, float vy, float vz) const {
    const float dx = vx - x;
    const float dy = vy - y;
    const float dz = vz - z;
    return dx * dx + dy * dy + dz * dz;
}

float qkVector3::dot(const qkVector3& v) const { return dot(v.x, v.y, v.z); }
float qkVector3::dot(float vx, float vy, float vz) const { return x * vx + y * vy + z * vz; }

qkVector3& qkVector3::nor() {
    const float l = len();
    return l == 0.0f ? *this : div(l);
}

qkVector3& qkVector3::crs(const qkVector3& v) { return crs(v.x, v.y, v.z); }
qkVector3& qkVector3::crs(float vx, float vy, float vz) {
    // The arguments are complete before set() stores, so crossing a vector with itself correctly
    // gives zero. (1, 0, 0) crossed with (0, 1, 0) gives (0, 0, 1).
    return set(y * vz - z * vy, z * vx - x * vz, x * vy - y * vx);
}

qkVector3& qkVector3::mul(const qkMatrix4& m) {
    // The address of x stands for an array of three floats here and in prj() and rot(), so x, y
    // and z must stay adjacent and in this order in the class.
    qkMatrix4::mulVec(m.val, &x);
    return *this;
}

qkVector3& qkVector3::prj(const qkMatrix4& m) {
    qkMatrix4::prj(m.val, &x);
    return *this;
}

qkVector3& qkVector3::rot(const qkMatrix4& m) {
    qkMatrix4::rot(m.val, &x);
    return *this;
}

// There is no tolerance: a vector just normalised can miss 1 by a rounding step and answer false.
bool qkVector3::isUnit() const { return len() == 1.0f; }
bool qkVector3::isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }

qkVector3& qkVector3::lerp(const qkVector3& target, float t) {
    const float inv = 1.0f - t;
    return set(x * inv + target.x * t, y * inv + target.y * t, z * inv + target.z * t);
}

qkVector3& qkVector3::slerp(const qkVector3& target, float t) {
    float d = dot(target);
    if (d > 0.9995f) {
        // Nearly parallel: the arc is a straight line within float precision.
        return set(x + (target.x - x) * t, y + (target.y - y) * t, z + (target.z - z) * t).nor();
    }
    // Rounding can push the dot product of opposite unit vectors slightly below -1, where acos
    // gives NaN.
    d = qk_clampf(d, -1.0f, 1.0f);
    const double theta = std::acos(static_cast<double>(d)) * t;
    // What remains of target without its part along this vector, which is the direction to turn
    // in. From (1, 0, 0) to (0, 1, 0) with t = 0.5, d is 0, rel is (0, 1, 0), theta is 45 degrees
    // and the result is about (0.707, 0.707, 0).
    qkVector3 rel(target.x - x * d, target.y - y * d, target.z - z * d);
    rel.nor();
    const float c = static_cast<float>(std::cos(theta));
    const float s = static_cast<float>(std::sin(theta));
    return set(x * c + rel.x * s, y * c + rel.y * s, z * c + rel.z * s).nor();
}

bool qkVector3::operator==(const qkVector3& v) const {
    return sameBits(x, v.x) && sameBits(y, v.y) && sameBits(z, v.z);
}
bool qkVector3::operator!=(const qkVector3& v) const { return !operator==(v); }

bool qkVector3::epsilonEquals(const qkVector3& v, float epsilon) const {
    return within(x, v.x, epsilon) && within(y, v.y, epsilon) && within(z, v.z, epsilon);
}

}  // namespace qk
