// The sample package's own sections and generated pictures, drawn headless:
// the player bar and the main toolbar show their nodes at their layout
// positions in the package's colours.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "Pictures.h"
#include "engine/services/FileUtils.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightPVEResult.h"
#include "fight/screen/FightSettingLayer.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/ToolbarWithScene.h"
// ---- fight screens ----
#include "fight/model/FightMgr.h"
#include "fight/screen/GameScene.h"
#include "json/json.h"
#include "net/data/HeroStorageLib.h"
#include "world/GatePointConfig.h"
#include "stubs/StubJournal.h"
#include "world/GuideStepLayer.h"
#include "world/GuideSteps.h"
#include "world/NewGuideWorldLayer.h"
#include "support/GLTestSupport.h"
// ---- world road ----
#include "actor/qkFlashActorLib.h"
#include "engine/sprites/ParticleSystem.h"
#include "engine/sprites/Sprite.h"
// ---- hero screens (a) ----
#include "engine/services/UserDefault.h"
#include "hero/StorageScene.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/UIMgr.h"
// ---- fight screens (b) ----
#include <cmath>
#include <vector>

#include "shell/text/Utility.h"
// ---- fight screens (b): the spoils rows ----
#include "Classes/shell/SingletonHolders.h"
#include "fight/screen/FightSpoilBase.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

class SamplePackage : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setResourceRoot(std::string(KELVO_SOURCE_DIR) + "/res/");
        files.setSearchPaths({"", std::string(KELVO_HOST_PICTURES) + "/"});
        files.purgeCachedEntries();
        if (!makeContext()) return;
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        ASSERT_TRUE(formulatest::loadGameScript());
        std::string error;
        ASSERT_TRUE(kelvohost::ParseColours(
            testsupport::readFile(std::string(KELVO_SOURCE_DIR) + "/res/host/colours.txt"), m_colours, error))
            << error;
        kelvo::GameSingleton::purgeGameSingleton();
        m_scene = runStable(engine::Scene::create());
    }
    void TearDown() override {
        director()->purge();
        kelvo::GameSingleton::purgeGameSingleton();
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        drawtest::DrawTest::TearDown();
    }
    uint32_t colour(const char* name) const { return kelvohost::ColourRgba(m_colours, name); }
    // Each named colour at its layout point, after drawing the node alone.
    void expectColours(engine::Node* root, const std::map<std::string, engine::Point>& probes) {
        for (const auto& p : probes) {
            const uint32_t seen = probe(root, p.second.x, p.second.y);
            EXPECT_TRUE(gltest::near(colour(p.first.c_str()), seen))
                << p.first << " at " << p.second.x << "," << p.second.y << ": " << std::hex << seen;
        }
    }

    std::map<std::string, kelvohost::Rgb> m_colours;
    engine::Scene* m_scene = nullptr;
    stubs::ScopedJournal m_journal;
};

TEST_F(SamplePackage, ThePlayerBarShowsItsBandIconsAmountsAndButtons) {
    if (!m_context) return;
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    game->setUserLevel(3);
    kelvo::PlayerInfo* bar = kelvo::PlayerInfo::create();
    ASSERT_NE(nullptr, bar);
    m_scene->addChild(bar);
    step(0);
    bar->UpdateNum();
    expectColours(bar, {{"hud_back", {200, 905}},
                        {"hud_coin", {40, 905}},
                        {"hud_gem", {260, 905}},
                        {"hud_soul", {480, 905}},
                        {"hud_n1_0", {76, 905}},
                        {"hud_n2_0", {516, 905}},
                        {"hud_setting", {600, 830}},
                        {"hud_icon", {60, 810}}});
    EXPECT_FALSE(gltest::near(colour("hud_gem"), probe(bar, 220, 830))) << "no VIP mark without VIP";
}

