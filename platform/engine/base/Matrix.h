// 4x4 column-major matrices and the projection / model-view matrix stacks
// that node visits push, transform and pop. Main thread only.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// m[column * 4 + row].
struct Mat4 {
    float m[16];
    Mat4();  // identity
    static Mat4 identity() { return Mat4(); }
    static Mat4 translation(float x, float y, float z);
    static Mat4 scaling(float x, float y, float z);
    // Orthographic projection of the box onto clip space.
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    // Vertical field of view in degrees.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);
    static Mat4 lookAt(float eyeX, float eyeY, float eyeZ, float centerX, float centerY, float centerZ, float upX,
                       float upY, float upZ);
    // The affine transform lifted to 3D, with z as the translation along z.
    static Mat4 fromAffine(const AffineTransform& t, float z = 0.0f);
    float at(int row, int column) const { return m[column * 4 + row]; }
    // this · other.
    Mat4 operator*(const Mat4& other) const;
    bool operator==(const Mat4& other) const;
    // Applies the matrix to (x, y, z, 1) and divides by w.
    void transformPoint(float x, float y, float z, float& ox, float& oy, float& oz) const;
};

enum class MatrixMode { ModelView, Projection };

// The two stacks. Each starts with one identity matrix; popping the last one
// is refused with an assertion.
class MatrixStack {
public:
    static MatrixStack& instance();
    void setMode(MatrixMode mode) { m_mode = mode; }
    MatrixMode mode() const { return m_mode; }
    void push();
    void pop();
    void loadIdentity();
    void load(const Mat4& matrix);
    // top = top · matrix.
    void multiply(const Mat4& matrix);
    void translate(float x, float y, float z);
    const Mat4& top(MatrixMode mode) const;
    size_t depth(MatrixMode mode) const;
    // Back to one identity matrix in each stack (start-up and tests).
    void reset();

    MatrixStack(const MatrixStack&) = delete;
    MatrixStack& operator=(const MatrixStack&) = delete;

private:
    MatrixStack();
    std::vector<Mat4>& current() { return m_mode == MatrixMode::ModelView ? m_modelView : m_projection; }
    MatrixMode m_mode;
    std::vector<Mat4> m_modelView;
    std::vector<Mat4> m_projection;
};

}  // namespace engine
