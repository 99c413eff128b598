// The guide's pointer at a hero's skill on the fight screen: a highlight mask
// whose hole is the hero's picture with the skill tip box over it, one at a
// time, closed by the layout revert and by casting the focus hero's skill.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/GuideTestSupport.h"
#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "fight/controller/HeroFrame.h"
#include "fight/screen/GameScene.h"
#include "shell/ui/MaskLayer.h"

namespace {

using Lines = std::vector<std::string>;

class GuideHighlightTest : public fightscreen::FightScreenTest {
protected:
    void SetUp() override {
        FightScreenTest::SetUp();
        if (!m_context) return;
        layer = built();
        run(1.8f);
        boxtest::closeAll();
    }
    void TearDown() override {
        if (m_context) boxtest::closeAll();
        FightScreenTest::TearDown();
    }
    std::vector<kelvo::HighlightMaskLayer*> masks() {
        return allOf<kelvo::HighlightMaskLayer>(engine::Director::getInstance()->getRunningScene());
    }
    // Slot 1's picture in window space.
    engine::Rect heroPicture() {
        engine::Menu* menu = layer->GetFrame()->GetHeroMenu();
        engine::Node* picture = nullptr;
        for (engine::Node* child : all(menu))
            if (child != menu && dynamic_cast<engine::MenuItem*>(child) && child->isVisible()) picture = child;
        if (!picture) return engine::Rect();
        const engine::Rect box = picture->boundingBox();
        const engine::Point from = menu->convertToWorldSpace(box.origin);
        const engine::Point to = menu->convertToWorldSpace(box.origin + engine::Point(box.size.width, box.size.height));
        return engine::Rect(from.x, from.y, to.x - from.x, to.y - from.y);
    }
    kelvo::GameLayer* layer = nullptr;
};

TEST_F(GuideHighlightTest, TheHoleIsTheHerosPictureWithTheTipOverIt) {
    if (!m_context) GTEST_SKIP() << "no GL";
    mgr->NotifyObserver(20, 1);
    step(0);
    ASSERT_EQ(1u, masks().size());
    kelvo::HighlightMaskLayer* mask = masks()[0];
    EXPECT_EQ(mask, layer->GetFrame()->GetGuideHighlight());
    const engine::Rect hole = heroPicture();
    ASSERT_GT(hole.size.width, 0);
    EXPECT_FLOAT_EQ(hole.origin.x, mask->GetHole().origin.x);
    EXPECT_FLOAT_EQ(hole.origin.y, mask->GetHole().origin.y);
    EXPECT_FLOAT_EQ(hole.size.width, mask->GetHole().size.width);
    EXPECT_FLOAT_EQ(hole.size.height, mask->GetHole().size.height);
    EXPECT_EQ((Lines{"Guide_FightSkill, 21, , , 0, null, false"}), boxtest::boxes());
    // The picture takes the touch through the hole; elsewhere the mask does.
    engine::Touch touch;
    const engine::Point centre(hole.origin.x + hole.size.width / 2, hole.origin.y + hole.size.height / 2);
    touch.setTouchInfo(1, centre.x, 960 - centre.y);
    EXPECT_FALSE(mask->ccTouchBegan(&touch, nullptr));
    touch.setTouchInfo(1, 320, 960 - 900);
    EXPECT_TRUE(mask->ccTouchBegan(&touch, nullptr));

    // Pointed at again: the old mask goes, one stands.
    boxtest::closeAll();
    mgr->NotifyObserver(20, 1);
    step(0);
    EXPECT_EQ(1u, masks().size());
    // The layout revert closes it.
    mgr->NotifyObserver(21, 0);
    step(0);
    EXPECT_TRUE(masks().empty());
    EXPECT_EQ(nullptr, layer->GetFrame()->GetGuideHighlight());
}

// Only slots 1 to 4 that hold a hero are pointed at; an open pointer stays
// when the slot is refused.
TEST_F(GuideHighlightTest, SlotsWithoutAHeroShowNothing) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const long slot : {0L, 5L, -1L, 3L}) {
        SCOPED_TRACE(slot);
        mgr->NotifyObserver(20, slot);
        step(0);
        EXPECT_TRUE(masks().empty());
        EXPECT_TRUE(boxtest::boxes().empty());
    }
}

// The focus hero's own skill taking effect closes the pointer; another
// hero's, or a later timing of the same skill, leaves it.
TEST_F(GuideHighlightTest, TheFocusHerosSkillClosesIt) {
    if (!m_context) GTEST_SKIP() << "no GL";
    guidetest::Guide guide(std::to_string(fightscreen::kGateId).c_str(), {{"FocusSkillSlot", "1"}});
    mgr->NotifyObserver(20, 1);
    step(0);
    ASSERT_EQ(1u, masks().size());
    for (const long other : {21L, 11L}) {
        mgr->NotifyObserver(15, other);
        step(0);
        EXPECT_EQ(1u, masks().size()) << other;
    }
    mgr->NotifyObserver(15, 10);
    step(0);
    EXPECT_TRUE(masks().empty());
}

}  // namespace