TEST_F(SamplePackage, TheToolbarShowsItsButtonsAndCoversTheArenaBeforeItsPass) {
    if (!m_context) return;
    kelvo::GameSingleton::shareGameSingleton()->setCurPassId(1);
    kelvo::ToolbarWithScene* bar = kelvo::ToolbarWithScene::create();
    ASSERT_NE(nullptr, bar);
    m_scene->addChild(bar);
    expectColours(bar, {{"tb_back", {112, 50}},
                        {"tb_item1", {60, 50}},
                        {"tb_item2", {164, 50}},
                        {"tb_item3", {268, 50}},
                        {"tb_item4", {372, 50}},
                        {"tb_item5", {476, 50}},
                        {"tb_arena_cover", {580, 50}}});
    EXPECT_FALSE(gltest::near(colour("tb_cover"), probe(bar, 60, 50))) << "no new-map cover on the main map";
}

// fight screens (b): the PvE result screen and the settings menu from the
// package's own sections.
TEST_F(SamplePackage, ThePveResultShowsItsPanelsAndQuit) {
    if (!m_context) return;
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    fight->SetOrgUserRecord(1, 0, 0);
    kelvo::GameSingleton::shareGameSingleton()->saveAssess(fight->GetPassId(), 1);
    kelvo::CFightPVEResult* result = kelvo::CFightPVEResult::create();
    ASSERT_NE(nullptr, result);
    m_scene->addChild(result);
    step(0);
    expectColours(result, {{"fight_spoil_common", {580, 690}},
                           {"fight_spoil_title", {580, 725}},
                           {"fight_frame", {100, 440}},
                           {"fight_exp_bg", {540, 236}},
                           {"fight_btn_quit", {260, 85}}});
    result->OnMoveEnded();
    step(0);
    expectColours(result, {{"fight_result_title", {320, 915}}, {"fight_star_place", {240, 820}}});
}

TEST_F(SamplePackage, TheFightMenuShowsItsButtons) {
    if (!m_context) return;
    kelvo::CFightMgr::GetInstance()->SetFightMode(1);
    kelvo::CFightSettingLayer* menu = kelvo::CFightSettingLayer::create();
    ASSERT_NE(nullptr, menu);
    m_scene->addChild(menu);
    step(0);
    expectColours(menu, {{"fight_menu_title", {150, 860}},
                         {"fight_menu_btn", {210, 680}},
                         {"fight_menu_hand_off", {210, 590}},
                         {"fight_menu_spoil", {210, 500}},
                         {"fight_menu_quit", {210, 410}},
                         {"fight_menu_back", {210, 200}}});
    menu->removeFromParent();
}

// The tutorial guide on the package's GuidePos.ini: the highlight at the bag
// hole (80, 80) and the girl slid from x 900 to 320, with her particles.
TEST_F(SamplePackage, TheGuideLightsItsHoleAndSlidesTheGirlIn) {
    if (!m_context) return;
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::GuideStepLayer* guide = game->getGuideStepContent();
    m_scene->addChild(guide);
    game->setStorageState(16);
    game->setInMainMap(true);
    guide->setGuideArea(3);
    guide->TouchArrow();
    expectColours(guide, {{"guide_highlight", {80, 80}}});
    game->setStorageState(2);
    guide->setGuideArea(1);
    guide->TouchArrow();
    step(0);
    step(0.6f);
    expectColours(guide, {{"guide_usher", {320, 320}}});
    EXPECT_EQ(2u, guide->getPointerNode()->getChildrenCount()) << "the girl and her particles";
    guide->resetGuide();
    guide->removeFromParent();
}

