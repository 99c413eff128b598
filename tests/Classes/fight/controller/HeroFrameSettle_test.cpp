// The elimination settlement by hand-computed tables: each vanished group
// into the heroes' accumulators, then the round's damage, lifesteal, energy
// and heal, on a real board or after a skill clear.
#include <gtest/gtest.h>

#include "Classes/fight/GuideTestSupport.h"

#include "Classes/shell/ui/BoxTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/fight/HeroFrameSettleSupport.h"
#include "engine/base/Geometry.h"

namespace {

using kelvo::ELIMINATE_INFO;

class SettleTest : public settletest::SettleFixture {
protected:
    // Two red runs side by side in the top row, the rest quiet; the refill
    // brings the quiet row back.
    void dealTwoRedRuns() {
        setKinds(fighttest::withCells(fighttest::quietBoard(), {{0, 0}, {0, 1}, {0, 2}, {0, 4}, {0, 5}, {0, 6}}, '1'));
        mgr->SetRandomList({0, 1, 2, 4, 0, 1}, 0);
        board->SetMovingSteps(0);
    }
    // The index of the first trace text holding the piece (fails the test
    // when none does).
    size_t traceAt(const std::string& piece) {
        for (size_t i = 0; i < traces.size(); ++i)
            if (traces[i].find(piece) != std::string::npos) return i;
        ADD_FAILURE() << "no trace " << piece;
        return traces.size();
    }
    size_t journalAt(const std::string& line) {
        const std::vector<std::string> lines = stubs::journal();
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == line) return i;
        ADD_FAILURE() << "no journal line " << line;
        return lines.size();
    }
    bool settled() const { return traceText().find("各英雄最终伤害和") != std::string::npos; }
    void zeroAccumulators() {
        for (int slot = 1; slot <= 4; ++slot) {
            hero(slot).attackTotal = 0;
            hero(slot).energyTotal = 0;
            hero(slot).healTotal = 0;
        }
    }
};

TEST(SettleKinds, FitAndDescription) {
    const struct {
        int kind;
        int fitsElement;  // 0 none
        const char* desc;
    } cases[] = {{0, 1, "攻击"}, {1, 2, "攻击"}, {2, 3, "攻击"}, {3, 0, "能量"},
                 {4, 0, "生命"}, {5, 0, ""},     {-1, 0, ""}};
    for (const auto& c : cases) {
        for (int element = 0; element <= 4; ++element)
            EXPECT_EQ(element != 0 && element == c.fitsElement, kelvo::IsFitKind(element, c.kind))
                << c.kind << " " << element;
        EXPECT_STREQ(c.desc, kelvo::GetEffectDesc(c.kind)) << c.kind;
    }
}

