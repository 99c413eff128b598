// Our game.js against the native mirrors over the whole domain, exact
// equality. Every mismatch is listed with its operands; a difference that
// is reviewed and explained goes into the table of known differences. Every
// call text is also evaluated whole, compiled afresh, and must give the
// value of its compiled call shape to the bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Classes/fight/FightValueSupport.h"
#include "Classes/formulas/FormulaTestSupport.h"
#include "formulas/Formula.h"

// Runs each formula through the script and through its native mirror with the same operands and
// demands equal results. The _JS functions evaluate call texts on the shared script host, whose
// hook records them in the fixture; compare then takes both results, replays the recorded texts
// and notes differences. Nothing fails at the point of difference: mismatches pile up and TearDown
// reports them together. The order matters, since the script call must be finished before compare
// runs, which holds because its result is an argument of compare.
FORMULA_TEST_ENVIRONMENT()

namespace {

// Differences between glibc's powf and the script's rounded double power
// that were reviewed: the script's value is the live one.
const std::set<std::string> kKnownDifferences = {};

// Loads game.js into a fresh global for each test, so no test sees script state left by another.
class FormulaCrossCheck : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(formulatest::loadGameScript());
        engine::ScriptHost::shared().setEvalHook([this](const std::string& text) { m_texts.push_back(text); });
    }

    // The texts of the last call, evaluated as a shape and whole.
    void compareWholeTexts() {
        // The texts are moved out and the hook removed before replaying, so the evaluations below
        // cannot be recorded as texts of the next call.
        std::vector<std::string> texts;
        texts.swap(m_texts);
        engine::ScriptHost::shared().setEvalHook(nullptr);
        for (const std::string& text : texts) {
            engine::ScriptValue call = engine::ScriptHost::shared().evalCall(text);
            engine::ScriptValue whole = engine::ScriptHost::shared().evalString(text);
            ++m_wholeCompared;
            // Comparing bytes is stricter than == for zeros, where 0.0 and -0.0 count as
            // different, and lets a NaN match a NaN of the same bits.
            if (call.kind == whole.kind && std::memcmp(&call.number, &whole.number, sizeof(double)) == 0) continue;
            char line[512];
            // 17 significant digits tell any two finite doubles apart; the float line in compare
            // needs only 9.
            snprintf(line, sizeof line, "%s: shape %s %.17g whole %s %.17g", text.c_str(),
                     engine::scriptKindName(call.kind), call.number, engine::scriptKindName(whole.kind), whole.number);
            m_mismatches.push_back(line);
        }
        engine::ScriptHost::shared().setEvalHook([this](const std::string& text) { m_texts.push_back(text); });
    }

    // Float equality without tolerance: 0 equals -0 here, but a NaN on either side is a mismatch,
    // even when both are NaN.
    void compare(const std::string& what, float script, float native) {
        compareWholeTexts();
        ++m_compared;
        if (script == native) return;
        char line[256];
        snprintf(line, sizeof line, "%s: script %.9g native %.9g", what.c_str(), double(script), double(native));
        // The key is the whole label, so an entry must repeat its text exactly. It excuses only
        // the script against native difference; a mismatch found by compareWholeTexts has already
        // been listed.
        if (kKnownDifferences.count(what)) return;
        m_mismatches.push_back(line);
    }
    // The hook captures this fixture, so it must be gone before the fixture is destroyed.
    void TearDown() override {
        engine::ScriptHost::shared().setEvalHook(nullptr);
        std::string all;
        for (const std::string& line : m_mismatches) all += line + "\n";
        EXPECT_TRUE(m_mismatches.empty()) << m_mismatches.size() << " of " << m_compared << " differ:\n" << all;
        EXPECT_GT(m_compared, 0);
        // Guards against a hook that never fires: with no recorded texts the replay would pass
        // without checking anything. The totals are compared, not the texts of each single call.
        EXPECT_GE(m_wholeCompared, m_compared);
    }

    std::vector<std::string> m_mismatches;
    // Filled by the hook while a _JS function runs, emptied by the next compare.
    std::vector<std::string> m_texts;
    int m_compared = 0;
    int m_wholeCompared = 0;
};

// Builds the label of a comparison, such as baseValue(2.5,10). %g keeps six significant digits, so
// a share of 0.8333333f appears as 0.833333; the formulas receive the full value.
std::string args(const char* name, std::initializer_list<float> values) {
    std::string text = name;
    text += "(";
    const char* separator = "";
    for (float v : values) {
        char number[32];
        snprintf(number, sizeof number, "%s%g", separator, double(v));
        text += number;
        separator = ",";
    }
    return text + ")";
}