// Every box a guide step shows has an OK in the package: a guide box takes
// every touch, so one without an OK locks the player out of the screen.
TEST_F(SamplePackage, EveryGuideBoxHasAnOkToCloseIt) {
    if (!m_context) return;
    // The buttons' folder, as the start-up adds it.
    const std::string pictures = std::string(KELVO_HOST_PICTURES) + "/";
    engine::FileUtils::shared().setSearchPaths({"", pictures, pictures + "pic_scene/"});
    CIniMgr* ini = CIniMgr::GetInstance();
    for (const kelvo::GuideStepRow& row : kelvo::GuideStepRows()) {
        if (!row.box) continue;
        const kelvo::MsgBoxTemplate box = kelvo::MsgBoxTemplate::Read(row.box);
        auto* layer = new kelvo::ConfirmLayer(row.box, row.action, 0, "", "", nullptr);
        ASSERT_TRUE(layer->init()) << row.box;
        layer->autorelease();
        m_scene->addChild(layer);
        const float x = static_cast<float>(ini->GetValue("ini/ui_element.ini", box.ok.c_str(), "x", -1));
        const float y = static_cast<float>(ini->GetValue("ini/ui_element.ini", box.ok.c_str(), "y", -1));
        EXPECT_TRUE(gltest::near(colour("update_okbtn"), probe(layer, x, y)))
            << row.box << ": its OK " << box.ok << " at " << x << "," << y;
        layer->removeFromParent();
    }
}

// ---- fight screens ----
// The fight scene on the package: the scene picture, the first group's three
// figures spaced by info.ini's 200 in their own colours, the hero row.
TEST_F(SamplePackage, TheFightScreenShowsTheFirstGroup) {
    if (!m_context) return;
    // The game's own picture folders, as the start-up adds them.
    const std::string pictures = std::string(KELVO_HOST_PICTURES) + "/";
    engine::FileUtils::shared().setSearchPaths(
        {"", pictures, pictures + "pic_puzzle/fight_scene/", pictures + "pic_puzzle/role_figure/"});
    CIniMgr::GetInstance()->Reload("ini/info.ini");
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    mgr->Reset();
    mgr->SetFightMode(1);
    mgr->SetActMode(0);
    kelvo::GatePointConfig* gate = kelvo::GatePointConfig::create();
    gate->pass_id = 10001;
    gate->background_pic = "scene_fight.png";
    mgr->AddPassInfo(gate);
    mgr->SetGateFootPrint(10001);
    // The peer's answer for the gate (tools/peers), first group.
    Json::Value reply;
    ASSERT_TRUE(Json::Reader().parse(R"({"monster_table":[
        {"monster_id":9001,"monster_atk":5,"atk_interval":1,"start_round_of_atk":1,"monster_name":"Slime",
         "pic_res":"monster1.png"},
        {"monster_id":9002,"monster_atk":6,"atk_interval":2,"start_round_of_atk":2,"monster_name":"Bat",
         "pic_res":"monster2.png"},
        {"monster_id":9003,"monster_atk":8,"atk_interval":3,"start_round_of_atk":3,"monster_name":"Golem",
         "pic_res":"monster3.png"}],
      "monster_list":[{"monster_ids":[9001,9002,9003],"monster_hp":300,"monster_armor":2,"boss_hp_type":1}]})",
                                     reply));
    mgr->OnReceivePassInfo(reply);
    kelvo::BagDB* card = kelvo::BagDB::create();
    card->id = 1;
    card->hero_id = 101;
    card->slot_id = 1;
    card->hp = 100;
    card->act = 10;
    kelvo::GameSingleton::shareGameSingleton()->getHeroStorageLib()->setHeroInStorage("1", card);
    auto* layer = new kelvo::GameLayer(0);
    ASSERT_TRUE(layer->init());
    layer->autorelease();
    m_scene->addChild(layer);
    // initGame, the cut scene's second, the figures' fade-in.
    for (int i = 0; i < 120; ++i) step(1.0f / 60);
    // The monster area stands at 0.4 of the 415 high scene, which hangs from
    // the top down to the board; each figure is 120 x 140 on its lower left
    // corner. The hero platform lies between the board and the figures.
    expectColours(layer, {{"f_monster1", {320 - 200 + 60, 545 + 166 + 100}},
                          {"f_monster2", {320 + 60, 545 + 166 + 100}},
                          {"f_monster3", {320 + 200 + 60, 545 + 166 + 100}},
                          {"f_scene", {320, 930}},
                          {"f_hero_plat", {620, 660}},
                          {"f_board", {185, 275}}});
    layer->removeFromParent();
    step(0);
    mgr->Reset();
}

