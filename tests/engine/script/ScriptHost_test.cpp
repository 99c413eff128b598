/*
 * Exercises the script host: evaluating texts into typed values, running scripts, time budgets,
 * use from another thread, and evalCall measured against evalString. All tests share one runtime
 * for the whole program, so the fixture starts it if needed and resets the global object before
 * each test. The case that needs a host not yet started therefore has to come before every fixture
 * test. ScriptCallTest adds a script object with small functions, each built to expose one kind of
 * difference between the two ways of evaluating.
 */
#include "engine/script/ScriptHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "engine/services/FileUtils.h"
#include "support/TestSupport.h"

namespace {

using engine::ScriptHost;
using engine::ScriptKind;

// Owns the runtime for the whole program and takes it down in order.
class ScriptEnvironment : public ::testing::Environment {
public:
    // Googletest calls this after the last test, so the shared runtime outlives every fixture that
    // uses it.
    void TearDown() override { ScriptHost::shared().shutdown(); }
};
// The variable exists so that registration happens during static initialization, before the tests
// are run; googletest takes ownership of the pointer.
const auto* const s_environment = ::testing::AddGlobalTestEnvironment(new ScriptEnvironment);

class ScriptHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Runs before every test, so start must also succeed on a host that is already running.
        // The reset then drops globals left by the previous test.
        ASSERT_TRUE(host().start());
        ASSERT_TRUE(host().resetGlobal());
        // Set again each time because some tests cut it to 30 ms.
        host().setEvalBudgetMillis(200);
    }
    // Hooks set by the tests capture locals of the test body by reference, so the hook is removed
    // before another test evaluates anything.
    void TearDown() override { host().setEvalHook(nullptr); }
    static ScriptHost& host() { return ScriptHost::shared(); }
};

// Runs first in this program: nothing evaluates before start.
TEST(ScriptHostBeforeStart, EveryEvaluationFails) {
    // Googletest runs the cases in definition order unless told to shuffle; after any fixture test
    // the host would already be started.
    ASSERT_FALSE(ScriptHost::shared().isStarted()) << "this case must run first in its program";
    EXPECT_FALSE(ScriptHost::shared().evalString("1+1").ok());
    EXPECT_FALSE(ScriptHost::shared().evalCall("Math.abs(1)").ok());
    EXPECT_FALSE(ScriptHost::shared().runScriptText("var a = 1;", "a.js"));
    EXPECT_FALSE(ScriptHost::shared().resetGlobal());
}

