// The monsters on the fight screen, on the offscreen GL context: a group of
// three spaced by the configured distance and faded in, the cool-down
// labels, the layered hp bar, the group's death, and the tips under the
// finger for monsters and the scene flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/FightValueSupport.h"
#include "Classes/fight/screen/FightScreenTestSupport.h"
#include "draw/qkShatteredSprite.h"
#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/sprites/ProgressTimer.h"
#include "fight/board/ZDNChess.h"
#include "fight/controller/HeroFrame.h"
#include "fight/screen/FightScreenPresenter.h"
#include "net/data/HeroLib.h"
#include "net/data/SceneData.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "text/qkTextLabel.h"

using fighttest::setFightValue;
using kelvo::FightMonsterView;

namespace {

// The figures' own colours, none of the section table's.
constexpr uint8_t kFigure[3][3] = {{240, 30, 30}, {30, 240, 30}, {30, 30, 240}};
constexpr uint8_t kBoss[3] = {240, 240, 30};
constexpr uint8_t kFlag[3] = {90, 240, 240};
constexpr uint8_t kRival[3] = {150, 60, 240};

// Three monsters: the first attacks this enemy turn, the second in two,
// the third casts a skill; the group has three hp layers.
std::string gate(int layers, int monsterTwoType = 0, const char* monsterTwoPicture = "pic/m2.png",
                 const char* bossSite = "") {
    return R"({"monster_table":[
  {"monster_id":1,"monster_atk":5,"atk_interval":2,"start_round_of_atk":1,"monster_name":"a","pic_res":"pic/m1.png"},
  {"monster_id":2,"monster_atk":5,"atk_interval":2,"start_round_of_atk":3,"monster_name":"b","pic_res":")" +
           std::string(monsterTwoPicture) + R"(","monster_type":)" + std::to_string(monsterTwoType) + R"(},
  {"monster_id":3,"skill_interval":3,"monster_skill_id":700,"start_round_of_skill":2,"monster_name":"c",
   "pic_res":"pic/m3.png"}],
 "monster_list":[{"monster_ids":[1,2,3],"monster_hp":300,"monster_armor":50,"boss_site":")" +
           bossSite + R"(","boss_hp_type":)" + std::to_string(layers) + "}]}";
}

