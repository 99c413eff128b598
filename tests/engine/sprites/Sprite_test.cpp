/*
 * Tests sprites from the quad they build to the pixels they leave, alone, under a director and in
 * a batch. The fixture holds a 2 x 2 texture with a different colour in each texel, so any turn,
 * flip or wrong rectangle changes which colour lands in which quadrant. show() draws a sprite over
 * the frame and reads four points, and layout() compares them. The last two tests cover sprites
 * made before there is a context, and the sprites and labels that menu items and edit boxes build
 * for themselves.
 */
#include <gtest/gtest.h>

#include <array>
#include <fstream>

#include "support/GLTestSupport.h"
#include "engine/input/EditBox.h"
#include "engine/sprites/Image.h"
#include "engine/text/LabelTTF.h"
#include "engine/scene/Layer.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/NodeFactory.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/TextureAtlas.h"
#include "support/TestSupport.h"

namespace {

using engine::Rect;
using engine::Sprite;
using engine::SpriteFrame;
using engine::Texture2D;
using gltest::GLTest;
using gltest::near;

// Packed as red, green, blue, alpha from the top byte down, the order in which pixel() answers.
constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF;

class SpriteTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        if (!m_context) return;
        const auto px = gltest::quadrantPixels();
        // The fixture owns this reference and gives it back in TearDown(), before the base class
        // takes the rest down.
        m_quadrants = new Texture2D();
        ASSERT_TRUE(m_quadrants->initWithData(px.data(), engine::PixelFormat::RGBA8888, 2, 2, 2, 2));
        // Nearest sampling keeps the four texels apart; smoothing would mix them when 2 pixels are
        // stretched over 32.
        m_quadrants->setAliasTexParameters();
    }
    void TearDown() override {
        if (m_quadrants) m_quadrants->release();
        GLTest::TearDown();
    }
    // Shows the sprite over the whole 32 x 32 frame and answers the four
    // quadrants: top-left, top-right, bottom-left, bottom-right.
    std::array<uint32_t, 4> show(Sprite* sprite) {
        // The content size must not be zero, as it divides the frame size: a 2 x 2 sprite gets
        // scale 16, a 1 x 1 sprite 32. The sprite keeps the new scale and position afterwards.
        const engine::Size size = sprite->getContentSize();
        sprite->setScaleX(kSize / size.width);
        sprite->setScaleY(kSize / size.height);
        sprite->setPosition(kSize / 2.0f, kSize / 2.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        sprite->visit();
        // Window y grows upwards, so the upper quadrants are read at y = 24.
        return {pixel(8, 24), pixel(24, 24), pixel(8, 8), pixel(24, 8)};
    }
    // Stops at the first quadrant that differs and adds its index, in the order show() answers: 2
    // means bottom-left.
    static ::testing::AssertionResult layout(const std::array<uint32_t, 4>& got, std::array<uint32_t, 4> want) {
        for (int i = 0; i < 4; ++i) {
            auto r = near(want[i], got[i]);
            if (!r) return r << " in quadrant " << i;
        }
        return ::testing::AssertionSuccess();
    }
    Texture2D* m_quadrants = nullptr;
};

