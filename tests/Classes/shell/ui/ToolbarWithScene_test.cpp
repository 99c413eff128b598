// The main toolbar on the offscreen GL context: its buttons and badges from
// the game's state as one table, the presses, the notifications, the arena
// box's life, and the energy clock stepped by the manual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/FileUtils.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "analytics/MobClickCpp.h"
#include "base/qkIntent.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/KeyBox.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/ToolbarWithScene.h"
#include "shell/ui/UIMgr.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/FriendLib.h"
#include "shop/MailMgr.h"
#include "stubs/StubJournal.h"
#include "world/GuideItem.h"
#include "world/GuideStepLayer.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::ToolbarWithScene;
using Lines = std::vector<std::string>;

// Relative to the resources folder SetUp writes into, and also the key under which CIniMgr holds
// the parsed table, so the write and the Reload must use the same string.
constexpr const char* kLayoutFile = "ini/ui_element.ini";
// The six items share btn.png, which SetUp has to write before a toolbar is built from these
// sections. They stand 100 apart in x, from 50 to 550, all at y=40.
const char* const kLayout =
    "[Toolbar_bg3]\nNodeType=1\n"
    "[ToolBar_Item1]\nNodeType=4\nNormalImage=btn.png\nx=50\ny=40\n"
    "[ToolBar_Item2]\nNodeType=4\nNormalImage=btn.png\nx=150\ny=40\n"
    "[ToolBar_Item3]\nNodeType=4\nNormalImage=btn.png\nx=250\ny=40\n"
    "[ToolBar_Item4]\nNodeType=4\nNormalImage=btn.png\nx=350\ny=40\n"
    "[ToolBar_Item5]\nNodeType=4\nNormalImage=btn.png\nx=450\ny=40\n"
    "[ToolBar_Item6]\nNodeType=4\nNormalImage=btn.png\nx=550\ny=40\n"
    "[ToolBarNewFlag]\nNodeType=1\n[ToolBarNewGiftFlag]\nNodeType=1\n[ArenaCover]\nNodeType=1\n"
    "[toolbar_EnergyCountDown]\nNodeType=14\n[toolbar_EnergyNum]\nNodeType=14\n";
// Maximum energy 10, one energy every 300 s.
const char* const kScript =
    "var formula = {maxEnergy: function (x) { return 10; }, energyRecovery: function (x) { return 300; },"
    " playerUpgradeWholeExp: function (x) { return 100 * x; },"
    " playerUpgradeRequireExp: function (x) { return 50 * x; }};";