TEST_F(ScriptHostTest, ResultsByKind) {
    struct Case {
        const char* text;
        // The 32-bit range decides between the numeric kinds: -2147483648 still fits and is Int32,
        // while 2147483648 is one past the top and becomes Double.
        ScriptKind kind;
        // Booleans give 1 or 0. Kinds without a number give 0, even the string '12', which is not
        // converted.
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
    // The texts with nan and inf use the spelling that printf gives to non-finite values.
    // JavaScript has no such names, so they fail as unknown identifiers instead of yielding NaN or
    // Infinity.
    for (const Case& c : cases) {
        engine::ScriptValue value = host().evalString(c.text);
        // Comparing names makes a mismatch print readable kinds; the std::string makes it a
        // comparison of text, not of pointers.
        EXPECT_EQ(engine::scriptKindName(c.kind), std::string(engine::scriptKindName(value.kind))) << c.text;
        EXPECT_EQ(c.number, value.number) << c.text;
    }
    // NaN comes back as a double; the callers decide what it means.
    engine::ScriptValue nan = host().evalString("0/0");
    EXPECT_EQ(ScriptKind::Double, nan.kind);
    // NaN is unequal to itself, so an equality check in the table could not pass.
    EXPECT_TRUE(std::isnan(nan.number));
}

TEST_F(ScriptHostTest, ExceptionIsClearedAfterFailure) {
    EXPECT_FALSE(host().evalString("(function () { throw new Error('x'); })()").ok());
    // An exception left pending by the failed text would spoil this unrelated evaluation.
    EXPECT_EQ(3, host().evalString("1+2").number);
}

TEST_F(ScriptHostTest, ScriptTextDefinesGlobalsUntilReset) {
    // Has to exist before the bad script runs in order to catch its log line, which carries the
    // name passed as the second argument.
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
    // Both folders now hold game.js. With true the added folder is searched ahead of the existing
    // path, so the next run gives 2 and not 1.
    engine::FileUtils::shared().addSearchPath(folders.writable(), true);
    ASSERT_TRUE(host().runScript("game.js"));
    EXPECT_EQ(2, host().evalString("which").number);

    EXPECT_FALSE(host().runScript("absent.js"));
}

TEST_F(ScriptHostTest, WatchdogStopsRunawayEvaluation) {
    host().setEvalBudgetMillis(30);
    // The loop never ends by itself, so the evaluation can return only because the 30 ms budget
    // interrupts it.
    EXPECT_FALSE(host().evalString("(function () { for (;;) {} })()").ok());
    // The runtime stays usable and the next evaluation is not interrupted.
    EXPECT_EQ(4, host().evalString("2+2").number);
    // Whole scripts have a budget separate from the one for evaluations. SetUp does not restore
    // this one, so the test raises it again before it ends.
    host().setRunBudgetMillis(30);
    EXPECT_FALSE(host().runScriptText("while (true) {}", "loop.js"));
    host().setRunBudgetMillis(5000);
    EXPECT_TRUE(host().runScriptText("var ok = 1;", "ok.js"));
}

TEST_F(ScriptHostTest, OtherThreadAssertsAndFails) {
    testsupport::AssertRecorder asserts;
    bool ok = true;
    // ok starts as true and becomes false only if both calls fail: when evalString fails, the ||
    // goes on to try evalCall.
    std::thread([&] { ok = host().evalString("1").ok() || host().evalCall("Math.abs(1)").ok(); }).join();
    EXPECT_FALSE(ok);
    EXPECT_TRUE(asserts.saw("script runtime used off its thread"));
    // The refused calls must leave the runtime usable on its own thread.
    EXPECT_EQ(1, host().evalString("1").number);
}

TEST_F(ScriptHostTest, HookSeesEveryText) {
    std::vector<std::string> texts;
    host().setEvalHook([&](const std::string& text) { texts.push_back(text); });
    // No formula object is defined in this test, so the evaluation fails; the hook must receive
    // the text all the same.
    host().evalString("formula.maxEnergy(12.000000)");
    host().runScriptText("var a = 1;", "a.js");
    EXPECT_EQ((std::vector<std::string>{"formula.maxEnergy(12.000000)", "var a = 1;"}), texts);
}

// evalCall gives what evalString gives for the same text: kind and the
// number's bits (the sign of a zero, the rounding of long literals).
class ScriptCallTest : public ScriptHostTest {
protected:
    void SetUp() override {
        // The base has to run first: its reset of the global object would otherwise wipe out the t
        // defined below.
        ScriptHostTest::SetUp();
        // inverse reveals the sign of a zero, since 1/0 is Infinity and 1/-0 is -Infinity. sum
        // multiplies by 3 before each addition, so swapped arguments show: (1,2) gives 5 but (2,1)
        // gives 7.
        ASSERT_TRUE(
            host().runScriptText("var t = {"
                                 "  id: function (x) { return x; },"
                                 "  inverse: function (x) { return 1 / x; },"
                                 "  count: function () { return arguments.length; },"
                                 "  sum: function () { var s = 0; for (var i = 0; i < arguments.length; i++)"
                                 "    s = s * 3 + arguments[i]; return s; },"
                                 "  text: function () { return 'x'; },"
                                 "  object: function () { return {}; },"
                                 "  yes: function () { return true; },"
                                 "  nothing: function () {},"
                                 "  nan: function () { return 0 / 0; },"
                                 "  fail: function () { throw new Error('no'); },"
                                 "  spin: function () { for (;;) {} },"
                                 "  inner: { twice: function (x) { return 2 * x; } }"
                                 "};",
                                 "t.js"));
    }
    // Evaluates the same text both ways against the same globals, so the text should leave t
    // unchanged or the second result could differ for that reason alone.
    static void expectSame(const std::string& text) {
        engine::ScriptValue whole = host().evalString(text);
        engine::ScriptValue call = host().evalCall(text);
        EXPECT_EQ(std::string(engine::scriptKindName(whole.kind)), engine::scriptKindName(call.kind)) << text;
        // Compares bits because == would take 0 and -0 as equal and would reject two identical
        // NaNs.
        EXPECT_EQ(0, std::memcmp(&whole.number, &call.number, sizeof(double)))
            << text << ": whole " << whole.number << " call " << call.number;
    }
};

TEST_F(ScriptCallTest, SameResultAsTheWholeText) {
    // The literals test exact parsing: 9007199254740993 is 2^53 + 1, which a double cannot hold,
    // so both ways must round it alike. In the second group 012 is octal 10 in non-strict
    // JavaScript, and typeof(1) has the look of a call but is an operator. Texts that fail belong
    // here too, as both ways must then report the same kind.
    const char* texts[] = {
        // Call shapes.
        "t.id(12.000000)",
        "t.id(-2.000000)",
        "t.inverse(-0.000000)",
        "t.inverse(0)",
        "t.inverse(-0)",
        "t.id(0.100000)",
        "t.id(0.007812)",
        "t.id(2147483647)",
        "t.id(-2147483648)",
        "t.id(2147483648.000000)",
        "t.id(9007199254740993)",
        "t.id(0.30000000000000004440892098500626)",
        "t.id(340282346638528859811704183484516925440.000000)",
        "t.id(0.000000000000000000000000000000000000000000000000000000000000000000000001)",
        "t.sum(1,2.500000,-3,4.250000,5,6,7,8,9,10,11,12,13,14,15,16)",
        "t.count()",
        "t.count(1,2,3)",
        "t.inner.twice(21.500000)",
        "Math.floor(-2.500000)",
        "t.text(1)",
        "t.object()",
        "t.yes()",
        "t.nothing(3)",
        "t.nan()",
        "t.fail(1)",
        "t.missing(1)",
        "missing.f(1)",
        "t.id.nope.f(1)",
        // Texts of other forms, evaluated whole.
        "t.id(012)",
        "t.id(08)",
        "t.id(1e3)",
        "t.id(.5)",
        "t.id(1.)",
        "t.id(+1)",
        "t.id(--1)",
        "t.id(nan)",
        "t.id(-nan)",
        "t.id(inf)",
        "t.id( 3)",
        "t.id(3,)",
        "t.id(,3)",
        "t .id(3)",
        "t..id(3)",
        "(t.id)(3)",
        "t.id(1)(2)",
        "t.id(1)+1",
        "t.id(1);t.id(2)",
        "t.id",
        "typeof(1)",
        "void(1)",
        "delete(1)",
        "new(1)",
        "if(1)",
        "this.t.id(4)",
        "t.count(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31,32,33)",
        "",
    };
    for (const char* text : texts) expectSame(text);
}

TEST_F(ScriptCallTest, CalleeLookedUpOnEveryCall) {
    EXPECT_EQ(3, host().evalCall("t.id(3)").number);
    ASSERT_TRUE(host().runScriptText("t.id = function (x) { return x + 1; };", "redefine.js"));
    // The first call has already used t.id, so a remembered function would still give 3; the new
    // one gives 3 + 1.
    EXPECT_EQ(4, host().evalCall("t.id(3)").number);
    // Names of the global lexical scope, which are not properties of the global.
    ASSERT_TRUE(host().runScriptText("let lexical = { f: function (x) { return 3 * x; } };", "let.js"));
    // let creates a binding that scripts can see but that is not a property of the global object,
    // so a lookup through that object alone would miss it.
    EXPECT_EQ(6, host().evalCall("lexical.f(2)").number);
    // A global named like the shape function's own names.
    ASSERT_TRUE(host().runScriptText("var arguments = function (x) { return 5 * x; };", "arguments.js"));
    // Inside a function, arguments normally means that function's own argument list; the call must
    // reach the global of that name and give 5 * 2.
    EXPECT_EQ(10, host().evalCall("arguments(2)").number);
}

TEST_F(ScriptCallTest, ResetGlobalDropsShapes) {
    EXPECT_EQ(3, host().evalCall("t.id(3)").number);
    ASSERT_TRUE(host().resetGlobal());
    // Whatever the first call left behind must not keep the old t reachable after the reset.
    EXPECT_FALSE(host().evalCall("t.id(3)").ok());
    ASSERT_TRUE(host().runScriptText("var t = { id: function (x) { return -x; } };", "t2.js"));
    // The new t.id negates, so -3 proves that the new function ran and not the one from before the
    // reset.
    EXPECT_EQ(-3, host().evalCall("t.id(3)").number);
}

TEST_F(ScriptCallTest, ShapesPastTheLimitStillEvaluate) {
    std::string script = "var many = {};";
    // Makes eight more functions than the limit, each adding its own index, so a call that reached
    // the wrong one would show in the sum: f3(0.5) must give 3.5.
    for (size_t i = 0; i < ScriptHost::kMaxCallShapes + 8; ++i)
        script += "many.f" + std::to_string(i) + " = function (x) { return x + " + std::to_string(i) + "; };";
    ASSERT_TRUE(host().runScriptText(script, "many.js"));
    // The second round calls every name again once the limit has been passed, so both the early
    // and the surplus names are tried a second time.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < ScriptHost::kMaxCallShapes + 8; ++i)
            EXPECT_EQ(double(i) + 0.5, host().evalCall("many.f" + std::to_string(i) + "(0.500000)").number) << i;
}

TEST_F(ScriptCallTest, BudgetHookAndExceptions) {
    std::vector<std::string> texts;
    host().setEvalHook([&](const std::string& text) { texts.push_back(text); });
    host().setEvalBudgetMillis(30);
    EXPECT_FALSE(host().evalCall("t.spin(1)").ok());
    // The interruption of t.spin must not carry over into the next call.
    EXPECT_EQ(5, host().evalCall("t.id(5)").number);
    EXPECT_FALSE(host().evalCall("t.fail()").ok());
    EXPECT_EQ(4, host().evalString("2+2").number);
    // This is a call followed by an addition, not a plain call, so evalCall has to evaluate the
    // whole text: 1 + 6.
    EXPECT_EQ(7, host().evalCall("t.id(1)+6").number);
    // Each text appears exactly once, including those that failed and the one that was not a plain
    // call.
    EXPECT_EQ((std::vector<std::string>{"t.spin(1)", "t.id(5)", "t.fail()", "2+2", "t.id(1)+6"}), texts);
}

TEST(ScriptHostBindings, NamesKeptInOrder) {
    ScriptHost& host = ScriptHost::shared();
    // The host is shared by the whole program and may already hold names, so the checks count from
    // this size instead of from zero.
    size_t before = host.registeredNames().size();
    host.addRegisterCallback("core");
    host.addRegisterCallback("system");
    auto names = host.registeredNames();
    ASSERT_EQ(before + 2, names.size());
    EXPECT_EQ("core", names[before]);
    EXPECT_EQ("system", names[before + 1]);
}

}  // namespace
