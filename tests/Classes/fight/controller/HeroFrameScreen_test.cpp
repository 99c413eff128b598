// The controller's screen half on the offscreen GL context: where each
// section stands and in which order it is drawn, the PvP panels, the
// left-hand layout, the hero tap, the player's bars and the energy shine,
// and picture names from data kept inside the package.
#include <gtest/gtest.h>

#include "Classes/fight/GuideTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"

#include <string>
#include <vector>

#include "Classes/fight/FightValueSupport.h"
#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "engine/gl/GLView.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "fight/board/ZDNChess.h"
#include "fight/controller/HeroFrame.h"
#include "engine/input/Touch.h"
#include "net/data/HeroLib.h"
#include "net/data/SkillTree.h"
#include "shell/platform/UserSetting.h"
#include "shell/text/Utility.h"
#include "stubs/StubJournal.h"
#include "text/qkTextLabel.h"
#include "fight/screen/FightScreenPresenter.h"
#include "shell/ui/MaskLayer.h"

using fighttest::setFightValue;
using kelvo::HeroFrame;

namespace {

class HeroFrameScreen : public fightscreen::FightScreenTest {
protected:
    void SetUp() override {
        FightScreenTest::SetUp();
        if (!m_context) return;
        kelvo::skillConfig row;
        row.skill_id = kSkill;
        row.skill_type = 1;
        game()->getSkillTree()->addSkillTable(kelvo::skillTree::skillKey(kSkill).c_str(), &row);
        addCard(1, 1, kSkill);
    }
    // Index of the node among its parent's children (drawing order within z).
    std::string texts() const override { return "STR_FIGHT_SKILL_DISABLE=Skills are off\n"; }
    std::string extraLayout() const override { return "[Fight_ResValue]\nNodeType=2\nValue=0\nx=40\ny=0\n"; }
    // The section's colour at the window point.
    bool shows(float x, float y, const char* name) {
        return gltest::near(fightscreen::rgba(fightscreen::section(name)), probe(m_host, x, y));
    }
    // The fight's own flow held: nothing but the test moves the screen.
    static void hold(kelvo::GameLayer* layer) {
        if (layer->GetStartNode()) layer->GetStartNode()->stopAllActions();
        layer->GetFrame()->GetBackground()->stopAllActions();
    }
    static int indexIn(engine::Node* node) {
        engine::Array* children = node->getParent() ? node->getParent()->getChildren() : nullptr;
        return children ? static_cast<int>(children->indexOfObject(node)) : -1;
    }
    static constexpr int kSkill = 900;
    // Half a picture's side.
    static constexpr float kHalf = 16;
};

// Each section in its parent, in drawing order there, and drawn in its own
// colour where it stands (the tips hidden).
TEST_F(HeroFrameScreen, SectionsStandInTheirParentsInDrawingOrder) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    HeroFrame* frame = layer->GetFrame();
    ASSERT_NE(nullptr, frame);
    engine::Node* background = frame->GetBackground();
    const struct {
        const char* section;
        engine::Node* parent;
        float x, y;  // in the window
        bool shown;
    } rows[] = {
        {"Fight_MonsterHpBg", background, 320, fightscreen::kBackgroundFoot + 650, true},
        {"Fight_ResPanel", layer, 40, 860, true},
        {"Fight_HeroPlat", layer, 320, 140, true},
        {"Fight_ActBG", layer, 78, 60, true},
        {"Fight_EnemyActionLater", layer, 500, 700, false},
        {"Fight_Tips_Up_Bg", layer, 320, 700, false},
        {"Fight_Tips_Down_Bg", layer, 320, 600, false},
        {"Fight_ChessMask", layer, 600, 500, true},
    };
    int lastIndex = -1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.section);
        const std::vector<engine::Node*> nodes = named(layer, r.section);
        ASSERT_FALSE(nodes.empty());
        engine::Node* node = nodes.front();
        EXPECT_EQ(r.parent, node->getParent());
        if (r.parent == layer) {
            EXPECT_GT(indexIn(node), lastIndex);
            lastIndex = indexIn(node);
        }
        EXPECT_EQ(r.shown, node->isVisible());
        const uint32_t want = r.shown ? fightscreen::rgba(fightscreen::section(r.section)) : 0;
        // Sprites of the layout stand on their lower left corner: probe the middle.
        const uint32_t got = probe(m_host, r.x + kHalf, r.y + kHalf);
        if (r.shown)
            EXPECT_TRUE(gltest::near(want, got)) << std::hex << got;
        else
            EXPECT_FALSE(gltest::near(fightscreen::rgba(fightscreen::section(r.section)), got)) << std::hex << got;
    }
    // The background behind everything, the board between back and front.
    EXPECT_EQ(-2, background->getZOrder());
    EXPECT_GT(indexIn(layer->GetBoard()->getBoardPicture()), indexIn(frame->GetHeroMenu()));
    EXPECT_LT(indexIn(layer->GetBoard()->getBoardPicture()), indexIn(named(layer, "Fight_EnemyActionLater")[0]));
    // The scene picture where nothing stands before it; the setting button on it.
    const uint32_t scene = (uint32_t(fightscreen::kScene[0]) << 24) | (uint32_t(fightscreen::kScene[1]) << 16) |
                           (uint32_t(fightscreen::kScene[2]) << 8) | 0xFF;
    EXPECT_TRUE(gltest::near(scene, probe(m_host, 320, 500)));
    EXPECT_TRUE(shows(600 + kHalf, fightscreen::kBackgroundFoot + 680 + kHalf, "Fight_Setting"));
    // The hero row: slot 1 at its configured place in the menu at the foot.
    EXPECT_TRUE(shows(100 + kHalf, fightscreen::kBackgroundFoot - 60 + kHalf, "Fight_HeroImg"));
    EXPECT_TRUE(shows(562 + kHalf, fightscreen::kBackgroundFoot + 60 + kHalf, "Fight_RoundOver_PVE"));
}