class MonsterView : public fightscreen::FightScreenTest {
protected:
    std::string extraLayout() const override {
        return "[Fight_MonsterImage]\nNodeType=1\nValue=pic/m1.png\n"
               "[Fight_MonsterImage_Boss]\nNodeType=1\nValue=pic/boss.png\n"
               "[Fight_MonsterTouch]\nNodeType=1\n"
               "[Fight_Monster_CDPanel]\nNodeType=1\n"
               "[Fight_MonsterAtkCD_Icon]\nNodeType=1\n[Fight_MonsterSingleAtk_Icon]\nNodeType=1\n"
               "[Fight_MonsterSkillCD_Icon]\nNodeType=1\n[Fight_MonsterSingleSkill_Icon]\nNodeType=1\n"
               "[Fight_MonsterAtkCD]\nNodeType=14\nValue=0\nDictImage=pic/"
               "digits.png\nDict=0123456789\n[Fight_MonsterSkillCD]\nNodeType=14\nValue=0\n"
               "[Fight_EnemyHpProgress]\nNodeType=10\nImage=pic/hp.png\n"
               "[Fight_SceneFlag_Shield]\nNodeType=1\nValue=pic/flag.png\nx=20\ny=600\n"
               "[Fight_SceneTip_Flag]\nx=5\ny=5\n[Fight_RoundValue]\nNodeType=2\nValue=0\nx=100\ny=0\n"
               "[Fight_EnemyHpValue]\nNodeType=14\nValue=0\n[Fight_EnemyPlayerImage]\nNodeType=1\n"
               "[Fight_SceneTip_Name]\nNodeType=2\nValue=x\n[Fight_SceneTip_Desc]\nNodeType=2\nValue=x\n"
               "[Fight_EnemyLaterBuff]\nNodeType=1\n[Fight_Bruise]\nNodeType=1\n[Fight_BossPaw]\nNodeType=1\n[Fight_"
               "DelayAtk]\nNodeType=1\nx=3\n"
               "[Fight_DelaySkill]\nNodeType=1\n[Fight_Monster_CDArrow]\nNodeType=1\n"
               "[Fight_MonsterSkillTitle]\nNodeType=2\nValue=x\n[Fight_MonsterSkillInfo]\nNodeType=2\nValue=x\n";
    }
    std::string texts() const override {
        return "STR_FIGHT_NAME_TITLE=<%s>\nSTR_MONSTER_DEF_WITH_UP=%d up %d\nSTR_MONSTER_DEF_WITH_DOWN=%d down %d\n"
               "STR_MONSTER_DEF_NO_CHANGE=%d same\nSTR_MONSTER_FIGHT_INFO_NO_SKILL=%s; %s\n"
               "STR_MONSTER_FIGHT_INFO=%s; %s: %s\nSTR_MONSTER_NO_SKILL_DEFAULT=plain\n";
    }
    std::vector<Picture> pictures() const override {
        std::vector<Picture> out = FightScreenTest::pictures();
        static const char* const names[3] = {"pic/m1.png", "pic/m2.png", "pic/m3.png"};
        for (int i = 0; i < 3; ++i) out.push_back({names[i], kFigure[i][0], kFigure[i][1], kFigure[i][2]});
        out.push_back({"pic/boss.png", kBoss[0], kBoss[1], kBoss[2], 256, 64});
        out.push_back({"pic/hp.png", 120, 120, 240});
        out.push_back({"pic/digits.png", 240, 240, 240, 100, 10});
        out.push_back({"pic/flag.png", 90, 240, 240});
        for (const char* layer : {"bosshp1.png", "bosshp2.png", "bosshp3.png"}) out.push_back({layer, 240, 120, 60});
        out.push_back({"assess1.png", 250, 250, 250, 20, 20});
        out.push_back({"assess2.png", 5, 5, 5, 20, 20});
        out.push_back({"pic/rival.png", 150, 60, 240});
        // The PvP scene's own background.
        out.push_back({"scene_bg_friendpvp.png", fightscreen::kScene[0], fightscreen::kScene[1], fightscreen::kScene[2],
                       640, fightscreen::kBackgroundHeight});
        return out;
    }
    void SetUp() override {
        FightScreenTest::SetUp();
        if (!m_context) return;
        shelltest::putFile(m_folders.resources(), "ini/info.ini", "[Fight]\nMonsterSpaceX=200\n");
        shelltest::putFile(m_folders.resources(), "ini/monster.ini", "[a]\nDesc=bites\n");
        CIniMgr::GetInstance()->Reload("ini/info.ini");
        CIniMgr::GetInstance()->Reload("ini/monster.ini");
        loadGate(gate(3));
    }
    void loadGate(const std::string& text) {
        Json::Value reply;
        ASSERT_TRUE(Json::Reader().parse(text, reply));
        mgr->OnReceivePassInfo(reply);
    }
    // A layer whose first group stands, entrance done, the flow held.
    kelvo::GameLayer* standing() {
        kelvo::GameLayer* layer = built();
        run(1.8f);
        if (layer->GetStartNode()) layer->GetStartNode()->stopAllActions();
        layer->GetFrame()->GetBackground()->stopAllActions();
        return layer;
    }
    static FightMonsterView& view(kelvo::GameLayer* layer) { return layer->GetPresenter()->Monsters(); }
    void leave(kelvo::GameLayer* layer) {
        layer->removeFromParent();
        step(0);
    }
    bool showsColour(float x, float y, const uint8_t (&c)[3]) {
        const uint32_t want = (uint32_t(c[0]) << 24) | (uint32_t(c[1]) << 16) | (uint32_t(c[2]) << 8) | 0xFF;
        return near(probe(m_host, x, y), want);
    }
    // The monster area's origin in the window, and half a picture.
    static constexpr float kAreaX = 320, kAreaY = fightscreen::kBackgroundFoot + 700 * 0.4f, kHalf = 16;
};