TEST_F(FormulaCrossCheck, PlayerFormulas) {
    struct Pair {
        const char* name;
        float (*script)(float);
        float (*native)(float);
    } pairs[] = {
        {"playerUpgradeRequireExp", formula_playerUpgradeRequireExp_JS, formula_playerUpgradeRequireExp_C},
        {"playerUpgradeWholeExp", formula_playerUpgradeWholeExp_JS, formula_playerUpgradeWholeExp_C},
        {"energyRecovery", formula_energyRecovery_JS, formula_energyRecovery_C},
        {"maxEnergy", formula_maxEnergy_JS, formula_maxEnergy_C},
        {"maxCost", formula_maxCost_JS, formula_maxCost_C},
        {"upgradeEnergyRecovery", formula_upgradeEnergyRecovery_JS, formula_upgradeEnergyRecovery_C},
        {"reviveCost", formula_reviveCost_JS, formula_reviveCost_C},
        {"resourceNum", formula_resourceNum_JS, formula_resourceNum_C},
    };
    // x runs from 0 to 200 in halves, which floats hold exactly. That covers both sides of the
    // clamps, such as 150 and 151 for energyRecovery or 69 and 70 for maxCost, and fractional
    // operands as well.
    for (const Pair& p : pairs)
        for (int half = 0; half <= 400; ++half) {
            float x = half * 0.5f;
            compare(args(p.name, {x}), p.script(x), p.native(x));
        }
}

// Besides the ranks with rows of their own, 0, 6 and 2.5 take the "otherwise" branch; 2.5 would
// expose a side that rounds or truncates the rank first.
const float kRanks[] = {0, 1, 2, 3, 4, 5, 6, 2.5f};

TEST_F(FormulaCrossCheck, GrowthFormulas) {
    struct Pair {
        const char* name;
        float (*script)(float, float);
        float (*native)(float, float);
    } pairs[] = {
        {"baseValue", formula_baseValue_JS, formula_baseValue_C},
        {"upgradeCost", formula_upgradeCost_JS, formula_upgradeCost_C},
        {"upgradenNeedMoney", formula_upgradenNeedMoney_JS, formula_upgradenNeedMoney_C},
    };
    for (const Pair& p : pairs)
        for (float rank : kRanks)
            for (int level = 1; level <= 120; ++level)
                compare(args(p.name, {rank, float(level)}), p.script(rank, float(level)), p.native(rank, float(level)));
}

TEST_F(FormulaCrossCheck, RankStepFactors) {
    struct Pair {
        const char* name;
        float (*script)(float);
        float (*native)(float);
    } pairs[] = {
        {"advancedRank1", formula_advancedRank1_JS, formula_advancedRank1_C},
        {"advancedRank2", formula_advancedRank2_JS, formula_advancedRank2_C},
        {"advancedRank3", formula_advancedRank3_JS, formula_advancedRank3_C},
        {"advancedRank4", formula_advancedRank4_JS, formula_advancedRank4_C},
        {"skillRank1", formula_skillRank1_JS, formula_skillRank1_C},
        {"skillRank2", formula_skillRank2_JS, formula_skillRank2_C},
        {"skillRank3", formula_skillRank3_JS, formula_skillRank3_C},
        {"skillRank4", formula_skillRank4_JS, formula_skillRank4_C},
        {"skillRank5", formula_skillRank5_JS, formula_skillRank5_C},
    };
    for (const Pair& p : pairs)
        for (float rank : kRanks) compare(args(p.name, {rank}), p.script(rank), p.native(rank));
}

TEST_F(FormulaCrossCheck, BattleRewardGrid) {
    // Praise counts, rounds (at least 1), pieces, largest hit, first-screen
    // share, energy cost and group index.
    for (float praise : {0.0f, 1.0f, 3.0f})
        for (float rounds : {1.0f, 2.0f, 7.0f, 30.0f})
            for (float pieces : {0.0f, 45.0f, 321.0f})
                for (float hit : {0.0f, 999.0f, 123456.0f})
                    for (float share : {0.0f, 0.25f, 0.8333333f, 1.0f})
                        for (float cost : {0.0f, 3.0f, 12.0f})
                            for (float group : {0.0f, 1.0f, 4.0f}) {
                                // Four different counts come from one loop value: praise 3 gives
                                // 3, 6, 4 and 1.5, praise 0 gives 0, 0, 1 and 0. Swapped weights
                                // therefore show up without four more nested loops.
                                const float a1 = praise, a2 = praise * 2, a3 = praise + 1, a4 = praise / 2;
                                compare(
                                    args("battleReward", {a1, a2, a3, a4, rounds, pieces, hit, share, cost, group}),
                                    formula_battleReward_JS(a1, a2, a3, a4, rounds, pieces, hit, share, cost, group),
                                    formula_battleReward_C(a1, a2, a3, a4, rounds, pieces, hit, share, cost, group));
                            }
}

