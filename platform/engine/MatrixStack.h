// The GL matrix stacks (model-view, projection, texture): 4 x 4 column-major.
#pragma once

namespace engine {

struct Mat4 {
    float m[16];
    static Mat4 identity();
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 translation(float x, float y, float z);
    Mat4 operator*(const Mat4& right) const;
};

enum class MatrixMode { ModelView, Projection, Texture };

void matrixMode(MatrixMode mode);
void pushMatrix();
// Pops the current stack; the bottom entry stays (with an assertion).
void popMatrix();
void loadIdentity();
void loadMatrix(const Mat4& matrix);
// Current = current x matrix.
void multMatrix(const Mat4& matrix);
Mat4 currentMatrix(MatrixMode mode);
// Every stack back to one identity entry.
void resetMatrixStacks();

} // namespace engine
