// The shattered sprite: the grid and its pieces, the look before the first
// frame, the motion rules, one draw call, and randomness of its own.
#include <cmath>
#include <cstdlib>
#include <vector>

#include "DrawTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkShatteredSprite.h"
#include "engine/scene/Director.h"
#include "support/TestSupport.h"

using qk::qkShatteredSprite;

namespace {

// n x n texels: red left half, blue right half, green top rows.
engine::Texture2D* picture(int n) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The green test comes first, so the band crosses both halves. Integer division makes
            // it 15 rows for n = 60 and 6 rows for n = 24. The three areas show up a piece that is
            // mirrored, flipped or in the wrong place.
            if (y < n / 4)
                rgba.insert(rgba.end(), {0, 255, 0, 255});
            else if (x < n / 2)
                rgba.insert(rgba.end(), {255, 0, 0, 255});
            else
                rgba.insert(rgba.end(), {0, 0, 255, 255});
        }
    return drawtest::makeTexture(n, n, rgba);
}

class ShatterTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        // A fixed seed gives the same jitter, velocities and spins on every run.
        qk::qkVisualRandomSeed(7);
    }
};

TEST_F(ShatterTest, SixtyBySixtyGivesSeventyTwoPiecesOnTheGrid) {
    qk::qkShaderSprite* node = qk::qkShaderSprite::createWithTexture(picture(60));
    qkShatteredSprite* s = qkShatteredSprite::create(node, 2, 0.1f, false);
    ASSERT_NE(s, nullptr);
    // Cells of 10 units make a 6 x 6 grid, and each cell is cut into two triangles: 72.
    EXPECT_EQ(s->getPieceCount(), 72);
    EXPECT_EQ(s->getContentSize(), engine::Size(60, 60));
    for (int i = 0; i < s->getPieceCount(); ++i)
        for (const engine::Point& p : s->getPiece(i).p) {
            // Every vertex within 4.5 of its lattice point; the border straight.
            const float gx = std::round(p.x / 10) * 10, gy = std::round(p.y / 10) * 10;
            EXPECT_LT(std::fabs(p.x - gx), 4.5f);
            EXPECT_LT(std::fabs(p.y - gy), 4.5f);
            EXPECT_GE(p.x, 0);
            EXPECT_LE(p.x, 60);
            // A vertex on the left or right border may move along it but not off it; the next
            // check says the same for the lower and upper border.
            if (gx == 0 || gx == 60) {
                EXPECT_EQ(p.x, gx);
            }
            if (gy == 0 || gy == 60) {
                EXPECT_EQ(p.y, gy);
            }
        }
    for (int i = 0; i < s->getPieceCount(); ++i) {
        const auto& t = s->getPiece(i).p;
        EXPECT_NEAR(s->getCentre(i).x, (t[0].x + t[1].x + t[2].x) / 3, 1e-4);
        // The shadow is the piece moved 5 to the right and 5 down.
        EXPECT_EQ(s->getShadow(i).p[1].x, t[1].x + 5);
        EXPECT_EQ(s->getShadow(i).p[1].y, t[1].y - 5);
        EXPECT_GE(s->getVelocity(i).x, -2);
        // The ranges are half open: the lower end can occur and the upper end cannot.
        EXPECT_LT(s->getVelocity(i).x, 2);
        EXPECT_GE(s->getSpin(i), -0.1f);
        EXPECT_LT(s->getSpin(i), 0.1f);
    }
    // The pieces tile the box: their signed areas sum to 60 x 60 (a cell the
    // jitter folds has a piece of negative area), and no piece is degenerate.
    double area = 0;
    for (int i = 0; i < s->getPieceCount(); ++i) {
        const auto& t = s->getPiece(i).p;
        // The cross product of two edges is twice the signed area, negative when the corners run
        // the other way round.
        const double twice = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
        EXPECT_NE(twice, 0) << i;
        area += twice / 2;
    }
    EXPECT_NEAR(area, 3600, 0.05);
    s->shadowedPieces();
    EXPECT_TRUE(s->getShadowed());
    ASSERT_NE(s->getShadowTexture(), nullptr);
    EXPECT_EQ(s->getShadowTexture()->getPixelsWide(), 64u);
}

