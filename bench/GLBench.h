// The headless GL context of the drawing benches: one for the whole run, a
// kFrame x kFrame frame with a pixel projection and RGBA8888 textures.
#pragma once

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Matrix.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Texture2D.h"

namespace glbench {

constexpr int kFrame = 256;

// Null when no context can be made (the benches then report an error).
inline engine::GLContext* context() {
    static std::unique_ptr<engine::GLContext> shared = [] {
        engine::GLContextConfig config;
        config.width = config.height = kFrame;
        auto made = engine::GLContext::create(config);
        if (made) {
            engine::Director* director = engine::Director::getInstance();
            director->getOpenGLView()->setFrameSize(kFrame, kFrame);
            director->getOpenGLView()->setDesignResolutionSize(kFrame, kFrame, engine::ResolutionPolicy::ShowAll);
            director->resetWinSize();
            director->setProjection(engine::Projection::TwoD);
            engine::MatrixStack& stack = engine::MatrixStack::instance();
            stack.setMode(engine::MatrixMode::Projection);
            stack.load(engine::Mat4::orthographic(0, kFrame, 0, kFrame, -1024, 1024));
            stack.setMode(engine::MatrixMode::ModelView);
            stack.loadIdentity();
            engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        }
        return made;
    }();
    return shared.get();
}

// Clears the frame and waits for GL, so the clock starts on an idle GPU and
// whatever is lit afterwards was drawn by the timed loop.
inline void startClean() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
}

// After the loop: the pixels of the width x height frame the loop lit, as
// the counter lit_pixels; a bench that drew nothing measured nothing and is
// marked as an error.
inline void checkDrawn(benchmark::State& state, int width = kFrame, int height = kFrame) {
    const std::vector<uint8_t> rgba = engine::readFramebufferTopDown(width, height);
    size_t lit = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        if (rgba[i] | rgba[i + 1] | rgba[i + 2] | rgba[i + 3]) ++lit;
    state.counters["lit_pixels"] = double(lit);
    if (lit == 0) state.SkipWithError("the loop drew nothing");
}

}  // namespace glbench
