// Shared set-up of the pixel tests: a small headless context with a 2-D
// projection in pixels. Without a context the tests skip, except under CI=true
// where they fail.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/GLContext.h"
#include "engine/GLStateCache.h"
#include "engine/MatrixStack.h"

namespace gltest {

inline bool runningInCI() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

// Sets a pixel-space orthographic projection and an identity model-view.
inline void setPixelProjection(int width, int height) {
    engine::resetMatrixStacks();
    engine::matrixMode(engine::MatrixMode::Projection);
    engine::loadMatrix(engine::Mat4::orthographic(0, float(width), 0, float(height), -1024, 1024));
    engine::matrixMode(engine::MatrixMode::ModelView);
    engine::loadIdentity();
}

inline int channel(uint32_t rgba, int index) { return (rgba >> (24 - 8 * index)) & 0xFF; }

// True when every channel is within tolerance of the expected 0xRRGGBBAA.
inline ::testing::AssertionResult near(uint32_t expected, uint32_t actual, int tolerance = 2) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(channel(expected, i) - channel(actual, i)) > tolerance)
            return ::testing::AssertionFailure() << std::hex << "expected 0x" << expected << " got 0x" << actual;
    return ::testing::AssertionSuccess();
}

class GLTest : public ::testing::Test {
protected:
    static constexpr int kSize = 32;
    void SetUp() override {
        engine::GLContextConfig config;
        config.width = kSize;
        config.height = kSize;
        m_context = engine::GLContext::create(config);
        if (!m_context) {
            if (runningInCI()) FAIL() << "no GL context under CI: " << engine::GLContext::lastError();
            GTEST_SKIP() << "no GL context: " << engine::GLContext::lastError();
        }
        engine::GLStateCache::invalidate();
        setPixelProjection(kSize, kSize);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    uint32_t pixel(int x, int y) const { return m_context->pixelAt(x, y); }
    std::unique_ptr<engine::GLContext> m_context;
};

} // namespace gltest