TEST_F(ShatterTest, DrawsLikeTheNodeBeforeItMovesInOneCall) {
    for (engine::Point anchor : {engine::Point(0.5f, 0.5f), engine::Point(0, 0), engine::Point(1, 0.25f)}) {
        SCOPED_TRACE(anchor.x);
        qk::qkShaderSprite* node = qk::qkShaderSprite::createWithTexture(picture(24));
        node->setAnchorPoint(anchor);
        // The anchor's share of 24 cancels out, so the lower left corner is at (4, 4) for each
        // anchor and the same sample points serve all three.
        node->setPosition(engine::Point(4 + 24 * anchor.x, 4 + 24 * anchor.y));
        glClear(GL_COLOR_BUFFER_BIT);
        node->visit();
        // The box covers 4 to 28. The first two x lie in the left half and the last two in the
        // right; the last two y lie in the green band, which starts at 4 + 18 = 22.
        const int xs[] = {7, 12, 20, 25}, ys[] = {7, 14, 22, 25};
        std::vector<uint32_t> expected;
        for (int x : xs)
            for (int y : ys) expected.push_back(pixel(x, y));

        qkShatteredSprite* s = qkShatteredSprite::create(node, 3, 1, true);
        ASSERT_NE(s, nullptr);
        // The message tells why this is checked: creating the pieces must leave the node at its
        // old position.
        EXPECT_EQ(node->getPosition(), engine::Point(4 + 24 * anchor.x, 4 + 24 * anchor.y)) << "put back";
        s->setAnchorPoint(anchor);
        s->setPosition(node->getPosition());
        engine::Director* director = engine::Director::getInstance();
        const unsigned draws = director->getDrawCount();
        glClear(GL_COLOR_BUFFER_BIT);
        s->visit();
        EXPECT_EQ(director->getDrawCount(), draws + 1);
        size_t k = 0;
        for (int x : xs)
            for (int y : ys) EXPECT_TRUE(gltest::near(expected[k++], pixel(x, y))) << x << "," << y;
        // After a frame the pieces have flown.
        for (int f = 0; f < 5; ++f) s->update(0);
        glClear(GL_COLOR_BUFFER_BIT);
        s->visit();
        // The indices follow the nested loops, four y for each x: 5 is (xs[1], ys[1]), 0 the first
        // point and 15 the last. A single point may keep its colour by chance, so it is enough
        // that one of the three differs.
        EXPECT_FALSE(gltest::near(expected[5], pixel(xs[1], ys[1])) && gltest::near(expected[0], pixel(xs[0], ys[0])) &&
                     gltest::near(expected[15], pixel(xs[3], ys[3])));
    }
}

