// The resolve and sell screen (scene 28) on the offscreen GL context: the
// buttons of each mode, the totals over the picked cards, what a confirm
// sends (read from the message journal) or asks first, and the screen as
// the scene factory builds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "base/qkIntent.h"
#include "hero/BagGrid.h"
#include "hero/ResolveScrollLayer.h"
#include "hero/UIResolveLayer.h"
#include "net/data/HeroLib.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/ui/ConfirmLayer.h"

FORMULA_TEST_ENVIRONMENT()

using kelvo::ResolveButtonLayer;
using kelvo::ResolveScrollLayer;
using kelvo::UIResolveLayer;

namespace {

// Colours are RGBA words and must stay equal to the pictures() entries for bagbg.png,
// title_word2.png and title_word3.png, because the probes compare screen pixels with them.
constexpr uint32_t kPage = 0x336699FF;
constexpr uint32_t kWordResolve = 0xCC3300FF;
constexpr uint32_t kWordSell = 0x00CC33FF;

// Menu items and sprites where a tap or probe finds them alone.
std::string item(const char* name, const char* picture, int x, int y) {
    return std::string("[") + name + "]\nNodeType=4\nValue=" + picture + "\nx=" + std::to_string(x) +
           "\ny=" + std::to_string(y) + "\nAnchorType=5\n";
}
std::string sprite(const char* name, const char* picture, int x, int y) {
    return std::string("[") + name + "]\nNodeType=1\nValue=" + picture + "\nx=" + std::to_string(x) +
           "\ny=" + std::to_string(y) + "\nAnchorType=5\n";
}

class ResolveScreenTest : public screentest::ScreenTest {
protected:
    // Both confirm items share (320, 124), so one tap reaches whichever of them the mode built,
    // and the soul and coin icons share (400, 220) in the same way. Giving two nodes of the same
    // mode one spot would make a tap or probe ambiguous.
    std::string layout() const override {
        return "[ResolveTableView]\nNodeType=0\nx=20\ny=300\nw=600\nh=416\nsub=6\ndir=1\norder=0\n" +
               item("TeamInfo_BackBtn", "btn_back.png", 80, 124) +
               item("clickToResolveConfig", "btn_ok.png", 320, 124) +
               item("clickToSellConfig", "btn_ok.png", 320, 124) + item("Bag_Sort_Btn", "btn_sort.png", 560, 124) +
               sprite("InResolveImage_title", "title.png", 320, 900) +
               sprite("InResolveImage_resolve_bg", "any.png", 320, 220) +
               sprite("InResolveImage_icon_cards", "any.png", 100, 220) +
               sprite("InResolveImage_imgSoul", "soul.png", 400, 220) +
               sprite("InResolveImage_imgCoin", "coin.png", 400, 220) +
               sprite("InResolveImage_title_word2", "any.png", 320, 840) +
               sprite("InResolveImage_resolve_soulNum_Pos", "pos.png", 480, 220) +
               sprite("InResolveImage_resolve_CardNum_Pos", "pos.png", 200, 220);
    }
    std::string texts() const override {
        return "STR_BESURE_RESOVE_ADVANCED_CARD=resolve advanced?\nSTR_BESURE_SELL_ADVANCED_CARD=sell advanced?\n";
    }
    // The layout gives the title word the grey any.png. The mode test expects the colour of
    // title_word2.png or title_word3.png at that spot, so it passes only if the screen has swapped
    // in its mode's picture.
    std::vector<Picture> pictures() const override {
        return {page("bagbg.png", 0x33, 0x66, 0x99),
                {"pic/h.png", 0xE0, 0xC0, 0x40, 40, 40},
                {"selected_icon.png", 0x10, 0xF0, 0x10, 16, 16},
                {"btn_back.png", 0x20, 0x20, 0x20, 60, 40},
                {"btn_ok.png", 0x30, 0x30, 0x30, 60, 40},
                {"btn_sort.png", 0x40, 0x40, 0x40, 60, 40},
                {"title.png", 0x50, 0x50, 0x50, 200, 40},
                {"any.png", 0x60, 0x60, 0x60, 20, 20},
                {"resolve_bg2.png", 0x70, 0x70, 0x70, 20, 20},
                {"icon_cards.png", 0x80, 0x80, 0x80, 20, 20},
                {"soul.png", 0x90, 0x90, 0x90, 20, 20},
                {"coin.png", 0xA0, 0xA0, 0xA0, 20, 20},
                {"title_word2.png", 0xCC, 0x33, 0x00, 120, 30},
                {"title_word3.png", 0x00, 0xCC, 0x33, 120, 30},
                {"pos.png", 0xB0, 0xB0, 0xB0, 60, 30},
                {"topNum2.png", 0xFF, 0xFF, 0xFF, 220, 20},
                {"tab_word_4_2.png", 0xEE, 0xEE, 0xEE, 260, 20}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        // A fatal failure here ends SetUp before fill(), and gtest then skips the test body, so no
        // totals are checked without the formulas.
        ASSERT_TRUE(herotest::loadFormulaScript());
        fill();
    }
    // Puts the card data into one known state. It is static and free of scene work because the
    // confirm test calls it again between cases, after purging the game singleton.
    static void fill() {
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        // The name has to be stored before convertUserKey() runs. The confirm test later finds its
        // saved table offset under "annkey4", a key that starts with this name.
        engine::UserDefault::shared().setStringForKey("userName", "ann");
        game()->convertUserKey();
        // Objects left in the shared intent would otherwise carry over from one case to the next.
        qk::qkIntent::shareIntent()->cleanAllObjects();
        // The two prices make up the sell total: 300 + 120 = 420.
        hero(301, 300);
        hero(302, 120);
        // Rank 3 level 10: baseValue 160; rank 1 level 5: 55. Card 13's hero
        // has no row: no coins, still soul.
        card(11, 301, 3, 10);
        card(12, 302, 1, 5);
        card(13, 999, 0, 4);
        card(14, 301, 0, 1, 1);  // in slot 1: never listed
    }
    // Boxes go first, while the list they target still exists. The scene pointer in UIMgr is
    // cleared before purge(), so that it does not outlast the scene it names.
    void TearDown() override {
        if (m_context) {
            boxtest::closeAll();
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    static void hero(int id, int price) {
        herotest::addHero(id, 0, 1);
        // The price is patched into the row just added, so addHero() must come first: the
        // looked-up row is used without a null check.
        game()->getHeroLib()->GetHeroInfo(id)->hero_price = price;
    }
    // Adds one card through the same JSON form as a list of cards. A slot other than 0 marks the
    // card as placed in the team, and the resolve list then leaves it out.
    static void card(int id, int heroId, int rank, int level, int slot = 0) {
        game()->getHeroStorageLib()->AddHeroes(
            netjson::parse("[{\"id\":" + std::to_string(id) + ",\"hero_id\":" + std::to_string(heroId) +
                           ",\"rank\":" + std::to_string(rank) + ",\"level\":" + std::to_string(level) +
                           ",\"slot_id\":" + std::to_string(slot) + "}]"));
    }
    // Scene 28 in a mode, through the factory.
    UIResolveLayer* open(int state) {
        navtest::start({17});
        step(0);
        // The state must be set before scene 28 is entered, since the screen picks its buttons,
        // icon and title word while it is built.
        game()->setStorageState(state);
        engine::Node* scene = enter(28);
        return scene ? find<UIResolveLayer>(scene) : nullptr;
    }
    // The world map under the screen, without its own work.
    navtest::StandIns<17> m_world;
    // Picks the cards by id, in order, and lets the frame redraw.
    static void pick(ResolveScrollLayer* list, std::initializer_list<int> ids) {
        // Each id is looked up in the candidates because the cell index depends on the current
        // sort. Selecting is a toggle, so picking a card twice drops it, and an id that is not
        // listed does nothing. No frame runs in here: callers follow with step(0) before they read
        // the totals.
        for (int id : ids)
            for (size_t i = 0; i < list->candidates().size(); ++i)
                if (list->candidates()[i]->id == id) list->selectOneCell(static_cast<int>(i));
    }
};

TEST_F(ResolveScreenTest, EachModeBuildsItsButtonsAndTotals) {
    if (!m_context) return;
    struct Mode {
        int state;
        const char* shown;   // the confirm item built
        const char* absent;  // the other mode's
        const char* icon;
        uint32_t word;  // the title word's colour
        const char* total;
    };
    // Card 13 is what separates the two sums. Its hero 999 has no row, yet baseValue(0, 4) still
    // adds 4 soul, so 160 + 55 + 4 = 219, while it adds nothing to the 420 coins.
    const Mode modes[] = {
        // Soul: 160 + 55 + baseValue(0, 4) = 219.
        {7, "clickToResolveConfig", "clickToSellConfig", "InResolveImage_imgSoul", kWordResolve, "219"},
        // Coins: 300 + 120; the card without a hero row adds none.
        {8, "clickToSellConfig", "clickToResolveConfig", "InResolveImage_imgCoin", kWordSell, "420"},
    };
    for (const Mode& m : modes) {
        SCOPED_TRACE(m.state);
        UIResolveLayer* root = open(m.state);
        ASSERT_NE(nullptr, root);
        ResolveButtonLayer* buttons = root->getBtnLayer();
        ResolveScrollLayer* list = root->getScrollLayer();
        ASSERT_NE(nullptr, buttons);
        ASSERT_NE(nullptr, list);
        // Checking that the other mode's item is absent matters because the two lie on the same
        // point, where a tap could not tell them apart.
        EXPECT_EQ(1u, named(root, m.shown).size());
        EXPECT_EQ(0u, named(root, m.absent).size());
        EXPECT_EQ(1u, named(root, m.icon).size());
        EXPECT_EQ("11 12 13", herotest::ids(list->candidates())) << "the slotted card left out";
        EXPECT_EQ("0", buttons->getTotalText());
        EXPECT_EQ("0", buttons->getCountText());
        engine::Node* scene = director()->getRunningScene();
        // The first probe reads the title word's spot. The second, at (620, 760), lies above the
        // table, which ends at y = 300 + 416 = 716, so it sees the bare page.
        EXPECT_TRUE(gltest::near(m.word, probe(scene, 320, 840)));
        EXPECT_TRUE(gltest::near(kPage, probe(scene, 620, 760)));

        pick(list, {11, 12, 13});
        step(0);
        EXPECT_EQ(m.total, buttons->getTotalText());
        EXPECT_EQ("3", buttons->getCountText());
        // Card 11 has rank 3, card 12 rank 1 and card 13 rank 0, so just one of the three counts
        // as advanced.
        EXPECT_EQ(1, list->getCostfulCardNum()) << "only rank 3 is advanced";
        pick(list, {13});
        step(0);
        EXPECT_EQ("2", buttons->getCountText()) << "a second tap drops the card";
        director()->purge();
    }
}

TEST_F(ResolveScreenTest, ConfirmSendsOrAsksFirst) {
    if (!m_context) return;
    struct Case {
        const char* name;
        int state;
        std::vector<int> picked;
        // Left empty when the confirm opens a box or has nothing to send.
        std::vector<std::string> sentAtOnce;
        // The box's action tells the modes apart: 3 asks about resolving, 5 about selling.
        int boxAction;  // 0: no box
        const char* boxText;
    };
    // The first case picks 13 before 12 and expects [13,12], so the request follows the picking
    // order and not the list's order 11, 12, 13. One advanced card among the picked ones is enough
    // to hold back the whole request.
    const Case cases[] = {
        {"resolve, picking order", 7, {13, 12}, {R"(send gamelogic.main.resolve {"ids":[13,12]})"}, 0, ""},
        {"sell, picking order", 8, {12, 13}, {R"(send gamelogic.main.sell {"ids":[12,13]})"}, 0, ""},
        {"resolve, an advanced card", 7, {12, 11}, {}, 3, "resolve advanced?"},
        {"sell, an advanced card", 8, {11}, {}, 5, "sell advanced?"},
        {"empty", 7, {}, {}, 0, ""},
    };
    // One connection serves all cases; only the game data and the scene are renewed between them.
    nettest::ServerConn link = openLink();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UIResolveLayer* root = open(c.state);
        ASSERT_NE(nullptr, root);
        ResolveScrollLayer* list = root->getScrollLayer();
        // A valid offset is planted first, so that the check below can see it turned invalid. That
        // is expected in each case, also when a box opens or nothing was picked.
        qk::qkIntent::shareIntent()->addObject("annkey4", kelvo::tableOffsetPoint::create(engine::Point(0, -50)));
        // pick() takes an initializer list, which a vector does not convert to, so the cards go in
        // one by one.
        for (int id : c.picked) pick(list, {id});
        step(0);
        senttest::RecordSends record;
        // The journal is emptied right before the taps, so it holds just what the confirm sent.
        stubs::resetJournal();
        // A double tap: the first request is awaited, the second sends none.
        tap(320, 124);
        tap(320, 124);
        EXPECT_EQ(c.sentAtOnce, journalOf({senttest::kSendPrefix}));
        auto* offset = dynamic_cast<kelvo::tableOffsetPoint*>(qk::qkIntent::shareIntent()->getObject("annkey4"));
        ASSERT_NE(nullptr, offset);
        EXPECT_FALSE(offset->valid) << "the bag forgets its offset";
        // From here to the end of the loop body this name hides the fixture's open(), which is why
        // the screen is opened further up.
        const std::vector<kelvo::ConfirmLayer*> open = boxtest::open();
        if (!c.boxAction) {
            EXPECT_TRUE(open.empty());
        } else {
            // The assertion guards open[0]. How many boxes the two taps opened is not checked.
            ASSERT_FALSE(open.empty());
            EXPECT_EQ(c.boxAction, open[0]->GetAction());
            EXPECT_EQ(c.boxText, open[0]->GetMainText());
            EXPECT_EQ(list, open[0]->GetTarget()) << "the box's OK sends the list's choice";
        }
        // Boxes close before the purge because they target the list, which goes with the scene.
        boxtest::closeAll();
        director()->purge();
        // Each case starts with no request awaited.
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        kelvo::GameSingleton::purgeGameSingleton();
        // The purge above took the heroes and cards with the singleton, so they are built anew for
        // the next case.
        fill();
    }
}

TEST_F(ResolveScreenTest, BackReturnsToTheBagState) {
    if (!m_context) return;
    UIResolveLayer* root = open(8);
    ASSERT_NE(nullptr, root);
    // The depth is read after the screen was entered, so one less means that Back popped this
    // screen alone.
    const size_t depth = kelvo::UIMgr::GetInstance()->GetSceneStack().size();
    tap(80, 124);
    // The screen was opened in state 8, so the 2 can only have been written by the Back tap.
    EXPECT_EQ(2, game()->getStorageState());
    EXPECT_EQ(depth - 1, kelvo::UIMgr::GetInstance()->GetSceneStack().size());
}

// Selling keeps its sort under the resolve state's key, not its own.
TEST_F(ResolveScreenTest, BothModesReadTheResolveSort) {
    if (!m_context) return;
    // The two keys hold different types, so a sell screen reading its own key would give 5 instead
    // of 3. They are stored before open(), as the list takes its sort while it is built.
    engine::UserDefault::shared().setStringForKey("sortSetting_7", "3");
    engine::UserDefault::shared().setStringForKey("sortSetting_8", "5");
    for (int state : {7, 8}) {
        UIResolveLayer* root = open(state);
        ASSERT_NE(nullptr, root);
        EXPECT_EQ(3, root->getScrollLayer()->GetSortType()) << state;
        director()->purge();
    }
}

}  // namespace
