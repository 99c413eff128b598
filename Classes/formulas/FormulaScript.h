// Start of the formula script, once the first resource check is over: the
// script engine's binding sets, the runtime, then "game.js" (the writable
// folder's copy first, so a downloaded pack's script wins).
#pragma once

#include <cstdint>

namespace kelvo {

// Time budgets of the script: one formula evaluation, and the run of
// game.js at start (milliseconds).
constexpr int64_t kFormulaEvalBudgetMs = 200;
constexpr int64_t kFormulaScriptRunBudgetMs = 5000;

// Registers the binding sets in their order, starts the runtime and runs
// "game.js", logging "Run game.js Suc" or "Run game.js Failed". True when the
// script ran. A failed run only logs: formulas then give their fallbacks.
bool StartFormulaScript();

}  // namespace kelvo
