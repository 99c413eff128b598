// The flash of a new icon on the offscreen GL context, stepped in 1/480 s:
// every picture of the icon plain white one frame after the delay and
// 4 frames, its own colour again two frames later, the node's scale dip,
// and the mark that pulses without ever turning white.
#include <gtest/gtest.h>

#include <string>

#include "Classes/shell/ResourceTestSupport.h"
#include "engine/scene/Layer.h"
#include "shell/ResourceInfo.h"

namespace {

const uint32_t kCell = drawtest::rgbaOf(200 / 255.f, 200 / 255.f, 200 / 255.f, 1);
const uint32_t kMark = drawtest::rgbaOf(120 / 255.f, 0, 60 / 255.f, 1);
const uint32_t kWhite = drawtest::rgbaOf(1, 1, 1, 1);

class FlashTest : public restest::ResourceTest {
protected:
    void SetUp() override {
        restest::ResourceTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        ASSERT_TRUE(actortest::writePicture(res + "mark.png", 10, 120, 0, 60));
        shelltest::putFile(
            res, "ini/ui_element.ini",
            std::string(restest::kLayout) + "[ResourceNew_ForEff]\nNodeType=1\nValue=mark.png\nx=33\ny=20\n");
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        m_scene = engine::Scene::create();
        runStable(m_scene);
    }
    void TearDown() override {
        director()->end();
        step(0);
        restest::ResourceTest::TearDown();
    }
    // Steps the clock to the time since the flash started.
    void runTo(float seconds) {
        while (m_elapsed + kTick / 2 < seconds) {
            step(kTick);
            m_elapsed += kTick;
        }
    }
    static constexpr float kTick = 1.0f / 480;
    engine::Scene* m_scene = nullptr;
    float m_elapsed = 0;
};

}  // namespace

TEST_F(FlashTest, WhiteForAFrameAndTheMarkNever) {
    if (!m_context) return;
    engine::Node* icon = kelvo::CreateResourceNode(1, 0, 0, "Icon");
    ASSERT_NE(nullptr, icon);
    m_scene->addChild(icon);
    const float delay = 0.5f;
    const float d = delay + 4.0f / 24;
    kelvo::PlayCardNewEffect(icon, delay);
    step(0);
    ASSERT_EQ(2u, icon->getChildrenCount());
    auto* mark = static_cast<engine::Node*>(icon->getChildren()->objectAtIndex(1));
    // The cell (40 x 40 about (320, 480)) away from the gold, and the mark.
    const float cellX = 325, cellY = 490, markX = 330, markY = 480;

    runTo(d - 1.0f / 48);
    EXPECT_TRUE(gltest::near(kCell, probe(m_scene, cellX, cellY))) << "not before its time";
    EXPECT_FLOAT_EQ(1.0f, icon->getScale());
    runTo(d + 1.0f / 24);  // also the end of the mark's 5 frames from the delay
    EXPECT_TRUE(gltest::near(kWhite, probe(m_scene, cellX, cellY)));
    EXPECT_TRUE(gltest::near(kMark, probe(m_scene, markX, markY))) << "the mark keeps its colour";
    EXPECT_NEAR(kelvo::kNewFlashScale, icon->getScale(), 1e-3);
    EXPECT_NEAR(kelvo::kNewMarkScale, mark->getScale(), 1e-3);
    runTo(d + 2.0f / 24);
    EXPECT_FALSE(gltest::near(kWhite, probe(m_scene, cellX, cellY))) << "on its way back";
    EXPECT_TRUE(gltest::near(kMark, probe(m_scene, markX, markY)));
    runTo(d + 3.0f / 24);
    EXPECT_TRUE(gltest::near(kCell, probe(m_scene, cellX, cellY)));
    EXPECT_TRUE(gltest::near(kMark, probe(m_scene, markX, markY)));
    EXPECT_NEAR(1.0f, icon->getScale(), 1e-3);
    EXPECT_NEAR(1.0f, mark->getScale(), 1e-3);
    runTo(d + 1);
    EXPECT_TRUE(gltest::near(kCell, probe(m_scene, cellX, cellY)));

    kelvo::PlayCardNewEffect(nullptr, 0);
}

TEST_F(FlashTest, EveryPictureBelowFlashes) {
    if (!m_context) return;
    // A hero face: background, face and frame nested under the node.
    engine::Node* face = kelvo::CreateResourceNode(5, 201, 0, "Icon");
    ASSERT_NE(nullptr, face);
    m_scene->addChild(face);
    kelvo::PlayCardNewEffect(face, 0);
    step(0);
    runTo(4.0f / 24 + 1.0f / 24);
    // The face and the frame over its corner, both white.
    EXPECT_TRUE(gltest::near(kWhite, probe(m_scene, 320, 480)));
    EXPECT_TRUE(gltest::near(kWhite, probe(m_scene, 295, 455)));
    runTo(8.0f / 24);
    EXPECT_FALSE(gltest::near(kWhite, probe(m_scene, 320, 480)));
}

TEST_F(FlashTest, OneIconsFlashLeavesTheOthersAlone) {
    if (!m_context) return;
    engine::Node* first = kelvo::CreateResourceNode(1, 0, 0, "Icon");
    engine::Node* second = kelvo::CreateResourceNode(1, 0, 0, "Cell");
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    m_scene->addChild(first);
    m_scene->addChild(second);
    kelvo::PlayCardNewEffect(first, 0);
    kelvo::PlayCardNewEffect(second, 1);
    step(0);
    runTo(1 + 4.0f / 24 + 1.0f / 24);
    // "Cell" stands from (100, 100), "Icon" about (320, 480).
    EXPECT_TRUE(gltest::near(kWhite, probe(m_scene, 120, 120)));
    EXPECT_TRUE(gltest::near(kCell, probe(m_scene, 325, 490))) << "the first flash is long over";
}
