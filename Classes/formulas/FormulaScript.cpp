/*
 * Brings up the script runtime in a fixed order: binding sets, both time budgets, start, then the
 * game.js run.
 */
#include "formulas/FormulaScript.h"

#include "engine/base/Macros.h"
#include "engine/script/ScriptHost.h"

namespace kelvo {

bool StartFormulaScript() {
    engine::ScriptHost& host = engine::ScriptHost::shared();
    // Once per process, like the start itself.
    if (host.registeredNames().empty())
        for (const char* name : {"core", "extensions", "engine_extensions", "manual_extensions", "scene_reader",
                                 "system", "physics_2d", "opengl"})
            host.addRegisterCallback(name);
    host.setEvalBudgetMillis(kFormulaEvalBudgetMs);
    host.setRunBudgetMillis(kFormulaScriptRunBudgetMs);
    // A runtime that does not start skips the run, so ok is false for either failure.
    bool ok = host.start() && host.runScript("game.js");
    ENGINE_LOG("Run game.js %s", ok ? "Suc" : "Failed");
    return ok;
}

}  // namespace kelvo
