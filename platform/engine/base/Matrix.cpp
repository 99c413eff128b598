/*
 * Builds column-major matrices for column vectors and keeps the two stacks they are combined on.
 * The factories start from the identity and overwrite only the elements they need. Stack
 * operations act on the stack chosen by the current mode, so a push and its pop must run under the
 * same mode. Neither stack is ever empty, which is why the top can be read without a check.
 */
#include "engine/base/Matrix.h"

#include <cmath>
#include <cstring>

#include "engine/base/Macros.h"

namespace engine {

Mat4::Mat4() {
    std::memset(m, 0, sizeof m);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r;
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::scaling(float x, float y, float z) {
    Mat4 r;
    r.m[0] = x;
    r.m[5] = y;
    r.m[10] = z;
    return r;
}

// Maps each range onto -1..1, so no range may be empty. With left 0 and right 480, m[0] is 2/480
// and m[12] is -1: x = 0 lands on -1 and x = 480 on 1.
Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 r;
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -2.0f / (farZ - nearZ);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    const float f = 1.0f / std::tan(degreesToRadians(fovYDegrees) / 2.0f);
    Mat4 r;
    r.m[0] = f / aspect;
    r.m[5] = f;
    r.m[10] = (farZ + nearZ) / (nearZ - farZ);
    // Makes w equal to -z, so transformPoint's division shrinks distant points; m[15] must then
    // lose the identity's 1. With near 1 and far 3, m[10] is -2 and m[14] is -3, taking z = -1 to
    // -1 and z = -3 to 1.
    r.m[11] = -1.0f;
    r.m[14] = 2.0f * farZ * nearZ / (nearZ - farZ);
    r.m[15] = 0.0f;
    return r;
}

Mat4 Mat4::lookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX, float upY,
                  float upZ) {
    // Eye and center must differ, and up must not be parallel to the view direction, or a length
    // below is 0.
    float fx = centerX - eyeX, fy = centerY - eyeY, fz = centerZ - eyeZ;
    float len = std::sqrt(fx * fx + fy * fy + fz * fz);
    fx /= len, fy /= len, fz /= len;
    // s = f × up
    float sx = fy * upZ - fz * upY, sy = fz * upX - fx * upZ, sz = fx * upY - fy * upX;
    len = std::sqrt(sx * sx + sy * sy + sz * sz);
    sx /= len, sy /= len, sz /= len;
    // u = s × f
    const float ux = sy * fz - sz * fy, uy = sz * fx - sx * fz, uz = sx * fy - sy * fx;
    Mat4 r;
    r.m[0] = sx, r.m[4] = sy, r.m[8] = sz;
    r.m[1] = ux, r.m[5] = uy, r.m[9] = uz;
    r.m[2] = -fx, r.m[6] = -fy, r.m[10] = -fz;
    // Moves the eye to the origin along the new axes. From eye (0,0,5) looking at the origin with
    // up (0,1,0), m[14] is -5, so the origin lies 5 units ahead on -z.
    r.m[12] = -(sx * eyeX + sy * eyeY + sz * eyeZ);
    r.m[13] = -(ux * eyeX + uy * eyeY + uz * eyeZ);
    r.m[14] = fx * eyeX + fy * eyeY + fz * eyeZ;
    return r;
}

Mat4 Mat4::fromAffine(const AffineTransform& t, float z) {
    Mat4 r;
    r.m[0] = t.a, r.m[1] = t.b;
    r.m[4] = t.c, r.m[5] = t.d;
    r.m[12] = t.tx, r.m[13] = t.ty, r.m[14] = z;
    return r;
}

// The right-hand matrix acts first, the reverse of affineTransformConcat. The result is built in a
// separate matrix, so multiply can assign it over its own operand.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, col);
            r.m[col * 4 + row] = s;
        }
    return r;
}

// Compares bits, so 0.0 and -0.0 differ here, unlike in affineTransformEqual.
bool Mat4::operator==(const Mat4& other) const { return std::memcmp(m, other.m, sizeof m) == 0; }

void Mat4::transformPoint(float x, float y, float z, float& ox, float& oy, float& oz) const {
    const float w = m[3] * x + m[7] * y + m[11] * z + m[15];
    ox = (m[0] * x + m[4] * y + m[8] * z + m[12]) / w;
    oy = (m[1] * x + m[5] * y + m[9] * z + m[13]) / w;
    oz = (m[2] * x + m[6] * y + m[10] * z + m[14]) / w;
}

MatrixStack& MatrixStack::instance() {
    static MatrixStack* stack = new MatrixStack();  // lives to the end of the process
    return *stack;
}

MatrixStack::MatrixStack() : m_mode(MatrixMode::ModelView) { reset(); }

void MatrixStack::reset() {
    m_modelView.assign(1, Mat4());
    m_projection.assign(1, Mat4());
    m_mode = MatrixMode::ModelView;
}

void MatrixStack::push() {
    std::vector<Mat4>& s = current();
    s.push_back(s.back());
}

void MatrixStack::pop() {
    std::vector<Mat4>& s = current();
    ENGINE_ASSERT(s.size() > 1, "matrix stack underflow");
    // Tested again because the assertion returns; the last matrix has to stay for back().
    if (s.size() > 1) s.pop_back();
}

void MatrixStack::loadIdentity() { current().back() = Mat4(); }

void MatrixStack::load(const Mat4& matrix) { current().back() = matrix; }

void MatrixStack::multiply(const Mat4& matrix) {
    Mat4& t = current().back();
    // The new matrix acts on points before what was there: a move by 10 followed by a scale of 2
    // takes x = 1 to 12.
    t = t * matrix;
}

void MatrixStack::translate(float x, float y, float z) { multiply(Mat4::translation(x, y, z)); }

// The reference points into the vector, so a later push on that stack may invalidate it; copy the
// matrix to keep it.
const Mat4& MatrixStack::top(MatrixMode mode) const {
    return mode == MatrixMode::ModelView ? m_modelView.back() : m_projection.back();
}

size_t MatrixStack::depth(MatrixMode mode) const {
    return mode == MatrixMode::ModelView ? m_modelView.size() : m_projection.size();
}

}  // namespace engine
