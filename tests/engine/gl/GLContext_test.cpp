#include <gtest/gtest.h>

#include "support/GLTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/gl/DrawPrimitives.h"
#include "engine/gl/GLView.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLRecovery.h"
#include "engine/gl/GLStateCache.h"
#include "engine/sprites/Image.h"
#include "engine/gl/ShaderCache.h"
#include "support/TestSupport.h"

namespace {

using gltest::GLTest;
using gltest::near;

TEST(GLContextConfig, StencilAndNoStencilConfigurations) {
    for (bool stencil : {true, false}) {
        auto context = gltest::createContext(8, 8, stencil);
        if (!context) return;
        EXPECT_EQ(stencil ? 8 : 0, context->stencilBits());
        EXPECT_GE(context->depthBits(), 24);
        EXPECT_EQ(context.get(), engine::GLContext::current());
    }
    EXPECT_EQ(nullptr, engine::GLContext::current());
}

TEST_F(GLTest, ReadBackIsTopRowFirstAndPngKeepsIt) {
    // Bottom half red, top half green.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, kSize, kSize / 2);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(0, kSize / 2, kSize, kSize / 2);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    EXPECT_TRUE(near(0xFF0000FF, pixel(0, 0)));
    std::vector<uint8_t> rows = m_context->readPixels();
    ASSERT_EQ(size_t(kSize * kSize * 4), rows.size());
    EXPECT_EQ(0, rows[0]);    // top-left red channel
    EXPECT_EQ(255, rows[1]);  // top-left green channel

    testsupport::TempDir dir;
    ASSERT_TRUE(m_context->savePNG(dir.path() + "frame.png"));
    engine::Image image;
    ASSERT_TRUE(image.initWithImageFile(dir.path() + "frame.png"));
    EXPECT_EQ(kSize, image.getWidth());
    EXPECT_EQ(0, std::memcmp(rows.data(), image.getData(), rows.size()));
}

TEST_F(GLTest, ProgramCompileFailureLogsInfoLog) {
    testsupport::LogRecorder logs;
    engine::GLProgram program;
    EXPECT_FALSE(program.initWithVertexShaderByteArray(engine::kVertexShaderPositionTextureColor,
                                                       "void main() { gl_FragColor = nope; }\n"));
    EXPECT_TRUE(logs.contains("fragment shader failed to compile"));
    EXPECT_FALSE(program.lastLog().empty());
}

TEST_F(GLTest, DefaultProgramsBindAttributesAndBuiltins) {
    engine::ShaderCache* cache = engine::ShaderCache::getInstance();
    for (const char* key : {"ShaderPositionTextureColor", "ShaderPosition_uColor", "ShaderPositionColor",
                            "ShaderPositionTextureColorAlphaTest"}) {
        engine::GLProgram* program = cache->programForKey(key);
        ASSERT_NE(nullptr, program) << key;
        const GLuint id = program->getProgram();
        EXPECT_GE(program->builtinUniformLocation(engine::GLProgram::kUniformIndex_MVPMatrix), 0) << key;
        EXPECT_EQ(0, glGetAttribLocation(id, "a_position")) << key;
        const GLint color = glGetAttribLocation(id, "a_color");
        EXPECT_TRUE(color == 1 || color == -1) << key;  // -1: the program does not use it
        const GLint tex = glGetAttribLocation(id, "a_texCoord");
        EXPECT_TRUE(tex == 2 || tex == -1) << key;
    }
    EXPECT_EQ(nullptr, cache->programForKey("NoSuchProgram"));
    engine::ShaderCache::purge();
}

TEST_F(GLTest, StateCacheSkipsRepeatsUntilInvalidated) {
    using engine::GLStateCache;
    GLStateCache::blendFunc(GL_ONE, GL_ZERO);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    glDisable(GL_BLEND);  // behind the cache's back
    GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));  // skipped: the cache thinks it is set
    GLStateCache::invalidate();
    GLStateCache::blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    GLuint textures[2];
    glGenTextures(2, textures);
    GLStateCache::bindTexture2DN(1, textures[1]);
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(GL_TEXTURE0, active);  // the active unit is left at 0
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(GLint(textures[1]), bound);
    EXPECT_EQ(textures[1], GLStateCache::boundTexture(1));
    GLStateCache::deleteTexture(textures[1]);
    EXPECT_NE(textures[1], GLStateCache::boundTexture(1));
    glDeleteTextures(1, textures);

    GLStateCache::enableVertexAttribs(engine::kVertexAttribFlag_Position | engine::kVertexAttribFlag_TexCoords);
    GLint enabled[3] = {0, 0, 0};
    for (GLuint i = 0; i < 3; ++i) glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled[i]);
    EXPECT_EQ(1, enabled[0]);
    EXPECT_EQ(0, enabled[1]);
    EXPECT_EQ(1, enabled[2]);
}

