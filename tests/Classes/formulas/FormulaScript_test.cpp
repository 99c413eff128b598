// Start of the formula script: binding sets in order, the run of game.js
// along the search order, and its log line.
#include "formulas/FormulaScript.h"

#include <gtest/gtest.h>

#include "Classes/formulas/FormulaTestSupport.h"
#include "engine/services/FileUtils.h"
#include "formulas/Formula.h"

// Checks that starting the formula script leaves a usable script global and reports a bad start
// without crashing. Both tests lay out game.js in temporary folders, reset the shared host's
// global, call StartFormulaScript, then look at its return value, the recorded log and what the
// script-side formulas answer. The host is one object for the whole program, started by the
// environment registered here, so a test has to reset the global before it can rely on its
// contents.
FORMULA_TEST_ENVIRONMENT()

namespace {

TEST(FormulaScript, StartRegistersBindingsAndRunsGameJs) {
    testsupport::ScopedFileFolders folders;
    testsupport::LogRecorder logs;
    testsupport::writeFile(folders.resources() + "game.js", testsupport::readFile(formulatest::gameScriptPath()));
    ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
    EXPECT_TRUE(kelvo::StartFormulaScript());
    EXPECT_EQ((std::vector<std::string>{"core", "extensions", "engine_extensions", "manual_extensions", "scene_reader",
                                        "system", "physics_2d", "opengl"}),
              engine::ScriptHost::shared().registeredNames());
    EXPECT_TRUE(logs.contains("Run game.js Suc"));
    EXPECT_EQ(31.0f, formula_maxEnergy_JS(12));
    EXPECT_EQ(50.0f, kelvo::get_hero_formula_result_JS(110011, 1));
    EXPECT_EQ(kelvo::kFormulaEvalBudgetMs, engine::ScriptHost::shared().evalBudgetMillis());

    // A downloaded script in the writable folder wins.
    testsupport::writeFile(folders.writable() + "game.js", "var formula = { maxEnergy: function () { return 5; } };");
    // The resources copy is still in place, so the answer 5 instead of 31 proves that the writable
    // folder is searched first.
    engine::FileUtils::shared().addSearchPath(folders.writable(), true);
    ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
    EXPECT_TRUE(kelvo::StartFormulaScript());
    EXPECT_EQ(5.0f, formula_maxEnergy_JS(12));
    // Still eight after a second start: the reset drops the old registrations, otherwise the names
    // would add up to sixteen.
    EXPECT_EQ(8u, engine::ScriptHost::shared().registeredNames().size());
}

TEST(FormulaScript, MissingOrBrokenScriptOnlyLogs) {
    testsupport::ScopedFileFolders folders;
    testsupport::LogRecorder logs;
    ASSERT_TRUE(engine::ScriptHost::shared().resetGlobal());
    EXPECT_FALSE(kelvo::StartFormulaScript());
    EXPECT_TRUE(logs.contains("Run game.js Failed"));
    EXPECT_EQ(0.0f, formula_maxEnergy_JS(12));

    // Without this, the failure line logged by the first start would satisfy the last check.
    logs.clear();
    testsupport::writeFile(folders.resources() + "game.js", "var formula = {");
    EXPECT_FALSE(kelvo::StartFormulaScript());
    EXPECT_TRUE(logs.contains("Run game.js Failed"));
}

}  // namespace