// A PvP fight hides the resource panel and has the blinking bruise panel;
// another has no bruise panel.
TEST_F(HeroFrameScreen, PvpHasTheBruisePanelAndNoResourcePanel) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const int mode : {1, 3}) {
        SCOPED_TRACE(mode);
        mgr->SetFightMode(mode);
        kelvo::GameLayer* layer = made(0);
        layer->initGame(0);
        HeroFrame* frame = layer->GetFrame();
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(mode != 3, frame->GetResPanel()->isVisible());
        EXPECT_EQ(mode == 3, frame->GetBruisePanel() != nullptr);
        if (frame->GetBruisePanel()) {
            EXPECT_EQ(1u, frame->GetBruisePanel()->numberOfRunningActions());
        }
    }
}

// Left hand (setting 4): the act panel at the round-over button's x - 4 and
// the button at the panel's x - 4, both mirrored; event 11 applies a change
// either way.
TEST_F(HeroFrameScreen, LeftHandSwapsAndMirrorsOnEventEleven) {
    if (!m_context) GTEST_SKIP() << "no GL";
    HeroFrame* frame = built()->GetFrame();
    ASSERT_NE(nullptr, frame->GetRoundOver());
    auto* act = dynamic_cast<engine::Sprite*>(frame->GetActPanel());
    auto* button = dynamic_cast<engine::MenuItemSprite*>(frame->GetRoundOver());
    ASSERT_NE(nullptr, act);
    ASSERT_NE(nullptr, button);
    for (const int left : {1, 0, 1, 0}) {
        SCOPED_TRACE(left);
        kelvo::CUserSetting::GetInstance()->SetInt(4, left);
        mgr->NotifyObserver(11, 0);
        EXPECT_FLOAT_EQ(left ? 558 : 78, act->getPositionX());
        EXPECT_FLOAT_EQ(left ? 74 : 562, button->getPositionX());
        EXPECT_EQ(left != 0, act->isFlipX());
        auto* normal = dynamic_cast<engine::Sprite*>(button->getNormalImage());
        ASSERT_NE(nullptr, normal);
        EXPECT_EQ(left != 0, normal->isFlipX());
    }
}

