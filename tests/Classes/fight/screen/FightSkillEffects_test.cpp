// Skill presentations on the fight screen: the enemy's cut-in names the
// casting unit (two monsters of one id show one cut-in, with the caster's
// own record), the own hero's presentation by slot, timing and mode in one
// table, and the fight layer shaking under a cut-in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/GuideTestSupport.h"
#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/Director.h"
#include "fight/controller/HeroFrame.h"
#include "fight/screen/FightScreenPresenter.h"
#include "fight/screen/FightSkillLayer.h"
#include "fight/screen/GameScene.h"
#include "net/data/HeroLib.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"

namespace {

constexpr int kSkill = 4200;

// Two monsters of one id, their skill rows differing only by their place.
const char* const kTwins = R"({"monster_table":[
  {"monster_id":1,"monster_atk":5,"atk_interval":2,"start_round_of_atk":1,"monster_name":"a",
   "monster_skill_id":4200,"skill_interval":3,"pic_res":"pic/Fight_HeroImg.png"}],
 "monster_list":[{"monster_ids":[1,1],"monster_hp":500,"monster_armor":0}]})";

class SkillEffectsTest : public fightscreen::FightScreenTest {
protected:
    std::string extraLayout() const override {
        return "[Fight_MonsterImage]\nNodeType=1\nValue=pic/Fight_HeroImg.png\n"
               "[Fight_MonsterTouch]\nNodeType=1\n[Fight_Monster_CDPanel]\nNodeType=1\n"
               "[Fight_Blade2]\nNodeType=1\n[Fight_BladeAll]\nNodeType=1\n[Fight_BladeWonderful]\nNodeType=1\n"
               "[Fight_BladeAllClear]\nNodeType=1\n[Fight_SkillDebuff]\nNodeType=1\n";
    }
    void SetUp() override {
        FightScreenTest::SetUp();
        if (!m_context) return;
        Json::Value reply;
        ASSERT_TRUE(Json::Reader().parse(kTwins, reply));
        mgr->OnReceivePassInfo(reply);
        kelvo::skillConfig row;
        row.skill_id = kSkill;
        row.skill_name = "Blaze";
        row.cg_type = 1;
        game()->getSkillTree()->addSkillTable(kelvo::skillTree::skillKey(kSkill).c_str(), &row);
        layer = built();
        run(1.8f);
        if (layer->GetStartNode()) layer->GetStartNode()->stopAllActions();
        layer->GetFrame()->GetBackground()->stopAllActions();
    }
    // The cut-ins open on the running scene.
    std::vector<kelvo::CFightSkillLayerEx*> cutIns() {
        return allOf<kelvo::CFightSkillLayerEx>(engine::Director::getInstance()->getRunningScene());
    }
    void closeCutIns() {
        for (kelvo::CFightSkillLayerEx* cut : cutIns()) cut->removeFromParent();
        step(0);
    }
    kelvo::GameLayer* layer = nullptr;
};

TEST_F(SkillEffectsTest, TheEnemyCutInIsTheCastingUnitsOnce) {
    if (!m_context) GTEST_SKIP() << "no GL";
    ASSERT_EQ(2u, layer->GetPresenter()->Monsters().GetFigures().size());
    const struct {
        int unit;
        size_t cutIns;
    } rows[] = {{1, 1}, {2, 1}, {3, 0}, {0, 0}};
    for (const auto& r : rows) {
        layer->GetFrame()->OnNotify(23, r.unit);
        step(0);
        EXPECT_EQ(r.cutIns, cutIns().size()) << "unit " << r.unit;
        if (r.cutIns) {
            EXPECT_NE(0u, layer->numberOfRunningActions()) << "the fight layer shakes";
            layer->stopAllActions();
        }
        closeCutIns();
    }
}

