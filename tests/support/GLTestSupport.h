// Shared set-up of the pixel tests: a small headless context with a 2-D
// projection in pixels. Without a context the tests skip, except under CI=true
// where they fail.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/gl/GLContext.h"
#include "engine/gl/GLStateCache.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "engine/gl/GLView.h"
#include "engine/base/Matrix.h"
#include "engine/gl/ShaderCache.h"
#include "engine/sprites/Texture2D.h"
#include "engine/gl/GLTypes.h"
#include "support/TestSupport.h"

namespace gltest {

inline bool runningInCI() { return testsupport::runningInCI(); }

// Sets a pixel-space orthographic projection and an identity model-view.
// The director's view is set to the same size, with a 2-D projection.
inline void setPixelProjection(int width, int height) {
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(float(width), float(height));
    director->getOpenGLView()->setDesignResolutionSize(float(width), float(height), engine::ResolutionPolicy::ShowAll);
    director->resetWinSize();
    director->setProjection(engine::Projection::TwoD);
    engine::MatrixStack& stack = engine::MatrixStack::instance();
    stack.reset();
    stack.setMode(engine::MatrixMode::Projection);
    stack.load(engine::Mat4::orthographic(0, float(width), 0, float(height), -1024, 1024));
    stack.setMode(engine::MatrixMode::ModelView);
    stack.loadIdentity();
}

inline int channel(uint32_t rgba, int index) { return (rgba >> (24 - 8 * index)) & 0xFF; }

// True when every channel is within tolerance of the expected 0xRRGGBBAA.
inline ::testing::AssertionResult near(uint32_t expected, uint32_t actual, int tolerance = 2) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(channel(expected, i) - channel(actual, i)) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "expected 0x%08X got 0x%08X", expected, actual);
            return ::testing::AssertionFailure() << text;
        }
    return ::testing::AssertionSuccess();
}

// Draws a whole texture over the pixel box (x, y, w, h) with the program in
// use, picture top at the top, in the vertex colour and blend function given.
inline void drawTexturedQuad(engine::Texture2D* texture, float x, float y, float w, float h, engine::Color4B color,
                             GLenum src, GLenum dst) {
    const engine::V3F_C4B_T2F_Quad quad{{{x, y + h, 0}, color, {0, 0}},
                                        {{x, y, 0}, color, {0, 1}},
                                        {{x + w, y + h, 0}, color, {1, 0}},
                                        {{x + w, y, 0}, color, {1, 1}}};
    engine::GLStateCache::blendFunc(src, dst);
    engine::GLStateCache::bindTexture2D(texture->getName());
    engine::GLStateCache::enableVertexAttribs(engine::kVertexAttribFlag_PosColorTex);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    engine::setQuadVertexPointers(&quad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// Draws a whole texture over the pixel box (x, y, w, h), picture top at the top,
// with premultiplied blending and an opaque white vertex colour.
inline void drawTexture(engine::Texture2D* texture, float x, float y, float w, float h,
                        const char* programKey = "ShaderPositionTextureColor") {
    engine::GLProgram* program = engine::ShaderCache::getInstance()->programForKey(programKey);
    program->use();
    program->setUniformsForBuiltins();
    drawTexturedQuad(texture, x, y, w, h, engine::Color4B{255, 255, 255, 255}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// A 2 x 2 picture: red top-left, green top-right, blue bottom-left, white bottom-right.
inline std::vector<uint8_t> quadrantPixels() {
    return {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
}

// A context of width x height, made current; null after marking the test
// skipped, or failed under CI=true. Callers return when it is null.
inline std::unique_ptr<engine::GLContext> createContext(int width, int height, bool stencil = true) {
    engine::GLContextConfig config;
    config.width = width;
    config.height = height;
    config.stencil = stencil;
    auto context = engine::GLContext::create(config);
    if (!context) {
        // Fatal under CI, so that a fixture's test body does not run without a context.
        if (runningInCI())
            [] { FAIL() << "no GL context under CI: " << engine::GLContext::lastError(); }();
        else
            [] { GTEST_SKIP() << "no GL context: " << engine::GLContext::lastError(); }();
    }
    return context;
}

class GLTest : public ::testing::Test {
protected:
    static constexpr int kSize = 32;
    void SetUp() override {
        m_context = createContext(kSize, kSize);
        if (!m_context) return;
        engine::GLStateCache::invalidate();
        // The game switches the default to RGBA4444 at start-up; pixel tests want exact colours.
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        setPixelProjection(kSize, kSize);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    void TearDown() override {
        engine::Director::getInstance()->purge();
        engine::SpriteFrameCache::purge();
        engine::TextureCache::purge();
        engine::ShaderCache::purge();
        engine::AutoreleasePool::current().drain();
    }
    uint32_t pixel(int x, int y) const { return m_context->pixelAt(x, y); }
    std::unique_ptr<engine::GLContext> m_context;
};

}  // namespace gltest
