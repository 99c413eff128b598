// The hero card pop-up: its buttons per card as a table, the shown name, and
// on the offscreen GL context the pop-up opened from the bag (one at a
// time), its column of buttons, a button that leaves and the back button.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "engine/services/UserDefault.h"
#include "hero/HeroStorageDetailLayer.h"
#include "hero/StorageScene.h"
#include "net/data/SkillTree.h"
#include "world/GuideStepLayer.h"
#include "ui/qkModuleDialog.h"
#include "engine/sprites/Scale9Sprite.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "text/qkTextLabel.h"

FORMULA_TEST_ENVIRONMENT()

using kelvo::HeroStorageDetailLayer;
using screentest::Lines;

namespace {

// Sets the fields that the button cases turn on; the others keep BagDB's defaults. The skill id is
// fixed at 700, the id PerCard puts into its skill tree, so a case varies only the skill's level.
kelvo::BagDB card(int level, int maxLevel, int afterId, int skillLevel, bool helper) {
    kelvo::BagDB c;
    c.level = level;
    c.heroDB.max_level = maxLevel;
    c.heroDB.after_id = afterId;
    c.heroDB.active_skill_id = 700;
    c.active_skill_level = skillLevel;
    c.isHelper = helper;
    return c;
}

TEST(HeroDetailButtons, PerCard) {
    kelvo::GameSingleton::purgeGameSingleton();
    kelvo::skillTree& skills = shelltest::freshSkillTree();
    // The 5 is the skill's highest level: a card with skill level 2 still gets Detail_SkillUpdate,
    // one with level 5 does not.
    herotest::addSkill(skills, "700", 5);
    struct Case {
        const char* name;
        kelvo::BagDB card;
        bool skillRow;
        Lines buttons;
    };
    // Each row after the first changes one thing in it and loses what depends on that. Level 60 of
    // 60 drops Detail_HeroLevel, after_id 0 drops Detail_HeroAdvanced, and skill level 5 of 5
    // drops Detail_SkillUpdate. A support card keeps only the info button and gets its own return
    // button, although its level, after_id and skill would all allow growth.
    const Case cases[] = {
        {"everything to grow",
         card(10, 60, 20002, 2, false),
         true,
         {"Detail_HeroInfo", "Detail_HeroLevel", "Detail_HeroAdvanced", "Detail_SkillUpdate", "Detail_ReturnBtn"}},
        {"at its maximum level",
         card(60, 60, 20002, 2, false),
         true,
         {"Detail_HeroInfo", "Detail_HeroAdvanced", "Detail_SkillUpdate", "Detail_ReturnBtn"}},
        {"no after_id",
         card(10, 60, 0, 2, false),
         true,
         {"Detail_HeroInfo", "Detail_HeroLevel", "Detail_SkillUpdate", "Detail_ReturnBtn"}},
        {"skill at its maximum",
         card(10, 60, 20002, 5, false),
         true,
         {"Detail_HeroInfo", "Detail_HeroLevel", "Detail_HeroAdvanced", "Detail_ReturnBtn"}},
        {"no skill row",
         card(10, 60, 20002, 2, false),
         false,
         {"Detail_HeroInfo", "Detail_HeroLevel", "Detail_HeroAdvanced", "Detail_ReturnBtn"}},
        {"a support card", card(10, 60, 20002, 2, true), true, {"Detail_HeroInfo", "Detail_ReturnBtn_Support"}},
    };
    for (const Case& c : cases) {
        // A null skill tree plays the case without a skill row: the card still names skill 700,
        // but there is nothing to look it up in, so the skill button has to go.
        EXPECT_EQ(c.buttons, HeroStorageDetailLayer::ButtonsOf(c.card, c.skillRow ? &skills : nullptr)) << c.name;
    }
    kelvo::GameSingleton::purgeGameSingleton();
}

TEST(HeroDetailName, MainHeroFriendOrRole) {
    kelvo::GameSingleton::purgeGameSingleton();
    stubs::ScopedJournal journal;
    testsupport::ScopedFileFolders folders;
    engine::UserDefault::shared().setStringForKey("roleName", "Ann");
    // The answer lists friends as id:name pairs parted by semicolons, so helper 6 gives "eve" and
    // helper 9, which is in no pair, gives an empty name.
    stubs::setAnswer("FriendLib::GetFriendList", "5:bob;6:eve");
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::BagDB major;
    // This id is what makes the card the main hero. Its own name "Knight" is in none of the
    // expected results: the helping friend's name or the stored roleName takes its place.
    major.heroDB.id = 10021;
    major.heroDB.name = "Knight";
    kelvo::BagDB other;
    other.heroDB.id = 101;
    other.heroDB.name = "Archer %s%n";  // a name is never a format
    struct Case {
        const char* name;
        const kelvo::BagDB* card;
        int helper;
        std::string shown;
    };
    // The last row sets helper 5, a friend who is in the list as "bob", and still expects the
    // card's own name: the friend counts for the main hero alone.
    const Case cases[] = {
        {"main hero, helping friend", &major, 6, "eve"},
        {"main hero, unknown friend", &major, 9, ""},
        {"main hero alone", &major, 0, "Ann"},
        {"another hero", &other, 5, "Archer %s%n"},
    };
    for (const Case& c : cases) {
        // Has to be set again for each row, because NameOf puts the id back to 0, even for a hero
        // whose name does not depend on it.
        game->setHelpFriendId(c.helper);
        EXPECT_EQ(c.shown, HeroStorageDetailLayer::NameOf(*c.card)) << c.name;
        EXPECT_EQ(0, game->getHelpFriendId()) << c.name << ": forgotten once drawn";
    }
    kelvo::GameSingleton::purgeGameSingleton();
    // UserDefault is shared by the whole process, so the roleName written above must not reach
    // later tests.
    engine::UserDefault::destroyInstance();
}

// Runs the pop-up over the real bag screen with a layout, pictures and card data of its own. Tests
// either reach it by tapping a card, through bag() and tapCard(), or set the detail id and create
// the layer directly. Without a GL context m_context is null, and each test returns at once.
class DetailTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        std::string out =
            "[BagTableView]\nNodeType=0\nx=65\ny=50\nw=510\nh=864\nsub=5\ndir=1\norder=0\n"
            "[Detail_Img_TipBg]\nNodeType=1\nValue=panel.png\nx=320\ny=480\n";
        // All the buttons get the same place here, 100, 100. The column test expects x 320 and a
        // different y for each, so those positions can only come from the layer's own code.
        for (const char* button : {"Detail_HeroInfo", "Detail_HeroLevel", "Detail_HeroAdvanced", "Detail_SkillUpdate",
                                   "Detail_ReturnBtn", "Detail_Favorite_Lock", "Detail_Favorite_UnLock"})
            out += "[" + std::string(button) + "]\nNodeType=4\nValue=button.png\nx=100\ny=100\n";
        for (const char* bar : {"Detail_Img_IconCost", "Detail_Img_IconAct", "Detail_Img_IconHp", "Detail_Img_Recovery",
                                "Detail_Img_IconAttack", "Detail_Img_IconDef"})
            out += "[" + std::string(bar) + "]\nNodeType=1\nValue=barbg.png\nx=40\ny=40\n";
        out +=
            "[Detail_AttriStr]\nNodeType=2\nWidth=160\n"
            "[arrow2Left]\nNodeType=11\nValue=arrow\nplistPic=none.plist\nplistAni=none.plist\n";
        return out;
    }
    std::vector<Picture> pictures() const override {
        return {page("bagbg.png", 0x30, 0x30, 0x30),
                {"panel.png", 0x50, 0x50, 0x20, 400, 700},
                {"button.png", 0x20, 0x80, 0x20, 120, 60},
                {"pic/h.png", 0xE0, 0xC0, 0x40, 40, 40},
                {"charabg_1.png", 0x20, 0x60, 0xE0, 100, 100},
                {"barbg.png", 0x40, 0x40, 0x40, 8, 8},
                {"pvp_enterline2.png", 0x60, 0x60, 0x20, 12, 12},
                {"icon_hp.png", 0x80, 0x20, 0x20, 20, 20}};
    }
    // The base class goes first, since it decides whether there is a context. The hero row matches
    // what the tests expect of a card that can still grow: a maximum level of 60, an after_id, and
    // skill 700 with levels left, which together give all five buttons.
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        herotest::addSkill(shelltest::freshSkillTree(), "700", 5);
        kelvo::HeroDB* hero = kelvo::HeroDB::create();
        hero->id = 101;
        hero->element_type = 1;
        hero->max_level = 60;
        hero->after_id = 102;
        hero->active_skill_id = 700;
        hero->pic_res = "pic/h.png";
        game()->getHeroLib()->AddHeroInfo(101, hero);
        herotest::addCard(1, 101, 0);
        herotest::addCard(2, 101, 0);
        game()->setMaxBagNum(10);
    }
    // Open dialogs are closed before the scenes go, and UIMgr lets go of its current scene before
    // the director is purged, so that it is not left pointing at a scene that no longer exists.
    // The base class comes last because the steps before it still use the context.
    void TearDown() override {
        herotest::closeDialogs();
        if (m_context) {
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    // Starts at scene 17 and enters the bag, 26, from there, which is why leaving by the back
    // button later reads "back 17". Returns null when the scene has no grid, so callers assert on
    // the result.
    kelvo::BagScrollViewLayer* bag() {
        navtest::start({17});
        step(0);
        engine::Node* scene = enter(26);
        step(0);
        return find<kelvo::BagScrollViewLayer>(scene);
    }
    // The point is given inside the cell and turned into world coordinates, so the tap hits the
    // card wherever the grid has placed it. A failed ASSERT here ends only this helper; the
    // calling test goes on.
    void tapCard(kelvo::BagScrollViewLayer* grid, int index) {
        engine::TableViewCell* cell = grid->getScrollBag()->cellAtIndex(static_cast<unsigned>(index));
        ASSERT_NE(nullptr, cell);
        const engine::Point at = cell->convertToWorldSpace(engine::Point(53, 51));
        tap(at.x, at.y);
    }
    static int dialogs() { return static_cast<int>(qk::qkModuleDialog::getDialogStack()->count()); }
    // The start scene and the four scenes the buttons lead to. The bag's own number, 26, is not in
    // the list, because these tests need the real bag screen.
    navtest::StandIns<17, 19, 23, 24, 33> m_standIns;
};

}  // namespace

