// The PvE result screen on the offscreen GL context with a linear
// experience script (level L starts at 100 x (L - 1), 100 to the next):
// rows of the spoils table, score and gold, the general view and the
// statistics swapped by touch, the stars by rounds, the count-up through
// levels in 1 s, the pop-up 0.2 s after, and quit ignored while it runs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/fight/screen/FightEndTestSupport.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "engine/sprites/ProgressTimer.h"
#include "fight/screen/FightLevelUpLayer.h"
#include "fight/screen/FightPVEResult.h"
#include "fight/screen/FightPVPResult.h"
#include "fight/screen/FightScreenPresenter.h"
#include "json/reader.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "ui/qkTableView.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::CFightPVEResult;

class PveResultTest : public fightend::FightEndTest {
protected:
    std::string extraTexts() const override {
        std::string out = "STR_PVE_RESULT_GET_RES=Spoils\nSTR_STAGE_COMPLETE_PREFIX=Done: \nSTR_FIGHT_ASSESS=Score\n";
        for (int c = 1; c <= 2; ++c)
            for (int r = 1; r <= 4; ++r)
                out += "STR_FIGHT_STATISTICS_TITLE_C" + std::to_string(c) + "R" + std::to_string(r) + "=T" +
                       std::to_string(c) + std::to_string(r) + "\n";
        return out;
    }
    void SetUp() override {
        FightEndTest::SetUp();
        if (!m_context) return;
        Json::Value gifts;
        Json::Reader().parse(R"([{"pass_id": 10001, "assess": "3|5", "energy_cost": 6}])", gifts);
        game()->setPassGiftJson(gifts);
    }
    void script(const std::string& text) { ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(text, "t.js")); }
    // Level 5 with 50 of its 100, and the gain.
    CFightPVEResult* opened(int gain, int level = 5, double exp = 450) {
        mgr->SetOrgUserRecord(level, exp, 0);
        mgr->GetFightResult().exp = gain;
        CFightPVEResult* layer = CFightPVEResult::create();
        EXPECT_NE(nullptr, layer);
        if (!layer) return nullptr;
        EXPECT_TRUE(layer->MakeSureShowMe(false, false));
        step(0);
        return layer;
    }
    static float percent(CFightPVEResult* layer) { return layer->GetExpBar()->getPercentage(); }
    kelvo::CFightLevelUpLayer* levelUp() { return find<kelvo::CFightLevelUpLayer>(m_host); }
};

// The table's rows: a material of amount 3 fills three cells after the new
// card; the flash of the new card starts with its row.
TEST_F(PveResultTest, SpoilRowsAndTotals) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::FIGHT_RESULT& result = mgr->GetFightResult();
    result.soul = 7;
    result.gold = 40;
    result.star = 2;
    result.cards = {201};
    result.materials = {{7, 3}};
    CFightPVEResult* layer = opened(0);
    EXPECT_EQ(4u, layer->numberOfCellsInTableView(layer->GetTableView()));
    EXPECT_EQ("7", textOf(layer, "FightSpoilCommon_Soul"));
    EXPECT_EQ("40", textOf(layer, "FightSpoilCommon_Gold"));
    EXPECT_EQ("2", textOf(layer, "FightSpoilCommon_Star"));
    EXPECT_EQ("Spoils", textOf(layer, "FightSpoilCommon_TitleText"));
    EXPECT_EQ("+0", textOf(layer, "FightSpoil_ExpInc"));
    EXPECT_EQ("5", textOf(layer, "FightSpoil_Lev"));
    EXPECT_FLOAT_EQ(50, percent(layer));
    // Past the items an empty cell.
    engine::TableViewCell* beyond = layer->tableCellAtIndex(layer->GetTableView(), 9);
    EXPECT_EQ(0u, beyond->getChildrenCount());
}

