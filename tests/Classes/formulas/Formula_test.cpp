// The call texts the wrappers evaluate (read from the journal), the
// conversion of script values by kind, and the fallbacks.
#include "formulas/Formula.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Classes/fight/FightValueSupport.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "fight/model/FightMgr.h"
#include "stubs/StubJournal.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using engine::ScriptHost;

// Journals every evaluated text as "ScriptHost::evalString <text>".
class FormulaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Built before any journal is read: building it records its reset.
        kelvo::CFightMgr::GetInstance();
        ASSERT_TRUE(ScriptHost::shared().resetGlobal());
        ScriptHost::shared().setEvalBudgetMillis(200);
        ScriptHost::shared().setEvalHook(
            [](const std::string& text) { stubs::record("ScriptHost::evalString", text); });
    }
    void TearDown() override {
        ScriptHost::shared().setEvalHook(nullptr);
        fighttest::clearFightValues();
    }
    // The text evaluated by one call.
    static std::string textOf(const std::function<void()>& call) {
        stubs::resetJournal();
        call();
        auto lines = stubs::journal();
        return lines.size() == 1 ? lines[0].substr(std::string("ScriptHost::evalString ").size())
                                 : "<" + std::to_string(lines.size()) + " texts>";
    }
    stubs::ScopedJournal m_journal;
};

