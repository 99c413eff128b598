// The clipping node drawn for real: inside, inverted, nested, by alpha
// threshold, past the nesting limit and on a surface without stencil; and the
// progress timer's colour and opacity reaching its sprite.
#include <regex>
#include <string>

#include "DrawTestSupport.h"
#include "engine/sprites/Sprite.h"
#include "draw/qkClippingNode.h"
#include "support/TestSupport.h"

using drawtest::DrawTest;
using qk::qkClippingNode;

namespace {

constexpr uint32_t kRed = 0xFF0000FF, kNone = 0;

// A sprite of one colour covering the box (x, y, w, h) of the frame.
engine::Sprite* box(float x, float y, float w, float h, uint8_t alpha = 255) {
    engine::Sprite* sprite =
        engine::Sprite::createWithTexture(drawtest::flatTexture(int(w), int(h), 255, 255, 255, alpha));
    sprite->setAnchorPoint(engine::Point(0, 0));
    sprite->setPosition(engine::Point(x, y));
    return sprite;
}

// A red sprite over the whole frame.
engine::Sprite* redFrame() {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(drawtest::flatTexture(32, 32, 255, 0, 0, 255));
    sprite->setAnchorPoint(engine::Point(0, 0));
    return sprite;
}

class ClippingTest : public DrawTest {
protected:
    void SetUp() override {
        qkClippingNode::resetStencilBits();
        DrawTest::SetUp();
    }
    void TearDown() override {
        EXPECT_EQ(qkClippingNode::currentStencilLayer(), -1);
        qkClippingNode::resetStencilBits();
        DrawTest::TearDown();
    }
    qkClippingNode* clipping(engine::Node* stencil) {
        qkClippingNode* clip = qkClippingNode::create(stencil);
        clip->addChild(redFrame());
        return clip;
    }
    bool red(int x, int y) { return gltest::near(kRed, pixel(x, y)); }
};

TEST_F(ClippingTest, ChildrenShowOnlyInsideTheStencilOrOnlyOutsideWhenInverted) {
    qkClippingNode* clip = clipping(box(8, 8, 8, 8));
    clip->visit();
    EXPECT_TRUE(red(9, 9));
    EXPECT_TRUE(red(15, 15));
    EXPECT_FALSE(red(7, 12));
    EXPECT_FALSE(red(16, 12));
    EXPECT_FALSE(red(20, 20));
    EXPECT_EQ(pixel(12, 12) & 0xFFFFFF00, 0xFF000000u);  // the stencil itself draws no colour
    glClear(GL_COLOR_BUFFER_BIT);
    clip->setInverted(true);
    clip->visit();
    EXPECT_FALSE(red(12, 12));
    EXPECT_TRUE(red(7, 12));
    EXPECT_TRUE(red(20, 20));
}

TEST_F(ClippingTest, WithoutStencilNothingShowsUnlessInverted) {
    qkClippingNode* clip = clipping(nullptr);
    clip->visit();
    EXPECT_EQ(pixel(12, 12), kNone);
    clip->setInverted(true);
    clip->visit();
    EXPECT_TRUE(red(12, 12));
    glClear(GL_COLOR_BUFFER_BIT);
    engine::Sprite* hidden = box(0, 0, 32, 32);
    hidden->setVisible(false);
    qkClippingNode* invisible = clipping(hidden);
    invisible->visit();
    EXPECT_EQ(pixel(12, 12), kNone);
}

TEST_F(ClippingTest, NestedClippingNodesIntersect) {
    qkClippingNode* outer = qkClippingNode::create(box(4, 4, 16, 24));
    qkClippingNode* inner = clipping(box(12, 4, 16, 24));
    outer->addChild(inner);
    outer->visit();
    EXPECT_TRUE(red(13, 10));
    EXPECT_TRUE(red(19, 10));
    EXPECT_FALSE(red(8, 10));   // the outer box only
    EXPECT_FALSE(red(24, 10));  // the inner box only
    // A sibling drawn after the nested pair clips by its own box alone.
    glClear(GL_COLOR_BUFFER_BIT);
    qkClippingNode* alone = clipping(box(0, 0, 8, 8));
    alone->visit();
    EXPECT_TRUE(red(4, 4));
    EXPECT_FALSE(red(12, 4));
}

// A stencil picture opaque on its right half and transparent on its left.
TEST_F(ClippingTest, AlphaThresholdClipsToTheVisibleShapeAndRestoresPrograms) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) rgba.insert(rgba.end(), {255, 255, 255, uint8_t(x < 8 ? 0 : 255)});
    engine::Sprite* stencil = engine::Sprite::createWithTexture(drawtest::makeTexture(16, 16, rgba));
    stencil->setAnchorPoint(engine::Point(0, 0));
    stencil->setPosition(engine::Point(8, 8));
    engine::Sprite* stencilChild = box(0, 0, 2, 2);
    stencil->addChild(stencilChild);
    engine::GLProgram* own = stencil->getShaderProgram();
    qkClippingNode* clip = clipping(stencil);
    clip->visit();  // threshold 1: the whole quad counts
    EXPECT_TRUE(red(10, 12));
    EXPECT_TRUE(red(20, 12));
    glClear(GL_COLOR_BUFFER_BIT);
    clip->setAlphaThreshold(0.5f);
    clip->visit();
    EXPECT_FALSE(red(10, 12));
    EXPECT_TRUE(red(20, 12));
    EXPECT_FALSE(red(4, 12));
    EXPECT_EQ(stencil->getShaderProgram(), own);
    EXPECT_EQ(stencilChild->getShaderProgram(), own);
}

