/*
 * Draws nodes into a small GL surface and reads single pixels back, so that geometry, clipping,
 * texture orientation and colour are checked together. Tests on the GLTest fixture visit nodes
 * directly, apart from the animation test, which needs the director's steps to advance time. Pixel
 * coordinates count from the bottom left, while picture data starts with the top row, and several
 * checks turn on that difference. The last test manages its own context, because it destroys and
 * recreates it to see which objects can draw again.
 */
#include <gtest/gtest.h>

#include "support/GLTestSupport.h"
#include "engine/actions/Animation.h"
#include "engine/gl/DrawPrimitives.h"
#include "engine/gl/GLRecovery.h"
#include "engine/sprites/Image.h"
#include "engine/text/LabelTTF.h"
#include "engine/services/NotificationCenter.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/gl/RenderTexture.h"
#include "engine/input/ScrollView.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrame.h"
#include "support/TestSupport.h"

namespace {

using engine::Color4B;
using engine::Point;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::Texture2D;
using gltest::GLTest;
using gltest::near;

// Packed with red in the highest byte, then green, blue and alpha. The near() checks against 0
// therefore expect an empty, transparent pixel.
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

// Two by two pixels: red and green on top, blue and white below. Alias (nearest) filtering keeps
// the enlarged quadrants from blending, so a probe inside one reads a pure colour. The texture is
// autoreleased: a caller that needs it longer must hold it.
Texture2D* quadrantTexture() {
    const auto px = gltest::quadrantPixels();
    Texture2D* t = new Texture2D();
    t->initWithData(px.data(), engine::PixelFormat::RGBA8888, 2, 2, 2, 2);
    t->setAliasTexParameters();
    t->autorelease();
    return t;
}

TEST_F(GLTest, ColourAndGradientLayersFillTheirArea) {
    engine::LayerColor* layer = engine::LayerColor::create(Color4B(255, 0, 0, 255), 16, 32);
    ASSERT_NE(nullptr, layer);
    // The counter adds up across draws, so it is reset right before the visit whose single draw is
    // measured.
    engine::Director::getInstance()->resetDrawCount();
    layer->visit();
    EXPECT_EQ(1u, engine::Director::getInstance()->getDrawCount());
    EXPECT_TRUE(near(kRed, pixel(8, 16)));
    EXPECT_TRUE(near(0, pixel(24, 16)));

    engine::LayerGradient* gradient = engine::LayerGradient::create(Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255),
                                                                    Point(0, -1));  // start at the top
    gradient->changeWidthAndHeight(32, 32);
    gradient->visit();
    // Row 30 lies 1.5 pixels below the top edge, so its value is about 1.5 / 32 x 255 = 12. Row 1
    // is about 243, and row 16 about 124. The bounds leave room for rounding.
    const uint32_t top = pixel(16, 30), bottom = pixel(16, 1);
    EXPECT_LT(gltest::channel(top, 0), 20);
    EXPECT_GT(gltest::channel(bottom, 0), 235);
    EXPECT_NEAR(128, gltest::channel(pixel(16, 16), 0), 12);
}

TEST_F(GLTest, ScrollViewsDrawTheirContentOnlyInsideTheViewAndNestInside) {
    // Without a GL context there is nothing to measure, so the test ends here without failing.
    if (!m_context) return;
    constexpr uint32_t kBlueInk = kBlue;
    engine::ScrollView* outer = engine::ScrollView::create(Size(20, 20));
    // Content of 32 x 32 in a view of 20 x 20: red beyond 20 would mean that clipping failed.
    outer->setPosition(Point(0, 0));
    outer->getContainer()->addChild(engine::LayerColor::create(Color4B(255, 0, 0, 255), 32, 32));
    // The inner view (x 12..32, y 12..18) reaches past the outer one on the right.
    engine::ScrollView* inner = engine::ScrollView::create(Size(20, 6));
    inner->setPosition(Point(12, 12));
    inner->getContainer()->addChild(engine::LayerColor::create(Color4B(0, 0, 255, 255), 32, 32));
    outer->getContainer()->addChild(inner, 1);
    // The inner clip has to be cut by the outer one: x 12..32 and y 12..18 inside 0..20 leave x
    // 12..20. Replacing the outer rectangle by the inner one would paint blue at x 24. The outer
    // clip must also be back in force once the inner view is done.
    outer->visit();
    EXPECT_TRUE(near(kRed, pixel(2, 2)));
    EXPECT_TRUE(near(kRed, pixel(18, 19)));
    EXPECT_TRUE(near(kBlueInk, pixel(16, 15)));  // inside both
    EXPECT_TRUE(near(kRed, pixel(8, 15)));       // left of the inner view
    EXPECT_TRUE(near(0, pixel(24, 15)));         // the inner view past the outer one
    EXPECT_TRUE(near(0, pixel(24, 4)));          // right of the outer view
    EXPECT_TRUE(near(0, pixel(10, 24)));         // above it
    EXPECT_FALSE(engine::isScissorEnabled());    // off again after the outermost view
    glClear(GL_COLOR_BUFFER_BIT);
    // With clipping off the same content reaches x 28, which shows that the empty pixels before
    // came from the clip and not from short content.
    outer->setClippingToBounds(false);
    outer->visit();
    EXPECT_TRUE(near(kRed, pixel(28, 4)));
}