// The hero tap casts only from a playing board, an idle background, skills
// usable, a hero card of slots 1 to 4 whose energy (truncated) is full; the
// cast takes the guide highlight away.
TEST_F(HeroFrameScreen, TheHeroTapCastsOnlyWithFullEnergy) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    hold(layer);
    HeroFrame* frame = layer->GetFrame();
    kelvo::FIGHT_HERO_INFO* hero = frame->GetFightHeroInfo(1);
    ASSERT_NE(nullptr, hero->picture);
    kelvo::BagDB* stranger = addCard(7, 5, kSkill);
    engine::MenuItem* plain = engine::MenuItem::create();
    engine::MenuItem* slotFive = engine::MenuItem::create();
    slotFive->setUserObject(stranger);
    tiptest::TipStage tips;
    const struct {
        const char* label;
        bool playing, busy;
        float usable, energy;
        engine::MenuItem* sender;
        bool casts;
        const char* tip;
    } rows[] = {
        {"board not playing", false, false, 1, 100, nullptr, false, ""},
        {"background busy", true, true, 1, 100, nullptr, false, ""},
        {"skills not usable", true, false, 0, 100, nullptr, false, "Tip Skills are off"},
        {"no hero card", true, false, 1, 100, plain, false, ""},
        {"slot 5", true, false, 1, 100, slotFive, false, ""},
        {"energy 99.9 of 100", true, false, 1, 99.9f, nullptr, false, ""},
        {"energy 100 of 100", true, false, 1, 100, nullptr, true, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        stubs::resetJournal();
        tiptest::clear();
        layer->GetBoard()->setState(r.playing ? kelvo::kGamePlaying : kelvo::kGameSettling);
        frame->GetBackground()->stopAllActions();
        if (r.busy) frame->GetBackground()->runAction(engine::DelayTime::create(1));
        setFightValue(0, 9, 1, 0, r.usable);
        setFightValue(0, 2, 1, 1, r.energy);
        setFightValue(0, 8, 1, 1, 100);
        engine::Node* highlight = engine::Node::create();
        layer->addChild(highlight);
        frame->SetGuideHighlight(highlight);
        const int unitBefore = mgr->GetPrepairCastUnit();
        frame->selectHandle(r.sender ? r.sender : hero->picture);
        EXPECT_EQ(r.casts, mgr->GetPrepairCastUnit() != unitBefore) << "the cast is prepared for the hero's slot";
        EXPECT_EQ(r.casts, frame->GetGuideHighlight() == nullptr);
        EXPECT_EQ(r.casts, highlight->getParent() == nullptr);
        EXPECT_EQ(*r.tip ? std::vector<std::string>{r.tip} : std::vector<std::string>{}, tiptest::shown());
        frame->SetGuideHighlight(nullptr);
    }
}

// The player's hp: numbers clamped, two queued values shown in order then
// the manager's, the danger sign under 30 % only, the bar over 0.8 s; a
// maximum of 0 changes nothing.
TEST_F(HeroFrameScreen, HpNumbersQueueDangerAndAZeroMaximum) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    hold(layer);
    HeroFrame* frame = layer->GetFrame();
    auto* bar = dynamic_cast<engine::ProgressTimer*>(frame->GetPlayerHpBar());
    ASSERT_NE(nullptr, bar);
    setFightValue(0, 6, 1, 0, 1000);
    setFightValue(0, 1, 1, 0, 300);
    frame->GetPlayerHpBuffer() = {800, 299};
    const struct {
        bool danger;
        float percent;
    } shown[] = {{false, 80}, {true, 29.9f}, {false, 30}};
    for (const auto& s : shown) {
        SCOPED_TRACE(s.percent);
        frame->UpdatePlayerInfo();
        EXPECT_EQ(s.danger, frame->GetDangerNode() != nullptr);
        run(0.85f);
        EXPECT_NEAR(s.percent, bar->getPercentage(), 0.01);
    }
    EXPECT_FALSE(shows(600 + kHalf, fightscreen::kBackgroundFoot + 100 + kHalf, "Fight_Danger"));
    setFightValue(0, 1, 1, 0, 100);
    frame->UpdatePlayerInfo();
    ASSERT_NE(nullptr, frame->GetDangerNode());
    EXPECT_TRUE(shows(600 + kHalf, fightscreen::kBackgroundFoot + 100 + kHalf, "Fight_Danger"));
    // No maximum: the bar, the numbers and the danger sign stay.
    run(1);
    const float before = bar->getPercentage();
    setFightValue(0, 6, 1, 0, 0);
    setFightValue(0, 1, 1, 0, 900);
    frame->UpdatePlayerInfo();
    run(1);
    EXPECT_FLOAT_EQ(before, bar->getPercentage());
    EXPECT_NE(nullptr, frame->GetDangerNode());
}

