// Skill clears valued for the caster and the others by hand-computed
// tables, settled at once without the enemy's turn; and bombs in flight
// hitting the player through the skill formula.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/fight/HeroFrameSettleSupport.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "engine/script/ScriptHost.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::Chess;

class SkillClearTest : public settletest::SettleFixture {
protected:
    // The cast that names the casting slot (a board skill waiting for its anchor).
    void castFrom(int slot) {
        kelvo::SKILL_EFFECT_ARG effect;
        effect.casterSide = 0;
        effect.casterUnit = slot;
        effect.targetSide = 0;
        effect.fifth = 1101;  // clear, picked anchor
        mgr->ExcuteBoardSkill(effect);
        ASSERT_EQ(slot, mgr->GetBoardSkillEffectInfo().casterUnit);
    }
    // The pieces of the first cells after setting their kinds ('1' red ... '5' pink).
    std::vector<Chess*> piecesOf(const std::string& digits) {
        std::string board42 = fighttest::quietBoard();
        board42.replace(0, digits.size(), digits);
        setKinds(board42);
        std::vector<Chess*> pieces;
        for (size_t i = 0; i < digits.size(); ++i)
            pieces.push_back(board->getChess(static_cast<int>(i % 7), static_cast<int>(i / 7)));
        return pieces;
    }
    void clear(std::vector<Chess*>& pieces, unsigned int type) {
        kelvo::ELIMINATE_CHESS_INFO info;
        info.type = type;
        info.pieces = &pieces;
        controller->effectHandle(&info);
    }
};

// A rank-3 caster in slot 1 (rank 3 takes the third entries: "Atk" 9.8, "Cp"
// 8.0, "Hp" 7.0) with attack 200 and hp regen 30 clears 4 attack pieces
// (one bonus), 5 energy pieces and 2 heal pieces; slots 2 and 3 are in use.
TEST_F(SkillClearTest, ValuesForTheCasterAndTheOthers) {
    addHero(1, 1, 200)->heroDB.rank = 3;
    addHero(2, 2, 50);
    addHero(3, 3, 50);
    fighttest::setFightValue(0, 4, 1, 1, 30);
    castFrom(1);
    controller->GetGroupResults()[40] = kelvo::ELIMINATE_INFO();  // an older record goes
    std::vector<Chess*> pieces = piecesOf("12314444455");
    pieces[1]->AddStatus(kelvo::kChessBonus, 1);
    clear(pieces, 3);

    // 200 x 4 x 9.8 x (1 x 0.1 + 1.0) / 10 = 862.4.
    EXPECT_FLOAT_EQ(862.4f, hero(1).attackTotal);
    // 5 x (0 x 0.1 + 1.0) x 8.0 = 40 for each other hero, none for the caster.
    EXPECT_EQ(0.0f, hero(1).energyTotal);
    EXPECT_FLOAT_EQ(40.0f, hero(2).energyTotal);
    EXPECT_FLOAT_EQ(40.0f, hero(3).energyTotal);
    // 30 x 2 x 7.0 x 1.0 / 10 = 42, on the caster only.
    EXPECT_FLOAT_EQ(42.0f, hero(1).healTotal);
    EXPECT_EQ(0.0f, hero(2).attackTotal);
    EXPECT_EQ(0.0f, hero(2).healTotal);
    // One record per piece under 1 to 11, count 1, the bonus of its piece.
    const auto& records = controller->GetGroupResults();
    ASSERT_EQ(11u, records.size());
    const int kinds[] = {0, 1, 2, 0, 3, 3, 3, 3, 3, 4, 4};
    int key = 1;
    for (const auto& record : records) {
        EXPECT_EQ(key, record.first);
        EXPECT_EQ(kinds[key - 1], record.second.kind);
        EXPECT_EQ(1, record.second.count);
        EXPECT_EQ(key == 2 ? 1 : 0, record.second.bonus);
        ++key;
    }
    const std::string trace = traceText();
    EXPECT_NE(std::string::npos, trace.find("\n1号位 3阶英雄，技能消除共11个点\n"));
    EXPECT_NE(std::string::npos, trace.find(" 消除攻击宝珠 4个, 其中加成宝珠 1 个 卡牌攻击力 200.00 系数 9.80\n"));
    EXPECT_NE(std::string::npos, trace.find("  效果: 攻击  862.40(+ 862.40)\n"));

    // Settled at once: combo 1, first screen 0, the scene's minimum ignored.
    // 862.4 - 10 = 852.4 off the enemy (1000 -> 147.6); 40 energy each to
    // slots 2 and 3; the heal 42 (500 -> 542); no enemy turn.
    mgr->GetSceneInfo().minCombo = 3;
    board->setState(kelvo::kGameSkillEffect);
    controller->settlementHandle();
    EXPECT_NEAR(147.6f, plain(1, 1, 0), 1e-3);
    EXPECT_EQ(0.0f, plain(0, 2, 1));
    EXPECT_FLOAT_EQ(40.0f, plain(0, 2, 2));
    EXPECT_FLOAT_EQ(40.0f, plain(0, 2, 3));
    EXPECT_FLOAT_EQ(542.0f, plain(0, 1, 0));
    EXPECT_NE(std::string::npos,
              traceText().find("技能消除结算(位于玩家回合0 敌方回合 0) 连击数无效(0) 首屏消除加成值无效(0.00)"));
    // No enemy turn: the board stays as it is, no next round uncovers it.
    run(3.0f);
    EXPECT_TRUE(shown.with("mask").empty());
    EXPECT_TRUE(shown.with("shield").empty());
}

