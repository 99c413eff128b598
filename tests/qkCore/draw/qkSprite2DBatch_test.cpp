// The quad batch: flush triggers, the buffer ring, depth writes, blending and
// what ends up on screen.
#include <string>
#include <vector>

#include "DrawTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "draw/qkBatchNode.h"
#include "math/qkMath.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkSprite2DBatch.h"
#include "support/TestSupport.h"

using drawtest::DrawTest;
using qk::qkSprite2DBatch;

namespace {

// The corners come in the order top left, bottom left, top right, bottom right. y grows upwards
// while v grows downwards, so v = 0 is at the top edge. White vertices leave the texture's colour
// as it is.
engine::V3F_C4B_T2F_Quad cell(float x, float y, float size) {
    const engine::Color4B white{255, 255, 255, 255};
    return {{{x, y + size, 0}, white, {0, 0}},
            {{x, y, 0}, white, {0, 1}},
            {{x + size, y + size, 0}, white, {1, 0}},
            {{x + size, y, 0}, white, {1, 1}}};
}

class BatchTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Without a GL context the set-up stops here and leaves the director alone.
        if (!m_context) return;
        // Counting from zero lets the tests below compare draw counts as absolute numbers.
        engine::Director::getInstance()->resetDrawCount();
    }
    static unsigned draws() { return engine::Director::getInstance()->getDrawCount(); }
};

TEST_F(BatchTest, SeventyQuadsAtCapacity29TakeThreeFlushesAndAllShow) {
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29, 1);
    ASSERT_NE(batch, nullptr);
    engine::Texture2D* red = drawtest::flatTexture(2, 2, 255, 0, 0, 255);
    std::vector<engine::V3F_C4B_T2F_Quad> quads;
    // Ten cells to a row, 2 wide at a distance of 3, leave gaps one pixel wide. Seven rows of them
    // fit the frame, as the last cell of a row ends at 29.
    for (int i = 0; i < 70; ++i) quads.push_back(cell(float(i % 10) * 3, float(i / 10) * 3, 2));
    batch->begin();
    // The batch flushes whenever its 29 places are full: 70 quads make two full flushes, 58 quads,
    // and leave 12 for end().
    batch->draw(red, quads.data(), 70, nullptr, nullptr, nullptr);
    EXPECT_EQ(draws(), 2u);
    EXPECT_EQ(batch->getPendingQuads(), 12);
    batch->end();
    EXPECT_EQ(draws(), 3u);
    EXPECT_EQ(batch->getLargestFlush(), 29);
    for (int i = 0; i < 70; ++i)
        EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(i % 10 * 3 + 1, i / 10 * 3 + 1))) << "quad " << i;
    EXPECT_TRUE(gltest::near(0x00000000, pixel(2, 2)));  // the gaps stay empty
}

TEST_F(BatchTest, BeginTurnsDepthWritesOffAndEndRestoresTheMask) {
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29);
    // Both values are tried because end() must put back what begin() found, not simply switch
    // depth writes on.
    for (GLboolean before : {GL_TRUE, GL_FALSE}) {
        glDepthMask(before);
        batch->begin();
        GLboolean during = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &during);
        EXPECT_EQ(during, GL_FALSE);
        batch->end();
        // Starts at the opposite value, so a query that wrote nothing could not pass. The other
        // queries in this test are prepared the same way.
        GLboolean after = !before;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &after);
        EXPECT_EQ(after, before);
    }
    // With depth enabled the batch leaves the mask alone while drawing.
    glDepthMask(GL_TRUE);
    batch->enableDepth();
    batch->begin();
    GLboolean during = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &during);
    EXPECT_EQ(during, GL_TRUE);
    // Takes effect at once, in the middle of a batch. end() still goes back to the mask found at
    // begin().
    batch->disableDepth();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &during);
    EXPECT_EQ(during, GL_FALSE);
    batch->end();
    glGetBooleanv(GL_DEPTH_WRITEMASK, &during);
    EXPECT_EQ(during, GL_TRUE);
}

