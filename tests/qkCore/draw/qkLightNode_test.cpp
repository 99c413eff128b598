// The spot light (its darkening, closing in and pulsing) and the lightning
// node (bolts by midpoint displacement), both rebuilt after a lost context.
#include <cmath>
#include <map>
#include <utility>
#include <vector>
#include <algorithm>

#include "DrawTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/services/NotificationCenter.h"
#include "draw/qkLightNode.h"
#include "math/qkMath.h"

using drawtest::DrawTest;
using qk::qkLightningShaderNode;
using qk::qkSpotLightShaderNode;

namespace {

class LightTest : public DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        if (!m_context) return;
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Director::getInstance()->resetDrawCount();
    }
    static float smooth(float s) {
        s = std::min(std::max(s, 0.0f), 1.0f);
        return s * s * (3 - 2 * s);
    }
    // White darkened by black at alpha 0.8 · f.
    static uint32_t darkened(float f) {
        const float v = 1.0f - 0.8f * f;
        return drawtest::rgbaOf(v, v, v, 1.0f - 0.8f * f + 0.8f * f);
    }
};

TEST_F(LightTest, SpotLightIsClearAtTheCentreAndDarkAtTheCorner) {
    qkSpotLightShaderNode* light = qkSpotLightShaderNode::create();
    ASSERT_NE(light, nullptr);
    light->setPosition(engine::Point(16, 16));
    light->setRadius(12, 12);
    light->visit();
    EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 1u);
    // Pixel centres (16.5, 16.5), (22.5, 16.5) and (0.5, 0.5).
    EXPECT_TRUE(gltest::near(darkened(smooth(0.5f / 144)), pixel(16, 16)));
    EXPECT_TRUE(gltest::near(darkened(smooth((6.5f * 6.5f + 0.25f) / 144)), pixel(22, 16)));
    EXPECT_TRUE(gltest::near(darkened(1.0f), pixel(0, 0)));
    EXPECT_TRUE(gltest::near(darkened(1.0f), pixel(31, 31)));
}

TEST_F(LightTest, SpotLightClosesInSnapsOnThe47thUpdateAndPulses) {
    qkSpotLightShaderNode* light = qkSpotLightShaderNode::create();
    float previous = light->getRadiusX();
    for (int i = 1; i <= 46; ++i) {
        light->update(1.0f / 60);
        EXPECT_NEAR(previous - light->getRadiusX(), 0.5f * i, 1e-3) << "update " << i;
        previous = light->getRadiusX();
        EXPECT_FALSE(light->isSettled());
    }
    EXPECT_NEAR(light->getRadiusX(), 99.5f, 1e-2);
    light->update(1.0f / 60);
    EXPECT_TRUE(light->isSettled());
    EXPECT_EQ(light->getRadiusX(), 100.0f);
    EXPECT_EQ(light->getRadiusY(), 100.0f);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 200; ++i) {
        const float before = light->getRadiusX();
        light->update(1.0f / 60);
        EXPECT_NEAR(std::fabs(light->getRadiusX() - before), 1.0f, 1e-4);
        low = std::min(low, light->getRadiusX());
        high = std::max(high, light->getRadiusX());
    }
    EXPECT_NEAR(low, 100.0f, 1e-3);
    EXPECT_NEAR(high, 140.0f, 1e-3);
}

TEST_F(LightTest, SpotLightSetters) {
    qkSpotLightShaderNode* light = qkSpotLightShaderNode::create();
    light->setRadius(300, 200, 60);
    EXPECT_EQ(light->getTargetRadiusX(), 60.0f);
    EXPECT_NEAR(light->getTargetRadiusY(), 40.0f, 1e-4);
    light->setAniRadius(-5);
    EXPECT_EQ(light->getAniRadius(), 5.0f);
    engine::Director::getInstance()->setContentScaleFactor(2.0f);
    light->setPosition(engine::Point(10, 7));
    engine::Director::getInstance()->setContentScaleFactor(1.0f);
    EXPECT_EQ(light->getCenterX(), 20.0f);
    EXPECT_EQ(light->getCenterY(), 14.0f);
    EXPECT_EQ(light->getPosition(), engine::Point(0, 0));  // the node itself does not move
}