// The energy bar moves its Y with the percentage: at t 0, 0.5 and 1.
TEST_F(HeroFrameScreen, TheEnergyBarMovesItsY) {
    if (!m_context) GTEST_SKIP() << "no GL";
    engine::ProgressTimer* bar = engine::ProgressTimer::create(SpriteCreate("pic/Fight_ActBG.png"));
    ASSERT_NE(nullptr, bar);
    bar->setScaleY(2);
    m_host->addChild(bar);
    kelvo::QProgressFromToWithMoveY* move = kelvo::QProgressFromToWithMoveY::create(1, 60, 0, 10);
    move->startWithTarget(bar);
    // (100 - percentage) x width 32 x scale 2 / 100 + 10
    for (const auto& [t, percent] : {std::pair<float, float>{0, 60}, {0.5f, 30}, {1, 0}}) {
        move->update(t);
        EXPECT_FLOAT_EQ(percent, bar->getPercentage()) << t;
        EXPECT_FLOAT_EQ((100 - percent) * 32 * 2 / 100 + 10, bar->getPositionY()) << t;
    }
}

// Energy 40 -> 100 of 100: the bar runs from 60 to 0 in 1.176 s and the
// shine comes then, once, however often the bar was told meanwhile; energy
// no longer full by then shows none.
TEST_F(HeroFrameScreen, TheShineComesOnceWhenTheBarEmpties) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    hold(layer);
    HeroFrame* frame = layer->GetFrame();
    kelvo::FIGHT_HERO_INFO* hero = frame->GetFightHeroInfo(1);
    ASSERT_NE(nullptr, hero->energyBar);
    ASSERT_NE(nullptr, hero->cpFullEffect);
    setFightValue(0, 6, 1, 0, 100);
    setFightValue(0, 1, 1, 0, 100);
    setFightValue(0, 8, 1, 1, 100);
    for (const bool stillFull : {true, false}) {
        SCOPED_TRACE(stillFull);
        frame->GetBackground()->stopAllActions();
        hero->energyBar->stopAllActions();
        hero->energyBar->setPercentage(60);
        hero->cpFullEffect->setVisible(false);
        setFightValue(0, 2, 1, 1, 100);
        frame->UpdatePlayerInfo();
        run(0.5f);
        frame->UpdatePlayerInfo();
        frame->UpdatePlayerInfo();
        if (!stillFull) setFightValue(0, 2, 1, 1, 50);
        run(0.6f);
        EXPECT_FALSE(hero->cpFullEffect->isVisible());
        run(0.15f);
        EXPECT_EQ(stillFull, hero->cpFullEffect->isVisible());
        int shines = 0;
        for (engine::Node* node : all(hero->picture))
            if (node == hero->cpFullShine) ++shines;
        // The first run's shine, never a second one.
        EXPECT_EQ(1, shines);
    }
}

// The resource panel's three counters show what the fight has won.
TEST_F(HeroFrameScreen, TheDropCountersShowTheWinnings) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    HeroFrame* frame = layer->GetFrame();
    layer->GetPresenter()->UpdateMonsterDrop(120, 2, 7);
    const std::pair<engine::Node*, const char*> counters[] = {
        {frame->GetMoneyValue(), "120"}, {frame->GetCardsValue(), "2"}, {frame->GetLumoValue(), "7"}};
    for (const auto& [node, text] : counters) {
        auto* label = dynamic_cast<qk::qkTextLabel*>(node);
        ASSERT_NE(nullptr, label);
        EXPECT_STREQ(text, label->getString());
    }
}