TEST_F(ShatterTest, MotionRules) {
    qk::qkShaderSprite* node = qk::qkShaderSprite::createWithTexture(picture(60));
    // Radial: speed by the centre's place, none at the middle; gravity after the move.
    qkShatteredSprite* radial = qkShatteredSprite::create(node, 4, 0, true);
    for (int i = 0; i < radial->getPieceCount(); ++i) {
        const engine::Point c = radial->getCentre(i);
        // The speed grows in proportion to the distance from the middle: a centre at x = 45 gets
        // (45 - 30) / 30 * 4 = 2, one at 30 gets 0.
        EXPECT_NEAR(radial->getVelocity(i).x, (c.x - 30) / 30 * 4, 1e-4);
        EXPECT_NEAR(radial->getVelocity(i).y, (c.y - 30) / 30 * 4, 1e-4);
        EXPECT_EQ(radial->getSpin(i), 0);
    }
    radial->setGravity(engine::Point(0, -0.9f));
    // A copy and not a reference, because update moves the piece in place.
    const qkShatteredSprite::Triangle before = radial->getPiece(10);
    const engine::Point v = radial->getVelocity(10);
    radial->update(1);
    for (int k = 0; k < 3; ++k) {
        // The move uses the velocity from before the update; gravity is added afterwards and shows
        // only in the velocity check below.
        EXPECT_NEAR(radial->getPiece(10).p[k].x, before.p[k].x + v.x, 1e-4);
        EXPECT_NEAR(radial->getPiece(10).p[k].y, before.p[k].y + v.y, 1e-4);
    }
    EXPECT_NEAR(radial->getVelocity(10).y, v.y - 0.9f, 1e-5);

    // No speed, no spin: pieces only fall, without turning.
    qkShatteredSprite* still = qkShatteredSprite::create(node, 0, 0, false);
    still->setGravity(engine::Point(0, -0.9f));
    const qkShatteredSprite::Triangle start = still->getPiece(3);
    for (int f = 0; f < 3; ++f) still->update(1.0f / 60);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(still->getPiece(3).p[k].x, start.p[k].x, 1e-4);
        EXPECT_NEAR(still->getPiece(3).p[k].y, start.p[k].y - 2.7f, 1e-4);  // 0 + 0.9 + 1.8
    }

    // Slow explosion: pieces at rest get a random motion on the next frame.
    still->setGravity(engine::Point(0, 0));
    qkShatteredSprite* slow = qkShatteredSprite::create(node, 0, 0, false);
    slow->setSlowExplosion(true);
    qkShatteredSprite* moving = qkShatteredSprite::create(node, 3, 0.5f, false);
    moving->setSlowExplosion(true);
    const engine::Point first = moving->getVelocity(0);
    int changed = 0;
    for (int f = 0; f < 200; ++f) {
        moving->update(0);
        // Adds one for each frame whose velocity differs from the first. After a change the later
        // frames count too, so this is not the number of changes. At 1 in 20, 200 frames without
        // any change have a chance of about 0.00004.
        changed += moving->getVelocity(0) != first;
    }
    EXPECT_GT(changed, 0);  // a new course now and then (1 in 20)
    EXPECT_LT(changed, 200);
    EXPECT_EQ(slow->getVelocity(0), engine::Point(0, 0));
    slow->update(0);
    EXPECT_EQ(slow->getVelocity(0), engine::Point(0, 0)) << "a spread of 0 stays at rest";
}

TEST_F(ShatterTest, LeavesTheFightsRandomSequenceAlone) {
    srand48(42);
    std::vector<long> plain;
    for (int i = 0; i < 5; ++i) plain.push_back(lrand48());
    // Seeds again with the same value, then builds and runs a shattered sprite with its random
    // options on. A single draw from the shared lrand48 sequence would shift the numbers read
    // afterwards.
    srand48(42);
    qk::qkShaderSprite* node = qk::qkShaderSprite::createWithTexture(picture(30));
    qkShatteredSprite* s = qkShatteredSprite::create(node, 3, 1, false);
    s->setSlowExplosion(true);
    s->setSubShatterPercent(50);
    for (int f = 0; f < 100; ++f) s->update(1.0f / 60);
    std::vector<long> after;
    for (int i = 0; i < 5; ++i) after.push_back(lrand48());
    EXPECT_EQ(plain, after);
}

TEST_F(ShatterTest, RandfSpreadsAndRefusals) {
    EXPECT_EQ(qk::randf(3, 0), 3);
    EXPECT_EQ(qk::randf(3, 0.00001f), 3);  // under one step
    EXPECT_EQ(qk::randf(3, -2), 3);
    // The spread goes both ways from the base: 1 and 2 give values from -1 up to but not including
    // 3.
    for (int i = 0; i < 1000; ++i) {
        const float v = qk::randf(1, 2);
        EXPECT_GE(v, -1);
        EXPECT_LT(v, 3);
    }
    // Must exist before the refused calls, as it collects the assertion each of them raises.
    testsupport::AssertRecorder asserts;
    EXPECT_EQ(qkShatteredSprite::create(nullptr, 1, 1, true), nullptr);
    engine::Node* empty = engine::Node::create();
    // A plain node with no size set gives nothing to cut up, so it is refused like a null one.
    EXPECT_EQ(qkShatteredSprite::create(empty, 1, 1, true), nullptr);
    EXPECT_EQ(asserts.messages().size(), 2u);
}

}  // namespace