// ---- tutorial map ----
// The package's tutorial map after the first tutorial gate: its page, point 1
// passed, point 2 current, point 3 locked (probed clear of the unlock actor).
TEST_F(SamplePackage, TheTutorialMapShowsItsPageAndThreePoints) {
    if (!m_context) return;
    CIniMgr::GetInstance()->Reload("ini/guideMapInfo.ini");
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    game->setCurPassId(10001);
    game->setPassMax(200);
    kelvo::NewGuideWorldLayer* map = kelvo::NewGuideWorldLayer::create();
    ASSERT_NE(nullptr, map);
    m_scene->addChild(map);
    step(0);
    expectColours(map, {{"tut_map", {600, 900}},
                        {"wm_point_green", {160 - 20, 300 - 20}},
                        {"wm_point_yellow", {320 - 20, 480 - 20}},
                        {"wm_point_gray", {460 - 20, 620 - 20}}});
    EXPECT_NE(nullptr, map->getLibAreaCircle()) << "the package's area circle";
    map->removeFromParent();
    step(0);
}

// ---- world road ----
// The area map's circle and the two unlock actors the world map loads, each
// with its picture in its colour; the sky particles with their texture.
TEST_F(SamplePackage, TheWorldActorsAndTheSkyParticlesLoadWithTheirPictures) {
    if (!m_context) return;
    const std::pair<const char*, const char*> actors[] = {
        {"effect/areaCircle", "wm_fx_circle"},
        {"effect/greyToYellow", "wm_fx_grey_yellow"},
        {"effect/yellowToGreen", "wm_fx_yellow_green"},
    };
    for (const auto& [path, colourName] : actors) {
        EXPECT_NE(nullptr, qk::qkFlashActorLib::create((std::string(path) + ".actor").c_str(), nullptr)) << path;
        engine::Sprite* picture = engine::Sprite::create(std::string(path) + "_1.png");
        ASSERT_NE(nullptr, picture) << path;
        picture->setPosition(engine::Point(320, 480));
        m_scene->addChild(picture);
        expectColours(picture, {{colourName, {320, 480}}});
        picture->removeFromParent();
    }
    engine::ParticleSystemQuad* sky = engine::ParticleSystemQuad::create("particle_system/cloud.plist");
    ASSERT_NE(nullptr, sky);
    EXPECT_NE(nullptr, sky->getTexture()) << "particle_system/cloud.png beside it";
}

// ---- fight screens (b): guide fights ----
// Gate 10001's guide in the package: a dealt board of 42 kinds without a run
// and refills behind it, a forced move that stays on the board, late joiners.
TEST_F(SamplePackage, TheGuideFightOfTheFirstGate) {
    if (!m_context) GTEST_SKIP() << "no GL";
    CIniMgr::GetInstance()->Reload("ini/fight_guide.ini");
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    mgr->InitGuideData("10001");
    const std::vector<int> kinds = mgr->GetFightRandom().GetRandomList();
    ASSERT_GT(kinds.size(), 42u + 100u);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c + 2 < 7; ++c)
            EXPECT_FALSE(kinds[r * 7 + c] == kinds[r * 7 + c + 1] && kinds[r * 7 + c] == kinds[r * 7 + c + 2]);
    engine::Rect rect;
    EXPECT_TRUE(mgr->GetForceMoveRect(rect));
    EXPECT_TRUE(mgr->IsGuideForbidReload());
    EXPECT_EQ((std::vector<int>{3, 4}), mgr->GetJoinSlot());
    EXPECT_STREQ("Guide_Fight_Start", mgr->GetEvnetTipCfg(2, 1));
    EXPECT_EQ(2, mgr->GetFocusSkillSlot());
    EXPECT_EQ(2, mgr->GetNotifyGuideStep());
    mgr->ClearGuideData();
    mgr->GetFightRandom().Reset();
    CIniMgr::GetInstance()->Reload("ini/fight_guide.ini");
}

