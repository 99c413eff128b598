// The synthesis screen reached through the fragment manager's success: the
// states it leaves, what it hides, the appearance on the clock, the back key
// from the first frame, and no request.
#include <gtest/gtest.h>

#include <string>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "hero/SyntheticLayer.h"
#include "hero/UIHeroInfoLayer.h"
#include "net/data/FragmentMgr.h"
#include "net/data/HeroLib.h"
#include "stubs/StubJournal.h"

// Drives the screen the way the game reaches it. The fixture registers hero 301 and starts
// navigation at place 8, then synthesise() plays the success effect and looks the layer up in the
// running scene. One test moves the clock by hand through the card's appearance, the other presses
// back before any time has passed. The effect is given only the id, so the hero's row has to be
// registered first. Without a context SetUp stops early and each test returns at once.
FORMULA_TEST_ENVIRONMENT()

using kelvo::SyntheticLayer;
using screentest::Lines;

namespace {

class SynthesisTest : public screentest::ScreenTest {
protected:
    std::string layout() const override {
        return "[Advanced_UpgradeBtn]\nNodeType=4\nValue=button.png\nx=500\ny=100\n"
               "[AdvancedBackBtn]\nNodeType=4\nValue=button.png\nx=20\ny=900\n"
               "[Advanced_Info_BG]\nNodeType=1\nValue=button.png\nx=150\ny=300\n"
               "[Advanced_OldBodyImg]\nNodeType=1\nValue=button.png\nx=320\ny=600\n"
               "[SyntheticStar]\nNodeType=1\nValue=star.png\nx=320\ny=480\n";
    }
    std::vector<Picture> pictures() const override {
        return {{"button.png", 0xaa, 0xbb, 0xcc, 60, 40},
                {"star.png", 0x44, 0xcc, 0x88, 40, 40},
                {"hero/h301.png", 0x66, 0x33, 0x99, 120, 160}};
    }
    void SetUp() override {
        ScreenTest::SetUp();
        // Returning here ends only SetUp. gtest still runs the test body, which is why each test
        // repeats this check. A failed ASSERT below is different: a fatal failure in SetUp keeps
        // the body from running.
        if (!m_context) return;
        ASSERT_TRUE(herotest::loadFormulaScript());
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        shelltest::freshSkillTree();
        shelltest::freshCardMaterial();
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = 301;
        row->name = "Made";
        row->max_level = 20;
        row->hp_formula_id = 100;
        row->pic_hero = "hero/h301.png";
        game()->getHeroLib()->AddHeroInfo(301, row);
        navtest::start({8});
        step(0);
    }
    void TearDown() override {
        if (m_context) {
            // Cleared before the purge, so that the manager is not left pointing at a scene that
            // has been torn down.
            kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            director()->purge();
        }
        ScreenTest::TearDown();
    }
    // The success effect, then the frames the scene switch takes.
    SyntheticLayer* synthesise() {
        // The state when the gallery hears of the hero, before the switch.
        stubs::setCallHook([this](const std::string& line) {
            if (line.rfind("CGalleryMgr::OnSelectHero", 0) == 0) m_stateOnSwitch = game()->getHeroInfoState();
        });
        kelvo::CFragmentMgr::GetInstance()->PlaySyntheticEffect(301);
        // The hook captures this fixture, so it goes as soon as the effect has been played. Calls
        // made during the two frames below can then no longer overwrite the recorded state.
        stubs::setCallHook(nullptr);
        step(0);
        step(0);
        return find<SyntheticLayer>(director()->getRunningScene());
    }
    // Stays 0 if the gallery call never comes, which the test tells apart from the expected 4.
    int m_stateOnSwitch = 0;
    navtest::StandIns<8, 26> m_standIns;
};

TEST_F(SynthesisTest, TheMadeHeroAppearsAndEndsOnItsCard) {
    if (!m_context) return;
    senttest::RecordSends sends;
    SyntheticLayer* screen = synthesise();
    ASSERT_NE(nullptr, screen);
    EXPECT_EQ(4, m_stateOnSwitch);
    EXPECT_EQ(2, game()->getHeroInfoState()) << "the card view in its new-form mode";
    EXPECT_EQ(2, game()->GetDBTypeHeroDetail());
    EXPECT_EQ(301, game()->GetDetailId());
    EXPECT_EQ(301, screen->getCard().hero_id) << "the gallery's card, not the last detail card";
    EXPECT_EQ(301, screen->getTarget().id) << "its own row, not an advanced form";
    EXPECT_EQ(15, game()->getStorageState());
    for (const char* hidden : {"Advanced_UpgradeBtn", "AdvancedBackBtn"})
        for (engine::Node* node : named(screen, hidden)) EXPECT_FALSE(node->isVisible()) << hidden;
    EXPECT_FALSE(screen->getLeftFrame()->isVisible());
    EXPECT_FALSE(screen->getRightFrame()->isVisible());
    EXPECT_EQ(1u, named(screen, "SyntheticStar").size());
    ASSERT_NE(nullptr, screen->getCardView());
    // 0.2 s wait, 0.5 s appearance: the card view at 0.7 s, in place 1 s later.
    float at = 0;
    // The counter runs on through all three loops, so each limit is a time since the entry.
    // Rounding may add one more 0.05 s step, but 0.65 s is still short of the 0.7 s at which the
    // card shows.
    for (; at < 0.6f; at += 0.05f) step(0.05f);
    EXPECT_FALSE(screen->getCardView()->isVisible());
    for (; at < 0.9f; at += 0.05f) step(0.05f);
    EXPECT_TRUE(screen->getCardView()->isVisible());
    // At about 0.9 s the card is some 0.2 s into its 1 s shrink, so it must still be larger than
    // the final 0.8.
    EXPECT_GT(screen->getCardView()->getScale(), 0.8f) << "still shrinking from 1.5";
    for (; at < 2.0f; at += 0.05f) step(0.05f);
    EXPECT_FLOAT_EQ(0.8f, screen->getCardView()->getScale());
    EXPECT_FALSE(screen->getLockBtn());
    for (const char* hidden : {"Advanced_UpgradeBtn"})
        for (engine::Node* node : named(screen, hidden)) EXPECT_FALSE(node->isVisible()) << "no button at the end";
    EXPECT_EQ(Lines{}, journalOf({"send "}));
}

TEST_F(SynthesisTest, BackWorksFromTheFirstFrame) {
    if (!m_context) return;
    SyntheticLayer* screen = synthesise();
    ASSERT_NE(nullptr, screen);
    // synthesise() steps only frames of zero length, so this press comes before even the 0.2 s
    // wait has begun to run down.
    screen->keyBackClicked();
    step(0);
    step(0);
    EXPECT_EQ(1, game()->getHeroInfoState());
    EXPECT_EQ(2, game()->getStorageState());
    EXPECT_EQ(0u, navtest::where().rfind("at 26", 0)) << navtest::where();
}

}  // namespace
