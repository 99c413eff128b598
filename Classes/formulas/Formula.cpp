/*
 * Evaluates game formulas by building the text of a script call, running it in the shared script
 * host and turning the result into a number. The _JS functions go through caller_formula this way,
 * and each caller picks the fallback for a failed call: 0 for the named and hero formulas, the
 * base value for skills. The _Cmp and _Debug functions also run the matching _C function but
 * discard its result, so the script's value is the one returned.
 */
#include "formulas/Formula.h"

#include <cmath>

#include "engine/base/Macros.h"
#include "engine/script/ScriptHost.h"
#include "fight/model/FightMgr.h"
#include "formulas/FormulaText.h"

// The fallback stands in for a failed call or a non-finite double, while undefined and null count
// as a real answer of 0. With a fallback of 120, a script error gives 120 but a function that
// returns nothing gives 0.
double caller_formula(const std::string& expression, double fallback) {
    engine::ScriptValue value = engine::ScriptHost::shared().evalCall(expression);
    switch (value.kind) {
    case engine::ScriptKind::Failure: return fallback;
    case engine::ScriptKind::Int32:
    case engine::ScriptKind::Boolean: return value.number;
    case engine::ScriptKind::Double:
        // Callers floor or truncate the result; a non-finite value fails.
        return std::isfinite(value.number) ? value.number : fallback;
    case engine::ScriptKind::Undefined:
    case engine::ScriptKind::Null: return 0;
    case engine::ScriptKind::String:
    case engine::ScriptKind::Object:
    case engine::ScriptKind::Symbol:
    case engine::ScriptKind::BigInt:
        // No conversion is tried: even a string such as "12" is logged and counts as 0.
        ENGINE_LOG("formula %s gave a %s, taken as 0", expression.c_str(), engine::scriptKindName(value.kind));
        return 0;
    }
    // Reached only by a kind that none of the cases above names.
    return fallback;
}

// The id selects the formula inside the one script function cal_hero_formula; a failed call gives
// 0.
double caller_hero_formula(int formulaId, float level) {
    return caller_formula(kelvo::FormulaText("cal_hero_formula").arg(formulaId).arg(double(level)).close(), 0.0);
}

namespace {

// Narrowing to float keeps whole numbers exact only up to 16777216; 16777217 comes back as
// 16777216.
float evaluateNamed(const std::string& text) { return static_cast<float>(caller_formula(text, 0.0)); }

}  // namespace

// Float arguments are widened to double, as "%f" of a float would be.
#define KELVO_FORMULA_ONE(name)                                                            \
    float formula_##name##_JS(float x) {                                                   \
        return evaluateNamed(kelvo::FormulaText("formula." #name).arg(double(x)).close()); \
    }                                                                                      \
    float formula_##name##_Cmp(float x) {                                                  \
        float script = formula_##name##_JS(x);                                             \
        (void)formula_##name##_C(x);                                                       \
        return script;                                                                     \
    }
// The two-argument form passes rank first and level second, and the script sees only that order.
// The _Cmp variant needs a formula_<name>_C with the same parameters to be declared.
#define KELVO_FORMULA_TWO(name)                                                                                  \
    float formula_##name##_JS(float rank, float level) {                                                         \
        return evaluateNamed(kelvo::FormulaText("formula." #name).arg(double(rank)).arg(double(level)).close()); \
    }                                                                                                            \
    float formula_##name##_Cmp(float rank, float level) {                                                        \
        float script = formula_##name##_JS(rank, level);                                                         \
        (void)formula_##name##_C(rank, level);                                                                   \
        return script;                                                                                           \
    }