// "MonsterSpaceX" 200 stands three monsters at -200, 0 and 200, each in its
// picture's colour once faded in; before 0.16 s nothing of them shows.
TEST_F(MonsterView, AGroupStandsSpacedAndFadesIn) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = built();
    // The cut scene's second after the start, then the group is built.
    run(1.05f);
    const std::vector<FightMonsterView::Figure>& figures = view(layer).GetFigures();
    ASSERT_EQ(3u, figures.size());
    const float xs[3] = {-200, 0, 200};
    run(0.05f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(xs[i], figures[i].figure->getPositionX());
        EXPECT_FLOAT_EQ(0, figures[i].figure->getPositionY());
        EXPECT_EQ(i + 1, figures[i].info.unit);
        EXPECT_FALSE(figures[i].panel->isVisible());
        EXPECT_FALSE(showsColour(kAreaX + xs[i] + kHalf, kAreaY + kHalf, kFigure[i]));
    }
    run(0.7f);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(showsColour(kAreaX + xs[i] + kHalf, kAreaY + kHalf, kFigure[i]))
            << std::hex << probe(m_host, kAreaX + xs[i] + kHalf, kAreaY + kHalf);
        EXPECT_TRUE(figures[i].panel->isVisible());
    }
    // Attackers have an attack label, the caster a skill label only.
    EXPECT_NE(nullptr, figures[0].atkLabel);
    EXPECT_EQ(nullptr, figures[0].skillLabel);
    EXPECT_EQ(nullptr, figures[2].atkLabel);
    EXPECT_NE(nullptr, figures[2].skillLabel);
}

// A cool-down of 0 shows "1" and flashes red then yellow; any other shows
// one more than it holds and stays white; a new value stops the flashing.
TEST_F(MonsterView, CoolDownLabelsCountAndFlash) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = standing();
    FightMonsterView& monsters = view(layer);
    const std::vector<FightMonsterView::Figure>& figures = monsters.GetFigures();
    ASSERT_EQ(3u, figures.size());
    setFightValue(1, 13, 1, 1, 0);
    setFightValue(1, 13, 1, 2, 2);
    setFightValue(1, 14, 1, 3, 0.5f);
    monsters.UpdateMonsterInfo();
    const struct {
        int monster;
        bool attack;
        const char* text;
        bool flashing;
    } rows[] = {{0, true, "1", true}, {1, true, "3", false}, {2, false, "1", true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.monster);
        const FightMonsterView::Figure& f = figures[r.monster];
        EXPECT_EQ(r.text, r.attack ? f.atkText : f.skillText);
        EXPECT_EQ(r.flashing, r.attack ? f.atkFlashing : f.skillFlashing);
    }
    auto colour = [](engine::Node* label) { return dynamic_cast<engine::RGBAProtocol*>(label)->getColor(); };
    // What is drawn: the label's digits take its tint.
    auto drawn = [](engine::Node* label) {
        engine::Array* glyphs = label->getChildren();
        EXPECT_TRUE(glyphs && glyphs->count() > 0) << "no digits";
        auto* glyph =
            glyphs && glyphs->count() > 0 ? dynamic_cast<engine::RGBAProtocol*>(glyphs->objectAtIndex(0)) : nullptr;
        return glyph ? glyph->getDisplayedColor() : engine::Color3B{0, 0, 0};
    };
    // Within a frame of each key colour.
    run(0.25f);
    EXPECT_EQ(255, colour(figures[0].atkLabel).r);
    EXPECT_NEAR(0, colour(figures[0].atkLabel).g, 20);
    EXPECT_NEAR(0, drawn(figures[0].atkLabel).g, 20) << "the digits flash too";
    EXPECT_EQ(255, colour(figures[1].atkLabel).g) << "no flashing";
    EXPECT_EQ(255, drawn(figures[1].atkLabel).g);
    run(0.25f);
    EXPECT_NEAR(255, colour(figures[0].atkLabel).g, 20) << "yellow";
    EXPECT_EQ(0, colour(figures[0].atkLabel).b);
    // After its attack it shows its interval.
    setFightValue(1, 13, 1, 1, 1);
    monsters.UpdateMonsterInfo();
    EXPECT_EQ("2", figures[0].atkText);
    EXPECT_FALSE(figures[0].atkFlashing);
    run(0.3f);
    EXPECT_EQ(255, colour(figures[0].atkLabel).b) << "white again";
}

