// The game's formulas. Every value the game uses comes from the formula
// script ("game.js"): a wrapper prints a call text with the arguments in
// decimal ("%d", six-decimal "%f"), evaluates it in the script runtime and
// narrows the result to float; a failed evaluation gives the fallback (0, or
// the base value for the skill formula). The _C mirrors are the native
// reference definitions; no game path calls them, and the _Cmp and _Debug
// entries evaluate both and return the script's value.
//
// The call texts are written in the C locale's form whatever LC_NUMERIC
// says (FormulaText). Main thread only (the script runtime's thread).
#pragma once

#include <string>

namespace kelvo {
struct SKILL_EFFECT_ARG;
}

// ---- evaluation ----
// Evaluates the text in the script's global. The script's number (an integer
// exactly), 1 or 0 for a boolean, 0 for undefined and null, 0 with one log
// line for a string, object, symbol or bigint; the fallback when the text
// fails (does not compile, throws, runs past its budget) or gives NaN or an
// infinity.
double caller_formula(const std::string& expression, double fallback);
// "cal_hero_formula(%d,%f)"; 0 on failure.
double caller_hero_formula(int formulaId, float level);

// Half up, float in and out: floor(double(x) + 0.5).
float my_round(float x);

// ---- named formulas: script wrappers (0 when the script fails) ----
float formula_playerUpgradeRequireExp_JS(float x);
float formula_playerUpgradeWholeExp_JS(float x);
float formula_energyRecovery_JS(float x);
float formula_maxEnergy_JS(float x);
float formula_maxCost_JS(float x);
float formula_upgradeEnergyRecovery_JS(float x);
float formula_baseValue_JS(float rank, float level);
float formula_upgradeCost_JS(float rank, float level);
float formula_upgradenNeedMoney_JS(float rank, float level);
float formula_battleReward_JS(float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9,
                              float a10);
float formula_reviveCost_JS(float x);
float formula_advancedRank1_JS(float x);
float formula_advancedRank2_JS(float x);
float formula_advancedRank3_JS(float x);
float formula_advancedRank4_JS(float x);
float formula_skillRank1_JS(float x);
float formula_skillRank2_JS(float x);
float formula_skillRank3_JS(float x);
float formula_skillRank4_JS(float x);
float formula_skillRank5_JS(float x);
float formula_resourceNum_JS(float x);

// ---- named formulas: native mirrors ----
float formula_playerUpgradeRequireExp_C(float x);
float formula_playerUpgradeWholeExp_C(float x);
float formula_energyRecovery_C(float x);
float formula_maxEnergy_C(float x);
float formula_maxCost_C(float x);
float formula_upgradeEnergyRecovery_C(float x);
float formula_baseValue_C(float rank, float level);
float formula_upgradeCost_C(float rank, float level);
float formula_upgradenNeedMoney_C(float rank, float level);
float formula_battleReward_C(float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9,
                             float a10);
float formula_reviveCost_C(float x);
float formula_advancedRank1_C(float x);
float formula_advancedRank2_C(float x);
float formula_advancedRank3_C(float x);
float formula_advancedRank4_C(float x);
float formula_skillRank1_C(float x);
float formula_skillRank2_C(float x);
float formula_skillRank3_C(float x);
float formula_skillRank4_C(float x);
float formula_skillRank5_C(float x);
float formula_resourceNum_C(float x);

// Native formulas without a script wrapper.
float formula_combatEffectiveness_C(float x, float y);
float formula_pvpPointOfCard_C(float a, float b);
float formula_pvpPointOfPlayer_C(float x);

// ---- named formulas: comparison entries (the script's value) ----
float formula_playerUpgradeRequireExp_Cmp(float x);
float formula_playerUpgradeWholeExp_Cmp(float x);
float formula_energyRecovery_Cmp(float x);
float formula_maxEnergy_Cmp(float x);
float formula_maxCost_Cmp(float x);
float formula_upgradeEnergyRecovery_Cmp(float x);
float formula_baseValue_Cmp(float rank, float level);
float formula_upgradeCost_Cmp(float rank, float level);
float formula_upgradenNeedMoney_Cmp(float rank, float level);
float formula_battleReward_Cmp(float a1, float a2, float a3, float a4, float a5, float a6, float a7, float a8, float a9,
                               float a10);
float formula_reviveCost_Cmp(float x);
float formula_advancedRank1_Cmp(float x);
float formula_advancedRank2_Cmp(float x);
float formula_advancedRank3_Cmp(float x);
float formula_advancedRank4_Cmp(float x);
float formula_skillRank1_Cmp(float x);
float formula_skillRank2_Cmp(float x);
float formula_skillRank3_Cmp(float x);
float formula_skillRank4_Cmp(float x);
float formula_skillRank5_Cmp(float x);
float formula_resourceNum_Cmp(float x);

// ---- hero formulas (id: quantity, tier, three hero digits, star) ----
namespace kelvo {
// The script's value narrowed to float; 0 when the script fails.
float get_hero_formula_result_JS(int formulaId, float level);
// The native reference; 0 for an id without a formula.
float get_hero_formula_result_C(int formulaId, float level);
// The script's value (the native one is computed and dropped).
float get_hero_formula_result_Debug(int formulaId, float level);
}  // namespace kelvo

// ---- skill formula ----
// side 0 own, 1 enemy (any other value: the other side is 0); secondUnit 0
// stands for the unit itself. The base value when the script fails.
float GetSkillFormulaResult(int side, int unit, int secondUnit, int formulaId, double base);
// Side, unit, second unit and formula id from the effect record.
float GetSkillFormulaResult(const kelvo::SKILL_EFFECT_ARG& effect, double base);
float GetSkillFormulaResult_JS(int side, int unit, int secondUnit, int formulaId, double base);
// The native reference; the base value for an id it does not know.
float GetSkillFormulaResult_C(int side, int unit, int secondUnit, int formulaId, double base);
