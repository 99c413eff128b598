// The offscreen context of the targets that draw what they decode, and a
// temporary resource folder for the readers that take a path. Include from
// one source file per program: it defines the sanitizer options.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "draw/qkSprite2DBatch.h"
#include "engine/base/Matrix.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/Texture2D.h"

// The leak checker's reading of dynamic thread-local storage crashes its
// tracer after the GL driver's threads ran (as in the test programs).
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}

namespace fuzzsupport {

// A 64 x 64 context with a pixel projection, a quad batch and an empty
// resource folder, made on first use and kept for every run. Without a
// context the target still decodes; it only draws nothing (batch is null),
// except under CI (CI=true), where it aborts.
struct GLStage {
    std::unique_ptr<engine::GLContext> context;
    qk::qkSprite2DBatch* batch = nullptr;  // retained
    std::string resources;                 // ends in "/"

    static GLStage& shared() {
        static GLStage stage;
        return stage;
    }
    // The stage for one run: the pictures (each w x h, the left half red, the
    // right half green) written on the first call, the input written as
    // name. Null when the input cannot be written whole.
    static GLStage* forInput(const std::string& name, const uint8_t* data, size_t size,
                             std::initializer_list<const char*> pictures, int w, int h) {
        GLStage& stage = shared();
        if (!stage.m_pictured) {
            for (const char* picture : pictures) stage.picture(picture, w, h);
            stage.m_pictured = true;
        }
        return stage.put(name, data, size) ? &stage : nullptr;
    }
    ~GLStage() {
        std::error_code error;
        std::filesystem::remove_all(resources, error);
    }

private:
    bool put(const std::string& name, const void* bytes, size_t size) const {
        return writeFile(resources + name, bytes, size);
    }
    void picture(const std::string& name, int w, int h) const {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                rgba.insert(rgba.end(), {uint8_t(x < w / 2 ? 255 : 0), uint8_t(x < w / 2 ? 0 : 255), 0, 255});
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(resources + name).parent_path(), error);
        engine::Image::writePNG(resources + name, rgba.data(), w, h, true);
    }

    bool m_pictured = false;

    GLStage() {
        resources = tempFolder();
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setResourceRoot(resources);
        std::error_code error;
        std::filesystem::create_directories(resources + "writable", error);
        files.setWritablePath(resources + "writable/");
        files.setSearchPaths({""});
        engine::GLContextConfig config;
        config.width = config.height = 64;
        context = engine::GLContext::create(config);
        if (!context) {
            std::fprintf(stderr, "fuzz: no GL context, nothing is drawn: %s\n", engine::GLContext::lastError().c_str());
            // As the GL tests: under CI a missing context is a failure, not a pass.
            const char* ci = std::getenv("CI");
            if (ci && std::string(ci) == "true") std::abort();
        }
        engine::GLStateCache::invalidate();
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        engine::Director* director = engine::Director::getInstance();
        director->getOpenGLView()->setFrameSize(64, 64);
        director->getOpenGLView()->setDesignResolutionSize(64, 64, engine::ResolutionPolicy::ShowAll);
        director->resetWinSize();
        director->setProjection(engine::Projection::TwoD);
        engine::MatrixStack& stack = engine::MatrixStack::instance();
        stack.reset();
        stack.setMode(engine::MatrixMode::Projection);
        stack.load(engine::Mat4::orthographic(0, 64, 0, 64, -1024, 1024));
        stack.setMode(engine::MatrixMode::ModelView);
        stack.loadIdentity();
        if (context) batch = qk::qkSprite2DBatch::create(16);
        if (batch) batch->retain();
    }
};

}  // namespace fuzzsupport