// New cards flash by their cell's index, 0.125 s (3 frames at 24 a second)
// apart; a card the player owned before does not flash.
TEST_F(PveResultTest, NewCardsFlashByTheirCell) {
    if (!m_context) GTEST_SKIP() << "no GL";
    mgr->GetFightResult().cards = {201, 202, 203};
    stubs::setAnswer("CGalleryMgr::IsHeroCollectedBefore", "202");
    CFightPVEResult* layer = opened(0);
    std::vector<engine::Node*> icons;
    for (unsigned int i = 0; i < 3; ++i) {
        engine::TableViewCell* cell = layer->tableCellAtIndex(layer->GetTableView(), i);
        ASSERT_EQ(1u, cell->getChildrenCount());
        icons.push_back(static_cast<engine::Node*>(cell->getChildren()->objectAtIndex(0)));
        // Held by the test's scene while it steps.
        m_host->addChild(cell);
    }
    // Owned last: cells 0 and 1 are the new cards.
    std::vector<float> firstFlash(3, -1);
    const float tick = 1.0f / 240;
    for (int i = 0; i < 240; ++i) {
        step(tick);
        for (size_t k = 0; k < icons.size(); ++k)
            if (firstFlash[k] < 0 && std::fabs(icons[k]->getScale() - 1.0f) > 1e-3f)
                firstFlash[k] = static_cast<float>(i + 1) * tick;
    }
    ASSERT_GE(firstFlash[0], 0);
    ASSERT_GE(firstFlash[1], 0);
    EXPECT_NEAR(0.125f, firstFlash[1] - firstFlash[0], 2 * tick);
    EXPECT_LT(firstFlash[2], 0) << "an owned card does not flash";
    stubs::setAnswer("CGalleryMgr::IsHeroCollectedBefore", "");
    mgr->GetFightResult().cards.clear();
}

// Score 0 moves neither label; 123 moves both 30 left; the gold shows its
// total plus the score. With a stored assessment the general view and its
// toggle; a touch on the toggle swaps to the statistics and back.
TEST_F(PveResultTest, ScoreGoldAndTheToggleByTouch) {
    if (!m_context) GTEST_SKIP() << "no GL";
    game()->saveAssess(fightend::kGateId, 2);
    mgr->GetFightResult().gold = 40;
    for (const int score : {0, 123}) {
        SCOPED_TRACE(score);
        script("formula.score = " + std::to_string(score) + ";");
        CFightPVEResult* layer = opened(0);
        EXPECT_EQ(score, layer->GetScore());
        EXPECT_EQ(std::to_string(40 + score), textOf(layer, "FightSpoilCommon_Gold"));
        EXPECT_EQ(std::to_string(score), textOf(layer, "FightResult_AssessPoints"));
        const float shift = score ? 30.0f : 0.0f;
        EXPECT_FLOAT_EQ(200 - shift, named(layer, "FightResult_Assess").at(0)->getPositionX());
        EXPECT_FLOAT_EQ(400 - shift, named(layer, "FightResult_AssessPoints").at(0)->getPositionX());
        EXPECT_EQ(1u, named(layer, "GenerallyBtn").size());
        layer->close(true);
        step(0);
    }
    CFightPVEResult* layer = opened(0);
    tap(560, 500);
    EXPECT_TRUE(layer->IsDetailsShown());
    EXPECT_EQ(0u, named(layer, "FightResult_Assess").size());
    EXPECT_EQ(1u, named(layer, "DetailsBtn").size());
    EXPECT_EQ(8u, named(layer, "FightResult_Title_Col_1").size() + named(layer, "FightResult_Value_Col_2").size());
    tap(560, 500);
    EXPECT_FALSE(layer->IsDetailsShown());
    EXPECT_EQ(1u, named(layer, "GenerallyBtn").size());
    EXPECT_EQ(0u, named(layer, "DetailsBtn").size());
    EXPECT_EQ(0u, named(layer, "FightResult_Title_Col_1").size());
}

// Without an assessment the statistics stand at once, without a toggle:
// titles from the keyed texts, values by column and row, each row 30 lower.
TEST_F(PveResultTest, StatisticsWithoutAnAssessment) {
    if (!m_context) GTEST_SKIP() << "no GL";
    for (int id = 5; id <= 12; ++id) mgr->StatisticsUpdate(id, id * 10);
    mgr->GetFightInfo(0).round = 0;
    CFightPVEResult* layer = opened(0);
    EXPECT_EQ(0u, named(layer, "GenerallyBtn").size() + named(layer, "DetailsBtn").size());
    const std::vector<engine::Node*> titles = named(layer, "FightResult_Title_Col_2");
    const std::vector<engine::Node*> values = named(layer, "FightResult_Value_Col_2");
    ASSERT_EQ(4u, titles.size());
    ASSERT_EQ(4u, values.size());
    const char* wantTitles[] = {"T21", "T22", "T23", "T24"};
    const std::string wantValues[] = {"1", "120", "90", std::to_string(mgr->GetAveFirstScrClean()) + "%"};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(wantTitles[r], std::string(dynamic_cast<qk::qkTextLabel*>(titles[r])->getString()));
        EXPECT_EQ(wantValues[r], std::string(dynamic_cast<qk::qkTextLabel*>(values[r])->getString()));
        EXPECT_FLOAT_EQ(600 - 30.0f * r, titles[r]->getPositionY());
    }
    EXPECT_EQ("50",
              std::string(dynamic_cast<qk::qkTextLabel*>(named(layer, "FightResult_Value_Col_1").at(0))->getString()));
}

