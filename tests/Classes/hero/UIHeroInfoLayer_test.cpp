// The full hero card: colours by rank, pictures by rank type and element as
// tables; on the offscreen GL context the card in scene 24 (its texts byte
// for byte, its pictures by colour), the taps of each role before and after
// the pop-in, the volume restored, and the star-up of the new form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "device/qkSound.h"
#include "hero/UIHeroInfoLayer.h"
#include "net/data/SkillTree.h"
#include "shell/platform/GameSound.h"
#include "ui/qkModuleDialog.h"

// Checks the hero card first through its static tables, then as a built screen. The table tests
// need no scene; the fixture prepares one hero, a stored card of it and known pictures, texts and
// formulas for the rest. Those open the card as scene 24, as a modal dialog or as a child of the
// running scene. The card takes its role from the hero-info state of the shared game object, so a
// test that needs a certain role sets it before building the card. Tests advance time with step(),
// which puts a tap inside or after the pop-in.
FORMULA_TEST_ENVIRONMENT()

using kelvo::UIHeroInfoLayer;
using screentest::Lines;

namespace {

// Ranks 1 and 3 stand for the whole span 1 to 3, which shares one set of colours; 4 and 5 have
// their own. Ranks 0 and 6, just outside the range, must give empty tags and no phrase colour.
TEST(HeroInfoTables, ColoursByRankAndBadgeByElement) {
    struct Case {
        int rank;
        const char* primary;
        const char* secondary;
        bool hasPhrase;
        unsigned phrase;
    };
    const Case cases[] = {
        {1, "newColor:e3c4b6", "newColor:56382f", true, 0xF3AC93},
        {3, "newColor:e3c4b6", "newColor:56382f", true, 0xF3AC93},
        {4, "newColor:f6f4ed", "newColor:57524b", true, 0xF6F4ED},
        {5, "newColor:ffeba4", "newColor:56442c", true, 0xFFF0B2},
        {0, "", "", false, 0},
        {6, "", "", false, 0},
    };
    for (const Case& c : cases) {
        const UIHeroInfoLayer::Colours got = UIHeroInfoLayer::ColoursOf(c.rank);
        EXPECT_EQ(c.primary, got.primary) << c.rank;
        EXPECT_EQ(c.secondary, got.secondary) << c.rank;
        EXPECT_EQ(c.hasPhrase, got.hasPhrase) << c.rank;
        // Without hasPhrase the value of phrase has no meaning, so it is compared just where the
        // flag is set.
        if (c.hasPhrase) {
            EXPECT_EQ(c.phrase, got.phrase) << c.rank;
        }
    }
    // The picture numbers do not follow the element numbers: element 2 takes card_areabg3 and
    // element 3 takes card_areabg2. Elements 0 and 4 lie outside the table and give an empty name.
    const std::pair<int, const char*> badges[] = {
        {1, "card_areabg1.png"}, {2, "card_areabg3.png"}, {3, "card_areabg2.png"}, {0, ""}, {4, ""}};
    for (const auto& [element, picture] : badges) EXPECT_EQ(picture, UIHeroInfoLayer::AreaPictureOf(element));
}

TEST(HeroInfoTables, CardPicturesBySection) {
    testsupport::ScopedFileFolders folders;
    EXPECT_EQ("", UIHeroInfoLayer::CardPicturesOf(1).bg) << "no file";
    shelltest::putFile(folders.resources(), UIHeroInfoLayer::kCardBgFile,
                       "[cardBg1]\nbg=b1.png\nframe=f1.png\nline=l1.png\n[cardBg2]\nbg=b2.png\n");
    // The lookup above ran before the file existed. The cached file entries are dropped so that
    // the next lookup finds the file just written.
    engine::FileUtils::shared().purgeCachedEntries();
    struct Case {
        int rankType;
        const char *bg, *frame, *line;
    };
    // The rank type is the number at the end of the section name, so 2 reads [cardBg2]. A key
    // missing from the section, like frame there, and a missing section, like 7, both give empty
    // names and no failure.
    const Case cases[] = {{1, "b1.png", "f1.png", "l1.png"}, {2, "b2.png", "", ""}, {7, "", "", ""}};
    for (const Case& c : cases) {
        const UIHeroInfoLayer::CardPictures got = UIHeroInfoLayer::CardPicturesOf(c.rankType);
        EXPECT_EQ(c.bg, got.bg) << c.rankType;
        EXPECT_EQ(c.frame, got.frame) << c.rankType;
        EXPECT_EQ(c.line, got.line) << c.rankType;
    }
}

// Our colours.
constexpr uint32_t kBg = 0x204060FF, kMaxBg = 0x60A020FF, kFrame = 0xA02060FF, kHero = 0xC08020FF, kBadge = 0x2080C0FF;

// Builds the world the card reads: layout, texts, pictures, the formula script, one skill and,
// through addHero, one hero with one stored card. The ids tie these together, so hero 101, card 1
// and skill 700 must agree wherever they appear.
class HeroInfoTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        std::string out =
            // Sprites from their bottom-left corners.
            "[HeroInfo_Img_BG]\nNodeType=1\nx=0\ny=0\n"
            "[HeroInfo_Img_Frame]\nNodeType=1\nx=50\ny=810\n"
            "[HeroInfo_Img_Hero]\nNodeType=1\nx=270\ny=510\n"
            "[costPicBg]\nNodeType=1\nx=530\ny=830\n"
            "[HeroInfo_WhiteStar]\nNodeType=1\nValue=star_1.png\nx=0\ny=0\n"
            "[HeroInfo_RankNode]\nNodeType=1\nValue=star_1.png\nx=200\ny=300\n";
        // The labels share one position because the tests find them by section name and read their
        // strings, never their place on the screen.
        for (const char* label :
             {"HeroInfo_str_HeroName",    "HeroInfo_str_HeroNameDown",     "HeroInfo_str_Hp",
              "HeroInfo_str_Attack",      "HeroInfo_str_Recovery",         "HeroInfo_str_Armor",
              "HeroInfo_str_ActiveSkill", "HeroInfo_str_LeaderSkill",      "HeroInfo_Str_HeroLv",
              "HeroInfo_Img_HP_Num",      "HeroInfo_Img_Attack_Num",       "HeroInfo_Img_Recovery_Num",
              "HeroInfo_Img_Armor_Num",   "HeroInfo_str_ActiveSkill_Name", "HeroInfo_ActiveSkill_Des",
              "HeroInfo_ActiveSkill_Lv",  "HeroInfo_Active_Cost",          "HeroInfo_str_LeaderSkill_Name",
              "HeroInfo_LeaderSkill_Des", "HeroInfo_str_phrase",           "HeroInfo_str_Title"})
            out += "[" + std::string(label) + "]\nNodeType=2\nValue=\nx=20\ny=100\nw=200\n";
        return out;
    }
    // The blank after "Cost" belongs to the value: the card puts the number straight behind it,
    // giving "Cost 73".
    std::string texts() const override {
        return "STR_HP=HP\nSTR_ATTACK=ATK\nSTR_RECOVERY=REC\nSTR_ARMOR=DEF\nSTR_HERO_SKILL=Skill\n"
               "STR_LEADER_SKILL=Leader\nSTR_ENERGY_COST=Cost \nSTR_LEADER_SKILL_NAME_NULL=none\n"
               "STR_LEADER_SKILL_DES_NULL=nothing\n";
    }
    // The colours of b1, card_bgmax, f1, h and card_areabg1 are those of kBg, kMaxBg, kFrame,
    // kHero and kBadge, so a change here needs the same change there.
    std::vector<Picture> pictures() const override {
        return {page("b1.png", 0x20, 0x40, 0x60),
                page("card_bgmax.jpg", 0x60, 0xa0, 0x20),
                {"f1.png", 0xa0, 0x20, 0x60, 100, 100},
                {"hero/h.png", 0xc0, 0x80, 0x20, 100, 100},
                {"card_areabg1.png", 0x20, 0x80, 0xc0, 60, 60},
                {"star_1.png", 0xe0, 0xe0, 0x00, 8, 8}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        // Rank type 1 gets a back and a frame but no line. The file does not name card_bgmax.jpg,
        // so that picture can reach the screen only by the card's own choice.
        shelltest::putFile(m_folders.resources(), UIHeroInfoLayer::kCardBgFile, "[cardBg1]\nbg=b1.png\nframe=f1.png\n");
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        // The key matches the hero's active_skill_id, and 5 is the highest level, seen in
        // "Lv.3/5".
        kelvo::skillConfig* skill = herotest::addSkill(shelltest::freshSkillTree(), "700", 5);
        skill->skill_name = "Fire %s%n";  // a name is never a format
        skill->skill_des = "Burns";
        skill->skill_cost = 70;
        // A volume other than full makes a true restore visible: the leaving test expects exactly
        // 0.8 back.
        qk::qkSound::setBackgroundMusicVolume(0.8f, false);
        kelvo::GameSound::Reset();
    }
    // Dialogs close while their scene still exists. The manager's current scene is then set to
    // null before the director drops its scenes, so that it does not go on pointing at one that is
    // gone.
    void TearDown() override {
        herotest::closeDialogs();
        if (m_context) {
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        kelvo::GameSound::Reset();
        ScreenTest::TearDown();
    }
    // Hero 101 of rank 4 and rank type 1; card 1 of it at level 10, skill
    // level 3, the one shown.
    kelvo::HeroDB* addHero(int rank, int maxLevel, const char* title, int element = 1) {
        // The formula ids lie 1000 apart, and the script adds the level to the id, so a number on
        // the card tells which formula made it: 1010 is hp at level 10, 2010 attack. Skill 800 is
        // in no tree here, which is why the leader texts fall back to the "null" strings.
        kelvo::HeroDB* hero = kelvo::HeroDB::create();
        hero->id = 101;
        hero->name = "Archer";
        hero->title = title;
        hero->rank = rank;
        hero->max_rank = 5;
        hero->rank_type = 1;
        hero->element_type = element;
        hero->max_level = maxLevel;
        hero->pic_hero = "hero/h.png";
        hero->hero_phras = "Onward %d";
        hero->hp_formula_id = 1000;
        hero->damage_formula_id = 2000;
        hero->hp_recovery_formula_id = 3000;
        hero->armor_formula_id = 4000;
        hero->active_skill_id = 700;
        hero->leader_skill_id = 800;
        hero->cost = 12;
        hero->act = 3;
        game()->getHeroLib()->AddHeroInfo(101, hero);
        // The card's own rank is 2 while the hero's is passed in. With hero rank 4 the texts come
        // out in f6f4ed, which shows that the colours follow the hero's rank and not the card's.
        game()->getHeroStorageLib()->AddHeroes(
            netjson::parse("[{\"id\": 1, \"hero_id\": 101, \"level\": 10, \"active_skill_level\": 3, \"rank\": 2}]"));
        game()->SetDetailId(1, 0);
        return hero;
    }
    // Starting in scene 26 makes it the scene to go back to, which the leaving tests depend on.
    // The result is null when the scene holds no card, so callers check it first.
    UIHeroInfoLayer* openCard() {
        navtest::start({26});
        step(0);
        engine::Node* scene = enter(24);
        return find<UIHeroInfoLayer>(scene);
    }
    // Joins the texts of all labels of a section, so an unexpected second label changes the result
    // and fails the comparison. An empty result can mean an empty label or none at all; where that
    // matters, a test asks named() instead.
    static std::string textOf(engine::Node* root, const char* section) {
        std::string out;
        for (engine::Node* node : named(root, section))
            if (auto* label = dynamic_cast<qk::qkTextLabel*>(node))
                out += (out.empty() ? "" : " | ") + std::string(label->getString());
        return out;
    }
    uint32_t colourAt(float x, float y) { return probe(director()->getRunningScene(), x, y); }
    navtest::StandIns<26> m_standIns;
};

}  // namespace

