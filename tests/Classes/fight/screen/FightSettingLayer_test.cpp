// The in-fight menus on the offscreen GL context: the settings menu by
// fight mode, PvP type and stored hand setting, the hand switch, the quit
// question per mode, the effect settings lifted 130 with a switch pressed
// twice by touch, and the spoils view; the manager's setting status lasts
// as long as the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/screen/FightEndTestSupport.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "fight/screen/FightSettingLayer.h"
#include "fight/screen/FightSpoilBase.h"
#include "shell/GameSingleton.h"
#include "shell/platform/UserSetting.h"
#include "shell/ui/QMyMenu.h"
#include "stubs/StubJournal.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::CFightEffectSettingLayer;
using kelvo::CFightSettingLayer;
using kelvo::CUserSetting;

class FightMenuTest : public fightend::FightEndTest, public Observer {
protected:
    std::string extraTexts() const override {
        return "STR_RANK_PVP_TITLE=Qualifying\nSTR_FRIEND_PVP=Friends\nSTR_FIGHT_QUIT_MSG_BOSS=Leave the boss?\n"
               "STR_FIGHT_QUIT_MSG_ENDLESS=Leave the trial?\nSTR_FIGHT_QUIT_MSG_PVE=Leave the gate?\n"
               "STR_FIGHT_QUIT_MSG_PVP=Surrender?\nSTR_FIGHT_GUIDE_QUIT_ERROR=Not in the guide\n";
    }
    void SetUp() override {
        FightEndTest::SetUp();
        if (!m_context) return;
        mgr->AddObserver(this);
    }
    void TearDown() override {
        if (m_context) mgr->DelObserver(this);
        boxtest::closeAll();
        FightEndTest::TearDown();
    }
    void OnNotify(int id, long) override { events.push_back(id); }
    CFightSettingLayer* menu() {
        CFightSettingLayer* layer = CFightSettingLayer::create();
        EXPECT_NE(nullptr, layer);
        EXPECT_TRUE(layer->MakeSureShowMe(false, false));
        step(0);
        return layer;
    }
    static engine::Node* one(engine::Node* root, const char* name) {
        const std::vector<engine::Node*> nodes = named(root, name);
        return nodes.size() == 1 ? nodes[0] : nullptr;
    }
    // The tip sections that build without pictures.
    std::string extraLayout() const override {
        return "[TipBg]\nNodeType=1\n[TipText]\nNodeType=2\n[TipTextMain]\nNodeType=2\n[TipTextExtra]\nNodeType=2\n";
    }
    // The menu's buttons at a height of the layout.
    static int buttonsAt(CFightSettingLayer* layer, float y) {
        engine::Node* menu = layer->GetMenu();
        int count = 0;
        for (engine::Node* item : all(menu))
            if (item->getParent() == menu && item->getPositionY() == y) ++count;
        return count;
    }
    std::vector<int> events;
};

// The menu by mode, PvP type and the stored hand setting (2 counts as on):
// spoils only against monsters, the quit button in the spoils' place in
// PvP, the title, the hand button shown; the status on while it lives.
TEST_F(FightMenuTest, MenuByModeTypeAndHand) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        int mode, pvpType, hand;
        bool spoils;
        const char* title;  // null: the pass-progress title
        bool handOn;
    } rows[] = {
        {1, 0, 0, true, nullptr, false},    {1, 3, 1, true, nullptr, true},    {3, 3, 2, false, "Qualifying", true},
        {3, 2, 0, false, "Friends", false}, {3, 1, 1, false, "Friends", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode * 100 + r.pvpType * 10 + r.hand);
        mgr->SetFightMode(r.mode);
        game()->setPvpType(r.pvpType);
        CUserSetting::GetInstance()->SetInt(CFightSettingLayer::kLeftHandKey, r.hand);
        EXPECT_FALSE(mgr->IsSettingOpen());
        CFightSettingLayer* layer = menu();
        EXPECT_TRUE(mgr->IsSettingOpen());
        // Spoils at 500 and quit at 400, or quit alone at 500.
        EXPECT_EQ(1, buttonsAt(layer, 500));
        EXPECT_EQ(r.spoils ? 1 : 0, buttonsAt(layer, 400));
        EXPECT_EQ(r.title ? r.title : mgr->GetPassProgressTitle(), textOf(layer, "FightSetting_TitleInfo"));
        EXPECT_EQ(r.handOn, one(layer, "FightSetting_LeftHandOn")->isVisible());
        EXPECT_EQ(!r.handOn, one(layer, "FightSetting_LeftHandOff")->isVisible());
        layer->OnOperBack();
        step(0);
        EXPECT_FALSE(mgr->IsSettingOpen());
    }
}