TEST_F(SpriteTest, QuadIsTopLeftBottomLeftTopRightBottomRight) {
    Sprite* sprite = Sprite::createWithTexture(m_quadrants);
    ASSERT_NE(nullptr, sprite);
    const engine::V3F_C4B_T2F_Quad& q = sprite->getQuad();
    const engine::Vertex3F corners[4] = {q.tl.vertices, q.bl.vertices, q.tr.vertices, q.br.vertices};
    // In the order of the quad's corners, in the sprite's own space with y upwards: the top edge
    // of the 2 x 2 sprite is at y = 2.
    const float expected[4][2] = {{0, 2}, {0, 0}, {2, 2}, {2, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(expected[i][0], corners[i].x) << i;
        EXPECT_FLOAT_EQ(expected[i][1], corners[i].y) << i;
    }
    EXPECT_FLOAT_EQ(0, q.tl.texCoords.v);  // V grows downwards
    EXPECT_FLOAT_EQ(1, q.bl.texCoords.v);
    EXPECT_EQ(engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"),
              sprite->getShaderProgram());
}

TEST_F(SpriteTest, ShowsItsTextureUprightRotatedAndFlipped) {
    Sprite* upright = Sprite::createWithTexture(m_quadrants);
    EXPECT_TRUE(layout(show(upright), {kRed, kGreen, kBlue, kWhite}));

    // Stored turned 90° clockwise: shown turned back.
    Sprite* rotated = new Sprite();
    ASSERT_TRUE(rotated->initWithTexture(m_quadrants, Rect(0, 0, 2, 2), true));
    // Turning back moves the stored top-right texel, green, to the top-left, and the stored
    // top-left, red, to the bottom-left.
    EXPECT_TRUE(layout(show(rotated), {kGreen, kWhite, kRed, kBlue}));
    rotated->release();

    struct Case {
        bool flipX, flipY;
        std::array<uint32_t, 4> expected;
    } cases[] = {
        {true, false, {kGreen, kRed, kWhite, kBlue}},
        {false, true, {kBlue, kWhite, kRed, kGreen}},
        {true, true, {kWhite, kBlue, kGreen, kRed}},
        {false, false, {kRed, kGreen, kBlue, kWhite}},
    };
    // One sprite goes through the cases in turn, so the last one also proves that both flips can
    // be undone.
    Sprite* flipped = Sprite::createWithTexture(m_quadrants);
    for (const Case& c : cases) {
        flipped->setFlipX(c.flipX);
        flipped->setFlipY(c.flipY);
        EXPECT_TRUE(layout(show(flipped), c.expected)) << c.flipX << c.flipY;
    }
}

TEST_F(SpriteTest, FrameOfAFourQuadrantTextureShowsOneQuadrant) {
    // Texture rectangles count rows from the top, so (1, 0) is the green texel at the top-right.
    SpriteFrame* green = SpriteFrame::createWithTexture(m_quadrants, Rect(1, 0, 1, 1));
    Sprite* sprite = Sprite::createWithSpriteFrame(green);
    ASSERT_NE(nullptr, sprite);
    EXPECT_EQ(engine::Size(1, 1), sprite->getContentSize());
    EXPECT_TRUE(layout(show(sprite), {kGreen, kGreen, kGreen, kGreen}));
    EXPECT_TRUE(sprite->isFrameDisplayed(green));

    // A trimmed frame: the 1 x 1 blue part sits in the bottom-left of a 2 x 2 picture.
    SpriteFrame* trimmed = SpriteFrame::createWithTexture(m_quadrants, Rect(0, 1, 1, 1), false,
                                                          engine::Point(-0.5f, -0.5f), engine::Size(2, 2));
    sprite->setDisplayFrame(trimmed);
    EXPECT_EQ(engine::Size(2, 2), sprite->getContentSize());
    EXPECT_TRUE(layout(show(sprite), {0, 0, kBlue, 0}));
}

TEST_F(SpriteTest, OpacityAndBlendOnAPremultipliedTexelOverWhite) {
    const uint8_t halfRed[4] = {255, 0, 0, 128};
    engine::Image image;
    ASSERT_TRUE(image.initWithRawData(halfRed, 1, 1, false));
    // Turns (255, 0, 0, 128) into (128, 0, 0, 128) in place. The bytes then go into a second image
    // declared as premultiplied, and the texture takes that over.
    engine::Image::premultiply(image.pixels().data(), 1);
    engine::Image premultipliedImage;
    ASSERT_TRUE(premultipliedImage.initWithRawData(image.getData(), 1, 1, true));
    Texture2D* premultiplied = new Texture2D();
    ASSERT_TRUE(premultiplied->initWithImage(&premultipliedImage, engine::PixelFormat::RGBA8888));
    Texture2D* straight = new Texture2D();
    ASSERT_TRUE(straight->initWithData(halfRed, engine::PixelFormat::RGBA8888, 1, 1, 1, 1));

    struct Case {
        Texture2D* texture;
        uint8_t opacity;
        engine::BlendFunc blend;
        uint32_t expected;
    } cases[] = {
        {premultiplied, 255, engine::kBlendFuncAlphaPremultiplied, 0xFF7F7FFF},
        {premultiplied, 128, engine::kBlendFuncAlphaPremultiplied, 0xFFBFBFFF},
        // Straight alpha also blends the framebuffer's alpha by the source alpha.
        {straight, 255, engine::kBlendFuncAlphaNonPremultiplied, 0xFF7F7FBF},
        {straight, 128, engine::kBlendFuncAlphaNonPremultiplied, 0xFFBFBFCF},
    };
    for (const Case& c : cases) {
        Sprite* sprite = Sprite::createWithTexture(c.texture);
        EXPECT_EQ(c.blend.src, sprite->getBlendFunc().src);
        EXPECT_EQ(c.blend.dst, sprite->getBlendFunc().dst);
        EXPECT_EQ(c.texture == premultiplied, sprite->isOpacityModifyRGB());
        sprite->setOpacity(c.opacity);
        // show() clears with whatever colour is set, so this gives the sprite its white
        // background.
        glClearColor(1, 1, 1, 1);
        EXPECT_TRUE(near(c.expected, show(sprite)[0])) << int(c.opacity);
    }
    // The colour is written into every vertex, premultiplied by the opacity.
    Sprite* tinted = Sprite::createWithTexture(premultiplied);
    tinted->setColor(engine::Color3B(200, 100, 0));
    tinted->setOpacity(128);
    const engine::Color4B c = tinted->getQuad().br.colors;
    // Integer division rounds down: 200 * 128 / 255 is 100 and 100 * 128 / 255 is 50.
    EXPECT_EQ(200 * 128 / 255, c.r);
    EXPECT_EQ(100 * 128 / 255, c.g);
    EXPECT_EQ(128, c.a);
    premultiplied->release();
    straight->release();
}

TEST_F(SpriteTest, FailingInitialisersAnswerNull) {
    testsupport::LogRecorder logs;
    testsupport::AssertRecorder asserts;
    EXPECT_EQ(nullptr, Sprite::create("/nonexistent/picture.png"));
    EXPECT_EQ(nullptr, Sprite::createWithTexture(nullptr));
    EXPECT_EQ(nullptr, Sprite::createWithSpriteFrameName("no-such-frame"));
    // A sprite without a texture is valid, unlike the failed ones above; visiting it just draws
    // nothing.
    Sprite* empty = Sprite::create();
    ASSERT_NE(nullptr, empty);
    engine::Director::getInstance()->resetDrawCount();
    empty->visit();  // no texture: nothing drawn
    EXPECT_EQ(0u, engine::Director::getInstance()->getDrawCount());
}

TEST_F(SpriteTest, DirectorClearsVisitsAndCountsDrawsPerFrame) {
    engine::Director* director = engine::Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    Sprite* a = Sprite::createWithTexture(m_quadrants);
    // Scaled to 16 x 16 around (8, 8), the sprite covers the lower-left quarter of the frame: (12,
    // 4) falls in its white quadrant and (28, 28) outside it.
    a->setScale(8);
    a->setPosition(8, 8);
    scene->addChild(a);
    director->runWithScene(scene);
    director->startAnimation();
    glClearColor(0, 0, 1, 1);
    director->step(0);
    EXPECT_EQ(1u, director->getDrawCount());
    EXPECT_TRUE(near(kWhite, pixel(12, 4)));
    EXPECT_TRUE(near(kBlue, pixel(28, 28)));  // cleared to the clear colour
    Sprite* b = Sprite::createWithTexture(m_quadrants);
    scene->addChild(b);
    director->step(0);
    // One draw for each sprite in this frame alone; a count carried over from the first step would
    // give 3. The new sprite sits at the origin, clear of the probed pixels.
    EXPECT_EQ(2u, director->getDrawCount());
    // The default 3-D projection maps z = 0 like the 2-D one.
    director->setProjection(engine::Projection::Default);
    director->step(0);
    EXPECT_TRUE(near(kWhite, pixel(12, 4)));
    EXPECT_TRUE(near(kRed, pixel(4, 12)));
    EXPECT_TRUE(near(kBlue, pixel(28, 28)));
}

TEST_F(SpriteTest, BatchNodeDrawsAllSpritesInOneCall) {
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::createWithTexture(m_quadrants, 0);
    ASSERT_NE(nullptr, batch);
    // Asking for a capacity of 0 gives the default of 29.
    EXPECT_EQ(29u, batch->getTextureAtlas()->getCapacity());
    Sprite* sprites[3];
    for (int i = 0; i < 3; ++i) {
        // The index picks the texel: 0 is red at (0, 0), 1 green at (1, 0), 2 blue at (0, 1).
        // Scaled by 8 and set 10 apart, the sprites do not overlap.
        sprites[i] = Sprite::createWithTexture(m_quadrants, Rect(float(i % 2), float(i / 2), 1, 1));
        sprites[i]->setScale(8);
        sprites[i]->setPosition(4.0f + 10 * i, 16);
        batch->addChild(sprites[i]);
    }
    Sprite* child = Sprite::createWithTexture(m_quadrants, Rect(1, 1, 1, 1));
    // The parent covers y 12 to 20 at scale 8, so y = -1 in its space lies at 12 - 8 = 4 on
    // screen, and x = 0.5 at 4.
    child->setPosition(0.5f, -1.0f);  // in its parent's space: one parent-size below
    sprites[0]->addChild(child);
    EXPECT_EQ(4u, batch->getDescendants()->count());
    {
        // A plain node is refused with one assert. That it never joined shows below, where 4
        // descendants less the sprite and its child make 2.
        testsupport::AssertRecorder asserts;
        batch->addChild(engine::Node::create());
        EXPECT_EQ(1u, asserts.entries().size());
    }
    engine::Director::getInstance()->resetDrawCount();
    batch->visit();
    EXPECT_EQ(1u, engine::Director::getInstance()->getDrawCount());
    EXPECT_TRUE(near(kRed, pixel(4, 16)));
    EXPECT_TRUE(near(kGreen, pixel(14, 16)));
    EXPECT_TRUE(near(kBlue, pixel(24, 16)));
    EXPECT_TRUE(near(kWhite, pixel(4, 4)));  // the child
    // Removing a sprite takes its children out of the descendants too.
    batch->removeChild(sprites[0], true);
    EXPECT_EQ(2u, batch->getDescendants()->count());
    // visit() does not clear, so without this the removed sprite's old pixels would still be
    // there.
    glClear(GL_COLOR_BUFFER_BIT);
    batch->visit();
    EXPECT_TRUE(near(0, pixel(4, 16)));
    EXPECT_TRUE(near(kBlue, pixel(24, 16)));
}

}  // namespace