TEST_F(DetailTest, OpenedFromTheBagOnceWithItsColumn) {
    if (!m_context) return;
    kelvo::BagScrollViewLayer* grid = bag();
    ASSERT_NE(nullptr, grid);
    tapCard(grid, 1);
    step(0);
    tapCard(grid, 0);  // under the open pop-up: nothing
    step(0);
    EXPECT_EQ(1, dialogs());
    auto* detail = find<HeroStorageDetailLayer>(director()->getRunningScene());
    ASSERT_NE(nullptr, detail);
    // Index 1 holds card 2. The later tap on index 0 would have made this card 1 had it reached
    // the grid.
    EXPECT_EQ(2, detail->getCard().id);
    // The state is 10 while the pop-up is open; going back sets it to 2, as the tests below check.
    EXPECT_EQ(10, game()->getStorageState());
    // Five buttons at x 320, y = 960 / 2 + 20 - 90 k.
    const float expected[] = {500, 410, 320, 230, 140};
    int k = 0;
    for (const char* section :
         {"Detail_HeroInfo", "Detail_HeroLevel", "Detail_HeroAdvanced", "Detail_SkillUpdate", "Detail_ReturnBtn"}) {
        const std::vector<engine::Node*> nodes = named(detail, section);
        ASSERT_EQ(1u, nodes.size()) << section;
        EXPECT_EQ(engine::Point(320, expected[k++]), nodes[0]->getPosition()) << section;
    }
    EXPECT_EQ(1u, named(detail, "Detail_Favorite_UnLock").size());
}