// One press on the hand button: 0 becomes 1, 1 and a stored 2 become 0;
// the other button shows and event 11 goes out once.
TEST_F(FightMenuTest, HandSwitchStoresZeroOrOne) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct { int before, after; } rows[] = {{0, 1}, {1, 0}, {2, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.before);
        CUserSetting::GetInstance()->SetInt(CFightSettingLayer::kLeftHandKey, r.before);
        CFightSettingLayer* layer = menu();
        events.clear();
        tap(320, 600);
        EXPECT_EQ(r.after, CUserSetting::GetInstance()->GetInt(CFightSettingLayer::kLeftHandKey));
        EXPECT_EQ(r.after != 0, one(layer, "FightSetting_LeftHandOn")->isVisible());
        EXPECT_EQ(std::vector<int>{CFightSettingLayer::kHandEvent}, events);
        layer->OnOperBack();
        step(0);
    }
}

// Quit asks with the text of the mode and closes the menu; the fight goes
// on (nothing reported until the box's OK). In a guide map only the tip.
TEST_F(FightMenuTest, QuitTextsPerMode) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        int mode, act;
        bool guide;
        const char* box;  // null: no box
    } rows[] = {
        {1, 2, false, "built-in, 16, Leave the boss?, , 0, null, true"},
        {1, 1, false, "built-in, 16, Leave the trial?, , 0, null, true"},
        {1, 0, false, "built-in, 16, Leave the gate?, , 0, null, true"},
        {3, 0, false, "built-in, 16, Surrender?, , 0, null, true"},
        {2, 0, false, "built-in, 16, , , 0, null, true"},
        {1, 0, true, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.mode * 10 + r.act);
        boxtest::closeAll();
        tiptest::clear();
        mgr->SetFightMode(r.mode);
        mgr->SetActMode(r.act);
        game()->setIsInNewMap(r.guide);
        CFightSettingLayer* layer = menu();
        layer->retain();
        layer->OnClickQuitFight(nullptr);
        step(0);
        EXPECT_EQ(nullptr, layer->getParent());
        layer->release();
        EXPECT_EQ(r.box ? std::vector<std::string>{r.box} : std::vector<std::string>{}, boxtest::boxes());
        EXPECT_EQ(r.guide ? std::vector<std::string>{"Tip Not in the guide"} : std::vector<std::string>{},
                  tiptest::shown());
        EXPECT_FALSE(mgr->IsSettingOpen());
    }
    game()->setIsInNewMap(false);
}

// The effect settings replace the menu: lifted 130 with back and mask
// where the layout puts them; a switch pressed twice by touch comes back
// to its first value; back closes without reopening the menu.
TEST_F(FightMenuTest, EffectSettingsLiftedAndSwitchTwice) {
    if (!m_context) GTEST_SKIP() << "no GL";
    CUserSetting::GetInstance()->SetInt(9, 0);
    menu();
    // The press closes the menu from inside its own button.
    tap(320, 700);
    EXPECT_EQ(nullptr, find<CFightSettingLayer>(m_host));
    EXPECT_FALSE(mgr->IsSettingOpen());
    CFightEffectSettingLayer* effects = find<CFightEffectSettingLayer>(m_host);
    ASSERT_NE(nullptr, effects);
    EXPECT_FLOAT_EQ(130, effects->getPositionY());
    EXPECT_FLOAT_EQ(200 - 130, one(effects, "FightSetting_BackToGame")->getPositionY());
    EXPECT_FLOAT_EQ(900 - 130, one(effects, "FullScrMask")->getPositionY());
    EXPECT_EQ(1u, named(effects, "SettingSkillEffectOpen").size());
    tap(320, 500 + 130);
    EXPECT_EQ(1, CUserSetting::GetInstance()->GetInt(9));
    EXPECT_EQ(1u, named(effects, "SettingSkillEffectClose").size());
    tap(320, 500 + 130);
    EXPECT_EQ(0, CUserSetting::GetInstance()->GetInt(9));
    EXPECT_EQ(1u, named(effects, "SettingSkillEffectOpen").size());
    tap(320, 200);
    EXPECT_EQ(nullptr, find<CFightEffectSettingLayer>(m_host));
    EXPECT_EQ(nullptr, find<CFightSettingLayer>(m_host));
}

// The spoils view after the first group: that group's totals and rows,
// the stage name; back goes straight to the fight.
TEST_F(FightMenuTest, SpoilsAfterTheFirstGroup) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::FIGHT_RESULT& result = mgr->GetFightResult();
    result.gold = 12;
    result.soul = 3;
    result.materials = {{7, 2}};
    menu();
    tap(320, 500);
    EXPECT_EQ(nullptr, find<CFightSettingLayer>(m_host));
    kelvo::CFightSpoilLayer* spoils = find<kelvo::CFightSpoilLayer>(m_host);
    ASSERT_NE(nullptr, spoils);
    EXPECT_EQ(2u, spoils->GetItems().size());
    EXPECT_EQ("12", textOf(spoils, "FightSpoilCommon_Gold"));
    EXPECT_EQ("3", textOf(spoils, "FightSpoilCommon_Soul"));
    EXPECT_EQ(mgr->GetPassProgressTitle(), textOf(spoils, "FightSpoil_StageName"));
    tap(320, 200);
    EXPECT_EQ(nullptr, find<kelvo::CFightSpoilLayer>(m_host));
    EXPECT_EQ(nullptr, find<CFightSettingLayer>(m_host));
}

}  // namespace