// A layout may hold thousands of lights: they share one program per kind
// instead of compiling their own (megabytes each in the driver).
TEST_F(LightTest, LightsOfAKindShareOneProgram) {
    qkSpotLightShaderNode* first = qkSpotLightShaderNode::create();
    qkSpotLightShaderNode* second = qkSpotLightShaderNode::create();
    ASSERT_NE(nullptr, first->getShaderProgram());
    EXPECT_EQ(first->getShaderProgram(), second->getShaderProgram());
    qkLightningShaderNode* bolt = qkLightningShaderNode::create();
    EXPECT_EQ(bolt->getShaderProgram(), qkLightningShaderNode::create()->getShaderProgram());
    EXPECT_NE(first->getShaderProgram(), bolt->getShaderProgram());
}

TEST_F(LightTest, LightningWithoutBoltsDrawsNothing) {
    qkLightningShaderNode* lightning = qkLightningShaderNode::create();
    ASSERT_NE(lightning, nullptr);
    lightning->update(0);
    lightning->visit();
    EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 0u);
}

TEST_F(LightTest, OneBoltBecomesSixteenConnectedSegments) {
    qk::qk_visualRandomSeed(7);
    qkLightningShaderNode* lightning = qkLightningShaderNode::create();
    lightning->addPosition(engine::Point(2, 2), engine::Point(30, 30));
    lightning->update(0);
    ASSERT_EQ(lightning->getSegmentCount(), 16);
    EXPECT_EQ(lightning->getCapacity(), 20);
    // Every inner point joins two segments; the bolt's ends one each.
    std::map<std::pair<float, float>, int> uses;
    const qkLightningShaderNode::Segment* s = lightning->getSegments();
    for (int i = 0; i < 16; ++i) {
        ++uses[{s[i].x1, s[i].y1}];
        ++uses[{s[i].x2, s[i].y2}];
    }
    EXPECT_EQ(uses.size(), 17u);
    for (const auto& entry : uses) {
        const bool end = entry.first == std::make_pair(2.0f, 2.0f) || entry.first == std::make_pair(30.0f, 30.0f);
        EXPECT_EQ(entry.second, end ? 1 : 2);
    }
    // The first midpoint starts the second quarter of each half.
    EXPECT_EQ(s[4].x1, s[12].x1);
    EXPECT_EQ(s[4].y1, s[12].y1);
    EXPECT_LE(std::fabs(s[4].x1 - 16), 50.0f);
    EXPECT_LE(std::fabs(s[4].y1 - 16), 50.0f);
    EXPECT_GE(lightning->getLineWidth(), 1.0f);
    lightning->setColor(1, 0, 0);
    lightning->visit();
    EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 1u);
    lightning->clearPositions();
    lightning->update(0);
    EXPECT_EQ(lightning->getSegmentCount(), 0);
}

// A detail of 0 or less (or a displacement that is not a number) would split
// for ever: the splitting stops after 16 levels.
TEST_F(LightTest, SplittingIsBoundedWhateverTheDetail) {
    qkLightningShaderNode* lightning = qkLightningShaderNode::create();
    lightning->addPosition(engine::Point(0, 0), engine::Point(30, 30));
    for (float detail : {0.0f, -5.0f}) {
        lightning->setDisplace(detail, 100.0f);
        lightning->update(0);
        EXPECT_EQ(lightning->getSegmentCount(), 1 << 16) << detail;
    }
    lightning->setDisplace(10.0f, std::nanf(""));
    lightning->update(0);
    EXPECT_EQ(lightning->getSegmentCount(), 1 << 16);
    lightning->setDisplace(10.0f, 100.0f);
    lightning->update(0);
    EXPECT_EQ(lightning->getSegmentCount(), 16);
}