TEST_F(HeroInfoTest, TheCardsTextsByteForByte) {
    if (!m_context) return;
    addHero(4, 60, "Swift");
    UIHeroInfoLayer* card = openCard();
    ASSERT_NE(nullptr, card);
    // The string gives the current scene, its two arguments and the scene to go back to.
    EXPECT_EQ("at 24, 0, 0 back 26", navtest::where());
    struct Case {
        const char* section;
        std::string text;
    };
    // Rank 4 uses f6f4ed for most texts and 57524b for the level, while the name keeps fadf80 for
    // rank 2 as well. The percent signs in the skill name and the phrase must arrive unchanged;
    // used as a format, "%s" would read an argument that was never passed.
    const Case cases[] = {
        {"HeroInfo_str_HeroName", "{newColor:fadf80}Archer"},
        {"HeroInfo_str_HeroNameDown", ""},
        {"HeroInfo_str_Title", "{newColor:ffffff}Swift{null}"},
        {"HeroInfo_str_Hp", "{newColor:f6f4ed}HP{null}"},
        {"HeroInfo_str_LeaderSkill", "{newColor:f6f4ed}Leader{null}"},
        {"HeroInfo_Str_HeroLv", "{newColor:57524b}Lv.10{small:57524b,60.000000}/60"},
        // cal_hero_formula(id, l) = id + l at level 10.
        {"HeroInfo_Img_HP_Num", "{newColor:f6f4ed}1010"},
        {"HeroInfo_Img_Attack_Num", "{newColor:f6f4ed}2010"},
        {"HeroInfo_Img_Recovery_Num", "{newColor:f6f4ed}3010"},
        {"HeroInfo_Img_Armor_Num", "{newColor:f6f4ed}4010"},
        {"HeroInfo_str_ActiveSkill_Name", "{newColor:f6f4ed}Fire %s%n{null}"},
        {"HeroInfo_ActiveSkill_Des", "{newColor:140d0b}Burns{null}"},
        {"HeroInfo_ActiveSkill_Lv", "{newColor:f6f4ed}Lv.3/5{null}"},
        // The cost formula 70 at the skill's level 3.
        {"HeroInfo_Active_Cost", "{newColor:f6f4ed}Cost 73{null}"},
        {"HeroInfo_str_LeaderSkill_Name", "{newColor:f6f4ed}none{null}"},
        {"HeroInfo_LeaderSkill_Des", "{newColor:140d0b}nothing{null}"},
        {"HeroInfo_str_phrase", "Onward %d"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, textOf(card, c.section)) << c.section;
}

// An empty title moves the name from the upper label to the lower one, and the title label is not
// created at all. Rank 2 also covers the middle of the span that the table test checks at its
// ends.
TEST_F(HeroInfoTest, NoTitleNameDownAndNoTitleLabel) {
    if (!m_context) return;
    addHero(2, 60, "");
    UIHeroInfoLayer* card = openCard();
    ASSERT_NE(nullptr, card);
    EXPECT_EQ("", textOf(card, "HeroInfo_str_HeroName"));
    EXPECT_EQ("{newColor:fadf80}Archer", textOf(card, "HeroInfo_str_HeroNameDown"));
    EXPECT_TRUE(named(card, "HeroInfo_str_Title").empty());
    EXPECT_EQ("{newColor:e3c4b6}HP{null}", textOf(card, "HeroInfo_str_Hp")) << "ranks 1 to 3 share a colour";
}

TEST_F(HeroInfoTest, PicturesByRankTypeMaxLevelAndElement) {
    if (!m_context) return;
    struct Case {
        const char* name;
        int rank, maxLevel, element;
        uint32_t back, badge;
    };
    // The stored card is at level 10, so a max level of 10 means fully levelled. The second and
    // third rows differ in rank alone, which shows that the special back needs rank 5 as well as
    // the max level. Element 4 has no badge, so the back shows through at that point.
    const Case cases[] = {
        {"rank type 1", 5, 60, 1, kBg, kBadge},
        {"rank 5 at its max level", 5, 10, 1, kMaxBg, kBadge},
        {"max level below rank 5", 4, 10, 1, kBg, kBadge},
        {"an element without badge", 4, 60, 4, kBg, kBg},
    };
    for (const Case& c : cases) {
        // addHero uses the same hero and card ids in each case, so the rows of the case before
        // must go first.
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        addHero(c.rank, c.maxLevel, "", c.element);
        ASSERT_NE(nullptr, openCard()) << c.name;
        step(1);  // popped in
        // The points follow from the layout: the frame is 100 wide from (50, 810), so its centre
        // is (100, 860), the hero's is (320, 560), and the 60 wide badge from (530, 830) has (560,
        // 860). At (40, 40) there is nothing over the back.
        EXPECT_TRUE(gltest::near(c.back, colourAt(40, 40))) << c.name;
        EXPECT_TRUE(gltest::near(kFrame, colourAt(100, 860))) << c.name;
        EXPECT_TRUE(gltest::near(kHero, colourAt(320, 560))) << c.name;
        EXPECT_TRUE(gltest::near(c.badge, colourAt(560, 860))) << c.name;
    }
}

// States 1 and 4 go back to scene 26, leaving nothing to return to. State 2 opens 26 with 24 as
// the way back, sets the hero-info state to 1 and asks the storage for state 2.
TEST_F(HeroInfoTest, TapsBeforeThePopInAreIgnoredThenEachRoleLeaves) {
    if (!m_context) return;
    addHero(4, 60, "");
    struct Case {
        int state;
        Lines after;  // where, hero-info state, storage state
    };
    const Case cases[] = {
        {1, {"at 26, 0, 0 back -", "1", "0"}},
        {4, {"at 26, 0, 0 back -", "4", "0"}},
        {2, {"at 26, 0, 0 back 24", "1", "2"}},
    };
    for (const Case& c : cases) {
        game()->setHeroInfoState(c.state);
        game()->setStorageState(0);
        UIHeroInfoLayer* card = openCard();
        ASSERT_NE(nullptr, card) << c.state;
        step(0.6f);
        tap(320, 480);
        EXPECT_EQ("at 24, 0, 0 back 26", navtest::where()) << c.state << ": 0.6 s, still popping in";
        // The card has now been open for 0.8 s in all, so the pop-in must end between 0.6 and 0.8
        // s.
        step(0.2f);
        tap(320, 480);
        // The second tap comes before the next frame, while the old card can still receive it;
        // acting on it would ask for a second scene change.
        tap(320, 480);  // acts once
        step(0);
        step(0);
        EXPECT_EQ(c.after, (Lines{navtest::where(), std::to_string(game()->getHeroInfoState()),
                                  std::to_string(game()->getStorageState())}))
            << c.state;
    }
}

TEST_F(HeroInfoTest, LeavingByTapOrBackKeyRestoresTheMusic) {
    if (!m_context) return;
    addHero(4, 60, "");
    // Both ways out run in one test, and the volume is set once in SetUp. The second pass thus
    // starts from what the first one restored.
    for (bool backKey : {false, true}) {
        game()->setHeroInfoState(1);
        UIHeroInfoLayer* card = openCard();
        ASSERT_NE(nullptr, card);
        step(1);
        // Without this check the later ones would pass even if the music had never been lowered.
        ASSERT_TRUE(kelvo::GameSound::IsDucked()) << "the hero's voice ducks the music";
        EXPECT_FLOAT_EQ(kelvo::GameSound::kDuckVolume, qk::qkSound::getBackgroundMusicVolume());
        if (backKey)
            card->keyBackClicked();
        else
            tap(320, 480);
        step(0);
        step(0);
        EXPECT_EQ("at 26, 0, 0 back -", navtest::where()) << backKey;
        EXPECT_FALSE(kelvo::GameSound::IsDucked()) << backKey;
        EXPECT_FLOAT_EQ(0.8f, qk::qkSound::getBackgroundMusicVolume()) << backKey;
    }
}

// In state 3 the card lies on the dialog stack above scene 26. A tap at 0.5 s is ignored and one
// at 1 s closes it, and closing sets the hero-info state back to 1 without any scene change.
TEST_F(HeroInfoTest, TheModalCardClosesOnceOnATap) {
    if (!m_context) return;
    addHero(4, 60, "");
    navtest::start({26});
    step(0);
    step(0);
    game()->setHeroInfoState(3);
    UIHeroInfoLayer* card = UIHeroInfoLayer::create();
    ASSERT_NE(nullptr, card);
    card->MakeSureShowMe(true, false);
    step(0);
    ASSERT_EQ(1u, qk::qkModuleDialog::getDialogStack()->count());
    step(0.5f);
    tap(320, 480);
    EXPECT_EQ(1u, qk::qkModuleDialog::getDialogStack()->count()) << "still popping in";
    step(0.5f);
    tap(320, 480);
    tap(320, 480);
    step(0);
    EXPECT_EQ(0u, qk::qkModuleDialog::getDialogStack()->count());
    EXPECT_EQ(1, game()->getHeroInfoState());
    EXPECT_EQ("at 26, 0, 0 back -", navtest::where()) << "no scene left";
}

TEST_F(HeroInfoTest, TheNewFormDrawsAStarFewerUntilTheStarUp) {
    if (!m_context) return;
    addHero(3, 60, "Keen");
    // This names the new form by hero id, not by stored card, so it starts at level 1 and skill
    // level 1 although card 1 of the same hero is at 10 and 3.
    game()->setMaterialHeroDetail(101);
    game()->setHeroInfoState(2);
    navtest::start({26});
    step(0);
    step(0);
    UIHeroInfoLayer* card = UIHeroInfoLayer::create();
    ASSERT_NE(nullptr, card);
    director()->getRunningScene()->addChild(card);
    step(1);
    EXPECT_EQ(1, card->getCard().level);
    EXPECT_EQ(1, card->getCard().active_skill_level);
    EXPECT_FALSE(kelvo::GameSound::IsDucked()) << "no voice for the new form";
    // Five slots, then the earned stars.
    ASSERT_NE(nullptr, card->getStars());
    // A hero of rank 3 shows 3 - 1 = 2 earned stars over the five slots until the star-up adds the
    // third.
    EXPECT_EQ(5u + 2u, card->getStars()->getChildrenCount());
    ASSERT_EQ(2u, named(card, "HeroInfo_str_Title").size());
    ASSERT_NE(nullptr, card->getNewTitle());
    EXPECT_FALSE(card->getNewTitle()->isVisible());
    card->runWhiteHero();
    // Grow 0.5 s, on 0.2 s, the white star up and back 0.2 s each.
    for (int frame = 0; frame < 60; ++frame) step(1.0f / 60);
    EXPECT_EQ(5u + 2u, card->getStars()->getChildrenCount()) << "at 1 s the white star still shrinks";
    // Now 1.2 s have passed, just beyond the 1.1 s of the whole chain: the star is added, but the
    // title change is still to come.
    for (int frame = 0; frame < 12; ++frame) step(1.0f / 60);
    EXPECT_EQ(5u + 3u, card->getStars()->getChildrenCount());
    EXPECT_FALSE(card->getNewTitle()->isVisible());
    // At 1.8 s the change of titles has got far enough for the new one to be visible.
    for (int frame = 0; frame < 36; ++frame) step(1.0f / 60);
    EXPECT_TRUE(card->getNewTitle()->isVisible()) << "the old title squashed, the new one fading in";
}