TEST_F(BatchTest, OnlyAChangeOfStateFlushes) {
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29);
    engine::Texture2D* a = drawtest::flatTexture(2, 2, 255, 0, 0, 255);
    engine::Texture2D* b = drawtest::flatTexture(2, 2, 0, 255, 0, 255);
    const engine::V3F_C4B_T2F_Quad q = cell(0, 0, 4);
    const engine::BlendFunc blend{1, 0x0303};
    batch->begin();
    // The first draw brings a new texture and blend function, yet there is nothing pending, so
    // nothing is flushed.
    batch->draw(a, &q, 1, nullptr, nullptr, &blend);
    batch->draw(a, &q, 1, nullptr, nullptr, &blend);
    EXPECT_EQ(draws(), 0u);
    EXPECT_EQ(batch->getPendingQuads(), 2);
    // The flush comes before the new quad is added, so one quad is left pending, and it belongs to
    // the new texture.
    batch->draw(b, &q, 1, nullptr, nullptr, nullptr);  // another texture
    EXPECT_EQ(draws(), 1u);
    EXPECT_EQ(batch->getPendingQuads(), 1);
    // Setting the blend function directly flushes without comparing, whereas draw() compares the
    // factors it is handed and let the equal ones above pass.
    batch->setBlendFunction(1, 0x0303);  // equal factors still flush
    EXPECT_EQ(draws(), 2u);
    batch->draw(b, &q, 1, nullptr, nullptr, nullptr);
    const engine::BlendFunc other{0x0302, 0x0303};
    // The factors differ this time, so the quad added just before goes out with the old blend
    // function.
    batch->draw(b, &q, 1, nullptr, nullptr, &other);
    EXPECT_EQ(draws(), 3u);
    EXPECT_EQ(batch->getBlendSrc(), 0x0302);
    qk::qkShaderGray* grey = qk::qkShaderGray::create();
    grey->createWithShader();
    batch->draw(b, &q, 1, nullptr, grey, nullptr);  // a new effect
    EXPECT_EQ(draws(), 4u);
    // A null effect in draw() means no change. To take an effect off, the next test calls
    // switchProgramInterface with null.
    batch->draw(b, &q, 1, nullptr, nullptr, nullptr);  // null keeps it
    EXPECT_EQ(draws(), 4u);
    EXPECT_EQ(batch->getProgramInterface(), grey);
    batch->end();
    // The effect stays in force across end and begin; the texture and the
    // program do not.
    batch->begin();
    EXPECT_EQ(batch->getProgramInterface(), grey);
    EXPECT_EQ(batch->getTexture(), nullptr);
    EXPECT_EQ(batch->getProgram(), nullptr);
    batch->end();
}

TEST_F(BatchTest, EffectAndBlendingAreAppliedAtTheFlush) {
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29);
    engine::Texture2D* picture = drawtest::flatTexture(2, 2, 204, 102, 51, 255);
    engine::Texture2D* half = drawtest::flatTexture(2, 2, 0, 0, 128, 128);  // premultiplied blue, alpha 0.5
    // The same effect as before the end, while texture and program start out null and are set by
    // the next draw.
    qk::qkShaderGray* grey = qk::qkShaderGray::create();
    grey->createWithShader();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    batch->begin();
    // Pending quads are drawn with the effect in force at their flush. Switching to null below
    // must therefore flush first, or the grey quad would lose its effect.
    batch->switchProgramInterface(grey);
    batch->draw(picture, 0, 0, 8, 8);
    batch->switchProgramInterface(nullptr);
    batch->setBlendFunction(GL_ONE, GL_ZERO);  // stored, but blending is off
    // Switches blending off for the batch, but the second quad is still expected to mix with the
    // background, by the batch's default factors and not by the stored ones.
    batch->disableBlending();
    EXPECT_FALSE(batch->isBlendingEnabled());
    batch->draw(half, 16, 0, 8, 8);
    batch->end();
    // The texture is (0.8, 0.4, 0.2). Weighted with 0.299, 0.587 and 0.114 that sums to 0.497 in
    // every channel.
    EXPECT_TRUE(gltest::near(drawtest::rgbaOf(0.497f, 0.497f, 0.497f, 1), pixel(4, 4)));
    // (one, one minus source alpha) over white.
    EXPECT_TRUE(gltest::near(drawtest::rgbaOf(0.5f, 0.5f, 1.0f, 1.0f), pixel(20, 4)));
}