// ---- hero screens (a) ----
// The card's background at the last level of rank 5 is the package's JPEG:
// the engine decodes it in its own colour (the game finds it through its
// resource folders; res/host/hero-a.txt shows it on the card).
TEST_F(SamplePackage, TheMaxLevelCardBackgroundIsAJpegOfItsColour) {
    if (!m_context) return;
    const std::string path = engine::FileUtils::shared().fullPathForFilename("pic_scene/card_bgmax.jpg");
    EXPECT_EQ("\xFF\xD8\xFF", testsupport::readFile(path).substr(0, 3)) << "JPEG bytes, not a renamed PNG";
    engine::Sprite* background = engine::Sprite::create("pic_scene/card_bgmax.jpg");
    ASSERT_NE(nullptr, background);
    background->setPosition(engine::Point(320, 480));
    m_scene->addChild(background);
    expectColours(background, {{"hero_cardbgmax", {320, 480}}, {"hero_cardbgmax", {40, 50}}});
    background->removeFromParent();
}

// The guide's arrow (arrow2Left) plays the package's two-frame sheet, and
// keeps playing while it points.
TEST_F(SamplePackage, TheGuideArrowPlaysItsTwoFrames) {
    if (!m_context) return;
    kelvo::QMyFrameAnimationNode* arrow = kelvo::UIMgr::GetInstance()->CreateConfigAnimation("arrow2Left", 0);
    ASSERT_NE(nullptr, arrow);
    ASSERT_NE(nullptr, arrow->GetRunningAnimation());
    arrow->setPosition(engine::Point(320, 480));
    m_scene->addChild(arrow);
    step(0.125f);  // the middle of the first frame: 0.25 s each
    const char* const frames[] = {"hero_arrow_a", "hero_arrow_b", "hero_arrow_a", "hero_arrow_b"};
    for (const char* expected : frames) {
        expectColours(arrow, {{expected, {320, 480}}});
        step(0.25f);
    }
    EXPECT_NE(nullptr, arrow->getParent()) << "still pointing after two rounds";
    arrow->removeFromParent();
}

// The bag tabs over a bag above its capacity with new aid: both marks in the
// package's colours beside the card tab.
TEST_F(SamplePackage, TheBagTabsMarkAFullBagAndNewAid) {
    if (!m_context) return;
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    Json::Value cards(Json::arrayValue);
    for (int id = 1; id <= 3; ++id) {
        Json::Value card;
        card["id"] = id;
        card["hero_id"] = 101;
        cards.append(card);
    }
    game->getHeroStorageLib()->AddHeroes(cards);
    game->setMaxBagNum(2);
    game->setStorageState(2);
    engine::UserDefault::shared().setBoolForKey("hasNewAid", true);
    kelvo::ChangeBagLayer* tabs = kelvo::ChangeBagLayer::create();
    ASSERT_NE(nullptr, tabs);
    m_scene->addChild(tabs);
    expectColours(tabs, {{"hero_bagfulltip", {200, 845}}, {"hero_aidtip", {280, 845}}});
    tabs->removeFromParent();
    engine::UserDefault::shared().setBoolForKey("hasNewAid", false);
}