// The layered bar: L 3 of max 300 moves from the top layer down (or the
// bottom up), each layer in its share of 0.3 s; with L 0 or 6 no layer.
TEST_F(MonsterView, TheLayeredHpBarSharesItsTime) {
    if (!m_context) GTEST_SKIP() << "no GL";
    struct Step {
        float at;
        float layers[3];
    };
    const struct {
        const char* name;
        float from[3];
        float hp;
        std::vector<Step> steps;
    } rows[] = {
        {"250 to 150", {100, 100, 50}, 150, {{0.15f, {100, 100, 0}}, {0.3f, {100, 50, 0}}}},
        {"150 to 250", {100, 50, 0}, 250, {{0.15f, {100, 100, 0}}, {0.3f, {100, 100, 50}}}},
        {"300 to 0", {100, 100, 100}, 0, {{0.1f, {100, 100, 0}}, {0.3f, {0, 0, 0}}}},
    };
    kelvo::GameLayer* layer = standing();
    FightMonsterView& monsters = view(layer);
    ASSERT_EQ(3u, monsters.GetHpLayers().size());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (int i = 0; i < 3; ++i) {
            monsters.GetHpLayers()[i]->stopAllActions();
            monsters.GetHpLayers()[i]->setPercentage(r.from[i]);
        }
        monsters.UpdateEnemyInfo(0, r.hp, 300, 0);
        float now = 0;
        for (const Step& s : r.steps) {
            run(s.at - now);
            now = s.at;
            // One frame of slack: 1/60 s of a 0.1 s layer.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(s.layers[i], monsters.GetHpLayers()[i]->getPercentage(), 17) << i << " at " << s.at;
        }
        run(0.1f);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(r.steps.back().layers[i], monsters.GetHpLayers()[i]->getPercentage());
    }
    // A maximum below the layer count: a layer's share is 0, nothing moves.
    for (engine::ProgressTimer* bar : monsters.GetHpLayers()) bar->setPercentage(100);
    monsters.UpdateEnemyInfo(0, 1, 2, 0);
    run(0.4f);
    for (engine::ProgressTimer* bar : monsters.GetHpLayers()) EXPECT_FLOAT_EQ(100, bar->getPercentage());
    leave(layer);
    for (const int layers : {0, 6}) {
        SCOPED_TRACE(layers);
        loadGate(gate(layers));
        kelvo::GameLayer* other = standing();
        EXPECT_TRUE(view(other).GetHpLayers().empty());
        view(other).UpdateEnemyInfo(0, 100, 300, -50);
        leave(other);
    }
}

// The group's death: after the delay every figure blinks for 1.0 s, then
// breaks into pieces raised by 60 that go after 1.8 s; the panels hide.
TEST_F(MonsterView, TheGroupDiesBlinkingAndShattering) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = standing();
    FightMonsterView& monsters = view(layer);
    const std::vector<FightMonsterView::Figure>& figures = monsters.GetFigures();
    engine::Node* area = layer->GetFrame()->GetMonsterArea();
    ASSERT_EQ(3u, figures.size());
    auto pieces = [area] {
        std::vector<engine::Node*> out;
        for (engine::Node* node : all(area))
            if (dynamic_cast<qk::qkShatteredSprite*>(node)) out.push_back(node);
        return out;
    };
    monsters.PlayEnemyDeadAction(0.5f, {10, 30, 50});
    run(0.45f);
    for (const auto& f : figures) EXPECT_TRUE(f.figure->isVisible());
    EXPECT_TRUE(pieces().empty());
    run(1.1f);
    for (const auto& f : figures) {
        EXPECT_FALSE(f.figure->isVisible());
        EXPECT_FALSE(f.panel->isVisible());
    }
    const std::vector<engine::Node*> broken = pieces();
    ASSERT_EQ(3u, broken.size());
    for (size_t i = 0; i < broken.size(); ++i) EXPECT_FLOAT_EQ(60, broken[i]->getPositionY()) << i;
    run(1.9f);
    EXPECT_TRUE(pieces().empty());
}