namespace {

// A sprite and its shader program may be made before any context is current; compiling waits for
// the first draw. The test makes its own context instead of using the fixture, as the order is the
// point.
TEST(SpriteWithoutContext, ProgramsMadeBeforeAContextBuildOnFirstDraw) {
    ASSERT_FALSE(engine::hasCurrentGLContext());
    testsupport::LogRecorder logs;  // no compile errors without a context
    const std::vector<uint8_t> white(4, 255);
    engine::Texture2D* texture = new engine::Texture2D();
    texture->initWithData(white.data(), engine::PixelFormat::RGBA8888, 1, 1, 1, 1);
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    ASSERT_NE(nullptr, sprite);
    EXPECT_FALSE(sprite->getShaderProgram()->isBuilt());
    EXPECT_FALSE(logs.contains("failed to compile"));

    auto context = gltest::createContext(8, 8);
    if (!context) return;
    // The cached GL state was built up without this context, so it must be forgotten before
    // anything is drawn.
    engine::GLStateCache::invalidate();
    engine::Texture2D::reloadAllTextures();  // the texture had no context either
    gltest::setPixelProjection(8, 8);
    sprite->setScale(8);
    sprite->setPosition(4, 4);
    sprite->visit();
    EXPECT_TRUE(sprite->getShaderProgram()->isBuilt());
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, context->pixelAt(4, 4)));
    texture->release();
    // The program cache and the pooled sprite go while the context is still current; it ends with
    // the scope.
    engine::ShaderCache::purge();
    engine::AutoreleasePool::current().drain();
}