// A test without a GL context passes without checking anything: SetUp returns early, gtest still
// runs the body, and m_scene is null there. Hence the m_context check that opens each fixture
// test; a new test needs it too.
class ToolbarTest : public layertest::LayerTest {
protected:
    // The order matters: picture and layout are on disk before reload drops the cached tables, the
    // formulas are in place before a toolbar asks for them, and the old singleton is gone before
    // the first game() call sets level and pass on a new one.
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(actortest::writePicture(m_folders.resources() + "btn.png", 20, 0, 0, 255));
        shelltest::putFile(m_folders.resources(), kLayoutFile, kLayout);
        if (!makeContext()) return;
        reload();
        ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(kScript, "formula.js"));
        kelvo::GameSingleton::purgeGameSingleton();
        // Called on the class, so what it forgets outlives a single toolbar. Without it a test
        // could continue the count-down of the test before it instead of taking the energy time it
        // sets itself.
        ToolbarWithScene::ForgetCopiedCountDown();
        answers();
        game()->setUserLevel(1);
        // Pass 16 builds the toolbar without the arena cover, as the ButtonsAndBadges table shows.
        // A test that wants the covered arena sets 15 before it builds its toolbar.
        game()->setCurPassId(16);
        m_scene = runStable(engine::Scene::create());
        ASSERT_NE(nullptr, m_scene);
    }
    // Takes things down from the outside in: the manager stops naming the scene before the purge
    // frees it, and the scene goes with its toolbar before the singleton whose parts the toolbar
    // observes.
    void TearDown() override {
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        // Skipped without a context, since SetUp then returned before it wrote the layout or read
        // any table.
        if (m_context) reload();
        director()->purge();
        kelvo::GameSingleton::purgeGameSingleton();
        drawtest::DrawTest::TearDown();
    }
    void answers() {}
    // Drops the cached file entries as well as the parsed table, so the next toolbar reads the
    // layout as it is on disk now.
    static void reload() {
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kLayoutFile);
    }
    // Asked for afresh on each call, because SetUp, TearDown and one test purge the singleton; a
    // pointer kept across a purge would name the old one.
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // Builds the toolbar from the state at the moment of the call, so a test sets pass, map and
    // stub answers first. The scene owns the result: after removeFromParent the pointer is good
    // only if the test has retained it.
    ToolbarWithScene* onStage() {
        ToolbarWithScene* bar = ToolbarWithScene::create();
        EXPECT_NE(nullptr, bar);
        m_scene->addChild(bar);
        return bar;
    }
    // Tells three states apart: "-" is a badge that was not built at all, "hidden" one that exists
    // but is invisible. A plain bool would merge the two.
    static std::string shown(engine::Node* node) { return node ? (node->isVisible() ? "shown" : "hidden") : "-"; }

    // The singleton's friend library.
    static kelvo::FriendLib& friends() { return *kelvo::GameSingleton::shareGameSingleton()->getFriendLib(); }
    // Borrowed from the director and null without a context. Once a test has switched scenes it no
    // longer names a living scene; such tests add their toolbar to the director's running scene
    // instead.
    engine::Scene* m_scene = nullptr;
    stubs::ScopedJournal m_journal;
};

// 3725 s is 1 h 2 min 5 s; both texts leave out the hour and start at minute 2. countDownText pads
// to two digits, getEnegryTime does not. 296 s is 4 * 60 + 56.
TEST(ToolbarTexts, CountDownDropsTheHour) {
    EXPECT_EQ("02:05", ToolbarWithScene::countDownText(3725));
    EXPECT_EQ("2:5", ToolbarWithScene::getEnegryTime(3725));
    EXPECT_EQ("00:00", ToolbarWithScene::countDownText(0));
    EXPECT_EQ("04:56", ToolbarWithScene::countDownText(296));
}

struct BuildRow {
    const char* name;
    bool newMap;
    int pass;
    // Handed to the toolbar as the stubbed answer of TestToolBarWarningStatus. Bits 1 and 2 each
    // light the friend badge; with 4 | 2 the mail badge lights and the friend badge stays hidden,
    // so 4 takes precedence over 2.
    long long warningBits;
    bool promotions;
    bool support;
    // Expected: buttons, friend, mail, promotion, support badges, cover.
    unsigned int buttons;
    // This and the next three hold what shown() returns: "shown", "hidden", or "-" for no node.
    const char* friendBadge;
    const char* mailBadge;
    const char* promotionBadge;
    const char* supportBadge;
    bool cover;
};