// The tips under the finger: a monster's name and defence, a normal monster
// before a boss covering it, none in PvP, the hp background shows the
// numbers and lets the touch go on, and the scene flag opens the info tip.
TEST_F(MonsterView, TouchesOpenTheMonsterTips) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        const char* name;
        int mode;
        int monsterTwoType;
        float armour;
        float x, y;
        bool taken;
        const char* title;
        const char* info;
    } rows[] = {
        {"first monster, defence fell", 1, 0, 40, kAreaX - 200 + kHalf, kAreaY + kHalf, true, "<a>",
         "40 down -10; bites"},
        {"defence rose, a skill without a row", 1, 0, 60, kAreaX + 200 + kHalf, kAreaY + kHalf, true, "<c>",
         "60 up 10; plain"},
        {"a boss covering the third", 1, 2, 50, kAreaX + 200 + kHalf, kAreaY + kHalf, true, "<c>", "50 same; plain"},
        {"nothing there", 1, 0, 50, kAreaX + 100, kAreaY + 100, false, nullptr, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        loadGate(gate(3, r.monsterTwoType, r.monsterTwoType == 2 ? "pic/boss.png" : "pic/m2.png"));
        mgr->SetFightMode(r.mode);
        kelvo::GameLayer* layer = standing();
        layer->GetBoard()->setState(kelvo::kGamePlaying);
        kelvo::HeroFrame* frame = layer->GetFrame();
        setFightValue(1, 3, 1, 0, r.armour);
        engine::Touch touch;
        touch.setTouchInfo(1, r.x, 960 - r.y);
        EXPECT_EQ(r.taken, frame->OnTouchBegan(&touch));
        EXPECT_EQ(r.taken, frame->GetMonsterSkillTip()->isVisible());
        if (r.taken) {
            EXPECT_STREQ(r.title,
                         dynamic_cast<qk::qkTextLabel*>(named(layer, "Fight_MonsterSkillTitle")[0])->getString());
            EXPECT_STREQ(r.info,
                         dynamic_cast<qk::qkTextLabel*>(named(layer, "Fight_MonsterSkillInfo")[0])->getString());
        }
        frame->HideSkillTip();
        leave(layer);
    }
}

// The assessment: three marks (full ones for the stars the rounds so far
// keep) when they beat the best so far, and the rounds left to the next
// limit plus one, moved right when it is wide.
TEST_F(MonsterView, AssessmentMarksAndRoundsLeft) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        const char* assess;
        int rounds, best;
        const char* marks;  // 1 full, 2 empty; "" none
        const char* label;  // null: no label
        float labelX;
    } rows[] = {
        {"3|5", 2, 0, "111", "2", 100},
        {"3|5", 4, 0, "112", "2", 100},
        {"3|5", 9, 0, "122", "1", 100},
        {"20|30", 1, 0, "111", "20", 110},
        // The best so far is kept: from here on it is 3.
        {"3|5", 2, 3, "", "2", 100},
        {"3", 2, 0, nullptr, nullptr, 0},
        {"0|5", 2, 0, nullptr, nullptr, 0},
        {"3|5", 0, 0, nullptr, nullptr, 0},
    };
    kelvo::GameSingleton* singleton = game();
    singleton->setShowAssess(true);
    kelvo::GameLayer* layer = standing();
    kelvo::HeroFrame* frame = layer->GetFrame();
    const engine::Texture2D* full = engine::Sprite::create("assess1.png")->getTexture();
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.assess) + " rounds " + std::to_string(r.rounds));
        kelvo::passIdConfig* pass = kelvo::passIdConfig::create();
        pass->assess = r.assess;
        singleton->getSceneData()->getPassIdTree()->setObject(std::to_string(fightscreen::kGateId), pass);
        singleton->saveAssess(fightscreen::kGateId, r.best);
        mgr->GetFightInfo(0).round = r.rounds;
        frame->UpdateAssessInfo();
        std::string marks;
        std::string label;
        float labelX = 0;
        engine::Array* children = frame->GetAssessNode()->getChildren();
        for (unsigned i = 0; children && i < children->count(); ++i) {
            auto* node = static_cast<engine::Node*>(children->objectAtIndex(i));
            if (auto* text = dynamic_cast<qk::qkTextLabel*>(node)) {
                label = text->getString();
                labelX = node->getPositionX();
            } else {
                const auto* sprite = dynamic_cast<engine::Sprite*>(node);
                marks += sprite && sprite->getTexture() == full ? "1" : "2";
                EXPECT_FLOAT_EQ(0.8f, node->getScale());
                EXPECT_FLOAT_EQ(static_cast<float>(marks.size() - 1) * 20 * 0.8f, node->getPositionX());
            }
        }
        if (!r.marks) {
            EXPECT_EQ(nullptr, children && children->count() ? children : nullptr);
            continue;
        }
        EXPECT_EQ(r.marks, marks);
        EXPECT_EQ(r.label ? r.label : "", label);
        if (r.label) {
            EXPECT_FLOAT_EQ(r.labelX, labelX);
        }
    }
}