// The width reaches GL when the node draws, not when it updates.
TEST_F(LightTest, LineWidthAndAlphaStayInRange) {
    qkLightningShaderNode* lightning = qkLightningShaderNode::create();
    lightning->addPosition(engine::Point(0, 0), engine::Point(10, 0));
    glLineWidth(1.0f);
    float widest = 0;
    for (int i = 0; i < 200; ++i) {
        lightning->update(0);
        EXPECT_GE(lightning->getLineWidth(), 1.0f);
        EXPECT_LT(lightning->getLineWidth(), 3.0f);
        EXPECT_GE(lightning->getAlpha(), 0.0f);
        EXPECT_LT(lightning->getAlpha(), 1.0f);
        widest = std::max(widest, lightning->getLineWidth());
        if (lightning->getLineWidth() > 1.5f) break;
    }
    ASSERT_GT(widest, 1.5f);
    // Whatever width GL had before the node drew, it has it again after.
    for (const float before : {1.0f, 2.0f}) {
        glLineWidth(before);
        engine::Director::getInstance()->resetDrawCount();
        lightning->visit();
        EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 1u);
        GLfloat width = 0;
        glGetFloatv(GL_LINE_WIDTH, &width);
        EXPECT_EQ(width, before);
    }
    glLineWidth(1.0f);
}

// The fight seeds lrand48 and draws its board from it: a lightning effect on
// screen must not take a single number out of that sequence.
TEST_F(LightTest, LightningLeavesTheFightsRandomSequenceAlone) {
    auto sequence = [](qkLightningShaderNode* lightning) {
        srand48(20261226);
        std::vector<long> drawn{lrand48()};
        if (lightning)
            for (int frame = 0; frame < 100; ++frame) {
                lightning->update(1.0f / 60);
                lightning->visit();
            }
        for (int i = 0; i < 32; ++i) drawn.push_back(lrand48());
        return drawn;
    };
    const std::vector<long> without = sequence(nullptr);
    qkLightningShaderNode* lightning = qkLightningShaderNode::create();
    lightning->addPosition(engine::Point(0, 16), engine::Point(32, 16));
    lightning->addPosition(engine::Point(16, 0), engine::Point(16, 32));
    engine::Director::getInstance()->resetDrawCount();
    EXPECT_EQ(without, sequence(lightning));
    EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 100u);
    // The bolts still change from frame to frame.
    lightning->update(0);
    const qkLightningShaderNode::Segment first = lightning->getSegments()[0];
    lightning->update(0);
    EXPECT_NE(first.x2, lightning->getSegments()[0].x2);
}

TEST_F(LightTest, BothDrawAgainAfterTheContextWasLost) {
    qkSpotLightShaderNode* light = qkSpotLightShaderNode::create();
    light->setPosition(engine::Point(16, 16));
    light->setRadius(12, 12);
    qkLightningShaderNode* lightning = qkLightningShaderNode::create();
    lightning->addPosition(engine::Point(0, 16), engine::Point(32, 16));
    lightning->update(0);
    const GLuint oldNames[] = {light->getShaderProgram()->getProgram(), lightning->getShaderProgram()->getProgram()};

    m_context.reset();
    gltest::GLTest::SetUp();
    engine::ShaderCache::getInstance()->reloadDefaultShaders();
    // The new context hands the old names out again, here to programs of
    // its own that the rebuild must leave alone.
    std::vector<GLuint> made;
    while (made.size() < 256 && (made.empty() || made.back() < std::max(oldNames[0], oldNames[1])))
        made.push_back(glCreateProgram());
    // (Names are handed out in order here; a driver that does otherwise
    // leaves nothing to check.)
    const bool reused[] = {glIsProgram(oldNames[0]) == GL_TRUE, glIsProgram(oldNames[1]) == GL_TRUE};
    engine::NotificationCenter::getInstance()->postNotification("event_come_to_foreground");
    for (int i = 0; i < 2; ++i) {
        if (reused[i]) {
            EXPECT_TRUE(glIsProgram(oldNames[i])) << oldNames[i];
        }
    }
    for (GLuint name : made) glDeleteProgram(name);
    // The old program's names died with the old context: drawing shows that
    // the programs were rebuilt.
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    light->visit();
    EXPECT_TRUE(gltest::near(darkened(1.0f), pixel(0, 0)));
    EXPECT_TRUE(gltest::near(0xFFFFFFFF, pixel(16, 16)));
    lightning->visit();
    EXPECT_EQ(engine::Director::getInstance()->getDrawCount(), 2u);
}

}  // namespace