TEST_F(GLTest, RenderTextureRowZeroIsTheBottomAndItsSpriteIsUpright) {
    engine::RenderTexture* rt = engine::RenderTexture::create(8, 8);
    ASSERT_NE(nullptr, rt);
    EXPECT_TRUE(rt->getTexture()->hasPremultipliedAlpha());
    Sprite* sprite = Sprite::createWithTexture(quadrantTexture());
    // Two pixels at scale 4, centred on (4, 4), cover the 8 x 8 target exactly.
    sprite->setScale(4);
    sprite->setPosition(4, 4);
    rt->beginWithClear(0, 0, 0, 0);
    sprite->visit();
    rt->end();

    // newImage hands over a reference that the caller has to release.
    engine::Image* image = rt->newImage();
    ASSERT_NE(nullptr, image);
    // The image is top row first: red top-left as drawn.
    const uint8_t* p = image->getData();
    EXPECT_EQ(255, p[0]);
    EXPECT_EQ(0, p[1]);
    image->release();

    // The texture itself: row 0 is the bottom of the rendering (blue there).
    const engine::V3F_C4B_T2F_Quad& q = rt->getSprite()->getQuad();
    // The top corner samples v = 1 because GL stores the bottom row first. With v = 0 there, the
    // picture would show upside down.
    EXPECT_FLOAT_EQ(1, q.tl.texCoords.v);  // flipped so that it shows upright
    rt->setPosition(16, 16);
    // 8 x 4 = 32 points around (16, 16) fill the surface, so each quadrant is 16 pixels wide and
    // the probes sit in the quadrant centres.
    rt->getSprite()->setScale(4);
    rt->visit();
    EXPECT_TRUE(near(kRed, pixel(8, 24)));
    EXPECT_TRUE(near(kGreen, pixel(24, 24)));
    EXPECT_TRUE(near(kBlue, pixel(8, 8)));
    EXPECT_TRUE(near(kWhite, pixel(24, 8)));

    testsupport::TempDir dir;
    ASSERT_TRUE(rt->saveToFile(dir.path() + "rt.png", engine::ImageFormat::PNG));
    ASSERT_TRUE(rt->saveToFile(dir.path() + "rt.jpg", engine::ImageFormat::JPEG));
    engine::Image png, jpg;
    ASSERT_TRUE(png.initWithImageFile(dir.path() + "rt.png"));
    ASSERT_TRUE(jpg.initWithImageFile(dir.path() + "rt.jpg"));
    EXPECT_EQ(8, png.getWidth());
    EXPECT_EQ(255, png.getData()[0]);  // red top-left
    EXPECT_EQ(0, png.getData()[2]);
    // JPEG is lossy, so red is only required to be strong, while the PNG must give the exact
    // bytes.
    EXPECT_GT(jpg.getData()[0], 200);
}

// Sides past the pictures' bound are refused before the zeros of the texture
// are allocated (a 20,000-point side asked 1.6 GB).
TEST_F(GLTest, RenderTextureSidesAreBoundLikePictures) {
    // The bound is 4096 for each side and includes 4096 itself. A refusal gives null and one log
    // line; a texture that is made logs nothing. In the last row the product of the sides does not
    // fit an int, so the sides have to be checked before any size is worked out from them.
    struct Row {
        int w, h;
        bool made;
    };
    for (const Row& row : {Row{4096, 1, true}, Row{1, 4096, true}, Row{4097, 1, false}, Row{1, 20000, false},
                           Row{2147483647, 2147483647, false}}) {
        // A new recorder for each row, so the line count belongs to that row alone.
        testsupport::LogRecorder log;
        engine::RenderTexture* rt = engine::RenderTexture::create(row.w, row.h);
        EXPECT_EQ(row.made, rt != nullptr) << row.w << " x " << row.h;
        EXPECT_EQ(row.made ? 0u : 1u, log.lines().size()) << row.w << " x " << row.h;
    }
}