// The scene rule: its flag on the background and in the information tip
// with name and description; a touch on the flag opens the tip. A rule of
// type 0 leaves no flag.
TEST_F(MonsterView, TheSceneRuleAndItsFlag) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = standing();
    layer->GetBoard()->setState(kelvo::kGamePlaying);
    kelvo::HeroFrame* frame = layer->GetFrame();
    kelvo::SCENE_INFO& scene = mgr->GetSceneInfo();
    scene.type = 1;
    scene.icon = "Fight_SceneFlag_Shield";
    scene.name = "Shield";
    scene.description = "Hits under 3 combos are blocked";
    frame->UpdateSceneInfo();
    ASSERT_NE(nullptr, frame->GetSceneFlag());
    EXPECT_EQ(frame->GetBackground(), frame->GetSceneFlag()->getParent());
    const std::vector<engine::Node*> inTip = named(frame->GetMonsterInfoTip(), "Fight_SceneTip_Name");
    ASSERT_EQ(1u, inTip.size());
    EXPECT_STREQ("Shield", dynamic_cast<qk::qkTextLabel*>(inTip[0])->getString());
    EXPECT_STREQ(
        "Hits under 3 combos are blocked",
        dynamic_cast<qk::qkTextLabel*>(named(frame->GetMonsterInfoTip(), "Fight_SceneTip_Desc")[0])->getString());
    run(0.1f);
    EXPECT_TRUE(showsColour(20 + kHalf, fightscreen::kBackgroundFoot + 600 + kHalf, kFlag));
    engine::Touch touch;
    touch.setTouchInfo(1, 20 + kHalf, 960 - (fightscreen::kBackgroundFoot + 600 + kHalf));
    EXPECT_TRUE(frame->OnTouchBegan(&touch));
    EXPECT_TRUE(frame->GetMonsterInfoTip()->isVisible());
    // Updated twice, one flag.
    frame->UpdateSceneInfo();
    EXPECT_EQ(1u, named(frame->GetBackground(), "Fight_SceneFlag_Shield").size());
    scene.type = 0;
    frame->UpdateSceneInfo();
    EXPECT_EQ(nullptr, frame->GetSceneFlag());
    EXPECT_TRUE(named(frame->GetBackground(), "Fight_SceneFlag_Shield").empty());
}

// A touch on the monster hp background shows the enemy's numbers for 2 s
// and is not taken; a focus while they show changes nothing.
TEST_F(MonsterView, TheHpBackgroundShowsTheNumbersWithoutTakingTheTouch) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = standing();
    layer->GetBoard()->setState(kelvo::kGamePlaying);
    kelvo::HeroFrame* frame = layer->GetFrame();
    engine::Node* text = frame->GetEnemyHpLabel();
    text->stopAllActions();
    text->setVisible(false);
    engine::Touch touch;
    touch.setTouchInfo(1, 320 + kHalf, 960 - (fightscreen::kBackgroundFoot + 650 + kHalf));
    EXPECT_FALSE(frame->OnTouchBegan(&touch));
    run(0.05f);
    EXPECT_TRUE(text->isVisible());
    run(1.0f);
    frame->FocusEnemyHp(true, 0);
    run(1.05f);
    EXPECT_FALSE(text->isVisible()) << "the first showing's 2 s";
    // With no hp left the text hides at once.
    setFightValue(1, 1, 1, 0, 0);
    frame->FocusEnemyHp(false, 0);
    run(0.05f);
    EXPECT_FALSE(text->isVisible());
}

