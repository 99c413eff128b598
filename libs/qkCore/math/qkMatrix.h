// 3 x 3 (2-D affine) and 4 x 4 (3-D) matrices in column-major order: val[0],
// val[1], val[2] is the first column. Products multiply on the right
// (this = this * M). Angles are degrees; trigonometry reads the tables of
// qkMath.h. Plain values, not shared between threads; every mutating member
// answers *this for chaining.
#pragma once

#include "math/qkVector.h"

namespace qk {

class qkQuaternion;

class qkMatrix3 {
public:
    float val[9];

    // The identity.
    qkMatrix3();

    qkMatrix3& idt();
    qkMatrix3& set(const qkMatrix3& m);
    qkMatrix3& mul(const qkMatrix3& m);
    // a = a * b in place, nine floats each; nothing happens when either is null.
    static void mul(float* a, const float* b);

    qkMatrix3& setToRotation(float degrees);
    qkMatrix3& setToTranslation(float x, float y);
    qkMatrix3& setToScaling(float sx, float sy);
    // this = this * R; an angle of 0 does nothing.
    qkMatrix3& rotate(float degrees);
    qkMatrix3& translate(float x, float y);
    qkMatrix3& scale(float sx, float sy);
    // Adds to the translation (the vector's z is ignored).
    qkMatrix3& trn(float x, float y);
    qkMatrix3& trn(const qkVector3& v);

    float det() const;
    // Inverse by cofactors; a singular matrix (determinant exactly 0) is left unchanged.
    qkMatrix3& inv();
    // The nine values; stores 9 through count when it is not null.
    float* getValues(int* count);
};

class qkMatrix4 {
public:
    float val[16];

    // The identity.
    qkMatrix4();
    // values must point at 16 readable floats.
    explicit qkMatrix4(const float* values);
    explicit qkMatrix4(const qkQuaternion& q);

    qkMatrix4& idt();
    qkMatrix4& set(const float* values);
    qkMatrix4& set(const qkMatrix4& m);
    // The rotation matrix of q.
    qkMatrix4& set(const qkQuaternion& q);
    // Rows 0 and 1 the x and y axes, row 2 the negated z axis, then the position.
    qkMatrix4& set(const qkVector3& xAxis, const qkVector3& yAxis, const qkVector3& zAxis, const qkVector3& pos);
    // Embeds a 2-D affine transform.
    qkMatrix4& set(const qkMatrix3& m);

    qkMatrix4& mul(const qkMatrix4& m);
    // a = a * b in place, 16 floats each.
    static void mul(float* a, const float* b);
    qkMatrix4& tra();
    float det() const;
    static float det(const float* values);
    // A singular matrix (determinant exactly 0) is left unchanged.
    qkMatrix4& inv();
    // Inverts in place and answers true; false and untouched when singular.
    static bool inv(float* values);

    qkMatrix4& trn(float x, float y, float z);
    qkMatrix4& trn(const qkVector3& v);
    qkVector3& getTranslation(qkVector3& out) const;
    // Multiplies the diagonal val[0], val[5], val[10].
    qkMatrix4& scl(const qkVector3& v);

    qkMatrix4& translate(float x, float y, float z);
    qkMatrix4& scale(float sx, float sy, float sz);
    // this = this * R about the axis; an angle of 0 does nothing.
    qkMatrix4& rotate(float axisX, float axisY, float axisZ, float degrees);

    qkMatrix4& setToTranslation(float x, float y, float z);
    qkMatrix4& setToTranslation(const qkVector3& v);
    qkMatrix4& setToScaling(float sx, float sy, float sz);
    qkMatrix4& setToScaling(const qkVector3& v);
    qkMatrix4& setToTranslationAndScaling(float x, float y, float z, float sx, float sy, float sz);
    qkMatrix4& setToTranslationAndScaling(const qkVector3& translation, const qkVector3& scaling);
    qkMatrix4& setToRotation(const qkVector3& axis, float degrees);
    qkMatrix4& setToRotation(float axisX, float axisY, float axisZ, float degrees);
    qkMatrix4& setFromEulerAngles(float yaw, float pitch, float roll);

    // Perspective projection; fovDegrees is the vertical field of view.
    qkMatrix4& setToProjection(float near, float far, float fovDegrees, float aspect);
    qkMatrix4& setToOrtho(float left, float right, float bottom, float top, float near, float far);
    qkMatrix4& setToOrtho2D(float x, float y, float width, float height);
    qkMatrix4& setToOrtho2D(float x, float y, float width, float height, float near, float far);
    qkMatrix4& setToLookAt(const qkVector3& direction, const qkVector3& up);
    qkMatrix4& setToLookAt(const qkVector3& position, const qkVector3& target, const qkVector3& up);
    qkMatrix4& setToWorld(const qkVector3& position, const qkVector3& forward, const qkVector3& up);

    qkMatrix4& lerp(const qkMatrix4& m, float t);
    // Clears the translation, inverts, transposes.
    qkMatrix4& toNormalMatrix();
    qkQuaternion& getRotation(qkQuaternion& out) const;
    // The 16 values; stores 16 through count when it is not null.
    float* getValues(int* count);

    // The qkVector3 operations on a raw float triple.
    static void mulVec(const float* mat, float* vec);
    static void prj(const float* mat, float* vec);
    static void rot(const float* mat, float* vec);
    // The same on count triples starting offset floats in, stride floats apart.
    static void mulVec(const float* mat, float* vecs, int offset, int count, int stride);
    static void prj(const float* mat, float* vecs, int offset, int count, int stride);
    static void rot(const float* mat, float* vecs, int offset, int count, int stride);
};

}  // namespace qk