class HeroTouchTips : public HeroFrameScreen {
protected:
    std::string texts() const override { return m_texts; }
    std::string extraLayout() const override {
        return "[Fight_HeroSkillTitle]\nNodeType=2\nValue=\nx=0\ny=0\n"
               "[Fight_HeroSkillInfo]\nNodeType=2\nValue=\nx=0\ny=0\n";
    }
    std::string m_texts =
        "STR_FIGHT_INFO_LINE_NAME=[%s]\nSTR_FIGHT_NAME_TITLE=Who: %s\nSTR_HERO_FIGHT_INFO=%s %d/%d %s\n";
};

// A finger on a hero whose energy is not full shows its skill tip; full
// energy (truncated) leaves the tap to the picture; a maximum of 0 always
// shows; the cool-down part only for a skill with one.
TEST_F(HeroTouchTips, AHeroTipUnlessTheEnergyIsFull) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::HeroDB* row = kelvo::HeroDB::create();
    row->name = "Ann";
    game()->getHeroLib()->AddHeroInfo(101, row);
    kelvo::skillConfig* skill =
        game()->getSkillTree()->getSkillConfigFromTable(kelvo::skillTree::skillKey(kSkill).c_str());
    ASSERT_NE(nullptr, skill);
    skill->skill_name = "Blaze";
    skill->skill_des = "burns";
    kelvo::GameLayer* layer = built();
    hold(layer);
    HeroFrame* frame = layer->GetFrame();
    frame->GetFightHeroInfo(1)->cooldownCount = 5;
    engine::Touch touch;
    touch.setTouchInfo(1, 100 + kHalf, 960 - (fightscreen::kBackgroundFoot - 60 + kHalf));
    const struct {
        const char* label;
        bool playing;
        float energy, full;
        int cooldown;
        bool taken;
        const char* info;
    } rows[] = {
        {"board not playing", false, 10, 100, 0, false, ""},
        {"full", true, 100, 100, 0, false, ""},
        {"99.9 of 100", true, 99.9f, 100, 0, true, "[Blaze] 99/100 burns"},
        {"no maximum", true, 0, 0, 0, true, "[Blaze] 0/0 burns"},
        {"cool-down 3", true, 10, 100, 3, true, "[Blaze](CD:3/3) 10/100 burns"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        frame->HideSkillTip();
        layer->GetBoard()->setState(r.playing ? kelvo::kGamePlaying : kelvo::kGameSettling);
        setFightValue(0, 2, 1, 1, r.energy);
        setFightValue(0, 8, 1, 1, r.full);
        skill->skill_cd = r.cooldown;
        const float before = mgr->GetValue(0, 2, 1, 1);
        EXPECT_EQ(r.taken, frame->OnTouchBegan(&touch));
        EXPECT_EQ(r.taken, frame->GetHeroSkillTip()->isVisible());
        EXPECT_FLOAT_EQ(before, mgr->GetValue(0, 2, 1, 1)) << "tips write no fight value";
        if (!r.taken) continue;
        const std::vector<engine::Node*> info = named(layer, "Fight_HeroSkillInfo");
        ASSERT_EQ(1u, info.size());
        EXPECT_STREQ(r.info, dynamic_cast<qk::qkTextLabel*>(info[0])->getString());
        EXPECT_STREQ("Who: Ann", dynamic_cast<qk::qkTextLabel*>(named(layer, "Fight_HeroSkillTitle")[0])->getString());
    }
    // Off every hero, against monsters whose figures are not built: nothing.
    engine::Touch away;
    away.setTouchInfo(1, 620, 20);
    EXPECT_FALSE(frame->OnTouchBegan(&away));
}