// Against a rival: its hero's picture fades in over 1.0 s and its bar runs
// to hp of max after the delay; a maximum of 0 leaves the bar.
TEST_F(MonsterView, TheRivalsPictureAndBar) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::HeroDB* hero = kelvo::HeroDB::create();
    hero->id = 77;
    hero->pic_res = "pic/rival.png";
    game()->getHeroLib()->AddHeroInfo(77, hero);
    mgr->SetFightMode(3);
    mgr->GetFightInfo(1).faceId = 77;
    kelvo::GameLayer* layer = built();
    FightMonsterView& monsters = view(layer);
    monsters.UpdateEnemyInfo(0, 0, 0, 0);
    ASSERT_NE(nullptr, monsters.GetRival());
    ASSERT_NE(nullptr, monsters.GetRivalBar());
    monsters.GetRivalBar()->stopAllActions();
    monsters.GetRivalBar()->setPercentage(100);
    monsters.UpdateEnemyInfo(0.5f, 150, 200, 0);
    run(0.5f);
    EXPECT_FLOAT_EQ(100, monsters.GetRivalBar()->getPercentage());
    run(1.05f);
    EXPECT_FLOAT_EQ(75, monsters.GetRivalBar()->getPercentage());
    EXPECT_TRUE(showsColour(kAreaX + kHalf, kAreaY + kHalf, kRival));
    monsters.UpdateEnemyInfo(0, 10, 0, 0);
    run(1.1f);
    EXPECT_FLOAT_EQ(75, monsters.GetRivalBar()->getPercentage());
}

// An attack: after its delay the figure jumps to 1.1 of its scale and
// comes back over 0.2 s, then the player's bar takes the bruise and shakes
// home; a group boss's attack also puts the paw up and shakes the scene.
TEST_F(MonsterView, AnAttackGrowsTheFigureAndBruisesThePlayer) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (const bool groupBoss : {false, true}) {
        SCOPED_TRACE(groupBoss);
        loadGate(gate(3, 0, "pic/m2.png", groupBoss ? "1" : ""));
        kelvo::GameLayer* layer = standing();
        kelvo::HeroFrame* frame = layer->GetFrame();
        FightMonsterView& monsters = view(layer);
        ASSERT_EQ(3u, monsters.GetFigures().size());
        const kelvo::FIGHT_MONSTER_INFO info = monsters.GetFigures()[0].info;
        EXPECT_EQ(groupBoss, info.groupBoss != 0);
        engine::Node* figure = monsters.GetFigures()[0].figure;
        figure->stopAllActions();
        engine::Node* bar = frame->GetPlayerHpBar();
        const engine::Point home = bar->getPosition();
        monsters.PlayMonsterAction(info, 0.3f, true);
        EXPECT_EQ(groupBoss ? 1u : 0u, named(frame->GetFrontEffects(), "Fight_BossPaw").size());
        EXPECT_EQ(groupBoss, frame->GetBackground()->numberOfRunningActions() > 0) << "the scene shakes";
        run(0.25f);
        EXPECT_FLOAT_EQ(info.scaleX, figure->getScaleX());
        run(0.1f);
        EXPECT_NEAR(info.scaleX * 1.1f, figure->getScaleX(), 0.05f);
        EXPECT_TRUE(named(bar, "Fight_Bruise").empty());
        run(0.2f);
        EXPECT_FLOAT_EQ(info.scaleX, figure->getScaleX());
        EXPECT_EQ(groupBoss ? 0u : 1u, named(bar, "Fight_Bruise").size());
        if (!groupBoss) {
            EXPECT_NE(home.x, bar->getPositionX()) << "shaking";
        }
        run(0.2f);
        EXPECT_FLOAT_EQ(home.x, bar->getPositionX());
        EXPECT_FLOAT_EQ(home.y, bar->getPositionY());
        leave(layer);
    }
}