// One group into the accumulators. The team: slot 1 red (attack 95, hp regen
// 33, energy regen 6), slot 2 green (attack 50, hp regen 0, energy regen 4),
// slot 3 a card not in use, slot 4 red in use but behind slot 3, so never
// reached. Side-wide: hp regen percent 0.5 and bonus 2, energy regen percent
// 0.5 and bonus 1. The forecast: one group, on the first screen. "Drop" is
// 0.5, so a group after the first screen halves.
TEST_F(SettleTest, GroupValues) {
    useCoefficients(R"({"FightArg_PVE":{"Drop":"0.5"}})");
    addHero(1, 1, 95);
    addHero(2, 2, 50);
    addHero(3, 1, 95, false);
    addHero(4, 1, 95);
    fighttest::setFightValue(0, 4, 1, 1, 33);
    fighttest::setFightValue(0, 4, 2, 0, 0.5f);
    fighttest::setFightValue(0, 4, 3, 0, 2);
    fighttest::setFightValue(0, 5, 1, 1, 6);
    fighttest::setFightValue(0, 5, 1, 2, 4);
    fighttest::setFightValue(0, 5, 2, 0, 0.5f);
    fighttest::setFightValue(0, 5, 3, 0, 1);
    setKinds(fighttest::withCells(fighttest::quietBoard(), {{0, 0}, {0, 1}, {0, 2}}, '1'));
    mgr->Predict();
    ASSERT_EQ(1u, mgr->GetPredictInfo().steps.size());
    ASSERT_EQ(1, mgr->GetPredictInfo().firstScreenGroups);

    const struct {
        int kind, count, bonus, combo;
        float attack1, heal1, energy1, attack2, heal2, energy2;
    } cases[] = {
        // red 3: ceil(95 / 10) = 10, x (0 + 1) + 0 = 10; x ((3 - 3) x 0.7 + 1.0) = 10;
        // x (1 + 0 x 0.3) x 4.0 (fits) = 40.0. Slot 2: ceil(5) = 5 x 1 x 1.0 (not fit) = 5.
        {0, 3, 0, 1, 40.0f, 0, 0, 5.0f, 0, 0},
        // red 5 with 2 bonus: 10 x (2 x 0.7 + 1.0 = 2.4) x (1 + 2 x 0.3 = 1.6) x 4.0 = 153.6;
        // slot 2: 5 x 2.4 x 1.6 x 1.0 = 19.2.
        {0, 5, 2, 1, 153.6f, 0, 0, 19.2f, 0, 0},
        // green 3: slot 1 does not fit: 10 x 1.0 = 10; slot 2 fits: 5 x 4.0 = 20.
        {1, 3, 0, 1, 10.0f, 0, 0, 20.0f, 0, 0},
        // red 3 after the first screen (combo 2 > 1 group): 40 x 0.5 = 20; 5 x 0.5 = 2.5.
        {0, 3, 0, 2, 20.0f, 0, 0, 2.5f, 0, 0},
        // pink 3: ceil(3.3) = 4, x (0.5 + 1) + 2 = 8, x 1.0 x 1.0 (fits none) = 8;
        // slot 2: ceil(0) = 0 x 1.5 + 2 = 2.
        {4, 3, 0, 1, 0, 8.0f, 0, 0, 2.0f, 0},
        // yellow 4: 6 x (1 + 0.5) + 1 = 10, no division; x ((4 - 3) x 0.7 + 1.0 = 1.7) = 17;
        // slot 2: 4 x 1.5 + 1 = 7 x 1.7 = 11.9.
        {3, 4, 0, 1, 0, 0, 17.0f, 0, 0, 11.9f},
        // an empty piece's group: nothing for anyone.
        {5, 3, 0, 1, 0, 0, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " count " << c.count << " combo " << c.combo);
        zeroAccumulators();
        mgr->StatisticsClear();
        shown.lines.clear();
        ELIMINATE_INFO info;
        info.kind = c.kind;
        info.count = c.count;
        info.bonus = c.bonus;
        controller->GetGroupResults()[c.combo] = info;
        controller->DisplaySingleGroupEffect(c.combo);
        EXPECT_FLOAT_EQ(c.attack1, hero(1).attackTotal);
        EXPECT_FLOAT_EQ(c.heal1, hero(1).healTotal);
        EXPECT_FLOAT_EQ(c.energy1, hero(1).energyTotal);
        EXPECT_FLOAT_EQ(c.attack2, hero(2).attackTotal);
        EXPECT_FLOAT_EQ(c.heal2, hero(2).healTotal);
        EXPECT_FLOAT_EQ(c.energy2, hero(2).energyTotal);
        for (int slot : {3, 4}) {
            EXPECT_EQ(0.0f, hero(slot).attackTotal);
            EXPECT_EQ(0.0f, hero(slot).healTotal);
            EXPECT_EQ(0.0f, hero(slot).energyTotal);
        }
        EXPECT_EQ(c.count, mgr->StatisticsGet(12));
        EXPECT_EQ(c.combo == 1 ? c.count : 0, mgr->StatisticsGet(11));
        // The running attack total over each attacking hero, big when it fits.
        const std::vector<std::string> values = shown.with("value ");
        if (c.kind >= 0 && c.kind <= 2) {
            char one[96], two[96];
            std::snprintf(one, sizeof one, "value Fight_HeroDamageValue 1 %.4f 1 %d", c.attack1, c.kind == 0);
            std::snprintf(two, sizeof two, "value Fight_HeroDamageValue 2 %.4f 1 %d", c.attack2, c.kind == 1);
            EXPECT_EQ((std::vector<std::string>{one, two}), values);
        } else {
            EXPECT_TRUE(values.empty()) << values.front();
        }
    }
    // A combo without a record shows and counts nothing.
    mgr->StatisticsClear();
    zeroAccumulators();
    controller->GetGroupResults().clear();
    controller->DisplaySingleGroupEffect(1);
    EXPECT_EQ(0, mgr->StatisticsGet(12));
    EXPECT_EQ(0.0f, hero(1).attackTotal);
}

