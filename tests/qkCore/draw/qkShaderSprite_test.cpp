// The shader sprite: its transform paths as drawn and as seen by the engine,
// sub-rectangle display, render-to-texture, culling, blending and the
// pixel-format table.
#include <cmath>
#include <cstdio>
#include <regex>
#include <filesystem>
#include <string>

#include "DrawTestSupport.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "engine/services/ResourcePath.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "draw/qkShaderSprite.h"
#include "support/TestSupport.h"

using drawtest::DrawTest;
using qk::qkShaderSprite;

namespace {

constexpr uint32_t kRed = 0xFF0000FF, kGreen = 0x00FF00FF, kBlue = 0x0000FFFF, kWhite = 0xFFFFFFFF, kNone = 0;

// An n x n picture in four quadrants: red top-left, green top-right, blue
// bottom-left, white bottom-right.
std::vector<uint8_t> quadrants(int n) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const bool right = x >= n / 2, bottom = y >= n / 2;
            if (!bottom)
                rgba.insert(rgba.end(), right ? std::initializer_list<uint8_t>{0, 255, 0, 255}
                                              : std::initializer_list<uint8_t>{255, 0, 0, 255});
            else
                rgba.insert(rgba.end(), right ? std::initializer_list<uint8_t>{255, 255, 255, 255}
                                              : std::initializer_list<uint8_t>{0, 0, 255, 255});
        }
    return rgba;
}

class SpriteTest : public DrawTest {
protected:
    void TearDown() override {
        qkShaderSprite::purgePixelFormatTable();
        DrawTest::TearDown();
    }
    // A 16 x 16 quadrant sprite centred at (16, 16).
    qkShaderSprite* centredSprite() {
        qkShaderSprite* sprite = qkShaderSprite::createWithTexture(drawtest::makeTexture(16, 16, quadrants(16)));
        sprite->setPosition(engine::Point(16, 16));
        return sprite;
    }
    // The colours at the centres of the four 8 x 8 quarters around (16, 16):
    // top-left, top-right, bottom-left, bottom-right.
    void expectQuarters(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
        EXPECT_TRUE(gltest::near(tl, pixel(12, 20))) << "top-left";
        EXPECT_TRUE(gltest::near(tr, pixel(20, 20))) << "top-right";
        EXPECT_TRUE(gltest::near(bl, pixel(12, 12))) << "bottom-left";
        EXPECT_TRUE(gltest::near(br, pixel(20, 12))) << "bottom-right";
    }
};

TEST_F(SpriteTest, DrawsUprightAndTurnsClockwise) {
    qkShaderSprite* sprite = centredSprite();
    sprite->visit();
    expectQuarters(kRed, kGreen, kBlue, kWhite);
    glClear(GL_COLOR_BUFFER_BIT);
    sprite->setRotation(90);
    sprite->visit();
    expectQuarters(kBlue, kRed, kWhite, kGreen);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 90.0f);
}