TEST_F(ClippingTest, NestingPastTheStencilBitsWarnsOnceAndStaysBalanced) {
    testsupport::LogRecorder log;
    const int bits = m_context->stencilBits();
    ASSERT_GT(bits, 0);
    qkClippingNode* top = qkClippingNode::create(box(0, 0, 32, 32));
    qkClippingNode* deepest = top;
    for (int i = 1; i <= bits; ++i) {
        qkClippingNode* next = qkClippingNode::create(box(0, 0, 32, 32));
        deepest->addChild(next);
        deepest = next;
    }
    deepest->addChild(redFrame());
    top->visit();
    top->visit();
    EXPECT_TRUE(red(16, 16));
    int warnings = 0;
    const std::string expected = "Nesting more than " + std::to_string(bits) +
                                 " stencils is not supported. Everything will be drawn without stencil for this node "
                                 "and its childs.";
    for (const std::string& line : log.lines())
        if (line == expected) ++warnings;
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(qkClippingNode::currentStencilLayer(), -1);
}

// A GL error found once the stencil test is on is logged in the engine's
// form, with this source, the function and the line; drawing goes on.
TEST_F(ClippingTest, GLErrorAfterEnablingTheStencilIsLogged) {
    testsupport::LogRecorder log;
    qkClippingNode* clip = clipping(box(8, 8, 8, 8));
    glEnable(0x1234);  // not a capability: GL_INVALID_ENUM waits to be read
    clip->visit();
    EXPECT_TRUE(red(12, 12));
    int found = 0;
    for (const std::string& line : log.lines())
        if (line.rfind("OpenGL error 0x0500 in ", 0) == 0) {
            ++found;
            const std::regex form(R"(OpenGL error 0x0500 in \S*qkClippingNode\.cpp visit \d+\n)");
            EXPECT_TRUE(std::regex_match(line, form)) << line;
        }
    EXPECT_EQ(found, 1);
}

TEST_F(ClippingTest, LifeCycleReachesTheStencil) {
    engine::Node* stencil = engine::Node::create();
    qkClippingNode* clip = qkClippingNode::create(stencil);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 1.0f);
    EXPECT_FALSE(clip->isInverted());
    clip->onEnter();
    EXPECT_TRUE(stencil->isRunning());
    clip->onExit();
    EXPECT_FALSE(stencil->isRunning());
    engine::Node* other = engine::Node::create();
    clip->setStencil(other);
    EXPECT_EQ(clip->getStencil(), other);
    EXPECT_EQ(other->retainCount(), 2u);
}

// A surface without stencil bits: one warning, and clipping nodes draw
// their children unclipped.
TEST(ClippingWithoutStencil, WarnsOnceAndDrawsEverything) {
    qkClippingNode::resetStencilBits();
    auto context = gltest::createContext(32, 32, false);
    if (!context) return;
    ASSERT_EQ(context->stencilBits(), 0);
    engine::GLStateCache::invalidate();
    gltest::setPixelProjection(32, 32);
    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    {
        testsupport::LogRecorder log;
        qkClippingNode* clip = qkClippingNode::create(box(8, 8, 8, 8));
        qkClippingNode::create(box(0, 0, 4, 4));
        clip->addChild(redFrame());
        clip->visit();
        EXPECT_TRUE(gltest::near(kRed, context->pixelAt(24, 24)));
        int warnings = 0;
        for (const std::string& line : log.lines())
            if (line == "Stencil buffer is not enabled.") ++warnings;
        EXPECT_EQ(warnings, 1);
    }
    qkClippingNode::resetStencilBits();
    engine::Director::getInstance()->purge();
    engine::ShaderCache::purge();
    engine::resetDrawPrimitives();
    engine::AutoreleasePool::current().drain();
}

// ---- progress timer ----

using ProgressTimerTest = DrawTest;

TEST_F(ProgressTimerTest, ColourAndCascadedOpacityReachTheSprite) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(drawtest::flatTexture(16, 16, 255, 255, 255, 255));
    qk::qkProgressTimer* timer = qk::qkProgressTimer::create(sprite);
    ASSERT_NE(timer, nullptr);
    timer->setColor(engine::Color3B(255, 0, 0));
    EXPECT_EQ(sprite->getDisplayedColor(), engine::Color3B(255, 0, 0));
    engine::NodeRGBA* parent = engine::NodeRGBA::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(timer);
    parent->setOpacity(128);
    EXPECT_EQ(timer->getDisplayedOpacity(), 128);
    EXPECT_EQ(sprite->getDisplayedOpacity(), 128);
    // Drawn as a full bar at (16, 16): red at half opacity, blended by its
    // alpha (the data texture is not premultiplied).
    timer->setType(engine::ProgressTimerType::Bar);
    timer->setMidpoint(engine::Point(0, 0));
    timer->setBarChangeRate(engine::Point(1, 0));
    timer->setPercentage(100);
    timer->setPosition(engine::Point(16, 16));
    timer->visit();
    EXPECT_TRUE(gltest::near(0x80000040, pixel(16, 16)));
    parent->setColor(engine::Color3B(0, 255, 0));  // colour does not cascade here
    EXPECT_EQ(sprite->getDisplayedColor(), engine::Color3B(255, 0, 0));
}

}  // namespace