TEST_F(SpriteTest, MenuItemsGetSpritesAndTextLabelsOnceAContextIsCurrent) {
    if (!m_context) return;
    testsupport::TempDir dir;
    const std::string file = dir.path() + "button.png";
    std::vector<uint8_t> px(6 * 4 * 4, 255);
    ASSERT_TRUE(engine::Image::writePNG(file, px.data(), 6, 4, true));
    engine::MenuItemImage* image = engine::MenuItemImage::create(file.c_str(), file.c_str());
    ASSERT_NE(nullptr, image);
    EXPECT_NE(nullptr, dynamic_cast<Sprite*>(image->getNormalImage()));
    EXPECT_EQ(engine::Size(6, 4), image->getContentSize());
    // A missing normal picture makes the whole item fail, not just its sprite.
    EXPECT_EQ(nullptr, engine::MenuItemImage::create((dir.path() + "none.png").c_str(), nullptr));

    engine::MenuItemFont* font = engine::MenuItemFont::create("Go");
    ASSERT_NE(nullptr, font);
    EXPECT_NE(nullptr, dynamic_cast<engine::LabelTTF*>(font->getLabel()));
    EXPECT_GT(font->getContentSize().width, 0);
    // An installed hook still wins.
    engine::setLabelFactory(
        [](const char* text, const char*, float) -> engine::Node* { return engine::TextNode::create(text); });
    EXPECT_NE(nullptr, dynamic_cast<engine::TextNode*>(engine::MenuItemFont::create("Go")->getLabel()));
    // The hook is global. Left in place, it would also supply the edit box's labels below, which
    // are expected to be LabelTTF.
    engine::setLabelFactory(nullptr);

    // An edit box's text and placeholder labels take its font.
    engine::EditBox* box = engine::EditBox::create(engine::Size(120, 40), nullptr);
    ASSERT_NE(nullptr, box);
    box->setFont("", 30);
    for (engine::Node* n : {box->getImpl()->getLabel(), box->getImpl()->getPlaceholderLabel()}) {
        auto* label = dynamic_cast<engine::LabelTTF*>(n);
        ASSERT_NE(nullptr, label);
        EXPECT_FLOAT_EQ(30, label->getFontSize());
        EXPECT_EQ("", label->getFontName());
    }
    box->setFont(nullptr, 0);  // a size of 0 keeps the labels' size
    EXPECT_FLOAT_EQ(30, dynamic_cast<engine::LabelTTF*>(box->getImpl()->getLabel())->getFontSize());
    // A text wider than the box leaves its last 10 units clear.
    box->setText("a text far too long for a box of 120");
    // 120 less the 10 units kept clear makes 110. The label is cut to that width only when its
    // text is too long; "ab" below stays narrower.
    EXPECT_FLOAT_EQ(110, box->getImpl()->getLabel()->getContentSize().width);
    box->setText("ab");
    EXPECT_LT(box->getImpl()->getLabel()->getContentSize().width, 110);
}

}  // namespace
