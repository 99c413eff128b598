// The level-up screen on the offscreen GL context: what the picker allows
// and shows as a table of holdings, then the confirm, the reply, the ticks
// and the back key on the manual clock, requests read off the link.
#include <gtest/gtest.h>

#include <string>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "engine/input/Control.h"
#include "engine/script/ScriptHost.h"
#include "hero/UIHeroUpdateLayer.h"
#include "net/NetInGame.h"

// Drives the hero level-up screen through its public handlers and checks the result by label text,
// pixel probes, navigation state and recorded requests. A test first stores one card and marks it
// as the detail card, then sets souls and coins and enters scene 23 from scene 26, because the
// screen is built from those values. Moving the picker picks a target level, and confirming sends
// it over a test link. The reply is then pumped through in small clock steps, and the animation
// that follows is counted in ticks of kTickSeconds. Libraries, holdings and navigation are shared
// through singletons, so they are renewed before each use.
FORMULA_TEST_ENVIRONMENT()

using kelvo::UIHeroUpdateLayer;
using screentest::Lines;

namespace {

// upgradeCost(r, l) = 100 r l, upgradenNeedMoney(r, l) = 10 r l,
// cal_hero_formula(id, l) = id + l.
constexpr const char* kCostScript =
    "formula.upgradeCost = function(r, l) { return 100 * r * l; };\n"
    "formula.upgradenNeedMoney = function(r, l) { return 10 * r * l; };\n";

// Supplies the layout, texts and pictures the screen is built from, and puts one known card in
// storage. Without a GL context the tests return at once and pass without checking anything.
class HeroUpdateTest : public screentest::ScreenTest {
protected:
    // The update button, the advance button and the maximum mark share the position (500, 100), so
    // tests tell them apart by section name and not by place.
    std::string layout() const override {
        std::string out =
            "[HeroUpdate_lvBg]\nNodeType=1\nx=0\ny=400\n"
            "[HeroUpdate_ClickToUpdate]\nNodeType=4\nValue=button.png\nx=500\ny=100\n"
            "[HeroUpdate_GotoUpgrade]\nNodeType=4\nValue=button.png\nx=500\ny=100\n"
            "[HeroUpdate_Max]\nNodeType=1\nValue=button.png\nx=500\ny=100\n"
            "[HeroUpdateBackBtn]\nNodeType=4\nValue=button.png\nx=20\ny=900\n"
            "[HeroUpdate_ArrowHp]\nNodeType=1\nValue=arrow.png\nx=300\ny=100\n";
        // The labels differ in name alone. They start with an empty Value, so text found in one
        // later was put there by the screen.
        for (const char* label :
             {"HeroUpdate_HP", "HeroUpdate_Recovery", "HeroUpdate_Attack", "HeroUpdate_Armor", "HeroUpdate_SoulUse",
              "HeroUpdate_StrNeedSoulNum", "HeroUpdate_CoinUse", "HeroUpdate_StrNeedCoinNum", "HeroUpdate_Lv",
              "HeroUpdate_BasicHP", "HeroUpdate_MySoulNum", "HeroUpdate_BtnLvStrNum"})
            out += "[" + std::string(label) + "]\nNodeType=2\nValue=\nx=20\ny=100\nw=200\n";
        return out;
    }
    std::string texts() const override { return "STR_HP=HP\nSTR_ROLE_LVUP_TIPS=Pick a level\n"; }
    // Each picture has its own flat colour, which lets a pixel probe tell what is drawn on top:
    // 336699 is the card panel, EE1144 the arrow.
    std::vector<Picture> pictures() const override {
        return {{"lvup_cardbg.png", 0x33, 0x66, 0x99, 400, 300}, {"lvup_frame.png", 0x11, 0x22, 0x33, 400, 20},
                {"lvup_exp2.png", 0x44, 0x55, 0x66, 400, 20},    {"buttonBg_1.png", 0x77, 0x88, 0x99, 40, 40},
                {"button.png", 0xaa, 0xbb, 0xcc, 60, 40},        {"arrow.png", 0xee, 0x11, 0x44, 32, 32}};
    }
    // The formula script has to load before the cost script, which assigns its functions onto the
    // existing formula object. Fresh libraries keep cards of an earlier test out of this one.
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(kCostScript, "costs.js"));
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
    }
    // The scene pointer held by UIMgr is cleared before the director purges its scenes, so that it
    // does not outlive the scene it points to. The base teardown comes last because the purge
    // still needs the context.
    void TearDown() override {
        tiptest::clear();
        if (m_context) {
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    // Card 1 of hero 101 (hp formula 100), rank 2.
    void addCard(int level, int maxLevel, int afterId = 0) {
        // With formula id 100 the script gives hp = 100 + level, so level 10 shows 110 and level
        // 20 shows 120. The level is not checked against maxLevel here, which lets a test store a
        // card of level 35 under a maximum of 30.
        kelvo::HeroDB* hero = kelvo::HeroDB::create();
        hero->id = 101;
        hero->name = "Archer";
        hero->max_level = maxLevel;
        hero->max_rank = 5;
        hero->hp_formula_id = 100;
        hero->after_id = afterId;
        game()->getHeroLib()->AddHeroInfo(101, hero);
        game()->getHeroStorageLib()->AddHeroes(
            netjson::parse("[{\"id\": 1, \"hero_id\": 101, \"rank\": 2, \"level\": " + std::to_string(level) + "}]"));
        // Card id 1 with source 0 is what the screen opens on; the same id comes back in the
        // upgrade request.
        game()->SetDetailId(1, 0);
    }
    // Needs addCard first, since the detail id must name a stored card. Holdings are set before
    // scene 23 is entered because the screen works out costs from them. Starting in scene 26 gives
    // the back key somewhere to return to. The result is null if the screen is not in the scene,
    // so callers assert on it.
    UIHeroUpdateLayer* open(double souls, double coins) {
        game()->setCuteSoleNum(souls);
        game()->setCoin(coins);
        navtest::start({26});
        step(0);
        return find<UIHeroUpdateLayer>(enter(23));
    }
    static std::string textOf(engine::Node* root, const char* section) {
        std::vector<engine::Node*> nodes = named(root, section);
        auto* label = nodes.empty() ? nullptr : dynamic_cast<qk::qkTextLabel*>(nodes.back());
        return label ? label->getString() : "<none>";
    }
    navtest::StandIns<17, 19, 26> m_standIns;
};

TEST_F(HeroUpdateTest, WhatThePickerAllowsAndShows) {
    if (!m_context) return;
    // One row is a set of holdings, the picks made in order, and what the screen shows afterwards.
    // The soul and coin texts give the total cost up to the target and then the cost of one more
    // level, with the colour tag telling whether what is left covers it.
    struct Case {
        const char* name;
        double souls;
        int picks[2];  // the second 0: one pick only
        int target;
        float allowedMax;
        const char *soulUse, *nextSoul, *coinUse, *nextCoin, *hp;
    };
    // At rank 2 a level costs 200 souls and 20 coins. From 10 to 20 that is 2,000 souls and 200
    // coins. With 2,001 souls, 1 is left, so the next 200 is red. Stopping at 19 costs 1,800 of
    // 2,000 and leaves exactly 200, which is green. So a pick needs more souls than its cost,
    // while the colour accepts an equal amount. After a refusal the allowed maximum is one above
    // the last accepted target: 20 + 1 = 21, or 10 + 1 = 11.
    const Case cases[] = {
        // Cost 2,000 from 10 to 20; 2,200 to 21.
        {"2,001 souls allow 20",
         2001,
         {20, 0},
         20,
         30,
         "2000",
         "{red}200{null}",
         "200",
         "{green}20{null}",
         "{green}120{null}"},
        {"21 refused", 2001, {20, 21}, 20, 21, "2000", "{red}200{null}", "200", "{green}20{null}", "{green}120{null}"},
        // Equal holdings cannot pick the level, yet the level below is green.
        {"2,000 refuse 20",
         2000,
         {20, 19},
         19,
         11,
         "1800",
         "{green}200{null}",
         "180",
         "{green}20{null}",
         "{green}119{null}"},
        {"at the maximum no next cost",
         20000,
         {30, 0},
         30,
         30,
         "4000",
         "{}0{null}",
         "400",
         "{}0{null}",
         "{green}130{null}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The card is stored anew for each row, so a row starts from level 10 with nothing picked
        // by the row before.
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        addCard(10, 30);
        // 10,000 coins cover the dearest row, 400 coins for level 30, so souls alone decide what
        // is refused.
        UIHeroUpdateLayer* screen = open(c.souls, 10000);
        ASSERT_NE(nullptr, screen);
        engine::ControlSlider* picker = screen->getPicker();
        ASSERT_NE(nullptr, picker);
        EXPECT_FLOAT_EQ(1, picker->getMinimumValue());
        // The scale starts at 1, but the lowest level that may be picked is the card's own, 10.
        EXPECT_FLOAT_EQ(10, picker->getMinimumAllowedValue());
        EXPECT_EQ(engine::Point(320, 308), picker->getPosition());
        EXPECT_EQ(engine::Point(0.5f, 1.0f), picker->getAnchorPoint());
        EXPECT_EQ("Lv：10/30", textOf(screen, "HeroUpdate_Lv"));
        // Picks go through setValue, as a drag would end, and a refused pick leaves the target
        // where it was.
        for (int pick : c.picks)
            if (pick) picker->setValue(static_cast<float>(pick));
        EXPECT_EQ(c.target, screen->getTargetLevel());
        EXPECT_FLOAT_EQ(c.allowedMax, picker->getMaximumAllowedValue());
        EXPECT_EQ(std::to_string(c.target), textOf(screen, "HeroUpdate_BtnLvStrNum"));
        EXPECT_EQ(c.soulUse, textOf(screen, "HeroUpdate_SoulUse"));
        EXPECT_EQ(c.nextSoul, textOf(screen, "HeroUpdate_StrNeedSoulNum"));
        EXPECT_EQ(c.coinUse, textOf(screen, "HeroUpdate_CoinUse"));
        EXPECT_EQ(c.nextCoin, textOf(screen, "HeroUpdate_StrNeedCoinNum"));
        EXPECT_EQ(c.hp, textOf(screen, "HeroUpdate_HP"));
    }
}

TEST_F(HeroUpdateTest, TheArrowsShowOnceThePickerMoved) {
    if (!m_context) return;
    addCard(10, 30);
    UIHeroUpdateLayer* screen = open(5000, 10000);
    ASSERT_NE(nullptr, screen);
    // A frame has to be drawn before the pixels can be probed.
    step(0);
    // The card panel from (0, 400); the hp arrow at (300, 100) on it.
    EXPECT_TRUE(gltest::near(0x336699FF, probe(director()->getRunningScene(), 316, 516))) << "hidden at first";
    // A spot on the panel away from the arrow. It proves the panel is really drawn, so the same
    // colour at the arrow's place means a hidden arrow. The arrow is 32 pixels wide from (300,
    // 500), which puts its centre at (316, 516).
    EXPECT_TRUE(gltest::near(0x336699FF, probe(director()->getRunningScene(), 100, 450)));
    screen->getPicker()->setValue(20);
    step(0);
    EXPECT_TRUE(gltest::near(0xEE1144FF, probe(director()->getRunningScene(), 316, 516)));
}

TEST_F(HeroUpdateTest, ACardAboveItsTableMaximumGetsAStillPicker) {
    if (!m_context) return;
    addCard(35, 30);
    UIHeroUpdateLayer* screen = open(100000, 100000);
    ASSERT_NE(nullptr, screen);
    // The picker's maximum is the card's level 35 and not the table's 30. The lowest allowed value
    // is 35 as well, so a single value remains and the range is never upside down.
    EXPECT_FLOAT_EQ(35, screen->getPicker()->getMaximumValue());
    EXPECT_FLOAT_EQ(35, screen->getPicker()->getMinimumAllowedValue());
}

TEST_F(HeroUpdateTest, TheMaximumLevelOffersAdvancementOnlyWithAnAdvancedForm) {
    if (!m_context) return;
    // An after_id of 0 means no advanced form: the maximum mark shows and the advance handler
    // leaves the player in scene 23. With 102 the advance button takes its place and leads to
    // scene 19. The update button is absent in both cases.
    for (int after : {0, 102}) {
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        addCard(30, 30, after);
        UIHeroUpdateLayer* screen = open(100, 100);
        ASSERT_NE(nullptr, screen);
        EXPECT_TRUE(named(screen, "HeroUpdate_ClickToUpdate").empty()) << after;
        EXPECT_EQ(after ? 1u : 0u, named(screen, "HeroUpdate_GotoUpgrade").size()) << after;
        EXPECT_EQ(after ? 0u : 1u, named(screen, "HeroUpdate_Max").size()) << after;
        // The handler is called directly even where its button is absent, so the check for an
        // advanced form has to hold in the handler too.
        screen->gotoUpGrade(nullptr);
        step(0);
        step(0);
        EXPECT_EQ(after ? "at 19, 0, 0 back 23" : "at 23, 0, 0 back 26", navtest::where()) << after;
    }
}

TEST_F(HeroUpdateTest, ConfirmSendsOnceAndTheScreenRebuildsAfterTheTwentySixthTick) {
    if (!m_context) return;
    addCard(10, 30);
    UIHeroUpdateLayer* screen = open(5000, 10000);
    ASSERT_NE(nullptr, screen);
    nettest::ServerConn link = openLink();
    senttest::RecordSends sends;
    tiptest::TipStage tips;
    // The picker still stands at the card's own level, so there is nothing to buy: the player gets
    // a tip and no request leaves.
    screen->confirmToUpdate(nullptr);
    EXPECT_EQ(std::vector<std::string>{"Tip Pick a level"}, tiptest::shown()) << "unmoved: a tip";
    EXPECT_EQ(Lines{}, journalOf({"send "}));

    // Level 20 costs 2,000 of the 5,000 souls, so the pick is accepted and the confirm may send.
    screen->getPicker()->setValue(20);
    screen->confirmToUpdate(nullptr);
    screen->confirmToUpdate(nullptr);  // before the reply: nothing more
    // Reading the link yields just the first request; the journal below is what shows that the
    // second tap added none.
    const nettest::ClientMessage sent = next(link);
    EXPECT_EQ("gamelogic.main.upgrade", sent.route);
    EXPECT_EQ(R"({"id":1,"level":20,"type":0})", std::string(sent.body.begin(), sent.body.end()));
    EXPECT_EQ(Lines{R"(send gamelogic.main.upgrade {"id":1,"level":20,"type":0})"}, journalOf({"send "}))
        << "one request for the double tap";
    EXPECT_TRUE(m_facade->isUpgradeAwaited());

    link.send(
        nettest::responsePackage(sent.id, R"({"success":1,"newcard":{"id":1,"hero_id":101,"rank":2,"level":20}})"));
    // The reply needs some steps to arrive, at most 20 of 0.05 s. The loop stops as soon as the
    // wait ends, so that no animation time is used up before the ticks are counted below.
    for (int i = 0; i < 20 && m_facade->isUpgradeAwaited(); ++i) step(0.05f);
    ASSERT_FALSE(m_facade->isUpgradeAwaited());
    EXPECT_EQ("Lv：20/30", textOf(screen, "HeroUpdate_Lv")) << "rebuilt on the stored card at once";
    // Touch stays off during the animation, so the old screen takes no further taps before it is
    // replaced.
    EXPECT_FALSE(screen->isTouchEnabled());
    // 25 ticks make 2.5 s and must leave the screen in place; the next one starts the scene
    // change. The two zero steps after it let the change finish without moving the clock.
    for (int i = 0; i < 25; ++i) step(UIHeroUpdateLayer::kTickSeconds);
    EXPECT_EQ(screen, find<UIHeroUpdateLayer>(director()->getRunningScene())) << "2.5 s: still the old screen";
    step(UIHeroUpdateLayer::kTickSeconds);
    step(0);
    step(0);
    EXPECT_EQ("at 23, 0, 0 back 26", navtest::where());
    UIHeroUpdateLayer* rebuilt = find<UIHeroUpdateLayer>(director()->getRunningScene());
    ASSERT_NE(nullptr, rebuilt);
    EXPECT_NE(screen, rebuilt);
    // The new screen starts from the stored level 20, so levels already bought cannot be picked
    // again.
    EXPECT_FLOAT_EQ(20, rebuilt->getPicker()->getMinimumAllowedValue());
}

TEST_F(HeroUpdateTest, AnErrorLetsTheNextConfirmSendAndBackLeavesAtOnce) {
    if (!m_context) return;
    addCard(10, 30);
    UIHeroUpdateLayer* screen = open(5000, 10000);
    ASSERT_NE(nullptr, screen);
    nettest::ServerConn link = openLink();
    screen->getPicker()->setValue(12);
    screen->confirmToUpdate(nullptr);
    nettest::ClientMessage sent = next(link);
    // An error reply also ends the wait. The picker is not touched again, so the second confirm
    // shows that the pick of 12 survived the error.
    link.send(nettest::responsePackage(sent.id, R"({"success":0,"error":"busy"})"));
    for (int i = 0; i < 20 && m_facade->isUpgradeAwaited(); ++i) step(0.05f);
    ASSERT_FALSE(m_facade->isUpgradeAwaited());
    screen->confirmToUpdate(nullptr);
    sent = next(link);
    EXPECT_EQ("gamelogic.main.upgrade", sent.route) << "the next confirm sends";

    // Back during the animation: no later tick switches scenes.
    link.send(
        nettest::responsePackage(sent.id, R"({"success":1,"newcard":{"id":1,"hero_id":101,"rank":2,"level":12}})"));
    for (int i = 0; i < 20 && m_facade->isUpgradeAwaited(); ++i) step(0.05f);
    // Set to 0 first, so that the 2 found below must come from leaving by the back key.
    game()->setStorageState(0);
    screen->keyBackClicked();
    step(0);
    step(0);
    EXPECT_EQ(2, game()->getStorageState());
    EXPECT_EQ("at 26, 0, 0 back 23", navtest::where());
    // 40 ticks go well past the 26th, at which the rebuild would have entered scene 23 had the
    // animation still been running.
    for (int i = 0; i < 40; ++i) step(UIHeroUpdateLayer::kTickSeconds);
    EXPECT_EQ("at 26, 0, 0 back 23", navtest::where());
}

}  // namespace
