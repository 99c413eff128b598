// Helpers of the engine layer's pixel tests: small textures from bytes, a quad
// drawn through a program and an effect, and a fixture that resets the shader
// manager and the autorelease pool around each test.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/gl/DrawPrimitives.h"
#include "support/GLTestSupport.h"
#include "engine/sprites/Texture2D.h"
#include "draw/qkDrawingPrimitives.h"
#include "draw/qkProgram.h"

namespace drawtest {

// A texture of w x h RGBA8888 texels (first row at the top), autoreleased.
inline engine::Texture2D* makeTexture(int w, int h, const std::vector<uint8_t>& rgba) {
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    auto* texture = new engine::Texture2D();
    texture->initWithData(rgba.data(), engine::PixelFormat::RGBA8888, unsigned(w), unsigned(h), float(w), float(h));
    texture->setAliasTexParameters();
    texture->autorelease();
    return texture;
}

// w x h texels of one colour.
inline engine::Texture2D* flatTexture(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {r, g, b, a});
    return makeTexture(w, h, rgba);
}

// Draws texture over the pixel box through program (the effect, when given,
// sets its uniforms), picture top at the top, with the blend function given.
inline void drawQuad(engine::GLProgram* program, qk::qkShaderInterface* effect, engine::Texture2D* texture, float x,
                     float y, float w, float h, engine::Color4B color = {255, 255, 255, 255}, GLenum src = GL_ONE,
                     GLenum dst = GL_ZERO) {
    program->use();
    program->setUniformsForBuiltins();
    if (effect) effect->updateShader();
    gltest::drawTexturedQuad(texture, x, y, w, h, color, src, dst);
}

inline uint32_t rgbaOf(float r, float g, float b, float a) {
    auto byte = [](float v) -> uint32_t {
        v = v < 0 ? 0 : (v > 1 ? 1 : v);
        return uint32_t(v * 255.0f + 0.5f);
    };
    return byte(r) << 24 | byte(g) << 16 | byte(b) << 8 | byte(a);
}

class DrawTest : public gltest::GLTest {
protected:
    void TearDown() override {
        engine::AutoreleasePool::current().drain();
        qk::qkShaderManager::purgeInstance();
        qk::qkDrawFree();
        engine::resetDrawPrimitives();  // its borrowed program dies with the shader cache
        gltest::GLTest::TearDown();
    }
    // Clears the frame to a colour that no effect of a test produces, so that
    // discarded fragments show.
    void clearToMarker() {
        glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 40 / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glClearColor(0, 0, 0, 0);
    }
    static constexpr uint32_t kMarker = 0x0A141E28;
};

}  // namespace drawtest