// value x (1 + bonus x "Bouns") x "SameColor" or "DiffColor", per set.
TEST_F(SettleTest, BonusAndColourFactor) {
    useCoefficients(R"({"FightArg_PVE":{"Bouns":"0.5","SameColor":"3","DiffColor":"-2"}})");
    EXPECT_DOUBLE_EQ(10.0 * 2.0 * 3.0, controller->CalcValueWithBounsKindAddition(10, 2, true, 0));
    // A negative coefficient passes unchanged: 10 x 1.5 x -2 = -30.
    EXPECT_DOUBLE_EQ(-30.0, controller->CalcValueWithBounsKindAddition(10, 1, false, 2));
}

// The whole settlement on the board: two red runs of three in the first
// screen give chain 2 and 6 first-screen pieces, so c = 2 and fs = 6 / 42.
// Slot 1 (red, attack 95) gets 40 + 40 = 80, slot 2 (green, attack 50)
// 5 + 5 = 10 from the groups.
TEST_F(SettleTest, RoundSettlementOnTheBoard) {
    addHero(1, 1, 95);
    addHero(2, 2, 50);
    dealTwoRedRuns();
    board->settlementStage();
    ASSERT_TRUE(runUntil([this] { return settled(); }, 3.0f));
    EXPECT_EQ(2, board->getChain());
    EXPECT_EQ(6, board->GetFirstScrEliminateCount());
    EXPECT_EQ(6, mgr->StatisticsGet(12));
    EXPECT_EQ(6, mgr->StatisticsGet(11));
    EXPECT_EQ(2, mgr->StatisticsGet(4));
    // Shown before the combo step: 80 x (6/42 + 1.0) = 91.4286; 10 x 8/7 = 11.4286.
    const std::vector<std::string> values = shown.with("value ");
    ASSERT_GE(values.size(), 2u);
    EXPECT_EQ("value Fight_HeroDamageValue 1 91.4286 0 0", values[values.size() - 2]);
    EXPECT_EQ("value Fight_HeroDamageValue 2 11.4286 0 0", values.back());
    // Combo: 80 x ((2 - 1) x 0.1 + 1.0) = 88, 10 x 1.1 = 11. First screen:
    // 88 x 8/7 = 100.5714 - 10 = 90.5714; 11 x 8/7 = 12.5714 - 10 = 2.5714.
    // Total 93.1429; the enemy goes from 1000 to 906.8571.
    const std::string trace = traceText();
    EXPECT_NE(std::string::npos, trace.find("\n玩家回合0 敌方回合0 回合结束结算 连击数2 首屏消除加成值0.14\n"));
    EXPECT_NE(std::string::npos, trace.find("  消除块累积攻击力（含加成块）:   80.00   10.00 空 空"));
    EXPECT_NE(std::string::npos, trace.find("\n  计算连击加成后:               88.00   11.00"));
    EXPECT_NE(std::string::npos, trace.find("  各英雄最终伤害:               90.57    2.57"));
    EXPECT_NE(std::string::npos, trace.find("\n  各英雄最终伤害和:  93.14  \n"));
    EXPECT_NEAR(906.857143f, plain(1, 1, 0), 1e-3);
    EXPECT_EQ(1, shown.with("mask 1").size());
    // The first-screen labels pop once, with the last group.
    EXPECT_EQ(1u, shown.with("pop").size());
    // Counters up, accumulators spent.
    for (int slot = 1; slot <= 4; ++slot) {
        EXPECT_EQ(1, hero(slot).settleCount);
        EXPECT_EQ(0.0f, hero(slot).attackTotal);
        EXPECT_EQ(0.0f, hero(slot).healTotal);
        EXPECT_EQ(0.0f, hero(slot).energyTotal);
    }
    // No bar has shown the enemy's hp yet, so no strike plays (t = 0): the
    // enemy's turn comes 0 + 0 + 1.0 s later; with no monster it waits the
    // minimum 0.3 s and the next round uncovers the board.
    EXPECT_TRUE(shown.with("mask 0").empty());
    // Each wait-then-call may start a frame late: a few frames of slack.
    run(1.25f);
    EXPECT_TRUE(shown.with("mask 0").empty());
    run(0.2f);
    EXPECT_EQ(1u, shown.with("mask 0").size());
}