// Each name is used both in the C++ identifiers and in the script call: maxCost defines
// formula_maxCost_JS and formula_maxCost_Cmp, which call formula.maxCost. A rename or a corrected
// spelling here therefore has to be made in the script too, or the call fails and the formula
// gives 0.
KELVO_FORMULA_ONE(playerUpgradeRequireExp)
KELVO_FORMULA_ONE(playerUpgradeWholeExp)
KELVO_FORMULA_ONE(energyRecovery)
KELVO_FORMULA_ONE(maxEnergy)
KELVO_FORMULA_ONE(maxCost)
KELVO_FORMULA_ONE(upgradeEnergyRecovery)
KELVO_FORMULA_ONE(reviveCost)
KELVO_FORMULA_ONE(advancedRank1)
KELVO_FORMULA_ONE(advancedRank2)
KELVO_FORMULA_ONE(advancedRank3)
KELVO_FORMULA_ONE(advancedRank4)
KELVO_FORMULA_ONE(skillRank1)
KELVO_FORMULA_ONE(skillRank2)
KELVO_FORMULA_ONE(skillRank3)
KELVO_FORMULA_ONE(skillRank4)
KELVO_FORMULA_ONE(skillRank5)
KELVO_FORMULA_ONE(resourceNum)
KELVO_FORMULA_TWO(baseValue)
KELVO_FORMULA_TWO(upgradeCost)
KELVO_FORMULA_TWO(upgradenNeedMoney)

#undef KELVO_FORMULA_ONE
#undef KELVO_FORMULA_TWO

float formula_battleReward_JS(float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9,
                              float a10) {
    // The ten values are appended one by one in parameter order, since the script can tell them
    // apart only by position.
    kelvo::FormulaText text("formula.battleReward");
    for (float a : {a1, a2, a3, a4, a5, a6, a7, a8, a9, a10}) text.arg(double(a));
    return evaluateNamed(text.close());
}

float formula_battleReward_Cmp(float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9,
                               float a10) {
    float script = formula_battleReward_JS(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    (void)formula_battleReward_C(a1, a2, a3, a4, a5, a6, a7, a8, a9, a10);
    return script;
}

namespace kelvo {

float get_hero_formula_result_JS(int formulaId, float level) {
    return static_cast<float>(caller_hero_formula(formulaId, level));
}

// The hero formula's counterpart of the _Cmp functions: both versions run, the script's value is
// returned.
float get_hero_formula_result_Debug(int formulaId, float level) {
    float script = get_hero_formula_result_JS(formulaId, level);
    (void)get_hero_formula_result_C(formulaId, level);
    return script;
}

}  // namespace kelvo

// The single point that chooses the script version for skills; the overload below comes through
// here as well.
float GetSkillFormulaResult(int side, int unit, int secondUnit, int formulaId, double base) {
    return GetSkillFormulaResult_JS(side, unit, secondUnit, formulaId, base);
}

// The effect's target unit becomes secondUnit, so a target of 0 falls back to the caster's unit in
// the _JS function.
float GetSkillFormulaResult(const kelvo::SKILL_EFFECT_ARG& effect, double base) {
    return GetSkillFormulaResult(effect.casterSide, effect.casterUnit, effect.targetUnit, effect.formulaId, base);
}

float GetSkillFormulaResult_JS(int side, int unit, int secondUnit, int formulaId, double base) {
    // Any side other than 0 is opposed by side 0.
    const int other = side == 0 ? 1 : 0;
    // A secondUnit of 0 means none was given. With unit 3 and secondUnit 0, the last two values
    // below are read for unit 3 on both sides; with secondUnit 2 they are read for unit 2.
    const int second = secondUnit != 0 ? secondUnit : unit;
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    // The order is the script's parameter order: five values of the own side, five of the other
    // side, then four for single units. Keep the array size in step with the list, because a
    // missing entry would be filled with 0 without a compile error.
    const float values[14] = {
        fight->GetStatusValue(side, 7, 0),      fight->GetStatusValue(side, 5, 0),
        fight->GetStatusValue(side, 3, 0),      fight->GetStatusValue(side, 4, 0),
        fight->GetStatusValue(side, 6, 0),      fight->GetValue(other, 1, 1, 0),
        fight->GetStatusValue(other, 7, 0),     fight->GetStatusValue(other, 3, 0),
        fight->GetStatusValue(other, 4, 0),     fight->GetStatusValue(other, 6, 0),
        fight->GetStatusValue(side, 7, unit),   fight->GetStatusValue(side, 8, unit),
        fight->GetStatusValue(side, 8, second), fight->GetStatusValue(other, 8, second),
    };
    kelvo::FormulaText text("skill_formula.get_result");
    // The id and the base precede the fourteen values, so the script function receives sixteen
    // arguments.
    text.arg(formulaId).arg(base);
    for (float v : values) text.arg(double(v));
    // A failed script leaves the base unchanged: with a base of 250 the result is 250, not the 0
    // that the other formulas give.
    return static_cast<float>(caller_formula(text.close(), base));
}
