/*
 * Checks nine-slice drawing by reading pixels back. blockTexture() stores a nine-colour picture
 * upright or turned, blockFrame() wraps it in a frame, and the test stretches that frame to 32 x
 * 32 and compares probe points with kBlocks. The same probes run for both ways of storing, so a
 * turn undone wrongly shows up as the wrong block colour. Pixel y grows upwards while the rows of
 * kBlocks run downwards, so row 0 is probed at y = 30.
 */
#include <gtest/gtest.h>

#include "support/GLTestSupport.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"

namespace {

using engine::Rect;
using gltest::GLTest;
using gltest::near;

// A 6 x 9 picture of 2 x 3 blocks, each block its own colour (row-major from the top-left).
const uint32_t kBlocks[3][3] = {
    {0xFF0000FF, 0x00FF00FF, 0x0000FFFF}, {0xFFFF00FF, 0xFFFFFFFF, 0x00FFFFFF}, {0xFF00FFFF, 0x808080FF, 0x000000FF}};
constexpr int kW = 6, kH = 9;

uint32_t pictureAt(int x, int y) { return kBlocks[y / 3][x / 2]; }

// The picture in a 12 x 12 texture at (1, 2); rotated: stored turned 90°
// clockwise, so the stored part is 9 wide and 6 high.
engine::Texture2D* blockTexture(bool rotated) {
    constexpr int kSide = 12;
    std::vector<uint8_t> px(kSide * kSide * 4, 0);
    const int storedW = rotated ? kH : kW, storedH = rotated ? kW : kH;
    for (int sy = 0; sy < storedH; ++sy)
        for (int sx = 0; sx < storedW; ++sx) {
            // Turned clockwise, the picture's bottom-left corner lands at the stored top-left:
            // stored (0, 0) reads picture (0, 8).
            const uint32_t c = rotated ? pictureAt(sy, kH - 1 - sx) : pictureAt(sx, sy);
            // Red is the top byte of the colour, so k = 0 shifts by 24. The +1 and +2 are the
            // frame's origin in the texture.
            for (int k = 0; k < 4; ++k) px[((sy + 2) * kSide + sx + 1) * 4 + k] = uint8_t(c >> (24 - 8 * k));
        }
    engine::Texture2D* t = new engine::Texture2D();
    t->initWithData(px.data(), engine::PixelFormat::RGBA8888, kSide, kSide, kSide, kSide);
    t->setAliasTexParameters();
    t->autorelease();
    return t;
}

engine::SpriteFrame* blockFrame(bool rotated) {
    // The rectangle keeps the upright 6 x 9 size even when the stored part is 9 x 6; the rotated
    // flag tells them apart.
    return engine::SpriteFrame::createWithTexture(blockTexture(rotated), Rect(1, 2, kW, kH), rotated, engine::Point(),
                                                  engine::Size(kW, kH));
}

TEST_F(GLTest, NineSliceKeepsCornersAndStretchesTheRest) {
    for (bool rotated : {false, true}) {
        engine::Scale9Sprite* nine = engine::Scale9Sprite::createWithSpriteFrame(blockFrame(rotated), Rect(2, 3, 2, 3));
        ASSERT_NE(nullptr, nine);
        EXPECT_EQ(engine::Size(kW, kH), nine->getOriginalSize());
        // The corners stay 2 x 3, which leaves 32 - 4 = 28 by 32 - 6 = 26 for the centre.
        nine->setPreferredSize(engine::Size(32, 32));
        nine->setAnchorPoint(engine::Point(0, 0));
        engine::Director::getInstance()->resetDrawCount();
        glClear(GL_COLOR_BUFFER_BIT);
        nine->visit();
        EXPECT_EQ(1u, engine::Director::getInstance()->getDrawCount());
        struct Probe {
            int x, y, row, col;
        } probes[] = {
            {1, 30, 0, 0},  {16, 30, 0, 1}, {30, 30, 0, 2},  // top row: 2 x 3 corners, stretched middle
            {1, 16, 1, 0},  {16, 16, 1, 1}, {30, 16, 1, 2}, {1, 1, 2, 0},
            {16, 1, 2, 1},  {30, 1, 2, 2},  {3, 16, 1, 1},  // just past the 2-point left edge: the centre
            {16, 27, 1, 1},                                 // just below the 3-point top edge
        };
        for (const Probe& p : probes)
            EXPECT_TRUE(near(kBlocks[p.row][p.col], pixel(p.x, p.y))) << rotated << " at " << p.x << "," << p.y;
    }
    engine::SpriteFrame* frame = blockFrame(false);
    engine::Scale9Sprite* nine = engine::Scale9Sprite::createWithSpriteFrame(frame, Rect(2, 3, 2, 3));
    nine->setPreferredSize(engine::Size(32, 32));
    nine->setAnchorPoint(engine::Point(0, 0));

    // The centre block is opaque white, so a part that missed the opacity would show here.
    nine->setOpacity(0);
    glClear(GL_COLOR_BUFFER_BIT);
    nine->visit();
    EXPECT_TRUE(near(0, pixel(16, 16)));

    // Empty insets take the middle third; an empty nine-slice sprite draws nothing.
    engine::Scale9Sprite* thirds = engine::Scale9Sprite::createWithSpriteFrame(frame);
    EXPECT_EQ(engine::Size(2, 3), thirds->part(0, 0)->getContentSize());
    engine::Scale9Sprite* empty = engine::Scale9Sprite::create();
    ASSERT_NE(nullptr, empty);
    engine::Director::getInstance()->resetDrawCount();
    empty->visit();
    EXPECT_EQ(0u, engine::Director::getInstance()->getDrawCount());
    EXPECT_EQ(nullptr, engine::Scale9Sprite::create("/nonexistent.png"));
}

}  // namespace