TEST_F(ToolbarTest, ButtonsAndBadges) {
    if (!m_context) return;
    // The tutorial map builds no buttons, so its badges are absent and not merely hidden. Passes
    // 15 and 16 stand on either side of the limit for the arena cover.
    const std::vector<BuildRow> rows = {
        {"tutorial map", true, 16, 0, false, false, 0, "-", "-", "-", "-", false},
        {"pass 15", false, 15, 0, false, false, 6, "hidden", "hidden", "hidden", "hidden", true},
        {"pass 16", false, 16, 0, false, false, 6, "hidden", "hidden", "hidden", "hidden", false},
        {"mail gift", false, 16, 4 | 2, false, false, 6, "hidden", "shown", "hidden", "hidden", false},
        {"mail", false, 16, 2, false, false, 6, "shown", "hidden", "hidden", "hidden", false},
        {"invitation", false, 16, 1, false, false, 6, "shown", "hidden", "hidden", "hidden", false},
        {"promotions", false, 16, 0, true, false, 6, "hidden", "hidden", "shown", "hidden", false},
        {"support", false, 16, 0, false, true, 6, "hidden", "hidden", "hidden", "shown", false},
    };
    for (const BuildRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row sets all of its inputs before the toolbar is built, so no row depends on what
        // an earlier one left behind.
        game()->setIsInNewMap(row.newMap);
        game()->setCurPassId(row.pass);
        game()->setIsWorldReceiveSupportBag(row.support);
        stubs::setAnswer("FriendLib::TestToolBarWarningStatus", row.warningBits);
        stubs::setAnswer("CEMoneyShopMgr::JudgePromotionsFlushFlag", row.promotions ? 1LL : 0LL);
        ToolbarWithScene* bar = onStage();
        EXPECT_EQ(row.buttons, bar->GetMenu()->getChildrenCount());
        EXPECT_EQ(row.friendBadge, shown(bar->getFriendBadge()));
        EXPECT_EQ(row.mailBadge, shown(bar->getMailBadge()));
        EXPECT_EQ(row.promotionBadge, shown(bar->getPromotionBadge()));
        EXPECT_EQ(row.supportBadge, shown(bar->getSupportBadge()));
        EXPECT_EQ(row.cover, bar->getArenaCover() != nullptr);
        // The energy clock runs on the world map and is off on the tutorial map.
        EXPECT_EQ(!row.newMap, bar->isCountDownActive());
        bar->removeFromParent();
    }
}

// The gift flags on the storage and team buttons: a full bag only on the
// world map (storage state 16), a pending team guide (8) anywhere.
TEST_F(ToolbarTest, GiftFlagsOnStorageAndTeam) {
    if (!m_context) return;
    const struct {
        const char* name;
        bool full;
        int state;
        bool guide;
        unsigned int storageFlags, teamFlags;  // beside the button's face and badge
    } rows[] = {
        {"room in the bag", false, 16, false, 0, 0},
        {"bag full on the map", true, 16, false, 1, 0},
        {"bag full in storage", true, 2, false, 0, 0},
        {"team guide pending", false, 16, true, 0, 1},
    };
    // Counts the nodes hung on one button. The index is the button's place in the menu: 1 is
    // storage, 2 is team, as in the press table.
    auto children = [](ToolbarWithScene* bar, unsigned int index) {
        return static_cast<engine::Node*>(bar->GetMenu()->getChildren()->objectAtIndex(index))->getChildrenCount();
    };
    ToolbarWithScene* plain = onStage();
    // Measured on a toolbar without gift flags, so the rows state only the extra nodes and hold
    // however many parts a button's face and badge are made of.
    const unsigned int storageBase = children(plain, 1), teamBase = children(plain, 2);
    plain->removeFromParent();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // An empty storage is over a maximum below zero.
        game()->setMaxBagNum(row.full ? -1 : 60);
        game()->setStorageState(row.state);
        kelvo::GuideStepLayer* guide = game()->getGuideStepContent();
        ASSERT_NE(nullptr, guide);
        // The guide layer belongs to the singleton and outlasts the row, so a row without a guide
        // removes entry 8 instead of relying on the rows before it.
        if (row.guide)
            guide->addGuideInfo(8, kelvo::GuideItem::create());
        else
            guide->removeSearchItem(8);
        ToolbarWithScene* bar = onStage();
        EXPECT_EQ(storageBase + row.storageFlags, children(bar, 1));
        EXPECT_EQ(teamBase + row.teamFlags, children(bar, 2));
        bar->removeFromParent();
    }
}

