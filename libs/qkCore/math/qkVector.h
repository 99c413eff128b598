// 2-D and 3-D vectors in single precision. Plain values: no ownership, not
// shared between threads. Angles are degrees; trigonometry reads the tables
// of qkMath.h. Every mutating member answers *this for chaining.
#pragma once

namespace qk {

class qkMatrix3;
class qkMatrix4;

class qkVector2 {
public:
    float x;
    float y;

    constexpr qkVector2() : x(0.0f), y(0.0f) {}
    constexpr qkVector2(float vx, float vy) : x(vx), y(vy) {}

    qkVector2& set(float vx, float vy);
    qkVector2& set(const qkVector2& v);
    qkVector2& setZero();

    // Square root taken in double precision.
    float len() const;
    float len2() const;
    // Divides by the length; a zero vector stays as it is.
    qkVector2& nor();

    qkVector2& add(const qkVector2& v);
    qkVector2& add(float vx, float vy);
    qkVector2& sub(const qkVector2& v);
    qkVector2& sub(float vx, float vy);
    qkVector2& mul(float s);
    // Affine transform by a 3 x 3 column-major matrix.
    qkVector2& mul(const qkMatrix3& m);

    float dot(const qkVector2& v) const;
    // x * v.y - y * v.x.
    float crs(const qkVector2& v) const;
    // x * vy - y * vx.
    float crs(float vx, float vy) const;
    float dst(const qkVector2& v) const;
    float dst(float vx, float vy) const;
    float dst2(const qkVector2& v) const;
    float dst2(float vx, float vy) const;

    // Direction in degrees, 0 up to 360, from the arc-tangent table.
    float angle() const;
    qkVector2& rotate(float degrees);
    qkVector2& lerp(const qkVector2& target, float t);

    // Bit equality of both components (NaN equals NaN, 0 differs from -0).
    // Being non-const, `a == b` picks this one for a non-const a and the free
    // numeric operator== for a const a; spell the call out where it matters.
    bool operator==(const qkVector2& v);
    bool operator!=(const qkVector2& v);
    // False as soon as a component differs by more than epsilon.
    bool epsilonEquals(const qkVector2& v, float epsilon) const;
};

qkVector2 operator+(const qkVector2& a, const qkVector2& b);
qkVector2 operator-(const qkVector2& a, const qkVector2& b);
qkVector2 operator*(const qkVector2& v, float s);
qkVector2 operator*(float s, const qkVector2& v);
// Numeric equality of both components (0 equals -0, NaN equals nothing).
bool operator==(const qkVector2& a, const qkVector2& b);

float qkDot(const qkVector2& a, const qkVector2& b);
float qkCross(const qkVector2& a, const qkVector2& b);
// (s v.y, -s v.x).
qkVector2 qkCross(const qkVector2& v, float s);
// (-s v.y, s v.x).
qkVector2 qkCross(float s, const qkVector2& v);
// Each component kept when above 0, else its sign bit flipped (0 gives -0).
qkVector2 qkABS(const qkVector2& v);
// Component-wise; the second operand wins ties and NaNs.
qkVector2 qkMin(const qkVector2& a, const qkVector2& b);
qkVector2 qkMax(const qkVector2& a, const qkVector2& b);
float qkDistance(const qkVector2& a, const qkVector2& b);
float qkDistanceSquared(const qkVector2& a, const qkVector2& b);

class qkVector3 {
public:
    float x;
    float y;
    float z;

    constexpr qkVector3() : x(0.0f), y(0.0f), z(0.0f) {}
    constexpr qkVector3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}
    // From three floats; values must point at three readable floats.
    explicit qkVector3(const float* values);

    qkVector3& set(float vx, float vy, float vz);
    qkVector3& set(const float* values);
    qkVector3& set(const qkVector3& v);

    qkVector3& add(const qkVector3& v);
    qkVector3& add(float vx, float vy, float vz);
    qkVector3& add(float all);
    qkVector3& sub(const qkVector3& v);
    qkVector3& sub(float vx, float vy, float vz);
    qkVector3& sub(float all);
    qkVector3& mul(float s);
    // Multiplies by 1 / s.
    qkVector3& div(float s);
    qkVector3& scale(float sx, float sy, float sz);

    float len() const;
    float len2() const;
    float dst(const qkVector3& v) const;
    float dst(float vx, float vy, float vz) const;
    float dst2(const qkVector3& v) const;
    float dst2(float vx, float vy, float vz) const;
    float dot(const qkVector3& v) const;
    float dot(float vx, float vy, float vz) const;
    // div by the length; a zero vector stays as it is.
    qkVector3& nor();
    qkVector3& crs(const qkVector3& v);
    qkVector3& crs(float vx, float vy, float vz);

    // Full transform with translation.
    qkVector3& mul(const qkMatrix4& m);
    // Full transform divided by the resulting w.
    qkVector3& prj(const qkMatrix4& m);
    // The 3 x 3 part only.
    qkVector3& rot(const qkMatrix4& m);

    // len() is exactly 1.
    bool isUnit() const;
    bool isZero() const;
    qkVector3& lerp(const qkVector3& target, float t);
    // Spherical interpolation between unit vectors; the result is normalised.
    // Nearly parallel vectors (dot above 0.9995) take the linear path.
    qkVector3& slerp(const qkVector3& target, float t);

    // Bit equality of the three components (see qkVector2::operator==).
    bool operator==(const qkVector3& v) const;
    bool operator!=(const qkVector3& v) const;
    bool epsilonEquals(const qkVector3& v, float epsilon) const;
};

}  // namespace qk