TEST_F(GLTest, ProgressTimerDrawsABarStripAndARadialFan) {
    const std::vector<uint8_t> white(4, 255);
    Texture2D* solid = new Texture2D();
    ASSERT_TRUE(solid->initWithData(white.data(), engine::PixelFormat::RGBA8888, 1, 1, 1, 1));
    Sprite* sprite = Sprite::createWithTexture(solid);
    // The sprite keeps the texture, so the reference from new can go.
    solid->release();
    engine::ProgressTimer* bar = engine::ProgressTimer::create(sprite);
    bar->setType(engine::ProgressTimerType::Bar);
    // Midpoint x 0 with a change rate along x alone makes the bar grow from the left edge at full
    // height. The sprite is 1 x 1, so at scale 32 half of it is x 0..16.
    bar->setMidpoint(Point(0, 0));
    bar->setBarChangeRate(Point(1, 0));
    bar->setPercentage(50);
    bar->setScale(32);
    bar->setAnchorPoint(Point(0, 0));
    bar->visit();
    EXPECT_TRUE(near(kWhite, pixel(8, 16)));
    EXPECT_TRUE(near(0, pixel(24, 16)));  // the right half is not shown

    glClear(GL_COLOR_BUFFER_BIT);
    engine::ProgressTimer* radial = engine::ProgressTimer::create(sprite);
    radial->setType(engine::ProgressTimerType::Radial);
    radial->setMidpoint(Point(0.5f, 0.5f));
    radial->setPercentage(25);  // the quarter from 12 to 3 o'clock
    // The four points of a quarter are the centre, the middle of the top edge, the top right
    // corner and the middle of the right edge. The corner is needed: without it the shape would be
    // a triangle that cuts the corner off.
    EXPECT_EQ(4u, radial->shapeInUnitSquare().size());
    radial->setScale(32);
    radial->setAnchorPoint(Point(0, 0));
    radial->visit();
    EXPECT_TRUE(near(kWhite, pixel(24, 24)));
    EXPECT_TRUE(near(0, pixel(8, 24)));
    EXPECT_TRUE(near(0, pixel(24, 8)));
    EXPECT_TRUE(near(0, pixel(8, 8)));
    // At zero percent there is no outline at all, not a flat one, so nothing is left to draw.
    radial->setPercentage(0);
    EXPECT_TRUE(radial->shapeInUnitSquare().empty());
}

TEST_F(GLTest, TtfLabelPutsInkInsideItsContentSize) {
    engine::LabelTTF* label = engine::LabelTTF::create("Ab", "fonts/DFYuanW7-GB2312.ttf", 16);
    ASSERT_NE(nullptr, label);
    const Size size = label->getContentSize();
    // The upper limit keeps the label inside the surface; otherwise ink past its right edge could
    // not be seen by the count below.
    EXPECT_GT(size.width, 8);
    EXPECT_LT(size.width, 32);
    label->setAnchorPoint(Point(0, 0));
    label->setPosition(0, 0);
    label->visit();
    int inside = 0, outside = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // An alpha above 64 counts as ink, which leaves out the faint edge pixels of smoothed
            // glyphs.
            const bool ink = gltest::channel(pixel(x, y), 3) > 64;
            if (!ink) continue;
            if (x < size.width && y < size.height)
                ++inside;
            else
                ++outside;
        }
    EXPECT_GT(inside, 10);
    EXPECT_EQ(0, outside);

    // Every setter that changes the look rebuilds the texture.
    Texture2D* before = label->getTexture();
    // Holding the old texture keeps its address in use. If it were freed, the new texture could
    // land at the same address and the comparison would fail by chance.
    before->retain();
    label->setString("Abc");
    EXPECT_NE(before, label->getTexture());
    EXPECT_GT(label->getContentSize().width, size.width);
    label->setDimensions(Size(30, 30));
    EXPECT_EQ(Size(30, 30), label->getContentSize());
    label->enableStroke(engine::Color3B(0, 0, 0), 1);  // accepted
    EXPECT_TRUE(label->isStrokeEnabled());
    EXPECT_STREQ("Abc", label->getString());
    before->release();
}