// Each button from another scene and from its own: the press's switch and
// its side effects.
TEST_F(ToolbarTest, ThePressTable) {
    if (!m_context) return;
    // The scene types the rows start from and land on: 17 the map, 26 storage, 27 the team, 5 the
    // friends. 46 is the arena, which no row here presses.
    navtest::StandIns<5, 17, 26, 27, 46> standIns;
    // The manager's bookkeeping outlives the test: back at no scene after it.
    struct NoScene {
        ~NoScene() {
            navtest::start({});
            kelvo::UIMgr::GetInstance()->SetCurrentSceneParam(kelvo::SCENE_PARAM{});
        }
    } noScene;
    kelvo::keyBox* keys = game()->getKeyBox();
    ASSERT_NE(nullptr, keys);
    const struct {
        const char* name;
        int from;
        int index;
        int at;  // the current scene after the press
        // The stub calls made by the row, both while the toolbar is built and on the press.
        Lines journal;
    } rows[] = {
        {"map from storage", 26, 0, 17, {}},
        {"map on the map", 17, 0, 17, {}},
        {"storage from the map", 17, 1, 26, {}},
        {"storage in storage", 26, 1, 26, {}},
        {"team from the map", 17, 2, 27, {}},
        {"team on the team screen", 27, 2, 27, {}},
        {"shop", 17, 3, 17, {"CEMoneyShopMgr::c2s_shopDisplayData"}},
        {"friends from the map", 17, 4, 5, {"FriendLib::ClearToolBarWarningStatus"}},
        {"friends on the friends screen", 5, 4, 5, {"FriendLib::ClearToolBarWarningStatus"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        navtest::start({row.from});
        step(0);
        // From here on the state is primed with values a press may change, such as 16 where the
        // storage press writes 2. That way the checks below see a side effect that is missing as
        // well as one that should not be there.
        game()->setStorageState(16);
        game()->setInSelectTeamState(true);
        game()->setIsWorldReceiveSupportBag(true);
        game()->setNetReplaceSelectId(3);
        kelvo::GuideStepLayer* guide = game()->getGuideStepContent();
        guide->setGuideArea(0);
        // Guide 8 is pending in every row, yet only a team press may turn it into guide area 8.
        guide->addGuideInfo(8, kelvo::GuideItem::create());
        qk::qkIntent::shareIntent()->addObject(keys->key4, engine::Node::create());
        // Both journals keep growing from row to row, so their lengths are noted here and only the
        // lines behind them are compared.
        const size_t events = analytics::MobClickCpp::journal().size(), calls = stubs::journal().size();
        ToolbarWithScene* bar = ToolbarWithScene::create();
        ASSERT_NE(nullptr, bar);
        // On the stand-in that now runs: the fixture's scene is gone.
        director()->getRunningScene()->addChild(bar);
        bar->selectHandle(bar->GetMenu()->getChildren()->objectAtIndex(row.index));
        EXPECT_EQ(row.at, kelvo::UIMgr::GetInstance()->GetCurrentSceneParam().type);
        const Lines journal = stubs::journal();
        EXPECT_EQ(row.journal, Lines(journal.begin() + static_cast<std::ptrdiff_t>(calls), journal.end()));
        // True for "storage from the map" alone. That press sets state 2, clears both flags and
        // takes the key4 object out of the intent; a storage press within storage leaves all four
        // as primed.
        const bool storage = row.index == 1 && row.from != 26;
        EXPECT_EQ(storage ? 2 : 16, game()->getStorageState());
        EXPECT_EQ(!storage, game()->getInSelectTeamState());
        EXPECT_EQ(!storage, game()->getIsWorldReceiveSupportBag());
        EXPECT_EQ(storage, qk::qkIntent::shareIntent()->getObject(keys->key4) == nullptr);
        // Entering the map from another scene resets the id to 0; the map button pressed on the
        // map itself keeps the 3.
        EXPECT_EQ(row.index == 0 && row.from != 17 ? 0 : 3, game()->getNetReplaceSelectId());
        // Both team rows expect 8: the guide area is set even when the team screen is already the
        // current scene.
        EXPECT_EQ(row.index == 2 ? 8 : 0, guide->getGuideArea());
        const Lines shop = {"event shop_entrance "};
        const Lines sent = analytics::MobClickCpp::journal();
        const Lines after(sent.begin() + static_cast<std::ptrdiff_t>(events), sent.end());
        EXPECT_EQ(row.index == 3 ? shop : Lines{}, after);
        bar->removeFromParent();
    }
}

TEST_F(ToolbarTest, NotificationsRefreshTheBadges) {
    if (!m_context) return;
    ToolbarWithScene* bar = onStage();
    // Answered only after the toolbar was built with its badges hidden, so a badge that shows from
    // here on was refreshed by a notification.
    stubs::setAnswer("FriendLib::TestToolBarWarningStatus", 1LL);
    stubs::setAnswer("CEMoneyShopMgr::JudgePromotionsFlushFlag", 1LL);
    kelvo::CMailMgr::GetInstance()->NotifyObserver(7, 0);
    EXPECT_EQ("shown", shown(bar->getFriendBadge())) << "any event refreshes the friend badges";
    EXPECT_EQ("hidden", shown(bar->getPromotionBadge()));
    // The promotion answer was already 1 at event 7 and the badge stayed hidden, so it takes event
    // 3 to refresh it, here sent by the friend library and not by the shop.
    friends().NotifyObserver(3, 0);
    EXPECT_EQ("shown", shown(bar->getPromotionBadge())) << "event 3 from any subject";
    EXPECT_EQ("hidden", shown(bar->getSupportBadge()));
    // The test does not set the support bag flag itself; event 48 alone brings the badge up.
    kelvo::CEMoneyShopMgr::GetInstance()->NotifyObserver(48, 0);
    EXPECT_EQ("shown", shown(bar->getSupportBadge()));
    // Reloaded into the tutorial map: no field names an old button's node.
    game()->setIsInNewMap(true);
    bar->reloadToolbar();
    // Sent to a toolbar that now has no buttons: the handler must cope with badges that are null.
    friends().NotifyObserver(48, 0);
    for (engine::Node* node : {bar->getFriendBadge(), bar->getMailBadge(), bar->getPromotionBadge(),
                               bar->getSupportBadge(), bar->getArenaCover(), bar->getCountDownText()})
        EXPECT_EQ(nullptr, node);
    // Gone with its screen: the subjects no longer know it.
    bar->removeFromParent();
    step(0);
    // These subjects can outlive the toolbar, so an observer left in one of their lists would
    // later be notified through a dead pointer.
    for (Subject* subject :
         std::vector<Subject*>{kelvo::CMailMgr::GetInstance(), &friends(), kelvo::CEMoneyShopMgr::GetInstance()})
        EXPECT_TRUE(subject->GetObservers().empty());
}

// Presses by index; the lock only clears.
TEST_F(ToolbarTest, Presses) {
    if (!m_context) return;
    navtest::StandIns<5, 17, 26, 27, 46> standIns;
    ToolbarWithScene* bar = onStage();
    // No step runs between the presses, so the switch asked for by press(0) is still pending and
    // the toolbar is still on its scene when the later presses reach it.
    auto press = [bar](int index) {
        auto* button = static_cast<engine::MenuItem*>(bar->GetMenu()->getChildren()->objectAtIndex(index));
        bar->selectHandle(button);
    };
    // Swallows exactly one press: the first press(0) clears the lock and goes nowhere, while the
    // same press further down enters the map.
    game()->setLockToolBar(true);
    press(0);
    EXPECT_FALSE(game()->getLockToolBar());
    EXPECT_TRUE(navtest::entered().empty()) << "a locked press only clears the lock";
    press(3);
    EXPECT_TRUE(stubs::journalHas("CEMoneyShopMgr::c2s_shopDisplayData"));
    // The shop press sends its request without leaving the scene, so the manager is still at 0
    // with no scene to go back to.
    EXPECT_EQ("at 0, 0, 0 back -", navtest::where());
    press(0);
    EXPECT_EQ("at 17, 0, 0 back -", navtest::where()) << "the stack reset, then the world map";
    press(1);  // during the switch: nothing
    press(0);
    EXPECT_EQ("at 17, 0, 0 back -", navtest::where());
    EXPECT_TRUE(game()->getIsWorldReceiveSupportBag() == false);
}

TEST_F(ToolbarTest, ASingletonPurgedBeforeItsScreenLeavesTheToolbarSafe) {
    if (!m_context) return;
    ToolbarWithScene* bar = onStage();
    // Keeps the toolbar alive past removeFromParent, so that its destructor runs after the purge,
    // the reverse of the order in TearDown.
    bar->retain();
    bar->removeFromParent();
    // The support bag and friend list it observes go with the singleton
    // unless the toolbar holds them (AddressSanitizer: use after free).
    kelvo::GameSingleton::purgeGameSingleton();
    // The last reference goes here, and the toolbar leaves the subjects it observed. The test has
    // no expectation of its own; it passes if this release touches no freed memory.
    bar->release();
}

TEST_F(ToolbarTest, TheArenaAsksForATeamFirst) {
    if (!m_context) return;
    navtest::StandIns<46> arenaScreen;
    const struct {
        const char* name;
        // Slot 0 is a card outside the team. {1, 0} is one member and one spare card, so a gap
        // could be filled; {1, 2} has gaps too but no spare, so the arena opens; {1, 2, 3, 4, 0}
        // is full and its spare card does not matter.
        std::vector<int> slots;  // one stored card per entry, its slot
        const char* box;         // template and action, or "" for the arena
    } rows[] = {
        {"no team", {0, 0}, "TeamNoMember, 35"},
        {"a gap and a hero to fill it", {1, 0}, "TeamHasVacancy, 37"},
        {"a gap and nobody to fill it", {1, 2}, ""},
        {"a full team", {1, 2, 3, 4, 0}, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new library for each row, or the cards of the row before would count towards this
        // row's team.
        kelvo::HeroStorageLib& storage = shelltest::freshHeroStorageLib();
        int id = 0;
        for (int slot : row.slots) {
            kelvo::BagDB* card = kelvo::BagDB::create();
            // Ids run from 1 and hero ids from 201, so no two cards of a row share either, and the
            // id as text is the key they are stored under.
            card->id = ++id;
            card->hero_id = 200 + id;
            card->slot_id = slot;
            storage.setHeroInStorage(std::to_string(id).c_str(), card);
        }
        // On the running scene: the arena's entry replaces the test's own.
        ToolbarWithScene* bar = ToolbarWithScene::create();
        ASSERT_NE(nullptr, bar);
        director()->getRunningScene()->addChild(bar);
        bar->selectHandle(static_cast<engine::MenuItem*>(bar->GetMenu()->getChildren()->objectAtIndex(5)));
        const std::vector<std::string> boxes = boxtest::boxes();
        if (row.box[0]) {
            ASSERT_EQ(1u, boxes.size());
            // rfind with position 0 can match only at the start, so this is a prefix test: the row
            // names template and action, and whatever text follows them is left open.
            EXPECT_EQ(0u, boxes[0].rfind(row.box, 0)) << boxes[0];
            // Holds because the rows that expect a box stand before the rows that enter the arena.
            EXPECT_TRUE(navtest::entered().empty());
        } else {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ("at 46, 0, 0 back 17", navtest::where()) << "the stack reset under the arena";
        }
        boxtest::closeAll();
        bar->removeFromParent();
        step(0);
        // The arena rows leave 46 as the current scene. Resetting the stack lets the next row
        // start from the bottom again.
        kelvo::UIMgr::GetInstance()->ResetSceneStack();
    }
}

TEST_F(ToolbarTest, TheArenaBoxLivesWithTheToolbar) {
    if (!m_context) return;
    // Under pass 16 the arena is covered, and a press then puts a tip box into the holder instead
    // of checking the team.
    game()->setCurPassId(15);
    ToolbarWithScene* bar = onStage();
    auto* arena = static_cast<engine::MenuItem*>(bar->GetMenu()->getChildren()->objectAtIndex(5));
    bar->selectHandle(arena);
    bar->selectHandle(arena);
    EXPECT_EQ(1u, bar->getArenaTipHolder()->getChildrenCount()) << "a second press replaces the box";
    bar->removeArenaGuideTip();
    EXPECT_EQ(0u, bar->getArenaTipHolder()->getChildrenCount());
    // The box is opened once more so that one is still held when the toolbar goes.
    bar->selectHandle(arena);
    // The screen leaves with the box held: both go (LeakSanitizer).
    bar->removeFromParent();
    step(0);
}

TEST_F(ToolbarTest, TheEnergyClockCatchesUpThenCountsDown) {
    if (!m_context) return;
    const uint64_t now = static_cast<uint64_t>(engine::currentMillis());
    game()->setEnergyNum(5);
    // Two whole intervals of 300000 ms and another 500 ms overdue, so three energies are owed: the
    // due time moves from now - 600500 to now - 300500, now - 500 and then now + 299500.
    game()->setEnergyCdTime(now - 600500);
    ToolbarWithScene* bar = onStage();
    Lines texts;
    auto note = [&] { texts.push_back(bar->getCountDownString() + " " + bar->getEnergyString()); };
    note();
    EXPECT_EQ(6, game()->getEnergyNum());
    // One energy is added per tick: the sixth when the toolbar is built, the seventh and eighth on
    // the first two steps. On the third nothing is due any more.
    for (int expected : {7, 8, 8}) {
        step(1);
        EXPECT_EQ(expected, game()->getEnergyNum());
        note();
    }
    // While catching up, the text is one behind the stored energy, $5 when 6 is already stored.
    // After three steps of a second, 299500 - 3000 = 296500 ms remain, which is 296 whole seconds
    // or 04:56.
    EXPECT_EQ((Lines{"00:00 $5/10", "00:00 $6/10", "00:00 $7/10", "04:56 $8/10"}), texts);
    EXPECT_EQ(now + 299500, game()->getEnergyLocalCdTime());
    // A second toolbar continues the count-down: nothing added again.
    bar->removeFromParent();
    // The energy time set above is still now - 600500. Were it taken over again, this toolbar
    // would add energy a second time; it goes on from the local due time instead.
    ToolbarWithScene* next = onStage();
    EXPECT_EQ(8, game()->getEnergyNum());
    EXPECT_EQ("04:56 $8/10", next->getCountDownString() + " " + next->getEnergyString());
}

TEST_F(ToolbarTest, TheClockAtItsEdges) {
    if (!m_context) return;
    const uint64_t now = static_cast<uint64_t>(engine::currentMillis());
    // Due 999 ms ahead: remaining 0, so it advances and adds at once.
    game()->setEnergyNum(5);
    // Remaining time is cut to whole seconds, so 999 ms counts as 0 and the energy is due. The
    // next due time is reckoned from the old one, not from the present: now + 999 + 300000.
    game()->setEnergyCdTime(now + 999);
    ToolbarWithScene* bar = onStage();
    EXPECT_EQ(6, game()->getEnergyNum());
    EXPECT_EQ(now + 999 + 300000, game()->getEnergyLocalCdTime());
    bar->removeFromParent();
    // At the maximum: no add, the due time still advances, the count-down hidden.
    game()->setEnergyNum(10);
    game()->setEnergyCdTime(now - 1);
    bar = onStage();
    EXPECT_EQ(10, game()->getEnergyNum());
    EXPECT_EQ(now - 1 + 300000, game()->getEnergyLocalCdTime());
    EXPECT_FALSE(bar->getCountDownText()->isVisible());
    EXPECT_EQ("$10/10", bar->getEnergyString());
    bar->removeFromParent();
    // A failed formula: interval 0 and a NaN maximum add nothing, the due time stays.
    ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(
        "formula.energyRecovery = function (x) { return 0; }; formula.maxEnergy = function (x) { return NaN; };",
        "failed.js"));
    // The replaced formulas stay in force until the next SetUp resets the script, so the tutorial
    // part below runs with them as well.
    game()->setEnergyNum(5);
    game()->setEnergyCdTime(now - 2);
    bar = onStage();
    step(1);
    EXPECT_EQ(5, game()->getEnergyNum());
    EXPECT_EQ(now - 2, game()->getEnergyLocalCdTime());
    // The NaN maximum is written as 0, and the 5 in store is not cut down to it.
    EXPECT_EQ("$5/0", bar->getEnergyString());
    bar->removeFromParent();
    // The tutorial map: the clock is idle.
    game()->setIsInNewMap(true);
    game()->setEnergyCdTime(now - 3);
    bar = onStage();
    step(1);
    EXPECT_EQ(5, game()->getEnergyNum());
    // Empty because the tutorial toolbar has no energy display to read.
    EXPECT_EQ("", bar->getEnergyString());
}

}  // namespace
