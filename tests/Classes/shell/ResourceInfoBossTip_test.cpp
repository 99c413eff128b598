// The boss tip: its texts with and without a skill (table texts only as
// arguments), and touches inside, outside and null against the focus
// rectangle in world coordinates, also with the tip away from the origin.
#include <gtest/gtest.h>

#include <string>

#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/ResourceTestSupport.h"
#include "engine/input/Touch.h"
#include "net/data/SkillTree.h"
#include "shell/ResourceInfoBossTip.h"

namespace {

using restest::Lines;

// Supplies the tip's picture, sections and texts, and a skill table holding just skill 501.
// Without a GL context SetUp stops early, so each test checks m_context first.
class BossTipTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        ASSERT_TRUE(actortest::writePicture(res + "tipbg.png", 16, 200, 100, 0));
        // The ini files have to exist before the managers read them: the layout is loaded by the
        // Reload below, and the string manager is released so that it starts again from these
        // texts.
        shelltest::putFile(res, "ini/ui_element.ini",
                           "[SelectGate_BossInfoBg]\nNodeType=1\nValue=tipbg.png\n[SelectGate_BossName]\nNodeType=2\n"
                           "[SelectGate_BossFY]\nNodeType=2\n[SelectGate_BossSkillName]\nNodeType=2\n"
                           "[SelectGate_BossSkillEffect]\nNodeType=2\n");
        shelltest::putFile(res, "ini/strRes.ini",
                           "texts\nSTR_SELECT_BOSS_SKILL_NAME=Boss %s\nSTR_MONSTER_DEF_NO_CHANGE=Def %d\n"
                           "STR_MONSTER_FIGHT_SKILL_NAME=Skill %s\nSTR_MONSTER_FIGHT_SKILL_DEC=%d%n\n"
                           "STR_LEADER_SKILL_NAME_NULL=none\nSTR_MONSTER_NO_SKILL_DEFAULT_DEC=nothing\n");
        if (!makeContext()) return;
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        kelvo::CStringMgr::Release();
        kelvo::skillConfig row;
        // The %s is deliberate: the name must come out unchanged, which shows that it is passed as
        // an argument and not used as a format.
        row.skill_name = "Fire %s";
        row.skill_des = "Burns";
        // The temporary key string lives until the end of this statement, so its c_str() is valid
        // for the call but must not be kept in a variable.
        shelltest::freshSkillTree().addSkillTable(kelvo::skillTree::skillKey(501).c_str(), &row);
    }
    void TearDown() override {
        stubs::resetJournal();
        kelvo::CStringMgr::Release();
        drawtest::DrawTest::TearDown();
    }
    // Takes a point with y counted upwards and flips it for setTouchInfo on a 960 high screen:
    // (150, 240) is passed as (150, 720). The touch belongs to the autorelease pool, so callers
    // must not delete it.
    static engine::Touch* touchAt(float x, float y) {
        auto* touch = new engine::Touch();
        touch->autorelease();
        touch->setTouchInfo(0, x, 960 - y);
        return touch;
    }
};

// Skill 501 is in the table and gives its name; 999 is not and falls back to the "none" text. The
// %d in the name "Ogre %d" has to survive, as does a negative defence of -3.
TEST_F(BossTipTest, TextsWithAndWithoutASkill) {
    if (!m_context) return;
    const struct {
        kelvo::MONSTER_TIP_INFO info;
        Lines shown;
    } cases[] = {
        // The description text does not fit its argument and stands.
        {{120, 501, "Ogre %d"},
         {"SelectGate_BossInfoBg[tipbg.png]", "SelectGate_BossName: Boss Ogre %d", "SelectGate_BossFY: Def 120",
          "SelectGate_BossSkillName: Skill Fire %s", "SelectGate_BossSkillEffect: %d%n"}},
        {{-3, 999, "Imp"},
         {"SelectGate_BossInfoBg[tipbg.png]", "SelectGate_BossName: Boss Imp", "SelectGate_BossFY: Def -3",
          "SelectGate_BossSkillName: Skill none", "SelectGate_BossSkillEffect: %d%n"}},
    };
    for (const auto& c : cases) {
        kelvo::MONSTER_INFO_TIP* tip = kelvo::MONSTER_INFO_TIP::create();
        ASSERT_NE(nullptr, tip);
        tip->BindInfo(c.info);
        EXPECT_EQ(c.shown, restest::describe(tip)) << c.info.name;
        // Binding the information only fills in the texts; the tip stays hidden until a touch hits
        // the focus.
        EXPECT_FALSE(tip->isVisible());
    }
}

// The picture at (100, 200) inside a parent at (10, 10) covers x 110 to 190 and y 210 to 270 in
// world coordinates. The touch at (150, 240) is its middle and (300, 300) is clearly outside.
TEST_F(BossTipTest, TouchesAgainstTheFocusInWorldSpace) {
    if (!m_context) return;
    engine::Node* parent = engine::Node::create();
    parent->setPosition(engine::Point(10, 10));
    engine::Node* picture = engine::Node::create();
    picture->setPosition(engine::Point(100, 200));
    picture->setContentSize(engine::Size(80, 60));
    parent->addChild(picture);
    // The second position catches a mix-up of coordinates: relative to a tip at (50, 70) the touch
    // at (150, 240) would become (100, 170) and miss the rectangle.
    for (const engine::Point& at : {engine::Point(0, 0), engine::Point(50, 70)}) {
        kelvo::MONSTER_INFO_TIP* tip = kelvo::MONSTER_INFO_TIP::create();
        tip->setPosition(at);
        tip->BindInfo({1, 0, "Boss"});
        // Binding null leaves an empty rectangle, and a real node can be bound afterwards.
        tip->BindFocusNode(nullptr);
        EXPECT_EQ(engine::Rect(), tip->GetFocusRect());
        tip->BindFocusNode(picture);
        EXPECT_EQ(engine::Rect(110, 210, 80, 60), tip->GetFocusRect());
        // Neither a null touch nor a miss is claimed, and the visibility check below shows that
        // neither opens the tip.
        EXPECT_FALSE(tip->OnTouchBegan(nullptr));
        EXPECT_FALSE(tip->OnTouchBegan(touchAt(300, 300)));
        EXPECT_FALSE(tip->isVisible());
        EXPECT_TRUE(tip->OnTouchBegan(touchAt(150, 240))) << "tip at " << at.x << ", " << at.y;
        EXPECT_TRUE(tip->isVisible());
        // Ending the touch hides the tip again without asking where the finger was lifted.
        tip->OnTouchEnded();
        EXPECT_FALSE(tip->isVisible());
    }
}

}  // namespace
