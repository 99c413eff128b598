// The shake action against the fight's random sequence, the rounded dark
// rectangle drawn over white, and the location helpers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/scene/Node.h"
#include "shell/GameCommonFunNodes.h"

namespace {

// Fixture for the tests that need a GL context. It writes no files, since neither node under test
// loads a picture through it.
class CommonNodesTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        // Names DrawTest directly, so a SetUp of LayerTest's own is passed over. With no m_context
        // the setup ends here and each test returns at once.
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        makeContext();
    }
};

// Seeding with 77 twice makes the sequence start over: the number drawn after the first seeding
// must come again at the end, which a single draw by the shake would shift.
TEST_F(CommonNodesTest, ShakeLeavesTheFightSequenceAlone) {
    if (!m_context) return;
    srand48(77);
    const long expected = lrand48();
    srand48(77);
    engine::Node* node = engine::Node::create();
    node->setPosition(engine::Point(50, 60));
    kelvo::ShakeAction* shake = kelvo::ShakeAction::create(1.0f, 10.0f);
    ASSERT_NE(nullptr, shake);
    shake->retain();
    shake->startWithTarget(node);
    bool moved = false;
    // The bound on each axis grows with progress: 10 * 0.25 = 2.5 at the first step, 10 at the
    // last. The 1e-3 only absorbs float rounding.
    for (float t : {0.25f, 0.5f, 1.0f}) {
        shake->update(t);
        const engine::Point at = node->getPosition();
        EXPECT_LE(std::abs(at.x - 50), 10 * t + 1e-3f);
        EXPECT_LE(std::abs(at.y - 60), 10 * t + 1e-3f);
        // Collected over the three steps, because one random offset might happen to be zero.
        moved = moved || at != engine::Point(50, 60);
    }
    EXPECT_TRUE(moved);
    shake->stop();
    EXPECT_EQ(engine::Point(50, 60), node->getPosition());
    EXPECT_EQ(expected, lrand48()) << "the fight's sequence is not drawn from";
    shake->release();
}

// The rectangle spans (100, 100) to (300, 300) and the radius of 30 reaches outside it. (75, 200)
// is 25 off the left side, so it is dark; (75, 325) is 25 off both ways from the corner, about
// 35.4 away, so it stays white.
TEST_F(CommonNodesTest, RoundedRectangleDarkensWhatIsBelow) {
    if (!m_context) return;
    kelvo::CircleRectNode* rect = kelvo::CircleRectNode::create();
    ASSERT_NE(nullptr, rect);
    rect->setRect(engine::Point(100, 100), engine::Size(200, 200));
    rect->setRadius(30);
    rect->setAlpha(0.5f);
    glClearColor(1, 1, 1, 1);
    const uint32_t inside = probe(rect, 200, 200);
    const uint32_t beyondCorner = probe(rect, 75, 325);
    const uint32_t edge = probe(rect, 75, 200);
    // The clear colour is GL state that outlives this test, so it is set back.
    glClearColor(0, 0, 0, 0);
    // Half of white is about 0x80 in each channel. Setting the low byte on the probed side leaves
    // alpha out of the comparison.
    EXPECT_TRUE(gltest::near(0x808080FF, inside | 0xFF));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, beyondCorner | 0xFF)) << "beyond the rounded corner";
    EXPECT_TRUE(gltest::near(0x808080FF, edge | 0xFF)) << "within the radius beside the rectangle";
}

TEST(CommonNodes, LocationHelpers) {
    // The expected value uses pi rounded to a float; the double pi differs from about the eighth
    // digit and would fail this comparison.
    EXPECT_DOUBLE_EQ(180 * 3.1415927410125732 / 180, kelvo::LocationDistance::rad(180));
    // Degrees, minutes, seconds: 30 + 30 / 60 + 0 = 30.5.
    EXPECT_NEAR(30.5, kelvo::LocationDistance::convertToDecimal(30, 30, 0), 1e-9);
    EXPECT_DOUBLE_EQ(0, kelvo::LocationDistance::GetDistance(30, 120, 30, 120));
}

}  // namespace
