// The formulas a fight evaluates (the skill cost through the hero formula,
// the skill formulas, the revive cost) never reach Math.pow, game.js's one
// libm call: a fight's trace then rests on exact steps only, and the phone's
// CPU and this one agree whatever their pow gives. The growth formulas of
// the screens do call it; they are the control.
#include <gtest/gtest.h>

#include <string>

#include "Classes/formulas/FormulaTestSupport.h"
#include "formulas/Formula.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

class FightPowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(formulatest::loadGameScript());
        ASSERT_TRUE(engine::ScriptHost::shared().runScriptText(
            "var pow_calls = 0;"
            "var counted_pow = Math.pow;"
            "Math.pow = function (x, e) { pow_calls++; return counted_pow(x, e); };"
            "var skill_ids = Object.keys(skill_formulas).map(Number);",
            "count_pow.js"));
    }
    static int powCalls() { return static_cast<int>(caller_formula("pow_calls", -1)); }
    static void resetCount() { caller_formula("pow_calls = 0", -1); }
};

TEST_F(FightPowTest, TheGrowthFormulasCountAsControl) {
    EXPECT_EQ(0, powCalls());
    EXPECT_NE(0.0f, formula_baseValue_JS(2, 10));
    EXPECT_EQ(4, powCalls());  // three power terms and the linear one
    resetCount();
    formula_playerUpgradeWholeExp_JS(30);
    EXPECT_EQ(1, powCalls());
}

TEST_F(FightPowTest, TheFightsFormulasCallNoPow) {
    // Every id of the hero formula's scheme as a skill cost, at a few skill
    // levels (the fight loads a skill's cost so).
    int costs = 0;
    for (int quantity = 1; quantity <= 6; ++quantity)
        for (int tier = 1; tier <= 4; ++tier)
            for (int hero = 1; hero <= 30; ++hero)
                for (int star = 1; star <= 5; ++star)
                    for (float level : {1.0f, 7.0f, 37.0f, 99.0f}) {
                        const int id = quantity * 100000 + tier * 10000 + hero * 10 + star;
                        if (kelvo::get_hero_formula_result_JS(id, level) != 0) ++costs;
                    }
    EXPECT_GT(costs, 1000);
    // Every skill formula of the script, through the fight's wrapper.
    const int skills = static_cast<int>(caller_formula("skill_ids.length", 0));
    ASSERT_GT(skills, 200);
    for (int i = 0; i < skills; ++i) {
        const int id = static_cast<int>(caller_formula("skill_ids[" + std::to_string(i) + "]", 0));
        GetSkillFormulaResult_JS(0, 1, 2, id, 100.0);
    }
    for (int cost = 0; cost <= 20; ++cost) formula_reviveCost_JS(static_cast<float>(cost));
    EXPECT_EQ(0, powCalls());
}

}  // namespace