TEST_F(DetailTest, TwoTapsInOneFrameOpenOnePopUp) {
    if (!m_context) return;
    kelvo::BagScrollViewLayer* grid = bag();
    ASSERT_NE(nullptr, grid);
    // The pop-up suspends the scene at once; the second tap is the same
    // frame's.
    grid->tableCellTouched(grid->getScrollBag(), grid->getScrollBag()->cellAtIndex(0));
    // Calls the handler directly with no step between the two, so nothing has been drawn or
    // updated since the first. The detail id must still be that of card 1, not only the number of
    // dialogs.
    grid->tableCellTouched(grid->getScrollBag(), grid->getScrollBag()->cellAtIndex(1));
    step(0);
    EXPECT_EQ(1, dialogs());
    EXPECT_EQ(1, game()->GetDetailId());
}

TEST_F(DetailTest, ButtonsLeaveOnceAndBackReturnsToTheBag) {
    if (!m_context) return;
    struct Case {
        float y;
        const char* where;
    };
    // The y values are the column's places from top to bottom: info leads to 24, level-up to 23,
    // advancing to 19, the skill to 33. The four remember 26 as the scene to come back to, while
    // the return button stays on 26 and keeps 17.
    const Case cases[] = {
        {500, "at 24, 0, 0 back 26"}, {410, "at 23, 0, 0 back 26"}, {320, "at 19, 0, 0 back 26"},
        {230, "at 33, 0, 0 back 26"}, {140, "at 26, 0, 0 back 17"},  // back: the bag again
    };
    for (const Case& c : cases) {
        // Every round builds its bag anew, since the buttons before the last one leave it for
        // another scene.
        kelvo::BagScrollViewLayer* grid = bag();
        ASSERT_NE(nullptr, grid);
        tapCard(grid, 0);
        step(0);
        ASSERT_EQ(1, dialogs()) << c.y;
        tap(320, c.y);
        tap(320, c.y);  // a second tap finds the pop-up gone
        step(0);
        step(0);
        EXPECT_EQ(c.where, navtest::where()) << c.y;
        EXPECT_EQ(0, dialogs()) << c.y;
        if (c.y == 140) {
            EXPECT_EQ(2, game()->getStorageState());
        }
    }
}

