/*
 * Keeps three process-wide stacks of 4 x 4 matrices and a current mode that selects the one push,
 * pop, load and multiply work on. Each stack starts with one identity entry and popping stops at
 * the last one, so the top can be read without an emptiness check. Reading a matrix names its
 * stack directly and leaves the mode alone, as does resetting the stacks.
 */
#include "MatrixStack.h"

#include <vector>

#include "Macros.h"

namespace engine {

namespace {
struct Stacks {
    std::vector<Mat4> stack[3] = {{Mat4::identity()}, {Mat4::identity()}, {Mat4::identity()}};
    int mode = 0;
};
Stacks& stacks() {
    static Stacks s;
    return s;
}
std::vector<Mat4>& top() { return stacks().stack[stacks().mode]; }
} // namespace

Mat4 Mat4::identity() {
    Mat4 r{};
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Mat4 Mat4::orthographic(float left, float right, float bottom, float top, float nearZ, float farZ) {
    Mat4 r = identity();
    // Maps the box to -1..1: with left 0 and right 480, x = 480 gives 480 * 2 / 480 - 1 = 1.
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -2.0f / (farZ - nearZ);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farZ + nearZ) / (farZ - nearZ);
    return r;
}

Mat4 Mat4::translation(float x, float y, float z) {
    Mat4 r = identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& b) const {
    Mat4 r{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            // Element (row, col) lies at col * 4 + row, which is why translations sit in m[12] to
            // m[14].
            for (int k = 0; k < 4; ++k) sum += m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = sum;
        }
    return r;
}

void matrixMode(MatrixMode mode) { stacks().mode = static_cast<int>(mode); }
void pushMatrix() { top().push_back(top().back()); }
void popMatrix() {
    ENGINE_ASSERT(top().size() > 1, "matrix stack underflow");
    if (top().size() > 1) top().pop_back();
}
void loadIdentity() { top().back() = Mat4::identity(); }
void loadMatrix(const Mat4& matrix) { top().back() = matrix; }
void multMatrix(const Mat4& matrix) { top().back() = top().back() * matrix; }
Mat4 currentMatrix(MatrixMode mode) { return stacks().stack[static_cast<int>(mode)].back(); }
void resetMatrixStacks() {
    for (auto& s : stacks().stack) s.assign(1, Mat4::identity());
}

} // namespace engine