TEST_F(FormulaCrossCheck, HeroFormulas) {
    std::vector<int> ids;
    // An id counts as known when its native result at level 1 is not 0. The exact total below
    // makes the test fail if the scan starts to find more or fewer ids, instead of quietly
    // covering a different set.
    for (int id = 100000; id <= 999999; ++id)
        if (kelvo::get_hero_formula_result_C(id, 1) != 0.0f) ids.push_back(id);
    ASSERT_EQ(977u, ids.size());
    // Neighbours of real ids and numbers outside the six-digit range: both sides must also agree
    // on the result for an id without a formula.
    for (int miss : {0, -1, -110011, 99999, 110010, 110016, 110021, 420011, 430213, 410016, 710011, 150011, 1100111})
        ids.push_back(miss);
    for (int id : ids)
        for (float level : {0.0f, 0.5f, 1.0f, 10.0f, 50.0f, 99.0f, 120.0f}) {
            char what[64];
            snprintf(what, sizeof what, "cal_hero_formula(%d,%g)", id, double(level));
            compare(what, kelvo::get_hero_formula_result_JS(id, level), kelvo::get_hero_formula_result_C(id, level));
        }
}

// Two fight fixtures without bonuses: every value plain, the enemy's armour
// below every threshold in one and above every threshold in the other.
void setSkillFixture(bool highArmour) {
    fighttest::clearFightValues();
    // Each slot gets its own value, with attribute, unit and side as its digits: side 1, attribute
    // 3, unit 2 holds 321.5. A formula that reads the wrong slot on one side gives a different
    // result. The overrides below must follow this loop, or it would overwrite them.
    for (int side = 0; side < 2; ++side)
        for (int attribute = 1; attribute <= 8; ++attribute)
            for (int unit = 0; unit <= 4; ++unit)
                fighttest::setFightValue(side, attribute, 1, unit, float(100 * attribute + 10 * unit + side) + 0.5f);
    fighttest::setFightValue(1, 3, 1, 0, highArmour ? 20000.0f : 250.0f);
    fighttest::setFightValue(0, 3, 1, 0, highArmour ? 15000.0f : 120.0f);
    // This slot goes the other way from the other three: it is lower in the high fixture, 80
    // against 100.
    fighttest::setFightValue(0, 7, 1, 2, highArmour ? 80.0f : 100.0f);
    fighttest::setFightValue(1, 7, 1, 2, highArmour ? 7000.0f : 60.0f);
}

TEST_F(FormulaCrossCheck, SkillFormulas) {
    std::vector<int> ids = {11, 22};
    // An id without a formula hands the base back unchanged, so a changed result marks a known id.
    // 123.25 is exact in float, so conversion alone cannot make the two differ. Ids 11 and 22 lie
    // outside the scanned range and are put in by hand, which leaves 242 of the 244 for the scan.
    for (int id = 1000000; id <= 4999999; ++id)
        if (GetSkillFormulaResult_C(0, 1, 0, id, 123.25) != 123.25f) ids.push_back(id);
    ASSERT_EQ(244u, ids.size());
    // Misses: 0, negative and short ids, the step after a skill's last step,
    // a second effect that does not exist.
    for (int miss : {0, -1, -1100111, 1, 12, 21, 1100161, 1200141 + 10, 1300541, 1100112, 1200212, 2400102, 3000211,
                     4000012, 4000161, 2100102})
        ids.push_back(miss);
    for (bool highArmour : {false, true}) {
        setSkillFixture(highArmour);
        for (int side : {0, 1})
            for (int unit : {1, 2})
                for (int second : {0, 3})
                    for (int id : ids)
                        for (double base : {0.0, 2.5, 1001.0, 5000.0, -300.0}) {
                            char what[96];
                            // The label carries side, unit, second and armour because the same id
                            // and base come round under each of these conditions.
                            snprintf(what, sizeof what, "get_result(%d,%g) side %d unit %d second %d armour %s", id,
                                     base, side, unit, second, highArmour ? "high" : "low");
                            compare(what, GetSkillFormulaResult_JS(side, unit, second, id, base),
                                    GetSkillFormulaResult_C(side, unit, second, id, base));
                        }
    }
    // The fight values live outside this fixture and would otherwise stay set for later tests.
    fighttest::clearFightValues();
}

}  // namespace