TEST_F(GLTest, AnimateShowsSpriteFramesInTurn) {
    Texture2D* texture = quadrantTexture();
    engine::Array* frames = engine::Array::create();
    // Frame rectangles count from the top left of the texture: (0, 0) is the red pixel and (1, 0)
    // the green one.
    frames->addObject(engine::SpriteFrame::createWithTexture(texture, Rect(0, 0, 1, 1)));
    frames->addObject(engine::SpriteFrame::createWithTexture(texture, Rect(1, 0, 1, 1)));
    engine::Animation* animation = engine::Animation::createWithFrames(frames, 0.1f);
    Sprite* sprite = Sprite::createWithSpriteFrame(static_cast<engine::SpriteFrame*>(frames->objectAtIndex(0)));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(sprite);
    sprite->setScale(32);
    sprite->setPosition(16, 16);
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    director->startAnimation();
    sprite->runAction(engine::Animate::create(animation));
    // Enters the scene and starts the action without any time passing, so the first frame shows.
    director->step(0);
    EXPECT_TRUE(near(kRed, pixel(16, 16)));
    // 0.15 s lies in the second 0.1 s slot, clear of the boundaries at 0.1 and 0.2, where rounding
    // could decide.
    director->step(0.15f);
    EXPECT_TRUE(near(kGreen, pixel(16, 16)));
}

// Counts how often the foreground event arrives. It lives on the test's stack, so it must be taken
// off the notification centre before the test returns.
struct ForegroundListener : engine::Object {
    void heard(engine::Object*) { ++count; }
    int count = 0;
};

// Objects are made in the first context and must draw in the second. The texture here comes from a
// file, the label from text, the batch from vertex data and the render texture from an empty
// buffer, so each kind has its own way to be rebuilt. They are retained because the test uses them
// by hand, outside any scene.
TEST(GLContextLoss, SpriteLabelAndAtlasDrawAgainAfterRecreation) {
    auto context = gltest::createContext(16, 16);
    if (!context) return;
    engine::GLStateCache::invalidate();
    gltest::setPixelProjection(16, 16);
    testsupport::TempDir dir;
    const auto px = gltest::quadrantPixels();
    ASSERT_TRUE(engine::Image::writePNG(dir.path() + "q.png", px.data(), 2, 2, true));
    Sprite* sprite = Sprite::create(dir.path() + "q.png");
    ASSERT_NE(nullptr, sprite);
    sprite->retain();
    sprite->getTexture()->setAliasTexParameters();
    sprite->setScale(8);
    sprite->setPosition(8, 8);
    engine::RenderTexture* rt = engine::RenderTexture::create(4, 4);
    rt->retain();
    engine::LabelTTF* label = engine::LabelTTF::create("Hi", "", 8);
    label->retain();
    const Size labelSize = label->getContentSize();
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::createWithTexture(sprite->getTexture(), 4);
    batch->retain();
    // The bottom right pixel of the picture, white. At scale 4 around (2, 2) it covers the corner
    // 0..4.
    Sprite* batched = Sprite::createWithTexture(sprite->getTexture(), Rect(1, 1, 1, 1));
    batched->setScale(4);
    batched->setPosition(2, 2);
    batch->addChild(batched);
    ForegroundListener listener;
    engine::NotificationCenter::getInstance()->addObserver(
        &listener, static_cast<engine::SEL_CallFuncO>(&ForegroundListener::heard), "event_come_to_foreground", nullptr);

    // The old context is destroyed before the new one exists, so the GL names the objects still
    // hold mean nothing until the reload has run.
    context.reset();  // the context is lost
    context = gltest::createContext(16, 16);
    ASSERT_TRUE(context);
    engine::reloadGLAfterContextLoss();
    // Listeners hear of the return exactly once for each reload.
    EXPECT_EQ(1, listener.count);
    // The sampling parameters belong to the texture object and have to be applied again. With
    // default smoothing the quadrants would blend.
    EXPECT_EQ(GLenum(GL_NEAREST), sprite->getTexture()->getTexParameters().magFilter);

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    sprite->visit();
    // The sprite fills 16 x 16, so (4, 12) is its top left quadrant and (12, 4) its bottom right
    // one.
    EXPECT_TRUE(near(kRed, context->pixelAt(4, 12)));
    EXPECT_TRUE(near(kWhite, context->pixelAt(12, 4)));
    batch->visit();  // its atlas buffers were rebuilt
    EXPECT_TRUE(near(kWhite, context->pixelAt(2, 2)));
    EXPECT_TRUE(glIsTexture(label->getTexture()->getName()));
    EXPECT_EQ(labelSize, label->getTexture()->getContentSize());
    rt->clear(0, 1, 0, 1);  // the framebuffer was rebuilt
    engine::Image* image = rt->newImage();
    // Byte 1 of a pixel is green, the colour just cleared to.
    EXPECT_EQ(255, image->getData()[1]);
    image->release();

    engine::NotificationCenter::getInstance()->removeAllObservers(&listener);
    sprite->release();
    rt->release();
    label->release();
    batch->release();
    // The caches are emptied while the context still exists, because the textures and shaders they
    // hold belong to it and it goes at the end of this scope.
    engine::TextureCache::purge();
    engine::ShaderCache::purge();
}

}  // namespace
