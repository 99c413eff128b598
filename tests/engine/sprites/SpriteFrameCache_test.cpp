/*
 * Tests how sprite frames and animations get from property lists into their caches, and when they
 * leave again. The fixture writes a 2 x 2 picture to a temporary folder, and writeSheet() puts
 * sheets beside it whose entries come from frameEntry(). Tests then load a sheet through the frame
 * cache and look at the frame, its texture or the animations built from its names. Frames have to
 * be in the frame cache before an animation file that names them is read.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "support/GLTestSupport.h"
#include "engine/actions/Animation.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "support/TestSupport.h"

namespace {

using engine::Rect;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using gltest::GLTest;

// Leaves the plist and its top dictionary open, so whoever appends to it must close both.
const char* const kHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";

// Describes one frame in the keys of the given format: a part 1 wide and 2 high at (1, 0), cut
// from a 2 x 2 picture and moved by 0.5. Format 0 has a negative originalWidth, which must still
// read as 2. Format 2 stores the part turned, so its rectangle says 2 x 1. Format 3 also carries
// an alias.
std::string frameEntry(int format, const char* name) {
    std::string n = std::string("<key>") + name + "</key>";
    switch (format) {
    case 0:
        return n +
               "<dict><key>x</key><integer>1</integer><key>y</key><integer>0</integer>"
               "<key>width</key><integer>1</integer><key>height</key><integer>2</integer>"
               "<key>offsetX</key><real>0.5</real><key>offsetY</key><real>0</real>"
               "<key>originalWidth</key><integer>-2</integer><key>originalHeight</key><integer>2</integer></dict>";
    case 1:
        return n +
               "<dict><key>frame</key><string>{{1,0},{1,2}}</string><key>offset</key><string>{0.5,0}</string>"
               "<key>sourceSize</key><string>{2,2}</string></dict>";
    case 3:
        return n +
               "<dict><key>textureRect</key><string>{{1,0},{1,2}}</string><key>spriteSize</key>"
               "<string>{1,2}</string><key>spriteOffset</key><string>{0.5,0}</string>"
               "<key>spriteSourceSize</key><string>{2,2}</string><key>textureRotated</key><false/>"
               "<key>aliases</key><array><string>east.png</string></array></dict>";
    default:
        return n +
               "<dict><key>frame</key><string>{{1,0},{2,1}}</string><key>rotated</key><true/>"
               "<key>offset</key><string>{0.5,0}</string><key>sourceSize</key><string>{2,2}</string></dict>";
    }
}

class SpriteFrameTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Without a context the picture is not written.
        if (!m_context) return;
        const auto px = gltest::quadrantPixels();
        ASSERT_TRUE(engine::Image::writePNG(m_dir.path() + "sheet.png", px.data(), 2, 2, true));
    }
    void TearDown() override {
        // Runs before the base fixture's teardown, so the animations let go of their frames while
        // it is still in place.
        engine::AnimationCache::purge();
        GLTest::TearDown();
    }
    // With namedTexture false the metadata holds just the format, and the reader has to derive the
    // picture's name from the plist's. The stream closes on return, so the caller finds a complete
    // file.
    std::string writeSheet(int format, bool namedTexture) {
        const std::string path = m_dir.path() + "sheet" + std::to_string(format) + ".plist";
        std::ofstream out(path);
        out << kHeader << "<key>frames</key><dict>" << frameEntry(format, "right.png") << "</dict>"
            << "<key>metadata</key><dict><key>format</key><integer>" << format << "</integer>";
        if (namedTexture) out << "<key>textureFileName</key><string>sheet.png</string>";
        out << "</dict></dict></plist>\n";
        return path;
    }
    testsupport::TempDir m_dir;
};

TEST_F(SpriteFrameTest, SheetFormatsZeroToThreeGiveTheSameFrame) {
    for (int format : {0, 1, 2, 3}) {
        SpriteFrameCache* cache = SpriteFrameCache::getInstance();
        cache->addSpriteFramesWithFile(writeSheet(format, true));
        SpriteFrame* frame = cache->spriteFrameByName("right.png");
        ASSERT_NE(nullptr, frame) << format;
        EXPECT_EQ(format == 2, frame->isRotated()) << format;
        // The rectangle of a turned frame gives its size as shown, 2 x 1, though it takes up 1 x 2
        // in the texture.
        const Rect expected = format == 2 ? Rect(1, 0, 2, 1) : Rect(1, 0, 1, 2);
        EXPECT_EQ(expected, frame->getRect()) << format;
        EXPECT_EQ(engine::Point(0.5f, 0), frame->getOffset()) << format;
        EXPECT_EQ(engine::Size(2, 2), frame->getOriginalSize()) << format;
        // The sheet says plain "sheet.png"; the key shows that the name was resolved against the
        // plist's folder.
        EXPECT_EQ(engine::TextureCache::getInstance()->textureForKey(m_dir.path() + "sheet.png"), frame->getTexture());
        if (format == 3) {
            EXPECT_EQ(frame, cache->spriteFrameByName("east.png"));
        }
        // The four sheets use the same frame name, so without the purge a later format could pass
        // on the frame of an earlier one.
        SpriteFrameCache::purge();
    }
}

TEST_F(SpriteFrameTest, SheetWithoutTextureNameUsesThePlistName) {
    // Copies the picture to the name that sheet1.plist leads to. Both streams are temporaries,
    // closed at the end of the statement and so before the sheet is read.
    std::ofstream(m_dir.path() + "sheet1.png", std::ios::binary)
        << std::ifstream(m_dir.path() + "sheet.png", std::ios::binary).rdbuf();
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(writeSheet(1, false));
    SpriteFrame* frame = cache->spriteFrameByName("right.png");
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(m_dir.path() + "sheet1.png", engine::TextureCache::getInstance()->keyForTexture(frame->getTexture()));

    // A sheet whose texture is missing adds nothing.
    testsupport::LogRecorder logs;
    // This sheet has no metadata at all, so its texture name becomes lonely.png, which does not
    // exist.
    std::ofstream(m_dir.path() + "lonely.plist")
        << kHeader << "<key>frames</key><dict>" << frameEntry(1, "lonely.png") << "</dict></dict></plist>";
    cache->addSpriteFramesWithFile(m_dir.path() + "lonely.plist");
    EXPECT_EQ(nullptr, cache->spriteFrameByName("lonely.png"));
    EXPECT_TRUE(logs.contains("lonely.png"));
}

TEST_F(SpriteFrameTest, RemoveAndRemoveUnused) {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    const std::vector<uint8_t> white(4, 255);
    engine::Texture2D* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(white.data(), engine::PixelFormat::RGBA8888, 1, 1, 1, 1));
    cache->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 1, 1)), "a");
    cache->addSpriteFrame(SpriteFrame::createWithTexture(texture, Rect(0, 0, 1, 1)), "b");
    // Drops the pool's references to the two new frames. Until then both would count as used, and
    // "b" would survive the cleanup below.
    engine::AutoreleasePool::current().drain();
    engine::Sprite* user = engine::Sprite::createWithSpriteFrameName("a");
    ASSERT_NE(nullptr, user);
    SpriteFrame* a = cache->spriteFrameByName("a");
    // Marks "a" as in use, and keeps the pointer valid after the cache lets go of it.
    a->retain();
    cache->removeUnusedSpriteFrames();
    EXPECT_EQ(a, cache->spriteFrameByName("a"));
    testsupport::LogRecorder logs;
    EXPECT_EQ(nullptr, cache->spriteFrameByName("b"));
    // Removal by name ignores other holders: "a" goes although it is retained, and with "b"
    // already gone the count is 0.
    cache->removeSpriteFrameByName("a");
    EXPECT_EQ(0u, cache->count());
    a->release();
    texture->release();
}

TEST_F(SpriteFrameTest, FrameFromAFileNameLoadsItsTextureOnFirstRequest) {
    SpriteFrame* frame = SpriteFrame::create(m_dir.path() + "sheet.png", Rect(0, 0, 1, 1));
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(0u, engine::TextureCache::getInstance()->count());
    ASSERT_NE(nullptr, frame->getTexture());
    EXPECT_EQ(1u, engine::TextureCache::getInstance()->count());
    // The whole picture is loaded, 2 pixels wide, not just the 1 x 1 part the frame shows.
    EXPECT_EQ(2u, frame->getTexture()->getPixelsWide());
}

TEST_F(SpriteFrameTest, AnimationCacheReadsFormatsOneAndTwo) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(writeSheet(1, true));
    // Format 1 lists plain frame names. "walk" loses its missing name and keeps right.png twice,
    // which makes 2 frames; "none" has no frame left and is not added.
    std::ofstream(m_dir.path() + "anim.plist")
        << kHeader << "<key>animations</key><dict>"
        << "<key>walk</key><dict><key>delay</key><real>0.2</real><key>frames</key><array>"
           "<string>right.png</string><string>missing.png</string><string>right.png</string></array></dict>"
        << "<key>none</key><dict><key>delay</key><real>0.2</real><key>frames</key><array>"
           "<string>missing.png</string></array></dict>"
        << "</dict></dict></plist>";
    // Format 2 gives a frame its own length in units: one frame of 2 units makes a total of 2, at
    // 0.1 seconds per unit.
    std::ofstream(m_dir.path() + "anim2.plist")
        << kHeader << "<key>properties</key><dict><key>format</key><integer>2</integer></dict>"
        << "<key>animations</key><dict><key>jump</key><dict><key>delayPerUnit</key><real>0.1</real>"
           "<key>loops</key><integer>3</integer><key>restoreOriginalFrame</key><true/><key>frames</key><array>"
           "<dict><key>spriteframe</key><string>right.png</string><key>delayUnits</key><real>2</real></dict>"
           "</array></dict></dict></dict></plist>";
    testsupport::LogRecorder logs;
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    cache->addAnimationsWithFile(m_dir.path() + "anim.plist");
    cache->addAnimationsWithFile(m_dir.path() + "anim2.plist");
    engine::Animation* walk = cache->animationByName("walk");
    ASSERT_NE(nullptr, walk);
    EXPECT_EQ(2u, walk->getFrames()->count());
    EXPECT_FLOAT_EQ(0.2f, walk->getDelayPerUnit());
    EXPECT_EQ(nullptr, cache->animationByName("none"));
    EXPECT_TRUE(logs.contains("missing.png"));
    engine::Animation* jump = cache->animationByName("jump");
    ASSERT_NE(nullptr, jump);
    EXPECT_FLOAT_EQ(2, jump->getTotalDelayUnits());
    EXPECT_EQ(3u, jump->getLoops());
    EXPECT_TRUE(jump->getRestoreOriginalFrame());
}

}  // namespace
