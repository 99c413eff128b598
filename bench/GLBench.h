// The headless GL context of the drawing benches: one for the whole run, a
// kFrame x kFrame frame with a pixel projection and RGBA8888 textures.
#pragma once

#include <memory>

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

}  // namespace glbench
