/*
 * Draws a nine-slice sprite into the test frame and compares single pixels with the source
 * picture. One colour table both fills the texture and supplies the expected values, so a probe
 * names the block it should land in.
 */
#include <gtest/gtest.h>

#include "GLTestSupport.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace {

using engine::Rect;
using gltest::GLTest;
using gltest::near;

// A 6 x 6 picture of 2 x 2 blocks, each block its own colour (row-major from the top-left).
const uint32_t kBlocks[3][3] = {{0xFF0000FF, 0x00FF00FF, 0x0000FFFF},
                                {0xFFFF00FF, 0xFFFFFFFF, 0x00FFFFFF},
                                {0xFF00FFFF, 0x808080FF, 0x000000FF}};

// Unpacks each colour from its highest byte down, so 0xFFFF00FF is stored as FF, FF, 00, FF. The
// texture is autoreleased: callers don't release it.
engine::Texture2D* blockTexture() {
    std::vector<uint8_t> px(6 * 6 * 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            for (int c = 0; c < 4; ++c) px[(y * 6 + x) * 4 + c] = uint8_t(kBlocks[y / 2][x / 2] >> (24 - 8 * c));
    engine::Texture2D* t = new engine::Texture2D();
    t->initWithData(px.data(), engine::PixelFormat::RGBA8888, 6, 6, 6, 6);
    // Keeps stretched blocks from blending at their borders, which the probe at x 3 depends on.
    t->setAliasTexParameters();
    t->autorelease();
    return t;
}

TEST_F(GLTest, NineSliceKeepsCornersAndStretchesTheRest) {
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(blockTexture(), Rect(0, 0, 6, 6));
    // The inset is the centre block, leaving 2-point borders; at 32 points the middle stretches
    // from 2 to 28.
    engine::Scale9Sprite* nine = engine::Scale9Sprite::createWithSpriteFrame(frame, Rect(2, 2, 2, 2));
    ASSERT_NE(nullptr, nine);
    EXPECT_EQ(engine::Size(6, 6), nine->getOriginalSize());
    nine->setPreferredSize(engine::Size(32, 32));
    nine->setAnchorPoint(engine::Point(0, 0));
    engine::Director::getInstance()->resetDrawCount();
    nine->visit();
    // The nine parts must go out together in one draw call.
    EXPECT_EQ(1u, engine::Director::getInstance()->getDrawCount());
    // Pixels count y from the bottom but rows count from the top, so y 30 belongs to row 0.
    struct Probe {
        int x, y, row, col;
    } probes[] = {
        {1, 30, 0, 0}, {16, 30, 0, 1}, {30, 30, 0, 2},  // top row: 2-point corners, stretched middle
        {1, 16, 1, 0}, {16, 16, 1, 1}, {30, 16, 1, 2},
        {1, 1, 2, 0},  {16, 1, 2, 1},  {30, 1, 2, 2},
        {3, 16, 1, 1},  // just past the 2-point left edge: the centre
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(near(kBlocks[p.row][p.col], pixel(p.x, p.y))) << p.x << "," << p.y;

    nine->setOpacity(0);
    // Without this the picture from the first visit would still be there.
    glClear(GL_COLOR_BUFFER_BIT);
    nine->visit();
    EXPECT_TRUE(near(0, pixel(16, 16)));

    // Empty insets take the middle third; an empty nine-slice sprite draws nothing.
    engine::Scale9Sprite* thirds = engine::Scale9Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(engine::Size(2, 2), thirds->part(0, 0)->getContentSize());
    engine::Scale9Sprite* empty = engine::Scale9Sprite::create();
    ASSERT_NE(nullptr, empty);
    engine::Director::getInstance()->resetDrawCount();
    empty->visit();
    EXPECT_EQ(0u, engine::Director::getInstance()->getDrawCount());
    EXPECT_EQ(nullptr, engine::Scale9Sprite::create("/nonexistent.png"));
}

} // namespace