// The scene's minimums block the damage, never the energy or the heal: each
// row sets them against c = 2 and 6 first-screen pieces. Energy 10 and heal 7
// are put on slot 1 once the groups are settled: energy 10 x 1.1 = 11 x 8/7
// = 12.5714; heal 7 x 1.1 = 7.7 x 8/7 = 8.8, so the own hp goes 500 to 508.8
// (shown as +9).
struct Minimums {
    int minCombo, minFirstScreen;
    bool blocked;
    float enemyHp;
};

class SceneMinimums : public SettleTest, public ::testing::WithParamInterface<Minimums> {};

TEST_P(SceneMinimums, BlockTheDamageOnly) {
    const Minimums& c = GetParam();
    addHero(1, 1, 95);
    addHero(2, 2, 50);
    mgr->GetSceneInfo().minCombo = c.minCombo;
    mgr->GetSceneInfo().minFirstScreen = c.minFirstScreen;
    dealTwoRedRuns();
    board->settlementStage();
    ASSERT_TRUE(runUntil([this] { return hero(1).attackTotal == 80.0f; }, 3.0f));
    hero(1).energyTotal = 10;
    hero(1).healTotal = 7;
    ASSERT_TRUE(runUntil([this] { return settled(); }, 3.0f));
    EXPECT_NEAR(c.enemyHp, plain(1, 1, 0), 1e-3);
    EXPECT_NEAR(12.571428f, plain(0, 2, 1), 1e-4);
    EXPECT_NEAR(508.8f, plain(0, 1, 0), 1e-4);
    EXPECT_EQ(std::vector<std::string>{"hp 9 0"}, shown.with("hp "));
    ASSERT_FALSE(controller->GetPlayerHpBuffer().empty());
    EXPECT_NEAR(508.8f, controller->GetPlayerHpBuffer().back(), 1e-4);
    // Blocked: no hit queues, the shield at once, the enemy's turn after
    // 1.0 s (its round 0.3 s later uncovers the board).
    EXPECT_EQ(c.blocked, controller->GetHitQueue().empty());
    run(0.05f);
    EXPECT_EQ(c.blocked ? 1u : 0u, shown.with("shield").size());
    run(1.2f);
    EXPECT_TRUE(shown.with("mask 0").empty());
    run(0.2f);
    EXPECT_EQ(1u, shown.with("mask 0").size());
}

INSTANTIATE_TEST_SUITE_P(Rows, SceneMinimums,
                         ::testing::Values(Minimums{3, 0, true, 1000.0f},         // 2 < 3
                                           Minimums{0, 7, true, 1000.0f},         // 6 < 7
                                           Minimums{2, 6, false, 906.857143f}));  // as above