// A real finger through the touch dispatcher: the hero pictures sit in a
// menu, which would be served before the layer and keep the tip from ever
// showing. With energy short of full the tip shows under the finger and goes
// with it; full, the layer leaves the touch to the picture's tap.
TEST_F(HeroTouchTips, AFingerOnAHeroReachesTheLayerBeforeThePicture) {
    if (!m_context) GTEST_SKIP() << "no GL";
    game()->getHeroLib()->AddHeroInfo(101, kelvo::HeroDB::create());
    kelvo::GameLayer* layer = built();
    hold(layer);
    HeroFrame* frame = layer->GetFrame();
    layer->GetBoard()->setState(kelvo::kGamePlaying);
    // The player may act on an open board.
    setFightValue(0, 10, 1, 0, 1);
    frame->GetBoardMask()->setVisible(false);
    mgr->OperStart();
    auto* picture = dynamic_cast<engine::MenuItem*>(frame->GetFightHeroInfo(1)->picture);
    ASSERT_NE(nullptr, picture);
    engine::GLView* view = director()->getOpenGLView();
    const float x = (100 + kHalf) * view->getScaleX() + view->getViewPortRect().origin.x;
    const float y =
        (960 - (fightscreen::kBackgroundFoot - 60 + kHalf)) * view->getScaleY() + view->getViewPortRect().origin.y;
    const struct {
        const char* label;
        float energy;
        bool tip, tapped;
    } rows[] = {
        {"10 of 100", 10, true, false},
        {"full", 100, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.label);
        setFightValue(0, 2, 1, 1, r.energy);
        setFightValue(0, 8, 1, 1, 100);
        view->injectTouch(1, x, y, engine::TouchPhase::Began);
        EXPECT_EQ(r.tip, frame->GetHeroSkillTip()->isVisible());
        EXPECT_EQ(r.tapped, picture->isSelected());
        view->injectTouch(1, x, y, engine::TouchPhase::Cancelled);
        EXPECT_FALSE(frame->GetHeroSkillTip()->isVisible());
    }
}

class UnfitTitle : public HeroTouchTips {
protected:
    UnfitTitle() { m_texts = "STR_FIGHT_NAME_TITLE=%s%n\nSTR_HERO_FIGHT_INFO=%d %s\n"; }
};

// A downloaded text whose conversions do not fit its values stands as it is.
TEST_F(UnfitTitle, ATextThatDoesNotFitStandsAsItIs) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    hold(layer);
    HeroFrame* frame = layer->GetFrame();
    layer->GetBoard()->setState(kelvo::kGamePlaying);
    setFightValue(0, 2, 1, 1, 10);
    setFightValue(0, 8, 1, 1, 100);
    engine::Touch touch;
    touch.setTouchInfo(1, 100 + kHalf, 960 - (fightscreen::kBackgroundFoot - 60 + kHalf));
    ASSERT_TRUE(frame->OnTouchBegan(&touch));
    EXPECT_STREQ("%s%n", dynamic_cast<qk::qkTextLabel*>(named(layer, "Fight_HeroSkillTitle")[0])->getString());
    EXPECT_STREQ("%d %s", dynamic_cast<qk::qkTextLabel*>(named(layer, "Fight_HeroSkillInfo")[0])->getString());
}

class ActShake : public HeroFrameScreen {
protected:
    std::string extraLayout() const override {
        return "[Fight_Act]\nNodeType=14\nValue=0\nImage=pic/Fight_Danger.png\nAdvance=8\nChars=0123456789\n";
    }
};

// The operation start's shake: the act value pops back at its size, the
// title and the panel end at rest, the hp numbers show; with a bonus of 2
// and 5 steps a copy with 3 is blown away and the real count comes in
// after 1.0 s; a resumed fight only pops.
TEST_F(ActShake, TheStepsDisplayAtTheOperationStart) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const auto& [resumed, bonus] : {std::pair<int, int>{0, 0}, {0, 2}, {1, 2}}) {
        SCOPED_TRACE(std::to_string(resumed) + " bonus " + std::to_string(bonus));
        mgr->SetActMode(bonus ? 1 : 0);
        stubs::setAnswer("CustomizeChallengeMgr::getSelectAction", static_cast<long long>(bonus));
        kelvo::GameLayer* layer = built(resumed);
        hold(layer);
        HeroFrame* frame = layer->GetFrame();
        layer->GetBoard()->SetMovingSteps(5);
        frame->GetActValue()->stopAllActions();
        const size_t before = frame->GetActPanel()->getChildren()->count();
        frame->PlayActPointShakeEffect();
        const bool blown = bonus != 0 && !resumed;
        EXPECT_EQ(before + (blown ? 1 : 0), frame->GetActPanel()->getChildren()->count());
        EXPECT_TRUE(frame->GetPlayerHpValue()->isVisible());
        run(0.1f);
        EXPECT_FALSE(frame->GetActValue()->isVisible());
        run(0.6f);
        EXPECT_EQ(!blown, frame->GetActValue()->isVisible());
        EXPECT_FLOAT_EQ(0, frame->GetActPanel()->getRotation());
        EXPECT_FLOAT_EQ(1, frame->GetActTitle()->getScaleX());
        run(0.6f);
        EXPECT_TRUE(frame->GetActValue()->isVisible());
        EXPECT_FLOAT_EQ(1, frame->GetActValue()->getScale());
        EXPECT_EQ(before, frame->GetActPanel()->getChildren()->count()) << "the copy removed itself";
        layer->removeFromParent();
        step(0);
    }
}