TEST_F(FormulaTest, CallTexts) {
    struct Case {
        const char* entry;
        std::function<void()> call;
        const char* text;
    } cases[] = {
        {"playerUpgradeRequireExp", [] { formula_playerUpgradeRequireExp_JS(3); },
         "formula.playerUpgradeRequireExp(3.000000)"},
        {"playerUpgradeWholeExp", [] { formula_playerUpgradeWholeExp_JS(1.5f); },
         "formula.playerUpgradeWholeExp(1.500000)"},
        {"energyRecovery", [] { formula_energyRecovery_JS(-2); }, "formula.energyRecovery(-2.000000)"},
        {"maxEnergy", [] { formula_maxEnergy_JS(12); }, "formula.maxEnergy(12.000000)"},
        {"maxCost", [] { formula_maxCost_JS(70); }, "formula.maxCost(70.000000)"},
        {"upgradeEnergyRecovery", [] { formula_upgradeEnergyRecovery_JS(0.1f); },
         "formula.upgradeEnergyRecovery(0.100000)"},
        {"baseValue", [] { formula_baseValue_JS(2, 30); }, "formula.baseValue(2.000000,30.000000)"},
        {"upgradeCost", [] { formula_upgradeCost_JS(6, 1); }, "formula.upgradeCost(6.000000,1.000000)"},
        {"upgradenNeedMoney", [] { formula_upgradenNeedMoney_JS(2.5f, 120); },
         "formula.upgradenNeedMoney(2.500000,120.000000)"},
        {"battleReward", [] { formula_battleReward_JS(1, 2, 3, 4, 5, 6, 7, 8, 9, 10); },
         "formula.battleReward(1.000000,2.000000,3.000000,4.000000,5.000000,6.000000,7.000000,8.000000,9.000000,"
         "10.000000)"},
        {"reviveCost", [] { formula_reviveCost_JS(16777217.0f); }, "formula.reviveCost(16777216.000000)"},
        {"advancedRank1", [] { formula_advancedRank1_JS(1); }, "formula.advancedRank1(1.000000)"},
        {"advancedRank2", [] { formula_advancedRank2_JS(2); }, "formula.advancedRank2(2.000000)"},
        {"advancedRank3", [] { formula_advancedRank3_JS(3); }, "formula.advancedRank3(3.000000)"},
        {"advancedRank4", [] { formula_advancedRank4_JS(4); }, "formula.advancedRank4(4.000000)"},
        {"skillRank1", [] { formula_skillRank1_JS(5); }, "formula.skillRank1(5.000000)"},
        {"skillRank2", [] { formula_skillRank2_JS(1); }, "formula.skillRank2(1.000000)"},
        {"skillRank3", [] { formula_skillRank3_JS(2); }, "formula.skillRank3(2.000000)"},
        {"skillRank4", [] { formula_skillRank4_JS(3); }, "formula.skillRank4(3.000000)"},
        {"skillRank5", [] { formula_skillRank5_JS(4); }, "formula.skillRank5(4.000000)"},
        {"resourceNum", [] { formula_resourceNum_JS(1234567.125f); }, "formula.resourceNum(1234567.125000)"},
        {"resourceNum_Cmp", [] { formula_resourceNum_Cmp(7); }, "formula.resourceNum(7.000000)"},
        {"hero", [] { kelvo::get_hero_formula_result_JS(140095, 30); }, "cal_hero_formula(140095,30.000000)"},
        {"hero negative", [] { caller_hero_formula(-5, 0.5f); }, "cal_hero_formula(-5,0.500000)"},
        {"skill", [] { GetSkillFormulaResult(0, 1, 0, 2400901, 2.5); },
         "skill_formula.get_result(2400901,2.500000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,"
         "0.000000,0.000000,0.000000,0.000000,0.000000,0.000000,0.000000)"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.text, textOf(c.call)) << c.entry;
}

// Every (side, attribute, type, unit) query gets its own value: the plain
// value encodes side, attribute and unit, and side-wide bonuses are set so
// that an effective (status) query differs from a plain one.
void setDistinctFightValues() {
    for (int side = 0; side < 2; ++side)
        for (int attribute = 1; attribute <= 8; ++attribute)
            for (int unit = 0; unit <= 4; ++unit)
                fighttest::setFightValue(side, attribute, 1, unit, float(1000 * (side + 1) + 10 * attribute + unit));
    // A bonus on the other side's hp: a status query of it would show + 0.5.
    fighttest::setFightValue(0, 1, 3, 0, 0.5f);
    fighttest::setFightValue(1, 1, 3, 0, 0.5f);
    // Bonuses on attack (side-wide) and maximum energy (per unit).
    fighttest::setFightValue(0, 7, 3, 0, 0.25f);
    fighttest::setFightValue(1, 7, 3, 0, 0.75f);
    fighttest::setFightValue(0, 8, 3, 3, 0.125f);
}

TEST_F(FormulaTest, SkillTextReadsFourteenValuesFromTheRightQueries) {
    setDistinctFightValues();
    // side 0, unit 2, second unit 0: the effective second unit is 2.
    EXPECT_EQ(
        "skill_formula.get_result(1100111,250.000000,"
        "1070.250000,1050.000000,1030.000000,1040.000000,1060.000000,"  // own side, unit 0
        "2010.000000,"                                                  // enemy hp, plain
        "2070.750000,2030.000000,2040.000000,2060.000000,"              // enemy side, unit 0
        "1072.250000,1082.000000,1082.000000,2082.000000)",
        textOf([] { GetSkillFormulaResult(0, 2, 0, 1100111, 250); }));
    // Second unit 3: positions 13 and 14 read unit 3, 11 and 12 still unit 2.
    EXPECT_EQ(
        "skill_formula.get_result(1100111,250.000000,"
        "1070.250000,1050.000000,1030.000000,1040.000000,1060.000000,"
        "2010.000000,"
        "2070.750000,2030.000000,2040.000000,2060.000000,"
        "1072.250000,1082.000000,1083.125000,2083.000000)",
        textOf([] { GetSkillFormulaResult(0, 2, 3, 1100111, 250); }));
    // Side 1: the acting side is the enemy; positions 6 to 10 and 14 read the player.
    EXPECT_EQ(
        "skill_formula.get_result(3000051,-300.500000,"
        "2070.750000,2050.000000,2030.000000,2040.000000,2060.000000,"
        "1010.000000,"
        "1070.250000,1030.000000,1040.000000,1060.000000,"
        "2071.750000,2081.000000,2083.000000,1083.125000)",
        textOf([] { GetSkillFormulaResult(1, 1, 3, 3000051, -300.5); }));
    // A side other than 0 or 1 takes 0 as the other side.
    EXPECT_EQ(
        "skill_formula.get_result(22,0.000000,"
        "0.000000,0.000000,0.000000,0.000000,0.000000,"
        "1010.000000,"
        "1070.250000,1030.000000,1040.000000,1060.000000,"
        "0.000000,0.000000,0.000000,1081.000000)",
        textOf([] { GetSkillFormulaResult(2, 1, 0, 22, 0); }));
    // The effect record: caster side, caster unit, target unit, formula id.
    kelvo::SKILL_EFFECT_ARG effect;
    effect.casterSide = 0;
    effect.casterUnit = 2;
    effect.targetUnit = 3;
    effect.formulaId = 1100111;
    EXPECT_EQ(textOf([] { GetSkillFormulaResult(0, 2, 3, 1100111, 250); }),
              textOf([&] { GetSkillFormulaResult(effect, 250); }));
}

TEST_F(FormulaTest, ConversionByKindAndFallbacks) {
    testsupport::LogRecorder logs;
    struct Case {
        const char* script;  // defines formula.reviveCost
        double expected;     // caller_formula(text, -1)
        bool logged;
    } cases[] = {
        {"return 7;", 7, false},
        {"return 7.5;", 7.5, false},
        {"return -2147483648;", -2147483648.0, false},
        {"return 16777217;", 16777217, false},
        {"return true;", 1, false},
        {"return false;", 0, false},
        {"return undefined;", 0, false},
        {"", 0, false},  // returns nothing
        {"return null;", 0, false},
        {"return '12';", 0, true},
        {"return {};", 0, true},
        {"return Symbol('s');", 0, true},
        {"return 5n;", 0, true},
        {"return NaN;", -1, false},
        {"return Infinity;", -1, false},
        {"return -Infinity;", -1, false},
        {"throw new Error('no');", -1, false},
        {"for (;;) {}", -1, false},  // stopped by the watchdog
    };
    ScriptHost::shared().setEvalBudgetMillis(30);
    for (const Case& c : cases) {
        ASSERT_TRUE(ScriptHost::shared().resetGlobal());
        ASSERT_TRUE(ScriptHost::shared().runScriptText(
            std::string("var formula = { reviveCost: function (x) { ") + c.script + " } };", "case.js"))
            << c.script;
        logs.clear();
        double value = caller_formula("formula.reviveCost(1.000000)", -1);
        EXPECT_EQ(c.expected, value) << c.script;
        EXPECT_EQ(c.logged, logs.contains("formula formula.reviveCost(1.000000) gave a")) << c.script;
    }
    // Texts that fail before any function runs.
    ASSERT_TRUE(ScriptHost::shared().resetGlobal());
    ASSERT_TRUE(
        ScriptHost::shared().runScriptText("var formula = { reviveCost: function (x) { return x; } };", "f.js"));
    EXPECT_EQ(1.0, caller_formula("formula.reviveCost(1.000000)", -1));
    EXPECT_EQ(-1.0, caller_formula("formula.reviveCost(1.000000", -1));  // syntax error
    EXPECT_EQ(-1.0, caller_formula("missing.reviveCost(1.000000)", -1));
    EXPECT_EQ(-1.0, caller_formula("formula.maxEnergy(1.000000)", -1));  // missing function
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(0.0f, formula_reviveCost_JS(nan));  // formula.reviveCost(nan)
    EXPECT_EQ(0.0f, formula_reviveCost_JS(inf));
    EXPECT_EQ(0.0f, formula_reviveCost_JS(-inf));
    // A script lacking one function: only that formula falls back.
    EXPECT_EQ(0.0f, formula_maxEnergy_JS(12));
    EXPECT_EQ(5.0f, formula_reviveCost_JS(5));
    // Narrowing rounds to nearest.
    EXPECT_EQ(16777216.0f, formula_reviveCost_JS(16777216.0f));
    ASSERT_TRUE(ScriptHost::shared().runScriptText("formula.resourceNum = function () { return 16777217; };", "r.js"));
    EXPECT_EQ(16777216.0f, formula_resourceNum_JS(0));
    // After a reset nothing is defined: the fallbacks of every entry.
    ASSERT_TRUE(ScriptHost::shared().resetGlobal());
    EXPECT_EQ(0.0f, formula_reviveCost_JS(5));
    EXPECT_EQ(0.0f, kelvo::get_hero_formula_result_JS(110011, 1));
    EXPECT_EQ(0.0, caller_hero_formula(110011, 1));
    EXPECT_EQ(250.0f, GetSkillFormulaResult(0, 2, 0, 1100111, 250));
    EXPECT_EQ(2.5f, GetSkillFormulaResult_JS(0, 2, 0, 1100111, 2.5));
}

}  // namespace
