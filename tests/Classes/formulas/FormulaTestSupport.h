// Shared pieces of the formula tests: the script runtime owned by the test
// program, and our game.js loaded from the source tree.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/script/ScriptHost.h"
#include "support/TestSupport.h"

namespace formulatest {

// Owns the runtime for the program and takes it down in order at the end.
class ScriptEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(engine::ScriptHost::shared().start()); }
    void TearDown() override { engine::ScriptHost::shared().shutdown(); }
};

inline std::string gameScriptPath() { return std::string(KELVO_SOURCE_DIR) + "/res/script/game.js"; }

// A fresh global with our game.js run in it.
inline bool loadGameScript() {
    engine::ScriptHost& host = engine::ScriptHost::shared();
    if (!host.resetGlobal()) return false;
    return host.runScriptText(testsupport::readFile(gameScriptPath()), "game.js");
}

}  // namespace formulatest

#define FORMULA_TEST_ENVIRONMENT()                                                                                     \
    namespace {                                                                                                        \
    const auto* const s_scriptEnvironment = ::testing::AddGlobalTestEnvironment(new ::formulatest::ScriptEnvironment); \
    }
