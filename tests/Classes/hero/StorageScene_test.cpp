// The hero bag (scene 26) on the offscreen GL context at 640 x 960: the
// grid's cells probed in our own colours, the marks of team editing, and
// touch sequences on the tabs, the buy slot, the cards and the buttons
// (scenes, tips, journal, requests).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "base/qkIntent.h"
#include "hero/StorageScene.h"
#include "hero/UIReplaceHeroLayer.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/UserDefault.h"
#include "shell/platform/GameSound.h"
#include "shop/EMoneyShopMgr.h"
#include "world/GuideStepLayer.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "ui/qkModuleDialog.h"

// Runs the hero bag over scene 17 and compares what it draws, opens and sends with small hand-made
// bags. A test first fills the storage and sets the capacity, team state and saved sort in the
// shared singletons, then calls open(), which builds the screen from them and clears the journal.
// After that it probes cell centres for colours, or taps them and collects the result through
// effects(), the journal or navtest::where(). A tap's outcome is read after a step, since dialogs
// and scene changes may need a frame.
FORMULA_TEST_ENVIRONMENT()

using kelvo::BagScrollViewLayer;
using screentest::Lines;

namespace {

// These colours repeat the values in pictures() with alpha FF, so the two places have to change
// together.
constexpr uint32_t kPageColour = 0x303030FF;
constexpr uint32_t kSlotColour = 0x606060FF;
constexpr uint32_t kLockColour = 0xC02020FF;
constexpr uint32_t kBuyColour = 0x20C020FF;
constexpr uint32_t kHeroColour = 0xE0C040FF;

// The members serve the tests together: m_tips catches tips, m_standIns covers the scenes that the
// tabs and buttons lead to, and m_sends puts requests into the journal that effects() reads.
class StorageTest : public screentest::ScreenTest {
protected:
    // A cell is 510 / 5 = 102 wide and 864 / 8 = 108 high. The buttons sit at y 930, above the
    // grid's top at 914. The _On and _Off entries of a tab share one position, so one tap point
    // serves either state.
    std::string layout() const override {
        // Eight rows of five cells from y 50 to 914.
        return "[BagTableView]\nNodeType=0\nx=65\ny=50\nw=510\nh=864\nsub=5\ndir=1\norder=0\n"
               "[InUsePic]\nNodeType=1\nValue=chara_use.png\nx=80\ny=80\n"
               "[unableUseBg]\nNodeType=1\nValue=unable.png\nx=51\ny=20\n"
               "[haveNoCost]\nNodeType=1\nValue=nocost.png\nx=51\ny=90\n"
               "[IconIsRepeat]\nNodeType=1\nValue=repeat.png\nx=51\ny=90\n"
               "[showMaterial_Bg]\nNodeType=1\nValue=tipbg.png\nx=0\ny=0\n"
               "[teamLevelTip]\nNodeType=2\nValue=\nx=0\ny=0\n"
               "[BagBtnResolve]\nNodeType=4\nValue=resolve.png\nx=500\ny=930\n"
               "[BagBtnSell]\nNodeType=4\nValue=sell.png\nx=580\ny=930\n"
               "[BagBtnCard_On]\nNodeType=4\nValue=tab.png\nx=40\ny=930\n"
               "[BagBtnCard_Off]\nNodeType=4\nValue=tab.png\nx=40\ny=930\n"
               "[BagBtnSupport_On]\nNodeType=4\nValue=tab.png\nx=120\ny=930\n"
               "[BagBtnSupport_Off]\nNodeType=4\nValue=tab.png\nx=120\ny=930\n"
               "[BagBtnMaterial_On]\nNodeType=4\nValue=tab.png\nx=200\ny=930\n"
               "[BagBtnMaterial_Off]\nNodeType=4\nValue=tab.png\nx=200\ny=930\n"
               "[BagBtnFragment_On]\nNodeType=4\nValue=tab.png\nx=280\ny=930\n"
               "[BagBtnFragment_Off]\nNodeType=4\nValue=tab.png\nx=280\ny=930\n"
               "[ToolBarBagFullTip]\nNodeType=1\nValue=fulltip.png\nx=360\ny=935\n"
               "[ToolBarAidTip]\nNodeType=1\nValue=aidtip.png\nx=430\ny=935\n";
    }
    std::string texts() const override {
        return "STR_NO_BUY_BAG=bag at its limit\nSTR_HAS_SAME_GROUP=same group\nSTR_COST_NOT_ENOUGH=too costly\n";
    }
    // The hero, lock and buy pictures are all 40 x 40 and differ in colour, so a probe at a cell's
    // centre tells what kind of cell it is.
    std::vector<Picture> pictures() const override {
        return {page("bagbg.png", 0x30, 0x30, 0x30),
                {"heroBack.png", 0x60, 0x60, 0x60, 100, 100},
                {"heroBack_lock.png", 0xC0, 0x20, 0x20, 40, 40},
                {"heroBack_add.png", 0x20, 0xC0, 0x20, 40, 40},
                {"charabg_1.png", 0x20, 0x60, 0xE0, 100, 100},
                {"charabg_icon1.png", 0x80, 0x20, 0x80, 16, 16},
                {"pic/h.png", 0xE0, 0xC0, 0x40, 40, 40},
                {"hero_Lv_Bg.png", 0x10, 0x10, 0x60, 60, 20},
                {"chara_use.png", 0xF0, 0xF0, 0xF0, 16, 16},
                {"unable.png", 0x50, 0x00, 0x00, 16, 16},
                {"nocost.png", 0x00, 0x50, 0x00, 16, 16},
                {"repeat.png", 0x00, 0x00, 0x50, 16, 16},
                {"tipbg.png", 0x90, 0x90, 0x10, 100, 40},
                {"resolve.png", 0x70, 0x20, 0x20, 60, 40},
                {"sell.png", 0x20, 0x70, 0x20, 60, 40},
                {"tab.png", 0x40, 0x40, 0x90, 60, 40},
                {"fulltip.png", 0xA0, 0x50, 0x00, 30, 20},
                {"aidtip.png", 0x00, 0x50, 0xA0, 30, 20}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        m_tips.emplace();
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        shelltest::freshSupportBag();
        herotest::addHero(101, 1, 1);
        shelltest::putFile(m_folders.resources(), kelvo::GameSound::kSoundIni, "[Res]\nSOUND_CLICK_OK=sound/ok.wav\n");
        shelltest::putFile(m_folders.resources(), "sound/ok.wav", "RIFF");
        // The file lookup cache is emptied before the ini is read again, so that the files just
        // written are found.
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
    }
    void TearDown() override {
        herotest::closeDialogs();
        m_tips.reset();
        kelvo::GameSound::Reset();
        CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
        engine::AudioEngine::end();
        if (m_context) {
            // The screens (the toolbar observes the singleton's subjects)
            // go before the singleton, as in the game.
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    // Adds the ids 1 to n, each of hero 101 and in no team slot, so n is also the number of filled
    // cells.
    static void cards(int n) {
        for (int i = 1; i <= n; ++i) herotest::addCard(i, 101, 0);
    }
    // The bag over the world map, the journal fresh.
    BagScrollViewLayer* open() {
        navtest::start({17});
        step(0);
        engine::Node* scene = enter(26);
        step(0);
        // Cleared once the scene is up, so a test sees only what its own actions cause.
        stubs::resetJournal();
        tiptest::clear();
        return find<BagScrollViewLayer>(scene);
    }
    // The centre of the card node of a shown cell, in design points.
    static engine::Point centreOf(BagScrollViewLayer* grid, int index) {
        engine::TableViewCell* cell = grid->getScrollBag()->cellAtIndex(static_cast<unsigned>(index));
        // A cell the table does not hold gives a point off the 640 x 960 page, so the caller does
        // not probe or tap some other cell by mistake.
        if (!cell) return engine::Point(-1, -1);
        return cell->convertToWorldSpace(engine::Point(53, 51));
    }
    // Shows the last eight rows (the content's bottom).
    void showBottom(BagScrollViewLayer* grid) {
        // Eight rows are 40 cells: of 55 cells these are 15 to 54, so lower indexes have to be
        // probed before this call.
        grid->getScrollBag()->setContentOffset(engine::Point(0, 0), false);
        step(0);
    }
    uint32_t colourAt(BagScrollViewLayer* grid, int index) {
        const engine::Point at = centreOf(grid, index);
        return probe(director()->getRunningScene(), at.x, at.y);
    }
    // Touches the screen at the cell's centre instead of calling tableCellTouched(), so a dialog
    // lying over the grid can take the tap.
    void tapCell(BagScrollViewLayer* grid, int index) {
        const engine::Point at = centreOf(grid, index);
        tap(at.x, at.y);
    }
    Lines effects() {
        // Journal entries come first and tips after them, whatever order they happened in.
        Lines out = journalOf({"send ", "CEMoneyShopMgr::SetBuyGoods", "BuyMoreConfirmLayer"});
        for (const std::string& tip : tiptest::shown()) out.push_back(tip);
        return out;
    }
    // Optional because the tip stage is made only once SetUp has a GL context, and TearDown drops
    // it ahead of the screens.
    std::optional<tiptest::TipStage> m_tips;
    navtest::StandIns<7, 8, 17, 24, 28, 49> m_standIns;
    senttest::RecordSends m_sends;
};

}  // namespace

TEST_F(StorageTest, ThirtySevenOfForty) {
    if (!m_context) return;
    cards(37);
    game()->setMaxBagNum(40);
    BagScrollViewLayer* grid = open();
    ASSERT_NE(nullptr, grid);
    // Forty slots, a row of four locks with the buy slot, and ten blank cells: 40 + 5 + 10 = 55.
    EXPECT_EQ(55u, grid->numberOfCellsInTableView(grid->getScrollBag()));
    auto* tabs = find<kelvo::ChangeBagLayer>(director()->getRunningScene());
    ASSERT_NE(nullptr, tabs);
    EXPECT_EQ("(37/40)", tabs->GetCountText());
    EXPECT_EQ(0, tabs->GetCurrentTab());
    // Probed before scrolling, since cell 0 is not among the last eight rows.
    EXPECT_TRUE(gltest::near(kHeroColour, colourAt(grid, 0)));
    showBottom(grid);
    struct Probe {
        int cell;
        uint32_t colour;
    };
    // The probes take the edges of each run: cards up to 36, free slots up to 39, locks up to 43,
    // the buy slot at 44 and blanks from 45.
    const Probe probes[] = {{36, kHeroColour}, {37, kSlotColour}, {39, kSlotColour}, {40, kLockColour},
                            {43, kLockColour}, {44, kBuyColour},  {45, kPageColour}, {54, kPageColour}};
    for (const Probe& p : probes) EXPECT_TRUE(gltest::near(p.colour, colourAt(grid, p.cell))) << p.cell;
}

TEST_F(StorageTest, FortyThreeOfFortyAndTheMaximum) {
    if (!m_context) return;
    cards(43);
    game()->setMaxBagNum(40);
    BagScrollViewLayer* grid = open();
    ASSERT_NE(nullptr, grid);
    // 43 cards are rounded up to whole rows, 45 cells, before the lock row starts: 45 + 5 + 10 =
    // 60.
    EXPECT_EQ(60u, grid->numberOfCellsInTableView(grid->getScrollBag()));
    showBottom(grid);
    struct Probe {
        int cell;
        uint32_t colour;
    };
    // Cells 43 and 44 only fill up the row and stay blank; they are not free slots, because the
    // bag is already over its capacity of 40.
    const Probe over[] = {{42, kHeroColour}, {43, kPageColour}, {44, kPageColour}, {45, kLockColour},
                          {48, kLockColour}, {49, kBuyColour},  {50, kPageColour}};
    for (const Probe& p : over) EXPECT_TRUE(gltest::near(p.colour, colourAt(grid, p.cell))) << p.cell;

    shelltest::freshHeroStorageLib();
    cards(37);
    // At the maximum the lock row goes away, so cells 40, 43 and 44 show the bare page and a tap
    // on 44 does nothing.
    game()->setBagIsMax(true);
    grid = open();
    ASSERT_NE(nullptr, grid);
    showBottom(grid);
    for (int cell : {40, 43, 44}) EXPECT_TRUE(gltest::near(kPageColour, colourAt(grid, cell))) << cell;
    tapCell(grid, 44);
    EXPECT_EQ(Lines{}, effects()) << "no buy slot at the maximum";
}

TEST_F(StorageTest, TheBuySlot) {
    if (!m_context) return;
    cards(3);
    game()->setMaxBagNum(5);
    struct Case {
        const char* name;
        int upperLimit;
        Lines effects;
    };
    // With a capacity of 5 the locks take cells 5 to 8 and the buy slot cell 9. A limit of 100
    // leaves room to buy; a limit equal to the capacity gives the tip although the maximum flag is
    // not set.
    const Case cases[] = {
        {"normal", 100, {"CEMoneyShopMgr::SetBuyGoods 1", "BuyMoreConfirmLayer::create"}},
        {"upper limit without the maximum flag", 5, {"Tip bag at its limit"}},
    };
    for (const Case& c : cases) {
        game()->setBagUpperLimit(c.upperLimit);
        BagScrollViewLayer* grid = open();
        ASSERT_NE(nullptr, grid);
        tapCell(grid, 9);
        step(0);
        EXPECT_EQ(c.effects, effects()) << c.name;
    }
    // A second tap while the dialog is open opens none.
    game()->setBagUpperLimit(100);
    BagScrollViewLayer* grid = open();
    ASSERT_NE(nullptr, grid);
    tapCell(grid, 9);
    step(0);
    // Drops the first tap's entries, so anything found below belongs to the second tap.
    stubs::resetJournal();
    tapCell(grid, 9);
    step(0);
    EXPECT_EQ(Lines{}, effects());
}

TEST_F(StorageTest, TeamEditingMarksAndOffers) {
    if (!m_context) return;
    herotest::addTeamBag();  // 10 of the team cost left
    game()->setMaxBagNum(40);
    game()->setInSelectTeamState(true);
    game()->setWhichFiledToReplace(2);
    engine::UserDefault::shared().setStringForKey("sortSetting_2", "1");  // by kind: 1 2 3 11 12 13
    BagScrollViewLayer* grid = open();
    ASSERT_NE(nullptr, grid);
    // Lists the marks in a fixed section order, so the expected strings do not depend on how the
    // cell added them. A missing cell also gives an empty string.
    auto marks = [&](int index) {
        std::string out;
        engine::Node* cell = grid->getScrollBag()->cellAtIndex(static_cast<unsigned>(index));
        for (const char* section : {"InUsePic", "unableUseBg", "haveNoCost", "IconIsRepeat"})
            if (cell && !named(cell, section).empty()) out += std::string(out.empty() ? "" : " ") + section;
        return out;
    };
    EXPECT_EQ("InUsePic", marks(0));
    // The limit is inclusive: a cost of 11 with 10 left is marked, while the 10 of the next cell
    // is not.
    EXPECT_EQ("unableUseBg haveNoCost", marks(3)) << "cost 11 of 10 left";
    EXPECT_EQ("", marks(4)) << "cost 10 of 10 left";
    EXPECT_EQ("unableUseBg IconIsRepeat", marks(5)) << "the group of slot 2";
    engine::Node* scene = director()->getRunningScene();
    EXPECT_TRUE(named(scene, "BagBtnResolve").empty() && named(scene, "BagBtnSell").empty()) << "no resolve, no sell";

    struct Case {
        int cell;
        Lines effects;
        int detail;
    };
    // The card in its own slot comes last, because taking it out sets the slot to replace back to
    // 0, and the cases before it need slot 2.
    const Case cases[] = {
        {0, {}, -1},                  // another slot: nothing
        {3, {"Tip too costly"}, 11},  // shown as a short tip, not a box
        {5, {"Tip same group"}, 13},
        {1, {R"(send gamelogic.main.setHeroPos {"id":2,"slot_id":0})"}, 2},  // its own slot: taken out
    };
    for (const Case& c : cases) {
        // No card here has the id -1, so a tap that leaves the detail alone shows as -1.
        game()->SetDetailId(-1, 0);
        stubs::resetJournal();
        tiptest::clear();
        tapCell(grid, c.cell);
        step(0);
        Lines got = journalOf({"send "});
        // This short tip is a label under the grid itself, so it is read from the node tree and
        // not through tiptest.
        for (engine::Node* node : named(grid, "teamLevelTip"))
            if (auto* label = dynamic_cast<qk::qkTextLabel*>(node))
                got.push_back(std::string("Tip ") + label->getString());
        EXPECT_EQ(c.effects, got) << c.cell;
        EXPECT_EQ(c.detail, game()->GetDetailId()) << c.cell;
        // Passes the tip's 0.5 s, so the next case starts without a label left over from this one.
        step(0.6f);
        EXPECT_TRUE(named(grid, "teamLevelTip").empty()) << "the tip ends after 0.5 s";
    }
    EXPECT_EQ(0, game()->getWhichFiledToReplace());
}

TEST_F(StorageTest, AFreeCardOpensOneReplacementCard) {
    if (!m_context) return;
    herotest::addTeamBag();
    game()->setMaxBagNum(40);
    game()->setInSelectTeamState(true);
    game()->setWhichFiledToReplace(2);
    engine::UserDefault::shared().setStringForKey("sortSetting_2", "1");  // cell 4: card 12, cost 10 of 10 left
    BagScrollViewLayer* grid = open();
    ASSERT_NE(nullptr, grid);
    // Runs once with no guide step and once with guide 8 pending, to see that the pick opens the
    // same card both times and leaves the pending step in place.
    for (bool teamGuide : {false, true}) {
        stubs::resetJournal();
        game()->setGuideStep(teamGuide ? "0:0:0:0:0:0:0:1" : "0");  // guide 8 pending, or none
        // Both touches come before any step, so the second must be turned down without the help of
        // a new frame; the stack count of 1 below shows that it was.
        grid->tableCellTouched(grid->getScrollBag(), grid->getScrollBag()->cellAtIndex(4));
        grid->tableCellTouched(grid->getScrollBag(), grid->getScrollBag()->cellAtIndex(4));  // same frame
        step(0);
        EXPECT_EQ(teamGuide, game()->getGuideStepContent()->hasSearchItem(8));
        EXPECT_EQ(12, game()->GetDetailId()) << teamGuide;
        ASSERT_EQ(1u, qk::qkModuleDialog::getDialogStack()->count()) << teamGuide;
        auto* card = dynamic_cast<kelvo::UIReplaceHeroLayer*>(qk::qkModuleDialog::getDialogStack()->getTailObject());
        ASSERT_NE(nullptr, card) << teamGuide;
        EXPECT_EQ(12, card->getCard().id) << "the card shows the picked hero";
        // Empties the dialog stack, or the second round would count the first round's card as
        // well.
        herotest::closeDialogs();
    }
}

TEST_F(StorageTest, TabsButtonsAndTheLongPress) {
    if (!m_context) return;
    cards(3);
    game()->setMaxBagNum(10);
    struct Case {
        float x, y;
        const char* where;
        int state;
    };
    // The text gives the current scene and the one behind it. Tabs replace the bag and keep 17
    // behind, while resolve and sell are pushed over it and leave 26. Both of these lead to scene
    // 28, and only the storage state, 7 or 8, tells them apart.
    const Case cases[] = {
        {40, 930, "at 26, 0, 0 back 17", 2},  // the current tab does nothing
        {120, 930, "at 7, 0, 0 back 17", 3},  // tabs replace without pushing
        {200, 930, "at 49, 0, 0 back 17", 4}, {280, 930, "at 8, 0, 0 back 17", 5},
        {500, 930, "at 28, 0, 0 back 26", 7},  // resolve, pushed
        {580, 930, "at 28, 0, 0 back 26", 8},  // sell
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, open());
        tap(c.x, c.y);
        step(0);
        step(0);
        EXPECT_EQ(c.where, navtest::where()) << c.x;
        EXPECT_EQ(c.state, game()->getStorageState()) << c.x;
    }
    BagScrollViewLayer* grid = open();
    ASSERT_NE(nullptr, grid);
    const engine::Point at = centreOf(grid, 1);
    auto* view = director()->getOpenGLView();
    // Touches are injected in view units, a tenth of the design size with y counted from the top:
    // the design point (40, 930) would become (4, 3).
    view->injectTouch(1, at.x / 10, (960 - at.y) / 10, engine::TouchPhase::Began);
    // The finger stays down for 0.6 s in two steps before it lifts, so this counts as a long press
    // and opens scene 24.
    step(0.3f);
    step(0.3f);
    view->injectTouch(1, at.x / 10, (960 - at.y) / 10, engine::TouchPhase::Ended);
    step(0);
    step(0);
    EXPECT_EQ("at 24, 0, 0 back 26", navtest::where());
    EXPECT_EQ(2, game()->GetDetailId());
    EXPECT_EQ(0, game()->GetDBTypeHeroDetail());
}

// The tabs' marks (the tab layer of scenes 26, 7, 49 and 8 by the storage
// state): the bag-full tip on the card tab of a bag over its capacity, the
// aid tip while "hasNewAid" holds, which the support tab clears (so its next
// opening shows none).
TEST_F(StorageTest, TheBagFullAndAidTipsOnTheTabs) {
    if (!m_context) return;
    constexpr uint32_t kFullColour = 0xA05000FF;
    constexpr uint32_t kAidColour = 0x0050A0FF;
    struct Case {
        int state, cards;
        bool aidBefore, full, aid, aidAfter;
    };
    // The aid column is the flag as the layer found it, and aidAfter is the flag once the layer
    // was made and drawn. In state 3 they differ: the tip shows one last time while the flag is
    // cleared, and the final case starts without it.
    const Case cases[] = {
        {2, 43, false, true, false, false}, {2, 40, false, false, false, false},  // full above the capacity only
        {2, 37, true, false, true, true},   {4, 43, true, false, true, true},     // other tabs keep the default
        {3, 43, true, false, true, false},  {3, 43, false, false, false, false},  // the support tab clears it
    };
    engine::UserDefault& defaults = engine::UserDefault::shared();
    game()->setMaxBagNum(40);
    for (const Case& c : cases) {
        shelltest::freshHeroStorageLib();
        cards(c.cards);
        game()->setStorageState(c.state);
        defaults.setBoolForKey("hasNewAid", c.aidBefore);
        // The state, the cards and the flag are set first because the layer's marks depend on
        // them. It is drawn alone, with no bag scene around it.
        kelvo::ChangeBagLayer* tabs = kelvo::ChangeBagLayer::create();
        ASSERT_NE(nullptr, tabs);
        const uint32_t full = probe(tabs, 365, 940), aid = probe(tabs, 435, 940);
        EXPECT_EQ(c.full, gltest::near(kFullColour, full)) << c.state << " " << c.cards << std::hex << " " << full;
        EXPECT_EQ(c.aid, gltest::near(kAidColour, aid)) << c.state << " " << c.aidBefore << std::hex << " " << aid;
        EXPECT_EQ(c.aidAfter, defaults.getBoolForKey("hasNewAid", false)) << c.state << " " << c.aidBefore;
    }
    // The defaults are shared, so the flag is turned off again for whatever reads them next.
    defaults.setBoolForKey("hasNewAid", false);
}

TEST_F(StorageTest, APurchaseReloadsTheGridAndTheCount) {
    if (!m_context) return;
    cards(3);
    game()->setMaxBagNum(5);
    BagScrollViewLayer* grid = open();
    ASSERT_NE(nullptr, grid);
    game()->setMaxBagNum(30);
    // Calls the observer method directly, with no purchase going through the shop. The capacity is
    // raised before it, since the reload takes its numbers from there: 30 + 5 + 10 = 45 cells.
    grid->OnNotify(0, 1);
    step(0);
    EXPECT_EQ(45u, grid->numberOfCellsInTableView(grid->getScrollBag()));
    EXPECT_EQ("(3/30)", find<kelvo::ChangeBagLayer>(director()->getRunningScene())->GetCountText());
    // An offset of 0 is the content's bottom, so the grid ends up where the added slots are.
    EXPECT_EQ(0.0f, grid->getScrollBag()->getContentOffset().y) << "above 24: (x of the last tap, 0)";
    // Leaving, the grid stops hearing the shop.
    const auto& observers = kelvo::CEMoneyShopMgr::GetInstance()->GetObservers();
    // The list holds Observer pointers, so the grid is cast before comparing; a count of 1 means
    // it registered exactly once.
    EXPECT_EQ(1, std::count(observers.begin(), observers.end(), static_cast<Observer*>(grid)));
    navtest::start({17});
    step(0);
    step(0);
    // The grid is compared only by its address here, since the screen it belonged to has been
    // left.
    EXPECT_EQ(0, std::count(observers.begin(), observers.end(), static_cast<Observer*>(grid)));
}

TEST_F(StorageTest, TakingACardOutSendsOnceUntilItsReply) {
    if (!m_context) return;
    herotest::addTeamBag();
    game()->setMaxBagNum(40);
    game()->setInSelectTeamState(true);
    engine::UserDefault::shared().setStringForKey("sortSetting_2", "1");
    BagScrollViewLayer* grid = open();
    ASSERT_NE(nullptr, grid);
    nettest::ServerConn link = openLink();
    // The first round is answered with a failure and the second with success; the second can send
    // only if the failure ended the wait too.
    for (int round = 0; round < 2; ++round) {
        stubs::resetJournal();
        game()->setWhichFiledToReplace(2);
        tapCell(grid, 1);
        // The first tap has set the slot back to 0, so it is chosen again. Without this the second
        // tap would not show that the awaited reply is what holds it back.
        game()->setWhichFiledToReplace(2);
        tapCell(grid, 1);  // before the reply: nothing
        const nettest::ClientMessage sent = next(link);
        EXPECT_EQ("gamelogic.main.setHeroPos", sent.route) << round;
        EXPECT_EQ(1u, journalOf({"send "}).size()) << round;
        EXPECT_TRUE(m_facade->isTeamSlotAwaited());
        // Whatever the reply says, the wait is over.
        link.send(nettest::responsePackage(sent.id, round == 0 ? R"({"success":0})" : R"({"success":1})"));
        // Gives the reply up to five steps of 0.05 s and stops as soon as the wait is over.
        for (int i = 0; i < 5 && m_facade->isTeamSlotAwaited(); ++i) step(0.05f);
        EXPECT_FALSE(m_facade->isTeamSlotAwaited()) << round;
        // A reply may bring a new bag scene, so the grid is looked up again instead of keeping the
        // old pointer for the next round.
        grid = find<BagScrollViewLayer>(director()->getRunningScene());
        ASSERT_NE(nullptr, grid);
    }
}

TEST_F(StorageTest, SortAndOffsetKeptPerUser) {
    if (!m_context) return;
    // Sixty cards fill twelve rows, more than the eight in view, so the offset has a range in
    // which it can be clamped.
    cards(60);
    game()->setMaxBagNum(60);
    engine::UserDefault::shared().setStringForKey("userName", "alice");
    // Puts the user name into the intent keys, which gives alicekey3 for the sort and alicekey4
    // for the offset used below.
    game()->convertUserKey();
    qk::qkIntent* intent = qk::qkIntent::shareIntent();
    intent->cleanAllObjects();
    // A first start: the saved choice (none, 0) comes after the intent's
    // default and sorts like type 1; the intent keeps it.
    BagScrollViewLayer* grid = open();
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(0, grid->GetSortType());
    auto* kept = dynamic_cast<kelvo::BagSortIntent*>(intent->getObject("alicekey3"));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(0, kept->sortType);

    // An offset past the content is clamped to the table's range; an entry
    // of the wrong kind restores nothing.
    qk::qkTableView* table = grid->getScrollBag();
    // The minimum y shows the first rows, as 0 shows the last ones. It is taken from the first
    // grid, opened while no offset was kept.
    const float top = table->minContainerOffset().y;
    intent->addObject("alicekey4", kelvo::tableOffsetPoint::create(engine::Point(0, 99999)));
    // A kept offset takes effect while the grid is built, so each entry tried here needs a new
    // open(), and the range is read from the new table.
    grid = open();
    ASSERT_NE(nullptr, grid);
    EXPECT_EQ(grid->getScrollBag()->maxContainerOffset().y, grid->getScrollBag()->getContentOffset().y);
    intent->addObject("alicekey4", kelvo::tableOffsetPoint::create(engine::Point(0, -99999)));
    grid = open();
    EXPECT_EQ(grid->getScrollBag()->minContainerOffset().y, grid->getScrollBag()->getContentOffset().y);
    // A sort entry under the offset's key has the wrong type, so the grid starts as if nothing had
    // been kept.
    intent->addObject("alicekey4", kelvo::BagSortIntent::create(3));
    grid = open();
    EXPECT_EQ(top, grid->getScrollBag()->getContentOffset().y) << "the table's own start";
    // The intent is shared, so the entries made here are removed before the next test.
    intent->cleanAllObjects();
}