// Stars by the own rounds against "3|5"; a first number of 0, a text
// without two parts or no rounds give none.
TEST_F(PveResultTest, StarsByRounds) {
    if (!m_context) GTEST_SKIP() << "no GL";
    CFightPVEResult* layer = opened(0);
    const struct {
        const char* assess;
        int rounds, stars;
    } rows[] = {{"3|5", 3, 3}, {"3|5", 4, 2}, {"3|5", 5, 2}, {"3|5", 6, 1}, {"0|5", 2, 0}, {"3", 2, 0}, {"3|5", 0, 0}};
    for (const auto& r : rows) {
        Json::Value gifts;
        Json::Reader().parse(std::string(R"([{"pass_id": 10001, "assess": ")") + r.assess + "\"}]", gifts);
        game()->setPassGiftJson(gifts);
        mgr->GetFightInfo(0).round = r.rounds;
        EXPECT_EQ(r.stars, layer->getAssess()) << r.assess << " in " << r.rounds;
    }
}

// Two stars 0.25 s apart after 0.7 s, then the count-up; quit does nothing
// while the bar runs, and ends the fight once it stands.
TEST_F(PveResultTest, StarsThenCountUpAndQuitOnlyAfter) {
    if (!m_context) GTEST_SKIP() << "no GL";
    game()->saveAssess(fightend::kGateId, 1);
    mgr->GetFightInfo(0).round = 4;
    CFightPVEResult* layer = opened(30);
    layer->OnMoveEnded();
    EXPECT_EQ(1u, named(layer, "ResultAssessL").size());
    run(0.68f);
    EXPECT_EQ(0u, named(layer, "ResultAssessEftL").size());
    run(0.05f);
    EXPECT_EQ(1u, named(layer, "ResultAssessEftL").size());
    EXPECT_EQ(0u, named(layer, "ResultAssessEftM").size());
    run(0.25f);
    EXPECT_EQ(1u, named(layer, "ResultAssessEftM").size());
    run(0.3f);
    EXPECT_EQ(0u, named(layer, "ResultAssessEftR").size());
    EXPECT_GT(layer->GetExpBar()->numberOfRunningActions(), 0u);
    layer->OnBtnQuit(nullptr);
    EXPECT_EQ(fightend::kGateId, mgr->GetGateFootPrint());
    run(1.05f);
    EXPECT_FLOAT_EQ(80, percent(layer));
    EXPECT_EQ("80/100", textOf(layer, "FightSpoil_Exp"));
    EXPECT_TRUE(named(layer, "FightSpoil_Exp").at(0)->isVisible());
    EXPECT_EQ(nullptr, levelUp());
    navtest::StandIns<17> world;
    layer->OnBtnQuit(nullptr);
    EXPECT_EQ(-1, mgr->GetGateFootPrint());
}