TEST_F(DetailTest, TheBagReplacedUnderAnOpenPopUp) {
    if (!m_context) return;
    kelvo::BagScrollViewLayer* grid = bag();
    ASSERT_NE(nullptr, grid);
    tapCard(grid, 0);
    step(0);
    ASSERT_EQ(1, dialogs());
    // Pop-up and grid hold each other while open; both go with the scene
    // (the sanitizer build reports a cycle as a leak).
    navtest::start({17});
    step(0);
    step(0);
    // Lets go of what the autorelease pool still holds, so that anything that remains after this
    // is kept by a real reference.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(0, dialogs());
    EXPECT_EQ(nullptr, find<kelvo::BagScrollViewLayer>(director()->getRunningScene()));
}

TEST_F(DetailTest, ItsOwnCallbacksActOnceInAFrame) {
    if (!m_context) return;
    kelvo::BagScrollViewLayer* grid = bag();
    ASSERT_NE(nullptr, grid);
    tapCard(grid, 0);
    step(0);
    auto* detail = find<HeroStorageDetailLayer>(director()->getRunningScene());
    ASSERT_NE(nullptr, detail);
    // The first closes the pop-up and leaves; it lives to the frame's end
    // and does nothing more.
    detail->enterLevelUp(nullptr);
    detail->enterAdvanced(nullptr);
    detail->OnOperBack();
    EXPECT_EQ(10, game()->getStorageState()) << "the back after it did nothing";
    step(0);
    step(0);
    EXPECT_EQ("at 23, 0, 0 back 26", navtest::where());
    EXPECT_EQ(0, dialogs());
}

TEST_F(DetailTest, SixAttributeBarsOfTheirSizeWithTheirTexts) {
    if (!m_context) return;
    // The layer takes its card from the detail id and kind when it is created, so these have to be
    // set first. Kind 0 is the storage, and no bag screen is needed.
    game()->SetDetailId(1, 0);
    HeroStorageDetailLayer* detail = HeroStorageDetailLayer::create();
    ASSERT_NE(nullptr, detail);
    // Level 3, every formula id 0: cal_hero_formula(0, 3) = 3.
    struct Case {
        const char* section;
        std::string text;
    };
    // Cost and act read 0 where the formula would give 3, so these two do not come from it; the
    // other four do.
    const Case cases[] = {
        {"Detail_Img_IconCost", "{newColor:ffeba4}0"},   {"Detail_Img_IconAct", "{newColor:ffeba4}0"},
        {"Detail_Img_IconHp", "{newColor:ffeba4}3"},     {"Detail_Img_Recovery", "{newColor:ffeba4}3"},
        {"Detail_Img_IconAttack", "{newColor:ffeba4}3"}, {"Detail_Img_IconDef", "{newColor:ffeba4}3"},
    };
    for (const Case& c : cases) {
        const std::vector<engine::Node*> bars = named(detail, c.section);
        ASSERT_EQ(1u, bars.size()) << c.section;
        auto* line = find<engine::Scale9Sprite>(bars[0]);
        ASSERT_NE(nullptr, line) << c.section;
        // The bar's picture is only 8 by 8, so this size shows that it has been stretched.
        EXPECT_EQ(engine::Size(165, 30), line->getContentSize()) << c.section;
        auto* text = find<qk::qkTextLabel>(line);
        ASSERT_NE(nullptr, text) << c.section;
        EXPECT_EQ(c.text, text->getString()) << c.section;
    }
}