// Picture and music names from data are taken from the package only.
TEST_F(HeroFrameScreen, NamesFromDataStayInsideThePackage) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const std::string absolute = m_folders.resources() + "pic/scene.png";
    const struct {
        std::string name, picture;
    } rows[] = {
        {"pic/scene.png", "pic/scene.png"},
        {"pic/scene.jpg", ""},
        {"pic/../pic/scene.png", ""},
        {absolute, ""},
        {"", ""},
        {"pic/none.png", ""},
    };
    for (const auto& r : rows) EXPECT_EQ(r.picture, kelvo::FightPictureName(r.name)) << r.name;
}

}  // namespace

namespace {

// The steps display copied above a guide mask: the panel with title and
// value in the parent, on the round-over side (562 - 4) and mirrored when
// the player plays left-handed.
TEST_F(ActShake, TheStepsDisplayCopiedIntoAParent) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const int left : {0, 1}) {
        SCOPED_TRACE(left);
        kelvo::CUserSetting::GetInstance()->SetInt(4, left);
        kelvo::GameLayer* layer = built();
        hold(layer);
        layer->GetBoard()->SetMovingSteps(5);
        engine::Node* parent = engine::Node::create();
        engine::Node* value = layer->GetFrame()->CloneActNodeIn(parent);
        ASSERT_NE(nullptr, value);
        engine::Node* panel = value->getParent();
        ASSERT_EQ(parent, panel->getParent());
        EXPECT_EQ(std::vector<engine::Node*>{value}, named(panel, "Fight_Act"));
        EXPECT_EQ(2u, panel->getChildrenCount()) << "title and value";
        EXPECT_FLOAT_EQ(left ? 558.0f : 78.0f, panel->getPositionX());
        EXPECT_EQ(left != 0, dynamic_cast<engine::Sprite*>(panel)->isFlipX());
        layer->removeFromParent();
        step(0);
    }
}

}  // namespace

