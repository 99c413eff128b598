// Frames made from a texture file name: the quiet name query, the geometry
// the sheet reader shares, and removal by texture without loading any.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Dictionary.h"
#include "engine/scene/Director.h"
#include "engine/services/PlistReader.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "support/GLTestSupport.h"
#include "support/TestSupport.h"

namespace {

using engine::Rect;
using engine::SpriteFrame;
using engine::SpriteFrameCache;

// Runs without the GL fixture: neither the name query nor the geometry reader needs a texture.
TEST(SpriteFrameCacheLazy, QuietQueryAndGeometryInPoints) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    testsupport::LogRecorder log;
    EXPECT_FALSE(cache->hasSpriteFrame("nothing.png"));
    EXPECT_TRUE(log.lines().empty());
    cache->addSpriteFrame(SpriteFrame::create("sheet.png", Rect(0, 0, 2, 2)), "some.png");
    EXPECT_TRUE(cache->hasSpriteFrame("some.png"));

    engine::Dictionary* entry = engine::PlistReader::dictionaryWithContentsOfString(
        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frame</key><string>{{4,2},{6,8}}</string>"
        "<key>offset</key><string>{2,-2}</string><key>sourceSize</key><string>{10,12}</string>"
        "<key>rotated</key><true/></dict></plist>");
    ASSERT_NE(entry, nullptr);
    engine::Director::getInstance()->setContentScaleFactor(2);
    SpriteFrameCache::FrameGeometry g;
    // Format 2 at a content scale of 2 halves the sheet's pixels: {{4,2},{6,8}} becomes (2, 1, 3,
    // 4) in points, and the offset and source size shrink alike.
    ASSERT_TRUE(SpriteFrameCache::readFrameGeometry(entry, 2, &g));
    EXPECT_EQ(g.rect, Rect(2, 1, 3, 4));
    EXPECT_TRUE(g.rotated);
    EXPECT_EQ(g.offset, engine::Point(1, -1));
    EXPECT_EQ(g.originalSize, engine::Size(5, 6));
    // Format 1 ignores the rotated key. g still holds true from the read before, so false here
    // proves that the field is written again.
    ASSERT_TRUE(SpriteFrameCache::readFrameGeometry(entry, 1, &g));
    EXPECT_FALSE(g.rotated);
    EXPECT_FALSE(SpriteFrameCache::readFrameGeometry(entry, 4, &g));
    // The director and the cache are shared between tests; a scale left at 2 would halve later
    // geometry.
    engine::Director::getInstance()->setContentScaleFactor(1);
    SpriteFrameCache::purge();
}

// Gives the test a suite name of its own on top of the GL fixture.
class LazyFrameTest : public gltest::GLTest {};

TEST_F(LazyFrameTest, RemovalByTextureLoadsNothing) {
    testsupport::TempDir dir;
    const auto px = gltest::quadrantPixels();
    ASSERT_TRUE(engine::Image::writePNG(dir.path() + "a.png", px.data(), 2, 2, true));
    ASSERT_TRUE(engine::Image::writePNG(dir.path() + "b.png", px.data(), 2, 2, true));
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    cache->addSpriteFrame(SpriteFrame::create(dir.path() + "a.png", Rect(0, 0, 1, 1)), "a1");
    cache->addSpriteFrame(SpriteFrame::create(dir.path() + "b.png", Rect(0, 0, 1, 1)), "b1");
    engine::Texture2D* a = textures->addImage(dir.path() + "a.png");
    ASSERT_NE(a, nullptr);
    // Taken after a.png was loaded, so a rise in the count could only come from the removal
    // itself.
    const unsigned loaded = textures->count();
    // Nobody has asked the frame a1 for its texture yet, so it has to be matched by its file name.
    cache->removeSpriteFramesFromTexture(a);
    EXPECT_EQ(textures->count(), loaded) << "b.png stays unloaded";
    EXPECT_FALSE(cache->hasSpriteFrame("a1")) << "made from a's file name";
    EXPECT_TRUE(cache->hasSpriteFrame("b1"));
    // peekTexture() is needed here, since getTexture() would load b.png and spoil the check.
    EXPECT_EQ(cache->spriteFrameByName("b1")->peekTexture(), nullptr);
}

}  // namespace