// With two buffers the quads after a flush go to the next buffer, which must
// draw with the batch's texture.
TEST_F(BatchTest, TheNextBufferOfTheRingDrawsWithTheCurrentTexture) {
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29, 2);
    engine::Texture2D* red = drawtest::flatTexture(2, 2, 255, 0, 0, 255);
    std::vector<engine::V3F_C4B_T2F_Quad> quads;
    for (int i = 0; i < 30; ++i) quads.push_back(cell(float(i % 10) * 3, float(i / 10) * 3, 2));
    batch->begin();
    // One quad more than a buffer holds: 29 are flushed from buffer 0, and the last one waits in
    // buffer 1.
    batch->draw(red, quads.data(), 30, nullptr, nullptr, nullptr);
    EXPECT_EQ(batch->getBufferIndex(), 1);
    EXPECT_EQ(batch->getCurrentBuffer()->getTexture(), red);
    batch->end();
    // The flush in end() moves on to the next buffer as well, and after the last one the ring is
    // back at 0.
    EXPECT_EQ(batch->getBufferIndex(), 0);
    EXPECT_EQ(draws(), 2u);
    // Quad 29 is in column 9 of row 2, so its corner is at (27, 6) and the sample lies one pixel
    // inside it.
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(28, 7)));  // quad 29, drawn from the second buffer
}

TEST_F(BatchTest, RectangleOverloadsShowTheTextureUpright) {
    engine::Texture2D* quadrants = drawtest::makeTexture(2, 2, gltest::quadrantPixels());
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29);
    batch->begin();
    batch->draw(quadrants, 0, 0, 8, 8);
    // The last four numbers choose the source in texels: x 1, y 0, one wide and one high.
    batch->draw(quadrants, 10, 0, 8, 8, 1, 0, 1, 1);  // the top-right texel only
    batch->draw(20, 0, quadrants);                    // its pixel size: 2 x 2
    batch->end();
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(1, 6)));  // red top-left
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(6, 6)));  // green top-right
    EXPECT_TRUE(gltest::near(0x0000FFFF, pixel(1, 1)));  // blue bottom-left
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(6, 1)));
    // Samples near both ends of the rectangle, where a source area reaching into a neighbouring
    // texel would show another colour.
    for (int x : {11, 17})
        for (int y : {1, 6}) EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(x, y))) << x << "," << y;
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(20, 1)));
    // The 2 x 2 rectangle covers x = 20 and 21, so 22 is the first pixel outside.
    EXPECT_TRUE(gltest::near(0x00000000, pixel(22, 1)));
}

TEST_F(BatchTest, TransformedQuadTurnsAboutItsOrigin) {
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29);
    engine::Texture2D* red = drawtest::flatTexture(2, 2, 255, 0, 0, 255);
    batch->begin();
    // Position (10, 10), origin (2, 1), size 4 x 2, scale 2 x 1 and a turn of 90 degrees. The
    // origin is relative to the position, which puts the pivot at (12, 11).
    batch->draw_transformed(red, 0, 0, 1, 1, 10, 10, 2, 1, 4, 2, 2.0f, 1.0f, 90.0f);
    // Read and copied before end(), while the quad is still in the current buffer.
    const engine::V3F_C4B_T2F_Quad q = batch->getCurrentBuffer()->getQuads()[0];
    // Local corners (-4, -1) .. (4, 1) after the x scale, turned a quarter
    // counter-clockwise, then moved to the origin (12, 11).
    const float c = qk::qk_cosDeg(90), s = qk::qk_sinDeg(90);
    // The top-left slot holds the local corner (-4, -1). A quarter turn makes it (1, -4), so it
    // ends up at about (13, 7).
    EXPECT_NEAR(q.tl.vertices.x, 12 + (c * -4 - s * -1), 1e-4);
    EXPECT_NEAR(q.tl.vertices.y, 11 + (s * -4 + c * -1), 1e-4);
    EXPECT_NEAR(q.br.vertices.x, 12 + (c * 4 - s * 1), 1e-4);
    EXPECT_NEAR(q.br.vertices.y, 11 + (s * 4 + c * 1), 1e-4);
    // The two edges stay parallel and equal, so the fourth corner follows from the other three.
    EXPECT_NEAR(q.tr.vertices.x, q.tl.vertices.x + (q.br.vertices.x - q.bl.vertices.x), 1e-4);
    EXPECT_EQ(q.tl.texCoords.v, 1.0f);  // the lower edge shows v2
    EXPECT_EQ(q.bl.texCoords.v, 0.0f);
    batch->end();
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(12, 14)));  // 4 above the origin after the turn
    // Without the turn the box would reach from x = 8 to 16 and cover this pixel; turned, it
    // covers only 11 to 13.
    EXPECT_TRUE(gltest::near(0x00000000, pixel(15, 11)));
}