// After a skill clear (the board not settling): combo 1, first-screen bonus
// 0, never blocked, every hit on the enemy and no turn for it. Slot 3 holds
// a card not in use. Rows give the accumulators as the clear left them.
TEST_F(SettleTest, SkillClearRounds) {
    addHero(1, 1, 95);
    addHero(2, 2, 50);
    addHero(3, 1, 95, false);
    addHero(4, 3, 70);
    fighttest::setFightValue(0, 8, 1, 1, 30);  // slot 1 holds at most 30 energy
    mgr->GetSceneInfo().minCombo = 5;          // ignored after a clear
    const struct {
        const char* what;
        float attack[5], energy[5], heal[5];
        float lifesteal;
        int actMode, steps;
        float enemyHp, ownHp, energy1, energy2;
        int points;  // -1 none reported
    } cases[] = {
        // 0.5 - 10 is raised to 1.0; 0 stays 0; -5 is not a positive hit and
        // passes unchanged; slot 3 is not in use. Total 1 + 0 - 5 = -4: no damage.
        {"floors", {0, 0.5f, 0, 40, -5}, {}, {}, 0, 0, 5, 1000, 500, 0, 0, -1},
        // 40 - 10 = 30 and 0.5 -> 1.0: 31.
        {"two hits", {0, 40, 0.5f}, {}, {}, 0, 0, 5, 969, 500, 0, 0, -1},
        // 30 x lifesteal 0.1 = 3.0 back to the own side: 503.
        {"lifesteal", {0, 40}, {}, {}, 0.1f, 0, 5, 970, 503, 0, 0, -1},
        // 50 energy for slot 1 stops at its maximum 30; slot 2 takes its 20.
        {"energy", {}, {0, 50, 20}, {}, 0, 0, 5, 1000, 500, 30, 20, -1},
        // Heal of all four slots, in use or not: 10 + 5 = 15, given through ChangesHp.
        {"heal", {}, {}, {0, 10, 0, 5}, 0, 0, 5, 1000, 515, 0, 0, -1},
        // Endless trial, group 0, 3 steps left: total 1244.5 - 10 = 1234.5;
        // int(1234.5 x 1 x 1.003) = 1238, / 100 = 12, x 10 = 120.
        {"trial", {0, 1244.5f}, {}, {}, 0, 1, 3, 3765.5f, 500, 0, 0, 120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fighttest::setFightValue(1, 1, 1, 0, c.actMode == 1 ? 5000 : 1000);
        fighttest::setFightValue(1, 6, 1, 0, 5000);
        fighttest::setFightValue(0, 1, 1, 0, 500);
        fighttest::setFightValue(0, 11, 1, 0, c.lifesteal);
        for (int slot = 1; slot <= 4; ++slot) {
            fighttest::setFightValue(0, 2, 1, slot, 0);
            hero(slot).attackTotal = c.attack[slot];
            hero(slot).energyTotal = c.energy[slot];
            hero(slot).healTotal = c.heal[slot];
            hero(slot).settleCount = 0;
        }
        mgr->SetActMode(c.actMode);
        board->SetMovingSteps(c.steps);
        stubs::resetJournal();
        shown.lines.clear();
        controller->settlementHandle();
        EXPECT_NEAR(c.enemyHp, plain(1, 1, 0), 1e-3);
        EXPECT_NEAR(c.ownHp, plain(0, 1, 0), 1e-4);
        EXPECT_FLOAT_EQ(c.energy1, plain(0, 2, 1));
        EXPECT_FLOAT_EQ(c.energy2, plain(0, 2, 2));
        const std::vector<std::string> points = linesOf("CustomizeChallengeMgr::pointsAccumulated");
        if (c.points < 0)
            EXPECT_TRUE(points.empty());
        else
            EXPECT_EQ(std::vector<std::string>{"CustomizeChallengeMgr::pointsAccumulated " + std::to_string(c.points)},
                      points);
        // Only the heal goes through ChangesHp with a number (lifesteal shows none).
        const bool healed = std::string(c.what) == "heal";
        EXPECT_EQ(healed ? std::vector<std::string>{"hp 15 0"} : std::vector<std::string>{}, shown.with("hp "));
        EXPECT_TRUE(shown.with("shield").empty());
        EXPECT_TRUE(controller->GetEnemyHpQueue().empty());
        EXPECT_TRUE(controller->GetHitQueue().empty());
        for (int slot = 1; slot <= 4; ++slot) {
            EXPECT_EQ(1, hero(slot).settleCount);
            EXPECT_EQ(0.0f, hero(slot).attackTotal);
            EXPECT_EQ(0.0f, hero(slot).healTotal);
        }
        // No cover, no enemy turn, no next round.
        run(2.0f);
        EXPECT_TRUE(shown.with("mask").empty());
    }
    mgr->SetActMode(0);
}

// The round's steps in their order, read from the trace and the journal:
// combo, first screen, defence and the floor, lifesteal, energy, heal, the
// trial's points, the heal applied, the damage. After a clear (c = 1,
// fs = 0): attack 110 - 10 = 100; lifesteal 100 x 0.1 = 10 (500 -> 510);
// energy 10; heal 15 (510 -> 525); points int(100 x 1 x 1.003) / 100 x 10 = 10.
TEST_F(SettleTest, StepOrderOfTheEndlessTrial) {
    addHero(1, 1, 95);
    fighttest::setFightValue(0, 11, 1, 0, 0.1f);
    fighttest::setFightValue(1, 1, 1, 0, 5000);
    fighttest::setFightValue(1, 6, 1, 0, 5000);
    hero(1).attackTotal = 110;
    hero(1).energyTotal = 10;
    hero(1).healTotal = 15;
    mgr->SetActMode(1);
    board->SetMovingSteps(3);
    stubs::resetJournal();
    controller->settlementHandle();
    mgr->SetActMode(0);
    const size_t steps[] = {
        traceAt("\n  计算连击加成后:"),
        traceAt("\n  敌方防御力10.00\n"),
        traceAt("\n  各英雄最终伤害和:  100.00  \n"),
        traceAt("(S)吸血效果 10.00\n"),
        traceAt("  本方 生命 500.00 -> 510.00"),
        traceAt(" 能量回复结算"),
        traceAt("  本方英雄1 能量 0.00 -> 10.00"),
        traceAt(" 生命回复结算"),
        traceAt("  首屏加成: 15.00\n"),
        traceAt("  本方 生命 510.00 -> 525.00"),
        traceAt("  敌方 生命 5000.00 -> 4900.00"),
    };
    for (size_t i = 1; i < sizeof steps / sizeof steps[0]; ++i) EXPECT_LT(steps[i - 1], steps[i]) << i;
    // The points are added after the heal is computed, before it is applied.
    const size_t points = journalAt("CustomizeChallengeMgr::pointsAccumulated 10");
    EXPECT_LE(traceJournalSizes[steps[8]], points);
    EXPECT_LT(points, traceJournalSizes[steps[9]]);
    EXPECT_EQ(0u, journalAt("CFightMgr::OnActionBegin"));
    EXPECT_EQ(stubs::journal().size() - 1, journalAt("CFightMgr::OnActionEnd"));
}

// In PvP the enemy's defence is its PvP defence (attribute 16) and the
// rival's recorded action learns the heal before it is applied. The record's
// "hp" from the peer is no number here: the trace reads it as 0.
TEST_F(SettleTest, StepOrderAgainstAPlayer) {
    addHero(1, 1, 95);
    mgr->SetFightMode(3);
    fighttest::setFightValue(1, 16, 1, 0, 25);
    mgr->GetEnemyLaterAction()["hp"] = "x";
    hero(1).attackTotal = 125;
    hero(1).healTotal = 15;
    stubs::resetJournal();
    controller->settlementHandle();
    mgr->SetFightMode(1);
    const size_t heal = traceAt("  首屏加成: 15.00\n");
    const size_t told = journalAt("CFightMgr::ChangePVPEnemyActionByDeltaHp 15");
    const size_t record = traceAt("  扣除受攻击累计伤害后生命变化量0 \n");
    const size_t applied = traceAt("  本方 生命 500.00 -> 515.00");
    const size_t damage = traceAt("  敌方 生命 1000.00 -> 900.00");  // 125 - 25
    EXPECT_LE(traceJournalSizes[heal], told);
    EXPECT_LT(told, traceJournalSizes[record]);
    EXPECT_LT(record, applied);
    EXPECT_LT(applied, damage);
    EXPECT_TRUE(linesOf("CustomizeChallengeMgr::pointsAccumulated").empty());
}

// A skill that kills with no moving steps left leaves the death to the next
// settlement; with steps left the enemy dies at once.
TEST_F(SettleTest, ASkillKillWaitsWithoutSteps) {
    addHero(1, 1, 95);
    for (int steps : {0, 2}) {
        SCOPED_TRACE(steps);
        fighttest::setFightValue(1, 1, 1, 0, 20);
        controller->SetEnemyDead(false);
        board->SetMovingSteps(steps);
        hero(1).attackTotal = 40;  // 40 - 10 = 30 > 20
        controller->settlementHandle();
        EXPECT_EQ(0.0f, plain(1, 1, 0));
        EXPECT_EQ(steps > 0, controller->IsEnemyDead());
        EXPECT_EQ(steps > 0, controller->IsDeathRegistered());
    }
}

// The round-over button starts the settlement, unless the guide forces a
// move or a cut scene plays.
TEST_F(SettleTest, RoundOverButton) {
    {
        guidetest::Guide guide("10001", {{"ForceMove", "3 2 4 4"}});
        controller->pressRoundOver(nullptr);
        EXPECT_TRUE(board->isPlaying());
        EXPECT_EQ(1u, boxtest::boxes("Guide_Fight_Round_Forbid").size()) << ::testing::PrintToString(boxtest::boxes());
    }
    shown.cutScene = true;
    controller->pressRoundOver(nullptr);
    EXPECT_TRUE(board->isPlaying()) << "pressed while a cut scene plays";
    EXPECT_EQ(1u, boxtest::boxes("Guide_Fight_Round_Forbid").size());
    boxtest::closeAll();
    shown.cutScene = false;
    controller->pressRoundOver(nullptr);
    EXPECT_TRUE(board->isSettling());
}

// A hero's strike sounds by its attack kind; a slot without a hero is silent.
TEST_F(SettleTest, HitSoundByAttackKind) {
    addHero(1, 1, 95);
    const struct {
        int kind;
        const char* sound;
    } cases[] = {{1, "sound SOUND_BOXING"},
                 {2, "sound SOUND_ARROW_HIT"},
                 {3, "sound SOUND_SWORD_CUT"},
                 {0, "sound SOUND_STAFF_HIT"},
                 {7, "sound SOUND_STAFF_HIT"}};
    for (const auto& c : cases) {
        shown.lines.clear();
        hero(1).attackKind = c.kind;
        hero(1).ProcessAttack();
        EXPECT_EQ(std::vector<std::string>{c.sound}, shown.lines) << c.kind;
    }
    shown.lines.clear();
    hero(2).attackKind = 1;
    hero(2).ProcessAttack();
    EXPECT_TRUE(shown.lines.empty());
}

// After a swap: the sound and the steps shown.
TEST_F(SettleTest, AfterASwap) {
    board->SetMovingSteps(7);
    controller->OnExchangeChess();
    EXPECT_EQ((std::vector<std::string>{"sound SOUND_CHESSBOARD_MOVE", "steps 7"}), shown.lines);
}

// In the act modes that refill the steps every round the panel slides down
// by "ActHideOffset" (60): 39 - 60 and 580 - 60; the endless trial keeps it.
TEST_F(SettleTest, SettleBeginMovesThePanel) {
    mgr->SetActMode(0);
    controller->OnSettleBegin();
    EXPECT_EQ(std::vector<std::string>{"panel -21 520 0.25"}, shown.with("panel"));
    EXPECT_EQ(0, controller->GetComboCount());
    shown.lines.clear();
    mgr->SetActMode(1);
    controller->OnSettleBegin();
    EXPECT_TRUE(shown.with("panel").empty());
    mgr->SetActMode(0);
}

}  // namespace