// The engine sees the same transform that is drawn: bounding box, points
// converted both ways and the children's positions.
TEST_F(SpriteTest, EngineGeometryAgreesWithTheDrawnTurn) {
    qkShaderSprite* sprite = centredSprite();
    sprite->setScaleX(0.5f);  // 8 wide, 16 high before the turn
    sprite->setRotation(90);
    const engine::Rect box = sprite->boundingBox();
    EXPECT_NEAR(box.origin.x, 8, 1e-3);
    EXPECT_NEAR(box.size.width, 16, 1e-3);
    EXPECT_NEAR(box.origin.y, 12, 1e-3);
    EXPECT_NEAR(box.size.height, 8, 1e-3);
    // The node's origin (its bottom-left corner) lands top-left after the turn.
    const engine::Point corner = sprite->convertToWorldSpace(engine::Point(0, 0));
    EXPECT_NEAR(corner.x, 8, 1e-3);
    EXPECT_NEAR(corner.y, 20, 1e-3);
    const engine::Point back = sprite->convertToNodeSpace(corner);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // A child at the parent's origin is drawn there.
    qkShaderSprite* child = qkShaderSprite::createWithTexture(drawtest::flatTexture(2, 2, 255, 255, 0, 255));
    child->setPosition(engine::Point(0, 0));
    sprite->addChild(child);
    // The child's corner (-1, -1) in the parent: x = 8 + y, y = 20 - x / 2.
    const engine::Mat4 world = child->getNodeToWorldTransform();
    EXPECT_NEAR(world.m[12], 7, 1e-3);
    EXPECT_NEAR(world.m[13], 20.5f, 1e-3);
    child->setScale(2);  // covers x 6..10, y 19..21 on screen
    sprite->visit();
    EXPECT_TRUE(gltest::near(0xFFFF00FF, pixel(8, 20)));
    EXPECT_TRUE(gltest::near(0xFFFF00FF, pixel(7, 19)));
    EXPECT_TRUE(gltest::near(kBlue, pixel(10, 18)));  // the picture's left column is now on top
}

TEST_F(SpriteTest, FullPathKeepsTheTurnDirectionAndHonoursIgnoreAnchor) {
    qkShaderSprite* quick = centredSprite();
    quick->setRotation(30);
    qkShaderSprite* full = centredSprite();
    full->setRotation3D({0, 1, 30});
    const engine::Mat4& a = quick->getNodeToParentTransform();
    const engine::Mat4& b = full->getNodeToParentTransform();
    EXPECT_NEAR(a.m[1], -0.5f, 1e-4);  // x axis turned clockwise
    EXPECT_NEAR(b.m[1], a.m[1], 0.02f);
    EXPECT_NEAR(b.m[0], a.m[0], 0.02f);
    // In both paths the anchor lands on the position...
    for (qkShaderSprite* s : {quick, full}) {
        float x, y, z;
        s->getNodeToParentTransform().transformPoint(8, 8, 0, x, y, z);
        EXPECT_NEAR(x, 16, 1e-3);
        EXPECT_NEAR(y, 16, 1e-3);
        // ...or on position + anchor when the anchor is ignored.
        s->ignoreAnchorPointForPosition(true);
        s->setPosition(engine::Point(16, 16));
        s->getNodeToParentTransform().transformPoint(8, 8, 0, x, y, z);
        EXPECT_NEAR(x, 24, 1e-3);
        EXPECT_NEAR(y, 24, 1e-3);
    }
}

TEST_F(SpriteTest, RotationPartsAndTheirAssertions) {
    testsupport::AssertRecorder asserts;
    qkShaderSprite* sprite = qkShaderSprite::create();
    sprite->setRotation(45);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 45.0f);
    EXPECT_TRUE(asserts.entries().empty());
    sprite->setRotationSkewX(10);
    EXPECT_FLOAT_EQ(sprite->getRotation(), 10.0f);
    EXPECT_EQ(asserts.entries().size(), 1u);
    EXPECT_FLOAT_EQ(sprite->getRotationY(), 45.0f);
    sprite->getRotation3D();
    EXPECT_TRUE(asserts.saw("_rotationZ_X != _rotationZ_Y"));
    sprite->setRotation3D({20, 30, 40});
    const qk::qkVertex3F r = sprite->getRotation3D();
    EXPECT_EQ(r.x, 20);
    EXPECT_EQ(r.y, 30);
    EXPECT_EQ(r.z, 40);
    // The engine node's own rotation value now holds the turn about x.
    EXPECT_FLOAT_EQ(sprite->engine::Node::getRotationX(), 20.0f);
}