TEST_F(SkillEffectsTest, TheOwnPresentationBySlotTimingAndMode) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::HeroFrame* frame = layer->GetFrame();
    kelvo::FIGHT_HERO_INFO* hero = frame->GetFightHeroInfo(1);
    ASSERT_NE(nullptr, hero->hero);
    kelvo::HeroDB* db = kelvo::HeroDB::create();
    db->id = hero->hero->hero_id;
    db->active_skill_id = kSkill;
    ASSERT_TRUE(game()->getHeroLib()->AddHeroInfo(db->id, db));
    const struct {
        int skill;
        long arg;  // event 15: slot x 10 + timing; 22: the slot
        int event;
        size_t cutIns;
    } rows[] = {
        {kSkill, 1, 22, 1},      // full screen
        {kSkill, 10, 15, 0},     // the picture's flash only
        {kSkill, 50, 15, 0},     // no slot 5
        {kSkill, 20, 15, 0},     // no hero in slot 2
        {kSkill + 1, 1, 22, 0},  // a skill outside the table
    };
    for (const auto& r : rows) {
        hero->hero->heroDB.active_skill_id = r.skill;
        frame->OnNotify(r.event, r.arg);
        step(0);
        EXPECT_EQ(r.cutIns, cutIns().size()) << "event " << r.event << " arg " << r.arg;
        closeCutIns();
        layer->stopAllActions();
    }
}

// The blades by tier: the first-screen tier 1 strikes the whole screen,
// every other tier leaves its blade on each monster; a skill's strike shows
// none. Every strike dips the monster and, where marked, shakes the hp
// background, which returns to its place.
TEST_F(SkillEffectsTest, BladesByTierOnTheMonsters) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::FightScreenPresenter* presenter = layer->GetPresenter();
    kelvo::HeroFrame* frame = layer->GetFrame();
    const struct {
        int tier;
        bool settling;
        const char* onMonster;
        size_t onScreen;
    } rows[] = {
        {0, true, "Fight_Blade2", 0},        {1, true, nullptr, 1},  {3, true, "Fight_BladeWonderful", 0},
        {4, true, "Fight_BladeAllClear", 0}, {0, false, nullptr, 0},
    };
    for (const auto& r : rows) {
        kelvo::BLADE_STRIKE strike;
        strike.slot = 1;
        strike.strike = 2;
        strike.delay = 0.1f;
        strike.offsetX = 30;
        strike.offsetY = -30;
        strike.shakeHpBg = true;
        presenter->AddBladeEffect(r.tier, r.settling, {strike});
        for (const kelvo::FightMonsterView::Figure& figure : presenter->Monsters().GetFigures()) {
            for (const char* name : {"Fight_Blade2", "Fight_BladeWonderful", "Fight_BladeAllClear"})
                EXPECT_EQ(r.onMonster && std::string(name) == r.onMonster ? 1u : 0u, named(figure.figure, name).size())
                    << "tier " << r.tier << " " << name;
        }
        EXPECT_EQ(r.onScreen, named(layer->GetFrame()->GetFrontEffects(), "Fight_BladeAll").size()) << r.tier;
        engine::Node* hpBg = frame->GetMonsterHpBg();
        const engine::Point home = hpBg->getPosition();
        engine::Node* monster = presenter->Monsters().GetFigures()[0].figure;
        const float scale = presenter->Monsters().GetFigures()[0].info.scaleX;
        run(0.15f);
        EXPECT_LT(monster->getScaleX(), scale) << "the strike dips the figure";
        EXPECT_NE(home.x, hpBg->getPositionX()) << "the hp background shakes";
        run(0.3f);
        EXPECT_FLOAT_EQ(home.x, hpBg->getPositionX());
        EXPECT_FLOAT_EQ(scale, monster->getScaleX());
        for (const kelvo::FightMonsterView::Figure& figure : presenter->Monsters().GetFigures())
            figure.figure->removeAllChildren();
        for (engine::Node* all : named(layer->GetFrame()->GetFrontEffects(), "Fight_BladeAll")) all->removeFromParent();
    }
}

// A guide fight's join heroes rise into place one after the other, frame 3
// apart, and the join tip opens 1.2 s after the operation starts.
class JoinTest : public SkillEffectsTest {
protected:
    void SetUp() override {
        fightscreen::FightScreenTest::SetUp();
        if (!m_context) return;
        kelvo::skillConfig row;
        row.skill_id = kSkill;
        game()->getSkillTree()->addSkillTable(kelvo::skillTree::skillKey(kSkill).c_str(), &row);
        addCard(1, 1, kSkill);
        addCard(2, 2, kSkill);
    }
};