// A cool-down delay marks the monsters that have that cool-down: the
// marker at the figure, an arrow on the label that leaves after 0.3 s.
TEST_F(MonsterView, ACoolDownDelayMarksTheMonstersThatHaveIt) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = standing();
    FightMonsterView& monsters = view(layer);
    const std::vector<FightMonsterView::Figure>& figures = monsters.GetFigures();
    engine::Node* area = layer->GetFrame()->GetMonsterArea();
    ASSERT_EQ(3u, figures.size());
    monsters.OnMonsterDelay(13);
    const std::vector<engine::Node*> markers = named(area, "Fight_DelayAtk");
    ASSERT_EQ(2u, markers.size()) << "the two attackers";
    EXPECT_FLOAT_EQ(-200 + 3, markers[0]->getPositionX());
    EXPECT_FLOAT_EQ(0 + 3, markers[1]->getPositionX());
    EXPECT_EQ(1u, named(figures[0].atkLabel, "Fight_Monster_CDArrow").size());
    EXPECT_TRUE(named(area, "Fight_DelaySkill").empty());
    run(0.35f);
    EXPECT_TRUE(named(figures[0].atkLabel, "Fight_Monster_CDArrow").empty());
    monsters.OnMonsterDelay(14);
    EXPECT_EQ(1u, named(area, "Fight_DelaySkill").size());
    EXPECT_EQ(1u, named(figures[2].skillLabel, "Fight_Monster_CDArrow").size());
}

// The player's side of an enemy turn: the hp number pops after its delay
// and leaves after 0.55 s more, 25 up for a change and 25 down for a rival's
// hit; the bar runs to its percent; the rival's announced action lists its
// buff pictures 20 apart (a name outside the package shows nothing) before
// the damage, shows, and goes when the round ends.
TEST_F(MonsterView, TheEnemyTurnOnThePlayersSide) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::GameLayer* layer = standing();
    kelvo::HeroFrame* frame = layer->GetFrame();
    kelvo::FightScreenPresenter* presenter = layer->GetPresenter();
    engine::Node* front = frame->GetFrontEffects();
    const unsigned before = front->getChildrenCount();
    for (const bool up : {true, false}) {
        presenter->DisplayHpChange(-12, 0.2f, up);
        ASSERT_EQ(before + 1, front->getChildrenCount());
        auto* number = static_cast<engine::Node*>(front->getChildren()->lastObject());
        number->retain();
        const float startY = number->getPositionY();
        run(0.15f);
        EXPECT_FLOAT_EQ(0.8f, number->getScale()) << "still waiting";
        run(0.3f);
        EXPECT_GT(number->getScale(), 1.4f);
        // 0.2 s into the 0.25 s move of 25.
        run(0.25f);
        const float moved = number->getPositionY() - startY;
        EXPECT_GT(up ? moved : -moved, 15.0f) << moved;
        run(0.1f);
        EXPECT_EQ(before, front->getChildrenCount()) << "gone after 0.2 + 0.22 + 0.08 + 0.25 s";
        number->release();
    }
    auto* bar = dynamic_cast<engine::ProgressTimer*>(frame->GetPlayerHpBar());
    bar->stopAllActions();
    bar->setPercentage(100);
    presenter->UpdatePlayerHpBar(40, 1.0f);
    run(0.5f);
    EXPECT_NEAR(70, bar->getPercentage(), 2);
    run(0.55f);
    EXPECT_FLOAT_EQ(40, bar->getPercentage());
    engine::Node* notice = frame->GetEnemyLater();
    EXPECT_FALSE(notice->isVisible());
    presenter->ShowEnemyLaterAction(35, {"pic/m1.png", "/etc/passwd", "pic/m2.png"});
    EXPECT_TRUE(notice->isVisible());
    ASSERT_EQ(3u, notice->getChildrenCount()) << "two pictures and the damage";
    engine::Array* children = notice->getChildren();
    EXPECT_FLOAT_EQ(0, static_cast<engine::Node*>(children->objectAtIndex(0))->getPositionX());
    EXPECT_FLOAT_EQ(40, static_cast<engine::Node*>(children->objectAtIndex(1))->getPositionX());
    presenter->ShowEnemyLaterAction(0, {});
    EXPECT_EQ(1u, notice->getChildrenCount()) << "emptied first";
    presenter->HideEnemyLaterAction();
    EXPECT_FALSE(notice->isVisible());
}

}  // namespace