TEST_F(GLTest, AlphaTestDiscardsTexelsAtOrBelowTheThreshold) {
    // Left texel alpha 128, right texel alpha 255 (premultiplied white).
    const uint8_t texels[8] = {128, 128, 128, 128, 255, 255, 255, 255};
    engine::Texture2D* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(texels, engine::PixelFormat::RGBA8888, 2, 1, 2, 1));
    texture->setAliasTexParameters();
    engine::GLProgram* program =
        engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColorAlphaTest");
    const GLint alphaValue = program->builtinUniformLocation(engine::GLProgram::kUniformIndex_AlphaValue);
    ASSERT_GE(alphaValue, 0);
    struct Case {
        float threshold;
        uint32_t left;
    } cases[] = {{0.6f, 0x00000000}, {0.5f, 0x80808080}, {128 / 255.0f, 0x00000000}};
    for (const Case& c : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        program->use();
        program->setUniformLocationWith1f(alphaValue, c.threshold);
        gltest::drawTexture(texture, 0, 0, 32, 32, "ShaderPositionTextureColorAlphaTest");
        EXPECT_TRUE(near(c.left, pixel(8, 16))) << c.threshold;
        EXPECT_TRUE(near(0xFFFFFFFF, pixel(24, 16))) << c.threshold;
    }
    texture->release();
}

TEST_F(GLTest, SolidRectLineAndScissor) {
    engine::Director::getInstance()->resetDrawCount();
    engine::drawSolidRect({4, 4}, {12, 12}, {1, 0, 0, 1});
    EXPECT_TRUE(near(0xFF0000FF, pixel(8, 8)));
    EXPECT_TRUE(near(0x00000000, pixel(2, 8)));
    EXPECT_TRUE(near(0x00000000, pixel(13, 8)));
    EXPECT_EQ(1u, engine::Director::getInstance()->getDrawCount());

    // Scissor in points on a view of 15 x 16 points shown at scale 2 with a
    // 1-pixel bar on the left.
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    view->setDesignResolutionSize(15, 16, engine::ResolutionPolicy::ShowAll);
    ASSERT_FLOAT_EQ(2, view->getScaleX());
    ASSERT_FLOAT_EQ(1, view->getViewPortRect().origin.x);
    engine::setScissorInPoints(10, 0, 4, 16);  // pixels x 21..28
    EXPECT_TRUE(engine::isScissorEnabled());
    const engine::Rect box = engine::getScissorRect();
    EXPECT_FLOAT_EQ(10, box.origin.x);
    EXPECT_FLOAT_EQ(0, box.origin.y);
    EXPECT_FLOAT_EQ(4, box.size.width);
    EXPECT_FLOAT_EQ(16, box.size.height);
    engine::drawSolidRect({0, 0}, {32, 32}, {0, 0, 1, 1});
    engine::disableScissor();
    EXPECT_FALSE(engine::isScissorEnabled());
    view->setDesignResolutionSize(32, 32, engine::ResolutionPolicy::ShowAll);
    EXPECT_TRUE(near(0x0000FFFF, pixel(24, 16)));
    EXPECT_TRUE(near(0x00000000, pixel(20, 16)));
    EXPECT_TRUE(near(0x00000000, pixel(29, 16)));

    engine::drawColor4B(0, 255, 0, 255);
    engine::drawLine({0, 30.5f}, {32, 30.5f});
    EXPECT_TRUE(near(0x00FF00FF, pixel(16, 30)));
    engine::ShaderCache::purge();
    engine::resetDrawPrimitives();
}

// The blend function of the rect's own form is the one drawn with: over a
// white frame, premultiplied red at half alpha adds under (1, 771) and is
// scaled by alpha under the default source-alpha blend.
TEST_F(GLTest, SolidRectWithItsOwnBlendFunction) {
    struct Case {
        engine::BlendFunc blend;
        uint32_t expected;
    } cases[] = {
        {{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, 0xFF8080FF},
        {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}, 0xBF8080BF},
        {{GL_ONE, GL_ZERO}, 0x80000080},
    };
    for (const Case& c : cases) {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        engine::drawSolidRect({0, 0}, {32, 32}, {0.5f, 0, 0, 0.5f}, c.blend);
        EXPECT_TRUE(near(c.expected, pixel(16, 16))) << c.blend.src << "/" << c.blend.dst;
        // The plain form keeps blending by source alpha afterwards.
        glClear(GL_COLOR_BUFFER_BIT);
        engine::drawSolidRect({0, 0}, {32, 32}, {0.5f, 0, 0, 0.5f});
        EXPECT_TRUE(near(0xBF8080BF, pixel(16, 16))) << c.blend.src << "/" << c.blend.dst;
    }
    glClearColor(0, 0, 0, 0);
}

TEST_F(GLTest, PrimitivesKeepDrawingWhenTheShaderCacheIsPurged) {
    engine::drawSolidRect({0, 0}, {16, 32}, {1, 0, 0, 1});
    engine::ShaderCache::purge();  // memory warning: the next draw builds a new cache
    engine::drawSolidRect({16, 0}, {32, 32}, {0, 0, 1, 1});
    EXPECT_TRUE(near(0xFF0000FF, pixel(8, 16)));
    EXPECT_TRUE(near(0x0000FFFF, pixel(24, 16)));
}