TEST_F(JoinTest, HeroesRiseFrameThreeApartThenTheTip) {
    if (!m_context) GTEST_SKIP() << "no GL";
    guidetest::Guide guide(std::to_string(fightscreen::kGateId).c_str(), {{"JoinSlot", "1 2"}, {"JET", "JoinTip"}});
    ASSERT_EQ((std::vector<int>{1, 2}), mgr->GetJoinSlot());
    kelvo::GameLayer* fight = built();
    kelvo::HeroFrame* frame = fight->GetFrame();
    kelvo::FIGHT_HERO_INFO* first = frame->GetFightHeroInfo(1);
    kelvo::FIGHT_HERO_INFO* second = frame->GetFightHeroInfo(2);
    ASSERT_TRUE(first->picture && second->picture);
    ASSERT_TRUE(first->hasActiveSkill && second->hasActiveSkill);
    // Up to the operation start the join heroes stay hidden.
    float waited = 0;
    while (!first->picture->isVisible() && waited < 3) {
        step(1.0f / 120);
        waited += 1.0f / 120;
    }
    ASSERT_TRUE(first->picture->isVisible()) << "the entrance never began";
    EXPECT_FALSE(second->picture->isVisible());
    EXPECT_LT(first->picture->getPositionY(), first->home.y);
    for (int i = 0; i < 10; ++i) step(1.0f / 120);  // 1/12 s: frame 3
    EXPECT_TRUE(second->picture->isVisible());
    run(0.6f);
    EXPECT_FLOAT_EQ(first->home.y, first->picture->getPositionY());
    EXPECT_FLOAT_EQ(second->home.y, second->picture->getPositionY());
    run(0.4f);
    EXPECT_TRUE(boxtest::open("JoinTip").empty()) << "1.1 s in";
    run(0.15f);
    EXPECT_EQ(1u, boxtest::open("JoinTip").size()) << "the tip at 1.2 s";
}

// An effect on the enemy marks every monster figure, 1.5 times its size, at
// half the figure's width and a third of its height.
TEST_F(SkillEffectsTest, EnemyMarkersOnEveryFigure) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::SKILL_EFFECT_ARG effect;
    effect.effectKind = 1;
    effect.attribute = 3;
    effect.targetSide = 1;
    layer->GetPresenter()->PlaySkillTargetEffect(effect);
    for (const kelvo::FightMonsterView::Figure& figure : layer->GetPresenter()->Monsters().GetFigures()) {
        const std::vector<engine::Node*> markers = named(figure.figure, "Fight_SkillDebuff");
        ASSERT_EQ(1u, markers.size());
        const engine::Size size = figure.figure->getContentSize();
        EXPECT_FLOAT_EQ(size.width * 0.5f, markers[0]->getPositionX());
        EXPECT_FLOAT_EQ(size.height / 3, markers[0]->getPositionY());
        EXPECT_FLOAT_EQ(1.5f, markers[0]->getScale());
    }
}

// A guide that forbids reloading keeps the steps above the cut-in: the act
// clone moves into it.
TEST_F(SkillEffectsTest, TheStepsAboveTheCutInOfAForbidResumeGuide) {
    if (!m_context) GTEST_SKIP() << "no GL";
    guidetest::Guide guide(std::to_string(fightscreen::kGateId).c_str(), {{"FocusSkillTriggerRound", "1"}});
    ASSERT_TRUE(mgr->IsGuideForbidReload());
    layer->GetPresenter()->PlayFullScrSkillEffect(kSkill, "", 0);
    step(0);
    ASSERT_EQ(1u, cutIns().size());
    engine::Node* clone = layer->GetFrame()->GetActClone();
    ASSERT_NE(nullptr, clone);
    engine::Node* up = clone;
    while (up && up != cutIns()[0]) up = up->getParent();
    EXPECT_EQ(cutIns()[0], up) << "the clone is inside the cut-in";
    closeCutIns();
}

}  // namespace