TEST_F(SpriteTest, CullFaceHidesTheBackAfterAHalfTurnAndIsRestored) {
    qkShaderSprite* sprite = centredSprite();
    sprite->setRotation3D({0, 180, 0});
    sprite->visit();
    expectQuarters(kGreen, kRed, kWhite, kBlue);  // seen from behind: mirrored
    glClear(GL_COLOR_BUFFER_BIT);
    sprite->setCullFaceEnable(true);
    sprite->visit();
    expectQuarters(kNone, kNone, kNone, kNone);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    // Turned back to the front it shows again.
    sprite->setRotation3D({0, 0, 0});
    sprite->visit();
    expectQuarters(kRed, kGreen, kBlue, kWhite);
}

// With its depth flag a sprite hides behind one drawn nearer before it; the
// depth test is off again afterwards.
TEST_F(SpriteTest, DepthFlagHidesWhatLiesBehind) {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    qkShaderSprite* near = qkShaderSprite::createWithTexture(drawtest::flatTexture(8, 8, 255, 0, 0, 255));
    near->setPosition3D(12, 16, 10);
    qkShaderSprite* far = qkShaderSprite::createWithTexture(drawtest::flatTexture(16, 8, 0, 0, 255, 255));
    far->setPosition3D(16, 16, 0);
    for (bool depth : {false, true}) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        near->setDepthEnable(depth);
        far->setDepthEnable(depth);
        near->visit();
        far->visit();
        EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(gltest::near(depth ? kRed : kBlue, pixel(12, 16))) << depth;
        EXPECT_TRUE(gltest::near(kBlue, pixel(21, 16))) << depth;
    }
}

TEST_F(SpriteTest, SubRectangleShowsOneQuadrant) {
    engine::Texture2D* texture = drawtest::makeTexture(16, 16, quadrants(16));
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 16, 16));
    qkShaderSprite* sprite = qkShaderSprite::createWithSpriteFrame(frame, engine::Rect(8, 0, 8, 8));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(8, 8));
    sprite->setScale(2);
    sprite->setPosition(engine::Point(16, 16));
    sprite->visit();
    expectQuarters(kGreen, kGreen, kGreen, kGreen);
}

TEST_F(SpriteTest, SubRectangleOfATrimmedFrame) {
    // The trimmed part is the 16 x 16 texture, centred in a 24 x 24 picture.
    engine::Texture2D* texture = drawtest::makeTexture(16, 16, quadrants(16));
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 16, 16), false,
                                                                        engine::Point(0, 0), engine::Size(24, 24));
    qkShaderSprite* sprite = qkShaderSprite::createWithSpriteFrame(frame, engine::Rect(0, 0, 24, 24));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(24, 24));
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(0, 0, 16, 16));
    EXPECT_EQ(sprite->getOffsetPosition(), engine::Point(4, 4));  // the true place inside the box
    sprite->setDisplayFrame(frame, engine::Rect(30, 30, 4, 4));   // outside the trimmed part
    EXPECT_EQ(sprite->getTextureRect().size, engine::Size(0, 0));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(4, 4));
}

TEST_F(SpriteTest, RenderedNodeIsShownTheRightWayUp) {
    qkShaderSprite* source = qkShaderSprite::createWithTexture(drawtest::makeTexture(16, 16, quadrants(16)));
    source->setPosition(engine::Point(3, 5));
    qkShaderSprite* target = qkShaderSprite::create();
    engine::Texture2D* texture = target->renderNodeToTexture(source, engine::Point(0.5f, 0.5f));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(target->getContentSize(), engine::Size(16, 16));
    EXPECT_EQ(source->getPosition(), engine::Point(3, 5));  // restored
    EXPECT_FLOAT_EQ(source->getScaleY(), 1.0f);
    target->setPosition(engine::Point(16, 16));
    target->visit();
    expectQuarters(kRed, kGreen, kBlue, kWhite);
}

