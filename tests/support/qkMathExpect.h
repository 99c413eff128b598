// Approximate comparisons of the math value types, shared by their tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "math/qkMath.h"
#include "math/qkQuaternion.h"
#include "math/qkVector.h"

namespace qkexpect {

// Table trigonometry is good to about 2 pi / 8192.
constexpr float kTableTolerance = 2e-3f;

// The cast keeps the 32 bits but makes them unsigned, to compare with literals such as
// 0x80000000u.
inline uint32_t bitsOf(float f) { return static_cast<uint32_t>(qk::qk_floatToRawIntBits(f)); }

// Each component has its own absolute limit, and a failed one does not stop the next from being
// checked. With 2e-3, 1.0 against 1.001 passes and against 1.003 fails.
inline void expectNear(const qk::qkVector2& expected, const qk::qkVector2& actual, float tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
}

inline void expectNear(const qk::qkVector3& expected, const qk::qkVector3& actual, float tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Compares components, not rotations: (0,0,0,1) and (0,0,0,-1) turn alike but differ by 2 in w.
inline void expectNear(const qk::qkQuaternion& expected, const qk::qkQuaternion& actual, float tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
    EXPECT_NEAR(expected.w, actual.w, tolerance);
}

}  // namespace qkexpect