// The count-up by gain from level 5 at 50 %: the bar's percent and the
// level label at points of the one second, the final text, and the pop-up
// with the final level 0.2 s after the bar stops.
TEST_F(PveResultTest, CountUpThroughLevels) {
    if (!m_context) GTEST_SKIP() << "no GL";
    const struct {
        const char* name;
        int gain;
        float at;  // a moment of the count-up
        float percentAt;
        int levelAt;
        float percentEnd;
        int levelEnd;
        const char* text;
    } rows[] = {
        {"within", 30, 0.5f, 65, 5, 80, 5, "80/100"},
        {"one", 100, 0.5f, 100, 5, 50, 6, "50/100"},
        {"two", 220, 0.5f, 45, 6, 70, 7, "70/100"},
        {"boundary", 150, 0.34f, 100, 5, 0, 7, "0/100"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        CFightPVEResult* layer = opened(r.gain);
        layer->OnMoveEnded();
        run(0.7f);
        step(0);
        run(r.at);
        EXPECT_NEAR(r.percentAt, percent(layer), 5.0f);
        EXPECT_EQ(r.levelAt, layer->GetShownLevel());
        // The end: the experience text shows; the pop-up follows 0.2 s later
        // (each stretch starts a frame late, so both are found by frame).
        engine::Node* text = named(layer, "FightSpoil_Exp").at(0);
        int frames = 0, shownAt = -1, popAt = -1;
        for (; frames < 120 && popAt < 0; ++frames) {
            step(1.0f / 60);
            if (shownAt < 0 && text->isVisible()) shownAt = frames;
            if (levelUp()) popAt = frames;
            if (shownAt >= 0 && r.levelEnd == 5 && frames > shownAt + 30) break;
        }
        ASSERT_GE(shownAt, 0);
        EXPECT_LE(shownAt, static_cast<int>((1.0f - r.at) * 60) + 6);
        EXPECT_EQ(r.levelEnd, layer->GetShownLevel());
        EXPECT_EQ(std::to_string(r.levelEnd), textOf(layer, "FightSpoil_Lev"));
        EXPECT_NEAR(r.percentEnd, percent(layer), 0.01f);
        EXPECT_EQ(r.text, textOf(layer, "FightSpoil_Exp"));
        if (r.levelEnd > 5) {
            EXPECT_NEAR(12, popAt - shownAt, 1);
            ASSERT_NE(nullptr, levelUp());
            EXPECT_EQ(1u, named(levelUp(), "Fight_LevelUp_Lev").size());
            levelUp()->closeLayer();
        } else {
            EXPECT_EQ(-1, popAt);
        }
        step(0);
        layer->close(true);
        step(0);
    }
}

// A script whose experience formulas fail gives 0 for both: the level
// search ends at once, the bar is full and the count-up still ends.
TEST_F(PveResultTest, FailingFormulasEndTheCountUp) {
    if (!m_context) GTEST_SKIP() << "no GL";
    script(
        "formula.playerUpgradeWholeExp = function () { throw 1; };"
        "formula.playerUpgradeRequireExp = function () { throw 1; };");
    EXPECT_EQ(5, CFightPVEResult::LevelReached(5, 1e9));
    CFightPVEResult* layer = opened(500);
    EXPECT_FLOAT_EQ(100, percent(layer));
    layer->OnMoveEnded();
    run(2.0f);
    EXPECT_EQ(5, layer->GetShownLevel());
    EXPECT_EQ(0u, layer->GetExpBar()->numberOfRunningActions());
    EXPECT_EQ("950/0", textOf(layer, "FightSpoil_Exp"));
}

// A record that stands on a level's boundary with nothing gained: the
// count-up has 0 percent to run, each stretch takes 0 s, and the level it
// reaches still counts, pop-up included; no NaN reaches the bar.
TEST_F(PveResultTest, NothingToCountStillCountsTheLevel) {
    if (!m_context) GTEST_SKIP() << "no GL";
    CFightPVEResult* layer = opened(0, 5, 500);
    layer->OnMoveEnded();
    run(0.7f);
    for (int i = 0; i < 10; ++i) step(1.0f / 60);
    EXPECT_EQ(6, layer->GetShownLevel());
    EXPECT_EQ("6", textOf(layer, "FightSpoil_Lev"));
    EXPECT_EQ("0/100", textOf(layer, "FightSpoil_Exp"));
    const float shown = percent(layer);
    EXPECT_TRUE(shown == shown) << "not NaN";
    EXPECT_FLOAT_EQ(0, shown);
    run(0.3f);
    ASSERT_NE(nullptr, levelUp());
    levelUp()->closeLayer();
    step(0);
}

// The win on screen: the result screen waits 1 s unseen 300 above, drops
// in with a bounce that ends 10 above its place, then starts its stars; a
// second win event shows no second screen, nor a second PvP result.
TEST_F(PveResultTest, TheWinDropsTheScreenInOnce) {
    if (!m_context) GTEST_SKIP() << "no GL";
    kelvo::FightScreenPresenter presenter(nullptr);
    testsupport::LogRecorder log;
    presenter.OnPVEWin();
    EXPECT_FALSE(log.contains("a second win event"));
    presenter.OnPVEWin();
    EXPECT_EQ(1, fightend::count(log, "a second win event"));
    step(0);
    const std::vector<CFightPVEResult*> screens = allOf<CFightPVEResult>(director()->getRunningScene());
    ASSERT_EQ(1u, screens.size());
    CFightPVEResult* screen = screens[0];
    EXPECT_EQ(1u, named(director()->getRunningScene(), "Fight_Victory").size());
    run(0.98f);
    EXPECT_EQ(0, screen->getOpacity());
    EXPECT_FLOAT_EQ(300, screen->getPositionY());
    EXPECT_EQ(0u, named(screen, "FightResult_Title").size());
    run(0.3f);
    EXPECT_EQ(255, screen->getOpacity());
    EXPECT_FLOAT_EQ(10, screen->getPositionY());
    EXPECT_EQ(1u, named(screen, "FightResult_Title").size());

    log.clear();
    presenter.ShowPVPResult(true);
    presenter.ShowPVPResult(false);
    EXPECT_EQ(1, fightend::count(log, "a second PvP result"));
    step(0);
    const std::vector<kelvo::CFightPVPResult*> pvp = allOf<kelvo::CFightPVPResult>(director()->getRunningScene());
    for (kelvo::CFightPVPResult* layer : pvp) EXPECT_TRUE(layer->isWinner());
    EXPECT_EQ(1u, pvp.size());
}

}  // namespace