// Whatever the anchor, and also for a node that ignores its anchor for
// positioning (a layer), the whole picture lands in the texture.
TEST_F(SpriteTest, RenderedNodeFillsTheTextureWhateverTheAnchor) {
    for (engine::Point anchor : {engine::Point(0, 0), engine::Point(1, 1), engine::Point(0.25f, 0.75f)}) {
        qkShaderSprite* source = qkShaderSprite::createWithTexture(drawtest::makeTexture(16, 16, quadrants(16)));
        qkShaderSprite* target = qkShaderSprite::create();
        ASSERT_NE(target->renderNodeToTexture(source, anchor), nullptr);
        EXPECT_EQ(source->getAnchorPoint(), engine::Point(0.5f, 0.5f));  // restored
        glClear(GL_COLOR_BUFFER_BIT);
        target->setPosition(engine::Point(16, 16));
        target->visit();
        expectQuarters(kRed, kGreen, kBlue, kWhite);
    }
    engine::Node* layer = engine::Node::create();
    layer->ignoreAnchorPointForPosition(true);
    layer->setContentSize(engine::Size(16, 16));
    qkShaderSprite* picture = qkShaderSprite::createWithTexture(drawtest::makeTexture(16, 16, quadrants(16)));
    picture->setPosition(engine::Point(8, 8));
    layer->addChild(picture);
    qkShaderSprite* target = qkShaderSprite::create();
    ASSERT_NE(target->renderNodeToTexture(layer, engine::Point(0.5f, 0.5f)), nullptr);
    glClear(GL_COLOR_BUFFER_BIT);
    target->setPosition(engine::Point(16, 16));
    target->visit();
    expectQuarters(kRed, kGreen, kBlue, kWhite);
}

TEST_F(SpriteTest, RenderingAZeroSizedNodeFailsCleanly) {
    testsupport::AssertRecorder asserts;
    qkShaderSprite* target = qkShaderSprite::create();
    EXPECT_EQ(target->renderNodeToTexture(engine::Node::create(), engine::Point(0.5f, 0.5f)), nullptr);
    EXPECT_EQ(asserts.entries().size(), 1u);
    EXPECT_EQ(target->renderNodeToTexture(nullptr, engine::Point()), nullptr);
}

