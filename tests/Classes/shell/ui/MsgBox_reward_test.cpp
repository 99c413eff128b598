// The reward box over real icons: the pop-in of each icon on the stepped
// clock, an item without icon keeping its place, and a server list longer
// than a box holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/ui/ConfirmLayerTestSupport.h"
#include "engine/sprites/Sprite.h"
#include "shell/ui/MsgBox.h"
#include "support/TestSupport.h"

namespace {

class RewardBoxTest : public boxtest::BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        if (!m_context) return;
        // "Reward_Resource" gives the icons a section to be found by.
        shelltest::putFile(m_folders.resources(), boxtest::kLayoutFile,
                           std::string(boxtest::kLayout) + "[Reward_Resource]\nNodeType=1\nValue=pic/green.png\n");
        reload();
    }
    // From the frame the box is shown, in steps of a 100th of a second.
    void advanceTo(float seconds) {
        while (m_elapsed + 0.005f < seconds) {
            step(0.01f);
            m_elapsed += 0.01f;
        }
    }
    float m_elapsed = 0;
    static int opacity(engine::Node* icon) {
        auto* sprite = dynamic_cast<engine::Sprite*>(icon);
        return sprite ? sprite->getOpacity() : -1;
    }
    static std::vector<engine::Node*> icons(engine::Node* box) {
        std::vector<engine::Node*> out;
        for (unsigned i = 0; i < box->getChildrenCount(); ++i) {
            auto* child = static_cast<engine::Node*>(box->getChildren()->objectAtIndex(i));
            const char* section = kelvo::UIMgr::GetInstance()->GetNodeConfig(child->id());
            if (section && std::string(section) == "Reward_Resource") out.push_back(child);
        }
        return out;
    }
};

TEST_F(RewardBoxTest, IconsPopInOnTheirFrames) {
    if (!m_context) return;
    runStable();
    kelvo::ConfirmLayer* box = kelvo::PopRewardMsgBox("Reward", true, 21, "1:5;2:7;1:9", "got", nullptr);
    ASSERT_NE(nullptr, box);
    step(0);  // shown: the actions run from here
    const std::vector<engine::Node*> made = icons(box);
    ASSERT_EQ(3u, made.size());
    engine::Node* first = made[0];
    // Frame 31 (1.2917 s) starts the first: hidden before, fading in after.
    advanceTo(1.24f);
    EXPECT_FALSE(first->isVisible());
    EXPECT_FLOAT_EQ(1.5f, first->getScale());
    advanceTo(1.30f);
    EXPECT_TRUE(first->isVisible());
    EXPECT_GT(opacity(first), 0);
    EXPECT_LT(opacity(first), 255);
    EXPECT_FALSE(made[1]->isVisible()) << "the next waits 6 frames more";
    advanceTo(31 / 24.0f + 8 / 24.0f + 0.01f);
    EXPECT_FLOAT_EQ(1.0f, first->getScale());
    EXPECT_EQ(255, opacity(first));
    advanceTo(3);
    for (engine::Node* icon : made) {
        EXPECT_TRUE(icon->isVisible());
        EXPECT_FLOAT_EQ(1.0f, icon->getScale());
    }
}

TEST_F(RewardBoxTest, AHeroMissingFromTheTableShowsAPlainIcon) {
    if (!m_context) return;
    runStable();
    shelltest::freshHeroLib();
    kelvo::ConfirmLayer* box = kelvo::PopRewardMsgBox("Reward", true, 21, "1:5;5:201:1;1:9", "got", nullptr);
    ASSERT_NE(nullptr, box);
    step(0);
    std::vector<float> xs;
    for (engine::Node* icon : icons(box)) xs.push_back(icon->getPositionX());
    EXPECT_EQ((std::vector<float>{-126, 0, 126}), xs) << "the unknown hero keeps its place in the row";
}

TEST_F(RewardBoxTest, AtMostAHundredIcons) {
    if (!m_context) return;
    runStable();
    std::string rewards;
    for (int i = 0; i < 101; ++i) rewards += "1:" + std::to_string(i + 1) + ";";
    testsupport::LogRecorder log;
    kelvo::ConfirmLayer* box = kelvo::PopRewardMsgBox("Reward", false, 21, rewards.c_str(), "got", nullptr);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(100u, icons(box).size());
    EXPECT_EQ(1, shelltest::countLines(log, "PopRewardMsgBox: 101 rewards, the first 100 shown"));
}

}  // namespace