// The rank lists by the caster's rank, kept within 1 to 5: attack 100 and
// one attack piece give 100 x 1 x "Atk"[r] x 1.0 / 10.
TEST_F(SkillClearTest, RankChoosesTheCoefficient) {
    const struct {
        int rank;
        float attack;
    } cases[] = {{0, 70.0f}, {1, 70.0f}, {2, 102.0f}, {5, 96.0f}, {7, 96.0f}};
    kelvo::BagDB* caster = addHero(1, 1, 100);
    castFrom(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        caster->heroDB.rank = c.rank;
        hero(1).attackTotal = 0;
        std::vector<Chess*> pieces = piecesOf("1");
        clear(pieces, 3);
        EXPECT_FLOAT_EQ(c.attack, hero(1).attackTotal);
    }
}

// Without the effect bit the pieces are stored (they fly and count) but
// give nothing; a caster slot outside 1 to 4 values nothing at all.
TEST_F(SkillClearTest, WithoutTheEffectBit) {
    addHero(1, 1, 200)->heroDB.rank = 3;
    addHero(2, 2, 50);
    castFrom(1);
    std::vector<Chess*> pieces = piecesOf("1455");
    pieces[0]->AddStatus(kelvo::kChessActReward, 3);
    pieces[0]->AddStatus(kelvo::kChessBomb, 7001);
    clear(pieces, 2);
    EXPECT_EQ(0.0f, hero(1).attackTotal);
    EXPECT_EQ(0.0f, hero(2).energyTotal);
    EXPECT_EQ(0.0f, hero(1).healTotal);
    ASSERT_EQ(4u, controller->GetGroupResults().size());
    // A piece with both statuses gives two entries, the reward first.
    const kelvo::ELIMINATE_INFO& first = controller->GetGroupResults()[1];
    ASSERT_EQ(2u, first.statuses.size());
    EXPECT_EQ(4, first.statuses[0].status);
    EXPECT_EQ(3, first.statuses[0].value);
    EXPECT_EQ(5, first.statuses[1].status);
    EXPECT_EQ(7001, first.statuses[1].value);
    EXPECT_NE(std::string::npos, traceText().find(" 本技能不获得宝石效果\n"));

    // Shown on the group event while the board is not settling: the records'
    // pieces count as eliminated and fly in key order; the bomb enters the
    // fly-bomb list, the reward's 3 steps land 0.5 s later.
    mgr->StatisticsClear();
    stubs::resetJournal();
    board->SetMovingSteps(2);
    mgr->NotifyObserver(18, 0);
    EXPECT_EQ(4, mgr->StatisticsGet(12));
    EXPECT_EQ((std::vector<std::string>{"fly 0 1 2", "fly 3 1 0", "fly 4 1 0", "fly 4 1 0"}), shown.with("fly "));
    ASSERT_EQ(1u, controller->GetFlyBombs().size());
    EXPECT_EQ(7001, controller->GetFlyBombs()[0].value);
    run(0.55f);
    EXPECT_EQ(5, static_cast<int>(board->getMovingSteps()));
    controller->GetFlyBombs().clear();

    castFrom(0);
    hero(1).attackTotal = 0;
    std::vector<Chess*> more = piecesOf("111");
    clear(more, 3);
    EXPECT_TRUE(controller->GetGroupResults().empty());
    EXPECT_EQ(0.0f, hero(1).attackTotal);
}

// Two bombs in flight hit the player through the skill formula (the bomb's
// value is the formula id, base 0): -30 and -12.5 take 500 to 457.5 after
// the 0.5 s flight; the list ends empty. The shield waits for the bombs'
// 0.6 s and the enemy's turn 1.0 s more (its round 0.3 s later uncovers the
// board). A hit after a skill clear while they fly sends none of them again.
// A formula the script does not know gives its base 0: no damage.
TEST_F(SkillClearTest, BombsHitThroughTheSkillFormula) {
    ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
    ASSERT_TRUE(
        engine::ScriptHost::shared().runScriptText("var skill_formula = { get_result: function(id, base) {"
                                                   " return id == 7001 ? -30 : (id == 7002 ? -12.5 : base); } };",
                                                   "bombs.js"));
    addHero(1, 1, 95);
    auto& bombs = controller->GetFlyBombs();
    bombs.push_back(kelvo::FLY_BOMB_INFO{nullptr, 7001});
    bombs.push_back(kelvo::FLY_BOMB_INFO{nullptr, 7002});
    board->setState(kelvo::kGameSettling);
    controller->DamageEnemy(50, true, false);
    board->setState(kelvo::kGameSkillEffect);
    controller->DamageEnemy(0, false, true);
    EXPECT_EQ(2u, bombs.size());
    run(0.45f);
    EXPECT_FLOAT_EQ(500.0f, plain(0, 1, 0));
    run(0.1f);
    EXPECT_FLOAT_EQ(457.5f, plain(0, 1, 0));
    EXPECT_TRUE(bombs.empty());
    EXPECT_EQ(2u, shown.with("player").size());
    EXPECT_TRUE(shown.with("shield").empty());
    run(0.1f);
    EXPECT_EQ(1u, shown.with("shield").size());
    // Each wait-then-call may start a frame late: a few frames of slack.
    run(1.15f);
    EXPECT_TRUE(shown.with("mask 0").empty());
    run(0.2f);
    EXPECT_EQ(1u, shown.with("mask 0").size());
    EXPECT_FLOAT_EQ(457.5f, plain(0, 1, 0));

    bombs.push_back(kelvo::FLY_BOMB_INFO{nullptr, 9999});
    controller->DamageEnemy(0, false, true);
    run(1.0f);
    EXPECT_FLOAT_EQ(457.5f, plain(0, 1, 0));
    EXPECT_TRUE(bombs.empty());
}

}  // namespace
