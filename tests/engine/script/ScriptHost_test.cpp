#include "engine/script/ScriptHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "engine/services/FileUtils.h"
#include "support/TestSupport.h"

namespace {

using engine::ScriptHost;
using engine::ScriptKind;

// Owns the runtime for the whole program and takes it down in order.
class ScriptEnvironment : public ::testing::Environment {
public:
    void TearDown() override { ScriptHost::shared().shutdown(); }
};
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new ScriptEnvironment);

class ScriptHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host().start());
        ASSERT_TRUE(host().resetGlobal());
        host().setEvalBudgetMillis(200);
    }
    void TearDown() override { host().setEvalHook(nullptr); }
    static ScriptHost& host() { return ScriptHost::shared(); }
};

// Runs first in this program: nothing evaluates before start.
TEST(ScriptHostBeforeStart, EveryEvaluationFails) {
    ASSERT_FALSE(ScriptHost::shared().isStarted()) << "this case must run first in its program";
    EXPECT_FALSE(ScriptHost::shared().evalString("1+1").ok());
    EXPECT_FALSE(ScriptHost::shared().runScriptText("var a = 1;", "a.js"));
    EXPECT_FALSE(ScriptHost::shared().resetGlobal());
}

TEST_F(ScriptHostTest, ResultsByKind) {
    struct Case {
        const char* text;
        ScriptKind kind;
        double number;
    } cases[] = {
        {"7", ScriptKind::Int32, 7},
        {"-2147483648", ScriptKind::Int32, -2147483648.0},
        {"7.5", ScriptKind::Double, 7.5},
        {"2147483648", ScriptKind::Double, 2147483648.0},
        {"0.1", ScriptKind::Double, 0.1},
        {"true", ScriptKind::Boolean, 1},
        {"false", ScriptKind::Boolean, 0},
        {"undefined", ScriptKind::Undefined, 0},
        {"null", ScriptKind::Null, 0},
        {"'12'", ScriptKind::String, 0},
        {"({a: 1})", ScriptKind::Object, 0},
        {"Symbol('s')", ScriptKind::Symbol, 0},
        {"10n", ScriptKind::BigInt, 0},
        {"(function () {})()", ScriptKind::Undefined, 0},
        {"nope(", ScriptKind::Failure, 0},
        {"(function () { throw 1; })()", ScriptKind::Failure, 0},
        {"missing.call(1)", ScriptKind::Failure, 0},
        {"Math.nope(1)", ScriptKind::Failure, 0},
        {"Math.floor(nan)", ScriptKind::Failure, 0},
        {"Math.floor(inf)", ScriptKind::Failure, 0},
        {"Math.floor(-nan)", ScriptKind::Failure, 0},
    };
    for (const Case& c : cases) {
        engine::ScriptValue value = host().evalString(c.text);
        EXPECT_EQ(engine::scriptKindName(c.kind), std::string(engine::scriptKindName(value.kind))) << c.text;
        EXPECT_EQ(c.number, value.number) << c.text;
    }
    // NaN comes back as a double; the callers decide what it means.
    engine::ScriptValue nan = host().evalString("0/0");
    EXPECT_EQ(ScriptKind::Double, nan.kind);
    EXPECT_TRUE(std::isnan(nan.number));
}

TEST_F(ScriptHostTest, ExceptionIsClearedAfterFailure) {
    EXPECT_FALSE(host().evalString("(function () { throw new Error('x'); })()").ok());
    EXPECT_EQ(3, host().evalString("1+2").number);
}

TEST_F(ScriptHostTest, ScriptTextDefinesGlobalsUntilReset) {
    testsupport::LogRecorder logs;
    ASSERT_TRUE(host().runScriptText("var formula = { twice: function (x) { return x + x; } };", "f.js"));
    EXPECT_EQ(5.0, host().evalString("formula.twice(2.5)").number);
    ASSERT_TRUE(host().resetGlobal());
    EXPECT_FALSE(host().evalString("formula.twice(2.5)").ok());
    EXPECT_FALSE(host().runScriptText("var = ;", "bad.js"));
    EXPECT_TRUE(logs.contains("script bad.js failed: SyntaxError"));
}

TEST_F(ScriptHostTest, RunScriptFollowsSearchOrderWritableFirst) {
    testsupport::ScopedFileFolders folders;
    testsupport::writeFile(folders.resources() + "game.js", "var which = 1;");
    engine::FileUtils::shared().setSearchPaths({""});
    ASSERT_TRUE(host().runScript("game.js"));
    EXPECT_EQ(1, host().evalString("which").number);

    testsupport::writeFile(folders.writable() + "game.js", "var which = 2;");
    engine::FileUtils::shared().addSearchPath(folders.writable(), true);
    ASSERT_TRUE(host().runScript("game.js"));
    EXPECT_EQ(2, host().evalString("which").number);

    EXPECT_FALSE(host().runScript("absent.js"));
}

TEST_F(ScriptHostTest, WatchdogStopsRunawayEvaluation) {
    host().setEvalBudgetMillis(30);
    EXPECT_FALSE(host().evalString("(function () { for (;;) {} })()").ok());
    // The runtime stays usable and the next evaluation is not interrupted.
    EXPECT_EQ(4, host().evalString("2+2").number);
    host().setRunBudgetMillis(30);
    EXPECT_FALSE(host().runScriptText("while (true) {}", "loop.js"));
    host().setRunBudgetMillis(5000);
    EXPECT_TRUE(host().runScriptText("var ok = 1;", "ok.js"));
}

TEST_F(ScriptHostTest, OtherThreadAssertsAndFails) {
    testsupport::AssertRecorder asserts;
    bool ok = true;
    std::thread([&] { ok = host().evalString("1").ok(); }).join();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(asserts.saw("script runtime used off its thread"));
    EXPECT_EQ(1, host().evalString("1").number);
}

TEST_F(ScriptHostTest, HookSeesEveryText) {
    std::vector<std::string> texts;
    host().setEvalHook([&](const std::string& text) { texts.push_back(text); });
    host().evalString("formula.maxEnergy(12.000000)");
    host().runScriptText("var a = 1;", "a.js");
    EXPECT_EQ((std::vector<std::string>{"formula.maxEnergy(12.000000)", "var a = 1;"}), texts);
}

TEST(ScriptHostBindings, NamesKeptInOrder) {
    ScriptHost& host = ScriptHost::shared();
    size_t before = host.registeredNames().size();
    host.addRegisterCallback("core");
    host.addRegisterCallback("system");
    auto names = host.registeredNames();
    ASSERT_EQ(before + 2, names.size());
    EXPECT_EQ("core", names[before]);
    EXPECT_EQ("system", names[before + 1]);
}

}  // namespace