namespace {

// The forced-move highlight: none without steps, with a kind-2 tip other
// than 2 or without a forced move; a spot light over the cells (turned from
// board-picture space into the screen's) when the board asks for the mask,
// which the request then clears, else a transparent mask over the whole
// layer; the steps copied above it (the old copy let go) and the arrow.
TEST_F(ActShake, TheForcedMoveHighlight) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        const char* name;
        int steps;
        const char* tip;  // the round's forced-move tip: none, pending or confirmed
        bool forced, mask, shown;
    } rows[] = {
        {"no steps", 0, "", true, false, false},           {"a tip still open", 3, "pending", true, false, false},
        {"no forced move", 3, "", false, false, false},    {"transparent", 3, "confirmed", true, false, true},
        {"spot light and arrow", 3, "", true, true, true},
    };
    kelvo::GameLayer* layer = built();
    hold(layer);
    HeroFrame* frame = layer->GetFrame();
    engine::Node* picture = layer->GetBoard()->getBoardPicture();
    picture->setPosition(picture->getPosition() + engine::Point(40, 30));
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    const std::string round = std::to_string(mgr->GetFightRound(0));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        layer->GetBoard()->SetMovingSteps(r.steps);
        const std::string tip = r.tip[0] ? round + "Guide_Tip" : "";
        // Column 2, row 3, one step right.
        guidetest::Guide guide("10001", {{"ForceMove", r.forced ? "2 3 4" : ""}, {"DFT", tip.c_str()}});
        mgr->TagChessLayout();
        if (std::string(r.tip) == "confirmed") mgr->OnDelayForceFin(false);
        boxtest::closeAll();
        mgr->SetGuideLayerMaskFlag(r.mask);
        engine::Rect hole;
        const bool forced = mgr->GetForceMoveRect(hole);
        EXPECT_EQ(r.forced, forced);
        frame->UpdateForceMoveEffect();
        auto* highlight = dynamic_cast<kelvo::CMaskLayer*>(frame->GetGuideHighlight());
        ASSERT_EQ(r.shown, highlight != nullptr);
        if (!highlight) continue;
        EXPECT_NE(nullptr, highlight->getParent()) << "shown";
        ASSERT_NE(nullptr, frame->GetActClone());
        EXPECT_EQ(highlight, frame->GetActClone()->getParent()->getParent());
        const engine::Point origin = picture->convertToWorldSpace(hole.origin);
        if (r.mask) {
            EXPECT_NE(nullptr, dynamic_cast<kelvo::CMaskLayerSpotLight*>(highlight));
            EXPECT_FLOAT_EQ(origin.x, highlight->GetHole().origin.x);
            EXPECT_FLOAT_EQ(origin.y, highlight->GetHole().origin.y);
            EXPECT_NE(hole.origin.x, highlight->GetHole().origin.x) << "not the picture's own coordinates";
            EXPECT_FALSE(mgr->IsGuideLayerNeedMask()) << "the request is cleared";
            engine::Array* children = highlight->getChildren();
            auto* arrow = static_cast<engine::Node*>(children->lastObject());
            const engine::Point at = highlight->convertToWorldSpace(arrow->getPosition());
            EXPECT_FLOAT_EQ(picture->convertToWorldSpace(layer->GetBoard()->GetChessStdPos(2, 1)).x, at.x);
        } else {
            EXPECT_NE(nullptr, dynamic_cast<kelvo::TransparentMaskLayer*>(highlight));
            EXPECT_FLOAT_EQ(640, highlight->GetHole().size.width);
        }
    }
    // Again without steps: the highlight goes, the copy stays held.
    layer->GetBoard()->SetMovingSteps(0);
    frame->UpdateForceMoveEffect();
    EXPECT_EQ(nullptr, frame->GetGuideHighlight());
}

}  // namespace

// The monster area stands at 40 % of the background's height and the hero
// row at its foot; a gate whose picture does not load spans the layout above
// the board (545 points), so neither lands on the top edge (the monsters were
// cut off, the heroes above the screen) nor behind the board.
TEST_F(HeroFrameScreen, AGateWithoutAPictureSpansTheLayoutAboveTheBoard) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        const char* picture;
        float monsterY, menuY;  // in the window
    } cases[] = {
        {"pic/scene.png", fightscreen::kBackgroundFoot + fightscreen::kBackgroundHeight * 0.4f,
         static_cast<float>(fightscreen::kBackgroundFoot)},
        {"pic/none.png", 545 + 415 * 0.4f, 545},
        {"../outside.png", 545 + 415 * 0.4f, 545},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        kelvo::GatePointConfig* gate = kelvo::GatePointConfig::create();
        gate->pass_id = fightscreen::kGateId;
        gate->background_pic = c.picture;
        mgr->AddPassInfo(gate);
        kelvo::GameLayer* layer = built();
        HeroFrame* frame = layer->GetFrame();
        engine::Node* area = frame->GetMonsterArea();
        const engine::Point at = area->getParent()->convertToWorldSpace(area->getPosition());
        EXPECT_FLOAT_EQ(320, at.x);
        EXPECT_NEAR(c.monsterY, at.y, 0.5f);
        EXPECT_FLOAT_EQ(c.menuY, frame->GetHeroMenu()->getPositionY());
        layer->removeFromParent();
        step(0);
    }
}