TEST_F(BatchTest, OutsideBeginAndEndNothingIsAddedOrReported) {
    testsupport::AssertRecorder asserts;
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29);
    engine::Texture2D* red = drawtest::flatTexture(2, 2, 255, 0, 0, 255);
    const engine::V3F_C4B_T2F_Quad q = cell(0, 0, 4);
    // Drawing while idle is dropped without a report. Only the unpaired end() and the second
    // begin() further down raise an assertion, which makes two entries.
    batch->draw(red, &q, 1, nullptr, nullptr, nullptr);
    batch->draw(red, 0, 0, 4, 4);
    EXPECT_EQ(batch->getPendingQuads(), 0);
    EXPECT_TRUE(asserts.entries().empty());
    batch->end();  // while idle
    batch->begin();
    batch->begin();  // while drawing
    // The refused second begin() leaves the batch drawing, so this end() is a valid one and adds
    // no third report.
    batch->end();
    EXPECT_EQ(asserts.entries().size(), 2u);
    EXPECT_EQ(draws(), 0u);
}

TEST_F(BatchTest, BufferChecksItsSlotsAndDescribesItself) {
    testsupport::AssertRecorder asserts;
    qk::qkTextureAtlas* atlas = qk::qkTextureAtlas::createWithTexture(nullptr, 4);
    ASSERT_NE(atlas, nullptr);
    std::vector<engine::V3F_C4B_T2F_Quad> quads(5, cell(0, 0, 1));
    // The arguments after the quads are the first slot and the number of quads.
    atlas->addQuads(quads.data(), 0, 3);
    EXPECT_EQ(atlas->description(), "<qkTextureAtlas | totalQuads = 3>");
    // Slots 3 and 4 would need a capacity of 5, and the atlas has 4.
    atlas->addQuads(quads.data(), 3, 2);
    EXPECT_TRUE(asserts.saw("insertQuadWithTexture: Invalid index + amount"));
    // The range passes the first check, as 1 + 2 is within 4. The quads are inserted, however, so
    // the total would be 3 + 2 = 5, and the second check refuses them.
    atlas->addQuads(quads.data(), 1, 2);
    EXPECT_TRUE(asserts.saw("invalid totalQuads"));
    // Neither refused call has changed the total.
    EXPECT_EQ(atlas->getTotalQuads(), 3u);
    EXPECT_EQ(qk::qkTextureAtlas::create("missing.png", 4), nullptr);
}

TEST_F(BatchTest, ColourIsKeptPackedAndProgramsFallBack) {
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29);
    batch->setColor(qk::qkColor(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(batch->getColor().r, 1.0f);
    // Full alpha comes back as 254 of 255: the packed form does not keep the lowest bit of the
    // alpha.
    EXPECT_FLOAT_EQ(batch->getColor().a, 254 / 255.0f);
    engine::GLProgram* standard = batch->getShaderProgram();
    ASSERT_NE(standard, nullptr);
    engine::GLProgram* alphaTest =
        engine::ShaderCache::getInstance()->programForKey(engine::kShader_PositionTextureColorAlphaTest);
    batch->setShaderProgram(alphaTest);
    EXPECT_EQ(batch->getShaderProgram(), alphaTest);
    // Null does not leave the batch without a program; it brings back the standard one.
    batch->setShaderProgram(nullptr);
    EXPECT_EQ(batch->getShaderProgram(), standard);
    EXPECT_EQ(qkSprite2DBatch::create(0), nullptr);
}

// ---- batch node ----

using BatchNodeTest = BatchTest;

// Makes a sprite at the given point; the tests read the pixel at that point to see whether it was
// drawn.
engine::Sprite* spriteAt(engine::Texture2D* texture, float x, float y) {
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    sprite->setPosition(engine::Point(x, y));
    return sprite;
}

TEST_F(BatchNodeTest, DrawsItsSpritesThroughTheBatchAcrossTextures) {
    // Asked for a capacity of 0, the node still reports 29, the same as the size of its batch.
    qk::qkBatchNode* node = qk::qkBatchNode::create(qkSprite2DBatch::create(29), 0);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getDescendantCapacity(), 29u);
    EXPECT_GE(node->getDescendants()->capacity(), 29u);
    EXPECT_EQ(node->getBlendFunc().src, unsigned(GL_SRC_ALPHA));
    engine::Texture2D* red = drawtest::flatTexture(4, 4, 255, 0, 0, 255);
    engine::Texture2D* green = drawtest::flatTexture(4, 4, 0, 255, 0, 255);
    node->addChild(spriteAt(red, 4, 4));
    node->addChild(spriteAt(red, 12, 4));
    // Added last but with the lowest z order, so that the order of the children and that of the
    // descendants come out different.
    node->addChild(spriteAt(green, 20, 4), -1);
    EXPECT_EQ(node->getDescendants()->count(), 3u);
    node->visit();
    // The two red sprites are drawn one after the other; with the green one between them there
    // would be three flushes.
    EXPECT_EQ(draws(), 2u);  // one flush per texture run
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(4, 4)));
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(12, 4)));
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(20, 4)));
    // The children are sorted by z order; the descendants keep their order.
    EXPECT_EQ(static_cast<engine::Sprite*>(node->getChildren()->objectAtIndex(0))->getTexture(), green);
    EXPECT_EQ(static_cast<engine::Sprite*>(node->getDescendants()->objectAtIndex(0))->getTexture(), red);
}