// ---- fight screens (b) ----
// The settlement's, the blades', the markers' and the cut scenes' sections
// each draw their own colour where the layout puts them (a section of a
// node's box drawn alone at the window's corner); the tier pictures and
// digit strips load.
TEST_F(SamplePackage, TheSettlementAndCutSceneSectionsShowTheirColours) {
    if (!m_context) return;
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    const struct {
        const char* section;
        const char* colour;
        float x, y;
    } rows[] = {
        {"Fight_Combo", "fight_combo", 320, 600},
        {"Fight_ComboText", "fight_combo_text", 160, 35},
        {"Fight_Percent", "fight_percent", 320, 700},
        {"Fight_PercentBg", "fight_tier1_bg", 20, 20},
        {"Fight_PercentText", "fight_tier1_text", 200, 20},
        {"Fight_PrecentAllClearText", "fight_allclear", 20, 20},
        {"Fight_ChessBomb", "fight_chess_bomb", 5, 5},
        {"Fight_Heal", "fight_heal", 5, 5},
        {"Fight_Recover", "fight_recover", 5, 5},
        {"Fight_StageIndexBG", "fg_stage_bg", 320, 760},
        {"Fight_BossWarning", "fg_boss_warn", 320, 760},
        {"Fight_BossStar", "fight_boss_star", 320, 680},
        {"Fight_BossWarning_Yellow", "fight_boss_yellow", 320, 600},
        {"Fight_Blade1", "fight_blade", 5, 5},
        {"Fight_Blade3", "fight_blade", 5, 5},
        {"Fight_BladeAll", "fight_blade_all", 320, 560},
        {"Fight_BladeWonderful", "fight_blade_wonderful", 5, 5},
        {"Fight_BladeAllClear", "fight_blade_allclear", 5, 5},
        {"Fight_SkillDamage", "fight_mark_damage", 5, 5},
        {"Fight_SkillHeal", "fight_mark_heal", 5, 5},
        {"Fight_SkillBuff", "fight_mark_buff", 5, 5},
        {"Fight_SkillDebuff", "fight_mark_debuff", 5, 5},
        {"Fight_SkillFreeze", "fight_mark_freeze", 5, 5},
        {"Fight_SkillSilent", "fight_mark_silent", 5, 5},
        {"Fight_SkillDot", "fight_mark_dot", 5, 5},
        {"Fight_SkillHot", "fight_mark_hot", 5, 5},
        {"Fight_SkillVampire", "fight_mark_vampire", 5, 5},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.section);
        engine::Node* node = ui->CreateConfigNode(r.section);
        ASSERT_NE(nullptr, node);
        m_scene->addChild(node);
        expectColours(node, {{r.colour, {r.x, r.y}}});
        node->removeFromParent();
    }
    // The tiers' pictures: a background, a text and an 11-cell digit strip
    // for tiers 1 to 3; the all-clear background for tier 4.
    const char* const tiers[] = {"score_1bg.png",  "score_2bg.png",  "score_3bg.png", "score_4BG1.png",
                                 "score_1.png",    "score_2.png",    "score_3.png",   "score_1num.png",
                                 "score_2num.png", "score_3num.png", "combo_num.png"};
    for (const char* picture : tiers) {
        engine::Sprite* sprite = engine::Sprite::create(picture);
        EXPECT_NE(nullptr, sprite) << picture;
    }
    engine::Sprite* strip = engine::Sprite::create("score_2num.png");
    ASSERT_NE(nullptr, strip);
    EXPECT_FLOAT_EQ(0, std::fmod(strip->getContentSize().width, 11.0f)) << "whole cells of \"0123456789%\"";
    // The stage counter's digits read "2/3" in three cells of its strip.
    engine::Node* digits = ui->CreateConfigDictImage("Fight_StageIndexValue", "2/3");
    ASSERT_NE(nullptr, digits);
    EXPECT_EQ(3u, digits->getChildrenCount());
}

// The guide fight's tips and the skill pointer's box each close: a guide box
// takes every touch, so it has an OK or a touch closes it.
TEST_F(SamplePackage, EveryGuideFightBoxCloses) {
    if (!m_context) return;
    CIniMgr* ini = CIniMgr::GetInstance();
    std::vector<std::string> boxes = {"Guide_FightSkill"};
    for (const char* key : {"DFT", "RST", "SST", "FST"}) {
        for (const std::string& entry : StringSplit(ini->GetValue("ini/fight_guide.ini", "10001", key, ""), "|")) {
            const size_t name = entry.find_first_not_of("0123456789");
            if (name != std::string::npos) boxes.push_back(entry.substr(name));
        }
    }
    boxes.push_back(ini->GetValue("ini/fight_guide.ini", "10001", "JET", ""));
    EXPECT_GE(boxes.size(), 6u);
    for (const std::string& box : boxes) {
        const kelvo::MsgBoxTemplate read = kelvo::MsgBoxTemplate::Read(box.c_str());
        EXPECT_NE("ConfirmBg", read.bg) << box << ": no template of its own";
        EXPECT_TRUE(read.ok == "Guide_BoxOk" || read.clickDownClose == 1) << box;
    }
}