// Programs outside the default set (effects, light nodes) hold names of the
// lost context: recovery rebuilds them, and releasing one later must not delete
// what the new context gave the same number.
TEST(GLContextLoss, ProgramsOutsideTheDefaultsAreRebuiltAndDeleteOnlyTheirOwnNames) {
    auto context = gltest::createContext(16, 16);
    if (!context) return;
    engine::ShaderCache::purge();  // the custom programs take the context's first names
    engine::GLStateCache::invalidate();
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    const char* green = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
    engine::GLProgram* effect = new engine::GLProgram();
    ASSERT_TRUE(effect->initWithVertexShaderByteArray(engine::kVertexShaderPositionTextureColor, green));
    ASSERT_TRUE(effect->linkWithStandardAttributes());
    engine::GLProgram* doomed = new engine::GLProgram();
    ASSERT_TRUE(doomed->initWithVertexShaderByteArray(engine::kVertexShaderPositionTextureColor, green));
    ASSERT_TRUE(doomed->linkWithStandardAttributes());
    engine::ShaderCache::getInstance()->addProgram(effect, "TestGreen");
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    engine::Texture2D* white = new engine::Texture2D();
    ASSERT_TRUE(white->initWithData(whitePixel, engine::PixelFormat::RGBA8888, 1, 1, 1, 1));

    context.reset();
    context = gltest::createContext(16, 16);
    ASSERT_TRUE(context);
    engine::reloadGLAfterContextLoss();
    doomed->release();  // after the defaults were rebuilt in the new context

    gltest::setPixelProjection(16, 16);
    gltest::drawTexture(white, 0, 0, 8, 16);
    gltest::drawTexture(white, 8, 0, 8, 16, "TestGreen");
    EXPECT_TRUE(near(0xFFFFFFFF, context->pixelAt(4, 8)));
    EXPECT_TRUE(near(0x00FF00FF, context->pixelAt(12, 8)));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    effect->release();
    white->release();
    engine::Director::getInstance()->purge();
    engine::ShaderCache::purge();
}

TEST(GLContextLoss, AProgramOfALostContextDeletesNothingAndARebuiltOneNothingLeaks) {
    auto context = gltest::createContext(16, 16);
    if (!context) return;
    engine::ShaderCache::purge();  // the old program takes the context's first names
    const char* green = "void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, 1.0); }\n";
    engine::GLProgram* old = new engine::GLProgram();
    ASSERT_TRUE(old->initWithVertexShaderByteArray(engine::kVertexShaderPositionTextureColor, green));
    ASSERT_TRUE(old->linkWithStandardAttributes());

    context.reset();
    context = gltest::createContext(16, 16);
    ASSERT_TRUE(context);
    engine::GLStateCache::invalidate();
    // Built at once in the new context, with the numbers the old program had.
    engine::GLProgram* sprites = engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor");
    const GLuint oldName = old->getProgram();
    old->release();
    EXPECT_TRUE(glIsProgram(sprites->getProgram())) << oldName << " " << sprites->getProgram();

    const GLuint before = sprites->getProgram();
    ASSERT_TRUE(sprites->rebuild());  // in its own context: the old objects go
    EXPECT_FALSE(glIsProgram(before) && before != sprites->getProgram());
    const uint8_t whitePixel[4] = {255, 255, 255, 255};
    engine::Texture2D* white = new engine::Texture2D();
    ASSERT_TRUE(white->initWithData(whitePixel, engine::PixelFormat::RGBA8888, 1, 1, 1, 1));
    gltest::setPixelProjection(16, 16);
    gltest::drawTexture(white, 0, 0, 16, 16);
    EXPECT_TRUE(near(0xFFFFFFFF, context->pixelAt(8, 8)));
    white->release();
    engine::Director::getInstance()->purge();
    engine::ShaderCache::purge();
}

}  // namespace

namespace {

// Like a bench run after run: each context draws a sprite-like quad and
// cleans up while it is still current; nobody invalidates the state cache by
// hand. The new context hands out the same names, so a stale cache would skip
// the program use, binds and attribute arrays and light no pixel.
TEST(GLContextLoss, ANewContextForgetsTheStateCacheAndDrawsAgain) {
    for (int round = 0; round < 3; ++round) {
        auto context = gltest::createContext(16, 16);
        if (!context) return;
        engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
        gltest::setPixelProjection(16, 16);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const uint8_t whitePixel[4] = {255, 255, 255, 255};
        engine::Texture2D* white = new engine::Texture2D();
        ASSERT_TRUE(white->initWithData(whitePixel, engine::PixelFormat::RGBA8888, 1, 1, 1, 1));
        gltest::drawTexture(white, 0, 0, 16, 16);
        EXPECT_TRUE(near(0xFFFFFFFF, context->pixelAt(8, 8))) << "round " << round;
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << "round " << round;
        white->release();
        engine::Director::getInstance()->purge();
        engine::ShaderCache::purge();
    }
}

}  // namespace
