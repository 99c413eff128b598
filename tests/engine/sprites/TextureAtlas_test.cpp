/*
 * Checks a quad atlas from its index table, through its bookkeeping, to the pixels it draws. The
 * index pattern is compared as plain data, while the other cases run on the GL fixture. The
 * drawing case edits the quad list first and draws once at the end, so the pixel checks show which
 * quads survived the edits and where they landed.
 */
#include <gtest/gtest.h>

#include "support/GLTestSupport.h"
#include "engine/sprites/TextureAtlas.h"
#include "support/TestSupport.h"

namespace {

using engine::TextureAtlas;
using engine::V3F_C4B_T2F_Quad;
using gltest::GLTest;
using gltest::near;

// Corners go top left, bottom left, top right, bottom right, with y pointing up and texture v
// pointing down. The indices 0 1 2, 3 2 1 rely on this order to cover the square with two
// triangles.
V3F_C4B_T2F_Quad quadAt(float x, float y, float size, engine::Color4B color) {
    return {{{x, y + size, 0}, color, {0, 0}},
            {{x, y, 0}, color, {0, 1}},
            {{x + size, y + size, 0}, color, {1, 0}},
            {{x + size, y, 0}, color, {1, 1}}};
}

TEST(TextureAtlasIndices, SixIndicesAQuadInTheStripOrder) {
    const auto& pattern = TextureAtlas::indexPattern(2);
    const std::vector<GLushort> first(pattern.begin(), pattern.begin() + 12);
    EXPECT_EQ((std::vector<GLushort>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5}), first);
}

TEST_F(GLTest, AtlasWithoutTextureAndItsDescription) {
    TextureAtlas* atlas = TextureAtlas::createWithTexture(nullptr, 29);
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(29u, atlas->getCapacity());
    EXPECT_EQ("<TextureAtlas | totalQuads = 0>", atlas->description());
    // A total above the capacity is cut to it: 40 becomes 29.
    atlas->setTotalQuads(40);
    EXPECT_EQ(29u, atlas->getTotalQuads());
    testsupport::LogRecorder logs;
    EXPECT_EQ(nullptr, TextureAtlas::create("/nonexistent/atlas.png", 4));
}

TEST_F(GLTest, AtlasDrawsItsQuadsInOneCall) {
    const std::vector<uint8_t> white(4, 255);
    engine::Texture2D* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(white.data(), engine::PixelFormat::RGBA8888, 1, 1, 1, 1));
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, 1);
    ASSERT_NE(nullptr, atlas);
    atlas->retain();
    EXPECT_EQ(1u, atlas->getCapacity());
    EXPECT_TRUE(atlas->resizeCapacity(3));
    atlas->updateQuad(quadAt(0, 0, 8, {255, 0, 0, 255}), 0);
    // Inserting at 0 moves red to index 1, so blue can then be appended at 2.
    atlas->insertQuad(quadAt(16, 16, 8, {0, 255, 0, 255}), 0);
    atlas->insertQuad(quadAt(0, 16, 8, {0, 0, 255, 255}), 2);
    EXPECT_EQ(3u, atlas->getTotalQuads());
    atlas->removeQuadAtIndex(2);
    {
        testsupport::AssertRecorder asserts;
        // Green and red remain, so index 5 is out of range and must raise one assert without
        // changing the list.
        atlas->removeQuadAtIndex(5);
        EXPECT_EQ(1u, asserts.entries().size());
    }
    EXPECT_TRUE(atlas->isDirty());

    engine::GLProgram* program = engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor");
    program->use();
    program->setUniformsForBuiltins();
    engine::Director::getInstance()->resetDrawCount();
    atlas->drawQuads();
    EXPECT_EQ(1u, engine::Director::getInstance()->getDrawCount());
    EXPECT_FALSE(atlas->isDirty());
    EXPECT_TRUE(near(0x00FF00FF, pixel(20, 20)));
    EXPECT_TRUE(near(0xFF0000FF, pixel(4, 4)));
    EXPECT_TRUE(near(0x00000000, pixel(4, 20)));  // the removed blue quad
    atlas->release();
    texture->release();
}

}  // namespace