TEST_F(DetailTest, TheGuidesArrowOncePerFlag) {
    if (!m_context) return;
    shelltest::putFile(m_folders.resources(), kelvo::GameCommonFun::kGuidePosFile,
                       "[Guide_ConfirmUpdateHeroIcon_Arrow]\nx=100\ny=200\n"
                       "[Guide_confirmAdvancedHeroIcon_Arrow]\nx=110\ny=210\n"
                       "[Guide_confirmLvMaxAdvanced_Arrow]\nx=120\ny=220\n");
    // The file was written while the test was running; without this, a lookup cached earlier could
    // hide it.
    engine::FileUtils::shared().purgeCachedEntries();
    // Card 1 stands at level 3 of 60; card 3 at its maximum.
    game()->getHeroStorageLib()->AddHeroes(netjson::parse("[{\"id\": 3, \"hero_id\": 101, \"level\": 60}]"));
    struct Case {
        const char* name;
        bool levelUp, rank;
        int card;
        std::optional<engine::Point> arrow;
    };
    // In the first row both flags are set and the level-up guide wins. With the rank flag alone,
    // the card's level chooses the place: level 3 of 60 gives 110, 210, while level 60 of 60 gives
    // 120, 220.
    const Case cases[] = {
        {"level-up guide", true, true, 1, engine::Point(100, 200)},
        {"rank guide below the maximum", false, true, 1, engine::Point(110, 210)},
        {"rank guide at the maximum", false, true, 3, engine::Point(120, 220)},
        {"no guide", false, false, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        game()->setArrowUpdateLv(c.levelUp);
        game()->setArrowRank(c.rank);
        game()->SetDetailId(c.card, 0);
        HeroStorageDetailLayer* detail = HeroStorageDetailLayer::create();
        ASSERT_NE(nullptr, detail) << c.name;
        auto* arrow = find<kelvo::QMyFrameAnimationNode>(detail);
        EXPECT_EQ(c.arrow.has_value(), arrow != nullptr) << c.name;
        // Both must exist before they are compared; a missing or unwanted arrow has already failed
        // above, without stopping the other rows.
        if (arrow && c.arrow) {
            EXPECT_EQ(*c.arrow, arrow->getPosition()) << c.name;
        }
        EXPECT_FALSE(game()->getArrowUpdateLv()) << c.name;
        // The rank flag stays for the level-up guide's turn.
        EXPECT_EQ(c.levelUp && c.rank, game()->getArrowRank()) << c.name;
    }
}

TEST_F(DetailTest, WhileTheLevelUpGuideRunsTheDetailIsTheBagsChild) {
    if (!m_context) return;
    kelvo::BagScrollViewLayer* grid = bag();
    ASSERT_NE(nullptr, grid);
    // The guide content must exist before the tap, because its area decides whether the card opens
    // as a dialog or as a plain child.
    ASSERT_NE(nullptr, game()->getGuideStepContent());
    game()->getGuideStepContent()->setGuideArea(3);  // the level-up guide
    tapCard(grid, 0);
    step(0);
    EXPECT_EQ(0, dialogs()) << "not a dialog";
    auto* detail = find<HeroStorageDetailLayer>(director()->getRunningScene());
    ASSERT_NE(nullptr, detail);
    // Being a sibling of the grid, the layer is drawn over it by its z order of 200, not by the
    // dialog stack.
    EXPECT_EQ(grid->getParent(), detail->getParent());
    EXPECT_EQ(200, detail->getZOrder());
    EXPECT_TRUE(detail->getReturnType());
    tap(320, 140);  // back
    step(0);
    step(0);
    // Back takes away only the layer: no scene change follows, so the place still reads 26 with 17
    // behind it, and the storage state is 2 as after an ordinary back.
    EXPECT_EQ(nullptr, find<HeroStorageDetailLayer>(director()->getRunningScene()));
    EXPECT_EQ("at 26, 0, 0 back 17", navtest::where()) << "still the bag";
    EXPECT_EQ(2, game()->getStorageState());
}
