// Rotation quaternion (x, y, z, w) in single precision. Angles are degrees.
// A default quaternion is (0, 0, 0, 0), not the identity. Plain value; every
// mutating member answers *this for chaining.
#pragma once

#include "math/qkVector.h"

namespace qk {

class qkMatrix4;

class qkQuaternion {
public:
    float x;
    float y;
    float z;
    float w;

    constexpr qkQuaternion() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr qkQuaternion(float qx, float qy, float qz, float qw) : x(qx), y(qy), z(qz), w(qw) {}
    // The rotation about axis by degrees (setFromAxis).
    qkQuaternion(const qkVector3& axis, float degrees);

    qkQuaternion& set(float qx, float qy, float qz, float qw);
    qkQuaternion& set(const qkQuaternion& q);
    qkQuaternion& set(const qkVector3& axis, float degrees);
    // (0, 0, 0, 1).
    qkQuaternion& idt();

    float len() const;
    float len2() const;
    // Left alone when the squared length is 0 or within 0.00001 of 1.
    qkQuaternion& nor();
    qkQuaternion& conjugate();
    // this = this * q (Hamilton product).
    qkQuaternion& mul(const qkQuaternion& q);
    // this = q * this.
    qkQuaternion& mulLeft(const qkQuaternion& q);
    qkQuaternion& mul(float s);
    float dot(const qkQuaternion& q) const;
    // Rotates v in place: this * (v, 0) * conjugate.
    qkVector3& transform(qkVector3& v) const;

    qkQuaternion& setFromAxis(float axisX, float axisY, float axisZ, float degrees);
    qkQuaternion& setFromAxis(const qkVector3& axis, float degrees);
    qkQuaternion& setEulerAngles(float yaw, float pitch, float roll);
    // Rotation of the 3 x 3 matrix given row by row.
    qkQuaternion& setFromAxes(float xx, float xy, float xz, float yx, float yy, float yz, float zx, float zy, float zz);
    // setFromAxes of the matrix rows: a unit quaternion with positive w comes
    // back from its own matrix as its conjugate.
    qkQuaternion& setFromMatrix(const qkMatrix4& m);

    // Numeric equality of the four components.
    bool operator==(const qkQuaternion& q) const;

    // Spherical interpolation towards end (not normalised). When the dot
    // product is negative, end itself is negated in place.
    qkQuaternion& slerp(qkQuaternion& end, float t);
};

}  // namespace qk
