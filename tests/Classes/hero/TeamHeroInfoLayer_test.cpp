// The hero card pop-up: built only for a card with a static row, the card
// view's texts in the colours of its rank, taps ignored during the 0.4 s
// pop-in, one close through the dialog stack, and the voice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "hero/TeamHeroInfoLayer.h"
#include "shell/platform/GameSound.h"
#include "device/qkSound.h"
#include "ui/qkModuleDialog.h"

// Builds the pop-up for a card that belongs to nobody in storage, shows it through the dialog
// stack and reads the result back from its labels, its scale and the stack's count. show() joins
// creation, display and one frame, and passes on null when creation is refused. The dialog stack
// and the sound state outlive a single pop-up, so tests that show several close or reset them
// between rounds, and TearDown does so again at the end.
FORMULA_TEST_ENVIRONMENT()

using kelvo::TeamHeroInfoLayer;
using screentest::Lines;

namespace {

class PopUpTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        return "[HeroInfo_str_Hp]\nNodeType=2\nValue=\nx=20\ny=100\n"
               "[HeroInfo_Img_HP_Num]\nNodeType=2\nValue=\nx=220\ny=100\n"
               "[HeroInfo_str_HeroNameDown]\nNodeType=2\nValue=\nx=20\ny=800\n"
               "[TeamHeroInfo]\nNodeType=0\n";
    }
    std::string texts() const override { return "STR_HP=HP\n"; }
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        shelltest::freshHeroLib();
        shelltest::freshSkillTree();
        qk::qkSound::setBackgroundMusicVolume(0.8f, false);
        kelvo::GameSound::Reset();
        navtest::start({17});
        step(0);
    }
    void TearDown() override {
        // Dialogs are closed before the scene is purged, and outside the context check, so the
        // shared stack is emptied in either case.
        herotest::closeDialogs();
        if (m_context) {
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        kelvo::GameSound::Reset();
        ScreenTest::TearDown();
    }
    static void addHero(int rank) {
        kelvo::HeroDB* hero = kelvo::HeroDB::create();
        hero->id = 101;
        hero->name = "Archer";
        hero->rank = rank;
        hero->hp_formula_id = 1000;
        game()->getHeroLib()->AddHeroInfo(101, hero);
    }
    // A rival's card: not in the player's storage.
    static kelvo::BagDB* rivalCard(int hero) {
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->id = 5000;
        card->hero_id = hero;
        card->level = 7;
        return card;
    }
    TeamHeroInfoLayer* show(int hero) {
        TeamHeroInfoLayer* layer = TeamHeroInfoLayer::create(rivalCard(hero));
        if (layer) layer->MakeSureShowMe(true, false);
        step(0);
        return layer;
    }
    // Reads the first node of the section. A missing node, or one that is not a text label, gives
    // "none", so it cannot be mistaken for a label whose text is empty.
    static std::string label(engine::Node* root, const char* section) {
        std::vector<engine::Node*> found = named(root, section);
        auto* text = found.empty() ? nullptr : dynamic_cast<qk::qkTextLabel*>(found.front());
        return text ? text->getString() : "none";
    }
};

}  // namespace

TEST_F(PopUpTest, NoCardOrNoRowGivesNothing) {
    if (!m_context) return;
    // With hero 101 registered the library is not empty, so the refusal of 999 below comes from
    // that id having no row.
    addHero(4);
    EXPECT_EQ(nullptr, TeamHeroInfoLayer::create(nullptr));
    EXPECT_EQ(nullptr, TeamHeroInfoLayer::create(rivalCard(999)));
    EXPECT_EQ(0u, qk::qkModuleDialog::getDialogStack()->count());
}

TEST_F(PopUpTest, TheCardInTheColoursOfItsRank) {
    if (!m_context) return;
    struct Case {
        int rank;
        const char* hp;
    };
    // Level 7: cal_hero_formula(1000, 7) = 1007.
    const Case cases[] = {{4, "{newColor:f6f4ed}1007"},
                          {5, "{newColor:ffeba4}1007"},
                          {3, "{newColor:e3c4b6}1007"},
                          {0, "{newColor:e3c4b6}1007"},
                          {6, "{newColor:e3c4b6}1007"}};
    for (const Case& c : cases) {
        // Every case registers id 101 again with another rank, so the library is emptied first and
        // the colour can come only from this case's row.
        shelltest::freshHeroLib();
        addHero(c.rank);
        TeamHeroInfoLayer* card = show(101);
        ASSERT_NE(nullptr, card) << c.rank;
        EXPECT_EQ(c.hp, label(card, "HeroInfo_Img_HP_Num")) << c.rank;
        EXPECT_EQ("{newColor:fadf80}Archer", label(card, "HeroInfo_str_HeroNameDown")) << c.rank;
        EXPECT_EQ(7, card->getCard().level) << "the given card, not the storage's";
        herotest::closeDialogs();
    }
}

TEST_F(PopUpTest, TapsWaitForThePopInAndCloseOnce) {
    if (!m_context) return;
    addHero(4);
    for (int infoState : {1, 2}) {
        game()->setHeroInfoState(infoState);
        // The round in state 1 leaves the music ducked. Without this reset the round in state 2,
        // which expects no ducking, would see what the first one left.
        kelvo::GameSound::Reset();
        TeamHeroInfoLayer* card = show(101);
        ASSERT_NE(nullptr, card);
        EXPECT_FLOAT_EQ(0.5f, card->getScale());
        step(0.3f);
        tap(320, 480);
        EXPECT_EQ(1u, qk::qkModuleDialog::getDialogStack()->count()) << "popping in: the tap is ignored";
        EXPECT_FALSE(card->isPopInFinished());
        // 0.3 + 0.15 = 0.45 s, just past the 0.4 s pop-in. The earlier tap at 0.3 s fell inside
        // it.
        step(0.15f);
        step(0);
        EXPECT_TRUE(card->isPopInFinished());
        EXPECT_FLOAT_EQ(1.0f, card->getScale());
        EXPECT_EQ(infoState != 2, kelvo::GameSound::IsDucked()) << "the voice, but not in hero-info state 2";
        // Closing gives up the dialog stack's hold on the card. This extra reference keeps it
        // alive for the second touch end and the parent check, and is given back at the end of the
        // round.
        card->retain();
        tap(320, 480);
        card->ccTouchEnded(nullptr, nullptr);  // a second end changes nothing
        step(0);
        EXPECT_EQ(0u, qk::qkModuleDialog::getDialogStack()->count());
        EXPECT_EQ(nullptr, card->getParent());
        card->release();
    }
}