TEST_F(SpriteTest, EffectDrawsAndSetsTheBlendRule) {
    qkShaderSprite* sprite = qkShaderSprite::createWithTexture(drawtest::flatTexture(16, 16, 204, 102, 51, 255));
    sprite->setPosition(engine::Point(16, 16));
    EXPECT_EQ(sprite->getBlendFunc().src, unsigned(GL_ONE));
    qk::qkShaderGray* grey = qk::qkShaderGray::create();
    sprite->setShaderInterface(grey);
    EXPECT_NE(grey->getProgram(), nullptr);  // built when set
    EXPECT_EQ(grey->retainCount(), 2u);
    EXPECT_EQ(sprite->getBlendFunc().src, unsigned(GL_SRC_ALPHA));
    EXPECT_EQ(sprite->getBlendFunc().dst, unsigned(GL_ONE_MINUS_SRC_ALPHA));
    sprite->visit();
    EXPECT_TRUE(gltest::near(drawtest::rgbaOf(0.497f, 0.497f, 0.497f, 1), pixel(16, 16)));
    sprite->setShaderInterface(nullptr);
    EXPECT_EQ(sprite->getBlendFunc().src, unsigned(GL_ONE));
    EXPECT_EQ(sprite->getBlendFunc().dst, unsigned(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(grey->retainCount(), 1u);
}

// A GL error met while drawing is logged with the picture's name and the
// effect's identity, and the sprite is still drawn.
TEST_F(SpriteTest, GLErrorWhileDrawingNamesThePictureAndTheEffect) {
    qkShaderSprite* sprite = centredSprite();
    qk::qkShaderGray* grey = qk::qkShaderGray::create();
    sprite->setShaderInterface(grey);
    testsupport::LogRecorder log;
    glEnable(0x1234);  // not a capability: GL_INVALID_ENUM waits to be read
    sprite->visit();
    EXPECT_TRUE(gltest::near(drawtest::rgbaOf(0.299f, 0.299f, 0.299f, 1), pixel(12, 20)));  // grey red
    char effect[32];
    std::snprintf(effect, sizeof effect, "%x", unsigned(reinterpret_cast<uintptr_t>(grey)));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    const std::regex form(std::string(R"(OpenGL error 0x0500 in draw \d+ qkShaderSprite \[\] \[)") + effect + "\\]");
    EXPECT_TRUE(std::regex_match(lines[0], form)) << lines[0];
}

TEST_F(SpriteTest, ClearedTextureDrawsNothing) {
    qkShaderSprite* sprite = centredSprite();
    sprite->setTexture(nullptr);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    engine::Director::getInstance()->resetDrawCount();
    sprite->visit();
    EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 0u);
    expectQuarters(kNone, kNone, kNone, kNone);
}

TEST_F(SpriteTest, PixelFormatTableAndFrameNamesComeFirst) {
    testsupport::ScopedFileFolders folders;
    const std::string dir = folders.resources();
    // Pictures resolve through the search paths, as the game sets it up.
    engine::setResourcePathResolver(
        [](const std::string& path) { return engine::FileUtils::shared().fullPathForFilename(path); });
    struct ResetResolver {
        ~ResetResolver() { engine::setResourcePathResolver(nullptr); }
    } resetResolver;
    std::filesystem::create_directories(dir + "ini");
    std::filesystem::create_directories(dir + "sprites");
    testsupport::writeFile(dir + "ini/pic.ini", "[PixelFormat]\nsprites/a.png=6\n");
    const std::vector<uint8_t> pixels = quadrants(4);
    ASSERT_TRUE(engine::Image::writePNG(dir + "sprites/a.png", pixels.data(), 4, 4, true));
    ASSERT_TRUE(engine::Image::writePNG(dir + "sprites/b.png", pixels.data(), 4, 4, true));
    EXPECT_EQ(qkShaderSprite::GetCfgPixelFormat("sprites/a.png"), 6);
    EXPECT_EQ(qkShaderSprite::GetCfgPixelFormat("sprites/b.png"), -1);
    EXPECT_EQ(qkShaderSprite::GetCfgPixelFormat(nullptr), -1);

    engine::Texture2D::setDefaultAlphaPixelFormat(engine::PixelFormat::RGBA8888);
    qkShaderSprite* a = qkShaderSprite::createWithFile("sprites/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getTexture()->getPixelFormat(), engine::PixelFormat::RGBA4444);
    EXPECT_EQ(a->getRealFileName(), "sprites/a.png");
    EXPECT_EQ(engine::Texture2D::defaultAlphaPixelFormat(), engine::PixelFormat::RGBA8888);
    qkShaderSprite* b = qkShaderSprite::create("sprites/b.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTexture()->getPixelFormat(), engine::PixelFormat::RGBA8888);

    testsupport::LogRecorder log;
    testsupport::writeFile(dir + "ini/pic.ini", "");
    EXPECT_EQ(qkShaderSprite::create("sprites/missing.png"), nullptr);
    EXPECT_TRUE(log.contains("qkShaderSprite::initWithRealFile [sprites/missing.png] failed"));
    EXPECT_EQ(engine::Texture2D::defaultAlphaPixelFormat(), engine::PixelFormat::RGBA8888);

    // A frame of the same name wins over the file.
    engine::Texture2D* green = drawtest::flatTexture(2, 2, 0, 255, 0, 255);
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(green, engine::Rect(0, 0, 2, 2)), "sprites/b.png");
    qkShaderSprite* framed = qkShaderSprite::create("sprites/b.png");
    ASSERT_NE(framed, nullptr);
    EXPECT_EQ(framed->getTexture(), green);
    EXPECT_TRUE(framed->getRealFileName().empty());
}

// The additional matrix applies last; the inverse undoes the whole; the
// batch-space quad of a child is the parent's transform times its own.
TEST_F(SpriteTest, AdditionalTransformInverseAndBatchSpaceQuads) {
    qkShaderSprite* parent = centredSprite();
    const engine::Mat4 shift = engine::Mat4::translation(3, -2, 0);
    parent->setAdditionalTransform(&shift);
    float x, y, z;
    parent->getNodeToParentTransform().transformPoint(8, 8, 0, x, y, z);
    EXPECT_NEAR(x, 19, 1e-4);
    EXPECT_NEAR(y, 14, 1e-4);
    parent->getParentToNodeTransform().transformPoint(x, y, z, x, y, z);
    EXPECT_NEAR(x, 8, 1e-4);
    EXPECT_NEAR(y, 8, 1e-4);
    parent->setAdditionalTransform(nullptr);
    parent->getNodeToParentTransform().transformPoint(8, 8, 0, x, y, z);
    EXPECT_NEAR(x, 16, 1e-4);

    qkShaderSprite* child = qkShaderSprite::createWithTexture(drawtest::flatTexture(2, 2, 255, 255, 0, 255));
    child->setPosition(engine::Point(4, 4));
    parent->addChild(child);
    parent->updateTrans();
    child->updateTrans();
    // The child's bottom-left corner (3, 3) in the parent, whose origin sits at (8, 8).
    EXPECT_NEAR(child->getQuad().bl.vertices.x, 11, 1e-4);
    EXPECT_NEAR(child->getQuad().bl.vertices.y, 11, 1e-4);
    EXPECT_FALSE(child->isDirty());
    child->setVisible(false);
    child->updateTrans();  // not dirty: nothing changes
    EXPECT_NE(child->getQuad().tr.vertices.x, 0.0f);
    child->setDirty(true);
    child->updateTrans();
    EXPECT_EQ(child->getQuad().tr.vertices.x, 0.0f);
}

// A matrix set from outside replaces the computed one, and the inverse
// follows it; an engine parent adds its 2-D transform and its vertex z.
TEST_F(SpriteTest, SetMatrixRefreshesTheInverseAndEngineParentsLiftTo3D) {
    qkShaderSprite* sprite = centredSprite();
    float x, y, z;
    sprite->getParentToNodeTransform().transformPoint(16, 16, 0, x, y, z);
    EXPECT_NEAR(x, 8, 1e-4);  // the inverse of the computed matrix, now cached
    sprite->setNodeToParentTransform(engine::Mat4::translation(5, 0, 0));
    sprite->getParentToNodeTransform().transformPoint(16, 16, 0, x, y, z);
    EXPECT_NEAR(x, 11, 1e-4);
    EXPECT_NEAR(y, 16, 1e-4);

    engine::Node* parent = engine::Node::create();
    parent->setPosition(engine::Point(3, 4));
    parent->setVertexZ(2);
    qkShaderSprite* child = qkShaderSprite::createWithTexture(drawtest::flatTexture(2, 2, 255, 255, 0, 255));
    child->setPosition(engine::Point(10, 10));
    parent->addChild(child);
    // The child's anchor sits at its centre: its origin is (-1, -1) from its position.
    const engine::Mat4 world = child->getNodeToWorldTransform();
    EXPECT_NEAR(world.m[12], 12, 1e-4);
    EXPECT_NEAR(world.m[13], 13, 1e-4);
    EXPECT_NEAR(world.m[14], 2, 1e-4);
    EXPECT_EQ(world.m[10], 1.0f);
    EXPECT_EQ(world.m[15], 1.0f);
}

TEST_F(SpriteTest, AffineConversionsPlaceTheSixValues) {
    float m[16];
    qkShaderSprite::CGAffineToGL(engine::affineTransformMake(1, 2, 3, 4, 5, 6), m);
    const float expected[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;
    engine::AffineTransform t;
    qkShaderSprite::GLToCGAffine(m, &t);
    EXPECT_TRUE(engine::affineTransformEqual(t, engine::affineTransformMake(1, 2, 3, 4, 5, 6)));
}

}  // namespace