TEST_F(BatchNodeTest, ChildrenFollowTheirSpritesInAndOut) {
    testsupport::AssertRecorder asserts;
    qk::qkBatchNode* node = qk::qkBatchNode::create(qkSprite2DBatch::create(29), 8);
    engine::Texture2D* red = drawtest::flatTexture(4, 4, 255, 0, 0, 255);
    engine::Sprite* parent = spriteAt(red, 8, 8);
    engine::Sprite* child = spriteAt(red, 2, 2);
    parent->addChild(child);
    node->addChild(parent);
    // The child joined its parent before the parent joined the node, so adding a sprite has to
    // take in everything below it.
    EXPECT_EQ(node->getDescendants()->count(), 2u);
    EXPECT_EQ(child->getBatchNode(), node);
    node->removeChild(parent, true);
    EXPECT_EQ(node->getDescendants()->count(), 0u);
    // Removal clears the link for the child as well, not only for the sprite that was removed.
    EXPECT_EQ(child->getBatchNode(), nullptr);
    EXPECT_TRUE(asserts.entries().empty());

    // Each of the three calls from here on is refused with one report, hence the three entries at
    // the end and no children.
    node->addChild(engine::Node::create());  // not a sprite
    node->addChild(nullptr, 0, 0);
    node->removeChild(spriteAt(red, 0, 0), true);  // a stranger
    EXPECT_EQ(node->getChildrenCount(), 0u);
    EXPECT_TRUE(asserts.saw("child should not be null"));
    EXPECT_TRUE(asserts.saw("sprite batch node should contain the child"));
    EXPECT_EQ(asserts.entries().size(), 3u);
}

// A shader sprite's quad, blend function and effect go through the batch;
// an engine sprite after it keeps the effect in force (it brings none).
TEST_F(BatchTest, ShaderSpritesBringTheirEffect) {
    engine::Texture2D* picture = drawtest::flatTexture(8, 8, 204, 102, 51, 255);
    qk::qkShaderSprite* sprite = qk::qkShaderSprite::createWithTexture(picture);
    sprite->setShaderInterface(qk::qkShaderGray::create());
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29);
    batch->begin();
    batch->drawShaderSprite(sprite);
    EXPECT_EQ(batch->getProgramInterface(), sprite->getShaderInterface());
    EXPECT_EQ(batch->getBlendSrc(), int(GL_SRC_ALPHA));
    batch->drawSprite(engine::Sprite::createWithTexture(picture));
    EXPECT_EQ(batch->getProgramInterface(), sprite->getShaderInterface());
    // Null sprites are ignored, so the pending count stays at the two real ones.
    batch->drawSprite(nullptr);
    batch->drawShaderSprite(nullptr);
    EXPECT_EQ(batch->getPendingQuads(), 2);  // same texture, program and blend function: one run
    batch->end();
    // The quads are in the sprites' own space: both at the origin, 8 x 8.
    EXPECT_TRUE(gltest::near(drawtest::rgbaOf(0.497f, 0.497f, 0.497f, 1), pixel(4, 4)));
}

// A shader sprite applies its own GL server-state flags when it draws; a
// flush of the batch passes the batch's, which are always 0.
TEST_F(BatchTest, DrawsApplyTheirGLServerState) {
    engine::Texture2D* picture = drawtest::flatTexture(4, 4, 255, 0, 0, 255);
    qk::qkShaderSprite* sprite = qk::qkShaderSprite::createWithTexture(picture);
    // The state left behind by this visit is 3, so the 0 at the end can only come from the batch's
    // flush.
    sprite->setGLServerState(3);
    sprite->visit();
    EXPECT_EQ(engine::GLStateCache::serverState(), 3);
    qkSprite2DBatch* batch = qkSprite2DBatch::create(29);
    batch->begin();
    // The batch takes the sprite's quad but not its server-state flags.
    batch->drawShaderSprite(sprite);
    batch->end();
    EXPECT_EQ(engine::GLStateCache::serverState(), 0);
}

}  // namespace