// ---- fight screens (b): the spoils rows ----
// The spoils tables of the result screen, the settings menu's view and the
// revival offer on the package: one 100-point cell per row from the table's left, each icon
// centred in its cell. New cards first (the new mark at the corner), then
// owned cards, then one row per unit of a material; nothing after.
TEST_F(SamplePackage, TheSpoilsTablesDrawOneRowPerSpoilInOrder) {
    if (!m_context) return;
    kelvo::HeroLib& heroes = shelltest::freshHeroLib();
    for (const int id : {2, 9}) {
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = id;
        row->element_type = id == 9 ? 3 : 2;
        row->pic_res = "hero/hero_face" + std::to_string(row->element_type) + ".png";
        heroes.AddHeroInfo(id, row);
    }
    kelvo::MaterialConfig ore;
    ore.id = 12;
    ore.material_pic = "fight_spoil_ore.png";
    shelltest::freshCardMaterial().addMaterialTable("12", &ore);
    stubs::setAnswer("CGalleryMgr::IsHeroCollectedBefore", "2");
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    fight->SetOrgUserRecord(1, 0, 0);
    // A row's probe point, clear of the new mark (the surface has a pixel
    // per 10 points).
    auto rowX = [](int row) { return 125.0f + 100.0f * static_cast<float>(row); };
    using Create = kelvo::CFightSpoilBase* (*)();
    const struct {
        const char* layer;
        Create create;
        std::vector<int> cards;
        int ores;
        std::vector<const char*> rows;  // the colours at the rows' probe points
    } cases[] = {
        {"result",
         [] { return static_cast<kelvo::CFightSpoilBase*>(kelvo::CFightPVEResult::create()); },
         {2, 9},
         2,
         {"cf_charabg_icon3_in", "cf_charabg_icon2_in", "fight_spoil_ore", "fight_spoil_ore", "fight_spoil_common"}},
        {"spoils",
         [] { return static_cast<kelvo::CFightSpoilBase*>(kelvo::CFightSpoilLayer::create()); },
         {9},
         0,
         {"cf_charabg_icon3_in", "fight_spoil_common"}},
        {"revival offer",
         [] { return static_cast<kelvo::CFightSpoilBase*>(kelvo::CFightRebirthLayer::create()); },
         {9},
         1,
         {"cf_charabg_icon3_in", "fight_spoil_ore", "fight_spoil_common"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        kelvo::FIGHT_RESULT& result = fight->GetFightResult();
        result.cards = c.cards;
        result.materials = {{12, c.ores}};
        kelvo::CFightSpoilBase* layer = c.create();
        ASSERT_NE(nullptr, layer);
        m_scene->addChild(layer);
        step(0);
        for (size_t row = 0; row < c.rows.size(); ++row) {
            const uint32_t seen = probe(layer, rowX(static_cast<int>(row)), 595);
            EXPECT_TRUE(gltest::near(colour(c.rows[row]), seen))
                << "row " << row << ": " << c.rows[row] << ", read " << std::hex << seen;
        }
        // The new card's mark at its corner, the owned card's without one.
        EXPECT_TRUE(gltest::near(colour("cf_new_mark"), probe(layer, rowX(0) + 10, 605)));
        if (c.cards.size() > 1) {
            EXPECT_FALSE(gltest::near(colour("cf_new_mark"), probe(layer, rowX(1) + 10, 605)));
        }
        layer->removeFromParent();
    }
    fight->GetFightResult() = kelvo::FIGHT_RESULT();
    stubs::setAnswer("CGalleryMgr::IsHeroCollectedBefore", "");
}

}  // namespace
